// The security sub-provider: the product's legacy settings, the registry of its resource and
// data-source types, the mapping of the legacy section in the configure step, and the client
// and operation frame every security type takes.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "apiclient/pkg/appsec/appsec.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/operation.h"
#include "pkg/korvel/product.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::appsec {

inline constexpr std::string_view SubproviderName = "appsec";
inline constexpr std::string_view SubproviderVersion = "v1.0.1";

// The legacy settings.
inline constexpr std::string_view SettingAppsecSection = "appsec_section";
inline constexpr std::string_view SettingAppsec = "appsec";

// The log tag of every security operation.
inline constexpr std::string_view LogTag = "APPSEC";

class provider;

// Receives the record while it is built (injects the client: tests, other programs).
using Option = std::function<void(provider&)>;
Option WithClient(std::shared_ptr<::appsec::APPSEC> client);

class provider final : public korvel::TableSubprovider {
 public:
  provider();

  // The injected client, else a new one over the meta's session.
  std::shared_ptr<::appsec::APPSEC> Client(const korvel::OperationMeta& meta) const;
};

// The record: built on the first call (its options applied in order); later calls return it and
// ignore their options.
std::shared_ptr<provider> Subprovider(std::initializer_list<Option> options = {});

// The client of the one record.
std::shared_ptr<::appsec::APPSEC> Client(const korvel::OperationMeta& meta);

// Maps the first legacy section other than "default" onto `config_section`.
base::error getAPPSECV1Service(sdk::schema::ResourceData* d);

// ---------------------------------------------------------------------------------------------
// The registry: every security type with the area it belongs to. A type is served once its
// declaring function is filled in; until then its row only names it.

enum class Area {
  Configurations,
  Export,
  Siem,
  VersionNotes,
  Activations,
  SecurityPolicies,
  MatchTargets,
  Hostnames,
  ProtectorHostnames,
  HostnameCoverage,
  ProtectionSwitches,
  PolicyProtections,
  Rules,
  AttackGroups,
  WAFMode,
  RuleUpgrade,
  Evaluation,
  ThreatIntel,
  PenaltyBoxes,
  APIRequestConstraints,
  TuningRecommendations,
  ProtectionControls,
};

struct TypeEntry {
  std::string_view name;
  Area area;
  std::shared_ptr<sdk::schema::Resource> (*make)() = nullptr;
  base::time::Duration defaultTimeout{};
};

// Every resource type and every data-source type of the product, served or not, in name order.
std::span<const TypeEntry> ResourceTypes();
std::span<const TypeEntry> DataSourceTypes();

// ---------------------------------------------------------------------------------------------
// The common shape of a security operation.

// What an operation logs on entry at debug level besides its logger.
enum class Entry {
  None,     // data-source reads, importers, deletes that do nothing on the platform
  In,       // "in <function>"
  InSpaced  // " in <function>"
};

using Operation = korvel::Operation<::appsec::APPSEC>;

// The frame with the "APPSEC" tag naming the function, the product's client and, as asked, the
// entry line. The logger stays out of the request context.
Operation beginOperation(const base::Context& ctx, const std::any& m, std::string_view function,
                         Entry entry = Entry::None);

// A failed client call: logged at error level as "calling <call>: <error>" (the call as the
// caller quotes it, "'createConfiguration'" or "UpdateWAFProtection"), then its one diagnostic.
sdk::diag::Diagnostics callFailed(const Operation& op, std::string_view call,
                                  const base::error& err);

// Sets the name and description of a configuration ("calling 'updateConfiguration': ..." on
// failure); the configuration and rename types share it.
sdk::diag::Diagnostics updateConfiguration(const Operation& op, int64_t configID,
                                           const std::string& name, const std::string& description);

// ---------------------------------------------------------------------------------------------
// Declaring functions of the served types.

std::shared_ptr<sdk::schema::Resource> resourceConfiguration();
std::shared_ptr<sdk::schema::Resource> resourceConfigurationRename();
std::shared_ptr<sdk::schema::Resource> dataSourceConfiguration();
std::shared_ptr<sdk::schema::Resource> dataSourceConfigurationVersion();

