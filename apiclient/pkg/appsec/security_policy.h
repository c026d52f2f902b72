// Records of the security policies and security policy clones.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// The control families a policy applies, as the policy reads report them.
struct SecurityControls {
  // Each switch starts off, so a key absent from an answer reads the same as one sent as false.
  bool ApplyApplicationLayerControls = false;
  bool ApplyAPIConstraints = false;
  bool ApplySnarvControls = false;
  bool ApplyMalwareControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
};
// With omitempty on each switch, a false one is not written: a record with just ApplyRateControls
// on becomes {"applyRateControls":true}. The JSON keys are spelled separately from the fields, as
// in ApplyAPIConstraints and applyApiConstraints, so renaming a field must not touch the key.
KORVEL_JSON_RECORD(SecurityControls,
                   (ApplyApplicationLayerControls, "applyApplicationLayerControls", omitempty),
                   (ApplyAPIConstraints, "applyApiConstraints", omitempty),
                   (ApplySnarvControls, "applySnarvControls", omitempty),
                   (ApplyMalwareControls, "applyMalwareControls", omitempty),
                   (ApplyNetworkLayerControls, "applyNetworkLayerControls", omitempty),
                   (ApplyRateControls, "applyRateControls", omitempty),
                   (ApplyReputationControls, "applyReputationControls", omitempty),
                   (ApplySlowPostControls, "applySlowPostControls", omitempty))

struct GetSecurityPoliciesRequest {
  // 0 counts as blank for Validate, as a config id and as a version alike.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyName;  // the filter; empty: every policy

  // The operation does not run it.
  base::error Validate() const;
};
// The skip keeps PolicyName out of the JSON. It is not in the request path either: the service
// returns the full list, and policiesFilter applies the name afterwards on the client.
KORVEL_JSON_RECORD(GetSecurityPoliciesRequest, (ConfigID, "configId"), (Version, "version"),
                   (PolicyName, "PolicyName", skip))

struct SecurityPolicyItem {
  std::string PolicyID;
  std::string PolicyName;
  bool HasRatePolicyWithAPIKey = false;
  // Optional, so that an answer without a controls object can be told from one whose switches are
  // all off. Test it before dereferencing.
  std::optional<SecurityControls> PolicySecurityControls;
};
// An item is written sparsely: empty strings, a false flag and an unset controls object are left
// out.
KORVEL_JSON_RECORD(SecurityPolicyItem, (PolicyID, "policyId", omitempty),
                   (PolicyName, "policyName", omitempty),
                   (HasRatePolicyWithAPIKey, "hasRatePolicyWithApiKey", omitempty),
                   (PolicySecurityControls, "policySecurityControls", omitempty))

struct GetSecurityPoliciesResponse {
  // Both ids come from the answer, but a read filtered by name resets them to 0. Take them from
  // the request in that case.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::vector<SecurityPolicyItem> Policies;
};
// Zero ids are left out when written, so a list that was filtered by name carries no configId or
// version key.
KORVEL_JSON_RECORD(GetSecurityPoliciesResponse, (ConfigID, "configId", omitempty),
                   (Version, "version", omitempty), (Policies, "policies", omitempty))

struct GetSecurityPolicyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  // Fills the last path segment and is percent-escaped there, so an id holding a slash or a
  // question mark stays one segment.
  std::string PolicyID;

  // The operation does not run it.
  base::error Validate() const;
};
// The row of this operation sets no body, so the request travels in the path alone and these keys
// matter just when the record itself is written as JSON.
KORVEL_JSON_RECORD(GetSecurityPolicyRequest, (ConfigID, "configId"), (Version, "version"),
                   (PolicyID, "policyId"))

struct RemoveSecurityPolicyRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;

  // A failed check is returned by the operation with "struct validation: " in front of the text
  // produced here.
  base::error Validate() const;
};
KORVEL_JSON_RECORD(RemoveSecurityPolicyRequest, (ConfigID, "configId"), (Version, "version"),
                   (PolicyID, "policyId"))

struct GetSecurityPolicyCloneRequest {
  // The clone read goes to the same path as GetSecurityPolicy. What differs is that its check runs
  // before sending, and that the answer is read into a record with a plain controls value instead
  // of an optional one.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetSecurityPolicyCloneRequest, (ConfigID, "configId"), (Version, "version"),
                   (PolicyID, "policyId"))

struct CreateSecurityPolicyRequest {
  int64_t ConfigID = 0;  // path
  int64_t Version = 0;   // path
  std::string PolicyID;  // not used by the operation
  // The three fields from here on form the body.
  std::string PolicyName;
  std::string PolicyPrefix;
  bool DefaultSettings = false;

  base::error Validate() const;
};
// WholeBody sends the record through this list, so skip is what keeps the ids out of the body.
// DefaultSettings has no omitempty and is sent even when false: name "one" and prefix "P1" give
// {"policyName":"one","policyPrefix":"P1","defaultSettings":false}.
KORVEL_JSON_RECORD(CreateSecurityPolicyRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (PolicyName, "policyName"), (PolicyPrefix, "policyPrefix"),
                   (DefaultSettings, "defaultSettings"))

