// Terraform's JSON form of values (DynamicValue.json and raw state).
#include <algorithm>
#include <map>

#include "sdk/values/codec.h"
#include "sdk/values/json_text.h"
#include "sdk/values/trail.h"
#include "sdk/values/value_builder.h"

namespace sdk::values {

namespace {

using detail::JSONReader;
using detail::Trail;

// Converts between JSON text and typed values, led by the type rather than by the text. Decoder
// and encoder each recurse through one central function that picks a case by the type's kind, and
// the container cases call back into it one level deeper. A dynamic value has no type to go by, so
// it travels as an object carrying both its value and its type. A trail records the path to the
// current element: it is pushed before a nested call and popped only on success, so it still holds
// the full path when an error is built. A separate walk infers a type from bare text.
class JSONDecoder {
 public:
  // The trail is held by reference and must outlive the decoder.
  JSONDecoder(JSONOptions options, Trail& trail) : options_(options), trail_(trail) {}

  // Reads one value at the reader's position and leaves the reader just after it, so the container
  // cases can go on with a comma or a closing bracket. A depth equal to kMaxDepth is still
  // decoded; the level below it is refused.
  base::Result<Value> Decode(JSONReader& r, const Type& type, int depth) {
    if (depth > kMaxDepth) return TooDeep();
    char c = r.Peek();
    // Tested before c is used, so whatever Peek yields on exhausted input never selects a case.
    if (r.AtEnd()) return Syntax(r.Fail("unexpected end of input"));
    // Null is accepted for every type, so it is handled before the switch. For a dynamic type this
    // is the one form that needs no wrapping object.
    if (c == 'n') {
      if (auto err = r.ReadLiteral("null")) return Syntax(err);
      return {Value::Null(type), nullptr};
    }
    switch (type.kind()) {
      case Type::Kind::Dynamic:
        return DecodeDynamic(r, depth);
      case Type::Kind::String:
      case Type::Kind::Number:
      case Type::Kind::Bool:
        return DecodePrimitive(r, type, c);
      case Type::Kind::List:
      case Type::Kind::Set:
        return DecodeListOrSet(r, type, depth);
      case Type::Kind::Map:
        return DecodeMap(r, type, depth);
      case Type::Kind::Object:
        return DecodeObject(r, type, depth);
      case Type::Kind::Tuple:
        return DecodeTuple(r, type, depth);
    }
    return Fail("unsupported type");
  }

 private:
  base::Result<Value> Fail(std::string_view what) const { return {{}, trail_.Fail(what)}; }
  [[gnu::noinline]] base::Result<Value> Syntax(const base::error& err) const {
    return Fail(base::Text(err));
  }

  // The cases are out of line, so that the recursion's frames stay small.
  [[gnu::noinline]] base::Result<Value> TooDeep() const {
    return Fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }

  // Strings, numbers and bools convert from one another's JSON forms where the text allows it. The
  // character c has been peeked at but not consumed, so the Read calls below still start on it.
  [[gnu::noinline]] base::Result<Value> DecodePrimitive(JSONReader& r, const Type& type, char c) {
    switch (type.kind()) {
      case Type::Kind::String: {
        if (c == '"') {
          std::string s;
          if (auto err = r.ReadString(s)) return Syntax(err);
          return {Value::String(std::move(s)), nullptr};
        }
        if (c == 't' || c == 'f') {
          bool b = c == 't';
          if (auto err = r.ReadLiteral(b ? "true" : "false")) return Syntax(err);
          return {Value::String(b ? "true" : "false"), nullptr};
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
          std::string_view num;
          if (auto err = r.ReadNumber(num)) return Syntax(err);
          // The number's text is kept as ReadNumber returns it, with no trip through Number that
          // could change its spelling.
          return {Value::String(std::string(num)), nullptr};
        }
        return Fail("string required");
      }
      case Type::Kind::Number: {
        std::string text;
        if (c == '"') {
          if (auto err = r.ReadString(text)) return Syntax(err);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
          std::string_view num;
          if (auto err = r.ReadNumber(num)) return Syntax(err);
          text = num;
        } else {
          return Fail("number required");
        }
        // Quoted and bare numbers meet here, so a quoted text that is no number fails in Parse and
        // not earlier.
        auto [n, err] = Number::Parse(text);
        if (err) return Fail(base::Text(err));
        return {Value::Number(std::move(n)), nullptr};
      }
      case Type::Kind::Bool: {
        if (c == 't' || c == 'f') {
          bool b = c == 't';
          if (auto err = r.ReadLiteral(b ? "true" : "false")) return Syntax(err);
          return {Value::Bool(b), nullptr};
        }
        if (c == '"') {
          std::string s;
          if (auto err = r.ReadString(s)) return Syntax(err);
          // Only these two exact spellings count; "True" or "1" in quotes falls through to the
          // error below.
          if (s == "true" || s == "false") return {Value::Bool(s == "true"), nullptr};
        }
        return Fail("bool required");
      }
      default:
        return Fail("unsupported type");
    }
  }

