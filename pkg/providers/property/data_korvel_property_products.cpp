#include <string>
#include <utility>

#include "apiclient/pkg/session/session.h"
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
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

// The SHA-1 of the stored list's compact JSON, keys sorted.
base::Result<std::string> productsDigest(const std::vector<vobo::ProductItem>& products) {
  base::json::Value::Array list;
  list.reserve(products.size());
  for (const auto& p : products) {
    list.emplace_back(base::json::Value::Object{
        {"product_id", p.ProductID},
        {"product_name", p.ProductName},
    });
  }
  auto [text, err] = base::json::Marshal(base::json::Value(std::move(list)));
  if (err) return {{}, err};
  return {tools::GetSHAString(text), nullptr};
}

sdk::diag::Diagnostics dataPropertyProductsRead(const base::Context& ctx,
                                                sdk::schema::ResourceData* d, const std::any& m) {
  auto op =
      beginOperation(ctx, m, "dataPropertyProductsRead", korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();

  auto [contract, contract_err] = tf::GetStringValue("contract_id", d);
  if (contract_err) return sdk::diag::FromErr(contract_err);

  op.Log().Debug("[Korvel Property Products] Start searching for product records");
  auto [products, err] =
      op.API().GetProducts(op.Ctx(), vobo::GetProductsRequest{.ContractID = contract});
  if (err) return sdk::diag::FromErr(err);

  AnyList blocks;
  blocks.reserve(products.Products.Items.size());
  for (const auto& p : products.Products.Items) {
    blocks.emplace_back(AnyMap{
        {"product_name", p.ProductName},
        {"product_id", p.ProductID},
    });
  }
  if (auto set_err = d->Set("products", Any(std::move(blocks)))) {
    return sdk::diag::FromErr(base::Errorf("%w: %q", tf::ErrValueSetFailed, set_err->Text()));
  }

  auto [id, digest_err] = productsDigest(products.Products.Items);
  if (digest_err) return sdk::diag::FromErr(digest_err);
  d->SetId(id);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyProducts() {
  sdk::schema::Resource product;
  product.Schema["product_name"] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  product.Schema["product_id"] = Schema{.Type = sdk::schema::TypeString, .Computed = true};

  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["contract_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["products"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Description = "List of products",
      .Elem = sdk::schema::Elem(std::move(product)),
  };
  r->ReadContext = dataPropertyProductsRead;
  return r;
}

}  // namespace providers::property
