/*
 * Runs Session against an in-process fake server and compares what arrived there with what the
 * caller passed in and got back. The ExecTest cases share a fixture with a new server and session
 * per test; the others build their own because they need TLS, a blocking handler, a captured log
 * or a server that has gone away. Signatures are checked by rebuilding the expected Authorization
 * header from the recorded request and the nonce found in it. Except in the concurrency test, the
 * test credentials use a fixed timestamp, which makes that comparison exact. The credentials file
 * test needs no server and works through the HOME variable instead.
 */
#include "apiclient/pkg/session/session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <set>
#include <thread>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "base/json/json.h"
#include "base/log/log.h"

namespace session {
namespace {

using testing::FakeResponse;
using testing::FakeServer;
using testing::RecordedRequest;

struct Item {
  std::string ID;
  int Count = 0;
  std::string Note;
};
// An empty Note is left out of the encoded record, so Item{"b", 1, ""} becomes
// {"id":"b","count":1}; the expected bodies below depend on that. Decoding ignores keys with no
// field here, such as "title".
KORVEL_JSON_RECORD(Item, (ID, "id"), (Count, "count"), (Note, "note", omitempty))

Request mustRequest(const base::Context& ctx, std::string_view method, std::string_view url,
                    std::string body = {}) {
  // The helper returns a value, so it cannot use ASSERT, which needs a void function. A URL that
  // fails to parse is reported here and the test carries on with whatever request came back.
  auto [req, err] = tavrix::NewRequest(ctx, method, url, std::move(body));
  EXPECT_EQ(err, nullptr) << url;
  return req;
}

Request mustRequest(std::string_view method, std::string_view url) {
  return mustRequest(base::Background(), method, url);
}

// The search for the closing semicolon starts at n + 1 to step over the one that opens ";nonce=",
// and 7 is the length of that marker. For ";nonce=ab;signature=x", n is 0 and end is 9, so 2
// characters from position 7 give "ab". With no closing semicolon the count becomes huge and
// substr stops at the end of the text.
std::string nonceOf(std::string_view auth) {
  size_t n = auth.find(";nonce=");
  if (n == std::string_view::npos) return {};
  size_t end = auth.find(';', n + 1);
  return std::string(auth.substr(n + 7, end - n - 7));
}

// The Authorization header the server must have seen for a recorded request.
std::string expectedAuth(const FakeServer& server, const RecordedRequest& got) {
  // The signature is computed over the method, target, body and headers as the server received
  // them, so a change made after signing to anything the signature covers shows up as a mismatch.
  // The nonce is copied from the received header, which means its value is not checked here; tests
  // that care about nonces compare them separately.
  auto config = testing::TestConfig(server);
  Request r = mustRequest(got.Method, server.BaseURL() + got.Target);
  r.Body = got.Body;
  r.Header = got.Header;
  return tavrix::AuthorizationHeader(*config, r, "20261221T10:00:00+0000",
                                     nonceOf(got.Header.Get("Authorization")));
}

class ExecTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes the framework skip the test body, so the tests can use server_
  // and sess_ without checking for null.
  void SetUp() override {
    server_ = FakeServer::Start(
        [](const RecordedRequest&, FakeResponse& out) { out.JSON(R"({"id":"a1","count":3})"); });
    ASSERT_NE(server_, nullptr);
    sess_ = testing::NewSession(*server_, {WithUserAgent("terraform-provider-korvel/4.0.0")});
    ASSERT_NE(sess_, nullptr);
  }

