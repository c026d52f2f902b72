// The include resource: the default-rules suppressor and the delete refusals on their own, and
// the whole life of an include (create with a rule tree, refresh, plans without changes,
// updates in place and into new versions, refused and allowed deletes, import) over the
// protocol against the in-memory account.
#include "pkg/providers/property/resource_korvel_property_include.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pkg/providers/property/fixtures_test.h"
#include "pkg/providers/property/resource_korvel_property_include_fake_test.h"

namespace providers::property {
namespace {

using namespace includetest;  // NOLINT(google-build-using-namespace)
using korvel::testing::JoinLines;
using ::testing::HasSubstr;

TEST(SuppressDefaultRules, OnlyTheBareDefaultRuleWhenTheConfigurationLeavesRulesOut) {
  struct Case {
    const char* name;
    std::string old_value, new_value;
    bool suppressed;
  } cases[] = {
      {"bare default rule", R"({"name": "default"})", "", true},
      {"with empty options and null lists", R"({"name":"default","options":{},"children":null})",
       "", true},
      {"a rules document, not a rule", R"({"rules": {"name": "default"}})", "", false},
      {"another name", R"({"name": "other"})", "", false},
      {"empty children list", R"({"name": "default", "children": []})", "", false},
      {"a behaviour", R"({"name":"default","behaviors":[{"name":"origin","options":{}}]})", "",
       false},
      {"a comment", R"({"name": "default", "comments": "c"})", "", false},
      {"configured rules", R"({"name": "default"})", R"({"rules":{"name":"default"}})", false},
      {"nothing stored", "", "", false},
      {"not JSON", "{", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(suppressDefaultRules("rules", c.old_value, c.new_value, nullptr), c.suppressed)
        << c.name;
  }
}

TEST(CanIncludeBeDeleted, OneReasonPerActiveNetwork) {
  struct Case {
    const char* name;
    std::optional<int> staging, production;
    std::vector<std::string> reasons;
  } cases[] = {
      {"active nowhere", std::nullopt, std::nullopt, {}},
      {"staging", 2, std::nullopt, {"version '2' is active on 'STAGING' network"}},
      {"production", std::nullopt, 3, {"version '3' is active on 'PRODUCTION' network"}},
      {"both",
       1,
       4,
       {"version '1' is active on 'STAGING' network",
        "version '4' is active on 'PRODUCTION' network"}},
  };
  for (const auto& c : cases) {
    auto diags = canIncludeBeDeleted(
        vobo::Include{.ProductionVersion = c.production, .StagingVersion = c.staging});
    std::vector<std::string> got;
    for (const auto& d : diags) {
      EXPECT_EQ(d.Severity, sdk::diag::Error) << c.name;
      got.push_back(d.Summary);
    }
    EXPECT_EQ(got, c.reasons) << c.name;
  }
}

constexpr char kPropertyIncludeType[] = "korvel_property_include";
const std::vector<std::string> kPropertyIncludePrefixed = {"contract_id", "group_id", "product_id",
                                                           "rules"};

const char* kRules = R"({
  "rules": {
    "name": "default",
    "options": {},
    "behaviors": [{"name": "origin", "options": {"hostname": "origin.example.com", "port": 80}}],
    "children": [{"name": "static", "options": {},
                  "behaviors": [{"name": "caching", "options": {"ttl": "1d"}}]}],
    "variables": [
      {"name": "PMUSER_B", "value": "2", "description": null, "hidden": false, "sensitive": false},
      {"name": "PMUSER_A", "value": "1", "description": null, "hidden": false, "sensitive": false}
    ]
  }
})";

std::string includeConfig(const std::string& rules, const std::string& extra = "") {
  json cfg = {{"name", "inc-site"},  {"contract_id", "1-AB"},        {"group_id", "15"},
              {"product_id", "Web"}, {"rule_format", "v2023-01-05"}, {"type", "MICROSERVICES"}};
  if (!rules.empty()) cfg["rules"] = rules;
  if (!extra.empty()) cfg.update(json::parse(extra));
  return cfg.dump();
}

class IncludeResource : public IncludeHost {
 protected:
  korvel::testing::ResourceHarness& res() {
    return resource(kPropertyIncludeType, kPropertyIncludePrefixed);
  }
  Value cfg(const std::string& rules, const std::string& extra = "") {
    return res().Config(includeConfig(rules, extra));
  }
  Value apply(const Value& prior, const Value& c, const std::string& name) {
    return res().PlanAndApply(prior, c, name);
  }
  void expectNoChange(const Value& state, const Value& c, const std::string& name) {
    Planned p = res().Plan(state, c, name);
    ASSERT_TRUE(Errors(p.resp.diagnostics).empty()) << name << ": " << DiagText(p.resp.diagnostics);
    EXPECT_EQ(p.value, state) << name;
  }
};

TEST_P(IncludeResource, Lifecycle) {
  Value null = res().Null();
  Value c1 = cfg(kRules);

  // Create: identifiers with prefixes, the tree into version 1 unvalidated in the configured
  // format, then the platform's validation results stored.
  api_.rule_errors = json::parse(
      R"([{"type":"https://problems.example/missing","title":"Missing option","detail":"d",
          "errorLocation":"#/rules/behaviors/0"}])");
  Value state = apply(null, c1, "create");
  EXPECT_EQ(Str(state, "id"), "inc_1");
  EXPECT_EQ(Str(state, "contract_id"), kContract);
  EXPECT_EQ(Str(state, "group_id"), kGroup);
  EXPECT_EQ(Str(state, "product_id"), "prd_Web");
  EXPECT_EQ(Str(state, "latest_version"), "1");
  EXPECT_EQ(Str(state, "staging_version"), "");
  EXPECT_EQ(Str(state, "production_version"), "");
  auto created = sent("POST", "/vobo/v1/includes");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(json::parse(created[0].Body),
            json::parse(R"({"includeName":"inc-site","includeType":"MICROSERVICES",
                           "productId":"prd_Web","ruleFormat":"v2023-01-05"})"));
  EXPECT_THAT(created[0].RawQuery, HasSubstr("contractId=ctr_1-AB"));
  ASSERT_EQ(api_.rule_writes.size(), 1u);
  EXPECT_EQ(api_.rule_writes[0].version, 1);
  EXPECT_EQ(api_.rule_writes[0].content_type, "application/vnd.korvel.voborules.v2023-01-05+json");
  EXPECT_THAT(api_.rule_writes[0].query, HasSubstr("validateRules=false"));
  EXPECT_EQ(api_.RulesOf(1)["children"][0]["name"], "static");
  // The stored tree: the record's JSON indented by two spaces, the platform's extras dropped.
  EXPECT_THAT(Str(state, "rules"),
              ::testing::StartsWith("{\n  \"rules\": {\n    \"behaviors\": ["));
  EXPECT_THAT(Str(state, "rules"), ::testing::Not(HasSubstr("platformOnly")));
  EXPECT_EQ(Str(state, "rule_errors"),
            "[\n  {\n    \"type\": \"https://problems.example/missing\",\n    \"title\": "
            "\"Missing option\",\n    \"detail\": \"d\",\n    \"errorLocation\": "
            "\"#/rules/behaviors/0\"\n  }\n]");
  EXPECT_EQ(Str(state, "rule_warnings"), "");
  api_.rule_errors = json();

  // Refresh and plans without change: the same tree reordered and compact, variables swapped,
  // rules left to the platform.
  auto refreshed = res().ReadRaw(state);
  ASSERT_TRUE(Errors(refreshed.diagnostics).empty()) << DiagText(refreshed.diagnostics);
  state = res().Decode(refreshed.new_state);
  expectNoChange(state, c1, "same configuration");
  json reordered = json::parse(kRules);
  std::swap(reordered["rules"]["variables"][0], reordered["rules"]["variables"][1]);
  reordered["rules"]["behaviors"][0]["options"]["port"] = 80.0;
  expectNoChange(state, cfg(reordered.dump()), "formatting and order");
  expectNoChange(state, cfg(""), "rules left out");

  // A real change while version 1 was never active: written in place, versions unknown in
  // the plan.
  json changed = json::parse(kRules);
  changed["rules"]["children"][0]["behaviors"][0]["options"]["ttl"] = "2d";
  Value c2 = cfg(changed.dump());
  Planned p2 = res().Plan(state, c2, "rules change");
  EXPECT_EQ(Str(p2.value, "latest_version"), "<unknown>");
  EXPECT_EQ(Str(p2.value, "staging_version"), "<unknown>");
  state = apply(state, c2, "rules change");
  EXPECT_EQ(api_.Latest(), 1);
  EXPECT_EQ(api_.RulesOf(1)["children"][0]["behaviors"][0]["options"]["ttl"], "2d");
  EXPECT_TRUE(sent("POST", "/vobo/v1/includes/inc_1/versions").empty());

  // Version 1 pending on production: the next change goes into version 2, made from 1 with
  // no etag.
  api_.SetVersionStatus(1, /*staging=*/false, "PENDING");
  changed["rules"]["children"][0]["behaviors"][0]["options"]["ttl"] = "3d";
  Value c3 = cfg(changed.dump());
  state = apply(state, c3, "change after activation");
  auto versions = sent("POST", "/vobo/v1/includes/inc_1/versions");
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(json::parse(versions[0].Body), json::parse(R"({"createFromVersion":1})"));
  EXPECT_EQ(Str(state, "latest_version"), "2");
  EXPECT_EQ(api_.RulesOf(2)["children"][0]["behaviors"][0]["options"]["ttl"], "3d");
  EXPECT_EQ(api_.RulesOf(1)["children"][0]["behaviors"][0]["options"]["ttl"], "2d");

  // A new rule format alone: the stored tree is sent again in the new format.
  state = apply(state, cfg(changed.dump(), R"({"rule_format":"v2024-02-12"})"), "rule format");
  ASSERT_EQ(api_.rule_writes.size(), 4u);
  EXPECT_EQ(api_.rule_writes.back().content_type,
            "application/vnd.korvel.voborules.v2024-02-12+json");
  EXPECT_EQ(Str(state, "rule_format"), "v2024-02-12");

  // Delete refused while versions are active, with one reason per network; nothing deleted.
  api_.SetVersionStatus(1, /*staging=*/true, "ACTIVE");
  api_.SetVersionStatus(2, /*staging=*/false, "ACTIVE");
  state = res().Decode(res().ReadRaw(state).new_state);
  EXPECT_EQ(Str(state, "staging_version"), "1");
  EXPECT_EQ(Str(state, "production_version"), "2");
  Planned gone = res().Plan(state, null, "destroy");
  auto refused = res().Apply(state, gone, null, "destroy refused");
  EXPECT_EQ(Errors(refused.diagnostics),
            (std::vector<std::string>{
                "Include 'inc_1' could not be deleted due to the following reason(s):",
                "version '1' is active on 'STAGING' network",
                "version '2' is active on 'PRODUCTION' network"}));
  EXPECT_TRUE(sent("DELETE", "/vobo/v1/includes/inc_1").empty());

  // Once inactive everywhere, it goes.
  api_.SetVersionStatus(1, /*staging=*/true, "INACTIVE");
  api_.SetVersionStatus(2, /*staging=*/false, "INACTIVE");
  auto deleted = res().Apply(state, gone, null, "destroy");
  EXPECT_TRUE(Errors(deleted.diagnostics).empty()) << DiagText(deleted.diagnostics);
  EXPECT_FALSE(api_.Exists());
  auto removed = sent("DELETE", "/vobo/v1/includes/inc_1");
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_THAT(removed[0].RawQuery, HasSubstr("groupId=grp_15"));

  // Reading an include that is gone fails and keeps it.
  auto missing = res().ReadRaw(state);
  auto errs = Errors(missing.diagnostics);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_THAT(errs[0], ::testing::StartsWith("property include read: get an Include: API error:"));
}

