#include "pkg/providers/appsec/protection_switches.h"

#include <string>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/templates.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constexpr std::string_view kForm = "configID:securityPolicyID";

std::string named(const ProtectionSwitch& m, std::string_view step) {
  std::string out(m.constructor);
  out += step;
  return out;
}

// The policy of the identifier (the version left to the caller).
base::Result<SwitchKey> keyOf(const ResourceData* d) {
  auto [parts, err] = splitID(d->Id(), 2, kForm);
  if (err) return {{}, err};
  auto [config_id, conv_err] = parseIDPart(parts[0]);
  if (conv_err) return {{}, conv_err};
  return {SwitchKey{.ConfigID = config_id, .PolicyID = parts[1]}, nullptr};
}

Diagnostics readSwitch(const ProtectionSwitch& m, const base::Context& ctx, ResourceData* d,
                       const std::any& meta) {
  auto op = beginOperation(ctx, meta, named(m, "Read"), Entry::In);
  if (!op) return op.Diagnostics();
  auto [key, key_err] = keyOf(d);
  if (key_err) return sdk::diag::FromErr(key_err);
  auto [version, version_err] = getLatestConfigVersion(ctx, key.ConfigID, meta);
  if (version_err) return sdk::diag::FromErr(version_err);
  key.Version = version;

  auto [controls, err] = m.ops.read(op.API(), ctx, key);
  if (err) return callFailed(op, m.readCall, err);
  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", key.ConfigID},
                                                {"security_policy_id", key.PolicyID},
                                                {"enabled", controls.*m.field}})) {
    return sdk::diag::FromErr(set_err);
  }
  // The table shows all eight switches of the policy, not only this type's.
  if (auto set_err =
          korvel::SetValuesPlain(d, {{"output_text", RenderTemplates("protections", controls)}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

Diagnostics createSwitch(const ProtectionSwitch& m, const base::Context& ctx, ResourceData* d,
                         const std::any& meta) {
  auto op = beginOperation(ctx, meta, named(m, "Create"), Entry::In);
  if (!op) return op.Diagnostics();

  auto tolerant = [&m](auto got) { return m.tolerateMissingIDs ? korvel::OrZero(got) : got; };
  auto [config_id, config_err] = tolerant(tf::GetIntValue("config_id", d));
  if (config_err) return sdk::diag::FromErr(config_err);
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, static_cast<int64_t>(config_id), m.createWord, meta);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [policy, policy_err] = tolerant(tf::GetStringValue("security_policy_id", d));
  if (policy_err) return sdk::diag::FromErr(policy_err);
  auto [enabled, enabled_err] = tf::GetBoolValue("enabled", d);
  if (enabled_err) return sdk::diag::FromErr(enabled_err);

  SwitchKey key{
      .ConfigID = static_cast<int64_t>(config_id), .Version = version, .PolicyID = policy};
  if (auto err = m.ops.write(op.API(), ctx, key, enabled)) return callFailed(op, m.createCall, err);
  d->SetId(base::Sprintf("%d:%s", key.ConfigID, key.PolicyID));
  return readSwitch(m, ctx, d, meta);
}

// Update and delete: the policy always comes from the identifier.
Diagnostics writeSwitch(const ProtectionSwitch& m, const base::Context& ctx, ResourceData* d,
                        const std::any& meta, bool destroy) {
  auto op = beginOperation(ctx, meta, named(m, destroy ? "Delete" : "Update"), Entry::In);
  if (!op) return op.Diagnostics();
  auto [key, key_err] = keyOf(d);
  if (key_err) return sdk::diag::FromErr(key_err);
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, key.ConfigID, destroy ? m.createWord : m.updateWord, meta);
  if (version_err) return sdk::diag::FromErr(version_err);
  key.Version = version;

  bool enabled = false;  // a destroyed switch is off, whatever it was
  if (!destroy) {
    auto [value, err] = tf::GetBoolValue("enabled", d);
    if (err) return sdk::diag::FromErr(err);
    enabled = value;
  }
  if (auto err = m.ops.write(op.API(), ctx, key, enabled)) return callFailed(op, m.writeCall, err);
  if (destroy) return {};
  return readSwitch(m, ctx, d, meta);
}

// The table shows the switch, so a planned change of it leaves the table unknown until applied;
// a plan that kept the old table would be contradicted by the apply. A switch still unknown
// (which reads as off) may change it too.
base::error tableFollowsSwitch(const base::Context&, sdk::schema::ResourceDiff* d,
                               const std::any&) {
  if (d->Id().empty() || !tf::MayChange(*d, "enabled")) return nullptr;
  return d->SetNewComputed("output_text");
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> protectionSwitchResource(const ProtectionSwitch& m) {
  auto r = std::make_shared<sdk::schema::Resource>();
  addPolicyAttributes(*r);
  r->Schema["enabled"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Required = true,
      .Description = std::string(m.description),
  };
  addComputedText(*r, "output_text", "Text representation");
  // The row is a constant of its type's file.
  const ProtectionSwitch* p = &m;
  r->CreateContext = [p](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return createSwitch(*p, ctx, d, meta);
  };
  r->ReadContext = [p](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return readSwitch(*p, ctx, d, meta);
  };
  r->UpdateContext = [p](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return writeSwitch(*p, ctx, d, meta, false);
  };
  r->DeleteContext = [p](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return writeSwitch(*p, ctx, d, meta, true);
  };
  r->CustomizeDiff = sdk::customdiff::All({VerifyIDUnchanged, tableFollowsSwitch});
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec
