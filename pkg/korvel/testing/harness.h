// The product test harness: a provider over the plugin protocol, served in process (the
// framework's server over the products' resources, with a meta whose session reaches a fake
// API) or by the one test provider binary through the test host, and drivers for one resource
// or data source type on it. Every plan and apply is judged by the host's validity rules
// (sdk/framework_tests/plancheck); a departure fails the test with the step's name.
//
//   auto api = session::testing::FakeAPI::Start();
//   auto [provider, err] = ProviderHarness::Start({.serving = GetParam(), .api = api.get(),
//                                                   .subproviders = {Subprovider()}});
//   ResourceHarness cp(*provider, "korvel_cp_code");
//   cp.Run({{.name = "create", .config = R"({"name":"a"})", .state = {{"id", "cpc_1"}},
//            .requests = {"GET /cprg/v1/cpcodes", "POST /cprg/v1/cpcodes"}},
//           {.name = "destroy", .destroy = true, .requests = {}}});
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/errors/errors.h"
#include "pkg/korvel/subprovider.h"
#include "sdk/testing/testhost.h"
#include "sdk/tfprotov5/tfprotov5.h"
#include "sdk/values/value.h"

namespace korvel::testing {

namespace tf = ::sdk::tfprotov5;
using ::sdk::values::Type;
using ::sdk::values::Value;

enum class Serving { InProcess, TestHost };

// For INSTANTIATE_TEST_SUITE_P: both servings, named "InProcess" and "TestHost".
inline auto BothServings() {
  return ::testing::Values(Serving::InProcess, Serving::TestHost);
}
std::string ServingName(const ::testing::TestParamInfo<Serving>& info);

// The test provider binary: the whole provider with sessions speaking plain HTTP and waits
// shortened (KORVEL_TEST_PROVIDER of the build).
std::string TestProviderBinary();

// The error summaries of the diagnostics, in order.
std::vector<std::string> Errors(const tf::Diagnostics& diags);
// Every diagnostic as one line: "error: summary (detail) @path".
std::string DiagText(const tf::Diagnostics& diags);
std::string JoinLines(const std::vector<std::string>& lines);

// An attribute for comparisons: texts as they are, numbers as JSON, booleans as "true" and
// "false"; "<null>", "<unknown>" and "<no object>" for what holds no value.
std::string Str(const Value& obj, std::string_view name);
// The texts of a list or set of texts (empty when null or unknown).
std::vector<std::string> Texts(const Value& obj, std::string_view name);
// A value as JSON text (for whole-state comparisons).
std::string JSONOf(const Value& v);
// The value with each named part unknown, as a configuration holds a value that another
// resource of the same apply makes: a path of attribute names, list or set element indexes (in
// the value's element order) and map keys, dot-separated ("sans.1", "data_centers.0.percent",
// "dataset_fields_ids"). A path the value does not have fails the test.
Value WithUnknown(const Value& v, const std::vector<std::string>& paths);

class ProviderHarness {
 public:
  struct Options {
    Serving serving = Serving::InProcess;
    // The fake API every session talks to (required).
    session::testing::FakeAPI* api = nullptr;
    // In process: the products served. Through the test host the binary serves every product.
    std::vector<std::shared_ptr<Subprovider>> subproviders;
    // In process: whether the meta's cache is on (a cache of the harness's own).
    bool cache_enabled = false;
    // Through the test host: changes to the plugin's environment, after the harness's own
    // (credentials of the fake API in KORVEL_* variables, a HOME of the test's own).
    std::map<std::string, std::optional<std::string>> env;
    // Through the test host: whether Start configures the provider with an empty block (the
    // credentials then come from the environment). Off: the test calls Configure itself.
    bool configure = true;
    // Through the test host: whether the harness asks the plugin for its schema. Off: the
    // harness takes the schema from the products linked in process, and the plugin serves every
    // call without having been asked for it, as Terraform 1.6 and later do with a provider that
    // says the call is optional.
    bool schema_from_plugin = true;
  };

  // Starts the provider. Fails with the reason (the plugin's stderr included).
  static base::Result<std::unique_ptr<ProviderHarness>> Start(Options options);
  // Shuts the plugin down and checks, as Shutdown does, failing the test on a problem.
  ~ProviderHarness();

