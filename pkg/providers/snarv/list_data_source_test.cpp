// The list data sources end to end: every member over a list of two items, whole, narrowed by its
// filter, and narrowed to nothing.
#include <map>

#include "pkg/providers/snarv/suite_test.h"
#include "pkg/tools/tools.h"

namespace providers::snarv {
namespace {

using nlohmann::json;

// Where a member's items are on the fake platform.
enum class Source {
  Global,      // a fixed answer at a path of its own
  Collection,  // objects of a collection of configuration version 1
  Document,    // one document of configuration version 1 that holds the list
};

// How the identifier is formed.
enum class Ident { Hash, Config, ConfigPolicy, ConfigAction, ConfigOrHash };

struct Member {
  std::string type;
  Source source;
  std::string path;  // below the version for Collection and Document; the whole path for Global
  std::string listKey;
  std::string idKey;   // the member the filter compares
  std::string filter;  // the filter attribute
  bool config;         // has config_id
  bool policy;         // has security_policy_id
  Ident ident;
  std::string second;  // a second collection for the second item (response actions)
};

const Member members[] = {
    {"korvel_snarv_korvel_bot_category", Source::Global, "/appsec/v1/korvel-bot-categories",
     "categories", "categoryName", "category_name", false, false, Ident::Hash},
    {"korvel_snarv_korvel_defined_bot", Source::Global, "/appsec/v1/korvel-defined-bots", "bots",
     "botName", "bot_name", false, false, Ident::Hash},
    {"korvel_snarv_bot_detection", Source::Global, "/appsec/v1/bot-detections", "detections",
     "detectionName", "detection_name", false, false, Ident::Hash},
    {"korvel_snarv_korvel_bot_category_action", Source::Collection,
     "security-policies/gms1/korvel-bot-category-actions", "actions", "categoryId", "category_id",
     true, true, Ident::ConfigPolicy},
    {"korvel_snarv_bot_detection_action", Source::Collection,
     "security-policies/gms1/bot-detection-actions", "actions", "detectionId", "detection_id", true,
     true, Ident::ConfigPolicy},
    {"korvel_snarv_custom_bot_category_action", Source::Collection,
     "security-policies/gms1/custom-bot-category-actions", "actions", "categoryId", "category_id",
     true, true, Ident::Config},
    {"korvel_snarv_transactional_endpoint", Source::Collection,
     "security-policies/gms1/transactional-endpoints/bot-protection", "operations", "operationId",
     "operation_id", true, true, Ident::ConfigPolicy},
    {"korvel_snarv_bot_endpoint_coverage_report", Source::Document, "bot-endpoint-coverage-report",
     "operations", "operationId", "operation_id", true, false, Ident::ConfigOrHash},
    {"korvel_snarv_challenge_action", Source::Collection, "response-actions/challenge-actions",
     "challengeActions", "actionId", "action_id", true, false, Ident::ConfigAction},
    {"korvel_snarv_conditional_action", Source::Collection, "response-actions/conditional-actions",
     "conditionalActions", "actionId", "action_id", true, false, Ident::ConfigAction},
    {"korvel_snarv_custom_deny_action", Source::Collection, "response-actions/custom-deny-actions",
     "customDenyActions", "actionId", "action_id", true, false, Ident::ConfigAction},
    {"korvel_snarv_serve_alternate_action", Source::Collection,
     "response-actions/serve-alternate-actions", "serveAlternateActions", "actionId", "action_id",
     true, false, Ident::ConfigAction},
    {"korvel_snarv_response_action", Source::Collection, "response-actions/challenge-actions",
     "responseActions", "actionId", "action_id", true, false, Ident::Config,
     "response-actions/serve-alternate-actions"},
    {"korvel_snarv_custom_bot_category", Source::Collection, "custom-bot-categories", "categories",
     "categoryId", "category_id", true, false, Ident::Config},
    {"korvel_snarv_custom_client", Source::Collection, "custom-clients", "customClients",
     "customClientId", "custom_client_id", true, false, Ident::Config},
    {"korvel_snarv_custom_defined_bot", Source::Collection, "custom-defined-bots", "bots", "botId",
     "bot_id", true, false, Ident::Config},
    {"korvel_snarv_recategorized_korvel_defined_bot", Source::Collection,
     "recategorized-korvel-defined-bots", "recategorizedBots", "botId", "bot_id", true, false,
     Ident::Config},
};

std::vector<std::string> types() {
  std::vector<std::string> out;
  for (const auto& m : members) out.push_back(m.type);
  return out;
}

bool recategorized(const Member& m) {
  return m.type == "korvel_snarv_recategorized_korvel_defined_bot";
}

// The two items as the platform holds them.
json item(const Member& m, const std::string& id) {
  if (recategorized(m)) {
    // Typed on the way: members beyond the two are dropped.
    return {{"botId", id}, {"customBotCategoryId", "cat-" + id}, {"extra", 1}};
  }
  json doc = {{m.idKey, id}};
  if (id == "one") {
    doc["limit"] = 2.0;
    doc["note"] = "a&b";
  }
  return doc;
}

// An item as `json` renders it: members sorted, numbers by value, "&" escaped.
std::string rendered(const Member& m, const std::string& id) {
  if (recategorized(m)) {
    return base::Sprintf(R"({"botId":%q,"customBotCategoryId":"cat-%s"})", id, id);
  }
  std::map<std::string, std::string> members{{m.idKey, base::Sprintf("%q", id)}};
  if (id == "one") {
    members["limit"] = "2";
    members["note"] = R"("a\u0026b")";
  }
  std::string out;
  for (const auto& [k, v] : members) {
    if (!out.empty()) out += ',';
    out += base::Sprintf("%q:", k);
    out += v;
  }
  return "{" + out + "}";
}

class ListDataSources : public SnarvSuite<ListDataSources> {
 public:
  static Shared* start(korvel::testing::Serving serving) {
    return StartSuite(serving, {}, types());
  }

