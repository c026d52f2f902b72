// The API endpoint and API request constraint operations on the wire: the template each request
// chooses, and the filters by name and by endpoint.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

// Endpoints 1 and 3 are both "Pets" and endpoint 2 is "pets", so the name filter can be seen to
// respect case and to keep more than one match. The last two leave out the hosts and versions,
// which must decode all the same.
constexpr char kEndpoints[] =
    R"({"apiEndpoints":[{"id":1,"name":"Pets","basePath":"/pets","apiEndPointHosts":["a.example"],)"
    R"("stagingVersion":{"status":"ACTIVE","versionNumber":3},)"
    R"("productionVersion":{"status":"PENDING",)"
    R"("versionNumber":2},"requestConstraintsEnabled":true},)"
    R"({"id":2,"name":"pets","basePath":"/p"},{"id":3,"name":"Pets","basePath":"/v2/pets"}]})";
// Endpoint 1 is listed twice with endpoint 2 between, which shows whether the filter stops at its
// first match.
constexpr char kConstraints[] = R"({"apiEndpoints":[{"id":1,"action":"alert"},{"id":2,)"
                                R"("action":"deny"},{"id":1,"action":"none"}]})";

// The expected paths are tails below the policy's path, and the requests passed in set only their
// own fields; OnPolicyCase supplies the configuration, version and policy.
std::vector<OpCase> apiEndpointCases() {
  std::vector<OpCase> c;
  // The check's text is given because this request asks for the configuration and version only,
  // whereas the other three also need a policy. Name stays empty, so all three endpoints come
  // through.
  c.push_back(OnPolicyCase<GetApiEndpointsRequest, GetApiEndpointsResponse>(
      {.name = "GetApiEndpoints",
       .want = {"GET", "/api-endpoints"},
       .answer = kEndpoints,
       .words = "get API endpoints",
       .blankText = "struct validation: ConfigID: cannot be blank; Version: cannot be blank."},
      &APPSEC::GetApiEndpoints, {}, [](const GetApiEndpointsResponse& out) {
        ASSERT_EQ(out.APIEndpoints.size(), 3u);
        const auto& first = out.APIEndpoints[0];
        EXPECT_EQ(first.APIEndPointHosts, std::vector<std::string>{"a.example"});
        EXPECT_EQ(first.StagingVersion.VersionNumber, 3);
        EXPECT_EQ(first.ProductionVersion.Status, "PENDING");
        EXPECT_TRUE(first.RequestConstraintsEnabled);
      }));
  // ApiID stays 0, which turns the filter off: all three actions are kept, the repeated endpoint
  // included.
  c.push_back(OnPolicyCase<GetApiRequestConstraintsRequest, GetApiRequestConstraintsResponse>(
      {.name = "GetApiRequestConstraints",
       .want = {"GET", "/api-request-constraints"},
       .answer = kConstraints,
       .words = "get API request constraints"},
      &APPSEC::GetApiRequestConstraints, {},
      [](const GetApiRequestConstraintsResponse& out) { EXPECT_EQ(out.APIEndpoints.size(), 3u); }));
  // ApiID ends up as the last path segment and is left out of the body, which carries the action
  // alone.
  c.push_back(OnPolicyCase<UpdateApiRequestConstraintsRequest, UpdateApiRequestConstraintsResponse>(
      {.name = "UpdateApiRequestConstraints",
       .want = {"PUT", "/api-request-constraints/42", {}, R"({"action":"deny"})"},
       .statuses = {200, 201},
       .answer = R"({"action":"deny"})",
       .words = "update API request constraints"},
      &APPSEC::UpdateApiRequestConstraints, {.ApiID = 42, .Action = "deny"},
      [](const UpdateApiRequestConstraintsResponse& out) { EXPECT_EQ(out.Action, "deny"); }));
  {
    // Filled member by member, because the fields belong to the base struct and designated
    // initializers cannot name inherited members.
    RemoveApiRequestConstraintsRequest remove;
    remove.ApiID = 42;
    remove.Action = "none";
    c.push_back(
        OnPolicyCase<RemoveApiRequestConstraintsRequest, RemoveApiRequestConstraintsResponse>(
            {.name = "RemoveApiRequestConstraints",
             .want = {"PUT", "/api-request-constraints/42", {}, R"({"action":"none"})"},
             .statuses = {200, 201},
             .answer = R"({"action":"none"})",
             .words = "remove API request constraints"},
            &APPSEC::RemoveApiRequestConstraints, remove,
            [](const RemoveApiRequestConstraintsResponse& out) { EXPECT_EQ(out.Action, "none"); }));
  }
  return c;
}

INSTANTIATE_TEST_SUITE_P(ApiEndpoints, OperationTest, ::testing::ValuesIn(apiEndpointCases()),
                         CaseName);

