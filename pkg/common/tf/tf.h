// Reading and writing resource data for the product packages: typed getters with fixed
// failures, a reader over the raw configuration, store and restore helpers, difference
// suppressors and attribute validators.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/errors/errors.h"
#include "base/time/time.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/schema/schema.h"
#include "sdk/values/path.h"
#include "sdk/values/value.h"

namespace tf {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::GetOkResult;

// "provided key cannot be empty"
extern const base::error ErrKeyEmpty;
// "value not found"
extern const base::error ErrValueMissing;
// "value must be of the specified type"
extern const base::error ErrValueType;
// "setting property value"; callers wrap it around a failed store.
extern const base::error ErrValueSetFailed;
// "path cannot be empty"
extern const base::error ErrPathEmpty;

// What the getters read through: anything with GetOk(key) -> {value, present}. The framework's
// resource data and resource difference report a zero value (0, false, "", an empty
// collection) as not present; RawConfig reports every configured value as present.
//
// A non-owning reference: it binds to the object it is made from (a reference, a pointer or a
// shared pointer) and must not outlive it; take it by value as a parameter.
class ResourceDataFetcher {
 public:
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, ResourceDataFetcher> &&
           requires(std::remove_reference_t<T> & t) {
             { t.GetOk(std::string_view{}) } -> std::convertible_to<GetOkResult>;
           }) ResourceDataFetcher(T&& source)  // NOLINT(google-explicit-constructor)
      : object_(const_cast<void*>(static_cast<const void*>(&source))),
        get_ok_(&call<std::remove_reference_t<T>>) {}

  template <class T>
  requires requires(T& t) {
    { t.GetOk(std::string_view{}) } -> std::convertible_to<GetOkResult>;
  }
  ResourceDataFetcher(T* source)  // NOLINT(google-explicit-constructor)
      : object_(const_cast<void*>(static_cast<const void*>(source))),
        get_ok_(source ? &call<T> : nullptr) {}

  template <class T>
  ResourceDataFetcher(const std::shared_ptr<T>& source)  // NOLINT(google-explicit-constructor)
      : ResourceDataFetcher(source.get()) {}

  // A null source holds nothing.
  GetOkResult GetOk(std::string_view key) const {
    return get_ok_ ? get_ok_(object_, key) : GetOkResult{};
  }

 private:
  template <class T>
  static GetOkResult call(void* object, std::string_view key) {
    return static_cast<T*>(object)->GetOk(key);
  }
  void* object_;
  GetOkResult (*get_ok_)(void*, std::string_view);
};

// A reader over a resource's raw configuration. GetOk follows the key split at "." (numeric
// parts index lists, sets and tuples, other parts name attributes or map keys); a path that
// does not apply is not present; a null or unknown value is present with no value (nil); a
// whole number reads as an integer, any other number as a float; texts and booleans as they
// are; lists, sets and tuples as lists; maps and objects as maps. A configured 0 is present.
class RawConfig {
 public:
  explicit RawConfig(sdk::values::Value raw) : raw_(std::move(raw)) {}
  GetOkResult GetOk(std::string_view key) const;
  const sdk::values::Value& Raw() const { return raw_; }

 private:
  sdk::values::Value raw_;
};

RawConfig NewRawConfig(const sdk::schema::ResourceData* d);
RawConfig NewRawConfig(const sdk::schema::ResourceDiff* d);
RawConfig NewRawConfig(const sdk::schema::ResourceData& d);
RawConfig NewRawConfig(const sdk::schema::ResourceDiff& d);

// Getters. Each fails with ErrKeyEmpty for an empty key, ErrValueMissing ("%w: %s" with the
// key) for a value that is not present, and ErrValueType ("%w: %s, %q" with the key and the
// expected type's name) for a value of another type; the value is then the zero value.
base::Result<std::string> GetStringValue(std::string_view key, ResourceDataFetcher d);
base::Result<int64_t> GetIntValue(std::string_view key, ResourceDataFetcher d);
base::Result<int64_t> GetInt64Value(std::string_view key, ResourceDataFetcher d);
base::Result<double> GetFloat64Value(std::string_view key, ResourceDataFetcher d);
// The framework keeps floating-point values as 64-bit: a present value always fails with
// ErrValueType ("float32").
base::Result<float> GetFloat32Value(std::string_view key, ResourceDataFetcher d);
// The presence flag is not consulted: an absent, null or false boolean reads as false.
base::Result<bool> GetBoolValue(std::string_view key, ResourceDataFetcher d);
// Absent or empty: an empty set (or list, map) comes with the ErrValueMissing failure.
base::Result<sdk::schema::Set> GetSetValue(std::string_view key, ResourceDataFetcher d);
base::Result<AnyList> GetListValue(std::string_view key, ResourceDataFetcher d);
base::Result<AnyMap> GetMapValue(std::string_view key, ResourceDataFetcher d);
// A list of values, as GetListValue.
base::Result<AnyList> GetInterfaceArrayValue(std::string_view key, ResourceDataFetcher d);

