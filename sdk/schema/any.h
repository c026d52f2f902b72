// Values as resource functions see them: Any holds what the framework reads out of a resource
// (nil, bool, int, float, string, list, map or set), the way Go code receives interface{}
// values; Set is the framework's set, whose members are listed in the order of their hash
// codes' decimal texts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sdk::schema {

class Any;
class Set;
using AnyList = std::vector<Any>;
using AnyMap = std::map<std::string, Any>;

// A set's hash function: equal members must have equal codes. Negative codes count as their
// absolute value.
using SchemaSetFunc = std::function<int64_t(const Any&)>;

class Any {
 public:
  enum class Kind : uint8_t { Nil, Bool, Int, Float, String, List, Map, Set };

  Any() = default;
  Any(std::nullptr_t) {}
  Any(bool b) : kind_(Kind::Bool), b_(b) {}
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Any(T v)
      : kind_(Kind::Int), i_(static_cast<int64_t>(v)) {}
  template <class T>
  requires std::is_floating_point_v<T> Any(T v) : kind_(Kind::Float), f_(static_cast<double>(v)) {}
  Any(const char* s) : Any(std::string(s ? s : "")) {}
  Any(std::string_view s) : Any(std::string(s)) {}
  Any(std::string s);
  // A text shared with its owner rather than copied (a null pointer is the empty text).
  static Any SharedString(std::shared_ptr<const std::string> s);
  Any(AnyList l);
  Any(AnyMap m);
  Any(Set s);
  // Lists and maps of anything Any accepts: std::vector<std::string>, std::vector<AnyMap>, ...
  template <class T>
  requires(!std::is_same_v<T, Any> && std::is_constructible_v<Any, const T&>)
      Any(const std::vector<T>& v)
      : Any(ToList(v)) {}
  template <class T>
  requires(!std::is_same_v<T, Any> && std::is_constructible_v<Any, const T&>)
      Any(const std::map<std::string, T>& m)
      : Any(ToMap(m)) {}

  Kind kind() const { return kind_; }
  bool IsNil() const { return kind() == Kind::Nil; }

  // Type assertions: the payload, or null when the value holds another kind.
  const bool* AsBool() const { return kind_ == Kind::Bool ? &b_ : nullptr; }
  const int64_t* AsInt() const { return kind_ == Kind::Int ? &i_ : nullptr; }
  const double* AsFloat() const { return kind_ == Kind::Float ? &f_ : nullptr; }
  const std::string* AsString() const;
  const AnyList* AsList() const;
  const AnyMap* AsMap() const;
  const Set* AsSet() const;

  // The payload, or the kind's zero value when the value holds another kind.
  bool BoolValue() const;
  int64_t IntValue() const;
  double FloatValue() const;
  const std::string& StringValue() const;
  // A text's payload, shared (null when the value holds another kind).
  std::shared_ptr<const std::string> SharedText() const;
  const AnyList& ListValue() const;
  const AnyMap& MapValue() const;
  const Set& SetValue() const;

  // A map's entry (nil when absent or not a map) and a list's element (nil when out of range
  // or not a list): m["key"] and l[i] of Go code that the type assertion then narrows.
  const Any& Field(std::string_view key) const;
  const Any& At(size_t index) const;

  // The name Go's %T gives the value's type: "string", "int", "float64", "bool",
  // "[]interface {}", "map[string]interface {}", "*schema.Set", "<nil>".
  std::string TypeName() const;
  // The value as Go's %v prints it: [a b], map[k:v], <nil>.
  std::string String() const;

  // Deep equality; sets compare by their members' hash codes, an int never equals a float.
  bool operator==(const Any& other) const;

 private:
  template <class T>
  static AnyList ToList(const std::vector<T>& v) {
    AnyList out;
    out.reserve(v.size());
    for (const auto& e : v) out.emplace_back(e);
    return out;
  }
  template <class T>
  static AnyMap ToMap(const std::map<std::string, T>& m) {
    AnyMap out;
    for (const auto& [k, e] : m) out.emplace(k, Any(e));
    return out;
  }

  // Scalars inline; strings, lists, maps and sets shared (values are immutable).
  Kind kind_ = Kind::Nil;
  bool b_ = false;
  int64_t i_ = 0;
  double f_ = 0;
  std::shared_ptr<const void> p_;
};

class Set {
 public:
  // A set without a hash function hashes members by HashAny.
  Set() = default;
  explicit Set(SchemaSetFunc f, const AnyList& items = {});

  void Add(const Any& item);
  void Remove(const Any& item);
  bool Contains(const Any& item) const;
  int Len() const { return static_cast<int>(members_.size()); }

  // The members, ordered by the decimal text of their hash codes (so "10" before "9").
  AnyList List() const;
  // The hash codes as texts, in the same order.
  std::vector<std::string> ListCode() const;
  // The member with the given hash code text, or null.
  const Any* Get(std::string_view code) const;

  Set Difference(const Set& other) const;
  Set Intersection(const Set& other) const;
  Set Union(const Set& other) const;
  // Same hash codes.
  bool Equal(const Set& other) const;

  // The hash code of a value under this set's function, as text.
  std::string HashCode(const Any& item) const;
  const SchemaSetFunc& F() const { return f_; }

 private:
  SchemaSetFunc f_;
  std::map<std::string, Any> members_;
};

// CRC-32 (IEEE) of the text: the framework's hash of a text, never negative.
int64_t HashCodeString(std::string_view text);
// Set functions for sets of texts and of integers.
int64_t HashString(const Any& v);
int64_t HashInt(const Any& v);
// A generic hash of any value: CRC-32 of its %v text.
int64_t HashAny(const Any& v);

}  // namespace sdk::schema
