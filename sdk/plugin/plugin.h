// Serving a provider to Terraform: the go-plugin handshake, AutoMTLS, the tfplugin5 gRPC
// services, debug mode, signals and clean-up.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/errors/errors.h"
#include "sdk/plugin/handshake.h"
#include "sdk/tfprotov5/tfprotov5.h"

namespace sdk::plugin {

// Builds the provider. Called once per process on a thread of its own right after the server
// listens, so that whatever it costs (the whole schema) never delays the handshake line; with a
// prebuilt schema answer, by the first call other than GetSchema instead. RPCs wait for it. An
// exception it throws becomes an error diagnostic on every RPC.
using ProviderFactory = std::function<std::shared_ptr<tfprotov5::ProviderServer>()>;

// The serialized GetSchema answer of the provider `factory` builds, exactly as the server
// sends it (map entries in key order); an error when the provider cannot be built or its schema
// holds an error diagnostic. A binary makes it at build time and hands it to
// UsePrebuiltSchemaAnswer.
base::Result<std::string> BuildSchemaAnswer(ProviderFactory factory);

// The schema answer made at build time, sent as it stands by Serve and ServeDebug; `answer`
// must outlive them (static data). Empty: the answer is built at run time.
void UsePrebuiltSchemaAnswer(std::string_view answer);

// Serves the provider as Terraform launches it: checks the magic cookie (the standard message
// and exit code 1 without it), negotiates protocol 5, listens on a unix socket in a fresh
// directory (loopback TCP within PLUGIN_MIN_PORT..PLUGIN_MAX_PORT when no socket path fits),
// requires the host's certificate when PLUGIN_CLIENT_CERT is set, prints the handshake line and
// serves until the controller's Shutdown, SIGTERM or SIGHUP. SIGINT is ignored: the host stops
// its plugins itself. The socket directory is removed on every way out. Returns the process exit
// code.
int Serve(ProviderFactory factory);

struct DebugOptions {
  std::string registry_address = std::string(kRegistryAddress);
};

// Debug mode: serves on a unix socket without the host-launch contract (no cookie, no TLS),
// prints the reattach configuration on stdout and serves until SIGINT or SIGTERM. A start-up
// failure prints its message on stderr and returns 1.
int ServeDebug(ProviderFactory factory, const DebugOptions& options = {});

// The command line's one flag, parsed as Go's flag package does: "-debug", "--debug",
// "-debug=true|false|1|0|t|f|TRUE|FALSE|True|False". Anything else is an error with Go's text.
base::Result<bool> ParseDebugFlag(int argc, const char* const* argv);

// The entry point's whole job: parses -debug and serves accordingly. On a flag error prints
// the error and the usage on stderr and returns 2, as Go's flag package does.
int Main(int argc, const char* const* argv, ProviderFactory factory);

}  // namespace sdk::plugin