struct UpdateSecurityPolicyRequest {
  int64_t ConfigID = 0;  // path
  int64_t Version = 0;   // path
  std::string PolicyID;  // path
  // The one value an update can change through this record.
  std::string PolicyName;

  base::error Validate() const;
};
// With the three path ids skipped, the body is the name alone, for example
// {"policyName":"renamed"}. Dropping a skip would add that id to the body of each update.
KORVEL_JSON_RECORD(UpdateSecurityPolicyRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (PolicyName, "policyName"))

struct GetSecurityPolicyResponse {
  int64_t ConfigID = 0;
  std::string PolicyID;
  std::string PolicyName;
  bool DefaultSettings = false;
  // Unset when the answer has no policySecurityControls key.
  std::optional<SecurityControls> PolicySecurityControls;
  int64_t Version = 0;
};
// Every field has omitempty, so a default record is written as {}. The create and remove answers,
// in contrast, keep their ids.
KORVEL_JSON_RECORD(GetSecurityPolicyResponse, (ConfigID, "configId", omitempty),
                   (PolicyID, "policyId", omitempty), (PolicyName, "policyName", omitempty),
                   (DefaultSettings, "defaultSettings", omitempty),
                   (PolicySecurityControls, "policySecurityControls", omitempty),
                   (Version, "version", omitempty))

struct CreateSecurityPolicyResponse {
  // This record also serves as the answer of an update through the alias below, so a change to it
  // affects both operations.
  int64_t ConfigID = 0;
  std::string PolicyID;
  std::string PolicyName;
  bool DefaultSettings = false;
  std::optional<SecurityControls> PolicySecurityControls;
  int64_t Version = 0;
};
// The ids, the name and the version are written even at their defaults, while DefaultSettings and
// the controls are left out. A default record gives
// {"configId":0,"policyId":"","policyName":"","version":0}.
KORVEL_JSON_RECORD(CreateSecurityPolicyResponse, (ConfigID, "configId"), (PolicyID, "policyId"),
                   (PolicyName, "policyName"), (DefaultSettings, "defaultSettings", omitempty),
                   (PolicySecurityControls, "policySecurityControls", omitempty),
                   (Version, "version"))
using UpdateSecurityPolicyResponse = CreateSecurityPolicyResponse;

// A removal answered with 204 has no body to read, so this record then keeps the defaults below.
// An empty PolicyID next to a null error is therefore a normal result.
struct RemoveSecurityPolicyResponse {
  int64_t ConfigID = 0;
  std::string PolicyID;
  std::string PolicyName;
  std::optional<SecurityControls> PolicySecurityControls;
  int64_t Version = 0;
};
// Matches the create answer apart from DefaultSettings, which a removal does not report.
KORVEL_JSON_RECORD(RemoveSecurityPolicyResponse, (ConfigID, "configId"), (PolicyID, "policyId"),
                   (PolicyName, "policyName"),
                   (PolicySecurityControls, "policySecurityControls", omitempty),
                   (Version, "version"))

// The controls of GetSecurityPolicyCloneResponse (no malware switch), each left out when off.
struct PolicyCloneSecurityControls {
  // Kept apart from SecurityControls, since adding the missing switch here would change what this
  // answer reads and writes.
  bool ApplyAPIConstraints = false;
  bool ApplyApplicationLayerControls = false;
  bool ApplySnarvControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
};
KORVEL_JSON_RECORD(PolicyCloneSecurityControls,
                   (ApplyAPIConstraints, "applyApiConstraints", omitempty),
                   (ApplyApplicationLayerControls, "applyApplicationLayerControls", omitempty),
                   (ApplySnarvControls, "applySnarvControls", omitempty),
                   (ApplyNetworkLayerControls, "applyNetworkLayerControls", omitempty),
                   (ApplyRateControls, "applyRateControls", omitempty),
                   (ApplyReputationControls, "applyReputationControls", omitempty),
                   (ApplySlowPostControls, "applySlowPostControls", omitempty))

struct GetSecurityPolicyCloneResponse {
  int64_t ConfigID = 0;
  std::string PolicyID;
  std::string PolicyName;
  // A plain value, not an optional: an answer without controls and one with every switch off look
  // the same here.
  PolicyCloneSecurityControls PolicySecurityControls;
  int64_t Version = 0;
};
// The controls key has no omitempty although its switches do, so a default record is written as
// {"policySecurityControls":{}} and not as {}.
KORVEL_JSON_RECORD(GetSecurityPolicyCloneResponse, (ConfigID, "configId", omitempty),
                   (PolicyID, "policyId", omitempty), (PolicyName, "policyName", omitempty),
                   (PolicySecurityControls, "policySecurityControls"),
                   (Version, "version", omitempty))

