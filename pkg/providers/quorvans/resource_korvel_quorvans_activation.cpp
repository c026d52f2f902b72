// The activation resource: one version of a quorvan kept active on one network.
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/quorvans/activations.h"
#include "pkg/providers/quorvans/provider.h"
#include "pkg/tools/tools.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::quorvans {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Used below as the Default timeout, which leaves Delete as the one operation with a limit of its
// own: 30 minutes against 60 for a deactivation.
constexpr base::time::Duration kActivationTimeout = base::time::Minute * 30;
constexpr base::time::Duration kDeactivationTimeout = base::time::Minute * 60;

// Puts the activation prefix before the error's text. The error is flattened with %s because a
// diagnostic carries text, so callers can't match the cause afterwards.
Diagnostics activationFailed(const base::error& err) {
  return sdk::diag::FromErr(base::Errorf("%s: %s", ErrQuorvanActivation, err));
}

// Works from quorvan_id and network alone, which is why an import has to set just those two. It
// leaves the resource's id as it finds it: upsertActivation sets it first, and an import keeps the
// string the user gave.
Diagnostics resourceQuorvansActivationRead(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceQuorvansActivationRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading quorvan activations");
  int64_t id = 0;
  std::string network;
  if (auto err = korvel::GetValues(d, {{"quorvan_id", id}, {"network", network}})) {
    return sdk::diag::FromErr(err);
  }
  auto [current, err] = getCurrentActivation(op.Ctx(), op.API(), id, network, false);
  if (err) return sdk::diag::FromErr(base::Errorf("%s read: %s", ErrQuorvanActivation, err));
  if (!current) {
    return sdk::diag::FromErr(
        base::Errorf("%s read: no version active on network '%s' for quorvan with id=%d",
                     ErrQuorvanActivation, network, id));
  }
  // The stored version is replaced by the one active on the network. If another version was
  // activated elsewhere, the next plan shows a change of version and the update activates the
  // configured one again.
  if (auto serr = korvel::SetValues(
          d, {{"version", Any(current->Version)}, {"activation_id", Any(current->ActivationID)}},
          korvel::SetFailure::Plain)) {
    return sdk::diag::FromErr(serr);
  }
  return {};
}

// Shared by create and update, so it must cope with a network that has no active version, the
// wanted one or another one. The order is fixed: check the version, activate if needed, wait, set
// the id, then read back.
Diagnostics upsertActivation(const Operation& op, const base::Context& ctx, ResourceData* d,
                             const std::any& m) {
  int64_t id = 0;
  std::string version, network;
  if (auto err =
          korvel::GetValues(d, {{"quorvan_id", id}, {"version", version}, {"network", network}})) {
    return sdk::diag::FromErr(err);
  }
  // The plan checks the quorvan's id but not the version, which may still be unknown then, so the
  // version is checked here before anything is activated. With 0.1 and 0.2 listed, 0.9 leaves
  // known false and is refused; an empty list refuses every version.
  auto [versions, lerr] = op.API().ListQuorvanVersions(op.Ctx(), {.QuorvanID = id});
  if (lerr) return activationFailed(lerr);
  bool known = false;
  for (const auto& v : versions.QuorvanVersions) known |= v.Version == version;
  if (!known) {
    return sdk::diag::FromErr(base::Errorf("%s: version '%s' is not valid for quorvan with id=%d",
                                           ErrQuorvanActivation, version, id));
  }
  auto [current, cerr] = getCurrentActivation(op.Ctx(), op.API(), id, network, true);
  if (cerr) return activationFailed(cerr);
  // When the wanted version is already the current one, no activation is started or awaited. The
  // existing one is adopted, and the read at the end stores its activation_id.
  if (!current || current->Version != version) {
    auto [started, aerr] = op.API().ActivateVersion(
        op.Ctx(), {.QuorvanID = id, .ActivateVersion = {.Network = network, .Version = version}});
    if (aerr) return activationFailed(aerr);
    // The wait follows the activation just started, by its identifier. A failure returns before
    // SetId, so a failed create sets no id.
    auto [_, werr] = waitForQuorvanActivation(op.Ctx(), op.API(), id, started.ActivationID);
    if (werr) return activationFailed(werr);
  }
  // Quorvan 5000 on STAGING becomes "5000:STAGING", the same form the import splits apart.
  d->SetId(base::Sprintf("%d:%s", id, network));
  // The read begins an operation of its own, so it is given the caller's ctx and not op.Ctx().
  return resourceQuorvansActivationRead(ctx, d, m);
}

