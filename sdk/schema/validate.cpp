// Configuration checks with the Go SDK's rules and texts: required, computed-only, exactly one
// of, at least one of, required with, conflicts, deprecation, item limits and validators.
// Unknown values are not judged: they may still become anything.
#include <algorithm>
#include <set>

#include "base/fmt/fmt.h"
#include "sdk/schema/internal.h"

namespace sdk::schema::detail {

using values::Path;
using values::Value;

namespace {

// Commas without spaces, so {"a", "b"} appears as "a,b" in the messages.
std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i) out += ",";
    out += keys[i];
  }
  return out;
}

// Adds k itself to the keys its rule names, sorted and without duplicates, so the message lists
// the same group whether or not the schema repeats k: {"b", "a"} with k "b" gives "a", "b".
std::vector<std::string> AllKeys(const std::vector<std::string>& keys, const std::string& k) {
  std::set<std::string> set(keys.begin(), keys.end());
  set.insert(k);
  return std::vector<std::string>(set.begin(), set.end());
}

// Walks a configuration against its schema by recursion: Object hands each attribute to Attr, Attr
// passes a given value to Type, and List comes back to Object for nested blocks. Findings collect
// in diags, and a failed check ends only the attribute it belongs to. Rules between attributes
// look their keys up from root_, however deep the walk is.
class Validator {
 public:
  Validator(const ResourceInfo& info, const Value& root) : info_(info), root_(root) {}

  diag::Diagnostics diags;

  // prefix and path name the same place in two forms: the dotted key for lookups and messages
  // ("target.0.port"), and the typed path for diagnostics.
  void Object(const Resource& r, const std::string& prefix, const Path& path, const Value& obj) {
    for (const auto& [name, s] : r.Schema) {
      std::string key = prefix.empty() ? name : prefix + "." + name;
      // A null object yields null attributes, so its required ones are reported; an unknown object
      // yields unknown ones, which count as given.
      Value raw =
          (obj.IsKnown() && !obj.IsNull()) ? obj.GetAttr(name) : Value::Null(info_.TypeOf(s));
      if (obj.IsUnknown()) raw = Value::Unknown(info_.TypeOf(s));
      Attr(key, s, path.Attr(name), raw);
    }
  }

 private:
  // How the configuration reads a key: absent when null or an empty block collection;
  // *unknown when not yet known.
  bool Get(const std::string& key, bool* unknown) {
    *unknown = false;
    auto [target, err] = ParseKey(info_, key);
    // A key that does not parse counts as absent and is not reported.
    if (err) return false;
    Value v = ValueAt(info_, root_, target);
    if (v.IsUnknown()) {
      *unknown = true;
      return true;
    }
    if (v.IsNull()) return false;
    // Only a whole block collection is absent when empty. A plain list set to [] counts as given.
    if (!target.count && !target.block && target.schema && IsBlock(*target.schema) &&
        v.Length() == 0) {
      return false;
    }
    return true;
  }

  // The same reading as Get, for a value already at hand.
  bool Present(const Schema& s, const Value& raw) {
    if (raw.IsUnknown()) return true;
    if (raw.IsNull()) return false;
    if (IsBlock(s) && raw.Length() == 0) return false;
    return true;
  }

  void Error(std::string summary, std::string detail, const Path& path) {
    diags.Append(diag::NewError(std::move(summary), std::move(detail), path));
  }

