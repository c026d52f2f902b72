// The application load balancer, its activation and its data source in process and through the test
// host: data centres in any order, the percentage check, the client's checks at plan, a load
// balancer whose version failed, liveness settings removed, an activation waited to active.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/providers/zephlins/application_load_balancer.h"
#include "pkg/providers/zephlins/suite_test.h"

namespace providers::zephlins::testing {
namespace {

constexpr char kALB[] = "korvel_zephlins_application_load_balancer";
constexpr char kActivation[] = "korvel_zephlins_application_load_balancer_activation";

std::string dataCenter(const std::string& origin, const std::string& percent) {
  return R"({"latitude":1.5,"longitude":-2,"continent":"EU","country":"de","origin_id":")" +
         origin + R"(","percent":)" + percent + "}";
}

std::string albConfig(const std::string& centres, const std::string& extra = "") {
  return R"({"origin_id":"alb_1","balancing_type":"WEIGHTED","data_centers":[)" + centres + "]" +
         extra + "}";
}

// The platform's refusal of a create of an origin that exists.
const std::string kConflict =
    "create origin: API error: \n{\n\t\"type\": \"/zephlins/error-types/conflict\",\n\t"
    "\"title\": \"Conflict\",\n\t\"detail\": \"origin already exists\",\n\t"
    "\"statusCode\": 409\n}";

const std::string kLiveness =
    R"(,"liveness_settings":[{"port":443,"protocol":"HTTPS","path":"/health",)"
    R"("additional_headers":{"X-Probe":"1"}}])";

class ApplicationLoadBalancer : public Suite {
 protected:
  ResourceHarness& r() { return res(kALB); }
};

// The platform's warnings are its findings about the version written: planned unknown where the
// apply writes the version, and answered as the read finds them.
TEST_P(ApplicationLoadBalancer, WarningsComeFromTheVersionWritten) {
  const std::string centres = dataCenter("dc_a", "100");
  auto performance = [&](const std::string& extra) {
    std::string c = albConfig(centres, extra);
    c.replace(c.find("WEIGHTED"), 8, "PERFORMANCE");
    return c;
  };
  Value state = r().Run({{.name = "performance without liveness", .config = performance("")}});
  EXPECT_NE(Str(state, "warnings").find("Liveness settings missing"), std::string::npos)
      << Str(state, "warnings");
  auto planned = r().Plan(state, r().Config(performance(kLiveness)), "liveness added");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(planned.value, "warnings"), "<unknown>");
  state = r().Run(
      {{.name = "liveness added", .config = performance(kLiveness), .state = {{"warnings", ""}}}},
      state);
}

TEST_P(ApplicationLoadBalancer, LifeWithDataCentresAndLiveness) {
  const std::string centres = dataCenter("dc_a", "33.4") + "," + dataCenter("dc_b", "33.3") + "," +
                              dataCenter("dc_c", "33.3");
  Value state = r().Run({{.name = "create",
                          .config = albConfig(centres, kLiveness),
                          .state = {{"id", "alb_1"}, {"version", "1"}, {"warnings", ""}}}});
  auto stored = fake().LoadBalancerVersion("alb_1", 1);
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["dataCenters"].size(), 3u);
  EXPECT_EQ(stored["livenessSettings"]["path"], "/health");
  EXPECT_FALSE(stored["livenessSettings"].contains("interval"));
  // The country goes as configured.
  EXPECT_EQ(stored["dataCenters"][0]["country"], "de");

  const std::string reordered = dataCenter("dc_c", "33.3") + "," + dataCenter("dc_a", "33.4") +
                                "," + dataCenter("dc_b", "33.3");
  r().ExpectNoChange(state, r().Config(albConfig(reordered, kLiveness)), "reordered");

  // Liveness settings removed: the platform's version loses them, and so does the state.
  state = r().Run({{.name = "liveness removed", .config = albConfig(reordered)}}, state);
  EXPECT_FALSE(fake().LoadBalancerVersion("alb_1", 1).contains("livenessSettings"));
  EXPECT_EQ(Str(state, "version"), "1");

  // An activation waited to active; the next edit makes version 2.
  fake().SetPendingListings(2);
  auto& activation = res(kActivation);
  Value live = activation.Run(
      {{.name = "activate",
        .config = R"({"origin_id":"alb_1","network":"staging",)"
                  R"("version":1})",
        .state = {{"id", "alb_1:STAGING"}, {"status", "active"}, {"network", "STAGING"}}}});
  state = r().Run({{.name = "edit an active version",
                    .config = albConfig(dataCenter("dc_a", "100")),
                    .state = {{"version", "2"}}}},
                  state);

  Value read = data(kALB).ReadOK(R"({"origin_id":"alb_1"})", "data source");
  EXPECT_EQ(Str(read, "id"), "alb_1:2");
  EXPECT_EQ(Str(read, "warnings"), "null");

  api().Reset();
  r().Run({{.name = "destroy forgets", .destroy = true, .requests = std::vector<std::string>{}}},
          state);
  activation.Run(
      {{.name = "destroy forgets", .destroy = true, .requests = std::vector<std::string>{}}}, live);
}

