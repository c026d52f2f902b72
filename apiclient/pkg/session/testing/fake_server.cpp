/*
 * Runs a local HTTP or HTTPS server for tests and builds client sessions pointed at it. Start
 * binds a loopback port and runs the library's accept loop on its own thread; pool workers then go
 * through one catch-all route that records the request, calls the handler and copies its response
 * out. The request log and the handler share Impl's mutex. The destructor stops the loop, ends
 * open connections and joins the thread, in that order. TLS uses a self-signed certificate that
 * also serves as the CA file for clients.
 */
#include "apiclient/pkg/session/testing/fake_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "base/fmt/fmt.h"

namespace session::testing {
namespace {

struct CertFiles {
  std::string dir;
  std::string cert;
  std::string key;
  bool ok = false;
};

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores its own copy, so the extension is freed on success and failure alike.
bool addExt(X509* x, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr) return false;
  bool ok = X509_add_ext(x, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// A self-signed P-256 certificate for 127.0.0.1 and localhost, made once per process.
CertFiles makeCert() {
  CertFiles files;
  char tmpl[] = "/tmp/korvel_fake_server_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return files;
  files.dir = tmpl;
  files.cert = files.dir + "/cert.pem";
  files.key = files.dir + "/key.pem";
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* x = X509_new();
  if (key == nullptr || x == nullptr) return files;
  // Versions count from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 7 * 24 * 3600);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(x, name);
  bool ok = addExt(x, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1") &&
            addExt(x, NID_basic_constraints, "critical,CA:TRUE") &&
            addExt(x, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
            addExt(x, NID_ext_key_usage, "serverAuth") && X509_sign(x, key, EVP_sha256()) > 0;
  if (ok) {
    FILE* c = std::fopen(files.cert.c_str(), "w");
    FILE* k = std::fopen(files.key.c_str(), "w");
    ok = c != nullptr && k != nullptr && PEM_write_X509(c, x) == 1 &&
         PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (c) std::fclose(c);
    if (k) std::fclose(k);
  }
  X509_free(x);
  EVP_PKEY_free(key);
  files.ok = ok;
  return files;
}

// The function-local static makes the files on first use, and concurrent callers wait for that one
// result. A failure is kept as well and not retried.
const CertFiles& certFiles() {
  static const CertFiles files = [] {
    CertFiles f = makeCert();
    std::atexit([] {
      const CertFiles& cf = certFiles();
      std::remove(cf.cert.c_str());
      std::remove(cf.key.c_str());
      if (!cf.dir.empty()) rmdir(cf.dir.c_str());
    });
    return f;
  }();
  return files;
}

// Calls f with each of this process's IPv4 sockets bound to port, the listening ones or the
// others (the library does not hand its sockets out); stops when f returns false.
template <class F>
void forSocketsOnPort(int port, bool listening, F f) {
  for (int fd = 3; fd < 4096; ++fd) {
    int accepts = 0;
    socklen_t len = sizeof(accepts);
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepts, &len) != 0 ||
        (accepts != 0) != listening) {
      continue;
    }
    sockaddr_in addr{};
    socklen_t alen = sizeof(addr);
    // getsockname gives the local end, so the client side of a connection made by this same
    // process shows a different port and is left out.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) == 0 &&
        addr.sin_family == AF_INET && ntohs(addr.sin_port) == port && !f(fd)) {
      return;
    }
  }
}

// The library listens with a backlog of 5: many clients connecting at once lose their SYNs and
// retry a second later. Listening again on the same socket only raises the backlog.
void widenBacklog(int port) {
  forSocketsOnPort(port, true, [](int fd) {
    ::listen(fd, 1024);
    return false;
  });
}

// Ends the server's side of every connection it accepted on port. An idle keep-alive
// connection of another process (a plugin the test host started) would otherwise hold a worker
// in its wait for a next request, and stop() with it, for the whole keep-alive time-out.
void shutDownAccepted(int port) {
  // This shuts down and does not close: the library still owns the descriptor, and its worker
  // closes it after seeing the end of the stream.
  forSocketsOnPort(port, false, [](int fd) {
    ::shutdown(fd, SHUT_RDWR);
    return true;
  });
}

// The library hands each accepted connection to its task queue as one task.
class CountingPool : public httplib::ThreadPool {
 public:
  // Counts connections, not requests: ten requests over one keep-alive connection add 1. The
  // counter is a reference into Impl, which must outlive the pool.
  CountingPool(size_t n, std::atomic<size_t>& accepted) : ThreadPool(n), accepted_(accepted) {}
  void enqueue(std::function<void()> fn) override {
    ++accepted_;
    ThreadPool::enqueue(std::move(fn));
  }

