// Evasive path match, prefetch and request body on the wire; the evasive path match removal,
// which is an update to false.
#include "apiclient/pkg/appsec/controls_test.h"

namespace appsec::testing {
namespace {

// Checks what the operations put on the wire and what they make of the answers. The first half is
// a table: each row pairs a good call with the method, path and body it must produce, the accepted
// statuses, a canned reply, and a bad call with its expected error text; OperationTest runs the
// rows. The evasive path match removal has no row, since it adds its own log entry and error
// wrapping to the update's, so a fixture with a fake server and a captured log tests it directly.
constexpr char kVersionPath[] = "/appsec/v1/configs/7/versions/3/advanced-settings/";
// Policy scope puts security-policies/p1 between the version and advanced-settings; a case with no
// PolicyID expects kVersionPath instead.
constexpr char kRequestPolicyPath[] =
    "/appsec/v1/configs/7/versions/3/security-policies/p1/advanced-settings/";

// The fields of a row are positional, so a value added or dropped in the middle shifts the meaning
// of those after it.
std::vector<OpCase> advancedSettingsRequestCases() {
  std::vector<OpCase> c;
  // The one row that fills the trailing fields: a policy named kOddPolicy has to appear in the
  // path as kOddPolicyPath, and a further call passes \"..\" as the policy.
  c.push_back({"GetAdvancedSettingsEvasivePathMatch",
               DoCheck(&APPSEC::GetAdvancedSettingsEvasivePathMatch,
                       GetAdvancedSettingsEvasivePathMatchRequest{
                           .ConfigID = 7, .Version = 3, .PolicyID = "p1"},
                       [](const GetAdvancedSettingsEvasivePathMatchResponse& out) {
                         EXPECT_TRUE(out.EnablePathMatch);
                       }),
               {"GET", std::string(kRequestPolicyPath) + "evasive-path-match"},
               {200},
               R"({"enablePathMatch":true})",
               "get advanced settings evasive path match",
               Do(&APPSEC::GetAdvancedSettingsEvasivePathMatch,
                  GetAdvancedSettingsEvasivePathMatchRequest{}),
               kBlankConfigVersion,
               Do(&APPSEC::GetAdvancedSettingsEvasivePathMatch,
                  GetAdvancedSettingsEvasivePathMatchRequest{
                      .ConfigID = 7, .Version = 3, .PolicyID = kOddPolicy}),
               std::string("/appsec/v1/configs/7/versions/3/security-policies/") + kOddPolicyPath +
                   "/advanced-settings/evasive-path-match",
               Do(&APPSEC::GetAdvancedSettingsEvasivePathMatch,
                  GetAdvancedSettingsEvasivePathMatchRequest{
                      .ConfigID = 7, .Version = 3, .PolicyID = ".."})});
  // The identifiers are absent from the expected body because the record skips them. The bad call
  // sets ConfigID, so the report names Version alone.
  c.push_back(
      {"UpdateAdvancedSettingsEvasivePathMatch",
       Do(&APPSEC::UpdateAdvancedSettingsEvasivePathMatch,
          UpdateAdvancedSettingsEvasivePathMatchRequest{
              .ConfigID = 7, .Version = 3, .EnablePathMatch = true}),
       {"PUT", std::string(kVersionPath) + "evasive-path-match", {}, R"({"enablePathMatch":true})"},
       {200, 201},
       R"({"enablePathMatch":true})",
       "update advanced settings evasive path match",
       Do(&APPSEC::UpdateAdvancedSettingsEvasivePathMatch,
          UpdateAdvancedSettingsEvasivePathMatchRequest{.ConfigID = 7}),
       "struct validation: Version: cannot be blank."});
  // The version's setting whatever PolicyID holds.
  c.push_back(
      {"GetAdvancedSettingsPrefetch",
       DoCheck(&APPSEC::GetAdvancedSettingsPrefetch,
               GetAdvancedSettingsPrefetchRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1"},
               [](const GetAdvancedSettingsPrefetchResponse& out) {
                 // The order of the extensions is compared too, not just their presence.
                 EXPECT_EQ(out.Extensions, (std::vector<std::string>{"html", "js"}));
               }),
       {"GET", std::string(kVersionPath) + "prefetch"},
       {200},
       R"({"allExtensions":false,"enableAppLayer":true,"enableRateControls":false,)"
       R"("extensions":["html","js"]})",
       "get advanced settings prefetch",
       Do(&APPSEC::GetAdvancedSettingsPrefetch, GetAdvancedSettingsPrefetchRequest{}),
       kBlankConfigVersion});
  // Only EnableAppLayer is set, yet the other two switches are expected as explicit false values,
  // while the empty extension list is missing from the body altogether.
  c.push_back({"UpdateAdvancedSettingsPrefetch",
               Do(&APPSEC::UpdateAdvancedSettingsPrefetch,
                  UpdateAdvancedSettingsPrefetchRequest{
                      .ConfigID = 7, .Version = 3, .EnableAppLayer = true}),
               {"PUT",
                std::string(kVersionPath) + "prefetch",
                {},
                R"({"allExtensions":false,"enableAppLayer":true,"enableRateControls":false})"},
               {200, 201},
               R"({"enableAppLayer":true})",
               "update advanced settings prefetch",
               Do(&APPSEC::UpdateAdvancedSettingsPrefetch, UpdateAdvancedSettingsPrefetchRequest{}),
               kBlankConfigVersion});
  c.push_back(
      {"GetAdvancedSettingsRequestBody",
       DoCheck(&APPSEC::GetAdvancedSettingsRequestBody,
               GetAdvancedSettingsRequestBodyRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1"},
               [](const GetAdvancedSettingsRequestBodyResponse& out) {
                 // The limit arrives as a bare JSON string and is held in the value member of its
                 // wrapper type.
                 EXPECT_EQ(out.RequestBodyInspectionLimitInKB.value, "default");
               }),
       {"GET", std::string(kRequestPolicyPath) + "request-body"},
       {200},
       R"({"requestBodyInspectionLimitInKB":"default"})",
       "get advanced settings request body",
       Do(&APPSEC::GetAdvancedSettingsRequestBody, GetAdvancedSettingsRequestBodyRequest{}),
       kBlankConfigVersionByLine});
  // At the version's scope PolicyID still goes into the body, empty; the limit is not judged.
  c.push_back({"UpdateAdvancedSettingsRequestBody",
               Do(&APPSEC::UpdateAdvancedSettingsRequestBody,
                  UpdateAdvancedSettingsRequestBodyRequest{.ConfigID = 7, .Version = 3}),
               {"PUT",
                std::string(kVersionPath) + "request-body",
                {},
                R"({"ConfigID":7,"Version":3,"PolicyID":"","requestBodyInspectionLimitInKB":""})"},
               {200, 201},
               R"({"requestBodyInspectionLimitInKB":"16"})",
               "update advanced settings request body",
               Do(&APPSEC::UpdateAdvancedSettingsRequestBody,
                  UpdateAdvancedSettingsRequestBodyRequest{.Version = 3}),
               "struct validation: ConfigID: cannot be blank"});
  // A removal here is a PUT of the caller's reset value, \"default\" in this case. The policy
  // shows up twice, in the path and as PolicyID in the body, because this record does not skip its
  // identifiers.
  c.push_back(
      {"RemoveAdvancedSettingsRequestBody",
       Do(&APPSEC::RemoveAdvancedSettingsRequestBody,
          RemoveAdvancedSettingsRequestBodyRequest{.ConfigID = 7,
                                                   .Version = 3,
                                                   .PolicyID = "p1",
                                                   .RequestBodyInspectionLimitInKB = "default"}),
       {"PUT",
        std::string(kRequestPolicyPath) + "request-body",
        {},
        R"({"ConfigID":7,"Version":3,"PolicyID":"p1",)"
        R"("requestBodyInspectionLimitInKB":"default"})"},
       {200, 201},
       R"({"requestBodyInspectionLimitInKB":"default"})",
       "remove advanced settings request body",
       Do(&APPSEC::RemoveAdvancedSettingsRequestBody, RemoveAdvancedSettingsRequestBodyRequest{}),
       kBlankConfigVersionByLine});
  return c;
}

// Each row becomes a separate test, so one failing operation does not hide the others.
INSTANTIATE_TEST_SUITE_P(AdvancedSettingsRequest, OperationTest,
                         ::testing::ValuesIn(advancedSettingsRequestCases()), CaseName);

// Members are destroyed in reverse order, so the client pointer goes first, then the log, and the
// server last; keep the client declared after the things it uses.
class EvasivePathMatchRemoval : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = session::testing::FakeAPI::Start();
    // A fatal failure in SetUp makes the test body be skipped, and it also stops the next line
    // from dereferencing a null server.
    ASSERT_NE(api_, nullptr);
    // The captured logger is handed to the session, which is how the tests can read the client's
    // debug entries.
    client_ = Client(session::testing::NewSession(api_->server(), {session::WithLog(log_.logger)}));
  }
  std::unique_ptr<session::testing::FakeAPI> api_;
  base::log::CaptureLogger log_ = base::log::NewCapture();
  std::shared_ptr<APPSEC> client_;
};

