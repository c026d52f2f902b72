// The JavaScript injection settings of a security policy.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_SETTINGS_RECORDS(JavascriptInjection, SNARV_POLICY_FIELDS)

}  // namespace snarv
