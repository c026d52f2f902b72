// The provider's error record: a summary and a not-found flag, convertible to diagnostics.
#pragma once

#include <string>

#include "base/errors/errors.h"
#include "sdk/diag/diag.h"

namespace korvel {

class Error final : public base::ErrorValue {
 public:
  explicit Error(std::string summary, bool not_found = false)
      : summary_(std::move(summary)), not_found_(not_found) {}

  std::string Text() const override { return summary_; }
  bool NotFound() const { return not_found_; }

  // One error diagnostic with the summary.
  sdk::diag::Diagnostic Diagnostic() const;
  sdk::diag::Diagnostics Diagnostics() const;

 private:
  std::string summary_;
  bool not_found_;
};

// "duplicate schema key"
extern const base::error ErrSchemaKeyTaken;
// "cache entry not found", with the not-found flag set.
extern const base::error ErrCacheMiss;
// "cache is disabled"
extern const base::error ErrCacheOff;

// True when err itself (its wrapped errors are not looked at) is an Error with the not-found
// flag set.
bool IsNotFoundError(const base::error& err);

}  // namespace korvel
