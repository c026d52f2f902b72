#include "sdk/schema/nullness.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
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
// Candidates are found through a trie over the fields they know, one per number of unknown
// fields, a level per field, most often known first: a member follows, at each level, the branch
// of its own value (exactly, or every value equal to it as null against zero) and the branch of
// the plans that do not know the field. A field every plan knows (a name) thus narrows the
// search at once, however many patterns of unknown fields the plans hold. No list of fits is
// made: each node counts its plans still free (and those a search has visited), so a member
// takes its first free fit in a walk that skips the branches with none, at the cost of a first
// fit however many plans fit each member.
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
    // Each usable plan's keys per field, or none where the field is not wholly known, or where
    // its members would hash alike once a null and the zero value are one (a set can then pair
    // its members otherwise than the hashes do).
    std::vector<std::optional<Key>> keys(usable.size() * width_);
    std::vector<size_t> known(width_, 0);
    std::vector<std::unordered_set<size_t>> values(width_);
    for (size_t k = 0; k < usable.size(); ++k) {
      const Value& p = planned_[usable[k]];
      for (size_t i = 0; i < width_; ++i) {
        const Value& f = p.Elements()[i];
        if (!f.IsWhollyKnown()) {
          ++unknowns_[usable[k]];
          continue;
        }
        bool distinct = true;
        const size_t h = LooseHash(f, &distinct);
        if (!distinct) continue;
        keys[k * width_ + i] = Key{h, f.Hash()};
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
    roots_.assign(width_ + 1, kNone);
    // Past the first levels a plan's branch is mostly its own.
    nodes_.reserve(usable.size() * (width_ / 2 + 1));
    exact_.Reserve(nodes_.capacity());
    loose_.Reserve(nodes_.capacity());
    leaf_of_.assign(planned_.size(), kNone);
    owner_.assign(planned_.size(), kNone);
    seen_.assign(planned_.size(), 0);
    for (size_t k = 0; k < usable.size(); ++k) {
      const uint32_t c = usable[k];
      uint32_t& root = roots_[unknowns_[c]];
      if (root == kNone) root = NewNode(kNone);
      uint32_t node = root;
      for (size_t d = 0; d < width_; ++d) {
        const auto& key = keys[k * width_ + order_[d]];
        if (!key) {
          if (nodes_[node].wild == kNone) {
            const uint32_t wild = NewNode(node);
            nodes_[node].wild = wild;
          }
          node = nodes_[node].wild;
          continue;
        }
        auto [edge, fresh] = exact_.TryEmplace(node, key->exact, kNone);
        if (fresh) {
          const uint32_t next = NewNode(node);
          *edge = next;
          // Every value of the node equal to this one as null against zero, in one chain.
          auto [chain, first] = loose_.TryEmplace(node, key->loose, next);
          if (!first) {
            nodes_[next].sibling = *chain;
            *chain = next;
          }
        }
        node = *edge;
      }
      Node& leaf = nodes_[node];
      if (leaf.leaf == kNone) {
        leaf.leaf = uint32_t(leaves_.size());
        leaves_.emplace_back();
      }
      ++leaves_[leaf.leaf].end;
      leaf_of_[c] = node;
      for (uint32_t n = node; n != kNone; n = nodes_[n].parent) {
        ++nodes_[n].plans;
        ++nodes_[n].free;
      }
      ++free_;
    }
    // Each leaf's plans in one array, in the reference's order.
    uint32_t at = 0;
    for (Leaf& leaf : leaves_) {
      leaf.begin = leaf.first_free = at;
      at += leaf.end;
      leaf.end = leaf.begin;
    }
    leaf_ids_.resize(at);
    for (const uint32_t c : usable) leaf_ids_[leaves_[nodes_[leaf_of_[c]].leaf].end++] = c;
  }

  // Pairs members[i] for each i of `open` whose `was` is still null.
  void Pair(const std::vector<Value>& members, const std::vector<size_t>& open,
            std::vector<const Value*>& was) {
    if (free_ == 0) return;
    std::vector<Probe> left;
    std::vector<size_t> loose, exact;
    loose.reserve(open.size() * width_);
    exact.reserve(open.size() * width_);
    for (size_t i : open) {
      const Value& m = members[i];
      if (was[i] || !m.IsKnown() || m.IsNull() || m.Length() != width_) continue;
      left.push_back({i, &m, loose.data() + loose.size(), exact.data() + exact.size()});
      for (const auto& f : m.Elements()) {
        loose.push_back(LooseHash(f, nullptr));
        exact.push_back(f.Hash());
      }
    }
    std::vector<uint32_t> held(left.size(), kNone);  // the plan a member holds
    // The preferred fits first, as far as they go without a choice made twice: tier by tier
    // (fewer unknown fields, then exact before loose), each member still without a plan takes
    // its first free fit of the tier.
    const auto tiers = uint32_t(2 * roots_.size());
    Cursor cursor;
    for (uint32_t tier = 0; tier < tiers && free_ > 0; ++tier) {
      if (roots_[tier / 2] == kNone) continue;
      for (uint32_t k = 0; k < left.size() && free_ > 0; ++k) {
        if (held[k] != kNone) continue;
        cursor.Reset(tier, tier + 1);
        const uint32_t c = Next(cursor, left[k], Want::Free);
        if (c == kNone) continue;
        Take(c);
        held[k] = c;
        owner_[c] = k;
      }
    }
    // Then an augmenting path for each member left without one: a member on the path takes a
    // free fit of its own if it has one, or else the plan of another member, who moves on in
    // turn. A search that fails leaves the pairing as it was, so what it visited stays unable
    // to reach a free plan; only a success makes the visited plans worth visiting again.
    struct Level {
      uint32_t member;
      Cursor held_fits;  // its fits that other members hold, not visited yet
    };
    std::vector<Level> path;
    std::vector<uint32_t> via;  // via[d]: the plan path[d].member would take
    for (uint32_t root = 0; root < left.size() && free_ > 0; ++root) {
      if (held[root] != kNone) continue;
      path.clear();
      via.clear();
      auto visit = [&](uint32_t member) {
        // Its free fits first: a path ends at the first one found.
        cursor.Reset(0, tiers);
        const uint32_t c = Next(cursor, left[member], Want::Free);
        path.push_back({member, {}});
        path.back().held_fits.Reset(0, tiers);
        return c;
      };
      uint32_t end = visit(root);
      while (end == kNone && !path.empty()) {
        Level& top = path.back();
        const uint32_t c = Next(top.held_fits, left[top.member], Want::Held);
        if (c == kNone) {
          path.pop_back();
          if (!via.empty()) via.pop_back();
          continue;
        }
        MarkSeen(c);
        via.push_back(c);
        end = visit(owner_[c]);
      }
      if (end == kNone) continue;
      via.push_back(end);
      Take(end);
      for (size_t d = 0; d < path.size(); ++d) {
        held[path[d].member] = via[d];
        owner_[via[d]] = path[d].member;
      }
      ++stamp_;
    }
    for (size_t k = 0; k < left.size(); ++k) {
      if (held[k] != kNone) was[left[k].index] = &planned_[held[k]];
    }
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct Key {
    size_t loose;  // a null and the zero value alike
    size_t exact;
  };
  struct Node {
    uint32_t parent;
    uint32_t wild = kNone;     // the plans that do not know this level's field
    uint32_t sibling = kNone;  // the next child of the parent equal to this one but exactly
    uint32_t leaf = kNone;     // at the last level: its plans in leaves_
    uint32_t plans = 0;        // in its branch
    uint32_t free = 0;         // of those, held by no member
    uint32_t stamp = 0;        // the search that `seen` counts for
    uint32_t seen = 0;         // held plans of the branch that search has visited
  };
  struct Leaf {  // its plans: leaf_ids_[begin, end)
    uint32_t begin = 0;
    uint32_t end = 0;
    uint32_t first_free = 0;  // those before it are held
  };
  // (node, key) to a node, in one array probed linearly: every member looks its value up at
  // each level of every trie it walks, and a table of linked nodes costs a cache miss or two more
  // per lookup than one slot does.
  class Edges {
   public:
    void Reserve(size_t n) {
      size_t cap = 16;
      while (cap < 2 * n) cap *= 2;
      slots_.assign(cap, Slot{});
      size_ = 0;
    }
    // The target of (node, key), set to `target` where there was none; true where it was set.
    std::pair<uint32_t*, bool> TryEmplace(uint32_t node, size_t key, uint32_t target) {
      if (2 * (size_ + 1) > slots_.size()) Grow();
      Slot& s = slots_[Index(node, key)];
      if (s.node != kNone) return {&s.target, false};
      s = Slot{key, node, target};
      ++size_;
      return {&s.target, true};
    }
    uint32_t Find(uint32_t node, size_t key) const {
      const Slot& s = slots_[Index(node, key)];
      return s.node == kNone ? kNone : s.target;
    }

   private:
    struct Slot {
      size_t key = 0;
      uint32_t node = kNone;  // kNone: empty
      uint32_t target = kNone;
    };
    // The slot of (node, key), or the empty one where it would go.
    size_t Index(uint32_t node, size_t key) const {
      const size_t mask = slots_.size() - 1;
      for (size_t i = Mix(node, key) & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.node == kNone || (s.node == node && s.key == key)) return i;
      }
    }
    void Grow() {
      std::vector<Slot> old = std::move(slots_);
      Reserve(std::max<size_t>(old.size(), 8));
      for (const Slot& s : old) {
        if (s.node != kNone) *TryEmplace(s.node, s.key, s.target).first = s.target;
      }
    }
    std::vector<Slot> slots_;
    size_t size_ = 0;
  };

  // A member about to be paired, with its fields' keys.
  struct Probe {
    size_t index;  // in the new set's members
    const Value* value;
    const size_t* loose;  // per field
    const size_t* exact;
  };

  // Where a walk over a member's fits stands: tiers [tier, end) still to walk after the one
  // whose branches are on the stack. Tier 2u holds the exact fits among plans with u unknown
  // fields, tier 2u + 1 the loose ones.
  struct Frame {
    uint32_t node;
    uint32_t depth;
    uint32_t pos;  // at a leaf: its next plan in leaf_ids_
  };
  struct Cursor {
    uint32_t tier = 0;
    uint32_t end = 0;
    uint32_t current = 0;
    std::vector<Frame> stack;
    void Reset(uint32_t from, uint32_t to) {
      tier = from;
      end = to;
      stack.clear();
    }
  };
  enum class Want { Free, Held };  // free plans, or held ones this search has not visited

  uint32_t NewNode(uint32_t parent) {
    nodes_.push_back(Node{.parent = parent});
    return uint32_t(nodes_.size() - 1);
  }

  bool Worth(const Node& n, Want want) const {
    if (want == Want::Free) return n.free > 0;
    return n.plans - n.free > (n.stamp == stamp_ ? n.seen : 0);
  }

  void Take(uint32_t c) {
    for (uint32_t n = leaf_of_[c]; n != kNone; n = nodes_[n].parent) --nodes_[n].free;
    --free_;
  }

  void MarkSeen(uint32_t c) {
    seen_[c] = stamp_;
    for (uint32_t n = leaf_of_[c]; n != kNone; n = nodes_[n].parent) {
      Node& node = nodes_[n];
      if (node.stamp != stamp_) {
        node.stamp = stamp_;
        node.seen = 0;
      }
      ++node.seen;
    }
  }

  // The member's next fit that is as wanted, in order of preference; kNone when there is none.
  uint32_t Next(Cursor& cur, const Probe& m, Want want) {
    for (;;) {
      if (cur.stack.empty()) {
        if (cur.tier >= cur.end) return kNone;
        cur.current = cur.tier++;
        if (uint32_t root = roots_[cur.current / 2]; root != kNone) {
          cur.stack.push_back({root, 0, 0});
        }
        continue;
      }
      Frame& f = cur.stack.back();
      const Node& n = nodes_[f.node];
      if (!Worth(n, want)) {
        cur.stack.pop_back();
        continue;
      }
      const bool exact = cur.current % 2 == 0;
      if (f.depth == width_) {
        Leaf& leaf = leaves_[n.leaf];
        while (leaf.first_free < leaf.end && owner_[leaf_ids_[leaf.first_free]] != kNone) {
          ++leaf.first_free;
        }
        f.pos = std::max(f.pos, want == Want::Free ? leaf.first_free : leaf.begin);
        while (f.pos < leaf.end) {
          const uint32_t c = leaf_ids_[f.pos++];
          const bool is_free = owner_[c] == kNone;
          if (want == Want::Free ? !is_free : is_free || seen_[c] == stamp_) continue;
          const Match match = Correlate(planned_[c], *m.value);
          // A loose tier meets the exact fits again only where they are held or visited.
          if (match == Match::None || (exact && match != Match::Exact)) continue;
          return c;
        }
        cur.stack.pop_back();
        continue;
      }
      const uint32_t node = f.node;
      const uint32_t depth = f.depth;
      cur.stack.pop_back();
      const size_t field = order_[depth];
      // The member's own value's branches are walked before the unknown one's.
      if (uint32_t wild = nodes_[node].wild; wild != kNone) {
        cur.stack.push_back({wild, depth + 1, 0});
      }
      if (exact) {
        if (uint32_t next = exact_.Find(node, m.exact[field]); next != kNone) {
          cur.stack.push_back({next, depth + 1, 0});
        }
      } else {
        for (uint32_t next = loose_.Find(node, m.loose[field]); next != kNone;
             next = nodes_[next].sibling) {
          if (Worth(nodes_[next], want)) cur.stack.push_back({next, depth + 1, 0});
        }
      }
    }
  }

  std::vector<Value> planned_;
  std::vector<size_t> unknowns_;  // per plan: its fields not wholly known
  size_t width_ = 0;              // the members' fields
  std::vector<size_t> order_;     // the fields by level
  std::vector<uint32_t> roots_;   // per number of unknown fields
  std::vector<Node> nodes_;
  std::vector<Leaf> leaves_;
  std::vector<uint32_t> leaf_ids_;
  Edges exact_;                    // (node, exact key) to its child
  Edges loose_;                    // (node, loose key) to the first of its children's chain
  std::vector<uint32_t> leaf_of_;  // per plan
  std::vector<uint32_t> owner_;    // per plan: the member holding it
  std::vector<uint32_t> seen_;     // per plan: the last search that visited it
  uint32_t stamp_ = 1;
  size_t free_ = 0;  // plans held by no member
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
