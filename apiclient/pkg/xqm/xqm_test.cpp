// The certificate provisioning client against a loopback fake API: every operation's request
// (method, escaped path, query, media types, body), its accepted statuses, its refusal and its
// check, then the departures: query flags, locations, the error record, the multi-line check.
#include "apiclient/pkg/xqm/xqm.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/json/json.h"

namespace xqm {
namespace {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

// The body carries no statusCode, so the 404 in the expected text below can come only from the
// answer's own status.
const std::string kProblem =
    R"({"type":"/xqm/error-types/not-found","title":"Not Found","detail":"no enrollment"})";
// Type, title and detail are written in any case, while instance, behaviorName, errorLocation,
// errors and warnings are omitempty and vanish here because the body lacks them. The record's
// member order fixes the order of the keys, so moving a member in the JSON record breaks this
// comparison.
const std::string kProblemText =
    "API error: \n{\n\t\"type\": \"/xqm/error-types/not-found\",\n\t\"title\": \"Not Found\",\n"
    "\t\"detail\": \"no enrollment\",\n\t\"statusCode\": 404\n}";

// Turning "no error" into an empty string lets a success be written as EXPECT_EQ(textOf(err), ""),
// and a failure then prints the whole error text. The null test comes first because Text() can't
// be called through an empty pointer.
std::string textOf(const base::error& err) {
  return err ? err->Text() : "";
}
// Operations with an answer return Result<T> with a different T each, but the case table stores
// functions that return base::error. Dropping the value here gives them one signature;
// acknowledgements and the upload already return the bare error and don't need it.
template <class T>
base::error errOf(const base::Result<T>& r) {
  return r.err;
}

// Reads an expected JSON text from the test data directory. KORVEL_XQM_TESTDATA must be defined as
// a string by the build. A file that can't be opened yields empty text instead of an exception, so
// a wrong path shows up as a failed comparison or decode in the calling test. Trailing line breaks
// are cut because the text file ends in one and MarshalIndent's result does not.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(KORVEL_XQM_TESTDATA) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The smallest enrolment that passes the request check: it fills the eight members that "empty
// enrolment" below reports as blank. Tests take a fresh copy and spoil one member, so the error
// they see has a single cause. CSR and NetworkConfiguration are optional members and must be set
// here, since several tests reach through them with ->. A new required member has to be filled
// here too, or nearly every create and update test fails at the check.
Enrollment dvEnrollment() {
  Enrollment e;
  e.AdminContact = Contact{.Email = "admin@example.com", .FirstName = "Ada", .LastName = "Lee"};
  e.TechContact = Contact{.Email = "tech@example.com", .FirstName = "Tom"};
  e.CertificateType = "san";
  e.ValidationType = "dv";
  e.RA = "lets-encrypt";
  // CN is required once a CSR is present: clearing it gives "csr: (cn: cannot be blank.)" instead
  // of the error for a missing CSR.
  e.CSR = CSR{.C = "US", .CN = "www.example.com", .SANS = {"www.example.com", "a.example.com"}};
  e.NetworkConfiguration =
      NetworkConfiguration{.Geography = "core", .SecureNetwork = "enhanced-tls"};
  e.Org = Org{.Country = "US", .Name = "Example"};
  e.SignatureAlgorithm = "SHA-256";
  return e;
}

// Each test gets its own fake server and client, with one canned answer that stays in force until
// it is replaced. The answer is read by the server's handler and written by the test, so status_
// and body_ are touched only under mu_.
class Fixture : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a null
  // api_ or client_. The client comes last because its session is built from the running server.
  void SetUp() override {
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    // The pattern matches any method and path, so a request to a wrong address is still answered.
    // Mistakes in method or path therefore surface only where a test inspects the recorded
    // requests.
    api_->Handle("*", "/{rest...}", [this](const Call&, FakeResponse& out) {
      std::lock_guard lock(mu_);
      // An empty body sends the status alone. A 204 needs this, and it also lets a test show what
      // happens when an operation expects JSON and gets none.
      if (body_.empty()) {
        out.Status = status_;
      } else {
        out.JSON(body_, status_);
      }
    });
    client_ = Client(session::testing::NewSession(api_->server()));
  }
  // Status and body change together under one lock, so a request can't see the new status with the
  // old body. The setting isn't used up by a request: a test making two calls gets the same answer
  // twice.
  void answer(int status, std::string body) {
    std::lock_guard lock(mu_);
    status_ = status;
    body_ = std::move(body);
  }

