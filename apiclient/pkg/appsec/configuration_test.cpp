// Configurations and versions on the wire, the contracts-groups filter, and the version records'
// JSON.
#include <fstream>
#include <sstream>

#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

constexpr char kConfigBlank2[] =
    "struct validation: ConfigID: cannot be blank; Version: cannot be blank.";
constexpr char kBlank1[] = "struct validation: ConfigID: cannot be blank.";

constexpr char kVersion[] = R"({"configId":7,"configName":"site","version":3,"versionNotes":"n",)"
                            R"("createDate":"2024-01-02T03:04:05Z","createdBy":"me","basedOn":2,)"
                            R"("production":{"status":"Active","time":"2024-01-03T00:00:00Z"},)"
                            R"("staging":{"status":"Inactive"}})";

std::vector<OpCase> configurationCases() {
  std::vector<OpCase> c;
  c.push_back({"GetConfigurations",
               Do(&APPSEC::GetConfigurations, GetConfigurationsRequest{},
                  std::function<void(const GetConfigurationsResponse&)>(
                      [](const GetConfigurationsResponse& out) {
                        ASSERT_EQ(out.Configurations.size(), 2u);
                        EXPECT_EQ(out.Configurations[1].Name, "b");
                        EXPECT_EQ(out.Configurations[0].ProductionHostnames,
                                  std::vector<std::string>{"h.example"});
                      })),
               {"GET", "/appsec/v1/configs"},
               {200},
               R"({"configurations":[{"id":1,"name":"a","productionHostnames":["h.example"]},)"
               R"({"id":2,"name":"b"}]})",
               "get configurations"});
  c.push_back({"GetConfiguration",
               Do(&APPSEC::GetConfiguration, GetConfigurationRequest{.ConfigID = 7},
                  std::function<void(const GetConfigurationResponse&)>(
                      [](const GetConfigurationResponse& out) {
                        EXPECT_EQ(out.ID, 7);
                        EXPECT_EQ(out.LatestVersion, 4);
                      })),
               {"GET", "/appsec/v1/configs/7"},
               {200},
               R"({"id":7,"latestVersion":4})",
               "get configuration",
               Do(&APPSEC::GetConfiguration, GetConfigurationRequest{}),
               kBlank1});
  c.push_back({"CreateConfiguration",
               Do(&APPSEC::CreateConfiguration,
                  CreateConfigurationRequest{.Name = "site <1>",
                                             .Description = "d",
                                             .ContractID = "C-1",
                                             .GroupID = 5,
                                             .Hostnames = std::vector<std::string>{"a.example"}},
                  std::function<void(const CreateConfigurationResponse&)>(
                      [](const CreateConfigurationResponse& out) { EXPECT_EQ(out.ConfigID, 9); })),
               {"POST",
                "/appsec/v1/configs",
                {},
                R"({"name":"site \u003c1\u003e","description":"d","contractId":"C-1",)"
                R"("groupId":5,"hostnames":["a.example"]})"},
               {200, 201},
               R"({"configId":9,"version":1,"name":"site"})",
               "create configuration"});
  c.push_back({"UpdateConfiguration",
               Do(&APPSEC::UpdateConfiguration,
                  UpdateConfigurationRequest{.ConfigID = 7, .Name = "n", .Description = "d"}),
               {"PUT", "/appsec/v1/configs/7", {}, R"({"name":"n","description":"d"})"},
               {200, 201},
               R"({"name":"n","description":"d"})",
               "update configuration",
               Do(&APPSEC::UpdateConfiguration, UpdateConfigurationRequest{}),
               kBlank1});
  c.push_back({"RemoveConfiguration",
               Do(&APPSEC::RemoveConfiguration, RemoveConfigurationRequest{.ConfigID = 7}),
               {"DELETE", "/appsec/v1/configs/7"},
               {200, 204},
               "{}",
               "remove configuration",
               Do(&APPSEC::RemoveConfiguration, RemoveConfigurationRequest{}),
               kBlank1});
  c.push_back(
      {"GetConfigurationClone",
       Do(&APPSEC::GetConfigurationClone, GetConfigurationCloneRequest{.ConfigID = 7, .Version = 3},
          std::function<void(const GetConfigurationCloneResponse&)>(
              [](const GetConfigurationCloneResponse& out) {
                EXPECT_EQ(out.Production.Status, "Active");
                EXPECT_EQ(out.BasedOn, 2);
              })),
       {"GET", "/appsec/v1/configs/7/versions/3"},
       {200},
       kVersion,
       "get configuration clone",
       Do(&APPSEC::GetConfigurationClone, GetConfigurationCloneRequest{}),
       kConfigBlank2});
  c.push_back({"CreateConfigurationClone",
               Do(&APPSEC::CreateConfigurationClone,
                  CreateConfigurationCloneRequest{.Name = "copy",
                                                  .GroupID = 5,
                                                  .Hostnames = std::vector<std::string>{},
                                                  .CreateFrom = {.ConfigID = 7, .Version = 0}}),
               {"POST",
                "/appsec/v1/configs/",
                {},
                R"({"name":"copy","description":"","contractId":"","groupId":5,"hostnames":[],)"
                R"("createFrom":{"configId":7,"version":0}})"},
               {200, 201},
               R"({"configId":8,"version":1})",
               "create configuration clone",
               Do(&APPSEC::CreateConfigurationClone,
                  CreateConfigurationCloneRequest{.Name = "x", .CreateFrom = {.Version = 3}}),
               "struct validation: CreateFromConfigID: cannot be blank."});
  c.push_back({"GetConfigurationVersions",
               Do(&APPSEC::GetConfigurationVersions, GetConfigurationVersionsRequest{.ConfigID = 7},
                  std::function<void(const GetConfigurationVersionsResponse&)>(
                      [](const GetConfigurationVersionsResponse& out) {
                        ASSERT_EQ(out.VersionList.size(), 1u);
                        EXPECT_EQ(out.VersionList[0].Staging.Status, "Active");
                      })),
               {"GET", "/appsec/v1/configs/7/versions", {{"detail", "false"}, {"page", "-1"}}},
               {200},
               R"({"configId":7,"versionList":[{"version":3,"staging":{"status":"Active"}}]})",
               "get configuration versions"});
  c.push_back({"GetConfigurationVersionClone",
               Do(&APPSEC::GetConfigurationVersionClone,
                  GetConfigurationVersionCloneRequest{.ConfigID = 7, .Version = 3}),
               {"GET", "/appsec/v1/configs/7/versions/3"},
               {200},
               kVersion,
               "get configuration version clone",
               Do(&APPSEC::GetConfigurationVersionClone, GetConfigurationVersionCloneRequest{}),
               kConfigBlank2});
  c.push_back({"CreateConfigurationVersionClone",
               Do(&APPSEC::CreateConfigurationVersionClone,
                  CreateConfigurationVersionCloneRequest{
                      .ConfigID = 7, .CreateFromVersion = 3, .RuleUpdate = true}),
               {"POST",
                "/appsec/v1/configs/7/versions",
                {},
                R"({"createFromVersion":3,"ruleUpdate":true})"},
               {200, 201},
               kVersion,
               "create configuration version clone",
               Do(&APPSEC::CreateConfigurationVersionClone,
                  CreateConfigurationVersionCloneRequest{.ConfigID = 5}),
               "struct validation: Version: cannot be blank."});
  c.push_back(
      {"RemoveConfigurationVersionClone",
       Do(&APPSEC::RemoveConfigurationVersionClone,
          RemoveConfigurationVersionCloneRequest{.ConfigID = 7, .Version = 3}),
       {"DELETE", "/appsec/v1/configs/7/versions/3"},
       {200, 204},
       "{}",
       "remove configuration version clone",
       Do(&APPSEC::RemoveConfigurationVersionClone, RemoveConfigurationVersionCloneRequest{}),
       kConfigBlank2});
  c.push_back({"GetContractsGroups",
               Do(&APPSEC::GetContractsGroups, GetContractsGroupsRequest{}),
               {"GET", "/appsec/v1/contracts-groups"},
               {200},
               R"({"contract_groups":[]})",
               "get contracts groups"});
  c.push_back({"GetVersionNotes",
               Do(&APPSEC::GetVersionNotes, GetVersionNotesRequest{.ConfigID = 7, .Version = 3},
                  std::function<void(const GetVersionNotesResponse&)>(
                      [](const GetVersionNotesResponse& out) { EXPECT_EQ(out.Notes, "n"); })),
               {"GET", "/appsec/v1/configs/7/versions/3/version-notes"},
               {200},
               R"({"notes":"n"})",
               "get version notes",
               Do(&APPSEC::GetVersionNotes, GetVersionNotesRequest{}),
               kConfigBlank2});
  c.push_back(
      {"UpdateVersionNotes",
       Do(&APPSEC::UpdateVersionNotes,
          UpdateVersionNotesRequest{.ConfigID = 7, .Version = 3, .Notes = "a&b"}),
       {"PUT", "/appsec/v1/configs/7/versions/3/version-notes", {}, R"({"notes":"a\u0026b"})"},
       {200, 201},
       R"({"notes":"a&b"})",
       "update version notes",
       Do(&APPSEC::UpdateVersionNotes, UpdateVersionNotesRequest{.Version = 3}),
       kBlank1});
  return c;
}

