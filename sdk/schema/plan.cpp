// Planning on value trees with the Go SDK's observable rules: a configured value (after its
// StateFunc) is planned; an unset computed value keeps its prior value, or is unknown when
// the object is new; a difference is judged on the flat texts the SDK compares ("" for
// absent, "#"/"%" counts for collections, hash codes for set members), and suppressors are
// asked about exactly those keys.
#include <algorithm>
#include <functional>
#include <set>

#include "base/fmt/fmt.h"
#include "sdk/schema/internal.h"

namespace sdk::schema::detail {

using values::Path;
using values::PathStep;
using values::Type;
using values::Value;

namespace {

const Schema& StringSchema() {
  static const Schema* s = new Schema{.Type = TypeString};
  return *s;
}

std::string ZeroText(const Schema& s) {
  switch (s.Type) {
    case TypeBool:
      return "false";
    case TypeInt:
    case TypeFloat:
      return "0";
    default:
      return "";
  }
}

// The flat text the diff gives a planned null: its type's zero text over a stored value.
std::string NullText(const Schema& s, const Value& prior) {
  return prior.IsNull() ? "" : ZeroText(s);
}

// Whether the diff finds two known flat texts of a primitive different (a bool's empty text is
// false).
bool FlatTextsDiffer(const Schema& s, const std::string& os, const std::string& ns) {
  if (s.Type == TypeBool) return (os.empty() ? "false" : os) != (ns.empty() ? "false" : ns);
  return os != ns;
}

// The diff sees a null and the zero value of an attribute's type as one value, so an existing
// object's null stays where the plan would set the zero value, as a stored zero stays where the
// configuration leaves the attribute out. A computed attribute's null is the platform's to fill.
bool KeepsNull(const Schema& s, const Value& prior, const Value& cand, bool fresh) {
  return !fresh && !s.Computed && prior.IsKnown() && prior.IsNull() && IsZeroPrimitive(cand);
}

// The Go SDK reads the empty text written for an optional attribute the platform computes as
// no value at all (a module's `= var.x` with `default = ""`): the platform's value stands.
// Numbers and bools are not read so: `false` and 0 are settings.
bool EmptyTextIsUnset(const Schema& s, const Value& config) {
  return s.Type == TypeString && s.Optional && s.Computed && config.IsKnown() && !config.IsNull() &&
         config.type() == Type::String() && config.AsString().empty();
}

bool Present(const Value& v) {
  return v.IsKnown() && !v.IsNull();
}

// Whether a planned value can be what the stored one holds once its unknowns are known, with a
// null and the zero value alike (as a member's hash code has them). Loose where unsure: a
// looser answer only leaves more of a plan unknown.
bool CanBecome(const Value& planned, const Value& stored) {
  if (!planned.IsKnown() || !stored.IsKnown()) return true;
  if (planned.IsNull() || stored.IsNull()) {
    return (planned.IsNull() && stored.IsNull()) || IsZeroValue(planned) || IsZeroValue(stored);
  }
  const Type& t = planned.type();
  if (t.IsPrimitive()) return planned == stored;
  if (t.IsObject()) {
    for (const auto& [name, at] : t.Attributes()) {
      const Value* a = planned.FindAttr(name);
      const Value* b = stored.FindAttr(name);
      if (a && b && !CanBecome(*a, *b)) return false;
    }
    return true;
  }
  if (planned.Length() != stored.Length()) return t.IsSet() && !planned.IsWhollyKnown();
  if (t.IsMap()) {
    for (const auto& [k, e] : planned.MapEntries()) {
      const Value* b = stored.FindKey(k);
      if (!b || !CanBecome(e, *b)) return false;
    }
    return true;
  }
  if (t.IsSet()) {
    if (!planned.IsWhollyKnown()) return true;
    for (const auto& e : planned.Elements()) {
      bool any = false;
      for (const auto& f : stored.Elements()) any = any || CanBecome(e, f);
      if (!any) return false;
    }
    return true;
  }
  for (size_t i = 0; i < planned.Length(); ++i) {
    if (!CanBecome(planned.Elements()[i], stored.Elements()[i])) return false;
  }
  return true;
}

using Chain = std::vector<const SchemaDiffSuppressFunc*>;

// The suppressors asked of an attribute: those of the collections it is in, then its own.
Chain With(const Chain& chain, const Schema& s) {
  if (!s.DiffSuppressFunc) return chain;
  Chain out = chain;
  out.push_back(&s.DiffSuppressFunc);
  return out;
}

// The element schema of a list or set of primitives (ForceNew comes from the collection).
const Schema& ElemSchema(const Schema& s) {
  return s.Elem.schema() ? *s.Elem.schema() : StringSchema();
}

// Whether the diff finds a planned primitive the stored one, on the flat texts it compares: a
// null and the zero value alike, but for a planned 0 over a stored null (a computed number's,
// which a suppressor may keep), whose texts differ.
bool SameText(const Schema& s, const Value& planned, const Value& stored) {
  std::string ns = planned.IsNull() ? NullText(s, stored) : FlatText(s, planned);
  return !FlatTextsDiffer(s, FlatText(s, stored), ns);
}

// Whether every known part of a planned element is what the stored element holds at its
// place, so that the final plan plans it so whichever way a suppressor judges the list.
bool AgreesAttr(const ResourceInfo& info, const Schema& s, const Value& planned,
                const Value& stored);

bool Agrees(const ResourceInfo& info, const Resource& r, const Value& planned,
            const Value& stored) {
  if (planned.IsUnknown()) return true;
  if (!Present(planned) || !Present(stored)) return planned.IsNull() == stored.IsNull();
  const ObjectLayout& layout = info.Layout(r);
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    const Schema* s = layout.fields[i];
    const std::string& name = layout.names[i];
    if (s && !AgreesAttr(info, *s, planned.GetAttr(name), stored.GetAttr(name))) return false;
  }
  return true;
}

bool AgreesAttr(const ResourceInfo& info, const Schema& s, const Value& planned,
                const Value& stored) {
  if (planned.IsUnknown()) return true;
  const size_t pl = Present(planned) ? planned.Length() : 0;
  const size_t sl = Present(stored) ? stored.Length() : 0;
  switch (s.Type) {
    case TypeList: {
      if (pl != sl) return false;
      for (size_t i = 0; i < pl; ++i) {
        const Value& pe = planned.Elements()[i];
        const Value& se = stored.Elements()[i];
        bool same = s.Elem.resource() ? Agrees(info, *s.Elem.resource(), pe, se)
                                      : AgreesAttr(info, ElemSchema(s), pe, se);
        if (!same) return false;
      }
      return true;
    }
    case TypeSet: {
      // A member with an unknown may turn out any stored member; a known one must be one.
      if (pl != sl) return false;
      for (size_t i = 0; i < pl; ++i) {
        const Value& pe = planned.Elements()[i];
        if (pe.IsUnknown()) continue;
        if (!pe.IsWhollyKnown()) return false;
        const auto& members = stored.Elements();
        if (std::find(members.begin(), members.end(), pe) == members.end()) return false;
      }
      return true;
    }
    case TypeMap: {
      if (pl != sl) return false;
      if (pl == 0) return true;
      const Schema& es = ElemSchema(s);
      for (const auto& [k, v] : planned.MapEntries()) {
        const Value* se = stored.FindKey(k);
        if (!se) return false;
        if (!v.IsUnknown() && !SameText(es, v, *se)) return false;
      }
      return true;
    }
    default:
      return SameText(s, planned, stored);
  }
}

class Planner {
 public:
  Planner(const ResourceInfo& info, bool create, ResourceData* d)
      : info_(info), create_(create), d_(d) {}

