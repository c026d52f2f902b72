// What the operations share besides the wire format: escaping of identifiers, empty lists,
// links, checks of activations and edge hostnames, include activation validations, headers.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "apiclient/pkg/vobo/vobo.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "base/log/log.h"

namespace vobo {
namespace {

using session::testing::FakeResponse;
using session::testing::FakeServer;
using session::testing::RecordedRequest;

// Runs the client against a fake server that gives the same stored answer to each request until
// answer() replaces it. A test sets an answer, makes a call, and then looks at the result and at
// last(), the request as the server saw it.
class Behaviour : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler takes the same lock as answer(), so one response cannot mix the status of one
    // answer with the body or headers of another.
    server_ = FakeServer::Start([this](const RecordedRequest&, FakeResponse& out) {
      std::lock_guard<std::mutex> lock(mu_);
      out.JSON(body_, status_);
      // Set after JSON(), so a header the test asks for is the one that stays.
      for (const auto& [k, v] : headers_) out.Header.Set(k, v);
    });
    // Stops here if the server did not start, since the next line dereferences it.
    ASSERT_NE(server_, nullptr);
    sess_ = session::testing::NewSession(*server_);
    // Prefixes are switched on for the shared client; PrefixHeaderFollowsTheSwitch builds its own
    // client to see the default.
    client_ = Client(sess_, {WithUsePrefixes(true)});
  }

  // Replaces the whole answer. Leaving out headers clears those of the previous call, so nothing
  // carries over between the cases of a table.
  void answer(int status, std::string body, std::map<std::string, std::string> headers = {}) {
    std::lock_guard<std::mutex> lock(mu_);
    status_ = status;
    body_ = std::move(body);
    headers_ = std::move(headers);
  }
  RecordedRequest last() const {
    auto all = server_->Requests();
    // Returns a copy. With no request recorded it gives an empty one, so a test fails on its
    // comparison instead of calling back() on an empty list.
    return all.empty() ? RecordedRequest{} : all.back();
  }

  std::unique_ptr<FakeServer> server_;
  std::shared_ptr<session::Session> sess_;
  std::shared_ptr<VOBO> client_;
  // Guards status_, body_ and headers_, which the handler reads and answer() writes.
  std::mutex mu_;
  // Until a test calls answer(), requests get status 200 with an empty object.
  int status_ = 200;
  std::string body_ = "{}";
  std::map<std::string, std::string> headers_;
};

