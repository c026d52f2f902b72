#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <absl/synchronization/mutex.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <grpcpp/grpcpp.h>
#include <grpcpp/health_check_service_interface.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "base/log/log.h"
#include "base/utf8/utf8.h"
#include "sdk/plugin/certs.h"
#include "sdk/plugin/convert.h"
#include "sdk/plugin/plugin.h"
#include "sdk/plugin/spliced.h"
#include "sdk/plugin/tls_front.h"
#include "sdk/proto/plugin.grpc.pb.h"
#include "sdk/proto/tfplugin5.grpc.pb.h"
#include "sdk/values/codec.h"

namespace sdk::plugin {

namespace {

// The answer UsePrebuiltSchemaAnswer gave; empty when the schema is built at run time.
constinit std::string_view g_prebuilt_schema;

// In-flight calls get this long to finish once the server stops; then they are cancelled.
constexpr auto kShutdownGrace = std::chrono::milliseconds(500);
// The sync server's threads: one per call in flight, and at rest one poller. A call that takes
// the poller starts another; a thread whose call ends goes back to polling only when none polls,
// else it ends. There is no thread quota: gRPC refuses a call ("Server Threadpool Exhausted")
// once the quota is spent, and Terraform holds the stdio stream open for the whole run and sends
// as many calls at once as -parallelism says. A thread costs its creation (tens of microseconds)
// per call, next to the milliseconds of any call.
constexpr int kMinIdlePollers = 1;
constexpr int kMaxIdlePollers = 1;
// The AutoMTLS certificate lives only as long as one plugin process; a month covers the
// longest apply with room to spare.
constexpr auto kCertificateValidity = std::chrono::hours(24 * 30);
// sockaddr_un holds 108 bytes with the terminating zero.
constexpr size_t kMaxSocketPath = sizeof(sockaddr_un{}.sun_path) - 1;
constexpr int kDefaultMinPort = 10000;
constexpr int kDefaultMaxPort = 25000;

void PrintError(const std::string& text) {
  std::string line = text + "\n";
  (void)!::write(STDERR_FILENO, line.data(), line.size());
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// ---- Stop requests: signal handlers and the controller both write one byte here. ----

std::atomic<int> g_stop_write_fd{-1};

void OnStopSignal(int) {
  int fd = g_stop_write_fd.load();
  if (fd >= 0) {
    char c = 's';
    (void)!::write(fd, &c, 1);
  }
}

// ---- The socket directory: removed on every exit path, std::exit included. ----

char g_socket_path[kMaxSocketPath + 1];
char g_socket_dir[kMaxSocketPath + 1];

void RemoveSocketDir() {
  if (g_socket_path[0] != '\0') ::unlink(g_socket_path);
  if (g_socket_dir[0] != '\0') ::rmdir(g_socket_dir);
  g_socket_path[0] = '\0';
  g_socket_dir[0] = '\0';
}

struct SocketDirGuard {
  ~SocketDirGuard() { RemoveSocketDir(); }
};

struct Listen {
  std::string network;  // "unix" or "tcp"
  std::string address;  // as the handshake line shows it
  std::string grpc_address;
  int port = 0;  // tcp only
};

sockaddr_in LoopbackAddress(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

base::Result<Listen> MakeUnixSocket() {
  std::string parent;
  if (const char* d = std::getenv("PLUGIN_UNIX_SOCKET_DIR"); d && *d) {
    parent = d;
  } else if (const char* t = std::getenv("TMPDIR"); t && *t) {
    parent = t;
  } else {
    parent = "/tmp";
  }
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  std::string templ = parent + "/plugin" + "XXXXXX";
  std::string path_probe = templ + "/plugin.sock";
  if (path_probe.size() > kMaxSocketPath) {
    return {{},
            base::New("the plugin's socket path \"" + path_probe + "\" is longer than " +
                      std::to_string(kMaxSocketPath) +
                      " bytes, the most a unix socket address holds; set TMPDIR to a "
                      "shorter directory")};
  }
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) {
    return {{},
            base::New("creating the plugin's socket directory in \"" + parent +
                      "\": " + std::strerror(errno))};
  }
  std::string dir(buf.data());
  std::string path = dir + "/plugin.sock";
  std::snprintf(g_socket_dir, sizeof g_socket_dir, "%s", dir.c_str());
  std::snprintf(g_socket_path, sizeof g_socket_path, "%s", path.c_str());
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(RemoveSocketDir);
    // A fatal log entry ends the process with _Exit, past the atexit handlers.
    base::log::SetFatalHook(RemoveSocketDir);
  }
  return {Listen{"unix", path, "unix:" + path}, nullptr};
}

base::Result<int> PortFromEnv(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return {fallback, nullptr};
  int port = 0;
  std::string_view s(v);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), port);
  if (ec != std::errc() || end != s.data() + s.size() || port < 1 || port > 65535) {
    return {
        0, base::New(std::string(name) + " must be a port number, not \"" + std::string(s) + "\"")};
  }
  return {port, nullptr};
}

