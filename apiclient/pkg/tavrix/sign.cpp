// The low-level SHA-256 interface is deprecated in OpenSSL 3 but is the one that lets HMAC
// states be precomputed and copied on the stack; EVP contexts cost an allocation per copy.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>
#include <pthread.h>
#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "apiclient/pkg/tavrix/tavrix.h"
#include "base/crypto/crypto.h"
#include "base/fmt/fmt.h"

namespace tavrix {
namespace {

bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void appendLower(std::string& out, std::string_view s) {
  for (char c : s) out.push_back(lower(c));
}

// Trims the value and collapses inner runs of white space to one blank.
void appendNormalizedValue(std::string& out, std::string_view v) {
  // The any flag stays false until the first non-blank, so leading blanks never set pending_blank.
  // A trailing run sets it, but no character follows to write it out: "  a \t b  " becomes "a b".
  bool pending_blank = false;
  bool any = false;
  for (unsigned char c : v) {
    if (isBlank(c)) {
      pending_blank = any;
      continue;
    }
    if (pending_blank) out.push_back(' ');
    pending_blank = false;
    any = true;
    out.push_back(static_cast<char>(c));
  }
}

// Ignores case because AuthorizationHeader signs the method in upper case: "post" must get a body
// hash just as "POST" does.
bool isPost(std::string_view method) {
  if (method.size() != 4) return false;
  return upper(method[0]) == 'P' && upper(method[1]) == 'O' && upper(method[2]) == 'S' &&
         upper(method[3]) == 'T';
}

// HMAC-SHA-256 with the key's inner and outer states absorbed once.
class Hmac {
 public:
  // Must run before Sum, since both states are uninitialized until then. A key longer than the
  // 64-byte block is replaced by its 32-byte digest; a shorter one is followed by zero bytes up to
  // the block size, as HMAC requires.
  void SetKey(std::string_view key) {
    unsigned char block[SHA256_CBLOCK] = {};
    if (key.size() > SHA256_CBLOCK) {
      SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), block);
    } else {
      std::memcpy(block, key.data(), key.size());
    }
    unsigned char pad[SHA256_CBLOCK];
    for (size_t i = 0; i < SHA256_CBLOCK; ++i) pad[i] = block[i] ^ 0x36;
    SHA256_Init(&inner_);
    SHA256_Update(&inner_, pad, sizeof(pad));
    for (size_t i = 0; i < SHA256_CBLOCK; ++i) pad[i] = block[i] ^ 0x5c;
    SHA256_Init(&outer_);
    SHA256_Update(&outer_, pad, sizeof(pad));
  }

  // Works on copies of the two states, so one SetKey serves many messages.
  void Sum(std::string_view data, unsigned char out[SHA256_DIGEST_LENGTH]) const {
    SHA256_CTX ctx = inner_;
    SHA256_Update(&ctx, data.data(), data.size());
    unsigned char inner_sum[SHA256_DIGEST_LENGTH];
    SHA256_Final(inner_sum, &ctx);
    ctx = outer_;
    SHA256_Update(&ctx, inner_sum, sizeof(inner_sum));
    SHA256_Final(out, &ctx);
  }

 private:
  SHA256_CTX inner_;
  SHA256_CTX outer_;
};

std::string base64(const unsigned char* data, size_t n) {
  return base::crypto::Base64Encode(std::string_view(reinterpret_cast<const char*>(data), n));
}

// The signing key changes once a second; each thread keeps the last one with its HMAC states.
struct KeyCache {
  std::string secret;
  std::string timestamp;
  Hmac hmac;
  // Tells a cache that was never filled from one made for an empty secret and timestamp.
  bool valid = false;
};

// The reference points into this thread's cache, so it needs no lock, but the next call on the
// thread with another secret or timestamp rekeys the object behind it.
const Hmac& cachedSigningHmac(std::string_view secret, std::string_view timestamp) {
  thread_local KeyCache cache;
  if (!cache.valid || cache.timestamp != timestamp || cache.secret != secret) {
    // The HMAC key is the 44-character Base64 text that SigningKey returns, not the 32 raw bytes.
    cache.hmac.SetKey(SigningKey(secret, timestamp));
    cache.secret.assign(secret);
    cache.timestamp.assign(timestamp);
    cache.valid = true;
  }
  return cache.hmac;
}

