// The problem records' texts and what they match.
#include <gtest/gtest.h>

#include "apiclient/pkg/vobo/errors.h"
#include "base/fmt/fmt.h"

namespace vobo {
namespace {

// Builds the smallest useful record. It is shared because the matching functions work on error
// pointers.
std::shared_ptr<Error> problem(int status, std::string type = "https://problems.example/x") {
  auto e = std::make_shared<Error>();
  e->Type = std::move(type);
  e->StatusCode = status;
  return e;
}

TEST(ErrorText, IsTheRecordIndentedWithTabs) {
  auto e = problem(404, "https://problems.example/not-found");
  e->Title = "Not Found";
  e->Detail = "The property prp_1 <gone> does not exist";
  e->Errors = base::json::RawMessage(R"([ {"a": 1} ])");
  e->Remaining = 0;
  EXPECT_EQ(e->Text(),
            "API error: \n{\n\t\"type\": \"https://problems.example/not-found\",\n\t\"title\": "
            "\"Not Found\",\n\t\"detail\": \"The property prp_1 \\u003cgone\\u003e does not "
            "exist\",\n\t\"statusCode\": 404,\n\t\"errors\": [\n\t\t{\n\t\t\t\"a\": "
            "1\n\t\t}\n\t],\n\t\"remaining\": 0\n}");
  EXPECT_NE(e->Text().find("\n\t\"statusCode\": 404"), std::string::npos);
}

// Type and Detail have no omitempty, so even a default record shows both keys, while a StatusCode
// of 0 is dropped.
TEST(ErrorText, TypeAndDetailAlwaysStand) {
  Error e;
  EXPECT_EQ(e.Text(), "API error: \n{\n\t\"type\": \"\",\n\t\"detail\": \"\"\n}");
}

TEST(ErrorMatching, NamedFixedErrors) {
  auto sbd = problem(403, SBDNotEnabledProblemType);
  // Status 429 is fixed here, leaving the key and the remaining count to vary. Passing nullopt
  // stands for an answer that does not state the count.
  auto limit = [](std::optional<int> remaining, std::string key = DefaultCertLimitKey) {
    auto e = problem(429);
    e->LimitKey = std::move(key);
    e->Remaining = remaining;
    return e;
  };
  // Most rows are near misses that break one part of a rule: the status, the type, the key or the
  // count. Both positive rows have every part right.
  struct Case {
    const char* name;
    std::shared_ptr<Error> err;
    const base::error& target;
    bool want;
  } cases[] = {
      {"sbd 403 with its type", sbd, ErrSBDNotEnabled, true},
      {"sbd type with 400", problem(400, SBDNotEnabledProblemType), ErrSBDNotEnabled, false},
      {"403 of another type", problem(403), ErrSBDNotEnabled, false},
      {"limit reached", limit(0), ErrDefaultCertLimitReached, true},
      {"limit with some left", limit(2), ErrDefaultCertLimitReached, false},
      {"limit without remaining", limit(std::nullopt), ErrDefaultCertLimitReached, false},
      {"another limit key", limit(0, "OTHER_LIMIT"), ErrDefaultCertLimitReached, false},
      {"limit key on 403",
       [] {
         // Built by hand because limit() always sets 429; here the key and count fit and only the
         // status is wrong.
         auto e = problem(403);
         e->LimitKey = DefaultCertLimitKey;
         e->Remaining = 0;
         return e;
       }(),
       ErrDefaultCertLimitReached, false},
      {"sbd is not the limit", sbd, ErrDefaultCertLimitReached, false},
      {"limit is not sbd", limit(0), ErrSBDNotEnabled, false},
      {"no match for resource not found", problem(404), ErrResourceNotFound, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base::Is(c.err, c.target), c.want);
    // Through the operation's wrapping as well.
    auto wrapped = base::Errorf("%s: %w", ErrUpdateHostnames->Text(), c.err);
    // The %w verb keeps the record reachable inside the new error, so a match must come out the
    // same with the operation's text in front.
    EXPECT_EQ(base::Is(wrapped, c.target), c.want);
  }
}

// Matching goes by content, not by object: a and same are separate records with equal fields.
// otherTitle shares the status, so only the comparison of texts can tell it from a.
TEST(ErrorMatching, SameStatusAndText) {
  auto a = problem(500);
  a->Title = "boom";
  auto same = problem(500);
  same->Title = "boom";
  auto otherTitle = problem(500);
  otherTitle->Title = "bang";
  EXPECT_TRUE(base::Is(a, same));
  EXPECT_FALSE(base::Is(a, otherTitle));
  EXPECT_FALSE(base::Is(a, problem(501)));
  auto wrapped = base::Errorf("%s: %w", ErrGetGroups->Text(), a);
  EXPECT_TRUE(base::Is(wrapped, same));
  // As has to look through the wrapper and return the record with its fields intact.
  auto found = base::As<Error>(wrapped);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->StatusCode, 500);
}

// Covers both places where the message ID may stand: on the record itself in top, and only in the
// list in nested.
TEST(ActivationErrorMatching, ComplianceRecordRequired) {
  auto top = std::make_shared<ActivationError>();
  top->Type = "https://problems.example/activation";
  top->Status = 400;
  top->MessageID = MissingComplianceRecordMessageID;
  auto nested = std::make_shared<ActivationError>();
  nested->Status = 400;
  nested->Errors.push_back({.Type = "error", .MessageID = MissingComplianceRecordMessageID});
  auto other = std::make_shared<ActivationError>();
  other->Status = 400;
  other->MessageID = "something_else";
  EXPECT_TRUE(base::Is(top, ErrComplianceRecordRequired));
  // Two errors are wrapped at once, and the one that matches comes second, so the search must not
  // end at the first.
  EXPECT_TRUE(base::Is(base::Errorf("%w: %w", ErrGetIncludeActivation, nested),
                       ErrComplianceRecordRequired));
  EXPECT_FALSE(base::Is(other, ErrComplianceRecordRequired));

  // A copy is a new object with equal fields, so it matches by status and text.
  auto copy = std::make_shared<ActivationError>(*top);
  EXPECT_TRUE(base::Is(top, copy));
  // Both have status 400, so the differing type and message ID in the text must decide.
  EXPECT_FALSE(base::Is(top, other));
  // Title, Instance, Errors and Result are empty and therefore absent.
  EXPECT_EQ(top->Text(),
            "API error: \n{\n\t\"type\": \"https://problems.example/activation\",\n\t\"status\": "
            "400,\n\t\"messageId\": \"missing_compliance_record\"\n}");
}

// Holds the wording fixed, as it becomes part of longer messages: the tests above put an
// operation's text in front of the wrapped record. ErrUpdateHostnames takes its text from the
// operation list, the others from errors.cpp.
TEST(FixedErrors, Texts) {
  struct {
    const base::error& err;
    const char* text;
  } cases[] = {
      {ErrStructValidation, "struct validation"},
      {ErrResourceNotFound, "resource not found"},
      {ErrComplianceRecordRequired, "compliance record must be specified"},
      {ErrSBDNotEnabled, "secure-by-default is not enabled"},
      {ErrDefaultCertLimitReached, "the limit for DEFAULT certificates has been reached"},
      {ErrUpdateHostnames, "updating hostnames"},
      {ErrInvalidResponseLink, "response link URL is invalid"},
  };
  for (const auto& c : cases) EXPECT_EQ(base::Text(c.err), c.text);
}

}  // namespace
}  // namespace vobo
