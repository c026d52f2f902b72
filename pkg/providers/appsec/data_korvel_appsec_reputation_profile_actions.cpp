// The reputation profile actions of a security policy, and the first one's action.
#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Requests the reputation profile actions of a policy, optionally narrowed to one profile, and
// stores them through finishDataSource. It then copies one action into an attribute of its own and
// sets the identifier last. The schema function declares that extra action attribute beside the
// shared policy attributes and outputs.
sdk::diag::Diagnostics dataSourceReputationProfileActionsRead(const base::Context& ctx,
                                                              sdk::schema::ResourceData* d,
                                                              const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceReputationProfileActionsRead");
  if (!op) return op.Diagnostics();
  auto [q, q_err] = policyQuery(ctx, d, m, "reputation_profile_id");
  if (q_err) return sdk::diag::FromErr(q_err);
  auto [resp, err] = op.API().GetReputationProfileActions(ctx, {.ConfigID = q.configID,
                                                                .Version = q.version,
                                                                .PolicyID = q.policyID,
                                                                .ReputationProfileID = q.filter});
  if (err) return callFailed(op, "'getReputationProfileActions'", err);
  // No identifier is passed, because the action attribute still has to be stored and a failure
  // there should return before SetId is reached.
  if (auto diags = finishDataSource(d, "reputationProfilesActions", resp, true, std::nullopt);
      !diags.empty()) {
    return diags;
  }
  // Guards front(), which is undefined on an empty vector. With actions "alert" and "deny" in that
  // order, "alert" is stored; with an empty list the action attribute is not written, and the read
  // still succeeds.
  if (!resp.ReputationProfiles.empty()) {
    if (auto set_err =
            korvel::SetValuesPlain(d, {{"action", resp.ReputationProfiles.front().Action}})) {
      return sdk::diag::FromErr(set_err);
    }
  }
  d->SetId(base::Sprintf("%d", q.configID));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceReputationProfileActions() {
  auto r = std::make_shared<sdk::schema::Resource>();
  addPolicyAttributes(*r);
  r->Schema["reputation_profile_id"] = optionalSchema(
      sdk::schema::TypeInt,
      "Unique identifier of a specific reputation profile for which to retrieve information");
  r->Schema["action"] =
      computedSchema(sdk::schema::TypeString,
                     "Action to be taken when the specified reputation profile is triggered");
  addDataSourceOutputs(*r, true);
  r->ReadContext = dataSourceReputationProfileActionsRead;
  return r;
}

}  // namespace providers::appsec
