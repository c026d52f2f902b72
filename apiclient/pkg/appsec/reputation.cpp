/*
 * Checks and describes the requests for reputation profiles, their actions within a security
 * policy, and a policy's reputation analysis. The Validate methods name the blank keys of a
 * request, and one macro table gives each operation its result and request types, action text,
 * HTTP method, path and, where needed, statuses, body and filter. The table is expanded twice,
 * first inside namespace ops and then in appsec, so both expansions work from the same entries. In
 * an entry, .segments fills the %s marks of .path from left to right, so the two must agree in
 * number and order. On the way back, the two list reads that set .after narrow the decoded answer
 * by a profile number that is not in their path.
 */
#include "apiclient/pkg/appsec/reputation.h"

#include "apiclient/pkg/appsec/internal.h"
#include "apiclient/pkg/appsec/required.h"

namespace appsec {

using detail::requireFields;

// Parses the text into a generic value first and then picks by kind, so a field that arrives as
// "abc" or as ["a","b"] ends up as a list of texts. Malformed JSON is returned as an error before
// this object is touched.
base::error atomicConditionsName::UnmarshalJSON(std::string_view data) {
  base::json::Value v;
  if (auto err = base::json::Unmarshal(data, v)) return err;
  if (v.IsArray()) {
    // The texts are gathered aside and put in place in one step. For ["a",1,null,"b"] the reserve
    // makes room for four and two are kept.
    std::vector<std::string> names;
    names.reserve(v.size());
    // Elements that are not texts are skipped, as values of other kinds are at the top.
    for (const auto& e : v.AsArray()) {
      if (e.IsString()) names.push_back(e.AsString());
    }
    // Assign replaces whatever the list held, and the move iterators hand over the strings without
    // copying them; names is not used afterwards.
    assign(std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
  } else if (v.IsString()) {
    push_back(v.AsString());
  }
  // Numbers, booleans, objects and null reach this point with nothing added. They are no error,
  // because returning one would fail the decoding of the whole answer over a single condition
  // name.
  return nullptr;
}

// requireFields takes pairs of a key and its value, and the key is the text shown in the error. A
// profile number of 0 counts as blank, which keeps a request for one profile from going out
// without a real number in its last path segment.
base::error GetReputationProfileRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion, "ReputationProfileId",
                       ReputationProfileId);
}

// ReputationProfileId is left out on purpose of the check: it only serves as the filter in this
// operation's .after step, so a request without it is still valid.
base::error GetReputationProfilesRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion);
}

// All three numbers form the path of the DELETE, so none of them may be blank.
base::error RemoveReputationProfileRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion, "ReputationProfileId",
                       ReputationProfileId);
}

// The payload is not checked here. An unset JsonPayloadRaw passes, and only the two numbers that
// build the path can stop the request.
base::error CreateReputationProfileRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion);
}

// Compared with creation, the profile number is needed as well, since the PUT addresses an
// existing profile. The payload is again left unchecked.
base::error UpdateReputationProfileRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion, "ReputationProfileId",
                       ReputationProfileId);
}

// Only the three shared keys are checked, although the path has a fourth value. With ConfigID 7,
// Version 3, PolicyID "p1" and no profile number, the request passes and its path ends in
// /security-policies/p1/reputation-profiles/0.
base::error GetReputationProfileActionRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// Here ReputationProfileID is a filter on the returned list and not part of the path, so leaving
// it unset is not an error.
base::error GetReputationProfileActionsRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// The write does insist on the profile number, unlike the read of the same path, so an action
// cannot be sent to profile 0. The shared helper covers three keys only, hence the full list. The
// key ends in "ID" here and in "Id" in the profile requests above, and error texts show that
// difference.
base::error UpdateReputationProfileActionRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID,
                       "ReputationProfileID", ReputationProfileID);
}

