// The WAF settings of a security policy end to end: WAF mode, rule upgrade, evaluation, threat
// intelligence, the two penalty boxes, API request constraints and tuning recommendations,
// through the test provider binary against the loopback fake of the security API.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"
#include "pkg/providers/appsec/testing/fake_policy_settings.h"

namespace providers::appsec {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::Errors;
using korvel::testing::JoinLines;
using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using sdk::values::Value;
using testing::FakeAppsec;
using testing::FakePolicySettings;

// addPolicy registers this policy, and policyPath and config write it into paths and
// configurations, so the three agree.
constexpr char kPolicySettingsPolicy[] = "AAAA_81230";

// The two fakes behind the loopback API. The settings fake is built from the configuration fake,
// so appsec must stay declared first: members are initialized in declaration order.
struct PolicySettingsFakes {
  FakeAppsec appsec;
  FakePolicySettings settings{appsec};
  void Install(session::testing::FakeAPI& api) {
    appsec.Install(api);
    settings.Install(api);
  }
};

// Resource types the suite starts the provider with. SetUpTestSuite builds a harness per name, and
// resource() looks them up with at(), so a type missing here throws in the test that asks for it.
const std::vector<std::string> kPolicySettingsResources = {"korvel_appsec_waf_mode",
                                                           "korvel_appsec_rule_upgrade",
                                                           "korvel_appsec_eval",
                                                           "korvel_appsec_threat_intel",
                                                           "korvel_appsec_penalty_box",
                                                           "korvel_appsec_eval_penalty_box",
                                                           "korvel_appsec_api_request_constraints"};
// The data sources differ from the resources in two places: rule upgrades are read through the
// details type, and tuning recommendations exist as a data source only.
const std::vector<std::string> kPolicySettingsDataSources = {
    "korvel_appsec_waf_mode",
    "korvel_appsec_rule_upgrade_details",
    "korvel_appsec_eval",
    "korvel_appsec_threat_intel",
    "korvel_appsec_penalty_box",
    "korvel_appsec_eval_penalty_box",
    "korvel_appsec_api_request_constraints",
    "korvel_appsec_tuning_recommendations"};

// State kept for the whole suite: the provider, the fakes and a harness per type. The harnesses
// are built on the base's provider, and members of a derived class are destroyed before its base,
// so they go first.
struct PolicySettingsShared : korvel::testing::SuiteProvider<PolicySettingsFakes> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::map<std::string, std::unique_ptr<DataSourceHarness>> dataSources;
};

// Fixture that starts the provider once and shares it between tests. Isolation comes from SetUp,
// which resets the fakes and the recorded requests, so a test must add the configuration and
// policy it needs.
class PolicySettings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = new PolicySettingsShared;
    PolicySettingsShared& s = *shared_;
    // The debug level matters to the tests near the end, which look for entry and failure lines in
    // the provider's stderr.
    s.Start({.serving = korvel::testing::Serving::TestHost, .env = {{"TF_LOG", "DEBUG"}}},
            kPolicySettingsResources, kPolicySettingsDataSources);
    // When the start did not succeed the harness maps stay empty, and SetUp then fails or skips
    // the tests before they reach for a harness.
    if (!s.ready()) return;
    for (const auto& t : kPolicySettingsResources) {
      s.resources[t] = std::make_unique<ResourceHarness>(*s.provider, t);
    }
    for (const auto& t : kPolicySettingsDataSources) {
      s.dataSources[t] = std::make_unique<DataSourceHarness>(*s.provider, t);
    }
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  void SetUp() override {
    // A failed start fails every test with its text, while a start that was skipped skips them
    // with its reason.
    ASSERT_EQ(shared_->failure, "");
    if (!shared_->skip.empty()) GTEST_SKIP() << shared_->skip;
    appsec().Reset();
    settings().Reset();
    // Reset drops the recorded requests, and tests also call it midway to count from a given step.
    // Planned failures are cleared as well, so one left unused cannot hit the next test.
    api().Reset();
    api().ClearFailures();
  }

  static FakeAppsec& appsec() { return shared_->fake.appsec; }
  static FakePolicySettings& settings() { return shared_->fake.settings; }
  static session::testing::FakeAPI& api() { return *shared_->api; }
  // Takes the short name: resource("waf_mode") finds "korvel_appsec_waf_mode".
  static ResourceHarness& resource(const std::string& name) {
    return *shared_->resources.at("korvel_appsec_" + name);
  }
  static DataSourceHarness& data(const std::string& name) {
    return *shared_->dataSources.at("korvel_appsec_" + name);
  }

  // A configuration with one version and the policy on it; its identifier.
  static int addPolicy(FakePolicySettings::Policy policy = FakePolicySettings::Policy{}) {
    // The single version is not active, so writes land on version 1 itself and the tests can
    // expect paths with version 1. A test that wants a new version activates this one first.
    int id = appsec().Add({.name = "waf", .versions = {{1, {.number = 1}}}});
    settings().AddPolicy(id, kPolicySettingsPolicy, std::move(policy));
    return id;
  }

  // The path of a policy's setting. policyPath(7, 1, "/mode") gives
  // "/appsec/v1/configs/7/versions/1/security-policies/AAAA_81230/mode".
  static std::string policyPath(int config, int version, const std::string& rest) {
    return base::Sprintf("/appsec/v1/configs/%d/versions/%d/security-policies/%s%s", config,
                         version, kPolicySettingsPolicy, rest);
  }
  // The bodies sent with the method to the path, in order.
  static std::vector<std::string> bodies(const std::string& method, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : api().RequestsTo(method, path)) out.push_back(r.Body);
    return out;
  }
  // The requests that wrote anything (not GET).
  static std::vector<std::string> writes() {
    std::vector<std::string> out;
    for (const auto& line : api().Sent()) {
      // rfind with position 0 can match at the start of the line alone, so a "GET " further along
      // would not hide a write.
      if (line.rfind("GET ", 0) != 0) out.push_back(line);
    }
    return out;
  }
  // The configuration with the configuration and policy in front.
  static std::string config(int id, const std::string& rest = "") {
    // The extra text is spliced in before the closing brace, so it must bring its own leading
    // comma, as in ,"mode":"AAG". Left empty, the result is the plain pair that the data sources
    // take.
    return base::Sprintf(R"({"config_id":%d,"security_policy_id":"%s"%s})", id,
                         kPolicySettingsPolicy, rest);
  }

  static PolicySettingsShared* shared_;
};

PolicySettingsShared* PolicySettings::shared_ = nullptr;

