#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

namespace {

const auto& ruleFormatPattern() {
  static const auto re = base::regex::MustCompile(R"(^(latest|v\d{4}-\d{2}-\d{2})$)");
  return re;
}

// Validation mode, rule validation and dry run as the rule-tree calls put them in the query.
void addRuleQuery(tavrix::Values& q, std::string_view validateMode, bool validateRules,
                  bool dryRun) {
  if (!validateMode.empty()) q.Add("validateMode", validateMode);
  if (!validateRules) q.Add("validateRules", "false");
  if (dryRun) q.Add("dryRun", "true");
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

base::Result<GetRuleTreeResponse> vobo::GetRuleTree(const base::Context& ctx,
                                                    const GetRuleTreeRequest& params) {
  const opInfo& op = ops::GetRuleTree;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::string version = std::to_string(params.PropertyVersion);
  target t{buildPath("/vobo/v1/properties/%s/versions/%s/rules", {params.PropertyID, version})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  addRuleQuery(t.query, params.ValidateMode, params.ValidateRules, false);
  if (!params.RuleFormat.empty()) t.header.Set("Accept", ruleFormatMediaType(params.RuleFormat));
  return fetch<GetRuleTreeResponse>(ctx, op, t);
}

base::Result<UpdateRulesResponse> vobo::UpdateRuleTree(const base::Context& ctx,
                                                       const UpdateRulesRequest& params) {
  const opInfo& op = ops::UpdateRuleTree;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::string version = std::to_string(params.PropertyVersion);
  target t{buildPath("/vobo/v1/properties/%s/versions/%s/rules", {params.PropertyID, version})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  addRuleQuery(t.query, params.ValidateMode, params.ValidateRules, params.DryRun);
  return fetch<UpdateRulesResponse>(ctx, op, t, params.Rules);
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

base::Result<GetIncludeRuleTreeResponse> vobo::GetIncludeRuleTree(
    const base::Context& ctx, const GetIncludeRuleTreeRequest& params) {
  const opInfo& op = ops::GetIncludeRuleTree;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::string version = std::to_string(params.IncludeVersion);
  target t{buildPath("/vobo/v1/includes/%s/versions/%s/rules", {params.IncludeID, version})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  addRuleQuery(t.query, params.ValidateMode, params.ValidateRules, false);
  if (!params.RuleFormat.empty()) t.header.Set("Accept", ruleFormatMediaType(params.RuleFormat));
  return fetch<GetIncludeRuleTreeResponse>(ctx, op, t);
}

base::Result<UpdateIncludeRuleTreeResponse> vobo::UpdateIncludeRuleTree(
    const base::Context& ctx, const UpdateIncludeRuleTreeRequest& params) {
  const opInfo& op = ops::UpdateIncludeRuleTree;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  const std::string version = std::to_string(params.IncludeVersion);
  target t{buildPath("/vobo/v1/includes/%s/versions/%s/rules", {params.IncludeID, version})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  addRuleQuery(t.query, params.ValidateMode, params.ValidateRules, params.DryRun);
  UpdateIncludeRuleTreeResponse out;
  auto [resp, err] = send(ctx, op, t, &out, params.Rules);
  if (err) return {{}, err};
  const auto& h = resp->Header;
  out.ResponseHeaders.ElementsPerPropertyRemaining =
      h.Get("x-limit-elements-per-property-remaining");
  out.ResponseHeaders.ElementsPerPropertyTotal = h.Get("x-limit-elements-per-property-limit");
  out.ResponseHeaders.MaxNestedRulesPerIncludeRemaining =
      h.Get("x-limit-max-nested-rules-per-include-remaining");
  out.ResponseHeaders.MaxNestedRulesPerIncludeTotal =
      h.Get("x-limit-max-nested-rules-per-include-limit");
  return {std::move(out), nullptr};
}

}  // namespace vobo
