// The log streaming client against a loopback fake API: every operation's request, accepted
// status, refusal and check texts; the stream and connector rules; the error record.
#include "apiclient/pkg/travenor/travenor.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/json/json.h"
#include "base/log/log.h"
#include "base/validation/validation.h"

namespace travenor {
namespace {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

using Answer = session::testing::QueuedAnswer;

// The body claims statusCode 400 while the tests serve it with HTTP status 404. The refusal checks
// expect 404, so the two numbers must stay different to show that the HTTP status wins over the
// one in the body.
const std::string kProblem =
    R"({"type":"/travenor/error-types/not-found","title":"Not Found","detail":"no stream 9",)"
    R"("instance":"i-1","statusCode":400,"errors":[{"type":"t","title":"bad","detail":"d"}]})";
const std::string kRoot = "/travenor-config-api/v1/log";

// Gives each test its own fake server, answer queue and client. Members are destroyed in reverse
// order of declaration, so the client and the queue go before the server they were built on; keep
// api_ declared first.
class Travenor : public ::testing::Test {
 protected:
  // The order matters: the queue is built on *api_ and the client's session on api_->server(). The
  // assertion returns from SetUp before a null api_ could be dereferenced, and gtest then skips
  // the test body.
  void SetUp() override {
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    queue_ = std::make_unique<session::testing::AnswerQueue>(*api_);
    client_ = Client(session::testing::NewSession(api_->server()));
  }
  // Queues the replies for the calls that follow, one reply per request and in the order given. A
  // test that makes three calls therefore passes three answers.
  void answer(std::vector<Answer> answers) { queue_->Set(std::move(answers)); }
  std::vector<std::string> sent() const { return queue_->Sent(); }

