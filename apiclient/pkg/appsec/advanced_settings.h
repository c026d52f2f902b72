// What the advanced-settings families share: the texts they carry unchecked, the header
// selections, and the records of the settings inside the configuration export.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json/json.h"

namespace appsec {

// What attack payload logging logs of a body, in the platform's words ("ATTACK_PAYLOAD", ...).
struct AttackPayloadType : base::json::NamedText {
  using NamedText::NamedText;
};
// The request body inspection limit in kilobytes, or a word of the platform ("default").
struct RequestBodySizeLimit : base::json::NamedText {
  using NamedText::NamedText;
};

// A header selection: its kind in the platform's words and the cookie or header names.
struct HeaderSelection {
  std::string Type;
  std::vector<std::string> Values;
};
KORVEL_JSON_RECORD(HeaderSelection, (Type, "type"), (Values, "values", omitempty))

struct AdvancedSettingsCookies {
  std::string Type;
  std::vector<std::string> Values;
};
KORVEL_JSON_RECORD(AdvancedSettingsCookies, (Type, "type"), (Values, "values", omitempty))

struct AdvancedSettingsCustomHeaders {
  std::string Type;
  std::vector<std::string> Values;
};
KORVEL_JSON_RECORD(AdvancedSettingsCustomHeaders, (Type, "type", omitempty),
                   (Values, "values", omitempty))
struct AdvancedSettingsStandardHeaders : AdvancedSettingsCustomHeaders {};

struct Loggingexp {
  bool AllowSampling = false;
  HeaderSelection Cookies;
  HeaderSelection CustomHeaders;
  HeaderSelection StandardHeaders;
};
KORVEL_JSON_RECORD(Loggingexp, (AllowSampling, "allowSampling"), (Cookies, "cookies"),
                   (CustomHeaders, "customHeaders"), (StandardHeaders, "standardHeaders"))

struct LoggingOverridesexp {
  bool AllowSampling = false;
  HeaderSelection Cookies;
  HeaderSelection CustomHeaders;
  bool Override = false;
  HeaderSelection StandardHeaders;
};
KORVEL_JSON_RECORD(LoggingOverridesexp, (AllowSampling, "allowSampling"), (Cookies, "cookies"),
                   (CustomHeaders, "customHeaders"), (Override, "override"),
                   (StandardHeaders, "standardHeaders"))

struct AttackPayloadBodyType {
  std::string Type;
};
KORVEL_JSON_RECORD(AttackPayloadBodyType, (Type, "type"))

struct AttackPayloadLogging {
  bool Enabled = false;
  AttackPayloadBodyType RequestBody;
  AttackPayloadBodyType ResponseBody;
};
KORVEL_JSON_RECORD(AttackPayloadLogging, (Enabled, "enabled"), (RequestBody, "requestBody"),
                   (ResponseBody, "responseBody"))

struct AttackPayloadLoggingOverrides : AttackPayloadLogging {
  bool Override = false;
};
KORVEL_JSON_RECORD(AttackPayloadLoggingOverrides, (Enabled, "enabled"),
                   (RequestBody, "requestBody"), (ResponseBody, "responseBody"),
                   (Override, "override"))

struct AttackPayloadLoggingRequestBody {
  AttackPayloadType Type;
};
KORVEL_JSON_RECORD(AttackPayloadLoggingRequestBody, (Type, "type"))
struct AttackPayloadLoggingResponseBody : AttackPayloadLoggingRequestBody {};

struct EvasivePathMatchexp {
  bool EnablePathMatch = false;
};
KORVEL_JSON_RECORD(EvasivePathMatchexp, (EnablePathMatch, "enabled"))

struct RequestBody {
  std::string RequestBodyInspectionLimitInKB;
};
KORVEL_JSON_RECORD(RequestBody, (RequestBodyInspectionLimitInKB, "requestBodyInspectionLimitInKB"))

struct ExcludeCondition {
  std::string Type;
  bool PositiveMatch = false;
  std::string Header;
  std::vector<std::string> Value;
  std::string Name;
  bool ValueCase = false;
  bool ValueWildcard = false;
  bool UseHeaders = false;
};
KORVEL_JSON_RECORD(ExcludeCondition, (Type, "type"), (PositiveMatch, "positiveMatch"),
                   (Header, "header"), (Value, "value"), (Name, "name"),
                   (ValueCase, "valueCase"), (ValueWildcard, "valueWildcard"),
                   (UseHeaders, "useHeaders"))

// The pragma header setting: the read's answer, and the export's pragmaHeader.
struct GetAdvancedSettingsPragmaResponse {
  std::string Action;
  std::string ConditionOperator;
  std::vector<appsec::ExcludeCondition> ExcludeCondition;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsPragmaResponse, (Action, "action", omitempty),
                   (ConditionOperator, "conditionOperator", omitempty),
                   (ExcludeCondition, "excludeCondition", omitempty))

struct AdvancedOptionsPrefetch {
  bool AllExtensions = false;
  bool EnableAppLayer = false;
  bool EnableRateControls = false;
  std::vector<std::string> Extensions;
};
KORVEL_JSON_RECORD(AdvancedOptionsPrefetch, (AllExtensions, "allExtensions"),
                   (EnableAppLayer, "enableAppLayer"), (EnableRateControls, "enableRateControls"),
                   (Extensions, "extensions", omitempty))

// The version's advanced settings inside the configuration export.
struct AdvancedOptionsexp {
  std::optional<Loggingexp> Logging;
  std::optional<appsec::AttackPayloadLogging> AttackPayloadLogging;
  std::optional<EvasivePathMatchexp> EvasivePathMatch;
  AdvancedOptionsPrefetch Prefetch;
  std::optional<GetAdvancedSettingsPragmaResponse> PragmaHeader;
  std::optional<appsec::RequestBody> RequestBody;
};
KORVEL_JSON_RECORD(AdvancedOptionsexp, (Logging, "logging"),
                   (AttackPayloadLogging, "attackPayloadLogging"),
                   (EvasivePathMatch, "evasivePathMatch", omitempty), (Prefetch, "prefetch"),
                   (PragmaHeader, "pragmaHeader", omitempty),
                   (RequestBody, "requestBody", omitempty))

}  // namespace appsec
