// The property rules data source: the rule tree of one property version as JSON text, with its
// rule format and the validation errors the platform reports for it. Its state has schema
// version 1; states of version 0 (rules assembled from nested blocks) are upgraded.
#pragma once

#include <any>
#include <memory>
#include <string_view>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyRules();

sdk::diag::Diagnostics dataPropertyRulesRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                             const std::any& meta);

// True for the empty format (nothing is asked) and for a name the platform lists exactly.
base::Result<bool> isValidRuleFormat(const base::Context& ctx, vobo::VOBO& client,
                                     std::string_view rule_format);

// The version 0 declaration: it only describes the states written under it.
std::shared_ptr<sdk::schema::Resource> dataKorvelPropertyRuleSchemaV0();

// Drops "variables" and "rules", moves "json" to "rules"; never fails.
base::Result<sdk::schema::AnyMap> upgradeKorvelPropertyRuleStateV0(const base::Context& ctx,
                                                                   sdk::schema::AnyMap raw_state,
                                                                   const std::any& meta);

}  // namespace providers::property
