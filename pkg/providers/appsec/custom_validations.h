// The checks every security type shares: the action validators, the plan-time check of the
// identifying attributes, and the identifier splitter.
#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "base/context/context.h"
#include "base/errors/errors.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/values/path.h"

namespace providers::appsec {

// alert, deny, none, or a custom deny action (any text holding "deny_custom_").
sdk::diag::Diagnostics ValidateActions(const sdk::schema::Any& value,
                                       const sdk::values::Path& path);

// As ValidateActions, with the bot-management actions and their prefixed forms.
sdk::diag::Diagnostics validateWithSnarvActions(const sdk::schema::Any& value,
                                                const sdk::values::Path& path);

// Refuses a change of `config_id` or `security_policy_id` of a resource that already exists; a
// value still unknown passes, and the plan Terraform makes at apply judges it once known.
base::error VerifyIDUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                              const std::any& meta);

// The identifier's parts at every ":" (empty parts count), exactly `parts` of them, else
// "ID '<id>' incorrectly formatted: should be of form '<form>'".
base::Result<std::vector<std::string>> splitID(std::string_view id, size_t parts,
                                               std::string_view form);

// A decimal identifier part.
base::Result<int64_t> parseIDPart(std::string_view part);

}  // namespace providers::appsec
