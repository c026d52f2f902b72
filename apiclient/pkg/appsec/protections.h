// Records of the protection switches and policy protections.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct GetAPIConstraintsProtectionRequest {};
struct GetAPIConstraintsProtectionResponse {};
struct GetIPGeoProtectionRequest {};
struct GetIPGeoProtectionResponse {};
struct GetIPGeoProtectionsRequest {};
struct GetIPGeoProtectionsResponse {};
struct GetMalwareProtectionRequest {};
struct GetMalwareProtectionResponse {};
struct GetNetworkLayerProtectionRequest {};
struct GetNetworkLayerProtectionResponse {};
struct GetNetworkLayerProtectionsRequest {};
struct GetNetworkLayerProtectionsResponse {};
struct GetPolicyProtectionsRequest {};
struct PolicyProtectionsResponse {};
struct GetRateProtectionRequest {};
struct GetRateProtectionResponse {};
struct GetRateProtectionsRequest {};
struct GetRateProtectionsResponse {};
struct GetReputationProtectionRequest {};
struct GetReputationProtectionResponse {};
struct GetReputationProtectionsRequest {};
struct GetReputationProtectionsResponse {};
struct GetSlowPostProtectionRequest {};
struct GetSlowPostProtectionResponse {};
struct GetSlowPostProtectionsRequest {};
struct GetSlowPostProtectionsResponse {};
struct GetWAFProtectionRequest {};
struct GetWAFProtectionResponse {};
struct GetWAFProtectionsRequest {};
struct GetWAFProtectionsResponse {};
struct RemoveNetworkLayerProtectionRequest {};
struct RemoveNetworkLayerProtectionResponse {};
struct UpdatePolicyProtectionsRequest {};
struct RemoveReputationProtectionRequest {};
struct RemoveReputationProtectionResponse {};
struct UpdateAPIConstraintsProtectionRequest {};
struct UpdateAPIConstraintsProtectionResponse {};
struct UpdateIPGeoProtectionRequest {};
struct UpdateIPGeoProtectionResponse {};
struct UpdateMalwareProtectionRequest {};
struct UpdateMalwareProtectionResponse {};
struct UpdateNetworkLayerProtectionRequest {};
struct UpdateNetworkLayerProtectionResponse {};
struct UpdateRateProtectionRequest {};
struct UpdateRateProtectionResponse {};
struct UpdateReputationProtectionRequest {};
struct UpdateReputationProtectionResponse {};
struct UpdateSlowPostProtectionRequest {};
struct UpdateSlowPostProtectionResponse {};
struct UpdateWAFProtectionRequest {};
struct UpdateWAFProtectionResponse {};

}  // namespace appsec