// Export.
std::shared_ptr<sdk::schema::Resource> dataSourceExportConfiguration();

// SIEM settings, version notes, activations, security policies.
std::shared_ptr<sdk::schema::Resource> resourceSiemSettings();
std::shared_ptr<sdk::schema::Resource> dataSourceSiemSettings();
std::shared_ptr<sdk::schema::Resource> dataSourceSiemDefinitions();
std::shared_ptr<sdk::schema::Resource> resourceVersionNotes();
std::shared_ptr<sdk::schema::Resource> dataSourceVersionNotes();
std::shared_ptr<sdk::schema::Resource> dataSourceContractsGroups();
std::shared_ptr<sdk::schema::Resource> resourceActivations();
std::shared_ptr<sdk::schema::Resource> resourceSecurityPolicy();
std::shared_ptr<sdk::schema::Resource> resourceSecurityPolicyRename();
std::shared_ptr<sdk::schema::Resource> dataSourceSecurityPolicy();

// Match targets, hostnames, hostname coverage.
std::shared_ptr<sdk::schema::Resource> resourceMatchTarget();
std::shared_ptr<sdk::schema::Resource> resourceMatchTargetSequence();
std::shared_ptr<sdk::schema::Resource> dataSourceMatchTargets();
std::shared_ptr<sdk::schema::Resource> resourceSelectedHostname();
std::shared_ptr<sdk::schema::Resource> dataSourceSelectedHostnames();
std::shared_ptr<sdk::schema::Resource> dataSourceSelectableHostnames();
std::shared_ptr<sdk::schema::Resource> dataSourceFailoverHostnames();
std::shared_ptr<sdk::schema::Resource> resourceQELSelectedHostnames();
std::shared_ptr<sdk::schema::Resource> dataSourceQELSelectedHostnames();
std::shared_ptr<sdk::schema::Resource> dataSourceAPIEndpoints();
std::shared_ptr<sdk::schema::Resource> dataSourceAPIHostnameCoverage();
std::shared_ptr<sdk::schema::Resource> dataSourceAPIHostnameCoverageMatchTargets();
std::shared_ptr<sdk::schema::Resource> dataSourceAPIHostnameCoverageOverlapping();

// Protection switches, policy protections, rules, attack groups.
std::shared_ptr<sdk::schema::Resource> resourceAPIConstraintsProtection();
std::shared_ptr<sdk::schema::Resource> resourceIPGeoProtection();
std::shared_ptr<sdk::schema::Resource> resourceMalwareProtection();
std::shared_ptr<sdk::schema::Resource> resourceRateProtection();
std::shared_ptr<sdk::schema::Resource> resourceReputationProtection();
std::shared_ptr<sdk::schema::Resource> resourceSlowPostProtection();
std::shared_ptr<sdk::schema::Resource> resourceWAFProtection();
std::shared_ptr<sdk::schema::Resource> dataSourcePolicyProtections();
std::shared_ptr<sdk::schema::Resource> resourceRule();
std::shared_ptr<sdk::schema::Resource> resourceEvalRule();
std::shared_ptr<sdk::schema::Resource> dataSourceRules();
std::shared_ptr<sdk::schema::Resource> dataSourceEvalRules();
std::shared_ptr<sdk::schema::Resource> resourceAttackGroup();
std::shared_ptr<sdk::schema::Resource> resourceEvalGroup();
std::shared_ptr<sdk::schema::Resource> dataSourceAttackGroups();
std::shared_ptr<sdk::schema::Resource> dataSourceEvalGroups();

