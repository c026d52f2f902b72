/*
 * Implements the behaviour behind the declarations: defaults and zero values, the provider's
 * run-time state, the user-agent text, and the hashing of set members. Hashing works by recursion:
 * SerializeValueForHash writes a value as text, hands collection members to
 * SerializeCollectionMember, and that calls SerializeResourceForHash for nested resources, which
 * comes back to SerializeValueForHash for each field it writes. HashSchema and HashResource wrap
 * this text in HashCodeString. Equal members must give the same text, so any change to the format
 * changes the hashes.
 */
#include "sdk/schema/schema.h"

#include <algorithm>
#include <cstdlib>

#include "base/fmt/fmt.h"
#include "sdk/schema/internal.h"
#include "sdk/schema/resource_data.h"

namespace sdk::schema {

namespace detail {
// Mutable data of a provider, kept apart from its declaration; mu guards both fields.
struct ProviderState {
  std::mutex mu;
  std::any meta;
  std::string terraform_version;
};

namespace {
// Creates the state on first use. The cache's lock covers only this creation; callers then take
// the state's own lock for its fields. The reference stays good while the provider lives, as the
// pointer is not replaced once set. A copied Provider starts with a state of its own.
ProviderState& StateOf(const Provider& p) {
  std::lock_guard<std::mutex> lock(p.state_cache_.mu);
  if (!p.state_cache_.value) p.state_cache_.value = std::make_shared<ProviderState>();
  return *p.state_cache_.value;
}
}  // namespace
}  // namespace detail

Elem::Elem(ValueType type) : schema_(std::make_shared<const Schema>(Schema{.Type = type})) {}
Elem::Elem(Schema schema) : schema_(std::make_shared<const Schema>(std::move(schema))) {}
Elem::Elem(Resource resource) : resource_(std::make_shared<const Resource>(std::move(resource))) {}
// Shares the caller's resource instead of moving it into a new one, so a later change through the
// caller's pointer would show here too.
Elem::Elem(std::shared_ptr<Resource> resource) : resource_(std::move(resource)) {}

// Default wins, and DefaultFunc is then not called at all. An error from DefaultFunc is passed on
// to the caller.
base::Result<Any> Schema::DefaultValue() const {
  if (!Default.IsNil()) return {Default, nullptr};
  if (DefaultFunc) return DefaultFunc();
  return {Any(), nullptr};
}

Any Schema::ZeroValue() const {
  switch (Type) {
    case TypeBool:
      return Any(false);
    case TypeInt:
      return Any(int64_t{0});
    case TypeFloat:
      return Any(0.0);
    case TypeString:
      return Any(std::string());
    case TypeList:
      return Any(AnyList{});
    case TypeMap:
      return Any(AnyMap{});
    case TypeSet:
      // The empty set already carries the hash function its schema calls for, so members added
      // later are hashed by the schema's rule.
      return Any(schema::Set(detail::SetFuncOf(*this)));
    default:
      return Any();
  }
}

std::shared_ptr<ResourceData> Resource::Data() const {
  return std::make_shared<ResourceData>(detail::InfoOf(*this));
}

values::Type Resource::ImpliedType() const {
  return detail::InfoOf(*this)->top.type;
}

std::any Provider::Meta() const {
  auto& st = detail::StateOf(*this);
  // The lock is held while the copy is made, so a SetMeta on another thread cannot change the
  // value halfway through.
  std::lock_guard<std::mutex> lock(st.mu);
  return st.meta;
}

void Provider::SetMeta(std::any meta) {
  auto& st = detail::StateOf(*this);
  std::lock_guard<std::mutex> lock(st.mu);
  st.meta = std::move(meta);
}

std::string Provider::TerraformVersion() const {
  auto& st = detail::StateOf(*this);
  std::lock_guard<std::mutex> lock(st.mu);
  return st.terraform_version;
}

void Provider::SetTerraformVersion(std::string version) {
  auto& st = detail::StateOf(*this);
  std::lock_guard<std::mutex> lock(st.mu);
  st.terraform_version = std::move(version);
}

std::string Provider::UserAgent(std::string_view name, std::string_view version) const {
  std::string tf = TerraformVersion();
  // Hosts before 0.12 did not send their version.
  if (tf.empty()) tf = "0.11+compatible";
  std::string ua = base::Sprintf("Terraform/%s (+https://www.terraform.io) Terraform-Plugin-SDK/%s",
                                 tf, SDKVersion);
  // A version without a name is dropped. Name "demo" with version "1.2" adds " demo/1.2", and with
  // an empty version just " demo".
  if (!name.empty()) {
    ua += " ";
    ua += name;
    if (!version.empty()) {
      ua += "/";
      ua += version;
    }
  }
  if (const char* add = std::getenv("TF_APPEND_USER_AGENT")) {
    std::string extra(add);
    size_t b = extra.find_first_not_of(" \t\r\n");
    size_t e = extra.find_last_not_of(" \t\r\n");
    // Only whitespace at the ends is cut. For "  x/1 " b is 2 and e is 4, so three characters,
    // "x/1", are added. A text of nothing but whitespace adds nothing, not even the separating
    // space.
    if (b != std::string::npos) {
      ua.push_back(' ');
      ua.append(extra, b, e - b + 1);
    }
  }
  return ua;
}

// The variable is read each time the default is asked for, not when the schema is declared. A
// variable set to the empty string counts as unset, and a value found is returned as a string
// whatever the attribute's type.
SchemaDefaultFunc EnvDefaultFunc(std::string name, Any dv) {
  return [name = std::move(name), dv = std::move(dv)]() -> base::Result<Any> {
    if (const char* v = std::getenv(name.c_str()); v && *v) return {Any(std::string(v)), nullptr};
    return {dv, nullptr};
  };
}

SchemaDefaultFunc MultiEnvDefaultFunc(std::vector<std::string> names, Any dv) {
  return [names = std::move(names), dv = std::move(dv)]() -> base::Result<Any> {
    // Order decides: the first name with a non-empty value wins, and the later ones are not read.
    for (const auto& n : names) {
      if (const char* v = std::getenv(n.c_str()); v && *v) return {Any(std::string(v)), nullptr};
    }
    return {dv, nullptr};
  };
}

namespace {

void SerializeCollectionMember(std::string& buf, const Any& v, const Schema& collection) {
  const schema::Elem& elem = collection.Elem;
  if (const Resource* r = elem.resource()) {
    buf += '<';
    // The last argument is true only for a collection that configuration cannot write, the one
    // case where computed fields may count towards the hash.
    SerializeResourceForHash(buf, v, *r, collection.Computed && !collection.Optional);
    buf += ">;";
    return;
  }
  // Stands in for a collection declared without an element type, whose members are then written as
  // strings. It is never destroyed, so it stays usable during static destruction.
  static const Schema* str = new Schema{.Type = TypeString};
  SerializeValueForHash(buf, v, elem.schema() ? *elem.schema() : *str);
}

}  // namespace

// Appends the value's text and a closing ';'. A list of the strings "a" and "b" becomes "(a;b;);".
// A nil becomes ";" alone, the same as an empty string, so the two hash alike.
void SerializeValueForHash(std::string& buf, const Any& value, const Schema& schema) {
  if (value.IsNil()) {
    buf += ';';
    return;
  }
  switch (schema.Type) {
    case TypeBool:
      buf += value.BoolValue() ? '1' : '0';
      break;
    case TypeInt:
      // A value not held as an integer goes in as its own text; the float and string cases do
      // likewise.
      buf += value.AsInt() ? std::to_string(value.IntValue()) : value.String();
      break;
    case TypeFloat:
      buf += value.AsFloat() ? base::Sprintf("%v", value.FloatValue()) : value.String();
      break;
    case TypeString:
      buf += value.AsString() ? value.StringValue() : value.String();
      break;
    case TypeList:
      buf += '(';
      for (const auto& e : value.ListValue()) SerializeCollectionMember(buf, e, schema);
      buf += ')';
      break;
    case TypeMap:
      buf += '[';
      for (const auto& [k, e] : value.MapValue()) {
        // A nil entry is skipped, so a map holding one hashes like a map without that key.
        if (e.IsNil()) continue;
        buf += k;
        buf += ':';
        buf += e.String();
        buf += ';';
      }
      buf += ']';
      break;
    case TypeSet:
      buf += '{';
      // Members as given, when a block is written as lists before it becomes a set.
      if (const AnyList* l = value.AsList()) {
        for (const auto& e : *l) SerializeCollectionMember(buf, e, schema);
      } else {
        for (const auto& e : value.SetValue().List()) SerializeCollectionMember(buf, e, schema);
      }
      buf += '}';
      break;
    default:
      buf += value.String();
  }
  buf += ';';
}

void SerializeResourceForHash(std::string& buf, const Any& value, const Resource& resource,
                              bool computed_only) {
  // A nil member adds nothing, so within a collection it reads "<>;".
  if (value.IsNil()) return;
  const AnyMap& m = value.MapValue();
  // Computed-only fields are not known when a plan hashes members: leave them out, unless every
  // field is computed in a collection no configuration writes, where nothing else would tell
  // the members apart.
  const bool all_computed =
      computed_only &&
      std::none_of(resource.Schema.begin(), resource.Schema.end(),
                   [](const auto& f) { return f.second.Required || f.second.Optional; });
  // The schema map is ordered by name, so fields are written in the same order whatever order the
  // value was built in.
  for (const auto& [k, s] : resource.Schema) {
    // With an optional "name" of "x" and a computed "id", the text is "name:x;" whether or not the
    // id is known yet.
    if (!all_computed && !(s.Required || s.Optional)) continue;
    buf += k;
    buf += ':';
    auto it = m.find(k);
    // A missing field is written as nil, so leaving it out and setting it to nil give the same
    // hash.
    SerializeValueForHash(buf, it == m.end() ? Any() : it->second, s);
  }
}

SchemaSetFunc HashSchema(const Schema& schema) {
  // The returned function owns this copy, so it may outlive the schema passed in.
  auto copy = std::make_shared<const Schema>(schema);
  return [copy](const Any& v) -> int64_t {
    std::string buf;
    SerializeValueForHash(buf, v, *copy);
    return HashCodeString(buf);
  };
}

SchemaSetFunc HashResource(std::shared_ptr<const Resource> resource, bool computed_only) {
  return [resource, computed_only](const Any& v) -> int64_t {
    std::string buf;
    SerializeResourceForHash(buf, v, *resource, computed_only);
    return HashCodeString(buf);
  };
}

// Keeps only a pointer, so a temporary Resource must not be passed; the shared_ptr overload keeps
// its resource alive itself.
SchemaSetFunc HashResource(const Resource& resource, bool computed_only) {
  // The declaration outlives every set of its values.
  const Resource* r = &resource;
  return [r, computed_only](const Any& v) -> int64_t {
    std::string buf;
    SerializeResourceForHash(buf, v, *r, computed_only);
    return HashCodeString(buf);
  };
}

base::Result<ResourceDataList> ImportStatePassthroughContext(const base::Context&,
                                                             std::shared_ptr<ResourceData> d,
                                                             const std::any&) {
  // Gives back the same object as a list of one, with no field changed; the context and meta are
  // not used.
  return {ResourceDataList{std::move(d)}, nullptr};
}

}  // namespace sdk::schema
