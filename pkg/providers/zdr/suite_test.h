// The product's suites run in process and through the test host, with one provider a serving
// and one fake traffic management API that the tests share; every test starts from an empty fake.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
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

// The product's provider on the serving, with the product's harnesses. Through the test host
// with `logs`, the plugin writes debug lines and trace dumps (tests look for secrets in them).
inline Shared* startShared(korvel::testing::Serving serving, bool logs) {
  auto* shared = new Shared;
  std::map<std::string, std::optional<std::string>> env;
  if (logs) env = {{"TF_LOG", "DEBUG"}, {"KORVEL_HTTP_TRACE_ENABLED", "true"}};
  auto options = korvel::testing::ServedOptions(serving, Subprovider(), std::move(env));
  shared->Start(options, kResources, {kDataSource});
  if (!shared->ready()) return shared;
  for (const auto& t : kResources) {
    shared->resources[t] =
        std::make_unique<ResourceHarness>(*shared->provider, t, std::vector<std::string>{});
  }
  shared->data =
      std::make_unique<korvel::testing::DataSourceHarness>(*shared->provider, kDataSource);
  return shared;
}

// The harnesses and fake of a suite's provider.
template <class Base>
class ZDRHarnesses : public Base {
 protected:
  static ResourceHarness& res(const std::string& type) {
    return *Base::shared_->resources.at(type);
  }
  static korvel::testing::DataSourceHarness& data() { return *Base::shared_->data; }
  static FakeZDR& fake() { return Base::shared_->fake; }
  static FakeAPI& api() { return *Base::shared_->api; }

  // The bodies of the requests to the method and path, in order.
  static std::vector<std::string> bodies(const std::string& method, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : api().RequestsTo(method, path)) out.push_back(r.Body);
    return out;
  }
};

// Both servings (`INSTANTIATE_TEST_SUITE_P` with `BothServings()`); through the test host the
// plugin logs.
class SuiteBase : public korvel::testing::ServedSuiteOf<SuiteBase, Shared> {
 public:
  static Shared* start(korvel::testing::Serving serving) { return startShared(serving, true); }
};
using Suite = ZDRHarnesses<SuiteBase>;

// A suite over cases as well as both servings: its parameter is (serving, case), one provider a
// serving shared by the suite's tests; every test starts from an empty fake.
template <class Case>
class ServedCasesBase
    : public korvel::testing::ServedSuiteOf<ServedCasesBase<Case>, Shared,
                                            std::tuple<korvel::testing::Serving, Case>> {
 public:
  static Shared* start(korvel::testing::Serving serving) { return startShared(serving, true); }

 protected:
  const Case& testCase() const { return std::get<1>(this->GetParam()); }
};
template <class Case>
using ServedCases = ZDRHarnesses<ServedCasesBase<Case>>;

// A (serving, case) test's name: the serving's, then the case's.
template <class Case>
std::string servedCaseName(
    const ::testing::TestParamInfo<std::tuple<korvel::testing::Serving, Case>>& info,
    const std::string& caseName) {
  return korvel::testing::ServingName({std::get<0>(info.param), info.index}) + "_" + caseName;
}

// One provider per serving (in process and through the test host), shared by the suite's
// tests; every test starts from an empty fake. The plugin does not log.
class ServedSuiteBase : public korvel::testing::ServedSuiteOf<ServedSuiteBase, Shared> {
 public:
  static Shared* start(korvel::testing::Serving serving) { return startShared(serving, false); }
};
using ServedSuite = ZDRHarnesses<ServedSuiteBase>;

}  // namespace providers::zdr::testing
