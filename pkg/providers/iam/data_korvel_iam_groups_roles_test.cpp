// The groups and roles data sources through both servings against a loopback fake of the lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/iam/suite_test.h"

namespace providers::iam {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::JSONOf;
using korvel::testing::Serving;
using korvel::testing::Str;

const std::string kAdmin = "/identity-management/v2/user-admin";

// A chain of groups, each the only sub-group of the one above: `levels` deep.
std::string groupChain(int levels, int level = 1) {
  std::string g = R"({"groupId":)" + std::to_string(level) + R"(,"groupName":"g)" +
                  std::to_string(level) + R"(","parentGroupId":)" + std::to_string(level - 1);
  if (level < levels) g += R"(,"subGroups":[)" + groupChain(levels, level + 1) + "]";
  return g + "}";
}

// The chain as the groups endpoint answers it.
std::string groupList(int levels) {
  std::string list = "[";
  list += groupChain(levels);
  list += ']';
  return list;
}

class GroupsAndRoles : public testing::IAMSuite {
 protected:
  GroupsAndRoles() : IAMSuite("korvel_iam_groups", Kind::DataSource) {}
};

TEST_P(GroupsAndRoles, GroupTreeAsNestedBlocksWithFullIdentifiers) {
  api_->Reply("GET", kAdmin + "/groups",
              R"([{"groupId":5000000001,"groupName":"top","parentGroupId":0,)"
              R"("createdBy":"a","createdDate":"2020","modifiedBy":"b","modifiedDate":"2021",)"
              R"("subGroups":[{"groupId":7,"groupName":"leaf","parentGroupId":5000000001}]}])");
  auto got = read("korvel_iam_groups");
  ASSERT_EQ(got.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(got.state, "id"), "korvel_iam_groups");
  EXPECT_EQ(JSONOf(got.state.GetAttr("groups")),
            R"([{"created_by":"a","group_id":"5000000001","modified_by":"b","name":"top",)"
            R"("parent_group_id":"0","sub_groups":[{"created_by":"","group_id":"7",)"
            R"("modified_by":"","name":"leaf","parent_group_id":"5000000001","sub_groups":[],)"
            R"("time_created":"","time_modified":""}],"time_created":"2020",)"
            R"("time_modified":"2021"}])");
  auto sent = api_->RequestsTo("GET", kAdmin + "/groups");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].RawQuery, "actions=false");
}

TEST_P(GroupsAndRoles, GroupTreeDepthLimit) {
  api_->Reply("GET", kAdmin + "/groups", groupList(50));
  auto whole = read("korvel_iam_groups");
  ASSERT_EQ(whole.errors(), std::vector<std::string>{});
  EXPECT_NE(JSONOf(whole.state.GetAttr("groups")).find(R"("name":"g50")"), std::string::npos);

  api_->Reset();
  api_->Reply("GET", kAdmin + "/groups", groupList(51));
  // The framework stores the declared levels and leaves out what lies below them.
  auto deeper = read("korvel_iam_groups");
  ASSERT_EQ(deeper.errors(), std::vector<std::string>{});
  const std::string stored = JSONOf(deeper.state.GetAttr("groups"));
  EXPECT_NE(stored.find(R"("name":"g50")"), std::string::npos);
  EXPECT_EQ(stored.find(R"("name":"g51")"), std::string::npos);
}

TEST_P(GroupsAndRoles, RolesWithoutGroupFilter) {
  api_->Reply("GET", kAdmin + "/roles",
              R"([{"roleId":4294967297,"roleName":"r","roleDescription":"d","type":"custom",)"
              R"("createdBy":"a","createdDate":"c","modifiedBy":"m","modifiedDate":"t",)"
              R"("grantedRoles":[{"grantedRoleId":1}]}])");
  auto got = read("korvel_iam_roles");
  ASSERT_EQ(got.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(got.state, "id"), "korvel_iam_roles");
  EXPECT_EQ(JSONOf(got.state.GetAttr("roles")),
            R"([{"created_by":"a","description":"d","modified_by":"m","name":"r",)"
            R"("role_id":"4294967297","time_created":"c","time_modified":"t","type":"custom"}])");
  auto sent = api_->RequestsTo("GET", kAdmin + "/roles");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].RawQuery, "actions=false&ignoreContext=false&users=false");
}

TEST_P(GroupsAndRoles, EmptyListsAndFailures) {
  api_->Reply("GET", kAdmin + "/groups", "[]");
  api_->Reply("GET", kAdmin + "/roles", R"({"title":"Forbidden"})", 403);
  auto groups = read("korvel_iam_groups");
  ASSERT_EQ(groups.errors(), std::vector<std::string>{});
  EXPECT_EQ(JSONOf(groups.state.GetAttr("groups")), "[]");
  EXPECT_EQ(Str(groups.state, "id"), "korvel_iam_groups");

  auto roles = read("korvel_iam_roles");
  ASSERT_EQ(roles.errors().size(), 1u);
  EXPECT_EQ(roles.errors()[0].rfind("list roles: API error: \n{", 0), 0u) << roles.errors()[0];
}

INSTANTIATE_TEST_SUITE_P(Serving, GroupsAndRoles, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::iam
