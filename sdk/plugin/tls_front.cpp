#include "sdk/plugin/tls_front.h"

#include <fcntl.h>
#include <grpcpp/server.h>
#include <grpcpp/server_posix.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "sdk/plugin/certs.h"
#include "sdk/plugin/openssl_ptr.h"

namespace sdk::plugin {

namespace {

// Each direction's plaintext moves in pieces this large: a schema answer of megabytes is a few
// dozen reads and writes, not thousands.
constexpr size_t kRelayBuffer = 256 * 1024;
// What OpenSSL reads from the socket at once (read-ahead): many records per system call.
constexpr size_t kTlsReadBuffer = 128 * 1024;
// The socket pair's buffers, so that gRPC hands over a large answer in few wake-ups.
constexpr int kPairBuffer = 1024 * 1024;
// A client that connects and never finishes its handshake holds nothing longer than this.
constexpr int kHandshakeTimeoutMs = 10'000;

// TLS 1.3 suites in the server's order (AES-128-GCM first, as Go's client prefers it on
// hardware with AES instructions); TLS 1.2 only with ephemeral ECDH and AEAD ciphers.
constexpr const char* kTls13Suites =
    "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305";

bool SetNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The client must offer HTTP/2 when it offers any protocol at all, as gRPC's own server asks.
int SelectAlpn(SSL*, const unsigned char** out, unsigned char* outlen, const unsigned char* in,
               unsigned int inlen, void*) {
  static constexpr unsigned char kH2[] = {2, 'h', '2'};
  unsigned char* selected = nullptr;
  if (SSL_select_next_proto(&selected, outlen, kH2, sizeof kH2, in, inlen) !=
      OPENSSL_NPN_NEGOTIATED) {
    return SSL_TLSEXT_ERR_ALERT_FATAL;
  }
  *out = selected;
  return SSL_TLSEXT_ERR_OK;
}

// Room in the gathering buffer for the records of one piece (a 22-byte header and tag per 16 KB
// record), so that gathering never reallocates.
constexpr size_t kRecordsOverhead = 64 * 1024;

// One connection: the TLS session, the client's socket (net) and our end of the pair whose
// other end gRPC serves (inner). Records OpenSSL writes are gathered in `cipher` and sent in
// large writes: a write per 16 KB record wakes the client once per record.
class Relay {
 public:
  Relay(SSL* ssl, int net) : ssl_(ssl), net_(net) {
    cipher_.reserve(2 * kRelayBuffer + kRecordsOverhead);
  }

  // Attaches the socket for reading and the gathering buffer for writing.
  bool Attach() {
    static BIO_METHOD* method = [] {
      BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "korvel-gather");
      if (m == nullptr) return m;
      BIO_meth_set_write(m, [](BIO* b, const char* data, int len) {
        auto* self = static_cast<Relay*>(BIO_get_data(b));
        self->cipher_.insert(self->cipher_.end(), data, data + len);
        return len;
      });
      BIO_meth_set_ctrl(
          m, [](BIO*, int cmd, long, void*) -> long { return cmd == BIO_CTRL_FLUSH ? 1 : 0; });
      BIO_meth_set_create(m, [](BIO* b) {
        BIO_set_init(b, 1);
        return 1;
      });
      return m;
    }();
    if (method == nullptr) return false;
    BIO* rbio = BIO_new_socket(net_, BIO_NOCLOSE);
    BIO* wbio = BIO_new(method);
    if (rbio == nullptr || wbio == nullptr) {
      BIO_free(rbio);
      BIO_free(wbio);
      return false;
    }
    BIO_set_data(wbio, this);
    SSL_set_bio(ssl_, rbio, wbio);
    SSL_set_accept_state(ssl_);
    SSL_set_read_ahead(ssl_, 1);
    return true;
  }

