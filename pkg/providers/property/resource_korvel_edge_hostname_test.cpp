// The edge hostname resource: its name rules and use-case comparison, and its operations
// in process and through the test host against a loopback fake of the vobo and jelo APIs.
#include "pkg/providers/property/resource_korvel_edge_hostname.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/tavrix/http.h"
#include "base/json/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/korvel/wait.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"
#include "sdk/framework_tests/plancheck.h"
#include "sdk/schema/test_support.h"
#include "sdk/values/value.h"

namespace providers::property {
namespace {

namespace tf = sdk::tfprotov5;
using sdk::schema::Any;
using sdk::values::Type;
using sdk::values::Value;
using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;
using session::testing::RecordedRequest;

// ---------------------------------------------------------------------------------------------
// Name rules.

TEST(EdgeHostnameNames, ParseTakesTheDottedSuffixCaseSensitively) {
  // An empty `network` is what tells the fallback from a real match. Rows one and four both yield
  // "korveledge.net", but only the first host name ends in ".korveledge.net" and so reports
  // STANDARD_TLS. "wwwkorvelkey.net" ends in the letters of another suffix without the dot, so it
  // gets the standard suffix and no network. The upper-case row shows that callers have to lower a
  // name before parsing it.
  struct Case {
    std::string hostname, suffix, network;
  } cases[] = {
      {"www.example.com.korveledge.net", "korveledge.net", "STANDARD_TLS"},
      {"www.example.com.korvelkey.net", "korvelkey.net", "ENHANCED_TLS"},
      {"www.example.com.korvelized.net", "korvelized.net", "SHARED_CERT"},
      // Without the dot it is not the suffix.
      {"wwwkorvelkey.net", "korveledge.net", ""},
      {"www.example.com", "korveledge.net", ""},
      {"www.example.com.KORVELKEY.NET", "korveledge.net", ""},
      {"", "korveledge.net", ""},
  };
  for (const auto& c : cases) {
    EdgeHostnameDomain got = parseEdgeHostname(c.hostname);
    EXPECT_EQ(got.suffix, c.suffix) << c.hostname;
    EXPECT_EQ(got.secure_network, c.network) << c.hostname;
  }
}

TEST(EdgeHostnameNames, StateFunctionLowersAndAppendsTheStandardSuffix) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"WWW.Example.com", "www.example.com.korveledge.net"},
      {"www.Example.com.KorvelKey.net", "www.example.com.korvelkey.net"},
      {"www.example.com.korvelized.net", "www.example.com.korvelized.net"},
      // The bare suffix text is enough (no dot needed).
      {"wwwkorveledge.net", "wwwkorveledge.net"},
      {"", ".korveledge.net"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(appendDefaultSuffixToEdgeHostname(Any(c.in)), c.out) << c.in;
  }
}

