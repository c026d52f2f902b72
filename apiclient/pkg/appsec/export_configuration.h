// The export of one configuration version as a single document. Two reads share the request
// and decode it into a fuller and a narrower record. The export data source encodes the fuller
// record again for its output, so its field order, keys and omission rules are that output.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/appsec/advanced_settings.h"
#include "apiclient/pkg/appsec/api_endpoints.h"
#include "apiclient/pkg/appsec/custom_deny.h"
#include "apiclient/pkg/appsec/custom_rule.h"
#include "apiclient/pkg/appsec/ip_geo.h"
#include "apiclient/pkg/appsec/malware_policy.h"
#include "apiclient/pkg/appsec/penalty_box.h"
#include "apiclient/pkg/appsec/rate_policy.h"
#include "apiclient/pkg/appsec/records.h"
#include "apiclient/pkg/appsec/reputation.h"
#include "apiclient/pkg/appsec/rules.h"
#include "apiclient/pkg/appsec/siem.h"
#include "apiclient/pkg/appsec/slow_post.h"

namespace appsec {

// A bot management or response object as the platform sends it.
using JSONObject = std::map<std::string, base::json::Value>;

// Models the export of one configuration version as a tree of plain records. Each struct is paired
// with a KORVEL_JSON_RECORD line that ties its members to keys, fixes their order and says which
// are left out when empty. Small records are built first and combined into policies and match
// targets, and ExportConfigurationOf then joins them, its template parameters choosing the fuller
// or the narrower variant of each part that differs. Both responses share one list of head fields,
// and the fuller one appends its own. A change to a shared record therefore shows in both reads.
struct GetExportConfigurationRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
};
// Registered once for both reads: the name below is an alias of this type, not a second type.
KORVEL_JSON_RECORD(GetExportConfigurationRequest, (ConfigID, "configId"), (Version, "version"))
using GetExportConfigurationsRequest = GetExportConfigurationRequest;

// Used twice in the head, once for staging and once for production.
struct ExportStatus {
  std::string Status;
};
KORVEL_JSON_RECORD(ExportStatus, (Status, "status"))

struct ExportRatePolicy {
  std::vector<RatePolicyMatchOptionValues> AdditionalMatchOptions;
  bool AllTraffic = false;
  int64_t AverageThreshold = 0;
  int64_t BurstThreshold = 0;
  std::string ClientIdentifier;
  // CreateDate, UpdateDate and Used are marked skip in the field list, where the text beside them
  // merely repeats the member name.
  base::time::Time CreateDate;
  std::string Description;
  // The optional members tell an object that was absent from one that was present but blank, which
  // a plain member could not do.
  std::optional<RatePolicyFileExtensions> FileExtensions;
  std::optional<RatePoliciesHosts> Hosts;
  std::vector<std::string> Hostnames;
  int64_t ID = 0;
  std::string MatchType;
  std::string Name;
  std::optional<RatePoliciesPath> Path;
  std::string PathMatchType;
  bool PathURIPositiveMatch = false;
  std::optional<RatePoliciesQueryParameters> QueryParameters;
  std::string RequestType;
  bool SameActionOnIpv6 = false;
  std::string Type;
  base::time::Time UpdateDate;
  bool UseXForwardForHeaders = false;
  bool Used = false;
};
// One field list for two records. Each parameter is placed right after a key, so it can add a
// third element to that entry. With APPSEC_OMITEMPTY the first entry becomes
// (AdditionalMatchOptions, "additionalMatchOptions", omitempty); with an empty argument it stays a
// pair. The parameter names also occur inside the string literals, where the preprocessor does not
// replace them.
#define APPSEC_EXPORT_RATE_POLICY_FIELDS(additionalMatchOptions, clientIdentifier)                 \
  (AdditionalMatchOptions, "additionalMatchOptions" additionalMatchOptions),                       \
      (AllTraffic, "allTraffic", omitempty), (AverageThreshold, "averageThreshold"),               \
      (BurstThreshold, "burstThreshold"), (ClientIdentifier, "clientIdentifier" clientIdentifier), \
      (CreateDate, "CreateDate", skip), (Description, "description", omitempty),                   \
      (FileExtensions, "fileExtensions", omitempty), (Hosts, "hosts", omitempty),                  \
      (Hostnames, "hostnames", omitempty), (ID, "id"), (MatchType, "matchType"), (Name, "name"),   \
      (Path, "path", omitempty), (PathMatchType, "pathMatchType", omitempty),                      \
      (PathURIPositiveMatch, "pathUriPositiveMatch"),                                              \
      (QueryParameters, "queryParameters", omitempty), (RequestType, "requestType"),               \
      (SameActionOnIpv6, "sameActionOnIpv6"), (Type, "type"), (UpdateDate, "UpdateDate", skip),    \
      (UseXForwardForHeaders, "useXForwardForHeaders"), (Used, "Used", skip)
