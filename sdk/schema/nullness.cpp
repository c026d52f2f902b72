#include "sdk/schema/nullness.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk::schema::detail {

using values::Type;
using values::Value;

namespace {

bool KnownEmpty(const Value& v) {
  return v.IsKnown() && !v.IsNull() && v.Length() == 0;
}

// Whether anything in a block's elements can be null in one value and empty in the other.
bool HoldsCollections(const Resource& r) {
  for (const auto& [name, s] : r.Schema) {
    if (s.Type == TypeList || s.Type == TypeSet || s.Type == TypeMap) return true;
  }
  return false;
}

std::optional<Value> KeepNullnessObject(const ResourceInfo& info, const Resource& r, const Value& v,
                                        const Value& ref, PrimitiveNulls primitives);

// Whether `v` can be what `ref` became: every known part of `ref` is in `v`, where a null, an
// empty collection and a zero value are one value, whether or not a primitive's null is then
// restored (a data source's read writes "" back for a text left unset). Pairs the members of a
// set that were not wholly known with what they became.
bool Correlates(const Value& ref, const Value& v) {
  if (ref.IsUnknown()) return true;
  if (v.IsUnknown()) return false;
  const Type& t = ref.type();
  if (ref.IsNull() || v.IsNull()) {
    if (ref.IsNull() && v.IsNull()) return true;
    const Value& other = ref.IsNull() ? v : ref;
    if (t.IsList() || t.IsSet() || t.IsMap()) return other.Length() == 0;
    return IsZeroPrimitive(other);
  }
  if (t.IsPrimitive()) return ref == v;
  if (t.IsObject()) {
    for (const auto& [name, at] : t.Attributes()) {
      const Value* a = ref.FindAttr(name);
      const Value* b = v.FindAttr(name);
      if (!a || !b || !Correlates(*a, *b)) return false;
    }
    return true;
  }
  if (t.IsMap()) {
    if (ref.Length() != v.Length()) return false;
    for (const auto& [k, e] : ref.MapEntries()) {
      const Value* b = v.FindKey(k);
      if (!b || !Correlates(e, *b)) return false;
    }
    return true;
  }
  if (ref.Length() != v.Length()) return false;
  if (t.IsSet()) {
    for (const auto& e : ref.Elements()) {
      bool any = false;
      for (const auto& f : v.Elements()) any = any || Correlates(e, f);
      if (!any) return false;
    }
    return true;
  }
  for (size_t i = 0; i < ref.Length(); ++i) {
    if (!Correlates(ref.Elements()[i], v.Elements()[i])) return false;
  }
  return true;
}

// Each value returns what changed, or nothing: most states change nowhere, and comparing a
// large document to learn that would cost a pass over it.
std::optional<Value> KeepNullnessAttr(const ResourceInfo& info, const Schema& s, const Value& v,
                                      const Value& ref, PrimitiveNulls primitives) {
  if (s.Type != TypeList && s.Type != TypeSet && s.Type != TypeMap) {
    // The zero value the resource code read back for what the reference holds as null.
    if (primitives == PrimitiveNulls::Restore && !s.Computed && ref.IsKnown() && ref.IsNull() &&
        IsZeroPrimitive(v)) {
      return ref;
    }
    return std::nullopt;
  }
  if (!ref.IsKnown() || !v.IsKnown()) return std::nullopt;
  if (!IsBlock(s)) {
    // A computed value is the platform's: its empty stands even where nothing was held before
    // (a read after an import).
    if (ref.IsNull() && KnownEmpty(v) && !s.Computed) return ref;
    if (v.IsNull() && KnownEmpty(ref)) return ref;
  }
  const Resource* er = s.Elem.resource();
  if (!er || s.Type == TypeMap || v.IsNull() || ref.IsNull() || v.Length() == 0 ||
      ref.Length() == 0 || (primitives == PrimitiveNulls::Leave && !HoldsCollections(*er))) {
    return std::nullopt;
  }
  const Type& elem_type = info.TypeOf(s).ElementType();
  std::vector<Value> elems(v.Elements().begin(), v.Elements().end());
  bool changed = false;
  if (s.Type == TypeList) {
    if (v.Length() != ref.Length()) return std::nullopt;
    for (size_t i = 0; i < elems.size(); ++i) {
      if (auto e = KeepNullnessObject(info, *er, elems[i], ref.Elements()[i], primitives)) {
        elems[i] = std::move(*e);
        changed = true;
      }
    }
    if (!changed) return std::nullopt;
    return Value::List(elem_type, std::move(elems));
  }
  // A member's code does not tell null from empty, so a member keeps its code and its place.
  // A member that was not wholly known (a new one with computed fields) has no code to meet
  // again: it is paired with the first member it can have become.
  std::map<std::string, Value> by_code;
  std::vector<Value> unknown_members;
  for (auto& [code, e] : SetMembersByCode(info, s, ref)) {
    if (code[0] != '~') {
      by_code.emplace(code, e);
    } else {
      unknown_members.push_back(e);
    }
  }
  schema::Set probe(SetFuncOf(s));
  std::vector<bool> paired(unknown_members.size(), false);
  for (auto& e : elems) {
    const Value* was = nullptr;
    auto it = by_code.find(probe.HashCode(ObjectToAny(info, *er, e)));
    if (it != by_code.end()) {
      was = &it->second;
    } else {
      for (size_t j = 0; j < unknown_members.size() && !was; ++j) {
        if (!paired[j] && Correlates(unknown_members[j], e)) {
          paired[j] = true;
          was = &unknown_members[j];
        }
      }
    }
    if (!was) continue;
    if (auto kept = KeepNullnessObject(info, *er, e, *was, primitives)) {
      e = std::move(*kept);
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  return Value::Set(elem_type, std::move(elems));
}

std::optional<Value> KeepNullnessObject(const ResourceInfo& info, const Resource& r, const Value& v,
                                        const Value& ref, PrimitiveNulls primitives) {
  if (!v.IsKnown() || v.IsNull() || !ref.IsKnown() || ref.IsNull()) return std::nullopt;
  const ObjectLayout& layout = info.Layout(r);
  std::optional<Value> out;
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    const Schema* s = layout.fields[i];
    if (!s) continue;
    const std::string& name = layout.names[i];
    const Value* field = v.FindAttr(name);
    const Value* was = ref.FindAttr(name);
    if (!field || !was) continue;
    if (auto kept = KeepNullnessAttr(info, *s, *field, *was, primitives)) {
      out = (out ? *out : v).WithAttr(name, std::move(*kept));
    }
  }
  return out;
}

std::optional<Value> NullUnsetObject(const ResourceInfo& info, const Resource& r, const Value& v) {
  if (!v.IsKnown() || v.IsNull()) return std::nullopt;
  const ObjectLayout& layout = info.Layout(r);
  std::optional<Value> out;
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    const Schema* s = layout.fields[i];
    if (!s || (s->Type != TypeList && s->Type != TypeSet && s->Type != TypeMap)) continue;
    const std::string& name = layout.names[i];
    const Value* field = v.FindAttr(name);
    if (!field || !field->IsKnown() || field->IsNull()) continue;
    std::optional<Value> kept;
    const Resource* er = s->Elem.resource();
    if (!IsBlock(*s) && !s->Computed && field->Length() == 0) {
      kept = Value::Null(field->type());
    } else if (er && s->Type != TypeMap && field->Length() > 0 && HoldsCollections(*er)) {
      // A member's code does not tell null from empty: every member keeps its place.
      std::vector<Value> elems(field->Elements().begin(), field->Elements().end());
      bool changed = false;
      for (auto& e : elems) {
        if (auto n = NullUnsetObject(info, *er, e)) {
          e = std::move(*n);
          changed = true;
        }
      }
      if (changed) {
        const Type& elem_type = info.TypeOf(*s).ElementType();
        kept = s->Type == TypeList ? Value::List(elem_type, std::move(elems))
                                   : Value::Set(elem_type, std::move(elems));
      }
    }
    if (kept) out = (out ? *out : v).WithAttr(name, std::move(*kept));
  }
  return out;
}

}  // namespace

Value KeepNullness(const ResourceInfo& info, const Resource& r, const Value& v,
                   const Value& reference, PrimitiveNulls primitives) {
  auto kept = KeepNullnessObject(info, r, v, reference, primitives);
  return kept ? std::move(*kept) : v;
}

Value NullUnsetCollections(const ResourceInfo& info, const Resource& r, const Value& v) {
  auto kept = NullUnsetObject(info, r, v);
  return kept ? std::move(*kept) : v;
}

}  // namespace sdk::schema::detail
