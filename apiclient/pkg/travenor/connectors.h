// The eleven destination connectors of a log stream: one record per kind, each stamped with its
// kind and checked before it is sent. Nothing decodes them: a stream read returns its destination
// as ConnectorDetails, which carries no credential.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace travenor {

using ConnectorType = std::string;
using AuthenticationType = std::string;

// The members of the connector records whose attributes the provider marks sensitive (the
// credentials, the certificates and key, the user names and the index name): the trace dumps
// mask them in every request and answer.
inline constexpr std::array<std::string_view, 12> sensitiveConnectorMembers = {
    "accessKey",  "secretAccessKey", "authToken", "eventCollectorToken",
    "privateKey", "collectorCode",   "password",  "userName",
    "clientKey",  "clientCert",      "caCert",    "indexName"};

// A destination connector record, held by reference in a stream configuration.
class AbstractConnector {
 public:
  virtual ~AbstractConnector() = default;
  // Stores the record's own connector type in its ConnectorType field.
  virtual void SetConnectorType() = 0;
  // The field-error set of the record's rules, or null.
  virtual base::error Validate() const = 0;
  // The record's JSON object, "connectorType" first.
  virtual base::Result<std::string> Encode() const = 0;
};

// One element of a configuration's connector list: the caller's record, shared, so a stamp the
// client makes is seen by the caller.
class Connector {
 public:
  Connector() = default;
  Connector(std::shared_ptr<AbstractConnector> c)  // NOLINT(google-explicit-constructor)
      : c_(std::move(c)) {}
  AbstractConnector* operator->() const { return c_.get(); }
  AbstractConnector& operator*() const { return *c_; }
  const std::shared_ptr<AbstractConnector>& get() const { return c_; }

  base::error Validate() const;
  base::Result<std::string> MarshalJSON() const;

 private:
  std::shared_ptr<AbstractConnector> c_;
};

namespace detail {
// The kind's type text, the stamp and the encoding of a record type.
template <class Self>
class connectorOf : public AbstractConnector {
 public:
  void SetConnectorType() override {
    static_cast<Self*>(this)->ConnectorType = Self::kConnectorType;
  }
  base::Result<std::string> Encode() const override {
    return base::json::Marshal(static_cast<const Self&>(*this));
  }
};
}  // namespace detail

struct S3Connector final : detail::connectorOf<S3Connector> {
  static constexpr const char* kConnectorType = "S3";
  base::error Validate() const override;
  std::string ConnectorType;
  std::string AccessKey, Bucket, ConnectorName, Path, Region, SecretAccessKey;
};
KORVEL_JSON_RECORD(S3Connector, (ConnectorType, "connectorType"), (AccessKey, "accessKey"),
                   (Bucket, "bucket"), (ConnectorName, "connectorName"), (Path, "path"),
                   (Region, "region"), (SecretAccessKey, "secretAccessKey"))

struct AzureConnector final : detail::connectorOf<AzureConnector> {
  static constexpr const char* kConnectorType = "AZURE";
  base::error Validate() const override;
  std::string ConnectorType;
  std::string AccessKey, AccountName, ConnectorName, ContainerName, Path;
};
KORVEL_JSON_RECORD(AzureConnector, (ConnectorType, "connectorType"), (AccessKey, "accessKey"),
                   (AccountName, "accountName"), (ConnectorName, "connectorName"),
                   (ContainerName, "containerName"), (Path, "path"))

struct DatadogConnector final : detail::connectorOf<DatadogConnector> {
  static constexpr const char* kConnectorType = "DATADOG";
  base::error Validate() const override;
  std::string ConnectorType;
  std::string AuthToken;
  bool CompressLogs = false;
  std::string ConnectorName, Service, Source, Tags, URL;
};
KORVEL_JSON_RECORD(DatadogConnector, (ConnectorType, "connectorType"), (AuthToken, "authToken"),
                   (CompressLogs, "compressLogs"), (ConnectorName, "connectorName"),
                   (Service, "service", omitempty), (Source, "source", omitempty),
                   (Tags, "tags", omitempty), (URL, "url"))

struct SplunkConnector final : detail::connectorOf<SplunkConnector> {
  static constexpr const char* kConnectorType = "SPLUNK";
  base::error Validate() const override;
  std::string ConnectorType;
  bool CompressLogs = false;
  std::string ConnectorName, EventCollectorToken, URL, CustomHeaderName, CustomHeaderValue,
      TLSHostname, CACert, ClientCert, ClientKey;
};
KORVEL_JSON_RECORD(SplunkConnector, (ConnectorType, "connectorType"),
                   (CompressLogs, "compressLogs"), (ConnectorName, "connectorName"),
                   (EventCollectorToken, "eventCollectorToken"), (URL, "url"),
                   (CustomHeaderName, "customHeaderName", omitempty),
                   (CustomHeaderValue, "customHeaderValue", omitempty),
                   (TLSHostname, "tlsHostname", omitempty), (CACert, "caCert", omitempty),
                   (ClientCert, "clientCert", omitempty), (ClientKey, "clientKey", omitempty))

struct GCSConnector final : detail::connectorOf<GCSConnector> {
  static constexpr const char* kConnectorType = "GCS";
  base::error Validate() const override;
  std::string ConnectorType;
  std::string Bucket, ConnectorName, Path, PrivateKey, ProjectID, ServiceAccountName;
};
KORVEL_JSON_RECORD(GCSConnector, (ConnectorType, "connectorType"), (Bucket, "bucket"),
                   (ConnectorName, "connectorName"), (Path, "path", omitempty),
                   (PrivateKey, "privateKey"), (ProjectID, "projectId"),
                   (ServiceAccountName, "serviceAccountName"))

