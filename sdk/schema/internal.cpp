/*
 * Converts a resource's data between three forms: host values typed by the declaration, loosely
 * typed Any trees, and dotted flat keys with their texts. A ResourceInfo is built from the
 * declaration and cached; it holds host types and object layouts under the addresses of the Schema
 * and Resource objects, so the declaration must stay in place and unchanged after that. The
 * conversions look their types up there. A dotted key is first parsed to a KeyTarget, whose steps
 * are then followed to read a value or to rebuild it with one part replaced. The last part writes
 * and reads the private data as JSON, timeouts included.
 */
#include "sdk/schema/internal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "base/time/time.h"
#include "base/utf8/utf8.h"
#include "sdk/values/shared_string.h"

namespace sdk::schema::detail {

using values::Type;
using values::Value;

namespace {

// Stands in for the element schema where a collection declares none, so such elements are strings.
// It is allocated once and never freed, which keeps references to it valid until the process ends.
const Schema& StringElemSchema() {
  static const Schema* s = new Schema{.Type = TypeString};
  return *s;
}

// Fills the caches of one ResourceInfo by walking the declaration. SchemaType and Block call each
// other for nested blocks, and a node is cached only after its children are done, so the
// declaration has to be a finite tree.
struct Builder {
  ResourceInfo& info;

  // The address is the cache key, not the contents: a Schema reached twice is converted once,
  // while a copy of it would be a separate entry that later lookups by the original's address do
  // not find.
  Type SchemaType(const Schema& s) {
    auto it = info.schema_types.find(&s);
    if (it != info.schema_types.end()) return it->second;
    // Nested schemas pass here as well, so one suppressor at any depth the walk reaches sets the
    // flag for the whole resource.
    if (s.DiffSuppressFunc) info.has_suppressors = true;
    Type t;
    switch (s.Type) {
      case TypeBool:
        t = Type::Bool();
        break;
      case TypeInt:
      case TypeFloat:
        t = Type::Number();
        break;
      case TypeList:
      case TypeSet: {
        Type elem = Type::String();
        if (const Resource* r = s.Elem.resource()) {
          elem = Block(*r).type;
        } else if (const Schema* e = s.Elem.schema()) {
          elem = SchemaType(*e);
        }
        t = s.Type == TypeList ? Type::List(elem) : Type::Set(elem);
        break;
      }
      // A Resource given as a map's element is not looked at here: the map gets string elements,
      // which agrees with MapElem.
      case TypeMap: {
        Type elem = Type::String();
        if (const Schema* e = s.Elem.schema()) elem = SchemaType(*e);
        t = Type::Map(elem);
        break;
      }
      default:
        t = Type::String();
    }
    info.schema_types.emplace(&s, t);
    return t;
  }

  // Nested blocks are laid out with top false, so the added "id" and "timeouts" can appear in the
  // outermost object and nowhere deeper.
  const ObjectLayout& Block(const Resource& r) {
    auto it = info.blocks.find(&r);
    if (it != info.blocks.end()) return it->second;
    ObjectLayout layout = MakeLayout(r, false);
    return info.blocks.emplace(&r, std::move(layout)).first->second;
  }

