// The group items resource: every item of one group of a namespace, written and deleted, then
// awaited until the store's reads show the change.
#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/quorvans/ostrakv.h"
#include "pkg/providers/quorvans/provider.h"

namespace providers::quorvans {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constexpr auto kWaitLimit = std::chrono::minutes(10);

struct ostraKVGroupItemsAttrs {
  std::string namespaceName;
  std::string groupName;
  qv::ItemNetwork network;
  sdk::schema::AnyMap items;

  template <class R>
  R params() const {
    R r;
    r.Network = network;
    r.NamespaceID = namespaceName;
    r.GroupID = groupName;
    return r;
  }
};

base::Result<ostraKVGroupItemsAttrs> getAttributes(ResourceData* d) {
  ostraKVGroupItemsAttrs a;
  auto [ns, err] = tf::GetStringValue("namespace_name", d);
  if (err) return {{}, base::Errorf("could not get 'namespace_name' attribute: %s", err)};
  auto [network, nerr] = tf::GetStringValue("network", d);
  if (nerr) return {{}, base::Errorf("could not get 'network' attribute: %s", nerr)};
  auto [group, gerr] = tf::GetStringValue("group_name", d);
  if (gerr) return {{}, base::Errorf("could not get 'group_name' attribute: %s", gerr)};
  auto [items, ierr] = tf::GetMapValue("items", d);
  if (ierr) return {{}, base::Errorf("could not get 'items' attribute: %s", ierr)};
  a.namespaceName = std::move(ns);
  a.network = std::move(network);
  a.groupName = std::move(group);
  a.items = std::move(items);
  return {std::move(a), nullptr};
}

// The text of a configured value; the schema makes every value one.
base::Result<std::string> itemText(const Any& v, const char* format) {
  if (const std::string* s = v.AsString()) return {*s, nullptr};
  return {{}, base::Errorf(base::RuntimeFormat(format), v.TypeName())};
}

base::error upsertItem(const Operation& op, const ostraKVGroupItemsAttrs& a, const std::string& key,
                       const std::string& value) {
  auto req = a.params<qv::UpsertItemRequest>();
  req.ItemID = key;
  req.ItemData = value;
  auto [_, err] = op.API().UpsertItem(op.Ctx(), req);
  if (err) return base::Errorf("could not upsert an item with key '%s': %s", key, err);
  return nullptr;
}

base::error removeItem(const Operation& op, const ostraKVGroupItemsAttrs& a,
                       const std::string& key) {
  auto req = a.params<qv::DeleteItemRequest>();
  req.ItemID = key;
  auto [_, err] = op.API().DeleteItem(op.Ctx(), req);
  if (err) return base::Errorf("could not delete an item with key '%s': %s", key, err);
  return nullptr;
}

// One pause of a wait, or its end when the wait's own limit has passed.
bool pauseWithin(const base::Context& ctx, std::chrono::steady_clock::time_point deadline) {
  auto cycle = std::chrono::nanoseconds(ostrakvItemsWait().Cycle());
  auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::nanoseconds(0)) return false;
  if (left < cycle) {
    (void)base::SleepContext(ctx, left);  // the limit ends the wait either way
    return false;
  }
  return !base::SleepContext(ctx, cycle);
}

// Until the group is listed (created) or no longer listed.
base::error waitForGroup(const Operation& op, const ostraKVGroupItemsAttrs& a, bool listed) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (true) {
    if (!pauseWithin(op.Ctx(), deadline)) return base::New("retry timeout reached for list groups");
    auto [groups, err] = op.API().ListGroupsWithinNamespace(
        op.Ctx(), {.Network = a.network, .NamespaceID = a.namespaceName});
    if (err && !isStoreNotFound(err)) {
      return base::Errorf("could not list groups within network: `%s` and namespace_name: `%s`: %s",
                          a.network, a.namespaceName, err);
    }
    const bool found = std::find(groups.begin(), groups.end(), a.groupName) != groups.end();
    if (found == listed) return nullptr;
  }
}

