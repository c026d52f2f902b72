// The client of the log streaming configuration API: streams and their versions, activation and
// deactivation, activation history, the properties of a group and the dataset fields of a log
// template. Every operation checks its request, sends it through the session and compares the
// answer's status with the one it expects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/travenor/connectors.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace travenor {

using ActivationStatus = std::string;
using DelimiterType = std::string;
using FormatType = std::string;
using StreamType = std::string;
using TemplateName = std::string;
using TimeInSec = int64_t;

struct Frequency {
  travenor::TimeInSec TimeInSec = 0;
};
KORVEL_JSON_RECORD(Frequency, (TimeInSec, "timeInSec"))

struct Config {
  std::optional<DelimiterType> Delimiter;
  FormatType Format;
  travenor::Frequency Frequency;
  std::string UploadFilePrefix;
  std::string UploadFileSuffix;
};
KORVEL_JSON_RECORD(Config, (Delimiter, "delimiter", omitempty), (Format, "format", omitempty),
                   (Frequency, "frequency"), (UploadFilePrefix, "uploadFilePrefix", omitempty),
                   (UploadFileSuffix, "uploadFileSuffix", omitempty))

struct StreamConfiguration {
  bool ActivateNow = false;
  travenor::Config Config;
  std::vector<Connector> Connectors;
  std::string ContractID;
  std::vector<int64_t> DatasetFieldIDs;
  std::string EmailIDs;
  std::optional<int64_t> GroupID;
  std::vector<int64_t> PropertyIDs;
  std::string StreamName;
  travenor::StreamType StreamType;
  travenor::TemplateName TemplateName;
};
KORVEL_JSON_RECORD(StreamConfiguration, (ActivateNow, "activateNow"), (Config, "config"),
                   (Connectors, "connectors", omitempty), (ContractID, "contractId"),
                   (DatasetFieldIDs, "datasetFieldIds"), (EmailIDs, "emailIds", omitempty),
                   (GroupID, "groupId"), (PropertyIDs, "propertyIds"), (StreamName, "streamName"),
                   (StreamType, "streamType"), (TemplateName, "templateName"))

// ---------------------------------------------------------------------------------------------
// Requests

struct CreateStreamRequest {
  travenor::StreamConfiguration StreamConfiguration;
  base::error Validate() const;
};
struct UpdateStreamRequest {
  int64_t StreamID = 0;
  travenor::StreamConfiguration StreamConfiguration;
  base::error Validate() const;
};
struct GetStreamRequest {
  int64_t StreamID = 0;
  std::optional<int64_t> Version;
  base::error Validate() const;
};
struct DeleteStreamRequest {
  int64_t StreamID = 0;
  base::error Validate() const;
};
struct ListStreamsRequest {
  std::optional<int64_t> GroupID;
};
struct ActivateStreamRequest {
  int64_t StreamID = 0;
  base::error Validate() const;
};
struct DeactivateStreamRequest {
  int64_t StreamID = 0;
  base::error Validate() const;
};
struct GetActivationHistoryRequest {
  int64_t StreamID = 0;
  base::error Validate() const;
};
struct GetPropertiesRequest {
  int64_t GroupId = 0;
  std::string ProductId;
  base::error Validate() const;
};
struct GetPropertiesByGroupRequest {
  int64_t GroupId = 0;
  base::error Validate() const;
};
struct GetDatasetFieldsRequest {
  travenor::TemplateName TemplateName;
  base::error Validate() const;
};

// ---------------------------------------------------------------------------------------------
// Responses

struct StreamVersionKey {
  int64_t StreamID = 0;
  int64_t StreamVersionID = 0;
};
KORVEL_JSON_RECORD(StreamVersionKey, (StreamID, "streamId"), (StreamVersionID, "streamVersionId"))

