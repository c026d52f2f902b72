// The property resource: its validators, version texts, import identifiers and state upgrade,
// and its whole life (create, refresh, plans, updates, import, delete) over the plugin protocol
// against a loopback fake of the vobo API that keeps state, with every plan and apply checked
// against the host's rules.
#include "pkg/providers/property/resource_korvel_property.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"
#include "base/json/json.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/property/fixtures_test.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"
#include "sdk/schema/test_support.h"

namespace providers::property {
namespace {

namespace tf = sdk::tfprotov5;
using json = nlohmann::json;
using korvel::testing::DiagText;
using korvel::testing::Errors;
using korvel::testing::JoinLines;
using korvel::testing::Serving;
using korvel::testing::Str;
using sdk::schema::Any;
using sdk::schema::AnyMap;
using sdk::values::Type;
using sdk::values::Value;
using Planned = korvel::testing::ResourceHarness::Planned;
using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;
using session::testing::RecordedRequest;
using ::testing::HasSubstr;

// ---------------------------------------------------------------------------------------------
// Validators, version texts, encodings and the upgrader on their own.

TEST(PropertyName, LengthAndCharacters) {
  // The limit lies between the first two rows: 85 characters pass, 86 do not. An empty name is
  // refused by the character rule, so its message is the one about allowed characters and not the
  // one about length.
  struct Case {
    std::string name;
    std::string error;  // empty: valid
  } cases[] = {
      {std::string(85, 'a'), ""},
      {std::string(86, 'a'), "a name must be shorter than 86 characters"},
      {"", "a name must only contain letters, numbers, and these characters: . _ -"},
      {"my property", "a name must only contain letters, numbers, and these characters: . _ -"},
      {"a/b", "a name must only contain letters, numbers, and these characters: . _ -"},
      {"Web-site_1.example", ""},
  };
  for (const auto& c : cases) {
    auto diags = validatePropertyName(Any(c.name), {});
    if (c.error.empty()) {
      EXPECT_TRUE(diags.empty()) << c.name;
    } else {
      // A refused name gives exactly one diagnostic; the size is asserted, not just expected,
      // because diags[0] is read next.
      ASSERT_EQ(diags.size(), 1u) << c.name;
      EXPECT_EQ(diags[0].Summary, c.error) << c.name;
    }
  }
}

TEST(PropertyVersionNumber, Forms) {
  // The "ver_" prefix is optional and matched in lower case alone, and what follows must be digits
  // to the end: "ver_007" is 7, while "3a" and a bare "ver_" are refused. Zero parses here;
  // whether a version 0 exists is decided later, as the import of "1,0" shows. The last row has
  // twenty digits, more than an int holds, and must fail instead of wrapping round.
  struct Case {
    std::string text;
    int number;  // -1: refused
  } cases[] = {
      {"3", 3},
      {"ver_3", 3},
      {"007", 7},
      {"ver_007", 7},
      {"0", 0},
      {"ver_", -1},
      {"VER_3", -1},
      {"3a", -1},
      {"a3", -1},
      {"", -1},
      {"ver_99999999999999999999", -1},
  };
  for (const auto& c : cases) {
    auto [n, err] = parseVersionNumber(c.text);
    // A refusal is told by the error alone; the number returned beside it is not looked at.
    if (c.number < 0) {
      EXPECT_NE(err, nullptr) << c.text;
    } else {
      EXPECT_EQ(err, nullptr) << c.text << ": " << base::Text(err);
      EXPECT_EQ(n, c.number) << c.text;
    }
  }
  EXPECT_EQ(base::Text(parseVersionNumber("x").err), "invalid version number");
}

TEST(PropertyRules, CanonicalEncodingDropsUnknownMembersAndKeepsRecordOrder) {
  auto [got, err] = unifyRulesDiff(R"({
      "rules": {"options": {}, "unknown": 1, "name": "default",
                "behaviors": [{"options": {"b": 1.0, "a": "x"}, "name": "origin"}]}})");
  ASSERT_EQ(err, nullptr) << base::Text(err);
  // The undeclared member is gone, behaviors comes before name and options, the option keys are
  // sorted (a before b) and 1.0 is written as 1. Two texts that differ in these points alone
  // therefore encode to the same bytes.
  EXPECT_EQ(got, R"({"rules":{"behaviors":[{"name":"origin","options":{"a":"x","b":1}}],)"
                 R"("name":"default","options":{}}})");

  auto [bad, berr] = unifyRulesDiff(R"({"rules": []})");
  // The text after this prefix comes from the decoder, so the test leaves it open.
  EXPECT_THAT(base::Text(berr), ::testing::StartsWith("cannot parse rules JSON from config: "));
}

TEST(PropertyHostnames, CheckNamesEveryMissingCnameFrom) {
  vobo::GetEdgeHostnamesResponse edge;
  edge.EdgeHostnames.Items = {{.DomainPrefix = "www.example.com"}};
  std::vector<vobo::Hostname> hosts = {{.CnameFrom = "www.example.com"},
                                       {.CnameFrom = "a.example.com"},
                                       {.CnameFrom = "WWW.example.com"}};
  EXPECT_EQ(base::Text(checkHostnames(hosts, edge)),
            "hostnames with 'cname_from' containing [a.example.com WWW.example.com] do not exist "
            "under this account, you need to remove or replace invalid hostnames entries in your "
            "configuration to proceed with property version update");
  EXPECT_EQ(checkHostnames({hosts[0]}, edge), nullptr);
}

TEST(PropertyRuleFormatHeader, MediaTypeOfTheFormat) {
  EXPECT_EQ(buildRuleFormatHeader("v2023-01-05").Get("Content-Type"),
            "application/vnd.korvel.voborules.v2023-01-05+json");
  EXPECT_EQ(buildRuleFormatHeader("latest").Get("Content-Type"),
            "application/vnd.korvel.voborules.latest+json");
}

TEST(PropertyStateV0, Upgrade) {
  // Two states: one with values that gain a prefix ("12345", "web") or already have it ("grp_77"),
  // and one with values that give nothing to prefix. There an empty contract is still copied to
  // contract_id as an empty text, a null group stays null without a group_id, and a missing
  // product adds no key.
  struct Case {
    const char* name;
    AnyMap in;
    AnyMap want;
  } cases[] = {
      {"prefixes and dropped keys",
       {{"id", Any("prp_1")},
        {"contract", Any("12345")},
        {"group", Any("grp_77")},
        {"product", Any("web")},
        {"account", Any("act_1")},
        {"version", Any(3)},
        {"rulessha", Any("x")},
        {"edge_hostnames", Any(AnyMap{{"a", Any("b")}})},
        {"hostnames", Any(AnyMap{{"www.example.com", Any("www.example.com.korveledge.net")}})}},
       {{"id", Any("prp_1")},
        {"contract", Any("ctr_12345")},
        {"contract_id", Any("ctr_12345")},
        {"group", Any("grp_77")},
        {"group_id", Any("grp_77")},
        {"product", Any("prd_web")},
        {"product_id", Any("prd_web")}}},
      {"empty contract, no product, null group",
       {{"contract", Any("")}, {"group", Any()}, {"name", Any("n")}},
       {{"contract", Any("")}, {"contract_id", Any("")}, {"group", Any()}, {"name", Any("n")}}},
  };
  for (auto& c : cases) {
    auto [got, err] = upgradePropV0(base::Background(), c.in, {});
    EXPECT_EQ(err, nullptr) << c.name;
    // Whole maps are compared, so a key left behind or added by mistake fails as surely as a wrong
    // value. Wrapping the result in Any also gives the failure message a printable form.
    EXPECT_EQ(Any(got), Any(c.want)) << c.name << ": " << Any(got).String();
  }
}

TEST(PropertySchema, RulesValidatorAndStateFunction) {
  auto r = resourceProperty();
  const auto& rules = r->Schema.at("rules");
  // An empty text and null are accepted beside objects; arrays, numbers, strings and broken JSON
  // are not. The state function runs on its own, whatever the validator says, and in these rows
  // alters just the last text: a JSON string loses the blanks around it, while " null " keeps
  // them.
  struct Case {
    const char* name;
    std::string text;
    bool valid;
    std::string stored;  // what the state function keeps
  } cases[] = {
      {"empty", "", true, ""},
      {"an indented object", "{\n  \"rules\": {\"name\": \"default\"}\n}", true,
       "{\n  \"rules\": {\"name\": \"default\"}\n}"},
      {"null", " null ", true, " null "},
      {"an array", "[1]", false, "[1]"},
      {"a number", "12", false, "12"},
      {"an object cut short", "{\"rules\": {", false, "{\"rules\": {"},
      {"an object with trailing text", "{} x", false, "{} x"},
      {"a word beginning like null", "nul", false, "nul"},
      {"a JSON text", "  \"abc\"  ", false, "\"abc\""},
  };
  for (const auto& c : cases) {
    auto diags = rules.ValidateDiagFunc(Any(c.text), {});
    if (c.valid) {
      EXPECT_TRUE(diags.empty()) << c.name;
    } else {
      ASSERT_EQ(diags.size(), 1u) << c.name;
      EXPECT_EQ(diags[0].Summary, "rules are not valid JSON") << c.name;
    }
    auto stored = rules.StateFunc(Any(c.text));
    // The state function answers either that the text stands or with a new text; both are brought
    // to the one string that would be stored.
    EXPECT_EQ(stored.unchanged() ? c.text : stored.text(), c.stored) << c.name;
  }
}

TEST(PropertySchema, HostnameBlocksCollapseOnTheirThreeValues) {
  auto r = resourceProperty();
  const auto& hostnames = r->Schema.at("hostnames");
  // The set is built with the schema's own set function, so what is tested is the identity that
  // hostname blocks have under the real schema.
  sdk::schema::Set set(hostnames.Set);
  set.Add(Any(AnyMap{{"cname_from", Any("a")},
                     {"cname_to", Any("b")},
                     {"cert_provisioning_type", Any("CPS_MANAGED")},
                     {"cname_type", Any("X")}}));
  set.Add(Any(AnyMap{{"cname_from", Any("a")},
                     {"cname_to", Any("b")},
                     {"cert_provisioning_type", Any("CPS_MANAGED")},
                     {"edge_hostname_id", Any("ehn_1")}}));
  // The two blocks agree in cname_from, cname_to and cert_provisioning_type and differ in
  // cname_type and edge_hostname_id. Were those two to take part, a block from the configuration
  // and the same block read back with its edge_hostname_id would count as two.
  EXPECT_EQ(set.Len(), 1);
  EXPECT_EQ(r->SchemaVersion, 1);
  ASSERT_EQ(r->StateUpgraders.size(), 1u);
  EXPECT_EQ(r->StateUpgraders[0].Version, 0);
}

// ---------------------------------------------------------------------------------------------
// A vobo API with one account, whose properties live in memory.

constexpr char kPropertyContract[] = "ctr_1-AB";
// configJSON writes the identifiers without their prefixes ("1-AB", "15", "Fresca"), so a test
// that finds these constants in a state or a request has seen the prefix being added.
constexpr char kPropertyGroup[] = "grp_15";
constexpr char kProduct[] = "prd_Fresca";

// Holds one property, always prp_1, with its numbered versions, and answers the routes from that
// memory. A create starts over with a fresh version 1, a new version is copied from an existing
// one, and a write to hostnames or rules changes the version named in the path. The fake takes
// such a write for an active version too, so tests look at version numbers and contents afterwards
// to see whether the provider made a new version when it had to.
class FakeAccount {
 public:
  // The defaults are a version as a create leaves it: number 1, active on neither network and with
  // an empty default rule. Copying the struct is how a new version inherits the rules, comments,
  // hostnames and rule format of its source.
  struct Version {
    int number = 1;
    std::string staging = "INACTIVE", production = "INACTIVE";
    std::string rule_format = "v2023-01-05";
    json rules = json::parse(R"({"name":"default","options":{}})");
    // The document's comments, which the platform keeps with the tree.
    std::string comments;
    json hostnames = json::array();
  };

