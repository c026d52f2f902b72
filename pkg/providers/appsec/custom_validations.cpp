/*
 * Checks configuration values before they reach the platform. The two action validators take the
 * field name from the path and compare the text with fixed words and markers, returning empty
 * diagnostics when it fits. `VerifyIDUnchanged` compares prior and planned identifiers and stops
 * the plan on the first mismatch. `splitID` and `parseIDPart` work in sequence on composite
 * identifiers: first the split, then the conversion of a numeric part.
 */
#include "pkg/providers/appsec/custom_validations.h"

#include <limits>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/tools/tools.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

Diagnostics ValidateActions(const Any& value, const sdk::values::Path& path) {
  auto [name, err] = tf::GetSchemaFieldNameFromPath(path);
  if (err) return sdk::diag::FromErr(err);
  const std::string* text = value.AsString();
  // A value that is not a string becomes an empty view and ends in the same error as an unknown
  // word. The view points into `value`, so it must not outlive the call.
  std::string_view v = text ? std::string_view(*text) : std::string_view();
  if (v == "alert" || v == "deny" || v == "none" || contains(v, "deny_custom_")) return {};
  return sdk::diag::Errorf("%q may only contain alert, deny, deny_custom_{custom_deny_id}, none",
                           name);
}

Diagnostics validateWithSnarvActions(const Any& value, const sdk::values::Path& path) {
  auto [name, err] = tf::GetSchemaFieldNameFromPath(path);
  if (err) return sdk::diag::FromErr(err);
  const std::string* text = value.AsString();
  if (!text) return sdk::diag::Errorf("%q is not a string", name);
  std::string_view v = *text;
  for (std::string_view action : {"alert", "delay", "deny", "monitor", "none", "slow", "tarpit"}) {
    if (v == action) return {};
  }
  // Any text holding one of these markers passes, for example `cond_action_42`; the part after the
  // marker is not examined.
  for (std::string_view prefix : {"deny_custom_", "cond_action_", "serve_alt_"}) {
    if (contains(v, prefix)) return {};
  }
  return sdk::diag::Errorf(
      "%q may only contain alert, cond_action_{action_id}, delay, deny, deny_custom_{action_id}, "
      "monitor, none, serve_alt_{action_id}, slow, tarpit",
      name);
}

base::error VerifyIDUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                              const std::any& meta) {
  // A failed start of the operation only switches off logging; the checks below still run and can
  // refuse the plan.
  auto op = beginOperation(ctx, meta, "VerifyIDUnchanged");
  auto logError = [&op](const std::string& text) {
    if (op) op.Log().Error(text);
  };

  if (d->HasChange("config_id") && d->NewValueKnown("config_id")) {
    auto [prior, planned] = d->GetChange("config_id");
    const int64_t* old_id = prior.AsInt();
    const int64_t* new_id = planned.AsInt();
    int64_t old_value = old_id ? *old_id : 0;
    // On create there is no prior value, so `old_value` is 0 and the check passes. A prior 100
    // with a planned 200 is refused, naming 200 first; a planned null is printed as 0.
    if (old_value > 0) {
      std::string text = base::Sprintf(
          "%s value %d specified in configuration differs from resource ID's value %d", "config_id",
          new_id ? *new_id : 0, old_value);
      logError(text);
      return base::New(text);
    }
  }

  // Unlike the check above, this one first requires a resource with an id and a set policy, so it
  // does not apply on create.
  if (!d->Id().empty() && d->GetOk("security_policy_id").ok && d->HasChange("security_policy_id")) {
    auto [prior, planned] = d->GetChange("security_policy_id");
    const std::string* old_text = prior.AsString();
    const std::string* new_text = planned.AsString();
    if (old_text && !old_text->empty()) {
      std::string text = base::Sprintf(
          "%s value %s specified in configuration differs from resource ID's value %s",
          "security_policy_id", new_text ? *new_text : std::string(), *old_text);
      logError(text);
      return base::New(text);
    }
  }
  return nullptr;
}

base::Result<std::vector<std::string>> splitID(std::string_view id, size_t parts,
                                               std::string_view form) {
  // With `parts` 2, `100:abc` gives `100` and `abc`, while `100` alone gives the message built
  // here.
  return korvel::SplitImportID(
      id, ':', parts,
      base::Sprintf("ID '%s' incorrectly formatted: should be of form '%s'", id, form));
}

base::Result<int64_t> parseIDPart(std::string_view part) {
  auto [n, err] = tools::GetIntID(part, "");
  // The value is reset to 0 on failure, so callers have to look at the error first.
  if (err) return {0, err};
  return {n, nullptr};
}

}  // namespace providers::appsec
