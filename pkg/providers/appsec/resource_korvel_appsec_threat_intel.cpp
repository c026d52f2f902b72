// The threat intelligence switch of a security policy. Destroying the resource leaves the
// switch as it is.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

constexpr std::string_view kWord = "threatIntel";

Diagnostics resourceThreatIntelRead(const base::Context& ctx, ResourceData* d,
                                    const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceThreatIntelRead", Entry::InSpaced);
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfID(ctx, d->Id(), kConfigPolicyForm, VersionLookup::Latest(), m);
  if (err) return sdk::diag::FromErr(err);
  auto [intel, get_err] = op.API().GetThreatIntel(
      ctx, {.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID});
  if (get_err) {
    // Logged as a warning, unlike the other failed calls.
    op.Log().Warnf("calling 'getThreatIntel': %s", get_err->Text());
    return sdk::diag::FromErr(get_err);
  }

  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", at.configID},
                                                {"security_policy_id", at.policyID},
                                                {"threat_intel", intel.ThreatIntel}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

base::error setSwitch(const Operation& op, const PolicyAt& at, const std::string& value) {
  return op.API()
      .UpdateThreatIntel(op.Ctx(), {.ConfigID = at.configID,
                                    .Version = at.version,
                                    .PolicyID = at.policyID,
                                    .ThreatIntel = value})
      .err;
}

Diagnostics resourceThreatIntelCreate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceThreatIntelCreate", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, config_err] = configIDOf(d);
  if (config_err) return sdk::diag::FromErr(config_err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string policy, value;
  if (auto err =
          korvel::GetValues(d, {{"security_policy_id", policy}, {"threat_intel", value}})) {
    return sdk::diag::FromErr(err);
  }

  if (auto err = setSwitch(op, {config_id, version, policy}, value)) {
    return callFailed(op, "'createThreatIntel'", err);
  }
  d->SetId(policyResourceID(config_id, policy));
  return resourceThreatIntelRead(ctx, d, m);
}

Diagnostics resourceThreatIntelUpdate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceThreatIntelUpdate", Entry::In);
  if (!op) return op.Diagnostics();

  auto [at, err] =
      policyOfID(ctx, d->Id(), kConfigPolicyForm, VersionLookup::Modifiable(kWord), m);
  if (err) return sdk::diag::FromErr(err);
  std::string value;
  if (auto get_err = korvel::GetValues(d, {{"threat_intel", value}})) {
    return sdk::diag::FromErr(get_err);
  }

  if (auto put_err = setSwitch(op, at, value)) {
    return callFailed(op, "'updateThreatIntel'", put_err);
  }
  return resourceThreatIntelRead(ctx, d, m);
}

Diagnostics resourceThreatIntelDelete(const base::Context& ctx, ResourceData*,
                                      const std::any& m) {
  // The switch keeps its value; only the line is written.
  auto op = beginOperation(ctx, m, "resourceThreatIntelDelete", Entry::In);
  return op ? Diagnostics{} : op.Diagnostics();
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceThreatIntel() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["threat_intel"] = oneOfText("Whether threat intelligence protection should be on or off",
                                        {"on", "off"}, /*required=*/true);
  r->CreateContext = resourceThreatIntelCreate;
  r->ReadContext = resourceThreatIntelRead;
  r->UpdateContext = resourceThreatIntelUpdate;
  r->DeleteContext = resourceThreatIntelDelete;
  importsByIdentifier(*r);
  return r;
}

}  // namespace providers::appsec
