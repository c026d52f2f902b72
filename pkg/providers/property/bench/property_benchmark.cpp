// Plan and apply of a korvel_property with a large rule tree, against a loopback fake of the
// vobo API (and of an include, in process). Three trees (the `tree` argument): 0 has 5,056 rules
// (nested four deep, ten behaviours each; about 15 MB of indented JSON), 1 has 4,681 (four levels
// of eight children, each rule with a path criterion and ten caching behaviours; about 18.7 MB),
// the size large estates reach, and 2 is tree 1 with 20 variables at its root, listed against
// name order (PMUSER_V0020 first), as users list them.
//
// Two servings on the product test harness: "InProcess" runs the framework's server in this
// process (time, and the peak resident memory of the operation measured from a reset high-water
// mark), "Plugin" drives the test provider binary through the test host as Terraform does (the
// plugin process's own peak).
// Counters: peak_MiB is the process's resident high-water mark during the timed operations,
// growth_MiB how far it rose above the resident size before them, cpu_ms the serving process's
// CPU time (every thread, user and system) per operation, faults_k its minor page faults per
// operation (thousands).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/property/provider.h"
#include "sdk/framework_tests/plancheck.h"
#include "sdk/testing/process.h"

namespace providers::property {
namespace {

namespace tf = sdk::tfprotov5;
using json = nlohmann::json;
using sdk::values::Type;
using sdk::values::Value;
using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

constexpr char kType[] = "korvel_property";
constexpr char kIncludeType[] = "korvel_property_include";

// ---------------------------------------------------------------------------------------------
// Resident memory of a process from /proc, with its high-water mark reset between phases.

long statusKiB(int pid, const char* field) {
  std::ifstream in("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/status");
  std::string line;
  std::string key = std::string(field) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  }
  return 0;
}

// CPU seconds of a process so far (all threads).
double cpuSeconds(int pid) {
  if (!pid) {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  }
  auto f = sdk::testhost::StatFields(pid);
  if (f.size() <= 15) return 0;
  return (f[14] + f[15]) / static_cast<double>(sysconf(_SC_CLK_TCK));  // utime, stime
}

void resetPeak(int pid) {
  std::ofstream out("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/clear_refs");
  out << "5";
}

// ---------------------------------------------------------------------------------------------
// The vobo API of one property with one version, rules and hostnames kept as sent.

class FakeProperty {
 public:
  void Install(FakeAPI& api) {
    const std::string prop = "/vobo/v1/properties/prp_1";
    const std::string version = prop + "/versions/1";
    api.Reply("POST", "/vobo/v1/properties", R"({"propertyLink":"/vobo/v1/properties/prp_1"})",
              201);
    api.Reply("GET", prop, R"({"properties":{"items":[{"propertyId":"prp_1","propertyName":"site",
        "contractId":"ctr_1-AB","groupId":"grp_15","productId":"prd_Fresca","latestVersion":1,
        "ruleFormat":"v2023-01-05"}]}})");
    api.Reply("*", version, R"({"propertyId":"prp_1","propertyName":"site","contractId":"ctr_1-AB",
        "groupId":"grp_15","versions":{"items":[{"propertyVersion":1,"productId":"prd_Fresca",
        "stagingStatus":"INACTIVE","productionStatus":"INACTIVE","etag":"e1"}]}})");
    api.Handle("*", version + "/hostnames", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      if (c.Request.Method == "PUT") hostnames_ = c.JSON();
      out.JSON(json{{"hostnames", {{"items", hostnames_}}}}.dump());
    });
    api.Handle("*", version + "/rules", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      if (c.Request.Method == "PUT") {
        json body = c.JSON();
        if (body.is_object()) rules_ = body.value("rules", json::object());
      }
      out.JSON(json{
          {"propertyId", "prp_1"},
          {"propertyVersion", 1},
          {"ruleFormat", "v2023-01-05"},
          {"rules",
           rules_}}.dump());
    });
  }

 private:
  std::mutex mu_;
  json hostnames_ = json::array();
  json rules_ = json::object();
};

