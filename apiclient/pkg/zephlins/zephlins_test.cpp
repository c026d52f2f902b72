// The edge-logic policy client against a loopback fake API: every operation's request, its
// accepted statuses, its check texts and the error record of a refusal.
#include "apiclient/pkg/zephlins/zephlins.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"

namespace zephlins {
namespace {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

using Answer = session::testing::QueuedAnswer;

// Has no statusCode member, so the status that shows up in an error's text can only come from the
// HTTP answer. That lets the same body serve for 200, 400, 404 and 409.
const std::string kProblem =
    R"({"type":"/zephlins/not-found","title":"Not Found","detail":"gone"})";

// The text of the Error record of kProblem with the given status.
std::string problemText(int status) {
  // The text is pinned to the byte: a space before the first line break, one tab of indent, and
  // the members in the order type, title, detail, statusCode. problemText(404) thus ends in
  // "statusCode": 404, a line break and the closing brace.
  return "API error: \n{\n\t\"type\": \"/zephlins/not-found\",\n\t\"title\": \"Not Found\",\n\t"
         "\"detail\": \"gone\",\n\t\"statusCode\": " +
         std::to_string(status) + "\n}";
}

// Googletest builds a new fixture for each TEST_F, so tests share no server, answers or client.
// The rows inside one test do share them, which is why the table loops reset the server before
// each row.
class ZephlinsClient : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = FakeAPI::Start();
    // A fatal failure here ends SetUp and keeps the test body from running; without it the next
    // line would dereference a null server.
    ASSERT_NE(api_, nullptr);
    queue_ = std::make_unique<session::testing::AnswerQueue>(*api_);
    client_ = Client(session::testing::NewSession(api_->server()));
  }
  // Answers are used up in order, one for each request. A row that passes an empty list expects
  // its call to fail before anything is sent.
  void answer(std::vector<Answer> answers) { queue_->Set(std::move(answers)); }
  // Each entry is the method, a space, and the path with its query still escaped, such as "GET
  // /zephlins/api/v2/origins/..%2Fa%3Fb". Bodies are not part of it and are read from
  // api_->Requests().
  std::vector<std::string> sent() const { return queue_->Sent(); }

  // Members are destroyed in reverse order, so the client and the queue go before the server they
  // were built on. Keep the server declared first.
  std::unique_ptr<FakeAPI> api_;
  std::unique_ptr<session::testing::AnswerQueue> queue_;
  std::shared_ptr<Zephlins> client_;
};

// Drops the value, so that operations with different result types fit the one std::function type
// of the tables. The delete and remove operations already return a bare error and do without it.
// The error is returned by value and so outlives the temporary Result.
template <class T>
base::error errOf(const base::Result<T>& r) {
  return r.err;
}

