// The driver of every family's table (operations_test.h).
#include "apiclient/pkg/appsec/operations_test.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/fake_server.h"
#include "apiclient/pkg/tavrix/http.h"
#include "base/log/log.h"

namespace appsec::testing {

namespace {

using session::testing::FakeAPI;
using session::testing::FakeResponse;

constexpr char kProblem[] = R"({"type":"t","title":"Conflict","detail":"d","instance":"/i/1"})";

std::map<std::string, std::string> queryOf(const std::string& raw) {
  std::map<std::string, std::string> out;
  const tavrix::Values parsed = tavrix::ParseQuery(raw);
  for (const auto& [k, values] : parsed.All()) {
    out[k] = values.empty() ? "" : values.front();
  }
  return out;
}

}  // namespace

Fake::Fake(std::string body, int status)
    : api_(FakeAPI::Start()),
      log_(base::log::NewCapture()),
      status_(status),
      body_(std::move(body)) {
  if (!api_) return;
  api_->Handle("*", "/{rest...}", [this](const session::testing::Call&, FakeResponse& out) {
    std::lock_guard<std::mutex> lock(mu_);
    out.Status = status_;
    if (!body_.empty()) out.JSON(body_, status_);
  });
  client_ = ::appsec::Client(
      session::testing::NewSession(api_->server(), {session::WithLog(log_.logger)}));
}

void Fake::Answer(int status, std::string body) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    status_ = status;
    body_ = std::move(body);
  }
  api_->Reset();
  log_.capture->Clear();
}

std::string Golden(const std::string& name) {
  std::ifstream in(std::filesystem::path(KORVEL_APPSEC_TESTDATA) / name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "no golden file " << name;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Families without cases yet leave the suite empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OperationTest);

void PrintTo(const OpCase& c, std::ostream* os) {
  *os << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<OpCase>& info) {
  return info.param.name;
}

TEST_P(OperationTest, Exchange) {
  const OpCase& c = GetParam();
  Fake w;
  ASSERT_TRUE(w.ok());
  const base::Context ctx = base::Background();
  const std::string entry = c.debugEntry.empty() ? c.name : c.debugEntry;

  ASSERT_FALSE(c.statuses.empty());
  for (int status : c.statuses) {
    SCOPED_TRACE(status);
    w.Answer(status, status == 204 ? "" : c.answer);
    EXPECT_EQ(TextOf(c.call(w.Client(), ctx)), "");
    auto sent = w.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Method, c.want.method);
    EXPECT_EQ(sent[0].Path, c.want.path);
    EXPECT_EQ(queryOf(sent[0].RawQuery), c.want.query);
    EXPECT_EQ(sent[0].Body, c.want.body.value_or(""));
    EXPECT_EQ(sent[0].Header.Get("Content-Type"), "application/json");
    auto logged = w.Logged();
    EXPECT_FALSE(logged.empty() || logged.front() != entry) << "no debug entry " << entry;
  }

  // A status the operation does not accept: the Error record itself, with the status.
  w.Answer(409, kProblem);
  base::error refused = c.call(w.Client(), ctx);
  auto record = base::As<Error>(refused);
  ASSERT_NE(record, nullptr) << base::Text(refused);
  EXPECT_EQ(record.get(), refused.get()) << "a refusal is not wrapped";
  EXPECT_EQ(record->StatusCode, 409);
  EXPECT_EQ(record->Instance, "/i/1");
  EXPECT_EQ(refused->Text(), "Title: Conflict; Type: t; Detail: d");

  // An accepted status whose body does not decode: the exchange failed.
  if (!c.words.empty()) {
    int status = c.statuses.front() == 204 ? c.statuses.back() : c.statuses.front();
    if (status != 204) {
      w.Answer(status, "<html>");
      base::error failed = c.call(w.Client(), ctx);
      EXPECT_TRUE(base::Is(failed, session::ErrDecodeOutput)) << base::Text(failed);
      EXPECT_EQ(base::Text(failed).rfind(c.words + " request failed: unmarshaling output: ", 0), 0u)
          << base::Text(failed);
    }
  }

  if (c.blank) {
    w.Answer(200, c.answer);
    base::error err = c.blank(w.Client(), ctx);
    EXPECT_EQ(base::Text(err), c.blankText);
    EXPECT_TRUE(base::Is(err, ErrStructValidation));
    EXPECT_TRUE(w.Sent().empty());
    auto logged = w.Logged();
    EXPECT_FALSE(logged.empty() || logged.front() != entry) << "the debug entry comes first";
  }

  if (c.odd) {
    w.Answer(c.statuses.front(), c.statuses.front() == 204 ? "" : c.answer);
    EXPECT_EQ(TextOf(c.odd(w.Client(), ctx)), "");
    auto sent = w.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Path, c.oddPath);
  }

  if (c.dots) {
    w.Answer(200, c.answer);
    base::error err = c.dots(w.Client(), ctx);
    EXPECT_EQ(base::Text(err),
              "failed to create " + c.name + " request: invalid path segment \"..\"");
    EXPECT_TRUE(w.Sent().empty());
  }
}

}  // namespace appsec::testing