  // The layout's fields and names run parallel to the attributes of its object type, in that
  // type's order. A null field marks an attribute the declaration lacks, which can be just the
  // added "id" or "timeouts". ObjectFromAny, EmptyObject and Finalize build their attribute
  // vectors by this index, so the three orders must not drift apart.
  ObjectLayout MakeLayout(const Resource& r, bool top) {
    std::map<std::string, Type> attrs;
    for (const auto& [name, s] : r.Schema) attrs.emplace(name, SchemaType(s));
    if (top) {
      if (!attrs.count("id")) {
        attrs.emplace("id", Type::String());
        info.adds_id = true;
      }
      // A declared attribute of the same name wins over the added one. Only operations with a
      // timeout set become members: with Create and Delete set, the "timeouts" object has those
      // two strings and a configured "read" has no place in its type.
      if (r.Timeouts && !attrs.count(std::string(TimeoutsConfigKey))) {
        std::map<std::string, Type> t;
        const ResourceTimeout& rt = *r.Timeouts;
        if (rt.Create) t.emplace(TimeoutCreate, Type::String());
        if (rt.Read) t.emplace(TimeoutRead, Type::String());
        if (rt.Update) t.emplace(TimeoutUpdate, Type::String());
        if (rt.Delete) t.emplace(TimeoutDelete, Type::String());
        if (rt.Default) t.emplace(TimeoutDefault, Type::String());
        info.timeouts_type = Type::Object(std::move(t));
        attrs.emplace(TimeoutsConfigKey, info.timeouts_type);
        info.adds_timeouts = true;
      }
    }
    ObjectLayout layout;
    layout.type = Type::Object(std::move(attrs));
    for (const auto& [name, t] : layout.type.Attributes()) {
      auto it = r.Schema.find(name);
      // The pointer leads into the declaration's own map, so removing or replacing entries there
      // later would leave it dangling.
      layout.fields.push_back(it == r.Schema.end() ? nullptr : &it->second);
      layout.names.push_back(name);
    }
    return layout;
  }
};

Value NullOfType(const Type& t) {
  return Value::Null(t);
}

}  // namespace

// A schema the walk never met, such as the shared string element schema, counts as a string.
const Type& ResourceInfo::TypeOf(const Schema& s) const {
  auto it = schema_types.find(&s);
  if (it != schema_types.end()) return it->second;
  static const Type* fallback = new Type(Type::String());
  return *fallback;
}

// The outermost resource is kept in top and not in blocks. When it was built with top_level false,
// the first test does not match and it is found through the final return.
const ObjectLayout& ResourceInfo::Layout(const Resource& r) const {
  if (&r == resource && top_level) return top;
  auto it = blocks.find(&r);
  if (it != blocks.end()) return it->second;
  return top;
}

// Looks in the declaration alone, so an added "id" or "timeouts" gives null even though the host
// type has it.
const Schema* ResourceInfo::Attr(std::string_view name) const {
  auto it = resource->Schema.find(std::string(name));
  return it == resource->Schema.end() ? nullptr : &it->second;
}

// The info keeps a bare pointer to the resource, which must therefore outlive it. The flag decides
// whether "id" and "timeouts" may be added to the layout.
std::shared_ptr<const ResourceInfo> BuildInfo(const Resource& r, bool top_level) {
  auto info = std::make_shared<ResourceInfo>();
  info->resource = &r;
  info->top_level = top_level;
  Builder b{*info};
  info->top = b.MakeLayout(r, top_level);
  return info;
}

// The lock is held while building, so concurrent first uses end up sharing one info. Later calls
// return the cached one and do not notice changes to the declaration.
std::shared_ptr<const ResourceInfo> InfoOf(const Resource& r) {
  std::lock_guard<std::mutex> lock(r.info_cache_.mu);
  if (!r.info_cache_.value) {
    // Every use of a top-level declaration passes here first, so this is the one place that
    // fills a deferred schema; declarations are made as mutable objects, so the cast is sound.
    if (r.SchemaFunc && r.Schema.empty()) const_cast<Resource&>(r).Schema = r.SchemaFunc();
    // Has to come after the deferred schema is filled in, because the caches are keyed by
    // addresses inside r.Schema.
    r.info_cache_.value = BuildInfo(r, true);
  }
  return r.info_cache_.value;
}

// Tells nested blocks from attributes that merely hold a list or set of objects. An explicit
// ConfigMode decides first; without one, Computed alone makes it an attribute, while Computed
// together with Optional leaves it a block. NullOf and FinalizeValue treat the two differently.
bool IsBlock(const Schema& s) {
  if (s.Type != TypeList && s.Type != TypeSet) return false;
  if (!s.Elem.resource()) return false;
  if (s.ConfigMode == SchemaConfigModeAttr) return false;
  if (s.ConfigMode == SchemaConfigModeBlock) return true;
  return !(s.Computed && !s.Optional);
}

// The hash function gives a set member its code, and with it the member's order and its part of a
// flat key. The choice must be the same wherever codes are made or compared, which is why they all
// come through here. A declared Set function wins over the derived ones.
SchemaSetFunc SetFuncOf(const Schema& s) {
  if (s.Set) return s.Set;
  if (const Resource* r = s.Elem.resource()) return HashResource(*r, s.Computed && !s.Optional);
  if (const Schema* e = s.Elem.schema()) return HashSchema(*e);
  return HashSchema(StringElemSchema());
}

// ---- host values <-> Any ----

namespace {

// Saturates instead of wrapping: what ToInt64 refuses goes through a double, where 1e19 becomes
// INT64_MAX and the cast cuts off a fraction. The limits lie a little inside the int64 range
// (about 9.223e18) because casting a double outside it is undefined. If the double conversion
// fails too, the result is 0.
int64_t NumberToInt(const values::Number& n) {
  auto [i, err] = n.ToInt64();
  if (!err) return i;
  auto [d, derr] = n.ToDouble();
  if (derr) return 0;
  if (d >= 9.2e18) return INT64_MAX;
  if (d <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(d);
}

// A number that does not convert gives 0 without a word; NumberProblem is what turns the same
// condition into a message.
double NumberToDouble(const values::Number& n) {
  auto [d, err] = n.ToDouble();
  return err ? 0 : d;
}

const Schema& MapElem(const Schema& s) {
  if (const Schema* e = s.Elem.schema()) return *e;
  return StringElemSchema();
}

std::string GoTypeOf(ValueType t) {
  switch (t) {
    case TypeBool:
      return "bool";
    case TypeInt:
      return "int";
    case TypeFloat:
      return "float64";
    default:
      return "string";
  }
}

base::error Unconvertible(const std::string& key, ValueType want, const Any& a) {
  return base::New(
      base::Sprintf("%s: '' expected type '%s', got unconvertible type '%s', value: '%s'", key,
                    GoTypeOf(want), a.TypeName(), a.String()));
}

}  // namespace

// An empty text means no problem, and unknown, null and non-number values also give one. ToAny
// clamps or zeroes such numbers silently, so this check has to run on the host value beforehand if
// they are to be reported. For TypeInt, 1.5 fails as not an integer, while 1e19 is an integer and
// fails the range.
std::string NumberProblem(const Schema& s, const std::string& k, const Value& v) {
  if (!v.IsKnown() || v.IsNull() || v.type() != Type::Number()) return {};
  const values::Number& n = v.AsNumber();
  if (s.Type == TypeInt) {
    if (!n.IsInteger()) return base::Sprintf("%q: expected an integer, got %s", k, n.Text());
    if (auto [i, err] = n.ToInt64(); err) {
      return base::Sprintf("%q: expected an integer from %d to %d, got %s", k, INT64_MIN, INT64_MAX,
                           n.Text());
    }
  } else if (s.Type == TypeFloat) {
    if (auto [d, err] = n.ToDouble(); err) {
      return base::Sprintf("%q: expected a number within the range of a 64-bit float, got %s", k,
                           n.Text());
    }
  }
  return {};
}

// Null and unknown come out alike, as the zero value of the type. Code that needs to tell them
// apart has to ask the host value itself, as AnyAt does for its exists and computed results.
Any ToAny(const ResourceInfo& info, const Schema& s, const Value& v) {
  if (v.IsNull() || v.IsUnknown()) {
    // Even an empty set carries its hash function, so members added to it later get the same codes
    // as everywhere else.
    if (s.Type == TypeSet) return Any(schema::Set(SetFuncOf(s)));
    return s.ZeroValue();
  }
  switch (s.Type) {
    case TypeBool:
      return Any(v.AsBool());
    case TypeInt:
      return Any(NumberToInt(v.AsNumber()));
    case TypeFloat:
      return Any(NumberToDouble(v.AsNumber()));
    case TypeString:
      return Any::SharedString(values::SharedString(v));
    case TypeList: {
      AnyList out;
      out.reserve(v.Length());
      for (const auto& e : v.Elements()) {
        if (const Resource* r = s.Elem.resource()) {
          out.push_back(ObjectToAny(info, *r, e));
        } else {
          out.push_back(ToAny(info, s.Elem.schema() ? *s.Elem.schema() : StringElemSchema(), e));
        }
      }
      return Any(std::move(out));
    }
    case TypeSet: {
      schema::Set set(SetFuncOf(s));
      for (const auto& e : v.Elements()) {
        if (const Resource* r = s.Elem.resource()) {
          set.Add(ObjectToAny(info, *r, e));
        } else {
          set.Add(ToAny(info, s.Elem.schema() ? *s.Elem.schema() : StringElemSchema(), e));
        }
      }
      return Any(std::move(set));
    }
    case TypeMap: {
      AnyMap out;
      const Schema& elem = MapElem(s);
      for (const auto& [k, e] : v.MapEntries()) out.emplace(k, ToAny(info, elem, e));
      return Any(std::move(out));
    }
    default:
      return Any();
  }
}

// Walks the declaration and not the value, so each declared attribute gets an entry even when the
// object is null or unknown. An added "id" or "timeouts" is not in the result.
Any ObjectToAny(const ResourceInfo& info, const Resource& r, const Value& v) {
  AnyMap out;
  bool known = v.IsKnown() && !v.IsNull();
  for (const auto& [name, s] : r.Schema) {
    Value field = known ? v.GetAttr(name) : Value::Null(info.TypeOf(s));
    out.emplace(name, ToAny(info, s, field));
  }
  return Any(std::move(out));
}

// The way back from ToAny, but not an exact inverse: a nil collection becomes empty rather than
// null, and a float given for a TypeInt is truncated. The key serves error texts only and grows by
// one part for each level, as in "rule.0.port"; for a set, the number is the position in the
// source list, not the member's code. The first error ends the conversion.
base::Result<Value> FromAny(const ResourceInfo& info, const Schema& s, const Any& a,
                            const std::string& key) {
  const Type& type = info.TypeOf(s);
  if (a.IsNil()) {
    if (s.Type == TypeList) return {Value::List(type.ElementType(), {}), nullptr};
    if (s.Type == TypeSet) return {Value::Set(type.ElementType(), {}), nullptr};
    if (s.Type == TypeMap) return {Value::Map(type.ElementType(), {}), nullptr};
    return {Value::Null(type), nullptr};
  }
  switch (s.Type) {
    case TypeBool:
      if (auto* b = a.AsBool()) return {Value::Bool(*b), nullptr};
      return {{}, Unconvertible(key, s.Type, a)};
    case TypeString:
      if (auto* str = a.AsString()) return {Value::String(*str), nullptr};
      return {{}, Unconvertible(key, s.Type, a)};
    case TypeInt:
      if (auto* i = a.AsInt()) return {Value::Int64(*i), nullptr};
      if (auto* f = a.AsFloat()) {
        double d = *f;
        if (d != d || d >= 9.3e18 || d <= -9.3e18) return {{}, Unconvertible(key, s.Type, a)};
        return {Value::Int64(static_cast<int64_t>(d)), nullptr};
      }
      return {{}, Unconvertible(key, s.Type, a)};
    case TypeFloat: {
      // An int goes to the host as an integer, since a detour through a double would lose digits
      // above 2^53.
      if (auto* i = a.AsInt()) return {Value::Int64(*i), nullptr};
      if (auto* f = a.AsFloat()) {
        auto [n, err] = values::Number::FromDoubleShortest(*f);
        if (err) return {{}, base::Errorf("%s: %s", key, err)};
        return {Value::Number(n), nullptr};
      }
      return {{}, Unconvertible(key, s.Type, a)};
    }
    case TypeList:
    case TypeSet: {
      AnyList items;
      if (auto* l = a.AsList()) {
        items = *l;
      } else if (auto* set = a.AsSet()) {
        // The two are not symmetric: a set is refused where a list is declared, but a list is
        // welcome for a set, because SortedSet then puts it in order and drops duplicates.
        if (s.Type == TypeList) {
          return {{},
                  base::New(base::Sprintf("%s: source data must be an array or slice, got %s", key,
                                          a.TypeName()))};
        }
        items = set->List();
      } else {
        return {{},
                base::New(base::Sprintf("%s: source data must be an array or slice, got %s", key,
                                        a.TypeName()))};
      }
      std::vector<Value> elems;
      elems.reserve(items.size());
      for (size_t i = 0; i < items.size(); ++i) {
        std::string ek = key + "." + std::to_string(i);
        base::Result<Value> r;
        if (const Resource* res = s.Elem.resource()) {
          r = ObjectFromAny(info, *res, items[i], ek);
        } else {
          r = FromAny(info, s.Elem.schema() ? *s.Elem.schema() : StringElemSchema(), items[i], ek);
        }
        if (r.err) return r;
        elems.push_back(std::move(r.value));
      }
      if (s.Type == TypeList) return {Value::List(type.ElementType(), std::move(elems)), nullptr};
      return {SortedSet(info, s, std::move(elems)), nullptr};
    }
    case TypeMap: {
      auto* m = a.AsMap();
      if (!m) {
        return {{}, base::New(base::Sprintf("%s: expected a map, got %s", key, a.TypeName()))};
      }
      std::map<std::string, Value> entries;
      const Schema& elem = MapElem(s);
      for (const auto& [k, e] : *m) {
        auto r = FromAny(info, elem, e, key + "." + k);
        if (r.err) return r;
        entries.emplace(k, std::move(r.value));
      }
      return {Value::Map(type.ElementType(), std::move(entries)), nullptr};
    }
    default:
      return {{}, base::New(key + ": unknown type")};
  }
}

// Follows the layout's order, since the object is put together by position. A key missing from the
// map counts as nil, and keys the layout does not name are ignored without an error. Nil for the
// whole object is allowed and gives empty collections and null primitives.
base::Result<Value> ObjectFromAny(const ResourceInfo& info, const Resource& r, const Any& a,
                                  const std::string& key) {
  const ObjectLayout& layout = info.Layout(r);
  const AnyMap* m = a.AsMap();
  if (!m && !a.IsNil()) {
    return {{}, base::New(base::Sprintf("%s: expected a map, got %s", key, a.TypeName()))};
  }
  std::vector<Value> attrs;
  attrs.reserve(layout.fields.size());
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    const Schema* s = layout.fields[i];
    // An added "id" or "timeouts" stays null here even if the map has an entry under that name, so
    // the caller has to set it afterwards.
    if (!s) {
      attrs.push_back(Value::Null(layout.type.Attributes()[i].second));
      continue;
    }
    Any field;
    if (m) {
      auto it = m->find(layout.names[i]);
      if (it != m->end()) field = it->second;
    }
    auto fr = FromAny(info, *s, field, key + "." + layout.names[i]);
    if (fr.err) return fr;
    attrs.push_back(std::move(fr.value));
  }
  return {Value::ObjectOfType(layout.type, std::move(attrs)), nullptr};
}

namespace {

Any MemberAny(const ResourceInfo& info, const Schema& s, const Value& e) {
  if (const Resource* r = s.Elem.resource()) return ObjectToAny(info, *r, e);
  return ToAny(info, s.Elem.schema() ? *s.Elem.schema() : StringElemSchema(), e);
}

}  // namespace

// Pairs each member with the code that names it in flat keys, ordered by code. A "~" in front
// marks a member with unknown parts: they were hashed as zero values, so the code may change once
// they are known. In ASCII '~' comes after digits and letters, which puts these members behind
// codes that start with those.
std::vector<std::pair<std::string, Value>> SetMembersByCode(const ResourceInfo& info,
                                                            const Schema& s, const Value& v) {
  std::vector<std::pair<std::string, Value>> out;
  if (!v.IsKnown() || v.IsNull()) return out;
  schema::Set probe(SetFuncOf(s));
  for (const auto& e : v.Elements()) {
    std::string code = probe.HashCode(MemberAny(info, s, e));
    if (!e.IsWhollyKnown()) code = "~" + code;
    out.emplace_back(std::move(code), e);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

// Sorting by code makes the result independent of the order the members came in, except among
// equal codes. Known members with the same code collapse to the first; members with unknown parts
// are all kept, since they may still turn out different. Codes 5, ~7, 5, ~7 thus give 5, ~7, ~7.
Value SortedSet(const ResourceInfo& info, const Schema& s, std::vector<Value> members) {
  const Type& type = info.TypeOf(s);
  schema::Set probe(SetFuncOf(s));
  std::vector<std::pair<std::string, Value>> coded;
  coded.reserve(members.size());
  for (auto& e : members) {
    std::string code = probe.HashCode(MemberAny(info, s, e));
    if (!e.IsWhollyKnown()) code = "~" + code;
    coded.emplace_back(std::move(code), std::move(e));
  }
  std::stable_sort(coded.begin(), coded.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Value> out;
  out.reserve(coded.size());
  for (size_t i = 0; i < coded.size(); ++i) {
    // Only the codes are compared, because the value at i - 1 may already have been moved out.
    if (i > 0 && coded[i].first == coded[i - 1].first && coded[i].first[0] != '~') continue;
    out.push_back(std::move(coded[i].second));
  }
  return Value::Set(type.ElementType(), std::move(out));
}

// A block that is absent means zero blocks, so it becomes an empty list or set; other attributes
// become a typed null.
Value NullOf(const ResourceInfo& info, const Schema& s) {
  const Type& t = info.TypeOf(s);
  if (IsBlock(s)) {
    return s.Type == TypeList ? Value::List(t.ElementType(), {}) : Value::Set(t.ElementType(), {});
  }
  return Value::Null(t);
}

// Differs from ObjectFromAny given nil: there a list, set or map is always empty, while here it is
// null unless it is a block.
Value EmptyObject(const ResourceInfo& info, const Resource& r) {
  const ObjectLayout& layout = info.Layout(r);
  std::vector<Value> attrs;
  attrs.reserve(layout.fields.size());
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    const Schema* s = layout.fields[i];
    attrs.push_back(s ? NullOf(info, *s) : NullOfType(layout.type.Attributes()[i].second));
  }
  return Value::ObjectOfType(layout.type, std::move(attrs));
}

namespace {

// Clears the unknowns from one attribute. An unknown as a whole is treated like null, and inside a
// collection the unknown elements turn to null one by one, so the number of list elements and the
// map keys stay as they were.
Value FinalizeValue(const ResourceInfo& info, const Schema& s, const Value& v) {
  if (v.IsUnknown() || v.IsNull()) return NullOf(info, s);
  // A block is rebuilt even when wholly known, because null blocks nested inside it still have to
  // become empty lists or sets.
  if (v.IsWhollyKnown() && !IsBlock(s)) return v;
  const Type& t = info.TypeOf(s);
  switch (s.Type) {
    case TypeList:
    case TypeSet: {
      std::vector<Value> elems;
      elems.reserve(v.Length());
      for (const auto& e : v.Elements()) {
        if (const Resource* r = s.Elem.resource()) {
          elems.push_back(Finalize(info, *r, e));
        } else if (e.IsUnknown()) {
          elems.push_back(Value::Null(t.ElementType()));
        } else {
          elems.push_back(e);
        }
      }
      if (s.Type == TypeList) return Value::List(t.ElementType(), std::move(elems));
      // The set must be sorted anew, since clearing unknowns changes the codes. Two members that
      // both had code ~7 now both have 7, and just one of them stays.
      return SortedSet(info, s, std::move(elems));
    }
    case TypeMap: {
      std::map<std::string, Value> entries;
      for (const auto& [k, e] : v.MapEntries()) {
        entries.emplace(k, e.IsUnknown() ? Value::Null(t.ElementType()) : e);
      }
      return Value::Map(t.ElementType(), std::move(entries));
    }
    default:
      return v;
  }
}

}  // namespace

// Null and unknown do not count as zero: the value has to be a known "", false or 0.
bool IsZeroPrimitive(const Value& v) {
  if (!v.IsKnown() || v.IsNull()) return false;
  const Type& t = v.type();
  if (t == Type::String()) return v.AsString().empty();
  if (t == Type::Bool()) return !v.AsBool();
  if (t == Type::Number()) return v.AsNumber().IsZero();
  return false;
}

// Extends IsZeroPrimitive to empty lists, sets and maps. An object is never zero, whatever its
// attributes hold.
bool IsZeroValue(const Value& v) {
  if (!v.IsKnown() || v.IsNull()) return false;
  const Type& t = v.type();
  if (t.IsList() || t.IsSet() || t.IsMap()) return v.Length() == 0;
  return IsZeroPrimitive(v);
}

// Returns an object with no unknowns left. The result is never null: an unknown or null input
// gives the EmptyObject of the same resource, which is also how a null list element that is a
// block gets its shape.
Value Finalize(const ResourceInfo& info, const Resource& r, const Value& obj) {
  if (obj.IsUnknown() || obj.IsNull()) return EmptyObject(info, r);
  const ObjectLayout& layout = info.Layout(r);
  std::vector<Value> attrs;
  attrs.reserve(layout.fields.size());
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    Value field = obj.GetAttr(layout.names[i]);
    const Schema* s = layout.fields[i];
    if (!s) {
      // This branch handles the added "id" and "timeouts", which have no schema to go by. A fully
      // unknown one becomes a typed null first, so what remains for the next test is an object
      // that is known in part.
      if (field.IsUnknown()) field = Value::Null(layout.type.Attributes()[i].second);
      if (!field.IsWhollyKnown() && field.IsKnown() && !field.IsNull()) {
        // A "timeouts" object with unknown members keeps only what is known.
        std::map<std::string, Value> parts;
        for (const auto& [n, t] : field.type().Attributes()) {
          Value p = field.GetAttr(n);
          parts.emplace(n, p.IsUnknown() ? Value::Null(t) : p);
        }
        field = Value::Object(std::move(parts));
      }
      attrs.push_back(std::move(field));
      continue;
    }
    attrs.push_back(FinalizeValue(info, *s, field));
  }
  return Value::ObjectOfType(layout.type, std::move(attrs));
}

// ---- flat texts ----

std::string FormatFloatF(double f) {
  // Called without a precision, to_chars picks the fewest digits that read back as the same
  // double, here never with an exponent: 1e21 is written as 1 and 21 zeros. The longest such text
  // for a finite double stays under 350 characters, so the buffer holds it.
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof(buf), f, std::chars_format::fixed);
  if (res.ec != std::errc()) return base::Sprintf("%v", f);
  return std::string(buf, res.ptr);
}

// A known string value is passed on as it is instead of being rebuilt from its text; FlatText
// would give the same text for it.
Value FlatValue(const Schema& s, const Value& v) {
  if (s.Type == TypeString && v.IsKnown() && !v.IsNull() && v.type() == values::Type::String()) {
    return v;
  }
  return Value::String(FlatText(s, v));
}

// Null and the empty string both give "", so the text alone cannot tell them apart. Collections
// also give "", as flat keys describe them by a count and by their elements. The unknown test
// comes first because an unknown has no content to read.
std::string FlatText(const Schema& s, const Value& v) {
  if (v.IsUnknown()) return std::string(UnknownVariableValue);
  if (v.IsNull()) return "";
  switch (s.Type) {
    case TypeBool:
      return v.AsBool() ? "true" : "false";
    case TypeInt: {
      auto [i, err] = v.AsNumber().ToInt64();
      // An integer too large for int64 keeps its own digits here, unlike in ToAny, which clamps
      // it.
      return err ? v.AsNumber().Text() : std::to_string(i);
    }
    case TypeFloat:
      return FormatFloatF(NumberToDouble(v.AsNumber()));
    case TypeString:
      return v.AsString();
    default:
      return "";
  }
}

// ---- keys ----

namespace {

// There is at least one part, so ParseKey may read parts[0] unchecked: an empty key gives one
// empty part, and "a..b" gives "a", "" and "b". The parts are views into the key and are valid
// only as long as its text is.
std::vector<std::string_view> SplitKey(std::string_view key) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t dot = key.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(key.substr(start));
      break;
    }
    parts.push_back(key.substr(start, dot - start));
    start = dot + 1;
  }
  return parts;
}

