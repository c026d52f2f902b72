// HTTP header logging of a configuration version or of one security policy. The update sends
// the caller's JSON document; the removal writes the caller's reset values.
#pragma once

#include <optional>
#include <string>

#include "apiclient/pkg/appsec/advanced_settings.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

// An empty PolicyID selects the configuration version's own setting.
struct GetAdvancedSettingsLoggingRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsLoggingRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip))

struct GetAdvancedSettingsLoggingResponse {
  base::json::RawMessage Override;  // kept as received, whatever its kind
  bool AllowSampling = false;
  std::optional<AdvancedSettingsCookies> Cookies;
  std::optional<AdvancedSettingsCustomHeaders> CustomHeaders;
  std::optional<AdvancedSettingsStandardHeaders> StandardHeaders;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsLoggingResponse, (Override, "override", omitempty),
                   (AllowSampling, "allowSampling"), (Cookies, "cookies", omitempty),
                   (CustomHeaders, "customHeaders", omitempty),
                   (StandardHeaders, "standardHeaders", omitempty))

struct UpdateAdvancedSettingsLoggingRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  base::json::RawMessage JsonPayloadRaw;  // the setting's document, sent as it is

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsLoggingRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (JsonPayloadRaw, "JsonPayloadRaw", skip))

struct UpdateAdvancedSettingsLoggingResponse {
  bool Override = false;
  bool AllowSampling = false;
  HeaderSelection Cookies;
  HeaderSelection CustomHeaders;
  HeaderSelection StandardHeaders;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsLoggingResponse, (Override, "override"),
                   (AllowSampling, "allowSampling"), (Cookies, "cookies"),
                   (CustomHeaders, "customHeaders"), (StandardHeaders, "standardHeaders"))

struct RemoveAdvancedSettingsLoggingRequest {
  int ConfigID = 0;
  int Version = 0;
  std::string PolicyID;
  bool Override = false;
  bool AllowSampling = false;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RemoveAdvancedSettingsLoggingRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (Override, "override"), (AllowSampling, "allowSampling"))

// The cookie selection of a removal's answer keeps only its kind.
struct RemovedLoggingCookies {
  std::string Type;
};
KORVEL_JSON_RECORD(RemovedLoggingCookies, (Type, "type"))

struct RemoveAdvancedSettingsLoggingResponse {
  bool Override = false;
  bool AllowSampling = false;
  RemovedLoggingCookies Cookies;
  HeaderSelection CustomHeaders;
  HeaderSelection StandardHeaders;
};
KORVEL_JSON_RECORD(RemoveAdvancedSettingsLoggingResponse, (Override, "override"),
                   (AllowSampling, "allowSampling"), (Cookies, "cookies"),
                   (CustomHeaders, "customHeaders"), (StandardHeaders, "standardHeaders"))

}  // namespace appsec