// The vobo API of one include with one version; the tree answered is the one last written, spliced
// into the answer's envelope as sent (so that the fake costs no parse of its own).
class FakeInclude {
 public:
  void Install(FakeAPI& api) {
    const std::string inc = "/vobo/v1/includes/inc_1";
    api.Reply("POST", "/vobo/v1/includes", R"({"includeLink":"/vobo/v1/includes/inc_1"})", 201);
    api.Reply("GET", inc, R"({"includes":{"items":[{"includeId":"inc_1","includeName":"inc",
        "includeType":"MICROSERVICES","contractId":"ctr_1-AB","groupId":"grp_15",
        "latestVersion":1,"stagingVersion":null,"productionVersion":null}]}})");
    api.Reply("GET", inc + "/versions/1", R"({"includeId":"inc_1","versions":{"items":[
        {"includeVersion":1,"stagingStatus":"INACTIVE","productionStatus":"INACTIVE",
         "ruleFormat":"v2023-01-05"}]}})");
    api.Handle("*", inc + "/versions/1/rules", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      const std::string& body = c.Request.Body;
      if (c.Request.Method == "PUT" && body.size() > 1 && body.front() == '{') {
        rules_document_ = body;
      }
      out.JSON(R"({"includeId":"inc_1","includeName":"inc","includeType":"MICROSERVICES",)"
               R"("includeVersion":1,"ruleFormat":"v2023-01-05",)" +
               rules_document_.substr(1));
    });
  }

 private:
  std::mutex mu_;
  std::string rules_document_ = R"({"rules":{"name":"default","options":{}}})";
};

// The rule tree: a root with 5 children, 10 under each, 10 under each of those and 9 under
// each of the last, every rule with 10 behaviours.
std::string largeRuleTree(const std::string& changed_behavior_text = "") {
  auto rule = [&](const std::string& name) {
    json r = {{"name", name}, {"options", json::object()}, {"behaviors", json::array()}};
    for (int b = 0; b < 10; ++b) {
      r["behaviors"].push_back({{"name", "behavior" + std::to_string(b)},
                                {"options", {{"enabled", true}, {"value", b}, {"text", name}}}});
    }
    return r;
  };
  json root = rule("default");
  const int fanout[] = {5, 10, 10, 9};
  std::function<void(json&, int, const std::string&)> grow = [&](json& parent, int depth,
                                                                 const std::string& path) {
    if (depth == 4) return;
    parent["children"] = json::array();
    for (int i = 0; i < fanout[depth]; ++i) {
      std::string name = path + "." + std::to_string(i);
      json child = rule(name);
      grow(child, depth + 1, name);
      parent["children"].push_back(std::move(child));
    }
  };
  grow(root, 0, "r");
  if (!changed_behavior_text.empty()) {
    root["children"][4]["children"][9]["behaviors"][3]["options"]["text"] = changed_behavior_text;
  }
  return json{{"rules", root}}.dump(2);
}

// The caching tree: four levels of eight children under the default rule, each rule matching
// its own path and carrying ten caching behaviours.
std::string cachingRuleTree(const std::string& changed_ttl = "", bool variables = false) {
  auto rule = [&](const std::string& name) {
    std::string path = "/" + name;
    std::replace(path.begin(), path.end(), '.', '/');
    json r = {{"name", name},
              {"options", json::object()},
              {"criteriaMustSatisfy", "all"},
              {"criteria",
               {{{"name", "path"},
                 {"options",
                  {{"matchOperator", "MATCHES_ONE_OF"},
                   {"values", {path + "/*"}},
                   {"matchCaseSensitive", false}}}}}},
              {"behaviors", json::array()}};
    for (int b = 0; b < 10; ++b) {
      r["behaviors"].push_back({{"name", "caching"},
                                {"options",
                                 {{"behavior", "MAX_AGE"},
                                  {"mustRevalidate", false},
                                  {"ttl", std::to_string(b + 1) + "d"},
                                  {"defaultTtl", "1h"}}}});
    }
    return r;
  };
  json root = rule("default");
  std::function<void(json&, int, const std::string&)> grow = [&](json& parent, int depth,
                                                                 const std::string& path) {
    if (depth == 4) return;
    parent["children"] = json::array();
    for (int i = 0; i < 8; ++i) {
      std::string name = path + "." + std::to_string(i);
      json child = rule(name);
      grow(child, depth + 1, name);
      parent["children"].push_back(std::move(child));
    }
  };
  grow(root, 0, "r");
  if (variables) {
    root["variables"] = json::array();
    for (int v = 20; v >= 1; --v) {
      char name[16];
      std::snprintf(name, sizeof name, "PMUSER_V%04d", v);
      root["variables"].push_back({{"name", name},
                                   {"value", "value" + std::to_string(v)},
                                   {"description", "variable " + std::to_string(v)},
                                   {"hidden", false},
                                   {"sensitive", false}});
    }
  }
  if (!changed_ttl.empty()) {
    root["children"][5]["children"][2]["children"][7]["behaviors"][4]["options"]["ttl"] =
        changed_ttl;
  }
  return json{{"rules", root}}.dump(2);
}

