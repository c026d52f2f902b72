// The framework's internals shared by its source files: value types of declarations, keys,
// conversions between host values and Any, and the flat texts that suppressors compare.
// Not part of the package's interface.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/errors/errors.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/schema/schema.h"
#include "sdk/tfprotov5/tfprotov5.h"
#include "sdk/values/path.h"
#include "sdk/values/type.h"
#include "sdk/values/value.h"

namespace sdk::schema::detail {

// An object type with the schema of each attribute, in the type's attribute order.
struct ObjectLayout {
  values::Type type;
  std::vector<const Schema*> fields;  // null for "id" and "timeouts"
  std::vector<std::string> names;
};

struct ResourceInfo {
  const Resource* resource = nullptr;
  // Resources and data sources carry "id" (and "timeouts"); nested blocks do not.
  bool top_level = true;
  bool adds_id = false;
  bool adds_timeouts = false;
  ObjectLayout top;
  values::Type timeouts_type;
  std::unordered_map<const Schema*, values::Type> schema_types;
  std::unordered_map<const Resource*, ObjectLayout> blocks;
  bool has_suppressors = false;

  const values::Type& TypeOf(const Schema& s) const;
  const ObjectLayout& Layout(const Resource& r) const;
  // The schema of a top-level attribute, or null.
  const Schema* Attr(std::string_view name) const;
};

std::shared_ptr<const ResourceInfo> BuildInfo(const Resource& r, bool top_level);
// The cached top-level info of a declaration.
std::shared_ptr<const ResourceInfo> InfoOf(const Resource& r);

// True for lists and sets of nested resources written as blocks.
bool IsBlock(const Schema& s);
// The set function of a set schema (its own, else the default hash of its element).
SchemaSetFunc SetFuncOf(const Schema& s);

// ---- host values <-> Any ----

Any ToAny(const ResourceInfo& info, const Schema& s, const values::Value& v);
Any ObjectToAny(const ResourceInfo& info, const Resource& r, const values::Value& v);
base::Result<values::Value> FromAny(const ResourceInfo& info, const Schema& s, const Any& a,
                                    const std::string& key);
base::Result<values::Value> ObjectFromAny(const ResourceInfo& info, const Resource& r, const Any& a,
                                          const std::string& key);
// A set value's members as Any with their hash codes, in code order.
std::vector<std::pair<std::string, values::Value>> SetMembersByCode(const ResourceInfo& info,
                                                                    const Schema& s,
                                                                    const values::Value& v);
// A set value from members, ordered by hash code (members with equal codes collapse).
values::Value SortedSet(const ResourceInfo& info, const Schema& s,
                        std::vector<values::Value> members);

// The state form of an object: unknowns become null, absent blocks empty collections.
values::Value Finalize(const ResourceInfo& info, const Resource& r, const values::Value& obj);
// A known text, number or bool that holds its type's zero value: the empty text, 0 or false.
bool IsZeroPrimitive(const values::Value& v);
// A known zero primitive or an empty list, set or map: what the diff holds one value with null.
bool IsZeroValue(const values::Value& v);
// An object of the layout with every attribute null (blocks empty).
values::Value EmptyObject(const ResourceInfo& info, const Resource& r);
// Null of a schema's type, or an empty collection for blocks.
values::Value NullOf(const ResourceInfo& info, const Schema& s);

// Why a configured number cannot be the attribute's value without changing it (an integer
// attribute's fraction or a value past 64 bits, a float past a double's range); empty when
// it can. k is the attribute's key.
std::string NumberProblem(const Schema& s, const std::string& k, const values::Value& v);

// ---- flat texts ----

// The text of a primitive: as stored ("true", "12", "1.5"); "" for null; the unknown
// placeholder for unknown.
std::string FlatText(const Schema& s, const values::Value& v);
// FlatText as a string value; a known string shares its payload (a document can be megabytes).
values::Value FlatValue(const Schema& s, const values::Value& v);
// Configured values of StateFunc attributes by flat key, each its flat text as a string value.
using ExtraValues = std::map<std::string, values::Value>;
// Go's strconv.FormatFloat(f, 'f', -1, 64).
std::string FormatFloatF(double f);

// ---- keys ----

struct KeyStep {
  enum Kind { Attr, Index, Code, MapKey } kind;
  std::string text;
  int64_t index = 0;
};

struct KeyTarget {
  std::vector<KeyStep> steps;
  const Schema* schema = nullptr;     // the attribute or element the key names
  const Resource* block = nullptr;    // set when the key names one nested block element
  const Schema* container = nullptr;  // for counts: the list, set or map
  bool count = false;                 // "#" / "%"
};

// Resolves a key; an error for keys the schema does not have.
base::Result<KeyTarget> ParseKey(const ResourceInfo& info, std::string_view key);
// The value at a resolved key (null or unknown when absent).
values::Value ValueAt(const ResourceInfo& info, const values::Value& root, const KeyTarget& key);
// Any at a resolved key, zero when null or unknown; *exists: non-null, *computed: unknown.
Any AnyAt(const ResourceInfo& info, const values::Value& root, const KeyTarget& key, bool* exists,
          bool* computed);
// Root with the value at the key replaced.
base::Result<values::Value> WithValueAt(const ResourceInfo& info, const values::Value& root,
                                        const KeyTarget& key, const values::Value& v);
// The host path of a key (set members end the path at the set).
values::Path HostPath(const KeyTarget& key);
bool IsZero(const Any& a);

// ---- timeouts and private data ----

// Timeouts from the resource's declaration and the "timeouts" value of a configuration.
base::Result<InstanceTimeouts> TimeoutsFromConfig(const Resource& r, const values::Value& config);
// Private data: timeouts (nanoseconds), the schema version, configured StateFunc values.
struct PrivateData {
  std::optional<InstanceTimeouts> timeouts;
  std::string schema_version;
  ExtraValues new_extra;
  // Keys of configured StateFunc values left out of new_extra: the apply takes them from its own
  // configuration, which holds the same known values as the plan's, so a planned document is
  // not carried a second time (quoted) through the plan's answer and the apply's request.
  std::vector<std::string> configured_extra;
  // Written by an import for the read that completes it.
  bool imported = false;
};
std::string EncodePrivate(const PrivateData& p);
PrivateData DecodePrivate(std::string_view bytes);

// ---- plans ----

struct PlanResult {
  values::Value planned;
  std::vector<values::Path> requires_replace;
  // Configured values of StateFunc attributes that changed, by flat key.
  ExtraValues new_extra;
  // The keys of new_extra whose value is the configuration's (not a default).
  std::vector<std::string> configured_extra;
  diag::Diagnostics diags;
};

// Plans an object from its prior state (null when it is being created) and configuration:
// defaults, StateFunc results, computed values kept or unknown, and forced replacements. With
// `suppress` set, differences its suppressors judge equal keep the prior value.
PlanResult PlanObjectValue(const ResourceInfo& info, const values::Value& prior,
                           const values::Value& config, bool create, ResourceData* suppress);

// The platform's object with the user's value (the plan at apply, the stored state at read)
// in place of each attribute's value that its suppressors, asked as the plan asks them (the
// platform's text old, the user's new), judge the same: a value the plan knew stays what the
// apply answers and what later reads store, until the platform holds another. Only known,
// non-null values of the user's are kept, and a list of blocks is kept element by element or
// whole, never as a block of the user's fields and the platform's others; `data` gives the
// resource data the suppressors read (the platform's object as prior, the user's as planned),
// made on first use.
values::Value KeepEquivalent(const ResourceInfo& info, const values::Value& user,
                             const values::Value& platform,
                             const std::function<ResourceData*()>& data);

// ---- schema conversion and validation ----

// The protocol's block of a declaration: a resource or data source (with "id" and
// "timeouts") or, for infos built without top level, provider settings.
tfprotov5::Block CoreBlock(const ResourceInfo& info);

// Validates a configuration (unknown values are skipped).
diag::Diagnostics ValidateConfig(const ResourceInfo& info, const values::Value& config);

// ---- access to resource data and differences ----

class ResourceDataAccess {
 public:
  // Over a state (read, import, delete).
  static void InitState(ResourceData& d, values::Value state);
  // Over prior and planned state (apply, data sources); new_extra gives configured values
  // of StateFunc attributes by flat key.
  static void InitPlan(ResourceData& d, values::Value prior, values::Value planned,
                       values::Value config, const ExtraValues& new_extra);
  static bool Written(const ResourceData& d) { return d.written_; }
  static void MarkImporting(ResourceData& d) { d.importing_ = true; }
  static const std::shared_ptr<const ResourceInfo>& Info(const ResourceData& d) { return d.info_; }
  // The new state even when the identifier is empty.
  static values::Value StateWithEmptyId(const ResourceData& d);
};

class ResourceDiffAccess {
 public:
  static void Init(ResourceDiff& d, values::Value prior, values::Value config,
                   values::Value planned);
  static const values::Value& Plan(const ResourceDiff& d) { return d.plan_; }
  static const std::vector<values::Path>& ForcedNew(const ResourceDiff& d) { return d.forced_new_; }
};

}  // namespace sdk::schema::detail
