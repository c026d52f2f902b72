// Operations of the tuning recommendations: reads with no body that still set their content
// type, each asking for standard exceptions of the named rule set ("type" is always sent).
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

namespace {

// The checks of all three reads: the policy, the read's own path value, and the rule-set type,
// whose message names the value.
template <class Req>
base::error recommendationChecks(const Req& r, validation::Errors own) {
  own.emplace("ConfigID", required(r.ConfigID));
  own.emplace("Version", required(r.Version));
  own.emplace("PolicyID", required(r.PolicyID));
  own.emplace("RulesetType",
              validation::Validate(
                  r.RulesetType,
                  validation::In(std::string("active"), std::string("evaluation"))
                      .Error(base::Sprintf("value '%s' is invalid. Must be one of: 'active', "
                                           "'evaluation' or '' (empty)",
                                           r.RulesetType.value))));
  return own.Filter();
}

}  // namespace

base::error GetTuningRecommendationsRequest::Validate() const {
  return recommendationChecks(*this, {});
}
base::error GetAttackGroupRecommendationsRequest::Validate() const {
  return recommendationChecks(*this, {{"Group", required(Group)}});
}
base::error GetRuleRecommendationsRequest::Validate() const {
  return recommendationChecks(*this, {{"RuleID", required(RuleID)}});
}

// clang-format off
#define APPSEC_TUNING_RECOMMENDATIONS_OPERATIONS(OP)                                               \
  OP(GetTuningRecommendations, GetTuningRecommendationsResponse, GetTuningRecommendationsRequest,  \
     "get tuning recommendations",                                                                 \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/recommendations"              \
             "?standardException=true",                                                            \
     .segments = APPSEC_POLICY_SEGMENTS, .query = {Query<&R::RulesetType>("type")},                \
     .contentType = "application/json"))                                                           \
  OP(GetAttackGroupRecommendations, GetAttackGroupRecommendationsResponse,                         \
     GetAttackGroupRecommendationsRequest, "get attack group recommendations",                     \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/recommendations"              \
             "/attack-groups/%s?standardException=true",                                           \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::Group>},                                                             \
     .query = {Query<&R::RulesetType>("type")}, .contentType = "application/json"))                \
  OP(GetRuleRecommendations, GetRuleRecommendationsResponse, GetRuleRecommendationsRequest,        \
     "get rule recommendations",                                                                   \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/recommendations"              \
             "/rules/%s?standardException=true",                                                   \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>,              \
                  Segment<&R::RuleID>},                                                            \
     .query = {Query<&R::RulesetType>("type")}, .contentType = "application/json"))
// clang-format on

namespace ops {
APPSEC_TUNING_RECOMMENDATIONS_OPERATIONS(APPSEC_ROW)
}
APPSEC_TUNING_RECOMMENDATIONS_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
