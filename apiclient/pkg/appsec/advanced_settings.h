// Advanced settings of a configuration version or of one security policy: what the families
// share (the texts they carry unchecked, the header selections, the records of the settings in
// the configuration export), and HTTP header logging, attack payload logging and the pragma
// header, whose updates send the caller's JSON document. An empty PolicyID selects the
// version's own setting. Attack payload logging's checks report in the multi-line form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/appsec/records.h"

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
// The kind is written even when empty, but an empty list of names loses its key, so a selection
// without names is written as its type alone.
KORVEL_JSON_RECORD(HeaderSelection, (Type, "type"), (Values, "values", omitempty))

struct AdvancedSettingsCookies {
  std::string Type;
  std::vector<std::string> Values;
};
// Writes the same keys as HeaderSelection. It is a type of its own in the read's answer, where the
// whole selection may be absent.
KORVEL_JSON_RECORD(AdvancedSettingsCookies, (Type, "type"), (Values, "values", omitempty))

struct AdvancedSettingsCustomHeaders {
  std::string Type;
  std::vector<std::string> Values;
};
// Here the type has omitempty too, so a record without a kind and without names is written as {}.
// The cookies record would still write an empty type. Standard headers share this behaviour
// through the alias.
KORVEL_JSON_RECORD(AdvancedSettingsCustomHeaders, (Type, "type", omitempty),
                   (Values, "values", omitempty))
using AdvancedSettingsStandardHeaders = AdvancedSettingsCustomHeaders;

struct Loggingexp {
  bool AllowSampling = false;
  HeaderSelection Cookies;
  HeaderSelection CustomHeaders;
  HeaderSelection StandardHeaders;
};
// The three selections are plain members without omitempty, so their keys are written even if
// nothing was set in them.
KORVEL_JSON_RECORD(Loggingexp, (AllowSampling, "allowSampling"), (Cookies, "cookies"),
                   (CustomHeaders, "customHeaders"), (StandardHeaders, "standardHeaders"))

struct LoggingOverridesexp {
  bool AllowSampling = false;
  HeaderSelection Cookies;
  HeaderSelection CustomHeaders;
  // The one member that Loggingexp lacks. An absent key and an explicit false both read as false
  // here.
  bool Override = false;
  HeaderSelection StandardHeaders;
};
KORVEL_JSON_RECORD(LoggingOverridesexp, (AllowSampling, "allowSampling"), (Cookies, "cookies"),
                   (CustomHeaders, "customHeaders"), (Override, "override"),
                   (StandardHeaders, "standardHeaders"))

struct AttackPayloadBodyType {
  std::string Type;
};
// Holds the kind as a plain string, while AttackPayloadLoggingRequestBody below wraps the same key
// in AttackPayloadType. The two are separate types and cannot be assigned to each other.
KORVEL_JSON_RECORD(AttackPayloadBodyType, (Type, "type"))

struct AttackPayloadLogging {
  bool Enabled = false;
  AttackPayloadBodyType RequestBody;
  AttackPayloadBodyType ResponseBody;
};
KORVEL_JSON_RECORD(AttackPayloadLogging, (Enabled, "enabled"), (RequestBody, "requestBody"),
                   (ResponseBody, "responseBody"))

struct AttackPayloadLoggingOverrides : AttackPayloadLogging {
  // The other members come from the base class. Designated initializers cannot name members of a
  // base, so set those by assignment or through a nested initializer.
  bool Override = false;
};
// The inherited members are listed again because the record names its own keys. A member added to
// AttackPayloadLogging has to be added here as well, or it is missing from this JSON.
KORVEL_JSON_RECORD(AttackPayloadLoggingOverrides, (Enabled, "enabled"),
                   (RequestBody, "requestBody"), (ResponseBody, "responseBody"),
                   (Override, "override"))

struct AttackPayloadLoggingRequestBody {
  AttackPayloadType Type;
};
// The response body uses this record through the alias, so a change to its key or type affects
// both directions.
KORVEL_JSON_RECORD(AttackPayloadLoggingRequestBody, (Type, "type"))
using AttackPayloadLoggingResponseBody = AttackPayloadLoggingRequestBody;

struct EvasivePathMatchexp {
  // The JSON key is "enabled", not the member's name.
  bool EnablePathMatch = false;
};
KORVEL_JSON_RECORD(EvasivePathMatchexp, (EnablePathMatch, "enabled"))

