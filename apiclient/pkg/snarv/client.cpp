#include <utility>

#include "apiclient/pkg/session/dump.h"
#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

namespace {

namespace ops {
SNARV_OPERATIONS(OPERATION_NAMED_ROW, OPERATION_NAMED_ROW_CTX)
}  // namespace ops

class snarv final : public Snarv {
 public:
  explicit snarv(std::shared_ptr<session::Session> sess) : exec_(std::move(sess), clientStyle) {}

  SNARV_OPERATIONS(OPERATION_NAMED_OVERRIDE, OPERATION_NAMED_OVERRIDE_CTX)

 private:
  operation::Executor exec_;
};

}  // namespace

// Defined here rather than in the class, so that only this file compiles the rows.
#define SNARV_DEFINE(Name, Resp, Req, Fields)                                                   \
  operation::Answer<Resp> snarv::Name(const base::Context& ctx, operation::Param<Req> params) { \
    return exec_.Run<Resp>(ctx, ops::Name::row, params);                                        \
  }
#define SNARV_DEFINE_CTX(Name, Resp, Fields)                        \
  operation::Answer<Resp> snarv::Name(const base::Context& ctx) {   \
    return exec_.Run<Resp>(ctx, ops::Name::row, operation::None{}); \
  }
SNARV_OPERATIONS(SNARV_DEFINE, SNARV_DEFINE_CTX)
#undef SNARV_DEFINE
#undef SNARV_DEFINE_CTX

base::error required(std::initializer_list<requiredField> fields) {
  validation::Errors errs;
  for (const requiredField& f : fields) {
    if (f.err) errs.emplace(f.name, f.err);
  }
  return errs.Filter();
}

std::shared_ptr<Snarv> Client(std::shared_ptr<session::Session> sess) {
  // The platform stores the key for a third party: trace dumps must not show it.
  static const bool masked = (session::MaskJSONMembers({SecretKeyMember}), true);
  (void)masked;
  return std::make_shared<snarv>(std::move(sess));
}

}  // namespace snarv
