#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

namespace {

const auto& ruleFormatPattern() {
  static const auto re = base::regex::MustCompile(R"(^(latest|v\d{4}-\d{2}-\d{2})$)");
  return re;
}

}  // namespace

base::error RuleBehavior::Validate() const {
  return validation::Errors{
      {"Name", validation::Validate(Name, validation::Required)},
  }
      .Filter();
}

base::error RuleCustomOverride::Validate() const {
  return validation::Errors{
      {"Name", validation::Validate(Name, validation::Required)},
      {"OverrideID", validation::Validate(OverrideID, validation::Required)},
  }
      .Filter();
}

base::error RuleVariable::Validate() const {
  return validation::Errors{
      {"Name", validation::Validate(Name, validation::Required)},
  }
      .Filter();
}

base::error Rules::Validate() const {
  return validation::Errors{
      {"Behaviors", validation::Validate(Behaviors)},
      {"Children", validation::Validate(Children)},
      {"Criteria", validation::Validate(Criteria)},
      {"CriteriaMustSatisfy",
       validation::Validate(CriteriaMustSatisfy, validation::In(RuleCriteriaMustSatisfyAll,
                                                                RuleCriteriaMustSatisfyAny))},
      {"CustomOverride", validation::Validate(CustomOverride)},
      {"Name", validation::Validate(Name, validation::Required)},
      {"Variables", validation::Validate(Variables)},
  }
      .Filter();
}

base::error RulesUpdate::Validate() const {
  return validation::Errors{
      {"Rules", validation::Validate(Rules)},
  }
      .Filter();
}

base::error GetRuleTreeRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
      {"ValidateMode", validation::Validate(ValidateMode, validation::In(RuleValidateModeFast,
                                                                         RuleValidateModeFull))},
      {"RuleFormat", validation::Validate(RuleFormat, validation::Match(ruleFormatPattern()))},
  }
      .Filter();
}

base::error UpdateRulesRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
      {"ValidateMode", validation::Validate(ValidateMode, validation::In(RuleValidateModeFast,
                                                                         RuleValidateModeFull))},
      {"Rules", validation::Validate(Rules)},
  }
      .Filter();
}

base::error GetIncludeRuleTreeRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"IncludeID", validation::Validate(IncludeID, validation::Required)},
      {"IncludeVersion", validation::Validate(IncludeVersion, validation::Required)},
      {"RuleFormat", validation::Validate(RuleFormat, validation::Match(ruleFormatPattern()))},
      {"ValidateMode", validation::Validate(ValidateMode, validation::In(RuleValidateModeFast,
                                                                         RuleValidateModeFull))},
  }
      .Filter();
}

base::error UpdateIncludeRuleTreeRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"IncludeID", validation::Validate(IncludeID, validation::Required)},
      {"IncludeVersion", validation::Validate(IncludeVersion, validation::Required)},
      {"Rules", validation::Validate(Rules)},
      {"ValidateMode", validation::Validate(ValidateMode, validation::In(RuleValidateModeFast,
                                                                         RuleValidateModeFull))},
  }
      .Filter();
}

base::error includeRuleTreeLimits(const operation::Step& step, const UpdateIncludeRuleTreeRequest&,
                                  UpdateIncludeRuleTreeResponse& out) {
  const auto& h = step.resp.Header;
  out.ResponseHeaders.ElementsPerPropertyRemaining =
      h.Get("x-limit-elements-per-property-remaining");
  out.ResponseHeaders.ElementsPerPropertyTotal = h.Get("x-limit-elements-per-property-limit");
  out.ResponseHeaders.MaxNestedRulesPerIncludeRemaining =
      h.Get("x-limit-max-nested-rules-per-include-remaining");
  out.ResponseHeaders.MaxNestedRulesPerIncludeTotal =
      h.Get("x-limit-max-nested-rules-per-include-limit");
  return nullptr;
}

}  // namespace vobo
