// The protection controls end to end: their resources and data sources through the test
// provider binary, against the loopback fake of the security API and its protection controls.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"
#include "pkg/providers/appsec/testing/fake_protection_controls.h"

namespace providers::appsec {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::DiagText;
using korvel::testing::Errors;
using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using nlohmann::json;
using testing::FakeAppsec;
using testing::FakeProtectionControls;

// Contains no colon, so it fits into the colon-separated identifiers as a single part. It is also
// not a plain number, which exercises the policy id as a text.
constexpr char kProtectionControlsPolicy[] = "1234_56789";

// configs must stay declared before controls: members are initialised in declaration order, and
// controls is built from configs.
struct ControlsFake {
  FakeAppsec configs;
  FakeProtectionControls controls{configs};
  void Install(session::testing::FakeAPI& api) {
    configs.Install(api);
    controls.Install(api);
  }
};

// The list is used twice, to start the provider and to build one harness per type. A resource type
// used by a test but absent here makes resource() throw from at().
const std::vector<std::string>& resourceTypes() {
  static const std::vector<std::string> types{"korvel_appsec_rate_policy",
                                              "korvel_appsec_reputation_profile",
                                              "korvel_appsec_malware_policy",
                                              "korvel_appsec_custom_rule",
                                              "korvel_appsec_custom_deny",
                                              "korvel_appsec_rate_policy_action",
                                              "korvel_appsec_reputation_profile_action",
                                              "korvel_appsec_malware_policy_action",
                                              "korvel_appsec_custom_rule_action",
                                              "korvel_appsec_malware_policy_actions",
                                              "korvel_appsec_reputation_profile_analysis"};
  return types;
}

// Some names, such as korvel_appsec_custom_deny, are both a resource and a data source, which is
// why the harnesses live in two separate maps.
const std::vector<std::string>& dataSourceTypes() {
  static const std::vector<std::string> types{"korvel_appsec_rate_policies",
                                              "korvel_appsec_reputation_profiles",
                                              "korvel_appsec_malware_policies",
                                              "korvel_appsec_malware_content_types",
                                              "korvel_appsec_custom_rules",
                                              "korvel_appsec_custom_deny",
                                              "korvel_appsec_rate_policy_actions",
                                              "korvel_appsec_reputation_profile_actions",
                                              "korvel_appsec_reputation_profile_analysis",
                                              "korvel_appsec_malware_policy_actions",
                                              "korvel_appsec_custom_rule_actions"};
  return types;
}

// The JSON attributes hold the platform's form of the document, not the configured text.
std::vector<std::string> departuresOf(const std::string& type) {
  const std::string prefix = "korvel_appsec_";
  // Takes the attribute's name from the type: "korvel_appsec_rate_policy" gives "rate_policy".
  // That fits the document resources. For some action types the result is not one of their
  // attributes: "rate_policy_action" has ipv4_action and ipv6_action instead. The type must carry
  // the prefix, since the cut is by length.
  std::string attr = type.substr(prefix.size());
  return {attr};
}

// Held once for the whole suite, so the provider is started a single time. The harness maps are
// members of the derived struct and are destroyed before the base that runs the provider they were
// built on.
struct ProtectionControlsShared : korvel::testing::SuiteProvider<ControlsFake> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::map<std::string, std::unique_ptr<DataSourceHarness>> dataSources;
};

class ProtectionControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = new ProtectionControlsShared;
    ProtectionControlsShared& s = *shared_;
    s.Start({.serving = korvel::testing::Serving::TestHost, .env = {{"TF_LOG", "DEBUG"}}},
            resourceTypes(), dataSourceTypes());
    // Leaves both harness maps empty. SetUp looks at failure and skip first, so a test body does
    // not get as far as looking up a harness that was not built.
    if (!s.ready()) return;
    for (const auto& t : resourceTypes()) {
      s.resources[t] = std::make_unique<ResourceHarness>(*s.provider, t, departuresOf(t));
    }
    for (const auto& t : dataSourceTypes()) {
      s.dataSources[t] = std::make_unique<DataSourceHarness>(*s.provider, t);
    }
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  // A failed ASSERT or a skip returns from SetUp and GoogleTest then leaves out the test body. The
  // resets matter because the provider, the fakes and the request log are shared: without them a
  // test would see objects and requests of the one before it.
  void SetUp() override {
    ASSERT_EQ(shared_->failure, "");
    if (!shared_->skip.empty()) GTEST_SKIP() << shared_->skip;
    fake().configs.Reset();
    fake().controls.Reset();
    api().Reset();
    // The configuration has the single version 1, which versionPath relies on when it writes
    // "/versions/1" into the path. It is added after the resets, which would otherwise clear it.
    config_ = fake().configs.Add({.name = "storefront", .versions = {{1, {.number = 1}}}});
  }

  static ControlsFake& fake() { return shared_->fake; }
  static session::testing::FakeAPI& api() { return *shared_->api; }
  // Takes the type without its prefix, so "rate_policy" finds "korvel_appsec_rate_policy". An
  // unknown name throws std::out_of_range instead of creating an empty entry, as operator[] would.
  static ResourceHarness& resource(const std::string& type) {
    return *shared_->resources.at("korvel_appsec_" + type);
  }
  static DataSourceHarness& dataSource(const std::string& type) {
    return *shared_->dataSources.at("korvel_appsec_" + type);
  }
  static std::string bodyOf(const std::string& method, const std::string& path) {
    auto reqs = api().RequestsTo(method, path);
    return reqs.empty() ? std::string("<none>") : reqs.back().Body;
  }
  std::string versionPath() const {
    return base::Sprintf("/appsec/v1/configs/%d/versions/1", config_);
  }
  std::string policyPath() const {
    return versionPath() + "/security-policies/" + kProtectionControlsPolicy;
  }
  // A rate policy, a custom rule and a malware policy on the platform; their ids.
  std::tuple<std::string, std::string, std::string> addListed() const {
    // The ids come back in the order rate policy, custom rule, malware policy. They are texts, so
    // callers that need a number for a filter convert them with std::stoi.
    return {fake().controls.Add(FakeProtectionControls::kRatePolicies, config_,
                                json{{"name", "Page views"}}),
            fake().controls.Add(FakeProtectionControls::kCustomRules, config_,
                                json{{"name", "Block admin"}}),
            fake().controls.Add(
                FakeProtectionControls::kMalwarePolicies, config_,
                json{{"name", "Uploads"}, {"hostnames", json::array()}, {"paths", json::array()}})};
  }
  // The data source read over this test's configuration.
  sdk::values::Value readData(const std::string& type, json config) const {
    // `config` is a copy, so the case tables stay unchanged. A case written as {} arrives as JSON
    // null, which operator[] turns into an object on this first assignment.
    config["config_id"] = config_;
    return dataSource(type).ReadOK(config.dump(), type + " " + config.dump());
  }

  static ProtectionControlsShared* shared_;
  int config_ = 0;
};

ProtectionControlsShared* ProtectionControls::shared_ = nullptr;

// The line breaks and the unsorted member order are part of the test data. They let the checks
// tell the configured text from a rewritten one, and the POST body is compared through
// ordered_json, which keeps this order where json would sort the keys.
constexpr char kRatePolicyDoc[] = R"({
  "name": "Page views",
  "matchType": "path",
  "type": "WAF",
  "averageThreshold": 5,
  "burstThreshold": 8,
  "burstWindow": 5,
  "clientIdentifier": "ip",
  "useXForwardForHeaders": false,
  "requestType": "ClientRequest",
  "sameActionOnIpv6": true,
  "pathMatchType": "Custom",
  "pathUriPositiveMatch": true,
  "path": {"positiveMatch": true, "values": ["/login"]}
})";

