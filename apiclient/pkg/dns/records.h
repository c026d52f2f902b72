// The records of the DNS API: zones, bulk zone requests, authorities, record sets and TSIG keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace dns {

// A TSIG key; its secret is key material that the user supplies: String() masks it.
struct TSIGKey {
  std::string Name;
  std::string Algorithm;
  std::string Secret;

  base::error Validate() const;
  std::string String() const;
};
KORVEL_JSON_RECORD(TSIGKey, (Name, "name"), (Algorithm, "algorithm", omitempty),
                   (Secret, "secret", omitempty))

struct TSIGKeyBulkPost {
  std::optional<TSIGKey> Key;
  std::vector<std::string> Zones;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(TSIGKeyBulkPost, (Key, "key"), (Zones, "zones"))

struct TSIGKeyResponse {
  std::string Name;
  std::string Algorithm;
  std::string Secret;
  int64_t ZoneCount = 0;

  std::string String() const;
};
KORVEL_JSON_RECORD(TSIGKeyResponse, (Name, "name"), (Algorithm, "algorithm", omitempty),
                   (Secret, "secret", omitempty), (ZoneCount, "zonesCount", omitempty))

struct TSIGQueryString {
  std::vector<std::string> ContractIds;
  std::string Search;
  std::vector<std::string> SortBy;
  int64_t Gid = 0;
};
KORVEL_JSON_RECORD(TSIGQueryString, (ContractIds, "contractIds", omitempty),
                   (Search, "search", omitempty), (SortBy, "sortBy", omitempty),
                   (Gid, "gid", omitempty))

struct TSIGReportMeta {
  int64_t TotalElements = 0;
  std::string Search;
  std::vector<std::string> Contracts;
  int64_t Gid = 0;
  std::vector<std::string> SortBy;
};
KORVEL_JSON_RECORD(TSIGReportMeta, (TotalElements, "totalElements"), (Search, "search", omitempty),
                   (Contracts, "contracts", omitempty), (Gid, "gid", omitempty),
                   (SortBy, "sortBy", omitempty))

struct TSIGReportResponse {
  std::optional<TSIGReportMeta> Metadata;
  std::vector<TSIGKeyResponse> Keys;
};
KORVEL_JSON_RECORD(TSIGReportResponse, (Metadata, "metadata"), (Keys, "keys", omitempty))

// The zone to create or change.
struct ZoneCreate {
  std::string Zone;
  std::string Type;  // PRIMARY, SECONDARY or ALIAS, any case
  std::vector<std::string> Masters;
  std::string Comment;
  bool SignAndServe = false;
  std::string SignAndServeAlgorithm;
  std::optional<TSIGKey> TsigKey;
  std::string Target;
  std::string EndCustomerID;
  std::string ContractID;

  std::string String() const;
};
KORVEL_JSON_RECORD(ZoneCreate, (Zone, "zone"), (Type, "type"), (Masters, "masters", omitempty),
                   (Comment, "comment", omitempty), (SignAndServe, "signAndServe"),
                   (SignAndServeAlgorithm, "signAndServeAlgorithm", omitempty),
                   (TsigKey, "tsigKey", omitempty), (Target, "target", omitempty),
                   (EndCustomerID, "endCustomerId", omitempty),
                   (ContractID, "contractId", omitempty))

// The zone as read.
struct ZoneResponse {
  std::string Zone;
  std::string Type;
  std::vector<std::string> Masters;
  std::string Comment;
  bool SignAndServe = false;
  std::string SignAndServeAlgorithm;
  std::optional<TSIGKey> TsigKey;
  std::string Target;
  std::string EndCustomerID;
  std::string ContractID;
  int64_t AliasCount = 0;
  std::string ActivationState;
  std::string LastActivationDate;
  std::string LastModifiedBy;
  std::string LastModifiedDate;
  std::string VersionId;

