#include "sdk/plugin/tls_relay.h"

#include <fcntl.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22  // Linux 5.14; older headers lack it
#endif

namespace sdk::plugin {

namespace {

// Each direction's plaintext moves in chunks this large: a schema answer of megabytes is a few
// dozen reads and writes, not thousands.
constexpr size_t kRelayBuffer = 256 * 1024;
// What OpenSSL reads from the socket at once (read-ahead): many records per system call.
constexpr size_t kTlsReadBuffer = 128 * 1024;
// The socket pair's buffers, so that gRPC hands over a large answer in few wake-ups.
constexpr int kPairBuffer = 1024 * 1024;
constexpr int kHandshakeTimeoutMs = 10'000;
// Room in the gathering buffer for the records of one chunk (a 22-byte header and tag per 16 KB
// record), so that gathering never reallocates.
constexpr size_t kRecordsOverhead = 64 * 1024;

bool SetNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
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

// Maps the pages of read-only data ahead of its use: a first answer of megabytes from the
// binary's own data would otherwise fault them in, a fault per few pages, on its way out.
void Populate(std::string_view bytes) {
  long page_size = ::sysconf(_SC_PAGESIZE);
  if (bytes.empty() || page_size <= 0) return;
  auto page = static_cast<uintptr_t>(page_size);
  auto begin = reinterpret_cast<uintptr_t>(bytes.data()) & ~(page - 1);
  auto end = reinterpret_cast<uintptr_t>(bytes.data()) + bytes.size();
  if (::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_READ) == 0) return;
  // An older kernel: a read per page does the same.
  const char* first = bytes.data();
  volatile char sink = 0;
  for (uintptr_t at = begin; at < end; at += page) {
    const char* c =
        at < reinterpret_cast<uintptr_t>(first) ? first : reinterpret_cast<const char*>(at);
    sink = sink + *static_cast<const volatile char*>(c);
  }
}

}  // namespace

// Records OpenSSL writes are gathered in `cipher_` and sent in large writes: a write per 16 KB
// record wakes the peer once per record.
TlsRelay::TlsRelay(SSL* ssl, int net) : ssl_(ssl), net_(net) {
  cipher_.reserve(2 * kRelayBuffer + kRecordsOverhead);
}

bool TlsRelay::Attach(bool server) {
  static BIO_METHOD* method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "korvel-gather");
    if (m == nullptr) return m;
    BIO_meth_set_write(m, [](BIO* b, const char* data, int len) {
      auto* self = static_cast<TlsRelay*>(BIO_get_data(b));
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
  if (method == nullptr || !SetNonBlocking(net_)) return false;
  BIO* rbio = BIO_new_socket(net_, BIO_NOCLOSE);
  BIO* wbio = BIO_new(method);
  if (rbio == nullptr || wbio == nullptr) {
    BIO_free(rbio);
    BIO_free(wbio);
    return false;
  }
  BIO_set_data(wbio, this);
  SSL_set_bio(ssl_, rbio, wbio);
  if (server) {
    SSL_set_accept_state(ssl_);
  } else {
    SSL_set_connect_state(ssl_);
  }
  SSL_set_read_ahead(ssl_, 1);
  SSL_set_default_read_buffer_len(ssl_, kTlsReadBuffer);
  return true;
}

bool TlsRelay::Handshake(std::string_view warm) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandshakeTimeoutMs);
  while (true) {
    int r = SSL_do_handshake(ssl_);
    int err = r == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl_, r);
    if (err != SSL_ERROR_NONE && err != SSL_ERROR_WANT_READ) {
      // The alert OpenSSL wrote says why; the connection ends either way.
      (void)SendCipher();
      return false;
    }
    bool sent = Pending() > 0;
    while (Pending() > 0) {
      if (!SendCipher()) return false;
      if (Pending() > 0 && !WaitFor(net_, POLLOUT, deadline)) return false;
    }
    if (r == 1) return true;
    // The peer now works on its part of the handshake (a certificate checked, a signature
    // made), a millisecond or more: time enough to fault in the buffers.
    if (sent && !down_) {
      Prefault();
      Populate(warm);
    }
    if (!WaitFor(net_, POLLIN, deadline)) return false;
  }
}

