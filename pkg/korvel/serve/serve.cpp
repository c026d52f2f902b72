#include "pkg/korvel/serve/serve.h"

#include <cstdlib>
#include <utility>

#include "base/log/log.h"
#include "pkg/korvel/provider.h"
#include "sdk/plugin/plugin.h"
#include "sdk/schema/grpc_provider.h"

namespace korvel {

int Serve(int argc, const char* const* argv, std::vector<std::shared_ptr<Subprovider>> subprovs) {
  auto provider = NewPluginProvider(std::move(subprovs));
  // The framework logs at its most verbose level; the host keeps what its own TF_LOG asks for.
  base::log::JSONOptions options;
  options.threshold = base::log::Level::Trace;
  if (const char* layout = std::getenv("KORVEL_TS_FORMAT"); layout && *layout) {
    options.timestamp_layout = layout;
  }
  base::log::Logger framework_log(base::log::NewJSONHandler(std::move(options)));
  return sdk::plugin::Main(argc, argv, [provider, framework_log] {
    sdk::schema::ServerOptions server_options;
    server_options.logger = framework_log;
    return sdk::schema::NewGRPCProviderServer(provider(), std::move(server_options));
  });
}

}  // namespace korvel
