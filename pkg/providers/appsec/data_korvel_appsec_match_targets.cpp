// The match targets of the latest version, all or one, as JSON and as a table.
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/targets_hosts.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// Looks up the latest version of a configuration, requests its match targets, and stores the
// response as JSON and as rendered text. The version has to be resolved before the request,
// because the targets are asked for by configuration and version together. The schema function
// declares config_id and an optional target id as inputs and installs this read.
Diagnostics dataSourceMatchTargetsRead(const base::Context& ctx, ResourceData* d,
                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceMatchTargetsRead");
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // The attribute may be missing, so the variable starts at 0 to give the request a defined
  // TargetID. The same call serves both cases, and no filtering happens here.
  int64_t target_id = 0;
  if (auto err = korvel::GetValues(d, {korvel::Optional("match_target_id", target_id)})) {
    return sdk::diag::FromErr(err);
  }

  auto [targets, err] = op.API().GetMatchTargets(
      ctx, {.ConfigID = config_id, .ConfigVersion = version, .TargetID = target_id});
  if (err) return callFailed(op, "'getMatchTargets'", err);
  auto [json, json_err] = base::json::Marshal(targets);
  // A marshalling failure is reported under the same call name as a failed request.
  if (json_err) return callFailed(op, "'getMatchTargets'", json_err);
  // Both outputs are stored in one call and come from the same response, so they describe the same
  // set of targets.
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"json", json}, {"output_text", renderMatchTargets(targets)}})) {
    return sdk::diag::FromErr(set_err);
  }
  // The identifier holds only the configuration; the version and the target id are not part of it.
  d->SetId(base::Sprintf("%d", config_id));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceMatchTargets() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["match_target_id"] = optionalSchema(
      sdk::schema::TypeInt,
      "Unique identifier of a specific match target for which to retrieve information");
  r->Schema["json"] = computedText("JSON Export representation");
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = dataSourceMatchTargetsRead;
  return r;
}

}  // namespace providers::appsec