  PlanResult result;

  Value Object(const Resource& r, const std::string& prefix, const Path& path, const Path* set_path,
               const Value& prior, const Value& config, const Chain& chain, bool fresh) {
    const ObjectLayout& layout = info_.Layout(r);
    std::vector<Value> attrs;
    attrs.reserve(layout.fields.size());
    bool changed = false;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
      const std::string& name = layout.names[i];
      const Schema* s = layout.fields[i];
      Value p =
          Present(prior) ? prior.GetAttr(name) : Value::Null(layout.type.Attributes()[i].second);
      Value c =
          Present(config) ? config.GetAttr(name) : Value::Null(layout.type.Attributes()[i].second);
      if (config.IsUnknown()) c = Value::Unknown(layout.type.Attributes()[i].second);
      Value v;
      if (!s) {
        v = p;  // "id" and "timeouts" are the caller's
      } else {
        std::string key = prefix.empty() ? name : prefix + "." + name;
        v = Attr(*s, key, path.Attr(name), set_path, p, c, chain, fresh, s->ForceNew);
      }
      if (!changed && !(v == p)) changed = true;
      attrs.push_back(std::move(v));
    }
    if (!changed && Present(prior)) return prior;
    return Value::ObjectOfType(layout.type, std::move(attrs));
  }

  Value Attr(const Schema& s, const std::string& key, const Path& path, const Path* set_path,
             const Value& prior, const Value& config, const Chain& chain, bool fresh,
             bool force_new) {
    switch (s.Type) {
      case TypeList:
        return List(s, key, path, set_path, prior, config, chain, fresh);
      case TypeSet:
        return SetAttr(s, key, path, set_path, prior, config, chain, fresh);
      case TypeMap:
        return Map(s, key, path, set_path, prior, config, chain, fresh);
      default:
        return Primitive(s, key, path, set_path, prior, config, chain, fresh, force_new);
    }
  }

 private:
  const Type& TypeOf(const Schema& s) const { return info_.TypeOf(s); }

  bool Suppressed(const Chain& chain, const Schema* own, const std::string& key,
                  const std::string& o, const std::string& n) {
    if (!d_) return false;
    for (const auto* f : chain) {
      if ((*f)(key, o, n, d_)) return true;
    }
    if (own && own->DiffSuppressFunc && own->DiffSuppressFunc(key, o, n, d_)) return true;
    return false;
  }

