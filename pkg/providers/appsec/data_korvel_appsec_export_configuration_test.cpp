// The configuration export, in process and through the test host, against the security fake.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"
#include "pkg/providers/appsec/testing/fake_export.h"

namespace providers::appsec {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::Str;
using testing::FakeAppsec;
using testing::FakeExport;

// Runs the export data source against a fake security API and checks the stored state and the
// requests sent. A shared object per serving holds the provider, the fakes and the harness; each
// test adds its own configuration, attaches a document to it and reads it through the harness. The
// document must be attached before the read, since the export is answered from it.
constexpr char kExport[] = "korvel_appsec_export_configuration";

// The two members are built on the fake and provider of the base. Members are destroyed before
// their base, so they go first and never outlast what they use.
struct ExportConfigurationShared : korvel::testing::SuiteProvider<FakeAppsec> {
  std::unique_ptr<FakeExport> exports;
  std::unique_ptr<DataSourceHarness> data;
};

// One provider per serving (in process and through the test host), shared by the suite's tests.
class Export : public korvel::testing::ServedSuiteOf<Export, ExportConfigurationShared> {
 public:
  // The order matters: Start has to come first, because the fake API and the provider used below
  // it are available only once it has succeeded.
  static ExportConfigurationShared* start(korvel::testing::Serving serving) {
    auto* shared = new ExportConfigurationShared;
    ExportConfigurationShared& s = *shared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider());
    s.Start(options, {}, {kExport});
    // The object is returned even when the start failed, with exports and data still null.
    if (!s.ready()) return shared;
    s.exports = std::make_unique<FakeExport>(s.fake);
    s.exports->Install(*s.api);
    s.data = std::make_unique<DataSourceHarness>(*s.provider, kExport);
    return shared;
  }

 protected:
  void SetUp() override {
    ServedSuiteOf::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function, so it is
    // checked here; otherwise the next line could use a null exports.
    if (IsSkipped() || HasFatalFailure()) return;
    shared_->exports->Reset();
  }
  static DataSourceHarness& data() { return *shared_->data; }

  // A configuration with two versions, the second holding the fixture's document.
  static int64_t addWithFixture() {
    // Only version 2 gets a document, and the returned id is the one the fake assigned.
    FakeAppsec::Config c{.name = "storefront"};
    c.versions[1] = {.number = 1, .hostnames = {"www.example.test"}};
    c.versions[2] = {.number = 2, .basedOn = 1, .hostnames = {"www.example.test"}};
    const int64_t id = shared_->fake.Add(c);
    std::ifstream in(std::string(KORVEL_APPSEC_TESTDATA) + "/export_configuration.json");
    std::stringstream doc;
    doc << in.rdbuf();
    shared_->exports->SetDocument(id, 2, doc.str());
    return id;
  }
  // Builds the data source's configuration as JSON. The search text is inserted as it stands, so
  // callers pass a complete JSON list; an empty string leaves the attribute out altogether, which
  // is a different case from "[]".
  static std::string config(int64_t id, int64_t version, const std::string& search = "") {
    std::string out =
        "{\"config_id\":" + std::to_string(id) + ",\"version\":" + std::to_string(version);
    if (!search.empty()) out += ",\"search\":" + search;
    return out + "}";
  }
};

TEST_P(Export, JSONAlwaysTextOnlyForNamedTemplates) {
  const int64_t id = addWithFixture();
  // No search, an empty one and a key the catalogue lacks: json and id, no output_text.
  for (const std::string& search :
       {std::string(), std::string("[]"), std::string("[\"Nope.tf\"]")}) {
    // The search text is also the label of the read, so a failure shows which of the three cases
    // it belongs to.
    auto state = data().ReadOK(config(id, 2, search), search);
    EXPECT_EQ(Str(state, "id"), std::to_string(id)) << search;
    EXPECT_EQ(Str(state, "output_text"), "<null>") << search;
    const std::string json = Str(state, "json");
    EXPECT_TRUE(json.starts_with("{\"configId\":" + std::to_string(id) + ",")) << json;
    EXPECT_NE(json.find("\"securityPolicies\":[{\"id\":\"pol_1\""), std::string::npos);
  }
  // The version is used as given: the request names it, no version lookup comes first.
  EXPECT_EQ(shared_->api->Sent(),
            (std::vector<std::string>(
                3, "GET /appsec/v1/export/configs/" + std::to_string(id) + "/versions/2")));
}