// Follows the WAF mode through create, update, import and destroy. Destroying this type sends
// nothing, so the policy keeps its last mode.
TEST_F(PolicySettings, WAFModeIsSetChangedAndLeftOnDestroy) {
  ResourceHarness& r = resource("waf_mode");
  int id = addPolicy();
  const std::string id_text = base::Sprintf("%d:%s", id, kPolicySettingsPolicy);

  auto created = r.Change(r.Null(), r.Config(config(id, R"(,"mode":"AAG")")), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // The body carries the mode alone; the rule set and the evaluation attributes checked below come
  // from the read that follows the write.
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/mode")),
            std::vector<std::string>{R"({"mode":"AAG"})"});
  EXPECT_EQ(Str(created.state, "id"), id_text);
  EXPECT_EQ(Str(created.state, "mode"), "AAG");
  EXPECT_EQ(Str(created.state, "current_ruleset"), "TRS_2026_11_01");
  // No evaluation: the evaluation attributes stay empty.
  EXPECT_EQ(Str(created.state, "eval_status"), "");
  EXPECT_EQ(Str(created.state, "eval_expiration_date"), "");
  // Planning the same configuration again must find nothing to do, which fails if the read stores
  // a value that differs from the configured one.
  r.ExpectNoChange(created.state, r.Config(config(id, R"(,"mode":"AAG")")), "after create");

  // Clears the create's PUT so that the next comparison sees the update's body alone.
  api().Reset();
  auto changed = r.Change(created.state, r.Config(config(id, R"(,"mode":"QMV_AUTO")")), "change");
  ASSERT_EQ(Errors(changed.diags), std::vector<std::string>{});
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/mode")),
            std::vector<std::string>{R"({"mode":"QMV_AUTO"})"});
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).mode, "QMV_AUTO");
  EXPECT_EQ(Str(changed.state, "mode"), "QMV_AUTO");

  // An import starts from the identifier only, so the configuration and policy in the state must
  // have been taken from its two parts and the mode from the platform.
  auto imported = r.ImportAndRead(id_text);
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "config_id"), std::to_string(id));
  EXPECT_EQ(Str(imported.state, "security_policy_id"), kPolicySettingsPolicy);
  EXPECT_EQ(Str(imported.state, "mode"), "QMV_AUTO");

  api().Reset();
  auto removed = r.Remove(changed.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  // No write at all is expected, and the fake still holds the mode set by the update.
  EXPECT_EQ(writes(), std::vector<std::string>{});
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).mode, "QMV_AUTO");
}

// Plans a create for each row and checks whether the value is accepted. Many refused rows are
// right in another case or for another type: "TRS" is a WAF mode but neither an upgrade mode nor
// an evaluation mode, and a custom deny action passes for request constraints but not for the
// penalty box.
TEST_F(PolicySettings, ModeValuesAreCheckedAtPlanTime) {
  int id = addPolicy();
  // The last field says whether the plan should succeed. The text of a refusal is shown in the
  // failure message but not compared.
  struct Case {
    std::string resource, attribute, value;
    bool ok;
  } cases[] = {
      {"waf_mode", "mode", "TRS", true},
      {"waf_mode", "mode", "QMV_MANUAL", true},
      {"waf_mode", "mode", "aag", false},
      {"waf_mode", "mode", "qmv_auto", false},
      {"rule_upgrade", "upgrade_mode", "QMV_AUTO", true},
      {"rule_upgrade", "upgrade_mode", "TRS", false},
      {"rule_upgrade", "upgrade_mode", "AAG", false},
      {"rule_upgrade", "upgrade_mode", "qmv_manual", false},
      {"eval", "eval_mode", "TRS", false},
      {"eval", "eval_operation", "start", false},
      {"eval", "eval_operation", "PAUSE", false},
      {"threat_intel", "threat_intel", "On", false},
      {"threat_intel", "threat_intel", "off", true},
      {"penalty_box", "penalty_box_action", "Deny", false},
      {"penalty_box", "penalty_box_action", "deny_custom_98765", false},
      {"eval_penalty_box", "penalty_box_action", "alert", true},
      {"api_request_constraints", "action", "DENY", false},
      {"api_request_constraints", "action", "deny_custom_98765", true},
  };
  // What each type needs besides the attribute under test.
  const std::map<std::string, std::string> rest = {
      {"waf_mode", ""},
      {"rule_upgrade", ""},
      {"eval", R"(,"eval_operation":"START")"},
      {"threat_intel", ""},
      {"penalty_box", R"(,"penalty_box_protection":true)"},
      {"eval_penalty_box", R"(,"penalty_box_protection":true)"},
      {"api_request_constraints", ""},
  };
  for (const auto& c : cases) {
    ResourceHarness& r = resource(c.resource);
    std::string extra = rest.at(c.resource);
    // The common part for the evaluation already sets eval_operation. It is dropped when that
    // attribute is under test, since the object would otherwise hold the key twice.
    if (c.attribute == "eval_operation") extra.clear();
    extra += base::Sprintf(R"(,"%s":"%s")", c.attribute, c.value);
    // The plan starts from a null state, so it is a create and no identifier check can be what
    // refuses the value.
    auto planned = r.Plan(r.Null(), r.Config(config(id, extra)), c.resource + " " + c.value);
    EXPECT_EQ(planned.errors().empty(), c.ok) << c.resource << "." << c.attribute << " = "
                                              << c.value << ": " << JoinLines(planned.errors());
  }
  // Validation has to work without the API: neither the accepted nor the refused plans may look up
  // a version or read a policy.
  EXPECT_EQ(api().Count(), 0u) << "plans send nothing";
}

// The upgrade mode is optional, and the body must leave the key out when it is not set rather than
// send an empty text. The test also shows which mode ends up in the state.
TEST_F(PolicySettings, RuleUpgradeSendsTheUpgradeTypeOnlyWhenSet) {
  ResourceHarness& r = resource("rule_upgrade");
  int id = addPolicy({.mode = "QMV_MANUAL"});

  auto created = r.Change(r.Null(), r.Config(config(id)), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // Without an upgrade mode the body asks for the upgrade and says nothing of the mode, so the
  // policy stays on QMV_MANUAL while its rule set moves to the latest.
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/rules")),
            std::vector<std::string>{R"({"upgrade":true})"});
  EXPECT_EQ(Str(created.state, "id"), base::Sprintf("%d:%s", id, kPolicySettingsPolicy));
  EXPECT_EQ(Str(created.state, "current_ruleset"), FakePolicySettings::kLatestRuleset);
  EXPECT_EQ(Str(created.state, "mode"), "QMV_MANUAL");
  r.ExpectNoChange(created.state, r.Config(config(id)), "after create");

  api().Reset();
  // Adding the upgrade mode to an existing resource is an update, which sends the upgrade again,
  // now with the mode.
  auto typed =
      r.Change(created.state, r.Config(config(id, R"(,"upgrade_mode":"QMV_AUTO")")), "with type");
  ASSERT_EQ(Errors(typed.diags), std::vector<std::string>{});
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/rules")),
            std::vector<std::string>{R"({"upgrade":true,"mode":"QMV_AUTO"})"});
  // The mode the platform reports after the upgrade, not the one planned from before it.
  EXPECT_EQ(Str(typed.state, "mode"), "QMV_AUTO");
  EXPECT_EQ(Str(typed.state, "upgrade_mode"), "QMV_AUTO");
  r.ExpectNoChange(typed.state, r.Config(config(id, R"(,"upgrade_mode":"QMV_AUTO")")),
                   "after the type");

  // The platform reports the resulting mode but not the upgrade mode that was asked for, so after
  // an import the first is filled and the second is null.
  auto imported = r.ImportAndRead(base::Sprintf("%d:%s", id, kPolicySettingsPolicy));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "upgrade_mode"), "<null>");
  EXPECT_EQ(Str(imported.state, "mode"), "QMV_AUTO");

  api().Reset();
  // Destroying the upgrade only forgets it; there is no request that takes the rule set back.
  auto removed = r.Remove(typed.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_EQ(writes(), std::vector<std::string>{});
}