  std::unique_ptr<FakeAPI> api_;
  std::shared_ptr<XQM> client_;
  std::mutex mu_;
  int status_ = 200;
  std::string body_ = "{}";
};

// Cases are written as positional lists, so the order of these members is part of the table: a
// member inserted in the middle shifts the values after it in every row. The calls take the client
// as a parameter because the table is built before any fixture has created one.
struct OpCase {
  std::string name;
  std::function<base::error(XQM&)> call;
  std::string method;
  std::string target;  // path and query as sent
  std::string accept;
  std::string contentType;  // "application/json" when the operation sets none
  std::string body;         // "" for none
  std::vector<int> statuses = {200};
  std::string answer = "{}";
  std::string words;  // the operation's fixed error text
  // Held by address, so the error itself is read when the test runs, not when the table is built.
  const base::error* err = nullptr;
  // Everything except the identifiers has to be valid in this request, otherwise blankCheck would
  // have to list further failures.
  std::function<base::error(XQM&)> blank;  // the request with its identifiers zero
  std::string blankCheck;                  // the check's text after "struct validation: "
};

// Expected types are spelled from this prefix and not through XQM_MEDIA, so a change to that macro
// or to a version in a row makes the tests fail instead of changing both sides at once.
const std::string kMedia = "application/vnd.korvel.xqm.";

// Builds one row per operation of the client. The stored lambdas capture by value because they
// outlive this function: a reference to ctx, change or ack would dangle once it returns. The
// helpers ackCase, changeRead and enrollmentRead may capture by reference, since they are called
// only before the return.
std::vector<OpCase> cases() {
  const auto ctx = base::Background();
  // The two identifiers differ so that a swap is visible: it would produce
  // "/enrollments/20/changes/10" in the recorded target.
  const GetChangeRequest change{.EnrollmentID = 10, .ChangeID = 20};
  const AcknowledgementRequest ack{
      .Acknowledgement = {.Acknowledgement = "acknowledge"}, .EnrollmentID = 10, .ChangeID = 20};
  const std::string ackBody = R"({"acknowledgement":"acknowledge"})";
  const std::string changes = "/xqm/v2/enrollments/10/changes/20";
  // Failures are listed by key in alphabetical order, so ChangeID comes first although the request
  // declares EnrollmentID first. The keys here are the member names, unlike "enrollmentId" in the
  // enrolment operations.
  const std::string noIDs = "ChangeID: cannot be blank; EnrollmentID: cannot be blank.";
  // Makes a row for an acknowledgement. The method is passed as a pointer to member and called
  // with (c.*method), so the four operations share one request and differ in path, statuses and
  // error. Their answer is dropped, so an empty body is a good answer even with status 200.
  auto ackCase = [&](std::string name, auto method, std::string path, std::vector<int> statuses,
                     std::string words, const base::error* err) {
    return OpCase{name,
                  [=](XQM& c) { return (c.*method)(ctx, ack); },
                  "POST",
                  changes + path,
                  kMedia + "change-id.v1+json",
                  kMedia + "acknowledgement.v1+json; charset=utf-8",
                  ackBody,
                  statuses,
                  "",
                  words,
                  err,
                  [=](XQM& c) {
                    // "deny" is an accepted value, so the missing identifiers are the only
                    // failures reported. With "accept", which the check refuses, the text would
                    // also name the acknowledgement.
                    return (c.*method)(ctx, AcknowledgementRequest{
                                                .Acknowledgement = {.Acknowledgement = "deny"}});
                  },
                  noIDs};
  };
  // Makes a row for a GET below a change. These operations set no Content-Type, yet
  // "application/json" is expected on the wire. The path may be empty: GetChangeStatus then has
  // exactly CancelChange's target and differs from it by method and Accept type.
  auto changeRead = [&](std::string name, auto method, std::string path, std::string accept,
                        std::string words, const base::error* err) {
    return OpCase{name,
                  [=](XQM& c) { return errOf((c.*method)(ctx, change)); },
                  "GET",
                  changes + path,
                  kMedia + accept,
                  "application/json",
                  "",
                  {200},
                  "{}",
                  words,
                  err,
                  [=](XQM& c) { return errOf((c.*method)(ctx, GetChangeRequest{})); },
                  noIDs};
  };
  // Makes a row for a GET that needs the enrolment alone. One ListDeploymentsRequest is passed to
  // all six methods, although their rows name other request types; this compiles only as long as
  // each of them accepts it. Giving one of those requests a type of its own means writing its row
  // out by hand.
  auto enrollmentRead = [&](std::string name, auto method, std::string path, std::string accept,
                            std::string words, const base::error* err) {
    return OpCase{name,
                  [=](XQM& c) { return errOf((c.*method)(ctx, ListDeploymentsRequest{10})); },
                  "GET",
                  "/xqm/v2/enrollments/10" + path,
                  kMedia + accept,
                  "application/json",
                  "",
                  {200},
                  "{}",
                  words,
                  err,
                  [=](XQM& c) { return errOf((c.*method)(ctx, ListDeploymentsRequest{})); },
                  "EnrollmentID: cannot be blank."};
  };
  CreateEnrollmentRequest create{.Enrollment = dvEnrollment(), .ContractID = "C-1"};
  UpdateEnrollmentRequest update{.Enrollment = dvEnrollment(), .EnrollmentID = 10};
  // Create and update read an identifier from the end of this "enrollment" location after a good
  // answer, so "{}" wouldn't do as their success body. RemoveEnrollment has no such step and gets
  // by with "{}".
  const std::string created = R"({"enrollment":"/xqm/v2/enrollments/10","changes":["/c/1"]})";
  std::string enrollmentBody;
  {
    // The expected body comes from the same marshaller as the sent one, so these rows prove that
    // the enrolment alone is the body, without ContractID or EnrollmentID. The JSON's own shape is
    // pinned by the golden file test at the end.
    auto [text, err] = base::json::Marshal(dvEnrollment());
    enrollmentBody = text;
  }
  return {
      {"CreateEnrollment",
       [=](XQM& c) { return errOf(c.CreateEnrollment(ctx, create)); },
       "POST",
       "/xqm/v2/enrollments?contractId=C-1",
       kMedia + "enrollment-status.v1+json",
       kMedia + "enrollment.v11+json; charset=utf-8",
       enrollmentBody,
       {202},
       created,
       "create enrollment",
       &ErrCreateEnrollment,
       [=](XQM& c) {
         // The enrolment is complete here, which leaves the contract as the one thing missing.
         return errOf(
             c.CreateEnrollment(ctx, CreateEnrollmentRequest{.Enrollment = dvEnrollment()}));
       },
       "contractId: cannot be blank."},
      {"GetEnrollment",
       [=](XQM& c) { return errOf(c.GetEnrollment(ctx, GetEnrollmentRequest{10})); },
       "GET",
       "/xqm/v2/enrollments/10",
       kMedia + "enrollment.v11+json",
       "application/json",
       "",
       {200},
       "{}",
       "fetching enrollment",
       &ErrGetEnrollment,
       [=](XQM& c) { return errOf(c.GetEnrollment(ctx, GetEnrollmentRequest{})); },
       "enrollmentId: cannot be blank."},
      {"ListEnrollments",
       [=](XQM& c) {
         // The contract holds "&" and "=" so that escaping is tested: they must arrive as %26 and
         // %3D inside one value. Unescaped, the query would gain a second key,
         // allow-duplicate-cn=true, that the caller never set as a flag.
         return errOf(
             c.ListEnrollments(ctx, ListEnrollmentsRequest{"C-1&allow-duplicate-cn=true"}));
       },
       "GET",
       "/xqm/v2/enrollments?contractId=C-1%26allow-duplicate-cn%3Dtrue",
       kMedia + "enrollments.v11+json",
       "application/json",
       "",
       {200},
       "{}",
       "fetching enrollments",
       &ErrListEnrollments,
       [=](XQM& c) { return errOf(c.ListEnrollments(ctx, ListEnrollmentsRequest{})); },
       "contractId: cannot be blank."},
      {"RemoveEnrollment",
       [=](XQM& c) {
         return errOf(c.RemoveEnrollment(
             ctx, RemoveEnrollmentRequest{.EnrollmentID = 10, .AllowCancelPendingChanges = true}));
       },
       "DELETE",
       "/xqm/v2/enrollments/10?allow-cancel-pending-changes=true",
       kMedia + "enrollment-status.v1+json",
       "application/json",
       "",
       {200, 202},
       "{}",
       "remove enrollment",
       &ErrRemoveEnrollment,
       [=](XQM& c) { return errOf(c.RemoveEnrollment(ctx, RemoveEnrollmentRequest{})); },
       "enrollmentId: cannot be blank."},
      {"UpdateEnrollment",
       [=](XQM& c) { return errOf(c.UpdateEnrollment(ctx, update)); },
       "PUT",
       "/xqm/v2/enrollments/10",
       kMedia + "enrollment-status.v1+json",
       kMedia + "enrollment.v11+json; charset=utf-8",
       enrollmentBody,
       {200, 202},
       created,
       "update enrollment",
       &ErrUpdateEnrollment,
       [=](XQM& c) {
         return errOf(
             c.UpdateEnrollment(ctx, UpdateEnrollmentRequest{.Enrollment = dvEnrollment()}));
       },
       "enrollmentId: cannot be blank."},
      ackCase("AcknowledgeChangeManagement", &XQM::AcknowledgeChangeManagement,
              "/input/update/change-management-ack", {200}, "acknowledging change management",
              &ErrAcknowledgeChangeManagement),
      ackCase("AcknowledgeDVChallenges", &XQM::AcknowledgeDVChallenges,
              "/input/update/lets-encrypt-challenges-completed", {200, 202, 204},
              "acknowledging lets-encrypt-challenges", &ErrAcknowledgeLetsEncryptChallenges),
      ackCase("AcknowledgePostVerificationWarnings", &XQM::AcknowledgePostVerificationWarnings,
              "/input/update/post-verification-warnings-ack", {200},
              "acknowledging post-verification-warnings", &ErrAcknowledgePostVerificationWarnings),
      ackCase("AcknowledgePreVerificationWarnings", &XQM::AcknowledgePreVerificationWarnings,
              "/input/update/pre-verification-warnings-ack", {200, 202, 204},
              "acknowledging pre-verification-warnings", &ErrAcknowledgePreVerificationWarnings),
      {"CancelChange",
       [=](XQM& c) { return errOf(c.CancelChange(ctx, change)); },
       "DELETE",
       changes,
       kMedia + "change-id.v1+json",
       "application/json",
       "",
       {200},
       "{}",
       "canceling change",
       &ErrCancelChange,
       [=](XQM& c) { return errOf(c.CancelChange(ctx, CancelChangeRequest{})); },
       noIDs},
      changeRead("GetChangeDeploymentInfo", &XQM::GetChangeDeploymentInfo,
                 "/input/info/change-management-info", "deployment.v7+json",
                 "get change deployment info", &ErrGetChangeDeploymentInfo),
      changeRead("GetChangeLetsEncryptChallenges", &XQM::GetChangeLetsEncryptChallenges,
                 "/input/info/lets-encrypt-challenges", "dv-challenges.v2+json",
                 "fetching change for lets-encrypt-challenges", &ErrGetChangeLetsEncryptChallenges),
      changeRead("GetChangeManagementInfo", &XQM::GetChangeManagementInfo,
                 "/input/info/change-management-info", "change-management-info.v5+json",
                 "get change management info", &ErrGetChangeManagementInfo),
      changeRead("GetChangePostVerificationWarnings", &XQM::GetChangePostVerificationWarnings,
                 "/input/info/post-verification-warnings", "warnings.v1+json",
                 "get post-verification-warnings", &ErrGetChangePostVerificationWarnings),
      changeRead("GetChangePreVerificationWarnings", &XQM::GetChangePreVerificationWarnings,
                 "/input/info/pre-verification-warnings", "warnings.v1+json",
                 "fetching pre-verification-warnings", &ErrGetChangePreVerificationWarnings),
      changeRead("GetChangeStatus", &XQM::GetChangeStatus, "", "change.v2+json", "fetching change",
                 &ErrGetChangeStatus),
      changeRead("GetChangeThirdPartyCSR", &XQM::GetChangeThirdPartyCSR,
                 "/input/info/third-party-csr", "csr.v2+json", "get change third-party csr",
                 &ErrGetChangeThirdPartyCSR),
      {"UpdateChange",
       [=](XQM& c) {
         // The input type does two jobs: it is the last path segment and it selects the
         // Content-Type. For "change-management-ack" that is acknowledgement-with-hash.v1, without
         // the charset suffix that the other vendor bodies carry.
         return errOf(c.UpdateChange(
             ctx, UpdateChangeRequest{.Certificate = {.Certificate = "PEM"},
                                      .EnrollmentID = 10,
                                      .ChangeID = 20,
                                      .AllowedInputTypeParam = "change-management-ack"}));
       },
       "POST",
       changes + "/input/update/change-management-ack",
       kMedia + "change-id.v1+json",
       kMedia + "acknowledgement-with-hash.v1+json",
       R"({"certificate":"PEM"})",
       {200},
       "{}",
       "updating change",
       &ErrUpdateChange,
       [=](XQM& c) {
         // The input type is left empty too, but the check doesn't report it; an empty one is
         // refused later, when the path is built ("input empty" below).
         return errOf(
             c.UpdateChange(ctx, UpdateChangeRequest{.Certificate = {.Certificate = "x"}}));
       },
       noIDs},
      {"UploadThirdPartyCertAndTrustChain",
       [=](XQM& c) {
         // The first certificate has no trust chain, and its key is then missing from the expected
         // body instead of being sent as an empty string.
         return c.UploadThirdPartyCertAndTrustChain(
             ctx, UploadThirdPartyCertAndTrustChainRequest{
                      .EnrollmentID = 10,
                      .ChangeID = 20,
                      .Certificates = {
                          .CertificatesAndTrustChains = {
                              {.Certificate = "E", .KeyAlgorithm = "ECDSA"},
                              {.Certificate = "R", .TrustChain = "T", .KeyAlgorithm = "RSA"}}}});
       },
       "POST",
       changes + "/input/update/third-party-cert-and-trust-chain",
       kMedia + "change-id.v1+json",
       kMedia + "certificate-and-trust-chain.v2+json; charset=utf-8",
       R"({"certificatesAndTrustChains":[{"certificate":"E","keyAlgorithm":"ECDSA"},)"
       R"({"certificate":"R","trustChain":"T","keyAlgorithm":"RSA"}]})",
       {200},
       "",
       "upload third-party cert and trust chain",
       &ErrUploadThirdPartyCertAndTrustChain,
       [=](XQM& c) {
         // This operation reports its check over several lines: failures are separated by a line
         // break and there is no closing full stop, unlike the "; " form in the other rows. An
         // empty certificate list isn't a failure.
         return c.UploadThirdPartyCertAndTrustChain(ctx,
                                                    UploadThirdPartyCertAndTrustChainRequest{});
       },
       "ChangeID: cannot be blank\nEnrollmentID: cannot be blank"},
      enrollmentRead("GetCertificateHistory", &XQM::GetCertificateHistory, "/history/certificates",
                     "certificate-history.v2+json", "get certificate history",
                     &ErrGetCertificateHistory),
      enrollmentRead("GetChangeHistory", &XQM::GetChangeHistory, "/history/changes",
                     "change-history.v5+json", "get change history", &ErrGetChangeHistory),
      enrollmentRead("GetDVHistory", &XQM::GetDVHistory, "/dv-history", "dv-history.v1+json",
                     "get dv history", &ErrGetDVHistory),
      {"GetDeploymentSchedule",
       [=](XQM& c) {
         return errOf(c.GetDeploymentSchedule(
             ctx, GetDeploymentScheduleRequest{.ChangeID = 20, .EnrollmentID = 10}));
       },
       "GET",
       changes + "/deployment-schedule",
       kMedia + "deployment-schedule.v1+json",
       "application/json",
       "",
       {200},
       "{}",
       "get deployment schedule",
       &ErrGetDeploymentSchedule,
       [=](XQM& c) {
         // ChangeID is set, so this row shows that the enrolment is required on its own account.
         return errOf(c.GetDeploymentSchedule(ctx, GetDeploymentScheduleRequest{.ChangeID = 5}));
       },
       "EnrollmentID: cannot be blank."},
      enrollmentRead("GetProductionDeployment", &XQM::GetProductionDeployment,
                     "/deployments/production", "deployment.v7+json", "get production deployment",
                     &ErrGetProductionDeployment),
      enrollmentRead("GetStagingDeployment", &XQM::GetStagingDeployment, "/deployments/staging",
                     "deployment.v7+json", "get staging deployment", &ErrGetStagingDeployment),
      enrollmentRead("ListDeployments", &XQM::ListDeployments, "/deployments",
                     "deployments.v7+json", "list deployments", &ErrListDeployments),
      {"UpdateDeploymentSchedule",
       [=](XQM& c) {
         // The date goes out exactly as given: "2030" is neither parsed nor completed by the
         // client.
         return errOf(c.UpdateDeploymentSchedule(
             ctx,
             UpdateDeploymentScheduleRequest{
                 .ChangeID = 20, .EnrollmentID = 10, .DeploymentSchedule = {.NotAfter = "2030"}}));
       },
       "PUT",
       changes + "/deployment-schedule",
       kMedia + "change-id.v1+json",
       kMedia + "deployment-schedule.v1+json; charset=utf-8",
       R"({"notAfter":"2030"})",
       {200},
       "{}",
       "update deployment schedule",
       &ErrUpdateDeploymentSchedule,
       [=](XQM& c) {
         return errOf(c.UpdateDeploymentSchedule(ctx, UpdateDeploymentScheduleRequest{}));
       },
       noIDs},
  };
}

// Joins the per-test server of Fixture with a parameter from the table, so each operation runs
// against a fresh server.
class Operation : public Fixture, public ::testing::WithParamInterface<OpCase> {};

// Takes one operation through its four outcomes: each accepted status, a 404 refusal, a good body
// under an unexpected status, and a request that fails its check. The three kinds of error must
// stay distinguishable, which is why the last two error blocks also assert what isn't wrapped.
TEST_P(Operation, RequestStatusesRefusalAndCheck) {
  const OpCase& c = GetParam();
  for (int status : c.statuses) {
    // Forgets the requests of the previous status, so the count of one below belongs to this
    // round. The handler stays in place: later calls are still answered.
    api_->Reset();
    // A 204 carries no content by definition of HTTP, so the case's usual answer is replaced by an
    // empty body.
    answer(status, status == 204 ? "" : c.answer);
    ASSERT_EQ(textOf(c.call(*client_)), "") << status;
    auto sent = api_->Requests();
    // Fatal on purpose, since the lines below index sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Method, c.method);
    EXPECT_EQ(sent[0].Target, c.target);
    EXPECT_EQ(sent[0].Header.Get("Accept"), c.accept);
    EXPECT_EQ(sent[0].Header.Get("Content-Type"), c.contentType);
    EXPECT_EQ(sent[0].Body, c.body);
  }

  // A refusal: the operation's text before the record, which alone is reachable.
  answer(404, kProblem);
  // 404 is in no row's accepted set, so the same call that just succeeded must now fail with the
  // decoded record.
  base::error err = c.call(*client_);
  EXPECT_EQ(textOf(err), c.words + ": " + kProblemText);
  auto problem = base::As<Error>(err);
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(problem->StatusCode, 404);
  EXPECT_FALSE(base::Is(err, *c.err));

  // A status outside the accepted set is refused too, even with a good body.
  answer(201, c.answer);
  // 201 is a success in HTTP but no operation lists it. Create takes 202 alone and the widest set
  // is 200, 202 and 204, so the client must go by its own list and not by the 2xx range.
  EXPECT_NE(base::As<Error>(c.call(*client_)), nullptr);

  // The check: nothing is sent.
  api_->Reset();
  // The canned answer is still in place, so only the check can stop this request; the zero count
  // below confirms that it ran before the session was used.
  err = c.blank(*client_);
  EXPECT_EQ(textOf(err), c.words + ": struct validation: " + c.blankCheck);
  EXPECT_TRUE(base::Is(err, ErrStructValidation));
  EXPECT_FALSE(base::Is(err, *c.err));
  EXPECT_EQ(api_->Count(), 0u);
}

// The operation's name becomes the test's suffix, as in ".../GetEnrollment". GoogleTest requires
// these names to be unique and made of letters, digits and underscores, so a second row for one
// operation needs a name of its own.
INSTANTIATE_TEST_SUITE_P(XQM, Operation, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// Follows four requests through one server without a Reset, then compares all their targets at
// once in the order of the calls. Keys go out sorted by name, not in the order of the operation's
// row: allow-duplicate-cn precedes contractId although the row lists it last.
TEST_F(Fixture, QueryKeysInOrderAndOnlyWhenSet) {
  const auto ctx = base::Background();
  answer(202, R"({"enrollment":"/xqm/v2/enrollments/10"})");
  CreateEnrollmentRequest create{
      .Enrollment = dvEnrollment(), .ContractID = "C-1", .DeployNotAfter = "2030-01-01"};
  ASSERT_EQ(textOf(errOf(client_->CreateEnrollment(ctx, create))), "");
  create.AllowDuplicateCN = true;
  auto [made, err] = client_->CreateEnrollment(ctx, create);
  ASSERT_EQ(textOf(err), "");
  // The number comes from the end of the answer's location, not from anything in the request.
  EXPECT_EQ(made.ID, 10);

  answer(200, R"({"enrollment":"/xqm/v2/enrollments/10"})");
  // An optional flag has three states. ForceRenewal is sent as "true", AllowCancelPendingChanges
  // and RenewalDateCheckOverride as "false" because they were set, and AllowStagingBypass, left
  // unset, has no key at all. Testing the flag's value instead of its presence would lose the
  // explicit false.
  UpdateEnrollmentRequest update{.Enrollment = dvEnrollment(),
                                 .EnrollmentID = 10,
                                 .AllowCancelPendingChanges = false,
                                 .ForceRenewal = true,
                                 .RenewalDateCheckOverride = false};
  ASSERT_EQ(textOf(errOf(client_->UpdateEnrollment(ctx, update))), "");
  ASSERT_EQ(textOf(errOf(client_->RemoveEnrollment(
                ctx, RemoveEnrollmentRequest{.EnrollmentID = 10, .DeployNotBefore = "2029"}))),
            "");
  std::vector<std::string> targets;
  for (const auto& r : api_->Requests()) targets.push_back(r.Target);
  EXPECT_EQ(targets, (std::vector<std::string>{
                         "/xqm/v2/enrollments?contractId=C-1&deploy-not-after=2030-01-01",
                         "/xqm/v2/enrollments?allow-duplicate-cn=true&contractId=C-1&"
                         "deploy-not-after=2030-01-01",
                         "/xqm/v2/enrollments/10?allow-cancel-pending-changes=false&"
                         "force-renewal=true&renewal-date-check-override=false",
                         "/xqm/v2/enrollments/10?deploy-not-before=2029",
                     }));
}

// Covers what happens when the platform accepts an enrolment but its location can't be turned into
// an identifier.
TEST_F(Fixture, LocationsThatEndInNoNumber) {
  const auto ctx = base::Background();
  const CreateEnrollmentRequest create{.Enrollment = dvEnrollment(), .ContractID = "C-1"};
  // One location ends in a word, the other in a slash. After the slash the last segment is empty,
  // so it fails in the number parser just as "abc" does.
  for (std::string location : {"/xqm/v2/enrollments/abc", "/xqm/v2/enrollments/"}) {
    answer(202, R"({"enrollment":")" + location + R"("})");
    base::error err = client_->CreateEnrollment(ctx, create).err;
    // rfind with position 0 looks for a match at the very start, so it is a prefix test; 0u means
    // the text begins with these words.
    EXPECT_EQ(textOf(err).rfind("create enrollment: location URL is invalid: strconv.Atoi", 0), 0u)
        << textOf(err);
    EXPECT_TRUE(base::Is(err, ErrInvalidLocation));
    // The request itself worked, so the operation's fixed error must not be found. A caller can
    // tell this apart from a failed call, after which the enrolment may not exist.
    EXPECT_FALSE(base::Is(err, ErrCreateEnrollment));
  }
  // The platform took the update, but its answer names no enrolment.
  answer(200, "{}");
  base::error err =
      client_->UpdateEnrollment(ctx, {.Enrollment = dvEnrollment(), .EnrollmentID = 10}).err;
  EXPECT_EQ(
      textOf(err),
      "update enrollment: location URL is invalid: strconv.Atoi: parsing \"\": invalid syntax");
  // No body at all fails in the session's decoding instead.
  answer(200, "");
  // With no body there is no record to read a location from: decoding fails first and the location
  // step isn't reached, so this time the operation's own error is wrapped.
  err = client_->UpdateEnrollment(ctx, {.Enrollment = dvEnrollment(), .EnrollmentID = 10}).err;
  EXPECT_TRUE(base::Is(err, ErrUpdateEnrollment)) << textOf(err);
  EXPECT_NE(textOf(err).find("update enrollment: request failed: "), std::string::npos);

  // Only the last segment counts: a change's location gives the change, 20000, and not the
  // enrolment before it. A bare number without any slash is accepted as well.
  EXPECT_EQ(GetIDFromLocation("/xqm/v2/enrollments/10000/changes/20000").value, 20000);
  EXPECT_EQ(GetIDFromLocation("10002").value, 10002);
}

// Looks at the error record itself: a body that isn't JSON, equality of records, raw members, and
// a failure that yields no record at all.
TEST_F(Fixture, ErrorRecords) {
  const auto ctx = base::Background();
  answer(502, "<html>bad gateway</html>");
  base::error err = client_->GetEnrollment(ctx, {10}).err;
  auto problem = base::As<Error>(err);
  ASSERT_NE(problem, nullptr);
  // A gateway may answer with HTML. The record is still made, with the raw body as its title and
  // the status from the answer, so the caller sees what came back.
  EXPECT_EQ(problem->Title, "<html>bad gateway</html>");
  EXPECT_EQ(problem->StatusCode, 502);
  EXPECT_EQ(problem->Text().rfind("API error: \n{", 0), 0u);

  // Three separate objects, so pointer equality can't make them match. The first two agree in
  // status and text; the third has the same status but another detail, which changes its text and
  // must break the match.
  auto a = std::make_shared<Error>();
  a->StatusCode = 404;
  a->Detail = "x";
  auto b = std::make_shared<Error>(*a);
  auto c = std::make_shared<Error>(*a);
  c->Detail = "y";
  EXPECT_TRUE(base::Is(base::error(a), base::error(b)));
  EXPECT_FALSE(base::Is(base::error(a), base::error(c)));

  // Raw members keep what the platform sent.
  answer(400, R"({"title":"t","errors":[{"a":1}]})");
  // "type" and "detail" were not sent and appear as empty strings, while the unset optional
  // members stay out. The raw "errors" array is kept as received in content but indented again to
  // fit its depth in the record.
  err = client_->GetEnrollment(ctx, {10}).err;
  EXPECT_EQ(textOf(err),
            "fetching enrollment: API error: \n{\n\t\"type\": \"\",\n\t\"title\": "
            "\"t\",\n\t\"detail\": \"\",\n\t\"statusCode\": 400,\n\t\"errors\": [\n"
            "\t\t{\n\t\t\t\"a\": 1\n\t\t}\n\t]\n}");

  // A connection that cannot be made.
  auto closed = FakeAPI::Start();
  // The session needs a live server to learn its address, so the client is made first and the
  // server closed afterwards. The call then meets an address where nothing listens, and the error
  // wraps the operation's own value because no answer exists to build a record from.
  auto gone = Client(session::testing::NewSession(closed->server()));
  closed.reset();
  err = gone->GetDVHistory(ctx, {10}).err;
  EXPECT_TRUE(base::Is(err, ErrGetDVHistory));
  EXPECT_NE(textOf(err).find("get dv history: request failed: "), std::string::npos);
}

// Runs single faulty requests against the exact text of the check. The texts show the nesting: an
// inner record's failures stand in parentheses after its key, each level closing with its own full
// stop.
TEST_F(Fixture, ChecksOfTheRecords) {
  const auto ctx = base::Background();
  // The call is stored and run later in the loop, so a case may also change the canned answer just
  // before its request.
  struct Check {
    std::string name;
    std::function<base::error()> call;
    std::string text;  // "" passes
  };
  // Returns a function that spoils a fresh valid enrolment and tries to create it. The inner
  // lambda copies change, because the parameter is gone by the time the loop calls it, and names
  // this explicitly to reach client_.
  auto withEnrollment = [&](std::function<void(Enrollment&)> change) {
    return [=, this] {
      CreateEnrollmentRequest req{.Enrollment = dvEnrollment(), .ContractID = "C-1"};
      change(req.Enrollment);
      return client_->CreateEnrollment(ctx, req).err;
    };
  };
  const std::string ce = "create enrollment: struct validation: ";
  // Needed for the one enrolment case that passes, "trust chain in dv": its request is really
  // sent, and without a location in the answer it would fail after the check.
  answer(202, R"({"enrollment":"/xqm/v2/enrollments/10"})");
  std::vector<Check> checks = {
      {"trust chain outside dv", withEnrollment([](Enrollment& e) {
         // A preferred trust chain goes only with validation type "dv". The rule spans two
         // members, so its key is the flat "csr.preferredTrustChain" and not a nested "csr:
         // (...)".
         e.ValidationType = "third-party";
         e.CSR->PreferredTrustChain = "ISRG";
       }),
       ce + "enrollment: (csr.preferredTrustChain: must be blank when 'validationType' is not "
            "'dv'.)."},
      {"trust chain in dv", withEnrollment([](Enrollment& e) { e.CSR->PreferredTrustChain = "x"; }),
       ""},
      {"no csr", withEnrollment([](Enrollment& e) {
         // The type is "third-party", where the trust chain rule applies, but there is no CSR to
         // look into. The expected text has just the missing CSR, so that rule must cope with an
         // unset optional.
         e.CSR.reset();
         e.ValidationType = "third-party";
       }),
       ce + "enrollment: (csr: cannot be blank.)."},
      {"csr without cn", withEnrollment([](Enrollment& e) { e.CSR->CN.clear(); }),
       ce + "enrollment: (csr: (cn: cannot be blank.).)."},
      {"ocsp in capitals",
       withEnrollment([](Enrollment& e) { e.NetworkConfiguration->OCSPStapling = "ON"; }),
       ce + "enrollment: (networkConfiguration: (ocspStapling: must be a valid value.).)."},
      {"empty enrolment", withEnrollment([](Enrollment& e) { e = Enrollment{}; }),
       ce + "enrollment: (adminContact: cannot be blank; certificateType: cannot be blank; csr: "
            "cannot be blank; networkConfiguration: cannot be blank; org: cannot be blank; ra: "
            "cannot be blank; techContact: cannot be blank; validationType: cannot be blank.)."},
      {"acknowledgement accept",
       [&] {
         // "accept" reads like a valid answer but isn't in the allowed set; "acknowledge" and
         // "deny" are.
         return client_->AcknowledgeDVChallenges(
             ctx, {.Acknowledgement = {"accept"}, .EnrollmentID = 1, .ChangeID = 2});
       },
       "acknowledging lets-encrypt-challenges: struct validation: Acknowledgement: "
       "(Acknowledgement: must be a valid value.)."},
      {"acknowledgement empty",
       [&] { return client_->AcknowledgeDVChallenges(ctx, {.EnrollmentID = 1, .ChangeID = 2}); },
       "acknowledging lets-encrypt-challenges: struct validation: Acknowledgement: "
       "(Acknowledgement: cannot be blank.)."},
      {"input done",
       [&] {
         return client_
             ->UpdateChange(ctx, {.Certificate = {"PEM"},
                                  .EnrollmentID = 1,
                                  .ChangeID = 2,
                                  .AllowedInputTypeParam = "done"})
             .err;
       },
       "updating change: struct validation: AllowedInputTypeParam: must be a valid value."},
      {"input without certificate",
       [&] {
         // The certificate member is required for each input type, here even for an
         // acknowledgement of warnings.
         return client_
             ->UpdateChange(ctx, {.EnrollmentID = 1,
                                  .ChangeID = 2,
                                  .AllowedInputTypeParam = "pre-verification-warnings-ack"})
             .err;
       },
       "updating change: struct validation: Certificate: (Certificate: cannot be blank.)."},
      // The input names the path's last segment: none is refused before sending, not posted to
      // the inputs' collection.
      {"input empty",
       [&] {
         // An empty input type passes the check, so the refusal comes from building the path. That
         // is why the text lacks "struct validation" and the operation's fixed error is wrapped.
         // The second condition is asserted inside the case because the table compares text alone.
         auto err =
             client_->UpdateChange(ctx, {.Certificate = {"PEM"}, .EnrollmentID = 1, .ChangeID = 2})
                 .err;
         EXPECT_TRUE(base::Is(err, ErrUpdateChange));
         return err;
       },
       "updating change: failed to parse url: invalid path segment \"\""},
      {"upload of DSA",
       [&] {
         // The failing element is named by its index, counted from 0, and its failures follow in
         // braces, one per line and indented by a tab.
         return client_->UploadThirdPartyCertAndTrustChain(
             ctx, {.EnrollmentID = 1,
                   .ChangeID = 2,
                   .Certificates = {{{.Certificate = "C", .KeyAlgorithm = "DSA"}}}});
       },
       "upload third-party cert and trust chain: struct validation: CertificatesAndTrustChains[0]: "
       "{\n\tKeyAlgorithm: value 'DSA' is invalid. Must be one of: 'RSA', 'ECDSA'\n}"},
      {"upload of nothing",
       [&] {
         // An upload with an empty list passes the check and is sent. The answer is replaced
         // inside the case, which affects every later one; it stands last in the table, so none
         // depends on the earlier answer.
         answer(200, "");
         return client_->UploadThirdPartyCertAndTrustChain(ctx, {.EnrollmentID = 1, .ChangeID = 2});
       },
       ""},
  };
  for (const auto& c : checks) {
    // The case's name is printed on failure, since the line number is the same for all of them.
    EXPECT_EQ(textOf(c.call()), c.text) << c.name;
  }
}

// Checks how answers with missing members or other types than expected land in the response
// records.
TEST_F(Fixture, AnswersAsDecoded) {
  const auto ctx = base::Background();
  answer(200, R"({"allowedInput":[]})");
  auto [change, err] = client_->GetChangeStatus(ctx, {10, 20});
  ASSERT_EQ(textOf(err), "");
  // "statusInfo" was absent from the answer, and the member must stay unset instead of becoming a
  // record full of empty strings.
  EXPECT_FALSE(change.StatusInfo.has_value());

  answer(200, R"({"pendingState":{"pendingNetworkConfiguration":{"quicEnabled":"true"}}})");
  auto [info, ierr] = client_->GetChangeManagementInfo(ctx, {10, 20});
  ASSERT_EQ(textOf(ierr), "");
  // The pending configuration holds this setting as the text "true", not as a boolean. A JSON true
  // is a type error for the decoder, and the next answer shows that the whole call then fails with
  // the operation's own error.
  EXPECT_EQ(info.PendingState.PendingNetworkConfiguration.QUICEnabled, "true");
  answer(200, R"({"pendingState":{"pendingNetworkConfiguration":{"quicEnabled":true}}})");
  EXPECT_TRUE(
      base::Is(client_->GetChangeManagementInfo(ctx, {10, 20}).err, ErrGetChangeManagementInfo));

  answer(200, R"({"production":{"primaryCertificate":{"certificate":"P"}}})");
  auto [deployed, derr] = client_->ListDeployments(ctx, {10});
  ASSERT_EQ(textOf(derr), "");
  // Fatal, because the line below reads through the optional, which is undefined behaviour when it
  // is empty.
  ASSERT_TRUE(deployed.Production.has_value());
  EXPECT_EQ(deployed.Production->PrimaryCertificate.Certificate, "P");
  // An environment without a deployment is left out of the answer and can be told from one whose
  // record is empty.
  EXPECT_FALSE(deployed.Staging.has_value());

  api_->Reset();
  answer(200, "{}");
  // A schedule with no dates is a valid request. It goes out as the empty object "{}", so the
  // unset date isn't sent as an empty string.
  ASSERT_EQ(
      textOf(errOf(client_->UpdateDeploymentSchedule(ctx, {.ChangeID = 2, .EnrollmentID = 1}))),
      "");
  // Index 0 is this update only because Reset cleared the earlier reads.
  EXPECT_EQ(api_->Requests().at(0).Body, "{}");
}

// Needs no server: it pins the JSON form of the records to files, so a renamed key, a changed
// order or a lost omitempty shows up even where request tests use the marshaller on both sides.
TEST(Records, GoldenEnrollmentAndChangeHistory) {
  Enrollment e = dvEnrollment();
  e.PendingChanges = {
      {.ChangeType = "new-certificate", .Location = "/xqm/v2/enrollments/10/changes/20"}};
  // These nested optional records are filled because the plain enrolment leaves them unset, so the
  // request tests don't exercise their keys.
  e.NetworkConfiguration->ClientMutualAuthentication = ClientMutualAuthentication{
      .AuthenticationOptions =
          AuthenticationOptions{.OCSP = OCSP{true}, .SendCAListToClient = false},
      .SetID = "set-1"};
  e.NetworkConfiguration->DNSNameSettings =
      DNSNameSettings{.CloneDNSNames = true, .DNSNames = {"a.example.com"}};
  e.ThirdParty = ThirdParty{.ExcludeSANS = true};
  auto [text, err] = base::json::MarshalIndent(e, "", "  ");
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(text, golden("enrollment.json"));
  Enrollment back;
  // The round trip compares the text written again, not the structs. A member that is written but
  // not read back would be missing from the second text.
  ASSERT_EQ(base::json::Unmarshal(text, back), nullptr);
  EXPECT_EQ(base::json::MarshalIndent(back, "", "  ").value, text);

  // A history read back as the platform sends it, then written as this client holds it.
  GetChangeHistoryResponse history;
  // Reading the file and writing it again must give the same text, so the file has to keep the
  // client's key order and two-space indentation, and may hold no key that the record doesn't
  // know.
  ASSERT_EQ(base::json::Unmarshal(golden("change_history.json"), history), nullptr);
  // Fatal, because indexing an empty vector below would be undefined behaviour.
  ASSERT_EQ(history.Changes.size(), 2u);
  EXPECT_EQ(history.Changes[0].PrimaryCertificate.KeyAlgorithm, "RSA");
  // The first change holds an RSA certificate as primary and an ECDSA one in the stacked list, so
  // reading both into the same place would show. at(0) throws when the list is empty, which fails
  // the test cleanly.
  EXPECT_EQ(history.Changes[0].MultiStackedCertificates.at(0).KeyAlgorithm, "ECDSA");
  EXPECT_EQ(base::json::MarshalIndent(history, "", "  ").value, golden("change_history.json"));
}

}  // namespace
}  // namespace xqm
