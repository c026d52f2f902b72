/*
 * Keeps the output texts of the security data sources in one compile-time array, which Catalogue()
 * hands out as a read-only span. An entry ties a lookup key to a title, an output kind, a column
 * header or name, and a template text that is rendered elsewhere over an answer record. Table
 * texts print bare data, with a bar between cells and a comma between rows, in the order of their
 * header. Terraform texts print whole resource blocks, each led by its import command. Nothing
 * here parses or runs a template, so a misspelt field name still compiles and only matters at
 * rendering.
 */
#include "pkg/providers/appsec/templates_catalogue.h"

#include <array>

namespace providers::appsec {
namespace {

// Marks an entry as a table: its fourth field is the header and its text yields the cells. Cells
// meet their columns by position, so a text has to print a cell even for an absent value. In
// slowPostDS a record without SlowRateThreshold prints null|null, so action deny with a timeout of
// 5 gives deny|null|null|5; a single null would put the timeout under the PERIOD column. Bars and
// commas are structure here, which is why the rules table turns bars in a title into spaces and
// drops its commas.
constexpr std::string_view T = "TABULAR";
// Marks an entry that writes Terraform configuration. These texts save ConfigID in $config first,
// because range and with rebind the dot and .ConfigID would then be sought on the inner element.
// Numbered labels leave out the suffix at index 0: three custom rules become
// korvel_appsec_custom_rule, then the same with _1 and _2. Where the index restarts for each
// policy, the label also carries the policy's tflabel, or two policies would both declare the
// unnumbered name. The import comment repeats the label expression, so change both together;
// otherwise the command names a resource that the block does not declare.
constexpr std::string_view TF = "TERRAFORM";

// Texts that several tables share.
#define APPSEC_RULE_FLAGS                                                                       \
  "{{range $index, $element := .Rules}}{{if $index}},{{end}}{{.ID}}|{{.Action}}|{{with "        \
  ".ConditionException}}{{if .Conditions}}True{{else}}False{{end}}{{else}}False{{end}}|{{with " \
  ".ConditionException}}{{if .Exception}}True{{else}}False{{end}}{{else}}False{{end}}"
// Rows for rules with four cells: ID, action, whether conditions exist, whether an exception
// exists. The macro leaves its range open so that a user can add cells to the row, and the end
// added here closes it. It is a macro because adjacent string literals join at compile time, which
// string_view constants cannot do. A rule without ConditionException takes the outer else branches
// and still prints False twice, keeping the cell count fixed. Rule 10 with alert and conditions
// only, then rule 11 with deny and no ConditionException, give
// 10|alert|True|False,11|deny|False|False.
constexpr std::string_view kRuleRows = APPSEC_RULE_FLAGS "{{end}}";
// The same row with a fifth cell, telling whether AdvancedExceptionsList is filled, for the table
// whose header ends in Advanced Exceptions. The added text starts with a bar because the macro
// stops right after its fourth cell. Of the two ends that close the text, the first belongs to the
// with and the second to the range left open by the macro; dropping either leaves the template
// unbalanced. A rule 7 with action deny and only advanced exceptions gives
// 7|deny|False|False|True. A cell added to the macro itself would appear in both rule tables, so
// both headers would have to grow with it.
constexpr std::string_view kQMVRuleRows = APPSEC_RULE_FLAGS
    "|{{with .ConditionException}}{{if .AdvancedExceptionsList}}True{{else}}False{{end}}{{else}}"
    "False{{end}}{{end}}";
#undef APPSEC_RULE_FLAGS
// Rows for attack groups, shared by AttackGroupDS and EvalGroupDS, whose headers are the same. A
// group is identified by .Group rather than .ID and has no conditions cell, so the macro for rules
// does not fit. Each flag opens its own with on ConditionException, since the dot returns to the
// group after the first one closes, and each needs its own else to print False when there is none.
// A group SQL with action deny and an exception, followed by CMD with alert and no
// ConditionException, gives SQL|deny|True|False,CMD|alert|False|False.
constexpr std::string_view kGroupRows =
    "{{range $index, $element := .AttackGroups}}{{if $index}},{{end}}{{.Group}}|{{.Action}}|"
    "{{with .ConditionException}}{{if .Exception}}True{{else}}False{{end}}{{else}}False{{end}}|"
    "{{with .ConditionException}}{{if .AdvancedExceptionsList}}True{{else}}False{{end}}{{else}}"
    "False{{end}}{{end}}";
constexpr std::string_view kPenaltyBoxRow = "{{.PenaltyBoxProtection}}|{{.Action}}";
// Rows of ID and name, used under the keys customDenyDS and customDenyList, so the records
// rendered under either key must both offer a CustomDenyList whose elements have ID and Name. The
// comma is written before a row when $index is not zero, so none follows the last row and the text
// needs no knowledge of the list's length. An empty list gives an empty text, one element gives
// d1|First, and two give d1|First,d2|Second. The cells come through the dot, which range sets to
// the current element; $element is declared but not read.
constexpr std::string_view kCustomDenyRows =
    "{{range $index, $element := .CustomDenyList}}{{if $index}},{{end}}{{.ID}}|{{.Name}}{{end}}";
// Rows of ID and name for reputationProfilesDS and reputationProfiles. Only the row text is
// shared: the two headers are written separately and differ in spacing, Name(Title) against Name
// (Title), so a header edit has to be made on purpose in each entry. The table
// reputationProfilesActions ranges over the same list name but prints Action in the second cell,
// and therefore keeps its own text. Like the other shared texts, this constant must be declared
// ahead of kCatalogue, whose initializer reads it at compile time. Profiles 1 and 2 named A and B
// give 1|A,2|B.
constexpr std::string_view kReputationProfileRows =
    "{{range $index, $element := .ReputationProfiles}}{{if $index}},{{end}}{{.ID}}|{{.Name}}"
    "{{end}}";

// clang-format off
constexpr std::array kCatalogue{
// ---- Tables.
CatalogueEntry{"advancedSettingsAttackPayloadLoggingDS", "", T, "Enabled|Request Body|Response Body",
 "{{.Enabled}}|{{.RequestBody.Type}}|{{.ResponseBody.Type}}"},
CatalogueEntry{"advancedSettingsLoggingDS", "", T, "Allow Sampling|Cookies|Custom Headers|Standard Headers",
 "{{.AllowSampling}}|{{.Cookies.Type}} {{.Cookies.Values}}|{{.CustomHeaders.Type}} {{.CustomHeaders.Values}}|"
 "{{.StandardHeaders.Type}} {{.StandardHeaders.Values}}"},
CatalogueEntry{"advancedSettingsEvasivePathMatchDS", "", T, "Enable Path Match", "{{.EnablePathMatch}}"},
CatalogueEntry{"advancedSettingsPrefetchDS", "", T, "Enable App Layer|All Extension|Enable Rate Controls|Extensions",
 "{{.EnableAppLayer}}|{{.AllExtensions}}|{{.EnableRateControls}}|{{range .Extensions}}{{.}} {{end}}"},
CatalogueEntry{"advancedSettingsPragmaHeaderDS", "Pragma header excluded conditions", T,
 "Action|Condition Operator|Exclude Conditions", "{{.Action}}|{{.ConditionOperator}}|{{.ExcludeCondition}}"},
CatalogueEntry{"advancedSettingsRequestBodyDS", "", T, "Request Body Inspection Limit",
 "{{.RequestBodyInspectionLimitInKB}}"},
CatalogueEntry{"apiHostnameCoverageMatchTargetsDS", "", T, "Hostnames|Target ID|Type",
 "{{range $index, $element := .MatchTargets.WebsiteTargets}}{{if $index}},{{end}}{{.Hostnames}}|{{.TargetID}}|{{.Type}}{{end}}"},
CatalogueEntry{"apiHostnameCoverageoverLappingDS", "", T, "ID|Name|Version|Contract ID|Contract Name",
 "{{range $index, $element := .OverLappingList}}{{if $index}},{{end}}{{.ConfigID}}|{{.ConfigName}}|{{.ConfigVersion}}|"
 "{{.ContractID}}|{{.ContractName}}{{end}}"},
CatalogueEntry{"apiEndpointsDS", "", T, "ID|Endpoint Name",
 "{{range $index, $element := .APIEndpoints}}{{if $index}},{{end}}{{.ID}}|{{.Name}}{{end}}"},
CatalogueEntry{"apiHostnameCoverageDS", "", T, "Config ID|Config Name|Version|Status|Has Match Target|Hostname",
 "{{range $index, $element := .HostnameCoverage}}{{if $index}},{{end}}{{.Configuration.ID}}|{{.Configuration.Name}}|"
 "{{.Configuration.Version}}|{{.Status}}|{{.HasMatchTarget}}|{{.Hostname}}{{end}}"},
CatalogueEntry{"apiRequestConstraintsDS", "", T, "ID|Action",
 "{{range $index, $element := .APIEndpoints}}{{if $index}},{{end}}{{.ID}}|{{.Action}}{{end}}"},
CatalogueEntry{"configuration", "Configurations", T,
 "Config_id|Name|Latest_version|Version_active_in_staging|Version_active_in_production",
 "{{range $index, $element := .Configurations}}{{if $index}},{{end}}{{.ID}}|{{.Name}}|{{.LatestVersion}}|"
 "{{.StagingVersion}}|{{.ProductionVersion}}{{end}}"},
CatalogueEntry{"configurationVersion", "ConfigurationVersion", T, "Version Number|Staging Status|Production Status",
 "{{range $index, $element := .VersionList}}{{if $index}},{{end}}{{.Version}}|{{.Staging.Status}}|{{.Production.Status}}{{end}}"},
CatalogueEntry{"contractsgroupsDS", "", T, "ContractID|GroupID|Name",
 "{{range $index, $element := .ContractGroups}}{{if $index}},{{end}}{{.ContractID}}|{{.GroupID}}|{{.DisplayName}}{{end}}"},
CatalogueEntry{"failoverHostnamesDS", "", T, "Hostname",
 "{{range $index, $element := .HostnameList}}{{if $index}},{{end}}{{.Hostname}}{{end}}"},
CatalogueEntry{"bypassNetworkListsDS", "", T, "Network List|ID",
 "{{range $index, $element := .NetworkLists}}{{if $index}},{{end}}{{.Name}}|{{.ID}}{{end}}"},
CatalogueEntry{"penaltyBoxDS", "", T, "PenaltyBoxProtection|Action", kPenaltyBoxRow},
CatalogueEntry{"evalPenaltyBoxDS", "EvaluationPenaltyBoxDS", T, "PenaltyBoxProtection|Action",
 kPenaltyBoxRow},
CatalogueEntry{"selectableHostsDS", "", T, "Hostname|ConfigIDInProduction|ConfigNameInProduction",
 "{{range .AvailableSet}}{{.Hostname}}|{{ dash .ConfigIDInProduction }}|{{.ConfigNameInProduction}},{{end}}"},
CatalogueEntry{"selectedHostsDS", "", T, "Hostnames",
 "{{range $index, $element := .HostnameList}}{{if $index}},{{end}}{{.Hostname}}{{end}}"},
CatalogueEntry{"siemsettingsDS", "", T, "Enable For All Policies|Enable Siem|Enabled Snarv Siem Events|Siem Definition ID",
 "{{.EnableForAllPolicies}}|{{.EnableSiem}}|{{.EnabledSnarvSiemEvents}}|{{.SiemDefinitionID}}"},
CatalogueEntry{"siempoliciesDS", "", T, "FirewallPolicyIds",
 "{{range $index, $element := .FirewallPolicyIds}}{{if $index}},{{end}}{{.}}{{end}}"},
CatalogueEntry{"siemDefinitionsDS", "", T, "ID|Name",
 "{{range $index, $element := .SiemDefinitions}}{{if $index}},{{end}}{{.ID}}|{{.Name}}{{end}}"},
CatalogueEntry{"matchTargetDS", "websiteMatchTarget", T, "ID|PolicyID|Type",
 "{{range $index, $element := .}}{{if $index}},{{end}}{{.TargetID}}|{{.PolicyID}}|{{.Type}}{{end}}"},
CatalogueEntry{"reputationAnalysisDS", "", T, "forwardToHTTPHeader|forwardSharedIPToHTTPHeaderAndSIEM",
 "{{.ForwardToHTTPHeader}}|{{.ForwardSharedIPToHTTPHeaderAndSIEM}}"},
CatalogueEntry{"reputationProfilesDS", "", T, "ID|Name(Title)",
 kReputationProfileRows},
CatalogueEntry{"reputationProfilesActions", "", T, "ID|Action",
 "{{range $index, $element := .ReputationProfiles}}{{if $index}},{{end}}{{.ID}}| {{.Action}}{{end}}"},
CatalogueEntry{"customDenyDS", "", T, "ID|Name",
 kCustomDenyRows},
// One row per action of every policy: the separator goes before every row but the very first.
CatalogueEntry{"customRuleActions", "", T, "ID|Action",
 "{{$first := true}}{{range .SecurityPolicies}}{{range .CustomRuleActions}}{{if not $first}},{{end}}{{$first = false}}"
 "{{.ID}}|{{.Action}}{{end}}{{end}}"},
CatalogueEntry{"customRuleAction", "", T, "ID|Name|Action",
 "{{range $index, $element := .}}{{if $index}},{{end}}{{.RuleID}}|{{.Name}} |{{.Action}}{{end}}"},
CatalogueEntry{"ratePolicyActions", "", T, "ID|Ipv4Action|Ipv6Action",
 "{{range $index, $element := .RatePolicyActions}}{{if $index}},{{end}}{{.ID}}| {{.Ipv4Action}}|{{.Ipv6Action}}{{end}}"},
CatalogueEntry{"RulesWithConditionExceptionDS", "", T, "ID|Action|Conditions|Exceptions",
 kRuleRows},
CatalogueEntry{"QMVRulesWithConditionExceptionDS", "", T, "ID|Action|Conditions|Exceptions|Advanced Exceptions",
 kQMVRuleRows},
CatalogueEntry{"securityPoliciesDS", "", T, "ID|Name",
 "{{range $index, $element := .Policies}}{{if $index}},{{end}}{{.PolicyID}}|{{.PolicyName}}{{end}}"},
CatalogueEntry{"slowPostDS", "slowPost", T,
 "Action|SLOW_RATE_THRESHOLD RATE|SLOW_RATE_THRESHOLD PERIOD|DURATION_THRESHOLD TIMEOUT",
 "{{.Action}}|{{if .SlowRateThreshold}}{{.SlowRateThreshold.Rate}}|{{.SlowRateThreshold.Period}}{{else}}null|null{{end}}|{{if .DurationThreshold}}{{.DurationThreshold.Timeout}}{{else}}null{{end}}"},
CatalogueEntry{"slowPost", "", T,
 "Action|SLOW_RATE_THRESHOLD RATE|SLOW_RATE_THRESHOLD PERIOD|DURATION_THRESHOLD TIMEOUT",
 "{{range $index, $element := .SecurityPolicies}}{{if $index}},{{end}}{{.SlowPost.Action}}|{{.SlowPost.SlowRateThreshold.Rate}}|"
 "{{.SlowPost.SlowRateThreshold.Period}}|{{.SlowPost.DurationThreshold.Timeout}}{{end}}"},
CatalogueEntry{"wafModesDS", "wafMode", T, "Current|Mode|Eval", "{{.Current}}|{{.Mode}}|{{.Eval}}"},
CatalogueEntry{"versionNotesDS", "", T, "Version Notes", "{{.Notes}}"},
CatalogueEntry{"AttackGroupDS", "AttackGroup", T, "GroupID|Action|Exceptions|Advanced Exceptions",
 kGroupRows},
CatalogueEntry{"EvalGroupDS", "EvalGroup", T, "GroupID|Action|Exceptions|Advanced Exceptions",
 kGroupRows},
CatalogueEntry{"protections", "Security Policy Protections", T,
 "APIConstraints|ApplicationLayerControls|SnarvControls|MalwareControls|NetworkLayerControls|RateControls|ReputationControls|SlowPostControls",
 "{{.ApplyAPIConstraints}}|{{.ApplyApplicationLayerControls}}|{{.ApplySnarvControls}}|{{.ApplyMalwareControls}}|"
 "{{.ApplyNetworkLayerControls}}|{{.ApplyRateControls}}|{{.ApplyReputationControls}}|{{.ApplySlowPostControls}}"},
CatalogueEntry{"RuleUpgradeDetails", "", T, "TRSToEvalUpdates|EvalToEvalUpdates|TRSToLatestUpdates",
 "{{marshalruleupgradedetails .}}"},
CatalogueEntry{"QELSelectedHostsDS", "", T, "SecurityPolicyID|Hostname|Status",
 "{{range $index, $element := .}}{{if $index}},{{end}}{{.PolicyID}}|{{.Hostname}}|{{.Status}}{{end}}"},
CatalogueEntry{"threatIntelDS", "", T, "Threat Intelligence", "{{.ThreatIntel}}"},
CatalogueEntry{"EvalDS", "evalDS", T, "Current|Eval Status|Evaluation Mode|Mode",
 "{{.Current}}|{{.Eval}}|{{.Evaluating}}|{{.Mode}}"},
CatalogueEntry{"malwareContentTypesDS", "", T, "Malware Content Types",
 "{{range $index, $element := .ContentTypes}}{{if $index}},{{end}}{{.}}{{end}}"},
CatalogueEntry{"malwarePolicies", "", T, "MalwarePolicyID|Name",
 "{{range $index, $element := .MalwarePolicies}}{{if $index}},{{end}}{{.MalwarePolicyID}}|{{.Name}}{{end}}"},
CatalogueEntry{"malwarePolicy", "", T, "MalwarePolicyID|Name|AllowListID|BlockListID|LogFilename",
 "{{.MalwarePolicyID}}|{{.Name}}|{{.AllowListID}}|{{.BlockListID}}|{{.LogFilename}}"},
CatalogueEntry{"malwarePolicyActions", "", T, "ID|Action|UnscannedAction",
 "{{range $index, $element := .MalwarePolicyActions}}{{if $index}},{{end}}{{.MalwarePolicyID}}| {{.Action}}|{{.UnscannedAction}}{{end}}"},
CatalogueEntry{"IPGeoDS", "IP/Geo Firewall", T, "Block", "{{.Block}}"},
CatalogueEntry{"attackGroups", "", T, "ID|Name|Type|Ruleset Version ID",
 "{{range $index, $element := .Rulesets}}{{$type := .Type}}{{$rulesetVersionID := .RulesetVersionID}}{{with .AttackGroups}}{{if $index}},{{end}}{{range $index, $element := .}}{{if $index}},{{end}}{{.Group}}|{{.GroupName}}|{{$type}}|{{$rulesetVersionID}}{{end}}{{end}}{{end}}"},
CatalogueEntry{"customDenyList", "", T, "ID|Name",
 kCustomDenyRows},
CatalogueEntry{"customRules", "", T, "ID|Name",
 "{{range $index, $element := .CustomRules}}{{if $index}},{{end}}{{.ID}}|{{.Name}}{{end}}"},
CatalogueEntry{"matchTargets", "", T, "ID|PolicyID|Type",
 "{{range $index, $element := .MatchTargets.WebsiteTargets}}{{if $index}},{{end}}{{.ID}}|{{.SecurityPolicy.PolicyID}}|{{.Type}}{{end}},{{range $index, $element := .MatchTargets.APITargets}}{{if $index}},{{end}}{{.ID}}|{{.SecurityPolicy.PolicyID}}|{{.Type}}{{end}}"},
CatalogueEntry{"ratePolicies", "", T, "ID|Policy Name",
 "{{range $index, $element := .RatePolicies}}{{if $index}},{{end}}{{.ID}}|{{.Name}}{{end}}"},
CatalogueEntry{"reputationProfiles", "", T, "ID|Name (Title)",
 kReputationProfileRows},
CatalogueEntry{"rules", "", T, "ID|Name (Title)|Type|Ruleset Version ID",
 "{{range $index, $element := .Rulesets}}{{$type := .Type}}{{$rulesetVersionID := .RulesetVersionID}}{{with .Rules}}{{if $index}},{{end}}{{range $index, $element := .}}{{if $index}},{{end}}{{.ID}}|{{replace \",\" \"\" (replace \"|\" \" \" (substring 0 100 .Title))}}|{{$type}}|{{$rulesetVersionID}}{{end}}{{end}}{{end}}"},
CatalogueEntry{"securityPolicies", "", T, "ID|Name",
 "{{range $index, $element := .SecurityPolicies}}{{if $index}},{{end}}{{.ID}}|{{.Name}}{{end}}"},
CatalogueEntry{"selectableHosts", "", T, "Hostname", "{{range .SelectableHosts}}{{.}},{{end}}"},
CatalogueEntry{"selectedHosts", "", T, "Hostnames",
 "{{range $index, $element := .SelectedHosts}}{{if $index}},{{end}}{{.}}{{end}}"},
// ---- Terraform configuration. Every platform text that lands in a quoted string goes through
// hcl (or hclquote for list elements) and every JSON document in a heredoc through heredoc, so
// that no value can end its string or become an interpolation or a directive.
CatalogueEntry{"AdvancedSettingsAttackPayloadLogging.tf", "", TF, "AdvancedSettings", R"T({{$config := .ConfigID}}
// terraform import korvel_appsec_advanced_settings_attack_payload_logging.korvel_appsec_advanced_settings_attack_payload_logging {{$config}}
resource "korvel_appsec_advanced_settings_attack_payload_logging" "korvel_appsec_advanced_settings_attack_payload_logging" {
  config_id = {{$config}}
  attack_payload_logging = <<-EOF
  {{heredoc (marshal .AdvancedOptions.AttackPayloadLogging)}}
  EOF
}
{{range $index, $element := .SecurityPolicies}}{{with .AttackPayloadLoggingOverrides}}
// terraform import korvel_appsec_advanced_settings_attack_payload_logging.korvel_appsec_advanced_settings_attack_payload_logging_override{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $element.ID}}
resource "korvel_appsec_advanced_settings_attack_payload_logging" "korvel_appsec_advanced_settings_attack_payload_logging_override{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $element.ID}}"
  attack_payload_logging = <<-EOF
  {{heredoc (marshal .)}}
  EOF
}
{{end}}{{end}})T"},
CatalogueEntry{"AdvancedSettingsLogging.tf", "", TF, "AdvancedSettings", R"T({{$config := .ConfigID}}
// terraform import korvel_appsec_advanced_settings_logging.korvel_appsec_advanced_settings_logging {{$config}}
resource "korvel_appsec_advanced_settings_logging" "korvel_appsec_advanced_settings_logging" {
  config_id = {{$config}}
  logging = <<-EOF
  {{heredoc (marshal .AdvancedOptions.Logging)}}
  EOF
}
{{range $index, $element := .SecurityPolicies}}{{with .LoggingOverrides}}
// terraform import korvel_appsec_advanced_settings_logging.korvel_appsec_advanced_settings_logging_override{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $element.ID}}
resource "korvel_appsec_advanced_settings_logging" "korvel_appsec_advanced_settings_logging_override{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $element.ID}}"
  logging = <<-EOF
  {{heredoc (marshal .)}}
  EOF
}
{{end}}{{end}})T"},
CatalogueEntry{"AdvancedSettingsEvasivePathMatch.tf", "", TF, "AdvancedSettings", R"T({{$config := .ConfigID}}{{range $index, $element := .SecurityPolicies}}{{with .EvasivePathMatch}}
// terraform import korvel_appsec_advanced_settings_evasive_path_match.korvel_appsec_advanced_settings_evasive_path_match_policy{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $element.ID}}
resource "korvel_appsec_advanced_settings_evasive_path_match" "korvel_appsec_advanced_settings_evasive_path_match_policy{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $element.ID}}"
  enable_path_match = {{.EnablePathMatch}}
}
{{end}}{{end}})T"},
CatalogueEntry{"AdvancedSettingsPragmaHeader.tf", "", TF, "AdvancedSettings", R"T({{$config := .ConfigID}}
// terraform import korvel_appsec_advanced_settings_pragma_header.korvel_appsec_advanced_settings_pragma_header {{$config}}
resource "korvel_appsec_advanced_settings_pragma_header" "korvel_appsec_advanced_settings_pragma_header" {
  config_id = {{$config}}
  pragma_header = <<-EOF
  {{heredoc (marshal .AdvancedOptions.PragmaHeader)}}
  EOF
}
{{range $index, $element := .SecurityPolicies}}{{with .PragmaHeader}}
// terraform import korvel_appsec_advanced_settings_pragma_header.pragma_header_policy{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $element.ID}}
resource "korvel_appsec_advanced_settings_pragma_header" "pragma_header_policy{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $element.ID}}"
  pragma_header = <<-EOF
  {{heredoc (marshal .)}}
  EOF
}
{{end}}{{end}})T"},
CatalogueEntry{"AdvancedSettingsPrefetch.tf", "", TF, "AdvancedSettings", R"T({{$config := .ConfigID}}{{$prefetch := .AdvancedOptions.Prefetch}}
// terraform import korvel_appsec_advanced_settings_prefetch.korvel_appsec_advanced_settings_prefetch {{$config}}
resource "korvel_appsec_advanced_settings_prefetch" "korvel_appsec_advanced_settings_prefetch" {
  config_id = {{$config}}
  enable_app_layer = {{$prefetch.EnableAppLayer}}
  all_extensions = {{$prefetch.AllExtensions}}
  enable_rate_controls = {{$prefetch.EnableRateControls}}
  extensions = [{{range $i, $e := $prefetch.Extensions}}{{if $i}},{{end}}{{hclquote .}}{{end}}]
}
)T"},
CatalogueEntry{"AdvancedSettingsRequestBody.tf", "", TF, "AdvancedSettings", R"T({{$config := .ConfigID}}{{range $index, $element := .SecurityPolicies}}{{with .RequestBody}}
// terraform import korvel_appsec_advanced_settings_request_body.korvel_appsec_advanced_settings_request_body_policy{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $element.ID}}
resource "korvel_appsec_advanced_settings_request_body" "korvel_appsec_advanced_settings_request_body_policy{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $element.ID}}"
  request_body_inspection_limit = "{{hcl .RequestBodyInspectionLimitInKB}}"
}
{{end}}{{end}})T"},
CatalogueEntry{"ApiRequestConstraints.tf", "", TF, "ApiRequestConstraints", R"T({{$config := .ConfigID}}{{range $index, $element := .SecurityPolicies}}{{with .APIRequestConstraints}}{{if .Action}}
// terraform import korvel_appsec_api_request_constraints.api_request_constraints_{{tflabel $element.ID}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $element.ID}}
resource "korvel_appsec_api_request_constraints" "api_request_constraints_{{tflabel $element.ID}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $element.ID}}"
  action = "{{hcl .Action}}"
}
{{end}}{{end}}{{end}}{{range .SecurityPolicies}}{{$policy := .ID}}{{with .APIRequestConstraints}}{{range $index, $element := .APIEndpoints}}
// terraform import korvel_appsec_api_request_constraints.api_request_constraints_override_{{.ID}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $policy}}:{{.ID}}
resource "korvel_appsec_api_request_constraints" "api_request_constraints_override_{{.ID}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $policy}}"
  api_endpoint_id = "{{.ID}}"
  action = "{{hcl .Action}}"
}
{{end}}{{end}}{{end}})T"},
CatalogueEntry{"CustomDeny.tf", "", TF, "CustomDeny", R"T({{$config := .ConfigID}}{{range $index, $element := .CustomDenyList}}
// terraform import korvel_appsec_custom_deny.korvel_appsec_custom_deny{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid .ID}}
resource "korvel_appsec_custom_deny" "korvel_appsec_custom_deny{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  custom_deny = <<-EOF
  {{heredoc (jsonwithoutid .)}}
  EOF
}
{{end}})T"},
CatalogueEntry{"CustomRule.tf", "", TF, "CustomRule", R"T({{$config := .ConfigID}}{{range $index, $element := .CustomRules}}
// terraform import korvel_appsec_custom_rule.korvel_appsec_custom_rule{{if $index}}_{{$index}}{{end}} {{$config}}:{{.ID}}
resource "korvel_appsec_custom_rule" "korvel_appsec_custom_rule{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  custom_rule = <<-EOF
  {{heredoc (marshalwithoutid .)}}
  EOF
}
{{end}})T"},
CatalogueEntry{"CustomRuleAction.tf", "", TF, "CustomRuleAction", R"T({{$config := .ConfigID}}{{range .SecurityPolicies}}{{$policy := .ID}}{{range $index, $element := .CustomRuleActions}}
// terraform import korvel_appsec_custom_rule_action.korvel_appsec_custom_rule_action_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $policy}}:{{.ID}}
resource "korvel_appsec_custom_rule_action" "korvel_appsec_custom_rule_action_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $policy}}"
  custom_rule_id = {{.ID}}
  custom_rule_action = "{{hcl .Action}}"
}
{{end}}{{end}})T"},
CatalogueEntry{"MatchTarget.tf", "", TF, "MatchTarget", R"T({{$config := .ConfigID}}{{range $index, $element := .MatchTargets.WebsiteTargets}}
// terraform import korvel_appsec_match_target.korvel_appsec_match_target_{{.ID}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{.ID}}
resource "korvel_appsec_match_target" "korvel_appsec_match_target_{{.ID}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  match_target = <<-EOF
  {{heredoc (marshalwithoutid .)}}
  EOF
}
{{end}}{{range $index, $element := .MatchTargets.APITargets}}
// terraform import korvel_appsec_match_target.korvel_appsec_match_target_{{.ID}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{.ID}}
resource "korvel_appsec_match_target" "korvel_appsec_match_target_{{.ID}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  match_target = <<-EOF
  {{heredoc (marshalwithoutid .)}}
  EOF
}
{{end}})T"},
CatalogueEntry{"PenaltyBox.tf", "", TF, "PenaltyBox", R"T({{$config := .ConfigID}}{{range $index, $element := .SecurityPolicies}}{{with .PenaltyBox}}
// terraform import korvel_appsec_penalty_box.korvel_appsec_penalty_box_{{tflabel $element.ID}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $element.ID}}
resource "korvel_appsec_penalty_box" "korvel_appsec_penalty_box_{{tflabel $element.ID}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $element.ID}}"
  penalty_box_protection = "{{.PenaltyBoxProtection}}"
  penalty_box_action = "{{hcl .Action}}"
}
{{end}}{{end}})T"},
CatalogueEntry{"RatePolicy.tf", "", TF, "RatePolicy", R"T({{$config := .ConfigID}}{{range $index, $element := .RatePolicies}}
// terraform import korvel_appsec_rate_policy.korvel_appsec_rate_policy{{if $index}}_{{$index}}{{end}} {{$config}}:{{.ID}}
resource "korvel_appsec_rate_policy" "korvel_appsec_rate_policy{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  rate_policy = <<-EOF
  {{heredoc (marshalwithoutid .)}}
  EOF
}
{{end}})T"},
CatalogueEntry{"RatePolicyAction.tf", "", TF, "RatePolicyAction", R"T({{$config := .ConfigID}}{{range .SecurityPolicies}}{{$policy := .ID}}{{with .RatePolicyActions}}{{range $index, $element := .}}
// terraform import korvel_appsec_rate_policy_action.korvel_appsec_rate_policy_action_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $policy}}:{{.ID}}
resource "korvel_appsec_rate_policy_action" "korvel_appsec_rate_policy_action_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $policy}}"
  rate_policy_id = {{.ID}}
  ipv4_action = "{{hcl .Ipv4Action}}"
  ipv6_action = "{{hcl .Ipv6Action}}"
}
{{end}}{{end}}{{end}})T"},
CatalogueEntry{"ReputationProfile.tf", "", TF, "ReputationProfile", R"T({{$config := .ConfigID}}{{range $index, $element := .ReputationProfiles}}
// terraform import korvel_appsec_reputation_profile.korvel_appsec_reputation_profile{{if $index}}_{{$index}}{{end}} {{$config}}:{{.ID}}
resource "korvel_appsec_reputation_profile" "korvel_appsec_reputation_profile{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  reputation_profile = <<-EOF
  {{heredoc (marshalwithoutid .)}}
  EOF
}
{{end}})T"},
CatalogueEntry{"ReputationProfileAction.tf", "", TF, "ReputationProfileAction", R"T({{$config := .ConfigID}}{{range .SecurityPolicies}}{{$policy := .ID}}{{with .ClientReputation.ReputationProfileActions}}{{range $index, $element := .}}
// terraform import korvel_appsec_reputation_profile_action.korvel_appsec_reputation_profile_action_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $policy}}:{{.ID}}
resource "korvel_appsec_reputation_profile_action" "korvel_appsec_reputation_profile_action_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $policy}}"
  reputation_profile_id = {{.ID}}
  action = "{{hcl .Action}}"
}
{{end}}{{end}}{{end}})T"},
CatalogueEntry{"Rule.tf", "", TF, "Rule", R"T({{ $config := .ConfigID }}{{ $prev_secpolicy := "" }}{{range .SecurityPolicies}}{{$prev_secpolicy := .ID}} {{with .WebApplicationFirewall}}{{with .RuleActions}}{{range $index, $element := .}}
// terraform import korvel_appsec_rule.korvel_appsec_rule_{{tflabel $prev_secpolicy}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $prev_secpolicy}}:{{.ID}}
resource "korvel_appsec_rule" "korvel_appsec_rule_{{tflabel $prev_secpolicy}}{{if $index}}_{{$index}}{{end}}" { 
  config_id = {{$config}}
  security_policy_id = "{{hcl $prev_secpolicy}}" 
  rule_id = {{.ID}} 
  rule_action = "{{hcl .Action}}"
{{ if or .Conditions .Exception .AdvancedExceptionsList }}  condition_exception = <<-EOF
  {{heredoc (marshalconditionexception .)}}
 
 EOF 
 
{{end}}}
{{end}}{{end}}{{end}}{{end}})T"},
CatalogueEntry{"EvalRule.tf", "", TF, "EvalRule", R"T({{$config := .ConfigID}}{{range .SecurityPolicies}}{{$policy := .ID}}{{with .WebApplicationFirewall.Evaluation}}{{range $index, $element := .RuleActions}}
// terraform import korvel_appsec_eval_rule.korvel_appsec_eval_rule_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $policy}}:{{.ID}}
resource "korvel_appsec_eval_rule" "korvel_appsec_eval_rule_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $policy}}"
  rule_id = {{.ID}}
  rule_action = "{{hcl .Action}}"
{{if or .Conditions .Exception .AdvancedExceptionsList}}  condition_exception = <<-EOF
  {{heredoc (marshalconditionexception .)}}
  EOF
{{end}}}
{{end}}{{end}}{{end}})T"},
CatalogueEntry{"AttackGroup.tf", "", TF, "AttackGroup", R"T({{$config := .ConfigID}}{{range .SecurityPolicies}}{{$policy := .ID}}{{range $index, $element := .WebApplicationFirewall.AttackGroupActions}}
// terraform import korvel_appsec_attack_group.korvel_appsec_attack_group_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $policy}}:{{importid .Group}}
resource "korvel_appsec_attack_group" "korvel_appsec_attack_group_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $policy}}"
  attack_group = "{{hcl .Group}}"
  attack_group_action = "{{hcl .Action}}"
{{if or .AdvancedExceptionsList .Exception}}  condition_exception = <<-EOF
  {{heredoc (marshalconditionexception .)}}
  EOF
{{end}}}
{{end}}{{end}})T"},
CatalogueEntry{"EvalGroup.tf", "", TF, "EvalGroup", R"T({{$config := .ConfigID}}{{range .SecurityPolicies}}{{$policy := .ID}}{{with .WebApplicationFirewall.Evaluation}}{{range $index, $element := .AttackGroupActions}}
// terraform import korvel_appsec_eval_group.korvel_appsec_eval_group_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $policy}}:{{importid .Group}}
resource "korvel_appsec_eval_group" "korvel_appsec_eval_group_{{tflabel $policy}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $policy}}"
  attack_group = "{{hcl .Group}}"
  attack_group_action = "{{hcl .Action}}"
{{if or .AdvancedExceptionsList .Exception}}  condition_exception = <<-EOF
  {{heredoc (marshalconditionexception .)}}
  EOF
{{end}}}
{{end}}{{end}}{{end}})T"},
CatalogueEntry{"EvalPenaltyBox.tf", "", TF, "EvalPenaltyBox", R"T({{$config := .ConfigID}}{{range $index, $element := .SecurityPolicies}}{{with .EvaluationPenaltyBox}}
// terraform import korvel_appsec_eval_penalty_box.korvel_appsec_eval_penalty_box_{{tflabel $element.ID}}{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid $element.ID}}
resource "korvel_appsec_eval_penalty_box" "korvel_appsec_eval_penalty_box_{{tflabel $element.ID}}{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $element.ID}}"
  penalty_box_protection = {{.PenaltyBoxProtection}}
  penalty_box_action = "{{hcl .Action}}"
}
{{end}}{{end}})T"},
CatalogueEntry{"ThreatIntel.tf", "", TF, "ThreatIntel", R"T({{$config := .ConfigID}}{{range $index, $element := .SecurityPolicies}}
// terraform import korvel_appsec_threat_intel.threat_intel{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid .ID}}
resource "korvel_appsec_threat_intel" "threat_intel{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl .ID}}"
  threat_intel = "{{hcl .WebApplicationFirewall.ThreatIntel}}"
}
{{end}})T"},
CatalogueEntry{"SecurityPolicy.tf", "", TF, "SecurityPolicy", R"T({{$config := .ConfigID}}{{range $index, $element := .SecurityPolicies}}{{$prefix := splitprefix "_" .ID}}
// terraform import korvel_appsec_security_policy.korvel_appsec_security_policy{{if $index}}_{{$index}}{{end}} {{$config}}:{{importid .ID}}
resource "korvel_appsec_security_policy" "korvel_appsec_security_policy{{if $index}}_{{$index}}{{end}}" {
  config_id = {{$config}}
  security_policy_name = "{{hcl .Name}}"
  security_policy_prefix = "{{hcl $prefix._0}}"
  default_settings = true
}
{{end}})T"},
CatalogueEntry{"SelectedHostname.tf", "", TF, "SelectedHostname", R"T({{$config := .ConfigID}}
// terraform import korvel_appsec_selected_hostnames.korvel_appsec_selected_hostname {{$config}}
resource "korvel_appsec_selected_hostnames" "korvel_appsec_selected_hostname" {
  config_id = {{$config}}
  mode = "REPLACE"
  hostnames = [{{range $i, $e := .SelectedHosts}}{{if $i}},{{end}}{{hclquote .}}{{end}}]
}
)T"},
CatalogueEntry{"SiemSettings.tf", "", TF, "SiemSettings", R"T({{$config := .ConfigID}}{{$siem := .Siem}}
// terraform import korvel_appsec_siem_settings.siem_settings {{$config}}
resource "korvel_appsec_siem_settings" "siem_settings" {
  config_id = {{$config}}
  enable_siem = {{$siem.EnableSiem}}
  enable_for_all_policies = {{$siem.EnableForAllPolicies}}
  enable_snarv_siem = {{$siem.EnabledSnarvSiemEvents}}
  siem_id = {{$siem.SiemDefinitionID}}
  security_policy_ids = [{{range $i, $e := $siem.FirewallPolicyIds}}{{if $i}},{{end}}{{hclquote .}}{{end}}]
}
)T"},
CatalogueEntry{"SlowPost.tf", "", TF, "SlowPost", R"T({{$config := .ConfigID}}{{range .SecurityPolicies}}{{$policy := .ID}}{{with .SlowPost}}
// terraform import korvel_appsec_slow_post.korvel_appsec_slow_post_{{tflabel $policy}} {{$config}}:{{importid $policy}}
resource "korvel_appsec_slow_post" "korvel_appsec_slow_post_{{tflabel $policy}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl $policy}}"
  slow_rate_action = "{{hcl .Action}}"
{{with .SlowRateThreshold}}  slow_rate_threshold_rate = {{.Rate}}
  slow_rate_threshold_period = {{.Period}}
{{end}}{{with .DurationThreshold}}  duration_threshold_timeout = {{.Timeout}}
{{end}}}
{{end}}{{end}})T"},
CatalogueEntry{"IPGeoFirewall.tf", "", TF, "IPGeoFirewall", R"T({{$config := .ConfigID}}{{range .SecurityPolicies}}{{$geo := .IPGeoFirewall}}
// terraform import korvel_appsec_ip_geo.korvel_appsec_ip_geo_{{tflabel .ID}} {{$config}}:{{importid .ID}}
resource "korvel_appsec_ip_geo" "korvel_appsec_ip_geo_{{tflabel .ID}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl .ID}}"
  mode = {{if eq $geo.Block "blockSpecificIPGeo"}}"block"{{else}}"allow"{{end}}
  geo_network_lists = [{{range $i, $e := $geo.GeoControls.BlockedIPNetworkLists.NetworkList}}{{if $i}},{{end}}{{hclquote .}}{{end}}]
  ip_network_lists = [{{range $i, $e := $geo.IPControls.BlockedIPNetworkLists.NetworkList}}{{if $i}},{{end}}{{hclquote .}}{{end}}]
  exception_ip_network_lists = [{{range $i, $e := $geo.IPControls.AllowedIPNetworkLists.NetworkList}}{{if $i}},{{end}}{{hclquote .}}{{end}}]
}
{{end}})T"},
CatalogueEntry{"QELSelectedHostnames.tf", "", TF, "QELSelectedHostnames", R"T({{$config := .ConfigID}}{{range collectQELHostnameInfo .}}
// terraform import korvel_appsec_qel_selected_hostnames.qel_selected_hostnames_{{tflabel .ID}} {{$config}}:{{importid .ID}}
resource "korvel_appsec_qel_selected_hostnames" "qel_selected_hostnames_{{tflabel .ID}}" {
  config_id = {{$config}}
  security_policy_id = "{{hcl .ID}}"
  protected_hosts = [{{range $i, $e := .ProtectedHosts}}{{if $i}},{{end}}{{hclquote .}}{{end}}]
  evaluated_hosts = [{{range $i, $e := .EvalHosts}}{{if $i}},{{end}}{{hclquote .}}{{end}}]
}
{{end}})T"},
};
// clang-format on

}  // namespace

// Gives other translation units their way to the entries, since kCatalogue sits in an unnamed
// namespace and cannot be named from outside. The span covers the tables first and the Terraform
// texts after them, in the order written above. That order matters to a caller that stores entries
// under their keys with replacement: of two entries with one key, the later would win. Keys differ
// in places by case or by a DS ending alone, such as slowPost and slowPostDS, which print
// different records, so a new key should be compared with the existing ones in full.
std::span<const CatalogueEntry> Catalogue() {
  // The array converts to a span of const elements without copying, and its static storage keeps
  // the span valid for the whole run, so callers may hold on to it but must not try to free or
  // alter what it shows. Being constexpr, the array is complete before any dynamic initialization
  // starts, so even the initializer of another global can call this. Its element type and length
  // are deduced from the entries, and the span takes its size from there: adding an entry to the
  // list is enough, with no count to update.
  return kCatalogue;
}

}  // namespace providers::appsec
