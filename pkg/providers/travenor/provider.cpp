#include "pkg/providers/travenor/provider.h"

#include <algorithm>
#include <utility>

#include "pkg/providers/registry/registry.h"
#include "pkg/tools/tools.h"

namespace providers::travenor {
namespace {

korvel::ProductTable productTable() {
  return {
      .name = SubproviderName,
      .version = SubproviderVersion,
      .resources = {{"korvel_travenor", resourceTravenor, base::time::Hour * 3}},
      .dataSources =
          {
              {"korvel_travenor_activation_history", dataKorvelTravenorActivationHistory},
              {"korvel_travenor_dataset_fields", dataSourceDatasetFields},
              {"korvel_travenors", dataKorvelTravenorStreams},
          },
      .clients =
          {
              korvel::ClientFactory::Of<trv::TRV>(
                  [](const korvel::OperationMeta& meta) { return trv::Client(meta.Session()); }),
          },
  };
}

// Main links the package whole; registration stores the function only.
const registry::Registrar registrar(+[]() -> std::shared_ptr<korvel::Subprovider> {
  return Subprovider();
});

}  // namespace

Option WithClient(std::shared_ptr<trv::TRV> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

provider::provider() : korvel::TableSubprovider(productTable) {}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

std::shared_ptr<trv::TRV> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<trv::TRV>(meta);
}

Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view tag,
                         std::string_view function, korvel::LogPlacement placement) {
  return Operation(ctx, m, *Subprovider(), tag, function, placement);
}

sdk::schema::Schema computedAttribute(sdk::schema::ValueType type, const char* description) {
  return sdk::schema::Schema{.Type = type, .Computed = true, .Description = description};
}

base::Result<trv::Frequency> GetFrequency(const sdk::schema::Set& frequency) {
  if (frequency.Len() != 1) return {{}, base::New("missing frequency definition")};
  const auto items = frequency.List();
  const tf::AnyMap* m = items.front().AsMap();
  if (!m) return {{}, base::New("frequency has invalid structure")};
  trv::Frequency f;
  if (auto it = m->find("time_in_sec"); it != m->end() && it->second.AsInt()) {
    f.TimeInSec = *it->second.AsInt();
  }
  return {f, nullptr};
}

base::Result<trv::Config> GetConfig(const sdk::schema::Set& config) {
  if (config.Len() != 1) return {{}, base::New("missing config definition")};
  const auto items = config.List();
  const tf::AnyMap* m = items.front().AsMap();
  if (!m) return {{}, base::New("config has invalid structure")};
  auto text = [m](const char* key) {
    auto it = m->find(key);
    const std::string* s = it == m->end() ? nullptr : it->second.AsString();
    return s ? *s : std::string();
  };
  auto freq = m->find("frequency");
  if (freq == m->end()) return {{}, base::New("missing frequency block in configuration")};
  const sdk::schema::Set* fset = freq->second.AsSet();
  auto [frequency, ferr] = GetFrequency(fset ? *fset : sdk::schema::Set());
  if (ferr) return {{}, ferr};
  trv::Config c;
  if (std::string delimiter = text("delimiter"); !delimiter.empty()) c.Delimiter = delimiter;
  c.Format = text("format");
  c.Frequency = frequency;
  c.UploadFilePrefix = text("upload_file_prefix");
  c.UploadFileSuffix = text("upload_file_suffix");
  return {std::move(c), nullptr};
}

std::vector<int64_t> DataSetFieldsToList(const std::vector<trv::DataSets>& datasets) {
  std::vector<const trv::DatasetFields*> fields;
  for (const auto& d : datasets) {
    for (const auto& f : d.DatasetFields) fields.push_back(&f);
  }
  std::stable_sort(fields.begin(), fields.end(),
                   [](const auto* a, const auto* b) { return a->Order < b->Order; });
  std::vector<int64_t> ids;
  ids.reserve(fields.size());
  for (const auto* f : fields) ids.push_back(f->DatasetFieldID);
  return ids;
}

std::vector<std::string> PropertyToList(const std::vector<trv::Property>& properties) {
  std::vector<std::string> ids;
  ids.reserve(properties.size());
  for (const auto& p : properties) ids.push_back(std::to_string(p.PropertyID));
  return ids;
}

base::Result<std::vector<int64_t>> GetPropertiesList(const tf::AnyList& properties) {
  std::vector<int64_t> ids;
  ids.reserve(properties.size());
  for (const auto& p : properties) {
    const std::string* s = p.AsString();
    auto [id, err] = tools::GetIntID(s ? *s : std::string(), "prp_");
    if (err) return {{}, err};
    ids.push_back(id);
  }
  return {std::move(ids), nullptr};
}

}  // namespace providers::travenor