struct CustomHTTPSConnector final : detail::connectorOf<CustomHTTPSConnector> {
  static constexpr const char* kConnectorType = "HTTPS";
  base::error Validate() const override;
  std::string ConnectorType;
  std::string AuthenticationType;
  bool CompressLogs = false;
  std::string ConnectorName, Password, URL, UserName, ContentType, CustomHeaderName,
      CustomHeaderValue, TLSHostname, CACert, ClientCert, ClientKey;
};
KORVEL_JSON_RECORD(CustomHTTPSConnector, (ConnectorType, "connectorType"),
                   (AuthenticationType, "authenticationType"), (CompressLogs, "compressLogs"),
                   (ConnectorName, "connectorName"), (Password, "password", omitempty),
                   (URL, "url"), (UserName, "userName", omitempty),
                   (ContentType, "contentType", omitempty),
                   (CustomHeaderName, "customHeaderName", omitempty),
                   (CustomHeaderValue, "customHeaderValue", omitempty),
                   (TLSHostname, "tlsHostname", omitempty), (CACert, "caCert", omitempty),
                   (ClientCert, "clientCert", omitempty), (ClientKey, "clientKey", omitempty))

struct SumoLogicConnector final : detail::connectorOf<SumoLogicConnector> {
  static constexpr const char* kConnectorType = "SUMO_LOGIC";
  base::error Validate() const override;
  std::string ConnectorType;
  std::string CollectorCode;
  bool CompressLogs = false;
  std::string ConnectorName, Endpoint, ContentType, CustomHeaderName, CustomHeaderValue;
};
KORVEL_JSON_RECORD(SumoLogicConnector, (ConnectorType, "connectorType"),
                   (CollectorCode, "collectorCode"), (CompressLogs, "compressLogs"),
                   (ConnectorName, "connectorName"), (Endpoint, "endpoint"),
                   (ContentType, "contentType", omitempty),
                   (CustomHeaderName, "customHeaderName", omitempty),
                   (CustomHeaderValue, "customHeaderValue", omitempty))

struct OracleCloudStorageConnector final : detail::connectorOf<OracleCloudStorageConnector> {
  static constexpr const char* kConnectorType = "Oracle_Cloud_Storage";
  base::error Validate() const override;
  std::string ConnectorType;
  std::string AccessKey, Bucket, ConnectorName, Namespace, Path, Region, SecretAccessKey;
};
KORVEL_JSON_RECORD(OracleCloudStorageConnector, (ConnectorType, "connectorType"),
                   (AccessKey, "accessKey"), (Bucket, "bucket"), (ConnectorName, "connectorName"),
                   (Namespace, "namespace"), (Path, "path"), (Region, "region"),
                   (SecretAccessKey, "secretAccessKey"))

struct LogglyConnector final : detail::connectorOf<LogglyConnector> {
  static constexpr const char* kConnectorType = "LOGGLY";
  base::error Validate() const override;
  std::string ConnectorType;
  std::string ConnectorName, Endpoint, AuthToken, Tags, ContentType, CustomHeaderName,
      CustomHeaderValue;
};
KORVEL_JSON_RECORD(LogglyConnector, (ConnectorType, "connectorType"),
                   (ConnectorName, "connectorName"), (Endpoint, "endpoint"),
                   (AuthToken, "authToken"), (Tags, "tags", omitempty),
                   (ContentType, "contentType", omitempty),
                   (CustomHeaderName, "customHeaderName", omitempty),
                   (CustomHeaderValue, "customHeaderValue", omitempty))

struct NewRelicConnector final : detail::connectorOf<NewRelicConnector> {
  static constexpr const char* kConnectorType = "NEWRELIC";
  base::error Validate() const override;
  std::string ConnectorType;
  std::string ConnectorName, Endpoint, AuthToken, ContentType, CustomHeaderName, CustomHeaderValue;
};
KORVEL_JSON_RECORD(NewRelicConnector, (ConnectorType, "connectorType"),
                   (ConnectorName, "connectorName"), (Endpoint, "endpoint"),
                   (AuthToken, "authToken"), (ContentType, "contentType", omitempty),
                   (CustomHeaderName, "customHeaderName", omitempty),
                   (CustomHeaderValue, "customHeaderValue", omitempty))

struct ElasticsearchConnector final : detail::connectorOf<ElasticsearchConnector> {
  static constexpr const char* kConnectorType = "ELASTICSEARCH";
  base::error Validate() const override;
  std::string ConnectorType;
  std::string ConnectorName, Endpoint, IndexName, UserName, Password, ContentType, CustomHeaderName,
      CustomHeaderValue, TLSHostname, CACert, ClientCert, ClientKey;
};
KORVEL_JSON_RECORD(ElasticsearchConnector, (ConnectorType, "connectorType"),
                   (ConnectorName, "connectorName"), (Endpoint, "endpoint"),
                   (IndexName, "indexName"), (UserName, "userName"), (Password, "password"),
                   (ContentType, "contentType", omitempty),
                   (CustomHeaderName, "customHeaderName", omitempty),
                   (CustomHeaderValue, "customHeaderValue", omitempty),
                   (TLSHostname, "tlsHostname", omitempty), (CACert, "caCert", omitempty),
                   (ClientCert, "clientCert", omitempty), (ClientKey, "clientKey", omitempty))

}  // namespace travenor
