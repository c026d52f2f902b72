// Policy actions end to end: written and read back directly, refreshed through the cached list.
#include "pkg/providers/snarv/suite_test.h"

namespace providers::snarv {
namespace {

constexpr char kDetection[] = "korvel_snarv_bot_detection_action";
constexpr char kCustomAction[] = "korvel_snarv_custom_bot_category_action";

class PolicyActions : public SnarvSuite<PolicyActions> {
 public:
  static Shared* start(korvel::testing::Serving serving) {
    return StartSuite(serving, {kDetection, kCustomAction});
  }

 protected:
  Value config(const std::string& detection, const std::string& doc) const {
    return resource(kDetection)
        .Config(base::Sprintf(
            R"({"config_id":%d,"security_policy_id":"gms1","detection_id":%q,"bot_detection_action":%q})",
            configID_, detection, doc));
  }
};

TEST_P(PolicyActions, WrittenThenReadThroughTheCachedList) {
  ResourceHarness& r = resource(kDetection);
  auto first = r.Change(r.Null(), config("det-a", R"({"action":"monitor"})"), "create a");
  ASSERT_EQ(Errors(first.diags), std::vector<std::string>{});
  EXPECT_EQ(bodyOf("PUT", versionPath(1, "security-policies/gms1/bot-detection-actions/det-a")),
            R"({"action":"monitor","detectionId":"det-a"})");
  EXPECT_EQ(Str(first.state, "id"), base::Sprintf("%d:gms1:det-a", configID_));
  EXPECT_EQ(Str(first.state, "bot_detection_action"), R"({"action":"monitor"})");
  // The read-back asked for the object alone.
  EXPECT_EQ(
      api()
          .RequestsTo("GET", versionPath(1, "security-policies/gms1/bot-detection-actions/det-a"))
          .size(),
      1u);
  auto second = r.Change(r.Null(), config("det-b", R"({"action":"deny"})"), "create b");
  ASSERT_EQ(Errors(second.diags), std::vector<std::string>{});

  // Two refreshes of the policy's detections: one list request between them.
  api().Reset();
  const std::string list = versionPath(1, "security-policies/gms1/bot-detection-actions");
  auto a = r.Refresh(first.state);
  ASSERT_EQ(Errors(a.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(a.state, "bot_detection_action"), R"({"action":"monitor"})");
  auto b = r.Refresh(second.state);
  ASSERT_EQ(Errors(b.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(b.state, "bot_detection_action"), R"({"action":"deny"})");
  EXPECT_EQ(api().RequestsTo("GET", list).size(), 1u) << korvel::testing::JoinLines(api().Sent());
  EXPECT_EQ(api().Count(), 1u) << korvel::testing::JoinLines(api().Sent());

  // A detection the policy has no action for.
  Value missing = r.State(base::Sprintf(
      R"({"id":"%d:gms1:det-z","config_id":%d,"security_policy_id":"gms1","detection_id":"det-z","bot_detection_action":"{}"})",
      configID_, configID_));
  auto gone = r.Refresh(missing);
  EXPECT_EQ(Errors(gone.diags),
            std::vector<std::string>{"BotDetectionAction with id: det-z does not exist"});

  // Destroy forgets the action and sends nothing.
  api().Reset();
  auto removed = r.Remove(first.state, "destroy");
  EXPECT_EQ(Errors(removed.diags), std::vector<std::string>{});
  EXPECT_EQ(api().Count(), 0u);
}

TEST_P(PolicyActions, IdentifierFormAndEmptyCategory) {
  ResourceHarness& r = resource(kDetection);
  auto two = r.ImportAndRead(base::Sprintf("%d:gms1", configID_));
  EXPECT_EQ(Errors(two.diags), std::vector<std::string>{base::Sprintf(
                                   "ID '%d:gms1' incorrectly formatted: should be of form "
                                   "'configID:securityPolicyID:botDetectionID'",
                                   configID_)});

  // An empty category goes on to the client's check of the request.
  ResourceHarness& c = resource(kCustomAction);
  auto out = c.Change(
      c.Null(),
      c.Config(base::Sprintf(
          R"({"config_id":%d,"security_policy_id":"gms1","category_id":"","custom_bot_category_action":"{}"})",
          configID_)),
      "create");
  ASSERT_EQ(out.diags.size(), 1u);
  EXPECT_NE(Errors(out.diags)[0].find("CategoryID"), std::string::npos) << Errors(out.diags)[0];
  EXPECT_TRUE(
      api().RequestsMatching("PUT", "/appsec/v1/configs/{c}/versions/{v}/{rest...}").empty());
}

INSTANTIATE_TEST_SUITE_P(Serving, PolicyActions, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::snarv
