#include "apiclient/pkg/appsec/custom_deny.h"

#include <cmath>
#include <cstdio>
#include <string>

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
  return requireFields("ConfigID", ConfigID, "Version", Version);
}

base::error GetCustomDenyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "ID", ID);
}

base::error CreateCustomDenyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version);
}

base::error UpdateCustomDenyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "ID", ID);
}

base::error RemoveCustomDenyRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "ID", ID);
}

}  // namespace appsec
