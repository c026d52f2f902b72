// CP codes: the rename wait against a loopback fake API, and the resource and data source
// through the test host.
#include "pkg/providers/property/resource_korvel_cp_code.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "apiclient/pkg/tavrix/http.h"
#include "base/json/json.h"
#include "pkg/providers/property/data_korvel_cp_code.h"
#include "pkg/providers/property/env_plugin_test.h"
#include "pkg/providers/property/vobo_errors.h"
#include "sdk/schema/test_support.h"
#include "sdk/testing/testhost.h"
#include "sdk/values/codec.h"
#include "sdk/values/value.h"

namespace providers::property {
namespace {

namespace tf = sdk::tfprotov5;
using sdk::values::Type;
using sdk::values::Value;
using session::testing::FakeResponse;
using session::testing::FakeServer;
using session::testing::RecordedRequest;

constexpr char kResource[] = "korvel_cp_code";
constexpr char kContract[] = "ctr_1-AB";
constexpr char kGroup[] = "grp_99";

std::string readFixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_PROPERTY_TESTDATA) + "/cp_code/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The CP codes of one contract and group (vobo) and the detail of cpc_123 (bryl). A rename
// shows in the vobo answers only after a number of reads of that CP code.
class FakeAPI {
 public:
  FakeAPI() { Reset(); }

  // Back to the fixtures, no rename pending.
  void Reset() {
    std::lock_guard lock(mu_);
    list_ = {};
    detail_ = {};
    auto err = base::json::Unmarshal(readFixture("cp_codes.json"), list_);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    err = base::json::Unmarshal(readFixture("cp_code_detail.json"), detail_);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    pending_.reset();
    visible_after_ = reads_left_ = 0;
    list_status_ = 200;
  }

  // Reads of the renamed CP code that still show the old name.
  void SetRenameVisibleAfter(int reads) {
    std::lock_guard lock(mu_);
    visible_after_ = reads;
  }
  void SetListStatus(int status) {
    std::lock_guard lock(mu_);
    list_status_ = status;
  }

  void Serve(const RecordedRequest& r, FakeResponse& out) {
    std::lock_guard lock(mu_);
    const std::string vobo_path = "/vobo/v1/cpcodes";
    const std::string bryl_path = "/bryl/v1/cpcodes/123";
    if (r.Method == "GET" && r.Path == vobo_path) {
      if (list_status_ != 200) {
        out.JSON(R"({"type":"internal","title":"Internal Server Error","statusCode":500})",
                 list_status_);
        return;
      }
      out.JSON(marshal(list_));
    } else if (r.Method == "GET" && r.Path.starts_with(vobo_path + "/")) {
      std::string id = r.Path.substr(vobo_path.size() + 1);
      for (auto& item : list_.CPCodes.Items) {
        if (item.ID != id && item.ID != "cpc_" + id) continue;
        if (pending_ && item.ID == "cpc_123") {
          if (reads_left_ > 0) {
            --reads_left_;
          } else {
            item.Name = *pending_;
            pending_.reset();
          }
        }
        vobo::GetCPCodesResponse one;
        one.CPCodes.Items = {item};
        out.JSON(marshal(one));
        return;
      }
      out.JSON(R"({"type":"not_found","title":"Not Found","statusCode":404})", 404);
    } else if (r.Method == "POST" && r.Path == vobo_path) {
      vobo::CreateCPCode create;
      EXPECT_EQ(base::json::Unmarshal(r.Body, create), nullptr) << r.Body;
      list_.CPCodes.Items.push_back(
          {.ID = "cpc_900", .Name = create.CPCodeName, .ProductIDs = {create.ProductID}});
      out.JSON(R"({"cpcodeLink":"/vobo/v1/cpcodes/cpc_900?contractId=ctr_1-AB&groupId=grp_99"})",
               201);
    } else if (r.Method == "GET" && r.Path == bryl_path) {
      out.JSON(marshal(detail_));
    } else if (r.Method == "PUT" && r.Path == bryl_path) {
      vobo::UpdateCPCodeRequest update;
      EXPECT_EQ(base::json::Unmarshal(r.Body, update), nullptr) << r.Body;
      pending_ = update.Name;
      reads_left_ = visible_after_;
      vobo::CPCodeDetailResponse renamed = detail_;
      renamed.Name = update.Name;
      out.JSON(marshal(renamed));
    } else {
      out.JSON(R"({"type":"not_found","title":"Not Found","statusCode":404})", 404);
    }
  }

