#include "sdk/values/value.h"

#include <algorithm>
#include <functional>
#include <variant>

#include "sdk/values/json_text.h"
#include "sdk/values/shared_string.h"
#include "sdk/values/value_builder.h"

namespace sdk::values {

namespace detail {

struct Payload {
  std::variant<std::monostate, std::string, values::Number, std::vector<Value>,
               std::vector<Value::Entry>>
      data;
  bool wholly_known = true;

  static const Payload* Of(const Value& v) { return v.payload_.get(); }
  static const std::shared_ptr<const Payload>& Shared(const Value& v) { return v.payload_; }
  static void Set(Value& v, std::shared_ptr<const Payload> p) { v.payload_ = std::move(p); }
  static Value Known(Type t) { return Value(std::move(t), Value::State::Known); }
  static Value WithState(Type t, bool unknown) {
    return Value(std::move(t), unknown ? Value::State::Unknown : Value::State::Null);
  }
  static void SetBool(Value& v, bool b) { v.bool_ = b; }
};

}  // namespace detail

using detail::Payload;

namespace {

const std::vector<Value>& NoValues() {
  static const std::vector<Value> none;
  return none;
}

const std::vector<Value::Entry>& NoEntries() {
  static const std::vector<Value::Entry> none;
  return none;
}

size_t Mix(size_t h, size_t v) {
  return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

bool AllWhollyKnown(const std::vector<Value>& elems) {
  for (const auto& e : elems) {
    if (!e.IsWhollyKnown()) return false;
  }
  return true;
}

// Type of a collection whose element type may hold the dynamic pseudo-type: known
// collections take their elements' type.
Type CollectionType(Type::Kind kind, const Type& element, const Value* first) {
  Type e = element;
  if (element.HasDynamic() && first != nullptr) e = first->type();
  switch (kind) {
    case Type::Kind::List:
      return Type::List(e);
    case Type::Kind::Set:
      return Type::Set(e);
    default:
      return Type::Map(e);
  }
}

bool TypeConforms(const Type& have, const Type& want) {
  if (want.IsDynamic() || have.SameNode(want)) return true;
  if (have.kind() != want.kind()) return false;
  switch (want.kind()) {
    case Type::Kind::List:
    case Type::Kind::Set:
    case Type::Kind::Map:
      return TypeConforms(have.ElementType(), want.ElementType());
    case Type::Kind::Object: {
      const auto& a = have.Attributes();
      const auto& b = want.Attributes();
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].first != b[i].first || !TypeConforms(a[i].second, b[i].second)) return false;
      }
      return true;
    }
    case Type::Kind::Tuple: {
      const auto& a = have.TupleElements();
      const auto& b = want.TupleElements();
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i) {
        if (!TypeConforms(a[i], b[i])) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

base::error Mismatch(const Path& path, const Value& v, const Type& want) {
  std::string where = path.empty() ? "" : path.String() + ": ";
  return base::New(where + want.FriendlyName() + " required, got " + v.type().FriendlyName());
}

base::error Conforms(const Value& v, const Type& want, Path& path) {
  if (want.IsDynamic()) return nullptr;
  if (v.type().kind() != want.kind()) return Mismatch(path, v, want);
  if (!v.IsKnown() || v.IsNull() || want.IsPrimitive()) {
    if (!TypeConforms(v.type(), want)) return Mismatch(path, v, want);
    return nullptr;
  }
  switch (want.kind()) {
    case Type::Kind::List:
    case Type::Kind::Set: {
      int64_t i = 0;
      for (const auto& e : v.Elements()) {
        path.Push(PathStep::ElementIndex(i++));
        if (auto err = Conforms(e, want.ElementType(), path)) return err;
        path.Pop();
      }
      return nullptr;
    }
    case Type::Kind::Map:
      for (const auto& [k, e] : v.MapEntries()) {
        path.Push(PathStep::ElementKey(k));
        if (auto err = Conforms(e, want.ElementType(), path)) return err;
        path.Pop();
      }
      return nullptr;
    case Type::Kind::Object: {
      const auto& have = v.type().Attributes();
      const auto& attrs = want.Attributes();
      if (have.size() != attrs.size() || v.Elements().size() != attrs.size()) {
        return Mismatch(path, v, want);
      }
      for (size_t i = 0; i < attrs.size(); ++i) {
        if (have[i].first != attrs[i].first) {
          std::string where = path.empty() ? "" : path.String() + ": ";
          return base::New(where + "attribute \"" + attrs[i].first + "\" is required");
        }
        path.Push(PathStep::Attribute(attrs[i].first));
        if (auto err = Conforms(v.Elements()[i], attrs[i].second, path)) return err;
        path.Pop();
      }
      return nullptr;
    }
    case Type::Kind::Tuple: {
      const auto& elems = want.TupleElements();
      if (v.Elements().size() != elems.size()) return Mismatch(path, v, want);
      for (size_t i = 0; i < elems.size(); ++i) {
        path.Push(PathStep::ElementIndex(static_cast<int64_t>(i)));
        if (auto err = Conforms(v.Elements()[i], elems[i], path)) return err;
        path.Pop();
      }
      return nullptr;
    }
    default:
      return nullptr;
  }
}

// Indexes of `elems` ordered by hash, for matching elements of sets.
std::vector<std::pair<size_t, size_t>> ByHash(const std::vector<Value>& elems) {
  std::vector<std::pair<size_t, size_t>> out;
  out.reserve(elems.size());
  for (size_t i = 0; i < elems.size(); ++i) out.emplace_back(elems[i].Hash(), i);
  std::sort(out.begin(), out.end());
  return out;
}

bool SetsEqual(const std::vector<Value>& a, const std::vector<Value>& b) {
  if (a.size() != b.size()) return false;
  if (a.size() <= 8) {
    for (const auto& x : a) {
      if (std::find(b.begin(), b.end(), x) == b.end()) return false;
    }
    return true;
  }
  auto hb = ByHash(b);
  for (const auto& x : a) {
    size_t h = x.Hash();
    auto it = std::lower_bound(hb.begin(), hb.end(), std::make_pair(h, size_t{0}));
    bool found = false;
    for (; it != hb.end() && it->first == h; ++it) {
      if (b[it->second] == x) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

void AppendString(std::string& out, const Value& v) {
  if (v.IsUnknown()) {
    out += "(unknown)";
    return;
  }
  if (v.IsNull()) {
    out += "null";
    return;
  }
  const Type& t = v.type();
  switch (t.kind()) {
    case Type::Kind::String:
      detail::AppendQuoted(out, v.AsString());
      return;
    case Type::Kind::Number:
      out += v.AsNumber().Text();
      return;
    case Type::Kind::Bool:
      out += v.AsBool() ? "true" : "false";
      return;
    case Type::Kind::List:
    case Type::Kind::Set:
    case Type::Kind::Tuple: {
      out += t.IsSet() ? "set([" : "[";
      bool first = true;
      for (const auto& e : v.Elements()) {
        if (!first) out += ", ";
        first = false;
        AppendString(out, e);
      }
      out += t.IsSet() ? "])" : "]";
      return;
    }
    case Type::Kind::Map: {
      out += "map{";
      bool first = true;
      for (const auto& [k, e] : v.MapEntries()) {
        if (!first) out += ", ";
        first = false;
        detail::AppendQuoted(out, k);
        out += " = ";
        AppendString(out, e);
      }
      out += "}";
      return;
    }
    case Type::Kind::Object: {
      out += "{";
      const auto& attrs = t.Attributes();
      for (size_t i = 0; i < attrs.size(); ++i) {
        if (i) out += ", ";
        out += attrs[i].first;
        out += " = ";
        AppendString(out, v.Elements()[i]);
      }
      out += "}";
      return;
    }
    case Type::Kind::Dynamic:
      out += "null";
      return;
  }
}

}  // namespace

// ValueBuilder

Value ValueBuilder::Sequence(Type type, std::vector<Value> elements) {
  Value v = Payload::Known(std::move(type));
  if (!elements.empty()) {
    auto p = std::make_shared<Payload>();
    p->wholly_known = AllWhollyKnown(elements);
    p->data = std::move(elements);
    Payload::Set(v, std::move(p));
  }
  return v;
}

Value ValueBuilder::Map(Type type, std::vector<Value::Entry> entries) {
  Value v = Payload::Known(std::move(type));
  if (!entries.empty()) {
    auto p = std::make_shared<Payload>();
    bool known = true;
    for (const auto& e : entries) known = known && e.second.IsWhollyKnown();
    p->wholly_known = known;
    p->data = std::move(entries);
    Payload::Set(v, std::move(p));
  }
  return v;
}

std::vector<Value> ValueBuilder::Unique(std::vector<Value> elements) {
  size_t n = elements.size();
  if (n < 2) return elements;
  std::vector<bool> drop(n, false);
  if (n <= 8) {
    for (size_t j = 1; j < n; ++j) {
      for (size_t i = 0; i < j; ++i) {
        if (!drop[i] && elements[i] == elements[j]) {
          drop[j] = true;
          break;
        }
      }
    }
  } else {
    auto order = ByHash(elements);  // by (hash, index): earlier elements first in a run
    for (size_t r = 0; r < n;) {
      size_t end = r;
      while (end < n && order[end].first == order[r].first) ++end;
      for (size_t j = r + 1; j < end; ++j) {
        for (size_t i = r; i < j; ++i) {
          size_t a = order[i].second, b = order[j].second;
          if (!drop[a] && elements[a] == elements[b]) {
            drop[b] = true;
            break;
          }
        }
      }
      r = end;
    }
  }
  if (std::find(drop.begin(), drop.end(), true) == drop.end()) return elements;
  std::vector<Value> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (!drop[i]) out.push_back(std::move(elements[i]));
  }
  return out;
}

// Value

Value::Value() = default;

Value Value::Null(Type type) {
  return Payload::WithState(std::move(type), false);
}
Value Value::Unknown(Type type) {
  return Payload::WithState(std::move(type), true);
}

Value Value::String(std::string s) {
  Value v = Payload::Known(Type::String());
  auto p = std::make_shared<Payload>();
  p->data = std::move(s);
  v.payload_ = std::move(p);
  return v;
}

Value Value::Number(values::Number n) {
  Value v = Payload::Known(Type::Number());
  auto p = std::make_shared<Payload>();
  p->data = std::move(n);
  v.payload_ = std::move(p);
  return v;
}

Value Value::Int64(int64_t i) {
  return Number(values::Number::FromInt64(i));
}

Value Value::Bool(bool b) {
  Value v = Payload::Known(Type::Bool());
  v.bool_ = b;
  return v;
}

Value Value::List(Type element, std::vector<Value> elements) {
  Type t = CollectionType(Type::Kind::List, element, elements.empty() ? nullptr : &elements[0]);
  return ValueBuilder::Sequence(std::move(t), std::move(elements));
}

Value Value::Set(Type element, std::vector<Value> elements) {
  Type t = CollectionType(Type::Kind::Set, element, elements.empty() ? nullptr : &elements[0]);
  return ValueBuilder::Sequence(std::move(t), ValueBuilder::Unique(std::move(elements)));
}

Value Value::Map(Type element, std::map<std::string, Value> entries) {
  Type t = CollectionType(Type::Kind::Map, element,
                          entries.empty() ? nullptr : &entries.begin()->second);
  std::vector<Entry> sorted;
  sorted.reserve(entries.size());
  for (auto& [k, e] : entries) sorted.emplace_back(k, std::move(e));
  return ValueBuilder::Map(std::move(t), std::move(sorted));
}

Value Value::Object(std::map<std::string, Value> attributes) {
  std::map<std::string, Type> types;
  std::vector<Value> slots;
  slots.reserve(attributes.size());
  for (auto& [name, v] : attributes) {
    types.emplace(name, v.type());
    slots.push_back(std::move(v));
  }
  return ValueBuilder::Sequence(Type::Object(std::move(types)), std::move(slots));
}

Value Value::ObjectOfType(Type type, std::vector<Value> attribute_values) {
  if (!type.IsObject() || type.Attributes().size() != attribute_values.size()) {
    return Unknown(std::move(type));
  }
  if (type.HasDynamic()) {
    std::map<std::string, Type> types;
    const auto& attrs = type.Attributes();
    for (size_t i = 0; i < attrs.size(); ++i)
      types.emplace(attrs[i].first, attribute_values[i].type());
    type = Type::Object(std::move(types));
  }
  return ValueBuilder::Sequence(std::move(type), std::move(attribute_values));
}

Value Value::Tuple(std::vector<Value> elements) {
  std::vector<Type> types;
  types.reserve(elements.size());
  for (const auto& e : elements) types.push_back(e.type());
  return ValueBuilder::Sequence(Type::Tuple(std::move(types)), std::move(elements));
}

bool Value::IsWhollyKnown() const {
  if (state_ == State::Unknown) return false;
  return !payload_ || payload_->wholly_known;
}

const std::string& Value::AsString() const {
  static const std::string empty;
  if (payload_) {
    if (auto* s = std::get_if<std::string>(&payload_->data)) return *s;
  }
  return empty;
}

std::shared_ptr<const std::string> SharedString(const Value& v) {
  const auto& payload = detail::Payload::Shared(v);
  if (payload) {
    if (auto* s = std::get_if<std::string>(&payload->data)) {
      return std::shared_ptr<const std::string>(payload, s);
    }
  }
  return std::make_shared<const std::string>();
}

const values::Number& Value::AsNumber() const {
  static const values::Number zero;
  if (payload_) {
    if (auto* n = std::get_if<values::Number>(&payload_->data)) return *n;
  }
  return zero;
}

const std::vector<Value>& Value::Elements() const {
  if (payload_) {
    if (auto* e = std::get_if<std::vector<Value>>(&payload_->data)) return *e;
  }
  return NoValues();
}

const std::vector<Value::Entry>& Value::MapEntries() const {
  if (payload_) {
    if (auto* e = std::get_if<std::vector<Entry>>(&payload_->data)) return *e;
  }
  return NoEntries();
}

size_t Value::Length() const {
  if (state_ != State::Known) return 0;
  if (type_.IsMap()) return MapEntries().size();
  return Elements().size();
}

const Value* Value::FindAttr(std::string_view name) const {
  if (state_ != State::Known || !type_.IsObject()) return nullptr;
  int i = type_.AttributeIndex(name);
  if (i < 0) return nullptr;
  const auto& elems = Elements();
  return static_cast<size_t>(i) < elems.size() ? &elems[static_cast<size_t>(i)] : nullptr;
}

const Value* Value::FindKey(std::string_view key) const {
  if (state_ != State::Known || !type_.IsMap()) return nullptr;
  const auto& entries = MapEntries();
  auto it = std::lower_bound(entries.begin(), entries.end(), key,
                             [](const Entry& e, std::string_view k) { return e.first < k; });
  if (it == entries.end() || it->first != key) return nullptr;
  return &it->second;
}

const Value* Value::FindIndex(int64_t index) const {
  if (state_ != State::Known || !(type_.IsList() || type_.IsTuple())) return nullptr;
  const auto& elems = Elements();
  if (index < 0 || static_cast<uint64_t>(index) >= elems.size()) return nullptr;
  return &elems[static_cast<size_t>(index)];
}

Value Value::GetAttr(std::string_view name) const {
  const Type* at = type_.AttributeType(name);
  if (at == nullptr) return Value();
  if (state_ == State::Null) return Null(*at);
  if (state_ == State::Unknown) return Unknown(*at);
  const Value* v = FindAttr(name);
  return v ? *v : Null(*at);
}

Value Value::WithAttr(std::string_view name, Value v) const {
  if (state_ != State::Known || !type_.IsObject()) return *this;
  int i = type_.AttributeIndex(name);
  if (i >= 0 && Elements().size() == type_.Attributes().size()) {
    std::vector<Value> slots = Elements();
    size_t k = static_cast<size_t>(i);
    bool same_type = slots[k].type() == v.type();
    slots[k] = std::move(v);
    if (same_type) return ValueBuilder::Sequence(type_, std::move(slots));
    std::map<std::string, Type> types;
    for (size_t j = 0; j < slots.size(); ++j)
      types.emplace(type_.Attributes()[j].first, slots[j].type());
    return ObjectOfType(Type::Object(std::move(types)), std::move(slots));
  }
  std::map<std::string, Value> attrs;
  const auto& names = type_.Attributes();
  for (size_t j = 0; j < names.size() && j < Elements().size(); ++j) {
    attrs.emplace(names[j].first, Elements()[j]);
  }
  attrs[std::string(name)] = std::move(v);
  return Object(std::move(attrs));
}

base::Result<Value> Value::At(const Path& path) const {
  Value cur = *this;
  Path walked;
  for (const auto& step : path.steps()) {
    walked.Push(step);
    const Type& t = cur.type();
    auto fail = [&](const std::string& what) {
      return base::Result<Value>{Value(), base::New(walked.String() + ": " + what)};
    };
    // The type of what the step reaches, where the type tells it.
    const Type* next = nullptr;
    switch (step.kind()) {
      case PathStep::Kind::Attribute:
        if (!t.IsObject()) return fail("attribute of a " + t.FriendlyName());
        next = t.AttributeType(step.name());
        if (next == nullptr) return fail("no such attribute");
        break;
      case PathStep::Kind::ElementKey:
        if (t.IsMap()) {
          next = &t.ElementType();
        } else if (t.IsObject()) {
          next = t.AttributeType(step.name());
          if (next == nullptr) return fail("no such attribute");
        } else {
          return fail("key of a " + t.FriendlyName());
        }
        break;
      case PathStep::Kind::ElementIndex:
        if (t.IsList()) {
          next = &t.ElementType();
        } else if (t.IsTuple()) {
          if (step.index() < 0 || static_cast<uint64_t>(step.index()) >= t.TupleElements().size()) {
            return fail("index out of range");
          }
          next = &t.TupleElements()[static_cast<size_t>(step.index())];
        } else {
          return fail("index of a " + t.FriendlyName());
        }
        break;
    }
    if (cur.IsNull()) {
      cur = Null(*next);
      continue;
    }
    if (cur.IsUnknown()) {
      cur = Unknown(*next);
      continue;
    }
    const Value* found = nullptr;
    switch (step.kind()) {
      case PathStep::Kind::Attribute:
        found = cur.FindAttr(step.name());
        break;
      case PathStep::Kind::ElementKey:
        found = t.IsMap() ? cur.FindKey(step.name()) : cur.FindAttr(step.name());
        break;
      case PathStep::Kind::ElementIndex:
        found = cur.FindIndex(step.index());
        break;
    }
    if (found == nullptr) {
      return fail(step.kind() == PathStep::Kind::ElementIndex ? "index out of range"
                                                              : "no such element");
    }
    cur = *found;
  }
  return {cur, nullptr};
}

bool Value::operator==(const Value& other) const {
  if (state_ != other.state_ || !(type_ == other.type_)) return false;
  if (state_ != State::Known) return true;
  if (payload_ == other.payload_) return bool_ == other.bool_;
  switch (type_.kind()) {
    case Type::Kind::Bool:
      return bool_ == other.bool_;
    case Type::Kind::String:
      return AsString() == other.AsString();
    case Type::Kind::Number:
      return AsNumber() == other.AsNumber();
    case Type::Kind::Map:
      return MapEntries() == other.MapEntries();
    case Type::Kind::Set:
      return SetsEqual(Elements(), other.Elements());
    case Type::Kind::List:
    case Type::Kind::Tuple:
    case Type::Kind::Object:
      return Elements() == other.Elements();
    case Type::Kind::Dynamic:
      return true;
  }
  return false;
}

size_t Value::Hash() const {
  size_t h = Mix(type_.Hash(), static_cast<size_t>(state_));
  if (state_ != State::Known) return h;
  switch (type_.kind()) {
    case Type::Kind::Bool:
      return Mix(h, bool_ ? 1 : 2);
    case Type::Kind::String:
      return Mix(h, std::hash<std::string>()(AsString()));
    case Type::Kind::Number:
      return Mix(h, std::hash<std::string>()(AsNumber().Text()));
    case Type::Kind::Map:
      for (const auto& [k, e] : MapEntries()) {
        h = Mix(h, std::hash<std::string>()(k));
        h = Mix(h, e.Hash());
      }
      return h;
    case Type::Kind::Set: {
      size_t sum = 0;
      for (const auto& e : Elements()) sum += e.Hash() * 0x100000001B3ull;
      return Mix(h, sum);
    }
    case Type::Kind::List:
    case Type::Kind::Tuple:
    case Type::Kind::Object:
      for (const auto& e : Elements()) h = Mix(h, e.Hash());
      return h;
    case Type::Kind::Dynamic:
      return h;
  }
  return h;
}

std::string Value::String() const {
  std::string out;
  AppendString(out, *this);
  return out;
}

base::error CheckConforms(const Value& value, const Type& type) {
  Path path;
  return Conforms(value, type, path);
}

}  // namespace sdk::values
