// The korvel_property_activation data source: the activation of one property version on one
// network.
#pragma once

#include <any>
#include <memory>

#include "base/context/context.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyActivation();

sdk::diag::Diagnostics dataSourcePropertyActivationRead(const base::Context& ctx,
                                                        sdk::schema::ResourceData* d,
                                                        const std::any& m);

}  // namespace providers::property
