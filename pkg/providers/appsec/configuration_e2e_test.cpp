// Configurations end to end: the configuration and rename resources and the configuration data
// sources through the test provider binary, against the loopback fake of the security API.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"

namespace providers::appsec {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::Errors;
using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using korvel::testing::Texts;
using sdk::values::Value;
using testing::FakeAppsec;

constexpr char kConfiguration[] = "korvel_appsec_configuration";
constexpr char kRename[] = "korvel_appsec_configuration_rename";
constexpr char kVersion[] = "korvel_appsec_configuration_version";

// One plugin and one fake for the suite; every test starts from an empty platform.
struct Shared : korvel::testing::SuiteProvider<FakeAppsec> {
  // The harnesses are built on the provider held by the base class. Derived members are destroyed
  // before the base, so they go while the provider is still there.
  std::unique_ptr<ResourceHarness> configuration;
  std::unique_ptr<ResourceHarness> rename;
  std::unique_ptr<DataSourceHarness> configurationData;
  std::unique_ptr<DataSourceHarness> versionData;
};

// The provider is started once for the suite, and `SetUp` empties the platform and the request
// record before each test. Tests may therefore count requests and compare whole lists, but must
// add their own configurations.
class Configurations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = new Shared;
    Shared& s = *shared_;
    s.Start({.serving = korvel::testing::Serving::TestHost, .env = {{"TF_LOG", "DEBUG"}}},
            {kConfiguration, kRename}, {kConfiguration, kVersion});
    // When the provider did not start, the harness pointers stay null. `SetUp` then fails or skips
    // each test before its body can reach the accessors that dereference them.
    if (!s.ready()) return;
    s.configuration = std::make_unique<ResourceHarness>(*s.provider, kConfiguration);
    s.rename = std::make_unique<ResourceHarness>(*s.provider, kRename);
    s.configurationData = std::make_unique<DataSourceHarness>(*s.provider, kConfiguration);
    s.versionData = std::make_unique<DataSourceHarness>(*s.provider, kVersion);
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  void SetUp() override {
    // A recorded failure is reported before the skip reason is looked at, so a broken start is not
    // hidden as a skipped test.
    ASSERT_EQ(shared_->failure, "");
    if (!shared_->skip.empty()) GTEST_SKIP() << shared_->skip;
    fake().Reset();
    api().Reset();
  }

  static FakeAppsec& fake() { return shared_->fake; }
  static session::testing::FakeAPI& api() { return *shared_->api; }
  static ResourceHarness& configuration() { return *shared_->configuration; }
  static ResourceHarness& rename() { return *shared_->rename; }

  // A configuration on the platform with versions 1..versions, named as given.
  static int add(const std::string& name, int versions = 1,
                 std::vector<std::string> hostnames = {"www.example.test"}) {
    FakeAppsec::Config c{.name = name, .description = name + " description"};
    // All versions get the same hostnames and no activation; tests that need an active version
    // call `Activate` afterwards.
    for (int v = 1; v <= versions; ++v) c.versions[v] = {.number = v, .hostnames = hostnames};
    return fake().Add(c);
  }

  static std::vector<std::string> sent() { return api().Sent(); }
  static std::string bodyOf(const std::string& method, const std::string& path) {
    auto reqs = api().RequestsTo(method, path);
    return reqs.empty() ? std::string("<none>") : reqs.back().Body;
  }

  static Shared* shared_;
};

Shared* Configurations::shared_ = nullptr;

// Builds the configuration text of a resource. `extra` is spliced in unquoted before the closing
// brace, so it has to start with its own comma, as in `,"create_from_version":2`. The hosts a and
// b become `"a","b"`, with the comma added only once the list has content.
std::string configurationJSON(const std::string& name, const std::vector<std::string>& hosts,
                              const std::string& extra = "") {
  std::string list;
  for (const auto& h : hosts) list += (list.empty() ? "" : ",") + base::Sprintf("%q", h);
  return base::Sprintf(
      R"({"name":%q,"description":"storefront protection","contract_id":"C-1A2B3C","group_id":12345,"host_names":[%s]%s})",
      name, list, extra);
}

