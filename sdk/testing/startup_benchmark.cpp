// The start-up figures of the provider binary, as the host sees it, one benchmark line each:
// start to handshake line (spawn to reading the whole line, AutoMTLS on), the first GetSchema,
// the resident split and threads after the handshake, the resident and peak memory after the
// schema answer, and the CPU the first GetSchema takes on either side. The machine is shared:
// take the best of several runs (--benchmark_repetitions=5
// --benchmark_report_aggregates_only=false).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <grpcpp/grpcpp.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "sdk/testing/process.h"
#include "sdk/testing/testhost.h"

namespace {

// The binary measured: KORVEL_BENCH_PROVIDER_BINARY when set (to compare two builds with the
// same harness), else the one built with this benchmark.
std::string providerBinary() {
  const char* path = std::getenv("KORVEL_BENCH_PROVIDER_BINARY");
  return path && *path ? path : KORVEL_PROVIDER_BINARY_PATH;
}

void BM_StartupToHandshakeLine(benchmark::State& state) {
  auto [cert, err] = sdk::testhost::NewClientCertificate();
  if (err) {
    state.SkipWithError("client certificate");
    return;
  }
  sdk::testhost::Process::Options opts;
  opts.binary = providerBinary();
  opts.env = {{"TF_PLUGIN_MAGIC_COOKIE", std::string(sdk::plugin::kMagicCookieValue)},
              {"PLUGIN_PROTOCOL_VERSIONS", std::string("5")},
              {"PLUGIN_CLIENT_CERT", cert.cert_pem}};
  for (auto _ : state) {
    auto [p, start_err] = sdk::testhost::Process::Start(opts);
    if (start_err) {
      state.SkipWithError("start");
      return;
    }
    auto [line, line_err] = p->ReadStdoutLine(std::chrono::seconds(10));
    if (line_err) {
      state.SkipWithError("no handshake line");
      return;
    }
    state.PauseTiming();
    p->Signal(SIGTERM);
    (void)p->Wait(std::chrono::seconds(10));
    p.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToHandshakeLine)->Unit(benchmark::kMillisecond)->UseRealTime();

// One GetSchema call, received without the client's decoding; the answer's size in `bytes`.
// With KORVEL_BENCH_SCHEMA_OUT set, the answer is written there (to compare two builds'), and
// the call then includes copying it out.
bool rawGetSchema(const std::shared_ptr<grpc::Channel>& channel, size_t* bytes) {
  const char* out = std::getenv("KORVEL_BENCH_SCHEMA_OUT");
  if (!out || !*out) {
    auto [size, err] = sdk::testhost::GetSchemaSize(channel);
    *bytes = size;
    return !err;
  }
  auto [answer, err] = sdk::testhost::RawGetSchema(channel);
  *bytes = answer.size();
  if (!err) std::ofstream(out, std::ios::binary | std::ios::trunc) << answer;
  return !err;
}

// A line of /proc/<pid>/status in MiB ("VmRSS:", "VmHWM:"); 0 when unreadable.
double statusMiB(int pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  }
  return 0;
}

// CPU time of every thread of a process so far, in milliseconds (from each thread's schedstat,
// which counts nanoseconds; /proc/<pid>/stat counts clock ticks); pid 0 is this process.
double processCpuMs(int pid) {
  std::string dir = "/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) + "/task";
  double ns = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream stat(dir + "/" + e->d_name + "/schedstat");
      double on_cpu = 0;
      if (stat >> on_cpu) ns += on_cpu;
    }
    closedir(d);
  }
  return ns / 1e6;
}

double residentMiB(int pid) {
  return statusMiB(pid, "VmRSS:");
}

int threadCount(int pid) {
  int n = 0;
  if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
    closedir(dir);
  }
  return n;
}

// Where the resident pages are: shared libraries, the binary's own file, and the rest
// (heap, thread stacks, anonymous mappings), from /proc/<pid>/smaps.
struct ResidentSplit {
  double libraries = 0, binary = 0, heap = 0;
};

