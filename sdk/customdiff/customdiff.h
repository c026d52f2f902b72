// Building blocks for CustomizeDiff functions, as the Go SDK's customdiff package offers them.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "base/context/context.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/schema/schema.h"

namespace sdk::customdiff {

using schema::CustomizeDiffFunc;
using ResourceConditionFunc =
    std::function<bool(const base::Context&, schema::ResourceDiff*, const std::any& meta)>;
using ValueChangeConditionFunc =
    std::function<bool(const base::Context&, const schema::Any& old_value,
                       const schema::Any& new_value, const std::any& meta)>;
using ValueConditionFunc =
    std::function<bool(const base::Context&, const schema::Any& value, const std::any& meta)>;
using ValueChangeValidationFunc =
    std::function<base::error(const base::Context&, const schema::Any& old_value,
                              const schema::Any& new_value, const std::any& meta)>;
using ValueValidationFunc = std::function<base::error(
    const base::Context&, const schema::Any& value, const std::any& meta)>;

// Runs every function, even after a failure; the failures joined (line by line), in order.
CustomizeDiffFunc All(std::vector<CustomizeDiffFunc> funcs);
// Runs the functions in order and stops at the first failure.
CustomizeDiffFunc Sequence(std::vector<CustomizeDiffFunc> funcs);

CustomizeDiffFunc If(ResourceConditionFunc cond, CustomizeDiffFunc f);
CustomizeDiffFunc IfValueChange(std::string key, ValueChangeConditionFunc cond,
                                CustomizeDiffFunc f);
CustomizeDiffFunc IfValue(std::string key, ValueConditionFunc cond, CustomizeDiffFunc f);

// Replacement when the condition holds (for a change of the key: old and new value).
CustomizeDiffFunc ForceNewIf(std::string key, ResourceConditionFunc cond);
CustomizeDiffFunc ForceNewIfChange(std::string key, ValueChangeConditionFunc cond);
// Marks a computed key unknown when the condition holds.
CustomizeDiffFunc ComputedIf(std::string key, ResourceConditionFunc cond);

CustomizeDiffFunc ValidateChange(std::string key, ValueChangeValidationFunc f);
CustomizeDiffFunc ValidateValue(std::string key, ValueValidationFunc f);

}  // namespace sdk::customdiff
