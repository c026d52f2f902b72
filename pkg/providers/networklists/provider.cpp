/*
 * Declares the network lists product to the provider framework as a table and registers it at
 * static initialization through a function that returns the shared record. Resource and data
 * source handlers reach that record through beginOperation, which gives them a client and a logger
 * for one call. The configure step copies the legacy section setting into the common one. The
 * remaining helpers cover reading optional text and reporting failed calls.
 */
#include "pkg/providers/networklists/provider.h"

#include <string>
#include <utility>

#include "pkg/common/tf/tf.h"
#include "pkg/config/config.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/registry/registry.h"

namespace providers::networklists {
namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

korvel::SchemaMap legacySettings() {
  korvel::SchemaMap s;
  s[std::string(SettingNetworklistSection)] =
      korvel::LegacySectionSetting(SettingNetworklistSection);
  // Nothing reads it: it stays for configurations that still set it.
  s[std::string(SettingNetwork)] = Schema{
      .Type = sdk::schema::TypeSet,
      .Optional = true,
      .Elem = sdk::schema::Elem(config::Options(SettingNetwork)),
  };
  return s;
}

// The names on the left are what users write in their configurations, so renaming one breaks
// existing ones. The client entry builds a client from the session of the operation's meta.
korvel::ProductTable productTable() {
  return {
      .name = SubproviderName,
      .version = SubproviderVersion,
      .settings = legacySettings,
      .resources =
          {
              {"korvel_networklist_activations", resourceActivations},
              {"korvel_networklist_description", resourceNetworkListDescription},
              {"korvel_networklist_network_list", resourceNetworkList},
              {"korvel_networklist_subscription", resourceNetworkListSubscription},
          },
      .dataSources =
          {
              {"korvel_networklist_network_lists", dataSourceNetworkList},
          },
      .clients =
          {
              korvel::ClientFactory::Of<nl::NTWRKLISTS>(
                  [](const korvel::OperationMeta& meta) { return nl::Client(meta.Session()); }),
          },
      .configure = korvel::LegacyConfigure<getNetworkListV1Service>,
  };
}

// Main links the package whole; registration stores the function only.
const registry::Registrar registrar(+[]() -> std::shared_ptr<korvel::Subprovider> {
  return Subprovider();
});

}  // namespace

// Takes effect only when passed to the Subprovider call that builds the record.
Option WithClient(std::shared_ptr<nl::NTWRKLISTS> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

provider::provider() : korvel::TableSubprovider(productTable) {}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

std::shared_ptr<nl::NTWRKLISTS> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<nl::NTWRKLISTS>(meta);
}

// Subprovider() is called without options here, so an operation that runs before anything else has
// built the record builds it without an injected client.
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function) {
  return Operation(ctx, m, *Subprovider(), "NETWORKLIST", function, korvel::LogPlacement::None);
}

base::Result<std::string> optionalText(std::string_view key, sdk::schema::ResourceData* d) {
  auto [v, err] = tf::GetStringValue(key, d);
  // Only the missing-value error is turned into empty text; other errors reach the caller.
  if (err && !base::Is(err, tf::ErrValueMissing)) return {{}, err};
  return {std::move(v), nullptr};
}

sdk::diag::Diagnostics callFailed(const Operation& op, const char* message,
                                  const base::error& err) {
  op.Log().Errorf(base::RuntimeFormat(message), err);
  return sdk::diag::FromErr(err);
}

base::error getNetworkListV1Service(sdk::schema::ResourceData* d) {
  auto sections = tf::FindStringValues(
      d, {std::string(SettingNetworklistSection), std::string(korvel::SettingConfigSection)});
  for (const auto& section : sections) {
    // The legacy setting is looked up first, so it wins over config_section: "lists" with "edge"
    // gives "lists". "default" counts as unset, so "default" with "edge" gives "edge". If neither
    // qualifies, config_section is left alone.
    if (section.empty() || section == "default") continue;
    if (auto err = d->Set(korvel::SettingConfigSection, Any(section))) return err;
    // Without this stop, a config_section value later in the list would overwrite the legacy one.
    break;
  }
  return nullptr;
}

}  // namespace providers::networklists
