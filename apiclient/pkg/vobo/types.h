// Named text types of the property API and their values.
#pragma once

#include "base/json/json.h"

namespace vobo {

// The network an activation runs on.
struct ActivationNetwork : base::json::NamedText {
  using NamedText::NamedText;
};
// Whether an activation turns a version on or off.
struct ActivationType : base::json::NamedText {
  using NamedText::NamedText;
};
// Where an activation stands.
struct ActivationStatus : base::json::NamedText {
  using NamedText::NamedText;
};
// A version's status on one network.
struct VersionStatus : base::json::NamedText {
  using NamedText::NamedText;
};
// The kind of an include.
struct IncludeType : base::json::NamedText {
  using NamedText::NamedText;
};
// What a property hostname points at.
struct HostnameCnameType : base::json::NamedText {
  using NamedText::NamedText;
};
// Whether a rule's criteria must all match or any one of them.
struct RuleCriteriaMustSatisfy : base::json::NamedText {
  using NamedText::NamedText;
};

inline const ActivationNetwork ActivationNetworkStaging{"STAGING"};
inline const ActivationNetwork ActivationNetworkProduction{"PRODUCTION"};

inline const ActivationType ActivationTypeActivate{"ACTIVATE"};
inline const ActivationType ActivationTypeDeactivate{"DEACTIVATE"};

inline const ActivationStatus ActivationStatusActive{"ACTIVE"};
inline const ActivationStatus ActivationStatusNew{"NEW"};
inline const ActivationStatus ActivationStatusPending{"PENDING"};
inline const ActivationStatus ActivationStatusPendingDeactivation{"PENDING_DEACTIVATION"};
inline const ActivationStatus ActivationStatusZone1{"ZONE_1"};
inline const ActivationStatus ActivationStatusZone2{"ZONE_2"};
inline const ActivationStatus ActivationStatusZone3{"ZONE_3"};
inline const ActivationStatus ActivationStatusAborted{"ABORTED"};
inline const ActivationStatus ActivationStatusFailed{"FAILED"};
inline const ActivationStatus ActivationStatusDeactivated{"DEACTIVATED"};
inline const ActivationStatus ActivationStatusInactive{"INACTIVE"};

inline const VersionStatus VersionStatusActive{"ACTIVE"};
inline const VersionStatus VersionStatusInactive{"INACTIVE"};
inline const VersionStatus VersionStatusPending{"PENDING"};
inline const VersionStatus VersionStatusDeactivated{"DEACTIVATED"};
inline const VersionStatus VersionStatusFailed{"FAILED"};

inline const IncludeType IncludeTypeMicroServices{"MICROSERVICES"};
inline const IncludeType IncludeTypeCommonSettings{"COMMON_SETTINGS"};

inline const HostnameCnameType HostnameCnameTypeEdgeHostname{"EDGE_HOSTNAME"};

inline const RuleCriteriaMustSatisfy RuleCriteriaMustSatisfyAll{"all"};
inline const RuleCriteriaMustSatisfy RuleCriteriaMustSatisfyAny{"any"};

// Keys of SearchProperties.
inline constexpr char SearchKeyEdgeHostname[] = "edgeHostname";
inline constexpr char SearchKeyHostname[] = "hostname";
inline constexpr char SearchKeyPropertyName[] = "propertyName";

// Validation modes of the rule-tree calls.
inline constexpr char RuleValidateModeFast[] = "fast";
inline constexpr char RuleValidateModeFull[] = "full";

// The platform's edge hostname domains, each paired with its secure network.
inline constexpr char StandardTLSSuffix[] = "korveledge.net";
inline constexpr char EnhancedTLSSuffix[] = "korvelkey.net";
inline constexpr char SharedCertSuffix[] = "korvelized.net";

inline constexpr char SecureNetworkStandardTLS[] = "STANDARD_TLS";
inline constexpr char SecureNetworkEnhancedTLS[] = "ENHANCED_TLS";
inline constexpr char SecureNetworkSharedCert[] = "SHARED_CERT";

inline constexpr char IPVersionBehaviorIPv4[] = "IPV4";
inline constexpr char IPVersionBehaviorIPv6Performance[] = "IPV6_PERFORMANCE";
inline constexpr char IPVersionBehaviorIPv6Compliance[] = "IPV6_COMPLIANCE";

inline constexpr char UseCaseTypeGlobal[] = "GLOBAL";

// The media type of a rule tree in a given rule format.
inline constexpr char RuleFormatMediaType[] = "application/vnd.korvel.voborules.%s+json";

}  // namespace vobo
