// What all operations share: the Error record, its text and matching, and that every operation
// of the interface answers (an operation still without its row says so and sends nothing).
#include <memory>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/appsec.h"
#include "apiclient/pkg/appsec/operations_test.h"
#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/fake_server.h"
#include "base/fmt/fmt.h"

namespace appsec {
namespace {

// Returns a shared pointer because that converts to base::error, as the matching tests need.
// BehaviorName and ErrorLocation stay empty unless a test sets them afterwards.
std::shared_ptr<Error> record(int status, std::string title, std::string type, std::string detail,
                              std::string instance = "") {
  auto e = std::make_shared<Error>();
  e->StatusCode = status;
  e->Title = std::move(title);
  e->Type = std::move(type);
  e->Detail = std::move(detail);
  e->Instance = std::move(instance);
  return e;
}

// The status, instance, behavior name and error location are all filled in, so any of them leaking
// into the text would break the equality.
TEST(ErrorRecord, TextLeavesOutEverythingButTitleTypeAndDetail) {
  auto e = record(404, "Not Found", "t", "d", "/i/1");
  e->BehaviorName = "b";
  e->ErrorLocation = "l";
  EXPECT_EQ(e->Text(), "Title: Not Found; Type: t; Detail: d");
}

TEST(ErrorRecord, IsComparesStatusAndText) {
  base::error a = record(404, "Not Found", "t", "d", "/i/1");
  // Differs from the first record only in Instance, which is not part of the text, so the two
  // count as the same error.
  base::error same = record(404, "Not Found", "t", "d", "/i/2");
  base::error otherStatus = record(409, "Not Found", "t", "d");
  base::error otherDetail = record(404, "Not Found", "t", "e");
  EXPECT_TRUE(base::Is(a, a));
  EXPECT_TRUE(base::Is(a, same));
  // Here the wrapped error is the target; the next line wraps the other side. Matching has to look
  // through the wrap in both positions.
  EXPECT_TRUE(base::Is(a, base::Errorf("reading: %w", same)));
  EXPECT_TRUE(base::Is(base::Errorf("reading: %w", a), same));
  // The texts are equal here, so 404 against 409 alone must decide.
  EXPECT_FALSE(base::Is(a, otherStatus));
  EXPECT_FALSE(base::Is(a, otherDetail));
  // The same text in a plain error is not enough: the other side must hold an Error record.
  EXPECT_FALSE(base::Is(a, base::New("Title: Not Found; Type: t; Detail: d")));
  EXPECT_FALSE(base::Is(a, ErrStructValidation));
}

TEST(ErrorRecord, JSONHasNoStatus) {
  Error e;
  // The body carries a statusCode of 7, yet StatusCode stays 0 below, so the status cannot come in
  // through JSON.
  ASSERT_EQ(base::json::Unmarshal(R"({"type":"t","title":"x","detail":"d","behaviorName":"b",)"
                                  R"("errorLocation":"l","instance":"i","statusCode":7})",
                                  e),
            nullptr);
  EXPECT_EQ(e.StatusCode, 0);
  EXPECT_EQ(e.BehaviorName, "b");
  EXPECT_EQ(e.ErrorLocation, "l");
  // The 500 is not written, and neither are the empty behavior name, location and instance, while
  // type and detail are written even when empty.
  auto [text, err] = base::json::Marshal(*record(500, "x", "", ""));
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(text, R"({"type":"","title":"x","detail":""})");
}

TEST(FixedErrors, Texts) {
  EXPECT_EQ(ErrStructValidation->Text(), "struct validation");
  EXPECT_EQ(ErrMissingArgument->Text(), "missing argument");
}

// Every operation with a blank request: none crashes, and one without its row yet names
// itself, wraps ErrNotImplemented and sends nothing.
TEST(Interface, EveryOperationAnswers) {
  auto api = session::testing::FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  // One catch-all route answers whatever path an operation builds, so the sweep needs no list of
  // paths.
  api->Reply("*", "/{rest...}", "{}");
  auto client = Client(session::testing::NewSession(api->server()));
  const base::Context ctx = base::Background();
  int operations = 0;
  // Only errors that wrap ErrNotImplemented are examined. Any other outcome, such as a blank
  // request being refused, counts as an answer. The caller passes the request count from before
  // the call, so an equal count afterwards shows that nothing was sent.
  auto check = [&](const char* name, const base::error& err, size_t before) {
    ++operations;
    if (base::Is(err, ErrNotImplemented)) {
      EXPECT_EQ(base::Text(err), std::string(name) + ": not implemented");
      EXPECT_EQ(api->Count(), before) << name;
    }
  };
// The three macros cover the three call shapes in the interface: a result, a result with an extra
// flag, and a bare error. Each expands to its own block so that the local names do not clash.
#define APPSEC_SWEEP(Name, Resp, Req)           \
  {                                             \
    size_t before = api->Count();               \
    auto [out, err] = client->Name(ctx, Req{}); \
    check(#Name, err, before);                  \
  }
#define APPSEC_SWEEP_FLAG(Name, Resp, Req)             \
  {                                                    \
    size_t before = api->Count();                      \
    auto [out, err] = client->Name(ctx, Req{}, false); \
    check(#Name, err, before);                         \
  }
// The count is read in a statement of its own because the order in which function arguments are
// evaluated is unspecified; read inside the call, it could already include the request.
#define APPSEC_SWEEP_ERROR(Name, Req)               \
  {                                                 \
    size_t before = api->Count();                   \
    check(#Name, client->Name(ctx, Req{}), before); \
  }
  // Expands to one block per operation. Adding or removing an operation changes the total, so the
  // number expected below has to change with it.
  APPSEC_INTERFACE(APPSEC_SWEEP, APPSEC_SWEEP_FLAG, APPSEC_SWEEP_ERROR)
#undef APPSEC_SWEEP
#undef APPSEC_SWEEP_FLAG
#undef APPSEC_SWEEP_ERROR
  EXPECT_EQ(operations, 178);
}

using testing::Fake;

// A refusal whose body is no JSON (an HTML error page).
TEST(Refusal, ABodyThatIsNoJSONIsReportedAndLogged) {
  Fake fake("", 502);
  // Answers every path with HTML, so decoding the error body fails while the status is still 502.
  fake.API().Handle("*", "/{rest...}",
                    [](const session::testing::Call&, session::testing::FakeResponse& out) {
                      out.Status = 502;
                      out.Header.Set("Content-Type", "text/html");
                      out.Body = "<html>Bad Gateway</html>";
                    });
  auto [out, err] =
      fake.Client().GetSiemSettings(base::Background(), {.ConfigID = 7, .Version = 3});
  auto e = base::As<Error>(err);
  ASSERT_NE(e, nullptr) << base::Text(err);
  EXPECT_EQ(e->StatusCode, 502);
  // A fixed title stands in for the one that could not be read, and Detail carries the reason,
  // which the log entry below must repeat word for word.
  EXPECT_EQ(e->Title, "Failed to unmarshal error body");
  EXPECT_EQ(e->Type, "");
  EXPECT_FALSE(e->Detail.empty());
  // Counting the entries as well as comparing them catches both a missing report and a doubled
  // one.
  int errors = 0;
  for (const auto& entry : fake.Entries()) {
    if (entry.level != base::log::Level::Error) continue;
    ++errors;
    EXPECT_EQ(entry.message, "could not unmarshal API error: " + e->Detail);
  }
  EXPECT_EQ(errors, 1);
}

TEST(Refusal, TheStatusIsTheAnswersWhateverTheBodySays) {
  // The response says 404 and the body says 500; the record must keep 404.
  Fake fake(R"({"type":"t","title":"Not Found","detail":"d","status":500})", 404);
  auto [out, err] = fake.Client().GetConfiguration(base::Background(), {.ConfigID = 7});
  auto e = base::As<Error>(err);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->StatusCode, 404);
  EXPECT_EQ(err->Text(), "Title: Not Found; Type: t; Detail: d");
  EXPECT_TRUE(base::Is(base::Errorf("reading: %w", err), e)) << "callers find it through wraps";
}

TEST(Exchange, TwoHundredWithAnEmptyBodyFailsToDecode) {
  Fake fake("", 200);
  auto [out, err] = fake.Client().RemoveConfiguration(base::Background(), {.ConfigID = 7});
  EXPECT_TRUE(base::Is(err, session::ErrDecodeOutput)) << base::Text(err);
  EXPECT_EQ(base::Text(err).rfind("remove configuration request failed: unmarshaling output: ", 0),
            0u)
      << base::Text(err);
  // The same empty body is a success with 204, so it is the status that decides whether a body is
  // decoded.
  fake.Answer(204, "");
  auto [empty, err204] = fake.Client().RemoveConfiguration(base::Background(), {.ConfigID = 7});
  EXPECT_EQ(err204, nullptr) << base::Text(err204);
}

TEST(Exchange, ACanceledCallFailsInTheSession) {
  Fake fake("{}");
  auto [ctx, cancel] = base::WithCancel(base::Background());
  // Canceling before the call keeps the outcome independent of timing.
  cancel();
  auto [out, err] = fake.Client().GetConfiguration(ctx, {.ConfigID = 7});
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(base::Text(err).rfind("get configuration request failed: ", 0), 0u) << base::Text(err);
  // No Error record exists because no answer was received, so callers can tell a refusal by the
  // service from a call that failed earlier.
  EXPECT_EQ(base::As<Error>(err), nullptr);
}

// With HTTP tracing on, the dumps of the session never show the credentials of the signature.
TEST(Exchange, TheTraceDumpMasksTheAuthorization) {
  auto api = session::testing::FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  api->Reply("*", "/{rest...}", R"({"notes":"n"})");
  auto log = base::log::NewCapture();
  auto client = Client(session::testing::NewSession(
      api->server(), {session::WithLog(log.logger), session::WithHTTPTracing(true)}));
  ASSERT_EQ(
      client->UpdateVersionNotes(base::Background(), {.ConfigID = 7, .Version = 3, .Notes = "n"})
          .err,
      nullptr);
  // Taken from the request the server received, since the test must know the real signature to
  // search the log for it.
  const std::string sentAuthorization = api->Requests().at(0).Header.Get("Authorization");
  ASSERT_FALSE(sentAuthorization.empty());
  const size_t at = sentAuthorization.find("signature=");
  // Must come before the substr below: npos plus 10 would wrap round to a small offset and cut out
  // the wrong text. The 10 is the length of "signature=".
  ASSERT_NE(at, std::string::npos);
  const std::string signature = sentAuthorization.substr(at + 10);
  // An empty signature would be found in every entry, and a very short one could turn up by
  // chance.
  ASSERT_GE(signature.size(), 16u);
  // Without this flag the test would also pass when nothing was logged at all.
  bool dumped = false;
  for (const auto& entry : log.capture->Entries()) {
    std::string text = entry.message;
    // Fields are joined to the message, so a credential is found wherever the logger put it.
    for (const auto& f : entry.fields) text += " " + f.value.Text();
    dumped = dumped || text.find("Authorization") != std::string::npos;
    EXPECT_EQ(text.find(session::testing::kClientToken), std::string::npos) << text;
    EXPECT_EQ(text.find(session::testing::kAccessToken), std::string::npos) << text;
    EXPECT_EQ(text.find(signature), std::string::npos) << text;
  }
  EXPECT_TRUE(dumped) << "the request was dumped";
}

}  // namespace
}  // namespace appsec