// The activation's identifier names its network: moved to another network (written there, or
// known only at apply), the plan leaves the identifier unknown and the apply answers the new
// one; another spelling of the same network plans nothing.
TEST_P(ApplicationLoadBalancer, ActivationMovedToAnotherNetwork) {
  r().Run({{.name = "create", .config = albConfig(dataCenter("dc_a", "100"))}});
  auto& activation = res(kActivation);
  auto config = [](const std::string& network) {
    return R"({"origin_id":"alb_1","version":1,"network":")" + network + R"("})";
  };
  Value live = activation.Run({{.name = "staging",
                                .config = config("STAGING"),
                                .state = {{"id", "alb_1:STAGING"}, {"status", "active"}}}});
  activation.ExpectNoChange(live, activation.Config(config("staging")), "another spelling");

  auto planned = activation.Plan(live, activation.Config(config("PRODUCTION")), "to production");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(planned.value, "id"), "<unknown>");
  live = activation.Run({{.name = "to production",
                          .config = config("PRODUCTION"),
                          .state = {{"id", "alb_1:PRODUCTION"}, {"network", "PRODUCTION"}}}},
                        live);

  const Value back = activation.Config(config("staging"));
  auto moved =
      activation.ChangeWithUnknowns(live, WithUnknown(back, {"network"}), back, "network unknown");
  ASSERT_EQ(Errors(moved.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(moved.planned, "id"), "<unknown>");
  EXPECT_EQ(Str(moved.state, "id"), "alb_1:STAGING");
  activation.ExpectNoChange(activation.Read(moved.state, "read"), back, "after the apply");
}

TEST_P(ApplicationLoadBalancer, PlanChecksAndImport) {
  auto errs = r().PlanAndApplyErrors(
      r().Null(), r().Config(albConfig(dataCenter("a", "60") + "," + dataCenter("b", "39.5"))),
      "not 100");
  EXPECT_EQ(errs,
            std::vector<std::string>{"the total data center percentage must be 100%: total=99.5%"});
  errs = r().PlanAndApplyErrors(
      r().Null(),
      r().Config(albConfig(R"({"latitude":0,"longitude":0,"continent":"EU","country":"XX",)"
                           R"("origin_id":"a","percent":100})")),
      "country");
  EXPECT_EQ(errs, std::vector<std::string>{"must be a valid two-letter country code"});

  auto empty = r().ImportRaw("");
  EXPECT_EQ(Errors(empty.diagnostics), std::vector<std::string>{"origin id cannot be empty"});
  Value state = r().Run({{.name = "create", .config = albConfig(dataCenter("dc_a", "100"))}});
  Value imported = r().Import("alb_1", "import");
  EXPECT_EQ(Str(imported, "version"), "1");
  r().ExpectNoChange(imported, r().Config(albConfig(dataCenter("dc_a", "100"))), "after import");
}