// The leading comma is part of the value. It is passed by name, so it does not split the macro
// arguments, and once expanded it sits inside the parentheses of an entry.
#define APPSEC_OMITEMPTY , omitempty
// Some false switches disappear and others stay: allTraffic is left out when false, while
// sameActionOnIpv6, pathUriPositiveMatch and useXForwardForHeaders are written either way.
KORVEL_JSON_RECORD(ExportRatePolicy,
                   APPSEC_EXPORT_RATE_POLICY_FIELDS(APPSEC_OMITEMPTY, APPSEC_OMITEMPTY))
// In the narrower record the match options and the client identifier are always written.
struct ExportRatePolicyNarrow : ExportRatePolicy {};
// The lone comma passes two empty arguments. The derived struct adds no members; it exists so that
// the same data can have a second registration under a type of its own.
KORVEL_JSON_RECORD(ExportRatePolicyNarrow, APPSEC_EXPORT_RATE_POLICY_FIELDS(, ))
#undef APPSEC_OMITEMPTY
#undef APPSEC_EXPORT_RATE_POLICY_FIELDS

using ExportReputationProfile = ReputationProfileOf<ConditionReputationProfile>;
// Registers this one instantiation of ReputationProfileOf. An alias is no new type, so it cannot
// be given another registration under a different name. Unlike most lists here, sharedIpHandling
// and threshold carry no omitempty and are written even when blank or zero.
KORVEL_JSON_RECORD(ExportReputationProfile, (Condition, "condition", omitempty),
                   (Context, "context", omitempty), (ContextReadable, "ContextReadable", skip),
                   (Enabled, "Enabled", skip), (ID, "id"), (Name, "name"),
                   (SharedIPHandling, "sharedIpHandling"), (Threshold, "threshold"))

// A custom rule with its number; its tags and conditions are left out when empty.
struct ExportCustomRule : GetCustomRuleResponse {};
// Deriving without new members gives the rule a field list separate from that of
// GetCustomRuleResponse. Version, RuleActivated and Structured are inherited and so remain
// members, but are marked skip here.
KORVEL_JSON_RECORD(ExportCustomRule, (ID, "id"), (Name, "name"),
                   (Description, "description", omitempty), (Version, "Version", skip),
                   (RuleActivated, "RuleActivated", skip), (Structured, "Structured", skip),
                   (Tag, "tag", omitempty), (Conditions, "conditions", omitempty),
                   (EffectiveTimePeriod, "effectiveTimePeriod", omitempty),
                   (SamplingRate, "samplingRate", omitempty),
                   (LoggingOptions, "loggingOptions", omitempty),
                   (Operation, "operation", omitempty))

struct ExportCustomRuleNarrow {
  // Declares its own members instead of deriving, and has none for the time period, sampling rate,
  // logging options or operation of the fuller rule.
  std::optional<ConditionsExp> Conditions;
  std::string Description;
  int64_t ID = 0;
  std::string Name;
  bool RuleActivated = false;
  bool Structured = false;
  std::vector<std::string> Tag;
  int64_t Version = 0;
};
// The tag list is written even when empty, whereas the fuller rule leaves it out. The order
// differs too: conditions come first here and the identifier third.
KORVEL_JSON_RECORD(ExportCustomRuleNarrow, (Conditions, "conditions", omitempty),
                   (Description, "description", omitempty), (ID, "id"), (Name, "name"),
                   (RuleActivated, "RuleActivated", skip), (Structured, "Structured", skip),
                   (Tag, "tag"), (Version, "Version", skip))

struct RulesetsRule {
  int64_t ID = 0;
  bool InspectRequestBody = false;
  bool InspectResponseBody = false;
  bool Outdated = false;
  int64_t RuleVersion = 0;
  int64_t Score = 0;
  std::string Tag;
  std::string Title;
  std::vector<std::string> AttackGroups;
};
// Only attackGroups may be missing. The three switches and the numbers are written even when false
// or 0.
KORVEL_JSON_RECORD(RulesetsRule, (ID, "id"), (InspectRequestBody, "inspectRequestBody"),
                   (InspectResponseBody, "inspectResponseBody"), (Outdated, "outdated"),
                   (RuleVersion, "ruleVersion"), (Score, "score"), (Tag, "tag"), (Title, "title"),
                   (AttackGroups, "attackGroups", omitempty))
