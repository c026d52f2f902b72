// The policy activation resource's helpers: activation lists in order and filtered, the
// listing retried while empty, the waits until an activation settles or nothing is pending, and
// the detaching of properties that left the wanted set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/zephlins/provider.h"

namespace providers::zephlins {

// The pause between two listings: max(interval 60 s, minimum 60 s).
korvel::Wait& policyActivationWait();
// How many more listings waitForListPolicyActivations makes while the list is empty.
inline constexpr int PolicyActivationListRetries = 5;

// Newest (largest activation date) first.
void sortPolicyActivationsByDate(zc::PolicyActivations& activations);
// The names of the active activations' properties, sorted.
std::vector<std::string> getActiveProperties(const zc::PolicyActivations& activations);
// The newest block of activations when it holds every wanted property at the version; else
// empty.
zc::PolicyActivations filterActivations(zc::PolicyActivations activations, int64_t version,
                                        const std::vector<std::string>& properties);

base::Result<zc::PolicyActivations> waitForListPolicyActivations(
    const base::Context& ctx, zc::Zephlins& client, int64_t policyID,
    const zc::PolicyActivationNetwork& network, const std::string& propertyName);
base::Result<zc::PolicyActivations> waitForPolicyActivation(
    const base::Context& ctx, zc::Zephlins& client, int64_t policyID, int64_t version,
    const zc::PolicyActivationNetwork& network, const std::vector<std::string>& properties,
    const std::vector<std::string>& removed);
base::error waitForNotPendingPolicyActivation(const base::Context& ctx, const korvel::Logger& log,
                                              zc::Zephlins& client, int64_t policyID,
                                              const zc::PolicyActivationNetwork& network);
base::Result<std::vector<std::string>> syncToServerRemovedProperties(
    const base::Context& ctx, const korvel::Logger& log, zc::Zephlins& client, int64_t policyID,
    const zc::PolicyActivationNetwork& network, const std::vector<std::string>& active,
    const std::vector<std::string>& wanted);

}  // namespace providers::zephlins
