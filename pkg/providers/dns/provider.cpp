/*
 * Describes the sub-provider as one product table, from which the base class serves names,
 * settings, resources, data sources and clients, and hands the provider type to the registry
 * through a namespace-scope object. Operations start in beginOperation, which takes its provider
 * from Subprovider() without options. The configure step maps the legacy settings onto the current
 * ones. The remaining functions turn errors into diagnostics and look up per-type write locks and
 * CERT type numbers.
 */
#include "pkg/providers/dns/provider.h"

#include <string>
#include <utility>

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/registry/registry.h"

namespace providers::dns {
namespace {

korvel::SchemaMap legacySettings() {
  korvel::SchemaMap s;
  s[std::string(SettingDNSSection)] = korvel::LegacySectionSetting(SettingDNSSection);
  s[std::string(SettingDNS)] = korvel::LegacyCredentialsSetting(SettingDNS, 1);
  return s;
}

korvel::ProductTable productTable() {
  return {
      .name = SubproviderName,
      .version = SubproviderVersion,
      .settings = legacySettings,
      .resources =
          {
              {"korvel_dns_record", resourceDNSv2Record},
              {"korvel_dns_zone", resourceDNSv2Zone},
          },
      .dataSources =
          {
              {"korvel_authorities_set", dataSourceAuthoritiesSet},
              {"korvel_dns_record_set", dataSourceDNSRecordSet},
          },
      .clients =
          {
              korvel::ClientFactory::Of<api::DNS>(
                  [](const korvel::OperationMeta& meta) { return api::Client(meta.Session()); }),
          },
      .configure = korvel::LegacyConfigure<getConfigDNSV2Service>,
  };
}

// Main links the package whole; registration stores the function only.
const registry::Registrar registrar(korvel::RegisteredSubprovider<provider>);

// Constant data: nothing is built at start-up.
std::mutex typeLocks[RecordTypes.size()];

}  // namespace

Option WithClient(std::shared_ptr<api::DNS> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

// The table goes to the base as a function, not as a built value.
provider::provider() : korvel::TableSubprovider(productTable) {}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

// The qualified call is needed: this method hides the base's template of the same name.
std::shared_ptr<api::DNS> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<api::DNS>(meta);
}

Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function) {
  return Operation(ctx, m, *Subprovider(), "KorvelDNS", function,
                   korvel::LogPlacement::WithContextLog);
}

// The block is mapped before the section, and its error ends the step with `dns_section` not yet
// mapped.
base::error getConfigDNSV2Service(sdk::schema::ResourceData* d) {
  if (auto err = korvel::MapLegacyBlock(d, SettingDNS)) return err;
  return korvel::MapLegacySection(d, SettingDNSSection);
}

// With a TargetElementError of index 2 the path is `target`, element 2, counted from zero; for any
// other error the path stays unset.
sdk::diag::Diagnostics failure(std::string summary, const base::error& err) {
  sdk::diag::Diagnostic d = sdk::diag::NewError(std::move(summary), base::Text(err));
  if (auto element = base::As<TargetElementError>(err)) {
    d.AttributePath =
        sdk::values::Path().Attr("target").Index(static_cast<int64_t>(element->index()));
  }
  return {std::move(d)};
}

sdk::diag::Diagnostics storeFailure(const base::error& err) {
  return sdk::diag::FromErr(korvel::SetFailed(err, korvel::SetFailure::Plain));
}

// RecordTypes and typeLocks share their index: "AAAA" is entry 1 and gets typeLocks[1]. The mutex
// is static, so the caller must not delete it.
std::mutex* recordTypeLock(std::string_view recordType) {
  for (size_t i = 0; i < RecordTypes.size(); ++i) {
    if (RecordTypes[i] == recordType) return &typeLocks[i];
  }
  return nullptr;
}

// "PGP" gives 3, while "pgp" or a number written as text such as "3" gives nullopt.
std::optional<int64_t> certTypeMnemonic(std::string_view mnemonic) {
  static constexpr std::pair<std::string_view, int64_t> kMnemonics[] = {
      {"PKIX", 1}, {"SPKI", 2},   {"PGP", 3},     {"IPKIX", 4}, {"ISPKI", 5},
      {"IPGP", 6}, {"ACPKIX", 7}, {"IACPKIX", 8}, {"URI", 253}, {"OID", 254},
  };
  for (const auto& [name, number] : kMnemonics) {
    if (name == mnemonic) return number;
  }
  return std::nullopt;
}

}  // namespace providers::dns
