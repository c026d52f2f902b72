// The private implementation of VOBO: the operations of operations.h run on the generic
// executor; the hooks their rows name live in the source file of their area.
#pragma once

#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/tavrix/http.h"
#include "apiclient/pkg/vobo/vobo.h"
#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace vobo {

namespace validation = base::validation;

// What every operation of the client shares: its errors and its Error record.
inline constexpr operation::Style clientStyle{
    .structValidation = &ErrStructValidation,
    .notFound = &ErrResourceNotFound,
    .invalidLink = &ErrInvalidResponseLink,
    .problem = &operation::Problem<Error, &Error::StatusCode>,
};

// The compliance record of an activation on a network: on "PRODUCTION" a NONE record must say
// that the change was unit tested; then the record's own checks. Null when it passes.
base::error checkComplianceRecord(const std::optional<complianceRecord>& record,
                                  const ActivationNetwork& network);

// "application/vnd.korvel.voborules.%s+json" of a rule format.
std::string ruleFormatMediaType(std::string_view ruleFormat);

// ---------------------------------------------------------------------------------------------
// Hooks of the rows.

std::map<std::string, std::string> searchBody(const SearchRequest& params);
std::string propertyVersionDetail(const GetPropertyVersionRequest& params);
std::string latestVersionDetail(const GetLatestVersionRequest& params);

// Rule validation is on unless the request turns it off: only "false" is sent.
template <class Req>
bool validateRulesQuery(const Req& params, std::string& out) {
  if (params.ValidateRules) return false;
  out = "false";
  return true;
}

// A rule tree in the request's rule format, when it names one.
template <class Req>
void ruleFormatAccept(const Req& params, tavrix::Header& h) {
  if (!params.RuleFormat.empty()) h.Set("Accept", ruleFormatMediaType(params.RuleFormat));
}

// A rule tree update's body: its rules record, or their text as it stands.
template <class Req>
void rulesBody(const void* req, operation::Body& b) {
  const auto& r = *static_cast<const Req*>(req);
  if (r.RulesJSON.empty()) {
    b.Refer(r.Rules);
  } else {
    b.Raw(r.RulesJSON);
  }
}

// The "Retry-After" seconds of an activations answer; 0 when absent or not a number.
int retryAfterSeconds(const session::Response& resp);
template <class Req, class Resp>
base::error retryAfter(const operation::Step& step, const Req&, Resp& out) {
  out.RetryAfter = retryAfterSeconds(step.resp);
  return nullptr;
}

// The activation as sent: ACTIVATE unless the request says otherwise.
Activation activationBody(const CreateActivationRequest& params);

// The include limits that a create answer's headers report.
base::error includeLimits(const operation::Step& step, const CreateIncludeRequest& params,
                          CreateIncludeResponse& out);
// The rule limits that an include rule tree update's headers report.
base::error includeRuleTreeLimits(const operation::Step& step,
                                  const UpdateIncludeRuleTreeRequest& params,
                                  UpdateIncludeRuleTreeResponse& out);
// The external-resources answer: includes keyed by identifier, listed.
base::error availableIncludes(std::string_view data, ListAvailableIncludesResponse& out);

// The request of an include activation as sent: its fields, then the kind of activation.
struct includeActivationBody : ActivateIncludeRequest {
  ::vobo::ActivationType ActivationType;
};
KORVEL_JSON_RECORD(includeActivationBody, (Version, "includeVersion"), (Network, "network"),
                   (Note, "note"), (NotifyEmails, "notifyEmails"),
                   (AcknowledgeWarnings, "acknowledgeWarnings", omitempty),
                   (AcknowledgeAllWarnings, "acknowledgeAllWarnings"),
                   (IgnoreHTTPErrors, "ignoreHttpErrors", omitempty),
                   (ComplianceRecord, "complianceRecord", omitempty),
                   (ActivationType, "activationType"))
includeActivationBody activateBody(const ActivateIncludeRequest& params);
includeActivationBody deactivateBody(const DeactivateIncludeRequest& params);
// A failed validation is the answer even while the activation is not listed yet; otherwise the
// first listed activation.
base::error includeActivationAnswer(const operation::Step& step,
                                    const GetIncludeActivationRequest& params,
                                    GetIncludeActivationResponse& out);

// ---------------------------------------------------------------------------------------------

class vobo final : public VOBO {
 public:
  vobo(std::shared_ptr<session::Session> sess, bool usePrefixes)
      : exec_(std::move(sess), clientStyle,
              tavrix::Header{{UsePrefixesHeader, usePrefixes ? "true" : "false"}}) {}

  VOBO_OPERATIONS(OPERATION_OVERRIDE, OPERATION_OVERRIDE_CTX)
  base::Result<GetRuleTreeTextResponse> GetRuleTreeText(const base::Context& ctx,
                                                        const GetRuleTreeRequest& params) override;
  base::Result<UpdateRulesTextResponse> UpdateRuleTreeText(
      const base::Context& ctx, const UpdateRulesRequest& params) override;
  base::Result<GetIncludeRuleTreeTextResponse> GetIncludeRuleTreeText(
      const base::Context& ctx, const GetIncludeRuleTreeRequest& params) override;
  base::Result<UpdateIncludeRuleTreeTextResponse> UpdateIncludeRuleTreeText(
      const base::Context& ctx, const UpdateIncludeRuleTreeRequest& params) override;

 private:
  operation::Executor exec_;
};

}  // namespace vobo
