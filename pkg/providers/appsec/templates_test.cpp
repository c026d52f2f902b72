// The security output templates: the catalogue, the functions the templates call, the table
// layout the security product uses, and the Terraform text of the export.
#include "pkg/providers/appsec/templates.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "apiclient/pkg/appsec/appsec.h"

namespace providers::appsec {
namespace {

using base::tmpl::Value;

std::string render(std::string_view key, const Value& v) {
  return RenderTemplates(key, v);
}

// A function of the catalogue called directly.
base::Result<Value> call(std::string_view name, std::vector<Value> args) {
  return TemplateFuncs().at(std::string(name))(args);
}
std::string callText(std::string_view name, std::vector<Value> args) {
  auto [v, err] = call(name, std::move(args));
  if (err) return "error: " + err->Text();
  return v.Print();
}

TEST(Catalogue, EveryEntryParsesUnderItsKindAndName) {
  TemplateMap map;
  InitTemplates(map);
  int tables = 0, terraform = 0;
  for (const auto& [key, t] : map) {
    base::tmpl::Set set;
    set.Funcs(TemplateFuncs());
    EXPECT_EQ(set.Parse(key, t.TemplateString), nullptr) << key;
    if (t.TemplateType == "TABULAR") {
      ++tables;
      EXPECT_FALSE(t.TableTitle.empty()) << key;
    } else {
      ASSERT_EQ(t.TemplateType, "TERRAFORM") << key;
      ++terraform;
      EXPECT_EQ(t.TemplateName, key);
      EXPECT_TRUE(key.ends_with(".tf")) << key;
    }
  }
  EXPECT_EQ(tables, 60);
  EXPECT_EQ(terraform, 28);

  // The tables titled otherwise than their key.
  const std::map<std::string, std::string> titled{
      {"advancedSettingsPragmaHeaderDS", "Pragma header excluded conditions"},
      {"configuration", "Configurations"},
      {"configurationVersion", "ConfigurationVersion"},
      {"evalPenaltyBoxDS", "EvaluationPenaltyBoxDS"},
      {"matchTargetDS", "websiteMatchTarget"},
      {"slowPostDS", "slowPost"},
      {"wafModesDS", "wafMode"},
      {"AttackGroupDS", "AttackGroup"},
      {"EvalGroupDS", "EvalGroup"},
      {"protections", "Security Policy Protections"},
      {"EvalDS", "evalDS"},
      {"IPGeoDS", "IP/Geo Firewall"},
  };
  for (const auto& [key, t] : map) {
    if (t.TemplateType != "TABULAR") continue;
    auto it = titled.find(key);
    EXPECT_EQ(t.TemplateName, it == titled.end() ? key : it->second) << key;
  }
}

TEST(Catalogue, LookupAndFailuresGiveTheEmptyText) {
  TemplateMap map;
  InitTemplates(map);
  auto [t, err] = GetTemplate(map, "nope");
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "template nope not found");
  map["blank"] = OutputTemplate{};
  EXPECT_EQ(base::Text(GetTemplate(map, "blank").err), "template blank not found");

