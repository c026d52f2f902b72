// The state of a security policy's evaluation in the latest version, as a text table.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// Resolves the policy of the data source, asks for its evaluation state and stores that as text
// only; no JSON attribute is declared or written. The id is set after the text is stored, so a
// rendering or storing error returns before it.
Diagnostics dataSourceEvalRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceEvalRead");
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfDataSource(ctx, d, m);
  if (err) return sdk::diag::FromErr(err);
  // The extra braces initialise nested aggregates: the three fields sit two levels inside the
  // request.
  auto [eval, get_err] = op.API().GetEval(
      ctx, {{{.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID}}});
  if (get_err) return callFailed(op, "'getEval'", get_err);

  if (auto diags = storeOutputText(d, "EvalDS", eval); !diags.empty()) return diags;
  setConfigID(d, at.configID);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceEval() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = dataSourceEvalRead;
  return r;
}

}  // namespace providers::appsec
