#include "pkg/providers/travenor/connectors.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "base/fmt/fmt.h"

namespace providers::travenor {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

enum class Mode : uint8_t { Required, Optional, Computed };
enum class Default : uint8_t { None, EmptyText, False, True };

// One attribute of a block: its schema, the record field the getter fills (null: not sent) and
// the details field the mapper reads (null: carried over from the resource data when sent).
struct connectorAttr {
  const char* name;
  sdk::schema::ValueType type;
  Mode mode;
  Default dflt = Default::None;
  bool sensitive = false;
  void (*send)(trv::AbstractConnector& c, const Any& v) = nullptr;
  Any (*read)(const trv::ConnectorDetails& d) = nullptr;
  const char* description = "";
};

template <class C, auto M>
void sendText(trv::AbstractConnector& c, const Any& v) {
  const std::string* s = v.AsString();
  static_cast<C&>(c).*M = s ? *s : std::string();
}
template <class C, auto M>
void sendBool(trv::AbstractConnector& c, const Any& v) {
  const bool* b = v.AsBool();
  static_cast<C&>(c).*M = b && *b;
}
template <auto M>
Any readField(const trv::ConnectorDetails& d) {
  return Any(d.*M);
}
// Compared byte for byte: "enabled" is not "Enabled".
Any readMTLS(const trv::ConnectorDetails& d) {
  return Any(d.MTLS == "Enabled");
}

template <class C>
std::shared_ptr<trv::AbstractConnector> makeConnector() {
  return std::make_shared<C>();
}

struct connectorKind {
  const char* type;
  const char* block;
  std::shared_ptr<trv::AbstractConnector> (*make)();
  std::span<const connectorAttr> attrs;
};

using sdk::schema::TypeBool;
using sdk::schema::TypeInt;
using sdk::schema::TypeString;
using D = trv::ConnectorDetails;

// The attributes several blocks share, for a record type C.
template <class C>
struct common {
  static constexpr connectorAttr name{"connector_name",
                                      TypeString,
                                      Mode::Required,
                                      Default::None,
                                      false,
                                      sendText<C, &C::ConnectorName>,
                                      readField<&D::ConnectorName>,
                                      "The name of the connector"};
  static constexpr connectorAttr id{"connector_id",
                                    TypeInt,
                                    Mode::Computed,
                                    Default::None,
                                    false,
                                    nullptr,
                                    readField<&D::ConnectorID>,
                                    "The identifier of the connector of the stream"};
  static constexpr connectorAttr compressComputed{"compress_logs",
                                                  TypeBool,
                                                  Mode::Computed,
                                                  Default::None,
                                                  false,
                                                  nullptr,
                                                  readField<&D::CompressLogs>,
                                                  "Whether the logs are compressed"};
  static constexpr connectorAttr compressOff{"compress_logs",
                                             TypeBool,
                                             Mode::Optional,
                                             Default::False,
                                             false,
                                             sendBool<C, &C::CompressLogs>,
                                             readField<&D::CompressLogs>,
                                             "Whether the logs are compressed"};
  static constexpr connectorAttr compressOn{"compress_logs",
                                            TypeBool,
                                            Mode::Optional,
                                            Default::True,
                                            false,
                                            sendBool<C, &C::CompressLogs>,
                                            readField<&D::CompressLogs>,
                                            "Whether the logs are compressed"};
  static constexpr connectorAttr mTLS{
      "m_tls", TypeBool, Mode::Computed, Default::None,
      false,   nullptr,  readMTLS,       "Whether mutual TLS is enabled"};
};

// A text attribute: Required, read back from the details field F (or carried over when F is
// null and it is sent).
template <class C, auto M, auto F>
constexpr connectorAttr text(const char* name, Mode mode, bool sensitive, const char* description,
                             Default dflt = Default::None) {
  connectorAttr a{name, TypeString, mode, dflt, sensitive, sendText<C, M>, nullptr, description};
  if constexpr (!std::is_null_pointer_v<decltype(F)>) a.read = readField<F>;
  return a;
}
constexpr Mode Req = Mode::Required;
constexpr Mode Opt = Mode::Optional;

template <class C>
constexpr connectorAttr contentType() {
  return text<C, &C::ContentType, &D::ContentType>("content_type", Opt, false,
                                                   "The content type to pass in the log file");
}
template <class C>
constexpr connectorAttr headerName() {
  return text<C, &C::CustomHeaderName, &D::CustomHeaderName>(
      "custom_header_name", Opt, false, "The name of the custom request header");
}
template <class C>
constexpr connectorAttr headerValue() {
  return text<C, &C::CustomHeaderValue, &D::CustomHeaderValue>("custom_header_value", Opt, false,
                                                               "The custom request header's value");
}
template <class C>
constexpr connectorAttr tlsHostname() {
  return text<C, &C::TLSHostname, &D::TLSHostname>(
      "tls_hostname", Opt, false,
      "The host name that verifies the destination's certificate; by default the endpoint "
      "URL's");
}
template <class C>
constexpr connectorAttr caCert() {
  return text<C, &C::CACert, nullptr>("ca_cert", Opt, true,
                                      "The certification authority's certificate in PEM form");
}
template <class C>
constexpr connectorAttr clientCert() {
  return text<C, &C::ClientCert, nullptr>("client_cert", Opt, true,
                                          "The client certificate in PEM form");
}
template <class C>
constexpr connectorAttr clientKey() {
  return text<C, &C::ClientKey, nullptr>("client_key", Opt, true,
                                         "The client's private key in unencrypted PKCS #8 form");
}

using S3 = trv::S3Connector;
constexpr connectorAttr s3Attrs[] = {
    text<S3, &S3::AccessKey, nullptr>("access_key", Req, true,
                                      "The access key identifier of the Amazon S3 account"),
    text<S3, &S3::Bucket, &D::Bucket>("bucket", Req, false, "The name of the bucket"),
    common<S3>::compressComputed,
    common<S3>::id,
    common<S3>::name,
    text<S3, &S3::Path, &D::Path>("path", Req, false, "The folder inside the bucket"),
    text<S3, &S3::Region, &D::Region>("region", Req, false, "The region of the bucket"),
    text<S3, &S3::SecretAccessKey, nullptr>("secret_access_key", Req, true,
                                            "The secret access key of the account"),
};

using Azure = trv::AzureConnector;
constexpr connectorAttr azureAttrs[] = {
    text<Azure, &Azure::AccessKey, nullptr>("access_key", Req, true,
                                            "The access key of the Azure Storage account"),
    text<Azure, &Azure::AccountName, &D::AccountName>("account_name", Req, false,
                                                      "The storage account name"),
    common<Azure>::compressComputed,
    common<Azure>::id,
    common<Azure>::name,
    text<Azure, &Azure::ContainerName, &D::ContainerName>("container_name", Req, false,
                                                          "The storage container name"),
    text<Azure, &Azure::Path, &D::Path>("path", Req, false, "The folder inside the container"),
};

using Datadog = trv::DatadogConnector;
constexpr connectorAttr datadogAttrs[] = {
    text<Datadog, &Datadog::AuthToken, nullptr>("auth_token", Req, true,
                                                "The API key of the Datadog account"),
    common<Datadog>::compressOff,
    common<Datadog>::id,
    common<Datadog>::name,
    text<Datadog, &Datadog::Service, &D::Service>(
        "service", Opt, false, "The service of the Datadog connector", Default::EmptyText),
    text<Datadog, &Datadog::Source, &D::Source>(
        "source", Opt, false, "The source of the Datadog connector", Default::EmptyText),
    text<Datadog, &Datadog::Tags, &D::Tags>("tags", Opt, false, "The tags of the Datadog connector",
                                            Default::EmptyText),
    text<Datadog, &Datadog::URL, &D::URL>("url", Req, false,
                                          "The Datadog endpoint that receives the logs"),
};

using Splunk = trv::SplunkConnector;
constexpr connectorAttr splunkAttrs[] = {
    common<Splunk>::compressOn,
    common<Splunk>::id,
    common<Splunk>::name,
    headerName<Splunk>(),
    headerValue<Splunk>(),
    text<Splunk, &Splunk::EventCollectorToken, nullptr>(
        "event_collector_token", Req, true, "The Event Collector token of the Splunk account"),
    text<Splunk, &Splunk::URL, &D::URL>("url", Req, false,
                                        "The raw-event Splunk URL that receives the logs"),
    tlsHostname<Splunk>(),
    caCert<Splunk>(),
    clientCert<Splunk>(),
    clientKey<Splunk>(),
    common<Splunk>::mTLS,
};

using GCS = trv::GCSConnector;
constexpr connectorAttr gcsAttrs[] = {
    text<GCS, &GCS::Bucket, &D::Bucket>("bucket", Req, false, "The name of the storage bucket"),
    common<GCS>::compressComputed,
    common<GCS>::id,
    common<GCS>::name,
    text<GCS, &GCS::Path, &D::Path>("path", Opt, false, "The folder inside the bucket",
                                    Default::EmptyText),
    text<GCS, &GCS::PrivateKey, nullptr>(
        "private_key", Req, true,
        "The contents of the JSON private key of the Google Cloud service account"),
    text<GCS, &GCS::ProjectID, &D::ProjectID>("project_id", Req, false, "The Google Cloud project"),
    text<GCS, &GCS::ServiceAccountName, &D::ServiceAccountName>(
        "service_account_name", Req, false,
        "The service account allowed to create storage objects"),
};

using HTTPS = trv::CustomHTTPSConnector;
constexpr connectorAttr httpsAttrs[] = {
    text<HTTPS, &HTTPS::AuthenticationType, &D::AuthenticationType>(
        "authentication_type", Req, false,
        "Either NONE for no authentication, or BASIC for username and password authentication"),
    common<HTTPS>::compressOff,
    common<HTTPS>::id,
    common<HTTPS>::name,
    contentType<HTTPS>(),
    headerName<HTTPS>(),
    headerValue<HTTPS>(),
    text<HTTPS, &HTTPS::Password, nullptr>(
        "password", Opt, true, "The password for basic authentication", Default::EmptyText),
    text<HTTPS, &HTTPS::URL, &D::URL>("url", Req, false, "The URL that receives the logs"),
    text<HTTPS, &HTTPS::UserName, nullptr>(
        "user_name", Opt, true, "The user name for basic authentication", Default::EmptyText),
    tlsHostname<HTTPS>(),
    caCert<HTTPS>(),
    clientCert<HTTPS>(),
    clientKey<HTTPS>(),
    common<HTTPS>::mTLS,
};

using Sumo = trv::SumoLogicConnector;
constexpr connectorAttr sumoAttrs[] = {
    text<Sumo, &Sumo::CollectorCode, nullptr>("collector_code", Req, true,
                                              "The HTTP collector code of the endpoint"),
    common<Sumo>::compressOn,
    common<Sumo>::id,
    contentType<Sumo>(),
    headerName<Sumo>(),
    headerValue<Sumo>(),
    common<Sumo>::name,
    text<Sumo, &Sumo::Endpoint, &D::Endpoint>("endpoint", Req, false,
                                              "The collection endpoint that receives the logs"),
};

using Oracle = trv::OracleCloudStorageConnector;
constexpr connectorAttr oracleAttrs[] = {
    text<Oracle, &Oracle::AccessKey, nullptr>(
        "access_key", Req, true, "The access key identifier of the Oracle Cloud account"),
    text<Oracle, &Oracle::Bucket, &D::Bucket>("bucket", Req, false, "The name of the bucket"),
    common<Oracle>::compressComputed,
    common<Oracle>::id,
    common<Oracle>::name,
    text<Oracle, &Oracle::Namespace, &D::Namespace>("namespace", Req, false,
                                                    "The namespace of the storage account"),
    text<Oracle, &Oracle::Path, &D::Path>("path", Req, false, "The folder inside the bucket"),
    text<Oracle, &Oracle::Region, &D::Region>("region", Req, false, "The region of the bucket"),
    text<Oracle, &Oracle::SecretAccessKey, nullptr>("secret_access_key", Req, true,
                                                    "The secret access key of the account"),
};

using Loggly = trv::LogglyConnector;
constexpr connectorAttr logglyAttrs[] = {
    common<Loggly>::name,
    text<Loggly, &Loggly::Endpoint, &D::Endpoint>(
        "endpoint", Req, false, "The bulk endpoint URL, without the endpoint code"),
    text<Loggly, &Loggly::AuthToken, nullptr>("auth_token", Req, true,
                                              "The endpoint code of the Loggly bulk endpoint"),
    text<Loggly, &Loggly::Tags, &D::Tags>("tags", Opt, false,
                                          "The tags to segment and filter log events"),
    contentType<Loggly>(),
    headerName<Loggly>(),
    headerValue<Loggly>(),
};

using NewRelic = trv::NewRelicConnector;
constexpr connectorAttr newRelicAttrs[] = {
    common<NewRelic>::name,
    text<NewRelic, &NewRelic::Endpoint, &D::Endpoint>("endpoint", Req, false,
                                                      "The New Relic log endpoint URL"),
    text<NewRelic, &NewRelic::AuthToken, nullptr>("auth_token", Req, true,
                                                  "The log API token of the New Relic account"),
    contentType<NewRelic>(),
    headerName<NewRelic>(),
    headerValue<NewRelic>(),
};

using Elastic = trv::ElasticsearchConnector;
constexpr connectorAttr elasticAttrs[] = {
    common<Elastic>::name,
    text<Elastic, &Elastic::Endpoint, &D::Endpoint>(
        "endpoint", Req, false, "The bulk endpoint URL, without the index name"),
    text<Elastic, &Elastic::UserName, nullptr>("user_name", Req, true,
                                               "The user name for basic access authentication"),
    text<Elastic, &Elastic::Password, nullptr>("password", Req, true,
                                               "The password for basic access authentication"),
    // Sensitive, yet read back: the platform returns it.
    text<Elastic, &Elastic::IndexName, &D::IndexName>("index_name", Req, true,
                                                      "The index that stores the log files"),
    contentType<Elastic>(),
    headerName<Elastic>(),
    headerValue<Elastic>(),
    tlsHostname<Elastic>(),
    caCert<Elastic>(),
    clientCert<Elastic>(),
    clientKey<Elastic>(),
    common<Elastic>::mTLS,
};

// The kinds in the order of connectorBlockNames.
constexpr connectorKind connectorKinds[] = {
    {"AZURE", "azure_connector", makeConnector<Azure>, azureAttrs},
    {"DATADOG", "datadog_connector", makeConnector<Datadog>, datadogAttrs},
    {"ELASTICSEARCH", "elasticsearch_connector", makeConnector<Elastic>, elasticAttrs},
    {"GCS", "gcs_connector", makeConnector<GCS>, gcsAttrs},
    {"HTTPS", "https_connector", makeConnector<HTTPS>, httpsAttrs},
    {"LOGGLY", "loggly_connector", makeConnector<Loggly>, logglyAttrs},
    {"NEWRELIC", "new_relic_connector", makeConnector<NewRelic>, newRelicAttrs},
    {"Oracle_Cloud_Storage", "oracle_connector", makeConnector<Oracle>, oracleAttrs},
    {"S3", "s3_connector", makeConnector<S3>, s3Attrs},
    {"SPLUNK", "splunk_connector", makeConnector<Splunk>, splunkAttrs},
    {"SUMO_LOGIC", "sumologic_connector", makeConnector<Sumo>, sumoAttrs},
};

const connectorKind* kindOfBlock(std::string_view block) {
  for (const auto& k : connectorKinds) {
    if (block == k.block) return &k;
  }
  return nullptr;
}
const connectorKind* kindOfType(std::string_view type) {
  for (const auto& k : connectorKinds) {
    if (type == k.type) return &k;
  }
  return nullptr;
}

Schema attributeSchema(const connectorAttr& a) {
  Schema s{.Type = a.type,
           .Required = a.mode == Mode::Required,
           .Optional = a.mode == Mode::Optional,
           .Computed = a.mode == Mode::Computed,
           .Description = a.description,
           .Sensitive = a.sensitive};
  switch (a.dflt) {
    case Default::None:
      break;
    case Default::EmptyText:
      s.Default = Any(std::string());
      break;
    case Default::False:
      s.Default = Any(false);
      break;
    case Default::True:
      s.Default = Any(true);
      break;
  }
  if (std::string_view(a.name) == "authentication_type") {
    s.ValidateDiagFunc = tf::ValidateStringInSlice({"NONE", "BASIC"});
  }
  return s;
}

// The record of a block's value; every attribute of the schema is in the value.
std::shared_ptr<trv::AbstractConnector> getConnector(const connectorKind& kind,
                                                     const AnyMap& value) {
  auto c = kind.make();
  for (const auto& a : kind.attrs) {
    if (!a.send) continue;
    auto it = value.find(a.name);
    a.send(*c, it == value.end() ? Any() : it->second);
  }
  return c;
}

// The block from the details; credentials, which the platform never returns, from the block's
// current value (setNonNilItemsFromState).
AnyMap mapConnector(const connectorKind& kind, const trv::ConnectorDetails& details,
                    const AnyMap* current) {
  AnyMap out;
  for (const auto& a : kind.attrs) {
    if (a.read) {
      out[a.name] = a.read(details);
      continue;
    }
    out[a.name] = Any(std::string());
    if (!current) continue;
    auto it = current->find(a.name);
    if (it != current->end() && !it->second.IsNil()) out[a.name] = it->second;
  }
  return out;
}

}  // namespace