  Serving serving() const { return options_.serving; }
  session::testing::FakeAPI& api() const { return *options_.api; }
  const tf::GetProviderSchemaResponse& schema() const { return schema_; }
  bool ServesResource(const std::string& type) const;
  bool ServesDataSource(const std::string& type) const;
  // The schema block of a resource or data source (an empty block, and a test failure, when
  // the provider does not serve it).
  const tf::Block& ResourceBlock(const std::string& type) const;
  const tf::Block& DataSourceBlock(const std::string& type) const;
  // The attributes of a resource that its schema shows computed only because they have a
  // default, from the products' declarations linked here (the plan checker's `defaulted`).
  std::vector<std::string> DefaultedAttributes(const std::string& type) const;
  // In process: the meta handed to resource functions (for tests that call them directly).
  const std::any& Meta() const { return meta_; }
  // Through the test host: the plugin and its stderr so far ("" in process); after Shutdown,
  // all of it.
  sdk::testhost::Plugin* plugin() const { return plugin_.get(); }
  std::string Stderr() const;
  // The stderr once it holds `text` or the plugin has exited (at most a few seconds): for a
  // line logged while serving a call, which can arrive after the call's answer.
  std::string StderrWith(std::string_view text) const;

  // Through the test host: prepares and configures the provider with the settings as JSON
  // (absent blocks empty); the diagnostics of whichever step failed.
  tf::Diagnostics Configure(std::string_view settings_json);
  // The `config` block of the settings that points at the fake API with the test credentials.
  std::string CredentialsBlock() const;

  // One RPC each, served in process or through the test host; a transport failure fails the
  // test and gives an empty response.
  tf::ValidateResourceTypeConfigResponse ValidateResourceTypeConfig(
      const tf::ValidateResourceTypeConfigRequest& req);
  tf::PlanResourceChangeResponse PlanResourceChange(const tf::PlanResourceChangeRequest& req);
  tf::ApplyResourceChangeResponse ApplyResourceChange(const tf::ApplyResourceChangeRequest& req);
  tf::ReadResourceResponse ReadResource(const tf::ReadResourceRequest& req);
  tf::ImportResourceStateResponse ImportResourceState(const tf::ImportResourceStateRequest& req);
  tf::UpgradeResourceStateResponse UpgradeResourceState(const tf::UpgradeResourceStateRequest& req);
  tf::ValidateDataSourceConfigResponse ValidateDataSourceConfig(
      const tf::ValidateDataSourceConfigRequest& req);
  tf::ReadDataSourceResponse ReadDataSource(const tf::ReadDataSourceRequest& req);
  tf::StopProviderResponse StopProvider();

  // Through the test host: stops the plugin as Terraform does and checks its exit (called by
  // the destructor when the test does not). The plugin and its stderr stay readable.
  base::error Shutdown();

 private:
  ProviderHarness() = default;
  template <class Resp, class Req, class InProc, class Host>
  Resp call(const Req& req, InProc inproc, Host host);

  Options options_;
  std::shared_ptr<tf::ProviderServer> inproc_;
  std::unique_ptr<sdk::testhost::Plugin> plugin_;
  bool stopped_ = false;
  std::string home_;
  std::any meta_;
  tf::GetProviderSchemaResponse schema_;
  // The declarations of what is served: in process the served provider's; through the test host
  // made on first use, since the binary serves the same products' declarations.
  mutable std::shared_ptr<sdk::schema::Provider> declared_;
};

// A product suite's options for a serving: in process the product served, with the waits
// shortened as the test provider binary shortens its own; through the test host `host_env`
// added to the plugin's environment.
ProviderHarness::Options ServedOptions(
    Serving serving, std::shared_ptr<Subprovider> product,
    std::map<std::string, std::optional<std::string>> host_env = {});

// A provider through the test host that every test of a suite shares (one plugin start per
// suite), over a product's fake with an `Install(FakeAPI&)`.
template <class Fake>
struct SuiteProvider {
  Fake fake;
  std::unique_ptr<session::testing::FakeAPI> api;
  std::unique_ptr<ProviderHarness> provider;
  std::string failure;  // why it could not start ("" when it did)
  std::string skip;     // what the binary does not serve ("" when it serves everything asked)

