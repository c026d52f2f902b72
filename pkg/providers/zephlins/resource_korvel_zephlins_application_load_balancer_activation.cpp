// korvel_zephlins_application_load_balancer_activation: one load-balancer version live on one
// network; delete only forgets.
#include <algorithm>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/log/log.h"
#include "base/strcase/strcase.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/zephlins/activation_retry.h"
#include "pkg/providers/zephlins/application_load_balancer.h"
#include "pkg/providers/zephlins/provider.h"

namespace providers::zephlins {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// The poll interval and the first retry delay: max(15 s, 15 s).
korvel::Wait& albActivationWait() {
  // The static reference registers the wait once, on the first call, and later calls hand back the
  // same object. kALBRetry and waitForLoadBalancerActivation both come here, so the retry and the
  // poll share one setting.
  static korvel::Wait& wait = korvel::RegisterWait(
      "zephlins.alb_activation", base::time::Second * 15, base::time::Second * 15);
  return wait;
}
// The retry gives up once twice the delay just waited exceeds 40 times the first (10 minutes).
constexpr int64_t kALBActivationMaxRetryFactor = 40;

// Spellings match exactly, not by case folding: "prod" gives PRODUCTION, while "Staging" matches
// nothing and gives ErrNetworkName with an empty network. The validator, the stored text, the
// change and the read all parse through here, so a spelling added here is accepted by all four.
base::Result<zc::LoadBalancerActivationNetwork> getALBActivationNetwork(const std::string& s) {
  if (s == "prod" || s == "production" || s == "PRODUCTION") return {{"PRODUCTION"}, nullptr};
  if (s == "staging" || s == "STAGING") return {{"STAGING"}, nullptr};
  return {{}, ErrNetworkName};
}

sdk::diag::Diagnostics validateALBNetwork(const Any& v, const sdk::values::Path&) {
  const std::string* s = v.AsString();
  if (!s) return sdk::diag::Errorf("'network' value is not a string: %v", v.String());
  // Only the error matters here; the parsed network is dropped, because the configured text is
  // turned into its stored form by the state function.
  if (getALBActivationNetwork(*s).err) {
    return sdk::diag::Errorf(
        "'%s' is an invalid network value: should be 'PRODUCTION', "
        "'STAGING', 'prod', 'production', 'staging'",
        *s);
  }
  return {};
}

}  // namespace

// Only a value that is not a text is an error. A text that names no network gives an empty text
// and no error: "prod" gives "PRODUCTION", "Staging" gives "" and the number 5 gives the type
// error. Refusing an unknown name with a message is left to validateALBNetwork.
base::Result<std::string> stateALBActivationNetwork(const Any& v) {
  const std::string* s = v.AsString();
  // TypeName is the name Go's %T gives.
  if (!s) return {{}, base::Errorf("value type is not a string: %s", v.TypeName())};
  auto [n, err] = getALBActivationNetwork(*s);
  return {err ? "" : n.value, nullptr};
}

namespace {

// The framework hands a text attribute's state function only texts; should anything else come,
// the programming error is logged and the value kept as configured.
sdk::schema::StateText albActivationNetworkState(const Any& v) {
  // Storing one spelling per network is what keeps a change from "STAGING" to "staging" from being
  // planned as an edit.
  auto [text, err] = stateALBActivationNetwork(v);
  if (err) {
    base::log::Host().Error(err->Text());
    return sdk::schema::StateText::Unchanged();
  }
  return text;
}

// Both conditions must hold for another attempt. With a first delay of 15 s the limit is 600 s, so
// a delay of 300 s still passes (600 <= 600) and one of 301 s does not. Only the error's text is
// lowered before the search, so the text of ErrALBOriginNotDefined has to be in lower case to be
// found. The error must not be null, as its text is read without a check.
bool retryOriginNotDefined(const base::error& err, base::time::Duration delay,
                           base::time::Duration first) {
  return delay * 2 <= first * kALBActivationMaxRetryFactor &&
         base::strcase::ToLower(err->Text()).find(ErrALBOriginNotDefined->Text()) !=
             std::string::npos;
}

// The wait is given as a function and not as its result, which keeps this table constexpr and
// leaves the registration to the first use.
constexpr ActivationRetry kALBRetry{
    .wait = albActivationWait,
    .words = "ALB activation",
    .deadline = "timeout waiting for retrying activation: last error: %s",
    .canceled = "operation canceled while waiting for retrying activation, last error: %s",
    .again = retryOriginNotDefined,
};

// Finds the activation that speaks for a version on a network. The listing covers the whole
// origin, so other versions and the other network are filtered out first. No match is an error and
// not a blank activation, so a caller never has to judge an empty status.
base::Result<zc::LoadBalancerActivation> getApplicationLoadBalancerActivation(
    const base::Context& ctx, zc::Zephlins& client, const std::string& originID, int64_t version,
    const zc::LoadBalancerActivationNetwork& network) {
  auto [list, err] = client.ListLoadBalancerActivations(ctx, {.OriginID = originID});
  if (err) return {{}, err};
  std::vector<zc::LoadBalancerActivation> kept;
  for (auto& a : list) {
    if (a.Version == version && a.Network == network) kept.push_back(std::move(a));
  }
  if (kept.empty()) {
    return {{},
            base::Errorf("%v: application load balancer activation version not found",
                         ErrALBActivation)};
  }
  // The same version can be listed more than once for a network, for instance when it was
  // activated, replaced and activated again. The entry with the greatest ActivatedDate decides, so
  // an old entry's status does not settle the wait for the new one.
  std::sort(kept.begin(), kept.end(),
            [](const auto& a, const auto& b) { return a.ActivatedDate > b.ActivatedDate; });
  return {std::move(kept.front()), nullptr};
}

// Polls until the newest matching activation settles: "active" ends the wait with success,
// "pending" continues it, and every other status ends it with an error that names the origin and
// the status.
base::Result<zc::LoadBalancerActivation> waitForLoadBalancerActivation(
    const base::Context& ctx, zc::Zephlins& client, const std::string& originID, int64_t version,
    const zc::LoadBalancerActivationNetwork& network) {
  // The predicate can only answer finished or not finished. It therefore reports a bad status by
  // leaving the error here and answering finished, so a Poll that returned no error is not yet a
  // success.
  base::error failure;
  auto got = korvel::Poll<zc::LoadBalancerActivation>(
      ctx, albActivationWait(),
      [&] { return getApplicationLoadBalancerActivation(ctx, client, originID, version, network); },
      [&](const zc::LoadBalancerActivation& a) {
        if (a.Status.value == "active") return true;
        if (a.Status.value == "pending") return false;
        failure = base::Errorf("%v: originID: %s, status: %s", ErrALBActivation, a.OriginID,
                               a.Status.value);
        return true;
      },
      korvel::PollEnd(ErrALBActivationTimeout, ErrALBActivationCanceled,
                      "application load balancer activation context terminated: %w"));
  // Poll's own error goes first; failure is looked at only when polling ended normally. Without
  // the second check a version in a failed status would be returned as if it were live.
  if (got.err) return got;
  if (failure) return {{}, failure};
  return got;
}

// The shared work of create and update: list, activate if needed, wait, store. It leaves the
// identifier alone; the callers set it through activationFinish from the activation returned here.
base::Result<zc::LoadBalancerActivation> resourceApplicationLoadBalancerActivationChange(
    const Operation& op, ResourceData* d) {
  std::string originID, networkText;
  if (auto err = korvel::GetValues(d, {{"origin_id", originID}, {"network", networkText}})) {
    return {{}, err};
  }
  auto parsedNetwork = getALBActivationNetwork(networkText);
  if (parsedNetwork.err) return {{}, parsedNetwork.err};
  const auto& network = parsedNetwork.value;
  auto configuredVersion = tf::GetIntValue("version", d);
  if (configuredVersion.err) return {{}, configuredVersion.err};
  const auto version = configuredVersion.value;
  op.Log().Debugf("checking if application load balancer version %d is active", version);
  auto [list, lerr] = op.API().ListLoadBalancerActivations(op.Ctx(), {.OriginID = originID});
  if (lerr) return {{}, lerr};
  auto match = std::find_if(list.begin(), list.end(), [&](const auto& a) {
    return a.Network == network && a.Version == version;
  });
  // A version already live is returned without a new request, so applying it again is harmless.
  // Status is not stored on this path; the read that activationFinish runs fills it in.
  if (match != list.end() && match->Status.value == "active") {
    op.Log().Debugf(
        "application load balancer version %d is already active in %s, fetching all details "
        "from server",
        version, network.value);
    return {*match, nullptr};
  }
  op.Log().Debugf("activating application load balancer version %d", version);
  zc::ActivateLoadBalancerVersionRequest req;
  req.OriginID = originID;
  // The request is asynchronous, so its acceptance does not mean that the version is live. That is
  // why the wait below follows and why the status comes from the listing.
  req.Async = true;
  req.Network = network;
  req.Version = version;
  // Only the error is handed to the retry; the response is dropped, since the wait lists the
  // activations anew. The request is the same on each attempt.
  auto retried = RetryActivation(op.Ctx(), op.Log(), kALBRetry, [&] {
    return op.API().ActivateLoadBalancerVersion(op.Ctx(), req).err;
  });
  if (retried.ended) return {{}, retried.ended};
  if (retried.last) {
    // The request was refused, so the old network and version go back into the data. After a
    // refused move from version 1 to 2 the state then still says 1, and the next plan shows the
    // change again. If the restore fails too, the message carries both errors.
    if (auto rerr = tf::RestoreOldValues(d, {"network", "version"})) {
      return {{},
              base::Errorf("%w failed. No changes were written to server:\n%s\n\nFailed to "
                           "restore previous local schema values. The schema will remain in "
                           "tainted state:\n%s",
                           ErrALBActivation, retried.last, rerr)};
    }
    return {{},
            base::Errorf("%w failed. No changes were written to server:\n%s", ErrALBActivation,
                         retried.last)};
  }
  auto [done, werr] = waitForLoadBalancerActivation(op.Ctx(), op.API(), originID, version, network);
  if (werr) {
    return {{},
            base::Errorf("error while waiting until load balancer activation status == "
                         "'active':\n%s",
                         werr)};
  }
  if (auto serr = korvel::SetValuesPlain(
          d, {{"status", Any(done.Status.value)}, {"version", Any(done.Version)}})) {
    return {{}, serr};
  }
  return {std::move(done), nullptr};
}

// Looks up the configured version and network, not the identifier, and accepts only an active
// entry. If the state holds version 2 on STAGING and the listing shows only version 3 active
// there, the read ends in an error and leaves the identifier as it was.
Diagnostics resourceApplicationLoadBalancerActivationRead(const base::Context& ctx, ResourceData* d,
                                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceApplicationLoadBalancerActivationRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading application load balancer activations");
  std::string originID, networkText;
  if (auto err = korvel::GetValues(d, {{"origin_id", originID}, {"network", networkText}})) {
    return sdk::diag::FromErr(err);
  }
  auto [network, nerr] = getALBActivationNetwork(networkText);
  if (nerr) return sdk::diag::FromErr(nerr);
  auto [version, verr] = tf::GetIntValue("version", d);
  if (verr) return sdk::diag::FromErr(verr);
  auto [list, lerr] = op.API().ListLoadBalancerActivations(op.Ctx(), {.OriginID = originID});
  if (lerr) return sdk::diag::Errorf("%v read: %s", ErrALBActivation, lerr);
  for (const auto& a : list) {
    if (a.Version == version && a.Network == network && a.Status.value == "active") {
      if (auto err = korvel::SetValuesPlain(
              d, {{"status", Any(a.Status.value)}, {"version", Any(a.Version)}})) {
        return sdk::diag::FromErr(err);
      }
      return {};
    }
  }
  return sdk::diag::Errorf(
      "%v: cannot find the given application load balancer activation version '%d' for network "
      "'%s'",
      ErrALBActivation, version, network.value);
}

Diagnostics activationFinish(const base::Context& ctx, ResourceData* d, const std::any& m,
                             const zc::LoadBalancerActivation& a) {
  // The identifier is set before the read, so an activation that is already live stays recorded
  // even if the read fails. It uses the platform's network name: origin alb_1 configured with
  // "staging" becomes "alb_1:STAGING".
  d->SetId(base::Sprintf("%s:%s", a.OriginID, a.Network.value));
  return resourceApplicationLoadBalancerActivationRead(ctx, d, m);
}

Diagnostics resourceApplicationLoadBalancerActivationCreate(const base::Context& ctx,
                                                            ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceApplicationLoadBalancerActivationCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating application load balancer activation");
  auto [a, err] = resourceApplicationLoadBalancerActivationChange(op, d);
  // No identifier has been set at this point, so a failed create records no activation.
  if (err) return sdk::diag::Errorf("%v create: %s", ErrALBActivation, err);
  return activationFinish(ctx, d, m, a);
}

Diagnostics resourceApplicationLoadBalancerActivationUpdate(const base::Context& ctx,
                                                            ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceApplicationLoadBalancerActivationUpdate");
  if (!op) return op.Diagnostics();
  // These are the two arguments that can change in place; a new origin_id replaces the resource
  // instead. An argument added to the schema without ForceNew must be named here too, or its edits
  // would end in a plain read.
  if (!d->HasChanges({"version", "network"})) {
    op.Log().Debug("nothing has changed, nothing to update");
    return resourceApplicationLoadBalancerActivationRead(ctx, d, m);
  }
  op.Log().Debug(
      "version number or network has changed: proceeding to update application load balancer "
      "activation version");
  auto [a, err] = resourceApplicationLoadBalancerActivationChange(op, d);
  if (err) return sdk::diag::Errorf("%v update: %s", ErrALBActivation, err);
  // The identifier is built again after an update, because the network in it may have changed.
  return activationFinish(ctx, d, m, a);
}

Diagnostics resourceApplicationLoadBalancerActivationDelete(const base::Context& ctx,
                                                            ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceApplicationLoadBalancerActivationDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting zephlins application load balancer activation from local schema only");
  op.Log().Info(
      "Zephlins API does not support application load balancer activation version "
      "deletion - resource will only be removed from state");
  // Clearing the identifier is what drops the resource from state. No request is sent, so the
  // version stays active on its network.
  d->SetId("");
  return {};
}

// The identifier names the network: an update that moves the activation to another gives
// another.
base::error plannedActivationID(const base::Context&, sdk::schema::ResourceDiff* d,
                                const std::any&) {
  // Version is left out because it is not part of the identifier: going from version 1 to 2 on
  // STAGING keeps "alb_1:STAGING", so the plan can go on showing it as known.
  static const std::vector<std::string> identifying{"network"};
  return tf::PlanComputedOnUpdate(*d, identifying, {"id"});
}

std::map<std::string, Schema> resourceZephlinsApplicationLoadBalancerActivationSchema() {
  return {
      {"origin_id", Schema{.Type = sdk::schema::TypeString,
                           .Required = true,
                           .ForceNew = true,
                           .Description = "The conditional origin’s unique identifier"}},
      {"network", Schema{.Type = sdk::schema::TypeString,
                         .Required = true,
                         .Description = "The network you want to activate the application load "
                                        "balancer version on (options are Staging and "
                                        "Production)",
                         .StateFunc = albActivationNetworkState,
                         .ValidateDiagFunc = validateALBNetwork}},
      {"version", Schema{.Type = sdk::schema::TypeInt,
                         .Required = true,
                         .Description = "Zephlins application load balancer version you want to "
                                        "activate"}},
      {"status", Schema{.Type = sdk::schema::TypeString,
                        .Computed = true,
                        .Description = "Activation status for this application load balancer"}},
  };
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceZephlinsApplicationLoadBalancerActivation() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = resourceZephlinsApplicationLoadBalancerActivationSchema();
  r->CreateContext = resourceApplicationLoadBalancerActivationCreate;
  r->ReadContext = resourceApplicationLoadBalancerActivationRead;
  r->UpdateContext = resourceApplicationLoadBalancerActivationUpdate;
  r->DeleteContext = resourceApplicationLoadBalancerActivationDelete;
  // Without this hook a move from STAGING to PRODUCTION would be planned with the old identifier,
  // while the apply answers "alb_1:PRODUCTION".
  r->CustomizeDiff = plannedActivationID;
  return r;
}

}  // namespace providers::zephlins