  // Members are destroyed in reverse order, so the session goes before the server it talks to.
  std::unique_ptr<FakeServer> server_;
  std::shared_ptr<Session> sess_;
};

TEST_F(ExecTest, CompletesSignsAndSendsARelativeRequest) {
  // The query is written out anew before sending: keys are sorted, the space becomes "+" and %41
  // is decoded to "A". Values of one key keep their given order, so "a b" stays ahead of "A".
  Request req = mustRequest("GET", "/vobo/v1/groups?zeta=1&alpha=a b&alpha=%41");
  Item item;
  auto [resp, err] = sess_->Exec(req, &item);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  ASSERT_NE(resp, nullptr);
  EXPECT_EQ(resp->StatusCode, 200);
  EXPECT_EQ(item.ID, "a1");
  EXPECT_EQ(item.Count, 3);

  auto got = server_->Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Method, "GET");
  EXPECT_EQ(got[0].Target, "/vobo/v1/groups?alpha=a+b&alpha=A&zeta=1");
  EXPECT_EQ(got[0].Header.Get("User-Agent"), "terraform-provider-korvel/4.0.0");
  EXPECT_EQ(got[0].Header.Get("Content-Type"), "application/json");
  EXPECT_EQ(got[0].Header.Get("Host"), server_->Host());
  EXPECT_EQ(got[0].Body, "");
  EXPECT_EQ(got[0].Header.Get("Authorization"), expectedAuth(*server_, got[0]));
  // The test credentials hand out predictable nonces, so the first signature of a fresh session
  // can be compared literally.
  EXPECT_EQ(nonceOf(got[0].Header.Get("Authorization")), "00000000-0000-4000-8000-000000000001");
  // The request the caller passed is the one that was sent.
  EXPECT_EQ(req.URL.Scheme, "http");
  EXPECT_EQ(req.URL.Host, server_->Host());
  EXPECT_EQ(req.Header.Get("Authorization"), got[0].Header.Get("Authorization"));
}

TEST_F(ExecTest, HeadersFromTheContextAndTheCallerWinOverDefaults) {
  tavrix::Header ctx_headers;
  ctx_headers.Set("Content-Type", "application/vnd.korvel.voborules.v2024-01-09+json");
  ctx_headers.Set("X-Extra", "from-context");
  base::Context ctx = ContextWithOptions(base::Background(), {WithContextHeaders(ctx_headers)});

  Request req = mustRequest(ctx, "PUT", "/rules", "");
  // X-Extra is set in both places to show the order of precedence: the context beats the request,
  // and the request beats the session defaults. User-Agent is set on the request alone and
  // therefore replaces the one given to WithUserAgent in SetUp.
  req.Header.Set("X-Extra", "from-request");
  req.Header.Set("User-Agent", "own-agent");
  ASSERT_EQ(sess_->Exec(req).err, nullptr);

  Request plain = mustRequest("POST", "/kv");
  plain.Header.Set("Content-Type", "text/plain");
  // A body placed on the request itself, with no body value given to Exec, goes out byte for byte
  // and is not encoded as JSON. It is still signed and gets its Content-Length, 19 here.
  plain.Body = "raw value, not JSON";
  ASSERT_EQ(sess_->Exec(plain).err, nullptr);

  auto got = server_->Requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Header.Get("Content-Type"), "application/vnd.korvel.voborules.v2024-01-09+json");
  EXPECT_EQ(got[0].Header.Get("X-Extra"), "from-context");
  EXPECT_EQ(got[0].Header.Get("User-Agent"), "own-agent");
  EXPECT_EQ(got[1].Header.Get("Content-Type"), "text/plain");
  EXPECT_EQ(got[1].Body, "raw value, not JSON");
  EXPECT_EQ(got[1].Header.Get("Content-Length"), "19");
  EXPECT_EQ(got[1].Header.Get("Authorization"), expectedAuth(*server_, got[1]));
}

TEST_F(ExecTest, ANewOptionsRecordReplacesTheEarlierOne) {
  tavrix::Header first;
  first.Set("X-A", "1");
  tavrix::Header second;
  second.Set("X-B", "2");
  base::Context outer = ContextWithOptions(base::Background(), {WithContextHeaders(first)});
  // The inner context descends from the outer one, yet X-A does not reach the server. A caller
  // that wants both headers has to put both into the newer record.
  base::Context inner = ContextWithOptions(outer, {WithContextHeaders(second)});
  Request req = mustRequest(inner, "GET", "/x");
  ASSERT_EQ(sess_->Exec(req).err, nullptr);
  auto got = server_->Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].Header.Has("X-A"));
  EXPECT_EQ(got[0].Header.Get("X-B"), "2");
}

