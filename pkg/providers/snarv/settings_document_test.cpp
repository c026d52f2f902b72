// Settings documents end to end: set, reformatted without a planned change, changed, forgotten.
#include "pkg/providers/snarv/suite_test.h"

namespace providers::snarv {
namespace {

constexpr char kSettings[] = "korvel_snarv_bot_management_settings";
constexpr char kCookie[] = "korvel_snarv_bot_analytics_cookie";
constexpr char kRules[] = "korvel_snarv_challenge_interception_rules";

class SettingsDocuments : public SnarvSuite<SettingsDocuments> {
 public:
  static Shared* start(korvel::testing::Serving serving) {
    return StartSuite(serving, {kSettings, kCookie, kRules}, {kSettings, kCookie});
  }
};

TEST_P(SettingsDocuments, LifeOfAPolicyDocument) {
  ResourceHarness& r = resource(kSettings);
  const std::string policy = "gms1_134637";
  auto config = [&](const std::string& doc) {
    return r.Config(
        base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"bot_management_settings":%q})",
                      configID_, policy, doc));
  };
  const std::string written =
      R"({ "enableBotManagement": true, "thirdPartyProxyServiceInUse": false, "limit": 1.0,
           "note": "<a&b>" })";
  auto created = r.Change(r.Null(), config(written), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  const std::string path =
      versionPath(1, "security-policies/" + policy + "/bot-management-settings");
  EXPECT_EQ(
      bodyOf("PUT", path),
      R"({"enableBotManagement":true,"thirdPartyProxyServiceInUse":false,"limit":1.0,"note":"\u003ca\u0026b\u003e"})");
  EXPECT_EQ(Str(created.state, "id"), base::Sprintf("%d:%s", configID_, policy));
  // The apply answers the text as written, and a refresh keeps it.
  EXPECT_EQ(Str(created.state, "bot_management_settings"), written);
  auto refreshed = r.Refresh(created.state);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(refreshed.state, "bot_management_settings"), written);
  // An import stores the platform's document in canonical form: sorted, compact, numbers by
  // value, HTML escaped.
  auto fresh = r.ImportAndRead(base::Sprintf("%d:%s", configID_, policy));
  ASSERT_EQ(Errors(fresh.diags), std::vector<std::string>{});
  EXPECT_EQ(
      Str(fresh.state, "bot_management_settings"),
      R"({"enableBotManagement":true,"limit":1,"note":"\u003ca\u0026b\u003e","thirdPartyProxyServiceInUse":false})");

  // The same value written otherwise plans nothing.
  r.ExpectNoChange(
      created.state,
      config(
          R"({"limit":1,"note":"<a&b>","thirdPartyProxyServiceInUse":false,"enableBotManagement":true})"),
      "reformatted");

  api().Reset();
  auto changed = r.Change(
      created.state, config(R"({"enableBotManagement":false,"thirdPartyProxyServiceInUse":false})"),
      "change");
  ASSERT_EQ(Errors(changed.diags), std::vector<std::string>{});
  EXPECT_EQ(fake().Get(configID_, 1, "security-policies/" + policy + "/bot-management-settings"),
            nlohmann::json::parse(
                R"({"enableBotManagement":false,"thirdPartyProxyServiceInUse":false})"));
  EXPECT_EQ(Str(changed.state, "bot_management_settings"),
            R"({"enableBotManagement":false,"thirdPartyProxyServiceInUse":false})");

  // Import by the joined identifier fills every attribute.
  auto imported = r.ImportAndRead(base::Sprintf("%d:%s", configID_, policy));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "security_policy_id"), policy);
  EXPECT_EQ(Str(imported.state, "config_id"), std::to_string(configID_));

  // Destroy sends nothing and only forgets the resource, saying so at info level.
  api().Reset();
  auto removed = r.Remove(changed.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_EQ(api().Count(), 0u) << korvel::testing::JoinLines(api().Sent());
  EXPECT_FALSE(fake()
                   .Get(configID_, 1, "security-policies/" + policy + "/bot-management-settings")
                   .is_null());
  const std::string_view said =
      "Snarv API does not support bot management settings deletion - resource will only be "
      "removed from state";
  // Only the test host's plugin writes a log.
  if (GetParam() == korvel::testing::Serving::TestHost) {
    EXPECT_NE(stderrWith(said).find(said), std::string::npos);
  }
}

