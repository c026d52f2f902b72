/*
 * Finds the activation that is in force on a network, and waits for activations and deactivations
 * that have not settled yet. The lookup keeps the activations of one network, sorts them by date
 * and judges the newest: one in progress is awaited, a completed one is weighed against the latest
 * completed deactivation of its version. Both public waits run through one template, which polls a
 * read function and turns the way the polling ended into a fixed error or a finished item. They
 * share a single registered poll interval.
 */
#include "pkg/providers/quorvans/activations.h"

#include <algorithm>

#include "base/time/time.h"
#include "pkg/common/tf/tf.h"

namespace providers::quorvans {

const base::error ErrQuorvanActivation = base::New("quorvan activation");
const base::error ErrQuorvanDeactivation = base::New("quorvan deactivation");
// Returned when a wait ends in a settled status other than COMPLETE.
const base::error ErrQuorvanActivationFailure = base::New("quorvan activation failure");
const base::error ErrQuorvanDeactivationFailure = base::New("quorvan deactivation failure");
const base::error ErrQuorvanActivationTimeout = base::New("quorvan activation timeout");
const base::error ErrQuorvanDeactivationTimeout = base::New("quorvan deactivation timeout");
const base::error ErrQuorvanActivationCancelled =
    base::New("operation cancelled while waiting for quorvan activation status");
const base::error ErrQuorvanDeactivationCancelled =
    base::New("operation cancelled while waiting for quorvan deactivation status");
// Covers a context that ended for a reason other than its deadline or a cancellation; the cause is
// appended to this text.
const base::error ErrQuorvanActivationContextTerminated =
    base::New("quorvan activation context terminated");
const base::error ErrQuorvanDeactivationContextTerminated =
    base::New("quorvan deactivation context terminated");

namespace {

// A status outside these three counts as settled, so an unfamiliar one ends a wait instead of
// prolonging it.
bool inProgress(const std::string& status) {
  return status == "PRESUBMIT" || status == "PENDING" || status == "IN_PROGRESS";
}
constexpr char kComplete[] = "COMPLETE";

// Newest first. A time that does not parse sorts last, so it never hides a readable one.
template <class T>
void sortByDate(std::vector<T>& list) {
  // Each time is parsed once and kept beside its item, so the comparisons below work on ready
  // values.
  std::vector<std::pair<std::optional<base::time::Time>, T>> keyed;
  keyed.reserve(list.size());
  for (auto& item : list) {
    auto [t, err] = base::time::Parse(base::time::RFC3339, item.CreatedTime);
    keyed.emplace_back(err ? std::nullopt : std::optional<base::time::Time>(t), std::move(item));
  }
  // Stable, so items with equal times, or without a readable one, keep the order they came in.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // With both times missing this is false in either direction, which makes the two items
    // equivalent, as a strict weak ordering demands.
    if (!a.first || !b.first) return a.first.has_value() && !b.first.has_value();
    return a.first->After(*b.first);
  });
  list.clear();
  for (auto& [_, item] : keyed) list.push_back(std::move(item));
}

// The wait of an activation or deactivation: read, and while in progress sleep and read again.
template <class T, class Read>
base::Result<T> waitFor(const base::Context& ctx, Read read, const base::error& failure,
                        const base::error& timeout, const base::error& cancelled,
                        const base::error& terminated) {
  // Deadline and cancellation are replaced by the caller's fixed errors alone; another cause stays
  // in the message, behind the terminated text.
  const korvel::PollEnded ended = [&](const base::error& cause) -> base::error {
    if (base::Is(cause, base::DeadlineExceeded)) return timeout;
    if (base::Is(cause, base::Canceled)) return cancelled;
    return base::Errorf("%v: %w", terminated, cause);
  };
  auto [last, err] = korvel::Poll<T>(
      ctx, activationPollWait(), read, [](const T& t) { return !inProgress(t.Status); }, ended);
  if (err) return {{}, err};
  // Polling stops once the status is settled, which is not yet success. Since other outcomes
  // become the failure error here, a value returned without an error is COMPLETE.
  if (last.Status != kComplete) return {{}, failure};
  return {std::move(last), nullptr};
}

base::Result<std::optional<qv::Deactivation>> getLatestCompletedDeactivation(
    const base::Context& ctx, qv::Quorvans& client, int64_t quorvanID, const std::string& version,
    const std::string& network, bool waitDeactivations) {
  auto [list, err] = getDeactivationsByVersionAndNetwork(ctx, client, quorvanID, version, network);
  if (err) return {std::nullopt, err};
  // The list is newest first, so the first COMPLETE item met is the latest. For PENDING followed
  // by COMPLETE, the second is returned without waitDeactivations; with it, the first is awaited
  // and returned once it completes.
  for (auto& d : list) {
    if (waitDeactivations && inProgress(d.Status)) {
      auto [done, werr] = waitForQuorvanDeactivation(ctx, client, quorvanID, d.DeactivationID);
      // A deactivation that settles without completing arrives here as an error and ends the
      // search; older ones are not tried.
      if (werr) return {std::nullopt, werr};
      d = std::move(done);
    }
    if (d.Status == kComplete) return {std::move(d), nullptr};
  }
  return {std::nullopt, nullptr};
}

}  // namespace