  void Replace(const Path& path, const Path* set_path) {
    if (create_) return;
    const Path& p = set_path ? *set_path : path;
    if (std::find(result.requires_replace.begin(), result.requires_replace.end(), p) ==
        result.requires_replace.end()) {
      result.requires_replace.push_back(p);
    }
  }

  // A primitive value of the schema's type from a StateFunc's text.
  Value FromText(const Schema& s, std::string text) {
    switch (s.Type) {
      case TypeBool:
        return Value::Bool(text == "true" || text == "1");
      case TypeInt:
      case TypeFloat: {
        auto [n, err] = values::Number::Parse(text);
        if (err) return Value::Null(TypeOf(s));
        return Value::Number(n);
      }
      default:
        return Value::String(std::move(text));
    }
  }

  // The planned value of a StateFunc's result for `given`. A text the function kept as it was
  // shares the given payload rather than holding a second copy of it (a document can be
  // megabytes).
  Value FromState(const Schema& s, const Value& given, StateText text) {
    const bool same_type =
        s.Type == TypeString && given.IsKnown() && !given.IsNull() && given.type() == TypeOf(s);
    if (text.unchanged()) return same_type ? given : FromText(s, FlatText(s, given));
    if (same_type && text.text() == given.AsString()) return given;
    return FromText(s, std::move(text.text()));
  }

  Value Primitive(const Schema& s, const std::string& key, const Path& path, const Path* set_path,
                  const Value& prior, const Value& config, const Chain& chain, bool fresh,
                  bool force_new) {
    const Type& type = TypeOf(s);
    Value cand;
    // The value a StateFunc was given, kept for the private data of a planned change (its
    // flat text is made only then: texts can be large).
    std::optional<Value> extra;
    bool configured_extra = false;
    if (config.IsUnknown()) {
      cand = Value::Unknown(type);
    } else if (!config.IsNull() && !EmptyTextIsUnset(s, config)) {
      // Unknown when validated: judged now, before anything reads it through a clamp.
      if (std::string problem = NumberProblem(s, key, config); !problem.empty()) {
        result.diags.Append(diag::NewError("Incorrect attribute value type", problem, path));
      }
      cand = config;
      if (s.StateFunc) {
        extra = config;
        configured_extra = true;
        cand = FromState(s, config, s.StateFunc(ToAny(info_, s, config)));
      }
    } else {
      auto [dv, err] = s.DefaultValue();
      if (err) {
        result.diags.Append(diag::NewError("Failed to determine default value", err->Text(), path));
      }
      if (!err && !dv.IsNil()) {
        auto conv = FromAny(info_, s, dv, key);
        if (conv.err) {
          result.diags.Append(diag::NewError(conv.err->Text(), "", path));
        } else if (s.StateFunc) {
          extra = conv.value;
          cand = FromState(s, conv.value, s.StateFunc(dv));
        } else {
          cand = conv.value;
        }
      } else if (s.Computed) {
        // Unset and computed: the provider decides, so there is nothing to ask suppressors.
        return fresh ? Value::Unknown(type) : prior;
      } else {
        cand = Value::Null(type);
      }
    }
    if (cand.type().IsDynamic()) cand = Value::Null(type);
    if (KeepsNull(s, prior, cand, fresh)) return prior;

    // Known texts are compared and handed to suppressors in place, not copied.
    std::string os_buf, ns_buf;
    const std::string* os_ptr = &os_buf;
    const std::string* ns_ptr = &ns_buf;
    if (s.Type == TypeString && prior.IsKnown() && !prior.IsNull()) {
      os_ptr = &prior.AsString();
    } else {
      os_buf = FlatText(s, prior);
    }
    bool unknown = cand.IsUnknown();
    if (unknown) {
      ns_buf = std::string(UnknownVariableValue);
    } else if (cand.IsNull()) {
      ns_buf = NullText(s, prior);
    } else if (s.Type == TypeString) {
      ns_ptr = &cand.AsString();
    } else {
      ns_buf = FlatText(s, cand);
    }
    const std::string& os = *os_ptr;
    const std::string& ns = *ns_ptr;
    const bool diff = unknown || FlatTextsDiffer(s, os, ns);
    if (!diff) return prior.IsNull() ? cand : prior;
    // A value unknown at plan is the configuration's, whatever a suppressor would say of it.
    if (!unknown && Suppressed(chain, &s, key, os, ns))
      return prior.type().IsDynamic() ? Value::Null(type) : prior;
    if (force_new) Replace(path, set_path);
    if (extra && !set_path) {
      result.new_extra[key] = FlatValue(s, *extra);
      if (configured_extra) result.configured_extra.push_back(key);
    }
    return cand;
  }

  // Whether configuration sets a collection: an empty block list of a computed attribute
  // counts as unset (the host sends no blocks as an empty list).
  bool IsSet(const Schema& s, const Value& config) {
    if (config.IsNull()) return false;
    if (config.IsKnown() && config.Length() == 0 && s.Computed && IsBlock(s)) return false;
    return true;
  }

