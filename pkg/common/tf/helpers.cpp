/*
 * Stores, restores, searches and normalises resource values, and marks planned attributes as
 * unknown. GetExactlyOneOf and ResolveKeyStringState build on the typed getters and take
 * ErrValueMissing as the cue to try another key, while other failures end the search. The plan
 * helpers stack up: MayChange tests one attribute, UpdateMayChange applies it to a list of keys
 * for a resource that already has an id, and PlanComputedOnUpdate and PlanNewActivation leave the
 * plan alone unless that holds. Loops that write stop at the first failure and do not undo earlier
 * writes.
 */
#include <algorithm>
#include <cctype>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"

namespace tf {

base::error SetAttrs(sdk::schema::ResourceData* d, const std::map<std::string, Any>& attrs) {
  // This failure carries ErrValueSetFailed, whereas an error from Set is passed on without that
  // wrapping.
  if (!d) return base::Errorf("%w: no resource data", ErrValueSetFailed);
  for (const auto& [key, value] : attrs) {
    if (auto err = d->Set(key, value)) return err;
  }
  return nullptr;
}

std::vector<std::string> SetToStringSlice(const sdk::schema::Set& set) {
  std::vector<std::string> out;
  for (const auto& member : set.List()) {
    if (const std::string* s = member.AsString()) out.push_back(*s);
  }
  return out;
}

std::vector<std::string> FindStringValues(ResourceDataFetcher d,
                                          const std::vector<std::string>& keys) {
  std::vector<std::string> out;
  for (const auto& key : keys) {
    auto [value, ok] = d.GetOk(key);
    if (!ok) continue;
    const std::string* s = value.AsString();
    // RawConfig reports a configured "" as present, so empty texts are dropped here. The result
    // can be shorter than keys and does not tell which key a text came from.
    if (s && !s->empty()) out.push_back(*s);
  }
  return out;
}

KeySet GetExactlyOneOf(ResourceDataFetcher d, const std::vector<std::string>& keys) {
  for (const auto& key : keys) {
    auto [set, err] = GetSetValue(key, d);
    // An empty set also counts as missing, so the search moves past it. Once a key matches, the
    // later ones are not read.
    if (base::Is(err, ErrValueMissing)) continue;
    if (err) return {"", {}, err};
    return {key, std::move(set), nullptr};
  }
  return {"", {}, ErrValueMissing};
}

base::Result<std::string> ResolveKeyStringState(ResourceDataFetcher d, std::string_view key,
                                                std::string_view fallback_key) {
  auto [value, err] = GetStringValue(key, d);
  // A value of the wrong type does not lead to the fallback. When both keys are missing, the
  // failure names fallback_key, because err is replaced.
  if (base::Is(err, ErrValueMissing)) {
    auto fallback = GetStringValue(fallback_key, d);
    value = std::move(fallback.value);
    err = std::move(fallback.err);
  }
  if (err) return {"", err};
  return {std::move(value), nullptr};
}

base::error RestoreOldValues(sdk::schema::ResourceData* d, const std::vector<std::string>& keys) {
  if (!d) return base::Errorf("%w: no resource data", ErrValueSetFailed);
  for (const auto& key : keys) {
    if (!d->HasChange(key)) continue;
    auto [old_value, new_value] = d->GetChange(key);
    if (auto err = d->Set(key, old_value)) return err;
  }
  return nullptr;
}

std::string StateNetwork(const Any& value) {
  const std::string* s = value.AsString();
  if (!s) return value.String();
  std::string lower = *s;
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "p" || lower == "prod" || lower == "production") return "production";
  if (lower == "s" || lower == "stag" || lower == "staging") return "staging";
  // Returns the original rather than the lowered copy: "PROD" becomes "production", but "Other"
  // stays "Other".
  return *s;
}

