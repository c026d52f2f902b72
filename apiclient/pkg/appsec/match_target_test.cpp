// Match targets and their sequence on the wire, the target filter, and the records' JSON.
#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

constexpr char kTargetBlank2[] =
    "struct validation: ConfigID: cannot be blank; ConfigVersion: cannot be blank.";
constexpr char kTargetBlank3[] =
    "struct validation: ConfigID: cannot be blank; ConfigVersion: cannot be blank; TargetID: "
    "cannot be blank.";
constexpr char kBlankType[] =
    "struct validation: ConfigID: cannot be blank; ConfigVersion: cannot be blank; Type: cannot "
    "be blank.";
constexpr char kTarget[] =
    R"({"type":"website","hostnames":["a.example"],"isNegativePathMatch":"maybe",)"
    R"("securityPolicy":{"policyId":"p_1"},"sequence":4,"targetId":11})";
constexpr char kDocument[] = R"({ "type": "website",  "hostnames": [ "a.example" ] })";
constexpr char kCompact[] = R"({"type":"website","hostnames":["a.example"]})";
constexpr char kSequence[] =
    R"({"type":"website","targetSequence":[{"sequence":1,"targetId":11}]})";

std::vector<OpCase> matchTargetCases() {
  std::vector<OpCase> c;
  c.push_back(
      {"GetMatchTarget",
       Do(&APPSEC::GetMatchTarget,
          GetMatchTargetRequest{.ConfigID = 7, .ConfigVersion = 3, .TargetID = 11},
          std::function<void(const GetMatchTargetResponse&)>([](const GetMatchTargetResponse& out) {
            ASSERT_TRUE(out.IsNegativePathMatch.has_value());
            EXPECT_EQ(out.IsNegativePathMatch->bytes(), R"("maybe")");
            EXPECT_EQ(out.Sequence, 0) << "not filled from the answer";
          })),
       {"GET",
        "/appsec/v1/configs/7/versions/3/match-targets/11",
        {{"includeChildObjectName", "true"}}},
       {200},
       kTarget,
       "get match target",
       Do(&APPSEC::GetMatchTarget, GetMatchTargetRequest{}),
       kTargetBlank3});
  c.push_back(
      {"GetMatchTargets",
       Do(&APPSEC::GetMatchTargets, GetMatchTargetsRequest{.ConfigID = 7, .ConfigVersion = 3}),
       {"GET", "/appsec/v1/configs/7/versions/3/match-targets"},
       {200},
       R"({"matchTargets":{"websiteTargets":[)" + std::string(kTarget) + "]}}",
       "get match targets",
       Do(&APPSEC::GetMatchTargets, GetMatchTargetsRequest{.TargetID = 3}),
       kTargetBlank2});
  c.push_back(
      {"CreateMatchTarget",
       Do(&APPSEC::CreateMatchTarget,
          CreateMatchTargetRequest{.Type = "website",
                                   .ConfigID = 7,
                                   .ConfigVersion = 3,
                                   .JsonPayloadRaw = base::json::RawMessage(kDocument)},
          std::function<void(const CreateMatchTargetResponse&)>(
              [](const CreateMatchTargetResponse& out) { EXPECT_EQ(out.MType, "website"); })),
       {"POST", "/appsec/v1/configs/7/versions/3/match-targets", {}, kCompact},
       {200, 201},
       kTarget,
       "create match target",
       Do(&APPSEC::CreateMatchTarget,
          CreateMatchTargetRequest{.JsonPayloadRaw = base::json::RawMessage(kDocument)}),
       kTargetBlank2});
  c.push_back({"UpdateMatchTarget",
               Do(&APPSEC::UpdateMatchTarget,
                  UpdateMatchTargetRequest{.ConfigID = 7,
                                           .ConfigVersion = 3,
                                           .JsonPayloadRaw = base::json::RawMessage(kDocument),
                                           .TargetID = 11}),
               {"PUT", "/appsec/v1/configs/7/versions/3/match-targets/11", {}, kCompact},
               {200, 201},
               kTarget,
               "update match target",
               Do(&APPSEC::UpdateMatchTarget, UpdateMatchTargetRequest{.ConfigID = 7}),
               "struct validation: ConfigVersion: cannot be blank; TargetID: cannot be blank."});
  c.push_back({"RemoveMatchTarget",
               Do(&APPSEC::RemoveMatchTarget,
                  RemoveMatchTargetRequest{.ConfigID = 7, .ConfigVersion = 3, .TargetID = 11},
                  std::function<void(const RemoveMatchTargetResponse&)>(
                      [](const RemoveMatchTargetResponse& out) {
                        EXPECT_EQ(out.TargetID, 0) << "the answer is never read";
                      })),
               {"DELETE", "/appsec/v1/configs/7/versions/3/match-targets/11"},
               {200, 204},
               kTarget,
               "",
               Do(&APPSEC::RemoveMatchTarget, RemoveMatchTargetRequest{}),
               kTargetBlank3});
  c.push_back(
      {"GetMatchTargetSequence",
       Do(&APPSEC::GetMatchTargetSequence,
          GetMatchTargetSequenceRequest{.ConfigID = 7, .ConfigVersion = 3, .Type = "website&x=1"},
          std::function<void(const GetMatchTargetSequenceResponse&)>(
              [](const GetMatchTargetSequenceResponse& out) {
                EXPECT_EQ(out.TargetSequence.at(0).TargetID, 11);
              })),
       {"GET", "/appsec/v1/configs/7/versions/3/match-targets/sequence", {{"type", "website&x=1"}}},
       {200},
       kSequence,
       "get match target sequence",
       Do(&APPSEC::GetMatchTargetSequence, GetMatchTargetSequenceRequest{}),
       kBlankType});
  c.push_back(
      {"UpdateMatchTargetSequence",
       Do(&APPSEC::UpdateMatchTargetSequence,
          UpdateMatchTargetSequenceRequest{
              .ConfigID = 7,
              .ConfigVersion = 3,
              .TargetSequence = std::vector<MatchTargetItem>{{.Sequence = 1, .TargetID = 11},
                                                             {.Sequence = 2, .TargetID = 12}},
              .Type = "website"}),
       {"PUT",
        "/appsec/v1/configs/7/versions/3/match-targets/sequence",
        {},
        R"({"targetSequence":[{"sequence":1,"targetId":11},{"sequence":2,"targetId":12}],)"
        R"("type":"website"})"},
       {200, 201},
       kSequence,
       "update match target sequence",
       Do(&APPSEC::UpdateMatchTargetSequence,
          UpdateMatchTargetSequenceRequest{.ConfigID = 7, .ConfigVersion = 3}),
       "struct validation: Type: cannot be blank."});
  return c;
}

