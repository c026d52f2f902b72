// The product's suites share one plugin through the test host and one fake certificate API;
// every test starts from an empty fake.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/xqm/fake_xqm_test.h"
#include "pkg/providers/xqm/provider.h"

namespace providers::xqm::testing {

// The enrolment and change the suites' fake hands out first.
inline const std::string kRoot = kEnrollments;
inline const std::string kEnrollment = kRoot + "/10000";
inline const std::string kChange = kEnrollment + "/changes/20000";

using korvel::testing::DataSourceHarness;
using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using korvel::testing::Texts;
using korvel::testing::Value;

struct Shared : korvel::testing::SuiteProvider<FakeXQM> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
  std::map<std::string, std::unique_ptr<DataSourceHarness>> data;
};

inline const std::vector<std::string> kResources = {
    "korvel_xqm_dv_enrollment", "korvel_xqm_dv_validation", "korvel_xqm_third_party_enrollment",
    "korvel_xqm_upload_certificate"};
inline const std::vector<std::string> kDataSources = {
    "korvel_xqm_csr", "korvel_xqm_deployments", "korvel_xqm_enrollment", "korvel_xqm_enrollments",
    "korvel_xqm_warnings"};

// Parameterised by the serving: each serving starts its plugin (or in-process server) once, on
// the first test that needs it.
class Suite : public ::testing::TestWithParam<korvel::testing::Serving> {
 protected:
  static Shared* start(korvel::testing::Serving serving) {
    auto*& shared = servings_[serving];
    if (shared) return shared;
    shared = new Shared;
    // Trace dumps on, so that the suites see what reaches the log.
    auto options = korvel::testing::ServedOptions(
        serving, Subprovider(), {{"KORVEL_HTTP_TRACE_ENABLED", "true"}, {"TF_LOG", "DEBUG"}});
    shared->Start(std::move(options), kResources, kDataSources);
    if (!shared->ready()) return shared;
    for (const auto& t : kResources) {
      // The platform reports every switch and text of a network configuration, where the
      // configuration may leave them unset (zero and unset are one under the legacy type
      // system).
      std::vector<std::string> departures;
      if (t == "korvel_xqm_dv_enrollment" || t == "korvel_xqm_third_party_enrollment") {
        departures = {"network_configuration"};
      }
      shared->resources[t] = std::make_unique<ResourceHarness>(*shared->provider, t, departures);
    }
    for (const auto& t : kDataSources) {
      shared->data[t] = std::make_unique<DataSourceHarness>(*shared->provider, t);
    }
    return shared;
  }
  static void TearDownTestSuite() {
    for (auto& [serving, shared] : servings_) delete shared;
    servings_.clear();
  }
  void SetUp() override {
    shared_ = start(GetParam());
    ASSERT_EQ(shared_->failure, "");
    if (!shared_->skip.empty()) GTEST_SKIP() << shared_->skip;
    fake().Reset();
    api().Reset();
  }
  static bool throughHost() {
    return shared_->provider->serving() == korvel::testing::Serving::TestHost;
  }

  static ResourceHarness& res(const std::string& type) { return *shared_->resources.at(type); }
  static DataSourceHarness& data(const std::string& type) { return *shared_->data.at(type); }
  static FakeXQM& fake() { return shared_->fake; }
  static FakeAPI& api() { return *shared_->api; }
  static korvel::testing::ProviderHarness& provider() { return *shared_->provider; }

  // "METHOD /path" of the requests since the last reset.
  static std::vector<std::string> sent() { return api().Sent(); }
  static std::vector<std::string> bodies(const std::string& method, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : api().RequestsTo(method, path)) out.push_back(r.Body);
    return out;
  }

  static inline std::map<korvel::testing::Serving, Shared*> servings_;
  static inline Shared* shared_ = nullptr;
};

// An attribute of a state as JSON.
inline nlohmann::json attr(const Value& state, const std::string& name) {
  return nlohmann::json::parse(korvel::testing::JSONOf(state)).at(name);
}

// The blocks every enrolment needs, and the resource's own attributes after them.
inline std::string enrollmentConfig(const std::string& own,
                                    const std::string& sans = R"(["a.example.com"])") {
  const std::string contact =
      R"({"first_name":"Ada","last_name":"Lee","organization":"Example","email":"ada@example.com",)"
      R"("phone":"555","address_line_one":"1 Main St","city":"Springfield","region":"IL",)"
      R"("postal_code":"62701","country_code":"US"})";
  return R"({"common_name":"www.example.com","sans":)" + sans +
         R"(,"secure_network":"enhanced-tls","sni_only":true,)"
         R"("admin_contact":[)" +
         contact + R"(],"tech_contact":[)" + contact +
         R"(],"csr":[{"country_code":"US","city":"Springfield","organization":"Example",)"
         R"("organizational_unit":"Web","state":"IL"}],)"
         R"("network_configuration":[{"geography":"core","quic_enabled":true,)"
         R"("disallowed_tls_versions":["TLSv1"]}],)"
         R"("organization":[{"name":"Example","phone":"555","address_line_one":"1 Main St",)"
         R"("city":"Springfield","region":"IL","postal_code":"62701","country_code":"US"}],)"
         R"("contract_id":"ctr_C-1")" +
         (own.empty() ? "" : "," + own) + "}";
}

}  // namespace providers::xqm::testing
