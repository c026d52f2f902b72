#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

sdk::diag::Diagnostics dataPropertiesSearchRead(const base::Context& ctx,
                                                sdk::schema::ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertiesSearchRead");
  if (!op) return op.Diagnostics();

  op.Log().Debug("Searching properties");
  auto [key, key_err] = tf::GetStringValue("key", d);
  if (key_err) return sdk::diag::FromErr(key_err);
  auto [value, value_err] = tf::GetStringValue("value", d);
  if (value_err) return sdk::diag::FromErr(value_err);

  auto [found, err] =
      op.API().SearchProperties(ctx, vobo::SearchRequest{.Key = key, .Value = value});
  if (err) return sdk::diag::Errorf("could not load properties: %s", err);

  d->SetId(base::Sprintf("%s:%s", key, value));
  if (auto set_err = d->Set("properties", Any(sliceResponseSearch(found.Versions.Items)))) {
    return sdk::diag::Errorf("error setting properties: %s", set_err->Text());
  }
  return {};
}

}  // namespace

AnyList sliceResponseSearch(const std::vector<vobo::SearchItem>& items) {
  AnyList out;
  out.reserve(items.size());
  for (const auto& i : items) {
    out.emplace_back(AnyMap{
        {"account_id", i.AccountID},
        {"asset_id", i.AssetID},
        {"contract_id", i.ContractID},
        {"group_id", i.GroupID},
        {"property_id", i.PropertyID},
        {"property_version", i.PropertyVersion},
        {"property_name", i.PropertyName},
        {"edge_hostname", i.EdgeHostname},
        {"hostname", i.Hostname},
        {"production_status", i.ProductionStatus},
        {"staging_status", i.StagingStatus},
        {"updated_by_user", i.UpdatedByUser},
        {"updated_date", i.UpdatedDate},
    });
  }
  return out;
}

std::shared_ptr<sdk::schema::Resource> dataSourcePropertiesSearch() {
  sdk::schema::Resource item;
  for (const char* name : {"account_id", "asset_id", "contract_id", "group_id", "property_id",
                           "property_name", "edge_hostname", "hostname", "production_status",
                           "staging_status", "updated_by_user", "updated_date"}) {
    item.Schema[name] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  }
  item.Schema["property_version"] = Schema{.Type = sdk::schema::TypeInt, .Computed = true};

  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["key"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description =
          "Key must have one of three values: 'edgeHostname', 'hostname' or "
          "'propertyName'",
      .ValidateDiagFunc = tf::ValidateStringInSlice(
          {vobo::SearchKeyEdgeHostname, vobo::SearchKeyHostname, vobo::SearchKeyPropertyName}),
  };
  r->Schema["value"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Value of Search",
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["properties"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Description = "List of properties",
      .Elem = sdk::schema::Elem(std::move(item)),
  };
  r->ReadContext = dataPropertiesSearchRead;
  return r;
}

}  // namespace providers::property
