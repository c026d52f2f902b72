// Match targets and their order, selected and protector-product hostnames, and the coverage
// reads end to end: through the test provider binary, against the loopback fake of the security
// API.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"
#include "pkg/providers/appsec/testing/fake_policies_activations.h"
#include "pkg/providers/appsec/testing/fake_targets_hosts.h"

namespace providers::appsec {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::Errors;
using korvel::testing::JoinLines;
using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using korvel::testing::Texts;
using nlohmann::json;
using sdk::values::Value;
using testing::FakeAppsec;
using testing::FakePoliciesActivations;
using testing::FakeTargetsHosts;

// These names are also the keys of the shared harness maps, so a type used through resource() or
// data() has to be listed in SetUpTestSuite too. kSelected and kQEL are in both lists there, since
// each names a resource and a data source.
constexpr char kSecurityPolicy[] = "korvel_appsec_security_policy";
constexpr char kTarget[] = "korvel_appsec_match_target";
constexpr char kSequence[] = "korvel_appsec_match_target_sequence";
constexpr char kTargets[] = "korvel_appsec_match_targets";
constexpr char kSelected[] = "korvel_appsec_selected_hostnames";
constexpr char kSelectable[] = "korvel_appsec_selectable_hostnames";
constexpr char kFailover[] = "korvel_appsec_failover_hostnames";
constexpr char kQEL[] = "korvel_appsec_qel_selected_hostnames";
constexpr char kCoverage[] = "korvel_appsec_hostname_coverage";
constexpr char kCoverageTargets[] = "korvel_appsec_hostname_coverage_match_targets";
constexpr char kOverlapping[] = "korvel_appsec_hostname_coverage_overlapping";
constexpr char kEndpoints[] = "korvel_appsec_api_endpoints";
// The tests put this identifier into documents without creating a policy for it. The one test that
// installs a policy check takes its identifier from the policy it has created instead.
constexpr char kTargetsHostsPolicy[] = "AAAA_81230";

// configs has to stay the first member: members are built in the order they are declared, and the
// initialisers of the other two use it.
struct TargetsHostsFakes {
  FakeAppsec configs;
  FakePoliciesActivations policies{configs};
  FakeTargetsHosts objects{configs};
  void Install(session::testing::FakeAPI& api) {
    configs.Install(api);
    policies.Install(api);
    objects.Install(api);
  }
};

// The provider is inherited and the harnesses built on it are members here, so destruction
// releases the harnesses first and the provider after them. The maps hold only the types named in
// SetUpTestSuite; at() in the accessors throws for another name.
struct TargetsHostsShared : korvel::testing::SuiteProvider<TargetsHostsFakes> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::map<std::string, std::unique_ptr<DataSourceHarness>> data;
};

// One provider and one set of harnesses serve the whole suite, while SetUp empties the fakes and
// the request log before each test. A test can therefore count requests from zero, but it has to
// build its own configuration with add().
class TargetsHosts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Assigned before Start, so that SetUp can read failure and skip from it even when the start
    // went wrong.
    shared_ = new TargetsHostsShared;
    TargetsHostsShared& s = *shared_;
    const std::vector<std::string> resources = {kSecurityPolicy, kTarget, kSequence, kSelected,
                                                kQEL};
    const std::vector<std::string> data = {kTargets,         kSelected,    kSelectable,
                                           kFailover,        kQEL,         kCoverage,
                                           kCoverageTargets, kOverlapping, kEndpoints};
    s.Start({.serving = korvel::testing::Serving::TestHost, .env = {{"TF_LOG", "DEBUG"}}},
            resources, data);
    // Without a ready provider there is nothing to build the harnesses on, and the maps stay
    // empty. SetUp looks at failure and skip before a test body can reach them.
    if (!s.ready()) return;
    // The stored documents are the platform's encodings after an import, the configured ones
    // otherwise.
    s.resources[kTarget] = std::make_unique<ResourceHarness>(
        *s.provider, kTarget, std::vector<std::string>{"match_target"});
    s.resources[kSequence] = std::make_unique<ResourceHarness>(
        *s.provider, kSequence, std::vector<std::string>{"match_target_sequence"});
    s.resources[kSelected] = std::make_unique<ResourceHarness>(*s.provider, kSelected);
    s.resources[kQEL] = std::make_unique<ResourceHarness>(*s.provider, kQEL);
    s.resources[kSecurityPolicy] = std::make_unique<ResourceHarness>(*s.provider, kSecurityPolicy);
    for (const auto& t : data) s.data[t] = std::make_unique<DataSourceHarness>(*s.provider, t);
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  // Both ASSERT_EQ and GTEST_SKIP return from here, and googletest then leaves out the test body.
  // The failure is tested first, so a broken start shows as a failure and not as a skip.
  void SetUp() override {
    ASSERT_EQ(shared_->failure, "");
    if (!shared_->skip.empty()) GTEST_SKIP() << shared_->skip;
    configs().Reset();
    shared_->fake.policies.Reset();
    objects().Reset();
    // Request log and injected failures go as well. Otherwise requests of an earlier test would
    // show up in Sent(), and a hook such as the sleeping one in TwoSelectionsInOneApplyBothLand
    // would act on later tests.
    api().Reset();
    api().ClearFailures();
  }

  static FakeAppsec& configs() { return shared_->fake.configs; }
  static FakeTargetsHosts& objects() { return shared_->fake.objects; }
  static session::testing::FakeAPI& api() { return *shared_->api; }
  static ResourceHarness& resource(const std::string& t) { return *shared_->resources.at(t); }
  static DataSourceHarness& data(const std::string& t) { return *shared_->data.at(t); }

  // A configuration with versions 1..versions, each holding the hostnames.
  static int add(int versions = 1, std::vector<std::string> hostnames = {"www.example.test"},
                 std::string product = "WAP") {
    FakeAppsec::Config c{.name = "site", .description = "site", .targetProduct = product};
    // Versions count from 1 and share one hostname list. A clone of a configuration made with the
    // default single version is therefore version 2, the number the tests on active versions look
    // for.
    for (int v = 1; v <= versions; ++v) c.versions[v] = {.number = v, .hostnames = hostnames};
    return configs().Add(c);
  }
  // `rest` brings its own leading slash: path(5, 1, "/match-targets") gives
  // "/appsec/v1/configs/5/versions/1/match-targets".
  static std::string path(int config, int version, const std::string& rest) {
    return base::Sprintf("/appsec/v1/configs/%d/versions/%d%s", config, version, rest);
  }
  static std::string lastBody(const std::string& method, const std::string& p) {
    auto reqs = api().RequestsTo(method, p);
    return reqs.empty() ? std::string("<none>") : reqs.back().Body;
  }

  static TargetsHostsShared* shared_;
};

TargetsHostsShared* TargetsHosts::shared_ = nullptr;

// For checks on which names are present, whatever their order. The argument is a copy, so the
// caller's list keeps its order.
std::vector<std::string> targetsHostsSorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// match_target is a text attribute that holds JSON, so %q quotes the document and escapes its
// inner quotes. Inserted with %s, it would become a nested object and no longer fit the attribute.
std::string targetConfig(int config, const std::string& document) {
  return base::Sprintf(R"({"config_id":%d,"match_target":%q})", config, document);
}

