/*
 * Turns a key and a source of resource data into a typed value or a failure. The text and number
 * getters share one template, which checks the key, then presence, then type, and which takes a
 * lambda giving a pointer to the wanted kind of value or null. The set, list and map getters
 * follow the same steps and then treat an empty collection as missing, while the boolean getter
 * judges the value alone. Failures wrap a shared error value, so callers tell them apart with
 * base::Is.
 */
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"

namespace tf {

const base::error ErrKeyEmpty = base::New("provided key cannot be empty");
const base::error ErrValueMissing = base::New("value not found");
const base::error ErrValueType = base::New("value must be of the specified type");
// The getters do not return this error or ErrPathEmpty; the helpers in helpers.cpp do.
const base::error ErrValueSetFailed = base::New("setting property value");
const base::error ErrPathEmpty = base::New("path cannot be empty");

namespace {

base::error keyEmpty(std::string_view key) {
  return base::Errorf("%w: %s", ErrKeyEmpty, key);
}
base::error valueMissing(std::string_view key) {
  return base::Errorf("%w: %s", ErrValueMissing, key);
}
base::error valueType(std::string_view key, std::string_view type) {
  // For key "ttl" and type "int" the text is: value must be of the specified type: ttl, "int".
  return base::Errorf("%w: %s, %q", ErrValueType, key, type);
}

// The shared shape of the getters: key check, presence, then the type assertion `as`.
template <class T, class As>
base::Result<T> get(std::string_view key, const ResourceDataFetcher& d, std::string_view type,
                    As as, T missing = T{}) {
  if (key.empty()) return {T{}, keyEmpty(key)};
  auto [value, ok] = d.GetOk(key);
  // Resource data reports a configured 0 or "" as not present, so those end here as missing. A
  // null read through RawConfig is present with no value, passes this check and fails the type
  // check instead.
  if (!ok) return {std::move(missing), valueMissing(key)};
  const auto* v = as(value);
  if (!v) return {T{}, valueType(key, type)};
  // The result is a copy, because v may point into the local value.
  return {T(*v), nullptr};
}

}  // namespace

base::Result<std::string> GetStringValue(std::string_view key, ResourceDataFetcher d) {
  return get<std::string>(key, d, "string", [](const Any& v) { return v.AsString(); });
}

base::Result<int64_t> GetIntValue(std::string_view key, ResourceDataFetcher d) {
  return get<int64_t>(key, d, "int", [](const Any& v) { return v.AsInt(); });
}

// Differs from GetIntValue only in the type name that the failure shows.
base::Result<int64_t> GetInt64Value(std::string_view key, ResourceDataFetcher d) {
  return get<int64_t>(key, d, "int64", [](const Any& v) { return v.AsInt(); });
}

base::Result<double> GetFloat64Value(std::string_view key, ResourceDataFetcher d) {
  return get<double>(key, d, "float64", [](const Any& v) { return v.AsFloat(); });
}

base::Result<float> GetFloat32Value(std::string_view key, ResourceDataFetcher d) {
  // No value the framework reads is a 32-bit float.
  return get<float>(key, d, "float32", [](const Any&) -> const float* { return nullptr; });
}

base::Result<bool> GetBoolValue(std::string_view key, ResourceDataFetcher d) {
  if (key.empty()) return {false, keyEmpty(key)};
  auto [value, ok] = d.GetOk(key);
  // Testing ok here would turn a configured false into a failure, since resource data reports
  // false as not present.
  if (value.IsNil()) return {false, nullptr};
  const bool* b = value.AsBool();
  if (!b) return {false, valueType(key, "bool")};
  return {*b, nullptr};
}

base::Result<sdk::schema::Set> GetSetValue(std::string_view key, ResourceDataFetcher d) {
  if (key.empty()) return {{}, keyEmpty(key)};
  auto [value, ok] = d.GetOk(key);
  if (!ok) return {{}, valueMissing(key)};
  const sdk::schema::Set* s = value.AsSet();
  // RawConfig hands sets over as lists, so a configured set read through it fails here;
  // GetListValue can read it.
  if (!s) return {{}, valueType(key, "*schema.Set")};
  if (s->Len() == 0) return {*s, valueMissing(key)};
  return {*s, nullptr};
}

namespace {

base::Result<AnyList> getList(std::string_view key, const ResourceDataFetcher& d) {
  if (key.empty()) return {{}, keyEmpty(key)};
  auto [value, ok] = d.GetOk(key);
  if (!ok) return {{}, valueMissing(key)};
  const AnyList* l = value.AsList();
  if (!l) return {{}, valueType(key, "[]interface{}")};
  // RawConfig reports a configured empty list as present, so this check makes both kinds of source
  // give the same failure.
  if (l->empty()) return {{}, valueMissing(key)};
  return {*l, nullptr};
}

}  // namespace

base::Result<AnyList> GetListValue(std::string_view key, ResourceDataFetcher d) {
  return getList(key, d);
}

base::Result<AnyList> GetInterfaceArrayValue(std::string_view key, ResourceDataFetcher d) {
  return getList(key, d);
}

base::Result<AnyMap> GetMapValue(std::string_view key, ResourceDataFetcher d) {
  if (key.empty()) return {{}, keyEmpty(key)};
  auto [value, ok] = d.GetOk(key);
  if (!ok) return {{}, valueMissing(key)};
  // Through RawConfig an object arrives as a map too, so this getter reads both.
  const AnyMap* m = value.AsMap();
  if (!m) return {{}, valueType(key, "map[string]interface{}")};
  if (m->empty()) return {{}, valueMissing(key)};
  return {*m, nullptr};
}

}  // namespace tf
