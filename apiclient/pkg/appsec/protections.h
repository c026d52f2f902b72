// The protection switches of a security policy: eight booleans served together as the policy's
// protections. Every request names one policy; a single-switch family writes one switch, but
// its answer carries all eight, false ones left out. A read's request carries its switch and
// never sends it.
#pragma once

#include "apiclient/pkg/appsec/records.h"
#include "apiclient/pkg/appsec/security_policy.h"

namespace appsec {

// The policy whose protections are read or written; never encoded.
struct protectionsPath {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};
#define APPSEC_PROTECTIONS_PATH_FIELDS \
  (ConfigID, "ConfigID", skip), (Version, "Version", skip), (PolicyID, "PolicyID", skip)

// All eight switches in the order the answers give them, each left out when false; the
// members are the policy's security controls.
#define APPSEC_PROTECTION_SWITCH_FIELDS                                            \
  (ApplyAPIConstraints, "applyApiConstraints", omitempty),                         \
      (ApplyApplicationLayerControls, "applyApplicationLayerControls", omitempty), \
      (ApplySnarvControls, "applySnarvControls", omitempty),                       \
      (ApplyMalwareControls, "applyMalwareControls", omitempty),                   \
      (ApplyNetworkLayerControls, "applyNetworkLayerControls", omitempty),         \
      (ApplyRateControls, "applyRateControls", omitempty),                         \
      (ApplyReputationControls, "applyReputationControls", omitempty),             \
      (ApplySlowPostControls, "applySlowPostControls", omitempty)

// A single-switch answer record of its own name.
#define APPSEC_SWITCH_ANSWER(Name)   \
  struct Name : SecurityControls {}; \
  KORVEL_JSON_RECORD(Name, APPSEC_PROTECTION_SWITCH_FIELDS)

// A single-switch request record of its own name: the policy and one switch, always encoded.
#define APPSEC_SWITCH_REQUEST(Name, Switch, key) \
  struct Name : protectionsPath {                \
    bool Switch = false;                         \
  };                                             \
  KORVEL_JSON_RECORD(Name, APPSEC_PROTECTIONS_PATH_FIELDS, (Switch, key))

APPSEC_SWITCH_REQUEST(GetAPIConstraintsProtectionRequest, ApplyAPIConstraints,
                      "applyApiConstraints")
APPSEC_SWITCH_REQUEST(UpdateAPIConstraintsProtectionRequest, ApplyAPIConstraints,
                      "applyApiConstraints")
APPSEC_SWITCH_ANSWER(GetAPIConstraintsProtectionResponse)
APPSEC_SWITCH_ANSWER(UpdateAPIConstraintsProtectionResponse)

APPSEC_SWITCH_REQUEST(GetIPGeoProtectionRequest, ApplyApplicationLayerControls,
                      "applyNetworkLayerControls")
APPSEC_SWITCH_REQUEST(GetIPGeoProtectionsRequest, ApplyNetworkLayerControls,
                      "applyNetworkLayerControls")
APPSEC_SWITCH_REQUEST(UpdateIPGeoProtectionRequest, ApplyNetworkLayerControls,
                      "applyNetworkLayerControls")
APPSEC_SWITCH_ANSWER(GetIPGeoProtectionResponse)
APPSEC_SWITCH_ANSWER(GetIPGeoProtectionsResponse)
APPSEC_SWITCH_ANSWER(UpdateIPGeoProtectionResponse)

APPSEC_SWITCH_REQUEST(GetMalwareProtectionRequest, ApplyMalwareControls, "applyMalwareControls")
APPSEC_SWITCH_REQUEST(GetMalwareProtectionsRequest, ApplyMalwareControls, "applyMalwareControls")
APPSEC_SWITCH_REQUEST(UpdateMalwareProtectionRequest, ApplyMalwareControls, "applyMalwareControls")
APPSEC_SWITCH_ANSWER(GetMalwareProtectionResponse)
APPSEC_SWITCH_ANSWER(GetMalwareProtectionsResponse)
APPSEC_SWITCH_ANSWER(UpdateMalwareProtectionResponse)

APPSEC_SWITCH_REQUEST(GetNetworkLayerProtectionRequest, ApplyNetworkLayerControls,
                      "applyNetworkLayerControls")
APPSEC_SWITCH_REQUEST(GetNetworkLayerProtectionsRequest, ApplyNetworkLayerControls,
                      "applyNetworkLayerControls")
APPSEC_SWITCH_REQUEST(UpdateNetworkLayerProtectionRequest, ApplyNetworkLayerControls,
                      "applyNetworkLayerControls")
APPSEC_SWITCH_REQUEST(RemoveNetworkLayerProtectionRequest, ApplyNetworkLayerControls,
                      "applyNetworkLayerControls")
APPSEC_SWITCH_ANSWER(GetNetworkLayerProtectionResponse)
APPSEC_SWITCH_ANSWER(GetNetworkLayerProtectionsResponse)
APPSEC_SWITCH_ANSWER(UpdateNetworkLayerProtectionResponse)
APPSEC_SWITCH_ANSWER(RemoveNetworkLayerProtectionResponse)

APPSEC_SWITCH_REQUEST(GetRateProtectionRequest, ApplyRateControls, "applyRateControls")
APPSEC_SWITCH_REQUEST(GetRateProtectionsRequest, ApplyRateControls, "applyRateControls")
APPSEC_SWITCH_REQUEST(UpdateRateProtectionRequest, ApplyRateControls, "applyRateControls")
APPSEC_SWITCH_ANSWER(GetRateProtectionResponse)
APPSEC_SWITCH_ANSWER(GetRateProtectionsResponse)
APPSEC_SWITCH_ANSWER(UpdateRateProtectionResponse)

APPSEC_SWITCH_REQUEST(GetReputationProtectionRequest, ApplyReputationControls,
                      "applyReputationControls")
APPSEC_SWITCH_REQUEST(GetReputationProtectionsRequest, ApplyReputationControls,
                      "applyReputationControls")
APPSEC_SWITCH_REQUEST(UpdateReputationProtectionRequest, ApplyReputationControls,
                      "applyReputationControls")
APPSEC_SWITCH_REQUEST(RemoveReputationProtectionRequest, ApplyReputationControls,
                      "applyReputationControls")
APPSEC_SWITCH_ANSWER(GetReputationProtectionResponse)
APPSEC_SWITCH_ANSWER(GetReputationProtectionsResponse)
APPSEC_SWITCH_ANSWER(UpdateReputationProtectionResponse)
APPSEC_SWITCH_ANSWER(RemoveReputationProtectionResponse)

APPSEC_SWITCH_REQUEST(GetSlowPostProtectionRequest, ApplySlowPostControls, "applySlowPostControls")
APPSEC_SWITCH_REQUEST(GetSlowPostProtectionsRequest, ApplySlowPostControls, "applySlowPostControls")
APPSEC_SWITCH_REQUEST(UpdateSlowPostProtectionRequest, ApplySlowPostControls,
                      "applySlowPostControls")
APPSEC_SWITCH_ANSWER(GetSlowPostProtectionResponse)
APPSEC_SWITCH_ANSWER(GetSlowPostProtectionsResponse)
APPSEC_SWITCH_ANSWER(UpdateSlowPostProtectionResponse)

APPSEC_SWITCH_REQUEST(GetWAFProtectionRequest, ApplyApplicationLayerControls,
                      "applyApplicationLayerControls")
APPSEC_SWITCH_REQUEST(GetWAFProtectionsRequest, ApplyApplicationLayerControls,
                      "applyApplicationLayerControls")
APPSEC_SWITCH_REQUEST(UpdateWAFProtectionRequest, ApplyApplicationLayerControls,
                      "applyApplicationLayerControls")
APPSEC_SWITCH_ANSWER(GetWAFProtectionResponse)
APPSEC_SWITCH_ANSWER(GetWAFProtectionsResponse)
APPSEC_SWITCH_ANSWER(UpdateWAFProtectionResponse)

struct GetPolicyProtectionsRequest : protectionsPath {};

#define APPSEC_POLICY_PROTECTIONS_FIELDS                                \
  (ApplyAPIConstraints, "applyApiConstraints"),                         \
      (ApplyApplicationLayerControls, "applyApplicationLayerControls"), \
      (ApplySnarvControls, "applySnarvControls"),                       \
      (ApplyNetworkLayerControls, "applyNetworkLayerControls"),         \
      (ApplyRateControls, "applyRateControls"),                         \
      (ApplyReputationControls, "applyReputationControls"),             \
      (ApplySlowPostControls, "applySlowPostControls"),                 \
      (ApplyMalwareControls, "applyMalwareControls")

// The request of both the update and the removal of the policy's protections.
struct UpdatePolicyProtectionsRequest : protectionsPath, SecurityControls {};
KORVEL_JSON_RECORD(UpdatePolicyProtectionsRequest, APPSEC_PROTECTIONS_PATH_FIELDS,
                   APPSEC_POLICY_PROTECTIONS_FIELDS)

struct PolicyProtectionsResponse : SecurityControls {};
KORVEL_JSON_RECORD(PolicyProtectionsResponse, APPSEC_POLICY_PROTECTIONS_FIELDS)

}  // namespace appsec
