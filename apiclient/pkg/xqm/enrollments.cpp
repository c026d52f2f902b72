/*
 * Checks the enrolment requests and the records inside them. The records return a filtered set of
 * errors keyed by JSON name, and the create and update requests place that result under
 * "enrollment" before oneLine joins it with their own identifier check. The rule that ties the
 * trust chain to the validation type sits in Enrollment::Validate, since the subject record does
 * not know the validation type.
 */
#include "apiclient/pkg/xqm/enrollments.h"

#include "apiclient/pkg/xqm/internal.h"
#include "base/validation/validation.h"

namespace xqm {

namespace validation = base::validation;
using detail::oneLine;
using detail::required;

base::error CSR::Validate() const {
  return validation::Errors{required("cn", CN)}.Filter();
}

base::error NetworkConfiguration::Validate() const {
  // The constants are char arrays; converting them gives In the same type as the member it
  // compares.
  return validation::Errors{
      {"ocspStapling",
       validation::Validate(
           OCSPStapling, validation::In(std::string(OCSPStaplingOn), std::string(OCSPStaplingOff),
                                        std::string(OCSPStaplingNotSet)))}}
      .Filter();
}

base::error Enrollment::Validate() const {
  validation::Errors errs{
      {"adminContact", validation::Validate(AdminContact, validation::Required)},
      required("certificateType", CertificateType),
      {"csr", validation::Validate(CSR, validation::Required)},
      {"networkConfiguration", validation::Validate(NetworkConfiguration, validation::Required)},
      {"org", validation::Validate(Org, validation::Required)},
      required("ra", RA),
      {"techContact", validation::Validate(TechContact, validation::Required)},
      required("validationType", ValidationType),
  };
  // CSR is tested first because the arrow needs a value. With "ov" and a chain set the error is
  // added; with "dv", or with an empty chain, it is not. An empty ValidationType also counts as
  // not "dv".
  if (CSR && ValidationType != "dv" && !CSR->PreferredTrustChain.empty()) {
    errs.emplace("csr.preferredTrustChain",
                 base::New("must be blank when 'validationType' is not 'dv'"));
  }
  return errs.Filter();
}

base::error ListEnrollmentsRequest::Validate() const {
  return oneLine({required("contractId", ContractID)});
}

base::error GetEnrollmentRequest::Validate() const {
  return oneLine({required("enrollmentId", EnrollmentID)});
}

base::error RemoveEnrollmentRequest::Validate() const {
  return oneLine({required("enrollmentId", EnrollmentID)});
}

base::error CreateEnrollmentRequest::Validate() const {
  return oneLine({{"enrollment", Enrollment.Validate()}, required("contractId", ContractID)});
}

base::error UpdateEnrollmentRequest::Validate() const {
  return oneLine({{"enrollment", Enrollment.Validate()}, required("enrollmentId", EnrollmentID)});
}

}  // namespace xqm
