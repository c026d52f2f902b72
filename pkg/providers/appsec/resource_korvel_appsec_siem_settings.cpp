// The SIEM settings of the modifiable version of a configuration; destroy switches SIEM off.
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Create, Update and Delete all pass this one word to getModifiableConfigVersion. Read has no use
// for it, since it asks for the latest version instead.
constexpr std::string_view kSiemSettingsWord = "siemSetting";

// The settings as configured; `optional` reads a missing value of any of them as its zero value.
base::Result<::appsec::UpdateSiemSettingsRequest> siemSettings(ResourceData* d, bool optional) {
  ::appsec::UpdateSiemSettingsRequest req;
  // These two are read into locals and reach the request only after GetValues has succeeded, the
  // set being turned into a list of strings on the way.
  int64_t siem_id = 0;
  sdk::schema::Set policies;
  // Applies the caller's `optional` to four of the five settings. The exception is
  // security_policy_ids, which goes through korvel::Optional in both modes because the schema lets
  // it be left out.
  auto attr = [optional](std::string_view key, auto& target) {
    return korvel::AttributeTarget(key, target, optional);
  };
  if (auto err = korvel::GetValues(
          d, {attr("enable_siem", req.EnableSiem),
              attr("enable_for_all_policies", req.EnableForAllPolicies),
              korvel::Optional("security_policy_ids", policies),
              attr("enable_snarv_siem", req.EnabledSnarvSiemEvents), attr("siem_id", siem_id)})) {
    // An empty request travels with the error, so callers must test the error before they use the
    // request.
    return {{}, err};
  }
  req.SiemDefinitionID = siem_id;
  req.FirewallPolicyIds = tf::SetToStringSlice(policies);
  // ConfigID and Version are still unset at this point. Create and Update fill them in before the
  // request is sent, and a new caller has to do the same.
  return {std::move(req), nullptr};
}

// Works from the resource ID alone, not from the config_id attribute, which is why it also serves
// an import, where the ID is the one thing known. Create and Update end here too, so the state
// holds what the API reports rather than what was configured.
Diagnostics resourceSiemSettingsRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSiemSettingsRead", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  // A refresh changes nothing, so it asks for the latest version and not for a modifiable one,
  // which could mean a clone.
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [settings, err] = op.API().GetSiemSettings(ctx, {.ConfigID = config_id, .Version = version});
  if (err) return callFailed(op, "'getSiemSettings'", err);
  // Stores config_id next to the settings, since after an import the state has no other source for
  // it. The keys must match those declared in resourceSiemSettings.
  if (auto set_err =
          korvel::SetValues(d, {{"config_id", config_id},
                                {"enable_siem", settings.EnableSiem},
                                {"enable_for_all_policies", settings.EnableForAllPolicies},
                                {"security_policy_ids", settings.FirewallPolicyIds},
                                {"enable_snarv_siem", settings.EnabledSnarvSiemEvents},
                                {"siem_id", settings.SiemDefinitionID}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// Runs in a fixed order: config_id, modifiable version, settings, update, ID, read. The first
// failure ends it, and any failure before SetId leaves the resource without an ID.
Diagnostics resourceSiemSettingsCreate(const base::Context& ctx, ResourceData* d,
                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSiemSettingsCreate", Entry::In);
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  // Asked before the settings are read, as the platform's tooling does: a bad setting may
  // leave a fresh clone behind.
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kSiemSettingsWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // All settings but the policy list are required here, whereas Update reads a missing one as zero
  // or false.
  auto [req, req_err] = siemSettings(d, /*optional=*/false);
  if (req_err) return sdk::diag::FromErr(req_err);
  req.ConfigID = config_id;
  req.Version = version;
  if (auto err = op.API().UpdateSiemSettings(ctx, req).err) {
    return callFailed(op, "'createSiemSettings'", err);
  }
  // The ID is the bare configuration number, so configuration 7 gets the ID "7". It is set only
  // once the update has succeeded, and it must be set before the read below, which parses it back
  // into a number.
  d->SetId(base::Sprintf("%d", config_id));
  return resourceSiemSettingsRead(ctx, d, m);
}

// Takes the configuration from the stored ID, not from the config_id attribute, and sends the
// whole set of settings, not just the changed ones.
Diagnostics resourceSiemSettingsUpdate(const base::Context& ctx, ResourceData* d,
                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSiemSettingsUpdate", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kSiemSettingsWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // With `optional` true a missing setting does not stop the update: a missing flag is sent as
  // false and a missing siem_id as 0.
  auto [req, req_err] = siemSettings(d, /*optional=*/true);
  if (req_err) return sdk::diag::FromErr(req_err);
  req.ConfigID = config_id;
  req.Version = version;
  if (auto err = op.API().UpdateSiemSettings(ctx, req).err) {
    return callFailed(op, "'updateSiemSettings'", err);
  }
  return resourceSiemSettingsRead(ctx, d, m);
}

// Needs a modifiable version just as the writes do, because the removal is itself a change to a
// version. None of the configured settings are read, so the ID is enough to carry it out.
Diagnostics resourceSiemSettingsDelete(const base::Context& ctx, ResourceData* d,
                                       const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSiemSettingsDelete", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kSiemSettingsWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  if (auto err =
          op.API().RemoveSiemSettings(ctx, {.ConfigID = config_id, .Version = version}).err) {
    return callFailed(op, "'updateSiemSettings'", err);
  }
  // No read follows, unlike after a create or an update, as there is nothing left to store.
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceSiemSettings() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the security configuration",
  };
  r->Schema["enable_siem"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Required = true,
      .Description = "Whether to enable SIEM",
  };
  r->Schema["enable_for_all_policies"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Required = true,
      .Description =
          "Whether to enable SIEM on all security policies in the security configuration",
  };
  // The one optional setting. Its elements are strings, which is the form siemSettings sends them
  // in.
  r->Schema["security_policy_ids"] = Schema{
      .Type = sdk::schema::TypeSet,
      .Optional = true,
      .Description = "List of IDs of security policy for which SIEM integration is to be enabled",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->Schema["enable_snarv_siem"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Required = true,
      .Description = "Whether Snarv events should be included in SIEM events",
  };
  // Declared as an integer, in line with the int64_t local that siemSettings reads it into.
  r->Schema["siem_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the SIEM settings being modified",
  };
  r->CreateContext = resourceSiemSettingsCreate;
  r->ReadContext = resourceSiemSettingsRead;
  r->UpdateContext = resourceSiemSettingsUpdate;
  r->DeleteContext = resourceSiemSettingsDelete;
  // Runs while the plan is being worked out, before any of the four operations above is called.
  r->CustomizeDiff = VerifyIDUnchanged;
  // Passes the given import ID through unchanged, so it has to be a bare configuration number that
  // parseIDPart accepts. Read then fills in the attributes.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec
