// The zone resource through the test host: a PRIMARY zone created with its change list and
// its SOA and NS record sets, updated, imported, refused deletion; the checks; the skip variable.
#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "pkg/providers/dns/suite_test.h"

namespace providers::dns::testing {
namespace {

const std::string Z = std::string(kRoot) + "/zones";

using Zone = Suite;

TEST_P(Zone, PrimaryLifeWithChangeListAndRecordSets) {
  const std::string config =
      R"({"contract":"ctr_C-1","group":"grp_7","zone":"p.example","type":"primary"})";
  Value state = zone().Run({{
      .name = "create",
      .config = config,
      .state = {{"id", "v1#p.example#p.example"},
                {"type", "PRIMARY"},
                {"comment", "Managed by Terraform"},
                // The contract as configured, its prefix kept: the platform's is the same.
                {"contract", "ctr_C-1"},
                {"activation_state", "PENDING"}},
      .requests =
          std::vector<std::string>{"GET " + Z + "/p.example", "POST " + Z + "/",
                                   "POST " + std::string(kRoot) + "/changelists/",
                                   "POST " + std::string(kRoot) + "/changelists/p.example/submit",
                                   "GET " + Z + "/p.example",
                                   // The read: no SOA and NS record sets yet, so both are made.
                                   "GET " + Z + "/p.example", "GET " + Z + "/p.example/recordsets",
                                   "GET " + std::string(kRoot) + "/data/authorities",
                                   "POST " + Z + "/p.example/recordsets",
                                   "GET " + Z + "/p.example"},
  }});
  auto soa = fake().RecordSet("p.example", "p.example", "SOA");
  ASSERT_TRUE(soa.has_value());
  EXPECT_EQ(soa->rdata, std::vector<std::string>{
                            "a1.ns.example. hostmaster.p.example. 1 14400 7200 604800 1200"});
  auto ns = fake().RecordSet("p.example", "p.example", "NS");
  ASSERT_TRUE(ns.has_value());
  EXPECT_EQ(ns->rdata, (std::vector<std::string>{"a1.ns.example.", "a2.ns.example."}));
  EXPECT_EQ(ns->ttl, 86400);

  // A changed comment is an update, which makes a version the plan cannot know; the identifier
  // keeps its "#" form with the new version.
  const std::string commented = R"({"contract":"ctr_C-1","group":"grp_7","zone":"p.example",)"
                                R"("type":"Primary","comment":"mine"})";
  {
    const Value planned = zone().Plan(state, zone().Config(commented), "planned").value;
    EXPECT_TRUE(planned.GetAttr("version_id").IsUnknown());
    EXPECT_TRUE(planned.GetAttr("id").IsUnknown());
  }
  state = zone().Run(
      {{.name = "comment",
        .config = commented,
        .state = {{"id", "v2#p.example#p.example"}, {"comment", "mine"}, {"contract", "ctr_C-1"}}}},
      state);
  EXPECT_EQ(fake().Zone("p.example")->at("comment"), "mine");
  EXPECT_EQ(Str(zone().Read(state, "refresh"), "contract"), "ctr_C-1");

  // A changed type replaces the zone, and deletion is refused.
  auto out = zone().Change(
      state,
      zone().Config(
          R"({"contract":"C-1","group":"7","zone":"p.example","type":"SECONDARY","masters":["1.2.3.4"]})"),
      "retype");
  EXPECT_EQ(out.replace, std::vector<std::string>{"type"});
  zone().Run({{.name = "destroy",
               .destroy = true,
               .error = "DNS zone deletion is not supported via this sub provider",
               .requests = std::vector<std::string>{}}},
             state);

  // Imported by name: the ":" form, then the "-" form after the read.
  zone().Run({{.name = "import",
               .import_id = "p.example",
               .state = {{"id", "v2-p.example-p.example"},
                         {"zone", "p.example"},
                         {"contract", "C-1"},
                         {"type", "PRIMARY"},
                         {"comment", "mine"}}}});
  auto imported = zone().ImportRaw("p.example");
  ASSERT_EQ(imported.imported_resources.size(), 1u);
  EXPECT_EQ(Str(zone().Decode(imported.imported_resources[0].state), "id"),
            "v2:p.example:p.example");
}

TEST_P(Zone, SecondaryAndAliasWithoutChangeLists) {
  Value state = zone().Run({{
      .name = "secondary",
      .config = R"({"contract":"C-1","group":"7","zone":"s.example","type":"secondary",)"
                R"("masters":["10.0.0.1"],"tsig_key":[{"name":"k","algorithm":"hmac-sha256",)"
                R"("secret":"c2VjcmV0LWtleS1tYXRlcmlhbC0wMTIz"}]})",
      .state = {{"type", "SECONDARY"}, {"id", "v1#s.example#s.example"}},
      .requests = std::vector<std::string>{"GET " + Z + "/s.example", "POST " + Z + "/",
                                           "GET " + Z + "/s.example", "GET " + Z + "/s.example"},
  }});
  EXPECT_EQ(fake().Zone("s.example")->at("tsigKey").at("name"), "k");
  // Removing the key sends the zone without one.
  zone().Run({{.name = "drop key",
               .config = R"({"contract":"C-1","group":"7","zone":"s.example","type":"secondary",)"
                         R"("masters":["10.0.0.1"]})"}},
             state);
  EXPECT_FALSE(fake().Zone("s.example")->contains("tsigKey"));

  zone().Run({{.name = "alias",
               .config = R"({"contract":"C-1","group":"7","zone":"a.example","type":"ALIAS",)"
                         R"("target":"s.example"})",
               .state = {{"target", "s.example"}},
               .requests = std::vector<std::string>{"GET " + Z + "/a.example", "POST " + Z + "/",
                                                    "GET " + Z + "/a.example",
                                                    "GET " + Z + "/a.example"}}});
}

TEST_P(Zone, RefusalsAndChecks) {
  fake().SeedZone("taken.example", {{"type", "PRIMARY"}, {"contractId", "C-1"}});
  struct Case {
    const char* name;
    std::string config;
    std::string error;
  } cases[] = {
      {"secondary without masters",
       R"({"contract":"C-1","group":"7","zone":"x.example","type":"secondary"})",
       "masters list must be populated in  Secondary zone x.example configuration"},
      {"primary with masters",
       R"({"contract":"C-1","group":"7","zone":"x.example","type":"PRIMARY","masters":["m"]})",
       "masters list can not be populated  in PRIMARY zone x.example configuration"},
      {"alias without target",
       R"({"contract":"C-1","group":"7","zone":"x.example","type":"alias"})",
       "target must be populated in Alias zone x.example configuration"},
      {"alias signed",
       R"({"contract":"C-1","group":"7","zone":"x.example","type":"alias","target":"t",)"
       R"("sign_and_serve":true})",
       "sign_and_serve is not valid in ALIAS zone x.example configuration"},
      {"primary with a key",
       R"({"contract":"C-1","group":"7","zone":"x.example","type":"primary","tsig_key":)"
       R"([{"name":"k","algorithm":"a","secret":"s"}]})",
       "tsig_key can not be populated in PRIMARY zone x.example configuration"},
      {"another type", R"({"contract":"C-1","group":"7","zone":"x.example","type":"master"})",
       "Type must be PRIMARY, SECONDARY, or ALIAS"},
      {"no group", R"({"contract":"C-1","zone":"x.example","type":"primary"})", "value not found"},
      {"a zone that exists",
       R"({"contract":"C-1","group":"7","zone":"taken.example","type":"primary"})",
       "Zone exists. Please import."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zone().Run({{.name = c.name, .config = c.config, .error = c.error}});
    EXPECT_TRUE(api().RequestsTo("POST", Z + "/").empty());
  }
  // A zone the platform no longer has: the read says so and forgets it.
  auto gone = zone().State(
      R"({"id":"v1#g.example#g.example","zone":"g.example","type":"PRIMARY","contract":"C-1"})");
  auto read = zone().Refresh(gone);
  ASSERT_FALSE(read.diags.empty());
  EXPECT_EQ(korvel::testing::Errors(read.diags)[0],
            "Title: Not Found; Type: https://problems.example/dns; Detail: zone g.example not "
            "found");
}

// A create whose change-list save is refused leaves the zone on the platform, NEW and without
// records. Its import writes the SOA and NS record sets once (the read that follows finds them,
// though the zone is still NEW), and the configuration of the failed create then plans nothing,
// also when the platform could not list the record sets of the NEW zone at the import.
TEST_P(Zone, ImportOfAZoneAFailedCreateLeft) {
  for (bool listingRefused : {false, true}) {
    const std::string name = listingRefused ? "r.example" : "f.example";
    SCOPED_TRACE(name);
    const std::string config =
        R"({"contract":"ctr_C-1","group":"grp_7","zone":")" + name + R"(","type":"primary"})";
    api().Fail("POST", std::string(kRoot) + "/changelists/", 429,
               problem(429, "Too Many Requests", "slow down"), 1);
    zone().Run({{.name = "create", .config = config, .error = "Zone create failure"}});
    ASSERT_TRUE(fake().Zone(name).has_value());
    EXPECT_EQ(fake().Zone(name)->at("activationState"), "NEW");
    zone().Run({{.name = "again", .config = config, .error = "Zone exists. Please import."}});

    if (listingRefused) {
      api().Fail("GET", Z + "/{zone}/recordsets", 500,
                 problem(500, "Internal Server Error", "try later"), 1);
    }
    const std::string zonePath = Z + "/" + name;
    Value state = zone().Run({{
        .name = "import",
        .import_id = name,
        .state = {{"id", "v1-" + name + "-" + name},
                  {"type", "PRIMARY"},
                  {"contract", "C-1"},
                  {"activation_state", "NEW"}},
        .requests = std::vector<std::string>{"GET " + zonePath, "GET " + zonePath + "/recordsets",
                                             "GET " + std::string(kRoot) + "/data/authorities",
                                             "POST " + zonePath + "/recordsets", "GET " + zonePath,
                                             // The read: both record sets are there.
                                             "GET " + zonePath, "GET " + zonePath + "/recordsets",
                                             "GET " + zonePath},
    }});
    EXPECT_TRUE(fake().RecordSet(name, name, "SOA").has_value());
    EXPECT_TRUE(fake().RecordSet(name, name, "NS").has_value());
    zone().ExpectNoChange(state, zone().Config(config), "plan after import");

    // The imported zone has no group in its state; an update goes through without one.
    std::string comment = config;
    comment.insert(comment.size() - 1, R"(,"comment":"mine")");
    zone().Run({{.name = "update", .config = comment, .state = {{"comment", "mine"}}}}, state);
    EXPECT_EQ(fake().Zone(name)->at("comment"), "mine");
  }
}

// A zone cannot be renamed: the update would write this configuration to the zone of the new
// name (or fail on a name no zone has) and leave this zone unmanaged. Another name is refused at
// plan with nothing sent, also over an imported state and once a name unknown at plan is known;
// another spelling of the same name (letter case, a final dot) is the same zone and plans
// nothing, and an update beside it goes to the stored name.
TEST_P(Zone, AnotherNameIsRefusedAtPlan) {
  fake().SeedZone("b.example", {{"type", "SECONDARY"},
                                {"contractId", "C-1"},
                                {"masters", {"10.0.0.9"}},
                                {"comment", "theirs"}});
  auto config = [](const std::string& name, const std::string& comment) {
    return R"({"contract":"C-1","group":"7","zone":")" + name +
           R"(","type":"secondary","masters":["10.0.0.1"],"comment":")" + comment + R"("})";
  };
  auto refusal = [](const std::string& to) {
    return std::vector<std::string>{
        "zone cannot be changed from \"a.example\" to \"" + to +
        "\": a zone cannot be renamed; write a new korvel_dns_zone resource for the other zone, "
        "or import it"};
  };
  Value state = zone().Run({{.name = "create", .config = config("a.example", "mine")}});
  const auto theirs = fake().Zone("b.example");
  const auto ours = fake().Zone("a.example");
  Value imported = zone().Import("a.example", "import");