ResidentSplit residentSplit(int pid, const std::string& binary) {
  ResidentSplit out;
  char resolved[PATH_MAX];
  std::string own = realpath(binary.c_str(), resolved) ? resolved : binary;
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::string line, path;
  while (std::getline(smaps, line)) {
    if (line.rfind("Rss:", 0) == 0) {
      double mib = std::stod(line.substr(4)) / 1024.0;
      if (path == own) {
        out.binary += mib;
      } else if (path.find(".so") != std::string::npos) {
        out.libraries += mib;
      } else {
        out.heap += mib;
      }
      continue;
    }
    // A mapping's header: "start-end perms offset dev inode [path]".
    if (line.empty() || !std::isxdigit(static_cast<unsigned char>(line[0]))) continue;
    if (line.find('-') == std::string::npos || line.find(':') == std::string::npos) continue;
    std::istringstream fields(line);
    std::string range, perms, offset, dev, inode;
    fields >> range >> perms >> offset >> dev >> inode;
    path.clear();
    std::getline(fields >> std::ws, path);
  }
  return out;
}

base::Result<std::unique_ptr<sdk::testhost::Plugin>> startProduct() {
  sdk::testhost::Plugin::Options opts;
  opts.binary = providerBinary();
  return sdk::testhost::Plugin::Start(opts);
}

