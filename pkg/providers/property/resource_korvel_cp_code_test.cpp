// CP codes: the rename wait against a loopback fake API, and the resource and data source
// in process and through the test host.
#include "pkg/providers/property/resource_korvel_cp_code.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/tavrix/http.h"
#include "base/json/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/property/data_korvel_cp_code.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"
#include "sdk/schema/test_support.h"
#include "sdk/values/value.h"

namespace providers::property {
namespace {

namespace tf = sdk::tfprotov5;
using sdk::values::Type;
using sdk::values::Value;
using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;
using session::testing::RecordedRequest;

// The resource and the data source share this type name, so both harnesses are built with it.
constexpr char kResource[] = "korvel_cp_code";
// The fixtures' contract and group with their prefixes. Some tests write "1-AB" and "99" instead,
// to see the prefixes added.
constexpr char kContract[] = "ctr_1-AB";
constexpr char kGroup[] = "grp_99";

// A file that cannot be opened gives an empty string, not an error of its own.
std::string readFixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_PROPERTY_TESTDATA) + "/cp_code/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The CP codes of one contract and group (vobo) and the detail of cpc_123 (bryl). A rename
// shows in the vobo answers only after a number of reads of that CP code.
class FakeCPCodes {
 public:
  FakeCPCodes() { Reset(); }

  // Back to the fixtures, no rename pending.
  void Reset() {
    // The same mutex the route handlers run under, so a reset cannot mix with a request being
    // answered.
    std::lock_guard lock(mu_);
    // Cleared before decoding, so members absent from the fixture do not keep what an earlier test
    // left there.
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
    // Takes effect with the next PUT, which copies the number into reads_left_. A rename already
    // pending keeps its own count.
    std::lock_guard lock(mu_);
    visible_after_ = reads;
  }
  void SetListStatus(int status) {
    // Affects the list route alone; reads of a single CP code do not look at this status.
    std::lock_guard lock(mu_);
    list_status_ = status;
  }
  // cpc_123 goes by another number, in the list and the detail.
  void Renumber(int64_t number) {
    // The list has to change before detail_, because renamed() builds the identifier to look for
    // from detail_.ID. In the other order it would look for the new number and find nothing to
    // change.
    std::lock_guard lock(mu_);
    for (auto& item : list_.CPCodes.Items) {
      if (item.ID == renamed()) item.ID = "cpc_" + std::to_string(number);
    }
    detail_.ID = number;
  }

  // The routes on the fake API.
  void Install(FakeAPI& api) {
    // The handlers capture `this`, so the fake must outlive the API it is installed on.
    const std::string vobo_path = "/vobo/v1/cpcodes";
    const std::string bryl_path = "/bryl/v1/cpcodes/{id}";
    // Contract and group in the query are not checked here; the tests compare them in the recorded
    // requests.
    api.Handle("GET", vobo_path, locked([this](const Call&, FakeResponse& out) {
                 if (list_status_ != 200) {
                   return out.JSON(
                       R"({"type":"internal","title":"Internal Server Error","statusCode":500})",
                       list_status_);
                 }
                 out.JSON(marshal(list_));
               }));
    api.Handle("GET", vobo_path + "/{id}", locked([this](const Call& c, FakeResponse& out) {
                 std::string id = c.Param("id");
                 for (auto& item : list_.CPCodes.Items) {
                   // Matches with or without the prefix: "123" and "cpc_123" both find the item
                   // "cpc_123".
                   if (item.ID != id && item.ID != "cpc_" + id) continue;
                   // Counts the reads down before showing the new name. With two hidden reads, the
                   // answers after the PUT show old, old, new; the third read also writes the name
                   // into the list and ends the pending rename.
                   if (pending_ && item.ID == renamed()) {
                     if (reads_left_ > 0) {
                       --reads_left_;
                     } else {
                       item.Name = *pending_;
                       pending_.reset();
                     }
                   }
                   // A single read answers in the form of the list, with one item in it.
                   vobo::GetCPCodesResponse one;
                   one.CPCodes.Items = {item};
                   return out.JSON(marshal(one));
                 }
                 notFound(out);
               }));
    api.Handle(
        "POST", vobo_path, locked([this](const Call& c, FakeResponse& out) {
          vobo::CreateCPCode create;
          EXPECT_EQ(base::json::Unmarshal(c.Request.Body, create), nullptr) << c.Request.Body;
          // A fixed identifier, so a test can expect the read after the creation under "900".
          list_.CPCodes.Items.push_back(
              {.ID = "cpc_900", .Name = create.CPCodeName, .ProductIDs = {create.ProductID}});
          // The answer holds a link and no separate identifier; the "900" that ends up in state
          // comes from the link's path.
          out.JSON(
              R"({"cpcodeLink":"/vobo/v1/cpcodes/cpc_900?contractId=ctr_1-AB&groupId=grp_99"})",
              201);
        }));
    api.Handle("GET", bryl_path, locked([this](const Call& c, FakeResponse& out) {
                 // This API knows the CP code by its bare number, so "cpc_123" would not be found
                 // here.
                 if (c.Param("id") != std::to_string(detail_.ID)) return notFound(out);
                 out.JSON(marshal(detail_));
               }));
    api.Handle("PUT", bryl_path, locked([this](const Call& c, FakeResponse& out) {
                 if (c.Param("id") != std::to_string(detail_.ID)) return notFound(out);
                 vobo::UpdateCPCodeRequest update;
                 EXPECT_EQ(base::json::Unmarshal(c.Request.Body, update), nullptr)
                     << c.Request.Body;
                 // The new name is noted, not stored: the answer to the PUT shows it at once,
                 // while list_ still holds the old one. This is the gap the rename wait has to
                 // bridge.
                 pending_ = update.Name;
                 reads_left_ = visible_after_;
                 vobo::CPCodeDetailResponse renamed = detail_;
                 renamed.Name = update.Name;
                 out.JSON(marshal(renamed));
               }));
  }

