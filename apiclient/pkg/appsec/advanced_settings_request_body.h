// Request body inspection of a configuration version or of one security policy. Updates and
// removals send their own record, identifiers included; checks report in the multi-line form.
#pragma once

#include <string>

#include "apiclient/pkg/appsec/advanced_settings.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

// An empty PolicyID selects the configuration version's own setting.
struct GetAdvancedSettingsRequestBodyRequest {
  int ConfigID = 0;
  int Version = 0;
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
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  RequestBodySizeLimit RequestBodyInspectionLimitInKB;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsRequestBodyRequest, (ConfigID), (Version), (PolicyID),
                   (RequestBodyInspectionLimitInKB, "requestBodyInspectionLimitInKB"))
using RemoveAdvancedSettingsRequestBodyRequest = UpdateAdvancedSettingsRequestBodyRequest;

}  // namespace appsec
