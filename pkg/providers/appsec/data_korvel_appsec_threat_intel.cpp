// The threat intelligence switch of a security policy in the latest version.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// Finds the policy at its version through policyOfDataSource, fetches the setting and stores it as
// a table, as JSON and as the plain switch value.
Diagnostics dataSourceThreatIntelRead(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceThreatIntelRead");
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfDataSource(ctx, d, m);
  if (err) return sdk::diag::FromErr(err);
  // The second error needs a name of its own, because err is already bound in this scope by the
  // lookup above.
  auto [intel, get_err] = op.API().GetThreatIntel(
      ctx, {.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID});
  if (get_err) return callFailed(op, "'getThreatIntel'", get_err);

  // The store helpers report through diagnostics, where an empty list means success. The first one
  // that is not empty ends the read, so later attributes and the id are not written.
  if (auto diags = storeOutputText(d, "threatIntelDS", intel); !diags.empty()) return diags;
  if (auto diags = storeJSON(d, intel); !diags.empty()) return diags;
  if (auto set_err = korvel::SetValuesPlain(d, {{"threat_intel", intel.ThreatIntel}})) {
    return sdk::diag::FromErr(set_err);
  }
  setConfigID(d, at.configID);
  return {};
}

}  // namespace

// threat_intel is computed text and not a boolean, because the read passes on the value of the
// response as it came.
std::shared_ptr<sdk::schema::Resource> dataSourceThreatIntel() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["threat_intel"] =
      computedText("Reports the threat Intelligence setting, either \"on\" or \"off\"");
  r->Schema["json"] = computedText("JSON representation");
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = dataSourceThreatIntelRead;
  return r;
}

}  // namespace providers::appsec