// The hostnames are a set whose order differs from the order written in the configuration, so both
// sides are compared in sorted order. The argument is a copy, and the caller's list stays as it
// was.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The steps form a chain: each change starts from the state the previous one returned (created,
// renamed, more), and the platform keeps its data throughout. The imported state is only
// inspected; the chain goes on from `renamed`. Moving or removing a step changes what the later
// ones start from.
TEST_F(Configurations, LifeOfAConfiguration) {
  const std::string created_json =
      configurationJSON("storefront", {"a.example.test", "b.example.test"});
  auto created = configuration().Change(configuration().Null(),
                                        configuration().Config(created_json), "create");
  // The hostnames in the set's order.
  EXPECT_EQ(
      bodyOf("POST", "/appsec/v1/configs"),
      R"({"name":"storefront","description":"storefront protection","contractId":"C-1A2B3C","groupId":12345,"hostnames":["b.example.test","a.example.test"]})");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  const std::string id = Str(created.state, "id");
  const int config_id = std::stoi(id);
  EXPECT_EQ(Str(created.state, "config_id"), id);
  EXPECT_EQ(sorted(Texts(created.state, "host_names")),
            (std::vector<std::string>{"a.example.test", "b.example.test"}));
  // Planning the same configuration against the new state must yield nothing. This catches a read
  // that stores a value differently from the way it was written, which would show as a change on
  // each plan.
  configuration().ExpectNoChange(created.state, configuration().Config(created_json),
                                 "after create");

  // A new name goes to the configuration; the hostnames are untouched.
  api().Reset();
  const std::string renamed_json =
      configurationJSON("storefront-2", {"a.example.test", "b.example.test"});
  auto renamed =
      configuration().Change(created.state, configuration().Config(renamed_json), "rename");
  ASSERT_EQ(Errors(renamed.diags), std::vector<std::string>{});
  // The exact body shows that a rename sends the name together with the unchanged description, and
  // neither contract, group nor hostnames.
  EXPECT_EQ(bodyOf("PUT", "/appsec/v1/configs/" + id),
            R"({"name":"storefront-2","description":"storefront protection"})");
  // The pattern leaves configuration and version open, so a hostname write to any version would be
  // found, not just one to version 1.
  EXPECT_TRUE(api()
                  .RequestsMatching("PUT", "/appsec/v1/configs/{c}/versions/{v}/selected-hostnames")
                  .empty());
  EXPECT_EQ(Str(renamed.state, "name"), "storefront-2");
  configuration().ExpectNoChange(renamed.state, configuration().Config(renamed_json),
                                 "after rename");

  // Import fills what the platform knows; contract and group stay unset.
  auto imported = configuration().ImportAndRead(id);
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "name"), "storefront-2");
  EXPECT_EQ(Str(imported.state, "description"), "storefront protection");
  EXPECT_EQ(Str(imported.state, "config_id"), id);
  EXPECT_EQ(Str(imported.state, "contract_id"), "<null>");
  EXPECT_EQ(sorted(Texts(imported.state, "host_names")),
            (std::vector<std::string>{"a.example.test", "b.example.test"}));

  // Version 1 goes live on staging: the next hostname change lands on a clone, and the read
  // that follows shows it.
  fake().Activate(config_id, 1, "STAGING");
  api().Reset();
  const std::string more_json =
      configurationJSON("storefront-2", {"a.example.test", "b.example.test", "c.example.test"});
  auto more = configuration().Change(renamed.state, configuration().Config(more_json), "hostnames");
  ASSERT_EQ(Errors(more.diags), std::vector<std::string>{});
  EXPECT_EQ(bodyOf("POST", "/appsec/v1/configs/" + id + "/versions"),
            R"({"createFromVersion":1,"ruleUpdate":false})");
  // The write has to go to version 2, the clone. A PUT to version 1 would alter what is live on
  // staging.
  EXPECT_EQ(
      api().RequestsTo("PUT", "/appsec/v1/configs/" + id + "/versions/2/selected-hostnames").size(),
      1u);
  EXPECT_EQ(sorted(fake().Get(config_id).versions[2].hostnames),
            (std::vector<std::string>{"a.example.test", "b.example.test", "c.example.test"}));
  EXPECT_EQ(sorted(Texts(more.state, "host_names")),
            (std::vector<std::string>{"a.example.test", "b.example.test", "c.example.test"}));
  configuration().ExpectNoChange(more.state, configuration().Config(more_json), "after hostnames");

  // Destroy is refused while a version is active, then removes the configuration.
  auto refused = configuration().Remove(more.state, "destroy while active");
  EXPECT_EQ(Errors(refused.diags),
            std::vector<std::string>{"cannot delete configuration 'storefront-2' as version 1 has "
                                     "been active in staging or production"});
  EXPECT_TRUE(fake().Exists(config_id));
  fake().Deactivate(config_id, "STAGING");
  // The refused destroy left the resource in place, so the same prior state serves for the second
  // attempt.
  auto removed = configuration().Remove(more.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_FALSE(fake().Exists(config_id));
}