 private:
  template <class T>
  static std::string marshal(const T& v) {
    auto [text, err] = base::json::Marshal(v);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    return text;
  }

  std::mutex mu_;
  vobo::GetCPCodesResponse list_;
  vobo::CPCodeDetailResponse detail_;
  std::optional<std::string> pending_;
  int visible_after_ = 0;
  int reads_left_ = 0;
  int list_status_ = 200;
};

// ---------------------------------------------------------------------------------------------
// The rename wait, in process.

class RenameWait : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {cpCodeUpdatePollInterval, cpCodeUpdatePollMinimum};
    cpCodeUpdatePollInterval = base::time::Millisecond;
    cpCodeUpdatePollMinimum = base::time::Millisecond;
    server_ = FakeServer::Start(
        [this](const RecordedRequest& r, FakeResponse& out) { api_.Serve(r, out); });
    ASSERT_NE(server_, nullptr);
    client_ = vobo::Client(session::testing::NewSession(*server_), {vobo::WithUsePrefixes(true)});
  }
  void TearDown() override {
    cpCodeUpdatePollInterval = saved_.first;
    cpCodeUpdatePollMinimum = saved_.second;
  }

  // Sends the rename that the fake then reveals after `reads` reads.
  void rename(int reads, const std::string& name = "renamed") {
    api_.SetRenameVisibleAfter(reads);
    auto [detail, err] =
        client_->UpdateCPCode(base::Background(), {.ID = 123,
                                                   .Name = name,
                                                   .Contracts = {{.ContractID = kContract}},
                                                   .Products = {{.ProductID = "prd_Fresca"}}});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    server_->Reset();
  }

  size_t reads() const { return server_->Count(); }

  std::pair<base::time::Duration, base::time::Duration> saved_;
  FakeAPI api_;
  std::unique_ptr<FakeServer> server_;
  std::shared_ptr<vobo::VOBO> client_;
};

TEST_F(RenameWait, EndsAtTheFirstReadThatShowsTheName) {
  struct Case {
    int hidden_reads;
    size_t want_reads;
  } cases[] = {{0, 1}, {3, 4}};
  for (const auto& c : cases) {
    std::string name = "renamed-" + std::to_string(c.hidden_reads);
    rename(c.hidden_reads, name);
    auto err =
        waitForCPCodeNameUpdate(base::Background(), *client_, kContract, kGroup, "123", name);
    EXPECT_EQ(err, nullptr) << c.hidden_reads << ": " << base::Text(err);
    EXPECT_EQ(reads(), c.want_reads) << c.hidden_reads;
    for (const auto& r : server_->Requests()) {
      EXPECT_EQ(r.Path, "/vobo/v1/cpcodes/123");
      EXPECT_EQ(r.RawQuery, "contractId=ctr_1-AB&groupId=grp_99");
    }
  }
}

TEST_F(RenameWait, PollsAtTheLargerOfIntervalAndMinimum) {
  cpCodeUpdatePollInterval = base::time::Millisecond;
  cpCodeUpdatePollMinimum = base::time::Minute;
  rename(INT_MAX);
  auto [ctx, cancel] = base::WithTimeout(base::Background(), std::chrono::milliseconds(40));
  auto err = waitForCPCodeNameUpdate(ctx, *client_, kContract, kGroup, "123", "renamed");
  cancel();
  EXPECT_TRUE(base::Is(err, ErrCPCodeUpdateTimeout)) << base::Text(err);
  EXPECT_EQ(base::Text(err), "cp code update timeout");
  // One read, then a one-minute sleep that the deadline ends.
  EXPECT_EQ(reads(), 1u);
}

TEST_F(RenameWait, DeadlineGivesTheTimeoutError) {
  rename(INT_MAX);
  auto [ctx, cancel] = base::WithTimeout(base::Background(), std::chrono::milliseconds(40));
  auto err = waitForCPCodeNameUpdate(ctx, *client_, kContract, kGroup, "123", "renamed");
  cancel();
  EXPECT_TRUE(base::Is(err, ErrCPCodeUpdateTimeout)) << base::Text(err);
  EXPECT_GT(reads(), 1u);
}

