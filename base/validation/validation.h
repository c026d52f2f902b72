// Declarative validation rules in the manner of Go's ozzo-validation (v4):
//
//   base::error GetConfigurationRequest::Validate() const {
//     return validation::Errors{
//         {"ConfigID", validation::Validate(ConfigID, validation::Required)},
//         {"Version", validation::Validate(Version, validation::Required,
//                                          validation::Min(1))},
//     }.Filter();
//   }
//
// Validate(value, rules...) runs the rules in order and returns the first failure; then, when
// the value (or the element type of a list or map) has its own `base::error Validate() const`,
// that check runs too (nested records; list elements keyed by position, map entries by key).
// Errors is a field-error set: keys to errors, where an error may itself be an Errors; its text
// is the one-line form "A: cannot be blank; B: (0: (C: must be blank.).)." and its structure is
// reachable as the type (base::As<validation::Errors>(err), or iterate it as a map).
//
// Rule semantics: only Required, NilOrNotEmpty, NotNil and Nil/Empty look at empty or absent
// values; Length, Min/Max, In, NotIn, Match, Date and the text forms let an empty text, zero
// number, false, empty list/map and absent optional pass. Optionals and pointers are looked
// through. Lengths count bytes (RuneLength counts characters); bounds are inclusive.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"
#include "base/regex/regex.h"
#include "base/time/time.h"

namespace base::validation {

// ---------------------------------------------------------------------------------------------
// Errors

// One rule's failure (ozzo's ErrorObject): a code, a message template whose {{.name}}
// placeholders take the parameters, and the parameters as text.
class Error final : public ErrorValue {
 public:
  using Params = std::map<std::string, std::string>;
  Error(std::string code, std::string message, Params params = {})
      : code_(std::move(code)), message_(std::move(message)), params_(std::move(params)) {}

  const std::string& Code() const { return code_; }
  const std::string& Message() const { return message_; }
  const Params& GetParams() const { return params_; }
  // The message with its placeholders filled in.
  std::string Text() const override;
  // Counts as another validation Error with the same code (base::Is(err, ErrRequired)).
  bool Matches(const error& target) const override;

  std::shared_ptr<const Error> SetMessage(std::string message) const;
  std::shared_ptr<const Error> SetParams(Params params) const;

 private:
  std::string code_;
  std::string message_;
  Params params_;
};
using ErrorPtr = std::shared_ptr<const Error>;

ErrorPtr NewError(std::string code, std::string message);

// The standard errors and their texts.
extern const ErrorPtr ErrRequired;             // "cannot be blank"
extern const ErrorPtr ErrNilOrNotEmpty;        // "cannot be blank"
extern const ErrorPtr ErrNotNilRequired;       // "is required"
extern const ErrorPtr ErrNil;                  // "must be blank"
extern const ErrorPtr ErrEmpty;                // "must be blank"
extern const ErrorPtr ErrInInvalid;            // "must be a valid value"
extern const ErrorPtr ErrNotInInvalid;         // "must not be in list"
extern const ErrorPtr ErrMatchInvalid;         // "must be in a valid format"
extern const ErrorPtr ErrLengthTooLong;        // "the length must be no more than {{.max}}"
extern const ErrorPtr ErrLengthTooShort;       // "the length must be no less than {{.min}}"
extern const ErrorPtr ErrLengthInvalid;        // "the length must be exactly {{.min}}"
extern const ErrorPtr ErrLengthOutOfRange;     // "the length must be between {{.min}} and {{.max}}"
extern const ErrorPtr ErrLengthEmptyRequired;  // "the value must be empty"
extern const ErrorPtr ErrMinGreaterEqualThanRequired;  // "must be no less than {{.threshold}}"
extern const ErrorPtr ErrMinGreaterThanRequired;       // "must be greater than {{.threshold}}"
extern const ErrorPtr ErrMaxLessEqualThanRequired;     // "must be no greater than {{.threshold}}"
extern const ErrorPtr ErrMaxLessThanRequired;          // "must be less than {{.threshold}}"
extern const ErrorPtr ErrDateInvalid;                  // "must be a valid date"
extern const ErrorPtr ErrDateOutOfRange;               // "the date is out of range"
extern const ErrorPtr ErrEmail;                        // "must be a valid email address"
extern const ErrorPtr ErrCountryCode2;                 // "must be a valid two-letter country code"

// A field-error set (ozzo's Errors): key (field name, list position or map key) to error; an
// entry's error may itself be an Errors.
class Errors final : public ErrorValue, public std::map<std::string, error> {
 public:
  using Map = std::map<std::string, error>;
  using Map::Map;
  Errors() = default;
  Errors(const Errors&) = default;
  Errors(Errors&&) = default;
  Errors& operator=(const Errors&) = default;
  Errors& operator=(Errors&&) = default;

