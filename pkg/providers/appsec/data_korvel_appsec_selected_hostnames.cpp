// The selected hostnames of the latest version.
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/targets_hosts.h"
#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// Looks up the latest version, fetches its selected hosts once and stores them in three forms. The
// hostnames list keeps just the name of each entry, while the JSON and the text table are made
// from the whole response.
Diagnostics dataSourceSelectedHostnamesRead(const base::Context& ctx, ResourceData* d,
                                            const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceSelectedHostnamesRead");
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);

  auto [resp, err] =
      op.API().GetSelectedHostnames(ctx, {.ConfigID = config_id, .Version = version});
  if (err) return callFailed(op, "'getSelectedHostnames'", err);
  auto [json, json_err] = base::json::Marshal(resp);
  if (json_err) return sdk::diag::FromErr(json_err);
  std::vector<std::string> hosts;
  // One name is appended for each entry, so the final size is known and the list is allocated
  // once. Response order and duplicates are kept.
  hosts.reserve(resp.HostnameList.size());
  for (const auto& h : resp.HostnameList) hosts.push_back(h.Hostname);
  // All attributes go in with one call, after the JSON has been encoded, so an encoding error
  // leaves none of them written. The list is moved in and must not be used afterwards.
  if (auto set_err =
          korvel::SetValuesPlain(d, {{"hostnames_json", json},
                                     {"hostnames", std::move(hosts)},
                                     {"config_id", config_id},
                                     {"output_text", RenderTemplates("selectedHostsDS", resp)}})) {
    return sdk::diag::FromErr(set_err);
  }
  // Only the configuration identifies the result, so the id stays the same when a newer version
  // becomes the latest.
  d->SetId(base::Sprintf("%d", config_id));
  return {};
}

}  // namespace

// The three computed attributes carry the same names as the keys the read writes; config_id is the
// sole input.
std::shared_ptr<sdk::schema::Resource> dataSourceSelectedHostnames() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["hostnames"] = computedSchema(sdk::schema::TypeList, "List of hostnames");
  r->Schema["hostnames_json"] = computedText("JSON List of hostnames");
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = dataSourceSelectedHostnamesRead;
  return r;
}

}  // namespace providers::appsec
