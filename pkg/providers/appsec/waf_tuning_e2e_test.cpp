// WAF tuning end to end: the protection switches, the policy protections data source, and the
// rule and attack group actions of both rule sets, through the test provider binary against the
// loopback security fake.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/testing/fake_waf_tuning.h"
#include "pkg/providers/appsec/waf_actions.h"

namespace providers::appsec {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::Errors;
using korvel::testing::JoinLines;
using korvel::testing::JSONOf;
using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using sdk::values::Value;
using testing::FakeSecurityPolicies;
using testing::FakeWAFTuning;

constexpr char kWafTuningPolicy[] = "AAAA_81230";
// Tests further down write this number out as 699989, in the JSON of the failure cases and in the
// search of the rules table, so a new value has to be entered there as well.
constexpr int kRule = 699989;

// Handed to the provider start and used as keys of the resource map. The schema test expects one
// and the same signature from these types, so a type with other attributes does not belong here.
constexpr const char* kSwitchTypes[] = {
    "korvel_appsec_api_constraints_protection",
    "korvel_appsec_ip_geo_protection",
    "korvel_appsec_malware_protection",
    "korvel_appsec_rate_protection",
    "korvel_appsec_reputation_protection",
    "korvel_appsec_slowpost_protection",
    "korvel_appsec_waf_protection",
};
constexpr const char* kActionTypes[] = {
    "korvel_appsec_rule",
    "korvel_appsec_eval_rule",
    "korvel_appsec_attack_group",
    "korvel_appsec_eval_group",
};
// Kept apart from the resources because the provider start takes the two lists separately and they
// land in different harness maps. Some names differ from a resource's by one letter, and a wrong
// key is not caught at compile time.
constexpr const char* kDataTypes[] = {
    "korvel_appsec_security_policy_protections",
    "korvel_appsec_rules",
    "korvel_appsec_eval_rules",
    "korvel_appsec_attack_groups",
    "korvel_appsec_eval_groups",
};

// The provider, the fake and its API come from the base, and the harnesses are built on that
// provider. As members of the derived struct the maps are destroyed before the base, so the
// harnesses do not outlive it.
struct WafTuningShared : korvel::testing::SuiteProvider<FakeSecurityPolicies> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::map<std::string, std::unique_ptr<DataSourceHarness>> data;
};

// One provider and one fake serve the whole suite. Tests stay independent because SetUp resets the
// fake's stores and the request record, and tests that need data make their own configuration with
// newPolicy. The provider's stderr is not reset here, so a log check needs text that earlier tests
// cannot have produced.
class WAFTuning : public ::testing::Test {
 protected:
  // Runs once before the first test and asserts nothing itself. When the start does not succeed it
  // leaves the harness maps empty, and SetUp then reports the failure or the skip for each test.
  static void SetUpTestSuite() {
    shared_ = new WafTuningShared;
    WafTuningShared& s = *shared_;
    std::vector<std::string> resources(std::begin(kSwitchTypes), std::end(kSwitchTypes));
    resources.insert(resources.end(), std::begin(kActionTypes), std::end(kActionTypes));
    std::vector<std::string> data(std::begin(kDataTypes), std::end(kDataTypes));
    // The log checks search the provider's stderr, and the entry lines of the group types are
    // among the things they look for. A less detailed level than DEBUG could leave such lines out.
    s.Start({.serving = korvel::testing::Serving::TestHost, .env = {{"TF_LOG", "DEBUG"}}},
            resources, data);
    if (!s.ready()) return;
    for (const auto& t : resources) {
      // The documents are stored as the platform re-encodes them, not as written.
      std::vector<std::string> departures;
      // The choice goes by name: korvel_appsec_eval_rule and korvel_appsec_attack_group match,
      // korvel_appsec_rate_protection does not. A switch type whose name held either word would be
      // given the departure too, although it has no such attribute.
      if (std::string(t).find("rule") != std::string::npos ||
          std::string(t).find("group") != std::string::npos) {
        departures.push_back("condition_exception");
      }
      s.resources[t] = std::make_unique<ResourceHarness>(*s.provider, t, departures);
    }
    for (const auto& t : data) s.data[t] = std::make_unique<DataSourceHarness>(*s.provider, t);
  }
  // The object is allocated before the start is tried, so there is one to delete even when the
  // start failed.
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  // The order counts. A fatal assertion or a skip here keeps googletest from running the test
  // body, so the resets, which dereference the API pointer, are reached just when the provider has
  // started.
  void SetUp() override {
    ASSERT_EQ(shared_->failure, "");
    if (!shared_->skip.empty()) GTEST_SKIP() << shared_->skip;
    shared_->fake.configs.Reset();
    shared_->fake.waf.Reset();
    api().Reset();
  }

  static FakeWAFTuning& waf() { return shared_->fake.waf; }
  static session::testing::FakeAPI& api() { return *shared_->api; }
  // The type has to be one from kSwitchTypes or kActionTypes: operator[] adds an empty pointer for
  // an unknown name, and the result is dereferenced at once.
  static ResourceHarness& resource(const std::string& type) { return *shared_->resources[type]; }
  static DataSourceHarness& data(const std::string& type) { return *shared_->data[type]; }

  // A configuration with one version and the policy kPolicy with rules kRule and 950002 and the
  // groups SQL and XSS.
  static int newPolicy(const std::string& mode = "KRS") {
    // Version 1 is the one version made here, which is why policyPath can default to it: the
    // requests the tests look for are under versions/1.
    testing::FakeAppsec::Config c{.name = "waf", .description = "waf tuning"};
    c.versions[1] = {.number = 1};
    int id = shared_->fake.configs.Add(c);
    // Both rules and both groups begin with the action "alert" and no document, in the active and
    // the evaluation set alike. Later expectations, such as "alert" for rule 950002 and for group
    // XSS, rest on that.
    waf().AddPolicy(id, kWafTuningPolicy, {kRule, 950002}, {"SQL", "XSS"}, mode);
    return id;
  }
  // For configuration 7 this gives "/appsec/v1/configs/7/versions/1/security-policies/AAAA_81230".
  // Tests append the rest, such as "/protections" or "/mode", and look the result up in the fake's
  // request record.
  static std::string policyPath(int config, int version = 1) {
    return base::Sprintf("/appsec/v1/configs/%d/versions/%d/security-policies/%s", config, version,
                         kWafTuningPolicy);
  }
  // Comparing the result with a vector of one element checks two things: what was sent, and that
  // it was sent once. Requests since the last api().Reset() count, so tests reset just before the
  // step they examine.
  static std::vector<std::string> bodies(const std::string& method, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : api().RequestsTo(method, path)) out.push_back(r.Body);
    return out;
  }

  // Static because googletest makes a new fixture object for each test, while the provider has to
  // outlast them.
  static WafTuningShared* shared_;
};

WafTuningShared* WAFTuning::shared_ = nullptr;