bool ParseIndex(std::string_view text, int64_t* out) {
  // Any 18-digit number fits in int64, so the loop cannot overflow. A sign is refused below, so an
  // index is never negative, which Rebuild relies on; leading zeros pass, and "01" reads as 1.
  if (text.empty() || text.size() > 18) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

base::error BadKey(std::string_view key) {
  return base::New(base::Sprintf("invalid key: %s", key));
}

}  // namespace

// Resolves a key against the declaration alone; whether an index, code or map key exists shows
// only when the steps are walked. With rule a list of blocks, "rule.0.port" gives the steps Attr
// rule, Index 0, Attr port, and "rule.#" gives Attr rule with count set. The container is the
// collection that is counted or directly holds the target; "rule.0.port" does not set it.
base::Result<KeyTarget> ParseKey(const ResourceInfo& info, std::string_view key) {
  KeyTarget t;
  auto parts = SplitKey(key);
  const Resource* res = info.resource;
  const Schema* s = nullptr;
  size_t i = 0;
  {
    // Only declared attributes resolve, so an added "id" or "timeouts" is an invalid key here.
    auto it = res->Schema.find(std::string(parts[0]));
    if (parts[0].empty() || it == res->Schema.end()) return {{}, BadKey(key)};
    s = &it->second;
    t.steps.push_back({KeyStep::Attr, std::string(parts[0])});
    i = 1;
  }
  while (i < parts.size()) {
    std::string_view p = parts[i];
    switch (s->Type) {
      case TypeList:
      case TypeSet: {
        if (p == "#") {
          if (i + 1 != parts.size()) return {{}, BadKey(key)};
          t.count = true;
          t.container = s;
          t.schema = s;
          return {std::move(t), nullptr};
        }
        if (s->Type == TypeList) {
          int64_t idx;
          if (!ParseIndex(p, &idx)) return {{}, BadKey(key)};
          t.steps.push_back({KeyStep::Index, std::string(p), idx});
        } else {
          if (p.empty()) return {{}, BadKey(key)};
          t.steps.push_back({KeyStep::Code, std::string(p)});
        }
        ++i;
        if (const Resource* er = s->Elem.resource()) {
          // The key ends at a whole block, as "rule.0" does. The schema is then still that of the
          // list or set, so block has to be looked at first, as AnyAt does.
          if (i == parts.size()) {
            t.block = er;
            t.container = s;
            t.schema = s;
            return {std::move(t), nullptr};
          }
          auto it = er->Schema.find(std::string(parts[i]));
          if (it == er->Schema.end()) return {{}, BadKey(key)};
          s = &it->second;
          t.steps.push_back({KeyStep::Attr, std::string(parts[i])});
          ++i;
        } else {
          t.container = s;
          s = s->Elem.schema() ? s->Elem.schema() : &StringElemSchema();
        }
        break;
      }
      case TypeMap: {
        if (p == "%" && i + 1 == parts.size()) {
          t.count = true;
          t.container = s;
          t.schema = s;
          return {std::move(t), nullptr};
        }
        // Map keys may contain dots, so all that remains is joined into one key: "tags.a.b" is the
        // entry "a.b". A "%" means the count only when it is the last part; "tags.%.x" is the
        // entry "%.x". Because of this a MapKey step is always the last one.
        std::string k;
        for (size_t j = i; j < parts.size(); ++j) {
          if (j > i) k += ".";
          k += parts[j];
        }
        t.steps.push_back({KeyStep::MapKey, std::move(k)});
        t.container = s;
        t.schema = &MapElem(*s);
        return {std::move(t), nullptr};
      }
      // A primitive has nothing beneath it, so a key that goes on past one is invalid.
      default:
        return {{}, BadKey(key)};
    }
  }
  t.schema = s;
  return {std::move(t), nullptr};
}