// Until every configured value reads back as written and every deleted key reads as missing.
// Each round asks for every key not yet confirmed, so the limit bounds the rounds, not the keys.
base::error waitForConsistentOstrakvDatabase(const Operation& op, const ostraKVGroupItemsAttrs& a,
                                             const std::vector<std::string>& deleted) {
  struct pending {
    std::string key;
    std::optional<std::string> value;  // none: deleted
  };
  std::vector<pending> left;
  for (const auto& [key, v] : a.items) {
    auto [text, err] = itemText(v, "could not cast value of type '%s' into string");
    if (err) return err;
    left.push_back({key, std::move(text)});
  }
  for (const auto& key : deleted) left.push_back({key, std::nullopt});
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  auto req = a.params<qv::GetItemRequest>();
  while (!left.empty()) {
    if (!pauseWithin(op.Ctx(), deadline)) return base::New("retry timeout reached for get an item");
    std::vector<pending> still;
    for (auto& p : left) {
      req.ItemID = p.key;
      auto [value, err] = op.API().GetItem(op.Ctx(), req);
      if (err && !isStoreNotFound(err)) {
        return base::Errorf("could not get an item with key '%s': %s", p.key, err);
      }
      const bool confirmed = p.value ? (!err && value == *p.value) : static_cast<bool>(err);
      if (!confirmed) still.push_back(std::move(p));
    }
    left = std::move(still);
  }
  return nullptr;
}

Diagnostics resourceOstrakvGroupItemsRead(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op = beginStoreOperation(ctx, m, "resourceOstrakvGroupItemsRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Ostrakv group items");
  auto parts = korvel::SplitID(d->Id(), ':');
  if (parts.size() != 3) {
    return sdk::diag::FromErr(
        base::New("incorrect resource id format: must be `namespace_name:network:group_name`"));
  }
  qv::ListItemsRequest req;
  req.Network = parts[1];
  req.NamespaceID = parts[0];
  req.GroupID = parts[2];
  auto [keys, err] = op.API().ListItems(op.Ctx(), req);
  if (err) return failedf("could not list items: %s", err);
  auto [items, ierr] = getItems(op.Ctx(), keys, op.API(), parts[1], parts[0], parts[2]);
  if (ierr) return sdk::diag::FromErr(ierr);
  if (auto serr = tf::SetAttrs(d, {{"namespace_name", Any(parts[0])},
                                   {"network", Any(parts[1])},
                                   {"group_name", Any(parts[2])},
                                   {"items", Any(items)}})) {
    return failedf("could not set attributes: %s", serr);
  }
  return {};
}

Diagnostics resourceOstrakvGroupItemsCreate(const base::Context& ctx, ResourceData* d,
                                            const std::any& m) {
  auto op = beginStoreOperation(ctx, m, "resourceOstrakvGroupItemsCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating Ostrakv group items");
  auto [a, err] = getAttributes(d);
  if (err) return failedf("could not get attributes: %s", err);
  for (const auto& [key, v] : a.items) {
    auto [value, terr] = itemText(v, "could not cast value of type %s into string");
    if (terr) return sdk::diag::FromErr(terr);
    if (auto uerr = upsertItem(op, a, key, value)) return sdk::diag::FromErr(uerr);
  }
  if (auto werr = waitForGroup(op, a, true)) {
    return failedf("waitForOstrakvGroupCreation error: %s", werr);
  }
  if (auto werr = waitForConsistentOstrakvDatabase(op, a, {})) {
    return failedf("waitForConsistentOstrakvDatabase error: %s", werr);
  }
  d->SetId(a.namespaceName + ":" + a.network + ":" + a.groupName);
  return resourceOstrakvGroupItemsRead(ctx, d, m);
}