// Runs an evaluation from start to stop. Unlike the WAF mode and the rule upgrade, this type has
// something to undo on destroy, so a STOP is expected, and a failed STOP must not lose the
// resource.
TEST_F(PolicySettings, EvaluationStartsReadsBackAndStopsOnDestroy) {
  ResourceHarness& r = resource("eval");
  int id = addPolicy();
  const std::string start = config(id, R"(,"eval_operation":"START")");

  auto started = r.Change(r.Null(), r.Config(start), "start");
  ASSERT_EQ(Errors(started.diags), std::vector<std::string>{});
  EXPECT_EQ(bodies("POST", policyPath(id, 1, "/eval")),
            std::vector<std::string>{R"({"eval":"START"})"});
  // A start leaves two rule sets in view: the latest one is being evaluated while the current one
  // stays in use.
  EXPECT_EQ(Str(started.state, "eval_status"), "enabled");
  EXPECT_EQ(Str(started.state, "evaluating_ruleset"), FakePolicySettings::kLatestRuleset);
  EXPECT_EQ(Str(started.state, "expiration_date"), FakePolicySettings::kEvalExpires);
  EXPECT_EQ(Str(started.state, "current_ruleset"), "TRS_2026_11_01");
  // A separate refresh shows that the configured operation survives a read, although the platform
  // answers with a status and not with the operation.
  auto refreshed = r.Refresh(started.state);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  r.ExpectNoChange(refreshed.state, r.Config(start), "read back");

  // The mode never reaches the platform; changing it alone sends the operation again.
  api().Reset();
  const std::string with_mode = config(id, R"(,"eval_operation":"START","eval_mode":"QMV_AUTO")");
  auto moded = r.Change(refreshed.state, r.Config(with_mode), "mode only");
  ASSERT_EQ(Errors(moded.diags), std::vector<std::string>{});
  EXPECT_EQ(bodies("POST", policyPath(id, 1, "/eval")),
            std::vector<std::string>{R"({"eval":"START"})"});
  EXPECT_EQ(Str(moded.state, "eval_mode"), "QMV_AUTO");

  // The operation cannot be recovered from the platform, so an import leaves it null while the
  // status is read as enabled.
  auto imported = r.ImportAndRead(base::Sprintf("%d:%s", id, kPolicySettingsPolicy));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "eval_operation"), "<null>");
  EXPECT_EQ(Str(imported.state, "eval_status"), "enabled");

  // A refused stop keeps the resource; the next destroy stops the evaluation.
  api().Reset();
  // The final argument limits the failure to one request: the first STOP is refused and the second
  // one goes through.
  api().Fail("POST", policyPath(id, 1, "/eval"), 500,
             R"({"type":"internal","title":"Internal","detail":"try later"})", 1);
  auto refused = r.Remove(moded.state, "destroy refused");
  EXPECT_EQ(Errors(refused.diags),
            std::vector<std::string>{"Title: Internal; Type: internal; Detail: try later"});
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).eval, "enabled");
  // Uses the same state again, as a user would after a failed destroy.
  auto stopped = r.Remove(moded.state, "destroy");
  EXPECT_EQ(Errors(stopped.diags), std::vector<std::string>{});
  // The refused request is recorded too, so two STOP bodies are expected for the two attempts.
  EXPECT_EQ(bodies("POST", policyPath(id, 1, "/eval")),
            (std::vector<std::string>{R"({"eval":"STOP"})", R"({"eval":"STOP"})"}));
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).eval, "disabled");
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).evaluating, "");
}

// Checks that operations depend on what the platform is doing. COMPLETE is refused when nothing
// runs and accepted after a START.
TEST_F(PolicySettings, EvaluationOperationsMoveThePlatformsState) {
  ResourceHarness& r = resource("eval");
  int id = addPolicy();
  const std::string complete = config(id, R"(,"eval_operation":"COMPLETE")");
  // No evaluation runs, so there is nothing to complete.
  auto out = r.Change(r.Null(), r.Config(complete), "complete first");
  ASSERT_EQ(Errors(out.diags).size(), 1u);
  // The platform's problem document is passed on as title, type and detail in one line, without
  // extra words from the provider.
  EXPECT_EQ(Errors(out.diags)[0],
            "Title: BAD-REQUEST; Type: https://problems.korvel.test/appsec/error-types/"
            "BAD-REQUEST; Detail: operation COMPLETE not allowed now");

  // Completing a running evaluation takes its rule set into use; the state follows the
  // platform, not the values planned from before the operation.
  auto started = r.Change(r.Null(), r.Config(config(id, R"(,"eval_operation":"START")")), "start");
  ASSERT_EQ(Errors(started.diags), std::vector<std::string>{});
  // An update from a state with the evaluation enabled. If the computed attributes were planned
  // from that state, the result would contradict the plan, because all three checked below change.
  auto completed = r.Change(started.state, r.Config(complete), "complete");
  ASSERT_EQ(Errors(completed.diags), std::vector<std::string>{});
  // The rule set under evaluation becomes the current one, the status turns to disabled and the
  // evaluating rule set is empty.
  EXPECT_EQ(Str(completed.state, "current_ruleset"), FakePolicySettings::kLatestRuleset);
  EXPECT_EQ(Str(completed.state, "eval_status"), "disabled");
  EXPECT_EQ(Str(completed.state, "evaluating_ruleset"), "");
  r.ExpectNoChange(completed.state, r.Config(complete), "after complete");
}

// The two penalty boxes share attribute names and an identifier form, so a mix-up would be easy to
// miss. They get different actions here, "deny" and "alert", which makes reading or resetting the
// wrong one visible.
TEST_F(PolicySettings, PenaltyBoxTwinsAreSetSideBySideAndResetOnDestroy) {
  ResourceHarness& box = resource("penalty_box");
  ResourceHarness& eval_box = resource("eval_penalty_box");
  int id = addPolicy();
  const std::string box_config =
      config(id, R"(,"penalty_box_protection":true,"penalty_box_action":"deny")");
  const std::string eval_config =
      config(id, R"(,"penalty_box_protection":true,"penalty_box_action":"alert")");

  auto active = box.Change(box.Null(), box.Config(box_config), "penalty box");
  ASSERT_EQ(Errors(active.diags), std::vector<std::string>{});
  auto evaluated = eval_box.Change(eval_box.Null(), eval_box.Config(eval_config), "eval box");
  ASSERT_EQ(Errors(evaluated.diags), std::vector<std::string>{});
  // Exactly one body per path shows that neither create touched the other box.
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/penalty-box")),
            std::vector<std::string>{R"({"action":"deny","penaltyBoxProtection":true})"});
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/eval-penalty-box")),
            std::vector<std::string>{R"({"action":"alert","penaltyBoxProtection":true})"});
  // Both resources carry the same "%d:%s" identifier, since it names the policy and not the box.
  for (const auto& [state, action] :
       {std::pair{active.state, "deny"}, std::pair{evaluated.state, "alert"}}) {
    EXPECT_EQ(Str(state, "id"), base::Sprintf("%d:%s", id, kPolicySettingsPolicy));
    EXPECT_EQ(Str(state, "penalty_box_protection"), "true");
    EXPECT_EQ(Str(state, "penalty_box_action"), action);
  }
  box.ExpectNoChange(active.state, box.Config(box_config), "penalty box steady");
  eval_box.ExpectNoChange(evaluated.state, eval_box.Config(eval_config), "eval box steady");

  // Each data source reads its own box.
  auto box_data = data("penalty_box").ReadOK(config(id), "penalty box data");
  // The data source calls these values action and enabled, where the resource says
  // penalty_box_action and penalty_box_protection. Its identifier is the configuration number
  // alone.
  EXPECT_EQ(Str(box_data, "action"), "deny");
  EXPECT_EQ(Str(box_data, "enabled"), "true");
  EXPECT_EQ(Str(box_data, "id"), std::to_string(id));
  auto eval_data = data("eval_penalty_box").ReadOK(config(id), "eval box data");
  EXPECT_EQ(Str(eval_data, "action"), "alert");

  // Clears the create's PUT so that the body checked next belongs to the destroy.
  api().Reset();
  auto removed = box.Remove(active.state, "destroy penalty box");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  // Destroying a box writes the neutral setting, action none with the protection off, because
  // there is no delete request for it.
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/penalty-box")).back(),
            R"({"action":"none","penaltyBoxProtection":false})");
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).penaltyBox.action, "none");
  EXPECT_FALSE(settings().Get(id, 1, kPolicySettingsPolicy).penaltyBox.protection);
  // The evaluation box must still be in place at this point, which shows that the reset went to
  // one path only.
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).evalPenaltyBox.action, "alert")
      << "its twin stays";
  EXPECT_TRUE(settings().Get(id, 1, kPolicySettingsPolicy).evalPenaltyBox.protection);

  auto eval_removed = eval_box.Remove(evaluated.state, "destroy eval box");
  EXPECT_EQ(Errors(eval_removed.diags), std::vector<std::string>{});
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/eval-penalty-box")).back(),
            R"({"action":"none","penaltyBoxProtection":false})");
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).evalPenaltyBox.action, "none");
  EXPECT_FALSE(settings().Get(id, 1, kPolicySettingsPolicy).evalPenaltyBox.protection);
}