  const char* others[] = {"c.example", "b.example", "B.Example.", "x.a.example", "a.example.."};
  for (const Value* prior : {&state, &imported}) {
    for (const char* other : others) {
      SCOPED_TRACE(other);
      api().Reset();
      auto out = zone().Change(*prior, zone().Config(config(other, "changed")), "rename");
      EXPECT_EQ(korvel::testing::Errors(out.diags), refusal(other));
      EXPECT_EQ(api().Sent(), std::vector<std::string>{});
    }
  }
  const Value known = zone().Config(config("c.example", "changed"));
  api().Reset();
  auto late = zone().ChangeWithUnknowns(state, korvel::testing::WithUnknown(known, {"zone"}), known,
                                        "a name unknown at plan");
  EXPECT_EQ(korvel::testing::Errors(late.diags), refusal("c.example"));
  EXPECT_FALSE(late.planned.IsNull()) << "the plan with the name unknown passes";
  EXPECT_EQ(api().Sent(), std::vector<std::string>{});
  EXPECT_EQ(fake().Zone("b.example"), theirs);
  EXPECT_EQ(fake().Zone("a.example"), ours);

  for (const Value* prior : {&state, &imported}) {
    for (const char* spelling : {"A.Example", "a.example.", "A.EXAMPLE."}) {
      SCOPED_TRACE(spelling);
      api().Reset();
      zone().ExpectNoChange(*prior, zone().Config(config(spelling, "mine")), "respelled");
      EXPECT_EQ(api().Sent(), std::vector<std::string>{});
    }
  }
  const Value respelled = zone().Config(config("A.Example.", "new"));
  auto same = zone().ChangeWithUnknowns(state, korvel::testing::WithUnknown(respelled, {"zone"}),
                                        respelled, "the same name unknown at plan");
  EXPECT_EQ(korvel::testing::Errors(same.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(same.state, "zone"), "a.example");
  EXPECT_EQ(Str(same.state, "comment"), "new");
  api().Reset();
  zone().Run({{.name = "respelled with another comment",
               .config = config("A.Example.", "newer"),
               .state = {{"zone", "a.example"}, {"comment", "newer"}}}},
             same.state);
  EXPECT_EQ(api().RequestsTo("PUT", Z + "/a.example").size(), 1u);
  EXPECT_EQ(fake().Zone("b.example"), theirs);
}

// Every function of the resource logs with the "KorvelDNS" field naming it.
using ZoneLog = Suite;

TEST_P(ZoneLog, EachFunctionNamesItself) {
  const std::string config = R"({"contract":"C-1","group":"7","zone":"l.example",)"
                             R"("type":"secondary","masters":["10.0.0.1"]})";
  Value state = zone().Run({{.name = "create", .config = config}});
  std::string comment = config;
  comment.insert(comment.size() - 1, R"(,"comment":"mine")");
  state = zone().Run({{.name = "update", .config = comment}}, state);
  zone().Run({{.name = "import", .import_id = "l.example"}});
  zone().Run({{.name = "destroy",
               .destroy = true,
               .error = "DNS zone deletion is not supported via this sub provider"}},
             state);
  const std::string log = shared_->provider->StderrWith(R"("@message":"Zone Delete")");
  auto logged = [&](const std::string& message, const std::string& function) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      if (line.find(R"("@message":")" + message + '"') != std::string::npos &&
          line.find(R"("KorvelDNS":")" + function + '"') != std::string::npos) {
        return true;
      }
    }
    return false;
  };
  for (const auto& [message, function] :
       std::vector<std::pair<std::string, std::string>>{{"Zone Create", "resourceDNSZoneCreate"},
                                                        {"Zone Read", "resourceDNSZoneRead"},
                                                        {"Zone Update", "resourceDNSZoneUpdate"},
                                                        {"Zone Import", "resourceDNSZoneImport"},
                                                        {"Zone Delete", "resourceDNSZoneDelete"}}) {
    EXPECT_TRUE(logged(message, function)) << message << " with " << function;
  }
  EXPECT_EQ(log.find("resourceDNSv2"), std::string::npos);
}

using SkipDelete = SkipDeleteSuite;

TEST_P(SkipDelete, DestroyOnlyForgetsTheZone) {
  Value state = zone().Run({{.name = "create",
                             .config = R"({"contract":"C-1","group":"7","zone":"k.example",)"
                                       R"("type":"secondary","masters":["10.0.0.1"]})"}});
  zone().Run({{.name = "destroy", .destroy = true, .requests = std::vector<std::string>{}}}, state);
  EXPECT_TRUE(fake().Zone("k.example").has_value()) << "the zone stays on the platform";
}

INSTANTIATE_TEST_SUITE_P(Serving, Zone, korvel::testing::BothServings(),
                         korvel::testing::ServingName);
// The log lines are the plugin's stderr.
INSTANTIATE_TEST_SUITE_P(Serving, ZoneLog, ::testing::Values(korvel::testing::Serving::TestHost),
                         korvel::testing::ServingName);
INSTANTIATE_TEST_SUITE_P(Serving, SkipDelete, ::testing::Values(korvel::testing::Serving::TestHost),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::dns::testing
