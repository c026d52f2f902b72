#include "pkg/providers/property/provider.h"

#include <utility>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "base/time/time.h"
#include "pkg/common/tf/tf.h"
#include "pkg/config/config.h"
#include "pkg/korvel/provider.h"
#include "pkg/providers/property/data_korvel_cp_code.h"
#include "pkg/providers/property/data_korvel_property_activation.h"
#include "pkg/providers/property/data_korvel_property_include.h"
#include "pkg/providers/property/data_korvel_property_rules.h"
#include "pkg/providers/property/data_korvel_property_rules_builder.h"
#include "pkg/providers/property/data_korvel_property_rules_template.h"
#include "pkg/providers/property/resource_korvel_cp_code.h"
#include "pkg/providers/property/resource_korvel_edge_hostname.h"
#include "pkg/providers/property/resource_korvel_property.h"
#include "pkg/providers/property/resource_korvel_property_activation.h"
#include "pkg/providers/property/resource_korvel_property_include.h"
#include "pkg/providers/property/resource_korvel_property_include_activation.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

using Factory = std::shared_ptr<sdk::schema::Resource> (*)();

struct TableEntry {
  std::string_view name;
  Factory make;
};

// Resources and data sources of the product, each with the function that declares it.
const std::vector<TableEntry>& resourceTable() {
  static const std::vector<TableEntry> table = {
      {"korvel_cp_code", resourceCPCode},
      {"korvel_edge_hostname", resourceSecureEdgeHostName},
      {"korvel_property", resourceProperty},
      {"korvel_property_activation", resourcePropertyActivation},
      {"korvel_property_include", resourcePropertyInclude},
      {"korvel_property_include_activation", resourcePropertyIncludeActivation},
      {"korvel_property_variables", resourcePropertyVariables},
  };
  return table;
}

const std::vector<TableEntry>& dataSourceTable() {
  static const std::vector<TableEntry> table = {
      {"korvel_contract", dataSourcePropertyContract},
      {"korvel_contracts", dataSourceContracts},
      {"korvel_cp_code", dataSourceCPCode},
      {"korvel_group", dataSourcePropertyGroup},
      {"korvel_groups", dataSourcePropertyMultipleGroups},
      {"korvel_properties", dataSourceProperties},
      {"korvel_properties_search", dataSourcePropertiesSearch},
      {"korvel_property", dataSourceProperty},
      {"korvel_property_activation", dataSourcePropertyActivation},
      {"korvel_property_hostnames", dataSourcePropertyHostnames},
      {"korvel_property_include", dataSourcePropertyInclude},
      {"korvel_property_include_activation", dataSourcePropertyIncludeActivation},
      {"korvel_property_include_parents", dataSourcePropertyIncludeParents},
      {"korvel_property_include_rules", dataSourcePropertyIncludeRules},
      {"korvel_property_includes", dataSourcePropertyIncludes},
      {"korvel_property_products", dataSourcePropertyProducts},
      {"korvel_property_rule_formats", dataSourcePropertyRuleFormats},
      {"korvel_property_rules", dataSourcePropertyRules},
      {"korvel_property_rules_builder", dataSourcePropertyRulesBuilder},
      {"korvel_property_rules_template", dataSourcePropertyRulesTemplate},
  };
  return table;
}

// The only resource whose operations get a default time-out from the sub-provider.
constexpr std::string_view activationResource = "korvel_property_activation";
constexpr base::time::Duration activationTimeout = base::time::Minute * 90;

const base::error errOneInlineConfig = base::New("only one inline config section can be defined");

}  // namespace

Option WithClient(std::shared_ptr<vobo::VOBO> client) {
  return [client = std::move(client)](provider& p) { p.client_ = client; };
}

Option WithJeloClient(std::shared_ptr<jelo::JELO> client) {
  return [client = std::move(client)](provider& p) { p.jeloClient_ = client; };
}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  static std::once_flag once;
  static std::shared_ptr<provider> inst;
  std::call_once(once, [&options] {
    auto p = std::make_shared<provider>();
    for (const auto& o : options) {
      if (o) o(*p);
    }
    inst = std::move(p);
  });
  return inst;
}