// One policy goes through create, reformatting, update, a refused move, import and destroy. The
// steps build on each other's states, so their order matters.
TEST_F(ProtectionControls, RatePolicyLifeFromADocument) {
  ResourceHarness& rp = resource("rate_policy");
  auto config = [&](const std::string& doc) {
    return rp.Config(json{{"config_id", config_}, {"rate_policy", doc}}.dump());
  };

  // A null prior state is what makes this a create. The ASSERT that follows stops the test on an
  // error, because every later step needs the created identifier.
  auto created = rp.Change(rp.Null(), config(kRatePolicyDoc), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{}) << DiagText(created.diags);
  const std::string id = Str(created.state, "id");
  EXPECT_EQ(id, base::Sprintf("%d:%s", config_, Str(created.state, "rate_policy_id")));
  // The document goes out as configured, compacted, and stays as configured in the state; an
  // import holds the platform's form, without the members the platform adds.
  EXPECT_EQ(bodyOf("POST", versionPath() + "/rate-policies"),
            nlohmann::ordered_json::parse(kRatePolicyDoc).dump());
  EXPECT_EQ(Str(created.state, "rate_policy"), kRatePolicyDoc);
  // An import starts from the identifier alone, so this text must come from the platform and
  // cannot be a leftover of the configuration.
  const json stored = json::parse(Str(rp.ImportAndRead(id).state, "rate_policy"));
  EXPECT_FALSE(stored.contains("id"));
  EXPECT_FALSE(stored.contains("createDate"));
  EXPECT_EQ(stored["name"], "Page views");

  // Reordered, reformatted, 5 written as 5.0: the same policy.
  rp.ExpectNoChange(created.state, config(R"({"path":{"values":["/login"],"positiveMatch":true},
      "pathUriPositiveMatch":true,"sameActionOnIpv6":true,"requestType":"ClientRequest",
      "useXForwardForHeaders":false,"clientIdentifier":"ip","burstWindow":5.0,
      "burstThreshold":8,"averageThreshold":5,"type":"WAF","matchType":"path",
      "pathMatchType":"Custom","name":"Page views"})"),
                    "reformatted");

  // A real change is planned and sent.
  api().Reset();
  // json sorts its keys, so changed.dump() differs from the first document in layout as well as in
  // the threshold. The value change has to get through although the layout change by itself would
  // be suppressed.
  json changed = json::parse(kRatePolicyDoc);
  changed["averageThreshold"] = 7;
  auto updated = rp.Change(created.state, config(changed.dump()), "update");
  ASSERT_EQ(Errors(updated.diags), std::vector<std::string>{}) << DiagText(updated.diags);
  // The path of this one policy, used for the PUT here and again for the DELETE at the end.
  const std::string one = versionPath() + "/rate-policies/" + Str(created.state, "rate_policy_id");
  EXPECT_EQ(json::parse(bodyOf("PUT", one))["averageThreshold"], 7);
  // After an update, too, the state keeps the text as it was configured and not the platform's
  // form.
  EXPECT_EQ(Str(updated.state, "rate_policy"), changed.dump());

  // Another configuration is refused at plan time.
  auto moved = rp.Change(
      updated.state,
      rp.Config(json{{"config_id", config_ + 1}, {"rate_policy", changed.dump()}}.dump()), "move");
  // The second number is taken from the identifier. With config_ 10 the configuration would say 11
  // and the message would read "config_id value 11 ... resource ID's value 10". No configuration
  // with the higher number is added, as the plan fails first.
  EXPECT_EQ(Errors(moved.diags),
            std::vector<std::string>{base::Sprintf(
                "config_id value %d specified in configuration differs from resource ID's value %d",
                config_ + 1, config_)});

  auto imported = rp.ImportAndRead(id);
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{}) << DiagText(imported.diags);
  EXPECT_EQ(Str(imported.state, "config_id"), std::to_string(config_));
  EXPECT_EQ(Str(imported.state, "rate_policy_id"), Str(created.state, "rate_policy_id"));
  EXPECT_EQ(json::parse(Str(imported.state, "rate_policy"))["averageThreshold"], 7);
  // The imported state holds the platform's text while the configuration holds another layout.
  // That this plans no change shows that an import is usable without rewriting the configuration.
  rp.ExpectNoChange(imported.state, config(changed.dump()), "imported");

  api().Reset();
  auto removed = rp.Remove(updated.state, "destroy");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{}) << DiagText(removed.diags);
  // The log was reset just before the destroy, so comparing the whole list also catches an
  // unexpected second request.
  EXPECT_EQ(api().Sent(), std::vector<std::string>{"DELETE " + one});
  EXPECT_TRUE(
      fake()
          .controls
          .Get(FakeProtectionControls::kRatePolicies, config_, Str(created.state, "rate_policy_id"))
          .is_null());
}

// Each row fails at a different stage, through an import or a create, and must yield exactly one
// error.
TEST_F(ProtectionControls, DocumentMembersRefuseWhatIsNotTheirs) {
  struct Case {
    std::string name;
    std::string type;
    std::string import_id;  // empty: a configuration
    std::string config;
    std::string error;
  };
  const std::string cfg = std::to_string(config_);
  // "12345" has one part and "<config>:a:b" has three where the form asks for two. "abc:678" has
  // the right number of parts but fails when the configuration part is parsed as a number. The
  // cut-off malware document is caught by the JSON validator, whereas the empty custom rule is
  // reported as a missing value and not as invalid JSON.
  const std::vector<Case> cases{
      {"one part", "rate_policy", "12345", "",
       "ID '12345' incorrectly formatted: should be of form 'configID:ratePolicyID'"},
      {"three parts", "custom_deny", cfg + ":a:b", "",
       "ID '" + cfg + ":a:b' incorrectly formatted: should be of form 'configID:customDenyID'"},
      {"not a number", "reputation_profile", "abc:678", "", "strconv.Atoi"},
      {"invalid document", "malware_policy", "",
       json{{"config_id", config_}, {"malware_policy", "{\"name\":"}}.dump(),
       "\"malware_policy\" contains an invalid JSON: "},
      {"no document", "custom_rule", "", json{{"config_id", config_}, {"custom_rule", ""}}.dump(),
       "value not found"},
  };
  for (const auto& c : cases) {
    ResourceHarness& r = resource(c.type);
    std::vector<std::string> errors;
    // Imports reach the identifier parsing in the read step. The other rows go through validation
    // and create with a null prior state.
    if (!c.import_id.empty()) {
      errors = Errors(r.ImportAndRead(c.import_id).diags);
    } else {
      errors = Errors(r.Change(r.Null(), r.Config(c.config), c.name).diags);
    }
    // This must be an ASSERT, since the next line reads errors[0]. The text is searched as a
    // fragment, because some messages continue with details such as the parser's own words.
    ASSERT_EQ(errors.size(), 1u) << c.name << ": " << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << c.name << ": " << errors[0];
  }
}

