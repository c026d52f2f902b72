// The host's dynamic value model: typed values that are null, unknown or known at every
// level. Values are immutable; a copy shares its payload, so passing large documents around
// costs a reference count, not a deep copy. Safe to share between threads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors/errors.h"
#include "sdk/values/number.h"
#include "sdk/values/path.h"
#include "sdk/values/type.h"

namespace sdk::values {

namespace detail {
struct Payload;
}

class Value {
 public:
  using Entry = std::pair<std::string, Value>;

  // Null of the dynamic pseudo-type.
  Value();

  static Value Null(Type type);
  static Value Unknown(Type type);
  static Value String(std::string s);
  static Value Number(values::Number n);
  static Value Int64(int64_t v);
  static Value Bool(bool b);

  // Elements must conform to `element` (the codecs reject values that do not). Where
  // `element` holds the dynamic pseudo-type and there are elements, the collection takes the
  // first element's type, as the host does for known collections.
  static Value List(Type element, std::vector<Value> elements);
  // Duplicates (by ==) are dropped; the first occurrence keeps its place. Order carries no
  // meaning for equality.
  static Value Set(Type element, std::vector<Value> elements);
  static Value Map(Type element, std::map<std::string, Value> entries);
  // The object's type is made from its attributes' types.
  static Value Object(std::map<std::string, Value> attributes);
  // An object of a given object type from its attribute values in the type's attribute
  // order (type.Attributes()); cheaper than Object() for values of a schema. A size
  // mismatch yields an unknown value of the type. Where the type holds the dynamic
  // pseudo-type, the result's type is made from the values.
  static Value ObjectOfType(Type type, std::vector<Value> attribute_values);
  static Value Tuple(std::vector<Value> elements);

  const Type& type() const { return type_; }
  bool IsNull() const { return state_ == State::Null; }
  bool IsUnknown() const { return state_ == State::Unknown; }
  // Not unknown (a null value is known).
  bool IsKnown() const { return state_ != State::Unknown; }
  // Known, and nothing inside is unknown. O(1).
  bool IsWhollyKnown() const;

  // Payload of a known primitive; the zero value for anything else.
  const std::string& AsString() const;
  const values::Number& AsNumber() const;
  bool AsBool() const { return bool_; }

  // Elements of a known list, set or tuple; attribute values of a known object in its
  // type's attribute order. Empty for anything else.
  const std::vector<Value>& Elements() const;
  // Entries of a known map, sorted by key. Empty for anything else.
  const std::vector<Entry>& MapEntries() const;
  // Number of elements, entries or attributes of a known value; 0 otherwise.
  size_t Length() const;

  // Lookups in known values; null when absent (or the value is null or unknown).
  const Value* FindAttr(std::string_view name) const;
  const Value* FindKey(std::string_view key) const;
  const Value* FindIndex(int64_t index) const;  // lists and tuples

  // An attribute of an object; of a null or unknown object, a null or unknown value of the
  // attribute's type. Null of the dynamic pseudo-type when the type has no such attribute.
  Value GetAttr(std::string_view name) const;
  // A copy of a known object with one attribute replaced or added; other attribute values
  // are shared. Anything but a known object is returned unchanged.
  Value WithAttr(std::string_view name, Value v) const;

  // Walks the value by path: attributes of objects, keys of maps (and objects), indexes of
  // lists and tuples. Through a null or unknown value the result is null or unknown of the
  // step's type where the type tells it. A missing attribute, key or index is an error that
  // names the path.
  base::Result<Value> At(const Path& path) const;

  // Deep equality of type, state and payload: sets compare as sets, numbers by value.
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }
  // Consistent with ==; sets hash independently of order.
  size_t Hash() const;

  // Text for diagnostics and tests: "abc" quoted, 1.5, true, null, (unknown), [1, 2],
  // set([...]), {a = 1, b = "x"}, map{"k" = 1}.
  std::string String() const;

 private:
  enum class State : uint8_t { Null, Unknown, Known };
  Value(Type type, State state) : type_(std::move(type)), state_(state) {}

  Type type_;
  std::shared_ptr<const detail::Payload> payload_;
  State state_ = State::Null;
  bool bool_ = false;

  friend struct detail::Payload;
  friend class ValueBuilder;
};

// Nil when the value fits the type (the dynamic pseudo-type accepts anything); otherwise
// an error naming the first place that does not.
base::error CheckConforms(const Value& value, const Type& type);

}  // namespace sdk::values