  // Out of line, so that the recursion's frames stay small.
  [[gnu::noinline]] base::Result<Value> DecodeDynamic(JSONReader& r, int depth) {
    if (r.Peek() != '{') return Fail("dynamic value required: an object with value and type");
    r.Consume('{');
    std::string key;
    std::string_view value_text;
    bool have_value = false;
    Type type;
    bool have_type = false;
    if (!r.Consume('}')) {
      while (true) {
        if (auto err = r.ReadString(key)) return Syntax(err);
        if (auto err = r.Expect(':')) return Syntax(err);
        // A second "value" or "type" key fails its have_ test and ends up in the invalid key
        // error.
        if (key == "value" && !have_value) {
          // Moves to the value's first character, so that the remembered slice starts there and
          // not at the space before it.
          r.SkipSpace();
          size_t start = r.offset();
          // Skipping gets only the levels that are left: at depth 10 that is kMaxDepth - 10, so
          // the overall limit holds for skipped text as well.
          if (auto err = r.SkipValue(kMaxDepth - depth)) return Syntax(err);
          value_text = r.text().substr(start, r.offset() - start);
          have_value = true;
        } else if (key == "type" && !have_type) {
          auto [t, err] = detail::ReadTypeJSON(r, kMaxDepth - depth);
          if (err) return Fail("invalid type of a dynamic value: " + base::Text(err));
          type = t;
          have_type = true;
        } else {
          return Fail("invalid key \"" + detail::Snippet(key) + "\" in a dynamic value");
        }
        if (r.Consume('}')) break;
        if (auto err = r.Expect(',')) return Syntax(err);
      }
    }
    // An empty object also ends up here, since it skips the loop.
    if (!have_value || !have_type) return Fail("a dynamic value needs both value and type");
    JSONReader inner(value_text);
    // The wrapper counts as a level, so dynamic values nested in one another still run into the
    // depth limit.
    return Decode(inner, type, depth + 1);
  }

  [[gnu::noinline]] base::Result<Value> DecodeListOrSet(JSONReader& r, const Type& type,
                                                        int depth) {
    if (!r.Consume('[')) return Fail(type.IsList() ? "list required" : "set required");
    std::vector<Value> elems;
    const Type& et = type.ElementType();
    if (!r.Consume(']')) {
      while (true) {
        // The number of elements decoded so far is the index of the next one, so an error in the
        // third element is reported with index 2.
        trail_.Index(static_cast<int64_t>(elems.size()));
        auto [e, err] = Decode(r, et, depth + 1);
        // The trail is left unpopped because the error is passed straight up and the whole decode
        // ends.
        if (err) return {{}, err};
        trail_.Pop();
        elems.push_back(std::move(e));
        if (r.Consume(']')) break;
        if (auto err2 = r.Expect(',')) return Syntax(err2);
      }
    }
    // Where the element type has a dynamic part, the decoded elements carry types of their own and
    // the declared type may not describe them, so the general factories build the value. With no
    // elements there is nothing to add, and the declared type is used as it stands.
    if (et.HasDynamic() && !elems.empty()) {
      return {type.IsList() ? Value::List(et, std::move(elems)) : Value::Set(et, std::move(elems)),
              nullptr};
    }
    // A set holds no duplicates, so ["a","b","a"] must shrink to two elements before it is built.
    if (type.IsSet()) elems = ValueBuilder::Unique(std::move(elems));
    return {ValueBuilder::Sequence(type, std::move(elems)), nullptr};
  }

