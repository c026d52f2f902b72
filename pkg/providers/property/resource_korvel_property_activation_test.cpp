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
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/property/activation.h"
#include "pkg/providers/property/provider.h"

namespace providers::property {
namespace {

namespace tf = sdk::tfprotov5;
using korvel::testing::Errors;
using korvel::testing::Serving;
using korvel::testing::Str;
using sdk::values::Value;
using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;
using session::testing::RecordedRequest;

// The tests use this one name for the resource and for the data source, and SetUp checks that the
// provider serves both.
constexpr char kPropertyActivationType[] = "korvel_property_activation";
const std::string kPropertyActivationActivations = "/vobo/v1/properties/prp_1/activations";

// Reads a file below the activation folder of KORVEL_PROPERTY_TESTDATA, a macro that has to be
// defined when this compiles. A missing file is recorded as a test failure but does not end the
// test; the caller then gets an empty string.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_PROPERTY_TESTDATA) + "/activation/" + name);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A marshalling error is recorded as a test failure and the text is returned all the same, since
// EXPECT does not leave the function.
template <class T>
std::string propertyActivationMarshal(const T& v) {
  auto [text, err] = base::json::Marshal(v);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return text;
}

// The activations of prp_1. Every read of one activation moves it one status along its
// progression; new requests start PENDING and then take the configured progression.
class FakeActivations {
 public:
  // Seeds an activation as if it had been requested earlier. The property identifier is
  // overwritten and blank dates take the next stamp, so the order of seeding is also the order of
  // dates: in a new fake the first Add gets 00:00:01 for both dates, the second 00:00:02. Without
  // a next list, reads leave the status as seeded.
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
      // An identifier that matches no entry changes nothing and raises no failure.
      if (e.a.ActivationID == id) e.next = next;
    }
  }
  // Drops the activations but keeps the progression, rules, version status, errors and clock. As a
  // POST numbers by the size of the list, the next request is atv_1 again.
  void Clear() {
    std::lock_guard lock(mu_);
    list_.clear();
  }
  // The list is copied into an activation at its POST, so a change reaches later requests; SetNext
  // alters one that exists. A list of one, such as PENDING alone, holds a request in that status
  // until SetNext replaces it.
  void SetProgression(std::deque<std::string> p) {
    std::lock_guard lock(mu_);
    progression_ = std::move(p);
  }
  void SetRules(std::string body) {
    std::lock_guard lock(mu_);
    rules_ = std::move(body);
  }
  // The same status is reported for staging and production, whichever version number is asked for.
  void SetVersionStatus(std::string status) {
    std::lock_guard lock(mu_);
    version_status_ = std::move(status);
  }
  // The text is pasted into the answer unparsed, so it has to be valid JSON by itself. An empty
  // string leaves the "errors" key out.
  void SetActivationErrors(std::string errors_json) {
    std::lock_guard lock(mu_);
    activation_errors_ = std::move(errors_json);
  }