 private:
  // The CP code whose detail the fake holds, as the list names it.
  std::string renamed() const { return "cpc_" + std::to_string(detail_.ID); }
  static void notFound(FakeResponse& out) {
    out.JSON(R"({"type":"not_found","title":"Not Found","statusCode":404})", 404);
  }
  // Wraps a handler so that it runs under mu_. The handlers must not lock mu_ themselves, as one
  // thread cannot take a std::mutex twice.
  FakeAPI::RouteHandler locked(FakeAPI::RouteHandler f) {
    return session::testing::Locked(mu_, std::move(f));
  }
  template <class T>
  static std::string marshal(const T& v) {
    auto [text, err] = base::json::Marshal(v);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    return text;
  }

  // Guards the members below, which the handlers use while requests are served and the tests
  // change through the setters.
  std::mutex mu_;
  vobo::GetCPCodesResponse list_;
  vobo::CPCodeDetailResponse detail_;
  // The name sent by the last PUT, for as long as reads do not show it; empty when no rename is
  // under way.
  std::optional<std::string> pending_;
  // What the next PUT starts its countdown from.
  int visible_after_ = 0;
  // Reads of the pending rename that will still show the old name.
  int reads_left_ = 0;
  int list_status_ = 200;
};

// ---------------------------------------------------------------------------------------------
// The rename wait, in process.

class RenameWait : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two lengths are shared by the whole process, so each test has to put them back. They are
    // kept as plain durations, which do not follow the assignments below.
    saved_ = {cpCodeUpdatePollInterval, cpCodeUpdatePollMinimum};
    // Both are shortened because the wait uses the larger of the two; with one left at a minute,
    // the polls would still be a minute apart.
    cpCodeUpdatePollInterval = base::time::Millisecond;
    cpCodeUpdatePollMinimum = base::time::Millisecond;
    server_ = FakeAPI::Start();
    ASSERT_NE(server_, nullptr);
    api_.Install(*server_);
    client_ = vobo::Client(session::testing::NewSession(server_->server()),
                           {vobo::WithUsePrefixes(true)});
  }
  // GoogleTest runs this after a failed SetUp too, so the lengths are restored in that case as
  // well.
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
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(err, nullptr) << base::Text(err);
    // Forgets the recorded PUT, so that reads() counts the polls alone. The routes and the pending
    // rename stay.
    server_->Reset();
  }

  size_t reads() const { return server_->Count(); }

  std::pair<base::time::Duration, base::time::Duration> saved_;
  // Declared before the server and therefore destroyed after it, which matters because the
  // server's routes point into this object.
  FakeCPCodes api_;
  std::unique_ptr<FakeAPI> server_;
  std::shared_ptr<vobo::VOBO> client_;
};

