// Plan and apply of a korvel_property whose rule tree has 5,056 rules (nested four deep, ten
// behaviours each; about 15 MB of indented JSON), against a loopback fake of the vobo API.
//
// Two servings: "InProcess" runs the framework's server in this process (time, and the peak
// resident memory of the operation measured from a reset high-water mark), "Plugin" drives the
// provider binary through the test host as Terraform does (the plugin process's own peak).
// Counters: peak_MiB is the process's resident high-water mark during the timed operations,
// growth_MiB how far it rose above the resident size before them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "base/cache/cache.h"
#include "base/log/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/resource_korvel_property.h"
#include "sdk/framework_tests/plancheck.h"
#include "sdk/schema/grpc_provider.h"
#include "sdk/testing/testhost.h"
#include "sdk/values/codec.h"

namespace providers::property {
namespace {

namespace tf = sdk::tfprotov5;
using json = nlohmann::json;
using sdk::values::Type;
using sdk::values::Value;
using session::testing::FakeResponse;
using session::testing::FakeServer;
using session::testing::RecordedRequest;

constexpr char kType[] = "korvel_property";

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

void resetPeak(int pid) {
  std::ofstream out("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/clear_refs");
  out << "5";
}

// ---------------------------------------------------------------------------------------------
// The vobo API of one property with one version, rules and hostnames kept as sent.

class FakeProperty {
 public:
  void Serve(const RecordedRequest& r, FakeResponse& out) {
    std::lock_guard lock(mu_);
    const std::string base = "/vobo/v1/properties";
    const std::string prop = base + "/prp_1";
    const std::string version = prop + "/versions/1";
    if (r.Path == base && r.Method == "POST") {
      return out.JSON(R"({"propertyLink":"/vobo/v1/properties/prp_1"})", 201);
    }
    if (r.Path == prop && r.Method == "GET") {
      return out.JSON(R"({"properties":{"items":[{"propertyId":"prp_1","propertyName":"site",
          "contractId":"ctr_1-AB","groupId":"grp_15","productId":"prd_Fresca","latestVersion":1,
          "ruleFormat":"v2023-01-05"}]}})");
    }
    if (r.Path == version) {
      return out.JSON(R"({"propertyId":"prp_1","propertyName":"site","contractId":"ctr_1-AB",
          "groupId":"grp_15","versions":{"items":[{"propertyVersion":1,"productId":"prd_Fresca",
          "stagingStatus":"INACTIVE","productionStatus":"INACTIVE","etag":"e1"}]}})");
    }
    if (r.Path == version + "/hostnames") {
      if (r.Method == "PUT") hostnames_ = json::parse(r.Body, nullptr, false);
      return out.JSON(json{{"hostnames", {{"items", hostnames_}}}}.dump());
    }
    if (r.Path == version + "/rules") {
      if (r.Method == "PUT") {
        json body = json::parse(r.Body, nullptr, false);
        if (body.is_object()) rules_ = body.value("rules", json::object());
      }
      return out.JSON(json{
          {"propertyId", "prp_1"},
          {"propertyVersion", 1},
          {"ruleFormat", "v2023-01-05"},
          {"rules",
           rules_}}.dump());
    }
    out.JSON(R"({"type":"not_found","title":"Not Found","statusCode":404})", 404);
  }

 private:
  std::mutex mu_;
  json hostnames_ = json::array();
  json rules_ = json::object();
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

// ---------------------------------------------------------------------------------------------
// One provider, served either way, with the encoded requests built once.

class Bench {
 public:
  enum class Serving { InProcess, Plugin };

  static Bench& Get(Serving serving) {
    static std::unique_ptr<Bench> benches[2];
    auto& b = benches[serving == Serving::Plugin];
    if (!b) b = std::unique_ptr<Bench>(new Bench(serving));
    return *b;
  }

  std::string error;  // why the serving is unavailable
  int pid = 0;        // the process that serves (0: this one)

  tf::PlanResourceChangeRequest PlanRequest(const Value& prior, const Value& cfg) const {
    tf::PlanResourceChangeRequest req;
    req.type_name = kType;
    req.prior_state = enc(prior);
    req.config = enc(cfg);
    req.proposed_new_state = enc(sdk::framework_tests::ProposedNew(block_, prior, cfg));
    return req;
  }
  tf::PlanResourceChangeResponse Plan(const tf::PlanResourceChangeRequest& req) {
    if (plugin_) return plugin_->PlanResourceChange(req).value;
    return inproc_->PlanResourceChange(base::Background(), req);
  }
  tf::ValidateResourceTypeConfigResponse Validate(const tf::ValidateResourceTypeConfigRequest& r) {
    if (plugin_) return plugin_->ValidateResourceTypeConfig(r).value;
    return inproc_->ValidateResourceTypeConfig(base::Background(), r);
  }
  tf::ApplyResourceChangeResponse Apply(const tf::ApplyResourceChangeRequest& req) {
    if (plugin_) return plugin_->ApplyResourceChange(req).value;
    return inproc_->ApplyResourceChange(base::Background(), req);
  }
  tf::ReadResourceResponse Read(const tf::ReadResourceRequest& req) {
    if (plugin_) return plugin_->ReadResource(req).value;
    return inproc_->ReadResource(base::Background(), req);
  }

