#include "pkg/providers/snarv/provider.h"

#include <array>
#include <utility>

#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/registry/registry.h"

namespace providers::snarv {
namespace {

// clang-format off
constexpr std::array resourceTypes{
    TypeEntry{"korvel_snarv_bot_analytics_cookie", resourceBotAnalyticsCookie},
    TypeEntry{"korvel_snarv_bot_category_exception", resourceBotCategoryException},
    TypeEntry{"korvel_snarv_bot_detection_action", resourceBotDetectionAction},
    TypeEntry{"korvel_snarv_bot_management_settings", resourceBotManagementSettings},
    TypeEntry{"korvel_snarv_challenge_action", resourceChallengeAction},
    TypeEntry{"korvel_snarv_challenge_interception_rules", resourceChallengeInterceptionRules},
    TypeEntry{"korvel_snarv_client_side_security", resourceClientSideSecurity},
    TypeEntry{"korvel_snarv_conditional_action", resourceConditionalAction},
    TypeEntry{"korvel_snarv_custom_bot_category", resourceCustomBotCategory},
    TypeEntry{"korvel_snarv_custom_bot_category_action", resourceCustomBotCategoryAction},
    TypeEntry{"korvel_snarv_custom_bot_category_sequence", resourceCustomBotCategorySequence},
    TypeEntry{"korvel_snarv_custom_client", resourceCustomClient},
    TypeEntry{"korvel_snarv_custom_defined_bot", resourceCustomDefinedBot},
    TypeEntry{"korvel_snarv_custom_deny_action", resourceCustomDenyAction},
    TypeEntry{"korvel_snarv_javascript_injection", resourceJavascriptInjection},
    TypeEntry{"korvel_snarv_korvel_bot_category_action", resourceKorvelBotCategoryAction},
    TypeEntry{"korvel_snarv_recategorized_korvel_defined_bot", resourceRecategorizedKorvelDefinedBot},
    TypeEntry{"korvel_snarv_serve_alternate_action", resourceServeAlternateAction},
    TypeEntry{"korvel_snarv_transactional_endpoint", resourceTransactionalEndpoint},
    TypeEntry{"korvel_snarv_transactional_endpoint_protection", resourceTransactionalEndpointProtection},
};

constexpr std::array dataSourceTypes{
    TypeEntry{"korvel_snarv_bot_analytics_cookie", dataSourceBotAnalyticsCookie},
    TypeEntry{"korvel_snarv_bot_analytics_cookie_values", dataSourceBotAnalyticsCookieValues},
    TypeEntry{"korvel_snarv_bot_category_exception", dataSourceBotCategoryException},
    TypeEntry{"korvel_snarv_bot_detection", dataSourceBotDetection},
    TypeEntry{"korvel_snarv_bot_detection_action", dataSourceBotDetectionAction},
    TypeEntry{"korvel_snarv_bot_endpoint_coverage_report", dataSourceBotEndpointCoverageReport},
    TypeEntry{"korvel_snarv_bot_management_settings", dataSourceBotManagementSettings},
    TypeEntry{"korvel_snarv_challenge_action", dataSourceChallengeAction},
    TypeEntry{"korvel_snarv_challenge_interception_rules", dataSourceChallengeInterceptionRules},
    TypeEntry{"korvel_snarv_client_side_security", dataSourceClientSideSecurity},
    TypeEntry{"korvel_snarv_conditional_action", dataSourceConditionalAction},
    TypeEntry{"korvel_snarv_custom_bot_category", dataSourceCustomBotCategory},
    TypeEntry{"korvel_snarv_custom_bot_category_action", dataSourceCustomBotCategoryActions},
    TypeEntry{"korvel_snarv_custom_bot_category_sequence", dataSourceCustomBotCategorySequence},
    TypeEntry{"korvel_snarv_custom_client", dataSourceCustomClient},
    TypeEntry{"korvel_snarv_custom_defined_bot", dataSourceCustomDefinedBot},
    TypeEntry{"korvel_snarv_custom_deny_action", dataSourceCustomDenyAction},
    TypeEntry{"korvel_snarv_javascript_injection", dataSourceJavascriptInjection},
    TypeEntry{"korvel_snarv_korvel_bot_category", dataSourceKorvelBotCategory},
    TypeEntry{"korvel_snarv_korvel_bot_category_action", dataSourceKorvelBotCategoryAction},
    TypeEntry{"korvel_snarv_korvel_defined_bot", dataSourceKorvelDefinedBot},
    TypeEntry{"korvel_snarv_recategorized_korvel_defined_bot", dataSourceRecategorizedKorvelDefinedBot},
    TypeEntry{"korvel_snarv_response_action", dataSourceResponseAction},
    TypeEntry{"korvel_snarv_serve_alternate_action", dataSourceServeAlternateAction},
    TypeEntry{"korvel_snarv_transactional_endpoint", dataSourceTransactionalEndpoint},
    TypeEntry{"korvel_snarv_transactional_endpoint_protection", dataSourceTransactionalEndpointProtection},
};
// clang-format on

static_assert(resourceTypes.size() == 20);
static_assert(dataSourceTypes.size() == 26);

// Declared so that the section lookup can find it; no other product declares it.
korvel::SchemaMap legacySettings() {
  korvel::SchemaMap s;
  s[std::string(SettingSnarvSection)] = korvel::LegacySectionSetting(SettingSnarvSection);
  return s;
}

korvel::ProductTable productTable() {
  return {
      .name = SubproviderName,
      .version = SubproviderVersion,
      .settings = legacySettings,
      .resources = korvel::ServedEntries<TypeEntry>(resourceTypes),
      .dataSources = korvel::ServedEntries<TypeEntry>(dataSourceTypes),
      .clients =
          {
              korvel::ClientFactory::Of<::snarv::Snarv>([](const korvel::OperationMeta& meta) {
                return ::snarv::Client(meta.Session());
              }),
          },
      .configure = korvel::LegacyConfigureLogged<getSnarvService>,
  };
}

// Main links the package whole; registration stores the function only.
const registry::Registrar registrar(korvel::RegisteredSubprovider<provider>);

}  // namespace

std::span<const TypeEntry> ResourceTypes() {
  return resourceTypes;
}
std::span<const TypeEntry> DataSourceTypes() {
  return dataSourceTypes;
}

Option WithClient(std::shared_ptr<::snarv::Snarv> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

provider::provider() : korvel::TableSubprovider(productTable) {}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

std::shared_ptr<::snarv::Snarv> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<::snarv::Snarv>(meta);
}

std::shared_ptr<::snarv::Snarv> Client(const korvel::OperationMeta& meta) {
  return Subprovider()->Client(meta);
}

base::error getSnarvService(sdk::schema::ResourceData* d) {
  return korvel::MapLegacySection(d, SettingSnarvSection);
}

}  // namespace providers::snarv
