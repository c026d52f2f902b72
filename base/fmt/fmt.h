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

// Formats with Go's fmt rules. Unknown verbs, missing and extra arguments print as Go prints
// them ("%!d(string=x)", "%!s(MISSING)", "%!(EXTRA int=1)").
std::string SprintfArgs(std::string_view format, std::span<const FmtArg> args);

// Like SprintfArgs, and collects the errors given to %w.
std::string SprintfCollect(std::string_view format, std::span<const FmtArg> args,
                           std::vector<error>* wrapped);

template <class... Args>
std::string Sprintf(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return SprintfArgs(format, {});
  } else {
    const FmtArg a[] = {FmtArg(args)...};
    return SprintfArgs(format, std::span<const FmtArg>(a, sizeof...(Args)));
  }
}

// An error with the formatted text; every error given to %w is wrapped (Go's fmt.Errorf).
error ErrorfArgs(std::string_view format, std::span<const FmtArg> args);

template <class... Args>
error Errorf(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return ErrorfArgs(format, {});
  } else {
    const FmtArg a[] = {FmtArg(args)...};
    return ErrorfArgs(format, std::span<const FmtArg>(a, sizeof...(Args)));
  }
}

// Go's %v of one value, and strconv.Quote.
std::string FormatValue(const FmtArg& v);
std::string Quote(std::string_view s);
// Go's strconv.FormatFloat(f, 'g', -1, bits) as %v prints it.
std::string FormatFloatV(double f, int bits = 64);

}  // namespace base
