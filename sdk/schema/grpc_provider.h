// The provider declaration served over the plugin protocol: validation, configuration, plans,
// applies, reads, imports, state upgrades and data-source reads with the Go SDK's semantics,
// on the plain protocol types of sdk/tfprotov5.
#pragma once

#include <memory>
#include <optional>

#include "base/log/log.h"
#include "sdk/schema/schema.h"
#include "sdk/tfprotov5/tfprotov5.h"

namespace sdk::schema {

struct ServerOptions {
  // Where the server's own warnings go (plan and apply inconsistencies); the host logger
  // when unset.
  std::optional<base::log::Logger> logger;
};

// The provider must not change once served. Schemas are converted on first use.
std::shared_ptr<tfprotov5::ProviderServer> NewGRPCProviderServer(std::shared_ptr<Provider> provider,
                                                                 ServerOptions options = {});

// What a data source's read leaves when it did not set an identifier: the host rejects a
// null object, so the state is kept with the empty text as "id" (and a warning is logged).
inline constexpr std::string_view DataSourceEmptyIdFallback = "";

}  // namespace sdk::schema