  // A missing key, a text that does not parse and one whose execution fails all render "",
  // and the error result stays absent.
  map["broken"] = OutputTemplate{.TemplateName = "broken",
                                 .TemplateType = "TABULAR",
                                 .TableTitle = "A",
                                 .TemplateString = "{{if}"};
  map["fails"] = OutputTemplate{.TemplateName = "fails",
                                .TemplateType = "TABULAR",
                                .TableTitle = "A",
                                .TemplateString = "x{{.Nope}}"};
  for (std::string_view key : {"nope", "broken", "fails"}) {
    auto [text, rerr] = RenderTemplates(map, key, Value::Of(::appsec::GetWAFModeResponse{}));
    EXPECT_EQ(text, "") << key;
    EXPECT_EQ(rerr, nullptr) << key;
  }
  // An entry replaced in the caller's map renders its own text, not the catalogue's.
  map["versionNotesDS"].TemplateString = "{{.Notes}}!";
  ::appsec::GetVersionNotesResponse notes;
  notes.Notes = "n";
  EXPECT_NE(RenderTemplates(map, "versionNotesDS", Value::Of(notes)).value.find("| n!"),
            std::string::npos);
}

// Every table over its record with one element in each list it walks: a member name that the
// record lacks would fail the rendering and give the empty text.
TEST(Catalogue, EveryTableReadsMembersItsRecordHas) {
  namespace a = ::appsec;
  using Make = std::function<Value()>;
  auto own = [](auto r) { return Value::Owned(std::move(r)); };
  const std::vector<std::pair<std::string, Make>> cases{
      {"advancedSettingsAttackPayloadLoggingDS",
       [&] { return own(a::GetAdvancedSettingsAttackPayloadLoggingResponse{}); }},
      {"advancedSettingsLoggingDS",
       [&] {
         a::GetAdvancedSettingsLoggingResponse r;
         r.Cookies.emplace();
         r.CustomHeaders.emplace();
         r.StandardHeaders.emplace();
         return own(r);
       }},
      {"advancedSettingsEvasivePathMatchDS",
       [&] { return own(a::GetAdvancedSettingsEvasivePathMatchResponse{}); }},
      {"advancedSettingsPrefetchDS",
       [&] {
         a::GetAdvancedSettingsPrefetchResponse r;
         r.Extensions = {"js"};
         return own(r);
       }},
      {"advancedSettingsPragmaHeaderDS",
       [&] { return own(a::GetAdvancedSettingsPragmaResponse{}); }},
      {"advancedSettingsRequestBodyDS",
       [&] { return own(a::GetAdvancedSettingsRequestBodyResponse{}); }},
      {"apiHostnameCoverageMatchTargetsDS",
       [&] {
         a::GetApiHostnameCoverageMatchTargetsResponse r;
         r.MatchTargets.WebsiteTargets.resize(1);
         return own(r);
       }},
      {"apiHostnameCoverageoverLappingDS",
       [&] {
         a::GetApiHostnameCoverageOverlappingResponse r;
         r.OverLappingList.resize(1);
         return own(r);
       }},
      {"apiEndpointsDS",
       [&] {
         a::GetApiEndpointsResponse r;
         r.APIEndpoints.resize(1);
         return own(r);
       }},
      {"apiHostnameCoverageDS",
       [&] {
         a::GetApiHostnameCoverageResponse r;
         r.HostnameCoverage.resize(1);
         r.HostnameCoverage[0].Configuration.emplace();
         return own(r);
       }},
      {"apiRequestConstraintsDS",
       [&] {
         a::GetApiRequestConstraintsResponse r;
         r.APIEndpoints.resize(1);
         return own(r);
       }},
      {"configuration",
       [&] {
         a::GetConfigurationsResponse r;
         r.Configurations.resize(1);
         return own(r);
       }},
      {"configurationVersion",
       [&] {
         a::GetConfigurationVersionsResponse r;
         r.VersionList.resize(1);
         return own(r);
       }},
      {"contractsgroupsDS",
       [&] {
         a::GetContractsGroupsResponse r;
         r.ContractGroups.resize(1);
         return own(r);
       }},
      {"failoverHostnamesDS",
       [&] {
         a::GetFailoverHostnamesResponse r;
         r.HostnameList.resize(1);
         return own(r);
       }},
      {"bypassNetworkListsDS",
       [&] {
         a::GetQELBypassNetworkListsResponse r;
         r.NetworkLists.resize(1);
         return own(r);
       }},
      {"penaltyBoxDS", [&] { return own(a::GetPenaltyBoxResponse{}); }},
      {"evalPenaltyBoxDS", [&] { return own(a::GetPenaltyBoxResponse{}); }},
      {"selectableHostsDS",
       [&] {
         a::GetSelectableHostnamesResponse r;
         r.AvailableSet.resize(1);
         return own(r);
       }},
      {"selectedHostsDS",
       [&] {
         a::GetSelectedHostnamesResponse r;
         r.HostnameList.resize(1);
         return own(r);
       }},
      {"siemsettingsDS", [&] { return own(a::GetSiemSettingsResponse{}); }},
      {"siempoliciesDS",
       [&] {
         a::GetSiemSettingsResponse r;
         r.FirewallPolicyIds = {"p"};
         return own(r);
       }},
      {"siemDefinitionsDS",
       [&] {
         a::GetSiemDefinitionsResponse r;
         r.SiemDefinitions.resize(1);
         return own(r);
       }},
      {"matchTargetDS",
       [&] {
         return Value::List(
             {Value::Map({{"TargetID", 1}, {"PolicyID", "p"}, {"Type", "website"}})});
       }},
      {"reputationAnalysisDS", [&] { return own(a::GetReputationAnalysisResponse{}); }},
      {"reputationProfilesDS",
       [&] {
         a::GetReputationProfilesResponse r;
         r.ReputationProfiles.resize(1);
         return own(r);
       }},
      {"reputationProfilesActions",
       [&] {
         a::GetReputationProfileActionsResponse r;
         r.ReputationProfiles.resize(1);
         return own(r);
       }},
      {"customDenyDS",
       [&] {
         a::GetCustomDenyListResponse r;
         r.CustomDenyList.resize(1);
         return own(r);
       }},
      {"customRuleAction",
       [&] {
         a::GetCustomRuleActionsResponse r;
         r.resize(1);
         return own(r);
       }},
      {"ratePolicyActions",
       [&] {
         a::GetRatePolicyActionsResponse r;
         r.RatePolicyActions.resize(1);
         return own(r);
       }},
      {"RulesWithConditionExceptionDS",
       [&] {
         a::GetRulesResponse r;
         r.Rules.resize(2);
         r.Rules[1].ConditionException.emplace();
         return own(r);
       }},
      {"QMVRulesWithConditionExceptionDS",
       [&] {
         a::GetRulesResponse r;
         r.Rules.resize(2);
         r.Rules[1].ConditionException.emplace();
         return own(r);
       }},
      {"securityPoliciesDS",
       [&] {
         a::GetSecurityPoliciesResponse r;
         r.Policies.resize(1);
         return own(r);
       }},
      {"slowPostDS", [&] { return own(a::GetSlowPostProtectionSettingsResponse{}); }},
      {"wafModesDS", [&] { return own(a::GetWAFModeResponse{}); }},
      {"versionNotesDS", [&] { return own(a::GetVersionNotesResponse{}); }},
      {"AttackGroupDS",
       [&] {
         a::GetAttackGroupsResponse r;
         r.AttackGroups.resize(2);
         r.AttackGroups[1].ConditionException.emplace();
         return own(r);
       }},
      {"EvalGroupDS",
       [&] {
         a::GetAttackGroupsResponse r;
         r.AttackGroups.resize(1);
         return own(r);
       }},
      {"protections", [&] { return own(a::PolicyProtectionsResponse{}); }},
      {"RuleUpgradeDetails", [&] { return own(a::GetRuleUpgradeResponse{}); }},
      {"QELSelectedHostsDS",
       [&] {
         return Value::List({Value::Map({{"PolicyID", "p"}, {"Hostname", "h"}, {"Status", "s"}})});
       }},
      {"threatIntelDS", [&] { return own(a::GetThreatIntelResponse{}); }},
      {"EvalDS", [&] { return own(a::GetEvalResponse{}); }},
      {"malwareContentTypesDS",
       [&] {
         a::GetMalwareContentTypesResponse r;
         r.ContentTypes = {"t"};
         return own(r);
       }},
      {"malwarePolicies",
       [&] {
         a::MalwarePoliciesResponse r;
         r.MalwarePolicies.resize(1);
         return own(r);
       }},
      {"malwarePolicy", [&] { return own(a::MalwarePolicyResponse{}); }},
      {"malwarePolicyActions",
       [&] {
         a::GetMalwarePolicyActionsResponse r;
         r.MalwarePolicyActions.resize(1);
         return own(r);
       }},
      {"IPGeoDS", [&] { return own(a::GetIPGeoResponse{}); }},
      {"customRules",
       [&] {
         a::GetCustomRulesResponse r;
         r.CustomRules.resize(1);
         return own(r);
       }},
      {"ratePolicies",
       [&] {
         a::GetRatePoliciesResponse r;
         r.RatePolicies.resize(1);
         return own(r);
       }},
  };
  // The export's own tables, over an export with one of everything they walk.
  a::GetExportConfigurationResponse exp;
  exp.SecurityPolicies.resize(1);
  exp.SecurityPolicies[0].CustomRuleActions.resize(1);
  exp.SecurityPolicies[0].SlowPost.emplace();
  exp.SecurityPolicies[0].SlowPost->SlowRateThreshold.emplace();
  exp.SecurityPolicies[0].SlowPost->DurationThreshold.emplace();
  exp.Rulesets.resize(1);
  exp.Rulesets[0].Rules.emplace(1);
  exp.Rulesets[0].AttackGroups.resize(1);
  exp.CustomDenyList.emplace(1);
  exp.CustomRules.resize(1);
  exp.MatchTargets.WebsiteTargets.resize(1);
  exp.MatchTargets.APITargets.resize(1);
  exp.RatePolicies.resize(1);
  exp.ReputationProfiles.resize(1);
  exp.SelectableHosts = {"h"};
  exp.SelectedHosts = {"h"};
  exp.MalwarePolicies.resize(1);
  const Value expValue = Value::Of(exp);

  TemplateMap map;
  InitTemplates(map);
  std::set<std::string> seen;
  for (const auto& [key, make] : cases) {
    seen.insert(key);
    EXPECT_NE(render(key, make()), "") << key;
  }
  for (const std::string key : {"customRuleActions", "slowPost", "attackGroups", "customDenyList",
                                "customRules", "matchTargets", "ratePolicies", "reputationProfiles",
                                "rules", "securityPolicies", "selectableHosts", "selectedHosts",
                                "customDenyDS", "reputationProfilesDS", "malwarePolicies"}) {
    seen.insert(key);
    EXPECT_NE(render(key, expValue), "") << key;
  }
  for (const auto& [key, t] : map) {
    if (t.TemplateType == "TABULAR") {
      EXPECT_TRUE(seen.contains(key)) << key << " not tried";
    }
  }
}

struct Named {
  std::string Name;
  int ID = 0;
  std::string B;
};
KORVEL_JSON_RECORD(Named, (Name, "name"), (ID, "id"), (B, "b"))

TEST(Functions, Table) {
  ::appsec::ExportRuleAction action;
  action.Action = "deny";
  action.ID = 7;
  action.Conditions.emplace();
  ::appsec::GetRuleUpgradeResponse latestOnly;
  latestOnly.TRSToLatestUpdates.emplace();
  latestOnly.TRSToLatestUpdates->NewRules.emplace(1);
  ::appsec::GetRuleUpgradeResponse emptyEval;
  emptyEval.TRSToEvalUpdates.emplace();
  const std::string cafe = "caf\xc3\xa9s";  // the "é" is bytes 3 and 4
  struct Case {
    std::string func;
    std::vector<Value> args;
    std::string want;
  };
  const std::vector<Case> cases{
      {"dash", {0}, "-"},
      {"dash", {42}, "42"},
      {"substring", {0, 100, std::string(40, 'a')}, std::string(40, 'a')},
      {"substring", {0, 100, std::string(150, 'b')}, std::string(100, 'b')},
      {"substring", {-1, 2, "abc"}, "ab"},
      {"substring", {1, -1, "abc"}, "bc"},
      {"substring", {4, 1, "abc"}, "error: slice bounds out of range [4:1] with length 3"},
      // A cut inside a two-byte character keeps the whole characters before it.
      {"substring", {0, 4, cafe}, "caf"},
      {"substring", {0, 5, cafe}, "caf\xc3\xa9"},
      {"substring", {4, 6, cafe}, "\xc3\xa9s"},
      {"splitprefix", {"_", "ab_cd_ef"}, "map[_0:ab _1:cd _2:ef]"},
      {"splitprefix", {"_", "abc"}, "map[_0:abc]"},
      {"replace", {"|", " ", "a|b|c"}, "a b c"},
      {"quote", {"a\"b"}, "\"a\"b\""},
      {"json", {"<b>&"}, "\"<b>&\""},
      {"marshal", {"<b>&"}, "\"\\u003cb\\u003e\\u0026\""},
      {"marshalwithoutid",
       {Value::Owned(Named{"n", 3, "x<"})},
       "{\"b\":\"x\\u003c\",\"name\":\"n\"}"},
      {"jsonwithoutid", {Value::Owned(Named{"n", 3, "x<"})}, "{\"b\":\"x<\",\"name\":\"n\"}"},
      {"marshalconditionexception", {Value::Of(action)}, "{\"conditions\":[]}"},
      {"marshalconditionexception", {Value::Owned(Named{})}, "{}"},
      {"marshalruleupgradedetails", {Value::Of(latestOnly)}, "False|False|True"},
      {"marshalruleupgradedetails", {Value::Of(emptyEval)}, "False|False|False"},
      {"marshalruleupgradedetails", {"text"}, "False|False|False"},
      {"hcl", {"a\\b\"c\n${x}%{y}$z\x01"}, "a\\\\b\\\"c\\n$${x}%%{y}$z\\u0001"},
      {"hclquote", {"${a}"}, "\"$${a}\""},
      {"heredoc", {"{\"a\":\"${b} %{c} \\\"\"}"}, "{\"a\":\"$${b} %%{c} \\\"\"}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(callText(c.func, c.args), c.want) << c.func << " " << c.args.back().Print();
  }
}

}  // namespace
}  // namespace providers::appsec