INSTANTIATE_TEST_SUITE_P(Configuration, OperationTest, ::testing::ValuesIn(configurationCases()),
                         CaseName);

TEST(Configuration, ContractsGroupsFilterNeedsAGroup) {
  Fake fake(R"({"contract_groups":[{"contractId":"C-1","displayName":"a","groupId":5},)"
            R"({"contractId":"","displayName":"b","groupId":5},)"
            R"({"contractId":"C-1","displayName":"c","groupId":6},)"
            R"({"contractId":"C-1","displayName":"d","groupId":5}]})");
  auto names = [&](GetContractsGroupsRequest req) {
    auto [out, err] = fake.Client().GetContractsGroups(base::Background(), req);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    std::string s;
    for (const auto& g : out.ContractGroups) s += g.DisplayName;
    return s;
  };
  EXPECT_EQ(names({.ContractID = "C-1"}), "abcd") << "no group: everything, whatever the contract";
  EXPECT_EQ(names({.ContractID = "C-1", .GroupID = 5}), "ad");
  EXPECT_EQ(names({.GroupID = 5}), "b") << "an empty contract matches only empty contracts";
  EXPECT_EQ(names({.ContractID = "c-1", .GroupID = 5}), "");
}

TEST(Configuration, GetConfigurationsRunsNoCheck) {
  Fake fake(R"({"configurations":[]})");
  auto [out, err] = fake.Client().GetConfigurations(base::Background(), {});
  EXPECT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(base::Text(GetConfigurationsRequest{}.Validate()), "ConfigID: cannot be blank.")
      << "the record's own check stays for callers";
}

TEST(Configuration, VersionRecordGolden) {
  ConfigurationVersion v;
  ASSERT_EQ(base::json::Unmarshal(Golden("configuration_version.json"), v), nullptr);
  EXPECT_EQ(v.ConfigName, "site");
  EXPECT_EQ(v.Production.Time.Format(base::time::RFC3339), "2024-01-03T00:00:00Z");
  ExpectGolden(v, "configuration_version.json");

  GetConfigurationVersionsResponse list;
  ASSERT_EQ(base::json::Unmarshal(Golden("configuration_versions.json"), list), nullptr);
  ASSERT_EQ(list.VersionList.size(), 2u);
  EXPECT_EQ(list.VersionList[1].BasedOn, 1);
  ExpectGolden(list, "configuration_versions.json");

  // An unset version writes its times as the zero time.
  auto [blank, err] = base::json::Marshal(ConfigurationVersion{});
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(blank,
            R"({"configId":0,"configName":"","version":0,"versionNotes":"",)"
            R"("createDate":"0001-01-01T00:00:00Z","createdBy":"","basedOn":0,)"
            R"("production":{"status":"","time":"0001-01-01T00:00:00Z"},"staging":{"status":""}})");
}

}  // namespace
}  // namespace appsec::testing
