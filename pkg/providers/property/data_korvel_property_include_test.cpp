// The include data sources over the protocol against the in-memory account: identifiers,
// renderings, the activation in effect, filters and the parents' used-flags.
#include "pkg/providers/property/data_korvel_property_include.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pkg/providers/property/resource_korvel_property_include_fake_test.h"
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {
namespace {

using namespace includetest;  // NOLINT(google-build-using-namespace)
using ::testing::HasSubstr;

TEST(FindLatestIncludeActivation, ActivationsInEffectAndDeactivationsThatEndTheWalk) {
  auto rec = [](const char* type, const char* status, int version, const char* date) {
    return vobo::IncludeActivation{.ActivationType = vobo::ActivationType(type),
                                   .Status = vobo::ActivationStatus(status),
                                   .UpdateDate = date,
                                   .IncludeVersion = version};
  };
  struct Case {
    const char* name;
    std::vector<vobo::IncludeActivation> records;
    int version;  // 0: none
  } cases[] = {
      {"empty", {}, 0},
      {"pending activation is current",
       {rec("ACTIVATE", "ACTIVE", 1, "2024-01-01"), rec("ACTIVATE", "PENDING", 2, "2024-02-01")},
       2},
      {"newer active deactivation hides an older activation",
       {rec("ACTIVATE", "ACTIVE", 1, "2024-01-01"), rec("DEACTIVATE", "ACTIVE", 1, "2024-02-01")},
       0},
      {"failed records are passed over",
       {rec("ACTIVATE", "FAILED", 3, "2024-03-01"), rec("ACTIVATE", "ACTIVE", 2, "2024-02-01")},
       2},
      {"listed out of order",
       {rec("ACTIVATE", "ACTIVE", 1, "2024-01-01"), rec("ACTIVATE", "ACTIVE", 4, "2024-05-01"),
        rec("ACTIVATE", "ACTIVE", 3, "2024-04-01")},
       4},
  };
  for (const auto& c : cases) {
    auto [got, err] = findLatestIncludeActivation(c.records);
    if (c.version == 0) {
      EXPECT_TRUE(base::Is(err, ErrNoLatestIncludeActivation)) << c.name;
    } else {
      ASSERT_EQ(err, nullptr) << c.name;
      EXPECT_EQ(got.IncludeVersion, c.version) << c.name;
    }
  }
}

TEST(PropertyIncludesID, Forms) {
  propertyIncludesAttrs a{.contractID = "ctr_1", .groupID = "grp_2"};
  EXPECT_EQ(a.createID(), "ctr_1:grp_2");
  a.includeType = "COMMON_SETTINGS";
  a.parentProperty = parentPropertyAttr{.id = "prp_7", .version = 3};
  EXPECT_EQ(a.createID(), "ctr_1:grp_2:COMMON_SETTINGS:prp_7:3");
  a.includeType.clear();
  EXPECT_EQ(a.createID(), "ctr_1:grp_2:prp_7:3");
}

class IncludeDataSources : public IncludeHost {
 protected:
  void SetUp() override {
    IncludeHost::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    api_.AddInclude("micro", "MICROSERVICES", 3);
    api_.AddInclude("common", "COMMON_SETTINGS", 1);
  }
  Read ok(const std::string& type, const std::string& cfg) {
    Read r = readData(type, cfg);
    EXPECT_TRUE(Errors(r.diags).empty()) << type << " " << cfg << ": " << DiagText(r.diags);
    return r;
  }
};

TEST_P(IncludeDataSources, Include) {
  api_.SetVersionStatus(2, /*staging=*/true, "ACTIVE");
  Read r = ok("korvel_property_include",
              R"({"contract_id":"ctr_1-AB","group_id":"grp_15","include_id":"inc_1"})");
  EXPECT_EQ(Str(r.state, "id"), "inc_1");
  EXPECT_EQ(Str(r.state, "name"), "micro");
  EXPECT_EQ(Str(r.state, "type"), "MICROSERVICES");
  EXPECT_EQ(Str(r.state, "latest_version"), "3");
  EXPECT_EQ(Str(r.state, "staging_version"), "2");
  EXPECT_EQ(Str(r.state, "production_version"), "<null>");

  Read missing = readData("korvel_property_include",
                          R"({"contract_id":"ctr_1-AB","group_id":"grp_15","include_id":"inc_9"})");
  auto errs = Errors(missing.diags);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_THAT(errs[0], ::testing::StartsWith("get an Include: API error:"));
}

TEST_P(IncludeDataSources, IncludeRules) {
  api_.rule_errors = json::parse(R"([{"type":"t","detail":"bad"}])");
  Read r = ok("korvel_property_include_rules",
              R"({"contract_id":"ctr_1-AB","group_id":"grp_15","include_id":"inc_1","version":3})");
  EXPECT_EQ(Str(r.state, "id"), "inc_1:3");
  EXPECT_EQ(Str(r.state, "rules"),
            "{\n \"rules\": {\n  \"name\": \"default\",\n  \"options\": {}\n }\n}");
  EXPECT_EQ(Str(r.state, "rule_errors"),
            "[\n  {\n    \"type\": \"t\",\n    \"detail\": \"bad\"\n  }\n]");
  EXPECT_EQ(Str(r.state, "rule_warnings"), "");
  EXPECT_EQ(Str(r.state, "rule_format"), "v2023-01-05");
  EXPECT_EQ(Str(r.state, "name"), "micro");
  auto reads = sent("GET", "/vobo/v1/includes/inc_1/versions/3/rules");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_THAT(reads[0].RawQuery, ::testing::Not(HasSubstr("validate")));

  fake_->Reset();
  Read zero = readData("korvel_property_include_rules",
                       R"({"contract_id":"c","group_id":"g","include_id":"inc_1","version":0})");
  EXPECT_EQ(Errors(zero.diags), std::vector<std::string>{"value not found: version"});
  EXPECT_TRUE(fake_->Requests().empty());
}

TEST_P(IncludeDataSources, IncludeActivation) {
  const std::string cfg =
      R"({"contract_id":"ctr_1-AB","group_id":"grp_15","include_id":"inc_1","network":"STAGING"})";
  // Nothing on the network: empty values, still an identifier.
  Read none = ok("korvel_property_include_activation", cfg);
  EXPECT_EQ(Str(none.state, "id"), "inc_1:STAGING");
  EXPECT_EQ(Str(none.state, "version"), "");
  EXPECT_TRUE(Texts(none.state, "notify_emails").empty());

  api_.AddActivation({{"network", "STAGING"},
                      {"activationType", "ACTIVATE"},
                      {"status", "ACTIVE"},
                      {"includeVersion", 1},
                      {"includeName", "micro"},
                      {"note", "old"},
                      {"notifyEmails", {"a@example.com"}}});
  api_.AddActivation({{"network", "PRODUCTION"},
                      {"activationType", "ACTIVATE"},
                      {"status", "ACTIVE"},
                      {"includeVersion", 3}});
  api_.AddActivation({{"network", "STAGING"},
                      {"activationType", "ACTIVATE"},
                      {"status", "PENDING"},
                      {"includeVersion", 2},
                      {"includeName", "micro"},
                      {"note", "new"},
                      {"notifyEmails", {"b@example.com"}}});
  Read pending = ok("korvel_property_include_activation", cfg);
  EXPECT_EQ(Str(pending.state, "version"), "2");
  EXPECT_EQ(Str(pending.state, "note"), "new");
  EXPECT_EQ(Texts(pending.state, "notify_emails"), std::vector<std::string>{"b@example.com"});

  api_.AddActivation({{"network", "STAGING"},
                      {"activationType", "DEACTIVATE"},
                      {"status", "ACTIVE"},
                      {"includeVersion", 2}});
  Read deactivated = ok("korvel_property_include_activation", cfg);
  EXPECT_EQ(Str(deactivated.state, "version"), "");
  EXPECT_EQ(Str(deactivated.state, "name"), "");

  Read lower =
      readData("korvel_property_include_activation",
               R"({"contract_id":"c","group_id":"g","include_id":"i","network":"staging"})");
  EXPECT_EQ(Errors(lower.diags),
            std::vector<std::string>{
                "expected network to be one of ['PRODUCTION', 'STAGING'], got staging"});
}

TEST_P(IncludeDataSources, Includes) {
  api_.SetVersionStatus(1, /*staging=*/true, "ACTIVE");
  api_.available = json::parse(R"({"inc_2":{"name":"common","includeType":"COMMON_SETTINGS"},
                                   "inc_1":{"name":"micro","includeType":"MICROSERVICES"}})");
  struct Case {
    const char* name;
    std::string cfg;
    std::string id;
    std::vector<std::string> ids;
  } cases[] = {
      {"all",
       R"({"contract_id":"ctr_1-AB","group_id":"grp_15"})",
       "ctr_1-AB:grp_15",
       {"inc_1", "inc_2"}},
      {"by type",
       R"({"contract_id":"ctr_1-AB","group_id":"grp_15","type":"MICROSERVICES"})",
       "ctr_1-AB:grp_15:MICROSERVICES",
       {"inc_1"}},
      {"available to a property version",
       R"({"contract_id":"ctr_1-AB","group_id":"grp_15","type":"COMMON_SETTINGS",
           "parent_property":[{"id":"prp_7","version":3}]})",
       "ctr_1-AB:grp_15:COMMON_SETTINGS:prp_7:3",
       {"inc_2"}},
  };
  for (const auto& c : cases) {
    Read r = ok("korvel_property_includes", c.cfg);
    EXPECT_EQ(Str(r.state, "id"), c.id) << c.name;
    std::vector<std::string> ids;
    for (const auto& e : r.state.GetAttr("includes").Elements()) ids.push_back(Str(e, "id"));
    EXPECT_EQ(ids, c.ids) << c.name;
  }
  Read all = ok("korvel_property_includes", R"({"contract_id":"ctr_1-AB","group_id":"grp_15"})");
  Value first = all.state.GetAttr("includes").Elements().at(0);
  EXPECT_EQ(Str(first, "staging_version"), "1");
  EXPECT_EQ(Str(first, "production_version"), "");
  EXPECT_EQ(Str(first, "latest_version"), "3");
  EXPECT_EQ(Str(first, "name"), "micro");

  Read lower = readData("korvel_property_includes",
                        R"({"contract_id":"c","group_id":"g","type":"microservices"})");
  EXPECT_EQ(Errors(lower.diags),
            std::vector<std::string>{"expected type to be one of ['MICROSERVICES', "
                                     "'COMMON_SETTINGS'], got microservices"});
}