Diagnostics resourceQuorvansActivationCreate(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceQuorvansActivationCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Activating quorvan");
  return upsertActivation(op, ctx, d, m);
}

Diagnostics resourceQuorvansActivationUpdate(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceQuorvansActivationUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating quorvan activation");
  return upsertActivation(op, ctx, d, m);
}

// Deactivates the version held in the state and waits for the end. The id is cleared when the
// deactivation finishes, was already done, or outlasts the wait; any other failure returns with
// the id still set, so the resource stays in the state.
Diagnostics resourceQuorvansActivationDelete(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceQuorvansActivationDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deactivating quorvan");
  int64_t id = 0;
  std::string version, network;
  if (auto err =
          korvel::GetValues(d, {{"quorvan_id", id}, {"version", version}, {"network", network}})) {
    return sdk::diag::FromErr(err);
  }
  auto deactivationFailed = [](const base::error& err) {
    return sdk::diag::FromErr(base::Errorf("%s: %s", ErrQuorvanDeactivation, err));
  };
  int64_t deactivationID = 0;
  auto [started, err] = op.API().DeactivateVersion(
      op.Ctx(), {.QuorvanID = id, .DeactivateVersion = {.Network = network, .Version = version}});
  if (!err) {
    deactivationID = started.DeactivationID;
  } else {
    // An error that isn't an API error gives an empty record, so both code checks test record
    // before reading ErrorCode.
    auto record = base::As<qv::Error>(err);
    if (record && record->ErrorCode == "QK1032") {
      op.Log().Infof(
          "Version '%s' has already been deactivated on network '%s' for quorvan with id=%d. "
          "Removing from state",
          version, network, id);
      d->SetId("");
      return {};
    }
    // QK1031 means a deactivation is already running: its identifier is looked up and the wait
    // below joins it instead of failing. Other codes, and errors without a record, end the delete.
    if (!record || record->ErrorCode != "QK1031") return deactivationFailed(err);
    auto [list, lerr] =
        getDeactivationsByVersionAndNetwork(op.Ctx(), op.API(), id, version, network);
    if (lerr) return deactivationFailed(lerr);
    // Being deactivated, yet no deactivation listed: nothing to wait for is a failure here.
    if (list.empty()) {
      return deactivationFailed(base::Errorf(
          "version '%s' is being deactivated on network '%s', but no deactivation is listed",
          version, network));
    }
    deactivationID = list.front().DeactivationID;
  }
  auto [_, werr] = waitForQuorvanDeactivation(op.Ctx(), op.API(), id, deactivationID);
  // Must come before the general werr check, which would turn the timeout into an error and keep
  // the resource in the state.
  if (werr && base::Is(werr, ErrQuorvanDeactivationTimeout)) {
    d->SetId("");
    return {sdk::diag::NewWarning(base::Sprintf("%s: %s", ErrQuorvanDeactivation, werr)),
            sdk::diag::NewWarning(
                "Resource has been removed from the state, but deactivation is still ongoing on "
                "the server")};
  }
  if (werr) return deactivationFailed(werr);
  d->SetId("");
  return {};
}

