#include "sdk/framework_tests/plancheck.h"

#include <map>

#include "base/fmt/fmt.h"

namespace sdk::framework_tests {

using values::Path;
using values::Type;
using values::Value;

namespace {

Type AttrType(const tf::Attribute& a) {
  auto [t, err] = Type::FromJSON(a.type);
  return err ? Type::Dynamic() : t;
}

bool Present(const Value& v) {
  return v.IsKnown() && !v.IsNull();
}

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
  if (!v.IsKnown() || v.IsNull()) return false;
  const Type& t = v.type();
  if (t.IsList() || t.IsSet() || t.IsMap()) return v.Length() == 0;
  if (t == Type::String()) return v.AsString().empty();
  if (t == Type::Bool()) return !v.AsBool();
  if (t == Type::Number()) return v.AsNumber().IsZero();
  return false;
}

}  // namespace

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
        attrs.emplace(nb.type_name, inner);
    }
  }
  return Type::Object(std::move(attrs));
}

Value ProposedNew(const tf::Block& block, const Value& prior, const Value& config) {
  if (!Present(config)) return config;
  std::map<std::string, Value> out;
  for (const auto& a : block.attributes) {
    Type t = AttrType(a);
    Value c = config.GetAttr(a.name);
    Value p = AttrOf(prior, a.name, t);
    out.emplace(a.name, (a.computed && c.IsNull() && Present(prior)) ? p : c);
  }
  for (const auto& nb : block.block_types) {
    Value c = config.GetAttr(nb.type_name);
    Type t = c.type();
    Value p = Present(prior) ? prior.GetAttr(nb.type_name) : Value::Null(t);
    if (nb.nesting == tf::NestedBlock::NestingMode::kList && Present(c)) {
      std::vector<Value> elems;
      for (size_t i = 0; i < c.Length(); ++i) {
        const Value* pe = Present(p) ? p.FindIndex(static_cast<int64_t>(i)) : nullptr;
        elems.push_back(
            ProposedNew(nb.block, pe ? *pe : Value::Null(c.Elements()[i].type()), c.Elements()[i]));
      }
      out.emplace(nb.type_name, Value::List(t.ElementType(), std::move(elems)));
    } else if (nb.nesting == tf::NestedBlock::NestingMode::kSingle && Present(c)) {
      out.emplace(nb.type_name, ProposedNew(nb.block, p, c));
    } else {
      out.emplace(nb.type_name, c);
    }
  }
  return Value::Object(std::move(out));
}