// A malware policy is sent as a record with known members, unlike the rate policy, whose document
// goes out as configured.
TEST_F(ProtectionControls, MalwarePolicySendsAndStoresOnlyThePolicyRecord) {
  ResourceHarness& mp = resource("malware_policy");
  const std::string doc =
      R"({"name":"Uploads","hostnames":["www.example.test"],"paths":["/upload"],
          "logFilename":true,"unknownMember":1})";
  auto created = mp.Change(
      mp.Null(), mp.Config(json{{"config_id", config_}, {"malware_policy", doc}}.dump()), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{}) << DiagText(created.diags);
  const json sent = json::parse(bodyOf("POST", versionPath() + "/malware-policies"));
  // The member outside the record is dropped from the request without an error, while known
  // members such as paths arrive unchanged.
  EXPECT_FALSE(sent.contains("unknownMember"));
  EXPECT_EQ(sent["paths"], json::array({"/upload"}));
  // The state keeps the text as configured; an import holds the policy record without the id,
  // keys in ascending order.
  EXPECT_EQ(Str(created.state, "malware_policy"), doc);
  // The import text is compared as a string, so it pins the key order and the missing id as well
  // as the values.
  EXPECT_EQ(
      Str(mp.ImportAndRead(Str(created.state, "id")).state, "malware_policy"),
      R"({"hostnames":["www.example.test"],"logFilename":true,"name":"Uploads","paths":["/upload"]})");
  mp.ExpectNoChange(created.state,
                    mp.Config(json{{"config_id", config_}, {"malware_policy", doc}}.dump()),
                    "unknown members are not compared");
}

// Covers the member whose object id is a text. The identifier must carry it whole and the import
// must give it back without parsing it as a number.
TEST_F(ProtectionControls, CustomDenyIsNamedByItsText) {
  ResourceHarness& cd = resource("custom_deny");
  const std::string doc =
      R"({"name":"deny page","parameters":[{"name":"response_status_code","value":"403"},{"name":"prevent_browser_cache","value":"true"}]})";
  auto created = cd.Change(
      cd.Null(), cd.Config(json{{"config_id", config_}, {"custom_deny", doc}}.dump()), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{}) << DiagText(created.diags);
  const std::string deny_id = Str(created.state, "custom_deny_id");
  // rfind with start position 0 can match at the very beginning only, so the comparison with 0 is
  // a test for the prefix.
  EXPECT_EQ(deny_id.rfind("deny_custom_", 0), 0u) << deny_id;
  EXPECT_EQ(Str(created.state, "id"), std::to_string(config_) + ":" + deny_id);
  // Parameters in another order, an id and display names: the same action.
  cd.ExpectNoChange(
      created.state,
      cd.Config(json{
          {"config_id", config_},
          {"custom_deny",
           R"({"id":"x","name":"deny page","parameters":[{"name":"prevent_browser_cache","value":"true","displayName":"Cache"},{"name":"response_status_code","value":"403"}]})"}}
                    .dump()),
      "reordered");
  // Splits "<config>:deny_custom_..." again: the underscores are harmless, since parts are
  // separated by colons alone.
  auto imported = cd.ImportAndRead(Str(created.state, "id"));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{}) << DiagText(imported.diags);
  EXPECT_EQ(Str(imported.state, "custom_deny_id"), deny_id);

  auto listed = dataSource("custom_deny").ReadOK(json{{"config_id", config_}}.dump(), "list");
  // With a single custom deny in the configuration, the data source takes that one's id as its own
  // identifier.
  EXPECT_EQ(Str(listed, "id"), deny_id);
}

