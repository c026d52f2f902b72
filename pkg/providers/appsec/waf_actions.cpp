/*
 * Builds the Terraform resource and data source for the action, with its conditions and
 * exceptions, of a WAF rule or attack group. One set of functions serves several types; a constant
 * row per type supplies the names, the API calls and the small differences in order, logging and
 * errors. Create takes its key from the attributes and stores it as the identifier, which read,
 * update and delete then parse. Writes go to a modifiable version of the configuration and reads
 * to the latest one. Create and update finish with a read, so the state holds what the platform
 * answers. The data source lists the actions and renders them as text and JSON.
 */
#include "pkg/providers/appsec/waf_actions.h"

#include <string>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/templates.h"
#include "sdk/customdiff/customdiff.h"
#include "sdk/validation/validation.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Deleting writes this action, as the rule or group itself stays in the policy; readWritten
// refuses it together with conditions.
constexpr std::string_view kNone = "none";

// A failed call: logged when the type logs it, then its one diagnostic.
Diagnostics wafActionsFailed(const Operation& op, std::string_view call, const base::error& err) {
  // An empty call name marks a type that does not log this failure: the error becomes the
  // diagnostic as it is.
  if (call.empty()) return sdk::diag::FromErr(err);
  return callFailed(op, call, err);
}

// The identifier's policy and rule or group; the version left to the caller.
base::Result<ActionKey> wafActionsKeyOf(const ActionResourceMember& m, const ResourceData* d) {
  // The identifier has three parts, as createAction writes them: "123:pol_1:7" gives ConfigID 123,
  // PolicyID "pol_1" and, for a numbered type, RuleID 7. For a group type the third part is taken
  // as text into Group.
  auto [parts, err] = splitID(d->Id(), 3, m.form);
  if (err) return {{}, err};
  ActionKey key{.PolicyID = parts[1]};
  auto [config_id, config_err] = parseIDPart(parts[0]);
  if (config_err) return {{}, config_err};
  key.ConfigID = config_id;
  if (m.numbered) {
    auto [rule_id, rule_err] = parseIDPart(parts[2]);
    if (rule_err) return {{}, rule_err};
    key.RuleID = rule_id;
  } else {
    key.Group = parts[2];
  }
  return {std::move(key), nullptr};
}

struct Written {
  std::string action;
  std::string conditionException;
};

// The action (every failure ends the write) and the document (missing is the empty text), in
// the type's order; then the refusal of "none" with conditions.
base::Result<Written> readWritten(const ActionResourceMember& m, ResourceData* d) {
  Written w;
  auto readAction = [&]() -> base::error {
    auto [action, err] = tf::GetStringValue(m.actionAttribute, d);
    w.action = std::move(action);
    return err;
  };
  auto readCondition = [&]() -> base::error {
    auto [text, err] = korvel::OrZero(tf::GetStringValue("condition_exception", d));
    w.conditionException = std::move(text);
    return err;
  };
  // The order decides which error the user sees when both attributes fail to read.
  if (m.actionFirst) {
    if (auto err = readAction()) return {{}, err};
    if (auto err = readCondition()) return {{}, err};
  } else {
    if (auto err = readCondition()) return {{}, err};
    if (auto err = readAction()) return {{}, err};
  }
  // Tested once both values are known, whatever their order, and before anything is written.
  // "none" with empty conditions passes.
  if (w.action == kNone && !w.conditionException.empty()) {
    return {{},
            base::Errorf("action cannot be 'none' if non-empty condition/exception is supplied")};
  }
  return {std::move(w), nullptr};
}