TEST_P(IncludeDataSources, IncludeParents) {
  api_.parents = json::parse(R"({"properties":{"items":[
      {"propertyId":"prp_same","propertyName":"same","stagingVersion":4,"productionVersion":4},
      {"propertyId":"prp_staging","propertyName":"staging only","stagingVersion":2},
      {"propertyId":"prp_split","propertyName":"split","stagingVersion":6,"productionVersion":5},
      {"propertyId":"prp_none","propertyName":"none"}]}})");
  api_.referenced["prp_split/6"] = json::parse(R"([{"includeId":"inc_1"}])");
  api_.referenced["prp_split/5"] = json::parse(R"([{"includeId":"inc_2"}])");
  struct Want {
    std::string id, staging, production, used_staging, used_production;
  } want[] = {
      {"prp_same", "4", "4", "true", "true"},
      {"prp_staging", "2", "", "true", "false"},
      {"prp_split", "6", "5", "true", "false"},
      {"prp_none", "", "", "false", "false"},
  };
  Read r = ok("korvel_property_include_parents",
              R"({"contract_id":"ctr_1-AB","group_id":"grp_15","include_id":"inc_1"})");
  EXPECT_EQ(Str(r.state, "id"), "inc_1");
  auto parents = r.state.GetAttr("parents").Elements();
  ASSERT_EQ(parents.size(), std::size(want));
  for (size_t i = 0; i < parents.size(); ++i) {
    const Want& w = want[i];
    EXPECT_EQ(Str(parents[i], "id"), w.id);
    EXPECT_EQ(Str(parents[i], "staging_version"), w.staging) << w.id;
    EXPECT_EQ(Str(parents[i], "production_version"), w.production) << w.id;
    EXPECT_EQ(Str(parents[i], "is_include_used_in_staging_version"), w.used_staging) << w.id;
    EXPECT_EQ(Str(parents[i], "is_include_used_in_production_version"), w.used_production) << w.id;
  }
  // Only the split property asks which includes its versions reference.
  size_t referenced = 0;
  for (const auto& req : fake_->Requests()) {
    if (req.Path.ends_with("/includes") && req.Path.starts_with("/vobo/v1/properties/")) {
      EXPECT_THAT(req.Path, HasSubstr("prp_split")) << req.Path;
      ++referenced;
    }
  }
  EXPECT_EQ(referenced, 2u);

  // Without its prefix the include matches no referenced include.
  Read bare = ok("korvel_property_include_parents",
                 R"({"contract_id":"ctr_1-AB","group_id":"grp_15","include_id":"1"})");
  EXPECT_EQ(Str(bare.state, "id"), "1");
  Value split = bare.state.GetAttr("parents").Elements().at(2);
  EXPECT_EQ(Str(split, "is_include_used_in_staging_version"), "false");
  EXPECT_EQ(Str(split, "is_include_used_in_production_version"), "false");
}

INSTANTIATE_TEST_SUITE_P(Serving, IncludeDataSources, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