  // The account's routes on the fake API; `fail` answers before any of them.
  void Install(FakeAPI& api) {
    api.FailWhen(
        [this](const RecordedRequest& r) {
          // The lock is taken here because this predicate is not one of the handlers wrapped by
          // locked. The emptiness test comes before the call since calling an empty std::function
          // throws.
          std::lock_guard lock(mu_);
          return fail && fail(r);
        },
        500, R"({"type":"internal","title":"injected failure","statusCode":500})");
    api.Handle("*", "/vobo/v1/edgehostnames", locked([this](const Call&, FakeResponse& out) {
                 json items = json::array();
                 for (const auto& p : edge_prefixes) {
                   items.push_back({{"edgeHostnameId", "ehn_" + p},
                                    {"domainPrefix", p},
                                    {"domainSuffix", "korveledge.net"}});
                 }
                 out.JSON(json{{"edgeHostnames", {{"items", items}}}}.dump());
               }));
    api.Handle("*", "/vobo/v1/groups", locked([this](const Call&, FakeResponse& out) {
                 json items = json::array();
                 for (const auto& g : groups)
                   items.push_back({{"groupId", g}, {"contractIds", {kPropertyContract}}});
                 out.JSON(json{{"groups", {{"items", items}}}}.dump());
               }));
    api.Handle("*", "/vobo/v1/contracts", locked([this](const Call&, FakeResponse& out) {
                 json items = json::array();
                 for (const auto& c : contracts) items.push_back({{"contractId", c}});
                 out.JSON(json{{"contracts", {{"items", items}}}}.dump());
               }));
    api.Handle("*", "/vobo/v1/products", locked([this](const Call&, FakeResponse& out) {
                 json items = json::array();
                 for (const auto& p : products)
                   items.push_back({{"productId", p}, {"productName", p}});
                 out.JSON(json{{"products", {{"items", items}}}}.dump());
               }));
    api.Handle("POST", "/vobo/v1/properties", locked([this](const Call& c, FakeResponse& out) {
                 // Answered before anything is stored, so the account stays as it was.
                 if (create_not_found) return notFound(out);
                 json body = c.JSON();
                 // No check is made for a property that already exists: a second create replaces
                 // it and resets the versions to a single inactive one, which tests that create in
                 // a loop rely on. The ruleFormat of the body is not stored; the version keeps the
                 // default of Version.
                 exists_ = true;
                 name_ = body.value("propertyName", "");
                 product_ = body.value("productId", "");
                 versions_ = {Version{}};
                 out.JSON(R"({"propertyLink":"/vobo/v1/properties/prp_1"})", 201);
               }));
    const std::string root = "/vobo/v1/properties/{propertyId}";
    api.Handle("*", root, withProperty([this](const Call& c, FakeResponse& out) {
                 if (c.Request.Method == "DELETE") {
                   // The versions stay in versions_, but withProperty looks at exists_ first, so
                   // the property's routes answer not found until the next create replaces them.
                   exists_ = false;
                   return out.JSON(R"({"message":"deleted"})");
                 }
                 json p = {{"propertyId", "prp_1"},           {"propertyName", name_},
                           {"contractId", kPropertyContract}, {"groupId", kPropertyGroup},
                           {"productId", product_},           {"latestVersion", latest()},
                           {"ruleFormat", "v2023-01-05"}};
                 // A network with no active version leaves its member out of the answer, which the
                 // state shows as "0". With several versions active on one network the last in the
                 // list wins, which is the highest number since versions are appended in rising
                 // order; Activate does not switch earlier ones off.
                 for (const auto& v : versions_) {
                   if (v.staging == "ACTIVE") p["stagingVersion"] = v.number;
                   if (v.production == "ACTIVE") p["productionVersion"] = v.number;
                 }
                 out.JSON(json{{"contractId", kPropertyContract},
                               {"groupId", kPropertyGroup},
                               {"properties", {{"items", {p}}}}}
                              .dump());
               }));
    api.Handle("*", root + "/versions", withProperty([this](const Call& c, FakeResponse& out) {
                 if (c.Request.Method == "POST") {
                   // A body without createFromVersion reads as 0, a number no version has, and is
                   // answered with not found.
                   Version* src = find(c.JSON().value("createFromVersion", 0));
                   if (!src) return notFound(out);
                   Version v = *src;
                   v.number = latest() + 1;
                   v.staging = v.production = "INACTIVE";
                   versions_.push_back(v);
                   return out.JSON(json{{"versionLink", "/vobo/v1/properties/prp_1/versions/" +
                                                            std::to_string(v.number)}}
                                       .dump(),
                                   201);
                 }
                 json items = json::array();
                 for (const auto& v : versions_) items.push_back(item(v));
                 out.JSON(envelope(items).dump());
               }));
    api.Handle("*", root + "/versions/{version}",
               withVersion([this](const Call&, Version& v, FakeResponse& out) {
                 out.JSON(envelope(json::array({item(v)})).dump());
               }));
    api.Handle("*", root + "/versions/{version}/hostnames",
               withVersion([](const Call& c, Version& v, FakeResponse& out) {
                 if (c.Request.Method == "PUT") {
                   // A write replaces the whole list. Each entry gets an edge hostname id made
                   // from its cnameTo, such as ehn_www.example.com.korveledge.net, the value
                   // Lifecycle expects in the state.
                   json hosts = c.JSON();
                   for (auto& h : hosts) h["edgeHostnameId"] = "ehn_" + h.value("cnameTo", "");
                   v.hostnames = hosts;
                 }
                 // The certificate status goes into a copy made for the answer, so HostnamesOf
                 // returns what was written plus the id, without this status.
                 json items = v.hostnames;
                 for (auto& h : items) {
                   h["certStatus"] = {{"validationCname",
                                       {{"hostname", "_acme." + h.value("cnameFrom", "")},
                                        {"target", "dcv.example"}}},
                                      {"staging", {{{"status", "PENDING"}}}}};
                 }
                 out.JSON(json{{"propertyId", "prp_1"},
                               {"propertyVersion", v.number},
                               {"hostnames", {{"items", items}}}}
                              .dump());
               }));
    api.Handle("*", root + "/versions/{version}/rules",
               withVersion([this](const Call& c, Version& v, FakeResponse& out) {
                 if (c.Request.Method == "PUT") {
                   json body = c.JSON();
                   // A body without rules stores an empty object and one without comments an empty
                   // text, so a write also removes the comment of an earlier one. The content type
                   // is recorded because the rule format is stated in that header.
                   v.rules = body.value("rules", json::object());
                   v.comments = body.value("comments", "");
                   rule_content_types.push_back(c.Request.Header.Get("Content-Type"));
                 }
                 // Placed after the write, so a PUT is stored even while a fixed answer is set;
                 // the fixed answer then replaces the reply to reads and writes alike.
                 if (!rules_answer.empty()) return out.JSON(rules_answer);
                 // The platform's own rendering: its member order, indented, with a member the
                 // records do not declare.
                 json rules = v.rules;
                 // rules is a copy, so RulesOf keeps returning the tree as it was sent, without
                 // this member.
                 rules["platformOnly"] = true;
                 json answer = {{"propertyId", "prp_1"},
                                {"propertyVersion", v.number},
                                {"ruleFormat", v.rule_format},
                                {"rules", rules}};
                 if (!v.comments.empty()) answer["comments"] = v.comments;
                 out.JSON(answer.dump(2));
               }));
  }

