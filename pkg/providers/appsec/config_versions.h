// Which version of a security configuration an operation works on: a write asks for the
// modifiable version (the latest, cloned first when it is active on staging or production), a
// read for the latest. Both keep the configuration record in the meta's cache and serialise
// their misses with one process-wide lock each, so that concurrent writers of a configuration
// make at most one clone. Other products (bot management) include this header.
#pragma once

#include <any>
#include <string_view>
#include <utility>

#include "base/context/context.h"
#include "base/errors/errors.h"

namespace providers::appsec {

// The version to change. `resource` names the caller in the log lines only. A clone also
// refreshes the latest-version entry of the configuration, so that the read after a write sees
// the version just written.
base::Result<int64_t> getModifiableConfigVersion(const base::Context& ctx, int64_t configID,
                                                 std::string_view resource, const std::any& meta);

// The version to read. Never clones.
base::Result<int64_t> getLatestConfigVersion(const base::Context& ctx, int64_t configID,
                                             const std::any& meta);

// Forgets both cached lookups of the configuration, under their locks: after an activation or
// deactivation the cached record names a version whose state has changed, and a write must not
// land on a version that just became active.
void dropConfigVersions(const base::Context& ctx, int64_t configID, const std::any& meta);

// The staging and the production version (0 for a network never activated); no cache.
struct ActiveVersions {
  int64_t staging = 0;
  int64_t production = 0;
};
base::Result<ActiveVersions> getActiveConfigVersions(const base::Context& ctx, int64_t configID,
                                                     const std::any& meta);

}  // namespace providers::appsec