  // Keys in byte order, "key: message" joined by "; ", a nested set as "key: (its text)", and
  // a final "."; the empty set is "".
  std::string Text() const override;
  // Drops the entries without an error; none left is no error, else the set as an error.
  error Filter();
};

// The set inside err when err is (or wraps) one.
inline std::shared_ptr<const Errors> AsErrors(const error& err) {
  return base::As<Errors>(err);
}

// ---------------------------------------------------------------------------------------------
// Subjects: the type-erased view of a value that rules look at.

class Subject {
 public:
  enum class Kind : uint8_t { Nil, Bool, Int, Uint, Float, String, List, Map, Time, Record };

  Kind kind = Kind::Nil;
  bool pointer = false;  // reached through an optional / pointer
  bool boolean = false;
  int64_t i = 0;
  uint64_t u = 0;
  double f = 0;
  std::string_view text;  // String
  size_t len = 0;         // String (bytes), List, Map
  const ::base::time::Time* time = nullptr;
  const void* ptr = nullptr;  // the value itself (after looking through pointers)
  const std::type_info* type = nullptr;
  Subject (*elem)(const void* v, size_t i) = nullptr;  // List
  void (*entries)(const void* v, void* ctx,
                  void (*fn)(void* ctx, std::string_view key, const Subject& s)) = nullptr;
  error (*validate)(const void* v) = nullptr;  // the value's own Validate()
  bool elems_validate = false;                 // List / Map whose elements have Validate()