TEST_F(RenameWait, CancellationHasItsOwnText) {
  rename(INT_MAX);
  auto [ctx, cancel] = base::WithCancel(base::Background());
  std::thread canceller([this, cancel = cancel] {
    while (reads() < 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
    cancel();
  });
  auto err = waitForCPCodeNameUpdate(ctx, *client_, kContract, kGroup, "123", "renamed");
  canceller.join();
  EXPECT_EQ(base::Text(err), "operation cancelled while waiting for CPCode update");
}

TEST_F(RenameWait, AFailedReadIsReturnedAsItIs) {
  auto err =
      waitForCPCodeNameUpdate(base::Background(), *client_, kContract, kGroup, "404", "renamed");
  EXPECT_FALSE(base::Is(err, ErrCPCodeUpdateTimeout));
  EXPECT_TRUE(base::Text(err).starts_with("fetching CP Code: API error: \n{")) << base::Text(err);
}

// ---------------------------------------------------------------------------------------------
// Through the test host.

using sdk::schema::testing::AttrText;
using sdk::schema::testing::BlockType;
using sdk::schema::testing::Summaries;

std::vector<std::string> texts(const Value& obj, std::string_view name) {
  std::vector<std::string> out;
  if (obj.IsNull()) return out;
  Value v = obj.GetAttr(name);
  if (v.IsNull() || !v.IsKnown()) return {"<null>"};
  for (const auto& e : v.Elements()) out.push_back(e.AsString());
  return out;
}

struct Outcome {
  Value planned;
  Value state;
  tf::Diagnostics diags;
};

// One plugin and one fake API serve the whole suite; every test starts from the fixtures.
struct Shared {
  FakeAPI api;
  std::unique_ptr<FakeServer> server;
  std::filesystem::path home;
  std::unique_ptr<sdk::testhost::Plugin> plugin;
  tf::Block block;
  Type type;
  Type data_type;
  std::string skip;     // why the binary cannot serve the suite
  std::string failure;  // why the suite could not start
};

class CPCode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shared_ = new Shared;
    shared_->failure = start(*shared_);
  }
  static void TearDownTestSuite() {
    if (shared_->plugin) {
      EXPECT_EQ(shared_->plugin->Shutdown(), nullptr);
    }
    std::error_code ec;
    std::filesystem::remove_all(shared_->home, ec);
    delete shared_;
    shared_ = nullptr;
  }

  // Starts the plugin against the fake API and configures it from the environment.
  static std::string start(Shared& s) {
    s.server = FakeServer::Start(
        [&s](const RecordedRequest& r, FakeResponse& out) { s.api.Serve(r, out); });
    if (!s.server) return "the fake API did not start";
    auto started = testing::StartFromEnvironment(s.server->Host(), "cpc");
    s.home = started.home;
    s.plugin = std::move(started.plugin);
    if (!started.failure.empty()) return started.failure;
    const auto& schema = started.schema;
    auto rit = schema.resource_schemas.find(kResource);
    auto dit = schema.data_source_schemas.find(kResource);
    if (rit == schema.resource_schemas.end() || dit == schema.data_source_schemas.end()) {
      s.skip = std::string("the provider binary does not serve ") + kResource;
      return "";
    }
    s.block = rit->second.block;
    s.type = BlockType(s.block);
    s.data_type = BlockType(dit->second.block);
    return "";
  }

  void SetUp() override {
    ASSERT_EQ(shared_->failure, "");
    if (!shared_->skip.empty()) GTEST_SKIP() << shared_->skip;
    api_.Reset();
    server_->Reset();
  }

  Outcome apply(const Value& prior, std::string_view config_json) {
    Outcome out;
    Value config = testing::ValueFromJSON(config_json, type_);
    auto [valid, verr] =
        plugin_->ValidateResourceTypeConfig({kResource, testing::EncodeValue(config, type_)});
    EXPECT_EQ(verr, nullptr) << base::Text(verr);
    out.diags = valid.diagnostics;
    if (!Summaries(out.diags).empty()) return out;

    tf::PlanResourceChangeRequest plan_req;
    plan_req.type_name = kResource;
    plan_req.prior_state = testing::EncodeValue(prior, type_);
    plan_req.proposed_new_state =
        testing::EncodeValue(testing::ProposedNewState(block_, type_, prior, config), type_);
    plan_req.config = testing::EncodeValue(config, type_);
    auto [plan, perr] = plugin_->PlanResourceChange(plan_req);
    EXPECT_EQ(perr, nullptr) << base::Text(perr);
    out.diags.insert(out.diags.end(), plan.diagnostics.begin(), plan.diagnostics.end());
    if (!Summaries(out.diags).empty()) return out;
    out.planned = testing::DecodeValue(plan.planned_state, type_);
    EXPECT_TRUE(plan.requires_replace.empty()) << "nothing forces replacement";

    tf::ApplyResourceChangeRequest apply_req;
    apply_req.type_name = kResource;
    apply_req.prior_state = plan_req.prior_state;
    apply_req.planned_state = plan.planned_state;
    apply_req.config = plan_req.config;
    apply_req.planned_private = plan.planned_private;
    auto [applied, aerr] = plugin_->ApplyResourceChange(apply_req);
    EXPECT_EQ(aerr, nullptr) << base::Text(aerr);
    out.diags.insert(out.diags.end(), applied.diagnostics.begin(), applied.diagnostics.end());
    out.state = testing::DecodeValue(applied.new_state, type_);
    return out;
  }

  Outcome destroy(const Value& prior) {
    Outcome out;
    Value null = Value::Null(type_);
    tf::PlanResourceChangeRequest plan_req;
    plan_req.type_name = kResource;
    plan_req.prior_state = testing::EncodeValue(prior, type_);
    plan_req.proposed_new_state = testing::EncodeValue(null, type_);
    plan_req.config = testing::EncodeValue(null, type_);
    auto [plan, perr] = plugin_->PlanResourceChange(plan_req);
    EXPECT_EQ(perr, nullptr) << base::Text(perr);
    out.diags = plan.diagnostics;
    tf::ApplyResourceChangeRequest apply_req;
    apply_req.type_name = kResource;
    apply_req.prior_state = plan_req.prior_state;
    apply_req.planned_state = plan.planned_state;
    apply_req.config = plan_req.config;
    apply_req.planned_private = plan.planned_private;
    auto [applied, aerr] = plugin_->ApplyResourceChange(apply_req);
    EXPECT_EQ(aerr, nullptr) << base::Text(aerr);
    out.diags.insert(out.diags.end(), applied.diagnostics.begin(), applied.diagnostics.end());
    out.state = testing::DecodeValue(applied.new_state, type_);
    return out;
  }

  Outcome read(const Value& state, const std::string& private_state = {}) {
    Outcome out;
    tf::ReadResourceRequest req;
    req.type_name = kResource;
    req.current_state = testing::EncodeValue(state, type_);
    req.private_state = private_state;
    auto [resp, err] = plugin_->ReadResource(req);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    out.diags = resp.diagnostics;
    out.state = testing::DecodeValue(resp.new_state, type_);
    return out;
  }

  Outcome import(const std::string& id) {
    Outcome out;
    auto [resp, err] = plugin_->ImportResourceState({.type_name = kResource, .id = id});
    EXPECT_EQ(err, nullptr) << base::Text(err);
    out.diags = resp.diagnostics;
    if (!Summaries(out.diags).empty()) return out;
    if (resp.imported_resources.size() != 1) {
      ADD_FAILURE() << id << ": " << resp.imported_resources.size() << " resources imported";
      return out;
    }
    Outcome r = read(testing::DecodeValue(resp.imported_resources[0].state, type_),
                     resp.imported_resources[0].private_state);
    out.diags.insert(out.diags.end(), r.diags.begin(), r.diags.end());
    out.state = r.state;
    return out;
  }

  Outcome readData(std::string_view config_json) {
    Outcome out;
    Value config = testing::ValueFromJSON(config_json, data_type_);
    auto [valid, verr] =
        plugin_->ValidateDataSourceConfig({kResource, testing::EncodeValue(config, data_type_)});
    EXPECT_EQ(verr, nullptr) << base::Text(verr);
    out.diags = valid.diagnostics;
    if (!Summaries(out.diags).empty()) return out;
    tf::ReadDataSourceRequest req;
    req.type_name = kResource;
    req.config = testing::EncodeValue(config, data_type_);
    auto [resp, err] = plugin_->ReadDataSource(req);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    out.diags.insert(out.diags.end(), resp.diagnostics.begin(), resp.diagnostics.end());
    if (!resp.state.Empty()) out.state = testing::DecodeValue(resp.state, data_type_);
    return out;
  }

  std::vector<RecordedRequest> requests(std::string_view method, std::string_view path = {}) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server_->Requests()) {
      if (r.Method == method && (path.empty() || r.Path == path)) out.push_back(r);
    }
    return out;
  }

  // cpc_123 as create or import leaves it.
  Value storefront() const {
    return testing::ValueFromJSON(R"({"id":"123","name":"storefront","contract":"ctr_1-AB",
        "contract_id":"ctr_1-AB","group":"grp_99","group_id":"grp_99","product":"prd_Fresca",
        "product_id":"prd_Fresca"})",
                                  type_);
  }

  static Shared* shared_;
  FakeAPI& api_ = shared_->api;
  std::unique_ptr<FakeServer>& server_ = shared_->server;
  std::unique_ptr<sdk::testhost::Plugin>& plugin_ = shared_->plugin;
  const tf::Block& block_ = shared_->block;
  const Type& type_ = shared_->type;
  const Type& data_type_ = shared_->data_type;
};

