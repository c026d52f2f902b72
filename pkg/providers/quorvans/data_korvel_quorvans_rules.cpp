// The property rule that switches a quorvan on, and the resource tier of a contract by name.
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/quorvans/provider.h"

namespace providers::quorvans {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// The rule as its JSON encoding indented with two blanks per level: the identifier is its only
// variable part, and its digits need no escaping.
std::string ruleFragment(int64_t quorvanID) {
  return base::Sprintf(
      "{\n  \"name\": \"quorvan\",\n  \"options\": {\n    \"enabled\": true,\n"
      "    \"quorvanId\": %q\n  }\n}",
      std::to_string(quorvanID));
}

Diagnostics dataQuorvansPropertyRulesRead(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "dataQuorvansPropertyRulesRead", false);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Generating Quorvan rules JSON");
  auto [id, err] = tf::GetIntValue("quorvan_id", d);
  if (err) return sdk::diag::FromErr(err);
  if (auto serr = d->Set("json", Any(ruleFragment(id)))) {
    return sdk::diag::FromErr(base::Errorf("%s: %s", tf::ErrValueSetFailed, serr));
  }
  d->SetId(std::to_string(id));
  return {};
}

Diagnostics dataQuorvansResourceTierRead(const base::Context& ctx, ResourceData* d,
                                         const std::any& m) {
  auto op = beginOperation(ctx, m, "dataQuorvansResourceTierRead", false);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Resource Tier");
  auto [contract, err] = tf::GetStringValue("contract_id", d);
  if (err) return sdk::diag::FromErr(err);
  auto [name, nerr] = tf::GetStringValue("resource_tier_name", d);
  if (nerr) return sdk::diag::FromErr(nerr);
  std::string bare = contract.starts_with("ctr_") ? contract.substr(4) : contract;
  auto [tiers, lerr] = op.API().ListResourceTiers(op.Ctx(), {.ContractID = bare});
  if (lerr) return sdk::diag::FromErr(lerr);
  for (const auto& t : tiers.ResourceTiers) {
    if (t.Name != name) continue;
    if (auto serr = d->Set("resource_tier_id", Any(t.ID))) return sdk::diag::FromErr(serr);
    d->SetId(contract + ":" + name);
    return {};
  }
  return sdk::diag::FromErr(base::Errorf("Resource tier with name: '%s' was not found", name));
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceQuorvansPropertyRules() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["quorvan_id"] = Schema{
      .Type = sdk::schema::TypeInt, .Required = true, .Description = "Identifier of the quorvan"};
  r->Schema["json"] = Schema{.Type = sdk::schema::TypeString,
                             .Computed = true,
                             .Description = "The property rule that enables the quorvan"};
  r->ReadContext = dataQuorvansPropertyRulesRead;
  return r;
}

std::shared_ptr<sdk::schema::Resource> dataSourceQuorvansResourceTier() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["contract_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .DiffSuppressFunc = tf::FieldPrefixSuppress("ctr_"),
      .Description = "Unique identifier of a contract",
  };
  r->Schema["resource_tier_name"] = Schema{.Type = sdk::schema::TypeString,
                                           .Required = true,
                                           .Description = "Unique name of a resource tier"};
  r->Schema["resource_tier_id"] = Schema{.Type = sdk::schema::TypeInt,
                                         .Computed = true,
                                         .Description = "Unique identifier of a resource tier"};
  r->ReadContext = dataQuorvansResourceTierRead;
  return r;
}

}  // namespace providers::quorvans
