// Reputation profiles of a configuration version, the action each security policy takes for
// them, and a security policy's two reputation analysis switches. A profile travels as the
// caller's JSON document on writes; reads decode it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/appsec/rate_policy.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

// Condition names: the platform sends one text or a list of texts.
struct atomicConditionsName : std::vector<std::string> {
  using vector::vector;
  // Takes the two shapes the platform sends without failing on others. A lone text becomes a list
  // of one, so "abc" gives {"abc"}; a list keeps its texts and drops other kinds, so
  // ["a",1,null,"b"] gives {"a","b"}. Null, a number, a boolean or an object leaves the list empty
  // with no error, so a clean decode does not prove that a name was sent.
  base::error UnmarshalJSON(std::string_view data);
};

// An atomic condition of a profile read: every member left out when empty. Its positiveMatch is
// optional in the list's entries and plain raw JSON in the single read.
template <class PositiveMatchT>
struct ReputationProfileAtomicConditionOf {
  // Kept as raw JSON, so the value's kind is left for the caller to examine. The create answer
  // further down reads the same key into a plain text instead.
  std::optional<base::json::RawMessage> CheckIps;
  std::string ClassName;
  // Zero counts as empty here: an entry with index 0 is encoded without an "index" key, and
  // decoding one without the key gives 0 again.
  int64_t Index = 0;
  // The type parameter exists for this member alone. With the optional form a caller tests for a
  // value before reading it; with the plain form an absent key leaves an empty message, which must
  // not be parsed as JSON.
  PositiveMatchT PositiveMatch{};
  std::vector<std::string> Value;
  // Not passed through atomicConditionsName: a reader of this raw value has to handle both the
  // single text and the list itself.
  std::optional<base::json::RawMessage> Name;
  // An explicit false and a missing key look the same after decoding, and neither is written back
  // on encoding.
  bool NameCase = false;
  std::optional<base::json::RawMessage> NameWildcard;
  bool ValueCase = false;
  std::optional<base::json::RawMessage> ValueWildcard;
  std::vector<std::string> Host;
};
using ReputationProfileAtomicCondition =
    ReputationProfileAtomicConditionOf<std::optional<base::json::RawMessage>>;
using GetReputationProfileAtomicCondition =
    ReputationProfileAtomicConditionOf<base::json::RawMessage>;
// One field list serves both instantiations, which keeps their keys from drifting apart. A member
// added to the template has to be listed here to travel in the JSON. The macro is undefined right
// after its two uses, so the name does not leak to files including this header.
#define APPSEC_REPUTATION_ATOMIC_CONDITION_FIELDS                                                \
  (CheckIps, "checkIps", omitempty), (ClassName, "className", omitempty),                        \
      (Index, "index", omitempty), (PositiveMatch, "positiveMatch", omitempty),                  \
      (Value, "value", omitempty), (Name, "name", omitempty), (NameCase, "nameCase", omitempty), \
      (NameWildcard, "nameWildcard", omitempty), (ValueCase, "valueCase", omitempty),            \
      (ValueWildcard, "valueWildcard", omitempty), (Host, "host", omitempty)
KORVEL_JSON_RECORD(ReputationProfileAtomicCondition, APPSEC_REPUTATION_ATOMIC_CONDITION_FIELDS)
KORVEL_JSON_RECORD(GetReputationProfileAtomicCondition, APPSEC_REPUTATION_ATOMIC_CONDITION_FIELDS)
#undef APPSEC_REPUTATION_ATOMIC_CONDITION_FIELDS

template <class AtomicCondition>
struct ReputationProfileConditionOf {
  std::vector<AtomicCondition> AtomicConditions;
  // Belongs to the condition as a whole; the atomic conditions in the list above carry their own
  // value under the same key.
  std::optional<base::json::RawMessage> PositiveMatch;
};
using ReputationProfileCondition = ReputationProfileConditionOf<ReputationProfileAtomicCondition>;
using GetReputationProfileResponseCondition =
    ReputationProfileConditionOf<GetReputationProfileAtomicCondition>;