Shared* CPCode::shared_ = nullptr;

void expectStored(const Value& state, const std::string& id, const std::string& name,
                  const std::string& product, const std::string& context) {
  struct Want {
    std::string attr, value;
  } wants[] = {
      {"id", id},        {"name", name},       {"contract", kContract}, {"contract_id", kContract},
      {"group", kGroup}, {"group_id", kGroup}, {"product", product},    {"product_id", product},
  };
  for (const auto& w : wants)
    EXPECT_EQ(AttrText(state, w.attr), w.value) << context << " " << w.attr;
}

TEST_F(CPCode, CreatesWhenNoneMatches) {
  auto out =
      apply(Value::Null(type_),
            R"({"name":"checkout","contract_id":"1-AB","group_id":"99","product_id":"Fresca"})");
  ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{});
  auto lists = requests("GET", "/vobo/v1/cpcodes");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].RawQuery, "contractId=ctr_1-AB&groupId=grp_99");
  auto posts = requests("POST");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].Path, "/vobo/v1/cpcodes");
  EXPECT_EQ(posts[0].RawQuery, "contractId=ctr_1-AB&groupId=grp_99");
  EXPECT_EQ(posts[0].Header.Get("VOBO-Use-Prefixes"), "true");
  EXPECT_EQ(posts[0].Body, R"({"productId":"prd_Fresca","cpcodeName":"checkout"})");
  // The identifier is stored without "cpc_" and read back with it cut.
  auto reads = requests("GET", "/vobo/v1/cpcodes/900");
  EXPECT_EQ(reads.size(), 1u);
  expectStored(out.state, "900", "checkout", "prd_Fresca", "create");
}

