/*
 * Checks and adjusts a property's plan before it is applied. rulesCustomDiff puts the canonical
 * text of the configured rules into the plan, hostNamesCustomDiff refuses to empty a hostname set
 * that has entries, and setPropertyVersionsComputedOnRulesChange marks the version attributes
 * unknown when hostnames, rule format or rules differ. These three share no state but the
 * ResourceDiff they are given: they read old and new values through GetChange and write through
 * SetNew or SetNewComputed. An error from one of them fails the plan.
 */
#include <utility>

#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/providers/property/diff_suppress_funcs.h"
#include "pkg/providers/property/resource_korvel_property.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::ResourceDiff;

// The empty set stands in for an absent one.
const sdk::schema::Set* asSet(const Any& v) {
  // Static, so the pointer returned for nil stays valid after the call. Other values go to AsSet,
  // and the callers take a null from it to mean that the value is not a set.
  static const sdk::schema::Set empty;
  if (v.IsNil()) return &empty;
  return v.AsSet();
}

}  // namespace

// Decoding into the record and encoding it again leaves nothing of the text's own spacing or key
// order, so two texts that decode to the same record give the same result.
base::Result<std::string> unifyRulesDiff(const std::string& rules) {
  vobo::RulesUpdate record;
  if (auto err = vobo::UnmarshalRules(rules, record)) {
    return {{}, base::Errorf("cannot parse rules JSON from config: %s", err)};
  }
  return base::json::Marshal(record);
}

base::Result<std::string> compareFields(const vobo::RulesUpdate& /*stored*/,
                                        const vobo::RulesUpdate& configured) {
  return base::json::Marshal(configured);
}

base::error rulesCustomDiff(const base::Context& /*ctx*/, ResourceDiff* d, const std::any&) {
  auto [old_value, new_value] = d->GetChange("rules");
  const std::string& old_rules = old_value.StringValue();
  const std::string& new_rules = new_value.StringValue();

  // On create there is no stored text to check, so checkRules is skipped. A resource with neither
  // an ID nor configured rules does not count as a create here and leaves through the empty test
  // below.
  const bool create = d->Id().empty() && !new_rules.empty();
  if (!create) {
    if (old_rules.empty() || new_rules.empty()) return nullptr;
    if (auto err = checkRules(old_rules, old_value.SharedText())) {
      return base::Errorf("cannot parse rules JSON from state: %s", err);
    }
  }
  // Each text is decoded once for the whole plan (the suppressor has read the configured one
  // already), and the canonical text is handed over rather than copied.
  auto canonical = canonicalRules(new_rules, new_value.SharedText());
  if (canonical.decode_err) {
    return base::Errorf("cannot parse rules JSON from config: %s", canonical.decode_err);
  }
  if (canonical.encode_err) {
    if (create) return canonical.encode_err;
    return base::Errorf("cannot encode rules JSON %s", canonical.encode_err);
  }
  // Without a text there is nothing to replace, and the planned value stays as it is.
  if (!canonical.text) return nullptr;
  if (auto err = d->SetNew("rules", Any::SharedString(std::move(canonical.text)))) {
    return base::Errorf("cannot set a new diff value for 'rules' %s", err);
  }
  return nullptr;
}

base::error hostNamesCustomDiff(const base::Context& /*ctx*/, ResourceDiff* d, const std::any&) {
  auto log = korvel::Log("VOBO", "hostNamesCustomDiff");
  // Unknown hostnames read as none: the plan made once they are known checks them.
  if (!d->NewValueKnown("hostnames")) return nullptr;
  auto [old_value, new_value] = d->GetChange("hostnames");
  const sdk::schema::Set* old_set = asSet(old_value);
  if (!old_set) {
    log.Error("cannot parse hostnames state properly: old value is not a set");
    return base::Errorf("cannot parse hostnames state properly %v", old_value);
  }
  const sdk::schema::Set* new_set = asSet(new_value);
  if (!new_set) {
    log.Error("cannot parse hostnames state properly: new value is not a set");
    return base::Errorf("cannot parse hostnames state properly %v", new_value);
  }
  // Going from 2 hostnames to 0 is refused, while 2 to 1 and 0 to 0 both pass, so a property with
  // no stored hostnames can still be planned without them.
  if (old_set->Len() > 0 && new_set->Len() == 0) {
    log.Errorf("hostnames exist on server and cannot be updated to empty for property with id '%s'",
               d->Id());
    return base::Errorf(
        "hostnames exist on server and cannot be updated to empty for property with id '%s'. "
        "Provide at least one hostname to update existing list of hostnames associated to this "
        "property",
        d->Id());
  }
  return nullptr;
}

base::error setPropertyVersionsComputedOnRulesChange(const base::Context& /*ctx*/, ResourceDiff* d,
                                                     const std::any&) {
  auto [old_hosts, new_hosts] = d->GetChange("hostnames");
  const sdk::schema::Set* old_set = asSet(old_hosts);
  const sdk::schema::Set* new_set = asSet(new_hosts);
  // A set that is not wholly known, or a value that is not a set, counts as changed. The versions
  // then become unknown in the plan instead of keeping numbers that the apply may alter.
  bool hostnames_equal =
      d->NewValueWhollyKnown("hostnames") && old_set && new_set && old_set->Equal(*new_set);
  bool rule_format_changed = d->HasChange("rule_format");

  auto [old_rules, new_rules] = d->GetChange("rules");
  auto [rules_equal, err] = rulesJSONEqual(old_rules.StringValue(), new_rules.StringValue(),
                                           old_rules.SharedText(), new_rules.SharedText());
  if (err) return err;

  if (rule_format_changed || !hostnames_equal || !rules_equal) {
    for (const char* key : {"latest_version", "staging_version", "production_version"}) {
      if (auto err = d->SetNewComputed(key)) {
        return base::Errorf("%w: %s", tf::ErrValueSetFailed, err->Text());
      }
    }
  }
  return nullptr;
}

}  // namespace providers::property