 private:
  std::atomic<size_t>& accepted_;
};

}  // namespace

void FakeResponse::JSON(std::string body, int status) {
  Body = std::move(body);
  Status = status;
  Header.Set("Content-Type", "application/json");
}

// The library's callbacks hold references to this object, so it must stay in place until the
// thread is joined. mu guards handler and requests; connections is atomic because the pool counts
// without taking the lock.
struct FakeServer::Impl {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mu;
  Handler handler;
  std::vector<RecordedRequest> requests;
  std::atomic<size_t> connections{0};
};

FakeServer::FakeServer(bool tls) : tls_(tls), impl_(std::make_unique<Impl>()) {}

std::unique_ptr<FakeServer> FakeServer::Start(Handler handler, bool tls, int workers) {
  std::unique_ptr<FakeServer> s(new FakeServer(tls));
  Impl& impl = *s->impl_;
  impl.handler = std::move(handler);
  if (tls) {
    const CertFiles& files = certFiles();
    if (!files.ok) {
      std::fprintf(stderr, "fake server: cannot make a test certificate\n");
      return nullptr;
    }
    impl.server = std::make_unique<httplib::SSLServer>(files.cert.c_str(), files.key.c_str());
  } else {
    impl.server = std::make_unique<httplib::Server>();
  }
  httplib::Server& srv = *impl.server;
  // Zero or a negative number of workers becomes 1.
  size_t pool = static_cast<size_t>(std::max(workers, 1));
  srv.new_task_queue = [pool, &impl] { return new CountingPool(pool, impl.connections); };
  srv.set_keep_alive_max_count(100000);
  srv.set_tcp_nodelay(true);
  auto route = [&impl](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.Method = req.method;
    r.Target = req.target;
    size_t q = req.target.find('?');
    // "/v1/items?x=1" splits into Path "/v1/items" and RawQuery "x=1"; without a '?' substr takes
    // the whole target.
    r.Path = req.target.substr(0, q);
    r.RawQuery = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    for (const auto& [name, value] : req.headers) {
      // The library adds these entries itself; they are not headers from the client.
      if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
          name == "LOCAL_PORT") {
        continue;
      }
      r.Header.Add(name, value);
    }
    r.Body = req.body;
    r.RemotePort = req.remote_port;
    Handler h;
    {
      // The request is logged before the handler runs, so a handler that reads the log finds its
      // own request there. The handler is copied and called without the lock, so that such a read
      // does not deadlock and slow handlers can run in parallel.
      std::lock_guard<std::mutex> lock(impl.mu);
      impl.requests.push_back(r);
      h = impl.handler;
    }
    FakeResponse out;
    if (h) h(r, out);
    res.status = out.Status;
    std::string content_type = out.Header.Get("Content-Type");
    for (const auto& [name, values] : out.Header.All()) {
      // Content-Type is left to set_content below, which sets that header itself.
      if (name == "Content-Type") continue;
      for (const auto& v : values) res.set_header(name.c_str(), v);
    }
    // A response with neither body nor type sets no content; a body without a type goes out as
    // text/plain.
    if (!out.Body.empty() || !content_type.empty()) {
      res.set_content(out.Body, content_type.empty() ? "text/plain" : content_type.c_str());
    }
  };
  const std::string any = ".*";
  srv.Get(any, route);
  srv.Post(any, route);
  srv.Put(any, route);
  srv.Patch(any, route);
  srv.Delete(any, route);
  srv.Options(any, route);
  impl.port = srv.bind_to_any_port("127.0.0.1");
  if (impl.port <= 0) {
    std::fprintf(stderr, "fake server: cannot bind a loopback port\n");
    return nullptr;
  }
  // Binding has already made the socket listen, so it can be found here before the accept loop
  // starts.
  widenBacklog(impl.port);
  impl.thread = std::thread([&srv] { srv.listen_after_bind(); });
  // stop() before the loop runs would be lost and the destructor would wait forever.
  while (!srv.is_running()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  return s;
}

FakeServer::~FakeServer() {
  // Idle keep-alive connections would hold server workers until their time-out.
  DefaultClient().CloseIdleConnections();
  if (impl_->server) {
    // Stopping comes first so that no connection is accepted after the scan that shuts down the
    // open ones. Both come before the join, as the accept loop waits for its workers to finish.
    impl_->server->stop();
    shutDownAccepted(impl_->port);
  }
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string FakeServer::Host() const {
  return "127.0.0.1:" + std::to_string(impl_->port);
}

std::string FakeServer::BaseURL() const {
  return std::string(tls_ ? "https://" : "http://") + Host();
}

std::string FakeServer::CAFile() {
  return certFiles().cert;
}

std::vector<RecordedRequest> FakeServer::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->requests;
}

size_t FakeServer::Count() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->requests.size();
}

size_t FakeServer::Connections() const {
  return impl_->connections.load();
}

void FakeServer::Reset() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->requests.clear();
}

// Requests that have already copied the old handler finish with it.
void FakeServer::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->handler = std::move(handler);
}

std::shared_ptr<tavrix::Config> TestConfig(const FakeServer& server, bool deterministic) {
  auto c = std::make_shared<tavrix::Config>();
  c->Host = server.Host();
  c->ClientToken = std::string(kClientToken);
  c->AccessToken = std::string(kAccessToken);
  c->ClientSecret = std::string(kClientSecret);
  c->MaxBody = tavrix::DefaultMaxBody;
  if (deterministic) {
    // 2026-12-21T10:00:00Z
    c->Now = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1797847200)); };
    // Shared so that copies of the Nonce function draw from one counter, and atomic so that
    // concurrent calls get different numbers. The counter starts at 0 and the value used is one
    // higher, so the first nonce is numbered 1.
    auto counter = std::make_shared<std::atomic<uint64_t>>(0);
    c->Nonce = [counter] {
      return base::Sprintf("00000000-0000-4000-8000-%012d", counter->fetch_add(1) + 1);
    };
  }
  return c;
}

std::shared_ptr<Session> NewSession(const FakeServer& server, std::initializer_list<Option> extra) {
  std::vector<Option> options = {WithSigner(TestConfig(server)),
                                 WithTestScheme(server.TLS() ? "https" : "http"),
                                 WithLog(base::log::Discard())};
  if (server.TLS()) options.push_back(WithTestCAFile(FakeServer::CAFile()));
  Settings settings;
  for (const auto& o : options) o(settings);
  // The extras run last and so can override the signer, scheme and log set above; empty options
  // are skipped.
  for (const auto& o : extra) {
    if (o) o(settings);
  }
  auto [sess, err] = New({[settings](Settings& s) { s = settings; }});
  return err ? nullptr : sess;
}

}  // namespace session::testing
