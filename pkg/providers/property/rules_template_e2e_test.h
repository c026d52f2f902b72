// The rule data sources read end to end: the provider binary started as Terraform starts it,
// configured against a loopback fake vobo API and asked over the plugin protocol. Test code.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "pkg/korvel/provider.h"
#include "pkg/providers/property/fake_vobo_test.h"
#include "pkg/providers/property/provider.h"
#include "sdk/schema/test_support.h"
#include "sdk/testing/testhost.h"
#include "sdk/values/codec.h"

namespace providers::property::testing {

class RulesHost {
 public:
  struct ReadResult {
    nlohmann::json state;  // null when the read failed
    sdk::tfprotov5::Diagnostics diags;
  };

  // Starts the plugin and configures it against the fake API. An empty text on success, else
  // why not; `served` tells whether the binary serves the data source at all.
  std::string Start(const std::string& type) {
    if (!api.ok()) return "the fake API did not start";
    auto [p, err] = sdk::testhost::Plugin::Start({.binary = KORVEL_PROPERTY_TEST_PROVIDER});
    if (err) return base::Text(err);
    plugin = std::move(p);
    auto [schema, serr] = plugin->GetProviderSchema();
    if (serr) return base::Text(serr);
    served = schema.data_source_schemas.contains(type);
    if (!served) return "";

    auto [provider, perr] = korvel::NewProvider({Subprovider()});
    if (perr) return base::Text(perr);
    sdk::schema::Resource settings;
    settings.Schema = provider->Schema;
    std::string config_json =
        R"({"cache_enabled":false,"config":[{"host":")" + api.Host() + R"(","access_token":")" +
        std::string(session::testing::kAccessToken) + R"(","client_token":")" +
        std::string(session::testing::kClientToken) + R"(","client_secret":")" +
        std::string(session::testing::kClientSecret) + R"(","max_body":0,"account_key":""}]})";
    auto [dv, cerr] = sdk::schema::testing::SettingsConfig(settings, config_json);
    if (cerr) return base::Text(cerr);
    auto [prepared, prep_err] = plugin->PrepareProviderConfig({.config = dv});
    if (prep_err) return base::Text(prep_err);
    auto [resp, rpc_err] = plugin->ConfigureProvider(
        {.terraform_version = "1.5.7",
         .config = prepared.prepared_config.Empty() ? dv : prepared.prepared_config});
    if (rpc_err) return base::Text(rpc_err);
    if (sdk::tfprotov5::HasError(resp.diagnostics)) {
      return sdk::schema::testing::DiagText(resp.diagnostics);
    }
    return "";
  }

  void Stop() {
    if (!plugin) return;
    EXPECT_EQ(plugin->Shutdown(), nullptr) << plugin->Stderr();
    // The framework warns about states the host would refuse.
    EXPECT_THAT(plugin->Stderr(), ::testing::Not(::testing::HasSubstr(R"("@level":"warn")")));
    plugin.reset();
  }

  // Validates and reads the data source configured with the JSON.
  ReadResult Read(const sdk::schema::Resource& ds, const std::string& type,
                  const std::string& config_json) {
    ReadResult out;
    auto config = sdk::schema::testing::FromJSON(ds, config_json);
    auto dv = sdk::schema::testing::Enc(ds, config);
    auto [valid, verr] = plugin->ValidateDataSourceConfig({.type_name = type, .config = dv});
    EXPECT_EQ(verr, nullptr) << base::Text(verr);
    if (sdk::tfprotov5::HasError(valid.diagnostics)) {
      out.diags = valid.diagnostics;
      return out;
    }
    auto [resp, rerr] = plugin->ReadDataSource({.type_name = type, .config = dv});
    EXPECT_EQ(rerr, nullptr) << base::Text(rerr);
    out.diags = resp.diagnostics;
    if (sdk::tfprotov5::HasError(resp.diagnostics)) return out;
    auto state = sdk::schema::testing::Dec(ds, resp.state);
    auto [text, jerr] = sdk::values::EncodeJSON(state, ds.ImpliedType());
    EXPECT_EQ(jerr, nullptr) << base::Text(jerr);
    out.state = nlohmann::json::parse(text, nullptr, false);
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

  FakeVobo api;
  std::unique_ptr<sdk::testhost::Plugin> plugin;
  bool served = false;
};

// A suite over one data source type with one plugin for all its tests.
template <const char* Type>
class RulesHostSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new RulesHost;
    failure_ = host_->Start(Type);
  }
  static void TearDownTestSuite() {
    host_->Stop();
    delete host_;
    host_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(failure_, "");
    if (!host_->served) {
      GTEST_SKIP() << "the provider binary does not serve " << Type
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

  static inline RulesHost* host_ = nullptr;
  static inline std::string failure_;
};

}  // namespace providers::property::testing