TEST(EdgeHostnameNames, DiffSuppressorIgnoresCaseAndTheDefaultSuffix) {
  struct Case {
    std::string old_value, new_value;
    bool suppressed;
  } cases[] = {
      {"www.example.com.korveledge.net", "WWW.Example.com.korveledge.net", true},
      {"www.example.com.korveledge.net", "www.example.com", true},
      {"www.example.com.korveledge.net", "WWW.EXAMPLE.COM", true},
      // A configured suffix is taken as meant.
      {"www.example.com.korveledge.net", "www.example.com.korvelkey.net", false},
      {"www.example.com.korvelkey.net", "www.example.com", false},
      {"other.example.com.korveledge.net", "www.example.com", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(diffSuppressEdgeHostname("edge_hostname", c.old_value, c.new_value, nullptr),
              c.suppressed)
        << c.old_value << " -> " << c.new_value;
  }
}

TEST(EdgeHostnameNames, FindMatchesPrefixAndSuffixOfTheLowerCaseName) {
  // ehn_1 and ehn_4 carry the same prefix and suffix, so the expected "ehn_1" below fixes that the
  // earliest item in the list wins. The other items share the prefix and differ in suffix, so
  // matching on the prefix alone would return the wrong one.
  std::vector<vobo::EdgeHostnameGetItem> items = {
      {.ID = "ehn_1", .DomainPrefix = "www.example.com", .DomainSuffix = "korveledge.net"},
      {.ID = "ehn_2", .DomainPrefix = "www.example.com", .DomainSuffix = "korvelkey.net"},
      {.ID = "ehn_3", .DomainPrefix = "www.example.com", .DomainSuffix = "korvelized.net"},
      {.ID = "ehn_4", .DomainPrefix = "www.example.com", .DomainSuffix = "korveledge.net"},
  };
  struct Case {
    std::string hostname, id;
  } cases[] = {
      {"www.example.com.korveledge.net", "ehn_1"},
      {"WWW.Example.COM.KorvelKey.net", "ehn_2"},
      {"www.example.com.korvelized.net", "ehn_3"},
      // No suffix: the standard one.
      {"www.example.com", "ehn_1"},
  };
  for (const auto& c : cases) {
    auto [got, err] = findEdgeHostname(items, c.hostname);
    ASSERT_EQ(err, nullptr) << c.hostname << ": " << base::Text(err);
    EXPECT_EQ(got.ID, c.id) << c.hostname;
  }
  for (std::string missing : {"www.example.com.korvelkey", "Gone.example.com.korveledge.net", ""}) {
    auto [got, err] = findEdgeHostname(items, missing);
    EXPECT_TRUE(base::Is(err, ErrEdgeHostnameNotFound)) << missing;
    std::string lowered = missing;
    // Without the cast a byte above 127 could reach std::tolower as a negative number, for which
    // its behaviour is undefined.
    for (auto& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(base::Text(err), "unable to find edge hostname: " + lowered) << missing;
  }
}

TEST(EdgeHostnameUseCases, JSONIsIndentedByTwoBlanksAndEmptyForNone) {
  // No use cases give the empty text and not "[]", because the empty text is what the state stores
  // for none. The suppressor and the read both depend on that one spelling.
  auto [none, none_err] = useCases2JSON({});
  EXPECT_EQ(none_err, nullptr);
  EXPECT_EQ(none, "");
  auto [text, err] =
      useCases2JSON({{.Option = "BACKGROUND", .Type = "GLOBAL", .UseCaseName = "Download_Mode"}});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  // The expected text pins the key order as well as the indent. Other tests build their expected
  // state through useCases2JSON itself, so this is where its exact form is held.
  EXPECT_EQ(text,
            "[\n  {\n    \"option\": \"BACKGROUND\",\n    \"type\": \"GLOBAL\",\n    "
            "\"useCase\": \"Download_Mode\"\n  }\n]");
}

// "one twice" is the row that needs counting. [a,a] is as long as [a,b] and each of its entries
// occurs there, so comparing lengths and membership would call them equal. "type differs" shows
// that a missing key is not filled in with "GLOBAL". "{}" against nothing stored stays a
// difference, so a text that is no list is not hidden as if it meant none.
TEST(EdgeHostnameUseCases, SuppressorComparesMultisets) {
  const std::string a = R"({"option":"BACKGROUND","type":"GLOBAL","useCase":"Download_Mode"})";
  const std::string b = R"({"option":"FOREGROUND","type":"GLOBAL","useCase":"Download_Mode"})";
  const std::string ab = "[" + a + "," + b + "]";
  struct Case {
    std::string name, old_value, new_value;
    bool suppressed;
  } cases[] = {
      {"identical", ab, ab, true},
      {"other order and spacing", ab, "[\n  " + b + ",\n  " + a + "\n]", true},
      {"one twice", ab, "[" + a + "," + a + "]", false},
      {"one left out", ab, "[" + a + "]", false},
      {"one more", ab, "[" + a + "," + b + "," + a + "]", false},
      {"type differs", ab, "[" + a + R"(,{"option":"FOREGROUND","useCase":"Download_Mode"}])",
       false},
      {"new is not a list", ab, "not json", false},
      {"old is empty", "", ab, false},
      // None configured: the platform's list stands, which no configuration changes.
      {"new is empty", ab, "", true},
      {"a list stored, null written", ab, "null", true},
      {"both empty lists", "[]", "null", true},
      // None stored (what the read stores of an empty list) against an empty list written.
      {"none stored, an empty list", "", "[]", true},
      {"none stored, null", "", "null", true},
      {"none stored, an empty list spaced", "", " [ ] ", true},
      {"a list stored, an empty one written", ab, "[]", true},
      {"none stored, not a list", "", "{}", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(suppressEdgeHostnameUseCases("use_cases", c.old_value, c.new_value, nullptr),
              c.suppressed)
        << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Through the test host.

constexpr char kType[] = "korvel_edge_hostname";
// These are the prefixed forms. Many configurations below write "1-AB" and "99" instead, and the
// tests expect these values in the plan, the state and the query, which shows that the prefixes
// are added on the way in.
constexpr char kEdgeHostnameContract[] = "ctr_1-AB";
constexpr char kEdgeHostnameGroup[] = "grp_99";

// A file that cannot be opened gives the empty text and no failure here, so a wrong name or test
// data directory first shows where the text is parsed.
std::string edgeHostnameReadFixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_PROPERTY_TESTDATA) + "/edge_hostname/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Takes its argument by value, so the caller's text stays as it was. The fake uses it to store
// created names in the form in which the resource later looks them up.
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The edge hostnames of one contract and group; creation appends to them, jelo patches are
// answered with the configured status.
class FakeEdgeHostnames {
 public:
  // Loading through Reset gives the first test the same starting point as the later ones.
  FakeEdgeHostnames() { Reset(); }

  // Back to the fixture's list.
  void Reset() {
    std::lock_guard lock(mu_);
    // Cleared before decoding, so that items an earlier test added or created cannot remain,
    // whatever the decoder does with fields that the text leaves out.
    list_ = {};
    auto err = base::json::Unmarshal(edgeHostnameReadFixture("edge_hostnames.json"), list_);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    // The status and the counter belong to the starting point too. A test may have set 400, and
    // the tests of creation expect the first new identifier to be "ehn_900".
    patch_status_ = 202;
    next_id_ = 900;
  }

  // The item goes to the end of the list, and that position matters: a name that is already listed
  // is found at its earlier entry. The lock is the one the route handlers use, since requests may
  // be served while a test changes the list.
  void Add(vobo::EdgeHostnameGetItem item) {
    std::lock_guard lock(mu_);
    list_.EdgeHostnames.Items.push_back(std::move(item));
  }
  // An identifier that is not in the list changes nothing and reports nothing.
  void Remove(const std::string& id) {
    std::lock_guard lock(mu_);
    std::erase_if(list_.EdgeHostnames.Items, [&](const auto& i) { return i.ID == id; });
  }
  // Only the PATCH route reads this value. It lasts until the next call or Reset, and 202 stands
  // for an accepted change.
  void SetPatchStatus(int status) {
    std::lock_guard lock(mu_);
    patch_status_ = status;
  }

  // The routes on the fake API.
  void Install(FakeAPI& api) {
    const std::string list_path = "/vobo/v1/edgehostnames";
    // The contract and group in the query are not looked at: the whole list is returned for any of
    // them. Tests that care about the query check it on the recorded request.
    api.Handle("GET", list_path,
               locked([this](const Call&, FakeResponse& out) { out.JSON(marshal(list_)); }));
    api.Handle("GET", list_path + "/{id}", locked([this](const Call& c, FakeResponse& out) {
                 for (const auto& item : list_.EdgeHostnames.Items) {
                   if (item.ID != c.Param("id")) continue;
                   // Copying the whole response and then narrowing its items keeps the fields
                   // around the list as the fixture has them, so the answer for one identifier has
                   // the same shape as the list answer.
                   vobo::GetEdgeHostnamesResponse one = list_;
                   one.EdgeHostnames.Items = {item};
                   return out.JSON(marshal(one));
                 }
                 // Reached when the loop returned for no item, so an unknown identifier gets the
                 // 404 answer.
                 notFound(out);
               }));
    api.Handle("POST", list_path, locked([this](const Call& c, FakeResponse& out) {
                 vobo::EdgeHostnameCreate create;
                 // A body that does not decode marks the test as failed, but the handler goes on
                 // and still answers, so the client is not left waiting for a response.
                 EXPECT_EQ(base::json::Unmarshal(c.Request.Body, create), nullptr)
                     << c.Request.Body;
                 // The identifier is taken before the counter moves on: the first creation after a
                 // reset gets "ehn_900" and the second "ehn_901".
                 std::string id = "ehn_" + std::to_string(next_id_++);
                 // The platform keeps names in lower case.
                 std::string prefix = lower(create.DomainPrefix);
                 // The new item has to join the list, because the read that follows a create asks
                 // for the list and looks for the name there. The use cases are kept as sent, so a
                 // created edge hostname later reports the list it was made with.
                 list_.EdgeHostnames.Items.push_back({
                     .ID = id,
                     .Domain = prefix + "." + create.DomainSuffix,
                     .ProductID = create.ProductID,
                     .DomainPrefix = prefix,
                     .DomainSuffix = create.DomainSuffix,
                     .Status = "PENDING",
                     .IPVersionBehavior = create.IPVersionBehavior,
                     .UseCases = create.UseCases,
                 });
                 // The query in the link is fixed to the contract and group that this suite uses
                 // and is not taken from the request.
                 out.JSON(R"({"edgeHostnameLink":"/vobo/v1/edgehostnames/)" + id +
                              "?contractId=ctr_1-AB&groupId=grp_99\"}",
                          201);
               }));
    // The open-ended route accepts any zone and record name, so a wrongly built path still gets an
    // answer. The tests therefore compare the recorded path themselves. A patch leaves the list
    // untouched, so a later read is given the same item as before.
    api.Handle(
        "PATCH", "/jelo/v1/dns-zones/{rest...}", locked([this](const Call&, FakeResponse& out) {
          // Any status other than 202 is answered with the problem document. Its own status field
          // is fixed at 400, the value the failure test sets, so another value would make the two
          // disagree.
          if (patch_status_ == 202) {
            return out.JSON(R"({"action":"EDIT","changeId":"chg_7","status":"PENDING"})", 202);
          }
          out.JSON(R"({"type":"/jelo/problem-types/bad-request","title":"Bad Request",)"
                   R"("detail":"ipVersionBehavior rejected","status":400})",
                   patch_status_);
        }));
  }

 private:
  // A failure to encode is recorded against the test and the text is returned all the same, since
  // a handler has no error to hand back.
  static std::string marshal(const vobo::GetEdgeHostnamesResponse& r) {
    auto [text, err] = base::json::Marshal(r);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    return text;
  }
  static void notFound(FakeResponse& out) {
    out.JSON(
        R"({"type":"not_found","title":"Not Found","detail":"no such object","statusCode":404})",
        404);
  }
  // Ties a handler to the mutex that the public methods take. A handler must therefore work on the
  // fields directly: calling Add, Remove, SetPatchStatus or Reset from inside one would lock the
  // same non-recursive mutex again.
  FakeAPI::RouteHandler locked(FakeAPI::RouteHandler f) {
    return session::testing::Locked(mu_, std::move(f));
  }

  // Guards the three fields below, which the test changes directly and the route handlers use
  // while serving requests.
  std::mutex mu_;
  vobo::GetEdgeHostnamesResponse list_;
  int patch_status_ = 202;
  int next_id_ = 900;
};

using korvel::testing::Str;
using sdk::schema::testing::AttrText;
using sdk::schema::testing::Summaries;

using EdgeHostnameOutcome = korvel::testing::ResourceHarness::Outcome;

// One plugin and one fake API serve the whole suite; every test starts from the fixtures.
struct EdgeHostnameShared : korvel::testing::SuiteProvider<FakeEdgeHostnames> {
  // Stays null when the provider did not become ready. It is built on the provider that the base
  // struct holds, and as a member of the derived struct it is destroyed before that provider.
  std::unique_ptr<korvel::testing::ResourceHarness> resource;
};

// One provider a serving for the suite; through the test host the plugin logs at DEBUG so that
// its log entries can be checked.
class EdgeHostname : public korvel::testing::ServedSuiteOf<EdgeHostname, EdgeHostnameShared> {
 public:
  static EdgeHostnameShared* start(korvel::testing::Serving serving) {
    auto* s = new EdgeHostnameShared;
    auto options = korvel::testing::ServedOptions(serving, Subprovider(), {{"TF_LOG", "DEBUG"}});
    s->Start(std::move(options), {kType});
    // The object is returned even when the provider is not ready, with `resource` still null.
    // Nothing may call res() in that state, since it dereferences the pointer.
    if (!s->ready()) return s;
    // The identifiers are planned with their prefixes and the name in its stored form (state
    // functions); `use_cases`, planned null when unset, is stored as "" by the create.
    s->resource = std::make_unique<korvel::testing::ResourceHarness>(
        *s->provider, kType,
        std::vector<std::string>{"contract_id", "group_id", "product_id", "use_cases",
                                 "edge_hostname"});
    return s;
  }

 protected:
  // A skip or fatal failure inside the base SetUp ends only that function, so control comes back
  // here. The check has to come before the shared members are used, as the harness may not have
  // been built.
  void SetUp() override {
    ServedSuiteOf::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    api_ = &shared_->fake;
    server_ = shared_->api.get();
    type_ = res().value_type();
  }

  // Validate, plan and apply the configuration over the prior state (null: create).
  EdgeHostnameOutcome apply(const Value& prior, std::string_view config_json) {
    // The configuration text is passed twice, once parsed into a value and once as the label of
    // the step, where other calls write a short name such as "first".
    return res().Change(prior, res().Config(config_json), std::string(config_json));
  }
  EdgeHostnameOutcome destroy(const Value& prior) { return res().Remove(prior, "destroy"); }
  EdgeHostnameOutcome read(const Value& state) { return res().Refresh(state); }
  // Import, then the read that Terraform makes of what was imported.
  EdgeHostnameOutcome import(const std::string& id) { return res().ImportAndRead(id); }

  // Returns copies in the order of the record, so the result stays valid after the server's record
  // is reset.
  std::vector<RecordedRequest> requests(std::string_view method) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server_->Requests()) {
      if (r.Method == method) out.push_back(r);
    }
    return out;
  }

  // A state as create leaves it for a standard-TLS host name in the fixture's list.
  Value shopState() const {
    // Starting from this state saves a test the create step, so the requests recorded are those of
    // the step under test. The identifier and the name have to agree with an item of the fixture,
    // because a read looks the name up there and takes the identifier from what it finds. The
    // empty `use_cases` means none.
    return res().State(R"({"id":"ehn_101","contract":"ctr_1-AB","contract_id":"ctr_1-AB",
        "group":"grp_99","group_id":"grp_99","product":"prd_Fresca","product_id":"prd_Fresca",
        "edge_hostname":"shop.example.com.korveledge.net","ip_behavior":"IPV4","use_cases":""})");
  }
  // Valid only after SetUp has passed its check, because the harness is missing when the provider
  // failed to start.
  static korvel::testing::ResourceHarness& res() { return *shared_->resource; }

  // Borrowed from the shared object and set again for each test; the suite's shared state owns
  // both.
  FakeEdgeHostnames* api_ = nullptr;
  FakeAPI* server_ = nullptr;
  // The type of the resource's value, needed to write the null prior state that stands for a
  // create.
  Type type_;
};

