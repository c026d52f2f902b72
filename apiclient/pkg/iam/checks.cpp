// The request checks: each failing key once, in the one-line form of the validation library.
#include "apiclient/pkg/iam/groups.h"
#include "apiclient/pkg/iam/lookups.h"
#include "apiclient/pkg/iam/users.h"
#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace iam {

namespace v = base::validation;

namespace {

base::error identityOnly(const std::string& id, const char* key) {
  return v::Errors{{key, v::Validate(id, v::Required)}}.Filter();
}

}  // namespace

base::error CreateUserRequest::Validate() const {
  return v::Errors{
      {"country", v::Validate(Basic.Country, v::Required)},
      {"email", v::Validate(Basic.Email, v::Required, v::Email)},
      {"firstName", v::Validate(Basic.FirstName, v::Required)},
      {"lastName", v::Validate(Basic.LastName, v::Required)},
      {"phone", v::Validate(Basic.Phone, v::Required)},
      {"authGrants", v::Validate(AuthGrants, v::Required)},
  }
      .Filter();
}

base::error GetUserRequest::Validate() const {
  return identityOnly(IdentityID, "uiIdentity");
}

base::error RemoveUserRequest::Validate() const {
  return identityOnly(IdentityID, "uiIdentity");
}

base::error UpdateUserAuthGrantsRequest::Validate() const {
  return v::Errors{
      {"uiIdentity", v::Validate(IdentityID, v::Required)},
      {"authGrants", v::Validate(AuthGrants, v::Required)},
  }
      .Filter();
}

base::error UpdateUserInfoRequest::Validate() const {
  return v::Errors{
      {"uiIdentity", v::Validate(IdentityID, v::Required)},
      {"firstName", v::Validate(User.FirstName, v::Required)},
      {"lastName", v::Validate(User.LastName, v::Required)},
      {"country", v::Validate(User.Country, v::Required)},
      {"phone", v::Validate(User.Phone, v::Required)},
      {"timeZone", v::Validate(User.TimeZone, v::Required)},
      {"preferredLanguage", v::Validate(User.PreferredLanguage, v::Required)},
      {"sessionTimeOut", v::Validate(User.SessionTimeOut, v::Required)},
  }
      .Filter();
}

base::error UpdateUserNotificationsRequest::Validate() const {
  return identityOnly(IdentityID, "uiIdentity");
}

base::error UpdateTFARequest::Validate() const {
  return v::Errors{
      {"IdentityID", v::Validate(IdentityID, v::Required)},
      {"Action",
       v::Validate(Action, v::Required,
                   v::In(std::string("enable"), std::string("disable"), std::string("reset"))
                       .Error(base::Sprintf(
                           "value '%s' is invalid. Must be one of: 'enable', 'disable' or 'reset'",
                           Action)))},
  }
      .Filter();
}

base::error LockUserRequest::Validate() const {
  return identityOnly(IdentityID, "IdentityID");
}

base::error UnlockUserRequest::Validate() const {
  return identityOnly(IdentityID, "IdentityID");
}

base::error ResetUserPasswordRequest::Validate() const {
  return identityOnly(IdentityID, "IdentityID");
}

base::error SetUserPasswordRequest::Validate() const {
  return v::Errors{
      {"IdentityID", v::Validate(IdentityID, v::Required)},
      {"NewPassword", v::Validate(NewPassword, v::Required)},
  }
      .Filter();
}

base::error GroupRequest::Validate() const {
  return v::Errors{
      {"groupID", v::Validate(GroupID, v::Required)},
      {"groupName", v::Validate(GroupName, v::Required)},
  }
      .Filter();
}

base::error GetGroupRequest::Validate() const {
  return v::Errors{{"groupID", v::Validate(GroupID, v::Required)}}.Filter();
}

base::error RemoveGroupRequest::Validate() const {
  return v::Errors{{"groupID", v::Validate(GroupID, v::Required)}}.Filter();
}

base::error MoveGroupRequest::Validate() const {
  return v::Errors{
      {"destinationGroupID", v::Validate(DestinationGroupID, v::Required)},
      {"sourceGroupID", v::Validate(SourceGroupID, v::Required)},
  }
      .Filter();
}

base::error ListAffectedUsersRequest::Validate() const {
  return v::Errors{
      {"destinationGroupID", v::Validate(DestinationGroupID, v::Required)},
      {"sourceGroupID", v::Validate(SourceGroupID, v::Required)},
      {"userType",
       v::Validate(UserType, v::In(std::string("lostAccess"), std::string("gainAccess")))},
  }
      .Filter();
}

base::error CreateRoleRequest::Validate() const {
  return v::Errors{
      {"Name", v::Validate(Name, v::Required)},
      {"Description", v::Validate(Description, v::Required)},
      {"GrantedRoles", v::Validate(GrantedRoles, v::Required)},
  }
      .Filter();
}

base::error GetRoleRequest::Validate() const {
  return v::Errors{{"ID", v::Validate(ID, v::Required)}}.Filter();
}

base::error UpdateRoleRequest::Validate() const {
  return v::Errors{{"ID", v::Validate(ID, v::Required)}}.Filter();
}

base::error DeleteRoleRequest::Validate() const {
  return v::Errors{{"ID", v::Validate(ID, v::Required)}}.Filter();
}

base::error ListBlockedPropertiesRequest::Validate() const {
  return v::Errors{
      {"IdentityID", v::Validate(IdentityID, v::Required)},
      {"GroupID", v::Validate(GroupID, v::Required)},
  }
      .Filter();
}

base::error UpdateBlockedPropertiesRequest::Validate() const {
  return v::Errors{
      {"IdentityID", v::Validate(IdentityID, v::Required)},
      {"GroupID", v::Validate(GroupID, v::Required)},
  }
      .Filter();
}

base::error ListStatesRequest::Validate() const {
  return v::Errors{{"country", v::Validate(Country, v::Required)}}.Filter();
}

}  // namespace iam
