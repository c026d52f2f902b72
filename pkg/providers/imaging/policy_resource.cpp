// The frame of the image and video policy resources. The policy goes to staging whenever its
// content changes and to production while activate_on_production is true; the state follows
// staging only.
#include "pkg/providers/imaging/policy_resource.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/imaging/policy_json.h"
#include "pkg/providers/imaging/provider.h"
#include "sdk/validation/validation.h"

namespace providers::imaging {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::ResourceDiff;
using sdk::schema::Schema;

constexpr char kActivateOnProductionDescription[] =
    "With this flag set to false, the user can perform modifications on staging without "
    "affecting the version already saved to production. With this flag set to true, the policy "
    "will be saved on the production network. It is possible to change it back to false only "
    "when there are any changes to the policy qualifying it for the new version.";

// Every attribute but activate_on_production: a change of any of them is a new staging version.
const std::vector<std::string>& policyContentAttributes() {
  static const std::vector<std::string> keys = {"contract_id", "json", "policy_id", "policyset_id",
                                                "version"};
  return keys;
}

struct PolicyAddress {
  std::string policyID, contractID, policySetID;
};

base::error readPolicyAddress(ResourceData* d, PolicyAddress& a) {
  return korvel::GetValues(
      d,
      {{"policy_id", a.policyID}, {"contract_id", a.contractID}, {"policyset_id", a.policySetID}});
}

// The policy of the network, which must be of the kind.
template <class Kind>
base::Result<api::PolicyOutput> getKindPolicy(const Operation& op, const PolicyAddress& a,
                                              std::string_view network) {
  api::GetPolicyRequest req;
  req.PolicyID = a.policyID;
  req.Network = api::PolicyNetwork(std::string(network));
  req.ContractID = a.contractID;
  req.PolicySetID = a.policySetID;
  auto [policy, err] = op.API().GetPolicy(op.Ctx(), req);
  if (err) return {{}, err};
  if (!Kind::Of(policy)) return {{}, base::New(std::string(Kind::NotOfKind))};
  return {std::move(policy), nullptr};
}

// The output as the input record: what only the output has is dropped.
template <class Kind>
base::Result<typename Kind::Input> repackPolicyOutputToInput(const api::PolicyOutput& out) {
  auto [text, err] = base::json::Marshal(*Kind::Of(out));
  if (err) return {{}, err};
  typename Kind::Input in;
  if (auto derr = base::json::Unmarshal(text, in)) return {{}, derr};
  return {std::move(in), nullptr};
}

// The policy of the network rendered as the state's text.
template <class Kind>
base::Result<std::string> kindPolicyText(const Operation& op, const PolicyAddress& a,
                                         std::string_view network) {
  auto [policy, err] = getKindPolicy<Kind>(op, a, network);
  if (err) return {{}, err};
  auto [in, rerr] = repackPolicyOutputToInput<Kind>(policy);
  if (rerr) return {{}, rerr};
  return getPolicyJSON(in);
}

// The rollout duration of the configured text, decoded as a policy of the kind; none without a
// text (as right after an import).
template <class Kind>
base::Result<std::optional<int64_t>> getRolloutDuration(ResourceData* d) {
  auto [text, err] = tf::GetStringValue("json", d);
  if (err) {
    if (base::Is(err, tf::ErrValueMissing)) return {std::nullopt, nullptr};
    return {std::nullopt, err};
  }
  typename Kind::Input policy;
  if (auto derr = base::json::Unmarshal(text, policy)) return {std::nullopt, derr};
  return {policy.RolloutDuration, nullptr};
}

template <class Kind>
Diagnostics resourcePolicyRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, Kind::Read);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading policy");
  PolicyAddress a;
  if (auto err = readPolicyAddress(d, a)) return sdk::diag::FromErr(err);
  auto [policy, err] = getKindPolicy<Kind>(op, a, api::NetworkStaging.value);
  if (err) return sdk::diag::FromErr(err);
  auto [in, rerr] = repackPolicyOutputToInput<Kind>(policy);
  if (rerr) return sdk::diag::FromErr(rerr);
  auto [rollout, oerr] = getRolloutDuration<Kind>(d);
  if (oerr) return sdk::diag::FromErr(oerr);
  in.RolloutDuration = rollout;
  auto [text, jerr] = getPolicyJSON(in);
  if (jerr) return sdk::diag::FromErr(jerr);
  if (auto serr = tf::SetAttrs(
          d, {{"json", Any(std::move(text))}, {"version", Any(Kind::Of(policy)->Version)}})) {
    return sdk::diag::FromErr(serr);
  }
  return {};
}

