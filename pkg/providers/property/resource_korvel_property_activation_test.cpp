// The property activation resource and data source, served by the framework's protocol server
// in process (with short waits) and through the test host (when the provider binary serves
// them), against a loopback fake API that moves activations through their statuses.
#include "pkg/providers/property/resource_korvel_property_activation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/activation.h"
#include "pkg/providers/property/data_korvel_property_activation.h"
#include "sdk/schema/grpc_provider.h"
#include "sdk/schema/test_support.h"
#include "sdk/testing/testhost.h"
#include "sdk/values/codec.h"

namespace providers::property {
namespace {

namespace tf = sdk::tfprotov5;
using sdk::values::Value;
using session::testing::FakeResponse;
using session::testing::FakeServer;
using session::testing::RecordedRequest;

constexpr char kType[] = "korvel_property_activation";
const std::string kActivations = "/vobo/v1/properties/prp_1/activations";

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_PROPERTY_TESTDATA) + "/activation/" + name);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

template <class T>
std::string marshal(const T& v) {
  auto [text, err] = base::json::Marshal(v);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return text;
}

// The activations of prp_1. Every read of one activation moves it one status along its
// progression; new requests start PENDING and then take the configured progression.
class FakeAPI {
 public:
  void Add(vobo::Activation a, std::deque<std::string> next = {}) {
    std::lock_guard lock(mu_);
    a.PropertyID = "prp_1";
    if (a.SubmitDate.empty()) a.SubmitDate = stamp();
    if (a.UpdateDate.empty()) a.UpdateDate = a.SubmitDate;
    list_.push_back({std::move(a), std::move(next)});
  }
  // What new requests go through after PENDING; the last status stays.
  // The statuses that the next reads of an activation go through.
  void SetNext(const std::string& id, std::deque<std::string> next) {
    std::lock_guard lock(mu_);
    for (auto& e : list_) {
      if (e.a.ActivationID == id) e.next = next;
    }
  }
  void Clear() {
    std::lock_guard lock(mu_);
    list_.clear();
  }
  void SetProgression(std::deque<std::string> p) {
    std::lock_guard lock(mu_);
    progression_ = std::move(p);
  }
  void SetRules(std::string body) {
    std::lock_guard lock(mu_);
    rules_ = std::move(body);
  }
  void SetVersionStatus(std::string status) {
    std::lock_guard lock(mu_);
    version_status_ = std::move(status);
  }
  void SetActivationErrors(std::string errors_json) {
    std::lock_guard lock(mu_);
    activation_errors_ = std::move(errors_json);
  }

  void Serve(const RecordedRequest& r, FakeResponse& out) {
    std::lock_guard lock(mu_);
    const std::string versions = "/vobo/v1/properties/prp_1/versions/";
    if (r.Method == "GET" && r.Path == kActivations) {
      out.JSON(listBody(all()));
    } else if (r.Method == "GET" && r.Path.starts_with(kActivations + "/")) {
      std::string id = r.Path.substr(kActivations.size() + 1);
      for (auto& e : list_) {
        if (e.a.ActivationID != id) continue;
        if (!e.next.empty()) {
          e.a.Status = e.next.front();
          e.a.UpdateDate = stamp();
          if (e.next.size() > 1) e.next.pop_front();
        }
        out.JSON(listBody({e.a}));
        return;
      }
      notFound(out);
    } else if (r.Method == "POST" && r.Path == kActivations) {
      vobo::Activation a;
      EXPECT_EQ(base::json::Unmarshal(r.Body, a), nullptr) << r.Body;
      a.ActivationID = "atv_" + std::to_string(list_.size() + 1);
      a.Status = "PENDING";
      a.PropertyID = "prp_1";
      a.SubmitDate = a.UpdateDate = stamp();
      list_.push_back({a, progression_});
      out.JSON(base::Sprintf(R"({"activationLink":"%s/%s"})", kActivations, a.ActivationID), 201);
    } else if (r.Method == "GET" && r.Path == versions + "latest") {
      out.JSON(R"({"propertyId":"prp_1","versions":{"items":[{"propertyVersion":3}]}})");
    } else if (r.Method == "GET" && r.Path.starts_with(versions) && r.Path.ends_with("/rules")) {
      out.JSON(rules_);
    } else if (r.Method == "GET" && r.Path.starts_with(versions)) {
      std::string v = r.Path.substr(versions.size());
      out.JSON(base::Sprintf(R"({"propertyId":"prp_1","versions":{"items":[{"propertyVersion":%s,)"
                             R"("stagingStatus":%q,"productionStatus":%q}]}})",
                             v, version_status_, version_status_));
    } else {
      notFound(out);
    }
  }

 private:
  struct entry {
    vobo::Activation a;
    std::deque<std::string> next;
  };
  std::vector<vobo::Activation> all() const {
    std::vector<vobo::Activation> out;
    for (const auto& e : list_) out.push_back(e.a);
    return out;
  }
  std::string listBody(const std::vector<vobo::Activation>& items) const {
    std::string body = marshal(vobo::ActivationItems{items});
    std::string errors =
        activation_errors_.empty() ? "" : R"("errors":)" + activation_errors_ + ",";
    return "{" + errors + R"("activations":)" + body + "}";
  }
  // Dates that grow with every change, so that later changes sort later.
  std::string stamp() {
    ++clock_;
    return base::Sprintf("2024-01-01T%02d:%02d:%02dZ", clock_ / 3600, clock_ / 60 % 60,
                         clock_ % 60);
  }
  static void notFound(FakeResponse& out) {
    out.JSON(R"({"type":"not_found","title":"Not Found","statusCode":404})", 404);
  }

  std::mutex mu_;
  std::vector<entry> list_;
  std::deque<std::string> progression_ = {"ZONE_1", "ACTIVE"};
  std::string rules_ =
      R"({"propertyId":"prp_1","propertyVersion":3,"rules":{"name":"default","options":{}}})";
  std::string version_status_ = "ACTIVE";
  std::string activation_errors_;
  int clock_ = 0;
};

std::vector<std::string> summaries(const tf::Diagnostics& diags, tf::Diagnostic::Severity s) {
  std::vector<std::string> out;
  for (const auto& d : diags) {
    if (d.severity == s) out.push_back(d.summary);
  }
  return out;
}
std::vector<std::string> errorsOf(const tf::Diagnostics& diags) {
  return summaries(diags, tf::Diagnostic::Severity::kError);
}
std::vector<std::string> warningsOf(const tf::Diagnostics& diags) {
  return summaries(diags, tf::Diagnostic::Severity::kWarning);
}

std::string text(const Value& obj, std::string_view name) {
  if (obj.IsNull() || !obj.IsKnown()) return "<no object>";
  Value v = obj.GetAttr(name);
  if (v.IsNull()) return "<null>";
  if (!v.IsKnown()) return "<unknown>";
  if (v.type() == sdk::values::Type::Number()) return v.String();
  return v.AsString();
}

// The provider as Terraform reaches it: in process through the framework's protocol server,
// or through the test host and the provider binary.
class Host {
 public:
  virtual ~Host() = default;
  virtual tf::ConfigureResponse Configure(const tf::ConfigureRequest& r) = 0;
  virtual tf::PlanResourceChangeResponse Plan(const tf::PlanResourceChangeRequest& r) = 0;
  virtual tf::ApplyResourceChangeResponse Apply(const tf::ApplyResourceChangeRequest& r) = 0;
  virtual tf::ReadResourceResponse Read(const tf::ReadResourceRequest& r) = 0;
  virtual tf::ReadDataSourceResponse ReadData(const tf::ReadDataSourceRequest& r) = 0;
  virtual void Stop() = 0;
};

