// Records of the configurations, configuration clones, configuration versions and version
// clones, contracts and groups, version notes.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

struct GetConfigurationsRequest {
  int64_t ConfigID = 0;  // not used by the operation
  std::string Name;      // not used by the operation

  // The operation does not run it.
  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetConfigurationsRequest, (ConfigID, "configId"), (Name, "Name", skip))

// One configuration, as read alone or listed.
struct GetConfigurationResponse {
  std::string Description;
  std::string FileType;
  int64_t ID = 0;
  int64_t LatestVersion = 0;
  std::string Name;
  // An answer without this key leaves 0, which cannot be told apart from a 0 that was sent.
  // LatestVersion and ProductionVersion behave the same way.
  int64_t StagingVersion = 0;
  std::string TargetProduct;
  std::vector<std::string> ProductionHostnames;
  int64_t ProductionVersion = 0;
};
// The omitempty marks matter only when the record is written: zero or empty fields are left out,
// so a record with just ID 7 becomes {"id":7}.
KORVEL_JSON_RECORD(GetConfigurationResponse, (Description, "description", omitempty),
                   (FileType, "fileType", omitempty), (ID, "id", omitempty),
                   (LatestVersion, "latestVersion", omitempty), (Name, "name", omitempty),
                   (StagingVersion, "stagingVersion", omitempty),
                   (TargetProduct, "targetProduct", omitempty),
                   (ProductionHostnames, "productionHostnames", omitempty),
                   (ProductionVersion, "productionVersion", omitempty))

struct GetConfigurationsResponse {
  // The entries have the same type as a single read, so a field added there appears in both.
  std::vector<GetConfigurationResponse> Configurations;
};
KORVEL_JSON_RECORD(GetConfigurationsResponse, (Configurations, "configurations", omitempty))

struct GetConfigurationRequest {
  int64_t ConfigID = 0;

  base::error Validate() const;
};
// The read and the removal both put ConfigID in the path and send no body, so this key does not
// appear in their requests.
KORVEL_JSON_RECORD(GetConfigurationRequest, (ConfigID, "configId"))
using RemoveConfigurationRequest = GetConfigurationRequest;

// A successful removal has nothing to report. The only field is skipped in JSON and stays 0
// whatever the answer holds.
struct RemoveConfigurationResponse {
  int64_t Empty = 0;
};
KORVEL_JSON_RECORD(RemoveConfigurationResponse, (Empty, "Empty", skip))

struct CreateConfigurationRequest {
  std::string Name;
  std::string Description;
  std::string ContractID;
  int64_t GroupID = 0;
  // An optional without a value is written as null and an empty vector as [], so the two reach the
  // server as different bodies.
  std::optional<std::vector<std::string>> Hostnames;
};
// No field has omitempty, so even unset ones are written. The record has no Validate of its own,
// so an empty Name is not caught here.
KORVEL_JSON_RECORD(CreateConfigurationRequest, (Name, "name"), (Description, "description"),
                   (ContractID, "contractId"), (GroupID, "groupId"), (Hostnames, "hostnames"))

struct CreateConfigurationResponse {
  // The new configuration's ID arrives as "configId" here, but as "id" when a configuration is
  // read, so the two records cannot stand in for each other.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string Description;
  std::string Name;
};
KORVEL_JSON_RECORD(CreateConfigurationResponse, (ConfigID, "configId"), (Version, "version"),
                   (Description, "description"), (Name, "name"))
using CreateConfigurationCloneResponse = CreateConfigurationResponse;

struct UpdateConfigurationRequest {
  int64_t ConfigID = 0;  // path
  std::string Name;
  std::string Description;

  base::error Validate() const;
};
// Both texts are written every time. A caller that sets only Name also sends "description":"", so
// the current description should be filled in when it is meant to stay.
KORVEL_JSON_RECORD(UpdateConfigurationRequest, (ConfigID, "ConfigID", skip), (Name, "name"),
                   (Description, "description"))