  std::unique_ptr<FakeAPI> api_;
  std::unique_ptr<session::testing::AnswerQueue> queue_;
  std::shared_ptr<TRV> client_;
};

// Returns a new, complete connector on each call, so a test can change its copy through the shared
// pointer without touching another test's configuration.
std::shared_ptr<S3Connector> s3() {
  auto c = std::make_shared<S3Connector>();
  c->AccessKey = "AKIA1";
  c->Bucket = "logs";
  c->ConnectorName = "s3";
  c->Path = "edge";
  c->Region = "eu-west-1";
  c->SecretAccessKey = "s3cr3t";
  // Validate refuses a record whose ConnectorType is blank. Tests that validate a request
  // directly, without a client call, need the stamp to be here already.
  c->SetConnectorType();
  return c;
}

// Builds a configuration that passes the create rules as it stands. An update refuses a set
// GroupID, so callers that use this for an update must reset that field first. The tests start
// from this valid state and break one thing at a time, which keeps the expected failure text
// short.
StreamConfiguration configuration() {
  StreamConfiguration c;
  c.ActivateNow = true;
  c.Config = {.Delimiter = "SPACE",
              .Format = "STRUCTURED",
              .Frequency = {.TimeInSec = 30},
              .UploadFilePrefix = "ak",
              .UploadFileSuffix = "ds"};
  c.Connectors = {Connector(s3())};
  c.ContractID = "C-1";
  // The numbers are written to the request body in this order, as "datasetFieldIds":[1000,1002].
  c.DatasetFieldIDs = {1000, 1002};
  c.EmailIDs = "a@example.com";
  c.GroupID = 7;
  c.PropertyIDs = {111};
  c.StreamName = "stream";
  c.StreamType = "RAW_LOGS";
  c.TemplateName = "EDGE_LOGS";
  return c;
}

// Drops the value and keeps the error. The operations return Results of different types, and this
// lets their lambdas share the one signature std::function<base::error(TRV&)>.
template <class T>
base::error errOf(const base::Result<T>& r) {
  return r.err;
}

// Runs the operations through one table. Each row is called three times against queued answers,
// for the accepted status, another success status and a refusal, and then once more with an empty
// request where the operation has required fields.
TEST_F(Travenor, EveryOperationsRequestStatusAndRefusal) {
  struct Case {
    // Labels failures and also picks the success body: the loop below looks at the start of the
    // name to decide between a JSON array and an object. A new row's name must therefore begin
    // with its operation's name.
    std::string name;
    std::function<base::error(TRV&)> call;
    // The single status the operation takes as success. Another 2xx status is an error, which the
    // second call of each row checks.
    int accepted;
    std::string sent;
    std::string body;          // of the request; "" for none
    std::string words;         // the fixed error's text
    std::string blankRefusal;  // the check's text for a request with nothing set
    // Left null for rows with no blank request to refuse: ListStreams has no required field, and
    // the versioned GetStream row would repeat the plain one.
    std::function<base::error(TRV&)> blank;
  };
  const auto ctx = base::Background();
  CreateStreamRequest create{configuration()};
  UpdateStreamRequest update{.StreamID = 5, .StreamConfiguration = configuration()};
  // The update rules demand a blank group, so with the 7 from configuration() the request would
  // fail its check and never be sent.
  update.StreamConfiguration.GroupID.reset();
  // Differs from the create body on purpose: a false flag must still be written as
  // "activateNow":false and not be left out.
  update.StreamConfiguration.ActivateNow = false;
  const std::string createBody =
      R"({"activateNow":true,"config":{"delimiter":"SPACE","format":"STRUCTURED",)"
      R"("frequency":{"timeInSec":30},"uploadFilePrefix":"ak","uploadFileSuffix":"ds"},)"
      R"("connectors":[{"connectorType":"S3","accessKey":"AKIA1","bucket":"logs",)"
      R"("connectorName":"s3","path":"edge","region":"eu-west-1","secretAccessKey":"s3cr3t"}],)"
      R"("contractId":"C-1","datasetFieldIds":[1000,1002],"emailIds":"a@example.com",)"
      R"("groupId":7,"propertyIds":[111],"streamName":"stream","streamType":"RAW_LOGS",)"
      R"("templateName":"EDGE_LOGS"})";
  std::string updateBody = createBody;
  // The count must equal the length of the text being replaced: "activateNow":true is 18
  // characters with its quotes. A wrong count would leave a stray character or eat the comma after
  // it.
  updateBody.replace(updateBody.find(R"("activateNow":true)"), 18, R"("activateNow":false)");
  // A reset group is sent as an explicit null, not dropped from the body. The replaced text,
  // "groupId":7, is 11 characters long.
  updateBody.replace(updateBody.find(R"("groupId":7)"), 11, R"("groupId":null)");
  // Shared by the operations whose only required field is the stream ID. The text spells the key
  // streamId, while the other checks use names such as GroupId and TemplateName.
  const std::string streamBlank = "streamId: cannot be blank.";
  std::vector<Case> cases = {
      {"ActivateStream", [&](TRV& c) { return errOf(c.ActivateStream(ctx, {.StreamID = 5})); }, 202,
       "PUT " + kRoot + "/streams/5/activate", "", "activate stream", streamBlank,
       [&](TRV& c) { return errOf(c.ActivateStream(ctx, {})); }},
      {"CreateStream", [&](TRV& c) { return errOf(c.CreateStream(ctx, create)); }, 202,
       "POST " + kRoot + "/streams", createBody, "creating stream",
       "StreamConfiguration.Config.Format: cannot be blank; StreamConfiguration.Config.Frequency."
       "TimeInSec: cannot be blank; StreamConfiguration.Connectors: cannot be blank; "
       "StreamConfiguration.ContractId: cannot be blank; StreamConfiguration.DatasetFields: "
       "cannot be blank; StreamConfiguration.GroupID: cannot be blank; "
       "StreamConfiguration.PropertyIDs: cannot be blank; StreamConfiguration.StreamName: cannot "
       "be blank; StreamConfiguration.StreamType: cannot be blank; "
       "StreamConfiguration.TemplateName: cannot be blank.",
       [&](TRV& c) { return errOf(c.CreateStream(ctx, {})); }},
      {"DeactivateStream", [&](TRV& c) { return errOf(c.DeactivateStream(ctx, {.StreamID = 5})); },
       202, "PUT " + kRoot + "/streams/5/deactivate", "", "deactivate stream", streamBlank,
       [&](TRV& c) { return errOf(c.DeactivateStream(ctx, {})); }},
      {"DeleteStream", [&](TRV& c) { return errOf(c.DeleteStream(ctx, {.StreamID = 5})); }, 200,
       "DELETE " + kRoot + "/streams/5", "", "deleting stream", streamBlank,
       [&](TRV& c) { return errOf(c.DeleteStream(ctx, {})); }},
      {"GetActivationHistory",
       [&](TRV& c) { return errOf(c.GetActivationHistory(ctx, {.StreamID = 5})); }, 200,
       "GET " + kRoot + "/streams/5/activationHistory", "", "view activation history", streamBlank,
       [&](TRV& c) { return errOf(c.GetActivationHistory(ctx, {})); }},
      {"GetDatasetFields",
       [&](TRV& c) { return errOf(c.GetDatasetFields(ctx, {.TemplateName = "EDGE_LOGS"})); }, 200,
       "GET " + kRoot + "/datasets/template/EDGE_LOGS", "", "list data set fields",
       "TemplateName: cannot be blank.",
       [&](TRV& c) { return errOf(c.GetDatasetFields(ctx, {})); }},
      {"GetProperties",
       [&](TRV& c) { return errOf(c.GetProperties(ctx, {.GroupId = 7, .ProductId = "a/b?c"})); },
       200, "GET " + kRoot + "/properties/product/a%2Fb%3Fc/group/7", "", "list properties",
       "GroupId: cannot be blank; ProductId: cannot be blank.",
       [&](TRV& c) { return errOf(c.GetProperties(ctx, {})); }},
      {"GetPropertiesByGroup",
       [&](TRV& c) { return errOf(c.GetPropertiesByGroup(ctx, {.GroupId = 7})); }, 200,
       "GET " + kRoot + "/properties/group/7", "", "list properties by group",
       "GroupId: cannot be blank.", [&](TRV& c) { return errOf(c.GetPropertiesByGroup(ctx, {})); }},
      {"GetStream", [&](TRV& c) { return errOf(c.GetStream(ctx, {.StreamID = 5})); }, 200,
       "GET " + kRoot + "/streams/5", "", "fetching stream information", streamBlank,
       [&](TRV& c) { return errOf(c.GetStream(ctx, {})); }},
      {"GetStream of a version",
       [&](TRV& c) { return errOf(c.GetStream(ctx, {.StreamID = 5, .Version = 3})); }, 200,
       "GET " + kRoot + "/streams/5?version=3", "", "fetching stream information", "", nullptr},
      {"ListStreams", [&](TRV& c) { return errOf(c.ListStreams(ctx, {})); }, 200,
       "GET " + kRoot + "/streams", "", "listing streams", "", nullptr},
      {"ListStreams of a group", [&](TRV& c) { return errOf(c.ListStreams(ctx, {.GroupID = 7})); },
       200, "GET " + kRoot + "/streams?groupId=7", "", "listing streams", "", nullptr},
      {"UpdateStream", [&](TRV& c) { return errOf(c.UpdateStream(ctx, update)); }, 202,
       "PUT " + kRoot + "/streams/5", updateBody, "updating stream",
       "StreamConfiguration.Config.Frequency.TimeInSec: cannot be blank; "
       "StreamConfiguration.ContractId: cannot be blank; StreamConfiguration.DatasetFields: "
       "cannot be blank; StreamConfiguration.PropertyIDs: cannot be blank; "
       "StreamConfiguration.StreamName: cannot be blank; StreamConfiguration.StreamType: cannot "
       "be blank; StreamConfiguration.TemplateName: cannot be blank.",
       [&](TRV& c) { return errOf(c.UpdateStream(ctx, {})); }},
  };
  for (const auto& c : cases) {
    // True for the operations that answer with an array. GetStream and its versioned row also
    // start with "Get" but return one object, hence the exclusion; GetActivationHistory,
    // GetDatasetFields and both GetProperties rows stay in.
    const bool list = (c.name.rfind("Get", 0) == 0 && c.name.rfind("GetStream", 0) != 0) ||
                      c.name.rfind("List", 0) == 0;
    const std::string ok = list ? "[]" : "{}";
    // The accepted status, then another success status, then a refusal.
    api_->Reset();
    // The second answer is a success status the operation does not accept: a row that accepts 200
    // gets 201, and a row that accepts 202 gets 200. Its body is the same valid JSON, so the
    // status alone must cause the error.
    answer({{c.accepted, ok}, {c.accepted == 200 ? 201 : 200, ok}, {404, kProblem}});
    EXPECT_EQ(base::Text(c.call(*client_)), "<nil>") << c.name;
    // Read after the first call and before the other two, so exactly one request is expected. The
    // Reset at the top of the loop drops the requests recorded for the previous row.
    auto requests = api_->Requests();
    ASSERT_EQ(requests.size(), 1u) << c.name;
    EXPECT_EQ(requests[0].Method + " " + requests[0].Target, c.sent) << c.name;
    // For rows without a body this compares with the empty string, so a stray body on a GET, a
    // DELETE or an activation fails too. For the others the match is exact, including key order
    // and spacing.
    EXPECT_EQ(requests[0].Body, c.body) << c.name;

    auto other = c.call(*client_);
    // rfind with position 0 returns 0 only when the text starts with the given prefix. Just the
    // start is compared, since what follows is the error record's JSON.
    EXPECT_EQ(base::Text(other).rfind(c.words + ": API error: \n{", 0), 0u)
        << c.name << ": " << base::Text(other);
    auto refused = c.call(*client_);
    // Finds the Error record inside the wrapped error. The assertion guards the dereferences that
    // follow.
    auto problem = base::As<Error>(refused);
    ASSERT_NE(problem, nullptr) << c.name;
    // 404 is the status of the HTTP answer; the body said 400.
    EXPECT_EQ(problem->StatusCode, 404) << c.name;
    EXPECT_EQ(problem->Title, "Not Found") << c.name;
    ASSERT_EQ(problem->Errors.size(), 1u) << c.name;
    // The whole text is the operation's fixed words, a colon and a space, then the record's own
    // text. No other layer may add words in between.
    EXPECT_EQ(base::Text(refused), c.words + ": " + problem->Text()) << c.name;

    if (c.blank) {
      // Clears the three requests made above; without this the count of 0 below could not hold.
      api_->Reset();
      auto err = c.blank(*client_);
      EXPECT_EQ(base::Text(err), c.words + ": struct validation: " + c.blankRefusal) << c.name;
      // The validation sentinel must stay reachable through the wrapping, so callers can tell a
      // refused request from a failed one without reading the text.
      EXPECT_TRUE(base::Is(err, ErrStructValidation)) << c.name;
      EXPECT_EQ(api_->Count(), 0u) << c.name << ": nothing is sent after a failed check";
    }
  }
}

// Covers what the table cannot show with its empty success bodies: that values reach their fields,
// and that each kind of failure still matches the operation's error or the Error record.
TEST_F(Travenor, AnswersDecodeAndFailuresWrapTheirCauses) {
  const auto ctx = base::Background();
  answer({{202, R"({"streamVersionKey":{"streamId":12345,"streamVersionId":2}})"}});
  auto [made, err] = client_->CreateStream(ctx, {configuration()});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(made.StreamVersionKey.StreamID, 12345);
  EXPECT_EQ(made.StreamVersionKey.StreamVersionID, 2);

  answer({{200, R"([{"createdBy":"u","createdDate":"d","isActive":true,"streamId":9000000000,)"
                R"("streamVersionId":3}])"}});
  // The stream ID 9000000000 is above 4294967295, the largest 32-bit value, so both the request
  // field and the decoded field need 64 bits to carry it.
  auto [history, herr] = client_->GetActivationHistory(ctx, {.StreamID = 9000000000});
  ASSERT_EQ(herr, nullptr) << base::Text(herr);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].StreamID, 9000000000);
  EXPECT_TRUE(history[0].IsActive);

