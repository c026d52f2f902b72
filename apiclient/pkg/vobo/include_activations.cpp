#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

namespace {

includeActivationBody bodyOf(const ActivateIncludeRequest& params,
                             const ::vobo::ActivationType& type) {
  includeActivationBody body{params, type};
  if (!body.IgnoreHTTPErrors) body.IgnoreHTTPErrors = true;
  return body;
}

base::error checkIncludeActivation(const ActivateIncludeRequest& r, bool withComplianceRecord) {
  return validation::Errors{
      {"IncludeID", validation::Validate(r.IncludeID, validation::Required)},
      {"Version", validation::Validate(r.Version, validation::Required)},
      {"Network",
       validation::Validate(r.Network, validation::Required,
                            validation::In(ActivationNetworkStaging, ActivationNetworkProduction))},
      {"NotifyEmails", validation::Validate(r.NotifyEmails, validation::Required)},
      {"ComplianceRecord",
       withComplianceRecord ? checkComplianceRecord(r.ComplianceRecord, r.Network) : nullptr},
  }
      .Filter();
}

// The problem record inside a failed validation's message: the text from its first "{" to its
// last "}".
base::error validationProblem(const ValidationSummary& summary) {
  std::string_view msg = summary.ErrorMessage;
  size_t open = msg.find('{');
  size_t close = msg.rfind('}');
  if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
    auto problem = std::make_shared<ActivationError>();
    if (!base::json::Unmarshal(msg.substr(open, close - open + 1), *problem)) {
      return base::Errorf("%w: %w", ErrGetIncludeActivation, problem);
    }
  }
  return base::Errorf("%w: %s", ErrGetIncludeActivation, msg);
}

}  // namespace

base::error ActivateIncludeRequest::Validate() const {
  return checkIncludeActivation(*this, true);
}

base::error DeactivateIncludeRequest::Validate() const {
  return checkIncludeActivation(*this, false);
}

base::error ListIncludeActivationsRequest::Validate() const {
  return validation::Errors{
      {"IncludeID", validation::Validate(IncludeID, validation::Required)},
      {"ContractID", validation::Validate(ContractID, validation::Required)},
      {"GroupID", validation::Validate(GroupID, validation::Required)},
  }
      .Filter();
}

base::error GetIncludeActivationRequest::Validate() const {
  return validation::Errors{
      {"IncludeID", validation::Validate(IncludeID, validation::Required)},
      {"ActivationID", validation::Validate(ActivationID, validation::Required)},
  }
      .Filter();
}

includeActivationBody activateBody(const ActivateIncludeRequest& params) {
  return bodyOf(params, ActivationTypeActivate);
}

includeActivationBody deactivateBody(const DeactivateIncludeRequest& params) {
  return bodyOf(params, ActivationTypeDeactivate);
}

base::error includeActivationAnswer(const operation::Step& step,
                                    const GetIncludeActivationRequest& params,
                                    GetIncludeActivationResponse& out) {
  if (out.Validations) {
    const auto& summary = out.Validations->ValidationSummary;
    if (summary.HasClientError || summary.HasValidationError || summary.HasSystemError) {
      return validationProblem(summary);
    }
  }
  if (out.Activations.Items.empty()) {
    return operation::NotFound(step, base::Sprintf("ActivationID: %s", params.ActivationID));
  }
  out.Activation = out.Activations.Items.front();
  return nullptr;
}

}  // namespace vobo
