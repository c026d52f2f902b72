// The client of the certificate provisioning API: enrolments, their changes and the inputs a
// change waits for, deployments, deployment schedules and histories.
#pragma once

#include <memory>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/xqm/changes.h"
#include "apiclient/pkg/xqm/deployments.h"
#include "apiclient/pkg/xqm/enrollments.h"
#include "apiclient/pkg/xqm/errors.h"
#include "base/context/context.h"

// The vendor media types: "application/vnd.korvel.xqm.<kind>.v<version>+json"; a body this
// client sends adds "; charset=utf-8".
#define XQM_MEDIA(kind, version) "application/vnd.korvel.xqm." kind ".v" #version "+json"
// Adjacent string literals are joined at compile time, so XQM_BODY("enrollment", 11) is the single
// literal "application/vnd.korvel.xqm.enrollment.v11+json; charset=utf-8". The kind must be a
// quoted literal, because joining works on nothing else, and the version a bare number, because
// XQM_MEDIA turns it into text with the # operator; a quoted "11" would carry its quotes into the
// header. Only .contentType uses this form. The Accept header takes the same type without the
// charset, and the test compares both headers exactly, so the two macros can't be swapped.
#define XQM_BODY(kind, version) XQM_MEDIA(kind, version) "; charset=utf-8"
// R is not a parameter: it must name the operation's request type at the place where a row is
// expanded, as it does for Segment<&R::EnrollmentID>. The media type travels as a template
// argument, so each pair of request and type gives its own hook function and no header value has
// to be kept at run time. Because a string literal can't be passed to a plain const char* template
// parameter, accept has to take it through a class type. The names are qualified from the global
// namespace, so a row resolves them wherever it is expanded.
#define XQM_ACCEPT(kind, version) HeadersBy<&::xqm::detail::accept<R, XQM_MEDIA(kind, version)>>
// A query key sent as "true" or "false" when the optional flag is set.
#define XQM_FLAG(Member, key) QueryBy<&::xqm::detail::flag<R, &R::Member>>(key)

// The operations, one row each (apiclient/pkg/operation/operation.h), by family; the hooks they
// name are the client's own (internal.h).
// clang-format off
#define XQM_ENROLLMENT_OPERATIONS(OP)                                                              \
  OP(CreateEnrollment, CreateEnrollmentResponse, CreateEnrollmentRequest,                          \
     ErrCreateEnrollment, "create enrollment",                                                     \
    (.method = "POST", .path = "/xqm/v2/enrollments",                                              \
     .query = {Query<&R::ContractID>("contractId"),                                                \
               QueryIfSet<&R::DeployNotAfter>("deploy-not-after"),                                 \
               QueryIfSet<&R::DeployNotBefore>("deploy-not-before"),                               \
               QueryIfSet<&R::AllowDuplicateCN>("allow-duplicate-cn")},                            \
     .statuses = {202}, .contentType = XQM_BODY("enrollment", 11),                                 \
     .headers = XQM_ACCEPT("enrollment-status", 1), .body = BodyMember<&R::Enrollment>,            \
     .after = AfterBy<&::xqm::detail::locationID<R>>))                                             \
  OP(GetEnrollment, Enrollment, GetEnrollmentRequest, ErrGetEnrollment, "fetching enrollment",     \
    (.method = "GET", .path = "/xqm/v2/enrollments/%s",                                            \
     .segments = {Segment<&R::EnrollmentID>}, .headers = XQM_ACCEPT("enrollment", 11)))            \
  OP(ListEnrollments, ListEnrollmentsResponse, ListEnrollmentsRequest,                             \
     ErrListEnrollments, "fetching enrollments",                                                   \
    (.method = "GET", .path = "/xqm/v2/enrollments",                                               \
     .query = {Query<&R::ContractID>("contractId")},                                               \
     .headers = XQM_ACCEPT("enrollments", 11)))                                                    \
  OP(RemoveEnrollment, RemoveEnrollmentResponse, RemoveEnrollmentRequest,                          \
     ErrRemoveEnrollment, "remove enrollment",                                                     \
    (.method = "DELETE", .path = "/xqm/v2/enrollments/%s",                                         \
     .segments = {Segment<&R::EnrollmentID>},                                                      \
     .query = {XQM_FLAG(AllowCancelPendingChanges, "allow-cancel-pending-changes"),                \
               QueryIfSet<&R::DeployNotAfter>("deploy-not-after"),                                 \
               QueryIfSet<&R::DeployNotBefore>("deploy-not-before")},                              \
     .statuses = {200, 202}, .headers = XQM_ACCEPT("enrollment-status", 1)))                       \
  OP(UpdateEnrollment, UpdateEnrollmentResponse, UpdateEnrollmentRequest,                          \
     ErrUpdateEnrollment, "update enrollment",                                                     \
    (.method = "PUT", .path = "/xqm/v2/enrollments/%s",                                            \
     .segments = {Segment<&R::EnrollmentID>},                                                      \
     .query = {XQM_FLAG(AllowCancelPendingChanges, "allow-cancel-pending-changes"),                \
               XQM_FLAG(AllowStagingBypass, "allow-staging-bypass"),                               \
               QueryIfSet<&R::DeployNotAfter>("deploy-not-after"),                                 \
               QueryIfSet<&R::DeployNotBefore>("deploy-not-before"),                               \
               XQM_FLAG(ForceRenewal, "force-renewal"),                                            \
               XQM_FLAG(RenewalDateCheckOverride, "renewal-date-check-override")},                 \
     .statuses = {200, 202}, .contentType = XQM_BODY("enrollment", 11),                            \
     .headers = XQM_ACCEPT("enrollment-status", 1), .body = BodyMember<&R::Enrollment>,            \
     .after = AfterBy<&::xqm::detail::locationID<R>>))