// Each action resource: set on create, changed in place, set back to "none" on destroy, and a
// new resource when the object it acts for changes.
TEST_F(ProtectionControls, PolicyActionsAreSetAndReset) {
  // actionAttributes are the names used in configuration and state, actionKeys the names in the
  // platform's record. Both lists have the same length within a row.
  struct Case {
    std::string type;
    std::string kind;
    std::string objectAttribute;
    std::vector<std::string> actionAttributes;
    std::vector<std::string> actionKeys;  // the platform's names of the actions
  };
  // Rate and malware policies have two actions, the other two kinds one. The custom rule row shows
  // why names are listed separately: its attribute custom_rule_action is stored by the platform as
  // "action".
  const std::vector<Case> cases{
      {"rate_policy_action",
       FakeProtectionControls::kRatePolicies,
       "rate_policy_id",
       {"ipv4_action", "ipv6_action"},
       {"ipv4Action", "ipv6Action"}},
      {"reputation_profile_action",
       FakeProtectionControls::kReputationProfiles,
       "reputation_profile_id",
       {"action"},
       {"action"}},
      {"malware_policy_action",
       FakeProtectionControls::kMalwarePolicies,
       "malware_policy_id",
       {"action", "unscanned_action"},
       {"action", "unscannedAction"}},
      {"custom_rule_action",
       FakeProtectionControls::kCustomRules,
       "custom_rule_id",
       {"custom_rule_action"},
       {"action"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The first object is acted on throughout; the second exists to try a change of object. The
    // fake returns ids as texts, while the object attributes are numbers.
    const int first = std::stoi(fake().controls.Add(c.kind, config_, json{{"name", "first"}}));
    const int second = std::stoi(fake().controls.Add(c.kind, config_, json{{"name", "second"}}));
    ResourceHarness& r = resource(c.type);
    // Gives every action attribute of the row the same value, so one word describes the expected
    // result. The policy has a default and is replaced in the step that tries another policy.
    auto config = [&](int object, const std::string& action,
                      const std::string& policy = kProtectionControlsPolicy) {
      json cfg{{"config_id", config_}, {"security_policy_id", policy}, {c.objectAttribute, object}};
      for (const auto& a : c.actionAttributes) cfg[a] = action;
      return r.Config(cfg.dump());
    };
    // Asks the fake directly instead of the state. "<unset>" means that nothing was written for
    // the object, which differs from the "none" a destroy writes.
    auto platform = [&](int object) {
      json a = fake().controls.Action(config_, kProtectionControlsPolicy, c.kind, object);
      std::vector<std::string> out;
      for (const auto& k : c.actionKeys) out.push_back(a.is_object() ? a.value(k, "") : "<unset>");
      return out;
    };
    // Expands a word to the row's number of actions: for rate policies all("deny") is {"deny",
    // "deny"}, for custom rules {"deny"}.
    auto all = [&](const std::string& v) {
      return std::vector<std::string>(c.actionKeys.size(), v);
    };

    auto created = r.Change(r.Null(), config(first, "deny"), "create");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{}) << DiagText(created.diags);
    EXPECT_EQ(Str(created.state, "id"),
              base::Sprintf("%d:%s:%d", config_, kProtectionControlsPolicy, first));
    // Checks the platform and then the state, so a create that stored its configuration without
    // sending it would fail here.
    EXPECT_EQ(platform(first), all("deny"));
    for (const auto& a : c.actionAttributes) EXPECT_EQ(Str(created.state, a), "deny");

    auto updated = r.Change(created.state, config(first, "alert"), "update");
    ASSERT_EQ(Errors(updated.diags), std::vector<std::string>{}) << DiagText(updated.diags);
    EXPECT_EQ(platform(first), all("alert"));

    // The policy is part of the identifier, so the change is refused and not planned as a
    // replacement. Later steps go on from updated.state, because this attempt must not have
    // altered anything.
    auto repoliced =
        r.Change(updated.state, config(first, "alert", "other_policy"), "another policy");
    EXPECT_EQ(Errors(repoliced.diags),
              std::vector<std::string>{base::Sprintf(
                  "security_policy_id value other_policy specified in configuration differs from "
                  "resource ID's value %s",
                  kProtectionControlsPolicy)});

    // In contrast to the policy, another object is allowed and names its attribute as the reason
    // for a replacement. The old identifier cannot stand for the new object.
    auto moved = r.Change(updated.state, config(second, "alert"), "another object");
    EXPECT_EQ(moved.replace, std::vector<std::string>{c.objectAttribute});

    // An update keeps the identifier, so the one from the create still works. The expected value
    // is "alert", the last one written, which shows that the read asks the platform.
    auto imported = r.ImportAndRead(Str(created.state, "id"));
    ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{}) << DiagText(imported.diags);
    EXPECT_EQ(Str(imported.state, c.objectAttribute), std::to_string(first));
    for (const auto& a : c.actionAttributes) EXPECT_EQ(Str(imported.state, a), "alert");

    auto removed = r.Remove(updated.state, "destroy");
    ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{}) << DiagText(removed.diags);
    // The first object keeps an entry holding "none", while the second is still "<unset>". The
    // latter also proves that the attempted change of object above reported a replacement without
    // writing one.
    EXPECT_EQ(platform(first), all("none"));
    EXPECT_EQ(platform(second), all("<unset>"));
  }
}