TEST_P(EdgeHostname, CreatesWhenNoneMatches) {
  auto out = apply(Value::Null(type_), R"({"contract_id":"1-AB","group_id":"99",
      "product_id":"Fresca","edge_hostname":"www.example.com.korveledge.net",
      "ip_behavior":"ipv4"})");
  ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{});
  EXPECT_EQ(AttrText(out.planned, "edge_hostname"), "www.example.com.korveledge.net");
  EXPECT_EQ(AttrText(out.planned, "contract_id"), kEdgeHostnameContract);

  auto posts = requests("POST");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].Path, "/vobo/v1/edgehostnames");
  EXPECT_EQ(tavrix::ParseQuery(posts[0].RawQuery).Get("contractId"), kEdgeHostnameContract);
  EXPECT_EQ(tavrix::ParseQuery(posts[0].RawQuery).Get("groupId"), kEdgeHostnameGroup);
  EXPECT_EQ(posts[0].Header.Get("VOBO-Use-Prefixes"), "true");
  // The behaviour is sent in upper case although "ipv4" was configured, while the state below
  // keeps it as written. With no use cases configured, the key is absent from the body. The name
  // is split at the dot before the suffix, and the network follows from that suffix.
  EXPECT_EQ(posts[0].Body, R"({"productId":"prd_Fresca","domainPrefix":"www.example.com",)"
                           R"("domainSuffix":"korveledge.net","secureNetwork":"STANDARD_TLS",)"
                           R"("ipVersionBehavior":"IPV4"})");

  // Only the `_id` spelling of contract, group and product was configured, yet both spellings have
  // to be filled with the same prefixed value.
  struct Want {
    std::string attr, value;
  } wants[] = {
      {"id", "ehn_900"},
      {"contract", kEdgeHostnameContract},
      {"contract_id", kEdgeHostnameContract},
      {"group", kEdgeHostnameGroup},
      {"group_id", kEdgeHostnameGroup},
      {"product", "prd_Fresca"},
      {"product_id", "prd_Fresca"},
      {"edge_hostname", "www.example.com.korveledge.net"},
      {"ip_behavior", "ipv4"},
      // None configured or listed: stored as none.
      {"use_cases", ""},
  };
  for (const auto& w : wants) EXPECT_EQ(AttrText(out.state, w.attr), w.value) << w.attr;
  // Each GET is for the list and none is for a single identifier, so both the search before
  // creating and the read afterwards find the edge hostname by its name.
  for (const auto& get : requests("GET")) {
    EXPECT_EQ(get.Path, "/vobo/v1/edgehostnames");
    EXPECT_EQ(get.RawQuery, "contractId=ctr_1-AB&groupId=grp_99");
  }
}

// Uses the other spelling of contract, group and product, so the checks on `contract_id` and
// `product_id` show the values carried over in that direction.
TEST_P(EdgeHostname, NameWithoutSuffixIsStoredWithTheStandardOne) {
  auto out = apply(Value::Null(type_), R"({"contract":"ctr_1-AB","group":"grp_99",
      "product":"prd_Fresca","edge_hostname":"API.Example.com","ip_behavior":"IPV6_PERFORMANCE"})");
  ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{});
  EXPECT_EQ(AttrText(out.planned, "edge_hostname"), "api.example.com.korveledge.net");
  EXPECT_EQ(AttrText(out.state, "edge_hostname"), "api.example.com.korveledge.net");
  auto posts = requests("POST");
  ASSERT_EQ(posts.size(), 1u);
  vobo::EdgeHostnameCreate sent;
  ASSERT_EQ(base::json::Unmarshal(posts[0].Body, sent), nullptr);
  // The name is sent as the state holds it, with the standard suffix and its network.
  EXPECT_EQ(sent.DomainPrefix, "api.example.com");
  EXPECT_EQ(sent.DomainSuffix, "korveledge.net");
  EXPECT_EQ(sent.SecureNetwork, "STANDARD_TLS");
  EXPECT_EQ(AttrText(out.state, "contract_id"), kEdgeHostnameContract);
  EXPECT_EQ(AttrText(out.state, "product_id"), "prd_Fresca");

  // The configuration as written plans no change against what was stored.
  auto again = apply(out.state, R"({"contract":"ctr_1-AB","group":"grp_99",
      "product":"prd_Fresca","edge_hostname":"API.Example.com","ip_behavior":"IPV6_PERFORMANCE"})");
  EXPECT_EQ(Summaries(again.diags), std::vector<std::string>{});
  EXPECT_EQ(again.replace, std::vector<std::string>{});
  // The whole value is compared, so a difference in an attribute the test does not name, such as
  // one of the computed identifiers, would fail it too.
  EXPECT_EQ(again.planned, out.state);
}

