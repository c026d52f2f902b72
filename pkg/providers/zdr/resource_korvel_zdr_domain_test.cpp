// The domain's life against the traffic fake, with propagation.
#include <gtest/gtest.h>

#include "pkg/providers/zdr/suite_test.h"

namespace providers::zdr::testing {
namespace {

const std::string kDomain = std::string(kDomains) + "/ex.zdr.net";

class Domain : public Suite {
 protected:
  ResourceHarness& r() { return res("korvel_zdr_domain"); }
};

constexpr char kConfig[] =
    R"({"name":"ex.zdr.net","type":"Weighted","contract":"ctr_1-ABC","group":"grp_12345",)"
    R"("email_notification_list":["ops@example.com"],"default_ssl_client_private_key":)"
    R"("-----BEGIN PRIVATE KEY-----secret-material-----"})";

TEST_P(Domain, CreatedAndWaitedUpdatedImportedDestroyed) {
  fake().SetPendingReads(2);
  Value state = r().Run({{
      .name = "create",
      .config = kConfig,
      .state = {{"id", "ex.zdr.net"},
                {"type", "Weighted"},
                {"comment", "Managed by Terraform"},
                {"default_timeout_penalty", "25"}},
      .requests = std::vector<std::string>{"POST " + std::string(kDomains) + "/", "GET " + kStatus,
                                           "GET " + kStatus, "GET " + kStatus, "GET " + kDomain},
  }});
  auto posted = api().RequestsTo("POST", std::string(kDomains) + "/");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].RawQuery, "contractId=1-ABC&gid=12345");
  EXPECT_EQ(fake().Domain("ex.zdr.net")->at("modificationComments"), "Managed by Terraform");

  // The contract without its prefix is the same contract.
  std::string bare = kConfig;
  bare.replace(bare.find("ctr_1-ABC"), 9, "1-ABC");
  {
    auto same = r().Change(state, r().Config(bare), "same contract");
    EXPECT_EQ(korvel::testing::JSONOf(same.planned), korvel::testing::JSONOf(state)) << "no change";
  }

  // Removing the notification list and the penalty clears them on the platform.
  state = r().Run({{.name = "clear",
                    .config = R"({"name":"ex.zdr.net","type":"Weighted","contract":"ctr_1-ABC",)"
                              R"("group":"grp_12345","default_timeout_penalty":0,)"
                              R"("wait_on_complete":false})"}},
                  state);
  auto d = *fake().Domain("ex.zdr.net");
  EXPECT_FALSE(d.contains("emailNotificationList"));
  EXPECT_FALSE(d.contains("defaultTimeoutPenalty"));

  r().Run({{.name = "import",
            .import_id = "ex.zdr.net",
            .state = {{"id", "ex.zdr.net"}, {"wait_on_complete", "true"}, {"type", "Weighted"}}}});
  r().Run({{.name = "destroy", .destroy = true}}, state);
  EXPECT_FALSE(fake().Domain("ex.zdr.net"));
}

TEST_P(Domain, RefusalsCarryThePlatformsText) {
  fake().DenyNext("Domain name ex.zdr.net is not available");
  r().Run({{.name = "denied create",
            .config = kConfig,
            .error = "Domain name ex.zdr.net is not available",
            .requests = std::vector<std::string>{"POST " + std::string(kDomains) + "/"}}});
  EXPECT_FALSE(fake().Domain("ex.zdr.net")) << "nothing stored";

  r().Run({{.name = "no contract",
            .config = R"({"name":"ex.zdr.net","type":"basic"})",
            .error = "Domain Create failed",
            .requests = std::vector<std::string>{}}});
  r().Run({{.name = "bad type",
            .config = R"({"name":"x","type":"round"})",
            .error = "type must be basic, full, weighted, static, or failover-only"}});

  Value state = r().Run({{.name = "create", .config = kConfig}});
  std::string renamed = kConfig;
  renamed.replace(renamed.find("\"ex.zdr.net\""), 12, "\"ex2.zdr.net\"");
  r().Run({{.name = "rename refused",
            .config = renamed,
            .error = "once the domain is created, updating its name is not allowed"}},
          state);
  fake().DenyNext("Change refused: validation failed");
  std::string changed = kConfig;
  changed.replace(changed.find("Weighted"), 8, "full");
  r().Run(
      {{.name = "denied update", .config = changed, .error = "Change refused: validation failed"}},
      state);
  EXPECT_EQ(fake().Domain("ex.zdr.net")->at("type"), "Weighted");
}

// The plugin's debug log and trace dumps: only the test host's plugin writes them.
class DomainLog : public Domain {};

TEST_P(DomainLog, PrivateKeyNeverLogged) {
  r().Run({{.name = "create", .config = kConfig}});
  std::string err = shared_->provider->StderrWith("Domain: [");
  EXPECT_NE(err.find("Domain: ["), std::string::npos);
  EXPECT_NE(err.find("defaultSslClientPrivateKey"), std::string::npos) << "a trace dump";
  EXPECT_EQ(err.find("secret-material"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Serving, Domain, korvel::testing::BothServings(),
                         korvel::testing::ServingName);
INSTANTIATE_TEST_SUITE_P(Serving, DomainLog, ::testing::Values(korvel::testing::Serving::TestHost),
                         korvel::testing::ServingName);

// Contract and group are the create's query arguments, which the platform's domain does not
// hold: configured with their prefixes they stand as configured through the apply and
// refreshes, an import has neither, and a state holding them bare (from a configuration that
// wrote them so) keeps them in the plan of the prefixed ones and plans nothing.
class DomainIdentifiers : public ServedSuite {};

TEST_P(DomainIdentifiers, PrefixedContractAndGroupStandAsConfigured) {
  ResourceHarness r(*shared_->provider, "korvel_zdr_domain", {"contract", "group"});
  const Value config = r.Config(kConfig);
  Value state = r.Run({{.name = "create",
                        .config = kConfig,
                        .state = {{"contract", "ctr_1-ABC"}, {"group", "grp_12345"}}}});
  const auto posted = api().RequestsTo("POST", std::string(kDomains) + "/");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].RawQuery, "contractId=1-ABC&gid=12345");
  const Value refreshed = r.Read(state, "refresh");
  EXPECT_EQ(Str(refreshed, "contract"), "ctr_1-ABC");
  EXPECT_EQ(Str(refreshed, "group"), "grp_12345");

  const Value imported = r.Import("ex.zdr.net", "import");
  EXPECT_EQ(Str(imported, "contract"), "<null>");
  EXPECT_EQ(Str(imported, "group"), "<null>");

  nlohmann::json raw = nlohmann::json::parse(korvel::testing::JSONOf(state));
  raw["contract"] = "1-ABC";
  raw["group"] = "12345";
  auto upgraded = r.Upgrade(0, raw.dump());
  ASSERT_EQ(korvel::testing::Errors(upgraded.diagnostics), std::vector<std::string>{});
  const Value bare = r.Decode(upgraded.upgraded_state);
  r.ExpectNoChange(bare, config, "bare");
  const Value bareRefreshed = r.Read(bare, "bare refreshed");
  EXPECT_EQ(Str(bareRefreshed, "contract"), "1-ABC");
  EXPECT_EQ(Str(bareRefreshed, "group"), "12345");
  r.ExpectNoChange(bareRefreshed, config, "bare refreshed");
}

INSTANTIATE_TEST_SUITE_P(Servings, DomainIdentifiers, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::zdr::testing
