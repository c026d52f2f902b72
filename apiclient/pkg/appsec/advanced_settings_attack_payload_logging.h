// Attack payload logging of a configuration version or of one security policy. The update
// sends the caller's JSON document; the removal sends its own record, identifiers included.
// Its checks report in the multi-line form.
#pragma once

#include <optional>
#include <string>

#include "apiclient/pkg/appsec/advanced_settings.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

// An empty PolicyID selects the configuration version's own setting.
struct GetAdvancedSettingsAttackPayloadLoggingRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsAttackPayloadLoggingRequest, (ConfigID), (Version),
                   (PolicyID))

struct GetAdvancedSettingsAttackPayloadLoggingResponse {
  std::optional<bool> Override;
  bool Enabled = false;
  AttackPayloadLoggingRequestBody RequestBody;
  AttackPayloadLoggingResponseBody ResponseBody;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsAttackPayloadLoggingResponse,
                   (Override, "override", omitempty), (Enabled, "enabled"),
                   (RequestBody, "requestBody"), (ResponseBody, "responseBody"))
using UpdateAdvancedSettingsAttackPayloadLoggingResponse =
    GetAdvancedSettingsAttackPayloadLoggingResponse;
using RemoveAdvancedSettingsAttackPayloadLoggingResponse =
    GetAdvancedSettingsAttackPayloadLoggingResponse;

struct UpdateAdvancedSettingsAttackPayloadLoggingRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  base::json::RawMessage JSONPayloadRaw;  // the setting's document, sent as it is

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsAttackPayloadLoggingRequest, (ConfigID), (Version),
                   (PolicyID), (JSONPayloadRaw, "JSONPayloadRaw", skip))

struct RemoveAdvancedSettingsAttackPayloadLoggingRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  bool Override = false;
  bool Enabled = false;
  AttackPayloadLoggingRequestBody RequestBody;
  AttackPayloadLoggingResponseBody ResponseBody;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RemoveAdvancedSettingsAttackPayloadLoggingRequest, (ConfigID), (Version),
                   (PolicyID), (Override, "override"), (Enabled, "enabled"),
                   (RequestBody, "requestBody"), (ResponseBody, "responseBody"))

}  // namespace appsec