  // The value for an unknown configured collection: unknown, whatever a suppressor would say
  // of it (planning the prior value would be a known value the apply cannot keep).
  Value UnknownCollection(const Schema& s, const Path& path, const Path* set_path) {
    if (s.ForceNew) Replace(path, set_path);
    return Value::Unknown(TypeOf(s));
  }

  // An element the configuration gives as a value (attribute mode) may be unknown as a whole,
  // and is planned so; a block's element never is.
  bool UnknownElement(const Schema& s, const Value& ce, const Path& path, const Path* set_path) {
    if (!ce.IsUnknown() || IsBlock(s)) return false;
    if (s.ForceNew) Replace(path, set_path);
    return true;
  }

  // An existing object's null collection where the configuration sets it empty: one value to
  // the diff (blocks are never null, and a computed collection is the platform's).
  bool KeepsNullCollection(const Schema& s, const Value& prior, const Value& config, bool fresh) {
    return !fresh && !s.Computed && !IsBlock(s) && prior.IsKnown() && prior.IsNull() &&
           config.IsKnown() && !config.IsNull() && config.Length() == 0;
  }

  Value Unset(const Schema& s, const std::string& count_key, const Path& path, const Path* set_path,
              const Value& prior, const Value& config, const Chain& chain, bool fresh) {
    if (s.Computed) {
      if (!fresh) return prior;
      Chain c = With(chain, s);
      if (Suppressed(c, nullptr, count_key, "", "")) return prior;
      return Value::Unknown(TypeOf(s));
    }
    Value cand = IsBlock(s) ? NullOf(info_, s) : Value::Null(TypeOf(s));
    if (config.IsKnown() && !config.IsNull()) cand = config;
    size_t old_len = Present(prior) ? prior.Length() : 0;
    if (old_len == 0) return Present(prior) ? prior : cand;
    Chain c = With(chain, s);
    if (Suppressed(c, nullptr, count_key, std::to_string(old_len), "0")) return prior;
    if (s.ForceNew) Replace(path, set_path);
    return cand;
  }

  // A list of the stored length with an element not wholly known, judged by a suppressor that
  // may find the known list the stored one in another order (the final plan then keeps the
  // stored order). Each element is planned once, with none of the list's suppressors: where
  // every known part agrees with the stored element at its place, the final plan plans those
  // parts the same whichever way the suppressor judges; otherwise only the whole list unknown
  // holds, and it replaces the object only where its elements' own planning did.
  Value SameLengthWithUnknowns(const Schema& s, const std::string& key, const Path& path,
                               const Path* set_path, const Value& prior, const Value& config) {
    const Type& elem_type = TypeOf(s).ElementType();
    const Resource* er = s.Elem.resource();
    const size_t extras = result.configured_extra.size();
    std::vector<Value> elems;
    elems.reserve(config.Length());
    bool agree = true;
    bool same = true;
    for (size_t i = 0; i < config.Length(); ++i) {
      const Value& pe = prior.Elements()[i];
      const Value& ce = config.Elements()[i];
      std::string ek = key + "." + std::to_string(i);
      Path ep = path.Index(static_cast<int64_t>(i));
      Value v;
      if (er && UnknownElement(s, ce, path, set_path)) {
        v = Value::Unknown(elem_type);
      } else if (er) {
        v = Object(*er, ek, ep, set_path, pe, ce, {}, false);
        agree = agree && Agrees(info_, *er, v, pe);
      } else {
        v = Primitive(ElemSchema(s), ek, ep, set_path, pe, ce, {}, false, s.ForceNew);
        agree = agree && AgreesAttr(info_, ElemSchema(s), v, pe);
      }
      same = same && v == pe;
      elems.push_back(std::move(v));
    }
    if (agree) return same ? prior : Value::List(elem_type, std::move(elems));
    // The apply plans the list from its own configuration.
    const std::string prefix = key + ".";
    auto it = result.new_extra.lower_bound(prefix);
    while (it != result.new_extra.end() && it->first.compare(0, prefix.size(), prefix) == 0) {
      it = result.new_extra.erase(it);
    }
    result.configured_extra.resize(extras);
    return Value::Unknown(TypeOf(s));
  }

