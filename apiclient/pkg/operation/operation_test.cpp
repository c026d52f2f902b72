// The executor through a small client of its own, against a loopback fake API: the client has
// the security client's traits (several accepted statuses, a content type of its own, a raw
// JSON body, a filter after decoding, its Error record returned as it stands) and, for
// comparison, the property client's (the record wrapped in the operation's text).
#include "apiclient/pkg/operation/operation.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/fmt/fmt.h"
#include "base/log/log.h"
#include "base/validation/validation.h"

namespace kit {

namespace validation = base::validation;

// The styles below are constexpr and hold the addresses of these two errors, which therefore need
// static storage. Tests recognise them by identity with base::Is, so a second error made from the
// same text would not stand in for one of them.
const base::error ErrStructValidation = base::New("struct validation");
const base::error ErrResourceNotFound = base::New("resource not found");

// The client's error record. It derives from base::ErrorValue so that operation::Problem can
// return a shared pointer to it as a base::error, and base::As<Error> can get the record back.
// Problem default-constructs it and assigns Title and Detail by name, so those two members must
// keep their names.
class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  // Set from the HTTP status after the body is decoded, so a "status" member in the body is
  // overwritten.
  int StatusCode = 0;

  // The status is left out of the text, so a caller who needs it has to fetch the record with
  // base::As.
  std::string Text() const override {
    return base::Sprintf("Title: %s; Type: %s; Detail: %s", Title, Type, Detail);
  }
};
KORVEL_JSON_RECORD(Error, (Type, "type"), (Title, "title"), (Detail, "detail"),
                   (StatusCode, "status", omitempty))

struct Thing {
  std::string ID;
  std::string Name;
};
// The members are encoded in this order; the body comparison in BodiesAndHeaders depends on it.
KORVEL_JSON_RECORD(Thing, (ID, "id"), (Name, "name"))

struct GetThingsRequest {
  std::string ConfigID;
  // Zero counts as blank in the check, so version 0 cannot be requested.
  int Version = 0;
  std::string Search;
  // Its row uses Query rather than QueryIfSet, so false still goes out, as "deep=false".
  bool Deep = false;
  // Sent as one query value joined with commas: {"x", "y"} becomes "x,y", escaped as x%2Cy. An
  // empty list leaves the key out.
  std::vector<std::string> Tags;
  std::string Name;   // kept on the client side: the API has no such filter
  std::string Group;  // a group's things; empty: the version's

  // RunInto finds this method by a requires-expression on a const request, so it must stay const
  // and keep its name; otherwise the check would silently be skipped. Both fields are tested
  // before the errors are filtered, so one failure reports them together.
  base::error Validate() const {
    return validation::Errors{
        {"ConfigID", validation::Validate(ConfigID, validation::Required)},
        {"Version", validation::Validate(Version, validation::Required)},
    }
        .Filter();
  }
};

// The Keep step builds a fresh response and moves just the matching Things into it. A member added
// here would be reset to its default whenever the filter runs.
struct GetThingsResponse {
  std::vector<Thing> Things;
};
KORVEL_JSON_RECORD(GetThingsResponse, (Things, "things"))

struct PutPolicyRequest {
  std::string ConfigID;
  // The RawMessage type makes rawMember hand over bytes() as they stand, so no encoder touches the
  // payload.
  base::json::RawMessage JsonPayload;
};

struct PutPolicyResponse {
  std::string PolicyID;
};
KORVEL_JSON_RECORD(PutPolicyResponse, (PolicyID, "policyId"))

struct DeleteThingRequest {
  // This request has no Validate, so an empty ThingID gets past the check step and is refused
  // later, when the path is built.
  std::string ThingID;
};

// A 204 with an empty body is a success that leaves Status empty.
struct DeleteThingResponse {
  std::string Status;
};
KORVEL_JSON_RECORD(DeleteThingResponse, (Status, "status", omitempty))

struct CreateThingRequest {
  std::string ConfigID;
  // The body refers to this member without copying it, so the request must live until the call
  // returns. ConfigID goes into the path and does not appear in the body.
  Thing Item;

