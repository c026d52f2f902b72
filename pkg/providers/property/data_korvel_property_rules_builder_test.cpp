/*
 * Checks the rules builder from configuration to stored state, at two depths. The first fixture
 * drives an in-process provider server through validation and then the read, and returns the
 * decoded state with its diagnostics. The second suite repeats the main success and failure cases
 * for each way of serving and checks that no request reaches the API. Both compare against the
 * same expected JSON, byte for byte, because the identifier is a digest of that text.
 */
#include "pkg/providers/property/data_korvel_property_rules_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/crypto/crypto.h"
#include "pkg/providers/property/fixtures_test.h"
#include "pkg/providers/property/rules_template_e2e_test.h"
#include "sdk/schema/grpc_provider.h"
#include "sdk/schema/test_support.h"

namespace providers::property {
namespace {

namespace tfp = ::sdk::tfprotov5;
using ::testing::HasSubstr;

constexpr char kBuilder[] = "korvel_property_rules_builder";
// The production text sits in an unnamed namespace and cannot be referenced here, so this copy has
// to change together with it.
constexpr const char* kDetail =
    "You can have only one behavior/criterion in a single block. Make sure each of them is "
    "placed into a separate block.";

const std::string kDefaultRule = R"({"rules_v2023_01_05": [{"name": "default",
    "comments": "a <b> & c",
    "behavior": [{"origin_base_path": [{"value": "/img/"}]}]}]})";
// Keys stand in sorted order, the block name origin_base_path becomes originBasePath, and the rule
// has an empty "options" object although none was given.
const std::string kDefaultJSON = R"({
  "rules": {
    "behaviors": [
      {
        "name": "originBasePath",
        "options": {
          "value": "/img/"
        }
      }
    ],
    "comments": "a \u003cb\u003e \u0026 c",
    "name": "default",
    "options": {}
  }
})";

// The data source served in-process by the framework, as the host reaches it.
class RulesBuilderRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal check here keeps the test body from running against a fake API that did not start.
    ASSERT_TRUE(api.ok());
    source = dataSourcePropertyRulesBuilder();
    auto provider = std::make_shared<sdk::schema::Provider>();
    provider->DataSourcesMap.emplace(kBuilder, source);
    // The meta value must be in place before a read, since the read begins its operation from it.
    provider->SetMeta(std::any(testing::NewMeta(api)));
    server = sdk::schema::NewGRPCProviderServer(provider);
  }

  struct Outcome {
    sdk::values::Value state;
    tfp::Diagnostics diags;
    // Meant for a state that was filled by a successful read, so the tests check the diagnostics
    // before calling it.
    std::string Attr(const char* name) const { return state.GetAttr(name).AsString(); }
  };
  // Encodes the JSON configuration against the schema and sends the same encoded value to both
  // calls, validation first. A validation error returns early with no state, so a caller sees
  // those diagnostics and the read is not run.
  Outcome Read(const std::string& json) {
    auto config = sdk::schema::testing::Enc(*source, sdk::schema::testing::FromJSON(*source, json));
    Outcome out;
    auto valid = server->ValidateDataSourceConfig(
        base::Background(), tfp::ValidateDataSourceConfigRequest{kBuilder, config});
    out.diags = valid.diagnostics;
    if (tfp::HasError(out.diags)) return out;
    auto resp = server->ReadDataSource(
        base::Background(), tfp::ReadDataSourceRequest{.type_name = kBuilder, .config = config});
    // Replaces the validation diagnostics, so after a read the outcome holds those of the read
    // alone.
    out.diags = resp.diagnostics;
    // A response without state leaves the value unset instead of decoding nothing.
    if (!resp.state.Empty()) out.state = sdk::schema::testing::Dec(*source, resp.state);
    return out;
  }

  // Declared first and so destroyed last, after the server whose meta was built from it.
  session::testing::FakeAPI api;
  std::shared_ptr<sdk::schema::Resource> source;
  std::shared_ptr<tfp::ProviderServer> server;
};

TEST_F(RulesBuilderRead, RendersTheRuleWithItsFormatAndDigest) {
  auto out = Read(kDefaultRule);
  ASSERT_FALSE(tfp::HasError(out.diags)) << sdk::schema::testing::DiagText(out.diags);
  EXPECT_EQ(out.Attr("json"), kDefaultJSON);
  EXPECT_EQ(out.Attr("rule_format"), "v2023-01-05");
  EXPECT_EQ(out.Attr("id"), base::crypto::Md5Hex(kDefaultJSON));
  EXPECT_EQ(out.Attr("id").size(), 32u);

  // The same blocks give the same identifier; another text another one.
  EXPECT_EQ(Read(kDefaultRule).Attr("id"), out.Attr("id"));
  // A rule with just a name is enough to get a different text, and it also shows which keys are
  // left out when unset.
  auto other = Read(R"({"rules_v2023_01_05": [{"name": "default"}]})");
  ASSERT_FALSE(tfp::HasError(other.diags)) << sdk::schema::testing::DiagText(other.diags);
  EXPECT_NE(other.Attr("id"), out.Attr("id"));
  // No comments: no top-level "comments" key; the text opens with "rules" alone.
  EXPECT_EQ(other.Attr("json"),
            "{\n  \"rules\": {\n    \"name\": \"default\",\n    \"options\": {}\n  }\n}");
}

