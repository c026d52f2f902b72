// Rule errors and warnings of a rule tree before an activation, and the API's errors and
// warnings texts of activation answers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/errors/errors.h"
#include "base/log/log.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"

namespace providers::property {

using ErrorList = std::vector<std::shared_ptr<vobo::Error>>;

// One map per non-null entry with `type`, `title`, `detail`, `instance`, `behavior_name`,
// `error_location` and `status_code`.
sdk::schema::AnyList ruleProblems(const ErrorList& problems);
// The same list as a JSON array indented by tabs, keys in alphabetical order.
base::Result<std::string> ruleProblemsJSON(const ErrorList& problems);

// Stores the rule errors in `rule_errors` and gives the error diagnostic that stops the
// activation; warnings are only logged. No diagnostic without rule errors.
sdk::diag::Diagnostics checkRuleTreeErrorsAndWarnings(const vobo::GetRuleTreeResponse& rules,
                                                      sdk::schema::ResourceData* d,
                                                      const base::log::Logger& log);

// Stores `errors`, then `warnings`.
base::error setErrorsAndWarnings(sdk::schema::ResourceData* d, std::string_view errors,
                                 std::string_view warnings);

// The error texts of the records joined by line breaks; empty for an empty list.
std::string flattenErrorArray(const ErrorList& problems);

}  // namespace providers::property
