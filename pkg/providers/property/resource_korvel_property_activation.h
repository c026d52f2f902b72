// The korvel_property_activation resource: activates a property version on a network and
// waits for it, refreshes the activation in force, activates another version on update and
// deactivates on delete.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>

#include "base/context/context.h"
#include "base/time/time.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

// The default time-out of every operation of the resource.
extern const base::time::Duration propertyActivationTimeout;  // 90 minutes

// The schema of the resource, built once.
const std::map<std::string, sdk::schema::Schema>& resourcePropertyActivationSchema();
std::shared_ptr<sdk::schema::Resource> resourcePropertyActivation();

sdk::diag::Diagnostics resourcePropertyActivationCreate(const base::Context& ctx,
                                                        sdk::schema::ResourceData* d,
                                                        const std::any& m);
sdk::diag::Diagnostics resourcePropertyActivationRead(const base::Context& ctx,
                                                      sdk::schema::ResourceData* d,
                                                      const std::any& m);
sdk::diag::Diagnostics resourcePropertyActivationUpdate(const base::Context& ctx,
                                                        sdk::schema::ResourceData* d,
                                                        const std::any& m);
sdk::diag::Diagnostics resourcePropertyActivationDelete(const base::Context& ctx,
                                                        sdk::schema::ResourceData* d,
                                                        const std::any& m);

}  // namespace providers::property
