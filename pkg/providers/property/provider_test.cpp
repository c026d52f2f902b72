/*
 * Checks the property sub-provider record through its public functions: how the configure step
 * maps the legacy settings, what the settings and data source tables declare, how API clients are
 * made, and how JSON text is compacted. The tests in this process share the one record that
 * Subprovider() builds on its first call, so they call it without options. The configure cases go
 * through Settings, which plans a JSON configuration against the merged schema before Configure
 * sees it. The test that injects clients does so in a child process, because options count just on
 * the first call.
 */
#include "pkg/providers/property/provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/context/context.h"
#include "pkg/korvel/provider.h"
#include "pkg/providers/property/fixtures_test.h"
#include "pkg/providers/property/helpers.h"
#include "sdk/schema/test_support.h"
#include "sdk/values/codec.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::values::Value;

// Provider settings data as the frame's configure step gets it: the frame's settings and the
// sub-provider's, planned from a configuration.
class Settings {
 public:
  // Takes the merged schema from a whole provider built over the record, so the data holds the
  // frame's `config` and `config_section` next to the legacy settings. The mapping writes to those
  // two keys, and the sub-provider's own table does not declare them.
  Settings() {
    auto [provider, err] = korvel::NewProvider({Subprovider()});
    EXPECT_EQ(err, nullptr) << base::Text(err);
    settings_.Schema = provider->Schema;
  }

  std::shared_ptr<sdk::schema::ResourceData> Data(const std::string& json) {
    return sdk::schema::testing::SettingsData(settings_, json);
  }

 private:
  sdk::schema::Resource settings_;
};

// A one-element list for a block setting, as JSON. Just the host varies, so a case can tell from
// it which of the two blocks ended up in `config`.
std::string block(const std::string& host) {
  return R"([{"host":")" + host +
         R"(","access_token":"at","client_token":"ct","client_secret":"cs","max_body":0,)"
         R"("account_key":""}])";
}

// The order the cases pin down: property_section is looked at before vobo_section, and the first
// that is neither empty nor "default" replaces config_section. With "ps" and "vs" the result is
// "ps"; with property_section left out it is "vs"; if neither qualifies, config_section stays as
// it was.
TEST(Configure, MapsTheLegacySettings) {
  Settings settings;
  struct Case {
    const char* name;
    std::string config;
    std::string want_section;
    std::string want_host;  // of the `config` block; empty: no block
    // Expected error text. When it is set, the two expected values above are not looked at.
    std::string err;
  } cases[] = {
      {"nothing set", "{}", "default", "", ""},
      {"only config", R"({"config":)" + block("c.example.net") + "}", "default", "c.example.net",
       ""},
      {"only the legacy block", R"({"property":)" + block("p.example.net") + "}", "default",
       "p.example.net", ""},
      {"both blocks",
       R"({"property":)" + block("p.example.net") + R"(,"config":)" + block("c.example.net") + "}",
       "", "", "only one inline config section can be defined"},
      {"property_section wins over config_section",
       R"({"property_section":"prod","config_section":"other"})", "prod", "", ""},
      {"legacy sections at default leave config_section",
       R"({"property_section":"default","vobo_section":"default","config_section":"other"})",
       "other", "", ""},
      {"defaults leave config_section", R"({"config_section":"other"})", "other", "", ""},
      {"empty vobo_section, nothing qualifies", R"({"vobo_section":""})", "default", "", ""},
      {"property_section wins over vobo_section",
       R"({"property_section":"ps","vobo_section":"vs"})", "ps", "", ""},
      {"vobo_section when property_section is default", R"({"vobo_section":"vs"})", "vs", "", ""},
      {"legacy section and legacy block together",
       R"({"vobo_section":"vs","property":)" + block("p.example.net") + "}", "vs", "p.example.net",
       ""},
  };
  auto capture = base::log::NewCapture();
  for (const auto& c : cases) {
    auto d = settings.Data(c.config);
    auto diags = Subprovider()->Configure(capture.logger, d.get());
    EXPECT_EQ(diags.ErrorText(), c.err) << c.name;
    if (!c.err.empty()) {
      EXPECT_EQ(diags.size(), 1u) << c.name;
      // A refused configuration ends here; what the data holds after the error is left unchecked.
      continue;
    }
    EXPECT_EQ(d->Get("config_section"), Any(c.want_section)) << c.name;
    // `config` is a set, so its length tells an absent block (0) from a mapped one (1).
    const auto& set = d->Get("config").SetValue();
    if (c.want_host.empty()) {
      EXPECT_EQ(set.Len(), 0) << c.name;
    } else {
      // ASSERT rather than EXPECT, since front() on an empty list would be undefined behaviour.
      ASSERT_EQ(set.Len(), 1) << c.name;
      EXPECT_EQ(set.List().front().MapValue().at("host"), Any(c.want_host)) << c.name;
    }
  }
  EXPECT_THAT(capture.capture->Messages(), ::testing::Contains("START Configure"));
}

