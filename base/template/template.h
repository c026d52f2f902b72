// Text templates in the language of Go's text/template: text copied as it stands, actions
// between delimiters ("{{" and "}}" unless changed) with pipelines, variables, if / with /
// range / else (also "else if" and "else with"), break / continue, named templates (define,
// block, template "name" pipeline), comments, trim markers ("{{- " and " -}}"), the built-in
// functions and, or, not, eq, ne, lt, le, gt, ge, len, index, slice, print, printf, println,
// and functions supplied by the caller.
//
// Data is a Value: a scalar, a list or map of Values, a base::json::Value, or any value with a
// base::json type table (records are read by their declared member names, lists, maps and
// optionals / pointers as Go reads slices, maps and pointers). Printing follows Go's fmt %v
// forms: lists [a b], maps map[k:v] by sorted key, records {a b} in declaration order, nil
// <nil>, a missing map entry <no value>.
//
// Execution ends with an error, never a hang or a stack overflow: nesting (template calls,
// control structures, parenthesised pipelines) is limited in depth, and the work and output of
// one execution are bounded (Limits). Nothing throws.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace base::tmpl {

class Value {
 public:
  enum class Kind : uint8_t {
    Invalid,  // no value at all (a missing map entry): prints <no value>
    Nil,      // nil (JSON null, an untyped nil): prints <nil>
    Bool,
    Int,
    Uint,
    Float,
    String,
    List,  // a list of Values
    Map,   // a map from text to Value
    Ref,   // a value with a base::json type table (record, list, map, pointer, time, ...)
    Json,  // a base::json::Value array or object
  };
  using ListType = std::vector<Value>;
  using MapType = std::map<std::string, Value, std::less<>>;

  Value() = default;
  Value(bool b) : kind_(Kind::Bool) { u_.b = b; }  // NOLINT(google-explicit-constructor)
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
      Value(T v) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Int;
      u_.i = v;
    } else {
      kind_ = Kind::Uint;
      u_.u = v;
    }
  }
  Value(double f) : kind_(Kind::Float) { u_.f = f; }  // NOLINT(google-explicit-constructor)
  Value(float f) : kind_(Kind::Float), f32_(true) { u_.f = f; }  // NOLINT
  // Texts are shared: a copy of a Value (a variable read, an argument) never copies its text.
  Value(std::string s)
      : kind_(Kind::String), s_(std::make_shared<const std::string>(std::move(s))) {}  // NOLINT
  Value(std::string_view s) : Value(std::string(s)) {}                                 // NOLINT
  Value(const char* s) : Value(std::string(s ? s : "")) {}                             // NOLINT
  template <class T>
  Value(const T*) = delete;  // a pointer is no text; use Of(*p)

  static Value Nil();
  static Value List(ListType items);
  static Value Map(MapType entries);

  // A view of data held elsewhere; the data must outlive the execution. Scalars are copied;
  // records, lists, maps and pointers are read through their type table; a base::json::Value
  // through its own structure. `owner`, when given, is kept alive with the view.
  static Value FromRef(base::json::Ref r, std::shared_ptr<const void> owner = nullptr);
  static Value FromJson(const base::json::Value& v, std::shared_ptr<const void> owner = nullptr);
  template <class T>
  static Value Of(const T& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Value>) {
      return v;
    } else if constexpr (std::is_same_v<U, base::json::Value>) {
      return FromJson(v);
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
      return Value(std::string_view(v));
    } else if constexpr (std::is_arithmetic_v<U>) {
      return Value(v);
    } else {
      return FromRef(base::json::Ref::Of(v));
    }
  }
  // Takes the data over (for function results that build a record or a list of records).
  template <class T>
  static Value Owned(T v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Value> || std::is_same_v<U, std::string> ||
                  std::is_arithmetic_v<U>) {
      return Value(std::move(v));
    } else {
      auto p = std::make_shared<const U>(std::move(v));
      if constexpr (std::is_same_v<U, base::json::Value>) {
        return FromJson(*p, p);
      } else {
        return FromRef(base::json::Ref::Of(*p), p);
      }
    }
  }

  Kind kind() const { return kind_; }
  bool IsValid() const { return kind_ != Kind::Invalid; }
  // Nil, or a pointer / reference that refers to nothing.
  bool IsNil() const;

  // Readers of the kind's own member (zero for another kind).
  bool AsBool() const { return kind_ == Kind::Bool && u_.b; }
  int64_t AsInt() const { return kind_ == Kind::Int ? u_.i : 0; }
  uint64_t AsUint() const { return kind_ == Kind::Uint ? u_.u : 0; }
  double AsFloat() const { return kind_ == Kind::Float ? u_.f : 0; }
  const std::string& AsString() const;
  const ListType& AsList() const;
  const MapType& AsMap() const;
  base::json::Ref AsRef() const { return ref_; }
  const base::json::Value* AsJson() const { return json_; }
  // What keeps the viewed data alive, if anything; views derived from this one share it.
  const std::shared_ptr<const void>& owner() const { return owner_; }

  // Conversions for functions, failing with Go's texts ("wrong type for value; expected
  // string; got int"). ToInt accepts integers and integral floats; ToFloat any number.
  Result<std::string> ToText() const;
  Result<int64_t> ToInt() const;
  Result<double> ToFloat() const;

  // Go's name of the value's type ("string", "int", "[]interface {}", "*vobo.Rule").
  std::string TypeName() const;
  // Go's fmt %v of the value.
  std::string Print() const;
  void PrintTo(std::string& out) const;
  // The truth of if / with / and / or / not: false for false, 0, "", an empty list or map, nil
  // and no value; a record is always true.
  bool Truth() const;
  // The value's JSON encoding (records by their field tables) and its generic document form.
  Result<std::string> ToJSON(const base::json::MarshalOptions& opts = {}) const;
  Result<base::json::Value> ToJsonValue() const;

  // Pointers followed to their target; a nil pointer stays as it is.
  Value Indirect() const;

 private:
  Kind kind_ = Kind::Invalid;
  bool f32_ = false;
  union {
    bool b;
    int64_t i;
    uint64_t u;
    double f;
  } u_{};
  std::shared_ptr<const std::string> s_;
  std::shared_ptr<const ListType> list_;
  std::shared_ptr<const MapType> map_;
  base::json::Ref ref_;
  const base::json::Value* json_ = nullptr;
  std::shared_ptr<const void> owner_;
};

