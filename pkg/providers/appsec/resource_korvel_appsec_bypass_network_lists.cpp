// The bypass network lists of a security policy. The identifier is the configuration's alone;
// the policy is always the attribute's.
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constexpr char kBypassNetworkListsWord[] = "bypassnetworklists";

// Declared ahead because the shared write below ends with a read that is defined further down.
Diagnostics resourceBypassNetworkListsRead(const base::Context& ctx, ResourceData* d,
                                           const std::any& m);

// Create and Update: every attribute first (an empty set is refused as missing), then the
// version, then the whole set as the policy's bypass list.
Diagnostics writeBypassNetworkLists(const base::Context& ctx, ResourceData* d, const std::any& m,
                                    bool create) {
  auto op = beginOperation(
      ctx, m, create ? "resourceBypassNetworkListsCreate" : "resourceBypassNetworkListsUpdate",
      Entry::In);
  if (!op) return op.Diagnostics();
  SettingScope scope;
  sdk::schema::Set lists;
  if (auto err = korvel::GetValues(d, {{"config_id", scope.configID},
                                       {"security_policy_id", scope.policyID},
                                       {"bypass_network_list", lists}})) {
    return sdk::diag::FromErr(err);
  }
  // Asked for after the attributes have been read, so a configuration error ends the operation
  // before a modifiable version is requested.
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, scope.configID, kBypassNetworkListsWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto err = op.API()
                 .UpdateQELBypassNetworkLists(ctx, {.ConfigID = scope.configID,
                                                    .Version = version,
                                                    .PolicyID = scope.policyID,
                                                    .NetworkLists = tf::SetToStringSlice(lists)})
                 .err;
  // Returning here on failure keeps a failed create from setting an identifier.
  if (err) return callFailed(op, "'UpdateQELBypassNetworkLists'", err);
  // Update keeps the identifier it has. Configuration 12345 gives "12345" whichever policy is
  // meant, which is why bypassScope has to take the policy from its attribute. The read that
  // follows parses this identifier, so it must be set first.
  if (create) d->SetId(base::Sprintf("%d", scope.configID));
  return resourceBypassNetworkListsRead(ctx, d, m);
}

// The configuration from the identifier, the policy from its attribute.
base::Result<SettingScope> bypassScope(ResourceData* d) {
  // Used by read and delete. An identifier that is not a number ends here, before any attribute is
  // looked at.
  auto [config_id, err] = parseIDPart(d->Id());
  if (err) return {{}, err};
  SettingScope scope{.configID = config_id};
  // Not marked Optional: without a policy there is no list to address, so a missing attribute is
  // returned as an error.
  if (auto get_err = korvel::GetValues(d, {{"security_policy_id", scope.policyID}})) {
    return {{}, get_err};
  }
  return {scope, nullptr};
}

// Create and update differ only in the flag, which picks the operation's name and decides whether
// the identifier is set. The two wrappers give the shared function the signature the resource
// slots need.
Diagnostics resourceBypassNetworkListsCreate(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  return writeBypassNetworkLists(ctx, d, m, true);
}

Diagnostics resourceBypassNetworkListsUpdate(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  return writeBypassNetworkLists(ctx, d, m, false);
}

Diagnostics resourceBypassNetworkListsRead(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceBypassNetworkListsRead", Entry::In);
  if (!op) return op.Diagnostics();
  auto [scope, scope_err] = bypassScope(d);
  if (scope_err) return sdk::diag::FromErr(scope_err);
  // Reading needs no modifiable version, so the latest one is enough.
  auto [version, version_err] = getLatestConfigVersion(ctx, scope.configID, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [got, err] = op.API().GetQELBypassNetworkLists(
      ctx, {.ConfigID = scope.configID, .Version = version, .PolicyID = scope.policyID});
  if (err) return callFailed(op, "'GetQELBypassNetworkLists'", err);
  sdk::schema::Set ids(sdk::schema::HashString);
  // Only the ID of each list is kept, since the attribute holds IDs. Being a set, it is not
  // affected by the order of the answer.
  for (const auto& l : got.NetworkLists) ids.Add(l.ID);
  // The policy is left out because it was an input to this read, taken from the same attribute.
  // The configuration number came from the identifier, so it is written back.
  if (auto set_err =
          korvel::SetValues(d, {{"config_id", scope.configID}, {"bypass_network_list", ids}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

Diagnostics resourceBypassNetworkListsDelete(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceBypassNetworkListsDelete", Entry::In);
  if (!op) return op.Diagnostics();
  auto [scope, scope_err] = bypassScope(d);
  if (scope_err) return sdk::diag::FromErr(scope_err);
  // Clearing the lists changes the configuration, so delete needs a modifiable version just as a
  // write does.
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, scope.configID, kBypassNetworkListsWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  ::appsec::RemoveQELBypassNetworkListsRequest req;
  req.ConfigID = scope.configID;
  req.Version = version;
  req.PolicyID = scope.policyID;
  // The list goes out explicitly empty. The IDs held in state are not consulted: removal is for
  // the policy's whole bypass list, not for single entries.
  req.NetworkLists = std::vector<std::string>{};
  if (auto err = op.API().RemoveQELBypassNetworkLists(ctx, req).err) {
    return callFailed(op, "'RemoveQELBypassNetworkLists'", err);
  }
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceBypassNetworkLists() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  // Written out instead of using policyIDSchema so that it carries its own description.
  r->Schema["security_policy_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description =
          "The unique identifier of the security policy governing the bypass network lists",
  };
  r->Schema["bypass_network_list"] = Schema{
      .Type = sdk::schema::TypeSet,
      .Required = true,
      .Description = "List of network list IDs that compose the bypass list",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->CreateContext = resourceBypassNetworkListsCreate;
  r->ReadContext = resourceBypassNetworkListsRead;
  r->UpdateContext = resourceBypassNetworkListsUpdate;
  r->DeleteContext = resourceBypassNetworkListsDelete;
  // Runs at plan time, before an update could act on the configuration named by the identifier
  // while the attribute names another. No importer is set here; an identifier alone would not
  // satisfy the read, which also needs the policy attribute.
  r->CustomizeDiff = VerifyIDUnchanged;
  return r;
}

}  // namespace providers::appsec
