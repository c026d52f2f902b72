// The image and video policy client against a loopback fake API: every operation's request
// (method, path, headers, body), its accepted statuses, its check texts and the Error record of
// a refusal.
#include "apiclient/pkg/imaging/imaging.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"

namespace imaging {
namespace {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

// One scripted reply of the fake API. The first character of the body decides how the handler
// writes it: empty, JSON or plain text. Left alone, it is a 200 with an empty JSON object.
struct Answer {
  int status = 200;
  std::string body = "{}";
};

// Compact JSON on purpose. The client's error text is the same record indented with tabs, so a
// comparison with kProblemText shows that the body was parsed and written out again, not passed
// through.
const std::string kProblem = R"({"type":"/imaging/not-found","title":"Not Found","status":404})";
const std::string kProblemText =
    "API error: \n{\n\t\"type\": \"/imaging/not-found\",\n\t\"title\": \"Not Found\",\n\t"
    "\"status\": 404\n}";
// "video":false makes this an image output. The breakpoint widths are read back later to show that
// nested fields survive the decoding.
const std::string kImageOutput =
    R"({"id":"p1","version":2,"previousVersion":1,"dateCreated":"d","user":"u",)"
    R"("rolloutInfo":{"startTime":1,"endTime":2,"rolloutDuration":3600},"video":false,)"
    R"("breakpoints":{"widths":[320,640]}})";
// The same shape with "video":true and without the rollout and breakpoint fields, so it must
// decode as a video output.
const std::string kVideoOutput =
    R"({"id":"v1","version":1,"previousVersion":0,"dateCreated":"d","user":"u","video":true})";

// Runs each test with its own loopback server and a client bound to it. A test queues replies with
// answer(), calls the client, then reads the recorded requests from api_. The handler takes one
// reply from the front of the queue per request.
class ImagingClient : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so tests may use api_ and client_
  // without checking them.
  void SetUp() override {
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    // One route takes every method and path, so a wrong request is still answered and recorded.
    // The mistake then shows as a difference in the compared request lines, not as an unrelated
    // routing error.
    api_->Handle("*", "/{rest...}", [this](const Call&, FakeResponse& out) {
      std::lock_guard lock(mu_);
      // With the queue empty the default reply goes out, 200 with {}. An unplanned extra request
      // therefore gets a normal answer and must be caught by comparing the sent requests.
      Answer a;
      if (!answers_.empty()) {
        a = answers_.front();
        answers_.pop_front();
      }
      // The empty case has to come first, because front() may not be called on an empty string. It
      // sends a status without a body, as the 204 cases need.
      if (a.body.empty()) {
        out.Status = a.status;
      } else if (a.body.front() == '{' || a.body.front() == '[') {
        out.JSON(a.body, a.status);
      } else {
        // Anything not starting with a brace or bracket goes out untouched, for example "not
        // json", to show what the client makes of a body it cannot parse.
        out.Status = a.status;
        out.Body = a.body;
      }
    });
    client_ = Client(session::testing::NewSession(api_->server()));
  }
  // Replaces the whole queue, so replies that an earlier call left unused cannot leak into the
  // next one. It takes the same mutex as the handler, which pops from this queue.
  void answer(std::vector<Answer> answers) {
    std::lock_guard lock(mu_);
    answers_.assign(answers.begin(), answers.end());
  }

