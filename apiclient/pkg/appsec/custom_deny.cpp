#include "apiclient/pkg/appsec/custom_deny.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "apiclient/pkg/appsec/internal.h"
#include "apiclient/pkg/appsec/required.h"

namespace appsec {

using detail::requireFields;

base::error customDenyID::UnmarshalJSON(std::string_view data) {
  base::json::Value v;
  if (auto err = base::json::Unmarshal(data, v)) return err;
  if (v.IsString()) {
    value = v.AsString();
  } else if (v.IsNumber()) {
    std::string_view text = data.substr(data.find_first_not_of(" \t\r\n"));
    text = text.substr(0, text.find_last_not_of(" \t\r\n") + 1);
    if (text.find_first_of(".eE") == std::string_view::npos) {
      value.assign(text);  // a whole number as written, however long
    } else {
      double whole = std::trunc(v.AsNumber());
      if (whole == 0) whole = 0;  // no "-0"
      char digits[400];
      std::snprintf(digits, sizeof digits, "%.0f", whole);
      value = digits;
    }
  }
  return nullptr;
}

base::Result<std::string> customDenyID::MarshalJSON() const {
  return base::json::Marshal(value);
}

base::error GetCustomDenyListRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}

base::error GetCustomDenyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "ID", ID);
}

base::error CreateCustomDenyRequest::Validate() const {
  return requireConfigVersion(ConfigID, Version);
}

base::error UpdateCustomDenyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "ID", ID);
}

base::error RemoveCustomDenyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "ID", ID);
}

// clang-format off
#define APPSEC_CUSTOM_DENY_OPERATIONS(OP)                                                          \
  OP(GetCustomDenyList, GetCustomDenyListResponse, GetCustomDenyListRequest, "get custom deny list", \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/custom-deny",                     \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>},                                    \
     .after = Keep<&Out::CustomDenyList, &CustomDenyListEntry::ID, &R::ID>))                       \
  OP(GetCustomDeny, GetCustomDenyResponse, GetCustomDenyRequest, "get custom deny",                \
    (.method = "GET", .path = "/appsec/v1/configs/%s/versions/%s/custom-deny/%s",                  \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ID>}))                  \
  OP(CreateCustomDeny, CreateCustomDenyResponse, CreateCustomDenyRequest, "create custom deny",    \
    (.method = "POST", .path = "/appsec/v1/configs/%s/versions/%s/custom-deny",                    \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>}, .statuses = {200, 201},            \
     .contentType = "application/json", .body = BodyMember<&R::JsonPayloadRaw>))                   \
  OP(UpdateCustomDeny, UpdateCustomDenyResponse, UpdateCustomDenyRequest, "update custom deny",    \
    (.method = "PUT", .path = "/appsec/v1/configs/%s/versions/%s/custom-deny/%s",                  \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ID>},                   \
     .statuses = {200, 201}, .contentType = "application/json",                                    \
     .body = BodyMember<&R::JsonPayloadRaw>))                                                      \
  /* A 200 answer is decoded (an object or null; its members are not kept), a 204 is not. */     \
  OP(RemoveCustomDeny, RemoveCustomDenyResponse, RemoveCustomDenyRequest, "remove custom deny",    \
    (.method = "DELETE", .path = "/appsec/v1/configs/%s/versions/%s/custom-deny/%s",               \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::ID>},                   \
     .statuses = {200, 204}))
// clang-format on

namespace ops {
APPSEC_CUSTOM_DENY_OPERATIONS(APPSEC_ROW)
}  // namespace ops

APPSEC_CUSTOM_DENY_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
