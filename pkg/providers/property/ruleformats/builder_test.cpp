// The rules builder over configurations as the host sends them: through the framework's
// server in-process (validation, data-source read, rendering), and directly over raw values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/providers/property/ruleformats/ruleformats.h"
#include "pkg/providers/property/ruleformats/test_harness.h"

namespace providers::property::ruleformats {
namespace {

using sdk::schema::Resource;
using sdk::schema::Schema;
using sdk::schema::TypeBool;
using sdk::schema::TypeFloat;
using sdk::schema::TypeInt;
using sdk::schema::TypeList;
using sdk::schema::TypeString;
using sdk::schema::ValueType;
namespace tfp = ::sdk::tfprotov5;

using rulestest::block;
using rulestest::Harness;
using rulestest::kFormat;
using rulestest::kTooManyDetail;
constexpr std::string_view kPEM =
    "^-----BEGIN CERTIFICATE-----(.|\\s)*-----END CERTIFICATE-----\\s*$";

Schema opt(ValueType type, sdk::schema::SchemaValidateDiagFunc validate = nullptr) {
  return Schema{.Type = type, .Optional = true, .ValidateDiagFunc = std::move(validate)};
}

Schema list(Schema element) {
  return Schema{.Type = TypeList, .Optional = true, .Elem = std::move(element)};
}

Schema blocks(SchemaMap fields, int max_items = 0) {
  return Schema{.Type = TypeList,
                .Optional = true,
                .Elem = std::make_shared<const Resource>(Resource{.Schema = std::move(fields)}),
                .MaxItems = max_items};
}

Schema behavior(SchemaMap own) {
  own.emplace("locked", opt(TypeBool));
  own.emplace("uuid", opt(TypeString));
  own.emplace("template_uuid", opt(TypeString));
  return blocks(std::move(own), 1);
}

// A small catalogue with one of each kind of option the real one has.
SchemaMap fixtureBehaviors() {
  Schema token = opt(TypeString);
  token.Sensitive = true;
  return {
      {"caching", behavior({{"behavior", opt(TypeString)},
                            {"must_revalidate", opt(TypeBool)},
                            {"ttl", opt(TypeString, validateRegex("^[0-9]+[DdHhMmSs]$"))}})},
      {"origin", behavior({{"hostname", opt(TypeString)},
                           {"http_port", opt(TypeInt)},
                           {"origin_sni", opt(TypeBool)},
                           {"custom_certificates",
                            blocks({{"pem_encoded_cert", opt(TypeString, validateRegex(kPEM))},
                                    {"sha1_fingerprint", opt(TypeString)}})}})},
      {"cp_code",
       behavior({{"value",
                  blocks({{"id", opt(TypeInt)},
                          {"name", opt(TypeString)},
                          {"products", list(Schema{.Type = TypeString})},
                          {"cp_code_limits",
                           blocks({{"limit", opt(TypeInt)}, {"limit_type", opt(TypeString)}}, 1)}},
                         1)}})},
      {"fallback", behavior({{"return_error_response_code_based", opt(TypeString)},
                             {"ratio", opt(TypeFloat)}})},
      {"origin_storage", behavior({{"bro_vane", blocks({{"cp_code", opt(TypeInt)},
                                                        {"download_domain_name", opt(TypeString)},
                                                        {"r5u_token", token}},
                                                       1)}})},
      {"report", behavior({{"log_edge_ip", opt(TypeBool)},
                           {"log_headers", list(Schema{.Type = TypeString})}})},
  };
}

FormatTables fixtureTables() {
  return FormatTables{
      .shouldFlatten = {"cpCode.value", "cpCode.value.cpCodeLimits", "originStorage.broVane"},
      .nameMappings = {{"logEdgeIp", "logEdgeIP"}, {"r5UToken", "r5uToken"}},
      .typeMappings = {{"fallback.returnErrorResponseCodeBased.408", 408},
                       {"fallback.returnErrorResponseCodeBased.500", 500}},
  };
}

RuleFormat fixtureFormat(std::string version = kFormat) {
  return newRuleFormat(std::move(version), fixtureBehaviors(), getCriteriaSchemaV20230105(),
                       fixtureTables(), getCriteriaTablesV20230105());
}

std::string readFile(const std::string& name) {
  auto path = std::filesystem::path(KORVEL_RULEFORMATS_TESTDATA) / name;
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST(RulesBuilder, NestedTreeThroughTheServerMatchesGolden) {
  Harness h({fixtureFormat()});
  const std::string grandchild = block(R"({
    "name": "Images", "comments": "images only",
    "criterion": [{"match_cp_code": [{"value": [{"id": 4242, "cp_code_limits": [{"limit": 10}]}]}]}],
    "behavior": [{"caching": [{"behavior": "MAX_AGE", "ttl": "30d"}]}]})");
  Harness::Read g = h.read(grandchild);
  ASSERT_EQ(g.diags, "");

  const std::string child = block(base::Sprintf(R"({
    "name": "Static", "criteria_must_satisfy": "any", "criteria_locked": true,
    "uuid": "b0d8ee1e-2f2c-4a4c-9d55-53a2d4b4f9c1",
    "criterion": [{"zephlins_origin": [{"origin_id": "static-eu"}]},
                  {"recovery_config": [{"config_name": "fail-over", "locked": false}]}],
    "behavior": [{"fallback": [{"return_error_response_code_based": "408", "ratio": 0.25}]},
                 {"fallback": [{"return_error_response_code_based": "503"}]}],
    "children": [%q]})",
                                                g.json));
  Harness::Read c = h.read(child);
  ASSERT_EQ(c.diags, "");

