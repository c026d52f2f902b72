// Operations of the configurations, configuration clones, configuration versions and version
// clones, contracts and groups, version notes.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

// Not implemented yet: each answers "<Name>: not implemented" until its row is written.
APPSEC_NOT_IMPLEMENTED(CreateConfiguration, CreateConfigurationResponse, CreateConfigurationRequest)
APPSEC_NOT_IMPLEMENTED(CreateConfigurationClone, CreateConfigurationCloneResponse,
                       CreateConfigurationCloneRequest)
APPSEC_NOT_IMPLEMENTED(CreateConfigurationVersionClone, CreateConfigurationVersionCloneResponse,
                       CreateConfigurationVersionCloneRequest)
APPSEC_NOT_IMPLEMENTED(GetConfiguration, GetConfigurationResponse, GetConfigurationRequest)
APPSEC_NOT_IMPLEMENTED(GetConfigurationClone, GetConfigurationCloneResponse,
                       GetConfigurationCloneRequest)
APPSEC_NOT_IMPLEMENTED(GetConfigurationVersionClone, GetConfigurationVersionCloneResponse,
                       GetConfigurationVersionCloneRequest)
APPSEC_NOT_IMPLEMENTED(GetConfigurationVersions, GetConfigurationVersionsResponse,
                       GetConfigurationVersionsRequest)
APPSEC_NOT_IMPLEMENTED(GetConfigurations, GetConfigurationsResponse, GetConfigurationsRequest)
APPSEC_NOT_IMPLEMENTED(GetContractsGroups, GetContractsGroupsResponse, GetContractsGroupsRequest)
APPSEC_NOT_IMPLEMENTED(GetVersionNotes, GetVersionNotesResponse, GetVersionNotesRequest)
APPSEC_NOT_IMPLEMENTED(RemoveConfiguration, RemoveConfigurationResponse, RemoveConfigurationRequest)
APPSEC_NOT_IMPLEMENTED(RemoveConfigurationVersionClone, RemoveConfigurationVersionCloneResponse,
                       RemoveConfigurationVersionCloneRequest)
APPSEC_NOT_IMPLEMENTED(UpdateConfiguration, UpdateConfigurationResponse, UpdateConfigurationRequest)
APPSEC_NOT_IMPLEMENTED(UpdateVersionNotes, UpdateVersionNotesResponse, UpdateVersionNotesRequest)

}  // namespace appsec
