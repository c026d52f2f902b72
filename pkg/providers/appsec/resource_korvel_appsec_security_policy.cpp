// A security policy in the modifiable version of a configuration: made fresh or as a clone of
// another policy, renamed when its name changes (its prefix never changes), removed on destroy
// unless the latest version is live on a network.
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/security_policies.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Manages the life of one policy through four handlers and two plan-time hooks. Create chooses
// between two API calls and stores the ID as "configID:policyID"; update and delete split it
// again. Create, update and delete all ask for a modifiable version, and the first two end in the
// read, which fills the state. At plan time suppressOnceSet hides later changes of
// default_settings and verifyPrefixUnchanged refuses a new prefix, which leaves the name as the
// one thing an update sends.
constexpr std::string_view kSecurityPolicyWord = "securityPolicy";

// The prefix is not taken from a field of its own: policyPrefix derives it from the policy's
// identifier, so an imported policy gets one too.
Diagnostics resourceSecurityPolicyRead(const base::Context& ctx, ResourceData* d,
                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecurityPolicyRead", Entry::In);
  if (!op) return op.Diagnostics();

  // readPolicy fills both of these. When it returns diagnostics the read stops and leaves the
  // state as it was.
  PolicyID id;
  ::appsec::GetSecurityPolicyResponse policy;
  if (auto diags = readPolicy(op, d, m, id, policy); !diags.empty()) return diags;

  // The platform does not say how a policy was made; the value configured at creation stays.
  if (auto set_err =
          korvel::SetValues(d, {{"config_id", id.configID},
                                {"security_policy_name", policy.PolicyName},
                                {"security_policy_prefix", policyPrefix(policy.PolicyID)},
                                {"security_policy_id", policy.PolicyID},
                                {"default_settings", true}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

Diagnostics resourceSecurityPolicyCreate(const base::Context& ctx, ResourceData* d,
                                         const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecurityPolicyCreate", Entry::In);
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  // The version lookup needs the configuration ID, so it is read ahead of the other attributes.
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kSecurityPolicyWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);

  // The name and the prefix are required. The other two may be missing, and from then stays empty,
  // which selects the plain create below.
  std::string name, prefix, from;
  bool default_settings = false;
  if (auto err = korvel::GetValues(d, {{"security_policy_name", name},
                                       {"security_policy_prefix", prefix},
                                       korvel::Optional("default_settings", default_settings),
                                       korvel::Optional("create_from_security_policy_id", from)})) {
    return sdk::diag::FromErr(err);
  }

  // A source policy selects the clone call. That request has no place for default_settings, so the
  // switch counts only for a policy made fresh.
  if (!from.empty()) {
    auto [clone, err] = op.API().CreateSecurityPolicyClone(ctx, {.ConfigID = config_id,
                                                                 .Version = version,
                                                                 .CreateFromSecurityPolicy = from,
                                                                 .PolicyName = name,
                                                                 .PolicyPrefix = prefix});
    if (err) return callFailed(op, "'createSecurityPolicyClone'", err);
    // The policy part is the identifier the platform returned, not one put together from the
    // prefix. Configuration 12 and policy "abcd_345" give "12:abcd_345". The ID must be set before
    // the read, which depends on it.
    d->SetId(base::Sprintf("%d:%s", config_id, clone.PolicyID));
    return resourceSecurityPolicyRead(ctx, d, m);
  }

  auto [created, err] = op.API().CreateSecurityPolicy(ctx, {.ConfigID = config_id,
                                                            .Version = version,
                                                            .PolicyName = name,
                                                            .PolicyPrefix = prefix,
                                                            .DefaultSettings = default_settings});
  if (err) return callFailed(op, "'createSecurityPolicy'", err);
  if (auto set_err = korvel::SetValues(d, {{"security_policy_id", created.PolicyID},
                                           {"security_policy_name", created.PolicyName}})) {
    return sdk::diag::FromErr(set_err);
  }
  // Same form as on the clone path, so the other handlers need not know how the policy was made.
  d->SetId(base::Sprintf("%d:%s", config_id, created.PolicyID));
  return resourceSecurityPolicyRead(ctx, d, m);
}

// A change of another attribute, such as create_from_security_policy_id, also lands here. It sends
// no rename and only refreshes the state.
Diagnostics resourceSecurityPolicyUpdate(const base::Context& ctx, ResourceData* d,
                                         const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecurityPolicyUpdate", Entry::In);
  if (!op) return op.Diagnostics();

  auto [id, id_err] = splitPolicyID(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, id.configID, kSecurityPolicyWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);

  // Only the name can change on the platform; a new prefix is refused at plan.
  if (!d->HasChange("security_policy_name")) return resourceSecurityPolicyRead(ctx, d, m);
  // The new name is not an argument: renamePolicy has to take it from d, while id and version say
  // which policy to rename.
  if (auto diags = renamePolicy(op, d, id, version); !diags.empty()) return diags;
  return resourceSecurityPolicyRead(ctx, d, m);
}

// Uses three version lookups: the modifiable version is the one the policy is removed from, while
// the latest and the active ones decide whether it is removed at all. A failure in any of them
// ends the delete before anything is sent.
Diagnostics resourceSecurityPolicyDelete(const base::Context& ctx, ResourceData* d,
                                         const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSecurityPolicyDelete", Entry::In);
  if (!op) return op.Diagnostics();

  auto [id, id_err] = splitPolicyID(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, id.configID, kSecurityPolicyWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [latest, latest_err] = getLatestConfigVersion(ctx, id.configID, m);
  if (latest_err) return sdk::diag::FromErr(latest_err);
  auto [active, active_err] = getActiveConfigVersions(ctx, id.configID, m);
  if (active_err) return sdk::diag::FromErr(active_err);

  // One match is enough. With latest 7, staging 7 and production 5 nothing is removed, and the
  // empty diagnostics still count as success. With latest 8 and the same active versions the
  // removal goes ahead.
  if (latest == active.staging || latest == active.production) {
    op.Log().Debugf("latest version %d is active, DeleteContext is a no-op", latest);
    return {};
  }
  if (auto err =
          op.API()
              .RemoveSecurityPolicy(
                  ctx, {.ConfigID = id.configID, .Version = version, .PolicyID = id.policyID})
              .err) {
    return callFailed(op, "'removeSecurityPolicy'", err);
  }
  return {};
}

// Once the policy exists its settings were made; a change of the switch is never planned.
bool suppressOnceSet(const std::string&, const std::string& old_value, const std::string&,
                     ResourceData*) {
  // True hides the difference from the plan. The old value is empty for a new resource, so the
  // configured value passes; with an old value of "true", a change to "false" is hidden.
  return !old_value.empty();
}

// The prefix is part of the policy's identifier and the platform takes no new one: the update
// could send nothing and the read would put the old prefix back, so the change would be planned
// for ever. A prefix still unknown passes, and the plan Terraform makes at apply judges it.
base::error verifyPrefixUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                  const std::any& meta) {
  constexpr const char* kKey = "security_policy_prefix";
  // An empty ID means the policy does not exist yet, so its prefix is still a free choice. An
  // unchanged prefix needs no check either.
  if (d->Id().empty() || !d->NewValueKnown(kKey) || !d->HasChange(kKey)) return nullptr;
  auto [prior, planned] = d->GetChange(kKey);
  const std::string* from = prior.AsString();
  const std::string* to = planned.AsString();
  // Without a prior prefix in the state there is nothing to hold the plan to, so the planned one
  // is let through.
  if (!from || from->empty()) return nullptr;
  // A planned value that is not a string prints as an empty quoted text instead of being
  // dereferenced.
  std::string text = base::Sprintf(
      "%s cannot be changed from %q to %q: a policy keeps the prefix it was made with, which is "
      "part of its identifier; write a new korvel_appsec_security_policy resource for a policy "
      "with the new prefix, or import the policy that has it",
      kKey, *from, to ? *to : std::string());
  // Logging is optional here: if the operation cannot begin, the change is still refused through
  // the returned error.
  if (auto op = beginOperation(ctx, meta, "verifyPrefixUnchanged")) op.Log().Error(text);
  return base::New(text);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceSecurityPolicy() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the security configuration",
  };
  r->Schema["security_policy_name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Name of the new security policy",
  };
  r->Schema["security_policy_prefix"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description =
          "Four-character alphanumeric string prefix used in creating the security "
          "policy ID",
  };
  // Left out, the switch plans as true. Together with suppressOnceSet this makes it count only
  // when the policy is created.
  r->Schema["default_settings"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Optional = true,
      .DiffSuppressFunc = suppressOnceSet,
      .Default = true,
      .Description = "Whether to assign default settings to the new security policy",
  };
  // Only create looks at this attribute, and the read does not set it, so the state keeps whatever
  // was configured.
  r->Schema["create_from_security_policy_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description = "Unique identifier of the existing security policy being cloned",
  };
  // Computed because the platform assigns the identifier, which is known only after the create
  // call.
  r->Schema["security_policy_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "Unique identifier of the new security policy",
  };
  r->CreateContext = resourceSecurityPolicyCreate;
  r->ReadContext = resourceSecurityPolicyRead;
  r->UpdateContext = resourceSecurityPolicyUpdate;
  r->DeleteContext = resourceSecurityPolicyDelete;
  // Sequence stops at the first error, so the prefix is judged only once VerifyIDUnchanged has
  // passed.
  r->CustomizeDiff = sdk::customdiff::Sequence({VerifyIDUnchanged, verifyPrefixUnchanged});
  // The import string is used as the ID unchanged and must have the form "configID:policyID".
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec
