// What the WAF tuning types (protection switches, policy protections, rule and attack group
// actions) share in their schemas.
#pragma once

#include <string_view>

#include "sdk/schema/schema.h"

namespace providers::appsec {

// `config_id` and `security_policy_id`, both required.
void addPolicyAttributes(sdk::schema::Resource& r);
// A computed text attribute (`json`, `output_text`, ...).
void addComputedText(sdk::schema::Resource& r, std::string_view name, std::string_view description);

}  // namespace providers::appsec
