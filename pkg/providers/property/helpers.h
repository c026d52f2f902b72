// What the resources and data sources of the property package share: lookups of groups,
// contracts, products and properties, network aliases, hostname conversion, stores of several
// attributes, the prefix state function and the certificate status block.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/vobo/vobo.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/log/context.h"
#include "base/log/log.h"
#include "pkg/korvel/errors.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/property/provider.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

// Identifier prefixes.
inline constexpr std::string_view GroupPrefix = "grp_";
inline constexpr std::string_view ContractPrefix = "ctr_";
inline constexpr std::string_view ProductPrefix = "prd_";
inline constexpr std::string_view PropertyPrefix = "prp_";

// The logger an operation keeps in the request context for its helpers (the API client and
// the session do not read it; they take theirs from the session's request options).
using base::log::ContextWithLogger;
using base::log::LoggerFromContext;

// The group whose identifier equals id with "grp_" added.
base::Result<vobo::Group> getGroup(const base::Context& ctx, const korvel::OperationMeta& meta,
                                   std::string_view id);
// The contract whose identifier equals id exactly.
base::Result<vobo::Contract> getContract(const base::Context& ctx,
                                         const korvel::OperationMeta& meta, std::string_view id);
// The product of the contract whose identifier equals id exactly; no request without a
// contract (ErrContractIDRequired).
base::Result<vobo::ProductItem> getProduct(const base::Context& ctx,
                                           const korvel::OperationMeta& meta, std::string_view id,
                                           std::string_view contract_id);
// The property of the given name, found through the search and read in full.
base::Result<vobo::Property> findProperty(const base::Context& ctx, std::string_view name,
                                          const korvel::OperationMeta& meta);

// "staging", "stage", "stag", "s" -> STAGING; "production", "prod", "p" -> PRODUCTION (any case).
base::Result<vobo::ActivationNetwork> NetworkAlias(std::string_view network);

// The certificate status block (`target`, `hostname`, `production_status`, `staging_status`).
std::shared_ptr<const sdk::schema::Resource> certStatusResource();

// Hostname records as the maps of a hostnames list with a `cert_status` block.
sdk::schema::AnyList flattenHostnames(const std::vector<vobo::Hostname>& hostnames);

// Stores every attribute; the first failure is logged ("could not set %q") through the
// context's logger and returned unchanged, the rest stay unstored.
base::error rdSetAttrs(const base::Context& ctx, sdk::schema::ResourceData* d,
                       const std::map<std::string, sdk::schema::Any>& attrs);

using korvel::addPrefixToState;

// The value kept in the meta's cache under the key, or what `fetch` returns, kept for next time;
// with the cache off every call fetches. A failing cache is an error, not a reason to fetch.
template <class T, class Fetch>
base::Result<T> cachedOrFetched(const korvel::OperationMeta& meta, std::string_view key,
                                Fetch&& fetch) {
  T cached;
  base::error err = meta.CacheGet(*Subprovider(), key, cached);
  if (!err) return {std::move(cached), nullptr};
  if (!korvel::IsNotFoundError(err) && !base::Is(err, korvel::ErrCacheOff)) return {T{}, err};
  auto [fresh, fetch_err] = fetch();
  if (fetch_err) return {T{}, fetch_err};
  if (auto set_err = meta.CacheSet(*Subprovider(), key, fresh);
      set_err && !base::Is(set_err, korvel::ErrCacheOff)) {
    return {T{}, set_err};
  }
  return {std::move(fresh), nullptr};
}

// The account's contract and group lists, kept in the meta's cache under "contracts" and
// "groups".
base::Result<vobo::GetContractsResponse> getContracts(const base::Context& ctx,
                                                      const korvel::OperationMeta& meta);
base::Result<vobo::GetGroupsResponse> getGroups(const base::Context& ctx,
                                                const korvel::OperationMeta& meta);
// The group of the name within the contract (with the default flag: the account's default
// group of the contract, or the first group).
base::Result<vobo::Group> findGroupByName(std::string_view name, std::string_view contract,
                                          const vobo::GetGroupsResponse& groups, bool is_default);

// The rule tree of the property record's version `LatestVersion`, unvalidated.
base::Result<vobo::GetRuleTreeResponse> getRulesForProperty(const base::Context& ctx,
                                                            const vobo::Property& property,
                                                            const korvel::OperationMeta& meta);
base::Result<vobo::GetPropertiesResponse> getProperties(const base::Context& ctx,
                                                        std::string_view group_id,
                                                        std::string_view contract_id,
                                                        const korvel::OperationMeta& meta);
// One attribute map per item, in API order.
sdk::schema::AnyList sliceResponseProperties(const vobo::GetPropertiesResponse& response);
sdk::schema::AnyList sliceResponseSearch(const std::vector<vobo::SearchItem>& items);

}  // namespace providers::property