// Each switch type names its own switch alone, keeps no planned change after apply, and is
// turned off when destroyed; the other switches of the policy stay as they were.
TEST_F(WAFTuning, EachSwitchOnAndOff) {
  // `key` is the member name the switch has in the PUT body. Seven of the policy's eight switches
  // are in this table; applySnarvControls is not, which makes it usable as the bystander below.
  struct Case {
    const char* type;
    const char* key;
  } cases[] = {
      {"korvel_appsec_api_constraints_protection", "applyApiConstraints"},
      {"korvel_appsec_ip_geo_protection", "applyNetworkLayerControls"},
      {"korvel_appsec_malware_protection", "applyMalwareControls"},
      {"korvel_appsec_rate_protection", "applyRateControls"},
      {"korvel_appsec_reputation_protection", "applyReputationControls"},
      {"korvel_appsec_slowpost_protection", "applySlowPostControls"},
      {"korvel_appsec_waf_protection", "applyApplicationLayerControls"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    int config = newPolicy();
    // Turned on beforehand and checked again at the end of the round. A write that cleared more
    // than its own key would turn it off and fail that last expectation.
    waf().SetSwitch(config, kWafTuningPolicy, "applySnarvControls", true);
    ResourceHarness& r = resource(c.type);
    const std::string path = policyPath(config) + "/protections";
    // %q writes the policy as a quoted JSON string and %t the switch as a bare word, so for
    // configuration 7 and `on` true the text is
    // {"config_id":7,"security_policy_id":"AAAA_81230","enabled":true}.
    auto config_of = [&](bool on) {
      return r.Config(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"enabled":%t})",
                                    config, kWafTuningPolicy, on));
    };

    api().Reset();
    auto on = r.Change(r.Null(), config_of(true), "on");
    ASSERT_EQ(Errors(on.diags), std::vector<std::string>{});
    // For the rate type the body has to be exactly {"applyRateControls":true}. A body with further
    // keys fails even if their values are right, because it could overwrite a switch that another
    // resource manages.
    EXPECT_EQ(bodies("PUT", path), std::vector<std::string>{base::Sprintf(R"({%q:true})", c.key)});
    EXPECT_EQ(Str(on.state, "id"), base::Sprintf("%d:%s", config, kWafTuningPolicy));
    EXPECT_EQ(Str(on.state, "enabled"), "true");
    EXPECT_TRUE(waf().Switch(config, kWafTuningPolicy, c.key));
    r.ExpectNoChange(on.state, config_of(true), "after on");
    // The table shows all eight switches of the policy, as the policy's data source does.
    auto policy_data = data("korvel_appsec_security_policy_protections")
                           .ReadOK(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})",
                                                 config, kWafTuningPolicy),
                                   "policy protections");
    // The title is looked for first, so that the equality below cannot pass on two empty texts.
    EXPECT_NE(Str(on.state, "output_text").find("Security Policy Protections"), std::string::npos)
        << Str(on.state, "output_text");
    EXPECT_EQ(Str(on.state, "output_text"), Str(policy_data, "output_text"));

    api().Reset();
    // Passing the state of the step before makes this an update and not a second create.
    auto off = r.Change(on.state, config_of(false), "off");
    ASSERT_EQ(Errors(off.diags), std::vector<std::string>{});
    // The key is sent also when false.
    EXPECT_EQ(bodies("PUT", path), std::vector<std::string>{base::Sprintf(R"({%q:false})", c.key)});
    EXPECT_EQ(Str(off.state, "enabled"), "false");
    r.ExpectNoChange(off.state, config_of(false), "after off");

    // Turned on outside Terraform: the next read shows it.
    waf().SetSwitch(config, kWafTuningPolicy, c.key, true);
    // The state handed in still says "false", so the "true" expected below can come just from the
    // platform's answer.
    auto refreshed = r.Refresh(off.state);
    ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(refreshed.state, "enabled"), "true");

    api().Reset();
    // The switch is on here, both in the state and in the fake. The false in the PUT and in the
    // store is therefore the work of the destroy and not left over from the off step.
    auto removed = r.Remove(refreshed.state, "destroy");
    ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
    EXPECT_EQ(bodies("PUT", path), std::vector<std::string>{base::Sprintf(R"({%q:false})", c.key)});
    EXPECT_FALSE(waf().Switch(config, kWafTuningPolicy, c.key));
    EXPECT_TRUE(waf().Switch(config, kWafTuningPolicy, "applySnarvControls"));
  }
}

// A switch taken from a resource made in the same apply reads as off at plan, as a switch that
// is off does: the table it shows is still planned unknown.
TEST_F(WAFTuning, ASwitchUnknownAtPlanLeavesTheTableUnknown) {
  int config = newPolicy();
  ResourceHarness& r = resource("korvel_appsec_rate_protection");
  auto config_of = [&](bool on) {
    return r.Config(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"enabled":%t})",
                                  config, kWafTuningPolicy, on));
  };
  // The switch is off first, so an unknown value that reads as off looks like no change at all.
  // That is the case in which the table could be planned as its old text.
  auto off = r.Change(r.Null(), config_of(false), "off");
  ASSERT_EQ(Errors(off.diags), std::vector<std::string>{});

  // The plan sees `enabled` as unknown, and the apply gets the same configuration with the value
  // filled in as true, as happens when another resource supplies it during the apply.
  auto on = r.ChangeWithUnknowns(
      off.state, korvel::testing::WithUnknown(config_of(true), {"enabled"}), config_of(true), "on");
  ASSERT_EQ(Errors(on.diags), std::vector<std::string>{});
  // Str renders an unknown value as "<unknown>". Had the old table been planned instead, it would
  // disagree with the applied one as soon as the switch goes on.
  EXPECT_EQ(Str(on.planned, "output_text"), "<unknown>");
  EXPECT_EQ(Str(on.state, "enabled"), "true");
  EXPECT_TRUE(waf().Switch(config, kWafTuningPolicy, "applyRateControls"));
  r.ExpectNoChange(on.state, config_of(true), "after on");
}

