// Start-up to handshake line of the provider binary, as the host sees it: from spawning the
// process to reading the whole line, with AutoMTLS on.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>

#include "sdk/testing/testhost.h"

namespace {

void BM_StartupToHandshakeLine(benchmark::State& state) {
  auto [cert, err] = sdk::testhost::NewClientCertificate();
  if (err) {
    state.SkipWithError("client certificate");
    return;
  }
  sdk::testhost::Process::Options opts;
  opts.binary = KORVEL_PROVIDER_BINARY_PATH;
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

// One GetSchema call as raw bytes, without the client's decoding; the answer's size in `bytes`.
bool rawGetSchema(grpc::GenericStub& stub, size_t* bytes) {
  grpc::Slice empty_message("");
  grpc::ByteBuffer request(&empty_message, 1);
  grpc::ClientContext ctx;
  grpc::ByteBuffer response;
  std::promise<grpc::Status> done;
  stub.UnaryCall(&ctx, "/tfplugin5.Provider/GetSchema", grpc::StubOptions(), &request, &response,
                 [&](grpc::Status st) { done.set_value(st); });
  bool ok = done.get_future().get().ok();
  *bytes = response.Length();
  return ok;
}

// The resident memory of a process, from /proc (0 when unreadable).
double residentMiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// The product's whole schema over mTLS, as Terraform asks for it on every command: the first
// answer (built once) and the cached ones after it, with the provider's resident memory.
void BM_ProductSchemaAnswer(benchmark::State& state) {
  sdk::testhost::Plugin::Options opts;
  opts.binary = KORVEL_PROVIDER_BINARY_PATH;
  auto [plugin, err] = sdk::testhost::Plugin::Start(opts);
  if (err) {
    state.SkipWithError("start");
    return;
  }
  double rss_started = residentMiB(plugin->process().pid());
  grpc::GenericStub stub(plugin->Dial());
  size_t bytes = 0;
  auto call = [&] { return rawGetSchema(stub, &bytes); };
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
  grpc::GenericStub stub(channel);
  size_t bytes = 0;
  auto call = [&] { return rawGetSchema(stub, &bytes); };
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
