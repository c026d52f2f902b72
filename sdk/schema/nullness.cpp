#include "sdk/schema/nullness.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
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

// How a planned value matches what it became: every known part equal, or equal only where a
// null stands against an empty collection or a zero value.
enum class Match { None, Loose, Exact };

// Whether `v` can be what `ref` became, and how closely: every known part of `ref` is in `v`,
// where a null, an empty collection and a zero value are one value whether or not a primitive's
// null is then restored (a data source's read writes "" back for a text left unset).
Match Correlate(const Value& ref, const Value& v) {
  if (ref.IsUnknown()) return Match::Exact;
  if (v.IsUnknown()) return Match::None;
  const Type& t = ref.type();
  if (ref.IsNull() || v.IsNull()) {
    if (ref.IsNull() && v.IsNull()) return Match::Exact;
    const Value& other = ref.IsNull() ? v : ref;
    return IsZeroValue(other) ? Match::Loose : Match::None;
  }
  if (t.IsPrimitive()) return ref == v ? Match::Exact : Match::None;
  Match m = Match::Exact;
  if (t.IsObject()) {
    for (const auto& [name, at] : t.Attributes()) {
      const Value* a = ref.FindAttr(name);
      const Value* b = v.FindAttr(name);
      m = std::min(m, a && b ? Correlate(*a, *b) : Match::None);
      if (m == Match::None) return m;
    }
    return m;
  }
  if (ref.Length() != v.Length()) return Match::None;
  if (t.IsMap()) {
    for (const auto& [k, e] : ref.MapEntries()) {
      const Value* b = v.FindKey(k);
      m = std::min(m, b ? Correlate(e, *b) : Match::None);
      if (m == Match::None) return m;
    }
    return m;
  }
  if (t.IsSet()) {
    if (ref == v) return Match::Exact;
    for (const auto& e : ref.Elements()) {
      Match best = Match::None;
      for (const auto& f : v.Elements()) {
        best = std::max(best, Correlate(e, f));
        if (best == Match::Exact) break;
      }
      m = std::min(m, best);
      if (m == Match::None) return m;
    }
    return m;
  }
  for (size_t i = 0; i < ref.Length(); ++i) {
    m = std::min(m, Correlate(ref.Elements()[i], v.Elements()[i]));
    if (m == Match::None) return m;
  }
  return m;
}

size_t Mix(size_t h, size_t x) {
  uint64_t z = (uint64_t(h) ^ uint64_t(x)) + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return size_t(z ^ (z >> 31));
}

// A hash under which a null and its type's zero value (an empty collection, "", 0, false) are
// one value, at any depth: values that Correlate at least loosely, wholly known, hash alike.
// A set hashes its members' hashes as a multiset; that holds for a reference whose members
// all hash apart, so `distinct` (when given) is cleared where two members hash alike.
size_t LooseHash(const Value& v, bool* distinct) {
  const Type& t = v.type();
  const size_t kind = size_t(t.kind()) + 1;
  if (v.IsUnknown()) return Mix(kind, 0x75);
  if (t.IsObject()) {
    if (v.IsNull()) return Mix(kind, 0x6e);
    size_t h = kind;
    for (const auto& e : v.Elements()) h = Mix(h, LooseHash(e, distinct));
    return h;
  }
  if (v.IsNull() || IsZeroValue(v)) {
    return Mix(kind, 0);
  }
  if (t.IsMap()) {
    size_t h = Mix(kind, v.Length());
    for (const auto& [k, e] : v.MapEntries()) {
      h = Mix(Mix(h, std::hash<std::string>()(k)), LooseHash(e, distinct));
    }
    return h;
  }
  if (t.IsSet()) {
    std::vector<size_t> members;
    members.reserve(v.Length());
    for (const auto& e : v.Elements()) members.push_back(LooseHash(e, distinct));
    std::sort(members.begin(), members.end());
    if (distinct && std::adjacent_find(members.begin(), members.end()) != members.end()) {
      *distinct = false;
    }
    size_t h = Mix(kind, v.Length());
    for (size_t m : members) h = Mix(h, m);
    return h;
  }
  if (t.IsList() || t.IsTuple()) {
    size_t h = Mix(kind, v.Length());
    for (const auto& e : v.Elements()) h = Mix(h, LooseHash(e, distinct));
    return h;
  }
  return Mix(kind, v.Hash());
}

// Pairs the members of a new set value that no hash code found with the planned members that
// were not wholly known, each with one it can have become. The planned members with fewer
// unknown fields go first (one that knows a port the new member holds before one whose port was
// unknown), and among those the ones whose known parts are equal exactly before those equal
// only as null against zero; so a member is not taken by one that matches it only through an
// unknown while the member it came from waits. Candidates are found by a hash of the fields they
// know, one index per set of unknown fields; only the candidates that share a key are compared.
class MemberPairing {
 public:
  explicit MemberPairing(std::vector<Value> planned) : planned_(std::move(planned)) {
    paired_.assign(planned_.size(), false);
    for (uint32_t c = 0; c < planned_.size(); ++c) {
      const Value& p = planned_[c];
      if (!p.IsKnown() || p.IsNull()) continue;  // keeps nothing of its own
      const size_t n = p.Length();
      std::vector<bool> masked(n, false);
      size_t unknowns = 0;
      std::vector<size_t> loose(n, 0);
      for (size_t i = 0; i < n; ++i) {
        const Value& f = p.Elements()[i];
        bool distinct = true;
        if (f.IsWhollyKnown()) loose[i] = LooseHash(f, &distinct);
        masked[i] = !f.IsWhollyKnown() || !distinct;
        unknowns += !f.IsWhollyKnown();
      }
      Group& g = groups_[{unknowns, masked}];
      g.masked = masked;
      g.loose[Key(loose, masked)].ids.push_back(c);
      g.exact[Key(ExactHashes(p), masked)].ids.push_back(c);
    }
  }