namespace {

void CheckPlanBlock(const tf::Block& block, const Value& prior, const Value& config,
                    const Value& planned, const Path& path, std::vector<std::string>& out) {
  for (const auto& a : block.attributes) {
    Type t = AttrType(a);
    Value c = AttrOf(config, a.name, t);
    Value p = AttrOf(prior, a.name, t);
    Value n = AttrOf(planned, a.name, t);
    Path ap = path.Attr(a.name);
    if (n == c) continue;
    if (n == p && !p.IsNull() && !c.IsNull()) continue;
    // An existing object's null kept where the configuration writes the zero value: one value
    // to a Go SDK provider's diff, a departure the host tolerates from the legacy type system.
    if (Present(prior) && n.IsNull() && p.IsNull() && IsZeroValue(c)) continue;
    if (a.computed && !a.optional) continue;
    if (c.IsNull() && a.computed) continue;
    // Unknown where the configuration holds an unknown: known at the apply, as the
    // configuration is (tolerated from the legacy type system).
    if (n.IsUnknown() && !c.IsWhollyKnown()) continue;
    if (c.IsNull()) {
      out.push_back(base::Sprintf("%s: planned value %s for a non-computed attribute", Where(ap),
                                  n.String()));
      continue;
    }
    if (p.IsNull()) {
      out.push_back(base::Sprintf("%s: planned value %s does not match config value %s", Where(ap),
                                  n.String(), c.String()));
    } else {
      out.push_back(
          base::Sprintf("%s: planned value %s does not match config value %s nor prior "
                        "value %s",
                        Where(ap), n.String(), c.String(), p.String()));
    }
  }
  for (const auto& nb : block.block_types) {
    Path bp = path.Attr(nb.type_name);
    Value c = Present(config) ? config.GetAttr(nb.type_name) : Value::Null(Type::Dynamic());
    Value p = Present(prior) ? prior.GetAttr(nb.type_name) : Value::Null(c.type());
    Value n = Present(planned) ? planned.GetAttr(nb.type_name) : Value::Null(c.type());
    if (n == c) continue;
    if (c.IsUnknown()) continue;
    if (n.IsUnknown()) {
      out.push_back(
          base::Sprintf("%s: attribute representing nested block must not be unknown "
                        "itself",
                        Where(bp)));
      continue;
    }
    switch (nb.nesting) {
      case tf::NestedBlock::NestingMode::kList: {
        if (n.IsNull()) {
          out.push_back(
              base::Sprintf("%s: a list of nested blocks must be empty to indicate no "
                            "blocks, not null",
                            Where(bp)));
          continue;
        }
        size_t cl = c.IsNull() ? 0 : c.Length();
        if (n.Length() != cl) {
          out.push_back(
              base::Sprintf("%s: block count in plan (%d) disagrees with count in config "
                            "(%d)",
                            Where(bp), n.Length(), cl));
          continue;
        }
        for (size_t i = 0; i < cl; ++i) {
          const Value* pe = Present(p) ? p.FindIndex(static_cast<int64_t>(i)) : nullptr;
          CheckPlanBlock(nb.block, pe ? *pe : Value::Null(c.Elements()[i].type()), c.Elements()[i],
                         n.Elements()[i], bp.Index(static_cast<int64_t>(i)), out);
        }
        break;
      }
      case tf::NestedBlock::NestingMode::kSet: {
        size_t cl = c.IsNull() ? 0 : c.Length();
        size_t nl = n.IsNull() ? 0 : n.Length();
        if (nl != cl) {
          out.push_back(base::Sprintf("%s: count in plan (%d) disagrees with count in config (%d)",
                                      Where(bp), nl, cl));
        }
        break;
      }
      default:
        if (!c.IsNull() || !n.IsNull()) CheckPlanBlock(nb.block, p, c, n, bp, out);
    }
  }
}

// `final_plan` judges a later plan, which may still hold unknowns where the first did.
void Compatible(const Value& planned, const Value& actual, const Path& path,
                std::vector<std::string>& out, bool final_plan = false) {
  if (final_plan) {
    if (planned.IsUnknown()) return;
    if (actual.IsUnknown()) {
      out.push_back(base::Sprintf("%s: was known, but now unknown", Where(path)));
      return;
    }
  } else {
    if (actual.IsUnknown()) {
      out.push_back(base::Sprintf("%s: unknown after apply", Where(path)));
      return;
    }
    if (!actual.IsWhollyKnown()) {
      out.push_back(base::Sprintf("%s: holds unknown values after apply", Where(path)));
    }
    if (planned.IsUnknown()) return;
  }
  if (planned.IsNull() || actual.IsNull()) {
    if (planned.IsNull() != actual.IsNull()) {
      out.push_back(
          base::Sprintf("%s: was %s, but now %s", Where(path), planned.String(), actual.String()));
    }
    return;
  }
  const Type& t = planned.type();
  if (t.IsPrimitive()) {
    if (!(planned == actual)) {
      out.push_back(
          base::Sprintf("%s: was %s, but now %s", Where(path), planned.String(), actual.String()));
    }
  } else if (t.IsObject()) {
    for (const auto& [name, at] : t.Attributes()) {
      Compatible(planned.GetAttr(name), actual.GetAttr(name), path.Attr(name), out, final_plan);
    }
  } else if (t.IsMap()) {
    if (planned.Length() != actual.Length()) {
      out.push_back(base::Sprintf("%s: map size changed", Where(path)));
      return;
    }
    for (const auto& [k, e] : planned.MapEntries()) {
      const Value* a = actual.FindKey(k);
      if (!a) {
        out.push_back(base::Sprintf("%s: element %q has vanished", Where(path), k));
      } else {
        Compatible(e, *a, path.Key(k), out, final_plan);
      }
    }
  } else if (t.IsSet()) {
    if (planned.IsWhollyKnown()) {
      if (!(planned == actual)) {
        out.push_back(base::Sprintf("%s: planned set element(s) changed", Where(path)));
      }
      return;
    }
    // As the host correlates them: each planned element must be compatible with some actual
    // one and each actual with some planned one; equal elements may coalesce once known, so
    // the set may shrink but never grow.
    auto fits = [&](const Value& p, const Value& a) {
      std::vector<std::string> problems;
      Compatible(p, a, path, problems, final_plan);
      return problems.empty();
    };
    const auto& pe = planned.Elements();
    const auto& ae = actual.Elements();
    std::vector<bool> actual_matched(ae.size(), false);
    bool unmatched = false;
    for (const auto& p : pe) {
      bool matched = false;
      for (size_t j = 0; j < ae.size(); ++j) {
        if (fits(p, ae[j])) matched = actual_matched[j] = true;
      }
      if (!matched) {
        unmatched = true;
        out.push_back(base::Sprintf(
            "%s: planned set element %s does not correlate with any element in actual", Where(path),
            p.String()));
      }
    }
    if (!unmatched) {
      for (size_t j = 0; j < ae.size(); ++j) {
        if (!actual_matched[j]) {
          out.push_back(
              base::Sprintf("%s: actual set element %s does not correlate with any element in plan",
                            Where(path), ae[j].String()));
        }
      }
    }
    if (planned.Length() < actual.Length()) {
      out.push_back(base::Sprintf("%s: set length changed from %d to %d", Where(path),
                                  planned.Length(), actual.Length()));
    }
  } else {
    if (planned.Length() != actual.Length()) {
      out.push_back(base::Sprintf("%s: length changed from %d to %d", Where(path), planned.Length(),
                                  actual.Length()));
      return;
    }
    for (size_t i = 0; i < planned.Length(); ++i) {
      Compatible(planned.Elements()[i], actual.Elements()[i], path.Index(static_cast<int64_t>(i)),
                 out, final_plan);
    }
  }
}

}  // namespace

std::vector<std::string> CheckPlan(const tf::Block& block, const Value& prior, const Value& config,
                                   const Value& planned) {
  std::vector<std::string> out;
  if (planned.IsNull()) {
    if (!config.IsNull()) out.push_back("(root): planned null for a configured object");
    return out;
  }
  CheckPlanBlock(block, prior, config, planned, Path(), out);
  return out;
}

std::vector<std::string> CheckApply(const tf::Block& block, const Value& planned,
                                    const Value& actual) {
  (void)block;
  std::vector<std::string> out;
  Compatible(planned, actual, Path(), out);
  return out;
}

std::vector<std::string> CheckFinalPlan(const tf::Block& block, const Value& planned,
                                        const Value& final_plan) {
  (void)block;
  std::vector<std::string> out;
  Compatible(planned, final_plan, Path(), out, true);
  return out;
}

}  // namespace sdk::framework_tests