  // A success body that does not decode is the request's failure.
  answer({{200, R"({"streamId":"x"})"}});
  auto [_, derr] = client_->GetStream(ctx, {.StreamID = 5});
  // Even when the status was accepted, the caller can match the operation's own error; the words
  // "request failed" then mark where it broke.
  EXPECT_TRUE(base::Is(derr, ErrGetStream));
  EXPECT_EQ(base::Text(derr).rfind("fetching stream information: request failed: ", 0), 0u)
      << base::Text(derr);

  // An error body that is not JSON.
  answer({{500, "not json"}});
  auto [__, uerr] = client_->DeleteStream(ctx, {.StreamID = 5});
  // An unreadable error body still yields an Error record, with a fixed title and the HTTP status,
  // so callers can read StatusCode whatever the server sent.
  auto problem = base::As<Error>(uerr);
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(problem->Title, "Failed to unmarshal error body");
  EXPECT_EQ(problem->StatusCode, 500);

  // A path value that would name another endpoint never leaves.
  api_->Reset();
  // The product "a/b?c" in the table above is sent as a%2Fb%3Fc, but percent-encoding leaves dots
  // as they are. A segment ".." would still mean the parent path, so it has to be refused instead
  // of escaped.
  auto [___, perr] = client_->GetProperties(ctx, {.GroupId = 1, .ProductId = ".."});
  EXPECT_TRUE(base::Is(perr, ErrGetProperties));
  EXPECT_EQ(base::Text(perr), R"(list properties: parsing URL: invalid path segment "..")");
  EXPECT_EQ(api_->Count(), 0u);
}

