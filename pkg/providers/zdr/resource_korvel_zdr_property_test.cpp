// The property's life: nested blocks kept in the configured order when the platform answers them
// in another, removals reaching the platform, the type rule.
#include <gtest/gtest.h>

#include "pkg/providers/zdr/suite_test.h"

namespace providers::zdr::testing {
namespace {

// Takes the korvel_zdr_property resource through create, shrink, import and destroy, and through
// configurations that are refused, and checks both the Terraform state and what the fake platform
// stored. The config function builds the configurations, and the first test hands the state one
// step returns to the next, so its steps work on the same property and depend on their order. Each
// test runs once for each serving.
const std::string kProps = std::string(kDomains) + "/ex.zdr.net/properties";

class Property : public Suite {
 protected:
  // The base set-up runs first: a test starts from an empty fake, so the domain has to be put in
  // afterwards for the property to have a place.
  void SetUp() override {
    Suite::SetUp();
    fake().SeedDomain("ex.zdr.net");
  }
  ResourceHarness& r() { return res("korvel_zdr_property"); }
};

// With both set there are targets 11 and 12 and the tests http and tcp; without it the second of
// each is gone and the first is unchanged, so going from true to false is a pure removal.
// liveness_test has to stay the last key, because a test below cuts the text from there.
std::string config(bool both) {
  std::string targets =
      R"({"datacenter_id":11,"enabled":true,"weight":0.5,"servers":["1.2.3.4","1.2.3.5"]})";
  if (both) targets += R"(,{"datacenter_id":12,"enabled":true,"weight":0.5,"servers":["5.6.7.8"]})";
  // The http test names no port, which lets the create step check the 80 that gets stored. Its
  // password is the text that the secrets test looks for in the log.
  std::string tests =
      R"({"name":"http","test_interval":60,"test_object":"/h","test_object_protocol":"HTTP",)"
      R"("test_timeout":0.1,"test_object_password":"pw-very-secret-value",)"
      R"("http_header":[{"name":"Host","value":"www"}]})";
  if (both) {
    tests += R"(,{"name":"tcp","test_interval":30,"test_object":"/t","test_object_protocol":)"
             R"("TCP","test_timeout":2.5})";
  }
  return R"({"domain":"ex.zdr.net","name":"www","type":"weighted-round-robin",)"
         R"("score_aggregation_type":"median","handout_limit":8,"handout_mode":"normal",)"
         R"("traffic_target":[)" +
         targets + R"(],"liveness_test":[)" + tests + "]}";
}

TEST_P(Property, ConfiguredOrderKeptAndRemovalsReachThePlatform) {
  // From here the fake answers lists in reverse, so a state copied straight from the answer would
  // hold 12 before 11.
  fake().ReverseLists(true);
  Value state = r().Run({{
      .name = "create",
      .config = config(true),
      .state = {{"id", "ex.zdr.net:www"}, {"dynamic_ttl", "300"}},
      .requests = std::vector<std::string>{"PUT " + kProps + "/www", "GET " + kStatus,
                                           "GET " + kStatus, "GET " + kProps + "/www"},
  }});
  // This is what the fake holds, not what it answers, so datacenter 11 is at index 0 despite the
  // reversal. The port 80 and the TTL 300 are stored although the configuration gives neither.
  auto stored = *fake().Object("ex.zdr.net", "properties", "www");
  EXPECT_EQ(stored["trafficTargets"][0]["datacenterId"], 11);
  EXPECT_EQ(stored["livenessTests"][0]["testTimeout"], 0.1);
  EXPECT_EQ(stored["livenessTests"][0]["testObjectPort"], 80);
  EXPECT_EQ(stored["dynamicTTL"], 300);
  const std::string targets = Str(state, "traffic_target");
  // The blocks are compared by their position in the state's text; if 11 were missing, find would
  // give npos and the check would fail too.
  EXPECT_LT(targets.find(R"("datacenter_id":11)"), targets.find(R"("datacenter_id":12)"))
      << "the configured order, not the platform's: " << targets;

  // One target and one test fewer: the platform loses them too, and the plan settles.
  state = r().Run({{.name = "remove one of each", .config = config(false)}}, state);
  stored = *fake().Object("ex.zdr.net", "properties", "www");
  EXPECT_EQ(stored["trafficTargets"].size(), 1u);
  EXPECT_EQ(stored["livenessTests"].size(), 1u);

  // Without any liveness test the platform's tests go as well.
  std::string none = config(false);
  // erase with only a position cuts to the end of the text, the closing brace included, so the
  // brace is put back after it.
  none.erase(none.find(R"(,"liveness_test")"));
  none += "}";
  state = r().Run({{.name = "remove all tests", .config = none}}, state);
  EXPECT_FALSE(fake().Object("ex.zdr.net", "properties", "www")->contains("livenessTests"));

  // The import starts from the id alone and its result is dropped; the destroy after it goes on
  // from the state of the last change.
  r().Run(
      {{.name = "import",
        .import_id = "ex.zdr.net:www",
        .state = {
            {"id", "ex.zdr.net:www"}, {"domain", "ex.zdr.net"}, {"wait_on_complete", "true"}}}});
  r().Run({{.name = "destroy", .destroy = true}}, state);
  EXPECT_FALSE(fake().Object("ex.zdr.net", "properties", "www"));
}

TEST_P(Property, TypeRuleDenialAndSecrets) {
  std::string stat = config(true);
  // The 20 is the length of "weighted-round-robin", so exactly the type's value is replaced and
  // the targets stay in.
  stat.replace(stat.find("weighted-round-robin"), 20, "Static");
  // The empty request list states that the refusal comes before anything is sent.
  r().Run({{.name = "static with targets",
            .config = stat,
            .error = "property Create failed. Static property cannot have traffic targets",
            .requests = std::vector<std::string>{}}});
  // 29 is the first value below the range, and failover without targets keeps the rule for static
  // properties out of the way.
  r().Run({{.name = "bad ttl",
            .config = R"({"domain":"ex.zdr.net","name":"w","type":"failover","dynamic_ttl":29,)"
                      R"("score_aggregation_type":"median","handout_limit":8,)"
                      R"("handout_mode":"normal"})",
            .error = "dynamic_ttl value must be between 30 and 3600"}});

  // Here the platform itself refuses: the PUT is sent, but no status poll or read back follows it.
  fake().DenyNext("Property www: traffic target 11 is not a datacenter");
  r().Run({{.name = "denied",
            .config = config(true),
            .error = "Property www: traffic target 11 is not a datacenter",
            .requests = std::vector<std::string>{"PUT " + kProps + "/www"}}});
  EXPECT_FALSE(fake().Object("ex.zdr.net", "properties", "www")) << "nothing stored";

  r().Run({{.name = "create", .config = config(true)}});
  // Only the test host's plugin writes a debug log.
  if (GetParam() == korvel::testing::Serving::TestHost) {
    std::string err = shared_->provider->StderrWith("Proposed New Property");
    // This shows that the proposed property did reach the log; without it, the missing password
    // would prove nothing.
    EXPECT_NE(err.find("Proposed New Property"), std::string::npos);
    EXPECT_EQ(err.find("pw-very-secret-value"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, Property, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zdr::testing