// Runs validation alone, without planning or applying, so the objects the configurations name need
// not exist on the platform.
TEST_F(ProtectionControls, ActionValuesAreChecked) {
  struct Case {
    std::string type;
    std::string attribute;
    std::string value;
    std::string error;  // empty: accepted
  };
  // The longer list belongs to rate policy actions; the shorter one below is shared by reputation
  // profile, malware policy and custom rule actions. The messages are compared in full, so the
  // order of the words matters too.
  const std::string snarv =
      "may only contain alert, cond_action_{action_id}, delay, deny, deny_custom_{action_id}, "
      "monitor, none, serve_alt_{action_id}, slow, tarpit";
  const std::string plain = "may only contain alert, deny, deny_custom_{custom_deny_id}, none";
  // "Deny" and "ALERT" are refused because the comparison respects case. "monitor" and "slow" are
  // in the rate policy list, yet the other types refuse them, so a mixed-up validator would show
  // here.
  const std::vector<Case> cases{
      {"rate_policy_action", "ipv4_action", "cond_action_7", ""},
      {"rate_policy_action", "ipv6_action", "xx_serve_alt_", ""},
      {"rate_policy_action", "ipv4_action", "tarpit", ""},
      {"rate_policy_action", "ipv4_action", "Deny", "\"ipv4_action\" " + snarv},
      {"rate_policy_action", "ipv6_action", "block", "\"ipv6_action\" " + snarv},
      {"reputation_profile_action", "action", "deny_custom_64", ""},
      {"reputation_profile_action", "action", "monitor", "\"action\" " + plain},
      {"malware_policy_action", "unscanned_action", "ALERT", "\"unscanned_action\" " + plain},
      {"custom_rule_action", "custom_rule_action", "slow", "\"custom_rule_action\" " + plain},
  };
  // The attributes needed for a complete configuration of each type. A missing required attribute
  // would add an error of its own and hide the one under test.
  const std::map<std::string, std::pair<std::string, std::vector<std::string>>> shapes{
      {"rate_policy_action", {"rate_policy_id", {"ipv4_action", "ipv6_action"}}},
      {"reputation_profile_action", {"reputation_profile_id", {"action"}}},
      {"malware_policy_action", {"malware_policy_id", {"action", "unscanned_action"}}},
      {"custom_rule_action", {"custom_rule_id", {"custom_rule_action"}}},
  };
  for (const auto& c : cases) {
    const auto& [object, actions] = shapes.at(c.type);
    json cfg{
        {"config_id", config_}, {"security_policy_id", kProtectionControlsPolicy}, {object, 1}};
    // The attribute under test gets the case's value and its sibling a valid "none". For the
    // "Deny" row this gives ipv4_action "Deny" and ipv6_action "none", so one error is expected
    // and it must name ipv4_action.
    for (const auto& a : actions) cfg[a] = a == c.attribute ? c.value : "none";
    ResourceHarness& r = resource(c.type);
    auto errors = Errors(r.Validate(r.Config(cfg.dump())).diagnostics);
    if (c.error.empty()) {
      EXPECT_EQ(errors, std::vector<std::string>{}) << c.type << " " << c.value;
    } else {
      EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.type << " " << c.value;
    }
  }
}

// Follows a rule from creation, through its use by an action, to the checks made before it may be
// deleted.
TEST_F(ProtectionControls, CustomRuleUsedByACustomRuleAction) {
  ResourceHarness& rule = resource("custom_rule");
  ResourceHarness& action = resource("custom_rule_action");
  const std::string doc =
      R"({"name":"Block admin","tag":["admin"],"operation":"AND","conditions":[{"type":"pathMatch","positiveMatch":true,"value":["/admin"]}]})";
  auto created = rule.Change(
      rule.Null(), rule.Config(json{{"config_id", config_}, {"custom_rule", doc}}.dump()), "rule");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{}) << DiagText(created.diags);
  const std::string rule_id = Str(created.state, "custom_rule_id");
  // No version is asked for: nothing but the rule's own paths.
  for (const auto& s : api().Sent()) {
    EXPECT_EQ(s.find("/versions"), std::string::npos) << s;
  }

  // The rule's id is a text in the state but a number in the action's configuration, hence the
  // conversion. Using the id just created ties the two resources together.
  auto acted = action.Change(action.Null(),
                             action.Config(json{
                                 {"config_id", config_},
                                 {"security_policy_id", kProtectionControlsPolicy},
                                 {"custom_rule_id", std::stoi(rule_id)},
                                 {"custom_rule_action",
                                  "deny"}}.dump()),
                             "action");
  ASSERT_EQ(Errors(acted.diags), std::vector<std::string>{}) << DiagText(acted.diags);
  EXPECT_EQ(
      fake().controls.Action(config_, kProtectionControlsPolicy,
                             FakeProtectionControls::kCustomRules, std::stoi(rule_id))["action"],
      "deny");
  auto listed =
      dataSource("custom_rule_actions")
          .ReadOK(json{{"config_id", config_}, {"security_policy_id", kProtectionControlsPolicy}}
                      .dump());
  // The identifier of this data source is the configuration's id alone, although the read is for
  // one policy.
  EXPECT_EQ(Str(listed, "id"), std::to_string(config_));

  // An active rule stays; an unused one goes.
  fake().controls.SetRuleStatus(config_, std::stoi(rule_id), "Unused");
  // The status was set to "Unused" with a capital letter, and that does not count: only the exact
  // word "unused" further down lets the rule go.
  auto refused = rule.Remove(created.state, "in use");
  EXPECT_EQ(Errors(refused.diags),
            std::vector<std::string>{"custom rule " + rule_id +
                                     " cannot be deleted, it is either active or in use"});
  // The error alone would not prove that the delete was held back, so the fake is asked whether
  // the rule is still there.
  EXPECT_FALSE(
      fake().controls.Get(FakeProtectionControls::kCustomRules, config_, rule_id).is_null());
  fake().controls.SetRuleStatus(config_, std::stoi(rule_id), "unused");
  // created.state is used again, as the refused delete changed nothing.
  auto removed = rule.Remove(created.state, "unused");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{}) << DiagText(removed.diags);
  EXPECT_TRUE(
      fake().controls.Get(FakeProtectionControls::kCustomRules, config_, rule_id).is_null());

  // Gone already: a warning, and the resource leaves the state.
  api().Reset();
  // The old state still names the rule that was just deleted, which imitates a removal made
  // outside Terraform.
  auto again = rule.Remove(created.state, "gone");
  // Errors() must be empty while DiagText() still holds the message: the rule's absence is
  // reported as a warning, and a warning does not stop the destroy.
  EXPECT_EQ(Errors(again.diags), std::vector<std::string>{}) << DiagText(again.diags);
  EXPECT_NE(DiagText(again.diags).find("custom rule " + rule_id + " no longer exists"),
            std::string::npos)
      << DiagText(again.diags);
  // The check made before removal found nothing to delete, so no DELETE may have been sent since
  // the log was reset.
  EXPECT_TRUE(api().RequestsMatching("DELETE", "/appsec/v1/configs/{c}/custom-rules/{r}").empty());
}