  bool Handshake() {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandshakeTimeoutMs);
    while (true) {
      int r = SSL_do_handshake(ssl_);
      int err = r == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl_, r);
      if (err != SSL_ERROR_NONE && err != SSL_ERROR_WANT_READ) {
        // The alert OpenSSL wrote says why; the connection ends either way.
        (void)SendCipher();
        return false;
      }
      while (Pending() > 0) {
        if (!SendCipher()) return false;
        if (Pending() > 0 && !WaitFor(net_, POLLOUT, deadline)) return false;
      }
      if (r == 1) return true;
      if (!WaitFor(net_, POLLIN, deadline)) return false;
    }
  }

  // Relays until either side ends. Every descriptor is non-blocking; one thread drives both
  // directions, since an SSL object may not read and write on two threads at once.
  void Pump(int inner) {
    std::unique_ptr<char[]> up(new char[kRelayBuffer]);    // from the client, for gRPC
    std::unique_ptr<char[]> down(new char[kRelayBuffer]);  // from gRPC, for the client
    size_t up_len = 0, up_off = 0, down_len = 0, down_off = 0;
    bool client_done = false, grpc_done = false;
    // Whether a descriptor may be ready; cleared when it would block, set again by poll, so
    // that nothing is tried (a system call) that is known to block.
    bool net_readable = true, net_writable = true, inner_readable = true, inner_writable = true;
    while (true) {
      bool progress;
      do {
        progress = false;
        // Every record that has arrived, before any of it goes on: a request of megabytes then
        // reaches gRPC in a few large writes, each waking its poller once, not one per record.
        while (!client_done && net_readable && up_len < kRelayBuffer) {
          int n = SSL_read(ssl_, up.get() + up_len, static_cast<int>(kRelayBuffer - up_len));
          if (n > 0) {
            up_len += static_cast<size_t>(n);
            progress = true;
          } else if (SSL_get_error(ssl_, n) == SSL_ERROR_WANT_READ) {
            net_readable = false;
          } else {
            client_done = true;  // close_notify, end of stream or a broken record
          }
        }
        if (up_off < up_len && inner_writable) {
          ssize_t n = ::send(inner, up.get() + up_off, up_len - up_off, MSG_NOSIGNAL);
          if (n > 0) {
            up_off += static_cast<size_t>(n);
            if (up_off == up_len) up_off = up_len = 0;
            progress = true;
          } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            inner_writable = false;
          } else if (!(n < 0 && errno == EINTR)) {
            return;  // gRPC closed the connection
          }
        }
        if (!grpc_done && inner_readable && down_off == down_len) {
          down_off = down_len = 0;
          ssize_t n = ::read(inner, down.get(), kRelayBuffer);
          if (n > 0) {
            down_len = static_cast<size_t>(n);
            progress = true;
          } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            inner_readable = false;
          } else if (!(n < 0 && errno == EINTR)) {
            grpc_done = true;
          }
        }
        if (down_off < down_len && Pending() < kRelayBuffer) {
          // No more than the gathering buffer holds unsent, and the part already sent dropped
          // before the buffer would grow: a slow reader must not make it grow by the whole
          // answer, each growth a copy into fresh pages.
          size_t piece = std::min(down_len - down_off, kRelayBuffer - Pending());
          if (cipher_.size() + piece + kRecordsOverhead > cipher_.capacity()) DropSent();
          int n = SSL_write(ssl_, down.get() + down_off, static_cast<int>(piece));
          if (n <= 0) return;
          down_off += static_cast<size_t>(n);
          progress = true;
        }
        if (Pending() > 0 && net_writable) {
          size_t before = Pending();
          if (!SendCipher()) return;  // the client is gone
          if (Pending() == before) net_writable = false;
          progress |= Pending() < before;
        }
      } while (progress);

      // The client ended its side: nothing more can reach gRPC, which sees the pair close.
      if (client_done && up_off == up_len) return;
      if (grpc_done && down_off == down_len && Pending() == 0) {
        (void)SSL_shutdown(ssl_);  // close_notify, best effort
        (void)SendCipher();
        return;
      }
      short net_events = 0, inner_events = 0;
      if (!client_done && !net_readable && up_len < kRelayBuffer) net_events |= POLLIN;
      if (Pending() > 0 && !net_writable) net_events |= POLLOUT;
      if (!grpc_done && !inner_readable && down_off == down_len) inner_events |= POLLIN;
      if (up_off < up_len && !inner_writable) inner_events |= POLLOUT;
      // A descriptor with nothing to wait for is left out, or its hang-up would wake the loop
      // again and again while the other side is still busy.
      pollfd fds[2] = {{net_events ? net_ : -1, net_events, 0},
                       {inner_events ? inner : -1, inner_events, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      constexpr short kEnded = POLLERR | POLLHUP | POLLNVAL;
      if (fds[0].revents & (POLLIN | kEnded)) net_readable = true;
      if (fds[0].revents & (POLLOUT | kEnded)) net_writable = true;
      if (fds[1].revents & (POLLIN | kEnded)) inner_readable = true;
      if (fds[1].revents & (POLLOUT | kEnded)) inner_writable = true;
    }
  }

 private:
  size_t Pending() const { return cipher_.size() - cipher_off_; }

  void DropSent() {
    cipher_.erase(cipher_.begin(), cipher_.begin() + static_cast<std::ptrdiff_t>(cipher_off_));
    cipher_off_ = 0;
  }

  // Sends what it can of the gathered records; false when the socket failed.
  bool SendCipher() {
    while (Pending() > 0) {
      ssize_t n = ::send(net_, cipher_.data() + cipher_off_, Pending(), MSG_NOSIGNAL);
      if (n > 0) {
        cipher_off_ += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      return false;
    }
    cipher_.clear();
    cipher_off_ = 0;
    return true;
  }

  static bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    while (true) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      if (left <= 0) return false;
      pollfd p{fd, events, 0};
      int r = ::poll(&p, 1, static_cast<int>(left));
      if (r > 0) return true;
      if (r < 0 && errno != EINTR) return false;
    }
  }

  SSL* ssl_;
  int net_;
  std::vector<char> cipher_;
  size_t cipher_off_ = 0;
};

}  // namespace

