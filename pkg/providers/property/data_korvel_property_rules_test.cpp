/*
 * Checks the data source that reads a property's rule tree, against a fake API with canned
 * replies. A read first validates a configured rule format against the formats on offer, then asks
 * for the latest version unless one is configured, and then fetches the rule tree and stores
 * rules, format and errors. The tests look at both sides: the requests the API recorded and the
 * state that results. Separate tests cover the upgrade of version 0 state and repeat the main
 * cases through the serving host.
 */
#include "pkg/providers/property/data_korvel_property_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "base/context/context.h"
#include "pkg/providers/property/fixtures_test.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/rules_template_e2e_test.h"
#include "sdk/schema/test_helpers.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyMap;
using testing::Fixture;
using ::testing::HasSubstr;

// Version 4 is the one that the latest-version reply has to name; a read that picked another would
// find no reply set up under this path.
constexpr const char* kRuleTreePath = "/vobo/v1/properties/prp_1/versions/4/rules";
constexpr const char* kLatestPath = "/vobo/v1/properties/prp_1/versions/latest";
constexpr const char* kFormatsPath = "/vobo/v1/rule-formats";

const char* kErrorsJSON =
    R"([{"type":"https://problems.example/validation/required","title":"Missing",)"
    R"("detail":"a \u003cb\u003e","behaviorName":"origin","errorLocation":"#/rules/behaviors/0"}])";

class PropertyRulesRead : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no read is tried without a working
  // fake server. The tree for version 7 differs from that for version 4 in having no errors, which
  // lets the tests cover both outcomes.
  void SetUp() override {
    ASSERT_TRUE(api.ok());
    api.Reply("GET", kFormatsPath, testing::Fixture("rules_template/api/rule_formats.json"));
    api.Reply("GET", kLatestPath, testing::Fixture("rules_template/api/latest.json"));
    api.Reply("GET", kRuleTreePath, testing::Fixture("rules_template/api/rule_tree.json"));
    api.Reply("GET", "/vobo/v1/properties/prp_1/versions/7/rules",
              testing::Fixture("rules_template/api/rule_tree_clean.json"));
  }

  // Keeps the resource and its data alive after Read returns, since the tests look up attributes
  // afterwards.
  struct Outcome {
    std::shared_ptr<sdk::schema::Resource> r;  // the data refers to it
    std::shared_ptr<sdk::schema::ResourceData> d;
    sdk::diag::Diagnostics diags;
    // Needs d to be set; it is null if the configuration was refused.
    std::string Text(const char* key) const { return d->Get(key).StringValue(); }
  };
  Outcome Read(const AnyMap& config) {
    Outcome out;
    out.r = dataSourcePropertyRules();
    auto [d, err] = sdk::schema::TestResourceDataRaw(*out.r, config);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    out.d = d;
    // Without data the read is skipped and diags stays empty, with the failed EXPECT above as the
    // trace.
    if (d)
      out.diags = out.r->ReadContext(base::Background(), d.get(), std::any(testing::NewMeta(api)));
    return out;
  }

  session::testing::FakeAPI api;
};

// The two requests carry different identifiers. The configured "1" gets its prefix and goes out as
// ctr_1 with the latest-version request; that reply names ctr_C2 and grp_G2, and the tree is
// requested with those.
TEST_F(PropertyRulesRead, LatestVersionWithTheContractAndGroupOfItsAnswer) {
  auto out =
      Read({{"property_id", Any("prp_1")}, {"contract_id", Any("1")}, {"group_id", Any("grp_1")}});
  ASSERT_FALSE(out.diags.HasError()) << out.diags.ErrorText();

  EXPECT_TRUE(api.RequestsTo("GET", kFormatsPath).empty());  // no format, no check
  auto latest = api.RequestsTo("GET", kLatestPath);
  ASSERT_EQ(latest.size(), 1u);
  EXPECT_THAT(latest[0].RawQuery, HasSubstr("contractId=ctr_1"));
  EXPECT_THAT(latest[0].RawQuery, HasSubstr("groupId=grp_1"));
  EXPECT_THAT(latest[0].RawQuery, ::testing::Not(HasSubstr("activatedOn")));
  auto tree = api.RequestsTo("GET", kRuleTreePath);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_THAT(tree[0].RawQuery, HasSubstr("contractId=ctr_C2"));
  EXPECT_THAT(tree[0].RawQuery, HasSubstr("groupId=grp_G2"));
  EXPECT_THAT(tree[0].RawQuery, HasSubstr("validateMode=full"));
  EXPECT_THAT(tree[0].RawQuery, ::testing::Not(HasSubstr("validateRules")));
  // With no format configured, the Accept header must not ask for a versioned rules media type, so
  // the service chooses the format.
  EXPECT_EQ(tree[0].Header.Get("Accept").find("voborules"), std::string::npos);

  EXPECT_EQ(out.d->Id(), "prp_1");
  // The configuration leaves the version out, so 4 can only come from the latest-version reply.
  EXPECT_EQ(out.d->Get("version").IntValue(), 4);
  EXPECT_EQ(out.Text("contract_id"), "ctr_1");  // stored with its prefix, not the answer's
  EXPECT_EQ(out.Text("group_id"), "grp_1");
  EXPECT_EQ(out.Text("rules"), Fixture("rules_template/api/rules_expected.json"));
  // Filled in from what the service answered, since none was configured.
  EXPECT_EQ(out.Text("rule_format"), "v2023-01-05");
  EXPECT_EQ(out.Text("errors"), kErrorsJSON);
}

