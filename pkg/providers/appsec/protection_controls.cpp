/*
 * Builds Terraform resources from rows: a DocumentMember or PolicyActionMember supplies attribute
 * names, client calls and log texts, and the step functions here supply the control flow.
 * bindSteps ties the four steps to one row by address, so rows must outlive the resources made
 * from them. The composed identifier links the steps: create stores it with SetId, and read,
 * update and delete split it again instead of trusting the attributes. Create and update end in
 * the family's read step, so state is refilled from the platform after a write. The remaining
 * helpers serve data sources, which resolve a policy and an optional filter first.
 */
#include "pkg/providers/appsec/protection_controls.h"

#include <algorithm>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "sdk/customdiff/customdiff.h"
#include "sdk/validation/validation.h"

namespace providers::appsec {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// There is no ForceNew, so a changed document goes to the update step and the object keeps its id.
// The suppressor decides whether a differently written text counts as a change at all.
Schema jsonDocumentSchema(std::string_view description,
                          sdk::schema::SchemaDiffSuppressFunc suppress) {
  return Schema{.Type = sdk::schema::TypeString,
                .Required = true,
                .DiffSuppressFunc = std::move(suppress),
                .Description = std::string(description),
                .ValidateDiagFunc = sdk::validation::ToDiagFunc(sdk::validation::StringIsJSON())};
}

// Pass the same flag here as to finishDataSource, which fills `json` under the same condition.
void addDataSourceOutputs(sdk::schema::Resource& into, bool withJSON) {
  if (withJSON) addComputedText(into, "json", "JSON representation");
  addComputedText(into, "output_text", "Text representation");
}

// The expected part count is the number of colons in `form` plus one, so the form needs at least
// one colon for split[1] to exist. With form "configID:securityPolicyID:ratePolicyID", the id
// "1234:1234_56789:7" gives configID 1234, policyID "1234_56789" and objectID 7. The policy id
// stays a text because it need not be a number.
base::Result<PolicyKey> splitPolicyKey(std::string_view id, std::string_view form) {
  const size_t parts = static_cast<size_t>(std::count(form.begin(), form.end(), ':')) + 1;
  auto [split, err] = splitID(id, parts, form);
  if (err) return {{}, err};
  PolicyKey key;
  auto [config, config_err] = parseIDPart(split[0]);
  if (config_err) return {{}, config_err};
  key.configID = config;
  key.policyID = split[1];
  // Two-part identifiers leave objectID at 0; callers with such a form must not read it as an
  // object's id.
  if (parts > 2) {
    auto [object, object_err] = parseIDPart(split[2]);
    if (object_err) return {{}, object_err};
    key.objectID = object;
  }
  return {key, nullptr};
}

Diagnostics callFailedAt(const Operation& op, base::log::Level level, std::string_view call,
                         const base::error& err) {
  if (level == base::log::Level::Error) return callFailed(op, call, err);
  // Reached for levels other than Error. The level changes the log alone: the caller still gets an
  // error diagnostic and the operation still fails.
  op.Log().Logf(level, "calling %s: %s", call, base::Text(err));
  return sdk::diag::FromErr(err);
}

// OrZero covers a missing value; other read errors still come back in err. A configured 0 and an
// absent filter look the same to the caller.
base::Result<int64_t> optionalIntFilter(ResourceData* d, std::string_view key) {
  auto [value, err] = korvel::OrZero(tf::GetIntValue(key, d));
  return {static_cast<int64_t>(value), err};
}

base::Result<PolicyQuery> policyQuery(const base::Context& ctx, ResourceData* d, const std::any& m,
                                      std::string_view filterKey) {
  auto [at, err] = policyOfDataSource(ctx, d, m);
  if (err) return {{}, err};
  PolicyQuery q{.configID = at.configID, .version = at.version, .policyID = std::move(at.policyID)};
  // An empty filterKey marks a data source without a filter, and q.filter then stays 0, the same
  // value a missing filter gives.
  if (!filterKey.empty()) {
    auto [filter, filter_err] = optionalIntFilter(d, filterKey);
    if (filter_err) return {{}, filter_err};
    q.filter = filter;
  }
  return {std::move(q), nullptr};
}

namespace {

// The four steps of a family resource, each bound to its member row.
template <class M>
using Step = Diagnostics (*)(const M&, const base::Context&, ResourceData*, const std::any&);

template <class M>
void bindSteps(sdk::schema::Resource& r, const M& member, Step<M> create, Step<M> read,
               Step<M> update, Step<M> remove) {
  // The stored lambdas keep this pointer, not a copy of the row. A row built as a temporary would
  // leave them dangling once the resource is used.
  const M* mb = &member;
  auto bind = [mb](Step<M> step) {
    return [mb, step](const base::Context& ctx, ResourceData* d, const std::any& m) {
      return step(*mb, ctx, d, m);
    };
  };
  r.CreateContext = bind(create);
  r.ReadContext = bind(read);
  r.UpdateContext = bind(update);
  r.DeleteContext = bind(remove);
  // Import hands over nothing but the identifier, which is why the read steps must rebuild their
  // whole key from d->Id().
  r.Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Document members.

namespace {

// The order must match the `names` and `calls` arrays of the rows, which are indexed with these
// values.
enum StepIndex { kCreate, kRead, kUpdate, kDelete };

// The key of the identifier: its configuration, the version the step works on and the object.
base::Result<DocumentKey> documentKey(const base::Context& ctx, const std::any& m,
                                      const DocumentMember& member, std::string_view id,
                                      bool write) {
  auto [split, err] = splitID(id, 2, member.form);
  if (err) return {{}, err};
  DocumentKey key;
  auto [config, config_err] = parseIDPart(split[0]);
  if (config_err) return {{}, config_err};
  key.configID = config;
  // An empty word means the object belongs to the whole configuration: no version is looked up and
  // key.version stays 0. Otherwise writers need a version that may be changed, while readers take
  // the latest one.
  if (!member.word.empty()) {
    auto [version, version_err] = write ? getModifiableConfigVersion(ctx, config, member.word, m)
                                        : getLatestConfigVersion(ctx, config, m);
    if (version_err) return {{}, version_err};
    key.version = version;
  }
  key.objectID = split[1];
  // Numbered members keep both forms: "1234:56" gives objectID "56" and number 56. For a text id
  // such as "1234:deny_custom_64" number stays 0, since parsing it would fail.
  if (!member.textID) {
    auto [number, number_err] = parseIDPart(split[1]);
    if (number_err) return {{}, number_err};
    key.number = number;
  }
  return {key, nullptr};
}

// Also runs as the last part of create and update. It takes its key from d->Id(), so create has to
// set the identifier before calling it.
Diagnostics documentRead(const DocumentMember& member, const base::Context& ctx, ResourceData* d,
                         const std::any& m) {
  auto op = beginOperation(ctx, m, member.names[kRead], Entry::In);
  if (!op) return op.Diagnostics();
  auto [key, err] = documentKey(ctx, m, member, d->Id(), false);
  if (err) return sdk::diag::FromErr(err);
  auto [stored, read_err] = member.ops.read(op, key);
  if (read_err) return callFailedAt(op, member.failureLevel, member.calls[kRead], read_err);
  // The value's type must agree with the one documentResource declares for idAttribute: text for
  // textID members, a number for the others.
  sdk::schema::Any id =
      member.textID ? sdk::schema::Any(key.objectID) : sdk::schema::Any(key.number);
  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", key.configID},
                                                {member.idAttribute, id},
                                                {member.attribute, std::move(stored)}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

Diagnostics documentCreate(const DocumentMember& member, const base::Context& ctx, ResourceData* d,
                           const std::any& m) {
  auto op = beginOperation(ctx, m, member.names[kCreate], Entry::In);
  if (!op) return op.Diagnostics();
  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  DocumentKey key{.configID = config_id};
  if (!member.word.empty()) {
    auto [version, err] = getModifiableConfigVersion(ctx, config_id, member.word, m);
    if (err) return sdk::diag::FromErr(err);
    key.version = version;
  }
  // An empty document counts as missing and ends here with an error, before ops.create is called.
  auto [text, text_err] = tf::GetStringValue(member.attribute, d);
  if (text_err) return sdk::diag::FromErr(text_err);
  // A failed check returns its plain error without callFailedAt, because no client call was made
  // that could be logged.
  if (member.ops.check) {
    if (auto err = member.ops.check(text)) return sdk::diag::FromErr(err);
  }
  auto [created, err] = member.ops.create(op, key, std::move(text));
  if (err) return callFailedAt(op, member.failureLevel, member.calls[kCreate], err);
  // Configuration 1234 and new id "56" become "1234:56", the two-part form documentKey splits.
  // Setting it before the read also means a failing read still leaves the created object's id in
  // d.
  d->SetId(base::Sprintf("%d:%s", config_id, created));
  return documentRead(member, ctx, d, m);
}

Diagnostics documentUpdate(const DocumentMember& member, const base::Context& ctx, ResourceData* d,
                           const std::any& m) {
  auto op = beginOperation(ctx, m, member.names[kUpdate], Entry::In);
  if (!op) return op.Diagnostics();
  // The key comes from the identifier, with write set to true so that the version is a modifiable
  // one.
  auto [key, key_err] = documentKey(ctx, m, member, d->Id(), true);
  if (key_err) return sdk::diag::FromErr(key_err);
  auto [text, text_err] = tf::GetStringValue(member.attribute, d);
  if (text_err) return sdk::diag::FromErr(text_err);
  if (member.ops.check) {
    if (auto err = member.ops.check(text)) return sdk::diag::FromErr(err);
  }
  if (auto err = member.ops.update(op, key, std::move(text))) {
    return callFailedAt(op, member.failureLevel, member.calls[kUpdate], err);
  }
  return documentRead(member, ctx, d, m);
}

Diagnostics documentDelete(const DocumentMember& member, const base::Context& ctx, ResourceData* d,
                           const std::any& m) {
  auto op = beginOperation(ctx, m, member.names[kDelete], Entry::In);
  if (!op) return op.Diagnostics();
  auto [key, key_err] = documentKey(ctx, m, member, d->Id(), true);
  if (key_err) return sdk::diag::FromErr(key_err);
  // The check can end the delete early. Its diagnostics then decide the outcome: an error keeps
  // the resource, while a mere warning lets the delete succeed without a remove call. When it says
  // to go on, its diagnostics are not returned, so a message has to come together with remove =
  // false.
  if (member.beforeRemove) {
    RemoveCheck check = member.beforeRemove(op, key);
    if (!check.remove) return check.diags;
  }
  if (auto err = member.ops.remove(op, key)) {
    return callFailedAt(op, member.failureLevel, member.calls[kDelete], err);
  }
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> documentResource(const DocumentMember& member) {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema[std::string(member.attribute)] =
      jsonDocumentSchema(member.attributeDescription, member.suppress);
  r->Schema[std::string(member.idAttribute)] = computedSchema(
      member.textID ? sdk::schema::TypeString : sdk::schema::TypeInt, member.idDescription);
  bindSteps(*r, member, documentCreate, documentRead, documentUpdate, documentDelete);
  // The identifier carries config_id and updates follow the identifier, so a changed config_id
  // would be ignored by the update. The plan refuses it instead.
  r->CustomizeDiff = VerifyIDUnchanged;
  return r;
}

// ---------------------------------------------------------------------------------------------
// Policy actions.

namespace {

// The result follows the order of member.actions, and ops.write and ops.read use the same
// positions. Reordering a row's actions means changing its ops too.
base::Result<std::vector<std::string>> configuredActions(const PolicyActionMember& member,
                                                         ResourceData* d) {
  std::vector<std::string> actions;
  for (size_t i = 0; i < member.actionCount; ++i) {
    auto got = tf::GetStringValue(member.actions[i].name, d);
    // Both create and update come through here, so the flag applies to both. Without it a missing
    // action stops the operation before anything is written.
    if (member.missingActionIsEmpty) got = korvel::OrZero(std::move(got));
    if (got.err) return {{}, got.err};
    actions.push_back(std::move(got.value));
  }
  return {std::move(actions), nullptr};
}

Diagnostics actionRead(const PolicyActionMember& member, const base::Context& ctx, ResourceData* d,
                       const std::any& m) {
  auto op = beginOperation(ctx, m, member.names[kRead], Entry::In);
  if (!op) return op.Diagnostics();
  auto [key, err] = splitPolicyKey(d->Id(), member.form);
  if (err) return sdk::diag::FromErr(err);
  auto [version, version_err] = getLatestConfigVersion(ctx, key.configID, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [actions, read_err] = member.ops.read(op, version, key);
  if (read_err) return callFailed(op, member.calls[kRead], read_err);
  // The key attributes are set before the actions are looked at, so an import gets them even for
  // an object the policy does not list.
  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", key.configID},
                                                {"security_policy_id", key.policyID},
                                                {member.objectAttribute, key.objectID}})) {
    return sdk::diag::FromErr(set_err);
  }
  // An object the policy does not list keeps its last known actions.
  if (!actions) return {};
  // Bounded by both lengths: with actionCount 2 and an answer of one action, the first attribute
  // is set and the second is left as it was.
  for (size_t i = 0; i < member.actionCount && i < actions->size(); ++i) {
    if (auto set_err = korvel::SetValuesPlain(d, {{member.actions[i].name, (*actions)[i]}})) {
      return sdk::diag::FromErr(set_err);
    }
  }
  return {};
}

// No object is created here: the step sets the action for an existing object through the same
// ops.write that update and delete use.
Diagnostics actionCreate(const PolicyActionMember& member, const base::Context& ctx,
                         ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, member.names[kCreate], Entry::In);
  if (!op) return op.Diagnostics();
  PolicyKey key;
  if (auto err = korvel::GetValues(d, {{"config_id", key.configID}})) {
    return sdk::diag::FromErr(err);
  }
  auto [version, version_err] = getModifiableConfigVersion(ctx, key.configID, member.word, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  if (auto err = korvel::GetValues(
          d, {{"security_policy_id", key.policyID}, {member.objectAttribute, key.objectID}})) {
    return sdk::diag::FromErr(err);
  }
  auto [actions, actions_err] = configuredActions(member, d);
  if (actions_err) return sdk::diag::FromErr(actions_err);
  if (auto err = member.ops.write(op, version, key, actions)) {
    return callFailed(op, member.calls[kCreate], err);
  }
  // Yields for example "1234:1234_56789:7". The row's form must therefore have three parts, or
  // splitPolicyKey would reject this identifier in the read that follows.
  d->SetId(base::Sprintf("%d:%s:%d", key.configID, key.policyID, key.objectID));
  return actionRead(member, ctx, d, m);
}

Diagnostics actionUpdate(const PolicyActionMember& member, const base::Context& ctx,
                         ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, member.names[kUpdate], Entry::In);
  if (!op) return op.Diagnostics();
  auto [key, err] = splitPolicyKey(d->Id(), member.form);
  if (err) return sdk::diag::FromErr(err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, key.configID, member.word, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [actions, actions_err] = configuredActions(member, d);
  if (actions_err) return sdk::diag::FromErr(actions_err);
  if (auto write_err = member.ops.write(op, version, key, actions)) {
    return callFailed(op, member.calls[kUpdate], write_err);
  }
  return actionRead(member, ctx, d, m);
}

Diagnostics actionDelete(const PolicyActionMember& member, const base::Context& ctx,
                         ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, member.names[kDelete], Entry::In);
  if (!op) return op.Diagnostics();
  auto [key, err] = splitPolicyKey(d->Id(), member.form);
  if (err) return sdk::diag::FromErr(err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, key.configID, member.word, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // One "none" per action, so a row with actionCount 2 writes {"none", "none"}. The object itself
  // stays on the platform; what is undone is the policy's reaction to it.
  const std::vector<std::string> none(member.actionCount, "none");
  if (auto write_err = member.ops.write(op, version, key, none)) {
    return callFailed(op, member.calls[kDelete], write_err);
  }
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> policyActionResource(const PolicyActionMember& member) {
  auto r = std::make_shared<sdk::schema::Resource>();
  addPolicyAttributes(*r);
  r->Schema[std::string(member.objectAttribute)] =
      Schema{.Type = sdk::schema::TypeInt,
             .Required = true,
             .ForceNew = true,
             .Description = std::string(member.objectDescription)};
  // The array has room for two actions whatever the row uses, so the loop stops at actionCount to
  // keep an unused slot from being registered under an empty name.
  for (size_t i = 0; i < member.actionCount; ++i) {
    const PolicyActionAttribute& a = member.actions[i];
    r->Schema[std::string(a.name)] = Schema{.Type = sdk::schema::TypeString,
                                            .Required = true,
                                            .Description = std::string(a.description),
                                            .ValidateDiagFunc = a.validate};
  }
  bindSteps(*r, member, actionCreate, actionRead, actionUpdate, actionDelete);
  // A changed config_id or security_policy_id is refused at plan time, whereas a changed object id
  // goes through as a replacement because of its ForceNew.
  r->CustomizeDiff = sdk::customdiff::All({VerifyIDUnchanged});
  return r;
}

}  // namespace providers::appsec
