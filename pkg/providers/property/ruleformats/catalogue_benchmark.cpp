// What the behaviour catalogue costs at start: building its schemas and tables from the
// generated rows, as the registry does once per process.
#include <benchmark/benchmark.h>
#include <malloc.h>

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

size_t heapInUse() {
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

// What the catalogue keeps on the heap while the provider runs: its schemas and tables, held
// alive as the registry holds them.
void BM_CatalogueHeap(benchmark::State& state) {
  double mib = 0;
  for (auto _ : state) {
    size_t before = heapInUse();
    SchemaMap m = getBehaviorsSchemaV20230105();
    FormatTables t = getBehaviorsTablesV20230105();
    mib = static_cast<double>(heapInUse() - before) / (1 << 20);
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(t);
  }
  state.counters["heap_MiB"] = mib;
}
BENCHMARK(BM_CatalogueHeap)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace providers::property::ruleformats