// Every value the client would refuse before sending is refused at plan with the client's own
// text, and nothing reaches the platform: no origin is left without its version.
TEST_P(ApplicationLoadBalancer, WhatTheClientRefusesIsRefusedAtPlan) {
  const std::string dc = dataCenter("dc_a", "100");
  auto withOrigin = [&](const std::string& id) {
    return R"({"origin_id":)" + nlohmann::json(id).dump() + R"(,"data_centers":[)" + dc + "]}";
  };
  auto withLiveness = [&](const std::string& settings) {
    return albConfig(dc, R"(,"liveness_settings":[{)" + settings + "}]");
  };
  const std::string version = "create origin version: struct validation:\n";
  struct Case {
    std::string name;
    std::string config;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"empty origin id", withOrigin(""), R"(invalid path segment "")"},
      {"origin id .", withOrigin("."), R"(invalid path segment ".")"},
      {"origin id ..", withOrigin(".."), R"(invalid path segment "..")"},
      {"origin id of one byte", withOrigin("a"),
       "create origin: struct validation:\nOriginID: the length must be between 2 and 63"},
      {"origin id of 64 bytes", withOrigin(std::string(64, 'a')),
       "create origin: struct validation:\nOriginID: the length must be between 2 and 63"},
      {"origin id of 63 bytes, which only the version refuses", withOrigin(std::string(63, 'a')),
       version + "OriginID: the length must be between 2 and 62"},
      {"port 70000", withLiveness(R"("port":70000,"protocol":"HTTP","path":"/")"),
       version + "Port: must be no greater than 65535"},
      {"interval -1", withLiveness(R"("port":80,"protocol":"HTTP","path":"/","interval":-1)"),
       version + "Interval: must be no less than 10"},
      {"timeout 61", withLiveness(R"("port":80,"protocol":"HTTP","path":"/","timeout":61)"),
       version + "Timeout: must be no greater than 60"},
      {"protocol in lower case", withLiveness(R"("port":80,"protocol":"https","path":"/")"),
       version + "Protocol: value 'https' is invalid. Must be one of: 'HTTP', 'HTTPS', 'TCP' or "
                 "'TCPS'"},
      {"TCP without its strings", withLiveness(R"("port":80,"protocol":"TCP","path":"")"),
       version + "RequestString: cannot be blank\nResponseString: cannot be blank"},
      {"a Host header of 300 bytes",
       withLiveness(R"("port":80,"protocol":"HTTP","path":"/","additional_headers":{"HOST":")" +
                    std::string(300, 'h') + R"("})"),
       version + "HOST: the length must be between 1 and 256"},
      {"latitude 200",
       albConfig(R"({"latitude":200,"longitude":0,"continent":"EU","country":"DE",)"
                 R"("origin_id":"dc_a","percent":100})"),
       version + "DataCenters[0]: {\n\tLatitude: must be no greater than 180\n}"},
      {"an empty data-centre origin id", albConfig(dataCenter("", "100")),
       version + "DataCenters[0]: {\n\tOriginID: cannot be blank\n}"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    api().Reset();
    EXPECT_EQ(r().PlanAndApplyErrors(r().Null(), r().Config(tc.config), tc.name),
              std::vector<std::string>{tc.err});
    EXPECT_EQ(api().Sent(), std::vector<std::string>{});
  }

  // An edit of a stored load balancer is checked as the version's update.
  Value state = r().Run({{.name = "create", .config = albConfig(dc)}});
  api().Reset();
  auto planned =
      r().Plan(state, r().Config(withLiveness(R"("port":0,"protocol":"HTTP","path":"/")")),
               "update with port 0");
  EXPECT_EQ(planned.errors(),
            std::vector<std::string>{"update origin version: struct validation:\nPort: cannot be "
                                     "blank"});
  EXPECT_EQ(api().Sent(), std::vector<std::string>{});
}

