// gRPC sizes each of its pools by the machine's core count (one event-engine thread per core,
// half as many for callbacks, executors that grow to twice the cores): 28 threads at start on
// a 15-core machine, for a plugin that Terraform drives with at most 10 calls at once, each
// served on a thread of its own by the sync server. Linked statically, gRPC asks the core
// count through sysconf, which the link wraps (--wrap=sysconf) so that it sees a small number;
// everything else is passed through.
#include <unistd.h>

namespace {

// Enough for the transport's own work: the calls run on the server's threads.
constexpr long kGrpcCores = 2;

}  // namespace

extern "C" long __real_sysconf(int name);

extern "C" long __wrap_sysconf(int name) {
  long value = __real_sysconf(name);
  if ((name == _SC_NPROCESSORS_CONF || name == _SC_NPROCESSORS_ONLN) && value > kGrpcCores) {
    return kGrpcCores;
  }
  return value;
}
