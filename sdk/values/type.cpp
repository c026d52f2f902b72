/*
 * Represents types as immutable trees of shared nodes and converts them to and from text and JSON.
 * The factories fill a node, Finish caches its hash and whether it contains a dynamic type, and
 * from then on the node is const, so copies of a Type can share it. The accessors answer for a
 * type of another kind with an empty or dynamic result instead of failing. Writing JSON is a plain
 * recursion, and reading it is a recursive descent with a depth limit in which the object and
 * tuple readers call back into ReadTypeJSON.
 */
#include "sdk/values/type.h"

#include <algorithm>
#include <functional>

#include "sdk/values/codec.h"
#include "sdk/values/json_text.h"

namespace sdk::values {

namespace detail {

// The full node behind the header that a Type points to. Which members are filled depends on the
// kind: primitives leave them all empty, and optional is a subset of the attribute names.
struct TypeNode : TypeHeader {
  // The element type of a collection (one entry) or the elements of a tuple.
  std::vector<Type> elements;
  // Sorted by name without duplicates, because it is filled from a std::map. AttributeIndex
  // searches it by halves and would miss names in any other order.
  std::vector<Type::Attribute> attributes;
  std::set<std::string> optional;

  // The only way a composite node becomes a Type. Finish has to run before the node turns const,
  // and the children must be complete by then because their cached hashes are read. The shared
  // pointer is created for a TypeNode, so it destroys the whole node even though it is held as a
  // TypeHeader.
  static Type Make(TypeNode node) {
    node.Finish();
    return Type(
        std::shared_ptr<const TypeHeader>(std::make_shared<const TypeNode>(std::move(node))));
  }

  // Primitive nodes live for the whole process and are shared without reference counts.
  static Type Static(const TypeNode* node) {
    // The aliasing constructor with an empty owner stores the address but has no control block, so
    // copying such a Type touches no counter and nothing is ever freed through it.
    return Type(std::shared_ptr<const TypeHeader>(std::shared_ptr<const TypeHeader>(), node));
  }

  static const TypeNode* Primitive(Type::Kind kind) {
    // The kind's value is the index, so this order must match the first enumerators of Type::Kind.
    // The array is built once, on first use.
    static const TypeNode nodes[] = {Prim(Type::Kind::Dynamic), Prim(Type::Kind::String),
                                     Prim(Type::Kind::Number), Prim(Type::Kind::Bool)};
    return &nodes[static_cast<int>(kind)];
  }

 private:
  static TypeNode Prim(Type::Kind kind) {
    TypeNode n;
    n.kind = kind;
    n.Finish();
    return n;
  }

