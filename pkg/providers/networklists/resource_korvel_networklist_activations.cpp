/*
 * Turns a resource in the configuration into activation requests for a network list. Create and
 * update share one path: send the request, store the new activation's id, poll until the platform
 * reports it activated, then run the read handler to fill in the state. The read handler finds the
 * activation through the stored id and then fetches the list it belongs to. Delete makes no
 * request, so whatever was activated stays active on the platform.
 */
#include "pkg/providers/networklists/resource_korvel_networklist_activations.h"

#include <charconv>
#include <mutex>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/time/time.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/networklists/provider.h"

namespace providers::networklists {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constexpr std::string_view statusActivated = "ACTIVATED";

// Initialized at compile time, so it is ready before any dynamic initialization runs. It is taken
// in createActivation.
constinit std::mutex activationMu;

// strconv.Atoi's failure text.
base::Result<int64_t> parseID(const std::string& id) {
  int64_t n = 0;
  // from_chars stops at the first character that does not fit, so success alone is not enough:
  // "12x" reads 12 and is caught below because the end was not reached.
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  // Tested first because an overflowing number is also an error code: "99999999999999999999" must
  // report a range error, not a syntax error.
  if (ec == std::errc::result_out_of_range) {
    return {0, base::Errorf("strconv.Atoi: parsing %q: value out of range", id)};
  }
  if (ec != std::errc() || end != id.data() + id.size() || id.empty()) {
    return {0, base::Errorf("strconv.Atoi: parsing %q: invalid syntax", id)};
  }
  return {n, nullptr};
}

// Create and Update: the request, then the wait until the platform reports it activated.
Diagnostics activate(const Operation& op, ResourceData* d, const std::any& m, bool create) {
  auto [listID, lerr] = optionalText("network_list_id", d);
  if (lerr) return sdk::diag::FromErr(lerr);
  auto [network, nerr] = optionalText("network", d);
  if (nerr) return sdk::diag::FromErr(nerr);
  auto [notes, cerr] = optionalText("notes", d);
  if (cerr) return sdk::diag::FromErr(cerr);
  auto [emails, eerr] = tf::GetSetValue("notification_emails", d);
  // On create, a missing set of addresses is let through and the request goes out with what the
  // empty value converts to. On update the same condition ends the operation, as other errors do
  // in both cases.
  if (eerr && (!create || !base::Is(eerr, tf::ErrValueMissing))) {
    return sdk::diag::FromErr(eerr);
  }

  nl::CreateActivationsRequest req{
      .UniqueID = listID,
      .Action = "ACTIVATE",
      .Network = network,
      .Comments = notes,
      .NotificationRecipients = tf::SetToStringSlice(emails),
  };
  auto [started, err] = create ? createActivation(op.Ctx(), op.API(), req)
                               : op.API().CreateActivations(op.Ctx(), req);
  if (err) return sdk::diag::FromErr(err);
  const int64_t activationID = started.ActivationID;
  // Stored before the wait, so that if polling fails or is cut off, the data still names the
  // activation that was started. On an update this replaces the id of the previous activation.
  d->SetId(std::to_string(activationID));
  if (auto serr = d->Set("status", Any(started.ActivationStatus))) return sdk::diag::FromErr(serr);

  // Gives the error its text when the wait is ended from outside, keeping the cause in the
  // message.
  const korvel::PollEnded ended = [](const base::error& cause) {
    return base::Errorf("activation context terminated: %s", cause);
  };
  // Each round reads the activation by the id just received. The match is exact: a status other
  // than "ACTIVATED" does not complete the wait.
  auto [last, werr] = korvel::Poll<nl::GetActivationResponse>(
      op.Ctx(), activationWait(),
      [&]() { return op.API().GetActivation(op.Ctx(), {.ActivationID = activationID}); },
      [](const nl::GetActivationResponse& a) { return a.ActivationStatus == statusActivated; },
      ended);
  if (werr) return sdk::diag::FromErr(werr);
  // The sync point is the one asked for: the read's is the list's current one, which a refresh
  // compares with the configuration to plan the list's next activation.
  const Any syncPoint = d->Get("sync_point");
  // The read overwrites sync_point, which is why the value was saved first. If the configuration
  // asked for 4 and the list has since moved to 5, the read stores 5 and the Set below puts 4
  // back.
  Diagnostics diags = resourceActivationsRead(op.Ctx(), d, m);
  if (diags.HasError()) return diags;
  if (auto serr = d->Set("sync_point", syncPoint)) return sdk::diag::FromErr(serr);
  return diags;
}

// Every update is a new activation, with an identifier of its own, awaited until activated.
base::error plannedActivation(const base::Context&, sdk::schema::ResourceDiff* d, const std::any&) {
  // These are all the attributes a configuration can set, leaving out the computed status. A new
  // configurable attribute has to be added here to be considered when planning.
  static const std::vector<std::string> configured{
      "network_list_id", "network", "notes", "activate", "notification_emails", "sync_point"};
  return tf::PlanNewActivation(*d, configured, statusActivated);
}

}  // namespace

