// Renames an existing security policy; destroying it leaves the policy as it is.
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/security_policies.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Applies a new name to a policy that must already exist, in both create and update, through the
// shared renamePolicy. Create takes the configuration and policy from the attributes and sets the
// ID only after the rename succeeded; update takes them from that ID. Both work on the version
// from getModifiableConfigVersion and end in the read, which stores the name the platform reports.
// Delete sends no request.
constexpr std::string_view kSecurityPolicyRenameWord = "securityPolicyRename";

// Because the name comes from the platform, a rename made elsewhere enters the state here and
// shows up as a difference in the next plan.
Diagnostics resourceSecurityPolicyRenameRead(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecurityPolicyRenameRead", Entry::In);
  if (!op) return op.Diagnostics();

  PolicyID id;
  ::appsec::GetSecurityPolicyResponse policy;
  if (auto diags = readPolicy(op, d, m, id, policy); !diags.empty()) return diags;
  if (auto set_err = korvel::SetValues(d, {{"config_id", id.configID},
                                           {"security_policy_id", id.policyID},
                                           {"security_policy_name", policy.PolicyName}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

Diagnostics resourceSecurityPolicyRenameCreate(const base::Context& ctx, ResourceData* d,
                                               const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecurityPolicyRenameCreate", Entry::In);
  if (!op) return op.Diagnostics();

  // Filled in two steps: configID first, since the version lookup needs it, then policyID together
  // with the name.
  PolicyID id;
  if (auto err = korvel::GetValues(d, {{"config_id", id.configID}})) {
    return sdk::diag::FromErr(err);
  }
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, id.configID, kSecurityPolicyRenameWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string name;
  if (auto err = korvel::GetValues(
          d, {{"security_policy_id", id.policyID}, {"security_policy_name", name}})) {
    return sdk::diag::FromErr(err);
  }
  // Diagnostics from the rename end the create before SetId, so a failed rename leaves the
  // resource without an ID.
  if (auto diags = renamePolicy(op, d, id, version); !diags.empty()) return diags;
  // Joins the two parts the way splitPolicyID expects them: configuration 12 and policy "abcd_345"
  // give "12:abcd_345". The read on the next line already relies on it.
  d->SetId(base::Sprintf("%d:%s", id.configID, id.policyID));
  return resourceSecurityPolicyRenameRead(ctx, d, m);
}

Diagnostics resourceSecurityPolicyRenameUpdate(const base::Context& ctx, ResourceData* d,
                                               const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecurityPolicyRenameUpdate", Entry::In);
  if (!op) return op.Diagnostics();

  // The policy to rename comes from the stored ID, not from the attributes, so it is the same one
  // that create renamed.
  auto [id, id_err] = splitPolicyID(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, id.configID, kSecurityPolicyRenameWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  if (auto diags = renamePolicy(op, d, id, version); !diags.empty()) return diags;
  return resourceSecurityPolicyRenameRead(ctx, d, m);
}

// The resource data has no name because nothing in it is needed. Beginning the operation can still
// fail, and that failure is returned.
Diagnostics resourceSecurityPolicyRenameDelete(const base::Context& ctx, ResourceData*,
                                               const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecurityPolicyRenameDelete");
  if (!op) return op.Diagnostics();
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceSecurityPolicyRename() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the security configuration",
  };
  // Required, unlike in the resource that makes policies: there the platform assigns the
  // identifier, while here the user must say which policy to rename.
  r->Schema["security_policy_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Unique identifier of the security policy",
  };
  r->Schema["security_policy_name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "New name to be given to the security policy",
  };
  // No importer is set, so this resource starts from a create, which performs the rename.
  r->CreateContext = resourceSecurityPolicyRenameCreate;
  r->ReadContext = resourceSecurityPolicyRenameRead;
  r->UpdateContext = resourceSecurityPolicyRenameUpdate;
  r->DeleteContext = resourceSecurityPolicyRenameDelete;
  r->CustomizeDiff = VerifyIDUnchanged;
  return r;
}

}  // namespace providers::appsec
