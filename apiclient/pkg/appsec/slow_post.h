// Slow-post protection settings of one security policy: the action and the two thresholds.
// Whether the protection is on is a protection switch of its own.
#pragma once

#include <optional>
#include <string>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace appsec {

struct SlowPostProtectionSettingSlowRateThreshold {
  int64_t Rate = 0;
  int64_t Period = 0;
};
KORVEL_JSON_RECORD(SlowPostProtectionSettingSlowRateThreshold, (Rate, "rate"), (Period, "period"))

struct SlowPostProtectionSettingDurationThreshold {
  int64_t Timeout = 0;
};
KORVEL_JSON_RECORD(SlowPostProtectionSettingDurationThreshold, (Timeout, "timeout"))

// A security policy's slow-post settings inside the configuration export.
struct SlowRateThresholdExp {
  int64_t Period = 0;
  int64_t Rate = 0;
};
KORVEL_JSON_RECORD(SlowRateThresholdExp, (Period, "period"), (Rate, "rate"))

using DurationThresholdExp = SlowPostProtectionSettingDurationThreshold;

struct SlowPostexp {
  std::string Action;
  std::optional<SlowRateThresholdExp> SlowRateThreshold;
  std::optional<DurationThresholdExp> DurationThreshold;
};
KORVEL_JSON_RECORD(SlowPostexp, (Action, "action"),
                   (SlowRateThreshold, "slowRateThreshold", omitempty),
                   (DurationThreshold, "durationThreshold", omitempty))

struct GetSlowPostProtectionSettingRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Action;
  SlowPostProtectionSettingSlowRateThreshold SlowRateThreshold;
  SlowPostProtectionSettingDurationThreshold DurationThreshold;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetSlowPostProtectionSettingRequest, (ConfigID, "configId"),
                   (Version, "version"), (PolicyID, "policyId"), (Action, "action"),
                   (SlowRateThreshold, "slowRateThreshold"),
                   (DurationThreshold, "durationThreshold"))

struct GetSlowPostProtectionSettingsRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Action;
  std::optional<SlowPostProtectionSettingSlowRateThreshold> SlowRateThreshold;
  std::optional<SlowPostProtectionSettingDurationThreshold> DurationThreshold;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(GetSlowPostProtectionSettingsRequest, (ConfigID, "configId"),
                   (Version, "version"), (PolicyID, "policyId"), (Action, "action"),
                   (SlowRateThreshold, "slowRateThreshold", omitempty),
                   (DurationThreshold, "durationThreshold", omitempty))

struct GetSlowPostProtectionSettingResponse {
  std::string Action;
  std::optional<SlowPostProtectionSettingSlowRateThreshold> SlowRateThreshold;
  std::optional<SlowPostProtectionSettingDurationThreshold> DurationThreshold;
};
KORVEL_JSON_RECORD(GetSlowPostProtectionSettingResponse, (Action, "action", omitempty),
                   (SlowRateThreshold, "slowRateThreshold", omitempty),
                   (DurationThreshold, "durationThreshold", omitempty))
using GetSlowPostProtectionSettingsResponse = GetSlowPostProtectionSettingResponse;

// The record itself is the body, identifiers included.
using UpdateSlowPostProtectionSettingRequest = GetSlowPostProtectionSettingRequest;

struct UpdateSlowPostProtectionSettingResponse {
  std::string Action;
  SlowPostProtectionSettingSlowRateThreshold SlowRateThreshold;
  SlowPostProtectionSettingDurationThreshold DurationThreshold;
};
KORVEL_JSON_RECORD(UpdateSlowPostProtectionSettingResponse, (Action, "action"),
                   (SlowRateThreshold, "slowRateThreshold"),
                   (DurationThreshold, "durationThreshold"))

}  // namespace appsec
