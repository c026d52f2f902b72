#include <string>
#include <utility>

#include "apiclient/pkg/session/session.h"
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/tools/tools.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

sdk::diag::Diagnostics dataPropertiesRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertiesRead", korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();

  op.Log().Debug("Listing Properties");
  auto [group, group_err] = tf::GetStringValue("group_id", d);
  if (group_err) return sdk::diag::FromErr(group_err);
  group = tools::AddPrefix(group, GroupPrefix);
  auto [contract, contract_err] = tf::GetStringValue("contract_id", d);
  if (contract_err) return sdk::diag::FromErr(contract_err);
  contract = tools::AddPrefix(contract, ContractPrefix);

  auto [properties, err] = getProperties(op.Ctx(), group, contract, op.Meta());
  if (err) return sdk::diag::Errorf("error listing properties: %v", err);

  d->SetId(group + contract);
  if (auto set_err = d->Set("properties", Any(sliceResponseProperties(properties)))) {
    return sdk::diag::Errorf("error setting properties: %s", set_err->Text());
  }
  return {};
}

}  // namespace

base::Result<vobo::GetPropertiesResponse> getProperties(const base::Context& ctx,
                                                        std::string_view group_id,
                                                        std::string_view contract_id,
                                                        const korvel::OperationMeta& meta) {
  return Client(meta)->GetProperties(ctx, vobo::GetPropertiesRequest{
                                              .ContractID = std::string(contract_id),
                                              .GroupID = std::string(group_id),
                                          });
}

AnyList sliceResponseProperties(const vobo::GetPropertiesResponse& response) {
  AnyList out;
  out.reserve(response.Properties.Items.size());
  for (const auto& p : response.Properties.Items) {
    out.emplace_back(AnyMap{
        {"contract_id", p.ContractID},
        {"group_id", p.GroupID},
        {"latest_version", p.LatestVersion},
        {"note", p.Note},
        {"product_id", p.ProductID},
        {"production_version", p.ProductionVersion.value_or(0)},
        {"property_id", p.PropertyID},
        {"property_name", p.PropertyName},
        {"rule_format", p.RuleFormat},
        {"staging_version", p.StagingVersion.value_or(0)},
    });
  }
  return out;
}

std::shared_ptr<sdk::schema::Resource> dataSourceProperties() {
  sdk::schema::Resource property;
  for (const char* name : {"contract_id", "group_id", "note", "product_id", "property_id",
                           "property_name", "rule_format"}) {
    property.Schema[name] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  }
  for (const char* name : {"latest_version", "production_version", "staging_version"}) {
    property.Schema[name] = Schema{.Type = sdk::schema::TypeInt, .Computed = true};
  }

  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["group_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["contract_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["properties"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Description = "List of properties",
      .Elem = sdk::schema::Elem(std::move(property)),
  };
  r->ReadContext = dataPropertiesRead;
  return r;
}

}  // namespace providers::property