// A listening socket on the address the handshake line names, for the TLS front (without TLS,
// gRPC binds its own). -1 when it cannot be made.
int ListenSocket(const Listen& listen) {
  int fd = -1;
  if (listen.network == "unix") {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (listen.address.size() > kMaxSocketPath) return -1;
    std::memcpy(addr.sun_path, listen.address.data(), listen.address.size());
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      return -1;
    }
  } else {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int on = 1;
    (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr = LoopbackAddress(listen.port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      return -1;
    }
  }
  if (::listen(fd, SOMAXCONN) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The first free port of the range the host asked for, on loopback only.
base::Result<Listen> PickTcpPort() {
  auto [min_port, err1] = PortFromEnv("PLUGIN_MIN_PORT", kDefaultMinPort);
  if (err1) return {{}, err1};
  auto [max_port, err2] = PortFromEnv("PLUGIN_MAX_PORT", kDefaultMaxPort);
  if (err2) return {{}, err2};
  if (min_port > max_port) {
    return {{},
            base::New("PLUGIN_MIN_PORT " + std::to_string(min_port) + " is above PLUGIN_MAX_PORT " +
                      std::to_string(max_port))};
  }
  for (int port = min_port; port <= max_port; ++port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    sockaddr_in addr = LoopbackAddress(port);
    bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    if (free) {
      std::string a = "127.0.0.1:" + std::to_string(port);
      return {Listen{"tcp", a, a, port}, nullptr};
    }
  }
  return {{},
          base::New("no free port between PLUGIN_MIN_PORT " + std::to_string(min_port) +
                    " and PLUGIN_MAX_PORT " + std::to_string(max_port))};
}

// ---- A call's end reaching its operation's context ----

// How often the calls in flight are asked whether their client gave up. The synchronous API has
// no cancellation callback; asking is a lock and a look at the call's queue.
constexpr auto kCancelPoll = std::chrono::milliseconds(20);

// Cancels the contexts of calls that their client cancelled. One thread serves every call; it
// starts with the first call and sleeps while none is in flight.
class CancelWatcher {
 public:
  CancelWatcher() = default;
  CancelWatcher(const CancelWatcher&) = delete;
  CancelWatcher& operator=(const CancelWatcher&) = delete;
  ~CancelWatcher() {
    {
      std::lock_guard lock(mu_);
      quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Watches `call` until Remove; `cancel` runs once, on the watcher's thread, if the client
  // cancels first.
  uint64_t Add(grpc::ServerContextBase* call, base::CancelFunc cancel) {
    std::lock_guard lock(mu_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    uint64_t id = ++last_id_;
    calls_.emplace(id, Watched{call, std::move(cancel)});
    cv_.notify_all();
    return id;
  }

  // After Remove returns, the watcher no longer touches the call.
  void Remove(uint64_t id) {
    std::lock_guard lock(mu_);
    calls_.erase(id);
  }

 private:
  struct Watched {
    grpc::ServerContextBase* call;
    base::CancelFunc cancel;
  };

  void Loop() {
    std::unique_lock lock(mu_);
    while (!quit_) {
      if (calls_.empty()) {
        cv_.wait(lock);
        continue;
      }
      for (auto it = calls_.begin(); it != calls_.end();) {
        if (it->second.call->IsCancelled()) {
          it->second.cancel();
          it = calls_.erase(it);
        } else {
          ++it;
        }
      }
      cv_.wait_for(lock, kCancelPoll);
    }
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::map<uint64_t, Watched> calls_;
  uint64_t last_id_ = 0;
  bool quit_ = false;
  std::thread thread_;
};

// The operation's context of one call: ended by the server's stop, the call's deadline and the
// client's cancellation, and always on leaving the handler.
class CallContext {
 public:
  CallContext(const base::Context& root, grpc::ServerContextBase* call, CancelWatcher& watcher)
      : watcher_(watcher) {
    base::CancelContext cc = base::WithCancel(root);
    if (call != nullptr) {
      auto deadline = call->deadline();
      if (deadline != std::chrono::system_clock::time_point::max()) {
        auto left = deadline - std::chrono::system_clock::now();
        auto timed = base::WithDeadline(cc.ctx, base::Clock::now() + left);
        cc = {timed.ctx, [outer = cc.cancel, inner = timed.cancel] {
                inner();
                outer();
              }};
      }
    }
    ctx_ = cc.ctx;
    cancel_ = std::move(cc.cancel);
    if (call != nullptr) id_ = watcher_.Add(call, cancel_);
  }
  CallContext(const CallContext&) = delete;
  CallContext& operator=(const CallContext&) = delete;
  ~CallContext() {
    if (id_ != 0) watcher_.Remove(id_);
    cancel_();
  }

  const base::Context& ctx() const { return ctx_; }

 private:
  CancelWatcher& watcher_;
  base::Context ctx_;
  base::CancelFunc cancel_;
  uint64_t id_ = 0;
};

// ---- The serving state shared by the services ----

class Runner {
 public:
  // A prebuilt schema answer (static bytes) is sent as it stands.
  Runner(ProviderFactory factory, std::string_view prebuilt_schema) : factory_(std::move(factory)) {
    auto cc = base::WithCancel(base::Background());
    root_ = cc.ctx;
    cancel_root_ = cc.cancel;
    if (!prebuilt_schema.empty()) {
      grpc::Slice slice(prebuilt_schema.data(), prebuilt_schema.size(), grpc::Slice::STATIC_SLICE);
      schema_.emplace(&slice, 1);
    }
  }

  const base::Context& RootContext() const { return root_; }
  CancelWatcher& Watcher() { return watcher_; }

  // Builds the provider once: the first caller builds it, any other waits for it.
  void BuildProvider() {
    std::call_once(build_once_, [this] {
      std::shared_ptr<tfprotov5::ProviderServer> p;
      std::string failure;
      try {
        if (factory_) p = factory_();
        if (!p) failure = "the provider could not be built";
      } catch (const std::exception& e) {
        failure = std::string("building the provider failed: ") + e.what();
      } catch (...) {
        failure = "building the provider failed";
      }
      provider_ = std::move(p);
      provider_failure_ = failure;
      if (!failure.empty()) PrintError(failure);
    });
  }

  // Builds the provider, then the schema answer, so that the first GetSchema is quick.
  void WarmUp() {
    BuildProvider();
    if (!provider_) return;
    try {
      if (!Stopping()) SchemaAnswer();
    } catch (...) {
      // Out of memory; the first GetSchema call tries again.
    }
#if defined(__GLIBC__)
    // Building the answer went through megabytes of plain and wire messages, freed now; glibc
    // would keep them in its heap for the life of the process (a plugin started for the schema
    // alone makes no later call that would reuse them).
    malloc_trim(0);
#endif
  }

  // The provider once built; null with the reason when building failed.
  std::shared_ptr<tfprotov5::ProviderServer> WaitProvider(std::string* failure) {
    BuildProvider();
    *failure = provider_failure_;
    return provider_;
  }

  // The serialized GetSchema answer: built once, then shared. `cacheable` tells whether it is
  // the schema rather than the diagnostics of a failure.
  grpc::ByteBuffer SchemaAnswer(bool* cacheable = nullptr);

  void RequestStop() {
    {
      std::lock_guard lock(mu_);
      stopping_ = true;
    }
    cv_.notify_all();
    OnStopSignal(0);
  }

  bool Stopping() {
    std::lock_guard lock(mu_);
    return stopping_;
  }

  // Blocks until the server stops or the call is cancelled.
  void WaitStopping(grpc::ServerContext* ctx) {
    std::unique_lock lock(mu_);
    while (!stopping_ && !ctx->IsCancelled()) {
      cv_.wait_for(lock, std::chrono::milliseconds(200));
    }
  }

  void MarkStopping() {
    {
      std::lock_guard lock(mu_);
      stopping_ = true;
    }
    cv_.notify_all();
    cancel_root_();
  }

 private:
  ProviderFactory factory_;
  base::Context root_;
  base::CancelFunc cancel_root_;

  std::mutex mu_;
  std::condition_variable cv_;
  bool stopping_ = false;
  std::once_flag build_once_;
  std::shared_ptr<tfprotov5::ProviderServer> provider_;
  std::string provider_failure_;

  std::mutex schema_mu_;
  std::optional<grpc::ByteBuffer> schema_;

  CancelWatcher watcher_;
};

// ---- One RPC: plain request in, plain response out, any failure an error diagnostic. ----

template <class Wire>
void ReportFailure(const std::string& rpc, const std::string& why, Wire* out) {
  out->Clear();
  std::string detail =
      base::utf8::ToValid("The provider failed while handling " + rpc + ": " + why);
  if constexpr (std::is_same_v<Wire, pb::Stop_Response>) {
    out->set_error(detail);
  } else if constexpr (std::is_same_v<Wire, pb::CallFunction_Response>) {
    out->mutable_error()->set_text(detail);
  } else {
    auto* d = out->add_diagnostics();
    d->set_severity(pb::Diagnostic::ERROR);
    d->set_summary("Internal provider error");
    d->set_detail(detail);
  }
}

// The largest value of an answer: the field holding it and, for an object, its largest
// attribute.
struct LargestPart {
  std::string field;
  size_t field_size = 0;
  std::string attribute;
  size_t attribute_size = 0;
};

void FindLargest(const google::protobuf::Message& m, LargestPart& best) {
  const auto* refl = m.GetReflection();
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  refl->ListFields(m, &fields);
  auto consider = [&](const google::protobuf::FieldDescriptor* f, size_t size,
                      std::string_view msgpack) {
    if (size <= best.field_size) return;
    best = {std::string(f->name()), size, "", 0};
    for (const auto& [name, bytes] : values::MsgpackEntrySizes(msgpack)) {
      if (bytes > best.attribute_size) {
        best.attribute = name;
        best.attribute_size = bytes;
      }
    }
  };
  for (const auto* f : fields) {
    using FD = google::protobuf::FieldDescriptor;
    if (f->cpp_type() == FD::CPPTYPE_STRING && !f->is_repeated()) {
      consider(f, refl->GetStringReference(m, f, nullptr).size(), {});
    } else if (f->cpp_type() == FD::CPPTYPE_MESSAGE) {
      auto each = [&](const google::protobuf::Message& sub) {
        if (const auto* dv = dynamic_cast<const pb::DynamicValue*>(&sub)) {
          consider(f, dv->msgpack().size() + dv->json().size(), dv->msgpack());
        } else {
          FindLargest(sub, best);
        }
      };
      if (f->is_repeated()) {
        for (int i = 0, n = refl->FieldSize(m, f); i < n; ++i)
          each(refl->GetRepeatedMessage(m, f, i));
      } else {
        each(refl->GetMessage(m, f));
      }
    }
  }
}

// gRPC would fail a call whose answer passes the message limit with a transport error the
// host shows without the reason; the answer becomes an error that names what made it large.
template <class Wire>
void RefuseOversize(const std::string& rpc, size_t size, Wire* out) {
  LargestPart part;
  FindLargest(*out, part);
  std::string detail = "The " + rpc + " response is " + std::to_string(size) +
                       " bytes, more than the " + std::to_string(kMaxMessageBytes) +
                       " bytes a plugin message may hold.";
  if (!part.attribute.empty()) {
    detail += " Attribute \"" + part.attribute + "\" of " + part.field + " alone is " +
              std::to_string(part.attribute_size) + " bytes.";
  } else if (!part.field.empty()) {
    detail += " Its " + part.field + " alone is " + std::to_string(part.field_size) + " bytes.";
  }
  if constexpr (requires { out->add_diagnostics(); }) {
    auto kept = std::move(*out->mutable_diagnostics());
    out->Clear();
    *out->mutable_diagnostics() = std::move(kept);
    auto* d = out->add_diagnostics();
    d->set_severity(pb::Diagnostic::ERROR);
    d->set_summary("Response too large");
    d->set_detail(base::utf8::ToValid(detail));
    if (!part.attribute.empty()) {
      d->mutable_attribute()->add_steps()->set_attribute_name(base::utf8::ToValid(part.attribute));
    }
  } else {
    out->Clear();
  }
}

// The wire request is drained: values that can be megabytes move into the plain request
// instead of being copied, so that a document is held once rather than twice.
// `server_ctx` is the call's, or null for work done once for every call (the schema answer).
template <class PlainReq, class WireReq, class WireResp, class Call>
void Handle(Runner& runner, grpc::ServerContextBase* server_ctx, const char* rpc,
            WireReq&& wire_req, WireResp* wire_resp, Call call) {
  std::string failure;
  try {
    auto provider = runner.WaitProvider(&failure);
    if (provider) {
      PlainReq req;
      FromProto(std::move(wire_req), &req);
      CallContext call_ctx(runner.RootContext(), server_ctx, runner.Watcher());
      auto resp = call(*provider, call_ctx.ctx(), req);
      wire_resp->Clear();
      ToProto(std::move(resp), wire_resp);
      if (size_t size = wire_resp->ByteSizeLong(); size > size_t(kMaxMessageBytes)) {
        RefuseOversize(rpc, size, wire_resp);
      }
      return;
    }
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "an unknown exception";
  }
  try {
    ReportFailure(rpc, failure, wire_resp);
  } catch (...) {
    wire_resp->Clear();  // out of memory: an empty answer is all that is left
  }
}

// Map entries go out in key order, so that the same schema always gives the same bytes.
bool SerializeInOrder(const google::protobuf::MessageLite& message, std::string* out) {
  out->clear();
  google::protobuf::io::StringOutputStream raw(out);
  google::protobuf::io::CodedOutputStream stream(&raw);
  stream.SetSerializationDeterministic(true);
  return message.SerializeToCodedStream(&stream) && !stream.HadError();
}

grpc::ByteBuffer Runner::SchemaAnswer(bool* cacheable_out) {
  std::lock_guard lock(schema_mu_);
  if (schema_) {
    if (cacheable_out) *cacheable_out = true;
    return *schema_;
  }
  pb::GetProviderSchema_Response wire;
  bool cacheable = false;
  // The answer is cached and shared by every later call, so no one call's end may cut it short.
  Handle<tfprotov5::GetProviderSchemaRequest>(
      *this, nullptr, "GetProviderSchema", pb::GetProviderSchema_Request{}, &wire,
      [&](tfprotov5::ProviderServer& p, const base::Context& ctx, const auto& req) {
        auto resp = p.GetProviderSchema(ctx, req);
        cacheable = !tfprotov5::HasError(resp.diagnostics);
        return resp;
      });
  std::string bytes;
  if (!SerializeInOrder(wire, &bytes)) {
    wire.Clear();
    ReportFailure("GetProviderSchema", "the schema could not be serialized", &wire);
    (void)SerializeInOrder(wire, &bytes);  // a lone diagnostic: nothing left to fail
    cacheable = false;
  }
  grpc::Slice slice(std::move(bytes));
  grpc::ByteBuffer buffer(&slice, 1);
  if (cacheable) schema_ = buffer;
  if (cacheable_out) *cacheable_out = cacheable;
  return buffer;
}

// gRPC hands the handler a request it allocated itself (not a const object) and only destroys
// it afterwards, so the handler may empty it.
template <class WireReq>
WireReq&& Drainable(const WireReq* req) {
  return std::move(*const_cast<WireReq*>(req));
}

// The plain request is handed over (moved): a call that takes it by value owns its documents.
#define KORVEL_RPC(WIRE, METHOD, PLAIN_REQ, CALL)                                           \
  grpc::Status METHOD(grpc::ServerContext* call, const pb::WIRE##_Request* req,             \
                      pb::WIRE##_Response* resp) override {                                 \
    Handle<tfprotov5::PLAIN_REQ>(runner_, call, #METHOD, Drainable(req), resp,              \
                                 [](tfprotov5::ProviderServer& p, const base::Context& ctx, \
                                    auto& r) { return p.CALL(ctx, std::move(r)); });        \
    return grpc::Status::OK;                                                                \
  }

// Once an answer sent from the binary's own data is out, its pages are let go: they are the
// file's and never written, so a later call reads the same bytes in again, and the process keeps
// no copy of megabytes it may never send again. So is the memory that sending it took.
class PrebuiltSchemaReactor final : public grpc::ServerUnaryReactor {
 public:
  explicit PrebuiltSchemaReactor(std::string_view answer) : answer_(answer) {}

  void OnDone() override {
    if (long page_size = ::sysconf(_SC_PAGESIZE); page_size > 0) {
      auto page = static_cast<uintptr_t>(page_size);
      auto first = reinterpret_cast<uintptr_t>(answer_.data());
      uintptr_t begin = (first + page - 1) & ~(page - 1);
      uintptr_t end = (first + answer_.size()) & ~(page - 1);
      // Only whole pages of the answer: its neighbours may be in use.
      if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    }
#if defined(__GLIBC__)
    // Whatever buffers sending it took are freed now; glibc would keep them in its heap.
    malloc_trim(0);
#endif
    delete this;
  }
  void OnCancel() override {}

 private:
  std::string_view answer_;
};

class ProviderService final
    : public pb::Provider::WithRawCallbackMethod_GetSchema<pb::Provider::Service> {
 public:
  explicit ProviderService(Runner& runner) : runner_(runner) {
    auto call = [](auto method) {
      return [method](tfprotov5::ProviderServer& p, const base::Context& ctx, auto& r) {
        return (p.*method)(ctx, std::move(r));
      };
    };
    using S = tfprotov5::ProviderServer;
    Splice<tfprotov5::UpgradeResourceStateRequest, pb::UpgradeResourceState_Request,
           pb::UpgradeResourceState_Response>(5, "UpgradeResourceState",
                                              call(&S::UpgradeResourceState));
    Splice<tfprotov5::ReadResourceRequest, pb::ReadResource_Request, pb::ReadResource_Response>(
        9, "ReadResource", call(&S::ReadResource));
    Splice<tfprotov5::PlanResourceChangeRequest, pb::PlanResourceChange_Request,
           pb::PlanResourceChange_Response>(10, "PlanResourceChange", call(&S::PlanResourceChange));
    Splice<tfprotov5::ApplyResourceChangeRequest, pb::ApplyResourceChange_Request,
           pb::ApplyResourceChange_Response>(11, "ApplyResourceChange",
                                             call(&S::ApplyResourceChange));
    Splice<tfprotov5::ReadDataSourceRequest, pb::ReadDataSource_Request,
           pb::ReadDataSource_Response>(14, "ReadDataSource", call(&S::ReadDataSource));
  }

  grpc::ServerUnaryReactor* GetSchema(grpc::CallbackServerContext* ctx, const grpc::ByteBuffer*,
                                      grpc::ByteBuffer* response) override {
    grpc::ServerUnaryReactor* reactor = nullptr;
    if (!g_prebuilt_schema.empty())
      reactor = new (std::nothrow) PrebuiltSchemaReactor(g_prebuilt_schema);
    if (!reactor) reactor = ctx->DefaultReactor();
    try {
      *response = runner_.SchemaAnswer();
      reactor->Finish(grpc::Status::OK);
    } catch (...) {  // out of memory: nothing else throws here
      reactor->Finish(grpc::Status(grpc::StatusCode::INTERNAL, "the schema could not be built"));
    }
    return reactor;
  }

  KORVEL_RPC(ProviderMetadata, GetMetadata, GetMetadataRequest, GetMetadata)
  KORVEL_RPC(PrepareProviderConfig, PrepareProviderConfig, PrepareProviderConfigRequest,
             PrepareProviderConfig)
  KORVEL_RPC(ValidateResourceTypeConfig, ValidateResourceTypeConfig,
             ValidateResourceTypeConfigRequest, ValidateResourceTypeConfig)
  KORVEL_RPC(ValidateDataSourceConfig, ValidateDataSourceConfig, ValidateDataSourceConfigRequest,
             ValidateDataSourceConfig)
  KORVEL_RPC(UpgradeResourceState, UpgradeResourceState, UpgradeResourceStateRequest,
             UpgradeResourceState)
  KORVEL_RPC(GetResourceIdentitySchemas, GetResourceIdentitySchemas,
             GetResourceIdentitySchemasRequest, GetResourceIdentitySchemas)
  KORVEL_RPC(UpgradeResourceIdentity, UpgradeResourceIdentity, UpgradeResourceIdentityRequest,
             UpgradeResourceIdentity)
  KORVEL_RPC(Configure, Configure, ConfigureRequest, ConfigureProvider)
  KORVEL_RPC(ReadResource, ReadResource, ReadResourceRequest, ReadResource)
  KORVEL_RPC(PlanResourceChange, PlanResourceChange, PlanResourceChangeRequest, PlanResourceChange)
  KORVEL_RPC(ApplyResourceChange, ApplyResourceChange, ApplyResourceChangeRequest,
             ApplyResourceChange)
  KORVEL_RPC(ImportResourceState, ImportResourceState, ImportResourceStateRequest,
             ImportResourceState)
  KORVEL_RPC(MoveResourceState, MoveResourceState, MoveResourceStateRequest, MoveResourceState)
  KORVEL_RPC(ReadDataSource, ReadDataSource, ReadDataSourceRequest, ReadDataSource)
  KORVEL_RPC(ValidateEphemeralResourceConfig, ValidateEphemeralResourceConfig,
             ValidateEphemeralResourceConfigRequest, ValidateEphemeralResourceConfig)
  KORVEL_RPC(OpenEphemeralResource, OpenEphemeralResource, OpenEphemeralResourceRequest,
             OpenEphemeralResource)
  KORVEL_RPC(RenewEphemeralResource, RenewEphemeralResource, RenewEphemeralResourceRequest,
             RenewEphemeralResource)
  KORVEL_RPC(CloseEphemeralResource, CloseEphemeralResource, CloseEphemeralResourceRequest,
             CloseEphemeralResource)
  KORVEL_RPC(GetFunctions, GetFunctions, GetFunctionsRequest, GetFunctions)
  KORVEL_RPC(CallFunction, CallFunction, CallFunctionRequest, CallFunction)
  KORVEL_RPC(Stop, Stop, StopProviderRequest, StopProvider)

 private:
  // The methods whose answers can carry megabytes send them spliced (sdk/plugin/spliced.h):
  // served as unary streams, so that the answer's type, and how it is serialized, is ours. The
  // wire is the same for the host. `index` is the method's place in the service, checked by the
  // types of the handler it holds: a place holding another method is left as it is.
  template <class PlainReq, class WireReq, class WireResp, class Call>
  void Splice(int index, const char* rpc, Call call) {
    using Generated = grpc::internal::RpcMethodHandler<pb::Provider::Service, WireReq, WireResp,
                                                       google::protobuf::MessageLite,
                                                       google::protobuf::MessageLite>;
    if (dynamic_cast<Generated*>(GetHandler(index)) == nullptr) return;
    using Answer = SplicedAnswer<WireResp>;
    MarkMethodStreamed(
        index, new grpc::internal::StreamedUnaryHandler<WireReq, Answer>(
                   [this, rpc, call](grpc::ServerContext* ctx,
                                     grpc::ServerUnaryStreamer<WireReq, Answer>* stream) {
                     WireReq req;
                     if (!stream->Read(&req)) {
                       return grpc::Status(grpc::StatusCode::INTERNAL,
                                           "the request could not be read");
                     }
                     Answer answer;
                     Handle<PlainReq>(runner_, ctx, rpc, std::move(req), &answer.message, call);
                     stream->Write(answer);
                     return grpc::Status::OK;
                   }));
  }

  Runner& runner_;
};

#undef KORVEL_RPC

class ControllerService final : public ::plugin::GRPCController::Service {
 public:
  explicit ControllerService(Runner& runner) : runner_(runner) {}
  // Stopping the server from in here would wait for this very call: only ask the main thread.
  grpc::Status Shutdown(grpc::ServerContext*, const ::plugin::Empty*, ::plugin::Empty*) override {
    runner_.RequestStop();
    return grpc::Status::OK;
  }

 private:
  Runner& runner_;
};

class StdioService final : public ::plugin::GRPCStdio::Service {
 public:
  explicit StdioService(Runner& runner) : runner_(runner) {}
  // Nothing is mirrored (logs go to stderr, which the host reads itself); the stream stays open
  // until the plugin stops, as the host expects of a live plugin.
  grpc::Status StreamStdio(grpc::ServerContext* ctx, const google::protobuf::Empty*,
                           grpc::ServerWriter<::plugin::StdioData>*) override {
    runner_.WaitStopping(ctx);
    return grpc::Status::OK;
  }

 private:
  Runner& runner_;
};

struct Mode {
  bool debug = false;
  std::string registry_address;
};

int Run(ProviderFactory factory, const Mode& mode) {
  // Debian's Abseil is built with deadlock detection on: every lock of gRPC's mutexes would
  // walk a lock graph.
  absl::SetMutexDeadlockDetectionMode(absl::OnDeadlockCycle::kIgnore);
#if defined(__GLIBC__)
  // One heap for every thread. A thread's own glibc arena grows a page per system call and
  // gives its pages back when a request is freed, so gRPC's poller faulted in every byte of
  // every large request again (a third of its time). The main heap grows in steps, and what one
  // call frees the next reuses (nothing trims it between calls: Terraform makes many calls of a
  // process, a refresh and a plan of each resource). The threads here mostly wait on the
  // network, and small blocks come from per-thread caches.
  (void)mallopt(M_ARENA_MAX, 1);
#endif
  auto fail = [&](const std::string& text) {
    PrintError(text);
    return 1;
  };

  // Signals first, so that no stop request finds the default action (and a socket left over).
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    return fail(std::string("creating the stop pipe: ") + std::strerror(errno));
  }
  g_stop_write_fd.store(pipe_fds[1]);
  struct PipeGuard {
    int* fds;
    ~PipeGuard() {
      ::signal(SIGTERM, SIG_DFL);
      ::signal(SIGHUP, SIG_DFL);
      g_stop_write_fd.store(-1);
      ::close(fds[0]);
      ::close(fds[1]);
    }
  } pipe_guard{pipe_fds};

  struct sigaction stop_action {};
  stop_action.sa_handler = OnStopSignal;
  sigemptyset(&stop_action.sa_mask);
  sigaction(SIGTERM, &stop_action, nullptr);
  // A closed terminal would otherwise end the process with the socket still in place.
  sigaction(SIGHUP, &stop_action, nullptr);
  if (mode.debug) {
    sigaction(SIGINT, &stop_action, nullptr);
  } else {
    // The host sends the interrupt to its whole process group and then stops its plugins
    // itself (Stop, then the controller's Shutdown).
    ::signal(SIGINT, SIG_IGN);
  }

  std::optional<Certificate> server_cert;
  std::string client_cert_pem;
  if (!mode.debug) {
    if (const char* c = std::getenv("PLUGIN_CLIENT_CERT"); c && *c) client_cert_pem = c;
  }
  if (!client_cert_pem.empty()) {
    if (CheckCertificatePem(client_cert_pem)) {
      return fail("AutoMTLS: PLUGIN_CLIENT_CERT holds no PEM certificate");
    }
    auto [cert, err] = GenerateCertificate(CertificateOptions{
        .curve = "prime256v1", .server_auth = true, .validity = kCertificateValidity});
    if (err) return fail("AutoMTLS: " + base::Text(err));
    server_cert = std::move(cert);
  }

  // A unix socket, as go-plugin serves on this platform (the host always sends its port range,
  // so the range alone asks for nothing); loopback TCP within that range only when no socket
  // can be made here.
  SocketDirGuard socket_guard;
  bool tcp = false;
  auto [listen, listen_err] = MakeUnixSocket();
  if (listen_err) {
    auto [tcp_listen, tcp_err] = PickTcpPort();
    if (tcp_err) return fail(base::Text(listen_err) + "; " + base::Text(tcp_err));
    listen = std::move(tcp_listen);
    tcp = true;
  }

  Runner runner(std::move(factory), g_prebuilt_schema);
  ProviderService provider_service(runner);
  ControllerService controller_service(runner);
  StdioService stdio_service(runner);

  // With AutoMTLS the connections are accepted and their TLS made outside gRPC (tls_front.h),
  // which serves their plaintext; without it (debug mode) gRPC listens itself.
  std::unique_ptr<TlsFront> front;
  if (server_cert) {
    auto [made, front_err] = TlsFront::Make(TlsFrontOptions{
        .cert_pem = server_cert->cert_pem,
        .key_pem = server_cert->key_pem,
        .client_ca_pem = client_cert_pem,
        .warm = g_prebuilt_schema,
    });
    if (front_err) return fail("AutoMTLS: " + base::Text(front_err));
    front = std::move(made);
  }

  grpc::EnableDefaultHealthCheckService(true);
  grpc::ServerBuilder builder;
  builder.SetMaxReceiveMessageSize(kMaxMessageBytes);
  builder.SetMaxSendMessageSize(kMaxMessageBytes);
  // Without this a busy port of the range would be shared instead of refused.
  builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
  // One thread per call in flight, however many Terraform sends, and at rest only the pollers,
  // however many cores the machine has. No thread quota (see kMaxIdlePollers).
  builder.SetSyncServerOption(grpc::ServerBuilder::SyncServerOption::NUM_CQS, 1);
  builder.SetSyncServerOption(grpc::ServerBuilder::SyncServerOption::MIN_POLLERS, kMinIdlePollers);
  builder.SetSyncServerOption(grpc::ServerBuilder::SyncServerOption::MAX_POLLERS, kMaxIdlePollers);
  int bound_port = 0;
  int listen_fd = -1;
  if (front) {
    listen_fd = ListenSocket(listen);
  } else {
    builder.AddListeningPort(listen.grpc_address, grpc::InsecureServerCredentials(),
                             tcp ? &bound_port : nullptr);
  }
  builder.RegisterService(&provider_service);
  builder.RegisterService(&controller_service);
  builder.RegisterService(&stdio_service);
  std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
  if (!server || (front ? listen_fd < 0 : tcp && bound_port == 0)) {
    if (listen_fd >= 0) ::close(listen_fd);
    return fail("the plugin's gRPC server could not listen on " + listen.network + " address \"" +
                listen.address + "\"");
  }
  if (auto* health = server->GetHealthCheckService()) health->SetServingStatus("plugin", true);
  if (front) front->Start(listen_fd, server.get());

  if (mode.debug) {
    std::string banner = DebugBanner(ReattachConfig(
        mode.registry_address, static_cast<long>(::getpid()), listen.network, listen.address));
    WriteAll(STDOUT_FILENO, banner);
  } else {
    // One write straight to the descriptor: nothing buffered, nothing before it.
    WriteAll(STDOUT_FILENO,
             HandshakeLine(listen.network, listen.address,
                           server_cert ? std::string_view(server_cert->cert_der) : ""));
  }

  // With the schema answer made at build time, a process started only for the schema never
  // builds the provider: the first call that needs it does.
  std::thread warm_up;
  if (g_prebuilt_schema.empty()) warm_up = std::thread([&runner] { runner.WarmUp(); });

  pollfd pfd{pipe_fds[0], POLLIN, 0};
  while (true) {
    int r = ::poll(&pfd, 1, -1);
    if (r > 0) break;
    if (r < 0 && errno != EINTR) break;
  }

  if (auto* health = server->GetHealthCheckService()) health->SetServingStatus("plugin", false);
  runner.MarkStopping();
  if (front) front->Stop();
  server->Shutdown(std::chrono::system_clock::now() + kShutdownGrace);
  server->Wait();
  if (warm_up.joinable()) warm_up.join();
  RemoveSocketDir();
  // Nothing is left to release, and gRPC's library teardown (which destroying the server starts
  // once it holds the library's last reference) can wait up to 10 s for a backup poller that a
  // large answer left on its executor: the host would see a plugin that does not exit. So the
  // process ends here, as soon as it has stopped serving, the server left as it is.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

void UsePrebuiltSchemaAnswer(std::string_view answer) {
  g_prebuilt_schema = answer;
}

base::Result<std::string> BuildSchemaAnswer(ProviderFactory factory) {
  Runner runner(std::move(factory), {});
  bool cacheable = false;
  grpc::ByteBuffer buffer = runner.SchemaAnswer(&cacheable);
  std::vector<grpc::Slice> slices;
  if (!buffer.Dump(&slices).ok()) return {{}, base::New("the schema answer could not be read")};
  std::string bytes;
  for (const auto& slice : slices)
    bytes.append(reinterpret_cast<const char*>(slice.begin()), slice.size());
  if (!cacheable) {
    pb::GetProviderSchema_Response wire;
    std::string why = "the schema answer holds an error";
    if (wire.ParseFromString(bytes)) {
      for (const auto& d : wire.diagnostics()) why += ": " + d.summary() + " " + d.detail();
    }
    return {{}, base::New(why)};
  }
  return {std::move(bytes), nullptr};
}

int Serve(ProviderFactory factory) {
  if (!HasMagicCookie()) {
    WriteAll(STDERR_FILENO, kNotAPluginMessage);
    return 1;
  }
  auto [version, err] = NegotiateProtocolVersion(std::getenv("PLUGIN_PROTOCOL_VERSIONS"));
  if (err) {
    PrintError(base::Text(err));
    return 1;
  }
  return Run(std::move(factory), Mode{});
}

int ServeDebug(ProviderFactory factory, const DebugOptions& options) {
  return Run(std::move(factory), Mode{true, options.registry_address});
}

base::Result<bool> ParseDebugFlag(int argc, const char* const* argv) {
  bool debug = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    if (arg == "--") break;
    if (arg.size() < 2 || arg[0] != '-') break;  // the first non-flag ends the flags
    std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
    std::optional<std::string_view> value;
    if (auto eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name != "debug") {
      return {false, base::New("flag provided but not defined: -" + std::string(name))};
    }
    if (!value) {
      debug = true;
    } else if (*value == "1" || *value == "t" || *value == "T" || *value == "true" ||
               *value == "TRUE" || *value == "True") {
      debug = true;
    } else if (*value == "0" || *value == "f" || *value == "F" || *value == "false" ||
               *value == "FALSE" || *value == "False") {
      debug = false;
    } else {
      return {false, base::New("invalid boolean value \"" + std::string(*value) +
                               "\" for -debug: parse error")};
    }
  }
  return {debug, nullptr};
}

int Main(int argc, const char* const* argv, ProviderFactory factory) {
  auto [debug, err] = ParseDebugFlag(argc, argv);
  if (err) {
    std::string prog = argc > 0 && argv[0] ? argv[0] : "terraform-provider-korvel";
    PrintError(base::Text(err) + "\nUsage of " + prog +
               ":\n  -debug\n    \tset to true to run the provider with support for debuggers "
               "like delve");
    return 2;
  }
  if (debug) return ServeDebug(std::move(factory));
  return Serve(std::move(factory));
}

}  // namespace sdk::plugin