// The order is that of the two %s in each path that uses it: enrolment 10 and change 20 give
// "/xqm/v2/enrollments/10/changes/20", and a swap would address another enrolment's change without
// a compile error. Members are picked by name, so it also fits GetDeploymentScheduleRequest, which
// declares ChangeID first. Braces don't shield commas from the preprocessor; the parentheses
// around each row's last argument do, and they must stay. UpdateChange writes its own list because
// its path has a third %s for the input type.
#define XQM_CHANGE_SEGMENTS {Segment<&R::EnrollmentID>, Segment<&R::ChangeID>}
#define XQM_CHANGE_OPERATIONS(OP)                                                                  \
  OP(AcknowledgeChangeManagement, operation::Dropped<operation::None>, AcknowledgementRequest,     \
     ErrAcknowledgeChangeManagement, "acknowledging change management",                            \
    (.method = "POST",                                                                             \
     .path = "/xqm/v2/enrollments/%s/changes/%s/input/update/change-management-ack",               \
     .segments = XQM_CHANGE_SEGMENTS, .contentType = XQM_BODY("acknowledgement", 1),               \
     .headers = XQM_ACCEPT("change-id", 1), .body = BodyMember<&R::Acknowledgement>))              \
  OP(AcknowledgeDVChallenges, operation::Dropped<operation::None>, AcknowledgementRequest,         \
     ErrAcknowledgeLetsEncryptChallenges, "acknowledging lets-encrypt-challenges",                 \
    (.method = "POST",                                                                             \
     .path = "/xqm/v2/enrollments/%s/changes/%s/input/update/lets-encrypt-challenges-completed",   \
     .segments = XQM_CHANGE_SEGMENTS, .statuses = {200, 202, 204},                                 \
     .contentType = XQM_BODY("acknowledgement", 1),                                                \
     .headers = XQM_ACCEPT("change-id", 1), .body = BodyMember<&R::Acknowledgement>))              \
  OP(AcknowledgePostVerificationWarnings, operation::Dropped<operation::None>,                     \
     AcknowledgementRequest, ErrAcknowledgePostVerificationWarnings,                               \
     "acknowledging post-verification-warnings",                                                   \
    (.method = "POST",                                                                             \
     .path = "/xqm/v2/enrollments/%s/changes/%s/input/update/post-verification-warnings-ack",      \
     .segments = XQM_CHANGE_SEGMENTS, .contentType = XQM_BODY("acknowledgement", 1),               \
     .headers = XQM_ACCEPT("change-id", 1), .body = BodyMember<&R::Acknowledgement>))              \
  OP(AcknowledgePreVerificationWarnings, operation::Dropped<operation::None>,                      \
     AcknowledgementRequest, ErrAcknowledgePreVerificationWarnings,                                \
     "acknowledging pre-verification-warnings",                                                    \
    (.method = "POST",                                                                             \
     .path = "/xqm/v2/enrollments/%s/changes/%s/input/update/pre-verification-warnings-ack",       \
     .segments = XQM_CHANGE_SEGMENTS, .statuses = {200, 202, 204},                                 \
     .contentType = XQM_BODY("acknowledgement", 1),                                                \
     .headers = XQM_ACCEPT("change-id", 1), .body = BodyMember<&R::Acknowledgement>))              \
  OP(CancelChange, CancelChangeResponse, CancelChangeRequest, ErrCancelChange, "canceling change", \
    (.method = "DELETE", .path = "/xqm/v2/enrollments/%s/changes/%s",                              \
     .segments = XQM_CHANGE_SEGMENTS, .headers = XQM_ACCEPT("change-id", 1)))                      \
  OP(GetChangeDeploymentInfo, ChangeDeploymentInfoResponse, GetChangeRequest,                      \
     ErrGetChangeDeploymentInfo, "get change deployment info",                                     \
    (.method = "GET",                                                                              \
     .path = "/xqm/v2/enrollments/%s/changes/%s/input/info/change-management-info",                \
     .segments = XQM_CHANGE_SEGMENTS, .headers = XQM_ACCEPT("deployment", 7)))                     \
  OP(GetChangeLetsEncryptChallenges, DVArray, GetChangeRequest,                                    \
     ErrGetChangeLetsEncryptChallenges, "fetching change for lets-encrypt-challenges",             \
    (.method = "GET",                                                                              \
     .path = "/xqm/v2/enrollments/%s/changes/%s/input/info/lets-encrypt-challenges",               \
     .segments = XQM_CHANGE_SEGMENTS, .headers = XQM_ACCEPT("dv-challenges", 2)))                  \
  OP(GetChangeManagementInfo, ChangeManagementInfoResponse, GetChangeRequest,                      \
     ErrGetChangeManagementInfo, "get change management info",                                    \
    (.method = "GET",                                                                              \
     .path = "/xqm/v2/enrollments/%s/changes/%s/input/info/change-management-info",                \
     .segments = XQM_CHANGE_SEGMENTS,                                                              \
     .headers = XQM_ACCEPT("change-management-info", 5)))                                          \
  OP(GetChangePostVerificationWarnings, PostVerificationWarnings, GetChangeRequest,                \
     ErrGetChangePostVerificationWarnings, "get post-verification-warnings",                       \
    (.method = "GET",                                                                              \
     .path = "/xqm/v2/enrollments/%s/changes/%s/input/info/post-verification-warnings",            \
     .segments = XQM_CHANGE_SEGMENTS, .headers = XQM_ACCEPT("warnings", 1)))                       \
  OP(GetChangePreVerificationWarnings, PreVerificationWarnings, GetChangeRequest,                  \
     ErrGetChangePreVerificationWarnings, "fetching pre-verification-warnings",                    \
    (.method = "GET",                                                                              \
     .path = "/xqm/v2/enrollments/%s/changes/%s/input/info/pre-verification-warnings",             \
     .segments = XQM_CHANGE_SEGMENTS, .headers = XQM_ACCEPT("warnings", 1)))                       \
  OP(GetChangeStatus, Change, GetChangeStatusRequest, ErrGetChangeStatus, "fetching change",       \
    (.method = "GET", .path = "/xqm/v2/enrollments/%s/changes/%s",                                 \
     .segments = XQM_CHANGE_SEGMENTS, .headers = XQM_ACCEPT("change", 2)))                         \
  OP(GetChangeThirdPartyCSR, ThirdPartyCSRResponse, GetChangeRequest,                              \
     ErrGetChangeThirdPartyCSR, "get change third-party csr",                                      \
    (.method = "GET",                                                                              \
     .path = "/xqm/v2/enrollments/%s/changes/%s/input/info/third-party-csr",                       \
     .segments = XQM_CHANGE_SEGMENTS, .headers = XQM_ACCEPT("csr", 2)))                            \
  /* The input's Content-Type follows the input type (changes.cpp). */                             \
  OP(UpdateChange, UpdateChangeResponse, UpdateChangeRequest, ErrUpdateChange, "updating change",  \
    (.method = "POST", .path = "/xqm/v2/enrollments/%s/changes/%s/input/update/%s",                \
     .segments = {Segment<&R::EnrollmentID>, Segment<&R::ChangeID>,                                \
                  Segment<&R::AllowedInputTypeParam>},                                             \
     .headers = HeadersBy<&::xqm::detail::changeInputHeaders>,                                     \
     .body = BodyMember<&R::Certificate>))                                                         \
  OP(UploadThirdPartyCertAndTrustChain, operation::Dropped<operation::None>,                       \
     UploadThirdPartyCertAndTrustChainRequest, ErrUploadThirdPartyCertAndTrustChain,               \
     "upload third-party cert and trust chain",                                                    \
    (.method = "POST",                                                                             \
     .path = "/xqm/v2/enrollments/%s/changes/%s/input/update/third-party-cert-and-trust-chain",    \
     .segments = XQM_CHANGE_SEGMENTS,                                                              \
     .contentType = XQM_BODY("certificate-and-trust-chain", 2),                                    \
     .headers = XQM_ACCEPT("change-id", 1), .body = BodyMember<&R::Certificates>))

