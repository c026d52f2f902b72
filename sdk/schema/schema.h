// Declarations of the provider framework: attribute schemas, resources (and data sources,
// which share the model), and the provider. They follow the Go SDK for Terraform providers
// (version 2) field by field, so a declaration reads like its Go counterpart:
//
//   schema::Schema{.Type = schema::TypeString, .Optional = true, .Computed = true,
//                  .StateFunc = addPrefix, .Description = "..."}
//
// Designated initializers must follow the declaration order of the fields below.
// Declarations are frozen once the framework has used them: change nothing after serving.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/time/time.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/any.h"
#include "sdk/values/path.h"
#include "sdk/values/type.h"

namespace sdk::schema {

class ResourceData;
class ResourceDiff;
struct Schema;
struct Resource;

namespace detail {
struct ResourceInfo;
struct ProviderState;
}  // namespace detail

enum ValueType {
  TypeInvalid,
  TypeBool,
  TypeInt,
  TypeFloat,
  TypeString,
  TypeList,
  TypeMap,
  TypeSet
};

// How a list or set of nested resources is written in configuration. Auto: as blocks (or as
// an attribute when the schema is computed only). Attr: as an attribute holding a list of
// objects, which the host also accepts in block syntax.
enum SchemaConfigMode { SchemaConfigModeAuto, SchemaConfigModeAttr, SchemaConfigModeBlock };

// The text the framework gives a value that is not known yet, where Go code expects one.
inline constexpr std::string_view UnknownVariableValue = "74D93920-ED26-11E3-AC10-0800200C9A66";

// Keys of Timeout() and of the "timeouts" block.
inline constexpr std::string_view TimeoutCreate = "create";
inline constexpr std::string_view TimeoutRead = "read";
inline constexpr std::string_view TimeoutUpdate = "update";
inline constexpr std::string_view TimeoutDelete = "delete";
inline constexpr std::string_view TimeoutDefault = "default";
inline constexpr std::string_view TimeoutsConfigKey = "timeouts";
// What every operation gets when neither the resource nor the configuration says otherwise.
inline constexpr base::time::Duration DefaultOperationTimeout = base::time::Minute * 20;

struct ValidateResult {
  std::vector<std::string> warnings;
  std::vector<base::error> errors;
};

// A default for an unset attribute; a nil result means "no default".
using SchemaDefaultFunc = std::function<base::Result<Any>()>;
// What a StateFunc gives: the text stored (and planned), or `StateText::Unchanged()` for the
// configured text as it stands, which a large document then keeps without a copy.
class StateText {
 public:
  StateText(std::string text) : text_(std::move(text)) {}
  StateText(const char* text) : text_(text) {}
  static StateText Unchanged() {
    StateText t{std::string()};
    t.unchanged_ = true;
    return t;
  }
  bool unchanged() const { return unchanged_; }
  // The text; empty when unchanged.
  std::string& text() { return text_; }
  const std::string& text() const { return text_; }
  friend bool operator==(const StateText& a, std::string_view b) {
    return !a.unchanged_ && a.text_ == b;
  }

