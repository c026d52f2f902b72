// What resource code of every product shares besides the operation: stores with the products'
// store-failure texts, the import-identifier splitter, and the pairs of identifier attributes
// (a deprecated legacy name beside the new "_id" name) with their prefix state function and
// the reading of what a pair holds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/errors/errors.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/subprovider.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace korvel {

// How a failed store reads, err being the framework's error.
enum class SetFailure {
  Wrapped,      // "%w: %s": ErrValueSetFailed wrapped, then err's text
  Plain,        // "%v: %s": the same text without the wrap
  Quoted,       // "%w: %q"
  QuotedTight,  // "%w:%q"
};

// The store failure of err in the given form.
base::error SetFailed(const base::error& err, SetFailure form = SetFailure::Wrapped);

using StoreList = std::initializer_list<std::pair<std::string_view, sdk::schema::Any>>;

// Stores in order; the first failure ends the stores, as SetFailed of that form.
base::error SetValues(sdk::schema::ResourceData* d, StoreList values,
                      SetFailure form = SetFailure::Wrapped);
// The same with the plain text ("setting property value: <err>", no wrap).
inline base::error SetValuesPlain(sdk::schema::ResourceData* d, StoreList values) {
  return SetValues(d, values, SetFailure::Plain);
}

// An optional attribute's getter result: a missing value (tf::ErrValueMissing, through the
// wrapping) is its zero value, any other failure stays.
template <class T>
base::Result<T> OrZero(base::Result<T> got) {
  if (got.err && base::Is(got.err, tf::ErrValueMissing)) return {T{}, nullptr};
  return got;
}

// One attribute to read with the getter of its target's type (GetStringValue, GetIntValue,
// GetBoolValue, GetSetValue). An optional one reads a missing value as the zero value. Integers
// are read into int64_t only: Terraform's are 64-bit, and so are the identifiers they carry.
class AttributeTarget {
 public:
  using Target = std::variant<std::string*, int64_t*, bool*, sdk::schema::Set*>;
  template <class T>
  AttributeTarget(std::string_view key, T& target, bool optional = false)  // NOLINT
      : key_(key), target_(&target), optional_(optional) {}

  base::error Read(tf::ResourceDataFetcher d) const;

 private:
  std::string_view key_;
  Target target_;
  bool optional_;
};
template <class T>
AttributeTarget Optional(std::string_view key, T& target) {
  return AttributeTarget(key, target, /*optional=*/true);
}

// Reads the attributes in order; the first failure ends the reads and is returned.
base::error GetValues(tf::ResourceDataFetcher d, std::initializer_list<AttributeTarget> targets);

// Stores a value that may be empty; an empty one (`empty`, or by default the type's zero value:
// "", 0, false, an empty list, set or map) is not stored where the resource holds no value (null)
// for the attribute: the platform does not tell an empty value from none, the plan does. An
// import has neither, so there false and 0 are stored (`KeptOnImport`). A failed store is
// SetFailed's.
base::error StoreUnlessNull(sdk::schema::ResourceData* d, std::string_view key,
                            const sdk::schema::Any& value);
base::error StoreUnlessNull(sdk::schema::ResourceData* d, std::string_view key,
                            const sdk::schema::Any& value, bool empty);
// The type's zero value: "", 0, 0.0, false, an empty list, set or map, or nil.
bool IsZeroValue(const sdk::schema::Any& value);
// Whether an import stores the zero value rather than null: false and 0 are settings a
// configuration writes as often as it leaves them out (both then plan no change), while an empty
// text or collection stands for none.
bool KeptOnImport(const sdk::schema::ResourceData* d, const sdk::schema::Any& value);

// The identifier split at every `separator` (one empty text for an empty identifier).
std::vector<std::string> SplitID(std::string_view id, char separator);

// The import identifier split at every `separator` into exactly `parts` texts, else an error
// with the caller's text.
base::Result<std::vector<std::string>> SplitImportID(std::string_view id, char separator,
                                                     size_t parts, std::string_view failure);

// A state function: the empty text stays empty, any other text gets the prefix when missing.
sdk::schema::SchemaStateFunc addPrefixToState(std::string prefix);

// An identifier attribute of a legacy/new pair: optional, computed text, stored with the prefix
// (none when empty), with the given ExactlyOneOf and, for the legacy name, its deprecation notice.
sdk::schema::Schema IdentifierSchema(std::string_view prefix, std::vector<std::string> exactlyOneOf,
                                     std::string_view deprecatedName = {});

// Both attributes of a pair: the deprecated legacy name ("contract") and the current one
// ("contract_id"), which carries the pair's ExactlyOneOf.
void AddIdentifierPair(SchemaMap& into, std::string_view legacy, std::string_view current,
                       std::string_view prefix);

// A validator for an identifier that a create sends in its body and later requests put in their
// paths: a value no path can hold is refused before the platform creates an object that no
// read or delete could then reach, with the path check's own text.
sdk::schema::SchemaValidateFunc PathSegmentValue();

// The text at key ("" when unset or not a text).
std::string StringAt(sdk::schema::ResourceData* d, std::string_view key);

// What a pair holds: the current attribute's text, else the legacy one's, with the prefix
// added when missing ("" when neither is set).
std::string IdentifierPairValue(sdk::schema::ResourceData* d, std::string_view current,
                                std::string_view legacy, std::string_view prefix);

}  // namespace korvel
