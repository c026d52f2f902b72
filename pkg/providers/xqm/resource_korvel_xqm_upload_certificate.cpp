// The customer's own certificates for a third-party enrolment: uploaded into its pending change,
// then awaited through verification, post-verification warnings, change management and, when
// asked, deployment. The state is read back from the change history; delete only forgets.
#include <string>
#include <utility>
#include <vector>

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/xqm/provider.h"

namespace providers::xqm {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// The stages at which this code waits or branches, in the order in which upload and read deal with
// them: upload, verification, review of warnings when there are any, acknowledgement of change
// management when it is on, completion. They are compared for equality with the reported status,
// so each must match the platform's spelling exactly.
constexpr char kWaitUploadThirdParty[] = "wait-upload-third-party";
constexpr char kVerifyThirdPartyCert[] = "verify-third-party-cert";
constexpr char kWaitReviewThirdPartyCert[] = "wait-review-third-party-cert";
constexpr char kWaitAckChangeManagement[] = "wait-ack-change-management";
constexpr char kComplete[] = "complete";
// One wait of a change status lasts at most 30 minutes: 180 status polls, so that shortened
// polls shorten it too.
constexpr int64_t kStatusWaitPolls = 180;

// The configuration of one upload, read in one go before the first request. An empty text stands
// for an attribute that was not given, and the later checks rely on that.
struct attributes {
  int64_t enrollmentID = 0;
  std::string certificateECDSA, certificateRSA, trustChainECDSA, trustChainRSA;
  bool ackChangeManagement = false, waitForDeployment = false;
};

// Reads everything up front so that a bad attribute stops the operation before the platform is
// touched. Each error names the attribute it concerns.
base::Result<attributes> getXQMUploadCertificateAttrs(ResourceData* d) {
  attributes a;
  auto [id, err] = tf::GetIntValue("enrollment_id", d);
  if (err) return {{}, base::Errorf("could not get `enrollment_id` attribute: %s", err)};
  a.enrollmentID = id;
  struct textAttr {
    const char* key;
    std::string* into;
  };
  // Each row ties an attribute key to the member that receives it, so one loop covers all four
  // texts. The pointers refer to the local `a`, which is moved out only after the loop has ended.
  for (const textAttr& t : {textAttr{"certificate_ecdsa_pem", &a.certificateECDSA},
                            textAttr{"certificate_rsa_pem", &a.certificateRSA},
                            textAttr{"trust_chain_ecdsa_pem", &a.trustChainECDSA},
                            textAttr{"trust_chain_rsa_pem", &a.trustChainRSA}}) {
    auto [v, terr] = korvel::OrZero(tf::GetStringValue(t.key, d));
    if (terr) return {{}, base::Errorf("could not get `%s` attribute: %s", t.key, terr)};
    *t.into = std::move(v);
  }
  auto [ack, aerr] = korvel::OrZero(tf::GetBoolValue("acknowledge_change_management", d));
  if (aerr)
    return {{}, base::Errorf("could not get `acknowledge_change_management` attribute: %s", aerr)};
  a.ackChangeManagement = ack;
  auto [wait, werr] = korvel::OrZero(tf::GetBoolValue("wait_for_deployment", d));
  if (werr) return {{}, base::Errorf("could not get `wait_for_deployment` attribute: %s", werr)};
  a.waitForDeployment = wait;
  return {std::move(a), nullptr};
}

// A trust chain is sent only as part of its certificate's entry, so a chain on its own would be
// dropped from the upload without a word. An RSA chain given with just an ECDSA certificate, for
// example, is refused here before any request is made.
base::error checkForTrustChainWithoutCert(const attributes& a) {
  if (!a.trustChainRSA.empty() && a.certificateRSA.empty()) {
    return base::New(
        "provided RSA trust chain without RSA certificate. Please remove it or add a certificate");
  }
  if (!a.trustChainECDSA.empty() && a.certificateECDSA.empty()) {
    return base::New(
        "provided ECDSA trust chain without ECDSA certificate. Please remove it or add a "
        "certificate");
  }
  return nullptr;
}

base::Result<api::Change> sendGetChangeStatusReq(const base::Context& ctx, api::XQM& client,
                                                 int64_t enrollmentID, int64_t changeID) {
  return client.GetChangeStatus(ctx, {enrollmentID, changeID});
}

// A change without status information yields an empty text, which equals none of the stage names
// above. A wait for a given stage goes on in that case, while a wait for a stage to pass takes it
// as passed.
std::string statusOf(const api::Change& c) {
  return c.StatusInfo ? c.StatusInfo->Status : std::string();
}

// Polls until `reached` holds for the status, at most 30 minutes; the status it ended on.
base::Result<std::string> waitForStatus(const base::Context& ctx, api::XQM& client,
                                        int64_t enrollmentID, int64_t changeID,
                                        const std::function<bool(const std::string&)>& reached) {
  // Read once before the clock starts, so a status already reached returns with no sleep and no
  // timer.
  auto [change, err] = sendGetChangeStatusReq(ctx, client, enrollmentID, changeID);
  if (err) return {{}, base::Errorf("could not get change status: %s", err)};
  const korvel::Wait& poll = changeStatusWait();
  // The 30 minutes spread over 180 polls come to 10 s for each; halving the poll to 5 s would
  // halve the limit to 15 minutes. The limit applies to the sleeps, while the requests run under
  // the caller's context, so a request already under way is not cut off by it.
  auto limit = base::WithTimeout(ctx, poll.Cycle() * kStatusWaitPolls);
  // Releases the timer on each way out of the function, including the error returns inside the
  // loop.
  const ReleaseContext release(limit.cancel);
  std::string status = statusOf(change);
  while (!reached(status)) {
    // Fails when the limit is reached or the caller's context ends. The message gives both the
    // status at which the change was stuck and the reason for stopping.
    if (auto serr = base::SleepContext(limit.ctx, poll.Cycle())) {
      return {{},
              base::Errorf("retry timeout reached: incorrect status of a change: %s, %s", status,
                           serr)};
    }
    // A single failed status request ends the wait; it is not retried.
    auto [next, nerr] = sendGetChangeStatusReq(ctx, client, enrollmentID, changeID);
    if (nerr) return {{}, base::Errorf("could not get change status: %s", nerr)};
    status = statusOf(next);
  }
  return {std::move(status), nullptr};
}

// For callers that know the stage they need. The final status is dropped, since on success it can
// only be the one asked for.
base::error waitForChangeStatus(const base::Context& ctx, api::XQM& client, int64_t enrollmentID,
                                int64_t changeID, const std::string& status) {
  return waitForStatus(ctx, client, enrollmentID, changeID,
                       [&](const std::string& s) { return s == status; })
      .err;
}

// The counterpart for callers that know just the stage to be left behind. It returns the status
// that followed, which the upload uses to tell whether warnings need handling.
base::Result<std::string> waitUntilStatusPasses(const base::Context& ctx, api::XQM& client,
                                                int64_t enrollmentID, int64_t changeID,
                                                const std::string& status) {
  return waitForStatus(ctx, client, enrollmentID, changeID,
                       [&](const std::string& s) { return s != status; });
}

// One request body serves both acknowledgements below; which of them is meant depends on the
// client method it is passed to.
api::AcknowledgementRequest acknowledgement(int64_t enrollmentID, int64_t changeID) {
  return {.Acknowledgement = {api::AcknowledgementAcknowledge},
          .EnrollmentID = enrollmentID,
          .ChangeID = changeID};
}

base::error sendACKPostVerificationWarnings(const base::Context& ctx, api::XQM& client,
                                            int64_t enrollmentID, int64_t changeID) {
  if (auto err = client.AcknowledgePostVerificationWarnings(
          ctx, acknowledgement(enrollmentID, changeID))) {
    return base::Errorf("could not acknowledge post verification warnings: %s", err);
  }
  return nullptr;
}

base::error sendACKChangeManagement(const base::Context& ctx, api::XQM& client,
                                    int64_t enrollmentID, int64_t changeID) {
  if (auto err = client.AcknowledgeChangeManagement(ctx, acknowledgement(enrollmentID, changeID))) {
    return base::Errorf("could not acknowledge change management: %s", err);
  }
  return nullptr;
}

// Called once the change has stopped for review. It fetches the warnings, decides whether the
// configuration permits accepting them, acknowledges them and waits until the change has left the
// review stage. If they are not permitted, the change stays in review and the error says why.
base::error processPostVerificationWarnings(const base::Context& ctx, api::XQM& client,
                                            ResourceData* d, int64_t enrollmentID, int64_t changeID,
                                            const korvel::Logger& log) {
  auto [warnings, err] = client.GetChangePostVerificationWarnings(ctx, {enrollmentID, changeID});
  if (err) return base::Errorf("could not get post verification warnings: %s", err);
  log.Debugf("Post-verification warnings: %s", warnings.Warnings);
  auto [acknowledge, aerr] =
      korvel::OrZero(tf::GetBoolValue("acknowledge_post_verification_warnings", d));
  if (aerr) {
    return base::Errorf("could not get `acknowledge_post_verification_warnings` attribute: %s",
                        aerr);
  }
  auto [autoApprove, lerr] = optionalTexts("auto_approve_warnings", d);
  if (lerr) return base::Errorf("could not get `auto_approve_warnings` attribute: %s", lerr);
  // The reason in `cerr` serves only the refusal message below. It is not an error of its own,
  // because the general acknowledgement flag may still allow the warnings.
  auto [canApprove, cerr] = canApproveWarnings(autoApprove, warnings.Warnings);
  // Nothing to acknowledge, so neither a request nor a wait follows, whatever the flags say.
  if (warnings.Warnings.empty()) return nullptr;
  // Either permission is enough. With the flag set, the listed warnings are accepted whatever they
  // are; without it, the approval list has to satisfy `canApproveWarnings`.
  if (!acknowledge && !canApprove) {
    return base::Errorf("not every warning has been acknowledged: %s", cerr);
  }
  if (auto serr = sendACKPostVerificationWarnings(ctx, client, enrollmentID, changeID)) {
    return base::Errorf("could not acknowledge post verification warnings: %s", serr);
  }
  // The acknowledgement does not by itself mean that the change has moved on. Without this wait
  // the read at the end of the upload could still find the review stage, and it skips its wait for
  // deployment in that stage.
  auto [status, werr] =
      waitUntilStatusPasses(ctx, client, enrollmentID, changeID, kWaitReviewThirdPartyCert);
  (void)status;
  if (werr) return base::Errorf("status %s did not pass: %s", kWaitReviewThirdPartyCert, werr);
  return nullptr;
}

// The certificates of the first change in the history that carries one, by key algorithm.
AnyMap createAttrsFromChangeHistory(const api::GetChangeHistoryResponse& history) {
  // All four keys are present from the start, so callers can look any of them up even when the
  // history holds no certificate, and a certificate that is gone is reported as empty instead of
  // being left out.
  AnyMap attrs{{"certificate_ecdsa_pem", ""},
               {"trust_chain_ecdsa_pem", ""},
               {"certificate_rsa_pem", ""},
               {"trust_chain_rsa_pem", ""}};
  auto place = [&attrs](const api::CertificateChangeHistory& c) {
    // Whatever is not exactly "RSA" is filed under ECDSA.
    const bool rsa = c.KeyAlgorithm == "RSA";
    attrs[rsa ? "certificate_rsa_pem" : "certificate_ecdsa_pem"] = c.Certificate;
    attrs[rsa ? "trust_chain_rsa_pem" : "trust_chain_ecdsa_pem"] = c.TrustChain;
  };
  // Suppose the first change has no certificate, the second has an RSA primary with an ECDSA one
  // stacked on it, and the third has another RSA one. The first is skipped, the second fills all
  // four attributes, and the third is not looked at. Stopping there keeps certificates of
  // different changes from being mixed.
  for (const auto& change : history.Changes) {
    if (change.PrimaryCertificate.Certificate.empty()) continue;
    place(change.PrimaryCertificate);
    if (!change.MultiStackedCertificates.empty()) place(change.MultiStackedCertificates.front());
    break;
  }
  return attrs;
}

// Not a quick lookup in all cases: with `wait_for_deployment` set and a change pending, it blocks
// until the change reaches its target stage, and a wait that times out fails the read. Create and
// update end here, so this is also where their wait for deployment takes place.
Diagnostics resourceXQMUploadCertificateRead(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMUploadCertificateRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading upload certificate");
  auto [id, perr] = parseID(d->Id());
  if (perr) return sdk::diag::Errorf("could not get resource id: %s", perr);
  auto [waitForDeployment, werr] = korvel::OrZero(tf::GetBoolValue("wait_for_deployment", d));
  if (werr) return sdk::diag::Errorf("could not get `wait for deployment` attribute: %s", werr);
  auto [e, err] = op.API().GetEnrollment(op.Ctx(), {id});
  if (err) return sdk::diag::Errorf("could not get an enrollment: %s", err);
  auto [changeID, cerr] = tools::GetChangeIDFromPendingChanges(e.PendingChanges);
  // A certificate that is already deployed has no pending change, which is a normal state for a
  // read. The identifier is used below only when the enrolment does list pending changes.
  if (cerr && !base::Is(cerr, tools::ErrNoPendingChanges)) {
    return sdk::diag::Errorf("could not get changeID of an enrollment: %s", cerr);
  }
  if (waitForDeployment && !e.PendingChanges.empty()) {
    auto [ack, aerr] = korvel::OrZero(tf::GetBoolValue("acknowledge_change_management", d));
    if (aerr) {
      return sdk::diag::Errorf("could not get `acknowledge change management` attribute: %s", aerr);
    }
    auto [change, serr] = sendGetChangeStatusReq(op.Ctx(), op.API(), id, changeID);
    if (serr) return sdk::diag::FromErr(serr);
    const std::string status = statusOf(change);
    // In these two stages the change is held up by an upload or a review that a read does not
    // perform. Waiting for a later stage would just use up the time limit, so the read goes
    // straight on to the history.
    if (status != kWaitUploadThirdParty && status != kWaitReviewThirdPartyCert) {
      // The condition groups as (ack || !e.ChangeManagement). With change management on and no
      // acknowledgement configured, the change stops at the acknowledgement stage, so that is the
      // furthest point to wait for; in the other cases it can run through to completion.
      const char* target = ack || !e.ChangeManagement ? kComplete : kWaitAckChangeManagement;
      if (auto waitErr = waitForChangeStatus(op.Ctx(), op.API(), id, changeID, target)) {
        return sdk::diag::FromErr(waitErr);
      }
    }
  }
  // Fetched after the wait, so that the certificates stored are those in the history once the
  // change has advanced.
  auto [history, herr] = op.API().GetChangeHistory(op.Ctx(), {id});
  if (herr) return sdk::diag::Errorf("could not get change history: %s", herr);
  AnyMap attrs = createAttrsFromChangeHistory(history);
  // The history map has an empty text for each certificate or chain not found. For attributes the
  // user never set, this step keeps them unset instead of storing the empty text.
  keepUnsetZeros(d, attrs,
                 {"certificate_ecdsa_pem", "trust_chain_ecdsa_pem", "certificate_rsa_pem",
                  "trust_chain_rsa_pem"});
  if (auto serr = tf::SetAttrs(d, attrs)) {
    return sdk::diag::Errorf("could not set attributes: %s", serr);
  }
  return {};
}

// The common path of create and update: check the configuration, upload into the pending change,
// take that change through verification, warnings and change management, then read back. The
// change identifier and the enrolment's change management setting are taken before the upload and
// used throughout, so the steps all concern one change.
Diagnostics upsertUploadCertificate(const base::Context& ctx, ResourceData* d, const std::any& m,
                                    const Operation& op) {
  auto [a, err] = getXQMUploadCertificateAttrs(d);
  if (err) return sdk::diag::FromErr(err);
  // Placed before the first request, so a mismatched chain costs no call to the platform.
  if (auto terr = checkForTrustChainWithoutCert(a)) return sdk::diag::FromErr(terr);
  auto [e, gerr] = op.API().GetEnrollment(op.Ctx(), {a.enrollmentID});
  if (gerr) return sdk::diag::Errorf("could not get an enrollment: %s", gerr);
  auto [changeID, cerr] = tools::GetChangeIDFromPendingChanges(e.PendingChanges);
  // Unlike the read, this needs a pending change: the certificates are uploaded into it, so its
  // absence is an error here too.
  if (cerr) return sdk::diag::Errorf("could not get change ID: %s", cerr);
  api::UploadThirdPartyCertAndTrustChainRequest upload{.EnrollmentID = a.enrollmentID,
                                                       .ChangeID = changeID};
  auto& list = upload.Certificates.CertificatesAndTrustChains;
  // Both certificates travel in one request, each with its own chain and algorithm name. A
  // certificate that was not given adds no entry, and a certificate without a chain is sent with
  // an empty one.
  if (!a.certificateECDSA.empty()) {
    list.push_back({a.certificateECDSA, a.trustChainECDSA, "ECDSA"});
  }
  if (!a.certificateRSA.empty()) list.push_back({a.certificateRSA, a.trustChainRSA, "RSA"});
  if (auto uerr = op.API().UploadThirdPartyCertAndTrustChain(op.Ctx(), upload)) {
    return sdk::diag::Errorf("could not upload third party certificate and trust chain: %s", uerr);
  }
  // Verification may lead to different stages, so the wait is for leaving it and the status that
  // follows decides the next step.
  auto [status, werr] =
      waitUntilStatusPasses(op.Ctx(), op.API(), a.enrollmentID, changeID, kVerifyThirdPartyCert);
  if (werr) return sdk::diag::Errorf("incorrect status of a change: %s", werr);
  // The review stage calls for the warnings to be handled; with another status this step is
  // skipped.
  if (status == kWaitReviewThirdPartyCert) {
    if (auto perr = processPostVerificationWarnings(op.Ctx(), op.API(), d, a.enrollmentID, changeID,
                                                    op.Log())) {
      return sdk::diag::Errorf("could not process post verification warnings: %s", perr);
    }
  }
  // With change management on, either flag makes the upload wait for the acknowledgement stage.
  // With neither, it finishes without waiting for that stage; with change management off there is
  // no such stage to wait for, and any wait for deployment is left to the read.
  if (e.ChangeManagement && (a.ackChangeManagement || a.waitForDeployment)) {
    if (auto cmerr = waitForChangeStatus(op.Ctx(), op.API(), a.enrollmentID, changeID,
                                         kWaitAckChangeManagement)) {
      return sdk::diag::FromErr(cmerr);
    }
    // Waiting for deployment alone does not imply consent: the change is then left at this stage,
    // and the read takes the same stage as its target.
    if (a.ackChangeManagement) {
      if (auto aerr = sendACKChangeManagement(op.Ctx(), op.API(), a.enrollmentID, changeID)) {
        return sdk::diag::Errorf("could not acknowledge change management: %s", aerr);
      }
    }
  }
  // Has to come before the read, which takes the enrolment from the resource ID. On create, an
  // error in any earlier step returns with no ID set, although the certificates may already have
  // been uploaded.
  d->SetId(std::to_string(a.enrollmentID));
  return resourceXQMUploadCertificateRead(ctx, d, m);
}

// Adds no steps of its own beyond opening the operation, whose client and logger the upload then
// uses.
Diagnostics resourceXQMUploadCertificateCreate(const base::Context& ctx, ResourceData* d,
                                               const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMUploadCertificateCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating upload certificate");
  return upsertUploadCertificate(ctx, d, m, op);
}

// Decides by what changed and by how far the change has got. Changed certificates are uploaded
// again or refused. With unchanged certificates, a change still waiting for upload or review goes
// through the whole upload once more, and at a later stage only the acknowledgement of change
// management can still have an effect.
Diagnostics resourceXQMUploadCertificateUpdate(const base::Context& ctx, ResourceData* d,
                                               const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMUploadCertificateUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating upload certificate");
  auto [id, err] = tf::GetIntValue("enrollment_id", d);
  if (err) return sdk::diag::Errorf("could not get `enrollment_id` attribute: %s", err);
  auto [e, gerr] = op.API().GetEnrollment(op.Ctx(), {id});
  if (gerr) return sdk::diag::Errorf("could not get an enrollment: %s", gerr);
  const bool certificatesChanged =
      d->HasChange("certificate_ecdsa_pem") || d->HasChange("trust_chain_ecdsa_pem") ||
      d->HasChange("certificate_rsa_pem") || d->HasChange("trust_chain_rsa_pem");
  if (certificatesChanged) {
    // Without a pending change there is nothing to upload into, so new certificates need a new
    // enrolment.
    if (e.PendingChanges.empty()) {
      return sdk::diag::Errorf(
          "cannot make changes to certificate that is already on staging and/or production "
          "network, need to create new enrollment");
    }
    auto [changeID, cerr] = tools::GetChangeIDFromPendingChanges(e.PendingChanges);
    if (cerr) return sdk::diag::Errorf("could not get changeID: %s", cerr);
    auto [change, serr] = sendGetChangeStatusReq(op.Ctx(), op.API(), id, changeID);
    if (serr) return sdk::diag::FromErr(serr);
    const std::string status = statusOf(change);
    // The two stages in which this code accepts a replacement: before the first upload, and while
    // the warnings of an earlier upload await review. In a change already past them, for example
    // one waiting for the change management acknowledgement, the certificates are refused with the
    // status in the message.
    if (status == kWaitUploadThirdParty || status == kWaitReviewThirdPartyCert) {
      return upsertUploadCertificate(ctx, d, m, op);
    }
    return sdk::diag::Errorf("cannot make changes to the certificate with current status: %s",
                             status);
  }
  op.Log().Debug("Certificate does not have to be updated.");
  // Just flags differ and nothing is pending, so no request could act on them. Returning success
  // lets the new values into the state, and the read is skipped.
  if (e.PendingChanges.empty()) {
    op.Log().Warn(
        "There are no pending changes, the certificate is already deployed. Changing only local "
        "state.");
    return {};
  }
  auto [changeID, cerr] = tools::GetChangeIDFromPendingChanges(e.PendingChanges);
  if (cerr) return sdk::diag::Errorf("could not get changeID: %s", cerr);
  auto [change, serr] = sendGetChangeStatusReq(op.Ctx(), op.API(), id, changeID);
  if (serr) return sdk::diag::FromErr(serr);
  const std::string status = statusOf(change);
  // Sends the same certificates again on purpose. This is how a changed warning flag takes effect:
  // the upload path runs up to the review and applies the new permission there.
  if (status == kWaitReviewThirdPartyCert || status == kWaitUploadThirdParty) {
    return upsertUploadCertificate(ctx, d, m, op);
  }
  // The review stage is not the current one, so these flags have nothing left to act on. It is a
  // warning and not an error, and the update carries on with the remaining flags.
  if (d->HasChange("acknowledge_post_verification_warnings") ||
      d->HasChange("auto_approve_warnings")) {
    op.Log().Warn(
        "Post-verification warnings has either already been accepted or didn't occur - ignoring "
        "change in this flag.");
  }
  // Without change management on the enrolment there is no acknowledgement to give, so a change of
  // the flag has no effect beyond the state.
  if (d->HasChange("acknowledge_change_management") && e.ChangeManagement) {
    auto [ack, aerr] = korvel::OrZero(tf::GetBoolValue("acknowledge_change_management", d));
    if (aerr) {
      return sdk::diag::Errorf("could not get `acknowledge_change_management` attribute: %s", aerr);
    }
    // An acknowledgement cannot be withdrawn by this code. Turning the flag off therefore ends in
    // a warning and success, without the final read and its possible wait.
    if (!ack) {
      op.Log().Warn(
          "The certificate is either already on production network or is scheduled to be "
          "deployed. Change in change-management flag won't be applied in this enrollment. To "
          "apply it, remove enrollment and create a new one.");
      return {};
    }
    // The acknowledgement is sent only once the change has reached the stage that asks for it; a
    // change still on its way there is waited for first.
    if (auto werr =
            waitForChangeStatus(op.Ctx(), op.API(), id, changeID, kWaitAckChangeManagement)) {
      return sdk::diag::FromErr(werr);
    }
    if (auto ackErr = sendACKChangeManagement(op.Ctx(), op.API(), id, changeID)) {
      return sdk::diag::Errorf("could not acknowledge change management: %s", ackErr);
    }
  }
  // Applies a newly set `wait_for_deployment` as well, since the read does that waiting.
  return resourceXQMUploadCertificateRead(ctx, d, m);
}

// No request goes to the enrolment, so the uploaded certificates and the pending change stay on
// the platform as they are.
Diagnostics resourceXQMUploadCertificateDelete(const base::Context& ctx, ResourceData*,
                                               const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMUploadCertificateDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting XQM upload certificate configuration");
  op.Log().Info("XQM upload certificate deletion - resource will only be removed from local state");
  return {};
}

// Takes the enrolment's number as the import ID and fills the state from the enrolment and its
// change history. It does not look at the stage of a pending change and does not wait.
base::Result<sdk::schema::ResourceDataList> resourceXQMUploadCertificateImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMUploadCertificateImport");
  if (!op) return {{}, op.Err()};
  op.Log().Debug("Importing upload certificate");
  const std::string id = d->Id();
  if (id.empty()) return {{}, base::New("didn't provide enrollment id")};
  auto [enrollmentID, perr] = parseID(id);
  if (perr) return {{}, base::Errorf("enrollment ID must be a number: %s", perr)};
  auto [e, err] = op.API().GetEnrollment(op.Ctx(), {enrollmentID});
  if (err) return {{}, base::Errorf("unable to fetch enrollment: %s", err)};
  // The third-party enrolment resource sends this same validation type, so enrolments validated in
  // another way are turned away before their history is fetched.
  if (e.ValidationType != "third-party") {
    return {
        {},
        base::Errorf("unable to import: wrong validation type: expected 'third-party', got '%s'",
                     e.ValidationType)};
  }
  auto [history, herr] = op.API().GetChangeHistory(op.Ctx(), {enrollmentID});
  if (herr) return {{}, base::Errorf("unable to fetch certificates upload history: %s", herr)};
  AnyMap attrs = createAttrsFromChangeHistory(history);
  // Both have to be empty for the refusal; one certificate of either kind is enough. The lookups
  // are sound because the history function fills in these keys even when it finds nothing.
  if (attrs["certificate_ecdsa_pem"].StringValue().empty() &&
      attrs["certificate_rsa_pem"].StringValue().empty()) {
    return {{}, base::New("no certificate was yet uploaded")};
  }
  // These flags exist only in the configuration, so the platform cannot supply them. False equals
  // their schema default, so a configuration that leaves them out shows no difference after the
  // import.
  attrs["acknowledge_post_verification_warnings"] = false;
  attrs["acknowledge_change_management"] = false;
  attrs["wait_for_deployment"] = false;
  // Required and ForceNew in the schema: without it in the state, the first plan after an import
  // would see a change and replace the resource.
  attrs["enrollment_id"] = enrollmentID;
  if (auto serr = tf::SetAttrs(d.get(), attrs)) {
    return {{}, base::Errorf("could not set attributes: %s", serr)};
  }
  return {{d}, nullptr};
}

