// The configuration export on the wire, and its records' canonical encoding: a realistic export
// decodes and encodes again exactly as the golden files hold it.
#include <fstream>

#include "apiclient/pkg/appsec/controls_test.h"

namespace appsec::testing {
namespace {

// Both operations ask for this one path. Its numbers must agree with the ConfigID and Version in
// the requests below, so 43253 and 15 appear in both places.
constexpr char kPath[] = "/appsec/v1/export/configs/43253/versions/15";

// Each entry pairs an operation and its request with a check on the decoded answer, the expected
// method and path, the statuses, the body and the words of its error text. Both entries use the
// same body, so the two checks differ only through the response records.
std::vector<OpCase> exportConfigurationCases() {
  std::vector<OpCase> c;
  c.push_back({"GetExportConfiguration",
               DoCheck(&APPSEC::GetExportConfiguration,
                       GetExportConfigurationRequest{.ConfigID = 43253, .Version = 15},
                       [](const GetExportConfigurationResponse& out) {
                         EXPECT_EQ(out.ConfigName, "Example web security");
                         ASSERT_EQ(out.MalwarePolicies.size(), 1u);
                         // These size checks are ASSERTs because the next line indexes element 0,
                         // which is undefined on an empty vector.
                         ASSERT_EQ(out.SecurityPolicies.size(), 1u);
                         EXPECT_TRUE(out.SecurityPolicies[0].BotManagement.has_value());
                       }),
               {"GET", kPath},
               {200},
               Golden("export_configuration.json"),
               "get export configuration"});
  c.push_back({"GetExportConfigurations",
               DoCheck(&APPSEC::GetExportConfigurations,
                       GetExportConfigurationsRequest{.ConfigID = 43253, .Version = 15},
                       [](const GetExportConfigurationsResponse& out) {
                         ASSERT_EQ(out.SecurityPolicies.size(), 1u);
                         EXPECT_EQ(out.SecurityPolicies[0].IPGeoFirewall.Block,
                                   "blockSpecificIPGeo");
                       }),
               {"GET", kPath},
               {200},
               Golden("export_configuration.json"),
               "get export configurations"});
  return c;
}

// Runs the tests of OperationTest once per case. GoogleTest needs the names that CaseName yields
// to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(ExportConfiguration, OperationTest,
                         ::testing::ValuesIn(exportConfigurationCases()), CaseName);

// Gives each test its own fake server and a client bound to it. A test first sets the body with
// answer() and then calls either export, since both go to the same route.
class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = session::testing::FakeAPI::Start();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a null
    // server.
    ASSERT_NE(api_, nullptr);
    client_ = Client(session::testing::NewSession(api_->server()));
  }
  // Clears the earlier routes first, so that a second call in one test replaces the body. The
  // pattern has placeholders for both numbers, which lets a request for 0 and 0 be answered as
  // well.
  void answer(const std::string& body) {
    api_->ClearRoutes();
    api_->Reply("GET", "/appsec/v1/export/configs/{id}/versions/{version}", body);
  }
  // Declared before client_ and therefore destroyed after it, so the server outlives the client
  // whose session was built on it.
  std::unique_ptr<session::testing::FakeAPI> api_;
  std::shared_ptr<APPSEC> client_;
  // Passed to both export operations, so their request types have to stay interchangeable.
  const GetExportConfigurationRequest req_{.ConfigID = 43253, .Version = 15};
};

