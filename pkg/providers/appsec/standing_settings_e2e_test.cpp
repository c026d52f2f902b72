// Settings that always exist on a configuration or a policy, end to end: the advanced settings,
// slow post, the IP/geo firewall and bypass network lists in process and through the test host,
// against the loopback fake of the security API and its settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/testing/fake_standing_settings.h"

namespace providers::appsec {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::Errors;
using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using korvel::testing::Texts;
using nlohmann::json;
using testing::FakeAppsec;
using testing::FakeAppsecWithStandingSettings;

// The types that share the row-driven frame. The suite starts them as resources and as data
// sources, and advancedCases describes the same six, so a type added here needs a case there to be
// covered.
const std::vector<std::string> kAdvanced = {
    "korvel_appsec_advanced_settings_logging",
    "korvel_appsec_advanced_settings_attack_payload_logging",
    "korvel_appsec_advanced_settings_pragma_header",
    "korvel_appsec_advanced_settings_evasive_path_match",
    "korvel_appsec_advanced_settings_prefetch",
    "korvel_appsec_advanced_settings_request_body",
};
constexpr char kSlowPost[] = "korvel_appsec_slow_post";
constexpr char kIPGeo[] = "korvel_appsec_ip_geo";
constexpr char kBypass[] = "korvel_appsec_bypass_network_lists";
// Some expected bodies and error texts below spell this value out as "pol_1", so it cannot be
// changed here alone.
constexpr char kStandingSettingsPolicy[] = "pol_1";

// The configurations' fake with the settings' routes beside it.
struct StandingFakes : FakeAppsecWithStandingSettings {
  // Both halves are cleared together: settings are stored by configuration number and version, so
  // leftovers could show up under a configuration added later.
  void Reset() {
    appsec.Reset();
    settings.Reset();
  }
};

// Harnesses by type name. They are built on the provider held by the base, so both maps are filled
// after it has started.
struct StandingSettingsShared : korvel::testing::SuiteProvider<StandingFakes> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::map<std::string, std::unique_ptr<DataSourceHarness>> dataSources;
};

// One provider per serving (in process and through the test host), shared by the suite's tests;
// every test starts from one configuration with version 1.
class StandingSettings
    : public korvel::testing::ServedSuiteOf<StandingSettings, StandingSettingsShared> {
 public:
  // Starts the provider and builds one harness pair for each type; the tests of one serving then
  // share them, which saves starting a provider per test.
  static StandingSettingsShared* start(korvel::testing::Serving serving) {
    auto* shared = new StandingSettingsShared;
    StandingSettingsShared& s = *shared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider());
    std::vector<std::string> types = kAdvanced;
    types.insert(types.end(), {kSlowPost, kIPGeo, kBypass});
    // The same names are resource types and data source types, hence the list given twice.
    s.Start(options, types, types);
    // A provider that did not start leaves both maps empty, because the harnesses below
    // dereference it.
    if (!s.ready()) return shared;
    // The documents are stored as the platform's answer, encoded anew.
    const std::map<std::string, std::string> documents = {
        {"korvel_appsec_advanced_settings_logging", "logging"},
        {"korvel_appsec_advanced_settings_attack_payload_logging", "attack_payload_logging"},
        {"korvel_appsec_advanced_settings_pragma_header", "pragma_header"},
    };
    for (const auto& t : types) {
      std::vector<std::string> departures;
      // For the three types whose value is a JSON document, the attribute's name is passed to the
      // resource harness as one whose text may differ after a read. The other types pass an empty
      // list.
      if (auto it = documents.find(t); it != documents.end()) departures.push_back(it->second);
      s.resources[t] = std::make_unique<ResourceHarness>(*s.provider, t, departures);
      s.dataSources[t] = std::make_unique<DataSourceHarness>(*s.provider, t);
    }
    return shared;
  }

 protected:
  // The base runs first. If it skipped or failed, the shared fakes may not be usable, so no
  // configuration is added. Otherwise config_ takes the number the fake hands out, and paths,
  // bodies and identifiers are built from it instead of a fixed number.
  void SetUp() override {
    ServedSuiteOf::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    config_ = fake().Add({.name = "storefront", .versions = {{1, {.number = 1}}}});
  }

  static FakeAppsec& fake() { return shared_->fake.appsec; }
  static testing::FakeStandingSettings& settings() { return shared_->fake.settings; }
  static session::testing::FakeAPI& api() { return *shared_->api; }
  // Both lookups use at(), so a misspelt type name throws instead of adding an empty entry to the
  // map.
  static ResourceHarness& resource(const std::string& t) { return *shared_->resources.at(t); }
  static DataSourceHarness& data(const std::string& t) { return *shared_->dataSources.at(t); }

  // The body of the last request of the method to the path ("<none>" when there was none).
  static std::string bodyOf(const std::string& method, const std::string& path) {
    auto reqs = api().RequestsTo(method, path);
    return reqs.empty() ? std::string("<none>") : reqs.back().Body;
  }
  // Each entry starts with the method, as in "PUT /appsec/v1/...", so dropping those that begin
  // with "GET " leaves the requests that change something. The log runs on from earlier steps; a
  // test that wants one step's writes calls api().Reset() just before it.
  static std::vector<std::string> writes() {
    std::vector<std::string> out;
    for (const auto& s : api().Sent()) {
      if (s.rfind("GET ", 0) != 0) out.push_back(s);
    }
    return out;
  }
  // Configuration 7 gives "/appsec/v1/configs/7/versions/1". The default is the version SetUp
  // adds; a test that expects a clone passes 2.
  std::string versionPath(int version = 1) const {
    return base::Sprintf("/appsec/v1/configs/%d/versions/%d", config_, version);
  }
  std::string policyPath(int version = 1) const {
    return versionPath(version) + "/security-policies/" + kStandingSettingsPolicy;
  }

  int config_ = 0;
};

json parsed(const std::string& text) {
  return json::parse(text, nullptr, false);
}

