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

using TmplValue = base::tmpl::Value;

// A failure is visible here only as "", which is why the tests below compare with the empty text.
// Tests that need changed entries pass their own map to RenderTemplates instead.
std::string render(std::string_view key, const TmplValue& v) {
  return RenderTemplates(key, v);
}

// A function of the catalogue called directly.
base::Result<TmplValue> call(std::string_view name, std::vector<TmplValue> args) {
  // at() throws on an unknown name, so a misspelt function fails the test and does not pass as an
  // empty result.
  return TemplateFuncs().at(std::string(name))(args);
}
// Folds result and error into one text, so a case table can expect a failure in the same column as
// a value, as "error: " and the message.
std::string callText(std::string_view name, std::vector<TmplValue> args) {
  auto [v, err] = call(name, std::move(args));
  if (err) return "error: " + err->Text();
  return v.Print();
}

TEST(Catalogue, EveryEntryParsesUnderItsKindAndName) {
  TemplateMap map;
  InitTemplates(map);
  int tables = 0, terraform = 0;
  for (const auto& [key, t] : map) {
    // Each entry gets a set of its own, so it has to parse without help from anything another
    // entry defines.
    base::tmpl::Set set;
    set.Funcs(TemplateFuncs());
    EXPECT_EQ(set.Parse(key, t.TemplateString), nullptr) << key;
    if (t.TemplateType == "TABULAR") {
      ++tables;
      EXPECT_FALSE(t.TableTitle.empty()) << key;
    } else {
      // A kind other than these two stops the test, so the two counters below cover the whole map.
      ASSERT_EQ(t.TemplateType, "TERRAFORM") << key;
      ++terraform;
      EXPECT_EQ(t.TemplateName, key);
      EXPECT_TRUE(key.ends_with(".tf")) << key;
    }
  }
  // Both counts are fixed on purpose of this check: adding or removing an entry means changing the
  // number here as well as the catalogue.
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
    // A table not listed above must be titled by its key, so a new table with a title of its own
    // needs a line in that list.
    auto it = titled.find(key);
    EXPECT_EQ(t.TemplateName, it == titled.end() ? key : it->second) << key;
  }
}

TEST(Catalogue, LookupAndFailuresGiveTheEmptyText) {
  TemplateMap map;
  InitTemplates(map);
  auto [t, err] = GetTemplate(map, "nope");
  // Has to stop the test, as the next line reads through err.
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "template nope not found");
  // An entry that is present but wholly default counts as not found, with the same message as a
  // missing key.
  map["blank"] = OutputTemplate{};
  EXPECT_EQ(base::Text(GetTemplate(map, "blank").err), "template blank not found");

  // A missing key, a text that does not parse and one whose execution fails all render "",
  // and the error result stays absent.
  map["broken"] = OutputTemplate{.TemplateName = "broken",
                                 .TemplateType = "TABULAR",
                                 .TableTitle = "A",
                                 .TemplateString = "{{if}"};
  // The "x" comes before the member that fails, so this also shows that text written up to the
  // failure is dropped and not returned.
  map["fails"] = OutputTemplate{.TemplateName = "fails",
                                .TemplateType = "TABULAR",
                                .TableTitle = "A",
                                .TemplateString = "x{{.Nope}}"};
  for (std::string_view key : {"nope", "broken", "fails"}) {
    auto [text, rerr] = RenderTemplates(map, key, TmplValue::Of(::appsec::GetWAFModeResponse{}));
    EXPECT_EQ(text, "") << key;
    EXPECT_EQ(rerr, nullptr) << key;
  }
  // An entry replaced in the caller's map renders its own text, not the catalogue's.
  map["versionNotesDS"].TemplateString = "{{.Notes}}!";
  ::appsec::GetVersionNotesResponse notes;
  notes.Notes = "n";
  // The bar and space before the text pin it to the start of a table cell: the changed entry still
  // goes through the table layout.
  EXPECT_NE(RenderTemplates(map, "versionNotesDS", TmplValue::Of(notes)).value.find("| n!"),
            std::string::npos);
}