  bool IsNil() const { return kind == Kind::Nil; }
  // ozzo's IsEmpty of the value after looking through pointers.
  bool IsEmpty() const;
  // The typed value, when it is a T.
  template <class T>
  const T* As() const {
    return type && *type == typeid(T) ? static_cast<const T*>(ptr) : nullptr;
  }
};

namespace detail {

template <class T>
concept HasValidate = requires(const T& v) {
  { v.Validate() } -> std::same_as<error>;
};

template <class T>
struct Deref {
  using type = T;
};
template <class T>
struct Deref<std::optional<T>> : Deref<T> {};
template <class T>
struct Deref<std::shared_ptr<T>> : Deref<T> {};
template <class T>
struct Deref<std::unique_ptr<T>> : Deref<T> {};
template <class T>
struct Deref<T*> : Deref<T> {};

template <class T>
inline constexpr bool kElemValidates = HasValidate<typename Deref<T>::type>;
template <class T>
inline constexpr bool kIsPointerLike = !std::is_same_v<typename Deref<T>::type, T>;

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class E, class A>
std::true_type vectorBase(const std::vector<E, A>*);
std::false_type vectorBase(...);
template <class T>
inline constexpr bool kIsList = decltype(vectorBase(static_cast<T*>(nullptr)))::value;

template <class T>
error validateThunk(const void* v) {
  return static_cast<const T*>(v)->Validate();
}

Subject valueSubject(const json::Value& v);

template <class K>
std::string_view keyText(const K& k) {
  if constexpr (std::is_convertible_v<const K&, std::string_view>) {
    return std::string_view(k);
  } else {
    return static_cast<const json::NamedText&>(k).value;
  }
}

}  // namespace detail

template <class T>
Subject SubjectOf(const T& v);

namespace detail {
template <class L>
Subject listElem(const void* v, size_t i) {
  return SubjectOf((*static_cast<const L*>(v))[i]);
}
template <class M>
void mapEntries(const void* v, void* ctx,
                void (*fn)(void* ctx, std::string_view key, const Subject& s)) {
  for (const auto& [k, e] : *static_cast<const M*>(v)) fn(ctx, keyText(k), SubjectOf(e));
}
}  // namespace detail

template <class T>
Subject SubjectOf(const T& v) {
  using U = std::remove_cvref_t<T>;
  Subject s;
  if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    if (!v) return s;
    s.kind = Subject::Kind::String;
    s.text = v;
    s.len = s.text.size();
    s.ptr = &v;
    s.type = &typeid(U);
    return s;
  } else if constexpr (detail::kIsPointerLike<U>) {
    // Optionals and pointers: absent is nil, present is looked through.
    bool present;
    if constexpr (requires { v.has_value(); }) {
      present = v.has_value();
    } else {
      present = v != nullptr;
    }
    if (!present) return s;
    s = SubjectOf(*v);
    s.pointer = true;
    return s;
  } else if constexpr (std::is_same_v<U, json::Value>) {
    return detail::valueSubject(v);
  } else {
    s.ptr = &v;
    s.type = &typeid(U);
    if constexpr (detail::HasValidate<U>) s.validate = &detail::validateThunk<U>;
    if constexpr (std::is_same_v<U, bool>) {
      s.kind = Subject::Kind::Bool;
      s.boolean = v;
    } else if constexpr (std::is_enum_v<U>) {
      using I = std::underlying_type_t<U>;
      if constexpr (std::is_signed_v<I>) {
        s.kind = Subject::Kind::Int;
        s.i = static_cast<int64_t>(v);
      } else {
        s.kind = Subject::Kind::Uint;
        s.u = static_cast<uint64_t>(v);
      }
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
      s.kind = Subject::Kind::Int;
      s.i = v;
    } else if constexpr (std::is_integral_v<U>) {
      s.kind = Subject::Kind::Uint;
      s.u = v;
    } else if constexpr (std::is_floating_point_v<U>) {
      s.kind = Subject::Kind::Float;
      s.f = v;
    } else if constexpr (std::is_base_of_v<json::NamedText, U>) {
      s.kind = Subject::Kind::String;
      s.text = static_cast<const json::NamedText&>(v).value;
      s.len = s.text.size();
    } else if constexpr (std::is_same_v<U, json::RawMessage>) {
      s.kind = Subject::Kind::String;
      s.text = v.view();
      s.len = s.text.size();
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
      s.kind = Subject::Kind::String;
      s.text = std::string_view(v);
      s.len = s.text.size();
    } else if constexpr (std::is_same_v<U, ::base::time::Time>) {
      s.kind = Subject::Kind::Time;
      s.time = &v;
    } else if constexpr (detail::kIsList<U>) {
      s.kind = Subject::Kind::List;
      s.len = v.size();
      s.elem = &detail::listElem<U>;
      s.elems_validate = detail::kElemValidates<typename U::value_type>;
    } else if constexpr (detail::IsMap<U>::value) {
      s.kind = Subject::Kind::Map;
      s.len = v.size();
      s.entries = &detail::mapEntries<U>;
      s.elems_validate = detail::kElemValidates<typename U::mapped_type>;
    } else {
      s.kind = Subject::Kind::Record;
    }
    return s;
  }
}

// ---------------------------------------------------------------------------------------------
// Rules

