// Rate policies of a configuration version and the actions that each security policy takes for
// them. A rate policy travels as the caller's JSON document on writes; reads decode it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

// Path and file-extension matches as the write answers give them: nothing left out.
struct RatePolicyMatchValues {
  // Written even when false, as no omitempty is given for it.
  bool PositiveMatch = false;
  std::vector<std::string> Values;
};
// Values has no omitempty, which is what sets this record apart from RatePolicyPath. The two are
// not interchangeable when the JSON text matters.
KORVEL_JSON_RECORD(RatePolicyMatchValues, (PositiveMatch, "positiveMatch"), (Values, "values"))

struct RatePolicyPath {
  bool PositiveMatch = false;
  std::vector<std::string> Values;
};
// An empty Values is left out, while positiveMatch is still written. RatePolicyFileExtensions is
// an alias of this type, so a change here alters both members of the reads.
KORVEL_JSON_RECORD(RatePolicyPath, (PositiveMatch, "positiveMatch"), (Values, "values", omitempty))
using RatePolicyFileExtensions = RatePolicyPath;

// Both members are optional, so an answer that lacks one stays distinct from an answer that gives
// it an empty or false value.
struct RatePoliciesHosts {
  std::optional<std::vector<std::string>> Values;
  // Held as raw JSON, so no boolean type is forced on it; a reader has to interpret the value
  // itself.
  std::optional<base::json::RawMessage> PositiveMatch;
};
KORVEL_JSON_RECORD(RatePoliciesHosts, (Values, "values", omitempty),
                   (PositiveMatch, "positiveMatch", omitempty))

struct RatePolicyMatchOption {
  bool PositiveMatch = false;
  std::string Type;
  std::vector<std::string> Values;
};
// Type and Values are dropped when empty; RatePolicyMatchOptionValues has the same members and
// keeps them.
KORVEL_JSON_RECORD(RatePolicyMatchOption, (PositiveMatch, "positiveMatch"),
                   (Type, "type", omitempty), (Values, "values", omitempty))

struct RatePolicyAtomicCondition {
  // Raw JSON, because this record does not fix the shape of the value. Check that it is present
  // before reading it.
  std::optional<base::json::RawMessage> Value;
  std::string ClassName;
  bool PositiveMatch = false;
  // A list, in spite of the singular name.
  std::vector<std::string> Name;
  bool NameCase = false;
  bool NameWildcard = false;
  bool ValueCase = false;
  bool ValueWildcard = false;
  std::string SharedIpHandling;
};
// The four case and wildcard flags disappear from the JSON when false, whereas positiveMatch and
// className are written regardless. After decoding, a flag that was absent and one sent as false
// look the same.
KORVEL_JSON_RECORD(RatePolicyAtomicCondition, (Value, "value", omitempty), (ClassName, "className"),
                   (PositiveMatch, "positiveMatch"), (Name, "name", omitempty),
                   (NameCase, "nameCase", omitempty), (NameWildcard, "nameWildcard", omitempty),
                   (ValueCase, "valueCase", omitempty), (ValueWildcard, "valueWildcard", omitempty),
                   (SharedIpHandling, "sharedIpHandling", omitempty))

struct RatePolicyCondition {
  std::vector<RatePolicyAtomicCondition> AtomicConditions;
};
// A condition without atomic conditions keeps no member and so becomes an empty object.
KORVEL_JSON_RECORD(RatePolicyCondition, (AtomicConditions, "atomicConditions", omitempty))

// One query or body parameter match.
struct RatePolicyParameter {
  std::string Name;
  std::vector<std::string> Values;
  bool PositiveMatch = false;
  bool ValueInRange = false;
};
// Both flags are written even when false; the name and the values are left out when empty.
KORVEL_JSON_RECORD(RatePolicyParameter, (Name, "name", omitempty), (Values, "values", omitempty),
                   (PositiveMatch, "positiveMatch"), (ValueInRange, "valueInRange"))

struct RatePolicyQueryParameters : std::vector<RatePolicyParameter> {
  using vector::vector;
};
// A type of its own, not an alias, so query and body parameter lists cannot be mixed up although
// their elements are the same. The inherited constructors let it be built like a plain vector.
struct RatePolicyBodyParameters : std::vector<RatePolicyParameter> {
  using vector::vector;
};