// Each row makes one call and compares three things: the error text, the requests that reached the
// server and, where given, the body. Rows named "check" have neither answers nor requests, which
// proves that the refusal came before sending.
TEST_F(ZephlinsClient, EveryOperationsRequestAndTexts) {
  // Rows are filled by position. The last two members both accept a string literal, so a body and
  // an error text written in the wrong order would still compile.
  struct Case {
    std::string name;
    std::function<base::error(Zephlins&)> call;
    std::vector<Answer> answers;
    std::vector<std::string> sent;
    // Unset means that the row does not compare the body; "" is a real expectation, that the body
    // is empty, as in the first ListPolicies row.
    std::optional<std::string> body;  // of the request
    std::string err;                  // "" for success
  };
  const auto ctx = base::Background();
  const std::string policies = "/zephlins/api/v2/policies";
  const std::string origins = "/zephlins/api/v2/origins";
  ActivatePolicyVersionRequest activate;
  activate.PolicyID = 7;
  activate.Version = 2;
  // Shows up in neither the expected query nor the expected body of the policy activation. The
  // load balancer activation differs: it always writes async into its query.
  activate.Async = true;
  activate.Network = "staging";
  activate.AdditionalPropertyNames = {"www.example.com"};
  // Only the continent is out of its list. Longitude 0 is a real coordinate and must not count as
  // blank, so the expected text names Continent alone.
  DataCenter dc{.Continent = "XX",
                .Country = "US",
                .Latitude = 1.5,
                .Longitude = 0,
                .OriginID = "dc-1",
                .Percent = 100};
  LoadBalancerVersion badVersion;
  badVersion.DataCenters = {dc};
  // Port 0 does count as blank. The failure is reported as plain "Port", with no LivenessSettings
  // before it, while data center failures are nested under their index. The interval left unset
  // draws no complaint, and HTTP, unlike TCP, asks for no request or response string.
  badVersion.LivenessSettings = LivenessSettings{.Path = "/", .Port = 0, .Protocol = "HTTP"};

  // The lambdas capture by reference and run only in the loop at the end, so the locals above must
  // stay alive and unchanged until then.
  std::vector<Case> cases = {
      {"ListPolicies with an empty request",
       [&](Zephlins& c) { return errOf(c.ListPolicies(ctx, {})); },
       {{200, "[]"}},
       {"GET " + policies + "?includeDeleted=false&offset=0"},
       "",
       ""},
      {"ListPolicies with zephlin id 0 and a page",
       [&](Zephlins& c) {
         // ZephlinID is sent when it is present, whatever its value, so 0 gives zephlinId=0 while
         // the empty request above leaves the key out. Offset and IncludeDeleted are written in
         // both cases. Keys come out in alphabetical order, not in the order of the operation's
         // row, so the expected strings must be sorted as well.
         return errOf(c.ListPolicies(ctx, {.ZephlinID = 0, .Offset = 1000, .PageSize = 1000}));
       },
       {{200, "[]"}},
       {"GET " + policies + "?includeDeleted=false&offset=1000&pageSize=1000&zephlinId=0"},
       std::nullopt,
       ""},
      {"GetPolicy",
       [&](Zephlins& c) { return errOf(c.GetPolicy(ctx, {.PolicyID = 7})); },
       {{200, R"({"policyId":7})"}},
       {"GET " + policies + "/7"},
       std::nullopt,
       ""},
      {"GetPolicy refused",
       [&](Zephlins& c) { return errOf(c.GetPolicy(ctx, {.PolicyID = 7})); },
       {{404, kProblem}},
       {"GET " + policies + "/7"},
       std::nullopt,
       "get policy: " + problemText(404)},
      {"CreatePolicy",
       [&](Zephlins& c) {
         // A GroupID of 0 is left out of the body, but ZephlinID is written even when it is 0, as
         // the next row shows with "zephlinId":0. The highest ZephlinID the check lets through is
         // 13, so 9 passes and 14 is refused below.
         return errOf(c.CreatePolicy(ctx, {.Name = "p_1", .ZephlinID = 9, .GroupID = 0}));
       },
       {{201, R"({"policyId":8})"}},
       {"POST " + policies},
       R"({"name":"p_1","zephlinId":9})",
       ""},
      {"CreatePolicy answered 200",
       [&](Zephlins& c) { return errOf(c.CreatePolicy(ctx, {.Name = "p", .GroupID = 5})); },
       {{200, "{}"}},
       {"POST " + policies},
       R"({"name":"p","zephlinId":0,"groupId":5})",
       "create policy: API error: \n{\n\t\"statusCode\": 200\n}"},
      {"CreatePolicy check",
       [&](Zephlins& c) { return errOf(c.CreatePolicy(ctx, {.Name = "a-b", .ZephlinID = 14})); },
       {},
       {},
       std::nullopt,
       "create policy: struct validation: Name: must be in a valid format; ZephlinID: must be no "
       "greater than 13."},
      {"RemovePolicy",
       [&](Zephlins& c) { return c.RemovePolicy(ctx, {.PolicyID = 7}); },
       {{204, ""}},
       {"DELETE " + policies + "/7"},
       std::nullopt,
       ""},
      {"RemovePolicy answered 200",
       [&](Zephlins& c) { return c.RemovePolicy(ctx, {.PolicyID = 7}); },
       {{200, kProblem}},
       {"DELETE " + policies + "/7"},
       std::nullopt,
       "remove policy: " + problemText(200)},
      {"UpdatePolicy with nothing set",
       [&](Zephlins& c) {
         UpdatePolicyRequest req;
         // The policy id goes into the path only. With no other field set the body is still sent,
         // as an empty object.
         req.PolicyID = 7;
         return errOf(c.UpdatePolicy(ctx, req));
       },
       {{200, "{}"}},
       {"PUT " + policies + "/7"},
       "{}",
       ""},
      {"ListPolicyVersions",
       [&](Zephlins& c) { return errOf(c.ListPolicyVersions(ctx, {.PolicyID = 7})); },
       {{200, "[]"}},
       {"GET " + policies +
        "/7/versions?includeActivations=false&includeDeleted=false&includeRules=false&offset=0"},
       std::nullopt,
       ""},
      {"ListPolicyVersions check",
       [&](Zephlins& c) { return errOf(c.ListPolicyVersions(ctx, {.Offset = -1})); },
       {},
       {},
       std::nullopt,
       "list policy versions: struct validation:\nOffset: must be no less than 0\nPolicyID: "
       "cannot be blank"},
      {"GetPolicyVersion",
       [&](Zephlins& c) { return errOf(c.GetPolicyVersion(ctx, {.PolicyID = 7, .Version = 2})); },
       {{200, "{}"}},
       {"GET " + policies + "/7/versions/2?omitRules=false"},
       std::nullopt,
       ""},
      {"CreatePolicyVersion with unset rules",
       [&](Zephlins& c) {
         // Rules that were never set are sent as null and not left out, whereas an empty
         // MatchRuleFormat disappears from the body. Compare the update row below, where rules set
         // up empty are sent as [].
         CreatePolicyVersionRequest req;
         req.PolicyID = 7;
         return errOf(c.CreatePolicyVersion(ctx, req));
       },
       {{201, "{}"}},
       {"POST " + policies + "/7/versions"},
       R"({"matchRules":null})",
       ""},
      {"CreatePolicyVersion check",
       [&](Zephlins& c) {
         CreatePolicyVersionRequest req;
         req.PolicyID = 7;
         // The only value at fault: the format may be "1.0" or empty, and the missing rules draw
         // no complaint, so the expected text has a single line.
         req.MatchRuleFormat = "2.0";
         return errOf(c.CreatePolicyVersion(ctx, req));
       },
       {},
       {},
       std::nullopt,
       "create policy versions: struct validation:\nMatchRuleFormat: value '2.0' is invalid. Must "
       "be one of: '1.0' or '' (empty)"},
      {"UpdatePolicyVersion with rules set up empty",
       [&](Zephlins& c) {
         UpdatePolicyVersionRequest req;
         req.PolicyID = 7;
         req.Version = 1;
         req.MatchRuleFormat = "1.0";
         // Set but without entries, which the body must tell apart from unset: [] here against
         // null in the create row. The update also writes "deleted":false, which the create body
         // does not have.
         req.MatchRules = MatchRules::Empty();
         return errOf(c.UpdatePolicyVersion(ctx, req));
       },
       {{200, "{}"}},
       {"PUT " + policies + "/7/versions/1"},
       R"({"matchRuleFormat":"1.0","matchRules":[],"deleted":false})",
       ""},
      {"DeletePolicyVersion",
       [&](Zephlins& c) { return c.DeletePolicyVersion(ctx, {.PolicyID = 7, .Version = 1}); },
       {{204, ""}},
       {"DELETE " + policies + "/7/versions/1"},
       std::nullopt,
       ""},
      {"DeletePolicyVersion answered 200",
       [&](Zephlins& c) { return c.DeletePolicyVersion(ctx, {.PolicyID = 7, .Version = 1}); },
       {{200, kProblem}},
       {"DELETE " + policies + "/7/versions/1"},
       std::nullopt,
       "delete policy versions: " + problemText(200)},
      {"GetPolicyProperties",
       [&](Zephlins& c) { return errOf(c.GetPolicyProperties(ctx, {.PolicyID = 7})); },
       {{200, "{}"}},
       {"GET " + policies + "/7/properties"},
       std::nullopt,
       ""},
      {"DeletePolicyProperty without a network",
       [&](Zephlins& c) { return c.DeletePolicyProperty(ctx, {.PolicyID = 7, .PropertyID = 3}); },
       {{204, ""}},
       {"DELETE " + policies + "/7/properties/3?async=true"},
       std::nullopt,
       ""},
      {"DeletePolicyProperty refused: the status alone",
       [&](Zephlins& c) {
         // The answer carries a full problem body, yet the expected text ends in the bare status
         // 409, because this operation reports nothing else of a refusal. The query has async=true
         // although the request sets no such thing; network is added only when it is not empty.
         return c.DeletePolicyProperty(ctx, {.PolicyID = 7, .PropertyID = 3, .Network = "staging"});
       },
       {{409, kProblem}},
       {"DELETE " + policies + "/7/properties/3?async=true&network=staging"},
       std::nullopt,
       "delete policy property: 409"},
      {"DeletePolicyProperty check",
       [&](Zephlins& c) { return c.DeletePolicyProperty(ctx, {}); },
       {},
       {},
       std::nullopt,
       "delete policy property: struct validation:\nPolicyID: cannot be blank\nPropertyID: cannot "
       "be blank"},
      {"ListPolicyActivations",
       [&](Zephlins& c) {
         // A space in a query value becomes "+", while a path segment uses percent escapes, as in
         // the GetOrigin row with "../a?b". The empty network is left out.
         return errOf(c.ListPolicyActivations(ctx, {.PolicyID = 7, .PropertyName = "a b"}));
       },
       {{200, "[]"}},
       {"GET " + policies + "/7/activations?propertyName=a+b"},
       std::nullopt,
       ""},
      {"ListPolicyActivations check",
       [&](Zephlins& c) {
         // Requests take only the short name "prod". The long spelling is understood in answers
         // alone, where PolicyActivationNetwork turns it into "prod".
         return errOf(c.ListPolicyActivations(ctx, {.PolicyID = 7, .Network = "production"}));
       },
       {},
       {},
       std::nullopt,
       "list policy activations: struct validation:\nNetwork: value 'production' is invalid. Must "
       "be one of: 'staging', 'prod' or '' (empty)"},
      {"ActivatePolicyVersion accepted with 202",
       [&](Zephlins& c) { return errOf(c.ActivatePolicyVersion(ctx, activate)); },
       {{202, "[]"}},
       {"POST " + policies + "/7/versions/2/activations"},
       R"({"network":"staging","additionalPropertyNames":["www.example.com"]})",
       ""},
      {"ActivatePolicyVersion accepted with 204",
       [&](Zephlins& c) { return errOf(c.ActivatePolicyVersion(ctx, activate)); },
       {{204, ""}},
       {"POST " + policies + "/7/versions/2/activations"},
       std::nullopt,
       ""},
      {"ActivatePolicyVersion refused",
       [&](Zephlins& c) { return errOf(c.ActivatePolicyVersion(ctx, activate)); },
       {{400, kProblem}},
       {"POST " + policies + "/7/versions/2/activations"},
       std::nullopt,
       "activate policy version: " + problemText(400)},
      // Both numbers of the path are decimal, so no value fails the path or the request built
      // from it: the operation's own texts for those two failures cannot be reached.
      {"ActivatePolicyVersion with the most negative numbers",
       [&](Zephlins& c) {
         // A copy, because activate is captured by reference and a change to it would reach every
         // row that runs later.
         ActivatePolicyVersionRequest req = activate;
         req.PolicyID = std::numeric_limits<int64_t>::min();
         req.Version = -1;
         return errOf(c.ActivatePolicyVersion(ctx, req));
       },
       {{202, "[]"}},
       {"POST " + policies + "/-9223372036854775808/versions/-1/activations"},
       std::nullopt,
       ""},
      {"ActivatePolicyVersion check",
       [&](Zephlins& c) {
         // Two fields fail at once and both are reported, sorted by name and with RequestBody in
         // front. The valid path numbers add no line. An empty network is no choice here, unlike
         // in the list filter, whose text also offers '' (empty).
         ActivatePolicyVersionRequest req;
         req.PolicyID = 7;
         req.Version = 2;
         req.Network = "production";
         return errOf(c.ActivatePolicyVersion(ctx, req));
       },
       {},
       {},
       std::nullopt,
       "activate policy version: struct validation:\nRequestBody.AdditionalPropertyNames: cannot "
       "be blank\nRequestBody.Network: value 'production' is invalid. Must be one of: 'staging' "
       "or 'prod'"},
      {"ListOrigins of every type",
       [&](Zephlins& c) { return errOf(c.ListOrigins(ctx, {})); },
       {{200, "[]"}},
       {"GET " + origins},
       std::nullopt,
       ""},
      {"ListOrigins of one type",
       [&](Zephlins& c) { return errOf(c.ListOrigins(ctx, {.Type = "CUSTOMER"})); },
       {{200, "[]"}},
       {"GET " + origins + "?type=CUSTOMER"},
       std::nullopt,
       ""},
      {"ListOrigins check",
       [&](Zephlins& c) { return errOf(c.ListOrigins(ctx, {.Type = "customer"})); },
       {},
       {},
       std::nullopt,
       "list origins: struct validation:\nType: value 'customer' is invalid. Must be one of: "
       "'CUSTOMER', 'APPLICATION_LOAD_BALANCER', 'BROVANE' or '' (empty)"},
      {"GetOrigin with an identifier that is a path",
       [&](Zephlins& c) { return errOf(c.GetOrigin(ctx, {.OriginID = "../a?b"})); },
       {{200, "{}"}},
       {"GET " + origins + "/..%2Fa%3Fb"},
       std::nullopt,
       ""},
      {"GetOrigin without an identifier",
       [&](Zephlins& c) { return errOf(c.GetOrigin(ctx, {})); },
       {},
       {},
       std::nullopt,
       "get origin: failed to parse url: invalid path segment \"\""},
      {"CreateOrigin",
       [&](Zephlins& c) { return errOf(c.CreateOrigin(ctx, {.OriginID = "alb_1"})); },
       {{201, "{}"}},
       {"POST " + origins},
       R"({"originId":"alb_1"})",
       ""},
      {"CreateOrigin check",
       [&](Zephlins& c) {
         // Both ends are tested in one request: 300 bytes against a limit of 255 for the
         // description, and 1 byte against a minimum of 2 for the id. The lines are sorted by
         // field name, so Description comes before OriginID although the request sets the id
         // first.
         return errOf(
             c.CreateOrigin(ctx, {.OriginID = "a", .Description = {std::string(300, 'd')}}));
       },
       {},
       {},
       std::nullopt,
       "create origin: struct validation:\nDescription: the length must be no more than "
       "255\nOriginID: the length must be between 2 and 63"},
      {"UpdateOrigin with an empty description",
       [&](Zephlins& c) { return errOf(c.UpdateOrigin(ctx, {.OriginID = "alb_1"})); },
       {{200, "{}"}},
       {"PUT " + origins + "/alb_1"},
       "{}",
       ""},
      {"ListLoadBalancerActivations with every filter",
       [&](Zephlins& c) {
         // Network, latestOnly and the two page fields are each left out when unset, so this row
         // sets all four to see every key. The expected query is again in alphabetical order.
         return errOf(c.ListLoadBalancerActivations(ctx, {.OriginID = "alb_1",
                                                          .Network = "prod",
                                                          .LatestOnly = true,
                                                          .PageSize = 10,
                                                          .Page = 2}));
       },
       {{200, "[]"}},
       {"GET " + origins + "/alb_1/activations?latestOnly=true&network=prod&page=2&pageSize=10"},
       std::nullopt,
       ""},
      {"ListLoadBalancerActivations check",
       [&](Zephlins& c) {
         // The list filter wants the lower case names 'staging' and 'prod', while activating a
         // load balancer version wants 'STAGING' or 'PRODUCTION'. Each operation refuses the
         // other's spelling, as this row and the activation check below show.
         return errOf(
             c.ListLoadBalancerActivations(ctx, {.OriginID = "alb_1", .Network = "STAGING"}));
       },
       {},
       {},
       std::nullopt,
       "list load balancer activations: struct validation:\nNetwork: value 'STAGING' is invalid. "
       "Must be one of: 'staging', 'prod' or '' (empty)"},
      {"ActivateLoadBalancerVersion",
       [&](Zephlins& c) {
         // The body holds the network and the version; the origin id goes into the path only.
         // Async is not set, yet the query still says async=false.
         ActivateLoadBalancerVersionRequest req;
         req.OriginID = "alb_1";
         req.Network = "STAGING";
         req.Version = 1;
         return errOf(c.ActivateLoadBalancerVersion(ctx, req));
       },
       {{200, "{}"}},
       {"POST " + origins + "/alb_1/activations?async=false"},
       R"({"network":"STAGING","version":1})",
       ""},
      {"ActivateLoadBalancerVersion answered 204",
       [&](Zephlins& c) {
         // The version stays 0, which the check accepts, so the request does go out. The answer
         // 204 is then refused, because this operation takes 200 only, while the policy activation
         // accepts every status below 400. With no body to read, the record holds nothing but the
         // status.
         ActivateLoadBalancerVersionRequest req;
         req.OriginID = "alb_1";
         req.Network = "STAGING";
         return errOf(c.ActivateLoadBalancerVersion(ctx, req));
       },
       {{204, ""}},
       {"POST " + origins + "/alb_1/activations?async=false"},
       std::nullopt,
       "activate load balancer version: API error: \n{\n\t\"statusCode\": 204\n}"},
      {"ActivateLoadBalancerVersion check",
       [&](Zephlins& c) {
         ActivateLoadBalancerVersionRequest req;
         req.OriginID = "alb_1";
         req.Network = "staging";
         // One below the lowest accepted version, 0.
         req.Version = -1;
         return errOf(c.ActivateLoadBalancerVersion(ctx, req));
       },
       {},
       {},
       std::nullopt,
       "activate load balancer version: struct validation:\nNetwork: value 'staging' is invalid. "
       "Must be one of: 'STAGING' or 'PRODUCTION'\nVersion: must be no less than 0"},
      {"CreateLoadBalancerVersion",
       [&](Zephlins& c) { return errOf(c.CreateLoadBalancerVersion(ctx, {.OriginID = "alb_1"})); },
       {{201, "{}"}},
       {"POST " + origins + "/alb_1/versions"},
       R"({"deleted":false,"immutable":false})",
       ""},
      {"CreateLoadBalancerVersion check",
       [&](Zephlins& c) {
         // The id "ab" has the least length allowed and adds no line. What remains are the two
         // faults of badVersion: the continent, nested and indented under DataCenters[0], and the
         // port, at the top level.
         return errOf(c.CreateLoadBalancerVersion(
             ctx, {.OriginID = "ab", .LoadBalancerVersion = badVersion}));
       },
       {},
       {},
       std::nullopt,
       "create origin version: struct validation:\nDataCenters[0]: {\n\tContinent: value 'XX' "
       "is invalid. Must be one of: 'AF', 'AS', 'EU', 'NA', 'OC', 'OT' or 'SA'\n}\nPort: cannot "
       "be blank"},
      {"GetLoadBalancerVersion validated",
       [&](Zephlins& c) {
         // validate is added only when ShouldValidate is true; the update row below leaves it
         // false and has no query at all.
         return errOf(c.GetLoadBalancerVersion(
             ctx, {.OriginID = "alb_1", .Version = 2, .ShouldValidate = true}));
       },
       {{200, "{}"}},
       {"GET " + origins + "/alb_1/versions/2?validate=true"},
       std::nullopt,
       ""},
      {"UpdateLoadBalancerVersion",
       [&](Zephlins& c) {
         // Both numbers and names of the path stay out of the body. The empty version is still not
         // an empty object: deleted and immutable are written even when false.
         return errOf(c.UpdateLoadBalancerVersion(ctx, {.OriginID = "alb_1", .Version = 2}));
       },
       {{200, "{}"}},
       {"PUT " + origins + "/alb_1/versions/2"},
       R"({"deleted":false,"immutable":false})",
       ""},
      {"ListLoadBalancerVersions",
       [&](Zephlins& c) { return errOf(c.ListLoadBalancerVersions(ctx, {.OriginID = "alb_1"})); },
       {{200, "[]"}},
       {"GET " + origins + "/alb_1/versions?includeModel=true"},
       std::nullopt,
       ""},
      {"ListLoadBalancerVersions check",
       [&](Zephlins& c) { return errOf(c.ListLoadBalancerVersions(ctx, {})); },
       {},
       {},
       std::nullopt,
       "list origin versions: struct validation:\nOriginID: cannot be blank"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Must come before the call, so that Requests()[0] below is this row's request and not one of
    // an earlier row.
    api_->Reset();
    answer(tc.answers);
    base::error err = tc.call(*client_);
    // A null error means success and is compared as "", which is how a row says that it expects no
    // failure.
    EXPECT_EQ(err ? err->Text() : "", tc.err);
    EXPECT_EQ(sent(), tc.sent);
    // When the request never arrived, the comparison of sent() has already failed without stopping
    // the test, so this guard keeps the index below from reading an empty list.
    if (tc.body && !api_->Requests().empty()) {
      EXPECT_EQ(api_->Requests()[0].Body, *tc.body);
    }
  }
}

// The errors fall into two groups. An ordinary refusal wraps the Error record and a failed check
// wraps ErrStructValidation, neither of them with the operation's own Err value. The policy
// activation and the property deletion instead wrap that Err value when refused, and so does an
// answer that cannot be decoded.
TEST_F(ZephlinsClient, WhatTheFailuresWrap) {
  const auto ctx = base::Background();
  answer({{404, kProblem}});
  auto got = client_->GetPolicy(ctx, {.PolicyID = 1});
  ASSERT_NE(got.err, nullptr);
  // The text starts with "get policy", but the operation's Err value is not in the chain. A caller
  // that wants to recognise a missing policy must look for the Error record and its StatusCode.
  EXPECT_FALSE(base::Is(got.err, ErrGetPolicy));
  auto record = base::As<Error>(got.err);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->StatusCode, 404);
  EXPECT_EQ(record->Detail, "gone");

  // No answer is queued for this call, since the empty request fails its check before sending.
  auto check = client_->CreatePolicy(ctx, {});
  EXPECT_TRUE(base::Is(check.err, ErrStructValidation));
  EXPECT_FALSE(base::Is(check.err, ErrCreatePolicy));

  ActivatePolicyVersionRequest activate;
  activate.PolicyID = 7;
  activate.Version = 2;
  activate.Network = "prod";
  // One name is enough to pass the request check, so the failure below comes from the server's 400
  // and not from the check.
  activate.AdditionalPropertyNames = {"p"};
  answer({{400, kProblem}});
  auto refused = client_->ActivatePolicyVersion(ctx, activate);
  EXPECT_TRUE(base::Is(refused.err, ErrActivatePolicyVersion));
  // The problem's text is part of the message, yet no record can be taken out of the chain, so
  // callers of this operation cannot read the status as a number.
  EXPECT_EQ(base::As<Error>(refused.err), nullptr);

  answer({{409, kProblem}});
  EXPECT_TRUE(base::Is(client_->DeletePolicyProperty(ctx, {.PolicyID = 1, .PropertyID = 2}),
                       ErrDeletePolicyProperty));

  // A status of 202 is accepted here and its body is decoded like that of a 200. The network
  // arrives as "PRODUCTION" and is stored as "prod", the spelling that requests use.
  answer({{202, R"([{"network":"PRODUCTION","policyInfo":{"policyId":7,"status":"pending"}}])"}});
  auto accepted = client_->ActivatePolicyVersion(ctx, activate);
  ASSERT_EQ(accepted.err, nullptr);
  ASSERT_EQ(accepted.value.size(), 1u);
  EXPECT_EQ(accepted.value[0].Network.value, "prod");
  EXPECT_EQ(accepted.value[0].PolicyInfo.Status.value, "pending");

  // The status is fine, but a single unknown spelling fails the whole list. This is a decoding
  // failure, so it does wrap the operation's Err value, unlike a refused list.
  answer({{200, R"([{"network":"Prod"}])"}});
  auto misspelt = client_->ListPolicyActivations(ctx, {.PolicyID = 7});
  ASSERT_NE(misspelt.err, nullptr);
  EXPECT_TRUE(base::Is(misspelt.err, ErrListPolicyActivations));
  EXPECT_NE(misspelt.err->Text().find("cannot unmarshall PolicyActivationNetwork: \"Prod\""),
            std::string::npos)
      << misspelt.err->Text();
}

