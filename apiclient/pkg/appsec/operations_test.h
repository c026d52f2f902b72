// The shared driver of the client's operation tables. Each family's test file makes its table
// of cases and runs it with
//   INSTANTIATE_TEST_SUITE_P(Family, OperationTest, ::testing::ValuesIn(familyCases()), CaseName);
// Every case is driven against the loopback fake API: the request on the wire for each accepted
// status, a refused status giving the Error record itself, a success whose body does not decode,
// the text of a blank request's refusal, and the escaping of text path values.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/appsec.h"
#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/log/log.h"

namespace appsec::testing {

using Call = std::function<base::error(APPSEC&, const base::Context&)>;

// What the operation sends.
struct Wire {
  std::string method;
  std::string path;  // as sent, escapes included
  std::map<std::string, std::string> query;
  std::optional<std::string> body;  // the exact bytes; none: no body at all
};

struct OpCase {
  std::string name;  // the operation's, also its debug entry
  Call call;         // a complete request; checks the decoded answer with EXPECTs
  Wire want;
  std::vector<int> statuses;  // every accepted status
  std::string answer;         // the body of an accepted answer other than 204
  std::string words;          // of "<words> request failed: ..."
  Call blank = nullptr;       // a blank request (none: the operation checks nothing)
  std::string blankText;      // its refusal, byte for byte
  Call odd = nullptr;         // text path values holding "/", "?", "#" and "%"
  std::string oddPath;        // the path that it sends
  Call dots = nullptr;        // a text path value "..": refused before anything is sent
  std::string debugEntry;     // when it is not the name
};

class OperationTest : public ::testing::TestWithParam<OpCase> {};

// A loopback fake API answering every request with one status and body, and a client on it
// whose session logs into a capture.
class Fake {
 public:
  explicit Fake(std::string body = "{}", int status = 200);
  bool ok() const { return api_ != nullptr; }
  // The next answers; forgets the requests and log entries so far.
  void Answer(int status, std::string body);
  APPSEC& Client() { return *client_; }
  session::testing::FakeAPI& API() { return *api_; }
  std::vector<session::testing::RecordedRequest> Sent() const { return api_->Requests(); }
  std::vector<std::string> Logged() const { return log_.capture->Messages(); }
  std::vector<base::log::Entry> Entries() const { return log_.capture->Entries(); }

 private:
  std::unique_ptr<session::testing::FakeAPI> api_;
  base::log::CaptureLogger log_;
  std::shared_ptr<APPSEC> client_;
  std::mutex mu_;
  int status_;
  std::string body_;
};

// The text of testdata/<name>.
std::string Golden(const std::string& name);

// The record encodes (indented by two blanks) as testdata/<name> holds it.
template <class T>
void ExpectGolden(const T& value, const std::string& name) {
  auto [text, err] = base::json::MarshalIndent(value, "", "  ");
  ASSERT_EQ(err, nullptr) << base::Text(err);
  std::string want = Golden(name);
  while (!want.empty() && want.back() == '\n') want.pop_back();
  EXPECT_EQ(text, want) << name;
}

std::string CaseName(const ::testing::TestParamInfo<OpCase>& info);
void PrintTo(const OpCase& c, std::ostream* os);

// An error's text, "" for none.
inline std::string TextOf(const base::error& err) {
  return err ? err->Text() : "";
}

// A call of an operation with the request, checking the answer when it succeeds.
template <class Req, class Resp>
Call Do(base::Result<Resp> (APPSEC::*op)(const base::Context&, const Req&), Req req,
        std::function<void(const Resp&)> check = nullptr) {
  return
      [op, req = std::move(req), check = std::move(check)](APPSEC& api, const base::Context& ctx) {
        auto [out, err] = (api.*op)(ctx, req);
        if (!err && check) check(out);
        return err;
      };
}

// A request record from JSON, for cases whose requests are easier read as their encoding.
template <class T>
T From(std::string_view json) {
  T out{};
  EXPECT_EQ(base::json::Unmarshal(json, out), nullptr) << json;
  return out;
}

// The error is the API's Error record of an answer with the status.
inline ::testing::AssertionResult IsRefusal(const base::error& err, int status) {
  auto record = base::As<Error>(err);
  if (!record) return ::testing::AssertionFailure() << "not a refusal: " << TextOf(err);
  if (record->StatusCode != status) {
    return ::testing::AssertionFailure() << "a refusal with status " << record->StatusCode;
  }
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------
// Cases of operations on one security policy: the complete request names configuration 1,
// version 2 and policy "p1"; the blank request is the empty record; the odd and ".." requests
// change only the policy.

inline constexpr char kPolicyBlank[] =
    "struct validation: ConfigID: cannot be blank; PolicyID: cannot be blank; Version: cannot be "
    "blank.";

// The path of a policy's subresource: rest follows "/security-policies/<policy>".
inline std::string PolicyPath(const std::string& rest, const std::string& policy = "p1") {
  return "/appsec/v1/configs/1/versions/2/security-policies/" + policy + rest;
}

template <class Req>
Req OnPolicy(Req req, std::string policy = "p1") {
  req.ConfigID = 1;
  req.Version = 2;
  req.PolicyID = std::move(policy);
  return req;
}

struct PolicyCase {
  std::string name;
  Wire want;  // want.path is what follows the policy
  std::vector<int> statuses = {200};
  std::string answer = "{}";
  std::string words;
  std::string blankText = kPolicyBlank;
};

// The case of op with the request `full` on the policy.
template <class Req, class Resp>
OpCase OnPolicyCase(PolicyCase c,
                    base::Result<Resp> (APPSEC::*op)(const base::Context&, const Req&), Req full,
                    std::function<void(const Resp&)> check = nullptr) {
  OpCase out;
  out.name = std::move(c.name);
  out.call = Do(op, OnPolicy(full), std::move(check));
  out.want = std::move(c.want);
  const std::string rest = out.want.path;
  out.want.path = PolicyPath(rest);
  out.statuses = std::move(c.statuses);
  out.answer = std::move(c.answer);
  out.words = std::move(c.words);
  out.blank = Do(op, Req{});
  out.blankText = std::move(c.blankText);
  out.odd = Do(op, OnPolicy(full, "a/b?c#d%e"));
  out.oddPath = PolicyPath(rest, "a%2Fb%3Fc%23d%25e");
  out.dots = Do(op, OnPolicy(full, ".."));
  return out;
}

}  // namespace appsec::testing