// Fields that are not encoded stay empty whatever the answer carries and are not written; the
// narrower record drops what it lacks (malware policies, bot objects). Encoding again and
// decoding that gives the same text.
TEST_F(Export, CanonicalForms) {
  answer(Golden("export_configuration.json"));
  auto [full, err] = client_->GetExportConfiguration(base::Background(), req_);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_TRUE(full.CreateDate.IsZero());
  // Elements are indexed from here on without size checks, so the golden export must keep at least
  // one rate policy, reputation profile, custom rule, website target and custom deny list entry
  // with a parameter.
  EXPECT_FALSE(full.RatePolicies[0].Used);
  EXPECT_TRUE(full.RatePolicies[0].UpdateDate.IsZero());
  EXPECT_FALSE(full.ReputationProfiles[0].Enabled);
  EXPECT_EQ(full.ReputationProfiles[0].ContextReadable, "");
  EXPECT_EQ(full.CustomRules[0].Version, 0);
  EXPECT_FALSE(full.CustomRules[0].RuleActivated);
  EXPECT_EQ(full.MatchTargets.WebsiteTargets[0].Sequence, 0);
  EXPECT_EQ(full.CustomDenyList->at(0).Parameters[0].DisplayName, "");
  ExpectGolden(full, "export_configuration.golden.json");

  // Decoding into a fresh record makes sure nothing left over from the first answer can hide a
  // field that the encoded text lost.
  GetExportConfigurationResponse again;
  ASSERT_EQ(base::json::Unmarshal(Golden("export_configuration.golden.json"), again), nullptr);
  ExpectGolden(again, "export_configuration.golden.json");

  // The route set at the top still holds, so the narrower record is decoded from the same body as
  // the full one.
  auto [narrow, nerr] = client_->GetExportConfigurations(base::Background(), req_);
  ASSERT_EQ(nerr, nullptr) << base::Text(nerr);
  ExpectGolden(narrow, "export_configurations.golden.json");
}

// The evaluation entry's member has no key of its own: written under its field name, read in any
// letter case.
TEST_F(Export, EvaluationMemberInAnyCase) {
  // The capitals in the member's key match no spelling used for writing, so the value arrives only
  // if keys are compared without regard to case.
  answer(R"({"evaluating":{"securityPolicies":[{"id":"p","EFFECTIVESECURITYCONTROLS":)"
         R"({"applyRateControls":true}}]}})");
  auto [full, err] = client_->GetExportConfiguration(base::Background(), req_);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  ASSERT_EQ(full.Evaluating.SecurityPolicies.size(), 1u);
  EXPECT_TRUE(full.Evaluating.SecurityPolicies[0].EffectiveSecurityControls.ApplyRateControls);
  auto [text, merr] = base::json::Marshal(full.Evaluating);
  ASSERT_EQ(merr, nullptr);
  // The comparison is on exact text, so it pins the order of the keys too.
  EXPECT_EQ(text, R"({"securityPolicies":[{"EffectiveSecurityControls":{"applyRateControls":true},)"
                  R"("id":"p"}]})");

  auto [narrow, nerr] = client_->GetExportConfigurations(base::Background(), req_);
  ASSERT_EQ(nerr, nullptr) << base::Text(nerr);
  auto [ntext, nmerr] = base::json::Marshal(narrow.Evaluating);
  ASSERT_EQ(nmerr, nullptr);
  // The list's key starts with a capital here, unlike in the full record's text, though both were
  // read from the same "securityPolicies".
  EXPECT_EQ(ntext,
            R"({"SecurityPolicies":[{"EffectiveSecurityControls":{"applyRateControls":true},)"
            R"("id":"p"}]})");
}

// A release date that is not RFC 3339 text fails the whole answer; 0 identifiers are sent.
TEST_F(Export, BadTimeAndUncheckedIdentifiers) {
  answer(R"({"rulesets":[{"id":1,"releaseDate":"14 March 2024"}]})");
  auto [full, err] = client_->GetExportConfiguration(base::Background(), req_);
  EXPECT_TRUE(base::Is(err, session::ErrDecodeOutput)) << base::Text(err);
  // A rfind from position 0 that returns 0 means "starts with". Only the prefix is pinned, as the
  // rest is the decoder's own message.
  EXPECT_EQ(
      base::Text(err).rfind("get export configuration request failed: unmarshaling output: ", 0),
      0u)
      << base::Text(err);

  answer("{}");
  // The braces leave ConfigID and Version at 0, and the call still succeeds, so this operation
  // does not refuse blank identifiers.
  auto [zero, zerr] = client_->GetExportConfigurations(base::Background(), {});
  ASSERT_EQ(zerr, nullptr) << base::Text(zerr);
  // The failed decode above also reached the server, so the last entry is the one that belongs to
  // this call.
  EXPECT_EQ(api_->Sent().back(), "GET /appsec/v1/export/configs/0/versions/0");
}

}  // namespace
}  // namespace appsec::testing
