// Records of the SIEM definitions and SIEM settings.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

struct GetSiemDefinitionsRequest {
  int64_t ID = 0;                  // not used by the operation
  std::string SiemDefinitionName;  // the filter; empty: every definition
};
KORVEL_JSON_RECORD(GetSiemDefinitionsRequest, (ID, "id"), (SiemDefinitionName, "name"))

struct SiemDefinition {
  int64_t ID = 0;
  std::string Name;
};
KORVEL_JSON_RECORD(SiemDefinition, (ID, "id"), (Name, "name"))

struct GetSiemDefinitionsResponse {
  std::vector<SiemDefinition> SiemDefinitions;
};
KORVEL_JSON_RECORD(GetSiemDefinitionsResponse, (SiemDefinitions, "siemDefinitions"))

struct GetSiemSettingsRequest {
  int64_t ConfigID = 0;  // path
  int64_t Version = 0;   // path

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetSiemSettingsRequest, (ConfigID, "ConfigID", skip), (Version, "Version", skip))

// A version's SIEM settings.
struct GetSiemSettingsResponse {
  bool EnableForAllPolicies = false;
  bool EnableSiem = false;
  bool EnabledSnarvSiemEvents = false;
  int64_t SiemDefinitionID = 0;
  std::vector<std::string> FirewallPolicyIds;
};
KORVEL_JSON_RECORD(GetSiemSettingsResponse, (EnableForAllPolicies, "enableForAllPolicies"),
                   (EnableSiem, "enableSiem"), (EnabledSnarvSiemEvents, "enabledSnarvSiemEvents"),
                   (SiemDefinitionID, "siemDefinitionId"), (FirewallPolicyIds, "firewallPolicyIds"))
using UpdateSiemSettingsResponse = GetSiemSettingsResponse;
using RemoveSiemSettingsResponse = GetSiemSettingsResponse;

struct UpdateSiemSettingsRequest {
  int64_t ConfigID = 0;  // path
  int64_t Version = 0;   // path
  bool EnableForAllPolicies = false;
  bool EnableSiem = false;
  bool EnabledSnarvSiemEvents = false;
  int64_t SiemDefinitionID = 0;
  std::optional<std::vector<std::string>> FirewallPolicyIds;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateSiemSettingsRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (EnableForAllPolicies, "enableForAllPolicies"),
                   (EnableSiem, "enableSiem"), (EnabledSnarvSiemEvents, "enabledSnarvSiemEvents"),
                   (SiemDefinitionID, "siemDefinitionId"), (FirewallPolicyIds, "firewallPolicyIds"))

// Only the switch travels: callers reset the settings by sending it false.
struct RemoveSiemSettingsRequest {
  int64_t ConfigID = 0;  // path
  int64_t Version = 0;   // path
  bool EnableForAllPolicies = false;
  bool EnableSiem = false;
  bool EnabledSnarvSiemEvents = false;
  int64_t SiemDefinitionID = 0;
  std::vector<std::string> FirewallPolicyIds;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RemoveSiemSettingsRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (EnableForAllPolicies, "EnableForAllPolicies", skip),
                   (EnableSiem, "enableSiem"),
                   (EnabledSnarvSiemEvents, "EnabledSnarvSiemEvents", skip),
                   (SiemDefinitionID, "SiemDefinitionID", skip),
                   (FirewallPolicyIds, "FirewallPolicyIds", skip))

// The SIEM settings inside the configuration export.
struct Siemexp {
  bool EnableForAllPolicies = false;
  bool EnableSiem = false;
  bool EnabledSnarvSiemEvents = false;
  std::vector<std::string> FirewallPolicyIds;
  int64_t SiemDefinitionID = 0;
};
KORVEL_JSON_RECORD(Siemexp, (EnableForAllPolicies, "enableForAllPolicies", omitempty),
                   (EnableSiem, "enableSiem"),
                   (EnabledSnarvSiemEvents, "enabledSnarvSiemEvents", omitempty),
                   (FirewallPolicyIds, "firewallPolicyIds", omitempty),
                   (SiemDefinitionID, "siemDefinitionId", omitempty))

}  // namespace appsec
