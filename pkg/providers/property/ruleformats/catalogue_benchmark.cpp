// What the behaviour catalogue costs at start: building its schemas and tables from the
// generated rows, as the registry does once per process.
#include <benchmark/benchmark.h>

#include "pkg/providers/property/ruleformats/catalogue.h"

namespace providers::property::ruleformats {
namespace {

void BM_BuildBehaviors(benchmark::State& state) {
  for (auto _ : state) {
    SchemaMap m = getBehaviorsSchemaV20230105();
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_BuildBehaviors)->Unit(benchmark::kMicrosecond);

void BM_BuildFormatTables(benchmark::State& state) {
  for (auto _ : state) {
    FormatTables t = getBehaviorsTablesV20230105();
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_BuildFormatTables)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace providers::property::ruleformats
