/*
 * Serves both penalty boxes through one set of function templates whose argument is the client
 * member function to call, so a kind is no more than a constant table of instantiations and texts.
 * For the resource, a kind's write, read and reset go to policySettingOperations; writes and
 * resets both end in putBox, and reads start from getBox. The data source bypasses that table and
 * calls the kind's get pointer from its own read function, then stores the text, the values and
 * last the identifier. Nothing here keeps state between calls.
 */
#include "pkg/providers/appsec/penalty_boxes.h"

#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

using Read = ::operation::Answer<::appsec::GetPenaltyBoxResponse> (::appsec::APPSEC::*)(
    const base::Context&, const ::appsec::GetPenaltyBoxRequest&);
using Write = ::operation::Answer<::appsec::UpdatePenaltyBoxResponse> (::appsec::APPSEC::*)(
    const base::Context&, const ::appsec::UpdatePenaltyBoxRequest&);

// The client operation is a template argument, not a parameter, so each instantiation is a plain
// function whose address fits PenaltyBoxKind::get. Both getters must have exactly the Read
// signature, with the same request and response types, or the instantiation does not compile.
template <Read R>
base::Result<::appsec::GetPenaltyBoxResponse> getBox(const Operation& op, const PolicyAt& at) {
  return (op.API().*R)(op.Ctx(),
                       {.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID});
}

// A write carries the switch and the action together, so a caller has to supply both even to
// change one. The response body is dropped and just the error goes back.
template <Write W>
base::error putBox(const Operation& op, const PolicyAt& at, bool protection,
                   const std::string& action) {
  return (op.API().*W)(op.Ctx(), {.ConfigID = at.configID,
                                  .Version = at.version,
                                  .PolicyID = at.policyID,
                                  .Action = action,
                                  .PenaltyBoxProtection = protection})
      .err;
}

// The platform has no creation: create writes the policy's box as update does.
template <Write W>
PolicySettingType::Outcome writeBox(const Operation& op, const PolicyAt& at, ResourceData* d,
                                    bool update) {
  // The targets fill these two locals. If reading them fails, the error returns as input and no
  // request is sent, which keeps a bad attribute apart from a failed call.
  std::string action;
  bool protection = false;
  if (auto err = korvel::GetValues(
          d, {korvel::AttributeTarget("penalty_box_protection", protection, update),
              korvel::AttributeTarget("penalty_box_action", action, update)})) {
    return {.input = err};
  }
  return {.call = putBox<W>(op, at, protection, action)};
}

