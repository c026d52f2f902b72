/*
 * Provides digests, HMAC, base64, hex, CRC-32 and a constant-time comparison over byte strings.
 * One-shot digests go through digest(), which reuses one OpenSSL context per thread, while each
 * Sha256Hasher has a context of its own and can therefore be fed between other hash calls. The
 * base64 variants share one encoder and one decoder, told apart by alphabet and padding. A decoder
 * that fails returns an empty string with the error, not the part decoded so far.
 */
#include "base/crypto/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>

#include "base/fmt/fmt.h"
#include "base/utf8/utf8.h"

namespace base::crypto {
namespace {

// Unsigned bytes matter to the callers' shifts: a plain char of 0x80 or more could be negative and
// spread its sign bits.
const unsigned char* bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

template <size_t N>
std::string hex(const std::array<uint8_t, N>& d) {
  return HexEncode(std::string_view(reinterpret_cast<const char*>(d.data()), N));
}

// A character's position is the 6-bit value it stands for; DecodeTable inverts this.
constexpr char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kURL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode64(std::string_view in, const char* alphabet, bool pad) {
  std::string out;
  // The exact length when padded, and an upper bound when not.
  out.reserve((in.size() + 2) / 3 * 4);
  const auto* p = bytes(in);
  size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
    out.push_back(alphabet[v >> 18]);
    out.push_back(alphabet[(v >> 12) & 63]);
    out.push_back(alphabet[(v >> 6) & 63]);
    out.push_back(alphabet[v & 63]);
  }
  size_t rest = in.size() - i;
  if (rest > 0) {
    // The leftover bytes are placed at the top of the 24 bits and the gap is zero. "Ma" gives
    // 0x4D6100, so the sextets 19, 22 and 4 make "TWE" plus one "="; "M" alone makes "TQ" plus
    // two.
    uint32_t v = uint32_t(p[i]) << 16;
    if (rest == 2) v |= uint32_t(p[i + 1]) << 8;
    out.push_back(alphabet[v >> 18]);
    out.push_back(alphabet[(v >> 12) & 63]);
    if (rest == 2) {
      out.push_back(alphabet[(v >> 6) & 63]);
    } else if (pad) {
      out.push_back('=');
    }
    if (pad) out.push_back('=');
  }
  return out;
}

struct DecodeTable {
  int8_t v[256];
  explicit DecodeTable(const char* alphabet) {
    // Setting every byte to 0xFF makes each int8_t entry -1, the mark for a character outside the
    // alphabet.
    std::memset(v, -1, sizeof v);
    for (int i = 0; i < 64; i++) v[static_cast<unsigned char>(alphabet[i])] = int8_t(i);
  }
};

// Go's InvalidByteError: the byte as %#U prints it ("U+0067 'g'").
error invalidHexByte(char ch) {
  auto c = static_cast<unsigned char>(ch);
  std::string text = Sprintf("encoding/hex: invalid byte: U+%04X", unsigned(c));
  // The byte is taken as the code point of the same number. Control codes, 0xA0 (no-break space)
  // and 0xAD (soft hyphen) are shown by number alone.
  bool printable = (c >= 0x20 && c < 0x7f) || (c >= 0xa1 && c != 0xad);
  if (printable) {
    text += " '";
    utf8::Append(text, c);
    text += "'";
  }
  return New(std::move(text));
}

error illegal(size_t at) {
  return New(Sprintf("illegal base64 data at input byte %d", at));
}

// Go's strict decoding: "\r" and "\n" are skipped, everything else must belong; padding must
// be complete when padded, absent when raw; the unused low bits need not be zero (Go's
// default, non-strict mode).
Result<std::string> decode64(std::string_view in, const DecodeTable& t, bool pad) {
  std::string out;
  out.reserve(in.size() / 4 * 3 + 3);
  uint32_t acc = 0;
  int n = 0;  // sextets in acc
  size_t i = 0;
  for (; i < in.size(); i++) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c == '\r' || c == '\n') continue;
    if (c == '=') break;
    int8_t d = t.v[c];
    if (d < 0) return {{}, illegal(i)};
    acc = (acc << 6) | uint32_t(d);
    if (++n == 4) {
      // The casts keep the low 8 bits, which cuts the 24-bit group into its three bytes.
      out.push_back(char(acc >> 16));
      out.push_back(char(acc >> 8));
      out.push_back(char(acc));
      acc = 0;
      n = 0;
    }
  }
  if (i < in.size()) {  // at '='
    // Padding can only follow 2 or 3 sextets of an open group, so "TWFu=" fails at byte 4.
    if (!pad || n < 2) return {{}, illegal(i)};
    // Two sextets carry one byte and need "==", three carry two bytes and need "=". Line breaks
    // may stand between the signs.
    size_t need = n == 2 ? 2 : 1;
    size_t got = 0;
    size_t j = i;
    for (; j < in.size() && got < need; j++) {
      if (in[j] == '\r' || in[j] == '\n') continue;
      if (in[j] != '=') return {{}, illegal(j)};
      got++;
    }
    // Input that stops inside the padding is reported at its end: "TQ=" fails at 3.
    if (got < need) return {{}, illegal(in.size())};
    // After complete padding nothing but line breaks may follow.
    for (; j < in.size(); j++) {
      if (in[j] == '\r' || in[j] == '\n') continue;
      return {{}, illegal(j)};
    }
  } else if (n != 0) {
    // Raw text may end with 2 or 3 sextets, but a single one has just 6 bits and cannot form a
    // byte. Padded "TWFuTQ" fails at 6 - 2 = 4, where the open group starts.
    if (pad || n == 1) return {{}, illegal(in.size() - size_t(n))};
  }
  // Drops the spare low bits: "TQ" leaves 19 * 64 + 16 = 1232 in acc, and 1232 >> 4 is 77, "M".
  if (n == 2) {
    out.push_back(char(acc >> 4));
  } else if (n == 3) {
    out.push_back(char(acc >> 10));
    out.push_back(char(acc >> 2));
  }
  return {std::move(out), nullptr};
}

