#include "pkg/providers/appsec/provider.h"

#include <array>
#include <utility>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/provider.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/registry/registry.h"

namespace providers::appsec {
namespace {

using sdk::schema::Any;

constexpr base::time::Duration activationTimeout = base::time::Minute * 90;

// clang-format off
constexpr std::array resourceTypes{
    TypeEntry{"korvel_appsec_activations", Area::Activations, resourceActivations, activationTimeout},
    TypeEntry{"korvel_appsec_advanced_settings_attack_payload_logging", Area::ProtectionControls, resourceAdvancedSettingsAttackPayloadLogging},
    TypeEntry{"korvel_appsec_advanced_settings_evasive_path_match", Area::ProtectionControls, resourceAdvancedSettingsEvasivePathMatch},
    TypeEntry{"korvel_appsec_advanced_settings_logging", Area::ProtectionControls, resourceAdvancedSettingsLogging},
    TypeEntry{"korvel_appsec_advanced_settings_pragma_header", Area::ProtectionControls, resourceAdvancedSettingsPragmaHeader},
    TypeEntry{"korvel_appsec_advanced_settings_prefetch", Area::ProtectionControls, resourceAdvancedSettingsPrefetch},
    TypeEntry{"korvel_appsec_advanced_settings_request_body", Area::ProtectionControls, resourceAdvancedSettingsRequestBody},
    TypeEntry{"korvel_appsec_api_constraints_protection", Area::ProtectionSwitches, resourceAPIConstraintsProtection},
    TypeEntry{"korvel_appsec_api_request_constraints", Area::APIRequestConstraints, resourceAPIRequestConstraints},
    TypeEntry{"korvel_appsec_attack_group", Area::AttackGroups, resourceAttackGroup},
    TypeEntry{"korvel_appsec_bypass_network_lists", Area::ProtectionControls, resourceBypassNetworkLists},
    TypeEntry{"korvel_appsec_configuration", Area::Configurations, resourceConfiguration},
    TypeEntry{"korvel_appsec_configuration_rename", Area::Configurations, resourceConfigurationRename},
    TypeEntry{"korvel_appsec_custom_deny", Area::ProtectionControls, resourceCustomDeny},
    TypeEntry{"korvel_appsec_custom_rule", Area::ProtectionControls, resourceCustomRule},
    TypeEntry{"korvel_appsec_custom_rule_action", Area::ProtectionControls, resourceCustomRuleAction},
    TypeEntry{"korvel_appsec_eval", Area::Evaluation, resourceEval},
    TypeEntry{"korvel_appsec_eval_group", Area::AttackGroups, resourceEvalGroup},
    TypeEntry{"korvel_appsec_eval_penalty_box", Area::PenaltyBoxes, resourceEvalPenaltyBox},
    TypeEntry{"korvel_appsec_eval_rule", Area::Rules, resourceEvalRule},
    TypeEntry{"korvel_appsec_ip_geo", Area::ProtectionControls, resourceIPGeo},
    TypeEntry{"korvel_appsec_ip_geo_protection", Area::ProtectionSwitches, resourceIPGeoProtection},
    TypeEntry{"korvel_appsec_malware_policy", Area::ProtectionControls, resourceMalwarePolicy},
    TypeEntry{"korvel_appsec_malware_policy_action", Area::ProtectionControls, resourceMalwarePolicyAction},
    TypeEntry{"korvel_appsec_malware_policy_actions", Area::ProtectionControls, resourceMalwarePolicyActions},
    TypeEntry{"korvel_appsec_malware_protection", Area::ProtectionSwitches, resourceMalwareProtection},
    TypeEntry{"korvel_appsec_match_target", Area::MatchTargets, resourceMatchTarget},
    TypeEntry{"korvel_appsec_match_target_sequence", Area::MatchTargets, resourceMatchTargetSequence},
    TypeEntry{"korvel_appsec_penalty_box", Area::PenaltyBoxes, resourcePenaltyBox},
    TypeEntry{"korvel_appsec_qel_selected_hostnames", Area::ProtectorHostnames, resourceQELSelectedHostnames},
    TypeEntry{"korvel_appsec_rate_policy", Area::ProtectionControls, resourceRatePolicy},
    TypeEntry{"korvel_appsec_rate_policy_action", Area::ProtectionControls, resourceRatePolicyAction},
    TypeEntry{"korvel_appsec_rate_protection", Area::ProtectionSwitches, resourceRateProtection},
    TypeEntry{"korvel_appsec_reputation_profile", Area::ProtectionControls, resourceReputationProfile},
    TypeEntry{"korvel_appsec_reputation_profile_action", Area::ProtectionControls, resourceReputationProfileAction},
    TypeEntry{"korvel_appsec_reputation_profile_analysis", Area::ProtectionControls, resourceReputationAnalysis},
    TypeEntry{"korvel_appsec_reputation_protection", Area::ProtectionSwitches, resourceReputationProtection},
    TypeEntry{"korvel_appsec_rule", Area::Rules, resourceRule},
    TypeEntry{"korvel_appsec_rule_upgrade", Area::RuleUpgrade, resourceRuleUpgrade},
    TypeEntry{"korvel_appsec_security_policy", Area::SecurityPolicies, resourceSecurityPolicy},
    TypeEntry{"korvel_appsec_security_policy_rename", Area::SecurityPolicies, resourceSecurityPolicyRename},
    TypeEntry{"korvel_appsec_selected_hostnames", Area::Hostnames, resourceSelectedHostname},
    TypeEntry{"korvel_appsec_siem_settings", Area::Siem, resourceSiemSettings},
    TypeEntry{"korvel_appsec_slow_post", Area::ProtectionControls, resourceSlowPostProtectionSetting},
    TypeEntry{"korvel_appsec_slowpost_protection", Area::ProtectionSwitches, resourceSlowPostProtection},
    TypeEntry{"korvel_appsec_threat_intel", Area::ThreatIntel, resourceThreatIntel},
    TypeEntry{"korvel_appsec_version_notes", Area::VersionNotes, resourceVersionNotes},
    TypeEntry{"korvel_appsec_waf_mode", Area::WAFMode, resourceWAFMode},
    TypeEntry{"korvel_appsec_waf_protection", Area::ProtectionSwitches, resourceWAFProtection},
};

constexpr std::array dataSourceTypes{
    TypeEntry{"korvel_appsec_advanced_settings_attack_payload_logging", Area::ProtectionControls, dataSourceAdvancedSettingsAttackPayloadLogging},
    TypeEntry{"korvel_appsec_advanced_settings_evasive_path_match", Area::ProtectionControls, dataSourceAdvancedSettingsEvasivePathMatch},
    TypeEntry{"korvel_appsec_advanced_settings_logging", Area::ProtectionControls, dataSourceAdvancedSettingsLogging},
    TypeEntry{"korvel_appsec_advanced_settings_pragma_header", Area::ProtectionControls, dataSourceAdvancedSettingsPragmaHeader},
    TypeEntry{"korvel_appsec_advanced_settings_prefetch", Area::ProtectionControls, dataSourceAdvancedSettingsPrefetch},
    TypeEntry{"korvel_appsec_advanced_settings_request_body", Area::ProtectionControls, dataSourceAdvancedSettingsRequestBody},
    TypeEntry{"korvel_appsec_api_endpoints", Area::HostnameCoverage, dataSourceAPIEndpoints},
    TypeEntry{"korvel_appsec_api_request_constraints", Area::APIRequestConstraints, dataSourceAPIRequestConstraints},
    TypeEntry{"korvel_appsec_attack_groups", Area::AttackGroups, dataSourceAttackGroups},
    TypeEntry{"korvel_appsec_bypass_network_lists", Area::ProtectionControls, dataSourceBypassNetworkLists},
    TypeEntry{"korvel_appsec_configuration", Area::Configurations, dataSourceConfiguration},
    TypeEntry{"korvel_appsec_configuration_version", Area::Configurations, dataSourceConfigurationVersion},
    TypeEntry{"korvel_appsec_contracts_groups", Area::VersionNotes, dataSourceContractsGroups},
    TypeEntry{"korvel_appsec_custom_deny", Area::ProtectionControls, dataSourceCustomDeny},
    TypeEntry{"korvel_appsec_custom_rule_actions", Area::ProtectionControls, dataSourceCustomRuleActions},
    TypeEntry{"korvel_appsec_custom_rules", Area::ProtectionControls, dataSourceCustomRules},
    TypeEntry{"korvel_appsec_eval", Area::Evaluation, dataSourceEval},
    TypeEntry{"korvel_appsec_eval_groups", Area::AttackGroups, dataSourceEvalGroups},
    TypeEntry{"korvel_appsec_eval_penalty_box", Area::PenaltyBoxes, dataSourceEvalPenaltyBox},
    TypeEntry{"korvel_appsec_eval_rules", Area::Rules, dataSourceEvalRules},
    TypeEntry{"korvel_appsec_export_configuration", Area::Export, dataSourceExportConfiguration},
    TypeEntry{"korvel_appsec_failover_hostnames", Area::Hostnames, dataSourceFailoverHostnames},
    TypeEntry{"korvel_appsec_hostname_coverage", Area::HostnameCoverage, dataSourceAPIHostnameCoverage},
    TypeEntry{"korvel_appsec_hostname_coverage_match_targets", Area::HostnameCoverage, dataSourceAPIHostnameCoverageMatchTargets},
    TypeEntry{"korvel_appsec_hostname_coverage_overlapping", Area::HostnameCoverage, dataSourceAPIHostnameCoverageOverlapping},
    TypeEntry{"korvel_appsec_ip_geo", Area::ProtectionControls, dataSourceIPGeo},
    TypeEntry{"korvel_appsec_malware_content_types", Area::ProtectionControls, dataSourceMalwareContentTypes},
    TypeEntry{"korvel_appsec_malware_policies", Area::ProtectionControls, dataSourceMalwarePolicies},
    TypeEntry{"korvel_appsec_malware_policy_actions", Area::ProtectionControls, dataSourceMalwarePolicyActions},
    TypeEntry{"korvel_appsec_match_targets", Area::MatchTargets, dataSourceMatchTargets},
    TypeEntry{"korvel_appsec_penalty_box", Area::PenaltyBoxes, dataSourcePenaltyBox},
    TypeEntry{"korvel_appsec_qel_selected_hostnames", Area::ProtectorHostnames, dataSourceQELSelectedHostnames},
    TypeEntry{"korvel_appsec_rate_policies", Area::ProtectionControls, dataSourceRatePolicies},
    TypeEntry{"korvel_appsec_rate_policy_actions", Area::ProtectionControls, dataSourceRatePolicyActions},
    TypeEntry{"korvel_appsec_reputation_profile_actions", Area::ProtectionControls, dataSourceReputationProfileActions},
    TypeEntry{"korvel_appsec_reputation_profile_analysis", Area::ProtectionControls, dataSourceReputationAnalysis},
    TypeEntry{"korvel_appsec_reputation_profiles", Area::ProtectionControls, dataSourceReputationProfiles},
    TypeEntry{"korvel_appsec_rule_upgrade_details", Area::RuleUpgrade, dataSourceRuleUpgradeDetails},
    TypeEntry{"korvel_appsec_rules", Area::Rules, dataSourceRules},
    TypeEntry{"korvel_appsec_security_policy", Area::SecurityPolicies, dataSourceSecurityPolicy},
    TypeEntry{"korvel_appsec_security_policy_protections", Area::PolicyProtections, dataSourcePolicyProtections},
    TypeEntry{"korvel_appsec_selectable_hostnames", Area::Hostnames, dataSourceSelectableHostnames},
    TypeEntry{"korvel_appsec_selected_hostnames", Area::Hostnames, dataSourceSelectedHostnames},
    TypeEntry{"korvel_appsec_siem_definitions", Area::Siem, dataSourceSiemDefinitions},
    TypeEntry{"korvel_appsec_siem_settings", Area::Siem, dataSourceSiemSettings},
    TypeEntry{"korvel_appsec_slow_post", Area::ProtectionControls, dataSourceSlowPostProtectionSettings},
    TypeEntry{"korvel_appsec_threat_intel", Area::ThreatIntel, dataSourceThreatIntel},
    TypeEntry{"korvel_appsec_tuning_recommendations", Area::TuningRecommendations, dataSourceTuningRecommendations},
    TypeEntry{"korvel_appsec_version_notes", Area::VersionNotes, dataSourceVersionNotes},
    TypeEntry{"korvel_appsec_waf_mode", Area::WAFMode, dataSourceWAFMode},
};
// clang-format on

static_assert(resourceTypes.size() == 49);
static_assert(dataSourceTypes.size() == 50);

korvel::SchemaMap legacySettings() {
  korvel::SchemaMap s;
  s[std::string(SettingAppsecSection)] = korvel::LegacySectionSetting(SettingAppsecSection);
  s[std::string(SettingAppsec)] = korvel::LegacyCredentialsSetting(SettingAppsec);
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
              korvel::ClientFactory::Of<::appsec::APPSEC>([](const korvel::OperationMeta& meta) {
                return ::appsec::Client(meta.Session());
              }),
          },
      .configure = korvel::LegacyConfigureLogged<getAPPSECV1Service>,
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

Option WithClient(std::shared_ptr<::appsec::APPSEC> client) {
  return korvel::InjectClient<provider>(std::move(client));
}

provider::provider() : korvel::TableSubprovider(productTable) {}

std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options) {
  return korvel::OneSubprovider<provider>(options);
}

std::shared_ptr<::appsec::APPSEC> provider::Client(const korvel::OperationMeta& meta) const {
  return TableSubprovider::Client<::appsec::APPSEC>(meta);
}

std::shared_ptr<::appsec::APPSEC> Client(const korvel::OperationMeta& meta) {
  return Subprovider()->Client(meta);
}

base::error getAPPSECV1Service(sdk::schema::ResourceData* d) {
  return korvel::MapLegacySection(d, SettingAppsecSection);
}

Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function,
                         Entry entry) {
  Operation op(ctx, m, *Subprovider(), LogTag, function, korvel::LogPlacement::None);
  if (!op) return op;
  switch (entry) {
    case Entry::None:
      break;
    case Entry::In:
      op.Log().Debugf("in %s", function);
      break;
    case Entry::InSpaced:
      op.Log().Debugf(" in %s", function);
      break;
  }
  return op;
}

sdk::diag::Diagnostics callFailed(const Operation& op, std::string_view call,
                                  const base::error& err) {
  op.Log().Errorf("calling %s: %s", call, base::Text(err));
  return sdk::diag::FromErr(err);
}

}  // namespace providers::appsec
