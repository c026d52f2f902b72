// Diagnostics as the provider framework reports them: severity, summary, detail and the path of
// the attribute they concern. Every failure of a resource, data source or hook ends up here.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/errors/errors.h"
#include "base/fmt/fmt.h"
#include "sdk/values/path.h"

namespace sdk::diag {

enum Severity { Error = 0, Warning = 1 };

struct Diagnostic {
  diag::Severity Severity = Error;
  std::string Summary;
  std::string Detail;
  // Empty when the diagnostic concerns no single attribute.
  values::Path AttributePath;

  bool operator==(const Diagnostic&) const = default;
};

class Diagnostics : public std::vector<Diagnostic> {
 public:
  using std::vector<Diagnostic>::vector;
  Diagnostics(std::vector<Diagnostic> v) : std::vector<Diagnostic>(std::move(v)) {}

  bool HasError() const;
  void Append(Diagnostic d) { push_back(std::move(d)); }
  void Append(const Diagnostics& more) { insert(end(), more.begin(), more.end()); }
  // Summaries of the error diagnostics joined by line breaks; empty when there is none.
  std::string ErrorText() const;
};

// One error diagnostic whose summary is the error's text; none for a null error.
Diagnostics FromErr(const base::error& err);
// The same as a warning.
Diagnostics WarningFromErr(const base::error& err);

Diagnostic NewError(std::string summary, std::string detail = {}, values::Path path = {});
Diagnostic NewWarning(std::string summary, std::string detail = {}, values::Path path = {});

// One error (warning) diagnostic with the formatted summary.
template <class... Args>
Diagnostics Errorf(base::FormatString<Args...> format, const Args&... args) {
  return Diagnostics{NewError(base::Sprintf(format, args...))};
}
template <class... Args>
Diagnostics Warningf(base::FormatString<Args...> format, const Args&... args) {
  return Diagnostics{NewWarning(base::Sprintf(format, args...))};
}

}  // namespace sdk::diag