// Random nonces from the kernel's source, fetched in blocks so that a signature costs no
// system call of its own. A forked child must not reuse its parent's bytes: fork bumps the
// generation and every pool refills.
std::atomic<uint64_t> forkGeneration{0};

struct RandomPool {
  unsigned char bytes[4096];
  size_t used = sizeof(bytes);
  uint64_t generation = 0;
};

base::Result<std::string> newNonce() {
  // Registered once per process, ahead of the first fill. Only the child handler is set, so the
  // parent goes on using the rest of its block.
  static const int registered =
      pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1); });
  (void)registered;
  thread_local RandomPool pool;
  uint64_t generation = forkGeneration.load(std::memory_order_relaxed);
  // One block of 4096 bytes serves 256 nonces. A new thread's pool starts with used at the end,
  // which forces the first fill.
  if (pool.used + 16 > sizeof(pool.bytes) || pool.generation != generation) {
    size_t got = 0;
    while (got < sizeof(pool.bytes)) {
      ssize_t n = getrandom(pool.bytes + got, sizeof(pool.bytes) - got, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return {{}, base::Errorf("reading random source: %s", std::strerror(errno))};
      got += static_cast<size_t>(n);
    }
    // Set only once the block is full. After a failed read the old values remain, so the next call
    // tries to fill again.
    pool.used = 0;
    pool.generation = generation;
  }
  unsigned char b[16];
  std::memcpy(b, pool.bytes + pool.used, 16);
  std::memset(pool.bytes + pool.used, 0, 16);
  pool.used += 16;
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char hex[] = "0123456789abcdef";
  // Room for 32 hex digits and 4 dashes. The string starts as all dashes, and stepping pos before
  // bytes 4, 6, 8 and 10 leaves them at positions 8, 13, 18 and 23.
  std::string out(36, '-');
  size_t pos = 0;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) ++pos;
    out[pos++] = hex[b[i] >> 4];
    out[pos++] = hex[b[i] & 15];
  }
  return {std::move(out), nullptr};
}

