/*
 * Joins two tables of type names and declaring functions with an imaging client factory into one
 * product table, from which the provider's base class is built. A namespace-level registrar
 * announces the provider during static initialization. Operations then enter through
 * beginOperation, which fetches the shared provider and binds it to the caller's context and meta.
 */
#include "pkg/providers/imaging/provider.h"

#include <utility>

#include "pkg/providers/imaging/data_korvel_imaging_policy.h"
#include "pkg/providers/registry/registry.h"

namespace providers::imaging {
namespace {

using TypeEntry = korvel::ProductEntry;

// A row without its declaring function is listed, not served.
constexpr TypeEntry kDataSources[] = {
    {"korvel_imaging_policy_image", dataImagingPolicyImage},
    {"korvel_imaging_policy_video", dataImagingPolicyVideo},
};

// The provider test compares the served names exactly, so a new row here needs its name there too.
constexpr TypeEntry kResources[] = {
    {"korvel_imaging_policy_image", resourceImagingPolicyImage},
    {"korvel_imaging_policy_set", resourceImagingPolicySet},
    {"korvel_imaging_policy_video", resourceImagingPolicyVideo},
};

korvel::ProductTable productTable() {
  return {
      .name = SubproviderName,
      .version = SubproviderVersion,
      .resources = korvel::ServedEntries<TypeEntry>(kResources),
      .dataSources = korvel::ServedEntries<TypeEntry>(kDataSources),
      .clients =
          {
              korvel::ClientFactory::Of<api::Imaging>(
                  [](const korvel::OperationMeta& meta) { return api::Client(meta.Session()); }),
          },
  };
}

// Main links the package whole; registration stores the function only.
const registry::Registrar registrar(korvel::RegisteredSubprovider<provider>);

}  // namespace

// The option counts only in the Subprovider call that first builds the instance; later calls leave
// it unapplied.
Option WithClient(std::shared_ptr<api::Imaging> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

provider::provider() : korvel::TableSubprovider(productTable) {}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

std::shared_ptr<api::Imaging> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<api::Imaging>(meta);
}

// Passing no options returns the existing instance, along with any client injected when it was
// built.
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function) {
  return Operation(ctx, m, *Subprovider(), LogTag, function, korvel::LogPlacement::WithContextLog);
}

}  // namespace providers::imaging
