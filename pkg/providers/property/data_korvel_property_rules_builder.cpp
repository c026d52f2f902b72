/*
 * Builds a rule tree from nested blocks, stores it as indented JSON and declares the schema for
 * both. The read is a straight chain: build, marshal, store the text, store the format name, set
 * the identifier. The first failure returns at once, so the identifier is set only when the rest
 * has worked.
 */
#include "pkg/providers/property/data_korvel_property_rules_builder.h"

#include <string>
#include <utility>

#include "base/crypto/crypto.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/ruleformats/ruleformats.h"

namespace providers::property {

namespace {

constexpr std::string_view kOneElementPerBlock =
    "You can have only one behavior/criterion in a single block. Make sure each of them is "
    "placed into a separate block.";

}  // namespace

sdk::diag::Diagnostics dataSourcePropertyRulesBuilderRead(const base::Context& ctx,
                                                          sdk::schema::ResourceData* d,
                                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourcePropertyRulesBuilderRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("dataSourcePropertyRulesBuilderRead");

  auto [rules, buildErr] = ruleformats::NewBuilder(d).Build();
  if (buildErr) {
    std::string detail;
    // This failure is recognised by its type or by its sentinel value and adds advice; for others
    // the detail stays empty and the summary carries the cause.
    if (base::As<ruleformats::TooManyElementsError>(buildErr) ||
        base::Is(buildErr, ruleformats::ErrTooManyElements)) {
      detail = std::string(kOneElementPerBlock);
    }
    return {sdk::diag::NewError(base::Sprintf("building rules: %s", buildErr), detail)};
  }

  vobo::RulesUpdate update;
  update.Rules = std::move(rules);
  auto [json, jsonErr] = base::json::MarshalIndent(update, "", "  ");
  if (jsonErr) return sdk::diag::Errorf("marshaling rules to json: %s", jsonErr);
  if (auto err = d->Set("json", json)) return sdk::diag::Errorf("setting json in schema: %s", err);

  // The name comes from the block that was filled in: rules_v2023_01_05 gives "v2023-01-05".
  auto used = ruleformats::GetUsedRuleFormat(d);
  if (auto err = d->Set("rule_format", used.Version())) {
    return sdk::diag::Errorf("setting rule_format in schema %s", err);
  }

  // Hashing the stored text ties the identifier to content, so a change of indentation or escaping
  // above would change existing identifiers.
  d->SetId(base::crypto::Md5Hex(json));
  return {};
}

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyRulesBuilder() {
  auto r = std::make_shared<sdk::schema::Resource>();
  // The format schemas supply the input blocks; the two keys added below are outputs that a
  // configuration cannot set.
  r->Schema = ruleformats::schemas();
  r->Schema["json"] = sdk::schema::Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "JSON representation of provided rules",
  };
  r->Schema["rule_format"] = sdk::schema::Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "Frozen rule format in which the rules are represented",
  };
  r->ReadContext = dataSourcePropertyRulesBuilderRead;
  return r;
}

}  // namespace providers::property
