// Resource data and differences for unit tests of resource functions and plan hooks, built
// the way the framework builds them during an apply and a plan, and what a plan checker needs
// of a declaration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/schema/schema.h"

namespace sdk::schema {

// Resource data as a create function receives it for a configuration given as a map of
// attribute values (nested blocks as lists of maps): defaults applied, computed values
// unknown (reading as zero values). A value that does not fit the schema is an error.
base::Result<std::shared_ptr<ResourceData>> TestResourceDataRaw(const Resource& r,
                                                                const AnyMap& raw);

// Resource data over a stored state (as read, update and delete receive it).
base::Result<std::shared_ptr<ResourceData>> TestResourceDataFromState(const Resource& r,
                                                                      std::string id,
                                                                      const AnyMap& state);

// The difference a CustomizeDiff function sees for a prior state (nullptr: a creation) and a
// configuration; the resource's own CustomizeDiff is not run.
base::Result<std::shared_ptr<ResourceDiff>> TestResourceDiff(const Resource& r, const AnyMap* prior,
                                                             std::string prior_id,
                                                             const AnyMap& config);

// The attributes that the schema answer shows computed only because they have a default, as
// paths through nested blocks ("weight", "target.port"): the framework plans them as it plans
// arguments (an existing object's null kept for their zero value), which the host's schema
// cannot tell. For checkers of plans (sdk/framework_tests/plancheck).
std::vector<std::string> DefaultedAttributes(const Resource& r);

}  // namespace sdk::schema
