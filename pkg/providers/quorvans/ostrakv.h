// What the key-value store's resources and data sources share: the network validator, the
// waits and the reading of a group's items.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "apiclient/pkg/quorvans/quorvans.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "pkg/korvel/wait.h"
#include "sdk/schema/schema.h"

namespace providers::quorvans {

namespace qv = ::quorvans;

// "staging" or "production", exactly.
sdk::schema::SchemaValidateDiagFunc validateStoreNetwork();

// The pause between two reads of the store's initialisation (10 s).
korvel::Wait& ostrakvInitializationWait();
// The pause between two rounds of the group items' waits (5 s).
korvel::Wait& ostrakvItemsWait();

// Not found: the client's kind test, or a 404 answer whose body carries "ZOQ_9000" but no status.
bool isStoreNotFound(const base::error& err);

// Each listed key's value, read in list order.
base::Result<std::map<std::string, std::string>> getItems(
    const base::Context& ctx, const std::vector<std::string>& keys, qv::Quorvans& client,
    const std::string& network, const std::string& namespaceName, const std::string& groupName);

}  // namespace providers::quorvans
