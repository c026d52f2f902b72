// Security policies and policy clones on the wire, the name filter, and the records' JSON.
#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

// The prefix comes from the operation: calling Validate directly yields the same list without
// "struct validation: ". For requests whose check covers the two ids.
constexpr char kPolicyBlank2[] =
    "struct validation: ConfigID: cannot be blank; Version: cannot be blank.";
// PolicyID stands between the other two because the fields are reported by name order, not by
// their order in the path.
constexpr char kPolicyBlank3[] =
    "struct validation: ConfigID: cannot be blank; PolicyID: cannot be blank; Version: cannot be "
    "blank.";
// One answer shared by most cases. It sets a single switch, so a test can tell a controls object
// that was read from one that was left at its defaults.
constexpr char kSecPolicy[] = R"({"configId":7,"policyId":"p_1","policyName":"one","version":3,)"
                              R"("policySecurityControls":{"applyRateControls":true}})";
// Each of the four special characters would change the meaning of a URL if it were inserted as it
// is: a slash would add a segment, and a question mark would start the query.
constexpr char kOddID[] = "a/b?c#d%e";
// The expected escapes are %2F for the slash, %3F for the question mark, %23 for the hash and %25
// for the percent sign. The letters stay as they are.
constexpr char kOddPath[] = "/appsec/v1/configs/7/versions/3/security-policies/a%2Fb%3Fc%23d%25e";

// Builds a request addressed to configuration 7, version 3. It works for a request type that has
// ConfigID, Version and PolicyID; other fields keep their defaults and are left to the caller.
template <class Req>
Req securityPolicyBody(std::string id) {
  Req r{};
  r.ConfigID = 7;
  r.Version = 3;
  r.PolicyID = std::move(id);
  return r;
}