 private:
  std::string text_;
  bool unchanged_ = false;
};
// The text stored (and planned) for a configured primitive value.
using SchemaStateFunc = std::function<StateText(const Any&)>;
// True when the difference between the texts of old and new under key k does not count.
using SchemaDiffSuppressFunc =
    std::function<bool(const std::string& k, const std::string& old_value,
                       const std::string& new_value, ResourceData* d)>;
// Checks a configured value; k is its key ("name", "block.0.name").
using SchemaValidateFunc = std::function<ValidateResult(const Any& v, const std::string& k)>;
using SchemaValidateDiagFunc =
    std::function<diag::Diagnostics(const Any& v, const values::Path& path)>;

using CreateContextFunc =
    std::function<diag::Diagnostics(const base::Context&, ResourceData*, const std::any& meta)>;
using ReadContextFunc = CreateContextFunc;
using UpdateContextFunc = CreateContextFunc;
using DeleteContextFunc = CreateContextFunc;
using CustomizeDiffFunc =
    std::function<base::error(const base::Context&, ResourceDiff*, const std::any& meta)>;
// A stored state as a JSON document's top-level map in, the upgraded map out.
using StateUpgradeFunc = std::function<base::Result<AnyMap>(const base::Context&, AnyMap raw_state,
                                                            const std::any& meta)>;

using ResourceDataList = std::vector<std::shared_ptr<ResourceData>>;
using ImporterStateFunc = std::function<base::Result<ResourceDataList>(
    std::shared_ptr<ResourceData>, const std::any& meta)>;
using ImporterStateContextFunc = std::function<base::Result<ResourceDataList>(
    const base::Context&, std::shared_ptr<ResourceData>, const std::any& meta)>;

struct ConfigureResult {
  std::any meta;
  diag::Diagnostics diags;
};
using ConfigureContextFunc = std::function<ConfigureResult(const base::Context&, ResourceData*)>;

// The element of a list, set or map: a schema (primitive elements) or a nested resource.
class Elem {
 public:
  Elem() = default;
  Elem(ValueType type);
  Elem(Schema schema);
  Elem(Resource resource);
  Elem(std::shared_ptr<Resource> resource);
  Elem(std::shared_ptr<const Resource> resource) : resource_(std::move(resource)) {}

  bool empty() const { return !schema_ && !resource_; }
  const Schema* schema() const { return schema_.get(); }
  const Resource* resource() const { return resource_.get(); }

 private:
  std::shared_ptr<const Schema> schema_;
  std::shared_ptr<const Resource> resource_;
};

struct Schema {
  ValueType Type = TypeInvalid;
  SchemaConfigMode ConfigMode = SchemaConfigModeAuto;
  bool Required = false;
  bool Optional = false;
  bool Computed = false;
  bool ForceNew = false;
  // Also asked after an apply and a read (not an import's), but not of a set or a map or their
  // members: a value it judges the same as the plan's (or the stored one) keeps the plan's (the
  // stored) text.
  SchemaDiffSuppressFunc DiffSuppressFunc;
  // Nil means no default.
  Any Default;
  SchemaDefaultFunc DefaultFunc;
  std::string Description;
  schema::SchemaStateFunc StateFunc;
  schema::Elem Elem;
  int MaxItems = 0;
  int MinItems = 0;
  // The set's hash function; unset, the members are hashed by their whole value.
  SchemaSetFunc Set;
  std::vector<std::string> ConflictsWith;
  std::vector<std::string> ExactlyOneOf;
  std::vector<std::string> AtLeastOneOf;
  std::vector<std::string> RequiredWith;
  // Non-empty: a warning with this text whenever the attribute is set.
  std::string Deprecated;
  schema::SchemaValidateFunc ValidateFunc;
  schema::SchemaValidateDiagFunc ValidateDiagFunc;
  bool Sensitive = false;

