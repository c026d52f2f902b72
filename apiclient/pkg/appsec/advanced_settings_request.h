// Advanced settings written as records: evasive path match (a removal is an update to false),
// prefetch (the configuration version's alone) and request body inspection (updates and removals
// send their own record, identifiers included; its checks report in the multi-line form). An
// empty PolicyID selects the version's own setting.
#pragma once

#include <string>
#include <vector>

#include "apiclient/pkg/appsec/advanced_settings.h"
#include "apiclient/pkg/appsec/records.h"

namespace appsec {
// ---------------------------------------------------------------------------------------------
// Evasive path match.

struct GetAdvancedSettingsEvasivePathMatchRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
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
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool EnablePathMatch = false;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsEvasivePathMatchRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (EnablePathMatch, "enablePathMatch"))

// EnablePathMatch is not read: a removal always writes false.
struct RemoveAdvancedSettingsEvasivePathMatchRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool EnablePathMatch = false;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RemoveAdvancedSettingsEvasivePathMatchRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (EnablePathMatch, "enablePathMatch"))

// Made by the client from the request, not decoded from the answer.
struct RemoveAdvancedSettingsEvasivePathMatchResponse {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool EnablePathMatch = false;
};
KORVEL_JSON_RECORD(RemoveAdvancedSettingsEvasivePathMatchResponse, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (EnablePathMatch, "enablePathMatch"))

// ---------------------------------------------------------------------------------------------
// Prefetch.

struct GetAdvancedSettingsPrefetchRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;  // not used: prefetch is the version's alone
  std::string Group;     // not used

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsPrefetchRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip), (Group, "group"))

struct GetAdvancedSettingsPrefetchResponse {
  bool AllExtensions = false;
  bool EnableAppLayer = false;
  bool EnableRateControls = false;
  std::vector<std::string> Extensions;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsPrefetchResponse, (AllExtensions, "allExtensions"),
                   (EnableAppLayer, "enableAppLayer"), (EnableRateControls, "enableRateControls"),
                   (Extensions, "extensions", omitempty))
using UpdateAdvancedSettingsPrefetchResponse = GetAdvancedSettingsPrefetchResponse;

struct UpdateAdvancedSettingsPrefetchRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  bool AllExtensions = false;
  bool EnableAppLayer = false;
  bool EnableRateControls = false;
  std::vector<std::string> Extensions;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsPrefetchRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (AllExtensions, "allExtensions"),
                   (EnableAppLayer, "enableAppLayer"), (EnableRateControls, "enableRateControls"),
                   (Extensions, "extensions", omitempty))

// ---------------------------------------------------------------------------------------------
// Request body.

struct GetAdvancedSettingsRequestBodyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsRequestBodyRequest, (ConfigID), (Version), (PolicyID))

struct GetAdvancedSettingsRequestBodyResponse {
  RequestBodySizeLimit RequestBodyInspectionLimitInKB;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsRequestBodyResponse,
                   (RequestBodyInspectionLimitInKB, "requestBodyInspectionLimitInKB"))
using UpdateAdvancedSettingsRequestBodyResponse = GetAdvancedSettingsRequestBodyResponse;
using RemoveAdvancedSettingsRequestBodyResponse = GetAdvancedSettingsRequestBodyResponse;

// The limit is sent as given (a removal's is the caller's reset value); only the platform
// judges it.
struct UpdateAdvancedSettingsRequestBodyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  RequestBodySizeLimit RequestBodyInspectionLimitInKB;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsRequestBodyRequest, (ConfigID), (Version), (PolicyID),
                   (RequestBodyInspectionLimitInKB, "requestBodyInspectionLimitInKB"))
using RemoveAdvancedSettingsRequestBodyRequest = UpdateAdvancedSettingsRequestBodyRequest;

}  // namespace appsec