// A website target as a user writes it (keys in no particular order, spaced out), and the
// same document compacted, as it travels.
std::string websiteTarget(const std::vector<std::string>& hosts, const std::string& path) {
  // dump() already yields a complete JSON array and goes in with %s; the path and the policy are
  // bare text and get their quotes from %q.
  return base::Sprintf(
      R"({ "type": "website", "hostnames": %s, "filePaths": [%q], "isNegativePathMatch": false, "securityPolicy": { "policyId": %q } })",
      json(hosts).dump(), path, kTargetsHostsPolicy);
}
// Drops the spaces outside quoted text and leaves the keys in their order: `{ "type": "a b" }`
// becomes `{"type":"a b"}`. Parsing and dumping with nlohmann::json would sort the keys, and the
// tests could no longer tell that a document went out in the order it was written.
std::string compact(const std::string& doc) {
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < doc.size(); ++i) {
    char c = doc[i];
    // The test for i == 0 keeps doc[i - 1] from reading before the start of the text.
    if (c == '"' && (i == 0 || doc[i - 1] != '\\')) quoted = !quoted;
    if (!quoted && c == ' ') continue;
    out += c;
  }
  return out;
}

// Takes two targets and their order through create, refresh, update, import and destroy. The steps
// depend on each other: the two creates supply shop_id and api_id for the sequence documents,
// ordered.state is the base of the later sequence plans, and changed.state is what the last
// removal needs.
TEST_F(TargetsHosts, APolicysMatchTargetsAndTheirOrder) {
  const int cfg = add();
  ResourceHarness& target = resource(kTarget);
  ResourceHarness& seq = resource(kSequence);

  // The document goes out as written, and the state keeps it as written while the platform's
  // encoding of the target is the same; an import stores that encoding.
  const std::string shop = websiteTarget({"shop.example.test", "www.example.test"}, "/shop/*");
  auto first = target.Change(target.Null(), target.Config(targetConfig(cfg, shop)), "create");
  ASSERT_EQ(Errors(first.diags), std::vector<std::string>{});
  // Compared as text, not as parsed JSON, so a changed key order or an added key would fail here.
  EXPECT_EQ(lastBody("POST", path(cfg, 1, "/match-targets")), compact(shop));
  // The number is needed for the paths and sequence documents below. The resource's own id is the
  // pair of both numbers: configuration 5 and target 12 give "5:12".
  const int shop_id = std::stoi(Str(first.state, "match_target_id"));
  EXPECT_EQ(Str(first.state, "id"), base::Sprintf("%d:%d", cfg, shop_id));
  EXPECT_EQ(Str(first.state, "match_target"), shop);
  auto refreshed = target.Refresh(first.state);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  EXPECT_EQ(refreshed.state, first.state);
  target.ExpectNoChange(first.state, target.Config(targetConfig(cfg, shop)), "after create");
  // Hostnames in another order and another layout describe the same target.
  const std::string shop_reordered =
      json::parse(websiteTarget({"www.example.test", "shop.example.test"}, "/shop/*")).dump();
  // The parse and dump also sort the keys, because nlohmann::json keeps objects in key order. This
  // one document thus differs from the stored one in host order, key order and spacing, and still
  // must not plan a change.
  target.ExpectNoChange(first.state, target.Config(targetConfig(cfg, shop_reordered)),
                        "reordered hostnames");

  const std::string api_doc = websiteTarget({"api.example.test"}, "/v1/*");
  auto second = target.Change(target.Null(), target.Config(targetConfig(cfg, api_doc)), "second");
  ASSERT_EQ(Errors(second.diags), std::vector<std::string>{});
  const int api_id = std::stoi(Str(second.state, "match_target_id"));

  // The second target first.
  const std::string order = base::Sprintf(
      R"({"type":"website","targetSequence":[{"sequence":1,"targetId":%d},{"sequence":2,"targetId":%d}]})",
      api_id, shop_id);
  const std::string order_config =
      base::Sprintf(R"({"config_id":%d,"match_target_sequence":%q})", cfg, order);
  auto ordered = seq.Change(seq.Null(), seq.Config(order_config), "order");
  ASSERT_EQ(Errors(ordered.diags), std::vector<std::string>{});
  // The user wrote "type" first, and the body has "targetSequence" first: unlike a target, a
  // sequence is encoded anew before it is sent. An expectation made from `order` itself would
  // fail.
  EXPECT_EQ(
      lastBody("PUT", path(cfg, 1, "/match-targets/sequence")),
      base::Sprintf(
          R"({"targetSequence":[{"sequence":1,"targetId":%d},{"sequence":2,"targetId":%d}],"type":"website"})",
          api_id, shop_id));
  EXPECT_EQ(Str(ordered.state, "id"), base::Sprintf("%d:website", cfg));
  seq.ExpectNoChange(ordered.state, seq.Config(order_config), "after order");
  // Read from the fake and not through the provider, so this checks what the write did to the
  // platform's list. The ASSERT on the size stops the test before website[0] is read from a list
  // that is too short.
  auto website = json::parse(objects().Targets(cfg, 1).dump())["websiteTargets"];
  ASSERT_EQ(website.size(), 2u);
  EXPECT_EQ(website[0]["targetId"], api_id) << website.dump();

  // Items listed otherwise with their numbers are the same order; other numbers in another
  // order are another order. The type of a sequence is fixed.
  const std::string listed_otherwise = base::Sprintf(
      R"({"type":"website","targetSequence":[{"sequence":2,"targetId":%d},{"sequence":1,"targetId":%d}]})",
      shop_id, api_id);
  seq.ExpectNoChange(ordered.state,
                     seq.Config(base::Sprintf(R"({"config_id":%d,"match_target_sequence":%q})", cfg,
                                              listed_otherwise)),
                     "items listed otherwise");
  const std::string swapped = base::Sprintf(
      R"({"type":"website","targetSequence":[{"sequence":1,"targetId":%d},{"sequence":2,"targetId":%d}]})",
      shop_id, api_id);
  // Only planned, not applied: the platform keeps the order set above, and the retype below can
  // start from the same ordered.state.
  auto plan = seq.Plan(
      ordered.state,
      seq.Config(base::Sprintf(R"({"config_id":%d,"match_target_sequence":%q})", cfg, swapped)),
      "swapped targets");
  EXPECT_EQ(Str(plan.value, "match_target_sequence"), swapped) << "another order plans a change";
  const std::string retyped =
      base::Sprintf(R"({"type":"api","targetSequence":[{"sequence":1,"targetId":%d}]})", api_id);
  // The type is also the second half of the id checked above, as in "5:website", so a sequence of
  // another type would need another id.
  auto refused = seq.Change(
      ordered.state,
      seq.Config(base::Sprintf(R"({"config_id":%d,"match_target_sequence":%q})", cfg, retyped)),
      "retype");
  EXPECT_EQ(Errors(refused.diags),
            std::vector<std::string>{"match target type website cannot be changed to api"});

  // A changed target is written to the version in place.
  const std::string shop2 = websiteTarget({"shop.example.test"}, "/shop/*");
  // first.state is still current here. Since that create only the order of the targets has
  // changed, not this target.
  auto changed = target.Change(first.state, target.Config(targetConfig(cfg, shop2)), "update");
  ASSERT_EQ(Errors(changed.diags), std::vector<std::string>{});
  EXPECT_EQ(lastBody("PUT", path(cfg, 1, base::Sprintf("/match-targets/%d", shop_id))),
            compact(shop2));
  target.ExpectNoChange(changed.state, target.Config(targetConfig(cfg, shop2)), "after update");

  // Import by the two numbers; one number alone is no identifier of a target.
  auto imported = target.ImportAndRead(base::Sprintf("%d:%d", cfg, shop_id));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  // The imported text is the platform's encoding: targetId is added, and isNegativePathMatch comes
  // before filePaths although shop2 has them the other way round. The next check shows that
  // neither difference plans a change.
  EXPECT_EQ(
      Str(imported.state, "match_target"),
      base::Sprintf(
          R"({"type":"website","hostnames":["shop.example.test"],"isNegativePathMatch":false,"filePaths":["/shop/*"],"securityPolicy":{"policyId":"%s"},"targetId":%d})",
          kTargetsHostsPolicy, shop_id));
  target.ExpectNoChange(imported.state, target.Config(targetConfig(cfg, shop2)),
                        "imported against the configuration");
  EXPECT_EQ(Str(imported.state, "config_id"), std::to_string(cfg));
  auto bad = target.ImportAndRead(std::to_string(cfg));
  EXPECT_EQ(Errors(bad.diags),
            std::vector<std::string>{base::Sprintf(
                "ID '%d' incorrectly formatted: should be of form 'configID:matchTargetID'", cfg)});

  // Destroying the order sends nothing; destroying a target removes it.
  api().Reset();
  // The log was emptied just before, so it holds only what the two removals send. The exact list
  // after the second one shows a single DELETE, with no version lookup beside it.
  EXPECT_EQ(Errors(seq.Remove(ordered.state, "destroy order").diags), std::vector<std::string>{});
  EXPECT_TRUE(api().Sent().empty()) << JoinLines(api().Sent());
  EXPECT_EQ(Errors(target.Remove(changed.state, "destroy").diags), std::vector<std::string>{});
  EXPECT_EQ(api().Sent(),
            std::vector<std::string>{"DELETE " +
                                     path(cfg, 1, base::Sprintf("/match-targets/%d", shop_id))});
  // The target made from api_doc was not removed, which is why one website target is left.
  EXPECT_EQ(objects().Targets(cfg, 1)["websiteTargets"].size(), 1u);
}

// Builds a policy, three targets that name it and an order over them, then takes them down again.
// Here the target fake checks that the policy exists, so the policy has to be created before the
// targets.
TEST_F(TargetsHosts, ASecurityPolicyWithItsMatchTargets) {
  const int cfg = add();
  FakePoliciesActivations& policies = shared_->fake.policies;
  // The check runs at each call and looks in the configuration and version the target is written
  // to, so a policy created after this line is found. The captured fake belongs to the suite and
  // outlives the test.
  objects().RequirePolicies([&policies](int config, int version, const std::string& id) {
    for (const auto& p : policies.State(config, version).policies) {
      if (p.id == id) return true;
    }
    return false;
  });
  ResourceHarness& policy = resource(kSecurityPolicy);
  ResourceHarness& target = resource(kTarget);
  ResourceHarness& seq = resource(kSequence);

  auto created = policy.Change(
      policy.Null(),
      policy.Config(base::Sprintf(
          R"({"config_id":%d,"security_policy_name":"Shop","security_policy_prefix":"shop"})",
          cfg)),
      "policy");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  // The configuration gives only a name and a prefix. The full identifier is known after the
  // create, so the target documents below take it from the state.
  const std::string policy_id = Str(created.state, "security_policy_id");

  // A target of another policy is the platform's to refuse.
  auto refused = target.Change(
      target.Null(),
      target.Config(targetConfig(
          cfg,
          R"({"type":"website","hostnames":["www.example.test"],"securityPolicy":{"policyId":"none_000009"}})")),
      "unknown policy");
  EXPECT_EQ(Errors(refused.diags),
            std::vector<std::string>{"Title: BAD-REQUEST; Type: "
                                     "https://problems.korvel.test/appsec/error-types/BAD-REQUEST; "
                                     "Detail: security policy none_000009 not found"});

  // Leaves out isNegativePathMatch, which websiteTarget writes. The checks after create and after
  // import show that its absence plans no change.
  auto doc = [&](const std::string& host) {
    return base::Sprintf(
        R"({"type":"website","hostnames":[%q],"filePaths":["/*"],"securityPolicy":{"policyId":%q}})",
        host, policy_id);
  };
  // The two lists run in step: states[i] is the resource whose target number is ids[i], for a, b
  // and c in that order.
  std::vector<Value> states;
  std::vector<int> ids;
  for (const std::string host : {"a.example.test", "b.example.test", "c.example.test"}) {
    auto out = target.Change(target.Null(), target.Config(targetConfig(cfg, doc(host))), host);
    ASSERT_EQ(Errors(out.diags), std::vector<std::string>{}) << host;
    states.push_back(out.state);
    ids.push_back(std::stoi(Str(out.state, "match_target_id")));
    target.ExpectNoChange(out.state, target.Config(targetConfig(cfg, doc(host))), host);
  }

  // The last one first, then the others in their order.
  auto order = [&](std::vector<int> first_to_last) {
    // The place in the argument becomes the sequence number: order({ids[2], ids[0], ids[1]}) gives
    // c number 1, a number 2 and b number 3.
    json items = json::array();
    for (size_t i = 0; i < first_to_last.size(); ++i) {
      items.push_back({{"sequence", i + 1}, {"targetId", first_to_last[i]}});
    }
    return base::Sprintf(R"({"config_id":%d,"match_target_sequence":%q})", cfg,
                         json{{"type", "website"}, {"targetSequence", items}}.dump());
  };
  auto ordered = seq.Change(seq.Null(), seq.Config(order({ids[2], ids[0], ids[1]})), "order");
  ASSERT_EQ(Errors(ordered.diags), std::vector<std::string>{});
  seq.ExpectNoChange(ordered.state, seq.Config(order({ids[2], ids[0], ids[1]})), "after order");
  // Reads the order back through the data source, so the list has to survive the provider's own
  // read as well: c, a, b.
  auto listed = data(kTargets).ReadOK(base::Sprintf(R"({"config_id":%d})", cfg), "listed");
  std::vector<int> listed_ids;
  // The parsed document needs a name, because operator[] returns references into it. Parsed in the
  // loop header, it could be gone before the loop reads its first element.
  const json listed_doc = json::parse(Str(listed, "json"));
  for (const auto& t : listed_doc["matchTargets"]["websiteTargets"]) {
    listed_ids.push_back(t["targetId"]);
  }
  EXPECT_EQ(listed_ids, (std::vector<int>{ids[2], ids[0], ids[1]}));

  // A new order is an update of the same resource; importing a target reads it back.
  auto reordered =
      seq.Change(ordered.state, seq.Config(order({ids[0], ids[1], ids[2]})), "reorder");
  ASSERT_EQ(Errors(reordered.diags), std::vector<std::string>{});
  // The id is made of the configuration and the type and not of the order, so a new order leaves
  // it as it was.
  EXPECT_EQ(Str(reordered.state, "id"), base::Sprintf("%d:website", cfg));
  auto imported = target.ImportAndRead(base::Sprintf("%d:%d", cfg, ids[1]));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  target.ExpectNoChange(imported.state, target.Config(targetConfig(cfg, doc("b.example.test"))),
                        "after import");

  // Destroy: the targets, then the policy.
  for (const auto& st : states) {
    // The states saved at creation are still good here, since the two orders applied in between
    // changed no target. The targets go first because each of them names the policy.
    EXPECT_EQ(Errors(target.Remove(st, "destroy target").diags), std::vector<std::string>{});
  }
  EXPECT_EQ(Errors(seq.Remove(reordered.state, "destroy order").diags), std::vector<std::string>{});
  // Removing the order sends nothing, as the test above shows, so the empty list is the work of
  // the three target removals.
  EXPECT_TRUE(objects().Targets(cfg, 1)["websiteTargets"].empty());
  EXPECT_EQ(Errors(policy.Remove(created.state, "destroy policy").diags),
            std::vector<std::string>{});
  EXPECT_TRUE(policies.State(cfg, 1).policies.empty());
}

// With version 1 active the create must not write to it: the provider clones the version and posts
// the target to version 2. The request path, the empty list of version 1 and the one target in
// version 2 each confirm a part of that. In the tests above, where nothing is active, the same
// create posts to version 1.
TEST_F(TargetsHosts, ATargetOfAnActiveVersionGoesToAClone) {
  const int cfg = add();
  configs().Activate(cfg, 1, "PRODUCTION");
  ResourceHarness& target = resource(kTarget);
  const std::string doc = websiteTarget({"www.example.test"}, "/*");
  auto created = target.Change(target.Null(), target.Config(targetConfig(cfg, doc)), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  EXPECT_EQ(api().RequestsTo("POST", path(cfg, 2, "/match-targets")).size(), 1u)
      << JoinLines(api().Sent());
  EXPECT_TRUE(objects().Targets(cfg, 1)["websiteTargets"].empty());
  EXPECT_EQ(objects().Targets(cfg, 2)["websiteTargets"].size(), 1u);
}

// The API target is added before the website target, so a table that merely followed the order of
// adding would fail. The expected rows have the website target on top.
TEST_F(TargetsHosts, MatchTargetsDataSourceListsWebsiteTargetsFirst) {
  const int cfg = add();
  const int api_target = objects().AddTarget(cfg, 1,
                                             {{"type", "api"},
                                              {"apis", {{{"id", 7}, {"name", "orders"}}}},
                                              {"securityPolicy", {{"policyId", "API_1"}}}});
  const int web =
      objects().AddTarget(cfg, 1, json::parse(websiteTarget({"www.example.test"}, "/*")));
  DataSourceHarness& ds = data(kTargets);

  auto all = ds.ReadOK(base::Sprintf(R"({"config_id":%d})", cfg), "all");
  // The ID column has room for four characters between its blanks ("ID" and two more spaces), so
  // this picture counts on target numbers of four digits in place of %d.
  EXPECT_EQ(Str(all, "output_text"), base::Sprintf(R"(
+-----------------------------+
| websiteMatchTarget          |
+------+------------+---------+
| ID   | POLICYID   | TYPE    |
+------+------------+---------+
| %d | AAAA_81230 | Website |
| %d | API_1      | API     |
+------+------------+---------+
)",
                                                   web, api_target));
  EXPECT_EQ(Str(all, "id"), std::to_string(cfg));
  auto doc = json::parse(Str(all, "json"));
  ASSERT_EQ(doc["matchTargets"]["websiteTargets"].size(), 1u) << doc.dump();
  EXPECT_EQ(doc["matchTargets"]["websiteTargets"][0]["targetId"], web);
  EXPECT_EQ(doc["matchTargets"]["apiTargets"][0]["targetId"], api_target);

  // match_target_id narrows the answer to one target. As this is an API target, the website list
  // is empty and its key is missing from the JSON, not present with an empty list.
  auto one =
      ds.ReadOK(base::Sprintf(R"({"config_id":%d,"match_target_id":%d})", cfg, api_target), "one");
  doc = json::parse(Str(one, "json"));
  EXPECT_FALSE(doc["matchTargets"].contains("websiteTargets")) << doc.dump();
  EXPECT_EQ(doc["matchTargets"]["apiTargets"].size(), 1u);

  // A number that belongs to no target is not an error. Both lists are empty, both keys drop out,
  // and the object around them stays.
  auto none = ds.ReadOK(base::Sprintf(R"({"config_id":%d,"match_target_id":1})", cfg), "none");
  EXPECT_EQ(Str(none, "json"), R"({"matchTargets":{}})");

  // Set up after the reads that have to succeed, since they go to the same path and could be
  // refused too.
  api().Fail("GET", "/appsec/v1/configs/{c}/versions/{v}/match-targets", 403,
             R"({"type":"forbidden","title":"Forbidden","detail":"no access"})", 1);
  EXPECT_EQ(ds.ReadError(base::Sprintf(R"({"config_id":%d})", cfg), "refused").first,
            "Title: Forbidden; Type: forbidden; Detail: no access");
}

// An empty list of hosts yields "hostnames":[] and not a missing attribute, which the check for
// empty names relies on. The mode is passed on as given, so tests can also hand in one that the
// provider refuses.
std::string selectedConfig(int cfg, const std::vector<std::string>& hosts,
                           const std::string& mode) {
  return base::Sprintf(R"({"config_id":%d,"hostnames":%s,"mode":%q})", cfg, json(hosts).dump(),
                       mode);
}

// An append reads the version's list, adds its names and writes the whole list back. If both
// applies read before either wrote, the second write would drop the first one's name. Run one
// after the other, they write two names and then three: www and one new name, then www, a and b.
TEST_F(TargetsHosts, TwoSelectionsInOneApplyBothLand) {
  const int cfg = add(1, {"www.example.test"});
  ResourceHarness& selected = resource(kSelected);
  // A slow platform read widens the window in which two unserialised changes would overlap.
  api().FailWhen(
      [](const session::testing::RecordedRequest& r) {
        if (r.Method == "GET" && r.Path.ends_with("/selected-hostnames")) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Returning false lets the request go on as usual. The hook is there for its delay only,
        // and the 500 is not sent.
        return false;
      },
      500, "");

  // Has its full size before the threads start. Each thread assigns to its own element and nothing
  // resizes the vector meanwhile, so no lock is needed.
  std::vector<ResourceHarness::Outcome> outcomes(2);
  const std::vector<std::string> added[] = {{"a.example.test"}, {"b.example.test"}};
  std::vector<std::thread> applies;
  for (int i = 0; i < 2; ++i) {
    // `i` is captured by value because the loop changes it while the thread may still be starting.
    // What is captured by reference lives until after the joins.
    applies.emplace_back([&, i] {
      outcomes[i] =
          selected.Change(selected.Null(), selected.Config(selectedConfig(cfg, added[i], "APPEND")),
                          "append " + added[i][0]);
    });
  }
  // Both threads have to end before the outcomes are read below. A std::thread destroyed without a
  // join would also terminate the program.
  for (auto& t : applies) t.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Errors(outcomes[i].diags), std::vector<std::string>{});
    EXPECT_EQ(Texts(outcomes[i].state, "hostnames"), added[i]) << "each keeps the names it gave";
  }
  // Either apply may come first, so the names are sorted before they are compared.
  EXPECT_EQ(targetsHostsSorted(configs().Get(cfg).versions[1].hostnames),
            (std::vector<std::string>{"a.example.test", "b.example.test", "www.example.test"}));
  // The later write carries the earlier one's change.
  auto puts = api().RequestsTo("PUT", path(cfg, 1, "/selected-hostnames"));
  ASSERT_EQ(puts.size(), 2u);
  // Which of the two new names was written last is open, so only the number of names in the second
  // body is compared.
  EXPECT_EQ(json::parse(puts[1].Body)["hostnameList"].size(), 3u) << puts[1].Body;
}

// Leads one configuration through refused input, REMOVE, drift, REPLACE, import, a failed write
// and destroy. Most steps start from the state an earlier one returned and from the list it left
// on the version, so they cannot be moved around freely.
TEST_F(TargetsHosts, SelectedHostnamesLife) {
  const int cfg = add(1, {"a.example.test", "b.example.test"});
  ResourceHarness& selected = resource(kSelected);

  // The mode is checked before any request; letter case counts.
  for (const std::string mode : {"append", "Replace"}) {
    auto errs = selected.PlanAndApplyErrors(
        selected.Null(), selected.Config(selectedConfig(cfg, {"c.example.test"}, mode)), mode);
    ASSERT_EQ(errs.size(), 1u) << mode;
    EXPECT_EQ(errs[0], "expected mode to be one of [APPEND REPLACE REMOVE], got " + mode);
  }
  // So is an empty set of names, which the getters read as no value.
  EXPECT_EQ(selected.PlanAndApplyErrors(
                selected.Null(), selected.Config(selectedConfig(cfg, {}, "APPEND")), "no names"),
            std::vector<std::string>{"value not found: hostnames"});
  // No reset of the log is needed before this check: add() puts the configuration into the fake
  // directly and sends no request.
  EXPECT_TRUE(api().Sent().empty()) << JoinLines(api().Sent());

  // x.example.test is not in the version, and removing an absent name is no error. Taking {b, x}
  // from {a, b} leaves {a}, while the state keeps both names that were given.
  auto removed = selected.Change(
      selected.Null(),
      selected.Config(selectedConfig(cfg, {"b.example.test", "x.example.test"}, "REMOVE")),
      "remove");
  ASSERT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_EQ(configs().Get(cfg).versions[1].hostnames, std::vector<std::string>{"a.example.test"});
  // The names given stand while the version lacks every one of them.
  const std::vector<std::string> given = {"b.example.test", "x.example.test"};
  EXPECT_EQ(targetsHostsSorted(Texts(removed.state, "hostnames")), given);
  const Value removeConfig = selected.Config(selectedConfig(cfg, given, "REMOVE"));
  auto refreshed = selected.Refresh(removed.state);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  EXPECT_EQ(refreshed.state, removed.state);
  selected.ExpectNoChange(refreshed.state, removeConfig, "after remove");

  // A name put back on the platform is drift: the whole list is read, and the plan takes the
  // name out again.
  auto outside = selected.Change(
      selected.Null(),
      selected.Config(selectedConfig(cfg, {"a.example.test", "b.example.test"}, "REPLACE")),
      "put back outside");
  // That change began from a null state, so it rewrites the platform's list as somebody else would
  // and leaves refreshed.state as it was.
  ASSERT_EQ(Errors(outside.diags), std::vector<std::string>{});
  auto drifted = selected.Refresh(refreshed.state);
  ASSERT_EQ(Errors(drifted.diags), std::vector<std::string>{});
  EXPECT_EQ(targetsHostsSorted(Texts(drifted.state, "hostnames")),
            (std::vector<std::string>{"a.example.test", "b.example.test"}));
  // The state now holds {a, b} and the configuration {b, x}. The difference plans the REMOVE
  // again, which takes b out, leaves {a} on the version and puts the names given back into the
  // state.
  auto undone = selected.Change(drifted.state, removeConfig, "removed again");
  ASSERT_EQ(Errors(undone.diags), std::vector<std::string>{});
  EXPECT_EQ(configs().Get(cfg).versions[1].hostnames, std::vector<std::string>{"a.example.test"});
  EXPECT_EQ(targetsHostsSorted(Texts(undone.state, "hostnames")), given);

  // REPLACE makes the given list the version's whole list, so a.example.test goes although this
  // configuration does not name it.
  auto replaced = selected.Change(
      undone.state, selected.Config(selectedConfig(cfg, {"c.example.test"}, "REPLACE")), "replace");
  ASSERT_EQ(Errors(replaced.diags), std::vector<std::string>{});
  EXPECT_EQ(configs().Get(cfg).versions[1].hostnames, std::vector<std::string>{"c.example.test"});
  selected.ExpectNoChange(replaced.state,
                          selected.Config(selectedConfig(cfg, {"c.example.test"}, "REPLACE")),
                          "after replace");

  // Import fills the list and the mode that reads it whole.
  auto imported = selected.ImportAndRead(std::to_string(cfg));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "mode"), "REPLACE");
  EXPECT_EQ(Texts(imported.state, "hostnames"), std::vector<std::string>{"c.example.test"});
  // The identifier is a single number here, not a pair. Text that is no number is refused with the
  // wording of Go's strconv.Atoi, which the test compares exactly.
  EXPECT_EQ(Errors(selected.ImportAndRead("abc").diags),
            std::vector<std::string>{R"(strconv.Atoi: parsing "abc": invalid syntax)"});

  // A platform refusal of the write reads as a failed store.
  api().Fail("PUT", "/appsec/v1/configs/{c}/versions/{v}/selected-hostnames", 400,
             R"({"type":"bad","title":"Bad Request","detail":"no such host"})", 1);
  // The refusal comes at the write, so the platform's list stays {c}. The last check of this test
  // depends on that.
  auto failed = selected.Change(
      replaced.state, selected.Config(selectedConfig(cfg, {"d.example.test"}, "APPEND")), "fail");
  EXPECT_EQ(Errors(failed.diags),
            std::vector<std::string>{
                "setting property value: Title: Bad Request; Type: bad; Detail: no such host"});

  // Destroy forgets the resource only.
  api().Reset();
  // Uses replaced.state, the last state that a successful apply produced. The log was emptied just
  // before because it still held the requests of the failed write.
  EXPECT_EQ(Errors(selected.Remove(replaced.state, "destroy").diags), std::vector<std::string>{});
  EXPECT_TRUE(api().Sent().empty()) << JoinLines(api().Sent());
  EXPECT_EQ(configs().Get(cfg).versions[1].hostnames, std::vector<std::string>{"c.example.test"});
}

// Version 1 is active, so the append is written to its clone, version 2. The list it adds to has
// to come from that clone too: {a} read from version 2 and the new b make {a, b}, and version 1
// keeps {a}.
TEST_F(TargetsHosts, AppendOnAnActiveVersionStartsFromTheClonesList) {
  const int cfg = add(1, {"a.example.test"});
  configs().Activate(cfg, 1, "STAGING");
  ResourceHarness& selected = resource(kSelected);
  auto out =
      selected.Change(selected.Null(),
                      selected.Config(selectedConfig(cfg, {"b.example.test"}, "APPEND")), "append");
  ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
  EXPECT_EQ(api().RequestsTo("GET", path(cfg, 2, "/selected-hostnames")).size(), 2u)
      << "the read before the write and the read after it, both of the clone";
  // The clone starts with the same names as version 1, so the resulting lists cannot show which
  // version was read. Only the request paths can.
  EXPECT_TRUE(api().RequestsTo("GET", path(cfg, 1, "/selected-hostnames")).empty());
  EXPECT_EQ(targetsHostsSorted(configs().Get(cfg).versions[2].hostnames),
            (std::vector<std::string>{"a.example.test", "b.example.test"}));
  EXPECT_EQ(configs().Get(cfg).versions[1].hostnames, std::vector<std::string>{"a.example.test"});
  EXPECT_EQ(Texts(out.state, "hostnames"), std::vector<std::string>{"b.example.test"});

  // A state that holds the version's whole list, as earlier releases stored it, plans the names
  // given once more; that apply leaves the list as it is and stores the names.
  const Value earlier = out.state.WithAttr(
      "hostnames", Value::Set(sdk::values::Type::String(),
                              {Value::String("a.example.test"), Value::String("b.example.test")}));
  const Value config = selected.Config(selectedConfig(cfg, {"b.example.test"}, "APPEND"));
  // The stored {a, b} differs from the configured {b}, so a change is planned. As b is in the
  // version already, appending it again adds no second entry.
  auto settled = selected.Change(earlier, config, "earlier state");
  ASSERT_EQ(Errors(settled.diags), std::vector<std::string>{});
  EXPECT_EQ(settled.state, out.state);
  EXPECT_EQ(targetsHostsSorted(configs().Get(cfg).versions[2].hostnames),
            (std::vector<std::string>{"a.example.test", "b.example.test"}));
  selected.ExpectNoChange(settled.state, config, "after the earlier state's apply");
}

TEST_F(TargetsHosts, HostnameDataSources) {
  const int cfg = add(1, {"a.example.test", "b.example.test"});
  // This source stores its JSON as hostnames_json, while the failover source below uses json. Both
  // also give the plain names in hostnames.
  auto selected = data(kSelected).ReadOK(base::Sprintf(R"({"config_id":%d})", cfg), "selected");
  EXPECT_EQ(Str(selected, "hostnames_json"),
            R"({"hostnameList":[{"hostname":"a.example.test"},{"hostname":"b.example.test"}]})");
  EXPECT_EQ(Texts(selected, "hostnames"),
            (std::vector<std::string>{"a.example.test", "b.example.test"}));
  EXPECT_EQ(Str(selected, "id"), std::to_string(cfg));
  EXPECT_EQ(Str(selected, "output_text"), R"(
+-----------------+
| selectedHostsDS |
+-----------------+
| HOSTNAMES       |
+-----------------+
| a.example.test  |
| b.example.test  |
+-----------------+
)");

  // Failover hostnames belong to the configuration: no version is looked up.
  const int other = add();
  objects().SetFailover(other, {"failover.example.test"});
  api().Reset();
  auto failover = data(kFailover).ReadOK(base::Sprintf(R"({"config_id":%d})", other), "failover");
  // The log was emptied after the first read, so this exact list proves that one request was
  // enough and that no version was asked for.
  EXPECT_EQ(api().Sent(), std::vector<std::string>{base::Sprintf(
                              "GET /appsec/v1/configs/%d/failover-hostnames", other)});
  EXPECT_EQ(Str(failover, "id"), std::to_string(other));
  EXPECT_EQ(Texts(failover, "hostnames"), std::vector<std::string>{"failover.example.test"});
  EXPECT_EQ(Str(failover, "json"), R"({"hostnameList":[{"hostname":"failover.example.test"}]})");
  // No failover hostnames come out as null under a key that stays. In the match target answer an
  // empty list takes its key away with it.
  failover = data(kFailover).ReadOK(base::Sprintf(R"({"config_id":%d})", cfg), "no failover");
  EXPECT_EQ(Str(failover, "json"), R"({"hostnameList":null})");
}

// Of the three hosts, a is active on staging only, b on neither network and c on both. A flag
// missing from the fake's entry counts as false, as the cases that return a and b show.
TEST_F(TargetsHosts, SelectableHostnamesFilters) {
  const int cfg = add();
  objects().SetSelectable(json::parse(R"([
    {"hostname":"a.example.test","activeInStaging":true},
    {"hostname":"b.example.test"},
    {"hostname":"c.example.test","activeInStaging":true,"activeInProduction":true}])"));
  DataSourceHarness& ds = data(kSelectable);
  // Once one filter is given, the other one reads as false. active_in_staging true on its own
  // returns a but not c, because c is active in production as well; c takes both filters set to
  // true. Without a filter the three hosts come back.
  struct Case {
    std::string filters;
    std::vector<std::string> want;
  } cases[] = {
      {"", {"a.example.test", "b.example.test", "c.example.test"}},
      {R"(,"active_in_staging":true)", {"a.example.test"}},
      {R"(,"active_in_staging":true,"active_in_production":true)", {"c.example.test"}},
      {R"(,"active_in_staging":false)", {"b.example.test"}},
      {R"(,"active_in_staging":false,"active_in_production":false)", {"b.example.test"}},
  };
  for (const auto& c : cases) {
    auto got = ds.ReadOK(base::Sprintf(R"({"config_id":%d%s})", cfg, c.filters), c.filters);
    EXPECT_EQ(Texts(got, "hostnames"), c.want) << c.filters;
    // The filters narrow only the hostnames attribute. The JSON holds the platform's whole answer,
    // hence three entries in each case.
    EXPECT_EQ(json::parse(Str(got, "hostnames_json"))["availableSet"].size(), 3u) << c.filters;
    EXPECT_EQ(Str(got, "id"), std::to_string(cfg));
  }

  // Contract and group replace the configuration here. As no config_id was given, the identifier
  // of the read is "0".
  auto by_contract = ds.ReadOK(R"({"contractid":"C-1","groupid":12})", "by contract");
  EXPECT_EQ(Str(by_contract, "id"), "0");
  EXPECT_EQ(
      api().RequestsTo("GET", "/appsec/v1/contracts/C-1/groups/12/selectable-hostnames").size(),
      1u);

  // A contract alone is not enough, because the request path needs the group as well, as in
  // contracts/C-1/groups/12.
  for (const std::string config : {R"({})", R"({"contractid":"C-1"})"}) {
    EXPECT_EQ(ds.ReadError(config, config).first,
              "either config_id or both contractid and groupdid must be supplied");
  }
  // config_id and contractid exclude each other. The test asks only that there is an error and
  // leaves its wording open.
  auto conflict = ds.Read(base::Sprintf(R"({"config_id":%d,"contractid":"C-1"})", cfg));
  EXPECT_FALSE(conflict.errors().empty());
}

// `lists` is inserted directly behind the policy's closing quote, so it has to be empty or start
// with a comma, as in `,"protected_hosts":["a.example.test"]`.
std::string qelConfig(int cfg, const std::string& lists) {
  return base::Sprintf(R"({"config_id":%d,"security_policy_id":%q%s})", cfg, kTargetsHostsPolicy,
                       lists);
}

TEST_F(TargetsHosts, ProtectorHostnamesLife) {
  const int cfg = add();
  ResourceHarness& qel = resource(kQEL);

  // Lists left out and lists given as empty get the same refusal. In the third case b is in both
  // lists and is named in the error; c is in one list only and is not mentioned.
  struct Refusal {
    std::string lists, error;
  } refusals[] = {
      {"", "protected_hostnames and evaluated_hostnames cannot both be empty"},
      {R"(,"protected_hosts":[],"evaluated_hosts":[])",
       "protected_hostnames and evaluated_hostnames cannot both be empty"},
      {R"(,"protected_hosts":["b.example.test"],"evaluated_hosts":["b.example.test","c.example.test"])",
       "host b.example.test cannot be in both protected_hosts and evaluated_hosts lists"},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(qel.PlanAndApplyErrors(qel.Null(), qel.Config(qelConfig(cfg, r.lists)), r.lists),
              std::vector<std::string>{r.error});
  }
  EXPECT_TRUE(api().Sent().empty()) << JoinLines(api().Sent());

  const std::string only_protected = qelConfig(cfg, R"(,"protected_hosts":["a.example.test"])");
  auto created = qel.Change(qel.Null(), qel.Config(only_protected), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(created.state, "id"), base::Sprintf("%d:%s", cfg, kTargetsHostsPolicy));
  // Both sides are parsed and dumped, so key order and spacing do not count. The list that was not
  // given still travels, as an empty evalHostnames.
  EXPECT_EQ(
      json::parse(lastBody("PUT", path(cfg, 1,
                                       base::Sprintf("/security-policies/%s/qel-selected-hostnames",
                                                     kTargetsHostsPolicy))))
          .dump(),
      json::parse(
          base::Sprintf(
              R"({"configId":%d,"version":1,"securityPolicyID":"%s","protectedHostnames":["a.example.test"],"evalHostnames":[]})",
              cfg, kTargetsHostsPolicy))
          .dump());
  qel.ExpectNoChange(created.state, qel.Config(only_protected), "after create");

  auto imported = qel.ImportAndRead(base::Sprintf("%d:%s", cfg, kTargetsHostsPolicy));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Texts(imported.state, "protected_hosts"), std::vector<std::string>{"a.example.test"});
  EXPECT_EQ(Errors(qel.ImportAndRead(std::to_string(cfg)).diags),
            std::vector<std::string>{base::Sprintf(
                "ID '%d' incorrectly formatted: should be of form 'configID:policyID'", cfg)});

  api().Reset();
  // Nothing is sent, so the version keeps its protected host; removing the resource only makes the
  // provider forget it.
  EXPECT_EQ(Errors(qel.Remove(created.state, "destroy").diags), std::vector<std::string>{});
  EXPECT_TRUE(api().Sent().empty()) << JoinLines(api().Sent());
}

// Lists taken from resources made in the same apply are unknown at plan: the plan passes, and
// the plan made at apply, with them known, refuses what the plan would have refused.
TEST_F(TargetsHosts, ProtectorHostnamesUnknownAtPlan) {
  const int cfg = add();
  ResourceHarness& qel = resource(kQEL);
  const std::string both_lists =
      R"(,"protected_hosts":["a.example.test"],"evaluated_hosts":["e.example.test"])";
  const Value config = qel.Config(qelConfig(cfg, both_lists));
  // The plan is made with the two lists unknown and the apply with the full configuration.
  // `planned` shows the first, with "<unknown>" in both lists, and `state` the second, with the
  // real names.
  auto created = qel.ChangeWithUnknowns(
      qel.Null(), korvel::testing::WithUnknown(config, {"protected_hosts", "evaluated_hosts"}),
      config, "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(created.planned, "protected_hosts"), "<unknown>");
  EXPECT_EQ(Str(created.planned, "evaluated_hosts"), "<unknown>");
  EXPECT_EQ(Texts(created.state, "protected_hosts"), std::vector<std::string>{"a.example.test"});
  EXPECT_EQ(Texts(created.state, "evaluated_hosts"), std::vector<std::string>{"e.example.test"});
  EXPECT_EQ(objects().Policy(cfg, 1, kTargetsHostsPolicy).evaluatedHosts,
            std::vector<std::string>{"e.example.test"});
  qel.ExpectNoChange(created.state, config, "after create");

  const std::string both_empty = "protected_hostnames and evaluated_hostnames cannot both be empty";
  struct Refusal {
    std::string name, lists;
    // Paths of the values hidden from the first plan: "protected_hosts" hides the whole list,
    // "protected_hosts.0" only its first host.
    std::vector<std::string> unknown;
    std::string error;
  } refusals[] = {
      {"both lists empty",
       R"(,"protected_hosts":[],"evaluated_hosts":[])",
       {"protected_hosts", "evaluated_hosts"},
       both_empty},
      {"one list unknown, the other left out",
       R"(,"protected_hosts":[])",
       {"protected_hosts"},
       both_empty},
      // Unknown hosts are no empty text that both lists hold.
      {"one unknown host in each list",
       R"(,"protected_hosts":["b.example.test"],"evaluated_hosts":["b.example.test"])",
       {"protected_hosts.0", "evaluated_hosts.0"},
       "host b.example.test cannot be in both protected_hosts and evaluated_hosts lists"},
  };
  for (const auto& r : refusals) {
    // Each refusal is tried without a state and on top of created.state. The valid lists stored
    // there must not cover up the wrong ones in the configuration.
    for (const bool update : {false, true}) {
      api().Reset();
      const Value wrong = qel.Config(qelConfig(cfg, r.lists));
      const std::string name = r.name + (update ? " (update)" : " (create)");
      auto out =
          qel.ChangeWithUnknowns(update ? created.state : qel.Null(),
                                 korvel::testing::WithUnknown(wrong, r.unknown), wrong, name);
      EXPECT_FALSE(out.planned.IsNull()) << name << ": the plan with the values unknown passes";
      EXPECT_EQ(Errors(out.diags), std::vector<std::string>{r.error}) << name;
      // The log was emptied at the start of this pass, so it covers both the plan and the apply:
      // the refusal arrives before a single request is made.
      EXPECT_TRUE(api().Sent().empty()) << name << ": " << JoinLines(api().Sent());
    }
  }
  // Three cases, each tried as create and as update, make six refused passes. The list written by
  // the first create has to outlast them.
  EXPECT_EQ(objects().Policy(cfg, 1, kTargetsHostsPolicy).evaluatedHosts,
            std::vector<std::string>{"e.example.test"});
}

TEST_F(TargetsHosts, ProtectorHostnamesChangeOfAnActiveVersionGoesToAClone) {
  const int cfg = add();
  // Put straight into the fake and before the activation, so the import finds a protected and
  // nothing evaluated in version 1.
  objects().SetPolicy(cfg, 1, kTargetsHostsPolicy, {{"a.example.test"}, {}});
  configs().Activate(cfg, 1, "STAGING");
  ResourceHarness& qel = resource(kQEL);
  auto imported = qel.ImportAndRead(base::Sprintf("%d:%s", cfg, kTargetsHostsPolicy));
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});

  // The imported state was read while version 1 was the only one. The evaluated host this change
  // adds has to appear in version 2 and in the new state, but not in version 1.
  auto changed = qel.Change(
      imported.state,
      qel.Config(qelConfig(
          cfg, R"(,"protected_hosts":["a.example.test"],"evaluated_hosts":["e.example.test"])")),
      "update");
  ASSERT_EQ(Errors(changed.diags), std::vector<std::string>{});
  EXPECT_EQ(objects().Policy(cfg, 2, kTargetsHostsPolicy).evaluatedHosts,
            std::vector<std::string>{"e.example.test"});
  EXPECT_TRUE(objects().Policy(cfg, 1, kTargetsHostsPolicy).evaluatedHosts.empty())
      << "the active version is never written";
  EXPECT_EQ(Texts(changed.state, "evaluated_hosts"), std::vector<std::string>{"e.example.test"});
}

// The configuration's product decides which attributes are filled. The default product of add()
// gives protected_hosts, evaluated_hosts and json, with match_targets null. PVX gives
// selected_hosts and match_targets, with json null and protected_hosts empty.
TEST_F(TargetsHosts, ProtectorHostnamesDataSourceByProduct) {
  const int qel_cfg = add();
  objects().SetPolicy(qel_cfg, 1, kTargetsHostsPolicy, {{"a.example.test"}, {"e.example.test"}});
  auto lists = data(kQEL).ReadOK(
      base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})", qel_cfg, kTargetsHostsPolicy),
      "lists");
  EXPECT_EQ(Texts(lists, "protected_hosts"), std::vector<std::string>{"a.example.test"});
  EXPECT_EQ(Texts(lists, "evaluated_hosts"), std::vector<std::string>{"e.example.test"});
  EXPECT_EQ(Str(lists, "json"),
            R"({"protectedHostnames":["a.example.test"],"evalHostnames":["e.example.test"]})");
  EXPECT_EQ(Str(lists, "match_targets"), "<null>");
  // One row for each host, protected before evaluated, with the list it came from as its status.
  // The policy is repeated in both rows.
  EXPECT_EQ(Str(lists, "output_text"), R"(
+-----------------------------------------------+
| QELSelectedHostsDS                            |
+------------------+----------------+-----------+
| SECURITYPOLICYID | HOSTNAME       | STATUS    |
+------------------+----------------+-----------+
| AAAA_81230       | a.example.test | protected |
| AAAA_81230       | e.example.test | evaluated |
+------------------+----------------+-----------+
)");
  EXPECT_EQ(Str(lists, "id"), base::Sprintf("%d:%s", qel_cfg, kTargetsHostsPolicy));

  // For this product the hosts come from the version's own list, which add() sets, so no SetPolicy
  // is needed.
  const int pvx = add(1, {"www.example.test"}, "PVX");
  const int web =
      objects().AddTarget(pvx, 1, json::parse(websiteTarget({"www.example.test"}, "/*")));
  auto selected = data(kQEL).ReadOK(
      base::Sprintf(R"({"config_id":%d,"security_policy_id":%q})", pvx, kTargetsHostsPolicy),
      "PVX");
  EXPECT_EQ(Texts(selected, "selected_hosts"), std::vector<std::string>{"www.example.test"});
  EXPECT_EQ(
      json::parse(Str(selected, "match_targets"))["matchTargets"]["websiteTargets"][0]["targetId"],
      web);
  EXPECT_EQ(Str(selected, "json"), "<null>");
  EXPECT_TRUE(Texts(selected, "protected_hosts").empty());
  EXPECT_EQ(Str(selected, "id"), base::Sprintf("%d:%s", pvx, kTargetsHostsPolicy));
}

TEST_F(TargetsHosts, CoverageReads) {
  const int cfg = add();
  // Has no brackets of its own, so the same two entries can be wrapped alone here and with a third
  // one further down.
  const std::string covered = R"(
    {"hostname":"a.example.test","status":"covered","hasMatchTarget":true,
     "configuration":{"id":7,"name":"seven","version":3},"policyNames":["p"]},
    {"hostname":"b.example.test","status":"covered","hasMatchTarget":true,
     "configuration":{"id":9,"name":"nine","version":1},"policyNames":["p"]})";
  objects().SetCoverage(json::parse("[" + covered + "]"));
  auto coverage = data(kCoverage).ReadOK("{}", "coverage");
  // The answer spans configurations 7 and 9, in that order, and the last one gives the identifier.
  EXPECT_EQ(Str(coverage, "id"), "9");
  EXPECT_EQ(Str(coverage, "output_text"), R"(
+---------------------------------------------------------------------------------+
| apiHostnameCoverageDS                                                           |
+-----------+-------------+---------+---------+------------------+----------------+
| CONFIG ID | CONFIG NAME | VERSION | STATUS  | HAS MATCH TARGET | HOSTNAME       |
+-----------+-------------+---------+---------+------------------+----------------+
| 7         | seven       | 3       | covered | true             | a.example.test |
| 9         | nine        | 1       | covered | true             | b.example.test |
+-----------+-------------+---------+---------+------------------+----------------+
)");
  // An entry without a configuration: the identifier stays the last configuration's, the
  // table cannot be drawn, the JSON holds every entry.
  objects().SetCoverage(json::parse(
      "[" + covered +
      R"(,{"hostname":"c.example.test","status":"not_covered","hasMatchTarget":false}])"));
  coverage = data(kCoverage).ReadOK("{}", "coverage with an uncovered host");
  EXPECT_EQ(Str(coverage, "id"), "9");
  // A table that cannot be drawn does not fail the read; ReadOK has returned, and only the text is
  // empty.
  EXPECT_EQ(Str(coverage, "output_text"), "");
  EXPECT_EQ(json::parse(Str(coverage, "json"))["hostnameCoverage"].size(), 3u);

  const int web =
      objects().AddTarget(cfg, 1, json::parse(websiteTarget({"shop.example.test"}, "/*")));
  // A second target for another host. That the answer below has one target, with the number in
  // `web`, shows that the hostname narrows the list.
  objects().AddTarget(cfg, 1, json::parse(websiteTarget({"other.example.test"}, "/*")));
  auto targets =
      data(kCoverageTargets)
          .ReadOK(base::Sprintf(R"({"config_id":%d,"hostname":"shop.example.test"})", cfg),
                  "match targets");
  auto doc = json::parse(Str(targets, "json"));
  ASSERT_EQ(doc["matchTargets"]["websiteTargets"].size(), 1u) << doc.dump();
  EXPECT_EQ(doc["matchTargets"]["websiteTargets"][0]["targetId"], web);
  // The request is found by its path alone, without the query, so the hostname has to be checked
  // separately through RawQuery.
  EXPECT_EQ(api().RequestsTo("GET", path(cfg, 1, "/hostname-coverage/match-targets"))[0].RawQuery,
            "hostname=shop.example.test");
  EXPECT_EQ(Str(targets, "id"), std::to_string(cfg));

  objects().SetOverlapping(
      "shop.example.test",
      json::parse(
          R"([{"configId":11,"configName":"eleven","configVersion":2,"contractId":"C-1","contractName":"c","versionTags":["PRODUCTION"]}])"));
  auto overlap =
      data(kOverlapping)
          .ReadOK(base::Sprintf(R"({"config_id":%d,"hostname":"shop.example.test"})", cfg),
                  "overlapping");
  // The overlap reported is configuration 11, not the one asked about. The key is spelled
  // overLappingList in the stored JSON, and a lookup under another spelling would find nothing.
  EXPECT_EQ(json::parse(Str(overlap, "json"))["overLappingList"][0]["configId"], 11);
  // An empty hostname counts as no value, just as the empty list of selected hostnames does, and
  // the error names the attribute.
  EXPECT_EQ(
      data(kOverlapping)
          .ReadError(base::Sprintf(R"({"config_id":%d,"hostname":""})", cfg), "empty hostname")
          .first,
      "value not found: hostname");
}

TEST_F(TargetsHosts, APIEndpoints) {
  const int cfg = add();
  auto endpoint = [](int id, const std::string& name) {
    return json{{"id", id}, {"name", name}, {"basePath", "/" + name}};
  };
  // Endpoints 11 and 12 differ only in the case of a letter, so the filter "Orders" returns 11
  // alone only if it compares case. Endpoint 13 is the one that belongs to a policy.
  objects().AddEndpoint(cfg, "", endpoint(11, "Orders"));
  objects().AddEndpoint(cfg, "", endpoint(12, "orders"));
  objects().AddEndpoint(cfg, kTargetsHostsPolicy, endpoint(13, "Carts"));
  DataSourceHarness& ds = data(kEndpoints);
  // `id` is the expected identifier of the read, the number of the first endpoint listed: 11
  // without a filter, 13 for the policy. With no match it is empty, and the read still reports no
  // error.
  struct Case {
    std::string extra, id;
    std::vector<std::string> ids;
  } cases[] = {
      {"", "11", {"11", "12", "13"}},
      {R"(,"api_name":"Orders")", "11", {"11"}},
      {base::Sprintf(R"(,"security_policy_id":%q)", kTargetsHostsPolicy), "13", {"13"}},
      {R"(,"api_name":"Nothing")", "", {}},
  };
  for (const auto& c : cases) {
    auto r = ds.Read(base::Sprintf(R"({"config_id":%d%s})", cfg, c.extra));
    ASSERT_EQ(r.errors(), std::vector<std::string>{}) << c.extra;
    EXPECT_EQ(Str(r.state, "id"), c.id) << c.extra;
    std::vector<std::string> ids;
    auto list = json::parse(Str(r.state, "json"))["apiEndpoints"];
    // A read without matches stores null in place of a list. `ids` then stays empty, as that case
    // expects, and the exact text is compared below.
    if (list.is_array()) {
      for (const auto& e : list) ids.push_back(std::to_string(e["id"].get<int>()));
    }
    EXPECT_EQ(ids, c.ids) << c.extra;
    if (c.ids.empty()) {
      EXPECT_EQ(Str(r.state, "json"), R"({"apiEndpoints":null})");
    }
  }
}

}  // namespace
}  // namespace providers::appsec