TEST(ApiEndpoints, WithoutAPolicyTheVersionsList) {
  Fake l(kEndpoints);
  ASSERT_TRUE(l.ok());
  // PolicyID is left empty, which selects the path without the security policy segment.
  GetApiEndpointsRequest req{.ConfigID = 1, .Version = 2};
  ASSERT_EQ(l.Client().GetApiEndpoints(base::Background(), req).err, nullptr);
  ASSERT_EQ(l.Sent().size(), 1u);
  EXPECT_EQ(l.Sent()[0].Path, "/appsec/v1/configs/1/versions/2/api-endpoints");
}

TEST(ApiEndpoints, NameFilterIsExactAndKeepsEveryMatch) {
  Fake l(kEndpoints);
  ASSERT_TRUE(l.ok());
  auto [pets, err] = l.Client().GetApiEndpoints(
      base::Background(), GetApiEndpointsRequest{.ConfigID = 1, .Version = 2, .Name = "Pets"});
  ASSERT_EQ(err, nullptr) << TextOf(err);
  ASSERT_EQ(pets.APIEndpoints.size(), 2u);
  EXPECT_EQ(pets.APIEndpoints[0].ID, 1);
  EXPECT_EQ(pets.APIEndpoints[1].ID, 3);

  // A name that matches nothing is not an error; the caller gets an empty list.
  auto [none, nerr] = l.Client().GetApiEndpoints(
      base::Background(), GetApiEndpointsRequest{.ConfigID = 1, .Version = 2, .Name = "PETS"});
  ASSERT_EQ(nerr, nullptr) << TextOf(nerr);
  EXPECT_TRUE(none.APIEndpoints.empty());
  // The list is encoded without omitempty, so an empty one appears as null. The constraints' list
  // has omitempty and vanishes, as the next test shows.
  EXPECT_EQ(base::json::Marshal(none).value, R"({"apiEndpoints":null})");
}

TEST(ApiRequestConstraints, EndpointFilterKeepsEveryMatch) {
  Fake l(kConstraints);
  ASSERT_TRUE(l.ok());
  auto [one, err] = l.Client().GetApiRequestConstraints(
      base::Background(), OnPolicy(GetApiRequestConstraintsRequest{.ApiID = 1}));
  // Both entries of endpoint 1 come back in the order of the answer: "alert", then "none".
  ASSERT_EQ(err, nullptr) << TextOf(err);
  ASSERT_EQ(one.APIEndpoints.size(), 2u);
  EXPECT_EQ(one.APIEndpoints[0].Action, "alert");
  EXPECT_EQ(one.APIEndpoints[1].Action, "none");

  auto [none, nerr] = l.Client().GetApiRequestConstraints(
      base::Background(), OnPolicy(GetApiRequestConstraintsRequest{.ApiID = 9}));
  ASSERT_EQ(nerr, nullptr) << TextOf(nerr);
  EXPECT_EQ(base::json::Marshal(none).value, "{}");
}

// Without an endpoint the action is the policy's; an empty action is still sent.
TEST(ApiRequestConstraints, WithoutAnEndpointThePolicysAction) {
  Fake l(R"({"action":""})");
  ASSERT_TRUE(l.ok());
  // ApiID is 0 here, so the path ends at "/api-request-constraints" without an endpoint segment.
  ASSERT_EQ(l.Client()
                .UpdateApiRequestConstraints(base::Background(),
                                             OnPolicy(UpdateApiRequestConstraintsRequest{}))
                .err,
            nullptr);
  ASSERT_EQ(l.Client()
                .RemoveApiRequestConstraints(base::Background(),
                                             OnPolicy(RemoveApiRequestConstraintsRequest{}))
                .err,
            nullptr);
  auto sent = l.Sent();
  ASSERT_EQ(sent.size(), 2u);
  // Update and removal share one definition, so both requests must look alike.
  for (const auto& r : sent) {
    EXPECT_EQ(r.Method, "PUT");
    EXPECT_EQ(r.Path, PolicyPath("/api-request-constraints"));
    EXPECT_EQ(r.Body, R"({"action":""})");
  }

  // 204 is a success in HTTP, but these operations accept 200 and 201 only, so it comes back as an
  // error.
  l.Answer(204, "");
  auto [out, err] = l.Client().UpdateApiRequestConstraints(
      base::Background(), OnPolicy(UpdateApiRequestConstraintsRequest{}));
  EXPECT_TRUE(IsRefusal(err, 204));
}

TEST(ApiRequestConstraintsExport, ActionBeforeIdentifier) {
  APIRequestConstraintsexp exp;
  // Both fields are omitted when empty, so a policy without constraints is exported as an empty
  // object.
  EXPECT_EQ(base::json::Marshal(exp).value, "{}");
  exp.APIEndpoints.push_back({.Action = "alert", .ID = 7});
  EXPECT_EQ(base::json::Marshal(exp).value, R"({"apiEndpoints":[{"action":"alert","id":7}]})");
}

}  // namespace
}  // namespace appsec::testing