std::string ruleTree(int tree, const std::string& change = "") {
  return tree == 0 ? largeRuleTree(change) : cachingRuleTree(change, tree == 2);
}

// ---------------------------------------------------------------------------------------------
// One provider, served either way, with the encoded requests built once.

class Bench {
 public:
  enum class Serving { InProcess, Plugin };

  // A property, or an include (its type's own fake).
  static Bench& Get(Serving serving, int tree, bool include = false) {
    static std::unique_ptr<Bench> benches[2][3][2];
    auto& b = benches[serving == Serving::Plugin][tree][include];
    if (!b) b = std::unique_ptr<Bench>(new Bench(serving, tree, include));
    return *b;
  }

  std::string error;  // why the serving is unavailable
  int pid = 0;        // the process that serves (0: this one)

  tf::PlanResourceChangeRequest PlanRequest(const Value& prior, const Value& cfg) const {
    tf::PlanResourceChangeRequest req;
    req.type_name = type_name;
    req.prior_state = enc(prior);
    req.config = enc(cfg);
    req.proposed_new_state = enc(sdk::framework_tests::ProposedNew(res_->block(), prior, cfg));
    return req;
  }
  tf::PlanResourceChangeResponse Plan(const tf::PlanResourceChangeRequest& req) {
    return provider_->PlanResourceChange(req);
  }
  tf::ValidateResourceTypeConfigResponse Validate(const tf::ValidateResourceTypeConfigRequest& r) {
    return provider_->ValidateResourceTypeConfig(r);
  }
  tf::ApplyResourceChangeResponse Apply(const tf::ApplyResourceChangeRequest& req) {
    return provider_->ApplyResourceChange(req);
  }
  tf::ReadResourceResponse Read(const tf::ReadResourceRequest& req) {
    return provider_->ReadResource(req);
  }

  tf::ApplyResourceChangeRequest ApplyRequest(const Value& prior, const Value& cfg,
                                              const tf::PlanResourceChangeResponse& plan) {
    tf::ApplyResourceChangeRequest req;
    req.type_name = type_name;
    req.prior_state = enc(prior);
    req.planned_state = plan.planned_state;
    req.config = enc(cfg);
    req.planned_private = plan.planned_private;
    return req;
  }

  tf::DynamicValue enc(const Value& v) const { return res_->Encode(v); }
  Value dec(const tf::DynamicValue& dv) const { return res_->Decode(dv); }

  // Configuration as the host sends it.
  Value Config(const std::string& rules) const {
    if (include_) {
      json cfg = {
          {"name", "inc"},          {"contract_id", "1-AB"},        {"group_id", "15"},
          {"product_id", "Fresca"}, {"rule_format", "v2023-01-05"}, {"type", "MICROSERVICES"},
          {"rules", rules}};
      return res_->Config(cfg.dump());
    }
    json cfg = {{"name", "site"},
                {"contract_id", "1-AB"},
                {"group_id", "15"},
                {"product_id", "Fresca"},
                {"rule_format", "v2023-01-05"},
                {"rules", rules},
                {"hostnames", json::parse(R"([{"cname_from":"www.example.com",
                    "cname_to":"www.example.com.korveledge.net",
                    "cert_provisioning_type":"CPS_MANAGED"}])")}};
    return res_->Config(cfg.dump());
  }

  const Type& type() const { return res_->value_type(); }

  // A new plugin process, so that each measurement starts from a process that has served
  // nothing yet (as each Terraform command starts its own).
  void Restart() {
    if (serving_ != korvel::testing::Serving::TestHost) return;
    res_.reset();
    provider_.reset();
    start();
  }

  // The resource type, the tree, its configuration, and the state after creating it (made
  // once).
  const char* const type_name;
  const int tree;
  const std::string rules;
  Value cfg, changed_cfg, state;

