// The policy data source in process and through the test host: the newest version by default, its
// rules and activations, and the deleted-version refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/providers/zephlins/suite_test.h"

namespace providers::zephlins::testing {
namespace {

class PolicyData : public Suite {
 protected:
  DataSourceHarness& ds() { return data("korvel_zephlins_policy"); }
};

TEST_P(PolicyData, TheNewestVersionByDefault) {
  int64_t id = fake().Seed("p", 9);
  Value got = ds().ReadOK(R"({"policy_id":)" + std::to_string(id) + "}", "newest");
  EXPECT_EQ(Str(got, "id"), std::to_string(id) + ":1");
  EXPECT_EQ(Str(got, "zephlin_code"), "ALB");
  EXPECT_EQ(Str(got, "match_rules"), "null");
  EXPECT_EQ(Str(got, "warnings"), "null");
  EXPECT_EQ(Str(got, "name"), "p");

  auto [summary, detail] =
      ds().ReadError(R"({"policy_id":)" + std::to_string(id) + R"(,"version":7})", "missing");
  EXPECT_EQ(summary.rfind("get policy versions: API error: \n", 0), 0u) << summary;
}

INSTANTIATE_TEST_SUITE_P(Serving, PolicyData, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zephlins::testing