  const std::string root = block(base::Sprintf(R"({
    "name": "default", "comments": "root <rule> & more", "is_secure": true,
    "advanced_override": "<xml/>", "template_uuid": "tpl-1", "template_link": "/templates/1",
    "custom_override": [{"name": "mdc", "override_id": "cbo_12345"}],
    "variable": [{"name": "PMUSER_ORIGIN", "value": "origin.example.com",
                  "description": "where to go", "hidden": false, "sensitive": true},
                 {"name": "PMUSER_EMPTY", "value": "", "hidden": true}],
    "behavior": [
      {"origin": [{"hostname": "origin.example.com", "http_port": 0, "origin_sni": false,
                   "custom_certificates": [{"sha1_fingerprint": "ab12"}, {"pem_encoded_cert": ""}]}]},
      {"cp_code": [{"value": [{"id": 12345, "name": "main", "products": ["Fresca", ""]}]}]},
      {"origin_storage": [{"bro_vane": [{"cp_code": 1, "r5u_token": "tok"}],
                           "uuid": "6f1c2a3e-0000-4000-8000-000000000001", "locked": true,
                           "template_uuid": "tpl-2"}]},
      {"report": [{"log_edge_ip": true, "log_headers": []}]},
      {"caching": [{}]}],
    "children": [%q]})",
                                               c.json));
  EXPECT_EQ(h.validate(root), "");
  Harness::Read r = h.read(root);
  ASSERT_EQ(r.diags, "");
  EXPECT_EQ(r.rule_format, "v2023-01-05");
  EXPECT_EQ(r.json, readFile("rules_v2023_01_05_tree.json"));
}

