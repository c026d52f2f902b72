// Prefetch requests of a configuration version (there is no per-policy setting).
#pragma once

#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

// Carries the prefetch setting to and from its endpoint: a read request, one answer type shared by
// read and update, and an update request. ConfigID and Version must be set for the checks to pass;
// both are marked skip, so they travel in the path and stay out of the JSON body.
struct GetAdvancedSettingsPrefetchRequest {
  int ConfigID = 0;
  int Version = 0;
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

// The three switches have no omitempty, so one the caller leaves alone is sent as false; fill in
// all of them to change just one.
struct UpdateAdvancedSettingsPrefetchRequest {
  int ConfigID = 0;
  int Version = 0;
  bool AllExtensions = false;
  bool EnableAppLayer = false;
  bool EnableRateControls = false;
  // An empty list is left out of the body, not sent as [].
  std::vector<std::string> Extensions;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsPrefetchRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (AllExtensions, "allExtensions"),
                   (EnableAppLayer, "enableAppLayer"), (EnableRateControls, "enableRateControls"),
                   (Extensions, "extensions", omitempty))

}  // namespace appsec
