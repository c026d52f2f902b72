#include "pkg/providers/appsec/penalty_boxes.h"

#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {

constinit const PenaltyBoxKind kPenaltyBox{
    .read = &::appsec::APPSEC::GetPenaltyBox,
    .write = &::appsec::APPSEC::UpdatePenaltyBox,
    .resourceWord = "penaltyBoxAction",
    .createName = "resourcePenaltyBoxCreate",
    .readName = "resourcePenaltyBoxRead",
    .updateName = "resourcePenaltyBoxUpdate",
    .deleteName = "resourcePenaltyBoxDelete",
    .dataSourceName = "dataSourcePenaltyBoxRead",
    .createCall = "'createPenaltyBox'",
    .readCall = "'getPenaltyBox'",
    .updateCall = "'updatePenaltyBox'",
    .deleteCall = "'removePenaltyBox'",
    .dataSourceCall = "'getPenaltyBox'",
    .actionDescription = "The action to be taken when the penalty box is triggered",
    .dataActionDescription = "Penalty Box action",
    .dataEnabledDescription = "Penalty Box enabled",
    .dataOutputDescription = "Text representation",
    .templateKey = "penaltyBoxDS",
};

constinit const PenaltyBoxKind kEvalPenaltyBox{
    .read = &::appsec::APPSEC::GetEvalPenaltyBox,
    .write = &::appsec::APPSEC::UpdateEvalPenaltyBox,
    .resourceWord = "evalPenaltyBox",
    .createName = "resourceEvalPenaltyBoxCreate",
    .readName = "resourceEvalPenaltyBoxRead",
    .updateName = "resourceEvalPenaltyBoxUpdate",
    .deleteName = "resourceEvalPenaltyBoxDelete",
    .dataSourceName = "dataSourceEvalPenaltyBoxRead",
    .createCall = "'createEvalPenaltyBox'",
    // Both twins' resource reads log the same call name.
    .readCall = "'getPenaltyBox'",
    .updateCall = "'updateEvalPenaltyBox'",
    .deleteCall = "'removeEvalPenaltyBox'",
    .dataSourceCall = "'getEvalPenaltyBox'",
    .actionDescription = "Action applied to requests from clients in the penalty box",
    .dataActionDescription = "Action to be applied to requests from clients in the penalty box",
    .dataEnabledDescription = "Whether the penalty box is enabled for the specified security policy",
    .dataOutputDescription = "Text output in tabular form",
    .templateKey = "evalPenaltyBoxDS",
};

namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

base::error writeBox(const Operation& op, const PenaltyBoxKind& kind, const PolicyAt& at,
                  bool protection, const std::string& action) {
  return (op.API().*kind.write)(op.Ctx(), {.ConfigID = at.configID,
                                           .Version = at.version,
                                           .PolicyID = at.policyID,
                                           .Action = action,
                                           .PenaltyBoxProtection = protection})
      .err;
}

