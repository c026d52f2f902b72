#include <string_view>

#include "apiclient/pkg/networklists/networklists.h"
#include "base/validation/validation.h"

namespace networklists {

namespace validation = base::validation;

namespace {

base::error required(std::string_view field, const auto& value) {
  return validation::Errors{{std::string(field), validation::Validate(value, validation::Required)}}
      .Filter();
}

}  // namespace

base::error GetActivationsRequest::Validate() const {
  return required("UniqueID", UniqueID);
}
base::error GetActivationRequest::Validate() const {
  return required("ActivationID", ActivationID);
}
base::error GetNetworkListRequest::Validate() const {
  return required("UniqueID", UniqueID);
}
base::error RemoveNetworkListRequest::Validate() const {
  return required("UniqueID", UniqueID);
}
base::error GetNetworkListDescriptionRequest::Validate() const {
  return required("UniqueID", UniqueID);
}
base::error UpdateNetworkListDescriptionRequest::Validate() const {
  return required("UniqueID", UniqueID);
}
base::error CreateNetworkListRequest::Validate() const {
  return required("Name", Name);
}
// The identifier names the list to change: without it the PUT would go to the collection.
base::error UpdateNetworkListRequest::Validate() const {
  return validation::Errors{
      {"Name", validation::Validate(Name, validation::Required)},
      {"UniqueID", validation::Validate(UniqueID, validation::Required)},
  }
      .Filter();
}

namespace {

// Exact, byte for byte: no case folding, no trimming.
base::error filterNetworkLists(const operation::Step&, const GetNetworkListsRequest& req,
                               GetNetworkListsResponse& out) {
  if (req.Name.empty() && req.Type.empty()) return nullptr;
  std::vector<GetNetworkListsResponseListElement> kept;
  for (auto& list : out.NetworkLists) {
    if ((req.Name.empty() || list.Name == req.Name) &&
        (req.Type.empty() || list.Type == req.Type)) {
      kept.push_back(std::move(list));
    }
  }
  out.NetworkLists = std::move(kept);
  return nullptr;
}

// Answers that carry nothing are not decoded: a body the platform adds cannot fail the change.
template <class T>
base::error ignoreAnswer(std::string_view, T&) {
  return nullptr;
}

constexpr operation::Style clientStyle{
    .bareRefusal = true,
    .structValidation = &ErrStructValidation,
    .problemLogged = &operation::LoggedProblem<Error, &Error::StatusCode>,
    .plainChecks = true,
};

namespace ops {
NETWORKLISTS_OPERATIONS(OPERATION_NAMED_ROW)

// The status read that follows an accepted activate request.
struct CreateActivationsStatus
    : operation::For<CreateActivationsRequest, CreateActivationsResponse> {
  static constexpr operation::Row row{
      .name = "CreateActivations",
      .method = "GET",
      .path = "/network-list/v2/network-lists/%s/environments/%s/status",
      .segments = {Segment<&R::UniqueID>, Segment<&R::Network>},
      .debugEntry = "",  // the operation's one entry is the activate request's
      .buildFailed = "failed to get activation request: %s",
      .exchangeFailed = "get activation request failed: %s",
  };
};
}  // namespace ops

#define NETWORKLISTS_METHOD(Name, Resp, Req, Fields)                                         \
  base::Result<Resp> Name(const base::Context& ctx, operation::Param<Req> params) override { \
    return run(ctx, ops::Name{}, params);                                                    \
  }

class client final : public NTWRKLISTS {
 public:
  explicit client(std::shared_ptr<session::Session> sess) : exec_(std::move(sess), clientStyle) {}

  NETWORKLISTS_OPERATIONS(NETWORKLISTS_METHOD)

 private:
  template <class Op, class Req>
  base::Result<typename Op::Out> run(const base::Context& ctx, Op, const Req& req) const {
    return exec_.Run<typename Op::Out>(ctx, Op::row, req);
  }

  // A refused activate request is the platform's answer to this request; only an accepted one
  // is followed by the status read, so an older activation's status is never reported as the
  // new one's.
  base::Result<CreateActivationsResponse> run(const base::Context& ctx, ops::CreateActivations,
                                              const CreateActivationsRequest& req) const {
    if (auto err =
            exec_.Run<CreateActivationsResponse>(ctx, ops::CreateActivations::row, req).err) {
      return {{}, err};
    }
    return exec_.Run<CreateActivationsResponse>(ctx, ops::CreateActivationsStatus::row, req);
  }

  operation::Executor exec_;
};

#undef NETWORKLISTS_METHOD

}  // namespace

std::shared_ptr<NTWRKLISTS> Client(std::shared_ptr<session::Session> sess) {
  return std::make_shared<client>(std::move(sess));
}

}  // namespace networklists