// Unlike the atomic conditions, the two instantiations spell out their lists separately, so a
// change to a key here has to be repeated in the one below.
KORVEL_JSON_RECORD(ReputationProfileCondition, (AtomicConditions, "atomicConditions", omitempty),
                   (PositiveMatch, "positiveMatch", omitempty))
KORVEL_JSON_RECORD(GetReputationProfileResponseCondition,
                   (AtomicConditions, "atomicConditions", omitempty),
                   (PositiveMatch, "positiveMatch", omitempty))

// Records of the configuration export.
struct AtomicConditionsexp : std::vector<ReputationProfileAtomicCondition> {
  using vector::vector;
};

// Of these members just the atomic conditions and positiveMatch take part in the JSON. The rest
// are marked skip, so decoding leaves them at the defaults given here and encoding never emits
// them.
struct ConditionReputationProfile {
  // The optional lets a condition without a list be told from one that holds a list, so test it
  // before walking the entries.
  std::optional<AtomicConditionsexp> AtomicConditions;
  bool CanDelete = false;
  int64_t ConfigVersionID = 0;
  int64_t ID = 0;
  std::string Name;
  std::optional<base::json::RawMessage> PositiveMatch;
  std::string UUID;
  int64_t Version = 0;
};
KORVEL_JSON_RECORD(ConditionReputationProfile, (AtomicConditions, "atomicConditions", omitempty),
                   (CanDelete, "CanDelete", skip), (ConfigVersionID, "ConfigVersionID", skip),
                   (ID, "ID", skip), (Name, "Name", skip),
                   (PositiveMatch, "positiveMatch", omitempty), (UUID, "UUID", skip),
                   (Version, "Version", skip))

struct ReputationProfileActionEntry {
  std::string Action;
  int64_t ID = 0;
};
// Both keys are written even when empty, so a default entry encodes as an empty action with id 0.
// ReputationProfileAction below has the same two members but leaves empty ones out.
KORVEL_JSON_RECORD(ReputationProfileActionEntry, (Action, "action"), (ID, "id"))
struct ClientReputationReputationProfileActions : std::vector<ReputationProfileActionEntry> {
  using vector::vector;
};

// ---------------------------------------------------------------------------------------------
// Reputation profiles.

struct GetReputationProfileRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t ReputationProfileId = 0;

  // Requires all three numbers to be nonzero, because each of them fills a segment of the request
  // path.
  base::error Validate() const;
};
// The identifier is skipped, so the JSON form of this request holds configId and configVersion;
// the identifier reaches the platform through the path instead.
KORVEL_JSON_RECORD(GetReputationProfileRequest, (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"),
                   (ReputationProfileId, "ReputationProfileId", skip))

struct GetReputationProfilesRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t ReputationProfileId = 0;  // selects the listed profiles with this identifier; 0 keeps all

  // Checks the configuration and its version but not the identifier, since 0 is a meaningful
  // choice here.
  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetReputationProfilesRequest, (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"),
                   (ReputationProfileId, "ReputationProfileId", skip))

struct RemoveReputationProfileRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t ReputationProfileId = 0;

  // Needs the identifier as well, since the DELETE addresses one profile: configuration 7, version
  // 3 and profile 4 give .../configs/7/versions/3/reputation-profiles/4.
  base::error Validate() const;
};
KORVEL_JSON_RECORD(RemoveReputationProfileRequest, (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"),
                   (ReputationProfileId, "ReputationProfileId", skip))

struct CreateReputationProfileRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  base::json::RawMessage JsonPayloadRaw;  // the profile document, sent as it is

  // Covers the two numbers. The document is not among the checked fields, so an empty one is not
  // reported as blank.
  base::error Validate() const;
};

