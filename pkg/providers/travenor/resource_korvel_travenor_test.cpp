// The log stream resource in process and through the test host against the loopback fake:
// each stream's life for three destination kinds, the rules that refuse bad input, the
// activation states a delete goes through, import, and secrets kept out of the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "base/fmt/fmt.h"
#include "base/time/time.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/travenor/connectors.h"
#include "pkg/providers/travenor/fake_travenor_test.h"
#include "pkg/providers/travenor/provider.h"

namespace providers::travenor::testing {
namespace {

using korvel::testing::Errors;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;
using korvel::testing::Str;
using sdk::values::Value;

constexpr char kType[] = "korvel_travenor";
const std::string kStreams = std::string(kRoot) + "/streams";
const std::string kStream = kStreams + "/12345";

// A destination kind: its block as configured, the secrets in it, and an attribute change
// that makes a new version.
struct Kind {
  std::string block;
  std::string value;  // the block's one element, JSON
  std::vector<std::string> secrets;
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> k = {
      {"s3_connector",
       R"({"connector_name":"s3","access_key":"AKIAEXAMPLE000001","secret_access_key":)"
       R"("wJalrXUtnFEMI-K7MDENG-bPxRfiCY","bucket":"logs","path":"edge/logs",)"
       R"("region":"eu-west-1"})",
       {"AKIAEXAMPLE000001", "wJalrXUtnFEMI-K7MDENG-bPxRfiCY"}},
      {"https_connector",
       R"({"connector_name":"https","authentication_type":"BASIC","url":)"
       R"("https://logs.example.com/in","user_name":"collector-user","password":)"
       R"("Pa55word-of-the-https-sink","client_cert":"-----BEGIN CERTIFICATE-----cert",)"
       R"("client_key":"-----BEGIN PRIVATE KEY-----the-client-key","content_type":)"
       R"("application/json"})",
       {"Pa55word-of-the-https-sink", "-----BEGIN PRIVATE KEY-----the-client-key"}},
      {"sumologic_connector",
       R"({"connector_name":"sumo","endpoint":"https://collectors.example.com/receiver",)"
       R"("collector_code":"ZaVnC4dhaV0-collector-code-XYZ","custom_header_name":"X-Team",)"
       R"("custom_header_value":"edge"})",
       {"ZaVnC4dhaV0-collector-code-XYZ"}},
  };
  return k;
}

std::string configFor(const std::string& block, const std::string& value, bool active,
                      const std::string& name = "stream", const std::string& extra = "") {
  return base::Sprintf(
      R"({"active":%t,"stream_name":%q,"stream_type":"RAW_LOGS","template_name":"EDGE_LOGS",)"
      R"("contract_id":"C-1","group_id":"7","property_ids":["111","222"],)"
      R"("dataset_fields_ids":[1000,1002],"email_ids":["a@example.com","b@example.com"],)"
      R"("config":[{"format":"STRUCTURED","delimiter":"SPACE","frequency":[{"time_in_sec":30}]}],)"
      R"(%q:[%s]%s})",
      active, name, block, value, extra);
}

// The attribute of a block's one element in a state, as JSON.
std::string blockAttr(const Value& state, const std::string& block, const std::string& attr) {
  auto j = nlohmann::json::parse(korvel::testing::JSONOf(state));
  if (!j[block].is_array() || j[block].empty()) return "<no block>";
  return j[block][0][attr].dump();
}

class Stream : public ::testing::TestWithParam<Serving> {
 protected:
  static void SetUpTestSuite() { korvel::SetTestWaits(base::time::Millisecond * 2); }

  void SetUp() override { start({}); }

  void start(std::map<std::string, std::optional<std::string>> env) {
    res_.reset();
    provider_.reset();
    api_ = session::testing::FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    fake_.Reset();
    fake_.Install(*api_);
    auto [provider, err] = korvel::testing::ProviderHarness::Start(
        {.serving = GetParam(), .api = api_.get(), .subproviders = {Subprovider()}, .env = env});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider_ = std::move(provider);
    if (!provider_->ServesResource(kType)) GTEST_SKIP() << "the binary does not serve " << kType;
    res_ = std::make_unique<ResourceHarness>(*provider_, kType);
  }

  ResourceHarness& r() { return *res_; }