struct RulesetsRules : std::vector<RulesetsRule> {
  using vector::vector;
};

// A group within a ruleset, with a display name and threshold; the groups under a policy carry an
// action instead.
struct ExportRulesetAttackGroup {
  std::string Group;
  std::string GroupName;
  int64_t Threshold = 0;
};
// A threshold of 0 is left out, so an absent key and an explicit 0 read back as the same value.
KORVEL_JSON_RECORD(ExportRulesetAttackGroup, (Group, "group"), (GroupName, "groupName"),
                   (Threshold, "threshold", omitempty))

struct ExportRuleset {
  int64_t ID = 0;
  int64_t RulesetVersionID = 0;
  std::string Type;
  base::time::Time ReleaseDate;
  // Optional around a list: a ruleset without rules and one with an empty rule list stay distinct
  // in memory.
  std::optional<RulesetsRules> Rules;
  std::vector<ExportRulesetAttackGroup> AttackGroups;
};
// The release date is a regular field here, unlike the creation dates of rate policies and of the
// configuration, which are marked skip.
KORVEL_JSON_RECORD(ExportRuleset, (ID, "id"), (RulesetVersionID, "rulesetVersionId"),
                   (Type, "type"), (ReleaseDate, "releaseDate"), (Rules, "rules", omitempty),
                   (AttackGroups, "attackGroups", omitempty))

// Match targets.

struct ExportTargetAPI {
  int64_t ID = 0;
  std::string Name;
};
// Both keys are dropped when empty, so an API with identifier 0 and a name is written with its
// name alone.
KORVEL_JSON_RECORD(ExportTargetAPI, (ID, "id", omitempty), (Name, "name", omitempty))

struct ExportTargetPolicy {
  std::string PolicyID;
};
KORVEL_JSON_RECORD(ExportTargetPolicy, (PolicyID, "policyId", omitempty))

struct ExportTargetBypassNetworkList {
  std::string Name;
  std::string ID;
};
// Name comes before id here, while the website variant below puts id first and always writes both.
// Merging the two records would change the output.
KORVEL_JSON_RECORD(ExportTargetBypassNetworkList, (Name, "name", omitempty), (ID, "id", omitempty))

struct ExportAPITarget {
  // Written for API targets in the fuller record even when 0; the narrower one marks it skip.
  int64_t Sequence = 0;
  int64_t ID = 0;
  int64_t TargetID = 0;
  std::string Type;
  std::vector<ExportTargetAPI> Apis;
  ExportTargetPolicy SecurityPolicy;
  std::vector<ExportTargetBypassNetworkList> BypassNetworkLists;
};
// The sequence and targetId are the only keys without omitempty, so they appear even in an
// otherwise blank target.
KORVEL_JSON_RECORD(ExportAPITarget, (Sequence, "sequence"), (ID, "id", omitempty),
                   (TargetID, "targetId"), (Type, "type", omitempty), (Apis, "apis", omitempty),
                   (SecurityPolicy, "securityPolicy", omitempty),
                   (BypassNetworkLists, "bypassNetworkLists", omitempty))

struct ExportAPITargetNarrow {
  int64_t Sequence = 0;
  int64_t ID = 0;
  std::string Type;
  std::vector<ExportTargetAPI> Apis;
  ExportTargetPolicy SecurityPolicy;
  std::vector<ExportTargetBypassNetworkList> BypassNetworkLists;
};
// Differs from the fuller target in two ways: it has no TargetID at all, and Sequence stays a
// member but is marked skip.
KORVEL_JSON_RECORD(ExportAPITargetNarrow, (Sequence, "Sequence", skip), (ID, "id", omitempty),
                   (Type, "type", omitempty), (Apis, "apis", omitempty),
                   (SecurityPolicy, "securityPolicy", omitempty),
                   (BypassNetworkLists, "bypassNetworkLists", omitempty))

struct ExportWebsiteBypassNetworkList {
  std::string ID;
  std::string Name;
};
KORVEL_JSON_RECORD(ExportWebsiteBypassNetworkList, (ID, "id"), (Name, "name"))

struct ExportWebsitePolicy {
  std::string PolicyID;
};
// Same shape as ExportTargetPolicy, except that a blank policy identifier is still written as an
// empty string.
KORVEL_JSON_RECORD(ExportWebsitePolicy, (PolicyID, "policyId"))

