/*
 * Flattens a tree of validation errors into one text error. Null entries are first erased from the
 * caller's top-level set, then a recursive walk appends one line per failure and opens a block for
 * each list position.
 */
#include "apiclient/pkg/tavrixerr/tavrixerr.h"

#include <memory>
#include <string>
#include <string_view>

namespace tavrixerr {
namespace {

using base::validation::Errors;

// A list position: an optional sign and decimal digits.
bool isIndex(std::string_view key) {
  if (!key.empty() && (key.front() == '+' || key.front() == '-')) key.remove_prefix(1);
  if (key.empty()) return false;
  for (char c : key) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void layout(const Errors& errs, std::string_view parent, int depth, std::string& out) {
  const std::string tabs(static_cast<size_t>(depth), '\t');
  // std::map iterates its keys in byte order.
  for (const auto& [key, err] : errs) {
    if (!err) continue;
    auto nested = std::dynamic_pointer_cast<const Errors>(err);
    // No continue here: a plain failure under a position writes its line and then also an empty
    // block below.
    if (!nested) {
      out.append(tabs).append(key).append(": ").append(err->Text()).push_back('\n');
    }
    if (!isIndex(key)) {
      if (nested) layout(*nested, key, depth, out);
      continue;
    }
    out.append(tabs).append(parent).append("[").append(key).append("]: {\n");
    if (nested) layout(*nested, "", depth + 1, out);
    out.append(tabs).append("}\n");
  }
}

}  // namespace

base::error ParseValidationErrors(Errors& errs) {
  for (auto it = errs.begin(); it != errs.end();) {
    // erase returns the following iterator, which keeps the loop valid while entries go.
    it = it->second ? std::next(it) : errs.erase(it);
  }
  if (errs.empty()) return nullptr;
  std::string text;
  layout(errs, "", 0, text);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return base::New(std::move(text));
}

// The named parameter is an lvalue, so this calls the other overload, not itself.
base::error ParseValidationErrors(Errors&& errs) {
  return ParseValidationErrors(errs);
}

}  // namespace tavrixerr