struct StreamUpdate {
  travenor::StreamVersionKey StreamVersionKey;
};
KORVEL_JSON_RECORD(StreamUpdate, (StreamVersionKey, "streamVersionKey"))
struct ActivateStreamResponse {
  travenor::StreamVersionKey StreamVersionKey;
};
KORVEL_JSON_RECORD(ActivateStreamResponse, (StreamVersionKey, "streamVersionKey"))
struct DeactivateStreamResponse {
  travenor::StreamVersionKey StreamVersionKey;
};
KORVEL_JSON_RECORD(DeactivateStreamResponse, (StreamVersionKey, "streamVersionKey"))
struct DeleteStreamResponse {
  std::string Message;
};
KORVEL_JSON_RECORD(DeleteStreamResponse, (Message, "message"))

struct ActivationHistoryEntry {
  std::string CreatedBy;
  std::string CreatedDate;
  bool IsActive = false;
  int64_t StreamID = 0;
  int64_t StreamVersionID = 0;
};
KORVEL_JSON_RECORD(ActivationHistoryEntry, (CreatedBy, "createdBy"), (CreatedDate, "createdDate"),
                   (IsActive, "isActive"), (StreamID, "streamId"),
                   (StreamVersionID, "streamVersionId"))

struct Property {
  std::vector<std::string> Hostnames;
  std::string ProductID;
  std::string ProductName;
  int64_t PropertyID = 0;
  std::string PropertyName;
};
KORVEL_JSON_RECORD(Property, (Hostnames, "hostnames"), (ProductID, "productId"),
                   (ProductName, "productName"), (PropertyID, "propertyId"),
                   (PropertyName, "propertyName"))

struct DatasetFields {
  int64_t DatasetFieldID = 0;
  std::string DatasetFieldDescription;
  std::string DatasetFieldJsonKey;
  std::string DatasetFieldName;
  int64_t Order = 0;
};
KORVEL_JSON_RECORD(DatasetFields, (DatasetFieldID, "datasetFieldId"),
                   (DatasetFieldDescription, "datasetFieldDescription"),
                   (DatasetFieldJsonKey, "datasetFieldJsonKey"),
                   (DatasetFieldName, "datasetFieldName"), (Order, "order"))

struct DataSets {
  std::vector<travenor::DatasetFields> DatasetFields;
  std::string DatasetGroupDescription;
  std::string DatasetGroupName;
};
KORVEL_JSON_RECORD(DataSets, (DatasetFields, "datasetFields"),
                   (DatasetGroupDescription, "datasetGroupDescription"),
                   (DatasetGroupName, "datasetGroupName"))

// A failure reported for a stream.
struct Errors {
  std::string Detail;
  std::string Title;
  std::string Type;
};
KORVEL_JSON_RECORD(Errors, (Detail, "detail"), (Title, "title"), (Type, "type"))

// A destination as a stream read returns it; it carries no credential.
struct ConnectorDetails {
  std::string AuthenticationType;
  int64_t ConnectorID = 0;
  bool CompressLogs = false;
  std::string ConnectorName;
  std::string ConnectorType;
  std::string Path;
  std::string URL;
  std::string Endpoint;
  std::string IndexName;
  std::string ServiceAccountName;
  std::string ProjectID;
  std::string Service;
  std::string Bucket;
  std::string Tags;
  std::string Region;
  std::string AccountName;
  std::string Namespace;
  std::string ContainerName;
  std::string Source;
  std::string ContentType;
  std::string CustomHeaderName;
  std::string CustomHeaderValue;
  std::string TLSHostname;
  std::string MTLS;
};
KORVEL_JSON_RECORD(ConnectorDetails, (AuthenticationType, "authenticationType"),
                   (ConnectorID, "connectorId"), (CompressLogs, "compressLogs"),
                   (ConnectorName, "connectorName"), (ConnectorType, "connectorType"),
                   (Path, "path"), (URL, "url"), (Endpoint, "endpoint"), (IndexName, "indexName"),
                   (ServiceAccountName, "serviceAccountName"), (ProjectID, "projectId"),
                   (Service, "service"), (Bucket, "bucket"), (Tags, "tags"), (Region, "region"),
                   (AccountName, "accountName"), (Namespace, "namespace"),
                   (ContainerName, "containerName"), (Source, "source"),
                   (ContentType, "contentType"), (CustomHeaderName, "customHeaderName"),
                   (CustomHeaderValue, "customHeaderValue"), (TLSHostname, "tlsHostname"),
                   (MTLS, "mTLS"))

