// One match target of the modifiable version, written as a JSON document and sent unchanged;
// the read stores the platform's encoding of it, which the suppressor compares with the user's.
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/targets_hosts.h"
#include "sdk/validation/validation.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Manages a match target through its JSON text and an identifier of two numbers. Create takes the
// configuration number from the attributes, sends the document and builds the identifier from the
// number the platform returns; read, update and delete get both numbers back from that identifier
// through parseTarget. Changes go to the modifiable version, reads to the latest one. Create and
// update end in the read, so the stored state comes from the platform's answer and not from the
// request.
constexpr std::string_view kIDForm = "configID:matchTargetID";

// The identifier's two numbers and the version to work on; the version is asked for between
// the two parses, the latest for a read, the modifiable one for a change.
struct Target {
  int64_t config = 0;
  int64_t target = 0;
  int64_t version = 0;
};
// Splits an identifier such as "100:7" into configuration 100 and target 7, and looks up the
// version for configuration 100. The first failure ends the work with an empty Target and the
// error, so a malformed second number is reported only after the version lookup has succeeded.
// Callers must check the error before using the numbers, which are all 0 on failure.
base::Result<Target> parseTarget(const base::Context& ctx, ResourceData* d, const std::any& m,
                                 bool modifiable) {
  auto [parts, split_err] = splitID(d->Id(), 2, kIDForm);
  if (split_err) return {{}, split_err};
  auto [config, config_err] = parseIDPart(parts[0]);
  if (config_err) return {{}, config_err};
  auto [version, version_err] = modifiable
                                    ? getModifiableConfigVersion(ctx, config, "matchTarget", m)
                                    : getLatestConfigVersion(ctx, config, m);
  if (version_err) return {{}, version_err};
  auto [target, target_err] = parseIDPart(parts[1]);
  if (target_err) return {{}, target_err};
  return {{config, target, version}, nullptr};
}

// Needs nothing but the identifier, which is why it can follow a create, an update or an import
// alike. It writes all three attributes, taking the target number from the answer.
Diagnostics resourceMatchTargetRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceMatchTargetRead", Entry::In);
  if (!op) return op.Diagnostics();

  auto [id, id_err] = parseTarget(ctx, d, m, /*modifiable=*/false);
  if (id_err) return sdk::diag::FromErr(id_err);

  auto [target, err] = op.API().GetMatchTarget(
      ctx, {.ConfigID = id.config, .ConfigVersion = id.version, .TargetID = id.target});
  if (err) return callFailed(op, "'getMatchTarget'", err);
  // The typed answer is encoded again, so key order and spacing can differ from the user's text;
  // the suppressor on the attribute keeps that from showing as a change.
  auto [json, json_err] = base::json::Marshal(target);
  if (json_err) return sdk::diag::FromErr(json_err);
  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", id.config},
                                                {"match_target", std::move(json)},
                                                {"match_target_id", target.TargetID}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

Diagnostics resourceMatchTargetCreate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceMatchTargetCreate", Entry::In);
  if (!op) return op.Diagnostics();

  // No identifier exists yet, so the configuration number comes from the attribute and parseTarget
  // cannot be used.
  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, "matchTarget", m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string document = korvel::StringAt(d, "match_target");

  auto [created, err] = op.API().CreateMatchTarget(
      ctx, {.ConfigID = config_id,
            .ConfigVersion = version,
            .JsonPayloadRaw = base::json::RawMessage(std::move(document))});
  if (err) return callFailed(op, "'createMatchTarget'", err);
  // Must come before the read, which parses this identifier. Configuration 100 and new target 7
  // give "100:7". A failed create returns earlier and sets no identifier.
  d->SetId(base::Sprintf("%d:%d", config_id, created.TargetID));
  return resourceMatchTargetRead(ctx, d, m);
}

Diagnostics resourceMatchTargetUpdate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceMatchTargetUpdate", Entry::In);
  if (!op) return op.Diagnostics();

  auto [id, id_err] = parseTarget(ctx, d, m, /*modifiable=*/true);
  if (id_err) return sdk::diag::FromErr(id_err);
  std::string document = korvel::StringAt(d, "match_target");

  // The whole document is sent, not a difference from the old one; the target number travels
  // beside it, taken from the identifier.
  if (auto err = op.API()
                     .UpdateMatchTarget(
                         ctx, {.ConfigID = id.config,
                               .ConfigVersion = id.version,
                               .JsonPayloadRaw = base::json::RawMessage(std::move(document)),
                               .TargetID = id.target})
                     .err) {
    return callFailed(op, "'updateMatchTarget'", err);
  }
  return resourceMatchTargetRead(ctx, d, m);
}

Diagnostics resourceMatchTargetDelete(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceMatchTargetDelete", Entry::In);
  if (!op) return op.Diagnostics();

  // Removal changes the configuration too, so it asks for the modifiable version, as the update
  // does.
  auto [id, id_err] = parseTarget(ctx, d, m, /*modifiable=*/true);
  if (id_err) return sdk::diag::FromErr(id_err);
  if (auto err =
          op.API()
              .RemoveMatchTarget(
                  ctx, {.ConfigID = id.config, .ConfigVersion = id.version, .TargetID = id.target})
              .err) {
    return callFailed(op, "'removeMatchTarget'", err);
  }
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceMatchTarget() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  Schema document =
      requiredSchema(sdk::schema::TypeString, "JSON-formatted definition of the match target");
  // Checks only that the text is JSON; whether it describes a valid match target is left to the
  // platform, which answers during create or update.
  document.ValidateDiagFunc = sdk::validation::ToDiagFunc(sdk::validation::StringIsJSON());
  document.DiffSuppressFunc = suppressEquivalentMatchTargetDiffs;
  r->Schema["match_target"] = document;
  r->Schema["match_target_id"] =
      computedSchema(sdk::schema::TypeInt, "Unique identifier of the match target");
  r->CreateContext = resourceMatchTargetCreate;
  r->ReadContext = resourceMatchTargetRead;
  r->UpdateContext = resourceMatchTargetUpdate;
  r->DeleteContext = resourceMatchTargetDelete;
  r->CustomizeDiff = VerifyIDUnchanged;
  // The imported identifier is passed on as given, so it must already have the form of kIDForm;
  // the read then fills in the attributes.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec
