// The sub-provider: its name, version, legacy settings and their mapping in the configure step.
#include "pkg/providers/dns/provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pkg/korvel/provider.h"
#include "sdk/schema/test_support.h"

namespace providers::dns {
namespace {

using sdk::schema::Any;

// The `dns` or `config` value as a JSON list of one block. The host is pasted in unescaped, so it
// must hold no quote or backslash.
std::string block(const std::string& host) {
  return R"([{"host":")" + host +
         R"(","access_token":"at","client_token":"ct","client_secret":"cs","max_body":0,)"
         R"("account_key":""}])";
}

TEST(Configure, MovesTheLegacySettings) {
  // The schema is taken from the assembled provider, so that `config` and `config_section` can be
  // read beside this product's legacy settings.
  auto [provider, err] = korvel::NewProvider({Subprovider()});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  sdk::schema::Resource settings;
  settings.Schema = provider->Schema;
  // The last two rows differ in `dns_section` alone: "default" leaves `config_section` at "other",
  // while "dns" replaces it.
  struct Case {
    const char* name;
    std::string config;
    std::string want_section;
    std::string want_host;  // of the `config` block; empty: no block
    std::string err;
  } cases[] = {
      {"nothing set", "{}", "default", "", ""},
      {"only dns", R"({"dns":)" + block("d.example.net") + "}", "default", "d.example.net", ""},
      {"both blocks", R"({"dns":)" + block("d.example.net") + R"(,"config":)" + block("c") + "}",
       "", "", "only one inline config section can be defined"},
      {"config_section kept beside a default dns_section",
       R"({"dns_section":"default","config_section":"other"})", "other", "", ""},
      {"dns_section wins", R"({"dns_section":"dns","config_section":"other"})", "dns", "", ""},
  };
  // One capture serves all the cases; its messages are checked once, after the loop.
  auto capture = base::log::NewCapture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Configure writes into the data, so each case needs its own.
    auto d = sdk::schema::testing::SettingsData(settings, c.config);
    auto diags = Subprovider()->Configure(capture.logger, d.get());
    EXPECT_EQ(diags.ErrorText(), c.err);
    // A refused configuration must give exactly one diagnostic; the mapped settings are not looked
    // at, as the row's expectations for them are empty.
    if (!c.err.empty()) {
      EXPECT_EQ(diags.size(), 1u);
      continue;
    }
    EXPECT_EQ(d->Get("config_section"), Any(c.want_section));
    const auto& set = d->Get("config").SetValue();
    if (c.want_host.empty()) {
      EXPECT_EQ(set.Len(), 0);
    } else {
      // Has to be an ASSERT: front() on an empty list would be undefined behavior.
      ASSERT_EQ(set.Len(), 1);
      EXPECT_EQ(set.List().front().MapValue().at("host"), Any(c.want_host));
    }
  }
  EXPECT_THAT(capture.capture->Messages(), ::testing::Contains("START Configure"));
}

TEST(Provider, NameVersionAndTypes) {
  auto p = Subprovider();
  EXPECT_EQ(p->Name(), "dns");
  EXPECT_EQ(p->Version(), "v0.8.3");
  auto settings = p->Schema();
  EXPECT_EQ(settings.at("dns_section").Deprecated, korvel::DeprecatedSettingNotice("dns_section"));
  EXPECT_EQ(settings.at("dns").MaxItems, 1);
  EXPECT_EQ(settings.at("dns").Deprecated, korvel::DeprecatedSettingNotice("dns"));
  auto resources = p->Resources();
  // The size together with the two names below rules out any further resource; the data sources
  // are checked by name only, so an added one would pass.
  EXPECT_EQ(resources.size(), 2u);
  EXPECT_TRUE(resources.count("korvel_dns_zone") && resources.count("korvel_dns_record"));
  auto data = p->DataSources();
  EXPECT_TRUE(data.count("korvel_authorities_set") && data.count("korvel_dns_record_set"));
  // The secret of a zone's TSIG key is never shown.
  const auto* key = resources.at("korvel_dns_zone")->Schema.at("tsig_key").Elem.resource();
  // Stops the test before the null pointer is dereferenced, should `tsig_key` no longer hold a
  // nested resource.
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->Schema.at("secret").Sensitive);
}

}  // namespace
}  // namespace providers::dns