// Covers the version lookup for writes: an active version cannot be edited, so the first write
// clones it and later writes reuse the clone.
TEST_F(PolicySettings, AResetOfAnActiveVersionLandsOnAClone) {
  FakePolicySettings::Policy policy;
  policy.penaltyBox = {"deny", true};
  policy.evalPenaltyBox = {"alert", true};
  int id = addPolicy(policy);
  // Activation is what makes version 1 unsuitable for writing; the other tests skip it and write
  // to version 1 directly.
  appsec().Activate(id, 1, "PRODUCTION");
  for (const std::string name : {"penalty_box", "eval_penalty_box"}) {
    ResourceHarness& r = resource(name);
    // The state is written by hand, so no create runs and the requests counted below come from the
    // destroys alone. Both types accept the same attributes, and the destroy takes its
    // configuration and policy from the identifier.
    Value state = r.State(base::Sprintf(
        R"({"id":"%d:%s","config_id":%d,"security_policy_id":"%s","penalty_box_protection":true,"penalty_box_action":"deny"})",
        id, kPolicySettingsPolicy, id, kPolicySettingsPolicy));
    auto removed = r.Remove(state, "destroy " + name);
    EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{}) << name;
  }
  // The first destroy creates version 2. The second finds it modifiable, so no further version is
  // made.
  EXPECT_EQ(api().RequestsTo("POST", base::Sprintf("/appsec/v1/configs/%d/versions", id)).size(),
            1u)
      << "one clone for both";
  // The order matters: the clone has to exist before a PUT can name version 2.
  EXPECT_EQ(writes(),
            (std::vector<std::string>{base::Sprintf("POST /appsec/v1/configs/%d/versions", id),
                                      "PUT " + policyPath(id, 2, "/penalty-box"),
                                      "PUT " + policyPath(id, 2, "/eval-penalty-box")}));
  EXPECT_EQ(settings().Get(id, 2, kPolicySettingsPolicy).penaltyBox.action, "none");
  EXPECT_EQ(settings().Get(id, 2, kPolicySettingsPolicy).evalPenaltyBox.action, "none");
  // The clone took the resets, so what is live in production stays as it was.
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).penaltyBox.action, "deny")
      << "the active version";
}

// Imports identifiers with the wrong number of parts or a part that is not a number, and compares
// the exact text of the refusal.
TEST_F(PolicySettings, PolicyIdentifiersAreCheckedOnImport) {
  int id = addPolicy();
  // The rule upgrade names its parts "configID:policyID" in the message, where the penalty box and
  // the WAF mode say "configID:securityPolicyID". A request constraint may have a third part, so
  // there the extra "x" fails as a number and not as a wrong count.
  struct Case {
    std::string resource, id, error;
  } cases[] = {
      {"penalty_box", std::to_string(id),
       base::Sprintf("ID '%d' incorrectly formatted: should be of form "
                     "'configID:securityPolicyID'",
                     id)},
      {"waf_mode", base::Sprintf("%d:%s:1", id, kPolicySettingsPolicy),
       base::Sprintf("ID '%d:%s:1' incorrectly formatted: should be of form "
                     "'configID:securityPolicyID'",
                     id, kPolicySettingsPolicy)},
      {"rule_upgrade", std::to_string(id),
       base::Sprintf("ID '%d' incorrectly formatted: should be of form 'configID:policyID'", id)},
      {"threat_intel", std::string("x:") + kPolicySettingsPolicy,
       R"(strconv.Atoi: parsing "x": invalid syntax)"},
      {"api_request_constraints", base::Sprintf("%d:%s:x", id, kPolicySettingsPolicy),
       R"(strconv.Atoi: parsing "x": invalid syntax)"},
  };
  for (const auto& c : cases) {
    auto out = resource(c.resource).ImportAndRead(c.id);
    EXPECT_EQ(Errors(out.diags), std::vector<std::string>{c.error}) << c.resource << " " << c.id;
  }
  // A refused import must not have asked for a modifiable version either.
  EXPECT_EQ(writes(), std::vector<std::string>{});
}