  // Item is not checked, so a blank thing is sent as it is. With a single rule, a blank request
  // gives exactly one field error, which the line-break test relies on.
  base::error Validate() const {
    return validation::Errors{
        {"ConfigID", validation::Validate(ConfigID, validation::Required)},
    }
        .Filter();
  }
};

struct CreateThingResponse {
  std::string ThingID;
};
KORVEL_JSON_RECORD(CreateThingResponse, (ThingID, "thingId"))

// clang-format off
#define KIT_OPERATIONS(OP)                                                                         \
  OP(GetThings, GetThingsResponse, GetThingsRequest,                                               \
     ErrGetThings, "get things",                                                                   \
    (.method = "GET", .path = "/kit/v1/configs/%s/versions/%s/groups/%s/things",                   \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Version>, Segment<&R::Group>},                \
     .unsetPath = WhenUnset<&R::Group>("/kit/v1/configs/%s/versions/%s/things"),                   \
     .query = {QueryIfSet<&R::Search>("search"), Query<&R::Deep>("deep"),                          \
               QueryIfSet<&R::Tags>("tags")},                                                      \
     .after = Keep<&Out::Things, &Thing::Name, &R::Name>))                                         \
  OP(PutPolicy, PutPolicyResponse, PutPolicyRequest,                                               \
     ErrPutPolicy, "update policy",                                                                \
    (.method = "PUT", .path = "/kit/v1/configs/%s/policy",                                         \
     .segments = {Segment<&R::ConfigID>}, .statuses = {200, 201},                                  \
     .contentType = "application/merge-patch+json", .body = RawBody<&R::JsonPayload>))             \
  OP(DeleteThing, DeleteThingResponse, DeleteThingRequest,                                         \
     ErrDeleteThing, "delete thing",                                                               \
    (.method = "DELETE", .path = "/kit/v1/things/%s",                                              \
     .segments = {Segment<&R::ThingID>}, .statuses = {200, 204}))                                  \
  OP(CreateThing, CreateThingResponse, CreateThingRequest,                                         \
     ErrCreateThing, "create thing",                                                               \
    (.method = "POST", .path = "/kit/v1/configs/%s/things",                                        \
     .segments = {Segment<&R::ConfigID>}, .statuses = {201}, .breakLine = true,                    \
     .body = BodyMember<&R::Item>))
// clang-format on

KIT_OPERATIONS(OPERATION_ERROR_DEFINE)

namespace ops {
// Makes one type per operation, such as ops::GetThings, with its constexpr row. It has to follow
// the error definitions, whose addresses the rows take, and precede class kit, whose methods name
// ops::<Name>::row. The nested namespace keeps these type names apart from the client's methods.
KIT_OPERATIONS(OPERATION_ROW)
}  // namespace ops

// The interface made from the same list as the rows, so an operation added to KIT_OPERATIONS
// appears here, in kit and in ops together. Tests hold clients through it, whatever their style.
class KIT {
 public:
  virtual ~KIT() = default;
  KIT_OPERATIONS(OPERATION_VIRTUAL)
};

// The security client's form: the Error record comes back unwrapped.
constexpr operation::Style bareStyle{
    .bareRefusal = true,
    .structValidation = &ErrStructValidation,
    .notFound = &ErrResourceNotFound,
    .problem = &operation::Problem<Error, &Error::StatusCode>,
};
// The property client's form: "<op text>: <Error>".
constexpr operation::Style prefixedStyle{
    .structValidation = &ErrStructValidation,
    .notFound = &ErrResourceNotFound,
    .problem = &operation::Problem<Error, &Error::StatusCode>,
};

class kit final : public KIT {
 public:
  // The executor keeps a pointer to the style, not a copy, so the style must outlive the client; a
  // temporary passed here would dangle. The Kit-Client header is common to all requests of this
  // client.
  kit(std::shared_ptr<session::Session> sess, const operation::Style& style)
      : exec_(std::move(sess), style, tavrix::Header{{"Kit-Client", "test"}}) {}
  // Each generated method forwards to exec_.Run with its own row and adds no logic.
  KIT_OPERATIONS(OPERATION_METHOD)

 private:
  // OPERATION_METHOD spells this member's name in the bodies it makes, so it cannot be renamed
  // here alone.
  operation::Executor exec_;
};