  Value List(const Schema& s, const std::string& key, const Path& path, const Path* set_path,
             const Value& prior, const Value& config, const Chain& chain, bool fresh) {
    std::string count_key = key + ".#";
    Chain c = With(chain, s);
    if (config.IsUnknown()) return UnknownCollection(s, path, set_path);
    if (KeepsNullCollection(s, prior, config, fresh)) return prior;
    if (!IsSet(s, config)) return Unset(s, count_key, path, set_path, prior, config, chain, fresh);
    // Of another length than the stored list, every suppressor judges element by element.
    if (d_ && !c.empty() && !config.IsWhollyKnown() && Present(prior) &&
        prior.Length() == config.Length()) {
      return SameLengthWithUnknowns(s, key, path, set_path, prior, config);
    }

    const Type& elem_type = TypeOf(s).ElementType();
    const Resource* er = s.Elem.resource();
    size_t new_len = config.Length();
    size_t old_len = Present(prior) ? prior.Length() : 0;
    std::vector<Value> elems;
    elems.reserve(std::max(new_len, old_len));
    for (size_t i = 0; i < std::max(new_len, old_len); ++i) {
      Value pe = i < old_len ? prior.Elements()[i] : Value::Null(elem_type);
      Value ce = i < new_len ? config.Elements()[i] : Value::Null(elem_type);
      std::string ek = key + "." + std::to_string(i);
      Path ep = path.Index(static_cast<int64_t>(i));
      if (er) {
        if (UnknownElement(s, ce, path, set_path)) {
          elems.push_back(Value::Unknown(elem_type));
          continue;
        }
        elems.push_back(Object(*er, ek, ep, set_path, pe, ce, c, fresh || i >= old_len));
      } else {
        elems.push_back(Primitive(ElemSchema(s), ek, ep, set_path, pe, ce, c, fresh || i >= old_len,
                                  s.ForceNew));
      }
    }
    size_t len = new_len;
    if (old_len != new_len) {
      bool suppressed =
          Suppressed(c, nullptr, count_key, Present(prior) ? std::to_string(old_len) : "",
                     std::to_string(new_len));
      if (suppressed) {
        len = old_len;
        for (size_t i = new_len; i < old_len; ++i) elems[i] = prior.Elements()[i];
      } else if (s.ForceNew) {
        Replace(path, set_path);
      }
    }
    elems.resize(len);
    if (Present(prior) && len == old_len) {
      bool same = true;
      for (size_t i = 0; i < len && same; ++i) same = elems[i] == prior.Elements()[i];
      if (same) return prior;
    }
    return Value::List(elem_type, std::move(elems));
  }

  // The member of a configured set as its hash function sees it: defaults filled in.
  Any HashView(const Schema& s, const Value& ce) {
    if (const Resource* er = s.Elem.resource()) {
      Any a = ObjectToAny(info_, *er, ce);
      AnyMap m = a.MapValue();
      for (const auto& [name, fs] : er->Schema) {
        Value fv = Present(ce) ? ce.GetAttr(name) : Value();
        if (!fv.IsNull()) continue;
        auto [dv, err] = fs.DefaultValue();
        if (!err && !dv.IsNil()) m[name] = dv;
      }
      return Any(std::move(m));
    }
    return ToAny(info_, ElemSchema(s), ce);
  }

  // An added block member whose every configured attribute a suppressor hid (a suppressor on
  // the whole block): it stays out, as a removed member stays in when its removals are hidden.
  bool AdditionHidden(const Resource& er, const Value& planned, const Value& configured) {
    if (!d_ || !Present(planned) || !Present(configured)) return false;
    bool configuredAny = false;
    for (const auto& [name, fs] : er.Schema) {
      if (!fs.Optional && !fs.Required) continue;
      if (!planned.GetAttr(name).IsNull()) return false;
      if (!configured.GetAttr(name).IsNull()) configuredAny = true;
    }
    return configuredAny;
  }

  // Whether a member planned as new can turn out to be the stored member: its settable fields
  // (those a member's hash code reads) can become the stored ones.
  bool CanBeMember(const Resource& er, const Value& planned, const Value& stored) {
    const ObjectLayout& layout = info_.Layout(er);
    for (size_t i = 0; i < layout.fields.size(); ++i) {
      const Schema* fs = layout.fields[i];
      if (!fs || !(fs->Optional || fs->Required)) continue;
      const Value* a = planned.FindAttr(layout.names[i]);
      const Value* b = stored.FindAttr(layout.names[i]);
      if (a && b && !CanBecome(*a, *b)) return false;
    }
    return true;
  }

  // One plan of a member that holds for both of two plans of it: what they plan alike, and
  // unknown where they differ. A nested block is never unknown itself: its elements are merged
  // where both plans hold as many.
  Value Merged(const Resource& r, const Value& a, const Value& b) {
    if (a == b || !Present(a) || !Present(b)) return a;
    const ObjectLayout& layout = info_.Layout(r);
    std::vector<Value> attrs;
    attrs.reserve(layout.fields.size());
    for (size_t i = 0; i < layout.fields.size(); ++i) {
      const Schema* fs = layout.fields[i];
      const Value& fa = a.GetAttr(layout.names[i]);
      const Value& fb = b.GetAttr(layout.names[i]);
      if (!fs || fa == fb) {
        attrs.push_back(fa);
      } else if (!IsBlock(*fs)) {
        attrs.push_back(Value::Unknown(fa.type()));
      } else {
        attrs.push_back(MergedBlocks(*fs, fa, fb));
      }
    }
    return Value::ObjectOfType(layout.type, std::move(attrs));
  }

