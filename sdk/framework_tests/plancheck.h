// The host's validity rules for plans and applies, judged on the protocol schema a provider
// declares, as Terraform judges them (it only warns about providers on the legacy type
// system; these checks let tests see every departure).
#pragma once

#include <string>
#include <string_view>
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

// A planned value may differ from the configuration as the host allows (where the attribute
// is computed and unset, or keeps a non-null prior value), and where the provider departs by
// design, as a Go SDK provider's diff does:
// - an existing object keeps its null where the configuration writes the zero value (the empty
//   text, 0, false, an empty collection) of an attribute the provider does not compute: one the
//   schema does not show computed, or shows computed only because it has a default;
// - the empty text of an optional computed text reads as unset: unknown on a create, the prior
//   value (null included) on an existing object;
// - a list (an attribute's, or a list of nested blocks) whose configuration holds an unknown is
//   planned unknown as a whole only where its prior value has the same length and some
//   element's known parts disagree with the prior element at its position (a null and the zero
//   value alike): a suppressor may yet judge it the same list in another order;
// - a member of a set written as a value that is not wholly known may hold unknown in place of
//   configured zero values, so that it fits a stored member (its nulls kept) or a new one.
// Block counts follow the configuration, and no nested block is unknown itself.
// `defaulted` names the attributes (paths through nested blocks: "weight", "target.port") that
// the schema shows computed only because they have a default, which the protocol schema cannot
// tell (sdk::schema::DefaultedAttributes of the declaration).
// Returns one "path: problem" text per departure.
std::vector<std::string> CheckPlan(const tf::Block& block, const values::Value& prior,
                                   const values::Value& config, const values::Value& planned,
                                   const std::vector<std::string>& defaulted = {});

// The apply's new state against its plan, as the host judges it (its AssertObjectCompatible):
// every known planned value must be what the apply produced, nested blocks by their nesting
// mode; nothing may stay unknown.
std::vector<std::string> CheckApply(const tf::Block& block, const values::Value& planned,
                                    const values::Value& actual);

// The final plan Terraform makes at apply time, once the configuration's values are known,
// against the plan it showed, by the same rules: every value the first plan knew must stay as
// it was; what it left unknown may be anything (a list or set of blocks planned unknown any
// number of blocks, a set of blocks planned known no more members), unknown included.
std::vector<std::string> CheckFinalPlan(const tf::Block& block, const values::Value& planned,
                                        const values::Value& final_plan);

// A value the provider answered (msgpack), as the host reads it: every number must come as
// text, since the host reads a msgpack integer at 64-bit precision, unequal to the same number
// it loads from its state file, and a drift check would find changes where nothing changed. The
// provider's encoding is deterministic, so its bytes are those of the decoded value written
// with text numbers. Bytes that do not decode are the caller's to report. Returns one text per
// departure.
std::vector<std::string> CheckAnswerNumbers(const values::Type& type, std::string_view msgpack);

}  // namespace sdk::framework_tests
