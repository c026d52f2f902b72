// The wait after an enrolment is created or changed: its change is polled until it waits for
// domain validation or a third-party upload, or is complete; pre-verification warnings on the
// way are acknowledged when the configuration allows it.
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/providers/xqm/provider.h"

namespace providers::xqm {
namespace {

bool verificationDone(const api::Change& c) {
  if (!c.StatusInfo) return false;
  const std::string& status = c.StatusInfo->Status;
  if ((status == "coodinate-domain-validation" || status == "wait-upload-third-party") &&
      !c.AllowedInput.empty()) {
    return true;
  }
  return status == "complete";
}

base::error handlePreVerificationWarnings(const base::Context& ctx, const korvel::Logger& log,
                                          api::XQM& client, int64_t enrollmentID, int64_t changeID,
                                          bool acknowledge,
                                          const std::vector<std::string>& autoApprove) {
  auto [warnings, err] = client.GetChangePreVerificationWarnings(ctx, {enrollmentID, changeID});
  if (err) return err;
  log.Debugf("Pre-verification warnings: %s", warnings.Warnings);
  if (!acknowledge) {
    if (autoApprove.empty()) {
      return base::Errorf(
          "enrollment pre-verification returned warnings and the enrollment cannot be validated. "
          "Please fix the issues or set acknowledge_pre_verification_warnings flag to true then "
          "run 'terraform apply' again: %s",
          warnings.Warnings);
    }
    auto [ok, aerr] = canApproveWarnings(autoApprove, warnings.Warnings);
    if (!ok) return aerr;
  }
  return client.AcknowledgePreVerificationWarnings(
      ctx, {.Acknowledgement = {api::AcknowledgementAcknowledge},
            .EnrollmentID = enrollmentID,
            .ChangeID = changeID});
}

}  // namespace

base::error waitForVerification(const base::Context& ctx, const korvel::Logger& log,
                                api::XQM& client, int64_t enrollmentID, bool acknowledgeWarnings,
                                const std::vector<std::string>& autoApprove) {
  auto [e, err] = client.GetEnrollment(ctx, {enrollmentID});
  if (err) return err;
  auto pending = tools::GetChangeIDFromPendingChanges(e.PendingChanges);
  if (pending.err) {
    if (base::Is(pending.err, tools::ErrNoPendingChanges)) {
      log.Debug("No pending changes found on the enrollment");
      return nullptr;
    }
    return pending.err;
  }
  const int64_t changeID = pending.value;
  bool first = true;
  std::function<base::Result<api::Change>()> read = [&]() -> base::Result<api::Change> {
    auto [change, serr] = client.GetChangeStatus(ctx, {enrollmentID, changeID});
    if (serr) return {{}, serr};
    // The first status is only tested against the ends; warnings and errors after one wait.
    if (first) {
      first = false;
      return {std::move(change), nullptr};
    }
    if (change.StatusInfo &&
        change.StatusInfo->Status == "wait-review-pre-verification-safety-checks" &&
        !change.AllowedInput.empty() &&
        change.AllowedInput.front().Type == "pre-verification-warnings-acknowledgement") {
      if (auto werr = handlePreVerificationWarnings(ctx, log, client, enrollmentID, changeID,
                                                    acknowledgeWarnings, autoApprove)) {
        return {{}, werr};
      }
    }
    korvel::Log().Debugf("Change status: %s",
                         change.StatusInfo ? change.StatusInfo->Status : std::string());
    if (change.StatusInfo && change.StatusInfo->Error &&
        !change.StatusInfo->Error->Description.empty()) {
      return {{}, base::New(change.StatusInfo->Error->Description)};
    }
    return {std::move(change), nullptr};
  };
  auto [last, perr] = korvel::Poll<api::Change>(
      ctx, changeStatusWait(), read, verificationDone, [](const base::error& cause) {
        return base::Errorf("change status context terminated: %w", cause);
      });
  (void)last;
  return perr;
}

}  // namespace providers::xqm
