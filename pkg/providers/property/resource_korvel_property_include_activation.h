// The korvel_property_include_activation resource: keeps one include version active on one
// network, activating another version on update and deactivating on destroy. Every operation
// waits for what is pending on the network first.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/time/time.h"
#include "pkg/providers/property/include_activation.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

// The variable that holds the resource's time-out in whole minutes, and the default.
inline constexpr char includeActivationTimeoutEnv[] = "KORVEL_ACTIVATION_TIMEOUT";
inline constexpr base::time::Duration includeActivationDefaultTimeout = base::time::Minute * 30;

std::shared_ptr<sdk::schema::Resource> resourcePropertyIncludeActivation();

// The minutes in the variable; the default when it is unset, empty, not a whole number, or not
// positive (with a warning for the last two).
base::time::Duration readTimeoutFromEnvOrDefault(const char* name,
                                                 base::time::Duration default_timeout);

sdk::diag::Diagnostics resourcePropertyIncludeActivationCreate(const base::Context& ctx,
                                                               sdk::schema::ResourceData* d,
                                                               const std::any& m);
sdk::diag::Diagnostics resourcePropertyIncludeActivationRead(const base::Context& ctx,
                                                             sdk::schema::ResourceData* d,
                                                             const std::any& m);
sdk::diag::Diagnostics resourcePropertyIncludeActivationUpdate(const base::Context& ctx,
                                                               sdk::schema::ResourceData* d,
                                                               const std::any& m);
sdk::diag::Diagnostics resourcePropertyIncludeActivationDelete(const base::Context& ctx,
                                                               sdk::schema::ResourceData* d,
                                                               const std::any& m);
// "CONTRACT:GROUP:INCLUDE:NETWORK".
base::Result<sdk::schema::ResourceDataList> resourcePropertyIncludeActivationImport(
    const base::Context& ctx, std::shared_ptr<sdk::schema::ResourceData> d, const std::any& m);

base::error resourcePropertyIncludeActivationUpsert(const base::Context& ctx,
                                                    sdk::schema::ResourceData* d,
                                                    vobo::VOBO& client);

base::Result<propertyIncludeActivationData> populateFromResource(sdk::schema::ResourceData* d);

base::Result<propertyIncludeActivationID> parsePropertyIncludeActivationResourceID(
    std::string_view id);

}  // namespace providers::property
