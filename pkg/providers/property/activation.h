// Activations of property versions: reading the property, network and version of an
// activation resource, finding the activation in effect or in force, and waiting for one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/time/time.h"
#include "pkg/korvel/wait.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"

namespace providers::property {

// The activation wait ("property.activation"): a cycle lasts max(interval, minimum), 60 seconds
// and 1 minute. Tests shorten both.
korvel::Wait& activationWait();
extern korvel::WaitLength activationPollInterval;
extern korvel::WaitLength activationPollMinimum;

// The layout of activation submit dates.
inline constexpr std::string_view activationDateLayout = "2006-01-02T15:04:05Z";

// Where the two wait diagnostics point for operation time-outs.
inline constexpr std::string_view resourceTimeoutsDocumentationURL =
    "https://developer.hashicorp.com/terraform/language/resources/syntax#operation-timeouts";

// The errors of a wait that its deadline or a cancellation ended. Copies: the originals are
// fixed.
sdk::diag::Diagnostic diagErrActivationTimeout();
sdk::diag::Diagnostic diagErrActivationCanceled();

// `property_id`, else the deprecated `property`, with "prp_" added.
base::Result<std::string> resolvePropertyID(sdk::schema::ResourceData* d);
// The canonical name of `network` ("STAGING" when unset).
base::Result<std::string> networkAlias(sdk::schema::ResourceData* d);
// `version`, else the latest version activated on the network.
base::Result<int64_t> resolveVersion(const base::Context& ctx, sdk::schema::ResourceData* d,
                                     vobo::VOBO& client, std::string_view property_id,
                                     std::string_view network);
// The version's status on the network.
base::Result<vobo::VersionStatus> resolveVersionStatus(const base::Context& ctx, vobo::VOBO& client,
                                                       std::string_view property_id,
                                                       int64_t version, std::string_view network);

// The activation of the version on the network, of one of the types, that is in effect or
// under way, latest submitted first; none without one.
base::Result<std::optional<vobo::Activation>> lookupActivation(
    const base::Context& ctx, vobo::VOBO& client, std::string_view property_id, int64_t version,
    std::string_view network, const std::vector<vobo::ActivationType>& types);

// The activation in force on the network, or ErrActivationNotFound.
base::Result<vobo::Activation> findLatestActive(std::vector<vobo::Activation> activations,
                                                std::string_view network);

struct PollResult {
  vobo::Activation activation;
  sdk::diag::Diagnostics diags;
};
// Waits until the activation is "ACTIVE"; diagnostics when it aborts or fails, a read fails or
// the context ends.
PollResult pollActivation(const base::Context& ctx, vobo::VOBO& client, vobo::Activation activation,
                          std::string_view property_id);

// The length of one wait cycle.
base::time::Duration activationPollCycle();

}  // namespace providers::property