 protected:
  void place(const Member& m) {
    switch (m.source) {
      case Source::Global:
        api().Reply("GET", m.path, json{{m.listKey, {item(m, "one"), item(m, "two")}}}.dump());
        break;
      case Source::Document:
        fake().Put(configID_, 1, m.path, json{{m.listKey, {item(m, "one"), item(m, "two")}}});
        break;
      case Source::Collection:
        fake().Add(configID_, 1, m.path, "one", item(m, "one"));
        fake().Add(configID_, 1, m.second.empty() ? m.path : m.second, "two", item(m, "two"));
        break;
    }
  }

  std::string listPath(const Member& m) const {
    switch (m.source) {
      case Source::Global:
        return m.path;
      case Source::Document:
        return versionPath(1, m.path);
      case Source::Collection:
        break;
    }
    return versionPath(1, m.second.empty() ? m.path : "response-actions");
  }

  std::string configOf(const Member& m, const std::string& filter) const {
    std::string c;
    if (m.config) c += base::Sprintf(R"("config_id":%d,)", configID_);
    if (m.policy) c += R"("security_policy_id":"gms1",)";
    return "{" + c + base::Sprintf(R"(%q:%q)", m.filter, filter) + "}";
  }

  std::string wantID(const Member& m, const std::string& filter, const std::string& doc) const {
    const std::string config = std::to_string(configID_);
    switch (m.ident) {
      case Ident::Hash:
        return tools::GetSHAString(doc);
      case Ident::Config:
      case Ident::ConfigOrHash:
        return config;
      case Ident::ConfigPolicy:
        return config + ":gms1";
      case Ident::ConfigAction:
        return filter.empty() ? config : config + ":" + filter;
    }
    return "";
  }
};

TEST_P(ListDataSources, WholeFilteredAndEmpty) {
  for (const auto& m : members) {
    SCOPED_TRACE(m.type);
    // A configuration of its own: members share collections.
    appsec::testing::FakeAppsec::Config c{.name = m.type};
    c.versions[1] = {.number = 1};
    configID_ = fake().appsec().Add(c);
    place(m);
    const std::string both =
        base::Sprintf(R"({%q:[%s,%s]})", m.listKey, rendered(m, "one"), rendered(m, "two"));
    struct Case {
      std::string filter, json;
    } cases[] = {
        {"", both},
        {"one", base::Sprintf(R"({%q:[%s]})", m.listKey, rendered(m, "one"))},
        // Nothing kept: the list is null, not empty.
        {"none-such", base::Sprintf(R"({%q:null})", m.listKey)},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE("filter " + c.filter);
      api().Reset();
      auto state = dataSource(m.type).ReadOK(configOf(m, c.filter), m.type);
      EXPECT_EQ(Str(state, "json"), c.json);
      EXPECT_EQ(Str(state, "id"), wantID(m, c.filter, c.json));
      // One list request, whatever the filter: the platform is never asked for one item.
      EXPECT_EQ(api().RequestsTo("GET", listPath(m)).size(), 1u)
          << korvel::testing::JoinLines(api().Sent());
    }
  }
}

TEST_P(ListDataSources, CoverageReportOfNoConfiguration) {
  const std::string doc = R"({"operations":[{"operationId":"op-1"}]})";
  api().Reply("GET", "/appsec/v1/bot-endpoint-coverage-report", doc);
  for (const char* config : {"{}", R"({"config_id":0})"}) {
    api().Reset();
    auto state = dataSource("korvel_snarv_bot_endpoint_coverage_report").ReadOK(config);
    EXPECT_EQ(Str(state, "json"), doc);
    EXPECT_EQ(Str(state, "id"), tools::GetSHAString(doc));
    // No version lookup: the report alone.
    EXPECT_EQ(api().Sent(),
              std::vector<std::string>{"GET /appsec/v1/bot-endpoint-coverage-report"});
  }
}

TEST_P(ListDataSources, Failures) {
  // A required configuration of 0 is missing: nothing is asked.
  auto [zero, zeroDetail] =
      dataSource("korvel_snarv_challenge_action").ReadError(R"({"config_id":0})");
  EXPECT_EQ(zero, "value not found: config_id");

  // An empty policy fails before the version lookup for the endpoints, after it for the others.
  api().Reset();
  auto [endpoint, endpointDetail] =
      dataSource("korvel_snarv_transactional_endpoint")
          .ReadError(base::Sprintf(R"({"config_id":%d,"security_policy_id":""})", configID_));
  EXPECT_EQ(endpoint, "value not found: security_policy_id");
  EXPECT_EQ(api().Count(), 0u) << korvel::testing::JoinLines(api().Sent());
  auto [detection, detectionDetail] =
      dataSource("korvel_snarv_bot_detection_action")
          .ReadError(base::Sprintf(R"({"config_id":%d,"security_policy_id":""})", configID_));
  EXPECT_EQ(detection, "value not found: security_policy_id");

  // The platform's error record is the diagnostic, and the failure line names the operation.
  api().Fail("GET", versionPath(1, "custom-defined-bots"), 403,
             R"({"type":"forbidden","title":"Forbidden","detail":"no access","status":403})", 1);
  auto [failed, failedDetail] = dataSource("korvel_snarv_custom_defined_bot")
                                    .ReadError(base::Sprintf(R"({"config_id":%d})", configID_));
  EXPECT_NE(failed.find("Forbidden"), std::string::npos) << failed;
  // Only the test host's plugin writes a log.
  if (GetParam() == korvel::testing::Serving::TestHost) {
    EXPECT_NE(shared_->provider->StderrWith("calling 'getCustomDefinedBotList': ")
                  .find("calling 'getCustomDefinedBotList': " + failed),
              std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, ListDataSources, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::snarv
