#include "apiclient/pkg/appsec/slow_post.h"

#include "apiclient/pkg/appsec/internal.h"
#include "apiclient/pkg/appsec/required.h"

namespace appsec {

using detail::requireFields;

base::error GetSlowPostProtectionSettingRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

base::error GetSlowPostProtectionSettingsRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// clang-format off
#define APPSEC_SLOW_POST_READ                                                                      \
  .method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/slow-post",     \
  .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>}
#define APPSEC_SLOW_POST_OPERATIONS(OP)                                                            \
  OP(GetSlowPostProtectionSetting, GetSlowPostProtectionSettingResponse,                           \
     GetSlowPostProtectionSettingRequest, "get slow post protection setting",                      \
     (APPSEC_SLOW_POST_READ))                                                                      \
  OP(GetSlowPostProtectionSettings, GetSlowPostProtectionSettingsResponse,                         \
     GetSlowPostProtectionSettingsRequest, "get slow post protection settings",                    \
     (APPSEC_SLOW_POST_READ))                                                                      \
  OP(UpdateSlowPostProtectionSetting, UpdateSlowPostProtectionSettingResponse,                     \
     UpdateSlowPostProtectionSettingRequest, "update slow post protection setting",                \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/slow-post",  \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>},             \
     .statuses = {200, 201}, .body = WholeBody<>,                                                  \
     .buildName = "update UpdateSlowPostProtectionSetting"))
// clang-format on

namespace ops {
APPSEC_SLOW_POST_OPERATIONS(APPSEC_ROW)
}  // namespace ops
#undef APPSEC_SLOW_POST_READ

APPSEC_SLOW_POST_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