namespace {

using session::testing::FakeAPI;
using session::testing::RecordedRequest;

// The routes of the rows' endpoints.
constexpr const char* kThings = "/kit/v1/configs/{configId}/versions/{version}/things";
// Used when Group is set. Having a route of its own lets a test tell which of the two templates a
// request took.
constexpr const char* kGroupThings =
    "/kit/v1/configs/{configId}/versions/{version}/groups/{group}/things";
constexpr const char* kPolicy = "/kit/v1/configs/{configId}/policy";
constexpr const char* kThing = "/kit/v1/things/{thingId}";
constexpr const char* kCreate = "/kit/v1/configs/{configId}/things";

// The fixture starts a fake server, a session and a client for each test, so replies and recorded
// requests do not carry over. Inside this namespace the plain name Executor means the fixture; the
// class under test has to be written operation::Executor.
class Executor : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    sess_ = session::testing::NewSession(api_->server());
    // The default client returns refusals unwrapped. A test that needs the other form builds a
    // second client on sess_.
    client_ = std::make_shared<kit>(sess_, bareStyle);
  }
  void TearDown() override {
    // Every request went to its row's method and path.
    if (api_) {
      // api_ is null here when the server did not start, and also after the test that closes the
      // server itself.
      EXPECT_EQ(api_->Unrouted().size(), 0u);
    }
  }
  // Gives an empty record when nothing was sent, so a comparison fails cleanly instead of calling
  // back() on an empty vector.
  RecordedRequest last() const {
    auto all = api_->Requests();
    return all.empty() ? RecordedRequest{} : all.back();
  }

  // Declared first and so destroyed last: the client and the session are gone before the server
  // they talk to.
  std::unique_ptr<FakeAPI> api_;
  std::shared_ptr<session::Session> sess_;
  std::shared_ptr<KIT> client_;
};

// Group is unset throughout, so the shorter template applies. Only a whole segment of "." or ".."
// is refused: "../x" passes because its slash becomes %2F and it stays one segment. "%2e%2e"
// passes because its percent signs are escaped again, so decoding once gives back the literal text
// and not "..".
TEST_F(Executor, EveryTextIsOnePathSegment) {
  struct Case {
    std::string id;
    std::string target;  // as sent; empty when refused before sending
  } cases[] = {
      {"cfg_1", "/kit/v1/configs/cfg_1/versions/3/things?deep=false"},
      {"a/b", "/kit/v1/configs/a%2Fb/versions/3/things?deep=false"},
      {"a?b=c", "/kit/v1/configs/a%3Fb=c/versions/3/things?deep=false"},
      {"a#b", "/kit/v1/configs/a%23b/versions/3/things?deep=false"},
      {"100%", "/kit/v1/configs/100%25/versions/3/things?deep=false"},
      {"%2e%2e", "/kit/v1/configs/%252e%252e/versions/3/things?deep=false"},
      {"../x", "/kit/v1/configs/..%2Fx/versions/3/things?deep=false"},
      {"..", ""},
      {".", ""},
  };
  api_->Reply("GET", kThings, R"({"things":[]})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Taken anew for each case, because the accepted cases before it have already raised the
    // count.
    size_t before = api_->Count();
    auto err = client_->GetThings(base::Background(), {.ConfigID = c.id, .Version = 3}).err;
    if (c.target.empty()) {
      EXPECT_EQ(base::Text(err),
                base::Sprintf("get things: failed to parse url: invalid path segment %q", c.id));
      // A path that cannot be built wraps the operation's fixed error, unlike a failed check or a
      // refusal under this style, which carry just its text.
      EXPECT_TRUE(base::Is(err, ErrGetThings));
      EXPECT_EQ(api_->Count(), before);
      continue;
    }
    ASSERT_EQ(err, nullptr) << base::Text(err);
    EXPECT_EQ(last().Target, c.target);
  }
}

TEST(BuildPath, RefusesSegmentsThatNameAnotherEndpoint) {
  const std::string empty[] = {""};
  EXPECT_EQ(base::Text(operation::BuildPath("/a/%s/b", empty).err), "invalid path segment \"\"");
  const std::string two[] = {"x", "y z"};
  // A space becomes %20 in a path, whereas the query tests below expect "+".
  EXPECT_EQ(operation::BuildPath("/a/%s/b/%s", two).value, "/a/x/b/y%20z");
  // Two places and one text must be an error; otherwise a literal "%s" could end up in a request
  // path.
  EXPECT_NE(operation::BuildPath("/a/%s/b/%s", std::span<const std::string>(two, 1)).err, nullptr);
}