std::unique_ptr<sdk::schema::Provider> Provider() {
  auto p = std::make_unique<sdk::schema::Provider>();
  p->Schema[std::string(SettingVoboSection)] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Default = Any("default"),
      .Deprecated = korvel::DeprecatedSettingNotice(SettingVoboSection),
  };
  p->Schema[std::string(SettingPropertySection)] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Default = Any("default"),
      .Deprecated = korvel::DeprecatedSettingNotice(SettingPropertySection),
  };
  p->Schema[std::string(SettingProperty)] = Schema{
      .Type = sdk::schema::TypeSet,
      .Optional = true,
      .Elem = sdk::schema::Elem(config::Options(SettingProperty)),
      .MaxItems = 1,
      .Deprecated = korvel::DeprecatedSettingNotice(SettingProperty),
  };
  for (const auto& e : resourceTable()) {
    if (e.make) p->ResourcesMap.emplace(std::string(e.name), e.make());
  }
  for (const auto& e : dataSourceTable()) {
    if (e.make) p->DataSourcesMap.emplace(std::string(e.name), e.make());
  }
  if (auto it = p->ResourcesMap.find(std::string(activationResource));
      it != p->ResourcesMap.end() && it->second) {
    it->second->Timeouts = sdk::schema::ResourceTimeout{.Default = activationTimeout};
  }
  return p;
}

const sdk::schema::Provider& provider::framework() {
  std::call_once(built_, [this] { provider_ = Provider(); });
  return *provider_;
}

sdk::diag::Diagnostics provider::Configure(const korvel::Logger& log,
                                           sdk::schema::ResourceData* d) {
  log.Debug("START Configure");
  if (auto err = getVOBOV1Service(d)) return sdk::diag::FromErr(err);
  return {};
}

korvel::ResourceMap provider::DataSources() {
  return framework().DataSourcesMap;
}
korvel::ResourceMap provider::Resources() {
  return framework().ResourcesMap;
}
korvel::SchemaMap provider::Schema() {
  return framework().Schema;
}

std::shared_ptr<vobo::VOBO> provider::Client(const korvel::OperationMeta& meta) const {
  if (client_) return client_;
  return vobo::Client(meta.Session(), {vobo::WithUsePrefixes(true)});
}

std::shared_ptr<jelo::JELO> provider::JeloClient(const korvel::OperationMeta& meta) const {
  if (jeloClient_) return jeloClient_;
  return jelo::Client(meta.Session());
}

std::shared_ptr<vobo::VOBO> Client(const korvel::OperationMeta& meta) {
  return Subprovider()->Client(meta);
}

std::shared_ptr<jelo::JELO> JeloClient(const korvel::OperationMeta& meta) {
  return Subprovider()->JeloClient(meta);
}

base::error getVOBOV1Service(sdk::schema::ResourceData* d) {
  std::optional<sdk::schema::Set> block;
  for (std::string_view key : {SettingProperty, korvel::SettingConfig}) {
    auto [set, err] = tf::GetSetValue(key, d);
    if (err) {
      if (base::Is(err, tf::ErrValueMissing)) continue;
      return err;
    }
    if (block) return errOneInlineConfig;
    block = std::move(set);
  }

  Any value = block ? Any(*block) : Any(sdk::schema::AnyList{});
  if (auto err = d->Set(korvel::SettingConfig, value)) {
    return base::Errorf("%w: %s", tf::ErrValueSetFailed, err->Text());
  }

  auto sections =
      tf::FindStringValues(d, {std::string(SettingPropertySection), std::string(SettingVoboSection),
                               std::string(korvel::SettingConfigSection)});
  for (const auto& section : sections) {
    if (section.empty() || section == "default") continue;
    if (auto err = d->Set(korvel::SettingConfigSection, Any(section))) {
      return base::Errorf("%w: %s", tf::ErrValueSetFailed, err->Text());
    }
    break;
  }
  return nullptr;
}

base::Result<std::string> compactJSON(std::string_view json) {
  auto [out, err] = base::json::Compact(json);
  if (err) return {{}, base::Errorf("%s: %s", err->Text(), json)};
  return {std::move(out), nullptr};
}

}  // namespace providers::property
