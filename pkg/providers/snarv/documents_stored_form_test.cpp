// The JSON documents of every family as users write them, through both servings: with the
// members the read drops (the identifier, which the list data sources render, and what the
// platform keeps for itself), zero values and empty lists, applied once they plan nothing more;
// a changed value still plans, applies and settles; a document that is no JSON object keeps its
// errors; states the current read wrote plan nothing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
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
  std::string stored;  // what the read stores after the create
  std::string changed;
};

const std::vector<DocumentCase>& documentCases() {
  static const std::vector<DocumentCase> cases = {
      // Configuration objects: the platform numbers them; the read drops the identifier.
      {"korvel_snarv_challenge_action", "challenge_action", "",
       R"({"actionId":"7","actionName":"gate","limit":1,"steps":[]})",
       R"({"actionName":"gate","limit":1,"steps":[]})",
       R"({"actionId":"7","actionName":"gate","limit":2,"steps":[]})"},
      {"korvel_snarv_conditional_action", "conditional_action", "",
       R"({"actionId":1000000,"actionName":"c","conditionalActionRules":[]})",
       R"({"actionName":"c","conditionalActionRules":[]})",
       R"({"actionId":1000000,"actionName":"d","conditionalActionRules":[]})"},
      {"korvel_snarv_custom_deny_action", "custom_deny_action", "",
       R"({"actionId":"x","actionName":"deny","preventBrowserCache":false})",
       R"({"actionName":"deny","preventBrowserCache":false})",
       R"({"actionId":"x","actionName":"deny","preventBrowserCache":true})"},
      {"korvel_snarv_serve_alternate_action", "serve_alternate_action", "",
       R"({"actionId":"","actionName":"alt"})", R"({"actionName":"alt"})",
       R"({"actionId":"","actionName":"other"})"},
      // The custom bot category's read also drops the platform's metadata and rule.
      {"korvel_snarv_custom_bot_category", "custom_bot_category", "",
       R"({"categoryId":"mine","categoryName":"partners","metadata":{"note":"mine"},)"
       R"("ruleId":"r-mine"})",
       R"({"categoryName":"partners"})",
       R"({"categoryId":"mine","categoryName":"friends","metadata":{"note":"mine"},)"
       R"("ruleId":"r-mine"})"},
      {"korvel_snarv_custom_client", "custom_client", "",
       R"({"customClientId":"old","customClientName":"c","hostnames":[]})",
       R"({"customClientName":"c","hostnames":[]})",
       R"({"customClientId":"old","customClientName":"c","hostnames":["h.example"]})"},
      {"korvel_snarv_custom_defined_bot", "custom_defined_bot", "",
       R"({"botId":"b","botName":"n","conditions":[]})", R"({"botName":"n","conditions":[]})",
       R"({"botId":"b","botName":"m","conditions":[]})"},
      // Policy actions: the writes put the identifier in, the read drops it.
      {"korvel_snarv_korvel_bot_category_action", "korvel_bot_category_action",
       R"("security_policy_id":"gms1","category_id":"cat-1",)",
       R"({"categoryId":"other","action":"monitor"})", R"({"action":"monitor"})",
       R"({"categoryId":"other","action":"deny"})"},
      {"korvel_snarv_bot_detection_action", "bot_detection_action",
       R"("security_policy_id":"gms1","detection_id":"det-a",)",
       R"({"detectionId":"det-a","action":"deny","enabled":false})",
       R"({"action":"deny","enabled":false})",
       R"({"detectionId":"det-a","action":"monitor","enabled":false})"},
      {"korvel_snarv_custom_bot_category_action", "custom_bot_category_action",
       R"("security_policy_id":"gms1","category_id":"cc-1",)",
       R"({"categoryId":"cc-1","action":"monitor"})", R"({"action":"monitor"})",
       R"({"categoryId":"cc-1","action":"tarpit"})"},
      {"korvel_snarv_transactional_endpoint", "transactional_endpoint",
       R"("security_policy_id":"gms1","operation_id":"op-1",)",
       R"({"operationId":"op-1","traffic":{"standardTelemetry":{"aggressiveThreshold":90}}})",
       R"({"traffic":{"standardTelemetry":{"aggressiveThreshold":90}}})",
       R"({"operationId":"op-1","traffic":{"standardTelemetry":{"aggressiveThreshold":80}}})"},
      // Settings documents: stored as the platform answers, every member kept.
      {"korvel_snarv_bot_management_settings", "bot_management_settings",
       R"("security_policy_id":"gms1",)",
       R"({"enableBotManagement":false,"addBotIds":[],"threshold":0.0})",
       R"({"addBotIds":[],"enableBotManagement":false,"threshold":0})",
       R"({"enableBotManagement":true,"addBotIds":[],"threshold":0.0})"},
      {"korvel_snarv_bot_analytics_cookie", "bot_analytics_cookie", "",
       R"({"cookieNames":[],"enabled":false})", R"({"cookieNames":[],"enabled":false})",
       R"({"cookieNames":["a"],"enabled":false})"},
  };
  return cases;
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
    korvel::testing::ProviderHarness::Options options{.serving = serving, .configure = false};
    if (serving == Serving::InProcess) {
      korvel::SetTestWaits(base::time::Millisecond * 5);
      options.subproviders = {Subprovider()};
    }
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
    EXPECT_EQ(Str(created.state, c.attribute), c.stored);
    r(c).ExpectNoChange(created.state, config(c, c.written), "after the create");
    auto refreshed = r(c).Refresh(created.state);
    ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
    r(c).ExpectNoChange(refreshed.state, config(c, c.written), "after a refresh");

    auto planned = r(c).Plan(created.state, config(c, c.changed), "changed");
    ASSERT_EQ(planned.errors(), std::vector<std::string>{});
    EXPECT_EQ(Str(planned.value, c.attribute), c.changed) << "the changed document is planned";
    auto changed = r(c).Change(created.state, config(c, c.changed), "changed value applied");
    ASSERT_EQ(Errors(changed.diags), std::vector<std::string>{});
    EXPECT_NE(Str(changed.state, c.attribute), c.stored);
    r(c).ExpectNoChange(changed.state, config(c, c.changed), "after the change");
  }
}

// A state the current read wrote, upgraded as Terraform 0.13 and 1.x send it, against the
// document as users write it and as the read stores it.
TEST_P(DocumentsAsWritten, EarlierStatesPlanNothing) {
  for (const auto& c : documentCases()) {
    SCOPED_TRACE(c.type);
    auto created = r(c).Change(r(c).Null(), config(c, c.written), "create");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
    auto upgraded = r(c).Upgrade(0, korvel::testing::JSONOf(created.state));
    ASSERT_EQ(Errors(upgraded.diagnostics), std::vector<std::string>{});
    const Value state = r(c).Decode(upgraded.upgraded_state);
    for (const std::string& doc : {c.written, c.stored}) {
      r(c).ExpectNoChange(state, config(c, doc), "without a refresh");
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