  [[gnu::noinline]] base::Result<Value> DecodeMap(JSONReader& r, const Type& type, int depth) {
    if (!r.Consume('{')) return Fail("map required");
    // The ordered map serves twice: it finds duplicate keys, and it hands the entries over in key
    // order for the sorted vector below.
    std::map<std::string, Value> entries;
    const Type& et = type.ElementType();
    if (!r.Consume('}')) {
      std::string key;
      while (true) {
        if (auto err = r.ReadString(key)) return Syntax(err);
        if (auto err = r.Expect(':')) return Syntax(err);
        // Checked before the key goes on the trail, so the error points at the map and the message
        // names the key.
        if (entries.count(key)) return Fail("duplicate map key \"" + detail::Snippet(key) + "\"");
        trail_.Key(key);
        auto [e, err] = Decode(r, et, depth + 1);
        if (err) return {{}, err};
        trail_.Pop();
        entries.emplace(key, std::move(e));
        if (r.Consume('}')) break;
        if (auto err2 = r.Expect(',')) return Syntax(err2);
      }
    }
    if (et.HasDynamic() && !entries.empty()) return {Value::Map(et, std::move(entries)), nullptr};
    std::vector<Value::Entry> sorted;
    sorted.reserve(entries.size());
    // Keys in a std::map are const and have to be copied; the values can be moved out.
    for (auto& [k, v] : entries) sorted.emplace_back(k, std::move(v));
    return {ValueBuilder::Map(type, std::move(sorted)), nullptr};
  }

  [[gnu::noinline]] base::Result<Value> DecodeObject(JSONReader& r, const Type& type, int depth) {
    if (!r.Consume('{')) return Fail("object required");
    const auto& attrs = type.Attributes();
    // Slots follow the order of the type's attributes, whatever order the text uses. A separate
    // seen flag is needed because null is a valid value: an attribute given twice as null is still
    // a duplicate.
    std::vector<Value> slots(attrs.size());
    std::vector<bool> seen(attrs.size(), false);
    if (!r.Consume('}')) {
      std::string key;
      while (true) {
        if (auto err = r.ReadString(key)) return Syntax(err);
        if (auto err = r.Expect(':')) return Syntax(err);
        int idx = type.AttributeIndex(key);
        if (idx < 0) {
          if (!options_.ignore_unknown_attributes) {
            return Fail("unsupported attribute \"" + detail::Snippet(key) + "\"");
          }
          // An ignored attribute's value must still be stepped over to reach the next comma. No
          // record of its name is kept, so repeats of it are not reported.
          if (auto err = r.SkipValue(kMaxDepth - depth)) return Syntax(err);
        } else {
          size_t k = static_cast<size_t>(idx);
          if (seen[k]) return Fail("duplicate attribute \"" + detail::Snippet(key) + "\"");
          seen[k] = true;
          trail_.Attr(attrs[k].first);
          auto [v, err] = Decode(r, attrs[k].second, depth + 1);
          if (err) return {{}, err};
          trail_.Pop();
          slots[k] = std::move(v);
        }
        if (r.Consume('}')) break;
        if (auto err2 = r.Expect(',')) return Syntax(err2);
      }
    }
    // A missing attribute is not an error but a null of its own type: {"a":1} read as an object
    // with a and b gives b as null.
    for (size_t k = 0; k < attrs.size(); ++k) {
      if (!seen[k]) slots[k] = Value::Null(attrs[k].second);
    }
    // With a dynamic attribute a slot's type can differ from the declared one, so the value is not
    // built directly from the declared type.
    if (type.HasDynamic()) return {Value::ObjectOfType(type, std::move(slots)), nullptr};
    return {ValueBuilder::Sequence(type, std::move(slots)), nullptr};
  }

