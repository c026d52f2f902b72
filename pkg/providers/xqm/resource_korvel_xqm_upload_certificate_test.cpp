// The third-party road through the test host: the enrolment, its signing requests, the upload of
// the signed certificates awaited to deployment, the deployments and the enrolments read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/providers/xqm/suite_test.h"

namespace providers::xqm::testing {
namespace {

// The three texts differ only in the word between the markers, so an assertion can tell which one
// came back and the log checks can search by word. None ends in a line break; the RSA text gets
// one where it is configured.
const std::string kRSA = "-----BEGIN CERTIFICATE-----\nRSA\n-----END CERTIFICATE-----";
const std::string kECDSA = "-----BEGIN CERTIFICATE-----\nECDSA\n-----END CERTIFICATE-----";
const std::string kChain = "-----BEGIN CERTIFICATE-----\nCHAIN\n-----END CERTIFICATE-----";

// Turns a text into a JSON string with its quotes and escapes. The certificates contain line
// breaks, which would make the configurations invalid JSON if they were pasted in raw.
std::string quoted(const std::string& s) {
  return nlohmann::json(s).dump();
}

// Adds the two resources under test and their configurations to the shared suite. The tests can
// write 10000 and 20000 as fixed ids because SetUp empties the fake before each of them.
class ThirdParty : public Suite {
 protected:
  ResourceHarness& enrollment() { return res("korvel_xqm_third_party_enrollment"); }
  ResourceHarness& upload() { return res("korvel_xqm_upload_certificate"); }
  // `own` is placed behind the shared blocks by enrollmentConfig, which adds the comma itself, so
  // it must be bare JSON members without braces or a leading comma.
  Value enroll(const std::string& own = R"("change_management":false)") {
    return enrollment().Run({{.name = "enrol", .config = enrollmentConfig(own)}});
  }
  // Unlike the argument of enroll, `more` follows the last value directly and must bring its own
  // leading comma. The RSA text ends in a line break and the ECDSA text does not, so both forms
  // pass through each upload.
  std::string uploadConfig(const std::string& more = "") {
    return R"({"enrollment_id":10000,"certificate_rsa_pem":)" + quoted(kRSA + "\n") +
           R"(,"trust_chain_rsa_pem":)" + quoted(kChain) + R"(,"certificate_ecdsa_pem":)" +
           quoted(kECDSA) + more + "}";
  }
};

TEST_P(ThirdParty, EnrolUploadDeployReadBackImport) {
  // Expected state values are written as text whatever the attribute's type, hence "false" for a
  // boolean. The two reads of the change between the reads of the enrolment are the wait.
  Value state = enrollment().Run({{
      .name = "enrol",
      .config = enrollmentConfig(R"("change_management":false,"exclude_sans":true)"),
      .state = {{"id", "10000"}, {"change_management", "false"}, {"exclude_sans", "true"}},
      .requests = std::vector<std::string>{"POST " + kRoot, "GET " + kEnrollment, "GET " + kChange,
                                           "GET " + kChange, "GET " + kEnrollment},
  }});
  // at(0) throws if no POST was recorded, which ends the test here instead of parsing a body that
  // does not exist.
  auto body = nlohmann::json::parse(api().RequestsTo("POST", kRoot).at(0).Body);
  EXPECT_EQ(body["ra"], "third-party");
  EXPECT_EQ(body["enableMultiStackedCertificates"], true);
  // The whole object is compared, so an additional member beside excludeSans would fail too.
  EXPECT_EQ(body["thirdParty"], nlohmann::json({{"excludeSans", true}}));
  EXPECT_FALSE(body.contains("signatureAlgorithm")) << "unset, so not sent";
  // A third-party enrolment keeps the common name among its SANs as the platform lists them.
  EXPECT_EQ(fake().StatusOf(10000), "wait-upload-third-party");

  // The signing requests come from the change that waits for the upload.
  auto csr = data("korvel_xqm_csr").ReadOK(R"({"enrollment_id":10000})", "csr");
  // The id joins the enrolment with the change that the signing requests were read from.
  EXPECT_EQ(Str(csr, "id"), "10000:20000");
  EXPECT_EQ(Str(csr, "csr_rsa"), FakeXQM::csrText("RSA", 20000));
  EXPECT_EQ(Str(csr, "csr_ecdsa"), FakeXQM::csrText("ECDSA", 20000));

  // The upload: ECDSA first, then RSA with its chain; awaited past verification.
  api().Reset();
  // The recorded requests were just cleared, so the body check below sees only what this step
  // sends.
  Value uploaded = upload().Run({{
      .name = "upload",
      .config = uploadConfig(),
      .state = {{"id", "10000"},
                {"certificate_ecdsa_pem", kECDSA},
                {"trust_chain_rsa_pem", kChain}},
  }});
  // There is one entry per request, so this also proves that both certificates travel in a single
  // POST. The ECDSA entry has no trustChain member because none was configured, and the RSA text
  // keeps its line break.
  EXPECT_EQ(bodies("POST", kChange + "/input/update/third-party-cert-and-trust-chain"),
            std::vector<std::string>{
                R"({"certificatesAndTrustChains":[{"certificate":)" + quoted(kECDSA) +
                R"(,"keyAlgorithm":"ECDSA"},{"certificate":)" + quoted(kRSA + "\n") +
                R"(,"trustChain":)" + quoted(kChain) + R"(,"keyAlgorithm":"RSA"}]})"});
  // The stored certificate comes from the history; a trailing line break is no difference.
  EXPECT_EQ(Str(uploaded, "certificate_rsa_pem"), kRSA + "\n");
  EXPECT_EQ(fake().StatusOf(10000), "") << "the change completed";
  // The certificates and chains never reach a log line or trace dump in full.
  if (throughHost()) {
    const std::string log = provider().StderrWith("/input/update/third-party-cert-and-trust-chain");
    // This has to hold for the two absence checks below to mean anything, as they would also pass
    // on an empty log.
    EXPECT_NE(log.find("/input/update/third-party-cert-and-trust-chain"), std::string::npos)
        << "the upload's trace dump";
    EXPECT_EQ(log.find("CHAIN"), std::string::npos);
    // The search is for a backslash followed by n, the way a line break looks in an escaped JSON
    // body. The bare word would not do, since the body also holds it as the value of keyAlgorithm.
    EXPECT_EQ(log.find("ECDSA\\n"), std::string::npos);
  }

  // What is deployed, by key algorithm; the expiry from production.
  auto deployed =
      data("korvel_xqm_deployments").ReadOK(R"({"enrollment_id":10000})", "deployments");
  EXPECT_EQ(Str(deployed, "production_certificate_ecdsa"), kECDSA);
  // The RSA text comes back with the line break it was uploaded with, on production and staging
  // alike.
  EXPECT_EQ(Str(deployed, "production_certificate_rsa"), kRSA + "\n");
  EXPECT_EQ(Str(deployed, "staging_certificate_rsa"), kRSA + "\n");
  EXPECT_EQ(Str(deployed, "expiry_date"), "2027-03-01T00:00:00Z");
  EXPECT_EQ(Str(deployed, "auto_renewal_start_time"), "2027-01-01T00:00:00Z");
  EXPECT_EQ(Str(deployed, "id"), "10000");

  // With no pending change the signing requests come from the history.
  csr = data("korvel_xqm_csr").ReadOK(R"({"enrollment_id":10000})", "csr after");
  // The second part is 0 as no change is pending, yet the text below is still the one made for
  // change 20000.
  EXPECT_EQ(Str(csr, "id"), "10000:0");
  EXPECT_EQ(Str(csr, "csr_rsa"), FakeXQM::csrText("RSA", 20000));

  // The certificates can no longer change; the local flags can.
  auto refused = upload().Change(
      uploaded, upload().Config(R"({"enrollment_id":10000,"certificate_rsa_pem":"other"})"),
      "change after deployment");
  EXPECT_EQ(korvel::testing::Errors(refused.diags),
            std::vector<std::string>{"cannot make changes to certificate that is already on "
                                     "staging and/or production network, need to create new "
                                     "enrollment"});
  // Starts from the state of the upload and repeats its certificates, so wait_for_deployment is
  // the only difference.
  uploaded = upload().Run(
      {{.name = "local flag", .config = uploadConfig(R"(,"wait_for_deployment":true)")}}, uploaded);
  if (throughHost()) {
    EXPECT_NE(provider()
                  .StderrWith("Changing only local state.")
                  .find("There are no pending changes, the certificate is already deployed. "
                        "Changing only local state."),
              std::string::npos);
  }

  // Import reads the certificates back from the history.
  Value imported = upload().Run({{.name = "import upload",
                                  .import_id = "10000",
                                  .state = {{"enrollment_id", "10000"},
                                            {"certificate_ecdsa_pem", kECDSA},
                                            {"wait_for_deployment", "false"}}}});
  (void)imported;
  // The import id names the enrolment and its contract, separated by a comma. The state then holds
  // C-1 while the configuration writes ctr_C-1, so the plan below stays empty only if both count
  // as the same contract.
  Value importedEnrollment =
      enrollment().Run({{.name = "import enrolment",
                         .import_id = "10000,C-1",
                         .state = {{"contract_id", "C-1"}, {"common_name", "www.example.com"}}}});
  enrollment().ExpectNoChange(
      importedEnrollment,
      enrollment().Config(enrollmentConfig(R"("change_management":false,"exclude_sans":true)")),
      "plan after import");

  // Delete of the upload forgets; of the enrolment removes it.
  api().Reset();
  // The empty list is an expectation of its own: destroying the upload must send nothing. It goes
  // first, while its enrolment still exists.
  upload().Run({{.name = "forget upload", .destroy = true, .requests = std::vector<std::string>{}}},
               uploaded);
  enrollment().Run({{.name = "remove enrolment",
                     .destroy = true,
                     .requests = std::vector<std::string>{"DELETE " + kEnrollment}}},
                   state);

  // The enrolments of the contract.
  fake().Seed({{"validationType", "dv"}, {"csr", {{"cn", "a.example.com"}}}}, "C-1");
  // Belongs to another contract and must therefore be absent from the list read for C-1.
  fake().Seed({{"validationType", "dv"}, {"csr", {{"cn", "b.example.com"}}}}, "C-2");
  auto listed = data("korvel_xqm_enrollments").ReadOK(R"({"contract_id":"C-1"})", "list");
  EXPECT_EQ(Str(listed, "id"), "korvel_xqm_enrollments");
  auto enrollments = attr(listed, "enrollments");
  // Stops the test on a wrong size, because the lines below index the first element.
  ASSERT_EQ(enrollments.size(), 1u);
  // The id 10000 went to the enrolment removed above and is not handed out again, so the first
  // seeded one gets 10001.
  EXPECT_EQ(enrollments[0]["enrollment_id"], 10001);
  EXPECT_EQ(enrollments[0]["common_name"], "a.example.com");
  EXPECT_EQ(enrollments[0]["pending_changes"], false);
}

TEST_P(ThirdParty, PostVerificationWarningsAndRefusals) {
  // The platform's wording differs from the code RETRY_REQUIRED, which is what the error shows and
  // what auto_approve_warnings expects.
  fake().SetPostVerificationWarnings("Action Retry Required");
  enroll();
  // Not approved: the upload stops before the acknowledgement.
  auto out = upload().Change(upload().Null(), upload().Config(uploadConfig()), "unapproved");
  EXPECT_EQ(korvel::testing::Errors(out.diags),
            std::vector<std::string>{"could not process post verification warnings: not every "
                                     "warning has been acknowledged: warnings cannot be approved: "
                                     "\"RETRY_REQUIRED\""});
  // The certificates were already accepted when the step failed, so the change now stands at the
  // review and no longer waits for an upload.
  EXPECT_EQ(fake().StatusOf(10000), "wait-review-third-party-cert");
  // The plan of a change under review shows the warnings to come.
  auto planned = upload().Plan(upload().Null(), upload().Config(uploadConfig()), "plan");
  // An unknown value in a plan is one that is settled only during apply.
  EXPECT_EQ(Str(planned.value, "unacknowledged_warnings"), "<unknown>");

  // Listed for auto-approval: uploaded again and acknowledged.
  api().Reset();
  upload().Run({{.name = "approved",
                 .config = uploadConfig(R"(,"auto_approve_warnings":["RETRY_REQUIRED"])")}});
  // One acknowledgement covers the change as a whole; its body does not name the warnings.
  EXPECT_EQ(bodies("POST", kChange + "/input/update/post-verification-warnings-ack"),
            std::vector<std::string>{R"({"acknowledgement":"acknowledge"})"});
  EXPECT_EQ(fake().StatusOf(10000), "");

  // A trust chain without its certificate is refused before anything is sent.
  api().Reset();
  // The short texts are enough here, since the refusal depends on which attributes are set and not
  // on what they contain.
  auto chainOnly = upload().Change(
      upload().Null(),
      upload().Config(
          R"({"enrollment_id":10000,"certificate_ecdsa_pem":"E","trust_chain_rsa_pem":"T"})"),
      "chain only");
  EXPECT_EQ(korvel::testing::Errors(chainOnly.diags),
            std::vector<std::string>{"provided RSA trust chain without RSA certificate. Please "
                                     "remove it or add a certificate"});
  // No pending change to upload into.
  auto late = upload().Change(upload().Null(), upload().Config(uploadConfig()), "no change");
  // The approved step completed the only change. The part after the first colon is the text of
  // ErrNoPendingChanges in tools.cpp.
  EXPECT_EQ(korvel::testing::Errors(late.diags),
            std::vector<std::string>{"could not get change ID: no pending changes were found on "
                                     "enrollment"});
  // Import refusals.
  int64_t dv = fake().Seed({{"validationType", "dv"}}, "C-1");
  // This enrolment has no uploaded certificate either, so getting this error shows that the
  // validation type is checked first.
  EXPECT_EQ(korvel::testing::Errors(upload().ImportAndRead(std::to_string(dv)).diags),
            std::vector<std::string>{
                "unable to import: wrong validation type: expected 'third-party', got 'dv'"});
  int64_t none = fake().Seed({{"validationType", "third-party"}}, "C-1");
  EXPECT_EQ(korvel::testing::Errors(upload().ImportAndRead(std::to_string(none)).diags),
            std::vector<std::string>{"no certificate was yet uploaded"});
}

TEST_P(ThirdParty, ChangeManagementAcknowledgedAndDeploymentAwaited) {
  enroll(R"("change_management":true)");
  api().Reset();
  // The enrolment turned change management on, so the change waits for an acknowledgement, which
  // the upload sends because its own flag allows it.
  upload().Run({{.name = "upload with change management",
                 .config = uploadConfig(
                     R"(,"acknowledge_change_management":true,"wait_for_deployment":true)")}});
  EXPECT_EQ(bodies("POST", kChange + "/input/update/change-management-ack"),
            std::vector<std::string>{R"({"acknowledgement":"acknowledge"})"});
  EXPECT_EQ(fake().StatusOf(10000), "");
}

TEST_P(ThirdParty, SwitchesSentWithTheWholeEnrolmentFlagsNot) {
  Value state = enroll();
  api().Reset();
  state = enrollment().Run(
      {{.name = "exclude SANs",
        .config = enrollmentConfig(R"("change_management":false,"exclude_sans":true)")}},
      state);
  auto puts = api().RequestsTo("PUT", kEnrollment);
  ASSERT_EQ(puts.size(), 1u);
  // The change opened by the enrolment is still waiting for its upload, and this switch lets the
  // update cancel it.
  EXPECT_EQ(puts[0].RawQuery, "allow-cancel-pending-changes=true");
  auto body = nlohmann::json::parse(puts[0].Body);
  EXPECT_EQ(body["thirdParty"], nlohmann::json({{"excludeSans", true}}));
  // Present although only exclude_sans was changed, because an update carries the whole enrolment.
  EXPECT_EQ(body["changeManagement"], false);
  // The wait's flags alone: no update, the wait and the read.
  api().Reset();
  // exclude_sans is repeated on purpose: dropping it would be a change to the enrolment itself and
  // not to the flags alone.
  enrollment().Run(
      {{.name = "flags only",
        .config = enrollmentConfig(
            R"("change_management":false,"exclude_sans":true,"auto_approve_warnings":["RETRY_REQUIRED"])")}},
      state);
  EXPECT_TRUE(api().RequestsTo("PUT", kEnrollment).empty());
}

TEST_P(ThirdParty, CSRRefusals) {
  int64_t dv = fake().Seed({{"certificateType", "san"}}, "C-1");
  auto [summary, detail] =
      data("korvel_xqm_csr").ReadError(R"({"enrollment_id":)" + std::to_string(dv) + "}");
  EXPECT_EQ(summary,
            "given enrollment has non third-party certificate type which is not supported by this "
            "data source");
  auto missing = data("korvel_xqm_deployments").ReadError(R"({"enrollment_id":7})");
  // rfind from position 0 can match only at the very start, so this is a prefix test that leaves
  // the API's own error text open.
  EXPECT_EQ(missing.first.rfind(
                "could not fetch enrollment by id 7: fetching enrollment: API error: ", 0),
            0u)
      << missing.first;
}

// Each test runs once per serving; the log checks guarded by throughHost take effect only under
// the test host.
INSTANTIATE_TEST_SUITE_P(Servings, ThirdParty, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::xqm::testing