TEST_F(CPCode, AdoptsAMatchByNameOrIdentifier) {
  struct Case {
    std::string name, id, product;
  } cases[] = {
      // The first of two CP codes with the name, whatever its product.
      {"storefront", "123", "prd_Fresca"},
      {"456", "456", "prd_Download_Delivery"},
      {"cpc_456", "456", "prd_Download_Delivery"},
      // An earlier name match wins over a later identifier match.
      {"789", "456", "prd_Download_Delivery"},
  };
  for (const auto& c : cases) {
    server_->Reset();
    auto out = apply(
        Value::Null(type_),
        base::Sprintf(R"({"name":%q,"contract":"1-AB","group":"99","product":"Other"})", c.name));
    ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{}) << c.name;
    EXPECT_TRUE(requests("POST").empty()) << c.name;
    EXPECT_EQ(AttrText(out.state, "id"), c.id) << c.name;
    EXPECT_EQ(AttrText(out.state, "product_id"), c.product) << c.name;
  }
}

TEST_F(CPCode, FailedLookupNamesItself) {
  api_.SetListStatus(500);
  auto out =
      apply(Value::Null(type_),
            R"({"name":"checkout","contract_id":"1-AB","group_id":"99","product_id":"Fresca"})");
  auto errs = Summaries(out.diags);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_TRUE(errs[0].starts_with("looking up CP Code by name: fetching CP Codes: API error: \n{"))
      << errs[0];
  EXPECT_TRUE(requests("POST").empty());
  EXPECT_TRUE(out.state.IsNull());
}

