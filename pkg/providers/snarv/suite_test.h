// One provider a serving (in process and through the test host) and one fake bot management API
// for a suite; every test starts from an empty platform holding one configuration.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/snarv/provider.h"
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

// A suite run through both servings (`INSTANTIATE_TEST_SUITE_P` with `BothServings()`), its
// provider made by `Fixture::start(serving)`, which calls StartSuite with the suite's types.
template <class Fixture>
class SnarvSuite : public korvel::testing::ServedSuiteOf<Fixture, Shared> {
  using Base = korvel::testing::ServedSuiteOf<Fixture, Shared>;

 protected:
  // With `cache` off the provider is configured with the meta's cache switched off.
  static Shared* StartSuite(korvel::testing::Serving serving,
                            const std::vector<std::string>& resources,
                            const std::vector<std::string>& dataSources = {}, bool cache = true) {
    auto* shared = new Shared;
    Shared& s = *shared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider(), {{"TF_LOG", "DEBUG"}});
    // In process the meta's cache is set directly; through the test host the configure step
    // sets it.
    options.cache_enabled = cache;
    options.configure = cache || serving == korvel::testing::Serving::InProcess;
    s.Start(options, resources, dataSources);
    if (!s.ready()) return shared;
    if (!cache && serving == korvel::testing::Serving::TestHost) {
      auto diags = s.provider->Configure(R"({"cache_enabled":false,"config":)" +
                                         s.provider->CredentialsBlock() + "}");
      if (!Errors(diags).empty()) {
        s.failure = korvel::testing::DiagText(diags);
        return shared;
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
    return shared;
  }
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    appsec::testing::FakeAppsec::Config c{.name = "bots"};
    c.versions[1] = {.number = 1};
    configID_ = fake().appsec().Add(c);
  }

  static FakeSnarv& fake() { return Base::shared_->fake; }
  static session::testing::FakeAPI& api() { return *Base::shared_->api; }
  static ResourceHarness& resource(const std::string& type) {
    return *Base::shared_->resources[type];
  }
  static DataSourceHarness& dataSource(const std::string& type) {
    return *Base::shared_->dataSources[type];
  }
  // The plugin's log: only the test host's plugin writes one.
  static std::string stderrText() { return Base::shared_->provider->Stderr(); }
  // A line logged while serving a call can come after its answer: waits for the text.
  static std::string stderrWith(std::string_view text) {
    return Base::shared_->provider->StderrWith(text);
  }

  std::string versionPath(int version, const std::string& rest) const {
    return base::Sprintf("/appsec/v1/configs/%d/versions/%d/%s", configID_, version, rest);
  }
  std::string bodyOf(const std::string& method, const std::string& path) const {
    auto reqs = api().RequestsTo(method, path);
    return reqs.empty() ? std::string("<none>") : reqs.back().Body;
  }

  int configID_ = 0;
};

}  // namespace providers::snarv