// A bound or listed value of Min/Max/In/NotIn, with its Go %v text.
struct Scalar {
  enum class Kind : uint8_t { Bool, Int, Uint, Float, String, Time } kind = Kind::Int;
  bool b = false;
  int64_t i = 0;
  uint64_t u = 0;
  double f = 0;
  std::string s;
  ::base::time::Time t;

  std::string Print() const;

  template <class T>
  static Scalar Of(const T& v) {
    using U = std::remove_cvref_t<T>;
    Scalar x;
    if constexpr (std::is_same_v<U, bool>) {
      x.kind = Kind::Bool;
      x.b = v;
    } else if constexpr (std::is_enum_v<U>) {
      x = Of(static_cast<std::underlying_type_t<U>>(v));
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
      x.kind = Kind::Int;
      x.i = v;
    } else if constexpr (std::is_integral_v<U>) {
      x.kind = Kind::Uint;
      x.u = v;
    } else if constexpr (std::is_floating_point_v<U>) {
      x.kind = Kind::Float;
      x.f = v;
    } else if constexpr (std::is_same_v<U, ::base::time::Time>) {
      x.kind = Kind::Time;
      x.t = v;
    } else if constexpr (std::is_base_of_v<json::NamedText, U>) {
      x.kind = Kind::String;
      x.s = v.value;
    } else {
      static_assert(std::is_convertible_v<const U&, std::string_view>,
                    "rule values must be numbers, booleans, texts or times");
      x.kind = Kind::String;
      x.s = std::string(std::string_view(v));
    }
    return x;
  }
};

struct RuleImpl;

class Rule {
 public:
  Rule() = default;
  explicit Rule(std::shared_ptr<const RuleImpl> impl) : impl_(std::move(impl)) {}

  // The rule's check of one value (nothing else: no nested Validate()).
  error Check(const Subject& v) const;

  // The same rule failing with another message (its parameters kept, as ozzo's Error()).
  Rule Error(std::string message) const;
  Rule ErrorObject(ErrorPtr err) const;
  // The same rule applying only when condition holds (Required, NilOrNotEmpty, Nil, Empty,
  // Skip and the rules made by Length, Min, Max, In, NotIn, Match, Date...).
  Rule When(bool condition) const;
  // Min/Max: strict comparison ("must be greater than", "must be less than").
  Rule Exclusive() const;
  // When(...): the rules that run when the condition does not hold.
  template <class... R>
  Rule Else(const R&... rules) const {
    return elseRules({rules...});
  }
  // Date(...): the range of accepted dates.
  Rule Min(const ::base::time::Time& t) const;
  Rule Max(const ::base::time::Time& t) const;

  const RuleImpl* impl() const { return impl_.get(); }

 private:
  Rule elseRules(std::vector<Rule> rules) const;
  std::shared_ptr<const RuleImpl> impl_;
};

// Fails on an empty value: "", 0, false, an empty list/map, the zero time, an absent optional
// or an optional holding an empty value ("cannot be blank").
extern const Rule Required;
// Fails on a present but empty value; absent passes ("cannot be blank").
extern const Rule NilOrNotEmpty;
// Fails on an absent optional (and an empty plain list / map) ("is required").
extern const Rule NotNil;
// Fails on any present value ("must be blank").
extern const Rule Nil;
// Fails on a present, non-empty value ("must be blank").
extern const Rule Empty;
// Stops the rules after it (and the value's own Validate()); use Skip.When(cond).
extern const Rule Skip;
// Texts of e-mail form: a local part, "@", a domain; no look-up ("must be a valid email
// address").
extern const Rule Email;
// ISO 3166-1 alpha-2 codes in capitals ("must be a valid two-letter country code").
extern const Rule CountryCode2;

// Length of a text (bytes), list or map within [min, max]; 0 means no bound. Messages:
// min 0: "the length must be no more than {{.max}}", max 0: "the length must be no less than
// {{.min}}", min == max: "the length must be exactly {{.min}}", else "the length must be
// between {{.min}} and {{.max}}" (both 0: "the value must be empty").
Rule Length(int min, int max);
// Length counting UTF-8 characters.
Rule RuneLength(int min, int max);

