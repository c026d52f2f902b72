// Every operation of the client against the loopback fake API: what it sends, which answers
// count as success, the Error record of a refusal and the check of a blank request; then the
// departures: bundles and item values byte for byte, the report and token checks, the record's
// kind tests and the masked dumps.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/quorvans/quorvans.h"
#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/fmt/fmt.h"
#include "base/log/log.h"

namespace quorvans {
namespace {

using session::testing::FakeAPI;
using session::testing::RecordedRequest;

// Texts that a path must carry inside one segment each.
const std::string kText = "a/b?c#d%e";
// Percent-encoding of the four marks: "/" becomes %2F, "?" %3F, "#" %23 and "%" %25. Sent raw, the
// slash would split the segment in two, the question mark would open a query and the hash would
// begin a fragment.
const std::string kTextOnWire = "a%2Fb%3Fc%23d%25e";

// Bytes no JSON or text handling may touch: a gzip header, a NUL, invalid UTF-8, a CR LF.
const std::string kBundleBytes = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) +
                                 std::string("\0\xff\xfe\r\n<&>", 8);

// The body names status 404 itself, so a test can answer with another HTTP status, such as 403,
// and see which of the two ends up in the record. Together with its code it also satisfies the
// ErrNotFound test in Error::Matches, which needs both values.
const std::string kProblem =
    R"({"type":"/quorvans/error-types/not-found","title":"Not Found","detail":"no such",)"
    R"("instance":"i-1","status":404,"errorCode":"ZOQ_9000","requestId":"r-1"})";

// Common shape to which differently typed results are reduced, so that one loop can check all
// operations. A failed call has an empty result; a good one has the value as JSON text, or the
// plain bytes when the value is a Bundle.
struct Outcome {
  base::error err;
  std::string result;
};
using Caller = std::function<Outcome(Quorvans&, const base::Context&)>;

// The choice between the two branches is made at compile time, so a Bundle is never handed to the
// JSON encoder and its bytes can be compared as they arrived. An encoding failure comes back in
// err, as a failed call would.
template <class Resp>
Outcome outcome(base::Result<Resp> r) {
  if (r.err) return {r.err, ""};
  if constexpr (std::is_same_v<Resp, Bundle>) {
    // The marker text keeps a missing Reader apart from a bundle that is present but has no bytes,
    // which would give "".
    return {nullptr, r.value.Reader ? *r.value.Reader : "<no stream>"};
  } else {
    auto [text, err] = base::json::Marshal(r.value);
    return {err, text};
  }
}
// Taken by operations that return a bare error, such as DeleteQuorvanID. Overload resolution picks
// it because a base::error does not deduce as a base::Result.
Outcome outcome(base::error err) {
  return {err, ""};
}

// Method and request are both captured by value. The caller can therefore run many times with the
// same input, and a change made to the request afterwards does not reach it; op() depends on that
// when it alters the request for the refused call.
template <class M, class Req>
Caller caller(M method, Req req) {
  return [method, req](Quorvans& c, const base::Context& ctx) {
    return outcome((c.*method)(ctx, req));
  };
}
// Counterpart for operations that take a context and no request, such as ListContracts.
template <class M>
Caller callerCtx(M method) {
  return [method](Quorvans& c, const base::Context& ctx) { return outcome((c.*method)(ctx)); };
}

// Expected wire form of one operation and the answers to feed it. Most rows fill it by position,
// so the order of the members matters: a new member belongs at the end, or the positional rows
// would put their texts in the wrong place. Rows that skip members name them instead and get the
// defaults given here.
struct Want {
  const char* method;
  std::string target;
  std::string body = "";
  // Success statuses, each answered in turn and each required to give no error. A row must list
  // the exact codes, since 200 is not success everywhere: InitializeOstrakv takes 201 and
  // DeleteQuorvanID takes 204.
  std::vector<int> accepted = {200};
  std::string check = "";  // the blank request's whole error text; "" where there is no check
  // Body sent with the accepted statuses. An empty object suits answers decoded as records; the
  // rows for lists of texts replace it with an array, and those answered with 204 replace it with
  // nothing.
  std::string answer = "{}";
  // Compared with the header of the request, not of the answer, and on requests without a body
  // too.
  std::string contentType = "application/json";
  std::string refused = "";  // the error of ".." in the segment given
};

// One row of the table. The blank and refused callers may be null, and the loop then skips that
// part. The name is more than a label: it is also compared with the first message the client logs
// for the call.
struct Case {
  std::string name;
  Caller filled;
  Caller blank;
  Caller refused;
  Want want;
};

// Seg is deduced apart from Req, so a pointer to a string member inherited from a base of Req is
// accepted as well. Without the last argument it falls back to a member pointer of Req itself,
// which is null and turns the refused call off.
template <class M, class Req, class Seg = std::string Req::*>
Case op(std::string name, M method, Req req, Want want, Seg segment = nullptr) {
  // The filled caller must be made before the segment is overwritten below, because it keeps its
  // own copy of the request as it is now.
  Case c{name, caller(method, req), nullptr, nullptr, want};
  // A value-initialized request leaves its fields unset, which is what the check text describes.
  // Rows without a check get no blank call, since such a request may well be valid: ListQuorvansID
  // with no filters is sent.
  if (!want.check.empty()) c.blank = caller(method, Req{});
  if (segment != nullptr) {
    // Two dots are a parent-directory step in a URL. Joined into the path and then normalized,
    // they would address another resource, for example the collection above an item, so the client
    // has to refuse them instead of escaping them.
    req.*segment = "..";
    c.refused = caller(method, req);
  }
  return c;
}
// No request means nothing to leave blank and no segment to spoil, so both of those callers stay
// null.
template <class M>
Case opCtx(std::string name, M method, Want want) {
  return Case{name, callerCtx(method), nullptr, nullptr, want};
}

// An array of texts, as the two operations that list groups and items return, in place of the
// default empty object.
const std::string kItems = R"(["k1","k2"])";
// The nested check closes with its own full stop inside the parentheses, and the rows append a
// second one for the outer text. A blank ListItems request thus ends in "cannot be blank.)." with
// both stops.
const std::string kBlankParams =
    "ItemsRequestParams: (GroupID: cannot be blank; NamespaceID: cannot be blank; Network: cannot "
    "be blank.)";
// Reported under both Hostname and PropertyID when neither is set, because either field alone
// would satisfy the rule.
const std::string kEither =
    "To create an authentication token, provide either the hostname, or the propertyId";
// Reported under both flags when neither is true; setting one of them clears both messages, as the
// filled request in the table shows with AllowOnStaging alone.
const std::string kOneNetwork =
    "at least one of AllowOnProduction or AllowOnStaging has to be provided";

// Fills the three fields that the item requests share; the callers add ItemID where there is one.
// Namespace and group both get the awkward text, so escaping is tested in two neighbouring
// segments at once.
template <class R>
R items(R r) {
  r.Network = "staging";
  r.NamespaceID = kText;
  r.GroupID = kText;
  return r;
}

// Builds the table that EveryOperation runs. That test also checks the number of rows, so adding
// an operation means adding a row here and raising the count there. Texts are compared whole: the
// order of JSON keys, of query parameters and of the fields in a check message all count.
std::vector<Case> everyOperation() {
  const std::string Q = "/quorvans/v1/ids/42";
  // Only the slashes written here may appear raw in the target. The ones inside the namespace,
  // group and item texts must arrive as %2F, or the server would see more segments than there are.
  const std::string item = "/ostrakv/v1/networks/staging/namespaces/" + kTextOnWire + "/groups/" +
                           kTextOnWire + "/items/" + kTextOnWire;
  // The requests hold the shared pointer, so the copies inside the callers share one string and
  // keep it alive after this function returns.
  auto bundle = std::make_shared<const std::string>(kBundleBytes);
  // The two wordings are not interchangeable. The two access token operations that take a name
  // expect the "parse url" text below; the other operations with a refused segment expect this
  // one.
  const std::string unparsed = ": failed to create request: invalid path segment \"..\"";
  const std::string parsed = ": failed to parse url: invalid path segment \"..\"";

  CreateOstrakvNamespaceRequest createNS;
  createNS.Network = "staging";
  createNS.Name = "ns1";
  createNS.GeoLocation = "US";
  // Smallest retention accepted apart from zero; Checks shows 86399 being refused.
  createNS.Retention = 86400;
  // Zero is a real group here, not a missing one: the expected body carries "groupId":0, while a
  // request that never sets the field is told that GroupID cannot be blank.
  createNS.GroupID = 0;
  UpdateOstrakvNamespaceRequest updateNS;
  updateNS.Network = "production";
  updateNS.Name = kText;
  // An explicit zero passes the check although it lies under the minimum of 86400, because the
  // range applies to non-zero values. It must still be written to the body as
  // "retentionInSeconds":0.
  updateNS.Retention = 0;
  updateNS.GroupID = 3;
  UpdateQuorvanIDRequest update;
  update.QuorvanID = 42;
  update.Name = "q";
  update.GroupID = 7;
  update.ResourceTierID = 100;
  CloneQuorvanIDRequest clone;
  clone.QuorvanID = 42;
  clone.Name = "q";
  clone.GroupID = 7;
  clone.ResourceTierID = 100;
  auto upsert = items(UpsertItemRequest{});
  upsert.ItemID = kText;
  // The spaces after the colon and the comma matter. The expected body has them too, so parsing
  // and re-encoding the value on the way would make the row fail.
  upsert.ItemData = R"({"a": [1, "x"]})";
  auto getItem = items(GetItemRequest{});
  getItem.ItemID = kText;
  auto deleteItem = items(DeleteItemRequest{});
  deleteItem.ItemID = kText;

  std::vector<Case> cases;
  // Activations spell the network in upper case, while the ostraKV operations use lower case;
  // Checks shows "staging" being refused here. The blank text nests the inner record's fields in
  // parentheses and then goes on with QuorvanID.
  cases.push_back(
      op("ActivateVersion", &Quorvans::ActivateVersion,
         ActivateVersionRequest{.QuorvanID = 42,
                                .ActivateVersion = {.Network = "STAGING", .Version = "1.0"}},
         {"POST",
          Q + "/activations",
          R"({"network":"STAGING","version":"1.0"})",
          {201},
          "activate version: struct validation: ActivateVersion: (Network: cannot be "
          "blank; Version: cannot be blank.); QuorvanID: cannot be blank."}));
  // A negative identifier counts as set and keeps its sign in the path; only the blank request is
  // turned away.
  cases.push_back(op("CancelPendingActivation", &Quorvans::CancelPendingActivation,
                     CancelActivationRequest{.QuorvanID = 42, .ActivationID = -3},
                     {"DELETE",
                      Q + "/activations/-3",
                      "",
                      {200},
                      "cancel activation: struct validation: ActivationID: cannot be blank; "
                      "QuorvanID: cannot be blank."}));
  // Some operations put a line break after "struct validation:" and others a space. The expected
  // text follows the operation, so copying a row for a new one means checking which form it uses.
  cases.push_back(op("CloneQuorvanID", &Quorvans::CloneQuorvanID, clone,
                     {"POST",
                      Q + "/clone",
                      R"({"name":"q","groupId":7,"resourceTierId":100})",
                      {200},
                      "clone an Quorvan ID: struct validation:\nGroupID: cannot be blank; Name: "
                      "cannot be blank; QuorvanID: cannot be blank; ResourceTierID: cannot be "
                      "blank."}));
  // The flag that was not set is still written, as "allowOnProduction":false. A blank request gets
  // two messages about permissions, one for the map itself and one under
  // NamespacePermissions.Names.
  cases.push_back(
      op("CreateOstrakvAccessToken", &Quorvans::CreateOstrakvAccessToken,
         CreateOstrakvAccessTokenRequest{.AllowOnStaging = true,
                                         .Expiry = "2028-02-29",
                                         .Name = "tok",
                                         .NamespacePermissions = {{"ns1", {"r", "w"}}}},
         {"POST",
          "/ostrakv/v1/tokens",
          R"({"allowOnProduction":false,"allowOnStaging":true,"expiry":"2028-02-29","name":"tok",)"
          R"("namespacePermissions":{"ns1":["r","w"]}})",
          {200},
          "create an Ostrakv access token: struct validation: AllowOnProduction: " + kOneNetwork +
              "; AllowOnStaging: " + kOneNetwork +
              "; Expiry: cannot be blank; Name: cannot be blank; NamespacePermissions: cannot be "
              "blank; NamespacePermissions.Names: cannot be blank."}));
  cases.push_back(op("CreateOstrakvNamespace", &Quorvans::CreateOstrakvNamespace, createNS,
                     {"POST",
                      "/ostrakv/v1/networks/staging/namespaces",
                      R"({"namespace":"ns1","geoLocation":"US","retentionInSeconds":86400,)"
                      R"("groupId":0})",
                      {200},
                      "create an Ostrakv namespace: struct validation: GroupID: cannot be blank; "
                      "Name: cannot be blank; Network: cannot be blank; Retention: cannot be "
                      "blank."}));
  cases.push_back(op("CreateQuorvanID", &Quorvans::CreateQuorvanID,
                     CreateQuorvanIDRequest{.Name = "q", .GroupID = 7, .ResourceTierID = 100},
                     {"POST",
                      "/quorvans/v1/ids",
                      R"({"name":"q","groupId":7,"resourceTierId":100})",
                      {201},
                      "create an Quorvan ID: struct validation:\nGroupID: cannot be blank; Name: "
                      "cannot be blank; ResourceTierID: cannot be blank."}));
  // The body must equal the bundle's bytes, with its NUL and invalid UTF-8, and the content type
  // changes to application/gzip. The answer is still JSON.
  cases.push_back(op("CreateQuorvanVersion", &Quorvans::CreateQuorvanVersion,
                     CreateQuorvanVersionRequest{.QuorvanID = 42, .ContentBundle = {bundle}},
                     {"POST",
                      Q + "/versions",
                      kBundleBytes,
                      {201},
                      "create an Quorvan Version: struct validation:\nContentBundle: cannot be "
                      "blank; QuorvanID: cannot be blank.",
                      "{}",
                      "application/gzip"}));
  // Hostname alone is enough. PropertyID, ACL, URL and Network are unset and must be missing from
  // the body altogether, not sent as empty texts.
  cases.push_back(op("CreateSecureToken", &Quorvans::CreateSecureToken,
                     CreateSecureTokenRequest{.Expiry = 60, .Hostname = "www.example.com"},
                     {"POST",
                      "/quorvans/v1/secure-token",
                      R"({"expiry":60,"hostname":"www.example.com"})",
                      {201},
                      "create secure token: struct validation:\nHostname: " + kEither +
                          "; PropertyID: " + kEither + "."}));
  cases.push_back(
      op("DeactivateVersion", &Quorvans::DeactivateVersion,
         DeactivateVersionRequest{.QuorvanID = 42,
                                  .DeactivateVersion = {.Network = "PRODUCTION", .Version = "1.0"}},
         {"POST",
          Q + "/deactivations",
          R"({"network":"PRODUCTION","version":"1.0"})",
          {201},
          "deactivate version: struct validation: DeactivateVersion: (Network: cannot "
          "be blank; Version: cannot be blank.); QuorvanID: cannot be blank."}));
  cases.push_back(op("DeleteOstrakvAccessToken", &Quorvans::DeleteOstrakvAccessToken,
                     DeleteOstrakvAccessTokenRequest{.TokenName = kText},
                     {.method = "DELETE",
                      .target = "/ostrakv/v1/tokens/" + kTextOnWire,
                      .check = "delete an Ostrakv access token: struct validation:\nTokenName: "
                               "cannot be blank.",
                      .refused = "delete an Ostrakv access token" + parsed},
                     &DeleteOstrakvAccessTokenRequest::TokenName));
  // Success is 204 with an empty body, so the client must not try to decode the answer.
  // UnexpectedSuccessStatusesAndBodiesThatAreNoRecord shows 200 being treated as a failure for
  // this operation.
  cases.push_back(op("DeleteQuorvanID", &Quorvans::DeleteQuorvanID,
                     DeleteQuorvanIDRequest{.QuorvanID = 42},
                     {"DELETE",
                      Q,
                      "",
                      {204},
                      "delete an Quorvan ID: struct validation:\nQuorvanID: cannot be blank.",
                      ""}));
  cases.push_back(op("DeleteQuorvanVersion", &Quorvans::DeleteQuorvanVersion,
                     DeleteQuorvanVersionRequest{.QuorvanID = 42, .Version = kText},
                     {.method = "DELETE",
                      .target = Q + "/versions/" + kTextOnWire,
                      .accepted = {204},
                      .check = "delete an Quorvan Version: struct validation:\nQuorvanID: cannot "
                               "be blank; Version: cannot be blank.",
                      .answer = "",
                      .refused = "delete an Quorvan Version" + unparsed},
                     &DeleteQuorvanVersionRequest::Version));
  cases.push_back(
      op("DeleteItem", &Quorvans::DeleteItem, deleteItem,
         {.method = "DELETE",
          .target = item,
          .check = "delete item: struct validation: ItemID: cannot be blank; " + kBlankParams + ".",
          .answer = "\"deleted\"",
          .refused = "delete item" + unparsed},
         &DeleteItemRequest::ItemID));
  cases.push_back(op("GetActivation", &Quorvans::GetActivation,
                     GetActivationRequest{.QuorvanID = 42, .ActivationID = 5},
                     {"GET",
                      Q + "/activations/5",
                      "",
                      {200},
                      "get activation: struct validation: ActivationID: cannot be blank; "
                      "QuorvanID: cannot be blank."}));
  cases.push_back(op("GetDeactivation", &Quorvans::GetDeactivation,
                     GetDeactivationRequest{.QuorvanID = 42, .DeactivationID = 6},
                     {"GET",
                      Q + "/deactivations/6",
                      "",
                      {200},
                      "get deactivation: struct validation: DeactivationID: cannot be blank; "
                      "QuorvanID: cannot be blank."}));
  cases.push_back(op("GetOstrakvAccessToken", &Quorvans::GetOstrakvAccessToken,
                     GetOstrakvAccessTokenRequest{.TokenName = kText},
                     {.method = "GET",
                      .target = "/ostrakv/v1/tokens/" + kTextOnWire,
                      .check = "get an Ostrakv access token: struct validation: TokenName: cannot "
                               "be blank.",
                      .refused = "get an Ostrakv access token" + parsed},
                     &GetOstrakvAccessTokenRequest::TokenName));
  cases.push_back(opCtx("GetOstrakvInitializationStatus", &Quorvans::GetOstrakvInitializationStatus,
                        {"GET", "/ostrakv/v1/initialize"}));
  cases.push_back(op("GetOstrakvNamespace", &Quorvans::GetOstrakvNamespace,
                     GetOstrakvNamespaceRequest{.Network = "production", .Name = kText},
                     {.method = "GET",
                      .target = "/ostrakv/v1/networks/production/namespaces/" + kTextOnWire,
                      .check = "get an Ostrakv namespace: struct validation: Name: cannot be "
                               "blank; Network: cannot be blank."}));
  cases.push_back(op(
      "GetQuorvanID", &Quorvans::GetQuorvanID, GetQuorvanIDRequest{.QuorvanID = 42},
      {"GET", Q, "", {200}, "get an Quorvan ID: struct validation: QuorvanID: cannot be blank."}));
  cases.push_back(op("GetQuorvanVersion", &Quorvans::GetQuorvanVersion,
                     GetQuorvanVersionRequest{.QuorvanID = 42, .Version = kText},
                     {.method = "GET",
                      .target = Q + "/versions/" + kTextOnWire,
                      .check = "get an Quorvan Version: struct validation: QuorvanID: cannot be "
                               "blank; Version: cannot be blank.",
                      .refused = "get an Quorvan Version" + unparsed},
                     &GetQuorvanVersionRequest::Version));
  // The application/gzip here is what the request sends, although it has no body of its own. The
  // bundle's bytes are the answer; the byte comparison of what the caller receives is made in
  // BundlesAndItemValuesTravelByteForByte.
  cases.push_back(op("GetQuorvanVersionContent", &Quorvans::GetQuorvanVersionContent,
                     GetQuorvanVersionContentRequest{.QuorvanID = 42, .Version = "0.1"},
                     {"GET",
                      Q + "/versions/0.1/content",
                      "",
                      {200},
                      "get an Quorvan Version Content Bundle: struct validation: QuorvanID: "
                      "cannot be blank; Version: cannot be blank.",
                      kBundleBytes,
                      "application/gzip"}));
  cases.push_back(
      op("GetItem", &Quorvans::GetItem, getItem,
         {.method = "GET",
          .target = item,
          .check = "get item: struct validation: ItemID: cannot be blank; " + kBlankParams + ".",
          .answer = "\"quoted\"",
          .refused = "get item" + unparsed},
         &GetItemRequest::ItemID));
  cases.push_back(op("GetPermissionGroup", &Quorvans::GetPermissionGroup,
                     GetPermissionGroupRequest{.GroupID = kText},
                     {.method = "GET",
                      .target = "/quorvans/v1/groups/" + kTextOnWire,
                      .check = "get a permission group: struct validation: GroupID: cannot be "
                               "blank.",
                      .refused = "get a permission group" + unparsed},
                     &GetPermissionGroupRequest::GroupID));
  // Query parameters come out sorted by key, end, eventHandler, quorvan, start, status, whatever
  // the order of the fields in the request. The colons of the times are escaped as %3A. The report
  // number has to be 2 or more, as 1 is reserved for GetSummaryReport.
  cases.push_back(op("GetReport", &Quorvans::GetReport,
                     GetReportRequest{.ReportID = 3,
                                      .Start = "2024-01-02T03:04:05.678Z",
                                      .End = "2024-01-03T00:00:00Z",
                                      .Quorvan = "42",
                                      .Status = "success",
                                      .EventHandler = "onClientRequest"},
                     {"GET",
                      "/quorvans/v1/reports/3?end=2024-01-03T00%3A00%3A00Z&eventHandler="
                      "onClientRequest&quorvan=42&start=2024-01-02T03%3A04%3A05.678Z&status="
                      "success",
                      "",
                      {200},
                      "get an Quorvan report: struct validation: Quorvan: cannot be blank; "
                      "ReportID: cannot be blank; Start: cannot be blank."}));
  cases.push_back(op("GetResourceTier", &Quorvans::GetResourceTier,
                     GetResourceTierRequest{.QuorvanID = 42},
                     {"GET",
                      Q + "/resource-tier",
                      "",
                      {200},
                      "get a resource tier: struct validation: QuorvanID: cannot be blank."}));
  // The path has a fixed report number 1. Optional filters that are unset leave no trace in the
  // query, so only quorvan and start remain.
  cases.push_back(op("GetSummaryReport", &Quorvans::GetSummaryReport,
                     GetSummaryReportRequest{.Start = "2024-01-02T03:04:05Z", .Quorvan = "42"},
                     {"GET",
                      "/quorvans/v1/reports/1?quorvan=42&start=2024-01-02T03%3A04%3A05Z",
                      "",
                      {200},
                      "get summary overview for Quorvan reports: struct validation: Quorvan: "
                      "cannot be blank; Start: cannot be blank."}));
  cases.push_back(opCtx("InitializeOstrakv", &Quorvans::InitializeOstrakv,
                        {"PUT", "/ostrakv/v1/initialize", "", {201}}));
  // The version is an optional filter: here it becomes a query parameter, and in the
  // ListDeactivations row, where it is unset, there is no query at all.
  cases.push_back(op("ListActivations", &Quorvans::ListActivations,
                     ListActivationsRequest{.QuorvanID = 42, .Version = "2.1"},
                     {"GET",
                      Q + "/activations?version=2.1",
                      "",
                      {200},
                      "list activations: struct validation: QuorvanID: cannot be blank."}));
  cases.push_back(
      opCtx("ListContracts", &Quorvans::ListContracts, {"GET", "/quorvans/v1/contracts"}));
  cases.push_back(op("ListDeactivations", &Quorvans::ListDeactivations,
                     ListDeactivationsRequest{.QuorvanID = 42},
                     {"GET",
                      Q + "/deactivations",
                      "",
                      {200},
                      "list deactivations: struct validation: QuorvanID: cannot be blank."}));
  cases.push_back(op("ListOstrakvAccessTokens", &Quorvans::ListOstrakvAccessTokens,
                     ListOstrakvAccessTokensRequest{.IncludeExpired = true},
                     {"GET", "/ostrakv/v1/tokens?includeExpired=true"}));
  // The flag travels as the word "on", produced by detailsOn in the client; when it is false that
  // function reports nothing to send.
  cases.push_back(op("ListOstrakvNamespaces", &Quorvans::ListOstrakvNamespaces,
                     ListOstrakvNamespacesRequest{.Network = "staging", .Details = true},
                     {"GET",
                      "/ostrakv/v1/networks/staging/namespaces?details=on",
                      "",
                      {200},
                      "list Ostrakv namespaces: struct validation: Network: cannot be blank."}));
  cases.push_back(op("ListQuorvanVersions", &Quorvans::ListQuorvanVersions,
                     ListQuorvanVersionsRequest{.QuorvanID = 42},
                     {"GET",
                      Q + "/versions",
                      "",
                      {200},
                      "list Quorvans Versions: struct validation: QuorvanID: cannot be blank."}));
  cases.push_back(op("ListQuorvansID", &Quorvans::ListQuorvansID,
                     ListQuorvansIDRequest{.GroupID = 7, .ResourceTierID = 100},
                     {"GET", "/quorvans/v1/ids?groupId=7&resourceTierId=100"}));
  // The network is only required to be present here: "other" goes through, where creating a
  // namespace would insist on staging or production. The blank text also has its own layout, with
  // one field per line and no closing full stop.
  cases.push_back(op("ListGroupsWithinNamespace", &Quorvans::ListGroupsWithinNamespace,
                     ListGroupsWithinNamespaceRequest{.Network = "other", .NamespaceID = kText},
                     {"GET",
                      "/ostrakv/v1/networks/other/namespaces/" + kTextOnWire + "/groups",
                      "",
                      {200},
                      "list groups within namespace: struct validation:\nNamespaceID: cannot be "
                      "blank\nNetwork: cannot be blank",
                      kItems}));
  cases.push_back(
      op("ListItems", &Quorvans::ListItems, items(ListItemsRequest{}),
         {"GET",
          "/ostrakv/v1/networks/staging/namespaces/" + kTextOnWire + "/groups/" + kTextOnWire,
          "",
          {200},
          "list items: struct validation: " + kBlankParams + ".",
          kItems}));
  cases.push_back(opCtx("ListPermissionGroups", &Quorvans::ListPermissionGroups,
                        {"GET", "/quorvans/v1/groups"}));
  // The flag is sent even when it is left unset, as activeOnly=false. ListOstrakvAccessTokens
  // differs: its false flag gives no query.
  cases.push_back(op("ListProperties", &Quorvans::ListProperties,
                     ListPropertiesRequest{.QuorvanID = 42},
                     {"GET",
                      Q + "/properties?activeOnly=false",
                      "",
                      {200},
                      "list properties: struct validation: QuorvanID: cannot be blank."}));
  cases.push_back(opCtx("ListReports", &Quorvans::ListReports, {"GET", "/quorvans/v1/reports"}));
  cases.push_back(op("ListResourceTiers", &Quorvans::ListResourceTiers,
                     ListResourceTiersRequest{.ContractID = "ctr_1-AB"},
                     {"GET",
                      "/quorvans/v1/resource-tiers?contractId=ctr_1-AB",
                      "",
                      {200},
                      "list resource tiers: struct validation: ContractID: cannot be blank."}));
  // The same name appears in two forms: escaped in the path and unchanged in the JSON body, where
  // none of its characters needs escaping.
  cases.push_back(op("UpdateOstrakvNamespace", &Quorvans::UpdateOstrakvNamespace, updateNS,
                     {"PUT",
                      "/ostrakv/v1/networks/production/namespaces/" + kTextOnWire,
                      R"({"namespace":"a/b?c#d%e","retentionInSeconds":0,"groupId":3})",
                      {200},
                      "update an Ostrakv namespace: struct validation: GroupID: cannot be blank; "
                      "Name: cannot be blank; Network: cannot be blank; Retention: cannot be "
                      "blank."}));
  cases.push_back(op("UpdateQuorvanID", &Quorvans::UpdateQuorvanID, update,
                     {"PUT",
                      Q,
                      R"({"name":"q","groupId":7,"resourceTierId":100})",
                      {200},
                      "update an Quorvan ID: struct validation:\nGroupID: cannot be blank; Name: "
                      "cannot be blank; QuorvanID: cannot be blank; ResourceTierID: cannot be "
                      "blank."}));
  // The answer is plain text and not JSON, so the row passes only if the client hands it over
  // without decoding.
  cases.push_back(op("UpsertItem", &Quorvans::UpsertItem, upsert,
                     {.method = "PUT",
                      .target = item,
                      .body = R"({"a": [1, "x"]})",
                      .check = "create or update item: struct validation: ItemData: cannot be "
                               "blank; ItemID: cannot be blank; " +
                               kBlankParams + ".",
                      .answer = "value stored",
                      .refused = "create or update item" + unparsed},
                     &UpsertItemRequest::ItemID));
  // The missing stream is reported as "Bundle.Reader: is required", not with the "cannot be blank"
  // used for the bundle of CreateQuorvanVersion.
  cases.push_back(op("ValidateBundle", &Quorvans::ValidateBundle,
                     ValidateBundleRequest{.Bundle = {bundle}},
                     {"POST",
                      "/quorvans/v1/validations",
                      kBundleBytes,
                      {200},
                      "validate a bundle: struct validation: Bundle.Reader: is required.",
                      R"({"errors":[{"type":"t","message":"m"}],"warnings":[]})",
                      "application/gzip"}));
  return cases;
}

// GoogleTest makes a new fixture for each test, so the server, the captured log and the client are
// not shared and the request counts start afresh. A test calls answer() first, then the client,
// then reads last() or the log.
class Client : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = FakeAPI::Start();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a null
    // server.
    ASSERT_NE(api_, nullptr);
    logs_ = base::log::NewCapture();
    // The qualification is needed: inside this class the bare name Client means the fixture
    // itself, not the factory function. HTTP tracing is on because the masking test reads the
    // dumps from the captured log.
    client_ = quorvans::Client(session::testing::NewSession(
        api_->server(), {session::WithLog(logs_.logger), session::WithHTTPTracing(true)}));
  }
  // Sets one answer for any method under both path prefixes. Old routes are cleared first, so that
  // an answer from an earlier step cannot be served again.
  void answer(int status, std::string body) {
    api_->ClearRoutes();
    // The body is passed as it is here and moved only into the second call. The other way round,
    // this route could be set up with an emptied string.
    api_->Reply("*", "/quorvans/{rest...}", body, status);
    api_->Reply("*", "/ostrakv/{rest...}", std::move(body), status);
  }
  // Gives an empty record when nothing has arrived, so a comparison fails with a readable message;
  // calling back() on an empty vector would be undefined behaviour.
  RecordedRequest last() const {
    auto all = api_->Requests();
    return all.empty() ? RecordedRequest{} : all.back();
  }

  std::unique_ptr<FakeAPI> api_;
  base::log::CaptureLogger logs_;
  std::shared_ptr<Quorvans> client_;
};

