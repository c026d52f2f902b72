// Operations of the protection switches and policy protections.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(GetAPIConstraintsProtection, GetAPIConstraintsProtectionResponse,
                       GetAPIConstraintsProtectionRequest)
APPSEC_NOT_IMPLEMENTED(GetIPGeoProtection, GetIPGeoProtectionResponse, GetIPGeoProtectionRequest)
APPSEC_NOT_IMPLEMENTED(GetIPGeoProtections, GetIPGeoProtectionsResponse, GetIPGeoProtectionsRequest)
APPSEC_NOT_IMPLEMENTED(GetMalwareProtection, GetMalwareProtectionResponse,
                       GetMalwareProtectionRequest)
APPSEC_NOT_IMPLEMENTED(GetNetworkLayerProtection, GetNetworkLayerProtectionResponse,
                       GetNetworkLayerProtectionRequest)
APPSEC_NOT_IMPLEMENTED(GetNetworkLayerProtections, GetNetworkLayerProtectionsResponse,
                       GetNetworkLayerProtectionsRequest)
APPSEC_NOT_IMPLEMENTED(GetPolicyProtections, PolicyProtectionsResponse, GetPolicyProtectionsRequest)
APPSEC_NOT_IMPLEMENTED(GetRateProtection, GetRateProtectionResponse, GetRateProtectionRequest)
APPSEC_NOT_IMPLEMENTED(GetRateProtections, GetRateProtectionsResponse, GetRateProtectionsRequest)
APPSEC_NOT_IMPLEMENTED(GetReputationProtection, GetReputationProtectionResponse,
                       GetReputationProtectionRequest)
APPSEC_NOT_IMPLEMENTED(GetReputationProtections, GetReputationProtectionsResponse,
                       GetReputationProtectionsRequest)
APPSEC_NOT_IMPLEMENTED(GetSlowPostProtection, GetSlowPostProtectionResponse,
                       GetSlowPostProtectionRequest)
APPSEC_NOT_IMPLEMENTED(GetSlowPostProtections, GetSlowPostProtectionsResponse,
                       GetSlowPostProtectionsRequest)
APPSEC_NOT_IMPLEMENTED(GetWAFProtection, GetWAFProtectionResponse, GetWAFProtectionRequest)
APPSEC_NOT_IMPLEMENTED(GetWAFProtections, GetWAFProtectionsResponse, GetWAFProtectionsRequest)
APPSEC_NOT_IMPLEMENTED(RemoveNetworkLayerProtection, RemoveNetworkLayerProtectionResponse,
                       RemoveNetworkLayerProtectionRequest)
APPSEC_NOT_IMPLEMENTED(RemovePolicyProtections, PolicyProtectionsResponse,
                       UpdatePolicyProtectionsRequest)
APPSEC_NOT_IMPLEMENTED(RemoveReputationProtection, RemoveReputationProtectionResponse,
                       RemoveReputationProtectionRequest)
APPSEC_NOT_IMPLEMENTED(UpdateAPIConstraintsProtection, UpdateAPIConstraintsProtectionResponse,
                       UpdateAPIConstraintsProtectionRequest)
APPSEC_NOT_IMPLEMENTED(UpdateIPGeoProtection, UpdateIPGeoProtectionResponse,
                       UpdateIPGeoProtectionRequest)
APPSEC_NOT_IMPLEMENTED(UpdateMalwareProtection, UpdateMalwareProtectionResponse,
                       UpdateMalwareProtectionRequest)
APPSEC_NOT_IMPLEMENTED(UpdateNetworkLayerProtection, UpdateNetworkLayerProtectionResponse,
                       UpdateNetworkLayerProtectionRequest)
APPSEC_NOT_IMPLEMENTED(UpdatePolicyProtections, PolicyProtectionsResponse,
                       UpdatePolicyProtectionsRequest)
APPSEC_NOT_IMPLEMENTED(UpdateRateProtection, UpdateRateProtectionResponse,
                       UpdateRateProtectionRequest)
APPSEC_NOT_IMPLEMENTED(UpdateReputationProtection, UpdateReputationProtectionResponse,
                       UpdateReputationProtectionRequest)
APPSEC_NOT_IMPLEMENTED(UpdateSlowPostProtection, UpdateSlowPostProtectionResponse,
                       UpdateSlowPostProtectionRequest)
APPSEC_NOT_IMPLEMENTED(UpdateWAFProtection, UpdateWAFProtectionResponse, UpdateWAFProtectionRequest)

}  // namespace appsec
