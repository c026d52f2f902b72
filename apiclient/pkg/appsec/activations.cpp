// Operations of the activations and activation history.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

base::error GetActivationsRequest::Validate() const {
  return validation::Errors{{"activationid", required(ActivationID)}}.Filter();
}

base::error GetActivationHistoryRequest::Validate() const {
  return validation::Errors{{"configId", required(ConfigID)}}.Filter();
}

// clang-format off
#define APPSEC_ACTIVATIONS_OPERATIONS(OP)                                                        \
  OP(RemoveActivations, RemoveActivationsResponse, RemoveActivationsRequest,                     \
     "remove activations",                                                                       \
    (.method = "POST", .path = "/appsec/v1/activations", .body = WholeBody<>))                   \
  OP(GetActivations, GetActivationsResponse, GetActivationsRequest, "get activations",           \
    (.method = "GET", .path = "/appsec/v1/activations/%s",                                       \
     .segments = {Segment<&R::ActivationID>}))                                                   \
  OP(GetActivationHistory, GetActivationHistoryResponse, GetActivationHistoryRequest,            \
     "get activation history",                                                                   \
    (.method = "GET", .path = "/appsec/v1/configs/%s/activations",                               \
     .segments = {Segment<&R::ConfigID>}))
// The two exchanges of CreateActivations: the request, then a read of the activation it made
// into the same record (no debug entry of its own, no check).
#define APPSEC_ACTIVATIONS_STEPS(OP)                                                             \
  OP(CreateActivations, CreateActivationsResponse, CreateActivationsRequest,                     \
     "create activations",                                                                       \
    (.method = "POST", .path = "/appsec/v1/activations", .body = WholeBody<>))                   \
  OP(GetActivation, CreateActivationsResponse, GetActivationsRequest, "get activation",          \
    (.method = "GET", .path = "/appsec/v1/activations/%s",                                       \
     .segments = {Segment<&R::ActivationID>}, .skipCheck = true, .debugEntry = ""))
// clang-format on

namespace ops {
APPSEC_ACTIVATIONS_OPERATIONS(APPSEC_ROW)
APPSEC_ACTIVATIONS_STEPS(APPSEC_ROW)
}  // namespace ops

APPSEC_ACTIVATIONS_OPERATIONS(APPSEC_METHOD)

// The follow-up read needs the identifier that the create answer gave: without one there is no
// activation to read, and reading activation 0 would report an accepted request as failed, so
// the create answer's record is returned as it stands. The flag changes nothing on the wire.
base::Result<CreateActivationsResponse> appsec::CreateActivations(
    const base::Context& ctx, const CreateActivationsRequest& params, bool) {
  CreateActivationsResponse out;
  if (auto err = exec_.RunInto(ctx, ops::CreateActivations::row, params, out)) return {{}, err};
  if (out.ActivationID == 0) return {std::move(out), nullptr};
  const GetActivationsRequest read{.ActivationID = out.ActivationID};
  if (auto err = exec_.RunInto(ctx, ops::GetActivation::row, read, out)) return {{}, err};
  return {std::move(out), nullptr};
}

}  // namespace appsec