// One advanced setting with its configuration and the documents expected on the wire. The settings
// text is spliced into a larger object, so it holds bare members without the outer braces.
struct AdvancedCase {
  std::string type;
  std::string path;         // the setting's last path part
  std::string settings;     // the type's own attributes as JSON members
  std::string attribute;    // the attribute holding the document, if the type has one
  bool policyOnly = false;  // no configuration-level variant to test
  bool configOnly = false;
  bool joinedID = false;  // the identifier always has a policy part
  json written;           // what the platform holds after create
  json reset;  // the body of the delete (ids filled in by the test where the type sends them)
};

// The configured documents list their members, and in places their values, in another order than
// the expected ones: prefetch is given "jsp", "cgi" and expected as "cgi", "jsp". Comparisons
// therefore go through parsed JSON, with sortedLists where the order of a list is open.
std::vector<AdvancedCase> advancedCases() {
  return {
      {.type = "korvel_appsec_advanced_settings_logging",
       .path = "logging",
       .settings =
           R"("logging":"{\"standardHeaders\":{\"type\":\"only\",\"values\":[\"Referer\",\"Accept\"]},\"allowSampling\":true,\"cookies\":{\"type\":\"exclusive\",\"values\":[\"sid\"]},\"customHeaders\":{\"type\":\"all\"}}")",
       .attribute = "logging",
       .written = parsed(
           R"({"allowSampling":true,"cookies":{"type":"exclusive","values":["sid"]},"customHeaders":{"type":"all"},"standardHeaders":{"type":"only","values":["Referer","Accept"]}})"),
       .reset = parsed(R"({"override":false,"allowSampling":false})")},
      {.type = "korvel_appsec_advanced_settings_attack_payload_logging",
       .path = "logging/attack-payload",
       .settings =
           R"("attack_payload_logging":"{\"responseBody\":{\"type\":\"NONE\"},\"enabled\":true,\"requestBody\":{\"type\":\"ATTACK_PAYLOAD\"}}")",
       .attribute = "attack_payload_logging",
       .joinedID = true,
       .written = parsed(
           R"({"enabled":true,"requestBody":{"type":"ATTACK_PAYLOAD"},"responseBody":{"type":"NONE"}})"),
       .reset = parsed(
           R"({"override":false,"enabled":true,"requestBody":{"type":"ATTACK_PAYLOAD"},"responseBody":{"type":"ATTACK_PAYLOAD"}})")},
      {.type = "korvel_appsec_advanced_settings_pragma_header",
       .path = "pragma-header",
       .settings =
           R"("pragma_header":"{\"excludeCondition\":[{\"type\":\"requestHeaderValueMatch\",\"positiveMatch\":true,\"header\":\"accept\",\"value\":[\"text/html\"],\"name\":\"\",\"valueCase\":false,\"valueWildcard\":true,\"useHeaders\":false}],\"action\":\"REMOVE\"}")",
       .attribute = "pragma_header",
       .written = parsed(
           R"({"action":"REMOVE","excludeCondition":[{"type":"requestHeaderValueMatch","positiveMatch":true,"header":"accept","value":["text/html"],"name":"","valueCase":false,"valueWildcard":true,"useHeaders":false}]})"),
       .reset = json::object()},
      {.type = "korvel_appsec_advanced_settings_evasive_path_match",
       .path = "evasive-path-match",
       .settings = R"("enable_path_match":true)",
       .written = parsed(R"({"enablePathMatch":true})"),
       .reset = parsed(R"({"enablePathMatch":false})")},
      {.type = "korvel_appsec_advanced_settings_prefetch",
       .path = "prefetch",
       .settings =
           R"("enable_app_layer":true,"all_extensions":false,"extensions":["jsp","cgi"],"enable_rate_controls":true)",
       .configOnly = true,
       .written = parsed(
           R"({"allExtensions":false,"enableAppLayer":true,"enableRateControls":true,"extensions":["cgi","jsp"]})"),
       .reset =
           parsed(R"({"allExtensions":false,"enableAppLayer":false,"enableRateControls":false})")},
      {.type = "korvel_appsec_advanced_settings_request_body",
       .path = "request-body",
       .settings = R"("request_body_inspection_limit":"16")",
       .joinedID = true,
       .written = parsed(R"({"requestBodyInspectionLimitInKB":"16"})"),
       .reset = parsed(R"({"requestBodyInspectionLimitInKB":"default"})")},
  };
}

// A list's elements sorted, so that documents compare regardless of a set's order.
json sortedLists(json v) {
  // Works from the inside out and sorts just the arrays made up of texts. ["jsp","cgi"] becomes
  // ["cgi","jsp"], while an array of objects such as excludeCondition keeps its order and has the
  // lists inside it sorted.
  if (v.is_object()) {
    for (auto& [k, member] : v.items()) member = sortedLists(member);
  } else if (v.is_array()) {
    for (auto& e : v) e = sortedLists(e);
    if (std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); })) {
      std::sort(v.begin(), v.end());
    }
  }
  return v;
}

