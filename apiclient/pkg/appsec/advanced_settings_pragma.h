// The pragma header setting of a configuration version or of one security policy. The update
// sends the caller's JSON document.
#pragma once

#include <string>
#include <vector>

#include "apiclient/pkg/appsec/advanced_settings.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

// An empty PolicyID selects the configuration version's own setting.
struct GetAdvancedSettingsPragmaRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  std::string Group;  // carried for callers; the request does not use it

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsPragmaRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip), (Group, "group"))

struct UpdateAdvancedSettingsPragmaRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  base::json::RawMessage JsonPayloadRaw;  // the setting's document, sent as it is

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsPragmaRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (JsonPayloadRaw, "JsonPayloadRaw", skip))

struct UpdateAdvancedSettingsPragmaResponse {
  std::string Action;
  std::string ConditionOperator;
  std::vector<appsec::ExcludeCondition> ExcludeCondition;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsPragmaResponse, (Action, "action"),
                   (ConditionOperator, "conditionOperator"),
                   (ExcludeCondition, "excludeCondition"))

}  // namespace appsec
