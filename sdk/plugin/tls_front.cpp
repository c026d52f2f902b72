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

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "sdk/plugin/certs.h"
#include "sdk/plugin/openssl_ptr.h"
#include "sdk/plugin/tls_relay.h"

namespace sdk::plugin {

namespace {

// TLS 1.3 suites in the server's order (AES-128-GCM first, as Go's client prefers it on
// hardware with AES instructions); TLS 1.2 only with ephemeral ECDH and AEAD ciphers.
constexpr const char* kTls13Suites =
    "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305";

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

}  // namespace

struct TlsFront::State {
  SSL_CTX* ctx = nullptr;
  std::mutex mu;
  grpc::Server* server = nullptr;  // null once stopped
  std::string_view warm;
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
      TlsRelay relay(ssl, fd);
      int pair[2];
      if (relay.Attach(/*server=*/true) && relay.Handshake(warm) && TlsRelay::OpenPair(pair)) {
        bool handed = false;
        {
          std::lock_guard<std::mutex> lock(mu);
          if (server != nullptr) {
            grpc::AddInsecureChannelFromFd(server, pair[1]);  // gRPC owns it from here
            handed = true;
          }
        }
        if (handed) {
          relay.Pump(pair[0]);
        } else {
          ::close(pair[1]);
        }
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
  state->warm = options.warm;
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
