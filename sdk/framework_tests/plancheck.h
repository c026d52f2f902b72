// The host's validity rules for plans and applies, judged on the protocol schema a provider
// declares, as Terraform judges them (it only warns about providers on the legacy type
// system; these checks let tests see every departure).
#pragma once

#include <string>
#include <vector>

#include "sdk/tfprotov5/tfprotov5.h"
#include "sdk/values/value.h"

namespace sdk::framework_tests {

namespace tf = ::sdk::tfprotov5;

// The value type a block implies.
values::Type ImpliedType(const tf::Block& block);

// Terraform's proposed new state: the configuration, with prior values where a computed
// attribute is left null.
values::Value ProposedNew(const tf::Block& block, const values::Value& prior,
                          const values::Value& config);

// A planned value may differ from the configuration only where the attribute is computed and
// unset, where it keeps a non-null prior value, or where an existing object keeps its null for
// a configured zero value (a Go SDK provider's diff sees the two as one); block counts follow
// the configuration.
// Returns one "path: problem" text per departure.
std::vector<std::string> CheckPlan(const tf::Block& block, const values::Value& prior,
                                   const values::Value& config, const values::Value& planned);

// Every known planned value must be what the apply produced; nothing may stay unknown.
std::vector<std::string> CheckApply(const tf::Block& block, const values::Value& planned,
                                    const values::Value& actual);

// The final plan Terraform makes at apply time, once the configuration's values are known,
// against the plan it showed: every value the first plan knew must stay as it was; what it
// left unknown may be anything, unknown included.
std::vector<std::string> CheckFinalPlan(const tf::Block& block, const values::Value& planned,
                                        const values::Value& final_plan);

}  // namespace sdk::framework_tests
