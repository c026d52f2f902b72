#include "sdk/schema/nullness.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
// were not wholly known, each with one it can have become, so that every member that can have a
// plan gets one wherever the plans allow it (a maximum matching: a member that takes the only
// plan another fits gives it up for one of its own other fits). The preferences only choose
// among such pairings: planned members with fewer unknown fields first (one that knows a port
// the new member holds before one whose port was unknown), and among those the ones whose known
// parts are equal exactly before those equal only as null against zero.
//
// Candidates are found through a trie over the fields they know, a level per field, most
// often known first: a member follows, at each level, the branch of its own value and the
// branch of the plans that do not know the field. A field every plan knows (a name) thus narrows
// the search at once, however many patterns of unknown fields the plans hold.
class MemberPairing {
 public:
  explicit MemberPairing(std::vector<Value> planned) : planned_(std::move(planned)) {
    std::vector<uint32_t> usable;
    for (uint32_t c = 0; c < planned_.size(); ++c) {
      const Value& p = planned_[c];
      if (!p.IsKnown() || p.IsNull()) continue;  // keeps nothing of its own
      if (usable.empty()) width_ = p.Length();
      if (p.Length() == width_) usable.push_back(c);
    }
    unknowns_.assign(planned_.size(), 0);
    // Each usable plan's key per field, or none where the field is not wholly known, or where
    // its members would hash alike once a null and the zero value are one (a set can then pair
    // its members otherwise than the hashes do).
    std::vector<std::vector<std::optional<size_t>>> keys(usable.size());
    std::vector<size_t> known(width_, 0);
    std::vector<std::unordered_set<size_t>> values(width_);
    for (size_t k = 0; k < usable.size(); ++k) {
      const Value& p = planned_[usable[k]];
      keys[k].resize(width_);
      for (size_t i = 0; i < width_; ++i) {
        const Value& f = p.Elements()[i];
        if (!f.IsWhollyKnown()) {
          ++unknowns_[usable[k]];
          continue;
        }
        bool distinct = true;
        const size_t h = LooseHash(f, &distinct);
        if (!distinct) continue;
        keys[k][i] = h;
        ++known[i];
        values[i].insert(h);
      }
    }
    order_.resize(width_);
    for (size_t i = 0; i < width_; ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
      if (known[a] != known[b]) return known[a] > known[b];
      return values[a].size() > values[b].size();
    });
    nodes_.emplace_back();
    for (size_t k = 0; k < usable.size(); ++k) {
      uint32_t node = 0;
      for (size_t d = 0; d < width_; ++d) {
        const auto& key = keys[k][order_[d]];
        uint32_t next = key ? Find(node, *key) : nodes_[node].wild;
        if (next == kNone) {
          next = uint32_t(nodes_.size());
          nodes_.emplace_back();
          if (key) {
            edges_.emplace(EdgeKey{node, *key}, next);
          } else {
            nodes_[node].wild = next;
          }
        }
        node = next;
      }
      nodes_[node].ids.push_back(usable[k]);
    }
  }

  // Pairs members[i] for each i of `open` whose `was` is still null.
  void Pair(const std::vector<Value>& members, const std::vector<size_t>& open,
            std::vector<const Value*>& was) {
    struct Fit {
      uint32_t rank;  // fewer unknown fields first, then exact before loose
      uint32_t cand;
      uint32_t member;  // its index in `left`
    };
    std::vector<size_t> left;
    std::vector<Fit> fits;
    std::vector<size_t> hashes(width_);
    std::vector<uint32_t> found;
    for (size_t i : open) {
      const Value& m = members[i];
      if (was[i] || !m.IsKnown() || m.IsNull() || m.Length() != width_) continue;
      const auto member = uint32_t(left.size());
      left.push_back(i);
      for (size_t f = 0; f < width_; ++f) hashes[f] = LooseHash(m.Elements()[f], nullptr);
      found.clear();
      Lookup(hashes, found);
      for (uint32_t c : found) {
        const Match match = Correlate(planned_[c], m);
        if (match == Match::None) continue;
        fits.push_back({uint32_t(unknowns_[c] * 2 + (match == Match::Exact ? 0 : 1)), c, member});
      }
    }
    if (fits.empty()) return;
    std::sort(fits.begin(), fits.end(), [](const Fit& a, const Fit& b) {
      if (a.rank != b.rank) return a.rank < b.rank;
      if (a.member != b.member) return a.member < b.member;
      return a.cand < b.cand;
    });
    // Each member's fits in order of preference, for the augmenting paths.
    std::vector<uint32_t> first(left.size() + 1, 0);
    for (const Fit& f : fits) ++first[f.member + 1];
    for (size_t k = 0; k < left.size(); ++k) first[k + 1] += first[k];
    std::vector<uint32_t> adjacent(fits.size());
    {
      std::vector<uint32_t> at(first.begin(), first.end() - 1);
      for (const Fit& f : fits) adjacent[at[f.member]++] = f.cand;
    }
    std::vector<uint32_t> owner(planned_.size(), kNone);  // the member holding a plan
    std::vector<uint32_t> held(left.size(), kNone);       // the plan a member holds
    // The preferred fits first, as far as they go without a choice made twice.
    for (const Fit& f : fits) {
      if (held[f.member] != kNone || owner[f.cand] != kNone) continue;
      held[f.member] = f.cand;
      owner[f.cand] = f.member;
    }
    // Then an augmenting path for each member left without one. A search that fails leaves the
    // pairing as it was, so what it visited stays unable to reach a free plan; only a success
    // makes the visited plans worth visiting again.
    std::vector<uint32_t> seen(planned_.size(), 0);
    uint32_t stamp = 1;
    struct Level {
      uint32_t member;
      uint32_t next;  // its next fit to try
    };
    std::vector<Level> path;
    std::vector<uint32_t> via;  // via[d]: the plan path[d].member would take
    for (uint32_t root = 0; root < left.size(); ++root) {
      if (held[root] != kNone || first[root] == first[root + 1]) continue;
      path.assign(1, {root, first[root]});
      via.clear();
      bool augmented = false;
      while (!path.empty() && !augmented) {
        Level& top = path.back();
        if (top.next == first[top.member + 1]) {
          path.pop_back();
          if (!via.empty()) via.pop_back();
          continue;
        }
        const uint32_t c = adjacent[top.next++];
        if (seen[c] == stamp) continue;
        seen[c] = stamp;
        via.push_back(c);
        if (owner[c] == kNone) {
          for (size_t d = 0; d < path.size(); ++d) {
            held[path[d].member] = via[d];
            owner[via[d]] = path[d].member;
          }
          augmented = true;
        } else {
          const uint32_t next_member = owner[c];
          path.push_back({next_member, first[next_member]});
        }
      }
      if (augmented) ++stamp;
    }
    for (size_t k = 0; k < left.size(); ++k) {
      if (held[k] != kNone) was[left[k]] = &planned_[held[k]];
    }
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct Node {
    uint32_t wild = kNone;      // the plans that do not know this level's field
    std::vector<uint32_t> ids;  // at the last level: the plans, in the reference's order
  };
  struct EdgeKey {
    uint32_t node;
    size_t key;
    bool operator==(const EdgeKey&) const = default;
  };
  struct EdgeHash {
    size_t operator()(const EdgeKey& e) const { return Mix(e.node, e.key); }
  };

  uint32_t Find(uint32_t node, size_t key) const {
    auto it = edges_.find(EdgeKey{node, key});
    return it == edges_.end() ? kNone : it->second;
  }

  // The plans whose known fields hash as the member's do.
  void Lookup(const std::vector<size_t>& hashes, std::vector<uint32_t>& out) const {
    std::vector<std::pair<uint32_t, size_t>> stack = {{0, 0}};
    while (!stack.empty()) {
      const auto [node, depth] = stack.back();
      stack.pop_back();
      const Node& n = nodes_[node];
      if (depth == width_) {
        out.insert(out.end(), n.ids.begin(), n.ids.end());
        continue;
      }
      if (n.wild != kNone) stack.emplace_back(n.wild, depth + 1);
      if (uint32_t next = Find(node, hashes[order_[depth]]); next != kNone) {
        stack.emplace_back(next, depth + 1);
      }
    }
  }

  std::vector<Value> planned_;
  std::vector<size_t> unknowns_;  // per plan: its fields not wholly known
  size_t width_ = 0;              // the members' fields
  std::vector<size_t> order_;     // the fields by level
  std::vector<Node> nodes_;
  std::unordered_map<EdgeKey, uint32_t, EdgeHash> edges_;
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