TEST_F(ExecTest, BodyValuesAreEncodedAsJSON) {
  struct Case {
    std::string name;
    std::function<ExecResult(Request&)> exec;
    std::string want;
  };
  // These values are captured by reference and In keeps only a pointer to them, so they are
  // declared outside the case table and outlive each Exec call.
  Item item{"<b>&", 2, ""};
  base::json::RawMessage raw(std::string(" { \"a\" : [1, 2],\n \"b\": \"<x>\" } "));
  // An absent or null value is not the same as passing no body value: it is sent as the four bytes
  // "null" with Content-Length 4.
  base::json::RawMessage absent;
  std::shared_ptr<Item> null_record;
  std::vector<Case> cases = {
      {"record with HTML characters", [&](Request& r) { return sess_->Exec(r, nullptr, item); },
       R"({"id":"\u003cb\u003e\u0026","count":2})"},
      {"raw JSON compacted", [&](Request& r) { return sess_->Exec(r, nullptr, raw); },
       R"({"a":[1,2],"b":"\u003cx\u003e"})"},
      {"absent raw JSON", [&](Request& r) { return sess_->Exec(r, nullptr, absent); }, "null"},
      {"null record", [&](Request& r) { return sess_->Exec(r, nullptr, null_record); }, "null"},
  };
  for (const auto& tc : cases) {
    // Clears the recorded requests, so each case can expect exactly one.
    server_->Reset();
    Request req = mustRequest("POST", "/items");
    auto [resp, err] = tc.exec(req);
    ASSERT_EQ(err, nullptr) << tc.name << ": " << base::Text(err);
    auto got = server_->Requests();
    ASSERT_EQ(got.size(), 1u) << tc.name;
    EXPECT_EQ(got[0].Body, tc.want) << tc.name;
    EXPECT_EQ(got[0].Header.Get("Content-Length"), std::to_string(tc.want.size())) << tc.name;
    EXPECT_EQ(got[0].Header.Get("Authorization"), expectedAuth(*server_, got[0])) << tc.name;
  }
}

TEST_F(ExecTest, ArgumentAndEncodingFailuresSendNothing) {
  Item a, b;
  Request req = mustRequest("POST", "/items");
  // The variadic Exec compiles with any number of body values and passes them on as a span, so
  // having too many is found only at run time.
  auto [resp, err] = sess_->Exec(req, nullptr, a, b);
  EXPECT_EQ(resp, nullptr);
  EXPECT_TRUE(base::Is(err, ErrExecArguments));
  EXPECT_EQ(base::Text(err), "invalid arguments provided: 'in' argument must have 0 or 1 value");

  // Raw JSON is checked while it is being encoded, so a truncated document fails before anything
  // is sent. The test matches only the prefix because the encoder's own message follows it.
  base::json::RawMessage broken(std::string("{\"a\":"));
  Request req2 = mustRequest("POST", "/items");
  auto [resp2, err2] = sess_->Exec(req2, nullptr, broken);
  EXPECT_EQ(resp2, nullptr);
  EXPECT_TRUE(base::Is(err2, ErrEncodeInput)) << base::Text(err2);
  EXPECT_EQ(base::Text(err2).rfind("marshaling input: ", 0), 0u) << base::Text(err2);
  // Covers both failures above, since the server has not been reset between them.
  EXPECT_EQ(server_->Count(), 0u);
}

