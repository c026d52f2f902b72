// The API endpoints of the latest version or of one of its policies, optionally of one name.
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

// The configuration id is read first because the version lookup needs it, and the version is
// needed for the request. Each failing step returns before any attribute is set.
Diagnostics dataSourceAPIEndpointsRead(const base::Context& ctx, ResourceData* d,
                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceAPIEndpointsRead");
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // Both filters are optional. One that is not configured stays an empty string and is passed on
  // in the request as such.
  std::string policy_id, name;
  if (auto err = korvel::GetValues(d, {korvel::Optional("security_policy_id", policy_id),
                                       korvel::Optional("api_name", name)})) {
    return sdk::diag::FromErr(err);
  }

  auto [resp, err] = op.API().GetApiEndpoints(
      ctx, {.ConfigID = config_id, .Version = version, .Name = name, .PolicyID = policy_id});
  if (err) return callFailed(op, "'getApiEndpoints'", err);
  auto [json, json_err] = base::json::Marshal(resp);
  if (json_err) return sdk::diag::FromErr(json_err);
  std::vector<int64_t> ids;
  ids.reserve(resp.APIEndpoints.size());
  // The IDs keep the order of the reply, so `id_list` lines up with the endpoints in `json`.
  for (const auto& e : resp.APIEndpoints) ids.push_back(e.ID);
  if (auto set_err =
          korvel::SetValuesPlain(d, {{"output_text", RenderTemplates("apiEndpointsDS", resp)},
                                     {"json", json},
                                     {"id_list", std::move(ids)}})) {
    return sdk::diag::FromErr(set_err);
  }
  // The first endpoint's ID stands for the whole result: a reply with 7 and 9 gives the id `7`.
  // `front()` is undefined on an empty vector, hence the check; the outputs have been set by then
  // either way.
  if (!resp.APIEndpoints.empty()) d->SetId(base::Sprintf("%d", resp.APIEndpoints.front().ID));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceAPIEndpoints() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] =
      optionalSchema(sdk::schema::TypeString, "Unique identifier of the security policy");
  r->Schema["api_name"] = optionalSchema(sdk::schema::TypeString, "Name of the API endpoint");
  auto ids = computedSchema(sdk::schema::TypeList, "List of endpoint IDs");
  // The element type has to agree with the integers the read stores in `id_list`. It is set before
  // the assignment below, which copies `ids`; a later change to the local would not reach the
  // schema.
  ids.Elem = sdk::schema::Elem(sdk::schema::TypeInt);
  r->Schema["id_list"] = ids;
  r->Schema["json"] = computedText("JSON representation");
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = dataSourceAPIEndpointsRead;
  return r;
}

}  // namespace providers::appsec