// Fixes the printed form of the error record and the rules by which base::Is matches two of them.
TEST(TravenorError, TextAndMatching) {
  Error a;
  a.Title = "Bad";
  a.StatusCode = 400;
  // The text is the record as JSON, indented with tabs, after a fixed first line. Unset strings
  // are printed as "" and an empty error list as null, so no key is left out.
  EXPECT_EQ(a.Text(),
            "API error: \n{\n\t\"type\": \"\",\n\t\"title\": \"Bad\",\n\t\"detail\": \"\",\n\t"
            "\"instance\": \"\",\n\t\"statusCode\": 400,\n\t\"errors\": null\n}");
  // Two separate objects with equal fields: the match goes by content, not by pointer. Changing
  // one field on y is then enough to break it.
  auto x = std::make_shared<Error>(a);
  auto y = std::make_shared<Error>(a);
  EXPECT_TRUE(base::Is(x, y));
  y->StatusCode = 401;
  EXPECT_FALSE(base::Is(x, y));
  // A plain error does not match, though its text equals the record's title.
  EXPECT_FALSE(base::Is(x, base::New("Bad")));
  // The match also works through an error wrapped with %w, and against a newly built target.
  EXPECT_TRUE(base::Is(base::Errorf("op: %w", x), std::make_shared<Error>(a)));
}

// Validates the same configuration under the create or the update rules and returns the text,
// "<nil>" when it passes. The update gets a nonzero StreamID so that its own blank check adds
// nothing to the expected texts.
std::string check(const StreamConfiguration& c, bool create) {
  return base::Text(create
                        ? CreateStreamRequest{c}.Validate()
                        : UpdateStreamRequest{.StreamID = 1, .StreamConfiguration = c}.Validate());
}

