// The network list client against a loopback fake API: every operation's request and texts,
// the listing filters, the activation's two requests and the error record.
#include "apiclient/pkg/networklists/networklists.h"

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
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "base/log/log.h"

namespace networklists {
namespace {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

using Answer = session::testing::QueuedAnswer;

// Carries no status, so the StatusCode a test sees must come from the HTTP answer. Instance is set
// although Text() does not print it, to show that the whole record is decoded.
const std::string kProblem =
    R"({"type":"/network-list/error-types/bad","title":"Bad Request","detail":"no such network",)"
    R"("instance":"i-1"})";
// Each element is a near miss of another: the second differs from the first in case, the third has
// a trailing space, and the fourth has the same name under another type. The last two omit
// "syncPoint", which must not fail the decoding.
const std::string kListing =
    R"({"links":{"create":{"href":"/network-list/v2/network-lists",)"
    R"("method":"POST"}},"networkLists":[)"
    R"({"name":"Blocked","type":"IP","uniqueId":"1_BLOCKED","syncPoint":3},)"
    R"({"name":"blocked","type":"IP","uniqueId":"2_BLOCKED","syncPoint":1},)"
    R"({"name":"Blocked ","type":"GEO","uniqueId":"3_BLOCKED"},)"
    R"({"name":"Blocked","type":"GEO","uniqueId":"4_BLOCKED"}]})";

// Answers every request from a queue (200 "{}" once it is empty).
class NetworkLists : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = FakeAPI::Start();
    // Stops the setup here, as the queue below dereferences api_.
    ASSERT_NE(api_, nullptr);
    queue_ = std::make_unique<session::testing::AnswerQueue>(*api_);
    client_ = Client(session::testing::NewSession(api_->server()));
  }
  void answer(std::vector<Answer> answers) { queue_->Set(std::move(answers)); }
  std::vector<std::string> sent() const { return queue_->Sent(); }

  // The order matters at teardown: members are destroyed in reverse, so the client goes first,
  // then the queue, then the server the queue was built over.
  std::unique_ptr<FakeAPI> api_;
  std::unique_ptr<session::testing::AnswerQueue> queue_;
  std::shared_ptr<NTWRKLISTS> client_;
};

// The operations return different Result types; reducing them to the error lets one std::function
// type hold every call of the tables.
template <class T>
base::error errOf(const base::Result<T>& r) {
  return r.err;
}

// One table covers the wire form and the error texts. Each case names a call, the answers to queue
// and what must have been sent, so a change to a path, body or text in NETWORKLISTS_OPERATIONS
// shows up here.
TEST_F(NetworkLists, EveryOperationsRequestAndTexts) {
  struct Case {
    std::string name;
    std::function<base::error(NTWRKLISTS&)> call;
    // When empty, the queue's default applies: 200 with "{}".
    std::vector<Answer> answers;
    // One "METHOD path" entry for each request, in order. An empty list means the call must fail
    // before it sends anything.
    std::vector<std::string> sent;
    // nullopt skips the check, while "" demands a request with an empty body.
    std::optional<std::string> body;  // of the first request
    std::string err;                  // "" for success
  };
  // The lambdas below capture this and the request by reference, which holds because the loop runs
  // them within this function.
  const auto ctx = base::Background();
  // Action is set here but does not appear in the expected activate body; the deactivate case
  // below does expect it.
  const CreateActivationsRequest activate{.UniqueID = "12_LIST",
                                          .Action = "ACTIVATE",
                                          .Network = "STAGING",
                                          .Comments = "go",
                                          .NotificationRecipients = {"a@example.com"}};
  const std::string status = "/network-list/v2/network-lists/12_LIST/environments/STAGING/status";
  // The Text() of kProblem. The loop also compares with it to pick the cases whose error must be
  // the Error record itself.
  const std::string refused =
      "Title: Bad Request; Type: /network-list/error-types/bad; Detail: "
      "no such network";
  std::vector<Case> cases = {
      {"activate, then the status read",
       [&](NTWRKLISTS& c) { return errOf(c.CreateActivations(ctx, activate)); },
       {{200, R"({"activationId":7})"}, {200, R"({"activationId":7})"}},
       {"POST /network-list/v2/network-lists/12_LIST/environments/STAGING/activate",
        "GET " + status},
       R"({"network":"STAGING","comments":"go","notificationRecipients":["a@example.com"]})",
       ""},
      {"activate refused: no status read",
       [&](NTWRKLISTS& c) { return errOf(c.CreateActivations(ctx, activate)); },
       {{400, kProblem}},
       {"POST /network-list/v2/network-lists/12_LIST/environments/STAGING/activate"},
       std::nullopt,
       refused},
      {"activate accepted, status refused",
       [&](NTWRKLISTS& c) { return errOf(c.CreateActivations(ctx, activate)); },
       {{202, "{}"}, {404, kProblem}},
       {"POST /network-list/v2/network-lists/12_LIST/environments/STAGING/activate",
        "GET " + status},
       std::nullopt,
       refused},
      {"activate with an identifier that is a path",
       [&](NTWRKLISTS& c) {
         // A copy, since the other activation cases share the constant request.
         auto req = activate;
         // Slash and question mark are escaped, giving "..%2Fx%3Fy". Both the activate request and
         // the status read must use that form, so the two stay on the same list.
         req.UniqueID = "../x?y";
         // With no recipients the member stays in the body, as null.
         req.NotificationRecipients.clear();
         return errOf(c.CreateActivations(ctx, req));
       },
       {},
       {"POST /network-list/v2/network-lists/..%2Fx%3Fy/environments/STAGING/activate",
        "GET /network-list/v2/network-lists/..%2Fx%3Fy/environments/STAGING/status"},
       R"({"network":"STAGING","comments":"go","notificationRecipients":null})",
       ""},
      {"activate without a network",
       [&](NTWRKLISTS& c) {
         auto req = activate;
         // An empty network gives an empty path segment, so the call fails while the request is
         // built: the text is the operation's own, not "struct validation", and nothing is sent.
         req.Network.clear();
         return errOf(c.CreateActivations(ctx, req));
       },
       {},
       {},
       std::nullopt,
       "failed to create create activation request: invalid path segment \"\""},
      {"create list",
       [&](NTWRKLISTS& c) {
         // ContractID and GroupID are unset, and the expected body has neither.
         return errOf(c.CreateNetworkList(
             ctx, {.Name = "Blocked", .Type = "IP", .Description = "d", .List = {"1.2.3.4"}}));
       },
       {{201, R"({"uniqueId":"12_LIST"})"}},
       {"POST /network-list/v2/network-lists"},
       R"({"name":"Blocked","type":"IP","description":"d","list":["1.2.3.4"]})",
       ""},
      {"create list in a contract and group, no elements",
       [&](NTWRKLISTS& c) {
         // The counterpart: contract and group now appear, while the unset description and list
         // are still written, as "" and null.
         return errOf(c.CreateNetworkList(
             ctx, {.Name = "B", .Type = "GEO", .ContractID = "C-1", .GroupID = 5}));
       },
       {},
       {"POST /network-list/v2/network-lists"},
       R"({"name":"B","type":"GEO","description":"","contractId":"C-1","groupId":5,"list":null})",
       ""},
      {"create list without a name",
       [&](NTWRKLISTS& c) { return errOf(c.CreateNetworkList(ctx, {.Type = "IP"})); },
       {},
       {},
       std::nullopt,
       "struct validation: Name: cannot be blank."},
      {"create list refused",
       [&](NTWRKLISTS& c) { return errOf(c.CreateNetworkList(ctx, {.Name = "B"})); },
       {{400, kProblem}},
       {"POST /network-list/v2/network-lists"},
       std::nullopt,
       refused},
      {"get activation",
       [&](NTWRKLISTS& c) { return errOf(c.GetActivation(ctx, {.ActivationID = 42})); },
       {},
       {"GET /network-list/v2/activations/42"},
       "",
       ""},
      {"get activation 0",
       [&](NTWRKLISTS& c) { return errOf(c.GetActivation(ctx, {})); },
       {},
       {},
       std::nullopt,
       "struct validation: ActivationID: cannot be blank."},
      {"get activations",
       [&](NTWRKLISTS& c) {
         // The space in the identifier must arrive as %20.
         return errOf(c.GetActivations(ctx, {.UniqueID = "a b", .Network = "PRODUCTION"}));
       },
       {},
       {"GET /network-list/v2/network-lists/a%20b/environments/PRODUCTION/status"},
       "",
       ""},
      {"get activations without a list",
       [&](NTWRKLISTS& c) { return errOf(c.GetActivations(ctx, {.Network = "STAGING"})); },
       {},
       {},
       std::nullopt,
       "struct validation: UniqueID: cannot be blank."},
      {"get list",
       [&](NTWRKLISTS& c) { return errOf(c.GetNetworkList(ctx, {.UniqueID = "12_LIST"})); },
       {},
       {"GET /network-list/v2/network-lists/12_LIST"},
       "",
       ""},
      {"get list with a slash and a query in its identifier",
       [&](NTWRKLISTS& c) { return errOf(c.GetNetworkList(ctx, {.UniqueID = "1/2?x=#"})); },
       {},
       {"GET /network-list/v2/network-lists/1%2F2%3Fx=%23"},
       "",
       ""},
      {"get list without an identifier",
       [&](NTWRKLISTS& c) { return errOf(c.GetNetworkList(ctx, {})); },
       {},
       {},
       std::nullopt,
       "struct validation: UniqueID: cannot be blank."},
      {"get list refused",
       [&](NTWRKLISTS& c) { return errOf(c.GetNetworkList(ctx, {.UniqueID = "x"})); },
       {{404, kProblem}},
       {"GET /network-list/v2/network-lists/x"},
       std::nullopt,
       refused},
      {"get description",
       [&](NTWRKLISTS& c) {
         // Name is set to show that it is not sent: the expected body is empty.
         return errOf(c.GetNetworkListDescription(ctx, {.UniqueID = "12_LIST", .Name = "n"}));
       },
       {},
       {"GET /network-list/v2/network-lists/12_LIST"},
       "",
       ""},
      {"get description without an identifier",
       [&](NTWRKLISTS& c) { return errOf(c.GetNetworkListDescription(ctx, {})); },
       {},
       {},
       std::nullopt,
       "struct validation: UniqueID: cannot be blank."},
      {"get subscriptions",
       [&](NTWRKLISTS& c) {
         // Both members are filled, yet the request must have neither a query nor a body.
         return errOf(c.GetNetworkListSubscription(ctx, {.Recipients = {"a"}, .UniqueIds = {"L"}}));
       },
       {},
       {"GET /network-list/v2/notifications/subscriptions"},
       "",
       ""},
      {"get lists",
       [&](NTWRKLISTS& c) { return errOf(c.GetNetworkLists(ctx, {.Name = "x"})); },
       {},
       {"GET /network-list/v2/network-lists"},
       "",
       ""},
      {"get lists refused",
       [&](NTWRKLISTS& c) { return errOf(c.GetNetworkLists(ctx, {})); },
       {{500, kProblem}},
       {"GET /network-list/v2/network-lists"},
       std::nullopt,
       refused},
      {"deactivate",
       [&](NTWRKLISTS& c) {
         // ActivationID 9 is expected nowhere in the request: the path takes the list and the
         // network, and the body takes the action, network, comments and recipients.
         return errOf(c.RemoveActivations(ctx, {.UniqueID = "12_LIST",
                                                .ActivationID = 9,
                                                .Action = "DEACTIVATE",
                                                .Network = "PRODUCTION",
                                                .Comments = "off"}));
       },
       {{200, R"({"activationId":10})"}},
       {"POST /network-list/v2/network-lists/12_LIST/environments/PRODUCTION/deactivate"},
       R"({"action":"DEACTIVATE","network":"PRODUCTION","comments":"off",)"
       R"("notificationRecipients":null})",
       ""},
      {"deactivate refused",
       [&](NTWRKLISTS& c) {
         return errOf(c.RemoveActivations(ctx, {.UniqueID = "12_LIST", .Network = "STAGING"}));
       },
       {{403, kProblem}},
       {"POST /network-list/v2/network-lists/12_LIST/environments/STAGING/deactivate"},
       std::nullopt,
       refused},
      {"remove list, 204",
       [&](NTWRKLISTS& c) { return errOf(c.RemoveNetworkList(ctx, {.UniqueID = "12_LIST"})); },
       {{204, ""}},
       {"DELETE /network-list/v2/network-lists/12_LIST"},
       "",
       ""},
      {"remove list refused",
       [&](NTWRKLISTS& c) { return errOf(c.RemoveNetworkList(ctx, {.UniqueID = "12_LIST"})); },
       {{409, kProblem}},
       {"DELETE /network-list/v2/network-lists/12_LIST"},
       std::nullopt,
       refused},
      {"remove list ..",
       [&](NTWRKLISTS& c) { return errOf(c.RemoveNetworkList(ctx, {.UniqueID = ".."})); },
       {},
       {},
       std::nullopt,
       "failed to parse url: invalid path segment \"..\""},
      {"remove list without an identifier",
       [&](NTWRKLISTS& c) { return errOf(c.RemoveNetworkList(ctx, {})); },
       {},
       {},
       std::nullopt,
       "struct validation: UniqueID: cannot be blank."},
      {"unsubscribe",
       [&](NTWRKLISTS& c) {
         // Both identifiers must be sent in the order given.
         return errOf(c.RemoveNetworkListSubscription(
             ctx, {.Recipients = {"a@example.com"}, .UniqueIds = {"12_LIST", "13_LIST"}}));
       },
       {{204, ""}},
       {"POST /network-list/v2/notifications/unsubscribe"},
       R"({"recipients":["a@example.com"],"uniqueIds":["12_LIST","13_LIST"]})",
       ""},
      {"unsubscribe refused",
       [&](NTWRKLISTS& c) { return errOf(c.RemoveNetworkListSubscription(ctx, {})); },
       {{400, kProblem}},
       {"POST /network-list/v2/notifications/unsubscribe"},
       R"({"recipients":null,"uniqueIds":null})",
       refused},
      {"update list",
       [&](NTWRKLISTS& c) {
         // The identifier is expected in the path and again at the end of the body; the body's
         // order is that of the JSON record, not of this initializer.
         return errOf(c.UpdateNetworkList(ctx, {.Name = "B",
                                                .Type = "IP",
                                                .Description = "d",
                                                .SyncPoint = 4,
                                                .List = {"10.0.0.1"},
                                                .UniqueID = "12_LIST"}));
       },
       {},
       {"PUT /network-list/v2/network-lists/12_LIST"},
       R"({"name":"B","type":"IP","description":"d","syncPoint":4,"list":["10.0.0.1"],)"
       R"("uniqueId":"12_LIST"})",
       ""},
      {"update list without an identifier",
       [&](NTWRKLISTS& c) { return errOf(c.UpdateNetworkList(ctx, {.Name = "B"})); },
       {},
       {},
       std::nullopt,
       "struct validation: UniqueID: cannot be blank."},
      {"update list without name or identifier",
       [&](NTWRKLISTS& c) { return errOf(c.UpdateNetworkList(ctx, {})); },
       {},
       {},
       std::nullopt,
       "struct validation: Name: cannot be blank; UniqueID: cannot be blank."},
      {"update description, an answer with a body",
       [&](NTWRKLISTS& c) {
         // The answer is 200 with a body that is not JSON. The call must still succeed, since the
         // change was accepted and the body is not decoded.
         return errOf(c.UpdateNetworkListDescription(
             ctx, {.UniqueID = "12_LIST", .Name = "B", .Description = "new"}));
       },
       {{200, "not json"}},
       {"PUT /network-list/v2/network-lists/12_LIST/details"},
       R"({"name":"B","description":"new"})",
       ""},
      {"update description without an identifier",
       [&](NTWRKLISTS& c) { return errOf(c.UpdateNetworkListDescription(ctx, {.Name = "B"})); },
       {},
       {},
       std::nullopt,
       "struct validation: UniqueID: cannot be blank."},
      {"subscribe",
       [&](NTWRKLISTS& c) {
         // The answer is 201, one of the statuses this operation accepts besides 200 and 204.
         return errOf(c.UpdateNetworkListSubscription(
             ctx, {.Recipients = {"a@example.com", "b@example.com"}, .UniqueIds = {"12_LIST"}}));
       },
       {{201, "{}"}},
       {"POST /network-list/v2/notifications/subscribe"},
       R"({"recipients":["a@example.com","b@example.com"],"uniqueIds":["12_LIST"]})",
       ""},
  };
  // The cases share one client and server. An EXPECT failure lets the rest run, whereas an ASSERT
  // failure ends the whole table, so each message carries the case's name.
  for (const auto& c : cases) {
    // Forgets the previous case's requests; without it, sent() would also list those.
    api_->Reset();
    answer(c.answers);
    base::error err = c.call(*client_);
    // A null error becomes "", so success and failure go through the same comparison.
    EXPECT_EQ(err ? base::Text(err) : "", c.err) << c.name;
    EXPECT_EQ(sent(), c.sent) << c.name;
    // Cases that send nothing have no first request to look at.
    if (c.body && !c.sent.empty()) {
      auto requests = api_->Requests();
      // front() on an empty vector is undefined, so this has to stop the test, not just record a
      // failure.
      ASSERT_FALSE(requests.empty()) << c.name;
      // The first request alone is compared; for an activation that is the POST, not the status
      // read after it.
      EXPECT_EQ(requests.front().Body, *c.body) << c.name;
      // Shows that a question mark in an identifier, as in "1/2?x=#", stayed in the path and did
      // not start a query.
      EXPECT_EQ(requests.front().RawQuery, "") << c.name;
    }
    if (!c.err.empty() && c.err.starts_with("struct validation")) {
      // The text alone would not prove that the error wraps ErrStructValidation, which is what
      // callers test for.
      EXPECT_TRUE(base::Is(err, ErrStructValidation)) << c.name;
    }
    if (c.err == refused) {
      // The cast looks at the outermost error, so it gives null if the record was wrapped in
      // another one.
      auto record = std::dynamic_pointer_cast<const Error>(err);
      ASSERT_NE(record, nullptr) << c.name << ": the record itself, not wrapped";
      // The refusal is the last answer queued. For an activation accepted with 202 whose status
      // read gets 404, the record must say 404.
      EXPECT_EQ(record->StatusCode, c.answers.back().status) << c.name;
      // Instance is not part of the text compared above, so it is checked on its own.
      EXPECT_EQ(record->Instance, "i-1") << c.name;
    }
  }
}