// Schedule rows need both identifiers; the histories and deployments need the enrolment alone, so
// their paths have one %s and one Segment. The number of segments has to follow the number of %s
// in the path. GetDeploymentSchedule reads the deployment-schedule type, whereas
// UpdateDeploymentSchedule sends that type and asks for change-id in return, so its Accept and
// Content-Type differ on purpose. No row here sets .statuses, so an answer of 201 or 202 is a
// refusal. The last row ends without a backslash: a row added below it needs one on the line
// before, or the macro ends early.
#define XQM_DEPLOYMENT_OPERATIONS(OP)                                                              \
  OP(GetCertificateHistory, GetCertificateHistoryResponse, GetCertificateHistoryRequest,           \
     ErrGetCertificateHistory, "get certificate history",                                          \
    (.method = "GET", .path = "/xqm/v2/enrollments/%s/history/certificates",                       \
     .segments = {Segment<&R::EnrollmentID>},                                                      \
     .headers = XQM_ACCEPT("certificate-history", 2)))                                             \
  OP(GetChangeHistory, GetChangeHistoryResponse, GetChangeHistoryRequest,                          \
     ErrGetChangeHistory, "get change history",                                                    \
    (.method = "GET", .path = "/xqm/v2/enrollments/%s/history/changes",                            \
     .segments = {Segment<&R::EnrollmentID>}, .headers = XQM_ACCEPT("change-history", 5)))         \
  OP(GetDVHistory, GetDVHistoryResponse, GetDVHistoryRequest, ErrGetDVHistory, "get dv history",   \
    (.method = "GET", .path = "/xqm/v2/enrollments/%s/dv-history",                                 \
     .segments = {Segment<&R::EnrollmentID>}, .headers = XQM_ACCEPT("dv-history", 1)))             \
  OP(GetDeploymentSchedule, DeploymentSchedule, GetDeploymentScheduleRequest,                      \
     ErrGetDeploymentSchedule, "get deployment schedule",                                          \
    (.method = "GET", .path = "/xqm/v2/enrollments/%s/changes/%s/deployment-schedule",             \
     .segments = XQM_CHANGE_SEGMENTS, .headers = XQM_ACCEPT("deployment-schedule", 1)))            \
  OP(GetProductionDeployment, GetProductionDeploymentResponse, GetDeploymentRequest,               \
     ErrGetProductionDeployment, "get production deployment",                                      \
    (.method = "GET", .path = "/xqm/v2/enrollments/%s/deployments/production",                     \
     .segments = {Segment<&R::EnrollmentID>}, .headers = XQM_ACCEPT("deployment", 7)))             \
  OP(GetStagingDeployment, GetStagingDeploymentResponse, GetDeploymentRequest,                     \
     ErrGetStagingDeployment, "get staging deployment",                                            \
    (.method = "GET", .path = "/xqm/v2/enrollments/%s/deployments/staging",                        \
     .segments = {Segment<&R::EnrollmentID>}, .headers = XQM_ACCEPT("deployment", 7)))             \
  OP(ListDeployments, ListDeploymentsResponse, ListDeploymentsRequest,                             \
     ErrListDeployments, "list deployments",                                                       \
    (.method = "GET", .path = "/xqm/v2/enrollments/%s/deployments",                                \
     .segments = {Segment<&R::EnrollmentID>}, .headers = XQM_ACCEPT("deployments", 7)))            \
  OP(UpdateDeploymentSchedule, UpdateDeploymentScheduleResponse, UpdateDeploymentScheduleRequest,  \
     ErrUpdateDeploymentSchedule, "update deployment schedule",                                    \
    (.method = "PUT", .path = "/xqm/v2/enrollments/%s/changes/%s/deployment-schedule",             \
     .segments = XQM_CHANGE_SEGMENTS, .contentType = XQM_BODY("deployment-schedule", 1),           \
     .headers = XQM_ACCEPT("change-id", 1), .body = BodyMember<&R::DeploymentSchedule>))

