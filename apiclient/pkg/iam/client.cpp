#include "apiclient/pkg/iam/iam.h"

#include "base/fmt/fmt.h"

namespace iam {

IAM_OPERATIONS(OPERATION_ERROR_DEFINE, OPERATION_ERROR_DEFINE_CTX)

namespace {

constexpr const char* kCreateRequest = "failed to create request";

// The body is the JSON literal null.
void nullBody(const void*, operation::Body& b) {
  b.Raw("null");
}

// The refusal's record as text behind the operation's error, which alone is wrapped.
base::error wrappedRefusal(const operation::Step& step, const base::log::Logger& log) {
  return base::Errorf("%w: %s", *step.row.err, ErrorOf(log, step.resp));
}

base::error problem(const base::log::Logger& log, const session::Response& resp) {
  return ErrorOf(log, resp);
}

constexpr operation::Style clientStyle{
    .structValidation = &ErrStructValidation,
    .problemLogged = &problem,
    .oneLineChecks = true,
};

namespace ops {
IAM_OPERATIONS(OPERATION_ROW, OPERATION_ROW_CTX)

// ResetUserPassword when an e-mail is sent.
struct ResetUserPasswordByEmail
    : ::operation::For<ResetUserPasswordRequest, ResetUserPasswordResponse> {
  static constexpr ::operation::Row row{
      .name = "ResetUserPassword", .err = &ErrResetUserPassword, IAM_RESET_PASSWORD_ROW(204)};
};
}  // namespace ops

// Every operation runs its row; ResetUserPassword picks one by SendEmail.
#define IAM_METHOD(Name, Resp, Req, Err, Text, Fields)                                     \
  ::operation::Answer<Resp> Name(const base::Context& ctx, ::operation::Param<Req> params) \
      override {                                                                           \
    return exec_.Run<Resp>(ctx, rowOf(ops::Name{}, params), params);                       \
  }

class client final : public IAM {
 public:
  explicit client(std::shared_ptr<session::Session> sess) : exec_(std::move(sess), clientStyle) {}

  IAM_OPERATIONS(IAM_METHOD, OPERATION_METHOD_CTX)

 private:
  template <class Op, class Req>
  static const operation::Row& rowOf(Op, const Req&) {
    return Op::row;
  }
  static const operation::Row& rowOf(ops::ResetUserPassword, const ResetUserPasswordRequest& r) {
    return r.SendEmail ? ops::ResetUserPasswordByEmail::row : ops::ResetUserPassword::row;
  }

  operation::Executor exec_;
};

}  // namespace

std::shared_ptr<IAM> Client(std::shared_ptr<session::Session> sess) {
  return std::make_shared<client>(std::move(sess));
}

}  // namespace iam