struct UpdateConfigurationResponse {
  std::string Name;
  std::string Description;
};
KORVEL_JSON_RECORD(UpdateConfigurationResponse, (Name, "name"), (Description, "description"))

// The configuration version to copy.
struct CreateFrom {
  int64_t ConfigID = 0;
  // The clone request's Validate does not require this version, only the ConfigID beside it.
  int64_t Version = 0;
};
KORVEL_JSON_RECORD(CreateFrom, (ConfigID, "configId"), (Version, "version"))

struct CreateConfigurationCloneRequest {
  std::string Name;
  std::string Description;
  std::string ContractID;
  int64_t GroupID = 0;
  std::optional<std::vector<std::string>> Hostnames;
  // The type is qualified because the member has the same name and hides it inside this struct.
  appsec::CreateFrom CreateFrom;

  base::error Validate() const;
};
// The source is nested in the body: copying version 2 of configuration 7 gives
// "createFrom":{"configId":7,"version":2}.
KORVEL_JSON_RECORD(CreateConfigurationCloneRequest, (Name, "name"), (Description, "description"),
                   (ContractID, "contractId"), (GroupID, "groupId"), (Hostnames, "hostnames"),
                   (CreateFrom, "createFrom"))

struct VersionProduction {
  std::string Status;
  base::time::Time Time;
};
KORVEL_JSON_RECORD(VersionProduction, (Status, "status"), (Time, "time"))

struct VersionStaging {
  // Only the status is kept for staging; the production record has a time as well.
  std::string Status;
};
KORVEL_JSON_RECORD(VersionStaging, (Status, "status"))

// One configuration version; as a request only ConfigID and Version are used.
struct ConfigurationVersion {
  int64_t ConfigID = 0;
  std::string ConfigName;
  int64_t Version = 0;
  std::string VersionNotes;
  base::time::Time CreateDate;
  std::string CreatedBy;
  int64_t BasedOn = 0;
  // This is a plain member, not an optional, so an answer without "production" leaves an empty
  // Status and a default Time.
  VersionProduction Production;
  VersionStaging Staging;

  base::error Validate() const;
};
// Two request aliases and three response aliases share this record, so a change to a field or key
// here reaches all of them. The two GET operations that take it as a request send no body, so a
// record from an earlier answer can be passed back as it is.
KORVEL_JSON_RECORD(ConfigurationVersion, (ConfigID, "configId"), (ConfigName, "configName"),
                   (Version, "version"), (VersionNotes, "versionNotes"), (CreateDate, "createDate"),
                   (CreatedBy, "createdBy"), (BasedOn, "basedOn"), (Production, "production"),
                   (Staging, "staging"))
using GetConfigurationCloneRequest = ConfigurationVersion;
using GetConfigurationCloneResponse = ConfigurationVersion;
using GetConfigurationVersionCloneRequest = ConfigurationVersion;
using GetConfigurationVersionCloneResponse = ConfigurationVersion;
using CreateConfigurationVersionCloneResponse = ConfigurationVersion;

// Unlike most requests here that name a configuration, this one declares no Validate, so the
// record itself does not reject a zero ConfigID.
struct GetConfigurationVersionsRequest {
  int64_t ConfigID = 0;
  int64_t ConfigVersion = 0;  // not used by the operation
};
KORVEL_JSON_RECORD(GetConfigurationVersionsRequest, (ConfigID, "configId"),
                   (ConfigVersion, "configVersion"))

struct VersionListState {
  std::string Status;
};
// Unlike VersionProduction and VersionStaging, this record leaves out an empty status when it is
// written.
KORVEL_JSON_RECORD(VersionListState, (Status, "status", omitempty))

struct VersionListItem {
  int64_t ConfigID = 0;
  VersionListState Production;
  VersionListState Staging;
  int64_t Version = 0;
  int64_t BasedOn = 0;
};
KORVEL_JSON_RECORD(VersionListItem, (ConfigID, "configId", omitempty),
                   (Production, "production", omitempty), (Staging, "staging", omitempty),
                   (Version, "version", omitempty), (BasedOn, "basedOn", omitempty))