struct ExportWebsiteTarget {
  std::string Type;
  std::vector<ExportWebsiteBypassNetworkList> BypassNetworkLists;
  std::string DefaultFile;
  std::vector<std::string> FilePaths;
  std::vector<std::string> FileExtensions;
  std::vector<std::string> Hostnames;
  int64_t ID = 0;
  // Both negative-match switches are written when false, so their absence never has to be
  // interpreted by a reader of the output.
  bool IsNegativeFileExtensionMatch = false;
  bool IsNegativePathMatch = false;
  ExportWebsitePolicy SecurityPolicy;
  int64_t Sequence = 0;
};
// Used by both reads, so Sequence is marked skip for website targets even in the fuller record,
// where API targets do write theirs.
KORVEL_JSON_RECORD(ExportWebsiteTarget, (Type, "type"),
                   (BypassNetworkLists, "bypassNetworkLists", omitempty),
                   (DefaultFile, "defaultFile"), (FilePaths, "filePaths", omitempty),
                   (FileExtensions, "fileExtensions", omitempty),
                   (Hostnames, "hostnames", omitempty), (ID, "id"),
                   (IsNegativeFileExtensionMatch, "isNegativeFileExtensionMatch"),
                   (IsNegativePathMatch, "isNegativePathMatch"), (SecurityPolicy, "securityPolicy"),
                   (Sequence, "Sequence", skip))

struct ExportMatchTargets {
  std::vector<ExportAPITarget> APITargets;
  std::vector<ExportWebsiteTarget> WebsiteTargets;
};
// The two lists differ when empty: apiTargets disappears, while websiteTargets is always written.
KORVEL_JSON_RECORD(ExportMatchTargets, (APITargets, "apiTargets", omitempty),
                   (WebsiteTargets, "websiteTargets"))

struct ExportMatchTargetsNarrow {
  std::vector<ExportAPITargetNarrow> APITargets;
  std::vector<ExportWebsiteTarget> WebsiteTargets;
};
// Only the type of the API targets differs from the fuller record; the website targets are the
// same type in both.
KORVEL_JSON_RECORD(ExportMatchTargetsNarrow, (APITargets, "apiTargets", omitempty),
                   (WebsiteTargets, "websiteTargets"))

// Security policies.

// Every switch is always written here (unlike the policy's own SecurityControls).
struct ExportSecurityControls {
  bool ApplyAPIConstraints = false;
  bool ApplyApplicationLayerControls = false;
  bool ApplySnarvControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
  bool ApplyMalwareControls = false;
};
KORVEL_JSON_RECORD(ExportSecurityControls, (ApplyAPIConstraints, "applyApiConstraints"),
                   (ApplyApplicationLayerControls, "applyApplicationLayerControls"),
                   (ApplySnarvControls, "applySnarvControls"),
                   (ApplyNetworkLayerControls, "applyNetworkLayerControls"),
                   (ApplyRateControls, "applyRateControls"),
                   (ApplyReputationControls, "applyReputationControls"),
                   (ApplySlowPostControls, "applySlowPostControls"),
                   (ApplyMalwareControls, "applyMalwareControls"))

struct ExportRuleAction {
  std::string Action;
  int64_t ID = 0;
  int64_t RulesetVersionID = 0;
  std::optional<RuleConditions> Conditions;
  // The member is not called AdvancedExceptions because that is the name of its type; the key on
  // the wire is advancedExceptions.
  std::optional<AdvancedExceptions> AdvancedExceptionsList;
  std::optional<RuleException> Exception;
};
KORVEL_JSON_RECORD(ExportRuleAction, (Action, "action"), (ID, "id"),
                   (RulesetVersionID, "rulesetVersionId"), (Conditions, "conditions", omitempty),
                   (AdvancedExceptionsList, "advancedExceptions", omitempty),
                   (Exception, "exception", omitempty))

struct ExportRuleActionNarrow {
  std::string Action;
  int64_t ID = 0;
  int64_t RulesetVersionID = 0;
  std::optional<RuleConditions> Conditions;
  std::optional<RuleException> Exception;
};
// The same as the fuller list without advancedExceptions, in the same order.
KORVEL_JSON_RECORD(ExportRuleActionNarrow, (Action, "action"), (ID, "id"),
                   (RulesetVersionID, "rulesetVersionId"), (Conditions, "conditions", omitempty),
                   (Exception, "exception", omitempty))

struct ExportAttackGroupAction {
  std::string Action;
  std::string Group;
  int64_t RulesetVersionID = 0;
  std::optional<AttackGroupAdvancedExceptions> AdvancedExceptionsList;
  std::optional<AttackGroupException> Exception;
};
// Used for both reads, so attack groups keep advancedExceptions in the narrower record too,
// although its single rules do not.
KORVEL_JSON_RECORD(ExportAttackGroupAction, (Action, "action"), (Group, "group"),
                   (RulesetVersionID, "rulesetVersionId"),
                   (AdvancedExceptionsList, "advancedExceptions", omitempty),
                   (Exception, "exception", omitempty))