  // A number that no version has is ignored. Nothing in the fake sets an active version back to
  // INACTIVE; only the copy made for a new version starts that way.
  void Activate(int number, bool staging) {
    std::lock_guard lock(mu_);
    if (Version* v = find(number)) (staging ? v->staging : v->production) = "ACTIVE";
  }
  int Latest() {
    std::lock_guard lock(mu_);
    return latest();
  }
  // Returns a copy taken under the lock, or a null json when no version has the number.
  json RulesOf(int number) {
    std::lock_guard lock(mu_);
    Version* v = find(number);
    return v ? v->rules : json();
  }
  // The version's tree changed on the platform (outside Terraform).
  void SetRules(int number, json rules) {
    std::lock_guard lock(mu_);
    if (Version* v = find(number)) v->rules = std::move(rules);
  }
  json HostnamesOf(int number) {
    std::lock_guard lock(mu_);
    Version* v = find(number);
    return v ? v->hostnames : json();
  }
  bool Exists() {
    std::lock_guard lock(mu_);
    return exists_;
  }

  // These match the cname_from values of kWww and kShop.
  std::vector<std::string> edge_prefixes = {"www.example.com", "shop.example.com"};
  // One entry for each rule tree write over the whole life of the account. Neither a new create
  // nor a reset of the fake API empties it, so a count makes sense only where the number of
  // earlier writes is known.
  std::vector<std::string> rule_content_types;
  // The account's groups, contracts and products, and whether creating a property is answered
  // with not found.
  std::vector<std::string> groups = {kPropertyGroup}, contracts = {kPropertyContract},
                           products = {kProduct};
  bool create_not_found = false;
  // The answer of every rule tree call, when set (the platform's tree otherwise).
  std::string rules_answer;
  // Requests answered with an internal error instead.
  std::function<bool(const RecordedRequest&)> fail;

 private:
  static void notFound(FakeResponse& out) {
    out.JSON(R"({"type":"not_found","title":"Not Found","statusCode":404})", 404);
  }
  using Handler = FakeAPI::RouteHandler;
  // Handlers run under the account's lock; the property (only prp_1) and the version they
  // name must exist.
  FakeAPI::RouteHandler locked(FakeAPI::RouteHandler f) {
    return session::testing::Locked(mu_, std::move(f));
  }
  // The check runs inside the lock together with f, so the property cannot disappear between the
  // test of exists_ and the handler's work. f is moved into the closure because the route is
  // called after this function has returned.
  Handler withProperty(std::function<void(const Call&, FakeResponse&)> f) {
    return locked([this, f = std::move(f)](const Call& c, FakeResponse& out) {
      if (c.Param("propertyId") != "prp_1" || !exists_) return notFound(out);
      f(c, out);
    });
  }
  Handler withVersion(std::function<void(const Call&, Version&, FakeResponse&)> f) {
    return withProperty([this, f = std::move(f)](const Call& c, FakeResponse& out) {
      // atoi gives 0 for text that is not a number, and no version has that number, so such a path
      // is answered with not found. The handler gets a reference into versions_, valid as long as
      // it adds no version.
      Version* v = find(std::atoi(c.Param("version").c_str()));
      if (!v) return notFound(out);
      f(c, *v, out);
    });
  }
  // Zero without versions. Like find, item and envelope it takes no lock: its callers already hold
  // mu_, and a std::mutex must not be locked twice by one thread. Handlers therefore use latest()
  // and not Latest().
  int latest() const {
    int n = 0;
    for (const auto& v : versions_) n = std::max(n, v.number);
    return n;
  }
  // The pointer goes into versions_ and stops being valid when a version is added or a create
  // replaces the vector.
  Version* find(int number) {
    for (auto& v : versions_) {
      if (v.number == number) return &v;
    }
    return nullptr;
  }
  json item(const Version& v) const {
    return {{"propertyVersion", v.number}, {"productId", product_},
            {"stagingStatus", v.staging},  {"productionStatus", v.production},
            {"ruleFormat", v.rule_format}, {"etag", "e" + std::to_string(v.number)}};
  }
  // items has to be a list even for one version, which is why the single version route passes a
  // list of one.
  json envelope(json items) const {
    return {{"propertyId", "prp_1"},     {"propertyName", name_}, {"contractId", kPropertyContract},
            {"groupId", kPropertyGroup}, {"accountId", "act_1"},  {"versions", {{"items", items}}}};
  }

  std::mutex mu_;
  bool exists_ = false;
  std::string name_, product_;
  std::vector<Version> versions_;
};

// ---------------------------------------------------------------------------------------------
// The resource on the harness, served in process or by the test provider through the test host.

constexpr char kPropertyType[] = "korvel_property";

// Runs each test below against both servings, with its own fake API, account and provider. A test
// drives the provider through res_, then checks the requests through sent and what the platform
// holds through account_, so a wrong state and a wrong request are told apart.
class PropertyResource : public ::testing::TestWithParam<Serving> {
 protected:
  void SetUp() override {
    fake_ = FakeAPI::Start();
    ASSERT_NE(fake_, nullptr);
    account_.Install(*fake_);
    auto [provider, err] = korvel::testing::ProviderHarness::Start(
        {.serving = GetParam(), .api = fake_.get(), .subproviders = {Subprovider()}});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider_ = std::move(provider);
    // A skip in SetUp also keeps the test body from running; TearDown still runs, with res_ empty.
    if (!provider_->ServesResource(kPropertyType)) {
      GTEST_SKIP() << "the provider binary does not serve " << kPropertyType;
    }
    // The departures the resource makes by design: identifiers planned with their prefixes
    // (state functions) and the rule tree planned in its canonical encoding.
    res_ = std::make_unique<korvel::testing::ResourceHarness>(
        *provider_, kPropertyType,
        std::vector<std::string>{"group_id", "contract_id", "product_id", "rules"});
    // Kept because Value::Null needs the resource's type. The null value of this type stands for
    // no resource: it is the prior state of a create and the configuration of a destroy.
    type_ = res_->value_type();
  }
  void TearDown() override {
    // res_ was built on *provider_, so it goes first.
    res_.reset();
    provider_.reset();
  }

  Value config(std::string_view text) const { return res_->Config(text); }
  Value dec(const tf::DynamicValue& dv) const { return res_->Decode(dv); }