struct RequestBody {
  // Text and not a number, which leaves room for a word such as "default" beside a size in
  // kilobytes.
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
// No entry has omitempty, so a condition is written with all eight keys, including the ones that
// its type may not need.
KORVEL_JSON_RECORD(ExcludeCondition, (Type, "type"), (PositiveMatch, "positiveMatch"),
                   (Header, "header"), (Value, "value"), (Name, "name"), (ValueCase, "valueCase"),
                   (ValueWildcard, "valueWildcard"), (UseHeaders, "useHeaders"))

// The pragma header setting: the read's answer, and the export's pragmaHeader.
struct GetAdvancedSettingsPragmaResponse {
  std::string Action;
  std::string ConditionOperator;
  // The type is qualified because the member has the same name. Without appsec:: the name would
  // change its meaning inside the class, which C++ does not allow.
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
// The three switches are written even when false; just the list of extensions disappears when it
// is empty.
KORVEL_JSON_RECORD(AdvancedOptionsPrefetch, (AllExtensions, "allExtensions"),
                   (EnableAppLayer, "enableAppLayer"), (EnableRateControls, "enableRateControls"),
                   (Extensions, "extensions", omitempty))

// The version's advanced settings inside the configuration export.
struct AdvancedOptionsexp {
  std::optional<Loggingexp> Logging;
  // Qualified for the same reason as ExcludeCondition above: member and type share a name.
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

// ---------------------------------------------------------------------------------------------
// HTTP header logging.

struct GetAdvancedSettingsLoggingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;

  // Defined by a macro line in advanced_settings.cpp. A request that declares Validate needs such
  // a line there, or the program does not link.
  base::error Validate() const;
};
// The three members select the setting and are no part of its document, so skip keeps them out of
// the JSON.
KORVEL_JSON_RECORD(GetAdvancedSettingsLoggingRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip))

struct GetAdvancedSettingsLoggingResponse {
  base::json::RawMessage Override;  // kept as received, whatever its kind
  bool AllowSampling = false;
  // Optional, so that a selection missing from the answer can be told from one that came with
  // empty contents; omitempty then keeps it missing when the record is written again.
  std::optional<AdvancedSettingsCookies> Cookies;
  std::optional<AdvancedSettingsCustomHeaders> CustomHeaders;
  std::optional<AdvancedSettingsStandardHeaders> StandardHeaders;
};
KORVEL_JSON_RECORD(GetAdvancedSettingsLoggingResponse, (Override, "override", omitempty),
                   (AllowSampling, "allowSampling"), (Cookies, "cookies", omitempty),
                   (CustomHeaders, "customHeaders", omitempty),
                   (StandardHeaders, "standardHeaders", omitempty))

struct UpdateAdvancedSettingsLoggingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  base::json::RawMessage JsonPayloadRaw;  // the setting's document, sent as it is

  base::error Validate() const;
};
// The payload is skipped as well: the operation takes it straight from the member through
// BodyMember, so this record's own JSON is not what is sent.
KORVEL_JSON_RECORD(UpdateAdvancedSettingsLoggingRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (JsonPayloadRaw, "JsonPayloadRaw", skip))

struct UpdateAdvancedSettingsLoggingResponse {
  // Typed as a bool here, while the read's answer keeps the raw JSON. Code that handles both
  // answers cannot treat the two members alike.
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
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // This member and the next make up the whole body of the removal, as the other three are
  // skipped. The defaults already describe a setting that is switched off.
  bool Override = false;
  bool AllowSampling = false;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RemoveAdvancedSettingsLoggingRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip), (Override, "override"),
                   (AllowSampling, "allowSampling"))

// The cookie selection of a removal's answer keeps only its kind.
struct RemovedLoggingCookies {
  std::string Type;
};
KORVEL_JSON_RECORD(RemovedLoggingCookies, (Type, "type"))

struct RemoveAdvancedSettingsLoggingResponse {
  bool Override = false;
  bool AllowSampling = false;
  // Names that the answer lists for the cookies are not kept, so this record cannot rebuild the
  // full selection.
  RemovedLoggingCookies Cookies;
  HeaderSelection CustomHeaders;
  HeaderSelection StandardHeaders;
};
KORVEL_JSON_RECORD(RemoveAdvancedSettingsLoggingResponse, (Override, "override"),
                   (AllowSampling, "allowSampling"), (Cookies, "cookies"),
                   (CustomHeaders, "customHeaders"), (StandardHeaders, "standardHeaders"))