// Feeds the JSON output of one read into the "children" list of another, the way configurations
// compose a tree. The child must appear as a nested object and not as a quoted string.
TEST_F(RulesBuilderRead, RulesNestThroughChildren) {
  auto child = Read(R"({"rules_v2023_01_05": [{"name": "child",
      "behavior": [{"origin_connection_break_simulation": [{"enabled": true}]}]}]})");
  ASSERT_FALSE(tfp::HasError(child.diags)) << sdk::schema::testing::DiagText(child.diags);
  // The extra braces matter: they make a list of one rule object, and "children" a list holding
  // one string, which dump() then escapes.
  nlohmann::json config = {
      {"rules_v2023_01_05", {{{"name", "default"}, {"children", {child.Attr("json")}}}}}};
  auto parent = Read(config.dump());
  ASSERT_FALSE(tfp::HasError(parent.diags)) << sdk::schema::testing::DiagText(parent.diags);
  // The closing comma is part of the match: "children" is followed by further keys of the parent.
  EXPECT_THAT(parent.Attr("json"), HasSubstr(R"("children": [
      {
        "behaviors": [
          {
            "name": "originConnectionBreakSimulation",
            "options": {
              "enabled": true
            }
          }
        ],
        "name": "child",
        "options": {}
      }
    ],)"));
}

// Each case fails while building, not in validation, as the "building rules: " prefix shows. The
// first puts two behaviours in one block and expects the extra advice; the second expects an empty
// detail.
TEST_F(RulesBuilderRead, BuilderFailures) {
  struct Case {
    const char* name;
    std::string config;
    const char* summary;
    const char* detail;
  } cases[] = {
      {"two behaviours in one block",
       R"({"rules_v2023_01_05": [{"name": "default", "behavior": [{
           "origin_base_path": [{"value": "/a/"}],
           "origin_connection_break_simulation": [{"enabled": true}]}]}]})",
       "building rules: expected 1 element(s), got 2", kDetail},
      {"a default-only attribute on another rule",
       R"({"rules_v2023_01_05": [{"name": "other", "is_secure": true}]})",
       "building rules: cannot be used outside 'default' rule: is_secure", ""},
  };
  for (const auto& c : cases) {
    auto out = Read(c.config);
    // Fatal, because the lines below index the first diagnostic.
    ASSERT_EQ(out.diags.size(), 1u) << c.name << ": " << sdk::schema::testing::DiagText(out.diags);
    // The summary is matched by its start, which leaves room for text after the listed part; the
    // detail must match in full.
    EXPECT_THAT(out.diags[0].summary, ::testing::StartsWith(c.summary)) << c.name;
    EXPECT_EQ(out.diags[0].detail, c.detail) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Served in process and through the test host.

class RulesBuilderHost : public testing::RulesHostSuite<kBuilder> {};

// Covers the digest and both output attributes on success, then the refusal of a block with two
// behaviours, on the same host.
TEST_P(RulesBuilderHost, RendersAndRefuses) {
  auto ds = dataSourcePropertyRulesBuilder();
  auto r = host().Read(*ds, kBuilder, kDefaultRule);
  ASSERT_TRUE(testing::RulesHost::Errors(r.diags).empty())
      << sdk::schema::testing::DiagText(r.diags);
  EXPECT_EQ(r.state["json"], kDefaultJSON);
  EXPECT_EQ(r.state["rule_format"], "v2023-01-05");
  EXPECT_EQ(r.state["id"], base::crypto::Md5Hex(kDefaultJSON));

  auto [summary, detail] = ReadError(*ds, R"({"rules_v2023_01_05": [{"name": "default",
      "behavior": [{"origin_base_path": [{"value": "/a/"}],
                    "origin_connection_break_simulation": [{"enabled": true}]}]}]})");
  EXPECT_THAT(summary, ::testing::StartsWith("building rules: "));
  EXPECT_EQ(detail, kDetail);
  // Checked last so that it covers the successful read and the refused one together.
  EXPECT_TRUE(host().api.Requests().empty());  // no API call
}

// Runs the suite once for each serving mode and names the instances after the mode.
INSTANTIATE_TEST_SUITE_P(Serving, RulesBuilderHost, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