  // Requests of the method whose path ends with the suffix.
  std::vector<RecordedRequest> sent(const std::string& method, const std::string& suffix) const {
    // The query is a field of its own (RawQuery), so a suffix is matched whatever parameters the
    // request had. The suffix has to end the path: /versions/1 does not match a request for
    // /versions/1/rules. Requests from before the last fake_->Reset() are not included.
    std::vector<RecordedRequest> out;
    for (auto& r : fake_->Requests()) {
      if (r.Method == method && r.Path.ends_with(suffix)) out.push_back(r);
    }
    return out;
  }

  // Destruction runs from the bottom up: the provider goes before the API it calls, and the API
  // before the account that its routes point to. Moving account_ below fake_ would leave the
  // routes with a destroyed account for a while.
  FakeAccount account_;
  std::unique_ptr<FakeAPI> fake_;
  std::unique_ptr<korvel::testing::ProviderHarness> provider_;
  std::unique_ptr<korvel::testing::ResourceHarness> res_;
  Type type_;
};

// Tests edit this text: "1d" occurs once, so a find and replace changes the ttl and nothing else.
// The variables stand in the order B, A, which lets Lifecycle swap them and expect no change.
const char* kPropertyRuleTree = R"({
  "rules": {
    "name": "default",
    "options": {},
    "behaviors": [
      {"name": "origin", "options": {"hostname": "origin.example.com", "port": 80}},
      {"name": "caching", "options": {"ttl": "1d"}}
    ],
    "variables": [
      {"name": "PMUSER_B", "value": "2", "description": null, "hidden": false, "sensitive": false},
      {"name": "PMUSER_A", "value": "1", "description": null, "hidden": false, "sensitive": false}
    ]
  }
})";

// rules goes in as a string, while hostnames is parsed into blocks. An empty argument leaves the
// attribute out altogether, which is not the same as setting it to an empty text or list. extra is
// merged last, so it can add an attribute, such as cp_code, or override one, such as contract_id.
std::string configJSON(const std::string& rules, const std::string& hostnames,
                       const std::string& extra = "") {
  json cfg = {{"name", "site"},
              {"contract_id", "1-AB"},
              {"group_id", "15"},
              {"product_id", "Fresca"},
              {"rule_format", "v2023-01-05"}};
  if (!rules.empty()) cfg["rules"] = rules;
  if (!hostnames.empty()) cfg["hostnames"] = json::parse(hostnames);
  if (!extra.empty()) cfg.update(json::parse(extra));
  return cfg.dump();
}

const char* kWww =
    R"([{"cname_from":"www.example.com","cname_to":"www.example.com.korveledge.net",
        "cert_provisioning_type":"CPS_MANAGED"}])";
const char* kShop =
    R"([{"cname_from":"shop.example.com","cname_to":"shop.example.com.korveledge.net",
        "cert_provisioning_type":"CPS_MANAGED"}])";

// One property is taken through its whole life. Each step starts from the state the previous one
// returned and from what the fake then holds, so a step cannot be moved or dropped on its own.
TEST_P(PropertyResource, Lifecycle) {
  Value null = Value::Null(type_);
  Value cfg = config(configJSON(kPropertyRuleTree, kWww));

  // Create: identifiers with their prefixes, hostnames and rules into version 1, read back.
  Value state = res_->PlanAndApply(null, cfg, "create");
  EXPECT_EQ(Str(state, "id"), "prp_1");
  EXPECT_EQ(Str(state, "contract_id"), kPropertyContract);
  EXPECT_EQ(Str(state, "group_id"), kPropertyGroup);
  EXPECT_EQ(Str(state, "product_id"), kProduct);
  EXPECT_EQ(Str(state, "product"), kProduct);
  EXPECT_EQ(Str(state, "latest_version"), "1");
  // No version is active yet and the fake leaves stagingVersion out; the state has 0 for that.
  EXPECT_EQ(Str(state, "staging_version"), "0");
  auto created = sent("POST", "/vobo/v1/properties");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(json::parse(created[0].Body),
            json::parse(R"({"productId":"prd_Fresca","propertyName":"site",
                           "ruleFormat":"v2023-01-05"})"));
  // The body compared above has no contract; it is sent in the query, with its prefix.
  EXPECT_THAT(created[0].RawQuery, HasSubstr("contractId=ctr_1-AB"));
  ASSERT_EQ(account_.rule_content_types.size(), 1u);
  EXPECT_EQ(account_.rule_content_types[0], "application/vnd.korvel.voborules.v2023-01-05+json");
  EXPECT_EQ(account_.HostnamesOf(1).size(), 1u);
  // The state holds the canonical encoding, not the platform's rendering.
  auto [canonical, cerr] = unifyRulesDiff(kPropertyRuleTree);
  ASSERT_EQ(cerr, nullptr);
  EXPECT_EQ(Str(state, "rules"), canonical);
  Value host = state.GetAttr("hostnames").Elements().at(0);
  EXPECT_EQ(Str(host, "edge_hostname_id"), "ehn_www.example.com.korveledge.net");

  // Refresh and plans that change nothing: the same tree compact, reordered, with 1.0 for 1,
  // variables swapped.
  state = res_->Read(state, "refresh");
  res_->ExpectNoChange(state, cfg, "same configuration");
  std::string reordered = R"({"rules":{"variables":[
      {"name":"PMUSER_A","value":"1","description":null,"hidden":false,"sensitive":false},
      {"name":"PMUSER_B","value":"2","description":null,"hidden":false,"sensitive":false}],
      "behaviors":[{"options":{"port":80.0,"hostname":"origin.example.com"},"name":"origin"},
      {"name":"caching","options":{"ttl":"1d"}}],"options":{},"name":"default"}})";
  res_->ExpectNoChange(state, config(configJSON(reordered, kWww)), "formatting and order");
  // A configuration without rules plans no change either, although the state holds a tree.
  res_->ExpectNoChange(state, config(configJSON("", kWww)), "rules left to the platform");

  // Update while version 1 has never been active: rules written in place.
  std::string more = json::parse(kPropertyRuleTree).dump();
  more.replace(more.find("1d"), 2, "2d");
  Value cfg2 = config(configJSON(more, kWww));
  // latest_version is planned as unknown although version 1 is written in place and the value
  // comes back as 1. Under Terraform's rules an apply may not return anything but a known planned
  // value, so the unknown is what leaves room for either number.
  Planned p2 = res_->Plan(state, cfg2, "rules change");
  EXPECT_EQ(Str(p2.value, "latest_version"), "<unknown>");
  state = res_->PlanAndApply(state, cfg2, "rules change");
  EXPECT_EQ(account_.Latest(), 1);
  EXPECT_EQ(account_.RulesOf(1)["behaviors"][1]["options"]["ttl"], "2d");
  EXPECT_EQ(Str(state, "latest_version"), "1");

  // Hostnames change while version 1 is active on staging: version 2 made from it.
  account_.Activate(1, /*staging=*/true);
  // The activation happened outside Terraform, so the state learns of it through this read.
  state = res_->Read(state, "after activation");
  EXPECT_EQ(Str(state, "staging_version"), "1");
  Value cfg3 = config(configJSON(more, kShop));
  state = res_->PlanAndApply(state, cfg3, "hostnames change");
  EXPECT_EQ(account_.Latest(), 2);
  EXPECT_EQ(Str(state, "latest_version"), "2");
  // The new version has the new hostname and version 1 keeps its own: the active version was
  // copied, not written to.
  EXPECT_EQ(account_.HostnamesOf(2)[0]["cnameFrom"], "shop.example.com");
  EXPECT_EQ(account_.HostnamesOf(1)[0]["cnameFrom"], "www.example.com");
  res_->ExpectNoChange(state, cfg3, "after the new version");

  // Emptying the hostnames is refused.
  Planned emptied = res_->Plan(state, config(configJSON(more, "")), "empty hostnames");
  EXPECT_EQ(Errors(emptied.resp.diagnostics),
            std::vector<std::string>{
                "hostnames exist on server and cannot be updated to empty for property with id "
                "'prp_1'. Provide at least one hostname to update existing list of hostnames "
                "associated to this property"});

  // An unknown cname_from fails before any version is made.
  account_.Activate(2, /*staging=*/false);
  std::string bad = R"([{"cname_from":"nope.example.com","cname_to":"x.korveledge.net",
                         "cert_provisioning_type":"CPS_MANAGED"}])";
  Value cfg_bad = config(configJSON(more, bad));
  Planned pb = res_->Plan(state, cfg_bad, "unknown hostname");
  auto failed = res_->Apply(state, pb, cfg_bad, "unknown hostname");
  EXPECT_THAT(JoinLines(Errors(failed.diagnostics)),
              HasSubstr("hostnames with 'cname_from' containing [nope.example.com] do not exist"));
  EXPECT_EQ(account_.Latest(), 2);

  // Destroy.
  Planned gone = res_->Plan(state, null, "destroy");
  auto deleted = res_->Apply(state, gone, null, "destroy");
  EXPECT_TRUE(Errors(deleted.diagnostics).empty()) << DiagText(deleted.diagnostics);
  EXPECT_FALSE(account_.Exists());
  auto removed = sent("DELETE", "/vobo/v1/properties/prp_1");
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_THAT(removed[0].RawQuery, HasSubstr("groupId=grp_15"));
}

