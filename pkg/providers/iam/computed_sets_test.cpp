// The computed sets of the list data sources keep every distinct element the platform lists,
// nested sub-groups included; elements alike in every field are one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/iam/suite_test.h"

namespace providers::iam {
namespace {

using korvel::testing::JSONOf;

const std::string kComputedSetsCommon = "/identity-management/v2/user-admin/common";

// The sorted values of one field of a stored set's elements.
std::vector<std::string> computedSetsField(const nlohmann::json& elements, const char* field) {
  std::vector<std::string> out;
  for (const auto& e : elements) out.push_back(e.at(field).get<std::string>());
  std::sort(out.begin(), out.end());
  return out;
}

class ComputedSets : public testing::IAMSuite {
 protected:
  ComputedSets() : IAMSuite("korvel_iam_groups", Kind::DataSource) {}
  nlohmann::json stored(const std::string& type, const char* attribute) {
    auto got = read(type);
    EXPECT_EQ(got.errors(), std::vector<std::string>{}) << type;
    return nlohmann::json::parse(JSONOf(got.state)).at(attribute);
  }
};

TEST_P(ComputedSets, EveryTimezone) {
  // The last one repeats the first in every field.
  api_->Reply("GET", kComputedSetsCommon + "/timezones",
              R"([{"timezone":"GMT","description":"GMT 0","offset":"0","posix":"GMT"},)"
              R"({"timezone":"Europe/Paris","description":"GMT +1","offset":"+1",)"
              R"("posix":"CET-1CEST"},)"
              R"({"timezone":"Etc/UTC","description":"GMT 0","offset":"0","posix":"UTC"},)"
              R"({"timezone":"GMT","description":"GMT 0","offset":"0","posix":"GMT"}])");
  auto zones = stored("korvel_iam_timezones", "timezones");
  EXPECT_EQ(computedSetsField(zones, "timezone"),
            (std::vector<std::string>{"Etc/UTC", "Europe/Paris", "GMT"}));
  for (const auto& z : zones) {
    if (z["timezone"] == "Europe/Paris") {
      EXPECT_EQ(z["posix"], "CET-1CEST");
    }
  }
}

TEST_P(ComputedSets, EveryRole) {
  api_->Reply("GET", std::string(testing::kAdminRoot) + "/roles",
              R"([{"roleId":11,"roleName":"admin","roleDescription":"all","type":"standard"},)"
              R"({"roleId":12,"roleName":"editor","roleDescription":"edits","type":"custom"},)"
              R"({"roleId":13,"roleName":"viewer","roleDescription":"reads","type":"custom"}])");
  auto roles = stored("korvel_iam_roles", "roles");
  EXPECT_EQ(computedSetsField(roles, "role_id"), (std::vector<std::string>{"11", "12", "13"}));
  EXPECT_EQ(computedSetsField(roles, "name"),
            (std::vector<std::string>{"admin", "editor", "viewer"}));
}

TEST_P(ComputedSets, TheWholeGroupTree) {
  // Two top groups; the first with two sub-groups that differ only in their name, one of which
  // has a sub-group of its own.
  api_->Reply("GET", std::string(testing::kAdminRoot) + "/groups",
              R"([{"groupId":1,"groupName":"top","parentGroupId":0,"subGroups":[)"
              R"({"groupId":2,"groupName":"left","parentGroupId":1},)"
              R"({"groupId":2,"groupName":"right","parentGroupId":1,"subGroups":[)"
              R"({"groupId":4,"groupName":"leaf","parentGroupId":2}]}]},)"
              R"({"groupId":5,"groupName":"other","parentGroupId":0}])");
  auto groups = stored("korvel_iam_groups", "groups");
  ASSERT_EQ(computedSetsField(groups, "name"), (std::vector<std::string>{"other", "top"}));
  for (const auto& g : groups) {
    if (g["name"] != "top") {
      EXPECT_TRUE(g["sub_groups"].empty());
      continue;
    }
    ASSERT_EQ(computedSetsField(g["sub_groups"], "name"),
              (std::vector<std::string>{"left", "right"}));
    for (const auto& sub : g["sub_groups"]) {
      const size_t leaves = sub["name"] == "right" ? 1 : 0;
      EXPECT_EQ(sub["sub_groups"].size(), leaves) << sub.dump();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, ComputedSets, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::iam