// The query goes out sorted by key, not in row order: the row lists search, deep, tags, and the
// server sees deep, search, tags. In "all set" the search "a b&c" becomes a+b%26c, so its
// ampersand cannot start a new parameter.
TEST_F(Executor, QueryLeavesOutWhatItsRuleOmits) {
  struct Case {
    const char* name;
    GetThingsRequest req;
    std::string rawQuery;
  } cases[] = {
      {"nothing set", {.ConfigID = "c", .Version = 1}, "deep=false"},
      {"all set",
       {.ConfigID = "c", .Version = 1, .Search = "a b&c", .Deep = true, .Tags = {"x", "y"}},
       "deep=true&search=a+b%26c&tags=x%2Cy"},
      {"empty list",
       {.ConfigID = "c", .Version = 1, .Search = "s", .Tags = {}},
       "deep=false&search=s"},
  };
  api_->Reply("GET", kThings, R"({"things":[]})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(client_->GetThings(base::Background(), c.req).err, nullptr);
    EXPECT_EQ(last().RawQuery, c.rawQuery);
  }
}

TEST_F(Executor, BodiesAndHeaders) {
  // Raw JSON goes out byte for byte, spacing and member order included, with the row's type.
  const std::string raw = "{ \"z\" : 1,\n  \"a\":[ ] }";
  api_->Reply("PUT", kPolicy, R"({"policyId":"p1"})");
  auto [policy, err] = client_->PutPolicy(
      base::Background(), {.ConfigID = "c", .JsonPayload = base::json::RawMessage(raw)});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(policy.PolicyID, "p1");
  RecordedRequest r = last();
  EXPECT_EQ(r.Method, "PUT");
  // Decoding and encoding the payload again would lose its spacing and line break, and this
  // comparison would fail.
  EXPECT_EQ(r.Body, raw);
  EXPECT_EQ(r.Header.Get("Content-Type"), "application/merge-patch+json");
  EXPECT_EQ(r.Header.Get("Kit-Client"), "test");

  // A record member is encoded; the session's content type stays.
  api_->Reply("POST", kCreate, R"({"thingId":"t9"})", 201);
  auto [created, cerr] = client_->CreateThing(
      base::Background(), {.ConfigID = "c", .Item = {.ID = "t<9>", .Name = "n"}});
  ASSERT_EQ(cerr, nullptr) << base::Text(cerr);
  EXPECT_EQ(created.ThingID, "t9");
  EXPECT_EQ(last().Body, R"({"id":"t\u003c9\u003e","name":"n"})");
  EXPECT_EQ(last().Header.Get("Content-Type"), "application/json");

  // No body member, no body.
  api_->Reply("DELETE", kThing, "", 204);
  ASSERT_EQ(client_->DeleteThing(base::Background(), {.ThingID = "t1"}).err, nullptr);
  EXPECT_EQ(last().Method, "DELETE");
  EXPECT_EQ(last().Body, "");
}