Diagnostics resourceOstrakvGroupItemsUpdate(const base::Context& ctx, ResourceData* d,
                                            const std::any& m) {
  auto op = beginStoreOperation(ctx, m, "resourceOstrakvGroupItemsUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating Ostrakv group items");
  if (!d->HasChange("items")) return resourceOstrakvGroupItemsRead(ctx, d, m);
  auto [a, err] = getAttributes(d);
  if (err) return failedf("could not get attributes: %s", err);
  auto [remote, lerr] = op.API().ListItems(op.Ctx(), a.params<qv::ListItemsRequest>());
  if (lerr) return failedf("could not list items: %s", lerr);
  const std::set<std::string> remoteKeys(remote.begin(), remote.end());
  for (const auto& [key, v] : a.items) {
    auto [value, terr] = itemText(v, "could not cast value of type %s to string");
    if (terr) return sdk::diag::FromErr(terr);
    if (remoteKeys.count(key)) continue;
    if (auto uerr = upsertItem(op, a, key, value)) return sdk::diag::FromErr(uerr);
  }
  std::vector<std::string> deleted;
  for (const auto& key : remote) {
    auto it = a.items.find(key);
    if (it != a.items.end()) {
      auto [value, terr] = itemText(it->second, "could not cast value of type %s to string");
      if (terr) return sdk::diag::FromErr(terr);
      if (auto uerr = upsertItem(op, a, key, value)) return sdk::diag::FromErr(uerr);
      continue;
    }
    if (auto derr = removeItem(op, a, key)) return sdk::diag::FromErr(derr);
    deleted.push_back(key);
  }
  if (auto werr = waitForConsistentOstrakvDatabase(op, a, deleted)) {
    return failedf("waitForConsistentOstrakvDatabase error: %s", werr);
  }
  return resourceOstrakvGroupItemsRead(ctx, d, m);
}

Diagnostics resourceOstrakvGroupItemsDelete(const base::Context& ctx, ResourceData* d,
                                            const std::any& m) {
  auto op = beginStoreOperation(ctx, m, "resourceOstrakvGroupItemsDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting Ostrakv group items");
  auto [a, err] = getAttributes(d);
  if (err) return failedf("could not get attributes: %s", err);
  auto [remote, lerr] = op.API().ListItems(op.Ctx(), a.params<qv::ListItemsRequest>());
  if (lerr) return failedf("could not list items: %s", lerr);
  if (remote.size() != a.items.size()) {
    return sdk::diag::FromErr(
        base::New("in order to delete whole group of items, number of items in the configuration "
                  "and remote state should be the same"));
  }
  // Every key is checked before any is removed: a refusal leaves the group whole.
  const std::set<std::string> remoteKeys(remote.begin(), remote.end());
  for (const auto& [key, _] : a.items) {
    if (!remoteKeys.count(key)) {
      return sdk::diag::FromErr(base::Errorf(
          "item with key '%s' does not exist in the remote state of the database", key));
    }
  }
  for (const auto& [key, _] : a.items) {
    if (auto derr = removeItem(op, a, key)) return sdk::diag::FromErr(derr);
  }
  if (auto werr = waitForGroup(op, a, false)) {
    return failedf("waitForOstrakvGroupDeletion error: %s", werr);
  }
  d->SetId("");
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceOstrakvGroupItems() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["namespace_name"] = Schema{.Type = sdk::schema::TypeString,
                                       .Required = true,
                                       .ForceNew = true,
                                       .Description = "The name for the Ostrakv namespace."};
  r->Schema["network"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ForceNew = true,
      .Description = "The network against which to execute the API request.",
      .ValidateDiagFunc = validateStoreNetwork(),
  };
  r->Schema["group_name"] = Schema{.Type = sdk::schema::TypeString,
                                   .Required = true,
                                   .ForceNew = true,
                                   .Description = "The name of the Ostrakv group."};
  r->Schema["items"] = Schema{
      .Type = sdk::schema::TypeMap,
      .Required = true,
      .Description =
          "A map of items within the specified group. Each item consists of an item "
          "key and a value.",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
      .ValidateDiagFunc = tf::ValidateMapMinimalLength(1),
  };
  r->CreateContext = resourceOstrakvGroupItemsCreate;
  r->ReadContext = resourceOstrakvGroupItemsRead;
  r->UpdateContext = resourceOstrakvGroupItemsUpdate;
  r->DeleteContext = resourceOstrakvGroupItemsDelete;
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::quorvans
