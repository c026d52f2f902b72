/*
 * Checks the edge hostname requests and their nested records. A create request passes down through
 * three levels: CreateEdgeHostnameRequest checks the contract and group, EdgeHostnameCreate the
 * hostname, and UseCase each of its use cases. The hostname's rules are not independent, since
 * SecureNetwork decides which suffix is accepted and whether a certificate enrollment is needed.
 */
#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

// The name is reported under "UseCase", the JSON member's name in spirit, and not under
// UseCaseName. Type has a single accepted value, UseCaseTypeGlobal.
base::error UseCase::Validate() const {
  return validation::Errors{
      {"Option", validation::Validate(Option, validation::Required)},
      {"Type", validation::Validate(Type, validation::In(UseCaseTypeGlobal))},
      {"UseCase", validation::Validate(UseCaseName, validation::Required)},
  }
      .Filter();
}

// SecureNetwork steers two other fields. With SecureNetworkEnhancedTLS, for example, DomainSuffix
// must be EnhancedTLSSuffix and CertEnrollmentID becomes required. With SecureNetworkSharedCert
// the suffix must be SharedCertSuffix and the enrollment may be left out. When SecureNetwork is
// empty no When condition holds, so the suffix only has to be present. A new network type needs
// its own suffix condition as well as an entry in the SecureNetwork list.
base::error EdgeHostnameCreate::Validate() const {
  using validation::In;
  using validation::When;
  return validation::Errors{
      {"DomainPrefix", validation::Validate(DomainPrefix, validation::Required)},
      {"DomainSuffix", validation::Validate(
                           DomainSuffix, validation::Required,
                           When(SecureNetwork == SecureNetworkStandardTLS, In(StandardTLSSuffix)),
                           When(SecureNetwork == SecureNetworkSharedCert, In(SharedCertSuffix)),
                           When(SecureNetwork == SecureNetworkEnhancedTLS, In(EnhancedTLSSuffix)))},
      {"ProductID", validation::Validate(ProductID, validation::Required)},
      {"CertEnrollmentID",
       validation::Validate(CertEnrollmentID,
                            When(SecureNetwork == SecureNetworkEnhancedTLS, validation::Required))},
      {"IPVersionBehavior",
       validation::Validate(IPVersionBehavior, validation::Required,
                            In(IPVersionBehaviorIPv4, IPVersionBehaviorIPv6Performance,
                               IPVersionBehaviorIPv6Compliance))},
      {"SecureNetwork",
       validation::Validate(SecureNetwork, In(SecureNetworkStandardTLS, SecureNetworkSharedCert,
                                              SecureNetworkEnhancedTLS))},
      {"UseCases", validation::Validate(UseCases)},
  }
      .Filter();
}

base::error CreateEdgeHostnameRequest::Validate() const {
  // Options is not checked, here or in the two get requests below.
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
      {"EdgeHostname", validation::Validate(EdgeHostname)},
  }
      .Filter();
}

base::error GetEdgeHostnamesRequest::Validate() const {
  return validation::Errors{
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

base::error GetEdgeHostnameRequest::Validate() const {
  // The contract and group are required even though the hostname's own ID is given.
  return validation::Errors{
      {"EdgeHostnameID", validation::Validate(EdgeHostnameID, validation::Required)},
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

}  // namespace vobo
