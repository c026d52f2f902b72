/*
 * Checks the fields of the policy requests and decodes the activation network from JSON. Each
 * Validate builds a map from field name to result and filters it, so several bad fields can be
 * reported together. The decoder reduces the accepted spellings to 'staging' or 'prod', the two
 * names that the Validate methods compare against. A network set in code does not pass through the
 * decoder and must already use one of them. The name patterns are compiled once and shared by the
 * create and update checks.
 */
#include "apiclient/pkg/zephlins/policies.h"

#include "base/fmt/fmt.h"
#include "base/regex/regex.h"
#include "base/validation/validation.h"

namespace zephlins {

namespace validation = base::validation;

namespace {

// The anchors and the plus sign demand that the whole name consists of letters, digits and
// underscores: 'my_policy1' matches, 'my-policy' does not.
const base::regex::RegexpPtr& policyNamePattern() {
  static const auto re = base::regex::MustCompile("^[a-z_A-Z0-9]+$");
  return re;
}

// Property names may also hold dots and hyphens, so 'shop-1.test' matches here but not the policy
// pattern.
const base::regex::RegexpPtr& propertyNamePattern() {
  static const auto re = base::regex::MustCompile(R"(^[a-z_A-Z0-9.\-]+$)");
  return re;
}

}  // namespace

// The member value is written only on a match, so a failed decode leaves the old one in place.
// Spellings are compared exactly: "PRODUCTION" becomes prod, while "Production" and an empty text
// are errors.
base::error PolicyActivationNetwork::UnmarshalJSON(std::string_view data) {
  // The quotes are trimmed from a view, without copying or changing the input. Escapes are not
  // decoded, and none of the accepted names needs one.
  std::string_view s = data;
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  if (s == "prod" || s == "production" || s == "PRODUCTION") {
    value = "prod";
  } else if (s == "staging" || s == "STAGING") {
    value = "staging";
  } else {
    return base::Errorf("cannot unmarshall PolicyActivationNetwork: %q", s);
  }
  return nullptr;
}

// ZephlinID 0 is within the range and 14 is outside it. Name is the one field marked Required.
base::error CreatePolicyRequest::Validate() const {
  return validation::Errors{
      {"Name", validation::Validate(Name, validation::Required, validation::Length(0, 64),
                                    validation::Match(policyNamePattern()))},
      {"PropertyName",
       validation::Validate(PropertyName, validation::Match(propertyNamePattern()))},
      {"ZephlinID",
       validation::Validate(ZephlinID, validation::Min(int64_t{0}), validation::Max(int64_t{13}))},
      {"Description", validation::Validate(Description, validation::Length(0, 255))},
  }
      .Filter();
}

// Unlike on creation, Name is not marked Required, so an update can leave it at its default.
base::error UpdatePolicyRequest::Validate() const {
  return validation::Errors{
      {"Name", validation::Validate(Name, validation::Length(0, 64),
                                    validation::Match(policyNamePattern()))},
      {"Description", validation::Validate(Description, validation::Length(0, 255))},
      {"PropertyName",
       validation::Validate(PropertyName, validation::Match(propertyNamePattern()))},
  }
      .Filter();
}

base::error DeletePolicyPropertyRequest::Validate() const {
  return validation::Errors{
      {"PolicyID", validation::Validate(PolicyID, validation::Required)},
      {"PropertyID", validation::Validate(PropertyID, validation::Required)},
  }
      .Filter();
}

base::error ListPolicyActivationsRequest::Validate() const {
  return validation::Errors{
      {"PolicyID", validation::Validate(PolicyID, validation::Required)},
      {"Network", validation::Validate(
                      Network, validation::In(std::string("staging"), std::string("prod"))
                                   .Error(base::Sprintf("value '%s' is invalid. Must be one of: "
                                                        "'staging', 'prod' or '' (empty)",
                                                        Network.value)))},
  }
      .Filter();
}

// The prefix RequestBody marks the two fields inherited from PolicyVersionActivation, which form
// the JSON body. PolicyID and Version belong to the request around it.
base::error ActivatePolicyVersionRequest::Validate() const {
  return validation::Errors{
      {"PolicyID", validation::Validate(PolicyID, validation::Required)},
      {"Version", validation::Validate(Version, validation::Required)},
      {"RequestBody.AdditionalPropertyNames",
       validation::Validate(AdditionalPropertyNames, validation::Required)},
      {"RequestBody.Network",
       validation::Validate(
           Network, validation::Required,
           validation::In(std::string("staging"), std::string("prod"))
               .Error(base::Sprintf("value '%s' is invalid. Must be one of: 'staging' or 'prod'",
                                    Network.value)))},
  }
      .Filter();
}

}  // namespace zephlins