  // Starts the fake API (serving at most `fake_workers` connections at once) and the provider
  // (options.api is set here); the types must be served.
  void Start(ProviderHarness::Options options, const std::vector<std::string>& resources,
             const std::vector<std::string>& data_sources = {}, int fake_workers = 8) {
    api = session::testing::FakeAPI::Start(false, fake_workers);
    if (!api) {
      failure = "the fake API did not start";
      return;
    }
    fake.Install(*api);
    options.api = api.get();
    auto [started, err] = ProviderHarness::Start(std::move(options));
    if (err) {
      failure = base::Text(err);
      return;
    }
    provider = std::move(started);
    for (const auto& t : resources) {
      if (!provider->ServesResource(t)) skip = "the provider binary does not serve " + t;
    }
    for (const auto& t : data_sources) {
      if (!provider->ServesDataSource(t)) skip = "the provider binary does not serve " + t;
    }
  }
  bool ready() const { return failure.empty() && skip.empty(); }
};

// A suite run through both servings (parameterised with `BothServings()`), with one provider a
// serving that its tests share, made by `Suite::start(serving)` (a `SuiteProvider` and what the
// suite adds to it); every test starts from an empty fake and no canned failures. A suite over
// cases too takes `std::tuple<Serving, Case>` as its parameter, and still one provider a serving.
template <class Suite, class Shared, class Param = Serving>
class ServedSuiteOf : public ::testing::TestWithParam<Param> {
 protected:
  static void TearDownTestSuite() {
    for (auto& [serving, shared] : instances_) delete shared;
    instances_.clear();
    shared_ = nullptr;
  }
  void SetUp() override {
    const Serving serving = servingOf(this->GetParam());
    Shared*& slot = instances_[serving];
    if (!slot) slot = Suite::start(serving);
    shared_ = slot;
    ASSERT_EQ(shared_->failure, "");
    if (!shared_->skip.empty()) GTEST_SKIP() << shared_->skip;
    shared_->fake.Reset();
    shared_->api->Reset();
    shared_->api->ClearFailures();
  }

  static Serving servingOf(Serving serving) { return serving; }
  template <class Case>
  static Serving servingOf(const std::tuple<Serving, Case>& param) {
    return std::get<0>(param);
  }

  static inline std::map<Serving, Shared*> instances_;
  static inline Shared* shared_ = nullptr;
};

// A resource type on the provider: configuration from JSON, each step of its life over the
// protocol, and a runner of steps that reads as configuration, expected state and expected
// requests.
class ResourceHarness {
 public:
  // `departures` names the attributes whose planned value may differ from the configuration
  // by design (state functions that normalise, canonical encodings; "(root)" for the whole
  // object); the plan checker's findings on them are dropped. An apply's answer has none: every
  // value the plan knew must be the one answered.
  ResourceHarness(ProviderHarness& provider, std::string type,
                  std::vector<std::string> departures = {});

  const std::string& type() const { return type_; }
  const tf::Block& block() const { return block_; }
  const Type& value_type() const { return value_type_; }
  ProviderHarness& provider() const { return provider_; }

  // The configuration of the JSON, with absent blocks as the host sends them (empty lists and
  // sets); "null" or "" is the null object (a destroy).
  Value Config(std::string_view json) const;
  Value Null() const { return Value::Null(value_type_); }
  // A state from JSON, as stored (absent attributes null).
  Value State(std::string_view json) const;
  tf::DynamicValue Encode(const Value& v) const;
  Value Decode(const tf::DynamicValue& dv) const;

  struct Planned {
    Value value;  // null when the plan failed
    tf::PlanResourceChangeResponse resp;
    std::vector<std::string> errors() const { return Errors(resp.diagnostics); }
  };

  tf::ValidateResourceTypeConfigResponse Validate(const Value& config);
  // Validation, then the plan (Terraform's proposed new state included), checked against the
  // host's rules. A validation error is returned as the plan's diagnostics.
  Planned Plan(const Value& prior, const Value& config, const std::string& name);
  // The apply of the plan; a successful one is checked against it.
  tf::ApplyResourceChangeResponse Apply(const Value& prior, const Planned& planned,
                                        const Value& config, const std::string& name);
  // Plan and apply, both expected to succeed: the new state (the prior one when either failed).
  Value PlanAndApply(const Value& prior, const Value& config, const std::string& name);
  // The errors of the plan, or of the apply when the plan succeeds: for configurations that
  // must fail.
  std::vector<std::string> PlanAndApplyErrors(const Value& prior, const Value& config,
                                              const std::string& name);
  tf::ReadResourceResponse ReadRaw(const Value& state, std::string private_state = {});
  // The read, expected to succeed: the new state.
  Value Read(const Value& state, const std::string& name);
  // A plan of the configuration over the state proposes no change and no replacement.
  void ExpectNoChange(const Value& state, const Value& config, const std::string& name);
  tf::ImportResourceStateResponse ImportRaw(const std::string& id);
  // The import, expected to give one resource, followed by its read: the state read.
  Value Import(const std::string& id, const std::string& name);
  // Plan to the null state and apply; the apply's response.
  tf::ApplyResourceChangeResponse Destroy(const Value& state, const std::string& name);
  tf::UpgradeResourceStateResponse Upgrade(int64_t version, std::string raw_json);

