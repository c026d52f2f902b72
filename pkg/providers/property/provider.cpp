/*
 * Defines the property sub-provider: one table names its settings, resources, data sources and API
 * clients, and the provider class is built on that table. A registrar object hands a factory
 * function to the registry during static initialisation. Operations then reach their clients
 * through Subprovider(), either with the free functions Client and JeloClient or with
 * beginOperation. The WithClient and WithJeloClient options let a caller supply clients of its
 * own.
 */
#include "pkg/providers/property/provider.h"

#include <mutex>
#include <utility>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "base/time/time.h"
#include "pkg/common/tf/tf.h"
#include "pkg/config/config.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"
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
#include "pkg/providers/registry/registry.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

// The only resource whose operations get a default time-out from the sub-provider.
constexpr base::time::Duration activationTimeout = base::time::Minute * 90;

// Builds the settings map afresh on each call. The two section settings and the credentials
// setting use the same constants that getVOBOV1Service passes on, so a renamed constant stays in
// step in both places.
korvel::SchemaMap legacySettings() {
  korvel::SchemaMap s;
  s[std::string(SettingVoboSection)] = korvel::LegacySectionSetting(SettingVoboSection);
  s[std::string(SettingPropertySection)] = korvel::LegacySectionSetting(SettingPropertySection);
  s[std::string(SettingProperty)] = korvel::LegacyCredentialsSetting(SettingProperty, 1);
  return s;
}

// The strings are the names that user configurations refer to, so changing one breaks existing
// configurations. Entries pair a name with the function that describes it. A third value sets a
// default time-out, given here to korvel_property_activation and not to
// korvel_property_include_activation.
korvel::ProductTable productTable() {
  return {
      .name = SubproviderName,
      .version = SubproviderVersion,
      .settings = legacySettings,
      .resources =
          {
              {"korvel_cp_code", resourceCPCode},
              {"korvel_edge_hostname", resourceSecureEdgeHostName},
              {"korvel_property", resourceProperty},
              {"korvel_property_activation", resourcePropertyActivation, activationTimeout},
              {"korvel_property_include", resourcePropertyInclude},
              {"korvel_property_include_activation", resourcePropertyIncludeActivation},
              {"korvel_property_variables", resourcePropertyVariables},
          },
      .dataSources =
          {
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
          },
      .clients =
          {
              korvel::ClientFactory::Of<vobo::VOBO>([](const korvel::OperationMeta& meta) {
                // Each factory builds its client from the session of the operation's meta. The
                // VOBO client also gets the use-prefixes option, which the JELO client does not
                // take.
                return vobo::Client(meta.Session(), {vobo::WithUsePrefixes(true)});
              }),
              korvel::ClientFactory::Of<jelo::JELO>(
                  [](const korvel::OperationMeta& meta) { return jelo::Client(meta.Session()); }),
          },
      .configure = korvel::LegacyConfigure<getVOBOV1Service>,
  };
}

// Main links the package whole; registration stores the function only.
const registry::Registrar registrar(+[]() -> std::shared_ptr<korvel::Subprovider> {
  // The lambda gives the factory the signature the registry expects: no arguments, and a pointer
  // to the base type. The plus sign before it turns it into a plain function pointer, which works
  // only while it captures nothing.
  return Subprovider();
});

}  // namespace

// The option takes over the caller's shared pointer. It differs from WithJeloClient only in the
// client type, and that type tells the two injections apart.
Option WithClient(std::shared_ptr<vobo::VOBO> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

Option WithJeloClient(std::shared_ptr<jelo::JELO> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

// The table function itself is passed, not its result, so the constructor needs no global table
// that might not be initialised yet.
provider::provider() : korvel::TableSubprovider(productTable) {}

// The free client functions, beginOperation and the registrar all come through here without
// options; options matter only to callers that inject something.
std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

// The base class must be named: the member Client declared in provider hides the inherited
// template of the same name, and an unqualified call would not find it.
std::shared_ptr<vobo::VOBO> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<vobo::VOBO>(meta);
}

std::shared_ptr<jelo::JELO> provider::JeloClient(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<jelo::JELO>(meta);
}

// Shorthand for code that has an operation's meta but no provider object at hand.
std::shared_ptr<vobo::VOBO> Client(const korvel::OperationMeta& meta) {
  return Subprovider()->Client(meta);
}

std::shared_ptr<jelo::JELO> JeloClient(const korvel::OperationMeta& meta) {
  return Subprovider()->JeloClient(meta);
}

// Ties the operation to this sub-provider and to the "VOBO" label, so callers supply only their
// context, meta, function name and log placement. The pointer from Subprovider() is a temporary
// and is gone once the return statement ends.
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function,
                         korvel::LogPlacement placement) {
  return Operation(ctx, m, *Subprovider(), "VOBO", function, placement);
}

// Serves as the template argument of LegacyConfigure in the table above, so its signature must
// keep matching. The property section is listed before the VOBO section, and the resulting error
// is returned unchanged.
base::error getVOBOV1Service(sdk::schema::ResourceData* d) {
  return korvel::MapLegacyConfig(d, SettingProperty, {SettingPropertySection, SettingVoboSection});
}

base::Result<std::string> compactJSON(std::string_view json) {
  auto [out, err] = base::json::Compact(json);
  // On failure the string is empty and the error carries the entire input after the cause: cause
  // "bad" with input "{" reads "bad: {". A large document therefore makes an equally large error
  // text.
  if (err) return {{}, base::Errorf("%s: %s", err->Text(), json)};
  return {std::move(out), nullptr};
}

}  // namespace providers::property
