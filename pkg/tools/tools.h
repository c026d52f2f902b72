// Small helpers shared by the provider packages: digests, identifier prefixes, loose value
// conversion, date parsing and a formatted warning diagnostic.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/errors/errors.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "base/time/time.h"
#include "sdk/diag/diag.h"

namespace tools {

// "unable to parse date"
extern const base::error ErrDateParse;

// The lower-case hex SHA-1 digest of the text (40 characters).
std::string GetSHAString(std::string_view text);

// The empty text stays empty; a text already starting with prefix stays as it is; any other
// text gets the prefix in front.
std::string AddPrefix(std::string_view text, std::string_view prefix);

// Cuts prefix when text starts with it and parses the rest as a decimal integer; the parse
// failure is the number parser's own ("strconv.Atoi: parsing \"x\": invalid syntax").
base::Result<int64_t> GetIntID(std::string_view text, std::string_view prefix);

// The point in time that text denotes under the Go reference layout, in UTC; a failure is
// ErrDateParse wrapped with the parser's text.
base::Result<base::time::Time> ParseDate(std::string_view layout, std::string_view text);

bool ContainsString(const std::vector<std::string>& list, std::string_view value);

// Converts a loosely typed value to text; never fails. Booleans as "true"/"false", texts
// unchanged, floating-point numbers in their shortest round-trip form, byte lists as their
// bytes, integers in decimal, anything else (no value included) as %v prints it.
inline std::string ConvertToString(bool v) {
  return v ? "true" : "false";
}
inline std::string ConvertToString(std::string_view v) {
  return std::string(v);
}
inline std::string ConvertToString(const std::string& v) {
  return v;
}
inline std::string ConvertToString(const char* v) {
  return v ? std::string(v) : "<nil>";
}
inline std::string ConvertToString(std::nullptr_t) {
  return "<nil>";
}
inline std::string ConvertToString(double v) {
  return base::FormatFloatV(v, 64);
}
inline std::string ConvertToString(float v) {
  return base::FormatFloatV(v, 32);
}
inline std::string ConvertToString(const std::vector<uint8_t>& v) {
  return std::string(v.begin(), v.end());
}
// A decoded JSON value: texts unchanged, numbers (doubles) in their shortest form, null as
// "<nil>", arrays and objects as %v prints Go's []interface{} and map[string]interface{}.
std::string ConvertToString(const base::json::Value& v);
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) std::string ConvertToString(T v) {
  return std::to_string(v);
}
template <class T>
std::string ConvertToString(const std::optional<T>& v) {
  return v ? ConvertToString(*v) : std::string("<nil>");
}
template <class T>
requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<const T&, std::string_view> &&
         !std::is_same_v<T, base::json::Value>) std::string ConvertToString(const T& v) {
  return base::Sprintf("%v", v);
}

// One warning diagnostic with the formatted summary.
template <class... Args>
sdk::diag::Diagnostics DiagWarningf(base::FormatString<Args...> format, const Args&... args) {
  return sdk::diag::Diagnostics{sdk::diag::NewWarning(base::Sprintf(format, args...))};
}

namespace detail {

// The digest encoding: every value is written as a tag byte naming its kind followed by its
// contents, lengths as unsigned LEB128, numbers big-endian. It depends only on the value, so
// equal values give equal digests in every run.
class DigestEncoder {
 public:
  void Nil() { out_.push_back('n'); }
  void Bool(bool b) {
    out_.push_back('b');
    out_.push_back(b ? 1 : 0);
  }
  void Int(int64_t v) {
    out_.push_back('i');
    fixed(static_cast<uint64_t>(v));
  }
  void Uint(uint64_t v) {
    out_.push_back('u');
    fixed(v);
  }
  void Float(double v) {
    out_.push_back('f');
    fixed(std::bit_cast<uint64_t>(v));
  }
  void String(std::string_view s) {
    out_.push_back('s');
    length(s.size());
    out_.append(s);
  }
  void BeginList(size_t n) {
    out_.push_back('l');
    length(n);
  }
  void BeginMap(size_t n) {
    out_.push_back('m');
    length(n);
  }
  void Raw(std::string_view bytes) { out_.append(bytes); }
  std::string& bytes() { return out_; }

 private:
  void length(uint64_t n) {
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      if (n) b |= 0x80;
      out_.push_back(static_cast<char>(b));
    } while (n);
  }
  void fixed(uint64_t v) {
    for (int shift = 56; shift >= 0; shift -= 8) out_.push_back(static_cast<char>(v >> shift));
  }
  std::string out_;
};

template <class T>
void encodeDigest(DigestEncoder& e, const T& v);

template <class C>
void encodeDigestList(DigestEncoder& e, const C& c) {
  e.BeginList(c.size());
  for (const auto& x : c) encodeDigest(e, x);
}

// Map entries are written in the order of their encoded keys, whatever the container's order.
template <class M>
void encodeDigestMap(DigestEncoder& e, const M& m) {
  std::map<std::string, std::string> entries;
  for (const auto& [k, v] : m) {
    DigestEncoder ke, ve;
    encodeDigest(ke, k);
    encodeDigest(ve, v);
    entries.emplace(std::move(ke.bytes()), std::move(ve.bytes()));
  }
  e.BeginMap(entries.size());
  for (const auto& [k, v] : entries) {
    e.Raw(k);
    e.Raw(v);
  }
}

template <class T>
struct IsVectorLike : std::false_type {};
template <class T, class A>
struct IsVectorLike<std::vector<T, A>> : std::true_type {};
template <class T, class C, class A>
struct IsVectorLike<std::set<T, C, A>> : std::true_type {};
template <class T>
struct IsMapLike : std::false_type {};
template <class K, class V, class C, class A>
struct IsMapLike<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMapLike<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
void encodeDigest(DigestEncoder& e, const T& v) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    e.Bool(v);
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    e.Int(static_cast<int64_t>(v));
  } else if constexpr (std::is_integral_v<U>) {
    e.Uint(static_cast<uint64_t>(v));
  } else if constexpr (std::is_floating_point_v<U>) {
    e.Float(static_cast<double>(v));
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    e.Nil();
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    e.String(std::string_view(v));
  } else if constexpr (IsOptional<U>::value || IsSharedPtr<U>::value) {
    if (v) {
      encodeDigest(e, *v);
    } else {
      e.Nil();
    }
  } else if constexpr (IsMapLike<U>::value) {
    encodeDigestMap(e, v);
  } else if constexpr (IsVectorLike<U>::value) {
    encodeDigestList(e, v);
  } else {
    static_assert(sizeof(U) == 0, "GetMd5Sum: no digest encoding for this type");
  }
}

std::string md5Hex(std::string_view data);

}  // namespace detail

// The lower-case hex MD5 digest (32 characters) of the value's self-describing encoding
// (kind and contents). Texts, booleans, numbers, lists, sets, maps and optionals are encoded.
template <class T>
base::Result<std::string> GetMd5Sum(const T& value) {
  detail::DigestEncoder e;
  detail::encodeDigest(e, value);
  return {detail::md5Hex(e.bytes()), nullptr};
}

}  // namespace tools
