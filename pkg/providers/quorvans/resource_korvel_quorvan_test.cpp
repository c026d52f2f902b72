// The quorvan and its activation in process and through the test host: a quorvan from a local
// bundle, a repacked copy planning no change, a changed file planning a new version, an activation
// on staging awaited, the activation planned before its quorvan exists, import, and the destroy
// that deactivates both networks first.
#include <gtest/gtest.h>

#include "pkg/providers/quorvans/bundle/bundle.h"
#include "pkg/providers/quorvans/suite_test.h"

namespace providers::quorvans::testing {
namespace {

class Quorvan : public Suite {
 protected:
  std::string config(const std::string& bundle, const std::string& name = "hello") {
    return R"({"name":")" + name + R"(","group_id":"grp_7","resource_tier_id":100,)" +
           R"("local_bundle":")" + bundle + R"("})";
  }
};

TEST_P(Quorvan, LifeWithItsBundleHash) {
  const std::string path = file("bundle.tgz", bundleFixture("ustar.tgz"));
  const std::string hash = bundle::getSHAFromBundle(bundleFixture("ustar.tgz")).value;
  fake().SetValidation(nlohmann::json::array(),
                       nlohmann::json::array({{{"type", "LIMIT"}, {"message", "a <big> one"}}}));
  const std::string id = "5000";
  const std::string q = std::string(kIDs) + "/" + id;
  Value state = res("korvel_quorvan")
                    .Run({{
                        .name = "create from a local bundle",
                        .config = config(path),
                        .state = {{"id", id},
                                  {"quorvan_id", id},
                                  {"group_id", "grp_7"},
                                  {"version", "0.1"},
                                  {"local_bundle_hash", hash}},
                        .requests = std::vector<std::string>{"POST /quorvans/v1/validations",
                                                             "POST /quorvans/v1/ids",
                                                             "POST " + q + "/versions", "GET " + q,
                                                             "GET " + q + "/versions",
                                                             "GET " + q + "/versions/0.1/content"},
                    }});
  EXPECT_EQ(Texts(state, "warnings"),
            std::vector<std::string>{R"({"type":"LIMIT","message":"a \u003cbig\u003e one"})"});
  ASSERT_TRUE(fake().Get(5000).has_value());
  EXPECT_EQ(fake().Get(5000)->versions.at(0).bytes, bundleFixture("ustar.tgz"));
  EXPECT_EQ(fake().Get(5000)->record["groupId"], 7);

  // The same files repacked (other order, dates, owners, compression): nothing to do.
  file("bundle.tgz", bundleFixture("ustar_repacked.tgz"));
  res("korvel_quorvan")
      .ExpectNoChange(state, res("korvel_quorvan").Config(config(path)), "repacked");

  // One changed file: a new version, and the identity written again.
  file("bundle.tgz", bundleFixture("ustar_changed.tgz"));
  state =
      res("korvel_quorvan")
          .Run({{.name = "changed file",
                 .config = config(path, "hello2"),
                 .state = {{"version", "0.2"},
                           {"name", "hello2"},
                           {"local_bundle_hash",
                            bundle::getSHAFromBundle(bundleFixture("ustar_changed.tgz")).value}}}},
               state);
  EXPECT_EQ(fake().Get(5000)->versions.size(), 2u);

  // Import by identifier: the read fills everything but the local path.
  Value imported = res("korvel_quorvan").Import(id, "import");
  EXPECT_EQ(Str(imported, "version"), "0.2");
  EXPECT_EQ(Str(imported, "name"), "hello2");
  EXPECT_EQ(Str(imported, "group_id"), "7");
  EXPECT_EQ(Str(imported, "local_bundle_hash"), Str(state, "local_bundle_hash"));

  // A bundle the platform refuses: nothing is uploaded.
  fake().SetValidation(nlohmann::json::array({{{"type", "SYNTAX"}, {"message", "bad js"}},
                                              {{"type", "SIZE"}, {"message", "too big"}}}),
                       nlohmann::json::array());
  file("bundle.tgz", bundleFixture("ustar.tgz"));
  auto errors =
      res("korvel_quorvan")
          .PlanAndApplyErrors(state, res("korvel_quorvan").Config(config(path)), "refused");
  EXPECT_EQ(errors, std::vector<std::string>{
                        "local bundle is not valid: [{SYNTAX bad js} {SIZE too big}]"});
  EXPECT_EQ(fake().Get(5000)->versions.size(), 2u);
  fake().SetValidation(nlohmann::json::array(), nlohmann::json::array());

  // A file that is no gzip tar fails the plan with the hash's failure.
  file("bundle.tgz", "<html>not found</html>");
  errors =
      res("korvel_quorvan")
          .PlanAndApplyErrors(state, res("korvel_quorvan").Config(config(path)), "not a bundle");
  EXPECT_EQ(errors,
            std::vector<std::string>{"error calculating bundle hash: gzip: invalid header"});
}

// A group configured with its prefix stands as configured while the platform's group stays the
// same; an import stores the platform's bare number, and so did the build before this one: the
// prefixed configuration plans nothing over either.
TEST_P(Quorvan, APrefixedGroupStandsAsConfigured) {
  const std::string path = file("bundle.tgz", bundleFixture("ustar.tgz"));
  auto& q = res("korvel_quorvan");
  Value state =
      q.Run({{.name = "create", .config = config(path), .state = {{"group_id", "grp_7"}}}});
  EXPECT_EQ(fake().Get(5000)->record["groupId"], 7);
  EXPECT_EQ(Str(q.Read(state, "refresh"), "group_id"), "grp_7");

  // A change elsewhere sends the group bare, as before.
  api().Reset();
  state = q.Run({{.name = "renamed",
                  .config = config(path, "hello2"),
                  .state = {{"group_id", "grp_7"}, {"name", "hello2"}}}},
                state);
  const auto puts = api().RequestsTo("PUT", std::string(kIDs) + "/5000");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(puts[0].Body)["groupId"], 7);