template <class RuleAction>
struct ExportWebApplicationFirewallOf {
  // The only member that depends on the template parameter; the rest is common to the fuller and
  // narrower firewall.
  std::vector<RuleAction> RuleActions;
  std::vector<ExportAttackGroupAction> AttackGroupActions;
  std::optional<WebApplicationFirewallEvaluation> Evaluation;
  std::string ThreatIntel;
};
using ExportWebApplicationFirewall = ExportWebApplicationFirewallOf<ExportRuleAction>;
using ExportWebApplicationFirewallNarrow = ExportWebApplicationFirewallOf<ExportRuleActionNarrow>;
// Kept as a macro because each instantiation needs a registration of its own; with one list the
// two cannot drift apart. threatIntel is the only key written when blank.
#define APPSEC_EXPORT_WAF_FIELDS                                                                  \
  (RuleActions, "ruleActions", omitempty), (AttackGroupActions, "attackGroupActions", omitempty), \
      (Evaluation, "evaluation", omitempty), (ThreatIntel, "threatIntel")
KORVEL_JSON_RECORD(ExportWebApplicationFirewall, APPSEC_EXPORT_WAF_FIELDS)
KORVEL_JSON_RECORD(ExportWebApplicationFirewallNarrow, APPSEC_EXPORT_WAF_FIELDS)
#undef APPSEC_EXPORT_WAF_FIELDS

struct ExportClientReputation {
  // Both policy records write clientReputation without omitempty, so a policy with no profile
  // actions still gets that key, holding an object without this member.
  std::optional<ClientReputationReputationProfileActions> ReputationProfileActions;
};
KORVEL_JSON_RECORD(ExportClientReputation,
                   (ReputationProfileActions, "reputationProfileActions", omitempty))

struct TransactionalEndpoints {
  // Kept as loose JSON objects, so a key needs no member here to be held. JSONObject is a
  // std::map, so its keys are iterated in sorted order, not in the order they arrived.
  std::vector<JSONObject> BotProtection;
  JSONObject BotProtectionExceptions;
};
// A JSONObject is not optional: an object that was missing and one that was {} are both an empty
// map, and both are left out.
KORVEL_JSON_RECORD(TransactionalEndpoints, (BotProtection, "botProtection", omitempty),
                   (BotProtectionExceptions, "botProtectionExceptions", omitempty))

struct BotManagement {
  std::vector<JSONObject> KorvelBotCategoryActions;
  std::vector<JSONObject> BotDetectionActions;
  JSONObject BotManagementSettings;
  std::vector<JSONObject> CustomBotCategoryActions;
  JSONObject JavascriptInjectionRules;
  // The type is qualified because the member has the same name. Unqualified, the name would mean
  // the type at first and the member afterwards, which C++ does not allow within a class. The same
  // holds for the other members here written with appsec::.
  std::optional<appsec::TransactionalEndpoints> TransactionalEndpoints;
};
KORVEL_JSON_RECORD(BotManagement, (KorvelBotCategoryActions, "korvelBotCategoryActions", omitempty),
                   (BotDetectionActions, "botDetectionActions", omitempty),
                   (BotManagementSettings, "botManagementSettings", omitempty),
                   (CustomBotCategoryActions, "customBotCategoryActions", omitempty),
                   (JavascriptInjectionRules, "javascriptInjectionRules", omitempty),
                   (TransactionalEndpoints, "transactionalEndpoints", omitempty))

struct ResponseActions {
  std::vector<JSONObject> ChallengeActions;
  std::vector<JSONObject> ConditionalActions;
  std::vector<JSONObject> CustomDenyActions;
  std::vector<JSONObject> ServeAlternateActions;
  // A single object among lists: the four members above hold one object per action, this one holds
  // a single set of rules.
  JSONObject ChallengeInterceptionRules;
};
KORVEL_JSON_RECORD(ResponseActions, (ChallengeActions, "challengeActions", omitempty),
                   (ConditionalActions, "conditionalActions", omitempty),
                   (CustomDenyActions, "customDenyActions", omitempty),
                   (ServeAlternateActions, "serveAlternateActions", omitempty),
                   (ChallengeInterceptionRules, "challengeInterceptionRules", omitempty))

