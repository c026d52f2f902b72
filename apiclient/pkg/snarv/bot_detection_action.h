// A security policy's action for each bot detection.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_POLICY_ACTION_RECORDS(BotDetectionAction, DetectionID)

}  // namespace snarv
