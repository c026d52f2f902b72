// The list each mode sends, from the version's current list and the given names.
#include "pkg/providers/appsec/selected_hostnames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace providers::appsec {
namespace {

TEST(SelectedHostnames, ModesComputeTheListSent) {
  const std::vector<std::string> current = {"a.example.test", "b.example.test"};
  struct Case {
    std::string mode;
    std::vector<std::string> given, want;
  } cases[] = {
      {"APPEND",
       {"b.example.test", "c.example.test"},
       {"a.example.test", "b.example.test", "c.example.test"}},
      {"REMOVE", {"b.example.test", "x.example.test"}, {"a.example.test"}},
      {"REMOVE", {"a.example.test", "b.example.test"}, {}},
      {"REPLACE", {"c.example.test"}, {"c.example.test"}},
      // Only the exact words add or remove.
      {"append", {"c.example.test"}, {"c.example.test"}},
  };
  for (const auto& c : cases) {
    auto got = applyHostnames(hostnamesMode(c.mode), current, c.given);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.want) << c.mode;
  }
  // A name already selected is sent once.
  EXPECT_EQ(applyHostnames(HostnamesMode::Append, {"a.example.test", "a.example.test"},
                           {"a.example.test"}),
            std::vector<std::string>{"a.example.test"});
}

}  // namespace
}  // namespace providers::appsec
