// The provider process: assembles the provider from the sub-providers and serves it to the
// host (plugin protocol 5, 64 MiB messages), or in debug mode with -debug.
#pragma once

#include <memory>
#include <vector>

#include "pkg/korvel/subprovider.h"

namespace korvel {

// The entry point's whole job; returns the process exit code. The provider is assembled once,
// after the handshake line is out, and a failed assembly ends the program.
int Serve(int argc, const char* const* argv, std::vector<std::shared_ptr<Subprovider>> subprovs);

}  // namespace korvel