TEST_F(WAFTuning, SwitchIdentifiers) {
  int config = newPolicy();
  // Switched on before the import, because "true" cannot be mistaken for a default or for a value
  // that was not read.
  waf().SetSwitch(config, kWafTuningPolicy, "applyRateControls", true);
  ResourceHarness& r = resource("korvel_appsec_rate_protection");
  auto imported = r.ImportAndRead(base::Sprintf("%d:%s", config, kWafTuningPolicy));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "config_id"), std::to_string(config));
  EXPECT_EQ(Str(imported.state, "security_policy_id"), kWafTuningPolicy);
  EXPECT_EQ(Str(imported.state, "enabled"), "true");

  // The identifier has exactly two parts. For configuration 7 the samples are "7" with one part
  // and "7:AAAA_81230:x" with three, so a surplus part has to be refused and not ignored.
  for (const std::string& id :
       {std::to_string(config), base::Sprintf("%d:%s:x", config, kWafTuningPolicy)}) {
    auto bad = r.ImportAndRead(id);
    EXPECT_EQ(
        Errors(bad.diags),
        std::vector<std::string>{base::Sprintf(
            "ID '%s' incorrectly formatted: should be of form 'configID:securityPolicyID'", id)})
        << id;
  }

  // Another policy for an existing switch is refused at plan time, not replaced.
  api().Reset();
  auto moved =
      r.Change(imported.state,
               r.Config(base::Sprintf(
                   R"({"config_id":%d,"security_policy_id":"BBBB_1","enabled":true})", config)),
               "move");
  EXPECT_EQ(Errors(moved.diags),
            std::vector<std::string>{base::Sprintf(
                "security_policy_id value BBBB_1 specified in configuration differs from resource "
                "ID's value %s",
                kWafTuningPolicy)});
  // The {rest...} pattern covers any path below the prefix, so this shows that no PUT went out for
  // the old policy or the new one.
  EXPECT_TRUE(api().RequestsMatching("PUT", "/appsec/v1/{rest...}").empty());
}

TEST_F(WAFTuning, PolicyProtectionsDataSource) {
  int config = newPolicy();
  DataSourceHarness& d = data("korvel_appsec_security_policy_protections");
  const std::string cfg =
      base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})", config, kWafTuningPolicy);
  auto off = d.ReadOK(cfg, "all off");
  // The data source uses the configuration id alone as its id, so reads of two policies of one
  // configuration give the same id. The switch resources join configuration and policy.
  EXPECT_EQ(Str(off, "id"), std::to_string(config));
  // Every key also when false, the malware switch last.
  EXPECT_EQ(Str(off, "json"),
            R"({"applyApiConstraints":false,"applyApplicationLayerControls":false,)"
            R"("applySnarvControls":false,"applyNetworkLayerControls":false,)"
            R"("applyRateControls":false,"applyReputationControls":false,)"
            R"("applySlowPostControls":false,"applyMalwareControls":false})");
  EXPECT_EQ(Str(off, "apply_malware_controls"), "false");

  struct Case {
    const char* key;
    const char* attribute;
  } cases[] = {
      {"applyApiConstraints", "apply_api_constraints"},
      {"applyApplicationLayerControls", "apply_application_layer_controls"},
      {"applySnarvControls", "apply_snarv_controls"},
      {"applyMalwareControls", "apply_malware_controls"},
      {"applyNetworkLayerControls", "apply_network_layer_controls"},
      {"applyRateControls", "apply_rate_controls"},
      {"applyReputationControls", "apply_reputation_controls"},
      {"applySlowPostControls", "apply_slow_post_controls"},
  };
  for (const auto& c : cases) {
    // Adding the policy again under the same identifier puts one in place with its switches off.
    // Without this, keys turned on in earlier rounds would stay on: in the second round
    // applyApiConstraints would still read "true" where "false" is expected.
    waf().AddPolicy(config, kWafTuningPolicy, {}, {});
    waf().SetSwitch(config, kWafTuningPolicy, c.key, true);
    auto one = d.ReadOK(cfg, c.key);
    for (const auto& other : cases) {
      // This compares pointers, not text. It works because `c` and `other` walk the same array, so
      // the same entry gives the same pointer. Eight rounds of eight checks show that no key fills
      // a neighbour's attribute.
      EXPECT_EQ(Str(one, other.attribute), other.key == c.key ? "true" : "false")
          << c.key << " on, " << other.attribute;
    }
  }

  auto [summary, detail] = d.ReadError(
      base::Sprintf(R"({"config_id":%d,"security_policy_id":"NOPE_1"})", config), "unknown");
  EXPECT_NE(summary.find("Security policy NOPE_1 not found"), std::string::npos) << summary;
}

// The document is sent as written and stays as written while the platform holds it so, after
// the apply and a refresh; an import stores the platform's answer re-encoded. A document with
// other whitespace and member order plans no change; a changed one does.
TEST_F(WAFTuning, RuleConditionException) {
  int config = newPolicy();
  ResourceHarness& r = resource("korvel_appsec_rule");
  // Differs from the platform's form in whitespace and member order: "exception" stands before
  // "conditions", and "positiveMatch" before "paths" and "type". If the text were normalised on
  // its way into the state, the comparisons with `written` would fail.
  const std::string written = R"({
    "exception": {"headerCookieOrParamValues": ["x-debug"], "anyHeaderCookieOrParam": ["cookie"]},
    "conditions": [{"positiveMatch": true, "paths": ["/api"], "type": "pathMatch"}]
  })";
  // %q turns the document into a JSON string with its quotes and line breaks escaped, because
  // condition_exception is a text attribute that holds JSON and not a nested object.
  auto config_of = [&](const std::string& action, const std::string& document) {
    return r.Config(base::Sprintf(
        R"({"config_id":%d,"security_policy_id":%q,"rule_id":%d,"rule_action":%q,"condition_exception":%q})",
        config, kWafTuningPolicy, kRule, action, document));
  };
  const std::string write_path =
      policyPath(config) + base::Sprintf("/rules/%d", kRule) + "/action-condition-exception";

  auto created = r.Change(r.Null(), config_of("deny", written), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // The whitespace is gone but the member order is the written one. That tells the raw document
  // from one decoded into the client's record and encoded again, which would start with
  // "conditions", as the imported state below does.
  EXPECT_EQ(
      bodies("PUT", write_path),
      std::vector<std::string>{
          R"({"action":"deny","conditionException":{"exception":{"headerCookieOrParamValues":["x-debug"],"anyHeaderCookieOrParam":["cookie"]},"conditions":[{"positiveMatch":true,"paths":["/api"],"type":"pathMatch"}]}})"});
  EXPECT_EQ(Str(created.state, "id"), base::Sprintf("%d:%s:%d", config, kWafTuningPolicy, kRule));
  EXPECT_EQ(Str(created.state, "rule_action"), "deny");
  EXPECT_EQ(Str(created.state, "condition_exception"), written);
  // The read starts from the created state and so has the written text at hand. It keeps that text
  // because the platform's document has the same content. The whole state is compared, so the
  // other attributes must not change either.
  const Value refreshed = r.Read(created.state, "refresh");
  EXPECT_EQ(JSONOf(refreshed), JSONOf(created.state));
  r.ExpectNoChange(created.state, config_of("deny", written), "as written");
  // An import begins with the identifier alone. There is no written text to keep, so the state
  // gets the encoding of the client's record, with "type" before "paths" before "positiveMatch".
  auto imported = r.ImportAndRead(Str(created.state, "id"));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(
      Str(imported.state, "condition_exception"),
      R"({"conditions":[{"type":"pathMatch","paths":["/api"],"positiveMatch":true}],"exception":{"anyHeaderCookieOrParam":["cookie"],"headerCookieOrParamValues":["x-debug"]}})");
  // The imported text and the written one differ as strings, so a plan without changes shows that
  // the documents are compared by content.
  r.ExpectNoChange(imported.state, config_of("deny", written), "imported");

  // Another path is a change, sent as written.
  const std::string changed =
      R"({"conditions":[{"type":"pathMatch","positiveMatch":true,"paths":["/v2"]}]})";
  auto planned = r.Plan(created.state, config_of("deny", changed), "changed document");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(planned.value, "condition_exception"), changed);
  api().Reset();
  // Besides the new path, this document has no "exception" member. The write replaces the stored
  // document as a whole, and the import further down shows that nothing of the old exception is
  // merged in.
  auto updated = r.Change(created.state, config_of("deny", changed), "update");
  ASSERT_EQ(Errors(updated.diags), std::vector<std::string>{});
  // The document is already compact, so the expected body can be built by plain concatenation.
  // With `written` and its line breaks that would not match.
  EXPECT_EQ(bodies("PUT", write_path),
            std::vector<std::string>{R"({"action":"deny","conditionException":)" + changed + "}"});
  EXPECT_EQ(Str(updated.state, "condition_exception"), changed);
  EXPECT_EQ(Str(r.ImportAndRead(Str(created.state, "id")).state, "condition_exception"),
            R"({"conditions":[{"type":"pathMatch","paths":["/v2"],"positiveMatch":true}]})");

  // "none" with any document, "{}" included, is refused before anything is written.
  api().Reset();
  // "{}" holds no condition and is refused all the same: what counts is that a document is given.
  // The rule keeps the "deny" it got from the update.
  auto refused = r.Change(updated.state, config_of("none", "{}"), "none with a document");
  EXPECT_EQ(Errors(refused.diags),
            std::vector<std::string>{
                "action cannot be 'none' if non-empty condition/exception is supplied"});
  EXPECT_TRUE(api().RequestsTo("PUT", write_path).empty());

  // Destroy puts the action back to "none" without conditions.
  api().Reset();
  auto removed = r.Remove(updated.state, "destroy");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
  // The body has no conditionException member at all, neither null nor {}. The fake's record,
  // compared next, has none either, so the document of the update is gone.
  EXPECT_EQ(bodies("PUT", write_path), std::vector<std::string>{R"({"action":"none"})"});
  EXPECT_EQ(waf().Action(config, kWafTuningPolicy, FakeWAFTuning::kRules, std::to_string(kRule)),
            nlohmann::json({{"action", "none"}}));
}