struct GetConfigurationVersionsResponse {
  int64_t ConfigID = 0;
  std::string ConfigName;
  int64_t LastCreatedVersion = 0;
  // The paging values only report what the server answered; the request has no field to ask for
  // another page.
  int64_t Page = 0;
  int64_t PageSize = 0;
  int64_t TotalSize = 0;
  std::vector<VersionListItem> VersionList;
};
KORVEL_JSON_RECORD(GetConfigurationVersionsResponse, (ConfigID, "configId", omitempty),
                   (ConfigName, "configName", omitempty),
                   (LastCreatedVersion, "lastCreatedVersion", omitempty), (Page, "page", omitempty),
                   (PageSize, "pageSize", omitempty), (TotalSize, "totalSize", omitempty),
                   (VersionList, "versionList", omitempty))

struct CreateConfigurationVersionCloneRequest {
  int64_t ConfigID = 0;  // path
  // The version to copy travels in the body, while the configuration it belongs to is in the path.
  int64_t CreateFromVersion = 0;
  bool RuleUpdate = false;

  base::error Validate() const;
};
// Copying version 3 of configuration 7 posts {"createFromVersion":3,"ruleUpdate":false} to
// /appsec/v1/configs/7/versions. A false RuleUpdate is still written, as the key has no omitempty.
KORVEL_JSON_RECORD(CreateConfigurationVersionCloneRequest, (ConfigID, "ConfigID", skip),
                   (CreateFromVersion, "createFromVersion"), (RuleUpdate, "ruleUpdate"))

// A version of a configuration, by path.
struct ConfigVersionPath {
  int64_t ConfigID = 0;
  int64_t Version = 0;

  base::error Validate() const;
};
// Both fields are skipped, so the record adds nothing to a JSON body; its values serve only the
// path.
KORVEL_JSON_RECORD(ConfigVersionPath, (ConfigID, "ConfigID", skip), (Version, "Version", skip))
using RemoveConfigurationVersionCloneRequest = ConfigVersionPath;
using GetVersionNotesRequest = ConfigVersionPath;

struct RemoveConfigurationVersionCloneResponse {
  // Skipped in JSON like its counterpart for configurations, but a string here, so it stays empty.
  std::string Empty;
};
KORVEL_JSON_RECORD(RemoveConfigurationVersionCloneResponse, (Empty, "Empty", skip))

struct GetContractsGroupsRequest {
  // The operation's path takes no values and its filter reads only ContractID and GroupID, so this
  // field, Version and PolicyID do not affect the result.
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string ContractID;  // with GroupID, the filter
  int64_t GroupID = 0;     // 0: every entry
};

// The filter compares ContractID and GroupID together; DisplayName plays no part in it.
struct ContractGroup {
  std::string ContractID;
  std::string DisplayName;
  int64_t GroupID = 0;
};
KORVEL_JSON_RECORD(ContractGroup, (ContractID, "contractId"), (DisplayName, "displayName"),
                   (GroupID, "groupId"))

struct GetContractsGroupsResponse {
  std::vector<ContractGroup> ContractGroups;
};
// This key is written with an underscore, unlike the camel-case keys around it, and must match the
// answer exactly.
KORVEL_JSON_RECORD(GetContractsGroupsResponse, (ContractGroups, "contract_groups"))

struct GetVersionNotesResponse {
  std::string Notes;
};
// An update answers with this same record, so the notes after a change are read from the same
// field.
KORVEL_JSON_RECORD(GetVersionNotesResponse, (Notes, "notes"))
using UpdateVersionNotesResponse = GetVersionNotesResponse;

struct UpdateVersionNotesRequest {
  int64_t ConfigID = 0;  // path
  int64_t Version = 0;   // path
  std::string Notes;

  base::error Validate() const;
};
// Only the text goes into the body, and it is written even when empty: {"notes":""}.
KORVEL_JSON_RECORD(UpdateVersionNotesRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (Notes, "notes"))

}  // namespace appsec