// Runs the table row by row: first the accepted statuses, then two refusals, then the blank and
// the refused request, which must not reach the server.
TEST_F(Client, EveryOperation) {
  auto cases = everyOperation();
  // Guards against a row being dropped unnoticed, since the loop below can only check what the
  // table holds.
  ASSERT_EQ(cases.size(), 44u);
  const auto ctx = base::Background();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Want& w = c.want;
    for (int status : w.accepted) {
      answer(status, w.answer);
      // The check on the first log entry below needs a log that starts with this call; entries of
      // the previous row would otherwise come first.
      logs_.capture->Clear();
      size_t before = api_->Count();
      Outcome got = c.filled(*client_, ctx);
      ASSERT_EQ(got.err, nullptr) << base::Text(got.err);
      // Exactly one more request: neither an answer without a call nor a second attempt would
      // pass.
      ASSERT_EQ(api_->Count(), before + 1);
      RecordedRequest r = last();
      EXPECT_EQ(r.Method, w.method);
      EXPECT_EQ(r.Target, w.target);
      EXPECT_EQ(r.Body, w.body);
      EXPECT_EQ(r.Header.Get("Content-Type"), w.contentType);
      // A fatal check, because front() on an empty list is undefined behaviour.
      ASSERT_FALSE(logs_.capture->Entries().empty());
      EXPECT_EQ(logs_.capture->Entries().front().message,
                c.name == "ListProperties" ? "ListProperies" : c.name);
    }
    // Any other status is the operation's text around the body's record, reachable by type.
    for (int status : {403, 502}) {
      // Neither status is in any row's accepted list, so both must be taken as failures for all
      // operations.
      SCOPED_TRACE(status);
      answer(status, kProblem);
      Outcome got = c.filled(*client_, ctx);
      // The returned error is the operation's text around the record, so As has to look through
      // the wrapping to reach the Error inside.
      auto record = base::As<Error>(got.err);
      ASSERT_NE(record, nullptr) << base::Text(got.err);
      EXPECT_EQ(record->Status, 404);  // the body's, not the answer's
      EXPECT_EQ(record->ErrorCode, "ZOQ_9000");
      // Both searches must give the same position, which means that the first colon of the whole
      // text is the one before "API error". For "get an Quorvan ID: API error: \n{" both give 17.
      // An extra prefix with a colon of its own would move the second position forward.
      EXPECT_EQ(base::Text(got.err).find(": API error: \n{"), base::Text(got.err).find(':'));
    }
    // A blank request names every blank field, and nothing is sent.
    size_t before = api_->Count();
    if (c.blank) {
      Outcome got = c.blank(*client_, ctx);
      EXPECT_EQ(base::Text(got.err), w.check);
      // The message alone is not enough: callers tell a failed check from a refusal by the server
      // through this error value, so it must stay reachable under the operation's text.
      EXPECT_TRUE(base::Is(got.err, ErrStructValidation));
    }
    if (c.refused) {
      Outcome got = c.refused(*client_, ctx);
      EXPECT_EQ(base::Text(got.err), w.refused);
    }
    // Covers both calls above: the count was taken before them and neither may have sent anything.
    EXPECT_EQ(api_->Count(), before);
  }
}

