// The product's suites run in process and through the test host, sharing one provider a serving
// and one fake edge-logic API; every test starts from an empty fake.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/zephlins/fake_zephlins_test.h"
#include "pkg/providers/zephlins/provider.h"

namespace providers::zephlins::testing {

using korvel::testing::DataSourceHarness;
using korvel::testing::Errors;
using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using korvel::testing::Texts;
using korvel::testing::Value;
using korvel::testing::WithUnknown;

inline const std::map<std::string, std::vector<std::string>> kResources = {
    // The code is stored in capitals, the network in its short form; a state holding the
    // platform's forms of the group and the rules (an import's, an earlier build's) keeps them
    // in the plan of the same value written otherwise.
    {"korvel_zephlins_policy",
     {"group_id", "zephlin_code", "match_rules", "match_rule_format", "description"}},
    {"korvel_zephlins_policy_activation", {"network"}},
    // Read stores the platform's empty texts and maps for what the configuration leaves unset.
    {"korvel_zephlins_application_load_balancer",
     {"description", "data_centers", "liveness_settings"}},
    {"korvel_zephlins_application_load_balancer_activation", {"network"}},
};
inline const std::vector<std::string> kDataSources = {
    "korvel_zephlins_policy",
    "korvel_zephlins_application_load_balancer",
    "korvel_zephlins_api_prioritization_match_rule",
    "korvel_zephlins_application_load_balancer_match_rule",
    "korvel_zephlins_audience_segmentation_match_rule",
    "korvel_zephlins_edge_redirector_match_rule",
    "korvel_zephlins_forward_rewrite_match_rule",
    "korvel_zephlins_phased_release_match_rule",
    "korvel_zephlins_request_control_match_rule",
    "korvel_zephlins_visitor_prioritization_match_rule",
};

struct Shared : korvel::testing::SuiteProvider<FakeZephlins> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::map<std::string, std::unique_ptr<DataSourceHarness>> data;
};

// One provider per serving (in process and through the test host), shared by the suite's tests;
// every test starts from an empty fake.
class Suite : public korvel::testing::ServedSuiteOf<Suite, Shared> {
 public:
  static Shared* start(korvel::testing::Serving serving) {
    auto* shared = new Shared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider());
    std::vector<std::string> types;
    for (const auto& [t, d] : kResources) types.push_back(t);
    shared->Start(options, types, kDataSources);
    if (!shared->ready()) return shared;
    for (const auto& [t, departures] : kResources) {
      shared->resources[t] = std::make_unique<ResourceHarness>(*shared->provider, t, departures);
    }
    for (const auto& t : kDataSources) {
      shared->data[t] = std::make_unique<DataSourceHarness>(*shared->provider, t);
    }
    return shared;
  }

 protected:
  static ResourceHarness& res(const std::string& type) { return *shared_->resources.at(type); }
  static DataSourceHarness& data(const std::string& type) { return *shared_->data.at(type); }
  static FakeZephlins& fake() { return shared_->fake; }
  static FakeAPI& api() { return *shared_->api; }
  static std::vector<std::string> bodies(const std::string& method, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : api().RequestsTo(method, path)) out.push_back(r.Body);
    return out;
  }
};
using ServedSuite = Suite;

// A JSON text as a JSON string (for a text attribute holding JSON).
inline std::string quoted(const std::string& json) {
  return nlohmann::json(json).dump();
}

}  // namespace providers::zephlins::testing