// Runs while a plan is made. If the pending change still waits for an upload or a review, it marks
// an attribute as not yet known, which gives the plan a difference even though the configuration
// is unchanged. The update then runs and takes its path for these two stages, so an apply that
// stopped halfway can be resumed.
base::error checkUnacknowledgedWarnings(const base::Context& ctx, sdk::schema::ResourceDiff* diff,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "checkUnacknowledgedWarnings");
  if (!op) return op.Err();
  op.Log().Debug("Checking for unacknowledged warnings");
  const Any planned = diff->Get("enrollment_id");
  const int64_t* id = planned.AsInt();
  // A value of another type gives a null pointer; the check is then skipped with a warning, so it
  // does not block the plan.
  if (!id) {
    op.Log().Warnf("expected enrollmentID of type int, got: %s", planned.TypeName());
    return nullptr;
  }
  // When the enrolment is created in the same plan, its number is not known yet, and there is
  // nothing to look up.
  if (*id == 0 || !diff->NewValueKnown("enrollment_id")) return nullptr;
  auto [e, err] = op.API().GetEnrollment(op.Ctx(), {*id});
  if (err) return base::Errorf("could not get an enrollment: %s", err);
  auto [changeID, cerr] = tools::GetChangeIDFromPendingChanges(e.PendingChanges);
  if (cerr) {
    // Without a pending change no warnings can be outstanding, so the plan stays as it is.
    if (base::Is(cerr, tools::ErrNoPendingChanges)) return nullptr;
    return base::Errorf("could not get changeID of an enrollment: %s", cerr);
  }
  auto [change, serr] = sendGetChangeStatusReq(op.Ctx(), op.API(), *id, changeID);
  if (serr) return serr;
  const std::string status = statusOf(change);
  if (status == kWaitReviewThirdPartyCert || status == kWaitUploadThirdParty) {
    if (auto nerr = diff->SetNewComputed("unacknowledged_warnings")) {
      return base::Errorf("could not set 'unacknowledged_warnings' attribute: %s", nerr);
    }
  }
  return nullptr;
}

