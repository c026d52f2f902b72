// The rule data sources read end to end: the provider on the harness, in process or the test
// provider through the test host, against a loopback fake vobo API, asked over the plugin
// protocol. Test code.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/property/fixtures_test.h"
#include "sdk/schema/schema.h"
#include "sdk/schema/test_support.h"

namespace providers::property::testing {

class RulesHost {
 public:
  struct ReadResult {
    nlohmann::json state;  // null when the read failed
    sdk::tfprotov5::Diagnostics diags;
  };

  // Starts the provider and, through the test host, configures it against the fake API (in
  // process the meta reaches it, uncached). An empty text on success, else why not; `served`
  // tells whether the provider serves the data source at all.
  std::string Start(const std::string& type,
                    korvel::testing::Serving serving = korvel::testing::Serving::TestHost) {
    if (!api.ok()) return "the fake API did not start";
    auto [p, err] = korvel::testing::ProviderHarness::Start(
        {.serving = serving, .api = &api, .configure = false});
    if (err) return base::Text(err);
    provider = std::move(p);
    plugin = provider->plugin();
    served = provider->ServesDataSource(type);
    if (!served || serving == korvel::testing::Serving::InProcess) return "";
    auto diags = provider->Configure(R"({"cache_enabled":false,"config":)" +
                                     provider->CredentialsBlock() + "}");
    if (sdk::tfprotov5::HasError(diags)) return korvel::testing::DiagText(diags);
    return "";
  }

  void Stop() {
    if (!provider) return;
    EXPECT_EQ(provider->Shutdown(), nullptr);
    // Every line is in once the plugin has exited. The framework warns about states the host
    // would refuse.
    const std::string log = provider->Stderr();
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr(R"("@level":"warn")")));
    for (const auto& text : never_logged) {
      EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr(text))) << "logged: " << text;
    }
    plugin = nullptr;
    provider.reset();
  }

  // Validates and reads the data source configured with the JSON.
  ReadResult Read(const sdk::schema::Resource&, const std::string& type,
                  const std::string& config_json) {
    ReadResult out;
    korvel::testing::DataSourceHarness ds(*provider, type);
    auto r = ds.Read(config_json);
    out.diags = r.diags;
    if (sdk::tfprotov5::HasError(r.diags)) return out;
    out.state = nlohmann::json::parse(korvel::testing::JSONOf(r.state), nullptr, false);
    return out;
  }

  static std::vector<const sdk::tfprotov5::Diagnostic*> Errors(
      const sdk::tfprotov5::Diagnostics& diags) {
    std::vector<const sdk::tfprotov5::Diagnostic*> out;
    for (const auto& d : diags) {
      if (d.severity == sdk::tfprotov5::Diagnostic::Severity::kError) out.push_back(&d);
    }
    return out;
  }

  session::testing::FakeAPI api;
  std::unique_ptr<korvel::testing::ProviderHarness> provider;
  sdk::testhost::Plugin* plugin = nullptr;  // through the test host only
  bool served = false;
  // Texts the plugin must not log, checked by Stop once it has exited.
  std::vector<std::string> never_logged;
};

// A suite over one data source type, run through both servings (parameterised with
// `korvel::testing::BothServings()`), with one provider a serving for all its tests.
template <const char* Type>
class RulesHostSuite : public ::testing::TestWithParam<korvel::testing::Serving> {
 protected:
  static void TearDownTestSuite() {
    for (auto& [serving, host] : hosts_) {
      host->Stop();
      delete host;
    }
    hosts_.clear();
    failures_.clear();
    host_ = nullptr;
  }
  void SetUp() override {
    RulesHost*& slot = hosts_[GetParam()];
    if (!slot) {
      slot = new RulesHost;
      failures_[GetParam()] = slot->Start(Type, GetParam());
    }
    host_ = slot;
    ASSERT_EQ(failures_[GetParam()], "");
    if (!host_->served) {
      GTEST_SKIP() << "the provider does not serve " << Type
                   << " (not registered in the sub-provider's tables)";
    }
    host_->api.Reset();
  }
  RulesHost& host() { return *host_; }

  // The one error summary of a failed read (and its detail).
  std::pair<std::string, std::string> ReadError(const sdk::schema::Resource& ds,
                                                const std::string& config_json) {
    auto r = host_->Read(ds, Type, config_json);
    auto errors = RulesHost::Errors(r.diags);
    EXPECT_EQ(errors.size(), 1u) << config_json << ": " << sdk::schema::testing::DiagText(r.diags);
    if (errors.empty()) return {};
    return {errors[0]->summary, errors[0]->detail};
  }

  static inline std::map<korvel::testing::Serving, RulesHost*> hosts_;
  static inline std::map<korvel::testing::Serving, std::string> failures_;
  static inline RulesHost* host_ = nullptr;
};

}  // namespace providers::property::testing