TEST_F(Configurations, CreateClonesOnlyWithBothSourceValues) {
  // Two versions are needed because the last case copies version 2 of this configuration.
  int source = add("source", 2);
  struct Case {
    std::string name, extra, path;
  } cases[] = {
      {"config id alone", R"(,"create_from_config_id":43253)", "/appsec/v1/configs"},
      {"version zero",
       base::Sprintf(R"(,"create_from_config_id":%d,"create_from_version":0)", source),
       "/appsec/v1/configs"},
      {"both set", base::Sprintf(R"(,"create_from_config_id":%d,"create_from_version":2)", source),
       "/appsec/v1/configs/"},
  };
  for (const auto& c : cases) {
    api().Reset();
    auto out = configuration().Change(
        configuration().Null(),
        configuration().Config(configurationJSON("copy", {"a.example.test"}, c.extra)), c.name);
    auto posts = api().RequestsMatching("POST", "/appsec/v1/configs");
    auto clone_posts = api().RequestsTo("POST", "/appsec/v1/configs/");
    if (c.path == "/appsec/v1/configs/") {
      ASSERT_EQ(clone_posts.size(), 1u) << c.name << ": " << korvel::testing::JoinLines(sent());
      // Only the `createFrom` part is compared here; the rest of the clone's body is left open.
      EXPECT_NE(clone_posts[0].Body.find(
                    base::Sprintf(R"("createFrom":{"configId":%d,"version":2})", source)),
                std::string::npos)
          << clone_posts[0].Body;
    } else {
      EXPECT_TRUE(clone_posts.empty()) << c.name;
      EXPECT_EQ(api().RequestsTo("POST", "/appsec/v1/configs").size(), 1u) << c.name;
    }
    ASSERT_EQ(Errors(out.diags), std::vector<std::string>{}) << c.name;
    // Whichever endpoint was used, the id stored in the state must belong to a configuration that
    // now exists on the platform.
    EXPECT_TRUE(fake().Exists(std::stoi(Str(out.state, "id")))) << c.name;
  }
}

TEST_F(Configurations, DeleteNamesTheFirstVersionNotInactive) {
  int id = add("guarded", 3);
  // Version 2 of 3 goes live, so the latest version is inactive. The refusal below therefore shows
  // that destroy looks at the older versions too.
  fake().Activate(id, 2, "PRODUCTION");
  // The state is written by hand instead of coming from a create, since the configuration was put
  // on the platform directly.
  Value state = configuration().State(base::Sprintf(
      R"({"id":"%d","config_id":%d,"name":"guarded","description":"d","contract_id":"C-1","group_id":1,"host_names":["www.example.test"]})",
      id, id));
  auto out = configuration().Remove(state, "destroy");
  EXPECT_EQ(Errors(out.diags),
            std::vector<std::string>{"cannot delete configuration 'guarded' as version 2 has been "
                                     "active in staging or production"});
  // The refusal has to come before the request, not from the platform's answer to it.
  EXPECT_TRUE(api().RequestsTo("DELETE", "/appsec/v1/configs/" + std::to_string(id)).empty());

  fake().Deactivate(id, "PRODUCTION");
  out = configuration().Remove(state, "destroy");
  EXPECT_EQ(Errors(out.diags), std::vector<std::string>{});
  EXPECT_FALSE(fake().Exists(id));
}

