/*
 * Checks the fields of the property requests and makes two short texts that say which version of a
 * property a call is about. Each Validate pairs field names with the result of that field's rules
 * in one validation::Errors set and returns what Filter makes of it, so the listed fields are
 * looked at together rather than up to the first that fails. The checks only read the request and
 * share no state.
 */
#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

// Both IDs are under Required here, while the requests that name a property by its PropertyID
// leave them unchecked.
base::error GetPropertiesRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

// ContractID and GroupID are not looked at, so a request may leave them empty.
base::error GetPropertyRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
  }
      .Filter();
}

// CloneFrom and RuleFormat are optional and go unchecked.
base::error PropertyCreate::Validate() const {
  return validation::Errors{
      {"ProductID", validation::Validate(ProductID, validation::Required)},
      {"PropertyName", validation::Validate(PropertyName, validation::Required)},
  }
      .Filter();
}

base::error CreatePropertyRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"Property", validation::Validate(Property)},
  }
      .Filter();
}

base::error RemovePropertyRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
  }
      .Filter();
}

base::error GetPropertyVersionsRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
  }
      .Filter();
}

base::error GetPropertyVersionRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
  }
      .Filter();
}

// ActivatedOn carries no Required beside its In rule, because it may be left empty; the rule lists
// staging and production.
base::error GetLatestVersionRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"ActivatedOn",
       validation::Validate(ActivatedOn,
                            validation::In(ActivationNetworkStaging, ActivationNetworkProduction))},
  }
      .Filter();
}

base::error PropertyVersionCreate::Validate() const {
  return validation::Errors{
      {"CreateFromVersion", validation::Validate(CreateFromVersion, validation::Required)},
  }
      .Filter();
}

base::error CreatePropertyVersionRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"Version", validation::Validate(Version)},
  }
      .Filter();
}

base::error GetPropertyVersionHostnamesRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
  }
      .Filter();
}

// Hostnames is left out of the set on purpose of its contract: an empty list is a valid body, sent
// as [].
base::error UpdatePropertyVersionHostnamesRequest::Validate() const {
  return validation::Errors{
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
      {"PropertyVersion", validation::Validate(PropertyVersion, validation::Required)},
  }
      .Filter();
}

// Version 3 of prp_1 reads "Version 3 for PropertyID: prp_1".
std::string propertyVersionDetail(const GetPropertyVersionRequest& params) {
  return base::Sprintf("Version %d for PropertyID: %s", params.PropertyVersion, params.PropertyID);
}

std::string latestVersionDetail(const GetLatestVersionRequest& params) {
  return base::Sprintf("latest version for PropertyID: %s", params.PropertyID);
}

}  // namespace vobo
