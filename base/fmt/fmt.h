// Go-style formatting: Sprintf/Errorf with the verbs %v %+v %s %d %q %t %T %x %X %f %e %g %c
// %w %% (flags, widths and precisions as Go reads them), printing values in Go's forms:
// lists as [a b], maps as map[k:v] with sorted keys, errors by their text, nil as <nil>.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/errors/errors.h"

namespace base {

template <class T>
concept HasStringMethod = requires(const T& v) {
  { v.String() } -> std::convertible_to<std::string>;
};

// Names Go would print with %T, for the C++ types that stand in for Go's.
template <class T>
constexpr const char* GoTypeName() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) return "bool";
  else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view> ||
                     std::is_same_v<U, const char*> || std::is_same_v<U, char*>) return "string";
  else if constexpr (std::is_same_v<U, int>) return "int";
  else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, long long>) return "int64";
  else if constexpr (std::is_same_v<U, unsigned>) return "uint";
  else if constexpr (std::is_same_v<U, unsigned long> || std::is_same_v<U, unsigned long long>) return "uint64";
  else if constexpr (std::is_same_v<U, short>) return "int16";
  else if constexpr (std::is_same_v<U, signed char>) return "int8";
  else if constexpr (std::is_same_v<U, unsigned char>) return "uint8";
  else if constexpr (std::is_same_v<U, char>) return "int32";
  else if constexpr (std::is_same_v<U, double>) return "float64";
  else if constexpr (std::is_same_v<U, float>) return "float32";
  else if constexpr (std::is_same_v<U, std::nullptr_t>) return "<nil>";
  else return nullptr;
}

// One formatting argument, type-erased. Strings are viewed, not copied: an FmtArg lives only
// for the duration of the Sprintf call that made it.
class FmtArg {
 public:
  enum class Kind { Nil, Bool, Int, Uint, Float, String, Error, List, Map };

  FmtArg() = default;
  FmtArg(std::nullptr_t) {}
  FmtArg(bool b) : kind_(Kind::Bool), type_("bool") { u_.b = b; }
  FmtArg(const char* s) : kind_(s ? Kind::String : Kind::Nil), type_("string") { if (s) str_ = s; }
  FmtArg(std::string_view s) : kind_(Kind::String), type_("string"), str_(s) {}
  FmtArg(const std::string& s) : kind_(Kind::String), type_("string"), str_(s) {}
  FmtArg(const error& e) : kind_(e ? Kind::Error : Kind::Nil), type_(e ? "*errors.errorString" : "<nil>"), err_(e) {}
  template <class T>
    requires(std::is_base_of_v<ErrorValue, T>)
  FmtArg(const std::shared_ptr<const T>& e) : FmtArg(error(e)) {}
  template <class T>
    requires(std::is_base_of_v<ErrorValue, T>)
  FmtArg(const std::shared_ptr<T>& e) : FmtArg(error(e)) {}

  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  FmtArg(T v) : type_(GoTypeName<T>()) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Int;
      u_.i = static_cast<int64_t>(v);
    } else {
      kind_ = Kind::Uint;
      u_.u = static_cast<uint64_t>(v);
    }
  }
  template <class T>
    requires std::is_floating_point_v<T>
  FmtArg(T v) : kind_(Kind::Float), type_(GoTypeName<T>()) {
    u_.f = static_cast<double>(v);
    bits_ = sizeof(T) == 4 ? 32 : 64;
  }
  template <class T>
    requires std::is_enum_v<T>
  FmtArg(T v) : FmtArg(static_cast<std::underlying_type_t<T>>(v)) {}

  template <class T>
  FmtArg(const std::optional<T>& v) {
    if (v) *this = FmtArg(*v);
  }
  template <class T>
  FmtArg(const std::vector<T>& v) : kind_(Kind::List) { items(v); }
  template <class T>
  FmtArg(const std::set<T>& v) : kind_(Kind::List) { items(v); }
  template <class T, size_t N>
    requires(!std::is_same_v<T, char>)
  FmtArg(const std::span<T, N>& v) : kind_(Kind::List) { items(v); }
  template <class K, class V>
  FmtArg(const std::map<K, V>& m) : kind_(Kind::Map) { entries(m); }
  template <class K, class V>
  FmtArg(const std::unordered_map<K, V>& m) : kind_(Kind::Map) { entries(m); }

  // Any type with a String() method prints through it (Go's Stringer).
  template <class T>
    requires(HasStringMethod<T> && !std::is_convertible_v<const T&, std::string_view>)
  FmtArg(const T& v) : kind_(Kind::String), type_(nullptr) {
    owned_ = std::make_shared<std::string>(v.String());
    str_ = *owned_;
    custom_type_ = typeid(T).name();
  }

  // Out of line: every unit that formats would otherwise compile its own copies of these
  // (the lists, the error and the owned text make them large under the sanitizers).
  FmtArg(const FmtArg&);
  FmtArg(FmtArg&&) noexcept;
  FmtArg& operator=(const FmtArg&);
  FmtArg& operator=(FmtArg&&) noexcept;
  ~FmtArg();

  Kind kind() const { return kind_; }
  bool boolean() const { return u_.b; }
  int64_t integer() const { return u_.i; }
  uint64_t uinteger() const { return u_.u; }
  double floating() const { return u_.f; }
  int bits() const { return bits_; }
  std::string_view str() const { return str_; }
  const error& err() const { return err_; }
  const std::vector<FmtArg>& list() const { return list_; }
  const std::vector<std::pair<FmtArg, FmtArg>>& map() const { return map_; }
  // The name %T prints.
  std::string typeName() const;

 private:
  template <class C>
  void items(const C& c) {
    using E = typename C::value_type;
    elem_type_ = GoTypeName<E>();
    list_.reserve(c.size());
    for (const auto& e : c) list_.emplace_back(e);
  }
  template <class M>
  void entries(const M& m) {
    key_type_ = GoTypeName<typename M::key_type>();
    elem_type_ = GoTypeName<typename M::mapped_type>();
    for (const auto& [k, v] : m) map_.emplace_back(FmtArg(k), FmtArg(v));
  }

  Kind kind_ = Kind::Nil;
  const char* type_ = nullptr;
  const char* elem_type_ = nullptr;
  const char* key_type_ = nullptr;
  const char* custom_type_ = nullptr;
  union {
    bool b;
    int64_t i;
    uint64_t u;
    double f;
  } u_{};
  int bits_ = 64;
  std::string_view str_;
  std::shared_ptr<std::string> owned_;
  error err_;
  std::vector<FmtArg> list_;
  std::vector<std::pair<FmtArg, FmtArg>> map_;
};