// A box that the platform reports missing is an error like any other, not a box gone.
template <Read R>
Diagnostics readBox(const Operation& op, const PolicyAt& at, ResourceData* d) {
  // On a failed fetch the function returns before SetValuesPlain, so the resource data stays as it
  // was.
  auto [box, err] = getBox<R>(op, at);
  // Both twins' reads log the same call name.
  if (err) return callFailed(op, "'getPenaltyBox'", err);
  // The two identifiers are written back from the address that was read, not from the response,
  // while the switch and the action come from the platform's answer.
  if (auto set_err =
          korvel::SetValuesPlain(d, {{"config_id", at.configID},
                                     {"security_policy_id", at.policyID},
                                     {"penalty_box_protection", box.PenaltyBoxProtection},
                                     {"penalty_box_action", box.Action}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// Switched off, its action reset.
template <Write W>
base::error resetBox(const Operation& op, const PolicyAt& at) {
  // The action still has to be sent when the box is switched off, and "none" is one of the three
  // values the resource's schema accepts.
  return putBox<W>(op, at, false, "none");
}

}  // namespace

// constinit makes the compiler reject a table that needs code at startup, so another file's
// initializers can use it in any order. Write, read, reset and get must name the same box's
// operations: the signatures are equal, so a mixed table would still compile.
constinit const PenaltyBoxKind kPenaltyBox{
    .resource =
        {
            .word = "penaltyBoxAction",
            .createName = "resourcePenaltyBoxCreate",
            .readName = "resourcePenaltyBoxRead",
            .updateName = "resourcePenaltyBoxUpdate",
            .deleteName = "resourcePenaltyBoxDelete",
            .createCall = "'createPenaltyBox'",
            .updateCall = "'updatePenaltyBox'",
            .deleteCall = "'removePenaltyBox'",
            .write = writeBox<&::appsec::APPSEC::UpdatePenaltyBox>,
            .read = readBox<&::appsec::APPSEC::GetPenaltyBox>,
            .reset = resetBox<&::appsec::APPSEC::UpdatePenaltyBox>,
        },
    .actionDescription = "The action to be taken when the penalty box is triggered",
    .dataSourceName = "dataSourcePenaltyBoxRead",
    .dataSourceCall = "'getPenaltyBox'",
    .dataActionDescription = "Penalty Box action",
    .dataEnabledDescription = "Penalty Box enabled",
    .dataOutputDescription = "Text representation",
    .templateKey = "penaltyBoxDS",
    .get = getBox<&::appsec::APPSEC::GetPenaltyBox>,
};

// A failed read of this resource is logged under the name fixed in readBox, while its data source
// logs the dataSourceCall given here.
constinit const PenaltyBoxKind kEvalPenaltyBox{
    .resource =
        {
            .word = "evalPenaltyBox",
            .createName = "resourceEvalPenaltyBoxCreate",
            .readName = "resourceEvalPenaltyBoxRead",
            .updateName = "resourceEvalPenaltyBoxUpdate",
            .deleteName = "resourceEvalPenaltyBoxDelete",
            .createCall = "'createEvalPenaltyBox'",
            .updateCall = "'updateEvalPenaltyBox'",
            .deleteCall = "'removeEvalPenaltyBox'",
            .write = writeBox<&::appsec::APPSEC::UpdateEvalPenaltyBox>,
            .read = readBox<&::appsec::APPSEC::GetEvalPenaltyBox>,
            .reset = resetBox<&::appsec::APPSEC::UpdateEvalPenaltyBox>,
        },
    .actionDescription = "Action applied to requests from clients in the penalty box",
    .dataSourceName = "dataSourceEvalPenaltyBoxRead",
    .dataSourceCall = "'getEvalPenaltyBox'",
    .dataActionDescription = "Action to be applied to requests from clients in the penalty box",
    .dataEnabledDescription =
        "Whether the penalty box is enabled for the specified security policy",
    .dataOutputDescription = "Text output in tabular form",
    .templateKey = "evalPenaltyBoxDS",
    .get = getBox<&::appsec::APPSEC::GetEvalPenaltyBox>,
};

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
  policySettingOperations(*r, kind.resource);
  return r;
}

std::shared_ptr<sdk::schema::Resource> penaltyBoxDataSource(const PenaltyBoxKind& kind) {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["action"] = computedText(kind.dataActionDescription);
  r->Schema["enabled"] = computedBool(kind.dataEnabledDescription);
  r->Schema["output_text"] = computedText(kind.dataOutputDescription);
  // The lambda holds the kind by reference, so the kind must outlive the resource. The two
  // namespace-scope constants do; a temporary would not.
  r->ReadContext = [&kind](const base::Context& ctx, ResourceData* d,
                           const std::any& m) -> Diagnostics {
    auto op = beginOperation(ctx, m, kind.dataSourceName);
    if (!op) return op.Diagnostics();
    auto [at, err] = policyOfDataSource(ctx, d, m);
    if (err) return sdk::diag::FromErr(err);
    auto [box, get_err] = kind.get(op, at);
    if (get_err) return callFailed(op, kind.dataSourceCall, get_err);

    // The first failure returns at once. The identifier is set last, so a read that fails on the
    // way never reaches setConfigID.
    if (auto diags = storeOutputText(d, kind.templateKey, box); !diags.empty()) return diags;
    if (auto set_err = korvel::SetValuesPlain(
            d, {{"action", box.Action}, {"enabled", box.PenaltyBoxProtection}})) {
      return sdk::diag::FromErr(set_err);
    }
    setConfigID(d, at.configID);
    return {};
  };
  return r;
}

}  // namespace providers::appsec