namespace {

// Walks the steps; tracks the schema of the value reached so set members can be hashed.
Value Walk(const ResourceInfo& info, const Value& root, const std::vector<KeyStep>& steps,
           size_t upto) {
  Value cur = root;
  // While cur is a block object, res describes it; otherwise sch describes cur. An Attr step uses
  // up res, and an Index or Code step sets it again when the elements are blocks.
  const Resource* res = info.resource;
  const Schema* sch = nullptr;
  for (size_t i = 0; i < upto && i < steps.size(); ++i) {
    const KeyStep& st = steps[i];
    // An unknown on the way makes everything below it unknown, which is how AnyAt can report a key
    // inside an unknown block as computed. Null and anything not found end as null. These results
    // have the Dynamic type, not the type of the target.
    if (cur.IsUnknown()) return Value::Unknown(Type::Dynamic());
    if (cur.IsNull()) return Value::Null(Type::Dynamic());
    switch (st.kind) {
      case KeyStep::Attr: {
        if (!res) return Value::Null(Type::Dynamic());
        auto it = res->Schema.find(st.text);
        if (it == res->Schema.end()) return Value::Null(Type::Dynamic());
        sch = &it->second;
        res = nullptr;
        cur = cur.GetAttr(st.text);
        break;
      }
      case KeyStep::Index: {
        const Value* e = cur.FindIndex(st.index);
        if (!e) return Value::Null(Type::Dynamic());
        cur = *e;
        res = sch ? sch->Elem.resource() : nullptr;
        if (!res && sch) sch = sch->Elem.schema() ? sch->Elem.schema() : &StringElemSchema();
        break;
      }
      case KeyStep::Code: {
        if (!sch) return Value::Null(Type::Dynamic());
        bool found = false;
        // The codes are not stored in the value, so the members are hashed again at each Code
        // step. When several share a code the first one is taken, the same choice as in Rebuild.
        for (auto& [code, e] : SetMembersByCode(info, *sch, cur)) {
          if (code == st.text) {
            cur = e;
            found = true;
            break;
          }
        }
        if (!found) return Value::Null(Type::Dynamic());
        res = sch->Elem.resource();
        if (!res) sch = sch->Elem.schema() ? sch->Elem.schema() : &StringElemSchema();
        break;
      }
      case KeyStep::MapKey: {
        const Value* e = cur.FindKey(st.text);
        if (!e) return Value::Null(Type::Dynamic());
        cur = *e;
        break;
      }
    }
  }
  return cur;
}

}  // namespace

// The count and block flags play no part: for "rule.#" the result is the collection itself.
Value ValueAt(const ResourceInfo& info, const Value& root, const KeyTarget& key) {
  return Walk(info, root, key.steps, key.steps.size());
}

// For a count key the steps end at the collection, so its length is the answer, and 0 stands for
// null and unknown alike; computed tells the two apart. A key that leads nowhere gives the zero
// value with exists false. Both output pointers may be null.
Any AnyAt(const ResourceInfo& info, const Value& root, const KeyTarget& key, bool* exists,
          bool* computed) {
  Value v = ValueAt(info, root, key);
  bool ex = v.IsKnown() && !v.IsNull();
  bool comp = v.IsUnknown();
  if (exists) *exists = ex;
  if (computed) *computed = comp;
  if (key.count) return Any(static_cast<int64_t>(ex ? v.Length() : 0));
  if (key.block) return ObjectToAny(info, *key.block, v);
  return ToAny(info, *key.schema, v);
}

namespace {

// Goes down to the target and, on the way back, builds a new value for each level around the
// replaced part; cur is not altered. As in Walk, res is given when cur is a block object and sch
// when it is a collection.
base::Result<Value> Rebuild(const ResourceInfo& info, const Value& cur, const Resource* res,
                            const Schema* sch, const std::vector<KeyStep>& steps, size_t i,
                            const Value& newv, std::string_view key) {
  if (i == steps.size()) return {newv, nullptr};
  const KeyStep& st = steps[i];
  switch (st.kind) {
    case KeyStep::Attr: {
      if (!res) return {{}, BadKey(key)};
      auto it = res->Schema.find(st.text);
      if (it == res->Schema.end()) return {{}, BadKey(key)};
      // A null or unknown object is filled in on the way down. List elements and set members are
      // not created: they have to exist already, or the key is refused.
      Value obj = (cur.IsKnown() && !cur.IsNull()) ? cur : EmptyObject(info, *res);
      auto r = Rebuild(info, obj.GetAttr(st.text), nullptr, &it->second, steps, i + 1, newv, key);
      if (r.err) return r;
      return {obj.WithAttr(st.text, r.value), nullptr};
    }
    case KeyStep::Index: {
      if (!sch || !cur.IsKnown() || cur.IsNull() ||
          st.index >= static_cast<int64_t>(cur.Length())) {
        return {{}, base::New(base::Sprintf("%s: index out of range", key))};
      }
      std::vector<Value> elems = cur.Elements();
      const Resource* er = sch->Elem.resource();
      const Schema* es =
          er ? nullptr : (sch->Elem.schema() ? sch->Elem.schema() : &StringElemSchema());
      auto r = Rebuild(info, elems[st.index], er, es, steps, i + 1, newv, key);
      if (r.err) return r;
      elems[st.index] = r.value;
      return {Value::List(info.TypeOf(*sch).ElementType(), std::move(elems)), nullptr};
    }
    case KeyStep::Code: {
      if (!sch || !cur.IsKnown() || cur.IsNull()) {
        return {{}, base::New(base::Sprintf("%s: no such set member", key))};
      }
      auto members = SetMembersByCode(info, *sch, cur);
      std::vector<Value> out;
      bool found = false;
      const Resource* er = sch->Elem.resource();
      const Schema* es =
          er ? nullptr : (sch->Elem.schema() ? sch->Elem.schema() : &StringElemSchema());
      for (auto& [code, e] : members) {
        // Stops at the first match, so other members with the same code, possible when they have
        // unknown parts, stay as they are.
        if (!found && code == st.text) {
          auto r = Rebuild(info, e, er, es, steps, i + 1, newv, key);
          if (r.err) return r;
          out.push_back(r.value);
          found = true;
        } else {
          out.push_back(e);
        }
      }
      if (!found) return {{}, base::New(base::Sprintf("%s: no such set member", key))};
      // The new content may hash to another code, so the set is put in order again. The key that
      // led to the member may not find it afterwards, and if its code now equals that of another
      // known member, the two become one.
      return {SortedSet(info, *sch, std::move(out)), nullptr};
    }
    // ParseKey makes this the last step, so the new value is stored without going further. A null
    // or unknown map counts as empty, and an entry already under the key is replaced.
    case KeyStep::MapKey: {
      if (!sch) return {{}, BadKey(key)};
      std::map<std::string, Value> entries;
      if (cur.IsKnown() && !cur.IsNull()) {
        for (const auto& [k, e] : cur.MapEntries()) entries.emplace(k, e);
      }
      entries[st.text] = newv;
      return {Value::Map(info.TypeOf(*sch).ElementType(), std::move(entries)), nullptr};
    }
  }
  return {{}, BadKey(key)};
}

}  // namespace