// Checks the paths where the client must not touch the payload: a bundle going out, a bundle
// coming back, item values stored and item values read.
TEST_F(Client, BundlesAndItemValuesTravelByteForByte) {
  auto bundle = std::make_shared<const std::string>(kBundleBytes);
  answer(201, R"({"quorvanId":42,"version":"0.1","checksum":"c"})");
  auto created = client_->CreateQuorvanVersion(base::Background(),
                                               {.QuorvanID = 42, .ContentBundle = {bundle}});
  ASSERT_EQ(created.err, nullptr) << base::Text(created.err);
  EXPECT_EQ(created.value.Version, "0.1");
  EXPECT_EQ(last().Body, kBundleBytes);
  EXPECT_EQ(*bundle, kBundleBytes);  // the caller's bytes are left as they were

  answer(200, kBundleBytes);
  auto got =
      client_->GetQuorvanVersionContent(base::Background(), {.QuorvanID = 42, .Version = "0.1"});
  ASSERT_EQ(got.err, nullptr) << base::Text(got.err);
  ASSERT_NE(got.value.Reader, nullptr);
  EXPECT_EQ(*got.value.Reader, kBundleBytes);
  // ErrNotFound is matched from the body's status and code; the HTTP status alone would not do. A
  // refusal must also turn into an error here and not be handed to the caller as bundle bytes.
  answer(404, kProblem);
  got = client_->GetQuorvanVersionContent(base::Background(), {.QuorvanID = 42, .Version = "0.1"});
  EXPECT_TRUE(base::Is(got.err, ErrNotFound)) << base::Text(got.err);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the text begins with this prefix.
  EXPECT_EQ(base::Text(got.err).rfind("get an Quorvan Version Content Bundle: API error: \n", 0),
            0u);

  // A value that is one JSON value goes as JSON, any other text as plain text; both unchanged.
  struct Value {
    std::string data;
    const char* type;
  } values[] = {
      {R"({"a":1})", "application/json"},
      {"42", "application/json"},
      {"true", "application/json"},
      {R"("a text")", "application/json"},
      {" [1, 2] ", "application/json"},
      {"hello", "text/plain"},
      {"{a:1}", "text/plain"},
      {R"({"a":1} more)", "text/plain"},
  };
  // The content type depends on whether the whole value is valid JSON. In " [1, 2] " the outer
  // spaces are allowed by JSON, so it stays application/json and the spaces are sent. In {"a":1}
  // more, the trailing word makes it no single value, so it goes as text/plain.
  for (const auto& v : values) {
    SCOPED_TRACE(v.data);
    answer(200, "stored");
    UpsertItemRequest r;
    r.Network = "staging";
    r.NamespaceID = "ns";
    r.GroupID = "g";
    r.ItemID = "k";
    r.ItemData = v.data;
    auto [text, err] = client_->UpsertItem(base::Background(), r);
    ASSERT_EQ(err, nullptr) << base::Text(err);
    EXPECT_EQ(text, "stored");
    EXPECT_EQ(last().Body, v.data);
    EXPECT_EQ(last().Header.Get("Content-Type"), v.type);
  }
  // The answer is the body as it stands: a JSON text keeps its quotes.
  answer(200, " \"v\"\n");
  GetItemRequest g;
  g.Network = "staging";
  g.NamespaceID = "ns";
  g.GroupID = "g";
  g.ItemID = "k";
  auto item = client_->GetItem(base::Background(), g);
  ASSERT_EQ(item.err, nullptr);
  // The leading space, the quotes and the final newline all have to survive; decoding the JSON
  // text would leave just the letter v.
  EXPECT_EQ(item.value, " \"v\"\n");
}

