// Groups, roles and a user's blocked properties: the records of their operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace iam {

struct GroupActions {
  bool Delete = false;
  bool Edit = false;
};
KORVEL_JSON_RECORD(GroupActions, (Delete, "delete"), (Edit, "edit"))

// A group of the account, with its subtree.
struct Group {
  std::optional<GroupActions> Actions;
  std::string CreatedBy;
  std::string CreatedDate;
  int64_t GroupID = 0;
  std::string GroupName;
  std::string ModifiedBy;
  std::string ModifiedDate;
  int64_t ParentGroupID = 0;
  std::vector<Group> SubGroups;
};
KORVEL_JSON_RECORD(Group, (Actions, "actions", omitempty), (CreatedBy, "createdBy"),
                   (CreatedDate, "createdDate"), (GroupID, "groupId"), (GroupName, "groupName"),
                   (ModifiedBy, "modifiedBy"), (ModifiedDate, "modifiedDate"),
                   (ParentGroupID, "parentGroupId"), (SubGroups, "subGroups", omitempty))

// A user affected by a group move.
struct GroupUser {
  std::string AccountID;
  std::string Email;
  std::string FirstName;
  std::string IdentityID;
  std::string LastLoginDate;
  std::string LastName;
  std::string UserName;
};
KORVEL_JSON_RECORD(GroupUser, (AccountID, "accountId"), (Email, "email"), (FirstName, "firstName"),
                   (IdentityID, "uiIdentityId"), (LastLoginDate, "lastLoginDate"),
                   (LastName, "lastName"), (UserName, "uiUserName"))

struct RoleAction {
  bool Delete = false;
  bool Edit = false;
};
KORVEL_JSON_RECORD(RoleAction, (Delete, "delete"), (Edit, "edit"))

// A role that a role grants, or that can be granted.
struct RoleGrantedRole {
  std::string Description;
  int64_t RoleID = 0;
  std::string RoleName;
};
KORVEL_JSON_RECORD(RoleGrantedRole, (Description, "grantedRoleDescription", omitempty),
                   (RoleID, "grantedRoleId"), (RoleName, "grantedRoleName"))

// A user who holds a role.
struct RoleUser {
  std::string AccountID;
  std::string Email;
  std::string FirstName;
  std::string LastLoginDate;
  std::string LastName;
  std::string UIIdentityID;
};
KORVEL_JSON_RECORD(RoleUser, (AccountID, "accountId"), (Email, "email"), (FirstName, "firstName"),
                   (LastLoginDate, "lastLoginDate"), (LastName, "lastName"),
                   (UIIdentityID, "uiIdentityId"))

// A standard role of the platform or a custom role of the account, as the API names it.
using RoleType = std::string;

struct Role {
  std::optional<RoleAction> Actions;
  std::string CreatedBy;
  std::string CreatedDate;
  std::vector<RoleGrantedRole> GrantedRoles;
  std::string ModifiedBy;
  std::string ModifiedDate;
  std::string RoleDescription;
  int64_t RoleID = 0;
  std::string RoleName;
  std::vector<RoleUser> Users;
  RoleType Type;
};
KORVEL_JSON_RECORD(Role, (Actions, "actions", omitempty), (CreatedBy, "createdBy"),
                   (CreatedDate, "createdDate"), (GrantedRoles, "grantedRoles", omitempty),
                   (ModifiedBy, "modifiedBy"), (ModifiedDate, "modifiedDate"),
                   (RoleDescription, "roleDescription"), (RoleID, "roleId"), (RoleName, "roleName"),
                   (Users, "users", omitempty), (Type, "type"))

// One granted role as the client sends it.
struct GrantedRoleID {
  int64_t ID = 0;
};
KORVEL_JSON_RECORD(GrantedRoleID, (ID, "grantedRoleId"))

// The body of a role change: empty fields are not sent.
struct RoleRequest {
  std::string Name;
  std::string Description;
  std::vector<GrantedRoleID> GrantedRoles;
};
KORVEL_JSON_RECORD(RoleRequest, (Name, "roleName", omitempty),
                   (Description, "roleDescription", omitempty),
                   (GrantedRoles, "grantedRoles", omitempty))

// GroupID is the parent group for CreateGroup and the group itself for UpdateGroupName.
struct GroupRequest {
  int64_t GroupID = 0;
  std::string GroupName;
  base::error Validate() const;
};
KORVEL_JSON_RECORD(GroupRequest, (GroupID, "", skip), (GroupName, "groupName"))

struct GetGroupRequest {
  int64_t GroupID = 0;
  bool Actions = false;
  base::error Validate() const;
};

struct ListGroupsRequest {
  bool Actions = false;
};

struct RemoveGroupRequest {
  int64_t GroupID = 0;
  base::error Validate() const;
};

struct MoveGroupRequest {
  int64_t SourceGroupID = 0;
  int64_t DestinationGroupID = 0;
  base::error Validate() const;
};
KORVEL_JSON_RECORD(MoveGroupRequest, (SourceGroupID, "sourceGroupId"),
                   (DestinationGroupID, "destinationGroupId"))

struct ListAffectedUsersRequest {
  int64_t DestinationGroupID = 0;
  int64_t SourceGroupID = 0;
  std::string UserType;  // "", "lostAccess" or "gainAccess"
  base::error Validate() const;
};

struct CreateRoleRequest {
  std::string Name;
  std::string Description;
  std::vector<GrantedRoleID> GrantedRoles;
  base::error Validate() const;
};
KORVEL_JSON_RECORD(CreateRoleRequest, (Name, "roleName", omitempty),
                   (Description, "roleDescription", omitempty),
                   (GrantedRoles, "grantedRoles", omitempty))

struct GetRoleRequest {
  int64_t ID = 0;
  bool Actions = false;
  bool GrantedRoles = false;
  bool Users = false;
  base::error Validate() const;
};

struct UpdateRoleRequest {
  int64_t ID = 0;
  RoleRequest Request;  // the body
  base::error Validate() const;
};

struct DeleteRoleRequest {
  int64_t ID = 0;
  base::error Validate() const;
};

struct ListRolesRequest {
  std::optional<int64_t> GroupID;
  bool Actions = false;
  bool IgnoreContext = false;
  bool Users = false;
};

struct ListBlockedPropertiesRequest {
  std::string IdentityID;
  int64_t GroupID = 0;
  base::error Validate() const;
};

struct UpdateBlockedPropertiesRequest {
  std::string IdentityID;
  int64_t GroupID = 0;
  // Property IDs: absent is sent as null, empty as [].
  std::optional<std::vector<int64_t>> Properties;
  base::error Validate() const;
};

}  // namespace iam
