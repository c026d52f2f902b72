#include "pkg/providers/snarv/settings_document.h"

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::snarv {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;

constexpr std::string_view kPolicyForm = "configID:securityPolicyID";

// The configuration (and policy) that the identifier names.
base::Result<DocumentKey> settingsDocumentKeyOf(const SettingsMember& m, std::string_view id) {
  auto [parsed, err] = parseID(id, m.policy ? 2 : 1, kPolicyForm);
  if (err) return {DocumentKey{}, err};
  DocumentKey k{.ConfigID = parsed.configID};
  if (m.policy) k.SecurityPolicyID = std::move(parsed.rest[0]);
  return {std::move(k), nullptr};
}

Diagnostics settingsDocumentReadStep(const SettingsMember& m, const base::Context& ctx,
                                     ResourceData* d, const std::any& meta) {
  auto op = beginOperation(ctx, meta, m.readName);
  if (!op) return op.Diagnostics();
  auto [k, kerr] = settingsDocumentKeyOf(m, d->Id());
  if (kerr) return sdk::diag::FromErr(kerr);
  auto [version, verr] = latestVersionLookup(ctx, static_cast<int64_t>(k.ConfigID), meta);
  if (verr) return sdk::diag::FromErr(verr);
  k.Version = version;
  auto [answer, err] = m.read(op.API(), ctx, k);
  if (err) return callFailed(op, m.readCall, err);
  if (m.extra == SettingsReadExtra::ConfigIDFirst) {
    if (auto serr = d->Set("config_id", Any(k.ConfigID))) {
      return sdk::diag::FromErr(korvel::SetFailed(serr, korvel::SetFailure::Plain));
    }
  }
  auto [doc, derr] = storedDocument(std::move(answer));
  if (derr) return sdk::diag::FromErr(derr);
  std::map<std::string, Any> attrs{{"config_id", Any(k.ConfigID)},
                                   {std::string(m.attribute), Any(std::move(doc))}};
  if (m.policy) attrs["security_policy_id"] = Any(k.SecurityPolicyID);
  if (auto serr = tf::SetAttrs(d, attrs)) {
    return sdk::diag::FromErr(korvel::SetFailed(serr, korvel::SetFailure::Plain));
  }
  if (m.extra == SettingsReadExtra::CanonicalID) d->SetId(base::Sprintf("%d", k.ConfigID));
  return {};
}

// Create and update: the document replaces what the platform holds, then is read back.
Diagnostics writeStep(const SettingsMember& m, bool create, const base::Context& ctx,
                      ResourceData* d, const std::any& meta) {
  auto op = beginOperation(ctx, meta, create ? m.createName : m.updateName);
  if (!op) return op.Diagnostics();
  DocumentKey k;
  if (create) {
    auto [config, err] = tf::GetIntValue("config_id", d);
    if (err) return sdk::diag::FromErr(err);
    k.ConfigID = config;
  } else {
    auto [key, err] = settingsDocumentKeyOf(m, d->Id());
    if (err) return sdk::diag::FromErr(err);
    k = std::move(key);
  }
  auto [version, verr] =
      modifiableVersionLookup(ctx, static_cast<int64_t>(k.ConfigID), m.label, meta);
  if (verr) return sdk::diag::FromErr(verr);
  k.Version = version;
  if (create && m.policy) {
    auto [policy, err] = tf::GetStringValue("security_policy_id", d);
    if (err) return sdk::diag::FromErr(err);
    k.SecurityPolicyID = std::move(policy);
  }
  auto [body, berr] = getJSONPayload(d, m.attribute);
  if (berr) return sdk::diag::FromErr(berr);
  auto [answer, err] = m.write(op.API(), ctx, k, std::move(body));
  if (err) return callFailed(op, create ? m.createCall : m.updateCall, err);
  if (create) {
    d->SetId(m.policy ? base::Sprintf("%d:%s", k.ConfigID, k.SecurityPolicyID)
                      : base::Sprintf("%d", k.ConfigID));
  }
  return settingsDocumentReadStep(m, ctx, d, meta);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> settingsResource(const SettingsMember& member) {
  const SettingsMember* m = &member;
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Required = true};
  std::vector<sdk::schema::CustomizeDiffFunc> checks{verifyConfigIDUnchanged};
  if (m->policy) {
    r->Schema["security_policy_id"] =
        sdk::schema::Schema{.Type = sdk::schema::TypeString, .Required = true};
    checks.push_back(verifySecurityPolicyIDUnchanged);
  }
  r->Schema[std::string(m->attribute)] = documentSchema();
  r->CreateContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return writeStep(*m, true, ctx, d, meta);
  };
  r->ReadContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return settingsDocumentReadStep(*m, ctx, d, meta);
  };
  r->UpdateContext = [m](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return writeStep(*m, false, ctx, d, meta);
  };
  r->DeleteContext = [m](const base::Context& ctx, ResourceData*, const std::any& meta) {
    auto op = beginOperation(ctx, meta, m->deleteName);
    if (!op) return op.Diagnostics();
    op.Log().Info(std::string(m->deleteNotice));
    return Diagnostics{};
  };
  r->CustomizeDiff = sdk::customdiff::All(std::move(checks));
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::snarv

namespace providers::snarv {

std::shared_ptr<sdk::schema::Resource> settingsDataSource(const SettingsDataMember& member) {
  const SettingsDataMember* m = &member;
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Required = true};
  if (m->policy) {
    r->Schema["security_policy_id"] =
        sdk::schema::Schema{.Type = sdk::schema::TypeString, .Required = true};
  }
  r->Schema["json"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Computed = true};
  r->ReadContext = [m](const base::Context& ctx, sdk::schema::ResourceData* d,
                       const std::any& meta) -> sdk::diag::Diagnostics {
    auto op = beginOperation(ctx, meta, m->name);
    if (!op) return op.Diagnostics();
    auto [config, cerr] = tf::GetIntValue("config_id", d);
    if (cerr) return sdk::diag::FromErr(cerr);
    auto [version, verr] = latestVersionLookup(ctx, static_cast<int64_t>(config), meta);
    if (verr) return sdk::diag::FromErr(verr);
    DocumentKey k{.ConfigID = config, .Version = version};
    if (m->policy) {
      auto [policy, perr] = tf::GetStringValue("security_policy_id", d);
      if (perr) return sdk::diag::FromErr(perr);
      k.SecurityPolicyID = std::move(policy);
    }
    auto [answer, err] = m->read(op.API(), ctx, k);
    if (err) return callFailed(op, m->call, err);
    auto [doc, derr] = storedDocument(std::move(answer));
    if (derr) return sdk::diag::FromErr(derr);
    if (auto serr = d->Set("json", sdk::schema::Any(std::move(doc)))) {
      return sdk::diag::FromErr(korvel::SetFailed(serr, korvel::SetFailure::Plain));
    }
    d->SetId(m->policy ? base::Sprintf("%d:%s", k.ConfigID, k.SecurityPolicyID)
                       : base::Sprintf("%d", k.ConfigID));
    return {};
  };
  return r;
}

}  // namespace providers::snarv
