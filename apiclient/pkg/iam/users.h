// The user records of the identity and access management API and the requests of the user
// operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace iam {

// A user's basic information; flattened into User and CreateUserRequest.
struct UserBasicInfo {
  std::string FirstName;
  std::string LastName;
  std::string UserName;
  std::string Email;
  std::string Phone;
  std::string TimeZone;
  std::string JobTitle;
  bool TFAEnabled = false;
  std::string SecondaryEmail;
  std::string MobilePhone;
  std::string Address;
  std::string City;
  std::string State;
  std::string ZipCode;
  std::string Country;
  std::string ContactType;
  std::string PreferredLanguage;
  // Seconds of inactivity after which the user's portal session ends.
  std::optional<int64_t> SessionTimeOut;
};
// Keys without omitempty (firstName, lastName, email, jobTitle, tfaEnabled, country) are written
// even when their member is empty or false. A record with only Phone set therefore still carries
// "jobTitle" as an empty string and "tfaEnabled" as false. Note that UserName travels as
// "uiUserName".
KORVEL_JSON_RECORD(UserBasicInfo, (FirstName, "firstName"), (LastName, "lastName"),
                   (UserName, "uiUserName", omitempty), (Email, "email"),
                   (Phone, "phone", omitempty), (TimeZone, "timeZone", omitempty),
                   (JobTitle, "jobTitle"), (TFAEnabled, "tfaEnabled"),
                   (SecondaryEmail, "secondaryEmail", omitempty),
                   (MobilePhone, "mobilePhone", omitempty), (Address, "address", omitempty),
                   (City, "city", omitempty), (State, "state", omitempty),
                   (ZipCode, "zipCode", omitempty), (Country, "country"),
                   (ContactType, "contactType", omitempty),
                   (PreferredLanguage, "preferredLanguage", omitempty),
                   (SessionTimeOut, "sessionTimeOut", omitempty))

// One grant of a role on a group; grants nest along the group tree.
struct AuthGrant {
  int64_t GroupID = 0;
  std::string GroupName;
  bool IsBlocked = false;
  std::string RoleDescription;
  // Optional, so that a grant without a role stays distinct from one whose role ID is 0.
  std::optional<int64_t> RoleID;
  std::string RoleName;
  // A vector may hold the type still being declared, which lets grants nest by value to any depth;
  // a plain or std::optional AuthGrant member here would not compile.
  std::vector<AuthGrant> Subgroups;
};
// The key is "subGroups" with a capital G, unlike the member Subgroups.
KORVEL_JSON_RECORD(AuthGrant, (GroupID, "groupId"), (GroupName, "groupName"),
                   (IsBlocked, "isBlocked"), (RoleDescription, "roleDescription"),
                   (RoleID, "roleId", omitempty), (RoleName, "roleName"),
                   (Subgroups, "subGroups", omitempty))

// One grant as the client sends it.
struct AuthGrantRequest {
  // Group and role are named by ID alone; the names and description of AuthGrant have no place
  // here. The two types are unrelated, so grants read from a user must be copied member by member,
  // at each level of Subgroups, before they can be sent back.
  int64_t GroupID = 0;
  bool IsBlocked = false;
  std::optional<int64_t> RoleID;
  std::vector<AuthGrantRequest> Subgroups;
};
KORVEL_JSON_RECORD(AuthGrantRequest, (GroupID, "groupId"), (IsBlocked, "isBlocked"),
                   (RoleID, "roleId", omitempty), (Subgroups, "subGroups", omitempty))

// Absent lists encode as null, present empty ones as [].
struct UserNotificationOptions {
  bool NewUser = false;
  bool PasswordExpiry = false;
  // Three states matter here: no value, an empty list and a filled list. A plain vector could not
  // tell the first two apart.
  std::optional<std::vector<std::string>> Proactive;
  std::optional<std::vector<std::string>> Upgrade;
};
// No key has omitempty, because adding it to the two lists would lose the null that stands for an
// absent one.
KORVEL_JSON_RECORD(UserNotificationOptions, (NewUser, "newUserNotification"),
                   (PasswordExpiry, "passwordExpiry"), (Proactive, "proactive"),
                   (Upgrade, "upgrade"))

struct UserNotifications {
  bool EnableEmail = false;
  UserNotificationOptions Options;
};
// Both keys are written even for a default record: the email flag as false, and an options object
// with two false flags and two null lists.
KORVEL_JSON_RECORD(UserNotifications, (EnableEmail, "enableEmailNotifications"),
                   (Options, "options"))

// A user as the API returns it.
struct User {
  UserBasicInfo Basic;
  std::string IdentityID;
  bool IsLocked = false;
  // Dates stay as the text received; nothing here parses them, so an empty string means that none
  // was given.
  std::string LastLoginDate;
  std::string PasswordExpiryDate;
  bool TFAConfigured = false;
  bool EmailUpdatePending = false;
  std::vector<AuthGrant> AuthGrants;
  UserNotifications Notifications;
};
// With embed, the keys of Basic sit at the same level as "uiIdentityId" and "isLocked", not in an
// object of their own. A key added to either record must therefore not already exist in the other.
KORVEL_JSON_RECORD(User, (Basic, "", embed), (IdentityID, "uiIdentityId"), (IsLocked, "isLocked"),
                   (LastLoginDate, "lastLoginDate", omitempty),
                   (PasswordExpiryDate, "passwordExpiryDate", omitempty),
                   (TFAConfigured, "tfaConfigured"), (EmailUpdatePending, "emailUpdatePending"),
                   (AuthGrants, "authGrants", omitempty), (Notifications, "notifications"))