// WAF mode, rule upgrade, evaluation, threat intelligence, penalty boxes, API request
// constraints, tuning recommendations.
std::shared_ptr<sdk::schema::Resource> resourceWAFMode();
std::shared_ptr<sdk::schema::Resource> dataSourceWAFMode();
std::shared_ptr<sdk::schema::Resource> resourceRuleUpgrade();
std::shared_ptr<sdk::schema::Resource> dataSourceRuleUpgradeDetails();
std::shared_ptr<sdk::schema::Resource> resourceEval();
std::shared_ptr<sdk::schema::Resource> dataSourceEval();
std::shared_ptr<sdk::schema::Resource> resourceThreatIntel();
std::shared_ptr<sdk::schema::Resource> dataSourceThreatIntel();
std::shared_ptr<sdk::schema::Resource> resourcePenaltyBox();
std::shared_ptr<sdk::schema::Resource> resourceEvalPenaltyBox();
std::shared_ptr<sdk::schema::Resource> dataSourcePenaltyBox();
std::shared_ptr<sdk::schema::Resource> dataSourceEvalPenaltyBox();
std::shared_ptr<sdk::schema::Resource> resourceAPIRequestConstraints();
std::shared_ptr<sdk::schema::Resource> dataSourceAPIRequestConstraints();
std::shared_ptr<sdk::schema::Resource> dataSourceTuningRecommendations();

// Rate policies, reputation profiles, malware policies, custom rules, custom deny, their actions.
std::shared_ptr<sdk::schema::Resource> resourceRatePolicy();
std::shared_ptr<sdk::schema::Resource> resourceReputationProfile();
std::shared_ptr<sdk::schema::Resource> resourceMalwarePolicy();
std::shared_ptr<sdk::schema::Resource> resourceCustomRule();
std::shared_ptr<sdk::schema::Resource> resourceCustomDeny();
std::shared_ptr<sdk::schema::Resource> resourceRatePolicyAction();
std::shared_ptr<sdk::schema::Resource> resourceReputationProfileAction();
std::shared_ptr<sdk::schema::Resource> resourceReputationAnalysis();
std::shared_ptr<sdk::schema::Resource> resourceMalwarePolicyAction();
std::shared_ptr<sdk::schema::Resource> resourceMalwarePolicyActions();
std::shared_ptr<sdk::schema::Resource> resourceCustomRuleAction();
std::shared_ptr<sdk::schema::Resource> dataSourceRatePolicies();
std::shared_ptr<sdk::schema::Resource> dataSourceReputationProfiles();
std::shared_ptr<sdk::schema::Resource> dataSourceMalwarePolicies();
std::shared_ptr<sdk::schema::Resource> dataSourceMalwareContentTypes();
std::shared_ptr<sdk::schema::Resource> dataSourceCustomRules();
std::shared_ptr<sdk::schema::Resource> dataSourceCustomDeny();
std::shared_ptr<sdk::schema::Resource> dataSourceRatePolicyActions();
std::shared_ptr<sdk::schema::Resource> dataSourceReputationProfileActions();
std::shared_ptr<sdk::schema::Resource> dataSourceReputationAnalysis();
std::shared_ptr<sdk::schema::Resource> dataSourceMalwarePolicyActions();
std::shared_ptr<sdk::schema::Resource> dataSourceCustomRuleActions();

// Advanced settings, slow post, IP/geo firewall, bypass network lists.
std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsAttackPayloadLogging();
std::shared_ptr<sdk::schema::Resource> dataSourceAdvancedSettingsAttackPayloadLogging();
std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsEvasivePathMatch();
std::shared_ptr<sdk::schema::Resource> dataSourceAdvancedSettingsEvasivePathMatch();
std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsLogging();
std::shared_ptr<sdk::schema::Resource> dataSourceAdvancedSettingsLogging();
std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsPragmaHeader();
std::shared_ptr<sdk::schema::Resource> dataSourceAdvancedSettingsPragmaHeader();
std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsPrefetch();
std::shared_ptr<sdk::schema::Resource> dataSourceAdvancedSettingsPrefetch();
std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsRequestBody();
std::shared_ptr<sdk::schema::Resource> dataSourceAdvancedSettingsRequestBody();
std::shared_ptr<sdk::schema::Resource> resourceSlowPostProtectionSetting();
std::shared_ptr<sdk::schema::Resource> dataSourceSlowPostProtectionSettings();
std::shared_ptr<sdk::schema::Resource> resourceIPGeo();
std::shared_ptr<sdk::schema::Resource> dataSourceIPGeo();
std::shared_ptr<sdk::schema::Resource> resourceBypassNetworkLists();
std::shared_ptr<sdk::schema::Resource> dataSourceBypassNetworkLists();

}  // namespace providers::appsec