// Hostnames that another resource of the same apply makes are unknown at plan: the plan passes
// and plans the versions unknown, also for a property that had none; the plan made once they are
// known refuses emptying them with the same text.
TEST_P(PropertyResource, HostnamesUnknownAtPlanAreCheckedOnceKnown) {
  Value null = Value::Null(type_);
  // Created without hostnames and then activated, so adding hostnames has to produce version 2.
  Value bare = res_->PlanAndApply(null, config(configJSON(kPropertyRuleTree, "")), "no hostnames");
  account_.Activate(1, /*staging=*/true);
  bare = res_->Read(bare, "after activation");
  Value www = config(configJSON(kPropertyRuleTree, kWww));
  // The arguments are the prior state, the configuration with hostnames unknown and the one known
  // later. In the result, planned holds the values of the first plan and state what the apply
  // returned, so latest_version is unknown in one and 2 in the other.
  auto out = res_->ChangeWithUnknowns(bare, korvel::testing::WithUnknown(www, {"hostnames"}), www,
                                      "hostnames from another resource");
  EXPECT_EQ(Errors(out.diags), std::vector<std::string>{});
  EXPECT_EQ(Str(out.planned, "latest_version"), "<unknown>");
  EXPECT_EQ(Str(out.state, "latest_version"), "2");
  EXPECT_EQ(account_.HostnamesOf(2)[0]["cnameFrom"], "www.example.com");

  Value shop = config(configJSON(kPropertyRuleTree, kShop));
  out = res_->ChangeWithUnknowns(out.state, korvel::testing::WithUnknown(shop, {"hostnames"}), shop,
                                 "other hostnames");
  EXPECT_EQ(Errors(out.diags), std::vector<std::string>{});
  // Version 2 is active nowhere, so this change is written into it in place.
  EXPECT_EQ(account_.HostnamesOf(2)[0]["cnameFrom"], "shop.example.com");

  Value none = config(configJSON(kPropertyRuleTree, ""));
  // An unknown value may still turn out not to be empty, so the refusal has to wait for the second
  // plan. The hostnames of version 2 are looked at afterwards to show that nothing was written.
  auto refused = res_->ChangeWithUnknowns(
      out.state, korvel::testing::WithUnknown(none, {"hostnames"}), none, "no hostnames at all");
  EXPECT_EQ(Str(refused.planned, "latest_version"), "<unknown>") << "the first plan passes";
  EXPECT_EQ(Errors(refused.diags),
            std::vector<std::string>{
                "hostnames exist on server and cannot be updated to empty for property with id "
                "'prp_1'. Provide at least one hostname to update existing list of hostnames "
                "associated to this property"});
  EXPECT_EQ(account_.HostnamesOf(2)[0]["cnameFrom"], "shop.example.com");
}

// Trees of every form go out as their records would send them (byte for byte); the apply and
// the refresh keep the planned text of a tree the platform holds as sent, and an import stores
// the answer as the records make it, whether the one-pass writer or the records take them; a
// tree the check refuses and an answer that does not decode fail with the records' errors.
TEST_P(PropertyResource, RuleTreesGoOutAndComeBackAsTheRecordsMakeThem) {
  using testing::ViaRecords;
  Value null = Value::Null(type_);
  for (const std::string& tree : testing::RuleTreeForms()) {
    // Drops the requests of the previous tree, so the counts of 1 and then 2 writes belong to this
    // one.
    fake_->Reset();
    Value cfg = config(configJSON(tree, kWww));
    Value state = res_->PlanAndApply(null, cfg, "create");
    auto put = sent("PUT", "/rules");
    ASSERT_EQ(put.size(), 1u) << tree;
    EXPECT_EQ(put[0].Body, ViaRecords(tree));
    EXPECT_EQ(Str(state, "rules"), ViaRecords(tree));
    state = res_->Read(state, "refresh");
    EXPECT_EQ(Str(state, "rules"), ViaRecords(tree));
    res_->ExpectNoChange(state, cfg, "after the refresh");
    // Rebuilds the answer the fake gives for this tree: the stored rules, the comment that the
    // forms carry and the undeclared platformOnly member. An import has no configured text to
    // keep, so its rules must equal what the records make of that answer.
    json answer = {{"comments", "top <&> \u00e9"}, {"rules", account_.RulesOf(1)}};
    answer["rules"]["platformOnly"] = true;
    EXPECT_EQ(Str(res_->Import("prp_1", "import"), "rules"), ViaRecords(answer.dump()));

    // Update: the changed tree goes out as the records send it.
    std::string changed = tree;
    // Each form has to contain "i":80 written exactly so; without it find returns npos and replace
    // throws. Six characters are swapped for six others, so the rest of the tree keeps its bytes.
    changed.replace(changed.find("\"i\":80"), 6, "\"i\":81");
    state = res_->PlanAndApply(state, config(configJSON(changed, kWww)), "update");
    put = sent("PUT", "/rules");
    ASSERT_EQ(put.size(), 2u);
    EXPECT_EQ(put[1].Body, ViaRecords(changed));
    Value gone = Value::Null(type_);
    (void)res_->Apply(state, res_->Plan(state, gone, "destroy"), gone, "destroy");
  }

  // A behaviour without a name: refused by the records' check before anything is sent.
  fake_->Reset();
  auto refused = res_->PlanAndApplyErrors(
      null,
      config(configJSON(R"({"rules":{"name":"default","behaviors":[{"options":{}}]}})", kWww)),
      "nameless behaviour");
  EXPECT_THAT(JoinLines(refused), HasSubstr("updating rule tree: struct validation"));
  EXPECT_THAT(JoinLines(refused), HasSubstr("Name: cannot be blank"));
  EXPECT_TRUE(sent("PUT", "/rules").empty());

  // Answers that do not decode: the records' error, whichever way the tree would be read.
  const char* bad[] = {R"({"ruleFormat":"v2023-01-05","rules":{"name":5}})",
                       R"({"rules":{"name":"default","children":{"name":"c"}}})",
                       R"({"rules":{"name":"default"},"propertyVersion":"1"})"};
  // Created before rules_answer is set, since the fixed answer would also break the read that
  // follows the create.
  Value state = res_->PlanAndApply(null, config(configJSON(kPropertyRuleTree, kWww)), "create");
  for (const char* answer : bad) {
    vobo::GetRuleTreeResponse records;
    // The expected error is produced by decoding the same answer into the records here, so the
    // test holds no copy of the decoder's wording.
    base::error want = base::json::Unmarshal(answer, records);
    ASSERT_NE(want, nullptr) << answer;
    account_.rules_answer = answer;
    auto read = res_->ReadRaw(state);
    EXPECT_THAT(JoinLines(Errors(read.diagnostics)), HasSubstr(want->Text())) << answer;
  }
  account_.rules_answer.clear();
}

// A tree with one behaviour whose options are the text given, written as jsonencode writes it.
std::string treeWithOptions(const std::string& options) {
  // options is pasted in as text, so a number reaches the provider in the spelling given. Building
  // the document with the JSON library would rewrite a spelling such as 1.0e+21 first.
  return R"({"rules":{"behaviors":[{"name":"b","options":)" + options +
         R"(}],"name":"default","options":{}}})";
}

