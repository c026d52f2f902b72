/*
 * Expands the ZEPHLINS_OPERATIONS list into the operations' errors, their rows and the methods of
 * client, which holds one Executor built from the session and clientStyle. A row carries a pointer
 * to its error, and the refusal helpers wrap that error with %w. The Check functions need neither
 * client nor session: they run a request's own Validate and pass the outcome to CheckError with
 * the same style and the operation's row.
 */
#include "apiclient/pkg/zephlins/zephlins.h"

#include "base/fmt/fmt.h"

namespace zephlins {

ZEPHLINS_OPERATIONS(OPERATION_ERROR_DEFINE)

namespace {

// The text is the same whatever the request holds, and it cannot fail.
template <class Req>
bool asyncTrue(const Req&, std::string& out) {
  out = "true";
  return true;
}

// A refused activation carries the record's text behind the operation's error, which alone is
// wrapped.
base::error activationRefused(const operation::Step& step, const base::log::Logger& log) {
  return base::Errorf("%w: %s", *step.row.err, ErrorOf(log, step.resp));
}

// Only the status: the body is not read.
base::error statusRefused(const operation::Step& step, const base::log::Logger&) {
  return base::Errorf("%w: %d", *step.row.err, step.resp.StatusCode);
}

base::error problem(const base::log::Logger& log, const session::Response& resp) {
  return ErrorOf(log, resp);
}

// Holds addresses rather than values, so it can be constexpr although the error it points to is
// built at run time.
constexpr operation::Style clientStyle{
    .structValidation = &ErrStructValidation,
    .problemLogged = &problem,
};

namespace ops {
ZEPHLINS_OPERATIONS(OPERATION_ROW)
}  // namespace ops

class client final : public Zephlins {
 public:
  explicit client(std::shared_ptr<session::Session> sess) : exec_(std::move(sess), clientStyle) {}

  ZEPHLINS_OPERATIONS(OPERATION_METHOD)

 private:
  operation::Executor exec_;
};

}  // namespace

std::shared_ptr<Zephlins> Client(std::shared_ptr<session::Session> sess) {
  return std::make_shared<client>(std::move(sess));
}

base::error CheckCreateOrigin(const CreateOriginRequest& req) {
  return operation::CheckError(clientStyle, ops::CreateOrigin::row, req.Validate());
}

base::error CheckCreateLoadBalancerVersion(const CreateLoadBalancerVersionRequest& req) {
  return operation::CheckError(clientStyle, ops::CreateLoadBalancerVersion::row, req.Validate());
}

base::error CheckUpdateLoadBalancerVersion(const UpdateLoadBalancerVersionRequest& req) {
  return operation::CheckError(clientStyle, ops::UpdateLoadBalancerVersion::row, req.Validate());
}

}  // namespace zephlins
