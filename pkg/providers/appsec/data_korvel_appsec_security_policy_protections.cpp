// The eight protection switches of one security policy in the latest version: as attributes, as
// JSON and as a text table.
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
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

// Makes a single protections call for the policy at the latest version and spreads the one
// response over three forms: the text table, the JSON and a boolean for each switch.
Diagnostics dataSourcePolicyProtectionsRead(const base::Context& ctx, ResourceData* d,
                                            const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourcePolicyProtectionsRead");
  if (!op) return op.Diagnostics();

  auto [config_id, config_err] = tf::GetIntValue("config_id", d);
  if (config_err) return sdk::diag::FromErr(config_err);
  // The version is not an attribute of this data source; it is looked up on each read, so the
  // switches follow the configuration as new versions appear.
  auto [version, version_err] = getLatestConfigVersion(ctx, static_cast<int64_t>(config_id), m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [policy, policy_err] = tf::GetStringValue("security_policy_id", d);
  if (policy_err) return sdk::diag::FromErr(policy_err);

  ::appsec::GetPolicyProtectionsRequest req;
  req.ConfigID = static_cast<int64_t>(config_id);
  req.Version = version;
  req.PolicyID = policy;
  auto [resp, err] = op.API().GetPolicyProtections(ctx, req);
  if (err) return callFailed(op, "'getPolicyProtections'", err);

  // The table is stored before the JSON is made, so an encoding error below returns with
  // output_text already written but without this read having set the id.
  if (auto set_err =
          korvel::SetValuesPlain(d, {{"output_text", RenderTemplates("protections", resp)}})) {
    return sdk::diag::FromErr(set_err);
  }
  auto [json, json_err] = base::json::Marshal(resp);
  if (json_err) return sdk::diag::FromErr(json_err);
  // Each key must match a name in the switches table of dataSourcePolicyProtections. The two lists
  // are ordered differently, which does no harm because values are paired with attributes by key,
  // but a switch added to one list has to be added to the other.
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"json", json},
              {"apply_api_constraints", resp.ApplyAPIConstraints},
              {"apply_snarv_controls", resp.ApplySnarvControls},
              {"apply_application_layer_controls", resp.ApplyApplicationLayerControls},
              {"apply_malware_controls", resp.ApplyMalwareControls},
              {"apply_network_layer_controls", resp.ApplyNetworkLayerControls},
              {"apply_rate_controls", resp.ApplyRateControls},
              {"apply_reputation_controls", resp.ApplyReputationControls},
              {"apply_slow_post_controls", resp.ApplySlowPostControls}})) {
    return sdk::diag::FromErr(set_err);
  }
  // The id is the configuration id alone; neither the policy nor the version is part of it.
  d->SetId(base::Sprintf("%d", config_id));
  return {};
}

}  // namespace

// Nothing below declares config_id or security_policy_id, which the read needs, so the
// addPolicyAttributes call is what has to supply them.
std::shared_ptr<sdk::schema::Resource> dataSourcePolicyProtections() {
  auto r = std::make_shared<sdk::schema::Resource>();
  addPolicyAttributes(*r);
  // Pairs of attribute name and description. The views point at string literals, which live as
  // long as the program, so keeping the table static is sound.
  static constexpr std::pair<std::string_view, std::string_view> switches[] = {
      {"apply_api_constraints", "Whether to enable API constraints"},
      {"apply_application_layer_controls", "Whether to enable application layer controls"},
      {"apply_snarv_controls", "Whether to enable snarv controls"},
      {"apply_malware_controls", "Whether to enable malware controls"},
      {"apply_network_layer_controls", "Whether to enable network layer controls"},
      {"apply_rate_controls", "Whether to enable rate controls"},
      {"apply_reputation_controls", "Whether to enable reputation controls"},
      {"apply_slow_post_controls", "Whether to enable slow post controls"},
  };
  // Each switch becomes a computed boolean: the user cannot set it and only the read fills it. The
  // views are turned into strings because the schema keeps its own key and description.
  for (const auto& [name, description] : switches) {
    r->Schema[std::string(name)] = Schema{
        .Type = sdk::schema::TypeBool,
        .Computed = true,
        .Description = std::string(description),
    };
  }
  addComputedText(*r, "json", "JSON representation");
  addComputedText(*r, "output_text", "Text representation");
  r->ReadContext = dataSourcePolicyProtectionsRead;
  return r;
}

}  // namespace providers::appsec
