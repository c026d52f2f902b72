// Descriptions and subscriptions in process and through the test host.
#include "pkg/providers/networklists/resource_korvel_networklist_subscription.h"

#include <gtest/gtest.h>

#include "pkg/providers/networklists/suite_test.h"
#include "pkg/tools/tools.h"

namespace providers::networklists::testing {
namespace {

const std::string kSubscriptionLists = std::string(kRoot) + "/network-lists";
const std::string kSubscribe = std::string(kRoot) + "/notifications/subscribe";
const std::string kUnsubscribe = std::string(kRoot) + "/notifications/unsubscribe";
const std::string kSubscriptions = std::string(kRoot) + "/notifications/subscriptions";

using Pairs = std::set<std::pair<std::string, std::string>>;

class Description : public Suite {
 protected:
  ResourceHarness& r() { return res("korvel_networklist_description"); }
};

TEST_P(Description, SetsNameAndDescriptionImportsAndForgets) {
  std::string id = fake().Seed("Blocked", "IP", {"10.0.0.1"});
  Value state = r().Run({
      {.name = "describe",
       .config = R"({"network_list_id":")" + id + R"(","name":"Blocked v2","description":"new"})",
       .state = {{"id", id}},
       .requests = std::vector<std::string>{"PUT " + kSubscriptionLists + "/" + id + "/details",
                                            "GET " + kSubscriptionLists + "/" + id}},
  });
  EXPECT_EQ(bodies("PUT", kSubscriptionLists + "/" + id + "/details"),
            std::vector<std::string>{R"({"name":"Blocked v2","description":"new"})"});
  EXPECT_EQ(fake().List(id)->at("list"), nlohmann::json({"10.0.0.1"})) << "elements untouched";

  r().Run({{.name = "destroy", .destroy = true, .requests = std::vector<std::string>{}}}, state);
  EXPECT_EQ(fake().List(id)->at("description"), "new");

  Value imported = r().Run({{.name = "import", .import_id = id, .state = {{"id", id}}}});
  EXPECT_EQ(Str(imported, "name"), "<null>") << "filled by the next apply";

  r().Run({{.name = "missing list",
            .config = R"({"network_list_id":"NL_9","name":"x","description":"y"})",
            .error = "Title: Not Found; Type: not_found; Detail: network list NL_9 not found"}});
}

INSTANTIATE_TEST_SUITE_P(Serving, Description, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

class Subscription : public Suite {
 protected:
  ResourceHarness& r() { return res("korvel_networklist_subscription"); }
};

TEST_P(Subscription, ChangesReachThePlatform) {
  Value state = r().Run({{
      .name = "subscribe",
      .config = R"({"recipients":["a@example.com","b@example.com"],"network_list":["L1"]})",
      .state = {{"id", subscriptionID({"a@example.com", "b@example.com"}, {"L1"})}},
      .requests = std::vector<std::string>{"POST " + kSubscribe, "GET " + kSubscriptions},
  }});
  EXPECT_EQ(fake().Subscriptions(), (Pairs{{"a@example.com", "L1"}, {"b@example.com", "L1"}}));

  // Removing a recipient unsubscribes it before the rest is subscribed again.
  state =
      r().Run({{.name = "drop b",
                .config = R"({"recipients":["a@example.com"],"network_list":["L1"]})",
                .requests = std::vector<std::string>{"POST " + kUnsubscribe, "POST " + kSubscribe,
                                                     "GET " + kSubscriptions}}},
              state);
  EXPECT_EQ(bodies("POST", kUnsubscribe),
            std::vector<std::string>{R"({"recipients":["b@example.com"],"uniqueIds":["L1"]})"});
  EXPECT_EQ(fake().Subscriptions(), (Pairs{{"a@example.com", "L1"}}));

  // Adding a recipient and swapping a list: the kept recipient leaves the dropped list. The
  // identifier, made from both, is known only once the apply has written them.
  const std::string swapped =
      R"({"recipients":["a@example.com","c@example.com"],"network_list":["L2"]})";
  EXPECT_EQ(Str(r().Plan(state, r().Config(swapped), "swap planned").value, "id"), "<unknown>");
  state = r().Run({{.name = "add c, swap lists",
                    .config = swapped,
                    .state = {{"id", subscriptionID({"a@example.com", "c@example.com"}, {"L2"})}}}},
                  state);
  EXPECT_EQ(bodies("POST", kUnsubscribe),
            std::vector<std::string>{R"({"recipients":["a@example.com"],"uniqueIds":["L1"]})"});
  EXPECT_EQ(fake().Subscriptions(), (Pairs{{"a@example.com", "L2"}, {"c@example.com", "L2"}}));

  r().Run({{.name = "destroy",
            .destroy = true,
            .requests = std::vector<std::string>{"POST " + kUnsubscribe}}},
          state);
  EXPECT_EQ(fake().Subscriptions(), Pairs{});
}

INSTANTIATE_TEST_SUITE_P(Serving, Subscription, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

TEST(SubscriptionID, OrderCounts) {
  EXPECT_EQ(subscriptionID({"a", "b"}, {"L1"}),
            tools::GetSHAString("a b") + ":" + tools::GetSHAString("L1"));
  EXPECT_EQ(subscriptionID({"a", "b"}, {"L1"}).size(), 81u);
  EXPECT_NE(subscriptionID({"b", "a"}, {"L1"}), subscriptionID({"a", "b"}, {"L1"}));
}

TEST(SubscriptionChange, WhatIsTakenAway) {
  auto none = removedSubscriptions({"a"}, {"L1"}, {"a", "b"}, {"L1"});
  EXPECT_TRUE(none.empty());
  auto both = removedSubscriptions({"a", "b"}, {"L1", "L2"}, {"a"}, {"L2"});
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].recipients, std::vector<std::string>{"b"});
  EXPECT_EQ(both[0].lists, (std::vector<std::string>{"L1", "L2"}));
  EXPECT_EQ(both[1].recipients, std::vector<std::string>{"a"});
  EXPECT_EQ(both[1].lists, std::vector<std::string>{"L1"});
}

}  // namespace
}  // namespace providers::networklists::testing