  const Value imported = q.Import("5000", "import");
  EXPECT_EQ(Str(imported, "group_id"), "7");
  auto planned = q.Plan(imported, q.Config(config(path, "hello2")), "imported");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(planned.value, "group_id"), "7");

  nlohmann::json raw = nlohmann::json::parse(korvel::testing::JSONOf(state));
  raw["group_id"] = "7";
  auto upgraded = q.Upgrade(0, raw.dump());
  ASSERT_EQ(korvel::testing::Errors(upgraded.diagnostics), std::vector<std::string>{});
  const Value earlier = q.Decode(upgraded.upgraded_state);
  const Value renamed = q.Config(config(path, "hello2"));
  q.ExpectNoChange(earlier, renamed, "the earlier state");
  const Value refreshed = q.Read(earlier, "the earlier state refreshed");
  EXPECT_EQ(Str(refreshed, "group_id"), "7");
  q.ExpectNoChange(refreshed, renamed, "the earlier state refreshed");
}

TEST_P(Quorvan, AnImportedQuorvanWithoutVersionsGetsTheConfiguredBundle) {
  const std::string path = file("bundle.tgz", bundleFixture("ustar.tgz"));
  const int64_t id = fake().SeedQuorvan("hello");
  Value imported = res("korvel_quorvan").Import(std::to_string(id), "import");
  EXPECT_EQ(Str(imported, "local_bundle_hash"), "");
  // No stored hash: the update validates and uploads the configured bundle.
  Value state =
      res("korvel_quorvan")
          .Run({{.name = "first version",
                 .config = config(path),
                 .state = {{"version", "0.1"},
                           {"local_bundle_hash",
                            bundle::getSHAFromBundle(bundleFixture("ustar.tgz")).value}}}},
               imported);
  EXPECT_EQ(fake().Get(id)->versions.size(), 1u);
}

