/*
 * Checks identity, wrapping, joining and typed lookup, building the wrapped errors with Errorf so
 * that the collecting of %w arguments is tested along with the walk.
 */
#include "base/errors/errors.h"

#include <gtest/gtest.h>

#include "base/fmt/fmt.h"

namespace {

// An error that carries data and matches others of its kind by status, like an API error record.
class apiError : public base::ErrorValue {
 public:
  explicit apiError(int status) : status(status) {}
  std::string Text() const override { return "API error " + std::to_string(status); }
  bool Matches(const base::error& target) const override {
    // The cast gives null for a null target or one of another type, so neither can match.
    auto t = std::dynamic_pointer_cast<const apiError>(target);
    return t && t->status == status;
  }
  int status;
};

const base::error ErrFixed = base::New("fixed");

TEST(Errors, IdentityWrapJoin) {
  auto same_text = base::New("fixed");
  EXPECT_FALSE(base::Is(same_text, ErrFixed)) << "fixed errors compare by identity";
  auto wrapped = base::Errorf("%w: %s", ErrFixed, "more");
  auto twice = base::Errorf("outer: %w", wrapped);
  EXPECT_TRUE(base::Is(twice, ErrFixed));
  EXPECT_EQ(twice->Text(), "outer: fixed: more");
  EXPECT_TRUE(base::Is(nullptr, nullptr));
  EXPECT_FALSE(base::Is(nullptr, ErrFixed));
  EXPECT_EQ(base::Text(nullptr), "<nil>");

  // The null entry leaves no blank line in the text, and ErrFixed is found through the join and
  // then the wrapper.
  auto joined = base::Join({nullptr, base::New("a"), wrapped});
  EXPECT_EQ(joined->Text(), "a\nfixed: more");
  EXPECT_TRUE(base::Is(joined, ErrFixed));
  EXPECT_EQ(base::Join({nullptr}), nullptr);
}

TEST(Errors, CustomTypesTakePartInIsAndAs) {
  base::error rec = std::make_shared<apiError>(404);
  auto wrapped = base::Errorf("%w: %w", ErrFixed, rec);
  auto got = base::As<apiError>(wrapped);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->status, 404);
  // This is a new object and so a different pointer; it is found through Matches alone, by its
  // equal status.
  EXPECT_TRUE(base::Is(wrapped, std::make_shared<apiError>(404)));
  EXPECT_FALSE(base::Is(wrapped, std::make_shared<apiError>(500)));
  EXPECT_EQ(base::As<apiError>(ErrFixed), nullptr);
}

}  // namespace
