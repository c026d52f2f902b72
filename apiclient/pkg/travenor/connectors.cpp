#include "apiclient/pkg/travenor/connectors.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "base/regex/regex.h"
#include "base/validation/validation.h"

namespace travenor {

namespace validation = base::validation;

namespace {

// Letters, digits, underscores and hyphens only.
const base::regex::RegexpPtr& customHeaderNamePattern() {
  static const base::regex::RegexpPtr re = base::regex::MustCompile("^[A-Za-z0-9_-]+$");
  return re;
}

using requiredFields = std::initializer_list<std::pair<const char*, const std::string*>>;

// The rules every record shares: its own type, its required texts, and for the records that
// carry one the custom header pair (the name a token, name and value together).
validation::Errors connectorRules(const std::string& type, const char* own, requiredFields required,
                                  const std::string* headerName = nullptr,
                                  const std::string* headerValue = nullptr) {
  validation::Errors e{{"ConnectorType", validation::Validate(type, validation::Required,
                                                              validation::In(std::string(own)))}};
  for (const auto& [key, value] : required) {
    e[key] = validation::Validate(*value, validation::Required);
  }
  if (headerName && headerValue) {
    const std::string& name = *headerName;
    const std::string& value = *headerValue;
    e["CustomHeaderName"] =
        validation::Validate(name, validation::Required.When(!value.empty()),
                             validation::Match(customHeaderNamePattern()).When(!name.empty()));
    e["CustomHeaderValue"] = validation::Validate(value, validation::Required.When(!name.empty()));
  }
  return e;
}

}  // namespace

base::error Connector::Validate() const {
  if (!c_) return validation::ErrRequired;
  return c_->Validate();
}

base::Result<std::string> Connector::MarshalJSON() const {
  if (!c_) return {"null", nullptr};
  return c_->Encode();
}

base::error S3Connector::Validate() const {
  return connectorRules(ConnectorType, kConnectorType,
                        {{"AccessKey", &AccessKey},
                         {"Bucket", &Bucket},
                         {"ConnectorName", &ConnectorName},
                         {"Path", &Path},
                         {"Region", &Region},
                         {"SecretAccessKey", &SecretAccessKey}})
      .Filter();
}

base::error AzureConnector::Validate() const {
  return connectorRules(ConnectorType, kConnectorType,
                        {{"AccessKey", &AccessKey},
                         {"AccountName", &AccountName},
                         {"ConnectorName", &ConnectorName},
                         {"ContainerName", &ContainerName},
                         {"Path", &Path}})
      .Filter();
}

base::error DatadogConnector::Validate() const {
  return connectorRules(
             ConnectorType, kConnectorType,
             {{"AuthToken", &AuthToken}, {"ConnectorName", &ConnectorName}, {"URL", &URL}})
      .Filter();
}

base::error SplunkConnector::Validate() const {
  return connectorRules(ConnectorType, kConnectorType,
                        {{"ConnectorName", &ConnectorName},
                         {"EventCollectorToken", &EventCollectorToken},
                         {"URL", &URL}},
                        &CustomHeaderName, &CustomHeaderValue)
      .Filter();
}

base::error GCSConnector::Validate() const {
  return connectorRules(ConnectorType, kConnectorType,
                        {{"Bucket", &Bucket},
                         {"ConnectorName", &ConnectorName},
                         {"PrivateKey", &PrivateKey},
                         {"ProjectID", &ProjectID},
                         {"ServiceAccountName", &ServiceAccountName}})
      .Filter();
}

// A user name and password only with basic authentication; with "NONE" they go as given.
base::error CustomHTTPSConnector::Validate() const {
  const bool basic = AuthenticationType == "BASIC";
  auto e = connectorRules(ConnectorType, kConnectorType,
                          {{"ConnectorName", &ConnectorName}, {"URL", &URL}}, &CustomHeaderName,
                          &CustomHeaderValue);
  e["AuthenticationType"] = validation::Validate(AuthenticationType, validation::Required,
                                                 validation::In("BASIC", "NONE"));
  e["UserName"] = validation::Validate(UserName, validation::Required.When(basic));
  e["Password"] = validation::Validate(Password, validation::Required.When(basic));
  return e.Filter();
}

base::error SumoLogicConnector::Validate() const {
  return connectorRules(ConnectorType, kConnectorType,
                        {{"CollectorCode", &CollectorCode},
                         {"ConnectorName", &ConnectorName},
                         {"Endpoint", &Endpoint}},
                        &CustomHeaderName, &CustomHeaderValue)
      .Filter();
}

base::error OracleCloudStorageConnector::Validate() const {
  return connectorRules(ConnectorType, kConnectorType,
                        {{"AccessKey", &AccessKey},
                         {"Bucket", &Bucket},
                         {"ConnectorName", &ConnectorName},
                         {"Namespace", &Namespace},
                         {"Path", &Path},
                         {"Region", &Region},
                         {"SecretAccessKey", &SecretAccessKey}})
      .Filter();
}

base::error LogglyConnector::Validate() const {
  return connectorRules(ConnectorType, kConnectorType,
                        {{"ConnectorName", &ConnectorName},
                         {"Endpoint", &Endpoint},
                         {"AuthToken", &AuthToken}},
                        &CustomHeaderName, &CustomHeaderValue)
      .Filter();
}

base::error NewRelicConnector::Validate() const {
  return connectorRules(ConnectorType, kConnectorType,
                        {{"ConnectorName", &ConnectorName},
                         {"Endpoint", &Endpoint},
                         {"AuthToken", &AuthToken}},
                        &CustomHeaderName, &CustomHeaderValue)
      .Filter();
}

base::error ElasticsearchConnector::Validate() const {
  return connectorRules(ConnectorType, kConnectorType,
                        {{"ConnectorName", &ConnectorName},
                         {"Endpoint", &Endpoint},
                         {"UserName", &UserName},
                         {"Password", &Password},
                         {"IndexName", &IndexName}},
                        &CustomHeaderName, &CustomHeaderValue)
      .Filter();
}

}  // namespace travenor
