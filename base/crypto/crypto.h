// Hashes and encodings: digests (raw and lower-case hex), HMAC-SHA-256, Base64 in Go's four
// alphabets, hex, and CRC-32 (IEEE) as Go's hash/crc32.ChecksumIEEE computes it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/errors/errors.h"

namespace base::crypto {

using Sha256Digest = std::array<uint8_t, 32>;

// Raw digests.
Sha256Digest Sha256(std::string_view data);
std::array<uint8_t, 20> Sha1(std::string_view data);
std::array<uint8_t, 16> Md5(std::string_view data);
Sha256Digest HmacSha256(std::string_view key, std::string_view data);

// Lower-case hex digests.
std::string Sha256Hex(std::string_view data);
std::string Sha1Hex(std::string_view data);
std::string Md5Hex(std::string_view data);
std::string HmacSha256Hex(std::string_view key, std::string_view data);

// A SHA-256 digest of data given in parts (a stream that is not held whole).
class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;

  void Update(std::string_view data);
  // The digest of everything given since construction or the last Sum; starts over.
  Sha256Digest Sum();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The digest bytes as a string (for code that feeds one digest into the next step).
inline std::string_view AsBytes(const Sha256Digest& d) {
  return {reinterpret_cast<const char*>(d.data()), d.size()};
}

// Base64: std (RFC 4648, padded), raw std (no padding; the plugin handshake's certificate),
// URL-safe (padded) and raw URL. Decoding is strict as Go's: wrong characters, bad padding or
// a trailing partial group are errors ("illegal base64 data at input byte N").
std::string Base64Encode(std::string_view data);
std::string Base64RawEncode(std::string_view data);
std::string Base64URLEncode(std::string_view data);
std::string Base64RawURLEncode(std::string_view data);
Result<std::string> Base64Decode(std::string_view text);
Result<std::string> Base64RawDecode(std::string_view text);
Result<std::string> Base64URLDecode(std::string_view text);
Result<std::string> Base64RawURLDecode(std::string_view text);

// Lower-case hex; decoding accepts either case ("encoding/hex: invalid byte: ..." on error).
std::string HexEncode(std::string_view data);
Result<std::string> HexDecode(std::string_view text);

// CRC-32 with the IEEE polynomial.
uint32_t Crc32(std::string_view data);

// Constant-time comparison of two byte strings (false when lengths differ).
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace base::crypto
