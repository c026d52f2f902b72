/*
 * Resolves the provider meta at the start of an operation and derives the operation's logger and
 * context from it. FindMeta does the lookup, and the OperationBase constructor turns its failure
 * into a stored error instead of throwing.
 */
#include "pkg/korvel/operation.h"

#include <utility>

#include "apiclient/pkg/session/session.h"
#include "base/fmt/fmt.h"
#include "base/log/context.h"

namespace korvel {

base::error MetaError(const std::any& meta) {
  return base::New(base::Sprintf("provider meta is not an OperationMeta (%s)",
                                 meta.has_value() ? meta.type().name() : "empty"));
}

base::Result<MetaPtr> FindMeta(const std::any& meta) {
  // The pointer form of any_cast yields null on another type rather than throwing; a stored but
  // null MetaPtr counts as missing too.
  if (const MetaPtr* m = std::any_cast<MetaPtr>(&meta); m && *m) return {*m, nullptr};
  return {nullptr, MetaError(meta)};
}

OperationBase::OperationBase(const base::Context& ctx, const std::any& meta, std::string_view tag,
                             std::string_view function, LogPlacement placement)
    : ctx_(ctx) {
  auto [found, err] = FindMeta(meta);
  if (err) {
    err_ = std::move(err);
    // Without a meta the host logger stands in, so Log() still works on a failed operation.
    log_ = korvel::Log(std::string(tag), std::string(function));
    return;
  }
  meta_ = std::move(found);
  log_ = meta_->Log(std::string(tag), std::string(function));
  switch (placement) {
    case LogPlacement::None:
      break;
    case LogPlacement::WithContextLog:
      ctx_ = session::ContextWithOptions(ctx_, {session::WithContextLog(log_)});
      break;
    case LogPlacement::ContextWithLogger:
      ctx_ = base::log::ContextWithLogger(ctx_, log_);
      break;
  }
}

}  // namespace korvel