class InProcessHost : public Host {
 public:
  explicit InProcessHost(FakeServer& api) {
    auto p = std::make_shared<sdk::schema::Provider>();
    p->ResourcesMap[kType] = resourcePropertyActivation();
    p->DataSourcesMap[kType] = dataSourcePropertyActivation();
    p->ConfigureContextFunc = [&api](const base::Context&, sdk::schema::ResourceData*) {
      return sdk::schema::ConfigureResult{
          .meta = korvel::NewOperationMeta(
              korvel::MetaOptions{.operation_id = "op-1",
                                  .log = base::log::Discard(),
                                  .session = session::testing::NewSession(api),
                                  .cache = std::make_shared<base::cache::Cache>()}),
      };
    };
    server_ = sdk::schema::NewGRPCProviderServer(p, {.logger = base::log::Discard()});
  }
  tf::ConfigureResponse Configure(const tf::ConfigureRequest& r) override {
    return server_->ConfigureProvider(base::Background(), r);
  }
  tf::PlanResourceChangeResponse Plan(const tf::PlanResourceChangeRequest& r) override {
    return server_->PlanResourceChange(base::Background(), r);
  }
  tf::ApplyResourceChangeResponse Apply(const tf::ApplyResourceChangeRequest& r) override {
    return server_->ApplyResourceChange(base::Background(), r);
  }
  tf::ReadResourceResponse Read(const tf::ReadResourceRequest& r) override {
    return server_->ReadResource(base::Background(), r);
  }
  tf::ReadDataSourceResponse ReadData(const tf::ReadDataSourceRequest& r) override {
    return server_->ReadDataSource(base::Background(), r);
  }
  void Stop() override { server_->StopProvider(base::Background(), {}); }

 private:
  std::shared_ptr<tf::ProviderServer> server_;
};

class PluginHost : public Host {
 public:
  explicit PluginHost(std::unique_ptr<sdk::testhost::Plugin> p) : plugin_(std::move(p)) {}
  ~PluginHost() override {
    auto e = plugin_->Shutdown();
    EXPECT_EQ(e, nullptr) << base::Text(e);
  }
  sdk::testhost::Plugin& plugin() { return *plugin_; }

  tf::ConfigureResponse Configure(const tf::ConfigureRequest& r) override {
    return check(plugin_->ConfigureProvider(r));
  }
  tf::PlanResourceChangeResponse Plan(const tf::PlanResourceChangeRequest& r) override {
    return check(plugin_->PlanResourceChange(r));
  }
  tf::ApplyResourceChangeResponse Apply(const tf::ApplyResourceChangeRequest& r) override {
    return check(plugin_->ApplyResourceChange(r));
  }
  tf::ReadResourceResponse Read(const tf::ReadResourceRequest& r) override {
    return check(plugin_->ReadResource(r));
  }
  tf::ReadDataSourceResponse ReadData(const tf::ReadDataSourceRequest& r) override {
    return check(plugin_->ReadDataSource(r));
  }
  void Stop() override { check(plugin_->StopProvider()); }

 private:
  template <class T>
  static T check(base::Result<T> r) {
    EXPECT_EQ(r.err, nullptr) << base::Text(r.err);
    return std::move(r.value);
  }
  std::unique_ptr<sdk::testhost::Plugin> plugin_;
};

struct Outcome {
  Value state;
  tf::Diagnostics diags;
};

enum class Mode { InProcess, TestHost };