base::Result<std::string> GetSchemaFieldNameFromPath(const sdk::values::Path& path) {
  // Must come before back(), which is undefined on an empty sequence.
  if (path.empty()) return {"", ErrPathEmpty};
  const auto& last = path.steps().back();
  if (last.kind() != sdk::values::PathStep::Kind::Attribute) return {"", ErrValueType};
  return {last.name(), nullptr};
}

base::time::Duration MaxDuration(base::time::Duration a, base::time::Duration b) {
  return a > b ? a : b;
}

std::vector<int64_t> ConvertListOfIntToInt64(const AnyList& ints) {
  std::vector<int64_t> out;
  out.reserve(ints.size());
  for (const auto& v : ints) {
    // Skipped members leave no gap, so positions in the result may not match those in the list.
    if (const int64_t* i = v.AsInt()) out.push_back(*i);
  }
  return out;
}

sdk::schema::SchemaDiffSuppressFunc FieldPrefixSuppress(std::string prefix) {
  // The function owns its copy of the prefix, since it runs after FieldPrefixSuppress has
  // returned.
  return [prefix = std::move(prefix)](const std::string&, const std::string& old_value,
                                      const std::string& new_value, sdk::schema::ResourceData*) {
    auto cut = [&](std::string_view s) {
      // Cuts at most once. With prefix "grp_", "grp_12" equals "12", but "grp_grp_12" does not.
      if (s.starts_with(prefix)) s.remove_prefix(prefix.size());
      return s;
    };
    return cut(old_value) == cut(new_value);
  };
}

sdk::schema::SchemaDiffSuppressFunc ComposeDiffSuppress(
    std::vector<sdk::schema::SchemaDiffSuppressFunc> suppressors) {
  return [suppressors = std::move(suppressors)](const std::string& k, const std::string& old_value,
                                                const std::string& new_value,
                                                sdk::schema::ResourceData* d) {
    for (const auto& f : suppressors) {
      // An empty entry is skipped rather than called, and with no suppressors the difference is
      // kept.
      if (f && f(k, old_value, new_value, d)) return true;
    }
    return false;
  };
}

bool MayChange(sdk::schema::ResourceDiff& d, std::string_view key) {
  return d.HasChange(key) || !d.NewValueWhollyKnown(key);
}

std::vector<std::string> ConfigurableKeys(const std::map<std::string, sdk::schema::Schema>& s) {
  std::vector<std::string> out;
  for (const auto& [key, schema] : s) {
    // An attribute that is both optional and computed is kept; one that is only computed is not.
    // The keys come out sorted, as the map holds them.
    if (schema.Required || schema.Optional) out.push_back(key);
  }
  return out;
}

bool UpdateMayChange(sdk::schema::ResourceDiff& d, const std::vector<std::string>& keys) {
  // An empty id means the resource does not exist yet.
  if (d.Id().empty()) return false;
  return std::any_of(keys.begin(), keys.end(),
                     [&d](const std::string& key) { return MayChange(d, key); });
}

base::error PlanComputedOnUpdate(sdk::schema::ResourceDiff& d, const std::vector<std::string>& keys,
                                 std::initializer_list<std::string_view> computed) {
  if (!UpdateMayChange(d, keys)) return nullptr;
  for (std::string_view key : computed) {
    // If this fails partway, the attributes already handled stay marked unknown.
    if (auto err = d.SetNewComputed(key)) return err;
  }
  return nullptr;
}

base::error PlanNewActivation(sdk::schema::ResourceDiff& d, const std::vector<std::string>& keys,
                              std::string_view activated) {
  if (!UpdateMayChange(d, keys)) return nullptr;
  if (auto err = d.SetNewComputed("id")) return err;
  // The local copy keeps the text alive while s points into it.
  const Any status = d.Get("status");
  const std::string* s = status.AsString();
  // With `activated` "ACTIVE", a status of "ACTIVE" stays known in the plan, while "PENDING" or a
  // value that is not a text becomes unknown.
  if (!s || *s != activated) return d.SetNewComputed("status");
  return nullptr;
}

}  // namespace tf
