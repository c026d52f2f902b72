// korvel_zephlins_policy_activation: one policy version active on one network for a set of
// properties; destroy detaches the policy's properties on that network.
#include <algorithm>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/zephlins/activation_retry.h"
#include "pkg/providers/zephlins/policy_activation_waits.h"
#include "pkg/providers/zephlins/provider.h"

namespace providers::zephlins {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// The first delay of create's activation retry; it doubles after each retry, and the retry
// gives up once the delay just waited exceeds 40 times the first (10 minutes).
korvel::Wait& policyActivationRetryWait() {
  // The function-local static registers the wait once, on the first call, and each later call
  // returns the same reference, so the name is not registered twice.
  static korvel::Wait& wait =
      korvel::RegisterWait("zephlins.policy_activation_retry", base::time::Second * 15);
  return wait;
}
// With the registered first delay of 15 s the limit is 40 * 15 s = 600 s. It is a factor and not a
// duration, so it scales along when the first delay is set to another value.
constexpr int64_t kPolicyActivationMaxRetryFactor = 40;

// Used as the schema's StateFunc, so the spellings of one network end up as one stored text:
// "production" becomes "prod", and what tf::StateNetwork returns for other input is stored
// unchanged. The stored text must stay readable for apiNetwork, which gets it back on later
// operations.
std::string statePolicyActivationNetwork(const Any& v) {
  std::string n = tf::StateNetwork(v);
  if (n == "production") return "prod";
  return n;
}

// Takes the text of the "network" attribute as well as the network field of a resource ID. Going
// through tf::StateNetwork first means that two comparisons are enough for all accepted spellings;
// other text ends in ErrNetworkName, and the network returned with it must not be used.
base::Result<zc::PolicyActivationNetwork> apiNetwork(const std::string& text) {
  const std::string n = tf::StateNetwork(Any(text));
  if (n == "staging") return {zc::PolicyActivationNetworkStaging, nullptr};
  if (n == "production") return {zc::PolicyActivationNetworkProduction, nullptr};
  return {{}, ErrNetworkName};
}

// Serves the debug messages only: {"a", "b"} gives "a, b", and an empty list gives an empty text.
std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

// The result is sorted because create and update compare it with the active names using vector ==,
// which depends on order. Without the sort, the same properties in another order would look like a
// change and cause an activation.
base::Result<std::vector<std::string>> wantedProperties(ResourceData* d) {
  auto [set, err] = tf::GetSetValue("associated_properties", d);
  if (err) return {{}, err};
  auto names = tf::SetToStringSlice(set);
  std::sort(names.begin(), names.end());
  return {std::move(names), nullptr};
}

// Create and update also end here, so after a successful activation the stored status, version and
// properties come from the platform's list and not from the configuration. The lookup needs
// policy_id and network alone; the ID is neither read nor set.
Diagnostics resourcePolicyActivationRead(const base::Context& ctx, ResourceData* d,
                                         const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePolicyActivationRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading policy activations");
  auto [policyID, perr] = tf::GetIntValue("policy_id", d);
  if (perr) return sdk::diag::FromErr(perr);
  auto [networkText, nerr] = tf::GetStringValue("network", d);
  if (nerr) return sdk::diag::FromErr(nerr);
  auto [network, rerr] = apiNetwork(networkText);
  if (rerr) return sdk::diag::FromErr(rerr);
  auto [list, lerr] = waitForListPolicyActivations(op.Ctx(), op.API(), policyID, network, "");
  if (lerr) return sdk::diag::Errorf("%v read: %s", ErrPolicyActivation, lerr);
  // A policy without activations on this network is an error and does not clear the ID. The return
  // also protects the list.front() calls below, which need at least one entry.
  if (list.empty()) {
    return sdk::diag::Errorf(
        "%v read: cannot find any activation for the given policy (%d) and network ('%s')",
        ErrPolicyActivation, policyID, network.value);
  }
  // Must come before the front() calls: the first entry after this sort supplies both status and
  // version.
  sortPolicyActivationsByDate(list);
  // Version and properties are overwritten with what the platform lists, so an activation made
  // elsewhere shows up as a difference in the next plan.
  if (auto err =
          korvel::SetValuesPlain(d, {{"status", Any(list.front().PolicyInfo.Status.value)},
                                     {"version", Any(list.front().PolicyInfo.Version)},
                                     {"associated_properties", Any(getActiveProperties(list))}})) {
    return sdk::diag::FromErr(err);
  }
  return {};
}

// Create's activation, retried while the platform does not yet know a property: 15 s, then
// doubling, until the delay just waited exceeds 40 times the first (10 minutes).
bool retryUnknownProperty(const base::error& err, base::time::Duration delay,
                          base::time::Duration first) {
  // Both conditions must hold. If the delay doubles from the first, the factors 1, 2, 4, 8, 16 and
  // 32 pass and 64 fails, which allows six retries after the first attempt. The error text is
  // lower-cased before matching, so capitals in the platform's message make no difference.
  return delay <= first * kPolicyActivationMaxRetryFactor &&
         propertyMissingPattern()->Match(base::strcase::ToLower(err->Text()));
}

// Only create uses this set; update sends its activation once. Both message formats take one %s,
// the last refusal, so that the reason for the retries is still reported when the waiting itself
// is cut short.
constexpr ActivationRetry kPolicyRetry{
    .wait = policyActivationRetryWait,
    .words = "policy activation",
    .deadline = "timeout waiting for retrying policy activation: last error: %s",
    .canceled = "operation canceled while waiting for retrying policy activation, last error: %s",
    .again = retryUnknownProperty,
};

// Checks that the version exists, skips the request if exactly the wanted properties are already
// active, and otherwise activates and waits. The ID is set on the two successful paths only, each
// time just before the read that fills in the remaining attributes.
Diagnostics resourcePolicyActivationCreate(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePolicyActivationCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating policy activation");
  auto [policyID, perr] = tf::GetIntValue("policy_id", d);
  if (perr) return sdk::diag::FromErr(perr);
  auto [networkText, nerr] = tf::GetStringValue("network", d);
  if (nerr) return sdk::diag::FromErr(nerr);
  auto [network, rerr] = apiNetwork(networkText);
  if (rerr) return sdk::diag::FromErr(rerr);
  auto [wanted, werr] = wantedProperties(d);
  if (werr) return sdk::diag::FromErr(werr);
  auto [version, verr] = tf::GetIntValue("version", d);
  if (verr) return sdk::diag::FromErr(verr);

  op.Log().Debugf("checking if policy version %d is active", version);
  // One request answers two questions: whether the version exists, and, through its Activations,
  // where it is active. The rules are not needed here and are left out of the reply.
  auto [pv, gerr] = op.API().GetPolicyVersion(
      op.Ctx(), {.PolicyID = policyID, .Version = version, .OmitRules = true});
  if (gerr) {
    return sdk::diag::Errorf("%s: cannot find the given policy version (%d): %s",
                             ErrPolicyActivation, version, gerr);
  }
  auto activations = pv.Activations;
  sortPolicyActivationsByDate(activations);
  std::vector<std::string> active;
  // The version's activations can cover both networks and several statuses, so only active entries
  // on the requested network count.
  for (const auto& a : activations) {
    if (a.Network == network && a.PolicyInfo.Status.value == "active") {
      active.push_back(a.PropertyInfo.Name);
    }
  }
  std::sort(active.begin(), active.end());
  // Equality is deliberate in both directions: with {a} or {a, b, c} active and {a, b} wanted, the
  // activation is still sent. Both sides are sorted by name at this point.
  if (active == wanted) {
    op.Log().Debugf(
        "policy %d, with version %d and properties [%s], is already active in %s. Fetching all "
        "details from server",
        policyID, version, joinNames(wanted), network.value);
    // The ID has the form "policy:network", for example "100:prod". Delete splits it at the colon
    // and takes the network from the second field, so the format must stay the same in create and
    // update.
    d->SetId(base::Sprintf("%d:%s", policyID, networkText));
    return resourcePolicyActivationRead(ctx, d, m);
  }
  op.Log().Debugf("activating policy %d version %d, network %s and properties [%s]", policyID,
                  version, network.value, joinNames(wanted));
  zc::ActivatePolicyVersionRequest req;
  req.PolicyID = policyID;
  // The request does not stand for a finished activation; waitForPolicyActivation below has to
  // confirm it before the ID is set.
  req.Async = true;
  req.Version = version;
  req.Network = network;
  req.AdditionalPropertyNames = wanted;
  // The lambda refers to op and req, so each attempt sends the same request. Only the error is
  // handed back, since the wait below looks up the resulting activations itself.
  auto retried = RetryActivation(op.Ctx(), op.Log(), kPolicyRetry,
                                 [&] { return op.API().ActivatePolicyVersion(op.Ctx(), req).err; });
  // Two different failures: ended already carries a complete message about the interrupted
  // waiting, while last is the refusal that was not retried any more and still needs the "create"
  // prefix.
  if (retried.ended) return sdk::diag::FromErr(retried.ended);
  if (retried.last) return sdk::diag::Errorf("%v create: %s", ErrPolicyActivation, retried.last);
  auto [done, aerr] =
      waitForPolicyActivation(op.Ctx(), op.API(), policyID, version, network, wanted, {});
  if (aerr) return sdk::diag::Errorf("%v create: %s", ErrPolicyActivation, aerr);
  // The front() call relies on a wait without error returning at least one activation.
  d->SetId(base::Sprintf("%d:%s", done.front().PolicyInfo.PolicyID, done.front().Network.value));
  return resourcePolicyActivationRead(ctx, d, m);
}

// The order matters: check the version, record what is active now, activate, detach the properties
// no longer wanted, then wait for both effects. Reading the active list after the activation would
// lose the earlier set that the detaching step needs.
Diagnostics resourcePolicyActivationUpdate(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePolicyActivationUpdate");
  if (!op) return op.Diagnostics();
  auto [policyID, perr] = tf::GetIntValue("policy_id", d);
  if (perr) return sdk::diag::FromErr(perr);
  auto [networkText, nerr] = tf::GetStringValue("network", d);
  if (nerr) return sdk::diag::FromErr(nerr);
  auto [network, rerr] = apiNetwork(networkText);
  if (rerr) return sdk::diag::FromErr(rerr);
  auto [version, verr] = tf::GetIntValue("version", d);
  if (verr) return sdk::diag::FromErr(verr);
  const std::vector<std::string> restorable = {"version", "associated_properties"};

  if (auto gerr = op.API()
                      .GetPolicyVersion(
                          op.Ctx(), {.PolicyID = policyID, .Version = version, .OmitRules = true})
                      .err) {
    // Puts the previous version and properties back, because this update has activated nothing;
    // otherwise the state would record values that the platform never took.
    if (auto err = tf::RestoreOldValues(d, restorable)) return sdk::diag::FromErr(err);
    return sdk::diag::Errorf("%s: cannot find the given policy version (%d): %s",
                             ErrPolicyActivation, version, gerr);
  }
  auto [wanted, werr] = wantedProperties(d);
  if (werr) return sdk::diag::FromErr(werr);
  auto [list, lerr] = waitForListPolicyActivations(op.Ctx(), op.API(), policyID, network, "");
  if (lerr) return sdk::diag::Errorf("%v update: %s", ErrPolicyActivation, lerr);
  sortPolicyActivationsByDate(list);
  const auto active = getActiveProperties(list);
  // The request is skipped only if the properties match, the version is not being changed and the
  // newest activation already carries it. The emptiness test must stand before front() in this
  // chain.
  if (active == wanted && !d->HasChange("version") && !list.empty() &&
      list.front().PolicyInfo.Version == version) {
    op.Log().Debugf("This policy (ID=%d, version=%d) is already active.", policyID, version);
    d->SetId(base::Sprintf("%d:%s", policyID, network.value));
    return resourcePolicyActivationRead(ctx, d, m);
  }
  op.Log().Debugf(
      "Proceeding to activate the policy ID=%d (version=%d, properties=[%s], network='%s') is "
      "not active.",
      policyID, version, joinNames(wanted), network.value);
  zc::ActivatePolicyVersionRequest req;
  req.PolicyID = policyID;
  req.Async = true;
  req.Version = version;
  req.Network = network;
  req.AdditionalPropertyNames = wanted;
  // Sent once, without create's retry: a refusal about an unknown property also ends the update,
  // after the old values are restored.
  if (auto aerr = op.API().ActivatePolicyVersion(op.Ctx(), req).err) {
    if (auto err = tf::RestoreOldValues(d, restorable)) return sdk::diag::FromErr(err);
    return sdk::diag::Errorf("%v update: %s", ErrPolicyActivation, aerr);
  }
  // Runs only once the activation has been accepted. Both name lists go in, for example active {a,
  // b} and wanted {b, c}, and the result is passed on so that the wait takes the detached
  // properties into account too.
  auto [detached, serr] = syncToServerRemovedProperties(op.Ctx(), op.Log(), op.API(), policyID,
                                                        network, active, wanted);
  if (serr) return sdk::diag::FromErr(serr);
  if (auto err =
          waitForPolicyActivation(op.Ctx(), op.API(), policyID, version, network, wanted, detached)
              .err) {
    return sdk::diag::Errorf("%v update: %s", ErrPolicyActivation, err);
  }
  d->SetId(base::Sprintf("%d:%s", policyID, network.value));
  return resourcePolicyActivationRead(ctx, d, m);
}

// Takes the policy from the attribute but the network from the ID: "100:prod" splits into "100"
// and "prod", and apiNetwork turns the latter into the production network.
Diagnostics resourcePolicyActivationDelete(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePolicyActivationDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting zephlins policy activation");
  auto [policyID, perr] = tf::GetIntValue("policy_id", d);
  if (perr) return sdk::diag::FromErr(perr);
  // An identifier without its network field names no network: the same error as a bad one.
  const auto chunks = korvel::SplitID(d->Id(), ':');
  if (chunks.size() < 2) return sdk::diag::FromErr(ErrNetworkName);
  auto [network, rerr] = apiNetwork(chunks[1]);
  if (rerr) return sdk::diag::FromErr(rerr);
  auto [properties, gerr] = op.API().GetPolicyProperties(op.Ctx(), {.PolicyID = policyID});
  if (gerr) {
    return sdk::diag::Errorf("%s: cannot find policy %d properties: %s", ErrPolicyActivation,
                             policyID, gerr);
  }
  auto [list, lerr] = waitForListPolicyActivations(op.Ctx(), op.API(), policyID, network, "");
  if (lerr) return sdk::diag::FromErr(lerr);
  op.Log().Debugf("Removing all policy (ID=%d) properties", policyID);
  for (const auto& entry : properties) {
    const std::string& name = entry.first;
    const zc::PolicyProperty& property = entry.second;
    // The policy's properties are fetched without naming a network, so those without an activation
    // on this one are skipped. An entry of any status in the list is enough.
    const bool listed = std::any_of(list.begin(), list.end(),
                                    [&](const auto& a) { return a.PropertyInfo.Name == name; });
    if (!listed) continue;
    // Stands inside the loop so that it runs again before each deletion; a change still pending
    // after the previous one gets time to settle first.
    if (auto err =
            waitForNotPendingPolicyActivation(op.Ctx(), op.Log(), op.API(), policyID, network)) {
      return sdk::diag::FromErr(err);
    }
    // A failure returns with the ID intact, so a repeated destroy fetches properties and
    // activations afresh and continues with what is still listed.
    if (auto err = op.API().DeletePolicyProperty(
            op.Ctx(), {.PolicyID = policyID, .PropertyID = property.ID, .Network = network})) {
      return sdk::diag::Errorf(
          "%s: cannot delete property '%s' from policy ID %d and network '%s'. Please, try once "
          "again later.\n%s",
          ErrPolicyActivation, name, policyID, network.value, err);
    }
  }
  op.Log().Debugf("All properties have been removed from policy ID %d", policyID);
  d->SetId("");
  return {};
}

}  // namespace