  [[gnu::noinline]] base::Result<Value> DecodeTuple(JSONReader& r, const Type& type, int depth) {
    if (!r.Consume('[')) return Fail("tuple required");
    const auto& types = type.TupleElements();
    std::vector<Value> elems;
    if (!r.Consume(']')) {
      while (true) {
        // Must come before the element is decoded, as it keeps types[elems.size()] in range: for a
        // pair, a third element stops here with elems.size() == 2.
        if (elems.size() >= types.size()) {
          return Fail("tuple of " + std::to_string(types.size()) + " elements required");
        }
        trail_.Index(static_cast<int64_t>(elems.size()));
        auto [e, err] = Decode(r, types[elems.size()], depth + 1);
        if (err) return {{}, err};
        trail_.Pop();
        elems.push_back(std::move(e));
        if (r.Consume(']')) break;
        if (auto err2 = r.Expect(',')) return Syntax(err2);
      }
    }
    // Too many elements were refused in the loop, so this catches too few, including [] for a
    // tuple that has elements.
    if (elems.size() != types.size()) {
      return Fail("tuple of " + std::to_string(types.size()) + " elements required, got " +
                  std::to_string(elems.size()));
    }
    // The tuple is built from its elements alone, so a dynamic position takes the type of what was
    // decoded there.
    if (type.HasDynamic()) return {Value::Tuple(std::move(elems)), nullptr};
    return {ValueBuilder::Sequence(type, std::move(elems)), nullptr};
  }

  JSONOptions options_;
  Trail& trail_;
};

class JSONEncoder {
 public:
  // Appends the text of v to out_, with type, not the value's own type, deciding the form. On an
  // error out_ is left with half a document, so it must be taken only after success.
  base::error Encode(const Value& v, const Type& type, int depth) {
    if (depth > kMaxDepth) return TooDeep();
    // JSON has no form for an unknown value, so one at any level fails the whole encoding.
    if (v.IsUnknown()) return trail_.Fail("value is not known");
    // This has to come before the null test: a null string under a dynamic type is then written as
    // an object with "value":null and its type beside it, and the type is not lost. Only a null
    // that is itself of dynamic type becomes a bare null.
    if (type.IsDynamic() && !v.type().IsDynamic()) return EncodeDynamic(v, depth);
    if (v.IsNull()) {
      out_ += "null";
      return nullptr;
    }
    // Compares the outer kind only; element and attribute types are checked as the recursion
    // reaches them.
    if (v.type().kind() != type.kind()) return KindMismatch(v, type);
    switch (type.kind()) {
      case Type::Kind::Dynamic:
        out_ += "null";
        return nullptr;
      case Type::Kind::String:
        detail::AppendJSONString(out_, v.AsString());
        return nullptr;
      case Type::Kind::Number:
        out_ += v.AsNumber().Text();
        return nullptr;
      case Type::Kind::Bool:
        out_ += v.AsBool() ? "true" : "false";
        return nullptr;
      case Type::Kind::List:
      case Type::Kind::Set:
        return EncodeSequence(v, type, depth);
      case Type::Kind::Map:
        return EncodeMap(v, type, depth);
      case Type::Kind::Object:
        return EncodeObject(v, type, depth);
      case Type::Kind::Tuple:
        return EncodeTuple(v, type, depth);
    }
    return nullptr;
  }

  // Moves the text out, so it is to be called once, at the end.
  std::string Take() { return std::move(out_); }

 private:
  // The cases are out of line, so that the recursion's frames stay small.
  [[gnu::noinline]] base::error TooDeep() const {
    return trail_.Fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
  }

  [[gnu::noinline]] base::error KindMismatch(const Value& v, const Type& type) const {
    return trail_.Fail(type.FriendlyName() + " required, got " + v.type().FriendlyName());
  }

