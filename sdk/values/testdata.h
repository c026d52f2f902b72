// A document type that has every kind of type at some depth, a value of it, and the
// variants with a null or unknown put at each position: shared by the codec tests.
#pragma once

#include <string>
#include <vector>

#include "sdk/values/value.h"

namespace sdk::values::testing {

// Puts a list and a set of objects inside an object that DocType holds in a list, so codecs meet
// collections several levels down. Rule must build values of just this shape.
inline Type RuleType() {
  return Type::Object({{"name", Type::String()},
                       {"weight", Type::Number()},
                       {"children", Type::List(Type::Object({{"k", Type::String()}}))},
                       {"opts", Type::Set(Type::Object({{"a", Type::Bool()}}))}});
}

// The extra attribute is declared dynamic, so its concrete type comes from the value. Doc fills it
// with an object.
inline Type DocType() {
  return Type::Object({{"id", Type::String()},
                       {"count", Type::Number()},
                       {"enabled", Type::Bool()},
                       {"tags", Type::Map(Type::String())},
                       {"labels", Type::Set(Type::String())},
                       {"rules", Type::List(RuleType())},
                       {"pair", Type::Tuple({Type::String(), Type::Number()})},
                       {"extra", Type::Dynamic()}});
}

// The parse error is not looked at, so callers must pass text that Number::Parse accepts.
inline Value N(const char* text) {
  return Value::Number(Number::Parse(text).value);
}

inline Value Rule(const char* name, const char* weight, std::vector<std::string> children,
                  std::vector<bool> opts) {
  // The element types are passed explicitly because children and opts may be empty, as for r2 in
  // Doc, and then there is no element to take a type from.
  Type child = Type::Object({{"k", Type::String()}});
  std::vector<Value> cs, os;
  for (auto& c : children) cs.push_back(Value::Object({{"k", Value::String(c)}}));
  for (bool o : opts) os.push_back(Value::Object({{"a", Value::Bool(o)}}));
  return Value::Object({{"name", Value::String(name)},
                        {"weight", N(weight)},
                        {"children", Value::List(child, cs)},
                        {"opts", Value::Set(Type::Object({{"a", Type::Bool()}}), os)}});
}

// The values are picked to be awkward for a codec: quotes, markup characters and a two-byte UTF-8
// letter in id, an empty map key with an empty string, set elements given out of order, and
// numbers at the int64 limits, just past uint64 (2^64) and beyond the largest double (1e400).
inline Value Doc() {
  return Value::Object({
      {"id", Value::String("doc-1 \"quoted\" <&> \xc3\xa9")},
      {"count", N("9223372036854775807")},
      {"enabled", Value::Bool(true)},
      {"tags",
       Value::Map(Type::String(), {{"env", Value::String("prod")}, {"", Value::String("")}})},
      {"labels", Value::Set(Type::String(), {Value::String("b"), Value::String("a")})},
      {"rules", Value::List(RuleType(), {Rule("r1", "0.1", {"x", "y"}, {true, false}),
                                         Rule("r2", "1e400", {}, {}),
                                         Rule("r3", "-9223372036854775808", {"z"}, {true})})},
      {"pair", Value::Tuple({Value::String("p"), N("18446744073709551616")})},
      {"extra", Value::Object({{"nested", Value::List(Type::Number(), {N("0.5"), N("2")})},
                               {"flag", Value::Bool(false)}})},
  });
}

// v with the value at `path` replaced.
inline Value ReplaceAt(const Value& v, const std::vector<PathStep>& path, size_t depth,
                       const Value& replacement) {
  // The end of the path is the position to replace. An empty path therefore returns the
  // replacement itself, and the levels above are rebuilt around it as the recursion returns.
  if (depth == path.size()) return replacement;
  const PathStep& step = path[depth];
  const Type& t = v.type();
  if (t.IsObject()) {
    std::vector<Value> slots = v.Elements();
    // The attribute must exist: AttributeIndex gives -1 for an unknown name, which would become a
    // huge index here.
    size_t i = static_cast<size_t>(t.AttributeIndex(step.name()));
    slots[i] = ReplaceAt(slots[i], path, depth + 1, replacement);
    std::map<std::string, Value> attrs;
    // Elements of an object stand in the order of its type's attributes, so slot k belongs to
    // attribute k.
    for (size_t k = 0; k < slots.size(); ++k) attrs.emplace(t.Attributes()[k].first, slots[k]);
    return Value::Object(std::move(attrs));
  }
  if (t.IsMap()) {
    std::map<std::string, Value> entries(v.MapEntries().begin(), v.MapEntries().end());
    // The key should be present already; a missing one would be inserted with a default Value and
    // then descended into.
    entries[step.name()] = ReplaceAt(entries[step.name()], path, depth + 1, replacement);
    return Value::Map(t.ElementType(), std::move(entries));
  }
  std::vector<Value> elems = v.Elements();
  // Sets are addressed by position too, in the order of Elements, which is how Positions numbers
  // them.
  size_t i = static_cast<size_t>(step.index());
  elems[i] = ReplaceAt(elems[i], path, depth + 1, replacement);
  if (t.IsList()) return Value::List(t.ElementType(), std::move(elems));
  if (t.IsSet()) return Value::Set(t.ElementType(), std::move(elems));
  return Value::Tuple(std::move(elems));
}

// Every position inside a value (the root included), with the value found there.
inline void Positions(const Value& v, Path& path, std::vector<std::pair<Path, Value>>& out) {
  // A value is recorded before its children, so the root comes first. The path is copied into the
  // entry, since the caller's object keeps changing during the walk.
  out.emplace_back(path, v);
  // A null or unknown value is a position itself but has nothing inside to visit.
  if (!v.IsKnown() || v.IsNull()) return;
  const Type& t = v.type();
  if (t.IsObject()) {
    for (size_t i = 0; i < v.Elements().size(); ++i) {
      // Each Push is matched by a Pop after the recursion, so the path is back at this value's own
      // position for the next child.
      path.Push(PathStep::Attribute(t.Attributes()[i].first));
      Positions(v.Elements()[i], path, out);
      path.Pop();
    }
  } else if (t.IsMap()) {
    for (const auto& [k, e] : v.MapEntries()) {
      path.Push(PathStep::ElementKey(k));
      Positions(e, path, out);
      path.Pop();
    }
  } else {
    // Scalars also reach this branch and add nothing as long as they have no elements.
    for (size_t i = 0; i < v.Elements().size(); ++i) {
      path.Push(PathStep::ElementIndex(static_cast<int64_t>(i)));
      Positions(v.Elements()[i], path, out);
      path.Pop();
    }
  }
}

// One input for a codec test. The name tells where the document was changed, and has_unknown is
// set when an unknown was put in, so that a test can treat those inputs differently.
struct Variant {
  std::string name;
  Value value;
  bool has_unknown;
};

// The document itself, then for each position the document with a null and with an unknown
// of that position's type there.
inline std::vector<Variant> Variants() {
  Value doc = Doc();
  std::vector<std::pair<Path, Value>> positions;
  Path root;
  Positions(doc, root, positions);
  std::vector<Variant> out;
  // With P positions the result has 2P + 3 entries: this one, a null and an unknown for each
  // position, and the two dynamic ones at the end.
  out.push_back({"document", doc, false});
  for (const auto& [path, v] : positions) {
    std::string where = path.empty() ? "(root)" : path.String();
    // The root's own type has a dynamic attribute that the document's value fills in.
    Type t = path.empty() ? DocType() : v.type();
    out.push_back({"null at " + where, ReplaceAt(doc, path.steps(), 0, Value::Null(t)), false});
    out.push_back(
        {"unknown at " + where, ReplaceAt(doc, path.steps(), 0, Value::Unknown(t)), true});
  }
  // A null and an unknown of the dynamic pseudo-type itself.
  out.push_back(
      {"dynamic null", ReplaceAt(doc, {PathStep::Attribute("extra")}, 0, Value()), false});
  // The loop above gives extra the type of the object found there, so the dynamic type itself is
  // put in that place only by this entry and the one before.
  out.push_back({"dynamic unknown",
                 ReplaceAt(doc, {PathStep::Attribute("extra")}, 0, Value::Unknown(Type::Dynamic())),
                 true});
  return out;
}

}  // namespace sdk::values::testing