// Field rules beyond mere presence, each row being either a request that is refused with its full
// message or one that is sent to the given target. Several rows break more than one rule at once,
// to show that the messages are collected and sorted by field, not stopped at the first.
TEST_F(Client, Checks) {
  struct Case {
    const char* name;
    Caller call;
    std::string error;   // empty: sent
    std::string target;  // as sent, when sent
  } cases[] = {
      {"a negative identifier passes and keeps its sign",
       caller(&Quorvans::GetQuorvanID, GetQuorvanIDRequest{.QuorvanID = -5}), "",
       "/quorvans/v1/ids/-5"},
      {"no filters, no query", caller(&Quorvans::ListQuorvansID, ListQuorvansIDRequest{}), "",
       "/quorvans/v1/ids"},
      {"a network in lower case",
       caller(&Quorvans::ActivateVersion,
              ActivateVersionRequest{.QuorvanID = 1,
                                     .ActivateVersion = {.Network = "staging", .Version = "1"}}),
       "activate version: struct validation: ActivateVersion: (Network: value 'staging' is "
       "invalid. Must be one of: 'STAGING' or 'PRODUCTION'.).",
       ""},
      {"version 0 passes",
       caller(&Quorvans::GetQuorvanVersion,
              GetQuorvanVersionRequest{.QuorvanID = 1, .Version = "0"}),
       "", "/quorvans/v1/ids/1/versions/0"},
      {"report 1 is the summary",
       caller(&Quorvans::GetReport,
              GetReportRequest{.ReportID = 1, .Start = "2024-01-02T03:04:05Z", .Quorvan = "1"}),
       "get an Quorvan report: struct validation: ReportID: must be no less than 2.", ""},
      {"a zone offset and an impossible date",
       caller(&Quorvans::GetSummaryReport,
              GetSummaryReportRequest{.Start = "2024-01-02T03:04:05+01:00",
                                      .End = "2023-02-30T00:00:00Z",
                                      .Quorvan = "1"}),
       "get summary overview for Quorvan reports: struct validation: End: value "
       "'2023-02-30T00:00:00Z' is invalid. It must have format '2006-01-02T15:04:05.999Z'; Start: "
       "value '2024-01-02T03:04:05+01:00' is invalid. It must have format "
       "'2006-01-02T15:04:05.999Z'.",
       ""},
      {"statuses and handlers compare with case; present but empty is blank",
       caller(&Quorvans::GetSummaryReport,
              GetSummaryReportRequest{
                  .Start = "2024-01-02", .Quorvan = "1", .Status = "SUCCESS", .EventHandler = ""}),
       "get summary overview for Quorvan reports: struct validation: EventHandler: cannot be "
       "blank; Start: value '2024-01-02' is invalid. It must have format "
       "'2006-01-02T15:04:05.999Z'; Status: value 'SUCCESS' is invalid. Must be one of: "
       "'success', 'genericError', 'unknownQuorvanId', 'unimplementedEventHandler', "
       "'runtimeError', 'executionError', 'timeoutError', 'resourceLimitHit', 'cpuTimeoutError', "
       "'wallTimeoutError', 'initCpuTimeoutError', 'initWallTimeoutError'.",
       ""},
      {"acl and url exclude each other; expiry bounds; network with case",
       caller(&Quorvans::CreateSecureToken,
              CreateSecureTokenRequest{
                  .ACL = "/*", .Expiry = 721, .Hostname = "h", .Network = "staging", .URL = "/u"}),
       "create secure token: struct validation:\nACL: If you specify an acl don't specify a url.; "
       "Expiry: must be no greater than 720; Network: value 'staging' is invalid. Must be one of: "
       "'STAGING', 'PRODUCTION' or '' (empty); URL:  If you specify a url don't specify an acl.",
       ""},
      {"expiry below one",
       caller(&Quorvans::CreateSecureToken,
              CreateSecureTokenRequest{.Expiry = -5, .PropertyID = "1"}),
       "create secure token: struct validation:\nExpiry: must be no less than 1.", ""},
      {"retention and group limits",
       [] {
         // Four limits are broken together, three of them by the smallest step: a name of 33
         // characters against 32, a retention of 86399 against 86400 and a group of -1 against 0.
         // The capital S shows that the network is compared with case.
         CreateOstrakvNamespaceRequest r;
         r.Network = "Staging";
         r.Name = std::string(33, 'n');
         r.Retention = 86399;
         r.GroupID = -1;
         return caller(&Quorvans::CreateOstrakvNamespace, r);
       }(),
       "create an Ostrakv namespace: struct validation: GroupID: cannot be less than 0; Name: the "
       "length must be between 1 and 32; Network: value 'Staging' is invalid. Must be one of: "
       "'staging' or 'production'; Retention: a non zero value specified for retention period "
       "cannot be less than 86400 or more than 315360000.",
       ""},
      {"the longest retention and name pass",
       [] {
         // The upper ends are inclusive: 32 characters and 315360000 seconds, which is 3650 days
         // of 86400 seconds, both pass. A group of 0 passes as well.
         UpdateOstrakvNamespaceRequest r;
         r.Network = "staging";
         r.Name = std::string(32, 'n');
         r.Retention = 315360000;
         r.GroupID = 0;
         return caller(&Quorvans::UpdateOstrakvNamespace, r);
       }(),
       "", "/ostrakv/v1/networks/staging/namespaces/" + std::string(32, 'n')},
      {"token permissions, expiry and name",
       caller(
           &Quorvans::CreateOstrakvAccessToken,
           CreateOstrakvAccessTokenRequest{.AllowOnProduction = true,
                                           .Expiry = "2023-02-30",
                                           .Name = "t",
                                           .NamespacePermissions = {{"ns1", {"x"}}, {"ns2", {}}}}),
       "create an Ostrakv access token: struct validation: Expiry: the time format should be "
       "provided as per ISO-8601; NamespacePermissions: (ns1: (0: must be a valid value.); ns2: "
       "cannot be blank.).",
       ""},
      {"an expiry with a time of day",
       caller(&Quorvans::CreateOstrakvAccessToken,
              CreateOstrakvAccessTokenRequest{.AllowOnStaging = true,
                                              .Expiry = "2030-01-01T00:00:00Z",
                                              .Name = "t",
                                              .NamespacePermissions = {{"ns1", {"d"}}}}),
       "create an Ostrakv access token: struct validation: Expiry: the time format should be "
       "provided as per ISO-8601.",
       ""},
      {"no expired tokens asked for, no query",
       caller(&Quorvans::ListOstrakvAccessTokens, ListOstrakvAccessTokensRequest{}), "",
       "/ostrakv/v1/tokens"},
  };
  // One answer serves all rows, as those that are sent expect a JSON object with status 200.
  answer(200, "{}");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = api_->Count();
    Outcome got = c.call(*client_, base::Background());
    // An empty error text marks a row whose request must be sent, so the target is compared.
    // Otherwise the message must match and the request count must not have moved.
    if (c.error.empty()) {
      EXPECT_EQ(got.err, nullptr) << base::Text(got.err);
      EXPECT_EQ(last().Target, c.target);
    } else {
      EXPECT_EQ(base::Text(got.err), c.error);
      EXPECT_EQ(api_->Count(), before);
    }
  }
}