// The first entry each operation logs is its name, but for the unsubscribe operation, which
// logs the subscribe operation's.
TEST_F(NetworkLists, EachOperationLogsItsDebugEntry) {
  const auto ctx = base::Background();
  using Call = std::function<base::error(NTWRKLISTS&)>;
  // The requests are empty on purpose. CreateNetworkList, for one, then fails its check without
  // sending anything, and the entry must still come first in the log, so it has to be logged
  // before the check.
  const std::pair<std::string, Call> cases[] = {
      {"CreateActivations", [&](NTWRKLISTS& c) { return errOf(c.CreateActivations(ctx, {})); }},
      {"CreateNetworkList", [&](NTWRKLISTS& c) { return errOf(c.CreateNetworkList(ctx, {})); }},
      {"GetActivation", [&](NTWRKLISTS& c) { return errOf(c.GetActivation(ctx, {})); }},
      {"GetActivations", [&](NTWRKLISTS& c) { return errOf(c.GetActivations(ctx, {})); }},
      {"GetNetworkList", [&](NTWRKLISTS& c) { return errOf(c.GetNetworkList(ctx, {})); }},
      {"GetNetworkListDescription",
       [&](NTWRKLISTS& c) { return errOf(c.GetNetworkListDescription(ctx, {})); }},
      {"GetNetworkListSubscription",
       [&](NTWRKLISTS& c) { return errOf(c.GetNetworkListSubscription(ctx, {})); }},
      {"GetNetworkLists", [&](NTWRKLISTS& c) { return errOf(c.GetNetworkLists(ctx, {})); }},
      {"RemoveActivations", [&](NTWRKLISTS& c) { return errOf(c.RemoveActivations(ctx, {})); }},
      {"RemoveNetworkList", [&](NTWRKLISTS& c) { return errOf(c.RemoveNetworkList(ctx, {})); }},
      {"UpdateNetworkListSubscription",
       [&](NTWRKLISTS& c) { return errOf(c.RemoveNetworkListSubscription(ctx, {})); }},
      {"UpdateNetworkList", [&](NTWRKLISTS& c) { return errOf(c.UpdateNetworkList(ctx, {})); }},
      {"UpdateNetworkListDescription",
       [&](NTWRKLISTS& c) { return errOf(c.UpdateNetworkListDescription(ctx, {})); }},
      {"UpdateNetworkListSubscription",
       [&](NTWRKLISTS& c) { return errOf(c.UpdateNetworkListSubscription(ctx, {})); }},
  };
  for (const auto& [entry, call] : cases) {
    // A new capture and client for each case, so that front() is the first message of this
    // operation and not of an earlier one.
    auto capture = base::log::NewCapture(base::log::Level::Debug);
    auto client =
        Client(session::testing::NewSession(api_->server(), {session::WithLog(capture.logger)}));
    (void)call(*client);  // only the entry matters here; failures are the table's
    auto logged = capture.capture->Messages();
    // Guards the front() below against an empty log.
    ASSERT_FALSE(logged.empty()) << entry;
    EXPECT_EQ(logged.front(), entry);
  }
}

