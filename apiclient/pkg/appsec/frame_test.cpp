// What all operations share: the Error record, its text and matching, and that every operation
// of the interface answers (an operation still without its row says so and sends nothing).
#include <memory>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/appsec.h"
#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/fake_server.h"
#include "base/fmt/fmt.h"

namespace appsec {
namespace {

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

TEST(ErrorRecord, TextLeavesOutEverythingButTitleTypeAndDetail) {
  auto e = record(404, "Not Found", "t", "d", "/i/1");
  e->BehaviorName = "b";
  e->ErrorLocation = "l";
  EXPECT_EQ(e->Text(), "Title: Not Found; Type: t; Detail: d");
}

TEST(ErrorRecord, IsComparesStatusAndText) {
  base::error a = record(404, "Not Found", "t", "d", "/i/1");
  base::error same = record(404, "Not Found", "t", "d", "/i/2");
  base::error otherStatus = record(409, "Not Found", "t", "d");
  base::error otherDetail = record(404, "Not Found", "t", "e");
  EXPECT_TRUE(base::Is(a, a));
  EXPECT_TRUE(base::Is(a, same));
  EXPECT_TRUE(base::Is(a, base::Errorf("reading: %w", same)));
  EXPECT_TRUE(base::Is(base::Errorf("reading: %w", a), same));
  EXPECT_FALSE(base::Is(a, otherStatus));
  EXPECT_FALSE(base::Is(a, otherDetail));
  EXPECT_FALSE(base::Is(a, base::New("Title: Not Found; Type: t; Detail: d")));
  EXPECT_FALSE(base::Is(a, ErrStructValidation));
}

TEST(ErrorRecord, JSONHasNoStatus) {
  Error e;
  ASSERT_EQ(base::json::Unmarshal(R"({"type":"t","title":"x","detail":"d","behaviorName":"b",)"
                                  R"("errorLocation":"l","instance":"i","statusCode":7})",
                                  e),
            nullptr);
  EXPECT_EQ(e.StatusCode, 0);
  EXPECT_EQ(e.BehaviorName, "b");
  EXPECT_EQ(e.ErrorLocation, "l");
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
  api->Reply("*", "/{rest...}", "{}");
  auto client = Client(session::testing::NewSession(api->server()));
  const base::Context ctx = base::Background();
  int operations = 0;
  auto check = [&](const char* name, const base::error& err, size_t before) {
    ++operations;
    if (base::Is(err, ErrNotImplemented)) {
      EXPECT_EQ(base::Text(err), std::string(name) + ": not implemented");
      EXPECT_EQ(api->Count(), before) << name;
    }
  };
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
#define APPSEC_SWEEP_ERROR(Name, Req)               \
  {                                                 \
    size_t before = api->Count();                   \
    check(#Name, client->Name(ctx, Req{}), before); \
  }
  APPSEC_INTERFACE(APPSEC_SWEEP, APPSEC_SWEEP_FLAG, APPSEC_SWEEP_ERROR)
#undef APPSEC_SWEEP
#undef APPSEC_SWEEP_FLAG
#undef APPSEC_SWEEP_ERROR
  EXPECT_EQ(operations, 178);
}

}  // namespace
}  // namespace appsec