struct AdvancedSettings {
  // Three loose objects for the whole configuration, each dropped when empty; the typed settings
  // of a policy are members of ExportSecurityPolicy.
  JSONObject BotAnalyticsCookieSettings;
  JSONObject ClientSideSecuritySettings;
  JSONObject TransactionalEndpointProtectionSettings;
};
KORVEL_JSON_RECORD(AdvancedSettings,
                   (BotAnalyticsCookieSettings, "botAnalyticsCookieSettings", omitempty),
                   (ClientSideSecuritySettings, "clientSideSecuritySettings", omitempty),
                   (TransactionalEndpointProtectionSettings,
                    "transactionalEndpointProtectionSettings", omitempty))

struct ExportSecurityPolicy {
  std::string ID;
  std::string Name;
  bool HasRatePolicyWithAPIKey = false;
  ExportSecurityControls SecurityControls;
  ExportWebApplicationFirewall WebApplicationFirewall;
  // Reuses the entry type of the reputation profile actions, so a change to that record also
  // changes customRuleActions.
  std::vector<ReputationProfileActionEntry> CustomRuleActions;
  std::optional<APIRequestConstraintsexp> APIRequestConstraints;
  ExportClientReputation ClientReputation;
  std::optional<SecurityPoliciesRatePolicyActions> RatePolicyActions;
  std::vector<MalwarePolicyActionBody> MalwarePolicyActions;
  std::optional<appsec::IPGeoFirewall> IPGeoFirewall;
  // The penalty box and its evaluation counterpart share one record and are told apart by key
  // alone.
  std::optional<SecurityPoliciesPenaltyBox> PenaltyBox;
  std::optional<SecurityPoliciesPenaltyBox> EvaluationPenaltyBox;
  std::optional<SlowPostexp> SlowPost;
  std::optional<LoggingOverridesexp> LoggingOverrides;
  std::optional<appsec::AttackPayloadLoggingOverrides> AttackPayloadLoggingOverrides;
  std::optional<GetAdvancedSettingsPragmaResponse> PragmaHeader;
  std::optional<EvasivePathMatchexp> EvasivePathMatch;
  std::optional<appsec::RequestBody> RequestBody;
  std::optional<appsec::BotManagement> BotManagement;
};
// Six keys are always written: id, name, hasRatePolicyWithApiKey, securityControls,
// webApplicationFirewall and clientReputation. The others go when empty. Entries follow the order
// of the output, so a new member belongs where its key should appear, not simply at the end.
KORVEL_JSON_RECORD(
    ExportSecurityPolicy, (ID, "id"), (Name, "name"),
    (HasRatePolicyWithAPIKey, "hasRatePolicyWithApiKey"), (SecurityControls, "securityControls"),
    (WebApplicationFirewall, "webApplicationFirewall"),
    (CustomRuleActions, "customRuleActions", omitempty),
    (APIRequestConstraints, "apiRequestConstraints", omitempty),
    (ClientReputation, "clientReputation"), (RatePolicyActions, "ratePolicyActions", omitempty),
    (MalwarePolicyActions, "malwarePolicyActions", omitempty),
    (IPGeoFirewall, "ipGeoFirewall", omitempty), (PenaltyBox, "penaltyBox", omitempty),
    (EvaluationPenaltyBox, "evaluationPenaltyBox", omitempty), (SlowPost, "slowPost", omitempty),
    (LoggingOverrides, "loggingOverrides", omitempty),
    (AttackPayloadLoggingOverrides, "attackPayloadLoggingOverrides", omitempty),
    (PragmaHeader, "pragmaHeader", omitempty), (EvasivePathMatch, "evasivePathMatch", omitempty),
    (RequestBody, "requestBody", omitempty), (BotManagement, "botManagement", omitempty))

struct ExportGeoControls {
  // Holds a blocked list only, while the IP controls below hold an allowed and a blocked list.
  IPGeoNetworkLists BlockedIPNetworkLists;
};
KORVEL_JSON_RECORD(ExportGeoControls, (BlockedIPNetworkLists, "blockedIPNetworkLists"))

struct ExportIPControls {
  IPGeoNetworkLists AllowedIPNetworkLists;
  IPGeoNetworkLists BlockedIPNetworkLists;
};
KORVEL_JSON_RECORD(ExportIPControls, (AllowedIPNetworkLists, "allowedIPNetworkLists"),
                   (BlockedIPNetworkLists, "blockedIPNetworkLists"))

struct ExportIPGeoFirewall {
  // A string, not a switch, so it can hold more than two values and may be blank.
  std::string Block;
  ExportGeoControls GeoControls;
  ExportIPControls IPControls;
};
// No omitempty on any of the three keys: once this object is written, both control groups appear
// in it even if their lists are empty.
KORVEL_JSON_RECORD(ExportIPGeoFirewall, (Block, "block"), (GeoControls, "geoControls"),
                   (IPControls, "ipControls"))

