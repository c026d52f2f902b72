/*
 * Reads a policy's activations through the client and holds the caller until they reach a wanted
 * state. Two loops are nested: an inner one repeats a listing that comes back empty, and
 * korvel::Poll repeats the whole reading until a predicate accepts it. Both take their timing from
 * one registered wait and share the errors for an ended context. A predicate can answer only true
 * or false, so a failed activation is carried out in a captured variable that is examined after
 * the poll. Detaching properties waits for pending activations before each deletion and once more
 * at the end.
 */
#include "pkg/providers/zephlins/policy_activation_waits.h"

#include <algorithm>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"

namespace providers::zephlins {
namespace {

const korvel::PollEnded& policyWaitEnded() {
  // Built on the first call instead of at namespace scope, because the two errors are themselves
  // initialized at run time in another source file and might not be ready earlier.
  static const korvel::PollEnded ended =
      korvel::PollEnd(ErrPolicyActivationTimeout, ErrPolicyActivationCanceled,
                      "policy activation context terminated: %w");
  return ended;
}

// One pause, or the context's end in the waits' texts.
base::error pausePolicyWait(const base::Context& ctx) {
  // The minimum wins over a shorter interval: 5 s against a minimum of 60 s pauses for 60 s.
  const auto& w = policyActivationWait();
  if (auto err = base::SleepContext(ctx, tf::MaxDuration(w.Interval(), w.Minimum()))) {
    return policyWaitEnded()(err);
  }
  return nullptr;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The static reference makes registration happen once, on first use. Callers get the registered
// object itself, so a change made through it reaches the pauses and the polls alike.
korvel::Wait& policyActivationWait() {
  static korvel::Wait& wait =
      korvel::RegisterWait("zephlins.policy_activation", base::time::Minute, base::time::Minute);
  return wait;
}

void sortPolicyActivationsByDate(zc::PolicyActivations& activations) {
  // std::sort does not keep the order of equal elements, so activations with the same date may
  // come out in any order.
  std::sort(activations.begin(), activations.end(), [](const auto& a, const auto& b) {
    return a.PolicyInfo.ActivationDate > b.PolicyInfo.ActivationDate;
  });
}

// Duplicates are kept: a property with two active activations appears twice.
std::vector<std::string> getActiveProperties(const zc::PolicyActivations& activations) {
  std::vector<std::string> names;
  for (const auto& a : activations) {
    if (a.PolicyInfo.Status.value == "active") names.push_back(a.PropertyInfo.Name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Taken by value because the list is sorted and its entries are moved out. Status plays no part
// here, so pending and failed entries are returned too.
zc::PolicyActivations filterActivations(zc::PolicyActivations activations, int64_t version,
                                        const std::vector<std::string>& properties) {
  sortPolicyActivationsByDate(activations);
  zc::PolicyActivations block;
  for (auto& a : activations) {
    if (!block.empty()) {
      const int64_t last = block.back().PolicyInfo.ActivationDate;
      // Descending order puts equal dates side by side, so a different date ends the block: 200,
      // 200, 100 keeps the first two. The date is taken from block.back() because the earlier
      // entries have already been moved out of the list.
      if (a.PolicyInfo.ActivationDate != last && last != 0) break;
    }
    block.push_back(std::move(a));
  }
  // Name and version must match in the same entry: a property present at version 3 does not count
  // when version 4 is wanted. With no wanted properties the block is returned as it is.
  for (const auto& name : properties) {
    const bool found = std::any_of(block.begin(), block.end(), [&](const auto& a) {
      return a.PropertyInfo.Name == name && a.PolicyInfo.Version == version;
    });
    if (!found) return {};
  }
  return block;
}

base::Result<zc::PolicyActivations> waitForListPolicyActivations(
    const base::Context& ctx, zc::Zephlins& client, int64_t policyID,
    const zc::PolicyActivationNetwork& network, const std::string& propertyName) {
  const zc::ListPolicyActivationsRequest req{
      .PolicyID = policyID, .Network = network, .PropertyName = propertyName};
  auto [list, err] = client.ListPolicyActivations(ctx, req);
  if (err) return {{}, err};
  // Makes at most six listings with five pauses between them. A list that is still empty is
  // returned without an error, so each caller decides what that means.
  for (int retry = 0; list.empty() && retry < PolicyActivationListRetries; ++retry) {
    if (auto perr = pausePolicyWait(ctx)) return {{}, perr};
    auto again = client.ListPolicyActivations(ctx, req);
    if (again.err) return {{}, again.err};
    list = std::move(again.value);
  }
  return {std::move(list), nullptr};
}

base::Result<zc::PolicyActivations> waitForPolicyActivation(
    const base::Context& ctx, zc::Zephlins& client, int64_t policyID, int64_t version,
    const zc::PolicyActivationNetwork& network, const std::vector<std::string>& properties,
    const std::vector<std::string>& removed) {
  base::error failure;
  auto read = [&]() -> base::Result<zc::PolicyActivations> {
    auto [list, err] = waitForListPolicyActivations(ctx, client, policyID, network, "");
    if (err) return {{}, err};
    auto filtered = filterActivations(std::move(list), version, properties);
    // Empty has to become an error here: the predicate below would loop over nothing, return true
    // and report the activation as settled.
    if (filtered.empty()) {
      return {{},
              base::Errorf("%v: policyID %d: not all properties are active", ErrPolicyActivation,
                           policyID)};
    }
    return {std::move(filtered), nullptr};
  };
  auto settled = [&](const zc::PolicyActivations& filtered) {
    for (const auto& a : filtered) {
      if (a.PolicyInfo.Version == version) {
        // Failure is tested before the active check, since a failed entry is not active either and
        // would keep the poll going. Returning true only ends the poll; the error stored in
        // failure is what the caller receives.
        if (a.PolicyInfo.Status.value == "failed" ||
            a.PolicyInfo.StatusDetail.find("fail") != std::string::npos) {
          failure = base::Errorf("%v: policyID %d activation failure: %s", ErrPolicyActivation,
                                 a.PolicyInfo.PolicyID, a.PolicyInfo.StatusDetail);
          return true;
        }
        if (a.PolicyInfo.Status.value != "active") return false;
      }
      // Applies at any version: as long as the newest block lists a removed property, the wait
      // goes on.
      if (contains(removed, a.PropertyInfo.Name)) return false;
    }
    return true;
  };
  auto got = korvel::Poll<zc::PolicyActivations>(ctx, policyActivationWait(), read, settled,
                                                 policyWaitEnded());
  if (got.err) return {{}, got.err};
  if (failure) return {{}, failure};
  return got;
}

base::error waitForNotPendingPolicyActivation(const base::Context& ctx, const korvel::Logger& log,
                                              zc::Zephlins& client, int64_t policyID,
                                              const zc::PolicyActivationNetwork& network) {
  log.Debugf("waiting until there none of the policy (ID=%d) activations are in pending state",
             policyID);
  bool first = true;
  base::error failure;
  auto read = [&]() -> base::Result<zc::PolicyActivations> {
    // The first listing covers every network.
    auto [list, err] = waitForListPolicyActivations(
        ctx, client, policyID, first ? zc::PolicyActivationNetwork() : network, "");
    first = false;
    if (err) {
      return {{},
              base::Errorf("%w: failed to list policy activations for policy %d: %s",
                           ErrPolicyActivation, policyID, err)};
    }
    return {std::move(list), nullptr};
  };
  // The first failed or pending entry decides: pending ahead of failed means another round, the
  // reverse ends with the error. Other statuses pass, and so does an empty list.
  auto notPending = [&](const zc::PolicyActivations& list) {
    for (const auto& a : list) {
      if (a.PolicyInfo.Status.value == "failed") {
        failure = base::Errorf("%v: policyID %d: %s", ErrPolicyActivation, a.PolicyInfo.PolicyID,
                               a.PolicyInfo.StatusDetail);
        return true;
      }
      if (a.PolicyInfo.Status.value == "pending") return false;
    }
    return true;
  };
  auto got = korvel::Poll<zc::PolicyActivations>(ctx, policyActivationWait(), read, notPending,
                                                 policyWaitEnded());
  if (got.err) return got.err;
  return failure;
}

// With active a, b, c, wanted b, and only a and b known to the server, a is deleted, b is kept, c
// is skipped with a warning, and the result is a.
base::Result<std::vector<std::string>> syncToServerRemovedProperties(
    const base::Context& ctx, const korvel::Logger& log, zc::Zephlins& client, int64_t policyID,
    const zc::PolicyActivationNetwork& network, const std::vector<std::string>& active,
    const std::vector<std::string>& wanted) {
  auto [properties, err] = client.GetPolicyProperties(ctx, {.PolicyID = policyID});
  if (err) {
    return {{},
            base::Errorf("%w: cannot find policy %d properties: %s", ErrPolicyActivation, policyID,
                         err)};
  }
  std::vector<std::string> detached;
  for (const auto& name : active) {
    if (contains(wanted, name)) continue;
    auto it = properties.find(name);
    if (it == properties.end()) {
      log.Warnf(
          "Policy %d server side discrepancies: '%s' is not present in GetPolicyProperties "
          "response",
          policyID, name);
      continue;
    }
    if (auto werr = waitForNotPendingPolicyActivation(ctx, log, client, policyID, network)) {
      return {{}, werr};
    }
    log.Debugf("proceeding to delete property '%s' from policy (ID=%d)", name, policyID);
    if (auto derr = client.DeletePolicyProperty(
            ctx, {.PolicyID = policyID, .PropertyID = it->second.ID, .Network = network})) {
      return {{},
              base::Errorf("%w: cannot remove policy %d property %d and network '%s'. "
                           "Please, try once again later.\n%s",
                           ErrPolicyActivation, policyID, it->second.ID, network.value, derr)};
    }
    // Recorded only once the deletion has succeeded. The error returns carry no names, even when
    // earlier rounds of the loop have already deleted some.
    detached.push_back(name);
  }
  // Runs even when nothing was detached, so success also means that the last listing showed
  // nothing pending.
  if (auto werr = waitForNotPendingPolicyActivation(ctx, log, client, policyID, network)) {
    return {{}, werr};
  }
  return {std::move(detached), nullptr};
}

}  // namespace providers::zephlins