TEST_F(WAFTuning, RuleWritesNeedAnAction) {
  int config = newPolicy();
  ResourceHarness& r = resource("korvel_appsec_rule");
  // rule_action is optional and computed in this type's schema, so a configuration without it
  // passes validation. The refusal has to come from the provider's own code, and before a PUT is
  // sent.
  auto out =
      r.Change(r.Null(),
               r.Config(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"rule_id":%d})",
                                      config, kWafTuningPolicy, kRule)),
               "no action");
  EXPECT_EQ(Errors(out.diags), std::vector<std::string>{"value not found: rule_action"});
  EXPECT_TRUE(api().RequestsMatching("PUT", "/appsec/v1/{rest...}").empty());

  // An action without a document sends no conditionException member; import fills every
  // attribute from the platform.
  api().Reset();
  auto created =
      r.Change(r.Null(),
               r.Config(base::Sprintf(
                   R"({"config_id":%d,"security_policy_id":%q,"rule_id":%d,"rule_action":"none"})",
                   config, kWafTuningPolicy, kRule)),
               "none without a document");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  EXPECT_EQ(bodies("PUT", policyPath(config) +
                              base::Sprintf("/rules/%d/action-condition-exception", kRule)),
            std::vector<std::string>{R"({"action":"none"})"});

  // Set directly in the fake, so the imported values can come from the platform alone.
  // "unknownMember" is there to be lost: the read decodes into the client's record, and a member
  // the record does not know is not encoded again.
  waf().SetAction(
      config, kWafTuningPolicy, FakeWAFTuning::kRules, std::to_string(kRule),
      nlohmann::json::parse(
          R"({"action":"alert","conditionException":{"conditions":[{"type":"ipMatch","ips":["192.0.2.0/24"],"positiveMatch":false}],"unknownMember":1}})"));
  auto imported = r.ImportAndRead(base::Sprintf("%d:%s:%d", config, kWafTuningPolicy, kRule));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "rule_id"), std::to_string(kRule));
  EXPECT_EQ(Str(imported.state, "rule_action"), "alert");
  EXPECT_EQ(Str(imported.state, "condition_exception"),
            R"({"conditions":[{"type":"ipMatch","ips":["192.0.2.0/24"],"positiveMatch":false}]})");
  // A rule identifier takes three parts; for configuration 7 the samples are "7:AAAA_81230" and
  // "7:AAAA_81230:699989:1". The first has the form of a switch identifier and still has to be
  // refused here.
  for (const std::string& id : {base::Sprintf("%d:%s", config, kWafTuningPolicy),
                                base::Sprintf("%d:%s:%d:1", config, kWafTuningPolicy, kRule)}) {
    EXPECT_EQ(
        Errors(r.ImportAndRead(id).diags),
        std::vector<std::string>{base::Sprintf("ID '%s' incorrectly formatted: should be of form "
                                               "'configID:securityPolicyID:ruleID'",
                                               id)});
  }
}