// ---- Checking a format text against its arguments at compile time ----
//
// A literal format is checked as Go's vet checks printf calls: every verb has an argument whose
// type prints under it, no argument is left over, '*' takes an integer, %w appears only
// in Errorf and only for errors. A mistake fails the build at the call; the compiler names the
// problem (a function in base::format_error) and shows the format text. The check accepts a
// verb exactly when formatting would not print one of Go's "%!" texts for the argument's type.

// Marks a format text that is built at run time; it is not checked.
struct RuntimeFormatText {
  std::string_view text;
};
constexpr RuntimeFormatText RuntimeFormat(std::string_view text) { return {text}; }

namespace format_error {
// Never defined: a call makes the compile-time check fail with this name in the message.
void more_verbs_than_arguments();
void more_arguments_than_verbs();
void verb_does_not_fit_the_argument_type();
void unknown_verb();
void format_ends_inside_a_verb();
void w_verb_is_for_Errorf_and_errors_only();
void star_width_or_precision_needs_an_integer();
void argument_indexes_are_not_supported();
}  // namespace format_error

namespace fmt_detail {

// A set of verbs as a mask, one bit per ASCII letter, and one bit for "may be a '*' width".
constexpr uint64_t VerbBit(char c) {
  if (c >= 'a' && c <= 'z') return uint64_t{1} << (c - 'a');
  if (c >= 'A' && c <= 'Z') return uint64_t{1} << (26 + (c - 'A'));
  return 0;
}
constexpr uint64_t Verbs(std::string_view letters) {
  uint64_t m = 0;
  for (char c : letters) m |= VerbBit(c);
  return m;
}
inline constexpr uint64_t kStar = uint64_t{1} << 52;
inline constexpr int64_t kMaxWidth = 1000000;
inline constexpr uint64_t kAnyType = Verbs("vT");
inline constexpr uint64_t kNilVerbs = kAnyType;
inline constexpr uint64_t kBoolVerbs = kAnyType | Verbs("t");
inline constexpr uint64_t kIntVerbs = kAnyType | Verbs("dxXobcq") | kStar;
inline constexpr uint64_t kUintVerbs = kIntVerbs;
inline constexpr uint64_t kFloatVerbs = kAnyType | Verbs("gGeEfF");
inline constexpr uint64_t kTextVerbs = kAnyType | Verbs("sqxX");
inline constexpr uint64_t kErrorVerbs = kTextVerbs | Verbs("w");
// An FmtArg passed on is typed only at run time.
inline constexpr uint64_t kDynamic = ~uint64_t{0};
inline constexpr uint64_t kKnownVerbs = kBoolVerbs | kIntVerbs | kFloatVerbs | kErrorVerbs;

template <uint64_t M>
struct Fixed {
  static constexpr uint64_t value = M;
};
template <class T>
struct ElementsOf;
template <class K, class V>
struct EntriesOf;
template <class T>
struct OptionalOf;

// One declaration per FmtArg constructor, with the same parameters, so that overload
// resolution picks the same one; only their return types are used.
Fixed<kNilVerbs> Classify(std::nullptr_t);
Fixed<kBoolVerbs> Classify(bool);
Fixed<kTextVerbs> Classify(const char*);
Fixed<kTextVerbs> Classify(std::string_view);
Fixed<kTextVerbs> Classify(const std::string&);
Fixed<kErrorVerbs> Classify(const error&);
template <class T>
  requires(std::is_base_of_v<ErrorValue, T>)
Fixed<kErrorVerbs> Classify(const std::shared_ptr<const T>&);
template <class T>
  requires(std::is_base_of_v<ErrorValue, T>)
Fixed<kErrorVerbs> Classify(const std::shared_ptr<T>&);
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
Fixed<std::is_signed_v<T> ? kIntVerbs : kUintVerbs> Classify(T);
template <class T>
  requires std::is_floating_point_v<T>
Fixed<kFloatVerbs> Classify(T);
template <class T>
  requires std::is_enum_v<T>
Fixed<std::is_signed_v<std::underlying_type_t<T>> ? kIntVerbs : kUintVerbs> Classify(T);
template <class T>
OptionalOf<T> Classify(const std::optional<T>&);
template <class T>
ElementsOf<T> Classify(const std::vector<T>&);
template <class T>
ElementsOf<T> Classify(const std::set<T>&);
template <class T, size_t N>
  requires(!std::is_same_v<T, char>)
ElementsOf<T> Classify(const std::span<T, N>&);
template <class K, class V>
EntriesOf<K, V> Classify(const std::map<K, V>&);
template <class K, class V>
EntriesOf<K, V> Classify(const std::unordered_map<K, V>&);
template <class T>
  requires(HasStringMethod<T> && !std::is_convertible_v<const T&, std::string_view>)
Fixed<kTextVerbs> Classify(const T&);
Fixed<kDynamic> Classify(const FmtArg&);

// The verbs an argument of type T prints under.
template <class T>
inline constexpr uint64_t kVerbsOf = decltype(Classify(std::declval<const T&>()))::value;

// A list or map prints every element under the verb; its own type under %v and %T.
template <class T>
struct ElementsOf {
  static constexpr uint64_t value = (kVerbsOf<T> & ~kStar) | kAnyType;
};
template <class K, class V>
struct EntriesOf {
  static constexpr uint64_t value = (kVerbsOf<K> & kVerbsOf<V> & ~kStar) | kAnyType;
};
template <class T>
struct OptionalOf {
  static constexpr uint64_t value = kVerbsOf<T>;
};

constexpr bool IsFlag(char c) { return c == '+' || c == '-' || c == '#' || c == ' ' || c == '0'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class Problem {
  None,
  MoreVerbsThanArguments,
  MoreArgumentsThanVerbs,
  VerbDoesNotFitTheArgumentType,
  UnknownVerb,
  FormatEndsInsideAVerb,
  WrapOutsideErrorf,
  StarNeedsAnInteger,
  ArgumentIndexes,
};

// One pass over the text; `verbs` holds one mask per argument. Usable at run time too (tests).
constexpr Problem FindProblem(std::string_view f, const uint64_t* verbs, size_t n, bool wrapping) {
  size_t arg = 0;
  const size_t size = f.size();
  size_t i = 0;
  while (i < size) {
    if (f[i++] != '%') continue;
    while (i < size && IsFlag(f[i])) ++i;
    for (int part = 0; part < 2; ++part) {  // width, then precision
      if (part == 1) {  // a '.' ending the text is the verb
        if (i + 1 >= size || f[i] != '.') break;
        ++i;
      }
      if (i < size && f[i] == '*') {
        ++i;
        if (arg >= n) return Problem::MoreVerbsThanArguments;
        if ((verbs[arg++] & kStar) == 0) return Problem::StarNeedsAnInteger;
      } else {
        // Go ends the directive at a number past its cap.
        int64_t num = 0;
        for (; i < size && IsDigit(f[i]); ++i) {
          if (num > kMaxWidth) return Problem::FormatEndsInsideAVerb;
          num = num * 10 + (f[i] - '0');
        }
      }
    }
    if (i >= size) return Problem::FormatEndsInsideAVerb;
    const char verb = f[i++];
    if (verb == '%') continue;
    if (verb == '[') return Problem::ArgumentIndexes;
    if (arg >= n) return Problem::MoreVerbsThanArguments;
    if (verb == 'w' && !wrapping) return Problem::WrapOutsideErrorf;
    const uint64_t accepted = verbs[arg++];
    if ((accepted & VerbBit(verb)) != 0) continue;
    if ((kKnownVerbs & VerbBit(verb)) == 0) return Problem::UnknownVerb;
    if (verb == 'w') return Problem::WrapOutsideErrorf;
    return Problem::VerbDoesNotFitTheArgumentType;
  }
  if (arg < n) return Problem::MoreArgumentsThanVerbs;
  return Problem::None;
}

// Turns a problem into a compile error that names it.
consteval void Fail(Problem p) {
  switch (p) {
    case Problem::None: return;
    case Problem::MoreVerbsThanArguments: format_error::more_verbs_than_arguments(); return;
    case Problem::MoreArgumentsThanVerbs: format_error::more_arguments_than_verbs(); return;
    case Problem::VerbDoesNotFitTheArgumentType:
      format_error::verb_does_not_fit_the_argument_type();
      return;
    case Problem::UnknownVerb: format_error::unknown_verb(); return;
    case Problem::FormatEndsInsideAVerb: format_error::format_ends_inside_a_verb(); return;
    case Problem::WrapOutsideErrorf: format_error::w_verb_is_for_Errorf_and_errors_only(); return;
    case Problem::StarNeedsAnInteger:
      format_error::star_width_or_precision_needs_an_integer();
      return;
    case Problem::ArgumentIndexes: format_error::argument_indexes_are_not_supported(); return;
  }
}

}  // namespace fmt_detail

// A format text checked against the argument types (a literal or any constant expression), or
// one marked with RuntimeFormat. `Wrapping` admits %w (Errorf).
template <bool Wrapping, class... Args>
class BasicFormat {
 public:
  template <class S>
    requires std::is_convertible_v<const S&, std::string_view>
  consteval BasicFormat(const S& text) : text_(text) {  // not a constant? use base::RuntimeFormat
    fmt_detail::Fail(fmt_detail::FindProblem(text_, kVerbs, sizeof...(Args), Wrapping));
  }
  constexpr BasicFormat(RuntimeFormatText runtime) : text_(runtime.text) {}