class Activation : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    saved_ = {activationPollInterval, activationPollMinimum};
    activationPollInterval = base::time::Millisecond;
    activationPollMinimum = base::time::Millisecond;
    server_ = FakeServer::Start(
        [this](const RecordedRequest& r, FakeResponse& out) { api_.Serve(r, out); });
    ASSERT_NE(server_, nullptr);

    if (GetParam() == Mode::InProcess) {
      host_ = std::make_unique<InProcessHost>(*server_);
    } else {
      home_ = std::filesystem::temp_directory_path() /
              ("korvel-atv-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
      std::filesystem::create_directories(home_);
      sdk::testhost::Plugin::Options options;
      options.binary = KORVEL_PROPERTY_TEST_PROVIDER;
      options.env["HOME"] = home_.string();
      for (const char* name : {"TAVRIXRC", "KORVEL_REQUEST_LIMIT", "TF_APPEND_USER_AGENT"}) {
        options.env[name] = std::nullopt;
      }
      options.env["KORVEL_HOST"] = server_->Host();
      options.env["KORVEL_CLIENT_TOKEN"] = std::string(session::testing::kClientToken);
      options.env["KORVEL_CLIENT_SECRET"] = std::string(session::testing::kClientSecret);
      options.env["KORVEL_ACCESS_TOKEN"] = std::string(session::testing::kAccessToken);
      auto [plugin, err] = sdk::testhost::Plugin::Start(std::move(options));
      ASSERT_EQ(err, nullptr) << base::Text(err);
      auto [schema, schema_err] = plugin->GetProviderSchema();
      ASSERT_EQ(schema_err, nullptr) << base::Text(schema_err);
      provider_block_ = schema.provider.block;
      auto plugin_host = std::make_unique<PluginHost>(std::move(plugin));
      if (!schema.resource_schemas.contains(kType) || !schema.data_source_schemas.contains(kType)) {
        host_ = std::move(plugin_host);
        GTEST_SKIP() << "the provider binary does not serve " << kType;
      }
      host_ = std::move(plugin_host);
    }
    configure();
  }

  void TearDown() override {
    host_.reset();
    activationPollInterval = saved_.first;
    activationPollMinimum = saved_.second;
    if (!home_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(home_, ec);
    }
  }

  // The binary waits at its production pace; tests that need several cycles run in process.
  bool shortWaits() const { return true; }

  void configure() {
    tf::ConfigureRequest req;
    req.terraform_version = "1.5.7";
    if (GetParam() == Mode::InProcess) {
      req.config = tf::DynamicValue::Msgpack(encodeEmptyObject());
    } else {
      req.config = providerConfig();
    }
    auto resp = host_->Configure(req);
    ASSERT_EQ(errorsOf(resp.diagnostics), std::vector<std::string>{});
  }
  static std::string encodeEmptyObject() {
    auto [bytes, err] =
        sdk::values::EncodeMsgpack(Value::Object({}), sdk::values::Type::Object({}));
    EXPECT_EQ(err, nullptr);
    return bytes;
  }
  tf::DynamicValue providerConfig() const;

  const sdk::schema::Resource& resource() const {
    static const auto r = resourcePropertyActivation();
    return *r;
  }
  const sdk::schema::Resource& dataSource() const {
    static const auto r = dataSourcePropertyActivation();
    return *r;
  }
  Value value(std::string_view json) const {
    return sdk::schema::testing::FromJSON(resource(), json);
  }

  // The configuration with the prior value of each computed attribute that it leaves unset.
  Value proposed(const Value& prior, const Value& config) const {
    if (prior.IsNull()) return config;
    Value out = config;
    for (const auto& [name, s] : resource().Schema) {
      if (s.Computed && config.GetAttr(name).IsNull())
        out = out.WithAttr(name, prior.GetAttr(name));
    }
    return out.WithAttr("id", prior.GetAttr("id"));
  }

  Outcome apply(const Value& prior, std::string_view config_json) {
    Outcome out;
    Value config = value(config_json);
    tf::PlanResourceChangeRequest plan_req;
    plan_req.type_name = kType;
    plan_req.prior_state = sdk::schema::testing::Enc(resource(), prior);
    plan_req.proposed_new_state = sdk::schema::testing::Enc(resource(), proposed(prior, config));
    plan_req.config = sdk::schema::testing::Enc(resource(), config);
    auto plan = host_->Plan(plan_req);
    out.diags = plan.diagnostics;
    if (!errorsOf(out.diags).empty()) return out;

    tf::ApplyResourceChangeRequest apply_req;
    apply_req.type_name = kType;
    apply_req.prior_state = plan_req.prior_state;
    apply_req.planned_state = plan.planned_state;
    apply_req.config = plan_req.config;
    apply_req.planned_private = plan.planned_private;
    auto applied = host_->Apply(apply_req);
    out.diags.insert(out.diags.end(), applied.diagnostics.begin(), applied.diagnostics.end());
    out.state = sdk::schema::testing::Dec(resource(), applied.new_state);
    return out;
  }

  Outcome destroy(const Value& prior) {
    Value null = Value::Null(resource().ImpliedType());
    tf::PlanResourceChangeRequest plan_req;
    plan_req.type_name = kType;
    plan_req.prior_state = sdk::schema::testing::Enc(resource(), prior);
    plan_req.proposed_new_state = sdk::schema::testing::Enc(resource(), null);
    plan_req.config = plan_req.proposed_new_state;
    auto plan = host_->Plan(plan_req);
    Outcome out{.state = {}, .diags = plan.diagnostics};
    tf::ApplyResourceChangeRequest apply_req;
    apply_req.type_name = kType;
    apply_req.prior_state = plan_req.prior_state;
    apply_req.planned_state = plan.planned_state;
    apply_req.config = plan_req.config;
    auto applied = host_->Apply(apply_req);
    out.diags.insert(out.diags.end(), applied.diagnostics.begin(), applied.diagnostics.end());
    out.state = sdk::schema::testing::Dec(resource(), applied.new_state);
    return out;
  }

  Outcome read(const Value& state) {
    tf::ReadResourceRequest req;
    req.type_name = kType;
    req.current_state = sdk::schema::testing::Enc(resource(), state);
    auto resp = host_->Read(req);
    return {sdk::schema::testing::Dec(resource(), resp.new_state), resp.diagnostics};
  }

  Outcome readData(std::string_view config_json) {
    Value config = sdk::schema::testing::FromJSON(dataSource(), config_json);
    tf::ReadDataSourceRequest req;
    req.type_name = kType;
    req.config = sdk::schema::testing::Enc(dataSource(), config);
    auto resp = host_->ReadData(req);
    Outcome out{.state = {}, .diags = resp.diagnostics};
    if (!resp.state.Empty()) out.state = sdk::schema::testing::Dec(dataSource(), resp.state);
    return out;
  }

  std::vector<RecordedRequest> requests(std::string_view method, std::string_view path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server_->Requests()) {
      if (r.Method == method && r.Path == path) out.push_back(r);
    }
    return out;
  }
  std::vector<vobo::Activation> posted() const {
    std::vector<vobo::Activation> out;
    for (auto& r : requests("POST", kActivations)) {
      vobo::Activation a;
      EXPECT_EQ(base::json::Unmarshal(r.Body, a), nullptr) << r.Body;
      out.push_back(a);
    }
    return out;
  }

  // The state that a finished create of version 3 on staging leaves.
  Value activated(int version = 3, const std::string& id = "atv_1") {
    return value(base::Sprintf(
        R"({"id":"prp_1:STAGING","property_id":"prp_1","property":null,"version":%d,)"
        R"("network":"STAGING","contact":["a@example.com"],"status":"ACTIVE",)"
        R"("activation_id":%q,"errors":"","warnings":"","auto_acknowledge_rule_warnings":true})",
        version, id));
  }

  std::pair<base::time::Duration, base::time::Duration> saved_;
  FakeAPI api_;
  std::unique_ptr<FakeServer> server_;
  std::unique_ptr<Host> host_;
  std::filesystem::path home_;
  tf::Block provider_block_;
};