TEST(RulesBuilder, LeftOutOptionsStayOutAndZeroValuesAreWritten) {
  Harness h({fixtureFormat()});
  auto [unset, err1] = h.build(block(R"({"name": "r", "behavior": [{"origin": [{}]}]})"));
  ASSERT_EQ(err1, nullptr) << base::Text(err1);
  ASSERT_EQ(unset.Behaviors.size(), 1u);
  ASSERT_TRUE(unset.Behaviors[0].Options.has_value());
  EXPECT_TRUE(unset.Behaviors[0].Options->empty());

  auto [zero, err2] = h.build(block(R"({"name": "r", "behavior": [{"origin": [
      {"hostname": "", "http_port": 0, "origin_sni": false, "custom_certificates": []}]}]})"));
  ASSERT_EQ(err2, nullptr) << base::Text(err2);
  ASSERT_EQ(zero.Behaviors.size(), 1u);
  const auto& opts = *zero.Behaviors[0].Options;
  EXPECT_EQ(opts.size(), 3u) << "no blocks written means no option";
  EXPECT_EQ(opts.at("hostname"), base::json::Value(""));
  EXPECT_EQ(opts.at("httpPort"), base::json::Value(0));
  EXPECT_EQ(opts.at("originSni"), base::json::Value(false));

  auto [rule, err3] = h.build(block(R"({"name": "r", "is_secure": false, "criteria_locked": false,
      "comments": "", "behavior": [{}]})"));
  ASSERT_EQ(err3, nullptr) << base::Text(err3);
  EXPECT_TRUE(rule.Behaviors.empty()) << "an item that names no behaviour adds none";
  auto [text, merr] = base::json::Marshal(rule);
  ASSERT_EQ(merr, nullptr);
  EXPECT_EQ(text, R"({"name":"r","options":{}})");
}

TEST(RulesBuilder, DefaultRuleRefusals) {
  Harness h({fixtureFormat()});
  const struct {
    std::string_view rule;
    std::string want;
  } cases[] = {
      {R"({"name": "child", "variable": [{"name": "PMUSER_A"}]})",
       "cannot be used outside 'default' rule: variable"},
      {R"({"name": "child", "is_secure": true})",
       "cannot be used outside 'default' rule: is_secure"},
      {R"({"name": "child", "advanced_override": "<x/>"})",
       "cannot be used outside 'default' rule: advanced_override"},
      {R"({"name": "child", "custom_override": [{"name": "a", "override_id": "b"}]})",
       "cannot be used outside 'default' rule: custom_override"},
      {R"({"name": "default", "criteria_must_satisfy": "all"})",
       "cannot be used in 'default' rule: criteria_must_satisfy"},
      {R"({"name": "default", "criteria_locked": true})",
       "cannot be used in 'default' rule: criteria_locked"},
      {R"({"name": "default", "criterion": [{"recovery_config": [{}]}]})",
       "cannot be used in 'default' rule: criterion"},
  };
  for (const auto& c : cases) {
    auto [rules, err] = h.build(block(c.rule));
    EXPECT_EQ(base::Text(err), c.want) << c.rule;
    bool outside = c.want.starts_with("cannot be used outside");
    EXPECT_TRUE(base::Is(err, outside ? ErrOnlyInDefaultRule : ErrNotInDefaultRule)) << c.rule;
    Harness::Read r = h.read(block(c.rule));
    EXPECT_EQ(r.diags, "error: building rules: " + c.want + "\n") << c.rule;
  }
}

TEST(RulesBuilder, TooManyElements) {
  Harness h({fixtureFormat()});
  const struct {
    std::string_view rule;
    std::vector<std::string> names;
  } cases[] = {
      {R"({"name": "r", "behavior": [{"caching": [{}], "origin": [{"hostname": "h"}]}]})",
       {"caching", "origin"}},
      {R"({"name": "r", "criterion": [{"zephlins_origin": [{}], "recovery_config": [{}],
           "match_cp_code": [{}]}]})",
       {"match_cp_code", "recovery_config", "zephlins_origin"}},
      {R"({"name": "r", "behavior": [{"caching": [{}]}, {"caching": [{}, {}]}]})",
       {"caching", "caching"}},
  };
  for (const auto& c : cases) {
    auto [rules, err] = h.build(block(c.rule));
    ASSERT_NE(err, nullptr) << c.rule;
    EXPECT_TRUE(base::Is(err, ErrTooManyElements)) << c.rule;
    auto tme = base::As<TooManyElementsError>(err);
    ASSERT_NE(tme, nullptr) << c.rule;
    EXPECT_EQ(tme->Names(), c.names) << c.rule;
    EXPECT_EQ(tme->Expected(), 1) << c.rule;
  }
  TooManyElementsError two({"caching", "origin"}, 1);
  EXPECT_EQ(two.Text(), "expected 1 element(s), got 2 - [caching, origin]");

  Harness::Read r = h.read(block(cases[0].rule));
  EXPECT_EQ(r.diags, std::string("error: building rules: expected 1 element(s), got 2 - "
                                 "[caching, origin] (") +
                         kTooManyDetail + ")\n");
}

