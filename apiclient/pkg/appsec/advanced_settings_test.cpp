// HTTP header logging, attack payload logging and the pragma header on the wire, and the scope
// rule that every scoped advanced setting shares.
#include "apiclient/pkg/appsec/controls_test.h"

namespace appsec::testing {
namespace {

// Policy scope of configuration 7, version 3 and policy p1. It ends in a slash, so the tails are
// given without a leading one.
constexpr char kPolicyPath[] =
    "/appsec/v1/configs/7/versions/3/security-policies/p1/advanced-settings/";
// The override is an object here and a plain boolean in the update's answer below, so the two rows
// together show that the field takes either form.
constexpr char kLogging[] =
    R"({"override":{"any":["kind"]},"allowSampling":true,"cookies":{"type":"only","values":["c"]}})";
// Answers both the read and the update of attack payload logging; only the read looks into the
// decoded record.
constexpr char kAttackPayload[] =
    R"({"override":true,"enabled":true,"requestBody":{"type":"ATTACK_PAYLOAD"},)"
    R"("responseBody":{"type":"NONE"}})";
constexpr char kPragma[] =
    R"({"action":"REMOVE","excludeCondition":[{"type":"ipMatch","positiveMatch":true,)"
    R"("header":"","value":["1.2.3.4"],"name":"","valueCase":false,"valueWildcard":false,)"
    R"("useHeaders":false}]})";

// at("logging") gives
// "/appsec/v1/configs/7/versions/3/security-policies/p1/advanced-settings/logging"; nothing is
// escaped or checked on the way.
std::string at(const char* tail) {
  return std::string(kPolicyPath) + tail;
}

// Each row is filled by position, so the order counts: name, call, expected request, accepted
// statuses, answer, the words that open its errors, a call with missing identifiers and the text
// its check must give. A row that looks into the response wraps its call in DoCheck, the others in
// Do.
std::vector<OpCase> advancedSettingsCases() {
  std::vector<OpCase> c;
  // This row alone goes on after the check's text: a call with an unusual policy identifier, the
  // path it must produce, and a call whose policy is "..". The other scoped operations build their
  // paths by the same rule, so one row stands for them.
  c.push_back(
      {"GetAdvancedSettingsLogging",
       DoCheck(&APPSEC::GetAdvancedSettingsLogging,
               GetAdvancedSettingsLoggingRequest{.ConfigID = 7, .Version = 3, .PolicyID = "p1"},
               [](const GetAdvancedSettingsLoggingResponse& out) {
                 // Compared as text, because the override keeps the JSON it was given instead of
                 // decoding it.
                 EXPECT_EQ(out.Override.bytes(), R"({"any":["kind"]})");
                 EXPECT_EQ(out.Cookies->Values, std::vector<std::string>{"c"});
               }),
       {"GET", at("logging")},
       {200},
       kLogging,
       "get advanced settings logging",
       Do(&APPSEC::GetAdvancedSettingsLogging, GetAdvancedSettingsLoggingRequest{}),
       kBlankConfigVersion,
       Do(&APPSEC::GetAdvancedSettingsLogging,
          GetAdvancedSettingsLoggingRequest{.ConfigID = 7, .Version = 3, .PolicyID = kOddPolicy}),
       std::string("/appsec/v1/configs/7/versions/3/security-policies/") + kOddPolicyPath +
           "/advanced-settings/logging",
       Do(&APPSEC::GetAdvancedSettingsLogging,
          GetAdvancedSettingsLoggingRequest{.ConfigID = 7, .Version = 3, .PolicyID = ".."})});
  // The same document is handed in as the raw payload and expected as the body, so it must travel
  // unchanged. The configuration, version and policy appear in the path only.
  c.push_back({"UpdateAdvancedSettingsLogging",
               Do(&APPSEC::UpdateAdvancedSettingsLogging,
                  UpdateAdvancedSettingsLoggingRequest{
                      .ConfigID = 7,
                      .Version = 3,
                      .PolicyID = "p1",
                      .JsonPayloadRaw = base::json::RawMessage(kDocument)}),
               {"PUT", at("logging"), {}, kDocument},
               {200, 201},
               R"({"override":true,"allowSampling":false,"cookies":{"type":"all"}})",
               "update advanced settings logging",
               Do(&APPSEC::UpdateAdvancedSettingsLogging, UpdateAdvancedSettingsLoggingRequest{}),
               kBlankConfigVersion});
  // Removal is a PUT that switches the override off. Override is not set in the request, yet
  // "override":false is expected in the body, while the identifiers stay out of it. The removal of
  // attack payload logging differs on that last point, as AttackPayloadLoggingRemoval shows.
  c.push_back({"RemoveAdvancedSettingsLogging",
               DoCheck(&APPSEC::RemoveAdvancedSettingsLogging,
                       RemoveAdvancedSettingsLoggingRequest{
                           .ConfigID = 7, .Version = 3, .PolicyID = "p1", .AllowSampling = true},
                       [](const RemoveAdvancedSettingsLoggingResponse& out) {
                         EXPECT_EQ(out.Cookies.Type, "only");
                       }),
               {"PUT", at("logging"), {}, R"({"override":false,"allowSampling":true})"},
               {200, 201},
               R"({"override":false,"cookies":{"type":"only","values":["c"]}})",
               "remove advanced settings logging",
               Do(&APPSEC::RemoveAdvancedSettingsLogging, RemoveAdvancedSettingsLoggingRequest{}),
               kBlankConfigVersion});
  // The attack payload operations report missing fields one per line, hence a different constant
  // from the rows above for the same two missing fields.
  c.push_back({"GetAdvancedSettingsAttackPayloadLogging",
               DoCheck(&APPSEC::GetAdvancedSettingsAttackPayloadLogging,
                       GetAdvancedSettingsAttackPayloadLoggingRequest{
                           .ConfigID = 7, .Version = 3, .PolicyID = "p1"},
                       [](const GetAdvancedSettingsAttackPayloadLoggingResponse& out) {
                         // The field is an optional, so an override missing from the answer would
                         // fail here and not pass as false.
                         EXPECT_EQ(out.Override, std::optional<bool>(true));
                         EXPECT_EQ(out.RequestBody.Type.value, "ATTACK_PAYLOAD");
                       }),
               {"GET", at("logging/attack-payload")},
               {200},
               kAttackPayload,
               "get advanced settings attack payload logging",
               Do(&APPSEC::GetAdvancedSettingsAttackPayloadLogging,
                  GetAdvancedSettingsAttackPayloadLoggingRequest{}),
               kBlankConfigVersionByLine});
  // Only ConfigID is missing in the last call, so the check's text has a single line and is
  // written out in full; the shared constant names both fields.
  c.push_back({"UpdateAdvancedSettingsAttackPayloadLogging",
               Do(&APPSEC::UpdateAdvancedSettingsAttackPayloadLogging,
                  UpdateAdvancedSettingsAttackPayloadLoggingRequest{
                      .ConfigID = 7,
                      .Version = 3,
                      .PolicyID = "p1",
                      .JSONPayloadRaw = base::json::RawMessage(kDocument)}),
               {"PUT", at("logging/attack-payload"), {}, kDocument},
               {200, 201},
               kAttackPayload,
               "update advanced settings attack payload logging",
               Do(&APPSEC::UpdateAdvancedSettingsAttackPayloadLogging,
                  UpdateAdvancedSettingsAttackPayloadLoggingRequest{.Version = 3}),
               "struct validation: ConfigID: cannot be blank"});
  // Sets the header although it sends no body (on the wire every request carries it).
  c.push_back({"GetAdvancedSettingsPragma",
               DoCheck(&APPSEC::GetAdvancedSettingsPragma,
                       GetAdvancedSettingsPragmaRequest{
                           .ConfigID = 7, .Version = 3, .PolicyID = "p1", .Group = "g"},
                       [](const GetAdvancedSettingsPragmaResponse& out) {
                         // A fatal assertion, so that an empty list ends the check before element
                         // 0 is read. It returns from the lambda only, which therefore has to
                         // return void.
                         ASSERT_EQ(out.ExcludeCondition.size(), 1u);
                         EXPECT_EQ(out.ExcludeCondition[0].Value,
                                   std::vector<std::string>{"1.2.3.4"});
                       }),
               {"GET", at("pragma-header")},
               {200},
               kPragma,
               "get advanced settings pragma",
               Do(&APPSEC::GetAdvancedSettingsPragma, GetAdvancedSettingsPragmaRequest{}),
               kBlankConfigVersion});
  c.push_back(
      {"UpdateAdvancedSettingsPragma",
       Do(&APPSEC::UpdateAdvancedSettingsPragma,
          UpdateAdvancedSettingsPragmaRequest{.ConfigID = 7,
                                              .Version = 3,
                                              .PolicyID = "p1",
                                              .JsonPayloadRaw = base::json::RawMessage(kDocument)}),
       {"PUT", at("pragma-header"), {}, kDocument},
       {200, 201},
       kPragma,
       "update advanced settings pragma",
       Do(&APPSEC::UpdateAdvancedSettingsPragma, UpdateAdvancedSettingsPragmaRequest{}),
       kBlankConfigVersion});
  return c;
}

// ValuesIn copies the rows, so the vector may be a temporary.
INSTANTIATE_TEST_SUITE_P(AdvancedSettings, OperationTest,
                         ::testing::ValuesIn(advancedSettingsCases()), CaseName);

// For tests that make several calls, or look at the log or at the number of requests. Each test
// gets its own fake API, log capture and client.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = session::testing::FakeAPI::Start();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // api_.
    ASSERT_NE(api_, nullptr);
    // One answer for whatever is asked: an empty object decodes into a response with its fields
    // left at their defaults, so the tests below need no answer of their own.
    api_->Reply("*", "/{rest...}", "{}");
    // The session writes to the capture, which lets a test assert that nothing was logged.
    client_ = Client(session::testing::NewSession(api_->server(), {session::WithLog(log_.logger)}));
  }
  // Method and path of the latest request, joined by one space, or an empty string when nothing
  // was sent; back() must not be called on an empty list.
  std::string sent() const {
    auto all = api_->Requests();
    return all.empty() ? "" : all.back().Method + " " + all.back().Path;
  }
  // Empty for a request without a body as well as for no request at all; the API's Count() tells
  // the two apart.
  std::string body() const {
    auto all = api_->Requests();
    return all.empty() ? "" : all.back().Body;
  }