  [[gnu::noinline]] base::error EncodeDynamic(const Value& v, int depth) {
    out_ += "{\"value\":";
    // Passing the value's own type keeps this from wrapping the same value again at each level
    // until the depth limit.
    if (auto err = Encode(v, v.type(), depth + 1)) return err;
    out_ += ",\"type\":";
    out_ += v.type().ToJSON();
    out_ += "}";
    return nullptr;
  }

  [[gnu::noinline]] base::error EncodeSequence(const Value& v, const Type& type, int depth) {
    out_.push_back('[');
    const auto& elems = v.Elements();
    for (size_t i = 0; i < elems.size(); ++i) {
      if (i) out_.push_back(',');
      trail_.Index(static_cast<int64_t>(i));
      // The element type comes from the requested type, so a list of strings encoded as a list of
      // dynamic wraps every string with its type.
      if (auto err = Encode(elems[i], type.ElementType(), depth + 1)) return err;
      trail_.Pop();
    }
    out_.push_back(']');
    return nullptr;
  }

  [[gnu::noinline]] base::error EncodeMap(const Value& v, const Type& type, int depth) {
    out_.push_back('{');
    bool first = true;
    for (const auto& [k, e] : v.MapEntries()) {
      if (!first) out_.push_back(',');
      first = false;
      detail::AppendJSONString(out_, k);
      out_.push_back(':');
      trail_.Key(k);
      if (auto err = Encode(e, type.ElementType(), depth + 1)) return err;
      trail_.Pop();
    }
    out_.push_back('}');
    return nullptr;
  }

  [[gnu::noinline]] base::error EncodeObject(const Value& v, const Type& type, int depth) {
    const auto& attrs = type.Attributes();
    const auto& have = v.type().Attributes();
    const auto& slots = v.Elements();
    // The size checks guard the indexing of have and slots below. Names are compared position by
    // position, which the loop skips when both types are the same node; differing attribute types
    // are left for Encode to find.
    bool match = slots.size() == attrs.size() && have.size() == attrs.size();
    for (size_t i = 0; match && !v.type().SameNode(type) && i < attrs.size(); ++i) {
      match = have[i].first == attrs[i].first;
    }
    if (!match) return trail_.Fail("object does not have the attributes of its type");
    out_.push_back('{');
    for (size_t i = 0; i < attrs.size(); ++i) {
      if (i) out_.push_back(',');
      detail::AppendJSONString(out_, attrs[i].first);
      out_.push_back(':');
      trail_.Attr(attrs[i].first);
      if (auto err = Encode(slots[i], attrs[i].second, depth + 1)) return err;
      trail_.Pop();
    }
    out_.push_back('}');
    return nullptr;
  }

  [[gnu::noinline]] base::error EncodeTuple(const Value& v, const Type& type, int depth) {
    const auto& types = type.TupleElements();
    const auto& elems = v.Elements();
    // Equal lengths are needed because the loop indexes both vectors with i.
    if (elems.size() != types.size()) {
      return trail_.Fail("tuple of " + std::to_string(types.size()) + " elements required, got " +
                         std::to_string(elems.size()));
    }
    out_.push_back('[');
    for (size_t i = 0; i < elems.size(); ++i) {
      if (i) out_.push_back(',');
      trail_.Index(static_cast<int64_t>(i));
      if (auto err = Encode(elems[i], types[i], depth + 1)) return err;
      trail_.Pop();
    }
    out_.push_back(']');
    return nullptr;
  }

