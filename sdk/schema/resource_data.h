// Resource data: what a create, read, update, delete, import or configure function reads and
// writes. Keys name attributes and what is inside them: "name", "block.0.field", "list.#",
// "map.key", "set.<hash code>.field".
//
// Reads follow the Go SDK: an absent, null or not-yet-known value reads as its type's zero
// value; sets read as Set (members in hash-code order); nested blocks as AnyMap with every
// field present. During apply a value planned as unknown reads as its zero value, and an
// attribute with a StateFunc reads as configured while the plan and the state hold the
// StateFunc's result.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors/errors.h"
#include "base/time/time.h"
#include "sdk/schema/any.h"
#include "sdk/schema/schema.h"
#include "sdk/values/value.h"

namespace sdk::schema {

struct GetOkResult {
  Any value;
  bool ok = false;
};

// The one read that getters over resource data, resource differences and raw configuration
// share: the value, and whether it is set to something other than its zero value.
class Fetcher {
 public:
  virtual ~Fetcher() = default;
  virtual GetOkResult GetOk(std::string_view key) = 0;
};

// Timeouts of one resource instance: the resource's declared ones, replaced by configured ones.
struct InstanceTimeouts {
  ResourceTimeout values;
  // The time-out of an operation kind ("create", ...): its own, else the default, else 20 min.
  base::time::Duration Get(std::string_view kind) const;
};

namespace detail {
class ResourceDataAccess;
}

class ResourceData : public Fetcher, public std::enable_shared_from_this<ResourceData> {
 public:
  // Use Resource::Data() or the framework's own constructors.
  explicit ResourceData(std::shared_ptr<const detail::ResourceInfo> info);

  Any Get(std::string_view key);
  GetOkResult GetOk(std::string_view key) override;
  // Like GetOk, but a set zero value (false, 0, "") counts as present.
  GetOkResult GetOkExists(std::string_view key);
  // The prior (state) and the new (planned, or written) value.
  std::pair<Any, Any> GetChange(std::string_view key);
  bool HasChange(std::string_view key);
  bool HasChanges(const std::vector<std::string>& keys);
  bool HasChanges(std::initializer_list<std::string_view> keys);

  // Stores a value at a key (a top-level attribute, or inside one that exists). The value
  // must fit the schema: texts for strings, integers for ints, numbers for floats, lists
  // (AnyList or std::vector) for lists, AnyMap for maps and nested blocks, Set or lists for
  // sets. A mismatch or an unknown key is an error and changes nothing.
  base::error Set(std::string_view key, const Any& value);

  std::string Id() const;
  // The empty identifier means the resource is gone.
  void SetId(std::string id);

  // In partial mode the new state is the prior state (the identifier excepted).
  void Partial(bool on) { partial_ = on; }
  bool IsPartial() const { return partial_; }
  bool IsNewResource() const { return is_new_; }
  void MarkNewResource() { is_new_ = true; }
  // True in an importer and in the read that completes an import: no configuration, plan or
  // earlier state says which values the user sets, so what the platform holds is all there is.
  bool IsImporting() const { return importing_; }

  // The time-out of an operation kind: "create", "read", "update", "delete" (case-insensitive).
  base::time::Duration Timeout(std::string_view kind) const;
  const InstanceTimeouts& Timeouts() const { return timeouts_; }
  void SetTimeouts(InstanceTimeouts t) { timeouts_ = std::move(t); }

  // The configuration as the host sent it, nulls and unknowns included (null when the
  // operation has no configuration, as in read and import).
  values::Value GetRawConfig() const { return config_; }
  values::Value GetRawState() const { return state_; }
  values::Value GetRawPlan() const { return plan_; }

  // The new state: the written values over the planned (or prior) ones, unknowns as null;
  // the prior state in partial mode; null when the identifier is empty.
  values::Value State() const;

  // The resource's declaration.
  const Resource& resource() const;

 private:
  friend class detail::ResourceDataAccess;

  struct Cached {
    Any value;
    bool exists = false;
    bool computed = false;
  };
  const Cached& Read(std::string_view key);

  std::shared_ptr<const detail::ResourceInfo> info_;
  values::Value state_;   // prior state; null when there is none
  values::Value plan_;    // planned state (apply, data sources); null when there is none
  values::Value config_;  // raw configuration
  values::Value base_;    // the new side of GetChange: plan (configured StateFunc values) or state
  values::Value read_;    // what reads see: base_ with the written values
  values::Value out_;     // what the new state is built from: plan or state, with the writes
  std::string id_;
  bool has_plan_ = false;
  bool partial_ = false;
  bool is_new_ = false;
  bool importing_ = false;
  bool written_ = false;
  InstanceTimeouts timeouts_;
  std::map<std::string, Cached, std::less<>> cache_;
};

}  // namespace sdk::schema
