// The operation frame: what every create, read, update, delete, import and data-source read
// starts with. It resolves the provider meta (an operation before a successful configure gets an
// error, never an exit), names the operation's logger after the product tag and the function,
// places that logger where the product prescribes, and makes the operation's API client from the
// sub-provider's factory (or takes the client a test injected).
#pragma once

#include <any>
#include <memory>
#include <string_view>

#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/product.h"
#include "sdk/diag/diag.h"

namespace korvel {

// Where an operation's logger goes besides the operation itself.
enum class LogPlacement {
  // Nowhere: only the operation logs through it.
  None,
  // Into the request options of the context the client sees (session::WithContextLog), so the
  // client's and the session's entries carry the operation's fields.
  WithContextLog,
  // Into the context under base/log's own key (base::log::ContextWithLogger), for helpers.
  ContextWithLogger,
};

// "provider meta is not an OperationMeta (<type>)": an operation that ran before a successful
// configure, or with a meta of another kind.
base::error MetaError(const std::any& meta);

// The meta the configure step stored, or MetaError.
base::Result<MetaPtr> FindMeta(const std::any& meta);

class OperationBase {
 public:
  // False when the meta is missing; then Err and Diagnostics say why and nothing else is set.
  explicit operator bool() const { return err_ == nullptr; }
  const base::error& Err() const { return err_; }
  sdk::diag::Diagnostics Diagnostics() const { return sdk::diag::FromErr(err_); }

  // The context to hand to clients and helpers (with the logger placed as asked).
  const base::Context& Ctx() const { return ctx_; }
  const OperationMeta& Meta() const { return *meta_; }
  const MetaPtr& MetaPointer() const { return meta_; }
  const Logger& Log() const { return log_; }

 protected:
  OperationBase(const base::Context& ctx, const std::any& meta, std::string_view tag,
                std::string_view function, LogPlacement placement);

 private:
  base::Context ctx_;
  MetaPtr meta_;
  Logger log_;
  base::error err_;
};

template <class Client>
class Operation : public OperationBase {
 public:
  Operation(const base::Context& ctx, const std::any& meta, const TableSubprovider& product,
            std::string_view tag, std::string_view function, LogPlacement placement)
      : OperationBase(ctx, meta, tag, function, placement), product_(&product) {}

  // The operation's client, made on first use; null only when the operation failed to begin or
  // the sub-provider declares no factory for the type.
  const std::shared_ptr<Client>& ClientPointer() const {
    if (!client_ && *this) client_ = product_->Client<Client>(Meta());
    return client_;
  }
  Client& API() const { return *ClientPointer(); }

 private:
  const TableSubprovider* product_;
  mutable std::shared_ptr<Client> client_;
};

}  // namespace korvel