  std::string out_;
  // The encoder owns its trail, unlike the decoder, which borrows one.
  Trail trail_;
};

// Infers the type of the next value and moves the reader past it. Errors come from the reader or
// are made here, without a trail, as there is no typed path to report.
base::Result<Type> Implied(JSONReader& r, int depth) {
  if (depth > kMaxDepth) return {{}, r.Fail("nesting too deep")};
  char c = r.Peek();
  if (r.AtEnd()) return {{}, r.Fail("unexpected end of input")};
  switch (c) {
    case '"': {
      std::string s;
      // The text is not needed, but it has to be read to get past it and to find malformed
      // strings.
      if (auto err = r.ReadString(s)) return {{}, err};
      return {Type::String(), nullptr};
    }
    case 't':
    case 'f': {
      if (auto err = r.ReadLiteral(c == 't' ? "true" : "false")) return {{}, err};
      return {Type::Bool(), nullptr};
    }
    case 'n': {
      if (auto err = r.ReadLiteral("null")) return {{}, err};
      // Null tells nothing about its type, so the dynamic type stands in for it.
      return {Type::Dynamic(), nullptr};
    }
    // An array becomes a tuple because its elements may differ in type: [1,"a",null] gives a tuple
    // of number, string and dynamic.
    case '[': {
      r.Consume('[');
      std::vector<Type> elems;
      if (!r.Consume(']')) {
        while (true) {
          auto [t, err] = Implied(r, depth + 1);
          if (err) return {{}, err};
          elems.push_back(std::move(t));
          if (r.Consume(']')) break;
          if (auto err2 = r.Expect(',')) return {{}, err2};
        }
      }
      return {Type::Tuple(std::move(elems)), nullptr};
    }
    case '{': {
      r.Consume('{');
      std::map<std::string, Type> attrs;
      if (!r.Consume('}')) {
        std::string key;
        while (true) {
          if (auto err = r.ReadString(key)) return {{}, err};
          if (auto err = r.Expect(':')) return {{}, err};
          auto [t, err] = Implied(r, depth + 1);
          if (err) return {{}, err};
          // emplace does not replace an existing entry, so a false result means the name was
          // already there.
          if (!attrs.emplace(key, std::move(t)).second) {
            return {{}, base::New("duplicate attribute \"" + detail::Snippet(key) + "\"")};
          }
          if (r.Consume('}')) break;
          if (auto err2 = r.Expect(',')) return {{}, err2};
        }
      }
      return {Type::Object(std::move(attrs)), nullptr};
    }
    // Whatever starts like none of the above is tried as a number, which leaves it to ReadNumber
    // to refuse stray characters.
    default: {
      std::string_view num;
      if (auto err = r.ReadNumber(num)) return {{}, err};
      return {Type::Number(), nullptr};
    }
  }
}

}  // namespace

// Decodes exactly one value from the whole text. Anything left after it is an error even though
// the value itself was good, so {} followed by another {} is refused.
base::Result<Value> DecodeJSON(std::string_view json, const Type& type, JSONOptions options) {
  Trail trail;
  JSONDecoder d(options, trail);
  JSONReader r(json);
  auto [v, err] = d.Decode(r, type, 0);
  if (err) return {{}, err};
  if (auto end = r.ExpectEnd()) return {{}, end};
  return {std::move(v), nullptr};
}

// On failure the partly written text goes away with the encoder, and the caller gets only the
// error.
base::Result<std::string> EncodeJSON(const Value& value, const Type& type) {
  JSONEncoder e;
  if (auto err = e.Encode(value, type, 0)) return {{}, err};
  return {e.Take(), nullptr};
}

base::Result<Type> ImpliedType(std::string_view json) {
  JSONReader r(json);
  auto [t, err] = Implied(r, 0);
  if (err) return {{}, err};
  // Trailing text is refused here just as in DecodeJSON.
  if (auto end = r.ExpectEnd()) return {{}, end};
  return {t, nullptr};
}

// When both encodings are filled in, msgpack wins and the JSON is not looked at, even if msgpack
// fails to decode. With both empty the result is a null of the given type, not an error.
base::Result<Value> DecodeDynamicValue(std::string_view msgpack, std::string_view json,
                                       const Type& type) {
  if (!msgpack.empty()) return DecodeMsgpack(msgpack, type);
  if (!json.empty()) return DecodeJSON(json, type);
  return {Value::Null(type), nullptr};
}

}  // namespace sdk::values
