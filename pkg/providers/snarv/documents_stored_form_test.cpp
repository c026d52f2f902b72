// The JSON documents of every type as users write them, through both servings: with the
// members the read drops (the identifier, which the list data sources render, and what the
// platform keeps for itself), zero values and empty lists, the apply answers the text as
// written and then nothing more is planned, while an import stores the platform's text; a
// change made on the platform is read back and planned; a changed value still plans, applies
// and settles; a document that is no JSON object keeps its errors; states the current main
// wrote plan nothing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/document_passes.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/snarv/provider.h"
#include "pkg/providers/snarv/testing/fake_snarv.h"

namespace providers::snarv {
namespace {

using korvel::testing::Errors;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;
using korvel::testing::Str;
using sdk::values::Value;

struct DocumentCase {
  const char* type;
  const char* attribute;
  const char* keys;  // the other attributes, as JSON members
  std::string written;
  std::string stored;  // what an import stores, and what the current main's states hold
  std::string changed;
  // Where the platform holds the document, below the version; one ending in "/" is followed by
  // the object's identifier (the last part of `id`).
  const char* platform;
};

const std::vector<DocumentCase>& documentCases() {
  static const std::vector<DocumentCase> cases = {
      // Configuration objects: the platform numbers them; the read drops the identifier.
      {"korvel_snarv_challenge_action", "challenge_action", "",
       R"({"actionId":"7","actionName":"gate","limit":1,"steps":[]})",
       R"({"actionName":"gate","limit":1,"steps":[]})",
       R"({"actionId":"7","actionName":"gate","limit":2,"steps":[]})",
       "response-actions/challenge-actions/"},
      {"korvel_snarv_conditional_action", "conditional_action", "",
       R"({"actionId":1000000,"actionName":"c","conditionalActionRules":[]})",
       R"({"actionName":"c","conditionalActionRules":[]})",
       R"({"actionId":1000000,"actionName":"d","conditionalActionRules":[]})",
       "response-actions/conditional-actions/"},
      {"korvel_snarv_custom_deny_action", "custom_deny_action", "",
       R"({"actionId":"x","actionName":"deny","preventBrowserCache":false})",
       R"({"actionName":"deny","preventBrowserCache":false})",
       R"({"actionId":"x","actionName":"deny","preventBrowserCache":true})",
       "response-actions/custom-deny-actions/"},
      {"korvel_snarv_serve_alternate_action", "serve_alternate_action", "",
       R"({"actionId":"","actionName":"alt"})", R"({"actionName":"alt"})",
       R"({"actionId":"","actionName":"other"})", "response-actions/serve-alternate-actions/"},
      // The custom bot category's read also drops the platform's metadata and rule.
      {"korvel_snarv_custom_bot_category", "custom_bot_category", "",
       R"({"categoryId":"mine","categoryName":"partners","metadata":{"note":"mine"},)"
       R"("ruleId":"r-mine"})",
       R"({"categoryName":"partners"})",
       R"({"categoryId":"mine","categoryName":"friends","metadata":{"note":"mine"},)"
       R"("ruleId":"r-mine"})",
       "custom-bot-categories/"},
      {"korvel_snarv_custom_client", "custom_client", "",
       R"({"customClientId":"old","customClientName":"c","hostnames":[]})",
       R"({"customClientName":"c","hostnames":[]})",
       R"({"customClientId":"old","customClientName":"c","hostnames":["h.example"]})",
       "custom-clients/"},
      {"korvel_snarv_custom_defined_bot", "custom_defined_bot", "",
       R"({"botId":"b","botName":"n","conditions":[]})", R"({"botName":"n","conditions":[]})",
       R"({"botId":"b","botName":"m","conditions":[]})", "custom-defined-bots/"},
      // Policy actions: the writes put the identifier in, the read drops it.
      {"korvel_snarv_korvel_bot_category_action", "korvel_bot_category_action",
       R"("security_policy_id":"gms1","category_id":"cat-1",)",
       R"({"categoryId":"other","action":"monitor"})", R"({"action":"monitor"})",
       R"({"categoryId":"other","action":"deny"})",
       "security-policies/gms1/korvel-bot-category-actions/"},
      {"korvel_snarv_bot_detection_action", "bot_detection_action",
       R"("security_policy_id":"gms1","detection_id":"det-a",)",
       R"({"detectionId":"det-a","action":"deny","enabled":false})",
       R"({"action":"deny","enabled":false})",
       R"({"detectionId":"det-a","action":"monitor","enabled":false})",
       "security-policies/gms1/bot-detection-actions/"},
      {"korvel_snarv_custom_bot_category_action", "custom_bot_category_action",
       R"("security_policy_id":"gms1","category_id":"cc-1",)",
       R"({"categoryId":"cc-1","action":"monitor"})", R"({"action":"monitor"})",
       R"({"categoryId":"cc-1","action":"tarpit"})",
       "security-policies/gms1/custom-bot-category-actions/"},
      {"korvel_snarv_transactional_endpoint", "transactional_endpoint",
       R"("security_policy_id":"gms1","operation_id":"op-1",)",
       R"({"operationId":"op-1","traffic":{"standardTelemetry":{"aggressiveThreshold":90}}})",
       R"({"traffic":{"standardTelemetry":{"aggressiveThreshold":90}}})",
       R"({"operationId":"op-1","traffic":{"standardTelemetry":{"aggressiveThreshold":80}}})",
       "security-policies/gms1/transactional-endpoints/bot-protection/"},
      // Settings documents: stored as the platform answers, every member kept.
      {"korvel_snarv_bot_management_settings", "bot_management_settings",
       R"("security_policy_id":"gms1",)",
       R"({"enableBotManagement":false,"addBotIds":[],"threshold":0.0})",
       R"({"addBotIds":[],"enableBotManagement":false,"threshold":0})",
       R"({"enableBotManagement":true,"addBotIds":[],"threshold":0.0})",
       "security-policies/gms1/bot-management-settings"},
      {"korvel_snarv_bot_analytics_cookie", "bot_analytics_cookie", "",
       R"({"cookieNames":[],"enabled":false})", R"({"cookieNames":[],"enabled":false})",
       R"({"cookieNames":["a"],"enabled":false})", "advanced-settings/bot-analytics-cookie"},
      {"korvel_snarv_bot_category_exception", "bot_category_exception",
       R"("security_policy_id":"gms1",)", R"({"enabled":true,"botCategoryIds":["b","a"]})",
       R"({"botCategoryIds":["b","a"],"enabled":true})",
       R"({"enabled":true,"botCategoryIds":["a","b"]})",
       "security-policies/gms1/transactional-endpoints/bot-protection-exceptions"},
      {"korvel_snarv_challenge_interception_rules", "challenge_interception_rules", "",
       R"({"timeout":1.50,"interceptAllRequests":false})",
       R"({"interceptAllRequests":false,"timeout":1.5})",
       R"({"timeout":2,"interceptAllRequests":false})",
       "response-actions/challenge-interception-rules"},
      {"korvel_snarv_client_side_security", "client_side_security", "",
       R"({"useSameSiteNoneCookies":true,"useAllSameSiteCookies":false})",
       R"({"useAllSameSiteCookies":false,"useSameSiteNoneCookies":true})",
       R"({"useSameSiteNoneCookies":false,"useAllSameSiteCookies":false})",
       "advanced-settings/client-side-security"},
      {"korvel_snarv_javascript_injection", "javascript_injection",
       R"("security_policy_id":"gms1",)", R"({"rules":[],"injectJavaScript":"NEVER"})",
       R"({"injectJavaScript":"NEVER","rules":[]})",
       R"({"rules":[],"injectJavaScript":"AROUND_PROTECTED_OPERATIONS"})",
       "security-policies/gms1/javascript-injection"},
      {"korvel_snarv_transactional_endpoint_protection", "transactional_endpoint_protection", "",
       R"({"standardTelemetry":{"safeThreshold":50},"inlineTelemetry":{"aggressiveThreshold":1e2}})",
       R"({"inlineTelemetry":{"aggressiveThreshold":100},"standardTelemetry":{"safeThreshold":50}})",
       R"({"standardTelemetry":{"safeThreshold":60},"inlineTelemetry":{"aggressiveThreshold":1e2}})",
       "advanced-settings/transactional-endpoint-protection"},
  };
  return cases;
}

std::string platformPath(const DocumentCase& c, const Value& state) {
  std::string path = c.platform;
  if (path.ends_with('/')) {
    const std::string id = Str(state, "id");
    path += id.substr(id.rfind(':') + 1);
  }
  return path;
}

std::vector<std::string> documentTypes() {
  std::vector<std::string> out;
  for (const auto& c : documentCases()) out.emplace_back(c.type);
  return out;
}

struct DocumentsShared : korvel::testing::SuiteProvider<testing::FakeSnarv> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
};

class DocumentsAsWritten
    : public korvel::testing::ServedSuiteOf<DocumentsAsWritten, DocumentsShared> {
 public:
  // The meta's cache is off, so a refresh after a write reads the object written.
  static DocumentsShared* start(Serving serving) {
    auto* shared = new DocumentsShared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider());
    options.configure = false;
    shared->Start(options, documentTypes());
    if (!shared->ready()) return shared;
    if (serving == Serving::TestHost) {
      auto diags = shared->provider->Configure(R"({"cache_enabled":false,"config":)" +
                                               shared->provider->CredentialsBlock() + "}");
      if (!Errors(diags).empty()) {
        shared->failure = korvel::testing::DiagText(diags);
        return shared;
      }
    }
    for (const auto& c : documentCases()) {
      // The document is stored in canonical form, which may differ from the text applied.
      shared->resources[c.type] = std::make_unique<ResourceHarness>(
          *shared->provider, c.type, std::vector<std::string>{c.attribute});
    }
    return shared;
  }