// Each advanced setting at the configuration's level and at a policy's: the write lands at that
// level only, the read-back plans no change, the data source shows what the resource stored,
// and destroy writes the neutral value to the same level.
TEST_P(StandingSettings, AdvancedSettingsAtEachLevel) {
  for (const auto& c : advancedCases()) {
    for (bool at_policy : {false, true}) {
      // Prefetch has no security_policy_id, so it runs at the configuration's level alone.
      if (at_policy && c.configOnly) continue;
      const std::string name = c.type + (at_policy ? " at a policy" : " at the configuration");
      SCOPED_TRACE(name);
      // Each round starts from the platform's defaults and an empty request log. Without this, the
      // value written in the round before would still sit at the other level and the check on that
      // level would fail.
      settings().Reset();
      api().Reset();
      ResourceHarness& r = resource(c.type);
      // The member brings its own trailing comma, so it can be left out without breaking the JSON.
      // For configuration 7 the evasive path match then reads
      // {"config_id":7,"security_policy_id":"pol_1","enable_path_match":true}.
      const std::string policy_member =
          at_policy ? base::Sprintf(R"("security_policy_id":%q,)", kStandingSettingsPolicy)
                    : std::string();
      const std::string config_json =
          base::Sprintf(R"({"config_id":%d,%s%s})", config_, policy_member, c.settings);
      auto created = r.Change(r.Null(), r.Config(config_json), name + ": create");
      ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});

      const std::string policy = at_policy ? kStandingSettingsPolicy : "";
      const std::string scope_path = at_policy ? policyPath() : versionPath();
      const std::string setting_path = scope_path + "/advanced-settings/" + c.path;
      // Exactly one write: version 1 is not active, so no clone is made, and nothing is sent to
      // the other level.
      EXPECT_EQ(writes(), std::vector<std::string>{"PUT " + setting_path});
      EXPECT_EQ(sortedLists(settings().Read(config_, 1, policy, c.path)), sortedLists(c.written));
      // The other level keeps the platform's default.
      const std::string other = at_policy ? "" : kStandingSettingsPolicy;
      // This works because the written values differ from the fake's defaults. A case whose
      // settings equal the default would fail here even though the write went to the right place.
      EXPECT_NE(sortedLists(settings().Read(config_, 1, other, c.path)), sortedLists(c.written));

      // For configuration 7 the identifier is "7", or "7:" for a type with joinedID, and "7:pol_1"
      // at a policy.
      std::string want_id = std::to_string(config_);
      if (at_policy || c.joinedID) want_id += ":" + policy;
      EXPECT_EQ(Str(created.state, "id"), want_id);
      if (!c.configOnly) {
        // At the configuration's level the attribute must be null and not an empty text, or the
        // next plan would show a change.
        EXPECT_EQ(Str(created.state, "security_policy_id"), at_policy ? policy : "<null>");
      }
      // Planning the same configuration again catches a read-back that stores a value in another
      // form than the one configured.
      r.ExpectNoChange(created.state, r.Config(config_json), name + ": after create");

      // The data source reads the same answer that an import stores; the resource keeps the
      // text as configured.
      const std::string data_json = base::Sprintf(
          R"({"config_id":%d%s})", config_,
          at_policy ? base::Sprintf(R"(,"security_policy_id":%q)", kStandingSettingsPolicy)
                    : std::string());
      auto read = data(c.type).ReadOK(data_json, name + ": data source");
      EXPECT_EQ(sortedLists(parsed(Str(read, "json"))), sortedLists(c.written));
      if (!c.attribute.empty()) {
        // Parsing config_json undoes the escaping, so this compares the state with the document
        // exactly as the configuration gives it, member order included.
        EXPECT_EQ(Str(created.state, c.attribute),
                  parsed(config_json)[c.attribute].get<std::string>());
        // An import has no configured text to keep, so it stores the platform's answer, and that
        // must be the same text the data source shows as json.
        auto imported = r.ImportAndRead(Str(created.state, "id"));
        ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
        EXPECT_EQ(Str(read, "json"), Str(imported.state, c.attribute));
      }

      // Drops the requests of the create and the reads, so the list below holds what the destroy
      // sent.
      api().Reset();
      auto removed = r.Remove(created.state, name + ": destroy");
      ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
      EXPECT_EQ(writes(), std::vector<std::string>{"PUT " + setting_path});
      json sent = parsed(bodyOf("PUT", setting_path));
      json want = c.reset;
      // The records that carry their identifiers in the body name the level they reset.
      if (sent.contains("ConfigID")) {
        want["ConfigID"] = config_;
        want["Version"] = 1;
        want["PolicyID"] = policy;
      }
      EXPECT_EQ(sent, want);
    }
  }
}

// The logging reset is exactly two members at either level, in order.
TEST_P(StandingSettings, LoggingResetBodyIsExact) {
  // The body is compared as text below, not as parsed JSON, so the order of the two members counts
  // and a third one would fail the test.
  ResourceHarness& r = resource("korvel_appsec_advanced_settings_logging");
  auto created = r.Change(
      r.Null(),
      r.Config(base::Sprintf(
          R"({"config_id":%d,"logging":"{\"allowSampling\":true,\"cookies\":{\"type\":\"all\"},\"customHeaders\":{\"type\":\"all\"},\"standardHeaders\":{\"type\":\"all\"}}"})",
          config_)),
      "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  ASSERT_EQ(Errors(r.Remove(created.state, "destroy").diags), std::vector<std::string>{});
  EXPECT_EQ(bodyOf("PUT", versionPath() + "/advanced-settings/logging"),
            R"({"override":false,"allowSampling":false})");
}