TEST_P(IncludeResource, CreateWithoutRulesOrProduct) {
  Value null = res().Null();
  // No product: refused before any request.
  json no_product = json::parse(includeConfig(""));
  no_product.erase("product_id");
  Value c = res().Config(no_product.dump());
  Planned p = res().Plan(null, c, "no product");
  auto resp = res().Apply(null, p, c, "no product");
  EXPECT_EQ(Errors(resp.diagnostics),
            std::vector<std::string>{"The argument \"product_id\" is required during create, but "
                                     "no definition was found"});
  EXPECT_TRUE(fake_->Requests().empty());

  // No rules: the include alone, then the platform's tree of version 1.
  Value state = apply(null, cfg(""), "no rules");
  EXPECT_TRUE(api_.rule_writes.empty());
  EXPECT_EQ(Str(state, "rules"),
            "{\n  \"rules\": {\n    \"name\": \"default\",\n    \"options\": {}\n  }\n}");
}

TEST_P(IncludeResource, Import) {
  Value null = res().Null();
  Value created = apply(null, cfg(kRules), "create");
  struct Case {
    std::string id;
    std::string error;  // empty: imported
  } cases[] = {
      {"ctr_1-AB:grp_15:inc_1", ""},
      {"inc_1",
       "property include import: invalid import id 'inc_1'- colon separated list of contract ID, "
       "group ID and property include ID has to be supplied"},
      {"a:b:c:d",
       "property include import: invalid import id 'a:b:c:d'- colon separated list of contract "
       "ID, group ID and property include ID has to be supplied"},
  };
  for (const auto& c : cases) {
    auto resp = res().ImportRaw(c.id);
    auto errs = Errors(resp.diagnostics);
    if (!c.error.empty()) {
      EXPECT_EQ(errs, std::vector<std::string>{c.error}) << c.id;
      continue;
    }
    ASSERT_TRUE(errs.empty()) << c.id << ": " << DiagText(resp.diagnostics);
    ASSERT_EQ(resp.imported_resources.size(), 1u) << c.id;
    Value imported = res().Decode(resp.imported_resources[0].state);
    EXPECT_EQ(Str(imported, "id"), "inc_1") << c.id;
    EXPECT_EQ(Str(imported, "contract_id"), kContract) << c.id;
    auto read = res().ReadRaw(imported);
    ASSERT_TRUE(Errors(read.diagnostics).empty()) << c.id << ": " << DiagText(read.diagnostics);
    Value s = res().Decode(read.new_state);
    EXPECT_EQ(Str(s, "name"), "inc-site") << c.id;
    EXPECT_EQ(Str(s, "type"), "MICROSERVICES") << c.id;
    EXPECT_EQ(Str(s, "rules"), Str(created, "rules")) << c.id;
    EXPECT_EQ(Str(s, "product_id"), "<null>") << c.id;
  }
}