  // The property's routes on the fake API.
  void Install(FakeAPI& api) {
    // The handlers keep the this pointer, so this object has to outlive the server. The fixture
    // ensures it by declaring api_ before server_, as members are destroyed in reverse order.
    const std::string versions = "/vobo/v1/properties/prp_1/versions/";
    // Listing shows the current statuses without advancing them; the read of a single activation
    // below does that.
    api.Handle("GET", kPropertyActivationActivations,
               locked([this](const Call&, FakeResponse& out) { out.JSON(listBody(all())); }));
    api.Handle("GET", kPropertyActivationActivations + "/{activationId}",
               locked([this](const Call& c, FakeResponse& out) {
                 for (auto& e : list_) {
                   if (e.a.ActivationID != c.Param("activationId")) continue;
                   // With ZONE_1 and ACTIVE ahead, the first read answers ZONE_1 and drops it; the
                   // second answers ACTIVE and keeps it, being the last one, for later reads. Such
                   // a read also takes a new date, even when the status repeats.
                   if (!e.next.empty()) {
                     e.a.Status = e.next.front();
                     e.a.UpdateDate = stamp();
                     if (e.next.size() > 1) e.next.pop_front();
                   }
                   return out.JSON(listBody({e.a}));
                 }
                 notFound(out);
               }));
    api.Handle("POST", kPropertyActivationActivations,
               locked([this](const Call& c, FakeResponse& out) {
                 // What the body holds is kept, while identifier, status, property and dates are
                 // set here. The number is the size of the list plus one: after two seeded
                 // activations the request becomes atv_3.
                 vobo::Activation a;
                 EXPECT_EQ(base::json::Unmarshal(c.Request.Body, a), nullptr) << c.Request.Body;
                 a.ActivationID = "atv_" + std::to_string(list_.size() + 1);
                 a.Status = "PENDING";
                 a.PropertyID = "prp_1";
                 a.SubmitDate = a.UpdateDate = stamp();
                 list_.push_back({a, progression_});
                 // The answer has no activation in it, just a link that ends in the new
                 // identifier, such as .../activations/atv_3. The list has already taken its copy
                 // of a, so the identifier can still be read here.
                 out.JSON(base::Sprintf(R"({"activationLink":"%s/%s"})",
                                        kPropertyActivationActivations, a.ActivationID),
                          201);
               }));
    // Names version 3 as the latest, the version that kCreate and activated() use by default.
    api.Reply("GET", versions + "latest",
              R"({"propertyId":"prp_1","versions":{"items":[{"propertyVersion":3}]}})");
    api.Handle("GET", versions + "{version}/rules",
               locked([this](const Call&, FakeResponse& out) { out.JSON(rules_); }));
    // The number from the path is echoed without quotes, so whichever number is asked for appears
    // to exist. The two statuses go through %q, which adds their quotes.
    api.Handle("GET", versions + "{version}", locked([this](const Call& c, FakeResponse& out) {
                 out.JSON(base::Sprintf(
                     R"({"propertyId":"prp_1","versions":{"items":[{"propertyVersion":%s,)"
                     R"("stagingStatus":%q,"productionStatus":%q}]}})",
                     c.Param("version"), version_status_, version_status_));
               }));
  }

 private:
  // An activation and the statuses still ahead of it. An empty next means that reads leave the
  // activation as it is.
  struct entry {
    vobo::Activation a;
    std::deque<std::string> next;
  };
  // Gives the entries in the order they were added, not sorted by date. It reads list_ without
  // locking, because the route handler that calls it is already wrapped with mu_, and a std::mutex
  // cannot be taken twice by one thread.
  std::vector<vobo::Activation> all() const {
    std::vector<vobo::Activation> out;
    for (const auto& e : list_) out.push_back(e.a);
    return out;
  }
  // Builds the same envelope for the list and for a single read, so configured errors appear in
  // both: {"errors":[...],"activations":...}.
  std::string listBody(const std::vector<vobo::Activation>& items) const {
    std::string body = propertyActivationMarshal(vobo::ActivationItems{items});
    std::string errors =
        activation_errors_.empty() ? "" : R"("errors":)" + activation_errors_ + ",";
    return "{" + errors + R"("activations":)" + body + "}";
  }
  // Dates that grow with every change, so that later changes sort later.
  std::string stamp() {
    // The caller must hold mu_, as Add does; locking here would deadlock. A tick is one second, so
    // clock_ at 3661 gives 01:01:01, and the zero padding lets dates be compared as plain text.
    ++clock_;
    return base::Sprintf("2024-01-01T%02d:%02d:%02dZ", clock_ / 3600, clock_ / 60 % 60,
                         clock_ % 60);
  }
  static void notFound(FakeResponse& out) {
    out.JSON(R"({"type":"not_found","title":"Not Found","statusCode":404})", 404);
  }
  // Ties a handler to mu_, so that requests and the setters called by a test take turns on the
  // shared fields.
  FakeAPI::RouteHandler locked(FakeAPI::RouteHandler f) {
    return session::testing::Locked(mu_, std::move(f));
  }