TEST_P(EdgeHostname, AdoptsAnExistingEdgeHostnameWithoutCreating) {
  // A second edge hostname of the same name, listed later: create adopts it, the read that
  // follows finds the first one again.
  api_->Add({.ID = "ehn_104",
             .Domain = "shop.example.com.korveledge.net",
             .DomainPrefix = "shop.example.com",
             .DomainSuffix = "korveledge.net",
             .IPVersionBehavior = "IPV4"});
  auto out = apply(Value::Null(type_), R"({"contract_id":"ctr_1-AB","group_id":"grp_99",
      "product_id":"prd_Other","edge_hostname":"shop.example.com.korveledge.net",
      "ip_behavior":"IPV4"})");
  ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(requests("POST").empty());
  // The trailing quote closes the identifier, so that a longer one beginning with "ehn_104" would
  // not count as a match.
  const std::string adopted = "Resulting EHN Id: ehn_104 \"";
  // Only the test host's plugin writes a log.
  if (GetParam() == korvel::testing::Serving::TestHost) {
    EXPECT_NE(shared_->provider->StderrWith(adopted).find(adopted), std::string::npos);
  }
  EXPECT_EQ(AttrText(out.state, "id"), "ehn_101");
  // The product is kept as configured. The adopted item has none, and a product that differs from
  // the listed one does not stop the adoption.
  EXPECT_EQ(AttrText(out.state, "product_id"), "prd_Other");
}

// The first case names an edge hostname that already exists, which shows that the certificate is
// required before adoption is considered. A certificate of 0 counts as none. The last case, "[{",
// is JSON that breaks off, so the decoder's own message follows the resource's prefix.
TEST_P(EdgeHostname, CreateRefusals) {
  struct Case {
    std::string name, config, error;
  } cases[] = {
      {"enhanced TLS without certificate, though one exists",
       R"({"contract_id":"1-AB","group_id":"99","product_id":"Fresca",
           "edge_hostname":"secure.example.com.korvelkey.net","ip_behavior":"IPV4"})",
       "a certificate enrollment ID is required for Enhanced TLS edge hostnames with "
       "'korvelkey.net' suffix"},
      {"enhanced TLS with certificate 0",
       R"({"contract_id":"1-AB","group_id":"99","product_id":"Fresca","certificate":0,
           "edge_hostname":"new.example.com.korvelkey.net","ip_behavior":"IPV4"})",
       "a certificate enrollment ID is required for Enhanced TLS edge hostnames with "
       "'korvelkey.net' suffix"},
      {"no product",
       R"({"contract_id":"1-AB","group_id":"99","edge_hostname":"www.example.com",
           "ip_behavior":"IPV4"})",
       "one of `product_id, product` must be specified for creation"},
      {"use cases that are not JSON",
       R"({"contract_id":"1-AB","group_id":"99","product_id":"Fresca",
           "edge_hostname":"www.example.com","ip_behavior":"IPV4","use_cases":"[{"})",
       "error while un-marshaling use cases JSON: unexpected end of JSON input"},
  };
  for (const auto& c : cases) {
    // Empties the record of requests, so that the check for POST concerns this case alone.
    server_->Reset();
    auto out = apply(Value::Null(type_), c.config);
    EXPECT_EQ(Summaries(out.diags), std::vector<std::string>{c.error}) << c.name;
    EXPECT_TRUE(requests("POST").empty()) << c.name;
    // A refused create must leave no state behind; otherwise Terraform would track an edge
    // hostname that was not made.
    EXPECT_TRUE(out.state.IsNull()) << c.name << ": " << out.state.String();
  }
}

TEST_P(EdgeHostname, EnhancedTLSCreateSendsTheCertificate) {
  auto out = apply(Value::Null(type_), R"({"contract_id":"1-AB","group_id":"99",
      "product_id":"Fresca","edge_hostname":"new.example.com.korvelkey.net",
      "ip_behavior":"ipv6_compliance","certificate":12345})");
  ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{});
  auto posts = requests("POST");
  ASSERT_EQ(posts.size(), 1u);
  // The one configured certificate is sent twice, as `slotNumber` and as `certEnrollmentId`, both
  // 12345. The suffix korvelkey.net selects ENHANCED_TLS, and the behaviour is put in upper case.
  EXPECT_EQ(posts[0].Body,
            R"({"productId":"prd_Fresca","domainPrefix":"new.example.com",)"
            R"("domainSuffix":"korvelkey.net","secureNetwork":"ENHANCED_TLS","slotNumber":12345,)"
            R"("ipVersionBehavior":"IPV6_COMPLIANCE","certEnrollmentId":12345})");
  EXPECT_EQ(AttrText(out.state, "id"), "ehn_900");
}

TEST_P(EdgeHostname, UseCasesCompareAsMultisets) {
  static constexpr std::string_view config =
      R"({"contract_id":"1-AB","group_id":"99","product_id":"Fresca",
      "edge_hostname":"dl.example.com.korveledge.net","ip_behavior":"IPV4",
      "use_cases":%s})";
  // The use cases are JSON text held in a string attribute, so they are quoted once more to stand
  // inside the JSON configuration.
  auto with = [&](std::string use_cases) { return base::Sprintf(config, base::Quote(use_cases)); };
  const std::string a = R"({"option":"BACKGROUND","type":"GLOBAL","useCase":"Download_Mode"})";
  const std::string b = R"({"option":"FOREGROUND","type":"GLOBAL","useCase":"Download_Mode"})";

  auto out = apply(Value::Null(type_), with("[" + b + "," + a + "]"));
  ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{});
  auto posts = requests("POST");
  ASSERT_EQ(posts.size(), 1u);
  // The list goes out in the order written, b before a. Order is ignored when comparing, but it is
  // not changed when sending.
  EXPECT_NE(posts[0].Body.find(R"("useCases":[)" + b + "," + a + "]"), std::string::npos)
      << posts[0].Body;
  // Stored as written, which the platform holds as the same list.
  const std::string stored = "[" + b + "," + a + "]";
  EXPECT_EQ(AttrText(out.state, "use_cases"), stored);

  auto reordered = apply(out.state, with("[" + a + "," + b + "]"));
  EXPECT_EQ(Summaries(reordered.diags), std::vector<std::string>{});
  EXPECT_EQ(reordered.replace, std::vector<std::string>{});
  // The plan keeps the stored order and not the newly written one. Planning the new text would
  // show a change that the suppressor has judged to be none.
  EXPECT_EQ(AttrText(reordered.planned, "use_cases"), stored);

  // The platform keeps them: another list is refused at plan, before anything is sent.
  server_->Reset();
  // [a,a] has the length of the stored [b,a] and only entries that occur in it, so the refusal
  // depends on the counts.
  auto doubled = apply(out.state, with("[" + a + "," + a + "]"));
  EXPECT_EQ(Summaries(doubled.diags),
            std::vector<std::string>{
                "use_cases cannot be changed on edge hostname \"dl.example.com.korveledge.net\": "
                "the platform keeps an edge hostname's use cases, and holds [" +
                b + "," + a + "] for it: write that list in use_cases or leave use_cases out"});
  EXPECT_EQ(doubled.replace, std::vector<std::string>{});
  // The count covers reads as well: the list quoted in the message comes from the state and not
  // from a request made during the plan.
  EXPECT_EQ(server_->Count(), 0u);
}