// The checks a resource runs at plan give the operation's own refusal, and the operation sends
// nothing for such a request.
TEST_F(ZephlinsClient, ChecksBeforeSendingAreTheOperationsOwn) {
  const auto ctx = base::Background();
  LoadBalancerVersion liveness;
  // Gives four lines: the interval is below 10, the port is above 65535, and TCP asks for both a
  // request string and a response string, which are left blank.
  liveness.LivenessSettings = LivenessSettings{.Interval = -1, .Port = 70000, .Protocol = "TCP"};
  LoadBalancerVersion latitude;
  latitude.DataCenters = {DataCenter{.Continent = "EU",
                                     .Country = "DE",
                                     .Latitude = 200,
                                     .Longitude = 0,
                                     .OriginID = "dc",
                                     .Percent = 100}};
  // The longest id that creating an origin allows, and one byte more than creating its version
  // allows.
  const std::string id63(63, 'a');
  // The check's result is computed while the table is built, but the call is kept as a function
  // and runs in the loop, after the reset, so that the count of requests belongs to its own row.
  struct Case {
    std::string name;
    base::error check;
    std::function<base::error()> call;
    std::string err;
  };
  std::vector<Case> cases = {
      {"an origin id of one byte", CheckCreateOrigin({.OriginID = "a"}),
       [&] { return errOf(client_->CreateOrigin(ctx, {.OriginID = "a"})); },
       "create origin: struct validation:\nOriginID: the length must be between 2 and 63"},
      {"an origin id of 63 bytes, which only the version refuses",
       CheckCreateLoadBalancerVersion({.OriginID = id63}),
       [&] { return errOf(client_->CreateLoadBalancerVersion(ctx, {.OriginID = id63})); },
       "create origin version: struct validation:\nOriginID: the length must be between 2 and 62"},
      {"liveness settings out of range",
       CheckCreateLoadBalancerVersion({.OriginID = "alb", .LoadBalancerVersion = liveness}),
       [&] {
         return errOf(client_->CreateLoadBalancerVersion(
             ctx, {.OriginID = "alb", .LoadBalancerVersion = liveness}));
       },
       "create origin version: struct validation:\nInterval: must be no less than 10\nPort: must "
       "be no greater than 65535\nRequestString: cannot be blank\nResponseString: cannot be "
       "blank"},
      {"a latitude out of range in an update",
       CheckUpdateLoadBalancerVersion(
           {.OriginID = "alb", .Version = 1, .LoadBalancerVersion = latitude}),
       [&] {
         return errOf(client_->UpdateLoadBalancerVersion(
             ctx, {.OriginID = "alb", .Version = 1, .LoadBalancerVersion = latitude}));
       },
       "update origin version: struct validation:\nDataCenters[0]: {\n\tLatitude: must be no "
       "greater than 180\n}"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    api_->Reset();
    // Stops the test here if a check let its request pass, since the next line dereferences the
    // error.
    ASSERT_NE(tc.check, nullptr);
    EXPECT_EQ(tc.check->Text(), tc.err);
    EXPECT_TRUE(base::Is(tc.check, ErrStructValidation));
    // No answers are queued for these calls: each must fail with the same text as its check and
    // leave the server's list of requests empty.
    base::error sentErr = tc.call();
    EXPECT_EQ(base::Text(sentErr), tc.err);
    EXPECT_TRUE(api_->Requests().empty());
  }
  // The accepted ends of the ranges: 2 bytes for an origin and 62 for a version, next to the
  // refused 1 and 63 above.
  EXPECT_EQ(CheckCreateOrigin({.OriginID = "ab"}), nullptr);
  EXPECT_EQ(CheckCreateLoadBalancerVersion({.OriginID = std::string(62, 'a')}), nullptr);
}

TEST_F(ZephlinsClient, ErrorRecordsFromOddBodies) {
  const auto ctx = base::Background();
  // The three answers serve the three GetPolicy calls below in this order: a body that is not
  // JSON, a body with a status of its own, and no body at all.
  answer(
      {{502, "<html>bad gateway</html>"}, {409, R"({"title":"x","statusCode":500})"}, {500, ""}});
  auto html = client_->GetPolicy(ctx, {.PolicyID = 1});
  auto record = base::As<Error>(html.err);
  ASSERT_NE(record, nullptr);
  // A body that cannot be parsed is kept whole as the title, so what a gateway wrote is not lost.
  EXPECT_EQ(record->Title, "<html>bad gateway</html>");
  EXPECT_EQ(record->StatusCode, 502);
  EXPECT_EQ(record->Text(),
            "API error: \n{\n\t\"title\": \"\\u003chtml\\u003ebad gateway\\u003c/html\\u003e\",\n\t"
            "\"statusCode\": 502\n}");
  // The Result is a temporary that is gone after this statement while the record is read below, so
  // the pointer that As returns has to keep the record alive.
  auto overwritten = base::As<Error>(client_->GetPolicy(ctx, {.PolicyID = 1}).err);
  ASSERT_NE(overwritten, nullptr);
  // The HTTP status 409 wins over the 500 that the body claims.
  EXPECT_EQ(overwritten->StatusCode, 409);
  auto empty = base::As<Error>(client_->GetPolicy(ctx, {.PolicyID = 1}).err);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Text(), "API error: \n{\n\t\"statusCode\": 500\n}");

  auto a = std::make_shared<Error>();
  a->Title = "t";
  a->StatusCode = 400;
  // Copied only after the title and status are set, so b equals a in content but is another
  // object. The checks below show that Is compares these records by value, not by address, and
  // does so through a %w wrapper too; c, with 401 in place of 400, does not match.
  auto b = std::make_shared<Error>(*a);
  auto c = std::make_shared<Error>(*a);
  c->StatusCode = 401;
  EXPECT_TRUE(base::Is(base::error(a), base::error(b)));
  EXPECT_FALSE(base::Is(base::error(a), base::error(c)));
  EXPECT_TRUE(base::Is(base::Errorf("wrapped: %w", base::error(a)), base::error(b)));
}