struct GetSecurityPolicyClonesRequest {
  // No name filter and no query options here: the detail and notMatched parameters are constants
  // of the operation's path.
  int64_t ConfigID = 0;
  int64_t Version = 0;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetSecurityPolicyClonesRequest, (ConfigID, "configId"), (Version, "version"))

// The controls of a listed policy clone, every switch written.
struct PolicyClonesSecurityControls {
  bool ApplyApplicationLayerControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySnarvControls = false;
  bool ApplyAPIConstraints = false;
  bool ApplySlowPostControls = false;
};
// Without omitempty a switch that is off is written as false, unlike in
// PolicyCloneSecurityControls, which holds the same seven switches. The two records cannot be
// merged without changing the JSON of one of them.
KORVEL_JSON_RECORD(PolicyClonesSecurityControls,
                   (ApplyApplicationLayerControls, "applyApplicationLayerControls"),
                   (ApplyNetworkLayerControls, "applyNetworkLayerControls"),
                   (ApplyRateControls, "applyRateControls"),
                   (ApplyReputationControls, "applyReputationControls"),
                   (ApplySnarvControls, "applySnarvControls"),
                   (ApplyAPIConstraints, "applyApiConstraints"),
                   (ApplySlowPostControls, "applySlowPostControls"))

struct PolicyCloneItem {
  std::string PolicyID;
  std::string PolicyName;
  bool HasRatePolicyWithAPIKey = false;
  PolicyClonesSecurityControls PolicySecurityControls;
};
// Each key is always written, including a false rate flag. SecurityPolicyItem has the same keys
// but leaves out the empty ones.
KORVEL_JSON_RECORD(PolicyCloneItem, (PolicyID, "policyId"), (PolicyName, "policyName"),
                   (HasRatePolicyWithAPIKey, "hasRatePolicyWithApiKey"),
                   (PolicySecurityControls, "policySecurityControls"))

struct GetSecurityPolicyClonesResponse {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  // Stays as the service lists it, since no filter runs after this read.
  std::vector<PolicyCloneItem> Policies;
};
KORVEL_JSON_RECORD(GetSecurityPolicyClonesResponse, (ConfigID, "configId"), (Version, "version"),
                   (Policies, "policies"))

struct CreateSecurityPolicyCloneRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  // Sent as createFromSecurityPolicy even when empty, because Validate looks at the two ids alone.
  std::string CreateFromSecurityPolicy;
  std::string PolicyName;
  std::string PolicyPrefix;

  base::error Validate() const;
};
// Unlike CreateSecurityPolicyRequest, the ids are not skipped here, so they travel twice: in the
// path and in the body, as "configId":7,"version":3.
KORVEL_JSON_RECORD(CreateSecurityPolicyCloneRequest, (ConfigID, "configId"), (Version, "version"),
                   (CreateFromSecurityPolicy, "createFromSecurityPolicy"),
                   (PolicyName, "policyName"), (PolicyPrefix, "policyPrefix"))

// The controls of a new policy clone, every switch written.
struct CreatedCloneSecurityControls {
  bool ApplyAPIConstraints = false;
  bool ApplyApplicationLayerControls = false;
  bool ApplySnarvControls = false;
  bool ApplyNetworkLayerControls = false;
  bool ApplyRateControls = false;
  bool ApplyReputationControls = false;
  bool ApplySlowPostControls = false;
};
// Same seven switches as PolicyClonesSecurityControls, also written when false, but in another key
// order.
KORVEL_JSON_RECORD(CreatedCloneSecurityControls, (ApplyAPIConstraints, "applyApiConstraints"),
                   (ApplyApplicationLayerControls, "applyApplicationLayerControls"),
                   (ApplySnarvControls, "applySnarvControls"),
                   (ApplyNetworkLayerControls, "applyNetworkLayerControls"),
                   (ApplyRateControls, "applyRateControls"),
                   (ApplyReputationControls, "applyReputationControls"),
                   (ApplySlowPostControls, "applySlowPostControls"))

struct CreateSecurityPolicyCloneResponse {
  // This answer has no ConfigID or Version, so a caller that needs them must keep those of the
  // request.
  bool HasRatePolicyWithAPIKey = false;
  std::string PolicyID;
  std::string PolicyName;
  // Written under its field name; read from any letter case of it.
  CreatedCloneSecurityControls PolicySecurityControls;
};
// The last entry gives no key. Reading accepts policySecurityControls, but writing yields
// "PolicySecurityControls" with a capital P, so the text does not round-trip unchanged. Giving the
// entry a key would alter the written form that the tests fix.
KORVEL_JSON_RECORD(CreateSecurityPolicyCloneResponse,
                   (HasRatePolicyWithAPIKey, "hasRatePolicyWithApiKey"), (PolicyID, "policyId"),
                   (PolicyName, "policyName"), (PolicySecurityControls))

}  // namespace appsec
