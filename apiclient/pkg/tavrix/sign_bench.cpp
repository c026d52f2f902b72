#include <benchmark/benchmark.h>

#include "apiclient/pkg/tavrix/tavrix.h"

namespace {

tavrix::Config benchConfig() {
  tavrix::Config c;
  c.Host = "akab-bench.example.invalid";
  c.ClientToken = "akab-client-token-0123456789abcdef";
  c.ClientSecret = "SOYh9e1l5Pp3DmXlFWGD6nW9jIfZ9TUnBKXLvtqw1bw=";
  c.AccessToken = "akab-access-token-0123456789abcdef";
  return c;
}

// The whole signing step as the session runs it: clock, nonce, canonical data, the signature
// HMAC (the signing key is recomputed once a second) and setting the header.
void BM_SignRequestGet(benchmark::State& state) {
  tavrix::Config c = benchConfig();
  auto [req, err] = tavrix::NewRequest(base::Background(), "GET",
                                       "https://akab-bench.example.invalid/vobo/v1/properties/"
                                       "prp_1/versions/3/rules?contractId=ctr_1&groupId=grp_2");
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.SignRequest(req));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignRequestGet);

void BM_SignRequestPost(benchmark::State& state) {
  tavrix::Config c = benchConfig();
  c.HeaderToSign = {"X-Test-One"};
  auto [req, err] = tavrix::NewRequest(base::Background(), "POST",
                                       "https://akab-bench.example.invalid/vobo/v1/properties",
                                       std::string(static_cast<size_t>(state.range(0)), 'x'));
  req.Header.Set("X-Test-One", "a   b c");
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.SignRequest(req));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SignRequestPost)->Arg(64)->Arg(4096);

// The header alone at a fixed timestamp and nonce (no clock, no random source).
void BM_AuthorizationHeader(benchmark::State& state) {
  tavrix::Config c = benchConfig();
  auto [req, err] = tavrix::NewRequest(base::Background(), "GET",
                                       "https://akab-bench.example.invalid/vobo/v1/groups");
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavrix::AuthorizationHeader(c, req, "20261221T10:00:00+0000",
                                                         "5a2ffe5c-3b0f-4bd3-9a5a-2f1f0d8b5b8e"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AuthorizationHeader);

}  // namespace