struct ExportSecurityPolicyNarrow {
  std::string ID;
  std::string Name;
  bool HasRatePolicyWithAPIKey = false;
  ExportSecurityControls SecurityControls;
  ExportWebApplicationFirewallNarrow WebApplicationFirewall;
  std::vector<ReputationProfileActionEntry> CustomRuleActions;
  std::optional<APIRequestConstraintsexp> APIRequestConstraints;
  ExportClientReputation ClientReputation;
  std::optional<SecurityPoliciesRatePolicyActions> RatePolicyActions;
  // A type of its own and not optional, unlike in the fuller policy. A missing object and one with
  // nothing in it therefore look the same after decoding.
  ExportIPGeoFirewall IPGeoFirewall;
  std::optional<SecurityPoliciesPenaltyBox> PenaltyBox;
  std::optional<SecurityPoliciesPenaltyBox> EvaluationPenaltyBox;
  std::optional<SlowPostexp> SlowPost;
  std::optional<LoggingOverridesexp> LoggingOverrides;
  std::optional<appsec::AttackPayloadLoggingOverrides> AttackPayloadLoggingOverrides;
  std::optional<GetAdvancedSettingsPragmaResponse> PragmaHeader;
  std::optional<EvasivePathMatchexp> EvasivePathMatch;
};
// Follows the fuller policy's order but has no malwarePolicyActions, requestBody or botManagement.
// A key added to one list is not added to the other; both must be edited.
KORVEL_JSON_RECORD(
    ExportSecurityPolicyNarrow, (ID, "id"), (Name, "name"),
    (HasRatePolicyWithAPIKey, "hasRatePolicyWithApiKey"), (SecurityControls, "securityControls"),
    (WebApplicationFirewall, "webApplicationFirewall"),
    (CustomRuleActions, "customRuleActions", omitempty),
    (APIRequestConstraints, "apiRequestConstraints", omitempty),
    (ClientReputation, "clientReputation"), (RatePolicyActions, "ratePolicyActions", omitempty),
    (IPGeoFirewall, "ipGeoFirewall", omitempty), (PenaltyBox, "penaltyBox", omitempty),
    (EvaluationPenaltyBox, "evaluationPenaltyBox", omitempty), (SlowPost, "slowPost", omitempty),
    (LoggingOverrides, "loggingOverrides", omitempty),
    (AttackPayloadLoggingOverrides, "attackPayloadLoggingOverrides", omitempty),
    (PragmaHeader, "pragmaHeader", omitempty), (EvasivePathMatch, "evasivePathMatch", omitempty))

// Evaluation state.

struct EffectiveSecurityControls {
  // Three switches out of the eight in ExportSecurityControls, and with the opposite rule: a false
  // one is left out here.
  bool ApplyApplicationLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplySlowPostControls = false;
};
// With only rate controls on, the object holds applyRateControls alone; with all three off it has
// no keys.
KORVEL_JSON_RECORD(EffectiveSecurityControls,
                   (ApplyApplicationLayerControls, "applyApplicationLayerControls", omitempty),
                   (ApplyRateControls, "applyRateControls", omitempty),
                   (ApplySlowPostControls, "applySlowPostControls", omitempty))

struct EvaluatingSecurityPolicy {
  appsec::EffectiveSecurityControls EffectiveSecurityControls;
  std::vector<std::string> Hostnames;
  std::string SecurityPolicyID;
};
// The first entry names no key, unlike its neighbours. The member SecurityPolicyID is written as
// plain id.
KORVEL_JSON_RECORD(EvaluatingSecurityPolicy, (EffectiveSecurityControls),
                   (Hostnames, "hostnames", omitempty), (SecurityPolicyID, "id"))

struct ExportEvaluating {
  std::vector<EvaluatingSecurityPolicy> SecurityPolicies;
};
KORVEL_JSON_RECORD(ExportEvaluating, (SecurityPolicies, "securityPolicies", omitempty))

struct ExportEvaluatingNarrow {
  std::vector<EvaluatingSecurityPolicy> SecurityPolicies;
};
// The list has neither an explicit key nor omitempty here, while the fuller variant sets both.
// That difference is why there are two structs with the same member.
KORVEL_JSON_RECORD(ExportEvaluatingNarrow, (SecurityPolicies))

// ---------------------------------------------------------------------------------------------

// The head of both records, through the custom deny list; everything after it is the fuller
// record's alone.
template <class RatePolicyT, class CustomRuleT, class MatchTargetsT, class SecurityPolicyT,
          class EvaluatingT>