  // Guards the fields below, which are reached both by the test through the setters and by the
  // server through the handlers.
  std::mutex mu_;
  std::vector<entry> list_;
  // By default a request needs two reads to take effect: one shows ZONE_1, the next ACTIVE. Tests
  // that count reads rely on this.
  std::deque<std::string> progression_ = {"ZONE_1", "ACTIVE"};
  // This tree carries no errors and no warnings, so the rule check lets an activation pass unless
  // a test calls SetRules.
  std::string rules_ =
      R"({"propertyId":"prp_1","propertyVersion":3,"rules":{"name":"default","options":{}}})";
  std::string version_status_ = "ACTIVE";
  std::string activation_errors_;
  // Clear does not set this back, so dates keep growing across the cases of a test.
  int clock_ = 0;
};

// Keeps the summaries, in the order reported; errors are collected separately with Errors().
std::vector<std::string> warningsOf(const tf::Diagnostics& diags) {
  std::vector<std::string> out;
  for (const auto& d : diags) {
    if (d.severity == tf::Diagnostic::Severity::kWarning) out.push_back(d.summary);
  }
  return out;
}

// What a step left behind. A null state means that the resource does not exist; after a failed
// plan the state is just a default Value and says nothing.
struct PropertyActivationOutcome {
  Value state;
  tf::Diagnostics diags;
};

// A test gets its own fake server, provider and harnesses, and runs once for each way of serving
// the provider. The poll intervals are globals outside the fixture, so SetUp saves them and
// TearDown puts them back.
class Activation : public ::testing::TestWithParam<Serving> {
 protected:
  void SetUp() override {
    // Saved before any step that can fail or skip: GoogleTest runs TearDown even then, and
    // TearDown would otherwise write zero or stale durations into the globals.
    saved_ = {activationPollInterval, activationPollMinimum};
    activationPollInterval = base::time::Millisecond;
    activationPollMinimum = base::time::Millisecond;
    server_ = FakeAPI::Start();
    ASSERT_NE(server_, nullptr);
    api_.Install(*server_);
    auto [provider, err] = korvel::testing::ProviderHarness::Start({.serving = GetParam(),
                                                                    .api = server_.get(),
                                                                    .subproviders = {Subprovider()},
                                                                    .cache_enabled = true});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider_ = std::move(provider);
    // After this skip res_ and data_ stay null. That does no harm, because the test body does not
    // run and TearDown may reset null pointers.
    if (!provider_->ServesResource(kPropertyActivationType) ||
        !provider_->ServesDataSource(kPropertyActivationType)) {
      GTEST_SKIP() << "the provider binary does not serve " << kPropertyActivationType;
    }
    // The resource's departures from the host's rules: the property identifier planned with
    // its prefix; the optional and computed `rule_errors` and `rule_warnings` blocks planned
    // unknown (the legacy type system's reading).
    res_ = std::make_unique<korvel::testing::ResourceHarness>(
        *provider_, kPropertyActivationType,
        std::vector<std::string>{"property_id", "rule_errors", "rule_warnings"});
    data_ =
        std::make_unique<korvel::testing::DataSourceHarness>(*provider_, kPropertyActivationType);
  }

  void TearDown() override {
    // The harnesses were built on *provider_, so they go before it. The intervals are restored
    // last, once the provider that polls with them is gone.
    res_.reset();
    data_.reset();
    provider_.reset();
    activationPollInterval = saved_.first;
    activationPollMinimum = saved_.second;
  }

  // The binary waits at its production pace; tests that need several cycles run in process.
  bool shortWaits() const { return true; }

  Value null() const { return res_->Null(); }
  // Serves for prior states as well as configurations, so the JSON may also set computed
  // attributes such as activation_id.
  Value value(std::string_view json) const { return res_->Config(json); }

