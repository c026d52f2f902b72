// The host's type system: primitives, collections, structural types and the dynamic
// pseudo-type. A Type is a shared handle to an immutable node, so copies are cheap and
// values of one schema share their type nodes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors/errors.h"

namespace sdk::values {

namespace detail {
enum class TypeKind : uint8_t { Dynamic, String, Number, Bool, List, Set, Map, Object, Tuple };
// The part of a type node that the inline accessors read; the rest lives in type.cpp.
struct TypeHeader {
  TypeKind kind = TypeKind::Dynamic;
  bool has_dynamic = false;
  size_t hash = 0;
};
struct TypeNode;
}  // namespace detail

class Type {
 public:
  using Kind = detail::TypeKind;
  using Attribute = std::pair<std::string, Type>;

  // The dynamic pseudo-type.
  Type();

  static Type Dynamic();
  static Type String();
  static Type Number();
  static Type Bool();
  static Type List(Type element);
  static Type Set(Type element);
  static Type Map(Type element);
  static Type Object(std::map<std::string, Type> attributes);
  // An object type constraint whose listed attributes may be left out; names not among the
  // attributes are dropped.
  static Type ObjectWithOptional(std::map<std::string, Type> attributes,
                                 std::set<std::string> optional);
  static Type Tuple(std::vector<Type> elements);

  Kind kind() const { return node_->kind; }
  bool IsDynamic() const { return kind() == Kind::Dynamic; }
  bool IsPrimitive() const;
  bool IsList() const { return kind() == Kind::List; }
  bool IsSet() const { return kind() == Kind::Set; }
  bool IsMap() const { return kind() == Kind::Map; }
  bool IsObject() const { return kind() == Kind::Object; }
  bool IsTuple() const { return kind() == Kind::Tuple; }
  // List, set or map.
  bool IsCollection() const;
  // True when the dynamic pseudo-type occurs anywhere in this type.
  bool HasDynamic() const { return node_->has_dynamic; }

  // Element type of a list, set or map; the dynamic pseudo-type for any other kind.
  const Type& ElementType() const;

  // Object attributes, sorted by name (byte order). Empty for other kinds.
  const std::vector<Attribute>& Attributes() const;
  // Index of an attribute in Attributes(), or -1.
  int AttributeIndex(std::string_view name) const;
  bool HasAttribute(std::string_view name) const { return AttributeIndex(name) >= 0; }
  // Type of an attribute, or null when the object has no such attribute.
  const Type* AttributeType(std::string_view name) const;
  bool IsOptionalAttribute(std::string_view name) const;
  const std::set<std::string>& OptionalAttributes() const;

  // Tuple element types. Empty for other kinds.
  const std::vector<Type>& TupleElements() const;

  // Structural equality.
  bool operator==(const Type& other) const;
  bool operator!=(const Type& other) const { return !(*this == other); }
  // Cheap identity test (same node); implies equality.
  bool SameNode(const Type& other) const { return node_ == other.node_; }

  // "string", "list of number", "map of bool", "object", "tuple", "dynamic".
  std::string FriendlyName() const;
  // A type expression: string, list(string), object({a=number,b=bool}), tuple([string]),
  // any (the dynamic pseudo-type).
  std::string Text() const;

  // The JSON form that schemas use: "string", ["list","string"], ["object",{"a":"bool"}],
  // ["object",{...},["optional"]], ["tuple",[...]], "dynamic". Keys sorted, no spaces.
  std::string ToJSON() const;
  // Parses the JSON form; any other input is an error.
  static base::Result<Type> FromJSON(std::string_view json);

  size_t Hash() const { return node_->hash; }

 private:
  explicit Type(std::shared_ptr<const detail::TypeHeader> node) : node_(std::move(node)) {}
  const detail::TypeNode& node() const;
  std::shared_ptr<const detail::TypeHeader> node_;
  friend struct detail::TypeNode;
};

}  // namespace sdk::values