  // What one Terraform command did, with every diagnostic it met in order.
  struct Outcome {
    Value planned;  // null unless the plan succeeded
    Value state;    // the state afterwards (null when the step failed before one existed)
    tf::Diagnostics diags;
    std::vector<std::string> replace;  // the attributes whose change forces a replacement
  };
  // An apply as Terraform runs it: validation, plan and the apply of the plan. It stops at the
  // first error, before applying a plan that forces a replacement (the test sees `replace`),
  // and skips the apply of a plan that changes nothing, as Terraform does, unless
  // `apply_unchanged` is set.
  Outcome Change(const Value& prior, const Value& config, const std::string& name,
                 bool apply_unchanged = false);
  // An apply as Terraform runs one whose configuration takes values made in the same apply:
  // the plan of `at_plan` (the configuration with those values unknown), judged by the host's
  // rules; then the final plan of `config` (the values known), which must keep every value the
  // first plan knew and replace nothing the first plan changed in place (the host's "Provider
  // produced inconsistent final plan"), and the apply of the final plan, judged against it,
  // unless it changes nothing. `planned` is the first plan. It stops at the first error, as
  // Change does.
  Outcome ChangeWithUnknowns(const Value& prior, const Value& at_plan, const Value& config,
                             const std::string& name);
  // A destroy: plan to null and apply.
  Outcome Remove(const Value& prior, const std::string& name);
  // A refresh.
  Outcome Refresh(const Value& state, std::string private_state = {});
  // An import, then the read Terraform makes of what was imported.
  Outcome ImportAndRead(const std::string& id);

  // One step of a resource's life. Exactly one of `config`, `import_id` or `destroy` says
  // what it does; the rest is what must come of it.
  struct Step {
    std::string name;
    std::string config;     // plan and apply this configuration (JSON)
    std::string import_id;  // import this identifier, then read (nothing read is an error)
    bool destroy = false;   // plan to null and apply
    // Expected: the one error summary's beginning (then nothing else is checked but the
    // requests, and the state stays); attribute texts of the new state (Str's forms);
    // "METHOD /path" of the requests the step sent, in order, when given.
    std::string error;
    std::map<std::string, std::string> state;
    std::optional<std::vector<std::string>> requests;
    // After a successful apply: read and plan again, expecting no change (the configuration
    // reaches a steady state).
    bool steady = true;
  };
  // Runs the steps from the null state (or `from`); the state at the end.
  Value Run(const std::vector<Step>& steps, Value from = Value());

  // A list attribute whose element `unknown` another resource of the same apply makes: each
  // case's values configure the list in turn over the state the case starts from (its first
  // value's, for the next case), each through ChangeWithUnknowns, the list planned as configured
  // (only that element unknown) or, with `whole`, unknown as a whole; after each apply the next
  // plan is empty.
  struct UnknownElementCase {
    std::string name;
    std::vector<std::string> values;
    int unknown;
    bool whole;
  };
  void ExpectUnknownElements(const std::string& attr,
                             const std::function<Value(const std::string&)>& config,
                             const std::vector<UnknownElementCase>& cases);

 private:
  void dropDepartures(std::vector<std::string>& problems) const;
  // The plan that starts an outcome: its diagnostics, value and replaced attributes in `out`.
  Planned planOutcome(Outcome& out, const Value& prior, const Value& config,
                      const std::string& name);

  ProviderHarness& provider_;
  std::string type_;
  std::vector<std::string> departures_;
  std::vector<std::string> defaulted_;
  tf::Block block_;
  Type value_type_;
};

// A data source type on the provider.
class DataSourceHarness {
 public:
  DataSourceHarness(ProviderHarness& provider, std::string type);

  struct Result {
    Value state;  // null when validation or the read failed
    tf::Diagnostics diags;
    std::vector<std::string> errors() const { return Errors(diags); }
  };
  Value Config(std::string_view json) const;
  // Validation and read of the configuration.
  Result Read(std::string_view config_json);
  // The read, expected to succeed: the state.
  Value ReadOK(std::string_view config_json, const std::string& name = "");
  // The one error of a failed read (a test failure when there is not exactly one); its
  // summary and detail.
  std::pair<std::string, std::string> ReadError(std::string_view config_json,
                                                const std::string& name = "");

  const tf::Block& block() const { return block_; }
  const Type& value_type() const { return value_type_; }

 private:
  ProviderHarness& provider_;
  std::string type_;
  tf::Block block_;
  Type value_type_;
};

}  // namespace korvel::testing