struct DetailedStreamVersion {
  travenor::ActivationStatus ActivationStatus;
  travenor::Config Config;
  std::vector<ConnectorDetails> Connectors;
  std::string ContractID;
  std::string CreatedBy;
  std::string CreatedDate;
  std::vector<DataSets> Datasets;
  std::string EmailIDs;
  std::vector<travenor::Errors> Errors;
  int64_t GroupID = 0;
  std::string GroupName;
  std::string ModifiedBy;
  std::string ModifiedDate;
  std::string ProductID;
  std::string ProductName;
  std::vector<Property> Properties;
  int64_t StreamID = 0;
  std::string StreamName;
  travenor::StreamType StreamType;
  int64_t StreamVersionID = 0;
  travenor::TemplateName TemplateName;
};
KORVEL_JSON_RECORD(DetailedStreamVersion, (ActivationStatus, "activationStatus"),
                   (Config, "config"), (Connectors, "connectors"), (ContractID, "contractId"),
                   (CreatedBy, "createdBy"), (CreatedDate, "createdDate"), (Datasets, "datasets"),
                   (EmailIDs, "emailIds"), (Errors, "errors"), (GroupID, "groupId"),
                   (GroupName, "groupName"), (ModifiedBy, "modifiedBy"),
                   (ModifiedDate, "modifiedDate"), (ProductID, "productId"),
                   (ProductName, "productName"), (Properties, "properties"), (StreamID, "streamId"),
                   (StreamName, "streamName"), (StreamType, "streamType"),
                   (StreamVersionID, "streamVersionId"), (TemplateName, "templateName"))

struct StreamDetails {
  travenor::ActivationStatus ActivationStatus;
  bool Archived = false;
  std::string Connectors;
  std::string ContractID;
  std::string CreatedBy;
  std::string CreatedDate;
  int64_t CurrentVersionID = 0;
  std::vector<travenor::Errors> Errors;
  int64_t GroupID = 0;
  std::string GroupName;
  std::vector<Property> Properties;
  int64_t StreamID = 0;
  std::string StreamName;
  std::string StreamTypeName;
  int64_t StreamVersionID = 0;
};
KORVEL_JSON_RECORD(StreamDetails, (ActivationStatus, "activationStatus"), (Archived, "archived"),
                   (Connectors, "connectors"), (ContractID, "contractId"), (CreatedBy, "createdBy"),
                   (CreatedDate, "createdDate"), (CurrentVersionID, "currentVersionId"),
                   (Errors, "errors"), (GroupID, "groupId"), (GroupName, "groupName"),
                   (Properties, "properties"), (StreamID, "streamId"), (StreamName, "streamName"),
                   (StreamTypeName, "streamTypeName"), (StreamVersionID, "streamVersionId"))

// ---------------------------------------------------------------------------------------------
// Errors

struct RequestErrors {
  std::string Type;
  std::string Title;
  std::string Instance;
  std::string Detail;
};
KORVEL_JSON_RECORD(RequestErrors, (Type, "type"), (Title, "title"),
                   (Instance, "instance", omitempty), (Detail, "detail"))

// The API's problem-details body of an answer whose status the operation does not expect.
class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  int64_t StatusCode = 0;
  std::vector<RequestErrors> Errors;

  // "API error: " and a line break, then the record as JSON indented by tabs.
  std::string Text() const override;
  // Another Error (or one wrapped in the target) of the same status and text, or this one.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type"), (Title, "title"), (Detail, "detail"),
                   (Instance, "instance"), (StatusCode, "statusCode"), (Errors, "errors"))

extern const base::error ErrStructValidation;

