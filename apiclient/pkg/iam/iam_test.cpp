// The identity and access management client against a loopback fake API: every operation's
// request, accepted statuses, check texts and failure forms, and the error record.
#include "apiclient/pkg/iam/iam.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/log/log.h"

namespace iam {
namespace {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

using Answer = session::testing::QueuedAnswer;

// The body carries no statusCode of its own, so a status that shows up in an error made from it
// must come from the HTTP answer.
const std::string kProblem = R"({"type":"/iam/not-found","title":"Not Found","detail":"gone"})";

// Builds the exact text expected of an error record read from kProblem: the record as tab-indented
// JSON, with the HTTP status appended as statusCode. For 404 the last field reads "statusCode":
// 404, which is why the status is a parameter while the other three fields are fixed.
std::string problemText(int status) {
  return "API error: \n{\n\t\"type\": \"/iam/not-found\",\n\t\"title\": \"Not Found\",\n\t"
         "\"detail\": \"gone\",\n\t\"statusCode\": " +
         std::to_string(status) + "\n}";
}

// Gives each test its own loopback server, answer queue, log capture and client. GoogleTest builds
// a new fixture for every test, so recorded requests and log entries pile up only within a test.
class IAMClient : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = FakeAPI::Start();
    // A fatal failure in SetUp keeps the test body from running, so neither the dereference of
    // api_ just below nor the tests ever see a null server.
    ASSERT_NE(api_, nullptr);
    queue_ = std::make_unique<session::testing::AnswerQueue>(*api_);
    // Captures from Debug level up, because the per-operation entries that the tests look for are
    // debug entries.
    capture_ = base::log::NewCapture(base::log::Level::Debug);
    client_ =
        Client(session::testing::NewSession(api_->server(), {session::WithLog(capture_.logger)}));
  }
  // Must be called before the client call it is meant for. Each Answer pairs a status with a body,
  // so {{404, kProblem}} is a single refusal.
  void answer(std::vector<Answer> answers) { queue_->Set(std::move(answers)); }

  // Members are destroyed in reverse order: the client goes first and the queue, which was built
  // on *api_, goes before the server. Keep api_ declared ahead of queue_.
  std::unique_ptr<FakeAPI> api_;
  std::unique_ptr<session::testing::AnswerQueue> queue_;
  base::log::CaptureLogger capture_;
  std::shared_ptr<IAM> client_;
};

// Together with the overload below, lets a table lambda return base::error whether the operation
// yields a Result with a value or a bare error. The value is dropped; ResultsAreDecoded looks at
// values instead.
template <class T>
base::error errOf(const base::Result<T>& r) {
  return r.err;
}
base::error errOf(const base::error& e) {
  return e;
}

// Path prefixes without scheme or host, since the fake API records the request target in that
// form. The tables append the rest, such as "/5" or "?actions=false".
const std::string kUsers = "/identity-management/v2/user-admin/ui-identities";
const std::string kGroups = "/identity-management/v2/user-admin/groups";
const std::string kRoles = "/identity-management/v2/user-admin/roles";
const std::string kCommon = "/identity-management/v2/user-admin/common";

// A set of user fields that passes the checks of both CreateUser and UpdateUserInfo. It returns a
// fresh value, so a case can spoil one field without touching the others. The job title and
// two-factor flag stay unset on purpose of the tables: CreateUser's expected body shows them as ""
// and false.
UserBasicInfo basicInfo() {
  return {.FirstName = "Ada",
          .LastName = "L",
          .Email = "ada@example.com",
          .Phone = "+1 555",
          .TimeZone = "GMT",
          .Country = "UK",
          .PreferredLanguage = "English",
          .SessionTimeOut = 1800};
}

