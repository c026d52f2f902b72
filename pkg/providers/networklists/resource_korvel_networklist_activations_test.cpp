// Activations in process and through the test host: the wait until "ACTIVATED", a refused
// activation, a new activation when the sync point moves, and a destroy that only forgets.
#include "pkg/providers/networklists/resource_korvel_networklist_activations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "pkg/providers/networklists/suite_test.h"

namespace providers::networklists::testing {
namespace {

constexpr char kType[] = "korvel_networklist_activations";
const std::string kLists = std::string(kRoot) + "/network-lists";

class Activations : public Suite {
 protected:
  ResourceHarness& r() { return res(kType); }
  std::string config(const std::string& list, int syncPoint, const std::string& extra = "") {
    return R"({"network_list_id":")" + list + R"(","sync_point":)" + std::to_string(syncPoint) +
           R"(,"notification_emails":["ops@example.com"])" + extra + "}";
  }
};

TEST_P(Activations, ActivatesOnStagingAndWaitsUntilActivated) {
  std::string id = fake().Seed("Blocked", "IP", {"10.0.0.1"});
  fake().SetActivatedAfter(2);
  const std::string activation = std::string(kRoot) + "/activations/1000";
  Value state = r().Run({{
      .name = "activate",
      .config = config(id, 1),
      .state = {{"id", "1000"},
                {"status", "ACTIVATED"},
                {"network", "STAGING"},
                {"notes", "Activation Comments"},
                {"sync_point", "1"}},
      // The request and its status, two pending reads and the activated one, then the read.
      .requests =
          std::vector<std::string>{"POST " + kLists + "/" + id + "/environments/STAGING/activate",
                                   "GET " + kLists + "/" + id + "/environments/STAGING/status",
                                   "GET " + activation, "GET " + activation, "GET " + activation,
                                   "GET " + activation, "GET " + kLists + "/" + id},
  }});
  EXPECT_EQ(bodies("POST", kLists + "/" + id + "/environments/STAGING/activate"),
            std::vector<std::string>{R"({"network":"STAGING","comments":"Activation Comments",)"
                                     R"("notificationRecipients":["ops@example.com"]})"});

  // The list changes: its new sync point plans a new activation, whose identifier the plan
  // cannot know; the status stays the activated one the update waits for.
  fake().SetElements(id, {"10.0.0.1", "10.0.0.2"});
  fake().SetActivatedAfter(0);
  const std::string again = config(id, 2, R"(,"network":"PRODUCTION","notes":"v2")");
  {
    Value planned = r().Plan(state, r().Config(again), "again planned").value;
    EXPECT_EQ(Str(planned, "id"), "<unknown>");
    EXPECT_EQ(Str(planned, "status"), "ACTIVATED");
    // A stored status other than activated becomes the activated one.
    Value pending = state.WithAttr("status", Value::String("PENDING_ACTIVATION"));
    planned = r().Plan(pending, r().Config(again), "again planned, pending").value;
    EXPECT_EQ(Str(planned, "id"), "<unknown>");
    EXPECT_EQ(Str(planned, "status"), "<unknown>");
  }
  state = r().Run({{.name = "activate again",
                    .config = again,
                    .state = {{"id", "1001"}, {"status", "ACTIVATED"}, {"sync_point", "2"}}}},
                  state);
  EXPECT_EQ(
      api().RequestsTo("POST", kLists + "/" + id + "/environments/PRODUCTION/activate").size(), 1u);

  auto out = r().Remove(state, "destroy");
  EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{});
  ASSERT_EQ(out.diags.size(), 1u);
  EXPECT_EQ(out.diags[0].summary,
            "removing activation resource (will be removed from local state only)");
  EXPECT_TRUE(out.state.IsNull());
  EXPECT_TRUE(
      api().RequestsMatching("POST", kLists + "/{id}/environments/{env}/deactivate").empty());
}

// A sync point other than the list's (a literal one higher or lower, or one known only at
// apply): the apply answers the one configured, and a refresh reads the list's, so the next plan
// asks for another activation until the configuration names the list's own.
TEST_P(Activations, ASyncPointOtherThanTheListsIsAnsweredAsConfigured) {
  std::string id = fake().Seed("Blocked", "IP", {"10.0.0.1"});
  for (int configured : {2, 0}) {
    SCOPED_TRACE(configured);
    const Value cfg = r().Config(config(id, configured));
    auto made = r().ChangeWithUnknowns(
        r().Null(), korvel::testing::WithUnknown(cfg, {"sync_point"}), cfg, "create");
    ASSERT_EQ(korvel::testing::Errors(made.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(made.state, "sync_point"), std::to_string(configured));
    auto read = r().Refresh(made.state);
    ASSERT_EQ(korvel::testing::Errors(read.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(read.state, "sync_point"), "1");
    auto again = r().Plan(read.state, cfg, "the list's sync point read");
    ASSERT_EQ(again.errors(), std::vector<std::string>{});
    EXPECT_EQ(Str(again.value, "sync_point"), std::to_string(configured));
    EXPECT_EQ(Str(again.value, "id"), "<unknown>");

    // An update to another sync point answers it too; the list's own then settles.
    auto updated = r().Change(read.state, r().Config(config(id, 5)), "update");
    ASSERT_EQ(korvel::testing::Errors(updated.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(updated.state, "sync_point"), "5");
    r().ExpectNoChange(r().Refresh(updated.state).state, r().Config(config(id, 1)),
                       "the list's sync point");
  }
}

TEST_P(Activations, ARefusedActivationIsTheErrorWithThePlatformsText) {
  std::string id = fake().Seed("Blocked", "IP", {"10.0.0.1"});
  fake().RefuseActivations(
      400, R"({"type":"/network-list/error-types/invalid-state","title":"Invalid State",)"
           R"("detail":"An activation of this list is already in progress"})");
  r().Run({{.name = "refused",
            .config = config(id, 1),
            .error = "Title: Invalid State; Type: /network-list/error-types/invalid-state; "
                     "Detail: An activation of this list is already in progress",
            .requests = std::vector<std::string>{"POST " + kLists + "/" + id +
                                                 "/environments/STAGING/activate"}}});
}

INSTANTIATE_TEST_SUITE_P(Serving, Activations, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

TEST(ActivationLock, RequestsGoOneAtATime) {
  auto api = FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  std::atomic<int> inFlight{0}, most{0};
  api->Handle("*", "/{rest...}", [&](const Call&, FakeResponse& out) {
    int now = ++inFlight;
    for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    --inFlight;
    out.JSON(R"({"activationId":1})");
  });
  auto client = nl::Client(session::testing::NewSession(api->server()));
  std::vector<std::thread> creates;
  for (int i = 0; i < 4; ++i) {
    creates.emplace_back([&, i] {
      auto result = createActivation(
          base::Background(), *client,
          {.UniqueID = "L" + std::to_string(i), .Action = "ACTIVATE", .Network = "STAGING"});
      EXPECT_EQ(result.err, nullptr) << base::Text(result.err);
    });
  }
  for (auto& t : creates) t.join();
  EXPECT_EQ(api->Count(), 8u) << "each request and its status read";
  EXPECT_EQ(most.load(), 1) << "the activation requests never overlap";
}

}  // namespace
}  // namespace providers::networklists::testing