  constexpr std::string_view get() const { return text_; }

  // What the check finds in `text` (tests; the constructor refuses anything but None).
  static constexpr fmt_detail::Problem ProblemIn(std::string_view text) {
    return fmt_detail::FindProblem(text, kVerbs, sizeof...(Args), Wrapping);
  }

 private:
  static constexpr uint64_t kVerbs[sizeof...(Args) + 1] = {fmt_detail::kVerbsOf<Args>..., 0};
  std::string_view text_;
};

// The format of Sprintf and the logger's formatted calls, and of Errorf.
template <class... Args>
using FormatString = BasicFormat<false, std::type_identity_t<Args>...>;
template <class... Args>
using ErrorFormat = BasicFormat<true, std::type_identity_t<Args>...>;

// Formats with Go's fmt rules. Unknown verbs, missing and extra arguments print as Go prints
// them ("%!d(string=x)", "%!s(MISSING)", "%!(EXTRA int=1)"): the unchecked path.
[[nodiscard]] std::string SprintfArgs(std::string_view format, std::span<const FmtArg> args);

// Like SprintfArgs, and collects the errors given to %w.
[[nodiscard]] std::string SprintfCollect(std::string_view format, std::span<const FmtArg> args,
                                         std::vector<error>* wrapped);

template <class... Args>
[[nodiscard]] std::string Sprintf(FormatString<Args...> format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return SprintfArgs(format.get(), {});
  } else {
    const FmtArg a[] = {FmtArg(args)...};
    return SprintfArgs(format.get(), std::span<const FmtArg>(a, sizeof...(Args)));
  }
}

// An error with the formatted text; every error given to %w is wrapped (Go's fmt.Errorf).
error ErrorfArgs(std::string_view format, std::span<const FmtArg> args);

template <class... Args>
error Errorf(ErrorFormat<Args...> format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return ErrorfArgs(format.get(), {});
  } else {
    const FmtArg a[] = {FmtArg(args)...};
    return ErrorfArgs(format.get(), std::span<const FmtArg>(a, sizeof...(Args)));
  }
}

// Go's %v of one value, and strconv.Quote.
[[nodiscard]] std::string FormatValue(const FmtArg& v);
[[nodiscard]] std::string Quote(std::string_view s);
// Go's strconv.FormatFloat(f, 'g', -1, bits) as %v prints it.
std::string FormatFloatV(double f, int bits = 64);

}  // namespace base
