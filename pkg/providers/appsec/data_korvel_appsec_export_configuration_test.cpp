// The configuration export through the test provider binary against the security fake.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"
#include "pkg/providers/appsec/testing/fake_export.h"

namespace providers::appsec {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::Str;
using testing::FakeAppsec;
using testing::FakeExport;

constexpr char kExport[] = "korvel_appsec_export_configuration";

struct ExportConfigurationShared : korvel::testing::SuiteProvider<FakeAppsec> {
  std::unique_ptr<FakeExport> exports;
  std::unique_ptr<DataSourceHarness> data;
};

class Export : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = new ExportConfigurationShared;
    ExportConfigurationShared& s = *shared_;
    s.Start({.serving = korvel::testing::Serving::TestHost}, {}, {kExport});
    if (!s.ready()) return;
    s.exports = std::make_unique<FakeExport>(s.fake);
    s.exports->Install(*s.api);
    s.data = std::make_unique<DataSourceHarness>(*s.provider, kExport);
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(shared_->failure, "");
    if (!shared_->skip.empty()) GTEST_SKIP() << shared_->skip;
    shared_->fake.Reset();
    shared_->exports->Reset();
    shared_->api->Reset();
  }
  static DataSourceHarness& data() { return *shared_->data; }

  // A configuration with two versions, the second holding the fixture's document.
  static int addWithFixture() {
    FakeAppsec::Config c{.name = "storefront"};
    c.versions[1] = {.number = 1, .hostnames = {"www.example.test"}};
    c.versions[2] = {.number = 2, .basedOn = 1, .hostnames = {"www.example.test"}};
    const int id = shared_->fake.Add(c);
    std::ifstream in(std::string(KORVEL_APPSEC_TESTDATA) + "/export_configuration.json");
    std::stringstream doc;
    doc << in.rdbuf();
    shared_->exports->SetDocument(id, 2, doc.str());
    return id;
  }
  static std::string config(int id, int version, const std::string& search = "") {
    std::string out =
        "{\"config_id\":" + std::to_string(id) + ",\"version\":" + std::to_string(version);
    if (!search.empty()) out += ",\"search\":" + search;
    return out + "}";
  }

  static ExportConfigurationShared* shared_;
};

ExportConfigurationShared* Export::shared_ = nullptr;

TEST_F(Export, JSONAlwaysTextOnlyForNamedTemplates) {
  const int id = addWithFixture();
  // No search, an empty one and a key the catalogue lacks: json and id, no output_text.
  for (const std::string& search :
       {std::string(), std::string("[]"), std::string("[\"Nope.tf\"]")}) {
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

TEST_F(Export, TextsJoinInTheOrderNamed) {
  const int id = addWithFixture();
  auto state = data().ReadOK(
      config(id, 2, R"(["SelectedHostname.tf","Nope","SiemSettings.tf","securityPolicies"])"));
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

TEST_F(Export, Failures) {
  // A version the platform lacks: the client's error, nothing stored.
  const int id = addWithFixture();
  auto [summary, detail] = data().ReadError(config(id, 9));
  EXPECT_EQ(summary,
            "Title: NOT-FOUND; Type: https://problems.korvel.test/appsec/error-types/NOT-FOUND; "
            "Detail: Configuration " +
                std::to_string(id) + " version 9 not found");
  // A zero version is refused before any request.
  shared_->api->Reset();
  auto zero = data().Read(config(id, 0));
  EXPECT_EQ(zero.errors().size(), 1u);
  EXPECT_TRUE(shared_->api->Sent().empty());
}

}  // namespace
}  // namespace providers::appsec
