// The group and blocked user properties resources through both servings against the IAM fake.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/iam/suite_test.h"

namespace providers::iam::testing {
namespace {

using korvel::testing::JSONOf;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;
using korvel::testing::Str;
using korvel::testing::Value;

const std::string kGroups = std::string(kAdminRoot) + "/groups";

class GroupResources : public IAMSuite {
 protected:
  GroupResources() : IAMSuite("korvel_iam_group", Kind::Resource) {}
  ResourceHarness res(const std::string& type) { return ResourceHarness(*provider_, type); }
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

// The identifier names the user: another user is another resource, so the change replaces it
// (the old user's list stays, as a destroy leaves it) instead of writing the new user's list
// while the state keeps the old user.
TEST_P(GroupResources, BlockedPropertiesOfAnotherUserReplace) {
  auto r = res("korvel_iam_blocked_user_properties");
  const std::string u1 = R"({"identity_id":"u1","group_id":7,"blocked_properties":[3]})";
  const std::string u2 = R"({"identity_id":"u2","group_id":7,"blocked_properties":[3]})";
  Value state = r.Run({{.name = "create", .config = u1, .state = {{"id", "u1:7"}}}});
  api_->Reset();
  auto planned = r.Change(state, r.Config(u2), "another user");
  EXPECT_EQ(korvel::testing::Errors(planned.diags), std::vector<std::string>{});
  EXPECT_EQ(planned.replace, std::vector<std::string>{"identity_id"});
  EXPECT_TRUE(api_->Requests().empty()) << "a plan writes nothing";

  ASSERT_EQ(r.Remove(state, "destroy the old").diags.size(), 1u);  // the warning
  state = r.Run(
      {{.name = "create the new", .config = u2, .state = {{"id", "u2:7"}, {"identity_id", "u2"}}}});
  EXPECT_EQ(fake_.Blocked("u2", 7), (std::vector<int64_t>{3}));
  EXPECT_EQ(fake_.Blocked("u1", 7), (std::vector<int64_t>{3}));
}

TEST_P(GroupResources, RoleGrantsCompareAsAMultiset) {
  // The apply answers the configured order; an import stores the platform's, which no plan
  // predicts.
  ResourceHarness r(*provider_, "korvel_iam_role", {"granted_roles"});
  const std::string roles = std::string(kAdminRoot) + "/roles";
  const std::string role = roles + "/4294967296";
  auto config = [](const std::string& name, const std::string& granted) {
    return R"({"name":")" + name + R"(","description":"d","granted_roles":)" + granted + "}";
  };
  Value state = r.Run({{
      .name = "create",
      .config = config("ops", "[1,2,3]"),
      .state = {{"id", "4294967296"}, {"type", "custom"}},
      .requests = std::vector<std::string>{"POST " + roles, "GET " + role},
  }});
  EXPECT_EQ(fake_.RoleOf(4294967296)->granted, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(JSONOf(state.GetAttr("granted_roles")), "[1,2,3]") << "as configured";
  EXPECT_EQ(JSONOf(r.Refresh(state).state.GetAttr("granted_roles")), "[1,2,3]")
      << "kept while the platform's are the same";
  auto got = api_->RequestsTo("GET", role);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].RawQuery, "actions=false&grantedRoles=true&users=false");

