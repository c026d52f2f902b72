/*
 * Checks the requests on certificate changes before they are used. A request validates its own ids
 * and calls Validate on the record it carries, so a nested failure is reported under the outer
 * member's name. Requests built with oneLine and those built with Errors and Filter differ in how
 * the failures are laid out, not in what is checked.
 */
#include "apiclient/pkg/xqm/changes.h"

#include <string>

#include "apiclient/pkg/xqm/internal.h"
#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace xqm {

namespace validation = base::validation;
using detail::oneLine;
using detail::required;

base::error GetChangeRequest::Validate() const {
  return oneLine({required("EnrollmentID", EnrollmentID), required("ChangeID", ChangeID)});
}

// Required is what turns away a blank text, since In lets one pass. The constants are character
// arrays and are wrapped so that they compare as strings.
base::error Acknowledgement::Validate() const {
  return validation::Errors{
      {"Acknowledgement",
       validation::Validate(Acknowledgement, validation::Required,
                            validation::In(std::string(AcknowledgementAcknowledge),
                                           std::string(AcknowledgementDeny)))}}
      .Filter();
}

base::error AcknowledgementRequest::Validate() const {
  return oneLine({required("EnrollmentID", EnrollmentID),
                  required("ChangeID", ChangeID),
                  {"Acknowledgement", Acknowledgement.Validate()}});
}

// The trust chain is not checked, as a certificate may come without one.
base::error Certificate::Validate() const {
  return validation::Errors{required("Certificate", Certificate)}.Filter();
}

// The accepted input types are listed by hand, so a new constant in the header is refused until it
// is added here as well.
base::error UpdateChangeRequest::Validate() const {
  return oneLine({required("EnrollmentID", EnrollmentID),
                  required("ChangeID", ChangeID),
                  {"AllowedInputTypeParam",
                   validation::Validate(
                       AllowedInputTypeParam,
                       validation::In(std::string(AllowedInputTypeChangeManagementACK),
                                      std::string(AllowedInputTypeLetsEncryptChallengesCompleted),
                                      std::string(AllowedInputTypePostVerificationWarningsACK),
                                      std::string(AllowedInputTypePreVerificationWarningsACK),
                                      std::string(AllowedInputTypeThirdPartyCertAndTrustChain)))},
                  {"Certificate", Certificate.Validate()}});
}

base::error CertificateAndTrustChain::Validate() const {
  base::error algorithm = validation::Validate(KeyAlgorithm, validation::Required);
  // Runs only when the text is not blank, which keeps the two messages apart: a blank one gets
  // that of Required, while "DSA" or the lower-case "rsa" gets the list of accepted values.
  if (!algorithm && KeyAlgorithm != "RSA" && KeyAlgorithm != "ECDSA") {
    algorithm = base::Errorf("value '%s' is invalid. Must be one of: 'RSA', 'ECDSA'", KeyAlgorithm);
  }
  return validation::Errors{required("Certificate", Certificate), {"KeyAlgorithm", algorithm}}
      .Filter();
}

base::error ThirdPartyCertificates::Validate() const {
  validation::Errors elements;
  for (size_t i = 0; i < CertificatesAndTrustChains.size(); ++i) {
    // Keyed by position, so a fault in the second chain is reported under "1". Sound entries go in
    // with a null error and are dropped by Filter; an empty list therefore passes.
    elements.emplace(std::to_string(i), CertificatesAndTrustChains[i].Validate());
  }
  return validation::Errors{{"CertificatesAndTrustChains", elements.Filter()}}.Filter();
}

// The one check of this client laid out one failure per line (tavrixerr, by the executor).
base::error UploadThirdPartyCertAndTrustChainRequest::Validate() const {
  return validation::Errors{required("EnrollmentID", EnrollmentID),
                            required("ChangeID", ChangeID),
                            {"Certificates", Certificates.Validate()}}
      .Filter();
}

}  // namespace xqm