// Each row changes one valid configuration and states the complete failure text, so a rule that
// fires when it should not breaks the row as well.
TEST(StreamRules, ConfigurationChecks) {
  struct Case {
    std::string name;
    // Receives a fresh configuration for each row. Rows that test an update normally reset GroupID
    // here, since a set group is itself a failure there.
    std::function<void(StreamConfiguration&)> change;
    bool create;
    std::string want;  // "<nil>" when it passes
  };
  auto none = [](StreamConfiguration&) {};
  std::vector<Case> cases = {
      {"complete create", none, true, "<nil>"},
      {"no connector", [](auto& c) { c.Connectors.clear(); }, true,
       "StreamConfiguration.Connectors: cannot be blank."},
      {"two connectors", [](auto& c) { c.Connectors.push_back(Connector(s3())); }, true,
       "StreamConfiguration.Connectors: the length must be exactly 1."},
      {"a connector without its name",
       [](auto& c) {
         // The static cast is valid because configuration() puts an S3 connector in this slot. It
         // edits the shared object in place, which stays within the row because each
         // configuration() call builds a new one.
         std::static_pointer_cast<S3Connector>(c.Connectors[0].get())->ConnectorName = "";
       },
       true, "StreamConfiguration.Connectors: (0: (ConnectorName: cannot be blank.).)."},
      {"structured without a delimiter", [](auto& c) { c.Config.Delimiter.reset(); }, true,
       "StreamConfiguration.Config.Delimiter: cannot be blank."},
      {"structured with another delimiter", [](auto& c) { c.Config.Delimiter = "TAB"; }, true,
       "StreamConfiguration.Config.Delimiter: must be a valid value."},
      {"JSON with a delimiter", [](auto& c) { c.Config.Format = "JSON"; }, true,
       "StreamConfiguration.Config.Delimiter: must be blank; StreamConfiguration.Config.Format: "
       "must be a valid value."},
      {"JSON with a delimiter, update",
       [](auto& c) {
         // The same change on a create, in the row above, reports two failures, on Delimiter and
         // on Format. An update reports the delimiter alone.
         c.Config.Format = "JSON";
         c.GroupID.reset();
       },
       false, "StreamConfiguration.Config.Delimiter: must be blank."},
      {"JSON without a delimiter",
       [](auto& c) {
         // With the delimiter gone, JSON is a valid format on create. The format failure two rows
         // up thus comes from the pairing with a delimiter, not from the word JSON.
         c.Config.Format = "JSON";
         c.Config.Delimiter.reset();
       },
       true, "<nil>"},
      {"another format", [](auto& c) { c.Config.Format = "CSV"; }, true,
       "StreamConfiguration.Config.Format: must be a valid value."},
      {"45 seconds", [](auto& c) { c.Config.Frequency.TimeInSec = 45; }, true,
       "StreamConfiguration.Config.Frequency.TimeInSec: must be a valid value."},
      {"a group of 0", [](auto& c) { c.GroupID = 0; }, true,
       "StreamConfiguration.GroupID: cannot be blank."},
      {"update with a group", none, false, "StreamConfiguration.GroupID: must be blank."},
      {"update without connectors",
       [](auto& c) {
         // An update may omit connectors, while a create needs exactly one: none gives "cannot be
         // blank" and two give the length message.
         c.Connectors.clear();
         c.GroupID.reset();
       },
       false, "<nil>"},
      {"update without a format",
       [](auto& c) {
         // Blank passes on an update only; an empty create request reports Config.Format as blank.
         // The delimiter is reset along with it so that the row has neither.
         c.Config.Format = "";
         c.Config.Delimiter.reset();
         c.GroupID.reset();
       },
       false, "<nil>"},
      {"other stream type and template",
       [](auto& c) {
         // Two failures at once show that the check collects them all and joins them with "; " in
         // the order of the field names, not stopping at the first.
         c.StreamType = "LOGS";
         c.TemplateName = "EDGE";
       },
       true,
       "StreamConfiguration.StreamType: must be a valid value; StreamConfiguration.TemplateName: "
       "must be a valid value."},
  };
  for (const auto& c : cases) {
    auto cfg = configuration();
    c.change(cfg);
    EXPECT_EQ(check(cfg, c.create), c.want) << c.name;
  }
}

// The stamp is visible to the caller: the Connector wrapper shares the object the caller holds, so
// a client call writes ConnectorType into it.
TEST_F(Travenor, CreateAndUpdateStampTheCallersConnectors) {
  auto connector = s3();
  // A wrong but nonblank value, so the test shows that the stamp overwrites and does not merely
  // fill a blank.
  connector->ConnectorType = "GCS";
  auto cfg = configuration();
  cfg.Connectors = {Connector(connector)};
  answer({{202, "{}"}});
  EXPECT_EQ(errOf(client_->CreateStream(base::Background(), {cfg})), nullptr);
  EXPECT_EQ(connector->ConnectorType, "S3");
  auto body = api_->Requests().at(0).Body;
  // The two positions are equal only when the first "connectors" key is followed directly by an S3
  // connector, with connectorType as its first key.
  EXPECT_EQ(body.find(R"("connectors":[{"connectorType":"S3",)"), body.find("\"connectors\""));
}