// The request's own EnablePathMatch is never read: false goes out and comes back with the
// request's identifiers, whatever the answer said.
TEST_F(EvasivePathMatchRemoval, SendsFalseAndAnswersFromTheRequest) {
  // The pattern matches whatever path is sent, so the path has to be checked separately through
  // Sent. The reply says true, the opposite of the expected result, to show that the answer is not
  // used.
  api_->Reply("PUT", "/{rest...}", R"({"enablePathMatch":true})", 201);
  auto [out, err] = client_->RemoveAdvancedSettingsEvasivePathMatch(
      base::Background(), {.ConfigID = 7, .Version = 3, .PolicyID = "p1", .EnablePathMatch = true});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  // Comparing the whole list also proves that the removal makes exactly one request, with no read
  // before it.
  EXPECT_EQ(api_->Sent(), std::vector<std::string>{"PUT " + std::string(kRequestPolicyPath) +
                                                   "evasive-path-match"});
  // The request asked for true, so false here can only come from the removal itself.
  EXPECT_EQ(api_->Requests()[0].Body, R"({"enablePathMatch":false})");
  EXPECT_EQ(out.ConfigID, 7);
  EXPECT_EQ(out.Version, 3);
  EXPECT_EQ(out.PolicyID, "p1");
  EXPECT_FALSE(out.EnablePathMatch);
  EXPECT_EQ(log_.capture->Messages(),
            (std::vector<std::string>{"RemoveAdvancedSettingsEvasivePathMatch",
                                      "UpdateAdvancedSettingsEvasivePathMatch"}));
}

