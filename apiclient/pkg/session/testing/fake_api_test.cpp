/*
 * Tests the fake API over real loopback connections, and PathPattern and ObjectStore on their own.
 * The server tests start a FakeAPI of their own, register routes or canned errors, send requests
 * through the send helper or a TLS client, and check the answers and, in several cases, what the
 * API recorded.
 */
#include "apiclient/pkg/session/testing/fake_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

namespace session::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using json = nlohmann::json;

struct Answer {
  int status = 0;
  std::string body;
};

// Opens a new client for each call and takes the port from the text after the last colon of
// Host(). A method other than POST, PUT or DELETE goes out as GET. A transport failure gives
// status -1, which no HTTP answer has.
Answer send(FakeAPI& api, const std::string& method, const std::string& target,
            const std::string& body = "") {
  httplib::Client c("127.0.0.1", std::stoi(api.Host().substr(api.Host().rfind(':') + 1)));
  httplib::Result r = method == "POST"     ? c.Post(target, body, "application/json")
                      : method == "PUT"    ? c.Put(target, body, "application/json")
                      : method == "DELETE" ? c.Delete(target)
                                           : c.Get(target);
  if (!r) return {-1, "transport error"};
  return {r->status, r->body};
}

// The cases cover empty, extra and lacking segments. "x%2F1" stays one segment because the path is
// split without decoding it, so the escaped slash does not separate anything.
TEST(PathPattern, NamedSegmentsAndTheRest) {
  struct Case {
    const char* pattern;
    const char* path;
    bool match;
    std::map<std::string, std::string> params;
  } cases[] = {
      {"/a/{id}/b", "/a/x1/b", true, {{"id", "x1"}}},
      {"/a/{id}/b", "/a/x1/c", false, {}},
      {"/a/{id}/b", "/a//b", false, {}},
      {"/a/{id}", "/a/x1/b", false, {}},
      {"/a/{id}/b", "/a/x1", false, {}},
      {"/a/{id}/{v}", "/a/x%2F1/3", true, {{"id", "x%2F1"}, {"v", "3"}}},
      {"/a/{rest...}", "/a/b/c/d", true, {{"rest", "b/c/d"}}},
      {"/a/{rest...}", "/a", false, {}},
      {"/a/b", "/a/b", true, {}},
      {"/a/b", "/a/b/", false, {}},
  };
  for (const auto& c : cases) {
    auto got = PathPattern(c.pattern).Match(c.path);
    EXPECT_EQ(got.has_value(), c.match) << c.pattern << " " << c.path;
    // A failed EXPECT does not stop the test, so this check keeps an empty result from being
    // dereferenced.
    if (got && c.match) {
      EXPECT_EQ(*got, c.params) << c.pattern << " " << c.path;
    }
  }
}

