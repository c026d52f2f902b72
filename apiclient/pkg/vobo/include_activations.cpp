#include <string>

#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

namespace {

// The request as sent: its fields, then the kind of activation.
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

template <class R>
base::Result<R> vobo::includeActivation(const base::Context& ctx, const opInfo& op,
                                        const ActivateIncludeRequest& params,
                                        const ::vobo::ActivationType& type) {
  R out;
  auto [resp, err] =
      send(ctx, op, {buildPath("/vobo/v1/includes/%s/activations", {params.IncludeID})}, &out,
           bodyOf(params, type));
  if (err) return {{}, err};
  auto [id, lerr] = linkID(op, out.ActivationLink);
  if (lerr) return {{}, lerr};
  out.ActivationID = std::move(id);
  return {std::move(out), nullptr};
}

base::Result<ActivationIncludeResponse> vobo::ActivateInclude(
    const base::Context& ctx, const ActivateIncludeRequest& params) {
  const opInfo& op = ops::ActivateInclude;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  return includeActivation<ActivationIncludeResponse>(ctx, op, params, ActivationTypeActivate);
}

base::Result<DeactivationIncludeResponse> vobo::DeactivateInclude(
    const base::Context& ctx, const DeactivateIncludeRequest& params) {
  const opInfo& op = ops::DeactivateInclude;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  return includeActivation<DeactivationIncludeResponse>(ctx, op, params, ActivationTypeDeactivate);
}

base::Result<ListIncludeActivationsResponse> vobo::ListIncludeActivations(
    const base::Context& ctx, const ListIncludeActivationsRequest& params) {
  const opInfo& op = ops::ListIncludeActivations;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  target t{buildPath("/vobo/v1/includes/%s/activations", {params.IncludeID})};
  t.query.Add("contractId", params.ContractID);
  t.query.Add("groupId", params.GroupID);
  return fetch<ListIncludeActivationsResponse>(ctx, op, t);
}

base::Result<GetIncludeActivationResponse> vobo::GetIncludeActivation(
    const base::Context& ctx, const GetIncludeActivationRequest& params) {
  const opInfo& op = ops::GetIncludeActivation;
  if (auto err = begin(ctx, op, params.Validate())) return {{}, err};
  GetIncludeActivationResponse out;
  auto [resp, err] = send(
      ctx, op,
      {buildPath("/vobo/v1/includes/%s/activations/%s", {params.IncludeID, params.ActivationID})},
      &out);
  if (err) return {{}, err};
  // A failed validation is the answer even while the activation is not listed yet.
  if (out.Validations) {
    const auto& summary = out.Validations->ValidationSummary;
    if (summary.HasClientError || summary.HasValidationError || summary.HasSystemError) {
      return {{}, validationProblem(summary)};
    }
  }
  if (out.Activations.Items.empty()) {
    return {{}, notFound(op, base::Sprintf("ActivationID: %s", params.ActivationID))};
  }
  out.Activation = out.Activations.Items.front();
  return {std::move(out), nullptr};
}

}  // namespace vobo