// Negative zero is zero, and so is what reads as zero below a double's range: sent as 0, and
// once the platform holds 0 the configuration that writes it so plans nothing, nor versions anew.
TEST_P(PropertyResource, NegativeZeroOptionsAreZero) {
  // The last three are not zero as written. -1e-400 and 1e-400 lie far below the smallest double,
  // about 4.9e-324, and -2e-324 is less than half of it in size, so each rounds to zero when read
  // as a double.
  for (const std::string zero : {"-0", "-0.0", "-0e3", "-1e-400", "-2e-324", "1e-400"}) {
    fake_->Reset();
    Value cfg = config(configJSON(treeWithOptions(R"({"offset":)" + zero + "}"), kWww));
    Value state = res_->PlanAndApply(Value::Null(type_), cfg, zero);
    auto put = sent("PUT", "/rules");
    ASSERT_EQ(put.size(), 1u) << zero;
    EXPECT_THAT(put[0].Body, HasSubstr(R"("options":{"offset":0})")) << zero;
    // Compared as text, because 0, 0.0 and -0.0 are equal as numbers and just the integer 0 is
    // wanted.
    EXPECT_EQ(account_.RulesOf(1)["behaviors"][0]["options"]["offset"].dump(), "0") << zero;
    state = res_->Read(state, zero);
    Planned again = res_->Plan(state, cfg, zero);
    // A known 1 means that the plan foresees no new version; had the tree counted as changed, the
    // value would be <unknown>.
    EXPECT_EQ(Str(again.value, "latest_version"), "1") << zero << ": versions planned anew";
    res_->ExpectNoChange(state, cfg, zero);
    Value gone = Value::Null(type_);
    (void)res_->Apply(state, res_->Plan(state, gone, "destroy"), gone, "destroy");
  }
}

// An integer and the same value written as a float are one value: the platform's 1e+21 against
// the 1000000000000000000000 that jsonencode writes for 1e21, after an import and after an
// apply; digits past 2^53 are kept, so a change of the last one is planned.
TEST_P(PropertyResource, NumbersCompareByValueKeepingIntegerDigits) {
  Value null = Value::Null(type_);
  Value state = res_->PlanAndApply(
      null, config(configJSON(treeWithOptions(R"({"limit":1})"), kWww)), "create");
  // The tree is replaced on the platform. 1e+21 does not fit 64 bits, so the JSON library holds it
  // as a double and writes it in exponent form; the assertion after it makes sure that the fake
  // really answers with that spelling.
  account_.SetRules(1, json::parse(R"({"name":"default","options":{},
      "behaviors":[{"name":"b","options":{"limit":1e+21}}]})"));
  ASSERT_EQ(account_.RulesOf(1)["behaviors"][0]["options"]["limit"].dump(), "1e+21");
  Value imported = res_->Import("prp_1", "import");
  // Three spellings of one value against the imported 1e+21: the plain integer and two exponent
  // forms.
  for (const std::string limit : {"1000000000000000000000", "1e21", "1.0e+21"}) {
    Value cfg = config(configJSON(treeWithOptions(R"({"limit":)" + limit + "}"), kWww));
    res_->ExpectNoChange(imported, cfg, "imported against " + limit);
  }
  Value cfg = config(configJSON(treeWithOptions(R"({"limit":1000000000000000000000})"), kWww));
  state = res_->PlanAndApply(imported, cfg, "the configured spelling");
  res_->ExpectNoChange(res_->Read(state, "refresh"), cfg, "after the apply");

  const std::string past = "9007199254740993";  // 2^53 + 1: no double holds it
  // The number fits a 64-bit integer but not a double, which would round it to 9007199254740992.
  // Finding its sixteen digits unchanged on the platform shows that it did not pass through a
  // double on the way.
  Value big = config(configJSON(treeWithOptions(R"({"limit":)" + past + "}"), kWww));
  state = res_->PlanAndApply(state, big, "2^53 + 1");
  EXPECT_EQ(account_.RulesOf(1)["behaviors"][0]["options"]["limit"].dump(), past);
  // The digits have to be kept even when the number is written with .0: read as a double this text
  // would be 9007199254740992 and show up as a change.
  res_->ExpectNoChange(state,
                       config(configJSON(treeWithOptions(R"({"limit":9007199254740993.0})"), kWww)),
                       "the same integer as a float");
  // The two neighbours, both of which a double can hold. A comparison through doubles would take
  // 9007199254740993 for 9007199254740992 and miss the first of these changes.
  for (const std::string other : {"9007199254740992", "9007199254740994"}) {
    Value next = config(configJSON(treeWithOptions(R"({"limit":)" + other + "}"), kWww));
    Planned p = res_->Plan(state, next, other);
    ASSERT_TRUE(p.errors().empty()) << other << ": " << JoinLines(p.errors());
    EXPECT_EQ(Str(p.value, "latest_version"), "<unknown>") << other;
    EXPECT_THAT(Str(p.value, "rules"), HasSubstr(R"("limit":)" + other)) << other;
  }
  Value changed = config(configJSON(treeWithOptions(R"({"limit":9007199254740992})"), kWww));
  state = res_->PlanAndApply(state, changed, "last digit changed");
  EXPECT_EQ(account_.RulesOf(1)["behaviors"][0]["options"]["limit"].dump(), "9007199254740992");
  res_->ExpectNoChange(state, changed, "after the change");
}

// Rule trees written as users write them, each applied and then planned again as written: no
// change, since the comparison holds the configured tree in the canonical encoding the read
// stores; a changed value is planned, applied and then planned as nothing; a document the
// records refuse keeps its error, at create and on update.
TEST_P(PropertyResource, RuleDocumentsPlanNothingAfterTheirApply) {
  for (const auto& c : testing::RuleDocumentsAsWritten()) {
    SCOPED_TRACE(c.name);
    // Both steps work on a version 1 that was never active, so the changed tree is written in
    // place and latest_version stays 1.
    Value state = res_->Run({{.name = "create", .config = configJSON(c.rules, kWww)},
                             {.name = "changed",
                              .config = configJSON(c.changed, kWww),
                              .state = {{"latest_version", "1"}}}});
    // The platform's tree is compared with the changed document as the records encode it, not as
    // it was written in the configuration.
    EXPECT_EQ(account_.RulesOf(1), json::parse(testing::ViaRecords(c.changed))["rules"]);
    // Takes the resource away again, so the next document starts with a create in the same
    // account.
    res_->Run({{.name = "destroy", .destroy = true}}, state);
  }

  const std::string refused = R"({"rules":[]})";
  // The first step fails and leaves no resource, so the second is a create from nothing, and its
  // state then serves the refusals on update. The empty request lists are the expected traffic: a
  // refused document must not cause a single call.
  Value state = res_->Run({{.name = "refused at create",
                            .config = configJSON(refused, kWww),
                            .error = "cannot parse rules JSON from config: ",
                            .requests = std::vector<std::string>{}},
                           {.name = "create", .config = configJSON(kPropertyRuleTree, kWww)}});
  res_->Run({{.name = "refused on update",
              .config = configJSON(refused, kWww),
              .error = "cannot parse rules JSON from config: ",
              .requests = std::vector<std::string>{}},
             {.name = "not JSON",
              .config = configJSON(R"({"rules":)", kWww),
              .error = "rules are not valid JSON",
              .requests = std::vector<std::string>{}}},
            state);
}

TEST_P(PropertyResource, ImportForms) {
  Value null = Value::Null(type_);
  Value state = res_->PlanAndApply(null, config(configJSON(kPropertyRuleTree, kWww)), "create");
  // Version 1 active on staging, version 2 (the latest) active nowhere.
  account_.Activate(1, /*staging=*/true);
  state = res_->Read(state, "after activation");
  // The returned state is not needed: the imports below start from the identifier and from what
  // the platform holds.
  res_->PlanAndApply(state, config(configJSON(kPropertyRuleTree, kShop)), "new version");
  ASSERT_EQ(account_.Latest(), 2);

  // An identifier has one to four parts: property, contract, group and version, with or without
  // prefixes. With two parts the second is the version, so "1,1" asks for version 1 and "1,0" for
  // one that does not exist. The contract may be left empty, as in "1,,15". LATEST is accepted in
  // capitals while VER_1 is refused, and production is not found because no version is active
  // there. Five parts are too many.
  struct Case {
    std::string id;
    std::string error;  // empty: imported
    // "0" stands for no fixed version: none was named, or LATEST was. Otherwise it is the version
    // the last part resolved to; staging gives 1 although the latest version is 2.
    std::string read_version;
  } cases[] = {
      {"1", "", "0"},
      {"prp_1,ctr_1-AB,grp_15", "", "0"},
      {"1,1-AB,15,1", "", "1"},
      {"1,1-AB,15,ver_1", "", "1"},
      {"1,1-AB,15,LATEST", "", "0"},
      {"1,1-AB,15,staging", "", "1"},
      {"1,1-AB,15,production", "property version not found", ""},
      {"1,1-AB,15,word", "property version not found", ""},
      {"1,1-AB,15,VER_1", "property version not found", ""},
      {"1,1", "", "1"},
      {"1,0", "property version not found", ""},
      {"1,,15", "", "0"},
      {"1,2,3,4,5", "invalid property identifier: \"1,2,3,4,5\"", ""},
  };
  for (const auto& c : cases) {
    auto resp = res_->ImportRaw(c.id);
    auto errs = Errors(resp.diagnostics);
    if (!c.error.empty()) {
      EXPECT_EQ(errs, std::vector<std::string>{c.error}) << c.id;
      continue;
    }
    ASSERT_TRUE(errs.empty()) << c.id << ": " << DiagText(resp.diagnostics);
    ASSERT_EQ(resp.imported_resources.size(), 1u) << c.id;
    Value imported = dec(resp.imported_resources[0].state);
    EXPECT_EQ(Str(imported, "id"), "prp_1") << c.id;
    EXPECT_EQ(Str(imported, "contract_id"), kPropertyContract) << c.id;
    EXPECT_EQ(Str(imported, "group_id"), kPropertyGroup) << c.id;
    // Without a version the import leaves read_version to the read.
    if (c.read_version != "0") {
      EXPECT_EQ(Str(imported, "read_version"), c.read_version) << c.id;
    }
    // The name is checked after this read, which also has to keep the read_version that the import
    // chose.
    Value read = res_->Read(imported, c.id);
    EXPECT_EQ(Str(read, "name"), "site") << c.id;
    EXPECT_EQ(Str(read, "read_version"), c.read_version) << c.id;
  }
}

