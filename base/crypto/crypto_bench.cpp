/*
 * Times the digests, Base64 encoding and CRC-32 over fixed inputs that are built before the timed
 * loop; DoNotOptimize keeps each result alive so the call cannot be dropped as unused.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "base/crypto/crypto.h"

namespace {

// The request signature's shape: a key from a 44-byte secret, then a MAC of a ~300-byte text.
void BM_HmacSha256(benchmark::State& state) {
  const std::string secret(44, 's');
  const std::string data(static_cast<size_t>(state.range(0)), 'd');
  for (auto _ : state) benchmark::DoNotOptimize(base::crypto::HmacSha256(secret, data));
}
BENCHMARK(BM_HmacSha256)->Arg(32)->Arg(300)->Arg(4096);

void BM_Sha256(benchmark::State& state) {
  const std::string data(static_cast<size_t>(state.range(0)), 'd');
  for (auto _ : state) benchmark::DoNotOptimize(base::crypto::Sha256(data));
}
BENCHMARK(BM_Sha256)->Arg(300)->Arg(131072);

void BM_Base64Encode(benchmark::State& state) {
  // 32 bytes make ten groups of three with two left over, so each call writes 44 characters, the
  // last one padding.
  const std::string data(32, '\x7f');
  for (auto _ : state) benchmark::DoNotOptimize(base::crypto::Base64Encode(data));
}
BENCHMARK(BM_Base64Encode);

void BM_Crc32(benchmark::State& state) {
  const std::string data = "origin.example.com.cname.example.net.DEFAULT";
  for (auto _ : state) benchmark::DoNotOptimize(base::crypto::Crc32(data));
}
BENCHMARK(BM_Crc32);

}  // namespace
