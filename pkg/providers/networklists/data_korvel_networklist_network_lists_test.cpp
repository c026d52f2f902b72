// The data source in process and through the test host: one list by identifier, a filtered listing
// and its table, and the type check.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "apiclient/pkg/networklists/networklists.h"
#include "pkg/providers/networklists/suite_test.h"
#include "pkg/providers/networklists/templates.h"

namespace providers::networklists::testing {
namespace {

std::string golden(const std::string& name) {
  std::ifstream in(std::string(KORVEL_NETWORKLISTS_TESTDATA) + "/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class NetworkListsData : public Suite {
 protected:
  void SetUp() override {
    Suite::SetUp();
    if (IsSkipped()) return;
    fake().Seed("Blocked", "IP", {"10.0.0.1", "10.0.0.2"}, "C-1", 10);
    fake().Seed("Allowed", "IP", {"192.168.0.0/16"});
    fake().Seed("Blocked", "GEO", {"US", "CA", "MX"});
  }
};

TEST_P(NetworkListsData, EveryListAsATable) {
  Value state = data().ReadOK("{}", "all");
  EXPECT_EQ(Str(state, "id"), "NL_1");
  EXPECT_EQ(Texts(state, "list"), (std::vector<std::string>{"NL_1", "NL_2", "NL_3"}));
  EXPECT_EQ(Str(state, "output_text"), golden("network_lists_all.txt"));
  EXPECT_EQ(Str(state, "network_list_id"), "<null>");
}

TEST_P(NetworkListsData, FiltersAndOneList) {
  struct Case {
    std::string name, config;
    std::vector<std::string> ids;
  } cases[] = {
      {"name", R"({"name":"Blocked"})", {"NL_1", "NL_3"}},
      {"type", R"({"type":"GEO"})", {"NL_3"}},
      {"both", R"({"name":"Blocked","type":"IP"})", {"NL_1"}},
      {"name differs in case", R"({"name":"blocked"})", {}},
      // The identifier wins over the filters.
      {"one list", R"({"network_list_id":"NL_2","type":"GEO"})", {"NL_2"}},
  };
  for (const auto& c : cases) {
    Value state = data().ReadOK(c.config, c.name);
    EXPECT_EQ(Texts(state, "list"), c.ids) << c.name;
  }

  Value one = data().ReadOK(R"({"network_list_id":"NL_1"})", "one");
  EXPECT_EQ(Str(one, "id"), "NL_1");
  EXPECT_EQ(Str(one, "contract_id"), "C-1");
  EXPECT_EQ(Str(one, "group_id"), "10");
  auto json = nlohmann::json::parse(Str(one, "json"));
  EXPECT_EQ(json["list"], nlohmann::json({"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(Str(one, "json").substr(0, 20), "{\n  \"name\": \"Blocked") << "indented by two";
  EXPECT_EQ(Str(one, "output_text"),
            "\n"
            "+-------------------------------------------------------------+\n"
            "| networkListsDS                                              |\n"
            "+---------+------+------+--------------+-----------+----------+\n"
            "| NAME    | ID   | TYPE | ELEMENTCOUNT | SYNCPOINT | READONLY |\n"
            "+---------+------+------+--------------+-----------+----------+\n"
            "| Blocked | NL_1 | IP   | 2            | 1         | false    |\n"
            "+---------+------+------+--------------+-----------+----------+\n");

  Value none = data().ReadOK(R"({"name":"nothing"})", "none");
  EXPECT_EQ(nlohmann::json::parse(Str(none, "json"))["networkLists"], nullptr);
  EXPECT_EQ(Str(none, "list"), "[]");
  EXPECT_EQ(Str(none, "output_text"), golden("network_lists_none.txt"));
}

TEST_P(NetworkListsData, FailuresAreOneDiagnostic) {
  auto [summary, detail] = data().ReadError(R"({"network_list_id":"NL_9"})", "missing");
  EXPECT_EQ(summary, "Title: Not Found; Type: not_found; Detail: network list NL_9 not found");
  auto result = data().Read(R"({"type":"ip"})");
  EXPECT_EQ(result.errors(),
            std::vector<std::string>{"expected type to be one of [IP GEO], got ip"});
}

INSTANTIATE_TEST_SUITE_P(Serving, NetworkListsData, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

TEST(Templates, LookupAndPlainText) {
  TemplateMap templates;
  InitTemplates(templates);
  ASSERT_EQ(templates.size(), 1u);
  auto [t, err] = GetTemplate(templates, "networkListsDS");
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(t.TemplateName, "networkLists");
  EXPECT_EQ(base::Text(GetTemplate(templates, "other").err), "error: template 'other' not found");
  EXPECT_EQ(base::Text(RenderTemplates(templates, "other", {}).err),
            "error: template 'other' not found");

  // A name with "," or "|" cuts the row there.
  ::networklists::GetNetworkListsResponse listing;
  listing.NetworkLists.push_back(
      {.ElementCount = 1, .Name = "a,b|c", .Type = "IP", .UniqueID = "1_A"});
  auto [text, rerr] = RenderTemplates(templates, "networkListsDS", base::tmpl::Value::Of(listing));
  ASSERT_EQ(rerr, nullptr) << base::Text(rerr);
  EXPECT_NE(text.find("\n| a    |"), std::string::npos) << text;
  EXPECT_NE(text.find("\n| b    | c  | 1_A  | IP           | 1         | 0        | false |\n"),
            std::string::npos)
      << text;

  templates["networkListsDS"].TemplateType = "tabular";
  auto [plain, perr] = RenderTemplates(templates, "networkListsDS", base::tmpl::Value::Of(listing));
  ASSERT_EQ(perr, nullptr);
  EXPECT_EQ(plain, "\na,b|c|1_A|IP|1|0|false");

  templates["networkListsDS"].TemplateString = "{{join .Names \"+\"}}";
  EXPECT_EQ(
      RenderTemplates(templates, "networkListsDS",
                      base::tmpl::Value::Map({{"Names", base::tmpl::Value::List({"x", "y"})}}))
          .value,
      "\nx+y");
}

}  // namespace
}  // namespace providers::networklists::testing
