// The table-driven sub-provider: a product states its name, version, settings, resources, data
// sources and API client factories in one table, and this one base class turns it into the
// sub-provider contract the frame assembles. The table is read on first use and the schemas are
// built on the first request for them, under once-guards: nothing of a product runs at static
// initialisation.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/errors/errors.h"
#include "base/time/time.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/subprovider.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace korvel {

// One resource or data source: its type name and the function that declares it. A non-zero
// time-out becomes the default time-out of every operation of the resource.
struct ProductEntry {
  std::string_view name;
  std::shared_ptr<sdk::schema::Resource> (*make)() = nullptr;
  base::time::Duration defaultTimeout{};
};

// Makes the client of one API over an operation's meta.
struct ClientFactory {
  std::type_index type;
  std::function<std::shared_ptr<void>(const OperationMeta&)> make;

  template <class Client, class Make>
  static ClientFactory Of(Make make) {
    return {std::type_index(typeid(Client)),
            [make = std::move(make)](const OperationMeta& meta) -> std::shared_ptr<void> {
              return std::shared_ptr<Client>(make(meta));
            }};
  }
};

struct ProductTable {
  std::string_view name;
  std::string_view version;
  // The product's own (legacy) provider settings; may be null.
  SchemaMap (*settings)() = nullptr;
  std::vector<ProductEntry> resources;
  std::vector<ProductEntry> dataSources;
  std::vector<ClientFactory> clients;
  // The product's part of every configure step, before the frame reads its settings; may be null.
  sdk::diag::Diagnostics (*configure)(const Logger& log, sdk::schema::ResourceData* d) = nullptr;
};

class TableSubprovider : public Subprovider {
 public:
  // `table` is called once, on first use.
  explicit TableSubprovider(ProductTable (*table)()) : tableFunc_(table) {}

  sdk::diag::Diagnostics Configure(const Logger& log, sdk::schema::ResourceData* d) override;
  ResourceMap DataSources() override;
  std::string Name() const override;
  ResourceMap Resources() override;
  SchemaMap Schema() override;
  std::string Version() const override;

  // The injected client of the type, else a new one from the table's factory; null without
  // either.
  template <class C>
  std::shared_ptr<C> Client(const OperationMeta& meta) const {
    return std::static_pointer_cast<C>(client(std::type_index(typeid(C)), meta));
  }
  // Tests and other programs: every operation gets this client instead of a new one.
  template <class C>
  void Inject(std::shared_ptr<C> client) {
    inject(std::type_index(typeid(C)), std::move(client));
  }

 private:
  struct Built {
    SchemaMap settings;
    ResourceMap resources;
    ResourceMap dataSources;
  };

  const ProductTable& table() const;
  const Built& built() const;
  std::shared_ptr<void> client(std::type_index type, const OperationMeta& meta) const;
  void inject(std::type_index type, std::shared_ptr<void> client);

  ProductTable (*tableFunc_)();
  mutable std::once_flag tableOnce_;
  mutable ProductTable table_;
  mutable std::once_flag builtOnce_;
  mutable Built built_;
  mutable std::mutex injectedMu_;
  std::map<std::type_index, std::shared_ptr<void>> injected_;
};

// The configure hook of a product whose configure step maps its legacy settings: "START
// Configure" at debug level, then the mapping; its failure is the one error diagnostic.
template <base::error (*Map)(sdk::schema::ResourceData* d)>
sdk::diag::Diagnostics LegacyConfigure(const Logger& log, sdk::schema::ResourceData* d) {
  log.Debug("START Configure");
  if (auto err = Map(d)) return sdk::diag::FromErr(err);
  return {};
}

// Where the one record of P is kept, whatever the type of the options that made it.
template <class P>
struct OneRecord {
  static inline std::once_flag once;
  static inline std::shared_ptr<P> inst;
};

// The one sub-provider record of a product's type P in the process: made on the first call
// with the options (callables taking P&, null ones skipped) applied in order; later calls
// return it and ignore their options.
template <class P, class Option>
std::shared_ptr<P> OneSubprovider(std::initializer_list<Option> options) {
  std::call_once(OneRecord<P>::once, [&options] {
    auto p = std::make_shared<P>();
    for (const auto& o : options) {
      if (o) o(*p);
    }
    OneRecord<P>::inst = std::move(p);
  });
  return OneRecord<P>::inst;
}

// ---------------------------------------------------------------------------------------------
// The legacy product: a registry table of every type it will have (a row without its declaring
// function is listed, not served), a legacy section setting mapped onto `config_section` at
// configure time, and its one record registered without options.

// The served rows of the table (those with a declaring function) as the product table takes
// them; a row's `defaultTimeout`, when the table's rows have one, is kept.
template <class Entry>
std::vector<ProductEntry> ServedEntries(std::span<const Entry> types) {
  std::vector<ProductEntry> out;
  out.reserve(types.size());
  for (const auto& t : types) {
    if (!t.make) continue;
    ProductEntry e{t.name, t.make};
    if constexpr (requires { t.defaultTimeout; }) e.defaultTimeout = t.defaultTimeout;
    out.push_back(e);
  }
  return out;
}

// Writes the first of the legacy section and `config_section` that is set and is not "default"
// into `config_section`; a failed store is "setting property value: <cause>".
base::error MapLegacySection(sdk::schema::ResourceData* d, std::string_view legacySection);

// "only one inline config section can be defined": the legacy credential block and `config`
// both set.
extern const base::error ErrOneInlineConfig;
// Stores the legacy credential block, or else `config`, under `config` (an empty set when
// neither is set); both set is ErrOneInlineConfig, a failed store "%w: %s" of
// tf::ErrValueSetFailed.
base::error MapLegacyBlock(sdk::schema::ResourceData* d, std::string_view legacyBlock);

// The whole legacy mapping of a product with its own inline credential block: MapLegacyBlock,
// then the first of the legacy sections and `config_section` that is set and is not "default"
// becomes `config_section` (a failed store "setting property value: <cause>", wrapped).
base::error MapLegacyConfig(sdk::schema::ResourceData* d, std::string_view legacyBlock,
                            std::initializer_list<std::string_view> legacySections);

// LegacyConfigure, except that a failed mapping is logged at error level and the configuration
// goes on without a diagnostic.
template <base::error (*Map)(sdk::schema::ResourceData* d)>
sdk::diag::Diagnostics LegacyConfigureLogged(const Logger& log, sdk::schema::ResourceData* d) {
  log.Debug("START Configure");
  // Storing a declared text setting does not fail; were it to, the frame's own read of the
  // section would still see the value it had.
  if (auto err = Map(d)) log.Errorf("%s", err->Text());
  return {};
}

// For registry::Registrar: the product's one record, made without options on the first read of
// the registry unless the product made it earlier.
template <class P>
std::shared_ptr<Subprovider> RegisteredSubprovider() {
  return OneSubprovider<P>(std::initializer_list<std::function<void(P&)>>{});
}

// An option that injects the client into the record.
template <class P, class C>
std::function<void(P&)> InjectClient(std::shared_ptr<C> client) {
  return [client = std::move(client)](P& p) { p.template Inject<C>(client); };
}

}  // namespace korvel