// A function callable from templates. It receives its arguments (the pipeline's previous
// value last) and returns a value or an error; Go's "error calling NAME: ..." is added.
using Func = std::function<Result<Value>(std::span<const Value> args)>;
using FuncMap = std::map<std::string, Func, std::less<>>;

// What a reference to a map key that the map lacks gives (Go's missingkey option).
enum class MissingKey { Invalid, Zero, Error };

struct Limits {
  int max_depth = 200;             // nested template calls, control structures and parentheses
  int64_t max_steps = 20'000'000;  // actions, texts and range iterations of one execution
  // Bytes written by one execution, and separately the bytes of all texts its functions
  // (printf, print, println, the caller's) return.
  int64_t max_output = 256 << 20;
};

// An execution failure: "template: NAME:LINE:COL: executing "NAME" at <NODE>: MESSAGE". It
// wraps the error of a failing function.
class ExecError final : public ErrorValue {
 public:
  ExecError(std::string name, std::string text, error cause)
      : name_(std::move(name)), text_(std::move(text)), cause_(std::move(cause)) {}
  std::string Text() const override { return text_; }
  std::vector<error> Unwrap() const override {
    if (cause_) return {cause_};
    return {};
  }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::string text_;
  error cause_;
};

namespace detail {
struct Tree;
}

// A set of named templates sharing functions and options (Go's template with its associated
// templates). Parse before executing; a parsed set is read-only and may be executed from
// several threads at once.
class Set {
 public:
  Set();
  ~Set();
  Set(Set&&) noexcept;
  Set& operator=(Set&&) noexcept;

  // Delimiters for the texts parsed afterwards; empty means the default.
  Set& Delims(std::string left, std::string right);
  // Functions for the texts parsed afterwards (and their executions); they take precedence
  // over the built-in functions of the same name.
  Set& Funcs(const FuncMap& funcs);
  // "missingkey=default", "missingkey=invalid", "missingkey=zero" or "missingkey=error".
  error Option(std::string_view option);
  Set& SetLimits(const Limits& limits);

  // Parses `text` as the template `name`; the templates it defines join the set. A template
  // of the same name is replaced, except that an empty body leaves a non-empty one in place.
  // Failures read "template: NAME:LINE: MESSAGE".
  error Parse(std::string_view name, std::string_view text);

  bool Has(std::string_view name) const;
  std::vector<std::string> Names() const;

  // Executes the template `name` with `data` as its dot, appending to `out`. On failure `out`
  // holds what was written before it.
  error Execute(std::string_view name, const Value& data, std::string& out) const;

  struct Impl;  // opaque

 private:
  std::unique_ptr<Impl> impl_;
};

// Parses and executes `text` as one template named `name`.
Result<std::string> Render(std::string_view name, std::string_view text, const Value& data,
                           const FuncMap& funcs = {});

}  // namespace base::tmpl