void put2(char* p, unsigned v) {
  p[0] = static_cast<char>('0' + v / 10);
  p[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

std::string Timestamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  int64_t secs = duration_cast<seconds>(t.time_since_epoch()).count();
  // duration_cast truncates toward zero, which rounds up before 1970: -1.5 s becomes -1, and this
  // step takes it down to -2.
  if (t.time_since_epoch() < duration_cast<system_clock::duration>(seconds(secs))) --secs;
  int64_t days = secs / 86400;
  int64_t rem = secs % 86400;
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
  int64_t z = days + 719468;
  // Years run from March here, which puts a leap day at the end of its year. For 951782400
  // seconds, days is 11016, doe 146096, yoe 399 and y 1999; doy 365 then gives mp 11, d 29 and m
  // 2, and the step for January and February makes the year 2000.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  // Keeps the year within the four digits that two put2 calls can write.
  if (y < 0 || y > 9999) y = y < 0 ? 0 : 9999;

  char buf[24];
  put2(buf, static_cast<unsigned>(y / 100));
  put2(buf + 2, static_cast<unsigned>(y % 100));
  put2(buf + 4, static_cast<unsigned>(m));
  put2(buf + 6, static_cast<unsigned>(d));
  buf[8] = 'T';
  put2(buf + 9, static_cast<unsigned>(rem / 3600));
  buf[11] = ':';
  put2(buf + 12, static_cast<unsigned>(rem / 60 % 60));
  buf[14] = ':';
  put2(buf + 15, static_cast<unsigned>(rem % 60));
  std::memcpy(buf + 17, "+0000", 5);
  return std::string(buf, 22);
}

std::string SigningKey(std::string_view client_secret, std::string_view timestamp) {
  Hmac hmac;
  hmac.SetKey(client_secret);
  unsigned char sum[SHA256_DIGEST_LENGTH];
  hmac.Sum(timestamp, sum);
  return base64(sum, sizeof(sum));
}

// Signs a tab-separated text of method, scheme, host, path with query, headers, body hash and the
// header value built so far. An empty field keeps its tab, so a GET without signed headers has
// three tabs in a row after the query.
std::string AuthorizationHeader(const Config& config, const Request& request,
                                std::string_view timestamp, std::string_view nonce) {
  std::string auth;
  auth.reserve(128 + config.ClientToken.size() + config.AccessToken.size());
  auth.append(AuthScheme);
  auth.append(" client_token=");
  auth.append(config.ClientToken);
  auth.append(";access_token=");
  auth.append(config.AccessToken);
  auth.append(";timestamp=");
  auth.append(timestamp);
  auth.append(";nonce=");
  auth.append(nonce);
  auth.push_back(';');

  const URL& url = request.URL;
  std::string data;
  data.reserve(request.Method.size() + url.Scheme.size() + url.Host.size() + url.Path.size() +
               url.RawQuery.size() + auth.size() + 96);
  for (char c : request.Method) data.push_back(upper(c));
  data.push_back('\t');
  appendLower(data, url.Scheme);
  data.push_back('\t');
  appendLower(data, url.Host);
  data.push_back('\t');
  data.append(url.Path);
  if (!url.RawQuery.empty()) {
    data.push_back('?');
    data.append(url.RawQuery);
  }
  data.push_back('\t');
  bool first = true;
  // The order is that of HeaderToSign, not of the request. Just the first value of a header
  // counts, and a header that is absent or empty adds neither text nor a tab.
  for (const auto& name : config.HeaderToSign) {
    const auto* values = request.Header.Values(name);
    if (values == nullptr || values->empty() || values->front().empty()) continue;
    if (!first) data.push_back('\t');
    first = false;
    appendLower(data, name);
    data.push_back(':');
    appendNormalizedValue(data, values->front());
  }
  data.push_back('\t');
  // In other cases the hash field stays empty; it does not hold the digest of an empty string.
  if (isPost(request.Method) && !request.Body.empty()) {
    size_t max_body = config.MaxBody > 0 ? static_cast<size_t>(config.MaxBody) : DefaultMaxBody;
    std::string_view hashed(request.Body);
    if (hashed.size() > max_body) hashed = hashed.substr(0, max_body);
    unsigned char sum[SHA256_DIGEST_LENGTH];
    SHA256_CTX ctx;
    SHA256_Init(&ctx);
    SHA256_Update(&ctx, hashed.data(), hashed.size());
    SHA256_Final(sum, &ctx);
    data.append(base64(sum, sizeof(sum)));
  }
  data.push_back('\t');
  data.append(auth);

  unsigned char signature[SHA256_DIGEST_LENGTH];
  // The signed text ends with auth as it stands here, up to the ';' after the nonce, so the
  // signature can be appended only afterwards.
  cachedSigningHmac(config.ClientSecret, timestamp).Sum(data, signature);
  auth.append("signature=");
  auth.append(base64(signature, sizeof(signature)));
  return auth;
}

// Host and query are settled before the header is computed because both are signed. If no nonce
// can be drawn, the error is returned with those edits kept and Authorization not set.
base::error Config::SignRequest(Request& request) const {
  if (request.URL.Host.empty()) request.URL.Host = Host;
  if (!AccountKey.empty()) {
    Values query = ParseQuery(request.URL.RawQuery);
    query.Set("accountSwitchKey", AccountKey);
    request.URL.RawQuery = query.Encode();
  }
  std::string timestamp = Timestamp(Now ? Now() : std::chrono::system_clock::now());
  std::string nonce;
  if (Nonce) {
    nonce = Nonce();
  } else {
    auto [id, err] = newNonce();
    if (err) return err;
    nonce = std::move(id);
  }
  request.Header.Set("Authorization", AuthorizationHeader(*this, request, timestamp, nonce));
  return nullptr;
}

// A limit of 0 counts as unset, so the first nonzero value stays.
void Config::CheckRequestLimit(int requestLimit) {
  if (RequestLimit == 0) RequestLimit = requestLimit;
}

}  // namespace tavrix