// The handlers above have internal linkage; this function is the way other code reaches them.
std::shared_ptr<sdk::schema::Resource> resourceZephlinsPolicyActivation() {
  auto r = std::make_shared<sdk::schema::Resource>();
  // A different policy_id replaces the resource, so update can rely on working with the same
  // policy as before.
  r->Schema["policy_id"] = Schema{.Type = sdk::schema::TypeInt,
                                  .Required = true,
                                  .ForceNew = true,
                                  .Description = "ID of the Zephlins policy you want to activate"};
  r->Schema["network"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description =
          "The network you want to activate the policy version on (options are "
          "Staging and Production)",
      .StateFunc = statePolicyActivationNetwork,
      .ValidateDiagFunc = tf::ValidateNetwork,
  };
  r->Schema["version"] = Schema{.Type = sdk::schema::TypeInt,
                                .Required = true,
                                .Description = "Zephlins policy version you want to activate"};
  // As a set, the configured order carries no meaning. MinItems keeps the wanted list from being
  // empty, so create cannot mistake a version without active properties for one that is already
  // active.
  r->Schema["associated_properties"] =
      Schema{.Type = sdk::schema::TypeSet,
             .Required = true,
             .Description = "Set of property IDs to link to this Zephlins policy",
             .Elem = sdk::schema::Elem(sdk::schema::TypeString),
             .MinItems = 1};
  r->Schema["status"] = Schema{.Type = sdk::schema::TypeString,
                               .Computed = true,
                               .Description = "Activation status for this Zephlins policy"};
  r->CreateContext = resourcePolicyActivationCreate;
  r->ReadContext = resourcePolicyActivationRead;
  r->UpdateContext = resourcePolicyActivationUpdate;
  r->DeleteContext = resourcePolicyActivationDelete;
  return r;
}

}  // namespace providers::zephlins
