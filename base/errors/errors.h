// Error values in the manner of Go: a shared, immutable error object (null means no error),
// fixed errors compared by identity, wrapping, and Is/As over the wrap chain.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace base {

class ErrorValue;

// Null means "no error". A shared pointer in all but name: the class exists so that a
// returned error cannot be dropped without the compiler noticing ([[nodiscard]]). Where
// dropping one is intended, say so with (void) and a reason.
class [[nodiscard]] error : public std::shared_ptr<const ErrorValue> {
  using Ptr = std::shared_ptr<const ErrorValue>;

 public:
  constexpr error() noexcept = default;
  constexpr error(std::nullptr_t) noexcept {}
  error(Ptr p) noexcept : Ptr(std::move(p)) {}
  template <class T>
    requires std::is_convertible_v<T*, const ErrorValue*>
  error(std::shared_ptr<T> p) noexcept : Ptr(std::move(p)) {}
};

// The base of every error object. Custom error types (an API error record, a provider error
// with a not-found flag) derive from it and override what they need.
class ErrorValue {
 public:
  virtual ~ErrorValue() = default;
  // The error's text, as Go's Error() would return it.
  virtual std::string Text() const = 0;
  // Errors this one wraps (Go's Unwrap() error / Unwrap() []error).
  virtual std::vector<error> Unwrap() const { return {}; }
  // Custom matching for Is: true when this error counts as `target`.
  virtual bool Matches(const error& /*target*/) const { return false; }
};

// A fixed error with a text; compared by identity.
error New(std::string text);

// Wraps `cause` under a text of its own (the text is the whole text; cause is reachable).
error Wrap(std::string text, error cause);
error Wrap(std::string text, std::vector<error> causes);

// Joins errors; nulls are dropped; the text is the texts joined by line breaks. Null if none.
error Join(std::vector<error> errs);

// True when err or anything it wraps is target (by identity) or matches it.
bool Is(const error& err, const error& target);

// The text of err, or "<nil>" for no error.
std::string Text(const error& err);

namespace detail {
template <class T>
std::shared_ptr<const T> AsImpl(const error& err, int depth) {
  if (!err || depth > 100) return nullptr;
  if (auto p = std::dynamic_pointer_cast<const T>(err)) return p;
  for (const auto& inner : err->Unwrap()) {
    if (auto p = AsImpl<T>(inner, depth + 1)) return p;
  }
  return nullptr;
}
}  // namespace detail

// The first error of type T in the wrap chain of err, or null.
template <class T>
std::shared_ptr<const T> As(const error& err) {
  return detail::AsImpl<T>(err, 0);
}

// A value and an error, for functions that return both: auto [v, err] = f();
template <class T>
struct [[nodiscard]] Result {
  T value{};
  error err;
};

}  // namespace base