// Every member of a sensitive attribute is masked in the trace dumps, in what is sent and in
// what comes back (the platform returns the index name).
TEST(TraceDumps, MaskEverySensitiveConnectorMember) {
  // Builds its own server and session instead of using the fixture, because this client needs a
  // capturing logger and HTTP tracing turned on.
  auto api = FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  auto logs = base::log::NewCapture();
  auto client = Client(session::testing::NewSession(
      api->server(), {session::WithLog(logs.logger), session::WithHTTPTracing(true)}));
  // Makes a value that names its member, so a leak in the dumps points at the field. The mask
  // keeps the first four characters: "marker-of-indexName" is dumped as "mark****", which no
  // longer contains the marker.
  auto marker = [](std::string_view member) { return "marker-of-" + std::string(member); };

  auto elastic = std::make_shared<ElasticsearchConnector>();
  elastic->ConnectorName = "e";
  elastic->Endpoint = "https://es.example.com";
  elastic->IndexName = marker("indexName");
  elastic->UserName = marker("userName");
  elastic->Password = marker("password");
  elastic->CACert = marker("caCert");
  elastic->ClientCert = marker("clientCert");
  elastic->ClientKey = marker("clientKey");
  auto https = std::make_shared<CustomHTTPSConnector>();
  // With BASIC, user name and password are both required; other connector kinds below likewise
  // fill their required fields, because a record that fails its check is never sent or dumped.
  https->AuthenticationType = "BASIC";
  https->ConnectorName = "h";
  https->URL = "https://logs.example.com";
  https->UserName = marker("userName");
  https->Password = marker("password");
  auto s3 = std::make_shared<S3Connector>();
  // Ordinary members get a plain "x"; only the sensitive ones carry markers.
  s3->ConnectorName = s3->Bucket = s3->Path = s3->Region = "x";
  s3->AccessKey = marker("accessKey");
  s3->SecretAccessKey = marker("secretAccessKey");
  auto splunk = std::make_shared<SplunkConnector>();
  splunk->ConnectorName = "s";
  splunk->URL = "https://splunk.example.com";
  splunk->EventCollectorToken = marker("eventCollectorToken");
  auto gcs = std::make_shared<GCSConnector>();
  gcs->Bucket = gcs->ConnectorName = gcs->ProjectID = gcs->ServiceAccountName = "g";
  gcs->PrivateKey = marker("privateKey");
  auto sumo = std::make_shared<SumoLogicConnector>();
  sumo->ConnectorName = "u";
  sumo->Endpoint = "https://sumo.example.com";
  sumo->CollectorCode = marker("collectorCode");
  auto datadog = std::make_shared<DatadogConnector>();
  datadog->ConnectorName = "d";
  datadog->URL = "https://dd.example.com";
  datadog->AuthToken = marker("authToken");

  api->Reply("POST", kRoot + "/streams", R"({"streamVersionKey":{"streamId":1}})", 202);
  // One create per kind, since a configuration must hold exactly one connector. All of them get
  // the same 202 answer registered above.
  for (const auto& c : std::vector<std::shared_ptr<AbstractConnector>>{elastic, https, s3, splunk,
                                                                       gcs, sumo, datadog}) {
    auto cfg = configuration();
    cfg.Connectors = {Connector(c)};
    ASSERT_EQ(errOf(client->CreateStream(base::Background(), {cfg})), nullptr);
  }
  api->Reply("GET", kRoot + "/streams/1",
             R"({"streamId":1,"connectors":[{"connectorType":"ELASTICSEARCH","indexName":")" +
                 marker("indexName") + R"("}]})");
  auto [read, err] = client->GetStream(base::Background(), {.StreamID = 1});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  ASSERT_EQ(read.Connectors.size(), 1u);
  // Masking applies to the log text alone; the decoded record keeps the full value.
  EXPECT_EQ(read.Connectors[0].IndexName, marker("indexName")) << "the value itself is kept";

  std::string dumps;
  for (const auto& e : logs.capture->Entries()) dumps += e.message + "\n";
  // Driven by the client's own list of sensitive members. The first expectation requires each key
  // to appear in a dump, as otherwise a member that was never sent would pass the masking check
  // without being tested. A name added to that list needs a connector above that sets it to its
  // marker.
  for (std::string_view member : sensitiveConnectorMembers) {
    EXPECT_NE(dumps.find("\"" + std::string(member) + "\":"), std::string::npos)
        << member << " is dumped";
    EXPECT_EQ(dumps.find(marker(member)), std::string::npos) << member << " shows in a dump";
  }
  EXPECT_NE(dumps.find(R"("indexName":"mark****")"), std::string::npos) << "the answer's dump";
}