TEST_F(ExecTest, DecodesOnlySuccessesOtherThan204And205) {
  struct Case {
    // The 302 case has no Location header, so there is nothing to follow and the answer comes back
    // like any other status. Error statuses also return a response and a null error, which leaves
    // judging them to the caller.
    int status;
    bool decoded;
  } cases[] = {{200, true},  {201, true},  {203, true},  {204, false}, {205, false},
               {206, true},  {299, true},  {302, false}, {400, false}, {404, false},
               {409, false}, {500, false}, {503, false}};
  for (const auto& tc : cases) {
    server_->SetHandler([&](const RecordedRequest&, FakeResponse& out) {
      out.Status = tc.status;
      if (tc.status != 204 && tc.status != 205) {
        out.JSON(R"({"id":"x","count":7,"title":"problem"})", tc.status);
      }
    });
    // The preset ID shows whether decoding took place: it survives when the record was not touched
    // and turns into "x" when it was.
    Item item{"untouched", 1, ""};
    Request req = mustRequest("GET", "/item");
    auto [resp, err] = sess_->Exec(req, &item);
    ASSERT_EQ(err, nullptr) << tc.status << ": " << base::Text(err);
    ASSERT_NE(resp, nullptr) << tc.status;
    EXPECT_EQ(resp->StatusCode, tc.status);
    EXPECT_EQ(item.ID, tc.decoded ? "x" : "untouched") << tc.status;
    if (tc.status != 204 && tc.status != 205) {
      // The body is still there for the caller (an error record, or a second read).
      EXPECT_EQ(resp->Body, R"({"id":"x","count":7,"title":"problem"})") << tc.status;
    }
  }
}

TEST_F(ExecTest, DecodeFailuresAreWrappedAndGiveNoResponse) {
  struct Case {
    // In order: an empty body, text that is not JSON, a string where a number belongs, and an
    // array where a record belongs. The first means that a 200 with no content is an error
    // whenever the caller passes a record to decode into.
    std::string body;
  } cases[] = {{""}, {"not json"}, {R"({"id":"x","count":"seven"})"}, {"[1,2]"}};
  for (const auto& tc : cases) {
    server_->SetHandler([&](const RecordedRequest&, FakeResponse& out) { out.JSON(tc.body); });
    Item item;
    Request req = mustRequest("GET", "/item");
    auto [resp, err] = sess_->Exec(req, &item);
    EXPECT_EQ(resp, nullptr) << tc.body;
    EXPECT_TRUE(base::Is(err, ErrDecodeOutput)) << tc.body << ": " << base::Text(err);
    EXPECT_EQ(base::Text(err).rfind("unmarshaling output: ", 0), 0u) << base::Text(err);
  }
  // Without a record the body is not decoded at all.
  server_->SetHandler([](const RecordedRequest&, FakeResponse& out) { out.JSON("not json"); });
  Request req = mustRequest("GET", "/item");
  auto [resp, err] = sess_->Exec(req);
  EXPECT_EQ(err, nullptr);
  ASSERT_NE(resp, nullptr);
  EXPECT_EQ(resp->Body, "not json");
}

TEST_F(ExecTest, RedirectsToTheSameHostAreSignedAgain) {
  server_->SetHandler([](const RecordedRequest& r, FakeResponse& out) {
    if (r.Path == "/start") {
      out.Status = 302;
      out.Header.Set("Location", "/next?b=2&a=1");
    } else if (r.Path == "/post307") {
      out.Status = 307;
      out.Header.Set("Location", "/posted");
    } else if (r.Path == "/post303") {
      out.Status = 303;
      out.Header.Set("Location", "/seen");
    } else {
      out.JSON(R"({"id":"done","count":1})");
    }
  });
  Item item;
  Request get = mustRequest("GET", "/start");
  auto [resp, err] = sess_->Exec(get, &item);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(item.ID, "done");
  // The response carries the URL of the last hop, not the one first asked for.
  EXPECT_EQ(resp->URL.Path, "/next");
  auto got = server_->Requests();
  ASSERT_EQ(got.size(), 2u);
  // The query of a Location is followed as the server wrote it. It is not sorted, unlike the query
  // of the caller's request, and the signature has to match this unsorted form.
  EXPECT_EQ(got[1].Target, "/next?b=2&a=1");
  // Each hop is signed with a nonce of its own; the first Authorization header is not sent again.
  EXPECT_NE(nonceOf(got[0].Header.Get("Authorization")),
            nonceOf(got[1].Header.Get("Authorization")));
  EXPECT_EQ(got[1].Header.Get("Authorization"), expectedAuth(*server_, got[1]));

  // 307 repeats the POST with its body (and its content hash); 303 turns it into a GET.
  for (const char* path : {"/post307", "/post303"}) {
    // Reset drops the recorded requests but keeps the handler, so the redirects set up above still
    // apply.
    server_->Reset();
    Item body{"b", 1, ""};
    Request post = mustRequest("POST", path);
    ASSERT_EQ(sess_->Exec(post, nullptr, body).err, nullptr) << path;
    got = server_->Requests();
    ASSERT_EQ(got.size(), 2u) << path;
    bool keep = std::string(path) == "/post307";
    EXPECT_EQ(got[1].Method, keep ? "POST" : "GET") << path;
    EXPECT_EQ(got[1].Body, keep ? R"({"id":"b","count":1})" : "") << path;
    EXPECT_EQ(got[1].Header.Get("Authorization"), expectedAuth(*server_, got[1])) << path;
  }
}