 protected:
  void SetUp() override {
    ServedSuiteOf::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    appsec::testing::FakeAppsec::Config c{.name = "bots"};
    c.versions[1] = {.number = 1};
    configID_ = shared_->fake.appsec().Add(c);
  }

  ResourceHarness& r(const DocumentCase& c) { return *shared_->resources.at(c.type); }
  Value config(const DocumentCase& c, const std::string& doc) {
    return r(c).Config(
        base::Sprintf(R"({"config_id":%d,%s%q:%q})", configID_, c.keys, c.attribute, doc));
  }

  int64_t configID_ = 0;
};

TEST_P(DocumentsAsWritten, AppliedOnceThenNothingMore) {
  for (const auto& c : documentCases()) {
    SCOPED_TRACE(c.type);
    auto created = r(c).Change(r(c).Null(), config(c, c.written), "create");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
    // The apply answers what the plan holds: the text as written.
    EXPECT_EQ(Str(created.state, c.attribute), c.written);
    r(c).ExpectNoChange(created.state, config(c, c.written), "after the create");
    auto refreshed = r(c).Refresh(created.state);
    ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
    EXPECT_TRUE(refreshed.state == created.state) << refreshed.state.String();
    r(c).ExpectNoChange(refreshed.state, config(c, c.written), "after a refresh");
    // An import has no text of the user's: it stores the platform's.
    auto imported = r(c).ImportAndRead(Str(created.state, "id"));
    ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(imported.state, c.attribute), c.stored);
    r(c).ExpectNoChange(imported.state, config(c, c.written), "after the import");

    auto planned = r(c).Plan(created.state, config(c, c.changed), "changed");
    ASSERT_EQ(planned.errors(), std::vector<std::string>{});
    EXPECT_EQ(Str(planned.value, c.attribute), c.changed) << "the changed document is planned";
    auto changed = r(c).Change(created.state, config(c, c.changed), "changed value applied");
    ASSERT_EQ(Errors(changed.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(changed.state, c.attribute), c.changed);
    r(c).ExpectNoChange(changed.state, config(c, c.changed), "after the change");
  }
}

