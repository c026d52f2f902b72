// The warnings catalogue and the verification wait, in process against the fake.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "pkg/providers/xqm/fake_xqm_test.h"
#include "pkg/providers/xqm/provider.h"

namespace providers::xqm {
namespace {

std::string textOf(const base::error& err) {
  return err ? err->Text() : "";
}

TEST(Warnings, Catalogue) {
  const auto& m = warningMap();
  EXPECT_EQ(m.size(), 112u);
  size_t written = 0;
  for (const auto& [id, text] : m) written += text.empty() ? 0 : 1;
  EXPECT_EQ(written, 41u);
  EXPECT_EQ(m.at("RETRY_REQUIRED"), "Action Retry Required");
  EXPECT_EQ(m.at("TRUST_CHAIN_NULL_OR_EMPTY_REPORT"), "Trust chain is empty.\n<trustChainData>");
  EXPECT_EQ(m.at("CSR_VS_CERTIFICATE_OU_FIELD_MISSING_IN_CERTIFICATE"),
            "Value for OU differs between the CSR and the certificate: [<csrSubjectValue>] vs "
            "missing.");
}

TEST(Warnings, Recognised) {
  struct Case {
    std::string name, text;
    std::vector<std::string> ids;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"empty", "", {}, ""},
      {"one with placeholders",
       "The VLK entry for the new certificate expired 3 day(s) ago.",
       {"CERTIFICATE_VLK_DATA_EXPIRED"},
       ""},
      {"two on consecutive lines",
       "Action Retry Required\nValidation exception: boom (x).",
       {"RETRY_REQUIRED", "VALIDATION_EXCEPTION"},
       ""},
      {"two lines of one warning",
       "Trust chain is empty.\n-----BEGIN CERTIFICATE-----",
       {"TRUST_CHAIN_NULL_OR_EMPTY_REPORT"},
       ""},
      {"a line that starts no warning",
       "Action Retry Required\nsomething else",
       {},
       "received warning(s) does not match any known warning: 'something else'"},
      {"a trailing line break",
       "Action Retry Required\n",
       {},
       "received warning(s) does not match any known warning: ''"},
      {"unknown",
       "The certificate is expired.",
       {},
       "received warning(s) does not match any known warning: 'The certificate is expired.'"},
      {"six lines",
       "Expected to find trust chain:\n    ISRG\n    root X1\n  Instead found:\n    DST\n    root "
       "X3",
       {"NAMED_TRUST_CHAIN_MISMATCH"},
       ""},
  };
  for (const auto& c : cases) {
    auto [ids, err] = convertWarnings(c.text);
    EXPECT_EQ(textOf(err), c.error) << c.name;
    EXPECT_EQ(ids, c.ids) << c.name;
  }
}

TEST(Warnings, Approval) {
  const std::string two = "Action Retry Required\nCertificate data is blank or missing.";
  EXPECT_TRUE(
      canApproveWarnings({"RETRY_REQUIRED", "CERTIFICATE_DATA_BLANK_OR_MISSING"}, two).value);
  auto [ok, err] = canApproveWarnings({"RETRY_REQUIRED"}, two);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(base::Is(err, ErrWarningsCannotBeApproved));
  EXPECT_EQ(textOf(err), "warnings cannot be approved: \"CERTIFICATE_DATA_BLANK_OR_MISSING\"");
  EXPECT_EQ(
      textOf(canApproveWarnings({}, two).err),
      "warnings cannot be approved: \"RETRY_REQUIRED\", \"CERTIFICATE_DATA_BLANK_OR_MISSING\"");
  EXPECT_TRUE(canApproveWarnings({"X"}, "").value);
}

// The verification wait over a real client and the fake: ended by the operation's deadline.
TEST(Verification, EndsWithTheContext) {
  korvel::SetTestWaits(std::chrono::milliseconds(5));
  // Before the API, so that a call the API still serves after the test never finds it gone.
  testing::FakeXQM fake;
  auto api = session::testing::FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  fake.Install(*api);
  fake.StickAt("verify-csr");
  auto client = api::Client(session::testing::NewSession(api->server()));
  const auto background = base::Background();
  api::CreateEnrollmentRequest req;
  req.ContractID = "C-1";
  req.Enrollment = api::Enrollment{.AdminContact = api::Contact{},
                                   .CertificateType = "san",
                                   .CSR = api::CSR{.CN = "www.example.com"},
                                   .NetworkConfiguration = api::NetworkConfiguration{},
                                   .Org = api::Org{},
                                   .RA = "lets-encrypt",
                                   .TechContact = api::Contact{},
                                   .ValidationType = "dv"};
  auto [created, cerr] = client->CreateEnrollment(background, req);
  ASSERT_EQ(textOf(cerr), "");
  auto limited = base::WithTimeout(background, std::chrono::milliseconds(250));
  base::error err = waitForVerification(limited.ctx, korvel::Log(), *client, created.ID, false, {});
  limited.cancel();
  // The deadline meets the wait in a sleep, or else in a status read, which reports it as its
  // own failure.
  if (base::Is(err, base::DeadlineExceeded)) {
    EXPECT_EQ(textOf(err), "change status context terminated: context deadline exceeded");
  } else {
    EXPECT_EQ(textOf(err).rfind("fetching change: request failed: ", 0), 0u) << textOf(err);
    EXPECT_NE(textOf(err).find("context deadline exceeded"), std::string::npos) << textOf(err);
  }
  EXPECT_GT(api->RequestsTo("GET", std::string(testing::kEnrollments) + "/" +
                                       std::to_string(created.ID) + "/changes/20000")
                .size(),
            2u);
}

}  // namespace
}  // namespace providers::xqm