// Selects an API definition and its resources for a list entry.
struct RatePolicyAPISelector {
  int64_t APIDefinitionID = 0;
  // Optional, so absent, false and true are three different states; test for presence before using
  // the value. UndefinedResources works the same way.
  std::optional<bool> DefinedResources;
  std::vector<int64_t> ResourceIds;
  std::optional<bool> UndefinedResources;
};
// resourceIds has no omitempty, so it is written even when the list is empty, unlike the other
// three members.
KORVEL_JSON_RECORD(RatePolicyAPISelector, (APIDefinitionID, "apiDefinitionId", omitempty),
                   (DefinedResources, "definedResources", omitempty), (ResourceIds, "resourceIds"),
                   (UndefinedResources, "undefinedResources", omitempty))
struct RatePolicyAPISelectors : std::vector<RatePolicyAPISelector> {
  using vector::vector;
};

// An additional match option with nothing left out.
struct RatePolicyMatchOptionValues {
  bool PositiveMatch = false;
  std::string Type;
  std::vector<std::string> Values;
};
// The same members as RatePolicyMatchOption, but type and values stay in the JSON when empty.
KORVEL_JSON_RECORD(RatePolicyMatchOptionValues, (PositiveMatch, "positiveMatch"), (Type, "type"),
                   (Values, "values"))

// A query parameter match as the write answers give it: nothing left out.
struct RatePolicyResponseQueryParameter {
  std::string Name;
  std::vector<std::string> Values;
  bool PositiveMatch = false;
  bool ValueInRange = false;
};
// Differs from RatePolicyParameter just in omission: a nameless parameter or an empty list of
// values is still written.
KORVEL_JSON_RECORD(RatePolicyResponseQueryParameter, (Name, "name"), (Values, "values"),
                   (PositiveMatch, "positiveMatch"), (ValueInRange, "valueInRange"))

// Records of the configuration export.
struct RatePoliciesPathValues : std::vector<std::string> {
  using vector::vector;
};
// Kept apart from RatePoliciesPathValues, so the values of a path and of a query parameter are
// different types even though both hold strings.
struct RatePoliciesQueryParametersValues : std::vector<std::string> {
  using vector::vector;
};

// Not the same type as RatePolicyPath, which the reads use: here Values is optional, so a missing
// list and an empty one can be told apart.
struct RatePoliciesPath {
  bool PositiveMatch = false;
  std::optional<RatePoliciesPathValues> Values;
};
KORVEL_JSON_RECORD(RatePoliciesPath, (PositiveMatch, "positiveMatch"),
                   (Values, "values", omitempty))

struct RatePoliciesQueryParameter {
  std::string Name;
  bool PositiveMatch = false;
  bool ValueInRange = false;
  std::optional<RatePoliciesQueryParametersValues> Values;
};
// The name is written even when empty, unlike in RatePolicyParameter; values go out subject to
// omitempty.
KORVEL_JSON_RECORD(RatePoliciesQueryParameter, (Name, "name"), (PositiveMatch, "positiveMatch"),
                   (ValueInRange, "valueInRange"), (Values, "values", omitempty))
struct RatePoliciesQueryParameters : std::vector<RatePoliciesQueryParameter> {
  using vector::vector;
};

// Holds the same three members as RatePolicyAction, but writes both actions even when they are
// empty strings.
struct RatePolicyActionEntry {
  int64_t ID = 0;
  std::string Ipv4Action;
  std::string Ipv6Action;
};
KORVEL_JSON_RECORD(RatePolicyActionEntry, (ID, "id"), (Ipv4Action, "ipv4Action"),
                   (Ipv6Action, "ipv6Action"))
struct SecurityPoliciesRatePolicyActions : std::vector<RatePolicyActionEntry> {
  using vector::vector;
};

// ---------------------------------------------------------------------------------------------
// Rate policies.

struct GetRatePolicyRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t RatePolicyID = 0;

  // Requires all three identifiers, since each fills a path segment.
  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetRatePolicyRequest, (ConfigID, "configId"), (ConfigVersion, "configVersion"),
                   (RatePolicyID, "ratePolicyId"))

