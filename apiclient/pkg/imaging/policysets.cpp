#include <algorithm>

#include "apiclient/pkg/imaging/checks.h"
#include "apiclient/pkg/imaging/policysets.h"
#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace imaging {

namespace validation = base::validation;

namespace {

// Header values go out as given: a control character or line break would end or split the
// header, so such a value is refused before anything is sent.
validation::Rule headerValue() {
  return validation::StringRule(
      [](std::string_view s) {
        return std::none_of(s.begin(), s.end(), [](char c) {
          return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
      },
      validation::NewError("validation_header_value",
                           "must not contain control characters or line breaks"));
}

base::error setNetworkCheck(const Network& n) {
  return validation::Validate(
      n, validation::In(std::string(NetworkStaging), std::string(NetworkProduction))
             .Error(base::Sprintf(
                 "network has to be '%s', '%s' or empty for both networks at the same time",
                 NetworkStaging.value, NetworkProduction.value)));
}

base::error policyNetworkCheck(const PolicyNetwork& n) {
  return validation::Validate(
      n, validation::Required,
      validation::In(std::string(NetworkStaging), std::string(NetworkProduction))
          .Error(base::Sprintf("network has to be '%s', '%s'", NetworkStaging.value,
                               NetworkProduction.value)));
}

base::error regionCheck(const Region& r) {
  return validation::Validate(
      r, validation::Required,
      validation::In(std::string("US"), std::string("EMEA"), std::string("ASIA"),
                     std::string("AUSTRALIA"), std::string("JAPAN"), std::string("CHINA"))
          .Error(base::Sprintf("value '%s' is invalid. Must be one of: '%s', '%s', '%s', '%s', "
                               "'%s', '%s'",
                               r.value, "US", "EMEA", "ASIA", "AUSTRALIA", "JAPAN", "CHINA")));
}

base::error requiredHeader(const std::string& v) {
  return validation::Validate(v, validation::Required, headerValue());
}

base::error required(const std::string& v) {
  return validation::Validate(v, validation::Required);
}

}  // namespace

base::error ListPolicySetsRequest::Validate() const {
  return validation::Errors{
      {"ContractID", requiredHeader(ContractID)},
      {"Network", setNetworkCheck(Network)},
  }
      .Filter();
}

base::error GetPolicySetRequest::Validate() const {
  return validation::Errors{
      {"PolicySetID", required(PolicySetID)},
      {"ContractID", requiredHeader(ContractID)},
      {"Network", setNetworkCheck(Network)},
  }
      .Filter();
}

base::error CreatePolicySetRequest::Validate() const {
  return validation::Errors{
      {"ContractID", requiredHeader(ContractID)},
      {"Name", required(Name)},
      {"Region", regionCheck(Region)},
      {"Type", validation::Validate(
                   Type, validation::Required,
                   validation::In(std::string("IMAGE"), std::string("VIDEO"))
                       .Error(base::Sprintf("value '%s' is invalid. Must be one of: '%s', '%s'",
                                            Type.value, "IMAGE", "VIDEO")))},
      {"DefaultPolicy", checks::own(DefaultPolicy)},
  }
      .Filter();
}

base::error UpdatePolicySetRequest::Validate() const {
  return validation::Errors{
      {"ContractID", requiredHeader(ContractID)},
      {"Name", required(Name)},
      {"Region", regionCheck(Region)},
  }
      .Filter();
}

base::error DeletePolicySetRequest::Validate() const {
  return validation::Errors{
      {"PolicySetID", required(PolicySetID)},
      {"ContractID", requiredHeader(ContractID)},
  }
      .Filter();
}

base::error PolicyRequest::Validate() const {
  return validation::Errors{
      {"PolicyID", required(PolicyID)},
      {"ContractID", requiredHeader(ContractID)},
      {"PolicySetID", requiredHeader(PolicySetID)},
      {"Network", policyNetworkCheck(Network)},
  }
      .Filter();
}

base::error ListPoliciesRequest::Validate() const {
  return validation::Errors{
      {"ContractID", requiredHeader(ContractID)},
      {"PolicySetID", requiredHeader(PolicySetID)},
      {"Network", policyNetworkCheck(Network)},
  }
      .Filter();
}

base::error UpsertPolicyRequest::Validate() const {
  return validation::Errors{
      {"PolicyID", required(PolicyID)},
      {"ContractID", requiredHeader(ContractID)},
      {"PolicySetID", requiredHeader(PolicySetID)},
      {"Network", policyNetworkCheck(Network)},
      {"Policy", checks::requiredOwn(Policy)},
  }
      .Filter();
}

}  // namespace imaging