TEST_F(IAMClient, EveryOperationsRequestStatusAndEntry) {
  struct Case {
    // The part up to the first space must be the operation's name, as the log check compares
    // against it; anything after the space only tells variants apart.
    std::string name;
    // These lambdas capture ctx and create by reference, which holds because both outlive the
    // table and the loop that runs it.
    std::function<base::error(IAM&)> call;
    int status;                       // the accepted status answered
    std::string answer;               // its body
    // Compared as a whole string, so the order of query parameters, the escaping and the
    // explicitly written false flags are all part of what is pinned down.
    std::string sent;                 // "METHOD target"
    // An empty string demands an empty body, whereas nullopt skips the comparison altogether.
    std::optional<std::string> body;  // of the request
    // True demands that the first captured message is the operation's name. False demands only
    // that it is not; other entries may still be present.
    bool logged;                      // a debug entry with the operation's name
  };
  const auto ctx = base::Background();
  // The group id 3000000000 is above 2147483647, the largest signed 32-bit value, so a narrowing
  // anywhere between the request struct and the JSON would change the expected body.
  CreateUserRequest create{.Basic = basicInfo(),
                           .AuthGrants = {{.GroupID = 3000000000, .RoleID = 9}},
                           .SendEmail = true};
  std::vector<Case> cases = {
      {"CreateGroup",
       [&](IAM& c) { return errOf(c.CreateGroup(ctx, {.GroupID = 5, .GroupName = "g"})); }, 201,
       R"({"groupId":6})", "POST " + kGroups + "/5", R"({"groupName":"g"})", true},
      {"CreateRole",
       [&](IAM& c) {
         // The bare 7 in the nested braces is the granted role's id and comes out as
         // {"grantedRoleId":7} in the body.
         return errOf(c.CreateRole(ctx, {.Name = "r", .Description = "d", .GrantedRoles = {{7}}}));
       },
       201, R"({"roleId":1})", "POST " + kRoles,
       R"({"roleName":"r","roleDescription":"d","grantedRoles":[{"grantedRoleId":7}]})", true},
      {"CreateUser", [&](IAM& c) { return errOf(c.CreateUser(ctx, create)); }, 201,
       R"({"uiIdentityId":"u-1"})", "POST " + kUsers + "?sendEmail=true",
       R"({"firstName":"Ada","lastName":"L","email":"ada@example.com","phone":"+1 555",)"
       R"("timeZone":"GMT","jobTitle":"","tfaEnabled":false,"country":"UK",)"
       R"("preferredLanguage":"English","sessionTimeOut":1800,)"
       R"("authGrants":[{"groupId":3000000000,"isBlocked":false,"roleId":9}],)"
       R"("notifications":{"enableEmailNotifications":false,"options":{"newUserNotification":false,)"
       R"("passwordExpiry":false,"proactive":null,"upgrade":null}}})",
       false},
      {"DeleteRole", [&](IAM& c) { return errOf(c.DeleteRole(ctx, {.ID = 4})); }, 204, "",
       "DELETE " + kRoles + "/4", "", true},
      {"GetGroup", [&](IAM& c) { return errOf(c.GetGroup(ctx, {.GroupID = 5, .Actions = true})); },
       200, R"({"groupId":5})", "GET " + kGroups + "/5?actions=true", "", true},
      {"GetRole", [&](IAM& c) { return errOf(c.GetRole(ctx, {.ID = 4, .GrantedRoles = true})); },
       200, R"({"roleId":4})", "GET " + kRoles + "/4?actions=false&grantedRoles=true&users=false",
       "", true},
      {"GetUser",
       [&](IAM& c) {
         // The slash and question mark have to be escaped, giving a%2Fb%3Fc. Left raw, the slash
         // would split the id into two path segments and the question mark would start the query
         // early.
         return errOf(c.GetUser(ctx, {.IdentityID = "a/b?c", .Notifications = true}));
       },
       200, R"({"uiIdentityId":"a/b?c"})",
       "GET " + kUsers + "/a%2Fb%3Fc?actions=false&authGrants=false&notifications=true", "", false},
      {"ListAffectedUsers",
       [&](IAM& c) {
         // Designated initialisers must follow the struct's declaration order, so the destination
         // is written first here, yet the path puts the source first: source 1 and destination 2
         // give /move/1/2.
         return errOf(c.ListAffectedUsers(
             ctx, {.DestinationGroupID = 2, .SourceGroupID = 1, .UserType = "gainAccess"}));
       },
       200, "[]", "GET " + kGroups + "/move/1/2/affected-users?userType=gainAccess", "", true},
      {"ListAffectedUsers without a user type",
       [&](IAM& c) {
         // With no user type the query is left out entirely, instead of being sent as an empty
         // userType parameter.
         return errOf(c.ListAffectedUsers(ctx, {.DestinationGroupID = 2, .SourceGroupID = 1}));
       },
       200, "[]", "GET " + kGroups + "/move/1/2/affected-users", "", true},
      {"ListBlockedProperties",
       [&](IAM& c) {
         // Checks the large id in a path, where it has to appear as plain digits.
         return errOf(c.ListBlockedProperties(ctx, {.IdentityID = "u-1", .GroupID = 3000000000}));
       },
       200, "[1,2]", "GET " + kUsers + "/u-1/groups/3000000000/blocked-properties", "", false},
      {"ListGrantableRoles", [&](IAM& c) { return errOf(c.ListGrantableRoles(ctx)); }, 200, "[]",
       "GET " + kRoles + "/grantable-roles", "", true},
      {"ListGroups", [&](IAM& c) { return errOf(c.ListGroups(ctx, {})); }, 200, "[]",
       "GET " + kGroups + "?actions=false", "", true},
      {"ListProducts", [&](IAM& c) { return errOf(c.ListProducts(ctx)); }, 200, "[]",
       "GET " + kCommon + "/notification-products", "", true},
      {"ListRoles", [&](IAM& c) { return errOf(c.ListRoles(ctx, {.Users = true})); }, 200, "[]",
       "GET " + kRoles + "?actions=false&ignoreContext=false&users=true", "", true},
      {"ListRoles of a group", [&](IAM& c) { return errOf(c.ListRoles(ctx, {.GroupID = 0})); }, 200,
       "[]", "GET " + kRoles + "?actions=false&groupId=0&ignoreContext=false&users=false", "",
       true},
      {"ListStates", [&](IAM& c) { return errOf(c.ListStates(ctx, {.Country = "U/S?x"})); }, 200,
       "[]", "GET " + kCommon + "/countries/U%2FS%3Fx/states", "", true},
      {"ListTimeoutPolicies", [&](IAM& c) { return errOf(c.ListTimeoutPolicies(ctx)); }, 200, "[]",
       "GET " + kCommon + "/timeout-policies", "", true},
      {"ListUsers", [&](IAM& c) { return errOf(c.ListUsers(ctx, {.AuthGrants = true})); }, 200,
       "[]", "GET " + kUsers + "?actions=false&authGrants=true", "", false},
      {"ListUsers of a group", [&](IAM& c) { return errOf(c.ListUsers(ctx, {.GroupID = 12})); },
       200, "[]", "GET " + kUsers + "?actions=false&authGrants=false&groupId=12", "", false},
      {"LockUser", [&](IAM& c) { return errOf(c.LockUser(ctx, {.IdentityID = "u-1"})); }, 204, "",
       "POST " + kUsers + "/u-1/lock", "", false},
      {"LockUser with 200", [&](IAM& c) { return errOf(c.LockUser(ctx, {.IdentityID = "u-1"})); },
       200, "", "POST " + kUsers + "/u-1/lock", "", false},
      {"MoveGroup",
       [&](IAM& c) {
         // This struct declares the source before the destination, the reverse of the
         // ListAffectedUsers request. Naming the fields keeps the two ids from being swapped
         // unnoticed.
         return errOf(c.MoveGroup(ctx, {.SourceGroupID = 1, .DestinationGroupID = 2}));
       },
       204, "", "POST " + kGroups + "/move", R"({"sourceGroupId":1,"destinationGroupId":2})", true},
      {"RemoveGroup", [&](IAM& c) { return errOf(c.RemoveGroup(ctx, {.GroupID = 5})); }, 204, "",
       "DELETE " + kGroups + "/5", "", true},
      {"RemoveUser", [&](IAM& c) { return errOf(c.RemoveUser(ctx, {.IdentityID = "u-1"})); }, 200,
       "", "DELETE " + kUsers + "/u-1", "", false},
      {"ResetUserPassword",
       [&](IAM& c) { return errOf(c.ResetUserPassword(ctx, {.IdentityID = "u-1"})); }, 200,
       R"({"newPassword":"x"})", "POST " + kUsers + "/u-1/reset-password?sendEmail=false", "",
       false},
      {"ResetUserPassword by e-mail",
       [&](IAM& c) {
         // SendEmail also decides which status counts as success: 204 with no body when the
         // password is mailed, 200 with newPassword in the body when it is not. FailureForms tries
         // the two the wrong way round.
         return errOf(c.ResetUserPassword(ctx, {.IdentityID = "u-1", .SendEmail = true}));
       },
       204, "", "POST " + kUsers + "/u-1/reset-password?sendEmail=true", "", false},
      {"SetUserPassword",
       [&](IAM& c) {
         return errOf(c.SetUserPassword(ctx, {.IdentityID = "u-1", .NewPassword = "pw"}));
       },
       204, "", "POST " + kUsers + "/u-1/set-password", R"({"newPassword":"pw"})", false},
      {"SupportedContactTypes", [&](IAM& c) { return errOf(c.SupportedContactTypes(ctx)); }, 200,
       "[]", "GET " + kCommon + "/contact-types", "", true},
      {"SupportedCountries", [&](IAM& c) { return errOf(c.SupportedCountries(ctx)); }, 200, "[]",
       "GET " + kCommon + "/countries", "", true},
      {"SupportedLanguages", [&](IAM& c) { return errOf(c.SupportedLanguages(ctx)); }, 200, "[]",
       "GET " + kCommon + "/supported-languages", "", true},
      {"SupportedTimezones", [&](IAM& c) { return errOf(c.SupportedTimezones(ctx)); }, 200, "[]",
       "GET " + kCommon + "/timezones", "", true},
      {"UnlockUser", [&](IAM& c) { return errOf(c.UnlockUser(ctx, {.IdentityID = "u-1"})); }, 200,
       "", "POST " + kUsers + "/u-1/unlock", "", false},
      {"UpdateBlockedProperties",
       [&](IAM& c) {
         // An empty list and an absent list are different requests. The present but empty vector
         // here is sent as [], while the next case leaves Properties unset and sends null.
         return errOf(c.UpdateBlockedProperties(
             ctx, {.IdentityID = "u-1", .GroupID = 3, .Properties = std::vector<int64_t>{}}));
       },
       200, "[]", "PUT " + kUsers + "/u-1/groups/3/blocked-properties", "[]", false},
      {"UpdateBlockedProperties without a list",
       [&](IAM& c) {
         // Properties is not a required field: leaving it out passes the checks and still sends a
         // request.
         return errOf(c.UpdateBlockedProperties(ctx, {.IdentityID = "u-1", .GroupID = 3}));
       },
       200, "[]", "PUT " + kUsers + "/u-1/groups/3/blocked-properties", "null", false},
      {"UpdateGroupName",
       [&](IAM& c) { return errOf(c.UpdateGroupName(ctx, {.GroupID = 5, .GroupName = "n"})); }, 200,
       R"({"groupId":5})", "PUT " + kGroups + "/5", R"({"groupName":"n"})", true},
      {"UpdateRole with only a name",
       [&](IAM& c) { return errOf(c.UpdateRole(ctx, {.ID = 4, .Request = {.Name = "r"}})); }, 200,
       R"({"roleId":4})", "PUT " + kRoles + "/4", R"({"roleName":"r"})", true},
      {"UpdateRole with nothing", [&](IAM& c) { return errOf(c.UpdateRole(ctx, {.ID = 4})); }, 200,
       R"({"roleId":4})", "PUT " + kRoles + "/4", "{}", true},
      {"UpdateTFA",
       [&](IAM& c) { return errOf(c.UpdateTFA(ctx, {.IdentityID = "u-1", .Action = "reset"})); },
       204, "", "PUT " + kUsers + "/u-1/tfa?action=reset", "null", false},
      {"UpdateUserAuthGrants",
       [&](IAM& c) {
         // An unset RoleID is dropped from the JSON, but isBlocked is written even when it was
         // never set.
         return errOf(
             c.UpdateUserAuthGrants(ctx, {.IdentityID = "u-1", .AuthGrants = {{.GroupID = 1}}}));
       },
       200, "[]", "PUT " + kUsers + "/u-1/auth-grants", R"([{"groupId":1,"isBlocked":false}])",
       false},
      {"UpdateUserInfo",
       [&](IAM& c) {
         // Only the method, target and status are checked for this operation, as its expected body
         // is nullopt.
         return errOf(c.UpdateUserInfo(ctx, {.IdentityID = "u-1", .User = basicInfo()}));
       },
       200, "{}", "PUT " + kUsers + "/u-1/basic-info", std::nullopt, false},
      {"UpdateUserNotifications",
       [&](IAM& c) { return errOf(c.UpdateUserNotifications(ctx, {.IdentityID = "u-1"})); }, 200,
       "{}", "PUT " + kUsers + "/u-1/notifications",
       R"({"enableEmailNotifications":false,"options":{"newUserNotification":false,)"
       R"("passwordExpiry":false,"proactive":null,"upgrade":null}})",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round expects to find exactly one request and to read its own log entry at the front,
    // so both records have to be emptied before the call.
    api_->Reset();
    capture_.capture->Clear();
    answer({{c.status, c.answer}});
    base::error err = c.call(*client_);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    auto requests = api_->Requests();
    // Fatal, because the lines below index requests[0]. A failure here ends the whole test,
    // leaving the later cases unrun.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method + " " + requests[0].Target, c.sent);
    if (c.body) {
      EXPECT_EQ(requests[0].Body, *c.body);
    }
    auto logged = capture_.capture->Messages();
    // "LockUser with 200" becomes "LockUser". For a name without a space find returns npos, and
    // substr then keeps the whole name.
    const std::string op = c.name.substr(0, c.name.find(' '));
    // The emptiness test comes first since front() on an empty list is undefined.
    EXPECT_EQ(!logged.empty() && logged.front() == op, c.logged);
  }
}

TEST_F(IAMClient, ResultsAreDecoded) {
  // Three levels, 1 holding 2 holding 3, show that subgroups are decoded recursively and not just
  // one level down.
  answer({{200, R"({"groupId":1,"subGroups":[{"groupId":2,"subGroups":[{"groupId":3}]}]})"}});
  auto [group, gerr] = client_->GetGroup(base::Background(), {.GroupID = 1});
  ASSERT_EQ(gerr, nullptr) << base::Text(gerr);
  ASSERT_EQ(group.SubGroups.size(), 1u);
  ASSERT_EQ(group.SubGroups[0].SubGroups.size(), 1u);
  EXPECT_EQ(group.SubGroups[0].SubGroups[0].GroupID, 3);

  // 9007199254740993 is 2^53 + 1, which a double cannot hold; a decoder passing numbers through
  // double would yield 9007199254740992 and fail the comparison below.
  answer({{200,
           R"([{"name":"after an hour","value":3600},{"name":"big","value":9007199254740993}])"}});
  auto [policies, perr] = client_->ListTimeoutPolicies(base::Background());
  ASSERT_EQ(perr, nullptr) << base::Text(perr);
  ASSERT_EQ(policies.size(), 2u);
  EXPECT_EQ(policies[1].Value, 9007199254740993);

  // The user fields sit at the top level of the JSON, beside uiIdentityId, but are expected in the
  // nested Basic struct.
  answer({{200, R"({"firstName":"Ada","uiIdentityId":"u-1","sessionTimeOut":900,)"
                R"("notifications":{"options":{"proactive":["a"]}}})"}});
  auto [user, uerr] = client_->GetUser(base::Background(), {.IdentityID = "u-1"});
  ASSERT_EQ(uerr, nullptr) << base::Text(uerr);
  EXPECT_EQ(user.Basic.FirstName, "Ada");
  EXPECT_EQ(user.Basic.SessionTimeOut, std::optional<int64_t>(900));
  EXPECT_EQ(user.Notifications.Options.Proactive, std::vector<std::string>{"a"});
  // A list missing from the answer stays unset and does not turn into an empty one. That matches
  // the null sent for it in a request.
  EXPECT_FALSE(user.Notifications.Options.Upgrade.has_value());

  // A 204 brings no body to decode, so the result must be a default one with no error, not a
  // decoding failure.
  answer({{204, ""}});
  auto [sent, serr] =
      client_->ResetUserPassword(base::Background(), {.IdentityID = "u-1", .SendEmail = true});
  ASSERT_EQ(serr, nullptr) << base::Text(serr);
  EXPECT_EQ(sent.NewPassword, "");
}

TEST_F(IAMClient, ChecksFailBeforeAnythingIsSent) {
  const auto ctx = base::Background();
  struct Case {
    std::function<base::error(IAM&)> call;
    // The full text: the operation, then the failing fields in alphabetical order, joined by "; "
    // and closed by a period. All failing fields are reported at once, not just the first.
    std::string want;
  } cases[] = {
      {[&](IAM& c) { return errOf(c.GetUser(ctx, {})); },
       "get user: struct validation:\nuiIdentity: cannot be blank."},
      {[&](IAM& c) { return errOf(c.CreateUser(ctx, {})); },
       "create user: struct validation:\nauthGrants: cannot be blank; country: cannot be blank; "
       "email: cannot be blank; firstName: cannot be blank; lastName: cannot be blank; phone: "
       "cannot be blank."},
      {[&](IAM& c) {
         // The grant has a group but no role, and only the e-mail is reported, so a missing RoleID
         // passes the checks.
         CreateUserRequest r{.Basic = basicInfo(), .AuthGrants = {{.GroupID = 1}}};
         r.Basic.Email = "not-an-address";
         return errOf(c.CreateUser(ctx, r));
       },
       "create user: struct validation:\nemail: must be a valid email address."},
      {[&](IAM& c) {
         auto info = basicInfo();
         // A session timeout of zero counts as blank, just like the unset one in the next case.
         info.SessionTimeOut = 0;
         // The emptied e-mail is absent from the expected text: this operation does not require
         // it, although CreateUser does.
         info.Email.clear();
         return errOf(c.UpdateUserInfo(ctx, {.IdentityID = "u", .User = info}));
       },
       "update user info: struct validation:\nsessionTimeOut: cannot be blank."},
      {[&](IAM& c) {
         auto info = basicInfo();
         info.SessionTimeOut.reset();
         return errOf(c.UpdateUserInfo(ctx, {.IdentityID = "u", .User = info}));
       },
       "update user info: struct validation:\nsessionTimeOut: cannot be blank."},
      {[&](IAM& c) { return errOf(c.UpdateTFA(ctx, {.IdentityID = "u", .Action = "Enable"})); },
       "update user's two-factor authentication: struct validation:\nAction: value 'Enable' is "
       "invalid. Must be one of: 'enable', 'disable' or 'reset'."},
      {[&](IAM& c) { return errOf(c.UpdateTFA(ctx, {})); },
       "update user's two-factor authentication: struct validation:\nAction: cannot be blank; "
       "IdentityID: cannot be blank."},
      {[&](IAM& c) { return errOf(c.CreateGroup(ctx, {})); },
       "create group: struct validation:\ngroupID: cannot be blank; groupName: cannot be blank."},
      {[&](IAM& c) {
         // UserType may be left out, but once given it has to be one of the accepted values; this
         // one is not.
         return errOf(c.ListAffectedUsers(
             ctx, {.DestinationGroupID = 1, .SourceGroupID = 2, .UserType = "LostAccess"}));
       },
       "list affected users: struct validation:\nuserType: must be a valid value."},
      {[&](IAM& c) { return errOf(c.CreateRole(ctx, {.Name = "r", .Description = "d"})); },
       "create a role: struct validation:\nGrantedRoles: cannot be blank."},
      {[&](IAM& c) { return errOf(c.ListBlockedProperties(ctx, {})); },
       "list blocked properties: struct validation:\nGroupID: cannot be blank; IdentityID: cannot "
       "be blank."},
      {[&](IAM& c) { return errOf(c.MoveGroup(ctx, {})); },
       "move group: struct validation:\ndestinationGroupID: cannot be blank; sourceGroupID: cannot "
       "be blank."},
      {[&](IAM& c) { return errOf(c.ListStates(ctx, {})); },
       "list states: struct validation:\ncountry: cannot be blank."},
      {[&](IAM& c) { return errOf(c.SetUserPassword(ctx, {})); },
       "set user password: struct validation:\nIdentityID: cannot be blank; NewPassword: cannot be "
       "blank."},
  };
  for (const auto& c : cases) {
    base::error err = c.call(*client_);
    EXPECT_EQ(base::Text(err), c.want);
    // Callers can recognise any failed check by this one sentinel, whatever the operation.
    EXPECT_TRUE(base::Is(err, ErrStructValidation)) << c.want;
  }
  // No answers were queued and no request was recorded, which shows that the checks run before the
  // exchange.
  EXPECT_EQ(api_->Requests().size(), 0u);
}

TEST_F(IAMClient, FailureForms) {
  const auto ctx = base::Background();
  // A refusal wraps the record behind the operation's text; MoveGroup the other way round.
  answer({{404, kProblem}});
  base::error refused = errOf(client_->GetGroup(ctx, {.GroupID = 5}));
  EXPECT_EQ(base::Text(refused), "get group: " + problemText(404));
  EXPECT_NE(base::As<Error>(refused), nullptr);
  // The operation's sentinel does not match a refusal. A caller has to look for the Error record,
  // which carries the status.
  EXPECT_FALSE(base::Is(refused, ErrGetGroup));

  answer({{400, kProblem}});
  base::error moved = client_->MoveGroup(ctx, {.SourceGroupID = 1, .DestinationGroupID = 2});
  EXPECT_EQ(base::Text(moved), "move group: " + problemText(400));
  EXPECT_TRUE(base::Is(moved, ErrMoveGroup));
  // The text has the same form as GetGroup's, but the record is out of reach here: a caller can
  // match ErrMoveGroup and cannot get StatusCode through As.
  EXPECT_EQ(base::As<Error>(moved), nullptr);

  // Statuses outside the operation's own are refusals, success codes included.
  struct Case {
    std::function<base::error(IAM&)> call;
    int status;
  } unexpected[] = {
      {[&](IAM& c) { return c.RemoveGroup(ctx, {.GroupID = 5}); }, 200},
      {[&](IAM& c) { return c.DeleteRole(ctx, {.ID = 5}); }, 200},
      {[&](IAM& c) { return c.UpdateTFA(ctx, {.IdentityID = "u", .Action = "enable"}); }, 200},
      {[&](IAM& c) { return errOf(c.SupportedCountries(ctx)); }, 204},
      {[&](IAM& c) {
         return errOf(c.ResetUserPassword(ctx, {.IdentityID = "u", .SendEmail = true}));
       },
       200},
      {[&](IAM& c) { return errOf(c.ResetUserPassword(ctx, {.IdentityID = "u"})); }, 204},
  };
  for (const auto& c : unexpected) {
    // HTTP allows no body with a 204, so those cases answer with an empty one. A record carrying
    // the status is still expected, even though there is no problem document to read.
    answer({{c.status, c.status == 204 ? "" : kProblem}});
    auto record = base::As<Error>(c.call(*client_));
    // Fatal because record is dereferenced next; the status is printed to tell the cases apart.
    ASSERT_NE(record, nullptr) << c.status;
    EXPECT_EQ(record->StatusCode, c.status);
  }

  // Paths that cannot be made, in each operation's words; ListUsers breaks its lines.
  EXPECT_EQ(base::Text(errOf(client_->GetUser(ctx, {.IdentityID = ".."}))),
            "get user: failed to create request: invalid path segment \"..\"");
  // Unlike a refusal, a path that cannot be built does match the operation's sentinel.
  EXPECT_TRUE(base::Is(errOf(client_->GetUser(ctx, {.IdentityID = ".."})), ErrGetUser));
  EXPECT_EQ(
      base::Text(errOf(client_->ListBlockedProperties(ctx, {.IdentityID = ".", .GroupID = 1}))),
      "list blocked properties: failed to parse url: invalid path segment \".\"");
  EXPECT_EQ(base::Text(errOf(client_->ListStates(ctx, {.Country = ".."}))),
            "list states: failed to create request: invalid path segment \"..\"");

  // A success whose body does not decode fails the exchange.
  answer({{200, ""}});
  // An empty body with status 200 is a failure here, since the operation expects a JSON role.
  base::error empty = errOf(client_->GetRole(ctx, {.ID = 4}));
  EXPECT_TRUE(base::Is(empty, ErrGetRole));
  // rfind with position 0 matches only at the start, so this is a prefix test. What follows is the
  // underlying error's wording, which is not pinned down.
  EXPECT_EQ(base::Text(empty).rfind("get a role: request failed: ", 0), 0u) << base::Text(empty);
  answer({{200, "not json"}});
  base::error listed = errOf(client_->ListUsers(ctx, {}));
  EXPECT_TRUE(base::Is(listed, ErrListUsers));
  EXPECT_EQ(base::Text(listed).rfind("list users: request failed:\n", 0), 0u) << base::Text(listed);
  // One request each for GetGroup and MoveGroup, six from the table, and one each for GetRole and
  // ListUsers make ten. The four calls with a dot segment add nothing, so they failed before
  // sending. Adding a case above changes this number.
  EXPECT_EQ(api_->Requests().size(), 10u);
}

TEST_F(IAMClient, TheErrorRecord) {
  const auto ctx = base::Background();
  // The body claims status 400 while the answer is a 404, to show which one wins for each field.
  answer({{404, R"({"type":"t","title":"x","statusCode":400,"httpStatus":400,"errors":[1, 2]})"}});
  auto record = base::As<Error>(errOf(client_->GetRole(ctx, {.ID = 4})));
  ASSERT_NE(record, nullptr);
  // The real HTTP status replaces the statusCode in the body, while httpStatus is kept as the body
  // gave it.
  EXPECT_EQ(record->StatusCode, 404);
  EXPECT_EQ(record->HTTPStatus, 400);
  // The errors value is kept as raw bytes: the space after the comma would be lost if it were
  // decoded and encoded again.
  EXPECT_EQ(record->Errors.bytes(), "[1, 2]");

  // A refusal whose body is not JSON still has to yield a record with the real status, so callers
  // can rely on As<Error> here too.
  answer({{500, "<html>"}});
  auto broken = base::As<Error>(errOf(client_->GetRole(ctx, {.ID = 4})));
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->Title, "Failed to unmarshal error body");
  EXPECT_EQ(broken->StatusCode, 500);
  EXPECT_EQ(broken->Text().rfind("API error: \n{", 0), 0u);
  bool logged = false;
  // Searches all messages, as the operation's own debug entry is captured as well and the position
  // of this one is not fixed.
  for (const auto& m : capture_.capture->Messages()) {
    logged = logged || m.rfind("could not unmarshal API error: ", 0) == 0;
  }
  EXPECT_TRUE(logged);

  // Two records are the same error when status and text agree.
  auto a = std::make_shared<Error>();
  a->Title = "t";
  a->StatusCode = 400;
  // A copy at a different address, so the match that follows cannot rest on pointer identity.
  auto b = std::make_shared<Error>(*a);
  EXPECT_TRUE(base::Is(base::error(a), base::error(b)));
  b->StatusCode = 401;
  EXPECT_FALSE(base::Is(base::error(a), base::error(b)));
}