// Each record against its rules: the set of failures of a record with nothing set, the
// record's own type text, and the JSON keys it writes when empty.
TEST(ConnectorRules, EveryKind) {
  // One row per connector kind. The record is shared and changed by the loop, which stamps it, so
  // the order of steps there matters.
  struct Case {
    std::shared_ptr<AbstractConnector> record;
    std::string type;
    std::string blank;  // Validate of the stamped, empty record
    std::string json;   // the stamped, empty record
  };
  std::vector<Case> cases = {
      {std::make_shared<S3Connector>(), "S3",
       "AccessKey: cannot be blank; Bucket: cannot be blank; ConnectorName: cannot be blank; "
       "Path: cannot be blank; Region: cannot be blank; SecretAccessKey: cannot be blank.",
       R"({"connectorType":"S3","accessKey":"","bucket":"","connectorName":"","path":"",)"
       R"("region":"","secretAccessKey":""})"},
      {std::make_shared<AzureConnector>(), "AZURE",
       "AccessKey: cannot be blank; AccountName: cannot be blank; ConnectorName: cannot be blank; "
       "ContainerName: cannot be blank; Path: cannot be blank.",
       R"({"connectorType":"AZURE","accessKey":"","accountName":"","connectorName":"",)"
       R"("containerName":"","path":""})"},
      {std::make_shared<DatadogConnector>(), "DATADOG",
       "AuthToken: cannot be blank; ConnectorName: cannot be blank; URL: cannot be blank.",
       R"({"connectorType":"DATADOG","authToken":"","compressLogs":false,"connectorName":"",)"
       R"("url":""})"},
      {std::make_shared<SplunkConnector>(), "SPLUNK",
       "ConnectorName: cannot be blank; EventCollectorToken: cannot be blank; URL: cannot be "
       "blank.",
       R"({"connectorType":"SPLUNK","compressLogs":false,"connectorName":"",)"
       R"("eventCollectorToken":"","url":""})"},
      {std::make_shared<GCSConnector>(), "GCS",
       "Bucket: cannot be blank; ConnectorName: cannot be blank; PrivateKey: cannot be blank; "
       "ProjectID: cannot be blank; ServiceAccountName: cannot be blank.",
       R"({"connectorType":"GCS","bucket":"","connectorName":"","privateKey":"","projectId":"",)"
       R"("serviceAccountName":""})"},
      {std::make_shared<CustomHTTPSConnector>(), "HTTPS",
       "AuthenticationType: cannot be blank; ConnectorName: cannot be blank; URL: cannot be "
       "blank.",
       R"({"connectorType":"HTTPS","authenticationType":"","compressLogs":false,)"
       R"("connectorName":"","url":""})"},
      {std::make_shared<SumoLogicConnector>(), "SUMO_LOGIC",
       "CollectorCode: cannot be blank; ConnectorName: cannot be blank; Endpoint: cannot be "
       "blank.",
       R"({"connectorType":"SUMO_LOGIC","collectorCode":"","compressLogs":false,)"
       R"("connectorName":"","endpoint":""})"},
      {std::make_shared<OracleCloudStorageConnector>(), "Oracle_Cloud_Storage",
       "AccessKey: cannot be blank; Bucket: cannot be blank; ConnectorName: cannot be blank; "
       "Namespace: cannot be blank; Path: cannot be blank; Region: cannot be blank; "
       "SecretAccessKey: cannot be blank.",
       R"({"connectorType":"Oracle_Cloud_Storage","accessKey":"","bucket":"",)"
       R"("connectorName":"","namespace":"","path":"","region":"","secretAccessKey":""})"},
      {std::make_shared<LogglyConnector>(), "LOGGLY",
       "AuthToken: cannot be blank; ConnectorName: cannot be blank; Endpoint: cannot be blank.",
       R"({"connectorType":"LOGGLY","connectorName":"","endpoint":"","authToken":""})"},
      {std::make_shared<NewRelicConnector>(), "NEWRELIC",
       "AuthToken: cannot be blank; ConnectorName: cannot be blank; Endpoint: cannot be blank.",
       R"({"connectorType":"NEWRELIC","connectorName":"","endpoint":"","authToken":""})"},
      {std::make_shared<ElasticsearchConnector>(), "ELASTICSEARCH",
       "ConnectorName: cannot be blank; Endpoint: cannot be blank; IndexName: cannot be blank; "
       "Password: cannot be blank; UserName: cannot be blank.",
       R"({"connectorType":"ELASTICSEARCH","connectorName":"","endpoint":"","indexName":"",)"
       R"("userName":"","password":""})"},
  };
  // The unstamped check has to come first: after SetConnectorType the blank type can no longer be
  // seen. The expected texts and JSON then describe the stamped record.
  for (const auto& c : cases) {
    // Taken as a map by field name, so the row can look at ConnectorType alone without repeating
    // the record's other failures.
    auto unstamped = base::validation::AsErrors(c.record->Validate());
    ASSERT_NE(unstamped, nullptr) << c.type;
    ASSERT_TRUE(unstamped->count("ConnectorType")) << c.type;
    EXPECT_EQ(base::Text(unstamped->at("ConnectorType")), "cannot be blank") << c.type;
    c.record->SetConnectorType();
    EXPECT_EQ(base::Text(c.record->Validate()), c.blank) << c.type;
    // Compared as text, so key order counts. Required strings and a false compressLogs are written
    // even when empty, while optional members such as Elasticsearch's certificates are absent
    // until set.
    EXPECT_EQ(c.record->Encode().value, c.json) << c.type;
  }
  // Another kind's text is replaced by the stamp, and refused without it.
  S3Connector wrong = *s3();
  // Valid text for another kind, which shows that each record accepts only its own type and not
  // just a known one. The dereference made a copy, so this changes a local record.
  wrong.ConnectorType = "Oracle_Cloud_Storage";
  EXPECT_EQ(base::Text(wrong.Validate()), "ConnectorType: must be a valid value.");
  wrong.SetConnectorType();
  EXPECT_EQ(wrong.ConnectorType, "S3");
  EXPECT_EQ(wrong.Validate(), nullptr);
}

