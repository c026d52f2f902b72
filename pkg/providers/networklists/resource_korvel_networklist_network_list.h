// The resource korvel_networklist_network_list: one network list, whose elements are managed in
// one of three modes: "REPLACE" (exactly the configured elements), "APPEND" (the configured
// elements are added and watched to stay present), "REMOVE" (taken out and watched to stay away).
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "apiclient/pkg/networklists/networklists.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/resource_diff.h"

namespace providers::networklists {

namespace nl = ::networklists;

inline constexpr std::string_view ModeAppend = "APPEND";
inline constexpr std::string_view ModeReplace = "REPLACE";
inline constexpr std::string_view ModeRemove = "REMOVE";

struct networkListAttrs {
  std::string name;
  std::string listType;
  std::string description;
  std::string contractID;
  int64_t groupID = 0;
  std::string mode;
};

base::Result<networkListAttrs> getAttributes(sdk::schema::ResourceData* d);

// The configured elements lower-cased, in the set's order, repetitions kept.
std::vector<std::string> lowerCased(const std::vector<std::string>& configured);

// What Create sends: the configured elements for a new list; in "REMOVE" mode nothing, there
// being nothing to remove from; in "APPEND" mode beside lists of the same name and type (whose
// elements a listing does not show) the configured elements once each.
std::vector<std::string> createElements(std::string_view mode,
                                        const std::vector<std::string>& lowered,
                                        bool sameNameExists);

// What Update sends over the list's current elements.
std::vector<std::string> updateElements(std::string_view mode,
                                        const std::vector<std::string>& current,
                                        const std::vector<std::string>& configured,
                                        const std::vector<std::string>& lowered);

// The elements the state holds after a read: by mode, the current elements (REPLACE), the
// configured ones that are present (APPEND), or the configured ones that are absent (REMOVE), so
// that the plan differs exactly when a configured element is missing (APPEND) or present
// (REMOVE); each in the case of the configured element it stands for, and those no element
// configures upper-cased unless the configuration's last element is lower case.
std::vector<std::string> resolveNetworkList(std::string_view mode,
                                            const std::vector<std::string>& configured,
                                            const nl::GetNetworkListResponse& list);

sdk::diag::Diagnostics resourceNetworkListCreate(const base::Context& ctx,
                                                 sdk::schema::ResourceData* d, const std::any& m);
sdk::diag::Diagnostics resourceNetworkListRead(const base::Context& ctx,
                                               sdk::schema::ResourceData* d, const std::any& m);
sdk::diag::Diagnostics resourceNetworkListUpdate(const base::Context& ctx,
                                                 sdk::schema::ResourceData* d, const std::any& m);
sdk::diag::Diagnostics resourceNetworkListDelete(const base::Context& ctx,
                                                 sdk::schema::ResourceData* d, const std::any& m);
base::error verifyContractGroupUnchanged(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                         const std::any& m);
base::error markSyncPointComputedIfListModified(const base::Context& ctx,
                                                sdk::schema::ResourceDiff* d, const std::any& m);

}  // namespace providers::networklists
