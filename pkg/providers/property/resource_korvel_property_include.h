// The korvel_property_include resource: an include with its rule tree, written into the latest
// version while that version has never been active and into a new version otherwise. An
// include with a version active on a network is never deleted.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/schema/schema.h"

namespace providers::property {

std::shared_ptr<sdk::schema::Resource> resourcePropertyInclude();

sdk::diag::Diagnostics resourcePropertyIncludeCreate(const base::Context& ctx,
                                                     sdk::schema::ResourceData* d,
                                                     const std::any& m);
sdk::diag::Diagnostics resourcePropertyIncludeRead(const base::Context& ctx,
                                                   sdk::schema::ResourceData* d, const std::any& m);
sdk::diag::Diagnostics resourcePropertyIncludeUpdate(const base::Context& ctx,
                                                     sdk::schema::ResourceData* d,
                                                     const std::any& m);
sdk::diag::Diagnostics resourcePropertyIncludeDelete(const base::Context& ctx,
                                                     sdk::schema::ResourceData* d,
                                                     const std::any& m);
// "CONTRACT:GROUP:INCLUDE".
base::Result<sdk::schema::ResourceDataList> resourcePropertyIncludeImport(
    const base::Context& ctx, std::shared_ptr<sdk::schema::ResourceData> d, const std::any& m);

// An identifier attribute of an include or include activation: fixed once created, stored with
// its prefix.
sdk::schema::Schema prefixedID(std::string_view prefix, std::string description, bool required);

// Writes the configured `rules` into the version; nothing is sent without rules.
base::error updateRules(const base::Context& ctx, vobo::VOBO& client, sdk::schema::ResourceData* d,
                        int64_t version);

// One error diagnostic per network on which a version of the include is active.
sdk::diag::Diagnostics canIncludeBeDeleted(const vobo::Include& include);

// Suppresses the difference when the configuration leaves `rules` out and the stored value is
// the bare default rule.
bool suppressDefaultRules(const std::string& key, const std::string& old_value,
                          const std::string& new_value, sdk::schema::ResourceData* d);

// Marks the version numbers unknown when the rule tree or the rule format changes.
base::error setIncludeVersionsComputedOnRulesChange(const base::Context& ctx,
                                                    sdk::schema::ResourceDiff* d,
                                                    const std::any& m);

}  // namespace providers::property