// With no hidden read, the first poll already shows the name, which makes 1 read. With 3 hidden
// reads the polls show old, old, old, new, which makes 4.
TEST_F(RenameWait, EndsAtTheFirstReadThatShowsTheName) {
  struct Case {
    int hidden_reads;
    size_t want_reads;
  } cases[] = {{0, 1}, {3, 4}};
  for (const auto& c : cases) {
    // The name differs per case because the fake keeps the one from the case before. With the same
    // name again, the first poll would match at once and the hidden reads would go unnoticed.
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

// With an interval of one millisecond and a minimum of one minute, the larger counts: the second
// poll would come after a minute, long past the deadline.
TEST_F(RenameWait, PollsAtTheLargerOfIntervalAndMinimum) {
  cpCodeUpdatePollInterval = base::time::Millisecond;
  cpCodeUpdatePollMinimum = base::time::Minute;
  rename(INT_MAX);
  // Long enough for the first read against a loopback server and far shorter than the one-minute
  // pause.
  auto [ctx, cancel] = base::WithTimeout(base::Background(), std::chrono::milliseconds(40));
  auto err = waitForCPCodeNameUpdate(ctx, *client_, kContract, kGroup, "123", "renamed");
  cancel();
  EXPECT_TRUE(base::Is(err, ErrCPCodeUpdateTimeout)) << base::Text(err);
  EXPECT_EQ(base::Text(err), "cp code update timeout");
  // One read, then a one-minute sleep that the deadline ends.
  EXPECT_EQ(reads(), 1u);
}

// The counterpart of the test above: both lengths are one millisecond here, so several polls fit
// in the 40 ms. More than one read shows that the wait went on until the deadline.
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
  // Cancels once three reads are recorded, so the context ends in the middle of the polling and
  // not before it starts. The init-capture makes a copy of `cancel`, which comes from a structured
  // binding.
  std::thread canceller([this, cancel = cancel] {
    while (reads() < 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
    cancel();
  });
  auto err = waitForCPCodeNameUpdate(ctx, *client_, kContract, kGroup, "123", "renamed");
  // Joined before the checks, because destroying a thread that is still joinable ends the process.
  canceller.join();
  EXPECT_EQ(base::Text(err), "operation cancelled while waiting for CPCode update");
}

// The fake knows no CP code 404 and answers with a not-found error. The context is still live at
// that point, so the client's own text comes through and not one of the wait's.
TEST_F(RenameWait, AFailedReadIsReturnedAsItIs) {
  auto err =
      waitForCPCodeNameUpdate(base::Background(), *client_, kContract, kGroup, "404", "renamed");
  EXPECT_FALSE(base::Is(err, ErrCPCodeUpdateTimeout));
  EXPECT_TRUE(base::Text(err).starts_with("fetching CP Code: API error: \n{")) << base::Text(err);
}

// ---------------------------------------------------------------------------------------------
// Through the test host.

using sdk::schema::testing::AttrText;
using sdk::schema::testing::Summaries;

// Reads a list of strings. A null object gives an empty list, while a null or unknown attribute
// gives "<null>", so that a test cannot mistake an unset attribute for an empty list.
std::vector<std::string> texts(const Value& obj, std::string_view name) {
  std::vector<std::string> out;
  if (obj.IsNull()) return out;
  Value v = obj.GetAttr(name);
  if (v.IsNull() || !v.IsKnown()) return {"<null>"};
  for (const auto& e : v.Elements()) out.push_back(e.AsString());
  return out;
}

using Outcome = korvel::testing::ResourceHarness::Outcome;

// One plugin and one fake API serve the whole suite; every test starts from the fixtures.
struct Shared : korvel::testing::SuiteProvider<FakeCPCodes> {
  // Both harnesses work on the one provider and stay null if it does not get ready.
  std::unique_ptr<korvel::testing::ResourceHarness> resource;
  std::unique_ptr<korvel::testing::DataSourceHarness> data;
};

// One provider a serving for the suite; through the test host the plugin logs at DEBUG.
class CPCode : public korvel::testing::ServedSuiteOf<CPCode, Shared> {
 public:
  static Shared* start(korvel::testing::Serving serving) {
    auto* s = new Shared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider(), {{"TF_LOG", "DEBUG"}});
    s->Start(std::move(options), {kResource}, {kResource});
    // Returns with the harnesses unset. SetUp stops before using them when the base class has
    // skipped or failed the test.
    if (!s->ready()) return s;
    // The identifiers, legacy ones included, are planned with their prefixes (state
    // functions).
    s->resource = std::make_unique<korvel::testing::ResourceHarness>(
        *s->provider, kResource,
        std::vector<std::string>{"contract", "contract_id", "group", "group_id", "product",
                                 "product_id"});
    s->data = std::make_unique<korvel::testing::DataSourceHarness>(*s->provider, kResource);
    return s;
  }

 protected:
  void SetUp() override {
    ServedSuiteOf::SetUp();
    // A skip or a fatal failure in the base class's SetUp returns to this function without ending
    // it, so it has to be checked before the shared parts are used.
    if (IsSkipped() || HasFatalFailure()) return;
    api_ = &shared_->fake;
    server_ = shared_->api.get();
    type_ = res().value_type();
  }

  // Plans the configuration against the prior state and applies it. A typed null as prior state
  // means a creation.
  Outcome apply(const Value& prior, std::string_view config_json) {
    auto out = res().Change(prior, res().Config(config_json), std::string(config_json),
                            /*apply_unchanged=*/true);
    // Holds for each change made through here. A replacement would be wrong for this resource:
    // destroy leaves the old CP code on the platform, so a changed product has to be refused by
    // the update instead.
    EXPECT_TRUE(out.replace.empty()) << "nothing forces replacement";
    return out;
  }
  Outcome destroy(const Value& prior) { return res().Remove(prior, "destroy"); }
  Outcome read(const Value& state) { return res().Refresh(state); }
  Outcome import(const std::string& id) { return res().ImportAndRead(id); }
  // A data source has no plan, so `planned` is a null value here.
  Outcome readData(std::string_view config_json) {
    auto r = shared_->data->Read(config_json);
    return {.planned = Value(), .state = r.state, .diags = r.diags};
  }

  // The recorded requests with this method; an empty path lets those to other paths through as
  // well.
  std::vector<RecordedRequest> requests(std::string_view method, std::string_view path = {}) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server_->Requests()) {
      if (r.Method == method && (path.empty() || r.Path == path)) out.push_back(r);
    }
    return out;
  }

  // cpc_123 as create or import leaves it.
  Value storefront() const {
    // Both spellings of contract, group and product are filled, as the read function leaves them.
    // The values agree with the fixtures, so a plan with the same configuration shows no change.
    return res().State(R"({"id":"123","name":"storefront","contract":"ctr_1-AB",
        "contract_id":"ctr_1-AB","group":"grp_99","group_id":"grp_99","product":"prd_Fresca",
        "product_id":"prd_Fresca"})");
  }
  static korvel::testing::ResourceHarness& res() { return *shared_->resource; }

  FakeCPCodes* api_ = nullptr;
  FakeAPI* server_ = nullptr;
  Type type_;
};