// Also the last step of create and update, so it depends on the identifier alone and not on
// attributes being set.
Diagnostics readAction(const ActionResourceMember& m, const base::Context& ctx, ResourceData* d,
                       const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.readName, m.entry);
  if (!op) return op.Diagnostics();
  auto [key, key_err] = wafActionsKeyOf(m, d);
  if (key_err) return sdk::diag::FromErr(key_err);
  auto [version, version_err] = getLatestConfigVersion(ctx, key.ConfigID, meta);
  if (version_err) return sdk::diag::FromErr(version_err);
  key.Version = version;

  auto [got, err] = m.ops.read(op.API(), ctx, key);
  if (err) {
    // Both branches fail the read with an error; the flag changes how the failure is logged, not
    // whether it counts.
    if (m.readFailWarns) {
      op.Log().Warnf("calling %s: %s", m.readFailCall, base::Text(err));
      return sdk::diag::FromErr(err);
    }
    return wafActionsFailed(op, m.readFailCall, err);
  }
  Any id = m.numbered ? Any(key.RuleID) : Any(key.Group);
  // The key attributes are filled from the identifier, which is what gives them values after an
  // import, when nothing but the identifier is known.
  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", key.ConfigID},
                                                {"security_policy_id", key.PolicyID},
                                                {m.idAttribute, id},
                                                {m.actionAttribute, got.action}})) {
    return sdk::diag::FromErr(set_err);
  }
  // An answer without conditions leaves the attribute as it was.
  if (!got.conditionException) return {};
  // An encoding failure matters only once there are conditions to store, and by then the key and
  // the action are already set. A type may replace the error's text with its own message.
  if (got.encodeError) {
    if (m.encodeFailure.empty()) return sdk::diag::FromErr(got.encodeError);
    return sdk::diag::Errorf("%s", m.encodeFailure);
  }
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"condition_exception", std::move(*got.conditionException)}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

Diagnostics createAction(const ActionResourceMember& m, const base::Context& ctx, ResourceData* d,
                         const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.createName, m.entry);
  if (!op) return op.Diagnostics();

  auto [config_id, config_err] = tf::GetIntValue("config_id", d);
  if (config_err) return sdk::diag::FromErr(config_err);
  // The version is settled before the policy, the rule or group and the action are read, so an
  // error in one of those shows up only after this call has succeeded.
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, static_cast<int64_t>(config_id), m.word, meta);
  if (version_err) return sdk::diag::FromErr(version_err);
  ActionKey key{.ConfigID = static_cast<int64_t>(config_id), .Version = version};
  auto [policy, policy_err] = tf::GetStringValue("security_policy_id", d);
  if (policy_err) return sdk::diag::FromErr(policy_err);
  key.PolicyID = policy;
  if (m.numbered) {
    auto [rule_id, err] = tf::GetIntValue(m.idAttribute, d);
    if (err) return sdk::diag::FromErr(err);
    key.RuleID = static_cast<int64_t>(rule_id);
  } else {
    auto [group, err] = tf::GetStringValue(m.idAttribute, d);
    if (err) return sdk::diag::FromErr(err);
    key.Group = group;
  }
  auto [w, written_err] = readWritten(m, d);
  if (written_err) return sdk::diag::FromErr(written_err);

  // Filled by the write only for types that log the answer; the others pass a null pointer.
  std::string answer;
  // On failure the identifier is still unset, so Terraform records no resource.
  if (auto err = m.ops.write(op.API(), ctx, key, w.action, std::move(w.conditionException),
                             m.logCreateAnswer ? &answer : nullptr)) {
    return wafActionsFailed(op, m.createFailCall, err);
  }
  if (m.logCreateAnswer) op.Log().Debugf("calling 'UpdateRule Response': %s", answer);
  // Has to come before the read below, which parses it. Config 123, policy "pol_1" and rule 7 give
  // "123:pol_1:7"; a group "SQL" gives "123:pol_1:SQL". A change of this form must be matched in
  // wafActionsKeyOf, and identifiers in existing states would still have the old one.
  d->SetId(m.numbered ? base::Sprintf("%d:%s:%d", key.ConfigID, key.PolicyID, key.RuleID)
                      : base::Sprintf("%d:%s:%s", key.ConfigID, key.PolicyID, key.Group));
  return readAction(m, ctx, d, meta);
}

// Update and delete act on what the identifier names, never on the attributes.
Diagnostics changeAction(const ActionResourceMember& m, const base::Context& ctx, ResourceData* d,
                         const std::any& meta, bool destroy) {
  auto op = beginOperation(ctx, meta, destroy ? m.deleteName : m.updateName, m.entry);
  if (!op) return op.Diagnostics();
  auto [key, key_err] = wafActionsKeyOf(m, d);
  if (key_err) return sdk::diag::FromErr(key_err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, key.ConfigID, m.word, meta);
  if (version_err) return sdk::diag::FromErr(version_err);
  key.Version = version;

  // Delete keeps this value: "none" with empty conditions. The attributes are not read for it,
  // because they still hold the old action, and "none" beside their conditions is what readWritten
  // refuses.
  Written w{.action = std::string(kNone)};
  if (!destroy) {
    auto [read, err] = readWritten(m, d);
    if (err) return sdk::diag::FromErr(err);
    w = std::move(read);
  }
  if (auto err =
          m.ops.write(op.API(), ctx, key, w.action, std::move(w.conditionException), nullptr)) {
    return wafActionsFailed(op, destroy ? m.deleteFailCall : m.updateFailCall, err);
  }
  // Nothing is read back after a delete; the SDK drops the resource from the state when no error
  // is returned.
  if (destroy) return {};
  return readAction(m, ctx, d, meta);
}