// These settings belong to the policy and cannot be deleted, so a destroy writes both switches as
// false.
TEST_F(ProtectionControls, ReputationAnalysisSwitchesOffOnDestroy) {
  ResourceHarness& ra = resource("reputation_profile_analysis");
  // One switch is on and the other off, so a mix-up of the two would show in the platform's
  // record.
  auto created = ra.Change(ra.Null(),
                           ra.Config(json{
                               {"config_id", config_},
                               {"security_policy_id", kProtectionControlsPolicy},
                               {"forward_to_http_header", true},
                               {"forward_shared_ip_to_http_header_siem",
                                false}}.dump()),
                           "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{}) << DiagText(created.diags);
  EXPECT_EQ(Str(created.state, "id"), base::Sprintf("%d:%s", config_, kProtectionControlsPolicy));
  EXPECT_EQ(fake().controls.Analysis(config_, kProtectionControlsPolicy),
            (json{{"forwardToHTTPHeader", true}, {"forwardSharedIPToHTTPHeaderAndSIEM", false}}));

  auto read =
      dataSource("reputation_profile_analysis")
          .ReadOK(json{{"config_id", config_}, {"security_policy_id", kProtectionControlsPolicy}}
                      .dump());
  // This compares text and therefore fixes the member order, with forwardToHTTPHeader first. The
  // comparisons with the fake's record are between JSON objects, where order plays no part.
  EXPECT_EQ(Str(read, "json"),
            R"({"forwardToHTTPHeader":true,"forwardSharedIPToHTTPHeaderAndSIEM":false})");

  auto removed = ra.Remove(created.state, "destroy");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{}) << DiagText(removed.diags);
  // The record is still there with both members false, not missing, and the switch that was off
  // before is written as well.
  EXPECT_EQ(fake().controls.Analysis(config_, kProtectionControlsPolicy),
            (json{{"forwardToHTTPHeader", false}, {"forwardSharedIPToHTTPHeaderAndSIEM", false}}));
}

// Here one document holds the actions of several malware policies at once, unlike
// malware_policy_action, which handles one object.
TEST_F(ProtectionControls, MalwarePolicyActionsDocument) {
  ResourceHarness& mpa = resource("malware_policy_actions");
  // Written without spaces and in the order in which the platform receives it, so the PUT body can
  // be compared with this very text.
  const std::string doc =
      R"({"malwarePolicyActions":[{"id":77,"action":"deny","unscannedAction":"alert"}]})";
  auto cfg = [&](const std::string& d) {
    return mpa.Config(json{
        {"config_id", config_},
        {"security_policy_id", kProtectionControlsPolicy},
        {"malware_policy_actions",
         d}}.dump());
  };
  auto created = mpa.Change(mpa.Null(), cfg(doc), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{}) << DiagText(created.diags);
  EXPECT_EQ(bodyOf("PUT", policyPath() + "/malware-policies"), doc);
  // The same entry with other spacing and member order must not plan a change.
  mpa.ExpectNoChange(
      created.state,
      cfg(R"({ "malwarePolicyActions": [ {"unscannedAction":"alert", "action":"deny", "id":77} ] })"),
      "reordered");
  api().Reset();
  auto removed = mpa.Remove(created.state, "destroy");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{}) << DiagText(removed.diags);
  // Destroying this resource sends nothing: it leaves the state and the policy keeps its actions.
  // This differs from the single-object action resources, which write "none".
  EXPECT_EQ(api().Sent(), std::vector<std::string>{});
}