struct GetRatePoliciesRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t RatePolicyID = 0;  // selects the listed policies with this identifier; 0 keeps all

  // Leaves RatePolicyID out of the check, so that 0 can stand for the full list.
  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetRatePoliciesRequest, (ConfigID, "configId"), (ConfigVersion, "configVersion"),
                   (RatePolicyID, "ratePolicyId"))

struct RemoveRatePolicyRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  // Goes into the DELETE path; it is required here, not a filter as in GetRatePoliciesRequest.
  int64_t RatePolicyID = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RemoveRatePolicyRequest, (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"), (RatePolicyID, "ratePolicyId"))

struct CreateRatePolicyRequest {
  // Takes no part in the call: it is skipped in the JSON, absent from the path and not validated.
  int64_t ID = 0;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  base::json::RawMessage JsonPayloadRaw;  // the rate policy document, sent as it is

  base::error Validate() const;
};
// The payload is skipped because it is the body itself, not a member of one. The identifiers are
// used for the path.
KORVEL_JSON_RECORD(CreateRatePolicyRequest, (ID, "ID", skip), (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"), (JsonPayloadRaw, "JsonPayloadRaw", skip))

struct UpdateRatePolicyRequest {
  // Chooses the policy through the path. It is not taken from the payload, so an identifier inside
  // the document does not decide which URL is called.
  int64_t RatePolicyID = 0;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  base::json::RawMessage JsonPayloadRaw;

  base::error Validate() const;
};
// The identifier is named id here, while the read and removal requests call it ratePolicyId.
KORVEL_JSON_RECORD(UpdateRatePolicyRequest, (RatePolicyID, "id"), (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"), (JsonPayloadRaw, "JsonPayloadRaw", skip))

// The answer of a create, update or removal.
struct CreateRatePolicyResponse {
  // Part of the JSON here, so a create's answer tells the caller the new policy's identifier. The
  // single read does not decode its own.
  int64_t ID = 0;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string MatchType;
  std::string Type;
  std::string Name;
  std::string Description;
  int64_t AverageThreshold = 0;
  int64_t BurstThreshold = 0;
  int64_t BurstWindow = 0;
  std::string ClientIdentifier;
  bool UseXForwardForHeaders = false;
  std::string RequestType;
  bool SameActionOnIpv6 = false;
  // A plain member, unlike the optional one in the reads, so an answer without a path decodes to
  // the defaults and cannot be told from an empty path.
  RatePolicyMatchValues Path;
  std::string PathMatchType;
  bool PathURIPositiveMatch = false;
  RatePolicyMatchValues FileExtensions;
  std::optional<RatePoliciesHosts> Hosts;
  std::vector<std::string> Hostnames;
  std::vector<RatePolicyMatchOption> AdditionalMatchOptions;
  std::optional<RatePolicyCondition> Condition;
  std::vector<RatePolicyResponseQueryParameter> QueryParameters;
  // Skipped in the JSON, as is UpdateDate, so decoding an answer leaves both empty.
  std::string CreateDate;
  std::string UpdateDate;
  // Kept as raw JSON, as in the list entries, and not as the bool of the single read.
  base::json::RawMessage Used;
};
// Serves the update and removal answers as well, through the aliases below, so a change here
// touches three operations. Hosts, additionalMatchOptions and condition are the members left out
// when empty.
KORVEL_JSON_RECORD(CreateRatePolicyResponse, (ID, "id"), (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"), (MatchType, "matchType"), (Type, "type"),
                   (Name, "name"), (Description, "description"),
                   (AverageThreshold, "averageThreshold"), (BurstThreshold, "burstThreshold"),
                   (BurstWindow, "burstWindow"), (ClientIdentifier, "clientIdentifier"),
                   (UseXForwardForHeaders, "useXForwardForHeaders"), (RequestType, "requestType"),
                   (SameActionOnIpv6, "sameActionOnIpv6"), (Path, "path"),
                   (PathMatchType, "pathMatchType"), (PathURIPositiveMatch, "pathUriPositiveMatch"),
                   (FileExtensions, "fileExtensions"), (Hosts, "hosts", omitempty),
                   (Hostnames, "hostnames"),
                   (AdditionalMatchOptions, "additionalMatchOptions", omitempty),
                   (Condition, "condition", omitempty), (QueryParameters, "queryParameters"),
                   (CreateDate, "createDate", skip), (UpdateDate, "updateDate", skip),
                   (Used, "used"))
using UpdateRatePolicyResponse = CreateRatePolicyResponse;
using RemoveRatePolicyResponse = CreateRatePolicyResponse;

// What the single read and the list's entries share. In the single read the identifiers, dates
// and use are not part of its JSON; an entry keeps its identifier and its use, as raw JSON.
template <class UsedT>
struct RatePolicyReadOf {
  // Mapped separately by each record built on this template: skipped in the single read and named
  // id in a list entry.
  int64_t ID = 0;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string MatchType;
  std::string Type;
  std::string Name;
  std::string Description;
  int64_t AverageThreshold = 0;
  int64_t BurstThreshold = 0;
  int64_t BurstWindow = 0;
  std::string ClientIdentifier;
  bool UseXForwardForHeaders = false;
  std::string RequestType;
  bool SameActionOnIpv6 = false;
  // Optional together with FileExtensions, Hosts, Condition and QueryParameters: test for presence
  // before dereferencing.
  std::optional<RatePolicyPath> Path;
  std::string PathMatchType;
  bool PathURIPositiveMatch = false;
  std::optional<RatePolicyFileExtensions> FileExtensions;
  std::optional<RatePoliciesHosts> Hosts;
  std::vector<std::string> Hostnames;
  std::vector<RatePolicyMatchOption> AdditionalMatchOptions;
  std::optional<RatePolicyCondition> Condition;
  std::optional<RatePolicyQueryParameters> QueryParameters;
  std::string CreateDate;
  std::string UpdateDate;
  // The braces value-initialize whichever type is chosen; for bool that gives false where a bare
  // declaration would leave it undetermined.
  UsedT Used{};
};
// The mapping shared by both records below. ID and Used are left to the caller because the two
// records treat them differently. The configuration identifiers and the dates are skipped in both,
// so decoding does not fill them. The macro is undefined after its second use, so a further record
// has to come before that point.
#define APPSEC_RATE_POLICY_READ_FIELDS                                                             \
  (ConfigID, "ConfigID", skip), (ConfigVersion, "ConfigVersion", skip),                            \
      (MatchType, "matchType", omitempty), (Type, "type", omitempty), (Name, "name", omitempty),   \
      (Description, "description", omitempty), (AverageThreshold, "averageThreshold", omitempty),  \
      (BurstThreshold, "burstThreshold", omitempty), (BurstWindow, "burstWindow", omitempty),      \
      (ClientIdentifier, "clientIdentifier", omitempty),                                           \
      (UseXForwardForHeaders, "useXForwardForHeaders"), (RequestType, "requestType", omitempty),   \
      (SameActionOnIpv6, "sameActionOnIpv6"), (Path, "path", omitempty),                           \
      (PathMatchType, "pathMatchType", omitempty), (PathURIPositiveMatch, "pathUriPositiveMatch"), \
      (FileExtensions, "fileExtensions", omitempty), (Hosts, "hosts", omitempty),                  \
      (Hostnames, "hostnames", omitempty),                                                         \
      (AdditionalMatchOptions, "additionalMatchOptions", omitempty),                               \
      (Condition, "condition", omitempty), (QueryParameters, "queryParameters", omitempty),        \
      (CreateDate, "CreateDate", skip), (UpdateDate, "UpdateDate", skip)

using GetRatePolicyResponse = RatePolicyReadOf<bool>;
// With ID skipped, the decoded policy has ID 0. A caller who needs the identifier must take it
// from the request.
KORVEL_JSON_RECORD(GetRatePolicyResponse, (ID, "ID", skip), APPSEC_RATE_POLICY_READ_FIELDS,
                   (Used, "Used", skip))

// One policy of the list read.
struct RatePolicyListEntry : RatePolicyReadOf<base::json::RawMessage> {
  bool SameActionOnIpv = false;  // a member of its own beside sameActionOnIpv6
  // Together with BodyParameters, found in list entries and not in the single read.
  std::optional<RatePolicyAPISelectors> APISelectors;
  std::optional<RatePolicyBodyParameters> BodyParameters;
};
// Unlike the single read, an entry decodes its ID. GetRatePolicies relies on that, because it
// compares this ID with the requested one to filter the list.
KORVEL_JSON_RECORD(RatePolicyListEntry, (ID, "id"), APPSEC_RATE_POLICY_READ_FIELDS, (Used, "used"),
                   (SameActionOnIpv, "sameActionOnIpv"), (APISelectors, "apiSelectors", omitempty),
                   (BodyParameters, "bodyParameters", omitempty))
#undef APPSEC_RATE_POLICY_READ_FIELDS

struct GetRatePoliciesResponse {
  // Already filtered when the caller gets it. An identifier that matches no entry leaves the list
  // empty, so check the size before taking the first element.
  std::vector<RatePolicyListEntry> RatePolicies;
};
KORVEL_JSON_RECORD(GetRatePoliciesResponse, (RatePolicies, "ratePolicies", omitempty))

// ---------------------------------------------------------------------------------------------
// Rate policy actions of a security policy.

struct GetRatePolicyActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ID = 0;
  std::string Ipv4Action;
  std::string Ipv6Action;

  // Requires the configuration, version and security policy; the other members may stay at their
  // defaults.
  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetRatePolicyActionRequest, (ConfigID, "configId"), (Version, "version"),
                   (PolicyID, "policyId"), (ID, "id"), (Ipv4Action, "ipv4Action"),
                   (Ipv6Action, "ipv6Action"))

struct GetRatePolicyActionsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RatePolicyID = 0;  // selects the actions of this rate policy; 0 keeps all
  std::string Ipv4Action;
  std::string Ipv6Action;

  base::error Validate() const;
};
// RatePolicyID is named id here, in contrast to GetRatePoliciesRequest, which names it
// ratePolicyId.
KORVEL_JSON_RECORD(GetRatePolicyActionsRequest, (ConfigID, "configId"), (Version, "version"),
                   (PolicyID, "policyId"), (RatePolicyID, "id"), (Ipv4Action, "ipv4Action"),
                   (Ipv6Action, "ipv6Action"))

struct UpdateRatePolicyActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t RatePolicyID = 0;
  std::string Ipv4Action;
  std::string Ipv6Action;

  base::error Validate() const;
};
// The whole record is sent as the body, so the four path values are skipped to keep them out of
// it. With actions a and b the body is {"ipv4Action":"a","ipv6Action":"b"}. Neither action has
// omitempty, so one left unset is still sent, as an empty string.
KORVEL_JSON_RECORD(UpdateRatePolicyActionRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (RatePolicyID, "RatePolicyID", skip), (Ipv4Action, "ipv4Action"),
                   (Ipv6Action, "ipv6Action"))

struct RatePolicyAction {
  int64_t ID = 0;
  std::string Ipv4Action;
  std::string Ipv6Action;
};
// An empty action is left out, so an entry with just an identifier shrinks to its id.
KORVEL_JSON_RECORD(RatePolicyAction, (ID, "id"), (Ipv4Action, "ipv4Action", omitempty),
                   (Ipv6Action, "ipv6Action", omitempty))

struct GetRatePolicyActionResponse {
  std::vector<RatePolicyAction> RatePolicyActions;
};
// Holds the actions of the whole security policy, unfiltered. The member is written even when the
// list is empty.
KORVEL_JSON_RECORD(GetRatePolicyActionResponse, (RatePolicyActions, "ratePolicyActions"))

struct GetRatePolicyActionsResponse {
  std::vector<RatePolicyAction> RatePolicyActions;
};
// Has the same shape as the singular answer, but the list has been filtered by RatePolicyID and is
// omitted from the JSON when empty.
KORVEL_JSON_RECORD(GetRatePolicyActionsResponse,
                   (RatePolicyActions, "ratePolicyActions", omitempty))

struct UpdateRatePolicyActionResponse {
  int64_t ID = 0;
  std::string Ipv4Action;
  std::string Ipv6Action;
};
// Both actions are written even when empty, which is where this record differs from
// RatePolicyAction.
KORVEL_JSON_RECORD(UpdateRatePolicyActionResponse, (ID, "id"), (Ipv4Action, "ipv4Action"),
                   (Ipv6Action, "ipv6Action"))

}  // namespace appsec
