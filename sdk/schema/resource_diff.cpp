/*
 * Reads and edits a resource's plan while it is being worked out. Reads resolve a key with
 * detail::ParseKey, then look in plan_, or in state_ for the old side of a change. SetNew,
 * SetNewComputed and Clear build a whole new plan value, put it in plan_, note the key in updated_
 * and empty cache_, which holds the results of Get. ForceNew changes no value and only records a
 * path. ResourceDiffAccess::Init loads the state, configuration and plan; until then the
 * constructor's null and empty values stand.
 */
#include "sdk/schema/resource_diff.h"

#include "base/fmt/fmt.h"
#include "sdk/schema/internal.h"

namespace sdk::schema {

using values::Value;

// info must not be null, since the body reads the resource's type through it.
ResourceDiff::ResourceDiff(std::shared_ptr<const detail::ResourceInfo> info)
    : info_(std::move(info)) {
  state_ = Value::Null(info_->top.type);
  config_ = Value::Null(info_->top.type);
  plan_ = detail::EmptyObject(*info_, *info_->resource);
}

// The answer is cached, the nil for an invalid key included, so code that replaces plan_ must also
// empty cache_ or a later Get returns the old value.
Any ResourceDiff::Get(std::string_view key) {
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  Any v;
  auto [target, err] = detail::ParseKey(*info_, key);
  if (!err) v = detail::AnyAt(*info_, plan_, target, nullptr, nullptr);
  cache_.emplace(std::string(key), v);
  return v;
}

GetOkResult ResourceDiff::GetOk(std::string_view key) {
  auto [target, err] = detail::ParseKey(*info_, key);
  if (err) return {};
  bool exists = false, computed = false;
  Any v = detail::AnyAt(*info_, plan_, target, &exists, &computed);
  // A value that is present but zero gives ok false, though the value itself is still returned.
  // GetOkExists leaves out the zero test and so tells a zero that is set from an absent one.
  bool ok = exists && !computed && !detail::IsZero(v);
  return {std::move(v), ok};
}

GetOkResult ResourceDiff::GetOkExists(std::string_view key) {
  auto [target, err] = detail::ParseKey(*info_, key);
  if (err) return {};
  bool exists = false, computed = false;
  Any v = detail::AnyAt(*info_, plan_, target, &exists, &computed);
  return {std::move(v), exists && !computed};
}

// An invalid key raises no error: both sides come back nil.
std::pair<Any, Any> ResourceDiff::GetChange(std::string_view key) {
  auto [target, err] = detail::ParseKey(*info_, key);
  if (err) return {Any(), Any()};
  Any o = detail::AnyAt(*info_, state_, target, nullptr, nullptr);
  Any n = detail::AnyAt(*info_, plan_, target, nullptr, nullptr);
  return {std::move(o), std::move(n)};
}

// An unknown planned value is compared as its zero value, so a prior "" against an unknown string
// counts as no change. NewValueKnown tells the two apart.
bool ResourceDiff::HasChange(std::string_view key) {
  auto [o, n] = GetChange(key);
  return !(o == n);
}

bool ResourceDiff::HasChanges(const std::vector<std::string>& keys) {
  for (const auto& k : keys) {
    if (HasChange(k)) return true;
  }
  return false;
}

bool ResourceDiff::NewValueKnown(std::string_view key) {
  auto [target, err] = detail::ParseKey(*info_, key);
  // An invalid key counts as known, so false means that a valid key has an unknown value.
  if (err) return true;
  return !detail::ValueAt(*info_, plan_, target).IsUnknown();
}

bool ResourceDiff::NewValueWhollyKnown(std::string_view key) {
  auto [target, err] = detail::ParseKey(*info_, key);
  if (err) return true;
  return detail::ValueAt(*info_, plan_, target).IsWhollyKnown();
}

// Finds the schema for a key and refuses it unless the attribute is computed. With nested false
// the key is looked up as an attribute name; with nested true it is parsed as a path. out may be
// null and is written only on success.
base::error ResourceDiff::CheckComputed(std::string_view key, std::string_view caller, bool nested,
                                        const Schema** out) const {
  const Schema* s = nullptr;
  if (nested) {
    auto [target, err] = detail::ParseKey(*info_, key);
    // A block target is judged by the schema of the collection that holds it. A target with count
    // set leaves s null and is reported as an invalid key.
    if (!err && !target.count) s = target.block ? target.container : target.schema;
  } else {
    s = info_->Attr(key);
  }
  if (!s) return base::New(base::Sprintf("%s: invalid key: %s", caller, key));
  if (!s->Computed) {
    return base::New(
        base::Sprintf("%s only operates on computed keys - %s is not one", caller, key));
  }
  if (out) *out = s;
  return nullptr;
}

// plan_ is replaced only after the check, the conversion and the write have all succeeded, so an
// error leaves the plan, updated_ and cache_ as they were.
base::error ResourceDiff::SetNew(std::string_view key, const Any& value) {
  const Schema* s = nullptr;
  if (auto err = CheckComputed(key, "SetNew", false, &s)) return err;
  auto [target, perr] = detail::ParseKey(*info_, key);
  if (perr) return perr;
  auto v = detail::FromAny(*info_, *s, value, std::string(key));
  if (v.err) return v.err;
  auto r = detail::WithValueAt(*info_, plan_, target, v.value);
  if (r.err) return r.err;
  plan_ = std::move(r.value);
  updated_.insert(std::string(key));
  cache_.clear();
  return nullptr;
}

base::error ResourceDiff::SetNewComputed(std::string_view key) {
  // The identifier the framework adds is the platform's to give: an update that makes a new
  // object (an activation request, say) gets a new one, which the plan cannot know.
  if (key == "id" && info_->adds_id) {
    plan_ = plan_.WithAttr("id", Value::Unknown(values::Type::String()));
    updated_.insert("id");
    cache_.clear();
    return nullptr;
  }
  const Schema* s = nullptr;
  if (auto err = CheckComputed(key, "SetNewComputed", false, &s)) return err;
  auto [target, perr] = detail::ParseKey(*info_, key);
  if (perr) return perr;
  // The unknown is typed from the attribute's schema.
  auto r = detail::WithValueAt(*info_, plan_, target, Value::Unknown(info_->TypeOf(*s)));
  if (r.err) return r.err;
  plan_ = std::move(r.value);
  updated_.insert(std::string(key));
  cache_.clear();
  return nullptr;
}

base::error ResourceDiff::ForceNew(std::string_view key) {
  // The change is measured against plan_ as it stands now, so one made through SetNew counts only
  // after that call.
  if (!HasChange(key)) return base::New(base::Sprintf("ForceNew: No changes for %s", key));
  auto [target, err] = detail::ParseKey(*info_, key);
  if (err) return base::New(base::Sprintf("ForceNew: %s is not a valid key", key));
  forced_new_.push_back(detail::HostPath(target));
  return nullptr;
}

base::error ResourceDiff::Clear(std::string_view key) {
  if (auto err = CheckComputed(key, "Clear", true, nullptr)) return err;
  auto [target, perr] = detail::ParseKey(*info_, key);
  if (perr) return perr;
  Value old = detail::ValueAt(*info_, state_, target);
  // A prior value with no concrete type is replaced by a null of the attribute's own type before
  // it enters the plan. A block target has no attribute schema here and keeps the value as read.
  if (old.type().IsDynamic()) {
    const Schema* s = target.block ? nullptr : target.schema;
    if (s) old = detail::NullOf(*info_, *s);
  }
  auto r = detail::WithValueAt(*info_, plan_, target, old);
  if (r.err) return r.err;
  plan_ = std::move(r.value);
  // A nested key is noted under its first step: clearing "block.0.name" records "block".
  updated_.insert(target.steps.empty() ? std::string(key) : target.steps[0].text);
  cache_.clear();
  return nullptr;
}

// Keys come out sorted and once each, however often they were changed, because updated_ is a set.
std::vector<std::string> ResourceDiff::UpdatedKeys() const {
  return std::vector<std::string>(updated_.begin(), updated_.end());
}

namespace detail {

void ResourceDiffAccess::Init(ResourceDiff& d, values::Value prior, values::Value config,
                              values::Value planned) {
  const ResourceInfo& info = *d.info_;
  // A null and an unknown prior both become a null of the resource's type, so IsNull on state_ is
  // enough to recognize a create.
  d.state_ = (prior.IsKnown() && !prior.IsNull()) ? prior : Value::Null(info.top.type);
  d.config_ = config;
  d.plan_ = planned;
  // Cleared first, so that an earlier identifier does not survive when the new prior state has no
  // usable "id".
  d.id_.clear();
  if (!d.state_.IsNull()) {
    const Value* id = d.state_.FindAttr("id");
    if (id && id->IsKnown() && !id->IsNull()) d.id_ = id->AsString();
  }
  // Cached reads belong to the plan that was just replaced.
  d.cache_.clear();
}

}  // namespace detail

}  // namespace sdk::schema
