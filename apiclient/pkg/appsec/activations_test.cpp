// Activations on the wire, the two exchanges of CreateActivations, and the activation records'
// JSON.
#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

using session::testing::FakeResponse;

// Runs the activation operations against a fake API and compares the requests sent, the records
// decoded and the errors returned. Single-exchange operations are rows of a table driven through
// OperationTest, while CreateActivations has its own fixture because it sends a POST and then a
// GET. This answer serves the table and is also the fixture's default create answer; its
// activationId 42 is what the follow-up path must contain. The last tests compare requests that
// differ in an unused member and round-trip the records through golden files.
constexpr char kState[] =
    R"({"dispatchCount":1,"activationId":42,"action":"ACTIVATE","status":"RECEIVED",)"
    R"("network":"STAGING","estimate":"5m","createdBy":"me","createDate":"2024-01-02T03:04:05Z",)"
    R"("activationConfigs":[{"configId":7,"configName":"site","configVersion":3,)"
    R"("previousConfigVersion":2}]})";

// Builds a new request for each call. Its JSON has to equal kActivateBody byte for byte, so a
// change to a value here needs the same change there.
CreateActivationsRequest activate() {
  return {.Action = "ACTIVATE",
          .Network = "STAGING",
          .Note = "n",
          .NotificationEmails = std::vector<std::string>{"a@example.com"},
          .ActivationConfigs = std::vector<ActivationConfig>{{.ConfigID = 7, .ConfigVersion = 3}}};
}

// The keys stand in the order of the KORVEL_JSON_RECORD entries, not in alphabetical order;
// reordering those entries breaks this comparison.
constexpr char kActivateBody[] =
    R"({"action":"ACTIVATE","network":"STAGING","note":"n","notificationEmails":["a@example.com"],)"
    R"("activationConfigs":[{"configId":7,"configVersion":3}]})";

// A row gives the name, the call with a check of its result, the expected request, the status and
// body to answer with, and the operation's text. The two reads add a call with an empty request
// and the validation error it must return.
std::vector<OpCase> activationsCases() {
  std::vector<OpCase> c;
  // The 99 must show up in neither path nor body. NotificationEmails is left unset and
  // ActivationConfigs is set but empty, so one row covers both null and [].
  RemoveActivationsRequest remove{.ActivationID = 99,
                                  .Action = "DEACTIVATE",
                                  .Network = "PRODUCTION",
                                  .ActivationConfigs = std::vector<ActivationConfig>{}};
  c.push_back(
      {"RemoveActivations",
       Do(&APPSEC::RemoveActivations, remove,
          std::function<void(const RemoveActivationsResponse&)>(
              [](const RemoveActivationsResponse& out) { EXPECT_EQ(out.ActivationID, 42); })),
       {"POST",
        "/appsec/v1/activations",
        {},
        R"({"action":"DEACTIVATE","network":"PRODUCTION","note":"",)"
        R"("notificationEmails":null,"activationConfigs":[]})"},
       {200},
       kState,
       "remove activations"});
  c.push_back(
      {"GetActivations",
       Do(&APPSEC::GetActivations, GetActivationsRequest{.ActivationID = 42},
          std::function<void(const GetActivationsResponse&)>([](const GetActivationsResponse& out) {
            EXPECT_EQ(out.Status, "RECEIVED");
            // ASSERT stops the check here if the list has another size; the index below would
            // otherwise read past the end of an empty vector.
            ASSERT_EQ(out.ActivationConfigs.size(), 1u);
            EXPECT_EQ(out.ActivationConfigs[0].PreviousConfigVersion, 2);
          })),
       {"GET", "/appsec/v1/activations/42"},
       {200},
       kState,
       "get activations",
       Do(&APPSEC::GetActivations, GetActivationsRequest{}),
       "struct validation: activationid: cannot be blank."});
  // The two history entries spell their key differently, "network" and "Network", to show that
  // decoding accepts both.
  c.push_back({"GetActivationHistory",
               Do(&APPSEC::GetActivationHistory, GetActivationHistoryRequest{.ConfigID = 7},
                  std::function<void(const GetActivationHistoryResponse&)>(
                      [](const GetActivationHistoryResponse& out) {
                        ASSERT_EQ(out.ActivationHistory.size(), 2u);
                        EXPECT_EQ(out.ActivationHistory[0].Network, "STAGING");
                        EXPECT_EQ(out.ActivationHistory[1].Network, "PRODUCTION");
                      })),
               {"GET", "/appsec/v1/configs/7/activations"},
               {200},
               R"({"configId":7,"activationHistory":[{"activationId":1,"network":"STAGING"},)"
               R"({"activationId":2,"Network":"PRODUCTION"}]})",
               "get activation history",
               Do(&APPSEC::GetActivationHistory, GetActivationHistoryRequest{}),
               "struct validation: configId: cannot be blank."});
  return c;
}

