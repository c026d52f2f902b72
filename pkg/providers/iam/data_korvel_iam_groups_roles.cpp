// The groups and roles data sources: the account's group tree and its roles, each stored in one
// computed set with the type name as identifier.
#include <string>
#include <utility>

#include "pkg/providers/iam/lookup.h"

namespace providers::iam {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// The group tree's declared depth: a tree deeper than this fails to store.
constexpr int kGroupTreeDepth = 50;

}  // namespace

Schema nestedGroupsSchema(int depth) {
  sdk::schema::Resource group;
  group.Schema["name"] = computedText("The group's name");
  group.Schema["group_id"] = computedText("A unique identifier for each group");
  group.Schema["parent_group_id"] =
      computedText("Identifies the parent group to which a group belongs");
  group.Schema["time_created"] =
      computedText("ISO 8601 timestamp indicating when the group was originally created");
  group.Schema["time_modified"] =
      computedText("ISO 8601 timestamp indicating when the group was last updated");
  group.Schema["modified_by"] =
      computedText("The username or email of the last person to edit the group");
  group.Schema["created_by"] =
      computedText("The user name or email of the person who created the group");
  if (depth > 1) group.Schema["sub_groups"] = nestedGroupsSchema(depth - 1);
  return Schema{
      .Type = sdk::schema::TypeSet, .Computed = true, .Elem = sdk::schema::Elem(std::move(group))};
}

Any groupToState(api::Group group) {
  AnyMap out{{"name", Any(std::move(group.GroupName))},
             {"group_id", Any(std::to_string(group.GroupID))},
             {"parent_group_id", Any(std::to_string(group.ParentGroupID))},
             {"time_created", Any(std::move(group.CreatedDate))},
             {"time_modified", Any(std::move(group.ModifiedDate))},
             {"modified_by", Any(std::move(group.ModifiedBy))},
             {"created_by", Any(std::move(group.CreatedBy))}};
  if (!group.SubGroups.empty()) {
    AnyList subs;
    subs.reserve(group.SubGroups.size());
    for (auto& sub : group.SubGroups) subs.push_back(groupToState(std::move(sub)));
    out["sub_groups"] = Any(std::move(subs));
  }
  return Any(std::move(out));
}

Any roleToState(api::Role role) {
  return Any(AnyMap{{"role_id", Any(std::to_string(role.RoleID))},
                    {"name", Any(std::move(role.RoleName))},
                    {"description", Any(std::move(role.RoleDescription))},
                    {"type", Any(std::move(role.Type))},
                    {"time_created", Any(std::move(role.CreatedDate))},
                    {"time_modified", Any(std::move(role.ModifiedDate))},
                    {"modified_by", Any(std::move(role.ModifiedBy))},
                    {"created_by", Any(std::move(role.CreatedBy))}});
}

namespace {

constexpr LookupSource kGroups{
    .type = "korvel_iam_groups",
    .function = "dataIAMGroupsRead",
    .fetching = "Fetching groups",
    .getFailed = "Could not get groups",
    .attribute = "groups",
    .setFailed = "Could not set groups in state",
    .fetch = [](api::IAM& c, const base::Context& ctx, ResourceData*) -> base::Result<Any> {
      auto [groups, err] = c.ListGroups(ctx, {.Actions = false});
      if (err) return {Any(), err};
      AnyList out;
      out.reserve(groups.size());
      for (auto& g : groups) out.push_back(groupToState(std::move(g)));
      return {Any(std::move(out)), nullptr};
    },
};

constexpr LookupSource kRoles{
    .type = "korvel_iam_roles",
    .function = "dataIAMRolesRead",
    .fetching = "Fetching roles",
    .getFailed = "Could not get roles",
    .attribute = "roles",
    .setFailed = "Could not set roles in state",
    .fetch = [](api::IAM& c, const base::Context& ctx, ResourceData*) -> base::Result<Any> {
      // No group filter: the API's defaults decide which roles are listed.
      auto [roles, err] = c.ListRoles(ctx, {});
      if (err) return {Any(), err};
      AnyList out;
      out.reserve(roles.size());
      for (auto& role : roles) out.push_back(roleToState(std::move(role)));
      return {Any(std::move(out)), nullptr};
    },
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceIAMGroups() {
  return lookupSource(kGroups,
                      "List all groups in which you have a scope of \"admin\" for the current "
                      "account and contract",
                      nestedGroupsSchema(kGroupTreeDepth));
}

std::shared_ptr<sdk::schema::Resource> dataSourceIAMRoles() {
  sdk::schema::Resource role;
  role.Schema["role_id"] = computedText("A unique identifier for each role");
  role.Schema["name"] = computedText("The role's name");
  role.Schema["description"] = computedText("The role's description");
  role.Schema["type"] = computedText("Whether the role is a standard role or a custom role");
  role.Schema["time_created"] =
      computedText("ISO 8601 timestamp indicating when the role was originally created");
  role.Schema["time_modified"] =
      computedText("ISO 8601 timestamp indicating when the role was last updated");
  role.Schema["modified_by"] =
      computedText("The username or email of the last person to edit the role");
  role.Schema["created_by"] =
      computedText("The user name or email of the person who created the role");
  return lookupSource(kRoles, "Get roles for the current account and contract",
                      Schema{.Type = sdk::schema::TypeSet,
                             .Computed = true,
                             .Elem = sdk::schema::Elem(std::move(role))});
}

}  // namespace providers::iam
