// Include activations: the newest matching record of an include's activation list, sending an
// activation or deactivation, and the waits on single activations. Every wait sleeps on the
// operation's context and ends with it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/time/time.h"
#include "pkg/korvel/wait.h"
#include "sdk/schema/any.h"

namespace providers::property {

// The waits' intervals; tests shorten them.
struct IncludeActivationWaits {
  base::time::Duration statusPoll;     // between status reads: 60 seconds
  base::time::Duration creationRetry;  // while a new activation is not listed yet: 5 seconds
};
// The registered waits behind them: "property.include_activation_status" and
// "property.include_activation_creation".
korvel::Wait& includeActivationStatusWait();
korvel::Wait& includeActivationCreationWait();
// Both intervals read and set together, as one record.
class includeActivationWaitsRef {
 public:
  operator IncludeActivationWaits() const;  // NOLINT(google-explicit-constructor)
  includeActivationWaitsRef& operator=(const IncludeActivationWaits& waits);
};
extern includeActivationWaitsRef includeActivationWaits;

// The resource identifier's parts.
struct propertyIncludeActivationID {
  std::string contractID;
  std::string groupID;
  std::string includeID;
  std::string network;
};

// What an operation works on, read from the resource data.
struct propertyIncludeActivationData {
  std::string includeID;
  std::string contractID;
  std::string groupID;
  int64_t version = 0;
  std::string network;
  std::vector<std::string> notifyEmails;
  std::string note;
  bool autoAcknowledgeWarnings = false;
  sdk::schema::AnyList complianceRecord;

  propertyIncludeActivationID key() const { return {contractID, groupID, includeID, network}; }
};

using includeActivationCondition = std::function<bool(const vobo::IncludeActivation&)>;
using activationStatusCondition = std::function<bool(const std::string& status)>;

// The newest record (by update date) for which the condition holds, or
// ErrNoLatestIncludeActivation.
base::Result<vobo::IncludeActivation> findLatestActivationWithCondition(
    const base::Context& ctx, vobo::VOBO& client, const propertyIncludeActivationID& key,
    const includeActivationCondition& condition);
base::Result<vobo::IncludeActivation> findLatestActivationInNetwork(
    const base::Context& ctx, vobo::VOBO& client, const propertyIncludeActivationID& key);
base::Result<vobo::IncludeActivation> getLatestActiveActivationInNetwork(
    const base::Context& ctx, vobo::VOBO& client, const propertyIncludeActivationID& key);
base::Result<vobo::GetIncludeActivationResponse> getLatestActiveIncludeActivationResponseInNetwork(
    const base::Context& ctx, vobo::VOBO& client, const propertyIncludeActivationID& key);

// Whether the newest "ACTIVE" record of the network is of the type and the record's version.
base::Result<bool> isLatestActiveExpectedWithActivationType(
    const base::Context& ctx, vobo::VOBO& client, const propertyIncludeActivationData& data,
    const vobo::ActivationType& type);

// Waits until the newest record of the network has reached an end state.
base::error waitUntilNoPendingActivationInNetwork(const base::Context& ctx, vobo::VOBO& client,
                                                  const propertyIncludeActivationData& data);

// Send the request and wait until the platform lists it; the new activation's identifier.
base::Result<std::string> createNewActivation(const base::Context& ctx, vobo::VOBO& client,
                                              const propertyIncludeActivationData& data);
base::Result<std::string> createNewDeactivation(const base::Context& ctx, vobo::VOBO& client,
                                                const propertyIncludeActivationData& data);

base::Result<vobo::GetIncludeActivationResponse> waitForActivationCreation(
    const base::Context& ctx, vobo::VOBO& client, const std::string& include_id,
    const std::string& activation_id);
base::Result<vobo::GetIncludeActivationResponse> waitForActivationCondition(
    const base::Context& ctx, vobo::VOBO& client, const std::string& include_id,
    const std::string& activation_id, const activationStatusCondition& condition);

// "ACTIVE", "FAILED", "ABORTED", "DEACTIVATED".
bool isActivationEndState(const std::string& status);

// Waits for the activation to reach an end state; one that ends "FAILED" or "ABORTED" is an
// error naming that status.
base::error waitForActivationOutcome(const base::Context& ctx, vobo::VOBO& client,
                                     const std::string& include_id,
                                     const std::string& activation_id);

// The error of a status wait that the context ended, with the last status read.
base::error terminateProcess(const base::Context& ctx, const std::string& status);

}  // namespace providers::property