// Expects the fixtures' contract and group, and the same value under both spellings of contract,
// group and product.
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

TEST_P(CPCode, CreatesWhenNoneMatches) {
  // The identifiers are given without prefixes; the requests and the state checked below must
  // carry them.
  auto out =
      apply(Value::Null(type_),
            R"({"name":"checkout","contract_id":"1-AB","group_id":"99","product_id":"Fresca"})");
  ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{});
  auto lists = requests("GET", "/vobo/v1/cpcodes");
  // The one list request is the lookup that has to come before the creation.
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

// The apply answers the configured name and product, as planned; the platform's show at the
// next read, and the computed counterpart of the product holds the platform's at once.
TEST_P(CPCode, AdoptsAMatchByNameOrIdentifier) {
  // `name` is what the configuration asks for and `held_name` what the platform holds. For
  // "cpc_456" the apply answers "cpc_456" and the refresh "789".
  struct Case {
    std::string name, id, held_name, product;
  } cases[] = {
      // The first of two CP codes with the name, whatever its product.
      {"storefront", "123", "storefront", "prd_Fresca"},
      {"456", "456", "789", "prd_Download_Delivery"},
      {"cpc_456", "456", "789", "prd_Download_Delivery"},
      // An earlier name match wins over a later identifier match.
      {"789", "456", "789", "prd_Download_Delivery"},
  };
  // The fake needs no reset between the cases, since an adoption changes nothing on it; just the
  // recorded requests are cleared.
  for (const auto& c : cases) {
    server_->Reset();
    auto out = apply(
        Value::Null(type_),
        base::Sprintf(R"({"name":%q,"contract":"1-AB","group":"99","product":"Other"})", c.name));
    ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{}) << c.name;
    EXPECT_TRUE(requests("POST").empty()) << c.name;
    EXPECT_EQ(AttrText(out.state, "id"), c.id) << c.name;
    EXPECT_EQ(AttrText(out.state, "name"), c.name) << c.name;
    // "prd_Other" is the configured product with its prefix added, although the adopted CP code
    // does not have it. A read alone would have stored the platform's product and contradicted the
    // plan.
    EXPECT_EQ(AttrText(out.state, "product"), "prd_Other") << c.name;
    EXPECT_EQ(AttrText(out.state, "product_id"), c.product) << c.name;

    // The refresh has no plan to keep to, so the name and both product attributes now come from
    // the platform.
    auto refreshed = read(out.state);
    ASSERT_EQ(Summaries(refreshed.diags), std::vector<std::string>{}) << c.name;
    expectStored(refreshed.state, c.id, c.held_name, c.product, c.name + ", refreshed");
  }
}