TEST_F(Configurations, ARenameLeavesTheConfigurationWhenDestroyed) {
  // The configuration exists before the resource does; the rename takes it over by its id and
  // never creates one.
  int id = add("legacy");
  const std::string first =
      base::Sprintf(R"({"config_id":%d,"name":"legacy-renamed","description":"now managed"})", id);
  auto created = rename().Change(rename().Null(), rename().Config(first), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(created.state, "id"), std::to_string(id));
  EXPECT_EQ(fake().Get(id).name, "legacy-renamed");
  EXPECT_EQ(fake().Get(id).description, "now managed");
  rename().ExpectNoChange(created.state, rename().Config(first), "after create");

  const std::string second =
      base::Sprintf(R"({"config_id":%d,"name":"legacy-2","description":"now managed"})", id);
  auto updated = rename().Change(created.state, rename().Config(second), "update");
  ASSERT_EQ(Errors(updated.diags), std::vector<std::string>{});
  EXPECT_EQ(fake().Get(id).name, "legacy-2");

  // The import gets nothing but the id, so the name has to be read from the platform, where the
  // update left `legacy-2`.
  auto imported = rename().ImportAndRead(std::to_string(id));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "config_id"), std::to_string(id));
  EXPECT_EQ(Str(imported.state, "name"), "legacy-2");

  // Another configuration for an existing rename is refused at plan time.
  int other = add("other");
  // The prior state holds the first configuration's id and the new configuration names `other`, so
  // the plan fails with the new value first and the old one second in the message.
  auto moved = rename().Change(
      updated.state,
      rename().Config(base::Sprintf(R"({"config_id":%d,"name":"x","description":"y"})", other)),
      "move");
  EXPECT_EQ(Errors(moved.diags),
            std::vector<std::string>{base::Sprintf(
                "config_id value %d specified in configuration differs from resource ID's value %d",
                other, id)});

  // The record has to be emptied first, as the requests of the earlier steps would make the check
  // below fail.
  api().Reset();
  // The destroy starts from `updated.state`, since the refused move produced no new state to go on
  // from. It sends no request at all, and the configuration stays on the platform.
  auto removed = rename().Remove(updated.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_TRUE(sent().empty()) << korvel::testing::JoinLines(sent());
  EXPECT_TRUE(fake().Exists(id));
}

TEST_F(Configurations, ReadsRefuseAnIdentifierThatIsNoNumber) {
  // `config_id` is a valid number here, so the parse error can only come from `id`.
  Value state = rename().State(R"({"id":"abc","config_id":1,"name":"n","description":"d"})");
  auto out = rename().Refresh(state);
  ASSERT_EQ(Errors(out.diags).size(), 1u);
  EXPECT_EQ(Errors(out.diags)[0], R"(strconv.Atoi: parsing "abc": invalid syntax)");
  // The identifier is parsed before any call, so a malformed one never reaches the platform.
  EXPECT_TRUE(sent().empty());
}

TEST_F(Configurations, ConfigurationDataSource) {
  // The order of the three additions matters: alpha has to come first for the read without a name,
  // and `second` has to precede the other beta for the read by name.
  int first = add("alpha");
  int second = add("beta");
  add("beta");
  DataSourceHarness& data = *shared_->configurationData;

  auto beta = data.ReadOK(R"({"name":"beta"})", "by name");
  EXPECT_EQ(Str(beta, "id"), std::to_string(second)) << "the first of two with the name";
  EXPECT_EQ(Str(beta, "config_id"), std::to_string(second));
  EXPECT_EQ(Str(beta, "latest_version"), "1");
  EXPECT_EQ(Str(beta, "staging_version"), "0");

  // Without a name the read still needs an id and takes that of the first configuration, here
  // alpha, while `config_id` stays unset because none was chosen.
  auto all = data.ReadOK(R"({})", "without a name");
  EXPECT_EQ(Str(all, "id"), std::to_string(first));
  EXPECT_EQ(Str(all, "config_id"), "<null>");

  // Only `alpha` exists, so `Alpha` must not be found.
  auto [summary, detail] = data.ReadError(R"({"name":"Alpha"})", "letter case counts");
  EXPECT_EQ(summary, "configuration 'Alpha' not found");
  EXPECT_EQ(detail, "");

  // With the platform emptied there is no first configuration to take an id from, and the id
  // becomes 0 instead of the read failing.
  fake().Reset();
  auto none = data.ReadOK(R"({})", "no configurations");
  EXPECT_EQ(Str(none, "id"), "0");
}

