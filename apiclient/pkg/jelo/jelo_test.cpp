// UpdateEdgeHostname against a loopback fake API.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apiclient/pkg/jelo/jelo.h"
#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/fmt/fmt.h"

namespace jelo {
namespace {

using session::testing::FakeAPI;
using session::testing::RecordedRequest;

// The two placeholders match whatever zone and record name a test sends, so one registered reply
// also serves the escaped name.
constexpr const char* kEdgeHostname = "/jelo/v1/dns-zones/{dnsZone}/edge-hostnames/{recordName}";

// Gives each test its own fake API and a client on it, so request counts and replies do not carry
// over between tests.
class Jelo : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    // The default answer, for tests that only look at the request. A later Reply for the same
    // method and path takes its place, which is how tests choose another body or status.
    api_->Reply("PATCH", kEdgeHostname, "{}", 202);
    client_ = Client(session::testing::NewSession(api_->server()));
  }
  // GoogleTest runs this even after the fatal assertion in SetUp has failed, so api_ can still be
  // null here.
  void TearDown() override {
    // Every request went to the operation's method and path.
    if (api_) {
      EXPECT_EQ(api_->Unrouted().size(), 0u);
    }
  }
  // With no request recorded this gives an empty record, so a test fails on its comparisons
  // instead of calling back() on an empty list.
  RecordedRequest last() const {
    auto all = api_->Requests();
    return all.empty() ? RecordedRequest{} : all.back();
  }

  // A request that passes Validate with every field set; tests change their own copy to reach one
  // case.
  static UpdateEdgeHostnameRequest request() {
    return {.DNSZone = "korveledge.net",
            .RecordName = "www.example.com",
            .StatusUpdateEmail = {"a@example.com", "b@example.com"},
            .Comments = "change /ipVersionBehavior to IPV6_IPV4_DUALSTACK",
            .Body = {{.Op = PatchOpReplace,
                      .Path = PatchPathIPVersionBehavior,
                      .Value = "IPV6_IPV4_DUALSTACK"}}};
  }

  std::unique_ptr<FakeAPI> api_;
  std::shared_ptr<JELO> client_;
};

TEST_F(Jelo, SendsAJSONPatch) {
  api_->Reply("PATCH", kEdgeHostname, R"({"action":"EDIT","changeId":"chg_1","status":"PENDING"})",
              202);
  auto [out, err] = client_->UpdateEdgeHostname(base::Background(), request());
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(out.ChangeID, "chg_1");
  EXPECT_EQ(out.Status, "PENDING");
  RecordedRequest r = last();
  EXPECT_EQ(r.Method, "PATCH");
  EXPECT_EQ(r.Path, "/jelo/v1/dns-zones/korveledge.net/edge-hostnames/www.example.com");
  // The query is parsed so that the order of the two parameters does not matter; the count of 2
  // shows that nothing else was sent.
  auto q = tavrix::ParseQuery(r.RawQuery);
  EXPECT_EQ(q.All().size(), 2u);
  EXPECT_EQ(q.Get("statusUpdateEmail"), "a@example.com,b@example.com");
  EXPECT_EQ(q.Get("comments"), "change /ipVersionBehavior to IPV6_IPV4_DUALSTACK");
  EXPECT_EQ(r.Header.Get("Content-Type"), "application/json-patch+json");
  EXPECT_EQ(r.Body,
            R"([{"op":"replace","path":"/ipVersionBehavior","value":"IPV6_IPV4_DUALSTACK"}])");
}

// Comparing the whole Target also proves that no "?" is left once both optional values are empty.
// The "/", "?" and "#" in the name become %2F, %3F and %23, so it stays a single segment.
TEST_F(Jelo, LeavesOutEmptyQueryValuesAndEscapesSegments) {
  auto req = request();
  req.StatusUpdateEmail.clear();
  req.Comments.clear();
  req.RecordName = "a/b?c#d";
  ASSERT_EQ(client_->UpdateEdgeHostname(base::Background(), req).err, nullptr);
  EXPECT_EQ(last().Target, "/jelo/v1/dns-zones/korveledge.net/edge-hostnames/a%2Fb%3Fc%23d");

  // Escaping leaves ".." unchanged, so it is refused instead. The unchanged count shows that the
  // error comes before anything is sent.
  req.RecordName = "..";
  size_t before = api_->Count();
  auto err = client_->UpdateEdgeHostname(base::Background(), req).err;
  EXPECT_EQ(base::Text(err),
            "update edge hostname: failed to parse url: invalid path segment \"..\"");
  EXPECT_EQ(api_->Count(), before);
}

TEST_F(Jelo, AnotherStatusCarriesTheRecord) {
  api_->Reply("PATCH", kEdgeHostname,
              R"({"type":"bad","title":"Bad Request","detail":"ttl","status":400})", 400);
  auto err = client_->UpdateEdgeHostname(base::Background(), request()).err;
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(base::Text(err),
            "update edge hostname: API error: \n{\n\t\"type\": \"bad\",\n\t\"title\": \"Bad "
            "Request\",\n\t\"detail\": \"ttl\",\n\t\"status\": 400\n}");
  EXPECT_TRUE(base::Is(err, ErrUpdateEdgeHostname));
  auto record = base::As<Error>(err);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Status, 400);

  // 200 is an error too, although the body would decode: the operation lists 202 as its one
  // accepted status.
  api_->Reply("PATCH", kEdgeHostname, R"({"changeId":"chg_1"})", 200);
  EXPECT_NE(client_->UpdateEdgeHostname(base::Background(), request()).err, nullptr);
}

// One call reports all five failures. The text orders them by name, so Body comes first although
// Validate checks it last, and the element's own failures are nested in braces below it.
TEST_F(Jelo, RefusesABadRequestBeforeSending) {
  UpdateEdgeHostnameRequest req;
  req.Body = {{.Op = "add", .Path = "/name"}};
  size_t before = api_->Count();
  auto err = client_->UpdateEdgeHostname(base::Background(), req).err;
  EXPECT_EQ(base::Text(err),
            "update edge hostname: struct validation: Body[0]: {\n\tOp: must be a valid value\n"
            "\tPath: must be a valid value\n\tValue: cannot be blank\n}\nDNSZone: cannot be "
            "blank\nRecordName: cannot be blank");
  EXPECT_TRUE(base::Is(err, ErrUpdateEdgeHostname));
  EXPECT_TRUE(base::Is(err, ErrStructValidation));
  EXPECT_EQ(api_->Count(), before);
}

// Does not use the fixture, whose fake API lives as long as the test. Here the API is destroyed at
// the end of the inner block while the session stays, so the exchange itself fails. The request
// has no Body and still gets past validation.
TEST(JeloTransport, FailedExchange) {
  std::shared_ptr<session::Session> sess;
  {
    auto api = FakeAPI::Start();
    ASSERT_NE(api, nullptr);
    sess = session::testing::NewSession(api->server());
  }
  UpdateEdgeHostnameRequest req{.DNSZone = "z", .RecordName = "r"};
  auto err = Client(sess)->UpdateEdgeHostname(base::Background(), req).err;
  ASSERT_NE(err, nullptr);
  // rfind with position 0 is a prefix test; the rest of the text comes from the transport and is
  // not fixed.
  EXPECT_EQ(base::Text(err).rfind("update edge hostname: request failed: ", 0), 0u)
      << base::Text(err);
  EXPECT_TRUE(base::Is(err, ErrUpdateEdgeHostname));
}

}  // namespace
}  // namespace jelo