// Use cases written as users write them, through both servings: each list made is stored as
// written and planned again as written plans nothing (an empty list and null are none, and store
// the platform's); the platform changes no existing edge hostname's use cases, so another list
// on the same name is refused at plan, and one on a new name is made with it; a text that is no
// list of use cases keeps its error.
class EdgeHostnameDocuments
    : public korvel::testing::ServedSuiteOf<EdgeHostnameDocuments, EdgeHostnameShared> {
 public:
  // Leaves the log level at its default, unlike the other suite, since no test here reads the
  // plugin's log. As there, `resource` remains null when the provider is not ready.
  static EdgeHostnameShared* start(korvel::testing::Serving serving) {
    auto* s = new EdgeHostnameShared;
    s->Start({.serving = serving}, {kType});
    if (s->ready()) {
      s->resource = std::make_unique<korvel::testing::ResourceHarness>(
          *s->provider, kType,
          std::vector<std::string>{"contract_id", "group_id", "product_id", "use_cases",
                                   "edge_hostname"});
    }
    return s;
  }

 protected:
  korvel::testing::ResourceHarness& res() { return *shared_->resource; }
  // `name` is only the first label of the host name, and `use_cases` is given as raw text and
  // quoted here. The attribute is written even for the empty text, which is a different
  // configuration from leaving it out.
  static std::string config(const std::string& name, const std::string& use_cases) {
    return base::Sprintf(R"({"contract_id":"1-AB","group_id":"99","product_id":"Fresca",
        "edge_hostname":"%s.example.com.korveledge.net","ip_behavior":"IPV4","use_cases":%s})",
                         name, base::Quote(use_cases));
  }
  // The edge hostname "bg.example.com.korveledge.net" as the platform holds it, made elsewhere
  // with one use case.
  void addBackgroundHostname() {
    // The list is reset for every test, so each test that needs this entry has to add it itself,
    // before its import or create.
    shared_->fake.Add({.ID = "ehn_150",
                       .Domain = "bg.example.com.korveledge.net",
                       .ProductID = "prd_Fresca",
                       .DomainPrefix = "bg.example.com",
                       .DomainSuffix = "korveledge.net",
                       .Status = "ACTIVE",
                       .IPVersionBehavior = "IPV4",
                       .UseCases = {background}});
  }
  // Its configuration as an import's user writes it (no product: the import reads none back),
  // with `use_cases` left out when nullopt.
  static std::string existing(const std::optional<std::string>& use_cases) {
    // Keeps the two ways of having no use cases apart: nullopt drops the attribute, while an empty
    // string writes it as "". The comma travels with the attribute, so the JSON stays valid in
    // both cases.
    return base::Sprintf(R"({"contract_id":"1-AB","group_id":"99",
        "edge_hostname":"bg.example.com.korveledge.net","ip_behavior":"IPV4"%s})",
                         use_cases ? ",\"use_cases\":" + base::Quote(*use_cases) : "");
  }
  std::vector<std::string> sent() { return shared_->api->Sent(); }

  // These texts and the records `background` and `foreground` below describe the same two use
  // cases and must change together. The key order and the lack of blanks matter too, because the
  // texts are pasted into the expected error messages, which quote the list in compact form.
  static inline const std::string bg =
      R"({"option":"BACKGROUND","type":"GLOBAL","useCase":"Download_Mode"})";
  static inline const std::string fg =
      R"({"option":"FOREGROUND","type":"GLOBAL","useCase":"Download_Mode"})";
  static inline const vobo::UseCase background{
      .Option = "BACKGROUND", .Type = "GLOBAL", .UseCaseName = "Download_Mode"};
  static inline const vobo::UseCase foreground{
      .Option = "FOREGROUND", .Type = "GLOBAL", .UseCaseName = "Download_Mode"};
  // Gives the form that a read puts in the state, indented and with "" for none. The error is
  // dropped, so it suits only lists that are known to encode.
  static std::string stored(const std::vector<vobo::UseCase>& cases) {
    return useCases2JSON(cases).value;
  }
  // `held` is the compact list with its brackets, "[]" when the platform holds none. It differs
  // from the indented form that `stored` returns.
  static std::string kept(const std::string& hostname, const std::string& held) {
    return "use_cases cannot be changed on edge hostname \"" + hostname +
           "\": the platform keeps an edge hostname's use cases, and holds " + held +
           " for it: write that list in use_cases or leave use_cases out";
  }
};

TEST_P(EdgeHostnameDocuments, UseCasesPlanNothingAfterTheirApply) {
  // `stored` is the platform's list as the read stores it; a list written is stored as written.
  struct Case {
    const char* name;
    std::string use_cases, stored;
  } cases[] = {
      {"an empty list", "[]", ""},
      {"null", "null", ""},
      {"an empty list spaced", "[ ]\n", ""},
      {"keys in another order, spaced",
       "[\n  {\"useCase\": \"Download_Mode\", \"type\": \"GLOBAL\", \"option\": \"BACKGROUND\"}\n]",
       stored({background})},
      {"type left out", R"([{"option":"BACKGROUND","useCase":"Download_Mode"}])",
       stored({{.Option = "BACKGROUND", .UseCaseName = "Download_Mode"}})},
      {"a key in another letter case and one the records do not know",
       R"([{"Option":"BACKGROUND","type":"GLOBAL","useCase":"Download_Mode","note":"x"}])",
       stored({background})},
      {"two", "[" + fg + "," + bg + "]", stored({foreground, background})},
  };
  // Numbers the host names dl0, dl1 and so on. Items created by earlier cases stay in the fake's
  // list, so a repeated name would be adopted instead of created, and the case would no longer
  // test a creation.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "dl" + std::to_string(n++);
    const std::string hostname = name + ".example.com.korveledge.net";
    // The state is expected to hold the text exactly as written, spacing and unknown keys
    // included, unless the text means none, in which case it holds "".
    Value state = res().Run({{.name = "create",
                              .config = config(name, c.use_cases),
                              .state = {{"use_cases", c.stored.empty() ? "" : c.use_cases}}}});
    // The list changed on the same name: refused at plan, since a replacement would only
    // adopt the edge hostname again; nothing is sent.
    shared_->api->Reset();
    auto refused = res().Plan(state, res().Config(config(name, "[" + fg + "]")), "changed");
    // The message quotes the list compactly while `stored` is indented, so the text is decoded and
    // encoded again without an indent. A case with nothing stored is quoted as "[]".
    std::string held = "[]";
    if (!c.stored.empty()) {
      std::vector<vobo::UseCase> cases_held;
      ASSERT_EQ(base::json::Unmarshal(c.stored, cases_held), nullptr);
      held = base::json::Marshal(cases_held).value;
    }
    EXPECT_EQ(refused.errors(), std::vector<std::string>{kept(hostname, held)});
    EXPECT_EQ(sent(), std::vector<std::string>{});
    // A new name with the new list: a replacement that makes the new edge hostname with it.
    auto renamed =
        res().Plan(state, res().Config(config(name + "-new", "[" + fg + "]")), "renamed");
    EXPECT_EQ(renamed.errors(), std::vector<std::string>{});
    // Both the name and the list differ from the state, yet a single attribute asks for the
    // replacement. A changed list on its own asks for none, as the refusal above shows.
    EXPECT_EQ(renamed.resp.requires_replace.size(), 1u);
    // The replacement is played as its two steps: a destroy, which must send no request, and then
    // a create under the new name.
    res().Run({{.name = "forgotten", .destroy = true, .requests = std::vector<std::string>{}},
               {.name = "changed, on a new name",
                .config = config(name + "-new", "[" + fg + "]"),
                .state = {{"use_cases", "[" + fg + "]"}}}},
              state);
    // The record was last reset before the refused plan, so the one POST found here belongs to the
    // new name and not to the case's first create.
    auto posts = shared_->api->Requests();
    std::erase_if(posts, [](const RecordedRequest& r) { return r.Method != "POST"; });
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].Body.find(R"("useCases":[)" + fg + "]"), std::string::npos) << posts[0].Body;
  }

  // The text is a single use case without the brackets around it. The one GET shows that the
  // search for the name comes first and that the decoding error then stops the create before any
  // POST.
  res().Run({{.name = "not a list",
              .config = config("bad", bg),
              .error = "error while un-marshaling use cases JSON: ",
              .requests = std::vector<std::string>{"GET /vobo/v1/edgehostnames"}}});
}