// Takes one answer per kind of record and checks that its members reach the result, including
// values that sit in nested records.
TEST_F(NetworkLists, AnswersAreDecoded) {
  // The activate request is answered with an empty object and the status read with the data, so
  // the values checked below can only come from the second answer.
  answer({{202, "{}"},
          {200, R"({"activationId":7,"activationStatus":"PENDING_ACTIVATION","syncPoint":3,)"
                R"("uniqueId":"12_LIST","dispatchCount":1})"}});
  auto [act, err] = client_->CreateActivations(
      base::Background(), {.UniqueID = "12_LIST", .Action = "ACTIVATE", .Network = "STAGING"});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(act.ActivationID, 7);
  EXPECT_EQ(act.ActivationStatus, "PENDING_ACTIVATION");
  EXPECT_EQ(act.DispatchCount, 1);

  // Here the state is under "status", where the answer above has it under "activationStatus"; both
  // must end up in ActivationStatus.
  answer({{200, R"({"activationId":7,"createDate":"2024-01-02T03:04:05Z","status":"ACTIVATED",)"
                R"("networkList":{"uniqueId":"12_LIST","syncPoint":3}})"}});
  auto [one, oerr] = client_->GetActivation(base::Background(), {.ActivationID = 7});
  ASSERT_EQ(oerr, nullptr) << base::Text(oerr);
  EXPECT_EQ(one.ActivationStatus, "ACTIVATED");
  // The list's identifier and sync point are nested under "networkList" in this answer.
  EXPECT_EQ(one.NetworkList.UniqueID, "12_LIST");
  EXPECT_EQ(one.NetworkList.SyncPoint, 3);

  // The body repeats a status of its own next to the members that the result keeps.
  answer({{200, R"({"status":200,"uniqueId":"12_LIST","syncPoint":5})"}});
  auto [removed, rerr] = client_->RemoveNetworkList(base::Background(), {.UniqueID = "12_LIST"});
  ASSERT_EQ(rerr, nullptr) << base::Text(rerr);
  EXPECT_EQ(removed.SyncPoint, 5);

  // This answer has no "links", so the Retrieve link marshalled below is a default one.
  answer({{200, R"({"name":"B","uniqueId":"12_LIST","list":["1.1.1.1"],"elementCount":1})"}});
  auto [list, lerr] = client_->GetNetworkList(base::Background(), {.UniqueID = "12_LIST"});
  ASSERT_EQ(lerr, nullptr) << base::Text(lerr);
  EXPECT_EQ(list.List, std::vector<std::string>{"1.1.1.1"});
  // The record as the data source stores it: every link member written.
  auto [json, jerr] = base::json::Marshal(list.Links.Retrieve);
  ASSERT_EQ(jerr, nullptr);
  // An empty link must keep its "href" member; adding omitempty to Link would turn this into {}.
  EXPECT_EQ(json, R"({"href":""})");
}

