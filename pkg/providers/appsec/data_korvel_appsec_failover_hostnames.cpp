// The failover hostnames of a configuration: they belong to no version.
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

// Publishes one configuration's failover hostnames in three forms: text rendered from a template,
// the JSON of the whole response, and a plain list of names. The schema function at the end
// declares the attributes and installs the read as ReadContext, so the keys stored here have to
// match the keys declared there. A failing step returns its diagnostics at once, and the
// identifier is set last, after the attributes are stored.
Diagnostics dataSourceFailoverHostnamesRead(const base::Context& ctx, ResourceData* d,
                                            const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceFailoverHostnamesRead");
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [resp, err] = op.API().GetFailoverHostnames(ctx, {.ConfigID = config_id});
  if (err) return callFailed(op, "'getFailoverHostnames'", err);

  if (auto set_err = korvel::SetValuesPlain(
          d, {{"output_text", RenderTemplates("failoverHostnamesDS", resp)}})) {
    return sdk::diag::FromErr(set_err);
  }
  auto [json, json_err] = base::json::Marshal(resp);
  if (json_err) return sdk::diag::FromErr(json_err);
  // Reduces the response entries to their Hostname strings, in response order. An empty response
  // gives an empty list, which is still stored.
  std::vector<std::string> hosts;
  hosts.reserve(resp.HostnameList.size());
  for (const auto& h : resp.HostnameList) hosts.push_back(h.Hostname);
  if (auto set_err = korvel::SetValuesPlain(d, {{"json", json}, {"hostnames", std::move(hosts)}})) {
    return sdk::diag::FromErr(set_err);
  }
  // The configuration number is the whole identifier, so config_id 42 gives "42".
  d->SetId(base::Sprintf("%d", config_id));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceFailoverHostnames() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["hostnames"] = computedSchema(sdk::schema::TypeList, "List of hostnames");
  r->Schema["json"] = computedText("JSON representation");
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = dataSourceFailoverHostnamesRead;
  return r;
}

}  // namespace providers::appsec