// An edge hostname that exists before the configuration (imported, or adopted by a create)
// keeps the platform's use cases: a configuration that leaves them out, or writes them as the
// platform holds them, plans nothing before and after a refresh, and one that writes others is
// refused before anything is sent.
TEST_P(EdgeHostnameDocuments, AnExistingEdgeHostnameKeepsItsUseCases) {
  addBackgroundHostname();
  const std::string hostname = "bg.example.com.korveledge.net";
  Value imported = res().Import("ehn_150,1-AB,99", "import");
  // An import has no configuration to copy from, so the state receives the platform's list in its
  // indented form.
  EXPECT_EQ(Str(imported, "use_cases"), stored({background}));
  // The last spelling has a different indent from the stored text, so it passes only if lists are
  // compared by content and not as strings.
  for (const std::optional<std::string>& written :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("[]"), std::optional<std::string>("[\n " + bg + "\n]")}) {
    SCOPED_TRACE(written.value_or("left out"));
    res().ExpectNoChange(imported, res().Config(existing(written)), "after the import");
    res().ExpectNoChange(res().Read(imported, "refresh"), res().Config(existing(written)),
                         "after a refresh");
  }

  shared_->api->Reset();
  auto refused = res().Plan(imported, res().Config(existing("[" + fg + "]")), "another use case");
  EXPECT_EQ(refused.errors(), std::vector<std::string>{kept(hostname, "[" + bg + "]")});
  EXPECT_EQ(sent(), std::vector<std::string>{});
  // Adding a use case to the list held is refused like exchanging one: containing everything the
  // platform holds is not enough.
  auto added = res().Plan(imported, res().Config(existing("[" + bg + "," + fg + "]")), "one more");
  EXPECT_EQ(added.errors(), std::vector<std::string>{kept(hostname, "[" + bg + "]")});
  // A text that does not decode as a list must be reported as such, and not as an attempt to
  // change the use cases.
  auto bad = res().Plan(imported, res().Config(existing("{}")), "not a list");
  ASSERT_EQ(bad.errors().size(), 1u);
  EXPECT_THAT(bad.errors()[0], ::testing::StartsWith("error while un-marshaling use cases JSON: "));

  // A list another resource of the same apply gives: unknown at plan, judged once known.
  const Value same = res().Config(existing("[" + bg + "]"));
  auto unknown_same = res().ChangeWithUnknowns(
      imported, korvel::testing::WithUnknown(same, {"use_cases"}), same, "unknown, the same");
  EXPECT_EQ(Summaries(unknown_same.diags), std::vector<std::string>{});
  // An unknown value can be neither accepted nor refused, so the plan passes it on without an
  // error. The comparison is then made when the apply supplies the real list.
  EXPECT_TRUE(unknown_same.planned.GetAttr("use_cases").IsUnknown());
  EXPECT_EQ(unknown_same.replace, std::vector<std::string>{});
  const Value other = res().Config(existing("[" + fg + "]"));
  shared_->api->Reset();
  auto unknown_other = res().ChangeWithUnknowns(
      imported, korvel::testing::WithUnknown(other, {"use_cases"}), other, "unknown, another");
  // The plan had nothing to compare, so this refusal comes from the apply. It has the same wording
  // as the one at plan, and the empty record below shows that it too comes before any request.
  EXPECT_EQ(Summaries(unknown_other.diags),
            std::vector<std::string>{kept(hostname, "[" + bg + "]")});
  EXPECT_EQ(unknown_other.replace, std::vector<std::string>{});
  EXPECT_EQ(sent(), std::vector<std::string>{});

  // States an earlier build wrote: none stored as null or as the empty text, the list as read;
  // as loaded, and as the upgrade Terraform asks for on loading them gives them back.
  for (const char* use_cases : {"null", "\"\""}) {
    const std::string json = base::Sprintf(
        R"({"id":"ehn_101","contract":"ctr_1-AB","contract_id":"ctr_1-AB","group":"grp_99",
            "group_id":"grp_99","product":"prd_Fresca","product_id":"prd_Fresca",
            "edge_hostname":"shop.example.com.korveledge.net","ip_behavior":"IPV4",
            "use_cases":%s})",
        use_cases);
    auto upgraded = res().Upgrade(0, json);
    ASSERT_EQ(Summaries(upgraded.diagnostics), std::vector<std::string>{});
    std::vector<Value> configs = {res().Config(R"({"contract_id":"1-AB","group_id":"99",
        "product_id":"Fresca","edge_hostname":"shop.example.com.korveledge.net",
        "ip_behavior":"IPV4"})")};
    // With the configuration that leaves the attribute out, this makes five configurations that
    // all mean none. Each is checked against two forms of the state, before and after a refresh,
    // for both stored values: 5 x 2 x 2 x 2 = 40 plans that must show no change.
    for (const char* empty : {"", "[]", "null", " [ ] "}) {
      configs.push_back(res().Config(config("shop", empty)));
    }
    for (const Value& earlier : {res().State(json), res().Decode(upgraded.upgraded_state)}) {
      for (const Value& c : configs) {
        res().ExpectNoChange(earlier, c, std::string("earlier state ") + use_cases);
        res().ExpectNoChange(res().Read(earlier, "refresh"), c,
                             std::string("earlier state, refreshed ") + use_cases);
      }
    }
  }
}

TEST_P(EdgeHostnameDocuments, AnAdoptingCreateTakesThePlatformsUseCases) {
  addBackgroundHostname();
  // `more` is placed directly before the closing brace, so it has to be empty or begin with a
  // comma.
  auto with_product = [](const std::string& more) {
    return R"({"contract_id":"1-AB","group_id":"99","product_id":"Fresca",
        "edge_hostname":"bg.example.com.korveledge.net","ip_behavior":"IPV4")" +
           more + "}";
  };
  // Others than the platform's: refused, nothing created and no resource stored, so the user can
  // write the platform's list and apply again.
  auto refused = res().Change(
      res().Null(), res().Config(with_product(",\"use_cases\":" + base::Quote("[" + fg + "]"))),
      "other use cases");
  // The wording differs from `kept`, because no state exists yet: the configured list is compared
  // with that of the edge hostname found on the platform, and this can happen only during the
  // apply.
  EXPECT_EQ(Summaries(refused.diags),
            std::vector<std::string>{
                "use_cases differ from those of the existing edge hostname "
                "\"bg.example.com.korveledge.net\": the platform keeps an edge hostname's use "
                "cases, and holds [" +
                bg + "] for it: write that list in use_cases or leave use_cases out"});
  EXPECT_TRUE(refused.state.IsNull()) << refused.state.String();
  // The answer to the search already carries the use cases, so the refusal needs no second
  // request.
  EXPECT_EQ(sent(), std::vector<std::string>{"GET /vobo/v1/edgehostnames"});

  // Left out, or written as the platform holds them (in another spelling): adopted, then planned
  // as nothing. Left out, the plan cannot know them and the platform's are stored; written, they
  // are stored as written.
  const std::string written = "[\n  " + bg + "\n]";
  for (const auto& [use_cases, held] :
       {std::pair<std::string, std::string>{std::string(), stored({background})},
        {",\"use_cases\":" + base::Quote(written), written}}) {
    SCOPED_TRACE(use_cases);
    // The first GET is the search that finds the edge hostname, and the second is the read that
    // fills the state. Adopting changes nothing on the platform, so the second round of the loop
    // meets the same entry as the first.
    Value adopted = res().Run({{.name = "adopt",
                                .config = with_product(use_cases),
                                .state = {{"id", "ehn_150"}, {"use_cases", held}},
                                .requests = std::vector<std::string>{
                                    "GET /vobo/v1/edgehostnames", "GET /vobo/v1/edgehostnames"}}});
    EXPECT_EQ(Str(adopted, "id"), "ehn_150");
  }

  // The list from another resource of the same apply: unknown at plan, adopted once known.
  const Value known = res().Config(with_product(",\"use_cases\":" + base::Quote("[" + bg + "]")));
  // The plan works with the value unknown and the apply with `known`. As the list turns out to be
  // the platform's, the create adopts the entry instead of refusing it.
  auto unknown = res().ChangeWithUnknowns(
      res().Null(), korvel::testing::WithUnknown(known, {"use_cases"}), known, "unknown at plan");
  ASSERT_EQ(Summaries(unknown.diags), std::vector<std::string>{});
  EXPECT_TRUE(unknown.planned.GetAttr("use_cases").IsUnknown());
  EXPECT_EQ(Str(unknown.state, "id"), "ehn_150");
  res().ExpectNoChange(res().Read(unknown.state, "read"), known, "after the unknown's apply");
}