// The identifier names the rule or group an action is written to: another one replaces the
// action (the old one set back to none, the new one written) rather than an update that would
// keep writing the old one while the configuration names another.
TEST_F(WAFTuning, AnotherRuleOrGroupReplacesTheAction) {
  struct Case {
    const char* type;
    const char* set;
    const char* attribute;
    const char* action;
    std::string from, to;  // as JSON values
  } cases[] = {
      {"korvel_appsec_rule", FakeWAFTuning::kRules, "rule_id", "rule_action", std::to_string(kRule),
       "950002"},
      {"korvel_appsec_eval_rule", FakeWAFTuning::kEvalRules, "rule_id", "rule_action",
       std::to_string(kRule), "950002"},
      {"korvel_appsec_attack_group", FakeWAFTuning::kAttackGroups, "attack_group",
       "attack_group_action", R"("SQL")", R"("XSS")"},
      {"korvel_appsec_eval_group", FakeWAFTuning::kEvalGroups, "attack_group",
       "attack_group_action", R"("SQL")", R"("XSS")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    int config = newPolicy();
    ResourceHarness& r = resource(c.type);
    // The target goes in with %s because its quotes, if it has them, are already part of the text.
    // %q would turn the number 950002 into a string and quote "XSS" a second time.
    auto json = [&](const std::string& target) {
      return base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,%q:%s,%q:"deny"})", config,
                           kWafTuningPolicy, c.attribute, target, c.action);
    };
    // Drops the JSON quotes, so "SQL" becomes the bare SQL while 699989 stays as it is.
    // Identifiers and the fake's lookups use the bare form.
    auto name = [](std::string v) {
      std::erase(v, '"');
      return v;
    };
    auto created = r.Change(r.Null(), r.Config(json(c.from)), "create");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});

    api().Reset();
    auto planned = r.Change(created.state, r.Config(json(c.to)), "another target");
    EXPECT_EQ(Errors(planned.diags), std::vector<std::string>{});
    // The change ends at the plan when an attribute forces a replacement. `replace` names that
    // attribute, and the empty PUT list checked next shows that nothing was applied yet.
    EXPECT_EQ(planned.replace, std::vector<std::string>{c.attribute});
    EXPECT_TRUE(api().RequestsMatching("PUT", "/appsec/v1/{rest...}").empty());

    // The two halves of the replacement are run by hand: the old target is destroyed first and the
    // new one created after it, which is Terraform's default order.
    ASSERT_EQ(Errors(r.Remove(created.state, "destroy the old").diags), std::vector<std::string>{});
    auto replaced = r.Change(r.Null(), r.Config(json(c.to)), "create the new");
    ASSERT_EQ(Errors(replaced.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(replaced.state, "id"),
              base::Sprintf("%d:%s:%s", config, kWafTuningPolicy, name(c.to)));
    // Both targets started as "alert", so "none" on the old one and "deny" on the new one can each
    // come just from a write of this test.
    EXPECT_EQ(waf().Action(config, kWafTuningPolicy, c.set, name(c.from)),
              nlohmann::json({{"action", "none"}}));
    EXPECT_EQ(waf().Action(config, kWafTuningPolicy, c.set, name(c.to)),
              nlohmann::json({{"action", "deny"}}));
    r.ExpectNoChange(replaced.state, r.Config(json(c.to)), "after the replacement");
  }
}

// The evaluation twin writes and reads its own rule set; the active rule of the same number is
// left alone, and each destroy resets only its own.
TEST_F(WAFTuning, EvaluationRuleBesideActiveRule) {
  int config = newPolicy();
  ResourceHarness& active = resource("korvel_appsec_rule");
  ResourceHarness& eval = resource("korvel_appsec_eval_rule");
  const std::string document = R"({"exception":{"anyHeaderCookieOrParam":["session"]}})";
  const std::string active_json =
      base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"rule_id":%d,"rule_action":"deny"})",
                    config, kWafTuningPolicy, kRule);
  // The two rules share their number but differ in action and document, so a mix-up of the rule
  // sets would show in the comparisons below.
  const std::string eval_json = base::Sprintf(
      R"({"config_id":%d,"security_policy_id":%q,"rule_id":%d,"rule_action":"alert","condition_exception":%q})",
      config, kWafTuningPolicy, kRule, document);

  auto a = active.Change(active.Null(), active.Config(active_json), "active");
  ASSERT_EQ(Errors(a.diags), std::vector<std::string>{});
  auto e = eval.Change(eval.Null(), eval.Config(eval_json), "evaluation");
  ASSERT_EQ(Errors(e.diags), std::vector<std::string>{});
  // Both types build the identifier from configuration, policy and rule number, so the two are
  // equal. It is the resource type, and with it the endpoint, that tells the rules apart.
  EXPECT_EQ(Str(a.state, "id"), Str(e.state, "id"));
  EXPECT_EQ(Str(e.state, "condition_exception"), document);
  EXPECT_EQ(waf().Action(config, kWafTuningPolicy, FakeWAFTuning::kRules, std::to_string(kRule)),
            nlohmann::json({{"action", "deny"}}));
  EXPECT_EQ(
      waf().Action(config, kWafTuningPolicy, FakeWAFTuning::kEvalRules, std::to_string(kRule)),
      nlohmann::json::parse(R"({"action":"alert","conditionException":)" + document + "}"));
  // Both are read again after both writes, so a write that had reached the other set would appear
  // as a planned change here.
  active.ExpectNoChange(active.Read(a.state, "active read"), active.Config(active_json), "active");
  eval.ExpectNoChange(eval.Read(e.state, "eval read"), eval.Config(eval_json), "evaluation");

  api().Reset();
  ASSERT_EQ(Errors(eval.Remove(e.state, "destroy evaluation").diags), std::vector<std::string>{});
  EXPECT_EQ(bodies("PUT", policyPath(config) +
                              base::Sprintf("/eval-rules/%d/action-condition-exception", kRule)),
            std::vector<std::string>{R"({"action":"none"})"});
  // The "rules" segment of this pattern does not match "eval-rules", so the PUT found just above
  // is not counted.
  EXPECT_TRUE(api()
                  .RequestsMatching("PUT",
                                    "/appsec/v1/configs/{c}/versions/{v}/security-policies/{p}/"
                                    "rules/{r}/action-condition-exception")
                  .empty());
  EXPECT_EQ(waf().Action(config, kWafTuningPolicy, FakeWAFTuning::kRules, std::to_string(kRule)),
            nlohmann::json({{"action", "deny"}}));
}

// Both group twins keep only the members the platform's group record knows.
TEST_F(WAFTuning, AttackGroupTwins) {
  int config = newPolicy();
  // Uses members that the group record keeps, so the platform's answer has the same content and
  // the text stays as written. The conditions sit under "advancedExceptions"; a top-level
  // "conditions" member, as rules have it, is lost in the refresh below.
  const std::string document =
      R"({"advancedExceptions":{"conditionOperator":"AND","conditions":[{"type":"hostMatch","hosts":["a.example.test"],"positiveMatch":true}]},"exception":{"specificHeaderCookieParamXmlOrJsonNames":[{"names":["q"],"selector":"ARGS","wildcard":true}]}})";
  struct Case {
    const char* type;
    const char* set;
  } cases[] = {
      {"korvel_appsec_attack_group", FakeWAFTuning::kAttackGroups},
      {"korvel_appsec_eval_group", FakeWAFTuning::kEvalGroups},
  };
  // Both rounds use the one policy made above. Each set has its own SQL group, so the destroy at
  // the end of the first round does not touch what the second one works on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ResourceHarness& r = resource(c.type);
    const std::string json = base::Sprintf(
        R"({"config_id":%d,"security_policy_id":%q,"attack_group":"SQL","attack_group_action":"deny","condition_exception":%q})",
        config, kWafTuningPolicy, document);
    api().Reset();
    auto created = r.Change(r.Null(), r.Config(json), "create");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(created.state, "id"), base::Sprintf("%d:%s:SQL", config, kWafTuningPolicy));
    EXPECT_EQ(Str(created.state, "condition_exception"), document);
    r.ExpectNoChange(created.state, r.Config(json), "after create");

    // A document with members the group record lacks is sent whole and stored without them.
    waf().SetAction(
        config, kWafTuningPolicy, c.set, "SQL",
        nlohmann::json::parse(
            R"({"action":"alert","conditionException":{"conditions":[{"type":"pathMatch","paths":["/x"]}],"exception":{"anyHeaderCookieOrParam":["c"],"specificHeaderCookieParamXmlOrJsonNames":[{"names":["n"],"selector":"JSON"}]}}})"));
    // The document in the state no longer has the platform's content, so the refresh puts the
    // record's encoding in its place. "conditions" and "anyHeaderCookieOrParam" drop out on the
    // way, while "names" and "selector" remain.
    auto refreshed = r.Refresh(created.state);
    ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(refreshed.state, "attack_group_action"), "alert");
    EXPECT_EQ(
        Str(refreshed.state, "condition_exception"),
        R"({"exception":{"specificHeaderCookieParamXmlOrJsonNames":[{"names":["n"],"selector":"JSON"}]}})");

    api().Reset();
    ASSERT_EQ(Errors(r.Remove(refreshed.state, "destroy").diags), std::vector<std::string>{});
    // `set` goes into the path as it is: the name of the fake's store is also the URL segment,
    // such as attack-groups for the active groups.
    EXPECT_EQ(bodies("PUT", policyPath(config) + "/" + c.set + "/SQL/action-condition-exception"),
              std::vector<std::string>{R"({"action":"none"})"});
  }
  // The active group's entry lines begin with a blank, the evaluation group's do not.
  for (const char* line : {R"("@message":" in resourceAttackGroupCreate")",
                           R"("@message":"in resourceEvalGroupDelete")"}) {
    // The searched text includes the quote that opens the message, so the leading blank counts.
    // Without that quote, "in resourceAttackGroupCreate" would be found with or without the blank.
    EXPECT_NE(shared_->provider->StderrWith(line).find(line), std::string::npos) << line;
  }
  // Neither write touched the other set's group.
  EXPECT_EQ(waf().Action(config, kWafTuningPolicy, FakeWAFTuning::kAttackGroups, "XSS"),
            nlohmann::json({{"action", "alert"}}));
}

