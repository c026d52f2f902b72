#include <string>
#include <utility>

#include "apiclient/pkg/session/session.h"
#include "base/fmt/fmt.h"
#include "pkg/korvel/errors.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

constexpr std::string_view contractsCacheKey = "contracts";

sdk::diag::Diagnostics dataContractsRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                         const std::any& m) {
  auto op = beginOperation(ctx, m, "dataContractsRead", korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();

  op.Log().Debug("Listing Contracts");
  auto [contracts, err] = getContracts(op.Ctx(), op.Meta());
  if (err) return sdk::diag::FromErr(base::Errorf("error listing contracts: %w", err));
  if (contracts.Contracts.Items.empty()) {
    return sdk::diag::FromErr(base::Errorf("%w", ErrNoContractsFound));
  }

  d->SetId(contracts.AccountID);
  AnyList blocks;
  blocks.reserve(contracts.Contracts.Items.size());
  for (const auto& c : contracts.Contracts.Items) {
    blocks.emplace_back(AnyMap{
        {"contract_id", c.ContractID},
        {"contract_type_name", c.ContractTypeName},
    });
  }
  if (auto set_err = d->Set("contracts", Any(std::move(blocks)))) {
    return sdk::diag::Errorf("error setting contracts: %s", set_err->Text());
  }
  return {};
}

}  // namespace

base::Result<vobo::GetContractsResponse> getContracts(const base::Context& ctx,
                                                      const korvel::OperationMeta& meta) {
  return cachedOrFetched<vobo::GetContractsResponse>(
      meta, contractsCacheKey, [&] { return Client(meta)->GetContracts(ctx); });
}

std::shared_ptr<sdk::schema::Resource> dataSourceContracts() {
  sdk::schema::Resource contract;
  contract.Schema["contract_id"] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  contract.Schema["contract_type_name"] = Schema{.Type = sdk::schema::TypeString, .Computed = true};

  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["contracts"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Description = "List of contracts",
      .Elem = sdk::schema::Elem(std::move(contract)),
  };
  r->ReadContext = dataContractsRead;
  return r;
}

}  // namespace providers::property