// The policy is part of the identifier, so changing the attribute would leave the two in
// disagreement. The change is refused instead of moving the setting to the other policy.
TEST_F(PolicySettings, ThePolicyOfAnExistingSettingCannotChange) {
  ResourceHarness& r = resource("penalty_box");
  int id = addPolicy();
  // The other policy really exists, so the refusal below cannot come from the platform failing to
  // find it.
  settings().AddPolicy(id, "BBBB_1");
  auto created = r.Change(
      r.Null(),
      r.Config(config(id, R"(,"penalty_box_protection":false,"penalty_box_action":"none")")),
      "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // Only the policy differs from the created configuration, which ties the error to that
  // attribute.
  auto moved = r.Change(
      created.state,
      r.Config(base::Sprintf(
          R"({"config_id":%d,"security_policy_id":"BBBB_1","penalty_box_protection":false,"penalty_box_action":"none"})",
          id)),
      "move");
  EXPECT_EQ(Errors(moved.diags),
            std::vector<std::string>{base::Sprintf(
                "security_policy_id value BBBB_1 specified in configuration differs from "
                "resource ID's value %s",
                kPolicySettingsPolicy)});
}

// An identifying value taken from a resource made in the same apply is unknown at plan: the
// plan passes, and the plan made at apply judges it once known, with the same refusal.
TEST_F(PolicySettings, IdentifyingValuesUnknownAtPlanAreJudgedAtApply) {
  // Both endpoints exist on the policy, so a refused move from 5678 to 9012 is due to the
  // identifier and not to a missing endpoint.
  int id = addPolicy({.endpointActions = {{5678, "none"}, {9012, "none"}}});
  // Each row names a configuration to create, a changed one, the attribute that is unknown at plan
  // and the refusal expected once it is known. The first row varies the configuration, the second
  // the endpoint.
  struct Case {
    std::string resource, created, changed, unknown, error;
  } cases[] = {
      {"penalty_box", config(id, R"(,"penalty_box_protection":true,"penalty_box_action":"deny")"),
       base::Sprintf(
           R"({"config_id":%d,"security_policy_id":"%s","penalty_box_protection":true,"penalty_box_action":"deny"})",
           id + 1, kPolicySettingsPolicy),
       "config_id",
       base::Sprintf(
           "config_id value %d specified in configuration differs from resource ID's value %d",
           id + 1, id)},
      {"api_request_constraints", config(id, R"(,"api_endpoint_id":5678,"action":"deny")"),
       config(id, R"(,"api_endpoint_id":9012,"action":"deny")"), "api_endpoint_id",
       "api_endpoint_id value 9012 specified in configuration differs from resource ID's value "
       "5678"},
  };
  for (const auto& c : cases) {
    ResourceHarness& r = resource(c.resource);
    auto created = r.Change(r.Null(), r.Config(c.created), c.resource + " create");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{}) << c.resource;
    const Value same = r.Config(c.created);
    // The unknown resolves to the value already in the identifier, so the apply must succeed. The
    // plan still shows the attribute as unknown, and the final state holds the old value.
    auto kept = r.ChangeWithUnknowns(created.state, korvel::testing::WithUnknown(same, {c.unknown}),
                                     same, c.resource + " the same value");
    EXPECT_EQ(Errors(kept.diags), std::vector<std::string>{}) << c.resource;
    EXPECT_EQ(Str(kept.planned, c.unknown), "<unknown>") << c.resource;
    EXPECT_EQ(Str(kept.state, c.unknown), Str(created.state, c.unknown)) << c.resource;

    // Counts from here, so the create and the harmless change above do not show up among the
    // writes.
    api().Reset();
    const Value other = r.Config(c.changed);
    auto moved =
        r.ChangeWithUnknowns(created.state, korvel::testing::WithUnknown(other, {c.unknown}), other,
                             c.resource + " another value");
    // While the value is unknown there is nothing to compare with the identifier, so the plan has
    // to go through and the refusal comes later.
    EXPECT_FALSE(moved.planned.IsNull()) << c.resource << ": the plan with the value unknown";
    EXPECT_EQ(Errors(moved.diags), std::vector<std::string>{c.error}) << c.resource;
    // The refusal comes before any write, so neither the old nor the new target is changed.
    EXPECT_EQ(writes(), std::vector<std::string>{}) << c.resource;
  }
}

// Settings the platform works out again after a write follow an input unknown at plan as they
// follow a changed one: the mode after an upgrade whose type was left out before.
TEST_F(PolicySettings, RecomputedSettingsFollowAnInputUnknownAtPlan) {
  // The upgrade mode is absent from the first create. An unknown value reads as empty, which
  // equals what the state holds, so a plain comparison would see no change and keep QMV_MANUAL in
  // the plan, against the QMV_AUTO read after the write.
  ResourceHarness& r = resource("rule_upgrade");
  int id = addPolicy({.mode = "QMV_MANUAL"});
  auto created = r.Change(r.Null(), r.Config(config(id)), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  ASSERT_EQ(Str(created.state, "mode"), "QMV_MANUAL");

  const Value typed = r.Config(config(id, R"(,"upgrade_mode":"QMV_AUTO")"));
  auto upgraded = r.ChangeWithUnknowns(
      created.state, korvel::testing::WithUnknown(typed, {"upgrade_mode"}), typed, "with type");
  ASSERT_EQ(Errors(upgraded.diags), std::vector<std::string>{});
  // The plan has to mark the mode as unknown; the apply then fills in what the platform reports.
  EXPECT_EQ(Str(upgraded.planned, "mode"), "<unknown>");
  EXPECT_EQ(Str(upgraded.state, "mode"), "QMV_AUTO");
  r.ExpectNoChange(upgraded.state, typed, "after the type");
}

// Switches threat intelligence on and off, reads it through the data source, and checks a failed
// refresh and a destroy that only forgets the setting.
TEST_F(PolicySettings, ThreatIntelligenceOnAndOff) {
  ResourceHarness& r = resource("threat_intel");
  int id = addPolicy();
  auto on = r.Change(r.Null(), r.Config(config(id, R"(,"threat_intel":"on")")), "on");
  ASSERT_EQ(Errors(on.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(on.state, "threat_intel"), "on");
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).threatIntel, "on");
  r.ExpectNoChange(on.state, r.Config(config(id, R"(,"threat_intel":"on")")), "steady");

  auto off = r.Change(on.state, r.Config(config(id, R"(,"threat_intel":"off")")), "off");
  ASSERT_EQ(Errors(off.diags), std::vector<std::string>{});
  // The requests were not reset between the two changes, so both bodies are there in the order
  // they were sent.
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/threat-intel")),
            (std::vector<std::string>{R"({"threatIntel":"on"})", R"({"threatIntel":"off"})"}));
  EXPECT_EQ(Str(off.state, "threat_intel"), "off");

  auto intel = data("threat_intel").ReadOK(config(id), "data source");
  // The data source gives the same answer twice, as compact JSON and as an attribute of its own.
  EXPECT_EQ(Str(intel, "json"), R"({"threatIntel":"off"})");
  EXPECT_EQ(Str(intel, "threat_intel"), "off");
  EXPECT_EQ(Str(intel, "id"), std::to_string(id));

  // A failed read reports the platform's text and keeps the state.
  api().Fail("GET", policyPath(id, 1, "/threat-intel"), 403,
             R"({"type":"forbidden","title":"Forbidden","detail":"no access"})", 1);
  auto failed = r.Refresh(off.state);
  EXPECT_EQ(Errors(failed.diags),
            std::vector<std::string>{"Title: Forbidden; Type: forbidden; Detail: no access"});

  api().Reset();
  auto removed = r.Remove(off.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  // Destroy sends nothing, so the platform keeps the "off" of the last update.
  EXPECT_EQ(writes(), std::vector<std::string>{});
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).threatIntel, "off");
}