// Giving a configuration-level setting a policy, or taking it away, replaces the resource: the
// identifier names the level, so an update would write the old level or leave the identifier
// naming it. A changed configuration or policy is refused, the pragma header's included.
TEST_P(StandingSettings, MovingAScopedSettingReplacesIt) {
  struct Case {
    std::string type, settings;
  } cases[] = {
      {"korvel_appsec_advanced_settings_logging",
       R"("logging":"{\"allowSampling\":false,\"cookies\":{\"type\":\"all\"},\"customHeaders\":{\"type\":\"all\"},\"standardHeaders\":{\"type\":\"all\"}}")"},
      {"korvel_appsec_advanced_settings_pragma_header",
       R"("pragma_header":"{\"action\":\"REMOVE\"}")"},
      {"korvel_appsec_advanced_settings_evasive_path_match", R"("enable_path_match":true)"},
      {"korvel_appsec_advanced_settings_attack_payload_logging",
       R"("attack_payload_logging":"{\"enabled\":true,\"requestBody\":{\"type\":\"NONE\"},\"responseBody\":{\"type\":\"NONE\"}}")"},
      {"korvel_appsec_advanced_settings_request_body", R"("request_body_inspection_limit":"32")"},
  };
  // Each type goes through both directions of the move and both refusals. The resource made at the
  // configuration stays in place while the one at the policy is created; they are separate
  // settings, so neither stands in the other's way.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ResourceHarness& r = resource(c.type);
    const std::string at_config = base::Sprintf(R"({"config_id":%d,%s})", config_, c.settings);
    const std::string at_policy = base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,%s})",
                                                config_, kStandingSettingsPolicy, c.settings);
    auto created = r.Change(r.Null(), r.Config(at_config), "create at the configuration");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
    // Clears the create's own write, so the empty list expected after the move shows that planning
    // a replacement sends none.
    api().Reset();
    auto moved = r.Change(created.state, r.Config(at_policy), "give it a policy");
    EXPECT_EQ(Errors(moved.diags), std::vector<std::string>{});
    // The plan names the attribute that forces the replacement. verifySettingScope marks it
    // because the policy went from null to "pol_1", so one side has a policy and the other has
    // none.
    EXPECT_EQ(moved.replace, std::vector<std::string>{"security_policy_id"});
    EXPECT_EQ(writes(), std::vector<std::string>{});

    auto at_pol = r.Change(r.Null(), r.Config(at_policy), "create at a policy");
    ASSERT_EQ(Errors(at_pol.diags), std::vector<std::string>{});
    auto back = r.Change(at_pol.state, r.Config(at_config), "take the policy away");
    // The opposite direction, from "pol_1" to null, must force the replacement too.
    EXPECT_EQ(back.replace, std::vector<std::string>{"security_policy_id"});

    // The number need not belong to a configuration: the check compares it with the one in the
    // identifier. For configuration 7 the message names 8 as the configured value and 7 as the
    // identifier's.
    auto other_config =
        r.Change(at_pol.state,
                 r.Config(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,%s})",
                                        config_ + 1, kStandingSettingsPolicy, c.settings)),
                 "another configuration");
    EXPECT_EQ(
        Errors(other_config.diags),
        std::vector<std::string>{base::Sprintf(
            "config_id value %d specified in configuration differs from resource ID's value %d",
            config_ + 1, config_)});
    // Both sides have a policy here, so this is no change of level. It is refused with an error
    // instead of being planned as a replacement.
    auto other_policy =
        r.Change(at_pol.state,
                 r.Config(base::Sprintf(R"({"config_id":%d,"security_policy_id":"pol_2",%s})",
                                        config_, c.settings)),
                 "another policy");
    EXPECT_EQ(Errors(other_policy.diags),
              std::vector<std::string>{"security_policy_id value pol_2 specified in configuration "
                                       "differs from resource ID's value pol_1"});
  }
}