TEST_F(Configurations, ConfigurationVersionDataSource) {
  int id = add("versions", 3);
  // Version 2 is active on staging only, which gives the two networks different statuses and
  // exposes a mix-up between them.
  fake().Activate(id, 2, "STAGING");
  DataSourceHarness& data = *shared_->versionData;

  auto v2 = data.ReadOK(base::Sprintf(R"({"config_id":%d,"version":2})", id), "version 2");
  EXPECT_EQ(Str(v2, "latest_version"), "3");
  EXPECT_EQ(Str(v2, "staging_status"), "Active");
  EXPECT_EQ(Str(v2, "production_status"), "Inactive");
  EXPECT_EQ(Str(v2, "id"), std::to_string(id));
  // The path is matched without its query string, so the query is compared on its own.
  EXPECT_EQ(
      api().RequestsTo("GET", base::Sprintf("/appsec/v1/configs/%d/versions", id))[0].RawQuery,
      "detail=false&page=-1");

  // Without a requested version the statuses stay null rather than `Inactive`; only the latest
  // version is reported, along with the id.
  auto latest = data.ReadOK(base::Sprintf(R"({"config_id":%d})", id), "no version");
  EXPECT_EQ(Str(latest, "latest_version"), "3");
  EXPECT_EQ(Str(latest, "staging_status"), "<null>");
  EXPECT_EQ(Str(latest, "production_status"), "<null>");

  // The failure applies to one request, and the placeholder in the path matches whichever
  // configuration is asked for.
  api().Fail("GET", "/appsec/v1/configs/{c}/versions", 403,
             R"({"type":"forbidden","title":"Forbidden","detail":"no access"})", 1);
  auto [summary, detail] = data.ReadError(base::Sprintf(R"({"config_id":%d})", id), "refused");
  EXPECT_EQ(summary, "Title: Forbidden; Type: forbidden; Detail: no access");
}

// Compares the types registered in code with the schema the running provider reports, in both
// directions: an unserved registration and an unregistered type each make the sets differ.
TEST_F(Configurations, SchemaListsEveryServedTypeOnce) {
  const auto& schema = shared_->provider->schema();
  std::set<std::string> want_resources, want_data;
  for (const auto& t : ResourceTypes()) {
    // An entry without a `make` function is listed but not served, so it must not be expected in
    // the schema.
    if (t.make) want_resources.insert(std::string(t.name));
  }
  for (const auto& t : DataSourceTypes()) {
    if (t.make) want_data.insert(std::string(t.name));
  }
  std::set<std::string> resources, data;
  for (const auto& [name, s] : schema.resource_schemas) {
    // The prefix narrows the schema to this product's types. The expected sets are not filtered,
    // so a registered type with another prefix would make the comparison fail.
    if (name.starts_with("korvel_appsec_")) {
      EXPECT_TRUE(resources.insert(name).second) << name;
    }
  }
  for (const auto& [name, s] : schema.data_source_schemas) {
    if (name.starts_with("korvel_appsec_")) {
      EXPECT_TRUE(data.insert(name).second) << name;
    }
  }
  EXPECT_EQ(resources, want_resources);
  EXPECT_EQ(data, want_data);

  // The legacy settings, once each and deprecated.
  const auto& settings = schema.provider.block;
  // Counting, instead of merely searching, catches a setting that is declared twice as well as one
  // that is absent.
  auto attrs =
      std::count_if(settings.attributes.begin(), settings.attributes.end(),
                    [](const auto& a) { return a.name == "appsec_section" && a.deprecated; });
  auto blocks = std::count_if(settings.block_types.begin(), settings.block_types.end(),
                              [](const auto& b) { return b.type_name == "appsec"; });
  EXPECT_EQ(attrs, 1);
  EXPECT_EQ(blocks, 1);
}

}  // namespace
}  // namespace providers::appsec