// The same resource type covers two scopes, one endpoint or the whole policy. They differ in
// identifier, request path and what a destroy does, so both are followed from create to destroy.
TEST_F(PolicySettings, APIRequestConstraintsPerEndpointAndPolicyWide) {
  ResourceHarness& r = resource("api_request_constraints");
  // The second endpoint serves as a control: writes meant for 5678 must leave 9012 alone.
  int id = addPolicy({.endpointActions = {{5678, "none"}, {9012, "none"}}});

  const std::string endpoint = config(id, R"(,"api_endpoint_id":5678,"action":"deny")");
  auto one = r.Change(r.Null(), r.Config(endpoint), "endpoint");
  ASSERT_EQ(Errors(one.diags), std::vector<std::string>{});
  // With an endpoint set, the identifier gets a third part, so constraints on several endpoints of
  // one policy stay distinct.
  EXPECT_EQ(Str(one.state, "id"), base::Sprintf("%d:%s:5678", id, kPolicySettingsPolicy));
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/api-request-constraints/5678")),
            std::vector<std::string>{R"({"action":"deny"})"});
  EXPECT_EQ(settings().Get(id, 1, kPolicySettingsPolicy).endpointActions.at(9012), "none");
  r.ExpectNoChange(one.state, r.Config(endpoint), "endpoint steady");

  // The platform's action is read back for an endpoint.
  settings().AddPolicy(id, kPolicySettingsPolicy,
                       {.endpointActions = {{5678, "alert"}, {9012, "none"}}}, 1);
  auto refreshed = r.Refresh(one.state);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  // The state held "deny" from the create, so "alert" can only come from the platform.
  EXPECT_EQ(Str(refreshed.state, "action"), "alert");

  // Without an endpoint the identifier has two parts, the path has no endpoint at its end, and
  // api_endpoint_id is stored as 0.
  const std::string whole = config(id, R"(,"action":"alert")");
  auto policy_wide = r.Change(r.Null(), r.Config(whole), "policy-wide");
  ASSERT_EQ(Errors(policy_wide.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(policy_wide.state, "id"), base::Sprintf("%d:%s", id, kPolicySettingsPolicy));
  EXPECT_EQ(Str(policy_wide.state, "api_endpoint_id"), "0");
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/api-request-constraints")),
            std::vector<std::string>{R"({"action":"alert"})"});
  r.ExpectNoChange(policy_wide.state, r.Config(whole), "policy-wide steady");

  // Another endpoint is another constraint: refused for an existing one.
  auto moved =
      r.Change(one.state, r.Config(config(id, R"(,"api_endpoint_id":9012,"action":"deny")")),
               "another endpoint");
  EXPECT_EQ(Errors(moved.diags),
            std::vector<std::string>{"api_endpoint_id value 9012 specified in configuration "
                                     "differs from resource ID's value 5678"});

  // Both data source forms.
  auto all = data("api_request_constraints").ReadOK(config(id), "all endpoints");
  // Endpoint 9012 was "none" until now; the policy-wide write set "alert" on every endpoint of the
  // fake, so both show it here.
  EXPECT_EQ(Str(all, "json"),
            R"({"apiEndpoints":[{"id":5678,"action":"alert"},{"id":9012,"action":"alert"}]})");
  EXPECT_EQ(Str(all, "id"), std::to_string(id));
  // With api_id the list keeps its shape but holds the one matching endpoint.
  auto only = data("api_request_constraints").ReadOK(config(id, R"(,"api_id":9012)"), "one");
  EXPECT_EQ(Str(only, "json"), R"({"apiEndpoints":[{"id":9012,"action":"alert"}]})");

  // Destroying the endpoint's constraint resets its action; the policy-wide one switches the
  // protection off.
  api().Reset();
  // One PUT to the endpoint's own path is expected, and the policy-wide protection must stay
  // switched on.
  auto removed = r.Remove(refreshed.state, "destroy endpoint");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_EQ(writes(),
            std::vector<std::string>{"PUT " + policyPath(id, 1, "/api-request-constraints/5678")});
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/api-request-constraints/5678")),
            std::vector<std::string>{R"({"action":"none"})"});
  EXPECT_TRUE(settings().Get(id, 1, kPolicySettingsPolicy).applyApiConstraints);

  api().Reset();
  auto removed_whole = r.Remove(policy_wide.state, "destroy policy-wide");
  EXPECT_EQ(Errors(removed_whole.diags), std::vector<std::string>{});
  // The policy-wide destroy uses the protections path and sends only the flag it changes.
  EXPECT_EQ(bodies("PUT", policyPath(id, 1, "/protections")),
            std::vector<std::string>{R"({"applyApiConstraints":false})"});
  EXPECT_FALSE(settings().Get(id, 1, kPolicySettingsPolicy).applyApiConstraints);
}

