// Security policies, SIEM settings, version notes, contracts and activations end to end, in
// process and through the test host, against the loopback fake of the security API.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"
#include "pkg/providers/appsec/testing/fake_policies_activations.h"

namespace providers::appsec {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::Errors;
using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using korvel::testing::Texts;
using nlohmann::json;
using sdk::values::Value;
using testing::FakeAppsec;
using testing::FakePoliciesActivations;

constexpr char kPolicy[] = "korvel_appsec_security_policy";
constexpr char kPoliciesActivationsRename[] = "korvel_appsec_security_policy_rename";
constexpr char kSiem[] = "korvel_appsec_siem_settings";
constexpr char kNotes[] = "korvel_appsec_version_notes";
constexpr char kActivations[] = "korvel_appsec_activations";
constexpr char kDefinitions[] = "korvel_appsec_siem_definitions";
constexpr char kContracts[] = "korvel_appsec_contracts_groups";

// The configurations' fake with this family's routes beside it.
struct Fakes {
  // Members are constructed in declaration order and family takes appsec in its initializer, so
  // appsec has to stay first.
  FakeAppsec appsec;
  FakePoliciesActivations family{appsec};
  void Install(session::testing::FakeAPI& api) {
    appsec.Install(api);
    family.Install(api);
  }
  // Both halves are cleared together: policies, notes and requests in the one belong to
  // configurations in the other.
  void Reset() {
    appsec.Reset();
    family.Reset();
  }
};

// The harnesses are keyed by the Korvel type name. A name such as kSiem can stand in both maps,
// since a resource and a data source may share it.
struct PoliciesActivationsShared : korvel::testing::SuiteProvider<Fakes> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::map<std::string, std::unique_ptr<DataSourceHarness>> dataSources;
};

// start builds one harness for each name listed here, and resource() looks it up by the same name.
// A new resource under test has to be added here first.
const std::vector<std::string> kResources = {kPolicy, kPoliciesActivationsRename, kSiem, kNotes,
                                             kActivations};
// The policy, SIEM settings and notes appear in both lists. The definitions and the contracts are
// read as data sources alone, the rename and the activations are tested as resources alone.
const std::vector<std::string> kDataSources = {kPolicy, kSiem, kDefinitions, kNotes, kContracts};

// One provider per serving (in process and through the test host), shared by the suite's tests.
class PoliciesActivations
    : public korvel::testing::ServedSuiteOf<PoliciesActivations, PoliciesActivationsShared> {
 public:
  static PoliciesActivationsShared* start(korvel::testing::Serving serving) {
    auto* shared = new PoliciesActivationsShared;
    PoliciesActivationsShared& s = *shared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider());
    // In process the cache on, as the plugin has it by default: the version lookups a test made
    // are still the ones a later step finds.
    options.cache_enabled = true;
    s.Start(options, kResources, kDataSources);
    // The harnesses are built from *s.provider, so they wait until the provider is ready.
    // Otherwise the shared object goes back with both maps empty.
    if (!s.ready()) return shared;
    // By design: the policy read stores true for the switch and the identifier's prefix,
    // whatever was configured; an activation's update submits a new request, whose number
    // becomes the identifier. The framework stores an unset set that a read leaves empty as an
    // empty set, where the plan had none.
    const std::map<std::string, std::vector<std::string>> departures = {
        {kSiem, {"security_policy_ids"}},
        {kPolicy, {"default_settings", "security_policy_prefix"}},
        {kActivations, {"id"}},
    };
    for (const auto& t : kResources) {
      // The rename and the version notes have no entry and get an empty list.
      auto d = departures.find(t);
      s.resources[t] = std::make_unique<ResourceHarness>(
          *s.provider, t, d == departures.end() ? std::vector<std::string>{} : d->second);
    }
    for (const auto& t : kDataSources) {
      s.dataSources[t] = std::make_unique<DataSourceHarness>(*s.provider, t);
    }
    return shared;
  }

 protected:
  static FakeAppsec& appsec() { return shared_->fake.appsec; }
  static FakePoliciesActivations& family() { return shared_->fake.family; }
  static session::testing::FakeAPI& api() { return *shared_->api; }
  // The name must be one of kResources. For another name operator[] would insert a null pointer,
  // which is then dereferenced; data() has the same rule with kDataSources.
  static ResourceHarness& resource(const std::string& t) { return *shared_->resources[t]; }
  static DataSourceHarness& data(const std::string& t) { return *shared_->dataSources[t]; }

  // A configuration with versions 1..versions.
  static int add(int versions = 1) {
    // add(2) makes versions 1 and 2, each under a key equal to its number. The returned
    // configuration number goes into the paths and identifiers that the tests expect, so none of
    // them relies on a fixed one.
    FakeAppsec::Config c{.name = "storefront", .description = "storefront"};
    for (int v = 1; v <= versions; ++v) c.versions[v] = {.number = v};
    return appsec().Add(c);
  }
  static std::string bodyOf(const std::string& method, const std::string& path) {
    auto reqs = api().RequestsTo(method, path);
    return reqs.empty() ? std::string("<none>") : reqs.back().Body;
  }
  static std::vector<std::string> sentMatching(const std::string& method,
                                               const std::string& pattern) {
    std::vector<std::string> out;
    for (const auto& r : api().RequestsMatching(method, pattern)) out.push_back(r.Path);
    return out;
  }
};

// The extra text is spliced in just before the closing brace, so it must bring its own leading
// comma. For configuration 5, the name Shop and ,"default_settings":false the result ends in
// "security_policy_prefix":"shop","default_settings":false}. %q adds the quotes around the name,
// so it is passed bare.
std::string policyConfig(int config, const std::string& name, const std::string& extra = "") {
  return base::Sprintf(
      R"({"config_id":%d,"security_policy_name":%q,"security_policy_prefix":"shop"%s})", config,
      name, extra);
}

