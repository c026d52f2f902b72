// The product's suites share one plugin through the test host and one fake network list API;
// every test starts from an empty fake.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/networklists/fake_network_lists_test.h"

namespace providers::networklists::testing {

using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using korvel::testing::Texts;
using korvel::testing::Value;

struct Shared : korvel::testing::SuiteProvider<FakeNetworkLists> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::unique_ptr<korvel::testing::DataSourceHarness> data;
};

inline const std::vector<std::string> kResources = {
    "korvel_networklist_network_list", "korvel_networklist_activations",
    "korvel_networklist_description", "korvel_networklist_subscription"};
inline constexpr char kDataSource[] = "korvel_networklist_network_lists";

class Suite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = new Shared;
    shared_->Start({.serving = korvel::testing::Serving::TestHost}, kResources, {kDataSource});
    if (!shared_->ready()) return;
    for (const auto& t : kResources) {
      shared_->resources[t] = std::make_unique<ResourceHarness>(*shared_->provider, t);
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
  static FakeNetworkLists& fake() { return shared_->fake; }
  static FakeAPI& api() { return *shared_->api; }

  // The bodies of the requests to the method and path, in order.
  static std::vector<std::string> bodies(const std::string& method, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : api().RequestsTo(method, path)) out.push_back(r.Body);
    return out;
  }

  static inline Shared* shared_ = nullptr;
};

// The texts of a set attribute, sorted (a set's order is the framework's).
inline std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace providers::networklists::testing
