// What the sources of the advanced settings share: the scope rule of their paths and their one
// check. Included by those sources only.
#pragma once

#include "apiclient/pkg/appsec/required.h"

// clang-format off
// Each scoped operation takes the security policy's path when PolicyID holds anything at all,
// else the configuration version's.
#define APPSEC_SCOPED(Tail)                                                                        \
  .path = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/advanced-settings/" Tail,        \
  .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::PolicyID>},                \
  .unsetPath = WhenUnset<&R::PolicyID>("/appsec/v1/configs/%s/versions/%s/advanced-settings/" Tail)
// clang-format on

// Every check of the advanced settings asks for the configuration and its version, nothing else.
#define APPSEC_REQUIRE_CONFIG_VERSION(Request)      \
  base::error Request::Validate() const {           \
    return requireConfigVersion(ConfigID, Version); \
  }
#define APPSEC_REQUIRE_CONFIG_VERSION_BY_LINE(Request)                            \
  base::error Request::Validate() const {                                         \
    return detail::requireFieldsByLine("ConfigID", ConfigID, "Version", Version); \
  }