  // The group rules run before an absent value returns, since leaving an attribute out can itself
  // break them.
  void Attr(const std::string& k, const Schema& s, const Path& path, const Value& raw) {
    bool ok = Present(s, raw);
    // DefaultFunc is asked only when the configuration gives nothing; a default that is not nil
    // then satisfies Required.
    if (!ok && s.DefaultFunc) {
      auto [dv, err] = s.DefaultFunc();
      if (err) {
        Error("Failed to determine default value", err->Text(), path);
        return;
      }
      ok = !dv.IsNil();
    }

    // One unknown member suspends the rule, as it may still turn out null. With "a" and "b" both
    // set, each attribute that declares the rule reports its own error.
    if (!s.ExactlyOneOf.empty()) {
      auto keys = AllKeys(s.ExactlyOneOf, k);
      std::vector<std::string> specified;
      bool unknown_any = false;
      for (const auto& key : keys) {
        bool unknown;
        if (Get(key, &unknown)) {
          if (unknown) unknown_any = true;
          specified.push_back(key);
        }
      }
      if (!unknown_any) {
        if (specified.empty()) {
          Error("Invalid combination of arguments",
                base::Sprintf("%q: one of `%s` must be specified", k, JoinKeys(keys)), path);
          return;
        }
        if (specified.size() > 1) {
          Error("Invalid combination of arguments",
                base::Sprintf("%q: only one of `%s` can be specified, but `%s` were specified.", k,
                              JoinKeys(keys), JoinKeys(specified)),
                path);
          return;
        }
      }
    }

    // An unknown member is enough here, because Get reports it as present.
    if (!s.AtLeastOneOf.empty()) {
      auto keys = AllKeys(s.AtLeastOneOf, k);
      bool any = false;
      for (const auto& key : keys) {
        bool unknown;
        if (Get(key, &unknown)) any = true;
      }
      if (!any) {
        Error("Missing required argument",
              base::Sprintf("%q: one of `%s` must be specified", k, JoinKeys(keys)), path);
        return;
      }
    }

    // Past this point a value is given, by the configuration or by DefaultFunc.
    if (!ok) {
      if (s.Required) {
        Error("Missing required argument",
              base::Sprintf("The argument %q is required, but no definition was found.", k), path);
      }
      return;
    }

    if (!s.Required && !s.Optional) {
      Error("Computed attribute cannot be set", base::Sprintf("%q: this field cannot be set", k),
            path);
      return;
    }

    if (!s.RequiredWith.empty()) {
      auto keys = AllKeys(s.RequiredWith, k);
      for (const auto& key : keys) {
        bool unknown;
        if (!Get(key, &unknown)) {
          Error("Missing required argument",
                base::Sprintf("%q: all of `%s` must be specified", k, JoinKeys(keys)), path);
          return;
        }
      }
    }

    // In ["a", unknown] the first element is still validated, while an unknown scalar stops here.
    // Conflicts are not judged for a value that is partly unknown.
    if (!raw.IsWhollyKnown()) {
      Deprecation(s, path);
      // Known parts of a collection are still checked element by element.
      if (raw.IsKnown() && !raw.IsNull()) Type(k, s, path, raw);
      return;
    }

    for (const auto& key : s.ConflictsWith) {
      bool unknown;
      if (Get(key, &unknown) && !unknown) {
        Error("Conflicting configuration arguments", base::Sprintf("%q: conflicts with %s", k, key),
              path);
        return;
      }
    }

    Deprecation(s, path);
    // Null gets this far only when DefaultFunc supplied the value, and that default is not passed
    // to the validators.
    if (raw.IsNull()) return;
    Type(k, s, path, raw);
  }

  void Deprecation(const Schema& s, const Path& path) {
    if (!s.Deprecated.empty()) {
      diags.Append(diag::NewWarning("Argument is deprecated", s.Deprecated, path));
    }
  }

  void Type(const std::string& k, const Schema& s, const Path& path, const Value& raw) {
    switch (s.Type) {
      case TypeList:
      case TypeSet:
        List(k, s, path, raw);
        return;
      case TypeMap:
        MapValue(k, s, path, raw);
        return;
      default:
        Primitive(k, s, path, raw);
    }
  }