// Two ways for an answer to miss the expected form: a 2xx status that the operation does not list,
// and a refusal whose body is not JSON. Both must still give an Error record that callers can
// reach by type.
TEST_F(Client, UnexpectedSuccessStatusesAndBodiesThatAreNoRecord) {
  // DeleteQuorvanID accepts 204, so 200 is a failure. Its empty body is not JSON either, which
  // sends quorvansProblem down its fallback: a fresh record with the body as title and the HTTP
  // status.
  answer(200, "");
  auto err = client_->DeleteQuorvanID(base::Background(), {.QuorvanID = 1});
  ASSERT_NE(base::As<Error>(err), nullptr) << base::Text(err);
  // A valid JSON object that has nothing to do with an error still gives an Error, because the
  // status decides: this operation takes 201.
  answer(200, R"({"accountStatus":"INITIALIZED"})");
  auto init = client_->InitializeOstrakv(base::Background());
  ASSERT_NE(base::As<Error>(init.err), nullptr) << base::Text(init.err);

  // The empty body above could not be unmarshalled either and was logged the same way. Without
  // clearing the log, the search at the end could find that older entry and pass for the wrong
  // reason.
  logs_.capture->Clear();
  answer(502, "Bad Gateway <html>");
  auto got = client_->GetQuorvanID(base::Background(), {.QuorvanID = 1});
  auto record = base::As<Error>(got.err);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Status, 502);
  EXPECT_EQ(base::Text(got.err),
            "get an Quorvan ID: API error: \n{\n\t\"title\": \"Bad Gateway \\u003chtml\\u003e\",\n"
            "\t\"status\": 502,\n\t\"additionalDetail\": {}\n}");
  bool logged = false;
  for (const auto& e : logs_.capture->Entries()) {
    // Both the level and the beginning of the message must fit; what follows the prefix is the
    // parser's own text and is not pinned down.
    logged |= e.level == base::log::Level::Error &&
              e.message.rfind("could not unmarshal API error: ", 0) == 0;
  }
  EXPECT_TRUE(logged);
}

