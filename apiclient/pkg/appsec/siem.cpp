// Operations of the SIEM definitions and SIEM settings.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// The operation's row does not skip the check, and both ids fill the path of the read.
base::error GetSiemSettingsRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}

// Covers the two path ids; the settings in the rest of the request are not checked here.
base::error UpdateSiemSettingsRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}

base::error RemoveSiemSettingsRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}

namespace {

// Runs after the answer is read and narrows it in place. The rest of the answer is kept, unlike in
// policiesFilter, which builds a new record.
base::error siemDefinitionsFilter(const operation::Step&, const GetSiemDefinitionsRequest& params,
                                  GetSiemDefinitionsResponse& out) {
  // An empty name means no filter, so the full list is returned.
  if (params.SiemDefinitionName.empty()) return nullptr;
  // Keeps the exact, case-sensitive matches in their order. If none match, the list is empty and
  // the call still succeeds.
  std::erase_if(out.SiemDefinitions,
                [&](const SiemDefinition& d) { return d.Name != params.SiemDefinitionName; });
  return nullptr;
}

}  // namespace

// clang-format off
#define APPSEC_SIEM_OPERATIONS(OP)                                                               \
  OP(GetSiemDefinitions, GetSiemDefinitionsResponse, GetSiemDefinitionsRequest,                  \
     "get siem definitions",                                                                     \
    (.method = "GET", .path = "/appsec/v1/siem-definitions",                                     \
     .after = AfterBy<&siemDefinitionsFilter>))                                                  \
  OP(GetSiemSettings, GetSiemSettingsResponse, GetSiemSettingsRequest, "get siem settings",      \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/siem",                          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                 \
  OP(UpdateSiemSettings, UpdateSiemSettingsResponse, UpdateSiemSettingsRequest,                  \
     "update siem settings",                                                                     \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/siem",                          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {200, 201},          \
     .body = WholeBody<>))                                                                       \
  OP(RemoveSiemSettings, RemoveSiemSettingsResponse, RemoveSiemSettingsRequest,                  \
     "remove siem settings",                                                                     \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/siem",                          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {200, 201},          \
     .body = WholeBody<>))
// clang-format on

namespace ops {
// UpdateSiemSettings and RemoveSiemSettings share the method, the path, the accepted statuses and
// a whole-record body; a removal is a PUT here, not a DELETE. What sets them apart on the wire is
// the content of the request record, so a change to its JSON changes what a removal sends.
APPSEC_SIEM_OPERATIONS(APPSEC_ROW)
}  // namespace ops

// Second expansion of the same list, so both stay in step. GetSiemDefinitions has no segments
// because its path holds no ids.
APPSEC_SIEM_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