// The cases are filled by position: name, call, expected request, accepted statuses, answer,
// operation text, a call that fails the check and its message, a call with the odd id and its
// path, a call with the id "..", and the debug entry. A case that lacks a middle value has to hold
// its place with nullptr or "", and trailing ones may be left off.
std::vector<OpCase> securityPolicyCases() {
  std::vector<OpCase> c;
  // Ends after the operation text: this read runs no check and has no PolicyID in its path, so the
  // later slots do not apply.
  c.push_back(
      {"GetSecurityPolicies",
       Do(&APPSEC::GetSecurityPolicies, GetSecurityPoliciesRequest{.ConfigID = 7, .Version = 3},
          std::function<void(const GetSecurityPoliciesResponse&)>(
              [](const GetSecurityPoliciesResponse& out) {
                // No PolicyName is set, so policiesFilter returns early and the id of the answer
                // survives. With a name it would be 0 here.
                EXPECT_EQ(out.ConfigID, 7);
                // An assertion, not an expectation, because the lines below index the first item.
                ASSERT_EQ(out.Policies.size(), 1u);
                // Has to stop the check before the optional is dereferenced.
                ASSERT_TRUE(out.Policies[0].PolicySecurityControls.has_value());
                EXPECT_TRUE(out.Policies[0].PolicySecurityControls->ApplyRateControls);
              })),
       {"GET", "/appsec/v1/configs/7/versions/3/security-policies"},
       {200},
       R"({"configId":7,"version":3,"policies":[)" + std::string(kSecPolicy) + "]}",
       "get security policies"});
  // nullptr and "" fill the slots of the failing check, since this read does not run its Validate.
  // The slots after them are still needed for the escaping calls.
  c.push_back(
      {"GetSecurityPolicy",
       Do(&APPSEC::GetSecurityPolicy, securityPolicyBody<GetSecurityPolicyRequest>("p_1"),
          std::function<void(const GetSecurityPolicyResponse&)>(
              [](const GetSecurityPolicyResponse& out) { EXPECT_EQ(out.PolicyName, "one"); })),
       {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p_1"},
       {200},
       kSecPolicy,
       "get security policy",
       nullptr,
       "",
       Do(&APPSEC::GetSecurityPolicy, securityPolicyBody<GetSecurityPolicyRequest>(kOddID)),
       kOddPath,
       Do(&APPSEC::GetSecurityPolicy, securityPolicyBody<GetSecurityPolicyRequest>(".."))});
  // PolicyID is set to "ignored" on purpose: the word appears neither in the expected path nor in
  // the expected body, which shows that the operation drops it.
  c.push_back({"CreateSecurityPolicy",
               Do(&APPSEC::CreateSecurityPolicy, CreateSecurityPolicyRequest{.ConfigID = 7,
                                                                             .Version = 3,
                                                                             .PolicyID = "ignored",
                                                                             .PolicyName = "one",
                                                                             .PolicyPrefix = "P1"}),
               {"POST",
                "/appsec/v1/configs/7/versions/3/security-policies",
                {},
                R"({"policyName":"one","policyPrefix":"P1","defaultSettings":false})"},
               {200},
               kSecPolicy,
               "create security policy",
               Do(&APPSEC::CreateSecurityPolicy, CreateSecurityPolicyRequest{}),
               kPolicyBlank2});
  c.push_back(
      {"UpdateSecurityPolicy",
       Do(&APPSEC::UpdateSecurityPolicy,
          [] {
            // The helper fills the three ids only, so the lambda, called on the spot, adds the
            // name that makes up the body.
            auto r = securityPolicyBody<UpdateSecurityPolicyRequest>("p_1");
            r.PolicyName = "renamed";
            return r;
          }()),
       {"PUT",
        "/appsec/v1/configs/7/versions/3/security-policies/p_1",
        {},
        R"({"policyName":"renamed"})"},
       {200},
       kSecPolicy,
       "update security policy",
       Do(&APPSEC::UpdateSecurityPolicy, UpdateSecurityPolicyRequest{}),
       kPolicyBlank3,
       Do(&APPSEC::UpdateSecurityPolicy, securityPolicyBody<UpdateSecurityPolicyRequest>(kOddID)),
       kOddPath,
       Do(&APPSEC::UpdateSecurityPolicy, securityPolicyBody<UpdateSecurityPolicyRequest>(".."))});
  // The answer with a body is covered here; a 204 with an empty body has its own test further
  // down.
  c.push_back(
      {"RemoveSecurityPolicy",
       Do(&APPSEC::RemoveSecurityPolicy, securityPolicyBody<RemoveSecurityPolicyRequest>("p_1")),
       {"DELETE", "/appsec/v1/configs/7/versions/3/security-policies/p_1"},
       {200, 204},
       kSecPolicy,
       "remove security policy",
       Do(&APPSEC::RemoveSecurityPolicy, RemoveSecurityPolicyRequest{}),
       kPolicyBlank3,
       Do(&APPSEC::RemoveSecurityPolicy, securityPolicyBody<RemoveSecurityPolicyRequest>(kOddID)),
       kOddPath,
       Do(&APPSEC::RemoveSecurityPolicy, securityPolicyBody<RemoveSecurityPolicyRequest>(".."))});
  // The expected request equals that of GetSecurityPolicy. The failing call sets PolicyID and
  // leaves the two ids at 0, which gives the message with two fields.
  c.push_back({"GetSecurityPolicyClone",
               Do(&APPSEC::GetSecurityPolicyClone,
                  securityPolicyBody<GetSecurityPolicyCloneRequest>("p_1")),
               {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p_1"},
               {200},
               kSecPolicy,
               "get security policy clone",
               Do(&APPSEC::GetSecurityPolicyClone, GetSecurityPolicyCloneRequest{.PolicyID = "p"}),
               kPolicyBlank2,
               Do(&APPSEC::GetSecurityPolicyClone,
                  securityPolicyBody<GetSecurityPolicyCloneRequest>(kOddID)),
               kOddPath,
               Do(&APPSEC::GetSecurityPolicyClone,
                  securityPolicyBody<GetSecurityPolicyCloneRequest>(".."))});
  // The path is compared without its query, whose two parameters are listed as pairs. The last
  // value names the debug entry, which differs from the operation's own name; the nullptr, "" and
  // nullptr before it stand for the calls with a PolicyID, a field this request does not have.
  c.push_back({"GetSecurityPolicyClones",
               Do(&APPSEC::GetSecurityPolicyClones,
                  GetSecurityPolicyClonesRequest{.ConfigID = 7, .Version = 3}),
               {"GET",
                "/appsec/v1/configs/7/versions/3/security-policies",
                {{"detail", "true"}, {"notMatched", "false"}}},
               {200},
               R"({"configId":7,"version":3,"policies":[]})",
               "get security policy clones",
               Do(&APPSEC::GetSecurityPolicyClones, GetSecurityPolicyClonesRequest{}),
               kPolicyBlank2,
               nullptr,
               "",
               nullptr,
               "GetSecurityPolicyClone"});
  // Leaves the three text fields empty to show that they do not fail the check and are written as
  // "". The body also repeats the ids that are already in the path.
  c.push_back({"CreateSecurityPolicyClone",
               Do(&APPSEC::CreateSecurityPolicyClone,
                  CreateSecurityPolicyCloneRequest{.ConfigID = 7, .Version = 3}),
               {"POST",
                "/appsec/v1/configs/7/versions/3/security-policies",
                {},
                R"({"configId":7,"version":3,"createFromSecurityPolicy":"","policyName":"",)"
                R"("policyPrefix":""})"},
               {200, 201},
               R"({"policyId":"p_2","policySecurityControls":{"applyRateControls":true}})",
               "create security policy clone",
               Do(&APPSEC::CreateSecurityPolicyClone, CreateSecurityPolicyCloneRequest{}),
               kPolicyBlank2});
  return c;
}

// The cases come from the function above, so one pushed there is run without further registration.
INSTANTIATE_TEST_SUITE_P(SecurityPolicy, OperationTest, ::testing::ValuesIn(securityPolicyCases()),
                         CaseName);

// The second policy differs from the others by a capital letter, which would expose a comparison
// that ignores case.
TEST(SecurityPolicy, NameFilterKeepsExactMatchesInOrder) {
  Fake fake(R"({"configId":7,"version":3,"policies":[{"policyId":"a","policyName":"one"},)"
            R"({"policyId":"b","policyName":"One"},{"policyId":"c","policyName":"one"}]})");
  auto get = [&](std::string name) {
    auto [out, err] = fake.Client().GetSecurityPolicies(
        base::Background(), {.ConfigID = 7, .Version = 3, .PolicyName = name});
    EXPECT_EQ(err, nullptr) << base::Text(err);
    // Joining the ids into one string checks which policies were kept and their order in a single
    // comparison.
    std::string ids;
    for (const auto& p : out.Policies) ids += p.PolicyID;
    return std::make_tuple(ids, out.ConfigID, out.Version);
  };
  // No filter: all three policies, and the ids of the answer intact.
  EXPECT_EQ(get(""), std::make_tuple(std::string("abc"), 7, 3));
  // "a" and "c" match while "b" is named "One". The two zeros pin down that a named read drops the
  // configuration and the version.
  EXPECT_EQ(get("one"), std::make_tuple(std::string("ac"), 0, 0));
  // A name that matches nothing is an empty list, not an error; the lambda has already checked
  // that err is null.
  EXPECT_EQ(get("none"), std::make_tuple(std::string(""), 0, 0));
}

TEST(SecurityPolicy, ReadsSendWithoutACheck) {
  // The same single-policy answer serves both calls. It has no policies key, so the list read ends
  // with an empty list and still succeeds.
  Fake fake(kSecPolicy);
  EXPECT_EQ(fake.Client().GetSecurityPolicies(base::Background(), {}).err, nullptr);
  EXPECT_EQ(fake.Client().GetSecurityPolicy(base::Background(), {.PolicyID = "p_1"}).err, nullptr);
  // The unset ids reach the wire as 0, which proves that the requests were sent and not stopped by
  // a check.
  EXPECT_EQ(fake.API().Sent(), (std::vector<std::string>{
                                   "GET /appsec/v1/configs/0/versions/0/security-policies",
                                   "GET /appsec/v1/configs/0/versions/0/security-policies/p_1"}));
  // Validate still reports the blank ids when called by hand, here without the prefix that an
  // operation adds.
  EXPECT_EQ(base::Text(GetSecurityPolicyRequest{}.Validate()),
            "ConfigID: cannot be blank; Version: cannot be blank.");
}

TEST(SecurityPolicy, ARemovalAnswered204IsEmpty) {
  // An empty body is not valid JSON, so the null error below also shows that a 204 is accepted
  // without a parse failure.
  Fake fake("", 204);
  auto [out, err] = fake.Client().RemoveSecurityPolicy(
      base::Background(), securityPolicyBody<RemoveSecurityPolicyRequest>("p_1"));
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(out.PolicyID, "");
  EXPECT_FALSE(out.PolicySecurityControls.has_value());
}

TEST(SecurityPolicy, CloneControlsUnderTheFieldName) {
  // Reads the key with a small p, as the service sends it, and then writes the record to show the
  // other spelling.
  CreateSecurityPolicyCloneResponse out;
  ASSERT_EQ(base::json::Unmarshal(
                R"({"policyId":"p","policySecurityControls":{"applyRateControls":true}})", out),
            nullptr);
  EXPECT_TRUE(out.PolicySecurityControls.ApplyRateControls);
  auto [text, err] = base::json::Marshal(out);
  ASSERT_EQ(err, nullptr);
  // Fixes three things at once: the capital P of the controls key, the order of the keys, and the
  // switches that are off being written as false.
  EXPECT_EQ(text, R"({"hasRatePolicyWithApiKey":false,"policyId":"p","policyName":"",)"
                  R"("PolicySecurityControls":{"applyApiConstraints":false,)"
                  R"("applyApplicationLayerControls":false,"applySnarvControls":false,)"
                  R"("applyNetworkLayerControls":false,"applyRateControls":true,)"
                  R"("applyReputationControls":false,"applySlowPostControls":false}})");
}

TEST(SecurityPolicy, RecordsGolden) {
  GetSecurityPolicyClonesResponse clones;
  ASSERT_EQ(base::json::Unmarshal(Golden("security_policy_clones.json"), clones), nullptr);
  // Guards the index below: Policies[1] needs two items.
  ASSERT_EQ(clones.Policies.size(), 2u);
  EXPECT_TRUE(clones.Policies[1].PolicySecurityControls.ApplyAPIConstraints);
  // Reading the sample and comparing the record with the same sample shows that no key is lost or
  // added on the way.
  ExpectGolden(clones, "security_policy_clones.json");

  // The list record leaves out empty values, so its sample goes through the same round trip
  // separately.
  GetSecurityPoliciesResponse list;
  ASSERT_EQ(base::json::Unmarshal(Golden("security_policies.json"), list), nullptr);
  ExpectGolden(list, "security_policies.json");

  auto [single, err] = base::json::Marshal(GetSecurityPolicyCloneResponse{});
  ASSERT_EQ(err, nullptr);
  // The controls key stays although every switch in it is left out.
  EXPECT_EQ(single, R"({"policySecurityControls":{}})");
  auto [removed, rerr] = base::json::Marshal(RemoveSecurityPolicyResponse{});
  ASSERT_EQ(rerr, nullptr);
  // Here the controls are an unset optional and vanish, while the zero and empty fields stay.
  EXPECT_EQ(removed, R"({"configId":0,"policyId":"","policyName":"","version":0})");
}

}  // namespace
}  // namespace appsec::testing