// Covers two conditional rules of the HTTPS record: BASIC makes user name and password required,
// and a custom header needs both its name and its value.
TEST(ConnectorRules, AuthenticationAndCustomHeaders) {
  struct Case {
    std::string name;
    // Runs after the valid defaults and the stamp are in place, so a row can also blank or replace
    // AuthenticationType.
    std::function<void(CustomHTTPSConnector&)> change;
    std::string want;
  };
  std::vector<Case> cases = {
      {"NONE", [](auto&) {}, "<nil>"},
      {"BASIC without user and password", [](auto& c) { c.AuthenticationType = "BASIC"; },
       "Password: cannot be blank; UserName: cannot be blank."},
      {"BASIC with both",
       [](auto& c) {
         c.AuthenticationType = "BASIC";
         c.UserName = "u";
         c.Password = "p";
       },
       "<nil>"},
      {"another type", [](auto& c) { c.AuthenticationType = "basic"; },
       "AuthenticationType: must be a valid value."},
      {"no type", [](auto& c) { c.AuthenticationType = ""; },
       "AuthenticationType: cannot be blank."},
      {"a value without a name", [](auto& c) { c.CustomHeaderValue = "v"; },
       "CustomHeaderName: cannot be blank."},
      {"a name without a value", [](auto& c) { c.CustomHeaderName = "X-Key"; },
       "CustomHeaderValue: cannot be blank."},
      {"a name with a blank",
       [](auto& c) {
         // A value is set as well, so the text reports the format alone and not also a missing
         // value. The next row does the same for a colon, the character that ends a header name in
         // HTTP.
         c.CustomHeaderName = "X Key";
         c.CustomHeaderValue = "v";
       },
       "CustomHeaderName: must be in a valid format."},
      {"a name with a colon",
       [](auto& c) {
         c.CustomHeaderName = "X:Key";
         c.CustomHeaderValue = "v";
       },
       "CustomHeaderName: must be in a valid format."},
      {"a token name",
       [](auto& c) {
         // An underscore, a hyphen and a digit are all accepted, so the format rule must not be
         // narrowed to letters.
         c.CustomHeaderName = "X_Key-9";
         c.CustomHeaderValue = "v";
       },
       "<nil>"},
  };
  for (const auto& c : cases) {
    CustomHTTPSConnector h;
    h.AuthenticationType = "NONE";
    h.ConnectorName = "h";
    h.URL = "https://logs.example.com";
    // Without the stamp each row would also report a blank ConnectorType.
    h.SetConnectorType();
    c.change(h);
    EXPECT_EQ(base::Text(h.Validate()), c.want) << c.name;
  }
  // A GCS record needs no path and writes none.
  GCSConnector g;
  g.SetConnectorType();
  g.Bucket = g.ConnectorName = g.PrivateKey = g.ProjectID = g.ServiceAccountName = "x";
  EXPECT_EQ(g.Validate(), nullptr);
  // The key is left out when unset, not written as an empty string.
  EXPECT_EQ(g.Encode().value.find("\"path\""), std::string::npos);
}

// The larger read record against a golden answer: every key decodes into its field.
TEST(StreamRecords, DetailedStreamVersionDecodesEveryKey) {
  // The directory comes from a macro that the build must define as a string literal, as it is
  // passed straight to the std::string constructor.
  std::ifstream in(std::string(KORVEL_TRAVENOR_TESTDATA) + "/stream.json");
  std::stringstream text;
  text << in.rdbuf();
  DetailedStreamVersion s;
  ASSERT_EQ(base::json::Unmarshal(text.str(), s), nullptr);
  // Writing the record back is what proves the decode: a key without a field is lost on reading,
  // so it is missing here and the texts differ. The golden file must therefore keep the record's
  // key order and a two-space indent.
  auto [again, err] = base::json::MarshalIndent(s, "", "  ");
  ASSERT_EQ(err, nullptr);
  // The marshalled text has no final newline, while the file ends with one.
  EXPECT_EQ(again + "\n", text.str());
}

}  // namespace
}  // namespace travenor