// Runs the name and type filters alone, together and without a match against kListing, and checks
// that the rest of the answer survives them.
TEST_F(NetworkLists, ListingFiltersExactly) {
  struct Case {
    GetNetworkListsRequest filter;
    // The identifiers expected to remain, in the order of the listing. Name "Blocked" keeps 1 and
    // 4: 2 differs in case and 3 ends in a space. Adding type "GEO" leaves 4.
    std::vector<std::string> ids;
  } cases[] = {
      {{}, {"1_BLOCKED", "2_BLOCKED", "3_BLOCKED", "4_BLOCKED"}},
      {{.Name = "Blocked"}, {"1_BLOCKED", "4_BLOCKED"}},
      {{.Type = "GEO"}, {"3_BLOCKED", "4_BLOCKED"}},
      {{.Name = "Blocked", .Type = "GEO"}, {"4_BLOCKED"}},
      {{.Name = "nothing"}, {}},
  };
  for (const auto& c : cases) {
    // Queued again for each case, because a request that finds the queue empty gets "{}", which
    // lists nothing.
    answer({{200, kListing}});
    auto [out, err] = client_->GetNetworkLists(base::Background(), c.filter);
    ASSERT_EQ(err, nullptr) << base::Text(err);
    std::vector<std::string> ids;
    for (const auto& l : out.NetworkLists) ids.push_back(l.UniqueID);
    EXPECT_EQ(ids, c.ids) << c.filter.Name << "/" << c.filter.Type;
    // The filter must leave the collection's links in place, even in the case where it removes
    // every list. ASSERT, as the next line reads through both optionals.
    ASSERT_TRUE(out.Links && out.Links->Create) << c.filter.Name;
    EXPECT_EQ(out.Links->Create->Method, "POST");
  }
  // A further request without a match, this time to fix how the emptied result is written.
  answer({{200, kListing}});
  auto [none, err] = client_->GetNetworkLists(base::Background(), {.Name = "nothing"});
  ASSERT_EQ(err, nullptr);
  auto [json, jerr] = base::json::Marshal(none);
  ASSERT_EQ(jerr, nullptr);
  // The emptied listing is written as null, not [], and the create link is kept.
  EXPECT_EQ(json, R"({"links":{"create":{"href":"/network-list/v2/network-lists",)"
                  R"("method":"POST"}},"networkLists":null})");
}