// Line ends and blanks around a PEM text are no difference.
bool equalTrimmed(const std::string&, const std::string& oldValue, const std::string& newValue,
                  ResourceData*) {
  auto trim = [](std::string_view s) {
    const char* ws = " \t\n\r\f\v";
    size_t b = s.find_first_not_of(ws);
    // Needed for a text that is empty or all blanks: `b` would be npos, and substr throws when its
    // start lies beyond the end.
    if (b == std::string_view::npos) return std::string_view();
    // For "\nAB\n" the first kept character is at 1 and the last at 2, so the length is 2 - 1 + 1
    // = 2 and "AB" remains. Line ends inside the text are kept and do count as a difference.
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
  };
  return trim(oldValue) == trim(newValue);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceXQMUploadCertificate() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Description = "Enables to upload a certificates and trust-chains for third-party enrollment";
  // Another enrolment means another resource: the ID is derived from this number, and update has
  // no path for moving certificates between enrolments.
  r->Schema["enrollment_id"] = Schema{.Type = sdk::schema::TypeInt,
                                      .Required = true,
                                      .ForceNew = true,
                                      .Description = "The unique identifier of the enrollment"};
  auto pem = [](const char* description, bool certificate) {
    Schema s{.Type = sdk::schema::TypeString,
             .Optional = true,
             .DiffSuppressFunc = equalTrimmed,
             .Description = description};
    // Set on the two certificates and not on the chains, so a configuration of chains alone is
    // refused. It does not pair a chain with its own algorithm; that is checked before the upload.
    if (certificate) s.AtLeastOneOf = {"certificate_ecdsa_pem", "certificate_rsa_pem"};
    return s;
  };
  r->Schema["certificate_ecdsa_pem"] = pem("ECDSA certificate in pem format to be uploaded", true);
  r->Schema["certificate_rsa_pem"] = pem("RSA certificate in pem format to be uploaded", true);
  r->Schema["trust_chain_ecdsa_pem"] =
      pem("Trust chain in pem format for provided ECDSA certificate", false);
  r->Schema["trust_chain_rsa_pem"] =
      pem("Trust chain in pem format for provided RSA certificate", false);
  // The explicit default gives an omitted flag the value false, the same value that the import
  // writes.
  auto flag = [](const char* description) {
    return Schema{.Type = sdk::schema::TypeBool,
                  .Optional = true,
                  .Default = Any(false),
                  .Description = description};
  };
  r->Schema["acknowledge_post_verification_warnings"] =
      flag("Whether to acknowledge post-verification warnings");
  // A set, so the order in which warnings are listed makes no difference to the plan.
  r->Schema["auto_approve_warnings"] =
      Schema{.Type = sdk::schema::TypeSet,
             .Optional = true,
             .Description = "List of post-verification warnings to be automatically acknowledged",
             .Elem = sdk::schema::Elem(sdk::schema::TypeString)};
  r->Schema["acknowledge_change_management"] = flag("Whether to acknowledge change management");
  r->Schema["wait_for_deployment"] = flag("Whether to wait for certificate to be deployed");
  // Computed, so users cannot set it; the plan-time check marks it as unknown to bring about an
  // update.
  r->Schema["unacknowledged_warnings"] =
      Schema{.Type = sdk::schema::TypeBool,
             .Computed = true,
             .Description =
                 "Used to distinguish whether there are unacknowledged warnings for a certificate"};
  r->CreateContext = resourceXQMUploadCertificateCreate;
  r->ReadContext = resourceXQMUploadCertificateRead;
  r->UpdateContext = resourceXQMUploadCertificateUpdate;
  r->DeleteContext = resourceXQMUploadCertificateDelete;
  // Without this hook, a change left waiting for upload or review would show no difference in an
  // unchanged configuration, and update would not be called for it.
  r->CustomizeDiff = checkUnacknowledgedWarnings;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceXQMUploadCertificateImport};
  return r;
}

}  // namespace providers::xqm
