/*
 * Turns an error record into diagnostics, defines the shared error values and tests for not-found.
 * Of the three values ErrCacheMiss alone carries the flag; a null error or one of another type
 * gives false.
 */
#include "pkg/korvel/errors.h"

#include <memory>

namespace korvel {

sdk::diag::Diagnostic Error::Diagnostic() const {
  return sdk::diag::NewError(summary_);
}

sdk::diag::Diagnostics Error::Diagnostics() const {
  return sdk::diag::Diagnostics{Diagnostic()};
}

const base::error ErrSchemaKeyTaken = std::make_shared<const Error>("duplicate schema key");
const base::error ErrCacheMiss = std::make_shared<const Error>("cache entry not found", true);
const base::error ErrCacheOff = std::make_shared<const Error>("cache is disabled");

bool IsNotFoundError(const base::error& err) {
  auto e = std::dynamic_pointer_cast<const Error>(err);
  return e && e->NotFound();
}

}  // namespace korvel
