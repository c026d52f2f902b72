// Every operation of the client against the loopback fake API: what it sends, which answers
// count as success, the Error record of a refusal, the checks of a blank request and the
// filters of the list reads.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/snarv/snarv.h"
#include "base/fmt/fmt.h"
#include "base/log/log.h"

namespace snarv {
namespace {

using session::testing::FakeAPI;
using session::testing::RecordedRequest;

// Texts that a path must carry inside one segment each.
const std::string kPolicy = "p/1?x#y%z";
// The slash, question mark, hash and percent sign become %2F, %3F, %23 and %25. Unescaped, the
// slash would split the segment, the question mark would start a query and the percent sign would
// read as an escape.
const std::string kPolicyOnWire = "p%2F1%3Fx%23y%25z";
// Carries the same four reserved characters as kPolicy but other letters and digits, so a path
// that swaps the policy and the object's identifier cannot match the expected target.
const std::string kID = "id/2?#%";
const std::string kIDOnWire = "id%2F2%3F%23%25";

// A document with what the session must neither round through doubles nor leave unescaped.
const base::json::RawMessage kPayload(
    "{ \"n\": 9007199254740993,\n  \"s\": \"<a&b>\", \"list\": [ 1.10, -0, 1e400 ] }");
// The blanks between tokens are gone and the three HTML characters are escaped, while each number
// keeps its spelling. 9007199254740993 is 2^53 + 1, which a double would round to
// 9007199254740992; 1.10 would lose its zero, and 1e400 is beyond a double's range.
const std::string kPayloadOnWire =
    R"({"n":9007199254740993,"s":"\u003ca\u0026b\u003e","list":[1.10,-0,1e400]})";

// One answer that every result type decodes: a document, each list key, the typed records.
const std::string kAnswer =
    R"({"actionId":"a1","botId":"b1","customBotCategoryId":"c1","sequence":["c2","c1"],)"
    R"("actions":[],"bots":[],"categories":[],"challengeActions":[],"conditionalActions":[],)"
    R"("customClients":[],"customDenyActions":[],"detections":[],"operations":[],)"
    R"("recategorizedBots":[],"responseActions":[],"serveAlternateActions":[]})";

// The body claims status 418, which no test answers with, so a record that shows the real status
// must have taken it from the HTTP answer and not from this member.
const std::string kProblem =
    R"({"type":"https://problems.example/bot","title":"Invalid Input","detail":"bad value",)"
    R"("status":418})";
// The record's text puts the title first, then the type, then the detail. The status is no part of
// it, which is why the tests compare StatusCode separately.
const std::string kProblemText =
    "Title: Invalid Input; Type: https://problems.example/bot; Detail: bad value";

// What a call gave: its error and its result encoded as JSON.
struct Outcome {
  // Null on success. The result is then the encoded value, or empty when the operation gives
  // nothing but an error.
  base::error err;
  std::string result;
};
using Caller = std::function<Outcome(Snarv&, const base::Context&)>;

// Brings results of different types to one form, so that a single loop can compare all operations.
template <class Resp>
Outcome outcome(base::Result<Resp> r) {
  // On failure the value is dropped, so a test cannot mistake a half-filled result for an answer.
  // A failure to encode a good value, by contrast, comes out below as the outcome's own error.
  if (r.err) return {r.err, ""};
  auto [text, err] = base::json::Marshal(r.value);
  return {err, text};
}
// Overload for operations that return an error without a value, such as RemoveCustomClient. The
// result stays empty even on success.
Outcome outcome(base::error err) {
  return {err, ""};
}

// Hides the request type behind Caller, so that operations with unrelated request records fit in
// one vector. The overloads of outcome pick the right conversion from the method's return type.
template <class M, class Req>
Caller caller(M method, Req req) {
  // Method and request are captured by value. The caller thus outlives the expression that built
  // it, and a later change to the original request does not reach it; op depends on this.
  return
      [method, req](Snarv& c, const base::Context& ctx) { return outcome((c.*method)(ctx, req)); };
}

// One operation with its calls and the expected traffic. The member order matters, because op and
// the hand-made case in everyOperation initialise it by position.
struct Case {
  std::string name;
  Caller filled;   // every field set, texts that need escaping
  Caller blank;    // every field zero; null where the operation has no check
  Caller refused;  // a text segment "..": null where the path takes none
  std::string method;
  std::string target;  // path and query as sent
  std::string body;    // as sent
  std::vector<int> accepted;
  std::string check;  // the blank request's failure after "struct validation: "
};

// The expectations of one row; the calls are made from the request.
struct Want {
  // The members that are often left out come with defaults: a row that gives just method, target
  // and body expects status 200 and has no check text.
  const char* method;
  std::string target;
  std::string body;
  std::vector<int> accepted = {200};
  std::string check;
};

// Turns one filled request into up to three calls: as given, zeroed, and with a dot segment. The
// segment argument points to the text member that fills a path segment; without it the case has no
// refused call.
template <class M, class Req>
Case op(std::string name, M method, Req req, Want want, std::string Req::*segment = nullptr) {
  // The filled call takes its copy of the request here, before the code below overwrites the
  // segment, so it still sends the good identifier.
  Case c{name,        caller(method, req), nullptr,       nullptr,   want.method,
         want.target, want.body,           want.accepted, want.check};
  // Decided at compile time: a request type without a Validate method leaves blank null, and the
  // tests then skip that step. Req{} has every number 0 and every text empty.
  if constexpr (requires { req.Validate(); }) c.blank = caller(method, Req{});
  if (segment != nullptr) {
    // Changes just this one member, so all other fields stay valid and the call passes the checks
    // for blank fields. The refusal must then come from building the path.
    req.*segment = "..";
    c.refused = caller(method, req);
  }
  return c;
}

// The scope that most targets start with; 43 and 7 match the ConfigID and Version that the
// requests below are filled with. It must be defined before P, which is built from it during the
// initialisation of this file's globals.
const std::string V = "/appsec/v1/configs/43/versions/7";
const std::string P = V + "/security-policies/" + kPolicyOnWire;
const std::string kVersionBlank = "ConfigID: cannot be blank; Version: cannot be blank.";
const std::string kPolicyBlank =
    "ConfigID: cannot be blank; SecurityPolicyID: cannot be blank; Version: cannot be blank.";

// Builds the expected check text. For the scope "policy" with ActionID it gives "ActionID: cannot
// be blank; ConfigID: cannot be blank; SecurityPolicyID: cannot be blank; Version: cannot be
// blank." The extra names may come in any order.
std::string blank(std::string scope, std::vector<std::string> more) {
  // The library's text: every failed field in byte order of its name.
  std::map<std::string, std::string> fields;
  // The map's values are never read. It serves to sort the names and to fold a name given twice
  // into one.
  fields["ConfigID"] = fields["Version"] = "";
  if (scope == "policy") fields["SecurityPolicyID"] = "";
  for (auto& f : more) fields[f] = "";
  std::string out;
  // The separator goes before every entry but the first, and the full stop is added once after the
  // loop.
  for (const auto& [k, _] : fields) {
    if (!out.empty()) out += "; ";
    out += k + ": cannot be blank";
  }
  return out + ".";
}

// The seven kinds of configuration object and the transactional endpoints share one form.
template <auto Get, auto List, auto Create, auto Update, auto Remove, class GetReq, class ListReq,
          class CreateReq, class UpdateReq, class RemoveReq>
void objectCases(std::vector<Case>& cases, const std::string& stem, const std::string& path,
                 std::string GetReq::*getID, std::string UpdateReq::*updateID,
                 std::string RemoveReq::*removeID, const std::string& idName, bool policy,
                 GetReq get, ListReq list, CreateReq create, UpdateReq update, RemoveReq remove) {
  // The same flag decides which scope fields the blank check has to name and, in the request
  // builders, whether the policy is filled in.
  std::string scope = policy ? "policy" : "version";
  std::string one = path + "/" + kIDOnWire;
  // Passing getID makes op add the call with a dot segment. The update and remove cases do the
  // same with their own member pointers, since each request is a separate type.
  cases.push_back(
      op("Get" + stem, Get, get, {"GET", one, "", {200}, blank(scope, {idName})}, getID));
  // The list request carries "f" as its filter, yet the expected target has no query. The blank
  // check names the scope alone, since a filter may be empty.
  cases.push_back(
      op("Get" + stem + "List", List, list, {"GET", path, "", {200}, blank(scope, {})}));
  // Creating posts to the collection path, so there is no identifier to check or to spoil. Success
  // is 201 here, and a plain 200 counts as a refusal.
  cases.push_back(op("Create" + stem, Create, create,
                     {"POST", path, kPayloadOnWire, {201}, blank(scope, {"JsonPayload"})}));
  // An update needs both the identifier, which fills the path, and the payload, which is the body,
  // so its blank request names both besides the scope.
  cases.push_back(op("Update" + stem, Update, update,
                     {"PUT", one, kPayloadOnWire, {200}, blank(scope, {idName, "JsonPayload"})},
                     updateID));
  // A removal succeeds with 204 alone and sends no body.
  cases.push_back(op("Remove" + stem, Remove, remove,
                     {"DELETE", one, "", {204}, blank(scope, {idName})}, removeID));
}

// Derives the five methods and their request types from the stem by token pasting, and the case
// names and the checked field's name by stringizing. The helpers scoped, created and updated may
// follow the macro, as their names are looked up where it is used, in everyOperation.
#define SNARV_OBJECT_CASES(cases, Stem, ID, path, policy)                                  \
  objectCases<&Snarv::Get##Stem, &Snarv::Get##Stem##List, &Snarv::Create##Stem,            \
              &Snarv::Update##Stem, &Snarv::Remove##Stem>(                                 \
      cases, #Stem, path, &Get##Stem##Request::ID, &Update##Stem##Request::ID,             \
      &Remove##Stem##Request::ID, #ID, policy, scoped<Get##Stem##Request>(policy, kID),    \
      scoped<Get##Stem##ListRequest>(policy, "f"), created<Create##Stem##Request>(policy), \
      updated<Update##Stem##Request>(policy), scoped<Remove##Stem##Request>(policy, kID))

// A request of the version or policy scope with its identifier (the record's last text).
template <class Req>
Req scoped(bool policy, std::string id) {
  // Starts from a zeroed record and fills what it has. Each requires test below is settled at
  // compile time, so one template serves records with different members, and the branches for
  // absent members are discarded.
  Req r;
  r.ConfigID = 43;
  r.Version = 7;
  if constexpr (requires { r.SecurityPolicyID; }) {
    // A policy request built with policy false would keep an empty SecurityPolicyID and fail its
    // check, so the flag has to agree with the request's scope.
    if (policy) r.SecurityPolicyID = kPolicy;
  }
  // The identifier goes to whichever of these members the record has. For list requests the same
  // member is the filter, which is why callers pass "f" there and kID elsewhere.
  if constexpr (requires { r.ActionID; }) r.ActionID = id;
  if constexpr (requires { r.CategoryID; }) r.CategoryID = id;
  if constexpr (requires { r.CustomClientID; }) r.CustomClientID = id;
  if constexpr (requires { r.BotID; }) r.BotID = id;
  if constexpr (requires { r.DetectionID; }) r.DetectionID = id;
  if constexpr (requires { r.OperationID; }) r.OperationID = id;
  return r;
}
// The empty identifier is harmless here, as the expected checks of the create cases that use this
// helper name no identifier.
template <class Req>
Req created(bool policy) {
  Req r = scoped<Req>(policy, "");
  r.JsonPayload = kPayload;
  return r;
}
// Serves settings documents as well as single objects: kID lands just in records with an
// identifier member, and the others ignore it.
template <class Req>
Req updated(bool policy) {
  Req r = scoped<Req>(policy, kID);
  r.JsonPayload = kPayload;
  return r;
}

// Builds the table that both EveryOperation and the logging test walk through. Each operation
// appears once, with its calls and the exact request it should send; a new operation needs a row
// here and a new total in EveryOperation.
std::vector<Case> everyOperation() {
  std::vector<Case> cases;
  // Configuration objects and transactional endpoints.
  SNARV_OBJECT_CASES(cases, ChallengeAction, ActionID, V + "/response-actions/challenge-actions",
                     false);
  SNARV_OBJECT_CASES(cases, ConditionalAction, ActionID,
                     V + "/response-actions/conditional-actions", false);
  SNARV_OBJECT_CASES(cases, CustomDenyAction, ActionID, V + "/response-actions/custom-deny-actions",
                     false);
  SNARV_OBJECT_CASES(cases, ServeAlternateAction, ActionID,
                     V + "/response-actions/serve-alternate-actions", false);
  SNARV_OBJECT_CASES(cases, CustomBotCategory, CategoryID, V + "/custom-bot-categories", false);
  SNARV_OBJECT_CASES(cases, CustomClient, CustomClientID, V + "/custom-clients", false);
  SNARV_OBJECT_CASES(cases, CustomDefinedBot, BotID, V + "/custom-defined-bots", false);
  SNARV_OBJECT_CASES(cases, TransactionalEndpoint, OperationID,
                     P + "/transactional-endpoints/bot-protection", true);

  // The secret travels in the body alone while ActionID fills the path. The angle brackets in
  // "k<1>" show that a plain text member is escaped in the same way as a raw payload.
  cases.push_back(
      op("UpdateGoogleReCaptchaSecretKey", &Snarv::UpdateGoogleReCaptchaSecretKey,
         UpdateGoogleReCaptchaSecretKeyRequest{
             .ConfigID = 43, .Version = 7, .ActionID = kID, .SecretKey = "k<1>"},
         {"PUT",
          V + "/response-actions/challenge-actions/" + kIDOnWire + "/google-recaptcha-secret-key",
          R"({"googleReCaptchaSecretKey":"k\u003c1\u003e"})",
          {204},
          blank("version", {"ActionID", "SecretKey"})},
         &UpdateGoogleReCaptchaSecretKeyRequest::ActionID));

  // A security policy's actions per kind of bot.
#define SNARV_ACTION_CASES(Stem, ID, sub)                                                        \
  cases.push_back(op("Get" #Stem, &Snarv::Get##Stem, scoped<Get##Stem##Request>(true, kID),      \
                     {"GET", P + sub "/" + kIDOnWire, "", {200}, blank("policy", {#ID})},        \
                     &Get##Stem##Request::ID));                                                  \
  cases.push_back(op("Get" #Stem "List", &Snarv::Get##Stem##List,                                \
                     scoped<Get##Stem##ListRequest>(true, "f"),                                  \
                     {"GET", P + sub, "", {200}, blank("policy", {})}));                         \
  cases.push_back(op("Update" #Stem, &Snarv::Update##Stem, updated<Update##Stem##Request>(true), \
                     {"PUT",                                                                     \
                      P + sub "/" + kIDOnWire,                                                   \
                      kPayloadOnWire,                                                            \
                      {200},                                                                     \
                      blank("policy", {#ID, "JsonPayload"})},                                    \
                     &Update##Stem##Request::ID));
  // These actions can be read, listed and updated but have no create or remove, so each use adds
  // three cases. The sub argument must be a string literal, because the macro joins it to the
  // following "/" by literal concatenation.
  SNARV_ACTION_CASES(KorvelBotCategoryAction, CategoryID, "/korvel-bot-category-actions")
  SNARV_ACTION_CASES(BotDetectionAction, DetectionID, "/bot-detection-actions")
  SNARV_ACTION_CASES(CustomBotCategoryAction, CategoryID, "/custom-bot-category-actions")
#undef SNARV_ACTION_CASES

  // Settings documents.
#define SNARV_SETTINGS_CASES(Stem, base, scope, sub, statuses)                       \
  cases.push_back(op("Get" #Stem, &Snarv::Get##Stem,                                 \
                     scoped<Get##Stem##Request>(scope == std::string("policy"), ""), \
                     {"GET", base + sub, "", {200}, blank(scope, {})}));             \
  cases.push_back(                                                                   \
      op("Update" #Stem, &Snarv::Update##Stem,                                       \
         updated<Update##Stem##Request>(scope == std::string("policy")),             \
         {"PUT", base + sub, kPayloadOnWire, statuses, blank(scope, {"JsonPayload"})}));
  SNARV_SETTINGS_CASES(BotAnalyticsCookie, V, "version", "/advanced-settings/bot-analytics-cookie",
                       {200})
  SNARV_SETTINGS_CASES(BotCategoryException, P, "policy",
                       "/transactional-endpoints/bot-protection-exceptions", {200})
  SNARV_SETTINGS_CASES(BotManagementSetting, P, "policy", "/bot-management-settings", {200})
  SNARV_SETTINGS_CASES(ChallengeInterceptionRules, V, "version",
                       "/response-actions/challenge-interception-rules", {200})
  SNARV_SETTINGS_CASES(ClientSideSecurity, V, "version", "/advanced-settings/client-side-security",
                       (std::vector<int>{200, 201, 204}))
  SNARV_SETTINGS_CASES(JavascriptInjection, P, "policy", "/javascript-injection", {200})
  SNARV_SETTINGS_CASES(TransactionalEndpointProtection, V, "version",
                       "/advanced-settings/transactional-endpoint-protection", {200})
#undef SNARV_SETTINGS_CASES
  {
    // Written out by hand because the operation takes no request, while op needs one to copy and
    // to blank. With no fields there is nothing to check or to spoil, hence the two null callers.
    Case values{"GetBotAnalyticsCookieValues",
                [](Snarv& c, const base::Context& ctx) {
                  return outcome(c.GetBotAnalyticsCookieValues(ctx));
                },
                nullptr,
                nullptr,
                "GET",
                "/appsec/v1/bot-analytics-cookie/values",
                "",
                {200},
                ""};
    cases.push_back(values);
  }
  cases.push_back(op("GetCustomBotCategorySequence", &Snarv::GetCustomBotCategorySequence,
                     GetCustomBotCategorySequenceRequest{.ConfigID = 43, .Version = 7},
                     {"GET", V + "/custom-bot-category-sequence", "", {200}, kVersionBlank}));
  // The repeated "c2" shows that the sequence goes out in the given order, with duplicates kept
  // rather than sorted or merged.
  cases.push_back(op("UpdateCustomBotCategorySequence", &Snarv::UpdateCustomBotCategorySequence,
                     UpdateCustomBotCategorySequenceRequest{
                         .ConfigID = 43, .Version = 7, .Sequence = {"c2", "c1", "c2"}},
                     {"PUT",
                      V + "/custom-bot-category-sequence",
                      R"({"sequence":["c2","c1","c2"]})",
                      {200},
                      blank("version", {"Sequence"})}));

  // Catalogues, response actions and the coverage report.
  cases.push_back(op("GetKorvelBotCategoryList", &Snarv::GetKorvelBotCategoryList,
                     GetKorvelBotCategoryListRequest{.CategoryName = "n?"},
                     {"GET", "/appsec/v1/korvel-bot-categories", ""}));
  // The filter holds a question mark, yet the expected target stays the bare path: filtering
  // happens on the client's side, after the answer arrives.
  cases.push_back(op("GetKorvelDefinedBotList", &Snarv::GetKorvelDefinedBotList,
                     GetKorvelDefinedBotListRequest{.BotName = "n?"},
                     {"GET", "/appsec/v1/korvel-defined-bots", ""}));
  cases.push_back(op("GetBotDetectionList", &Snarv::GetBotDetectionList,
                     GetBotDetectionListRequest{.DetectionName = "n?"},
                     {"GET", "/appsec/v1/bot-detections", ""}));
  // Has a scope to check, unlike the catalogues above, but its ActionID is a filter and so is not
  // among the fields named by the blank check.
  cases.push_back(op("GetResponseActionList", &Snarv::GetResponseActionList,
                     GetResponseActionListRequest{.ConfigID = 43, .Version = 7, .ActionID = "f"},
                     {"GET", V + "/response-actions", "", {200}, kVersionBlank}));
  // A blank request is the global report: its check passes.
  cases.push_back(op("GetBotEndpointCoverageReport", &Snarv::GetBotEndpointCoverageReport,
                     GetBotEndpointCoverageReportRequest{.ConfigID = 43, .Version = 7},
                     {"GET", V + "/bot-endpoint-coverage-report", ""}));
  // The record has a Validate method, so op has filled in a blank call. That call would be sent
  // and would succeed, while EveryOperation expects a blank call to fail with nothing sent.
  cases.back().blank = nullptr;

  // Recategorized bots.
  const std::string R = V + "/recategorized-korvel-defined-bots";
  cases.push_back(
      op("GetRecategorizedKorvelDefinedBotList", &Snarv::GetRecategorizedKorvelDefinedBotList,
         GetRecategorizedKorvelDefinedBotListRequest{.ConfigID = 43, .Version = 7, .BotID = "f"},
         {"GET", R, "", {200}, kVersionBlank}));
  // The single read puts BotID in the path, so it gets the dot segment case that the list above,
  // where BotID is a filter, does not.
  cases.push_back(
      op("GetRecategorizedKorvelDefinedBot", &Snarv::GetRecategorizedKorvelDefinedBot,
         GetRecategorizedKorvelDefinedBotRequest{.ConfigID = 43, .Version = 7, .BotID = kID},
         {"GET", R + "/" + kIDOnWire, "", {200}, blank("version", {"BotID"})},
         &GetRecategorizedKorvelDefinedBotRequest::BotID));
  cases.push_back(op("CreateRecategorizedKorvelDefinedBot",
                     &Snarv::CreateRecategorizedKorvelDefinedBot,
                     CreateRecategorizedKorvelDefinedBotRequest{
                         .ConfigID = 43, .Version = 7, .BotID = kID, .CategoryID = "c&1"},
                     {"POST",
                      R,
                      R"({"botId":"id/2?#%","customBotCategoryId":"c\u00261"})",
                      {201},
                      blank("version", {"BotID", "CategoryID"})}));
  // BotID is sent twice, percent-escaped in the path and as plain JSON text in the body.
  cases.push_back(op("UpdateRecategorizedKorvelDefinedBot",
                     &Snarv::UpdateRecategorizedKorvelDefinedBot,
                     UpdateRecategorizedKorvelDefinedBotRequest{
                         .ConfigID = 43, .Version = 7, .BotID = kID, .CategoryID = "c1"},
                     {"PUT",
                      R + "/" + kIDOnWire,
                      R"({"botId":"id/2?#%","customBotCategoryId":"c1"})",
                      {200},
                      blank("version", {"BotID", "CategoryID"})},
                     &UpdateRecategorizedKorvelDefinedBotRequest::BotID));
  cases.push_back(
      op("RemoveRecategorizedKorvelDefinedBot", &Snarv::RemoveRecategorizedKorvelDefinedBot,
         RemoveRecategorizedKorvelDefinedBotRequest{.ConfigID = 43, .Version = 7, .BotID = kID},
         {"DELETE", R + "/" + kIDOnWire, "", {204}, blank("version", {"BotID"})},
         &RemoveRecategorizedKorvelDefinedBotRequest::BotID));
  return cases;
}

// Gives each test its own fake API, log capture and client. The class has the same name as the
// function that makes clients, so that function is called as snarv::Client.
class Client : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = FakeAPI::Start();
    // The next lines use the server, so a failed start has to end the setup here.
    ASSERT_NE(api_, nullptr);
    logs_ = base::log::NewCapture();
    // The session logs to the capture, which lets tests read what an operation or a failed decode
    // has written.
    client_ = snarv::Client(
        session::testing::NewSession(api_->server(), {session::WithLog(logs_.logger)}));
  }
  // Every request is answered so until the next answer.
  void answer(int status, std::string body) {
    // The star stands for every method and the pattern takes every path below /appsec/, where all
    // targets of this client lie. The answer therefore does not depend on what is sent; the tests
    // compare the recorded request instead.
    api_->Reply("*", "/appsec/{rest...}", std::move(body), status);
  }
  // Gives an empty record when nothing has arrived, so a comparison fails in the ordinary way
  // instead of reading the back of an empty vector.
  RecordedRequest last() const {
    auto all = api_->Requests();
    return all.empty() ? RecordedRequest{} : all.back();
  }

  // Members are destroyed in reverse order, so the fixture lets go of the client before the log
  // capture and the server that it works with.
  std::unique_ptr<FakeAPI> api_;
  base::log::CaptureLogger logs_;
  std::shared_ptr<Snarv> client_;
};

// Runs each case through the same stages: accepted statuses, refused statuses, a blank request and
// a dot segment. The request counts tell a failure before sending from one after it.
TEST_F(Client, EveryOperation) {
  auto cases = everyOperation();
  // Eight object kinds with 5 cases each are 40, then 1 secret key, 9 bot actions, 14 settings, 1
  // for the cookie values, 2 for the sequence, 5 lists and reports, and 5 for recategorized bots:
  // 77. The fixed total catches a row lost from the table.
  ASSERT_EQ(cases.size(), 77u);
  const auto ctx = base::Background();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // What it sends, and each status it accepts.
    for (int status : c.accepted) {
      SCOPED_TRACE(status);
      // A 204 answer has no body by the HTTP rules. All other accepted statuses carry the one
      // document that every result type can decode.
      answer(status, status == 204 ? "" : kAnswer);
      size_t before = api_->Count();
      Outcome got = c.filled(*client_, ctx);
      ASSERT_EQ(got.err, nullptr) << base::Text(got.err);
      // Exactly one request more: an operation must neither skip the exchange nor send twice. This
      // also makes sure that last() below returns this call's request.
      ASSERT_EQ(api_->Count(), before + 1);
      RecordedRequest r = last();
      EXPECT_EQ(r.Method, c.method);
      EXPECT_EQ(r.Target, c.target);
      EXPECT_EQ(r.Body, c.body);
      // Expected on every request, reads and removals without a body included.
      EXPECT_EQ(r.Header.Get("Content-Type"), "application/json");
      if (status == 204) {
        // An operation that returns just an error leaves the result empty, while one with an
        // optional document encodes its absence as null.
        EXPECT_TRUE(got.result.empty() || got.result == "null") << got.result;
      }
    }
    // Any other status, 2xx ones included, is the Error record itself with the answer's status.
    int other2xx = 200;
    // Finds the lowest 2xx status that the operation does not accept: 201 for {200}, 200 for {201}
    // or {204}, and 202 for {200, 201, 204}.
    while (std::find(c.accepted.begin(), c.accepted.end(), other2xx) != c.accepted.end()) {
      ++other2xx;
    }
    for (int status : {other2xx, 403, 502}) {
      SCOPED_TRACE(status);
      answer(status, kProblem);
      Outcome got = c.filled(*client_, ctx);
      auto record = std::dynamic_pointer_cast<const Error>(got.err);
      // The cast looks at the outermost error alone, so a record wrapped in another error would
      // fail here. Callers may thus rely on getting the record directly.
      ASSERT_NE(record, nullptr) << base::Text(got.err);
      // The body says 418 each time, so this holds only if the HTTP status replaces the member
      // that was decoded.
      EXPECT_EQ(record->StatusCode, status);
      EXPECT_EQ(base::Text(got.err), kProblemText);
    }
    // A blank request names every blank field, and nothing is sent.
    size_t before = api_->Count();
    if (c.blank) {
      Outcome got = c.blank(*client_, ctx);
      // The whole text is compared, so a field that is missing, extra or out of order fails the
      // test.
      EXPECT_EQ(base::Text(got.err), "struct validation: " + c.check);
      EXPECT_TRUE(base::Is(got.err, ErrStructValidation));
    }
    // ".." in a text segment would name another endpoint: refused before sending.
    if (c.refused) {
      // The other fields are valid, so the checks pass and the failure arises while the path is
      // put together. Its text names the operation and quotes the segment.
      Outcome got = c.refused(*client_, ctx);
      EXPECT_EQ(base::Text(got.err),
                "failed to create " + c.name + " request: invalid path segment \"..\"");
    }
    // Counted once for both calls above: neither the blank request nor the dot segment may reach
    // the server.
    EXPECT_EQ(api_->Count(), before);
  }
}

TEST_F(Client, EachOperationLogsItsNameAndNamesItInItsFailures) {
  auto cases = everyOperation();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, front() below would return an entry of an earlier operation.
    logs_.capture->Clear();
    // Operations that accept just 201 or 204 treat this answer as a refusal. That does not matter
    // here, since the name is expected in the log's first entry either way.
    answer(200, kAnswer);
    (void)c.filled(*client_, base::Background()).err;  // success or refusal alike
    auto entries = logs_.capture->Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().message, c.name);
    EXPECT_EQ(entries.front().level, base::log::Level::Debug);
  }
  // An exchange that fails names the operation and keeps the session's error.
  base::json::RawMessage broken("{\"a\":");
  // The payload is cut off but not empty, so it passes the blank check and fails later, when the
  // session encodes the body.
  auto err = client_
                 ->UpdateBotManagementSetting(
                     base::Background(),
                     {.ConfigID = 1, .Version = 2, .SecurityPolicyID = "p", .JsonPayload = broken})
                 .err;
  // A search with rfind from position 0 can match at the start alone, so this tests for a prefix.
  // The parser's own words after it are left open.
  EXPECT_EQ(
      base::Text(err).rfind("UpdateBotManagementSetting request failed: marshaling input: ", 0), 0u)
      << base::Text(err);
  // Although the operation's text is wrapped around it, the session's error can still be found in
  // the chain.
  EXPECT_TRUE(base::Is(err, session::ErrEncodeInput));
  api_.reset();  // the port is closed now
  // With the server gone the exchange itself fails. Just the prefix is compared, because the text
  // after it comes from the failed connection.
  err = client_
            ->GetChallengeAction(base::Background(), {.ConfigID = 1, .Version = 2, .ActionID = "a"})
            .err;
  EXPECT_EQ(base::Text(err).rfind("GetChallengeAction request failed: ", 0), 0u) << base::Text(err);
}

TEST_F(Client, SuccessAnswersThatDoNotDecodeAreExchangeFailures) {
  // The session decodes every 2xx answer but 204 and 205 before the status is judged.
  struct Case {
    // A local type that hides the outer Case within this test.
    const char* name;
    int status;
    std::string body;
    std::string prefix;  // of the error's text; empty: the Error record
  } cases[] = {
      {"remove answered 200 without a body", 200, "",
       "RemoveCustomClient request failed: unmarshaling output: "},
      {"remove answered 200 with a document", 200, R"({"title":"t"})", ""},
      {"remove answered 205", 205, "", ""},
      {"remove answered 204: nothing to decode", 204, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer(c.status, c.body);
    // Removal accepts 204 alone, so the other rows must all fail. They differ in whether decoding
    // fails first, which gives an exchange failure, or the status is judged, which gives the Error
    // record.
    auto err = client_->RemoveCustomClient(base::Background(),
                                           {.ConfigID = 1, .Version = 2, .CustomClientID = "c"});
    if (c.status == 204) {
      EXPECT_EQ(err, nullptr) << base::Text(err);
      continue;
    }
    // An empty prefix marks the rows where the answer got as far as the status check, and the
    // record then carries that status.
    if (c.prefix.empty()) {
      auto record = base::As<Error>(err);
      ASSERT_NE(record, nullptr) << base::Text(err);
      EXPECT_EQ(record->StatusCode, c.status);
    } else {
      EXPECT_EQ(base::Text(err).rfind(c.prefix, 0), 0u) << base::Text(err);
    }
  }
  // The array is valid JSON, but the result holds an object. The status is an accepted one, so the
  // error can come from decoding alone.
  answer(200, "[1]");
  auto got = client_->GetChallengeAction(base::Background(),
                                         {.ConfigID = 1, .Version = 2, .ActionID = "a"});
  EXPECT_EQ(
      base::Text(got.err).rfind("GetChallengeAction request failed: unmarshaling output: ", 0), 0u)
      << base::Text(got.err);
  // An answer of null is no document: absent, and no error.
  answer(200, "null");
  got = client_->GetChallengeAction(base::Background(),
                                    {.ConfigID = 1, .Version = 2, .ActionID = "a"});
  ASSERT_EQ(got.err, nullptr) << base::Text(got.err);
  // Success without a value: callers have to test has_value before they use the document, even
  // when err is null.
  EXPECT_FALSE(got.value.has_value());
  // UpdateClientSideSecurity answered 204 has no document either.
  answer(204, "");
  got = client_->UpdateClientSideSecurity(
      base::Background(),
      {.ConfigID = 1, .Version = 2, .JsonPayload = base::json::RawMessage("{}")});
  ASSERT_EQ(got.err, nullptr) << base::Text(got.err);
  EXPECT_FALSE(got.value.has_value());
  // 201 is among the statuses this update accepts. The document mixes a boolean, a fraction, a
  // null and a nested list to show that each kind survives decoding.
  answer(201, R"({"enabled":true,"n":1.5,"x":null,"o":{"l":["a"]}})");
  got = client_->UpdateClientSideSecurity(
      base::Background(),
      {.ConfigID = 1, .Version = 2, .JsonPayload = base::json::RawMessage("{}")});
  ASSERT_EQ(got.err, nullptr) << base::Text(got.err);
  // The members come out in the order of their names, so "o" now precedes "x" although it arrived
  // after it. The null member is kept, not dropped.
  EXPECT_EQ(base::json::Marshal(got.value).value,
            R"({"enabled":true,"n":1.5,"o":{"l":["a"]},"x":null})");
}

// Covers the edges of the blank checks and the targets they let through. A check looks for zero
// and empty values alone: -5 and a single space both pass, and the space is sent as %20.
TEST_F(Client, ChecksAndPaths) {
  struct Case {
    const char* name;
    Caller call;
    std::string error;   // empty: sent
    std::string target;  // as sent
  } cases[] = {
      {"only ConfigID and Version blank, ConfigID first",
       caller(&Snarv::GetChallengeAction, GetChallengeActionRequest{.ActionID = "a"}),
       "struct validation: ConfigID: cannot be blank; Version: cannot be blank.", ""},
      {"a negative ConfigID passes and keeps its sign",
       caller(&Snarv::GetChallengeAction,
              GetChallengeActionRequest{.ConfigID = -5, .Version = 1, .ActionID = "a"}),
       "", "/appsec/v1/configs/-5/versions/1/response-actions/challenge-actions/a"},
      {"a text of blanks passes",
       caller(&Snarv::GetBotManagementSetting,
              GetBotManagementSettingRequest{.ConfigID = 1, .Version = 1, .SecurityPolicyID = " "}),
       "", "/appsec/v1/configs/1/versions/1/security-policies/%20/bot-management-settings"},
      {"a filter is no check: an empty one passes",
       caller(
           &Snarv::GetBotDetectionActionList,
           GetBotDetectionActionListRequest{.ConfigID = 1, .Version = 1, .SecurityPolicyID = "p"}),
       "", "/appsec/v1/configs/1/versions/1/security-policies/p/bot-detection-actions"},
      {"but an empty identifier of one object fails",
       caller(&Snarv::GetBotDetectionAction,
              GetBotDetectionActionRequest{.ConfigID = 1, .Version = 1, .SecurityPolicyID = "p"}),
       "struct validation: DetectionID: cannot be blank.", ""},
      {"an empty payload alone",
       caller(&Snarv::UpdateCustomBotCategoryAction,
              UpdateCustomBotCategoryActionRequest{
                  .ConfigID = 1, .Version = 1, .SecurityPolicyID = "p", .CategoryID = "c"}),
       "struct validation: JsonPayload: cannot be blank.", ""},
      {"an empty sequence, and a ConfigID that only fills the path",
       caller(&Snarv::UpdateCustomBotCategorySequence,
              UpdateCustomBotCategorySequenceRequest{.Version = 1}),
       "struct validation: ConfigID: cannot be blank; Sequence: cannot be blank.", ""},
      {"the global coverage report",
       caller(&Snarv::GetBotEndpointCoverageReport, GetBotEndpointCoverageReportRequest{}), "",
       "/appsec/v1/bot-endpoint-coverage-report"},
      {"a coverage report of a configuration without its version",
       caller(&Snarv::GetBotEndpointCoverageReport,
              GetBotEndpointCoverageReportRequest{.ConfigID = 4, .OperationID = "o"}),
       "struct validation: Version: cannot be blank.", ""},
      {"of a version without its configuration",
       caller(&Snarv::GetBotEndpointCoverageReport,
              GetBotEndpointCoverageReportRequest{.Version = 4}),
       "struct validation: ConfigID: cannot be blank.", ""},
      {"a list filter with a blank scope",
       caller(&Snarv::GetRecategorizedKorvelDefinedBotList,
              GetRecategorizedKorvelDefinedBotListRequest{.Version = 1, .BotID = "b"}),
       "struct validation: ConfigID: cannot be blank.", ""},
      {"a single dot is another endpoint too",
       caller(&Snarv::RemoveTransactionalEndpoint,
              RemoveTransactionalEndpointRequest{
                  .ConfigID = 1, .Version = 1, .SecurityPolicyID = ".", .OperationID = "o"}),
       "failed to create RemoveTransactionalEndpoint request: invalid path segment \".\"", ""},
  };
  // One answer is enough for all rows, since every row that is sent is a read that accepts 200.
  answer(200, kAnswer);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = api_->Count();
    Outcome got = c.call(*client_, base::Background());
    // A row that expects an error also expects that nothing was sent, and has no target to
    // compare. The remaining rows must succeed and reach exactly their target.
    if (!c.error.empty()) {
      EXPECT_EQ(base::Text(got.err), c.error);
      EXPECT_EQ(api_->Count(), before);
      continue;
    }
    ASSERT_EQ(got.err, nullptr) << base::Text(got.err);
    EXPECT_EQ(last().Target, c.target);
  }
}

TEST_F(Client, DocumentsReachTheWireAsWritten) {
  // Numbers keep their digits, however large or precise; only blanks go and <, >, & are escaped.
  struct Case {
    std::string payload;
    std::string wire;
  } cases[] = {
      {R"({"id": 9007199254740993})", R"({"id":9007199254740993})"},
      {R"({"ids":[18446744073709551617, -9223372036854775809]})",
       R"({"ids":[18446744073709551617,-9223372036854775809]})"},
      {R"({"f": 0.1000000000000000055511151231257827, "e": 1E+2})",
       R"({"f":0.1000000000000000055511151231257827,"e":1E+2})"},
      {"{\"t\": \"<script>&amp;</script>\", \"u\": \"\\u00e9 \\n\"}",
       R"({"t":"\u003cscript\u003e\u0026amp;\u003c/script\u003e","u":"\u00e9 \n"})"},
  };
  answer(200, kAnswer);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    auto got = client_->UpdateCustomDefinedBot(base::Background(),
                                               {.ConfigID = 1,
                                                .Version = 1,
                                                .BotID = "b",
                                                .JsonPayload = base::json::RawMessage(c.payload)});
    ASSERT_EQ(got.err, nullptr) << base::Text(got.err);
    EXPECT_EQ(last().Body, c.wire);
    // The length has to be that of the rewritten body. Dropping blanks shortens the text, while
    // each escaped character grows from 1 byte to 6, so the payload's own size would be wrong.
    EXPECT_EQ(last().Header.Get("Content-Length"), std::to_string(c.wire.size()));
  }
  // Text that is no JSON passes the check and fails in the session; nothing is sent.
  size_t before = api_->Count();
  // The text "{x" is not blank, which is all that the request's check asks. The session finds the
  // fault when it encodes the body, before it opens an exchange.
  auto got = client_->CreateCustomDefinedBot(
      base::Background(),
      {.ConfigID = 1, .Version = 1, .JsonPayload = base::json::RawMessage("{x")});
  EXPECT_EQ(
      base::Text(got.err).rfind("CreateCustomDefinedBot request failed: marshaling input: ", 0), 0u)
      << base::Text(got.err);
  EXPECT_EQ(api_->Count(), before);
}

TEST_F(Client, ListFilters) {
  // Six entries, each with every filterable member so that one text serves all lists: ids 1 and 5
  // match "a1", 2 differs in case, 3 has a number where a text is expected, 4 lacks the member,
  // and one entry is null.
  const std::string listed =
      R"([{"id":1,"actionId":"a1","categoryId":"a1","customClientId":"a1","botId":"a1",)"
      R"("detectionId":"a1","operationId":"a1","categoryName":"a1","botName":"a1",)"
      R"("detectionName":"a1"},)"
      R"({"id":2,"actionId":"A1","categoryId":"A1","customClientId":"A1","botId":"A1",)"
      R"("detectionId":"A1","operationId":"A1","categoryName":"A1","botName":"A1",)"
      R"("detectionName":"A1"},)"
      R"({"id":3,"actionId":7,"categoryId":7,"customClientId":7,"botId":7,"detectionId":7,)"
      R"("operationId":7,"categoryName":7,"botName":7,"detectionName":7},)"
      R"({"id":4},null,)"
      R"({"id":5,"actionId":"a1","categoryId":"a1","customClientId":"a1","botId":"a1",)"
      R"("detectionId":"a1","operationId":"a1","categoryName":"a1","botName":"a1",)"
      R"("detectionName":"a1"}])";
  // Each list read with its key, filtered by "a1" (ids 1 and 5), by "none" (absent) and by
  // nothing (the list as received).
  struct Case {
    const char* name;
    std::string key;
    // Makes the call for a given filter text. The macro's trailing arguments fill the scope by
    // position, that is ConfigID, Version and, where needed, SecurityPolicyID; the filter member
    // is then set by name.
    std::function<Caller(std::string)> read;
  } cases[] = {
#define SNARV_LIST_CASE(Stem, key, Filter, ...)                                            \
  {                                                                                        \
#Stem, key, [](std::string f) {                                                          \
     Get##Stem##ListRequest r{__VA_ARGS__};                                                  \
     r.Filter = f;                                                                           \
     return caller(&Snarv::Get##Stem##List, r);                                                \
   } \
  }
      SNARV_LIST_CASE(ChallengeAction, "challengeActions", ActionID, 1, 1),
      SNARV_LIST_CASE(ConditionalAction, "conditionalActions", ActionID, 1, 1),
      SNARV_LIST_CASE(CustomDenyAction, "customDenyActions", ActionID, 1, 1),
      SNARV_LIST_CASE(ServeAlternateAction, "serveAlternateActions", ActionID, 1, 1),
      SNARV_LIST_CASE(CustomBotCategory, "categories", CategoryID, 1, 1),
      SNARV_LIST_CASE(CustomClient, "customClients", CustomClientID, 1, 1),
      SNARV_LIST_CASE(CustomDefinedBot, "bots", BotID, 1, 1),
      SNARV_LIST_CASE(TransactionalEndpoint, "operations", OperationID, 1, 1, "p"),
      SNARV_LIST_CASE(KorvelBotCategoryAction, "actions", CategoryID, 1, 1, "p"),
      SNARV_LIST_CASE(BotDetectionAction, "actions", DetectionID, 1, 1, "p"),
      SNARV_LIST_CASE(CustomBotCategoryAction, "actions", CategoryID, 1, 1, "p"),
      SNARV_LIST_CASE(KorvelBotCategory, "categories", CategoryName),
      SNARV_LIST_CASE(KorvelDefinedBot, "bots", BotName),
      SNARV_LIST_CASE(BotDetection, "detections", DetectionName),
      SNARV_LIST_CASE(ResponseAction, "responseActions", ActionID, 1, 1),
#undef SNARV_LIST_CASE
      {"BotEndpointCoverageReport", "operations",
       [](std::string f) {
         // Written out because the method's name has no List at its end, which the macro would
         // add. ConfigID and Version are both set, as one without the other fails the check.
         return caller(
             &Snarv::GetBotEndpointCoverageReport,
             GetBotEndpointCoverageReportRequest{.ConfigID = 1, .Version = 1, .OperationID = f});
       }},
  };
  // Shortens an encoded result to its key and the ids in order, for example "bots: 1 5 ", with a
  // blank after each entry. This keeps the comparisons short and makes a wrong order visible.
  auto ids = [](const std::string& result) {
    base::json::Value v;
    if (base::json::Unmarshal(result, v)) return std::string("undecodable");
    std::string out;
    // Every path through the body returns, so just the first member is read. An object without
    // members falls through to the text after the loop.
    for (const auto& [k, list] : v.AsObject()) {
      if (list.IsNull()) return k + ": null";
      for (const auto& item : list.AsArray()) {
        // The result of Find is used without a test, so each entry that is not null must have an
        // id, as all those in the test's lists do.
        out += item.IsNull() ? "null " : base::Sprintf("%v ", item.Find("id")->AsNumber());
      }
      return k + ": " + out;
    }
    return std::string("no member");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The extra list "other" comes before the wanted one and holds id 9, so a result taken from
    // the wrong member would show up at once.
    answer(200, R"({"other":[{"id":9}],")" + c.key + R"(":)" + listed + "}");
    Outcome all = c.read("")(*client_, base::Background());
    ASSERT_EQ(all.err, nullptr) << base::Text(all.err);
    // Without a filter nothing is judged: the null entry and the entry without the member are both
    // kept, in their places.
    EXPECT_EQ(ids(all.result), c.key + ": 1 2 3 4 null 5 ");
    Outcome kept = c.read("a1")(*client_, base::Background());
    ASSERT_EQ(kept.err, nullptr) << base::Text(kept.err);
    // The comparison is exact and sensitive to case. Entries that have no text to compare are left
    // out and cause no error.
    EXPECT_EQ(ids(kept.result), c.key + ": 1 5 ");
    Outcome none = c.read("none")(*client_, base::Background());
    ASSERT_EQ(none.err, nullptr) << base::Text(none.err);
    // When nothing matches, the list is absent, encoded as null, and not an empty array.
    EXPECT_EQ(none.result, "{\"" + c.key + "\":null}");
    EXPECT_EQ(last().RawQuery, "") << "the filter never reaches the API";

    // Absent and empty lists stay apart.
    answer(200, R"({"other":[]})");
    // An answer without the key is no error; the list is simply absent, and the unrelated member
    // is not passed on.
    EXPECT_EQ(c.read("")(*client_, base::Background()).result, "{\"" + c.key + "\":null}");
    answer(200, "{\"" + c.key + "\":[]}");
    EXPECT_EQ(c.read("")(*client_, base::Background()).result, "{\"" + c.key + "\":[]}");
    // The API sent an empty list, but filtering it leaves nothing, which gives null. A caller that
    // filters cannot tell the two apart.
    EXPECT_EQ(c.read("a1")(*client_, base::Background()).result, "{\"" + c.key + "\":null}");
  }
}

// These results decode into records with named members, not into free documents, so the test reads
// fields such as Bots and BotID directly.
TEST_F(Client, RecategorizedBotsAreTyped) {
  answer(
      200,
      R"({"recategorizedBots":[{"botId":"b1","customBotCategoryId":"c1"},)"
      R"({"botId":"B1","customBotCategoryId":"c2"},{"botId":"b1","customBotCategoryId":"c3"}]})");
  auto all = client_->GetRecategorizedKorvelDefinedBotList(base::Background(),
                                                           {.ConfigID = 1, .Version = 1});
  ASSERT_EQ(all.err, nullptr) << base::Text(all.err);
  ASSERT_TRUE(all.value.Bots.has_value());
  // Unfiltered, the list keeps all three entries, "B1" and the second "b1" included.
  EXPECT_EQ(all.value.Bots->size(), 3u);
  auto kept = client_->GetRecategorizedKorvelDefinedBotList(
      base::Background(), {.ConfigID = 1, .Version = 1, .BotID = "b1"});
  ASSERT_EQ(kept.err, nullptr) << base::Text(kept.err);
  // Both entries for "b1" stay, in the order received: the filter keeps every match and does not
  // stop at the first. "B1" differs in case and goes.
  EXPECT_EQ(base::json::Marshal(kept.value).value,
            R"({"recategorizedBots":[{"botId":"b1","customBotCategoryId":"c1"},)"
            R"({"botId":"b1","customBotCategoryId":"c3"}]})");
  auto none = client_->GetRecategorizedKorvelDefinedBotList(
      base::Background(), {.ConfigID = 1, .Version = 1, .BotID = "x"});
  ASSERT_EQ(none.err, nullptr) << base::Text(none.err);
  EXPECT_EQ(base::json::Marshal(none.value).value, R"({"recategorizedBots":null})");

  // The member "extra" has no field in the record and is ignored, so the API may add members
  // without breaking the client.
  answer(201, R"({"botId":"b1","customBotCategoryId":"c9","extra":1})");
  auto created = client_->CreateRecategorizedKorvelDefinedBot(
      base::Background(), {.ConfigID = 1, .Version = 1, .BotID = "b1", .CategoryID = "c9"});
  ASSERT_EQ(created.err, nullptr) << base::Text(created.err);
  EXPECT_EQ(created.value.BotID, "b1");
  EXPECT_EQ(created.value.CategoryID, "c9");

  answer(200, R"({"sequence":["c2","c1"]})");
  auto sequence =
      client_->GetCustomBotCategorySequence(base::Background(), {.ConfigID = 1, .Version = 1});
  ASSERT_EQ(sequence.err, nullptr) << base::Text(sequence.err);
  // The sequence comes back in the order received; sorting it would put "c1" first.
  EXPECT_EQ(sequence.value.Sequence, (std::vector<std::string>{"c2", "c1"}));
}

TEST_F(Client, TheErrorRecord) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string text;
    std::string type;
    // Tells whether the decode failure must also appear in the log, since the record alone
    // replaces it with a readable title.
    bool logged;  // "could not unmarshal API error: ..." at error level
  } cases[] = {
      {"the answer's status wins over the body's", 404,
       R"({"type":"t","title":"Not Found","detail":"gone","status":400})",
       "Title: Not Found; Type: t; Detail: gone", "t", false},
      {"nested problems follow the detail", 400,
       R"({"type":"t","title":"Bad","detail":"two","errors":[{"detail":"first","title":"x",)"
       R"("errors":[{"detail":"deep"}]},{"detail":"second"}]})",
       "Title: Bad; Type: t; Detail: two: [first, second ]", "t", false},
      {"no nested problems, no brackets", 400,
       R"({"type":"t","title":"Bad","detail":"d","errors":[]})", "Title: Bad; Type: t; Detail: d",
       "t", false},
      {"a body that is no JSON", 502, "<html>bad gateway</html>",
       "Title: Failed to unmarshal error body; Type: ; Detail: invalid character '<' looking for "
       "beginning of value",
       "", true},
      {"a member of the wrong type keeps what did decode", 500,
       R"({"type":"t","title":7,"detail":"d"})", "", "t", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logs_.capture->Clear();
    answer(c.status, c.body);
    // An operation without a request suits this test, as no check can stop it before the answer
    // arrives.
    auto err = client_->GetBotAnalyticsCookieValues(base::Background()).err;
    auto record = base::As<Error>(err);
    ASSERT_NE(record, nullptr) << base::Text(err);
    EXPECT_EQ(record->StatusCode, c.status);
    EXPECT_EQ(record->Type, c.type);
    // An empty text means that it is not compared, as in the row with the wrong member type; that
    // row is judged by its type, title and log entry.
    if (!c.text.empty()) {
      EXPECT_EQ(base::Text(err), c.text);
    }
    bool logged = false;
    for (const auto& e : logs_.capture->Entries()) {
      if (e.level == base::log::Level::Error &&
          e.message.rfind("could not unmarshal API error: ", 0) == 0) {
        logged = true;
      }
    }
    // Compared in both directions: a body that decodes must leave no such entry, and one that does
    // not must leave it.
    EXPECT_EQ(logged, c.logged);
    if (c.logged) {
      // The failure's title replaces whatever the body gave, while members that did decode stay:
      // in the last row Type is still "t".
      EXPECT_EQ(record->Title, "Failed to unmarshal error body");
    }
  }
}

TEST(Error, Is) {
  // Makes a new record each time with fixed type and title, so that two records can differ in
  // status or detail alone.
  auto record = [](int status, std::string detail) {
    auto e = std::make_shared<Error>();
    e->Type = "t";
    e->Title = "T";
    e->Detail = std::move(detail);
    e->StatusCode = status;
    return e;
  };
  base::error a = record(404, "d");
  EXPECT_TRUE(base::Is(a, a));
  // Two separate objects with equal contents match, so the comparison goes by value and not by
  // address.
  EXPECT_TRUE(base::Is(a, record(404, "d")));
  // The status takes part in the comparison although the record's text does not show it: these two
  // would print the same.
  EXPECT_FALSE(base::Is(a, record(500, "d")));
  EXPECT_FALSE(base::Is(a, record(404, "other")));
  // The wrapped error is the second argument here, the one searched for. It still matches, so the
  // record inside it is found and compared.
  EXPECT_TRUE(base::Is(a, base::Errorf("wrapped: %w", base::error(record(404, "d")))));
  // The same text in an error of another type is no match, and neither is null.
  EXPECT_FALSE(base::Is(a, base::New("Title: T; Type: t; Detail: d")));
  EXPECT_FALSE(base::Is(a, nullptr));
}

}  // namespace
}  // namespace snarv
