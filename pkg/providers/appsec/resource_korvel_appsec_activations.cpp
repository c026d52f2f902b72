// Puts a configuration version live on staging or production and waits until it is; destroy
// deactivates it and waits for that. The identifier is the platform's number of the last request.
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/time/time.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/appsec/activations.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/provider.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Sends activation requests for a security configuration and follows each one by its number.
// Create and update share one path: the attributes are gathered into an input, a request is sent,
// its number becomes the identifier, and the status is polled until ACTIVATED before a read
// refreshes the state. Delete takes similar steps with a DEACTIVATE request. Import looks through
// the configuration's history and swaps the user's three-part identifier for the number that read
// and delete expect. All polling here shares one wait, registered the first time it is asked for.
korvel::Wait& activationWait() {
  static korvel::Wait& wait =
      korvel::RegisterWait("appsec.activation", base::time::Second * 60, base::time::Second * 60);
  return wait;
}

// What create, update and delete send besides the action.
struct ActivationInput {
  int64_t configID = 0;
  int64_t version = 0;
  std::string network;
  // Holds the text of note or, failing that, of notes, or else a generated one, so it is not empty
  // once activationInput has succeeded.
  std::string note;
  std::vector<std::string> emails;
};

// Reads the attributes for both kinds of request and stops at the first that fails. The flag
// changes nothing but the wording of a generated note; the action itself is set by the caller.
base::Result<ActivationInput> activationInput(ResourceData* d, bool deactivation) {
  ActivationInput in;
  sdk::schema::Set emails;
  if (auto err = korvel::GetValues(d, {{"config_id", in.configID},
                                       {"version", in.version},
                                       korvel::Optional("network", in.network)})) {
    return {{}, err};
  }
  if (auto err = korvel::GetValues(d, {korvel::Optional("note", in.note)})) return {{}, err};
  // The deprecated attribute is read into the same field, and only while that is empty, so note
  // wins. With no note and notes = "rollout 7" the request carries "rollout 7"; with neither, the
  // generated text below.
  if (in.note.empty()) {
    if (auto err = korvel::GetValues(d, {korvel::Optional("notes", in.note)})) return {{}, err};
  }
  if (in.note.empty()) {
    auto [note, err] = defaultActivationNote(deactivation);
    if (err) return {{}, err};
    in.note = std::move(note);
  }
  if (auto err = korvel::GetValues(d, {{"notification_emails", emails}})) return {{}, err};
  in.emails = tf::SetToStringSlice(emails);
  return {std::move(in), nullptr};
}

// Used both for a read cut short and for an end that comes between reads, so the user sees the
// same wording whichever way the operation ends.
base::error contextTerminated(const base::error& cause) {
  return base::Errorf("activation context terminated: %s", cause->Text());
}

// Polls the request at once, then every cycle, until its status is `awaited`; the last state.
// A read cut short by the operation's end is that end, not a failure of the platform.
base::Result<::appsec::GetActivationsResponse> awaitStatus(const Operation& op,
                                                           int64_t activationID,
                                                           std::string_view awaited) {
  // The lambdas capture by reference, which holds because the poll finishes before this function
  // returns its result.
  return korvel::Poll<::appsec::GetActivationsResponse>(
      op.Ctx(), activationWait(),
      [&]() -> base::Result<::appsec::GetActivationsResponse> {
        auto got = op.API().GetActivations(op.Ctx(), {.ActivationID = activationID});
        if (got.err) {
          // The context is asked only after a failed read. If it is still live, the platform's own
          // error is passed on unchanged.
          if (auto ended = op.Ctx().Err()) return {{}, contextTerminated(ended)};
        }
        return got;
      },
      [&](const ::appsec::GetActivationsResponse& s) { return s.Status == awaited; },
      contextTerminated);
}