// An origin identifier known only at apply: the record is still checked at plan, the identifier
// once known.
TEST_P(ApplicationLoadBalancer, UnknownOriginIdentifierIsCheckedWhenKnown) {
  auto unknownOrigin = [&](const std::string& extra) {
    return r()
        .Config(albConfig(dataCenter("dc_a", "100"), extra))
        .WithAttr("origin_id", Value::Unknown(sdk::values::Type::String()));
  };
  auto planned = r().Plan(r().Null(), unknownOrigin(""), "unknown origin id");
  EXPECT_EQ(planned.errors(), std::vector<std::string>{});
  planned = r().Plan(
      r().Null(),
      unknownOrigin(R"(,"liveness_settings":[{"port":70000,"protocol":"HTTP","path":"/"}])"),
      "unknown origin id, bad port");
  EXPECT_EQ(planned.errors(),
            std::vector<std::string>{"create origin version: struct validation:\nPort: must be no "
                                     "greater than 65535"});
  EXPECT_EQ(api().Sent(), std::vector<std::string>{});
}

// The version's create fails once (a transient refusal) after the origin was made.
class HalfMadeLoadBalancer : public ApplicationLoadBalancer {
 protected:
  Value halfMade() {
    api().Fail("POST", kOrigins + "/{id}/versions", 429,
               R"({"title":"Too Many Requests","detail":"slow down"})", 1);
    auto failed = r().Change(r().Null(), r().Config(config()), "version refused");
    EXPECT_EQ(Errors(failed.diags),
              std::vector<std::string>{"create origin version: API error: \n{\n\t\"title\": \"Too "
                                       "Many Requests\",\n\t\"detail\": \"slow down\",\n\t"
                                       "\"statusCode\": 429\n}"});
    // The origin has its identifier in state, and no version.
    EXPECT_EQ(Str(failed.state, "id"), "alb_1");
    EXPECT_EQ(Str(failed.state, "version"), "<null>");
    EXPECT_EQ(fake().LoadBalancerVersion("alb_1", 1), nullptr);
    api().Reset();
    return failed.state;
  }
  std::string config() const { return albConfig(dataCenter("dc_a", "100")); }
};

TEST_P(HalfMadeLoadBalancer, IsDestroyed) {
  Value state = halfMade();
  auto refreshed = r().Refresh(state);
  EXPECT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(refreshed.state, "id"), "alb_1");
  auto removed = r().Remove(refreshed.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_TRUE(removed.state.IsNull());
  EXPECT_EQ(api().Sent(), std::vector<std::string>{});
}

// Terraform replaces the tainted resource: the delete forgets it, and the platform refuses the
// create of an origin that exists. An import takes the origin without a version, and the next
// apply makes version 1 (the same holds after a `state rm`).
TEST_P(HalfMadeLoadBalancer, IsRecoveredByAnImport) {
  Value state = halfMade();
  EXPECT_EQ(Errors(r().Refresh(state).diags), std::vector<std::string>{});
  EXPECT_EQ(Errors(r().Remove(state, "destroy the tainted").diags), std::vector<std::string>{});
  api().Reset();
  EXPECT_EQ(r().PlanAndApplyErrors(r().Null(), r().Config(config()), "create again"),
            std::vector<std::string>{kConflict});
  EXPECT_EQ(fake().LoadBalancerVersion("alb_1", 1), nullptr);
  r().Run({{.name = "import",
            .import_id = "alb_1",
            .state = {{"id", "alb_1"}, {"origin_id", "alb_1"}, {"version", "<null>"}},
            .requests = std::vector<std::string>{"GET " + kOrigins + "/alb_1",
                                                 "GET " + kOrigins + "/alb_1/versions"}},
           {.name = "complete",
            .config = config(),
            .state = {{"id", "alb_1"}, {"version", "1"}, {"warnings", ""}},
            .requests =
                std::vector<std::string>{"GET " + kOrigins, "POST " + kOrigins + "/alb_1/versions",
                                         "GET " + kOrigins + "/alb_1/versions/1"}}});
  EXPECT_EQ(fake().LoadBalancerVersion("alb_1", 1)["dataCenters"].size(), 1u);
}

