#include "pkg/providers/quorvans/provider.h"

#include <utility>

#include "base/fmt/fmt.h"

#include "pkg/korvel/meta.h"
#include "pkg/providers/registry/registry.h"

namespace providers::quorvans {
namespace {

korvel::ProductTable productTable() {
  return {
      .name = SubproviderName,
      .version = SubproviderVersion,
      .resources =
          {
              {"korvel_ostrakv", resourceOstrakv},
              {"korvel_ostrakv_group_items", resourceOstrakvGroupItems},
              {"korvel_quorvans_activation", resourceQuorvansActivation},
              {"korvel_quorvan", resourceQuorvan},
          },
      .dataSources =
          {
              {"korvel_ostrakv_group_items", dataSourceOstrakvGroupItems},
              {"korvel_ostrakv_groups", dataSourceOstrakvGroups},
              {"korvel_quorvans_resource_tier", dataSourceQuorvansResourceTier},
              {"korvel_quorvans_property_rules", dataSourceQuorvansPropertyRules},
              {"korvel_quorvan", dataSourceQuorvan},
              {"korvel_quorvan_activation", dataSourceQuorvanActivation},
          },
      .clients =
          {
              korvel::ClientFactory::Of<qv::Quorvans>(
                  [](const korvel::OperationMeta& meta) { return qv::Client(meta.Session()); }),
          },
  };
}

// Main links the package whole; registration stores the function only.
const registry::Registrar registrar(+[]() -> std::shared_ptr<korvel::Subprovider> {
  return Subprovider();
});

korvel::LogPlacement placement(bool contextLog) {
  return contextLog ? korvel::LogPlacement::WithContextLog : korvel::LogPlacement::None;
}

}  // namespace

Option WithClient(std::shared_ptr<qv::Quorvans> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

provider::provider() : korvel::TableSubprovider(productTable) {}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

std::shared_ptr<qv::Quorvans> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<qv::Quorvans>(meta);
}

Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function,
                         bool contextLog) {
  return Operation(ctx, m, *Subprovider(), "Quorvans", function, placement(contextLog));
}

Operation beginStoreOperation(const base::Context& ctx, const std::any& m,
                              std::string_view function, bool contextLog) {
  return Operation(ctx, m, *Subprovider(), "Ostrakv", function, placement(contextLog));
}

sdk::diag::Diagnostics failed(const base::error& err) {
  return sdk::diag::FromErr(err);
}

sdk::diag::Diagnostics failedf(const char* format, const base::error& err) {
  return sdk::diag::FromErr(base::Errorf(base::RuntimeFormat(format), err));
}

}  // namespace providers::quorvans