TEST_P(Quorvan, ActivationPlannedWithItsQuorvanThenAwaitedAndBothDeactivatedOnDestroy) {
  const std::string path = file("bundle.tgz", bundleFixture("ustar.tgz"));
  auto& act = res("korvel_quorvans_activation");
  // Planned in the same configuration as its quorvan: the identifier is not known yet, so the
  // existence check waits for the apply.
  Value cfg = act.Config(R"({"quorvan_id":1,"version":"0.1","network":"STAGING"})")
                  .WithAttr("quorvan_id", Value::Unknown(sdk::values::Type::Number()));
  api().Reset();
  auto planned = act.Plan(act.Null(), cfg, "planned before the quorvan exists");
  EXPECT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_TRUE(api().RequestsTo("GET", kIDs).empty());

  Value quorvan = res("korvel_quorvan").Run({{.name = "create", .config = config(path)}});
  fake().SetPendingReads(2);
  const std::string q = std::string(kIDs) + "/5000";
  Value staging = act.Run({{
      .name = "activate on staging",
      .config = R"({"quorvan_id":5000,"version":"0.1","network":"STAGING"})",
      .state = {{"id", "5000:STAGING"}, {"version", "0.1"}, {"activation_id", "5001"}},
      .requests =
          std::vector<std::string>{"GET " + std::string(kIDs), "GET " + q + "/versions",
                                   "GET " + q + "/activations", "POST " + q + "/activations",
                                   "GET " + q + "/activations/5001",
                                   "GET " + q + "/activations/5001", "GET " + q + "/activations",
                                   "GET " + q + "/deactivations"},
  }});
  fake().SetPendingReads(0);
  Value production =
      act.Run({{.name = "activate on production",
                .config = R"({"quorvan_id":5000,"version":"0.1","network":"PRODUCTION"})",
                .state = {{"id", "5000:PRODUCTION"}}}});
  // Import of an activation.
  Value imported = act.Import("5000:STAGING", "import");
  EXPECT_EQ(Str(imported, "version"), "0.1");
  EXPECT_EQ(Str(imported, "activation_id"), "5001");
  EXPECT_EQ(act.ImportRaw("5000:staging").diagnostics.size(), 1u);

  // Destroying an activation deactivates its version there and waits; a version the platform
  // reports already deactivated ("QK1032") is only forgotten.
  api().Reset();
  auto gone = act.Remove(production, "deactivate production");
  EXPECT_EQ(korvel::testing::Errors(gone.diags), std::vector<std::string>{});
  EXPECT_EQ(api().RequestsTo("POST", q + "/deactivations").at(0).Body,
            R"({"network":"PRODUCTION","version":"0.1"})");
  fake().RefuseDeactivations(
      std::make_pair(400, std::string(R"({"title":"Bad","status":400,"errorCode":"QK1032"})")));
  gone = act.Remove(staging, "already deactivated");
  EXPECT_TRUE(gone.diags.empty()) << korvel::testing::DiagText(gone.diags);
  EXPECT_TRUE(gone.state.IsNull());
  fake().RefuseDeactivations(
      std::make_pair(400, std::string(R"({"title":"Bad","status":400,"errorCode":"QK9"})")));
  gone = act.Remove(staging, "refused");
  ASSERT_EQ(korvel::testing::Errors(gone.diags).size(), 1u);
  EXPECT_EQ(korvel::testing::Errors(gone.diags)[0].rfind(
                "quorvan deactivation: deactivate version: API error: ", 0),
            0u);
  fake().RefuseDeactivations(std::nullopt);
  // Staging is active again for the quorvan's destroy below.
  staging = act.Run({{.name = "activate on staging again",
                      .config = R"({"quorvan_id":5000,"version":"0.1","network":"STAGING"})"}});
  production =
      act.Run({{.name = "activate on production again",
                .config = R"({"quorvan_id":5000,"version":"0.1","network":"PRODUCTION"})"}});

  // Unknown quorvans are refused at plan time.
  auto errors = act.PlanAndApplyErrors(
      act.Null(), act.Config(R"({"quorvan_id":77,"version":"0.1","network":"STAGING"})"), "none");
  EXPECT_EQ(errors,
            std::vector<std::string>{"quorvan activation: quorvan with id=77 was not found"});

  // Destroying the quorvan deactivates both networks (at once), then deletes version and id.
  api().Reset();
  auto out = res("korvel_quorvan").Remove(quorvan, "destroy");
  EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{});
  EXPECT_EQ(api().RequestsTo("POST", q + "/deactivations").size(), 2u);
  EXPECT_EQ(api().RequestsTo("DELETE", q + "/versions/0.1").size(), 1u);
  EXPECT_EQ(api().RequestsTo("DELETE", q).size(), 1u);
  EXPECT_FALSE(fake().Get(5000).has_value());
}

// A bundle path that another resource of the same apply makes is unknown at plan: the hash,
// the version and the warnings are planned unknown, and the plan made once the path is known
// hashes the file, refusing one that is no bundle.
TEST_P(Quorvan, ABundlePathUnknownAtPlanIsHashedOnceKnown) {
  auto& r = res("korvel_quorvan");
  Value state =
      r.Run({{.name = "create", .config = config(file("a.tgz", bundleFixture("ustar.tgz")))}});
  Value changed = r.Config(config(file("b.tgz", bundleFixture("ustar_changed.tgz"))));
  auto out = r.ChangeWithUnknowns(state, korvel::testing::WithUnknown(changed, {"local_bundle"}),
                                  changed, "another bundle");
  EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{});
  for (const char* key : {"local_bundle_hash", "version", "warnings"}) {
    EXPECT_EQ(Str(out.planned, key), "<unknown>") << key;
  }
  EXPECT_EQ(Str(out.state, "version"), "0.2");
  EXPECT_EQ(Str(out.state, "local_bundle_hash"),
            bundle::getSHAFromBundle(bundleFixture("ustar_changed.tgz")).value);

  Value broken = r.Config(config(file("c.tgz", "<html>not found</html>")));
  out = r.ChangeWithUnknowns(out.state, korvel::testing::WithUnknown(broken, {"local_bundle"}),
                             broken, "not a bundle");
  EXPECT_EQ(Str(out.planned, "version"), "<unknown>") << "the first plan passes";
  EXPECT_EQ(korvel::testing::Errors(out.diags),
            std::vector<std::string>{"error calculating bundle hash: gzip: invalid header"});
  EXPECT_EQ(fake().Get(5000)->versions.size(), 2u);
}