// Stores every entry (in key order) and returns the first failure unchanged; the entries after
// it stay unstored.
base::error SetAttrs(sdk::schema::ResourceData* d, const std::map<std::string, Any>& attrs);

// The members of a set of texts as texts, in the set's order (members that are not texts are
// left out).
std::vector<std::string> SetToStringSlice(const sdk::schema::Set& set);

// The texts of those keys that are present and hold texts, in the order of the keys.
std::vector<std::string> FindStringValues(ResourceDataFetcher d,
                                          const std::vector<std::string>& keys);

struct KeySet {
  std::string key;
  sdk::schema::Set set;
  base::error err;
};
// The first key, in order, whose set is present and not empty, with its set. Keys whose
// failure is ErrValueMissing are skipped; any other failure is returned at once; when every
// key is skipped, the bare ErrValueMissing.
KeySet GetExactlyOneOf(ResourceDataFetcher d, const std::vector<std::string>& keys);

// GetStringValue of key; when that fails with ErrValueMissing, GetStringValue of fallback_key.
// Any remaining failure comes with the empty text.
base::Result<std::string> ResolveKeyStringState(ResourceDataFetcher d, std::string_view key,
                                                std::string_view fallback_key);

// For each key, in order, that has a change: stores its prior value back. The first failing
// store ends it with that failure.
base::error RestoreOldValues(sdk::schema::ResourceData* d, const std::vector<std::string>& keys);

// A network's state form: "p", "prod", "production" (any case) give "production"; "s",
// "stag", "staging" give "staging"; any other text is returned as given. A value that is not a
// text gives its %v text.
std::string StateNetwork(const Any& value);

// The attribute name of the path's last step: ErrPathEmpty for an empty path, ErrValueType
// when the last step is not an attribute name (both unwrapped).
base::Result<std::string> GetSchemaFieldNameFromPath(const sdk::values::Path& path);

base::time::Duration MaxDuration(base::time::Duration a, base::time::Duration b);

// The integers of a list as 64-bit integers (members that are not integers are left out).
std::vector<int64_t> ConvertListOfIntToInt64(const AnyList& ints);

// Old and new are equal once a leading prefix is cut from each value that starts with it.
sdk::schema::SchemaDiffSuppressFunc FieldPrefixSuppress(std::string prefix);
// Suppresses at the first suppressor, in order, that says so.
sdk::schema::SchemaDiffSuppressFunc ComposeDiffSuppress(
    std::vector<sdk::schema::SchemaDiffSuppressFunc> suppressors);

// Whether a plan may change the attribute: it changes, or its planned value is not wholly known
// yet (an unknown value reads as its zero value, which can look like the stored one).
bool MayChange(sdk::schema::ResourceDiff& d, std::string_view key);
// The attributes a configuration may set: an update that changes one of them writes.
std::vector<std::string> ConfigurableKeys(const std::map<std::string, sdk::schema::Schema>& s);
// Whether an update is planned that may change any of the attributes (none while creating).
bool UpdateMayChange(sdk::schema::ResourceDiff& d, const std::vector<std::string>& keys);
// An update that may change any of `keys` writes, and what the write gives each of `computed`
// (an identifier made from what it writes, a new version) is known only after it: they are
// planned unknown.
base::error PlanComputedOnUpdate(sdk::schema::ResourceDiff& d, const std::vector<std::string>& keys,
                                 std::initializer_list<std::string_view> computed);
// An update of any of `keys` is a new activation request, whose identifier the platform gives:
// the plan leaves it unknown, and the status too unless the stored one is `activated`, which
// the update waits for.
base::error PlanNewActivation(sdk::schema::ResourceDiff& d, const std::vector<std::string>& keys,
                              std::string_view activated);

// The address the rule-format validators point to.
inline constexpr std::string_view RuleFormatDocumentationURL =
    "https://techdocs.korvel.com/vobo/reference/api-versioning";

// Validators (the framework's ValidateDiagFunc). Each gives one error diagnostic, with the
// attribute's path, on failure.
sdk::diag::Diagnostics ValidateNetwork(const Any& value, const sdk::values::Path& path);
sdk::diag::Diagnostics ValidateEmail(const Any& value, const sdk::values::Path& path);
sdk::diag::Diagnostics ValidateRuleFormat(const Any& value, const sdk::values::Path& path);
sdk::diag::Diagnostics ValidateRuleFormatAcceptLatest(const Any& value,
                                                      const sdk::values::Path& path);
sdk::diag::Diagnostics IsNotBlank(const Any& value, const sdk::values::Path& path);
sdk::schema::SchemaValidateDiagFunc ValidateStringInSlice(std::vector<std::string> allowed);
sdk::schema::SchemaValidateDiagFunc ValidateMapMinimalLength(int min);
// Runs every validator in order and returns all their diagnostics.
sdk::schema::SchemaValidateDiagFunc AggregateValidations(
    std::vector<sdk::schema::SchemaValidateDiagFunc> validators);

}  // namespace tf