TEST_P(CPCode, FailedLookupNamesItself) {
  api_->SetListStatus(500);
  auto out =
      apply(Value::Null(type_),
            R"({"name":"checkout","contract_id":"1-AB","group_id":"99","product_id":"Fresca"})");
  auto errs = Summaries(out.diags);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_TRUE(errs[0].starts_with("looking up CP Code by name: fetching CP Codes: API error: \n{"))
      << errs[0];
  // An error other than not-found must not lead to a creation, since a match may exist that the
  // lookup could not see.
  EXPECT_TRUE(requests("POST").empty());
  // The identifier was not set before the failure, so there is nothing to save.
  EXPECT_TRUE(out.state.IsNull());
}

TEST_P(CPCode, RenameWaitsUntilTheNewNameShows) {
  api_->SetRenameVisibleAfter(2);
  auto out = apply(storefront(), R"({"name":"storefront-v2","contract_id":"ctr_1-AB",
      "group_id":"grp_99","product_id":"prd_Fresca","timeouts":{"update":"20s"}})");
  ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{});
  // No warning means that the wait ended with the new name and not with the 20-second time-out.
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

TEST_P(CPCode, RenameThatNeverShowsEndsWithTwoWarnings) {
  api_->SetRenameVisibleAfter(INT_MAX);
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
  // A poll the deadline cut short may still reach the fake: it lands here, not in the next test.
  for (size_t seen = server_->Count(), quiet = 0; quiet < 4; ++quiet) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (server_->Count() != seen) seen = server_->Count(), quiet = 0;
  }
}

// In the second case the contract "1-AB" gets its prefix before the comparison and so equals the
// stored "ctr_1-AB"; it is not reported, while group "100" and product "Other" are.
TEST_P(CPCode, ImmutableAttributesAreRefusedAndThePriorStateKept) {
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
    // The check comes before the first request, so the rename in the second case is not sent
    // either.
    EXPECT_EQ(server_->Count(), 0u) << c.name;
    // Compares the whole state: neither the refused values nor the new name of the second case may
    // be saved.
    EXPECT_EQ(out.state, storefront()) << c.name << ": " << out.state.String();
  }
}

// The first request carries the CP code identifier as typed, with or without the prefix, while
// contract and group have their prefixes added. The state is the same in the three cases, and a
// fourth part changes nothing.
TEST_P(CPCode, Imports) {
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
    // The first GET is the import's own; the read after it asks for the stored identifier, which
    // has no prefix.
    EXPECT_EQ(gets[0].Path, c.path) << c.id;
    EXPECT_EQ(gets[0].RawQuery, "contractId=ctr_1-AB&groupId=grp_99") << c.id;
    expectStored(out.state, "123", "storefront", "prd_Fresca", c.id);
  }
}