// The value is stored as given, so it must have the type of the target. For a count key the steps
// end at the collection, and the whole collection is replaced.
base::Result<Value> WithValueAt(const ResourceInfo& info, const Value& root, const KeyTarget& key,
                                const Value& v) {
  std::string text;
  // The steps are joined into a text again for error messages; the "#" or "%" of a count key is
  // not part of it.
  for (const auto& st : key.steps) {
    if (!text.empty()) text += ".";
    text += st.text;
  }
  if (key.steps.empty()) return {{}, BadKey(text)};
  // Rebuild tracks the schema of the container for Index/Code/MapKey steps: pass the
  // schema of the value each step applies to.
  return Rebuild(info, root, info.resource, nullptr, key.steps, 0, v, text);
}

// Stops before the first Code step, since no path step is made from a set member's code. With rule
// a set, "rule.123.port" gives a path to rule as a whole.
values::Path HostPath(const KeyTarget& key) {
  values::Path p;
  for (const auto& st : key.steps) {
    switch (st.kind) {
      case KeyStep::Attr:
        p.Push(values::PathStep::Attribute(st.text));
        break;
      case KeyStep::Index:
        p.Push(values::PathStep::ElementIndex(st.index));
        break;
      case KeyStep::MapKey:
        p.Push(values::PathStep::ElementKey(st.text));
        break;
      case KeyStep::Code:
        return p;
    }
  }
  return p;
}