  // Looks only at direct children, whose own results are already cached, so building a type
  // bottom-up does not walk the lower levels again. Types that compare equal must hash equal, so
  // whatever is mixed in here must also be compared by operator==.
  void Finish() {
    size_t h = std::hash<int>()(static_cast<int>(kind)) * 0x9E3779B97F4A7C15ull;
    // Each step depends on the hash so far, so order counts: a tuple of string and number normally
    // hashes differently from one of number and string.
    auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    has_dynamic = kind == Type::Kind::Dynamic;
    for (const auto& e : elements) {
      mix(e.Hash());
      has_dynamic = has_dynamic || e.HasDynamic();
    }
    for (const auto& [name, t] : attributes) {
      mix(std::hash<std::string>()(name));
      mix(t.Hash());
      has_dynamic = has_dynamic || t.HasDynamic();
    }
    // Optional names take part because operator== tells apart two objects that differ only in
    // them.
    for (const auto& name : optional) mix(std::hash<std::string>()(name) * 31);
    hash = h;
  }
};

}  // namespace detail

using detail::TypeNode;

namespace {

// The accessors return references, so a type of the wrong kind needs an empty object that outlives
// the call. This one and the two below serve that purpose.
const std::vector<Type::Attribute>& NoAttributes() {
  static const std::vector<Type::Attribute> none;
  return none;
}

const std::vector<Type>& NoTypes() {
  static const std::vector<Type> none;
  return none;
}

const std::set<std::string>& NoNames() {
  static const std::set<std::string> none;
  return none;
}

Type Collection(Type::Kind kind, Type element) {
  TypeNode n;
  n.kind = kind;
  n.elements.push_back(std::move(element));
  return TypeNode::Make(std::move(n));
}

}  // namespace

// A default Type is the dynamic type and not an empty handle, so node_ can be followed without a
// null check.
Type::Type() : Type(TypeNode::Static(TypeNode::Primitive(Kind::Dynamic)).node_) {}

Type Type::Dynamic() {
  return TypeNode::Static(TypeNode::Primitive(Kind::Dynamic));
}
Type Type::String() {
  return TypeNode::Static(TypeNode::Primitive(Kind::String));
}
Type Type::Number() {
  return TypeNode::Static(TypeNode::Primitive(Kind::Number));
}
Type Type::Bool() {
  return TypeNode::Static(TypeNode::Primitive(Kind::Bool));
}
Type Type::List(Type element) {
  return Collection(Kind::List, std::move(element));
}
Type Type::Set(Type element) {
  return Collection(Kind::Set, std::move(element));
}
Type Type::Map(Type element) {
  return Collection(Kind::Map, std::move(element));
}

Type Type::Object(std::map<std::string, Type> attributes) {
  return ObjectWithOptional(std::move(attributes), {});
}

Type Type::ObjectWithOptional(std::map<std::string, Type> attributes,
                              std::set<std::string> optional) {
  TypeNode n;
  n.kind = Kind::Object;
  // A name that is not an attribute is dropped without an error. The JSON reader checks for such
  // names itself before it calls this.
  for (const auto& name : optional) {
    if (attributes.count(name)) n.optional.insert(name);
  }
  n.attributes.reserve(attributes.size());
  // Walking the map yields the names in ascending order, which gives the node its sorted
  // attributes.
  for (auto& [name, t] : attributes) n.attributes.emplace_back(name, std::move(t));
  return TypeNode::Make(std::move(n));
}

Type Type::Tuple(std::vector<Type> elements) {
  TypeNode n;
  n.kind = Kind::Tuple;
  n.elements = std::move(elements);
  return TypeNode::Make(std::move(n));
}

// The downcast holds because the nodes made here, static or shared, are all TypeNode objects.
const TypeNode& Type::node() const {
  return *static_cast<const TypeNode*>(node_.get());
}

bool Type::IsPrimitive() const {
  auto k = kind();
  return k == Kind::String || k == Kind::Number || k == Kind::Bool;
}

bool Type::IsCollection() const {
  auto k = kind();
  return k == Kind::List || k == Kind::Set || k == Kind::Map;
}

// Anything that is not a list, set or map gives dynamic. That includes tuples, whose several types
// come from TupleElements.
const Type& Type::ElementType() const {
  static const Type dynamic;
  return IsCollection() ? node().elements[0] : dynamic;
}

const std::vector<Type::Attribute>& Type::Attributes() const {
  return IsObject() ? node().attributes : NoAttributes();
}

int Type::AttributeIndex(std::string_view name) const {
  if (!IsObject()) return -1;
  const auto& attrs = node().attributes;
  // Finds the first name not less than the wanted one, which may be a different name: with a and c
  // present, a search for b stops at c. The comparison afterwards turns that into -1.
  auto it = std::lower_bound(attrs.begin(), attrs.end(), name,
                             [](const Attribute& a, std::string_view n) { return a.first < n; });
  if (it == attrs.end() || it->first != name) return -1;
  return static_cast<int>(it - attrs.begin());
}

// The pointer goes into the node, so it is valid only while some Type still holds that node.
const Type* Type::AttributeType(std::string_view name) const {
  int i = AttributeIndex(name);
  return i < 0 ? nullptr : &node().attributes[static_cast<size_t>(i)].second;
}

bool Type::IsOptionalAttribute(std::string_view name) const {
  if (!IsObject()) return false;
  return node().optional.find(std::string(name)) != node().optional.end();
}

const std::set<std::string>& Type::OptionalAttributes() const {
  return IsObject() ? node().optional : NoNames();
}

const std::vector<Type>& Type::TupleElements() const {
  return IsTuple() ? node().elements : NoTypes();
}

bool Type::operator==(const Type& other) const {
  // Primitives share one node per kind, and copies of a type share theirs, so many comparisons end
  // here.
  if (node_ == other.node_) return true;
  const TypeNode* a = &node();
  const TypeNode* b = &other.node();
  // Different hashes prove that the types differ, but equal ones prove nothing, so the members are
  // still compared below, recursing through the child types.
  if (a->kind != b->kind || a->hash != b->hash) return false;
  return a->elements == b->elements && a->attributes == b->attributes && a->optional == b->optional;
}

// Meant for reading: objects and tuples are named without their contents, so different types can
// have the same name here. Text spells the contents out.
std::string Type::FriendlyName() const {
  switch (kind()) {
    case Kind::Dynamic:
      return "dynamic";
    case Kind::String:
      return "string";
    case Kind::Number:
      return "number";
    case Kind::Bool:
      return "bool";
    case Kind::List:
      return "list of " + ElementType().FriendlyName();
    case Kind::Set:
      return "set of " + ElementType().FriendlyName();
    case Kind::Map:
      return "map of " + ElementType().FriendlyName();
    case Kind::Object:
      return "object";
    case Kind::Tuple:
      return "tuple";
  }
  return "dynamic";
}

// Writes the type in constraint syntax, with attributes in name order. An object with a string a
// and an optional number b gives object({a=string,b=optional(number)}).
std::string Type::Text() const {
  switch (kind()) {
    case Kind::Dynamic:
      return "any";
    case Kind::String:
      return "string";
    case Kind::Number:
      return "number";
    case Kind::Bool:
      return "bool";
    case Kind::List:
      return "list(" + ElementType().Text() + ")";
    case Kind::Set:
      return "set(" + ElementType().Text() + ")";
    case Kind::Map:
      return "map(" + ElementType().Text() + ")";
    case Kind::Object: {
      std::string out = "object({";
      bool first = true;
      for (const auto& [name, t] : node().attributes) {
        if (!first) out += ",";
        first = false;
        out += name;
        out += "=";
        bool opt = node().optional.count(name) > 0;
        if (opt) out += "optional(";
        out += t.Text();
        if (opt) out += ")";
      }
      return out + "})";
    }
    case Kind::Tuple: {
      std::string out = "tuple([";
      bool first = true;
      for (const auto& t : node().elements) {
        if (!first) out += ",";
        first = false;
        out += t.Text();
      }
      return out + "])";
    }
  }
  return "any";
}

namespace {

// Primitives become a string and the other kinds an array that starts with the kind, such as
// ["list","string"]. ReadTypeJSON accepts these same forms, so the two must change together.
void AppendTypeJSON(std::string& out, const Type& t) {
  switch (t.kind()) {
    case Type::Kind::Dynamic:
      out += "\"dynamic\"";
      return;
    case Type::Kind::String:
      out += "\"string\"";
      return;
    case Type::Kind::Number:
      out += "\"number\"";
      return;
    case Type::Kind::Bool:
      out += "\"bool\"";
      return;
    case Type::Kind::List:
    case Type::Kind::Set:
    case Type::Kind::Map:
      out += t.IsList() ? "[\"list\"," : t.IsSet() ? "[\"set\"," : "[\"map\",";
      AppendTypeJSON(out, t.ElementType());
      out += "]";
      return;
    case Type::Kind::Object: {
      out += "[\"object\",{";
      bool first = true;
      for (const auto& [name, at] : t.Attributes()) {
        if (!first) out += ",";
        first = false;
        detail::AppendJSONString(out, name);
        out += ":";
        AppendTypeJSON(out, at);
      }
      out += "}";
      // The third array entry is written only when there are optional names, as in
      // ["object",{"a":"string"},["a"]]. An object without them keeps two entries.
      if (!t.OptionalAttributes().empty()) {
        out += ",[";
        first = true;
        for (const auto& name : t.OptionalAttributes()) {
          if (!first) out += ",";
          first = false;
          detail::AppendJSONString(out, name);
        }
        out += "]";
      }
      out += "]";
      return;
    }
    case Type::Kind::Tuple: {
      out += "[\"tuple\",[";
      bool first = true;
      for (const auto& et : t.TupleElements()) {
        if (!first) out += ",";
        first = false;
        AppendTypeJSON(out, et);
      }
      out += "]]";
      return;
    }
  }
}

}  // namespace

std::string Type::ToJSON() const {
  std::string out;
  AppendTypeJSON(out, *this);
  return out;
}

namespace detail {

namespace {

// Declared ahead because these readers and ReadTypeJSON call each other.
base::Result<Type> ReadObjectType(JSONReader& r, int depth_left);
base::Result<Type> ReadTupleType(JSONReader& r, int depth_left);

[[gnu::noinline]] base::Result<Type> ReadPrimitiveType(JSONReader& r) {
  std::string word;
  if (auto err = r.ReadString(word)) return {{}, err};
  if (word == "string") return {Type::String(), nullptr};
  if (word == "number") return {Type::Number(), nullptr};
  if (word == "bool") return {Type::Bool(), nullptr};
  if (word == "dynamic") return {Type::Dynamic(), nullptr};
  return {{}, base::New("invalid type " + Snippet(word))};
}

}  // namespace

// Reads one type from the reader; shared with the value codecs, which meet type JSON inside
// dynamic values. The cases are out of line, so that the recursion's frames stay small.
base::Result<Type> ReadTypeJSON(JSONReader& r, int depth_left) {
  // Nested types get one level less, which bounds the recursion on hostile or broken input. With 2
  // levels left, a list of strings is read at 2 and 1, but a list of lists of strings reaches 0
  // and fails.
  if (depth_left <= 0) return {{}, r.Fail("type nesting too deep")};
  if (r.Peek() == '"') return ReadPrimitiveType(r);
  if (!r.Consume('[')) return {{}, r.Fail("a type must be a string or an array")};
  std::string word;
  if (auto err = r.ReadString(word)) return {{}, err};
  // The comma is required before the kind is examined, so an array holding a single word fails
  // here even if the word is not a known kind.
  if (auto err = r.Expect(',')) return {{}, err};
  base::Result<Type> result;
  if (word == "list" || word == "set" || word == "map") {
    result = ReadTypeJSON(r, depth_left - 1);
    if (result.err) return result;
    result.value = word == "list"  ? Type::List(result.value)
                   : word == "set" ? Type::Set(result.value)
                                   : Type::Map(result.value);
  } else if (word == "object") {
    // The level is passed on unreduced, since the object and tuple readers subtract one themselves
    // for each child. Subtracting here as well would halve the allowed nesting.
    result = ReadObjectType(r, depth_left);
  } else if (word == "tuple") {
    result = ReadTupleType(r, depth_left);
  } else {
    return {{}, base::New("invalid type kind " + Snippet(word))};
  }
  if (result.err) return result;
  // Closes the array for all five kinds. The object and tuple readers consume only their own inner
  // brackets and leave this one.
  if (auto err = r.Expect(']')) return {{}, err};
  return result;
}

namespace {

// {"name": type, ...} with an optional [optional names] after it.
[[gnu::noinline]] base::Result<Type> ReadObjectType(JSONReader& r, int depth_left) {
  std::map<std::string, Type> attrs;
  std::set<std::string> optional;
  if (auto err = r.Expect('{')) return {{}, err};
  // An empty object has no names, so its closing brace is tried first. Inside the loop each comma
  // must be followed by another name, which rules out a trailing comma.
  if (!r.Consume('}')) {
    std::string name;
    while (true) {
      if (auto err = r.ReadString(name)) return {{}, err};
      if (auto err = r.Expect(':')) return {{}, err};
      auto [at, err] = ReadTypeJSON(r, depth_left - 1);
      if (err) return {{}, err};
      // emplace keeps the first entry and reports that the name was taken, so a repeated attribute
      // is an error instead of silently replacing the earlier type.
      if (!attrs.emplace(name, at).second) {
        return {{}, base::New("duplicate attribute " + Snippet(name) + " in object type")};
      }
      if (r.Consume('}')) break;
      if (auto err2 = r.Expect(',')) return {{}, err2};
    }
  }
  // Without a comma there is no optional list, and the next character is left for the caller,
  // which expects the closing bracket.
  if (r.Consume(',')) {
    if (auto err = r.Expect('[')) return {{}, err};
    if (!r.Consume(']')) {
      std::string name;
      while (true) {
        if (auto err = r.ReadString(name)) return {{}, err};
        // Must be checked here, because ObjectWithOptional would drop an unknown name silently. It
        // works because the attributes have been read completely by now. A name listed twice is
        // harmless, as the set holds it once.
        if (!attrs.count(name)) {
          return {{}, base::New("optional attribute " + Snippet(name) + " is not an attribute")};
        }
        optional.insert(name);
        if (r.Consume(']')) break;
        if (auto err = r.Expect(',')) return {{}, err};
      }
    }
  }
  return {Type::ObjectWithOptional(std::move(attrs), std::move(optional)), nullptr};
}

// Reads the inner array of element types. An empty one is allowed and gives a tuple without
// elements.
[[gnu::noinline]] base::Result<Type> ReadTupleType(JSONReader& r, int depth_left) {
  std::vector<Type> elems;
  if (auto err = r.Expect('[')) return {{}, err};
  if (!r.Consume(']')) {
    while (true) {
      auto [et, err] = ReadTypeJSON(r, depth_left - 1);
      if (err) return {{}, err};
      elems.push_back(std::move(et));
      if (r.Consume(']')) break;
      if (auto err2 = r.Expect(',')) return {{}, err2};
    }
  }
  return {Type::Tuple(std::move(elems)), nullptr};
}

}  // namespace

}  // namespace detail

base::Result<Type> Type::FromJSON(std::string_view json) {
  detail::JSONReader r(json);
  auto [t, err] = detail::ReadTypeJSON(r, kMaxDepth);
  if (err) return {{}, base::Wrap("invalid type: " + base::Text(err), err)};
  // One complete type is not enough: text left over after it makes the whole input invalid. Both
  // failures get the same prefix and keep the reader's error as the wrapped cause.
  if (auto end = r.ExpectEnd()) return {{}, base::Wrap("invalid type: " + base::Text(end), end)};
  return {t, nullptr};
}

}  // namespace sdk::values