TEST_F(ExecTest, RedirectsElsewhereAndPlainClientRequestsAreNotSigned) {
  // "localhost" is the same server under another host name.
  std::string other = "http://localhost:" + server_->Host().substr(server_->Host().find(':') + 1);
  server_->SetHandler([other](const RecordedRequest& r, FakeResponse& out) {
    if (r.Path == "/away") {
      out.Status = 301;
      out.Header.Set("Location", other + "/landed");
    } else if (r.Path == "/hop") {
      out.Status = 302;
      out.Header.Set("Location", "/landed");
    } else {
      out.Status = 200;
    }
  });
  Request req = mustRequest("GET", "/away");
  ASSERT_EQ(sess_->Exec(req).err, nullptr);
  auto got = server_->Requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].Header.Has("Authorization"));
  // The decision rests on the host name, not on where the connection ends up: the same server
  // under another name gets no signature.
  EXPECT_FALSE(got[1].Header.Has("Authorization"));

  // A request sent on the client directly is never signed, nor its redirect.
  server_->Reset();
  // The URL is absolute because filling in the scheme and host is part of Exec, which this request
  // bypasses.
  Request plain = mustRequest("GET", server_->BaseURL() + "/hop");
  auto [resp, err] = sess_->Client().Do(plain);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(resp->StatusCode, 200);
  got = server_->Requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].Header.Has("Authorization"));
  EXPECT_FALSE(got[1].Header.Has("Authorization"));
}

TEST_F(ExecTest, EndlessRedirectsStop) {
  server_->SetHandler([](const RecordedRequest&, FakeResponse& out) {
    out.Status = 302;
    out.Header.Set("Location", "/again");
  });
  Request req = mustRequest("GET", "/again");
  auto [resp, err] = sess_->Exec(req);
  EXPECT_EQ(resp, nullptr);
  EXPECT_EQ(base::Text(err),
            "Get \"http://" + server_->Host() + "/again\": stopped after 10 redirects");
  // The first request plus ten followed redirects make 11. The redirect in the eleventh answer is
  // the one refused, and the caller gets an error instead of that last response.
  EXPECT_EQ(server_->Count(), 11u);
}

TEST(Exec, TransportFailuresComeBackUnchanged) {
  auto server = FakeServer::Start(nullptr);
  ASSERT_NE(server, nullptr);
  // The host is copied because the server is destroyed before the request is sent, while the
  // expected error text still needs it.
  std::string host = server->Host();
  auto sess = testing::NewSession(*server);
  server.reset();  // nothing listens there any more

  Item item;
  Request req = mustRequest("GET", "/x");
  auto [resp, err] = sess->Exec(req, &item);
  EXPECT_EQ(resp, nullptr);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(base::Text(err).rfind("Get \"http://" + host + "/x\": ", 0), 0u) << base::Text(err);
  // Callers tell a transport failure from a JSON failure by these sentinels, so Exec must not wrap
  // one in the other.
  EXPECT_FALSE(base::Is(err, ErrDecodeOutput));
  EXPECT_FALSE(base::Is(err, ErrEncodeInput));
}