// The inputs are raw JSON with their quotes. Five exact spellings are accepted and reduced to
// "prod" or "staging", the two names that requests may use.
TEST(PolicyActivationNetwork, DecodesTheAcceptedSpellings) {
  for (auto [in, want] :
       std::vector<std::pair<std::string, std::string>>{{R"("prod")", "prod"},
                                                        {R"("production")", "prod"},
                                                        {R"("PRODUCTION")", "prod"},
                                                        {R"("staging")", "staging"},
                                                        {R"("STAGING")", "staging"}}) {
    // A new object for every input, so a value left by an earlier one cannot make a failed decode
    // look right.
    PolicyActivationNetwork n;
    EXPECT_EQ(n.UnmarshalJSON(in), nullptr) << in;
    EXPECT_EQ(n.value, want) << in;
  }
  // Case is not ignored: "PROD" is refused although both "prod" and "PRODUCTION" pass. A JSON null
  // is an error as well and does not leave the network quietly empty.
  for (std::string in : {R"("Prod")", R"("PROD")", R"("Staging")", "null"}) {
    PolicyActivationNetwork n;
    auto err = n.UnmarshalJSON(in);
    ASSERT_NE(err, nullptr) << in;
    // rfind with position 0 can match only at the start, so this tests for the prefix and leaves
    // the rest of the text open.
    EXPECT_EQ(err->Text().rfind("cannot unmarshall PolicyActivationNetwork: ", 0), 0u) << in;
  }
}

}  // namespace
}  // namespace zephlins