// Unlike IsZeroPrimitive, which denies it for null, this counts nil as zero. Collections go by
// size alone, so a list holding a single 0 is not zero.
bool IsZero(const Any& a) {
  switch (a.kind()) {
    case Any::Kind::Nil:
      return true;
    case Any::Kind::Bool:
      return !a.BoolValue();
    case Any::Kind::Int:
      return a.IntValue() == 0;
    case Any::Kind::Float:
      return a.FloatValue() == 0;
    case Any::Kind::String:
      return a.StringValue().empty();
    case Any::Kind::List:
      return a.ListValue().empty();
    case Any::Kind::Map:
      return a.MapValue().empty();
    case Any::Kind::Set:
      return a.SetValue().Len() == 0;
  }
  return true;
}

// ---- timeouts and private data ----

namespace {

// These are the member names of the private JSON, shared by the writer and DecodePrivate. The
// reader ignores names it does not know, so renaming one loses that part of data written before.
// EncodePrivate also writes the members in a fixed sequence that matches the byte order of these
// names.
constexpr std::string_view kTimeoutKey = "e2bfb730-ecaa-11e6-8f88-34363bc7c4c0";
constexpr std::string_view kSchemaVersionKey = "schema_version";
constexpr std::string_view kNewExtraKey = "_new_extra_shim";
constexpr std::string_view kConfiguredExtraKey = "_new_extra_configured";
constexpr std::string_view kImportedKey = "_imported";

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

// Starts from the declared timeouts and lets each configured text replace one: with a declared
// create of 20m, a configured "5m" gives 5m and leaves the others alone. A resource that declares
// no timeouts ignores the config. On a parse error the result holds what was set up to then, so
// the error has to be checked first.
base::Result<InstanceTimeouts> TimeoutsFromConfig(const Resource& r, const Value& config) {
  InstanceTimeouts t;
  if (r.Timeouts) t.values = *r.Timeouts;
  if (!r.Timeouts || !config.IsKnown() || config.IsNull()) return {t, nullptr};
  const Value* tv = config.FindAttr(TimeoutsConfigKey);
  if (!tv || !tv->IsKnown() || tv->IsNull()) return {t, nullptr};
  struct Slot {
    std::string_view name;
    std::optional<base::time::Duration>* field;
  };
  Slot slots[] = {{TimeoutCreate, &t.values.Create},
                  {TimeoutRead, &t.values.Read},
                  {TimeoutUpdate, &t.values.Update},
                  {TimeoutDelete, &t.values.Delete},
                  {TimeoutDefault, &t.values.Default}};
  for (auto& slot : slots) {
    const Value* v = tv->FindAttr(slot.name);
    if (!v || !v->IsKnown() || v->IsNull()) continue;
    auto [d, err] = base::time::ParseDuration(v->AsString());
    if (err) {
      return {t, base::New(base::Sprintf("Error parsing %q timeout: %s", slot.name, err))};
    }
    *slot.field = d;
  }
  return {t, nullptr};
}

namespace {

// A text is quoted as nlohmann::json writes it (ensure_ascii off). What each byte becomes: 0
// itself, 1 the start of a multi-byte sequence, 'u' a \u00XX escape, anything else a short
// escape with that letter.
constexpr std::array<char, 256> kPrivateEscape = [] {
  std::array<char, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = 'u';
  // The short escapes have to follow the loop above, which first marks some of the same bytes as
  // 'u'.
  t['"'] = '"';
  t['\\'] = '\\';
  t['\b'] = 'b';
  t['\f'] = 'f';
  t['\n'] = 'n';
  t['\r'] = 'r';
  t['\t'] = 't';
  for (int c = 0x80; c < 0x100; ++c) t[c] = 1;
  return t;
}();

// Appends s quoted: false, with out as it was, when s is not valid UTF-8 (the caller then leaves
// the writing to nlohmann::json). Planned documents are not quoted here (the plan names the
// configured ones instead), so a byte loop serves.
bool AppendPrivateText(std::string& out, std::string_view s) {
  // Works in two passes. The first checks the UTF-8 and counts the bytes that escapes add, so a
  // failure leaves out untouched and a success resizes it once. The second copies the runs between
  // escapes.
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t extra = 0;
  for (size_t i = 0; i < n;) {
    const char e = kPrivateEscape[p[i]];
    if (e == 0) {
      ++i;
    } else if (e == 1) {
      if (base::utf8::InvalidAt(s, i)) return false;
      // Steps over the whole sequence, so that its continuation bytes are not checked as if they
      // started one.
      i += base::utf8::Decode(s, i).size;
    } else {
      extra += e == 'u' ? 5 : 1;
      ++i;
    }
  }
  const size_t start = out.size();
  // The extra 2 are the quotes. The writes below go through a raw pointer and depend on this size
  // being exact: a, newline, b has n = 3 and extra = 1, which makes 6 bytes.
  out.resize(start + n + extra + 2);
  char* w = out.data() + start;
  *w++ = '"';
  size_t run = 0;
  // When there is nothing to escape the loop is skipped, and the copy after it takes the whole
  // text as one run.
  for (size_t i = 0; i < n && extra > 0; ++i) {
    const char e = kPrivateEscape[p[i]];
    if (e == 0 || e == 1) continue;
    std::memcpy(w, s.data() + run, i - run);
    w += i - run;
    run = i + 1;
    *w++ = '\\';
    if (e != 'u') {
      *w++ = e;
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::memcpy(w, "u00", 3);
    w[3] = kHex[p[i] >> 4];
    w[4] = kHex[p[i] & 0xF];
    w += 5;
  }
  std::memcpy(w, s.data() + run, n - run);
  w += n - run;
  *w = '"';
  return true;
}

// Sets the bytes that EncodePrivate has to match, and serves as its fallback. The replace handler
// puts U+FFFD where a text is not valid UTF-8; with the default handler dump would throw instead.
// Timeouts are written as whole nanoseconds, so 5 minutes is 300000000000.
std::string EncodePrivateSlowly(const PrivateData& p) {
  nlohmann::json j = nlohmann::json::object();
  if (p.timeouts) {
    nlohmann::json t = nlohmann::json::object();
    const ResourceTimeout& v = p.timeouts->values;
    if (v.Create) t[std::string(TimeoutCreate)] = v.Create->Nanoseconds();
    if (v.Read) t[std::string(TimeoutRead)] = v.Read->Nanoseconds();
    if (v.Update) t[std::string(TimeoutUpdate)] = v.Update->Nanoseconds();
    if (v.Delete) t[std::string(TimeoutDelete)] = v.Delete->Nanoseconds();
    if (v.Default) t[std::string(TimeoutDefault)] = v.Default->Nanoseconds();
    // Timeouts with no member set are not written, so they come back from DecodePrivate as no
    // timeouts at all.
    if (!t.empty()) j[std::string(kTimeoutKey)] = t;
  }
  if (!p.schema_version.empty()) j[std::string(kSchemaVersionKey)] = p.schema_version;
  if (!p.new_extra.empty()) {
    nlohmann::json extra = nlohmann::json::object();
    for (const auto& [k, v] : p.new_extra) extra[k] = v.AsString();
    j[std::string(kNewExtraKey)] = std::move(extra);
  }
  if (!p.configured_extra.empty()) j[std::string(kConfiguredExtraKey)] = p.configured_extra;
  if (p.imported) j[std::string(kImportedKey)] = true;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The bytes nlohmann::json would write (keys in byte order), the texts quoted straight into
// the answer rather than copied into a document and dumped.
std::string EncodePrivate(const PrivateData& p) {
  // The timeouts and the schema version, as nlohmann::json writes them, go after the values.
  std::string tail;
  // Only these two members are copied, so the slow writer gives a small object such as
  // {"schema_version":"1"}, whose braces are cut off when it is appended below.
  if (p.timeouts || !p.schema_version.empty()) {
    PrivateData rest;
    rest.timeouts = p.timeouts;
    rest.schema_version = p.schema_version;
    tail = EncodePrivateSlowly(rest);
  }
  size_t bytes =
      kImportedKey.size() + kConfiguredExtraKey.size() + kNewExtraKey.size() + tail.size() + 16;
  // An estimate that spares reallocations: 3 for the quotes and comma of a list entry, 6 for the
  // four quotes, colon and comma of a pair. Escapes are not counted; the string simply grows if
  // they need more.
  for (const auto& key : p.configured_extra) bytes += key.size() + 3;
  for (const auto& [k, v] : p.new_extra) bytes += k.size() + v.AsString().size() + 6;
  std::string out;
  out.reserve(bytes);
  out += '{';
  if (p.imported) {
    out += '"';
    out += kImportedKey;
    out += "\":true";
  }
  if (!p.configured_extra.empty()) {
    // Anything longer than the opening brace means a member came before, so a comma is due.
    if (out.size() > 1) out += ',';
    out += '"';
    out += kConfiguredExtraKey;
    out += "\":[";
    for (size_t i = 0; i < p.configured_extra.size(); ++i) {
      if (i > 0) out += ',';
      // One invalid text discards all that was written so far and starts over with the slow
      // writer, which can replace the bad bytes.
      if (!AppendPrivateText(out, p.configured_extra[i])) return EncodePrivateSlowly(p);
    }
    out += ']';
  }
  if (!p.new_extra.empty()) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += kNewExtraKey;
    out += "\":{";
    bool first = true;
    for (const auto& [k, v] : p.new_extra) {
      if (!first) out += ',';
      first = false;
      if (!AppendPrivateText(out, k)) return EncodePrivateSlowly(p);
      out += ':';
      if (!AppendPrivateText(out, v.AsString())) return EncodePrivateSlowly(p);
    }
    out += '}';
  }
  // Timeouts with nothing set leave a tail of "{}", which adds nothing. Otherwise the inside of
  // the braces is appended last, as both of its names sort after the ones that begin with an
  // underscore.
  if (tail.size() > 2) {
    if (out.size() > 1) out += ',';
    out.append(tail, 1, tail.size() - 2);
  }
  out += '}';
  return out;
}

// Read with base::json rather than nlohmann::json: a planned text in it can be megabytes, which
// this decoder reads in runs and hands over without a copy. What EncodePrivate (or an earlier
// build's nlohmann::json) wrote reads the same either way.
PrivateData DecodePrivate(std::string_view bytes) {
  PrivateData p;
  if (bytes.empty()) return p;
  base::json::Value doc;
  // Unmarshal gives back an error, so a true result means failure. Empty, unreadable or non-object
  // input yields a default PrivateData with no error reported.
  if (base::json::Unmarshal(bytes, doc) || !doc.IsObject()) return p;
  // Mutable access is needed because the texts are taken out of the document; each can be read
  // from it once.
  auto& members = doc.MutableObject();
  auto t = members.find(std::string(kTimeoutKey));
  if (t != members.end() && t->second.IsObject()) {
    InstanceTimeouts it;
    auto read = [&](std::string_view name, std::optional<base::time::Duration>* field) {
      const base::json::Value* f = t->second.Find(name);
      if (!f) return;
      std::string_view digits = f->IntegerText();
      int64_t ns = 0;
      if (digits.empty()) return;
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ns);
      // The whole text has to be one int64. On overflow or leftover characters the timeout stays
      // unset, and InstanceTimeouts::Get then falls back to its defaults.
      if (ec == std::errc() && ptr == digits.data() + digits.size()) {
        *field = base::time::Duration::FromNanoseconds(ns);
      }
    };
    read(TimeoutCreate, &it.values.Create);
    read(TimeoutRead, &it.values.Read);
    read(TimeoutUpdate, &it.values.Update);
    read(TimeoutDelete, &it.values.Delete);
    read(TimeoutDefault, &it.values.Default);
    p.timeouts = it;
  }
  auto v = members.find(std::string(kSchemaVersionKey));
  if (v != members.end() && v->second.IsString()) p.schema_version = v->second.TakeString();
  auto x = members.find(std::string(kNewExtraKey));
  if (x != members.end() && x->second.IsObject()) {
    for (auto& [key, value] : x->second.MutableObject()) {
      if (value.IsString()) p.new_extra[key] = Value::String(value.TakeString());
    }
  }
  auto imp = members.find(std::string(kImportedKey));
  p.imported = imp != members.end() && imp->second.AsBool();
  auto c = members.find(std::string(kConfiguredExtraKey));
  if (c != members.end() && c->second.IsArray()) {
    for (auto& key : c->second.MutableArray()) {
      if (key.IsString()) p.configured_extra.push_back(key.TakeString());
    }
  }
  return p;
}

}  // namespace sdk::schema::detail

namespace sdk::schema {

// Tries the operation's own timeout, then Default, then DefaultOperationTimeout. With create at 5m
// and default at 20m, create gives 5m and read gives 20m. The case of the argument does not
// matter, and a kind that matches none of the four goes straight to the defaults.
base::time::Duration InstanceTimeouts::Get(std::string_view kind) const {
  std::string k = detail::LowerAscii(kind);
  const std::optional<base::time::Duration>* slot = nullptr;
  if (k == TimeoutCreate) slot = &values.Create;
  if (k == TimeoutRead) slot = &values.Read;
  if (k == TimeoutUpdate) slot = &values.Update;
  if (k == TimeoutDelete) slot = &values.Delete;
  if (slot && *slot) return **slot;
  if (values.Default) return *values.Default;
  return DefaultOperationTimeout;
}

}  // namespace sdk::schema