// Success is decided by the row's own list, not by the 2xx range: 202 fails for both operations,
// and 201 and 204 each pass for one of them.
TEST_F(Executor, OnlyTheRowsStatusesSucceed) {
  struct Case {
    int status;
    bool put;  // PutPolicy accepts 200 and 201
    bool del;  // DeleteThing accepts 200 and 204
  } cases[] = {{200, true, true},   {201, true, false},  {204, false, true},
               {202, false, false}, {400, false, false}, {500, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // The same JSON object decodes both as a response record and as the error record, so the
    // status alone makes the difference between the cases.
    std::string body = c.status == 204 ? "" : R"({"title":"t"})";
    api_->Reply("PUT", kPolicy, body, c.status);
    api_->Reply("DELETE", kThing, body, c.status);
    auto put = client_->PutPolicy(base::Background(),
                                  {.ConfigID = "c", .JsonPayload = base::json::RawMessage("{}")});
    EXPECT_EQ(put.err == nullptr, c.put) << base::Text(put.err);
    auto del = client_->DeleteThing(base::Background(), {.ThingID = "t"});
    EXPECT_EQ(del.err == nullptr, c.del) << base::Text(del.err);
  }
}

TEST_F(Executor, ARefusalIsTheClientsErrorRecord) {
  const std::string problem = R"({"type":"/p/denied","title":"Denied","detail":"no access"})";
  // Shares the session and the rows with client_; the differing text comes from the style alone.
  auto prefixed = std::make_shared<kit>(sess_, prefixedStyle);
  struct Case {
    const char* name;
    std::string body;
    std::shared_ptr<KIT> client;
    std::string text;
    std::string title;
  } cases[] = {
      {"unwrapped", problem, client_, "Title: Denied; Type: /p/denied; Detail: no access",
       "Denied"},
      {"in the operation's text", problem, prefixed,
       "delete thing: Title: Denied; Type: /p/denied; Detail: no access", "Denied"},
      {"undecodable body", "<html>", client_, "", "Failed to unmarshal error body"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api_->Reply("DELETE", kThing, c.body, 403);
    auto err = c.client->DeleteThing(base::Background(), {.ThingID = "t"}).err;
    ASSERT_NE(err, nullptr);
    // For the undecodable body the detail is the JSON decoder's own message, so the exact text is
    // left uncompared and the title is checked instead.
    if (!c.text.empty()) {
      EXPECT_EQ(base::Text(err), c.text);
    }
    // Finds the record both when it is the error itself and when the operation's text is wrapped
    // around it.
    auto record = base::As<Error>(err);
    ASSERT_NE(record, nullptr);
    // None of the bodies has a status member, so 403 can come only from the HTTP answer.
    EXPECT_EQ(record->StatusCode, 403);
    EXPECT_EQ(record->Title, c.title);
    // The operation's text names it, never its identity: callers test the record.
    EXPECT_FALSE(base::Is(err, ErrDeleteThing));
  }
}

TEST_F(Executor, ABlankRequestIsRefusedBeforeSending) {
  size_t before = api_->Count();
  auto err = client_->GetThings(base::Background(), {}).err;
  EXPECT_EQ(base::Text(err),
            "get things: struct validation: ConfigID: cannot be blank\nVersion: cannot be blank");
  // The check error wraps structValidation but carries the operation's text without its identity,
  // because this style leaves wrapOperationError false.
  EXPECT_TRUE(base::Is(err, ErrStructValidation));
  EXPECT_FALSE(base::Is(err, ErrGetThings));

  // A row may put the field errors on a line of their own.
  auto created = client_->CreateThing(base::Background(), {}).err;
  EXPECT_EQ(base::Text(created), "create thing: struct validation:\nConfigID: cannot be blank");
  // Covers both blank calls: neither reached the server.
  EXPECT_EQ(api_->Count(), before);
}

TEST_F(Executor, FiltersAfterDecoding) {
  api_->Reply("GET", kThings,
              R"({"things":[{"id":"1","name":"a"},{"id":"2","name":"b"},{"id":"3","name":"a"}]})");
  auto [all, err] = client_->GetThings(base::Background(), {.ConfigID = "c", .Version = 1});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  // With Name empty the filter step returns at once and leaves the answer as received.
  EXPECT_EQ(all.Things.size(), 3u);
  auto [named, nerr] =
      client_->GetThings(base::Background(), {.ConfigID = "c", .Version = 1, .Name = "a"});
  ASSERT_EQ(nerr, nullptr) << base::Text(nerr);
  ASSERT_EQ(named.Things.size(), 2u);
  // The filter keeps the order received: of a, b, a it leaves the first and the third.
  EXPECT_EQ(named.Things[0].ID, "1");
  EXPECT_EQ(named.Things[1].ID, "3");
  EXPECT_EQ(last().RawQuery, "deep=false");  // the filter never reaches the API
  auto [none, xerr] =
      client_->GetThings(base::Background(), {.ConfigID = "c", .Version = 1, .Name = "A"});
  ASSERT_EQ(xerr, nullptr) << base::Text(xerr);
  EXPECT_TRUE(none.Things.empty());  // exact match only; no match is no error
}

// The shorter template has two places and takes the first two segments, ConfigID and Version,
// leaving Group unused. That works only while Group stands last among the row's segments. With
// Group "a/b" the row's own path takes all three.
TEST_F(Executor, AnUnsetMemberChoosesTheOtherTemplate) {
  api_->Reply("GET", kThings, R"({"things":[]})");
  api_->Reply("GET", kGroupThings, R"({"things":[]})");
  ASSERT_EQ(client_->GetThings(base::Background(), {.ConfigID = "c", .Version = 1}).err, nullptr);
  EXPECT_EQ(last().Path, "/kit/v1/configs/c/versions/1/things");
  ASSERT_EQ(
      client_->GetThings(base::Background(), {.ConfigID = "c", .Version = 1, .Group = "a/b"}).err,
      nullptr);
  EXPECT_EQ(last().Path, "/kit/v1/configs/c/versions/1/groups/a%2Fb/things");
}

TEST_F(Executor, LogsTheOperationAndNamesItInAFailedExchange) {
  auto capture = base::log::NewCapture();
  // The logger travels in the context, so it captures this call without a change to the shared
  // session.
  auto ctx =
      session::ContextWithOptions(base::Background(), {session::WithContextLog(capture.logger)});
  api_->Reply("DELETE", kThing, "", 204);
  ASSERT_EQ(client_->DeleteThing(ctx, {.ThingID = "t"}).err, nullptr);
  auto entries = capture.capture->Entries();
  ASSERT_FALSE(entries.empty());
  // The debug entry comes before anything else is logged and uses the row's name, since the row
  // sets no debugEntry.
  EXPECT_EQ(entries.front().message, "DeleteThing");
  EXPECT_EQ(entries.front().level, base::log::Level::Debug);

  api_.reset();  // the port is closed now
  auto err = client_->DeleteThing(base::Background(), {.ThingID = "t"}).err;
  // Only the prefix is compared; what follows is the connection error's own wording. rfind with
  // position 0 matches at the start alone.
  EXPECT_EQ(base::Text(err).rfind("delete thing: request failed: ", 0), 0u) << base::Text(err);
  EXPECT_TRUE(base::Is(err, ErrDeleteThing));
}

}  // namespace
}  // namespace kit