  // Serves sets too, whose elements are likewise keyed by position. A limit of 0 means none, and a
  // broken limit skips the elements: with MaxItems 1, two blocks give one error and neither is
  // looked into.
  void List(const std::string& k, const Schema& s, const Path& path, const Value& raw) {
    int64_t n = static_cast<int64_t>(raw.Length());
    if (s.MaxItems > 0 && n > s.MaxItems) {
      Error("List longer than MaxItems",
            base::Sprintf("Attribute supports %d item maximum, config has %d declared", s.MaxItems,
                          n),
            path);
      return;
    }
    if (s.MinItems > 0 && n < s.MinItems) {
      Error("List shorter than MinItems",
            base::Sprintf("Attribute requires %d item minimum, config has %d declared", s.MinItems,
                          n),
            path);
      return;
    }
    // Elements without a declared schema are taken as strings. The object is never freed, so the
    // reference stays valid until the process ends.
    static const Schema* str = new Schema{.Type = TypeString};
    for (int64_t i = 0; i < n; ++i) {
      const Value& e = raw.Elements()[i];
      if (e.IsUnknown()) continue;
      std::string ek = k + "." + std::to_string(i);
      Path ep = path.Index(i);
      // A null block is still walked, so that its required attributes are reported; a null plain
      // element is skipped.
      if (const Resource* r = s.Elem.resource()) {
        Object(*r, ek, ep, e);
      } else if (!e.IsNull()) {
        Type(ek, s.Elem.schema() ? *s.Elem.schema() : *str, ep, e);
      }
    }
  }

  // Validators receive the map as one value, so a single unknown entry puts them off for the whole
  // map.
  void MapValue(const std::string& k, const Schema& s, const Path& path, const Value& raw) {
    for (const auto& [key, e] : raw.MapEntries()) {
      if (e.IsUnknown()) return;
    }
    Run(k, s, path, ToAny(info_, s, raw));
  }

  void Primitive(const std::string& k, const Schema& s, const Path& path, const Value& raw) {
    // Checked before the conversion, so that no validator is given a number already reported as a
    // problem.
    if (std::string problem = NumberProblem(s, k, raw); !problem.empty()) {
      Error("Incorrect attribute value type", std::move(problem), path);
      return;
    }
    Run(k, s, path, ToAny(info_, s, raw));
  }

  void Run(const std::string& k, const Schema& s, const Path& path, const Any& v) {
    if (s.ValidateFunc) {
      ValidateResult r = s.ValidateFunc(v, k);
      for (const auto& w : r.warnings) diags.Append(diag::NewWarning(w, "", path));
      for (const auto& e : r.errors) diags.Append(diag::NewError(base::Text(e), "", path));
    }
    if (s.ValidateDiagFunc) {
      diag::Diagnostics more = s.ValidateDiagFunc(v, path);
      for (auto& d : more) {
        // A validator may give its path relative to the attribute: for "tags", a finding at
        // ["env"] becomes tags["env"], and one without a path lands on the attribute itself.
        if (!d.AttributePath.HasPrefix(path)) {
          Path full = path;
          for (const auto& st : d.AttributePath.steps()) full.Push(st);
          d.AttributePath = full;
        }
        diags.Append(d);
      }
    }
  }

  const ResourceInfo& info_;
  const Value& root_;
};

}  // namespace

// A wholly unknown configuration yields no findings, while a null one is walked with null
// attributes, so its missing required arguments are reported.
diag::Diagnostics ValidateConfig(const ResourceInfo& info, const Value& config) {
  Validator v(info, config);
  if (config.IsUnknown()) return {};
  v.Object(*info.resource, "", Path(), config);
  if (info.adds_timeouts && config.IsKnown() && !config.IsNull()) {
    auto [t, err] = TimeoutsFromConfig(*info.resource, config);
    if (err) {
      v.diags.Append(diag::NewError(err->Text(), "", Path().Attr(TimeoutsConfigKey)));
    }
  }
  // The move is spelled out because a member of a local object is not moved implicitly on return.
  return std::move(v.diags);
}

}  // namespace sdk::schema::detail