// The path ends at the policy's analysis, so these three keys cover all of its segments.
base::error GetReputationAnalysisRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// The two switches are not checked, because false is a valid setting: a request with both off
// passes and sends both as false.
base::error UpdateReputationAnalysisRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// clang-format off
#define APPSEC_REPUTATION_OPERATIONS(OP)                                                           \
  OP(CreateReputationProfile, CreateReputationProfileResponse, CreateReputationProfileRequest,     \
     "create reputation profile",                                                                  \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions/%s/reputation-profiles",            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>},                              \
     .statuses = {200, 201}, .contentType = "application/json",                                    \
     .body = BodyMember<&R::JsonPayloadRaw>))                                                      \
  OP(UpdateReputationProfile, UpdateReputationProfileResponse, UpdateReputationProfileRequest,     \
     "update reputation profile",                                                                  \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/reputation-profiles/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>,                               \
                  Segment<&R::ReputationProfileId>},                                               \
     .statuses = {200, 201}, .contentType = "application/json",                                    \
     .body = BodyMember<&R::JsonPayloadRaw>))                                                      \
  OP(GetReputationProfile, GetReputationProfileResponse, GetReputationProfileRequest,              \
     "get reputation profile",                                                                     \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/reputation-profiles/%s",          \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>,                               \
                  Segment<&R::ReputationProfileId>}))                                              \
  OP(GetReputationProfiles, GetReputationProfilesResponse, GetReputationProfilesRequest,           \
     "get reputation profiles",                                                                    \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/reputation-profiles",             \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>},                              \
     .after = Keep<&Out::ReputationProfiles, &ReputationProfileListEntry::ID,                      \
                   &R::ReputationProfileId>))                                                      \
  OP(RemoveReputationProfile, RemoveReputationProfileResponse, RemoveReputationProfileRequest,     \
     "remove reputation profile",                                                                  \
    (.method = "DELETE", .path = "/appsec/v1/configs/%s/versions/%s/reputation-profiles/%s",       \
     .segments = {Segment<&R::ConfigID>, Segment<&R::ConfigVersion>,                               \
                  Segment<&R::ReputationProfileId>},                                               \
     .statuses = {200, 204}))                                                                      \
  /* The profile's number is in the path but not checked: 0 goes out as "0". */                    \
  OP(GetReputationProfileAction, GetReputationProfileActionResponse,                               \
     GetReputationProfileActionRequest, "get reputation profile action",                           \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/reputation-profiles/%s",      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::ReputationProfileID>}))                                              \
  OP(GetReputationProfileActions, GetReputationProfileActionsResponse,                             \
     GetReputationProfileActionsRequest, "get reputation profile actions",                         \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/reputation-profiles",         \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>},             \
     .after = Keep<&Out::ReputationProfiles, &ReputationProfileAction::ID,                         \
                   &R::ReputationProfileID>))                                                      \
  OP(UpdateReputationProfileAction, UpdateReputationProfileActionResponse,                         \
     UpdateReputationProfileActionRequest, "update reputation profile action",                     \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/reputation-profiles/%s",      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::ReputationProfileID>},                                               \
     .statuses = {200, 201}, .body = WholeBody<>))                                                 \
  OP(GetReputationAnalysis, GetReputationAnalysisResponse, GetReputationAnalysisRequest,           \
     "get reputation analysis",                                                                    \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/reputation-analysis",         \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>}))            \
  OP(UpdateReputationAnalysis, UpdateReputationAnalysisResponse, UpdateReputationAnalysisRequest,  \
     "update reputation analysis",                                                                 \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/reputation-analysis",         \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>},             \
     .statuses = {200, 201}, .body = WholeBody<>))                                                 \
  /* No DELETE: the caller resets both switches, and this operation runs no check. */              \
  OP(RemoveReputationAnalysis, RemoveReputationAnalysisResponse, RemoveReputationAnalysisRequest,  \
     "remove reputation analysis",                                                                 \
    (.method = "PUT",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/reputation-analysis",         \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>},             \
     .statuses = {200, 201}, .skipCheck = true, .body = WholeBody<>))
// clang-format on

namespace ops {
// A new operation needs just one OP entry to reach both expansions. The designators of an entry
// sit in their own parentheses because the preprocessor would otherwise split them at their
// commas; braces do not prevent that. Notes inside the table have to be block comments: the
// backslashes join its lines before comments are removed, so a line comment would swallow the rest
// of the table.
APPSEC_REPUTATION_OPERATIONS(APPSEC_ROW)
}  // namespace ops

// This second expansion stands outside ops but uses the same names, so an operation's row and its
// method share one name in two namespaces. RemoveReputationAnalysis is the one entry with
// .skipCheck, so blank keys do not stop it as they stop the update on the same path.
APPSEC_REPUTATION_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