// An empty list written on a create, in each spelling, whose use_cases another resource of the
// same apply reads: planned unknown, so that what the create stores (none on a new name, the
// platform's list on an adopted one) is what the reader is given. The reader is a second edge
// hostname taking the first's use_cases, planned with them as the first's plan holds them and
// made with them once known. Both then plan nothing, and so does the first's state as this
// build and the one before it stored it, after the upgrade and after a refresh.
TEST_P(EdgeHostnameDocuments, AnEmptyListOnACreateIsPlannedUnknown) {
  addBackgroundHostname();
  const struct {
    const char* name;
    std::string text;
  } spellings[] = {
      {"[], as jsonencode([]) writes it", "[]"},
      {"null", "null"},
      {"an empty list spaced", " [ ] "},
  };
  // `stored` is what both the first edge hostname and its reader must end up with. For the adopted
  // name it is the platform's list, although the configuration wrote an empty one.
  const struct {
    const char* name;
    bool adopted;
    std::string stored;
  } targets[] = {
      {"a new name", false, ""},
      {"an adopted name", true, stored({background})},
  };
  int n = 0;
  for (const auto& t : targets) {
    for (const auto& s : spellings) {
      SCOPED_TRACE(std::string(t.name) + ", " + s.name);
      // A new name needs a fresh number for each spelling, or the second round would adopt what
      // the first created. The adopted name stays "bg" throughout. The counter moves on with the
      // reader's name, so the readers run from reader0 to reader5 over the two targets and three
      // spellings.
      const std::string name = t.adopted ? "bg" : "empty" + std::to_string(n);
      const std::string reader_name = "reader" + std::to_string(n++);
      const Value first = res().Config(config(name, s.text));
      shared_->api->Reset();
      auto made = res().Change(res().Null(), first, "first");
      ASSERT_EQ(Summaries(made.diags), std::vector<std::string>{});
      // A known empty value would promise Terraform that nothing is stored, and an adopted edge
      // hostname would break that promise by storing the platform's list.
      EXPECT_TRUE(made.planned.GetAttr("use_cases").IsUnknown()) << made.planned.String();
      // Judged without the suite's departures: a known plan must be what the apply stores.
      EXPECT_EQ(sdk::framework_tests::CheckApply(res().block(), made.planned, made.state),
                std::vector<std::string>{});
      EXPECT_EQ(Str(made.state, "use_cases"), t.stored);
      if (t.adopted) {
        EXPECT_EQ(Str(made.state, "id"), "ehn_150");
        // The search and the following read, with no POST between them.
        EXPECT_EQ(sent(), (std::vector<std::string>{"GET /vobo/v1/edgehostnames",
                                                    "GET /vobo/v1/edgehostnames"}));
      } else {
        auto posts = shared_->api->Requests();
        std::erase_if(posts, [](const RecordedRequest& r) { return r.Method != "POST"; });
        ASSERT_EQ(posts.size(), 1u);
        // An empty list is left out of the request altogether and is not sent as "[]".
        EXPECT_EQ(posts[0].Body.find("useCases"), std::string::npos) << posts[0].Body;
      }

      const Value reader = res().Config(config(reader_name, Str(made.state, "use_cases")));
      const Value planned = made.planned.GetAttr("use_cases");
      // The reader sees what a real plan would pass on: unknown if the first's plan left the value
      // open, otherwise the planned value. The known branch still matters when the check for
      // unknown above has failed, since that check does not stop the test.
      const Value reader_at_plan = planned.IsUnknown()
                                       ? korvel::testing::WithUnknown(reader, {"use_cases"})
                                       : reader.WithAttr("use_cases", planned);
      // Planned with the value as it stood at plan and applied with the one the first edge
      // hostname stored.
      auto read_by = res().ChangeWithUnknowns(res().Null(), reader_at_plan, reader, "reader");
      ASSERT_EQ(Summaries(read_by.diags), std::vector<std::string>{});
      EXPECT_EQ(Str(read_by.state, "use_cases"), t.stored);

      res().ExpectNoChange(res().Read(made.state, "refresh"), first, "the first, applied");
      res().ExpectNoChange(res().Read(read_by.state, "refresh"), reader, "the reader, applied");
      // The state is written out as JSON and brought back through the upgrade from schema version
      // 0, the way a saved state is loaded, so a value that changed on that path would show up as
      // a planned change.
      auto upgraded = res().Upgrade(0, korvel::testing::JSONOf(made.state));
      ASSERT_EQ(Summaries(upgraded.diagnostics), std::vector<std::string>{});
      const Value state = res().Decode(upgraded.upgraded_state);
      res().ExpectNoChange(state, first, "upgraded");
      res().ExpectNoChange(res().Read(state, "refresh"), first, "upgraded, refreshed");
    }
  }
}

// Runs every test of this suite once for each serving. A parameterised suite has to be
// instantiated by its own name, which is why the other suite has a separate call further down.
INSTANTIATE_TEST_SUITE_P(Serving, EdgeHostnameDocuments, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

// The email list is optional in the configuration but needed for a change of the behaviour, so its
// absence is found before the PATCH is sent. The state keeps "IPV4", and the next plan therefore
// offers the change again.
TEST_P(EdgeHostname, UpdateWithoutStatusEmailsSendsNothing) {
  Value state = shopState();
  auto out = apply(state, R"({"contract_id":"ctr_1-AB","group_id":"grp_99",
      "product_id":"prd_Fresca","edge_hostname":"shop.example.com.korveledge.net",
      "ip_behavior":"IPV6_COMPLIANCE"})");
  EXPECT_EQ(Summaries(out.diags),
            std::vector<std::string>{"\"status_update_email\" is a required parameter to update "
                                     "an edge hostname"});
  EXPECT_TRUE(requests("PATCH").empty());
  EXPECT_EQ(AttrText(out.state, "ip_behavior"), "IPV4");
}

