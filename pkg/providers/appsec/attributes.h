// The schema attributes every security family declares alike.
#pragma once

#include <string_view>

#include "sdk/diag/diag.h"
#include "sdk/schema/schema.h"

namespace providers::appsec {

// `config_id` and `security_policy_id`, required.
sdk::schema::Schema configIDSchema(
    std::string_view description = "Unique identifier of the security configuration");
sdk::schema::Schema policyIDSchema(
    std::string_view description = "Unique identifier of the security policy");
// Both on the type.
void addPolicyAttributes(sdk::schema::Resource& r);

// A required, optional or computed attribute of the type with the description; a list or set
// holds texts.
sdk::schema::Schema requiredSchema(sdk::schema::ValueType type, std::string_view description);
sdk::schema::Schema optionalSchema(sdk::schema::ValueType type, std::string_view description);
sdk::schema::Schema computedSchema(sdk::schema::ValueType type, std::string_view description);
sdk::schema::Schema computedText(std::string_view description);
sdk::schema::Schema computedBool(std::string_view description);
// A computed text attribute (`json`, `output_text`, ...) on the type.
void addComputedText(sdk::schema::Resource& r, std::string_view name, std::string_view description);

}  // namespace providers::appsec