const std::vector<std::string>& activationNetworks() {
  static const std::vector<std::string> networks{qv::ActivationNetworkStaging,
                                                 qv::ActivationNetworkProduction};
  return networks;
}

korvel::Wait& activationPollWait() {
  // The registration runs on the first call only; activation and deactivation waits then use the
  // same Wait.
  static korvel::Wait& wait =
      korvel::RegisterWait("quorvans.activation", base::time::Minute, base::time::Minute);
  return wait;
}

base::Result<std::vector<qv::Deactivation>> getDeactivationsByVersionAndNetwork(
    const base::Context& ctx, qv::Quorvans& client, int64_t quorvanID, const std::string& version,
    const std::string& network) {
  // The request narrows by quorvan and version; the network is matched in the loop below.
  auto [resp, err] = client.ListDeactivations(ctx, {.QuorvanID = quorvanID, .Version = version});
  if (err) return {{}, err};
  std::vector<qv::Deactivation> out;
  for (auto& d : resp.Deactivations) {
    if (d.Network == network) out.push_back(std::move(d));
  }
  sortByDate(out);
  return {std::move(out), nullptr};
}

base::Result<std::optional<qv::Activation>> getCurrentActivation(const base::Context& ctx,
                                                                 qv::Quorvans& client,
                                                                 int64_t quorvanID,
                                                                 const std::string& network,
                                                                 bool waitDeactivations) {
  auto [resp, err] = client.ListActivations(ctx, {.QuorvanID = quorvanID});
  if (err) return {std::nullopt, err};
  std::vector<qv::Activation> onNetwork;
  for (auto& a : resp.Activations) {
    if (a.Network == network) onNetwork.push_back(std::move(a));
  }
  if (onNetwork.empty()) return {std::nullopt, nullptr};
  sortByDate(onNetwork);
  // Refers into onNetwork, so that vector must not change until the item has been moved out.
  qv::Activation& newest = onNetwork.front();
  if (inProgress(newest.Status)) {
    // An awaited activation is returned without looking at deactivations. If it settles without
    // completing, the caller gets an error, not nullopt.
    auto [done, werr] = waitForQuorvanActivation(ctx, client, quorvanID, newest.ActivationID);
    if (werr) return {std::nullopt, werr};
    return {std::move(done), nullptr};
  }
  // When the newest activation settled without completing, the answer is none; older ones are not
  // consulted.
  if (newest.Status != kComplete) return {std::nullopt, nullptr};
  auto [deactivation, derr] = getLatestCompletedDeactivation(ctx, client, quorvanID, newest.Version,
                                                             network, waitDeactivations);
  if (derr) return {std::nullopt, derr};
  if (!deactivation) return {std::move(newest), nullptr};
  // Times are compared only when a completed deactivation exists. An unreadable one is an error
  // here, although sorting tolerates it.
  auto [activated, aerr] = base::time::Parse(base::time::RFC3339, newest.CreatedTime);
  if (aerr) return {std::nullopt, base::New("failed to parse activation time")};
  auto [deactivated, perr] = base::time::Parse(base::time::RFC3339, deactivation->CreatedTime);
  if (perr) return {std::nullopt, base::New("failed to parse deactivation time")};
  // A version can be activated again after a deactivation, so the later event decides. Activated
  // at 10:00 and deactivated at 10:05 gives nullopt; deactivated at 09:00 leaves the activation
  // current, and so do equal times.
  if (deactivated.After(activated)) return {std::nullopt, nullptr};
  return {std::move(newest), nullptr};
}

base::Result<qv::Activation> waitForQuorvanActivation(const base::Context& ctx,
                                                      qv::Quorvans& client, int64_t quorvanID,
                                                      int64_t activationID) {
  // Captures the arguments by reference, so it must not outlive this call.
  std::function<base::Result<qv::Activation>()> read = [&] {
    return client.GetActivation(ctx, {.QuorvanID = quorvanID, .ActivationID = activationID});
  };
  return waitFor<qv::Activation>(ctx, read, ErrQuorvanActivationFailure,
                                 ErrQuorvanActivationTimeout, ErrQuorvanActivationCancelled,
                                 ErrQuorvanActivationContextTerminated);
}

base::Result<qv::Deactivation> waitForQuorvanDeactivation(const base::Context& ctx,
                                                          qv::Quorvans& client, int64_t quorvanID,
                                                          int64_t deactivationID) {
  std::function<base::Result<qv::Deactivation>()> read = [&] {
    return client.GetDeactivation(ctx, {.QuorvanID = quorvanID, .DeactivationID = deactivationID});
  };
  return waitFor<qv::Deactivation>(ctx, read, ErrQuorvanDeactivationFailure,
                                   ErrQuorvanDeactivationTimeout, ErrQuorvanDeactivationCancelled,
                                   ErrQuorvanDeactivationContextTerminated);
}

}  // namespace providers::quorvans
