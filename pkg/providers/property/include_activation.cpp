/*
 * Finds, starts and follows activations of an include on one network through the client. The
 * lookups share one search that lists the include's activations and takes the newest match.
 * Starting an activation or deactivation sends a request and then polls the returned identifier
 * until the API can read it; the status waits poll one activation until a condition on its status
 * holds. Two registered waits set the pace of this polling, and the operation's context bounds it.
 * Sending does not look for earlier activations still under way;
 * waitUntilNoPendingActivationInNetwork is a separate step.
 */
#include "pkg/providers/property/include_activation.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/korvel/log.h"
#include "pkg/providers/property/compliance_record.h"
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {

korvel::Wait& includeActivationStatusWait() {
  // The function-local static registers the wait on the first call and just once, even when
  // threads race to it, and does not depend on the order in which static objects of other source
  // files are initialised.
  static korvel::Wait& wait =
      korvel::RegisterWait("property.include_activation_status", base::time::Second * 60);
  return wait;
}

korvel::Wait& includeActivationCreationWait() {
  static korvel::Wait& wait =
      korvel::RegisterWait("property.include_activation_creation", base::time::Second * 5);
  return wait;
}

// The object holds no data of its own. The conversion reads the registered waits at that moment,
// so the returned record is a snapshot that later changes do not reach.
includeActivationWaitsRef::operator IncludeActivationWaits() const {
  return {includeActivationStatusWait().Interval(), includeActivationCreationWait().Interval()};
}

// Both intervals are written, so to change one, read the record first, alter that field and assign
// it back.
includeActivationWaitsRef& includeActivationWaitsRef::operator=(const IncludeActivationWaits& w) {
  includeActivationStatusWait().SetInterval(w.statusPoll);
  includeActivationCreationWait().SetInterval(w.creationRetry);
  return *this;
}

// With constinit the object needs no dynamic initialisation, so static initialisers elsewhere may
// use it in any order.
constinit includeActivationWaitsRef includeActivationWaits;

namespace {

// Serves activation and deactivation alike. The contract and group are left out of the request;
// they are used for listing activations.
vobo::ActivateIncludeRequest activationRequest(const propertyIncludeActivationData& data) {
  vobo::ActivateIncludeRequest req{
      .IncludeID = data.includeID,
      .Version = data.version,
      .Network = vobo::ActivationNetwork(data.network),
      .Note = data.note,
      .NotifyEmails = data.notifyEmails,
      .AcknowledgeAllWarnings = data.autoAcknowledgeWarnings,
  };
  return addComplianceRecord(data.complianceRecord, std::move(req));
}

}  // namespace

// A status not named here counts as still in progress, so a wait using this condition continues on
// it until the context ends.
bool isActivationEndState(const std::string& status) {
  return status == vobo::ActivationStatusActive.value ||
         status == vobo::ActivationStatusFailed.value ||
         status == vobo::ActivationStatusAborted.value ||
         status == vobo::ActivationStatusDeactivated.value;
}

base::Result<vobo::IncludeActivation> findLatestActivationWithCondition(
    const base::Context& ctx, vobo::VOBO& client, const propertyIncludeActivationID& key,
    const includeActivationCondition& condition) {
  auto [list, err] = client.ListIncludeActivations(
      ctx, vobo::ListIncludeActivationsRequest{
               .IncludeID = key.includeID, .ContractID = key.contractID, .GroupID = key.groupID});
  if (err) return {{}, err};
  auto& items = list.Activations.Items;
  // Sorting newest first lets the loop stop at the first match. Records with equal dates may come
  // in either order, since std::sort is not stable.
  std::sort(items.begin(), items.end(),
            [](const auto& a, const auto& b) { return a.UpdateDate > b.UpdateDate; });
  for (const auto& a : items) {
    if (condition(a)) return {a, nullptr};
  }
  // An empty list and a list without a match give this same error, which callers test for to tell
  // "nothing there" from a failed request.
  return {{}, ErrNoLatestIncludeActivation};
}

// Accepts any status, so the result may be an activation that is pending or has failed.
base::Result<vobo::IncludeActivation> findLatestActivationInNetwork(
    const base::Context& ctx, vobo::VOBO& client, const propertyIncludeActivationID& key) {
  return findLatestActivationWithCondition(
      ctx, client, key, [&](const auto& a) { return a.Network.value == key.network; });
}

// A newer record that is not active does not hide an older active one: with version 4 "FAILED"
// after version 3 "ACTIVE", version 3 is returned.
base::Result<vobo::IncludeActivation> getLatestActiveActivationInNetwork(
    const base::Context& ctx, vobo::VOBO& client, const propertyIncludeActivationID& key) {
  return findLatestActivationWithCondition(ctx, client, key, [&](const auto& a) {
    return a.Status == vobo::ActivationStatusActive && a.Network.value == key.network;
  });
}

// Makes two requests: the list supplies the identifier, and the second reads that activation in
// full. ErrNoLatestIncludeActivation is passed on unchanged when none is active.
base::Result<vobo::GetIncludeActivationResponse> getLatestActiveIncludeActivationResponseInNetwork(
    const base::Context& ctx, vobo::VOBO& client, const propertyIncludeActivationID& key) {
  auto [latest, err] = getLatestActiveActivationInNetwork(ctx, client, key);
  if (err) return {{}, err};
  return client.GetIncludeActivation(
      ctx, vobo::GetIncludeActivationRequest{.IncludeID = key.includeID,
                                             .ActivationID = latest.ActivationID});
}

base::Result<bool> isLatestActiveExpectedWithActivationType(
    const base::Context& ctx, vobo::VOBO& client, const propertyIncludeActivationData& data,
    const vobo::ActivationType& type) {
  auto [latest, err] = getLatestActiveActivationInNetwork(ctx, client, data.key());
  if (err) {
    // Having no active record is a plain "no" here, not a failure.
    if (base::Is(err, ErrNoLatestIncludeActivation)) return {false, nullptr};
    return {false, err};
  }
  return {latest.Status == vobo::ActivationStatusActive && latest.ActivationType == type &&
              latest.IncludeVersion == data.version,
          nullptr};
}

base::error waitUntilNoPendingActivationInNetwork(const base::Context& ctx, vobo::VOBO& client,
                                                  const propertyIncludeActivationData& data) {
  auto [latest, err] = findLatestActivationInNetwork(ctx, client, data.key());
  if (err) {
    // With no activation on this network there is nothing to wait for.
    if (base::Is(err, ErrNoLatestIncludeActivation)) return nullptr;
    return err;
  }
  // A refused or abandoned activation is over; reading it back would only return its stored
  // validation error and block every later activation.
  if (latest.Status == vobo::ActivationStatusFailed ||
      latest.Status == vobo::ActivationStatusAborted) {
    return nullptr;
  }
  // Reaching an end state is enough here: an activation that turns "FAILED" during the wait still
  // returns null. waitForActivationOutcome is the one that reports such an end as an error.
  auto [resp, wait_err] = waitForActivationCondition(ctx, client, data.includeID,
                                                     latest.ActivationID, isActivationEndState);
  return wait_err;
}

base::Result<std::string> createNewActivation(const base::Context& ctx, vobo::VOBO& client,
                                              const propertyIncludeActivationData& data) {
  auto log = korvel::Log("createNewActivation");
  log.Debug("preparing activation request");
  vobo::ActivateIncludeRequest req = activationRequest(data);
  log.Debug("sending include activation request");
  auto [sent, err] = client.ActivateInclude(ctx, req);
  if (err) return {{}, err};
  log.Debug("waiting for activation creation");
  // The identifier is known already; this wait makes sure that it can be read before callers poll
  // it. An error at this point comes after the request was accepted.
  auto [created, wait_err] =
      waitForActivationCreation(ctx, client, data.includeID, sent.ActivationID);
  if (wait_err) return {{}, wait_err};
  return {sent.ActivationID, nullptr};
}

base::Result<std::string> createNewDeactivation(const base::Context& ctx, vobo::VOBO& client,
                                                const propertyIncludeActivationData& data) {
  auto log = korvel::Log("createNewDeactivation");
  vobo::DeactivateIncludeRequest req;
  // The deactivation request derives from the activation request, so this assignment fills just
  // the inherited part.
  static_cast<vobo::ActivateIncludeRequest&>(req) = activationRequest(data);
  auto [sent, err] = client.DeactivateInclude(ctx, req);
  if (err) return {{}, err};
  log.Info("waiting for creation of include deactivation");
  auto [created, wait_err] =
      waitForActivationCreation(ctx, client, data.includeID, sent.ActivationID);
  if (wait_err) return {{}, wait_err};
  return {sent.ActivationID, nullptr};
}

// A read has three outcomes: a value ends the wait, an error ends it as a failure, and an empty
// optional without an error means the activation cannot be read yet.
base::Result<vobo::GetIncludeActivationResponse> waitForActivationCreation(
    const base::Context& ctx, vobo::VOBO& client, const std::string& include_id,
    const std::string& activation_id) {
  using Listed = std::optional<vobo::GetIncludeActivationResponse>;
  auto ended = [](const base::error& cause) {
    return base::Errorf("activation context terminated: %w", cause);
  };
  auto read = [&]() -> base::Result<Listed> {
    auto [resp, err] = client.GetIncludeActivation(
        ctx,
        vobo::GetIncludeActivationRequest{.IncludeID = include_id, .ActivationID = activation_id});
    if (!err) return {std::move(resp), nullptr};
    // Checked before the error is sorted by kind, so a read that fails once the context has ended
    // is reported as the end of the wait.
    if (auto ctx_err = ctx.Err()) return {std::nullopt, ended(ctx_err)};
    if (base::Is(err, vobo::ErrComplianceRecordRequired)) {
      return {
          std::nullopt,
          base::Errorf("for 'PRODUCTION' network, 'compliance_record' must be specified: %s", err)};
    }
    if (!base::Is(err, vobo::ErrResourceNotFound)) return {std::nullopt, err};
    // Not listed yet. The retries end with the operation, not never.
    return {std::nullopt, nullptr};
  };
  auto [listed, err] = korvel::Poll<Listed>(
      ctx, includeActivationCreationWait(), read, [](const Listed& l) { return l.has_value(); },
      ended);
  if (err) return {{}, err};
  // The dereference relies on Poll succeeding only when the predicate has seen a value.
  return {std::move(*listed), nullptr};
}

base::Result<vobo::GetIncludeActivationResponse> waitForActivationCondition(
    const base::Context& ctx, vobo::VOBO& client, const std::string& include_id,
    const std::string& activation_id, const activationStatusCondition& condition) {
  using Response = vobo::GetIncludeActivationResponse;
  // Kept outside the read so that the last status seen is still available for the error when the
  // context ends between two reads.
  std::string status;
  auto read = [&]() -> base::Result<Response> {
    auto [resp, err] = client.GetIncludeActivation(
        ctx,
        vobo::GetIncludeActivationRequest{.IncludeID = include_id, .ActivationID = activation_id});
    if (err) {
      // A read cut short by the end of the operation reports the wait's own end.
      if (ctx.Err() && !status.empty()) return {{}, terminateProcess(ctx, status)};
      // The client's error stands when the context is still running, or when it ended before any
      // status was read and there is none to report.
      return {{}, err};
    }
    status = resp.Activation.Status.value;
    return {std::move(resp), nullptr};
  };
  auto [resp, err] = korvel::Poll<Response>(
      ctx, includeActivationStatusWait(), read,
      [&](const Response& r) { return condition(r.Activation.Status.value); },
      [&](const base::error&) { return terminateProcess(ctx, status); });
  if (err) return {{}, err};
  return {std::move(resp), nullptr};
}

base::error waitForActivationOutcome(const base::Context& ctx, vobo::VOBO& client,
                                     const std::string& include_id,
                                     const std::string& activation_id) {
  auto [resp, err] =
      waitForActivationCondition(ctx, client, include_id, activation_id, isActivationEndState);
  if (err) return err;
  const auto& a = resp.Activation;
  // "ACTIVE" and "DEACTIVATED" both pass as success, whichever kind of activation was being waited
  // for.
  if (a.Status == vobo::ActivationStatusFailed || a.Status == vobo::ActivationStatusAborted) {
    std::string kind =
        a.ActivationType == vobo::ActivationTypeDeactivate ? "deactivation" : "activation";
    // For example: include activation atv_1 of version 3 on STAGING network ended with status
    // FAILED.
    return base::Errorf("include %s %s of version %d on %s network ended with status %s", kind,
                        activation_id, a.IncludeVersion, a.Network.value, a.Status.value);
  }
  return nullptr;
}

// Stops nothing itself; it turns the reason why the context ended into an error, so it is meant to
// be called after that end. The timeout and cancellation errors carry the status but not the
// cause, while the last branch wraps the cause.
base::error terminateProcess(const base::Context& ctx, const std::string& status) {
  base::error cause = ctx.Err();
  if (base::Is(cause, base::DeadlineExceeded)) {
    return base::Errorf("timeout waiting for activation status: current status: %s", status);
  }
  if (base::Is(cause, base::Canceled)) {
    return base::Errorf(
        "operation canceled while waiting for activation status, current status: %s", status);
  }
  return base::Errorf("activation context terminated: %w", cause);
}

}  // namespace providers::property
