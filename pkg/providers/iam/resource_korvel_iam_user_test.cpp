// The user resource through both servings against the IAM fake: its life, the normalised
// attributes, the grants compared order-free, refusals with their tips, a failed lock after the
// create, and grant texts that no longer decode.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/iam/suite_test.h"

namespace providers::iam::testing {
namespace {

using korvel::testing::Errors;
using korvel::testing::JSONOf;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;
using korvel::testing::Str;
using korvel::testing::Value;

// The expected request lists are built from these paths, and so are the patterns that select or
// fail requests, so a changed admin root reaches them all.
const std::string kUsers = std::string(kAdminRoot) + "/ui-identities";
// The fake gives this id to the first user it creates. A refused create does not use it up, so a
// test may have creates refused first and still find its user here.
const std::string kUser = kUsers + "/F-CO-1";

// Grants as configured (group 3 before 7) and as the platform lists them (7 before 3, the
// sub-groups likewise), both in the canonical form.
const std::string kGrants =
    R"([{"groupId":3,"isBlocked":false,"roleId":14,"subGroups":[{"groupId":31,"isBlocked":true},)"
    R"({"groupId":32,"isBlocked":false,"roleId":5}]},{"groupId":7,"isBlocked":false,"roleId":12}])";
// Holds the same grants as kGrants, so a plan from one to the other must come out as no change.
const std::string kListedGrants =
    R"([{"groupId":7,"isBlocked":false,"roleId":12},{"groupId":3,"isBlocked":false,"roleId":14,)"
    R"("subGroups":[{"groupId":32,"isBlocked":false,"roleId":5},{"groupId":31,"isBlocked":true}]}])";

// The configuration with some attributes changed (a null drops one).
std::string userConfig(const std::map<std::string, nlohmann::json>& changes = {}) {
  nlohmann::json c = {{"first_name", "Ada"},        {"last_name", "Lovelace"},
                      {"email", "Ada@Example.com"}, {"country", "UK"},
                      {"phone", "617.555.1234"},    {"enable_tfa", false},
                      {"auth_grants_json", kGrants}};
  for (const auto& [key, value] : changes) {
    if (value.is_null()) {
      c.erase(key);
    } else {
      // A change replaces the whole value. The grants are a JSON text inside a string attribute,
      // so dump() escapes them rather than nesting an array.
      c[key] = value;
    }
  }
  return c.dump();
}

// Fixture for the resource tests: the suite's base supplies the plugin, the recorded API and the
// fake, and this class adds a harness that plans and applies against them. Tests pass the state
// from one step to the next themselves, since the harness calls take it as an argument.
class UserResource : public IAMSuite {
 protected:
  UserResource() : IAMSuite("korvel_iam_user", Kind::Resource) {}
  void SetUp() override {
    IAMSuite::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so this one
    // must stop too before it dereferences provider_.
    if (IsSkipped() || HasFatalFailure()) return;
    // The state functions plan normalised texts, which the apply answers and a refresh keeps
    // while the platform's letter case and grant order are the same to the suppressors.
    res_ = std::make_unique<ResourceHarness>(
        *provider_, "korvel_iam_user",
        std::vector<std::string>{"email", "secondary_email", "phone", "mobile_phone",
                                 "auth_grants_json"});
  }
  // Valid once SetUp has run to its end. GoogleTest does not enter a test body after a skip or a
  // fatal failure in SetUp, so the bodies need no check.
  ResourceHarness& r() { return *res_; }
  // Whether the configuration's plan over the state changes the grants.
  bool grantsChange(const Value& state, const std::string& grants, const std::string& name) {
    // This only plans, so neither the state nor the fake's user moves and calls can follow one
    // another in any order. The other attributes go back to the base configuration, which doesn't
    // matter because only the grants are compared.
    auto planned = r().Plan(state, r().Config(userConfig({{"auth_grants_json", grants}})), name);
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_TRUE(planned.errors().empty()) << name;
    // Compares the texts, not the parsed JSON: equal grants in another order count as unchanged
    // only if the plan puts the stored text back.
    return Str(planned.value, "auth_grants_json") != Str(state, "auth_grants_json");
  }

