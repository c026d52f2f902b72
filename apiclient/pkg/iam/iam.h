// The client of the identity and access management API: users, groups, roles, a user's blocked
// properties and the lookup lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/iam/errors.h"
#include "apiclient/pkg/iam/groups.h"
#include "apiclient/pkg/iam/lookups.h"
#include "apiclient/pkg/iam/users.h"
#include "apiclient/pkg/operation/operation.h"
#include "apiclient/pkg/session/session.h"
#include "base/context/context.h"

namespace iam {

using Nothing = operation::Dropped<operation::None>;
using Texts = std::vector<std::string>;
using PropertyIDs = std::vector<int64_t>;

inline constexpr char kUserAdmin[] = "/identity-management/v2/user-admin";

// The operations in slot order (alphabetical), one row each (apiclient/pkg/operation/operation.h).
// A failed check is "<op text>: struct validation:\n<one-line field errors>"; a refused answer
// carries the operation's text and wraps the Error record (MoveGroup: the other way round). The
// user and blocked-property operations write no debug entry; a path failure says "failed to
// create request" but where the row says "failed to parse url" (the default).
// clang-format off
#define IAM_OPERATIONS(OP, OP_CTX)                                                                \
  OP(CreateGroup, Group, GroupRequest, ErrCreateGroup, "create group",                            \
    (.method = "POST", .path = "/identity-management/v2/user-admin/groups/%s",                    \
     .segments = {Segment<&R::GroupID>}, .statuses = {201}, .breakLine = true,                    \
     .body = WholeBody<>, .pathWords = kCreateRequest))                                           \
  OP(CreateRole, Role, CreateRoleRequest, ErrCreateRole, "create a role",                         \
    (.method = "POST", .path = "/identity-management/v2/user-admin/roles", .statuses = {201},     \
     .breakLine = true, .body = WholeBody<>))                                                     \
  OP(CreateUser, User, CreateUserRequest, ErrCreateUser, "create user",                           \
    (.method = "POST", .path = "/identity-management/v2/user-admin/ui-identities",                \
     .query = {Query<&R::SendEmail>("sendEmail")}, .statuses = {201}, .breakLine = true,          \
     .debugEntry = "", .body = WholeBody<>, .pathWords = kCreateRequest))                         \
  OP(DeleteRole, Nothing, DeleteRoleRequest, ErrDeleteRole, "delete a role",                      \
    (.method = "DELETE", .path = "/identity-management/v2/user-admin/roles/%s",                   \
     .segments = {Segment<&R::ID>}, .statuses = {204}, .breakLine = true))                        \
  OP(GetGroup, Group, GetGroupRequest, ErrGetGroup, "get group",                                  \
    (.method = "GET", .path = "/identity-management/v2/user-admin/groups/%s",                     \
     .segments = {Segment<&R::GroupID>}, .query = {Query<&R::Actions>("actions")},                \
     .breakLine = true, .pathWords = kCreateRequest))                                             \
  OP(GetRole, Role, GetRoleRequest, ErrGetRole, "get a role",                                     \
    (.method = "GET", .path = "/identity-management/v2/user-admin/roles/%s",                      \
     .segments = {Segment<&R::ID>},                                                               \
     .query = {Query<&R::Actions>("actions"), Query<&R::GrantedRoles>("grantedRoles"),            \
               Query<&R::Users>("users")},                                                        \
     .breakLine = true))                                                                          \
  OP(GetUser, User, GetUserRequest, ErrGetUser, "get user",                                       \
    (.method = "GET", .path = "/identity-management/v2/user-admin/ui-identities/%s",              \
     .segments = {Segment<&R::IdentityID>},                                                       \
     .query = {Query<&R::Actions>("actions"), Query<&R::AuthGrants>("authGrants"),                \
               Query<&R::Notifications>("notifications")},                                        \
     .breakLine = true, .debugEntry = "", .pathWords = kCreateRequest))                           \
  OP(ListAffectedUsers, std::vector<GroupUser>, ListAffectedUsersRequest, ErrListAffectedUsers,   \
     "list affected users",                                                                       \
    (.method = "GET",                                                                             \
     .path = "/identity-management/v2/user-admin/groups/move/%s/%s/affected-users",               \
     .segments = {Segment<&R::SourceGroupID>, Segment<&R::DestinationGroupID>},                   \
     .query = {QueryIfSet<&R::UserType>("userType")}, .breakLine = true,                          \
     .pathWords = kCreateRequest))                                                                \
  OP(ListBlockedProperties, PropertyIDs, ListBlockedPropertiesRequest, ErrListBlockedProperties,  \
     "list blocked properties",                                                                   \
    (.method = "GET",                                                                             \
     .path = "/identity-management/v2/user-admin/ui-identities/%s/groups/%s/blocked-properties",  \
     .segments = {Segment<&R::IdentityID>, Segment<&R::GroupID>}, .breakLine = true,              \
     .debugEntry = ""))                                                                           \
  OP_CTX(ListGrantableRoles, std::vector<RoleGrantedRole>, ErrListGrantableRoles,                 \
     "list grantable roles",                                                                      \
    (.method = "GET", .path = "/identity-management/v2/user-admin/roles/grantable-roles",         \
     .pathWords = kCreateRequest))                                                                \
  OP(ListGroups, std::vector<Group>, ListGroupsRequest, ErrListGroups, "list groups",             \
    (.method = "GET", .path = "/identity-management/v2/user-admin/groups",                        \
     .query = {Query<&R::Actions>("actions")}, .pathWords = kCreateRequest))                      \
  OP_CTX(ListProducts, Texts, ErrListProducts, "list products",                                   \
    (.method = "GET",                                                                             \
     .path = "/identity-management/v2/user-admin/common/notification-products",                   \
     .pathWords = kCreateRequest))                                                                \
  OP(ListRoles, std::vector<Role>, ListRolesRequest, ErrListRoles, "list roles",                  \
    (.method = "GET", .path = "/identity-management/v2/user-admin/roles",                         \
     .query = {Query<&R::Actions>("actions"), QueryIfPresent<&R::GroupID>("groupId"),             \
               Query<&R::IgnoreContext>("ignoreContext"), Query<&R::Users>("users")},             \
     .pathWords = kCreateRequest))                                                                \
  OP(ListStates, Texts, ListStatesRequest, ErrListStates, "list states",                          \
    (.method = "GET", .path = "/identity-management/v2/user-admin/common/countries/%s/states",    \
     .segments = {Segment<&R::Country>}, .breakLine = true, .pathWords = kCreateRequest))         \
  OP_CTX(ListTimeoutPolicies, std::vector<TimeoutPolicy>, ErrListTimeoutPolicies,                 \
     "list timeout policies",                                                                     \
    (.method = "GET", .path = "/identity-management/v2/user-admin/common/timeout-policies",       \
     .pathWords = kCreateRequest))                                                                \
  OP(ListUsers, std::vector<UserListItem>, ListUsersRequest, ErrListUsers, "list users",          \
    (.method = "GET", .path = "/identity-management/v2/user-admin/ui-identities",                 \
     .query = {Query<&R::Actions>("actions"), Query<&R::AuthGrants>("authGrants"),                \
               QueryIfPresent<&R::GroupID>("groupId")},                                           \
     .debugEntry = "", .pathWords = "failed to parse the URL", .breakFailures = true))            \
  OP(LockUser, Nothing, LockUserRequest, ErrLockUser, "lock user",                                \
    (.method = "POST", .path = "/identity-management/v2/user-admin/ui-identities/%s/lock",        \
     .segments = {Segment<&R::IdentityID>}, .statuses = {200, 204}, .breakLine = true,            \
     .debugEntry = "", .pathWords = kCreateRequest))                                              \
  OP(MoveGroup, Nothing, MoveGroupRequest, ErrMoveGroup, "move group",                            \
    (.method = "POST", .path = "/identity-management/v2/user-admin/groups/move",                  \
     .statuses = {204}, .breakLine = true, .body = WholeBody<>, .refused = &wrappedRefusal))      \
  OP(RemoveGroup, Nothing, RemoveGroupRequest, ErrRemoveGroup, "remove group",                    \
    (.method = "DELETE", .path = "/identity-management/v2/user-admin/groups/%s",                  \
     .segments = {Segment<&R::GroupID>}, .statuses = {204}, .breakLine = true,                    \
     .pathWords = kCreateRequest))                                                                \
  OP(RemoveUser, Nothing, RemoveUserRequest, ErrRemoveUser, "remove user",                        \
    (.method = "DELETE", .path = "/identity-management/v2/user-admin/ui-identities/%s",           \
     .segments = {Segment<&R::IdentityID>}, .statuses = {200, 204}, .breakLine = true,            \
     .debugEntry = "", .pathWords = kCreateRequest))                                              \
  OP(ResetUserPassword, ResetUserPasswordResponse, ResetUserPasswordRequest,                      \
     ErrResetUserPassword, "reset user password", (IAM_RESET_PASSWORD_ROW(200)))                  \
  OP(SetUserPassword, Nothing, SetUserPasswordRequest, ErrSetUserPassword, "set user password",   \
    (.method = "POST",                                                                            \
     .path = "/identity-management/v2/user-admin/ui-identities/%s/set-password",                  \
     .segments = {Segment<&R::IdentityID>}, .statuses = {204}, .breakLine = true,                 \
     .debugEntry = "", .body = WholeBody<>, .pathWords = kCreateRequest))                         \
  OP_CTX(SupportedContactTypes, Texts, ErrSupportedContactTypes, "supported contact types",       \
    (.method = "GET", .path = "/identity-management/v2/user-admin/common/contact-types",          \
     .pathWords = kCreateRequest))                                                                \
  OP_CTX(SupportedCountries, Texts, ErrSupportedCountries, "supported countries",                 \
    (.method = "GET", .path = "/identity-management/v2/user-admin/common/countries",              \
     .pathWords = kCreateRequest))                                                                \
  OP_CTX(SupportedLanguages, Texts, ErrSupportedLanguages, "supported languages",                 \
    (.method = "GET", .path = "/identity-management/v2/user-admin/common/supported-languages",    \
     .pathWords = kCreateRequest))                                                                \
  OP_CTX(SupportedTimezones, std::vector<Timezone>, ErrSupportedTimezones, "supported timezones", \
    (.method = "GET", .path = "/identity-management/v2/user-admin/common/timezones",              \
     .pathWords = kCreateRequest))                                                                \
  OP(UnlockUser, Nothing, UnlockUserRequest, ErrUnlockUser, "unlock user",                        \
    (.method = "POST", .path = "/identity-management/v2/user-admin/ui-identities/%s/unlock",      \
     .segments = {Segment<&R::IdentityID>}, .statuses = {200, 204}, .breakLine = true,            \
     .debugEntry = "", .pathWords = kCreateRequest))                                              \
  OP(UpdateBlockedProperties, PropertyIDs, UpdateBlockedPropertiesRequest,                        \
     ErrUpdateBlockedProperties, "update blocked properties",                                     \
    (.method = "PUT",                                                                             \
     .path = "/identity-management/v2/user-admin/ui-identities/%s/groups/%s/blocked-properties",  \
     .segments = {Segment<&R::IdentityID>, Segment<&R::GroupID>}, .breakLine = true,              \
     .debugEntry = "", .body = BodyMember<&R::Properties>))                                       \
  OP(UpdateGroupName, Group, GroupRequest, ErrUpdateGroupName, "update group name",               \
    (.method = "PUT", .path = "/identity-management/v2/user-admin/groups/%s",                     \
     .segments = {Segment<&R::GroupID>}, .breakLine = true, .body = WholeBody<>,                  \
     .pathWords = kCreateRequest))                                                                \
  OP(UpdateRole, Role, UpdateRoleRequest, ErrUpdateRole, "update a role",                         \
    (.method = "PUT", .path = "/identity-management/v2/user-admin/roles/%s",                      \
     .segments = {Segment<&R::ID>}, .breakLine = true, .body = BodyMember<&R::Request>))          \
  OP(UpdateTFA, Nothing, UpdateTFARequest, ErrUpdateTFA,                                          \
     "update user's two-factor authentication",                                                   \
    (.method = "PUT", .path = "/identity-management/v2/user-admin/ui-identities/%s/tfa",          \
     .segments = {Segment<&R::IdentityID>}, .query = {Query<&R::Action>("action")},               \
     .statuses = {204}, .breakLine = true, .debugEntry = "", .body = &nullBody,                   \
     .pathWords = kCreateRequest))                                                                \
  OP(UpdateUserAuthGrants, std::vector<AuthGrant>, UpdateUserAuthGrantsRequest,                   \
     ErrUpdateUserAuthGrants, "update user auth grants",                                          \
    (.method = "PUT",                                                                             \
     .path = "/identity-management/v2/user-admin/ui-identities/%s/auth-grants",                   \
     .segments = {Segment<&R::IdentityID>}, .breakLine = true, .debugEntry = "",                  \
     .body = BodyMember<&R::AuthGrants>, .pathWords = kCreateRequest))                            \
  OP(UpdateUserInfo, UserBasicInfo, UpdateUserInfoRequest, ErrUpdateUserInfo, "update user info", \
    (.method = "PUT",                                                                             \
     .path = "/identity-management/v2/user-admin/ui-identities/%s/basic-info",                    \
     .segments = {Segment<&R::IdentityID>}, .breakLine = true, .debugEntry = "",                  \
     .body = BodyMember<&R::User>, .pathWords = kCreateRequest))                                  \
  OP(UpdateUserNotifications, UserNotifications, UpdateUserNotificationsRequest,                  \
     ErrUpdateUserNotifications, "update user notifications",                                     \
    (.method = "PUT",                                                                             \
     .path = "/identity-management/v2/user-admin/ui-identities/%s/notifications",                 \
     .segments = {Segment<&R::IdentityID>}, .breakLine = true, .debugEntry = "",                  \
     .body = BodyMember<&R::Notifications>, .pathWords = kCreateRequest))

// ResetUserPassword succeeds with 200 (and the new password) when no e-mail is sent, and with
// 204 only when one is: one row per case.
#define IAM_RESET_PASSWORD_ROW(Status)                                                            \
     .method = "POST",                                                                            \
     .path = "/identity-management/v2/user-admin/ui-identities/%s/reset-password",                \
     .segments = {Segment<&R::IdentityID>}, .query = {Query<&R::SendEmail>("sendEmail")},         \
     .statuses = {Status}, .breakLine = true, .debugEntry = "", .pathWords = kCreateRequest
// clang-format on

IAM_OPERATIONS(OPERATION_ERROR_DECLARE, OPERATION_ERROR_DECLARE_CTX)

// Each operation takes the request by value (never changed) and returns a new result or an
// error.
class IAM {
 public:
  virtual ~IAM() = default;

  IAM_OPERATIONS(OPERATION_VIRTUAL, OPERATION_VIRTUAL_CTX)
};

// A new client over the session; it keeps no other state.
std::shared_ptr<IAM> Client(std::shared_ptr<session::Session> sess);

}  // namespace iam
