// The rules builder data source: one rule written as nested blocks of a frozen rule format,
// rendered as the JSON text of a rule tree. It calls no API.
#pragma once

#include <any>
#include <memory>

#include "base/context/context.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyRulesBuilder();

sdk::diag::Diagnostics dataSourcePropertyRulesBuilderRead(const base::Context& ctx,
                                                          sdk::schema::ResourceData* d,
                                                          const std::any& meta);

}  // namespace providers::property