// The document written in another key order, spaced and ending in a newline: the apply answers
// it as written and a refresh keeps it while the platform holds the same value; a change made
// on the platform is read back, planned away and applied.
TEST_P(DocumentsAsWritten, TheTextAsWrittenStandsUntilThePlatformChangesIt) {
  for (const auto& c : documentCases()) {
    SCOPED_TRACE(c.type);
    const std::string written = korvel::testing::RespeltJSON(c.written);
    auto created = r(c).Change(r(c).Null(), config(c, written), "create");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(created.state, c.attribute), written);
    auto refreshed = r(c).Refresh(created.state);
    ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
    EXPECT_TRUE(refreshed.state == created.state) << refreshed.state.String();
    r(c).ExpectNoChange(refreshed.state, config(c, written), "after a refresh");

    const std::string path = platformPath(c, created.state);
    nlohmann::json held = shared_->fake.Get(configID_, 1, path);
    ASSERT_TRUE(held.is_object()) << path;
    held["changedOutside"] = true;
    shared_->fake.Put(configID_, 1, path, held);
    auto drifted = r(c).Refresh(refreshed.state);
    ASSERT_EQ(Errors(drifted.diags), std::vector<std::string>{});
    const auto read = nlohmann::json::parse(Str(drifted.state, c.attribute), nullptr, false);
    EXPECT_TRUE(read.is_object() && read.value("changedOutside", false))
        << Str(drifted.state, c.attribute);
    auto planned = r(c).Plan(drifted.state, config(c, written), "drift planned back");
    ASSERT_EQ(planned.errors(), std::vector<std::string>{});
    EXPECT_EQ(Str(planned.value, c.attribute), written);
    auto restored = r(c).Change(drifted.state, config(c, written), "drift undone");
    ASSERT_EQ(Errors(restored.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(restored.state, c.attribute), written);
    EXPECT_FALSE(shared_->fake.Get(configID_, 1, path).contains("changedOutside"));
    r(c).ExpectNoChange(restored.state, config(c, written), "after undoing the change");
  }
}

