// What upgrading a security policy's rules would change: the current, evaluated and latest
// rule-set versions and the rules and attack groups new, updated or deleted between them.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

Diagnostics dataSourceRuleUpgradeRead(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceRuleUpgradeRead");
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfDataSource(ctx, d, m);
  if (err) return sdk::diag::FromErr(err);
  auto [details, get_err] = op.API().GetRuleUpgrade(
      ctx, {.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID});
  if (get_err) return callFailed(op, "'getRuleUpgrade'", get_err);

  if (auto diags = storeOutputText(d, "RuleUpgradeDetails", details); !diags.empty()) {
    return diags;
  }
  if (auto diags = storeJSON(d, details); !diags.empty()) return diags;
  setConfigID(d, at.configID);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceRuleUpgradeDetails() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["json"] = computedText("JSON representation");
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = dataSourceRuleUpgradeRead;
  return r;
}

}  // namespace providers::appsec
