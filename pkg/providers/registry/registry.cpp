/*
 * Keeps one process-wide list of sub-providers behind a mutex and hands out name-sorted copies of
 * it. Registration appends either a finished object or a factory to two parallel vectors. The next
 * AllProviders call runs the waiting factories, stores what they make in their slots and sorts a
 * copy after releasing the lock.
 */
#include "pkg/providers/registry/registry.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "pkg/korvel/subprovider.h"

namespace registry {
namespace {

// Built on first use: registrations run during static initialisation of other packages.
struct List {
  std::mutex mu;
  std::vector<std::shared_ptr<korvel::Subprovider>> providers;
  // Parallel to providers: the factory of an entry not made yet.
  std::vector<ProviderFactory> factories;
};

List& list() {
  static List* l = new List();  // never destroyed: registrars may outlive any static order
  return *l;
}

}  // namespace

void RegisterProvider(std::shared_ptr<korvel::Subprovider> provider) {
  if (!provider) return;
  List& l = list();
  std::lock_guard lock(l.mu);
  l.providers.push_back(std::move(provider));
  // Keeps both vectors the same length, since AllProviders indexes them together.
  l.factories.push_back(nullptr);
}

void RegisterProviderFactory(ProviderFactory factory) {
  if (!factory) return;
  List& l = list();
  std::lock_guard lock(l.mu);
  l.providers.push_back(nullptr);
  l.factories.push_back(factory);
}

std::vector<std::shared_ptr<korvel::Subprovider>> AllProviders() {
  std::vector<std::shared_ptr<korvel::Subprovider>> out;
  {
    List& l = list();
    std::lock_guard lock(l.mu);
    for (size_t i = 0; i < l.providers.size(); ++i) {
      if (l.factories[i]) {
        // Runs with the mutex held, so a factory must not register or read the list itself:
        // std::mutex is not recursive.
        l.providers[i] = l.factories[i]();
        l.factories[i] = nullptr;
      }
    }
    // A factory that returned null leaves an empty slot: {A, null} shrinks to {A}, and factories
    // is reset to match its new length.
    std::erase(l.providers, nullptr);
    l.factories.assign(l.providers.size(), nullptr);
    out = l.providers;
  }
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) keys.emplace_back(out[i]->Name(), i);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<korvel::Subprovider>> sorted;
  sorted.reserve(out.size());
  for (const auto& [name, i] : keys) sorted.push_back(out[i]);
  return sorted;
}

}  // namespace registry