tf::DynamicValue Activation::providerConfig() const {
  auto type = sdk::schema::testing::BlockType(provider_block_);
  std::vector<Value> nulls;
  for (const auto& [name, t] : type.Attributes()) nulls.push_back(Value::Null(t));
  auto [bytes, err] = sdk::values::EncodeMsgpack(Value::ObjectOfType(type, nulls), type);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return tf::DynamicValue::Msgpack(bytes);
}

constexpr char kCreate[] = R"({"property_id":"1","version":3,"contact":["a@example.com"]})";

TEST_P(Activation, CreateRequestsWaitsAndStores) {
  if (!shortWaits()) GTEST_SKIP() << "several wait cycles";
  struct Case {
    std::string name, config, network, stored_network;
  } cases[] = {
      {"network left out", kCreate, "STAGING", "STAGING"},
      {"prod", R"({"property_id":"prp_1","version":3,"contact":["a@example.com"],
          "network":"prod","note":"go"})",
       "PRODUCTION", "prod"},
  };
  for (const auto& c : cases) {
    server_->Reset();
    auto out = apply(Value::Null(resource().ImpliedType()), c.config);
    ASSERT_EQ(errorsOf(out.diags), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(warningsOf(out.diags), std::vector<std::string>{}) << c.name;

    auto sent = posted();
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0].ActivationType.value, "ACTIVATE") << c.name;
    EXPECT_EQ(sent[0].Network.value, c.network) << c.name;
    EXPECT_EQ(sent[0].PropertyVersion, 3) << c.name;
    EXPECT_TRUE(sent[0].AcknowledgeAllWarnings) << c.name;
    EXPECT_EQ(sent[0].NotifyEmails, std::vector<std::string>{"a@example.com"}) << c.name;
    EXPECT_FALSE(sent[0].ComplianceRecord.has_value()) << c.name;
    // The validated rule tree of the version came first.
    auto rules = requests("GET", "/vobo/v1/properties/prp_1/versions/3/rules");
    ASSERT_EQ(rules.size(), 1u) << c.name;
    EXPECT_EQ(rules[0].RawQuery.find("validateRules"), std::string::npos) << rules[0].RawQuery;
    // PENDING when requested; the read after the request shows ZONE_1, the read one cycle
    // later ACTIVE.
    std::string id = c.name == "prod" ? "atv_2" : "atv_1";
    EXPECT_EQ(requests("GET", kActivations + "/" + id).size(), 2u) << c.name;

    EXPECT_EQ(text(out.state, "id"), "prp_1:" + c.network) << c.name;
    EXPECT_EQ(text(out.state, "property_id"), "prp_1") << c.name;
    EXPECT_EQ(text(out.state, "status"), "ACTIVE") << c.name;
    EXPECT_EQ(text(out.state, "activation_id"), id) << c.name;
    EXPECT_EQ(text(out.state, "version"), "3") << c.name;
    EXPECT_EQ(text(out.state, "network"), c.stored_network) << c.name;
    EXPECT_EQ(text(out.state, "errors"), "") << c.name;
  }
}