TEST_F(NetworkLists, ErrorRecord) {
  // The refusal's body is HTML, so it cannot be decoded as a problem record. The call must still
  // return an Error, with the HTTP status and a fixed title.
  answer({{404, "<html>gone</html>"}});
  auto err = client_->GetNetworkList(base::Background(), {.UniqueID = "x"}).err;
  auto record = std::dynamic_pointer_cast<const Error>(err);
  ASSERT_NE(record, nullptr) << base::Text(err);
  EXPECT_EQ(record->StatusCode, 404);
  EXPECT_EQ(record->Title, "Failed to unmarshal error body");
  // Checks that there is some detail without tying the test to its wording.
  EXPECT_FALSE(record->Detail.empty());

  auto a = std::make_shared<Error>();
  a->Title = "t";
  a->Type = "y";
  a->Detail = "d";
  a->StatusCode = 400;
  a->Instance = "one";
  // A separate object with the same members, so a match below rests on the contents and not on the
  // two being the same record.
  auto b = std::make_shared<Error>(*a);
  // Instance is not compared, so the records must still match with "one" against "two".
  b->Instance = "two";
  EXPECT_TRUE(base::Is(base::error(a), base::error(b)));
  // The match must also be found through an error that wraps the record with %w.
  EXPECT_TRUE(base::Is(base::Errorf("wrapped: %w", base::error(a)), base::error(b)));
  // The texts are still equal, so the status alone must be enough to tell the records apart.
  b->StatusCode = 401;
  EXPECT_FALSE(base::Is(base::error(a), base::error(b)));
  EXPECT_EQ(a->Text(), "Title: t; Type: y; Detail: d");
}