TEST(FakeAPI, RoutesByMethodAndPatternMostLiteralFirst) {
  auto api = FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  api->Handle("GET", "/v1/items/{id}", [](const Call& c, FakeResponse& out) {
    // The JSON library keeps object keys sorted, so dump writes id, q, route whatever the order
    // here, and the expected body below follows that.
    out.JSON(json{{"route", "one"}, {"id", c.Param("id")}, {"q", c.Query("k")}}.dump());
  });
  // Three literal segments beat the two of "/v1/items/{id}", so this route answers although the
  // other one matches too.
  api->Reply("GET", "/v1/items/special", R"({"route":"special"})");
  api->Reply("*", "/v1/any", R"({"route":"any"})", 202);
  api->Handle("POST", "/v1/items", [](const Call& c, FakeResponse& out) {
    out.JSON(json{{"echo", c.JSON().value("name", "")}}.dump(), 201);
  });

  struct Case {
    const char* method;
    const char* target;
    int status;
    std::string body;
  } cases[] = {
      {"GET", "/v1/items/a7?k=x%20y", 200, R"({"id":"a7","q":"x y","route":"one"})"},
      {"GET", "/v1/items/special", 200, R"({"route":"special"})"},
      {"DELETE", "/v1/any", 202, R"({"route":"any"})"},
      {"POST", "/v1/items", 201, R"({"echo":"n1"})"},
  };
  for (const auto& c : cases) {
    auto got = send(*api, c.method, c.target, R"({"name":"n1"})");
    EXPECT_EQ(got.status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(got.body, c.body) << c.method << " " << c.target;
  }
  EXPECT_TRUE(api->Unrouted().empty());

  // The same method and pattern replaces the route.
  api->Reply("GET", "/v1/items/{id}", R"({"route":"two"})");
  EXPECT_EQ(send(*api, "GET", "/v1/items/a7").body, R"({"route":"two"})");
}

TEST(FakeAPI, UnroutedRequestsAreRecordedAndAnswered404) {
  auto api = FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  api->Reply("GET", "/v1/items", "{}");
  auto got = send(*api, "PUT", "/v1/items?x=1", "{}");
  EXPECT_EQ(got.status, 404);
  // The answer names the path without the query, while the recorded request keeps "x=1".
  EXPECT_THAT(got.body, HasSubstr(std::string(kUnroutedTitle) + ": PUT /v1/items"));
  EXPECT_EQ(json::parse(got.body)["statusCode"], 404);
  // An ASSERT, because the next check indexes the list and needs an entry there.
  ASSERT_EQ(api->Unrouted().size(), 1u);
  EXPECT_EQ(api->Unrouted()[0].RawQuery, "x=1");
  EXPECT_THAT(api->Sent(), ElementsAre("PUT /v1/items"));
  api->Reset();
  EXPECT_TRUE(api->Unrouted().empty());
  EXPECT_TRUE(api->Requests().empty());
}

TEST(FakeAPI, CannedErrorsComeBeforeRoutesAndCanRunOut) {
  auto api = FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  api->Reply("*", "/v1/items/{id}", R"({"ok":true})");
  api->Fail("PUT", "/v1/items/{id}", 500, R"({"title":"boom"})", 2);
  api->FailWhen([](const RecordedRequest& r) { return r.Path.ends_with("/blocked"); }, 403,
                R"({"title":"no"})");
  std::vector<int> statuses;
  for (int i = 0; i < 3; ++i) statuses.push_back(send(*api, "PUT", "/v1/items/a", "{}").status);
  // The first two requests use up the count of 2, so the third reaches the route.
  EXPECT_THAT(statuses, ElementsAre(500, 500, 200));
  EXPECT_EQ(send(*api, "GET", "/v1/items/a").status, 200);
  EXPECT_EQ(send(*api, "GET", "/v1/items/blocked").status, 403);
  // Routes survive this call, so the path that was just refused now gets the route's 200.
  api->ClearFailures();
  EXPECT_EQ(send(*api, "GET", "/v1/items/blocked").status, 200);
  // Requests answered by a canned error are logged as well: three PUTs count although just one
  // reached the route.
  EXPECT_EQ(api->RequestsMatching("PUT", "/v1/items/{id}").size(), 3u);
  EXPECT_EQ(api->RequestsTo("GET", "/v1/items/blocked").size(), 2u);
}

TEST(FakeAPI, ServesOverTLS) {
  auto api = FakeAPI::Start(/*tls=*/true);
  ASSERT_NE(api, nullptr);
  api->Reply("GET", "/v1/ping", R"({"pong":1})");
  httplib::SSLClient c("127.0.0.1", std::stoi(api->Host().substr(api->Host().rfind(':') + 1)));
  // The certificate signs itself, so the client trusts it by loading that same file as its CA.
  c.set_ca_cert_path(FakeServer::CAFile().c_str());
  auto r = c.Get("/v1/ping");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, R"({"pong":1})");
  EXPECT_EQ(api->BaseURL().rfind("https://", 0), 0u);
}

TEST(ObjectStore, CreateGetListUpdateDelete) {
  ObjectStore store("prp_");
  EXPECT_EQ(store.Create({{"name", "a"}}), "prp_1");
  EXPECT_EQ(store.Create({{"name", "b"}}), "prp_2");
  // Storing under a chosen identifier leaves the counter at 2, so the next Create gives "prp_3",
  // not "prp_10".
  store.Put("prp_9", {{"name", "c"}});
  EXPECT_TRUE(store.Update("prp_1", [](json& o) { o["name"] = "a2"; }));
  EXPECT_FALSE(store.Update("prp_5", [](json&) {}));
  EXPECT_EQ(store.Get("prp_1")->value("name", ""), "a2");
  EXPECT_FALSE(store.Get("prp_5").has_value());
  EXPECT_TRUE(store.Delete("prp_2"));
  EXPECT_FALSE(store.Delete("prp_2"));
  std::vector<std::string> ids;
  for (const auto& [id, obj] : store.List()) ids.push_back(id);
  EXPECT_THAT(ids, ElementsAre("prp_1", "prp_9"));
  // Identifiers are never reused, even after a deletion.
  EXPECT_EQ(store.Create({}), "prp_3");
  EXPECT_EQ(store.Size(), 3u);
  store.Clear();
  EXPECT_EQ(store.Create({}), "prp_1");
}

}  // namespace
}  // namespace session::testing