  // Plan and apply; the diagnostics of both.
  PropertyActivationOutcome apply(const Value& prior, std::string_view config_json) {
    PropertyActivationOutcome out;
    Value config = value(config_json);
    auto plan = res_->Plan(prior, config, std::string(config_json));
    out.diags = plan.resp.diagnostics;
    // A plan with errors is not applied, just as Terraform would stop there. Otherwise the plan's
    // diagnostics come first and those of the apply follow.
    if (!Errors(out.diags).empty()) return out;
    auto applied = res_->Apply(prior, plan, config, std::string(config_json));
    out.diags.insert(out.diags.end(), applied.diagnostics.begin(), applied.diagnostics.end());
    out.state = res_->Decode(applied.new_state);
    return out;
  }
  // No configuration takes part in a destroy, so settings that the deletion needs, such as a
  // time-out, have to be in prior.
  PropertyActivationOutcome destroy(const Value& prior) {
    auto applied = res_->Destroy(prior, "destroy");
    return {res_->Decode(applied.new_state), applied.diagnostics};
  }
  PropertyActivationOutcome read(const Value& state) {
    auto resp = res_->ReadRaw(state);
    return {res_->Decode(resp.new_state), resp.diagnostics};
  }
  PropertyActivationOutcome readData(std::string_view config_json) {
    auto r = data_->Read(config_json);
    return {r.state, r.diags};
  }

  // Runs the step on a thread of its own and sends Terraform's stop once the step waits for the
  // activation: a second read of it, so the read that follows the request has been answered.
  // Nothing else ends that wait, since the activation stays as it is. What the step returned.
  PropertyActivationOutcome stoppedDuringWait(const std::string& activation_id,
                                              std::function<PropertyActivationOutcome()> step) {
    // Both globals are written before the step's thread starts and again after get() has returned,
    // so they do not change under a running in-process wait. With cycles of 20 ms, the 2 ms
    // polling below can notice the second read well before a third is due.
    activationPollInterval = base::time::Millisecond * 20;
    activationPollMinimum = base::time::Millisecond * 20;
    const std::string path = kPropertyActivationActivations + "/" + activation_id;
    auto pending = std::async(std::launch::async, std::move(step));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (requests("GET", path).size() < 2 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A failure here must not end the function: the step still has to be stopped and collected and
    // the intervals set back.
    EXPECT_GE(requests("GET", path).size(), 2u) << "no wait for " << activation_id;
    provider_->StopProvider();
    // A step that does not react to the stop is reported after 20 seconds, but get() below still
    // blocks until the step returns by itself.
    if (pending.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the stop did not end the wait";
    }
    auto out = pending.get();
    activationPollInterval = base::time::Millisecond;
    activationPollMinimum = base::time::Millisecond;
    return out;
  }

  // Tests call server_->Reset() before a step to count that step's requests alone.
  std::vector<RecordedRequest> requests(std::string_view method, std::string_view path) const {
    return server_->RequestsTo(std::string(method), std::string(path));
  }
  // Decodes the activation requests so that tests can compare fields instead of JSON text.
  std::vector<vobo::Activation> posted() const {
    std::vector<vobo::Activation> out;
    for (auto& r : requests("POST", kPropertyActivationActivations)) {
      vobo::Activation a;
      EXPECT_EQ(base::json::Unmarshal(r.Body, a), nullptr) << r.Body;
      out.push_back(a);
    }
    return out;
  }

  // The state that a finished create of version 3 on staging leaves.
  Value activated(int version = 3, const std::string& id = "atv_1") {
    // This makes a state and nothing else: the fake does not know the activation unless the test
    // has added it or an earlier step has requested it. Most tests therefore seed atv_1 to match.
    return value(base::Sprintf(
        R"({"id":"prp_1:STAGING","property_id":"prp_1","property":null,"version":%d,)"
        R"("network":"STAGING","contact":["a@example.com"],"status":"ACTIVE",)"
        R"("activation_id":%q,"errors":"","warnings":"","auto_acknowledge_rule_warnings":true})",
        version, id));
  }

  // The interval comes first and the minimum second, the order in which SetUp fills the pair and
  // TearDown reads it.
  std::pair<base::time::Duration, base::time::Duration> saved_;
  FakeActivations api_;
  std::unique_ptr<FakeAPI> server_;
  std::unique_ptr<korvel::testing::ProviderHarness> provider_;
  std::unique_ptr<korvel::testing::ResourceHarness> res_;
  std::unique_ptr<korvel::testing::DataSourceHarness> data_;
};

// Two values are filled in by the resource: the bare "1" is stored as prp_1, and the missing
// network becomes STAGING.
constexpr char kCreate[] = R"({"property_id":"1","version":3,"contact":["a@example.com"]})";

// The cases share one fake. The staging activation atv_1 is still listed when the prod case runs,
// so that request becomes atv_2, and the staging record must not be adopted for production.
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
    // Forgets the recorded requests so that the counts below belong to this case; the routes and
    // the activations stay.
    server_->Reset();
    auto out = apply(null(), c.config);
    ASSERT_EQ(Errors(out.diags), std::vector<std::string>{}) << c.name;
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
    EXPECT_EQ(requests("GET", kPropertyActivationActivations + "/" + id).size(), 2u) << c.name;