// The first schema answer of a freshly started provider, as Terraform asks for it right after
// the handshake (the start itself is not timed), through three clients: client:0 is gRPC's own
// TLS client, whose receiving costs more than the plugin's sending; client:1 makes its TLS in
// the connection, as Terraform's Go client does, relayed to gRPC; client:2 is a bare HTTP/2
// reader that only decrypts and counts (Plugin::OpenBare), so that the time is the plugin's.
void BM_FirstGetSchema(benchmark::State& state) {
  size_t bytes = 0;
  double server_cpu = 0, client_cpu = 0, server_faults = 0;
  for (auto _ : state) {
    auto [plugin, err] = startProduct();
    if (err) {
      state.SkipWithError("start");
      return;
    }
    // Connected first, as Terraform is (it checks the health service before anything else).
    std::shared_ptr<grpc::Channel> channel;
    std::unique_ptr<sdk::testhost::BareConnection> bare;
    if (state.range(0) == 2) {
      auto [opened, open_err] = plugin->OpenBare();
      if (open_err) {
        state.SkipWithError("bare connection");
        return;
      }
      bare = std::move(opened);
    } else if (state.range(0) == 1) {
      // A channel over one connection has no connectivity state: the health check connects it.
      auto [relayed, dial_err] = plugin->DialRelayed();
      if (dial_err || sdk::testhost::Plugin::CheckHealth(relayed).err) {
        state.SkipWithError("relayed dial");
        return;
      }
      channel = std::move(relayed);
    } else {
      channel = plugin->Dial();
      if (!channel->WaitForConnected(std::chrono::system_clock::now() + std::chrono::seconds(10))) {
        state.SkipWithError("connect");
        return;
      }
    }
    int pid = plugin->process().pid();
    double server0 = processCpuMs(pid), client0 = processCpuMs(0),
           faults0 = sdk::testhost::MinorFaults(pid);
    auto t0 = std::chrono::steady_clock::now();
    bool ok;
    if (bare) {
      auto [size, bare_err] = bare->GetSchema();
      bytes = size;
      ok = !bare_err;
    } else {
      ok = rawGetSchema(channel, &bytes);
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    server_cpu += processCpuMs(pid) - server0;
    server_faults += sdk::testhost::MinorFaults(pid) - faults0;
    client_cpu += processCpuMs(0) - client0;
    if (!ok) {
      state.SkipWithError("GetSchema");
      return;
    }
    (void)plugin->Shutdown();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // The CPU the call took on either side, the host's share being the benchmark's own gRPC
  // client (Terraform's Go client has its own costs).
  state.counters["server_cpu_ms"] =
      benchmark::Counter(server_cpu, benchmark::Counter::kAvgIterations);
  state.counters["client_cpu_ms"] =
      benchmark::Counter(client_cpu, benchmark::Counter::kAvgIterations);
  state.counters["server_faults"] =
      benchmark::Counter(server_faults, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstGetSchema)
    ->ArgName("client")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// Threads and resident memory, with where it is, once the plugin idles after the handshake
// (its warm-up done; schema:0) or once it has answered the schema (schema:1).
void BM_Resident(benchmark::State& state) {
  for (auto _ : state) {
    auto [plugin, err] = startProduct();
    if (err) {
      state.SkipWithError("start");
      return;
    }
    int pid = plugin->process().pid();
    if (state.range(0) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } else {
      size_t bytes = 0;
      if (!rawGetSchema(plugin->Dial(), &bytes)) {
        state.SkipWithError("GetSchema");
        return;
      }
    }
    ResidentSplit split = residentSplit(pid, providerBinary());
    state.counters["rss_MiB"] = residentMiB(pid);
    state.counters["peak_MiB"] = statusMiB(pid, "VmHWM:");
    state.counters["libraries_MiB"] = split.libraries;
    state.counters["binary_MiB"] = split.binary;
    state.counters["heap_MiB"] = split.heap;
    state.counters["threads"] = threadCount(pid);
    (void)plugin->Shutdown();
  }
}
BENCHMARK(BM_Resident)
    ->ArgName("schema")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The product's whole schema over mTLS, as Terraform asks for it on every command: the first
// answer (built once) and the cached ones after it, with the provider's resident memory.
void BM_ProductSchemaAnswer(benchmark::State& state) {
  sdk::testhost::Plugin::Options opts;
  opts.binary = providerBinary();
  auto [plugin, err] = sdk::testhost::Plugin::Start(opts);
  if (err) {
    state.SkipWithError("start");
    return;
  }
  double rss_started = residentMiB(plugin->process().pid());
  std::shared_ptr<grpc::Channel> channel = plugin->Dial();
  size_t bytes = 0;
  auto call = [&] { return rawGetSchema(channel, &bytes); };
  auto t0 = std::chrono::steady_clock::now();
  if (!call()) {
    state.SkipWithError("GetSchema");
    return;
  }
  auto first_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  for (auto _ : state) {
    if (!call()) {
      state.SkipWithError("GetSchema");
      break;
    }
  }
  state.counters["first_ms"] = first_ms;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["rss_started_MiB"] = rss_started;
  state.counters["rss_MiB"] = residentMiB(plugin->process().pid());
  (void)plugin->Shutdown();
}
BENCHMARK(BM_ProductSchemaAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#ifdef KORVEL_TEST_PROVIDER_BINARY
namespace {

// The schema answer of a provider with 1,000 resources (36,000 attributes) once it is cached:
// the raw bytes as the host receives them, without the client's decoding.
void BM_CachedSchemaAnswer(benchmark::State& state) {
  sdk::testhost::Plugin::Options opts;
  opts.binary = KORVEL_TEST_PROVIDER_BINARY;
  opts.auto_mtls = state.range(0) != 0;
  opts.env["KORVEL_TEST_SCHEMA_RESOURCES"] = std::string("1000");
  auto [plugin, err] = sdk::testhost::Plugin::Start(opts);
  if (err) {
    state.SkipWithError("start");
    return;
  }
  std::shared_ptr<grpc::Channel> channel = plugin->Dial();
  if (state.range(1) != 0) {
    // A client with a large flow-control window, to tell the transport's share apart.
    grpc::ChannelArguments args;
    args.SetInt(GRPC_ARG_HTTP2_STREAM_LOOKAHEAD_BYTES, 64 << 20);
    args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    args.SetMaxReceiveMessageSize(64 << 20);
    std::string target = "unix:" + plugin->handshake().address;
    channel = grpc::CreateCustomChannel(target, grpc::InsecureChannelCredentials(), args);
  }
  size_t bytes = 0;
  auto call = [&] { return rawGetSchema(channel, &bytes); };
  if (!call()) {  // the first call may still wait for the schema to be built
    state.SkipWithError("GetSchema");
    return;
  }
  for (auto _ : state) {
    if (!call()) {
      state.SkipWithError("GetSchema");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  (void)plugin->Shutdown();
}
BENCHMARK(BM_CachedSchemaAnswer)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
#endif
