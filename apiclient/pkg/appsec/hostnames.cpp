// Operations of the selectable, selected, QEL selected and failover hostnames, hostname
// coverage.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Serves the two reads and the two writes, which share this type through aliases. HostnameList is
// not examined, so any rule added here for the list would apply to the reads as well.
base::error SelectedHostnamesRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}

// All three checks are evaluated before Filter reduces them to one result, so several missing
// fields can be reported together, each under its field name.
base::error GetQELSelectedHostnamesRequest::Validate() const {
  return validation::Errors{{"ConfigID", required(ConfigID)},
                            {"Version", required(Version)},
                            {"SecurityPolicyID", required(SecurityPolicyID)}}
      .Filter();
}

// Checks the same three path values as the read. The two host lists are optional and are not
// looked at here.
base::error UpdateQELSelectedHostnamesRequest::Validate() const {
  return validation::Errors{{"ConfigID", required(ConfigID)},
                            {"Version", required(Version)},
                            {"SecurityPolicyID", required(SecurityPolicyID)}}
      .Filter();
}

// Shared by the three coverage reads. The row for GetApiHostnameCoverage sets skipCheck, and its
// path holds neither identifier. Hostname is not checked, though the other two reads pass it as a
// query value.
base::error HostnameCoverageRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}

// clang-format off
#define APPSEC_HOSTNAMES_OPERATIONS(OP)                                                          \
  OP(GetSelectedHostname, GetSelectedHostnameResponse, GetSelectedHostnameRequest,               \
     "get selected hostname",                                                                    \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/selected-hostnames",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                 \
  OP(GetSelectedHostnames, GetSelectedHostnamesResponse, GetSelectedHostnamesRequest,            \
     "get selected hostnames",                                                                   \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/selected-hostnames",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}))                                 \
  OP(UpdateSelectedHostname, UpdateSelectedHostnameResponse, UpdateSelectedHostnameRequest,      \
     "update selected hostname",                                                                 \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/selected-hostnames",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {200, 201},          \
     .body = WholeBody<>))                                                                       \
  OP(UpdateSelectedHostnames, UpdateSelectedHostnamesResponse, UpdateSelectedHostnamesRequest,   \
     "update selected hostnames",                                                                \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/selected-hostnames",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {200, 201},          \
     .body = WholeBody<>))                                                                       \
  OP(GetQELSelectedHostnames, GetQELSelectedHostnamesResponse, GetQELSelectedHostnamesRequest,   \
     "get QEL selected hostnames",                                                               \
    (.method = "GET",                                                                            \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/qel-selected-hostnames",    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>}))  \
  OP(UpdateQELSelectedHostnames, UpdateQELSelectedHostnamesResponse,                             \
     UpdateQELSelectedHostnamesRequest, "update QEL selected hostnames",                         \
    (.method = "PUT",                                                                            \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/qel-selected-hostnames",    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::SecurityPolicyID>},   \
     .statuses = {200, 201}, .body = WholeBody<>))                                               \
  OP(GetFailoverHostnames, GetFailoverHostnamesResponse, GetFailoverHostnamesRequest,            \
     "get failover hostnames",                                                                   \
    (.method = "GET", .path = "/appsec/v1/configs/%s/failover-hostnames",                        \
     .segments = {Segment<&R::ConfigID>}))                                                       \
  OP(GetApiHostnameCoverage, GetApiHostnameCoverageResponse, GetApiHostnameCoverageRequest,      \
     "get API hostname coverage",                                                                \
    (.method = "GET", .path = "/appsec/v1/hostname-coverage", .skipCheck = true))                \
  OP(GetApiHostnameCoverageMatchTargets, GetApiHostnameCoverageMatchTargetsResponse,             \
     GetApiHostnameCoverageMatchTargetsRequest, "get API hostname coverage match targets",       \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/hostname-coverage/match-targets",\
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                  \
     .query = {Query<&R::Hostname>("hostname")}))                                                \
  OP(GetApiHostnameCoverageOverlapping, GetApiHostnameCoverageOverlappingResponse,               \
     GetApiHostnameCoverageOverlappingRequest, "get API hostname coverage overlapping",          \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/hostname-coverage/overlapping", \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                  \
     .query = {Query<&R::Hostname>("hostname")}))
// clang-format on

namespace ops {
// Expands the list into one row per operation. A row's segments fill the %s marks of its path from
// left to right, so their order matters: ConfigID 7 and Version 3 give
// /appsec/v1/configs/7/versions/3/selected-hostnames. Swapping two segments would still compile
// and would ask for another configuration.
APPSEC_HOSTNAMES_OPERATIONS(APPSEC_ROW)

// The two paths of GetSelectableHostnames: a configuration version's, else a contract and
// group's. Its debug entry is the system's own text.
using Selectable = operation::For<GetSelectableHostnamesRequest, GetSelectableHostnamesResponse>;
// Used when the request has a ConfigID. With ConfigID 7 and Version 3 the path is
// /appsec/v1/configs/7/versions/3/selectable-hostnames. The request type has no Validate, so a
// Version left at 0 is not caught by the record itself.
struct GetSelectableHostnamesOfVersion : Selectable {
  static constexpr operation::Row row{
      .name = "GetSelectableHostnames",
      .method = "GET",
      .path = "/appsec/v1/configs/%s/versions/%s/selectable-hostnames",
      .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},
      .debugEntry = "GetSelectableHostnamess",
      .words = "get selectable hostnames"};
};
// Used when ConfigID is 0. With ContractID "C-1" and GroupID 12 the path is
// /appsec/v1/contracts/C-1/groups/12/selectable-hostnames. Name, debug entry and words equal those
// of the other row, so callers see one operation whichever path is taken; change them in both.
struct GetSelectableHostnamesOfContract : Selectable {
  // Static storage matters in both structs, because the method below holds a reference to the row
  // it picks.
  static constexpr operation::Row row{
      .name = "GetSelectableHostnames",
      .method = "GET",
      .path = "/appsec/v1/contracts/%s/groups/%s/selectable-hostnames",
      .segments = {Segment<&R::ContractID>, Segment<&R::GroupID>},
      .debugEntry = "GetSelectableHostnamess",
      .words = "get selectable hostnames"};
};
}  // namespace ops

// Expands the same list a second time, now into the client's methods, so an operation added to the
// list gets its row and its method together. GetSelectableHostnames is written by hand since it
// has to choose between two rows.
APPSEC_HOSTNAMES_OPERATIONS(APPSEC_METHOD)

base::Result<GetSelectableHostnamesResponse> appsec::GetSelectableHostnames(
    const base::Context& ctx, const GetSelectableHostnamesRequest& params) {
  // ConfigID alone decides. With ConfigID 7 and a ContractID also set, the version's path is used
  // and the contract is ignored; with ConfigID 0 the contract's path is used even if Version is
  // set.
  const operation::Row& row = params.ConfigID != 0 ? ops::GetSelectableHostnamesOfVersion::row
                                                   : ops::GetSelectableHostnamesOfContract::row;
  // Both paths decode into the same response type, so the choice of row stays invisible to the
  // caller.
  return exec_.Run<GetSelectableHostnamesResponse>(ctx, row, params);
}

}  // namespace appsec
