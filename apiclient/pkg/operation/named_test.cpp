// The executor for a client whose rows name no fixed error: its failures name the operation by
// its name, its checks carry the validation library's own text, its refusals keep what did decode
// and are logged where they cannot be read, answers may be plain maps, and an operation may
// return only its error.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/fmt/fmt.h"
#include "base/log/log.h"
#include "base/validation/validation.h"

namespace named {

namespace validation = base::validation;

// Failed checks wrap this object and namedStyle holds its address, so callers recognise a refused
// request through base::Is instead of by its text.
const base::error ErrStructValidation = base::New("struct validation");

class Error : public base::ErrorValue {
 public:
  std::string Title;
  std::string Detail;
  int Status = 0;
  std::string Text() const override { return base::Sprintf("%s: %s", Title, Detail); }
};
KORVEL_JSON_RECORD(Error, (Title, "title"), (Detail, "detail"), (Status, "status", omitempty))

using Doc = std::optional<std::map<std::string, base::json::Value>>;

struct GetDocRequest {
  int64_t ConfigID = 0;
  std::string Name;

  // Both fields are judged before Filter, so an empty request names ConfigID and Name together. A
  // ConfigID of 0 counts as blank.
  base::error Validate() const {
    return validation::Errors{
        {"ConfigID", validation::Validate(ConfigID, validation::Required)},
        {"Name", validation::Validate(Name, validation::Required)},
    }
        .Filter();
  }
};

// clang-format off
#define NAMED_OPERATIONS(OP, OP_CTX)                                                               \
  OP(GetDoc, Doc, GetDocRequest,                                                                   \
    (.method = "GET", .path = "/named/v1/configs/%s/docs/%s",                                      \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Name>}))                                      \
  OP(RemoveDoc, ::operation::Dropped<Doc>, GetDocRequest,                                          \
    (.method = "DELETE", .path = "/named/v1/configs/%s/docs/%s",                                   \
     .segments = {Segment<&R::ConfigID>, Segment<&R::Name>}, .statuses = {204}))                   \
  OP_CTX(GetRoot, Doc, (.method = "GET", .path = "/named/v1"))
// clang-format on

namespace ops {
// One list is expanded into the rows here, the virtual methods of NAMED and the methods of client,
// so the three cannot drift apart.
NAMED_OPERATIONS(OPERATION_NAMED_ROW, OPERATION_NAMED_ROW_CTX)
}  // namespace ops

class NAMED {
 public:
  virtual ~NAMED() = default;
  NAMED_OPERATIONS(OPERATION_NAMED_VIRTUAL, OPERATION_NAMED_VIRTUAL_CTX)
};

// Both failure formats take the operation's name first and the cause second. bareRefusal hands the
// problem back with no operation in front, and plainChecks keeps the one-line validation text that
// CheckError would otherwise pass to tavrixerr.
constexpr operation::Style namedStyle{
    .bareRefusal = true,
    .structValidation = &ErrStructValidation,
    .problemLogged = &operation::LoggedProblem<Error, &Error::Status>,
    .buildFailure = "failed to create %s request: %w",
    .execFailure = "%s request failed: %w",
    .plainChecks = true,
};

class client final : public NAMED {
 public:
  explicit client(std::shared_ptr<session::Session> sess) : exec_(std::move(sess), namedStyle) {}
  NAMED_OPERATIONS(OPERATION_NAMED_METHOD, OPERATION_NAMED_METHOD_CTX)

 private:
  operation::Executor exec_;
};

namespace {

using session::testing::FakeAPI;

class NamedRows : public ::testing::Test {
 protected:
  // The session needs the running server and the capture's logger, so both must exist before the
  // client is made.
  void SetUp() override {
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    logs_ = base::log::NewCapture();
    client_ = std::make_shared<client>(
        session::testing::NewSession(api_->server(), {session::WithLog(logs_.logger)}));
  }
  // Every request is answered so until the next answer.
  void answer(int status, std::string body) {
    api_->Reply("*", "/named/{rest...}", std::move(body), status);
  }

  // Members are destroyed in reverse order, so the client goes before the log capture and the
  // server it was built on.
  std::unique_ptr<FakeAPI> api_;
  base::log::CaptureLogger logs_;
  std::shared_ptr<NAMED> client_;
};

// Goes through the stages at which a call can fail: the field check, the path, a refused status
// and an answer that does not decode.
TEST_F(NamedRows, TextsNameTheOperation) {
  auto blank = client_->GetDoc(base::Background(), {}).err;
  EXPECT_EQ(base::Text(blank),
            "struct validation: ConfigID: cannot be blank; Name: cannot be blank.");
  EXPECT_TRUE(base::Is(blank, ErrStructValidation));

  // Two dots satisfy Required but not CheckPathSegment, so the failure carries the build text.
  // Count stays 0 because neither this call nor the blank one got as far as sending.
  auto dots = client_->GetDoc(base::Background(), {.ConfigID = 1, .Name = ".."}).err;
  EXPECT_EQ(base::Text(dots), "failed to create GetDoc request: invalid path segment \"..\"");
  EXPECT_EQ(api_->Count(), 0u);

  // The body starts like null, so the parser stops at its second letter. The caller still gets an
  // Error with status 418, and the parser's reason is looked for in the log.
  answer(418, "not json");
  auto refused = client_->GetDoc(base::Background(), {.ConfigID = 1, .Name = "a"}).err;
  auto record = base::As<Error>(refused);
  ASSERT_NE(record, nullptr) << base::Text(refused);
  EXPECT_EQ(record->Status, 418);
  EXPECT_EQ(record->Title, "Failed to unmarshal error body");
  auto messages = logs_.capture->Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "could not unmarshal API error: invalid character 'o' in literal null "
                      "(expecting 'u')"),
            messages.end())
      << testing::PrintToString(messages);

  answer(200, "");
  // The decoding failure comes back from the session as an exchange error and so takes the
  // execFailure text.
  auto undecodable = client_->GetRoot(base::Background()).err;
  EXPECT_EQ(base::Text(undecodable),
            "GetRoot request failed: unmarshaling output: unexpected end of JSON input");
}

TEST_F(NamedRows, MapsAndErrorsAlone) {
  answer(200, R"({"a":1,"b":{"c":[true]}})");
  auto [doc, err] = client_->GetDoc(base::Background(), {.ConfigID = 3, .Name = "x/y"});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->at("a").AsNumber(), 1);
  // The slash within the name is escaped, so the name stays one segment instead of adding a level
  // to the path.
  EXPECT_EQ(api_->Requests().back().Target, "/named/v1/configs/3/docs/x%2Fy");

  answer(204, "");
  // 204 is the row's accepted status and its empty body is no failure, unlike the empty 200 below.
  base::error removed = client_->RemoveDoc(base::Background(), {.ConfigID = 3, .Name = "x"});
  EXPECT_EQ(removed, nullptr) << base::Text(removed);
  answer(200, "");  // decoded before the status is judged
  removed = client_->RemoveDoc(base::Background(), {.ConfigID = 3, .Name = "x"});
  EXPECT_EQ(base::Text(removed),
            "RemoveDoc request failed: unmarshaling output: unexpected end of JSON input");
}

}  // namespace
}  // namespace named