// As the property's: trees of every form go out as their records would send them (byte for
// byte) and are stored, by the resource and the rules data source, as the records make them of
// the answer, indented; a tree the check refuses and an answer that does not decode fail with
// the records' errors.
TEST_P(IncludeResource, RuleTreesGoOutAndComeBackAsTheRecordsMakeThem) {
  using testing::ViaRecords;
  const std::string rules_path = "/vobo/v1/includes/inc_1/versions/1/rules";
  const std::string data_cfg =
      R"({"contract_id":"ctr_1-AB","group_id":"grp_15","include_id":"inc_1","version":1})";
  Value null = res().Null();
  for (const std::string& tree : testing::RuleTreeForms()) {
    SCOPED_TRACE(tree);
    fake_->Reset();
    Value state = apply(null, cfg(tree), "create");
    auto put = sent("PUT", rules_path);
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].Body, ViaRecords(tree));
    EXPECT_EQ(Str(state, "rules"), ViaRecords(tree, "  "));
    state = res().Read(state, "refresh");
    EXPECT_EQ(Str(state, "rules"), ViaRecords(tree, "  "));
    res().ExpectNoChange(state, cfg(tree), "after the refresh");
    json answer = {{"comments", "top <&> \u00e9"}, {"rules", api_.RulesOf(1)}};
    answer["rules"]["platformOnly"] = true;
    EXPECT_EQ(Str(res().Import("ctr_1-AB:grp_15:inc_1", "import"), "rules"),
              ViaRecords(answer.dump(), "  "));
    Read data = readData("korvel_property_include_rules", data_cfg);
    EXPECT_EQ(Errors(data.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(data.state, "rules"), ViaRecords(answer.dump(), " "));

    // Update: the changed tree goes out as the records send it.
    std::string changed = tree;
    changed.replace(changed.find("\"i\":80"), 6, "\"i\":81");
    state = apply(state, cfg(changed), "update");
    put = sent("PUT", rules_path);
    ASSERT_EQ(put.size(), 2u);
    EXPECT_EQ(put[1].Body, ViaRecords(changed));
    (void)res().Destroy(state, "destroy");
  }

  // A behaviour without a name: refused by the records' check before the tree is sent.
  fake_->Reset();
  auto refused = res().PlanAndApplyErrors(
      null, cfg(R"({"rules":{"name":"default","behaviors":[{"options":{}}]}})"),
      "nameless behaviour");
  EXPECT_THAT(JoinLines(refused), HasSubstr("updating include rule tree: struct validation"));
  EXPECT_THAT(JoinLines(refused), HasSubstr("Name: cannot be blank"));
  EXPECT_TRUE(sent("PUT", rules_path).empty());

  // Answers that do not decode: the records' error, whichever way the tree would be read, by
  // the read, the data source and the update.
  const char* bad[] = {R"({"ruleFormat":"v2023-01-05","rules":{"name":5}})",
                       R"({"rules":{"name":"default","children":{"name":"c"}}})",
                       R"({"rules":{"name":"default"},"includeVersion":"1"})",
                       R"({"rules":{"name":"default"},"includeType":7})"};
  Value state = apply(null, cfg(kRules), "create");
  json changed = json::parse(kRules);
  changed["rules"]["children"][0]["behaviors"][0]["options"]["ttl"] = "2d";
  for (const char* answer : bad) {
    SCOPED_TRACE(answer);
    vobo::GetIncludeRuleTreeResponse got;
    base::error want = base::json::Unmarshal(answer, got);
    ASSERT_NE(want, nullptr);
    vobo::UpdateIncludeRuleTreeResponse updated;
    base::error want_update = base::json::Unmarshal(answer, updated);
    ASSERT_NE(want_update, nullptr);
    api_.rules_answer = answer;
    auto read = res().ReadRaw(state);
    EXPECT_THAT(JoinLines(Errors(read.diagnostics)), HasSubstr(want->Text()));
    Read data = readData("korvel_property_include_rules", data_cfg);
    EXPECT_THAT(JoinLines(Errors(data.diags)), HasSubstr(want->Text()));
    auto update = res().PlanAndApplyErrors(state, cfg(changed.dump()), "update");
    EXPECT_THAT(JoinLines(update),
                HasSubstr("property include update: updating include rule tree"));
    EXPECT_THAT(JoinLines(update), HasSubstr(want_update->Text()));
  }
  api_.rules_answer.clear();
}

