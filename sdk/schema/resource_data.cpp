/*
 * Keeps several versions of one resource object and answers reads, change checks, writes and the
 * final state from them. InitState or InitPlan installs the versions; before that, the
 * constructor's empty object stands in. Reads go through a cache over read_, GetChange compares
 * state_ with base_, and Set writes to read_ and out_ but leaves base_ alone. State builds its
 * result from out_ and lays id_ over it. Code that replaces read_ must also clear the cache, or
 * old values would still be returned.
 */
#include "sdk/schema/resource_data.h"

#include "base/fmt/fmt.h"
#include "sdk/schema/internal.h"

namespace sdk::schema {

using values::Value;

namespace {

std::string StringAttr(const Value& obj, std::string_view name) {
  if (!obj.IsKnown() || obj.IsNull()) return "";
  const Value* v = obj.FindAttr(name);
  if (!v || !v->IsKnown() || v->IsNull()) return "";
  return v->AsString();
}

// Go's %#v of the key's parts: []string{"a", "b"}.
std::string AddressText(std::string_view key) {
  // "block.0.n" gives []string{"block", "0", "n"}. An empty key still gives one empty part, and a
  // trailing dot adds one.
  std::string out = "[]string{";
  size_t start = 0;
  bool first = true;
  while (true) {
    size_t dot = key.find('.', start);
    std::string_view part = key.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (!first) out += ", ";
    first = false;
    out += base::Quote(part);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out + "}";
}

}  // namespace

ResourceData::ResourceData(std::shared_ptr<const detail::ResourceInfo> info)
    : info_(std::move(info)) {
  state_ = Value::Null(info_->top.type);
  plan_ = Value::Null(info_->top.type);
  config_ = Value::Null(info_->top.type);
  base_ = detail::EmptyObject(*info_, *info_->resource);
  read_ = base_;
  out_ = base_;
  if (info_->resource->Timeouts) timeouts_.values = *info_->resource->Timeouts;
}

const Resource& ResourceData::resource() const {
  return *info_->resource;
}

// A key that fails to parse is cached too, as an empty value that does not exist. The reference
// holds until the cache is cleared; adding other keys does not move map entries.
const ResourceData::Cached& ResourceData::Read(std::string_view key) {
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  Cached c;
  auto [target, err] = detail::ParseKey(*info_, key);
  if (!err) c.value = detail::AnyAt(*info_, read_, target, &c.exists, &c.computed);
  return cache_.emplace(std::string(key), std::move(c)).first->second;
}

Any ResourceData::Get(std::string_view key) {
  return Read(key).value;
}

GetOkResult ResourceData::GetOk(std::string_view key) {
  const Cached& c = Read(key);
  bool ok = c.exists && !c.computed && !detail::IsZero(c.value);
  return {c.value, ok};
}

GetOkResult ResourceData::GetOkExists(std::string_view key) {
  const Cached& c = Read(key);
  return {c.value, c.exists && !c.computed};
}

std::pair<Any, Any> ResourceData::GetChange(std::string_view key) {
  auto [target, err] = detail::ParseKey(*info_, key);
  if (err) return {Any(), Any()};
  // Both sides bypass the cache, which covers only read_. A key that does not parse gives two
  // empty values, so HasChange reports false for it.
  Any o = detail::AnyAt(*info_, state_, target, nullptr, nullptr);
  Any n = detail::AnyAt(*info_, base_, target, nullptr, nullptr);
  return {std::move(o), std::move(n)};
}

bool ResourceData::HasChange(std::string_view key) {
  auto [o, n] = GetChange(key);
  return !(o == n);
}

bool ResourceData::HasChanges(const std::vector<std::string>& keys) {
  for (const auto& k : keys) {
    if (HasChange(k)) return true;
  }
  return false;
}

bool ResourceData::HasChanges(std::initializer_list<std::string_view> keys) {
  for (const auto& k : keys) {
    if (HasChange(k)) return true;
  }
  return false;
}

base::error ResourceData::Set(std::string_view key, const Any& value) {
  auto [target, err] = detail::ParseKey(*info_, key);
  // Counts such as "list.#" can be read but not set, since they follow from the collection itself.
  if (err || target.count) {
    return base::New(base::Sprintf("Invalid address to set: %s", AddressText(key)));
  }
  base::Result<Value> v;
  if (target.block) {
    v = detail::ObjectFromAny(*info_, *target.block, value, std::string(key));
  } else {
    v = detail::FromAny(*info_, *target.schema, value, std::string(key));
  }
  if (v.err) return v.err;
  auto r = detail::WithValueAt(*info_, read_, target, v.value);
  if (r.err) return r.err;
  // Both new objects are built before either member is assigned, so an error here leaves read_ and
  // out_ in step.
  auto o = detail::WithValueAt(*info_, out_, target, v.value);
  if (o.err) return o.err;
  read_ = std::move(r.value);
  out_ = std::move(o.value);
  written_ = true;
  // The whole cache goes, because writing "block" also changes what "block.0.a" and "block.#" read
  // as.
  cache_.clear();
  return nullptr;
}

std::string ResourceData::Id() const {
  return id_;
}

void ResourceData::SetId(std::string id) {
  id_ = std::move(id);
}

base::time::Duration ResourceData::Timeout(std::string_view kind) const {
  return timeouts_.Get(kind);
}

values::Value ResourceData::State() const {
  // This test comes before the partial one, so an empty identifier gives null in partial mode as
  // well.
  if (id_.empty()) return Value::Null(info_->top.type);
  const Value& source = partial_ ? state_ : out_;
  Value v = detail::Finalize(*info_, *info_->resource, source);
  if (info_->top.type.HasAttribute("id")) v = v.WithAttr("id", Value::String(id_));
  return v;
}

namespace detail {

void ResourceDataAccess::InitState(ResourceData& d, values::Value state) {
  const ResourceInfo& info = *d.info_;
  if (!state.IsKnown() || state.IsNull()) {
    // state_ stays null to record that nothing existed, while base_ becomes an empty object that
    // reads and writes can work on.
    d.state_ = Value::Null(info.top.type);
    d.base_ = EmptyObject(info, *info.resource);
  } else {
    d.state_ = state;
    d.base_ = state;
  }
  d.read_ = d.base_;
  d.out_ = d.base_;
  d.id_ = StringAttr(d.state_, "id");
  d.has_plan_ = false;
  d.cache_.clear();
}

void ResourceDataAccess::InitPlan(ResourceData& d, values::Value prior, values::Value planned,
                                  values::Value config, const ExtraValues& new_extra) {
  const ResourceInfo& info = *d.info_;
  d.state_ = (prior.IsKnown() && !prior.IsNull()) ? prior : Value::Null(info.top.type);
  d.plan_ = (planned.IsKnown() && !planned.IsNull()) ? planned : EmptyObject(info, *info.resource);
  d.config_ = config;
  d.has_plan_ = true;
  Value view = d.plan_;
  // Each entry lays a configured value over the planned one. Entries that name a count, a whole
  // block or an unknown key are skipped.
  for (const auto& [key, flat] : new_extra) {
    auto [target, err] = ParseKey(info, key);
    if (err || target.count || target.block || !target.schema) continue;
    const std::string& text = flat.AsString();
    Value v;
    switch (target.schema->Type) {
      case TypeString:
        v = flat.type() == values::Type::String() ? flat : Value::String(text);
        break;
      case TypeBool:
        v = Value::Bool(text == "true" || text == "1");
        break;
      case TypeInt:
      case TypeFloat: {
        auto [n, nerr] = values::Number::Parse(text);
        // Inside the switch, continue moves on to the next entry, so the planned value stays in
        // view.
        if (nerr) continue;
        v = Value::Number(n);
        break;
      }
      default:
        continue;
    }
    auto r = WithValueAt(info, view, target, v);
    if (!r.err) view = std::move(r.value);
  }
  d.base_ = view;
  d.read_ = view;
  // out_ takes the plan without the overlay: with "grp_2" planned and "2" configured, reads give
  // "2" but the new state keeps "grp_2".
  d.out_ = d.plan_;
  d.id_ = StringAttr(d.state_, "id");
  // With no identifier in the prior state, a known one in the plan is used.
  if (d.id_.empty()) d.id_ = StringAttr(d.plan_, "id");
  d.cache_.clear();
}

// Builds the same object as State, but an empty identifier stays in it as "" instead of turning
// the result into null.
values::Value ResourceDataAccess::StateWithEmptyId(const ResourceData& d) {
  Value v = Finalize(*d.info_, *d.info_->resource, d.partial_ ? d.state_ : d.out_);
  if (d.info_->top.type.HasAttribute("id")) v = v.WithAttr("id", Value::String(d.id_));
  return v;
}

}  // namespace detail

}  // namespace sdk::schema