template <class Kind>
Diagnostics upsertPolicy(const base::Context& ctx, ResourceData* d, const std::any& m,
                         const Operation& op) {
  PolicyAddress a;
  std::string text;
  if (auto err = korvel::GetValues(d, {{"policy_id", a.policyID},
                                       {"contract_id", a.contractID},
                                       {"policyset_id", a.policySetID},
                                       {"json", text}})) {
    return sdk::diag::FromErr(err);
  }
  typename Kind::Input policy;
  if (auto err = base::json::Unmarshal(text, policy)) return sdk::diag::FromErr(err);
  api::UpsertPolicyRequest req;
  req.PolicyID = a.policyID;
  req.ContractID = a.contractID;
  req.PolicySetID = a.policySetID;
  req.Policy = api::PolicyInput(std::move(policy));
  if (d->IsNewResource() || d->HasChanges(policyContentAttributes())) {
    req.Network = api::PolicyNetwork(api::NetworkStaging.value);
    auto [written, err] = op.API().UpsertPolicy(op.Ctx(), req);
    if (err) return sdk::diag::FromErr(err);
    d->SetId(base::Sprintf("%s:%s", a.policySetID, written.ID));
  }
  auto [activate, berr] = tf::GetBoolValue("activate_on_production", d);
  if (berr && !base::Is(berr, tf::ErrValueMissing)) return sdk::diag::FromErr(berr);
  if (!berr && activate) {
    // The document of the staging write, not the policy read back from staging.
    req.Network = api::PolicyNetwork(api::NetworkProduction.value);
    if (auto err = op.API().UpsertPolicy(op.Ctx(), req).err) return sdk::diag::FromErr(err);
  }
  return resourcePolicyRead<Kind>(ctx, d, m);
}

template <class Kind>
Diagnostics resourcePolicyCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, Kind::Create);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating policy");
  return upsertPolicy<Kind>(ctx, d, m, op);
}

template <class Kind>
Diagnostics resourcePolicyUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, Kind::Update);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating policy");
  return upsertPolicy<Kind>(ctx, d, m, op);
}

template <class Kind>
Diagnostics resourcePolicyDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, Kind::Delete);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting policy");
  PolicyAddress a;
  auto [policyID, perr] = tf::GetStringValue("policy_id", d);
  if (perr) return sdk::diag::FromErr(perr);
  if (policyID == kAutoPolicyID) {
    return {sdk::diag::NewWarning(
        "Brunavel API does not support '.auto' policy deletion, it can be removed when removing "
        "related policy set - resource will only be removed from state.")};
  }
  a.policyID = std::move(policyID);
  if (auto err =
          korvel::GetValues(d, {{"contract_id", a.contractID}, {"policyset_id", a.policySetID}})) {
    return sdk::diag::FromErr(err);
  }
  api::DeletePolicyRequest req;
  req.PolicyID = a.policyID;
  req.ContractID = a.contractID;
  req.PolicySetID = a.policySetID;
  for (const auto* network : {&api::NetworkStaging, &api::NetworkProduction}) {
    req.Network = api::PolicyNetwork(network->value);
    if (auto err = op.API().DeletePolicy(op.Ctx(), req).err) return sdk::diag::FromErr(err);
  }
  d->SetId("");
  return {};
}

template <class Kind>
base::Result<sdk::schema::ResourceDataList> resourcePolicyImport(const base::Context& ctx,
                                                                 std::shared_ptr<ResourceData> d,
                                                                 const std::any& m) {
  auto op = beginOperation(ctx, m, Kind::Import);
  if (!op) return {{}, op.Err()};
  const std::string id = d->Id();
  auto [parts, err] = korvel::SplitImportID(
      id, ':', 3,
      base::Sprintf("colon-separated list of policy ID, policy set ID and contract ID has to be "
                    "supplied in import: %s",
                    id));
  if (err) return {{}, err};
  const PolicyAddress a{parts[0], parts[2], parts[1]};
  auto [staging, serr] = kindPolicyText<Kind>(op, a, api::NetworkStaging.value);
  if (serr) return {{}, serr};
  bool active = false;
  auto [production, perr] = kindPolicyText<Kind>(op, a, api::NetworkProduction.value);
  if (perr) {
    auto record = base::As<api::Error>(perr);
    if (!record || record->Status != 404) return {{}, perr};
  } else {
    active = equalPolicy<Kind>(staging, production);
  }
  if (auto aerr = tf::SetAttrs(d.get(), {{"policy_id", Any(a.policyID)},
                                         {"contract_id", Any(a.contractID)},
                                         {"policyset_id", Any(a.policySetID)},
                                         {"activate_on_production", Any(active)}})) {
    return {{}, aerr};
  }
  d->SetId(base::Sprintf("%s:%s", a.policySetID, a.policyID));
  return {{std::move(d)}, nullptr};
}