TEST_F(CPCode, RenameWaitsUntilTheNewNameShows) {
  api_.SetRenameVisibleAfter(2);
  auto out = apply(storefront(), R"({"name":"storefront-v2","contract_id":"ctr_1-AB",
      "group_id":"grp_99","product_id":"prd_Fresca","timeouts":{"update":"20s"}})");
  ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{});
  EXPECT_EQ(Summaries(out.diags, tf::Diagnostic::Severity::kWarning), std::vector<std::string>{});

  auto puts = requests("PUT");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].Path, "/bryl/v1/cpcodes/123");
  // Everything but the name goes back as read.
  EXPECT_EQ(puts[0].Body, R"j({"cpcodeId":123,"cpcodeName":"storefront-v2","purgeable":true,)j"
                          R"j("overrideTimezone":{"timezoneId":"50",)j"
                          R"j("timezoneValue":"GMT + 5:30 (India Standard Time)"},)j"
                          R"j("contracts":[{"contractId":"ctr_1-AB","status":"ongoing"}],)j"
                          R"j("products":[{"productId":"prd_Fresca","productName":"Fresca"}]})j");
  // Two reads with the old name, the one with the new, then the read of the result.
  EXPECT_EQ(requests("GET", "/vobo/v1/cpcodes/123").size(), 4u);
  expectStored(out.state, "123", "storefront-v2", "prd_Fresca", "rename");
}

TEST_F(CPCode, RenameThatNeverShowsEndsWithTwoWarnings) {
  api_.SetRenameVisibleAfter(INT_MAX);
  auto out = apply(storefront(), R"({"name":"storefront-v2","contract_id":"ctr_1-AB",
      "group_id":"grp_99","product_id":"prd_Fresca","timeouts":{"update":"300ms"}})");
  EXPECT_EQ(Summaries(out.diags), std::vector<std::string>{});
  EXPECT_EQ(Summaries(out.diags, tf::Diagnostic::Severity::kWarning),
            (std::vector<std::string>{
                "cp code update timeout",
                "Resource has been updated, but the change is still ongoing on the server"}));
  EXPECT_EQ(requests("PUT").size(), 1u);
  // Terraform keeps the planned name.
  EXPECT_EQ(AttrText(out.state, "name"), "storefront-v2");
  EXPECT_EQ(AttrText(out.state, "id"), "123");
}

TEST_F(CPCode, ImmutableAttributesAreRefusedAndThePriorStateKept) {
  struct Case {
    std::string name, config;
    std::vector<std::string> errors;
  } cases[] = {
      {"product",
       R"({"name":"storefront","contract_id":"ctr_1-AB","group_id":"grp_99","product_id":"prd_Other"})",
       {"cp code attribute 'product_id' cannot be changed after creation (immutable)"}},
      {"group and product with a rename",
       R"({"name":"renamed","contract_id":"1-AB","group_id":"100","product_id":"Other"})",
       {"cp code attribute 'group_id' cannot be changed after creation (immutable)",
        "cp code attribute 'product_id' cannot be changed after creation (immutable)"}},
  };
  for (const auto& c : cases) {
    server_->Reset();
    auto out = apply(storefront(), c.config);
    EXPECT_EQ(Summaries(out.diags), c.errors) << c.name;
    EXPECT_EQ(server_->Count(), 0u) << c.name;
    EXPECT_EQ(out.state, storefront()) << c.name << ": " << out.state.String();
  }
}

TEST_F(CPCode, Imports) {
  struct Case {
    std::string id, path;
  } cases[] = {
      {"cpc_123,ctr_1-AB,grp_99", "/vobo/v1/cpcodes/cpc_123"},
      {"123,1-AB,99", "/vobo/v1/cpcodes/123"},
      {"123,ctr_1-AB,grp_99,x", "/vobo/v1/cpcodes/123"},
  };
  for (const auto& c : cases) {
    server_->Reset();
    auto out = import(c.id);
    ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{}) << c.id;
    auto gets = requests("GET");
    ASSERT_FALSE(gets.empty()) << c.id;
    EXPECT_EQ(gets[0].Path, c.path) << c.id;
    EXPECT_EQ(gets[0].RawQuery, "contractId=ctr_1-AB&groupId=grp_99") << c.id;
    expectStored(out.state, "123", "storefront", "prd_Fresca", c.id);
  }
}

