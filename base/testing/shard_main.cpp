// The test binaries' main: GoogleTest's, and with KORVEL_TEST_SHARDS=n and KORVEL_TEST_SHARD=k
// (1 to n) only the k-th of n groups of whole test suites. GoogleTest's own sharding deals out
// single tests, so every shard would pay every suite's set-up (a plugin started, a fake API
// listening); whole suites keep that cost once per suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

int envNumber(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return 0;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  return (*end == '\0' && n > 0 && n < 10000) ? static_cast<int>(n) : 0;
}

// The filter that selects shard k of n: suites dealt largest first to the least loaded shard,
// so that every shard computes the same split.
std::string shardFilter(int n, int k) {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  std::vector<int> suites(static_cast<size_t>(unit.total_test_suite_count()));
  std::iota(suites.begin(), suites.end(), 0);
  auto size = [&](int i) { return unit.GetTestSuite(i)->total_test_count(); };
  std::stable_sort(suites.begin(), suites.end(), [&](int a, int b) { return size(a) > size(b); });
  std::vector<int> load(static_cast<size_t>(n), 0);
  std::string filter;
  for (int i : suites) {
    auto least = std::min_element(load.begin(), load.end());
    *least += size(i);
    if (least - load.begin() != k - 1) continue;
    if (!filter.empty()) filter += ':';
    filter += unit.GetTestSuite(i)->name();
    filter += ".*";
  }
  return filter.empty() ? "-*" : filter;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int n = envNumber("KORVEL_TEST_SHARDS");
  const int k = envNumber("KORVEL_TEST_SHARD");
  // A filter given on the command line runs as asked.
  if (n > 1 && k >= 1 && k <= n && GTEST_FLAG_GET(filter) == "*") {
    GTEST_FLAG_SET(filter, shardFilter(n, k));
  }
  return RUN_ALL_TESTS();
}
