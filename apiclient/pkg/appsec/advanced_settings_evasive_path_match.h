// Evasive path match of a configuration version or of one security policy. The removal is an
// update to false.
#pragma once

#include <string>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

// An empty PolicyID selects the configuration version's own setting.
struct GetAdvancedSettingsEvasivePathMatchRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsEvasivePathMatchRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip))

struct GetAdvancedSettingsEvasivePathMatchResponse {
  bool EnablePathMatch = false;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsEvasivePathMatchResponse,
                   (EnablePathMatch, "enablePathMatch"))
using UpdateAdvancedSettingsEvasivePathMatchResponse = GetAdvancedSettingsEvasivePathMatchResponse;

struct UpdateAdvancedSettingsEvasivePathMatchRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  bool EnablePathMatch = false;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsEvasivePathMatchRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (EnablePathMatch, "enablePathMatch"))

// EnablePathMatch is not read: a removal always writes false.
struct RemoveAdvancedSettingsEvasivePathMatchRequest : UpdateAdvancedSettingsEvasivePathMatchRequest {};

// Made by the client from the request, not decoded from the answer.
struct RemoveAdvancedSettingsEvasivePathMatchResponse {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  bool EnablePathMatch = false;
};
KORVEL_JSON_RECORD(RemoveAdvancedSettingsEvasivePathMatchResponse, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (EnablePathMatch, "enablePathMatch"))

}  // namespace appsec
