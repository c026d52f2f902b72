// Operations of the match targets and the match-target sequence.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

namespace {

// Validates and runs the operations on match targets and their sequence. Three helpers, shared by
// the Validate methods, check ConfigID and ConfigVersion, and where needed the target number or
// the type. Operation lists are expanded into constant rows and then into the client methods that
// run them. Listing has one extra step: after the exchange, targetFilter narrows the answer to the
// requested target. Removal has its own list because its answer is not decoded.
template <class R>
base::error configVersion(const R& r) {
  return validation::Errors{{"ConfigID", required(r.ConfigID)},
                            {"ConfigVersion", required(r.ConfigVersion)}}
      .Filter();
}

// For requests whose path ends in the target number. Without the TargetID check, an unset number
// would be sent as the path .../match-targets/0.
template <class R>
base::error configVersionTarget(const R& r) {
  return validation::Errors{{"ConfigID", required(r.ConfigID)},
                            {"ConfigVersion", required(r.ConfigVersion)},
                            {"TargetID", required(r.TargetID)}}
      .Filter();
}

// For the two sequence requests. The read sends Type as the "type" query parameter, not as a path
// segment.
template <class R>
base::error configVersionType(const R& r) {
  return validation::Errors{{"ConfigID", required(r.ConfigID)},
                            {"ConfigVersion", required(r.ConfigVersion)},
                            {"Type", required(r.Type)}}
      .Filter();
}

// A named target: a new record holding the API targets of that number, then the website ones.
base::error targetFilter(const operation::Step&, const GetMatchTargetsRequest& params,
                         GetMatchTargetsResponse& out) {
  // Zero means that no target was named, so the whole answer passes through untouched. This is why
  // validation of the listing request does not require TargetID.
  if (params.TargetID == 0) return nullptr;
  // Starting from an empty record means that a number without a match yields two empty lists and
  // no error. For example, with TargetID 5, API targets 4 and 5 and website targets 5 and 6 leave
  // one target in each list.
  GetMatchTargetsResponse named;
  // Matches are moved, not copied, so out holds moved-from targets until it is replaced below and
  // must not be read in between. The relative order of the matches is kept.
  for (auto& t : out.MatchTargets.APITargets) {
    if (t.TargetID == params.TargetID) named.MatchTargets.APITargets.push_back(std::move(t));
  }
  for (auto& t : out.MatchTargets.WebsiteTargets) {
    if (t.TargetID == params.TargetID) named.MatchTargets.WebsiteTargets.push_back(std::move(t));
  }
  // Replaces the record as a whole, so anything else the decoded answer held is dropped as well.
  out = std::move(named);
  return nullptr;
}

}  // namespace

base::error MatchTargetPath::Validate() const {
  return configVersionTarget(*this);
}
// TargetID is left unchecked here because it is an optional filter and not part of this path.
base::error GetMatchTargetsRequest::Validate() const {
  return configVersion(*this);
}
// Checks the path values only. JsonPayloadRaw supplies the request body and is not examined here,
// so a missing payload does not fail at this point.
base::error CreateMatchTargetRequest::Validate() const {
  return configVersion(*this);
}
// Needs the target number as well, since the update addresses one existing target; the payload is
// again not checked.
base::error UpdateMatchTargetRequest::Validate() const {
  return configVersionTarget(*this);
}
base::error GetMatchTargetSequenceRequest::Validate() const {
  return configVersionType(*this);
}
base::error UpdateMatchTargetSequenceRequest::Validate() const {
  return configVersionType(*this);
}

// clang-format off
#define APPSEC_MATCH_TARGET_OPERATIONS(OP)                                                       \
  OP(GetMatchTarget, GetMatchTargetResponse, GetMatchTargetRequest, "get match target",          \
    (.method = "GET",                                                                            \
     .path = "/appsec/v1/configs/%s/versions/%s/match-targets/%s?includeChildObjectName=true",   \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>, Segment<&R::TargetID>}))    \
  OP(GetMatchTargets, GetMatchTargetsResponse, GetMatchTargetsRequest, "get match targets",      \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/match-targets",                 \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>},                            \
     .after = AfterBy<&targetFilter>))                                                           \
  OP(CreateMatchTarget, CreateMatchTargetResponse, CreateMatchTargetRequest,                     \
     "create match target",                                                                      \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions/%s/match-targets",                \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>}, .statuses = {200, 201},    \
     .contentType = "application/json", .body = BodyMember<&R::JsonPayloadRaw>))                 \
  OP(UpdateMatchTarget, UpdateMatchTargetResponse, UpdateMatchTargetRequest,                     \
     "update match target",                                                                      \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/match-targets/%s",              \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>, Segment<&R::TargetID>},     \
     .statuses = {200, 201}, .contentType = "application/json",                                  \
     .body = BodyMember<&R::JsonPayloadRaw>))                                                    \
  OP(GetMatchTargetSequence, GetMatchTargetSequenceResponse, GetMatchTargetSequenceRequest,      \
     "get match target sequence",                                                                \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/match-targets/sequence",        \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>},                            \
     .query = {Query<&R::Type>("type")}))                                                        \
  OP(UpdateMatchTargetSequence, UpdateMatchTargetSequenceResponse,                               \
     UpdateMatchTargetSequenceRequest, "update match target sequence",                           \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/match-targets/sequence",        \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>}, .statuses = {200, 201},    \
     .body = WholeBody<>))
// The answer to a removal is never read.
#define APPSEC_MATCH_TARGET_UNREAD(OP)                                                           \
  OP(RemoveMatchTarget, RemoveMatchTargetResponse, RemoveMatchTargetRequest,                     \
     "remove match target",                                                                      \
    (.method = "DELETE", .path = "/appsec/v1/configs/%s/versions/%s/match-targets/%s",           \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>, Segment<&R::TargetID>},     \
     .statuses = {200, 204}))
// clang-format on

namespace ops {
// Rows come before methods because each method refers to its row by name. The removal goes through
// the UNREAD pair, whose row uses operation::None as the response type. Its accepted statuses
// include 204, an answer without a body, so it must not be moved to the list whose answers are
// decoded.
APPSEC_MATCH_TARGET_OPERATIONS(APPSEC_ROW)
APPSEC_MATCH_TARGET_UNREAD(APPSEC_ROW_UNREAD)
}  // namespace ops

// These methods return the decoded answer, whereas the removal returns an empty response record on
// success and otherwise just the error. Both expansions of a list must stay in step, or a method
// would have no row.
APPSEC_MATCH_TARGET_OPERATIONS(APPSEC_METHOD)
APPSEC_MATCH_TARGET_UNREAD(APPSEC_METHOD_UNREAD)

}  // namespace appsec