// With the taint lifted, the next apply plans the version and the update makes it.
TEST_P(HalfMadeLoadBalancer, IsCompletedByTheNextApply) {
  Value state = halfMade();
  r().Run({{.name = "complete",
            .config = config(),
            .state = {{"id", "alb_1"}, {"version", "1"}},
            .requests =
                std::vector<std::string>{"GET " + kOrigins, "POST " + kOrigins + "/alb_1/versions",
                                         "GET " + kOrigins + "/alb_1/versions/1"}}},
          state);
}

// Nothing shows that an existing origin is this resource's: a create of one is the platform's
// conflict whatever the origin holds (another workspace's load balancer without a version, one
// with a version, a data centre's origin), and nothing is written to it.
TEST_P(ApplicationLoadBalancer, CreateOfAnExistingOriginIsTheConflict) {
  struct Case {
    std::string name;
    void (*seed)(FakeZephlins&);
  };
  const std::vector<Case> cases = {
      {"a load balancer without a version",
       [](FakeZephlins& f) { f.SeedLoadBalancer("alb_1", {}); }},
      {"a load balancer with a version",
       [](FakeZephlins& f) {
         f.SeedLoadBalancer("alb_1", {{{"dataCenters", nlohmann::json::array()}}});
       }},
      {"a data centre's origin", [](FakeZephlins& f) { f.SeedOrigin("alb_1", "h", false); }},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    fake().Reset();
    tc.seed(fake());
    const nlohmann::json before = fake().LoadBalancerVersion("alb_1", 1);
    api().Reset();
    EXPECT_EQ(r().PlanAndApplyErrors(r().Null(), r().Config(albConfig(dataCenter("dc_a", "100"))),
                                     tc.name),
              std::vector<std::string>{kConflict});
    EXPECT_EQ(api().Sent(), (std::vector<std::string>{"GET " + kOrigins, "POST " + kOrigins}));
    EXPECT_EQ(fake().LoadBalancerVersion("alb_1", 1), before);
  }
}

// Only an application load balancer's origin imports without a version.
TEST_P(ApplicationLoadBalancer, ImportOfAnOriginWithoutAVersion) {
  fake().SeedLoadBalancer("alb_1", {});
  fake().SeedOrigin("dc_a", "dc.example.com", false);
  auto imported = r().ImportAndRead("alb_1");
  EXPECT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "id"), "alb_1");
  EXPECT_EQ(Str(imported.state, "version"), "<null>");
  EXPECT_EQ(Errors(r().ImportRaw("dc_a").diagnostics),
            std::vector<std::string>{"no load balancer version found for origin_id: dc_a"});
}

// The platform holds liveness settings that the client's check refuses (an interval of 5 s):
// a plan that changes nothing of the version passes over them; one that changes the version
// would send them, and is refused at plan in the client's text.
TEST_P(ApplicationLoadBalancer, ImportedSettingsTheClientRefuses) {
  fake().SeedLoadBalancer(
      "alb_1", {{{"balancingType", "WEIGHTED"},
                 {"dataCenters", nlohmann::json::parse(R"([{"latitude":1.5,"longitude":-2,)"
                                                       R"("continent":"EU","country":"de",)"
                                                       R"("originId":"dc_a","percent":100}])")},
                 {"livenessSettings",
                  {{"port", 80}, {"protocol", "HTTP"}, {"path", "/"}, {"interval", 5}}}}});
  const std::string liveness =
      R"(,"liveness_settings":[{"port":80,"protocol":"HTTP","path":"/","interval":5}])";
  Value imported = r().Import("alb_1", "import");
  EXPECT_EQ(Str(imported, "version"), "1");
  api().Reset();
  r().ExpectNoChange(imported, r().Config(albConfig(dataCenter("dc_a", "100"), liveness)),
                     "unchanged");
  auto planned = r().Plan(
      imported,
      r().Config(albConfig(dataCenter("dc_a", "100"), liveness + R"(,"description":"edited")")),
      "description edited");
  EXPECT_EQ(planned.errors(),
            std::vector<std::string>{"update origin version: struct validation:\nInterval: must "
                                     "be no less than 10"});
  EXPECT_EQ(api().Sent(), std::vector<std::string>{});
}

// The platform holds data centres whose percentages total 90: a plan that changes nothing of
// the version passes over them; one that sends the version is refused for its total.
TEST_P(ApplicationLoadBalancer, ImportedPercentagesThatDoNotTotal100) {
  fake().SeedLoadBalancer(
      "alb_1", {{{"balancingType", "WEIGHTED"}, {"dataCenters", nlohmann::json::parse(R"([
                     {"latitude":1.5,"longitude":-2,"continent":"EU","country":"de",
                      "originId":"dc_a","percent":60},
                     {"latitude":1.5,"longitude":-2,"continent":"EU","country":"de",
                      "originId":"dc_b","percent":30}])")}}});
  Value imported = r().Import("alb_1", "import");
  EXPECT_EQ(Str(imported, "version"), "1");
  api().Reset();
  r().ExpectNoChange(
      imported, r().Config(albConfig(dataCenter("dc_a", "60") + "," + dataCenter("dc_b", "30"))),
      "unchanged");
  struct Case {
    std::string name;
    std::string config;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"description edited",
       albConfig(dataCenter("dc_a", "60") + "," + dataCenter("dc_b", "30"),
                 R"(,"description":"edited")"),
       "the total data center percentage must be 100%: total=90%"},
      {"a percentage changed", albConfig(dataCenter("dc_a", "65") + "," + dataCenter("dc_b", "30")),
       "the total data center percentage must be 100%: total=95%"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    EXPECT_EQ(r().Plan(imported, r().Config(tc.config), tc.name).errors(),
              std::vector<std::string>{tc.err});
  }
  EXPECT_EQ(api().Sent(), std::vector<std::string>{});
}

// How many planned data centres hold a percent still unknown (-1: the set itself is).
int unknownPercents(const Value& planned) {
  const Value* set = planned.FindAttr("data_centers");
  if (!set || !set->IsKnown() || set->IsNull()) return -1;
  int n = 0;
  for (const auto& e : set->Elements()) n += e.GetAttr("percent").IsUnknown() ? 1 : 0;
  return n;
}

// A data centre's percent that another resource of the same apply makes: the plan passes with
// it unknown, and the total is checked once it is known, at the final plan, in the same text.
TEST_P(ApplicationLoadBalancer, PercentKnownOnlyAtApply) {
  const Value total100 =
      r().Config(albConfig(dataCenter("dc_a", "40") + "," + dataCenter("dc_b", "60")));
  const Value total90 =
      r().Config(albConfig(dataCenter("dc_a", "40") + "," + dataCenter("dc_b", "50")));
  // Either element unknown: the known one alone (40, 60 or 50) made the plan fail.
  for (const std::string path : {"data_centers.0.percent", "data_centers.1.percent"}) {
    SCOPED_TRACE(path);
    fake().Reset();
    api().Reset();
    auto refused =
        r().ChangeWithUnknowns(r().Null(), WithUnknown(total90, {path}), total90, "a total of 90");
    EXPECT_FALSE(refused.planned.IsNull()) << "the plan with the percent unknown passes";
    EXPECT_EQ(Errors(refused.diags),
              std::vector<std::string>{"the total data center percentage must be 100%: total=90%"});
    EXPECT_EQ(api().Sent(), std::vector<std::string>{});

    auto made = r().ChangeWithUnknowns(r().Null(), WithUnknown(total100, {path}), total100,
                                       "a total of 100");
    EXPECT_EQ(Errors(made.diags), std::vector<std::string>{});
    EXPECT_EQ(unknownPercents(made.planned), 1);
    EXPECT_EQ(Str(made.planned, "version"), "<unknown>");
    EXPECT_EQ(Str(made.state, "version"), "1");
    r().ExpectNoChange(r().Read(made.state, "read"), total100, "after the apply");
  }
}

// Other values a check at plan needs, known only at apply: the plan passes with them unknown,
// and the final plan refuses a wrong one in the client's text before anything is sent.
TEST_P(ApplicationLoadBalancer, RequestChecksOfValuesKnownOnlyAtApply) {
  const std::string version = "create origin version: struct validation:\n";
  struct Case {
    std::string path;
    std::string config;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"liveness_settings.0.port",
       albConfig(dataCenter("dc_a", "100"),
                 R"(,"liveness_settings":[{"port":70000,"protocol":"HTTP","path":"/"}])"),
       version + "Port: must be no greater than 65535"},
      {"data_centers.0.latitude",
       albConfig(R"({"latitude":200,"longitude":0,"continent":"EU","country":"DE",)"
                 R"("origin_id":"dc_a","percent":100})"),
       version + "DataCenters[0]: {\n\tLatitude: must be no greater than 180\n}"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.path);
    api().Reset();
    const Value config = r().Config(tc.config);
    auto refused = r().ChangeWithUnknowns(r().Null(), WithUnknown(config, {tc.path}), config,
                                          "known at apply");
    EXPECT_FALSE(refused.planned.IsNull()) << "the plan with the value unknown passes";
    EXPECT_EQ(Errors(refused.diags), std::vector<std::string>{tc.err});
    EXPECT_EQ(api().Sent(), std::vector<std::string>{});
  }
}

// An edit of a stored load balancer known only at apply, where the stored value is the zero
// value the unknown one reads as: the version is planned unknown, as the edit may make another.
TEST_P(ApplicationLoadBalancer, EditKnownOnlyAtApply) {
  const std::string liveness = R"(,"liveness_settings":[{"port":80,"protocol":"HTTP","path":"/")";
  const std::string city =
      R"({"latitude":1.5,"longitude":-2,"continent":"EU","country":"de","origin_id":"dc_a",)"
      R"("percent":100,"city":"Berlin"})";
  struct Case {
    std::string path;
    std::string edited;
  };
  const std::vector<Case> cases = {
      {"description",
       albConfig(dataCenter("dc_a", "100"), liveness + "}]," + R"("description":"edited")")},
      {"data_centers.0.city", albConfig(city, liveness + "}]")},
      {"liveness_settings.0.host_header",
       albConfig(dataCenter("dc_a", "100"), liveness + R"(,"host_header":"h"}])")},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.path);
    fake().Reset();
    Value state = r().Run(
        {{.name = "create", .config = albConfig(dataCenter("dc_a", "100"), liveness + "}]")}});
    const Value edited = r().Config(tc.edited);
    auto done = r().ChangeWithUnknowns(state, WithUnknown(edited, {tc.path}), edited, "edit");
    EXPECT_EQ(Errors(done.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(done.planned, "version"), "<unknown>");
    EXPECT_EQ(Str(done.state, "version"), "1");
    r().ExpectNoChange(r().Read(done.state, "read"), edited, "after the apply");
  }
}

// A data centre made without `liveness_hosts` and `hostname` (stored null), written again with
// them as a module's defaults write them and its percent from a resource made in the same apply:
// the final plan, which finds the stored data centre or a new one, holds either way.
TEST_P(ApplicationLoadBalancer, DataCentreWithZeroValuesAndAPercentKnownOnlyAtApply) {
  const std::string zeros = R"(,"liveness_hosts":[],"hostname":"")";
  auto centre = [&](const std::string& origin, const std::string& percent) {
    std::string dc = dataCenter(origin, percent);
    return dc.substr(0, dc.size() - 1) + zeros + "}";
  };
  struct Case {
    const char* name;
    std::string config;
    bool changes;
  };
  const std::vector<Case> cases = {
      {"the stored percent", albConfig(centre("dc_a", "40") + "," + centre("dc_b", "60")), false},
      {"another percent", albConfig(centre("dc_a", "30") + "," + centre("dc_b", "70")), true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    fake().Reset();
    api().Reset();
    Value state =
        r().Run({{.name = "create",
                  .config = albConfig(dataCenter("dc_a", "40") + "," + dataCenter("dc_b", "60"))}});
    for (const auto& dc : state.GetAttr("data_centers").Elements()) {
      ASSERT_TRUE(dc.GetAttr("hostname").IsNull());
      ASSERT_TRUE(dc.GetAttr("liveness_hosts").IsNull());
    }
    const Value config = r().Config(tc.config);
    // The set orders its members by hash code: find dc_a's place.
    std::string at;
    const auto& members = config.GetAttr("data_centers").Elements();
    for (size_t i = 0; i < members.size(); ++i) {
      if (members[i].GetAttr("origin_id") == Value::String("dc_a")) at = std::to_string(i);
    }
    auto done = r().ChangeWithUnknowns(
        state, WithUnknown(config, {"data_centers." + at + ".percent"}), config, tc.name);
    EXPECT_EQ(Errors(done.diags), std::vector<std::string>{});
    int64_t percent = 0;
    for (const auto& dc : done.state.GetAttr("data_centers").Elements()) {
      if (dc.GetAttr("origin_id") == Value::String("dc_a")) {
        percent = dc.GetAttr("percent").AsNumber().ToInt64().value;
      }
    }
    EXPECT_EQ(percent, tc.changes ? 30 : 40);
    r().ExpectNoChange(r().Read(done.state, "read"), config, "after the apply");
  }
}

TEST_P(ApplicationLoadBalancer, LivenessHostsOfAKorvelzedOrigin) {
  fake().SeedOrigin("dc_z", "zdr.example.com", true);
  auto errs = r().PlanAndApplyErrors(
      r().Null(),
      r().Config(albConfig(R"({"latitude":0,"longitude":0,"continent":"EU","country":"DE",)"
                           R"("origin_id":"dc_z","hostname":"zdr.example.com",)"
                           R"("liveness_hosts":["h"],"percent":100})")),
      "korvelzed");
  EXPECT_EQ(errs, std::vector<std::string>{
                      "'liveness_hosts' field should be omitted for ZDR hostname: "
                      "\"zdr.example.com\". Liveness tests for this host can be configured in "
                      "DNS traffic management"});
}

// The activation's stored network; anything but a text is the programming error's text, never
// a silent empty network.
TEST(ALBActivationNetworkState, TextsAndOtherValues) {
  struct Case {
    sdk::schema::Any value;
    std::string stored;
    std::string err;
  };
  const std::vector<Case> cases = {
      {sdk::schema::Any(std::string("prod")), "PRODUCTION", ""},
      {sdk::schema::Any(std::string("production")), "PRODUCTION", ""},
      {sdk::schema::Any(std::string("PRODUCTION")), "PRODUCTION", ""},
      {sdk::schema::Any(std::string("staging")), "STAGING", ""},
      {sdk::schema::Any(std::string("STAGING")), "STAGING", ""},
      {sdk::schema::Any(std::string("Staging")), "", ""},
      {sdk::schema::Any(int64_t{5}), "", "value type is not a string: int"},
      {sdk::schema::Any(true), "", "value type is not a string: bool"},
      {sdk::schema::Any(), "", "value type is not a string: <nil>"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.value.String());
    auto [stored, err] = stateALBActivationNetwork(tc.value);
    EXPECT_EQ(stored, tc.stored);
    EXPECT_EQ(err ? err->Text() : "", tc.err);
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, ApplicationLoadBalancer, korvel::testing::BothServings(),
                         korvel::testing::ServingName);
INSTANTIATE_TEST_SUITE_P(Serving, HalfMadeLoadBalancer, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zephlins::testing
