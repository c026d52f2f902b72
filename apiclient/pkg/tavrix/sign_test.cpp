/*
 * Checks the request signer against known header values and against itself. Most tests build a
 * request, compute the header at a fixed timestamp and nonce, and compare it with a stored
 * signature or with the header of a slightly different request, which shows whether a given part
 * is signed. The tests that go through SignRequest either plug in a fixed clock and nonce source
 * or leave both unset to exercise the real ones. The rest cover the timestamp form and the request
 * limit.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "apiclient/pkg/tavrix/tavrix.h"
#include "base/uuid/uuid.h"

namespace tavrix {
namespace {

constexpr std::string_view kTimestamp = "20261221T10:00:00+0000";
constexpr std::string_view kNonce = "5a2ffe5c-3b0f-4bd3-9a5a-2f1f0d8b5b8e";
// Repeats the tokens of exampleConfig, kTimestamp and kNonce as literal text, so a change to one
// of them has to be made here too, and the stored signatures then no longer match.
constexpr std::string_view kPrefix =
    "TX1-HMAC-SHA256 client_token=ctok-1234567890;access_token=atok-0987654321;"
    "timestamp=20261221T10:00:00+0000;nonce=5a2ffe5c-3b0f-4bd3-9a5a-2f1f0d8b5b8e;";

Config exampleConfig() {
  Config c;
  c.Host = "api.example.invalid";
  c.ClientToken = "ctok-1234567890";
  c.ClientSecret = "SOGh2a1t4Or3LlZgPDOU7jY6nBdD0HZaQXKBinfl2ca=";
  c.AccessToken = "atok-0987654321";
  c.MaxBody = DefaultMaxBody;
  return c;
}

// 2026-12-21T10:00:00Z
std::chrono::system_clock::time_point exampleTime() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1797847200));
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns a Request. A parse failure is reported with its URL and the test goes on.
Request mustRequest(std::string_view method, std::string_view url, std::string body = {}) {
  auto [req, err] = NewRequest(base::Background(), method, url, std::move(body));
  EXPECT_EQ(err, nullptr) << url;
  return req;
}

TEST(Sign, WorkedExampleSigningKeyAndTimestamp) {
  EXPECT_EQ(Timestamp(exampleTime()), kTimestamp);
  EXPECT_EQ(SigningKey("SOGh2a1t4Or3LlZgPDOU7jY6nBdD0HZaQXKBinfl2ca=", kTimestamp),
            "mf0fj+88RblmKJYKCgwBy8H4wd7O2WXy9mKHmdJLNz4=");
}

// The same signature comes back in two later tests, where an unlisted header or different letter
// case must not change it.
TEST(Sign, WorkedExampleGet) {
  Config c = exampleConfig();
  Request req = mustRequest("GET", "https://api.example.invalid/vobo/v1/groups");
  EXPECT_EQ(AuthorizationHeader(c, req, kTimestamp, kNonce),
            std::string(kPrefix) + "signature=BWxXqU8OsRWSn+OPEaTC/qxo4zcuc4SU9YVMpyIo7gw=");
}

TEST(Sign, WorkedExamplePostWithSignedHeaderThroughSignRequest) {
  Config c = exampleConfig();
  c.HeaderToSign = {"X-Test-One"};
  c.Now = exampleTime;
  c.Nonce = [] { return std::string(kNonce); };
  // No host: the signer fills in the credentials' host.
  Request req = mustRequest("POST", "/vobo/v1/properties?contractId=ctr_1&groupId=grp_2",
                            R"({"name":"example","enabled":true})");
  req.URL.Scheme = "https";
  // The extra blanks are deliberate: the value is signed as "a b c", so the signature equals the
  // one expected for the plain spelling in the canonical header test.
  req.Header.Set("X-Test-One", "a   b c");
  ASSERT_EQ(c.SignRequest(req), nullptr);
  EXPECT_EQ(req.URL.Host, "api.example.invalid");
  EXPECT_EQ(req.Header.Get("Authorization"),
            std::string(kPrefix) + "signature=Aqx68aZaLxCErN9l0OX+rsou0PJHaue9zO6VZK1o2iI=");
}

// The content hash of the example is what the scheme says: Base64 of SHA-256 of the body.
TEST(Sign, BodyIsHashedOnlyForPostAndOnlyUpToMaxBody) {
  Config c = exampleConfig();
  std::string body = R"({"name":"example","enabled":true})";
  Request post = mustRequest("POST", "https://api.example.invalid/x", body);
  Request put = mustRequest("PUT", "https://api.example.invalid/x", body);
  Request put_empty = mustRequest("PUT", "https://api.example.invalid/x");
  // A body-less request and a PUT have the same (empty) content hash: same signature.
  EXPECT_EQ(AuthorizationHeader(c, put, kTimestamp, kNonce),
            AuthorizationHeader(c, put_empty, kTimestamp, kNonce));
  // Two fields differ here, the method and the body hash, which is empty for PUT.
  EXPECT_NE(AuthorizationHeader(c, post, kTimestamp, kNonce),
            AuthorizationHeader(c, put, kTimestamp, kNonce));

  // Bytes after MaxBody do not change the signature; bytes before it do.
  c.MaxBody = 8;
  // With a limit of 8, the first two bodies are both hashed as "12345678" and the third as
  // "1234567X", which differs in the last byte that still counts.
  Request a = mustRequest("POST", "https://api.example.invalid/x", "12345678AAAA");
  Request b = mustRequest("POST", "https://api.example.invalid/x", "12345678BBBB");
  Request d = mustRequest("POST", "https://api.example.invalid/x", "1234567XAAAA");
  EXPECT_EQ(AuthorizationHeader(c, a, kTimestamp, kNonce),
            AuthorizationHeader(c, b, kTimestamp, kNonce));
  EXPECT_NE(AuthorizationHeader(c, a, kTimestamp, kNonce),
            AuthorizationHeader(c, d, kTimestamp, kNonce));
  // An unset MaxBody hashes the default 131072 bytes.
  c.MaxBody = 0;
  // Exactly as long as the default limit, so the digit appended below is byte 131073, the first
  // one left out of the hash.
  std::string big(DefaultMaxBody, 'x');
  Request big1 = mustRequest("POST", "https://api.example.invalid/x", big + "1");
  Request big2 = mustRequest("POST", "https://api.example.invalid/x", big + "2");
  EXPECT_EQ(AuthorizationHeader(c, big1, kTimestamp, kNonce),
            AuthorizationHeader(c, big2, kTimestamp, kNonce));
}

TEST(Sign, CanonicalHeadersIgnoreCaseOfNamesAndBlanksOfValues) {
  Config c = exampleConfig();
  c.HeaderToSign = {"X-Test-One"};
  std::string body = R"({"name":"example","enabled":true})";
  // Signs the same POST with one header set under the given spelling; HeaderToSign keeps its own
  // spelling, so the lookup has to ignore case as well.
  auto sign = [&](std::string_view header_name, std::string_view value) {
    Request r = mustRequest(
        "POST", "https://api.example.invalid/vobo/v1/properties?contractId=ctr_1&groupId=grp_2",
        body);
    r.Header.Set(header_name, value);
    return AuthorizationHeader(c, r, kTimestamp, kNonce);
  };
  std::string want =
      std::string(kPrefix) + "signature=Aqx68aZaLxCErN9l0OX+rsou0PJHaue9zO6VZK1o2iI=";
  EXPECT_EQ(sign("x-test-one", "a b c"), want);
  // Covers blanks at both ends and a tab within a run: the ends vanish and each inner run becomes
  // one blank.
  EXPECT_EQ(sign("X-TEST-ONE", "  a \t b   c  "), want);
  EXPECT_NE(sign("X-Test-One", "a b  d"), want);
  // A header that is not in the list is not signed.
  c.HeaderToSign = {};
  Request r = mustRequest("GET", "https://api.example.invalid/vobo/v1/groups");
  r.Header.Set("X-Other", "z");
  EXPECT_EQ(AuthorizationHeader(c, r, kTimestamp, kNonce),
            std::string(kPrefix) + "signature=BWxXqU8OsRWSn+OPEaTC/qxo4zcuc4SU9YVMpyIo7gw=");
}

// The signed text holds "GET", "https" and the host in lower case, so this request must give the
// signature of the plain GET example.
TEST(Sign, MethodSchemeAndHostAreCaseFolded) {
  Config c = exampleConfig();
  Request r = mustRequest("get", "HTTPS://API.Example.Invalid/vobo/v1/groups");
  EXPECT_EQ(AuthorizationHeader(c, r, kTimestamp, kNonce),
            std::string(kPrefix) + "signature=BWxXqU8OsRWSn+OPEaTC/qxo4zcuc4SU9YVMpyIo7gw=");
  // The path is not.
  Request p = mustRequest("GET", "https://api.example.invalid/VOBO/v1/groups");
  EXPECT_NE(AuthorizationHeader(c, p, kTimestamp, kNonce),
            AuthorizationHeader(c, r, kTimestamp, kNonce));
}

TEST(Sign, AccountKeyGoesIntoTheQueryAndKeepsItSorted) {
  Config c = exampleConfig();
  c.AccountKey = "ACC-1:2";
  c.Now = exampleTime;
  c.Nonce = [] { return std::string(kNonce); };
  Request r = mustRequest("GET", "https://api.example.invalid/p?zeta=1&alpha=2");
  ASSERT_EQ(c.SignRequest(r), nullptr);
  // The new key sorts ahead of alpha and zeta, and the ':' in its value is escaped as %3A.
  EXPECT_EQ(r.URL.RawQuery, "accountSwitchKey=ACC-1%3A2&alpha=2&zeta=1");
  // Signing again (a redirect) does not add the key twice.
  ASSERT_EQ(c.SignRequest(r), nullptr);
  EXPECT_EQ(r.URL.RawQuery, "accountSwitchKey=ACC-1%3A2&alpha=2&zeta=1");
  // The signature covers the final query.
  Request plain = r;
  // Recomputing from the signed request works because the clock and nonce are fixed and
  // Authorization is not among the signed headers.
  EXPECT_EQ(r.Header.Get("Authorization"), AuthorizationHeader(c, plain, kTimestamp, kNonce));
}

TEST(Sign, FreshNonceAndTimestampByDefault) {
  Config c = exampleConfig();
  std::string before = Timestamp(std::chrono::system_clock::now());
  Request r1 = mustRequest("GET", "https://api.example.invalid/x");
  // Copied before signing, so the two requests start out equal.
  Request r2 = r1;
  ASSERT_EQ(c.SignRequest(r1), nullptr);
  ASSERT_EQ(c.SignRequest(r2), nullptr);
  std::string a1 = r1.Header.Get("Authorization");
  std::string a2 = r2.Header.Get("Authorization");
  EXPECT_NE(a1, a2);
  size_t n = a1.find(";nonce=");
  ASSERT_NE(n, std::string::npos);
  // The value starts 7 characters after the match, the length of ";nonce=", and runs to the next
  // ';'. The search starts at n + 1 to step over the ';' that opens the match.
  std::string nonce = a1.substr(n + 7, a1.find(';', n + 1) - n - 7);
  EXPECT_TRUE(base::uuid::IsValid(nonce)) << nonce;
  size_t t = a1.find(";timestamp=");
  ASSERT_NE(t, std::string::npos);
  std::string ts = a1.substr(t + 11, 22);
  std::string after = Timestamp(std::chrono::system_clock::now());
  // The clock may move to the next second between the calls, so the stamp may equal the earlier or
  // the later reading.
  EXPECT_TRUE(ts == before || ts == after) << ts;
}

std::string nonceOf(const std::string& auth) {
  size_t n = auth.find(";nonce=");
  return n == std::string::npos ? std::string() : auth.substr(n + 7, 36);
}

// Nonces come from a per-thread block of random bytes: a forked child must not replay the
// parent's next ones.
TEST(Sign, ForkedChildDrawsFreshNonces) {
  Config c = exampleConfig();
  Request r = mustRequest("GET", "https://api.example.invalid/x");
  ASSERT_EQ(c.SignRequest(r), nullptr);  // the pool is filled now
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Request child = r;
    // A signing error becomes an empty string, so nothing is written and the parent's length check
    // fails.
    std::string nonce = c.SignRequest(child) ? "" : nonceOf(child.Header.Get("Authorization"));
    ssize_t w = write(fds[1], nonce.data(), nonce.size());
    // _exit skips the exit handlers and stdio buffers inherited from the parent, and keeps the
    // child from running the remaining tests.
    _exit(w == static_cast<ssize_t>(nonce.size()) ? 0 : 1);
  }
  // The parent must drop its own write end, or read would block forever if the child ended without
  // writing.
  close(fds[1]);
  char buf[64] = {0};
  ssize_t n = read(fds[0], buf, sizeof(buf));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(n, 36);
  ASSERT_EQ(c.SignRequest(r), nullptr);
  EXPECT_NE(std::string(buf, 36), nonceOf(r.Header.Get("Authorization")));
}

TEST(Sign, TimestampForm) {
  using namespace std::chrono;
  // The cases include the epoch, a leap day in a century year, the last second of a year, and -1,
  // which must step back to the previous day.
  struct Case {
    int64_t seconds;
    const char* want;
  } cases[] = {
      {0, "19700101T00:00:00+0000"},          {951782400, "20000229T00:00:00+0000"},
      {1797847200, "20261221T10:00:00+0000"}, {4102444799, "20991231T23:59:59+0000"},
      {-1, "19691231T23:59:59+0000"},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(Timestamp(system_clock::time_point(seconds(tc.seconds))), tc.want) << tc.seconds;
  }
  // Fractions of a second are dropped, not rounded.
  EXPECT_EQ(Timestamp(system_clock::time_point(seconds(59) + milliseconds(999))),
            "19700101T00:00:59+0000");
}

TEST(Sign, CheckRequestLimitKeepsAnExistingLimit) {
  Config c;
  // The record starts at 0, which counts as unset, so 10 is taken and the later 20 is ignored.
  c.CheckRequestLimit(10);
  EXPECT_EQ(c.RequestLimit, 10);
  c.CheckRequestLimit(20);
  EXPECT_EQ(c.RequestLimit, 10);
}

}  // namespace
}  // namespace tavrix