// The opposite of the test above: a set version skips the latest-version request, so the
// configured contract goes straight to the tree request, and a set format costs one request to
// check it.
TEST_F(PropertyRulesRead, ConfiguredVersionAndFormat) {
  auto out = Read({{"property_id", Any("prp_1")},
                   {"contract_id", Any("ctr_1")},
                   {"group_id", Any("grp_1")},
                   {"version", Any(7)},
                   {"rule_format", Any("v2022-10-18")}});
  ASSERT_FALSE(out.diags.HasError()) << out.diags.ErrorText();
  EXPECT_EQ(api.RequestsTo("GET", kFormatsPath).size(), 1u);
  EXPECT_TRUE(api.RequestsTo("GET", kLatestPath).empty());
  auto tree = api.RequestsTo("GET", "/vobo/v1/properties/prp_1/versions/7/rules");
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_THAT(tree[0].RawQuery, HasSubstr("contractId=ctr_1"));
  // The checked format is built into the media type, which is how the service is told which format
  // to return.
  EXPECT_EQ(tree[0].Header.Get("Accept"), "application/vnd.korvel.voborules.v2022-10-18+json");
  // Indented by two spaces and without a line break at the end, unlike the json attribute of the
  // template data source.
  EXPECT_EQ(out.Text("rules"),
            "{\n  \"rules\": {\n    \"name\": \"default\",\n    \"options\": {}\n  }\n}");
  EXPECT_EQ(out.Text("rule_format"), "v2022-10-18");
  EXPECT_EQ(out.Text("errors"), "");  // no errors: left unset
}

TEST_F(PropertyRulesRead, Failures) {
  // "V2023-01-05" differs from an offered format only in the capital V, so a comparison that
  // ignores case would let it through.
  struct Case {
    const char* name;
    AnyMap config;
    const char* want;
  } cases[] = {
      {"format compared exactly",
       {{"property_id", Any("prp_1")}, {"rule_format", Any("V2023-01-05")}},
       "given 'rule_format' is not supported: \"V2023-01-05\""},
      {"format not offered",
       {{"property_id", Any("prp_1")}, {"rule_format", Any("v1999-01-01")}},
       "given 'rule_format' is not supported: \"v1999-01-01\""},
  };
  for (const auto& c : cases) {
    // Clears the recorded requests so that the count below starts from zero in each round. The
    // replies set up earlier must survive it, because the next read still needs the list of
    // formats.
    api.Reset();
    auto out = Read(c.config);
    ASSERT_EQ(out.diags.size(), 1u) << c.name;
    EXPECT_EQ(out.diags[0].Summary, c.want) << c.name;
    // Nothing is asked after the check.
    EXPECT_EQ(api.Requests().size(), 1u) << c.name;
  }

  // Replaces the reply given in SetUp. The format is one on offer, so the failure can only stem
  // from the request itself.
  api.Reply("GET", kFormatsPath, R"({"type":"internal","title":"Internal","statusCode":500})", 500);
  auto out = Read({{"property_id", Any("prp_1")}, {"rule_format", Any("v2023-01-05")}});
  ASSERT_EQ(out.diags.size(), 1u);
  EXPECT_THAT(out.diags[0].Summary, HasSubstr("rule formats"));

  api.Reply("GET", kLatestPath, R"({"type":"missing","title":"Not Found","statusCode":404})", 404);
  // No format is configured, so the failing formats reply set above is not requested and the error
  // comes from the latest-version request.
  out = Read({{"property_id", Any("prp_1")}});
  ASSERT_EQ(out.diags.size(), 1u);
  EXPECT_THAT(out.diags[0].Summary, HasSubstr("latest"));
}

// Calls the check directly: an empty format means that none was configured, and it must pass
// without costing a request.
TEST(PropertyRulesRuleFormat, EmptyFormatIsValidWithoutAsking) {
  session::testing::FakeAPI api;
  ASSERT_TRUE(api.ok());
  auto client = Client(*testing::NewMeta(api));
  auto [valid, err] = isValidRuleFormat(base::Background(), *client, "");
  EXPECT_TRUE(valid);
  EXPECT_EQ(err, nullptr);
  EXPECT_TRUE(api.Requests().empty());
}