// What the caller may do with a listed user.
struct UserActions {
  bool APIClient = false;
  bool Delete = false;
  bool Edit = false;
  bool IsCloneable = false;
  bool ResetPassword = false;
  bool ThirdPartyAccess = false;
  bool CanEditTFA = false;
  bool EditProfile = false;
};
KORVEL_JSON_RECORD(UserActions, (APIClient, "apiClient"), (Delete, "delete"), (Edit, "edit"),
                   (IsCloneable, "isCloneable"), (ResetPassword, "resetPassword"),
                   (ThirdPartyAccess, "thirdPartyAccess"), (CanEditTFA, "canEditTFA"),
                   (EditProfile, "editProfile"))

// One user in the result of ListUsers.
struct UserListItem {
  // The basic members are repeated here instead of embedding UserBasicInfo, because a list item
  // has only some of them: no phone, address or country, for example. A change to a shared key has
  // to be made in both records.
  std::string FirstName;
  std::string LastName;
  std::string UserName;
  std::string Email;
  bool TFAEnabled = false;
  std::string IdentityID;
  bool IsLocked = false;
  std::string LastLoginDate;
  bool TFAConfigured = false;
  std::string AccountID;
  // No value differs from a UserActions with each flag false, so test for presence before reading
  // a flag.
  std::optional<UserActions> Actions;
  std::vector<AuthGrant> AuthGrants;
};
KORVEL_JSON_RECORD(UserListItem, (FirstName, "firstName"), (LastName, "lastName"),
                   (UserName, "uiUserName", omitempty), (Email, "email"),
                   (TFAEnabled, "tfaEnabled"), (IdentityID, "uiIdentityId"), (IsLocked, "isLocked"),
                   (LastLoginDate, "lastLoginDate", omitempty), (TFAConfigured, "tfaConfigured"),
                   (AccountID, "accountId"), (Actions, "actions", omitempty),
                   (AuthGrants, "authGrants", omitempty))

struct ResetUserPasswordResponse {
  std::string NewPassword;
};
KORVEL_JSON_RECORD(ResetUserPasswordResponse, (NewPassword, "newPassword"))

// A two-factor authentication action: "enable", "disable" or "reset".
using TFAActionType = std::string;

struct CreateUserRequest {
  UserBasicInfo Basic;
  std::vector<AuthGrantRequest> AuthGrants;
  UserNotifications Notifications;
  bool SendEmail = false;  // query only
  base::error Validate() const;
};
// The body is flat: "firstName" stands beside "authGrants" and "notifications". The skip mark
// keeps SendEmail out of it.
KORVEL_JSON_RECORD(CreateUserRequest, (Basic, "", embed), (AuthGrants, "authGrants", omitempty),
                   (Notifications, "notifications"), (SendEmail, "", skip))

struct GetUserRequest {
  std::string IdentityID;
  bool Actions = false;
  bool AuthGrants = false;
  bool Notifications = false;
  base::error Validate() const;
};

// No member is mandatory, and the type declares no Validate. GroupID is optional so that group 0
// can be told from no group at all.
struct ListUsersRequest {
  std::optional<int64_t> GroupID;
  bool AuthGrants = false;
  bool Actions = false;
};

struct RemoveUserRequest {
  std::string IdentityID;
  base::error Validate() const;
};

// The wrapper has no JSON record, while AuthGrantRequest has one, so the grants can be encoded but
// the request as a whole cannot.
struct UpdateUserAuthGrantsRequest {
  std::string IdentityID;
  std::vector<AuthGrantRequest> AuthGrants;
  base::error Validate() const;
};

// User holds a UserBasicInfo, not the User record declared above, so the Basic member of a fetched
// user can be assigned to it directly. Starting from those values matters: a name, email, job
// title or country left empty here is still encoded, as an empty string.
struct UpdateUserInfoRequest {
  std::string IdentityID;
  UserBasicInfo User;
  base::error Validate() const;
};

// Notifications is a whole record, not a set of changes: a flag left unset is encoded as false.
struct UpdateUserNotificationsRequest {
  std::string IdentityID;
  UserNotifications Notifications;
  base::error Validate() const;
};

struct UpdateTFARequest {
  std::string IdentityID;
  // TFAActionType is only an alias of std::string, so the compiler accepts any text here.
  TFAActionType Action;
  base::error Validate() const;
};

// Has the same shape as UnlockUserRequest but is a separate type, so that one cannot be passed
// where the other is expected.
struct LockUserRequest {
  std::string IdentityID;
  base::error Validate() const;
};

struct UnlockUserRequest {
  std::string IdentityID;
  base::error Validate() const;
};

struct ResetUserPasswordRequest {
  std::string IdentityID;
  bool SendEmail = false;
  base::error Validate() const;
};

struct SetUserPasswordRequest {
  std::string IdentityID;
  std::string NewPassword;
  base::error Validate() const;
};
// The body holds "newPassword" alone. Since IdentityID is skipped, it has to reach the request by
// another way than this record.
KORVEL_JSON_RECORD(SetUserPasswordRequest, (IdentityID, "", skip), (NewPassword, "newPassword"))

}  // namespace iam
