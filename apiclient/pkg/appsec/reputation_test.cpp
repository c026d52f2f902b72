// Reputation profiles, their actions and the analysis switches on the wire.
#include "apiclient/pkg/appsec/controls_test.h"

namespace appsec::testing {
namespace {

// What the operations report when the three numbers are left at zero: the operation's prefix, then
// one entry per blank key in alphabetical order.
constexpr char kBlankProfile[] =
    "struct validation: ConfigID: cannot be blank; ConfigVersion: cannot be blank; "
    "ReputationProfileId: cannot be blank.";
// The shorter form for creating and listing, where the profile's identifier is not required.
constexpr char kBlankProfiles[] =
    "struct validation: ConfigID: cannot be blank; ConfigVersion: cannot be blank.";
// Identifier 4 appears first and last, with 5 between them. A filter that stopped at its first
// match, or that disturbed the order, would show up in the result.
constexpr char kProfiles[] =
    R"({"reputationProfiles":[{"id":4,"name":"a"},{"id":5,"name":"b"},{"id":4,"name":"c"}]})";
// Serves as expected body and as canned answer. Both keys must be present although both values are
// false, which catches a switch being dropped as empty.
constexpr char kAnalysis[] =
    R"({"forwardToHTTPHeader":false,"forwardSharedIPToHTTPHeaderAndSIEM":false})";

// Builds the table behind OperationTest. The initializers are positional: name, call with its
// check, expected request, accepted statuses, answer, text for failures, a call with blank fields
// and its message. One entry adds calls with unusual policy identifiers, so keep the order when
// adding a case.
std::vector<OpCase> reputationCases() {
  std::vector<OpCase> c;
  // The name comes as a lone text in this answer, so the check also covers its conversion to a
  // list of one on the way through the operation.
  c.push_back(
      {"CreateReputationProfile",
       DoCheck(&APPSEC::CreateReputationProfile,
               CreateReputationProfileRequest{.ConfigID = 7,
                                              .ConfigVersion = 3,
                                              .JsonPayloadRaw = base::json::RawMessage(kDocument)},
               [](const CreateReputationProfileResponse& out) {
                 EXPECT_EQ(out.ID, 4);
                 // Asserts rather than expects: the check returns here on a wrong size, so the
                 // next statement cannot index an empty list.
                 ASSERT_EQ(out.Condition.AtomicConditions.size(), 1u);
                 EXPECT_EQ(std::vector<std::string>(out.Condition.AtomicConditions[0].Name),
                           std::vector<std::string>{"abc"});
               }),
       {"POST", "/appsec/v1/configs/7/versions/3/reputation-profiles", {}, kDocument},
       {200, 201},
       R"({"id":4,"condition":{"atomicConditions":[{"className":"x","name":"abc"}]}})",
       "create reputation profile",
       Do(&APPSEC::CreateReputationProfile, CreateReputationProfileRequest{}),
       kBlankProfiles});
  // hostNames is a key of the rate policy shape, so finding "h" shows that the answer was decoded
  // into that shape and not into a profile.
  c.push_back(
      {"UpdateReputationProfile",
       DoCheck(&APPSEC::UpdateReputationProfile,
               UpdateReputationProfileRequest{.ConfigID = 7,
                                              .ConfigVersion = 3,
                                              .ReputationProfileId = 4,
                                              .JsonPayloadRaw = base::json::RawMessage(kDocument)},
               [](const UpdateReputationProfileResponse& out) {
                 EXPECT_EQ(out.Hostnames, std::vector<std::string>{"h"});
               }),
       {"PUT", "/appsec/v1/configs/7/versions/3/reputation-profiles/4", {}, kDocument},
       {200, 201},
       R"({"id":4,"hostNames":["h"]})",
       "update reputation profile",
       Do(&APPSEC::UpdateReputationProfile, UpdateReputationProfileRequest{}),
       kBlankProfile});
  // The failing call sets the configuration and version, so the message must name the identifier
  // alone.
  c.push_back({"GetReputationProfile",
               DoCheck(&APPSEC::GetReputationProfile,
                       GetReputationProfileRequest{
                           .ConfigID = 7, .ConfigVersion = 3, .ReputationProfileId = 4},
                       [](const GetReputationProfileResponse& out) {
                         EXPECT_EQ(out.Name, "p");
                         // The answer says 4, but the record of the single read skips the
                         // identifier, so the default has to survive.
                         EXPECT_EQ(out.ID, 0);
                         // Skipped in the same way, despite "enabled":true in the answer.
                         EXPECT_FALSE(out.Enabled);
                       }),
               {"GET", "/appsec/v1/configs/7/versions/3/reputation-profiles/4"},
               {200},
               R"({"id":4,"name":"p","enabled":true})",
               "get reputation profile",
               Do(&APPSEC::GetReputationProfile,
                  GetReputationProfileRequest{.ConfigID = 7, .ConfigVersion = 3}),
               "struct validation: ReputationProfileId: cannot be blank."});
  // The request asks for identifier 4, yet the expected path has no trace of it: the selection
  // happens on the decoded list, after the whole of it has been fetched.
  c.push_back({"GetReputationProfiles",
               DoCheck(&APPSEC::GetReputationProfiles,
                       GetReputationProfilesRequest{
                           .ConfigID = 7, .ConfigVersion = 3, .ReputationProfileId = 4},
                       [](const GetReputationProfilesResponse& out) {
                         ASSERT_EQ(out.ReputationProfiles.size(), 2u);
                         // Of a, b and c the filter drops b, so c moves from index 2 to index 1.
                         EXPECT_EQ(out.ReputationProfiles[1].Name, "c");
                       }),
               {"GET", "/appsec/v1/configs/7/versions/3/reputation-profiles"},
               {200},
               kProfiles,
               "get reputation profiles",
               Do(&APPSEC::GetReputationProfiles, GetReputationProfilesRequest{}),
               kBlankProfiles});
  // Uses the call without a check of the answer, as success is what matters here. Both 200 and 204
  // have to be accepted.
  c.push_back({"RemoveReputationProfile",
               Do(&APPSEC::RemoveReputationProfile,
                  RemoveReputationProfileRequest{
                      .ConfigID = 7, .ConfigVersion = 3, .ReputationProfileId = 4}),
               {"DELETE", "/appsec/v1/configs/7/versions/3/reputation-profiles/4"},
               {200, 204},
               R"({"id":4})",
               "remove reputation profile",
               Do(&APPSEC::RemoveReputationProfile, RemoveReputationProfileRequest{}),
               kBlankProfile});
  // The profile's number is not checked: 0 is sent as the last segment.
  c.push_back(
      {"GetReputationProfileAction",
       DoCheck(
           &APPSEC::GetReputationProfileAction,
           GetReputationProfileActionRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1"},
           [](const GetReputationProfileActionResponse& out) { EXPECT_EQ(out.Action, "deny"); }),
       {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p1/reputation-profiles/0"},
       {200},
       R"({"action":"deny"})",
       "get reputation profile action",
       Do(&APPSEC::GetReputationProfileAction, GetReputationProfileActionRequest{}),
       kBlankPolicy,
       Do(&APPSEC::GetReputationProfileAction,
          GetReputationProfileActionRequest{
              .ConfigID = 7, .Version = 3, .PolicyID = kOddPolicy, .ReputationProfileID = 4}),
       std::string("/appsec/v1/configs/7/versions/3/security-policies/") + kOddPolicyPath +
           "/reputation-profiles/4",
       Do(&APPSEC::GetReputationProfileAction,
          GetReputationProfileActionRequest{.ConfigID = 7, .Version = 3, .PolicyID = ".."})});
  // The profile's number is left at 0, which keeps the three entries, including the one without an
  // action and the second entry for profile 4.
  c.push_back(
      {"GetReputationProfileActions",
       DoCheck(&APPSEC::GetReputationProfileActions,
               GetReputationProfileActionsRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1"},
               [](const GetReputationProfileActionsResponse& out) {
                 ASSERT_EQ(out.ReputationProfiles.size(), 3u);
                 EXPECT_EQ(out.ReputationProfiles[2].ID, 4);
               }),
       {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p1/reputation-profiles"},
       {200},
       R"({"reputationProfiles":[{"id":4,"action":"a"},{"id":5},{"id":4,"action":"b"}]})",
       "get reputation profile actions",
       Do(&APPSEC::GetReputationProfileActions, GetReputationProfileActionsRequest{}),
       kBlankPolicy});
  // The expected body has the action alone, with the four identifiers confined to the path. The
  // failing call leaves Action empty too, yet the message names just the profile's number, so an
  // empty action is not treated as blank.
  c.push_back(
      {"UpdateReputationProfileAction",
       DoCheck(&APPSEC::UpdateReputationProfileAction,
               UpdateReputationProfileActionRequest{.ConfigID = 7,
                                                    .Version = 3,
                                                    .PolicyID = "p1",
                                                    .ReputationProfileID = 4,
                                                    .Action = "alert"},
               [](const UpdateReputationProfileActionResponse& out) {
                 EXPECT_EQ(out.Action, "alert");
               }),
       {"PUT",
        "/appsec/v1/configs/7/versions/3/security-policies/p1/reputation-profiles/4",
        {},
        R"({"action":"alert"})"},
       {200, 201},
       R"({"action":"alert"})",
       "update reputation profile action",
       Do(&APPSEC::UpdateReputationProfileAction,
          UpdateReputationProfileActionRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1"}),
       "struct validation: ReputationProfileID: cannot be blank."});
  // The answer lacks the second switch and holds identifiers that the record skips, so one call
  // covers a missing key and ignored ones.
  c.push_back({"GetReputationAnalysis",
               DoCheck(&APPSEC::GetReputationAnalysis,
                       GetReputationAnalysisRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1"},
                       [](const GetReputationAnalysisResponse& out) {
                         EXPECT_TRUE(out.ForwardToHTTPHeader);
                         EXPECT_EQ(out.ConfigID, 0);
                         EXPECT_EQ(out.PolicyID, "");
                       }),
               {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p1/reputation-analysis"},
               {200},
               R"({"configId":7,"policyId":"p1","forwardToHTTPHeader":true})",
               "get reputation analysis",
               Do(&APPSEC::GetReputationAnalysis, GetReputationAnalysisRequest{}),
               kBlankPolicy});
  // Neither switch is set in the request, and the body must still carry both as false.
  c.push_back({"UpdateReputationAnalysis",
               Do(&APPSEC::UpdateReputationAnalysis,
                  UpdateReputationAnalysisRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1"}),
               {"PUT",
                "/appsec/v1/configs/7/versions/3/security-policies/p1/reputation-analysis",
                {},
                kAnalysis},
               {200, 201},
               kAnalysis,
               "update reputation analysis",
               Do(&APPSEC::UpdateReputationAnalysis, UpdateReputationAnalysisRequest{}),
               kBlankPolicy});
  // No check: a missing configuration goes out as "0".
  c.push_back({"RemoveReputationAnalysis",
               Do(&APPSEC::RemoveReputationAnalysis,
                  RemoveReputationAnalysisRequest{.Version = 3, .PolicyID = "p1"}),
               {"PUT",
                "/appsec/v1/configs/0/versions/3/security-policies/p1/reputation-analysis",
                {},
                kAnalysis},
               {200, 201},
               kAnalysis,
               "remove reputation analysis"});
  return c;
}

// Runs OperationTest once per entry of the table. GoogleTest needs the name that CaseName yields
// for an entry to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reputation, OperationTest, ::testing::ValuesIn(reputationCases()),
                         CaseName);

// The removal does not validate, as its table entry shows by sending configuration 0, but the
// check remains callable on the request type. Called directly, it gives the message without the
// "struct validation: " prefix that operations put in front.
TEST(Reputation, RemovedAnalysisCheckStillExistsForCallers) {
  EXPECT_EQ(base::Text(RemoveReputationAnalysisRequest{}.Validate()),
            "ConfigID: cannot be blank; PolicyID: cannot be blank; Version: cannot be blank.");
}

TEST(Records, ConditionNameTakesATextOrAList) {
  struct Case {
    const char* name;
    const char* json;
    std::vector<std::string> want;
  };
  // The last row mixes kinds within a list: the number and the null are dropped and the texts keep
  // their order. The rows that expect an empty list must also decode without an error.
  const Case cases[] = {
      {"text", R"("abc")", {"abc"}},  {"list", R"(["a","b"])", {"a", "b"}},
      {"empty list", R"([])", {}},    {"null", R"(null)", {}},
      {"number", R"(7)", {}},         {"boolean", R"(true)", {}},
      {"object", R"({"a":"b"})", {}}, {"list with other kinds", R"(["a",1,null,"b"])", {"a", "b"}},
  };
  for (const auto& c : cases) {
    CreateReputationProfileResponse out;
    // Wraps the value in a create answer, since that is the record whose Name has the type under
    // test; the reads keep the name as raw JSON.
    std::string body =
        std::string(R"({"condition":{"atomicConditions":[{"name":)") + c.json + "}]}}";
    auto err = base::json::Unmarshal(body, out);
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    ASSERT_EQ(out.Condition.AtomicConditions.size(), 1u) << c.name;
    EXPECT_EQ(std::vector<std::string>(out.Condition.AtomicConditions[0].Name), c.want) << c.name;
  }
  CreateReputationProfileResponse out;
  // The leniency works in one direction: a single name is encoded as the list ["x"] and not as the
  // bare text it may have arrived as.
  out.Condition.AtomicConditions.push_back({.Name = {"x"}});
  EXPECT_NE(encode(out).find(R"("name":["x"])"), std::string::npos) << encode(out);
}

}  // namespace
}  // namespace appsec::testing
