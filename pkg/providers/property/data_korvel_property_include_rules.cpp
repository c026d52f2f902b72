/*
 * Fetches the rule tree of one include version and publishes it as indented JSON, together with
 * its format, the include's name and type, and the validation findings. The read takes the three
 * IDs and the version, makes a single API call with validation switched on, and turns the parts of
 * the answer into text. Rule errors and warnings do not make the read fail; they become attributes
 * for the user to inspect. Everything is converted before anything is stored, so a formatting
 * failure leaves the attributes unwritten.
 */
#include <string>
#include <utility>

#include "apiclient/pkg/session/session.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/data_korvel_property_include.h"
#include "pkg/providers/property/provider.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::Schema;

// An empty list gives an empty string instead of JSON for an empty array, so a configuration can
// test for findings by comparing with "". Otherwise the findings become a JSON array indented by
// two spaces.
base::Result<std::string> problemsText(const std::vector<std::shared_ptr<vobo::Error>>& problems) {
  if (problems.empty()) return {"", nullptr};
  return base::json::MarshalIndent(problems, "", "  ");
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyIncludeRules() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = {
      {"contract_id",
       includeText(true, "Identifies the contract under which the include was created")},
      {"group_id", includeText(true, "Identifies the group under which the include was created")},
      {"include_id", includeText(true, "The unique identifier of the property include")},
      {"version", Schema{.Type = sdk::schema::TypeInt,
                         .Required = true,
                         .Description = "The version of the include that a rule tree represents"}},
      {"name", includeText(false, "A descriptive name for the include")},
      {"rules", includeText(false, "Property Rules as JSON")},
      {"rule_errors", includeText(false, "Rules validation errors")},
      {"rule_warnings", includeText(false, "Rules validation warnings")},
      {"rule_format",
       includeText(
           false,
           "Indicates the versioned set of features and criteria that are currently applied to "
           "a rule tree")},
      {"type",
       includeText(
           false,
           "Specifies the type of the include, either `MICROSERVICES` or `COMMON_SETTINGS`")},
  };
  r->ReadContext = dataPropertyIncludeRulesRead;
  return r;
}

Diagnostics dataPropertyIncludeRulesRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                         const std::any& m) {
  // Begun with WithContextLog, this read hands op.Ctx() to its API call, whereas the include reads
  // begun without it pass ctx directly.
  auto op =
      beginOperation(ctx, m, "dataPropertyIncludeRulesRead", korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();

  auto [group_id, gerr] = tf::GetStringValue("group_id", d);
  if (gerr) return sdk::diag::FromErr(gerr);
  auto [contract_id, cerr] = tf::GetStringValue("contract_id", d);
  if (cerr) return sdk::diag::FromErr(cerr);
  auto [include_id, ierr] = tf::GetStringValue("include_id", d);
  if (ierr) return sdk::diag::FromErr(ierr);
  // Unlike the property data source, which accepts a missing version, this one returns every error
  // from reading it: the attribute is required and there is no latest version to fall back on.
  auto [version, verr] = tf::GetIntValue("version", d);
  if (verr) return sdk::diag::FromErr(verr);

  // Validation is requested because rule_errors and rule_warnings are filled from this same
  // answer. The version is widened to the 64-bit type that the request uses.
  auto [tree, err] = op.API().GetIncludeRuleTreeText(
      op.Ctx(), vobo::GetIncludeRuleTreeRequest{.ContractID = contract_id,
                                                .GroupID = group_id,
                                                .IncludeID = include_id,
                                                .IncludeVersion = static_cast<int64_t>(version),
                                                .ValidateRules = true});
  if (err) return sdk::diag::FromErr(err);

  // The tree is re-indented from the text the API call returned, with one space as the indent,
  // instead of being marshalled from typed rules as the property data source does.
  auto [rules, rules_err] = tree.Rules.Indented(" ");
  if (rules_err) return sdk::diag::FromErr(rules_err);
  auto [rule_errors, errors_err] = problemsText(tree.Errors);
  if (errors_err) return sdk::diag::FromErr(errors_err);
  auto [rule_warnings, warnings_err] = problemsText(tree.Warnings);
  if (warnings_err) return sdk::diag::FromErr(warnings_err);

  // The six keys are the computed attributes of the schema; a new computed attribute needs an
  // entry here to get a value.
  if (auto set_err = tf::SetAttrs(d, {{"name", Any(tree.IncludeName)},
                                      {"rules", Any(std::move(rules))},
                                      {"rule_format", Any(tree.RuleFormat)},
                                      {"type", Any(std::string(tree.IncludeType.value))},
                                      {"rule_errors", Any(rule_errors)},
                                      {"rule_warnings", Any(rule_warnings)}})) {
    return sdk::diag::FromErr(set_err);
  }
  // The version is part of the ID, so two versions of one include stay distinct: include abc at
  // version 2 gives abc:2.
  d->SetId(base::Sprintf("%s:%d", include_id, version));
  return {};
}

}  // namespace providers::property