 private:
  Bench(Serving serving, int tree_shape, bool include)
      : type_name(include ? kIncludeType : kType),
        tree(tree_shape),
        rules(ruleTree(tree_shape)),
        include_(include),
        serving_(serving == Serving::Plugin ? korvel::testing::Serving::TestHost
                                            : korvel::testing::Serving::InProcess) {
    if (!api_.ok()) {
      error = "the fake API does not start";
      return;
    }
    if (include) {
      include_fake_.Install(api_);
    } else {
      property_.Install(api_);
    }
    if (!start()) return;
    cfg = Config(rules);
    changed_cfg = Config(ruleTree(tree, tree == 0 ? "changed" : "2h"));
    Value null = Value::Null(type());
    auto plan = Plan(PlanRequest(null, cfg));
    auto applied = Apply(ApplyRequest(null, cfg, plan));
    if (!applied.diagnostics.empty() && applied.new_state.msgpack.empty()) {
      error = "the create fails: " + applied.diagnostics[0].summary;
      return;
    }
    state = dec(applied.new_state);
  }

  bool start() {
    auto [provider, err] =
        korvel::testing::ProviderHarness::Start({.serving = serving_,
                                                 .api = &api_,
                                                 .subproviders = {Subprovider()},
                                                 .env = {{"TF_LOG", std::nullopt}}});
    if (err) {
      error = "the provider does not start: " + err->Text();
      return false;
    }
    provider_ = std::move(provider);
    pid = provider_->plugin() ? provider_->plugin()->process().pid() : 0;
    if (!provider_->ServesResource(type_name)) {
      error = "no schema of " + std::string(type_name);
      return false;
    }
    res_ = std::make_unique<korvel::testing::ResourceHarness>(*provider_, type_name);
    return true;
  }

  bool include_;
  korvel::testing::Serving serving_;
  FakeProperty property_;
  FakeInclude include_fake_;
  FakeAPI api_;
  std::unique_ptr<korvel::testing::ProviderHarness> provider_;
  std::unique_ptr<korvel::testing::ResourceHarness> res_;
};

// Runs the operation once per iteration on a request built beforehand, and reports the
// serving process's peak.
template <class Req, class Run>
void measure(benchmark::State& st, Bench& b, const Req& req, Run run) {
  b.Restart();
  if (!b.error.empty()) {
    st.SkipWithError(b.error.c_str());
    return;
  }
  long before = statusKiB(b.pid, "VmRSS");
  resetPeak(b.pid);
  std::string failure;
  double cpu_before = cpuSeconds(b.pid);
  double faults_before = sdk::testhost::MinorFaults(b.pid);
  for (auto _ : st) {
    auto diags = run(req);
    for (const auto& d : diags) {
      if (d.severity == tf::Diagnostic::Severity::kError && failure.empty()) failure = d.summary;
    }
  }
  double cpu = cpuSeconds(b.pid) - cpu_before;
  double faults = sdk::testhost::MinorFaults(b.pid) - faults_before;
  long peak = statusKiB(b.pid, "VmHWM");
  const auto n = static_cast<double>(std::max<benchmark::IterationCount>(st.iterations(), 1));
  st.counters["cpu_ms"] = cpu * 1e3 / n;
  st.counters["faults_k"] = faults / 1e3 / n;
  st.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
  st.counters["growth_MiB"] = static_cast<double>(peak - before) / 1024;
  if (!failure.empty()) st.SkipWithError(failure.c_str());
}

// The bench, or none when it could not be set up (the case then skips with why).
Bench* ready(benchmark::State& st, Bench& b) {
  if (!b.error.empty()) {
    st.SkipWithError(b.error.c_str());
    return nullptr;
  }
  st.counters["rules_MB"] = static_cast<double>(b.rules.size()) / 1e6;
  return &b;
}

Bench* benchOf(benchmark::State& st) {
  return ready(st, Bench::Get(st.range(0) ? Bench::Serving::Plugin : Bench::Serving::InProcess,
                              st.range(1)));
}

// Terraform validates the configuration before each plan.
void BM_Validate(benchmark::State& st) {
  Bench* b = benchOf(st);
  if (!b) return;
  measure(st, *b,
          tf::ValidateResourceTypeConfigRequest{.type_name = kType, .config = b->enc(b->cfg)},
          [&](const auto& req) { return b->Validate(req).diagnostics; });
}

// The plan of a new property.
void BM_PlanCreate(benchmark::State& st) {
  Bench* b = benchOf(st);
  if (!b) return;
  measure(st, *b, b->PlanRequest(Value::Null(b->type()), b->cfg),
          [&](const auto& req) { return b->Plan(req).diagnostics; });
}

// The plan that every later run makes: the stored tree, configured again as written.
void BM_PlanNoChange(benchmark::State& st) {
  Bench* b = benchOf(st);
  if (!b) return;
  measure(st, *b, b->PlanRequest(b->state, b->cfg),
          [&](const auto& req) { return b->Plan(req).diagnostics; });
}

