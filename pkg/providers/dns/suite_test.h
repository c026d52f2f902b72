// The product's suites share one plugin through the test host and one fake DNS API; every test
// starts from an empty fake.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/dns/fake_dns_test.h"

namespace providers::dns::testing {

using korvel::testing::ResourceHarness;
using korvel::testing::Str;
using korvel::testing::Value;

struct Shared : korvel::testing::SuiteProvider<FakeDNS> {
  std::unique_ptr<ResourceHarness> zone;
  std::unique_ptr<ResourceHarness> record;
  std::unique_ptr<korvel::testing::DataSourceHarness> authorities;
  std::unique_ptr<korvel::testing::DataSourceHarness> recordSet;
};

// What the platform gives back in its own spelling, and what it works out itself.
inline const std::vector<std::string> kZoneDepartures = {
    "id",     "version_id",      "activation_state", "alias_count",    "contract",
    "type",   "masters",         "tsig_key",         "sign_and_serve", "sign_and_serve_algorithm",
    "target", "end_customer_id", "comment"};
inline const std::vector<std::string> kRecordDepartures = {
    "id",       "target",     "record_sha",    "serial",  "hardware", "software",
    "mailbox",  "txt",        "flagsnaptr",    "service", "regexp",   "email_address",
    "priority", "type_value", "type_mnemonic", "weight",  "port",     "subtype"};

// One plugin per environment: the skip variable is read by the plugin's process.
template <int Variant>
class SuiteOf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = new Shared;
    korvel::testing::ProviderHarness::Options options{.serving =
                                                          korvel::testing::Serving::TestHost};
    if (Variant == 1) options.env["DNS_ZONE_SKIP_DELETE"] = "";
    shared_->Start(options, {"korvel_dns_zone", "korvel_dns_record"},
                   {"korvel_authorities_set", "korvel_dns_record_set"});
    if (!shared_->ready()) return;
    shared_->zone =
        std::make_unique<ResourceHarness>(*shared_->provider, "korvel_dns_zone", kZoneDepartures);
    shared_->record = std::make_unique<ResourceHarness>(*shared_->provider, "korvel_dns_record",
                                                        kRecordDepartures);
    shared_->authorities = std::make_unique<korvel::testing::DataSourceHarness>(
        *shared_->provider, "korvel_authorities_set");
    shared_->recordSet = std::make_unique<korvel::testing::DataSourceHarness>(
        *shared_->provider, "korvel_dns_record_set");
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
    api().ClearFailures();
  }

  static ResourceHarness& zone() { return *shared_->zone; }
  static ResourceHarness& record() { return *shared_->record; }
  static korvel::testing::DataSourceHarness& authorities() { return *shared_->authorities; }
  static korvel::testing::DataSourceHarness& recordSet() { return *shared_->recordSet; }
  static FakeDNS& fake() { return shared_->fake; }
  static FakeAPI& api() { return *shared_->api; }

  static inline Shared* shared_ = nullptr;
};

using Suite = SuiteOf<0>;
using SkipDeleteSuite = SuiteOf<1>;

}  // namespace providers::dns::testing