korvel::Wait& activationWait() {
  // The static reference registers the wait once, on first use, and later calls return the same
  // object.
  static korvel::Wait& wait =
      korvel::RegisterWait("networklists.activation", base::time::Minute, base::time::Minute);
  return wait;
}

base::Result<nl::CreateActivationsResponse> createActivation(
    const base::Context& ctx, nl::NTWRKLISTS& client, const nl::CreateActivationsRequest& req) {
  // Held for the whole client call and released on return, whether or not it failed. Concurrent
  // creates queue here for the request only; their polling runs outside the lock and can overlap.
  std::lock_guard lock(activationMu);
  return client.CreateActivations(ctx, req);
}

Diagnostics resourceActivationsCreate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceActivationsCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating resource activation");
  return activate(op, d, m, true);
}

Diagnostics resourceActivationsUpdate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceActivationsUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating resource activation");
  return activate(op, d, m, false);
}

// Also the last step of create and update, so it depends only on the id in d. It opens an
// operation of its own from ctx and m.
Diagnostics resourceActivationsRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceActivationsRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading resource activation");

  // The id must be a plain decimal number, as written by activate; an imported id of another form
  // fails here before any request is sent.
  auto [id, perr] = parseID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [activation, err] = op.API().GetActivation(op.Ctx(), {.ActivationID = id});
  if (err) return sdk::diag::FromErr(err);
  if (auto serr = d->Set("status", Any(activation.ActivationStatus))) {
    return sdk::diag::FromErr(serr);
  }
  // A second request is needed because the sync point comes from the list itself, not from the
  // activation. If the list can't be read, the whole read fails, with the status already set.
  auto [list, lerr] =
      op.API().GetNetworkList(op.Ctx(), {.UniqueID = activation.NetworkList.UniqueID});
  if (lerr) return sdk::diag::FromErr(lerr);
  if (auto serr = d->Set("sync_point", Any(list.SyncPoint))) return sdk::diag::FromErr(serr);
  d->SetId(std::to_string(activation.ActivationID));
  return {};
}

Diagnostics resourceActivationsDelete(const base::Context& ctx, ResourceData*, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceActivationsDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("removing activation from local state");
  // Returned as a warning and not an error, so the removal goes through while the user is told
  // that nothing changed on the platform.
  return Diagnostics{sdk::diag::NewWarning(
      "removing activation resource (will be removed from local state only)")};
}

std::shared_ptr<sdk::schema::Resource> resourceActivations() {
  auto r = std::make_shared<sdk::schema::Resource>();
  // Changing the list replaces the resource: the old one is only forgotten and a new activation is
  // created.
  r->Schema["network_list_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ForceNew = true,
      .Description = "Unique identifier of the network list",
  };
  // Not ForceNew, so going from STAGING to PRODUCTION runs the update handler, which starts a new
  // activation and takes over its id.
  r->Schema["network"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Default = Any("STAGING"),
      .Description = "The Korvel network on which the list is activated: STAGING or PRODUCTION",
  };
  r->Schema["notes"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Default = Any("Activation Comments"),
      .Description = "Descriptive text to accompany the activation",
  };
  r->Schema["activate"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Optional = true,
      .Default = Any(true),
      .Deprecated = korvel::DeprecatedSettingNotice("activate"),
  };
  r->Schema["notification_emails"] = Schema{
      .Type = sdk::schema::TypeSet,
      .Required = true,
      .Description =
          "List of email addresses of Harvance users who receive an email when "
          "activation of this list is complete",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  // Supplied by the configuration. A refresh stores the list's current value here, so an edit to
  // the list shows up as a difference that leads to another activation.
  r->Schema["sync_point"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Identifies the sync point of the network list to be activated",
  };
  r->Schema["status"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description =
          "This network list's current activation status in the environment "
          "specified by the \"network\" attribute",
  };
  r->CreateContext = resourceActivationsCreate;
  r->ReadContext = resourceActivationsRead;
  r->UpdateContext = resourceActivationsUpdate;
  r->DeleteContext = resourceActivationsDelete;
  r->CustomizeDiff = plannedActivation;
  return r;
}

}  // namespace providers::networklists
