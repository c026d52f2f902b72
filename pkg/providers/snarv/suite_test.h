// One plugin and one fake bot management API for a suite; every test starts from an empty
// platform holding one configuration.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/snarv/testing/fake_snarv.h"

namespace providers::snarv {

using korvel::testing::DataSourceHarness;
using korvel::testing::Errors;
using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using sdk::values::Value;
using testing::FakeSnarv;

struct Shared : korvel::testing::SuiteProvider<FakeSnarv> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::map<std::string, std::unique_ptr<DataSourceHarness>> dataSources;
};

class SnarvSuite : public ::testing::Test {
 protected:
  // With `cache` off the provider is configured with the meta's cache switched off.
  static void StartSuite(const std::vector<std::string>& resources,
                         const std::vector<std::string>& dataSources = {}, bool cache = true) {
    shared_ = new Shared;
    Shared& s = *shared_;
    s.Start({.serving = korvel::testing::Serving::TestHost,
             .env = {{"TF_LOG", "DEBUG"}},
             .configure = cache},
            resources, dataSources);
    if (!s.ready()) return;
    if (!cache) {
      auto diags = s.provider->Configure(R"({"cache_enabled":false,"config":)" +
                                         s.provider->CredentialsBlock() + "}");
      if (!Errors(diags).empty()) {
        s.failure = korvel::testing::DiagText(diags);
        return;
      }
    }
    for (const auto& r : resources) {
      // The document is stored in canonical form, which may differ from the text applied.
      std::string document = r.substr(std::string("korvel_snarv_").size());
      s.resources[r] =
          std::make_unique<ResourceHarness>(*s.provider, r, std::vector<std::string>{document});
    }
    for (const auto& d : dataSources) {
      s.dataSources[d] = std::make_unique<DataSourceHarness>(*s.provider, d);
    }
  }
  static void TearDownTestSuite() {
    delete shared_;
    shared_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(shared_->failure, "");
    if (!shared_->skip.empty()) GTEST_SKIP() << shared_->skip;
    fake().Reset();
    api().Reset();
    appsec::testing::FakeAppsec::Config c{.name = "bots"};
    c.versions[1] = {.number = 1};
    configID_ = fake().appsec().Add(c);
  }

  static FakeSnarv& fake() { return shared_->fake; }
  static session::testing::FakeAPI& api() { return *shared_->api; }
  static ResourceHarness& resource(const std::string& type) { return *shared_->resources[type]; }
  static DataSourceHarness& dataSource(const std::string& type) {
    return *shared_->dataSources[type];
  }
  static std::string stderrText() { return shared_->provider->Stderr(); }
  // A line logged while serving a call can come after its answer: waits for the text.
  static std::string stderrWith(std::string_view text) {
    return shared_->provider->StderrWith(text);
  }

  std::string versionPath(int version, const std::string& rest) const {
    return base::Sprintf("/appsec/v1/configs/%d/versions/%d/%s", configID_, version, rest);
  }
  std::string bodyOf(const std::string& method, const std::string& path) const {
    auto reqs = api().RequestsTo(method, path);
    return reqs.empty() ? std::string("<none>") : reqs.back().Body;
  }

  int configID_ = 0;
  inline static Shared* shared_ = nullptr;
};

}  // namespace providers::snarv
