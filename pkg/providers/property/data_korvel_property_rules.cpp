#include "pkg/providers/property/data_korvel_property_rules.h"

#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/tools/tools.h"

namespace providers::property {

namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

base::Result<std::string> indentedRules(const vobo::Rules& rules) {
  vobo::RulesUpdate update;
  update.Rules = rules;
  return base::json::MarshalIndent(update, "", "  ");
}

}  // namespace

base::Result<bool> isValidRuleFormat(const base::Context& ctx, vobo::VOBO& client,
                                     std::string_view rule_format) {
  if (rule_format.empty()) return {true, nullptr};
  auto [formats, err] = client.GetRuleFormats(ctx);
  if (err) return {false, err};
  for (const auto& name : formats.RuleFormats.Items) {
    if (name == rule_format) return {true, nullptr};
  }
  return {false, nullptr};
}

sdk::diag::Diagnostics dataPropertyRulesRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertyRulesRead");
  if (!op) return op.Diagnostics();

  std::string contractID = tf::GetStringValue("contract_id", d).value;
  std::string groupID = tf::GetStringValue("group_id", d).value;
  std::string ruleFormat = tf::GetStringValue("rule_format", d).value;

  auto [valid, formatErr] = isValidRuleFormat(ctx, op.API(), ruleFormat);
  if (formatErr) return sdk::diag::FromErr(formatErr);
  if (!valid) return sdk::diag::Errorf("given 'rule_format' is not supported: %q", ruleFormat);

  auto [propertyID, propertyErr] = tf::GetStringValue("property_id", d);
  if (propertyErr) return sdk::diag::FromErr(propertyErr);

  if (!contractID.empty()) {
    contractID = tools::AddPrefix(contractID, ContractPrefix);
    if (auto err = d->Set("contract_id", contractID)) {
      return sdk::diag::Errorf("%v: %s", tf::ErrValueSetFailed, err->Text());
    }
  }
  if (!groupID.empty()) {
    groupID = tools::AddPrefix(groupID, GroupPrefix);
    if (auto err = d->Set("group_id", groupID)) {
      return sdk::diag::Errorf("%v: %s", tf::ErrValueSetFailed, err->Text());
    }
  }

  auto [version, versionErr] = tf::GetIntValue("version", d);
  if (versionErr) {
    vobo::GetLatestVersionRequest req;
    req.PropertyID = propertyID;
    req.ContractID = contractID;
    req.GroupID = groupID;
    auto [latest, err] = op.API().GetLatestVersion(ctx, req);
    if (err) return sdk::diag::FromErr(err);
    contractID = latest.ContractID;
    groupID = latest.GroupID;
    version = latest.Version.PropertyVersion;
    if (auto setErr = d->Set("version", version)) return sdk::diag::FromErr(setErr);
  }

  vobo::GetRuleTreeRequest req;
  req.PropertyID = propertyID;
  req.PropertyVersion = int64_t(version);
  req.ContractID = contractID;
  req.GroupID = groupID;
  req.ValidateMode = "full";
  req.ValidateRules = true;
  req.RuleFormat = ruleFormat;
  auto [tree, treeErr] = op.API().GetRuleTree(ctx, req);
  if (treeErr) return sdk::diag::FromErr(treeErr);

  auto [rules, jsonErr] = indentedRules(tree.Rules);
  if (jsonErr) {
    op.Log().Debugf("Creating rule tree resulted in invalid JSON: %s", jsonErr);
    return sdk::diag::Errorf("invalid JSON result: %s", jsonErr);
  }
  if (auto err = d->Set("rules", rules)) return sdk::diag::FromErr(err);
  if (auto err = d->Set("rule_format", tree.RuleFormat)) return sdk::diag::FromErr(err);

  if (!tree.Errors.empty()) {
    auto [errors, err] = base::json::Marshal(tree.Errors);
    if (err) return sdk::diag::FromErr(err);
    if (auto setErr = d->Set("errors", errors)) return sdk::diag::FromErr(setErr);
  }

  d->SetId(propertyID);
  return {};
}

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyRules() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["contract_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .StateFunc = addPrefixToState(std::string(ContractPrefix)),
      .RequiredWith = {"group_id"},
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["group_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .StateFunc = addPrefixToState(std::string(GroupPrefix)),
      .RequiredWith = {"contract_id"},
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["property_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .StateFunc = addPrefixToState(std::string(PropertyPrefix)),
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["version"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Computed = true,
      .Description =
          "This is a computed value - provider will always use 'latest' version, "
          "providing own version number is not supported",
  };
  r->Schema["rules"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "JSON Rule representation",
  };
  r->Schema["rule_format"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description = "Rule format",
  };
  r->Schema["errors"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
  };
  r->SchemaVersion = 1;
  r->StateUpgraders = {sdk::schema::StateUpgrader{
      .Version = 0,
      .Type = dataKorvelPropertyRuleSchemaV0()->ImpliedType(),
      .Upgrade = upgradeKorvelPropertyRuleStateV0,
  }};
  r->ReadContext = dataPropertyRulesRead;
  return r;
}

}  // namespace providers::property