// The update API has its own name for one behaviour: IPV6_COMPLIANCE is sent as
// IPV6_IPV4_DUALSTACK, in both the patch and the comment. The other value has no such mapping and
// goes out as written.
TEST_P(EdgeHostname, UpdateSendsTheBehaviourAsAJSONPatch) {
  struct Case {
    std::string configured, sent;
  } cases[] = {
      {"IPV6_COMPLIANCE", "IPV6_IPV4_DUALSTACK"},
      {"ipv6_performance", "ipv6_performance"},
  };
  for (const auto& c : cases) {
    server_->Reset();
    auto out = apply(shopState(), base::Sprintf(R"({"contract_id":"ctr_1-AB","group_id":"grp_99",
        "product_id":"prd_Fresca","edge_hostname":"shop.example.com.korveledge.net",
        "ip_behavior":%q,"status_update_email":["ops@example.com","noc@example.com"]})",
                                                c.configured));
    ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{}) << c.configured;
    auto patches = requests("PATCH");
    ASSERT_EQ(patches.size(), 1u) << c.configured;
    const auto& p = patches[0];
    // The host name is split over the path: its suffix is the zone and what stands before it is
    // the record name.
    EXPECT_EQ(p.Path, "/jelo/v1/dns-zones/korveledge.net/edge-hostnames/shop.example.com");
    auto query = tavrix::ParseQuery(p.RawQuery);
    // The list of addresses becomes one query value joined by commas, in the configured order.
    EXPECT_EQ(query.Get("statusUpdateEmail"), "ops@example.com,noc@example.com");
    EXPECT_EQ(query.Get("comments"), "change /ipVersionBehavior to " + c.sent);
    EXPECT_EQ(p.Header.Get("Content-Type"), "application/json-patch+json");
    EXPECT_EQ(p.Body,
              R"([{"op":"replace","path":"/ipVersionBehavior","value":")" + c.sent + R"("}])");
    // The state holds the configured word and not the one sent. Storing IPV6_IPV4_DUALSTACK would
    // differ from the configuration and plan the same change again.
    EXPECT_EQ(AttrText(out.state, "ip_behavior"), c.configured);
    EXPECT_EQ(AttrText(out.state, "id"), "ehn_101");
  }
}

TEST_P(EdgeHostname, RecordNameLosesEveryOccurrenceOfTheZone) {
  api_->Add({.ID = "ehn_105",
             .Domain = "a.korveledge.net.korveledge.net",
             .DomainPrefix = "a.korveledge.net",
             .DomainSuffix = "korveledge.net",
             .IPVersionBehavior = "IPV4"});
  Value state = shopState()
                    .WithAttr("id", Value::String("ehn_105"))
                    .WithAttr("edge_hostname", Value::String("a.korveledge.net.korveledge.net"));
  auto out = apply(state, R"({"contract_id":"ctr_1-AB","group_id":"grp_99",
      "product_id":"prd_Fresca","edge_hostname":"a.korveledge.net.korveledge.net",
      "ip_behavior":"IPV6_PERFORMANCE","status_update_email":["ops@example.com"]})");
  ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{});
  auto patches = requests("PATCH");
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches[0].Path, "/jelo/v1/dns-zones/korveledge.net/edge-hostnames/a");
}

// The error carries the API's problem document, so its detail has to appear in the summary. One
// PATCH is recorded, so a 400 is not tried again. Keeping "IPV4" in the state leaves the change
// pending for the next apply.
TEST_P(EdgeHostname, FailedUpdateKeepsThePriorBehaviour) {
  api_->SetPatchStatus(400);
  auto out = apply(shopState(), R"({"contract_id":"ctr_1-AB","group_id":"grp_99",
      "product_id":"prd_Fresca","edge_hostname":"shop.example.com.korveledge.net",
      "ip_behavior":"IPV6_PERFORMANCE","status_update_email":["ops@example.com"]})");
  auto errs = Summaries(out.diags);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_TRUE(errs[0].starts_with("update edge hostname: API error: \n{")) << errs[0];
  EXPECT_NE(errs[0].find("ipVersionBehavior rejected"), std::string::npos) << errs[0];
  EXPECT_EQ(requests("PATCH").size(), 1u);
  EXPECT_EQ(AttrText(out.state, "ip_behavior"), "IPV4");
}

// The email list is the only difference from the state. It accompanies a change of the behaviour
// and does not count as a change to send by itself.
TEST_P(EdgeHostname, ChangingOtherAttributesSendsNothing) {
  auto out = apply(shopState(), R"({"contract_id":"ctr_1-AB","group_id":"grp_99",
      "product_id":"prd_Fresca","edge_hostname":"shop.example.com.korveledge.net",
      "ip_behavior":"IPV4","status_update_email":["ops@example.com"]})");
  ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(requests("PATCH").empty());
  EXPECT_TRUE(requests("POST").empty());
}

TEST_P(EdgeHostname, Imports) {
  // The identifiers may be given with or without their prefixes, and a fourth part is ignored, so
  // both texts must lead to the same request and state.
  for (std::string id : {"ehn_102,1-AB,99", "ehn_102,ctr_1-AB,grp_99,ignored"}) {
    server_->Reset();
    auto out = import(id);
    ASSERT_EQ(Summaries(out.diags), std::vector<std::string>{}) << id;
    auto gets = requests("GET");
    ASSERT_FALSE(gets.empty()) << id;
    // Only the first GET goes to the single identifier. The read that follows an import looks the
    // edge hostname up by name in the list, so the requests after it are not checked here.
    EXPECT_EQ(gets[0].Path, "/vobo/v1/edgehostnames/ehn_102") << id;
    EXPECT_EQ(gets[0].RawQuery, "contractId=ctr_1-AB&groupId=grp_99") << id;
    // The fixture's ehn_102 holds these two use cases in this order. The order matters here,
    // because the state is compared as text.
    auto [use_cases, uerr] = useCases2JSON({
        {.Option = "BACKGROUND", .Type = "GLOBAL", .UseCaseName = "Download_Mode"},
        {.Option = "FOREGROUND", .Type = "GLOBAL", .UseCaseName = "Download_Mode"},
    });
    ASSERT_EQ(uerr, nullptr);
    struct Want {
      std::string attr, value;
    } wants[] = {
        {"id", "ehn_102"},
        {"contract", kEdgeHostnameContract},
        {"contract_id", kEdgeHostnameContract},
        {"group", kEdgeHostnameGroup},
        {"group_id", kEdgeHostnameGroup},
        {"edge_hostname", "secure.example.com.korvelkey.net"},
        {"ip_behavior", "IPV6_COMPLIANCE"},
        {"use_cases", use_cases},
        {"product", ""},
        {"product_id", ""},
    };
    for (const auto& w : wants)
      EXPECT_EQ(AttrText(out.state, w.attr), w.value) << id << " " << w.attr;
  }
}

TEST_P(EdgeHostname, ImportRefusals) {
  auto out = import("ehn_102,ctr_1-AB");
  auto errs = Summaries(out.diags);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].find("comma-separated list of EdgehostNameID, contractID and groupID has to "
                         "be supplied in import: ehn_102,ctr_1-AB"),
            std::string::npos)
      << errs[0];
  // The number of parts is checked before the platform is asked, so a malformed identifier costs
  // no request.
  EXPECT_EQ(server_->Count(), 0u);

  auto missing = import("ehn_404,ctr_1-AB,grp_99");
  errs = Summaries(missing.diags);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].find("fetching edge hostname"), std::string::npos) << errs[0];
  // The blank after the colon is not in the fake's answer: the error prints the problem document
  // in a formatted form, and the search text follows that form.
  EXPECT_NE(errs[0].find("\"statusCode\": 404"), std::string::npos) << errs[0];
}

// An edge hostname missing from the list is an error, and the resource is not dropped from the
// state. Dropping it would make the next plan propose to create it again.
TEST_P(EdgeHostname, ReadOfAVanishedEdgeHostnameFailsAndKeepsIt) {
  api_->Remove("ehn_101");
  Value state = shopState();
  auto out = read(state);
  EXPECT_EQ(
      Summaries(out.diags),
      std::vector<std::string>{"unable to find edge hostname: shop.example.com.korveledge.net"});
  EXPECT_EQ(AttrText(out.state, "id"), "ehn_101");
}

TEST_P(EdgeHostname, DestroySendsNothing) {
  auto out = destroy(shopState());
  EXPECT_EQ(Summaries(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(out.state.IsNull());
  // The count covers every method, so a destroy does not even look the edge hostname up first.
  // Only the state is emptied.
  EXPECT_EQ(server_->Count(), 0u);
  const std::string notice =
      "VOBO does not support edge hostname deletion - resource will only be removed from state";
  // Only the test host's plugin writes a log.
  if (GetParam() == korvel::testing::Serving::TestHost) {
    EXPECT_NE(shared_->provider->StderrWith(notice).find(notice), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, EdgeHostname, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
