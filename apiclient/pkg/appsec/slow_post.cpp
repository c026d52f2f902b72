#include "apiclient/pkg/appsec/slow_post.h"

#include "apiclient/pkg/appsec/required.h"

namespace appsec {

using detail::requireFields;

base::error GetSlowPostProtectionSettingRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID);
}

base::error GetSlowPostProtectionSettingsRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID);
}

base::error UpdateSlowPostProtectionSettingRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID);
}

}  // namespace appsec