  r.ExpectNoChange(state, r.Config(config("ops", "[2,1,3]")), "other order");
  // A role granted by another resource of the same apply is unknown at plan; known, the grants
  // are the same in another order, and nothing changes. Where the known roles stand as stored,
  // only the unknown one is unknown; otherwise the whole list is.
  struct UnknownCase {
    const char* name;
    const char* granted;
    std::vector<std::string> planned;  // "?" for an unknown element; none: unknown as a whole
  };
  for (const auto& c : std::vector<UnknownCase>{
           {"known roles as stored", "[1,2,3]", {"?", "2", "3"}},
           {"known roles in another order", "[3,2,1]", {}},
       }) {
    SCOPED_TRACE(c.name);
    const Value same = r.Config(config("ops", c.granted));
    auto out = r.ChangeWithUnknowns(state, korvel::testing::WithUnknown(same, {"granted_roles.0"}),
                                    same, "one granted role unknown at plan");
    EXPECT_TRUE(korvel::testing::Errors(out.diags).empty()) << korvel::testing::DiagText(out.diags);
    const Value planned = out.planned.GetAttr("granted_roles");
    if (c.planned.empty()) {
      EXPECT_TRUE(planned.IsUnknown()) << planned.String();
    } else {
      ASSERT_TRUE(planned.IsKnown());
      std::vector<std::string> elements;
      for (const Value& e : planned.Elements()) elements.push_back(e.IsKnown() ? JSONOf(e) : "?");
      EXPECT_EQ(elements, c.planned);
    }
    EXPECT_EQ(out.state, state);
  }
  // Duplicates count, and a role added shows; the update sends everything.
  state = r.Run({{.name = "duplicate", .config = config("ops", "[1,1,3]")}}, state);
  EXPECT_EQ(fake_.RoleOf(4294967296)->granted, (std::vector<int64_t>{1, 1, 3}));
  state = r.Run({{.name = "added", .config = config("ops", "[1,1,3,4]")}}, state);
  auto body = api_->RequestsTo("PUT", role).back().Body;
  EXPECT_EQ(nlohmann::json::parse(body),
            nlohmann::json::parse(R"({"roleName":"ops","roleDescription":"d","grantedRoles":)"
                                  R"([{"grantedRoleId":1},{"grantedRoleId":1},)"
                                  R"({"grantedRoleId":3},{"grantedRoleId":4}]})"));

  for (const auto& [bad, text] : std::vector<std::pair<std::string, std::string>>{
           {R"({"name":"ops","description":"","granted_roles":[1]})",
            "value not found: description"},
           {R"({"name":"ops","description":"d","granted_roles":[]})",
            "value not found: granted_roles"}}) {
    api_->Reset();
    r.Run({{.name = text, .config = bad, .error = text}}, state);
    EXPECT_TRUE(api_->RequestsTo("PUT", role).empty()) << text;
  }

  // A refused update still reads back what the platform holds.
  fake_.RefuseRoleUpdate();
  auto refused = r.Change(state, r.Config(config("renamed", "[5]")), "refused");
  ASSERT_EQ(refused.diags.size(), 1u);
  EXPECT_EQ(refused.diags[0].summary.rfind("update a role: API error: \n{", 0), 0u)
      << refused.diags[0].summary;
  EXPECT_EQ(Str(refused.state, "name"), "renamed");
  EXPECT_EQ(JSONOf(refused.state.GetAttr("granted_roles")), "[4,3,1,1]");

  r.Run({{.name = "import", .import_id = "4294967296", .state = {{"name", "renamed"}}}});
  r.Run({{.name = "bad import",
          .import_id = "ops",
          .error = R"(value must be of the specified type: strconv.ParseInt: parsing "ops": )"
                   R"(invalid syntax)"}});
  r.Run({{.name = "destroy", .destroy = true}}, state);
  EXPECT_FALSE(fake_.RoleOf(4294967296));
}

// Roles granted by other resources of the same apply are unknown at plan. The grants' suppressor
// takes them in any order, and the plan still shows each grant it knows: on a create, when one is
// added, and at the stored length where every known grant is the stored one at its place; only
// where one is not are the grants unknown as a whole, since the known grants may then be the
// stored ones in another order. Each final plan agrees with the first, and after each apply the
// next plan is empty.
TEST_P(GroupResources, GrantsUnknownAtPlan) {
  ResourceHarness r(*provider_, "korvel_iam_role", {"granted_roles"});
  auto config = [&](const std::string& granted) {
    return r.Config(R"({"name":"ops","description":"d","granted_roles":)" + granted + "}");
  };
  // The platform lists grants by descending identifier: the stored order is that one.
  r.ExpectUnknownElements(
      "granted_roles", config,
      {
          {"a create", {"[3,2]"}, 1, false},
          {"a grant added", {"[3,2,1]"}, 2, false},
          {"the stored length, each known grant the stored one at its place",
           {"[3,2,1]", "[3,4,1]", "[3,3,1]"},
           1,
           false},
          // Known, the first is the stored grants in another order.
          {"the stored length, known grants in another order", {"[1,2,3]", "[1,4,3]"}, 1, true},
      });
}

INSTANTIATE_TEST_SUITE_P(Serving, GroupResources, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::iam::testing