// An identifier is escaped so that it fills exactly one path segment, or the call is refused
// before anything is sent.
TEST_F(Behaviour, IdentifiersStayOnePathSegment) {
  // One listed property is enough for the calls that are sent to succeed; an empty list would come
  // back as ErrResourceNotFound.
  answer(200, R"({"properties":{"items":[{"propertyId":"x"}]}})");
  // Slash, question mark, hash, space and percent are escaped. An id that already looks escaped is
  // escaped again, so "%2e%2e" goes out as "%252e%252e" and decodes to the literal text.
  // "../groups" is harmless once its slash is "%2F", but "." and ".." contain nothing to escape
  // and would change the path, hence the refusal.
  struct Case {
    std::string id;
    std::string path;  // empty: refused before sending
  } cases[] = {
      {"prp_123", "/vobo/v1/properties/prp_123"},
      {"1-ABC.x_y~z", "/vobo/v1/properties/1-ABC.x_y~z"},
      {"a/b", "/vobo/v1/properties/a%2Fb"},
      {"a?b=c", "/vobo/v1/properties/a%3Fb=c"},
      {"a#b", "/vobo/v1/properties/a%23b"},
      {"a b", "/vobo/v1/properties/a%20b"},
      {"%2e%2e", "/vobo/v1/properties/%252e%252e"},
      {"../groups", "/vobo/v1/properties/..%2Fgroups"},
      {"..", ""},
      {".", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Taken before the call, so that the count afterwards shows whether a refused identifier still
    // caused a request.
    size_t before = server_->Count();
    auto [out, err] = client_->GetProperty(base::Background(), {.PropertyID = c.id});
    if (c.path.empty()) {
      ASSERT_NE(err, nullptr);
      EXPECT_EQ(base::Text(err), base::Sprintf("fetching property: failed to parse url: "
                                               "invalid path segment %q",
                                               c.id));
      // The refusal is still tied to its operation, so callers can match it in the same way as a
      // failed exchange.
      EXPECT_TRUE(base::Is(err, ErrGetProperty));
      EXPECT_EQ(server_->Count(), before);
      continue;
    }
    ASSERT_EQ(err, nullptr) << base::Text(err);
    EXPECT_EQ(last().Path, c.path);
  }
}

// A value holding "&groupId=evil" must arrive as part of contractId. Put into the query unescaped,
// it would read as a further groupId parameter.
TEST_F(Behaviour, QueryValuesCannotAddParameters) {
  answer(200, R"({"properties":{"items":[]}})");
  auto [out, err] = client_->GetProperties(base::Background(),
                                           {.ContractID = "ctr_1&groupId=evil", .GroupID = "g h"});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  auto q = tavrix::ParseQuery(last().RawQuery);
  // Exactly two parameters; the size check catches an extra one that the Get calls alone could
  // miss.
  ASSERT_EQ(q.All().size(), 2u);
  EXPECT_EQ(q.Get("contractId"), "ctr_1&groupId=evil");
  EXPECT_EQ(q.Get("groupId"), "g h");
}

// Calls that return a single object read it from a list. When a 200 answer lists nothing they must
// give ErrResourceNotFound, with a text naming what was asked for, and not an empty object with no
// error.
TEST_F(Behaviour, EmptySingleObjectListsAreNotFound) {
  struct Case {
    const char* name;
    const char* body;
    // Hides the differing request and response types behind one signature; just the error of the
    // result matters here.
    std::function<base::error()> call;
    const char* text;
  } cases[] = {
      {"GetProperty", R"({"properties":{"items":[]}})",
       [&] { return client_->GetProperty(base::Background(), {.PropertyID = "prp_1"}).err; },
       "fetching property: resource not found: PropertyID: prp_1"},
      {"GetPropertyVersion", R"({"versions":{"items":[]}})",
       [&] {
         return client_
             ->GetPropertyVersion(base::Background(), {.PropertyID = "prp_1", .PropertyVersion = 3})
             .err;
       },
       "fetching property version: resource not found: Version 3 for PropertyID: prp_1"},
      {"GetLatestVersion", R"({})",
       [&] { return client_->GetLatestVersion(base::Background(), {.PropertyID = "prp_1"}).err; },
       "fetching latest property version: resource not found: latest version for PropertyID: "
       "prp_1"},
      {"GetActivation", R"({"activations":{"items":[]}})",
       [&] {
         return client_
             ->GetActivation(base::Background(), {.PropertyID = "prp_1", .ActivationID = "atv_1"})
             .err;
       },
       "fetching activation: resource not found: ActivationID: atv_1"},
      {"GetCPCode", R"({"cpcodes":{"items":[]}})",
       [&] {
         return client_
             ->GetCPCode(base::Background(),
                         {.CPCodeID = "cpc_1", .ContractID = "ctr_1", .GroupID = "grp_1"})
             .err;
       },
       "fetching CP Code: resource not found: CPCodeID: cpc_1"},
      {"GetEdgeHostname", R"({"edgeHostnames":{"items":[]}})",
       [&] {
         return client_
             ->GetEdgeHostname(base::Background(),
                               {.EdgeHostnameID = "ehn_1", .ContractID = "c", .GroupID = "g"})
             .err;
       },
       "fetching edge hostname: resource not found: EdgeHostnameID: ehn_1"},
      {"GetInclude", R"({"includes":{"items":[]}})",
       [&] {
         return client_
             ->GetInclude(base::Background(),
                          {.ContractID = "c", .GroupID = "g", .IncludeID = "inc_1"})
             .err;
       },
       "get an Include: resource not found: IncludeID: inc_1"},
      {"GetIncludeVersion", R"({"versions":{"items":[]}})",
       [&] {
         return client_
             ->GetIncludeVersion(
                 base::Background(),
                 {.IncludeID = "inc_1", .Version = 2, .ContractID = "c", .GroupID = "g"})
             .err;
       },
       "get an include version: resource not found: IncludeID: inc_1"},
      {"GetIncludeActivation", R"({"activations":{"items":[]}})",
       [&] {
         return client_
             ->GetIncludeActivation(base::Background(),
                                    {.IncludeID = "inc_1", .ActivationID = "atv_1"})
             .err;
       },
       "get include activation: resource not found: ActivationID: atv_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before c.call(), because the lambdas in the table send nothing until they are invoked.
    answer(200, c.body);
    base::error err = c.call();
    ASSERT_NE(err, nullptr);
    // The full text is compared: the operation's prefix, then the not-found text, then the
    // identifier. The GetLatestVersion case sends "{}", so an absent list counts as an empty one.
    EXPECT_EQ(base::Text(err), c.text);
    EXPECT_TRUE(base::Is(err, ErrResourceNotFound));
  }
}

// A create call takes the new identifier from the link in the answer. A link that yields none must
// be an error, even though the server reported success.
TEST_F(Behaviour, LinksWithoutAnIdentifierAreInvalid) {
  CreatePropertyRequest property{.ContractID = "c", .GroupID = "g"};
  // Filled in far enough to pass the request checks, so that the errors below come from the link.
  property.Property = {.ProductID = "prd_1", .PropertyName = "p"};
  // The cases are a missing link, which reads as "", a link whose last segment is empty, a broken
  // percent escape, and a version link that ends in a word where a number is needed.
  struct Case {
    const char* body;
    std::function<base::error()> call;
    const char* text;
  } cases[] = {
      {R"({})", [&] { return client_->CreateProperty(base::Background(), property).err; },
       "creating property: response link URL is invalid: \"\""},
      {R"({"propertyLink":"/vobo/v1/properties/"})",
       [&] { return client_->CreateProperty(base::Background(), property).err; },
       "creating property: response link URL is invalid: \"/vobo/v1/properties/\""},
      {R"({"propertyLink":"/vobo/v1/%zz"})",
       [&] { return client_->CreateProperty(base::Background(), property).err; },
       "creating property: response link URL is invalid: parse \"/vobo/v1/%zz\": invalid URL "
       "escape \"%zz\""},
      {R"({"versionLink":"/vobo/v1/properties/prp_1/versions/latest"})",
       [&] {
         return client_
             ->CreatePropertyVersion(base::Background(),
                                     {.PropertyID = "prp_1", .Version = {.CreateFromVersion = 1}})
             .err;
       },
       "creating property version: response link URL is invalid: "
       "\"/vobo/v1/properties/prp_1/versions/latest\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // 201 reports a successful creation, so the link is the one thing wrong with the answer.
    answer(201, c.body);
    base::error err = c.call();
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(base::Text(err), c.text);
    EXPECT_TRUE(base::Is(err, ErrInvalidResponseLink));
  }
  // An absolute URL is accepted too. Its query is dropped and the last path segment is unescaped,
  // so "prp_%41?x=1" gives "prp_A".
  answer(201, R"({"propertyLink":"https://api.example/vobo/v1/properties/prp_%41?x=1"})");
  auto [out, err] = client_->CreateProperty(base::Background(), property);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(out.PropertyID, "prp_A");
}

// A failed request whose body is not JSON still has to end as an Error record, with the HTTP
// status kept and the parser's message as the detail.
TEST_F(Behaviour, ErrorBodiesThatAreNotProblemRecords) {
  answer(502, "<html>bad gateway</html>");
  auto [out, err] = client_->GetGroups(base::Background());
  ASSERT_NE(err, nullptr);
  // The record is wrapped in the operation's error, so it is looked up in the chain by type.
  auto record = base::As<Error>(err);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->StatusCode, 502);
  EXPECT_EQ(record->Title, "Failed to unmarshal error body");
  EXPECT_EQ(record->Detail, "invalid character '<' looking for beginning of value");
  // rfind with start position 0 can match at the very beginning only, so this tests for a prefix
  // without searching the rest of the text.
  EXPECT_EQ(base::Text(err).rfind("fetching groups: API error: \n{", 0), 0u);

  // A 404 answer's text carries the status line that callers look for.
  answer(404, R"({"type":"not_found","title":"Not Found","detail":"no property"})");
  auto [p, perr] = client_->GetProperty(base::Background(), {.PropertyID = "prp_1"});
  // The body has no statusCode member, so the number must have come from the HTTP status of the
  // answer.
  EXPECT_NE(base::Text(perr).find("\"statusCode\": 404"), std::string::npos);
}

// Specific problems stay recognisable with base::Is after the operation has added its own prefix.
// Each answer is also tested against the other error, to show that the two are told apart.
TEST_F(Behaviour, NamedProblemsMatchThroughTheOperationError) {
  UpdatePropertyVersionHostnamesRequest req{.PropertyID = "prp_1", .PropertyVersion = 1};
  // %q writes the type as a quoted string, which gives a valid JSON member here.
  answer(403, base::Sprintf(R"({"type":%q,"title":"Forbidden","detail":"d"})",
                            SBDNotEnabledProblemType));
  auto [a, sbd] = client_->UpdatePropertyVersionHostnames(base::Background(), req);
  EXPECT_TRUE(base::Is(sbd, ErrSBDNotEnabled)) << base::Text(sbd);
  EXPECT_FALSE(base::Is(sbd, ErrDefaultCertLimitReached));
  EXPECT_EQ(base::Text(sbd).rfind("updating hostnames: API error: \n", 0), 0u);

  // The type is just a general "quota", so the limit has to be recognised by the rest of the
  // answer, such as its limitKey.
  answer(429, R"({"type":"quota","detail":"d","limitKey":"DEFAULT_CERTS_PER_CONTRACT",)"
              R"("limit":100,"remaining":0})");
  auto [b, limit] = client_->UpdatePropertyVersionHostnames(base::Background(), req);
  EXPECT_TRUE(base::Is(limit, ErrDefaultCertLimitReached)) << base::Text(limit);
  EXPECT_FALSE(base::Is(limit, ErrSBDNotEnabled));
}

// The hostnames are not set in this request. They must go out as "[]", not as null or an empty
// body.
TEST_F(Behaviour, EmptyHostnameListIsSentAsAList) {
  answer(200, R"({"hostnames":{"items":[]}})");
  auto [out, err] = client_->UpdatePropertyVersionHostnames(
      base::Background(), {.PropertyID = "prp_1", .PropertyVersion = 1});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(last().Body, "[]");
}

// A header put into the context replaces the media type of a rule-tree update, for properties and
// for includes alike.
TEST_F(Behaviour, ContextHeadersGiveTheRuleTreeItsMediaType) {
  answer(200, R"({"rules":{"name":"default"}})");
  tavrix::Header h;
  h.Set("Content-Type", "application/vnd.korvel.voborules.v2023-01-05+json");
  auto ctx = session::ContextWithOptions(base::Background(), {session::WithContextHeaders(h)});
  UpdateRulesRequest req{.PropertyID = "prp_1", .PropertyVersion = 1, .ValidateRules = true};
  // A rule with a blank name fails the check before sending, so the smallest valid tree needs
  // this.
  req.Rules.Rules.Name = "default";
  ASSERT_EQ(client_->UpdateRuleTree(ctx, req).err, nullptr);
  EXPECT_EQ(last().Header.Get("Content-Type"), "application/vnd.korvel.voborules.v2023-01-05+json");
  // Blank contract and group still appear as empty parameters, and ValidateRules set to true adds
  // none of its own.
  EXPECT_EQ(last().RawQuery, "contractId=&groupId=");

  UpdateIncludeRuleTreeRequest inc{
      .ContractID = "c", .GroupID = "g", .IncludeID = "inc_1", .IncludeVersion = 1};
  inc.Rules.Rules.Name = "default";
  ASSERT_EQ(client_->UpdateIncludeRuleTree(ctx, inc).err, nullptr);
  EXPECT_EQ(last().Header.Get("Content-Type"), "application/vnd.korvel.voborules.v2023-01-05+json");
}

// A client built without the option still sends the header, with the value "false", instead of
// leaving it out.
TEST_F(Behaviour, PrefixHeaderFollowsTheSwitch) {
  answer(200, R"({"groups":{"items":[]}})");
  auto plain = Client(sess_);
  ASSERT_EQ(plain->GetGroups(base::Background()).err, nullptr);
  EXPECT_EQ(last().Header.Get("VOBO-Use-Prefixes"), "false");
}

// The logger travels in the context, so a caller can collect the entries of one call without
// changing the session.
TEST_F(Behaviour, LogsTheOperationThroughTheContextLogger) {
  answer(200, R"({"groups":{"items":[]}})");
  auto capture = base::log::NewCapture();
  auto ctx =
      session::ContextWithOptions(base::Background(), {session::WithContextLog(capture.logger)});
  ASSERT_EQ(client_->GetGroups(ctx).err, nullptr);
  auto entries = capture.capture->Entries();
  ASSERT_FALSE(entries.empty());
  // Looks at the first entry only; what is logged after the operation's name is left open.
  EXPECT_EQ(entries.front().message, "GetGroups");
  EXPECT_EQ(entries.front().level, base::log::Level::Debug);
}

TEST(Transport, FailedExchangeNamesTheOperation) {
  // Declared outside the block so that the session outlives the server and still points at its
  // address when the call is made.
  std::shared_ptr<session::Session> sess;
  {
    auto server = FakeServer::Start([](const RecordedRequest&, FakeResponse&) {});
    ASSERT_NE(server, nullptr);
    sess = session::testing::NewSession(*server);
  }  // the port is closed now
  auto [out, err] = Client(sess)->GetGroups(base::Background());
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(base::Is(err, ErrGetGroups));
  // Just the prefix is compared, because the rest is the network error's own text. The whole text
  // is printed on failure.
  EXPECT_EQ(base::Text(err).rfind("fetching groups: request failed: ", 0), 0u) << base::Text(err);
}

// Follows checkActivation through the client: which records pass on which network, and which
// members a request may not carry.
TEST_F(Behaviour, ActivationChecks) {
  // Fills in what each activation needs, so that in each case the record, or a member set on top,
  // is the one thing that can be refused.
  auto activation = [](ActivationNetwork network, std::optional<complianceRecord> record) {
    CreateActivationRequest req{.PropertyID = "prp_1"};
    req.Activation.Network = std::move(network);
    req.Activation.PropertyVersion = 1;
    req.Activation.NotifyEmails = {"a@example.com"};
    req.Activation.ComplianceRecord = std::move(record);
    return req;
  };
  // Repeats the text of unitTestedRequired in full, so a change of wording there shows up here.
  const std::string unitTested =
      "for PRODUCTION activation network and nonComplianceRecord, UnitTested value has to be "
      "set to true, otherwise API will not work correctly";
  // NONE without UnitTested fails on production but passes on staging. Once UnitTested is set,
  // production reports the blank e-mail and reviewer instead, as the flag is tested before the
  // record's own checks. A request with no record passes on production too.
  struct Case {
    const char* name;
    CreateActivationRequest req;
    std::string fieldErrors;  // empty: accepted
  } cases[] = {
      {"no record", activation(ActivationNetworkProduction, std::nullopt), ""},
      {"NONE on production not unit tested",
       activation(ActivationNetworkProduction, ComplianceRecordNone{.TicketID = "T-1"}),
       "ComplianceRecord: " + unitTested},
      {"NONE on staging without reviewer",
       activation(ActivationNetworkStaging, ComplianceRecordNone{.TicketID = "T-1"}),
       "CustomerEmail: cannot be blank\nPeerReviewedBy: cannot be blank"},
      {"NONE complete on staging, not unit tested",
       activation(
           ActivationNetworkStaging,
           ComplianceRecordNone{.CustomerEmail = "c@x", .PeerReviewedBy = "p", .TicketID = "T"}),
       ""},
      {"NONE unit tested on production without reviewer",
       activation(ActivationNetworkProduction, ComplianceRecordNone{.UnitTested = true}),
       "CustomerEmail: cannot be blank\nPeerReviewedBy: cannot be blank"},
      {"OTHER without reason", activation(ActivationNetworkProduction, ComplianceRecordOther{}),
       "OtherNoncomplianceReason: cannot be blank"},
      {"EMERGENCY empty", activation(ActivationNetworkProduction, ComplianceRecordEmergency{}), ""},
      {"server-side fields",
       [&] {
         auto r = activation(ActivationNetworkStaging, std::nullopt);
         r.Activation.AccountID = "act_1";
         // All its members have their defaults, yet it is refused, because the check asks whether
         // it is present and not what it holds.
         r.Activation.FallbackInfo = ActivationFallbackInfo{};
         r.Activation.SubmitDate = "2023-01-01T00:00:00Z";
         return r;
       }(),
       "AccountID: must be blank\nFallbackInfo: must be blank\nSubmitDate: must be blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A usable answer is ready for every case, so an error can come only from the checks made
    // before sending.
    answer(201, R"({"activationLink":"/vobo/v1/properties/prp_1/activations/atv_1"})");
    auto [out, err] = client_->CreateActivation(base::Background(), c.req);
    if (c.fieldErrors.empty()) {
      EXPECT_EQ(err, nullptr) << base::Text(err);
    } else {
      // The fields are listed by name, not in the order checkActivation has them: FallbackInfo
      // comes before SubmitDate here although it is checked after it.
      EXPECT_EQ(base::Text(err), "creating activation: struct validation: " + c.fieldErrors);
    }
  }

  // The include activation has the same rule; its deactivation does not check the record.
  ActivateIncludeRequest inc{.IncludeID = "inc_1",
                             .Version = 1,
                             .Network = ActivationNetworkProduction,
                             .NotifyEmails = {"a@example.com"},
                             .ComplianceRecord = ComplianceRecordNone{}};
  // The e-mail and reviewer are blank as well, but one error is expected, since the production
  // rule returns before the record's own checks run.
  EXPECT_EQ(base::Text(client_->ActivateInclude(base::Background(), inc).err),
            "activate include: struct validation: ComplianceRecord: " + unitTested);
  answer(201, R"({"activationLink":"/vobo/v1/includes/inc_1/activations/atv_1"})");
  // Built from the same values, including the record that was just refused, and accepted.
  EXPECT_EQ(client_->DeactivateInclude(base::Background(), DeactivateIncludeRequest{inc}).err,
            nullptr);
}

// Sends each kind of record inside an activation, then reads the same text back and encodes it
// again. The three forms must agree, so encoding and decoding are tested against each other as
// well as against the expected text.
TEST_F(Behaviour, ComplianceRecordsOnTheWire) {
  struct Case {
    complianceRecord record;
    // The reason comes first and a blank ticketId is left out. EMERGENCY with no ticket is the
    // case where the record itself has no members, so no comma may follow the reason.
    std::string json;
  } cases[] = {
      {ComplianceRecordNone{.CustomerEmail = "c@x", .PeerReviewedBy = "p", .UnitTested = true},
       R"({"noncomplianceReason":"NONE","customerEmail":"c@x","peerReviewedBy":"p",)"
       R"("unitTested":true})"},
      {ComplianceRecordOther{.OtherNoncomplianceReason = "why", .TicketID = "T-1"},
       R"({"noncomplianceReason":"OTHER","otherNoncomplianceReason":"why","ticketId":"T-1"})"},
      {ComplianceRecordNoProductionTraffic{.TicketID = "T-2"},
       R"({"noncomplianceReason":"NO_PRODUCTION_TRAFFIC","ticketId":"T-2"})"},
      {ComplianceRecordEmergency{}, R"({"noncomplianceReason":"EMERGENCY"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    CreateActivationRequest req{.PropertyID = "prp_1"};
    req.Activation.Network = ActivationNetworkStaging;
    req.Activation.NotifyEmails = {"a@example.com"};
    req.Activation.ComplianceRecord = c.record;
    answer(201, R"({"activationLink":"/vobo/v1/properties/prp_1/activations/atv_1"})");
    ASSERT_EQ(client_->CreateActivation(base::Background(), req).err, nullptr);
    const std::string body = last().Body;
    // The leading comma and the closing brace pin the place too: complianceRecord has to be the
    // last member of the activation sent.
    EXPECT_NE(body.find(R"(,"complianceRecord":)" + c.json + "}"), std::string::npos) << body;

    // And back, as an activation read from the platform would carry it.
    Activation decoded;
    ASSERT_EQ(base::json::Unmarshal(R"({"complianceRecord":)" + c.json + "}", decoded), nullptr);
    ASSERT_TRUE(decoded.ComplianceRecord.has_value());
    EXPECT_EQ(decoded.ComplianceRecord->NoncomplianceReason(), c.record.NoncomplianceReason());
    // Encodes the decoded record on its own, which shows that no member was lost or reordered on
    // the way.
    EXPECT_EQ(base::json::Marshal(*decoded.ComplianceRecord).value, c.json);
  }
  // A reason outside the four known ones must not make the whole activation unreadable.
  Activation unknown;
  ASSERT_EQ(
      base::json::Unmarshal(R"({"complianceRecord":{"noncomplianceReason":"LATER"}})", unknown),
      nullptr);
  // The optional is set, because the member was there, but the record in it is empty and so its
  // reason reads "".
  EXPECT_EQ(unknown.ComplianceRecord->NoncomplianceReason(), "");
}

// The suffix, the secure network and the certificate enrollment of an edge hostname depend on one
// another. The table walks through the combinations that pass and those that do not.
TEST_F(Behaviour, EdgeHostnameChecks) {
  // Gives a request that is complete apart from the suffix and network under test, and apart from
  // the enrollment that enhanced TLS also needs.
  auto eh = [](std::string suffix, std::string network) {
    CreateEdgeHostnameRequest req{.ContractID = "c", .GroupID = "g"};
    req.EdgeHostname = {.ProductID = "prd_1",
                        .DomainPrefix = "www.example.com",
                        .DomainSuffix = std::move(suffix),
                        .SecureNetwork = std::move(network),
                        .IPVersionBehavior = IPVersionBehaviorIPv6Compliance};
    return req;
  };
  // With no network any suffix passes; with a known one the suffix has to be the one that belongs
  // to it. An unknown network is reported by itself, without a second error about the suffix.
  struct Case {
    const char* name;
    CreateEdgeHostnameRequest req;
    std::string fieldErrors;
  } cases[] = {
      {"standard", eh(StandardTLSSuffix, SecureNetworkStandardTLS), ""},
      {"no network, any suffix", eh("other.example", ""), ""},
      {"shared", eh(SharedCertSuffix, SecureNetworkSharedCert), ""},
      {"enhanced needs an enrollment", eh(EnhancedTLSSuffix, SecureNetworkEnhancedTLS),
       "CertEnrollmentID: cannot be blank"},
      {"enhanced with enrollment",
       [&] {
         auto r = eh(EnhancedTLSSuffix, SecureNetworkEnhancedTLS);
         r.EdgeHostname.CertEnrollmentID = 12345;
         return r;
       }(),
       ""},
      {"suffix of another network", eh(StandardTLSSuffix, SecureNetworkSharedCert),
       "DomainSuffix: must be a valid value"},
      {"unknown network", eh(StandardTLSSuffix, "FAST_TLS"),
       "SecureNetwork: must be a valid value"},
      {"ip behaviour and use cases",
       [&] {
         auto r = eh(StandardTLSSuffix, SecureNetworkStandardTLS);
         r.EdgeHostname.IPVersionBehavior = "IPV5";
         // The Option given here is accepted. The Type is not an allowed value and UseCase is
         // blank, so the expected text has two errors nested under the list index.
         r.EdgeHostname.UseCases = {{.Option = "BACKGROUND", .Type = "LOCAL"}};
         return r;
       }(),
       "IPVersionBehavior: must be a valid value\nUseCases[0]: {\n\tType: must be a valid "
       "value\n\tUseCase: cannot be blank\n}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer(201, R"({"edgeHostnameLink":"/vobo/v1/edgehostnames/ehn_1"})");
    auto [out, err] = client_->CreateEdgeHostname(base::Background(), c.req);
    if (c.fieldErrors.empty()) {
      EXPECT_EQ(err, nullptr) << base::Text(err);
    } else {
      // This operation starts the field errors on a new line, whereas creating an activation puts
      // them on the same line after a space.
      EXPECT_EQ(base::Text(err), "creating edge hostname: struct validation:\n" + c.fieldErrors);
    }
  }
}

// The activation list is empty, but the validation summary says why. That reason has to win over
// ErrResourceNotFound, which an empty list gives otherwise.
TEST_F(Behaviour, FailedIncludeActivationValidationCarriesItsProblem) {
  // The problem is a JSON object, escaped inside errorMessage, with plain words before and after
  // it. The client has to cut out the object to get at its members.
  answer(200,
         R"({"contractId":"c","groupId":"g","activations":{"items":[]},"validations":{)"
         R"("validationSummary":{"completePercent":100,"hasValidationError":true,)"
         R"("errorMessage":"Activation failed: {\"type\":\"/problems/activation\",)"
         R"(\"title\":\"Missing compliance record\",\"status\":400,)"
         R"(\"messageId\":\"missing_compliance_record\"} - see logs"},"network":"PRODUCTION"}})");
  auto [out, err] = client_->GetIncludeActivation(base::Background(),
                                                  {.IncludeID = "inc_1", .ActivationID = "atv_1"});
  ASSERT_NE(err, nullptr);
  // One error answers to the specific problem and to the operation, and is not taken for a missing
  // activation.
  EXPECT_TRUE(base::Is(err, ErrComplianceRecordRequired));
  EXPECT_TRUE(base::Is(err, ErrGetIncludeActivation));
  EXPECT_FALSE(base::Is(err, ErrResourceNotFound));
  auto problem = base::As<ActivationError>(err);
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(problem->Status, 400);
  // The text shows the extracted problem, indented again; the words around it in errorMessage are
  // gone.
  EXPECT_EQ(base::Text(err),
            "get include activation: API error: \n{\n\t\"type\": \"/problems/activation\",\n\t"
            "\"title\": \"Missing compliance record\",\n\t\"status\": 400,\n\t\"messageId\": "
            "\"missing_compliance_record\"\n}");

  // This message contains no JSON object, so it is passed on as it stands. It also covers
  // hasSystemError, where the first answer used hasValidationError.
  answer(200, R"({"validations":{"validationSummary":{"hasSystemError":true,)"
              R"("errorMessage":"backend down"}}})");
  auto [o2, plain] = client_->GetIncludeActivation(base::Background(),
                                                   {.IncludeID = "inc_1", .ActivationID = "atv_1"});
  EXPECT_EQ(base::Text(plain), "get include activation: backend down");
  EXPECT_FALSE(base::Is(plain, ErrComplianceRecordRequired));
}

// What a rule-tree call gave: its error, or the rules document's text and the answer's other
// members (its record encoded with an empty tree, and an include update's limits).
struct TreeAnswer {
  // Empty on success. On failure the other two stay empty, so two answers can be compared member
  // by member in either case.
  std::string err;
  std::string rules;
  std::string members;
};

// Takes its argument by value, so clearing the tree does not touch the caller's answer. The tree
// is compared separately, as text.
template <class Records>
std::string membersOf(Records r) {
  r.Rules = {};
  std::string out = base::json::Marshal(r).value;
  // Compiled only for answers that have these headers; the others are encoded without them. With 7
  // of 9 elements and 2 of 4 nested rules remaining, this adds " limits 7/9 2/4".
  if constexpr (requires { r.ResponseHeaders; }) {
    const auto& h = r.ResponseHeaders;
    out += " limits " + h.ElementsPerPropertyRemaining + "/" + h.ElementsPerPropertyTotal + " " +
           h.MaxNestedRulesPerIncludeRemaining + "/" + h.MaxNestedRulesPerIncludeTotal;
  }
  return out;
}

// As the records read it: the rules document is what Marshal of RulesUpdate makes of them.
template <class Records>
TreeAnswer viaRecords(base::Result<Records> r) {
  if (r.err) return {base::Text(r.err)};
  auto [rules, err] = base::json::Marshal(RulesUpdate{r.value.Comments, r.value.Rules});
  EXPECT_EQ(err, nullptr);
  return {"", rules, membersOf(r.value)};
}

// Records has to be named by the caller, while Text is deduced. Passing the text answer to
// membersOf<Records> converts it to the record type, so that both paths encode the same members.
template <class Records, class Text>
TreeAnswer asText(base::Result<Text> r) {
  if (r.err) return {base::Text(r.err)};
  // Checked separately, so that a failure to produce the text is reported as such and not just as
  // a difference in the rules.
  EXPECT_EQ(r.value.Rules.EncodeErr, nullptr);
  return {"", r.value.Rules.Text, membersOf<Records>(r.value)};
}

// Each rule-tree call through the records and as text (an update's text call sending its rules
// as their text).
struct TreeCall {
  const char* name;
  // The client is a parameter, so the table can be built without one.
  std::function<TreeAnswer(VOBO&)> records, text;
};

std::vector<TreeCall> treeCalls() {
  // Static, because the returned lambdas use it after this function has ended. The requests are
  // captured by copy for the same reason.
  static const auto ctx = base::Background();
  const GetRuleTreeRequest get{.PropertyID = "prp_1", .PropertyVersion = 3};
  UpdateRulesRequest put{.PropertyID = "prp_1", .PropertyVersion = 3};
  put.Rules.Rules.Name = "default";
  UpdateRulesRequest put_text{.PropertyID = "prp_1", .PropertyVersion = 3};
  // Carries the same tree as put, as text. The records of put_text stay empty, which is allowed
  // when RulesJSON is set.
  put_text.RulesJSON = R"({"rules":{"name":"default","options":{}}})";
  const GetIncludeRuleTreeRequest get_inc{
      .ContractID = "c", .GroupID = "g", .IncludeID = "inc_1", .IncludeVersion = 3};
  UpdateIncludeRuleTreeRequest put_inc{
      .ContractID = "c", .GroupID = "g", .IncludeID = "inc_1", .IncludeVersion = 3};
  put_inc.Rules.Rules.Name = "default";
  UpdateIncludeRuleTreeRequest put_inc_text = put_inc;
  // Clears the records copied from put_inc, so that RulesJSON is the only source of the tree.
  put_inc_text.Rules = {};
  put_inc_text.RulesJSON = put_text.RulesJSON;
  return {
      {"GetRuleTree", [=](VOBO& v) { return viaRecords(v.GetRuleTree(ctx, get)); },
       [=](VOBO& v) { return asText<GetRuleTreeResponse>(v.GetRuleTreeText(ctx, get)); }},
      {"UpdateRuleTree", [=](VOBO& v) { return viaRecords(v.UpdateRuleTree(ctx, put)); },
       [=](VOBO& v) { return asText<UpdateRulesResponse>(v.UpdateRuleTreeText(ctx, put_text)); }},
      {"GetIncludeRuleTree",
       [=](VOBO& v) { return viaRecords(v.GetIncludeRuleTree(ctx, get_inc)); },
       [=](VOBO& v) {
         return asText<GetIncludeRuleTreeResponse>(v.GetIncludeRuleTreeText(ctx, get_inc));
       }},
      {"UpdateIncludeRuleTree",
       [=](VOBO& v) { return viaRecords(v.UpdateIncludeRuleTree(ctx, put_inc)); },
       [=](VOBO& v) {
         return asText<UpdateIncludeRuleTreeResponse>(
             v.UpdateIncludeRuleTreeText(ctx, put_inc_text));
       }},
  };
}

// The tree as text: what the record path would store (the canonical text of the answer's rules
// document) with the same other members, or its exact error, for answers of every form and
// every rule-tree call.
TEST_F(Behaviour, RuleTreeAnswersReadAsTextAsTheRecordsReadThem) {
  // Every answer goes to all four calls, including bodies meant for the other kind of object. A
  // member of the wrong type may therefore fail one call and not another; the test asks only that
  // the text and record paths agree.
  const char* answers[] = {
      R"({"propertyId":"prp_1","propertyVersion":3,"etag":"e","ruleFormat":"v2023-01-05",
          "rules":{"name":"default","children":[{"name":"c","behaviors":[{"name":"b",
          "options":{"z":[1,2.5,"<&>"],"a":{"y":null,"b":true}}}]}],"comments":"r"},
          "errors":[{"type":"t","behaviorName":"origin"}],"warnings":[null]})",
      R"({"includeId":"inc_1","includeName":"n","includeType":"MICROSERVICES",
          "includeVersion":3,"etag":"e","ruleFormat":"v2023-01-05","comments":"c",
          "rules":{"name":"default","criteria":[{"name":"path","options":{}}]},
          "errors":[{"type":"t"}],"contractId":"ctr_1"})",
      R"({"comments":"top \u00e9 <x>","rules":{"name":"default"},"accountId":"act_1"})",
      R"({"rules":{"name":"default"},"comments":""})",
      // Left to the records: keys in other cases, unordered variables, null and absent trees.
      R"({"rules":{"Name":"default","variables":[{"name":"B"},{"name":"A"}]},"comments":"c"})",
      R"({"rules":null,"propertyId":"prp_1","includeId":"inc_1"})",
      R"({"propertyId":"prp_1"})",
      R"({"Rules":{"name":"x"},"RULEFORMAT":"latest","IncludeName":"n"})",
      // Failures: a tree or an envelope member of the wrong type, a document of another type,
      // broken JSON.
      R"({"rules":{"name":5}})",
      R"({"rules":{"name":"n","behaviors":{"name":"b"}}})",
      R"({"rules":{"name":"n"},"propertyVersion":"3"})",
      R"({"rules":{"name":"n"},"includeVersion":"3"})",
      R"({"rules":{"name":"n"},"includeType":5})",
      R"({"rules":{"name":"n"},"errors":{"type":"t"}})",
      R"([{"rules":{"name":"n"}}])",
      R"({"rules":{"name":"n"})",
  };
  // Sent with every answer. The four values differ, so reading one header into the wrong member
  // would show.
  const std::map<std::string, std::string> limits = {
      {"x-limit-elements-per-property-remaining", "7"},
      {"x-limit-elements-per-property-limit", "9"},
      {"x-limit-max-nested-rules-per-include-remaining", "2"},
      {"x-limit-max-nested-rules-per-include-limit", "4"}};
  for (const TreeCall& call : treeCalls()) {
    // Four calls with sixteen answers make 64 combinations, which is why the trace carries both
    // the call's name and the body.
    for (const char* body : answers) {
      SCOPED_TRACE(std::string(call.name) + " " + body);
      answer(200, body, limits);
      // Both calls get the same answer, since the server repeats it until the next answer().
      TreeAnswer records = call.records(*client_);
      TreeAnswer text = call.text(*client_);
      // The error texts must be equal to the letter, so callers can switch between the two calls
      // without handling failures differently.
      EXPECT_EQ(text.err, records.err);
      EXPECT_EQ(text.rules, records.rules);
      EXPECT_EQ(text.members, records.members);
    }
  }
}

