// Challenge actions, response actions of a configuration version, and the Google reCAPTCHA
// secret key that one of them holds.
#pragma once

#include <string>

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_OBJECT_RECORDS(ChallengeAction, SNARV_VERSION_FIELDS, ActionID, ChallengeActions,
                     "challengeActions")

// The key is the body; the rest fills the path. A third party's secret: trace dumps mask it.
struct UpdateGoogleReCaptchaSecretKeyRequest {
  SNARV_VERSION_FIELDS
  std::string ActionID;
  std::string SecretKey;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateGoogleReCaptchaSecretKeyRequest, (SecretKey, "googleReCaptchaSecretKey"))

// The member that carries the secret key, in requests and answers.
inline constexpr char SecretKeyMember[] = "googleReCaptchaSecretKey";

}  // namespace snarv
