// The process-wide list of product sub-providers. Each product package registers its one
// sub-provider at program start; the entry point assembles the provider from the list.
#pragma once

#include <memory>
#include <vector>

namespace korvel {
class Subprovider;
}

namespace registry {

// Appends the sub-provider to the list (thread-safe; null is ignored).
void RegisterProvider(std::shared_ptr<korvel::Subprovider> provider);

// Appends the function that makes (or finds) the sub-provider; it runs when the list is first
// read, not at registration, so a product's start-up code only stores a pointer.
using ProviderFactory = std::shared_ptr<korvel::Subprovider> (*)();
void RegisterProviderFactory(ProviderFactory factory);

// Every registered sub-provider, ordered by Name() (registration order among equal names), so
// that what the provider does never depends on the order in which the linker ran the product
// packages' start-up code.
std::vector<std::shared_ptr<korvel::Subprovider>> AllProviders();

// Registers a sub-provider from a namespace-scope object of a product package:
//   const registry::Registrar registrar(+[] { return ...the product's sub-provider...; });
// A static library drops object files nothing refers to, so the binary links product packages
// whole.
class Registrar {
 public:
  explicit Registrar(std::shared_ptr<korvel::Subprovider> provider) {
    RegisterProvider(std::move(provider));
  }
  explicit Registrar(ProviderFactory factory) { RegisterProviderFactory(factory); }
};

}  // namespace registry