// Every table over its record with one element in each list it walks: a member name that the
// record lacks would fail the rendering and give the empty text.
TEST(Catalogue, EveryTableReadsMembersItsRecordHas) {
  namespace a = ::appsec;
  using Make = std::function<TmplValue()>;
  // Each builder's record is a local that is gone when the builder returns, so the value has to
  // take it over by move.
  auto own = [](auto r) { return TmplValue::Owned(std::move(r)); };
  const std::vector<std::pair<std::string, Make>> cases{
      {"advancedSettingsAttackPayloadLoggingDS",
       [&] { return own(a::GetAdvancedSettingsAttackPayloadLoggingResponse{}); }},
      {"advancedSettingsLoggingDS",
       [&] {
         a::GetAdvancedSettingsLoggingResponse r;
         // All three optional records are filled, because the table renders as "" when one it
         // reads through is absent; the ExportRows test shows this for Cookies.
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
         // A resized list gives an element whose optional records are still absent, so this one is
         // filled to put its members within the template's reach.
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
         // This table is fed a list of maps and not a response record, so the key spellings here
         // are the names the template can look up.
         return TmplValue::List(
             {TmplValue::Map({{"TargetID", 1}, {"PolicyID", "p"}, {"Type", "website"}})});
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
         // This response is itself the list, so it is resized directly and not through a member.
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
         // One rule without the optional record and one with it, so that the template is run over
         // both states in a single table.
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
         // As with the rules, the first group lacks the optional record and the second has it.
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
         // Another table over a list of maps, with its own three keys.
         return TmplValue::List(
             {TmplValue::Map({{"PolicyID", "p"}, {"Hostname", "h"}, {"Status", "s"}})});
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
  // The slow-post settings and both thresholds are optional. All are filled, since one policy
  // without the settings is enough to fail the slowPost table for the whole export.
  exp.SecurityPolicies[0].SlowPost.emplace();
  exp.SecurityPolicies[0].SlowPost->SlowRateThreshold.emplace();
  exp.SecurityPolicies[0].SlowPost->DurationThreshold.emplace();
  exp.Rulesets.resize(1);
  // Rules is an optional list, so emplace(1) both makes it present and gives it one default
  // element; a plain emplace() would leave an empty list, and the loop over its rules would try no
  // member names.
  exp.Rulesets[0].Rules.emplace(1);
  exp.Rulesets[0].AttackGroups.resize(1);
  // The same holds here: present, with one element.
  exp.CustomDenyList.emplace(1);
  exp.CustomRules.resize(1);
  exp.MatchTargets.WebsiteTargets.resize(1);
  exp.MatchTargets.APITargets.resize(1);
  exp.RatePolicies.resize(1);
  exp.ReputationProfiles.resize(1);
  exp.SelectableHosts = {"h"};
  exp.SelectedHosts = {"h"};
  exp.MalwarePolicies.resize(1);
  // Taken after the last change to exp, so the value shows every list filled above.
  const TmplValue expValue = TmplValue::Of(exp);

  TemplateMap map;
  InitTemplates(map);
  std::set<std::string> seen;
  for (const auto& [key, make] : cases) {
    seen.insert(key);
    // The content does not matter here. Any text proves that each member name was found, because a
    // failed rendering gives "".
    EXPECT_NE(render(key, make()), "") << key;
  }
  // customDenyDS and reputationProfilesDS were already tried over their own responses; here they
  // must also find their lists in the export record.
  for (const std::string key : {"customRuleActions", "slowPost", "attackGroups", "customDenyList",
                                "customRules", "matchTargets", "ratePolicies", "reputationProfiles",
                                "rules", "securityPolicies", "selectableHosts", "selectedHosts",
                                "customDenyDS", "reputationProfilesDS", "malwarePolicies"}) {
    seen.insert(key);
    EXPECT_NE(render(key, expValue), "") << key;
  }
  for (const auto& [key, t] : map) {
    if (t.TemplateType == "TABULAR") {
      // Guards the lists above: a table added to the catalogue without a case here fails, so it
      // cannot go untested unnoticed.
      EXPECT_TRUE(seen.contains(key)) << key << " not tried";
    }
  }
}

// One golden table per layout case, over records as the data sources pass them.
TEST(Tables, Layouts) {
  namespace a = ::appsec;
  a::GetVersionNotesResponse abc, thirty, tabbed;
  abc.Notes = "abc";
  thirty.Notes = std::string(30, 'n');
  // The tab must widen to four spaces, and the bar must split the value into two cells although
  // the table has one column title; the second column then gets an empty header.
  tabbed.Notes = "a\tb\r|c";
  a::GetIPGeoResponse geo;
  // The key IPGeoDS has 7 characters and the column title BLOCK has 5, so the column widens to 7.
  // The table title does not widen it and is cut into pieces of 7 instead: "IP/Geo ", "Firewal",
  // "l".
  geo.Block = "abc";
  a::GetSelectableHostnamesResponse hosts;
  // The second host is given no production configuration, so its identifier stays 0 and must show
  // as a dash, while its empty name stays an empty cell.
  hosts.AvailableSet.resize(2);
  hosts.AvailableSet[0].Hostname = "a.example.com";
  hosts.AvailableSet[0].ConfigIDInProduction = 12;
  hosts.AvailableSet[0].ConfigNameInProduction = "prod";
  hosts.AvailableSet[1].Hostname = "b.example.com";
  a::GetSiemSettingsResponse siem;
  siem.EnableSiem = true;
  siem.EnableForAllPolicies = true;
  siem.SiemDefinitionID = 7;
  a::GetReputationProfileActionsResponse actions;
  actions.ReputationProfiles.resize(1);
  actions.ReputationProfiles[0].ID = 5;
  // The key has 25 characters and "ID|ACTION" has 9 with its bar, so 16 are shared out, 8 to each
  // column: widths 10 and 14.
  actions.ReputationProfiles[0].Action = "deny";

  struct Case {
    // The name only labels a failure; the key selects the template and also sets a minimum width
    // for the table.
    std::string name, key;
    TmplValue value;
    // The expected text starts with a newline, because a rendered table begins with an empty line.
    std::string want;
  };
  // The records behind these values are declared above and live to the end of the test, past the
  // rendering below.
  const std::vector<Case> cases{
      {"key one longer than the column titles", "versionNotesDS", TmplValue::Of(abc),
       "\n"
       "+----------------+\n"
       "| versionNotesDS |\n"
       "+----------------+\n"
       "| VERSION NOTES  |\n"
       "+----------------+\n"
       "| abc            |\n"
       "+----------------+\n"},
      {"a cell wider than title and header", "versionNotesDS", TmplValue::Of(thirty),
       "\n"
       "+--------------------------------+\n"
       "| versionNotesDS                 |\n"
       "+--------------------------------+\n"
       "| VERSION NOTES                  |\n"
       "+--------------------------------+\n"
       "| nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn |\n"
       "+--------------------------------+\n"},
      {"tab, carriage return, and a bar that opens a second cell", "versionNotesDS",
       TmplValue::Of(tabbed),
       "\n"
       "+--------------------+\n"
       "| versionNotesDS     |\n"
       "+----------------+---+\n"
       "| VERSION NOTES  |   |\n"
       "+----------------+---+\n"
       "| a    b         | c |\n"
       "+----------------+---+\n"},
      {"long title broken at the inner width", "IPGeoDS", TmplValue::Of(geo),
       "\n"
       "+---------+\n"
       "| IP/Geo  |\n"
       "| Firewal |\n"
       "| l       |\n"
       "+---------+\n"
       "| BLOCK   |\n"
       "+---------+\n"
       "| abc     |\n"
       "+---------+\n"},
      {"empty list: one row of empty cells", "configuration",
       TmplValue::Owned(a::GetConfigurationsResponse{}),
       "\n"
       "+------------------------------------------------------------------------------------------"
       "-"
       "---+\n"
       "| Configurations                                                                           "
       " "
       "   |\n"
       "+-----------+------+----------------+---------------------------+--------------------------"
       "--"
       "--+\n"
       "| CONFIG_ID | NAME | LATEST_VERSION | VERSION_ACTIVE_IN_STAGING | "
       "VERSION_ACTIVE_IN_PRODUCTIO"
       "N |\n"
       "+-----------+------+----------------+---------------------------+--------------------------"
       "--"
       "--+\n"
       "|           |      |                |                           |                          "
       "  "
       "  |\n"
       "+-----------+------+----------------+---------------------------+--------------------------"
       "--"
       "--+\n"},
      {"every row ends with a comma; 0 in production shows as a dash", "selectableHostsDS",
       TmplValue::Of(hosts),
       "\n"
       "+---------------------------------------------------------------+\n"
       "| selectableHostsDS                                             |\n"
       "+---------------+----------------------+------------------------+\n"
       "| HOSTNAME      | CONFIGIDINPRODUCTION | CONFIGNAMEINPRODUCTION |\n"
       "+---------------+----------------------+------------------------+\n"
       "| a.example.com | 12                   | prod                   |\n"
       "| b.example.com | -                    |                        |\n"
       "|               |                      |                        |\n"
       "+---------------+----------------------+------------------------+\n"},
      {"one record, one row", "siemsettingsDS", TmplValue::Of(siem),
       "\n"
       "+----------------------------------------------------------------------------------------+"
       "\n"
       "| siemsettingsDS                                                                         "
       "|\n"
       "+-------------------------+-------------+---------------------------+--------------------+"
       "\n"
       "| ENABLE FOR ALL POLICIES | ENABLE SIEM | ENABLED SNARV SIEM EVENTS | SIEM DEFINITION ID "
       "|\n"
       "+-------------------------+-------------+---------------------------+--------------------+"
       "\n"
       "| true                    | true        | false                     | 7                  "
       "|\n"
       "+-------------------------+-------------+---------------------------+--------------------+"
       "\n"},
      {"a leading space stays in the cell", "reputationProfilesActions", TmplValue::Of(actions),
       "\n"
       "+-----------------------------+\n"
       "| reputationProfilesActions   |\n"
       "+------------+----------------+\n"
       "| ID         | ACTION         |\n"
       "+------------+----------------+\n"
       "| 5          |  deny          |\n"
       "+------------+----------------+\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(c.key, c.value), c.want) << c.name;

  // A key longer than its titles by 7 over three columns: 3, 2 and 2 more.
  TemplateMap map;
  // The key has 12 characters and "A|B|C" has 5, bars counted, which leaves 7. The column that
  // takes the odd one is the first, so the widths become 4, 3 and 3.
  map["twelve_chars"] = OutputTemplate{.TemplateName = "T",
                                       .TemplateType = "TABULAR",
                                       .TableTitle = "A|B|C",
                                       .TemplateString = "x|y|z"};
  // An empty value will do, as the template is literal text and reads no member.
  EXPECT_EQ(RenderTemplates(map, "twelve_chars", TmplValue()).value,
            "\n"
            "+------------------+\n"
            "| T                |\n"
            "+------+-----+-----+\n"
            "| A    | B   | C   |\n"
            "+------+-----+-----+\n"
            "| x    | y   | z   |\n"
            "+------+-----+-----+\n");
}

// The body rows of a rendered table, each as its cells trimmed and joined by "|".
std::vector<std::string> rows(const std::string& table) {
  std::vector<std::string> lines, out;
  for (size_t start = 0; start < table.size();) {
    size_t end = table.find('\n', start);
    // A last line without a newline still counts, running to the end of the text.
    if (end == std::string::npos) end = table.size();
    lines.push_back(table.substr(start, end - start));
    start = end + 1;
  }
  // Counts the "+" lines: the title follows the first, the column titles the second, the body the
  // third, and the fourth closes the table. Body lines are therefore those met while the count is
  // 3.
  int rules = 0;
  for (const auto& l : lines) {
    if (l.starts_with("+")) {
      ++rules;
      continue;
    }
    if (rules != 3 || !l.starts_with("|")) continue;
    std::string row;
    // Starts behind the opening bar. Every table line ends with a bar, so find succeeds for each
    // cell and the loop ends when i reaches the end of the line.
    for (size_t i = 1; i < l.size();) {
      size_t bar = l.find('|', i);
      std::string cell = l.substr(i, bar - i);
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
      // Removes only the one space of the margin, so a space that belongs to the value survives:
      // "| 5 |  deny |" becomes "5| deny".
      if (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
      // The bar goes before every cell but the first, so an empty row of four columns reads "|||"
      // and one of two columns "|".
      row += (i > 1 ? "|" : "") + cell;
      i = bar + 1;
    }
    out.push_back(row);
  }
  return out;
}

using Rows = std::vector<std::string>;

TEST(Tables, ExportRows) {
  namespace a = ::appsec;
  a::GetExportConfigurationResponse e;
  e.Rulesets.resize(3);
  // This rule set gets no Rules list at all, unlike the third, whose list is present but empty.
  // The two render differently in the rules table.
  e.Rulesets[0].Type = "active";
  e.Rulesets[0].RulesetVersionID = 1;
  e.Rulesets[1].Type = "evaluation";
  e.Rulesets[1].RulesetVersionID = 2;
  // The two titles below test clean-up. The first holds a bar and a comma, which would split cells
  // and rows, and comes out as "SQL injection union"; the second has 150 characters and is cut to
  // 100.
  e.Rulesets[1].Rules.emplace(2);
  (*e.Rulesets[1].Rules)[0].ID = 10;
  (*e.Rulesets[1].Rules)[0].Title = "SQL|injection, union";
  (*e.Rulesets[1].Rules)[1].ID = 11;
  (*e.Rulesets[1].Rules)[1].Title = std::string(150, 't');
  e.Rulesets[1].AttackGroups.resize(1);
  e.Rulesets[1].AttackGroups[0] = {.Group = "SQL", .GroupName = "SQL Injection"};
  e.Rulesets[2].Rules.emplace();  // present but empty: still opens its group
  e.SecurityPolicies.resize(2);
  // The initialisers give the action first and then the ID, while the table shows the ID first.
  e.SecurityPolicies[0].CustomRuleActions = {{"deny", 1}, {"alert", 2}};
  e.SecurityPolicies[1].CustomRuleActions = {{"none", 3}, {"deny", 4}};
  e.MatchTargets.WebsiteTargets.resize(1);
  e.MatchTargets.WebsiteTargets[0].ID = 9;
  e.MatchTargets.WebsiteTargets[0].Type = "website";
  e.MatchTargets.WebsiteTargets[0].SecurityPolicy.PolicyID = "p1_1";
  const TmplValue v = TmplValue::Of(e);

  // The first rule set has no rules (nothing written), so the second opens with an empty row;
  // the third has an empty list, which opens its group all the same.
  EXPECT_EQ(rows(render("rules", v)),
            (Rows{"|||", "10|SQL injection union|evaluation|2",
                  "11|" + std::string(100, 't') + "|evaluation|2", "|||"}));
  // The first rule set has no attack groups: the table starts with an empty row.
  EXPECT_EQ(rows(render("attackGroups", v)), (Rows{"|||", "SQL|SQL Injection|evaluation|2"}));
  // The actions of both policies run on in one list, with no empty row between the policies or at
  // the end.
  EXPECT_EQ(rows(render("customRuleActions", v)), (Rows{"1|deny", "2|alert", "3|none", "4|deny"}));
  // The policy identifier appears whole, underscore included. The last row is the empty one that a
  // comma after the final element leaves.
  EXPECT_EQ(rows(render("matchTargets", v)), (Rows{"9|p1_1|website", "||"}));
  // A policy without slow-post settings fails the whole table.
  EXPECT_EQ(render("slowPost", v), "");
  // customDenyList is a reference to a list: absent, the table fails; present, it renders.
  EXPECT_EQ(render("customDenyList", v), "");
  // Present but empty is enough for the table to render, with one row of two empty cells. The
  // value is built again from e for this.
  e.CustomDenyList.emplace();
  EXPECT_EQ(rows(render("customDenyList", TmplValue::Of(e))), (Rows{"|"}));

  a::GetAdvancedSettingsLoggingResponse logging;
  logging.AllowSampling = true;
  logging.CustomHeaders.emplace();
  logging.StandardHeaders.emplace();
  // Cookies is still absent, and the two records that are present do not save the table.
  EXPECT_EQ(render("advancedSettingsLoggingDS", TmplValue::Of(logging)), "");
  logging.Cookies.emplace();
  logging.Cookies->Type = "exclude";
  logging.Cookies->Values = {"a", "b"};
  // The headers have no type set, so their cells are an empty type, a space and the empty list.
  // That leading space is why rows() trims only one.
  EXPECT_EQ(rows(render("advancedSettingsLoggingDS", TmplValue::Of(logging))),
            (Rows{"true|exclude [a b]| []| []"}));

  a::GetRuleUpgradeResponse upgrade;
  upgrade.TRSToLatestUpdates.emplace();
  // One new rule in the latest updates and nothing else, so only the last of the three flags turns
  // true.
  upgrade.TRSToLatestUpdates->NewRules.emplace(1);
  EXPECT_EQ(rows(render("RuleUpgradeDetails", TmplValue::Of(upgrade))), (Rows{"False|False|True"}));

  // Each flag needs the optional record and the member it names.
  a::GetRulesResponse rulesResp;
  // Three states in turn: no optional record, one with conditions only, and one with exceptions
  // only. Each flag is thus seen both true and false.
  rulesResp.Rules.resize(3);
  rulesResp.Rules[0] = {.ID = 1, .Action = "deny"};
  rulesResp.Rules[1] = {
      .ID = 2, .Action = "alert", .ConditionException = a::RuleConditionException{}};
  // Being present is what counts: the object is made with default content and still sets its flag.
  rulesResp.Rules[1].ConditionException->Conditions.emplace();
  rulesResp.Rules[2] = {
      .ID = 3, .Action = "none", .ConditionException = a::RuleConditionException{}};
  rulesResp.Rules[2].ConditionException->Exception.emplace();
  // Sets the third flag of the QMV table; the other table has no column for it and shows just two
  // flags.
  rulesResp.Rules[2].ConditionException->AdvancedExceptionsList.emplace();
  EXPECT_EQ(rows(render("RulesWithConditionExceptionDS", TmplValue::Of(rulesResp))),
            (Rows{"1|deny|False|False", "2|alert|True|False", "3|none|False|True"}));
  EXPECT_EQ(
      rows(render("QMVRulesWithConditionExceptionDS", TmplValue::Of(rulesResp))),
      (Rows{"1|deny|False|False|False", "2|alert|True|False|False", "3|none|False|True|True"}));
  a::GetAttackGroupsResponse groups;
  groups.AttackGroups.resize(2);
  groups.AttackGroups[0] = {.Group = "SQL", .Action = "deny"};
  groups.AttackGroups[1] = {
      .Group = "XSS", .Action = "alert", .ConditionException = a::AttackGroupConditionException{}};
  // Only the advanced list is set, and that alone must turn on the exception flag of an attack
  // group.
  groups.AttackGroups[1].ConditionException->AdvancedExceptionsList.emplace();
  // Both tables must give the same rows for the same record.
  for (std::string_view key : {"AttackGroupDS", "EvalGroupDS"}) {
    EXPECT_EQ(rows(render(key, TmplValue::Of(groups))),
              (Rows{"SQL|deny|False|False", "XSS|alert|False|True"}))
        << key;
  }

  a::GetSlowPostProtectionSettingsResponse slow;
  slow.Action = "alert";
  // The absent thresholds print as "null" here, whereas the export's slowPost table fails when a
  // policy lacks its settings.
  EXPECT_EQ(rows(render("slowPostDS", TmplValue::Of(slow))), (Rows{"alert|null|null|null"}));
}

// Declared in an order that differs from the alphabetical order of its JSON keys, so the expected
// texts below show the keys sorted as well as the "id" left out.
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
  // Present but empty conditions must still be written, as "conditions":[], while the action and
  // ID set above are left out.
  action.Conditions.emplace();
  ::appsec::GetRuleUpgradeResponse latestOnly;
  latestOnly.TRSToLatestUpdates.emplace();
  latestOnly.TRSToLatestUpdates->NewRules.emplace(1);
  ::appsec::GetRuleUpgradeResponse emptyEval;
  // The evaluation record exists but has no member filled, which must leave all three flags False.
  emptyEval.TRSToEvalUpdates.emplace();
  // The "s" may follow the hex escape directly because it is not a hex digit; a letter from a to f
  // there would be read as part of the escape. The text is 6 bytes long.
  const std::string cafe = "caf\xc3\xa9s";  // the "é" is bytes 3 and 4
  struct Case {
    std::string func;
    // The value worked on comes last, after the settings: start and end for substring, separator
    // for splitprefix, old and new text for replace.
    std::vector<TmplValue> args;
    std::string want;
  };
  // For substring a negative start counts as 0, a negative or too large end means the end of the
  // text, and a start beyond the end is an error. A start inside a character moves back to its
  // first byte: {4, 6} on "cafés" begins at byte 3 and gives "és".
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
       {TmplValue::Owned(Named{"n", 3, "x<"})},
       "{\"b\":\"x\\u003c\",\"name\":\"n\"}"},
      {"jsonwithoutid", {TmplValue::Owned(Named{"n", 3, "x<"})}, "{\"b\":\"x<\",\"name\":\"n\"}"},
      {"marshalconditionexception", {TmplValue::Of(action)}, "{\"conditions\":[]}"},
      {"marshalconditionexception", {TmplValue::Owned(Named{})}, "{}"},
      {"marshalruleupgradedetails", {TmplValue::Of(latestOnly)}, "False|False|True"},
      {"marshalruleupgradedetails", {TmplValue::Of(emptyEval)}, "False|False|False"},
      {"marshalruleupgradedetails", {"text"}, "False|False|False"},
      {"hcl", {"a\\b\"c\n${x}%{y}$z\x01"}, "a\\\\b\\\"c\\n$${x}%%{y}$z\\u0001"},
      {"hclquote", {"${a}"}, "\"$${a}\""},
      {"heredoc", {"{\"a\":\"${b} %{c} \\\"\"}"}, "{\"a\":\"$${b} %%{c} \\\"\"}"},
  };
  for (const auto& c : cases) {
    // The last argument is printed beside the function name, because several cases share a
    // function and the input is what tells them apart.
    EXPECT_EQ(callText(c.func, c.args), c.want) << c.func << " " << c.args.back().Print();
  }
}

}  // namespace
}  // namespace providers::appsec
