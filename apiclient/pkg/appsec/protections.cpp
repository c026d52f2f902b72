// Operations of the protection switches and policy protections: one resource, the policy's
// protections, read whole and written one switch or all eight at a time. A Remove sends what it
// is given, as its family's Update does.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

base::error protectionsPath::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

namespace {

constexpr char kProtectionsPath[] =
    "/appsec/v1/configs/%s/versions/%s/security-policies/%s/protections";

}  // namespace

// clang-format off
#define APPSEC_PROTECTION_READ                                                                     \
  (.method = "GET", .path = kProtectionsPath, .segments = APPSEC_POLICY_SEGMENTS)
#define APPSEC_PROTECTION_WRITE                                                                    \
  (.method = "PUT", .path = kProtectionsPath, .segments = APPSEC_POLICY_SEGMENTS,                  \
   .statuses = {200, 201}, .body = WholeBody<>)
#define APPSEC_PROTECTIONS_OPERATIONS(OP)                                                          \
  OP(GetAPIConstraintsProtection, GetAPIConstraintsProtectionResponse,                             \
     GetAPIConstraintsProtectionRequest,                                                           \
     "get API constraints protection", APPSEC_PROTECTION_READ)                                     \
  OP(UpdateAPIConstraintsProtection, UpdateAPIConstraintsProtectionResponse,                       \
     UpdateAPIConstraintsProtectionRequest,                                                        \
     "update API constraints protection", APPSEC_PROTECTION_WRITE)                                 \
  OP(GetIPGeoProtection, GetIPGeoProtectionResponse, GetIPGeoProtectionRequest,                    \
     "get IPGeo protection", APPSEC_PROTECTION_READ)                                               \
  OP(GetIPGeoProtections, GetIPGeoProtectionsResponse, GetIPGeoProtectionsRequest,                 \
     "get IPGeo protections", APPSEC_PROTECTION_READ)                                              \
  OP(UpdateIPGeoProtection, UpdateIPGeoProtectionResponse, UpdateIPGeoProtectionRequest,           \
     "update IPGeo protection", APPSEC_PROTECTION_WRITE)                                           \
  OP(GetMalwareProtection, GetMalwareProtectionResponse, GetMalwareProtectionRequest,              \
     "get malware protection", APPSEC_PROTECTION_READ)                                             \
  OP(UpdateMalwareProtection, UpdateMalwareProtectionResponse, UpdateMalwareProtectionRequest,     \
     "update malware protection", APPSEC_PROTECTION_WRITE)                                         \
  OP(GetNetworkLayerProtection, GetNetworkLayerProtectionResponse,                                 \
     GetNetworkLayerProtectionRequest,                                                             \
     "get network layer protection", APPSEC_PROTECTION_READ)                                       \
  OP(GetNetworkLayerProtections, GetNetworkLayerProtectionsResponse,                               \
     GetNetworkLayerProtectionsRequest,                                                            \
     "get network layer protections", APPSEC_PROTECTION_READ)                                      \
  OP(UpdateNetworkLayerProtection, UpdateNetworkLayerProtectionResponse,                           \
     UpdateNetworkLayerProtectionRequest,                                                          \
     "update network layer protection", APPSEC_PROTECTION_WRITE)                                   \
  OP(RemoveNetworkLayerProtection, RemoveNetworkLayerProtectionResponse,                           \
     RemoveNetworkLayerProtectionRequest,                                                          \
     "remove network layer protection", APPSEC_PROTECTION_WRITE)                                   \
  OP(GetRateProtection, GetRateProtectionResponse, GetRateProtectionRequest,                       \
     "get rate protection", APPSEC_PROTECTION_READ)                                                \
  OP(GetRateProtections, GetRateProtectionsResponse, GetRateProtectionsRequest,                    \
     "get rate protections", APPSEC_PROTECTION_READ)                                               \
  OP(UpdateRateProtection, UpdateRateProtectionResponse, UpdateRateProtectionRequest,              \
     "update rate protection", APPSEC_PROTECTION_WRITE)                                            \
  OP(GetReputationProtection, GetReputationProtectionResponse, GetReputationProtectionRequest,     \
     "get reputation protection", APPSEC_PROTECTION_READ)                                          \
  OP(GetReputationProtections, GetReputationProtectionsResponse, GetReputationProtectionsRequest,  \
     "get reputation protections", APPSEC_PROTECTION_READ)                                         \
  OP(UpdateReputationProtection, UpdateReputationProtectionResponse,                               \
     UpdateReputationProtectionRequest,                                                            \
     "update reputation protection", APPSEC_PROTECTION_WRITE)                                      \
  OP(RemoveReputationProtection, RemoveReputationProtectionResponse,                               \
     RemoveReputationProtectionRequest,                                                            \
     "remove reputation protection", APPSEC_PROTECTION_WRITE)                                      \
  OP(GetSlowPostProtection, GetSlowPostProtectionResponse, GetSlowPostProtectionRequest,           \
     "get slow post protection", APPSEC_PROTECTION_READ)                                           \
  OP(GetSlowPostProtections, GetSlowPostProtectionsResponse, GetSlowPostProtectionsRequest,        \
     "get slow post protections", APPSEC_PROTECTION_READ)                                          \
  OP(UpdateSlowPostProtection, UpdateSlowPostProtectionResponse, UpdateSlowPostProtectionRequest,  \
     "update slow post protection", APPSEC_PROTECTION_WRITE)                                       \
  OP(GetWAFProtection, GetWAFProtectionResponse, GetWAFProtectionRequest,                          \
     "get WAF protection", APPSEC_PROTECTION_READ)                                                 \
  OP(GetWAFProtections, GetWAFProtectionsResponse, GetWAFProtectionsRequest,                       \
     "get WAF protections", APPSEC_PROTECTION_READ)                                                \
  OP(UpdateWAFProtection, UpdateWAFProtectionResponse, UpdateWAFProtectionRequest,                 \
     "update WAF protection", APPSEC_PROTECTION_WRITE)                                             \
  OP(GetPolicyProtections, PolicyProtectionsResponse, GetPolicyProtectionsRequest,                 \
     "get policy protections", APPSEC_PROTECTION_READ)                                             \
  OP(UpdatePolicyProtections, PolicyProtectionsResponse, UpdatePolicyProtectionsRequest,           \
     "update policy protections", APPSEC_PROTECTION_WRITE)                                         \
  OP(RemovePolicyProtections, PolicyProtectionsResponse, UpdatePolicyProtectionsRequest,           \
     "remove policy protections", APPSEC_PROTECTION_WRITE)
// clang-format on

namespace ops {
APPSEC_PROTECTIONS_OPERATIONS(APPSEC_ROW)
}
APPSEC_PROTECTIONS_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