// The request body's limit goes out as written, whatever the description names.
TEST_P(StandingSettings, RequestBodyLimitIsSentAsWritten) {
  ResourceHarness& r = resource("korvel_appsec_advanced_settings_request_body");
  const std::string config_json =
      base::Sprintf(R"({"config_id":%d,"request_body_inspection_limit":"64"})", config_);
  auto created = r.Change(r.Null(), r.Config(config_json), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // This type joins its identifier even without a policy, so configuration 7 gives "7:" with
  // nothing after the colon.
  EXPECT_EQ(Str(created.state, "id"), std::to_string(config_) + ":");
  // The limit stays a text in the body, and the empty PolicyID is sent and not left out. The path
  // has no policy part, which is what places the setting at the configuration's level.
  EXPECT_EQ(
      bodyOf("PUT", versionPath() + "/advanced-settings/request-body"),
      base::Sprintf(
          R"({"ConfigID":%d,"Version":1,"PolicyID":"","requestBodyInspectionLimitInKB":"64"})",
          config_));
  // From here the log holds the update alone.
  api().Reset();
  auto changed = r.Change(
      created.state,
      r.Config(base::Sprintf(R"({"config_id":%d,"request_body_inspection_limit":"8"})", config_)),
      "another limit");
  ASSERT_EQ(Errors(changed.diags), std::vector<std::string>{});
  // The update starts from the identifier with the trailing colon. The path without a policy part
  // shows that the empty second part was read as the configuration's own level.
  EXPECT_EQ(writes(),
            std::vector<std::string>{"PUT " + versionPath() + "/advanced-settings/request-body"});
  EXPECT_EQ(Str(changed.state, "request_body_inspection_limit"), "8");
  // Update leaves the identifier as create wrote it.
  EXPECT_EQ(Str(changed.state, "id"), std::to_string(config_) + ":");
}

// The importers of the types that name the level in a trailing part, and the identifiers every
// splitting type refuses.
TEST_P(StandingSettings, ImportIdentifiers) {
  const std::string config = std::to_string(config_);
  // A case gives either the wanted identifier and policy or an error. Successful cases leave the
  // last member out, so it is empty, and the loop uses that to tell the two apart.
  struct Case {
    std::string type, id, wantID, wantPolicy, error;
  } cases[] = {
      {"korvel_appsec_advanced_settings_attack_payload_logging", config, config + ":", ""},
      {"korvel_appsec_advanced_settings_attack_payload_logging",
       config + ":" + kStandingSettingsPolicy, config + ":" + kStandingSettingsPolicy,
       kStandingSettingsPolicy},
      {"korvel_appsec_advanced_settings_request_body", config, config + ":", ""},
      {"korvel_appsec_advanced_settings_evasive_path_match", config + ":", config + ":", ""},
      {"korvel_appsec_advanced_settings_logging", config + ":" + kStandingSettingsPolicy,
       config + ":" + kStandingSettingsPolicy, kStandingSettingsPolicy},
      {"korvel_appsec_slow_post", config + ":" + kStandingSettingsPolicy,
       config + ":" + kStandingSettingsPolicy, kStandingSettingsPolicy},
      {"korvel_appsec_ip_geo", config + ":" + kStandingSettingsPolicy,
       config + ":" + kStandingSettingsPolicy, kStandingSettingsPolicy},
      {"korvel_appsec_advanced_settings_pragma_header", config + ":a:b", "", "",
       "ID '" + config + ":a:b' incorrectly formatted: should be of form 'configID:policyID'"},
      {"korvel_appsec_advanced_settings_request_body", config + ":a:b", "", "",
       "ID '" + config + ":a:b' incorrectly formatted: should be of form 'configID:policyID'"},
      {"korvel_appsec_slow_post", config, "", "",
       "ID '" + config + "' incorrectly formatted: should be of form 'configID:securityPolicyID'"},
      {"korvel_appsec_ip_geo", config + ":a:b", "", "",
       "ID '" + config +
           ":a:b' incorrectly formatted: should be of form "
           "'configID:securityPolicyID'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + c.id);
    // The import and the read after it run as one step, so an expected error may come from either.
    // The advanced settings also accept a bare configuration number; slow post and the IP/geo
    // firewall need a policy, so they refuse it and name the other form in their message.
    auto out = resource(c.type).ImportAndRead(c.id);
    if (!c.error.empty()) {
      EXPECT_EQ(Errors(out.diags), std::vector<std::string>{c.error});
      continue;
    }
    ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(out.state, "id"), c.wantID);
    // An identifier without a policy, "7" or "7:", must leave the attribute null, as it is after a
    // create at the configuration's level.
    EXPECT_EQ(Str(out.state, "security_policy_id"), c.wantPolicy.empty() ? "<null>" : c.wantPolicy);
    EXPECT_EQ(Str(out.state, "config_id"), config);
  }
}

// Slow post: unset thresholds go out as zeros, destroy only switches the protection off and
// leaves the settings.
TEST_P(StandingSettings, SlowPost) {
  ResourceHarness& r = resource(kSlowPost);
  const std::string config_json =
      base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"slow_rate_action":"abort"})",
                    config_, kStandingSettingsPolicy);
  auto created = r.Change(r.Null(), r.Config(config_json), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // Compared as text: both threshold objects are present with zeros although the configuration
  // names neither, and the identifiers go into the body as well as the path.
  EXPECT_EQ(
      bodyOf("PUT", policyPath() + "/slow-post"),
      base::Sprintf(
          R"({"configId":%d,"version":1,"policyId":"pol_1","action":"abort","slowRateThreshold":{"rate":0,"period":0},"durationThreshold":{"timeout":0}})",
          config_));
  EXPECT_EQ(Str(created.state, "id"), std::to_string(config_) + ":" + kStandingSettingsPolicy);
  // The zeros sent for unset thresholds must not come back as values in the state, or this plan
  // would want to remove them.
  r.ExpectNoChange(created.state, r.Config(config_json), "after create");

  // A threshold the platform does not report keeps the state's values.
  settings().Put(config_, 1, kStandingSettingsPolicy, "slow-post", json{{"action", "alert"}});
  const std::string tuned = base::Sprintf(
      R"({"config_id":%d,"security_policy_id":%q,"slow_rate_action":"alert","slow_rate_threshold_rate":10,"slow_rate_threshold_period":30})",
      config_, kStandingSettingsPolicy);
  auto changed = r.Change(created.state, r.Config(tuned), "thresholds");
  ASSERT_EQ(Errors(changed.diags), std::vector<std::string>{});
  // The update has just stored its thresholds in the fake. Putting the bare answer back means that
  // the 10 and 30 expected after the refresh can come from the state alone.
  settings().Put(config_, 1, kStandingSettingsPolicy, "slow-post", json{{"action", "alert"}});
  auto refreshed = r.Refresh(changed.state);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(refreshed.state, "slow_rate_threshold_rate"), "10");
  EXPECT_EQ(Str(refreshed.state, "slow_rate_threshold_period"), "30");

  auto data_read = data(kSlowPost).ReadOK(base::Sprintf(
      R"({"config_id":%d,"security_policy_id":%q})", config_, kStandingSettingsPolicy));
  // The answer is shown as it was given: thresholds the platform left out are absent, not shown as
  // zeros or nulls.
  EXPECT_EQ(Str(data_read, "json"), R"({"action":"alert"})");
  // The data source is named by the configuration alone, while the resource's identifier also
  // carries the policy.
  EXPECT_EQ(Str(data_read, "id"), std::to_string(config_));

  api().Reset();
  auto removed = r.Remove(changed.state, "destroy");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
  // The one write goes to the policy's protections and none to its slow-post path, so the action
  // and thresholds stay as they were.
  EXPECT_EQ(writes(), std::vector<std::string>{"PUT " + policyPath() + "/protections"});
  // The body holds this one switch, so the policy's other protections are not named in it.
  EXPECT_EQ(bodyOf("PUT", policyPath() + "/protections"), R"({"applySlowPostControls":false})");

  // The action is matched with case, so "Alert" is refused although "alert" is allowed.
  EXPECT_EQ(
      r.PlanAndApplyErrors(
          r.Null(),
          r.Config(base::Sprintf(
              R"({"config_id":%d,"security_policy_id":%q,"slow_rate_action":"Alert"})", config_,
              kStandingSettingsPolicy)),
          "capital action"),
      std::vector<std::string>{"expected slow_rate_action to be one of [alert abort], got Alert"});
}