TEST_P(PropertyResource, CreateRefusals) {
  Value null = Value::Null(type_);
  struct Case {
    const char* name;
    std::string config;
    std::string error;
  } cases[] = {
      {"removed attribute", configJSON("", kWww, R"({"cp_code":"cpc_1"})"),
       "unsupported attribute: \"cp_code\" See the Korvel Terraform Upgrade Guide"},
      {"rules that are no JSON object", configJSON("[1]", kWww), "rules are not valid JSON"},
      {"rules that do not fit the record", configJSON(R"({"rules":[]})", kWww),
       "cannot parse rules JSON from config: "},
  };
  for (const auto& c : cases) {
    Value cfg = config(c.config);
    Planned p = res_->Plan(null, cfg, c.name);
    auto errs = Errors(p.resp.diagnostics);
    // A refusal may come at plan or at apply. The apply runs only when the plan has no error, and
    // the errors of whichever step refused are then checked.
    if (errs.empty()) {
      auto resp = res_->Apply(null, p, cfg, c.name);
      errs = Errors(resp.diagnostics);
    }
    ASSERT_EQ(errs.size(), 1u) << c.name << ": " << DiagText(p.resp.diagnostics);
    EXPECT_THAT(errs[0], ::testing::StartsWith(c.error)) << c.name;
  }
  // Holds for the cases together: none got as far as creating a property.
  EXPECT_TRUE(sent("POST", "/vobo/v1/properties").empty());
}

TEST_P(PropertyResource, StateOfVersionZeroUpgrades) {
  tf::UpgradeResourceStateRequest req;
  req.type_name = kPropertyType;
  req.version = 0;
  // The identifiers are mixed: contract and product lack their prefix and group has it, so the
  // checks below cover an added prefix and a kept one. The state goes through the provider's
  // protocol call here, where PropertyStateV0 calls the upgrade function directly.
  req.raw_state.json = R"({"id":"prp_1","name":"site","contract":"1-AB","group":"grp_15",
      "product":"Fresca","account":"act_1","version":3,"rulessha":"abc","contact":["a@b.c"],
      "hostnames":{"www.example.com":"www.example.com.korveledge.net"},
      "edge_hostnames":{"www.example.com":"ehn_1"},"rules":"{}","is_secure":false})";
  auto resp = provider_->UpgradeResourceState(req);
  ASSERT_TRUE(Errors(resp.diagnostics).empty()) << DiagText(resp.diagnostics);
  Value s = dec(resp.upgraded_state);
  EXPECT_EQ(Str(s, "contract_id"), kPropertyContract);
  EXPECT_EQ(Str(s, "contract"), kPropertyContract);
  EXPECT_EQ(Str(s, "group_id"), kPropertyGroup);
  EXPECT_EQ(Str(s, "product_id"), kProduct);
  EXPECT_EQ(Str(s, "name"), "site");
  // A null list and an empty one are both accepted as no hostnames.
  EXPECT_EQ(s.GetAttr("hostnames").IsNull() ? 0 : s.GetAttr("hostnames").Elements().size(), 0u)
      << "the map is left for the read to refill";
}

std::function<bool(const RecordedRequest&)> failing(std::string method, std::string suffix) {
  // method and suffix are copied into the closure, which is stored in fail and called after this
  // function has returned.
  return [method, suffix](const RecordedRequest& r) {
    return r.Method == method && r.Path.ends_with(suffix);
  };
}

// Every way an update fails, called on resource data as the apply builds it: the diagnostics,
// and whether partial mode is set (the prior state then stands, whatever was stored before).
TEST_P(PropertyResource, UpdateFailuresAndPartialMode) {
  if (GetParam() != Serving::InProcess) GTEST_SKIP() << "calls the update function directly";
  auto resource = resourceProperty();
  std::string changed = json::parse(kPropertyRuleTree).dump();
  changed.replace(changed.find("1d"), 2, "2d");
  const std::string nope = R"([{"cname_from":"nope.example.com","cname_to":"x.korveledge.net",
                               "cert_provisioning_type":"CPS_MANAGED"}])";
  // partial is false in three of the cases. Two of them fail while the hostnames are being
  // checked, before a write; the third fails in the read that follows writes that went through, so
  // there the new values stand.
  struct Case {
    const char* name;
    std::string config;
    bool active;  // version 1 active on staging, so the update makes version 2
    std::function<bool(const RecordedRequest&)> fail;
    std::vector<std::string> errors;  // the beginnings of the error summaries
    bool partial;
  } cases[] = {
      {"removed attribute set",
       configJSON(kPropertyRuleTree, kWww, R"({"cp_code":"cpc_1"})"),
       false,
       {},
       {"unsupported attribute: \"cp_code\" See the Korvel Terraform Upgrade Guide"},
       true},
      {"immutable attributes changed",
       configJSON(kPropertyRuleTree, kWww, R"({"contract_id":"2-CD","product_id":"Other"})"),
       false,
       {},
       {"property attribute \"contract_id\" cannot be changed after creation (immutable)",
        "property attribute \"product_id\" cannot be changed after creation (immutable)"},
       true},
      {"working version unreadable",
       configJSON(changed, kWww),
       false,
       failing("GET", "/versions/1"),
       {"fetching property version: API error"},
       true},
      {"cname_from of no edge hostname",
       configJSON(kPropertyRuleTree, nope),
       false,
       {},
       {"hostnames with 'cname_from' containing [nope.example.com] do not exist under this "
        "account"},
       false},
      {"edge hostnames unlisted",
       configJSON(kPropertyRuleTree, kShop),
       false,
       failing("GET", "/edgehostnames"),
       {"fetching edge hostnames: API error"},
       false},
      {"new version refused",
       configJSON(changed, kWww),
       true,
       failing("POST", "/versions"),
       {"creating property version: API error"},
       true},
      {"hostnames write refused",
       configJSON(kPropertyRuleTree, kShop),
       false,
       failing("PUT", "/hostnames"),
       {"updating hostnames: API error"},
       true},
      {"rules write refused in a new version",
       configJSON(changed, kWww),
       true,
       failing("PUT", "/rules"),
       {"updating rule tree: API error"},
       true},
      {"read-back fails",
       configJSON(changed, kWww),
       false,
       failing("GET", "/rules"),
       {"fetching rule tree: API error"},
       false},
  };
  for (const auto& c : cases) {
    // The create replaces the property of the previous case in the fake, so each case starts from
    // an inactive version 1 without a destroy in between.
    Value state =
        res_->PlanAndApply(Value::Null(type_), config(configJSON(kPropertyRuleTree, kWww)), c.name);
    if (c.active) {
      account_.Activate(1, /*staging=*/true);
      state = res_->Read(state, c.name);
    }
    Value cfg = config(c.config);
    Planned p = res_->Plan(state, cfg, c.name);
    // Each failure here must come from the update itself, so the plan has to pass, even for the
    // removed attribute and the changed contract_id.
    ASSERT_TRUE(Errors(p.resp.diagnostics).empty())
        << c.name << ": " << DiagText(p.resp.diagnostics);

    auto d = resource->Data();
    // The resource data is put together by hand from the prior state, the planned values and the
    // configuration, so that IsPartial can be read from it after the call; an apply over the
    // protocol returns only the resulting state and diagnostics.
    sdk::schema::testing::InitPlannedData(*d, state, p.value, cfg);
    // Set after the create, the read and the plan, which send some of the same requests: a failing
    // GET of /rules would break the create itself. It is cleared right after the call so that the
    // next case can create again.
    account_.fail = c.fail;
    auto diags = resourcePropertyUpdate(base::Background(), d.get(), provider_->Meta());
    account_.fail = nullptr;

    std::vector<std::string> errs;
    for (const auto& dg : diags) {
      if (dg.Severity == sdk::diag::Error) errs.push_back(dg.Summary);
    }
    // The counts must agree before the loop uses i as an index into c.errors. Warnings were left
    // out above and do not count.
    ASSERT_EQ(errs.size(), c.errors.size()) << c.name << ":\n" << JoinLines(errs);
    for (size_t i = 0; i < errs.size(); ++i) {
      EXPECT_THAT(errs[i], ::testing::StartsWith(c.errors[i])) << c.name;
    }
    EXPECT_EQ(d->IsPartial(), c.partial) << c.name;
  }
}