TEST(RulesBuilder, ChildrenAreDecodedRules) {
  Harness h({fixtureFormat()});
  auto [rules, err] = h.build(block(R"({"name": "r", "children": [
      "{\"rules\": {\"name\": \"a\", \"behaviors\": [{\"name\": \"caching\", \"options\": {\"ttl\": \"1d\"}}]}}",
      "{\"comments\": \"ignored\", \"rules\": {\"name\": \"b\", \"children\": [{\"name\": \"c\"}]}}"]})"));
  ASSERT_EQ(err, nullptr) << base::Text(err);
  ASSERT_EQ(rules.Children.size(), 2u);
  EXPECT_EQ(rules.Children[0].Name, "a");
  ASSERT_EQ(rules.Children[0].Behaviors.size(), 1u);
  EXPECT_EQ(rules.Children[0].Behaviors[0].Options->at("ttl"), base::json::Value("1d"));
  EXPECT_EQ(rules.Children[1].Name, "b");
  ASSERT_EQ(rules.Children[1].Children.size(), 1u);
  EXPECT_EQ(rules.Children[1].Children[0].Name, "c");

  auto [bad, berr] = h.build(block(R"({"name": "r", "children": ["{\"rules\": "]})"));
  ASSERT_NE(berr, nullptr);
  EXPECT_EQ(base::Text(berr), "unexpected end of JSON input");
  auto [typed, terr] =
      h.build(block(R"({"name": "r", "children": ["{\"rules\": {\"name\": 5}}"]})"));
  ASSERT_NE(terr, nullptr);
  EXPECT_NE(base::As<base::json::UnmarshalTypeError>(terr), nullptr) << base::Text(terr);
}

TEST(RulesBuilder, FrameworkChecksTheBlocks) {
  Harness h({fixtureFormat()});
  std::string bad_ttl =
      h.validate(block(R"({"name": "r", "behavior": [{"caching": [{"ttl": "1x"}]}]})"));
  EXPECT_EQ(bad_ttl,
            "error: value ttl: \"1x\" does not match the pattern \"^[0-9]+[DdHhMmSs]$\" "
            "@.rules_v2023_01_05[0].behavior[0].caching[0].ttl\n");
  EXPECT_NE(h.validate(block(R"({"name": "r", "behavior": [{"caching": [{}, {}]}]})"))
                .find("List longer than MaxItems"),
            std::string::npos);
  EXPECT_NE(h.validate(R"({})").find("Invalid combination of arguments"), std::string::npos);
  EXPECT_NE(h.validate(block(R"({"comments": "no name"})")).find("Missing required argument"),
            std::string::npos);
  EXPECT_NE(h.validate(block(R"({"name": "r", "criteria_must_satisfy": "some"})"))
                .find("expected criteria_must_satisfy to be one of [all any], got some"),
            std::string::npos);
  EXPECT_NE(
      h.validate(
           block(R"({"name": "r", "criterion": [{"zephlins_origin": [{"origin_id": "a b"}]}]})"))
          .find("value origin_id:"),
      std::string::npos);
}