INSTANTIATE_TEST_SUITE_P(Activations, OperationTest, ::testing::ValuesIn(activationsCases()),
                         CaseName);

// The create answer, then the read of the activation it names.
struct Activate {
  // Tests overwrite the strings and statuses below before they call the client, and so choose what
  // either exchange answers.
  Fake fake;
  std::string created = kState;
  int createdStatus = 200;
  // Leaves out estimate and sends an empty configuration list, which lets a test tell a kept
  // member from a replaced one.
  std::string read = R"({"activationId":42,"status":"ACTIVATED","activationConfigs":[]})";
  int readStatus = 200;

  // The handlers capture this and read the members when a request arrives, not when they are
  // registered, so changes made after construction take effect. For the same reason the object
  // must stay where it was built: handlers in a copy would still point at the first object.
  Activate() {
    fake.API().Handle("POST", "/appsec/v1/activations",
                      [this](auto&, FakeResponse& out) { out.JSON(created, createdStatus); });
    fake.API().Handle("GET", "/appsec/v1/activations/{id}",
                      [this](auto&, FakeResponse& out) { out.JSON(read, readStatus); });
  }
  std::vector<std::string> sent() { return fake.API().Sent(); }
};

TEST(CreateActivations, ReadsTheActivationItMadeIntoTheSameRecord) {
  // The flag has no effect on the traffic, so both values must give the same requests, record and
  // log.
  for (bool acknowledge : {false, true}) {
    SCOPED_TRACE(acknowledge);
    Activate a;
    auto [out, err] =
        a.fake.Client().CreateActivations(base::Background(), activate(), acknowledge);
    ASSERT_EQ(err, nullptr) << base::Text(err);
    EXPECT_EQ(a.sent(), (std::vector<std::string>{"POST /appsec/v1/activations",
                                                  "GET /appsec/v1/activations/42"}));
    EXPECT_EQ(a.fake.Sent().at(0).Body, kActivateBody);
    EXPECT_EQ(a.fake.Sent().at(1).Body, "");
    EXPECT_EQ(out.Status, "ACTIVATED") << "the read's members replace the create answer's";
    EXPECT_EQ(out.Estimate, "5m") << "members the read lacks keep the create answer's";
    EXPECT_TRUE(out.ActivationConfigs.empty()) << "a list is replaced whole";
    // Two exchanges leave one entry, because the row of the follow-up read has an empty
    // debugEntry.
    EXPECT_EQ(a.fake.Logged(), std::vector<std::string>{"CreateActivations"});
  }
}

TEST(CreateActivations, WithoutAnActivationIdTheCreateAnswerStands) {
  Activate a;
  // Without activationId the decoded identifier stays 0, and CreateActivations returns before the
  // GET.
  a.created = R"({"status":"RECEIVED","network":"STAGING"})";
  auto [out, err] = a.fake.Client().CreateActivations(base::Background(), activate(), false);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(a.sent(), std::vector<std::string>{"POST /appsec/v1/activations"});
  EXPECT_EQ(out.Status, "RECEIVED");
  EXPECT_EQ(out.ActivationID, 0);
}

