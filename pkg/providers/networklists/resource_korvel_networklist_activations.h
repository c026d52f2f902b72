// The resource korvel_networklist_activations: activates a network list on a network and waits
// until the platform reports it "ACTIVATED"; destroying it only forgets it.
#pragma once

#include <any>

#include "apiclient/pkg/networklists/networklists.h"
#include "base/context/context.h"
#include "pkg/korvel/wait.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"

namespace providers::networklists {

namespace nl = ::networklists;

// The activation wait ("networklists.activation"): a status read every max(interval, minimum),
// one minute and one minute.
korvel::Wait& activationWait();

// The activation request under the process-wide activation lock: the platform takes one
// activation request at a time.
base::Result<nl::CreateActivationsResponse> createActivation(
    const base::Context& ctx, nl::NTWRKLISTS& client, const nl::CreateActivationsRequest& req);

sdk::diag::Diagnostics resourceActivationsCreate(const base::Context& ctx,
                                                 sdk::schema::ResourceData* d, const std::any& m);
sdk::diag::Diagnostics resourceActivationsRead(const base::Context& ctx,
                                               sdk::schema::ResourceData* d, const std::any& m);
sdk::diag::Diagnostics resourceActivationsUpdate(const base::Context& ctx,
                                                 sdk::schema::ResourceData* d, const std::any& m);
sdk::diag::Diagnostics resourceActivationsDelete(const base::Context& ctx,
                                                 sdk::schema::ResourceData* d, const std::any& m);

}  // namespace providers::networklists
