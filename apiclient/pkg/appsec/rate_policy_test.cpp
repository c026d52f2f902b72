// Rate policies and their actions on the wire, with the identifier filters.
#include "apiclient/pkg/appsec/controls_test.h"

namespace appsec::testing {
namespace {

// Zeros and empty texts count as blank, so a default request fails on the keys it needs. Failed
// keys come in alphabetical order, joined by "; " with one closing period, so a newly required key
// changes this text at its sorted place.
constexpr char kBlankRatePolicy[] =
    "struct validation: ConfigID: cannot be blank; ConfigVersion: cannot be blank; RatePolicyID: "
    "cannot be blank.";
// Creating and listing report two keys only, as neither has a rate policy number in its path.
constexpr char kBlankRatePolicies[] =
    "struct validation: ConfigID: cannot be blank; ConfigVersion: cannot be blank.";

// Id 5 stands on both sides of id 6, so a filter on 5 has to drop the middle entry, keep the
// duplicate and hold the order: "a", then "c". Only the first entry has "used", and it is an
// object.
constexpr char kRateList[] =
    R"({"ratePolicies":[{"id":5,"name":"a","used":{"by":[1]},"sameActionOnIpv":true},)"
    R"({"id":6,"name":"b"},{"id":5,"name":"c"}]})";
// Here too the ids run 5, 6, 5. The last two entries have no "ipv6Action", so the decoder must
// accept an action without it.
constexpr char kRateActions[] =
    R"({"ratePolicyActions":[{"id":5,"ipv4Action":"deny","ipv6Action":"alert"},)"
    R"({"id":6,"ipv4Action":"none"},{"id":5,"ipv4Action":"alert"}]})";

// The fields of a case are positional: name, call, expected request, status codes, answer, action
// text, a call with blank keys and the error it must give. GetRatePolicyAction adds three more for
// unusual policy names. Moving a field shifts the meaning of those after it.
std::vector<OpCase> ratePolicyCases() {
  std::vector<OpCase> c;
  // The request's own ID of 99 shows up neither in the path nor in the body, which is kDocument as
  // given. The 12 checked in the result can therefore only come from the answer.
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
  // The number 12 becomes the last path segment and the payload goes out as given. The blank call
  // leaves the payload unset too, yet the error lists just the three numbers.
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
                         // The answer holds "id":12 and "used":true, but the single read takes
                         // neither: ID stays 0 and Used stays false, while the name is filled.
                         EXPECT_EQ(out.ID, 0);
                         EXPECT_FALSE(out.Used);
                       }),
               {"GET", "/appsec/v1/configs/7/versions/3/rate-policies/12"},
               {200},
               R"({"id":12,"name":"p","used":true})",
               "get rate policy",
               Do(&APPSEC::GetRatePolicy, GetRatePolicyRequest{}),
               kBlankRatePolicy});
  // RatePolicyID = 5 does not appear in the expected path; it narrows the list once the answer is
  // decoded. The blank call sets it as well and still gets both configuration errors, so a filter
  // does not stand in for them.
  c.push_back({"GetRatePolicies",
               DoCheck(&APPSEC::GetRatePolicies,
                       GetRatePoliciesRequest{.ConfigID = 7, .ConfigVersion = 3, .RatePolicyID = 5},
                       [](const GetRatePoliciesResponse& out) {
                         // ASSERT leaves the lambda at once on a wrong size, which keeps the
                         // indexing below within bounds.
                         ASSERT_EQ(out.RatePolicies.size(), 2u);
                         EXPECT_EQ(out.RatePolicies[0].Name, "a");
                         EXPECT_EQ(out.RatePolicies[1].Name, "c");
                         // In a list entry Used holds the received JSON text, unlike the flag of
                         // the same name in the single read.
                         EXPECT_EQ(out.RatePolicies[0].Used.bytes(), R"({"by":[1]})");
                         EXPECT_TRUE(out.RatePolicies[0].SameActionOnIpv);
                       }),
               {"GET", "/appsec/v1/configs/7/versions/3/rate-policies"},
               {200},
               kRateList,
               "get rate policies",
               Do(&APPSEC::GetRatePolicies, GetRatePoliciesRequest{.RatePolicyID = 5}),
               kBlankRatePolicies});
  // Do is used without a result check, so this case asserts nothing about the decoded answer. The
  // accepted codes include 204, which HTTP defines as having no body.
  c.push_back({"RemoveRatePolicy",
               Do(&APPSEC::RemoveRatePolicy,
                  RemoveRatePolicyRequest{.ConfigID = 7, .ConfigVersion = 3, .RatePolicyID = 12}),
               {"DELETE", "/appsec/v1/configs/7/versions/3/rate-policies/12"},
               {200, 204},
               R"({"id":12})",
               "remove rate policy",
               Do(&APPSEC::RemoveRatePolicy, RemoveRatePolicyRequest{}),
               kBlankRatePolicy});
  // The extra calls cover the policy name as a path segment. kOddPolicy has to arrive as
  // kOddPolicyPath between the same neighbours, and ".." gets its own call because in a URL path
  // it means the parent segment.
  c.push_back(
      {"GetRatePolicyAction",
       DoCheck(&APPSEC::GetRatePolicyAction,
               GetRatePolicyActionRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1", .ID = 6},
               [](const GetRatePolicyActionResponse& out) {
                 // ID = 6 is set, yet the two entries with id 5 come back as well: this read does
                 // not filter.
                 EXPECT_EQ(out.RatePolicyActions.size(), 3u);
               }),
       {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p1/rate-policies"},
       {200},
       kRateActions,
       "get rate policy action",
       Do(&APPSEC::GetRatePolicyAction, GetRatePolicyActionRequest{}),
       kBlankPolicy,
       Do(&APPSEC::GetRatePolicyAction,
          GetRatePolicyActionRequest{.ConfigID = 7, .Version = 3, .PolicyID = kOddPolicy}),
       std::string("/appsec/v1/configs/7/versions/3/security-policies/") + kOddPolicyPath +
           "/rate-policies",
       Do(&APPSEC::GetRatePolicyAction,
          GetRatePolicyActionRequest{.ConfigID = 7, .Version = 3, .PolicyID = ".."})});
  // The path and the answer match the previous case, but here RatePolicyID = 5 cuts the three
  // entries to two.
  c.push_back({"GetRatePolicyActions",
               DoCheck(&APPSEC::GetRatePolicyActions,
                       GetRatePolicyActionsRequest{
                           .ConfigID = 7, .Version = 3, .PolicyID = "p1", .RatePolicyID = 5},
                       [](const GetRatePolicyActionsResponse& out) {
                         ASSERT_EQ(out.RatePolicyActions.size(), 2u);
                         EXPECT_EQ(out.RatePolicyActions[0].Ipv6Action, "alert");
                         // Entry 1 is the third one of kRateActions. Its "alert" shows that the
                         // entry with "none" was removed from between the two matches.
                         EXPECT_EQ(out.RatePolicyActions[1].Ipv4Action, "alert");
                       }),
               {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p1/rate-policies"},
               {200},
               kRateActions,
               "get rate policy actions",
               Do(&APPSEC::GetRatePolicyActions, GetRatePolicyActionsRequest{}),
               kBlankPolicy});
  // Neither action is set, and both still go out as empty texts, while 7, 3, "p1" and 12 appear in
  // the path and not in the body. The blank call sets Version = 3, so the error skips that key and
  // names the other three.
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

// GoogleTest makes one test from each case, and the names CaseName returns have to be unique
// within this instantiation.
INSTANTIATE_TEST_SUITE_P(RatePolicy, OperationTest, ::testing::ValuesIn(ratePolicyCases()),
                         CaseName);

// Members the reads never fill, omission rules and check keys across the protection controls.
TEST(Records, FieldsTheReadsNeverFill) {
  // Keys the record does not take are passed over without an error, so decoding succeeds although
  // "id", "used" and "configId" leave no trace.
  GetRatePolicyResponse policy;
  ASSERT_EQ(base::json::Unmarshal(R"({"id":5,"used":true,"configId":1,"name":"p"})", policy),
            nullptr);
  EXPECT_EQ(policy.ID, 0);
  EXPECT_FALSE(policy.Used);
  EXPECT_EQ(policy.ConfigID, 0);
  // Unset members are left out except for three flags, which are written even when false.
  EXPECT_EQ(encode(policy), R"({"name":"p","useXForwardForHeaders":false,"sameActionOnIpv6":false,)"
                            R"("pathUriPositiveMatch":false})");

  GetRatePoliciesResponse list;
  ASSERT_EQ(base::json::Unmarshal(R"({"ratePolicies":[{"id":5,"used":{"by":[1]}}]})", list),
            nullptr);
  ASSERT_EQ(list.RatePolicies.size(), 1u);
  // The list entry does take "id" and "used", so the two read records cannot be swapped for one
  // another.
  EXPECT_EQ(list.RatePolicies[0].ID, 5);
  EXPECT_EQ(list.RatePolicies[0].Used.bytes(), R"({"by":[1]})");

  GetReputationProfileResponse profile;
  ASSERT_EQ(base::json::Unmarshal(R"({"id":9,"enabled":true,"name":"r"})", profile), nullptr);
  EXPECT_EQ(profile.ID, 0);
  EXPECT_FALSE(profile.Enabled);

  GetCustomRuleResponse rule;
  ASSERT_EQ(base::json::Unmarshal(R"({"id":3,"name":"c"})", rule), nullptr);
  EXPECT_EQ(rule.ID, 0);
  // The same text decoded as a create answer does fill ID, so the gap belongs to the read record
  // and not to the JSON.
  CreateCustomRuleResponse createdRule;
  ASSERT_EQ(base::json::Unmarshal(R"({"id":3,"name":"c"})", createdRule), nullptr);
  EXPECT_EQ(createdRule.ID, 3);
  EXPECT_EQ(encode(createdRule), R"({"id":3,"name":"c","tag":null,"conditions":null})");

  GetCustomDenyResponse deny;
  ASSERT_EQ(base::json::Unmarshal(
                R"({"id":"d","parameters":[{"displayName":"x","name":"n","value":"v"}]})", deny),
            nullptr);
  EXPECT_EQ(deny.ID.value, "");
  ASSERT_EQ(deny.Parameters.size(), 1u);
  // The entry itself is decoded, but its "displayName" of "x" is dropped.
  EXPECT_EQ(deny.Parameters[0].DisplayName, "");
}

TEST(Records, OmissionRules) {
  // A filtered list with no match writes no list at all.
  EXPECT_EQ(encode(GetRatePoliciesResponse{}), "{}");
  EXPECT_EQ(encode(GetReputationProfilesResponse{}), "{}");
  // Unlike the two lists above, this unfiltered read writes its empty list as null.
  EXPECT_EQ(encode(GetRatePolicyActionResponse{}), R"({"ratePolicyActions":null})");
  // The write answers' sub-records are written whole.
  EXPECT_EQ(encode(UpdateRatePolicyActionRequest{.ConfigID = 1, .Version = 2}),
            R"({"ipv4Action":"","ipv6Action":""})");
  // ConfigID is set to 1 and must not show in the body; both switches are written although false.
  EXPECT_EQ(encode(UpdateReputationAnalysisRequest{.ConfigID = 1}),
            R"({"forwardToHTTPHeader":false,"forwardSharedIPToHTTPHeaderAndSIEM":false})");
  EXPECT_EQ(encode(MalwarePolicyBody{}), R"({"id":0,"name":"","hostnames":null,"paths":null})");
  // This request, in contrast, repeats its configuration, version and policy in the body, blank or
  // not.
  EXPECT_EQ(encode(UpdateSlowPostProtectionSettingRequest{}),
            R"({"configId":0,"version":0,"policyId":"","action":"",)"
            R"("slowRateThreshold":{"rate":0,"period":0},"durationThreshold":{"timeout":0}})");
  GetSlowPostProtectionSettingResponse slowPost;
  ASSERT_EQ(
      base::json::Unmarshal(R"({"action":"abort","durationThreshold":{"timeout":5}})", slowPost),
      nullptr);
  // A missing threshold stays an empty optional instead of becoming zeros, so the record encodes
  // back to the text it was read from.
  EXPECT_FALSE(slowPost.SlowRateThreshold.has_value());
  EXPECT_EQ(encode(slowPost), R"({"action":"abort","durationThreshold":{"timeout":5}})");
  UpdateReputationProfileResponse rateShaped;
  std::string text = encode(rateShaped);
  EXPECT_NE(text.find(R"("hostNames":null)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("path":{"positiveMatch":false,"values":null})"), std::string::npos)
      << text;
}

TEST(Records, ChecksRequireTheirKeys) {
  // Validate gives the bare list of keys; the "struct validation: " prefix seen in the operation
  // cases is not part of it.
  EXPECT_EQ(base::Text(GetRatePolicyRequest{}.Validate()),
            "ConfigID: cannot be blank; ConfigVersion: cannot be blank; RatePolicyID: cannot be "
            "blank.");
  EXPECT_EQ(
      base::Text(
          UpdateCustomRuleActionRequest{.ConfigID = 1, .Version = 1, .PolicyID = "p"}.Validate()),
      "ID: cannot be blank.");
  EXPECT_EQ(base::Text(CreateMalwarePolicyRequest{.ConfigID = 1, .ConfigVersion = 1}.Validate()),
            "Policy: cannot be blank.");
  // The check asks whether Policy is present and not what it holds: a default body put in by
  // emplace passes.
  CreateMalwarePolicyRequest emptyPolicy{.ConfigID = 1, .ConfigVersion = 1};
  emptyPolicy.Policy.emplace();
  EXPECT_EQ(emptyPolicy.Validate(), nullptr);
  EXPECT_EQ(
      base::Text(UpdateMalwarePolicyActionsRequest{.ConfigID = 1, .Version = 1, .PolicyID = "p"}
                     .Validate()),
      "MalwarePolicyActions: cannot be blank.");
  // Version comes last because the keys are sorted by name.
  EXPECT_EQ(base::Text(GetSlowPostProtectionSettingRequest{}.Validate()),
            "ConfigID: cannot be blank; PolicyID: cannot be blank; Version: cannot be blank.");
}

}  // namespace
}  // namespace appsec::testing