TEST_F(CPCode, ImportRefusals) {
  struct Case {
    std::string id, error;
  } cases[] = {
      {"123,ctr_1-AB",
       "comma-separated list of CP code ID, contract ID and group ID has to be supplied in "
       "import: 123,ctr_1-AB"},
      {",ctr_1-AB,grp_99", "CP Code is a mandatory parameter"},
      {"999,ctr_1-AB,grp_99", "could not find product id on the CP Code"},
  };
  for (const auto& c : cases) {
    auto out = import(c.id);
    auto errs = Summaries(out.diags);
    ASSERT_EQ(errs.size(), 1u) << c.id;
    EXPECT_NE(errs[0].find(c.error), std::string::npos) << c.id << ": " << errs[0];
  }
}

TEST_F(CPCode, ReadOfACPCodeWithoutProductsFails) {
  Value state = storefront().WithAttr("id", Value::String("999"));
  auto out = read(state);
  EXPECT_EQ(Summaries(out.diags),
            std::vector<std::string>{"Couldn't find product id on the CP Code"});
  EXPECT_EQ(AttrText(out.state, "id"), "999");
}

TEST_F(CPCode, DestroySendsNothing) {
  auto out = destroy(storefront());
  EXPECT_EQ(Summaries(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(out.state.IsNull());
  EXPECT_EQ(server_->Count(), 0u);
}

TEST_F(CPCode, DataSourceFindsByNameOrIdentifier) {
  struct Case {
    std::string name, id;
    std::vector<std::string> products;
  } cases[] = {
      {"storefront", "123", {"prd_Fresca", "prd_Site_Accel"}},
      {"456", "456", {"prd_Download_Delivery"}},
      {"cpc_456", "456", {"prd_Download_Delivery"}},
      {"789", "456", {"prd_Download_Delivery"}},
      // No products is no error here.
      {"orphan", "999", {}},
  };
  for (const auto& c : cases) {
    auto out = readData(
        base::Sprintf(R"({"name":%q,"contract_id":"ctr_1-AB","group_id":"grp_99"})", c.name));
    ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(AttrText(out.state, "id"), c.id) << c.name;
    EXPECT_EQ(texts(out.state, "product_ids"), c.products) << c.name;
  }
}

TEST_F(CPCode, DataSourcePassesIdentifiersAsConfigured) {
  struct Case {
    std::string config, query, stored_contract, stored_group;
  } cases[] = {
      {R"({"name":"storefront","contract_id":"ctr_1-AB","group_id":"grp_99"})",
       "contractId=ctr_1-AB&groupId=grp_99", "ctr_1-AB", "grp_99"},
      {R"({"name":"storefront","contract":"1-AB","group":"99"})", "contractId=1-AB&groupId=99",
       "1-AB", "99"},
  };
  for (const auto& c : cases) {
    server_->Reset();
    auto out = readData(c.config);
    ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{}) << c.config;
    auto gets = requests("GET", "/vobo/v1/cpcodes");
    ASSERT_EQ(gets.size(), 1u) << c.config;
    EXPECT_EQ(gets[0].RawQuery, c.query) << c.config;
    EXPECT_EQ(AttrText(out.state, "contract"), c.stored_contract) << c.config;
    EXPECT_EQ(AttrText(out.state, "contract_id"), c.stored_contract) << c.config;
    EXPECT_EQ(AttrText(out.state, "group"), c.stored_group) << c.config;
    EXPECT_EQ(AttrText(out.state, "group_id"), c.stored_group) << c.config;
  }
}

TEST_F(CPCode, DataSourceComparesNamesExactly) {
  auto out = readData(R"({"name":"Storefront","contract_id":"ctr_1-AB","group_id":"grp_99"})");
  EXPECT_EQ(
      Summaries(out.diags),
      std::vector<std::string>{"could not load CP codes: cp code not found: CP code: Storefront"});
}

}  // namespace
}  // namespace providers::property
