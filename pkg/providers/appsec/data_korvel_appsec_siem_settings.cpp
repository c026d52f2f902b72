// The SIEM settings of the latest version of a configuration.
#include <string>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Fetches the settings of the latest version with one call. Any failing step returns its error at
// once, so the id is set only when the lookup, the call and both writes have succeeded.
Diagnostics dataSourceSiemSettingsRead(const base::Context& ctx, ResourceData* d,
                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceSiemSettingsRead");
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [settings, err] = op.API().GetSiemSettings(ctx, {.ConfigID = config_id, .Version = version});
  if (err) return callFailed(op, "'getSiemSettings'", err);

  // The settings table, then the table of the policies they name.
  std::string text = RenderTemplates("siemsettingsDS", settings);
  // Both templates render the same response, and the second result is appended directly to the
  // first, so output_text holds two tables in one string. Any gap between them has to come from
  // the templates.
  text += RenderTemplates("siempoliciesDS", settings);
  if (auto set_err = d->Set("output_text", text)) return sdk::diag::FromErr(set_err);

  // The JSON is encoded from the whole settings record and is independent of the text above, which
  // is already stored if the encoding fails.
  auto [encoded, json_err] = base::json::Marshal(settings);
  if (json_err) return sdk::diag::FromErr(json_err);
  if (auto set_err = korvel::SetValues(d, {{"json", encoded}})) return sdk::diag::FromErr(set_err);
  // The version is left out of the id, so it stays the same as the configuration gains versions.
  d->SetId(base::Sprintf("%d", config_id));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceSiemSettings() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the security configuration",
  };
  addComputedText(*r, "json", "JSON representation");
  addComputedText(*r, "output_text", "Text representation");
  r->ReadContext = dataSourceSiemSettingsRead;
  return r;
}

}  // namespace providers::appsec
