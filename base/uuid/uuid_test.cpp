/*
 * Checks that generated UUIDs have the right form and don't repeat, and that IsValid accepts
 * either letter case but no missing dash, wrong length or foreign character.
 */
#include "base/uuid/uuid.h"

#include <gtest/gtest.h>

#include <set>

namespace base::uuid {
namespace {

TEST(UuidTest, NewRandomIsVersion4Canonical) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; i++) {
    std::string id = NewRandom();
    ASSERT_TRUE(IsValid(id)) << id;
    EXPECT_EQ(id[14], '4') << id;
    // Position 19 is the high digit of byte 8, whose top bits are 10, leaving only 8, 9, a or b.
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    for (char c : id) EXPECT_FALSE(c >= 'A' && c <= 'F') << "upper case in " << id;
    seen.insert(id);
  }
  // The set drops duplicates, so a repeated id would lower the count.
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(UuidTest, IsValid) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"123e4567-e89b-12d3-a456-426614174000", true},
      {"123E4567-E89B-12D3-A456-426614174000", true},
      {"123e4567e89b12d3a456426614174000", false},
      {"123e4567-e89b-12d3-a456-42661417400", false},
      {"123e4567-e89b-12d3-a456-42661417400g", false},
      {" 23e4567-e89b-12d3-a456-426614174000", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValid(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace base::uuid