// Follows one policy from create to destroy. Each step starts from a state that an earlier one
// returned, so the refused prefix change must leave the created state usable for the rename after
// it.
TEST_P(PoliciesActivations, LifeOfASecurityPolicy) {
  ResourceHarness& policy = resource(kPolicy);
  const int config = add();
  const std::string base =
      base::Sprintf("/appsec/v1/configs/%d/versions/1/security-policies", config);

  // default_settings false is sent and kept, as the read's true is the same to its suppressor
  // once set; an import stores true. No change is planned after.
  const std::string created_json = policyConfig(config, "Shop", R"(,"default_settings":false)");
  // A null prior state makes the change a create; the later calls pass an existing state and
  // become updates.
  auto created = policy.Change(policy.Null(), policy.Config(created_json), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // The whole text is compared, so an additional member or another member order fails too.
  EXPECT_EQ(bodyOf("POST", base),
            R"({"policyName":"Shop","policyPrefix":"shop","defaultSettings":false})");
  // The identifier joins the configuration and the policy with a colon. For "7:shop_000001" find
  // returns 1 and substr(2) leaves "shop_000001", which must equal security_policy_id.
  const std::string id = Str(created.state, "id");
  EXPECT_EQ(id, base::Sprintf("%d:shop_000001", config)) << "ids count per suite";
  EXPECT_EQ(Str(created.state, "security_policy_id"), id.substr(id.find(':') + 1));
  EXPECT_EQ(Str(created.state, "default_settings"), "false");
  EXPECT_EQ(Str(policy.Read(created.state, "refresh"), "default_settings"), "false");
  policy.ExpectNoChange(created.state, policy.Config(created_json), "after create");
  const std::string policy_id = Str(created.state, "security_policy_id");

  // The platform keeps the prefix: a new one is refused at plan, and nothing is sent.
  api().Reset();
  // Name and switch are the same as before, so the prefix is the sole difference and the refusal
  // can come from nothing else.
  auto prefixed = policy.Change(
      created.state,
      policy.Config(base::Sprintf(
          R"({"config_id":%d,"security_policy_name":"Shop","security_policy_prefix":"zzzz","default_settings":false})",
          config)),
      "prefix only");
  EXPECT_EQ(Errors(prefixed.diags),
            std::vector<std::string>{
                "security_policy_prefix cannot be changed from \"shop\" to \"zzzz\": a policy "
                "keeps the prefix it was made with, which is part of its identifier; write a new "
                "korvel_appsec_security_policy resource for a policy with the new prefix, or "
                "import the policy that has it"});
  // The recorded requests were cleared just before the change, so even a version lookup would show
  // up here.
  EXPECT_EQ(api().Sent(), std::vector<std::string>{});

  // A new name is one update of the modifiable version.
  api().Reset();
  const std::string renamed_json = policyConfig(config, "Shop 2", R"(,"default_settings":false)");
  auto renamed = policy.Change(created.state, policy.Config(renamed_json), "rename");
  ASSERT_EQ(Errors(renamed.diags), std::vector<std::string>{});
  // An update sends the name alone. The prefix and default_settings stay out of the body although
  // the configuration holds both.
  EXPECT_EQ(bodyOf("PUT", base + "/" + policy_id), R"({"policyName":"Shop 2"})");
  EXPECT_EQ(family().State(config, 1).policies.at(0).name, "Shop 2");
  policy.ExpectNoChange(renamed.state, policy.Config(renamed_json), "after rename");

  // Import fills everything the platform knows.
  auto imported = policy.ImportAndRead(id);
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "config_id"), std::to_string(config));
  EXPECT_EQ(Str(imported.state, "security_policy_name"), "Shop 2");
  EXPECT_EQ(Str(imported.state, "security_policy_prefix"), "shop");
  // Str shows a null attribute as "<null>" and an unknown one as "<unknown>", which keeps both
  // apart from an empty string. This policy was made without a source policy.
  EXPECT_EQ(Str(imported.state, "create_from_security_policy_id"), "<null>");
  EXPECT_EQ(Str(imported.state, "default_settings"), "true");

  // Destroy removes it from the version.
  api().Reset();
  // The state after the rename is the current one, so the destroy starts from it and not from the
  // created state.
  auto removed = policy.Remove(renamed.state, "destroy");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_EQ(api().RequestsTo("DELETE", base + "/" + policy_id).size(), 1u);
  EXPECT_TRUE(family().State(config, 1).policies.empty());
}

// The security policy through both servings, one provider a serving.
struct PolicyShared : korvel::testing::SuiteProvider<Fakes> {
  // One harness is enough, as this suite serves a single resource type.
  std::unique_ptr<ResourceHarness> policy;
};

// The suite starts its own provider with its own fakes, so its policies and recorded requests do
// not mix with those of PoliciesActivations.
class PolicyPrefix : public korvel::testing::ServedSuiteOf<PolicyPrefix, PolicyShared> {
 public:
  static PolicyShared* start(korvel::testing::Serving serving) {
    auto* shared = new PolicyShared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider());
    shared->Start(options, {kPolicy});
    if (!shared->ready()) return shared;
    // As in the suite above: the read stores the switch as true and the identifier's prefix.
    shared->policy = std::make_unique<ResourceHarness>(
        *shared->provider, kPolicy,
        std::vector<std::string>{"default_settings", "security_policy_prefix"});
    return shared;
  }
};

