// The protected and the evaluated hostnames of one security policy of a protector-product
// configuration, both written whole; destroying the resource leaves them on the platform.
#include <set>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/targets_hosts.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// Stores a list; an empty one over a list already empty is left as it is, so that a list left
// out of the configuration stays null rather than turning into an empty set.
base::error storeHosts(ResourceData* d, std::string_view key,
                       const std::vector<std::string>& hosts) {
  // Only the case of empty over empty is skipped. If the state holds two hosts and the platform
  // returns none, the code falls through and stores the empty list, so the loss shows up as a
  // difference in the next plan.
  if (hosts.empty()) {
    auto [current, err] = tf::GetSetValue(key, d);
    if (current.Len() == 0) return nullptr;
  }
  return korvel::SetValuesPlain(d, {{key, hosts}});
}

// The two lists as configured; one left out is empty.
struct HostLists {
  std::vector<std::string> protectedHosts, evaluatedHosts;
};
// Takes the fetcher type so that the write, which holds a ResourceData, and the plan check, which
// holds a ResourceDiff, read the lists by the same rules. The sets start empty and are marked
// optional, so an attribute that is not set is no error.
base::Result<HostLists> readHostLists(tf::ResourceDataFetcher d) {
  sdk::schema::Set protectedSet, evaluatedSet;
  if (auto err = korvel::GetValues(d, {korvel::Optional("protected_hosts", protectedSet),
                                       korvel::Optional("evaluated_hosts", evaluatedSet)})) {
    return {{}, err};
  }
  return {{tf::SetToStringSlice(protectedSet), tf::SetToStringSlice(evaluatedSet)}, nullptr};
}

// Stores the key attributes first, then the two lists; the first error skips the remaining steps
// and is the one returned. Values stored before it are not rolled back.
Diagnostics storeAll(ResourceData* d, int64_t configID, const std::string& policyID,
                     const std::vector<std::string>& protectedHosts,
                     const std::vector<std::string>& evaluatedHosts) {
  base::error err =
      korvel::SetValuesPlain(d, {{"config_id", configID}, {"security_policy_id", policyID}});
  if (!err) err = storeHosts(d, "protected_hosts", protectedHosts);
  if (!err) err = storeHosts(d, "evaluated_hosts", evaluatedHosts);
  if (err) return sdk::diag::FromErr(err);
  return {};
}

// Rebuilds the state from the identifier alone. In "100:abc_1" the first part is the configuration
// number and the second is the policy, which is used as text and never parsed.
Diagnostics resourceQELSelectedHostnamesRead(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceQELSelectedHostnamesRead", Entry::In);
  if (!op) return op.Diagnostics();

  auto [parts, split_err] = splitID(d->Id(), 2, "configID:policyID");
  if (split_err) return sdk::diag::FromErr(split_err);
  auto [config_id, id_err] = parseIDPart(parts[0]);
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [resp, err] = op.API().GetQELSelectedHostnames(
      ctx, {.ConfigID = config_id, .Version = version, .SecurityPolicyID = parts[1]});
  if (err) return callFailed(op, "'getQELSelectedHostnames'", err);
  // Both key attributes are stored along with the lists, so an import, which starts with only the
  // identifier, ends with them filled in.
  return storeAll(d, config_id, parts[1], resp.ProtectedHosts, resp.EvaluatedHosts);
}

// Create and update: both write the two lists to the modifiable version.
Diagnostics writeQELHostnames(const base::Context& ctx, ResourceData* d, const std::any& m,
                              std::string_view function) {
  auto op = beginOperation(ctx, m, function, Entry::In);
  if (!op) return op.Diagnostics();

  // The key comes from the attributes and not from the identifier, because on create there is no
  // identifier yet; this lets create and update share the function.
  int64_t config_id = 0;
  std::string policy_id;
  if (auto err =
          korvel::GetValues(d, {{"config_id", config_id}, {"security_policy_id", policy_id}})) {
    return sdk::diag::FromErr(err);
  }
  // The lists are read before the modifiable version is asked for, so attributes that cannot be
  // read end the work without any version lookup.
  auto [lists, lists_err] = readHostLists(d);
  if (lists_err) return sdk::diag::FromErr(lists_err);
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, config_id, "qelSelectedHostnames", m);
  if (version_err) return sdk::diag::FromErr(version_err);

  // Both lists go out on each write, even when only one changed. A list left out of the
  // configuration is passed as an empty vector.
  if (auto err = op.API()
                     .UpdateQELSelectedHostnames(ctx, {.ConfigID = config_id,
                                                       .Version = version,
                                                       .SecurityPolicyID = policy_id,
                                                       .ProtectedHosts = lists.protectedHosts,
                                                       .EvaluatedHosts = lists.evaluatedHosts})
                     .err) {
    op.Log().Errorf("calling 'UpdateQELSelectedHostnames': %s", err->Text());
    return sdk::diag::Errorf("%s: %s", tf::ErrValueSetFailed->Text(), err->Text());
  }
  // Stores what was just written before the read at the end replaces it with the platform's lists.
  // An error here returns before the identifier is set.
  if (auto diags = storeAll(d, config_id, policy_id, lists.protectedHosts, lists.evaluatedHosts);
      !diags.empty()) {
    return diags;
  }
  // The read parses the identifier, so this must come first. Configuration 100 and policy "abc_1"
  // give "100:abc_1"; on an update with the same key the value does not change.
  d->SetId(base::Sprintf("%d:%s", config_id, policy_id));
  return resourceQELSelectedHostnamesRead(ctx, d, m);
}

