// The policy activation resource in process and through the test host: the wait until active, the
// retry of a refusal about a property the platform does not know yet, Stop during the wait, and
// destroy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "pkg/providers/zephlins/policy_activation_waits.h"
#include "pkg/providers/zephlins/suite_test.h"

namespace providers::zephlins::testing {
namespace {

constexpr char kPolicyActivationType[] = "korvel_zephlins_policy_activation";

std::string activationConfig(int64_t policy, const std::string& network = "staging",
                             const std::string& properties = R"(["www.example.com"])") {
  return R"({"policy_id":)" + std::to_string(policy) + R"(,"network":")" + network +
         R"(","version":1,"associated_properties":)" + properties + "}";
}

// The capital N in propertyName makes the retry tests depend on the lower-casing that happens
// before the pattern is matched.
const std::string kUnknownProperty = R"(requested propertyName "www.example.com" does not exist)";

class PolicyActivation : public Suite {
 protected:
  ResourceHarness& r() { return res(kPolicyActivationType); }
};

// The expected paths and IDs contain a literal 100, so the test relies on the first seeded policy
// getting that number.
TEST_P(PolicyActivation, WaitsUntilActiveThenDetachesOnDestroy) {
  int64_t id = fake().Seed("p");
  fake().SetPendingListings(3);
  const std::string activations = kPolicies + "/" + std::to_string(id) + "/activations";
  Value state = r().Run(
      {{.name = "activate",
        .config = activationConfig(id, "production"),
        .state = {
            {"id", "100:prod"}, {"status", "active"}, {"network", "prod"}, {"version", "1"}}}});
  // The configuration says "production", yet both the request and the stored state must carry
  // "prod".
  EXPECT_EQ(bodies("POST", kPolicies + "/100/versions/1/activations"),
            std::vector<std::string>{
                R"({"network":"prod","additionalPropertyNames":["www.example.com"]})"});
  // Three pending listings and one that shows the activation as active make four requests. It is a
  // lower bound because the read at the end of create lists once more.
  EXPECT_GE(api().RequestsTo("GET", activations).size(), 4u);

  // Already active for exactly these properties: nothing is sent.
  api().Reset();
  // Starts without a state, so this goes through create again, now with the short spelling "p". It
  // must resolve to the same network for the existing activation to be found.
  Value again = r().Run({{.name = "already active", .config = activationConfig(id, "p")}});
  EXPECT_TRUE(api().RequestsTo("POST", kPolicies + "/100/versions/1/activations").empty());

  api().Reset();
  // Uses the state of the first run, whose ID "100:prod" tells delete which network to detach
  // from.
  r().Run({{.name = "destroy", .destroy = true}}, state);
  EXPECT_EQ(api().RequestsTo("DELETE", kPolicies + "/100/properties/500").size(), 1u);
}

TEST_P(PolicyActivation, ARefusalAboutAnUnknownPropertyIsRetried) {
  int64_t id = fake().Seed("p");
  // Two refusals and one acceptance give the three POST requests counted below.
  fake().RefuseActivations(2, kUnknownProperty);
  r().Run({{.name = "accepted on the third attempt",
            .config = activationConfig(id),
            .state = {{"status", "active"}, {"id", "100:staging"}}}});
  EXPECT_EQ(api().RequestsTo("POST", kPolicies + "/100/versions/1/activations").size(), 3u);
}

TEST_P(PolicyActivation, OtherRefusalsAndUnknownPropertiesForGood) {
  int64_t id = fake().Seed("p");
  // This text does not speak of a missing property, so the first refusal is final and exactly one
  // POST is expected.
  fake().RefuseActivations(1, "the network is closed");
  auto out = r().Change(r().Null(), r().Config(activationConfig(id)), "refused");
  ASSERT_EQ(Errors(out.diags).size(), 1u);
  // rfind with position 0 tests for a prefix; what follows the line break, the platform's own
  // reply, is left open.
  EXPECT_EQ(Errors(out.diags)[0].rfind("policy activation create: activate policy version: API "
                                       "error: \n",
                                       0),
            0u)
      << Errors(out.diags)[0];
  EXPECT_EQ(api().RequestsTo("POST", kPolicies + "/100/versions/1/activations").size(), 1u);

  // Seven attempts, then the retry gives up.
  api().Reset();
  // 100 refusals are far more than the retry allows, so the limit ends the attempts and not an
  // acceptance. The delay factors 1 to 32 allow six retries, which with the first attempt makes
  // seven.
  fake().RefuseActivations(100, kUnknownProperty);
  out = r().Change(r().Null(), r().Config(activationConfig(id)), "never known");
  ASSERT_EQ(Errors(out.diags).size(), 1u);
  EXPECT_NE(Errors(out.diags)[0].find("does not exist"), std::string::npos);
  EXPECT_EQ(api().RequestsTo("POST", kPolicies + "/100/versions/1/activations").size(), 7u);
}

// No policy is seeded, and the single expected error is the validator's, so the name has to be
// refused before a lookup of policy 100 could fail.
TEST_P(PolicyActivation, ABadNetworkIsRefusedAtValidation) {
  auto errs = r().PlanAndApplyErrors(r().Null(), r().Config(activationConfig(100, "qa")), "qa");
  EXPECT_EQ(errs, std::vector<std::string>{"'qa' is an invalid network value: should be "
                                           "'production', 'prod', 'p', 'staging', 'stag' or 's'"});
}

INSTANTIATE_TEST_SUITE_P(Serving, PolicyActivation, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

// Stop ends the provider's operations for good: a provider of its own.
class PolicyActivationStop : public ::testing::TestWithParam<korvel::testing::Serving> {};

TEST_P(PolicyActivationStop, StopEndsAWaitingActivation) {
  korvel::testing::SuiteProvider<FakeZephlins> s;
  auto options = korvel::testing::ServedOptions(GetParam(), Subprovider());
  s.Start(options, {kPolicyActivationType});
  ASSERT_EQ(s.failure, "");
  if (!s.skip.empty()) GTEST_SKIP() << s.skip;
  ResourceHarness activation(*s.provider, kPolicyActivationType, {"network"});
  int64_t id = s.fake.Seed("p");
  // With a million pending listings the activation does not become active during the test, so only
  // Stop can end the wait.
  s.fake.SetPendingListings(1'000'000);
  // Change blocks until the activation ends, so it needs its own thread. The lambda refers to s,
  // activation and id; the future is declared after them and its destructor waits for the task, so
  // they outlive it.
  auto pending = std::async(std::launch::async, [&] {
    return activation.Change(activation.Null(), activation.Config(activationConfig(id)), "waiting");
  });
  const std::string path = kPolicies + "/" + std::to_string(id) + "/activations";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Stop must arrive while create is polling and not before it has started. Three listings show
  // that the wait is running, and the deadline keeps the loop from spinning forever if they never
  // come.
  while (s.api->RequestsTo("GET", path).size() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GE(s.api->RequestsTo("GET", path).size(), 3u) << "polls of the waiting activation";
  s.provider->StopProvider();
  // The bounded wait turns a Stop that has no effect into a failed assertion before get() is
  // called, which would otherwise block without limit.
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  auto out = pending.get();
  // The polls pause 5 ms here, so Stop can also land during a poll's request, which then ends
  // with the request's own text.
  auto errs = Errors(out.diags);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_THAT(errs[0],
              ::testing::AnyOf(
                  ::testing::Eq("policy activation create: operation canceled while "
                                "waiting for policy activation status"),
                  ::testing::AllOf(::testing::StartsWith("policy activation create: list policy "
                                                         "activations: request failed: Get \""),
                                   ::testing::EndsWith("\": context canceled"))));
}

INSTANTIATE_TEST_SUITE_P(Serving, PolicyActivationStop, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

// Sets only the fields that the list helpers are tested on; the network and the IDs keep their
// defaults.
zc::PolicyActivation activationOf(const std::string& property, int64_t version, int64_t date,
                                  const std::string& status = "active") {
  zc::PolicyActivation a;
  a.PropertyInfo.Name = property;
  a.PolicyInfo.Version = version;
  a.PolicyInfo.ActivationDate = date;
  a.PolicyInfo.Status = status;
  return a;
}

TEST(PolicyActivationLists, NewestBlockAndActiveNames) {
  // The entries are deliberately not in date order: b and c share the newest date 20, a is older,
  // and d is pending under another version.
  zc::PolicyActivations list = {activationOf("a", 2, 10), activationOf("b", 2, 20),
                                activationOf("c", 2, 20), activationOf("d", 1, 5, "pending")};
  auto block = filterActivations(list, 2, {"b", "c"});
  ASSERT_EQ(block.size(), 2u);
  // Although a is active in version 2, its date 10 keeps it out of the newest block {b, c}, so
  // asking for a and b yields nothing.
  EXPECT_TRUE(filterActivations(list, 2, {"a", "b"}).empty());
  EXPECT_TRUE(filterActivations(list, 1, {"b"}).empty());
  // Without names there is nothing to look for, and the whole newest block, b and c, comes back.
  EXPECT_EQ(filterActivations(list, 2, {}).size(), 2u);
  // A newest activation dated 0 takes the next one along.
  zc::PolicyActivations undated = {activationOf("x", 1, 0), activationOf("y", 1, -5)};
  EXPECT_EQ(filterActivations(undated, 1, {"y"}).size(), 2u);
  // Dates and versions play no part here: a counts despite its older date, d is left out as
  // pending, and the names come back sorted, as the comparison with the wanted list requires.
  EXPECT_EQ(getActiveProperties(list), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace providers::zephlins::testing
