// Records of the configurations, configuration clones, configuration versions and version clones,
// contracts and groups, version notes.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

// Not implemented yet: the records stand empty until the family's operations are written.
struct CreateConfigurationRequest {};
struct CreateConfigurationResponse {};
struct CreateConfigurationCloneRequest {};
struct CreateConfigurationCloneResponse {};
struct CreateConfigurationVersionCloneRequest {};
struct CreateConfigurationVersionCloneResponse {};
struct GetConfigurationRequest {};
struct GetConfigurationResponse {};
struct GetConfigurationCloneRequest {};
struct GetConfigurationCloneResponse {};
struct GetConfigurationVersionCloneRequest {};
struct GetConfigurationVersionCloneResponse {};
struct GetConfigurationVersionsRequest {};
struct GetConfigurationVersionsResponse {};
struct GetConfigurationsRequest {};
struct GetConfigurationsResponse {};
struct GetContractsGroupsRequest {};
struct GetContractsGroupsResponse {};
struct GetVersionNotesRequest {};
struct GetVersionNotesResponse {};
struct RemoveConfigurationRequest {};
struct RemoveConfigurationResponse {};
struct RemoveConfigurationVersionCloneRequest {};
struct RemoveConfigurationVersionCloneResponse {};
struct UpdateConfigurationRequest {};
struct UpdateConfigurationResponse {};
struct UpdateVersionNotesRequest {};
struct UpdateVersionNotesResponse {};

}  // namespace appsec