  tf::ApplyResourceChangeRequest ApplyRequest(const Value& prior, const Value& cfg,
                                              const tf::PlanResourceChangeResponse& plan) {
    tf::ApplyResourceChangeRequest req;
    req.type_name = kType;
    req.prior_state = enc(prior);
    req.planned_state = plan.planned_state;
    req.config = enc(cfg);
    req.planned_private = plan.planned_private;
    return req;
  }

  tf::DynamicValue enc(const Value& v) const {
    auto [bytes, err] = sdk::values::EncodeMsgpack(v, type_);
    return tf::DynamicValue::Msgpack(bytes);
  }
  Value dec(const tf::DynamicValue& dv) const {
    auto [v, err] = sdk::values::DecodeDynamicValue(dv.msgpack, dv.json, type_);
    return v;
  }

  // Configuration as the host sends it: the attributes of the JSON, absent blocks as empty
  // collections.
  Value Config(const std::string& rules) const {
    json cfg = {{"name", "site"},
                {"contract_id", "1-AB"},
                {"group_id", "15"},
                {"product_id", "Fresca"},
                {"rule_format", "v2023-01-05"},
                {"rules", rules},
                {"hostnames", json::parse(R"([{"cname_from":"www.example.com",
                    "cname_to":"www.example.com.korveledge.net",
                    "cert_provisioning_type":"CPS_MANAGED"}])")}};
    auto [v, err] = sdk::values::DecodeJSON(cfg.dump(), type_);
    for (const auto& nb : block_.block_types) {
      if (!v.GetAttr(nb.type_name).IsNull()) continue;
      Type et = v.GetAttr(nb.type_name).type().ElementType();
      v = v.WithAttr(nb.type_name, nb.nesting == tf::NestedBlock::NestingMode::kSet
                                       ? Value::Set(et, {})
                                       : Value::List(et, {}));
    }
    return v;
  }

  const Type& type() const { return type_; }

  // A new plugin process, so that each measurement starts from a process that has served
  // nothing yet (as each Terraform command starts its own).
  void Restart() {
    if (!plugin_) return;
    (void)plugin_->Shutdown();
    plugin_.reset();
    tf::GetProviderSchemaResponse schema;
    startPlugin(schema);
  }

  // The tree, its configuration, and the state after creating it (made once).
  const std::string rules = largeRuleTree();
  Value cfg, changed_cfg, state;

 private:
  explicit Bench(Serving serving) {
    server_ = FakeServer::Start(
        [this](const RecordedRequest& r, FakeResponse& out) { api_.Serve(r, out); });
    if (!server_) {
      error = "the fake API does not start";
      return;
    }
    tf::GetProviderSchemaResponse schema;
    if (serving == Serving::InProcess) {
      auto provider = std::make_shared<sdk::schema::Provider>();
      provider->ResourcesMap[kType] = resourceProperty();
      provider->SetMeta(korvel::NewOperationMeta(korvel::MetaOptions{
          .operation_id = "bench",
          .log = base::log::Discard(),
          .session = session::testing::NewSession(*server_),
          .cache_enabled = false,
          .cache = std::make_shared<base::cache::Cache>(),
      }));
      inproc_ = sdk::schema::NewGRPCProviderServer(provider);
      schema = inproc_->GetProviderSchema(base::Background(), {});
    } else if (!startPlugin(schema)) {
      return;
    }
    block_ = schema.resource_schemas.at(kType).block;
    type_ = sdk::framework_tests::ImpliedType(block_);
    cfg = Config(rules);
    changed_cfg = Config(largeRuleTree("changed"));
    Value null = Value::Null(type_);
    auto plan = Plan(PlanRequest(null, cfg));
    auto applied = Apply(ApplyRequest(null, cfg, plan));
    if (!applied.diagnostics.empty() && applied.new_state.msgpack.empty()) {
      error = "the create fails: " + applied.diagnostics[0].summary;
      return;
    }
    state = dec(applied.new_state);
  }