  Value MergedBlocks(const Schema& s, const Value& a, const Value& b) {
    const Resource* er = s.Elem.resource();
    if (!er || !Present(a) || !Present(b) || a.Length() != b.Length()) return a;
    const auto& ae = a.Elements();
    const auto& be = b.Elements();
    std::vector<Value> out;
    out.reserve(ae.size());
    if (s.Type == TypeList) {
      for (size_t i = 0; i < ae.size(); ++i) out.push_back(Merged(*er, ae[i], be[i]));
      return Value::List(a.type().ElementType(), std::move(out));
    }
    // Members of a set pair up by what they can become, equal ones first.
    std::vector<bool> used(be.size(), false);
    for (const auto& e : ae) {
      size_t pick = be.size();
      for (size_t j = 0; j < be.size() && pick == be.size(); ++j) {
        if (!used[j] && be[j] == e) pick = j;
      }
      for (size_t j = 0; j < be.size() && pick == be.size(); ++j) {
        if (!used[j] && CanBecome(e, be[j])) pick = j;
      }
      if (pick == be.size()) return a;
      used[pick] = true;
      out.push_back(Merged(*er, e, be[pick]));
    }
    return Value::Set(a.type().ElementType(), std::move(out));
  }

  // A member not wholly known at plan has no hash code yet: the final plan, with it known, may
  // find it among the stored members (their nulls kept for configured zero values, their
  // computed values kept) or not (the configured values, computed ones unknown). It is planned
  // as both would plan it, unknown where they differ.
  Value Hedged(const Resource& er, const std::string& key, const Path& path,
               const Path* member_path, Value planned, const Value& ce, const Chain& chain,
               const std::vector<std::pair<std::string, Value>>& had) {
    size_t replaces = result.requires_replace.size();
    size_t diags = result.diags.size();
    for (const auto& h : had) {
      if (!CanBeMember(er, planned, h.second)) continue;
      Value as_stored =
          Object(er, key + "." + h.first, path, member_path, h.second, ce, chain, false);
      planned = Merged(er, planned, as_stored);
    }
    // The plans against stored members are hypotheses: what they would replace or report, the
    // plan as new already has.
    result.requires_replace.resize(replaces);
    result.diags.resize(diags);
    return planned;
  }

  Value SetAttr(const Schema& s, const std::string& key, const Path& path, const Path* set_path,
                const Value& prior, const Value& config, const Chain& chain, bool fresh) {
    std::string count_key = key + ".#";
    Chain c = With(chain, s);
    if (config.IsUnknown()) return UnknownCollection(s, path, set_path);
    if (KeepsNullCollection(s, prior, config, fresh)) return prior;
    if (!IsSet(s, config)) return Unset(s, count_key, path, set_path, prior, config, chain, fresh);

    const Resource* er = s.Elem.resource();
    const Path* member_path = set_path ? set_path : &path;
    schema::Set probe(SetFuncOf(s));

    // Configured members by hash code; members with unknowns never match a prior member.
    std::vector<std::pair<std::string, Value>> wanted;
    std::set<std::string> seen;
    bool any_unknown = false;
    for (const auto& ce : config.Elements()) {
      std::string code = probe.HashCode(HashView(s, ce));
      if (!ce.IsWhollyKnown()) {
        code = "~" + code;
        any_unknown = true;
      } else if (!seen.insert(code).second) {
        continue;
      }
      wanted.emplace_back(std::move(code), ce);
    }
    auto had = SetMembersByCode(info_, s, prior);
    if (!any_unknown && wanted.size() == had.size()) {
      std::vector<std::string> a, b;
      for (auto& w : wanted) a.push_back(w.first);
      for (auto& h : had) b.push_back(h.first);
      std::sort(a.begin(), a.end());
      if (a == b) return Present(prior) ? prior : SortedSet(info_, s, {});
    }

    std::map<std::string, Value> prior_by_code;
    for (auto& [code, pe] : had) prior_by_code.emplace(code, pe);
    const Type& elem_type = TypeOf(s).ElementType();
    std::vector<Value> members;
    bool all_suppressed = d_ != nullptr;
    size_t before = result.requires_replace.size();
    for (auto& [code, ce] : wanted) {
      auto it = prior_by_code.find(code);
      Value pe = it == prior_by_code.end() ? Value::Null(elem_type) : it->second;
      std::string ek = key + "." + code;
      if (er) {
        if (UnknownElement(s, ce, path, set_path)) {
          all_suppressed = false;
          members.push_back(Value::Unknown(elem_type));
          continue;
        }
        Value v = Object(*er, ek, path, member_path, pe, ce, c, pe.IsNull());
        if (pe.IsNull() && AdditionHidden(*er, v, ce)) continue;
        if (code[0] == '~') v = Hedged(*er, key, path, member_path, std::move(v), ce, c, had);
        if (!(v == pe)) all_suppressed = false;
        members.push_back(std::move(v));
      } else {
        Value v =
            Primitive(ElemSchema(s), ek, path, member_path, pe, ce, c, pe.IsNull(), s.ForceNew);
        if (v.IsNull() && pe.IsNull()) continue;  // an addition the suppressor hid
        if (!(v == pe)) all_suppressed = false;
        members.push_back(std::move(v));
      }
    }
    std::set<std::string> wanted_codes;
    for (auto& w : wanted) wanted_codes.insert(w.first);
    for (auto& [code, pe] : had) {
      if (wanted_codes.count(code)) continue;
      // A removed member stays when every one of its removals is suppressed.
      bool keep = d_ != nullptr;
      std::string ek = key + "." + code;
      if (er) {
        Any a = ObjectToAny(info_, *er, pe);
        for (const auto& [name, fs] : er->Schema) {
          if (!fs.Optional && !fs.Required) continue;
          Value fv = pe.GetAttr(name);
          if (fs.Type == TypeList || fs.Type == TypeSet || fs.Type == TypeMap) continue;
          std::string o = FlatText(fs, fv);
          if (o.empty()) continue;
          if (!Suppressed(c, &fs, ek + "." + name, o, "")) keep = false;
        }
      } else {
        if (!Suppressed(c, &ElemSchema(s), ek, FlatText(ElemSchema(s), pe), "")) keep = false;
      }
      if (keep) {
        members.push_back(pe);
      } else {
        all_suppressed = false;
        if (s.ForceNew) Replace(path, set_path);
      }
    }
    size_t old_len = had.size();
    if (old_len != members.size()) {
      bool suppressed =
          Suppressed(c, nullptr, count_key, Present(prior) ? std::to_string(old_len) : "",
                     std::to_string(members.size()));
      if (!suppressed) {
        all_suppressed = false;
        if (s.ForceNew) Replace(path, set_path);
      }
    }
    if (all_suppressed && Present(prior)) {
      result.requires_replace.resize(before);
      return prior;
    }
    return SortedSet(info_, s, std::move(members));
  }