Diagnostics resourceQELSelectedHostnamesCreate(const base::Context& ctx, ResourceData* d,
                                               const std::any& m) {
  // Differs from the update only in the operation name handed to beginOperation.
  return writeQELHostnames(ctx, d, m, "resourceQELSelectedHostnamesCreate");
}

// A change goes to the modifiable version, never to one active on a network.
Diagnostics resourceQELSelectedHostnamesUpdate(const base::Context& ctx, ResourceData* d,
                                               const std::any& m) {
  return writeQELHostnames(ctx, d, m, "resourceQELSelectedHostnamesUpdate");
}

// The policy keeps both lists.
Diagnostics resourceQELSelectedHostnamesDelete(const base::Context&, ResourceData*,
                                               const std::any&) {
  return {};
}

}  // namespace

// Runs during planning and rejects lists that contradict each other before any write. A null
// result lets the plan go on, and that includes the case where a list is not wholly known yet.
base::error verifyHostNotInBothLists(const base::Context&, sdk::schema::ResourceDiff* d,
                                     const std::any&) {
  // A list that takes hosts made in the same apply is judged by the plan Terraform makes at
  // apply, once they are known.
  if (!d->NewValueWhollyKnown("protected_hosts") || !d->NewValueWhollyKnown("evaluated_hosts")) {
    return nullptr;
  }
  auto [lists, err] = readHostLists(d);
  if (err) return err;
  // One empty list is fine: protected {a} with no evaluated hosts passes. Both attributes are
  // optional in the schema, so this check is what demands at least one host.
  if (lists.protectedHosts.empty() && lists.evaluatedHosts.empty()) {
    return base::Errorf("protected_hostnames and evaluated_hostnames cannot both be empty");
  }
  // A set makes each lookup cheap. With protected {a, b} and evaluated {b, c}, a is not found, b
  // is, and the error names b; the check stops at the first shared host. Names are compared
  // exactly, so two spellings that differ in letter case count as different hosts.
  const std::set<std::string> evaluated(lists.evaluatedHosts.begin(), lists.evaluatedHosts.end());
  for (const auto& h : lists.protectedHosts) {
    if (evaluated.contains(h)) {
      return base::Errorf("host %s cannot be in both protected_hosts and evaluated_hosts lists", h);
    }
  }
  return nullptr;
}

// Wires the functions above to the schema. The lists are sets, so neither the order of hosts nor a
// repeated host makes a difference.
std::shared_ptr<sdk::schema::Resource> resourceQELSelectedHostnames() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] =
      requiredSchema(sdk::schema::TypeString, "Unique identifier of the security policy");
  r->Schema["protected_hosts"] =
      optionalSchema(sdk::schema::TypeSet, "List of hostnames to be protected ");
  r->Schema["evaluated_hosts"] =
      optionalSchema(sdk::schema::TypeSet, "List of hostnames to be evaluated ");
  r->CreateContext = resourceQELSelectedHostnamesCreate;
  r->ReadContext = resourceQELSelectedHostnamesRead;
  r->UpdateContext = resourceQELSelectedHostnamesUpdate;
  r->DeleteContext = resourceQELSelectedHostnamesDelete;
  // CustomizeDiff holds a single function, so the check on the identifying attributes and the
  // check on the lists are joined into one.
  r->CustomizeDiff = sdk::customdiff::All({VerifyIDUnchanged, verifyHostNotInBothLists});
  // An imported identifier must already have the form "configID:policyID", since it reaches the
  // read as given.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec
