// The product's suites run in process and through the test host, with one provider a serving
// and one fake API that the tests share; every test starts from an empty fake and a folder of
// its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

class Suite : public korvel::testing::ServedSuiteOf<Suite, Shared> {
 public:
  static Shared* start(korvel::testing::Serving serving) {
    auto* shared = new Shared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider());
    shared->Start(options, kResources, kDataSources);
    if (!shared->ready()) return shared;
    for (const auto& t : kResources) {
      // A state holding the platform's bare group number (an import's, an earlier build's) keeps
      // it in the plan of a configured "grp_" one.
      std::vector<std::string> departures;
      if (t == "korvel_quorvan") departures = {"group_id"};
      shared->resources[t] = std::make_unique<ResourceHarness>(*shared->provider, t, departures);
    }
    for (const auto& t : kDataSources) {
      shared->data[t] = std::make_unique<DataSourceHarness>(*shared->provider, t);
    }
    return shared;
  }

 protected:
  void SetUp() override {
    ServedSuiteOf::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // The test's name holds the serving after a "/".
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = ::testing::TempDir() + "quorvans_" + name;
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

  std::string dir_;
};

}  // namespace providers::quorvans::testing
