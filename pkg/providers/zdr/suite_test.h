// The product's suites share one plugin through the test host (or one per serving) and one fake
// traffic management API; every test starts from an empty fake.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/zdr/fake_zdr_test.h"
#include "pkg/providers/zdr/provider.h"

namespace providers::zdr::testing {

// The domain most suites work on.
inline const std::string kDom = std::string(kDomains) + "/ex.zdr.net";
// Its propagation status (one unity batch may hold several suites that read it).
inline const std::string kStatus = kDom + "/status/current";

using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using korvel::testing::Value;

struct Shared : korvel::testing::SuiteProvider<FakeZDR> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::unique_ptr<korvel::testing::DataSourceHarness> data;
};

inline const std::vector<std::string> kResources = {
    "korvel_zdr_domain", "korvel_zdr_property",   "korvel_zdr_asmap",   "korvel_zdr_cidrmap",
    "korvel_zdr_geomap", "korvel_zdr_datacenter", "korvel_zdr_resource"};
inline constexpr char kDataSource[] = "korvel_zdr_default_datacenter";

class Suite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = new Shared;
    // Debug lines and trace dumps on: the tests look for secrets in them.
    shared_->Start({.serving = korvel::testing::Serving::TestHost,
                    .env = {{"TF_LOG", "DEBUG"}, {"KORVEL_HTTP_TRACE_ENABLED", "true"}}},
                   kResources, {kDataSource});
    if (!shared_->ready()) return;
    for (const auto& t : kResources) {
      shared_->resources[t] =
          std::make_unique<ResourceHarness>(*shared_->provider, t, std::vector<std::string>{});
    }
    shared_->data =
        std::make_unique<korvel::testing::DataSourceHarness>(*shared_->provider, kDataSource);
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
  }

  static ResourceHarness& res(const std::string& type) { return *shared_->resources.at(type); }
  static korvel::testing::DataSourceHarness& data() { return *shared_->data; }
  static FakeZDR& fake() { return shared_->fake; }
  static FakeAPI& api() { return *shared_->api; }

  static std::vector<std::string> bodies(const std::string& method, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : api().RequestsTo(method, path)) out.push_back(r.Body);
    return out;
  }

  static inline Shared* shared_ = nullptr;
};

// One provider per serving (in process and through the test host), shared by the suite's
// tests; every test starts from an empty fake.
class ServedSuite : public korvel::testing::ServedSuiteOf<ServedSuite, Shared> {
 public:
  static Shared* start(korvel::testing::Serving serving) {
    auto* shared = new Shared;
    korvel::testing::ProviderHarness::Options options{.serving = serving};
    if (serving == korvel::testing::Serving::InProcess) {
      korvel::SetTestWaits(base::time::Millisecond * 5);
      options.subproviders = {Subprovider()};
    }
    shared->Start(options, kResources);
    if (!shared->ready()) return shared;
    for (const auto& t : kResources) {
      shared->resources[t] =
          std::make_unique<ResourceHarness>(*shared->provider, t, std::vector<std::string>{});
    }
    return shared;
  }

 protected:
  static ResourceHarness& res(const std::string& type) { return *shared_->resources.at(type); }
  static FakeZDR& fake() { return shared_->fake; }
  static FakeAPI& api() { return *shared_->api; }
};

}  // namespace providers::zdr::testing