// With tracing on, a password that is set or handed back reaches the caller and the platform but
// no log line.
TEST(IAMTrace, PasswordsAreInNoLogLine) {
  // Two distinct values, so a leak can be traced to the password that was set or the one that was
  // issued.
  const std::string set = "Set-Pa55word-0123456789", issued = "Issued-Pa55word-9876543210";
  auto api = FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  api->Reply("POST", kUsers + "/u-1/set-password", "", 204);
  // The reply is registered under the bare path although the client adds ?sendEmail=false, so the
  // query plays no part in finding it.
  api->Reply("POST", kUsers + "/u-1/reset-password", R"({"newPassword":")" + issued + R"("})");
  auto logs = base::log::NewCapture(base::log::Level::Debug);
  // Needs its own client because the fixture's session is made without HTTP tracing.
  auto client = Client(session::testing::NewSession(
      api->server(), {session::WithLog(logs.logger), session::WithHTTPTracing(true)}));

  ASSERT_EQ(client->SetUserPassword(base::Background(), {.IdentityID = "u-1", .NewPassword = set}),
            nullptr);
  auto [reset, err] = client->ResetUserPassword(base::Background(), {.IdentityID = "u-1"});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(reset.NewPassword, issued);
  // The password must go out unmasked: masking is for the log alone and must not alter the
  // request, just as the line above shows for the result.
  EXPECT_EQ(api->Requests().at(0).Body, R"({"newPassword":")" + set + R"("})");

  int dumps = 0;
  for (const auto& e : logs.capture->Entries()) {
    std::string all = e.message;
    // Fields are joined to the message so that a password is found in whichever of them it
    // appears.
    for (const auto& f : e.fields) all += " " + f.key + "=" + f.value.Text();
    for (const auto& secret : {set, issued}) {
      // Searching without the first four characters also catches a value that was masked only at
      // its start: for the first password the needle is Pa55word-0123456789.
      EXPECT_EQ(all.find(secret.substr(4)), std::string::npos) << all;
    }
    if (all.find("\"newPassword\":") != std::string::npos) ++dumps;
  }
  // Guards against an empty pass. With tracing off or the bodies left out, no password would be
  // found either, so the key must turn up in exactly two entries.
  EXPECT_EQ(dumps, 2) << "the request that sets one and the answer that issues one are traced";
}

}  // namespace
}  // namespace iam
