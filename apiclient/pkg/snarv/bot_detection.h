// The catalogue of bot detections.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_CATALOGUE_RECORDS(BotDetection, DetectionName, Detections, "detections")

}  // namespace snarv
