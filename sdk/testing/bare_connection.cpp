/*
 * Speaks just enough HTTP/2 and gRPC over TLS to call the plugin's GetSchema and learn the size of
 * the answer, without decoding the message. OpenBare makes the connection and runs Start, which
 * exchanges settings; GetSchema then writes a request and reads frames until its stream ends. All
 * reading goes through Next, which takes frames from a buffer that Fill tops up. The request
 * always uses stream 1, and HTTP/2 stream numbers cannot be reused, so a connection serves one
 * GetSchema.
 */
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

#include "sdk/testing/testhost.h"

namespace sdk::testhost {

namespace {

// Frames of at most 16 KB (the size the host leaves at its default), many per read.
constexpr size_t kBuffer = 256 * 1024;
constexpr uint8_t kData = 0, kHeaders = 1, kRstStream = 3, kSettings = 4, kPing = 6, kGoAway = 7;
// kEndStream and kAck share a bit; the frame's type decides which is meant.
constexpr uint8_t kEndStream = 1, kAck = 1, kEndHeaders = 4, kPadded = 8;

// Writes the 9-byte header, big-endian, with the length in 24 bits: 12 becomes 00 00 0c. The
// caller must append exactly that many payload bytes.
void PutFrameHeader(std::string& out, size_t length, uint8_t type, uint8_t flags, uint32_t stream) {
  out += static_cast<char>(length >> 16);
  out += static_cast<char>(length >> 8);
  out += static_cast<char>(length);
  out += static_cast<char>(type);
  out += static_cast<char>(flags);
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(stream >> shift);
}

void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

// A header field as a literal without indexing; `name_index` names it from the static table
// (0: the name follows as text). Every length here fits the 7-bit prefix.
void PutField(std::string& out, uint8_t name_index, std::string_view name, std::string_view value) {
  // The index has a 4-bit prefix: 15 and above are sent as 0x0f and the remainder, so 31 becomes
  // 0f 10.
  if (name_index < 15) {
    out += static_cast<char>(name_index);
  } else {
    out += static_cast<char>(0x0f);
    out += static_cast<char>(name_index - 15);
  }
  if (name_index == 0) {
    out += static_cast<char>(name.size());
    out += name;
  }
  // A clear top bit also marks the text as not Huffman-coded.
  out += static_cast<char>(value.size());
  out += value;
}

}  // namespace

BareConnection::BareConnection(ssl_st* ssl, int fd) : ssl_(ssl), fd_(fd), buf_(new char[kBuffer]) {}

// Owns both handles. SSL_set_fd leaves closing the socket to the caller, so it is closed here,
// after the SSL object that uses it.
BareConnection::~BareConnection() {
  SSL_free(ssl_);
  ::close(fd_);
}

base::Result<std::unique_ptr<BareConnection>> Plugin::OpenBare() const {
  auto [conn, err] = ConnectTls();
  if (err) return {nullptr, err};
  // Owned from here on, so each failure below releases the TLS object and the socket.
  std::unique_ptr<BareConnection> bare(new BareConnection(conn.ssl, conn.fd));
  // A plugin that stops answering fails the call rather than hangs it.
  timeval timeout{30, 0};
  (void)::setsockopt(conn.fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // Lets one system call fetch several TLS records. Set before the handshake, when the read buffer
  // has not been allocated yet.
  SSL_set_read_ahead(conn.ssl, 1);
  SSL_set_default_read_buffer_len(conn.ssl, 128 * 1024);
  if (SSL_set_fd(conn.ssl, conn.fd) != 1 || SSL_connect(conn.ssl) != 1) {
    ERR_clear_error();
    return {nullptr, base::New("the host's TLS: the handshake failed")};
  }
  if (base::error start_err = bare->Start()) return {nullptr, start_err};
  return {std::move(bare), nullptr};
}

base::error BareConnection::Write(std::string_view bytes) {
  if (SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) !=
      static_cast<int>(bytes.size())) {
    ERR_clear_error();
    return base::New("bare connection: writing failed");
  }
  return nullptr;
}

// Makes at least n unread bytes available at off_, or returns false on a close, an error or a
// timeout. n must not exceed kBuffer. With 4 bytes left and n = 9, those 4 move to the front and
// reading goes on behind them; the move invalidates payload views handed out earlier.
bool BareConnection::Fill(size_t n) {
  if (have_ - off_ >= n) return true;
  std::memmove(buf_.get(), buf_.get() + off_, have_ - off_);
  have_ -= off_;
  off_ = 0;
  while (have_ < n) {
    int r = SSL_read(ssl_, buf_.get() + have_, static_cast<int>(kBuffer - have_));
    if (r <= 0) {
      ERR_clear_error();
      return false;
    }
    have_ += static_cast<size_t>(r);
  }
  return true;
}

// Returns the next frame the caller must see; settings and pings from the plugin are answered here
// and skipped. The payload points into the buffer and is good only until the next call.
base::Result<BareConnection::Frame> BareConnection::Next() {
  while (true) {
    if (!Fill(9)) return {{}, base::New("bare connection: the plugin closed the connection")};
    const auto* h = reinterpret_cast<const unsigned char*>(buf_.get() + off_);
    size_t length = (size_t{h[0]} << 16) | (size_t{h[1]} << 8) | h[2];
    Frame f;
    f.type = h[3];
    f.flags = h[4];
    f.stream =
        ((uint32_t{h[5]} & 0x7f) << 24) | (uint32_t{h[6]} << 16) | (uint32_t{h[7]} << 8) | h[8];
    // Must come before Fill, which cannot gather more than the buffer holds.
    if (9 + length > kBuffer) return {{}, base::New("bare connection: a frame past 256 KB")};
    if (!Fill(9 + length)) {
      return {{}, base::New("bare connection: the plugin closed the connection")};
    }
    // Taken from the buffer afresh, since the second Fill may have moved the bytes h pointed to.
    f.payload = std::string_view(buf_.get() + off_ + 9, length);
    off_ += 9 + length;
    if (f.type == kSettings && !(f.flags & kAck)) {
      std::string ack;
      PutFrameHeader(ack, 0, kSettings, kAck, 0);
      if (base::error err = Write(ack)) return {{}, err};
      continue;
    }
    // The answer to a ping must carry the same payload.
    if (f.type == kPing && !(f.flags & kAck)) {
      std::string ack;
      PutFrameHeader(ack, f.payload.size(), kPing, kAck, 0);
      ack += f.payload;
      if (base::error err = Write(ack)) return {{}, err};
      continue;
    }
    if (f.type == kGoAway) return {{}, base::New("bare connection: the plugin sent GOAWAY")};
    return {f, nullptr};
  }
}

base::error BareConnection::Start() {
  std::string out = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";
  // No push; the largest stream window; and the connection's window raised as far.
  PutFrameHeader(out, 12, kSettings, 0, 0);
  // The explicit length keeps the leading zero byte, at which a plain C string would end.
  out += std::string("\x00\x02", 2);
  Put32(out, 0);
  out += std::string("\x00\x04", 2);
  Put32(out, 0x7fffffff);
  // Settings change only the stream windows. The connection's starts at 65535, so this increment
  // brings it exactly to the maximum, 0x7fffffff. No later update is sent, so both windows only
  // shrink.
  PutFrameHeader(out, 4, 8 /* WINDOW_UPDATE */, 0, 0);
  Put32(out, 0x7fffffff - 65535);
  if (base::error err = Write(out)) return err;
  // Next answers the plugin's settings; ours are in force once it acknowledges them.
  while (true) {
    auto [f, err] = Next();
    if (err) return err;
    // Next consumes the plugin's own settings, so a settings frame seen here is the
    // acknowledgement.
    if (f.type == kSettings) return nullptr;
  }
}

base::Result<size_t> BareConnection::GetSchema() {
  std::string block;
  block += static_cast<char>(0x83);  // :method POST
  block += static_cast<char>(0x86);  // :scheme http
  PutField(block, 4, "", "/tfplugin5.Provider/GetSchema");
  PutField(block, 1, "", "localhost");
  PutField(block, 31, "", "application/grpc");
  // This name is not in the static table, so it is spelled out.
  PutField(block, 0, "te", "trailers");
  std::string out;
  PutFrameHeader(out, block.size(), kHeaders, kEndHeaders, 1);
  out += block;
  PutFrameHeader(out, 5, kData, kEndStream, 1);
  out += std::string(5, '\0');  // an empty message, uncompressed
  if (base::error err = Write(out)) return {0, err};

  unsigned char prefix[5];
  size_t prefix_have = 0, data = 0;
  while (true) {
    auto [f, err] = Next();
    if (err) return {0, err};
    if (f.stream != 1) continue;
    if (f.type == kRstStream) return {0, base::New("bare connection: the plugin reset the call")};
    if (f.type == kData) {
      // Padding would be counted as message bytes.
      if (f.flags & kPadded) return {0, base::New("bare connection: a padded frame")};
      // The 5-byte gRPC prefix may be split between frames: after a frame of 3 bytes, the next one
      // supplies the other 2.
      for (size_t i = 0; prefix_have < 5 && i < f.payload.size(); ++i) {
        prefix[prefix_have++] = static_cast<unsigned char>(f.payload[i]);
      }
      data += f.payload.size();
    }
    // The stream may end with the trailers or, for a refused call, with headers and no data at
    // all.
    if ((f.type == kData || f.type == kHeaders) && (f.flags & kEndStream)) break;
  }
  // The trailers are not decoded: an answer is whole when its message is.
  if (prefix_have < 5) return {0, base::New("GetSchema: the plugin answered no message")};
  size_t length =
      (size_t{prefix[1]} << 24) | (size_t{prefix[2]} << 16) | (size_t{prefix[3]} << 8) | prefix[4];
  // data includes the prefix, so a message of 100 bytes needs 105. A cut answer or a second
  // message fails here.
  if (data != 5 + length) {
    return {0, base::New("GetSchema: " + std::to_string(data) + " bytes of a message of " +
                         std::to_string(length))};
  }
  return {length, nullptr};
}

}  // namespace sdk::testhost