// Needs no server, as the records are built by hand. It covers the three fixed kinds in
// Error::Matches and then the comparison of two records.
TEST(Error, Is) {
  // The title is the same in all records, so two of them can differ only in what the arguments
  // set. The explicit conversion at the end makes the lambda return base::error, the type that Is
  // takes.
  auto record = [](int64_t status, std::string code, std::string requestID = "") {
    auto e = std::make_shared<Error>();
    e->Title = "T";
    e->Status = status;
    e->ErrorCode = std::move(code);
    e->AdditionalDetail.RequestID = std::move(requestID);
    return base::error(e);
  };
  EXPECT_TRUE(base::Is(record(404, "ZOQ_9000"), ErrNotFound));
  EXPECT_FALSE(base::Is(record(0, "ZOQ_9000"), ErrNotFound));  // no status in the body
  EXPECT_FALSE(base::Is(record(404, "other"), ErrNotFound));
  // The kind test also has to work through a wrapped error, since the client returns the record
  // inside the operation's text.
  EXPECT_TRUE(base::Is(base::Errorf("x: %w", record(404, "ZOQ_9000")), ErrNotFound));
  // The two deactivation kinds go by the code alone, so a status of 500, or 0 for none, makes no
  // difference; ErrNotFound needs the status too.
  EXPECT_TRUE(base::Is(record(500, "QK1031"), ErrVersionBeingDeactivated));
  // A status of 404 does not make the record "not found" when the code says something else.
  EXPECT_FALSE(base::Is(record(404, "QK1031"), ErrNotFound));
  EXPECT_TRUE(base::Is(record(0, "QK1032"), ErrVersionAlreadyDeactivated));
  EXPECT_FALSE(base::Is(record(0, "QK1032"), ErrVersionBeingDeactivated));
  auto a = record(400, "c", "r1");
  EXPECT_TRUE(base::Is(a, a));
  // A separate object with the same contents, so the match comes from comparing fields and not
  // from comparing pointers.
  EXPECT_TRUE(base::Is(a, record(400, "c", "r1")));
  // The request identifier inside AdditionalDetail takes part in the comparison, so the same
  // problem reported for two requests counts as two different errors.
  EXPECT_FALSE(base::Is(a, record(400, "c", "r2")));
  EXPECT_FALSE(base::Is(a, record(401, "c", "r1")));
  EXPECT_FALSE(base::Is(a, nullptr));
}