INSTANTIATE_TEST_SUITE_P(MatchTarget, OperationTest, ::testing::ValuesIn(matchTargetCases()),
                         CaseName);

constexpr char kTargets[] =
    R"({"matchTargets":{"apiTargets":[{"targetId":11,"sequence":5,"apis":[]},)"
    R"({"targetId":12,"sequence":6,"apis":[]}],"websiteTargets":[{"targetId":12,"sequence":9},)"
    R"({"targetId":13},{"targetId":12,"type":"website"}]}})";

TEST(MatchTarget, FilterByTargetNumber) {
  Fake fake(kTargets);
  auto get = [&](int id) {
    auto [out, err] = fake.Client().GetMatchTargets(
        base::Background(), {.ConfigID = 7, .ConfigVersion = 3, .TargetID = id});
    EXPECT_EQ(err, nullptr) << base::Text(err);
    return out;
  };
  auto all = get(0);
  EXPECT_EQ(all.MatchTargets.APITargets.size(), 2u);
  EXPECT_EQ(all.MatchTargets.WebsiteTargets.size(), 3u);
  EXPECT_EQ(all.MatchTargets.APITargets[0].Sequence, 5) << "API targets carry the sequence";
  EXPECT_EQ(all.MatchTargets.WebsiteTargets[0].Sequence, 0) << "website targets never do";

  auto api = get(11);
  ASSERT_EQ(api.MatchTargets.APITargets.size(), 1u);
  EXPECT_TRUE(api.MatchTargets.WebsiteTargets.empty());

  auto both = get(12);
  ASSERT_EQ(both.MatchTargets.APITargets.size(), 1u);
  ASSERT_EQ(both.MatchTargets.WebsiteTargets.size(), 2u);
  EXPECT_EQ(both.MatchTargets.WebsiteTargets[1].Type, "website") << "in received order";

  auto none = get(99);
  EXPECT_TRUE(none.MatchTargets.APITargets.empty());
  EXPECT_TRUE(none.MatchTargets.WebsiteTargets.empty());
}