const DecodeTable& stdTable() {
  static const DecodeTable t(kStd);
  return t;
}
const DecodeTable& urlTable() {
  static const DecodeTable t(kURL);
  return t;
}

}  // namespace

namespace {

// Algorithms fetched once: OpenSSL 3's one-shot calls fetch them on every call, which costs
// more than hashing a short text.
const EVP_MD* fetchOr(const char* name, const EVP_MD* legacy) {
  // The fetched algorithm is kept in a function-local static by the callers and so is never freed;
  // if the fetch fails, the built-in one serves instead.
  const EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  return md ? md : legacy;
}
const EVP_MD* sha256Md() {
  static const EVP_MD* md = fetchOr("SHA256", EVP_sha256());
  return md;
}
const EVP_MD* sha1Md() {
  static const EVP_MD* md = fetchOr("SHA1", EVP_sha1());
  return md;
}
const EVP_MD* md5Md() {
  static const EVP_MD* md = fetchOr("MD5", EVP_md5());
  return md;
}

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// One context per thread needs no locking and is freed when the thread ends. It may be null if the
// allocation failed.
EVP_MD_CTX* threadCtx() {
  thread_local std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  return ctx.get();
}

// Digest of the concatenation of up to two parts into out (which has room for the digest).
void digest(const EVP_MD* md, std::string_view a, std::string_view b, uint8_t* out) {
  EVP_MD_CTX* c = threadCtx();
  unsigned int len = 0;
  // The init call resets whatever the previous digest left in the shared context. A failure here
  // or in the final step falls through to the one-shot call.
  if (c && EVP_DigestInit_ex2(c, md, nullptr) == 1) {
    EVP_DigestUpdate(c, a.data(), a.size());
    if (!b.empty()) EVP_DigestUpdate(c, b.data(), b.size());
    if (EVP_DigestFinal_ex(c, out, &len) == 1) return;
  }
  // Only when the context could not be made; the one-shot call still works.
  std::string joined = std::string(a) + std::string(b);
  EVP_Digest(joined.data(), joined.size(), out, &len, md, nullptr);
}

}  // namespace

struct Sha256Hasher::State {
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx{EVP_MD_CTX_new()};
  // Without a context (no memory) the parts are joined and digested at the end.
  std::string parts;
  void start() {
    // Dropping the context on failure is what switches Update over to collecting parts.
    if (ctx && EVP_DigestInit_ex2(ctx.get(), sha256Md(), nullptr) != 1) ctx.reset();
  }
};

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {
  state_->start();
}
Sha256Hasher::~Sha256Hasher() = default;

void Sha256Hasher::Update(std::string_view data) {
  if (state_->ctx) {
    EVP_DigestUpdate(state_->ctx.get(), data.data(), data.size());
  } else {
    state_->parts.append(data);
  }
}

Sha256Digest Sha256Hasher::Sum() {
  Sha256Digest d{};
  unsigned int len = 0;
  if (!state_->ctx || EVP_DigestFinal_ex(state_->ctx.get(), d.data(), &len) != 1) {
    d = Sha256(state_->parts);
    state_->parts.clear();
  }
  // Starts a new message, so the hasher can be used again after Sum.
  state_->start();
  return d;
}

Sha256Digest Sha256(std::string_view data) {
  Sha256Digest d{};
  digest(sha256Md(), data, {}, d.data());
  return d;
}

std::array<uint8_t, 20> Sha1(std::string_view data) {
  std::array<uint8_t, 20> d{};
  digest(sha1Md(), data, {}, d.data());
  return d;
}

std::array<uint8_t, 16> Md5(std::string_view data) {
  std::array<uint8_t, 16> d{};
  digest(md5Md(), data, {}, d.data());
  return d;
}