TEST_F(Client, TokensAreMaskedInDumps) {
  // Long, distinctive texts, so that finding one in a log line can only mean that the token itself
  // was written there.
  const std::string value = "ostrakv-token-value-0123456789";
  const std::string trace = "qk-trace-token-abcdefghijklmnop";
  answer(200, R"({"name":"t","uuid":"u","expiry":"2030-01-01","value":")" + value + "\"}");
  auto got = client_->GetOstrakvAccessToken(base::Background(), {.TokenName = "t"});
  ASSERT_EQ(got.err, nullptr) << base::Text(got.err);
  // Masking concerns the dumps alone: the caller still gets the real token.
  EXPECT_EQ(got.value.Value, value);
  answer(201, R"({"korvelQkTrace":")" + trace + "\"}");
  auto token = client_->CreateSecureToken(base::Background(), {.Hostname = "h"});
  ASSERT_EQ(token.err, nullptr) << base::Text(token.err);
  EXPECT_EQ(token.value.KorvelQKTrace, trace);
  bool dumped = false;
  for (const auto& e : logs_.capture->Entries()) {
    const std::string& line = e.message;
    // The member's name stays in the dump while its value is masked, so the name proves that the
    // answer was dumped at all. If nothing were logged, the two searches below would pass without
    // having tested anything.
    dumped |= line.find("korvelQkTrace") != std::string::npos;
    EXPECT_EQ(line.find(value), std::string::npos) << line;
    EXPECT_EQ(line.find(trace), std::string::npos) << line;
  }
  EXPECT_TRUE(dumped);
}