// A failed call ends the step with the API's text and is logged as each type words it.
TEST_F(WAFTuning, FailedCallsAreLoggedInEachTypesWords) {
  enum Step { Create, Update, Read, Delete };
  // `line` keeps the spelling, quotes and letter case that belong to the type and step. The API
  // constraints type, for one, logs UpdateAPIConstraints on create but
  // UpdateAPIConstraintsProtection on update, so these strings must not be made uniform.
  struct Case {
    const char* name;
    const char* type;
    const char* config;   // with %d for the configuration and %q for the policy
    // Empty where the step is not Update, as nothing reads it then.
    const char* changed;  // the update's configuration, same form
    Step step;
    const char* method;
    const char* pattern;  // under the policy
    const char* line;     // logged before the API's text
  } cases[] = {
      {"waf switch write", "korvel_appsec_waf_protection",
       R"({"config_id":%d,"security_policy_id":%q,"enabled":true})", "", Create, "PUT",
       "/protections", "calling UpdateWAFProtection: "},
      {"api constraints create", "korvel_appsec_api_constraints_protection",
       R"({"config_id":%d,"security_policy_id":%q,"enabled":true})", "", Create, "PUT",
       "/protections", "calling UpdateAPIConstraints: "},
      {"api constraints update", "korvel_appsec_api_constraints_protection",
       R"({"config_id":%d,"security_policy_id":%q,"enabled":true})",
       R"({"config_id":%d,"security_policy_id":%q,"enabled":false})", Update, "PUT", "/protections",
       "calling UpdateAPIConstraintsProtection: "},
      {"slow post read", "korvel_appsec_slowpost_protection",
       R"({"config_id":%d,"security_policy_id":%q,"enabled":true})", "", Read, "GET",
       "/protections", "calling GetSlowPostProtection: "},
      {"rule update", "korvel_appsec_rule",
       R"({"config_id":%d,"security_policy_id":%q,"rule_id":699989,"rule_action":"deny"})",
       R"({"config_id":%d,"security_policy_id":%q,"rule_id":699989,"rule_action":"alert"})", Update,
       "PUT", "/rules/{id}/action-condition-exception", "calling 'UpdateRule': "},
      {"rule read", "korvel_appsec_rule",
       R"({"config_id":%d,"security_policy_id":%q,"rule_id":699989,"rule_action":"deny"})", "",
       Read, "GET", "/rules/{id}", "calling 'GetRule': "},
      {"attack group read", "korvel_appsec_attack_group",
       R"({"config_id":%d,"security_policy_id":%q,"attack_group":"SQL","attack_group_action":"deny"})",
       "", Read, "GET", "/attack-groups/{id}", "calling 'getAttackGroup': "},
      {"attack group delete", "korvel_appsec_attack_group",
       R"({"config_id":%d,"security_policy_id":%q,"attack_group":"SQL","attack_group_action":"deny"})",
       "", Delete, "PUT", "/attack-groups/{id}/action-condition-exception",
       "calling 'RemoveAttackGroup': "},
      {"eval group create", "korvel_appsec_eval_group",
       R"({"config_id":%d,"security_policy_id":%q,"attack_group":"SQL","attack_group_action":"deny"})",
       "", Create, "PUT", "/eval-groups/{id}/action-condition-exception",
       "calling 'createEvalGroup': "},
      {"eval group update", "korvel_appsec_eval_group",
       R"({"config_id":%d,"security_policy_id":%q,"attack_group":"SQL","attack_group_action":"deny"})",
       R"({"config_id":%d,"security_policy_id":%q,"attack_group":"SQL","attack_group_action":"alert"})",
       Update, "PUT", "/eval-groups/{id}/action-condition-exception",
       "calling 'updateEvalGroup': "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int config = newPolicy();
    ResourceHarness& r = resource(c.type);
    auto config_of = [&](const char* form) {
      // The form comes out of the table at run time, so it is wrapped in RuntimeFormat. Each form
      // needs one %d followed by one %q to fit these arguments, which is why the rule number is
      // written out in the table.
      return r.Config(base::Sprintf(base::RuntimeFormat(form), config, kWafTuningPolicy));
    };
    // The case name goes into the API's text so that the log line searched for at the end belongs
    // to this case. With a fixed text, a line from an earlier round could be found instead.
    const std::string detail = base::Sprintf("refused: %s", c.name);
    const std::string body =
        base::Sprintf(R"({"type":"forbidden","title":"Forbidden","detail":%q})", detail);
    const std::string pattern =
        "/appsec/v1/configs/{c}/versions/{v}/security-policies/{p}" + std::string(c.pattern);
    // The provider joins title, type and detail of the body above into one line. For the case
    // "rule read" it ends in "Detail: refused: rule read".
    const std::string text = "Title: Forbidden; Type: forbidden; Detail: " + detail;

    Value state;
    // The failure is set up after this create on purpose: an update or a destroy uses the same PUT
    // endpoint, so the create would run into the failure itself. For a Create step the state stays
    // empty.
    if (c.step != Create) {
      auto created = r.Change(r.Null(), config_of(c.config), "create");
      ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
      state = created.state;
    }
    api().Fail(c.method, pattern, 403, body, 1);
    korvel::testing::ResourceHarness::Outcome out;
    switch (c.step) {
      case Create:
        out = r.Change(r.Null(), config_of(c.config), "create");
        break;
      case Update:
        out = r.Change(state, config_of(c.changed), "update");
        break;
      case Read:
        out = r.Refresh(state);
        break;
      case Delete:
        out = r.Remove(state, "destroy");
        break;
    }
    // The diagnostic holds the API's text and nothing else. The "calling ..." prefix belongs to
    // the log, where the next line looks for prefix and text together.
    EXPECT_EQ(Errors(out.diags), std::vector<std::string>{text});
    EXPECT_NE(shared_->provider->StderrWith(c.line + text).find(c.line + text), std::string::npos);
  }
}

// Each attribute as "name type mode" (R required, O optional, C computed), in name order.
std::string signature(const korvel::testing::tf::Block& block) {
  std::vector<std::string> parts;
  for (const auto& a : block.attributes) {
    if (a.name == "id") continue;
    // The letters can combine: rule_action of korvel_appsec_rule is optional and computed and
    // gives "OC", a required attribute gives "R".
    std::string mode =
        std::string(a.required ? "R" : "") + (a.optional ? "O" : "") + (a.computed ? "C" : "");
    parts.push_back(a.name + " " + a.type + " " + mode);
  }
  // Sorted so that the expected texts do not depend on the order in which the block lists its
  // attributes.
  std::sort(parts.begin(), parts.end());
  return JoinLines(parts);
}

std::string description(const korvel::testing::tf::Block& block, const std::string& name) {
  for (const auto& a : block.attributes) {
    if (a.name == name) return a.description;
  }
  // Tells a missing attribute from one with an empty description. The expectation of "" for
  // `enabled` of the rate type would otherwise hold even if the attribute were gone.
  return "<absent>";
}

TEST_F(WAFTuning, SchemasOfTheTwinsDifferWhereTheyShould) {
  for (const char* type : kSwitchTypes) {
    EXPECT_EQ(signature(shared_->provider->ResourceBlock(type)),
              "config_id \"number\" R\nenabled \"bool\" R\noutput_text \"string\" C\n"
              "security_policy_id \"string\" R\n")
        << type;
  }
  // The rule twins differ in the mode of rule_action, "OC" for the active type and "R" for the
  // evaluation one. Their data sources differ in its name, rule_action against eval_rule_action.
  struct Case {
    const char* type;
    bool resource;
    const char* signature;
  } cases[] = {
      {"korvel_appsec_rule", true,
       "condition_exception \"string\" O\nconfig_id \"number\" R\nrule_action \"string\" OC\n"
       "rule_id \"number\" R\nsecurity_policy_id \"string\" R"},
      {"korvel_appsec_eval_rule", true,
       "condition_exception \"string\" O\nconfig_id \"number\" R\nrule_action \"string\" R\n"
       "rule_id \"number\" R\nsecurity_policy_id \"string\" R"},
      {"korvel_appsec_attack_group", true,
       "attack_group \"string\" R\nattack_group_action \"string\" R\n"
       "condition_exception \"string\" O\nconfig_id \"number\" R\nsecurity_policy_id \"string\" R"},
      {"korvel_appsec_rules", false,
       "condition_exception \"string\" C\nconfig_id \"number\" R\njson \"string\" C\n"
       "output_text \"string\" C\nrule_action \"string\" C\nrule_id \"number\" O\n"
       "security_policy_id \"string\" R"},
      {"korvel_appsec_eval_rules", false,
       "condition_exception \"string\" C\nconfig_id \"number\" R\neval_rule_action \"string\" C\n"
       "json \"string\" C\noutput_text \"string\" C\nrule_id \"number\" O\n"
       "security_policy_id \"string\" R"},
      {"korvel_appsec_eval_groups", false,
       "attack_group \"string\" O\nattack_group_action \"string\" C\n"
       "condition_exception \"string\" C\nconfig_id \"number\" R\njson \"string\" C\n"
       "output_text \"string\" C\nsecurity_policy_id \"string\" R"},
  };
  for (const auto& c : cases) {
    const auto& block = c.resource ? shared_->provider->ResourceBlock(c.type)
                                   : shared_->provider->DataSourceBlock(c.type);
    // JoinLines ends the last line with a newline too, so it is added here and left out of the
    // table.
    EXPECT_EQ(signature(block), std::string(c.signature) + "\n") << c.type;
  }
  // The evaluation group resource has no entry in the table. Being equal to the attack group,
  // whose signature was checked above, covers it.
  EXPECT_EQ(signature(shared_->provider->ResourceBlock("korvel_appsec_eval_group")),
            signature(shared_->provider->ResourceBlock("korvel_appsec_attack_group")));
  EXPECT_EQ(signature(shared_->provider->DataSourceBlock("korvel_appsec_attack_groups")),
            signature(shared_->provider->DataSourceBlock("korvel_appsec_eval_groups")));
  EXPECT_EQ(
      description(shared_->provider->ResourceBlock("korvel_appsec_rate_protection"), "enabled"),
      "");
  EXPECT_EQ(
      description(shared_->provider->ResourceBlock("korvel_appsec_ip_geo_protection"), "enabled"),
      "Whether to enable IP/Geo protection");
  EXPECT_EQ(
      description(shared_->provider->ResourceBlock("korvel_appsec_eval_group"), "attack_group"),
      "Unique identifier of the evaluation attack group being modified");
  EXPECT_EQ(
      description(shared_->provider->DataSourceBlock("korvel_appsec_eval_groups"), "attack_group"),
      "Unique idenfier of the evaluation group for which to retrieve information");
}

TEST_F(WAFTuning, RulesDataSourceAsksForTheWAFModeOnly) {
  int config = newPolicy("QMV_AUTO");
  waf().SetAction(
      config, kWafTuningPolicy, FakeWAFTuning::kRules, std::to_string(kRule),
      nlohmann::json::parse(
          R"({"action":"deny","conditionException":{"conditions":[{"type":"pathMatch","paths":["/a"],"positiveMatch":true}]}})"));
  struct Case {
    const char* type;
    const char* action;
    bool asksMode;
    const char* list;
  } cases[] = {
      {"korvel_appsec_rules", "rule_action", true, "ruleActions"},
      {"korvel_appsec_eval_rules", "eval_rule_action", false, "evalRuleActions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    DataSourceHarness& d = data(c.type);
    api().Reset();
    auto all = d.ReadOK(
        base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})", config, kWafTuningPolicy),
        "every rule");
    // The mode decides the table of the active rules, which takes one more GET. The evaluation
    // rules do not depend on it, so a mode request there would be a failure.
    EXPECT_EQ(api().RequestsTo("GET", policyPath(config) + "/mode").size(), c.asksMode ? 1u : 0u)
        << JoinLines(api().Sent());
    EXPECT_EQ(Str(all, "id"), std::to_string(config));
    // Without rule_id the whole list is asked for, and the policy has two rules. There is no
    // single item to take an action from, so action and JSON stay null although the read succeeds.
    EXPECT_EQ(Str(all, c.action), "<null>");
    EXPECT_EQ(Str(all, "json"), "<null>");

    // The policy has no rule 12, so no item is kept. That is handled like the list of two, with
    // null attributes, and not as an error.
    auto missing =
        d.ReadOK(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"rule_id":12})", config,
                               kWafTuningPolicy),
                 "no such rule");
    EXPECT_EQ(Str(missing, c.action), "<null>");
    EXPECT_EQ(Str(missing, "json"), "<null>");

    auto plain =
        d.ReadOK(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"rule_id":950002})",
                               config, kWafTuningPolicy),
                 "rule without conditions");
    EXPECT_EQ(Str(plain, c.action), "alert");
    // The text null without angle brackets is the encoding of a missing document and is a value
    // that was set. Str shows an unset attribute as "<null>", so the two cases can be told apart.
    EXPECT_EQ(Str(plain, "condition_exception"), "null");
    EXPECT_EQ(Str(plain, "json"),
              base::Sprintf(R"({%q:[{"id":950002,"action":"alert"}]})", c.list));
  }
  // The QMV modes' table has a column for advanced exceptions.
  struct Mode {
    const char* mode;
    bool advanced;
  } modes[] = {{"QMV_AUTO", true}, {"QMV_MANUAL", true}, {"TRS", false}, {"", false}};
  for (const auto& m : modes) {
    // The mode changes on the same policy, so the rules behind the table stay the same from round
    // to round and a difference in the text comes from the mode.
    waf().SetMode(config, kWafTuningPolicy, m.mode);
    auto table = data("korvel_appsec_rules")
                     .ReadOK(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})", config,
                                           kWafTuningPolicy),
                             m.mode);
    const std::string text = Str(table, "output_text");
    // The rule number is looked for first. Without this, the missing column in the plain modes
    // could just as well come from an empty table.
    EXPECT_NE(text.find("699989"), std::string::npos) << m.mode << "\n" << text;
    EXPECT_EQ(text.find("ADVANCED EXCEPTIONS") != std::string::npos, m.advanced) << m.mode << "\n"
                                                                                 << text;
  }
  auto one = data("korvel_appsec_rules")
                 .ReadOK(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"rule_id":%d})",
                                       config, kWafTuningPolicy, kRule),
                         "rule with conditions");
  EXPECT_EQ(Str(one, "condition_exception"),
            R"({"conditions":[{"type":"pathMatch","paths":["/a"],"positiveMatch":true}]})");

  // The failure hits the mode request alone. That the whole read then fails shows that the
  // provider does not fall back to the plain table, as it does for an empty mode.
  api().Fail("GET", "/appsec/v1/configs/{c}/versions/{v}/security-policies/{p}/mode", 403,
             R"({"type":"forbidden","title":"Forbidden","detail":"no mode"})", 1);
  auto [summary, detail] =
      data("korvel_appsec_rules")
          .ReadError(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})", config,
                                   kWafTuningPolicy),
                     "mode refused");
  EXPECT_EQ(summary, "Title: Forbidden; Type: forbidden; Detail: no mode");
}