TEST(Exec, CancellingTheContextAbortsTheExchange) {
  // The handler uses these by reference from a server thread. They are declared before the server
  // and so are destroyed after it.
  std::mutex mu;
  std::condition_variable cv;
  bool arrived = false;
  bool release = false;
  // The order is: the handler sets arrived and blocks, the canceller sees the flag and cancels,
  // Exec returns, and only then does the test set release. The request is therefore known to be in
  // flight when it is cancelled, and no answer can have ended the exchange.
  auto server = FakeServer::Start([&](const RecordedRequest&, FakeResponse& out) {
    std::unique_lock<std::mutex> lock(mu);
    arrived = true;
    cv.notify_all();
    // Waiting gives up the mutex, which lets the canceller take it and test arrived.
    cv.wait(lock, [&] { return release; });
    out.Status = 200;
  });
  ASSERT_NE(server, nullptr);
  auto sess = testing::NewSession(*server);
  auto [ctx, cancel] = base::WithCancel(base::Background());
  std::thread canceller([&, &cancel = cancel] {
    std::unique_lock<std::mutex> lock(mu);
    cv.wait(lock, [&] { return arrived; });
    cancel();
  });
  Request req = mustRequest(ctx, "GET", "/slow");
  auto start = std::chrono::steady_clock::now();
  auto [resp, err] = sess->Exec(req);
  auto took = std::chrono::steady_clock::now() - start;
  canceller.join();
  {
    std::lock_guard<std::mutex> lock(mu);
    // Without this the handler would stay blocked in its wait after the client has gone.
    release = true;
  }
  cv.notify_all();
  EXPECT_EQ(resp, nullptr);
  EXPECT_TRUE(base::Is(err, base::Canceled)) << base::Text(err);
  EXPECT_EQ(base::Text(err), "Get \"http://" + server->Host() + "/slow\": context canceled");
  EXPECT_LT(took, std::chrono::seconds(2));

  // An ended context sends nothing.
  size_t before = server->Count();
  Request again = mustRequest(ctx, "GET", "/slow");
  EXPECT_TRUE(base::Is(sess->Exec(again).err, base::Canceled));
  EXPECT_EQ(server->Count(), before);
}

TEST(Session, LogPrefersTheContextThenTheSessionLogger) {
  auto server = FakeServer::Start(nullptr);
  ASSERT_NE(server, nullptr);
  auto own = base::log::NewCapture();
  auto op = base::log::NewCapture();
  auto sess = testing::NewSession(*server, {WithLog(own.logger)});
  sess->Log(base::Background()).Info("session");
  base::Context ctx = ContextWithOptions(base::Background(), {WithContextLog(op.logger)});
  sess->Log(ctx).Info("operation");
  // A derived context keeps the record; a record without a logger falls back to the session's.
  auto [child, cancel] = base::WithCancel(ctx);
  sess->Log(child).Info("child");
  // The new record hides the one holding the operation logger, so "headers only" ends up with the
  // session's logger although an ancestor context has its own.
  base::Context no_log = ContextWithOptions(ctx, {WithContextHeaders({})});
  sess->Log(no_log).Info("headers only");
  EXPECT_EQ(own.capture->Messages(), (std::vector<std::string>{"session", "headers only"}));
  EXPECT_EQ(op.capture->Messages(), (std::vector<std::string>{"operation", "child"}));
  cancel();
}

TEST(Session, SignAndClient) {
  auto server = FakeServer::Start(nullptr);
  ASSERT_NE(server, nullptr);
  auto sess = testing::NewSession(*server);
  Request req = mustRequest("GET", "http://x.example.invalid/p");
  ASSERT_EQ(sess->Sign(req), nullptr);
  EXPECT_EQ(req.Header.Get("Authorization").rfind("TX1-HMAC-SHA256 client_token=", 0), 0u);
  // The client is shared by the whole process, so closing idle connections through one session
  // affects every other session too.
  EXPECT_EQ(&sess->Client(), &DefaultClient());
  sess->Client().CloseIdleConnections();  // harmless with nothing idle or in use
}

