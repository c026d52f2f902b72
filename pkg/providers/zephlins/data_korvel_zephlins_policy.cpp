// The korvel_zephlins_policy data source: one policy and one of its versions (the newest by
// default) with the version's activations.
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/zephlins/provider.h"

namespace providers::zephlins {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

AnyList getSchemaActivationsFrom(const std::vector<zc::PolicyActivation>& activations) {
  AnyList out;
  for (const auto& a : activations) {
    AnyMap policy{{"policy_id", Any(a.PolicyInfo.PolicyID)},
                  {"name", Any(a.PolicyInfo.Name)},
                  {"version", Any(a.PolicyInfo.Version)},
                  {"status", Any(a.PolicyInfo.Status.value)},
                  {"status_detail", Any(a.PolicyInfo.StatusDetail)},
                  {"activated_by", Any(a.PolicyInfo.ActivatedBy)},
                  {"activation_date", Any(a.PolicyInfo.ActivationDate)}};
    AnyMap property{{"name", Any(a.PropertyInfo.Name)},
                    {"version", Any(a.PropertyInfo.Version)},
                    {"group_id", Any(a.PropertyInfo.GroupID)},
                    {"status", Any(a.PropertyInfo.Status.value)},
                    {"activated_by", Any(a.PropertyInfo.ActivatedBy)},
                    {"activation_date", Any(a.PropertyInfo.ActivationDate)}};
    out.push_back(Any(AnyMap{{"api_version", Any(a.APIVersion)},
                             {"network", Any(a.Network.value)},
                             {"policy_info", Any(AnyList{Any(std::move(policy))})},
                             {"property_info", Any(AnyList{Any(std::move(property))})}}));
  }
  return out;
}

base::error populateSchemaFieldsWithPolicyVersion(const zc::PolicyVersion& v, ResourceData* d) {
  auto [rules, rerr] = indentedJSON(v.MatchRules);
  if (rerr) return base::Errorf("cannot marshal json %s", rerr);
  auto [warnings, werr] = indentedJSON(v.Warnings);
  if (werr) return base::Errorf("cannot marshal json %s", werr);
  if (auto err = tf::SetAttrs(d, {{"version", Any(v.Version)},
                                  {"version_description", Any(v.Description)},
                                  {"revision_id", Any(v.RevisionID)},
                                  {"rules_locked", Any(v.RulesLocked)},
                                  {"match_rules", Any(rules)},
                                  {"match_rule_format", Any(v.MatchRuleFormat.value)},
                                  {"warnings", Any(warnings)},
                                  {"activations", Any(getSchemaActivationsFrom(v.Activations))}})) {
    return base::Errorf("could not set schema attributes: %s", err);
  }
  return nullptr;
}

base::error populateSchemaFieldsWithPolicy(const zc::Policy& p, ResourceData* d) {
  if (auto err = tf::SetAttrs(d, {{"group_id", Any(p.GroupID)},
                                  {"name", Any(p.Name)},
                                  {"description", Any(p.Description)},
                                  {"zephlin_id", Any(p.ZephlinID)},
                                  {"zephlin_code", Any(p.ZephlinCode)},
                                  {"api_version", Any(p.APIVersion)}})) {
    return base::Errorf("could not set schema attributes: %s", err);
  }
  return nullptr;
}

Diagnostics dataSourceZephlinsPolicyRead(const base::Context& ctx, ResourceData* d,
                                         const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceZephlinsPolicyRead", false);
  if (!op) return op.Diagnostics();
  auto [policyID, perr] = tf::GetIntValue("policy_id", d);
  if (perr) return sdk::diag::FromErr(perr);
  auto [version, verr] = tf::GetIntValue("version", d);
  if (verr) {
    if (!base::Is(verr, tf::ErrValueMissing)) return sdk::diag::FromErr(verr);
    auto [latest, lerr] = findLatestPolicyVersion(op.Ctx(), policyID, op.API());
    if (lerr) return sdk::diag::FromErr(lerr);
    version = latest;
  }
  op.Log().Debug("Getting Policy Version");
  auto [pv, gerr] = op.API().GetPolicyVersion(op.Ctx(), {.PolicyID = policyID, .Version = version});
  if (gerr) return sdk::diag::FromErr(gerr);
  if (pv.Deleted) {
    return sdk::diag::Errorf("specified policy version is deleted: version = %d", version);
  }
  if (auto err = populateSchemaFieldsWithPolicyVersion(pv, d)) return sdk::diag::FromErr(err);
  op.Log().Debug("Getting Policy");
  auto [policy, err] = op.API().GetPolicy(op.Ctx(), {.PolicyID = policyID});
  if (err) return sdk::diag::FromErr(err);
  if (policy.Deleted) {
    return sdk::diag::Errorf("specified policy is deleted: policy_id = %d", policyID);
  }
  if (auto serr = populateSchemaFieldsWithPolicy(policy, d)) return sdk::diag::FromErr(serr);
  d->SetId(base::Sprintf("%d:%d", policyID, version));
  return {};
}

Schema computedBlocks(std::map<std::string, Schema> fields, const char* description) {
  sdk::schema::Resource block;
  block.Schema = std::move(fields);
  return Schema{.Type = sdk::schema::TypeSet,
                .Computed = true,
                .Description = description,
                .Elem = sdk::schema::Elem(std::move(block))};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsPolicy() {
  using sdk::schema::TypeBool;
  using sdk::schema::TypeInt;
  using sdk::schema::TypeString;
  auto r = std::make_shared<sdk::schema::Resource>();
  auto& s = r->Schema;
  s["policy_id"] = Schema{.Type = TypeInt,
                          .Required = true,
                          .Description = "An integer ID that is associated with a policy"};
  s["version"] =
      Schema{.Type = TypeInt, .Optional = true, .Description = "The version number of the policy"};
  s["group_id"] =
      computedAttribute(TypeInt,
                        "Defines the group association for the policy. You must have edit "
                        "privileges for the group");
  s["name"] = computedAttribute(TypeString, "The name of the policy. The name must be unique");
  s["api_version"] = computedAttribute(TypeString, "The specific version of this API");
  s["zephlin_id"] = computedAttribute(TypeInt, "Defines the policy type");
  s["zephlin_code"] =
      computedAttribute(TypeString, "Code for the type of Zephlin (ALB, AP, CD, ER, FR or VP)");
  s["revision_id"] = computedAttribute(TypeInt, "Unique ID given to every policy version update");
  s["description"] = computedAttribute(TypeString, "The description of this specific policy");
  s["version_description"] =
      computedAttribute(TypeString, "The description of this specific version");
  s["rules_locked"] = computedAttribute(
      TypeBool, "If true, you cannot edit the match rules for the Zephlin policy version");
  s["match_rules"] =
      computedAttribute(TypeString, "A JSON structure that defines the rules for this policy");
  s["match_rule_format"] =
      computedAttribute(TypeString, "The version of the Zephlin-specific matchRules");
  s["warnings"] = computedAttribute(TypeString, "A JSON encoded list of warnings");
  s["activations"] = computedBlocks(
      {
          {"api_version", computedAttribute(TypeString, "The specific version of this API")},
          {"network",
           computedAttribute(TypeString,
                             "The network type, either 'staging' or 'prod' where a property "
                             "or a Zephlin policy has been activated")},
          {"policy_info",
           computedBlocks(
               {
                   {"policy_id", computedAttribute(TypeInt,
                                                   "An integer ID that is associated with all "
                                                   "versions of a policy")},
                   {"name", computedAttribute(TypeString, "The name of the policy")},
                   {"version",
                    computedAttribute(TypeInt, "The version number of the activated policy")},
                   {"status", computedAttribute(TypeString,
                                                "The activation status for the policy: "
                                                "active, inactive, deactivated, pending or "
                                                "failed")},
                   {"status_detail", computedAttribute(TypeString,
                                                       "Information about the status of an "
                                                       "activation operation")},
                   {"activated_by",
                    computedAttribute(TypeString, "The name of the user who activated the policy")},
                   {"activation_date",
                    computedAttribute(TypeInt,
                                      "The date on which the policy was activated (in "
                                      "milliseconds since Epoch)")},
               },
               "The object containing Zephlin policy information")},
          {"property_info",
           computedBlocks(
               {
                   {"name", computedAttribute(TypeString, "The name of the property")},
                   {"version",
                    computedAttribute(TypeInt, "The version number of the activated property")},
                   {"group_id", computedAttribute(TypeInt,
                                                  "Defines the group association for the "
                                                  "policy or property")},
                   {"status", computedAttribute(TypeString,
                                                "The activation status for the property. Can "
                                                "be active, inactive, deactivated, pending or "
                                                "failed")},
                   {"activated_by",
                    computedAttribute(TypeString,
                                      "The name of the user who activated the property")},
                   {"activation_date",
                    computedAttribute(TypeInt,
                                      "The date on which the property was activated (in "
                                      "milliseconds since Epoch)")},
               },
               "A set containing information about the property associated with a particular "
               "Zephlin policy")},
      },
      "A set of current policy activation information");
  r->ReadContext = dataSourceZephlinsPolicyRead;
  return r;
}

}  // namespace providers::zephlins