// ---------------------------------------------------------------------------------------------
// Attack payload logging.

struct GetAdvancedSettingsAttackPayloadLoggingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};
// These entries have no skip, unlike those of the header logging requests. For this read it
// changes nothing on the wire, because the operation sends no body.
KORVEL_JSON_RECORD(GetAdvancedSettingsAttackPayloadLoggingRequest, (ConfigID), (Version),
                   (PolicyID))

struct GetAdvancedSettingsAttackPayloadLoggingResponse {
  // Three states: unset when the answer has no override, otherwise true or false. Test that it
  // holds a value before reading it.
  std::optional<bool> Override;
  bool Enabled = false;
  AttackPayloadLoggingRequestBody RequestBody;
  AttackPayloadLoggingResponseBody ResponseBody;
};
// The update and the removal decode into this same record through the aliases, so a change made
// for one operation changes the other two.
KORVEL_JSON_RECORD(GetAdvancedSettingsAttackPayloadLoggingResponse,
                   (Override, "override", omitempty), (Enabled, "enabled"),
                   (RequestBody, "requestBody"), (ResponseBody, "responseBody"))
using UpdateAdvancedSettingsAttackPayloadLoggingResponse =
    GetAdvancedSettingsAttackPayloadLoggingResponse;
using RemoveAdvancedSettingsAttackPayloadLoggingResponse =
    GetAdvancedSettingsAttackPayloadLoggingResponse;

struct UpdateAdvancedSettingsAttackPayloadLoggingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  // Spelled with JSON in capitals, unlike JsonPayloadRaw in the other two families. The
  // operation's row names it by pointer to member, so a rename has to be made in both places.
  base::json::RawMessage JSONPayloadRaw;  // the setting's document, sent as it is

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateAdvancedSettingsAttackPayloadLoggingRequest, (ConfigID), (Version),
                   (PolicyID), (JSONPayloadRaw, "JSONPayloadRaw", skip))

struct RemoveAdvancedSettingsAttackPayloadLoggingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool Override = false;
  bool Enabled = false;
  // Both body records are written in the removal even if their types were left empty, as neither
  // key has omitempty. The caller fills in the kinds to be sent.
  AttackPayloadLoggingRequestBody RequestBody;
  AttackPayloadLoggingResponseBody ResponseBody;

  base::error Validate() const;
};
// The removal sends the whole record, so these entries decide its body. ConfigID, Version and
// PolicyID carry no skip here, while the header logging removal skips them; adding or removing a
// skip changes what is sent.
KORVEL_JSON_RECORD(RemoveAdvancedSettingsAttackPayloadLoggingRequest, (ConfigID), (Version),
                   (PolicyID), (Override, "override"), (Enabled, "enabled"),
                   (RequestBody, "requestBody"), (ResponseBody, "responseBody"))

// ---------------------------------------------------------------------------------------------
// Pragma header.

struct GetAdvancedSettingsPragmaRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Group;  // carried for callers; the request does not use it

  base::error Validate() const;
};
// Group has a key and so appears when the record itself is written as JSON, but the operation is a
// GET without a body.
KORVEL_JSON_RECORD(GetAdvancedSettingsPragmaRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip), (Group, "group"))

struct UpdateAdvancedSettingsPragmaRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  base::json::RawMessage JsonPayloadRaw;  // the setting's document, sent as it is

  base::error Validate() const;
};
// Nothing of this record is written as JSON: three members select the setting, and the payload
// goes out as the body by itself.
KORVEL_JSON_RECORD(UpdateAdvancedSettingsPragmaRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (JsonPayloadRaw, "JsonPayloadRaw", skip))

struct UpdateAdvancedSettingsPragmaResponse {
  std::string Action;
  std::string ConditionOperator;
  std::vector<appsec::ExcludeCondition> ExcludeCondition;
};
// The same members as the read's answer but without omitempty, so an answer that lacked a key is
// written back with that key present. That is why this is a separate record and not an alias.
KORVEL_JSON_RECORD(UpdateAdvancedSettingsPragmaResponse, (Action, "action"),
                   (ConditionOperator, "conditionOperator"), (ExcludeCondition, "excludeCondition"))

}  // namespace appsec
