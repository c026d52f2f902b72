// Rate policies and their actions on the wire, with the identifier filters.
#include "apiclient/pkg/appsec/controls_test.h"

namespace appsec::testing {
namespace {

constexpr char kBlankRatePolicy[] =
    "struct validation: ConfigID: cannot be blank; ConfigVersion: cannot be blank; RatePolicyID: "
    "cannot be blank.";
constexpr char kBlankRatePolicies[] =
    "struct validation: ConfigID: cannot be blank; ConfigVersion: cannot be blank.";

constexpr char kList[] =
    R"({"ratePolicies":[{"id":5,"name":"a","used":{"by":[1]},"sameActionOnIpv":true},)"
    R"({"id":6,"name":"b"},{"id":5,"name":"c"}]})";
constexpr char kActions[] =
    R"({"ratePolicyActions":[{"id":5,"ipv4Action":"deny","ipv6Action":"alert"},)"
    R"({"id":6,"ipv4Action":"none"},{"id":5,"ipv4Action":"alert"}]})";

std::vector<OpCase> cases() {
  std::vector<OpCase> c;
  c.push_back({"CreateRatePolicy",
               DoCheck(&APPSEC::CreateRatePolicy,
                       CreateRatePolicyRequest{.ID = 99,
                                               .ConfigID = 7,
                                               .ConfigVersion = 3,
                                               .JsonPayloadRaw = base::json::RawMessage(kDocument)},
                       [](const CreateRatePolicyResponse& out) { EXPECT_EQ(out.ID, 12); }),
               {"POST", "/appsec/v1/configs/7/versions/3/rate-policies", {}, kDocument},
               {200, 201},
               R"({"id":12,"name":"doc"})",
               "create rate policy",
               Do(&APPSEC::CreateRatePolicy, CreateRatePolicyRequest{}),
               kBlankRatePolicies});
  c.push_back({"UpdateRatePolicy",
               Do(&APPSEC::UpdateRatePolicy,
                  UpdateRatePolicyRequest{.RatePolicyID = 12,
                                          .ConfigID = 7,
                                          .ConfigVersion = 3,
                                          .JsonPayloadRaw = base::json::RawMessage(kDocument)}),
               {"PUT", "/appsec/v1/configs/7/versions/3/rate-policies/12", {}, kDocument},
               {200, 201},
               R"({"id":12})",
               "update rate policy",
               Do(&APPSEC::UpdateRatePolicy, UpdateRatePolicyRequest{}),
               kBlankRatePolicy});
  c.push_back({"GetRatePolicy",
               DoCheck(&APPSEC::GetRatePolicy,
                       GetRatePolicyRequest{.ConfigID = 7, .ConfigVersion = 3, .RatePolicyID = 12},
                       [](const GetRatePolicyResponse& out) {
                         EXPECT_EQ(out.Name, "p");
                         EXPECT_EQ(out.ID, 0);
                         EXPECT_FALSE(out.Used);
                       }),
               {"GET", "/appsec/v1/configs/7/versions/3/rate-policies/12"},
               {200},
               R"({"id":12,"name":"p","used":true})",
               "get rate policy",
               Do(&APPSEC::GetRatePolicy, GetRatePolicyRequest{}),
               kBlankRatePolicy});
  c.push_back({"GetRatePolicies",
               DoCheck(&APPSEC::GetRatePolicies,
                       GetRatePoliciesRequest{.ConfigID = 7, .ConfigVersion = 3, .RatePolicyID = 5},
                       [](const GetRatePoliciesResponse& out) {
                         ASSERT_EQ(out.RatePolicies.size(), 2u);
                         EXPECT_EQ(out.RatePolicies[0].Name, "a");
                         EXPECT_EQ(out.RatePolicies[1].Name, "c");
                         EXPECT_EQ(out.RatePolicies[0].Used.bytes(), R"({"by":[1]})");
                         EXPECT_TRUE(out.RatePolicies[0].SameActionOnIpv);
                       }),
               {"GET", "/appsec/v1/configs/7/versions/3/rate-policies"},
               {200},
               kList,
               "get rate policies",
               Do(&APPSEC::GetRatePolicies, GetRatePoliciesRequest{.RatePolicyID = 5}),
               kBlankRatePolicies});
  c.push_back({"RemoveRatePolicy",
               Do(&APPSEC::RemoveRatePolicy,
                  RemoveRatePolicyRequest{.ConfigID = 7, .ConfigVersion = 3, .RatePolicyID = 12}),
               {"DELETE", "/appsec/v1/configs/7/versions/3/rate-policies/12"},
               {200, 204},
               R"({"id":12})",
               "remove rate policy",
               Do(&APPSEC::RemoveRatePolicy, RemoveRatePolicyRequest{}),
               kBlankRatePolicy});
  c.push_back(
      {"GetRatePolicyAction",
       DoCheck(&APPSEC::GetRatePolicyAction,
               GetRatePolicyActionRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1", .ID = 6},
               [](const GetRatePolicyActionResponse& out) {
                 EXPECT_EQ(out.RatePolicyActions.size(), 3u);
               }),
       {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p1/rate-policies"},
       {200},
       kActions,
       "get rate policy action",
       Do(&APPSEC::GetRatePolicyAction, GetRatePolicyActionRequest{}),
       kBlankPolicy,
       Do(&APPSEC::GetRatePolicyAction,
          GetRatePolicyActionRequest{.ConfigID = 7, .Version = 3, .PolicyID = kOddPolicy}),
       std::string("/appsec/v1/configs/7/versions/3/security-policies/") + kOddPolicyPath +
           "/rate-policies",
       Do(&APPSEC::GetRatePolicyAction,
          GetRatePolicyActionRequest{.ConfigID = 7, .Version = 3, .PolicyID = ".."})});
  c.push_back(
      {"GetRatePolicyActions",
       DoCheck(&APPSEC::GetRatePolicyActions,
               GetRatePolicyActionsRequest{
                   .ConfigID = 7, .Version = 3, .PolicyID = "p1", .RatePolicyID = 5},
               [](const GetRatePolicyActionsResponse& out) {
                 ASSERT_EQ(out.RatePolicyActions.size(), 2u);
                 EXPECT_EQ(out.RatePolicyActions[0].Ipv6Action, "alert");
                 EXPECT_EQ(out.RatePolicyActions[1].Ipv4Action, "alert");
               }),
       {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p1/rate-policies"},
       {200},
       kActions,
       "get rate policy actions",
       Do(&APPSEC::GetRatePolicyActions, GetRatePolicyActionsRequest{}),
       kBlankPolicy});
  c.push_back(
      {"UpdateRatePolicyAction",
       DoCheck(&APPSEC::UpdateRatePolicyAction,
               UpdateRatePolicyActionRequest{
                   .ConfigID = 7, .Version = 3, .PolicyID = "p1", .RatePolicyID = 12},
               [](const UpdateRatePolicyActionResponse& out) { EXPECT_EQ(out.ID, 12); }),
       {"PUT",
        "/appsec/v1/configs/7/versions/3/security-policies/p1/rate-policies/12",
        {},
        R"({"ipv4Action":"","ipv6Action":""})"},
       {200, 201},
       R"({"id":12,"ipv4Action":"deny","ipv6Action":"deny"})",
       "update rate policy action",
       Do(&APPSEC::UpdateRatePolicyAction, UpdateRatePolicyActionRequest{.Version = 3}),
       "struct validation: ConfigID: cannot be blank; PolicyID: cannot be blank; RatePolicyID: "
       "cannot be blank."});
  return c;
}

INSTANTIATE_TEST_SUITE_P(RatePolicy, OperationTest, ::testing::ValuesIn(cases()), CaseName);

}  // namespace
}  // namespace appsec::testing
