#include "pkg/providers/snarv/policy_action.h"

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::snarv {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;

base::Result<ActionKey> policyActionKeyOf(const PolicyActionMember& m, std::string_view id) {
  auto [parsed, err] = parseID(id, 3, m.form);
  if (err) return {ActionKey{}, err};
  return {ActionKey{.ConfigID = parsed.configID,
                    .SecurityPolicyID = std::move(parsed.rest[0]),
                    .ObjectID = std::move(parsed.rest[1])},
          nullptr};
}

// Refresh reads through the cache; a read-back after a write reads the object alone.
Diagnostics innerRead(const PolicyActionMember& m, bool cached, const base::Context& ctx,
                      ResourceData* d, const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.readName);
  if (!op) return op.Diagnostics();
  auto [k, kerr] = policyActionKeyOf(m, d->Id());
  if (kerr) return sdk::diag::FromErr(kerr);
  auto [version, verr] = latestVersionLookup(ctx, static_cast<int64_t>(k.ConfigID), meta);
  if (verr) return sdk::diag::FromErr(verr);
  k.Version = version;
  ::snarv::Document answer;
  if (cached) {
    auto [object, err] = cachedActionRead(m.cached, m.ops, ctx, k, meta);
    if (err) return sdk::diag::FromErr(err);
    answer = std::move(object);
  } else {
    auto [object, err] = m.ops.read(op.API(), ctx, k);
    if (err) return callFailed(op, m.readCall, err);
    answer = std::move(object);
  }
  if (answer) answer->erase(std::string(m.idKey));
  if (m.keysFirst) {
    const std::pair<std::string_view, Any> keys[] = {
        {"config_id", Any(k.ConfigID)},
        {"security_policy_id", Any(k.SecurityPolicyID)},
        {m.idAttribute, Any(k.ObjectID)}};
    for (const auto& [name, value] : keys) {
      if (auto serr = d->Set(name, value)) {
        return sdk::diag::FromErr(korvel::SetFailed(serr, korvel::SetFailure::Plain));
      }
    }
  }
  auto [doc, derr] = storedDocument(std::move(answer));
  if (derr) return sdk::diag::FromErr(derr);
  if (auto serr = tf::SetAttrs(d, {{"config_id", Any(k.ConfigID)},
                                   {"security_policy_id", Any(k.SecurityPolicyID)},
                                   {std::string(m.idAttribute), Any(k.ObjectID)},
                                   {std::string(m.attribute), Any(std::move(doc))}})) {
    return sdk::diag::FromErr(korvel::SetFailed(serr, korvel::SetFailure::Plain));
  }
  return {};
}

Diagnostics policyActionCreateStep(const PolicyActionMember& m, const base::Context& ctx,
                                   ResourceData* d, const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.createName);
  if (!op) return op.Diagnostics();
  auto [config, cerr] = tf::GetIntValue("config_id", d);
  if (cerr) return sdk::diag::FromErr(cerr);
  auto [version, verr] = modifiableVersionLookup(ctx, static_cast<int64_t>(config), m.label, meta);
  if (verr) return sdk::diag::FromErr(verr);
  auto [policy, perr] = tf::GetStringValue("security_policy_id", d);
  if (perr) return sdk::diag::FromErr(perr);
  auto [object, oerr] = tf::GetStringValue(m.idAttribute, d);
  if (oerr && !(m.emptyIDAllowed && base::Is(oerr, tf::ErrValueMissing))) {
    return sdk::diag::FromErr(oerr);
  }
  ActionKey k{
      .ConfigID = config, .Version = version, .SecurityPolicyID = policy, .ObjectID = object};
  auto [body, berr] = getJSONPayload(d, m.attribute, m.idKey, k.ObjectID);
  if (berr) return sdk::diag::FromErr(berr);
  if (m.ops.create) {
    // The platform's answer names the object, whatever the configuration said.
    auto [answer, err] = m.ops.create(op.API(), ctx, k, std::move(body));
    if (err) return callFailed(op, m.createCall, err);
    auto [id, iderr] = createdID(answer, m.idKey, false);
    if (iderr) return sdk::diag::FromErr(iderr);
    k.ObjectID = std::move(id);
  } else {
    auto [answer, err] = m.ops.update(op.API(), ctx, k, std::move(body));
    if (err) return callFailed(op, m.writeCall, err);
  }
  d->SetId(base::Sprintf("%d:%s:%s", k.ConfigID, k.SecurityPolicyID, k.ObjectID));
  return innerRead(m, false, ctx, d, meta);
}

Diagnostics policyActionUpdateStep(const PolicyActionMember& m, const base::Context& ctx,
                                   ResourceData* d, const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.updateName);
  if (!op) return op.Diagnostics();
  auto [k, kerr] = policyActionKeyOf(m, d->Id());
  if (kerr) return sdk::diag::FromErr(kerr);
  auto [version, verr] =
      modifiableVersionLookup(ctx, static_cast<int64_t>(k.ConfigID), m.label, meta);
  if (verr) return sdk::diag::FromErr(verr);
  k.Version = version;
  auto [body, berr] = getJSONPayload(d, m.attribute, m.idKey, k.ObjectID);
  if (berr) return sdk::diag::FromErr(berr);
  auto [answer, err] = m.ops.update(op.API(), ctx, k, std::move(body));
  if (err) return callFailed(op, m.writeCall, err);
  return innerRead(m, false, ctx, d, meta);
}

Diagnostics policyActionDeleteStep(const PolicyActionMember& m, const base::Context& ctx,
                                   ResourceData* d, const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.deleteName);
  if (!op) return op.Diagnostics();
  if (!m.ops.remove) {
    op.Log().Info(std::string(m.deleteNotice));
    return {};
  }
  auto [k, kerr] = policyActionKeyOf(m, d->Id());
  if (kerr) return sdk::diag::FromErr(kerr);
  auto [version, verr] =
      modifiableVersionLookup(ctx, static_cast<int64_t>(k.ConfigID), m.label, meta);
  if (verr) return sdk::diag::FromErr(verr);
  k.Version = version;
  if (auto err = m.ops.remove(op.API(), ctx, k)) return callFailed(op, m.deleteCall, err);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> policyActionResource(const PolicyActionMember& member) {
  const PolicyActionMember* m = &member;
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Required = true};
  r->Schema["security_policy_id"] =
      sdk::schema::Schema{.Type = sdk::schema::TypeString, .Required = true};
  r->Schema[std::string(m->idAttribute)] =
      sdk::schema::Schema{.Type = sdk::schema::TypeString, .Required = true};
  // The platform creates such an object under the configured identifier, which every later
  // request then puts in its path.
  if (m->ops.create)
    r->Schema[std::string(m->idAttribute)].ValidateFunc = korvel::PathSegmentValue();
  // The read drops the identifier's member, which the writes put in.
  r->Schema[std::string(m->attribute)] = documentSchema({std::string(m->idKey)});
  r->CreateContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return policyActionCreateStep(*m, ctx, d, meta);
  };
  r->ReadContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return innerRead(*m, true, ctx, d, meta);
  };
  r->UpdateContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return policyActionUpdateStep(*m, ctx, d, meta);
  };
  r->DeleteContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return policyActionDeleteStep(*m, ctx, d, meta);
  };
  r->CustomizeDiff =
      sdk::customdiff::All({verifyConfigIDUnchanged, verifySecurityPolicyIDUnchanged, m->verifyID});
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::snarv