TEST(MatchTarget, AReadAnswered201IsARefusalFromTheSameBody) {
  Fake fake(R"({"type":"t","title":"Created","detail":"d"})", 201);
  auto [out, err] = fake.Client().GetMatchTarget(
      base::Background(), {.ConfigID = 7, .ConfigVersion = 3, .TargetID = 1});
  auto e = base::As<Error>(err);
  ASSERT_NE(e, nullptr) << base::Text(err);
  EXPECT_EQ(e->StatusCode, 201);
  EXPECT_EQ(e->Title, "Created");
}

TEST(MatchTarget, ARemovalAnsweredWithoutABodyStillSucceeds) {
  Fake fake("", 200);
  auto [out, err] = fake.Client().RemoveMatchTarget(
      base::Background(), {.ConfigID = 7, .ConfigVersion = 3, .TargetID = 11});
  EXPECT_EQ(err, nullptr) << base::Text(err);
}

TEST(MatchTarget, ADocumentThatIsNoJSONIsNotSent) {
  Fake fake(kTarget);
  auto [out, err] = fake.Client().CreateMatchTarget(
      base::Background(),
      {.ConfigID = 7, .ConfigVersion = 3, .JsonPayloadRaw = base::json::RawMessage("{nope")});
  EXPECT_TRUE(base::Is(err, session::ErrEncodeInput)) << base::Text(err);
  EXPECT_EQ(base::Text(err).rfind("create match target request failed: marshaling input: ", 0), 0u)
      << base::Text(err);
  EXPECT_TRUE(fake.Sent().empty());
}

TEST(MatchTarget, NegativePathMatchKeepsWhatTheAnswerHolds) {
  for (const char* value : {"true", "false", R"({"x":1})"}) {
    GetMatchTargetResponse out;
    ASSERT_EQ(base::json::Unmarshal(std::string(R"({"isNegativePathMatch":)") + value + "}", out),
              nullptr);
    ASSERT_TRUE(out.IsNegativePathMatch.has_value()) << value;
    EXPECT_EQ(out.IsNegativePathMatch->bytes(), value);
  }
  for (const char* body : {"{}", R"({"isNegativePathMatch":null})"}) {
    UpdateMatchTargetResponse out;
    ASSERT_EQ(base::json::Unmarshal(body, out), nullptr);
    EXPECT_FALSE(out.IsNegativePathMatch.has_value()) << body;
  }
}

TEST(MatchTarget, RecordsGolden) {
  GetMatchTargetsResponse list;
  ASSERT_EQ(base::json::Unmarshal(Golden("match_targets.json"), list), nullptr);
  ASSERT_EQ(list.MatchTargets.WebsiteTargets.size(), 1u);
  EXPECT_EQ(list.MatchTargets.APITargets.at(0).Apis.at(0).Name, "orders");
  ExpectGolden(list, "match_targets.json");

  CreateMatchTargetResponse created;
  ASSERT_EQ(base::json::Unmarshal(Golden("match_target_created.json"), created), nullptr);
  EXPECT_EQ(created.BypassNetworkLists.at(0).ID, "1_OFFICE");
  ExpectGolden(created, "match_target_created.json");

  RemoveMatchTargetResponse removed;
  auto [text, err] = base::json::Marshal(removed);
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(text,
            R"({"type":"","configId":0,"configVersion":0,"defaultFile":"","hostnames":null,)"
            R"("isNegativeFileExtensionMatch":false,"isNegativePathMatch":false,"filePaths":null,)"
            R"("fileExtensions":null,"securityPolicy":{"policyId":""},"sequence":0,"targetId":0,)"
            R"("bypassNetworkLists":null})");
  auto [read, rerr] = base::json::Marshal(GetMatchTargetResponse{});
  ASSERT_EQ(rerr, nullptr);
  EXPECT_EQ(read, R"({"securityPolicy":{},"targetId":0})");
}

}  // namespace
}  // namespace appsec::testing
