/*
 * Judges a provider's plan and apply answers by rules modelled on Terraform's own and returns the
 * findings as text, an empty list meaning none. A block schema drives recursive walks that step
 * through the values being compared side by side and carry a Path for the messages. CheckPlan uses
 * PlanChecker to weigh a plan against configuration and prior state, while CheckApply and
 * CheckFinalPlan share ObjectCompatible, which weighs a later value against the planned one.
 * ImpliedType and ProposedNew derive from the same schema the object type and the merged proposal.
 * The walks append to one vector, so findings come out in walk order.
 */
#include "sdk/framework_tests/plancheck.h"

#include <algorithm>
#include <map>

#include "base/fmt/fmt.h"
#include "sdk/values/codec.h"

namespace sdk::framework_tests {

using values::Path;
using values::Type;
using values::Value;

namespace {

// A type that does not parse becomes dynamic instead of failing, so the error never reaches the
// caller.
Type AttrType(const tf::Attribute& a) {
  auto [t, err] = Type::FromJSON(a.type);
  return err ? Type::Dynamic() : t;
}

// Unknown and null both count as not present, so a caller that must tell them apart has to test
// for unknown itself.
bool Present(const Value& v) {
  return v.IsKnown() && !v.IsNull();
}

// Lets a walk go on below an object that is not there: on a create, where prior is null, each
// attribute reads as a typed null, and below an unknown object each reads as unknown.
Value AttrOf(const Value& obj, const std::string& name, const Type& t) {
  if (obj.IsUnknown()) return Value::Unknown(t);
  if (obj.IsNull()) return Value::Null(t);
  return obj.GetAttr(name);
}

std::string Where(const Path& p) {
  return p.empty() ? "(root)" : p.String();
}

// The empty text, 0, false, or an empty collection.
bool IsZeroValue(const Value& v) {
  // Null is not a zero value here; NullOrZero is the test that joins the two. Objects fall through
  // to false at the end, even when all their attributes are zero.
  if (!v.IsKnown() || v.IsNull()) return false;
  const Type& t = v.type();
  if (t.IsList() || t.IsSet() || t.IsMap()) return v.Length() == 0;
  if (t == Type::String()) return v.AsString().empty();
  if (t == Type::Bool()) return !v.AsBool();
  if (t == Type::Number()) return v.AsNumber().IsZero();
  return false;
}

}  // namespace

// Recurses into nested blocks and wraps each inner object by its nesting mode. Since emplace keeps
// the first entry, an attribute wins over a block of the same name.
Type ImpliedType(const tf::Block& block) {
  std::map<std::string, Type> attrs;
  for (const auto& a : block.attributes) attrs.emplace(a.name, AttrType(a));
  for (const auto& nb : block.block_types) {
    Type inner = ImpliedType(nb.block);
    switch (nb.nesting) {
      case tf::NestedBlock::NestingMode::kList:
        attrs.emplace(nb.type_name, Type::List(inner));
        break;
      case tf::NestedBlock::NestingMode::kSet:
        attrs.emplace(nb.type_name, Type::Set(inner));
        break;
      case tf::NestedBlock::NestingMode::kMap:
        attrs.emplace(nb.type_name, Type::Map(inner));
        break;
      default:
        // Modes without a collection hold the inner object itself, not a collection of one.
        attrs.emplace(nb.type_name, inner);
    }
  }
  return Type::Object(std::move(attrs));
}

// Merges the configuration over the prior state. A null or unknown configuration has no attributes
// to merge and is returned as it is.
Value ProposedNew(const tf::Block& block, const Value& prior, const Value& config) {
  if (!Present(config)) return config;
  std::map<std::string, Value> out;
  for (const auto& a : block.attributes) {
    Type t = AttrType(a);
    Value c = config.GetAttr(a.name);
    Value p = AttrOf(prior, a.name, t);
    // The prior value is taken only for a computed attribute left null in the configuration. With
    // prior "a", a null gives "a" while a configured "b" stays "b"; without a prior object the
    // null stays null.
    out.emplace(a.name, (a.computed && c.IsNull() && Present(prior)) ? p : c);
  }
  for (const auto& nb : block.block_types) {
    Value c = config.GetAttr(nb.type_name);
    Type t = c.type();
    Value p = Present(prior) ? prior.GetAttr(nb.type_name) : Value::Null(t);
    // List elements are paired with prior ones by position. With one prior element and two
    // configured, the second merges against a null prior, so its unset computed attributes stay
    // null.
    if (nb.nesting == tf::NestedBlock::NestingMode::kList && Present(c)) {
      std::vector<Value> elems;
      for (size_t i = 0; i < c.Length(); ++i) {
        const Value* pe = Present(p) ? p.FindIndex(static_cast<int64_t>(i)) : nullptr;
        elems.push_back(
            ProposedNew(nb.block, pe ? *pe : Value::Null(c.Elements()[i].type()), c.Elements()[i]));
      }
      // The element type comes from the configured list, not from the elements, so an empty list
      // keeps its type too.
      out.emplace(nb.type_name, Value::List(t.ElementType(), std::move(elems)));
    } else if (nb.nesting == tf::NestedBlock::NestingMode::kSingle && Present(c)) {
      out.emplace(nb.type_name, ProposedNew(nb.block, p, c));
    } else {
      // Every other case takes the configured value whole, so a set's members get nothing from the
      // prior state.
      out.emplace(nb.type_name, c);
    }
  }
  return Value::Object(std::move(out));
}

namespace {

bool NullOrZero(const Value& v) {
  return v.IsNull() || IsZeroValue(v);
}

// Returns a pointer into the block's own vector, valid only as long as the block. A null block
// means the value is not a block's object, and then nothing is found.
const tf::Attribute* FindAttribute(const tf::Block* block, const std::string& name) {
  if (!block) return nullptr;
  for (const auto& a : block->attributes) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

const tf::NestedBlock* FindBlockType(const tf::Block* block, const std::string& name) {
  if (!block) return nullptr;
  for (const auto& nb : block->block_types) {
    if (nb.type_name == name) return &nb;
  }
  return nullptr;
}

// Whether a configured value's known parts disagree with the stored one, a null and the zero
// value being one value. In a block (`block` set) a computed attribute left null is the stored
// one's, as Terraform's proposed new state has it.
bool KnownPartsDiffer(const Value& c, const Value& p, const tf::Block* block) {
  // An unknown on either side may still turn out equal, so it never counts as a difference.
  if (!c.IsKnown() || !p.IsKnown()) return false;
  // Must come before the next test, which would report a null against "" or an empty list as a
  // difference.
  if (NullOrZero(c) && NullOrZero(p)) return false;
  if (c.IsNull() || p.IsNull()) return true;
  const Type& t = c.type();
  if (!(t == p.type())) return true;
  if (t.IsObject()) {
    for (const auto& [name, at] : t.Attributes()) {
      Value ca = c.GetAttr(name);
      const tf::Attribute* a = FindAttribute(block, name);
      if (a && a->computed && ca.IsNull()) continue;
      const tf::NestedBlock* nb = FindBlockType(block, name);
      // The block is handed down only where the name is a block type. Inside an object-typed
      // attribute it becomes null, and the exemption for computed attributes ends there.
      if (KnownPartsDiffer(ca, p.GetAttr(name), nb ? &nb->block : nullptr)) return true;
    }
    return false;
  }
  if (t.IsList()) {
    if (c.Length() != p.Length()) return true;
    for (size_t i = 0; i < c.Length(); ++i) {
      // The elements of a block list are objects of that same block, so the block is passed on
      // unchanged.
      if (KnownPartsDiffer(c.Elements()[i], p.Elements()[i], block)) return true;
    }
    return false;
  }
  if (t.IsMap()) {
    if (c.Length() != p.Length()) return true;
    for (const auto& [k, ce] : c.MapEntries()) {
      const Value* pe = p.FindKey(k);
      if (!pe || KnownPartsDiffer(ce, *pe, block)) return true;
    }
    return false;
  }
  if (t.IsSet()) {
    if (c.Length() != p.Length()) return true;
    for (const auto& ce : c.Elements()) {
      // A member with an unknown inside cannot be looked up by value, so it is skipped. The other
      // members must be found exactly, without the null and zero leniency that lists have.
      if (!ce.IsWhollyKnown()) continue;
      const auto& pe = p.Elements();
      if (std::find(pe.begin(), pe.end(), ce) == pe.end()) return true;
    }
    return false;
  }
  return !(c == p);
}

// The one place the provider plans a list unknown as a whole where the configuration holds an
// unknown: on a stored list of the same length that some element's known parts disagree with
// at its position, which a suppressor may yet judge the same list in another order.
bool WholeUnknownListTolerated(const Value& c, const Value& p, const tf::Block* block) {
  // A wholly known list never qualifies. For a configured ["a", unknown], a stored ["b", "c"]
  // gives true because "a" and "b" differ, while a stored ["a", "c"] gives false.
  if (!c.type().IsList() || !Present(c) || c.IsWhollyKnown()) return false;
  if (!Present(p) || p.Length() != c.Length()) return false;
  for (size_t i = 0; i < c.Length(); ++i) {
    if (KnownPartsDiffer(c.Elements()[i], p.Elements()[i], block)) return true;
  }
  return false;
}

// The configured value with any of its zero values ("", 0, false, [], {}) planned unknown.
bool UnknownForZeros(const Value& c, const Value& n) {
  if (c == n) return true;
  // The leniency runs one way: a configured "" may be planned unknown, but a configured "x" or
  // null may not.
  if (n.IsUnknown()) return IsZeroValue(c);
  if (!Present(c) || !Present(n) || !(c.type() == n.type())) return false;
  const Type& t = c.type();
  if (t.IsObject()) {
    for (const auto& [name, at] : t.Attributes()) {
      if (!UnknownForZeros(c.GetAttr(name), n.GetAttr(name))) return false;
    }
    return true;
  }
  if (t.IsList()) {
    if (c.Length() != n.Length()) return false;
    for (size_t i = 0; i < c.Length(); ++i) {
      if (!UnknownForZeros(c.Elements()[i], n.Elements()[i])) return false;
    }
    return true;
  }
  if (t.IsMap()) {
    if (c.Length() != n.Length()) return false;
    for (const auto& [k, ce] : c.MapEntries()) {
      const Value* ne = n.FindKey(k);
      if (!ne || !UnknownForZeros(ce, *ne)) return false;
    }
    return true;
  }
  // Sets end here unless they were equal at the top, since their members have no position or key
  // to pair them by.
  return false;
}

// A set written as a value whose members not wholly known are planned with unknown in place of
// configured zero values, so that the final plan holds whether such a member turns out to be a
// stored one (its nulls kept) or a new one. Members correlate as the host correlates them.
bool SetMembersTolerated(const Value& c, const Value& n) {
  if (!c.type().IsSet() || !Present(c) || !Present(n)) return false;
  auto fits = [](const Value& ce, const Value& ne) {
    // A wholly known member must be planned exactly; only one with an unknown inside may have its
    // zero values planned unknown.
    return ce == ne || (!ce.IsWhollyKnown() && UnknownForZeros(ce, ne));
  };
  const auto& ces = c.Elements();
  const auto& nes = n.Elements();
  std::vector<bool> config_met(ces.size(), false);
  for (const auto& ne : nes) {
    bool met = false;
    for (size_t i = 0; i < ces.size(); ++i) {
      // The loop does not stop at the first fit, because one planned member may fit several
      // configured ones and each of those has to be marked.
      if (fits(ces[i], ne)) met = config_met[i] = true;
    }
    if (!met) return false;
  }
  // The loop above rejects a planned member that fits nothing configured; this rejects a
  // configured member that no planned one fits. The two counts need not be equal.
  return std::all_of(config_met.begin(), config_met.end(), [](bool b) { return b; });
}

// Walks the schema once per plan: Block hands each attribute to Attribute and each nested block to
// NestedBlock, which calls Block again for the objects inside. It carries no state between calls
// except the findings it appends.
class PlanChecker {
 public:
  // Both arguments are kept by reference, so they must outlive the checker.
  PlanChecker(const std::vector<std::string>& defaulted, std::vector<std::string>& out)
      : defaulted_(defaulted), out_(out) {}

  // `names` is the block's place among the attributes' names ("", "target."), as the defaulted
  // attributes are named.
  void Block(const tf::Block& block, const Value& prior, const Value& config, const Value& planned,
             const Path& path, const std::string& names) {
    // Whether the object exists is decided afresh at each level. A list element added to a stored
    // resource has a null prior, so its attributes are judged as on a create.
    for (const auto& a : block.attributes) {
      Type t = AttrType(a);
      Attribute(a, Present(prior), AttrOf(config, a.name, t), AttrOf(prior, a.name, t),
                AttrOf(planned, a.name, t), path.Attr(a.name), names + a.name);
    }
    for (const auto& nb : block.block_types) NestedBlock(nb, prior, config, planned, path, names);
  }

 private:
  // Whether the provider computes the attribute: computed in the schema, and not only because
  // it has a default.
  bool Computes(const tf::Attribute& a, const std::string& name) const {
    // Names carry no element index, so a single entry such as "target.port" covers that attribute
    // in every element of the list "target".
    return a.computed && std::find(defaulted_.begin(), defaulted_.end(), name) == defaulted_.end();
  }

  // Runs through the accepted cases in order and returns at the first that holds; what is left is
  // reported. Later tests rely on earlier ones, for instance on the configured value no longer
  // being null.
  void Attribute(const tf::Attribute& a, bool existing, const Value& c, const Value& p,
                 const Value& n, const Path& ap, const std::string& name) {
    if (n == c) return;
    // Keeping the stored value over a differing configured one is accepted: config "A", prior "a",
    // planned "a" passes. A null prior is left to the narrower zero value rule below.
    if (n == p && !p.IsNull() && !c.IsNull()) return;
    // The configuration has no say over an attribute that is computed and not optional, so the
    // plan may hold anything.
    if (a.computed && !a.optional) return;
    // An optional computed attribute left unset is the provider's to fill, whether with a known
    // value or an unknown.
    if (c.IsNull() && a.computed) return;
    // Sensitive values are not shown, as the host words its findings.
    if (c.IsNull()) {
      // The value brings its own trailing space, so leaving it out for a sensitive attribute does
      // not leave two spaces in the message.
      out_.push_back(base::Sprintf("%s: planned value %sfor a non-computed attribute", Where(ap),
                                   a.sensitive ? "" : n.String() + " "));
      return;
    }
    const bool computes = Computes(a, name);
    // An existing object's null kept where the configuration writes the zero value: one value
    // to a Go SDK provider's diff, for an attribute the provider does not compute.
    if (!computes && existing && n.IsNull() && p.IsNull() && IsZeroValue(c)) return;
    // The empty text of an optional computed text reads as unset, as a Go SDK provider reads
    // it: unknown on a create, the stored value otherwise.
    if (computes && a.optional && c.type() == Type::String() && c.IsKnown() &&
        c.AsString().empty() && (existing ? n == p : n.IsUnknown())) {
      return;
    }
    // No block is passed because this is an attribute's list, so a null inside its elements gets
    // no exemption as a computed attribute.
    if (n.IsUnknown() && WholeUnknownListTolerated(c, p, nullptr)) return;
    if (SetMembersTolerated(c, n)) return;
    if (a.sensitive) {
      out_.push_back(base::Sprintf("%s: sensitive planned value does not match config value%s",
                                   Where(ap), p.IsNull() ? "" : " nor prior value"));
    } else if (p.IsNull()) {
      out_.push_back(base::Sprintf("%s: planned value %s does not match config value %s", Where(ap),
                                   n.String(), c.String()));
    } else {
      out_.push_back(
          base::Sprintf("%s: planned value %s does not match config value %s nor prior "
                        "value %s",
                        Where(ap), n.String(), c.String(), p.String()));
    }
  }

  void NestedBlock(const tf::NestedBlock& nb, const Value& prior, const Value& config,
                   const Value& planned, const Path& path, const std::string& names) {
    Path bp = path.Attr(nb.type_name);
    std::string inner = names + nb.type_name + ".";
    // An outer object that is not present gives a null here, so the tests below need no separate
    // case for it.
    Value c = Present(config) ? config.GetAttr(nb.type_name) : Value::Null(Type::Dynamic());
    Value p = Present(prior) ? prior.GetAttr(nb.type_name) : Value::Null(c.type());
    Value n = Present(planned) ? planned.GetAttr(nb.type_name) : Value::Null(c.type());
    if (n == c) return;
    // With the blocks themselves unknown in the configuration there is no count or content to hold
    // the plan to.
    if (c.IsUnknown()) return;
    if (n.IsUnknown()) {
      if (nb.nesting == tf::NestedBlock::NestingMode::kList &&
          WholeUnknownListTolerated(c, p, &nb.block)) {
        return;
      }
      out_.push_back(
          base::Sprintf("%s: attribute representing nested block must not be unknown itself; "
                        "set nested attribute values to unknown instead",
                        Where(bp)));
      return;
    }
    switch (nb.nesting) {
      case tf::NestedBlock::NestingMode::kList: {
        if (n.IsNull()) {
          out_.push_back(
              base::Sprintf("%s: a list of nested blocks must be empty to indicate no "
                            "blocks, not null",
                            Where(bp)));
          return;
        }
        // A null configuration counts as zero blocks, so an empty planned list agrees with it.
        size_t cl = c.IsNull() ? 0 : c.Length();
        if (n.Length() != cl) {
          out_.push_back(
              base::Sprintf("%s: block count in plan (%d) disagrees with count in config "
                            "(%d)",
                            Where(bp), n.Length(), cl));
          // Stops here because the loop below indexes the planned elements by the configured
          // count.
          return;
        }
        for (size_t i = 0; i < cl; ++i) {
          // An element past the end of the prior list gets a null prior. With one stored and two
          // configured, the second is checked as new.
          const Value* pe = Present(p) ? p.FindIndex(static_cast<int64_t>(i)) : nullptr;
          Block(nb.block, pe ? *pe : Value::Null(c.Elements()[i].type()), c.Elements()[i],
                n.Elements()[i], bp.Index(static_cast<int64_t>(i)), inner);
        }
        return;
      }
      case tf::NestedBlock::NestingMode::kSet: {
        size_t cl = c.IsNull() ? 0 : c.Length();
        size_t nl = n.IsNull() ? 0 : n.Length();
        // Only the count and whether a member is itself unknown are checked for sets; their
        // attributes are not compared. A wrong count does not return, so unknown members are still
        // reported.
        if (nl != cl) {
          out_.push_back(base::Sprintf("%s: count in plan (%d) disagrees with count in config (%d)",
                                       Where(bp), nl, cl));
        }
        if (n.IsNull()) return;
        for (const auto& e : n.Elements()) {
          if (e.IsUnknown()) {
            out_.push_back(
                base::Sprintf("%s: element representing nested block must not be unknown "
                              "itself; set nested attribute values to unknown instead",
                              Where(bp)));
          }
        }
        return;
      }
      default:
        // A block on one side only is still walked, since AttrOf turns the absent side into nulls.
        // A planned block that is not configured then shows up as values planned for attributes
        // the configuration leaves null.
        if (!c.IsNull() || !n.IsNull()) Block(nb.block, p, c, n, bp, inner);
    }
  }

  const std::vector<std::string>& defaulted_;
  std::vector<std::string>& out_;
};

// As the host correlates set elements: each planned element must fit some actual one and each
// actual one some planned one (elements have no identity apart from their values).
template <class Fits>
void SetsCompatible(const Value& planned, const Value& actual, const Path& path,
                    std::vector<std::string>& out, Fits fits) {
  // The caller's `fits` decides what matches, so plain values and nested blocks share this. Every
  // pair is tried, because an element may match several on the other side and all of them have to
  // be marked.
  const auto& pe = planned.Elements();
  const auto& ae = actual.Elements();
  std::vector<bool> planned_met(pe.size(), false);
  std::vector<bool> actual_met(ae.size(), false);
  for (size_t i = 0; i < pe.size(); ++i) {
    for (size_t j = 0; j < ae.size(); ++j) {
      if (fits(pe[i], ae[j])) planned_met[i] = actual_met[j] = true;
    }
  }
  bool unmet = false;
  for (size_t i = 0; i < pe.size(); ++i) {
    if (planned_met[i]) continue;
    unmet = true;
    out.push_back(
        base::Sprintf("%s: planned set element %s does not correlate with any element in actual",
                      Where(path), pe[i].String()));
  }
  // When a planned element is unmet, the unmatched actual ones are left out. Planned {"a"} against
  // actual {"b"} gives one finding, about "a".
  if (unmet) return;
  for (size_t j = 0; j < ae.size(); ++j) {
    if (actual_met[j]) continue;
    out.push_back(
        base::Sprintf("%s: actual set element %s does not correlate with any element in plan",
                      Where(path), ae[j].String()));
  }
}

// Terraform's assertValueCompatible: what a later value may be of a planned one.
void ValueCompatible(const Value& planned, const Value& actual, const Path& path,
                     std::vector<std::string>& out) {
  // An unknown promises nothing, so any later value fits it, null included.
  if (planned.type().IsDynamic() || planned.IsUnknown()) return;
  if (planned.IsNull()) {
    if (!actual.IsNull()) {
      out.push_back(base::Sprintf("%s: was null, but now %s", Where(path), actual.String()));
    }
    return;
  }
  if (actual.IsNull()) {
    out.push_back(base::Sprintf("%s: was %s, but now null", Where(path), planned.String()));
    return;
  }
  if (actual.IsUnknown()) {
    out.push_back(base::Sprintf("%s: was known, but now unknown", Where(path)));
    return;
  }
  // From here both values are known and not null, which the descent into their parts relies on.
  const Type& t = planned.type();
  if (t.IsPrimitive()) {
    if (!(planned == actual)) {
      out.push_back(
          base::Sprintf("%s: was %s, but now %s", Where(path), planned.String(), actual.String()));
    }
  } else if (t.IsObject()) {
    for (const auto& [name, at] : t.Attributes()) {
      ValueCompatible(planned.GetAttr(name), actual.GetAttr(name), path.Attr(name), out);
    }
  } else if (t.IsMap()) {
    for (const auto& [k, e] : planned.MapEntries()) {
      const Value* a = actual.FindKey(k);
      if (!a) {
        out.push_back(base::Sprintf("%s: element %q has vanished", Where(path), k));
      } else {
        ValueCompatible(e, *a, path.Key(k), out);
      }
    }
    // The loop above sees only planned keys, so keys that exist only in the actual map need a
    // second pass.
    for (const auto& [k, e] : actual.MapEntries()) {
      if (!planned.FindKey(k)) {
        out.push_back(base::Sprintf("%s: new element %q has appeared", Where(path), k));
      }
    }
  } else if (t.IsSet()) {
    SetsCompatible(planned, actual, path, out, [](const Value& p, const Value& a) {
      // The messages serve only as a yes or no for this pair and are dropped, which is why the
      // path can be empty.
      std::vector<std::string> problems;
      ValueCompatible(p, a, Path(), problems);
      return problems.empty();
    });
    // Matching alone lets planned {unknown} fit actual {"a", "b"}, as both fit the one unknown;
    // the length catches it. A shorter actual set is accepted, since planned {unknown, "a"} may
    // turn out to be just {"a"}.
    if (planned.Length() < actual.Length()) {
      out.push_back(base::Sprintf("%s: length changed from %d to %d", Where(path), planned.Length(),
                                  actual.Length()));
    }
  } else {
    const size_t pl = planned.Length();
    const size_t al = actual.Length();
    for (size_t i = 0; i < pl; ++i) {
      // Each missing position gets its own finding: three planned and one actual reports elements
      // 1 and 2.
      if (i >= al) {
        out.push_back(base::Sprintf("%s: element %d has vanished", Where(path), i));
        continue;
      }
      ValueCompatible(planned.Elements()[i], actual.Elements()[i],
                      path.Index(static_cast<int64_t>(i)), out);
    }
    for (size_t i = pl; i < al; ++i) {
      out.push_back(base::Sprintf("%s: new element %d has appeared", Where(path), i));
    }
  }
}

// Terraform's assertObjectCompatible: attributes by value, nested blocks by their nesting mode.
void ObjectCompatible(const tf::Block& block, const Value& planned, const Value& actual,
                      const Path& path, std::vector<std::string>& out) {
  if (planned.IsNull() && !actual.IsNull()) {
    out.push_back(base::Sprintf("%s: was absent, but now present", Where(path)));
    return;
  }
  if (actual.IsNull() && !planned.IsNull()) {
    out.push_back(base::Sprintf("%s: was present, but now absent", Where(path)));
    return;
  }
  // An unknown object's attributes and blocks are all unknown, so anything fits.
  if (planned.IsNull() || planned.IsUnknown()) return;
  // Below an unknown actual object every part reads as unknown, so a known planned attribute is
  // reported while an unknown planned one still fits.
  auto part = [&actual](const Value& p, const std::string& name) {
    return actual.IsUnknown() ? Value::Unknown(p.type()) : actual.GetAttr(name);
  };
  for (const auto& a : block.attributes) {
    Value pv = planned.GetAttr(a.name);
    Path ap = path.Attr(a.name);
    // Collected apart from `out` so that all findings within a sensitive attribute can be replaced
    // by one that shows no value.
    std::vector<std::string> problems;
    ValueCompatible(pv, part(pv, a.name), ap, problems);
    // As the host words it, so that no sensitive value is shown.
    if (a.sensitive && !problems.empty()) {
      out.push_back(base::Sprintf("%s: inconsistent values for sensitive attribute", Where(ap)));
    } else {
      out.insert(out.end(), problems.begin(), problems.end());
    }
  }
  for (const auto& nb : block.block_types) {
    Value pv = planned.GetAttr(nb.type_name);
    Value av = part(pv, nb.type_name);
    Path bp = path.Attr(nb.type_name);
    switch (nb.nesting) {
      case tf::NestedBlock::NestingMode::kList: {
        // Elements are compared only when both lists are known and not null. Unknowns left in an
        // applied value are reported by UnknownsAfterApply instead.
        if (!pv.IsKnown() || !av.IsKnown() || pv.IsNull() || av.IsNull()) break;
        if (pv.Length() != av.Length()) {
          out.push_back(base::Sprintf("%s: block count changed from %d to %d", Where(bp),
                                      pv.Length(), av.Length()));
          // With differing counts the positions no longer pair up, so the elements are not
          // compared.
          break;
        }
        for (size_t i = 0; i < pv.Length(); ++i) {
          ObjectCompatible(nb.block, pv.Elements()[i], av.Elements()[i],
                           bp.Index(static_cast<int64_t>(i)), out);
        }
        break;
      }
      case tf::NestedBlock::NestingMode::kSet: {
        if (!pv.IsKnown() || !av.IsKnown() || pv.IsNull() || av.IsNull()) break;
        const tf::Block& inner = nb.block;
        SetsCompatible(pv, av, bp, out, [&inner](const Value& p, const Value& a) {
          std::vector<std::string> problems;
          ObjectCompatible(inner, p, a, Path(), problems);
          return problems.empty();
        });
        // Several actual blocks can fit one planned block that holds unknowns, so growth has to be
        // caught by count.
        if (pv.Length() < av.Length()) {
          out.push_back(base::Sprintf("%s: block set length changed from %d to %d", Where(bp),
                                      pv.Length(), av.Length()));
        }
        break;
      }
      case tf::NestedBlock::NestingMode::kMap: {
        if (!pv.IsKnown() || !av.IsKnown() || pv.IsNull() || av.IsNull()) break;
        if (pv.Length() != av.Length()) {
          out.push_back(base::Sprintf("%s: block count changed from %d to %d", Where(bp),
                                      pv.Length(), av.Length()));
          break;
        }
        for (const auto& [k, e] : pv.MapEntries()) {
          if (const Value* a = av.FindKey(k)) ObjectCompatible(nb.block, e, *a, bp.Key(k), out);
        }
        break;
      }
      default:
        // An unknown placeholder may have become no block at all.
        if (!pv.IsKnown() && av.IsNull()) break;
        // Absence is handled by the call itself, whose first tests report a block that is null on
        // one side only.
        ObjectCompatible(nb.block, pv, av, bp, out);
    }
  }
}

// Reports the outermost unknown on each branch and goes no deeper there.
void UnknownsAfterApply(const Value& v, const Path& path, std::vector<std::string>& out) {
  if (v.IsUnknown()) {
    out.push_back(base::Sprintf("%s: unknown after apply", Where(path)));
    return;
  }
  // Skips subtrees without unknowns. Known primitives leave here too, so the last branch below can
  // index the value's elements.
  if (v.IsNull() || v.IsWhollyKnown()) return;
  const Type& t = v.type();
  if (t.IsObject()) {
    for (const auto& [name, at] : t.Attributes())
      UnknownsAfterApply(v.GetAttr(name), path.Attr(name), out);
  } else if (t.IsMap()) {
    for (const auto& [k, e] : v.MapEntries()) UnknownsAfterApply(e, path.Key(k), out);
  } else if (t.IsSet()) {
    // Set members have no index, so their findings carry the path of the set.
    for (const auto& e : v.Elements()) UnknownsAfterApply(e, path, out);
  } else {
    for (size_t i = 0; i < v.Length(); ++i) {
      UnknownsAfterApply(v.Elements()[i], path.Index(static_cast<int64_t>(i)), out);
    }
  }
}

}  // namespace

std::vector<std::string> CheckPlan(const tf::Block& block, const Value& prior, const Value& config,
                                   const Value& planned,
                                   const std::vector<std::string>& defaulted) {
  std::vector<std::string> out;
  if (planned.IsNull()) {
    // A null plan is right only when the configuration is null as well, as in a destroy. Otherwise
    // this one finding stands in for one per attribute.
    if (!config.IsNull()) out.push_back("(root): planned null for a configured object");
    return out;
  }
  // The path and the name prefix start empty and grow together: the path gains element indexes for
  // the messages, the prefix does not.
  PlanChecker(defaulted, out).Block(block, prior, config, planned, Path(), "");
  return out;
}

std::vector<std::string> CheckApply(const tf::Block& block, const Value& planned,
                                    const Value& actual) {
  std::vector<std::string> out;
  // A value planned known that comes back unknown gives two findings, one from this walk and one
  // from the comparison.
  UnknownsAfterApply(actual, Path(), out);
  ObjectCompatible(block, planned, actual, Path(), out);
  return out;
}

std::vector<std::string> CheckFinalPlan(const tf::Block& block, const Value& planned,
                                        const Value& final_plan) {
  std::vector<std::string> out;
  // Unlike after an apply, unknowns may remain here, so only the comparison runs; a value planned
  // known must still stay known.
  ObjectCompatible(block, planned, final_plan, Path(), out);
  return out;
}

std::vector<std::string> CheckAnswerNumbers(const values::Type& type, std::string_view msgpack) {
  if (msgpack.empty()) return {};
  auto [v, err] = values::DecodeMsgpack(msgpack, type);
  // An answer that cannot be decoded gives no finding here; this check is only about how a
  // readable value is written.
  if (err) return {};
  auto [again, again_err] = values::EncodeMsgpack(v, type);
  // Decoding hides how a value was spelled, so the value is encoded again and the bytes are
  // compared. A failure to encode counts as a finding too.
  if (!again_err && again == msgpack) return {};
  return {"an answer not written as the provider writes values (numbers as text): " + v.String()};
}

}  // namespace sdk::framework_tests
