// The product's suites share one plugin through the test host and one fake DNS API; every test
// starts from an empty fake.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/dns/fake_dns_test.h"
#include "pkg/providers/dns/provider.h"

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

// A korvel_dns_record configuration in the zone ex.com; `more`: the type's attributes, as JSON
// members ("" for none).
inline std::string recordConfig(const std::string& name, const std::string& type,
                                const std::string& more, int ttl = 300) {
  return R"({"zone":"ex.com","name":")" + name + R"(","recordtype":")" + type + R"(","ttl":)" +
         std::to_string(ttl) + (more.empty() ? "" : "," + more) + "}";
}

// The record data of the one write among `writes`.
inline std::vector<std::string> sentRdata(
    const std::vector<session::testing::RecordedRequest>& writes) {
  if (writes.size() != 1) {
    ADD_FAILURE() << writes.size() << " writes";
    return {};
  }
  return nlohmann::json::parse(writes[0].Body).value("rdata", std::vector<std::string>{});
}

// What the platform gives back in its own spelling, and what it works out itself.
inline const std::vector<std::string> kZoneDepartures = {
    "id",     "version_id",      "activation_state", "alias_count",    "contract",
    "type",   "masters",         "tsig_key",         "sign_and_serve", "sign_and_serve_algorithm",
    "target", "end_customer_id", "comment"};
inline const std::vector<std::string> kRecordDepartures = {
    "id",       "target",     "record_sha",    "serial",  "hardware", "software",
    "mailbox",  "txt",        "flagsnaptr",    "service", "regexp",   "email_address",
    "priority", "type_value", "type_mnemonic", "weight",  "port",     "subtype"};

// One provider per serving, shared by the suite's tests; a second plugin for the skip variable,
// which the plugin's process reads.
template <int Variant>
class SuiteOf : public korvel::testing::ServedSuiteOf<SuiteOf<Variant>, Shared> {
  using Base = korvel::testing::ServedSuiteOf<SuiteOf<Variant>, Shared>;

 public:
  static Shared* start(korvel::testing::Serving serving) {
    auto* shared = new Shared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider());
    if (Variant == 1) options.env["DNS_ZONE_SKIP_DELETE"] = "";
    shared->Start(options, {"korvel_dns_zone", "korvel_dns_record"},
                  {"korvel_authorities_set", "korvel_dns_record_set"});
    if (!shared->ready()) return shared;
    shared->zone =
        std::make_unique<ResourceHarness>(*shared->provider, "korvel_dns_zone", kZoneDepartures);
    shared->record = std::make_unique<ResourceHarness>(*shared->provider, "korvel_dns_record",
                                                       kRecordDepartures);
    shared->authorities = std::make_unique<korvel::testing::DataSourceHarness>(
        *shared->provider, "korvel_authorities_set");
    shared->recordSet = std::make_unique<korvel::testing::DataSourceHarness>(
        *shared->provider, "korvel_dns_record_set");
    return shared;
  }

 protected:
  using Base::shared_;

  static ResourceHarness& zone() { return *shared_->zone; }
  static ResourceHarness& record() { return *shared_->record; }
  static korvel::testing::DataSourceHarness& authorities() { return *shared_->authorities; }
  static korvel::testing::DataSourceHarness& recordSet() { return *shared_->recordSet; }
  static FakeDNS& fake() { return shared_->fake; }
  static FakeAPI& api() { return *shared_->api; }
};

using Suite = SuiteOf<0>;
using SkipDeleteSuite = SuiteOf<1>;

}  // namespace providers::dns::testing
