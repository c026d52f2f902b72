// The bypass network list operations on the wire: the policy in the body beside the lists, and
// an absent list against an empty one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

// The geographic part has "networkList" twice, an object and then the array inside it, so "G1" is
// found only if both levels are decoded. "G1" and "A1" differ so that mixed-up lists would show.
constexpr char kUpdated[] =
    R"({"block":"blockSpecificIPGeo","geoControls":{"networkList":{"networkList":["G1"]}},)"
    R"("ipControls":{"allowedIPNetworkLists":{"networkList":["A1"]},)"
    R"("blockedIPNetworkLists":{"networkList":[]}}})";

// The three operations share one path; the two PUTs differ in the record that their answer is
// decoded into.
std::vector<OpCase> bypassCases() {
  std::vector<OpCase> c;
  c.push_back(OnPolicyCase<GetQELBypassNetworkListsRequest, GetQELBypassNetworkListsResponse>(
      {.name = "GetQELBypassNetworkLists",
       .want = {"GET", "/bypass-network-lists"},
       .answer = R"({"networkLists":[{"name":"Office","id":"12_OFFICE"}]})",
       .words = "get QEL bypass network lists"},
      &APPSEC::GetQELBypassNetworkLists, {}, [](const GetQELBypassNetworkListsResponse& out) {
        // The size is asserted first because the next line indexes the list.
        ASSERT_EQ(out.NetworkLists.size(), 1u);
        EXPECT_EQ(out.NetworkLists[0].ID, "12_OFFICE");
      }));
  // The same list ID is given twice on purpose: the body must carry both, in order, with no
  // removal of duplicates. The policy ID appears in the body as well as in the path.
  c.push_back(OnPolicyCase<UpdateQELBypassNetworkListsRequest, UpdateQELBypassNetworkListsResponse>(
      {.name = "UpdateQELBypassNetworkLists",
       .want = {"PUT",
                "/bypass-network-lists",
                {},
                R"({"policyId":"p1","networkLists":["12_OFFICE","12_OFFICE"]})"},
       .statuses = {200, 201},
       .answer = kUpdated,
       .words = "update QEL bypass network lists"},
      &APPSEC::UpdateQELBypassNetworkLists,
      {.NetworkLists = std::vector<std::string>{"12_OFFICE", "12_OFFICE"}},
      [](const UpdateQELBypassNetworkListsResponse& out) {
        // The C++ member is called BlockedIPNetworkLists, but its JSON key is the outer
        // "networkList".
        EXPECT_EQ(out.GeoControls.BlockedIPNetworkLists.NetworkList,
                  std::vector<std::string>{"G1"});
        EXPECT_EQ(out.IPControls.AllowedIPNetworkLists.NetworkList, std::vector<std::string>{"A1"});
      }));
  {
    // NetworkLists belongs to the base struct, and a designated initializer cannot name a base's
    // member, so the request is filled in separate statements.
    RemoveQELBypassNetworkListsRequest remove;
    // Calling emplace() with no arguments gives the optional an empty vector, which is written as
    // []. Without this line the body would hold null.
    remove.NetworkLists.emplace();
    c.push_back(
        OnPolicyCase<RemoveQELBypassNetworkListsRequest, RemoveQELBypassNetworkListsResponse>(
            {.name = "RemoveQELBypassNetworkLists",
             .want = {"PUT", "/bypass-network-lists", {}, R"({"policyId":"p1","networkLists":[]})"},
             .statuses = {200, 201},
             .answer = R"({"networkLists":[]})",
             .words = "remove QEL bypass network lists"},
            &APPSEC::RemoveQELBypassNetworkLists, remove,
            [](const RemoveQELBypassNetworkListsResponse& out) {
              EXPECT_TRUE(out.NetworkLists.empty());
            }));
  }
  return c;
}

INSTANTIATE_TEST_SUITE_P(BypassNetworkLists, OperationTest, ::testing::ValuesIn(bypassCases()),
                         CaseName);

// An absent list is null, an empty one []; the removal sends what the update would.
TEST(BypassNetworkLists, AbsentAndEmptyListsAndTheRemovalsBody) {
  // The same answer serves both calls. For the update it has none of the keys its record knows,
  // and the call must still succeed.
  Fake l(R"({"networkLists":null})");
  ASSERT_TRUE(l.ok());
  const base::Context ctx = base::Background();
  ASSERT_EQ(l.Client()
                .UpdateQELBypassNetworkLists(ctx, OnPolicy(UpdateQELBypassNetworkListsRequest{}))
                .err,
            nullptr);
  ASSERT_EQ(l.Client()
                .RemoveQELBypassNetworkLists(ctx, OnPolicy(RemoveQELBypassNetworkListsRequest{}))
                .err,
            nullptr);
  // Requests are recorded in the order they were sent: index 0 is the update and index 1 the
  // removal.
  auto sent = l.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Body, R"({"policyId":"p1","networkLists":null})");
  // Both requests list their JSON fields through one macro, so equal values must give equal
  // bodies. The removal does not turn an absent list into an empty one by itself; the caller has
  // to set it.
  EXPECT_EQ(sent[1].Body, sent[0].Body);
  EXPECT_EQ(sent[1].Path, sent[0].Path);
}

// No key of these records has omitempty, so a default record still writes the whole nested shape,
// with lists that were not filled as null.
TEST(BypassNetworkLists, UpdateAnswerRecordsWriteEveryKey) {
  EXPECT_EQ(base::json::Marshal(UpdateQELBypassNetworkListsResponse{}).value,
            R"({"block":"","geoControls":{"networkList":{"networkList":null}},)"
            R"("ipControls":{"allowedIPNetworkLists":{"networkList":null},)"
            R"("blockedIPNetworkLists":{"networkList":null}}})");
}

}  // namespace
}  // namespace appsec::testing