struct TlsFront::State {
  SSL_CTX* ctx = nullptr;
  std::mutex mu;
  grpc::Server* server = nullptr;  // null once stopped
  int listen_fd = -1;
  int stop_pipe[2] = {-1, -1};
  std::thread acceptor;

  ~State() {
    SSL_CTX_free(ctx);
    if (listen_fd >= 0) ::close(listen_fd);
    for (int fd : stop_pipe)
      if (fd >= 0) ::close(fd);
  }

  void Serve(int fd) {
    SSL* ssl = SSL_new(ctx);
    if (ssl != nullptr) {
      Relay relay(ssl, fd);
      int pair[2];
      if (relay.Attach() && relay.Handshake() &&
          ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
        for (int end : pair) {
          (void)::setsockopt(end, SOL_SOCKET, SO_SNDBUF, &kPairBuffer, sizeof kPairBuffer);
          (void)::setsockopt(end, SOL_SOCKET, SO_RCVBUF, &kPairBuffer, sizeof kPairBuffer);
        }
        bool handed = false;
        if (SetNonBlocking(pair[0]) && SetNonBlocking(pair[1])) {
          std::lock_guard<std::mutex> lock(mu);
          if (server != nullptr) {
            grpc::AddInsecureChannelFromFd(server, pair[1]);  // gRPC owns it from here
            handed = true;
          }
        }
        if (!handed) ::close(pair[1]);
        if (handed) relay.Pump(pair[0]);
        ::close(pair[0]);
      }
      SSL_free(ssl);
    }
    ::close(fd);
    ERR_clear_error();
  }

  void Accept(const std::shared_ptr<State>& self) {
    while (true) {
      pollfd fds[2] = {{listen_fd, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0) return;
      int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        // Out of descriptors: the pending connection stays queued, so wait a moment rather
        // than spin on it.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        continue;
      }
      try {
        std::thread([self, fd] {
          ::pthread_setname_np(::pthread_self(), "tls-relay");
          self->Serve(fd);
        }).detach();
      } catch (const std::system_error&) {
        ::close(fd);  // no thread to serve it: the client sees the connection end
      }
    }
  }
};