// OP is the name of another macro, handed down without parentheses so that it isn't expanded until
// each family applies it to its rows. One table thereby feeds several expansions: with
// OPERATION_ERROR_DECLARE it gives the fixed errors below, with OPERATION_VIRTUAL the interface's
// methods. An operation is therefore added or renamed in its family's table and nowhere else in
// this header. A row left out of its family, or a family left out of this line, loses both its
// error and its method. The rows follow one another without separators, so whatever OP expands to
// must end its own declaration.
#define XQM_OPERATIONS(OP) \
  XQM_ENROLLMENT_OPERATIONS(OP) XQM_CHANGE_OPERATIONS(OP) XQM_DEPLOYMENT_OPERATIONS(OP)
// clang-format on

namespace xqm {

// Expanded at namespace scope, where each row's fourth argument becomes a name callers can test
// with base::Is, for example ErrGetDVHistory. The name can't be derived from the method's:
// AcknowledgeDVChallenges goes with ErrAcknowledgeLetsEncryptChallenges. Finding one of these in
// an error means the call itself broke down, such as a refused connection, an answer that can't be
// decoded or an empty path segment. A refusal by the API is found as Error instead, and a failed
// check as ErrStructValidation, so a caller that tests the fixed error alone misses both.
XQM_OPERATIONS(OPERATION_ERROR_DECLARE)

// The 27 operations. Each checks its request before anything is sent: a failed check is
// "<op text>: struct validation: <check>", wrapping ErrStructValidation only; a refused answer
// is "<op text>: <Error record>", wrapping the record only; a request that cannot be made or
// sent wraps the operation's fixed error.
class XQM {
 public:
  // Callers hold the client through this interface, so destroying it through an XQM pointer has to
  // reach the implementation's own destructor and release the session it holds. Without virtual, a
  // delete through XQM* would be undefined behaviour. A shared_ptr made from the concrete type
  // remembers how to delete it, but a unique_ptr<XQM> or a plain pointer does not.
  virtual ~XQM() = default;

  // Every row becomes a method taking a context and the row's request type. Most return a Result,
  // whose err must be looked at before value is used; the four acknowledgements and
  // UploadThirdPartyCertAndTrustChain return the error alone, null on success. The expansion
  // relies on the request and response types being visible in this namespace, which is why the
  // three family headers are included above. The tests take the address of these methods, as in
  // &XQM::GetDVHistory, so an overload under the same name would make those expressions ambiguous.
  // A new row changes the class's virtual table, so everything that uses this header must be
  // rebuilt.
  XQM_OPERATIONS(OPERATION_VIRTUAL)
};

// A new client over the session; it keeps no other state.
std::shared_ptr<XQM> Client(std::shared_ptr<session::Session> sess);

}  // namespace xqm