// Tests both ends of the identifier's length: one part is too few to name a policy, while a fourth
// part does no harm.
TEST_F(PolicySettings, AConstraintIdentifierWithoutAPolicyIsRefused) {
  ResourceHarness& r = resource("api_request_constraints");
  int id = addPolicy();
  // The state does hold security_policy_id, but the identifier is just the configuration number.
  // Read and destroy both go by the identifier, so both must fail, and the destroy must do so
  // without a write.
  Value state = r.State(
      base::Sprintf(R"({"id":"%d","config_id":%d,"security_policy_id":"%s","action":"deny"})", id,
                    id, kPolicySettingsPolicy));
  auto read = r.Refresh(state);
  ASSERT_EQ(Errors(read.diags).size(), 1u);
  auto removed = r.Remove(state, "destroy");
  ASSERT_EQ(Errors(removed.diags).size(), 1u);
  EXPECT_EQ(writes(), std::vector<std::string>{});

  // Parts after the endpoint are ignored.
  settings().AddPolicy(id, kPolicySettingsPolicy, {.endpointActions = {{5678, "deny"}}});
  // The last part, 9, is dropped and 5678 is taken as the endpoint. The state says "none", so the
  // "deny" below shows that the platform was asked for that endpoint.
  Value longer = r.State(base::Sprintf(
      R"({"id":"%d:%s:5678:9","config_id":%d,"security_policy_id":"%s","action":"none"})", id,
      kPolicySettingsPolicy, id, kPolicySettingsPolicy));
  auto longer_read = r.Refresh(longer);
  ASSERT_EQ(Errors(longer_read.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(longer_read.state, "api_endpoint_id"), "5678");
  EXPECT_EQ(Str(longer_read.state, "action"), "deny");
}

// Covers the data sources for the WAF mode, the evaluation and the upgrade details, with and
// without a running evaluation and for a policy that does not exist.
TEST_F(PolicySettings, ModeDataSourcesReportThePolicy) {
  int id = addPolicy({.current = "TRS_2026_11_01",
                      .mode = "QMV_MANUAL",
                      .eval = "enabled",
                      .evaluating = "TRS_2026_12_01",
                      .expires = "2027-01-26T00:00:00Z"});
  auto mode = data("waf_mode").ReadOK(config(id), "waf mode");
  // The expected text is compared whole, so the order of the keys counts as well as their values.
  EXPECT_EQ(
      Str(mode, "json"),
      R"({"current":"TRS_2026_11_01","mode":"QMV_MANUAL","eval":"enabled","evaluating":"TRS_2026_12_01","expires":"2027-01-26T00:00:00Z"})");
  EXPECT_EQ(Str(mode, "eval_ruleset"), "TRS_2026_12_01");
  EXPECT_EQ(Str(mode, "eval_expiration_date"), "2027-01-26T00:00:00Z");
  EXPECT_EQ(Str(mode, "id"), std::to_string(id));

  // Without an evaluation its keys are absent.
  int plain = addPolicy();
  // A default policy has no evaluation, and the JSON shrinks to the rule set and the mode instead
  // of carrying empty texts.
  EXPECT_EQ(Str(data("waf_mode").ReadOK(config(plain), "no evaluation"), "json"),
            R"({"current":"TRS_2026_11_01","mode":"TRS"})");

  auto eval = data("eval").ReadOK(config(id), "eval");
  EXPECT_EQ(Str(eval, "id"), std::to_string(id));

  // nlohmann::json sorts the keys of an object, which would put TRSToLatestUpdates first, capitals
  // coming before small letters. The expected text starts with "current", so it also pins the
  // order in which the provider writes its own record.
  settings().SetUpgradeDetails(nlohmann::json::parse(
      R"({"current":"TRS_2026_11_01","latest":"TRS_2026_12_01","TRSToLatestUpdates":{"newRules":[{"id":3000100,"title":"New rule"}],"deletedAttackGroups":[{"group":7,"groupName":"OLD"}]}})"));
  auto details = data("rule_upgrade_details").ReadOK(config(id), "upgrade details");
  EXPECT_EQ(
      Str(details, "json"),
      R"({"current":"TRS_2026_11_01","latest":"TRS_2026_12_01","TRSToLatestUpdates":{"newRules":[{"id":3000100,"title":"New rule"}],"deletedAttackGroups":[{"group":7,"groupName":"OLD"}]}})");
  EXPECT_EQ(Str(details, "id"), std::to_string(id));

  // A data source of an unknown policy reports the platform's answer.
  auto [summary, detail] =
      data("waf_mode")
          .ReadError(base::Sprintf(R"({"config_id":%d,"security_policy_id":"NOPE_1"})", id),
                     "unknown policy");
  EXPECT_EQ(summary,
            "Title: NOT-FOUND; Type: https://problems.korvel.test/appsec/error-types/NOT-FOUND; "
            "Detail: Policy NOPE_1 not found");
}

// One data source serves three requests: the whole policy, an attack group or a rule, chosen by
// which optional attribute is set.
TEST_F(PolicySettings, TuningRecommendationsForPolicyGroupAndRule) {
  int id = addPolicy();
  settings().SetRecommendations(nlohmann::json::parse(R"({
    "attackGroupRecommendations":[{"description":"exclude cookie","group":"XSS","evidences":[{"hostEvidences":["www.example.test"]}]}],
    "ruleRecommendations":[{"description":"exclude arg","ruleId":950002}],
    "evaluationPeriodStart":"2026-12-01T00:00:00Z","evaluationPeriodEnd":"2026-12-15T00:00:00Z"})"));
  // A row gives the extra attributes, the end of the request path, the rule set type expected in
  // the query and the JSON. Rows that leave ruleset_type out expect "active".
  struct Case {
    std::string name, extra, path, type, json;
  } cases[] = {
      {"policy, default rule set", "", "/recommendations", "active",
       R"({"attackGroupRecommendations":[{"description":"exclude cookie","evidences":[{"hostEvidences":["www.example.test"]}],"group":"XSS"}],"ruleRecommendations":[{"description":"exclude arg","ruleId":950002}],"evaluationPeriodStart":"2026-12-01T00:00:00Z","evaluationPeriodEnd":"2026-12-15T00:00:00Z"})"},
      {"attack group under evaluation", R"(,"attack_group":"XSS","ruleset_type":"evaluation")",
       "/recommendations/attack-groups/XSS", "evaluation",
       R"({"description":"exclude cookie","evidences":[{"hostEvidences":["www.example.test"]}],"group":"XSS"})"},
      {"rule", R"(,"rule_id":950002)", "/recommendations/rules/950002", "active",
       R"({"description":"exclude arg","ruleId":950002})"},
  };
  for (const auto& c : cases) {
    // Each row has to find exactly one request to its path, so the ones before it are dropped.
    api().Reset();
    auto got = data("tuning_recommendations").ReadOK(config(id, c.extra), c.name);
    auto sent = api().RequestsTo("GET", policyPath(id, 1, c.path));
    ASSERT_EQ(sent.size(), 1u) << c.name << ": " << JoinLines(api().Sent());
    // The query is compared as raw text, so the order of its two parameters is checked too.
    EXPECT_EQ(sent[0].RawQuery, "standardException=true&type=" + c.type) << c.name;
    EXPECT_EQ(Str(got, "json"), c.json) << c.name;
    EXPECT_EQ(Str(got, "id"), std::to_string(id)) << c.name;
  }

  api().Reset();
  auto [summary, detail] =
      data("tuning_recommendations")
          .ReadError(config(id, R"(,"attack_group":"XSS","rule_id":950002)"), "both");
  // Setting both selectors is contradictory, and the refusal comes before even the version lookup,
  // as the count of zero requests shows.
  EXPECT_EQ(summary, "wrong field values specified");
  EXPECT_EQ(detail, "attack_group and rule_id fields can not be used together");
  EXPECT_EQ(api().Count(), 0u);

  auto [missing, missing_detail] =
      data("tuning_recommendations")
          .ReadError(base::Sprintf(R"({"config_id":%d})", id), "no policy");
  EXPECT_EQ(missing, "value not found: security_policy_id");

  // The values are matched with exact case, so "Active" is refused although "active" is the
  // default.
  auto refused = data("tuning_recommendations").Read(config(id, R"(,"ruleset_type":"Active")"));
  EXPECT_EQ(refused.errors().size(), 1u) << "refused by the schema";
}

// The rows of a boxed table, each as its trimmed cells joined by "|" (border lines left out).
std::vector<std::string> tableRows(const std::string& table) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < table.size()) {
    size_t end = table.find('\n', start);
    // The last line may lack a line break; the end of the text closes it then, and the next start
    // lies past the end and stops the loop.
    if (end == std::string::npos) end = table.size();
    std::string line = table.substr(start, end - start);
    start = end + 1;
    // Table rows begin with a bar. Borders, empty lines and single characters do not qualify and
    // are skipped.
    if (line.size() < 2 || line[0] != '|') continue;
    std::string row, cell;
    // Starts after the opening bar, and each later bar closes a cell. "| true | deny |" becomes
    // "true|deny", and text after the last bar is dropped.
    for (size_t i = 1; i < line.size(); ++i) {
      if (line[i] != '|') {
        cell += line[i];
        continue;
      }
      size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
      if (!row.empty()) row += '|';
      // A cell of blanks alone finds no first character, so it counts as empty instead of being
      // cut with an invalid position.
      row += b == std::string::npos ? "" : cell.substr(b, e - b + 1);
      cell.clear();
    }
    rows.push_back(row);
  }
  return rows;
}