  // Members are destroyed in reverse order, so client_ is released before the log capture and the
  // fake API that its session was built from.
  std::unique_ptr<session::testing::FakeAPI> api_;
  base::log::CaptureLogger log_ = base::log::NewCapture();
  std::shared_ptr<APPSEC> client_;
  base::Context ctx_ = base::Background();
};

// An empty PolicyID takes the version's path; one character, a blank too, the policy's.
TEST_F(Settings, ScopeRule) {
  struct Case {
    const char* name;
    // Returns the error alone, so that operations with different response types fit into one
    // table.
    std::function<base::error(APPSEC&, const base::Context&, const std::string& policy)> call;
    const char* tail;
  };
  // Reads and writes are mixed on purpose: the choice of path depends on PolicyID and not on the
  // method.
  const Case cases[] = {
      {"logging",
       [](APPSEC& a, const base::Context& c, const std::string& p) {
         return a.GetAdvancedSettingsLogging(c, {.ConfigID = 7, .Version = 3, .PolicyID = p}).err;
       },
       "logging"},
      {"attack payload",
       [](APPSEC& a, const base::Context& c, const std::string& p) {
         return a
             .RemoveAdvancedSettingsAttackPayloadLogging(
                 c, {.ConfigID = 7, .Version = 3, .PolicyID = p})
             .err;
       },
       "logging/attack-payload"},
      {"pragma",
       [](APPSEC& a, const base::Context& c, const std::string& p) {
         // The payload has to be valid JSON, or the call would fail before a request is sent.
         return a
             .UpdateAdvancedSettingsPragma(c, {.ConfigID = 7,
                                               .Version = 3,
                                               .PolicyID = p,
                                               .JsonPayloadRaw = base::json::RawMessage("{}")})
             .err;
       },
       "pragma-header"},
      {"evasive path match",
       [](APPSEC& a, const base::Context& c, const std::string& p) {
         return a
             .GetAdvancedSettingsEvasivePathMatch(c, {.ConfigID = 7, .Version = 3, .PolicyID = p})
             .err;
       },
       "evasive-path-match"},
      {"request body",
       [](APPSEC& a, const base::Context& c, const std::string& p) {
         return a.RemoveAdvancedSettingsRequestBody(c, {.ConfigID = 7, .Version = 3, .PolicyID = p})
             .err;
       },
       "request-body"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fatal, because after a failed call sent() could still give the request of an earlier case.
    ASSERT_EQ(c.call(*client_, ctx_, ""), nullptr);
    // Cuts off the method: in "GET /appsec..." the space is at 3, so the path starts at 4. With no
    // request, find gives npos, npos + 1 wraps to 0 and the result is an empty string, which fails
    // the comparison.
    EXPECT_EQ(sent().substr(sent().find(' ') + 1),
              std::string("/appsec/v1/configs/7/versions/3/advanced-settings/") + c.tail);
    // The policy is not trimmed: a single blank counts as set and reaches the path escaped as %20.
    ASSERT_EQ(c.call(*client_, ctx_, " "), nullptr);
    EXPECT_EQ(
        sent().substr(sent().find(' ') + 1),
        std::string("/appsec/v1/configs/7/versions/3/security-policies/%20/advanced-settings/") +
            c.tail);
  }
}

// The removal of attack payload logging writes no debug entry and sends its whole record, the
// identifiers under their own names, PolicyID even when empty; its check is multi-line.
TEST_F(Settings, AttackPayloadLoggingRemoval) {
  // PolicyID, the override and the enabled flag are left at their defaults, so the body below
  // proves that defaults are sent and not dropped.
  auto [out, err] = client_->RemoveAdvancedSettingsAttackPayloadLogging(
      ctx_, {.ConfigID = 7,
             .Version = 3,
             .RequestBody = {.Type = "ATTACK_PAYLOAD"},
             .ResponseBody = {.Type = "ATTACK_PAYLOAD"}});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(sent(), "PUT /appsec/v1/configs/7/versions/3/advanced-settings/logging/attack-payload");
  // An exact comparison of text, which also fixes the order of the keys.
  EXPECT_EQ(body(),
            R"({"ConfigID":7,"Version":3,"PolicyID":"","override":false,"enabled":false,)"
            R"("requestBody":{"type":"ATTACK_PAYLOAD"},"responseBody":{"type":"ATTACK_PAYLOAD"}})");
  // Looked at before the second call, so it speaks for the successful removal only.
  EXPECT_TRUE(log_.capture->Messages().empty());

  auto [none, cerr] = client_->RemoveAdvancedSettingsAttackPayloadLogging(ctx_, {});
  EXPECT_EQ(base::Text(cerr), kBlankConfigVersionByLine);
  // Still the one request from the first call: the failed check stopped the second before it was
  // sent.
  EXPECT_EQ(api_->Count(), 1u);
}

// A document that is not JSON is refused when the body is encoded: nothing is sent.
TEST_F(Settings, DocumentThatIsNotJSON) {
  // The configuration and version are set, so the request passes its check and the error can only
  // come from the payload.
  auto [out, err] = client_->UpdateAdvancedSettingsLogging(
      ctx_, {.ConfigID = 7, .Version = 3, .JsonPayloadRaw = base::json::RawMessage("{nope")});
  EXPECT_TRUE(base::Is(err, session::ErrEncodeInput)) << base::Text(err);
  // rfind from position 0 tests for a prefix. What follows is the JSON error's own text, which is
  // not pinned here.
  EXPECT_EQ(base::Text(err).rfind("update advanced settings logging request failed: marshaling "
                                  "input: ",
                                  0),
            0u)
      << base::Text(err);
  EXPECT_EQ(api_->Count(), 0u);
}

// The last value is above the int64 maximum of 9223372036854775807 and a double would round it, so
// it survives only if the text itself is kept.
TEST(Records, LoggingOverrideIsKeptAsReceived) {
  for (const char* v : {R"(true)", R"({"a":[1,2]})", R"("x")", R"(12345678901234567890)"}) {
    GetAdvancedSettingsLoggingResponse out;
    ASSERT_EQ(base::json::Unmarshal(std::string(R"({"override":)") + v + "}", out), nullptr);
    EXPECT_EQ(out.Override.bytes(), v);
  }
  RemoveAdvancedSettingsLoggingResponse removed;
  ASSERT_EQ(base::json::Unmarshal(R"({"cookies":{"type":"only","values":["a"]}})", removed),
            nullptr);
  // The values went in with the answer but do not come out: encoding the removal's cookies gives
  // their type alone.
  EXPECT_EQ(encode(removed.Cookies), R"({"type":"only"})");
}

}  // namespace
}  // namespace appsec::testing
