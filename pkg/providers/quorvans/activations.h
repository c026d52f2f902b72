// What the package shares about activations: which one is current on a network, the waits for
// activations and deactivations, the network list and the fixed errors.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/quorvans/quorvans.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/wait.h"

namespace providers::quorvans {

namespace qv = ::quorvans;

extern const base::error ErrQuorvanActivation;                     // "quorvan activation"
extern const base::error ErrQuorvanDeactivation;                   // "quorvan deactivation"
extern const base::error ErrQuorvanActivationFailure;              // "quorvan activation failure"
extern const base::error ErrQuorvanDeactivationFailure;            // "quorvan deactivation failure"
extern const base::error ErrQuorvanActivationTimeout;              // "quorvan activation timeout"
extern const base::error ErrQuorvanDeactivationTimeout;            // "quorvan deactivation timeout"
extern const base::error ErrQuorvanActivationCancelled;            // "operation cancelled ..."
extern const base::error ErrQuorvanDeactivationCancelled;          // "operation cancelled ..."
extern const base::error ErrQuorvanActivationContextTerminated;    // "... context terminated"
extern const base::error ErrQuorvanDeactivationContextTerminated;  // "... context terminated"

// "STAGING", "PRODUCTION", in this order.
const std::vector<std::string>& activationNetworks();

// Every read of an activation or deactivation in progress waits one cycle of this (60 s).
korvel::Wait& activationPollWait();

// The current activation of the quorvan on the network (none: nullopt). With waitDeactivations
// a deactivation of its version in progress is awaited before it is judged.
base::Result<std::optional<qv::Activation>> getCurrentActivation(const base::Context& ctx,
                                                                 qv::Quorvans& client,
                                                                 int64_t quorvanID,
                                                                 const std::string& network,
                                                                 bool waitDeactivations);

// The deactivations of the version on the network, newest first.
base::Result<std::vector<qv::Deactivation>> getDeactivationsByVersionAndNetwork(
    const base::Context& ctx, qv::Quorvans& client, int64_t quorvanID, const std::string& version,
    const std::string& network);

base::Result<qv::Activation> waitForQuorvanActivation(const base::Context& ctx,
                                                      qv::Quorvans& client, int64_t quorvanID,
                                                      int64_t activationID);
base::Result<qv::Deactivation> waitForQuorvanDeactivation(const base::Context& ctx,
                                                          qv::Quorvans& client, int64_t quorvanID,
                                                          int64_t deactivationID);

}  // namespace providers::quorvans