// Has no JSON record, and neither has the create request: the body is the raw document, and the
// numbers go into the path.
struct UpdateReputationProfileRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  int64_t ReputationProfileId = 0;
  // Replaces the body as a whole. The identifier for the path comes from the member above and is
  // not looked up in this document.
  base::json::RawMessage JsonPayloadRaw;

  base::error Validate() const;
};

// The create answer is decoded into plain typed members, where the reads keep checkIps, name and
// the wildcard switches as raw JSON. The two families are therefore not interchangeable, although
// their keys agree.
struct CreateReputationProfileAtomicCondition {
  std::string CheckIps;
  std::string ClassName;
  int64_t Index = 0;
  bool PositiveMatch = false;
  std::vector<std::string> Value;
  atomicConditionsName Name;
  bool NameCase = false;
  bool NameWildcard = false;
  bool ValueCase = false;
  bool ValueWildcard = false;
  std::vector<std::string> Host;
};
// className, index and positiveMatch are written even at their defaults, while the other keys
// disappear when empty. Encoding a default condition thus gives an empty className, index 0 and
// positiveMatch false, and nothing else.
KORVEL_JSON_RECORD(CreateReputationProfileAtomicCondition, (CheckIps, "checkIps", omitempty),
                   (ClassName, "className"), (Index, "index"), (PositiveMatch, "positiveMatch"),
                   (Value, "value", omitempty), (Name, "name", omitempty),
                   (NameCase, "nameCase", omitempty), (NameWildcard, "nameWildcard", omitempty),
                   (ValueCase, "valueCase", omitempty), (ValueWildcard, "valueWildcard", omitempty),
                   (Host, "host", omitempty))

struct CreateReputationProfileCondition {
  std::vector<CreateReputationProfileAtomicCondition> AtomicConditions;
  std::optional<base::json::RawMessage> PositiveMatch;
};
// The list key is written even when there are no atomic conditions, unlike in the condition
// records of the reads.
KORVEL_JSON_RECORD(CreateReputationProfileCondition, (AtomicConditions, "atomicConditions"),
                   (PositiveMatch, "positiveMatch", omitempty))

struct CreateReputationProfileResponse {
  int64_t ID = 0;
  std::string Name;
  std::string Context;
  std::string Description;
  int64_t Threshold = 0;
  std::string SharedIPHandling;
  // Held by value, so it can be read without a presence test. An answer with no condition leaves
  // it at its default, with an empty list of atomic conditions.
  CreateReputationProfileCondition Condition;
  bool Enabled = false;
};
KORVEL_JSON_RECORD(CreateReputationProfileResponse, (ID, "id"), (Name, "name"),
                   (Context, "context"), (Description, "description"), (Threshold, "threshold"),
                   (SharedIPHandling, "sharedIpHandling"), (Condition, "condition"),
                   (Enabled, "enabled"))

// A profile as the reads give it (and the configuration export); they differ in the condition
// record and in whether the identifier is part of the JSON.
template <class ConditionT>
struct ReputationProfileOf {
  // Absent when the answer has no condition, so test it before use; the create answer holds its
  // condition by value and needs no such test.
  std::optional<ConditionT> Condition;
  std::string Context;
  // Skipped by both records below, so decoding never fills it.
  std::string ContextReadable;
  // Also skipped by both records. After a read, false is merely the default: an answer with
  // "enabled":true still leaves false here.
  bool Enabled = false;
  // Filled in list entries and skipped in the single read. For a single profile it stays 0 even
  // when the answer carries "id":4, so the caller takes the identifier from its own request.
  int64_t ID = 0;
  std::string Name;
  std::string SharedIPHandling;
  int64_t Threshold = 0;
};

using GetReputationProfileResponse = ReputationProfileOf<GetReputationProfileResponseCondition>;
KORVEL_JSON_RECORD(GetReputationProfileResponse, (Condition, "condition", omitempty),
                   (Context, "context", omitempty), (ContextReadable, "ContextReadable", skip),
                   (Enabled, "Enabled", skip), (ID, "ID", skip), (Name, "name", omitempty),
                   (SharedIPHandling, "sharedIpHandling", omitempty),
                   (Threshold, "threshold", omitempty))