  bool startPlugin(tf::GetProviderSchemaResponse& schema) {
#ifdef KORVEL_PROPERTY_TEST_PROVIDER
    if (!std::filesystem::exists(KORVEL_PROPERTY_TEST_PROVIDER)) {
      error = "the provider binary is not built";
      return false;
    }
    sdk::testhost::Plugin::Options options;
    options.binary = KORVEL_PROPERTY_TEST_PROVIDER;
    for (const char* name :
         {"TAVRIXRC", "KORVEL_REQUEST_LIMIT", "TF_APPEND_USER_AGENT", "TF_LOG"}) {
      options.env[name] = std::nullopt;
    }
    options.env["HOME"] = std::filesystem::temp_directory_path().string();
    options.env["KORVEL_HOST"] = server_->Host();
    options.env["KORVEL_CLIENT_TOKEN"] = std::string(session::testing::kClientToken);
    options.env["KORVEL_CLIENT_SECRET"] = std::string(session::testing::kClientSecret);
    options.env["KORVEL_ACCESS_TOKEN"] = std::string(session::testing::kAccessToken);
    auto [plugin, err] = sdk::testhost::Plugin::Start(std::move(options));
    if (err) {
      error = "the provider binary does not start: " + err->Text();
      return false;
    }
    plugin_ = std::move(plugin);
    pid = plugin_->process().pid();
    auto [s, serr] = plugin_->GetProviderSchema();
    if (serr || !s.resource_schemas.contains(kType)) {
      error = "no schema of " + std::string(kType);
      return false;
    }
    schema = s;
    Type settings = sdk::framework_tests::ImpliedType(schema.provider.block);
    std::vector<Value> nulls;
    for (const auto& [name, t] : settings.Attributes()) nulls.push_back(Value::Null(t));
    auto [bytes, eerr] = sdk::values::EncodeMsgpack(Value::ObjectOfType(settings, nulls), settings);
    auto [conf, cerr] = plugin_->ConfigureProvider(
        {.terraform_version = "1.5.7", .config = tf::DynamicValue::Msgpack(bytes)});
    if (cerr) {
      error = "configure: " + cerr->Text();
      return false;
    }
    return true;
#else
    (void)schema;
    error = "built without the provider binary";
    return false;
#endif
  }

  FakeProperty api_;
  std::unique_ptr<FakeServer> server_;
  std::shared_ptr<tf::ProviderServer> inproc_;
  std::unique_ptr<sdk::testhost::Plugin> plugin_;
  tf::Block block_;
  Type type_;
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
  for (auto _ : st) {
    auto diags = run(req);
    for (const auto& d : diags) {
      if (d.severity == tf::Diagnostic::Severity::kError && failure.empty()) failure = d.summary;
    }
  }
  long peak = statusKiB(b.pid, "VmHWM");
  st.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
  st.counters["growth_MiB"] = static_cast<double>(peak - before) / 1024;
  if (!failure.empty()) st.SkipWithError(failure.c_str());
}

Bench* benchOf(benchmark::State& st) {
  Bench& b = Bench::Get(st.range(0) ? Bench::Serving::Plugin : Bench::Serving::InProcess);
  if (!b.error.empty()) {
    st.SkipWithError(b.error.c_str());
    return nullptr;
  }
  st.counters["rules_MB"] = static_cast<double>(b.rules.size()) / 1e6;
  return &b;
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

// Create: the property, its hostnames and the rule tree written, then read back.
void BM_ApplyCreate(benchmark::State& st) {
  Bench* b = benchOf(st);
  if (!b) return;
  Value null = Value::Null(b->type());
  auto plan = b->Plan(b->PlanRequest(null, b->cfg));
  measure(st, *b, b->ApplyRequest(null, b->cfg, plan),
          [&](const auto& req) { return b->Apply(req).diagnostics; });
}

// Update: the changed tree written into the version, then read back.
void BM_ApplyUpdate(benchmark::State& st) {
  Bench* b = benchOf(st);
  if (!b) return;
  auto plan = b->Plan(b->PlanRequest(b->state, b->changed_cfg));
  measure(st, *b, b->ApplyRequest(b->state, b->changed_cfg, plan),
          [&](const auto& req) { return b->Apply(req).diagnostics; });
}

// Refresh: the rule tree fetched and stored in its canonical encoding.
void BM_Read(benchmark::State& st) {
  Bench* b = benchOf(st);
  if (!b) return;
  measure(st, *b, tf::ReadResourceRequest{.type_name = kType, .current_state = b->enc(b->state)},
          [&](const auto& req) { return b->Read(req).diagnostics; });
}

void servings(benchmark::internal::Benchmark* bm) {
  bm->ArgName("plugin")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  bm->MinTime(2.0);
}

BENCHMARK(BM_Validate)->Apply(servings);
BENCHMARK(BM_PlanCreate)->Apply(servings);
BENCHMARK(BM_PlanNoChange)->Apply(servings);
BENCHMARK(BM_PlanChange)->Apply(servings);
BENCHMARK(BM_ApplyCreate)->Apply(servings);
BENCHMARK(BM_ApplyUpdate)->Apply(servings);
BENCHMARK(BM_Read)->Apply(servings);

}  // namespace
}  // namespace providers::property
