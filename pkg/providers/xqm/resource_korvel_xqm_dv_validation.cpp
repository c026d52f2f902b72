// The confirmation that a DV enrolment's challenges are published: it waits for the
// domain-validation stage and acknowledges the challenges, retrying the acknowledgement.
#include <string>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/xqm/provider.h"

namespace providers::xqm {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// A failing acknowledgement is retried for 5 minutes from its first failure: 30 retry waits, so
// that shortened waits shorten the limit too.
constexpr int64_t kAcknowledgementRetries = 30;

// Registered once, on the first call, and the same wait is handed back afterwards, so a registered
// override of its length reaches both the sleep between retries and the overall limit computed
// from it.
korvel::Wait& acknowledgementRetryWait() {
  static korvel::Wait& w =
      korvel::RegisterWait("xqm.dv_acknowledgement_retry", base::time::Second * 10);
  return w;
}

// The enrolment of `enrollment_id` and the identifier of its pending change: none (0) when it
// has none, which is logged.
struct pendingChange {
  // Kept next to the change so that callers can still form the resource ID when there is no
  // pending change.
  int64_t enrollmentID = 0;
  int64_t changeID = 0;
};

// Shared by create and read, so that both resolve the change in the same way from the current
// enrolment. A missing pending change is a result and not an error: for enrolment 123 it returns
// {123, 0} and leaves the caller to decide. Other failures to extract the identifier are passed
// on.
base::Result<pendingChange> findPendingChange(const Operation& op, ResourceData* d) {
  auto [id, gerr] = tf::GetIntValue("enrollment_id", d);
  if (gerr) return {{}, gerr};
  auto [e, err] = op.API().GetEnrollment(op.Ctx(), {id});
  if (err) return {{}, err};
  auto [changeID, cerr] = tools::GetChangeIDFromPendingChanges(e.PendingChanges);
  if (cerr) {
    if (!base::Is(cerr, tools::ErrNoPendingChanges)) return {{}, cerr};
    op.Log().Debug("No pending changes found on the enrollment");
    return {{id, 0}, nullptr};
  }
  return {{id, changeID}, nullptr};
}

// Looks the pending change up again on each call instead of relying on anything stored by create.
// Without a pending change it returns success and leaves the ID and the last stored status as they
// were, so a finished validation does not drop out of the state.
Diagnostics resourceXQMDVValidationRead(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMDVValidationRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading dv validation");
  auto [pending, err] = findPendingChange(op, d);
  if (err) return sdk::diag::FromErr(err);
  if (pending.changeID == 0) return {};
  const int64_t id = pending.enrollmentID;
  auto [change, serr] = op.API().GetChangeStatus(op.Ctx(), {id, pending.changeID});
  if (serr) return sdk::diag::FromErr(serr);
  d->SetId(std::to_string(id));
  // The status block is optional in the answer; without it the ID is still set and the stored
  // status stays unchanged.
  if (!change.StatusInfo) return {};
  if (auto err2 = d->Set("status", change.StatusInfo->Status)) {
    return sdk::diag::FromErr(korvel::SetFailed(err2));
  }
  return {};
}

// Runs in a fixed order: find the change, wait for the validation stage, acknowledge, set the ID,
// read back. The change identifier is taken once at the start, so the wait and the acknowledgement
// refer to the same change.
Diagnostics resourceXQMDVValidationCreate(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceXQMDVValidationCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating dv validation");
  auto [pending, ferr] = findPendingChange(op, d);
  if (ferr) return sdk::diag::FromErr(ferr);
  const int64_t id = pending.enrollmentID;
  const int64_t changeID = pending.changeID;
  // With no pending change there is nothing to acknowledge, so the resource counts as created at
  // once, with the enrolment's number as its ID and no status set.
  if (changeID == 0) {
    d->SetId(std::to_string(id));
    return {};
  }

  bool first = true;
  // The lambda holds the state of the poll through `first`: the first answer is handed over
  // untouched, while later ones are logged and checked for an error description. A non-empty
  // description ends the wait with that text as the error, instead of polling a failed change
  // until the context ends.
  std::function<base::Result<api::Change>()> read = [&]() -> base::Result<api::Change> {
    auto [change, serr] = op.API().GetChangeStatus(op.Ctx(), {id, changeID});
    if (serr || first) {
      first = false;
      return {std::move(change), serr};
    }
    auto [text, jerr] = base::json::MarshalIndent(change, "", "\t");
    if (jerr) return {{}, jerr};
    op.Log().Debugf("Change status: %s", text);
    if (change.StatusInfo && change.StatusInfo->Error &&
        !change.StatusInfo->Error->Description.empty()) {
      return {{}, base::New(change.StatusInfo->Error->Description)};
    }
    return {std::move(change), nullptr};
  };
  auto atValidation = [](const api::Change& c) {
    return c.StatusInfo && c.StatusInfo->Status == "coodinate-domain-validation";
  };
  auto [last, perr] = korvel::Poll<api::Change>(
      op.Ctx(), changeStatusWait(), read, atValidation, [](const base::error& cause) {
        return base::Errorf("change status context terminated: %s", cause);
      });
  (void)last;
  if (perr) return sdk::diag::FromErr(perr);

  const api::AcknowledgementRequest ack{.Acknowledgement = {api::AcknowledgementAcknowledge},
                                        .EnrollmentID = id,
                                        .ChangeID = changeID};
  // Tried once without any delay; the time limit and its timer are set up only if this attempt
  // fails.
  base::error ackErr = op.API().AcknowledgeDVChallenges(op.Ctx(), ack);
  if (ackErr) {
    op.Log().Debugf("error sending acknowledgement request: %s", ackErr);
    auto limit =
        base::WithTimeout(op.Ctx(), acknowledgementRetryWait().Cycle() * kAcknowledgementRetries);
    const ReleaseContext release(limit.cancel);
    while (ackErr) {
      // A sleep cut short means that the limit or the operation's context has ended. The message
      // carries the last acknowledgement error rather than the context's, since that tells the
      // user why the retries were failing.
      if (base::SleepContext(limit.ctx, acknowledgementRetryWait().Cycle())) {
        return sdk::diag::Errorf(
            "retry timeout reached - error sending acknowledgement request: %s", ackErr);
      }
      ackErr = op.API().AcknowledgeDVChallenges(op.Ctx(), ack);
    }
  }
  d->SetId(std::to_string(id));
  // The read starts an operation of its own and fetches the enrolment afresh, so the stored status
  // is the one after the acknowledgement.
  return resourceXQMDVValidationRead(ctx, d, m);
}

// An acknowledgement has no counterpart that withdraws it here, so clearing the ID is all that
// happens and the platform is not called.
Diagnostics resourceXQMDVValidationDelete(const base::Context&, ResourceData* d, const std::any&) {
  d->SetId("");
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceXQMDVValidation() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["enrollment_id"] = Schema{.Type = sdk::schema::TypeInt,
                                      .Required = true,
                                      .ForceNew = true,
                                      .Description = "The unique identifier of enrollment"};
  // Not sent anywhere by the functions above. Its role is to force a new resource when the set
  // changes, which runs the wait and the acknowledgement again for the changed names.
  r->Schema["sans"] = Schema{.Type = sdk::schema::TypeSet,
                             .Optional = true,
                             .ForceNew = true,
                             .Description = "List of SANs",
                             .Elem = sdk::schema::Elem(sdk::schema::TypeString)};
  r->Schema["status"] = Schema{
      .Type = sdk::schema::TypeString, .Computed = true, .Description = "Status of validation"};
  // No update function is registered: both attributes a user can set are ForceNew, so a change of
  // either replaces the resource.
  r->CreateContext = resourceXQMDVValidationCreate;
  r->ReadContext = resourceXQMDVValidationRead;
  r->DeleteContext = resourceXQMDVValidationDelete;
  return r;
}

}  // namespace providers::xqm
