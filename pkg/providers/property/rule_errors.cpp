/*
 * Turns the problems reported for a rule tree into resource data, log entries and diagnostics.
 * `checkRuleTreeErrorsAndWarnings` stores the errors through `ruleProblems` and words its messages
 * with `ruleProblemsJSON`, while `flattenErrorArray` and `setErrorsAndWarnings` deal with plain
 * texts. Null entries are skipped wherever a list is walked.
 */
#include "pkg/providers/property/rule_errors.h"

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"

namespace providers::property {
namespace {

// A rule problem as the log and the diagnostic show it: the keys in alphabetical order.
struct ruleProblem {
  std::string BehaviorName;
  std::string Detail;
  std::string ErrorLocation;
  std::string Instance;
  int StatusCode = 0;
  std::string Title;
  std::string Type;
};
// The pairs stand in the alphabetical order of their keys, which the tests expect in the text; a
// new key has to take its place in that order.
KORVEL_JSON_RECORD(ruleProblem, (BehaviorName, "behavior_name"), (Detail, "detail"),
                   (ErrorLocation, "error_location"), (Instance, "instance"),
                   (StatusCode, "status_code"), (Title, "title"), (Type, "type"))

}  // namespace

sdk::schema::AnyList ruleProblems(const ErrorList& problems) {
  sdk::schema::AnyList out;
  for (const auto& p : problems) {
    // Skipped entries leave no gap, so positions may differ from the input: error, null, error
    // gives two maps.
    if (!p) continue;
    out.emplace_back(sdk::schema::AnyMap{
        {"type", p->Type},
        {"title", p->Title},
        {"detail", p->Detail},
        {"instance", p->Instance},
        {"behavior_name", p->BehaviorName},
        {"error_location", p->ErrorLocation},
        {"status_code", p->StatusCode},
    });
  }
  return out;
}

base::Result<std::string> ruleProblemsJSON(const ErrorList& problems) {
  std::vector<ruleProblem> list;
  for (const auto& p : problems) {
    if (!p) continue;
    list.push_back({.BehaviorName = p->BehaviorName,
                    .Detail = p->Detail,
                    .ErrorLocation = p->ErrorLocation,
                    .Instance = p->Instance,
                    .StatusCode = p->StatusCode,
                    .Title = p->Title,
                    .Type = p->Type});
  }
  return base::json::MarshalIndent(list, "", "\t");
}

sdk::diag::Diagnostics checkRuleTreeErrorsAndWarnings(const vobo::GetRuleTreeResponse& rules,
                                                      sdk::schema::ResourceData* d,
                                                      const base::log::Logger& log) {
  sdk::diag::Diagnostics kept;
  if (!rules.Errors.empty()) {
    if (auto err = d->Set("rule_errors", ruleProblems(rules.Errors))) {
      // `%w` keeps the fixed error recognisable to `base::Is`; the cause is added as text only.
      return sdk::diag::FromErr(base::Errorf("%w: %s", tf::ErrValueSetFailed, err->Text()));
    }
    auto [text, err] = ruleProblemsJSON(rules.Errors);
    if (err) return sdk::diag::Errorf("error marshaling API error: %s", err);
    log.Errorf("Property has rule errors %s", text);
    // Kept instead of returned at once, so that the warnings below are still logged.
    kept = sdk::diag::Errorf("activation cannot continue due to rule errors: %s", text);
  }
  if (!rules.Warnings.empty()) {
    auto [text, err] = ruleProblemsJSON(rules.Warnings);
    if (err) return sdk::diag::Errorf("error marshaling API warnings: %s", err);
    log.Warnf("Property has rule warnings %s", text);
  }
  return kept;
}

base::error setErrorsAndWarnings(sdk::schema::ResourceData* d, std::string_view errors,
                                 std::string_view warnings) {
  // If this fails, `warnings` is not touched; if the second call fails, `errors` has already been
  // set.
  if (auto err = d->Set("errors", std::string(errors))) {
    return base::Errorf("%w: %s", tf::ErrValueSetFailed, err->Text());
  }
  if (auto err = d->Set("warnings", std::string(warnings))) {
    return base::Errorf("%w: %s", tf::ErrValueSetFailed, err->Text());
  }
  return nullptr;
}

std::string flattenErrorArray(const ErrorList& problems) {
  std::string out;
  for (const auto& p : problems) {
    // A null entry has no record to print.
    if (!p) continue;
    // Tests the text so far rather than the index, so a leading null entry causes no leading line
    // break.
    if (!out.empty()) out += "\n";
    out += p->Text();
  }
  return out;
}

}  // namespace providers::property