  Value Map(const Schema& s, const std::string& key, const Path& path, const Path* set_path,
            const Value& prior, const Value& config, const Chain& chain, bool fresh) {
    std::string count_key = key + ".%";
    Chain c = With(chain, s);
    if (config.IsUnknown()) return UnknownCollection(s, path, set_path);
    if (KeepsNullCollection(s, prior, config, fresh)) return prior;
    if (config.IsNull()) return Unset(s, count_key, path, set_path, prior, config, chain, fresh);
    const Schema& es = ElemSchema(s);
    const Type& elem_type = TypeOf(s).ElementType();
    std::map<std::string, Value> out;
    for (const auto& [k, v] : config.MapEntries()) out.emplace(k, v);
    std::map<std::string, Value> old;
    if (Present(prior)) {
      for (const auto& [k, v] : prior.MapEntries()) old.emplace(k, v);
    }
    bool changed = out.size() != old.size();
    std::set<std::string> keys;
    for (auto& [k, v] : out) keys.insert(k);
    for (auto& [k, v] : old) keys.insert(k);
    for (const auto& k : keys) {
      auto oi = old.find(k);
      auto ni = out.find(k);
      std::string os = oi == old.end() ? "" : FlatText(es, oi->second);
      std::string ns = ni == out.end() ? "" : FlatText(es, ni->second);
      bool unknown = ni != out.end() && ni->second.IsUnknown();
      if (!unknown && os == ns && (oi == old.end()) == (ni == out.end())) continue;
      // An unknown value is the configuration's, whatever a suppressor would say of it.
      if (!unknown && Suppressed(c, nullptr, key + "." + k, os, ns)) {
        if (oi == old.end()) {
          out.erase(k);
        } else {
          out[k] = oi->second;
        }
        continue;
      }
      changed = true;
      if (s.ForceNew) Replace(path.Key(k), set_path);
    }
    if (!changed && Present(prior)) return prior;
    if (out.size() != old.size() &&
        Suppressed(c, nullptr, count_key, Present(prior) ? std::to_string(old.size()) : "",
                   std::to_string(out.size()))) {
      return Present(prior) ? prior : Value::Map(elem_type, std::move(out));
    }
    (void)fresh;
    return Value::Map(elem_type, std::move(out));
  }

  const ResourceInfo& info_;
  bool create_;
  ResourceData* d_;
};

}  // namespace

PlanResult PlanObjectValue(const ResourceInfo& info, const Value& prior, const Value& config,
                           bool create, ResourceData* suppress) {
  Planner p(info, create, suppress);
  const Resource& r = *info.resource;
  Value planned = p.Object(r, "", Path(), nullptr, create ? Value::Null(info.top.type) : prior,
                           config, {}, create);
  if (info.adds_id) {
    Value id = Value::Unknown(Type::String());
    if (!create && Present(prior)) id = prior.GetAttr("id");
    planned = planned.WithAttr("id", id);
  }
  if (info.adds_timeouts) {
    Value t = Present(config) ? config.GetAttr(TimeoutsConfigKey) : Value::Null(info.timeouts_type);
    planned = planned.WithAttr(TimeoutsConfigKey, t);
  }
  p.result.planned = std::move(planned);
  return std::move(p.result);
}

