#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

// One type per operation holding its row; the row's helpers are the names of
// operation::For<Request, Response>.
namespace ops {
#define VOBO_ROW(Name, Resp, Req, Def)                                   \
  struct Name : operation::For<Req, Resp> {                              \
    static constexpr operation::Row row{.name = #Name, OPERATION_UNPAREN Def}; \
  };
#define VOBO_ROW_CTX(Name, Resp, Def) VOBO_ROW(Name, Resp, operation::None, Def)
VOBO_OPERATIONS(VOBO_ROW, VOBO_ROW_CTX)
#undef VOBO_ROW
#undef VOBO_ROW_CTX
}  // namespace ops

#define VOBO_DEFINE(Name, Resp, Req, Def)                                                    \
  base::Result<Resp> vobo::Name(const base::Context& ctx, operation::Param<Req> params) {    \
    return exec_.Run<Resp>(ctx, ops::Name::row, params);                                     \
  }
#define VOBO_DEFINE_CTX(Name, Resp, Def)                          \
  base::Result<Resp> vobo::Name(const base::Context& ctx) {      \
    return exec_.Run<Resp>(ctx, ops::Name::row, operation::None{}); \
  }
VOBO_OPERATIONS(VOBO_DEFINE, VOBO_DEFINE_CTX)
#undef VOBO_DEFINE
#undef VOBO_DEFINE_CTX

std::string ruleFormatMediaType(std::string_view ruleFormat) {
  return base::Sprintf(RuleFormatMediaType, ruleFormat);
}

Option WithUsePrefixes(bool usePrefixes) {
  return [usePrefixes](ClientSettings& s) { s.usePrefixes = usePrefixes; };
}

std::shared_ptr<VOBO> Client(std::shared_ptr<session::Session> sess,
                             std::initializer_list<Option> options) {
  ClientSettings s;
  for (const auto& option : options) {
    if (option) option(s);
  }
  return std::make_shared<vobo>(std::move(sess), s.usePrefixes);
}

}  // namespace vobo