  // Built in SetUp and not in the constructor, because it needs the provider that the base SetUp
  // leaves ready.
  std::unique_ptr<ResourceHarness> res_;
};

// One user goes through its whole life, each step starting from the state the last one returned.
// userConfig starts from the base each time, so once the phone has changed, the later steps must
// repeat it; otherwise they would plan a phone change as well and send an extra info update.
TEST_P(UserResource, CreatedWithGrantsUpdatedImportedDestroyed) {
  Value state = r().Run({{
      .name = "create",
      .config = userConfig(),
      .state = {{"id", "F-CO-1"},
                {"phone", "(617) 555-1234"},
                {"email", "ada@example.com"},
                {"user_name", "Ada@Example.com"},
                {"time_zone", "GMT"},
                {"session_timeout", "64800"},
                {"lock", "false"},
                {"is_locked", "false"},
                {"auth_grants_json", kGrants}},
      .requests = std::vector<std::string>{"POST " + kUsers, "GET " + kUser},
  }});
  auto created = api_->RequestsTo("POST", kUsers).at(0);
  EXPECT_EQ(created.RawQuery, "sendEmail=true");
  auto body = nlohmann::json::parse(created.Body);
  // The canonical phone lives in the plan and the state only: the state above reads (617) 555-1234
  // while the request carries the dots.
  EXPECT_EQ(body["phone"], "617.555.1234") << "sent as configured";
  EXPECT_EQ(body["email"], "Ada@Example.com");
  // The 64800 in the state above therefore comes from the read after the create, not from the
  // configuration.
  EXPECT_FALSE(body.contains("sessionTimeOut")) << "unset is not sent";
  // Parsed JSON ignores the order of members but not of array entries, so this also fixes the
  // order in which the grants are sent.
  EXPECT_EQ(body["authGrants"], nlohmann::json::parse(kGrants));
  // The configuration says nothing about notifications, yet the create still sends the whole block
  // with everything off.
  EXPECT_EQ(body["notifications"],
            nlohmann::json::parse(R"({"enableEmailNotifications":false,"options":{)"
                                  R"("newUserNotification":false,"passwordExpiry":false,)"
                                  R"("proactive":[],"upgrade":[]}})"));
  EXPECT_EQ(api_->RequestsTo("GET", kUser).at(0).RawQuery,
            "actions=false&authGrants=true&notifications=false");

  // Formatting, letter case and order are no changes.
  r().ExpectNoChange(state, r().Config(userConfig({{"phone", "(617) 555 1234"}})), "punctuation");
  r().ExpectNoChange(state, r().Config(userConfig({{"email", "ADA@example.COM"}})), "case");
  EXPECT_FALSE(grantsChange(state, kListedGrants, "platform order"));
  EXPECT_FALSE(grantsChange(
      state,
      R"([{"groupId":7,"isBlocked":false,"roleId":12,"subGroups":[]},{"groupId":3,"roleId":14,)"
      R"("isBlocked":false,"subGroups":[{"groupId":32,"roleId":5},{"isBlocked":true,"groupId":31}]}])",
      "empty sub-groups, members reordered"));
  // Group 7 is listed first here as well, so this shows that ignoring the order doesn't hide a
  // real difference: group 3 has lost sub-groups 31 and 32.
  EXPECT_TRUE(grantsChange(state,
                           R"([{"groupId":7,"isBlocked":false,"roleId":12},{"groupId":3,)"
                           R"("isBlocked":false,"roleId":14}])",
                           "sub-groups removed"));
  // The one difference is the blocked flag of group 7, which goes from false to true.
  EXPECT_TRUE(grantsChange(state,
                           R"([{"groupId":7,"isBlocked":true,"roleId":12},{"groupId":3,)"
                           R"("isBlocked":false,"roleId":14,"subGroups":[{"groupId":31,)"
                           R"("isBlocked":true},{"groupId":32,"isBlocked":false,"roleId":5}]}])",
                           "blocked"));
  // Group 7 has no role here, where the state has role 12; a missing role must not pass for an
  // unchanged one.
  EXPECT_TRUE(grantsChange(state,
                           R"([{"groupId":7,"isBlocked":false},{"groupId":3,)"
                           R"("isBlocked":false,"roleId":14,"subGroups":[{"groupId":31,)"
                           R"("isBlocked":true},{"groupId":32,"isBlocked":false,"roleId":5}]}])",
                           "role removed"));

  // The phone's digits and the lock change: the info update, the lock, one read.
  state = r().Run(
      {{.name = "phone and lock",
        .config =
            userConfig({{"phone", "617-555-9999"}, {"lock", true}, {"email", "ada@example.com"}}),
        .state = {{"phone", "(617) 555-9999"}, {"lock", "true"}},
        .requests = std::vector<std::string>{"PUT " + kUser + "/basic-info",
                                             "POST " + kUser + "/lock", "GET " + kUser}}},
      state);
  // This step did read the user back, so the status is the platform's own.
  EXPECT_EQ(Str(state, "is_locked"), "true");
  auto info = nlohmann::json::parse(api_->RequestsTo("PUT", kUser + "/basic-info").at(0).Body);
  EXPECT_EQ(info["phone"], "617-555-9999");
  EXPECT_EQ(info["uiUserName"], "Ada@Example.com") << "the stored login";
  EXPECT_EQ(info["email"], "ada@example.com") << "the stored address";
  // The create left this field out, but the update sends the value that the first read stored, as
  // a number although the state shows it as text.
  EXPECT_EQ(info["sessionTimeOut"], 64800) << "the platform's value, kept";
  EXPECT_EQ(fake_.UserOf("F-CO-1")->at("isLocked"), true);

  // Only the lock: nothing is read back; the plan already gave is_locked the new status.
  state = r().Run({{.name = "unlock",
                    .config = userConfig({{"phone", "617-555-9999"}, {"lock", false}}),
                    .state = {{"lock", "false"}, {"is_locked", "false"}},
                    .requests = std::vector<std::string>{"POST " + kUser + "/unlock"}}},
                  state);
  // With no read in this step, is_locked in the state is only what the plan predicted; the fake's
  // record shows that the prediction came true.
  EXPECT_EQ(fake_.UserOf("F-CO-1")->at("isLocked"), false);

  // Already in canonical form, so the same text serves as the configuration and as the expected
  // state.
  const std::string fewer = R"([{"groupId":7,"isBlocked":false,"roleId":12}])";
  state = r().Run(
      {{.name = "grants",
        .config = userConfig({{"phone", "617-555-9999"}, {"auth_grants_json", fewer}}),
        .state = {{"auth_grants_json", fewer}},
        .requests = std::vector<std::string>{"PUT " + kUser + "/auth-grants", "GET " + kUser}}},
      state);

  // Another address is refused before anything is sent, and the state keeps the old one.
  api_->Reset();
  // The result goes into its own variable, so the destroy below still starts from the state before
  // the refusal.
  auto moved = r().Change(state,
                          r().Config(userConfig({{"phone", "617-555-9999"},
                                                 {"auth_grants_json", fewer},
                                                 {"email", "ada@elsewhere.org"}})),
                          "email");
  EXPECT_EQ(Errors(moved.diags),
            std::vector<std::string>{"failed to update user: cannot change email address"});
  // This holds only because the Reset above dropped the requests of the earlier steps. The fake's
  // user survives the Reset, as the import below needs it.
  EXPECT_TRUE(api_->Requests().empty());
  EXPECT_EQ(Str(moved.state, "email"), "ada@example.com");

  // An import stores the platform's letter case.
  r().Run({{.name = "import",
            .import_id = "F-CO-1",
            .state = {{"first_name", "Ada"},
                      {"email", "Ada@Example.com"},
                      {"phone", "(617) 555-9999"},
                      {"country", "UK"},
                      {"address", "TBD"},
                      {"lock", "false"},
                      {"auth_grants_json", fewer}}}});
  // The import's state was discarded; the destroy works on the state left by the grants step.
  r().Run({{.name = "destroy",
            .destroy = true,
            .requests = std::vector<std::string>{"DELETE " + kUser}}},
          state);
  EXPECT_FALSE(fake_.UserOf("F-CO-1"));
  // Importing an id the platform no longer has must be an error, not an empty state.
  r().Run({{.name = "gone", .import_id = "F-CO-1", .error = "failed to fetch user: get user: "}});
}

// A lock taken from another resource made in the same apply is unknown at plan, and reads as
// false there: the lock status is planned unknown even over an unlocked user.
TEST_P(UserResource, ALockUnknownAtPlan) {
  // The user starts unlocked, which is the case where reading an unknown lock as false would look
  // like no change.
  Value state = r().Run({{.name = "create", .config = userConfig()}});
  // The order matters: the first pass locks the unlocked user and the second unlocks it again, so
  // both passes make a real change.
  for (bool lock : {true, false}) {
    SCOPED_TRACE(lock);
    const Value config = r().Config(userConfig({{"lock", lock}}));
    // The plan sees the lock as unknown and the apply then gets the configuration with its real
    // value.
    auto out = r().ChangeWithUnknowns(state, korvel::testing::WithUnknown(config, {"lock"}), config,
                                      "lock unknown at plan");
    ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
    // In the first pass a planned "false" would contradict the "true" that the apply ends with.
    EXPECT_TRUE(out.planned.GetAttr("is_locked").IsUnknown());
    EXPECT_EQ(Str(out.state, "is_locked"), lock ? "true" : "false");
    EXPECT_EQ(fake_.UserOf("F-CO-1")->at("isLocked"), lock);
    r().ExpectNoChange(out.state, config, "after");
    // Hands the locked user on to the second pass.
    state = out.state;
  }
}

TEST_P(UserResource, AFailedLockLeavesTheCreatedUserTracked) {
  // The final 1 limits the fault to one request, so the lock sent further down goes through.
  api_->Fail("POST", kUsers + "/{id}/lock", 500,
             R"({"type":"/iam/error","title":"Internal Server Error","detail":"lock failed"})", 1);
  auto out = r().Change(r().Null(), r().Config(userConfig({{"lock", true}})), "create locked");
  ASSERT_EQ(Errors(out.diags).size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test. The API's JSON
  // body follows and is not pinned.
  EXPECT_EQ(Errors(out.diags)[0].rfind("lock user: API error: \n{", 0), 0u) << Errors(out.diags)[0];
  // Without the id in the state, a later run would know nothing of this user and would create
  // another.
  EXPECT_EQ(Str(out.state, "id"), "F-CO-1") << "the user the platform holds is in the state";
  ASSERT_TRUE(fake_.UserOf("F-CO-1"));

  // The next run finds it unlocked and locks it; a destroy then removes it.
  Value state = r().Refresh(out.state).state;
  // The refresh takes the lock from the platform, so the configured true shows up as a change and
  // the next step has something to send.
  EXPECT_EQ(Str(state, "lock"), "false");
  // The list is the whole traffic expected: a second create would fail the step.
  state = r().Run({{.name = "lock again",
                    .config = userConfig({{"lock", true}}),
                    .requests = std::vector<std::string>{"POST " + kUser + "/lock"}}},
                  state);
  r().Run({{.name = "destroy", .destroy = true}}, state);
  EXPECT_FALSE(fake_.UserOf("F-CO-1"));
}

TEST_P(UserResource, RefusalsCarryTheLookupTip) {
  // Starts with a line break because the tip stands on its own line after the API's error.
  const std::string tip =
      "\nTip: Use the \"korvel_iam_countries\" data source to get possible values for "
      "\"country\"";
  auto refused =
      r().PlanAndApplyErrors(r().Null(), r().Config(userConfig({{"country", "Atlantis"}})), "c");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind("failed to create user: create user: API error: \n{", 0), 0u);
  // Together with the prefix above this frames the message: the tip must come last, whatever the
  // API's body in between says.
  EXPECT_TRUE(refused[0].ends_with(tip)) << refused[0];
  EXPECT_FALSE(fake_.UserOf("F-CO-1"));

  // No grants: the client's check refuses them, and no tip fits.
  EXPECT_EQ(r().PlanAndApplyErrors(r().Null(), r().Config(userConfig({{"auth_grants_json", ""}})),
                                   "no grants"),
            std::vector<std::string>{
                "failed to create user: create user: struct validation:\nauthGrants: cannot be "
                "blank.\n"});

  Value state = r().Run({{.name = "create", .config = userConfig()}});
  // Two attributes change and only the country is bad. The city is there to show that a refused
  // update stores none of the planned values.
  auto out = r().Change(state, r().Config(userConfig({{"country", "Atlantis"}, {"city", "X"}})),
                        "update refused");
  ASSERT_EQ(Errors(out.diags).size(), 1u);
  EXPECT_EQ(
      Errors(out.diags)[0].rfind("failed to update user: update user info: API error: \n{", 0), 0u);
  EXPECT_TRUE(Errors(out.diags)[0].ends_with(tip));
  EXPECT_EQ(Str(out.state, "country"), "UK") << "the prior values stay";
  // If the new city were stored although the platform refused it, the next plan would see no
  // difference and the city would not be sent.
  EXPECT_NE(Str(out.state, "city"), "X");

  api_->Fail("PUT", kUser + "/auth-grants", 403, R"({"title":"Forbidden","detail":"no"})", 1);
  // Starts again from the created state and changes the grants alone, so the request that fails is
  // the grants update and not the info update.
  out = r().Change(
      state, r().Config(userConfig({{"auth_grants_json", R"([{"groupId":9,"isBlocked":false}])"}})),
      "grants refused");
  ASSERT_EQ(Errors(out.diags).size(), 1u);
  EXPECT_EQ(
      Errors(out.diags)[0].rfind("failed to update user AuthGrants: update user auth grants: ", 0),
      0u);
  EXPECT_EQ(Str(out.state, "auth_grants_json"), kGrants) << "the prior grants stay";

  api_->Fail("DELETE", kUser, 500, R"({"title":"Internal Server Error"})", 1);
  auto kept = r().Remove(state, "destroy refused");
  ASSERT_EQ(Errors(kept.diags).size(), 1u);
  EXPECT_EQ(Errors(kept.diags)[0].rfind("could not remove user: remove user: API error: ", 0), 0u);
  // After a refused removal the platform still holds the user, which is why the error has to reach
  // the caller.
  EXPECT_TRUE(fake_.UserOf("F-CO-1"));
}

TEST_P(UserResource, GrantTextsAreValidatedAndFaultsAreDiagnostics) {
  // Each pair is a text and the start of its error. An empty array and a JSON null both count as
  // no entries, "x" fails to parse, and "seven" parses but is a string where the group id is a
  // number. The last text stops before the field's name, which is left open.
  for (const auto& [grants, error] : std::vector<std::pair<std::string, std::string>>{
           {"[]", "auth_grants_json must contain at least one entry"},
           {"null", "auth_grants_json must contain at least one entry"},
           {"x",
            "auth_grants_json is not valid: invalid character 'x' looking for beginning of "
            "value"},
           {R"([{"groupId":"seven"}])",
            "auth_grants_json is not valid: json: cannot unmarshal string into Go struct "
            "field "}}) {
    auto errors = r().PlanAndApplyErrors(
        r().Null(), r().Config(userConfig({{"auth_grants_json", grants}})), grants);
    ASSERT_EQ(errors.size(), 1u) << grants;
    EXPECT_EQ(errors[0].rfind(error, 0), 0u) << errors[0];
  }
  // All four texts were refused before a request was made.
  EXPECT_TRUE(api_->Requests().empty());

  // Texts that never met the validator (a stored one, one known only at apply) end the plan
  // with a diagnostic; the plugin goes on serving.
  Value state = r().Run({{.name = "create", .config = userConfig()}});
  // WithAttr leaves the original state as it was; the raw request and the last check below still
  // use it.
  Value bad = state.WithAttr("auth_grants_json", Value::String("{bad"));
  // The configuration is valid, so the one error can come only from the stored text, as its
  // "previous value" wording confirms.
  auto planned = r().Plan(bad, r().Config(userConfig()), "stored text");
  ASSERT_EQ(planned.errors().size(), 1u);
  EXPECT_EQ(
      planned.errors()[0].rfind(
          R"(previous value for "auth_grants_json": "{bad" is not valid: invalid character)", 0),
      0u)
      << planned.errors()[0];

  // The request is built by hand and sent straight to the plan call, with no validation before it,
  // so "x" reaches the plan the way a value known only at apply would.
  korvel::testing::tf::PlanResourceChangeRequest req;
  req.type_name = "korvel_iam_user";
  req.prior_state = r().Encode(state);
  req.config = r().Encode(r().Config(userConfig({{"auth_grants_json", "x"}})));
  req.proposed_new_state = req.config;
  auto resp = provider_->PlanResourceChange(req);
  // Here the message names "auth_grants", unlike the validator's errors above, which start with
  // auth_grants_json.
  EXPECT_EQ(Errors(resp.diagnostics),
            std::vector<std::string>{R"("auth_grants": "x" is not valid: invalid character 'x' )"
                                     R"(looking for beginning of value)"});
  // The same plugin process must still answer properly after both failed plans.
  r().ExpectNoChange(state, r().Config(userConfig()), "still serving");
}

// Only a number of exactly ten digits is rewritten. These have eleven and seven, so the state
// keeps them as written, while the second address is still put in lower case.
TEST_P(UserResource, PhonesOfOtherLengthsKeepEveryDigit) {
  Value state = r().Run({{.name = "create",
                          .config = userConfig({{"phone", "+1 617 555 1234"},
                                                {"mobile_phone", "555-1234"},
                                                {"secondary_email", "Second@Example.com"}}),
                          .state = {{"phone", "+1 617 555 1234"},
                                    {"mobile_phone", "555-1234"},
                                    {"secondary_email", "second@example.com"}}}});
  // The eleventh digit counts.
  auto planned = r().Plan(state,
                          r().Config(userConfig({{"phone", "+1 617 555 1235"},
                                                 {"mobile_phone", "555-1234"},
                                                 {"secondary_email", "Second@Example.com"}})),
                          "eleventh digit");
  // The first ten digits, 1617555123, are the same in both numbers. A comparison cut off at ten
  // would lose this change.
  EXPECT_EQ(Str(planned.value, "phone"), "+1 617 555 1235");
  // The texts differ from the stored ones but the digits don't: 16175551234 and 5551234 on both
  // sides.
  r().ExpectNoChange(state,
                     r().Config(userConfig({{"phone", "1-617-555-1234"},
                                            {"mobile_phone", "5551234"},
                                            {"secondary_email", "second@example.com"}})),
                     "same digits, other case");
}

// Grants as users write them (a role 0 or null, empty or null sub-groups, the blocked flag left
// out, the names the platform lists), each applied over the one before: the state function and
// the read put them in one canonical form, so every apply settles with an empty plan.
TEST_P(UserResource, GrantsAsUsersWriteThemSettle) {
  Value state = r().Run({{.name = "create", .config = userConfig()}});
  // The first text takes the roles away, the second brings 14 and 12 back, and the third drops
  // group 7 and adds a sub-group, so each apply has a real difference to carry out.
  const std::vector<std::pair<const char*, std::string>> written = {
      {"a role of 0 and a null role", R"([{"groupId":3,"isBlocked":false,"roleId":0},)"
                                      R"({"groupId":7,"isBlocked":false,"roleId":null}])"},
      {"blocked flag left out, empty and null sub-groups",
       R"([{"groupId":3,"roleId":14,"subGroups":[]},{"groupId":7,"roleId":12,"subGroups":null}])"},
      {"the names the platform lists",
       R"([{"groupId":3,"groupName":"three","isBlocked":false,"roleId":14,"roleName":"admin",)"
       R"("roleDescription":"all","subGroups":[{"groupId":31,"groupName":"sub","isBlocked":true}]}])"},
  };
  // The state is handed from case to case, so these are updates of one user and not three creates.
  for (const auto& [name, grants] : written) {
    SCOPED_TRACE(name);
    state = r().Run({{.name = name, .config = userConfig({{"auth_grants_json", grants}})}}, state);
  }
}

// Runs each test of the fixture once per serving; a new TEST_P on UserResource is picked up here
// without further changes.
INSTANTIATE_TEST_SUITE_P(Serving, UserResource, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

// Fixture that starts the plugin with debug logging on, so that its stderr holds the entries the
// test looks for. The variable goes through the constructor because it belongs to the plugin's
// environment.
class UserLog : public IAMSuite {
 protected:
  UserLog() : IAMSuite("korvel_iam_user", Kind::Resource, {{"TF_LOG", "DEBUG"}}) {}
  // The plugin's log line with the message (empty when there is none).
  std::string line(const std::string& message) {
    // The closing quote is part of the key, so a longer message that merely starts with this one
    // does not match.
    const std::string key = R"("@message":")" + message + R"(")";
    std::string log = provider_->StderrWith(key);
    size_t at = log.find(key);
    if (at == std::string::npos) return {};
    size_t begin = log.rfind('\n', at);
    // No line break before the match means the entry is the first line of the log; otherwise the
    // line starts one character after the break.
    begin = begin == std::string::npos ? 0 : begin + 1;
    // If the last line has no line break, find returns npos and substr cuts the huge count down to
    // the end of the text.
    return log.substr(begin, log.find('\n', at) - begin);
  }
};

TEST_P(UserLog, EntriesNameTheFunctionAndCarryTheError) {
  // This fixture has no harness of its own, so the test builds one, naming just the normalised
  // attributes that its configuration sets.
  ResourceHarness r(*provider_, "korvel_iam_user", {"email", "phone", "auth_grants_json"});
  // One refused create is enough to produce both entries: the one at the start and the one for the
  // failure.
  auto errors =
      r.PlanAndApplyErrors(r.Null(), r.Config(userConfig({{"country", "Atlantis"}})), "refused");
  ASSERT_EQ(errors.size(), 1u);
  std::string started = line("Creating User");
  // Checks fragments and not the whole line, so the order of the fields and the timestamps don't
  // matter. A missing entry gives an empty line, which fails here too.
  EXPECT_NE(started.find(R"("IAM":"resourceIAMUserCreate")"), std::string::npos) << started;
  std::string failed = line("failed to create user");
  EXPECT_NE(failed.find(R"("@level":"error")"), std::string::npos) << failed;
  EXPECT_NE(failed.find(R"("IAM":"resourceIAMUserCreate")"), std::string::npos) << failed;
  EXPECT_NE(failed.find(R"("error":"create user: API error: )"), std::string::npos) << failed;
}

// The plugin's own log: through the test host only.
INSTANTIATE_TEST_SUITE_P(Serving, UserLog, ::testing::Values(Serving::TestHost),
                         korvel::testing::ServingName);

TEST(UserHelpers, CanonicalPhone) {
  // Exactly ten digits give the form (617) 555-1234, whatever stands between or around them,
  // letters included. With nine, eleven or no digits the text comes back unchanged, punctuation
  // and all.
  for (const auto& [in, want] : std::vector<std::pair<std::string, std::string>>{
           {"6175551234", "(617) 555-1234"},
           {"617.555.1234", "(617) 555-1234"},
           {"(617) 555-1234", "(617) 555-1234"},
           {"tel: 617 555 1234 (work)", "(617) 555-1234"},
           {"617-555-123", "617-555-123"},
           {"+1 (617) 555-1234", "+1 (617) 555-1234"},
           {"61755512345", "61755512345"},
           {"", ""},
           {"no digits", "no digits"},
       }) {
    EXPECT_EQ(canonicalPhone(in), want) << in;
  }
}

// sortAuthGrants must be stable: it orders by group id, and grants of the same group stay in the
// order they were given, in the sub-groups too.
TEST(UserHelpers, GrantsOfOneGroupKeepTheirOrder) {
  // Enough grants that an unstable sort would move them.
  std::vector<api::AuthGrantRequest> grants;
  // The groups run 0, 1, 2, 0, 1, 2 and so on, twenty grants each, and the role rises with the
  // position. Within a group, rising roles therefore mean that the input order was kept.
  for (int64_t i = 0; i < 60; ++i) grants.push_back({.GroupID = (i * 7) % 3, .RoleID = i});
  // Added last but with the lowest group id, so it must move to the front. Its sub-groups 9, 8, 9
  // carry the roles 1, 2, 3 and must come out as 8, 9, 9 with the roles 2, 1, 3.
  grants.push_back(
      {.GroupID = -1,
       .Subgroups = {
           {.GroupID = 9, .RoleID = 1}, {.GroupID = 8, .RoleID = 2}, {.GroupID = 9, .RoleID = 3}}});
  sortAuthGrants(grants);
  ASSERT_EQ(grants.size(), 61u);
  EXPECT_EQ(grants[0].GroupID, -1);
  ASSERT_EQ(grants[0].Subgroups.size(), 3u);
  EXPECT_EQ(grants[0].Subgroups[0].RoleID, 2);
  EXPECT_EQ(grants[0].Subgroups[1].RoleID, 1);
  EXPECT_EQ(grants[0].Subgroups[2].RoleID, 3);
  // Starts at 2 so that the first pair is entries 1 and 2. Entry 0 is group -1, which has no role,
  // and the comparison dereferences the roles.
  for (size_t i = 2; i < grants.size(); ++i) {
    const auto& a = grants[i - 1];
    const auto& b = grants[i];
    EXPECT_TRUE(a.GroupID < b.GroupID || (a.GroupID == b.GroupID && *a.RoleID < *b.RoleID))
        << "position " << i;
  }
}

TEST(UserHelpers, ErrorAdvice) {
  // The tips have no leading line break here, unlike at the end of a diagnostic, where one sets
  // them apart from the error.
  const std::string langs =
      "Tip: Use the \"korvel_iam_supported_langs\" data source to get possible values for "
      "\"preferred_language\"";
  const std::string contacts =
      "Tip: Use the \"korvel_iam_contact_types\" data source to get possible values for "
      "\"contact_type\"";
  const std::string countries =
      "Tip: Use the \"korvel_iam_countries\" data source to get possible values for \"country\"";
  const std::string timeouts =
      "Tip: Use the \"korvel_iam_timeout_policies\" data source to get possible values for "
      "\"session_timeout\"";
  const std::string states =
      "Tip: Use the \"korvel_iam_states\" data source to get possible values for \"state\"";
  // Field names are recognised both as the API writes them and as separate words, in any letter
  // case shown. When a text names both state and country, the country's tip wins, so the order of
  // the checks matters. "statement" and "countryside" get no tip: only whole words count.
  for (const auto& [text, want] : std::vector<std::pair<std::string, std::string>>{
           {"invalid preferredLanguage", langs},
           {"Preferred language is wrong", langs},
           {"bad contactType", contacts},
           {"Contact Type unknown", contacts},
           {"state and Country do not match", countries},
           {"sessionTimeOut must be set", timeouts},
           {"Session timeout too long", timeouts},
           {"session time out too long", timeouts},
           {"unknown State", states},
           {"statement invalid; countryside", ""},
           {"nothing to say", ""},
       }) {
    EXPECT_EQ(resourceIAMUserErrorAdvice(base::New(text)), want) << text;
  }
  // No error at all gives no advice, so a null error must be handled before its text is read.
  EXPECT_EQ(resourceIAMUserErrorAdvice(nullptr), "");
}

}  // namespace
}  // namespace providers::iam::testing
