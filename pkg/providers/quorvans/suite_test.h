// The product's suites share one plugin through the test host and one fake API; every test
// starts from an empty fake.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/quorvans/fake_quorvans_test.h"
#include "pkg/providers/quorvans/provider.h"

namespace providers::quorvans::testing {

using korvel::testing::DataSourceHarness;
using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using korvel::testing::Texts;
using korvel::testing::Value;

struct Shared : korvel::testing::SuiteProvider<FakeQuorvans> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::map<std::string, std::unique_ptr<DataSourceHarness>> data;
};

inline const std::vector<std::string> kResources = {"korvel_quorvan", "korvel_quorvans_activation",
                                                    "korvel_ostrakv", "korvel_ostrakv_group_items"};
inline const std::vector<std::string> kDataSources = {"korvel_quorvan",
                                                      "korvel_quorvan_activation",
                                                      "korvel_quorvans_property_rules",
                                                      "korvel_quorvans_resource_tier",
                                                      "korvel_ostrakv_groups",
                                                      "korvel_ostrakv_group_items"};

// A bundle fixture's bytes.
inline std::string bundleFixture(const std::string& name) {
  // The bundle package's fixtures, beside this package's own test data folder.
  std::string dir = KORVEL_QUORVANS_TESTDATA;
  dir = dir.substr(0, dir.rfind('/'));
  std::ifstream in(dir + "/bundle/testdata/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Suite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    korvel::SetTestWaits(std::chrono::milliseconds(5));
    shared_ = new Shared;
    shared_->Start({.serving = korvel::testing::Serving::TestHost}, kResources, kDataSources);
    if (!shared_->ready()) return;
    for (const auto& t : kResources) {
      // A state holding the platform's bare group number (an import's, an earlier build's) keeps
      // it in the plan of a configured "grp_" one.
      std::vector<std::string> departures;
      if (t == "korvel_quorvan") departures = {"group_id"};
      shared_->resources[t] = std::make_unique<ResourceHarness>(*shared_->provider, t, departures);
    }
    for (const auto& t : kDataSources) {
      shared_->data[t] = std::make_unique<DataSourceHarness>(*shared_->provider, t);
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
    dir_ = ::testing::TempDir() + "quorvans_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }

  static ResourceHarness& res(const std::string& type) { return *shared_->resources.at(type); }
  static DataSourceHarness& data(const std::string& type) { return *shared_->data.at(type); }
  static FakeQuorvans& fake() { return shared_->fake; }
  static FakeAPI& api() { return *shared_->api; }

  // A file of the test's own folder holding the bytes; its path.
  std::string file(const std::string& name, const std::string& bytes) const {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static inline Shared* shared_ = nullptr;
  std::string dir_;
};

}  // namespace providers::quorvans::testing
