// The hostname coverage list: tied to no configuration or version.
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/targets_hosts.h"
#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// Fetches the coverage list with an empty request, since the schema declares no input, and stores
// it once as rendered text and once as JSON. The identifier cannot come from the user's input, so
// the read takes it from the response after both outputs are stored.
Diagnostics dataSourceAPIHostnameCoverageRead(const base::Context& ctx, ResourceData* d,
                                              const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceAPIHostnameCoverageRead");
  if (!op) return op.Diagnostics();

  auto [resp, err] = op.API().GetApiHostnameCoverage(ctx, {});
  if (err) return callFailed(op, "'getApiHostnameCoverage'", err);
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"output_text", RenderTemplates("apiHostnameCoverageDS", resp)}})) {
    return sdk::diag::FromErr(set_err);
  }
  auto [json, json_err] = base::json::Marshal(resp);
  if (json_err) return sdk::diag::FromErr(json_err);
  if (auto set_err = korvel::SetValuesPlain(d, {{"json", json}})) {
    return sdk::diag::FromErr(set_err);
  }
  // The last entry that names a configuration.
  for (const auto& entry : resp.HostnameCoverage) {
    // Configuration is tested before its ID is read through it, and an ID of 0 counts as none.
    // There is no break, so a later match overwrites an earlier one: entries with 7, none and 9
    // leave "9". When no entry qualifies, SetId is not called.
    if (entry.Configuration && entry.Configuration->ID != 0) {
      d->SetId(base::Sprintf("%d", entry.Configuration->ID));
    }
  }
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceAPIHostnameCoverage() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["json"] = computedText("JSON representation");
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = dataSourceAPIHostnameCoverageRead;
  return r;
}

}  // namespace providers::appsec