// The IP/geo firewall in both modes: what each configuration sends, what Read keeps, and what
// the data source shows.
TEST_P(StandingSettings, IPGeoModes) {
  ResourceHarness& r = resource(kIPGeo);
  // The members are spliced into the configuration and the sent text is the exact request body, so
  // a level that should be left out must be missing and not empty. The three lists are what the
  // state holds afterwards, which in allow mode is more than what was sent.
  struct Case {
    std::string name, members, sent;
    std::vector<std::string> geo, ip, exceptions;
  } cases[] = {
      {"block with geo lists only",
       R"("mode":"block","geo_network_lists":["GEO_1","GEO_2"])",
       R"({"block":"blockSpecificIPGeo","geoControls":{"blockedIPNetworkLists":{"networkList":["GEO_1","GEO_2"]}}})",
       {"GEO_1", "GEO_2"},
       {},
       {}},
      {"block with exceptions only",
       R"("mode":"block","exception_ip_network_lists":["ALLOW_1"])",
       R"({"block":"blockSpecificIPGeo","ipControls":{"allowedIPNetworkLists":{"networkList":["ALLOW_1"]}}})",
       {},
       {},
       {"ALLOW_1"}},
      {"block with every list",
       R"("mode":"block","geo_network_lists":["GEO_1"],"ip_network_lists":["IP_2","IP_1"],"exception_ip_network_lists":["ALLOW_1"])",
       R"({"block":"blockSpecificIPGeo","geoControls":{"blockedIPNetworkLists":{"networkList":["GEO_1"]}},"ipControls":{"allowedIPNetworkLists":{"networkList":["ALLOW_1"]},"blockedIPNetworkLists":{"networkList":["IP_2","IP_1"]}}})",
       {"GEO_1"},
       {"IP_2", "IP_1"},
       {"ALLOW_1"}},
      {"block with no lists", R"("mode":"block")", R"({"block":"blockSpecificIPGeo"})", {}, {}, {}},
      {"allow ignores the blocked lists",
       R"("mode":"allow","geo_network_lists":["GEO_1"],"ip_network_lists":["IP_1"],"exception_ip_network_lists":["ALLOW_1","ALLOW_2"])",
       R"({"block":"blockAllTrafficExceptAllowedIPs","ipControls":{"allowedIPNetworkLists":{"networkList":["ALLOW_1","ALLOW_2"]}}})",
       {"GEO_1"},
       {"IP_1"},
       {"ALLOW_1", "ALLOW_2"}},
      {"allow with no exceptions",
       R"("mode":"allow")",
       R"({"block":"blockAllTrafficExceptAllowedIPs"})",
       {},
       {},
       {}},
  };
  // All cases use the same policy. Destroy switches the protection off but leaves the firewall's
  // lists, so a case starts with those of the one before, and its own write has to replace them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api().Reset();
    const std::string config_json = base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,%s})",
                                                  config_, kStandingSettingsPolicy, c.members);
    auto created = r.Change(r.Null(), r.Config(config_json), c.name);
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
    EXPECT_EQ(bodyOf("PUT", policyPath() + "/ip-geo-firewall"), c.sent);
    EXPECT_EQ(Str(created.state, "id"), std::to_string(config_) + ":" + kStandingSettingsPolicy);
    // For "allow ignores the blocked lists" the state must still hold GEO_1 although the request
    // left it out. Otherwise the plan after the create would add the list again on each run.
    EXPECT_EQ(Texts(created.state, "geo_network_lists"), c.geo);
    EXPECT_EQ(Texts(created.state, "ip_network_lists"), c.ip);
    EXPECT_EQ(Texts(created.state, "exception_ip_network_lists"), c.exceptions);
    r.ExpectNoChange(created.state, r.Config(config_json), c.name + ": after create");

    auto read = data(kIPGeo).ReadOK(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})",
                                                  config_, kStandingSettingsPolicy),
                                    c.name);
    // The expected mode is derived from the sent text: a body with "blockSpecificIPGeo" means
    // block, and the other value in the table means allow.
    const bool block = c.sent.find("blockSpecificIPGeo") != std::string::npos;
    EXPECT_EQ(Str(read, "mode"), block ? "block" : "allow");
    // The data source's lists are compared without regard to order; "IP_2", "IP_1" and the reverse
    // count as equal.
    auto sorted = [](std::vector<std::string> v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    // The allowed lists are read in either mode.
    EXPECT_EQ(sorted(Texts(read, "exception_ip_network_lists")), sorted(c.exceptions));
    // In allow mode the request carried no blocked lists, so the platform has no IP_1 to show and
    // a comparison with the configured lists would fail.
    if (block) {
      EXPECT_EQ(sorted(Texts(read, "ip_network_lists")), sorted(c.ip));
    }
    EXPECT_EQ(Str(read, "id"), std::to_string(config_));

    api().Reset();
    auto removed = r.Remove(created.state, c.name + ": destroy");
    ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
    // As with slow post, the destroy writes to the protections and sends nothing to the firewall's
    // own path.
    EXPECT_EQ(writes(), std::vector<std::string>{"PUT " + policyPath() + "/protections"});
    EXPECT_EQ(bodyOf("PUT", policyPath() + "/protections"),
              R"({"applyNetworkLayerControls":false})");
  }

  // Switching modes in place keeps the exception lists and drops the blocked ones from the
  // request.
  auto block = r.Change(
      r.Null(),
      r.Config(base::Sprintf(
          R"({"config_id":%d,"security_policy_id":%q,"mode":"block","ip_network_lists":["IP_1"],"exception_ip_network_lists":["ALLOW_1"]})",
          config_, kStandingSettingsPolicy)),
      "block");
  ASSERT_EQ(Errors(block.diags), std::vector<std::string>{});
  // ip_network_lists is left out and the exceptions stay the same, so the update has a mode to
  // change and a list to drop from the state.
  const std::string allow_json = base::Sprintf(
      R"({"config_id":%d,"security_policy_id":%q,"mode":"allow","exception_ip_network_lists":["ALLOW_1"]})",
      config_, kStandingSettingsPolicy);
  auto allow = r.Change(block.state, r.Config(allow_json), "to allow");
  ASSERT_EQ(Errors(allow.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(allow.state, "mode"), "allow");
  // IP_1 was sent in block mode and must be gone here, while ALLOW_1 stays under the allowed
  // lists.
  EXPECT_EQ(
      bodyOf("PUT", policyPath() + "/ip-geo-firewall"),
      R"({"block":"blockAllTrafficExceptAllowedIPs","ipControls":{"allowedIPNetworkLists":{"networkList":["ALLOW_1"]}}})");
  r.ExpectNoChange(allow.state, r.Config(allow_json), "after the switch");

  // Modes are matched with case as well; the message lists the two allowed words and the one
  // given.
  EXPECT_EQ(r.PlanAndApplyErrors(
                r.Null(),
                r.Config(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"mode":"Block"})",
                                       config_, kStandingSettingsPolicy)),
                "mode in capitals"),
            std::vector<std::string>{"expected mode to be one of [allow block], got Block"});
}

