/*
 * Defines the checks for challenge action requests and for the secret key update, which needs
 * ActionID and SecretKey too.
 */
#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_OBJECT_CHECKS(ChallengeAction, SNARV_VERSION_CHECKS, ActionID)
SNARV_CHECK(UpdateGoogleReCaptchaSecretKeyRequest, SNARV_VERSION_CHECKS, {"ActionID", ActionID},
            {"SecretKey", SecretKey})

}  // namespace snarv