TEST_P(SettingsDocuments, RefusedDocumentsAndIdentifiers) {
  ResourceHarness& r = resource(kCookie);
  struct Case {
    std::string name, doc, error;
  } cases[] = {
      {"null", "null", "bot_analytics_cookie must be a JSON object"},
      {"array", "[1]", "bot_analytics_cookie must be a JSON object"},
  };
  for (const auto& c : cases) {
    api().Reset();
    auto out = r.Change(
        r.Null(),
        r.Config(base::Sprintf(R"({"config_id":%d,"bot_analytics_cookie":%q})", configID_, c.doc)),
        c.name);
    EXPECT_EQ(Errors(out.diags), std::vector<std::string>{c.error}) << c.name;
    EXPECT_TRUE(
        api().RequestsMatching("PUT", "/appsec/v1/configs/{c}/versions/{v}/{rest...}").empty())
        << c.name;
  }

  // A policy identifier without its policy part fails the read with the form.
  ResourceHarness& s = resource(kSettings);
  auto bad = s.ImportAndRead("14");
  EXPECT_EQ(Errors(bad.diags),
            std::vector<std::string>{
                "ID '14' incorrectly formatted: should be of form 'configID:securityPolicyID'"});
  // A configuration part that is no number.
  auto nan = s.ImportAndRead("x:p");
  EXPECT_EQ(Errors(nan.diags),
            std::vector<std::string>{"strconv.Atoi: parsing \"x\": invalid syntax"});
}

TEST_P(SettingsDocuments, CanonicalIdentifierAfterImport) {
  const std::string padded = "0" + std::to_string(configID_);
  auto rules = resource(kRules).ImportAndRead(padded);
  ASSERT_EQ(Errors(rules.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(rules.state, "id"), std::to_string(configID_));
  auto cookie = resource(kCookie).ImportAndRead(padded);
  ASSERT_EQ(Errors(cookie.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(cookie.state, "id"), padded);
  EXPECT_EQ(Str(cookie.state, "config_id"), std::to_string(configID_));
}

TEST_P(SettingsDocuments, ConfigIDCannotMove) {
  ResourceHarness& r = resource(kCookie);
  auto created = r.Change(
      r.Null(),
      r.Config(base::Sprintf(R"({"config_id":%d,"bot_analytics_cookie":"{}"})", configID_)),
      "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  auto moved = r.Change(
      created.state,
      r.Config(base::Sprintf(R"({"config_id":%d,"bot_analytics_cookie":"{}"})", configID_ + 1)),
      "move");
  EXPECT_EQ(Errors(moved.diags),
            std::vector<std::string>{base::Sprintf(
                "config_id value %d specified in configuration differs from resource ID's value %d",
                configID_ + 1, configID_)});

  // Taken from a resource made in the same apply, the configuration is unknown at plan: the
  // plan passes, and the plan made at apply judges it once known.
  for (const int config : {configID_, configID_ + 1}) {
    const Value known =
        r.Config(base::Sprintf(R"({"config_id":%d,"bot_analytics_cookie":"{}"})", config));
    auto out =
        r.ChangeWithUnknowns(created.state, korvel::testing::WithUnknown(known, {"config_id"}),
                             known, "unknown at plan");
    EXPECT_EQ(Str(out.planned, "config_id"), "<unknown>") << config;
    EXPECT_EQ(Errors(out.diags),
              config == configID_
                  ? std::vector<std::string>{}
                  : std::vector<std::string>{base::Sprintf(
                        "config_id value %d specified in configuration differs from resource "
                        "ID's value %d",
                        config, configID_)})
        << config;
  }
}

TEST_P(SettingsDocuments, DataSourcesRenderTheLatestVersion) {
  fake().Put(configID_, 1, "security-policies/gms1/bot-management-settings",
             nlohmann::json::parse(R"({"z":1e21,"a":"<x>","m":[0.5,-0.0]})"));
  auto policy = dataSource(kSettings).Read(
      base::Sprintf(R"({"config_id":%d,"security_policy_id":"gms1"})", configID_));
  ASSERT_EQ(policy.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(policy.state, "json"), R"({"a":"\u003cx\u003e","m":[0.5,0],"z":1e+21})");
  EXPECT_EQ(Str(policy.state, "id"), base::Sprintf("%d:gms1", configID_));

  auto cookie = dataSource(kCookie).Read(base::Sprintf(R"({"config_id":%d})", configID_));
  ASSERT_EQ(cookie.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(cookie.state, "json"), "{}");
  EXPECT_EQ(Str(cookie.state, "id"), std::to_string(configID_));

  // A configuration the platform does not have.
  auto missing = dataSource(kCookie).Read(R"({"config_id":99})");
  EXPECT_EQ(missing.errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Serving, SettingsDocuments, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::snarv