// How much is filled depends on the number of items found: the text in every successful read, the
// action and conditions only for a single item.
Diagnostics readActions(const ActionDataSourceMember& m, const base::Context& ctx, ResourceData* d,
                        const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.readName);
  if (!op) return op.Diagnostics();

  auto [config_id, config_err] = tf::GetIntValue("config_id", d);
  if (config_err) return sdk::diag::FromErr(config_err);
  auto [version, version_err] = getLatestConfigVersion(ctx, static_cast<int64_t>(config_id), meta);
  if (version_err) return sdk::diag::FromErr(version_err);
  ActionKey key{.ConfigID = static_cast<int64_t>(config_id), .Version = version};
  auto [policy, policy_err] = tf::GetStringValue("security_policy_id", d);
  if (policy_err) return sdk::diag::FromErr(policy_err);
  key.PolicyID = policy;
  // Without an identifier every item is listed, unless the type needs one.
  auto optional = [&m](auto got) { return m.idNeeded ? got : korvel::OrZero(got); };
  // Where the type allows the identifier to be left out, the key then carries RuleID 0 or an empty
  // Group into the list call.
  if (m.numbered) {
    auto [rule_id, err] = optional(tf::GetIntValue(m.idAttribute, d));
    if (err) return sdk::diag::FromErr(err);
    key.RuleID = static_cast<int64_t>(rule_id);
  } else {
    auto [group, err] = optional(tf::GetStringValue(m.idAttribute, d));
    if (err) return sdk::diag::FromErr(err);
    key.Group = group;
  }

  auto listed = m.ops.list(op.API(), ctx, key);
  if (listed.err) return callFailed(op, m.listCall, listed.err);
  auto& list = listed.value;

  std::string_view templateKey = m.templateKey;
  // Only types whose text differs by WAF mode make this second request; it replaces the row's
  // template key.
  if (m.byWAFMode) {
    ::appsec::GetWAFModeRequest req;
    req.ConfigID = key.ConfigID;
    req.Version = key.Version;
    req.PolicyID = key.PolicyID;
    auto [mode, mode_err] = op.API().GetWAFMode(ctx, req);
    if (mode_err) return callFailed(op, "'getWAFMode'", mode_err);
    templateKey = rulesTemplateKey(mode.Mode);
  }
  if (auto set_err =
          korvel::SetValuesPlain(d, {{"output_text", RenderTemplates(templateKey, list.data)}})) {
    return sdk::diag::FromErr(set_err);
  }

  // The encoding error travels with the list and is raised here, so it ends the read only where
  // the JSON is really stored.
  auto storeJSON = [&]() -> base::error {
    if (list.json.err) return list.json.err;
    return korvel::SetValuesPlain(d, {{"json", std::move(list.json.value)}});
  };
  if (m.jsonAlways) {
    if (auto json_err = storeJSON()) return sdk::diag::FromErr(json_err);
  }
  // With two items there is no one action to show, so the action and conditions stay unset. A type
  // without jsonAlways then leaves "json" unset as well: three items give it just "output_text"
  // and the identifier.
  if (list.count == 1) {
    if (auto set_err = korvel::SetValuesPlain(d, {{m.actionAttribute, list.action}})) {
      return sdk::diag::FromErr(set_err);
    }
    if (list.conditionException.err) return sdk::diag::FromErr(list.conditionException.err);
    if (auto set_err = korvel::SetValuesPlain(
            d, {{"condition_exception", std::move(list.conditionException.value)}})) {
      return sdk::diag::FromErr(set_err);
    }
    // Types with jsonAlways stored the JSON above, before the action; the others do it last, so a
    // failure in the conditions is reported first.
    if (!m.jsonAlways) {
      if (auto json_err = storeJSON()) return sdk::diag::FromErr(json_err);
    }
  }
  // The configuration's number alone, such as "123". Unlike the resource's identifier it is not
  // parsed again by the read, which starts from the attributes.
  d->SetId(base::Sprintf("%d", key.ConfigID));
  return {};
}