TEST_P(Activation, CreateAdoptsAnActivationInEffect) {
  struct Case {
    std::string name;
    std::string type, status;
    bool wants_request;
  } cases[] = {
      {"already active", "ACTIVATE", "ACTIVE", false},
      {"latest is a pending deactivation", "DEACTIVATE", "PENDING_DEACTIVATION", true},
      {"latest is a deactivation in effect", "DEACTIVATE", "ACTIVE", true},
  };
  for (const auto& c : cases) {
    if (c.wants_request && !shortWaits()) continue;
    SCOPED_TRACE(c.name);
    auto& api = api_;
    api.Add({.ActivationID = "atv_old",
             .ActivationType = "ACTIVATE",
             .PropertyVersion = 3,
             .Network = "STAGING",
             .Status = "ACTIVE"});
    if (c.type == "DEACTIVATE") {
      api.Add({.ActivationID = "atv_off",
               .ActivationType = "DEACTIVATE",
               .PropertyVersion = 3,
               .Network = "STAGING",
               .Status = c.status});
    }
    server_->Reset();
    auto out = apply(Value::Null(resource().ImpliedType()), kCreate);
    ASSERT_EQ(errorsOf(out.diags), std::vector<std::string>{});
    EXPECT_EQ(posted().size(), c.wants_request ? 1u : 0u);
    EXPECT_EQ(text(out.state, "status"), "ACTIVE");
    EXPECT_EQ(text(out.state, "id"), "prp_1:STAGING");
    if (!c.wants_request) {
      EXPECT_EQ(text(out.state, "activation_id"), "atv_old");
      // No wait: not a single read of the activation.
      EXPECT_TRUE(requests("GET", kActivations + "/atv_old").empty());
    }
    api_.Clear();
  }
}

TEST_P(Activation, RuleErrorsStopTheActivation) {
  api_.SetRules(fixture("rules_with_errors.json"));
  auto out = apply(Value::Null(resource().ImpliedType()), kCreate);
  auto errs = errorsOf(out.diags);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_EQ(errs[0],
            "activation cannot continue due to rule errors: [\n"
            "\t{\n"
            "\t\t\"behavior_name\": \"cachingX\",\n"
            "\t\t\"detail\": \"The behavior `cachingX` is not known.\",\n"
            "\t\t\"error_location\": \"#/rules/behaviors/0\",\n"
            "\t\t\"instance\": \"\",\n"
            "\t\t\"status_code\": 0,\n"
            "\t\t\"title\": \"Unknown behavior\",\n"
            "\t\t\"type\": \"https://problems.korvel.net/vobo/v1/validation/unknown_behavior\"\n"
            "\t},\n"
            "\t{\n"
            "\t\t\"behavior_name\": \"\",\n"
            "\t\t\"detail\": \"The criterion is not allowed here.\",\n"
            "\t\t\"error_location\": \"#/rules/children/0/criteria/0\",\n"
            "\t\t\"instance\": \"\",\n"
            "\t\t\"status_code\": 400,\n"
            "\t\t\"title\": \"Incompatible condition\",\n"
            "\t\t\"type\": "
            "\"https://problems.korvel.net/vobo/v1/validation/incompatible_condition\"\n"
            "\t}\n"
            "]");
  EXPECT_TRUE(posted().empty());
  EXPECT_TRUE(requests("GET", kActivations).empty());
  EXPECT_TRUE(out.state.IsNull()) << out.state.String();
}