  std::unique_ptr<FakeAPI> api_;
  std::shared_ptr<Imaging> client_;
  std::mutex mu_;
  std::deque<Answer> answers_;
};

// Drops the value of a Result so that calls with different result types fit the one signature of
// Case::call. DeletePolicySet returns a plain error and does without it.
template <class T>
base::error errOf(const base::Result<T>& r) {
  return r.err;
}

// A request that passes the checks for the four fields shared by the policy operations. Tests
// change one field at a time from here, so a refusal can be traced to that field.
PolicyRequest policyReq(std::string id = "p1") {
  PolicyRequest r;
  r.PolicyID = std::move(id);
  r.Network = "staging";
  r.ContractID = "ctr_1";
  r.PolicySetID = "set_1";
  return r;
}

// Copies the shared base part into a concrete request type. Req must derive from PolicyRequest,
// and fields that Req adds keep their defaults, which is why an UpsertPolicyRequest made this way
// has no policy yet.
template <class Req>
Req as(const PolicyRequest& r) {
  Req out;
  static_cast<PolicyRequest&>(out) = r;
  return out;
}

// Table test: each row is one client call with its scripted replies, the request lines it must
// produce and the exact error text. Rows with no replies and no sent lines show that the call was
// refused before reaching the network.
TEST_F(ImagingClient, EveryOperationsRequestAndTexts) {
  struct Case {
    std::string name;
    // The lambdas capture the requests below by reference, so those must outlive the loop that
    // runs the cases.
    std::function<base::error(Imaging&)> call;
    std::vector<Answer> answers;
    std::vector<std::string> sent;  // "METHOD target"
    std::string policySet;          // the Policy-Set header sent ("" for none)
    // Unset means the body is not compared. An empty string is a real expectation: the request
    // must carry no body at all.
    std::optional<std::string> body;
    std::string err;  // "" for success
  };
  const auto ctx = base::Background();
  CreatePolicySetRequest create;
  create.ContractID = "ctr_1";
  create.Name = "set";
  create.Region = "EMEA";
  create.Type = "IMAGE";
  PolicyInputImage image;
  image.RolloutDuration = 3600;
  image.Hosts = {"example.com"};
  // Copied from create, which stays without a default policy, so the two bodies differ only by the
  // defaultPolicy key.
  CreatePolicySetRequest withDefault = create;
  withDefault.DefaultPolicy = PolicyInput(image);
  CreatePolicySetRequest badRegion = create;
  // Not one of the accepted region names, so the error text must list the allowed ones.
  badRegion.Region = "EU";
  UpdatePolicySetRequest update;
  // The space must reach the server as %20 in the path.
  update.PolicySetID = "set 1";
  update.ContractID = "ctr_1";
  update.Name = "renamed";
  update.Region = "US";
  UpdatePolicySetRequest noSetID = update;
  // An empty identifier would leave the path ending at the collection. The expected error comes
  // from building the URL, so its text has no "struct validation" part.
  noSetID.PolicySetID = "";
  // The slash belongs to the identifier and must be sent as %2F, or the path would gain a segment.
  auto upsert = as<UpsertPolicyRequest>(policyReq("p/1"));
  upsert.Policy = PolicyInput(image);
  auto upsertBad = upsert;
  PolicyInputImage tooLong;
  // One above the limit: 604800 is the greatest value accepted, so 604801 must fail.
  tooLong.RolloutDuration = 604801;
  upsertBad.Policy = PolicyInput(tooLong);
  // Policy is never assigned, which must be reported as blank.
  auto upsertNone = as<UpsertPolicyRequest>(policyReq());
  auto production = as<GetPolicyRequest>(policyReq());
  // Network names are compared with their case, so the capital P is refused.
  production.Network = "Production";
  auto injected = as<GetPolicyRequest>(policyReq());
  // The policy set travels as a header value, where a line break would end the header and begin
  // another. The check has to refuse it before anything is sent.
  injected.PolicySetID = "set_1\r\nX-Evil: 1";
  const std::string sets = "/imaging/v2/policysets/";
  const std::string staging = "/imaging/v2/network/staging/policies/";

  std::vector<Case> cases = {
      {"ListPolicySets of both networks",
       [&](Imaging& c) { return errOf(c.ListPolicySets(ctx, {.ContractID = "ctr_1"})); },
       {{200, "[]"}},
       {"GET " + sets},
       "",
       std::nullopt,
       ""},
      {"ListPolicySets of staging",
       [&](Imaging& c) {
         // Naming a network moves the request from the shared policysets path to one below
         // network/staging.
         return errOf(c.ListPolicySets(ctx, {.ContractID = "ctr_1", .Network = "staging"}));
       },
       {{200, "[]"}},
       {"GET /imaging/v2/network/staging/policysets/"},
       "",
       std::nullopt,
       ""},
      {"ListPolicySets with a capital network",
       [&](Imaging& c) {
         // No replies are queued and no request is expected, since "Staging" fails the check on
         // its capital letter.
         return errOf(c.ListPolicySets(ctx, {.ContractID = "ctr_1", .Network = "Staging"}));
       },
       {},
       {},
       "",
       std::nullopt,
       "list policy sets: struct validation:\nNetwork: network has to be 'staging', "
       "'production' or empty for both networks at the same time"},
      {"GetPolicySet of both networks",
       [&](Imaging& c) {
         // The identifier set/1 has to appear in the target as set%2F1, one path segment.
         return errOf(c.GetPolicySet(ctx, {.PolicySetID = "set/1", .ContractID = "ctr_1"}));
       },
       {{200, R"({"id":"set/1"})"}},
       {"GET " + sets + "set%2F1"},
       "",
       std::nullopt,
       ""},
      {"GetPolicySet of production, refused",
       [&](Imaging& c) {
         // The problem body must come back as the operation's prefix followed by the indented
         // record.
         return errOf(c.GetPolicySet(
             ctx, {.PolicySetID = "s", .ContractID = "ctr_1", .Network = "production"}));
       },
       {{404, kProblem}},
       {"GET /imaging/v2/network/production/policysets/s"},
       "",
       std::nullopt,
       "get policy set: " + kProblemText},
      {"CreatePolicySet",
       [&](Imaging& c) { return errOf(c.CreatePolicySet(ctx, create)); },
       {{201, R"({"id":"s"})"}},
       {"POST " + sets},
       "",
       R"({"name":"set","region":"EMEA","type":"IMAGE"})",
       ""},
      {"CreatePolicySet with a default policy",
       [&](Imaging& c) { return errOf(c.CreatePolicySet(ctx, withDefault)); },
       {{201, R"({"id":"s"})"}},
       {"POST " + sets},
       "",
       R"({"name":"set","region":"EMEA","type":"IMAGE","defaultPolicy":)"
       R"({"hosts":["example.com"],"rolloutDuration":3600}})",
       ""},
      {"CreatePolicySet answered 200",
       [&](Imaging& c) { return errOf(c.CreatePolicySet(ctx, create)); },
       {{200, R"({"id":"s"})"}},
       {"POST " + sets},
       "",
       std::nullopt,
       "create policy set: API error: \n{\n\t\"status\": 200\n}"},
      {"CreatePolicySet with nothing set",
       [&](Imaging& c) { return errOf(c.CreatePolicySet(ctx, {})); },
       {},
       {},
       "",
       std::nullopt,
       "create policy set: struct validation:\nContractID: cannot be blank\nName: cannot be "
       "blank\nRegion: cannot be blank\nType: cannot be blank"},
      {"CreatePolicySet in an unknown region",
       [&](Imaging& c) { return errOf(c.CreatePolicySet(ctx, badRegion)); },
       {},
       {},
       "",
       std::nullopt,
       "create policy set: struct validation:\nRegion: value 'EU' is invalid. Must be one of: "
       "'US', 'EMEA', 'ASIA', 'AUSTRALIA', 'JAPAN', 'CHINA'"},
      {"UpdatePolicySet",
       [&](Imaging& c) { return errOf(c.UpdatePolicySet(ctx, update)); },
       {{200, "{}"}},
       {"PUT " + sets + "set%201"},
       "",
       R"({"name":"renamed","region":"US"})",
       ""},
      {"UpdatePolicySet without a set identifier is refused before sending",
       [&](Imaging& c) { return errOf(c.UpdatePolicySet(ctx, noSetID)); },
       {},
       {},
       "",
       std::nullopt,
       "update policy set: failed to parse url: invalid path segment \"\""},
      {"DeletePolicySet",
       [&](Imaging& c) { return c.DeletePolicySet(ctx, {.PolicySetID = "s", .ContractID = "c"}); },
       {{204, ""}},
       {"DELETE " + sets + "s"},
       "",
       std::nullopt,
       ""},
      {"DeletePolicySet answered 200",
       [&](Imaging& c) { return c.DeletePolicySet(ctx, {.PolicySetID = "s", .ContractID = "c"}); },
       {{200, "not json"}},
       {"DELETE " + sets + "s"},
       "",
       std::nullopt,
       "delete policy set: API error: \n{\n\t\"title\": \"not json\",\n\t\"status\": 200\n}"},
      {"ListPolicies",
       [&](Imaging& c) {
         // The policy set is sent in the Policy-Set header and does not appear in the path.
         return errOf(c.ListPolicies(
             ctx, {.Network = "staging", .ContractID = "ctr_1", .PolicySetID = "set_1"}));
       },
       {{200, R"({"itemKind":"POLICY","items":[],"totalItems":0})"}},
       {"GET " + staging},
       "set_1",
       std::nullopt,
       ""},
      {"ListPolicies with an item without video",
       [&](Imaging& c) {
         // A single item without "video" fails the whole list, because nothing else tells an image
         // from a video. Here the message carries the list and request prefixes, while the same
         // fault in GetPolicy below is reported without them.
         return errOf(c.ListPolicies(
             ctx, {.Network = "staging", .ContractID = "ctr_1", .PolicySetID = "set_1"}));
       },
       {{200, R"({"items":[{"id":"x"}]})"}},
       {"GET " + staging},
       "set_1",
       std::nullopt,
       "list policies: request failed: unmarshaling output: unmarshalling policy output list: "
       "policyOutput should contain 'video' field"},
      {"GetPolicy",
       [&](Imaging& c) { return errOf(c.GetPolicy(ctx, as<GetPolicyRequest>(policyReq()))); },
       {{200, kImageOutput}},
       {"GET " + staging + "p1"},
       "set_1",
       std::nullopt,
       ""},
      {"GetPolicy without video",
       [&](Imaging& c) { return errOf(c.GetPolicy(ctx, as<GetPolicyRequest>(policyReq()))); },
       {{200, R"({"id":"p1"})"}},
       {"GET " + staging + "p1"},
       "set_1",
       std::nullopt,
       "unmarshalling policy output list: policyOutput should contain 'video' field"},
      {"GetPolicy refused",
       [&](Imaging& c) { return errOf(c.GetPolicy(ctx, as<GetPolicyRequest>(policyReq()))); },
       {{404, R"({"id":"p1"})"}},
       {"GET " + staging + "p1"},
       "set_1",
       std::nullopt,
       "get policy: API error: \n{\n\t\"status\": 404\n}"},
      {"GetPolicy on Production",
       [&](Imaging& c) { return errOf(c.GetPolicy(ctx, production)); },
       {},
       {},
       "",
       std::nullopt,
       "get policy: struct validation:\nNetwork: network has to be 'staging', 'production'"},
      {"GetPolicy with a line break in the policy set",
       [&](Imaging& c) { return errOf(c.GetPolicy(ctx, injected)); },
       {},
       {},
       "",
       std::nullopt,
       "get policy: struct validation:\nPolicySetID: must not contain control characters or "
       "line breaks"},
      {"GetPolicy with nothing set",
       [&](Imaging& c) { return errOf(c.GetPolicy(ctx, {})); },
       {},
       {},
       "",
       std::nullopt,
       "get policy: struct validation:\nContractID: cannot be blank\nNetwork: cannot be "
       "blank\nPolicyID: cannot be blank\nPolicySetID: cannot be blank"},
      {"UpsertPolicy answered 201",
       [&](Imaging& c) { return errOf(c.UpsertPolicy(ctx, upsert)); },
       {{201, R"({"id":"p/1","operationPerformed":"CREATED"})"}},
       {"PUT " + staging + "p%2F1"},
       "set_1",
       R"({"hosts":["example.com"],"rolloutDuration":3600})",
       ""},
      {"UpsertPolicy without a policy",
       [&](Imaging& c) { return errOf(c.UpsertPolicy(ctx, upsertNone)); },
       {},
       {},
       "",
       std::nullopt,
       "upsert policy: struct validation:\nPolicy: cannot be blank"},
      {"UpsertPolicy with a policy that fails its check",
       [&](Imaging& c) { return errOf(c.UpsertPolicy(ctx, upsertBad)); },
       {},
       {},
       "",
       std::nullopt,
       "upsert policy: struct validation:\nRolloutDuration: must be no greater than 604800"},
      {"DeletePolicy answered 204",
       [&](Imaging& c) { return errOf(c.DeletePolicy(ctx, as<DeletePolicyRequest>(policyReq()))); },
       {{204, ""}},
       {"DELETE " + staging + "p1"},
       "set_1",
       std::nullopt,
       "delete policy: API error: \n{\n\t\"status\": 204\n}"},
      {"GetPolicyHistory",
       [&](Imaging& c) {
         // The word history stands before the identifier: policies/history/p1.
         return errOf(c.GetPolicyHistory(ctx, as<GetPolicyHistoryRequest>(policyReq())));
       },
       {{200, R"({"items":[{"id":"p1","version":1}]})"}},
       {"GET " + staging + "history/p1"},
       "set_1",
       std::nullopt,
       ""},
      {"RollbackPolicy",
       [&](Imaging& c) {
         // A PUT that must have an empty body, hence the "" and not nullopt in this row's body
         // field.
         return errOf(c.RollbackPolicy(ctx, as<RollbackPolicyRequest>(policyReq())));
       },
       {{200, R"({"id":"p1"})"}},
       {"PUT " + staging + "rollback/p1"},
       "set_1",
       "",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one server, so the record of requests and the reply queue are renewed before
    // each call. Otherwise the sent list would also hold the requests of earlier rows.
    api_->Reset();
    answer(c.answers);
    base::error err = c.call(*client_);
    // A missing error counts as empty text, so success and failure are checked by the same
    // comparison.
    EXPECT_EQ(err ? err->Text() : "", c.err);
    auto requests = api_->Requests();
    std::vector<std::string> sent;
    // Compares the target in its escaped form, which lets the rows tell %2F from a plain slash.
    for (const auto& r : requests) sent.push_back(r.Method + " " + r.Target);
    EXPECT_EQ(sent, c.sent);
    // Does nothing for rows refused before sending, as they have no requests. Their policySet
    // value is therefore never compared.
    for (const auto& r : requests) {
      // Both DeletePolicySet rows use contract "c" and all other rows that send use "ctr_1". The
      // test picks by the row's name, so renaming those rows changes what is expected here.
      EXPECT_EQ(r.Header.Get("Contract"), c.name.starts_with("DeletePolicySet") ? "c" : "ctr_1");
      EXPECT_EQ(r.Header.Get("Policy-Set"), c.policySet);
      // Expected on every request, including GET and DELETE, which carry no body of interest.
      EXPECT_EQ(r.Header.Get("Content-Type"), "application/json");
      if (c.body) {
        EXPECT_EQ(r.Body, *c.body);
      }
    }
  }
}

// Follows three replies through the client: a mixed list, a single video and a refusal. It checks
// the decoded values, which the table test leaves out.
TEST_F(ImagingClient, ReadsTellImageAndVideoApartAndRefusalsAreRecognised) {
  const auto ctx = base::Background();
  // Queued in the order of the three calls below. Reordering the calls without the replies would
  // hand each one the wrong body.
  answer({{200, R"({"itemKind":"POLICY","items":[)" + kImageOutput + "," + kVideoOutput +
                    R"(],"totalItems":2})"},
          {200, kVideoOutput},
          {404, R"({"title":"gone"})"}});
  auto [list, lerr] = client_->ListPolicies(
      ctx, {.Network = "production", .ContractID = "ctr_1", .PolicySetID = "set_1"});
  // Fatal, because the lines after it index into the list.
  ASSERT_EQ(lerr, nullptr);
  ASSERT_EQ(list.Items.size(), 2u);
  // Image() gives null for an item of the other kind, so it is checked before its fields are read.
  ASSERT_NE(list.Items[0].Image(), nullptr);
  EXPECT_EQ(list.Items[0].Image()->Breakpoints->Widths, (std::vector<int64_t>{320, 640}));
  EXPECT_NE(list.Items[1].Video(), nullptr);

  auto [one, gerr] = client_->GetPolicy(ctx, as<GetPolicyRequest>(policyReq("v1")));
  ASSERT_EQ(gerr, nullptr);
  // The single read must choose the kind by the same "video" field as the list.
  ASSERT_NE(one.Video(), nullptr);
  EXPECT_EQ(one.Video()->ID, "v1");

  // A body without a status still tells "not found".
  auto [_, nerr] = client_->GetPolicy(ctx, as<GetPolicyRequest>(policyReq("gone")));
  // Finds the Error record inside the returned error, so callers need not parse the message.
  auto record = base::As<Error>(nerr);
  ASSERT_NE(record, nullptr);
  // The reply body holds only a title, so this 404 can only come from the HTTP status.
  EXPECT_EQ(record->Status, 404);
  EXPECT_EQ(record->Title, "gone");
}

// Covers the Error record alone, without a server.
TEST(ImagingError, TextAndMatching) {
  Error a;
  a.Title = "x";
  a.Status = 404;
  // Only Title and Status are set, and fields left empty do not appear in the text.
  EXPECT_EQ(a.Text(), "API error: \n{\n\t\"title\": \"x\",\n\t\"status\": 404\n}");
  auto same = std::make_shared<Error>(a);
  auto other = std::make_shared<Error>(a);
  other->Detail = "d";
  // A separate copy matches, so the comparison is by content and not by address.
  EXPECT_TRUE(a.Matches(same));
  // One differing field, here Detail, is enough to break the match.
  EXPECT_FALSE(a.Matches(other));
  EXPECT_FALSE(a.Matches(ErrStructValidation));
}

// Calls Validate directly. The text is the bare check result ending in a full stop, while the
// client's own errors put the operation and "struct validation:" in front and list one field per
// line.
TEST(ImagingChecks, FailedChecksWrapStructValidationOnly) {
  // Network is empty too but is not reported, since for this request an empty network means both.
  ListPolicySetsRequest r;
  auto err = r.Validate();
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "ContractID: cannot be blank.");
}

}  // namespace
}  // namespace imaging
