// Operations of the advanced settings: evasive path match, prefetch, request body.
#include "apiclient/pkg/appsec/advanced_settings_request.h"
#include "apiclient/pkg/appsec/advanced_settings_scope.h"
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Turns one table of evasive path match, prefetch and request body operations into callable
// methods, after defining the checks their requests need. A zero ConfigID or Version is refused
// before anything is sent; the by-line variant ends its report without a full stop. The request
// body removal shares the update's request type, so it has its check already and a third by-line
// entry would define it twice. The evasive path match removal is not in the table: it is written
// out at the end and goes through the update's method.
APPSEC_REQUIRE_CONFIG_VERSION(GetAdvancedSettingsEvasivePathMatchRequest)
APPSEC_REQUIRE_CONFIG_VERSION(UpdateAdvancedSettingsEvasivePathMatchRequest)
// Not run by the removal, whose update checks the same.
APPSEC_REQUIRE_CONFIG_VERSION(RemoveAdvancedSettingsEvasivePathMatchRequest)
APPSEC_REQUIRE_CONFIG_VERSION(GetAdvancedSettingsPrefetchRequest)
APPSEC_REQUIRE_CONFIG_VERSION(UpdateAdvancedSettingsPrefetchRequest)
APPSEC_REQUIRE_CONFIG_VERSION_BY_LINE(GetAdvancedSettingsRequestBodyRequest)
APPSEC_REQUIRE_CONFIG_VERSION_BY_LINE(UpdateAdvancedSettingsRequestBodyRequest)

// clang-format off
#define APPSEC_ADVANCED_SETTINGS_REQUEST_OPERATIONS(OP)                                            \
  OP(GetAdvancedSettingsEvasivePathMatch, GetAdvancedSettingsEvasivePathMatchResponse,             \
     GetAdvancedSettingsEvasivePathMatchRequest, "get advanced settings evasive path match",       \
    (.method = "GET", APPSEC_SCOPED("evasive-path-match")))                                        \
  OP(UpdateAdvancedSettingsEvasivePathMatch, UpdateAdvancedSettingsEvasivePathMatchResponse,       \
     UpdateAdvancedSettingsEvasivePathMatchRequest, "update advanced settings evasive path match", \
    (.method = "PUT", APPSEC_SCOPED("evasive-path-match"), .statuses = {200, 201},                 \
     .contentType = "application/json", .body = WholeBody<>))                                      \
  /* The version's setting alone, whatever PolicyID holds. */                                      \
  OP(GetAdvancedSettingsPrefetch, GetAdvancedSettingsPrefetchResponse,                             \
     GetAdvancedSettingsPrefetchRequest, "get advanced settings prefetch",                         \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/advanced-settings/prefetch",      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                   \
  OP(UpdateAdvancedSettingsPrefetch, UpdateAdvancedSettingsPrefetchResponse,                       \
     UpdateAdvancedSettingsPrefetchRequest, "update advanced settings prefetch",                   \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/advanced-settings/prefetch",      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {200, 201},            \
     .body = WholeBody<>))                                                                         \
  OP(GetAdvancedSettingsRequestBody, GetAdvancedSettingsRequestBodyResponse,                       \
     GetAdvancedSettingsRequestBodyRequest, "get advanced settings request body",                  \
    (.method = "GET", APPSEC_SCOPED("request-body")))                                              \
  OP(UpdateAdvancedSettingsRequestBody, UpdateAdvancedSettingsRequestBodyResponse,                 \
     UpdateAdvancedSettingsRequestBodyRequest, "update advanced settings request body",            \
    (.method = "PUT", APPSEC_SCOPED("request-body"), .statuses = {200, 201},                       \
     .body = WholeBody<>))                                                                         \
  /* Removing puts the limit the caller passes as the reset value. */                              \
  OP(RemoveAdvancedSettingsRequestBody, RemoveAdvancedSettingsRequestBodyResponse,                 \
     RemoveAdvancedSettingsRequestBodyRequest, "remove advanced settings request body",            \
    (.method = "PUT", APPSEC_SCOPED("request-body"), .statuses = {200, 201},                       \
     .body = WholeBody<>))
// clang-format on

namespace ops {
// The table is expanded here and again below with a different macro, so an operation added to the
// list reaches both places and the two cannot drift apart.
APPSEC_ADVANCED_SETTINGS_REQUEST_OPERATIONS(APPSEC_ROW)
}  // namespace ops

// Defines the methods themselves, among them the UpdateAdvancedSettingsEvasivePathMatch that the
// removal below calls.
APPSEC_ADVANCED_SETTINGS_REQUEST_OPERATIONS(APPSEC_METHOD)

// An update to false, run in full (its own debug entry, check, path and statuses); whatever it
// returns is wrapped, so a refusal's Error record is reached through the wrapping.
base::Result<RemoveAdvancedSettingsEvasivePathMatchResponse>
appsec::RemoveAdvancedSettingsEvasivePathMatch(
    const base::Context& ctx, const RemoveAdvancedSettingsEvasivePathMatchRequest& params) {
  // Logged before the update adds its own entry, so one removal leaves two debug entries, this one
  // first.
  Session()->Log(ctx).Debug("RemoveAdvancedSettingsEvasivePathMatch");
  // EnablePathMatch is left out on purpose of the initialisers: the member's default, false, is
  // what gets sent. Changing that default in the header would change what a removal writes.
  UpdateAdvancedSettingsEvasivePathMatchRequest update{
      .ConfigID = params.ConfigID, .Version = params.Version, .PolicyID = params.PolicyID};
  // No check is made before this call, so a request without ConfigID fails inside the update and
  // comes back through err with the update's wording.
  auto [updated, err] = UpdateAdvancedSettingsEvasivePathMatch(ctx, update);
  if (err) {
    // The %w keeps the update's error in the chain, so callers can still match ErrStructValidation
    // or extract the Error record with its status code.
    return {{},
            base::Errorf("remove advanced settings evasive path match request failed: %w", err)};
  }
  // The decoded answer in updated is not consulted. EnablePathMatch again stays at its default, so
  // the caller sees false even if the platform answered true.
  return {RemoveAdvancedSettingsEvasivePathMatchResponse{
              .ConfigID = params.ConfigID, .Version = params.Version, .PolicyID = params.PolicyID},
          nullptr};
}

}  // namespace appsec