    // The identifier is built from the API's name of the network, while the network attribute
    // keeps the configured spelling: for prod these are prp_1:PRODUCTION and prod.
    EXPECT_EQ(Str(out.state, "id"), "prp_1:" + c.network) << c.name;
    EXPECT_EQ(Str(out.state, "property_id"), "prp_1") << c.name;
    EXPECT_EQ(Str(out.state, "status"), "ACTIVE") << c.name;
    EXPECT_EQ(Str(out.state, "activation_id"), id) << c.name;
    EXPECT_EQ(Str(out.state, "version"), "3") << c.name;
    EXPECT_EQ(Str(out.state, "network"), c.stored_network) << c.name;
    EXPECT_EQ(Str(out.state, "errors"), "") << c.name;
  }
}

// An active record is adopted when it is the latest one for the version and network. If a
// deactivation follows it, pending or in effect, a new request has to go out; with two records
// seeded it becomes atv_3 and passes ZONE_1 on its way to ACTIVE.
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
    // Added second, so it carries the later date and counts as the latest record.
    if (c.type == "DEACTIVATE") {
      api.Add({.ActivationID = "atv_off",
               .ActivationType = "DEACTIVATE",
               .PropertyVersion = 3,
               .Network = "STAGING",
               .Status = c.status});
    }
    server_->Reset();
    auto out = apply(null(), kCreate);
    ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
    EXPECT_EQ(posted().size(), c.wants_request ? 1u : 0u);
    EXPECT_EQ(Str(out.state, "status"), "ACTIVE");
    EXPECT_EQ(Str(out.state, "id"), "prp_1:STAGING");
    if (!c.wants_request) {
      EXPECT_EQ(Str(out.state, "activation_id"), "atv_old");
      // No wait: not a single read of the activation.
      EXPECT_TRUE(requests("GET", kPropertyActivationActivations + "/atv_old").empty());
    }
    // The fake lives on between cases, so records left here would be listed beside the seeds of
    // the next case.
    api_.Clear();
  }
}

// The rule check comes before the other steps: with errors in the tree, the list of activations is
// not read, no request is sent and no state is stored. The summary is compared in full, so the
// tabs, the order of keys and blank or zero values such as "status_code": 0 are fixed by this
// test.
TEST_P(Activation, RuleErrorsStopTheActivation) {
  api_.SetRules(fixture("rules_with_errors.json"));
  auto out = apply(null(), kCreate);
  auto errs = Errors(out.diags);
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
  EXPECT_TRUE(requests("GET", kPropertyActivationActivations).empty());
  EXPECT_TRUE(out.state.IsNull()) << out.state.String();
}

TEST_P(Activation, CreateTimeOutFailsAndARetryAdoptsThePendingActivation) {
  // PENDING alone does not advance, so the 300 ms time-out of the configuration is what ends the
  // wait.
  api_.SetProgression({"PENDING"});
  auto out = apply(null(),
                   R"({"property_id":"1","version":3,"contact":["a@example.com"],
                       "timeouts":{"default":"300ms"}})");
  ASSERT_EQ(Errors(out.diags), std::vector<std::string>{"Timeout waiting for activation status"});
  EXPECT_EQ(warningsOf(out.diags), std::vector<std::string>{});
  // The error is the first diagnostic, since exactly one error and no warnings were reported.
  EXPECT_EQ(out.diags[0].detail, diagErrActivationTimeout().Detail);
  EXPECT_TRUE(out.state.IsNull()) << out.state.String();
  EXPECT_EQ(posted().size(), 1u);

  if (!shortWaits()) return;
  // The pending request goes on to ACTIVE at its next read.
  api_.SetNext("atv_1", {"ACTIVE"});
  server_->Reset();
  // The prior state is null again, because the failed create stored nothing. The retry therefore
  // has to find atv_1 through the API, wait for it and send no request of its own.
  auto again = apply(null(), kCreate);
  EXPECT_EQ(Errors(again.diags), std::vector<std::string>{});
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(Str(again.state, "activation_id"), "atv_1");
}