TEST(Provider, DeclaresTheLegacySettingsAndTheDataSources) {
  auto p = Subprovider();
  EXPECT_EQ(p->Name(), "property");
  EXPECT_EQ(p->Version(), "v0.8.3");

  auto settings = p->Schema();
  ASSERT_EQ(settings.size(), 3u);
  for (const char* name : {"vobo_section", "property_section"}) {
    const auto& s = settings.at(name);
    EXPECT_EQ(s.Type, sdk::schema::TypeString) << name;
    EXPECT_TRUE(s.Optional) << name;
    // The default is the very text the mapping skips, so a section the user leaves out does not
    // override config_section.
    EXPECT_EQ(s.Default, Any("default")) << name;
    EXPECT_EQ(s.Deprecated, korvel::DeprecatedSettingNotice(name)) << name;
  }
  const auto& legacy = settings.at("property");
  EXPECT_EQ(legacy.Type, sdk::schema::TypeSet);
  EXPECT_EQ(legacy.MaxItems, 1);
  EXPECT_EQ(legacy.Deprecated, "The setting \"property\" has been deprecated. See:\n\t" +
                                   std::string(korvel::ProviderAliasesURL));
  ASSERT_NE(legacy.Elem.resource(), nullptr);
  EXPECT_TRUE(legacy.Elem.resource()->Schema.contains("client_secret"));

  auto data_sources = p->DataSources();
  std::vector<std::string> names;
  for (const auto& [name, r] : data_sources) {
    names.push_back(name);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_TRUE(r->ReadContext) << name;
  }
  // Contains instead of an exact list: a new data source does not break this test, a dropped one
  // does.
  for (const char* name :
       {"korvel_contract", "korvel_contracts", "korvel_group", "korvel_groups", "korvel_properties",
        "korvel_properties_search", "korvel_property", "korvel_property_hostnames",
        "korvel_property_products", "korvel_property_rule_formats"}) {
    EXPECT_THAT(names, ::testing::Contains(name));
  }
  // The tables are built once; every call hands out the same declarations.
  EXPECT_EQ(p->DataSources().at("korvel_group"), data_sources.at("korvel_group"));

  // The settings merge with the frame's without a clash.
  auto [provider, err] = korvel::NewProvider({p});
  EXPECT_EQ(err, nullptr) << base::Text(err);
}

// Compares addresses: the hostnames data source must hold the very object that
// certStatusResource() returns, so a change to that block reaches its other users too.
TEST(Provider, CertificateStatusBlockIsSharedAndComputed) {
  auto r = Subprovider()->DataSources().at("korvel_property_hostnames");
  const auto* hostnames = r->Schema.at("hostnames").Elem.resource();
  ASSERT_NE(hostnames, nullptr);
  const auto* status = hostnames->Schema.at("cert_status").Elem.resource();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status, certStatusResource().get());
  for (const char* name : {"target", "hostname", "production_status", "staging_status"}) {
    ASSERT_TRUE(status->Schema.contains(name)) << name;
    EXPECT_TRUE(status->Schema.at(name).Computed) << name;
  }
}

// Without an injected client, two calls give two clients, yet both reach the same fake through the
// meta's session. The header check shows that both ask for prefixed identifiers.
TEST(Client, FreshClientsOverTheMetasSession) {
  session::testing::FakeAPI api;
  ASSERT_TRUE(api.ok());
  api.Reply("GET", "/vobo/v1/rule-formats", testing::Fixture("rule_formats.json"));
  auto meta = testing::NewMeta(api);
  auto a = Client(*meta);
  auto b = Client(*meta);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetRuleFormats(base::Background()).err, nullptr);
  EXPECT_EQ(b->GetRuleFormats(base::Background()).err, nullptr);
  auto sent = api.Requests();
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& r : sent) EXPECT_EQ(r.Header.Get("VOBO-Use-Prefixes"), "true");
  EXPECT_NE(JeloClient(*meta), nullptr);
  EXPECT_NE(JeloClient(*meta), JeloClient(*meta));
}

// The once-guard: only the options of the very first call count. Run in a fresh process.
TEST(SubproviderDeathTest, OptionsOfTheFirstCallOnly) {
  // The threadsafe style starts the test binary anew for the child, so no earlier test has built
  // the record there. With a plain fork the child would inherit a built record and ignore the
  // options.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto injected = vobo::Client(nullptr);
        auto injected_jelo = jelo::Client(nullptr);
        auto first = Subprovider({WithClient(injected), WithJeloClient(injected_jelo)});
        auto later = Subprovider({WithClient(vobo::Client(nullptr))});
        auto meta = korvel::NewOperationMeta({});
        bool ok = first == later && Client(*meta) == injected && JeloClient(*meta) == injected_jelo;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(CompactJSON, RemovesInsignificantWhiteSpace) {
  // The tab between "y" and the closing quote is a backslash and a "t" in the JSON text. It and
  // the two blanks in "x  y" belong to a string, so they must survive.
  auto [out, err] = compactJSON("{\n\t\"a\" : [ 1 ,\t2 ],\r\n  \"b\": \"x  y\\t\" }\n");
  EXPECT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(out, R"({"a":[1,2],"b":"x  y\t"})");

  auto [same, same_err] = compactJSON(R"({"z":1,"a":{"<":"&"}})");
  EXPECT_EQ(same_err, nullptr);
  EXPECT_EQ(same, R"({"z":1,"a":{"<":"&"}})") << "member order and texts stay as they are";

  auto [bad, bad_err] = compactJSON("{oops");
  ASSERT_NE(bad_err, nullptr);
  // The error ends with the input itself, so the message shows which text could not be parsed.
  EXPECT_THAT(bad_err->Text(), ::testing::EndsWith(": {oops"));
}

}  // namespace
}  // namespace providers::property