TEST_P(Export, TextsJoinInTheOrderNamed) {
  const int64_t id = addWithFixture();
  auto state = data().ReadOK(
      config(id, 2, R"(["SelectedHostname.tf","Nope","SiemSettings.tf","securityPolicies"])"));
  // The unknown key between the two Terraform templates must leave no trace in the joined text.
  // The Terraform text writes the host name with $${, Terraform's escape for a literal ${, while
  // the table shows the policy name's ${ unescaped.
  const std::string want_id = std::to_string(id);
  EXPECT_EQ(
      Str(state, "output_text"),
      "\n\n// terraform import korvel_appsec_selected_hostnames.korvel_appsec_selected_hostname " +
          want_id +
          "\n"
          "resource \"korvel_appsec_selected_hostnames\" \"korvel_appsec_selected_hostname\" {\n"
          "  config_id = " +
          want_id +
          "\n"
          "  mode = \"REPLACE\"\n"
          "  hostnames = [\"www.example.com\",\"api.example.com\",\"$${host}.example.com\"]\n"
          "}\n"
          "\n\n// terraform import korvel_appsec_siem_settings.siem_settings " +
          want_id +
          "\n"
          "resource \"korvel_appsec_siem_settings\" \"siem_settings\" {\n"
          "  config_id = " +
          want_id +
          "\n"
          "  enable_siem = true\n"
          "  enable_for_all_policies = false\n"
          "  enable_snarv_siem = true\n"
          "  siem_id = 1\n"
          "  security_policy_ids = [\"pol_1\"]\n"
          "}\n"
          "\n"
          "+------------------------------------------------+\n"
          "| securityPolicies                               |\n"
          "+---------+--------------------------------------+\n"
          "| ID      | NAME                                 |\n"
          "+---------+--------------------------------------+\n"
          "| pol_1   | Default policy                       |\n"
          "| qa2     | Team \"QA\" ${var.env} %{if x}\\ branch |\n"
          "+---------+--------------------------------------+\n");
}

TEST_P(Export, Failures) {
  // A version the platform lacks: the client's error, nothing stored.
  const int64_t id = addWithFixture();
  // The fixture has versions 1 and 2 only, so 9 reaches the fake and comes back as its not-found
  // answer.
  auto [summary, detail] = data().ReadError(config(id, 9));
  EXPECT_EQ(summary,
            "Title: NOT-FOUND; Type: https://problems.korvel.test/appsec/error-types/NOT-FOUND; "
            "Detail: Configuration " +
                std::to_string(id) + " version 9 not found");
  // A zero version is refused before any request.
  shared_->api->Reset();
  // Clearing the record first makes the empty list below prove that this read sent nothing.
  auto zero = data().Read(config(id, 0));
  EXPECT_EQ(zero.errors().size(), 1u);
  EXPECT_TRUE(shared_->api->Sent().empty());
}

}  // namespace
// Identifiers past 2^31 and 2^53 go from the configuration to the request path and back into
// state unchanged, and an integer inside a bot object keeps its digits in the export.
TEST_P(Export, LargeIdentifiersAndBotNumbersKeepTheirDigits) {
  // 3000000000 does not fit a signed 32-bit integer, whose maximum is 2147483647. 9007199254740993
  // is 2^53 + 1, which a double would round to 9007199254740992, so a detour through either type
  // changes the digits and fails the test.
  for (const int64_t id : {int64_t{3000000000}, int64_t{9007199254740993}}) {
    shared_->api->Reset();
    FakeAppsec::Config c{.id = id, .name = "large"};
    c.versions[2] = {.number = 2, .hostnames = {"www.example.test"}};
    // The identifier is chosen by the test here, so it stops at once if the fake assigned another.
    ASSERT_EQ(shared_->fake.Add(c), id);
    // The limit is negative, so the sign is covered along with the digits. The text holds no
    // configId, so the one expected at the start of the JSON does not come from it.
    shared_->exports->SetDocument(id, 2, R"({"securityPolicies":[{"id":"pol_1","name":"p",
      "botManagement":{"botManagementSettings":{"inactivityThreshold":9007199254740993},
      "korvelBotCategoryActions":[{"categoryId":"c1","action":"monitor","limit":-9007199254740993}]}}]})");
    auto state = data().ReadOK(config(id, 2));
    const std::string want = std::to_string(id);
    EXPECT_EQ(shared_->api->Sent(),
              std::vector<std::string>{"GET /appsec/v1/export/configs/" + want + "/versions/2"});
    EXPECT_EQ(Str(state, "id"), want);
    EXPECT_EQ(Str(state, "config_id"), want);
    const std::string json = Str(state, "json");
    EXPECT_TRUE(json.starts_with("{\"configId\":" + want + ",\"configName\":")) << json;
    EXPECT_NE(json.find(R"("botManagementSettings":{"inactivityThreshold":9007199254740993})"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("limit":-9007199254740993)"), std::string::npos) << json;
  }
}

// Each test above runs once for each serving, in process and through the test host, with the same
// expectations.
INSTANTIATE_TEST_SUITE_P(Serving, Export, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace providers::appsec