  std::string String() const;
};
KORVEL_JSON_RECORD(ZoneResponse, (Zone, "zone", omitempty), (Type, "type", omitempty),
                   (Masters, "masters", omitempty), (Comment, "comment", omitempty),
                   (SignAndServe, "signAndServe"),
                   (SignAndServeAlgorithm, "signAndServeAlgorithm", omitempty),
                   (TsigKey, "tsigKey", omitempty), (Target, "target", omitempty),
                   (EndCustomerID, "endCustomerId", omitempty),
                   (ContractID, "contractId", omitempty), (AliasCount, "aliasCount", omitempty),
                   (ActivationState, "activationState", omitempty),
                   (LastActivationDate, "lastActivationDate", omitempty),
                   (LastModifiedBy, "lastModifiedBy", omitempty),
                   (LastModifiedDate, "lastModifiedDate", omitempty),
                   (VersionId, "versionId", omitempty))

// Query values only.
struct ZoneQueryString {
  std::string Contract;
  std::string Group;
};

struct ZoneListQueryArgs {
  std::string ContractIDs;
  int64_t Page = 0;
  int64_t PageSize = 0;
  std::string Search;
  bool ShowAll = false;
  std::string SortBy;
  std::string Types;
};

struct ListMetadata {
  std::vector<std::string> ContractIDs;
  int64_t Page = 0;
  int64_t PageSize = 0;
  bool ShowAll = false;
  int64_t TotalElements = 0;
};
KORVEL_JSON_RECORD(ListMetadata, (ContractIDs, "contractIds"), (Page, "page"),
                   (PageSize, "pageSize"), (ShowAll, "showAll"), (TotalElements, "totalElements"))

struct ZoneListResponse {
  std::optional<ListMetadata> Metadata;
  std::vector<ZoneResponse> Zones;
};
KORVEL_JSON_RECORD(ZoneListResponse, (Metadata, "metadata", omitempty), (Zones, "zones", omitempty))

struct ChangeListResponse {
  std::string Zone;
  std::string ChangeTag;
  std::string ZoneVersionID;
  std::string LastModifiedDate;
  bool Stale = false;
};
KORVEL_JSON_RECORD(ChangeListResponse, (Zone, "zone", omitempty),
                   (ChangeTag, "changeTag", omitempty), (ZoneVersionID, "zoneVersionId", omitempty),
                   (LastModifiedDate, "lastModifiedDate", omitempty), (Stale, "stale", omitempty))

struct ZoneNamesResponse {
  std::vector<std::string> Names;
};
KORVEL_JSON_RECORD(ZoneNamesResponse, (Names, "names"))

struct ZoneNameTypesResponse {
  std::vector<std::string> Types;
};
KORVEL_JSON_RECORD(ZoneNameTypesResponse, (Types, "types"))

struct ZoneNameListResponse {
  std::vector<std::string> Zones;
  std::vector<std::string> Aliases;
};
KORVEL_JSON_RECORD(ZoneNameListResponse, (Zones, "zones"), (Aliases, "aliases", omitempty))

struct BulkZonesCreate {
  std::vector<ZoneCreate> Zones;
};
KORVEL_JSON_RECORD(BulkZonesCreate, (Zones, "zones"))

struct BulkZonesResponse {
  std::string RequestId;
  std::string ExpirationDate;
};
KORVEL_JSON_RECORD(BulkZonesResponse, (RequestId, "requestId"), (ExpirationDate, "expirationDate"))

struct BulkStatusResponse {
  std::string RequestId;
  int64_t ZonesSubmitted = 0;
  int64_t SuccessCount = 0;
  int64_t FailureCount = 0;
  bool IsComplete = false;
  std::string ExpirationDate;
};
KORVEL_JSON_RECORD(BulkStatusResponse, (RequestId, "requestId"), (ZonesSubmitted, "zonesSubmitted"),
                   (SuccessCount, "successCount"), (FailureCount, "failureCount"),
                   (IsComplete, "isComplete"), (ExpirationDate, "expirationDate"))

struct BulkFailedZone {
  std::string Zone;
  std::string FailureReason;
};
KORVEL_JSON_RECORD(BulkFailedZone, (Zone, "zone"), (FailureReason, "failureReason"))

struct BulkCreateResultResponse {
  std::string RequestId;
  std::vector<std::string> SuccessfullyCreatedZones;
  std::vector<BulkFailedZone> FailedZones;
};
KORVEL_JSON_RECORD(BulkCreateResultResponse, (RequestId, "requestId"),
                   (SuccessfullyCreatedZones, "successfullyCreatedZones"),
                   (FailedZones, "failedZones"))

struct BulkDeleteResultResponse {
  std::string RequestId;
  std::vector<std::string> SuccessfullyDeletedZones;
  std::vector<BulkFailedZone> FailedZones;
};
KORVEL_JSON_RECORD(BulkDeleteResultResponse, (RequestId, "requestId"),
                   (SuccessfullyDeletedZones, "successfullyDeletedZones"),
                   (FailedZones, "failedZones"))

struct Contract {
  std::string ContractID;
  std::vector<std::string> Authorities;
};
KORVEL_JSON_RECORD(Contract, (ContractID, "contractId"), (Authorities, "authorities"))

struct AuthorityResponse {
  std::vector<Contract> Contracts;
};
KORVEL_JSON_RECORD(AuthorityResponse, (Contracts, "contracts"))

// One record set (name and type) as the single-record operations write it.
struct RecordBody {
  std::string Name;
  std::string RecordType;
  int64_t TTL = 0;
  bool Active = false;
  std::vector<std::string> Target;  // the record data, one text per record

  base::error Validate() const;
  std::string String() const;
};
KORVEL_JSON_RECORD(RecordBody, (Name, "name", omitempty), (RecordType, "type", omitempty),
                   (TTL, "ttl", omitempty), (Active, "active", omitempty),
                   (Target, "rdata", omitempty))

struct Recordset {
  std::string Name;
  std::string Type;
  int64_t TTL = 0;
  std::vector<std::string> Rdata;

  base::error Validate() const;
  std::string String() const;
};
KORVEL_JSON_RECORD(Recordset, (Name, "name"), (Type, "type"), (TTL, "ttl"), (Rdata, "rdata"))

struct Recordsets {
  std::vector<Recordset> Recordsets;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(Recordsets, (Recordsets, "recordsets"))

struct MetadataH {
  int64_t LastPage = 0;
  int64_t Page = 0;
  int64_t PageSize = 0;
  bool ShowAll = false;
  int64_t TotalElements = 0;
};
KORVEL_JSON_RECORD(MetadataH, (LastPage, "lastPage"), (Page, "page"), (PageSize, "pageSize"),
                   (ShowAll, "showAll"), (TotalElements, "totalElements"))

struct RecordSetResponse {
  MetadataH Metadata;
  std::vector<Recordset> Recordsets;
};
KORVEL_JSON_RECORD(RecordSetResponse, (Metadata, "metadata"), (Recordsets, "recordsets"))

// Query values of GetRecordsets only.
struct RecordsetQueryArgs {
  int64_t Page = 0;
  int64_t PageSize = 0;
  std::string Search;
  bool ShowAll = false;
  std::string SortBy;
  std::string Types;
};

}  // namespace dns