TEST_F(WAFTuning, RulesTableFollowsTheWAFMode) {
  struct Case {
    const char* mode;
    const char* key;
  } cases[] = {
      {"QMV_AUTO", "QMVRulesWithConditionExceptionDS"},
      {"QMV_MANUAL", "QMVRulesWithConditionExceptionDS"},
      {"TRS", "RulesWithConditionExceptionDS"},
      {"AAG", "RulesWithConditionExceptionDS"},
      {"", "RulesWithConditionExceptionDS"},
      {"qmv_auto", "RulesWithConditionExceptionDS"},
      {"QMV_AUTO ", "RulesWithConditionExceptionDS"},
  };
  // The match is exact: "qmv_auto" in lower case and "QMV_AUTO " with a blank at the end both get
  // the plain table. The quotes in the failure message make such a blank visible.
  for (const auto& c : cases) EXPECT_EQ(rulesTemplateKey(c.mode), c.key) << "'" << c.mode << "'";
}

TEST_F(WAFTuning, AttackGroupDataSources) {
  int config = newPolicy();
  auto all = data("korvel_appsec_attack_groups")
                 .ReadOK(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})", config,
                                       kWafTuningPolicy),
                         "every group");
  EXPECT_EQ(Str(all, "id"), std::to_string(config));
  // Two groups came back and the JSON is filled all the same, whereas the rules data sources leave
  // it null for a list of two. The action below stays null in both, as it needs exactly one item.
  EXPECT_EQ(
      Str(all, "json"),
      R"({"attackGroupActions":[{"group":"SQL","action":"alert"},{"group":"XSS","action":"alert"}]})");
  EXPECT_EQ(Str(all, "attack_group_action"), "<null>");
  for (const char* text : {"AttackGroup", "SQL", "XSS"}) {
    EXPECT_NE(Str(all, "output_text").find(text), std::string::npos) << text;
  }

  auto sql =
      data("korvel_appsec_attack_groups")
          .ReadOK(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"attack_group":"SQL"})",
                                config, kWafTuningPolicy),
                  "one group");
  EXPECT_EQ(Str(sql, "attack_group_action"), "alert");
  EXPECT_EQ(Str(sql, "condition_exception"), "null");

  // The evaluation groups need a group, and show JSON only for one found.
  auto [summary, detail] =
      data("korvel_appsec_eval_groups")
          .ReadError(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})", config,
                                   kWafTuningPolicy),
                     "no group");
  // attack_group is optional in the schema, so leaving it out passes validation and the read
  // itself has to refuse. The active groups take the same configuration as a request for the whole
  // list.
  EXPECT_EQ(summary, "value not found: attack_group");
  auto none =
      data("korvel_appsec_eval_groups")
          .ReadOK(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"attack_group":"CMD"})",
                                config, kWafTuningPolicy),
                  "a group the policy lacks");
  // A group the policy lacks is not an error: the id is set as usual and just the JSON stays null.
  EXPECT_EQ(Str(none, "id"), std::to_string(config));
  EXPECT_EQ(Str(none, "json"), "<null>");
  auto xss =
      data("korvel_appsec_eval_groups")
          .ReadOK(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"attack_group":"XSS"})",
                                config, kWafTuningPolicy),
                  "an evaluation group");
  EXPECT_EQ(Str(xss, "attack_group_action"), "alert");
  // The member is called attackGroupActions for the evaluation groups too, unlike the rules, whose
  // evaluation list has the name evalRuleActions.
  EXPECT_EQ(Str(xss, "json"), R"({"attackGroupActions":[{"group":"XSS","action":"alert"}]})");
}

}  // namespace
}  // namespace providers::appsec