using ReputationProfileListEntry = ReputationProfileOf<ReputationProfileCondition>;
KORVEL_JSON_RECORD(ReputationProfileListEntry, (Condition, "condition", omitempty),
                   (Context, "context", omitempty), (ContextReadable, "ContextReadable", skip),
                   (Enabled, "Enabled", skip), (ID, "id", omitempty), (Name, "name", omitempty),
                   (SharedIPHandling, "sharedIpHandling", omitempty),
                   (Threshold, "threshold", omitempty))

struct GetReputationProfilesResponse {
  // Holds the entries that remain after the request's identifier has been applied, in the order
  // they arrived. Duplicates stay: identifiers 4, 5, 4 with a request for 4 leave two entries.
  std::vector<ReputationProfileListEntry> ReputationProfiles;
};
KORVEL_JSON_RECORD(GetReputationProfilesResponse,
                   (ReputationProfiles, "reputationProfiles", omitempty))

// The answer of an update or removal. Its fields are a rate policy's, not a profile's; callers
// already read this shape, so it stays as it is.
struct UpdateReputationProfileResponse {
  int64_t ID = 0;
  int64_t PolicyID = 0;
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;
  std::string MatchType;
  std::string Type;
  std::string Name;
  std::string Description;
  int64_t AverageThreshold = 0;
  int64_t BurstThreshold = 0;
  std::string ClientIdentifier;
  bool UseXForwardForHeaders = false;
  std::string RequestType;
  bool SameActionOnIpv6 = false;
  RatePolicyMatchValues Path;
  std::string PathMatchType;
  bool PathURIPositiveMatch = false;
  RatePolicyMatchValues FileExtensions;
  std::vector<std::string> Hostnames;
  std::vector<RatePolicyMatchOptionValues> AdditionalMatchOptions;
  std::vector<RatePolicyResponseQueryParameter> QueryParameters;
  std::string CreateDate;
  std::string UpdateDate;
  bool Used = false;
};
// The keys are not a mechanical rendering of the member names: Hostnames reads "hostNames" and
// PathURIPositiveMatch reads "pathUriPositiveMatch". A key missing from the answer leaves its
// member at the default, so a body of just an id and a name is accepted.
KORVEL_JSON_RECORD(UpdateReputationProfileResponse, (ID, "id"), (PolicyID, "policyId"),
                   (ConfigID, "configId"), (ConfigVersion, "configVersion"),
                   (MatchType, "matchType"), (Type, "type"), (Name, "name"),
                   (Description, "description"), (AverageThreshold, "averageThreshold"),
                   (BurstThreshold, "burstThreshold"), (ClientIdentifier, "clientIdentifier"),
                   (UseXForwardForHeaders, "useXForwardForHeaders"), (RequestType, "requestType"),
                   (SameActionOnIpv6, "sameActionOnIpv6"), (Path, "path"),
                   (PathMatchType, "pathMatchType"), (PathURIPositiveMatch, "pathUriPositiveMatch"),
                   (FileExtensions, "fileExtensions"), (Hostnames, "hostNames"),
                   (AdditionalMatchOptions, "additionalMatchOptions"),
                   (QueryParameters, "queryParameters"), (CreateDate, "createDate"),
                   (UpdateDate, "updateDate"), (Used, "used"))
using RemoveReputationProfileResponse = UpdateReputationProfileResponse;

// ---------------------------------------------------------------------------------------------
// Reputation profile actions of a security policy.

struct GetReputationProfileActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ReputationProfileID = 0;
  std::string Action;

  // Does not test the profile's number, so a request without one passes and asks for profile 0.
  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetReputationProfileActionRequest, (ConfigID, "configId"), (Version, "version"),
                   (PolicyID, "policyId"), (ReputationProfileID, "id"), (Action, "action"))