// A client without fixed errors per operation: its failures name the operation in texts of
// their own, its checks give their one-line text, and it logs an error body it cannot decode.
namespace named {

// Matches the signature of Style::problemLogged. Unlike operation::LoggedProblem it does not copy
// the decoder's text into Detail; that text goes to the log alone.
base::error problemLogged(const base::log::Logger& log, const session::Response& resp) {
  auto e = std::make_shared<kit::Error>();
  if (auto err = base::json::Unmarshal(resp.Body, *e)) {
    log.Errorf("could not unmarshal API error: %s", err);
    e->Title = "Failed to unmarshal error body";
  }
  // Set after decoding, and on both paths, so the HTTP status replaces whatever the body held.
  e->StatusCode = resp.StatusCode;
  return e;
}

// The rows used with this style have no fixed error, so the name in a failure comes from the row:
// buildFailure takes its name, execFailure its words. With plainChecks a check failure names no
// operation at all.
constexpr operation::Style style{
    .bareRefusal = true,
    .structValidation = &kit::ErrStructValidation,
    .problemLogged = &problemLogged,
    .buildFailure = "failed to create %s request: %w",
    .execFailure = "%s request failed: %w",
    .plainChecks = true,
};

// clang-format off
#define EXECUTOR_NAMED_OPERATIONS(OP)                                                                       \
  OP(GetVersions, kit::GetThingsResponse, kit::GetThingsRequest, "get versions",                   \
    (.method = "GET", .path = "/kit/v1/configs/%s/versions?page=-1&detail=false",                  \
     .segments = {Segment<&R::ConfigID>}, .query = {QueryIfSet<&R::Search>("search")}))            \
  OP(GetAll, kit::GetThingsResponse, kit::GetThingsRequest, "get all",                             \
    (.method = "GET", .path = "/kit/v1/things", .skipCheck = true))
// clang-format on

namespace ops {
// Designated initializers must follow the declaration order of operation::Row. Since .words comes
// after the list's fields, a row in this list can set only members declared before it;
// buildFailed, for one, would not compile here.
#define NAMED_ROW(Name, Resp, Req, Words, Fields)                 \
  struct Name : ::operation::For<Req, Resp> {                     \
    static constexpr ::operation::Row row{                        \
        .name = #Name, OPERATION_UNPAREN Fields, .words = Words}; \
  };
EXECUTOR_NAMED_OPERATIONS(NAMED_ROW)
#undef NAMED_ROW
}  // namespace ops

namespace {

using session::testing::FakeAPI;

// The row's template also carries "?page=-1&detail=false", which is query and so not part of the
// route.
constexpr const char* kVersions = "/kit/v1/configs/{configId}/versions";

// Runs the rows directly on an executor, with no client class. The steps share one server and its
// request count, so their order matters.
TEST(NamedFailures, EachFailureInTheClientsOwnText) {
  auto api = FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  api->Reply("GET", kVersions, "{}");
  api->Reply("GET", "/kit/v1/things", "{}");
  auto log = base::log::NewCapture();
  operation::Executor exec(
      session::testing::NewSession(api->server(), {session::WithLog(log.logger)}), style);
  const auto ctx = base::Background();
  auto run = [&](const operation::Row& row, const kit::GetThingsRequest& req) {
    return exec.Run<kit::GetThingsResponse>(ctx, row, req).err;
  };

  EXPECT_EQ(base::Text(run(ops::GetVersions::row, {})),
            "struct validation: ConfigID: cannot be blank; Version: cannot be blank.");
  EXPECT_EQ(api->Count(), 0u);
  // The same blank request that was just refused now succeeds, because the row sets skipCheck. It
  // is the first request to reach the server.
  EXPECT_EQ(run(ops::GetAll::row, {}), nullptr) << "the row does not run the record's check";

  base::error dots = run(ops::GetVersions::row, {.ConfigID = "..", .Version = 1});
  EXPECT_EQ(base::Text(dots), "failed to create GetVersions request: invalid path segment \"..\"");
  // Still the one request from GetAll: the ".." segment was refused before sending.
  EXPECT_EQ(api->Count(), 1u);

  ASSERT_EQ(run(ops::GetVersions::row, {.ConfigID = "a/b", .Version = 1, .Search = "x y"}),
            nullptr);
  auto sent = api->Requests().back();
  EXPECT_EQ(sent.Path, "/kit/v1/configs/a%2Fb/versions");
  // The parameters written in the template are merged with the row's own and sorted together, so
  // detail comes before page although the template has them the other way round.
  EXPECT_EQ(sent.RawQuery, "detail=false&page=-1&search=x+y");

  // An accepted status whose body is not JSON: the failure comes from the session's decoding, so
  // it takes the execFailure form and keeps the session's error identity.
  api->Reply("GET", kVersions, "<html>");
  base::error failed = run(ops::GetVersions::row, {.ConfigID = "c", .Version = 1});
  EXPECT_EQ(base::Text(failed).rfind("get versions request failed: unmarshaling output: ", 0), 0u)
      << base::Text(failed);
  EXPECT_TRUE(base::Is(failed, session::ErrDecodeOutput));

  api->Reply("GET", kVersions, "<html>", 502);
  // Drops the entries of the earlier calls, so the message looked for below must come from the
  // refused call.
  log.capture->Clear();
  base::error refused = run(ops::GetVersions::row, {.ConfigID = "c", .Version = 1});
  auto record = base::As<kit::Error>(refused);
  ASSERT_NE(record, nullptr);
  // Compares addresses because base::As would also find a wrapped record; bareRefusal promises the
  // record itself.
  EXPECT_EQ(record.get(), refused.get());
  EXPECT_EQ(record->StatusCode, 502);
  EXPECT_EQ(record->Title, "Failed to unmarshal error body");
  bool logged = false;
  // Looks through all the messages, since the call logs other entries too, such as its debug
  // entry.
  for (const auto& m : log.capture->Messages()) {
    logged = logged || m.rfind("could not unmarshal API error: ", 0) == 0;
  }
  EXPECT_TRUE(logged);
  EXPECT_EQ(api->Unrouted().size(), 0u);
}

}  // namespace
}  // namespace named