TEST(Session, NewWithoutSignerLoadsTheDefaultCredentialsFile) {
  // A writable array is required because mkdtemp replaces the XXXXXX in place with the name it
  // created.
  char tmpl[] = "/tmp/session_home_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const char* old_home = std::getenv("HOME");
  // The old value is copied because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  std::string saved = old_home ? old_home : "";
  setenv("HOME", tmpl, 1);
  // The new home directory is still empty, so loading the credentials fails. The second call
  // succeeds after the file has been written there.
  auto [none, err] = New();
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(base::Is(err, tavrix::ErrConfigFileLoad)) << base::Text(err);
  std::string rc = std::string(tmpl) + "/.tavrixrc";
  FILE* f = std::fopen(rc.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("[default]\nhost=h.example.invalid\nclient_token=a\nclient_secret=b\naccess_token=c\n",
             f);
  std::fclose(f);
  auto [sess, err2] = New();
  EXPECT_EQ(err2, nullptr) << base::Text(err2);
  EXPECT_NE(sess, nullptr);
  // The file has to go first, since rmdir removes only empty directories.
  std::remove(rc.c_str());
  rmdir(tmpl);
  // A HOME that was unset is unset again rather than left as an empty string, which later tests in
  // this process could tell apart.
  if (old_home) {
    setenv("HOME", saved.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

TEST(Session, TracingDumpsAtDebugWithoutSecrets) {
  auto server = FakeServer::Start([](const RecordedRequest&, FakeResponse& out) {
    out.Header.Set("Set-Cookie", "session=abcdefghijklmnopqrstuvwxyz");
    out.JSON(R"({"id":"a","clientSecret":"returned-secret-value-123456"})");
  });
  ASSERT_NE(server, nullptr);
  auto logs = base::log::NewCapture();
  auto sess = testing::NewSession(*server, {WithLog(logs.logger), WithHTTPTracing(true)});
  Request req = mustRequest("POST", "/identity/v1/users?x=1");
  req.Header.Set("X-Auth-Token", "bearer-token-value-0123456789");
  base::json::Value body;
  body["name"] = "user";
  body["password"] = "hunter2-hunter2-hunter2";
  Item out;
  auto [resp, err] = sess->Exec(req, &out, body);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  std::string auth = server->Requests().at(0).Header.Get("Authorization");
  // The signature is the last part of the header, so everything after the 10 characters of
  // "signature=" belongs to it.
  std::string signature = auth.substr(auth.find("signature=") + 10);

  auto entries = logs.capture->Entries();
  // One entry for the request and one for the response, in that order.
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& e : entries) EXPECT_EQ(e.level, base::log::Level::Debug);
  EXPECT_NE(entries[0].message.find("POST /identity/v1/users?x=1 HTTP/1.1\n"), std::string::npos)
      << entries[0].message;
  EXPECT_NE(entries[0].message.find("Host: " + server->Host()), std::string::npos);
  // Harmless parts must stay readable, so these checks fail if the dump hides whole headers or
  // bodies instead of just the secret values.
  EXPECT_NE(entries[0].message.find("timestamp=20261221T10:00:00+0000"), std::string::npos);
  EXPECT_NE(entries[0].message.find("\"name\":\"user\""), std::string::npos);
  EXPECT_NE(entries[1].message.find("HTTP/1.1 200 OK\n"), std::string::npos) << entries[1].message;
  EXPECT_NE(entries[1].message.find("\"id\":\"a\""), std::string::npos);

  for (const auto& e : entries) {
    std::string all = e.message;
    // The structured fields are searched along with the message, since a secret could leak through
    // either.
    for (const auto& f : e.fields) all += " " + f.key + "=" + f.value.Text();
    for (std::string_view secret :
         {testing::kClientToken, testing::kAccessToken, testing::kClientSecret,
          std::string_view(signature), std::string_view("hunter2-hunter2-hunter2"),
          std::string_view("bearer-token-value-0123456789"),
          std::string_view("returned-secret-value-123456"),
          std::string_view("abcdefghijklmnopqrstuvwxyz")}) {
      EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in " << all;
    }
  }

  // Tracing off: nothing is written.
  logs.capture->Clear();
  // This session writes to the same capture, so an empty capture shows that tracing is off and not
  // that the output went elsewhere.
  auto quiet = testing::NewSession(*server, {WithLog(logs.logger)});
  Request req2 = mustRequest("GET", "/x");
  ASSERT_EQ(quiet->Exec(req2).err, nullptr);
  EXPECT_TRUE(logs.capture->Entries().empty());
}

TEST(Session, HTTPSWithTheTestCertificate) {
  auto server = FakeServer::Start(
      [](const RecordedRequest&, FakeResponse& out) { out.JSON(R"({"id":"tls","count":1})"); },
      /*tls=*/true);
  ASSERT_NE(server, nullptr);
  auto sess = testing::NewSession(*server);
  Item item;
  Request req = mustRequest("GET", "/secure");
  auto [resp, err] = sess->Exec(req, &item);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(item.ID, "tls");
  EXPECT_EQ(req.URL.Scheme, "https");
  auto got = server->Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Header.Get("Authorization"), expectedAuth(*server, got[0]));

  // Without the test CA the system store does not trust the server.
  auto strict = testing::NewSession(*server, {WithTestCAFile("")});
  Request req2 = mustRequest("GET", "/secure");
  auto [resp2, err2] = strict->Exec(req2);
  EXPECT_EQ(resp2, nullptr);
  EXPECT_NE(err2, nullptr);
  // The count is still 1 from the first session: the connection fails before a request reaches the
  // handler.
  EXPECT_EQ(server->Count(), 1u);
}

// 64 threads x 100 requests through one session with a request limit: every request arrives
// once, every answer reaches its caller, and the rate stays at the limit.
TEST(Session, ConcurrentRequestsKeepTheLimitAndLoseNothing) {
  // 6400 requests at 400 per second keep this test running for about 16 seconds.
  constexpr int kThreads = 64;
  constexpr int kPerThread = 100;
  constexpr int kLimit = 400;
  auto server = FakeServer::Start(
      [](const RecordedRequest& r, FakeResponse& out) {
        std::string id = tavrix::ParseQuery(r.RawQuery).Get("id");
        out.JSON(R"({"id":")" + id + R"(","count":1})");
      },
      /*tls=*/false, /*workers=*/kThreads + 16);
  ASSERT_NE(server, nullptr);
  // Real clock and random nonces here: the per-thread signing caches are under test too.
  auto sess = testing::NewSession(
      *server, {WithRequestLimit(kLimit), WithSigner(testing::TestConfig(*server, false))});
  std::atomic<int> ok{0};
  std::atomic<int> wrong{0};
  // Each thread writes only to its own slot, so no lock is needed; the slots are read after the
  // threads have been joined. A slot keeps the last error of its thread.
  std::vector<std::string> failures(kThreads);
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop changes t while the threads are
    // running.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // The id is unique to one request and the server echoes it, so an answer delivered to the
        // wrong caller is counted as wrong.
        std::string id = std::to_string(t) + "-" + std::to_string(i);
        Request req = mustRequest("GET", "/echo?id=" + id);
        Item item;
        auto [resp, err] = sess->Exec(req, &item);
        if (err) {
          failures[t] = base::Text(err);
          wrong++;
        } else if (item.ID != id || resp->StatusCode != 200) {
          wrong++;
        } else {
          ok++;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
  EXPECT_EQ(ok.load(), kThreads * kPerThread);
  EXPECT_EQ(wrong.load(), 0);
  // Together with the ok count this shows that no request was sent twice.
  EXPECT_EQ(server->Count(), static_cast<size_t>(kThreads * kPerThread));
  // N requests have N - 1 gaps between them: 6399 gaps at 400 per second take 15.9975 seconds. The
  // check accepts 360 to 440 requests per second.
  double rate = (kThreads * kPerThread - 1) / seconds;
  EXPECT_NEAR(rate, kLimit, kLimit * 0.1) << "measured " << rate << " requests/s";
  // Every nonce is unique.
  std::set<std::string> nonces;
  // The set drops duplicates, so a single repeated nonce would leave it smaller than 6400.
  for (const auto& r : server->Requests()) nonces.insert(nonceOf(r.Header.Get("Authorization")));
  EXPECT_EQ(nonces.size(), static_cast<size_t>(kThreads * kPerThread));
}

}  // namespace
}  // namespace session