Diagnostics readBox(const PenaltyBoxKind& kind, const base::Context& ctx, ResourceData* d,
                 const std::any& m) {
  auto op = beginOperation(ctx, m, kind.readName, Entry::In);
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfID(ctx, d->Id(), kConfigPolicyForm, VersionLookup::Latest(), m);
  if (err) return sdk::diag::FromErr(err);
  auto [box, get_err] = (op.API().*kind.read)(
      ctx, {.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID});
  if (get_err) return callFailed(op, kind.readCall, get_err);

  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", at.configID},
                                                {"security_policy_id", at.policyID},
                                                {"penalty_box_protection", box.PenaltyBoxProtection},
                                                {"penalty_box_action", box.Action}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

Diagnostics createBox(const PenaltyBoxKind& kind, const base::Context& ctx, ResourceData* d,
                   const std::any& m) {
  auto op = beginOperation(ctx, m, kind.createName, Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, config_err] = configIDOf(d);
  if (config_err) return sdk::diag::FromErr(config_err);
  auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, kind.resourceWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string policy, action;
  bool protection = false;
  if (auto err = korvel::GetValues(d, {{"security_policy_id", policy},
                                       {"penalty_box_protection", protection},
                                       {"penalty_box_action", action}})) {
    return sdk::diag::FromErr(err);
  }

  // The platform has no creation: this writes the policy's penalty box.
  if (auto err = writeBox(op, kind, {config_id, version, policy}, protection, action)) {
    return callFailed(op, kind.createCall, err);
  }
  d->SetId(policyResourceID(config_id, policy));
  return readBox(kind, ctx, d, m);
}

Diagnostics updateBox(const PenaltyBoxKind& kind, const base::Context& ctx, ResourceData* d,
                   const std::any& m) {
  auto op = beginOperation(ctx, m, kind.updateName, Entry::In);
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfID(ctx, d->Id(), kConfigPolicyForm,
                              VersionLookup::Modifiable(kind.resourceWord), m);
  if (err) return sdk::diag::FromErr(err);
  std::string action;
  bool protection = false;
  if (auto get_err =
          korvel::GetValues(d, {korvel::Optional("penalty_box_protection", protection),
                                korvel::Optional("penalty_box_action", action)})) {
    return sdk::diag::FromErr(get_err);
  }

  if (auto put_err = writeBox(op, kind, at, protection, action)) {
    return callFailed(op, kind.updateCall, put_err);
  }
  return readBox(kind, ctx, d, m);
}

Diagnostics removeBox(const PenaltyBoxKind& kind, const base::Context& ctx, ResourceData* d,
                   const std::any& m) {
  auto op = beginOperation(ctx, m, kind.deleteName, Entry::In);
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfID(ctx, d->Id(), kConfigPolicyForm,
                              VersionLookup::Modifiable(kind.resourceWord), m);
  if (err) return sdk::diag::FromErr(err);
  // Switched off, its action reset.
  if (auto put_err = writeBox(op, kind, at, false, "none")) {
    return callFailed(op, kind.deleteCall, put_err);
  }
  return {};
}

Diagnostics readDataSource(const PenaltyBoxKind& kind, const base::Context& ctx, ResourceData* d,
                           const std::any& m) {
  auto op = beginOperation(ctx, m, kind.dataSourceName);
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfDataSource(ctx, d, m);
  if (err) return sdk::diag::FromErr(err);
  auto [box, get_err] = (op.API().*kind.read)(
      ctx, {.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID});
  if (get_err) return callFailed(op, kind.dataSourceCall, get_err);

  if (auto diags = storeOutputText(d, kind.templateKey, box); !diags.empty()) return diags;
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"action", box.Action}, {"enabled", box.PenaltyBoxProtection}})) {
    return sdk::diag::FromErr(set_err);
  }
  setConfigID(d, at.configID);
  return {};
}

// The operation bound to its kind (the kinds live as long as the program).
template <auto F>
sdk::schema::CreateContextFunc bound(const PenaltyBoxKind& kind) {
  return [&kind](const base::Context& ctx, ResourceData* d, const std::any& m) {
    return F(kind, ctx, d, m);
  };
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> penaltyBoxResource(const PenaltyBoxKind& kind) {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["penalty_box_protection"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Required = true,
      .Description = "Whether to enable the penalty box for the specified security policy",
  };
  r->Schema["penalty_box_action"] =
      oneOfText(kind.actionDescription, {"deny", "alert", "none"}, /*required=*/true);
  r->CreateContext = bound<createBox>(kind);
  r->ReadContext = bound<readBox>(kind);
  r->UpdateContext = bound<updateBox>(kind);
  r->DeleteContext = bound<removeBox>(kind);
  importsByIdentifier(*r);
  return r;
}

std::shared_ptr<sdk::schema::Resource> penaltyBoxDataSource(const PenaltyBoxKind& kind) {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["action"] = computedText(kind.dataActionDescription);
  r->Schema["enabled"] = computedBool(kind.dataEnabledDescription);
  r->Schema["output_text"] = computedText(kind.dataOutputDescription);
  r->ReadContext = bound<readDataSource>(kind);
  return r;
}

}  // namespace providers::appsec