// Takes "5000:STAGING" apart into quorvan_id 5000 and network STAGING; the version and
// activation_id come from the read that follows an import. The network must match exactly, so
// "5000:staging" is refused.
base::Result<sdk::schema::ResourceDataList> resourceQuorvansActivationImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceQuorvansActivationImport", false);
  if (!op) return {{}, op.Err()};
  op.Log().Debug("Importing quorvan");
  const std::string importID = d->Id();
  auto parts = korvel::SplitID(importID, ':');
  if (parts.size() != 2) {
    return {{},
            base::Errorf("%s import: invalid import id '%s' - colon-separated list of quorvan ID "
                         "and network has to be supplied",
                         ErrQuorvanActivation, importID)};
  }
  auto [id, perr] = tools::GetIntID(parts[0], "");
  if (perr) {
    return {{},
            base::Errorf("%s import: quorvan id must be an integer, got '%s'", ErrQuorvanActivation,
                         parts[0])};
  }
  if (!tools::ContainsString(activationNetworks(), parts[1])) {
    return {{},
            base::Errorf("%s import: network must be 'STAGING' or 'PRODUCTION', got '%s'",
                         ErrQuorvanActivation, parts[1])};
  }
  if (auto err = korvel::SetValues(d.get(), {{"quorvan_id", Any(id)}, {"network", Any(parts[1])}},
                                   korvel::SetFailure::Plain)) {
    return {{}, err};
  }
  return {{d}, nullptr};
}

// Runs at plan time, so an identifier such as 77 that isn't listed fails before anything is
// applied. The two early returns come before the listing, so an unchanged or still unknown
// quorvan_id costs no request.
base::error checkQuorvanExistsOnDiff(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                     const std::any& m) {
  auto op = beginOperation(ctx, m, "checkQuorvanExistsOnDiff");
  if (!op) return op.Err();
  op.Log().Debug("Reading quorvan activations");
  if (!d->HasChange("quorvan_id")) return nullptr;
  // A quorvan planned in the same configuration has no identifier yet: nothing to check.
  if (!d->NewValueKnown("quorvan_id")) return nullptr;
  auto [list, err] = op.API().ListQuorvansID(op.Ctx(), {});
  // Wrapped with %w, unlike the diagnostics above, so a caller can still recognise
  // ErrQuorvanActivation in the returned error.
  if (err) return base::Errorf("%w: %s", ErrQuorvanActivation, err);
  auto [id, gerr] = tf::GetIntValue("quorvan_id", d);
  if (gerr) return gerr;
  for (const auto& q : list.Quorvans) {
    if (q.QuorvanID == id) return nullptr;
  }
  return base::Errorf("%w: quorvan with id=%d was not found", ErrQuorvanActivation, id);
}

// Another version is a new activation, whose identifier is known only after the apply.
base::error planNewActivation(const base::Context&, sdk::schema::ResourceDiff* d, const std::any&) {
  // An empty id is a create, where activation_id is unknown anyway. MayChange also has to cover a
  // version that is itself unknown at plan, as when the quorvan gets a new version in the same
  // apply.
  if (d->Id().empty() || !tf::MayChange(*d, "version")) return nullptr;
  // Without this the plan would promise the old identifier, say 5001, while the apply stores the
  // new activation's 5002.
  return d->SetNewComputed("activation_id");
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceQuorvansActivation() {
  auto r = std::make_shared<sdk::schema::Resource>();
  // Pointing at another quorvan replaces the resource, so the old activation is deactivated
  // through Delete; a new version goes through Update instead.
  r->Schema["quorvan_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .ForceNew = true,
      .Description = "Id of the quorvan to activate",
  };
  r->Schema["version"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Version of the quorvan to activate",
  };
  r->Schema["network"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "The network on which the version is activated",
      .ValidateDiagFunc = tf::ValidateStringInSlice(activationNetworks()),
  };
  r->Schema["activation_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Computed = true,
      .Description = "A unique identifier of the activation",
  };
  r->CreateContext = resourceQuorvansActivationCreate;
  r->ReadContext = resourceQuorvansActivationRead;
  r->UpdateContext = resourceQuorvansActivationUpdate;
  r->DeleteContext = resourceQuorvansActivationDelete;
  r->CustomizeDiff = sdk::customdiff::All({checkQuorvanExistsOnDiff, planNewActivation});
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceQuorvansActivationImport};
  r->Timeouts =
      sdk::schema::ResourceTimeout{.Delete = kDeactivationTimeout, .Default = kActivationTimeout};
  return r;
}

}  // namespace providers::quorvans