TlsFront::TlsFront(std::shared_ptr<State> state) : state_(std::move(state)) {}

TlsFront::~TlsFront() {
  Stop();
}

base::Result<std::unique_ptr<TlsFront>> TlsFront::Make(const TlsFrontOptions& options) {
  auto state = std::make_shared<State>();
  auto fail = [](const std::string& what) -> base::Result<std::unique_ptr<TlsFront>> {
    return {nullptr, base::New(OpenSslError(what))};
  };
  state->ctx = SSL_CTX_new(TLS_server_method());
  if (state->ctx == nullptr) return fail("creating the TLS context");
  SSL_CTX* ctx = state->ctx;
  // TLS 1.2 and 1.3, every default key-exchange group: Terraform negotiates 1.3, and the host's
  // certificate is P-521, which 1.2 accepts too since no group is left out.
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  // One connection per plugin process and no resumption: no session tickets, no renegotiation.
  SSL_CTX_set_options(ctx, SSL_OP_NO_TICKET | SSL_OP_NO_RENEGOTIATION |
                               SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_COMPRESSION);
  SSL_CTX_set_num_tickets(ctx, 0);
  SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
  SSL_CTX_set_default_read_buffer_len(ctx, kTlsReadBuffer);
  if (SSL_CTX_set_ciphersuites(ctx, kTls13Suites) != 1 ||
      SSL_CTX_set_cipher_list(ctx, kTls12Ciphers) != 1) {
    return fail("setting the TLS ciphers");
  }

  BioPtr cert_bio = MemoryBio(options.cert_pem);
  X509Ptr cert(cert_bio ? PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!cert || SSL_CTX_use_certificate(ctx, cert.get()) != 1) {
    return fail("loading the plugin's certificate");
  }
  BioPtr key_bio = MemoryBio(options.key_pem);
  PKeyPtr key(key_bio ? PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr)
                      : nullptr);
  if (!key || SSL_CTX_use_PrivateKey(ctx, key.get()) != 1 || SSL_CTX_check_private_key(ctx) != 1) {
    return fail("loading the plugin's private key");
  }

  // The host's certificates are the only roots, and their names the acceptable issuers the
  // certificate request lists (a Go client sends its certificate only when it matches one).
  X509_STORE* store = SSL_CTX_get_cert_store(ctx);
  BioPtr ca_bio = MemoryBio(options.client_ca_pem);
  int roots = 0;
  while (ca_bio) {
    X509Ptr ca(PEM_read_bio_X509(ca_bio.get(), nullptr, nullptr, nullptr));
    if (!ca) break;
    if (X509_STORE_add_cert(store, ca.get()) != 1 || SSL_CTX_add_client_CA(ctx, ca.get()) != 1) {
      return fail("loading the host's certificate");
    }
    ++roots;
  }
  ERR_clear_error();  // the end of the PEM text
  if (roots == 0) return fail("the host's certificate holds no PEM certificate");
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
  SSL_CTX_set_alpn_select_cb(ctx, SelectAlpn, nullptr);

  if (::pipe2(state->stop_pipe, O_CLOEXEC) != 0) {
    return {nullptr, base::New(std::string("creating a pipe: ") + std::strerror(errno))};
  }
  return {std::unique_ptr<TlsFront>(new TlsFront(std::move(state))), nullptr};
}

void TlsFront::Start(int listen_fd, grpc::Server* server) {
  state_->listen_fd = listen_fd;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->server = server;
  }
  state_->acceptor = std::thread([s = state_] {
    ::pthread_setname_np(::pthread_self(), "tls-accept");
    s->Accept(s);
  });
}

void TlsFront::Stop() {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->server = nullptr;
  }
  if (state_->acceptor.joinable()) {
    char c = 's';
    (void)!::write(state_->stop_pipe[1], &c, 1);
    state_->acceptor.join();
  }
  if (state_->listen_fd >= 0) {
    ::close(state_->listen_fd);
    state_->listen_fd = -1;
  }
}

}  // namespace sdk::plugin
