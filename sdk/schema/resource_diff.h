// The plan-time difference that CustomizeDiff functions see and change: the prior value (old),
// the planned value (new), whether it is known yet, and the operations that change the plan.
// Only computed attributes may get a new planned value or be marked unknown.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors/errors.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"
#include "sdk/values/path.h"
#include "sdk/values/value.h"

namespace sdk::schema {

namespace detail {
class ResourceDiffAccess;
}

class ResourceDiff : public Fetcher {
 public:
  explicit ResourceDiff(std::shared_ptr<const detail::ResourceInfo> info);

  // The planned value (unknown reads as the zero value).
  Any Get(std::string_view key);
  GetOkResult GetOk(std::string_view key) override;
  GetOkResult GetOkExists(std::string_view key);
  // The prior and the planned value.
  std::pair<Any, Any> GetChange(std::string_view key);
  bool HasChange(std::string_view key);
  bool HasChanges(const std::vector<std::string>& keys);
  // False while the planned value at the key is unknown (known only after apply).
  bool NewValueKnown(std::string_view key);
  // False while anything inside the planned value at the key is unknown: a list or set can be
  // known while one of its elements, or an element's field, is not.
  bool NewValueWhollyKnown(std::string_view key);
  // The identifier of the prior state; empty while the resource is being created.
  std::string Id() const { return id_; }

  // A new planned value for a top-level computed attribute.
  base::error SetNew(std::string_view key, const Any& value);
  // Marks the planned value of a top-level computed attribute unknown, or of the "id" the
  // framework adds (an update that makes a new object on the platform).
  base::error SetNewComputed(std::string_view key);
  // Replacement of the resource because of the attribute's change; the attribute must have one.
  base::error ForceNew(std::string_view key);
  // Drops the planned change of a computed attribute: the plan keeps the prior value.
  base::error Clear(std::string_view key);

  // Top-level keys changed through SetNew, SetNewComputed or Clear.
  std::vector<std::string> UpdatedKeys() const;

  values::Value GetRawConfig() const { return config_; }
  values::Value GetRawState() const { return state_; }
  values::Value GetRawPlan() const { return plan_; }

 private:
  friend class detail::ResourceDiffAccess;

  base::error CheckComputed(std::string_view key, std::string_view caller, bool nested,
                            const Schema** out) const;
  void Invalidate() { cache_.clear(); }

  std::shared_ptr<const detail::ResourceInfo> info_;
  values::Value state_;
  values::Value config_;
  values::Value plan_;
  std::string id_;
  std::set<std::string> updated_;
  std::vector<values::Path> forced_new_;
  std::map<std::string, Any, std::less<>> cache_;
};

}  // namespace sdk::schema