// An imported firewall in either mode: the lists the platform holds empty stay null, so a
// configuration that leaves them out plans nothing.
TEST_P(StandingSettings, IPGeoImportThenPlanIsEmpty) {
  ResourceHarness& r = resource(kIPGeo);
  const std::string id = std::to_string(config_) + ":" + kStandingSettingsPolicy;
  // The unset names are the lists a configuration leaves out and the platform therefore holds
  // empty. They are the ones a read could wrongly turn into empty lists.
  struct Case {
    std::string members;
    std::vector<std::string> unset;
  } cases[] = {
      {R"("mode":"block","geo_network_lists":["GEO_1"])",
       {"ip_network_lists", "exception_ip_network_lists"}},
      {R"("mode":"allow","exception_ip_network_lists":["ALLOW_1"])",
       {"geo_network_lists", "ip_network_lists"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    const std::string config_json = base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,%s})",
                                                  config_, kStandingSettingsPolicy, c.members);
    // The state this create returns is dropped on purpose. The import then starts with nothing but
    // the identifier, as it would for a firewall set up by other means.
    ASSERT_EQ(Errors(r.Change(r.Null(), r.Config(config_json), "made elsewhere").diags),
              std::vector<std::string>{});
    auto imported = r.ImportAndRead(id);
    ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
    // An empty list in place of null would show up in the next plan as a list to remove.
    for (const auto& key : c.unset) EXPECT_EQ(Str(imported.state, key), "<null>") << key;
    r.ExpectNoChange(imported.state, r.Config(config_json), "after import");
  }
}

// Bypass network lists: set, changed, cleared on destroy; an empty set is refused before any
// request; the data source keeps the answer's order and repetitions.
TEST_P(StandingSettings, BypassNetworkLists) {
  ResourceHarness& r = resource(kBypass);
  // The configuration and the requests use the lists' identifiers; the names registered here
  // belong to the platform's side and appear in its answers.
  settings().NameNetworkList("NL_1", "office");
  settings().NameNetworkList("NL_2", "partners");
  const std::string path = policyPath() + "/bypass-network-lists";
  const std::string two = base::Sprintf(
      R"({"config_id":%d,"security_policy_id":%q,"bypass_network_list":["NL_1","NL_2"]})", config_,
      kStandingSettingsPolicy);
  auto created = r.Change(r.Null(), r.Config(two), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // The bare configuration number, although the setting belongs to a policy. The policy is
  // therefore not part of this type's identifier.
  EXPECT_EQ(Str(created.state, "id"), std::to_string(config_));
  // The two lists come from a set, so their order in the body is open: the body is parsed and the
  // lists are sorted before they are compared.
  json sent = parsed(bodyOf("PUT", path));
  EXPECT_EQ(sent["policyId"], kStandingSettingsPolicy);
  EXPECT_EQ(sortedLists(sent["networkLists"]), json({"NL_1", "NL_2"}));
  r.ExpectNoChange(created.state, r.Config(two), "after create");

  const std::string one =
      base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"bypass_network_list":["NL_2"]})",
                    config_, kStandingSettingsPolicy);
  auto changed = r.Change(created.state, r.Config(one), "one list");
  ASSERT_EQ(Errors(changed.diags), std::vector<std::string>{});
  // With a single element there is one possible order, so the whole body can be compared as text.
  EXPECT_EQ(bodyOf("PUT", path), R"({"policyId":"pol_1","networkLists":["NL_2"]})");
  EXPECT_EQ(Texts(changed.state, "bypass_network_list"), std::vector<std::string>{"NL_2"});

  api().Reset();
  // An empty set counts as a missing value. Clearing the lists is left to destroy, which sends the
  // empty list itself.
  EXPECT_EQ(r.PlanAndApplyErrors(
                changed.state,
                r.Config(base::Sprintf(
                    R"({"config_id":%d,"security_policy_id":%q,"bypass_network_list":[]})", config_,
                    kStandingSettingsPolicy)),
                "empty set"),
            std::vector<std::string>{"value not found: bypass_network_list"});
  EXPECT_EQ(writes(), std::vector<std::string>{});

  // A list named twice is one element in the resource, two in the data source.
  settings().Put(
      config_, 1, kStandingSettingsPolicy, "bypass-network-lists",
      json::parse(
          R"({"networkLists":[{"name":"partners","id":"NL_2"},{"name":"office","id":"NL_1"},{"name":"partners","id":"NL_2"}]})"));
  auto refreshed = r.Refresh(changed.state);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  // The answer names NL_2, NL_1, NL_2. The attribute is a set, so two identifiers are left, sorted
  // here because a set promises no order.
  auto ids = Texts(refreshed.state, "bypass_network_list");
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"NL_1", "NL_2"}));
  auto read = data(kBypass).ReadOK(base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})",
                                                 config_, kStandingSettingsPolicy));
  // The data source keeps a list, so the repetition and the platform's order both stay.
  EXPECT_EQ(Texts(read, "bypass_network_list"), (std::vector<std::string>{"NL_2", "NL_1", "NL_2"}));
  EXPECT_EQ(
      Str(read, "json"),
      R"({"networkLists":[{"name":"partners","id":"NL_2"},{"name":"office","id":"NL_1"},{"name":"partners","id":"NL_2"}]})");
  EXPECT_EQ(Str(read, "id"), std::to_string(config_));

  api().Reset();
  auto removed = r.Remove(refreshed.state, "destroy");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
  // Unlike slow post and the IP/geo firewall, this destroy writes to the setting's own path and
  // leaves the protections alone.
  EXPECT_EQ(writes(), std::vector<std::string>{"PUT " + path});
  // The empty list has to be written out as []: a body without the member would not say that the
  // lists are to be cleared.
  EXPECT_EQ(bodyOf("PUT", path), R"({"policyId":"pol_1","networkLists":[]})");
  EXPECT_EQ(settings().Read(config_, 1, kStandingSettingsPolicy, "bypass-network-lists"),
            json::parse(R"({"networkLists":[]})"));
}