// The first answer of megabytes fills the plaintext chunk and the gathering buffer to their
// ends: faulted in then, their few hundred fresh pages would be zeroed on its way.
void TlsRelay::Prefault() {
  if (down_) return;
  down_ = std::make_unique<char[]>(kRelayBuffer);  // value-initialized: every page written
  size_t gathered = cipher_.size();                // records not yet sent stay as they are
  cipher_.resize(cipher_.capacity());
  cipher_.resize(gathered);
}

// Every descriptor is non-blocking; one thread drives both directions, since an SSL object may
// not read and write on two threads at once.
void TlsRelay::Pump(int inner) {
  std::unique_ptr<char[]> up(new char[kRelayBuffer]);  // from the peer, for gRPC
  Prefault();
  char* down = down_.get();
  size_t up_len = 0, up_off = 0, down_len = 0, down_off = 0;
  bool peer_done = false, grpc_done = false;
  // Whether a descriptor may be ready; cleared when it would block, set again by poll, so
  // that nothing is tried (a system call) that is known to block.
  bool net_readable = true, net_writable = true, inner_readable = true, inner_writable = true;
  while (true) {
    bool progress;
    do {
      progress = false;
      // Every record that has arrived, before any of it goes on: a request of megabytes then
      // reaches gRPC in a few large writes, each waking its poller once, not one per record.
      while (!peer_done && net_readable && up_len < kRelayBuffer) {
        int n = SSL_read(ssl_, up.get() + up_len, static_cast<int>(kRelayBuffer - up_len));
        if (n > 0) {
          up_len += static_cast<size_t>(n);
          progress = true;
        } else if (SSL_get_error(ssl_, n) == SSL_ERROR_WANT_READ) {
          net_readable = false;
        } else {
          peer_done = true;  // close_notify, end of stream or a broken record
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
          return;  // gRPC closed its end
        }
      }
      if (!grpc_done && inner_readable && down_off == down_len) {
        down_off = down_len = 0;
        ssize_t n = ::read(inner, down, kRelayBuffer);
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
        size_t chunk = std::min(down_len - down_off, kRelayBuffer - Pending());
        if (cipher_.size() + chunk + kRecordsOverhead > cipher_.capacity()) DropSent();
        int n = SSL_write(ssl_, down + down_off, static_cast<int>(chunk));
        if (n <= 0) return;
        down_off += static_cast<size_t>(n);
        progress = true;
      }
      if (Pending() > 0 && net_writable) {
        size_t before = Pending();
        if (!SendCipher()) return;  // the peer is gone
        if (Pending() == before) net_writable = false;
        progress |= Pending() < before;
      }
    } while (progress);

    // The peer ended its side: nothing more can reach gRPC, which sees the pair close.
    if (peer_done && up_off == up_len) return;
    if (grpc_done && down_off == down_len && Pending() == 0) {
      (void)SSL_shutdown(ssl_);  // close_notify, best effort
      (void)SendCipher();
      return;
    }
    short net_events = 0, inner_events = 0;
    if (!peer_done && !net_readable && up_len < kRelayBuffer) net_events |= POLLIN;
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

void TlsRelay::DropSent() {
  cipher_.erase(cipher_.begin(), cipher_.begin() + static_cast<std::ptrdiff_t>(cipher_off_));
  cipher_off_ = 0;
}

// Sends what it can of the gathered records; false when the socket failed.
bool TlsRelay::SendCipher() {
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

bool TlsRelay::OpenPair(int pair[2]) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    (void)::setsockopt(pair[i], SOL_SOCKET, SO_SNDBUF, &kPairBuffer, sizeof kPairBuffer);
    (void)::setsockopt(pair[i], SOL_SOCKET, SO_RCVBUF, &kPairBuffer, sizeof kPairBuffer);
  }
  if (SetNonBlocking(pair[0]) && SetNonBlocking(pair[1])) return true;
  ::close(pair[0]);
  ::close(pair[1]);
  return false;
}

}  // namespace sdk::plugin