  // Pairs members[i] for each i of `open` whose `was` is still null.
  void Pair(const std::vector<Value>& members, const std::vector<size_t>& open,
            std::vector<const Value*>& was) {
    std::vector<std::vector<size_t>> loose(members.size());
    std::vector<std::vector<size_t>> exact(members.size());
    for (size_t i : open) {
      const Value& m = members[i];
      for (const auto& f : m.Elements()) loose[i].push_back(LooseHash(f, nullptr));
      exact[i] = ExactHashes(m);
    }
    // Tiers by unknown fields; within each, exact matches before loose ones.
    for (auto tier = groups_.begin(); tier != groups_.end();) {
      auto end = tier;
      while (end != groups_.end() && end->first.first == tier->first.first) ++end;
      for (Match need : {Match::Exact, Match::Loose}) {
        for (auto g = tier; g != end; ++g) {
          Group& group = g->second;
          auto& index = need == Match::Exact ? group.exact : group.loose;
          const auto& hashes = need == Match::Exact ? exact : loose;
          for (size_t i : open) {
            if (was[i] || hashes[i].size() != group.masked.size()) continue;
            auto it = index.find(Key(hashes[i], group.masked));
            if (it == index.end()) continue;
            if (auto c = Take(it->second, members[i], need)) was[i] = &planned_[*c];
          }
        }
      }
      tier = end;
    }
  }

 private:
  struct Bucket {
    std::vector<uint32_t> ids;  // in the reference's order
    size_t front = 0;           // ids before it are paired
  };
  struct Group {
    std::vector<bool> masked;  // fields left out of the keys: not wholly known, or unindexable
    std::unordered_map<size_t, Bucket> loose;
    std::unordered_map<size_t, Bucket> exact;
  };

  static std::vector<size_t> ExactHashes(const Value& v) {
    std::vector<size_t> out;
    out.reserve(v.Length());
    for (const auto& f : v.Elements()) out.push_back(f.IsWhollyKnown() ? f.Hash() : 0);
    return out;
  }

  static size_t Key(const std::vector<size_t>& hashes, const std::vector<bool>& masked) {
    size_t h = hashes.size();
    for (size_t i = 0; i < hashes.size(); ++i) {
      if (!masked[i]) h = Mix(h, Mix(i, hashes[i]));
    }
    return h;
  }

  std::optional<uint32_t> Take(Bucket& b, const Value& member, Match need) {
    while (b.front < b.ids.size() && paired_[b.ids[b.front]]) ++b.front;
    for (size_t k = b.front; k < b.ids.size(); ++k) {
      const uint32_t c = b.ids[k];
      if (paired_[c]) continue;
      Match m = Correlate(planned_[c], member);
      if (m == Match::None || (need == Match::Exact && m != Match::Exact)) continue;
      paired_[c] = true;
      return c;
    }
    return std::nullopt;
  }

  std::vector<Value> planned_;
  std::vector<bool> paired_;
  // By (unknown fields, masked fields): the tiers in order.
  std::map<std::pair<size_t, std::vector<bool>>, Group> groups_;
};

std::optional<Value> KeepNullnessObject(const ResourceInfo& info, const Resource& r, const Value& v,
                                        const Value& ref, PrimitiveNulls primitives);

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
    // And the zero value the reference holds where the resource code stored none (a platform
    // that keeps no empty text): the plan said the zero value, so the state does.
    if (primitives == PrimitiveNulls::Restore && !s.Computed && v.IsKnown() && v.IsNull() &&
        IsZeroPrimitive(ref)) {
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
  // again: it is paired with a member it can have become.
  std::map<std::string, Value> by_code;
  std::vector<Value> not_known;
  for (auto& [code, e] : SetMembersByCode(info, s, ref)) {
    if (code[0] != '~') {
      by_code.emplace(std::move(code), std::move(e));
    } else {
      not_known.push_back(std::move(e));
    }
  }
  schema::Set probe(SetFuncOf(s));
  std::vector<const Value*> was(elems.size(), nullptr);
  std::vector<size_t> open;
  for (size_t i = 0; i < elems.size(); ++i) {
    auto it = by_code.find(probe.HashCode(ObjectToAny(info, *er, elems[i])));
    if (it != by_code.end()) {
      was[i] = &it->second;
    } else {
      open.push_back(i);
    }
  }
  std::optional<MemberPairing> pairing;
  if (!open.empty() && !not_known.empty()) {
    pairing.emplace(std::move(not_known));
    pairing->Pair(elems, open, was);
  }
  for (size_t i = 0; i < elems.size(); ++i) {
    if (!was[i]) continue;
    if (auto kept = KeepNullnessObject(info, *er, elems[i], *was[i], primitives)) {
      elems[i] = std::move(*kept);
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