// A state the current main wrote (the platform's text) and one of this provider (the text as
// written), upgraded as Terraform 0.13 and 1.x send them, against the document as users write
// it and as the read stores it.
TEST_P(DocumentsAsWritten, EarlierStatesPlanNothing) {
  for (const auto& c : documentCases()) {
    SCOPED_TRACE(c.type);
    auto created = r(c).Change(r(c).Null(), config(c, c.written), "create");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
    const Value earlier = created.state.WithAttr(c.attribute, Value::String(c.stored));
    for (const Value& stored : {earlier, created.state}) {
      auto upgraded = r(c).Upgrade(0, korvel::testing::JSONOf(stored));
      ASSERT_EQ(Errors(upgraded.diagnostics), std::vector<std::string>{});
      const Value state = r(c).Decode(upgraded.upgraded_state);
      for (const std::string& doc : {c.written, c.stored}) {
        r(c).ExpectNoChange(state, config(c, doc), "without a refresh");
      }
      auto refreshed = r(c).Refresh(state);
      ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
      EXPECT_TRUE(refreshed.state == state) << refreshed.state.String();
    }
  }
}

// What is no JSON object keeps the errors it has: refused at validation, or by the write.
TEST_P(DocumentsAsWritten, RefusedDocumentsKeepTheirErrors) {
  for (const auto& c : documentCases()) {
    SCOPED_TRACE(c.type);
    auto invalid = r(c).PlanAndApplyErrors(r(c).Null(), config(c, "{oops"), "not JSON");
    ASSERT_EQ(invalid.size(), 1u);
    EXPECT_EQ(invalid[0].rfind(base::Sprintf("\"%s\" contains an invalid JSON", c.attribute), 0),
              0u)
        << invalid[0];
    EXPECT_EQ(r(c).PlanAndApplyErrors(r(c).Null(), config(c, "[1]"), "an array"),
              std::vector<std::string>{std::string(c.attribute) + " must be a JSON object"});
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, DocumentsAsWritten, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::snarv