// The identifier of a data source depends on its type and filter, so the rows pair both with the
// expected id.
TEST_F(ProtectionControls, DataSourcesWithAndWithoutAFilter) {
  const auto [rp, rule, mp] = addListed();
  struct Case {
    std::string type;
    json config;
    std::string id;
    std::string document;  // empty: not compared
  };
  const std::string cfg = std::to_string(config_);
  // The filter 9999 matches no rate policy: the answer is "{}" and no error. Malware policies are
  // identified by the configuration, or by "<config>:<policy>" once filtered, and filtered rate
  // policy actions by the rate policy's id alone. No reputation profile was added, so both of
  // their sources answer "{}".
  const std::vector<Case> cases{
      {"rate_policies", {{"rate_policy_id", 9999}}, cfg, "{}"},
      {"malware_policies", {}, cfg, ""},
      {"malware_policies", {{"malware_policy_id", std::stoi(mp)}}, cfg + ":" + mp, ""},
      {"malware_content_types",
       {},
       cfg,
       R"({"malwareContentTypes":["application/pdf","application/zip"]})"},
      {"rate_policy_actions",
       {{"security_policy_id", kProtectionControlsPolicy}, {"rate_policy_id", std::stoi(rp)}},
       rp,
       ""},
      {"reputation_profile_actions",
       {{"security_policy_id", kProtectionControlsPolicy}},
       cfg,
       "{}"},
      {"reputation_profiles", {}, cfg, "{}"},
      {"custom_rules", {}, cfg, ""},
  };
  for (const auto& c : cases) {
    auto state = readData(c.type, c.config);
    EXPECT_EQ(Str(state, "id"), c.id) << c.type << " " << c.config.dump();
    // Rows without a document still check the identifier; their JSON contains ids and members that
    // the fake chooses.
    if (!c.document.empty()) {
      EXPECT_EQ(Str(state, "json"), c.document) << c.type;
    }
  }
  // No rate policy actions at all: no identifier of its own, and no failure.
  fake().controls.Reset();
  // The reset before this clears the controls but not the configuration, so the version lookup
  // still works and the list alone is empty. The check is for the absence of errors, as there is
  // no identifier to compare.
  auto empty =
      dataSource("rate_policy_actions")
          .Read(json{{"config_id", config_}, {"security_policy_id", kProtectionControlsPolicy}}
                    .dump());
  EXPECT_EQ(empty.errors(), std::vector<std::string>{});
}

// The tables show what the platform answered, one row per entry.
TEST_F(ProtectionControls, DataSourcesRenderTheirTables) {
  // The rate policy, rule and malware policy added here are the rows the tables must show. No
  // action is set for them, and the expected text relies on that.
  const auto [rp, rule, mp] = addListed();
  struct Case {
    std::string type;
    json config;
    std::vector<std::string> shows;
  };
  // Fragments are used instead of whole tables, so column widths do not matter. "| <id> | Page
  // views" also proves that id and name are neighbouring cells of one row. Objects without an
  // action set appear with "none", and the analysis switches, which nothing has written, appear as
  // "false".
  const std::vector<Case> cases{
      {"rate_policies",
       json::object(),
       {"| ratePolicies", "POLICY NAME", "| " + rp + " | Page views"}},
      {"custom_rules", json::object(), {"| customRules", "| " + rule, "Block admin"}},
      {"malware_policies",
       {{"malware_policy_id", std::stoi(mp)}},
       {"| malwarePolicy", "ALLOWLISTID", "Uploads"}},
      {"malware_content_types", json::object(), {"application/pdf", "application/zip"}},
      {"rate_policy_actions", {{"security_policy_id", kProtectionControlsPolicy}}, {rp, "none"}},
      {"malware_policy_actions", {{"security_policy_id", kProtectionControlsPolicy}}, {mp, "none"}},
      {"reputation_profile_analysis",
       {{"security_policy_id", kProtectionControlsPolicy}},
       {"false"}},
  };
  for (const auto& c : cases) {
    auto state = readData(c.type, c.config);
    const std::string text = Str(state, "output_text");
    for (const auto& s : c.shows) {
      // The whole text is printed on a failure, because a missing fragment alone would not show
      // how the table came out.
      EXPECT_NE(text.find(s), std::string::npos) << c.type << " lacks " << s << ":\n" << text;
    }
  }
}

}  // namespace
}  // namespace providers::appsec
