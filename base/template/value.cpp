/*
 * Gives template code a single value type over three sources: plain scalars and containers it
 * holds itself, typed data reached through a bj::Ref, and decoded JSON trees. FromRef and FromJson
 * sort incoming data, turning scalars into values of their own and leaving larger things as a
 * borrowed ref_ or json_ beside an owner_ handle. Everything after that switches on kind_, which
 * says which of the other members may be read. Printing follows Go's %v and recurses through
 * PrintTo, printRef and printJson into one shared output string. The ToText, ToInt and ToFloat
 * conversions first follow pointers through Indirect, while ToJSON and ToJsonValue work on the
 * value as it stands.
 */
#include <limits>
#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "base/template/template.h"

namespace base::tmpl {

namespace bj = base::json;

Value Value::Nil() {
  Value v;
  v.kind_ = Kind::Nil;
  return v;
}

// The items move into a shared_ptr to const, so copies of that pointer share one list that can't
// be changed through them.
Value Value::List(ListType items) {
  Value v;
  v.kind_ = Kind::List;
  v.list_ = std::make_shared<const ListType>(std::move(items));
  return v;
}

Value Value::Map(MapType entries) {
  Value v;
  v.kind_ = Kind::Map;
  v.map_ = std::make_shared<const MapType>(std::move(entries));
  return v;
}

// Scalars are read out at once and no longer need the owner. Kinds without a case of their own,
// such as Raw, Time, Record, List, Map, Pointer and Custom, stay as a Ref into the caller's data,
// so owner has to keep that data alive for as long as the Value is used.
Value Value::FromRef(bj::Ref r, std::shared_ptr<const void> owner) {
  if (!r.Valid()) return Value();
  switch (r.kind()) {
    case bj::Kind::Bool:
      return Value(r.Bool());
    case bj::Kind::Int:
      return Value(r.Int());
    case bj::Kind::Uint:
      return Value(r.Uint());
    case bj::Kind::Float:
      // A 4-byte float is passed on as float, not double, so its width isn't lost here; TypeName
      // and PrintTo both depend on f32_ to tell the two apart.
      if (r.type()->size == 4) return Value(float(r.Float()));
      return Value(r.Float());
    case bj::Kind::String:
      return Value(std::string(r.Text()));
    case bj::Kind::Any:
      // The JSON inside is unwrapped, so an Any holding a string becomes a String value, not a
      // Ref.
      return FromJson(*r.Any(), std::move(owner));
    default: {
      Value v;
      v.kind_ = Kind::Ref;
      v.ref_ = r;
      v.owner_ = std::move(owner);
      return v;
    }
  }
}

// Null and scalars become independent values. Arrays and objects are not copied: json_ points at j
// itself, so j must not be a temporary and must stay in place while the Value lives, which is what
// owner is held for.
Value Value::FromJson(const bj::Value& j, std::shared_ptr<const void> owner) {
  switch (j.type()) {
    case bj::Value::Type::Null:
      return Nil();
    case bj::Value::Type::Bool:
      return Value(j.AsBool());
    case bj::Value::Type::Number:
      return Value(j.AsNumber());
    case bj::Value::Type::String:
      return Value(j.AsString());
    default: {
      Value v;
      v.kind_ = Kind::Json;
      v.json_ = &j;
      v.owner_ = std::move(owner);
      return v;
    }
  }
}

// Without a string this returns a static empty one, so the reference is valid for any kind. AsList
// and AsMap do the same, which lets callers loop over the result without checking kind_.
const std::string& Value::AsString() const {
  static const std::string kEmpty;
  return s_ ? *s_ : kEmpty;
}

const Value::ListType& Value::AsList() const {
  static const ListType kEmpty;
  return list_ ? *list_ : kEmpty;
}

const Value::MapType& Value::AsMap() const {
  static const MapType kEmpty;
  return map_ ? *map_ : kEmpty;
}

// A pointer Ref that is nil counts as nil too, though its kind_ is Ref. Other Refs don't, even
// when they are empty.
bool Value::IsNil() const {
  if (kind_ == Kind::Nil) return true;
  return kind_ == Kind::Ref && ref_.kind() == bj::Kind::Pointer && ref_.IsNil();
}

// Each round replaces a pointer with what it points at, so a pointer to a pointer to the int 5
// takes two rounds and ends as an Int. A nil pointer is returned as it is, still a Ref. The owner
// travels along because the target may itself be a borrowed Ref or JSON tree.
Value Value::Indirect() const {
  Value v = *this;
  // The bound ends the walk for pointers that lead back to themselves; after 64 steps the result
  // may still be a pointer.
  for (int guard = 0; guard < 64; ++guard) {
    if (v.kind_ != Kind::Ref || v.ref_.kind() != bj::Kind::Pointer || v.ref_.IsNil()) return v;
    v = FromRef(v.ref_.Elem(), v.owner_);
  }
  return v;
}

std::string Value::TypeName() const {
  switch (kind_) {
    case Kind::Invalid:
      return "<invalid Value>";
    case Kind::Nil:
      return "<nil>";
    case Kind::Bool:
      return "bool";
    case Kind::Int:
      return "int";
    case Kind::Uint:
      return "uint";
    case Kind::Float:
      return f32_ ? "float32" : "float64";
    case Kind::String:
      return "string";
    case Kind::List:
      return "[]interface {}";
    case Kind::Map:
      return "map[string]interface {}";
    case Kind::Ref:
      return ref_.TypeName();
    case Kind::Json:
      // FromJson gives this kind only to arrays and objects, so whatever isn't an array is an
      // object.
      return json_->IsArray() ? "[]interface {}" : "map[string]interface {}";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------------
// Go's %v.

namespace {

// Strings go out without quotes or escapes, so the array ["a b","c"] prints as [a b c] and can't
// be parsed back. The outermost value has depth 0, and anything at depth 201 becomes "...".
void printJson(const bj::Value& j, std::string& out, int depth = 0) {
  if (depth > 200) {  // decoded documents may nest far deeper than anyone prints
    out += "...";
    return;
  }
  switch (j.type()) {
    case bj::Value::Type::Null:
      out += "<nil>";
      return;
    case bj::Value::Type::Bool:
      out += j.AsBool() ? "true" : "false";
      return;
    case bj::Value::Type::Number:
      out += FormatFloatV(j.AsNumber());
      return;
    case bj::Value::Type::String:
      out += j.AsString();
      return;
    case bj::Value::Type::Array: {
      out += '[';
      bool first = true;
      for (const auto& e : j.AsArray()) {
        if (!first) out += ' ';
        first = false;
        printJson(e, out, depth + 1);
      }
      out += ']';
      return;
    }
    case bj::Value::Type::Object: {
      out += "map[";
      bool first = true;
      for (const auto& [k, e] : j.AsObject()) {
        if (!first) out += ' ';
        first = false;
        out += k;
        out += ':';
        printJson(e, out, depth + 1);
      }
      out += ']';
      return;
    }
  }
}

// The depth grows for pointers as well as for containers, so a cycle made of pointers alone also
// ends.
void printRef(bj::Ref r, std::string& out, int depth) {
  if (!r.Valid()) {
    out += "<nil>";
    return;
  }
  if (depth > 200) {  // only reachable through self-referencing data
    out += "...";
    return;
  }
  switch (r.kind()) {
    case bj::Kind::Bool:
      out += r.Bool() ? "true" : "false";
      return;
    case bj::Kind::Int:
      out += std::to_string(r.Int());
      return;
    case bj::Kind::Uint:
      out += std::to_string(r.Uint());
      return;
    case bj::Kind::Float:
      // The width goes along because 0.1 stored in 4 bytes reads as 0.10000000149011612 once
      // widened to double.
      out += FormatFloatV(r.Float(), r.type()->size == 4 ? 32 : 64);
      return;
    case bj::Kind::String:
      out += r.Text();
      return;
    case bj::Kind::Raw: {  // bytes, as Go prints a []byte
      out += '[';
      bool first = true;
      // The unsigned type matters: byte 0xFF has to print as 255, not -1. The text "Hi" prints as
      // [72 105].
      for (unsigned char c : r.Text()) {
        if (!first) out += ' ';
        first = false;
        out += std::to_string(c);
      }
      out += ']';
      return;
    }
    case bj::Kind::Any:
      printJson(*r.Any(), out);
      return;
    case bj::Kind::Time:
      out += r.Time()->String();
      return;
    case bj::Kind::Record: {
      out += '{';
      bool first = true;
      // Only field values are printed, without names, so a record holding 1 and "a" gives {1 a}.
      for (const auto& f : r.Record()->fields()) {
        if (!first) out += ' ';
        first = false;
        printRef(r.FieldAt(f), out, depth + 1);
      }
      out += '}';
      return;
    }
    case bj::Kind::List: {
      out += '[';
      for (size_t i = 0, n = r.Len(); i < n; ++i) {
        if (i > 0) out += ' ';
        printRef(r.Index(i), out, depth + 1);
      }
      out += ']';
      return;
    }
    case bj::Kind::Map: {
      out += "map[";
      bool first = true;
      r.ForEachEntry([&](std::string_view key, bj::Ref v) {
        if (!first) out += ' ';
        first = false;
        out += key;
        out += ':';
        printRef(v, out, depth + 1);
      });
      out += ']';
      return;
    }
    case bj::Kind::Pointer:
      if (r.IsNil()) {
        out += "<nil>";
      } else {
        printRef(r.Elem(), out, depth + 1);
      }
      return;
    case bj::Kind::Custom: {
      std::string text;
      // A false result from marshal means success, as with the err values elsewhere here. With no
      // marshal function, or after a failed call, the partial text is dropped and {} is printed.
      if (r.type()->marshal && !r.type()->marshal(r.ptr(), text)) {
        out += text;
      } else {
        out += "{}";
      }
      return;
    }
  }
}

}  // namespace

// Appends to out and never clears it, which lets nested values write into the same string: a list
// of 1 and a list of 2 and 3 gives [1 [2 3]].
void Value::PrintTo(std::string& out) const {
  switch (kind_) {
    case Kind::Invalid:
      out += "<no value>";
      return;
    case Kind::Nil:
      out += "<nil>";
      return;
    case Kind::Bool:
      out += u_.b ? "true" : "false";
      return;
    case Kind::Int:
      out += std::to_string(u_.i);
      return;
    case Kind::Uint:
      out += std::to_string(u_.u);
      return;
    case Kind::Float:
      out += FormatFloatV(u_.f, f32_ ? 32 : 64);
      return;
    case Kind::String:
      // Reads s_ directly, unlike AsString, so a String value must have s_ set.
      out += *s_;
      return;
    case Kind::List: {
      out += '[';
      bool first = true;
      for (const auto& e : AsList()) {
        if (!first) out += ' ';
        first = false;
        e.PrintTo(out);
      }
      out += ']';
      return;
    }
    case Kind::Map: {
      out += "map[";
      bool first = true;
      for (const auto& [k, e] : AsMap()) {
        if (!first) out += ' ';
        first = false;
        out += k;
        out += ':';
        e.PrintTo(out);
      }
      out += ']';
      return;
    }
    case Kind::Ref:
      printRef(ref_, out, 0);
      return;
    case Kind::Json:
      printJson(*json_, out);
      return;
  }
}

std::string Value::Print() const {
  std::string out;
  PrintTo(out);
  return out;
}

// Zero numbers, empty strings and empty containers are false. A pointer is judged by whether it is
// nil and not by its target, so a pointer to 0 is true.
bool Value::Truth() const {
  switch (kind_) {
    case Kind::Invalid:
    case Kind::Nil:
      return false;
    case Kind::Bool:
      return u_.b;
    case Kind::Int:
      return u_.i != 0;
    case Kind::Uint:
      return u_.u != 0;
    case Kind::Float:
      return u_.f != 0;
    case Kind::String:
      return !s_->empty();
    case Kind::List:
      return !AsList().empty();
    case Kind::Map:
      return !AsMap().empty();
    case Kind::Json:
      return json_->size() > 0;
    case Kind::Ref:
      switch (ref_.kind()) {
        case bj::Kind::Pointer:
          return !ref_.IsNil();
        case bj::Kind::List:
        case bj::Kind::Map:
        case bj::Kind::Raw:
          return ref_.Len() > 0;
        default:
          // Records, times and custom types are true whatever they contain.
          return true;
      }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Conversions.

Result<std::string> Value::ToText() const {
  // A nil pointer comes back from Indirect as a Ref, so it gets the wrong-type error with its type
  // name, not the invalid-value one.
  Value v = Indirect();
  if (v.kind_ == Kind::String) return {*v.s_, nullptr};
  if (v.kind_ == Kind::Invalid || v.kind_ == Kind::Nil) {
    return {"", New("invalid value; expected string")};
  }
  return {"", New("wrong type for value; expected string; got " + v.TypeName())};
}

Result<int64_t> Value::ToInt() const {
  Value v = Indirect();
  switch (v.kind_) {
    case Kind::Int:
      return {v.u_.i, nullptr};
    case Kind::Uint:
      // 9223372036854775807 is the largest value that passes; one more gives the overflow error,
      // not a negative number.
      if (v.u_.u <= uint64_t(std::numeric_limits<int64_t>::max()))
        return {int64_t(v.u_.u), nullptr};
      return {0, New("value " + std::to_string(v.u_.u) + " overflows int")};
    case Kind::Float:
      if (v.u_.f == double(int64_t(v.u_.f)) && v.u_.f >= -9.2233720368547758e18 &&
          v.u_.f < 9.2233720368547758e18) {
        return {int64_t(v.u_.f), nullptr};
      }
      // A float with a fraction, such as 3.5, ends in the wrong-type error and is not rounded.
      [[fallthrough]];
    default:
      return {0, New("wrong type for value; expected int; got " + v.TypeName())};
  }
}

Result<double> Value::ToFloat() const {
  Value v = Indirect();
  switch (v.kind_) {
    case Kind::Int:
      // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
      return {double(v.u_.i), nullptr};
    case Kind::Uint:
      return {double(v.u_.u), nullptr};
    case Kind::Float:
      return {v.u_.f, nullptr};
    default:
      return {0, New("wrong type for value; expected float64; got " + v.TypeName())};
  }
}

Result<std::string> Value::ToJSON(const bj::MarshalOptions& opts) const {
  // Elements are written with these options, so layout is applied once to the whole text at the
  // end and not again at each level. HTML escaping is carried over since it has to happen while
  // strings are written.
  bj::MarshalOptions compact;
  compact.escape_html = opts.escape_html;
  bool indented = !opts.indent.empty() || !opts.prefix.empty();
  Result<std::string> r;
  switch (kind_) {
    case Kind::Invalid:
    case Kind::Nil:
      return {"null", nullptr};
    case Kind::Bool:
      return bj::Marshal(u_.b, opts);
    case Kind::Int:
      return bj::Marshal(u_.i, opts);
    case Kind::Uint:
      return bj::Marshal(u_.u, opts);
    case Kind::Float:
      return bj::Marshal(u_.f, opts);
    case Kind::String:
      return bj::Marshal(*s_, opts);
    case Kind::Ref:
      return bj::detail::marshal(*ref_.type(), ref_.ptr(), opts);
    case Kind::Json:
      return bj::Marshal(*json_, opts);
    case Kind::List: {
      std::string out = "[";
      bool first = true;
      for (const auto& e : AsList()) {
        auto [text, err] = e.ToJSON(compact);
        // The first element that fails ends the call with empty text, so no half-written JSON gets
        // out.
        if (err) return {"", err};
        if (!first) out += ',';
        first = false;
        out += text;
      }
      out += ']';
      r = {std::move(out), nullptr};
      break;
    }
    case Kind::Map: {
      std::string out = "{";
      bool first = true;
      for (const auto& [k, e] : AsMap()) {
        auto [key, kerr] = bj::Marshal(k, compact);
        if (kerr) return {"", kerr};
        auto [text, err] = e.ToJSON(compact);
        if (err) return {"", err};
        if (!first) out += ',';
        first = false;
        out += key;
        out += ':';
        out += text;
      }
      out += '}';
      r = {std::move(out), nullptr};
      break;
    }
  }
  // Only List and Map arrive here; the other kinds have already passed opts to the marshaller
  // themselves.
  if (r.err || !indented) return r;
  return bj::Indent(r.value, opts.prefix, opts.indent);
}

// Builds a tree directly, with no JSON text in between. Invalid and Nil both give a default
// bj::Value, and the first failing element discards what was built so far.
Result<bj::Value> Value::ToJsonValue() const {
  switch (kind_) {
    case Kind::Invalid:
    case Kind::Nil:
      return {bj::Value(), nullptr};
    case Kind::Bool:
      return {bj::Value(u_.b), nullptr};
    case Kind::Int:
      return {bj::Value(u_.i), nullptr};
    case Kind::Uint:
      return {bj::Value(u_.u), nullptr};
    case Kind::Float:
      return {bj::Value(u_.f), nullptr};
    case Kind::String:
      return {bj::Value(*s_), nullptr};
    case Kind::Ref:
      return bj::ToValue(ref_);
    case Kind::Json:
      return {*json_, nullptr};
    case Kind::List: {
      bj::Value::Array arr;
      for (const auto& e : AsList()) {
        auto [v, err] = e.ToJsonValue();
        if (err) return {bj::Value(), err};
        arr.push_back(std::move(v));
      }
      return {bj::Value(std::move(arr)), nullptr};
    }
    case Kind::Map: {
      bj::Value::Object obj;
      for (const auto& [k, e] : AsMap()) {
        auto [v, err] = e.ToJsonValue();
        if (err) return {bj::Value(), err};
        obj.emplace(k, std::move(v));
      }
      return {bj::Value(std::move(obj)), nullptr};
    }
  }
  return {bj::Value(), nullptr};
}

}  // namespace base::tmpl