// Writes go to a clone when the latest version is active; reads follow it.
TEST_P(StandingSettings, WritesLandOnAClone) {
  // An active version cannot be changed, so the first write has to make a new one. The staging
  // network is enough for that.
  fake().Activate(config_, 1, "STAGING");
  ResourceHarness& r = resource("korvel_appsec_advanced_settings_evasive_path_match");
  const std::string config_json =
      base::Sprintf(R"({"config_id":%d,"security_policy_id":%q,"enable_path_match":true})", config_,
                    kStandingSettingsPolicy);
  auto created = r.Change(r.Null(), r.Config(config_json), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // The order matters: the POST creates version 2, and the PUT must address the number it returned
  // and not the version the test started with.
  EXPECT_EQ(writes(), (std::vector<std::string>{
                          base::Sprintf("POST /appsec/v1/configs/%d/versions", config_),
                          "PUT " + policyPath(2) + "/advanced-settings/evasive-path-match"}));
  EXPECT_EQ(settings().Read(config_, 2, kStandingSettingsPolicy, "evasive-path-match"),
            json::parse(R"({"enablePathMatch":true})"));
  // The active version keeps the default, so the running configuration is not touched by the
  // create.
  EXPECT_EQ(settings().Read(config_, 1, kStandingSettingsPolicy, "evasive-path-match"),
            json::parse(R"({"enablePathMatch":false})"));
  // Version 1 still holds false, so true in the state shows that the read-back went to the clone.
  EXPECT_EQ(Str(created.state, "enable_path_match"), "true");
}

// A failed call ends the operation with the platform's error; Read keeps the resource.
TEST_P(StandingSettings, PlatformErrorsAreReported) {
  ResourceHarness& r = resource("korvel_appsec_advanced_settings_pragma_header");
  auto created =
      r.Change(r.Null(),
               r.Config(base::Sprintf(
                   R"({"config_id":%d,"pragma_header":"{\"action\":\"REMOVE\"}"})", config_)),
               "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // The setting's state now points to a configuration the fake does not know, so the refresh has
  // to fail.
  fake().Reset();  // the configuration is gone
  auto refreshed = r.Refresh(created.state);
  // One error and no more: the failure is reported once. An empty result would mean that the
  // refresh had taken the resource for deleted.
  ASSERT_EQ(Errors(refreshed.diags).size(), 1u);
  // Looks for the title within the text, so the wording around it may change without breaking the
  // test.
  EXPECT_NE(Errors(refreshed.diags)[0].find("Title: NOT-FOUND"), std::string::npos)
      << Errors(refreshed.diags)[0];
}

}  // namespace
}  // namespace providers::appsec

namespace providers::appsec {
namespace {

// The data sources' tables show what the platform holds.
TEST_P(StandingSettings, OutputTables) {
  // The answers are put straight into the fake and no resource is created, so the tables can
  // depend on nothing but what the data sources read. Slow post gets no thresholds, which the
  // table must show as null.
  settings().Put(config_, 1, kStandingSettingsPolicy, "slow-post", json{{"action", "abort"}});
  settings().Put(config_, 1, kStandingSettingsPolicy, "ip-geo-firewall",
                 json{{"block", "blockAllTrafficExceptAllowedIPs"}});
  settings().Put(config_, 1, kStandingSettingsPolicy, "bypass-network-lists",
                 json::parse(R"({"networkLists":[{"name":"office","id":"NL_1"}]})"));
  settings().Put(
      config_, 1, "", "prefetch",
      json::parse(
          R"({"allExtensions":true,"enableAppLayer":false,"enableRateControls":true,"extensions":["cgi","jsp"]})"));
  settings().Put(
      config_, 1, kStandingSettingsPolicy, "logging",
      json::parse(
          R"({"allowSampling":true,"cookies":{"type":"exclusive","values":["sid","lang"]},"customHeaders":{"type":"none"},"standardHeaders":{"type":"all"}})"));
  const std::string at_policy = base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})",
                                              config_, kStandingSettingsPolicy);
  const std::string at_config = base::Sprintf(R"({"config_id":%d})", config_);
  // Each case lists fragments that must appear somewhere in the table. Whole tables are not
  // compared, so column widths and borders may change. The request body has no answer put in
  // above, so its "default" is the fake's own value.
  struct Case {
    std::string type, config;
    std::vector<std::string> shown;
  } cases[] = {
      {kSlowPost, at_policy, {"slowPost", "SLOW_RATE_THRESHOLD RATE", "| abort  | null"}},
      {kIPGeo, at_policy, {"IP/Geo Firewall", "BLOCK", "blockAllTrafficExceptAllowedIPs"}},
      {kBypass, at_policy, {"bypassNetworkListsDS", "NETWORK LIST", "office", "NL_1"}},
      {"korvel_appsec_advanced_settings_prefetch", at_config, {"true", "cgi jsp"}},
      {"korvel_appsec_advanced_settings_logging", at_policy, {"exclusive [sid lang]", "none []"}},
      {"korvel_appsec_advanced_settings_request_body", at_config, {"default"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // ReadOK is given the case's type as its label, and the trace carries it too, so a failure in
    // the loop names the data source at fault.
    auto read = data(c.type).ReadOK(c.config, c.type);
    const std::string text = Str(read, "output_text");
    for (const auto& s : c.shown)
      EXPECT_NE(text.find(s), std::string::npos) << s << " in\n" << text;
  }
}

// Runs each test of the suite twice, in process and through the test host, so both ways of serving
// must give the same results. The last argument supplies the name that tells the two runs apart in
// the output.
INSTANTIATE_TEST_SUITE_P(Serving, StandingSettings, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::appsec