// Terraform's stop (one Ctrl-C) while an apply waits for its activation: the apply fails with
// the cancellation error, and the next apply waits for the same activation instead of asking
// for another.
TEST_P(Activation, StopEndsAWaitWithAnErrorAndTheNextApplyAdoptsTheActivation) {
  struct Case {
    std::string name;
    bool update;
    std::string config, pending_id;
  } cases[] = {
      {"create", false, kCreate, "atv_1"},
      {"update to another version", true,
       R"({"property_id":"prp_1","version":4,"contact":["a@example.com"]})", "atv_2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the list restarts the numbering, on which pending_id depends: the create asks for
    // atv_1, whereas the update case seeds atv_1 and asks for atv_2.
    api_.Clear();
    server_->Reset();
    if (c.update) {
      api_.Add({.ActivationID = "atv_1",
                .ActivationType = "ACTIVATE",
                .PropertyVersion = 3,
                .Network = "STAGING",
                .Status = "ACTIVE"});
    }
    Value prior = c.update ? activated() : null();
    api_.SetProgression({"PENDING"});
    auto out = stoppedDuringWait(c.pending_id, [&] { return apply(prior, c.config); });
    ASSERT_EQ(Errors(out.diags),
              std::vector<std::string>{"Operation canceled while waiting for activation status"});
    EXPECT_EQ(warningsOf(out.diags), std::vector<std::string>{});
    EXPECT_EQ(out.diags[0].detail, diagErrActivationCanceled().Detail);
    // A failed create leaves no state, while a failed update keeps the resource that was there.
    if (c.update) {
      EXPECT_EQ(Str(out.state, "id"), "prp_1:STAGING");
    } else {
      EXPECT_TRUE(out.state.IsNull()) << out.state.String();
    }
    ASSERT_EQ(posted().size(), 1u);

    // The pending activation reaches ACTIVE at its next read; the next apply (after the refresh
    // Terraform makes of what the failed one left) waits for it.
    api_.SetNext(c.pending_id, {"ACTIVE"});
    Value again_prior = out.state;
    if (c.update) {
      auto refreshed = read(out.state);
      ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
      again_prior = refreshed.state;
    }
    server_->Reset();
    // The same provider_ serves this apply after its stop, so a stop has to end the calls in
    // progress without cancelling those that come later.
    auto again = apply(again_prior, c.config);
    ASSERT_EQ(Errors(again.diags), std::vector<std::string>{});
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(Str(again.state, "activation_id"), c.pending_id);
    EXPECT_EQ(Str(again.state, "status"), "ACTIVE");
    EXPECT_EQ(Str(again.state, "id"), "prp_1:STAGING");
  }
}

// A stop during the deactivation's wait: an error, so the resource stays in the state while the
// deactivation runs on; the next destroy waits for that deactivation.
TEST_P(Activation, StopDuringADeleteKeepsTheResourceAndTheNextDestroyWaits) {
  api_.Add({.ActivationID = "atv_1",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  api_.SetProgression({"PENDING"});
  // With atv_1 seeded, the deactivation that the destroy requests becomes atv_2.
  auto out = stoppedDuringWait("atv_2", [&] { return destroy(activated()); });
  // The deletion words a cancelled wait differently from create and update, which report
  // "Operation canceled while waiting for activation status".
  EXPECT_EQ(Errors(out.diags),
            std::vector<std::string>{"activation context terminated: context canceled"});
  EXPECT_FALSE(out.state.IsNull());
  EXPECT_EQ(Str(out.state, "property_id"), "prp_1");
  ASSERT_EQ(posted().size(), 1u);

  api_.SetNext("atv_2", {"ACTIVE"});
  server_->Reset();
  // Starts from the state that the failed destroy returned, so that state has to hold enough for
  // the deletion to be tried again.
  auto again = destroy(out.state);
  EXPECT_EQ(Errors(again.diags), std::vector<std::string>{});
  EXPECT_TRUE(again.state.IsNull()) << again.state.String();
  EXPECT_TRUE(posted().empty());
}

// The version in the state is active, so the deletion has to send a DEACTIVATE request for the
// state's version and network and wait until that request is ACTIVE. Only then is the state null.
TEST_P(Activation, DeleteDeactivatesAndWaits) {
  if (!shortWaits()) GTEST_SKIP() << "several wait cycles";
  api_.Add({.ActivationID = "atv_1",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  auto out = destroy(activated());
  EXPECT_EQ(Errors(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(out.state.IsNull()) << out.state.String();
  auto sent = posted();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].ActivationType.value, "DEACTIVATE");
  EXPECT_EQ(sent[0].Network.value, "STAGING");
  EXPECT_EQ(sent[0].PropertyVersion, 3);
  // The read after the request (ZONE_1), then one cycle to ACTIVE.
  EXPECT_EQ(requests("GET", kPropertyActivationActivations + "/atv_2").size(), 2u);
}

// The deactivation is already pending, so the destroy must wait for it and send nothing. Its list
// holds PENDING alone, which leaves the time-out as the way out, and the resource stays in the
// state.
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
  // The time-out is placed in the prior state, where a destroy can find it. Parsing it as part of
  // a whole object and then taking the attribute gives it the type of the schema.
  Value prior = activated().WithAttr(
      "timeouts", value(R"({"timeouts":{"default":"200ms"}})").GetAttr("timeouts"));
  auto out = destroy(prior);
  EXPECT_EQ(Errors(out.diags),
            std::vector<std::string>{"activation context terminated: context deadline exceeded"});
  EXPECT_TRUE(posted().empty());
  EXPECT_FALSE(out.state.IsNull());
}

// The state handed in names version 3 and atv_1 each time, yet the answer comes from the latest
// record on the state's network: atv_3 for production, and for staging atv_2, which was seeded
// after atv_1.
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
  ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
  // The stored spelling stays while it names the same network.
  EXPECT_EQ(Str(out.state, "network"), "prod");
  EXPECT_EQ(Str(out.state, "id"), "prp_1:PRODUCTION");
  EXPECT_EQ(Str(out.state, "activation_id"), "atv_3");

  out = read(activated());
  EXPECT_EQ(Str(out.state, "version"), "4");
  EXPECT_EQ(Str(out.state, "activation_id"), "atv_2");

  // Deactivated later on staging: the resource is gone, without an error.
  api_.Add({.ActivationID = "atv_4",
            .ActivationType = "DEACTIVATE",
            .PropertyVersion = 4,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  out = read(activated());
  EXPECT_EQ(Errors(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(out.state.IsNull()) << out.state.String();
}

// Version and network stay the same, so the activation stays too, and a new note could not reach
// it. The update reports that as an error instead of storing a note that the API does not have.
TEST_P(Activation, UpdateRefusesANoteChangeOfAnActivationThatStays) {
  api_.Add({.ActivationID = "atv_1",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  Value prior = activated().WithAttr("note", Value::String("first"));
  auto out = apply(prior, R"({"property_id":"prp_1","version":3,"contact":["a@example.com"],
                              "note":"second"})");
  EXPECT_EQ(Errors(out.diags),
            std::vector<std::string>{"cannot update activation attribute note after creation"});
  EXPECT_TRUE(posted().empty());
  if (GetParam() == Serving::InProcess) {
    // Only the rule check and the two reads went out.
    EXPECT_EQ(server_->Count(), 3u);
  }

  // Only the contact changes: no request, the stored activation again.
  server_->Reset();
  // Unlike the note, a changed contact is accepted although nothing is sent.
  out = apply(activated(), R"({"property_id":"prp_1","version":3,"contact":["b@example.com"]})");
  EXPECT_EQ(Errors(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(Str(out.state, "activation_id"), "atv_1");
}

// The three updates start from activated(), not from the state before them, while the fake keeps
// its list throughout. The requests are therefore numbered atv_2, atv_3 and atv_4.
TEST_P(Activation, UpdateActivatesANewVersionOrADeactivatedOne) {
  if (!shortWaits()) GTEST_SKIP() << "several wait cycles";
  api_.Add({.ActivationID = "atv_1",
            .ActivationType = "ACTIVATE",
            .PropertyVersion = 3,
            .Network = "STAGING",
            .Status = "ACTIVE"});
  auto out =
      apply(activated(), R"({"property_id":"prp_1","version":4,"contact":["a@example.com"]})");
  ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
  auto sent = posted();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].PropertyVersion, 4);
  EXPECT_EQ(Str(out.state, "version"), "4");
  EXPECT_EQ(Str(out.state, "activation_id"), "atv_2");
  EXPECT_EQ(Str(out.state, "id"), "prp_1:STAGING");

  // The same version, shown DEACTIVATED although an old ACTIVATE record is in effect: an update
  // of another attribute activates it again, which its plan cannot know.
  server_->Reset();
  api_.SetVersionStatus("DEACTIVATED");
  // With an identical configuration the plan stays empty even though the API reports the version
  // as DEACTIVATED. The extra contact in the next step is what makes an update run.
  res_->ExpectNoChange(activated(),
                       value(R"({"property_id":"prp_1","version":3,"contact":["a@example.com"]})"),
                       "unchanged");
  out = apply(activated(),
              R"({"property_id":"prp_1","version":3,"contact":["a@example.com","b@example.com"]})");
  ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
  ASSERT_EQ(posted().size(), 1u);
  EXPECT_EQ(posted()[0].PropertyVersion, 3);
  EXPECT_EQ(Str(out.state, "activation_id"), "atv_3");
  EXPECT_EQ(Str(out.state, "id"), "prp_1:STAGING");

  // Another network: a new activation there, under an identifier that names it.
  server_->Reset();
  out = apply(activated(), R"({"property_id":"prp_1","version":3,"network":"PRODUCTION",
                               "contact":["a@example.com"]})");
  ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
  ASSERT_EQ(posted().size(), 1u);
  EXPECT_EQ(posted()[0].Network.value, "PRODUCTION");
  EXPECT_EQ(Str(out.state, "activation_id"), "atv_4");
  EXPECT_EQ(Str(out.state, "id"), "prp_1:PRODUCTION");
}

// The expected record is atv_off, which is listed first but has the earlier date and is a
// deactivation. A lookup that went by the latest date, or by ACTIVATE records alone, would return
// atv_1 and fail here.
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
  ASSERT_EQ(Errors(out.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(out.state, "id"), "prp_1:STAGING");
  EXPECT_EQ(Str(out.state, "activation_id"), "atv_off");
  EXPECT_EQ(Str(out.state, "status"), "ACTIVE");
  EXPECT_EQ(Str(out.state, "note"), "off");
  EXPECT_EQ(out.state.GetAttr("contact").Elements().size(), 2u);
  // Compares the beginning of the text, up to the first key, which fixes the prefix and the tab
  // indentation.
  EXPECT_TRUE(Str(out.state, "errors").starts_with("API error: \n{\n\t\"type\": \"t\",\n"))
      << Str(out.state, "errors");

  // The lower-case name is accepted and reported as PRODUCTION. Both seeds are on staging, so
  // nothing is found; the data source makes that an error, whereas the resource's read just drops
  // the state.
  out = readData(R"({"property_id":"prp_1","version":3,"network":"production"})");
  EXPECT_EQ(Errors(out.diags),
            std::vector<std::string>{"there is no active version on PRODUCTION network"});
}

// Runs the TEST_P bodies above once for each value of BothServings(), which they see as
// GetParam(); ServingName supplies the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Hosts, Activation, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
