#include "apiclient/pkg/appsec/rate_policy.h"

#include "apiclient/pkg/appsec/required.h"

namespace appsec {

using detail::requireFields;

base::error GetRatePolicyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion, "RatePolicyID",
                       RatePolicyID);
}

base::error GetRatePoliciesRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion);
}

base::error RemoveRatePolicyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion, "RatePolicyID",
                       RatePolicyID);
}

base::error CreateRatePolicyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion);
}

base::error UpdateRatePolicyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion, "RatePolicyID",
                       RatePolicyID);
}

base::error GetRatePolicyActionRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID);
}

base::error GetRatePolicyActionsRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID);
}

base::error UpdateRatePolicyActionRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID,
                       "RatePolicyID", RatePolicyID);
}

}  // namespace appsec