bool SensitiveConnectorAttribute(std::string_view name) {
  for (const auto& k : connectorKinds) {
    for (const auto& a : k.attrs) {
      if (a.sensitive && name == a.name) return true;
    }
  }
  return false;
}

void AddConnectorBlocks(std::map<std::string, Schema>& schema,
                        sdk::schema::SchemaDiffSuppressFunc sumologicSuppress) {
  for (const auto& k : connectorKinds) {
    sdk::schema::Resource block;
    for (const auto& a : k.attrs) block.Schema[a.name] = attributeSchema(a);
    Schema s{.Type = sdk::schema::TypeSet,
             .Optional = true,
             .Elem = sdk::schema::Elem(std::move(block)),
             .MaxItems = 1};
    const std::string_view name = k.block;
    if (name == "s3_connector") {
      s.ExactlyOneOf.assign(connectorBlockNames.begin(), connectorBlockNames.end());
    }
    if (name == "sumologic_connector") s.DiffSuppressFunc = sumologicSuppress;
    schema[k.block] = std::move(s);
  }
}

base::Result<std::vector<trv::Connector>> GetConnectors(tf::ResourceDataFetcher d,
                                                        std::span<const std::string_view> names) {
  auto found = tf::GetExactlyOneOf(d, std::vector<std::string>(names.begin(), names.end()));
  if (found.err) return {{}, base::New("missing connector definition")};
  if (found.set.Len() == 0) return {{}, base::Errorf("no connectors for %s", found.key)};
  const auto items = found.set.List();
  const AnyMap* value = items.front().AsMap();
  if (!value) return {{}, base::Errorf("invalid connector data (%s)", found.key)};
  const connectorKind* kind = kindOfBlock(found.key);
  if (!kind) return {{}, base::Errorf("cannot find getter function for %s connector", found.key)};
  return {{trv::Connector(getConnector(*kind, *value))}, nullptr};
}

base::Result<BlockValue> ConnectorToMap(const std::vector<trv::ConnectorDetails>& connectors,
                                        tf::ResourceDataFetcher d) {
  if (connectors.size() != 1) return {{}, nullptr};
  const auto& details = connectors.front();
  const connectorKind* kind = kindOfType(details.ConnectorType);
  if (!kind) {
    return {
        {},
        base::Errorf("cannot find resource name for connector type: %s", details.ConnectorType)};
  }
  auto [set, err] = tf::GetSetValue(kind->block, d);
  if (err && !base::Is(err, tf::ErrValueMissing)) return {{}, err};
  sdk::schema::AnyList items = set.List();
  const AnyMap* current = items.empty() ? nullptr : items.front().AsMap();
  return {{kind->block, mapConnector(*kind, details, current)}, nullptr};
}

}  // namespace providers::travenor
