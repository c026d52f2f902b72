// Operations of the advanced settings: the policy-or-configuration scope rule, HTTP header
// logging, attack payload logging, pragma header.
#include "apiclient/pkg/appsec/advanced_settings.h"
#include "apiclient/pkg/appsec/advanced_settings_scope.h"
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Defines the request checks and the client methods of three settings families from one operation
// list. The list macro is expanded twice, first into the rows that describe the HTTP exchanges and
// then into the methods, so an operation's name, records and error text are written once. Reads
// are GETs without a body, while updates and removals are PUTs to the same scoped path and accept
// 200 or 201. An update sends the caller's raw document; a removal sends its own request record.
APPSEC_REQUIRE_CONFIG_VERSION(GetAdvancedSettingsLoggingRequest)
APPSEC_REQUIRE_CONFIG_VERSION(UpdateAdvancedSettingsLoggingRequest)
APPSEC_REQUIRE_CONFIG_VERSION(RemoveAdvancedSettingsLoggingRequest)
APPSEC_REQUIRE_CONFIG_VERSION(GetAdvancedSettingsPragmaRequest)
APPSEC_REQUIRE_CONFIG_VERSION(UpdateAdvancedSettingsPragmaRequest)
APPSEC_REQUIRE_CONFIG_VERSION_BY_LINE(GetAdvancedSettingsAttackPayloadLoggingRequest)
APPSEC_REQUIRE_CONFIG_VERSION_BY_LINE(UpdateAdvancedSettingsAttackPayloadLoggingRequest)
APPSEC_REQUIRE_CONFIG_VERSION_BY_LINE(RemoveAdvancedSettingsAttackPayloadLoggingRequest)

// clang-format off
#define APPSEC_ADVANCED_SETTINGS_OPERATIONS(OP)                                                    \
  OP(GetAdvancedSettingsLogging, GetAdvancedSettingsLoggingResponse,                               \
     GetAdvancedSettingsLoggingRequest, "get advanced settings logging",                           \
    (.method = "GET", APPSEC_SCOPED("logging")))                                                   \
  OP(UpdateAdvancedSettingsLogging, UpdateAdvancedSettingsLoggingResponse,                         \
     UpdateAdvancedSettingsLoggingRequest, "update advanced settings logging",                     \
    (.method = "PUT", APPSEC_SCOPED("logging"), .statuses = {200, 201},                            \
     .contentType = "application/json", .body = BodyMember<&R::JsonPayloadRaw>))                   \
  OP(RemoveAdvancedSettingsLogging, RemoveAdvancedSettingsLoggingResponse,                         \
     RemoveAdvancedSettingsLoggingRequest, "remove advanced settings logging",                     \
    (.method = "PUT", APPSEC_SCOPED("logging"), .statuses = {200, 201},                            \
     .contentType = "application/json", .body = WholeBody<>))                                      \
  OP(GetAdvancedSettingsAttackPayloadLogging, GetAdvancedSettingsAttackPayloadLoggingResponse,     \
     GetAdvancedSettingsAttackPayloadLoggingRequest,                                               \
     "get advanced settings attack payload logging",                                               \
    (.method = "GET", APPSEC_SCOPED("logging/attack-payload")))                                    \
  OP(UpdateAdvancedSettingsAttackPayloadLogging,                                                   \
     UpdateAdvancedSettingsAttackPayloadLoggingResponse,                                           \
     UpdateAdvancedSettingsAttackPayloadLoggingRequest,                                            \
     "update advanced settings attack payload logging",                                            \
    (.method = "PUT", APPSEC_SCOPED("logging/attack-payload"), .statuses = {200, 201},             \
     .body = BodyMember<&R::JSONPayloadRaw>))                                                      \
  /* The one operation of the advanced settings that writes no debug entry. */                     \
  OP(RemoveAdvancedSettingsAttackPayloadLogging,                                                   \
     RemoveAdvancedSettingsAttackPayloadLoggingResponse,                                           \
     RemoveAdvancedSettingsAttackPayloadLoggingRequest,                                            \
     "remove advanced settings attack payload logging",                                            \
    (.method = "PUT", APPSEC_SCOPED("logging/attack-payload"), .statuses = {200, 201},             \
     .debugEntry = "", .body = WholeBody<>))                                                         \
  /* Sets the header although it sends no body. */                                                 \
  OP(GetAdvancedSettingsPragma, GetAdvancedSettingsPragmaResponse,                                 \
     GetAdvancedSettingsPragmaRequest, "get advanced settings pragma",                             \
    (.method = "GET", APPSEC_SCOPED("pragma-header"), .contentType = "application/json"))          \
  OP(UpdateAdvancedSettingsPragma, UpdateAdvancedSettingsPragmaResponse,                           \
     UpdateAdvancedSettingsPragmaRequest, "update advanced settings pragma",                       \
    (.method = "PUT", APPSEC_SCOPED("pragma-header"), .statuses = {200, 201},                      \
     .body = BodyMember<&R::JsonPayloadRaw>))
// clang-format on

namespace ops {
APPSEC_ADVANCED_SETTINGS_OPERATIONS(APPSEC_ROW)
}  // namespace ops

// The second expansion of the same list, so a new entry gains its row and its method together. It
// also needs its request and response records in the header and, like the eight requests above, a
// definition for the Validate it declares. A removal is no DELETE: with the default values,
// removing header logging sends {"override":false,"allowSampling":false} by PUT.
APPSEC_ADVANCED_SETTINGS_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
