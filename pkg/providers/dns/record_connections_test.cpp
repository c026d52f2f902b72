// The connections an apply of many records opens: the writes, which run one after another
// under their record type's lock, take the kept-alive connections that the reads before them
// left, rather than a new connection each.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "pkg/providers/dns/suite_test.h"

namespace providers::dns::testing {
namespace {

// A fake with a worker for every connection that Terraform's parallelism can hold open: the
// fake serves each open connection on a worker of its own.
constexpr int kFakeWorkers = 64;

struct ConnectionsShared : korvel::testing::SuiteProvider<FakeDNS> {
  std::unique_ptr<ResourceHarness> record;
};

class RecordConnections
    : public korvel::testing::ServedSuiteOf<RecordConnections, ConnectionsShared> {
 public:
  static ConnectionsShared* start(korvel::testing::Serving serving) {
    auto* shared = new ConnectionsShared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider());
    shared->Start(options, {"korvel_dns_record"}, {}, kFakeWorkers);
    if (!shared->ready()) return shared;
    shared->record = std::make_unique<ResourceHarness>(*shared->provider, "korvel_dns_record",
                                                       kRecordDepartures);
    return shared;
  }

 protected:
  static ResourceHarness& record() { return *shared_->record; }
  static FakeAPI& api() { return *shared_->api; }
  static FakeDNS& fake() { return shared_->fake; }
};

std::string hostOf(int i) {
  std::string host = "h";
  host.append(std::to_string(i));
  return host.append(".ex.com");
}

// Sixty A records made in one apply, ten at a time (Terraform's default parallelism): each is
// a read, a write and a read under the type's lock. The bound leaves room for a loaded
// machine; on an idle one the apply keeps one connection.
TEST_P(RecordConnections, SixtyRecordsInOneApplyShareConnections) {
  constexpr int kRecords = 60;
  constexpr int kParallelism = 10;
  size_t before = api().Connections();
  std::vector<std::thread> threads;
  for (int t = 0; t < kParallelism; ++t) {
    threads.emplace_back([t] {
      for (int i = t; i < kRecords; i += kParallelism) {
        auto config = record().Config(recordConfig(hostOf(i), "A", R"("target":["10.0.0.1"])"));
        record().PlanAndApply(record().Null(), config, "create " + hostOf(i));
      }
    });
  }
  for (auto& t : threads) t.join();
  size_t used = api().Connections() - before;
  auto sent = api().Requests();
  size_t writes = 0;
  for (const auto& r : sent) writes += r.Method == "POST";
  EXPECT_EQ(writes, static_cast<size_t>(kRecords));
  EXPECT_EQ(sent.size(), static_cast<size_t>(3 * kRecords));
  std::printf("%s: %zu requests over %zu connections\n",
              korvel::testing::ServingName({GetParam(), 0}).c_str(), sent.size(), used);
  EXPECT_LE(used, static_cast<size_t>(kRecords / 3)) << "far fewer connections than writes";
  for (int i = 0; i < kRecords; ++i) {
    EXPECT_TRUE(fake().RecordSet("ex.com", hostOf(i), "A")) << hostOf(i);
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, RecordConnections, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::dns::testing
