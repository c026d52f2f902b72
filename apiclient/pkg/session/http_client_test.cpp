#include "apiclient/pkg/session/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>

#include "apiclient/pkg/session/dump.h"
#include "apiclient/pkg/session/testing/fake_server.h"
#include "apiclient/pkg/session/testing/kept_write_window.h"

namespace session {
namespace {

using testing::FakeResponse;
using testing::FakeServer;
using testing::KeptWriteWindow;
using testing::RecordedRequest;

Request clientRequest(std::string_view method, std::string_view url, std::string body = {}) {
  auto [req, err] = tavrix::NewRequest(base::Background(), method, url, std::move(body));
  EXPECT_EQ(err, nullptr) << url;
  return req;
}

TEST(HTTPClient, MethodsBodiesAndAnswerHeaders) {
  auto server = FakeServer::Start([](const RecordedRequest& r, FakeResponse& out) {
    out.Header.Add("X-Multi", "one");
    out.Header.Add("X-Multi", "two");
    out.Status = r.Method == "DELETE" ? 204 : 201;
    if (r.Method != "DELETE" && r.Method != "HEAD") out.JSON(r.Body.empty() ? "{}" : r.Body, 201);
  });
  ASSERT_NE(server, nullptr);
  struct Case {
    const char* method;
    std::string body;
  } cases[] = {{"GET", ""},
               {"HEAD", ""},
               {"POST", "{\"a\":1}"},
               {"PUT", "{}"},
               {"PATCH", "[{\"op\":\"add\"}]"},
               {"DELETE", ""},
               {"DELETE", "{\"ids\":[1]}"},
               {"POST", std::string(1 << 20, 'x')}};
  for (const auto& tc : cases) {
    server->Reset();
    Request req = clientRequest(tc.method, server->BaseURL() + "/m?q=1", tc.body);
    req.Header.Set("Content-Type", "application/json");
    auto [resp, err] = DefaultClient().Do(req);
    ASSERT_EQ(err, nullptr) << tc.method << ": " << base::Text(err);
    auto got = server->Requests();
    ASSERT_EQ(got.size(), 1u) << tc.method;
    EXPECT_EQ(got[0].Method, tc.method);
    EXPECT_EQ(got[0].Target, "/m?q=1");
    EXPECT_EQ(got[0].Body.size(), tc.body.size()) << tc.method;
    EXPECT_TRUE(got[0].Body == tc.body) << tc.method;
    bool deleted = std::string(tc.method) == "DELETE";
    EXPECT_EQ(resp->StatusCode, deleted ? 204 : 201) << tc.method;
    EXPECT_EQ(resp->Status, deleted ? "204 No Content" : "201 Created") << tc.method;
    ASSERT_NE(resp->Header.Values("x-multi"), nullptr) << tc.method;
    EXPECT_EQ(*resp->Header.Values("x-multi"), (std::vector<std::string>{"one", "two"}));
    if (std::string(tc.method) == "POST" || std::string(tc.method) == "PUT") {
      EXPECT_TRUE(resp->Body == (tc.body.empty() ? "{}" : tc.body)) << tc.method;
    }
    // Nothing of curl's own making goes out.
    EXPECT_FALSE(got[0].Header.Has("Expect")) << tc.method;
    EXPECT_FALSE(got[0].Header.Has("Accept")) << tc.method;
  }
}

TEST(HTTPClient, BadRequestsAreRefusedBeforeSending) {
  auto server = FakeServer::Start(nullptr);
  ASSERT_NE(server, nullptr);
  std::string base = server->BaseURL();
  struct Case {
    std::string name;
    Request req;
    std::string want;
  };
  Request bad_value = clientRequest("GET", base + "/x");
  bad_value.Header.Set("X-Bad", "a\r\nX-Injected: 1");
  Request bad_name = clientRequest("GET", base + "/x");
  bad_name.Header.Set("X Bad", "a");
  Request ftp = clientRequest("GET", "ftp://" + server->Host() + "/x");
  Request no_host = clientRequest("GET", "/x");
  no_host.URL.Scheme = "http";
  std::vector<Case> cases = {
      {"header value with a line break", bad_value,
       "Get \"" + base + "/x\": net/http: invalid header field value for \"X-Bad\""},
      {"header name with a blank", bad_name,
       "Get \"" + base + "/x\": net/http: invalid header field name \"X Bad\""},
      {"other scheme", ftp,
       "Get \"ftp://" + server->Host() + "/x\": unsupported protocol scheme \"ftp\""},
      {"no host", no_host, "Get \"http:///x\": http: no Host in request URL"},
  };
  for (auto& tc : cases) {
    auto [resp, err] = DefaultClient().Do(tc.req);
    EXPECT_EQ(resp, nullptr) << tc.name;
    EXPECT_EQ(base::Text(err), tc.want) << tc.name;
  }
  EXPECT_EQ(server->Count(), 0u);
}

TEST(HTTPClient, ConnectionsAreReusedAndCanBeClosed) {
  auto server =
      FakeServer::Start([](const RecordedRequest&, FakeResponse& out) { out.Status = 200; });
  ASSERT_NE(server, nullptr);
  DefaultClient().CloseIdleConnections();
  for (int i = 0; i < 6; ++i) {
    if (i == 3) DefaultClient().CloseIdleConnections();
    Request req = clientRequest("GET", server->BaseURL() + "/r");
    ASSERT_EQ(DefaultClient().Do(req).err, nullptr);
  }
  auto got = server->Requests();
  ASSERT_EQ(got.size(), 6u);
  std::set<int> first = {got[0].RemotePort, got[1].RemotePort, got[2].RemotePort};
  std::set<int> second = {got[3].RemotePort, got[4].RemotePort, got[5].RemotePort};
  EXPECT_EQ(first.size(), 1u) << "one connection for sequential requests";
  EXPECT_EQ(second.size(), 1u);
  EXPECT_NE(*first.begin(), *second.begin()) << "closing idle connections opens a new one";
}

// Writes take the connection that the exchange before them left, as reads do, while it was
// used within the window; past it a write opens its own, and the reads after it take that one.
TEST(HTTPClient, WritesTakeConnectionsUsedWithinTheWindow) {
  auto server =
      FakeServer::Start([](const RecordedRequest&, FakeResponse& out) { out.Status = 200; });
  ASSERT_NE(server, nullptr);
  const std::vector<std::string> methods = {"GET",  "POST", "PUT",    "GET",
                                            "POST", "POST", "DELETE", "PATCH"};
  struct Case {
    const char* name;
    std::chrono::milliseconds window;
    size_t connections;  // opened by the sequence
  } cases[] = {{"within the window", std::chrono::hours(1), 1},
               {"the default window", std::chrono::milliseconds(-1), 1},
               {"past the window", std::chrono::milliseconds(0), 7}};
  for (const auto& tc : cases) {
    std::optional<KeptWriteWindow> window;
    if (tc.window.count() >= 0) window.emplace(tc.window);
    DefaultClient().CloseIdleConnections();
    server->Reset();
    size_t before = server->Connections();
    for (const auto& method : methods) {
      Request req = clientRequest(method, server->BaseURL() + "/w", method == "GET" ? "" : "{}");
      auto [resp, err] = DefaultClient().Do(req);
      ASSERT_EQ(err, nullptr) << tc.name << ": " << method << ": " << base::Text(err);
    }
    auto got = server->Requests();
    ASSERT_EQ(got.size(), methods.size()) << tc.name;
    EXPECT_EQ(server->Connections() - before, tc.connections) << tc.name;
    for (size_t i = 1; i < got.size(); ++i) {
      bool write = got[i].Method != "GET";
      bool same = got[i].RemotePort == got[i - 1].RemotePort;
      EXPECT_EQ(same, !write || tc.window.count() != 0)
          << tc.name << ": request " << i << " (" << got[i].Method << ")";
    }
  }
}

TEST(Dump, AuthorizationAndCredentialHeadersAreMasked) {
  std::string auth =
      "TX1-HMAC-SHA256 "
      "client_token=akab-ctok-7c1d2e3f4a5b6c7d;access_token=akab-atok-0a9b8c7d6e5f4a3b;"
      "timestamp=20261221T10:00:00+0000;nonce=5a2ffe5c-3b0f-4bd3-9a5a-2f1f0d8b5b8e;"
      "signature=BWxXqU8OsRWSn+OPEaTC/qxo4zcuc4SU9YVMpyIo7gw=";
  EXPECT_EQ(MaskHeaderValue("Authorization", auth),
            "TX1-HMAC-SHA256 client_token=akab****;access_token=akab****;"
            "timestamp=20261221T10:00:00+0000;nonce=5a2ffe5c-3b0f-4bd3-9a5a-2f1f0d8b5b8e;"
            "signature=BWxX****");
  EXPECT_EQ(MaskHeaderValue("authorization", "Bearer abcdefghijklmnopqrstuvwxyz"), "Bear****");
  EXPECT_EQ(MaskHeaderValue("X-Auth-Token", "abcdefghijklmnopqrstuvwxyz"), "abcd****");
  EXPECT_EQ(MaskHeaderValue("Cookie", "short"), "****");
  EXPECT_EQ(MaskHeaderValue("Content-Type", "application/json"), "application/json");
}

TEST(Dump, BodiesMaskCredentialMembersAndHideBinaryData) {
  struct Case {
    const char* name;
    std::string content_type;
    std::string body;
    std::string want;
  } cases[] = {
      {"credential members at any depth", "application/json",
       R"({"name":"n","tsig":{"algorithm":"hmac-sha256","secret":"c2VjcmV0LXNlY3JldC1zZWNyZXQ="},)"
       R"("users":[{"password":"hunter2-hunter2-hunter2"}]})",
       R"({"name":"n","tsig":{"algorithm":"hmac-sha256","secret":"c2Vj****"},)"
       R"("users":[{"password":"hunt****"}]})"},
      {"JSON without a JSON type", "", R"({"clientToken":"akab-ctok-7c1d2e3f4a5b6c7d"})",
       R"({"clientToken":"akab****"})"},
      {"text as it is", "text/plain", "plain value", "plain value"},
      {"broken JSON as text", "application/json", "{\"a\":", "{\"a\":"},
      {"binary data", "application/gzip", std::string("\x1f\x8b\x08\x00\x00", 5),
       "[binary body: 5 bytes]"},
      {"empty", "application/json", "", ""},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(MaskBody(tc.content_type, tc.body), tc.want) << tc.name;
  }
  std::string big(100 * 1024, 'a');
  std::string shown = MaskBody("text/plain", big);
  EXPECT_LT(shown.size(), big.size()) << "long bodies are cut";
  EXPECT_NE(shown.find("more bytes]"), std::string::npos);
}

TEST(Dump, RegisteredMembersAreMaskedAndTheRestShownAsSent) {
  const std::string body =
      "{ \"zeta\": 9007199254740993, \"action\": {\"siteKey\": \"public-site-key-0123456789\",\n"
      "  \"recaptchaKey\": \"6Lc-private-value-abcdefghijkl\", \"n\": [1.50, -0, 1e400]}}";
  // Not a credential word: shown until a client registers it.
  EXPECT_NE(MaskBody("application/json", body).find("6Lc-private-value"), std::string::npos);
  MaskJSONMembers({"RecaptchaKey"});
  EXPECT_EQ(MaskBody("application/json", body),
            R"({"zeta":9007199254740993,"action":{"siteKey":"public-site-key-0123456789",)"
            R"("recaptchaKey":"6Lc-****","n":[1.50,-0,1e400]}})");
  // Whatever the member holds is masked, at any depth; a secret member's name inside stays.
  struct Case {
    const char* name;
    std::string body;
    std::string want;
  } cases[] = {
      {"a list of texts", R"({"recaptchaKey":["6Lc-private-value-abcdefghijkl","short"]})",
       R"({"recaptchaKey":["6Lc-****","****"]})"},
      {"an object", R"({"recaptchaKey":{"x":"6Lc-private-value-abcdefghijkl","n":12}})",
       R"({"recaptchaKey":{"x":"6Lc-****","n":"****"}})"},
      {"a number", R"({"recaptchaKey":12345678901234567890,"after":1})",
       R"({"recaptchaKey":"1234****","after":1})"},
      {"a boolean and null", R"({"recaptchaKey":[true,null],"after":true})",
       R"({"recaptchaKey":["****",null],"after":true})"},
      {"nested lists, then the rest shown", R"({"recaptchaKey":[[["abc"]],{"k":[1]}],"v":"abc"})",
       R"({"recaptchaKey":[[["****"]],{"k":["****"]}],"v":"abc"})"},
      {"deeper in a list", R"({"l":[{"RECAPTCHAKEY":"abcdefghijklmnopq"},{"x":"y"}]})",
       R"({"l":[{"RECAPTCHAKEY":"abcd****"},{"x":"y"}]})"},
      {"a credential word holding a list", R"({"password":["hunter2"],"p":["hunter2"]})",
       R"({"password":["****"],"p":["hunter2"]})"},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(MaskBody("application/json", tc.body), tc.want) << tc.name;
  }
}

TEST(Dump, RequestAndResponseForms) {
  Request req = clientRequest("POST", "https://h.example/p?a=1", "{\"x\":1}");
  req.Header.Set("Content-Type", "application/json");
  EXPECT_EQ(DumpRequest(req),
            "POST /p?a=1 HTTP/1.1\nHost: h.example\nContent-Type: application/json\n"
            "Content-Length: 7\n\n{\"x\":1}");
  Response resp;
  resp.Proto = "HTTP/2";
  resp.Status = "404 Not Found";
  resp.Header.Set("Content-Type", "application/problem+json");
  resp.Body = R"({"title":"Not Found"})";
  EXPECT_EQ(DumpResponse(resp),
            "HTTP/2 404 Not Found\nContent-Type: application/problem+json\n\n"
            R"({"title":"Not Found"})");
}

}  // namespace
}  // namespace session
