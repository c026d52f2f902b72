/*
 * Builds version 4 UUIDs from 16 random bytes and checks the textual form of existing ones.
 * NewRandom wraps NewRandomChecked and turns its error into an abort; both get their text from
 * format.
 */
#include "base/uuid/uuid.h"

#include <openssl/rand.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace base::uuid {
namespace {

bool osRandom(uint8_t* buf, size_t n) {
  size_t got = 0;
  // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes on
  // until the buffer is full.
  while (got < n) {
    ssize_t r = getrandom(buf + got, n - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(r);
  }
  return true;
}

std::string format(uint8_t b[16]) {
  // Fixes the high four bits and keeps the random low ones: 0xff becomes 0x4f.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; i++) {
    // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where IsValid
    // expects them.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[b[i] >> 4]);
    out.push_back(kHex[b[i] & 15]);
  }
  return out;
}

}  // namespace

Result<std::string> NewRandomChecked() {
  uint8_t b[16];
  // RAND_bytes runs only after osRandom fails, and refills the whole buffer.
  if (!osRandom(b, sizeof b) && RAND_bytes(b, sizeof b) != 1) {
    return {{}, New("uuid: no random source available")};
  }
  return {format(b), nullptr};
}

std::string NewRandom() {
  auto [id, err] = NewRandomChecked();
  if (err) {
    // Go's uuid.New panics here; without any random source nothing else is safe either.
    std::fputs("uuid: no random source available\n", stderr);
    std::abort();
  }
  return id;
}

bool IsValid(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < 36; i++) {
    char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace base::uuid