TEST(Registry, SchemasShareTheBlockAndNameEveryFormat) {
  Registry two({fixtureFormat("rules_v2023_01_05"), fixtureFormat("rules_v2024_02_12")});
  SchemaMap a = two.Schemas();
  SchemaMap b = two.Schemas();
  ASSERT_EQ(a.size(), 2u);
  for (const auto& [name, s] : a) {
    EXPECT_EQ(s.Type, TypeList) << name;
    EXPECT_TRUE(s.Optional) << name;
    EXPECT_EQ(s.MaxItems, 1) << name;
    EXPECT_EQ(s.ExactlyOneOf, (std::vector<std::string>{"rules_v2023_01_05", "rules_v2024_02_12"}))
        << name;
    EXPECT_EQ(s.Elem.resource(), b.at(name).Elem.resource()) << name;
  }
  a.erase("rules_v2023_01_05");
  EXPECT_EQ(two.Schemas().size(), 2u) << "each call makes a new map";

  Harness h({fixtureFormat("rules_v2023_01_05"), fixtureFormat("rules_v2024_02_12")});
  Harness::Read r = h.read(R"({"rules_v2024_02_12": [{"name": "default"}]})");
  EXPECT_EQ(r.diags, "");
  EXPECT_EQ(r.rule_format, "v2024-02-12");
  EXPECT_EQ(r.json, "{\n  \"rules\": {\n    \"name\": \"default\",\n    \"options\": {}\n  }\n}");
  EXPECT_NE(
      h.validate(R"({"rules_v2023_01_05": [{"name": "a"}], "rules_v2024_02_12": [{"name": "b"}]})")
          .find("only one of `rules_v2023_01_05,rules_v2024_02_12` can be specified"),
      std::string::npos);
}

TEST(Registry, ProcessRegistry) {
  const RuleFormat* f = registry().Find(kFormat);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(registry().formats().size(), 1u);
  EXPECT_TRUE(f->shouldFlatten.contains("matchCpCode.value"));
  EXPECT_TRUE(f->shouldFlatten.contains("matchCpCode.value.cpCodeLimits"));
  EXPECT_EQ(f->criteriaSchemas.size(), 3u);

  SchemaMap s = schemas();
  ASSERT_EQ(s.size(), 1u);
  const Schema& entry = s.at(kFormat);
  EXPECT_EQ(entry.ExactlyOneOf, std::vector<std::string>{kFormat});
  const Resource* rule = entry.Elem.resource();
  ASSERT_NE(rule, nullptr);
  std::vector<std::string> keys;
  for (const auto& [k, v] : rule->Schema) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"advanced_override", "behavior", "children", "comments",
                                            "criteria_locked", "criteria_must_satisfy", "criterion",
                                            "custom_override", "is_secure", "name", "template_link",
                                            "template_uuid", "uuid", "variable"}));
  EXPECT_TRUE(rule->Schema.at("name").Required);
  EXPECT_EQ(rule->Schema.at("custom_override").MaxItems, 1);
  EXPECT_EQ(rule->Schema.at("behavior").Elem.resource()->Schema.size(), f->behaviorsSchemas.size());
  EXPECT_EQ(rule->Schema.at("criterion").Elem.resource()->Schema.size(), 3u);
  EXPECT_EQ(schemas().at(kFormat).Elem.resource(), rule);
}

TEST(Registry, VersionsAndNames) {
  const struct {
    std::string name, version;
  } versions[] = {
      {"rules_v2023_01_05", "v2023-01-05"},
      {"rules_latest", "latest"},
      {"v2023_01_05", "v2023-01-05"},
      {"", ""},
  };
  for (const auto& c : versions) {
    EXPECT_EQ(RuleVersion(c.name).Version(), c.version) << c.name;
  }
  RuleFormat f = fixtureFormat();
  EXPECT_EQ(platformName(f, "log_edge_ip"), "logEdgeIP");
  EXPECT_EQ(platformName(f, "r5u_token"), "r5uToken");
  EXPECT_EQ(platformName(f, "return_error_response_code_based"), "returnErrorResponseCodeBased");
  EXPECT_EQ(platformName(f, "http2"), "http2");
}

}  // namespace
}  // namespace providers::property::ruleformats
