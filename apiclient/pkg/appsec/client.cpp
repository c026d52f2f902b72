/*
 * Sets how this package's operations word and report their errors, and wraps a session in the
 * shared client object.
 */
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

constinit const operation::Style clientStyle{
    .bareRefusal = true,
    .structValidation = &ErrStructValidation,
    .problemLogged = &ErrorOf,
    .buildFailure = "failed to create %s request: %w",
    .execFailure = "%s request failed: %w",
    .plainChecks = true,
};

// The %w verb keeps ErrNotImplemented in the error chain, so callers can still match it.
base::error notImplemented(const char* name) {
  return base::Errorf("%s: %w", name, ErrNotImplemented);
}

std::shared_ptr<APPSEC> Client(std::shared_ptr<session::Session> sess) {
  return std::make_shared<appsec>(std::move(sess));
}

}  // namespace appsec
