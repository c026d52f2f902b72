/*
 * Reads the property, network and version from an activation resource's data, searches the
 * activations the API lists for a property, and waits for one of them to finish. The resolvers
 * come first: the searches and the status read compare network names exactly, so they need the
 * canonical name that networkAlias gives. pollActivation then starts from an activation the caller
 * already holds and reads it again by its id until the status is final. The wait settings sit
 * behind activationWait, which the two adjustable lengths and the reported cycle share. Failures
 * of the resolvers and searches travel as errors, while the wait turns its own into diagnostics.
 */
#include "pkg/providers/property/activation.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/vobo_errors.h"
#include "pkg/tools/tools.h"

namespace providers::property {

// The wait is registered on the first call and the same object is returned after that, so a
// changed length is seen by the next cycle computed from it.
korvel::Wait& activationWait() {
  static korvel::Wait& wait =
      korvel::RegisterWait("property.activation", base::time::Second * 60, base::time::Minute);
  return wait;
}
// Each length holds the function, not the wait itself. With constinit both are set up at compile
// time, so nothing is registered during static initialization and the order in which source files
// initialize does not matter.
constinit korvel::WaitLength activationPollInterval{activationWait, korvel::WaitLength::Interval};
constinit korvel::WaitLength activationPollMinimum{activationWait, korvel::WaitLength::Minimum};

namespace {

// The wait's ends by the deadline and by a cancellation are errors: a create that returns no
// object without one is a provider fault to the host, and an update without one would report
// as done a version still on its way. The activation goes on; the next apply adopts it.
const sdk::diag::Diagnostic& timeoutError() {
  static const sdk::diag::Diagnostic d = sdk::diag::NewError(
      "Timeout waiting for activation status",
      base::Sprintf("\n"
                    "The activation creation request has been started successfully, however the "
                    "operation timeout was exceeded while waiting for the remote resource to "
                    "update. You may retry the operation to continue to wait for the final "
                    "status.\n"
                    "\n"
                    "It is recommended that the timeout for activation resources be set to "
                    "greater than 90 minutes.\n"
                    "See: %s\n",
                    resourceTimeoutsDocumentationURL));
  return d;
}

const sdk::diag::Diagnostic& canceledError() {
  static const sdk::diag::Diagnostic d = sdk::diag::NewError(
      "Operation canceled while waiting for activation status",
      base::Sprintf("\n"
                    "The activation creation request has been started successfully, however the "
                    "a cancellation was received\n"
                    "while waiting for the remote resource to update. You may retry the "
                    "operation to continue to wait for \n"
                    "the final status.\n"
                    "\n"
                    "It is recommended that the timeout for activation resources be set to "
                    "greater than 90 minutes.\n"
                    "See: %s\n",
                    resourceTimeoutsDocumentationURL));
  return d;
}

// The statuses lookupActivation sees.
bool inEffect(const vobo::ActivationStatus& s) {
  // Statuses left out here, such as FAILED, ABORTED and DEACTIVATED, make lookupActivation pass
  // the record over, so a finished attempt is not taken for a running one. Adding a status here
  // widens what it can return.
  static const std::array<vobo::ActivationStatus, 7> statuses = {
      vobo::ActivationStatusActive,  vobo::ActivationStatusNew,
      vobo::ActivationStatusPending, vobo::ActivationStatusPendingDeactivation,
      vobo::ActivationStatusZone1,   vobo::ActivationStatusZone2,
      vobo::ActivationStatusZone3,
  };
  return std::find(statuses.begin(), statuses.end(), s) != statuses.end();
}

// The wait's end by its context.
sdk::diag::Diagnostics contextEnded(const base::error& err) {
  // The two expected ends get their fixed diagnostics. Another cause is wrapped with %w, so its
  // text stays in the message.
  if (base::Is(err, base::DeadlineExceeded)) return {diagErrActivationTimeout()};
  if (base::Is(err, base::Canceled)) return {diagErrActivationCanceled()};
  return sdk::diag::FromErr(base::Errorf("activation context terminated: %w", err));
}

}  // namespace

sdk::diag::Diagnostic diagErrActivationTimeout() {
  return timeoutError();
}
sdk::diag::Diagnostic diagErrActivationCanceled() {
  return canceledError();
}

base::time::Duration activationPollCycle() {
  return activationWait().Cycle();
}

base::Result<std::string> resolvePropertyID(sdk::schema::ResourceData* d) {
  auto [id, err] = tf::GetStringValue("property_id", d);
  // Only a missing `property_id` leads to the old attribute; another read failure is returned as
  // it is. With both missing, the error is the one from `property`.
  if (err && base::Is(err, tf::ErrValueMissing)) {
    auto [legacy, legacy_err] = tf::GetStringValue("property", d);
    if (legacy_err) return {{}, legacy_err};
    return {tools::AddPrefix(legacy, PropertyPrefix), nullptr};
  }
  if (err) return {{}, err};
  return {tools::AddPrefix(id, PropertyPrefix), nullptr};
}

base::Result<std::string> networkAlias(sdk::schema::ResourceData* d) {
  auto [network, err] = tf::GetStringValue("network", d);
  if (err) {
    // An unset network becomes staging and still passes through NetworkAlias below, so both paths
    // return a canonical name.
    if (!base::Is(err, tf::ErrValueMissing)) return {{}, err};
    network = vobo::ActivationNetworkStaging;
  }
  auto [canonical, alias_err] = NetworkAlias(network);
  if (alias_err) return {{}, alias_err};
  return {canonical.value, nullptr};
}

base::Result<int64_t> resolveVersion(const base::Context& ctx, sdk::schema::ResourceData* d,
                                     vobo::VOBO& client, std::string_view property_id,
                                     std::string_view network) {
  auto [version, err] = tf::GetIntValue("version", d);
  // A version in the data ends the call here, so the client is used only for the fallback.
  if (!err) return {static_cast<int64_t>(version), nullptr};
  auto [latest, latest_err] =
      client.GetLatestVersion(ctx, vobo::GetLatestVersionRequest{
                                       .PropertyID = std::string(property_id),
                                       .ActivatedOn = vobo::ActivationNetwork(network),
                                   });
  if (latest_err) return {0, latest_err};
  return {latest.Version.PropertyVersion, nullptr};
}

base::Result<vobo::VersionStatus> resolveVersionStatus(const base::Context& ctx, vobo::VOBO& client,
                                                       std::string_view property_id,
                                                       int64_t version, std::string_view network) {
  auto [resp, err] = client.GetPropertyVersion(
      ctx, vobo::GetPropertyVersionRequest{.PropertyID = std::string(property_id),
                                           .PropertyVersion = version});
  if (err) return {{}, err};
  // The comparison is exact, and a name other than the canonical production one gets the staging
  // status. An alias such as "prod" must go through networkAlias first.
  if (network == vobo::ActivationNetworkProduction.value) {
    return {resp.Version.ProductionStatus, nullptr};
  }
  return {resp.Version.StagingStatus, nullptr};
}

base::Result<std::optional<vobo::Activation>> lookupActivation(
    const base::Context& ctx, vobo::VOBO& client, std::string_view property_id, int64_t version,
    std::string_view network, const std::vector<vobo::ActivationType>& types) {
  auto [resp, err] = client.GetActivations(
      ctx, vobo::GetActivationsRequest{.PropertyID = std::string(property_id)});
  if (err) return {std::nullopt, err};

  std::optional<vobo::Activation> kept;
  base::time::Time kept_submitted;
  for (const auto& a : resp.Activations.Items) {
    if (!inEffect(a.Status) || a.PropertyVersion != version ||
        std::find(types.begin(), types.end(), a.ActivationType) == types.end() ||
        a.Network.value != network) {
      continue;
    }
    // The date is parsed only after the filters, so a malformed date on another version or network
    // cannot fail the lookup. On a candidate it fails the whole call, even when an earlier
    // candidate was good.
    auto [submitted, date_err] = tools::ParseDate(activationDateLayout, a.SubmitDate);
    if (date_err) return {std::nullopt, date_err};
    // After is strict, so of two candidates submitted at the same moment the one listed first
    // stays.
    if (!kept || submitted.After(kept_submitted)) {
      kept = a;
      kept_submitted = submitted;
    }
  }
  return {std::move(kept), nullptr};
}

base::Result<vobo::Activation> findLatestActive(std::vector<vobo::Activation> activations,
                                                std::string_view network) {
  if (activations.empty()) return {{}, ErrActivationNotFound};
  // The list was taken by value, so sorting it and moving from it leaves the caller's copy alone.
  // Dates are compared as text, which follows time order while they share one fixed-width layout
  // with the year first; equal dates keep their listed order.
  std::stable_sort(activations.begin(), activations.end(),
                   [](const vobo::Activation& a, const vobo::Activation& b) {
                     return a.UpdateDate > b.UpdateDate;
                   });
  for (auto& a : activations) {
    if (a.Network.value != network || a.Status != vobo::ActivationStatusActive) continue;
    if (a.ActivationType == vobo::ActivationTypeActivate) return {std::move(a), nullptr};
    // Walking from the newest, a finished deactivation met first means nothing is in force. An
    // activation updated on 1 January followed by a deactivation on 1 February ends here and gives
    // ErrActivationNotFound.
    if (a.ActivationType == vobo::ActivationTypeDeactivate) break;
  }
  return {{}, ErrActivationNotFound};
}

PollResult pollActivation(const base::Context& ctx, vobo::VOBO& client, vobo::Activation activation,
                          std::string_view property_id) {
  // The first round looks at the activation as given; later rounds read it again.
  bool given = true;
  // Poll hands back a plain error, which cannot carry the detail text of the fixed diagnostics.
  // `ended` therefore leaves the full diagnostics here, and they are preferred over the error once
  // Poll returns.
  sdk::diag::Diagnostics endedDiags;
  auto ended = [&endedDiags](const base::error& cause) {
    endedDiags = contextEnded(cause);
    return cause;
  };
  auto read = [&]() -> base::Result<vobo::Activation> {
    if (given) {
      given = false;
      return {activation, nullptr};
    }
    auto [resp, err] = client.GetActivation(
        ctx, vobo::GetActivationRequest{.PropertyID = std::string(property_id),
                                        .ActivationID = activation.ActivationID});
    if (err) {
      // A read cut short by the context's end is that end: the activation runs on.
      if (auto ctx_err = ctx.Err()) return {{}, ended(ctx_err)};
      return {{}, err};
    }
    // The latest reading is stored before the response is moved out, so a later failure can still
    // return the last known state, and the next read uses its id.
    activation = resp.Activation;
    return {std::move(resp.Activation), nullptr};
  };
  // Any status outside these three, such as PENDING or ZONE_1, keeps the wait going until the
  // context ends.
  auto settled = [](const vobo::Activation& a) {
    return a.Status == vobo::ActivationStatusActive || a.Status == vobo::ActivationStatusAborted ||
           a.Status == vobo::ActivationStatusFailed;
  };
  auto [last, err] = korvel::Poll<vobo::Activation>(ctx, activationWait(), read, settled, ended);
  if (err) {
    // On an error `last` carries no reading, so the stored activation is returned instead.
    return {std::move(activation), endedDiags.empty() ? sdk::diag::FromErr(err) : endedDiags};
  }
  // A settled wait is not yet a success: ABORTED and FAILED also end it and are turned into errors
  // here.
  if (last.Status == vobo::ActivationStatusAborted) {
    return {std::move(last), sdk::diag::Errorf("activation request aborted")};
  }
  if (last.Status == vobo::ActivationStatusFailed) {
    return {std::move(last), sdk::diag::Errorf("activation request failed in downstream system")};
  }
  return {std::move(last), {}};
}

}  // namespace providers::property