// Rule trees written as users write them, each applied and then planned again as written: no
// change, since the comparison holds the configured tree in the encoding the read stores; a
// changed value is planned, applied and then planned as nothing; a document the records refuse
// keeps its error, at create (once the include exists, as its tree is written) and on update.
TEST_P(IncludeResource, RuleDocumentsPlanNothingAfterTheirApply) {
  for (const auto& c : testing::RuleDocumentsAsWritten()) {
    SCOPED_TRACE(c.name);
    Value state = res().Run({{.name = "create", .config = includeConfig(c.rules)},
                             {.name = "changed",
                              .config = includeConfig(c.changed),
                              .state = {{"latest_version", "1"}}}});
    EXPECT_EQ(api_.RulesOf(1), json::parse(testing::ViaRecords(c.changed))["rules"]);
    res().Run({{.name = "destroy", .destroy = true}}, state);
  }

  const std::string refused = R"({"rules":[]})";
  Value state = res().Run({{.name = "create", .config = includeConfig(kRules)},
                           {.name = "refused on update",
                            .config = includeConfig(refused),
                            .error = "'new' = " + refused + ", unmarshal: ",
                            .requests = std::vector<std::string>{}},
                           {.name = "not JSON",
                            .config = includeConfig(R"({"rules":)"),
                            .error = "\"rules\" contains an invalid JSON",
                            .requests = std::vector<std::string>{}},
                           {.name = "destroy", .destroy = true}});
  res().Run({{.name = "refused at create",
              .config = includeConfig(refused),
              .error = "property include update: unmarshalling rules failed: ",
              .requests = std::vector<std::string>{"POST /vobo/v1/includes"}}});
}

INSTANTIATE_TEST_SUITE_P(Serving, IncludeResource, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
