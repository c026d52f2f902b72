// The group and blocked user properties resources through both servings against the IAM fake.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/iam/fake_iam_test.h"
#include "pkg/providers/iam/provider.h"

namespace providers::iam::testing {
namespace {

using korvel::testing::JSONOf;
using korvel::testing::ProviderHarness;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;
using korvel::testing::Str;
using korvel::testing::Value;

const std::string kGroups = std::string(kAdminRoot) + "/groups";

class GroupResources : public ::testing::TestWithParam<Serving> {
 protected:
  void SetUp() override {
    fake_.Reset();
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    fake_.Install(*api_);
    auto [provider, err] = ProviderHarness::Start(
        {.serving = GetParam(), .api = api_.get(), .subproviders = {Subprovider()}});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider_ = std::move(provider);
    if (!provider_->ServesResource("korvel_iam_group")) {
      GTEST_SKIP() << "the provider does not serve the IAM resources";
    }
  }
  ResourceHarness res(const std::string& type) { return ResourceHarness(*provider_, type); }

  FakeIAM fake_;
  std::unique_ptr<FakeAPI> api_;
  std::unique_ptr<ProviderHarness> provider_;
};

TEST_P(GroupResources, GroupCreatedRenamedMovedImportedDestroyed) {
  fake_.SeedGroup(2, "elsewhere", 1);
  auto r = res("korvel_iam_group");
  const std::string g = kGroups + "/5000000000";
  Value state = r.Run({{
      .name = "create",
      .config = R"({"parent_group_id":1,"name":"ops"})",
      .state = {{"id", "5000000000"}, {"name", "ops"}, {"parent_group_id", "1"}},
      .requests = std::vector<std::string>{"POST " + kGroups + "/1", "GET " + g},
  }});
  // Only the direct sub-groups are stored.
  fake_.SeedGroup(7, "child", 5000000000);
  fake_.SeedGroup(8, "grandchild", 7);
  state = r.Refresh(state).state;
  EXPECT_EQ(JSONOf(state.GetAttr("sub_groups")), "[7]");

  state = r.Run(
      {{.name = "rename and move",
        .config = R"({"parent_group_id":2,"name":"ops2"})",
        .state = {{"name", "ops2"}, {"parent_group_id", "2"}},
        .requests = std::vector<std::string>{"PUT " + g, "POST " + kGroups + "/move", "GET " + g}}},
      state);
  EXPECT_EQ(fake_.GroupOf(5000000000)->parent, 2);

  r.Run({{.name = "import",
          .import_id = "5000000000",
          .state = {{"id", "5000000000"}, {"name", "ops2"}, {"parent_group_id", "2"}}}});
  r.Run({{.name = "bad import",
          .import_id = "ops",
          .error = R"(strconv.ParseInt: parsing "ops": invalid syntax)"}});

  r.Run({{.name = "destroy refused", .destroy = true, .error = "remove group: API error: \n{"}},
        state);
  EXPECT_TRUE(fake_.GroupOf(5000000000)) << "a group with sub-groups stays";
}

TEST_P(GroupResources, GroupParentZeroIsMissingAndDestroyRemoves) {
  auto r = res("korvel_iam_group");
  r.Run({{.name = "parent 0",
          .config = R"({"parent_group_id":0,"name":"ops"})",
          .error = "value not found: parent_group_id",
          .requests = std::vector<std::string>{}}});
  Value state = r.Run({{.name = "create", .config = R"({"parent_group_id":1,"name":"ops"})"}});
  r.Run({{.name = "destroy", .destroy = true}}, state);
  EXPECT_FALSE(fake_.GroupOf(5000000000));
}

TEST_P(GroupResources, BlockedPropertiesTakenOverOnlyFromEmptyOrByImport) {
  auto r = res("korvel_iam_blocked_user_properties");
  const std::string b = std::string(kAdminRoot) + "/ui-identities/u1/groups/7/blocked-properties";
  Value state = r.Run({{
      .name = "create",
      .config = R"({"identity_id":"u1","group_id":7,"blocked_properties":[3,1,2]})",
      .state = {{"id", "u1:7"}, {"group_id", "7"}},
      .requests = std::vector<std::string>{"GET " + b, "PUT " + b, "GET " + b},
  }});
  EXPECT_EQ(fake_.Blocked("u1", 7), (std::vector<int64_t>{3, 1, 2})) << "in the configured order";
  EXPECT_EQ(JSONOf(state.GetAttr("blocked_properties")), "[3,1,2]");

  state = r.Run({{.name = "update",
                  .config = R"({"identity_id":"u1","group_id":7,"blocked_properties":[9]})"}},
                state);
  EXPECT_EQ(fake_.Blocked("u1", 7), (std::vector<int64_t>{9}));

  // Delete forgets the resource: one warning, nothing sent, the list stays.
  api_->Reset();
  auto removed = r.Remove(state, "destroy");
  ASSERT_EQ(removed.diags.size(), 1u);
  EXPECT_EQ(removed.diags[0].summary,
            "IAM API does not support deletion of blocked properties - resource will only be "
            "removed from state.");
  EXPECT_TRUE(api_->Requests().empty());
  EXPECT_EQ(fake_.Blocked("u1", 7), (std::vector<int64_t>{9}));

  r.Run({{.name = "taken",
          .config = R"({"identity_id":"u1","group_id":7,"blocked_properties":[1]})",
          .error = "there are already blocked properties on server, please import resource first",
          .requests = std::vector<std::string>{"GET " + b}}});
  r.Run({{.name = "import",
          .import_id = "u1:7",
          .state = {{"identity_id", "u1"}, {"group_id", "7"}}}});
  for (const char* id : {"u1", "u1:7:x"}) {
    r.Run({{.name = std::string("bad id ") + id,
            .import_id = id,
            .error = std::string("id '") + id +
                     "' is incorrectly formatted: should be of form 'identityID:groupID'"}});
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, GroupResources, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::iam::testing
