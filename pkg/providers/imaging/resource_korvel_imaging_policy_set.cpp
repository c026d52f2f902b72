// korvel_imaging_policy_set: the image or video policy set of one contract, for both networks at
// once; deleted only while neither network holds a policy of its own in it.
#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/imaging/provider.h"
#include "sdk/validation/validation.h"

namespace providers::imaging {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Refreshes name, region and type from the API. The contract is only an input: it is taken from
// the resource data and not written back, so create and import must have it in place before this
// runs. An error from the API, a missing set included, is returned with the ID left as it was.
Diagnostics resourceImagingPolicySetRead(const base::Context& ctx, ResourceData* d,
                                         const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceImagingPolicySetRead");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Reading Policy Set with ID==%s", d->Id());
  auto [contract, cerr] = tf::GetStringValue("contract_id", d);
  if (cerr) return sdk::diag::FromErr(cerr);
  auto [set, err] =
      op.API().GetPolicySet(op.Ctx(), {.PolicySetID = d->Id(), .ContractID = contract});
  if (err) return sdk::diag::FromErr(err);
  if (auto serr = tf::SetAttrs(d, {{"name", Any(std::move(set.Name))},
                                   {"region", Any(std::move(set.Region.value))},
                                   {"type", Any(std::move(set.Type))}})) {
    return sdk::diag::FromErr(serr);
  }
  return {};
}

Diagnostics resourceImagingPolicySetCreate(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceImagingPolicySetCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating Policy Set");
  std::string contract, name, region, type;
  if (auto err = korvel::GetValues(
          d, {{"contract_id", contract}, {"name", name}, {"region", region}, {"type", type}})) {
    return sdk::diag::FromErr(err);
  }
  // The region is passed on as given, because the schema does not restrict it; the client refuses
  // an unknown value before sending a request.
  api::CreatePolicySetRequest req;
  req.ContractID = std::move(contract);
  req.Name = std::move(name);
  req.Region = api::Region(std::move(region));
  req.Type = api::MediaType(std::move(type));
  auto [set, err] = op.API().CreatePolicySet(op.Ctx(), req);
  if (err) return sdk::diag::FromErr(err);
  // The ID is stored before the read, so that a failing read still leaves the new set tracked in
  // the state. The read also takes its ID from here.
  d->SetId(set.ID);
  return resourceImagingPolicySetRead(ctx, d, m);
}

Diagnostics resourceImagingPolicySetUpdate(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceImagingPolicySetUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Updating Policy Set with ID==%s", d->Id());
  std::string contract, name, region;
  // The type is not fetched, since changing it replaces the set and so does not reach this
  // function.
  if (auto err =
          korvel::GetValues(d, {{"contract_id", contract}, {"name", name}, {"region", region}})) {
    return sdk::diag::FromErr(err);
  }
  // Both are sent whichever changed; contract and type changes replace the set.
  api::UpdatePolicySetRequest req;
  req.PolicySetID = d->Id();
  req.ContractID = std::move(contract);
  req.Name = std::move(name);
  req.Region = api::Region(std::move(region));
  // Only the error of the answer is used; the read that follows fills the state from the API.
  if (auto err = op.API().UpdatePolicySet(op.Ctx(), req).err) return sdk::diag::FromErr(err);
  return resourceImagingPolicySetRead(ctx, d, m);
}

// The policies of the set on one network, its own ".auto" policy left out.
base::Result<int64_t> countSetPolicies(const Operation& op, const std::string& contract,
                                       const std::string& setID, const api::Network& network) {
  auto [listed, err] = op.API().ListPolicies(
      op.Ctx(),
      {.Network = api::PolicyNetwork(network.value), .ContractID = contract, .PolicySetID = setID});
  if (err) return {0, err};
  int64_t count = 0;
  for (const auto& policy : listed.Items) {
    // An item is either an image or a video policy, and the pointer refers into the listed item.
    // If it is neither, the pointer stays null and the item is not counted.
    const std::string* id = nullptr;
    if (const auto* image = policy.Image()) id = &image->ID;
    if (const auto* video = policy.Video()) id = &video->ID;
    // A listing of ".auto" and "intro" therefore counts as 1.
    if (id && *id != kAutoPolicyID) ++count;
  }
  return {count, nullptr};
}

