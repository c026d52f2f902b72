/*
 * Expands the VOBO_OPERATIONS list twice: first into rows under ops, then into client methods that
 * hand their row and parameters to exec_.Run. The text variants run the same request with another
 * response type; three reuse the row of the parsed operation, while the include tree update has a
 * row of its own. Client sets up masking on first use, applies the options to a settings value and
 * builds the client from it.
 */
#include "apiclient/pkg/session/dump.h"
#include "apiclient/pkg/vobo/internal.h"

namespace vobo {

namespace ops {
VOBO_OPERATIONS(OPERATION_ROW, OPERATION_ROW_CTX)

// The include tree update read as text: its row, with the after-step on the text answer.
struct UpdateIncludeRuleTreeText
    : operation::For<UpdateIncludeRuleTreeRequest, UpdateIncludeRuleTreeTextResponse> {
  // Copies the parsed update's row and replaces the after step alone, so a change to that row
  // reaches the text form as well.
  static constexpr operation::Row row = [] {
    operation::Row r = UpdateIncludeRuleTree::row;
    r.after = AfterBy<&includeRuleTreeLimits>;
    return r;
  }();
};
}  // namespace ops

// Defined here rather than in the class, so that only this file compiles the rows.
#define VOBO_DEFINE(Name, Resp, Req, Err, Text, Fields)                                   \
  base::Result<Resp> vobo::Name(const base::Context& ctx, operation::Param<Req> params) { \
    return exec_.Run<Resp>(ctx, ops::Name::row, params);                                  \
  }
// Operations without parameters pass operation::None{}, which lets them share the same Run path.
#define VOBO_DEFINE_CTX(Name, Resp, Err, Text, Fields)              \
  base::Result<Resp> vobo::Name(const base::Context& ctx) {         \
    return exec_.Run<Resp>(ctx, ops::Name::row, operation::None{}); \
  }
VOBO_OPERATIONS(VOBO_DEFINE, VOBO_DEFINE_CTX)
#undef VOBO_DEFINE
#undef VOBO_DEFINE_CTX

base::Result<GetRuleTreeTextResponse> vobo::GetRuleTreeText(const base::Context& ctx,
                                                            const GetRuleTreeRequest& params) {
  return exec_.Run<GetRuleTreeTextResponse>(ctx, ops::GetRuleTree::row, params);
}

base::Result<UpdateRulesTextResponse> vobo::UpdateRuleTreeText(const base::Context& ctx,
                                                               const UpdateRulesRequest& params) {
  return exec_.Run<UpdateRulesTextResponse>(ctx, ops::UpdateRuleTree::row, params);
}

base::Result<GetIncludeRuleTreeTextResponse> vobo::GetIncludeRuleTreeText(
    const base::Context& ctx, const GetIncludeRuleTreeRequest& params) {
  return exec_.Run<GetIncludeRuleTreeTextResponse>(ctx, ops::GetIncludeRuleTree::row, params);
}

base::Result<UpdateIncludeRuleTreeTextResponse> vobo::UpdateIncludeRuleTreeText(
    const base::Context& ctx, const UpdateIncludeRuleTreeRequest& params) {
  return exec_.Run<UpdateIncludeRuleTreeTextResponse>(ctx, ops::UpdateIncludeRuleTreeText::row,
                                                      params);
}

std::string ruleFormatMediaType(std::string_view ruleFormat) {
  return base::Sprintf(RuleFormatMediaType, ruleFormat);
}

Option WithUsePrefixes(bool usePrefixes) {
  return [usePrefixes](ClientSettings& s) { s.usePrefixes = usePrefixes; };
}

std::shared_ptr<VOBO> Client(std::shared_ptr<session::Session> sess,
                             std::initializer_list<Option> options) {
  // Rule trees carry the secrets of their behaviours' options both ways.
  static const bool masked = [] {
    // Initialising a function-local static happens once, even with concurrent first calls, and
    // later callers wait until the masking is in place.
    for (std::string_view member : sensitiveOptionMembers) session::MaskJSONMembers({member});
    return true;
  }();
  (void)masked;
  ClientSettings s;
  for (const auto& option : options) {
    // Empty options are skipped. Options run in list order, so the last one to set a field wins.
    if (option) option(s);
  }
  return std::make_shared<vobo>(std::move(sess), s.usePrefixes);
}

}  // namespace vobo