Schema described(Schema s, std::string_view description) {
  s.Description = std::string(description);
  return s;
}

// Just the type: the resource adds Required and the data source Optional, and the schema needs one
// of them to be valid.
Schema identifying(bool numbered) {
  return Schema{.Type = numbered ? sdk::schema::TypeInt : sdk::schema::TypeString};
}

}  // namespace

// Compares the exact text: "QMV_AUTO" and "QMV_MANUAL" get the QMV template, and any other mode,
// "KRS" or an empty one included, gets the general one.
std::string_view rulesTemplateKey(std::string_view mode) {
  if (mode == "QMV_AUTO" || mode == "QMV_MANUAL") return "QMVRulesWithConditionExceptionDS";
  return "RulesWithConditionExceptionDS";
}

std::shared_ptr<sdk::schema::Resource> actionResource(const ActionResourceMember& m) {
  auto r = std::make_shared<sdk::schema::Resource>();
  addPolicyAttributes(*r);
  Schema id = described(identifying(m.numbered), m.idDescription);
  id.Required = true;
  // Update and delete act on the rule or group the identifier names: another one is another
  // action, so the old one is set back to none and the new one written.
  id.ForceNew = true;
  r->Schema[std::string(m.idAttribute)] = id;
  // Required excludes Optional and Computed in the SDK, so the three follow one flag. A type with
  // an optional action shows the platform's value when the configuration sets none.
  r->Schema[std::string(m.actionAttribute)] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = m.actionRequired,
      .Optional = !m.actionRequired,
      .Computed = !m.actionRequired,
      .Description = std::string(m.actionDescription),
      .ValidateDiagFunc = ValidateActions,
  };
  Schema condition{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .DiffSuppressFunc = m.suppressor,
      .Description = std::string(m.conditionDescription),
  };
  // The same JSON check either way. The SDK accepts only one of the two validators on an
  // attribute, so exactly one is set.
  if (m.plainJSONCheck) {
    condition.ValidateFunc = sdk::validation::StringIsJSON();
  } else {
    condition.ValidateDiagFunc = sdk::validation::ToDiagFunc(sdk::validation::StringIsJSON());
  }
  r->Schema["condition_exception"] = condition;

  // The row is a constant of its type's file.
  const ActionResourceMember* p = &m;
  r->CreateContext = [p](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return createAction(*p, ctx, d, meta);
  };
  r->ReadContext = [p](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return readAction(*p, ctx, d, meta);
  };
  r->UpdateContext = [p](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return changeAction(*p, ctx, d, meta, false);
  };
  // The same path as update, with the flag that makes it write "none".
  r->DeleteContext = [p](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return changeAction(*p, ctx, d, meta, true);
  };
  r->CustomizeDiff = sdk::customdiff::All({VerifyIDUnchanged});
  // The identifier given to the import is taken unchanged, so it must already have the three-part
  // form; the read that follows rejects it otherwise.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

std::shared_ptr<sdk::schema::Resource> actionDataSource(const ActionDataSourceMember& m) {
  auto r = std::make_shared<sdk::schema::Resource>();
  addPolicyAttributes(*r);
  Schema id = described(identifying(m.numbered), m.idDescription);
  // Optional even for types that need it: those fail in readActions when it is missing, not at
  // validation.
  id.Optional = true;
  r->Schema[std::string(m.idAttribute)] = id;
  addComputedText(*r, m.actionAttribute, m.actionDescription);
  addComputedText(*r, "condition_exception", m.conditionDescription);
  addComputedText(*r, "json", "JSON representation");
  addComputedText(*r, "output_text", "Text representation");
  // The callback keeps a pointer and no copy, so the row must live as long as the data source; a
  // temporary must not be passed.
  const ActionDataSourceMember* p = &m;
  r->ReadContext = [p](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return readActions(*p, ctx, d, meta);
  };
  return r;
}

}  // namespace providers::appsec
