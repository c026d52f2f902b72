#include "apiclient/pkg/travenor/connectors.h"

#include <string_view>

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

base::error connectorTypeRule(const std::string& value, const char* own) {
  return validation::Validate(value, validation::Required, validation::In(std::string(own)));
}

base::error requiredText(const std::string& value) {
  return validation::Validate(value, validation::Required);
}

// The header's name and value go together; the name is a token.
void customHeaderRules(validation::Errors& e, const std::string& name, const std::string& value) {
  e["CustomHeaderName"] =
      validation::Validate(name, validation::Required.When(!value.empty()),
                           validation::Match(customHeaderNamePattern()).When(!name.empty()));
  e["CustomHeaderValue"] = validation::Validate(value, validation::Required.When(!name.empty()));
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
  return validation::Errors{
      {"ConnectorType", connectorTypeRule(ConnectorType, kConnectorType)},
      {"AccessKey", requiredText(AccessKey)},
      {"Bucket", requiredText(Bucket)},
      {"ConnectorName", requiredText(ConnectorName)},
      {"Path", requiredText(Path)},
      {"Region", requiredText(Region)},
      {"SecretAccessKey", requiredText(SecretAccessKey)},
  }
      .Filter();
}

base::error AzureConnector::Validate() const {
  return validation::Errors{
      {"ConnectorType", connectorTypeRule(ConnectorType, kConnectorType)},
      {"AccessKey", requiredText(AccessKey)},
      {"AccountName", requiredText(AccountName)},
      {"ConnectorName", requiredText(ConnectorName)},
      {"ContainerName", requiredText(ContainerName)},
      {"Path", requiredText(Path)},
  }
      .Filter();
}

base::error DatadogConnector::Validate() const {
  return validation::Errors{
      {"ConnectorType", connectorTypeRule(ConnectorType, kConnectorType)},
      {"AuthToken", requiredText(AuthToken)},
      {"ConnectorName", requiredText(ConnectorName)},
      {"URL", requiredText(URL)},
  }
      .Filter();
}

base::error SplunkConnector::Validate() const {
  validation::Errors e{
      {"ConnectorType", connectorTypeRule(ConnectorType, kConnectorType)},
      {"ConnectorName", requiredText(ConnectorName)},
      {"EventCollectorToken", requiredText(EventCollectorToken)},
      {"URL", requiredText(URL)},
  };
  customHeaderRules(e, CustomHeaderName, CustomHeaderValue);
  return e.Filter();
}

base::error GCSConnector::Validate() const {
  return validation::Errors{
      {"ConnectorType", connectorTypeRule(ConnectorType, kConnectorType)},
      {"Bucket", requiredText(Bucket)},
      {"ConnectorName", requiredText(ConnectorName)},
      {"PrivateKey", requiredText(PrivateKey)},
      {"ProjectID", requiredText(ProjectID)},
      {"ServiceAccountName", requiredText(ServiceAccountName)},
  }
      .Filter();
}

base::error CustomHTTPSConnector::Validate() const {
  const bool basic = AuthenticationType == "BASIC";
  validation::Errors e{
      {"ConnectorType", connectorTypeRule(ConnectorType, kConnectorType)},
      {"AuthenticationType", validation::Validate(AuthenticationType, validation::Required,
                                                  validation::In("BASIC", "NONE"))},
      {"ConnectorName", requiredText(ConnectorName)},
      {"URL", requiredText(URL)},
      {"UserName", validation::Validate(UserName, validation::Required.When(basic))},
      {"Password", validation::Validate(Password, validation::Required.When(basic))},
  };
  customHeaderRules(e, CustomHeaderName, CustomHeaderValue);
  return e.Filter();
}

base::error SumoLogicConnector::Validate() const {
  validation::Errors e{
      {"ConnectorType", connectorTypeRule(ConnectorType, kConnectorType)},
      {"CollectorCode", requiredText(CollectorCode)},
      {"ConnectorName", requiredText(ConnectorName)},
      {"Endpoint", requiredText(Endpoint)},
  };
  customHeaderRules(e, CustomHeaderName, CustomHeaderValue);
  return e.Filter();
}

base::error OracleCloudStorageConnector::Validate() const {
  return validation::Errors{
      {"ConnectorType", connectorTypeRule(ConnectorType, kConnectorType)},
      {"AccessKey", requiredText(AccessKey)},
      {"Bucket", requiredText(Bucket)},
      {"ConnectorName", requiredText(ConnectorName)},
      {"Namespace", requiredText(Namespace)},
      {"Path", requiredText(Path)},
      {"Region", requiredText(Region)},
      {"SecretAccessKey", requiredText(SecretAccessKey)},
  }
      .Filter();
}

base::error LogglyConnector::Validate() const {
  validation::Errors e{
      {"ConnectorType", connectorTypeRule(ConnectorType, kConnectorType)},
      {"ConnectorName", requiredText(ConnectorName)},
      {"Endpoint", requiredText(Endpoint)},
      {"AuthToken", requiredText(AuthToken)},
  };
  customHeaderRules(e, CustomHeaderName, CustomHeaderValue);
  return e.Filter();
}

base::error NewRelicConnector::Validate() const {
  validation::Errors e{
      {"ConnectorType", connectorTypeRule(ConnectorType, kConnectorType)},
      {"ConnectorName", requiredText(ConnectorName)},
      {"Endpoint", requiredText(Endpoint)},
      {"AuthToken", requiredText(AuthToken)},
  };
  customHeaderRules(e, CustomHeaderName, CustomHeaderValue);
  return e.Filter();
}

base::error ElasticsearchConnector::Validate() const {
  validation::Errors e{
      {"ConnectorType", connectorTypeRule(ConnectorType, kConnectorType)},
      {"ConnectorName", requiredText(ConnectorName)},
      {"Endpoint", requiredText(Endpoint)},
      {"UserName", requiredText(UserName)},
      {"Password", requiredText(Password)},
      {"IndexName", requiredText(IndexName)},
  };
  customHeaderRules(e, CustomHeaderName, CustomHeaderValue);
  return e.Filter();
}

}  // namespace travenor
