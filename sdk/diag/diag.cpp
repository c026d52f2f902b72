/*
 * Converts errors into diagnostics and reduces a diagnostic list to a failure flag or a text,
 * carrying only summaries either way, never details or paths.
 */
#include "sdk/diag/diag.h"

namespace sdk::diag {

bool Diagnostics::HasError() const {
  for (const auto& d : *this) {
    if (d.Severity == Error) return true;
  }
  return false;
}

std::string Diagnostics::ErrorText() const {
  std::string out;
  for (const auto& d : *this) {
    if (d.Severity != Error) continue;
    // Tests the text, not a count: summaries "" and "a" give "a" without a leading break.
    if (!out.empty()) out += "\n";
    out += d.Summary;
  }
  return out;
}

Diagnostics FromErr(const base::error& err) {
  if (!err) return {};
  return Diagnostics{NewError(err->Text())};
}

Diagnostics WarningFromErr(const base::error& err) {
  if (!err) return {};
  return Diagnostics{NewWarning(err->Text())};
}

Diagnostic NewError(std::string summary, std::string detail, values::Path path) {
  // Positional, so it must follow Diagnostic's field order; swapped summary and detail would still
  // compile.
  return Diagnostic{Error, std::move(summary), std::move(detail), std::move(path)};
}

Diagnostic NewWarning(std::string summary, std::string detail, values::Path path) {
  return Diagnostic{Warning, std::move(summary), std::move(detail), std::move(path)};
}

}  // namespace sdk::diag