  // The default value: Default, else DefaultFunc's result; nil when there is none.
  base::Result<Any> DefaultValue() const;
  // The kind's zero value: "", 0, 0.0, false, an empty list, map or set.
  Any ZeroValue() const;
};

struct StateUpgrader {
  // The schema version this upgrader reads.
  int Version = 0;
  // The value type of states of that version (informational for JSON states).
  values::Type Type;
  StateUpgradeFunc Upgrade;
};

struct ResourceTimeout {
  std::optional<base::time::Duration> Create;
  std::optional<base::time::Duration> Read;
  std::optional<base::time::Duration> Update;
  std::optional<base::time::Duration> Delete;
  std::optional<base::time::Duration> Default;
};

struct ResourceImporter {
  ImporterStateFunc State;
  ImporterStateContextFunc StateContext;
};

namespace detail {
// A per-object cache that a copy does not share (a copied declaration may be changed).
template <class T>
struct OwnCache {
  OwnCache() = default;
  OwnCache(const OwnCache&) {}
  OwnCache& operator=(const OwnCache&) { return *this; }
  mutable std::mutex mu;
  mutable std::shared_ptr<T> value;
};
}  // namespace detail

struct Resource {
  std::map<std::string, schema::Schema> Schema;
  int SchemaVersion = 0;
  std::vector<StateUpgrader> StateUpgraders;
  CreateContextFunc CreateContext;
  ReadContextFunc ReadContext;
  UpdateContextFunc UpdateContext;
  DeleteContextFunc DeleteContext;
  schema::CustomizeDiffFunc CustomizeDiff;
  std::optional<ResourceImporter> Importer;
  std::string DeprecationMessage;
  std::optional<ResourceTimeout> Timeouts;
  std::string Description;
  // A top-level declaration whose attributes are costly to build (tens of thousands) names
  // them here instead of in Schema: the framework fills Schema from it once, when the type is
  // first used, so a process that never uses the type never builds them.
  std::function<std::map<std::string, schema::Schema>()> SchemaFunc;

  // Resource data of this resource, empty or over a state (an object of the resource's type).
  std::shared_ptr<ResourceData> Data() const;
  // The value type of the resource's state (with "id" and "timeouts").
  values::Type ImpliedType() const;

  detail::OwnCache<const detail::ResourceInfo> info_cache_;
};

struct Provider {
  std::map<std::string, schema::Schema> Schema;
  std::map<std::string, std::shared_ptr<Resource>> ResourcesMap;
  std::map<std::string, std::shared_ptr<Resource>> DataSourcesMap;
  schema::ConfigureContextFunc ConfigureContextFunc;

  // The meta that configuration produced (empty before).
  std::any Meta() const;
  void SetMeta(std::any meta);
  // The host's version, as the configure request gave it.
  std::string TerraformVersion() const;
  void SetTerraformVersion(std::string version);
  // "Terraform/<version> (+https://www.terraform.io) Terraform-Plugin-SDK/<sdk>", then
  // " <name>/<version>" and the text of "TF_APPEND_USER_AGENT" when set.
  std::string UserAgent(std::string_view name, std::string_view version) const;

  detail::OwnCache<detail::ProviderState> state_cache_;
};

// The SDK version the user-agent text names.
inline constexpr std::string_view SDKVersion = "2.33.0";

// DefaultFunc helpers: the environment variable's value, else dv (nil for none).
SchemaDefaultFunc EnvDefaultFunc(std::string name, Any dv);
// The first of the variables that is set, else dv.
SchemaDefaultFunc MultiEnvDefaultFunc(std::vector<std::string> names, Any dv);

// The set function of a schema: CRC-32 of the value's serialization.
SchemaSetFunc HashSchema(const Schema& schema);
// The set function of a nested resource: CRC-32 of its user-settable fields' serialization.
// `computed_only` says the collection holding the resource is computed and not optional: a
// block with no settable field then hashes every field, or all its elements would hash alike.
// Nowhere else, since a configured member, without the computed fields, must hash as the
// stored one does.
SchemaSetFunc HashResource(std::shared_ptr<const Resource> resource, bool computed_only = false);
SchemaSetFunc HashResource(const Resource& resource, bool computed_only = false);
// The serializations the two hash functions hash.
void SerializeValueForHash(std::string& buf, const Any& value, const Schema& schema);
void SerializeResourceForHash(std::string& buf, const Any& value, const Resource& resource,
                              bool computed_only = false);

// The importer that keeps the given identifier; the read that follows fills the rest.
base::Result<ResourceDataList> ImportStatePassthroughContext(const base::Context& ctx,
                                                             std::shared_ptr<ResourceData> d,
                                                             const std::any& meta);

}  // namespace sdk::schema