// Rules given as text must lead to the same request as the records they stand for, through the
// record calls and the text calls of both updates.
TEST_F(Behaviour, RulesSentAsTextGoAsTheRecordsWouldSendThem) {
  answer(200, R"({"rules":{"name":"default"}})");
  // Includes the characters <, & and >, a nested child and mixed option values, where two ways of
  // encoding could easily differ.
  const std::string text =
      R"({"comments":"c <&>","rules":{"name":"default","options":{"is_secure":true},)"
      R"("children":[{"name":"c","behaviors":[{"name":"b","options":{"a":1,"z":[true,null]}}]}]}})";
  // Each update through its records, then with the text in their place (the records then
  // neither checked nor encoded: an empty rule would fail the check), then with neither.
  struct Update {
    const char* name;
    std::function<base::error(RulesUpdate rules, std::string json)> records, text;
  };
  const auto ctx = base::Background();
  // Either the rules or the JSON text is left empty by the callers below, or both for the refused
  // case.
  auto property = [&](RulesUpdate rules, std::string json) {
    return UpdateRulesRequest{.PropertyID = "prp_1",
                              .PropertyVersion = 2,
                              .ValidateRules = true,
                              .Rules = std::move(rules),
                              .RulesJSON = std::move(json)};
  };
  auto include = [&](RulesUpdate rules, std::string json) {
    return UpdateIncludeRuleTreeRequest{.ContractID = "c",
                                        .GroupID = "g",
                                        .IncludeID = "inc_1",
                                        .IncludeVersion = 2,
                                        .Rules = std::move(rules),
                                        .RulesJSON = std::move(json)};
  };
  // The lambdas hold references to the context and the two builders above, so the table must not
  // outlive this function.
  const Update updates[] = {
      {"UpdateRuleTree",
       [&](RulesUpdate r, std::string j) {
         return client_->UpdateRuleTree(ctx, property(std::move(r), std::move(j))).err;
       },
       [&](RulesUpdate r, std::string j) {
         return client_->UpdateRuleTreeText(ctx, property(std::move(r), std::move(j))).err;
       }},
      {"UpdateIncludeRuleTree",
       [&](RulesUpdate r, std::string j) {
         return client_->UpdateIncludeRuleTree(ctx, include(std::move(r), std::move(j))).err;
       },
       [&](RulesUpdate r, std::string j) {
         return client_->UpdateIncludeRuleTreeText(ctx, include(std::move(r), std::move(j))).err;
       }},
  };
  RulesUpdate rules;
  ASSERT_EQ(base::json::Unmarshal(text, rules), nullptr);
  // The text is passed through the records once, so it has the exact form that Marshal gives them.
  // Without this step a difference in spacing or member order could fail the comparison of bodies.
  const std::string canonical = base::json::Marshal(rules).value;
  for (const Update& u : updates) {
    SCOPED_TRACE(u.name);
    ASSERT_EQ(u.records(rules, ""), nullptr);
    // A copy kept for the comparisons, because last() moves on with the next request.
    const RecordedRequest viaRecords = last();
    // Sends the text with empty records. This call succeeds only if the records are not checked
    // when RulesJSON is present.
    ASSERT_EQ(u.text({}, canonical), nullptr);
    EXPECT_EQ(last().Body, viaRecords.Body);
    EXPECT_EQ(last().Path, viaRecords.Path);
    EXPECT_EQ(last().RawQuery, viaRecords.RawQuery);
    EXPECT_EQ(last().Header.Get("Content-Type"), viaRecords.Header.Get("Content-Type"));
    // RulesJSON also takes the place of the records in the call that returns records, so the body
    // must not change.
    ASSERT_EQ(u.records({}, canonical), nullptr);
    EXPECT_EQ(last().Body, viaRecords.Body);

    // Neither: the records' check refuses the empty rule, whichever call.
    const size_t sent = server_->Count();
    base::error refused = u.records({}, "");
    ASSERT_NE(refused, nullptr);
    // The text call has to fall back to the records' check and give the same message.
    EXPECT_EQ(base::Text(u.text({}, "")), base::Text(refused));
    EXPECT_EQ(server_->Count(), sent);
  }
  // The comparison above would also hold if both calls gave the same wrong text, so the wording is
  // spelled out once.
  EXPECT_EQ(base::Text(client_->UpdateRuleTreeText(ctx, property({}, "")).err),
            "updating rule tree: struct validation:\nName: cannot be blank");
}

}  // namespace
}  // namespace vobo
