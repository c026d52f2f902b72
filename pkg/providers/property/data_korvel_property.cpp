/*
 * Looks a property up by name and publishes the rule tree of one of its versions as JSON text. The
 * read goes from the name to findProperty, applies an optional version override, then hands the
 * property to getRulesForProperty and marshals the answer into the rules attribute. The chosen
 * version travels between these steps in the property's LatestVersion field. The ID is set last,
 * so a step that fails returns before it.
 */
#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

sdk::diag::Diagnostics dataPropertyRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertyRead");
  if (!op) return op.Diagnostics();

  op.Log().Debug("Reading Property");
  auto [name, err] = tf::GetStringValue("name", d);
  if (err) return sdk::diag::FromErr(err);

  auto [property, find_err] = findProperty(ctx, name, op.Meta());
  if (find_err) return sdk::diag::FromErr(find_err);

  auto [version, version_err] = tf::GetIntValue("version", d);
  // version is optional, so a missing value is not an error here; any other failure to read it
  // ends the read.
  if (version_err && !base::Is(version_err, tf::ErrValueMissing)) {
    return sdk::diag::FromErr(version_err);
  }
  // getRulesForProperty requests property.LatestVersion, so the override must be written before
  // that call. If findProperty gave 7 and the configuration says 3, the rules of version 3 are
  // fetched; with 0, version 7 stays.
  if (version != 0) property.LatestVersion = static_cast<int64_t>(version);

  auto [rules, rules_err] = getRulesForProperty(ctx, property, op.Meta());
  if (rules_err) {
    return sdk::diag::FromErr(base::Errorf("%w: %s", ErrRulesNotFound, rules_err->Text()));
  }

  auto [body, encode_err] = base::json::Marshal(rules);
  if (encode_err) return sdk::diag::FromErr(encode_err);
  if (auto set_err = d->Set("rules", Any(std::move(body)))) {
    return sdk::diag::FromErr(base::Errorf("%w:%q", tf::ErrValueSetFailed, set_err->Text()));
  }
  d->SetId(property.PropertyID);
  return {};
}

}  // namespace

// Takes its client from meta and asks for the tree without rule validation. A failed call comes
// back as ErrRulesNotFound followed by the text of the cause, so callers can test for that one
// error.
base::Result<vobo::GetRuleTreeResponse> getRulesForProperty(const base::Context& ctx,
                                                            const vobo::Property& property,
                                                            const korvel::OperationMeta& meta) {
  auto [rules, err] = Client(meta)->GetRuleTree(ctx, vobo::GetRuleTreeRequest{
                                                         .PropertyID = property.PropertyID,
                                                         .PropertyVersion = property.LatestVersion,
                                                         .ContractID = property.ContractID,
                                                         .GroupID = property.GroupID,
                                                         .ValidateRules = false,
                                                     });
  if (err) return {{}, base::Errorf("%w: %s", ErrRulesNotFound, err->Text())};
  return {std::move(rules), nullptr};
}

std::shared_ptr<sdk::schema::Resource> dataSourceProperty() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  r->Schema["version"] = Schema{.Type = sdk::schema::TypeInt, .Optional = true};
  r->Schema["rules"] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  r->ReadContext = dataPropertyRead;
  return r;
}

}  // namespace providers::property