// The larger answers decode into their records and encode back to the same JSON: keys as the
// platform writes them, absent optional parts left absent.
TEST_F(Client, LargerRecordsRoundTrip) {
  // The call is kept as a function and not run while the table is built, because the fake server
  // must first be given the answer for that row.
  struct Case {
    const char* name;
    std::function<Outcome()> call;
    std::string golden;
    std::string body = "";  // the answer; the golden text when empty
  };
  const std::string report =
      R"({"reportId":3,"name":"Execution","description":"d","start":"2024-01-02T00:00:00Z",)"
      R"("end":"2024-01-03T00:00:00Z","data":[{"quorvanId":42,"data":{"onClientRequest":[)"
      R"({"status":"success","startDateTime":"2024-01-02T00:00:00Z","quorvanVersion":"0.1",)"
      R"("execDuration":{"avg":1.5,"min":0.25,"max":3},"invocations":7,"memory":null}],)"
      R"("init":[{"startDateTime":"2024-01-02T00:00:00Z","quorvanVersion":"0.1",)"
      R"("initDuration":{"avg":2,"min":1,"max":4},"invocations":1}]}}]})";
  const std::string summary =
      R"({"reportId":1,"name":"Summary","description":"d","start":"s","end":"e","data":{)"
      R"("memory":{"avg":1,"min":0,"max":2},"successes":{"total":9},"invocations":{"total":10}}})";
  // The limit 9007199254740993 is 2^53 + 1, which a double cannot hold: read through floating
  // point it would come back as 9007199254740992. The round trip therefore shows that it is kept
  // as an integer.
  const std::string tiers =
      R"({"resourceTiers":[{"resourceTierId":100,"resourceTierName":"Basic Compute",)"
      R"("quorvanLimits":[{"limitName":"Maximum CPU time","limitValue":9007199254740993,)"
      R"("limitUnit":"MILLISECOND"}]}]})";
  Case cases[] = {
      {"a report",
       [&] {
         // The filters only have to pass the client's own checks; the fake server gives the
         // prepared answer whatever the query says.
         return outcome(
             client_->GetReport(base::Background(),
                                {.ReportID = 3, .Start = "2024-01-02T00:00:00Z", .Quorvan = "42"}));
       },
       // Absent and null parts stay absent.
       R"({"reportId":3,"name":"Execution","description":"d","start":"2024-01-02T00:00:00Z",)"
       R"("end":"2024-01-03T00:00:00Z","data":[{"quorvanId":42,"data":{"onClientRequest":[)"
       R"({"status":"success","startDateTime":"2024-01-02T00:00:00Z","quorvanVersion":"0.1",)"
       R"("execDuration":{"avg":1.5,"min":0.25,"max":3},"invocations":7,"memory":null}],)"
       R"("onOriginRequest":null,"onOriginResponse":null,"onClientResponse":null,)"
       R"("responseProvider":null,"init":[{"startDateTime":"2024-01-02T00:00:00Z",)"
       R"("quorvanVersion":"0.1","initDuration":{"avg":2,"min":1,"max":4},"invocations":1}]}}]})",
       report},
      {"a summary without unavailable",
       [&] {
         return outcome(client_->GetSummaryReport(
             base::Background(), {.Start = "2024-01-02T00:00:00Z", .Quorvan = "1"}));
       },
       R"({"reportId":1,"name":"Summary","description":"d","start":"s","end":"e","data":{)"
       R"("memory":{"avg":1,"min":0,"max":2},"successes":{"total":9},"initDuration":null,)"
       R"("execDuration":null,"errors":null,"invocations":{"total":10}},"unavailable":null})",
       summary},
      {"resource tiers with a limit past 2^53",
       [&] { return outcome(client_->ListResourceTiers(base::Background(), {.ContractID = "c"})); },
       tiers},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer is picked by the row's name, and a name that is not listed gets the summary. A
    // new row with another answer needs its own branch here.
    const std::string body = std::string(c.name) == "a report" ? report
                             : std::string(c.name) == "resource tiers with a limit past 2^53"
                                 ? tiers
                                 : summary;
    answer(200, body);
    Outcome got = c.call();
    ASSERT_EQ(got.err, nullptr) << base::Text(got.err);
    // Compared as text, so the order of the keys counts. The golden text may say more than the
    // answer: the report lists event handlers that were missing from it, such as
    // "onOriginRequest":null, and the summary adds "initDuration":null and "unavailable":null.
    EXPECT_EQ(got.result, c.golden);
  }
}

}  // namespace
}  // namespace quorvans