TEST(CreateActivations, RefusalsOfEitherExchange) {
  {
    Activate a;
    // 202 is a success code in HTTP, yet the create operation does not accept it. The error
    // carries the status, and no read follows.
    a.createdStatus = 202;
    auto [out, err] = a.fake.Client().CreateActivations(base::Background(), activate(), false);
    auto e = base::As<Error>(err);
    ASSERT_NE(e, nullptr) << base::Text(err);
    EXPECT_EQ(e->StatusCode, 202);
    EXPECT_EQ(a.sent(), std::vector<std::string>{"POST /appsec/v1/activations"});
  }
  {
    Activate a;
    a.read = R"({"type":"t","title":"Not Found","detail":"d"})";
    a.readStatus = 404;
    auto [out, err] = a.fake.Client().CreateActivations(base::Background(), activate(), false);
    auto e = base::As<Error>(err);
    ASSERT_NE(e, nullptr) << base::Text(err);
    // Comparing the pointers proves that the caller gets the API error itself and not a wrapper
    // around it.
    EXPECT_EQ(e.get(), err.get());
    EXPECT_EQ(e->StatusCode, 404);
    EXPECT_EQ(err->Text(), "Title: Not Found; Type: t; Detail: d");
  }
  {
    Activate a;
    // The answer has status 200 but is not JSON, so the failure comes from decoding. The prefix
    // names the exchange that failed, here the read.
    a.read = "<html>";
    auto [out, err] = a.fake.Client().CreateActivations(base::Background(), activate(), false);
    // rfind with position 0 can match just at the start, so a result of 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(base::Text(err).rfind("get activation request failed: unmarshaling output: ", 0), 0u)
        << base::Text(err);
    // Now the create answer is the one that cannot be decoded, and the prefix changes to the
    // create operation's text.
    a.created = "<html>";
    a.fake.Answer(200, "");
    auto [out2, err2] = a.fake.Client().CreateActivations(base::Background(), activate(), false);
    EXPECT_EQ(base::Text(err2).rfind("create activations request failed: unmarshaling output: ", 0),
              0u)
        << base::Text(err2);
  }
}

// Compares two requests with each other instead of with a fixed text: identifiers 1 and 2 must
// leave path and body identical.
TEST(RemoveActivations, IgnoresItsActivationID) {
  Fake fake(kState);
  RemoveActivationsRequest a{.ActivationID = 1, .Action = "DEACTIVATE"};
  RemoveActivationsRequest b{.ActivationID = 2, .Action = "DEACTIVATE"};
  ASSERT_EQ(fake.Client().RemoveActivations(base::Background(), a).err, nullptr);
  ASSERT_EQ(fake.Client().RemoveActivations(base::Background(), b).err, nullptr);
  auto sent = fake.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Path, sent[1].Path);
  EXPECT_EQ(sent[0].Body, sent[1].Body);
}

TEST(Activations, RecordsGolden) {
  CreateActivationsResponse state;
  // Decoding the golden file and comparing the encoded record with the same file catches a key
  // that is lost or renamed in either direction.
  ASSERT_EQ(base::json::Unmarshal(Golden("activation.json"), state), nullptr);
  EXPECT_EQ(state.ActivationConfigs.at(0).ConfigName, "site");
  ExpectGolden(state, "activation.json");

  GetActivationHistoryResponse history;
  ASSERT_EQ(base::json::Unmarshal(Golden("activation_history.json"), history), nullptr);
  EXPECT_EQ(history.ActivationHistory.at(0).Network, "PRODUCTION");
  ExpectGolden(history, "activation_history.json");

  // The golden history has entries, so the empty list, whose key must vanish, is checked
  // separately.
  auto [empty, err] = base::json::Marshal(GetActivationHistoryResponse{.ConfigID = 7});
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(empty, R"({"configId":7})");
}

}  // namespace
}  // namespace appsec::testing
