// Operations of the configurations, configuration clones, configuration versions and version
// clones, contracts and groups, version notes.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// GetConfigurations sets skipCheck, so a zero ConfigID does not stop that operation; only a direct
// call gets this answer.
base::error GetConfigurationsRequest::Validate() const {
  return validation::Errors{{"ConfigID", required(ConfigID)}}.Filter();
}

// RemoveConfigurationRequest is an alias of this type, so the check guards the removal as well as
// the read.
base::error GetConfigurationRequest::Validate() const {
  return validation::Errors{{"ConfigID", required(ConfigID)}}.Filter();
}

// Only the path value is checked. An empty Name or Description passes and is sent as an empty
// string.
base::error UpdateConfigurationRequest::Validate() const {
  return validation::Errors{{"ConfigID", required(ConfigID)}}.Filter();
}

// Only the source configuration is required. A zero CreateFrom.Version passes and goes out as
// "version":0.
base::error CreateConfigurationCloneRequest::Validate() const {
  return validation::Errors{{"CreateFromConfigID", required(CreateFrom.ConfigID)}}.Filter();
}

// The reads of a configuration clone and of a version clone both use this record as their request.
// Their path needs just these two values, so the rest of the record may keep its defaults.
base::error ConfigurationVersion::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}

// A missing CreateFromVersion is reported under "Version", not under the field's own name; code or
// tests that match the error text depend on that key.
base::error CreateConfigurationVersionCloneRequest::Validate() const {
  return validation::Errors{{"ConfigID", required(ConfigID)},
                            {"Version", required(CreateFromVersion)}}
      .Filter();
}

// Through its aliases this check covers both the removal of a version and the reading of its
// notes.
base::error ConfigVersionPath::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}

// Notes is not checked: an empty text is accepted and sent as "notes":"".
base::error UpdateVersionNotesRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}

namespace {

// With a group named, the entries of that contract and group only.
base::error contractsGroupsFilter(const operation::Step&, const GetContractsGroupsRequest& params,
                                  GetContractsGroupsResponse& out) {
  // GroupID alone switches the filter on. With ContractID "C1" and GroupID 0, the contract is
  // ignored and the whole list is returned.
  if (params.GroupID == 0) return nullptr;
  // An entry stays only if both values match exactly. For ContractID "C1" and GroupID 5, the pair
  // C1/5 stays, while C1/6 and C2/5 go. A GroupID given without a ContractID keeps only entries
  // whose contract is empty. The order of the remaining entries does not change.
  std::erase_if(out.ContractGroups, [&](const ContractGroup& g) {
    return g.ContractID != params.ContractID || g.GroupID != params.GroupID;
  });
  // Finding no match is not an error; the caller gets an empty list.
  return nullptr;
}

}  // namespace

// clang-format off
#define APPSEC_CONFIGURATION_OPERATIONS(OP)                                                      \
  OP(GetConfigurations, GetConfigurationsResponse, GetConfigurationsRequest,                     \
     "get configurations",                                                                       \
    (.method = "GET", .path = "/appsec/v1/configs", .skipCheck = true))                          \
  OP(GetConfiguration, GetConfigurationResponse, GetConfigurationRequest, "get configuration",   \
    (.method = "GET", .path = "/appsec/v1/configs/%s", .segments = {Segment<&R::ConfigID>}))     \
  OP(CreateConfiguration, CreateConfigurationResponse, CreateConfigurationRequest,               \
     "create configuration",                                                                     \
    (.method = "POST", .path = "/appsec/v1/configs", .statuses = {200, 201},                     \
     .body = WholeBody<>))                                                                       \
  OP(UpdateConfiguration, UpdateConfigurationResponse, UpdateConfigurationRequest,               \
     "update configuration",                                                                     \
    (.method = "PUT", .path = "/appsec/v1/configs/%s", .segments = {Segment<&R::ConfigID>},      \
     .statuses = {200, 201}, .body = WholeBody<>))                                               \
  OP(RemoveConfiguration, RemoveConfigurationResponse, RemoveConfigurationRequest,               \
     "remove configuration",                                                                     \
    (.method = "DELETE", .path = "/appsec/v1/configs/%s", .segments = {Segment<&R::ConfigID>},   \
     .statuses = {200, 204}))                                                                    \
  OP(GetConfigurationClone, GetConfigurationCloneResponse, GetConfigurationCloneRequest,         \
     "get configuration clone",                                                                  \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s",                               \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                 \
  OP(CreateConfigurationClone, CreateConfigurationCloneResponse,                                 \
     CreateConfigurationCloneRequest, "create configuration clone",                              \
    (.method = "POST", .path = "/appsec/v1/configs/", .statuses = {200, 201},                    \
     .body = WholeBody<>))                                                                       \
  OP(GetConfigurationVersions, GetConfigurationVersionsResponse, GetConfigurationVersionsRequest,\
     "get configuration versions",                                                               \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions?page=-1&detail=false",             \
     .segments = {Segment<&R::ConfigID>}))                                                       \
  OP(GetConfigurationVersionClone, GetConfigurationVersionCloneResponse,                         \
     GetConfigurationVersionCloneRequest, "get configuration version clone",                     \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s",                               \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                 \
  OP(CreateConfigurationVersionClone, CreateConfigurationVersionCloneResponse,                   \
     CreateConfigurationVersionCloneRequest, "create configuration version clone",               \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions",                                 \
     .segments = {Segment<&R::ConfigID>}, .statuses = {200, 201}, .body = WholeBody<>))          \
  OP(RemoveConfigurationVersionClone, RemoveConfigurationVersionCloneResponse,                   \
     RemoveConfigurationVersionCloneRequest, "remove configuration version clone",               \
    (.method = "DELETE", .path = "/appsec/v1/configs/%s/versions/%s",                            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {200, 204}))         \
  OP(GetContractsGroups, GetContractsGroupsResponse, GetContractsGroupsRequest,                  \
     "get contracts groups",                                                                     \
    (.method = "GET", .path = "/appsec/v1/contracts-groups",                                     \
     .after = AfterBy<&contractsGroupsFilter>))                                                  \
  OP(GetVersionNotes, GetVersionNotesResponse, GetVersionNotesRequest, "get version notes",      \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/version-notes",                 \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                 \
  OP(UpdateVersionNotes, UpdateVersionNotesResponse, UpdateVersionNotesRequest,                  \
     "update version notes",                                                                     \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/version-notes",                 \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {200, 201},          \
     .body = WholeBody<>))
// clang-format on

namespace ops {
// The rows take the address of contractsGroupsFilter, so it must be declared above this point.
// Some rows differ in small ways that matter: a clone is posted to the configurations path with a
// trailing slash and a new configuration to the path without one. The versions list has its query
// fixed in the path, so callers cannot choose a page. Both removals accept 204 besides 200, as a
// deletion may answer without a body.
APPSEC_CONFIGURATION_OPERATIONS(APPSEC_ROW)
}  // namespace ops

// The same list is expanded again, outside ops, so each operation's name, record types and wording
// are written once. The two clone reads stay separate operations although they send the same GET
// to the same path.
APPSEC_CONFIGURATION_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