struct GetReputationProfileActionsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ReputationProfileID = 0;  // selects the actions of this profile; 0 keeps all
  std::string Action;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetReputationProfileActionsRequest, (ConfigID, "configId"), (Version, "version"),
                   (PolicyID, "policyId"), (ReputationProfileID, "id"), (Action, "action"))

struct UpdateReputationProfileActionRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  int64_t ReputationProfileID = 0;
  std::string Action;

  // Requires the profile's number, unlike the read above. Action is not tested: an empty one
  // passes and, having no omitempty, is sent as an empty text.
  base::error Validate() const;
};
// The four skipped members address the action through the path, which leaves {"action":"alert"} as
// the whole body. Dropping a skip would add that member to what is sent.
KORVEL_JSON_RECORD(UpdateReputationProfileActionRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (ReputationProfileID, "ReputationProfileID", skip), (Action, "action"))

struct GetReputationProfileActionResponse {
  std::string Action;
};
KORVEL_JSON_RECORD(GetReputationProfileActionResponse, (Action, "action", omitempty))

struct UpdateReputationProfileActionResponse {
  std::string Action;
};
KORVEL_JSON_RECORD(UpdateReputationProfileActionResponse, (Action, "action"))

struct ReputationProfileAction {
  std::string Action;
  int64_t ID = 0;
};
// An entry may come without an action: {"id":5} decodes to an empty Action with ID 5.
KORVEL_JSON_RECORD(ReputationProfileAction, (Action, "action", omitempty), (ID, "id", omitempty))

struct GetReputationProfileActionsResponse {
  std::vector<ReputationProfileAction> ReputationProfiles;
};
KORVEL_JSON_RECORD(GetReputationProfileActionsResponse,
                   (ReputationProfiles, "reputationProfiles", omitempty))

// ---------------------------------------------------------------------------------------------
// Reputation analysis of a security policy.

struct GetReputationAnalysisRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetReputationAnalysisRequest, (ConfigID, "configId"), (Version, "version"),
                   (PolicyID, "policyId"))

struct GetReputationAnalysisResponse {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool ForwardToHTTPHeader = false;
  bool ForwardSharedIPToHTTPHeaderAndSIEM = false;
};
// The three identifiers are not taken from the answer. Even when it carries configId 7 and
// policyId p1, ConfigID stays 0 and PolicyID stays empty.
KORVEL_JSON_RECORD(GetReputationAnalysisResponse, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (ForwardToHTTPHeader, "forwardToHTTPHeader"),
                   (ForwardSharedIPToHTTPHeaderAndSIEM, "forwardSharedIPToHTTPHeaderAndSIEM"))

// The settings to write; a removal writes the reset values the caller gives.
struct UpdateReputationAnalysisRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  bool ForwardToHTTPHeader = false;
  bool ForwardSharedIPToHTTPHeaderAndSIEM = false;

  // Runs for an update. The removal shares this type through the alias below but sends its request
  // without this check.
  base::error Validate() const;
};
// Neither switch has omitempty, because false is a setting in its own right: a request left at its
// defaults must still send both keys as false to turn the switches off.
KORVEL_JSON_RECORD(UpdateReputationAnalysisRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (ForwardToHTTPHeader, "forwardToHTTPHeader"),
                   (ForwardSharedIPToHTTPHeaderAndSIEM, "forwardSharedIPToHTTPHeaderAndSIEM"))
using RemoveReputationAnalysisRequest = UpdateReputationAnalysisRequest;

struct UpdateReputationAnalysisResponse {
  bool ForwardToHTTPHeader = false;
  bool ForwardSharedIPToHTTPHeaderAndSIEM = false;
};
KORVEL_JSON_RECORD(UpdateReputationAnalysisResponse, (ForwardToHTTPHeader, "forwardToHTTPHeader"),
                   (ForwardSharedIPToHTTPHeaderAndSIEM, "forwardSharedIPToHTTPHeaderAndSIEM"))
using RemoveReputationAnalysisResponse = UpdateReputationAnalysisResponse;

}  // namespace appsec
