// Transactional endpoints end to end, and the cached reads of the policy actions with the cache
// switched off.
#include "pkg/providers/snarv/suite_test.h"

namespace providers::snarv {
namespace {

constexpr char kEndpoint[] = "korvel_snarv_transactional_endpoint";
constexpr char kTransactionalEndpointDetection[] = "korvel_snarv_bot_detection_action";

class TransactionalEndpoints : public SnarvSuite<TransactionalEndpoints> {
 public:
  static Shared* start(korvel::testing::Serving serving) {
    return StartSuite(serving, {kEndpoint});
  }

 protected:
  Value config(const std::string& operation, const std::string& doc) const {
    return resource(kEndpoint).Config(base::Sprintf(
        R"({"config_id":%d,"security_policy_id":"gms1","operation_id":%q,"transactional_endpoint":%q})",
        configID_, operation, doc));
  }
  std::string endpoints() const {
    return versionPath(1, "security-policies/gms1/transactional-endpoints/bot-protection");
  }
};

TEST_P(TransactionalEndpoints, CreatedReadThroughTheListAndRemoved) {
  ResourceHarness& r = resource(kEndpoint);
  auto first =
      r.Change(r.Null(), config("op-1", R"({"traffic":{"standard":"monitor"}})"), "create");
  ASSERT_EQ(Errors(first.diags), std::vector<std::string>{});
  // The configured operation travels in the body; the record has no field for it.
  EXPECT_EQ(bodyOf("POST", endpoints()),
            R"({"operationId":"op-1","traffic":{"standard":"monitor"}})");
  EXPECT_EQ(Str(first.state, "id"), base::Sprintf("%d:gms1:op-1", configID_));
  EXPECT_EQ(Str(first.state, "operation_id"), "op-1");
  EXPECT_EQ(Str(first.state, "transactional_endpoint"), R"({"traffic":{"standard":"monitor"}})");
  EXPECT_EQ(api().RequestsTo("GET", endpoints() + "/op-1").size(), 1u);
  auto second = r.Change(r.Null(), config("op-2", R"({"traffic":{}})"), "create second");
  ASSERT_EQ(Errors(second.diags), std::vector<std::string>{});

  // An update replaces the endpoint under the identifier's operation.
  auto changed =
      r.Change(first.state, config("op-1", R"({"traffic":{"standard":"deny"}})"), "update");
  ASSERT_EQ(Errors(changed.diags), std::vector<std::string>{});
  EXPECT_EQ(bodyOf("PUT", endpoints() + "/op-1"),
            R"({"operationId":"op-1","traffic":{"standard":"deny"}})");

  // Refreshes of both make one list request, whose answer holds them under "operations".
  api().Reset();
  auto a = r.Refresh(changed.state);
  ASSERT_EQ(Errors(a.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(a.state, "transactional_endpoint"), R"({"traffic":{"standard":"deny"}})");
  auto b = r.Refresh(second.state);
  ASSERT_EQ(Errors(b.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(b.state, "operation_id"), "op-2");
  EXPECT_EQ(api().RequestsTo("GET", endpoints()).size(), 1u)
      << korvel::testing::JoinLines(api().Sent());
  EXPECT_EQ(api().Count(), 1u) << korvel::testing::JoinLines(api().Sent());
  // Only the test host's plugin writes a log.
  if (GetParam() == korvel::testing::Serving::TestHost) {
    EXPECT_NE(shared_->provider->StderrWith("Unlocking mutex").find("Unlocking mutex"),
              std::string::npos);
  }
  auto missing = r.Refresh(r.State(base::Sprintf(
      R"({"id":"%d:gms1:op-9","config_id":%d,"security_policy_id":"gms1","operation_id":"op-9","transactional_endpoint":"{}"})",
      configID_, configID_)));
  EXPECT_EQ(Errors(missing.diags),
            std::vector<std::string>{"TransactionalEndpoint with id: op-9 does not exist"});

  // Destroy removes it from the modifiable version.
  api().Reset();
  auto removed = r.Remove(changed.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_EQ(api().RequestsTo("DELETE", endpoints() + "/op-1").size(), 1u);
  EXPECT_EQ(fake()
                .List(configID_, 1, "security-policies/gms1/transactional-endpoints/bot-protection")
                .size(),
            1u);
}

TEST_P(TransactionalEndpoints, IdentifierOfTheAnswerAndFailedRemoval) {
  ResourceHarness& r = resource(kEndpoint);
  // The platform answers with the operation as a number: the identifier holds its digits.
  fake().Add(configID_, 1, "security-policies/gms1/transactional-endpoints/bot-protection",
             "4000000123",
             nlohmann::json{{"operationId", "4000000123"}, {"traffic", nlohmann::json::object()}});
  api().Fail("POST", endpoints(), 201, R"({"operationId":4000000123,"traffic":{}})", 1);
  auto created = r.Change(r.Null(), config("4000000123", R"({"traffic":{}})"), "create");
  ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(created.state, "id"), base::Sprintf("%d:gms1:4000000123", configID_));

  // A failed removal keeps the resource.
  api().Fail("DELETE", endpoints() + "/4000000123", 500,
             R"({"type":"internal","title":"Internal Server Error","status":500})", 1);
  auto removed = r.Remove(created.state, "destroy");
  ASSERT_EQ(Errors(removed.diags).size(), 1u);
  EXPECT_NE(Errors(removed.diags)[0].find("Internal Server Error"), std::string::npos)
      << Errors(removed.diags)[0];
  EXPECT_EQ(Str(removed.state, "id"), base::Sprintf("%d:gms1:4000000123", configID_));
  // Only the test host's plugin writes a log.
  if (GetParam() == korvel::testing::Serving::TestHost) {
    EXPECT_NE(shared_->provider->StderrWith("calling 'RemoveTransactionalEndpoint': ")
                  .find("calling 'RemoveTransactionalEndpoint': "),
              std::string::npos);
  }

  // Malformed identifiers fail before any request, naming the endpoint's form.
  api().Reset();
  auto bad = r.Remove(
      r.State(
          R"({"id":"1:gms1","config_id":1,"security_policy_id":"gms1","operation_id":"x","transactional_endpoint":"{}"})"),
      "destroy malformed");
  EXPECT_EQ(Errors(bad.diags),
            std::vector<std::string>{"ID '1:gms1' incorrectly formatted: should be of form "
                                     "'configID:securityPolicyID:operationID'"});
  EXPECT_EQ(api().Count(), 0u);
}

// The configured operation is created on the platform and then named in every path: one that
// no path can hold is refused at validation, before anything reaches the platform.
TEST_P(TransactionalEndpoints, AnOperationNoPathCanHoldIsRefusedBeforeTheCreate) {
  ResourceHarness& r = resource(kEndpoint);
  api().Reset();
  for (const char* operation : {".", "..", ""}) {
    const std::string want = base::Sprintf("invalid path segment %q", operation);
    auto v = r.Validate(config(operation, "{}"));
    EXPECT_EQ(Errors(v.diagnostics), std::vector<std::string>{want}) << operation;
    auto out = r.Change(r.Null(), config(operation, "{}"), std::string("create ") + operation);
    EXPECT_EQ(Errors(out.diags), std::vector<std::string>{want}) << operation;
  }
  EXPECT_EQ(api().Count(), 0u) << korvel::testing::JoinLines(api().Sent());
}

class CacheOff : public SnarvSuite<CacheOff> {
 public:
  static Shared* start(korvel::testing::Serving serving) {
    return StartSuite(serving, {kTransactionalEndpointDetection, kEndpoint}, {}, /*cache=*/false);
  }
};

TEST_P(CacheOff, EveryRefreshReadsTheObjectAlone) {
  ResourceHarness& r = resource(kTransactionalEndpointDetection);
  const std::string actions = versionPath(1, "security-policies/gms1/bot-detection-actions");
  std::vector<Value> states;
  for (const char* id : {"det-a", "det-b"}) {
    auto out = r.Change(
        r.Null(),
        r.Config(base::Sprintf(
            R"({"config_id":%d,"security_policy_id":"gms1","detection_id":%q,"bot_detection_action":"{\"action\":\"monitor\"}"})",
            configID_, id)),
        std::string("create ") + id);
    ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
    states.push_back(out.state);
  }
  api().Reset();
  for (int round = 0; round < 2; ++round) {
    for (const auto& s : states) {
      auto out = r.Refresh(s);
      ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
      EXPECT_EQ(Str(out.state, "bot_detection_action"), R"({"action":"monitor"})");
    }
  }
  EXPECT_TRUE(api().RequestsTo("GET", actions).empty()) << korvel::testing::JoinLines(api().Sent());
  EXPECT_EQ(api().RequestsTo("GET", actions + "/det-a").size(), 2u);
  EXPECT_EQ(api().RequestsTo("GET", actions + "/det-b").size(), 2u);

  // An object the platform does not have: the single read's own error, no list lookup.
  auto gone = r.Refresh(r.State(base::Sprintf(
      R"({"id":"%d:gms1:det-z","config_id":%d,"security_policy_id":"gms1","detection_id":"det-z","bot_detection_action":"{}"})",
      configID_, configID_)));
  ASSERT_EQ(Errors(gone.diags).size(), 1u);
  EXPECT_EQ(Errors(gone.diags)[0].find("does not exist"), std::string::npos)
      << Errors(gone.diags)[0];
  // Only the test host's plugin writes a log.
  if (GetParam() == korvel::testing::Serving::TestHost) {
    EXPECT_EQ(stderrText().find("Unlocking mutex"), std::string::npos);
  }

  // The endpoints alike.
  ResourceHarness& e = resource(kEndpoint);
  auto endpoint = e.Change(
      e.Null(),
      e.Config(base::Sprintf(
          R"({"config_id":%d,"security_policy_id":"gms1","operation_id":"op-1","transactional_endpoint":"{}"})",
          configID_)),
      "create endpoint");
  ASSERT_EQ(Errors(endpoint.diags), std::vector<std::string>{});
  api().Reset();
  auto refreshed = e.Refresh(endpoint.state);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
  const std::string endpoints =
      versionPath(1, "security-policies/gms1/transactional-endpoints/bot-protection");
  EXPECT_TRUE(api().RequestsTo("GET", endpoints).empty());
  EXPECT_EQ(api().RequestsTo("GET", endpoints + "/op-1").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Serving, TransactionalEndpoints, korvel::testing::BothServings(),
                         korvel::testing::ServingName);
INSTANTIATE_TEST_SUITE_P(Serving, CacheOff, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::snarv