// Every failure of the update comes back wrapped once: the check, a refusal, an answer that
// does not decode.
TEST_F(EvasivePathMatchRemoval, WrapsTheUpdatesFailures) {
  // ConfigID is left at zero, so the update's check fails before a request is made.
  auto [none, err] =
      client_->RemoveAdvancedSettingsEvasivePathMatch(base::Background(), {.Version = 3});
  EXPECT_EQ(base::Text(err),
            "remove advanced settings evasive path match request failed: struct validation: "
            "ConfigID: cannot be blank.");
  EXPECT_TRUE(base::Is(err, ErrStructValidation));
  // Both entries are written even though the check fails, so logging comes before validation in
  // the update as well.
  EXPECT_EQ(log_.capture->Messages().size(), 2u);
  EXPECT_EQ(api_->Count(), 0u);

  api_->Reply("PUT", "/{rest...}", R"({"title":"Not Found","type":"t","detail":"d"})", 404);
  auto [refused, rerr] = client_->RemoveAdvancedSettingsEvasivePathMatch(
      base::Background(), {.ConfigID = 7, .Version = 3});
  EXPECT_EQ(base::Text(rerr),
            "remove advanced settings evasive path match request failed: Title: Not Found; Type: "
            "t; Detail: d");
  // The returned error is the wrapper, so the record has to be looked up in its chain; the pointer
  // comparison below confirms that they are two different objects.
  auto record = base::As<Error>(rerr);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record.get(), rerr.get());
  // The reply's JSON holds no status, so 404 must have been taken from the HTTP response.
  EXPECT_EQ(record->StatusCode, 404);

  // Drops the 404 reply, because the next one is registered for the same method and pattern.
  api_->ClearRoutes();
  // The update accepts 200 and 201 alone, so even another 2xx status such as 204 has to come back
  // as an Error record.
  api_->Reply("PUT", "/{rest...}", "", 204);
  auto [empty, eerr] = client_->RemoveAdvancedSettingsEvasivePathMatch(
      base::Background(), {.ConfigID = 7, .Version = 3});
  EXPECT_NE(base::As<Error>(eerr), nullptr) << "204 is not a success of the update";
}

}  // namespace
}  // namespace appsec::testing
