// The client of the bot management API (snarv): the bot management configuration of a security
// configuration version, whose objects travel as JSON documents that the client passes through
// unread (but for the typed recategorized bots, category order and reCAPTCHA secret key).
#pragma once

#include <memory>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/snarv/bot_analytics_cookie.h"
#include "apiclient/pkg/snarv/bot_category_exception.h"
#include "apiclient/pkg/snarv/bot_detection.h"
#include "apiclient/pkg/snarv/bot_detection_action.h"
#include "apiclient/pkg/snarv/bot_endpoint_coverage_report.h"
#include "apiclient/pkg/snarv/bot_management_setting.h"
#include "apiclient/pkg/snarv/challenge_action.h"
#include "apiclient/pkg/snarv/challenge_interception_rules.h"
#include "apiclient/pkg/snarv/client_side_security.h"
#include "apiclient/pkg/snarv/conditional_action.h"
#include "apiclient/pkg/snarv/custom_bot_category.h"
#include "apiclient/pkg/snarv/custom_bot_category_action.h"
#include "apiclient/pkg/snarv/custom_bot_category_sequence.h"
#include "apiclient/pkg/snarv/custom_client.h"
#include "apiclient/pkg/snarv/custom_defined_bot.h"
#include "apiclient/pkg/snarv/custom_deny_action.h"
#include "apiclient/pkg/snarv/errors.h"
#include "apiclient/pkg/snarv/javascript_injection.h"
#include "apiclient/pkg/snarv/korvel_bot_category.h"
#include "apiclient/pkg/snarv/korvel_bot_category_action.h"
#include "apiclient/pkg/snarv/korvel_defined_bot.h"
#include "apiclient/pkg/snarv/operations.h"
#include "apiclient/pkg/snarv/recategorized_korvel_defined_bot.h"
#include "apiclient/pkg/snarv/records.h"
#include "apiclient/pkg/snarv/response_action.h"
#include "apiclient/pkg/snarv/serve_alternate_action.h"
#include "apiclient/pkg/snarv/transactional_endpoint.h"
#include "apiclient/pkg/snarv/transactional_endpoint_protection.h"
#include "base/context/context.h"
#include "base/errors/errors.h"

namespace snarv {

// The operations in their slot order. Each takes the request context first and its request
// record second (GetBotAnalyticsCookieValues takes none); a Remove and
// UpdateGoogleReCaptchaSecretKey return only their error. An answer of a status the operation
// does not expect is the Error record itself.
class Snarv {
 public:
  virtual ~Snarv() = default;

  SNARV_OPERATIONS(OPERATION_NAMED_VIRTUAL, OPERATION_NAMED_VIRTUAL_CTX)
};

// A client over the session; it keeps no state of its own.
std::shared_ptr<Snarv> Client(std::shared_ptr<session::Session> sess);

}  // namespace snarv