// clang-format off
#define TRAVENOR_OPERATIONS(OP)                                                                   \
  OP(ActivateStream, ActivateStreamResponse, ActivateStreamRequest, ErrActivateStream,            \
     "activate stream",                                                                           \
    (.method = "PUT", .path = "/travenor-config-api/v1/log/streams/%s/activate",                  \
     .segments = {Segment<&R::StreamID>}, .statuses = {202}, .pathWords = "parsing URL"))         \
  OP(CreateStream, StreamUpdate, CreateStreamRequest, ErrCreateStream, "creating stream",         \
    (.method = "POST", .path = "/travenor-config-api/v1/log/streams", .statuses = {202},          \
     .body = BodyMember<&R::StreamConfiguration>))                                                \
  OP(DeactivateStream, DeactivateStreamResponse, DeactivateStreamRequest, ErrDeactivateStream,    \
     "deactivate stream",                                                                         \
    (.method = "PUT", .path = "/travenor-config-api/v1/log/streams/%s/deactivate",                \
     .segments = {Segment<&R::StreamID>}, .statuses = {202}, .pathWords = "parsing URL"))         \
  OP(DeleteStream, DeleteStreamResponse, DeleteStreamRequest, ErrDeleteStream,                    \
     "deleting stream",                                                                           \
    (.method = "DELETE", .path = "/travenor-config-api/v1/log/streams/%s",                        \
     .segments = {Segment<&R::StreamID>}))                                                        \
  OP(GetActivationHistory, std::vector<ActivationHistoryEntry>, GetActivationHistoryRequest,      \
     ErrGetActivationHistory, "view activation history",                                          \
    (.method = "GET", .path = "/travenor-config-api/v1/log/streams/%s/activationHistory",         \
     .segments = {Segment<&R::StreamID>}, .pathWords = "parsing URL"))                            \
  OP(GetDatasetFields, std::vector<DataSets>, GetDatasetFieldsRequest, ErrGetDatasetFields,       \
     "list data set fields",                                                                      \
    (.method = "GET", .path = "/travenor-config-api/v1/log/datasets/template/%s",                 \
     .segments = {Segment<&R::TemplateName>}, .pathWords = "parsing URL"))                        \
  OP(GetProperties, std::vector<Property>, GetPropertiesRequest, ErrGetProperties,                \
     "list properties",                                                                           \
    (.method = "GET", .path = "/travenor-config-api/v1/log/properties/product/%s/group/%s",       \
     .segments = {Segment<&R::ProductId>, Segment<&R::GroupId>}, .pathWords = "parsing URL"))     \
  OP(GetPropertiesByGroup, std::vector<Property>, GetPropertiesByGroupRequest,                    \
     ErrGetPropertiesByGroup, "list properties by group",                                         \
    (.method = "GET", .path = "/travenor-config-api/v1/log/properties/group/%s",                  \
     .segments = {Segment<&R::GroupId>}, .pathWords = "parsing URL"))                             \
  OP(GetStream, DetailedStreamVersion, GetStreamRequest, ErrGetStream,                            \
     "fetching stream information",                                                               \
    (.method = "GET", .path = "/travenor-config-api/v1/log/streams/%s",                           \
     .segments = {Segment<&R::StreamID>}, .query = {QueryBy<&versionQuery>("version")}))          \
  OP(ListStreams, std::vector<StreamDetails>, ListStreamsRequest, ErrListStreams,                 \
     "listing streams",                                                                           \
    (.method = "GET", .path = "/travenor-config-api/v1/log/streams",                              \
     .query = {QueryBy<&groupQuery>("groupId")}))                                                 \
  OP(UpdateStream, StreamUpdate, UpdateStreamRequest, ErrUpdateStream, "updating stream",         \
    (.method = "PUT", .path = "/travenor-config-api/v1/log/streams/%s",                           \
     .segments = {Segment<&R::StreamID>}, .statuses = {202},                                      \
     .body = BodyMember<&R::StreamConfiguration>))
// clang-format on

TRAVENOR_OPERATIONS(OPERATION_ERROR_DECLARE)

// The operations in their slot order; each checks its request first. A failed check wraps
// ErrStructValidation, an unexpected status wraps the Error record, any other failure wraps the
// operation's fixed error. CreateStream and UpdateStream stamp every connector of the
// configuration with its type before the check, in the caller's records.
class TRV {
 public:
  virtual ~TRV() = default;
  TRAVENOR_OPERATIONS(OPERATION_VIRTUAL)
};

// A new client over the session; it keeps nothing else.
std::shared_ptr<TRV> Client(std::shared_ptr<session::Session> sess);

}  // namespace travenor