// Identifiers past 2^31 and 2^53 go from the configuration to the request paths and bodies and
// back into state unchanged.
TEST_P(CPCode, LargeIdentifiersKeepTheirDigits) {
  // 3000000000 does not fit a signed 32-bit integer, whose largest value is 2147483647.
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; it would come back
  // ending in 992.
  for (const int64_t number : {int64_t{3000000000}, int64_t{9007199254740993}}) {
    const std::string id = std::to_string(number);
    // The reset has to come first: it undoes the rename of the round before and brings back the
    // fixture's number, which Renumber then replaces.
    api_->Reset();
    api_->Renumber(number);
    server_->Reset();
    auto imported = import("cpc_" + id + ",ctr_1-AB,grp_99");
    ASSERT_EQ(Summaries(imported.diags), std::vector<std::string>{}) << id;
    EXPECT_EQ(requests("GET", "/vobo/v1/cpcodes/cpc_" + id).size(), 1u) << id;
    EXPECT_EQ(AttrText(imported.state, "id"), id);

    // Clears the import's requests, so the counts below belong to the update alone.
    server_->Reset();
    // Reset left the number of hidden reads at 0, so the first poll already shows the new name and
    // the wait does not have to pause.
    auto out = apply(imported.state, R"({"name":"renamed","contract_id":"ctr_1-AB",
        "group_id":"grp_99","product_id":"prd_Fresca"})");
    ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{}) << id;
    EXPECT_EQ(requests("GET", "/bryl/v1/cpcodes/" + id).size(), 1u) << id;
    auto puts = requests("PUT");
    ASSERT_EQ(puts.size(), 1u) << id;
    EXPECT_EQ(puts[0].Path, "/bryl/v1/cpcodes/" + id);
    EXPECT_TRUE(puts[0].Body.starts_with("{\"cpcodeId\":" + id + ",\"cpcodeName\":\"renamed\""))
        << puts[0].Body;
    expectStored(out.state, id, "renamed", "prd_Fresca", id);
  }
}

TEST_P(CPCode, ImportRefusals) {
  // The first two are refused while the text is taken apart. The third passes that step and fails
  // on the answer, because CP code 999 has no products.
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
    // Searches for the message instead of comparing the whole summary, so text around it does not
    // matter.
    EXPECT_NE(errs[0].find(c.error), std::string::npos) << c.id << ": " << errs[0];
  }
}

// The same CP code that the data source accepts with an empty product list is an error for the
// resource, which has a product to store.
TEST_P(CPCode, ReadOfACPCodeWithoutProductsFails) {
  Value state = storefront().WithAttr("id", Value::String("999"));
  auto out = read(state);
  EXPECT_EQ(Summaries(out.diags),
            std::vector<std::string>{"Couldn't find product id on the CP Code"});
  // A failed read must not drop the CP code from state; an empty identifier would make Terraform
  // plan a new one.
  EXPECT_EQ(AttrText(out.state, "id"), "999");
}

// The state is gone afterwards although no request was sent, so the CP code remains on the
// platform and a later create can adopt it.
TEST_P(CPCode, DestroySendsNothing) {
  auto out = destroy(storefront());
  EXPECT_EQ(Summaries(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(out.state.IsNull());
  EXPECT_EQ(server_->Count(), 0u);
}

// The lookup follows the same rules as the resource's adoption: "789" is the name of CP code 456,
// so it is found by its name and the others by name or identifier.
TEST_P(CPCode, DataSourceFindsByNameOrIdentifier) {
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
    // The whole product list is compared here, where the resource keeps just the first product.
    EXPECT_EQ(texts(out.state, "product_ids"), c.products) << c.name;
  }
}

// Unlike the resource, the data source adds no prefixes: "1-AB" and "99" go into the query and
// into state as they were written. Whichever spelling the configuration uses, both attributes are
// filled.
TEST_P(CPCode, DataSourcePassesIdentifiersAsConfigured) {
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

// One capital letter is enough to miss the fixture's "storefront". The error quotes the name as it
// was asked for.
TEST_P(CPCode, DataSourceComparesNamesExactly) {
  auto out = readData(R"({"name":"Storefront","contract_id":"ctr_1-AB","group_id":"grp_99"})");
  EXPECT_EQ(
      Summaries(out.diags),
      std::vector<std::string>{"could not load CP codes: cp code not found: CP code: Storefront"});
}

// Runs the CPCode tests above once for each way of serving the provider, with the serving shown in
// the test's name.
INSTANTIATE_TEST_SUITE_P(Serving, CPCode, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
