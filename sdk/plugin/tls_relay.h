// One TLS connection relayed as plaintext to a socket whose other end gRPC serves or dials as
// an insecure channel: the plugin's side of AutoMTLS (tls_front), and the test host's when it
// makes its TLS as Terraform's client does, in the connection rather than in gRPC's endpoint.
//
// gRPC's own TLS endpoint encrypts through a BIO pair into 8 KB staging slices and costs about
// 2.5 ms of CPU per MB each way; relayed here in large buffers straight to the socket, a 7 MB
// schema answer or a 40 MB plan request moves at a fraction of that.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

struct ssl_st;

namespace sdk::plugin {

class TlsRelay {
 public:
  // `ssl` is a fresh session (owned by the caller, who frees it after Pump); `net` the
  // connected socket to the peer (Attach makes it non-blocking).
  TlsRelay(ssl_st* ssl, int net);
  TlsRelay(const TlsRelay&) = delete;  // OpenSSL writes to it through its address
  TlsRelay& operator=(const TlsRelay&) = delete;

  // Attaches the socket for reading and the gathering buffer for writing, in the server's
  // role or the client's; false when OpenSSL or the socket refuses.
  bool Attach(bool server);
  // The handshake; false when it fails or takes more than 10 s (a peer that never finishes
  // it holds nothing longer). The pages of `warm`, read-only data a first answer will send,
  // are mapped while the peer works on its part.
  bool Handshake(std::string_view warm = {});
  // Relays until either side ends; `inner` is non-blocking (an end of OpenPair's pair).
  void Pump(int inner);

  // A socket pair for Pump, both ends non-blocking and close-on-exec, with buffers large enough
  // that gRPC hands over a large message in few wake-ups. False (nothing open) on failure.
  static bool OpenPair(int pair[2]);

 private:
  std::size_t Pending() const { return cipher_.size() - cipher_off_; }
  void Prefault();
  void DropSent();
  bool SendCipher();

  ssl_st* ssl_;
  int net_;
  std::vector<char> cipher_;
  std::size_t cipher_off_ = 0;
  std::unique_ptr<char[]> down_;  // plaintext from gRPC, for the peer; made by Prefault
};

}  // namespace sdk::plugin