namespace {

// Walks the user's side of an object (the plan at apply, the stored state at read) against
// the platform's, asking each attribute's suppressors what the plan asks them: the platform's
// flat text as the old value, the user's as the new one.
class EquivalentKeeper {
 public:
  EquivalentKeeper(const ResourceInfo& info, const std::function<ResourceData*()>& data)
      : info_(info), data_(data) {}

  Value Object(const Resource& r, const std::string& prefix, const Chain& chain, const Value& user,
               const Value& platform) {
    if (!Present(user) || !Present(platform)) return platform;
    const ObjectLayout& layout = info_.Layout(r);
    Value out = platform;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
      const Schema* s = layout.fields[i];
      if (!s) continue;
      const std::string& name = layout.names[i];
      const Value& u = user.GetAttr(name);
      const Value& p = platform.GetAttr(name);
      if (u == p || !Present(u) || !u.IsWhollyKnown()) continue;
      Value v = Attr(*s, prefix.empty() ? name : prefix + "." + name, chain, u, p);
      if (!(v == p)) out = out.WithAttr(name, std::move(v));
    }
    return out;
  }

 private:
  bool Suppressed(const Chain& chain, const std::string& key, const std::string& o,
                  const std::string& n) {
    ResourceData* d = data_();
    for (const auto* f : chain) {
      if ((*f)(key, o, n, d)) return true;
    }
    return false;
  }

  Value Attr(const Schema& s, const std::string& key, const Chain& chain, const Value& u,
             const Value& p) {
    Chain c = With(chain, s);
    switch (s.Type) {
      case TypeList:
        return s.Elem.resource() ? BlockList(s, key, chain, u, p)
                                 : PrimitiveList(ElemSchema(s), key, c, u, p);
      case TypeSet:
      case TypeMap:
        // Their suppressors judge members by hash code or key, which the plan alone asks.
        return p;
      default: {
        if (c.empty()) return p;
        std::string os = FlatText(s, p);
        std::string ns = FlatText(s, u);
        if (!FlatTextsDiffer(s, os, ns) || Suppressed(c, key, os, ns)) return u;
        return p;
      }
    }
  }

  // Every element (the list's suppressors and the element's own) and the count, as the plan
  // asks of a list of primitives.
  Value PrimitiveList(const Schema& es, const std::string& key, const Chain& c, const Value& u,
                      const Value& p) {
    const Chain ec = With(c, es);
    if (ec.empty()) return p;
    const size_t ul = u.Length();
    const size_t pl = Present(p) ? p.Length() : 0;
    for (size_t i = 0; i < std::max(ul, pl); ++i) {
      std::string os = i < pl ? FlatText(es, p.Elements()[i]) : "";
      std::string ns = i < ul ? FlatText(es, u.Elements()[i]) : "";
      if (FlatTextsDiffer(es, os, ns) && !Suppressed(ec, key + "." + std::to_string(i), os, ns)) {
        return p;
      }
    }
    if (ul != pl &&
        !Suppressed(c, key + ".#", Present(p) ? std::to_string(pl) : "", std::to_string(ul))) {
      return p;
    }
    return u;
  }

  // The user's blocks element by element where every element pairs whole (each part the user
  // knew kept, or the platform's the same); else the user's list whole where a plan of it over
  // the platform's would plan no change (a comparison that finds the same blocks in another
  // order); else the platform's list. Never one block of the user's fields and the platform's
  // other ones, which may belong to another of its blocks.
  Value BlockList(const Schema& s, const std::string& key, const Chain& chain, const Value& u,
                  const Value& p) {
    const Resource& er = *s.Elem.resource();
    const Chain c = With(chain, s);
    if (Present(p) && p.Length() == u.Length()) {
      std::vector<Value> elems;
      elems.reserve(p.Length());
      bool changed = false;
      bool whole = true;
      for (size_t i = 0; i < p.Length() && whole; ++i) {
        const Value& ue = u.Elements()[i];
        Value e = Object(er, key + "." + std::to_string(i), c, ue, p.Elements()[i]);
        whole = Agrees(info_, er, ue, e);
        changed = changed || !(e == p.Elements()[i]);
        elems.push_back(std::move(e));
      }
      if (whole) return changed ? Value::List(p.type().ElementType(), std::move(elems)) : p;
    }
    if (u.IsWhollyKnown() && PlansNoChange(s, key, chain, u, p)) return u;
    return p;
  }

  bool PlansNoChange(const Schema& s, const std::string& key, const Chain& chain, const Value& u,
                     const Value& p) {
    Planner planner(info_, false, data_());
    return planner.Attr(s, key, Path(), nullptr, p, u, chain, false, false) == p;
  }

  const ResourceInfo& info_;
  const std::function<ResourceData*()>& data_;
};

}  // namespace

Value KeepEquivalent(const ResourceInfo& info, const Value& user, const Value& platform,
                     const std::function<ResourceData*()>& data) {
  if (!info.has_suppressors) return platform;
  EquivalentKeeper k(info, data);
  return k.Object(*info.resource, "", {}, user, platform);
}

}  // namespace sdk::schema::detail