// The plan of one changed behaviour option.
void BM_PlanChange(benchmark::State& st) {
  Bench* b = benchOf(st);
  if (!b) return;
  measure(st, *b, b->PlanRequest(b->state, b->changed_cfg),
          [&](const auto& req) { return b->Plan(req).diagnostics; });
}

// Create: the property, its hostnames and the rule tree written (the include, then its tree
// written into version 1), then read back.
void applyCreate(benchmark::State& st, Bench* b) {
  if (!b) return;
  Value null = Value::Null(b->type());
  auto plan = b->Plan(b->PlanRequest(null, b->cfg));
  measure(st, *b, b->ApplyRequest(null, b->cfg, plan),
          [&](const auto& req) { return b->Apply(req).diagnostics; });
}

// Update: the changed tree written into the version, then read back.
void applyUpdate(benchmark::State& st, Bench* b) {
  if (!b) return;
  auto plan = b->Plan(b->PlanRequest(b->state, b->changed_cfg));
  measure(st, *b, b->ApplyRequest(b->state, b->changed_cfg, plan),
          [&](const auto& req) { return b->Apply(req).diagnostics; });
}

// Refresh: the rule tree fetched and stored in its canonical encoding (the include's indented).
void refresh(benchmark::State& st, Bench* b) {
  if (!b) return;
  measure(st, *b,
          tf::ReadResourceRequest{.type_name = b->type_name, .current_state = b->enc(b->state)},
          [&](const auto& req) { return b->Read(req).diagnostics; });
}

void BM_ApplyCreate(benchmark::State& st) {
  applyCreate(st, benchOf(st));
}
void BM_ApplyUpdate(benchmark::State& st) {
  applyUpdate(st, benchOf(st));
}
void BM_Read(benchmark::State& st) {
  refresh(st, benchOf(st));
}

// A korvel_property_include of the caching tree (tree:1's size), in process: its apply and read
// write and read the tree as the property's do.
Bench* includeBenchOf(benchmark::State& st) {
  return ready(st, Bench::Get(Bench::Serving::InProcess, 1, /*include=*/true));
}

void BM_IncludeApplyCreate(benchmark::State& st) {
  applyCreate(st, includeBenchOf(st));
}
void BM_IncludeApplyUpdate(benchmark::State& st) {
  applyUpdate(st, includeBenchOf(st));
}
void BM_IncludeRead(benchmark::State& st) {
  refresh(st, includeBenchOf(st));
}

void includeServing(benchmark::internal::Benchmark* bm) {
  bm->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
}

benchmark::internal::Benchmark* byTree(benchmark::internal::Benchmark* bm,
                                       std::vector<int64_t> plugin,
                                       std::vector<int64_t> trees = {0, 1, 2}) {
  return bm->ArgNames({"plugin", "tree"})
      ->ArgsProduct({std::move(plugin), std::move(trees)})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}
void servings(benchmark::internal::Benchmark* bm) {
  byTree(bm, {0, 1})->MinTime(2.0);
}
// One plan per plugin process, as a Terraform command makes it: each repetition starts its own
// plugin, so nothing is cached or faulted in by a plan before (CPU in the process's
// 10 ms ticks: read the median).
void firstInPlugin(benchmark::internal::Benchmark* bm) {
  byTree(bm, {1}, {1, 2})->Iterations(1)->Repetitions(5);
}

BENCHMARK(BM_Validate)->Apply(servings);
BENCHMARK(BM_PlanCreate)->Apply(servings);
BENCHMARK(BM_PlanNoChange)->Apply(servings);
BENCHMARK(BM_PlanChange)->Apply(servings);
BENCHMARK(BM_PlanCreate)->Name("BM_PlanFirstCreate")->Apply(firstInPlugin);
BENCHMARK(BM_PlanNoChange)->Name("BM_PlanFirstNoChange")->Apply(firstInPlugin);
BENCHMARK(BM_PlanChange)->Name("BM_PlanFirstChange")->Apply(firstInPlugin);
BENCHMARK(BM_ApplyCreate)->Apply(servings);
BENCHMARK(BM_ApplyUpdate)->Apply(servings);
BENCHMARK(BM_Read)->Apply(servings);
BENCHMARK(BM_IncludeApplyCreate)->Apply(includeServing);
BENCHMARK(BM_IncludeApplyUpdate)->Apply(includeServing);
BENCHMARK(BM_IncludeRead)->Apply(includeServing);

}  // namespace
}  // namespace providers::property
