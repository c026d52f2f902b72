// The property sub-provider: the product's legacy settings, its resources and data sources, the
// mapping of the legacy settings in the configure step, and the API clients every resource and
// data source of the package takes.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "apiclient/pkg/jelo/jelo.h"
#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "pkg/korvel/subprovider.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

inline constexpr std::string_view SubproviderName = "property";
inline constexpr std::string_view SubproviderVersion = "v0.8.3";

// The legacy settings.
inline constexpr std::string_view SettingVoboSection = "vobo_section";
inline constexpr std::string_view SettingPropertySection = "property_section";
inline constexpr std::string_view SettingProperty = "property";

class provider;

// Receives the record while it is built: injects clients (tests, other programs).
using Option = std::function<void(provider&)>;
Option WithClient(std::shared_ptr<vobo::VOBO> client);
Option WithJeloClient(std::shared_ptr<jelo::JELO> client);

// The one sub-provider record of the process: the product's table over the frame's base class.
// Read-only once built.
class provider final : public korvel::TableSubprovider {
 public:
  provider();

  // The injected client, else a new one over the meta's session with prefixed identifiers.
  std::shared_ptr<vobo::VOBO> Client(const korvel::OperationMeta& meta) const;
  std::shared_ptr<jelo::JELO> JeloClient(const korvel::OperationMeta& meta) const;
};

// The record: built on the first call (its options applied in order); later calls return it and
// ignore their options.
std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

// The operation frame as the package's resources use it: the "VOBO" tag, the package's client.
using Operation = korvel::Operation<vobo::VOBO>;
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function,
                         korvel::LogPlacement placement = korvel::LogPlacement::None);

// Shorthands for the record's clients.
std::shared_ptr<vobo::VOBO> Client(const korvel::OperationMeta& meta);
std::shared_ptr<jelo::JELO> JeloClient(const korvel::OperationMeta& meta);

// Maps `property` / `config` onto `config`, and the first legacy section name other than
// "default" onto `config_section`.
base::error getVOBOV1Service(sdk::schema::ResourceData* d);

// The JSON text with its insignificant white space removed.
base::Result<std::string> compactJSON(std::string_view json);

// Data sources.
std::shared_ptr<sdk::schema::Resource> dataSourceContracts();
std::shared_ptr<sdk::schema::Resource> dataSourcePropertyContract();
std::shared_ptr<sdk::schema::Resource> dataSourcePropertyGroup();
std::shared_ptr<sdk::schema::Resource> dataSourcePropertyMultipleGroups();
std::shared_ptr<sdk::schema::Resource> dataSourceProperty();
std::shared_ptr<sdk::schema::Resource> dataSourceProperties();
std::shared_ptr<sdk::schema::Resource> dataSourcePropertiesSearch();
std::shared_ptr<sdk::schema::Resource> dataSourcePropertyHostnames();
std::shared_ptr<sdk::schema::Resource> dataSourcePropertyProducts();
std::shared_ptr<sdk::schema::Resource> dataSourcePropertyRuleFormats();

}  // namespace providers::property