// The prefix is part of the policy's identifier and the platform keeps the one the policy was
// made with, so a changed prefix could never be applied: it is refused at plan with nothing
// sent, beside a new name too, over an imported state as well, and once a prefix unknown at plan
// is known. The same prefix beside a new name renames; a changed configuration keeps its own
// refusal.
TEST_P(PolicyPrefix, ChangeIsRefusedAtPlan) {
  ResourceHarness& policy = *shared_->policy;
  session::testing::FakeAPI& api = *shared_->api;
  FakeAppsec::Config c{.name = "storefront"};
  c.versions[1] = {.number = 1};
  const int config = shared_->fake.appsec.Add(c);
  // The configuration number is a parameter because a later step asks for another configuration
  // than the one the policy belongs to.
  auto json = [&](int config_id, const std::string& name, const std::string& prefix) {
    return policy.Config(
        base::Sprintf(R"({"config_id":%d,"security_policy_name":%q,"security_policy_prefix":%q})",
                      config_id, name, prefix));
  };
  // The old prefix is fixed as shop in the text: no attempt in this test gets a new prefix stored,
  // so the refusal has the same starting value throughout.
  auto refusal = [](const std::string& to) {
    return std::vector<std::string>{
        "security_policy_prefix cannot be changed from \"shop\" to \"" + to +
        "\": a policy keeps the prefix it was made with, which is part of its identifier; write "
        "a new korvel_appsec_security_policy resource for a policy with the new prefix, or "
        "import the policy that has it"};
  };
  // This gives two prior states of the same policy, one written by create and one filled by
  // import. The refusal has to hold for both, so both are kept for the loop below.
  auto created = policy.Change(policy.Null(), json(config, "Shop", "shop"), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  auto imported = policy.ImportAndRead(Str(created.state, "id"));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  policy.ExpectNoChange(imported.state, json(config, "Shop", "shop"), "after import");

  // Two states times two names make four attempts. "Shop" changes the prefix alone; "Shop 2"
  // changes the name as well, which by itself would be a permitted update.
  for (const Value* prior : {&created.state, &imported.state}) {
    for (const char* name : {"Shop", "Shop 2"}) {
      SCOPED_TRACE(name);
      // Clearing inside the loop ties the empty request list to this attempt and not to the ones
      // before it.
      api.Reset();
      auto out = policy.Change(*prior, json(config, name, "zzzz"), "new prefix");
      EXPECT_EQ(Errors(out.diags), refusal("zzzz"));
      EXPECT_EQ(api.Sent(), std::vector<std::string>{});
    }
  }
  api.Reset();
  // The plan sees the prefix as unknown and has nothing to compare, so it passes. The apply then
  // gets this value, with "zzzz" in place, and has to refuse it there. A non-null planned value
  // proves that the error came after the plan.
  const Value known = json(config, "Shop 2", "zzzz");
  auto late = policy.ChangeWithUnknowns(
      created.state, korvel::testing::WithUnknown(known, {"security_policy_prefix"}), known,
      "a prefix unknown at plan");
  EXPECT_EQ(Errors(late.diags), refusal("zzzz"));
  EXPECT_FALSE(late.planned.IsNull()) << "the plan with the prefix unknown passes";
  EXPECT_EQ(api.Sent(), std::vector<std::string>{});
  // The new name in the same change must not slip through when the prefix is refused, so the
  // platform still holds the old one.
  EXPECT_EQ(shared_->fake.family.State(config, 1).policies.at(0).name, "Shop");

  // The prefix differs here too, yet the expected list has one error, the one about the
  // configuration. The prefix refusal must not be added to it or take its place.
  auto moved = policy.Change(created.state, json(config + 1, "Shop", "zzzz"), "new configuration");
  EXPECT_EQ(Errors(moved.diags),
            std::vector<std::string>{base::Sprintf(
                "config_id value %d specified in configuration differs from resource ID's value %d",
                config + 1, config)});

  // The counterpart of the refused case: the prefix is again unknown at plan but turns out to be
  // "shop". An unknown prefix alone must not block the update, so the rename reaches the platform.
  const Value renamed = json(config, "Shop 2", "shop");
  auto same = policy.ChangeWithUnknowns(
      created.state, korvel::testing::WithUnknown(renamed, {"security_policy_prefix"}), renamed,
      "the same prefix unknown at plan, with a new name");
  ASSERT_EQ(Errors(same.diags), std::vector<std::string>{});
  EXPECT_EQ(shared_->fake.family.State(config, 1).policies.at(0).name, "Shop 2");
  EXPECT_EQ(Str(same.state, "security_policy_prefix"), "shop");
  policy.ExpectNoChange(same.state, renamed, "after the rename");
}

// The suite's test runs once for each serving, with the serving's name in the test name.
INSTANTIATE_TEST_SUITE_P(Serving, PolicyPrefix, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

TEST_P(PoliciesActivations, PolicyCloneAndPrefixes) {
  ResourceHarness& policy = resource(kPolicy);
  const int config = add();
  // The two policies are placed in version 1 directly in the fake, without a request, so the first
  // POST to the policies path is the clone's.
  family().SetState(
      config, 1, {.policies = {{.id = "base_1", .name = "Base"}, {.id = "solo", .name = "Solo"}}});
  const std::string base =
      base::Sprintf("/appsec/v1/configs/%d/versions/1/security-policies", config);

  // Naming a source policy turns the create into a clone, which goes to the same path as a plain
  // create but with another body.
  auto cloned = policy.Change(
      policy.Null(),
      policy.Config(policyConfig(config, "Copy", R"(,"create_from_security_policy_id":"base_1")")),
      "clone");
  ASSERT_EQ(Errors(cloned.diags), std::vector<std::string>{});
  // No default_settings in a clone request.
  EXPECT_EQ(
      bodyOf("POST", base),
      base::Sprintf(
          R"({"configId":%d,"version":1,"createFromSecurityPolicy":"base_1","policyName":"Copy","policyPrefix":"shop"})",
          config));
  // The fake holds the clone after the two policies placed there, so back() is the new one.
  EXPECT_EQ(family().State(config, 1).policies.back().clonedFrom, "base_1");

  // An identifier without "_" is its own prefix.
  auto solo = policy.ImportAndRead(base::Sprintf("%d:solo", config));
  ASSERT_EQ(Errors(solo.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(solo.state, "security_policy_prefix"), "solo");

  // An empty error means that the wording is not checked, just that there is exactly one error.
  // The first identifier has no colon; the second has one, but its configuration part is not a
  // number.
  struct Case {
    std::string id, error;
  } bad[] = {
      {std::to_string(config),
       base::Sprintf("ID '%d' incorrectly formatted: should be of form 'configID:policyID'",
                     config)},
      {"abc:solo", ""},
  };
  for (const auto& c : bad) {
    auto out = policy.ImportAndRead(c.id);
    auto errs = Errors(out.diags);
    // This has to be an ASSERT: with no error in the list, errs[0] below would read past its end.
    ASSERT_EQ(errs.size(), 1u) << c.id;
    if (!c.error.empty()) {
      EXPECT_EQ(errs[0], c.error) << c.id;
    }
  }
}

TEST_P(PoliciesActivations, PolicyDeleteLeavesALiveVersionAlone) {
  ResourceHarness& policy = resource(kPolicy);
  const int config = add();
  const std::string json_text = policyConfig(config, "Shop");
  auto created = policy.Change(policy.Null(), policy.Config(json_text), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});

  // Live on production: the lookups made before it still name version 1, which is now active.
  appsec().Activate(config, 1, "PRODUCTION");
  api().Reset();
  auto removed = policy.Remove(created.state, "destroy while live");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
  // The pattern leaves configuration, version and policy open, so a delete aimed at some other
  // version would be found as well. The destroy reports success although it removes nothing.
  EXPECT_TRUE(
      api()
          .RequestsMatching("DELETE", "/appsec/v1/configs/{c}/versions/{v}/security-policies/{p}")
          .empty());
  EXPECT_EQ(family().State(config, 1).policies.size(), 1u);
}

TEST_P(PoliciesActivations, RenameAndPolicyDataSource) {
  const int config = add();
  // Two policies share the name Twin, in first and third place, with another between them, so the
  // cases below can tell which one a lookup by name picks.
  family().SetState(config, 1,
                    {.policies = {{.id = "aaaa_1", .name = "Twin"},
                                  {.id = "bbbb_2", .name = "Other"},
                                  {.id = "cccc_3", .name = "Twin"}}});
  ResourceHarness& rename = resource(kPoliciesActivationsRename);
  auto renamed = rename.Change(
      rename.Null(),
      rename.Config(base::Sprintf(
          R"({"config_id":%d,"security_policy_id":"bbbb_2","security_policy_name":"Renamed"})",
          config)),
      "rename");
  ASSERT_EQ(Errors(renamed.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(renamed.state, "id"), base::Sprintf("%d:bbbb_2", config));
  // The rename acts on the policy with the given identifier, at index 1, and the resource's own
  // identifier is the same configuration and policy pair.
  EXPECT_EQ(family().State(config, 1).policies[1].name, "Renamed");
  api().Reset();
  auto forgotten = rename.Remove(renamed.state, "destroy");
  ASSERT_EQ(Errors(forgotten.diags), std::vector<std::string>{});
  EXPECT_EQ(api().Sent(), std::vector<std::string>{}) << "the rename's destroy sends nothing";
  EXPECT_EQ(family().State(config, 1).policies[1].name, "Renamed");

  // The config text is spliced in after the configuration number and brings its own comma; left
  // empty it gives {"config_id":N}. An unmatched name is no error: the read succeeds with a null
  // identifier.
  struct Case {
    std::string name, config, id;
  } cases[] = {
      {"no name", "", "<null>"},
      {"two of the name: the later one", R"(,"security_policy_name":"Twin")", "cccc_3"},
      {"no such name", R"(,"security_policy_name":"None")", "<null>"},
  };
  for (const auto& c : cases) {
    auto got =
        data(kPolicy).ReadOK(base::Sprintf(R"({"config_id":%d%s})", config, c.config), c.name);
    EXPECT_EQ(Str(got, "security_policy_id"), c.id) << c.name;
    // The list and the JSON hold all three policies whatever name is asked for. The name affects
    // security_policy_id alone.
    EXPECT_EQ(Texts(got, "security_policy_id_list"),
              (std::vector<std::string>{"aaaa_1", "bbbb_2", "cccc_3"}))
        << c.name;
    // The data source's identifier is the configuration and the version it read, here version 1,
    // not a policy.
    EXPECT_EQ(Str(got, "id"), base::Sprintf("%d:1", config)) << c.name;
    EXPECT_EQ(json::parse(Str(got, "json"))["policies"].size(), 3u) << c.name;
  }
}

TEST_P(PoliciesActivations, SiemSettingsSetReadAndSwitchedOff) {
  ResourceHarness& siem = resource(kSiem);
  const int config = add();
  const std::string path = base::Sprintf("/appsec/v1/configs/%d/versions/1/siem", config);
  const std::string settings = base::Sprintf(
      R"({"config_id":%d,"enable_siem":true,"enable_for_all_policies":false,"security_policy_ids":["pol_1","pol_2"],"enable_snarv_siem":true,"siem_id":1})",
      config);
  auto created = siem.Change(siem.Null(), siem.Config(settings), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // The members are checked one by one because several travel under other names: siem_id becomes
  // siemDefinitionId, enable_snarv_siem becomes enabledSnarvSiemEvents and security_policy_ids
  // becomes firewallPolicyIds. Of the policies just the count is compared, so their order does not
  // matter.
  auto sent = json::parse(bodyOf("PUT", path));
  EXPECT_EQ(sent["enableSiem"], true);
  EXPECT_EQ(sent["enableForAllPolicies"], false);
  EXPECT_EQ(sent["enabledSnarvSiemEvents"], true);
  EXPECT_EQ(sent["siemDefinitionId"], 1);
  EXPECT_EQ(sent["firewallPolicyIds"].size(), 2u);
  // The identifier is the configuration number alone, without the version that was written.
  EXPECT_EQ(Str(created.state, "id"), std::to_string(config));
  EXPECT_EQ(Str(created.state, "siem_id"), "1");
  siem.ExpectNoChange(created.state, siem.Config(settings), "after create");

  auto read = data(kSiem).ReadOK(base::Sprintf(R"({"config_id":%d})", config), "data source");
  // The settings table, then the policies table.
  const std::string text = Str(read, "output_text");
  // If the row is absent, find returns npos, the largest size_t, and the comparison fails. So this
  // checks the row's text as well as its place before the policies table.
  EXPECT_LT(text.find("| false                   | true        | true                      | 1     "
                      "             |"),
            text.find("siempoliciesDS"))
      << text;
  EXPECT_EQ(json::parse(Str(read, "json"))["siemDefinitionId"], 1);
  EXPECT_EQ(Str(read, "id"), std::to_string(config));

  // Destroy switches SIEM off and sends nothing else.
  api().Reset();
  auto removed = siem.Remove(created.state, "destroy");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
  // The whole body is compared: the definition, the policies and the other switches are left out,
  // not sent as empty values.
  EXPECT_EQ(bodyOf("PUT", path), R"({"enableSiem":false})");

  // Without policies the list is sent empty; a SIEM id of 0 fails after the version lookup
  // and writes nothing.
  api().Reset();
  // security_policy_ids is absent from this configuration. The check after it needs an empty array
  // in the request, not a null or a left-out member.
  auto bare = siem.Change(
      siem.Null(),
      siem.Config(base::Sprintf(
          R"({"config_id":%d,"enable_siem":true,"enable_for_all_policies":true,"enable_snarv_siem":false,"siem_id":2})",
          config)),
      "no policies");
  ASSERT_EQ(Errors(bare.diags), std::vector<std::string>{});
  EXPECT_EQ(json::parse(bodyOf("PUT", path))["firewallPolicyIds"], json::array());
  const std::string bare_text =
      Str(data(kSiem).ReadOK(base::Sprintf(R"({"config_id":%d})", config), "no policies"),
          "output_text");
  // The search starts at the policies table, because an empty cell in the settings table must not
  // count. If that table is absent the start is npos, find returns npos and the check fails.
  EXPECT_NE(bare_text.find("|                   |", bare_text.find("siempoliciesDS")),
            std::string::npos)
      << bare_text;
  api().Reset();
  auto zero = siem.Change(
      siem.Null(),
      siem.Config(base::Sprintf(
          R"({"config_id":%d,"enable_siem":true,"enable_for_all_policies":true,"enable_snarv_siem":false,"siem_id":0})",
          config)),
      "siem id 0");
  // The count is asserted before the first error is read, as index 0 of an empty list is
  // undefined.
  ASSERT_EQ(Errors(zero.diags).size(), 1u);
  EXPECT_NE(Errors(zero.diags)[0].find("siem_id"), std::string::npos) << Errors(zero.diags)[0];
  // The successful write above went to the same path, so this holds only because the requests were
  // cleared before the change.
  EXPECT_TRUE(api().RequestsTo("PUT", path).empty());
}

TEST_P(PoliciesActivations, SiemDefinitionsAndContractsGroups) {
  family().SetSiemDefinitions(
      json::array({{{"id", 7}, {"name", "SIEM A"}}, {{"id", 8}, {"name", "SIEM B"}}}));
  // Without a name no definition is chosen, and the identifier is that of the first one in the
  // list, 7.
  auto all = data(kDefinitions).ReadOK("{}", "every definition");
  EXPECT_EQ(Str(all, "id"), "7");
  auto b = data(kDefinitions).ReadOK(R"({"siem_definition_name":"SIEM B"})", "by name");
  EXPECT_EQ(Str(b, "id"), "8");
  // Read is used instead of ReadOK, as a name that matches nothing need not give a state. If there
  // is one, its list must be null and not an empty array.
  auto none = data(kDefinitions).Read(R"({"siem_definition_name":"nothing"})");
  if (!none.state.IsNull()) {
    EXPECT_EQ(Str(none.state, "json"), R"({"siemDefinitions":null})");
  }

  family().SetContractsGroups(
      json::array({{{"contractId", "C-1"}, {"displayName", "one"}, {"groupId", 11}},
                   {{"contractId", "C-2"}, {"displayName", "two"}, {"groupId", 22}}}));
  // The contract alone gives the same result as no input: both entries, no defaults, and the first
  // entry's contract as identifier. Filtering takes the pair, which leaves one entry and sets both
  // defaults.
  struct Case {
    std::string name, config, id, contract, group;
    size_t entries;
  } cases[] = {
      {"no inputs", "{}", "C-1", "<null>", "<null>", 2},
      {"an existing pair", R"({"contractid":"C-2","groupid":22})", "C-2", "C-2", "22", 1},
      {"contract alone", R"({"contractid":"C-2"})", "C-1", "<null>", "<null>", 2},
  };
  // A pair that does not exist: no entry, no defaults, no identifier, a table of one empty row.
  auto missing = data(kContracts).Read(R"({"contractid":"C-9","groupid":99})");
  ASSERT_EQ(missing.errors(), std::vector<std::string>{});
  if (!missing.state.IsNull()) {
    EXPECT_EQ(Str(missing.state, "default_contractid"), "<null>");
    EXPECT_EQ(Str(missing.state, "id"), "") << "no identifier without an entry";
    EXPECT_NE(Str(missing.state, "output_text").find("|            |         |      |"),
              std::string::npos)
        << Str(missing.state, "output_text");
  }
  // The row of the second entry shows that the unfiltered table goes beyond the first one, which
  // alone supplies the identifier.
  EXPECT_NE(Str(data(kContracts).ReadOK("{}", "all"), "output_text")
                .find("| C-2        | 22      | two  |"),
            std::string::npos);
  for (const auto& c : cases) {
    auto got = data(kContracts).ReadOK(c.config, c.name);
    EXPECT_EQ(Str(got, "id"), c.id) << c.name;
    EXPECT_EQ(Str(got, "default_contractid"), c.contract) << c.name;
    EXPECT_EQ(Str(got, "default_groupid"), c.group) << c.name;
    EXPECT_EQ(json::parse(Str(got, "json"))["contract_groups"].size(), c.entries) << c.name;
  }
}

TEST_P(PoliciesActivations, VersionNotesWrittenReadAndForgotten) {
  ResourceHarness& notes = resource(kNotes);
  const int config = add();
  const std::string path = base::Sprintf("/appsec/v1/configs/%d/versions/1/version-notes", config);
  const std::string written =
      base::Sprintf(R"({"config_id":%d,"version_notes":"first cut"})", config);
  auto created = notes.Change(notes.Null(), notes.Config(written), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // The attribute version_notes travels as notes, and nothing else is in the body.
  EXPECT_EQ(bodyOf("PUT", path), R"({"notes":"first cut"})");
  EXPECT_EQ(Str(created.state, "version_notes"), "first cut");
  EXPECT_EQ(Str(created.state, "id"), std::to_string(config));
  notes.ExpectNoChange(created.state, notes.Config(written), "after create");

  auto read = data(kNotes).ReadOK(base::Sprintf(R"({"config_id":%d})", config), "data source");
  EXPECT_NE(Str(read, "output_text").find("| first cut      |"), std::string::npos);
  // The resource and the data source must give the same table for the same note, so a change to
  // the layout has to reach both.
  EXPECT_EQ(Str(created.state, "output_text"), Str(read, "output_text"));
  EXPECT_EQ(Str(read, "json"), R"({"notes":"first cut"})");

  // Update to the empty note writes it; create with it fails without writing.
  api().Reset();
  // The prior state has a note, so this is an update and the empty text is a real change that must
  // be sent. The create further down gets the same configuration with a null prior state and must
  // refuse it.
  auto emptied = notes.Change(
      created.state, notes.Config(base::Sprintf(R"({"config_id":%d,"version_notes":""})", config)),
      "update to empty");
  ASSERT_EQ(Errors(emptied.diags), std::vector<std::string>{});
  EXPECT_EQ(bodyOf("PUT", path), R"({"notes":""})");
  // A note taken from a resource made in the same apply reads as the empty note at plan: the
  // table is still planned unknown.
  const Value second =
      notes.Config(base::Sprintf(R"({"config_id":%d,"version_notes":"second cut"})", config));
  auto renoted = notes.ChangeWithUnknowns(emptied.state,
                                          korvel::testing::WithUnknown(second, {"version_notes"}),
                                          second, "unknown note");
  ASSERT_EQ(Errors(renoted.diags), std::vector<std::string>{});
  // If the table were computed at plan from the note's empty reading, the applied table with
  // "second cut" would contradict the plan. So it stays unknown until the note is known.
  EXPECT_EQ(Str(renoted.planned, "output_text"), "<unknown>");
  EXPECT_NE(Str(renoted.state, "output_text").find("second cut"), std::string::npos);
  api().Reset();
  auto refused = notes.Change(
      notes.Null(), notes.Config(base::Sprintf(R"({"config_id":%d,"version_notes":""})", config)),
      "create empty");
  // The refusal comes as a single error, and no PUT may have reached the notes path since the
  // requests were cleared.
  EXPECT_EQ(Errors(refused.diags).size(), 1u);
  EXPECT_TRUE(api().RequestsTo("PUT", path).empty());

  // Destroy sends nothing and the note stays.
  family().SetState(config, 1, {.notes = "kept"});
  api().Reset();
  auto removed = notes.Remove(created.state, "destroy");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_EQ(api().Sent(), std::vector<std::string>{});
  EXPECT_EQ(family().State(config, 1).notes, "kept");
}

// As in policyConfig, the extra text brings its own leading comma. The network is left out, and
// the activation test below shows that the request then goes to STAGING.
std::string activationConfig(int config, int version, const std::string& extra = "") {
  return base::Sprintf(
      R"({"config_id":%d,"version":%d,"notification_emails":["sec@example.test"]%s})", config,
      version, extra);
}

// Whether the note is the prefix and a time as "Tuesday, 30-May-23 14:05:09 UTC".
bool timedNote(const std::string& note, const std::string& prefix) {
  if (note.rfind(prefix, 0) != 0) return false;
  const std::string rest = note.substr(prefix.size());
  static const char* const days[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
  // At most one name can match, because the comma and the space are compared with it. A mismatch
  // after the day can therefore return false at once without trying the others.
  for (const char* day : days) {
    const std::string d = std::string(day) + ", ";
    if (rest.rfind(d, 0) != 0) continue;
    const std::string when = rest.substr(d.size());  // 30-May-23 14:05:09 UTC
    // A pattern, not a date: 0 stands for a digit, A for a capital, a for a small letter, and any
    // other character for itself. "30-May-23 14:05:09 UTC" matches at all 22 places, while
    // "3-May-23 14:05:09 UTC" is one short and fails on length. The form is checked, not whether
    // the date exists.
    const std::string shape = "00-Aaa-00 00:00:00 UTC";
    // Equal lengths are needed before the loop, which uses one index for both strings.
    if (when.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
      const char s = shape[i], c = when[i];
      // The casts matter because the character tests are undefined for a negative char, which a
      // byte above 127 can be.
      if (s == '0'   ? !std::isdigit(static_cast<unsigned char>(c))
          : s == 'A' ? !std::isupper(static_cast<unsigned char>(c))
          : s == 'a' ? !std::islower(static_cast<unsigned char>(c))
                     : c != s) {
        return false;
      }
    }
    return true;
  }
  return false;
}

TEST_P(PoliciesActivations, ActivationWaitsAndDeactivationWaitsForItsOwnRequest) {
  ResourceHarness& activation = resource(kActivations);
  ResourceHarness& policy = resource(kPolicy);
  const int config = add();

  // A policy first: the lookups cache version 1 as the one to change.
  auto shop = policy.Change(policy.Null(), policy.Config(policyConfig(config, "Shop")), "policy");
  ASSERT_EQ(Errors(shop.diags), std::vector<std::string>{});

  // The wait is part of the change: when Change returns, the request has been sent and its awaited
  // status has been seen, so state and fake can be compared at once.
  const std::string cfg = activationConfig(config, 1);
  auto created = activation.Change(activation.Null(), activation.Config(cfg), "activate");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  auto reqs = family().Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].action, "ACTIVATE");
  EXPECT_EQ(reqs[0].network, "STAGING");
  EXPECT_TRUE(timedNote(reqs[0].note, "Activation request ")) << reqs[0].note;
  // The resource's identifier is the number of the activation request, not the configuration,
  // which is why a later activation has another one.
  EXPECT_EQ(Str(created.state, "id"), std::to_string(reqs[0].id));
  EXPECT_EQ(Str(created.state, "status"), "ACTIVATED");
  EXPECT_EQ(appsec().Get(config).stagingVersion, 1);
  activation.ExpectNoChange(created.state, activation.Config(cfg), "after activate");

  // Version 1 is live now: the next policy write lands on a clone, not on the live version.
  api().Reset();
  // The earlier policy step looked up version 1 as the one to change. If that answer were still
  // used after the activation, the rename would go to the live version; the single POST shows that
  // a new version was made instead.
  auto renamed = policy.Change(shop.state, policy.Config(policyConfig(config, "Shop 2")), "rename");
  ASSERT_EQ(Errors(renamed.diags), std::vector<std::string>{});
  EXPECT_EQ(
      api().RequestsTo("POST", base::Sprintf("/appsec/v1/configs/%d/versions", config)).size(), 1u);
  EXPECT_EQ(family().State(config, 2).policies.at(0).name, "Shop 2");
  EXPECT_EQ(family().State(config, 1).policies.at(0).name, "Shop");

  // Destroy waits for the deactivation request's own status; the activation stays ACTIVATED.
  api().Reset();
  auto removed = activation.Remove(created.state, "deactivate");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
  // reqs is a copy, so it is fetched again to see the deactivation, which the fake lists after the
  // activation.
  reqs = family().Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[1].action, "DEACTIVATE");
  EXPECT_EQ(reqs[1].configID, config);
  EXPECT_EQ(reqs[1].version, 1);
  EXPECT_TRUE(timedNote(reqs[1].note, "Deactivation request ")) << reqs[1].note;
  EXPECT_EQ(reqs[1].status, "DEACTIVATED");
  // The requests were cleared before the destroy, so this covers the destroy alone: it must not
  // ask about the activation request. Waiting on that number would never see DEACTIVATED.
  EXPECT_TRUE(
      api().RequestsTo("GET", "/appsec/v1/activations/" + std::to_string(reqs[0].id)).empty());
  // In the fake a staging version of 0 means that no version is live there.
  EXPECT_EQ(appsec().Get(config).stagingVersion, 0);
}

TEST_P(PoliciesActivations, ActivationNotesAndChanges) {
  ResourceHarness& activation = resource(kActivations);
  // Two versions are needed, as version 1 stays live on staging while version 2 goes to
  // production.
  const int config = add(2);
  auto created = activation.Change(
      activation.Null(), activation.Config(activationConfig(config, 1, R"(,"notes":"old style")")),
      "deprecated notes");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // A note given through the older notes attribute is sent word for word, with no time added to
  // it.
  EXPECT_EQ(family().Requests().back().note, "old style");

  // A new version is a new activation with a new identifier, unknown until it is made; the
  // first one is left as it is.
  const Value moved_config =
      activation.Config(activationConfig(config, 2, R"(,"note":"v2","network":"PRODUCTION")"));
  // Plan alone is called first, so the planned values can be seen before anything is applied. The
  // identifier must be unknown, because keeping the old number would contradict the new request's
  // number after the apply; the status is known already.
  auto planned = activation.Plan(created.state, moved_config, "version and network planned");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_TRUE(planned.value.GetAttr("id").IsUnknown());
  EXPECT_EQ(Str(planned.value, "status"), "ACTIVATED");
  auto moved = activation.Change(created.state, moved_config, "version and network");
  ASSERT_EQ(Errors(moved.diags), std::vector<std::string>{});
  auto reqs = family().Requests();
  // Two requests in all, both activations, prove that the change did not deactivate version 1
  // first.
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[1].action, "ACTIVATE");
  EXPECT_EQ(reqs[1].note, "v2");
  EXPECT_EQ(Str(moved.state, "id"), std::to_string(reqs[1].id));
  EXPECT_NE(Str(moved.state, "id"), Str(created.state, "id"));
  // The networks are independent: staging keeps version 1 although the state now describes version
  // 2 on production.
  EXPECT_EQ(appsec().Get(config).stagingVersion, 1);
  EXPECT_EQ(appsec().Get(config).productionVersion, 2);
}

TEST_P(PoliciesActivations, WaitsEndWithTheOperationsTimeOut) {
  ResourceHarness& activation = resource(kActivations);
  const int config = add();
  // In the first case the request stays unfinished. In the second the fake does report an end, but
  // "activated" differs from the awaited text in case, so the wait must go on and run out as well.
  struct Case {
    std::string name;
    std::vector<std::string> statuses;
  } cases[] = {
      {"never leaves pending", {"PENDING"}},
      {"lower case is no awaited status", {"activated"}},
  };
  for (const auto& c : cases) {
    family().SetProgression("ACTIVATE", c.statuses);
    // Both cases use the same configuration and the fake keeps the requests of the first, so the
    // count is compared with the one before this case.
    const size_t before = family().Requests().size();
    // The short timeout in the configuration ends the wait after 200 ms.
    auto out = activation.Change(
        activation.Null(),
        activation.Config(activationConfig(config, 1, R"(,"timeouts":{"default":"200ms"})")),
        c.name);
    EXPECT_EQ(Errors(out.diags),
              std::vector<std::string>{"activation context terminated: context deadline exceeded"})
        << c.name;
    EXPECT_EQ(family().Requests().size(), before + 1) << c.name;
    // The request exists on the platform: the resource keeps its identifier.
    EXPECT_EQ(Str(out.state, "id"), std::to_string(family().Requests().back().id)) << c.name;
  }
}

TEST_P(PoliciesActivations, ImportFindsTheFirstMatchingHistoryEntry) {
  ResourceHarness& activation = resource(kActivations);
  const int config = add(2);
  // Both entries match version 2 on staging, so the import has to choose. It takes the first, 501,
  // although that one is deactivated and the second is active: the order decides, not the status.
  family().AddHistory(config, {{"activationId", 501},
                               {"version", 2},
                               {"status", "DEACTIVATED"},
                               {"Network", "STAGING"},
                               {"notes", "first"},
                               {"notificationEmails", {"a@example.test"}}});
  family().AddHistory(config, {{"activationId", 502},
                               {"version", 2},
                               {"status", "ACTIVATED"},
                               {"Network", "STAGING"},
                               {"notes", "second"},
                               {"notificationEmails", {"b@example.test"}}});
  // The raw answer is examined so that the values are those which the import itself filled in,
  // without a read after it.
  auto raw = activation.ImportRaw(base::Sprintf("%d:2:STAGING", config));
  ASSERT_EQ(Errors(raw.diagnostics), std::vector<std::string>{});
  ASSERT_EQ(raw.imported_resources.size(), 1u);
  auto imported = activation.Decode(raw.imported_resources[0].state);
  EXPECT_EQ(Str(imported, "id"), "501");
  EXPECT_EQ(Str(imported, "note"), "first");
  // The switch is true even though the entry found is DEACTIVATED, so it does not mirror the
  // entry's status.
  EXPECT_EQ(Str(imported, "activate"), "true");
  EXPECT_EQ(Str(imported, "network"), "STAGING");
  EXPECT_EQ(Texts(imported, "notification_emails"), std::vector<std::string>{"a@example.test"});

  // The network is compared with its case, so "staging" is refused. The second identifier has two
  // parts instead of three. The third is well formed and version 1 exists, but no history entry
  // names it.
  struct Case {
    std::string id, error;
  } bad[] = {
      {base::Sprintf("%d:2:staging", config),
       "bad network value staging; must be either STAGING or PRODUCTION"},
      {base::Sprintf("%d:2", config),
       base::Sprintf(
           "ID '%d:2' incorrectly formatted: should be of form 'configID:version:network'",
           config)},
      {base::Sprintf("%d:1:PRODUCTION", config),
       base::Sprintf("no activation found for configId %d, version 1, network PRODUCTION", config)},
  };
  for (const auto& c : bad) {
    auto out = activation.ImportRaw(c.id);
    EXPECT_EQ(Errors(out.diagnostics), std::vector<std::string>{c.error}) << c.id;
  }
}

// Runs the whole suite in process and again through the test host.
INSTANTIATE_TEST_SUITE_P(Serving, PoliciesActivations, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

// Stop ends the provider's operations for good: a provider of its own.
class PoliciesActivationsStop : public ::testing::TestWithParam<korvel::testing::Serving> {};

TEST_P(PoliciesActivationsStop, StopEndsAWaitingActivation) {
  korvel::testing::SuiteProvider<Fakes> s;
  auto options = korvel::testing::ServedOptions(GetParam(), Subprovider());
  s.Start(options, {kActivations});
  // A failed start is reported as a failure before the skip is looked at, so that a broken start
  // cannot pass as a skipped test.
  ASSERT_EQ(s.failure, "");
  if (!s.skip.empty()) GTEST_SKIP() << s.skip;
  ResourceHarness activation(*s.provider, kActivations);
  FakeAppsec::Config c{.name = "stop"};
  c.versions[1] = {.number = 1};
  const int config = s.fake.appsec.Add(c);
  // With PENDING as the sole status the activation cannot finish by itself, so just the stop or a
  // timeout can end it.
  s.fake.family.SetProgression("ACTIVATE", {"PENDING"});

  // The change blocks while it waits, so it needs its own thread; launch::async rules out a
  // deferred call that would start at get. The lambda uses the locals by reference. That holds on
  // an early return too, because the future is destroyed before them and its destructor waits for
  // the thread.
  auto pending = std::async(std::launch::async, [&] {
    return activation.Change(activation.Null(), activation.Config(activationConfig(config, 1)),
                             "waiting");
  });
  // The identifier is not known from the change, which has not returned yet. The fakes here are
  // new, so the first activation gets the first number.
  const std::string path =
      "/appsec/v1/activations/" + std::to_string(FakePoliciesActivations::kFirstActivationID);
  // Three polls show that the change is inside its waiting loop and not still on its way there.
  // The deadline keeps the test from spinning forever if the polls never come.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (s.api->RequestsTo("GET", path).size() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GE(s.api->RequestsTo("GET", path).size(), 3u) << "polls of the waiting request";
  s.provider->StopProvider();
  // get would block without limit, so the result is first awaited for a bounded time.
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  auto out = pending.get();
  // The text ends in "context canceled", where a wait that runs out of time ends in "context
  // deadline exceeded". This tells the stop apart from a timeout.
  EXPECT_EQ(Errors(out.diags),
            std::vector<std::string>{"activation context terminated: context canceled"});
}

// Each serving gets its own run, and the test body starts a new provider in each, so a stopped one
// is never used again.
INSTANTIATE_TEST_SUITE_P(Serving, PoliciesActivationsStop, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::appsec