// In version 0 the rule tree's text was in json, and rules held nested blocks. The upgrade moves
// the text to rules and drops json, the old blocks and variables. Without json the old rules value
// is dropped too, since it cannot be read under the new meaning, and just the id remains.
TEST(PropertyRulesUpgrade, VersionZeroStates) {
  struct Case {
    const char* name;
    AnyMap prior;
    AnyMap want;
  } cases[] = {
      {"json becomes rules",
       {{"id", Any("prp_1")},
        {"json", Any("{\"rules\":{}}")},
        {"rules", Any(sdk::schema::AnyList{Any(AnyMap{{"criteria_match", Any("all")}})})},
        {"variables", Any("{}")}},
       {{"id", Any("prp_1")}, {"rules", Any("{\"rules\":{}}")}}},
      {"without json",
       {{"id", Any("x")}, {"rules", Any("r")}, {"variables", Any("v")}},
       {{"id", Any("x")}}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    auto [out, err] = upgradeKorvelPropertyRuleStateV0(base::Background(), c.prior, {});
    EXPECT_EQ(err, nullptr) << c.name;
    EXPECT_EQ(Any(out), Any(c.want)) << c.name;
  }
}

TEST(PropertyRulesSchema, VersionOneWithTheVersionZeroUpgrader) {
  auto r = dataSourcePropertyRules();
  // The schema version must be one above the upgrader's, so that state stored under version 0 is
  // passed through it.
  EXPECT_EQ(r->SchemaVersion, 1);
  ASSERT_EQ(r->StateUpgraders.size(), 1u);
  EXPECT_EQ(r->StateUpgraders[0].Version, 0);
  // Old state is decoded with this type, so it has to match the version 0 schema exactly.
  EXPECT_EQ(r->StateUpgraders[0].Type, dataKorvelPropertyRuleSchemaV0()->ImpliedType());
  // The version 0 rule blocks nest four levels deep.
  auto v0 = dataKorvelPropertyRuleSchemaV0();
  // A plain pointer into the tree that v0 owns, so v0 must stay in scope while the loop descends.
  const sdk::schema::Resource* level = v0->Schema.at("rules").Elem.resource();
  int depth = 0;
  // Steps down while a block still has a nested rule. The rules block itself is not counted: depth
  // is 1 after the first step and 4 at the innermost block.
  while (level->Schema.contains("rule")) {
    level = level->Schema.at("rule").Elem.resource();
    ++depth;
  }
  EXPECT_EQ(depth, 4);
  EXPECT_FALSE(level->Schema.contains("rule"));
  // level now points to the innermost block, so this shows that the default is kept down to the
  // last level.
  EXPECT_EQ(level->Schema.at("criteria_match").Default, Any("all"));
}

// ---------------------------------------------------------------------------------------------
// Served in process and through the test host.

constexpr char kPropertyRules[] = "korvel_property_rules";

// Receives the data source name as a template argument and runs in each serving mode listed at the
// end.
class PropertyRulesHost : public testing::RulesHostSuite<kPropertyRules> {};

TEST_P(PropertyRulesHost, ReadsTheLatestRuleTree) {
  // The host brings its own fake API, so the replies from the in-process fixture have to be set up
  // again here.
  auto& api = host().api;
  api.Reply("GET", kFormatsPath, testing::Fixture("rules_template/api/rule_formats.json"));
  api.Reply("GET", kLatestPath, testing::Fixture("rules_template/api/latest.json"));
  api.Reply("GET", kRuleTreePath, testing::Fixture("rules_template/api/rule_tree.json"));
  auto ds = dataSourcePropertyRules();
  // Both identifiers come without a prefix, so the state below also shows the group being
  // completed to grp_1.
  auto r = host().Read(*ds, kPropertyRules,
                       R"({"property_id":"prp_1","contract_id":"1","group_id":"1"})");
  ASSERT_TRUE(testing::RulesHost::Errors(r.diags).empty())
      << sdk::schema::testing::DiagText(r.diags);
  EXPECT_EQ(r.state["id"], "prp_1");
  // Compared as a number: the version must not turn into text on its way through the host.
  EXPECT_EQ(r.state["version"], 4);
  EXPECT_EQ(r.state["contract_id"], "ctr_1");
  EXPECT_EQ(r.state["group_id"], "grp_1");
  EXPECT_EQ(r.state["rules"], Fixture("rules_template/api/rules_expected.json"));
  EXPECT_EQ(r.state["rule_format"], "v2023-01-05");
  EXPECT_EQ(r.state["errors"], kErrorsJSON);
}

TEST_P(PropertyRulesHost, RefusesAFormatThePlatformDoesNotOffer) {
  host().api.Reply("GET", kFormatsPath, testing::Fixture("rules_template/api/rule_formats.json"));
  auto ds = dataSourcePropertyRules();
  auto [summary, detail] = ReadError(*ds, R"({"property_id":"prp_1","rule_format":"V2023-01-05"})");
  EXPECT_EQ(summary, "given 'rule_format' is not supported: \"V2023-01-05\"");
  // One request, the list of formats, shows that the refusal comes before the version or the tree
  // is asked for.
  EXPECT_EQ(host().api.Requests().size(), 1u);
}

// Supplies the serving modes as parameters; the name generator labels the runs, so a failure shows
// which mode broke.
INSTANTIATE_TEST_SUITE_P(Serving, PropertyRulesHost, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