TEST_P(Activation, CreateTimeOutFailsAndARetryAdoptsThePendingActivation) {
  api_.SetProgression({"PENDING"});
  auto out = apply(Value::Null(resource().ImpliedType()),
                   R"({"property_id":"1","version":3,"contact":["a@example.com"],
                       "timeouts":{"default":"300ms"}})");
  ASSERT_EQ(errorsOf(out.diags),
            std::vector<std::string>{"Timeout waiting for activation status"});
  EXPECT_EQ(warningsOf(out.diags), std::vector<std::string>{});
  EXPECT_EQ(out.diags[0].detail, diagErrActivationTimeout().Detail);
  EXPECT_TRUE(out.state.IsNull()) << out.state.String();
  EXPECT_EQ(posted().size(), 1u);

  if (!shortWaits()) return;
  // The pending request goes on to ACTIVE at its next read.
  api_.SetNext("atv_1", {"ACTIVE"});
  server_->Reset();
  auto again = apply(Value::Null(resource().ImpliedType()), kCreate);
  EXPECT_EQ(errorsOf(again.diags), std::vector<std::string>{});
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(text(again.state, "activation_id"), "atv_1");
}

TEST_P(Activation, StopCancelsAWaitingCreate) {
  // A cycle long enough that only the stop request can end it.
  activationPollInterval = base::time::Minute;
  activationPollMinimum = base::time::Minute;
  api_.SetProgression({"PENDING"});
  auto pending = std::async(
      std::launch::async, [this] { return apply(Value::Null(resource().ImpliedType()), kCreate); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (requests("GET", kActivations + "/atv_1").empty() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(requests("GET", kActivations + "/atv_1").size(), 1u);
  host_->Stop();
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  auto out = pending.get();
  EXPECT_EQ(errorsOf(out.diags), std::vector<std::string>{});
  ASSERT_EQ(warningsOf(out.diags),
            std::vector<std::string>{"Operation canceled while waiting for activation status"});
  EXPECT_EQ(out.diags[0].detail, diagWarnActivationCanceled().Detail);
  EXPECT_TRUE(out.state.IsNull());
}

TEST_P(Activation, DeleteDeactivatesAndWaits) {
  if (!shortWaits()) GTEST_SKIP() << "several wait cycles";
  api_.Add({.ActivationID = "atv_1",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  auto out = destroy(activated());
  EXPECT_EQ(errorsOf(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(out.state.IsNull()) << out.state.String();
  auto sent = posted();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].ActivationType.value, "DEACTIVATE");
  EXPECT_EQ(sent[0].Network.value, "STAGING");
  EXPECT_EQ(sent[0].PropertyVersion, 3);
  // The read after the request (ZONE_1), then one cycle to ACTIVE.
  EXPECT_EQ(requests("GET", kActivations + "/atv_2").size(), 2u);
}

TEST_P(Activation, DeleteWaitsForAPendingDeactivationAndItsTimeOutIsAnError) {
  api_.Add({.ActivationID = "atv_1",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  api_.Add({.ActivationID = "atv_2",
            .ActivationType = "DEACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "PENDING"},
           {"PENDING"});
  Value prior = activated().WithAttr(
      "timeouts", value(R"({"timeouts":{"default":"200ms"}})").GetAttr("timeouts"));
  auto out = destroy(prior);
  EXPECT_EQ(errorsOf(out.diags),
            std::vector<std::string>{"activation context terminated: context deadline exceeded"});
  EXPECT_TRUE(posted().empty());
  EXPECT_FALSE(out.state.IsNull());
}

TEST_P(Activation, ReadFollowsTheActivationInForce) {
  api_.Add({.ActivationID = "atv_1",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  api_.Add({.ActivationID = "atv_2",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 4,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  api_.Add({.ActivationID = "atv_3",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 4,
            .Network = "PRODUCTION",
            .Status = "ACTIVE"});
  auto out = read(activated().WithAttr("network", Value::String("prod")));
  ASSERT_EQ(errorsOf(out.diags), std::vector<std::string>{});
  EXPECT_EQ(text(out.state, "network"), "PRODUCTION");
  EXPECT_EQ(text(out.state, "id"), "prp_1:PRODUCTION");
  EXPECT_EQ(text(out.state, "activation_id"), "atv_3");

  out = read(activated());
  EXPECT_EQ(text(out.state, "version"), "4");
  EXPECT_EQ(text(out.state, "activation_id"), "atv_2");

  // Deactivated later on staging: the resource is gone, without an error.
  api_.Add({.ActivationID = "atv_4",
            .ActivationType = "DEACTIVATE",
            .PropertyVersion = 4,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  out = read(activated());
  EXPECT_EQ(errorsOf(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(out.state.IsNull()) << out.state.String();
}

TEST_P(Activation, UpdateRefusesANoteChangeOfAnActivationThatStays) {
  api_.Add({.ActivationID = "atv_1",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  Value prior = activated().WithAttr("note", Value::String("first"));
  auto out = apply(prior, R"({"property_id":"prp_1","version":3,"contact":["a@example.com"],
                              "note":"second"})");
  EXPECT_EQ(errorsOf(out.diags),
            std::vector<std::string>{"cannot update activation attribute note after creation"});
  EXPECT_TRUE(posted().empty());
  if (GetParam() == Mode::InProcess) {
    // Only the rule check and the two reads went out.
    EXPECT_EQ(server_->Count(), 3u);
  }

  // Only the contact changes: no request, the stored activation again.
  server_->Reset();
  out = apply(activated(), R"({"property_id":"prp_1","version":3,"contact":["b@example.com"]})");
  EXPECT_EQ(errorsOf(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(text(out.state, "activation_id"), "atv_1");
}

TEST_P(Activation, UpdateActivatesANewVersionOrADeactivatedOne) {
  if (!shortWaits()) GTEST_SKIP() << "several wait cycles";
  api_.Add({.ActivationID = "atv_1",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  auto out =
      apply(activated(), R"({"property_id":"prp_1","version":4,"contact":["a@example.com"]})");
  ASSERT_EQ(errorsOf(out.diags), std::vector<std::string>{});
  auto sent = posted();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].PropertyVersion, 4);
  EXPECT_EQ(text(out.state, "version"), "4");
  EXPECT_EQ(text(out.state, "activation_id"), "atv_2");
  EXPECT_EQ(text(out.state, "id"), "prp_1:STAGING");

  // The same version, shown DEACTIVATED although an old ACTIVATE record is in effect.
  server_->Reset();
  api_.SetVersionStatus("DEACTIVATED");
  out = apply(activated(), R"({"property_id":"prp_1","version":3,"contact":["a@example.com"]})");
  ASSERT_EQ(errorsOf(out.diags), std::vector<std::string>{});
  ASSERT_EQ(posted().size(), 1u);
  EXPECT_EQ(posted()[0].PropertyVersion, 3);
}

TEST_P(Activation, DataSourceReportsTheVersionsRecord) {
  api_.SetActivationErrors(R"([{"type":"t","title":"Broken","detail":"d","statusCode":500}])");
  api_.Add({.ActivationID = "atv_off",
            .ActivationType = "DEACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "ACTIVE",
            .Note = "off",
            .NotifyEmails = {"b@example.com", "a@example.com"}});
  api_.Add({.ActivationID = "atv_1",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  auto out = readData(R"({"property_id":"1","version":3})");
  ASSERT_EQ(errorsOf(out.diags), std::vector<std::string>{});
  EXPECT_EQ(text(out.state, "id"), "prp_1:STAGING");
  EXPECT_EQ(text(out.state, "activation_id"), "atv_off");
  EXPECT_EQ(text(out.state, "status"), "ACTIVE");
  EXPECT_EQ(text(out.state, "note"), "off");
  EXPECT_EQ(out.state.GetAttr("contact").Elements().size(), 2u);
  EXPECT_TRUE(text(out.state, "errors").starts_with("API error: \n{\n\t\"type\": \"t\",\n"))
      << text(out.state, "errors");

  out = readData(R"({"property_id":"prp_1","version":3,"network":"production"})");
  EXPECT_EQ(errorsOf(out.diags),
            std::vector<std::string>{"there is no active version on PRODUCTION network"});
}

INSTANTIATE_TEST_SUITE_P(Hosts, Activation, ::testing::Values(Mode::InProcess, Mode::TestHost),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                           return info.param == Mode::InProcess ? "InProcess" : "TestHost";
                         });

}  // namespace
}  // namespace providers::property
