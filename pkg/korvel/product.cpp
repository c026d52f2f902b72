#include "pkg/korvel/product.h"

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"

namespace korvel {

base::error MapLegacySection(sdk::schema::ResourceData* d, std::string_view legacySection) {
  auto sections =
      tf::FindStringValues(d, {std::string(legacySection), std::string(SettingConfigSection)});
  for (const auto& section : sections) {
    if (section == "default") continue;
    if (auto err = d->Set(SettingConfigSection, sdk::schema::Any(section))) {
      return SetFailed(err, SetFailure::Plain);
    }
    break;
  }
  return nullptr;
}

const base::error ErrOneInlineConfig = base::New("only one inline config section can be defined");

base::error MapLegacyBlock(sdk::schema::ResourceData* d, std::string_view legacyBlock) {
  std::optional<sdk::schema::Set> block;
  for (std::string_view key : {legacyBlock, SettingConfig}) {
    auto [set, err] = tf::GetSetValue(key, d);
    if (err) {
      if (base::Is(err, tf::ErrValueMissing)) continue;
      return err;
    }
    if (block) return ErrOneInlineConfig;
    block = std::move(set);
  }
  sdk::schema::Any value =
      block ? sdk::schema::Any(*block) : sdk::schema::Any(sdk::schema::AnyList{});
  if (auto err = d->Set(SettingConfig, value)) return SetFailed(err);
  return nullptr;
}

base::error MapLegacyConfig(sdk::schema::ResourceData* d, std::string_view legacyBlock,
                            std::initializer_list<std::string_view> legacySections) {
  if (auto err = MapLegacyBlock(d, legacyBlock)) return err;
  std::vector<std::string> keys;
  for (std::string_view s : legacySections) keys.emplace_back(s);
  keys.emplace_back(SettingConfigSection);
  for (const auto& section : tf::FindStringValues(d, keys)) {
    if (section.empty() || section == "default") continue;
    if (auto err = d->Set(SettingConfigSection, sdk::schema::Any(section))) return SetFailed(err);
    break;
  }
  return nullptr;
}

const ProductTable& TableSubprovider::table() const {
  std::call_once(tableOnce_, [this] {
    if (tableFunc_) table_ = tableFunc_();
  });
  return table_;
}

const TableSubprovider::Built& TableSubprovider::built() const {
  std::call_once(builtOnce_, [this] {
    const ProductTable& t = table();
    if (t.settings) built_.settings = t.settings();
    auto declare = [](const std::vector<ProductEntry>& entries, ResourceMap& into) {
      for (const auto& e : entries) {
        if (!e.make) continue;
        auto r = e.make();
        if (r && e.defaultTimeout.Nanoseconds() != 0) {
          r->Timeouts = sdk::schema::ResourceTimeout{.Default = e.defaultTimeout};
        }
        into.emplace(std::string(e.name), std::move(r));
      }
    };
    declare(t.resources, built_.resources);
    declare(t.dataSources, built_.dataSources);
  });
  return built_;
}

sdk::diag::Diagnostics TableSubprovider::Configure(const Logger& log,
                                                   sdk::schema::ResourceData* d) {
  if (const auto configure = table().configure) return configure(log, d);
  return {};
}

ResourceMap TableSubprovider::DataSources() {
  return built().dataSources;
}
ResourceMap TableSubprovider::Resources() {
  return built().resources;
}
SchemaMap TableSubprovider::Schema() {
  return built().settings;
}
std::string TableSubprovider::Name() const {
  return std::string(table().name);
}
std::string TableSubprovider::Version() const {
  return std::string(table().version);
}

std::shared_ptr<void> TableSubprovider::client(std::type_index type,
                                               const OperationMeta& meta) const {
  {
    std::lock_guard lock(injectedMu_);
    if (auto it = injected_.find(type); it != injected_.end()) return it->second;
  }
  for (const auto& f : table().clients) {
    if (f.type == type && f.make) return f.make(meta);
  }
  return nullptr;
}

void TableSubprovider::inject(std::type_index type, std::shared_ptr<void> client) {
  std::lock_guard lock(injectedMu_);
  if (client) {
    injected_[type] = std::move(client);
  } else {
    injected_.erase(type);
  }
}

}  // namespace korvel