struct ExportConfigurationOf {
  int64_t ConfigID = 0;
  std::string ConfigName;
  int64_t Version = 0;
  int64_t BasedOn = 0;
  ExportStatus Staging;
  ExportStatus Production;
  // Marked skip in the head list, so neither response type exposes it under a key.
  base::time::Time CreateDate;
  std::string CreatedBy;
  std::vector<std::string> SelectedHosts;
  std::vector<std::string> SelectableHosts;
  // The element type comes from the template, so both reads use the same member name for different
  // rate policies. Reputation profiles and rulesets below are fixed types and are identical in
  // both.
  std::vector<RatePolicyT> RatePolicies;
  std::vector<ExportReputationProfile> ReputationProfiles;
  std::vector<CustomRuleT> CustomRules;
  std::vector<ExportRuleset> Rulesets;
  MatchTargetsT MatchTargets;
  std::vector<SecurityPolicyT> SecurityPolicies;
  // Siem, AdvancedOptions and CustomDenyList are the only optional parts of the head; an export
  // without them simply lacks the keys.
  std::optional<Siemexp> Siem;
  std::optional<AdvancedOptionsexp> AdvancedOptions;
  std::optional<CustomDenyListexp> CustomDenyList;
  // Not optional, and listed without omitempty, so the evaluating key is written even when no
  // policy is under evaluation.
  EvaluatingT Evaluating;
};
// Names inherited members, which works because each response derives from an instantiation of the
// template above. Lists such as selectedHosts or ratePolicies have no omitempty and are written
// even when empty. Changing an entry here changes both records.
#define APPSEC_EXPORT_HEAD_FIELDS                                                                 \
  (ConfigID, "configId"), (ConfigName, "configName"), (Version, "version"), (BasedOn, "basedOn"), \
      (Staging, "staging"), (Production, "production"), (CreateDate, "CreateDate", skip),         \
      (CreatedBy, "createdBy"), (SelectedHosts, "selectedHosts"),                                 \
      (SelectableHosts, "selectableHosts"), (RatePolicies, "ratePolicies"),                       \
      (ReputationProfiles, "reputationProfiles"), (CustomRules, "customRules"),                   \
      (Rulesets, "rulesets"), (MatchTargets, "matchTargets"),                                     \
      (SecurityPolicies, "securityPolicies"), (Siem, "siem", omitempty),                          \
      (AdvancedOptions, "advancedOptions", omitempty),                                            \
      (CustomDenyList, "customDenyList", omitempty), (Evaluating, "evaluating")

// The fuller record: it picks the fuller variant for all five template parameters and adds members
// of its own for malware policies, bots, clients, response actions and settings.
struct GetExportConfigurationResponse
    : ExportConfigurationOf<ExportRatePolicy, ExportCustomRule, ExportMatchTargets,
                            ExportSecurityPolicy, ExportEvaluating> {
  std::vector<MalwarePolicyBody> MalwarePolicies;
  std::vector<JSONObject> CustomBotCategories;
  std::vector<JSONObject> CustomDefinedBots;
  // Plain strings in a vector, so the order in which the categories arrived is preserved.
  std::vector<std::string> CustomBotCategorySequence;
  std::vector<JSONObject> CustomClients;
  std::optional<appsec::ResponseActions> ResponseActions;
  std::optional<appsec::AdvancedSettings> AdvancedSettings;
};
// The head entries come first and the added ones follow evaluating. All of the added ones carry
// omitempty, so an export that uses none of them ends at evaluating.
KORVEL_JSON_RECORD(GetExportConfigurationResponse, APPSEC_EXPORT_HEAD_FIELDS,
                   (MalwarePolicies, "malwarePolicies", omitempty),
                   (CustomBotCategories, "customBotCategories", omitempty),
                   (CustomDefinedBots, "customDefinedBots", omitempty),
                   (CustomBotCategorySequence, "customBotCategorySequence", omitempty),
                   (CustomClients, "customClients", omitempty),
                   (ResponseActions, "responseActions", omitempty),
                   (AdvancedSettings, "advancedSettings", omitempty))

struct GetExportConfigurationsResponse
    : ExportConfigurationOf<ExportRatePolicyNarrow, ExportCustomRuleNarrow,
                            ExportMatchTargetsNarrow, ExportSecurityPolicyNarrow,
                            ExportEvaluatingNarrow> {};
// The head list alone is the whole record; the struct adds no members to the template.
KORVEL_JSON_RECORD(GetExportConfigurationsResponse, APPSEC_EXPORT_HEAD_FIELDS)
#undef APPSEC_EXPORT_HEAD_FIELDS

}  // namespace appsec
