// The client of the web application security API ("/appsec/v1"): one operation per call, each
// checking its request, building its path, exchanging through the session and returning its
// response record or an error. A refused status is the API's Error record itself.
#pragma once

#include <memory>

#include "apiclient/pkg/appsec/errors.h"
#include "apiclient/pkg/appsec/interface.h"
#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/session.h"
#include "base/context/context.h"
#include "base/errors/errors.h"

// One line per family.
#include "apiclient/pkg/appsec/activations.h"
#include "apiclient/pkg/appsec/advanced_settings.h"
#include "apiclient/pkg/appsec/advanced_settings_request.h"
#include "apiclient/pkg/appsec/api_endpoints.h"
#include "apiclient/pkg/appsec/attack_group.h"
#include "apiclient/pkg/appsec/bypass_network_lists.h"
#include "apiclient/pkg/appsec/configuration.h"
#include "apiclient/pkg/appsec/custom_deny.h"
#include "apiclient/pkg/appsec/custom_rule.h"
#include "apiclient/pkg/appsec/eval.h"
#include "apiclient/pkg/appsec/export_configuration.h"
#include "apiclient/pkg/appsec/hostnames.h"
#include "apiclient/pkg/appsec/ip_geo.h"
#include "apiclient/pkg/appsec/malware_policy.h"
#include "apiclient/pkg/appsec/match_target.h"
#include "apiclient/pkg/appsec/penalty_box.h"
#include "apiclient/pkg/appsec/protections.h"
#include "apiclient/pkg/appsec/rate_policy.h"
#include "apiclient/pkg/appsec/reputation.h"
#include "apiclient/pkg/appsec/rules.h"
#include "apiclient/pkg/appsec/security_policy.h"
#include "apiclient/pkg/appsec/siem.h"
#include "apiclient/pkg/appsec/slow_post.h"
#include "apiclient/pkg/appsec/tuning_recommendations.h"

#define APPSEC_VIRTUAL(Name, Resp, Req) \
  virtual base::Result<Resp> Name(const base::Context& ctx, const Req& params) = 0;
#define APPSEC_VIRTUAL_FLAG(Name, Resp, Req)                                   \
  virtual base::Result<Resp> Name(const base::Context& ctx, const Req& params, \
                                  bool acknowledge) = 0;
#define APPSEC_VIRTUAL_ERROR(Name, Req) \
  virtual base::error Name(const base::Context& ctx, const Req& params) = 0;

namespace appsec {

// The security API's operations. The client never changes the caller's request record.
class APPSEC {
 public:
  virtual ~APPSEC() = default;

  APPSEC_INTERFACE(APPSEC_VIRTUAL, APPSEC_VIRTUAL_FLAG, APPSEC_VIRTUAL_ERROR)
};

// A new client over the session; it holds nothing else, so any number may share one session.
std::shared_ptr<APPSEC> Client(std::shared_ptr<session::Session> sess);

}  // namespace appsec