// The version to activate is the quorvan's, unknown at plan while the quorvan gets a new one:
// the activation's identifier is planned unknown, and a version the quorvan lacks is refused
// at apply.
TEST_P(Quorvan, AnActivationOfAVersionUnknownAtPlanIsANewActivation) {
  auto& q = res("korvel_quorvan");
  auto& act = res("korvel_quorvans_activation");
  Value quorvan =
      q.Run({{.name = "create", .config = config(file("a.tgz", bundleFixture("ustar.tgz")))}});
  Value staging = act.Run({{.name = "activate",
                            .config = R"({"quorvan_id":5000,"version":"0.1","network":"STAGING"})",
                            .state = {{"activation_id", "5001"}}}});
  q.Run({{.name = "new version",
          .config = config(file("a.tgz", bundleFixture("ustar_changed.tgz"))),
          .state = {{"version", "0.2"}}}},
        quorvan);

  Value next = act.Config(R"({"quorvan_id":5000,"version":"0.2","network":"STAGING"})");
  auto out = act.ChangeWithUnknowns(staging, korvel::testing::WithUnknown(next, {"version"}), next,
                                    "the quorvan's new version");
  EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(out.planned, "activation_id"), "<unknown>");
  EXPECT_EQ(Str(out.state, "version"), "0.2");
  EXPECT_EQ(Str(out.state, "activation_id"), "5002");

  Value missing = act.Config(R"({"quorvan_id":5000,"version":"0.9","network":"STAGING"})");
  out = act.ChangeWithUnknowns(out.state, korvel::testing::WithUnknown(missing, {"version"}),
                               missing, "a version the quorvan lacks");
  EXPECT_EQ(Str(out.planned, "activation_id"), "<unknown>") << "the first plan passes";
  EXPECT_EQ(korvel::testing::Errors(out.diags),
            std::vector<std::string>{
                "quorvan activation: version '0.9' is not valid for quorvan with id=5000"});
}

TEST_P(Quorvan, DataSources) {
  const std::string path = file("bundle.tgz", bundleFixture("ustar.tgz"));
  res("korvel_quorvan").Run({{.name = "create", .config = config(path)}});
  const std::string out = dir_ + "/deep/er/copy.tgz";
  auto got = data("korvel_quorvan").Read(R"({"quorvan_id":5000,"local_bundle":")" + out + R"("})");
  ASSERT_EQ(got.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(got.state, "version"), "0.1");
  EXPECT_EQ(Str(got.state, "group_id"), "7");
  std::ifstream in(out, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), bundleFixture("ustar.tgz"));
  EXPECT_EQ(std::filesystem::status(out).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0644));

  auto rules = data("korvel_quorvans_property_rules").Read(R"({"quorvan_id":42})");
  ASSERT_EQ(rules.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(rules.state, "json"),
            "{\n  \"name\": \"quorvan\",\n  \"options\": {\n    \"enabled\": true,\n"
            "    \"quorvanId\": \"42\"\n  }\n}");
  EXPECT_EQ(Str(rules.state, "id"), "42");

  auto& tier = data("korvel_quorvans_resource_tier");
  auto found = tier.Read(R"({"contract_id":"ctr_1-AB","resource_tier_name":"Dynamic Compute"})");
  ASSERT_EQ(found.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(found.state, "resource_tier_id"), "200");
  EXPECT_EQ(Str(found.state, "id"), "ctr_1-AB:Dynamic Compute");
  EXPECT_EQ(tier.Read(R"({"contract_id":"1-AB","resource_tier_name":"dynamic compute"})").errors(),
            std::vector<std::string>{"Resource tier with name: 'dynamic compute' was not found"});
  EXPECT_EQ(tier.Read(R"({"contract_id":"ctr_","resource_tier_name":"Basic Compute"})").errors(),
            std::vector<std::string>{
                "list resource tiers: struct validation: ContractID: cannot be blank."});

  auto none = data("korvel_quorvan_activation").Read(R"({"quorvan_id":5000,"network":"STAGING"})");
  ASSERT_EQ(none.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(none.state, "id"), "5000:STAGING");
  EXPECT_EQ(Str(none.state, "version"), "<null>");
}

INSTANTIATE_TEST_SUITE_P(Serving, Quorvan, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::quorvans::testing
