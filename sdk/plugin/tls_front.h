// The plugin's AutoMTLS outside gRPC: each connection is accepted and its TLS handshake made
// here, with the host's certificate as the only trusted root, and its plaintext relayed through
// a socket pair whose other end the gRPC server serves as an insecure channel (TlsRelay).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/errors/errors.h"

namespace grpc {
class Server;
}

namespace sdk::plugin {

struct TlsFrontOptions {
  std::string cert_pem;       // the plugin's certificate
  std::string key_pem;        // and its private key
  std::string client_ca_pem;  // the host's certificate: the only root a client may chain to
  // Bytes of the binary's own data that the first answer sends (the schema): their pages are
  // mapped while the client makes its part of each handshake, not on that answer's way out.
  std::string_view warm;
};

class TlsFront {
 public:
  // Fails when a PEM text does not load.
  static base::Result<std::unique_ptr<TlsFront>> Make(const TlsFrontOptions& options);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  // Accepts on listen_fd (a listening stream socket, taken over) and hands each connection
  // whose handshake succeeds to server, which must outlive Stop.
  void Start(int listen_fd, grpc::Server* server);
  // No connection is accepted or handed over once this returns; the relays of connections
  // already served end when gRPC closes its end of them.
  void Stop();

  struct State;

 private:
  explicit TlsFront(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace sdk::plugin