// Compares the rendered tables by their cells, so column widths and border lines can vary without
// breaking the test. Most settings get values other than the defaults, to show that the cells come
// from the policy.
TEST_F(PolicySettings, ReadsRenderTheirTables) {
  FakePolicySettings::Policy policy;
  policy.penaltyBox = {"deny", true};
  policy.threatIntel = "on";
  policy.eval = "enabled";
  policy.evaluating = FakePolicySettings::kLatestRuleset;
  policy.endpointActions = {{5678, "alert"}, {9012, "deny"}};
  int id = addPolicy(policy);
  // Title, column titles, rows.
  struct Case {
    std::string data;
    std::vector<std::string> rows;
  } cases[] = {
      {"penalty_box", {"penaltyBoxDS", "PENALTYBOXPROTECTION|ACTION", "true|deny"}},
      {"eval_penalty_box", {"EvaluationPenaltyBoxDS", "PENALTYBOXPROTECTION|ACTION", "false|none"}},
      {"waf_mode", {"wafMode", "CURRENT|MODE|EVAL", "TRS_2026_11_01|TRS|enabled"}},
      {"eval",
       {"evalDS", "CURRENT|EVAL STATUS|EVALUATION MODE|MODE",
        "TRS_2026_11_01|enabled|TRS_2026_12_01|TRS"}},
      {"threat_intel", {"threatIntelDS", "THREAT INTELLIGENCE", "on"}},
      {"api_request_constraints",
       {"apiRequestConstraintsDS", "ID|ACTION", "5678|alert", "9012|deny"}},
      {"rule_upgrade_details",
       {"RuleUpgradeDetails", "TRSTOEVALUPDATES|EVALTOEVALUPDATES|TRSTOLATESTUPDATES",
        "False|False|False"}},
  };
  for (const auto& c : cases) {
    auto got = data(c.data).ReadOK(config(id), c.data);
    // The raw table is printed on a mismatch, since the trimmed rows hide the layout.
    EXPECT_EQ(tableRows(Str(got, "output_text")), c.rows) << Str(got, "output_text");
  }
  // The resource renders the data source's table over what it read back.
  ResourceHarness& r = resource("waf_mode");
  // The create changes the mode from TRS to AAG, so the table must have been rendered from the
  // read after the write. The evaluation was already running and still shows as enabled.
  auto created = r.Change(r.Null(), r.Config(config(id, R"(,"mode":"AAG")")), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  EXPECT_EQ(
      tableRows(Str(created.state, "output_text")),
      (std::vector<std::string>{"wafMode", "CURRENT|MODE|EVAL", "TRS_2026_11_01|AAG|enabled"}));
}

// The twins differ in their rows only: each operation logs its own function and call names.
TEST_F(PolicySettings, EachTwinLogsItsOwnNames) {
  int id = addPolicy();
  const std::string box = R"(,"penalty_box_protection":true,"penalty_box_action":"deny")";
  // The step chooses which operation runs, and the method and path choose the request made to
  // fail. Note the read rows: both resources log 'getPenaltyBox', while the evaluation box's data
  // source logs 'getEvalPenaltyBox'.
  struct Case {
    std::string type, step, method, path, line;
  } cases[] = {
      {"penalty_box", "create", "PUT", "/penalty-box", "calling 'createPenaltyBox': "},
      {"eval_penalty_box", "create", "PUT", "/eval-penalty-box",
       "calling 'createEvalPenaltyBox': "},
      {"penalty_box", "update", "PUT", "/penalty-box", "calling 'updatePenaltyBox': "},
      {"eval_penalty_box", "update", "PUT", "/eval-penalty-box",
       "calling 'updateEvalPenaltyBox': "},
      {"penalty_box", "delete", "PUT", "/penalty-box", "calling 'removePenaltyBox': "},
      {"eval_penalty_box", "delete", "PUT", "/eval-penalty-box",
       "calling 'removeEvalPenaltyBox': "},
      {"penalty_box", "read", "GET", "/penalty-box", "calling 'getPenaltyBox': "},
      {"eval_penalty_box", "read", "GET", "/eval-penalty-box", "calling 'getPenaltyBox': "},
      {"penalty_box", "data", "GET", "/penalty-box", "calling 'getPenaltyBox': "},
      {"eval_penalty_box", "data", "GET", "/eval-penalty-box", "calling 'getEvalPenaltyBox': "},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The counter makes every refusal text different. The provider's stderr is shared by the whole
    // suite, so a line from an earlier row could otherwise satisfy a later one.
    const std::string detail = base::Sprintf("refusal %d", ++n);
    // Fails once, and on the operation's own request; the version lookup before it uses another
    // path and still works.
    api().Fail(c.method, policyPath(id, 1, c.path), 500,
               base::Sprintf(R"({"type":"internal","title":"Internal","detail":"%s"})", detail), 1);
    const std::string name = c.type + " " + c.step;
    ResourceHarness& r = resource(c.type);
    // The protection is off here and on in the configuration used for the update, so the update
    // has a difference to apply and does send its PUT.
    Value state = r.State(base::Sprintf(
        R"({"id":"%d:%s","config_id":%d,"security_policy_id":"%s","penalty_box_protection":false,"penalty_box_action":"none"})",
        id, kPolicySettingsPolicy, id, kPolicySettingsPolicy));
    std::vector<std::string> errors;
    if (c.step == "create") {
      errors = Errors(r.Change(r.Null(), r.Config(config(id, box)), name).diags);
    } else if (c.step == "update") {
      errors = Errors(r.Change(state, r.Config(config(id, box)), name).diags);
    } else if (c.step == "delete") {
      errors = Errors(r.Remove(state, name).diags);
    } else if (c.step == "read") {
      errors = Errors(r.Refresh(state).diags);
    } else {
      // A data source reports through its own harness, which returns summary and detail as a pair;
      // the summary holds the platform's text.
      errors = {data(c.type).ReadError(config(id), name).first};
    }
    const std::string text = "Title: Internal; Type: internal; Detail: " + detail;
    EXPECT_EQ(errors, std::vector<std::string>{text}) << name;
    // The log line is the call's prefix followed by the same text that the diagnostic carries.
    EXPECT_NE(shared_->provider->StderrWith(c.line + text).find(c.line + text), std::string::npos)
        << name;
  }
}

// Entry lines as each type writes them (some with a leading blank), and the one failed call
// logged as a warning.
TEST_F(PolicySettings, EntryAndFailureLines) {
  // The operations below are chosen so that each expected line has a cause: the creates log their
  // own entry and that of the read they end with, the refused refresh gives the warning, and the
  // destroy gives the last line.
  int id = addPolicy();
  auto created =
      resource("waf_mode")
          .Change(resource("waf_mode").Null(),
                  resource("waf_mode").Config(config(id, R"(,"mode":"AAG")")), "waf mode");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  ResourceHarness& intel = resource("threat_intel");
  auto on = intel.Change(intel.Null(), intel.Config(config(id, R"(,"threat_intel":"on")")), "on");
  ASSERT_EQ(Errors(on.diags), std::vector<std::string>{});
  // The detail text "warned" appears in no other test, so the warning found below must be from
  // this refresh.
  api().Fail("GET", policyPath(id, 1, "/threat-intel"), 500,
             R"({"type":"internal","title":"Internal","detail":"warned"})", 1);
  EXPECT_EQ(Errors(intel.Refresh(on.state).diags).size(), 1u);
  ResourceHarness& box = resource("eval_penalty_box");
  // The state leaves out the box's own attributes. The destroy still succeeds, because it works
  // from the identifier and writes fixed values.
  EXPECT_EQ(Errors(box.Remove(box.State(base::Sprintf(
                                  R"({"id":"%d:%s","config_id":%d,"security_policy_id":"%s"})", id,
                                  kPolicySettingsPolicy, id, kPolicySettingsPolicy)),
                              "eval box destroy")
                       .diags),
            std::vector<std::string>{});

  // The opening quote of the message is part of the search text, so a leading blank that is
  // missing or added makes the line fail to match.
  for (
      const std::string line : {
          R"("@message":" in resourceWAFModeCreate")",
          R"("@message":" in resourceWAFModeRead")",
          R"("@message":"in resourceThreatIntelCreate")",
          R"("@message":" in resourceThreatIntelRead")",
          R"("@level":"warn","@message":"calling 'getThreatIntel': Title: Internal; Type: internal; Detail: warned")",
          R"("@message":"in resourceEvalPenaltyBoxDelete")",
      }) {
    EXPECT_NE(shared_->provider->StderrWith(line).find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace providers::appsec