// Checks that a request that gets no answer at all fails with the operation's own text followed by
// the cause.
TEST(NetworkListsTransport, FailedExchangeNamesTheOperation) {
  std::shared_ptr<session::Session> sess;
  {
    // The server lives only within this block. The session outlives it and points at an address
    // where it no longer answers, so each exchange below fails in transport.
    auto api = FakeAPI::Start();
    ASSERT_NE(api, nullptr);
    sess = session::testing::NewSession(api->server());
  }
  auto client = Client(sess);
  struct Case {
    // Filled while the array is built, so the calls have all been made before the loop starts.
    base::error err;
    std::string prefix;
  } cases[] = {
      {client->GetNetworkList(base::Background(), {.UniqueID = "x"}).err,
       "getnetworklist request failed: "},
      {client->GetNetworkListDescription(base::Background(), {.UniqueID = "x"}).err,
       "getnetworklistdescription  request failed: "},
      {client->CreateNetworkList(base::Background(), {.Name = "x"}).err,
       "create networklistrequest failed: "},
      {client->UpdateNetworkListSubscription(base::Background(), {}).err,
       "remove NetworkListSubscription request failed: "},
      {client->CreateActivations(base::Background(), {.UniqueID = "x", .Network = "STAGING"}).err,
       "create activation request failed: "},
  };
  for (const auto& c : cases) {
    // The prefixes are compared as they stand, double space included, so tidying a text in the
    // operations table fails here.
    EXPECT_TRUE(base::Text(c.err).starts_with(c.prefix)) << base::Text(c.err);
    // A text of exactly the prefix would mean that the underlying error had been lost.
    EXPECT_GT(base::Text(c.err).size(), c.prefix.size()) << "the cause follows";
  }
}

}  // namespace
}  // namespace networklists