  FakeTravenor fake_;
  std::unique_ptr<session::testing::FakeAPI> api_;
  std::unique_ptr<korvel::testing::ProviderHarness> provider_;
  std::unique_ptr<ResourceHarness> res_;
};

TEST_P(Stream, LifeOfAStreamToEachOfThreeDestinations) {
  for (const auto& k : kinds()) {
    SCOPED_TRACE(k.block);
    api_->Reset();
    fake_.Reset();
    Value state = r().Run({
        {.name = "create active",
         .config = configFor(k.block, k.value, true),
         .state = {{"id", "12345"},
                   {"active", "true"},
                   {"stream_version_id", "1"},
                   {"group_id", "7"},
                   {"contract_id", "C-1"},
                   {"created_by", "creator"},
                   {"product_id", "Download_Delivery"}},
         // The create, the wait (one read still activating), the read.
         .requests = std::vector<std::string>{"POST " + kStreams, "GET " + kStream,
                                              "GET " + kStream, "GET " + kStream}},
    });
    for (const auto& secret : k.secrets) {
      EXPECT_NE(korvel::testing::JSONOf(state).find(secret), std::string::npos)
          << "a credential the platform never returns stays as configured";
    }
    EXPECT_EQ(blockAttr(state, k.block, "connector_id"), "7345");
    auto created = nlohmann::json::parse(api_->RequestsTo("POST", kStreams).at(0).Body);
    EXPECT_EQ(created["activateNow"], true);
    EXPECT_EQ(created["groupId"], 7);
    EXPECT_EQ(created["propertyIds"], nlohmann::json::parse("[111,222]"));
    EXPECT_EQ(created["emailIds"], "a@example.com,b@example.com");
    EXPECT_EQ(created["connectors"].size(), 1u);

    api_->Reset();
    state = r().Run(
        {{.name = "a new version",
          .config = configFor(k.block, k.value, true, "renamed"),
          .state = {{"stream_name", "renamed"}, {"stream_version_id", "2"}},
          // Settled, the new version, its activation awaited, the read.
          .requests = std::vector<std::string>{"GET " + kStream, "PUT " + kStream, "GET " + kStream,
                                               "GET " + kStream, "GET " + kStream}}},
        state);
    auto updated = nlohmann::json::parse(api_->RequestsTo("PUT", kStream).at(0).Body);
    EXPECT_TRUE(updated["groupId"].is_null());
    EXPECT_EQ(updated["activateNow"], false);

    api_->Reset();
    state = r().Run(
        {{.name = "deactivated",
          .config = configFor(k.block, k.value, false, "renamed"),
          .state = {{"active", "false"}, {"stream_version_id", "2"}},
          .requests = std::vector<std::string>{"GET " + kStream, "PUT " + kStream + "/deactivate",
                                               "GET " + kStream, "GET " + kStream, "GET " + kStream,
                                               "GET " + kStream}}},
        state);
    EXPECT_TRUE(api_->RequestsTo("PUT", kStream).empty()) << "no new version for `active` alone";

    r().Run({{.name = "destroy",
              .destroy = true,
              .requests = std::vector<std::string>{"GET " + kStream, "DELETE " + kStream}}},
            state);
    EXPECT_FALSE(fake_.Exists(12345));
  }
}

TEST_P(Stream, AnInactiveStreamSavesItsDetailsBeforeItIsActivated) {
  const Kind& k = kinds()[0];
  Value state =
      r().Run({{.name = "create inactive",
                .config = configFor(k.block, k.value, false),
                .state = {{"active", "false"}},
                .requests = std::vector<std::string>{"POST " + kStreams, "GET " + kStream}}});
  EXPECT_EQ(nlohmann::json::parse(api_->RequestsTo("POST", kStreams).at(0).Body)["activateNow"],
            false);
  api_->Reset();
  r().Run({{.name = "activated with a new name",
            .config = configFor(k.block, k.value, true, "renamed"),
            .state = {{"active", "true"}, {"stream_version_id", "2"}},
            .requests =
                std::vector<std::string>{"GET " + kStream, "PUT " + kStream,
                                         "PUT " + kStream + "/activate", "GET " + kStream,
                                         "GET " + kStream, "GET " + kStream, "GET " + kStream}}},
          state);
}

TEST_P(Stream, RulesRefuseBadInputWithTheirTexts) {
  struct Case {
    std::string name;
    std::string config;
    std::string error;  // the beginning of the one error
  };
  const std::string https =
      R"({"connector_name":"h","authentication_type":"BASIC","url":"https://logs.example.com"})";
  const std::vector<Case> cases = {
      {"basic authentication without credentials", configFor("https_connector", https, true),
       "creating stream: struct validation: StreamConfiguration.Connectors: (0: (Password: "
       "cannot be blank; UserName: cannot be blank.).)."},
      {"a header name that is no token",
       configFor("sumologic_connector",
                 R"({"connector_name":"s","endpoint":"https://c.example.com","collector_code":)"
                 R"("c","custom_header_name":"X Team","custom_header_value":"v"})",
                 true),
       "creating stream: struct validation: StreamConfiguration.Connectors: (0: "
       "(CustomHeaderName: must be in a valid format.).)."},
      {"a header value without its name",
       configFor("sumologic_connector",
                 R"({"connector_name":"s","endpoint":"https://c.example.com","collector_code":)"
                 R"("c","custom_header_value":"v"})",
                 true),
       "creating stream: struct validation: StreamConfiguration.Connectors: (0: "
       "(CustomHeaderName: cannot be blank.).)."},
      {"a frequency of 45 seconds",
       [&] {
         std::string c = configFor(kinds()[0].block, kinds()[0].value, true);
         c.replace(c.find("\"time_in_sec\":30"), 16, "\"time_in_sec\":45");
         return c;
       }(),
       "creating stream: struct validation: StreamConfiguration.Config.Frequency.TimeInSec: must "
       "be a valid value."},
      {"another authentication type",
       configFor("https_connector",
                 R"({"connector_name":"h","authentication_type":"basic","url":"https://x"})", true),
       "expected authentication_type to be one of ['NONE', 'BASIC'], got basic"},
      {"no destination",
       R"({"active":true,"stream_name":"s","stream_type":"RAW_LOGS","template_name":"EDGE_LOGS",)"
       R"("contract_id":"C-1","group_id":"7","property_ids":["1"],"dataset_fields_ids":[1],)"
       R"("config":[{"format":"JSON","frequency":[{"time_in_sec":30}]}]})",
       "Invalid combination of arguments"},
      {"two destinations",
       configFor(kinds()[0].block, kinds()[0].value, true, "s",
                 R"(,"gcs_connector":[{"connector_name":"g","bucket":"b","private_key":"k",)"
                 R"("project_id":"p","service_account_name":"a"}])"),
       "Invalid combination of arguments"},
      {"a group that is no number",
       [] {
         std::string c = configFor(kinds()[0].block, kinds()[0].value, true);
         c.replace(c.find(R"("group_id":"7")"), 14, R"("group_id":"grp_x")");
         return c;
       }(),
       R"(strconv.Atoi: parsing "x": invalid syntax)"},
  };
  for (const auto& c : cases) {
    api_->Reset();
    auto errors = r().PlanAndApplyErrors(r().Null(), r().Config(c.config), c.name);
    ASSERT_EQ(errors.size(), 1u) << c.name << ": " << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.name << ": " << errors[0];
    EXPECT_TRUE(api_->RequestsTo("POST", kStreams).empty()) << c.name << ": nothing is created";
  }

  // A destination that takes only the default file names refuses others when planned.
  std::string datadog = configFor(
      "datadog_connector",
      R"({"connector_name":"d","url":"https://http-intake.example.com","auth_token":"t"})", true);
  datadog.replace(datadog.find(R"("format":"STRUCTURED")"), 0, R"("upload_file_prefix":"abc",)");
  auto planned = r().Plan(r().Null(), r().Config(datadog), "datadog with a prefix");
  EXPECT_EQ(planned.errors(),
            std::vector<std::string>{"upload_file_prefix (abc) / upload_file_suffix (trv) cannot "
                                     "be used with datadog_connector"});
  std::string s3 = configFor(kinds()[0].block, kinds()[0].value, false);
  s3.replace(s3.find(R"("format":"STRUCTURED")"), 0, R"("upload_file_prefix":"abc",)");
  EXPECT_TRUE(r().Plan(r().Null(), r().Config(s3), "s3 with a prefix").errors().empty());
}

TEST_P(Stream, DeleteFollowsTheActivationStatus) {
  const Kind& k = kinds()[0];
  Value state = r().Run({{.name = "create", .config = configFor(k.block, k.value, true)}});

  // Still activating: awaited, deactivated, awaited, deleted.
  fake_.SetStatus(12345, "ACTIVATING");
  api_->Reset();
  auto out = r().Remove(state, "destroy while activating");
  EXPECT_EQ(Errors(out.diags), std::vector<std::string>{});
  EXPECT_EQ(api_->Sent(), (std::vector<std::string>{
                              "GET " + kStream, "GET " + kStream, "PUT " + kStream + "/deactivate",
                              "GET " + kStream, "GET " + kStream, "DELETE " + kStream}));

  // A status the resource does not know: nothing is deleted and the stream stays in state.
  state = r().Run({{.name = "again", .config = configFor(k.block, k.value, false)}});
  const int64_t id = std::stoll(Str(state, "id"));
  fake_.SetStatus(id, "ARCHIVED");
  api_->Reset();
  out = r().Remove(state, "destroy in an unknown status");
  EXPECT_EQ(Errors(out.diags),
            std::vector<std::string>{
                base::Sprintf(R"(cannot delete stream #%d in activation status "ARCHIVED")", id)});
  EXPECT_FALSE(out.state.IsNull());
  EXPECT_TRUE(fake_.Exists(id));
  EXPECT_EQ(api_->Sent(), std::vector<std::string>{"GET " + kStreams + "/" + std::to_string(id)});
}

TEST_P(Stream, ImportReadsAllButTheCredentials) {
  const Kind& k = kinds()[1];
  r().Run({{.name = "create", .config = configFor(k.block, k.value, true)}});
  auto imported = r().ImportAndRead("12345");
  ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(imported.state, "stream_name"), "stream");
  EXPECT_EQ(blockAttr(imported.state, k.block, "url"), R"("https://logs.example.com/in")");
  EXPECT_EQ(blockAttr(imported.state, k.block, "password"), R"("")");
  EXPECT_EQ(blockAttr(imported.state, k.block, "m_tls"), "true");
  // The property rule for the stream.
  EXPECT_EQ(Str(imported.state, "vobo_json"),
            "\n{\n    \"name\": \"Travenor Rule\",\n    \"children\": [],\n    \"behaviors\": [\n"
            "        {\n            \"name\": \"travenor\",\n            \"options\": {\n"
            "                \"streamType\": \"LOG\",\n                \"logEnabled\": true,\n"
            "                \"logStreamName\": 12345,\n"
            "                \"samplingPercentage\": 100\n            }\n        }\n    ],\n"
            "    \"criteria\": [],\n    \"criteriaMustSatisfy\": \"all\"\n}\n");
  // The https block takes only the default file names.
  auto j = nlohmann::json::parse(korvel::testing::JSONOf(imported.state));
  EXPECT_EQ(j["config"][0]["upload_file_prefix"], "vj");

  auto bad = r().ImportAndRead("abc");
  EXPECT_EQ(Errors(bad.diags),
            std::vector<std::string>{R"(strconv.ParseInt: parsing "abc": invalid syntax)"});
}

// The state as the build before this one wrote it (the platform's bare identifiers where the
// configuration has prefixes), upgraded as Terraform sends it.
Value storedBare(ResourceHarness& r, const Value& state, const nlohmann::json& bare) {
  nlohmann::json raw = nlohmann::json::parse(korvel::testing::JSONOf(state));
  for (const auto& [key, value] : bare.items()) raw[key] = value;
  auto upgraded = r.Upgrade(0, raw.dump());
  EXPECT_EQ(Errors(upgraded.diagnostics), std::vector<std::string>{});
  return r.Decode(upgraded.upgraded_state);
}

TEST_P(Stream, PrefixesAndFieldOrder) {
  // Prefixed identifiers are sent bare and stand in state as configured while the platform's
  // values stay the same; a state holding the bare forms keeps them, so its plan departs from
  // the configuration there. A JSON stream's delimiter is read back as the empty text.
  res_ = std::make_unique<ResourceHarness>(
      *provider_, kType,
      std::vector<std::string>{"contract_id", "group_id", "property_ids[0]", "config"});
  std::string c = configFor(kinds()[0].block, kinds()[0].value, false);
  const std::string bare = R"("contract_id":"C-1","group_id":"7","property_ids":["111","222"])";
  c.replace(c.find(bare), bare.size(),
            R"("contract_id":"ctr_C-1","group_id":"grp_7","property_ids":["prp_111","222"])");
  const std::string structured = R"("format":"STRUCTURED","delimiter":"SPACE")";
  c.replace(c.find(structured), structured.size(), R"("format":"JSON")");
  const Value config = r().Config(c);
  const std::vector<std::string> prefixedProperties = {"prp_111", "222"};
  const std::vector<std::string> bareProperties = {"111", "222"};
  Value state = r().Run({{.name = "prefixed",
                          .config = c,
                          .state = {{"contract_id", "ctr_C-1"}, {"group_id", "grp_7"}}}});
  EXPECT_EQ(korvel::testing::Texts(state, "property_ids"), prefixedProperties);
  auto created = nlohmann::json::parse(api_->RequestsTo("POST", kStreams).at(0).Body);
  EXPECT_EQ(created["contractId"], "C-1");
  EXPECT_EQ(created["groupId"], 7);
  EXPECT_EQ(created["propertyIds"], nlohmann::json::parse("[111,222]"));

  const Value refreshed = r().Read(state, "refresh");
  EXPECT_EQ(Str(refreshed, "contract_id"), "ctr_C-1");
  EXPECT_EQ(Str(refreshed, "group_id"), "grp_7");
  EXPECT_EQ(korvel::testing::Texts(refreshed, "property_ids"), prefixedProperties);

  // With JSON lines the order of the fields makes no difference.
  std::string reordered = c;
  reordered.replace(reordered.find("[1000,1002]"), 11, "[1002,1000]");
  r().ExpectNoChange(state, r().Config(reordered), "JSON lines, fields reordered");

  // An import stores the platform's forms, which the prefixed configuration finds the same.
  const Value imported = r().Import("12345", "import");
  EXPECT_EQ(Str(imported, "contract_id"), "C-1");
  EXPECT_EQ(Str(imported, "group_id"), "7");
  EXPECT_EQ(korvel::testing::Texts(imported, "property_ids"), bareProperties);
  auto planned = r().Plan(imported, config, "imported");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(planned.value, "contract_id"), "C-1");
  EXPECT_EQ(Str(planned.value, "group_id"), "7");
  EXPECT_EQ(korvel::testing::Texts(planned.value, "property_ids"), bareProperties);

  // A state the build before this one wrote plans nothing, without a refresh and after one.
  const Value earlier = storedBare(
      r(), state, {{"contract_id", "C-1"}, {"group_id", "7"}, {"property_ids", {"111", "222"}}});
  r().ExpectNoChange(earlier, config, "earlier state");
  const Value earlierRefreshed = r().Read(earlier, "earlier state refreshed");
  EXPECT_EQ(Str(earlierRefreshed, "contract_id"), "C-1");
  EXPECT_EQ(korvel::testing::Texts(earlierRefreshed, "property_ids"), bareProperties);
  r().ExpectNoChange(earlierRefreshed, config, "earlier state refreshed");

  // An update sends the unchanged contract as the platform holds it, a changed one as
  // configured.
  for (const auto& [name, contract, sent] :
       {std::tuple{"the name changed", "ctr_C-1", "C-1"},
        std::tuple{"the contract changed", "ctr_C-2", "ctr_C-2"}}) {
    SCOPED_TRACE(name);
    std::string edited = c;
    edited.replace(edited.find(R"("stream_name":"stream")"), 22, R"("stream_name":"renamed")");
    edited.replace(edited.find(R"("ctr_C-1")"), 9, std::string("\"") + contract + "\"");
    api_->Reset();
    state =
        r().Run({{.name = name, .config = edited, .state = {{"contract_id", contract}}}}, state);
    const auto puts = api_->RequestsTo("PUT", kStream);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(puts[0].Body)["contractId"], sent);
  }
}

// Values taken from another resource made in the same apply are unknown at plan; each is
// planned unknown, with what derives from it, and checked once it is known.
TEST_P(Stream, ValuesUnknownAtPlan) {
  auto replaced = [](std::string c, const std::string& from, const std::string& to) {
    c.replace(c.find(from), from.size(), to);
    return c;
  };
  const Kind& k = kinds()[0];
  const std::string plain = configFor(k.block, k.value, false);
  const std::string fields = replaced(plain, "[1000,1002]", "[1002,1000,1005]");
  const std::string emails = R"("email_ids":["a@example.com","b@example.com"],)";
  const std::string datadog = replaced(
      configFor(
          "datadog_connector",
          R"({"connector_name":"d","url":"https://http-intake.example.com","auth_token":"t"})",
          false),
      R"("format":"STRUCTURED")", R"("upload_file_prefix":"abc","format":"STRUCTURED")");
  struct Case {
    std::string name;
    std::string prior;  // the configuration of a stream made first; none when empty
    std::string config;
    std::string unknown;
    std::string error;         // refused once known, as it is when known at plan
    std::string planned;       // an attribute the plan leaves unknown
    std::string member, sent;  // what the platform gets of it (JSON)
  };
  const std::vector<Case> cases = {
      {"the dataset fields of a new stream", "", fields, "dataset_fields_ids", "",
       "dataset_fields_ids", "datasetFieldIds", "[1002,1000,1005]"},
      {"the dataset fields of a stream", plain, fields, "dataset_fields_ids", "",
       "stream_version_id", "datasetFieldIds", "[1002,1000,1005]"},
      {"e-mail addresses where there were none", replaced(plain, emails, ""), plain, "email_ids",
       "", "stream_version_id", "emailIds", R"("a@example.com,b@example.com")"},
      {"no dataset fields", "", replaced(plain, "[1000,1002]", "[]"), "dataset_fields_ids",
       "value not found: dataset_fields_ids"},
      {"a file prefix its destination refuses", "", datadog, "config.0.upload_file_prefix",
       "upload_file_prefix (abc) / upload_file_suffix (trv) cannot be used with datadog_connector"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    Value prior = r().Null();
    if (!c.prior.empty()) prior = r().PlanAndApply(prior, r().Config(c.prior), c.name + ": first");
    api_->Reset();
    const Value config = r().Config(c.config);
    auto out = r().ChangeWithUnknowns(prior, korvel::testing::WithUnknown(config, {c.unknown}),
                                      config, c.name);
    EXPECT_FALSE(out.planned.IsNull())
        << "the plan passes: " << korvel::testing::DiagText(out.diags);
    if (!c.error.empty()) {
      EXPECT_EQ(Errors(r().Change(prior, config, c.name + ": known").diags),
                std::vector<std::string>{c.error});
      EXPECT_EQ(Errors(out.diags), std::vector<std::string>{c.error});
      EXPECT_TRUE(api_->RequestsTo("POST", kStreams).empty());
      continue;
    }
    ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
    EXPECT_TRUE(out.planned.GetAttr(c.planned).IsUnknown()) << c.planned;
    const std::string method = c.prior.empty() ? "POST" : "PUT";
    auto sent = api_->RequestsTo(method, c.prior.empty() ? kStreams : kStream);
    ASSERT_EQ(sent.size(), 1u) << method;
    auto body = nlohmann::json::parse(sent[0].Body);
    EXPECT_EQ(body[c.member], nlohmann::json::parse(c.sent));
    r().ExpectNoChange(out.state, config, c.name + ": after");
  }
}

// Dataset fields taken from other resources of the same apply are unknown at plan. Written as
// JSON lines, their order makes no difference to the suppressor, and the plan still shows each
// field it knows: on a create, when one is added, and at the stored length where every known
// field is the stored one at its place; only where one is not are the fields unknown as a whole,
// since the known fields may then be the stored ones in another order. Each final plan agrees
// with the first, and after each apply the next plan is empty.
TEST_P(Stream, DatasetFieldsUnknownAtPlan) {
  // A JSON stream's delimiter is read back as the empty text, by design.
  res_ = std::make_unique<ResourceHarness>(*provider_, kType, std::vector<std::string>{"config"});
  std::string json = configFor(kinds()[0].block, kinds()[0].value, false);
  const std::string structured = R"("format":"STRUCTURED","delimiter":"SPACE")";
  json.replace(json.find(structured), structured.size(), R"("format":"JSON")");
  auto config = [&](const std::string& fields) {
    std::string c = json;
    c.replace(c.find("[1000,1002]"), 11, fields);
    return r().Config(c);
  };

  r().ExpectUnknownElements("dataset_fields_ids", config,
                            {
                                {"a create", {"[1000,1002]"}, 1, false},
                                {"a field added", {"[1000,1002,1005]"}, 2, false},
                                {"the stored length, each known field the stored one at its place",
                                 {"[1000,1002,1005]", "[1000,1010,1005]"},
                                 1,
                                 false},
                                // Known, the first is the stored fields in another order.
                                {"the stored length, known fields in another order",
                                 {"[1005,1002,1000]", "[1005,1010,1000]"},
                                 1,
                                 true},
                            });
}

TEST_P(Stream, NoSecretInTheTraceLog) {
  if (GetParam() != Serving::TestHost) GTEST_SKIP() << "the plugin's own log";
  start({{"TF_LOG", "TRACE"}, {"KORVEL_HTTP_TRACE_ENABLED", "true"}});
  const Kind& sumo = kinds()[2];
  Value state = r().Run({{.name = "create", .config = configFor(sumo.block, sumo.value, true)}});
  // A trailing "/" on the endpoint makes no difference; the suppressor compares every value.
  std::string slash = sumo.value;
  slash.replace(slash.find("/receiver"), 9, "/receiver/");
  r().ExpectNoChange(state, r().Config(configFor(sumo.block, slash, true)), "trailing slash");
  for (const auto& k : {kinds()[0], kinds()[1]}) {
    api_->Reset();
    fake_.Reset();
    r().Run({{.name = k.block, .config = configFor(k.block, k.value, false)}});
  }
  ASSERT_NE(provider_->StderrWith("Comparing collector_code - [****] and [****]"), "");
  const std::string log = provider_->Stderr();
  EXPECT_NE(log.find("secretAccessKey"), std::string::npos) << "the bodies are traced";
  for (const auto& k : kinds()) {
    for (const auto& secret : k.secrets) {
      EXPECT_EQ(log.find(secret), std::string::npos) << k.block << ": " << secret;
    }
  }
}

// A destination with every sensitive attribute of its block set to a marker: the block's other
// required attributes, and per sensitive attribute the member it travels as.
struct Secrets {
  std::string block;
  std::string plain;  // the block's other attributes, JSON members
  std::vector<std::pair<std::string, std::string>> sensitive;  // attribute, JSON member
};

const std::vector<Secrets>& everyDestination() {
  static const std::vector<Secrets> d = {
      {"azure_connector",
       R"("connector_name":"az","account_name":"acct","container_name":"logs","path":"edge")",
       {{"access_key", "accessKey"}}},
      {"datadog_connector",
       R"("connector_name":"dd","url":"https://http-intake.example.com/v1/input")",
       {{"auth_token", "authToken"}}},
      {"elasticsearch_connector",
       R"("connector_name":"es","endpoint":"https://es.example.com/_bulk")",
       {{"user_name", "userName"},
        {"password", "password"},
        {"index_name", "indexName"},
        {"ca_cert", "caCert"},
        {"client_cert", "clientCert"},
        {"client_key", "clientKey"}}},
      {"gcs_connector",
       R"("connector_name":"gcs","bucket":"logs","project_id":"proj","service_account_name":)"
       R"("writer")",
       {{"private_key", "privateKey"}}},
      {"https_connector",
       R"("connector_name":"https","authentication_type":"BASIC","url":)"
       R"("https://logs.example.com/in")",
       {{"user_name", "userName"},
        {"password", "password"},
        {"ca_cert", "caCert"},
        {"client_cert", "clientCert"},
        {"client_key", "clientKey"}}},
      // Blocks without a computed attribute are planned wholly known, so their optional texts are
      // set: a text left out is planned null and read back as the empty text.
      {"loggly_connector",
       R"("connector_name":"loggly","endpoint":"https://logs-01.example.com","tags":"edge",)"
       R"("content_type":"application/json","custom_header_name":"X-Team",)"
       R"("custom_header_value":"edge")",
       {{"auth_token", "authToken"}}},
      {"new_relic_connector",
       R"("connector_name":"nr","endpoint":"https://log-api.example.com/log/v1",)"
       R"("content_type":"application/json","custom_header_name":"X-Team",)"
       R"("custom_header_value":"edge")",
       {{"auth_token", "authToken"}}},
      {"oracle_connector",
       R"("connector_name":"oci","bucket":"logs","namespace":"ns","path":"edge","region":)"
       R"("eu-frankfurt-1")",
       {{"access_key", "accessKey"}, {"secret_access_key", "secretAccessKey"}}},
      {"s3_connector",
       R"("connector_name":"s3","bucket":"logs","path":"edge","region":"eu-west-1")",
       {{"access_key", "accessKey"}, {"secret_access_key", "secretAccessKey"}}},
      {"splunk_connector",
       R"("connector_name":"splunk","url":"https://splunk.example.com/services/collector/raw")",
       {{"event_collector_token", "eventCollectorToken"},
        {"ca_cert", "caCert"},
        {"client_cert", "clientCert"},
        {"client_key", "clientKey"}}},
      {"sumologic_connector",
       R"("connector_name":"sumo","endpoint":"https://collectors.example.com/receiver")",
       {{"collector_code", "collectorCode"}}},
  };
  return d;
}

// A distinct marker per block and attribute; its first characters are all that a mask shows.
std::string marker(const std::string& block, const std::string& attr) {
  return "MARK-" + block + "-" + attr;
}

std::string blockWithMarkers(const Secrets& d) {
  std::string value = "{" + d.plain;
  for (const auto& [attr, member] : d.sensitive) {
    value += base::Sprintf(",%q:%q", attr, marker(d.block, attr));
  }
  return value + "}";
}

TEST_P(Stream, NoSensitiveValueOfAnyDestinationInThePluginsLog) {
  if (GetParam() != Serving::TestHost) GTEST_SKIP() << "the plugin's own log";
  start({{"TF_LOG", "TRACE"}, {"KORVEL_HTTP_TRACE_ENABLED", "true"}});
  const auto& block = provider_->ResourceBlock(kType);
  ASSERT_EQ(everyDestination().size(), connectorBlockNames.size());
  for (const auto& d : everyDestination()) {
    SCOPED_TRACE(d.block);
    // The table holds exactly the attributes that the schema marks sensitive.
    std::vector<std::string> schemaSensitive, table;
    for (const auto& nested : block.block_types) {
      if (nested.type_name != d.block) continue;
      for (const auto& a : nested.block.attributes) {
        if (a.sensitive) schemaSensitive.push_back(a.name);
      }
    }
    for (const auto& s : d.sensitive) table.push_back(s.first);
    std::sort(schemaSensitive.begin(), schemaSensitive.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(table, schemaSensitive);

    api_->Reset();
    fake_.Reset();
    const std::string value = blockWithMarkers(d);
    Value state = r().Run({{.name = "create", .config = configFor(d.block, value, true)},
                           {.name = "a new version",
                            .config = configFor(d.block, value, true, "renamed"),
                            .state = {{"stream_version_id", "2"}}}});
    for (const auto& [attr, member] : d.sensitive) {
      EXPECT_EQ(blockAttr(state, d.block, attr), '"' + marker(d.block, attr) + '"')
          << attr << ": the value itself reaches the state";
    }
    r().Run({{.name = "destroy", .destroy = true}}, state);
  }

  ASSERT_NE(provider_->StderrWith("DELETE " + kStream), "");
  const std::string log = provider_->Stderr();
  for (const auto& d : everyDestination()) {
    for (const auto& [attr, member] : d.sensitive) {
      const std::string m = marker(d.block, attr);
      EXPECT_EQ(log.find(m), std::string::npos) << d.block << "." << attr << " shows in the log";
      // Dumped, masked: the request bodies, and for the index name the answers too.
      EXPECT_NE(log.find(base::Sprintf(R"(\"%s\":\"MARK****\")", member)), std::string::npos)
          << d.block << "." << attr << " is dumped masked";
    }
  }
  // The platform answers with the index name: the answer's dump masks it too.
  std::istringstream lines(log);
  bool answered = false;
  for (std::string line; std::getline(lines, line);) {
    answered |= line.find("HTTP/1.1 200") != std::string::npos &&
                line.find(R"(\"indexName\":\"MARK****\")") != std::string::npos;
  }
  EXPECT_TRUE(answered) << "no answer's dump with the index name";
}

INSTANTIATE_TEST_SUITE_P(Serving, Stream, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::travenor::testing
