// The WAF mode of a security policy in the latest version, with the rule-set versions and the
// state of a running evaluation.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// Fetches one record for the policy and stores it whole as a table and as JSON, then field by
// field. The steps run in that order and stop at the first failure, with the id set last.
Diagnostics dataSourceWAFModeRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceWAFModeRead");
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfDataSource(ctx, d, m);
  if (err) return sdk::diag::FromErr(err);
  // The outer braces build the request and the inner ones its first element, which holds the three
  // fields. Dropping a pair would make the field names apply to the wrong level.
  auto [mode, get_err] = op.API().GetWAFMode(
      ctx, {{.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID}});
  if (get_err) return callFailed(op, "'getWAFMode'", get_err);

  if (auto diags = storeOutputText(d, "wafModesDS", mode); !diags.empty()) return diags;
  if (auto diags = storeJSON(d, mode); !diags.empty()) return diags;
  // Attribute and field names do not line up by themselves: eval_status takes Eval, whereas
  // eval_ruleset takes Evaluating and eval_expiration_date takes Expires. All are stored as the
  // response gives them.
  if (auto set_err = korvel::SetValuesPlain(d, {{"current_ruleset", mode.Current},
                                                {"mode", mode.Mode},
                                                {"eval_status", mode.Eval},
                                                {"eval_ruleset", mode.Evaluating},
                                                {"eval_expiration_date", mode.Expires}})) {
    return sdk::diag::FromErr(set_err);
  }
  setConfigID(d, at.configID);
  return {};
}

}  // namespace

// config_id and security_policy_id are the inputs; the rest is computed text, so even the expiry
// is a string that is neither parsed nor checked here.
std::shared_ptr<sdk::schema::Resource> dataSourceWAFMode() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["json"] = computedText("JSON representation");
  r->Schema["mode"] = computedText("Security policy mode");
  r->Schema["current_ruleset"] = computedText("Current ruleset version and date of introduction");
  r->Schema["eval_ruleset"] = computedText("Version of the ruleset under evaluation");
  r->Schema["eval_status"] = computedText("Whether evaluation mode is enabled or disabled");
  r->Schema["eval_expiration_date"] =
      computedText("Timestamp indicating when evaluation mode expires");
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = dataSourceWAFModeRead;
  return r;
}

}  // namespace providers::appsec
