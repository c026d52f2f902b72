// Operations of the tuning recommendations: reads with no body that still set their content
// type, each asking for standard exceptions of the named rule set ("type" is always sent).
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

namespace {

validation::Rule rulesetTypeRule(const RulesetType& value) {
  return validation::In(std::string("active"), std::string("evaluation"))
      .Error(base::Sprintf("value '%s' is invalid. Must be one of: 'active', 'evaluation' or '' "
                           "(empty)",
                           value.value));
}

}  // namespace

base::error GetTuningRecommendationsRequest::Validate() const {
  return validation::Errors{
      {"ConfigID", validation::Validate(ConfigID, validation::Required)},
      {"Version", validation::Validate(Version, validation::Required)},
      {"PolicyID", validation::Validate(PolicyID, validation::Required)},
      {"RulesetType", validation::Validate(RulesetType, rulesetTypeRule(RulesetType))},
  }
      .Filter();
}
base::error GetAttackGroupRecommendationsRequest::Validate() const {
  return validation::Errors{
      {"ConfigID", validation::Validate(ConfigID, validation::Required)},
      {"Version", validation::Validate(Version, validation::Required)},
      {"PolicyID", validation::Validate(PolicyID, validation::Required)},
      {"Group", validation::Validate(Group, validation::Required)},
      {"RulesetType", validation::Validate(RulesetType, rulesetTypeRule(RulesetType))},
  }
      .Filter();
}
base::error GetRuleRecommendationsRequest::Validate() const {
  return validation::Errors{
      {"ConfigID", validation::Validate(ConfigID, validation::Required)},
      {"Version", validation::Validate(Version, validation::Required)},
      {"PolicyID", validation::Validate(PolicyID, validation::Required)},
      {"RuleID", validation::Validate(RuleID, validation::Required)},
      {"RulesetType", validation::Validate(RulesetType, rulesetTypeRule(RulesetType))},
  }
      .Filter();
}

// clang-format off
#define APPSEC_TUNING_RECOMMENDATIONS_OPERATIONS(OP)                                               \
  OP(GetTuningRecommendations, GetTuningRecommendationsResponse, GetTuningRecommendationsRequest,  \
     "get tuning recommendations",                                                                 \
    (.method = "GET",                                                                              \
     .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/recommendations"              \
             "?standardException=true",                                                            \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>}, .query = {Query<&R::RulesetType>("type")},                \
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
