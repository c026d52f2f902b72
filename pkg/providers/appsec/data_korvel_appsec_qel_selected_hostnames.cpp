// The protected and evaluated hostnames of a policy; for a configuration of the "PVX" product,
// which keeps no such lists, its selected hostnames and match targets instead.
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/selected_hostnames.h"
#include "pkg/providers/appsec/targets_hosts.h"
#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {

// One row of the protected and evaluated hostnames table.
struct qelSelectedHostnamesOutputText {
  std::string PolicyID;
  std::string Hostname;
  // Either "protected" or "evaluated", according to the response list the hostname came from.
  std::string Status;
};
// Ties each field to its JSON name; a field added to the struct needs an entry here as well.
KORVEL_JSON_RECORD(qelSelectedHostnamesOutputText, (PolicyID, "PolicyID"), (Hostname, "Hostname"),
                   (Status, "Status"))

namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// The "PVX" path. It makes two requests for the same version, storing the selected hostnames
// before it asks for the match targets, so a failure of the second request returns an error with
// selected_hosts already written. The protected_hosts, evaluated_hosts and json attributes are not
// written on this path.
Diagnostics readSelectedAndTargets(const Operation& op, ResourceData* d, int64_t configID,
                                   int64_t version) {
  auto [hosts, hosts_err] = readSelectedHostnames(op.Ctx(), op.API(), configID, version);
  if (hosts_err) return callFailed(op, "'getSelectedHostnames'", hosts_err);
  if (auto set_err = korvel::SetValuesPlain(d, {{"selected_hosts", std::move(hosts)}})) {
    return sdk::diag::FromErr(set_err);
  }
  // TargetID is left out of the request, so it keeps its default and no single target is asked
  // for.
  auto [targets, err] =
      op.API().GetMatchTargets(op.Ctx(), {.ConfigID = configID, .ConfigVersion = version});
  if (err) return callFailed(op, "'getMatchTargets'", err);
  auto [json, json_err] = base::json::Marshal(targets);
  if (json_err) return callFailed(op, "'getMatchTargets'", json_err);
  // The JSON goes under match_targets here, not under json, while output_text is the one attribute
  // that both paths write.
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"match_targets", json}, {"output_text", renderMatchTargets(targets)}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// The path for products other than "PVX". One request returns both hostname lists, which are
// stored as attributes, marshalled whole into json, and flattened into rows for the text output.
Diagnostics readPolicyLists(const Operation& op, ResourceData* d, int64_t configID, int64_t version,
                            const std::string& policyID) {
  auto [resp, err] = op.API().GetQELSelectedHostnames(
      op.Ctx(), {.ConfigID = configID, .Version = version, .SecurityPolicyID = policyID});
  if (err) return callFailed(op, "'getQELSelectedHostnames'", err);
  if (auto set_err = korvel::SetValuesPlain(d, {{"protected_hosts", resp.ProtectedHosts},
                                                {"evaluated_hosts", resp.EvaluatedHosts}})) {
    return sdk::diag::FromErr(set_err);
  }
  auto [json, json_err] = base::json::Marshal(resp);
  if (json_err) return sdk::diag::FromErr(json_err);

  std::vector<qelSelectedHostnamesOutputText> rows;
  // Protected rows come first, then evaluated ones, each in response order. With protected a and b
  // and evaluated c, the table gets three rows: a protected, b protected, c evaluated. A hostname
  // in both lists gets two rows.
  rows.reserve(resp.ProtectedHosts.size() + resp.EvaluatedHosts.size());
  for (const auto& h : resp.ProtectedHosts) rows.push_back({policyID, h, "protected"});
  for (const auto& h : resp.EvaluatedHosts) rows.push_back({policyID, h, "evaluated"});
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"json", json}, {"output_text", RenderTemplates("QELSelectedHostsDS", rows)}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// Gathers the inputs, then lets the configuration's product decide which of the two helpers fills
// the attributes. The helpers share the Operation and the version resolved here, and they set no
// identifier; that is left to this function once they succeed.
Diagnostics dataSourceQELSelectedHostnamesRead(const base::Context& ctx, ResourceData* d,
                                               const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceQELSelectedHostnamesRead");
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string policy_id;
  if (auto err = korvel::GetValues(d, {{"security_policy_id", policy_id}})) {
    return sdk::diag::FromErr(err);
  }
  // The product is known only from the configuration itself, so this request has to precede the
  // choice below.
  auto [cfg, cfg_err] = op.API().GetConfiguration(ctx, {.ConfigID = config_id});
  if (cfg_err) return callFailed(op, "'getConfiguration'", cfg_err);

  // Exactly one helper runs. The policy id is passed only to readPolicyLists, as the "PVX"
  // requests are made for the configuration and version alone.
  Diagnostics diags = cfg.TargetProduct == "PVX"
                          ? readSelectedAndTargets(op, d, config_id, version)
                          : readPolicyLists(op, d, config_id, version, policy_id);
  // Empty diagnostics mean success; anything else is returned before the identifier is set.
  if (!diags.empty()) return diags;
  // Joins configuration and policy, so config_id 42 with policy "abc" gives "42:abc". The policy
  // is included on the "PVX" path too, although its requests do not use it.
  d->SetId(base::Sprintf("%d:%s", config_id, policy_id));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceQELSelectedHostnames() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] =
      requiredSchema(sdk::schema::TypeString, "Unique identifier of the security policy");
  r->Schema["protected_hosts"] =
      computedSchema(sdk::schema::TypeSet, "JSON List of protected hostnames");
  r->Schema["evaluated_hosts"] =
      computedSchema(sdk::schema::TypeSet, "JSON List of evaluated hostnames");
  // Filled only on the "PVX" path, as is match_targets below, whereas protected_hosts,
  // evaluated_hosts and json are filled only on the other one. All are declared because the
  // product is not known until the read.
  r->Schema["selected_hosts"] = computedSchema(
      sdk::schema::TypeSet, "JSON List of selected hostnames (for non-QEL accounts)");
  r->Schema["match_targets"] = computedText("Match target information (for non-QEL accounts)");
  r->Schema["json"] = computedText("JSON representation");
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = dataSourceQELSelectedHostnamesRead;
  return r;
}

}  // namespace providers::appsec