// Number (or time) bounds: "must be no less than {{.threshold}}" / "must be no greater than
// {{.threshold}}", the bound written as Go's %v writes it (60, -180, 0.001).
template <class T>
Rule Min(const T& threshold);
template <class T>
Rule Max(const T& threshold);
Rule MinScalar(Scalar threshold);
Rule MaxScalar(Scalar threshold);
template <class T>
Rule Min(const T& threshold) {
  return MinScalar(Scalar::Of(threshold));
}
template <class T>
Rule Max(const T& threshold) {
  return MaxScalar(Scalar::Of(threshold));
}

// Membership ("must be a valid value" / "must not be in list"); texts compare exactly, numbers
// by value.
Rule InList(std::vector<Scalar> values);
Rule NotInList(std::vector<Scalar> values);
template <class... T>
Rule In(const T&... values) {
  return InList({Scalar::Of(values)...});
}
template <class T>
Rule In(const std::vector<T>& values) {
  std::vector<Scalar> v;
  v.reserve(values.size());
  for (const auto& x : values) v.push_back(Scalar::Of(x));
  return InList(std::move(v));
}
template <class... T>
Rule NotIn(const T&... values) {
  return NotInList({Scalar::Of(values)...});
}

// A text matching the pattern somewhere ("must be in a valid format").
Rule MatchTest(std::function<bool(std::string_view)> matches);
inline Rule Match(base::regex::RegexpPtr re) {
  return MatchTest([re = std::move(re)](std::string_view s) { return re && re->Match(s); });
}
// A text that parses with the Go layout ("must be a valid date"); .Min/.Max bound it ("the
// date is out of range").
Rule Date(std::string layout);

// A rule for every element of a list (keyed by position) or entry of a map (keyed by key);
// each element also gets its own Validate(). Failures form an Errors.
Rule EachList(std::vector<Rule> rules);
template <class... R>
Rule Each(const R&... rules) {
  return EachList({rules...});
}

// Rules that apply only when condition holds (the Else rules otherwise).
Rule WhenList(bool condition, std::vector<Rule> rules);
template <class... R>
Rule When(bool condition, const R&... rules) {
  return WhenList(condition, {rules...});
}

// A rule of one's own: fn gets the value and returns its failure or null.
Rule By(std::function<error(const Subject&)> fn);
// A text rule: test gets a non-empty text; false fails with err. Non-texts fail with "must be
// either a string or byte slice".
Rule StringRule(std::function<bool(std::string_view)> test, ErrorPtr err);

// ---------------------------------------------------------------------------------------------
// Running rules

error ValidateSubject(const Subject& v, std::span<const Rule> rules);

template <class T, class... R>
error Validate(const T& value, const R&... rules) {
  if constexpr (sizeof...(R) == 0) {
    return ValidateSubject(SubjectOf(value), {});
  } else {
    const Rule list[] = {rules...};
    return ValidateSubject(SubjectOf(value), std::span<const Rule>(list, sizeof...(R)));
  }
}
template <class T>
error ValidateRules(const T& value, const std::vector<Rule>& rules) {
  return ValidateSubject(SubjectOf(value), rules);
}

// ozzo's ValidateStruct / Field: each field's rules under its key, failures collected into an
// Errors (null when all pass). A field with an empty key is an embedded record: its own
// Errors are merged into the set.
struct FieldRules {
  std::string key;
  Subject subject;
  std::vector<Rule> rules;
};
template <class T, class... R>
FieldRules Field(std::string key, const T& value, const R&... rules) {
  return FieldRules{std::move(key), SubjectOf(value), {rules...}};
}
error ValidateStruct(std::initializer_list<FieldRules> fields);

}  // namespace base::validation
