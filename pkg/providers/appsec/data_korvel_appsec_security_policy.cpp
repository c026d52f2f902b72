// The security policies of the latest version of a configuration, and the one of a given name.
#include <string>
#include <vector>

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

// Resolves the latest version first, because the policy call is made for one version of the
// configuration. The JSON, the id list and the text table take the whole response; the configured
// name only decides which policy fills security_policy_id.
Diagnostics dataSourceSecurityPolicyRead(const base::Context& ctx, ResourceData* d,
                                         const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceSecurityPolicyRead");
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string name;
  if (auto err = korvel::GetValues(d, {korvel::Optional("security_policy_name", name)})) {
    return sdk::diag::FromErr(err);
  }

  auto [policies, err] = op.API().GetSecurityPolicies(
      ctx, {.ConfigID = config_id, .Version = version, .PolicyName = ""});
  if (err) return callFailed(op, "'getSecurityPolicies'", err);

  auto [encoded, json_err] = base::json::Marshal(policies);
  if (json_err) return sdk::diag::FromErr(json_err);
  if (auto set_err = korvel::SetValues(d, {{"json", encoded}})) return sdk::diag::FromErr(set_err);

  // Collects the ids of all policies in the response, in response order. The push comes before the
  // name test in the loop, so a policy of another name is still listed.
  std::vector<std::string> ids;
  for (const auto& p : policies.Policies) {
    ids.push_back(p.PolicyID);
    // The last policy of the name wins.
    if (p.PolicyName != name) continue;
    // Reached only by a policy whose name equals the configured one, compared exactly and with
    // case. When none matches, the loop ends without writing these two attributes and the read
    // still succeeds.
    if (auto set_err = korvel::SetValues(
            d, {{"security_policy_id", p.PolicyID}, {"security_policy_name", p.PolicyName}})) {
      return sdk::diag::FromErr(set_err);
    }
  }
  if (auto set_err = korvel::SetValues(
          d, {{"security_policy_id_list", ids},
              {"output_text", RenderTemplates("securityPoliciesDS", policies)}})) {
    return sdk::diag::FromErr(set_err);
  }
  // Joins configuration and version, so configuration 42 at version 7 gets the id "42:7" and the
  // id changes once a newer version becomes the latest. It is set last, so a read that fails
  // earlier never gets this far.
  d->SetId(base::Sprintf("%d:%d", config_id, version));
  return {};
}

}  // namespace

// The keys declared here must stay the same as the strings the read passes to GetValues and
// SetValues, since the two are tied together by text alone.
std::shared_ptr<sdk::schema::Resource> dataSourceSecurityPolicy() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the security configuration",
  };
  r->Schema["security_policy_name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description = "The name to be given to the security policy",
  };
  r->Schema["security_policy_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "Unique identifier of the security policy",
  };
  r->Schema["security_policy_id_list"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Description = "List of security policy IDs",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  addComputedText(*r, "json", "JSON representation");
  addComputedText(*r, "output_text", "Text representation");
  r->ReadContext = dataSourceSecurityPolicyRead;
  return r;
}

}  // namespace providers::appsec