// Refreshes the status and nothing else; the other attributes stay as the state has them. It is
// also the last step of create and update, where it stores the status reached after the wait.
Diagnostics resourceActivationsRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceActivationsRead", Entry::In);
  if (!op) return op.Diagnostics();

  // The identifier has to be a plain number here, which is why the importer replaces its
  // "configID:version:network" form before it returns.
  auto [activation_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [state, err] = op.API().GetActivations(ctx, {.ActivationID = activation_id});
  if (err) return callFailed(op, "'getActivations'", err);
  if (auto set_err = korvel::SetValues(d, {{"status", state.Status}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// Create and update: a fresh activation of what is configured, awaited.
Diagnostics activate(const base::Context& ctx, ResourceData* d, const std::any& m,
                     std::string_view function) {
  // The caller's name is passed in so that create and update each run as an operation of their own
  // name.
  auto op = beginOperation(ctx, m, function, Entry::In);
  if (!op) return op.Diagnostics();

  auto [in, in_err] = activationInput(d, /*deactivation=*/false);
  if (in_err) return sdk::diag::FromErr(in_err);
  auto [created, err] = op.API().CreateActivations(
      ctx,
      {.Action = "ACTIVATE",
       .Network = in.network,
       .Note = in.note,
       .NotificationEmails = in.emails,
       .ActivationConfigs = std::vector<::appsec::ActivationConfig>{{.ConfigID = in.configID,
                                                                     .ConfigVersion = in.version}}},
      true);
  if (err) return callFailed(op, "'createActivations'", err);

  // Kept whatever the wait brings: the request exists on the platform.
  d->SetId(base::Sprintf("%d", created.ActivationID));
  // The first status is stored before the wait, so a wait that fails still leaves both the number
  // and a status in the state.
  if (auto set_err = korvel::SetValues(d, {{"status", created.Status}})) {
    return sdk::diag::FromErr(set_err);
  }
  // Only the error matters here, as the closing read fetches the status again.
  auto [state, wait_err] = awaitStatus(op, created.ActivationID, "ACTIVATED");
  if (wait_err) return sdk::diag::FromErr(wait_err);
  // Reached only once the request is ACTIVATED. A failed call or wait returns earlier and leaves
  // this undone; delete keeps the same order.
  dropConfigVersions(ctx, in.configID, m);
  return resourceActivationsRead(ctx, d, m);
}

Diagnostics resourceActivationsCreate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  return activate(ctx, d, m, "resourceActivationsCreate");
}

// Does not alter the earlier request. If the identifier was 101 and the platform numbers the new
// request 102, the identifier becomes 102.
Diagnostics resourceActivationsUpdate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  return activate(ctx, d, m, "resourceActivationsUpdate");
}

Diagnostics resourceActivationsDelete(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceActivationsRemove");
  if (!op) return op.Diagnostics();
  op.Log().Debug("in resourceActivationsDelete");

  auto [activation_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  // On destroy the values come from the stored state, so a note given for the activation is sent
  // again with the deactivation. The "Deactivation request" text appears only if neither note nor
  // notes was stored.
  auto [in, in_err] = activationInput(d, /*deactivation=*/true);
  if (in_err) return sdk::diag::FromErr(in_err);
  auto [removed, err] = op.API().RemoveActivations(
      ctx, {.ActivationID = activation_id,
            .Action = "DEACTIVATE",
            .Network = in.network,
            .Note = in.note,
            .NotificationEmails = in.emails,
            .ActivationConfigs = std::vector<::appsec::ActivationConfig>{
                {.ConfigID = in.configID, .ConfigVersion = in.version}}});
  if (err) return callFailed(op, "'removeActivations'", err);

  // The deactivation is a request of its own: its status is the one that moves to DEACTIVATED,
  // while the activation it undoes stays ACTIVATED in the platform's records.
  const int64_t awaited_id = removed.ActivationID != 0 ? removed.ActivationID : activation_id;
  // With activation 812 and an answer numbered 815, request 815 is awaited; an answer numbered 0
  // falls back to 812. The identifier moves before the wait, so after a failed wait it already
  // names the request that was being followed.
  d->SetId(base::Sprintf("%d", awaited_id));
  if (auto set_err = korvel::SetValues(d, {{"status", removed.Status}})) {
    return sdk::diag::FromErr(set_err);
  }
  auto [state, wait_err] = awaitStatus(op, awaited_id, "DEACTIVATED");
  if (wait_err) return sdk::diag::FromErr(wait_err);
  dropConfigVersions(ctx, in.configID, m);
  // No read follows as it does after an activation, so the final status is taken from the last
  // poll.
  if (auto set_err = korvel::SetValues(d, {{"status", state.Status}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// Every update is a new activation request, with a number of its own, awaited until activated.
base::error plannedActivation(const base::Context&, sdk::schema::ResourceDiff* d, const std::any&) {
  // Names every attribute a user can set; status is left out because it is computed. An attribute
  // added to the schema has to be added here too if a change to it should count as a new
  // activation.
  static const std::vector<std::string> configured{
      "config_id", "version", "network", "activate", "note", "notes", "notification_emails"};
  return tf::PlanNewActivation(*d, configured, "ACTIVATED");
}

// Turns "4321:7:STAGING" into configuration 4321, version 7 and network STAGING, then searches for
// the activation that matches. The parts are checked before the platform is called.
base::Result<sdk::schema::ResourceDataList> resourceImporter(const base::Context& ctx,
                                                             std::shared_ptr<ResourceData> d,
                                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceActivationsImport");
  if (!op) return {{}, op.Err()};
  op.Log().Debug("in appsec_activation resource's resourceImporter");

  auto [parts, split_err] = splitID(d->Id(), 3, "configID:version:network");
  if (split_err) return {{}, split_err};
  auto [config_id, config_err] = parseIDPart(parts[0]);
  if (config_err) return {{}, config_err};
  auto [version, version_err] = parseIDPart(parts[1]);
  if (version_err) return {{}, version_err};
  const std::string& network = parts[2];
  // The comparison is exact, so "staging" is refused.
  if (network != "STAGING" && network != "PRODUCTION") {
    return {{},
            base::Errorf("bad network value %s; must be either STAGING or PRODUCTION", network)};
  }

  auto [history, err] = op.API().GetActivationHistory(ctx, {.ConfigID = config_id});
  if (err) return {{}, err};
  // The first entry matching both version and network wins, in the order the platform lists them.
  // An empty history falls through to the error at the end.
  for (const auto& entry : history.ActivationHistory) {
    if (entry.Version != version || entry.Network != network) continue;
    d->SetId(base::Sprintf("%d", entry.ActivationID));
    // The history's note goes into note, not the deprecated notes, and activate gets the schema's
    // default, so a configuration that omits it agrees with the import. Status is not among these
    // values; a read supplies it.
    for (const auto& [key, value] :
         std::initializer_list<std::pair<std::string_view, sdk::schema::Any>>{
             {"activate", true},
             {"config_id", config_id},
             {"network", network},
             {"note", entry.Notes},
             {"version", version},
             {"notification_emails", entry.NotificationEmails}}) {
      if (auto set_err = d->Set(key, value)) return {{}, set_err};
    }
    return {{d}, nullptr};
  }
  return {{},
          base::Errorf("no activation found for configId %d, version %d, network %s", config_id,
                       version, network)};
}

}  // namespace

// Holds the function rather than the wait itself. That lets it be initialised at compile time,
// with no dependence on the order in which files are initialised.
constinit korvel::WaitLength ActivationPollInterval{activationWait, korvel::WaitLength::Interval};

// The layout is written as a sample time, so its words and digits mark positions and are not
// printed as they stand; in UTC the zone comes out as "UTC".
base::Result<std::string> defaultActivationNote(bool deactivation) {
  // The zone is fixed: nothing to load that could fail.
  const std::string when = base::time::Now().UTC().Format("Monday, 02-Jan-06 15:04:05 MST");
  if (deactivation) return {base::Sprintf("Deactivation request %s", when), nullptr};
  return {base::Sprintf("Activation request %s", when), nullptr};
}

std::shared_ptr<sdk::schema::Resource> resourceActivations() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the security configuration to be activated",
  };
  r->Schema["version"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Version of the security configuration to be activated",
  };
  // Leaving this out targets staging, so reaching production takes an explicit value.
  r->Schema["network"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Default = std::string("STAGING"),
      .Description =
          "Network on which to activate the configuration version (STAGING or "
          "PRODUCTION)",
  };
  // Kept so that existing configurations still parse. The requests never consult it: create and
  // update send ACTIVATE and delete sends DEACTIVATE, whatever it says.
  r->Schema["activate"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Optional = true,
      .Default = true,
      .Description =
          "Whether to activate or deactivate the specified security configuration and "
          "version",
      .Deprecated =
          "The setting activate has been deprecated; \"terraform apply\" will always "
          "perform activation. (Use \"terraform destroy\" for deactivation.)",
  };
  // The conflict is declared on both note and notes, so a configuration can give only one of them.
  r->Schema["note"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description = "Note describing the activation. Will use timestamp if omitted.",
      .ConflictsWith = {"notes"},
  };
  r->Schema["notes"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description = "Note describing the activation",
      .ConflictsWith = {"note"},
      .Deprecated = "The setting notes has been deprecated. Use \"note\" instead.",
  };
  // As a set, the addresses can be reordered without showing up as a change.
  r->Schema["notification_emails"] = Schema{
      .Type = sdk::schema::TypeSet,
      .Required = true,
      .Description = "List of email addresses to be notified with the results of the activation",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->Schema["status"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "The results of the activation",
  };
  r->CreateContext = resourceActivationsCreate;
  r->ReadContext = resourceActivationsRead;
  r->UpdateContext = resourceActivationsUpdate;
  r->DeleteContext = resourceActivationsDelete;
  // Both checks run at plan time, before any handler sends a request.
  r->CustomizeDiff = sdk::customdiff::All({VerifyIDUnchanged, plannedActivation});
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceImporter};
  return r;
}

}  // namespace providers::appsec