template <class Kind>
bool diffSuppressPolicy(const std::string&, const std::string& oldValue,
                        const std::string& newValue, ResourceData*) {
  return equalPolicy<Kind>(oldValue, newValue);
}

// A new policy content is a new version, known only after the apply.
template <class Kind>
base::error enforcePolicyVersionChange(const base::Context&, ResourceDiff* d, const std::any&) {
  auto [oldValue, newValue] = d->GetChange("json");
  const std::string* o = oldValue.AsString();
  const std::string* n = newValue.AsString();
  if (d->HasChanges({"contract_id", "policy_id", "policyset_id"}) ||
      !equalPolicy<Kind>(o ? *o : std::string(), n ? *n : std::string())) {
    return d->SetNewComputed("version");
  }
  return nullptr;
}

}  // namespace

void sortPolicyVariables(std::vector<api::Variable>& variables) {
  std::stable_sort(variables.begin(), variables.end(),
                   [](const api::Variable& a, const api::Variable& b) { return a.Name < b.Name; });
}

template <class Kind>
bool equalPolicy(const std::string& oldText, const std::string& newText) {
  if (oldText == newText) return true;
  if (oldText.empty() || newText.empty()) return false;
  auto log = korvel::Log(LogTag, Kind::Equal);
  typename Kind::Input oldPolicy, newPolicy;
  if (auto err = base::json::Unmarshal(oldText, oldPolicy)) {
    log.Errorf("Unable to unmarshal 'old' JSON policy: %s", err);
    return false;
  }
  if (auto err = base::json::Unmarshal(newText, newPolicy)) {
    log.Errorf("Unable to unmarshal 'new' JSON policy: %s", err);
    return false;
  }
  Kind::SortFields(oldPolicy);
  Kind::SortFields(newPolicy);
  return oldPolicy == newPolicy;
}

template <class Kind>
std::shared_ptr<sdk::schema::Resource> policyResource() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["activate_on_production"] = Schema{.Type = sdk::schema::TypeBool,
                                               .Optional = true,
                                               .Default = Any(false),
                                               .Description = kActivateOnProductionDescription};
  r->Schema["version"] = Schema{.Type = sdk::schema::TypeInt,
                                .Computed = true,
                                .Description = "The version number of this policy version"};
  r->Schema["contract_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ForceNew = true,
      .Description = "Unique identifier for the Korvel Contract containing the Policy Set(s)"};
  r->Schema["policy_id"] = Schema{.Type = sdk::schema::TypeString,
                                  .Required = true,
                                  .ForceNew = true,
                                  .Description =
                                      "Unique identifier for a Policy. It is not "
                                      "possible to modify the id of the policy."};
  r->Schema["policyset_id"] =
      Schema{.Type = sdk::schema::TypeString,
             .Required = true,
             .ForceNew = true,
             .Description = "Unique identifier for the Brunavel Policy Set."};
  r->Schema["json"] = Schema{.Type = sdk::schema::TypeString,
                             .Required = true,
                             .DiffSuppressFunc = diffSuppressPolicy<Kind>,
                             .Description = "A JSON encoded policy",
                             .ValidateFunc = sdk::validation::StringIsJSON()};
  r->CreateContext = resourcePolicyCreate<Kind>;
  r->ReadContext = resourcePolicyRead<Kind>;
  r->UpdateContext = resourcePolicyUpdate<Kind>;
  r->DeleteContext = resourcePolicyDelete<Kind>;
  r->CustomizeDiff = enforcePolicyVersionChange<Kind>;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourcePolicyImport<Kind>};
  return r;
}

template bool equalPolicy<ImagePolicyKind>(const std::string&, const std::string&);
template bool equalPolicy<VideoPolicyKind>(const std::string&, const std::string&);
template std::shared_ptr<sdk::schema::Resource> policyResource<ImagePolicyKind>();
template std::shared_ptr<sdk::schema::Resource> policyResource<VideoPolicyKind>();

}  // namespace providers::imaging
