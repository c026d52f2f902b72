// The sub-provider record, its registry of types, the legacy section mapping and the shared
// checks.
#include "pkg/providers/appsec/provider.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pkg/korvel/provider.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "sdk/schema/test_helpers.h"

namespace providers::appsec {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyMap;

TEST(Registry, NamesEveryTypeOnceInOrder) {
  struct Want {
    std::span<const TypeEntry> types;
    size_t count;
  } wants[] = {{ResourceTypes(), 49}, {DataSourceTypes(), 50}};
  for (const auto& w : wants) {
    EXPECT_EQ(w.types.size(), w.count);
    std::set<std::string_view> names;
    std::string_view previous;
    for (const auto& t : w.types) {
      EXPECT_TRUE(t.name.starts_with("korvel_appsec_")) << t.name;
      EXPECT_TRUE(names.insert(t.name).second) << t.name << " twice";
      EXPECT_LT(previous, t.name) << t.name << " out of order";
      previous = t.name;
    }
  }
}

TEST(Registry, ServesTheBuiltTypesOnly) {
  auto p = Subprovider();
  struct Want {
    std::span<const TypeEntry> types;
    korvel::ResourceMap served;
  } wants[] = {{ResourceTypes(), p->Resources()}, {DataSourceTypes(), p->DataSources()}};
  for (const auto& w : wants) {
    std::set<std::string> built, served;
    for (const auto& t : w.types) {
      if (t.make) built.insert(std::string(t.name));
    }
    for (const auto& [name, r] : w.served) {
      served.insert(name);
      EXPECT_NE(r, nullptr) << name;
    }
    EXPECT_EQ(served, built);
  }
  EXPECT_EQ(p->Resources().at("korvel_appsec_configuration")->Importer.has_value(), true);
}

TEST(Subprovider, OneRecordWhoseLaterOptionsAreIgnored) {
  auto first = Subprovider();
  bool applied = false;
  auto second = Subprovider({[&applied](provider&) { applied = true; }});
  EXPECT_EQ(first, second);
  EXPECT_FALSE(applied);
  EXPECT_EQ(first->Name(), "appsec");
  EXPECT_EQ(first->Version(), "v1.0.1");
  auto settings = first->Schema();
  ASSERT_TRUE(settings.contains("appsec_section"));
  ASSERT_TRUE(settings.contains("appsec"));
  EXPECT_EQ(settings["appsec_section"].Default, Any("default"));
  EXPECT_NE(settings["appsec_section"].Deprecated.find(
                "The setting \"appsec_section\" has been deprecated. See:\n\t"),
            std::string::npos)
      << settings["appsec_section"].Deprecated;
  EXPECT_EQ(settings["appsec"].MaxItems, 0);
}

TEST(LegacySection, OverridesConfigSectionUnlessDefault) {
  sdk::schema::Resource settings;
  settings.Schema["appsec_section"] = Subprovider()->Schema()["appsec_section"];
  settings.Schema["config_section"] = sdk::schema::Schema{
      .Type = sdk::schema::TypeString, .Optional = true, .Default = Any("default")};
  struct Case {
    std::string name;
    AnyMap config;
    std::string want;
  } cases[] = {
      {"legacy left at default", {{"config_section", Any("edge")}}, "edge"},
      {"legacy set", {{"appsec_section", Any("sec")}, {"config_section", Any("edge")}}, "sec"},
      {"legacy set, frame default", {{"appsec_section", Any("sec")}}, "sec"},
      {"neither set", {}, "default"},
  };
  for (const auto& c : cases) {
    auto [d, err] = sdk::schema::TestResourceDataRaw(settings, c.config);
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    EXPECT_EQ(getAPPSECV1Service(d.get()), nullptr) << c.name;
    const std::string* got = d->Get("config_section").AsString();
    ASSERT_NE(got, nullptr) << c.name;
    EXPECT_EQ(*got, c.want) << c.name;
  }
}

// The error's text, "" for none.
std::string errText(const base::error& err) {
  return err ? err->Text() : std::string();
}

sdk::values::Path pathTo(const std::string& attr) {
  return sdk::values::Path().Attr(attr);
}

std::vector<std::string> summaries(const sdk::diag::Diagnostics& diags) {
  std::vector<std::string> out;
  for (const auto& d : diags) out.push_back(d.Summary);
  return out;
}

TEST(Validators, Actions) {
  const std::string refusal =
      "\"rule_action\" may only contain alert, deny, deny_custom_{custom_deny_id}, none";
  struct Case {
    std::string value;
    bool ok;
  } cases[] = {
      {"alert", true},          {"deny", true},  {"none", true},   {"deny_custom_98765", true},
      {"xdeny_custom_1", true}, {"DENY", false}, {"Alert", false}, {"", false},
      {"tarpit", false}};
  for (const auto& c : cases) {
    auto got = summaries(ValidateActions(Any(c.value), pathTo("rule_action")));
    EXPECT_EQ(got, c.ok ? std::vector<std::string>{} : std::vector<std::string>{refusal})
        << c.value;
  }
  EXPECT_EQ(summaries(ValidateActions(Any("alert"), sdk::values::Path())),
            std::vector<std::string>{"path cannot be empty"});
}

TEST(Validators, ActionsWithBotManagement) {
  const std::string refusal =
      "\"ipv4_action\" may only contain alert, cond_action_{action_id}, delay, deny, "
      "deny_custom_{action_id}, monitor, none, serve_alt_{action_id}, slow, tarpit";
  struct Case {
    Any value;
    std::vector<std::string> want;
  } cases[] = {
      {Any("tarpit"), {}},
      {Any("monitor"), {}},
      {Any("serve_alt_12"), {}},
      {Any("x_cond_action_3"), {}},
      {Any("deny_custom_7"), {}},
      {Any("block"), {refusal}},
      {Any(5), {"\"ipv4_action\" is not a string"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(summaries(validateWithSnarvActions(c.value, pathTo("ipv4_action"))), c.want)
        << c.value.String();
  }
}

TEST(SplitID, ChecksTheNumberOfParts) {
  struct Case {
    std::string id;
    size_t parts;
    std::string form;
    std::vector<std::string> want;
    std::string error;
  } cases[] = {
      {"43253",
       2,
       "configID:securityPolicyID",
       {},
       "ID '43253' incorrectly formatted: should be of form 'configID:securityPolicyID'"},
      {"43253:a:b",
       2,
       "configID:securityPolicyID",
       {},
       "ID '43253:a:b' incorrectly formatted: should be of form 'configID:securityPolicyID'"},
      {"43253::", 3, "configID:securityPolicyID:ruleID", {"43253", "", ""}, ""},
      {"43253:abc_123", 2, "configID:securityPolicyID", {"43253", "abc_123"}, ""},
  };
  for (const auto& c : cases) {
    auto [parts, err] = splitID(c.id, c.parts, c.form);
    EXPECT_EQ(errText(err), c.error) << c.id;
    EXPECT_EQ(parts, c.want) << c.id;
  }
}

TEST(VerifyIDUnchanged, RefusesAChangeOfAnExistingResource) {
  sdk::schema::Resource r;
  r.Schema["config_id"] = {.Type = sdk::schema::TypeInt, .Required = true};
  r.Schema["security_policy_id"] = {.Type = sdk::schema::TypeString, .Optional = true};
  struct Case {
    std::string name;
    std::optional<AnyMap> prior;
    AnyMap config;
    std::string error;
  } cases[] = {
      {"a creation", std::nullopt, {{"config_id", Any(18)}}, ""},
      {"config id changed",
       AnyMap{{"config_id", Any(17)}},
       {{"config_id", Any(18)}},
       "config_id value 18 specified in configuration differs from resource ID's value 17"},
      {"policy set where there was none",
       AnyMap{{"config_id", Any(17)}},
       {{"config_id", Any(17)}, {"security_policy_id", Any("abc_1")}},
       ""},
      {"policy changed",
       AnyMap{{"config_id", Any(17)}, {"security_policy_id", Any("abc_1")}},
       {{"config_id", Any(17)}, {"security_policy_id", Any("xyz_2")}},
       "security_policy_id value xyz_2 specified in configuration differs from resource ID's "
       "value abc_1"},
      {"nothing changed",
       AnyMap{{"config_id", Any(17)}, {"security_policy_id", Any("abc_1")}},
       {{"config_id", Any(17)}, {"security_policy_id", Any("abc_1")}},
       ""},
  };
  for (const auto& c : cases) {
    auto [diff, err] = sdk::schema::TestResourceDiff(r, c.prior ? &*c.prior : nullptr,
                                                     c.prior ? "17" : "", c.config);
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    // Without a meta the check still decides; it only cannot log.
    EXPECT_EQ(errText(VerifyIDUnchanged(base::Background(), diff.get(), std::any())), c.error)
        << c.name;
  }
}

TEST(IDParts, AreDecimalNumbers) {
  struct Case {
    std::string text;
    int64_t want;
    std::string error;
  } cases[] = {
      {"43253", 43253, ""},
      {"abc", 0, R"(strconv.Atoi: parsing "abc": invalid syntax)"},
      // Go's int is 64 bits wide: identifiers past 2^31 are ordinary.
      {"99999999999", 99999999999, ""},
      {"99999999999999999999", 0,
       R"(strconv.Atoi: parsing "99999999999999999999": value out of range)"},
  };
  for (const auto& c : cases) {
    auto [n, err] = parseIDPart(c.text);
    EXPECT_EQ(n, c.want) << c.text;
    EXPECT_EQ(errText(err), c.error) << c.text;
  }
}

}  // namespace
}  // namespace providers::appsec
