#include "pkg/providers/quorvans/ostrakv.h"

#include "base/fmt/fmt.h"
#include "base/time/time.h"
#include "sdk/validation/validation.h"

namespace providers::quorvans {

sdk::schema::SchemaValidateDiagFunc validateStoreNetwork() {
  return sdk::validation::ToDiagFunc(sdk::validation::StringInSlice(
      {qv::NamespaceStagingNetwork, qv::NamespaceProductionNetwork}, false));
}

korvel::Wait& ostrakvInitializationWait() {
  static korvel::Wait& wait =
      korvel::RegisterWait("ostrakv.initialization", base::time::Second * 10);
  return wait;
}

korvel::Wait& ostrakvItemsWait() {
  static korvel::Wait& wait = korvel::RegisterWait("ostrakv.group_items", base::time::Second * 5);
  return wait;
}

bool isStoreNotFound(const base::error& err) {
  if (base::Is(err, qv::ErrNotFound)) return true;
  auto record = base::As<qv::Error>(err);
  return record && record->Status == 0 && record->HTTPStatus == 404 &&
         record->ErrorCode == "ZOQ_9000";
}

base::Result<std::map<std::string, std::string>> getItems(
    const base::Context& ctx, const std::vector<std::string>& keys, qv::Quorvans& client,
    const std::string& network, const std::string& namespaceName, const std::string& groupName) {
  std::map<std::string, std::string> out;
  qv::GetItemRequest req;
  req.Network = network;
  req.NamespaceID = namespaceName;
  req.GroupID = groupName;
  for (const auto& key : keys) {
    req.ItemID = key;
    auto [value, err] = client.GetItem(ctx, req);
    if (err) return {{}, base::Errorf("could not get an item with key '%s': %s", key, err)};
    out[key] = std::move(value);
  }
  return {std::move(out), nullptr};
}

}  // namespace providers::quorvans