// Deletion runs in a fixed order: list staging, list production, compare the sum, then delete. A
// failure in either listing ends it before anything is removed.
Diagnostics resourceImagingPolicySetDelete(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceImagingPolicySetDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Deleting policy set with ID==%s", d->Id());
  auto [contract, cerr] = tf::GetStringValue("contract_id", d);
  if (cerr) return sdk::diag::FromErr(cerr);
  const std::string setID = d->Id();
  auto [staging, serr] = countSetPolicies(op, contract, setID, api::NetworkStaging);
  if (serr) return sdk::diag::FromErr(serr);
  auto [production, perr] = countSetPolicies(op, contract, setID, api::NetworkProduction);
  if (perr) return sdk::diag::FromErr(perr);
  // The networks are added up without matching IDs, so a policy "intro" present on both counts as
  // 1 + 1 = 2 in the message.
  if (const int64_t held = staging + production; held > 0) {
    return {sdk::diag::NewError(base::Sprintf(
        "policy set with ID==%s cannot be deleted, since it contains %d associated policies", setID,
        held))};
  }
  if (auto err =
          op.API().DeletePolicySet(op.Ctx(), {.PolicySetID = setID, .ContractID = contract})) {
    return sdk::diag::FromErr(err);
  }
  // The ID is cleared only once the API has confirmed the deletion; the earlier error returns keep
  // the set in the state.
  d->SetId("");
  return {};
}

// Splits an import ID such as "ps_1:ctr_1" into set ID "ps_1" and contract "ctr_1". It sends no
// request itself: name, region and type are filled by the read that follows the import.
base::Result<sdk::schema::ResourceDataList> resourceImagingPolicySetImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceImagingPolicySetImport");
  if (!op) return {{}, op.Err()};
  op.Log().Debug("Import Policy Set");
  const std::string id = d->Id();
  // Exactly two parts are required, so both "ps_1" and "ps_1:ctr_1:x" end with this message, which
  // quotes the whole ID.
  auto [parts, err] = korvel::SplitImportID(
      id, ':', 2,
      base::Sprintf(
          "colon-separated list of policy set ID and contract ID has to be supplied in import: %s",
          id));
  if (err) return {{}, err};
  // The read needs the contract for its request and cannot learn it from the answer, so it has to
  // be set here.
  if (auto serr = d->Set("contract_id", Any(parts[1]))) {
    return {{}, base::Errorf("%w: %s", tf::ErrValueSetFailed, serr->Text())};
  }
  d->SetId(parts[0]);
  return {{std::move(d)}, nullptr};
}

}  // namespace

// The schema and the handlers depend on each other: contract_id and type force a replacement,
// which is why the update handles name and region alone. Making either of them updatable would
// need a change there as well.
std::shared_ptr<sdk::schema::Resource> resourceImagingPolicySet() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["contract_id"] =
      Schema{.Type = sdk::schema::TypeString,
             .Required = true,
             .ForceNew = true,
             .Description =
                 "The unique identifier for the Korvel Contract containing the Policy "
                 "Set(s)"};
  r->Schema["name"] = Schema{.Type = sdk::schema::TypeString,
                             .Required = true,
                             .Description = "A friendly name for the Policy Set"};
  // No validation function is attached, so a wrong region passes the plan and is refused at apply.
  r->Schema["region"] = Schema{.Type = sdk::schema::TypeString,
                               .Required = true,
                               .Description =
                                   "The geographic region which media using this Policy Set is "
                                   "optimized for"};
  // The false argument makes the comparison case-sensitive: "IMAGE" is accepted and "image" is
  // refused before any request.
  r->Schema["type"] =
      Schema{.Type = sdk::schema::TypeString,
             .Required = true,
             .ForceNew = true,
             .Description = "The type of media this Policy Set manages",
             .ValidateFunc = sdk::validation::StringInSlice({"IMAGE", "VIDEO"}, false)};
  r->CreateContext = resourceImagingPolicySetCreate;
  r->ReadContext = resourceImagingPolicySetRead;
  r->UpdateContext = resourceImagingPolicySetUpdate;
  r->DeleteContext = resourceImagingPolicySetDelete;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceImagingPolicySetImport};
  return r;
}

}  // namespace providers::imaging