// A failed write into a new version: the version stays on the platform, the resource keeps its
// prior state (read_version was already reset when the write failed).
TEST_P(PropertyResource, FailedUpdateKeepsThePriorState) {
  Value null = Value::Null(type_);
  Value state = res_->PlanAndApply(null, config(configJSON(kPropertyRuleTree, kWww)), "create");
  account_.Activate(1, /*staging=*/true);
  state = res_->Read(state, "after activation");
  std::string changed = json::parse(kPropertyRuleTree).dump();
  changed.replace(changed.find("1d"), 2, "2d");
  Value cfg = config(configJSON(changed, kWww));
  Planned p = res_->Plan(state, cfg, "rules change");
  // With version 1 active the update first makes version 2 and then writes the rules into it, and
  // this second request is the one that fails.
  account_.fail = failing("PUT", "/rules");
  auto resp = res_->Apply(state, p, cfg, "rules change");
  account_.fail = nullptr;
  EXPECT_THAT(JoinLines(Errors(resp.diagnostics)),
              ::testing::StartsWith("updating rule tree: API error"));
  // The whole prior value must come back, not just the rules. Its latest_version therefore still
  // says 1 although the platform has a version 2, as the next check shows.
  EXPECT_EQ(dec(resp.new_state), state);
  EXPECT_EQ(account_.Latest(), 2);
}

// A create that the platform answers with not found looks up group, contract and product, in
// this order, and names the first that is missing.
TEST_P(PropertyResource, CreateNotFoundNamesWhatIsMissing) {
  struct Case {
    const char* name;
    std::function<void(FakeAccount&)> setup;
    std::string error;  // the beginning of the one error summary
  } cases[] = {
      {"group missing", [](FakeAccount& a) { a.groups.clear(); }, "group not found: grp_15"},
      {"contract missing", [](FakeAccount& a) { a.contracts.clear(); },
       "contract not found: ctr_1-AB"},
      {"product missing", [](FakeAccount& a) { a.products.clear(); },
       "product not found: prd_Fresca"},
      {"group and contract missing",
       [](FakeAccount& a) {
         // Both are missing and the error names the group alone, which shows that the lookups stop
         // at the first thing they do not find.
         a.groups.clear();
         a.contracts.clear();
       },
       "group not found: grp_15"},
      {"groups cannot be listed", [](FakeAccount& a) { a.fail = failing("GET", "/groups"); },
       "fetching groups: fetching groups: API error"},
      {"everything found", [](FakeAccount&) {}, "creating property: API error"},
  };
  Value null = Value::Null(type_);
  Value cfg = config(configJSON(kPropertyRuleTree, kWww));
  for (const auto& c : cases) {
    // The setups empty these lists or set fail, so the full account is restored before the next
    // setup runs.
    account_.groups = {kPropertyGroup};
    account_.contracts = {kPropertyContract};
    account_.products = {kProduct};
    account_.fail = nullptr;
    account_.create_not_found = true;
    c.setup(account_);
    fake_->Reset();
    Planned p = res_->Plan(null, cfg, c.name);
    auto resp = res_->Apply(null, p, cfg, c.name);
    auto errs = Errors(resp.diagnostics);
    ASSERT_EQ(errs.size(), 1u) << c.name << ": " << DiagText(resp.diagnostics);
    EXPECT_THAT(errs[0], ::testing::StartsWith(c.error)) << c.name;
    // With group, contract and product present the lookups explain nothing, and the platform's own
    // 404 is reported.
    if (std::string(c.name) == "everything found") {
      EXPECT_THAT(errs[0], HasSubstr("\"statusCode\": 404")) << c.name;
    }
    // Nothing may be written after the failed create, and the null state means that no resource is
    // recorded.
    EXPECT_TRUE(sent("PUT", "/hostnames").empty()) << c.name;
    EXPECT_TRUE(dec(resp.new_state).IsNull()) << c.name;
  }

  // Any other failure is reported as it is, without looking anything up.
  account_.create_not_found = false;
  account_.fail = failing("POST", "/vobo/v1/properties");
  fake_->Reset();
  Planned p = res_->Plan(null, cfg, "create refused");
  auto errs = Errors(res_->Apply(null, p, cfg, "create refused").diagnostics);
  account_.fail = nullptr;
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_THAT(errs[0], ::testing::StartsWith("creating property: API error"));
  EXPECT_THAT(errs[0], HasSubstr("injected failure"));
  // The lookups belong to a not found answer; after this internal error the groups are not
  // requested.
  EXPECT_TRUE(sent("GET", "/vobo/v1/groups").empty());
}

// A measurement, not a test (run with --gtest_also_run_disabled_tests): plan and apply of a
// rule tree of 5,056 rules nested four deep with 10 behaviours each, then a plan without
// changes; prints the times and the test process's peak resident memory. The benchmark in
// bench/ measures each operation on its own, with the serving process's peak.
TEST_P(PropertyResource, DISABLED_LargeRuleTree) {
  // A rule with ten behaviours, numbered 0 to 9. The rule's name is repeated as an option in each
  // of them, and since names are paths from the root, the text grows with the depth as well as
  // with the number of rules.
  auto rule = [](const std::string& name) {
    json r = {{"name", name}, {"options", json::object()}, {"behaviors", json::array()}};
    for (int b = 0; b < 10; ++b) {
      r["behaviors"].push_back({{"name", "behavior" + std::to_string(b)},
                                {"options", {{"enabled", true}, {"value", b}, {"text", name}}}});
    }
    return r;
  };
  json root = rule("default");
  // The number of children at each depth. That makes 5, then 50, 500 and 4,500 rules, which with
  // the default rule at the top add up to 5,056.
  const int fanout[] = {5, 10, 10, 9};
  std::function<void(json&, int, const std::string&)> grow = [&](json& parent, int depth,
                                                                 const std::string& path) {
    // Ends the recursion and also keeps fanout[depth] within its four entries; the rules at depth
    // 4 get no children member.
    if (depth == 4) return;
    parent["children"] = json::array();
    for (int i = 0; i < fanout[depth]; ++i) {
      json child = rule(path + "." + std::to_string(i));
      // The subtree is finished before the child is moved into its parent, because after the move
      // child no longer holds the rule.
      grow(child, depth + 1, path + "." + std::to_string(i));
      parent["children"].push_back(std::move(child));
    }
  };
  grow(root, 0, "r");
  std::string rules = json{{"rules", root}}.dump(2);
  Value cfg = config(configJSON(rules, kWww));

  auto time = [](auto&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  Planned p;
  // The create plan, the apply and the second plan are timed one by one, and each uses the result
  // of the one before.
  double plan_ms = time([&] { p = res_->Plan(Value::Null(type_), cfg, "large create"); });
  Value state;
  double apply_ms =
      time([&] { state = dec(res_->Apply(Value::Null(type_), p, cfg, "large").new_state); });
  double noop_ms = time([&] { res_->ExpectNoChange(state, cfg, "large, no change"); });
  struct rusage usage {};
  // RUSAGE_SELF covers this process alone, so when the provider is served in a process of its own,
  // its memory is not in the figure. On Linux ru_maxrss is in KiB, and dividing by 1024 gives MiB.
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "rules text %zu bytes: create plan %.1f ms, apply %.1f ms, no-change plan %.1f ms, "
      "peak RSS %ld MiB\n",
      rules.size(), plan_ms, apply_ms, noop_ms, usage.ru_maxrss / 1024);
}

// The bodies written with TEST_P run only through an instantiation. This one gives each of them a
// variant for both servings, with ServingName making the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Serving, PropertyResource, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