// RFC 2104 over the cached SHA-256: about four times faster than HMAC() in OpenSSL 3.
Sha256Digest HmacSha256(std::string_view key, std::string_view data) {
  constexpr size_t kBlock = 64;
  uint8_t k[kBlock] = {};
  // The key must fill exactly one 64-byte block. A longer key is replaced by its 32-byte digest,
  // and k's zero initialisation pads the rest; a key of exactly 64 bytes is used as it is.
  if (key.size() > kBlock) {
    digest(sha256Md(), key, {}, k);
  } else if (!key.empty()) {
    std::memcpy(k, key.data(), key.size());
  }
  char pad[kBlock];
  for (size_t i = 0; i < kBlock; i++) pad[i] = static_cast<char>(k[i] ^ 0x36);
  Sha256Digest inner{};
  // Passing pad and data as two parts hashes their concatenation without copying the data.
  digest(sha256Md(), std::string_view(pad, kBlock), data, inner.data());
  for (size_t i = 0; i < kBlock; i++) pad[i] = static_cast<char>(k[i] ^ 0x5c);
  Sha256Digest out{};
  digest(sha256Md(), std::string_view(pad, kBlock), AsBytes(inner), out.data());
  // Both buffers reveal the key, pad being k under a fixed XOR. A plain memset could be optimised
  // away because neither is read again.
  OPENSSL_cleanse(k, sizeof k);
  OPENSSL_cleanse(pad, sizeof pad);
  return out;
}

std::string Sha256Hex(std::string_view data) {
  return hex(Sha256(data));
}
std::string Sha1Hex(std::string_view data) {
  return hex(Sha1(data));
}
std::string Md5Hex(std::string_view data) {
  return hex(Md5(data));
}
std::string HmacSha256Hex(std::string_view key, std::string_view data) {
  return hex(HmacSha256(key, data));
}

// The four encoders differ only in alphabet and padding. The bytes FB FF become "+/8=" here, "+/8"
// raw, "-_8=" in the URL form and "-_8" in the raw URL form.
std::string Base64Encode(std::string_view data) {
  return encode64(data, kStd, true);
}
std::string Base64RawEncode(std::string_view data) {
  return encode64(data, kStd, false);
}
std::string Base64URLEncode(std::string_view data) {
  return encode64(data, kURL, true);
}
std::string Base64RawURLEncode(std::string_view data) {
  return encode64(data, kURL, false);
}
// Each decoder accepts the padding style of its encoder only: "TQ==" passes here and fails in the
// raw form, "TQ" the other way round.
Result<std::string> Base64Decode(std::string_view text) {
  return decode64(text, stdTable(), true);
}
Result<std::string> Base64RawDecode(std::string_view text) {
  return decode64(text, stdTable(), false);
}
Result<std::string> Base64URLDecode(std::string_view text) {
  return decode64(text, urlTable(), true);
}
Result<std::string> Base64RawURLDecode(std::string_view text) {
  return decode64(text, urlTable(), false);
}

std::string HexEncode(std::string_view data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(data.size() * 2, '\0');
  for (size_t i = 0; i < data.size(); i++) {
    // Without the unsigned cast, bytes from 0x80 up could give a negative index into kDigits.
    auto c = static_cast<unsigned char>(data[i]);
    out[2 * i] = kDigits[c >> 4];
    out[2 * i + 1] = kDigits[c & 15];
  }
  return out;
}

Result<std::string> HexDecode(std::string_view text) {
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 2);
  size_t i = 0;
  // Written as i + 1 < size because size - 1 would wrap around for empty input, which decodes to
  // an empty string.
  for (; i + 1 < text.size(); i += 2) {
    int hi = val(text[i]);
    if (hi < 0) return {{}, invalidHexByte(text[i])};
    int lo = val(text[i + 1]);
    if (lo < 0) {
      return {{}, invalidHexByte(text[i + 1])};
    }
    out.push_back(char(hi << 4 | lo));
  }
  if (i < text.size()) {
    // A bad last character takes precedence over the odd length: "4g4" fails on "g" in the loop,
    // "g" fails here, and "4" alone is reported as odd.
    if (val(text[i]) < 0) {
      return {{}, invalidHexByte(text[i])};
    }
    return {{}, New("encoding/hex: odd length hex string")};
  }
  return {std::move(out), nullptr};
}

uint32_t Crc32(std::string_view data) {
  // Entry i is the effect of shifting byte i through the reflected CRC-32 polynomial bit by bit.
  // The table is built once, on the first call.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  // Handles one byte per step by looking up the low byte of the running value. Empty input skips
  // the loop and gives 0; "123456789" gives 0xCBF43926.
  for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  // Only the contents are compared in constant time; different lengths return at once.
  if (a.size() != b.size()) return false;
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace base::crypto
