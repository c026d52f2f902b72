// Faults that only show when the product is driven as Terraform drives it: applies whose answers
// the platform words differently than expected, names in another case, refused activations,
// time-outs, network aliases, and plans that only the legacy type system lets pass. Every plan
// and apply here is also judged by the host's validity rules.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/json/json.h"
#include "base/log/log.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/property/fixtures_test.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/resource_korvel_property.h"
#include "sdk/framework_tests/plancheck.h"
#include "sdk/schema/test_support.h"
#include "sdk/values/codec.h"

namespace providers::property {
namespace {

namespace tf = sdk::tfprotov5;
using korvel::testing::ProviderHarness;
using korvel::testing::Serving;
using sdk::schema::testing::AttrText;
using sdk::schema::testing::Summaries;
using sdk::values::Type;
using sdk::values::Value;
using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;
using session::testing::RecordedRequest;

// A JSON problem body sent together with status 404. NoPlatform's catch-all and the platforms'
// lookups of a single object share it, so an unknown object and an unknown route look the same to
// the provider.
void notFound(FakeResponse& out) {
  out.JSON(R"({"type":"not_found","title":"Not Found","detail":"no such object","status":404})",
           404);
}

// Writes a platform record as an answer's body. A failed encoding is recorded against the running
// test and the text is returned all the same, since this is also called inside route handlers,
// where an answer still has to go out.
std::string defectsMarshal(const auto& record) {
  auto [text, err] = base::json::Marshal(record);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return text;
}

// The protocol's encodings of a value of the type, failing the test on a codec error.
tf::DynamicValue encode(const Value& v, const Type& t) {
  auto [bytes, err] = sdk::values::EncodeMsgpack(v, t, sdk::values::MsgpackNumbers::AsHost);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return tf::DynamicValue::Msgpack(bytes);
}
// Both encodings of the answer are handed on, so the provider may fill in either one.
Value decode(const tf::DynamicValue& dv, const Type& t) {
  auto [v, err] = sdk::values::DecodeDynamicValue(dv.msgpack, dv.json, t);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return v;
}
Value fromJSON(std::string_view json, const Type& t) {
  auto [v, err] = sdk::values::DecodeJSON(json, t);
  EXPECT_EQ(err, nullptr) << base::Text(err) << " in " << json;
  return v;
}

// The plugin's log lines that hold the text.
std::vector<std::string> logLines(const std::string& stderr_text, std::string_view text) {
  // A last line without its newline is returned too, so an entry caught while it is being written
  // can come out cut short.
  std::vector<std::string> out;
  std::istringstream in(stderr_text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(text) != std::string::npos) out.push_back(line);
  }
  return out;
}

// What one plan, or one plan with its apply, gave. Fields of a stage that was not reached keep
// their defaults: after a refused validation planned is unset, and after a plan alone state is.
// Empty problem lists therefore mean something only once diags has been checked, which is why the
// tests look at diags first.
struct Step {
  Value planned;
  Value state;
  tf::Diagnostics diags;
  std::vector<std::string> replace;  // attributes that force replacement
  // Departures from the host's rules for plans and for applies.
  std::vector<std::string> plan_problems, apply_problems;
};

// The platform of a test: each test installs its own routes; what none takes is not found.
struct NoPlatform {
  // Takes any method on any path. It is installed ahead of a test's own routes, which are expected
  // to win over it.
  void Install(FakeAPI& api) {
    api.Handle("*", "/{rest...}", [](const Call&, FakeResponse& out) { notFound(out); });
  }
  void Reset() {}
};

using DefectsShared = korvel::testing::SuiteProvider<NoPlatform>;

// One provider a serving for the suite; through the test host the plugin logs at DEBUG and is
// started with an unparsable include activation time-out so that its log entry can be checked.
// Each test serves its own platform answers.
class Defects : public korvel::testing::ServedSuiteOf<Defects, DefectsShared> {
 public:
  static DefectsShared* start(Serving serving) {
    auto* s = new DefectsShared;
    // The text "soon" is quoted again by the DefectsLogged test, which looks for it in the log;
    // change the two together.
    auto options = korvel::testing::ServedOptions(
        serving, Subprovider(), {{"TF_LOG", "DEBUG"}, {"KORVEL_ACTIVATION_TIMEOUT", "soon"}});
    // These are the resource types that the tests below validate, plan or apply. A test for
    // another type should add it here.
    s->Start(std::move(options), {kEdgeHostnameType, kIncludeActivationType, kActivationType,
                                  "korvel_property", "korvel_property_include"});
    return s;
  }

 protected:
  // The base may skip the test or fail to start the provider. Then there may be no API to install
  // routes on, so nothing more is touched.
  void SetUp() override {
    ServedSuiteOf::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    serve([](FakeAPI&) {});
    // The recorded requests are dropped, because the provider and its API are shared by the suite
    // and the tests count what was sent.
    api().Reset();
  }
  void TearDown() override {
    // The test's routes point at locals of the test body, which are gone by now. Putting the bare
    // platform back keeps a later request from reaching them. The pointers are checked because
    // GoogleTest runs TearDown even after a skipped or failed SetUp.
    if (shared_ && shared_->api) serve([](FakeAPI&) {});
  }

  static FakeAPI& api() { return *shared_->api; }
  static ProviderHarness& provider() { return *shared_->provider; }

  // Replaces the platform's routes with those the function installs.
  static void serve(const std::function<void(FakeAPI&)>& install) {
    // The order matters: old routes go first, then the catch-all comes back, then the test's
    // routes are added. A test thus sees no route of the test before it, and whatever it leaves
    // out still gets a 404.
    api().ClearRoutes();
    shared_->fake.Install(api());
    install(api());
  }

  static const tf::Block& block(const std::string& type) { return provider().ResourceBlock(type); }
  // The object type that follows from the served schema. Everything sent or read back is coded
  // with it, so the JSON in the tests has to fit the schema's attributes.
  static Type typeOf(const std::string& type) {
    return sdk::framework_tests::ImpliedType(block(type));
  }
  static Value value(const std::string& type, std::string_view json) {
    return fromJSON(json, typeOf(type));
  }

  // Validate and plan the configuration over the prior state (null: create); the plan is
  // judged by the host's rules.
  Step plan(const std::string& type, const Value& prior, std::string_view config_json,
            tf::PlanResourceChangeResponse* raw = nullptr) {
    Step out;
    Type t = typeOf(type);
    Value config = fromJSON(config_json, t);
    // Validation comes before the plan, as in Terraform. A refused configuration ends here with
    // planned left unset, so a test can tell the refusal by diags alone.
    auto valid = provider().ValidateResourceTypeConfig({type, encode(config, t)});
    out.diags = valid.diagnostics;
    if (!Summaries(out.diags).empty()) return out;

    tf::PlanResourceChangeRequest req;
    req.type_name = type;
    req.prior_state = encode(prior, t);
    // Terraform merges the prior state and the configuration before it asks for a plan: configured
    // values win, and computed attributes that are not configured keep their prior value. The
    // provider is given the same merged value here.
    req.proposed_new_state =
        encode(sdk::framework_tests::ProposedNew(block(type), prior, config), t);
    req.config = encode(config, t);
    auto resp = provider().PlanResourceChange(req);
    out.diags.insert(out.diags.end(), resp.diagnostics.begin(), resp.diagnostics.end());
    if (!Summaries(out.diags).empty()) return out;
    out.planned = decode(resp.planned_state, t);
    // Each path is cut to its first step, so a change deep inside a nested block is reported under
    // the block's name. A path without steps names no attribute and is passed over.
    for (const auto& p : resp.requires_replace) {
      if (!p.steps.empty()) out.replace.push_back(p.steps[0].name);
    }
    // The defaulted attributes go along so that the check can tell a value filled in by a default
    // from one that contradicts the configuration.
    out.plan_problems = sdk::framework_tests::CheckPlan(block(type), prior, config, out.planned,
                                                        provider().DefaultedAttributes(type));
    // Moved last, after the planned state and the replacement paths have been read from it. On the
    // early returns above, the caller's response stays as it was.
    if (raw) *raw = std::move(resp);
    return out;
  }

  // Plan, then apply what was planned; the new state is judged against the plan.
  Step apply(const std::string& type, const Value& prior, std::string_view config_json) {
    tf::PlanResourceChangeResponse planned;
    Step out = plan(type, prior, config_json, &planned);
    // A plan that forces replacement is not applied: Terraform would carry it out as a delete and
    // a create, while this helper sends a single apply. The state is then left unset, and replace
    // tells why.
    if (!Summaries(out.diags).empty() || !out.replace.empty()) return out;
    Type t = typeOf(type);
    tf::ApplyResourceChangeRequest req;
    req.type_name = type;
    req.prior_state = encode(prior, t);
    // As Terraform sends it: the plan's answer decoded, written with the host's numbers.
    req.planned_state = encode(out.planned, t);
    req.config = encode(fromJSON(config_json, t), t);
    // Terraform hands the provider's private plan data back to it unchanged at apply. It is not
    // part of the planned value, which is why the raw plan response is kept.
    req.planned_private = planned.planned_private;
    auto resp = provider().ApplyResourceChange(req);
    out.diags.insert(out.diags.end(), resp.diagnostics.begin(), resp.diagnostics.end());
    // The new state is decoded even when the apply reported errors, since a provider may return a
    // partial state along with them.
    out.state = decode(resp.new_state, t);
    if (Summaries(out.diags).empty()) {
      // The host's rule for an apply is that values known in the plan must come back as planned,
      // while unknown ones may become anything of their type. An apply that failed is not held to
      // it.
      out.apply_problems = sdk::framework_tests::CheckApply(block(type), out.planned, out.state);
    }
    return out;
  }

  // An empty path takes the method's requests on any path. Otherwise the whole path must match, so
  // asking for a list's path leaves out the requests for a single entry below it.
  std::vector<RecordedRequest> requests(std::string_view method, std::string_view path = {}) {
    std::vector<RecordedRequest> out;
    for (auto& r : api().Requests()) {
      if (r.Method == method && (path.empty() || r.Path == path)) out.push_back(r);
    }
    return out;
  }
  // The plugin's log lines that hold the text, once one has arrived.
  static std::vector<std::string> logged(std::string_view text) {
    // The plugin's whole error output is waited for and then cut to the matching lines. The plugin
    // serves the whole suite, so lines caused by earlier tests can be among them.
    return logLines(provider().StderrWith(text), text);
  }
  // Whether the provider is the plugin, whose log can be read.
  bool logs() const { return GetParam() == Serving::TestHost; }

  // These repeat kEdgeHostname, kIncludeActivation and kActivation, which are declared after the
  // class and so are not visible inside it. Keep each pair alike.
  static constexpr char kEdgeHostnameType[] = "korvel_edge_hostname";
  static constexpr char kIncludeActivationType[] = "korvel_property_include_activation";
  static constexpr char kActivationType[] = "korvel_property_activation";
};

// Comparing with an empty list, rather than asking whether a list is empty, makes a failed check
// print the diagnostics or problems that were found.
const std::vector<std::string> kNone;

// ---------------------------------------------------------------------------------------------
// Edge hostnames.

constexpr char kEdgeHostname[] = "korvel_edge_hostname";
const std::string kEdgeHostnames = "/vobo/v1/edgehostnames";

// The edge hostnames of one contract and group, kept as the platform is sent them (in the case
// they were written); the jelo change is answered with 202 and the given body.
class EdgeHostnamePlatform {
 public:
  explicit EdgeHostnamePlatform(std::vector<vobo::EdgeHostnameGetItem> items,
                                std::string patch_answer = R"({"changeId":"chg_1"})")
      : patch_answer_(std::move(patch_answer)) {
    list_.EdgeHostnames.Items = std::move(items);
  }

  void Install(FakeAPI& api) {
    // Each handler holds mu_ while it runs, so a listing cannot meet a half-made addition. The
    // handlers keep a pointer to this object, which therefore has to outlive the routes installed
    // from it.
    api.Handle("GET", kEdgeHostnames,
               session::testing::Locked(mu_, [this](const Call&, FakeResponse& out) {
                 out.JSON(defectsMarshal(list_));
               }));
    api.Handle("POST", kEdgeHostnames,
               session::testing::Locked(mu_, [this](const Call& c, FakeResponse& out) {
                 const RecordedRequest& r = c.Request;
                 vobo::EdgeHostnameCreate create;
                 EXPECT_EQ(base::json::Unmarshal(r.Body, create), nullptr) << r.Body;
                 // The identifier follows from the number of hostnames held: the first one created
                 // on an empty platform is ehn_900, and with one already listed it would be
                 // ehn_901. The tests expect these values.
                 std::string id = "ehn_" + std::to_string(900 + list_.EdgeHostnames.Items.size());
                 list_.EdgeHostnames.Items.push_back(
                     {.ID = id,
                      .Domain = create.DomainPrefix + "." + create.DomainSuffix,
                      .ProductID = create.ProductID,
                      .DomainPrefix = create.DomainPrefix,
                      .DomainSuffix = create.DomainSuffix,
                      .IPVersionBehavior = create.IPVersionBehavior});
                 // The answer carries just a link, whose last part is the new identifier. The
                 // other details have to come from the request or from a new listing.
                 out.JSON(R"({"edgeHostnameLink":"/vobo/v1/edgehostnames/)" + id + "\"}", 201);
               }));
    // The change is answered but not made in list_, so a later GET still gives the old IP
    // behavior, like a platform on which the change is still pending.
    api.Handle("PATCH", "/jelo/v1/dns-zones/{rest...}",
               session::testing::Locked(
                   mu_, [this](const Call&, FakeResponse& out) { out.JSON(patch_answer_, 202); }));
  }

 private:
  std::mutex mu_;
  vobo::GetEdgeHostnamesResponse list_;
  std::string patch_answer_;
};

// The full domain is built from the prefix and the suffix so that the three agree. The behavior is
// the default of edgeHostnameConfig, so a default configuration finds the entry with nothing to
// change.
vobo::EdgeHostnameGetItem listed(std::string id, std::string prefix) {
  return {.ID = std::move(id),
          .Domain = prefix + ".korveledge.net",
          .DomainPrefix = prefix,
          .DomainSuffix = "korveledge.net",
          .IPVersionBehavior = "IPV4"};
}

// The extra text is pasted in just before the closing brace and so must begin with a comma. The
// name and the behavior are quoted here and are passed in without quotes.
std::string edgeHostnameConfig(std::string_view name, std::string_view behavior = "IPV4",
                               std::string_view extra = "") {
  return base::Sprintf(R"({"contract_id":"ctr_1-AB","group_id":"grp_99","product_id":"prd_Fresca",
      "edge_hostname":%q,"ip_behavior":%q%s})",
                       name, behavior, extra);
}

TEST_P(Defects, AnAcceptedEdgeHostnameChangeIsKeptWhateverItsAnswerSays) {
  struct Case {
    std::string name, answer;
  } cases[] = {
      {"change identifier as a number", R"({"action":"EDIT","changeId":12345,"status":"PENDING"})"},
      {"change identifier as a text", R"({"action":"EDIT","changeId":"chg_7","status":"PENDING"})"},
      {"a member of another type", R"({"action":"EDIT","changeId":true,"status":"PENDING"})"},
      {"an answer that is not JSON", "accepted"},
  };
  const std::string config =
      edgeHostnameConfig("shop.example.com.korveledge.net", "IPV6_PERFORMANCE",
                         R"(,"status_update_email":["ops@example.com"])");
  for (const auto& c : cases) {
    // The PATCH count below is taken for each case, so the requests of the case before must be
    // gone.
    api().Reset();
    EdgeHostnamePlatform platform({listed("ehn_101", "shop.example.com")}, c.answer);
    serve([&](FakeAPI& a) { platform.Install(a); });
    // The name is already listed with the default behavior, so this apply takes the listed
    // hostname into the state. The change under test is then the second apply alone.
    Step created = apply(kEdgeHostname, Value::Null(typeOf(kEdgeHostname)),
                         edgeHostnameConfig("shop.example.com.korveledge.net"));
    ASSERT_EQ(Summaries(created.diags), kNone) << c.name;

    Step changed = apply(kEdgeHostname, created.state, config);
    EXPECT_EQ(Summaries(changed.diags), kNone) << c.name;
    EXPECT_EQ(changed.plan_problems, kNone) << c.name;
    EXPECT_EQ(changed.apply_problems, kNone) << c.name;
    // The platform's listing still says IPV4 at this point, so the new behavior in the state can
    // only come from the accepted change and not from reading it back.
    EXPECT_EQ(AttrText(changed.state, "ip_behavior"), "IPV6_PERFORMANCE") << c.name;
    // The count covers both applies. It shows that the first sent no change and that the second
    // did not try again because of the odd answer.
    EXPECT_EQ(requests("PATCH").size(), 1u) << c.name;

    // Nothing is left to send.
    Step again = plan(kEdgeHostname, changed.state, config);
    EXPECT_EQ(Summaries(again.diags), kNone) << c.name;
    // The plan starts from the state as applied, without a refresh in between, so the listing's
    // old behavior plays no part.
    EXPECT_EQ(again.planned, changed.state) << c.name;
  }
  // The plugin's log: through the test host only.
  if (logs()) {
    // One entry from any of the four cases is enough; which answer led to it is not checked.
    EXPECT_FALSE(logged("the change was accepted, but its answer could not be decoded").empty());
  }
}

TEST_P(Defects, EdgeHostnamesWrittenWithCapitalsAreCreatedAndFoundAgain) {
  // The second case, for example, configures "Shop.Example.test": the state must hold
  // "shop.example.test.korveledge.net", and the request must carry the prefix "shop.example.test"
  // with the suffix apart. In the third the capitals are on the platform's side, so the name has
  // to be matched without regard to case, or a second hostname would be created.
  struct Case {
    std::string name, configured;
    std::vector<vobo::EdgeHostnameGetItem> listed;
    std::string sent_prefix;  // empty: nothing is created
    std::string id;
  } cases[] = {
      {"with its suffix", "Shop.example.test.korveledge.net", {}, "shop.example.test", "ehn_900"},
      {"without a suffix", "Shop.Example.test", {}, "shop.example.test", "ehn_900"},
      {"listed by the platform with capitals",
       "shop.example.test",
       {listed("ehn_7", "Shop.Example.Test")},
       "",
       "ehn_7"},
  };
  for (const auto& c : cases) {
    api().Reset();
    EdgeHostnamePlatform platform(c.listed);
    serve([&](FakeAPI& a) { platform.Install(a); });
    const std::string config = edgeHostnameConfig(c.configured);
    Step created = apply(kEdgeHostname, Value::Null(typeOf(kEdgeHostname)), config);
    ASSERT_EQ(Summaries(created.diags), kNone) << c.name;
    // The plan holds the name as the state function stores it; the apply keeps to it.
    EXPECT_EQ(created.apply_problems, kNone) << c.name;
    EXPECT_EQ(AttrText(created.state, "id"), c.id) << c.name;
    EXPECT_EQ(AttrText(created.state, "edge_hostname"), "shop.example.test.korveledge.net")
        << c.name;

    auto posts = requests("POST", kEdgeHostnames);
    if (c.sent_prefix.empty()) {
      EXPECT_TRUE(posts.empty()) << c.name;
    } else {
      ASSERT_EQ(posts.size(), 1u) << c.name;
      vobo::EdgeHostnameCreate sent;
      ASSERT_EQ(base::json::Unmarshal(posts[0].Body, sent), nullptr) << c.name;
      EXPECT_EQ(sent.DomainPrefix, c.sent_prefix) << c.name;
      EXPECT_EQ(sent.DomainSuffix, "korveledge.net") << c.name;
      // The configuration does not mention the secure network, so the provider has to fill this in
      // by itself.
      EXPECT_EQ(sent.SecureNetwork, "STANDARD_TLS") << c.name;
    }

    // Later plans find it and want nothing.
    Step again = plan(kEdgeHostname, created.state, config);
    EXPECT_EQ(Summaries(again.diags), kNone) << c.name;
    // The configuration keeps its capitals while the state holds small letters. A plain comparison
    // of the two would see another name, so a difference in case alone must lead neither to a
    // change nor to a replacement.
    EXPECT_EQ(again.replace, kNone) << c.name;
    EXPECT_EQ(again.planned, created.state) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Include activations.

constexpr char kIncludeActivation[] = "korvel_property_include_activation";
const std::string kIncludeActivations = "/vobo/v1/includes/inc_1/activations";

TEST_P(Defects, AnIncludeActivationRefusedOnceDoesNotBlockTheNext) {
  struct Record {
    vobo::IncludeActivation a;
    bool refused;  // reading it answers its stored validation error
  };
  // The route handlers capture both by reference and stay installed from one round into the next,
  // so the two are declared outside the loop.
  std::mutex mu;
  std::vector<Record> records;
  for (const char* status : {"FAILED", "ABORTED"}) {
    api().Reset();
    // Version 1 is active, and a later activation of version 2 has ended without success. The test
    // asks for version 2 again, so the provider must not take atv_2 for its own only because the
    // version matches and it is the newest.
    records = {
        {{.ActivationID = "atv_1",
          .Network = "PRODUCTION",
          .ActivationType = "ACTIVATE",
          .Status = "ACTIVE",
          .UpdateDate = "2024-01-01T00:00:01Z",
          .IncludeID = "inc_1",
          .IncludeVersion = 1},
         false},
        {{.ActivationID = "atv_2",
          .Network = "PRODUCTION",
          .ActivationType = "ACTIVATE",
          .Status = status,
          .UpdateDate = "2024-01-01T00:00:02Z",
          .IncludeID = "inc_1",
          .IncludeVersion = 2},
         true},
    };
    serve([&](FakeAPI& fake) {
      using session::testing::Locked;
      // The ended activation is listed like any other, by its status. Its stored error shows up
      // only when it is read by its identifier.
      fake.Handle("GET", kIncludeActivations, Locked(mu, [&](const Call&, FakeResponse& out) {
                    vobo::ListIncludeActivationsResponse list;
                    for (const auto& rec : records) list.Activations.Items.push_back(rec.a);
                    out.JSON(defectsMarshal(list));
                  }));
      // The new activation is ACTIVE at once, so the provider has no reason to wait for it. Its
      // identifier is fixed because a single sending is expected, which the count of POST requests
      // below confirms.
      fake.Handle("POST", kIncludeActivations, Locked(mu, [&](const Call&, FakeResponse& out) {
                    vobo::IncludeActivation a{.ActivationID = "atv_3",
                                              .Network = "PRODUCTION",
                                              .ActivationType = "ACTIVATE",
                                              .Status = "ACTIVE",
                                              .UpdateDate = "2024-01-01T00:00:03Z",
                                              .NotifyEmails = {"a@example.com"},
                                              .IncludeID = "inc_1",
                                              .IncludeVersion = 2};
                    records.push_back({a, false});
                    out.JSON(R"({"activationLink":"/vobo/v1/includes/inc_1/activations/atv_3"})",
                             201);
                  }));
      fake.Handle(
          "GET", kIncludeActivations + "/{rest...}",
          Locked(mu, [&](const Call& c, FakeResponse& out) {
            auto answer = [&](const Record& rec) {
              if (rec.refused) {
                // A refused activation is answered with an empty list and a validation summary. In
                // the raw literals the backslashes reach the JSON as escapes, so errorMessage is a
                // text that holds a problem object between ordinary words.
                out.JSON(
                    R"({"contractId":"ctr_1","groupId":"grp_1","activations":{"items":[]},)"
                    R"("validations":{"validationSummary":{"completePercent":100,)"
                    R"("hasValidationError":true,"errorMessage":"Activation failed: {\"type\":)"
                    R"(\"/problems/activation\",\"title\":\"Missing compliance record\",)"
                    R"(\"status\":400,\"messageId\":\"missing_compliance_record\"} - see logs"},)"
                    R"("network":"PRODUCTION"}})");
                return;
              }
              vobo::ListIncludeActivationsResponse one;
              one.Activations.Items = {rec.a};
              out.JSON(R"({"contractId":"ctr_1","groupId":"grp_1","activations":)" +
                       defectsMarshal(one.Activations) + "}");
            };
            // What follows the list's path and its slash is the identifier:
            // ".../inc_1/activations/atv_3" gives "atv_3".
            std::string id = c.Request.Path.substr(kIncludeActivations.size() + 1);
            for (const auto& rec : records) {
              if (rec.a.ActivationID == id) return answer(rec);
            }
            notFound(out);
          }));
    });

    Step out = apply(kIncludeActivation, Value::Null(typeOf(kIncludeActivation)),
                     R"({"include_id":"inc_1","contract_id":"ctr_1","group_id":"grp_1",
                         "version":2,"network":"PRODUCTION","notify_emails":["a@example.com"]})");
    EXPECT_EQ(Summaries(out.diags), kNone) << status;
    EXPECT_EQ(out.plan_problems, kNone) << status;
    EXPECT_EQ(out.apply_problems, kNone) << status;
    EXPECT_EQ(AttrText(out.state, "id"), "ctr_1:grp_1:inc_1:PRODUCTION") << status;
    EXPECT_EQ(requests("POST", kIncludeActivations).size(), 1u) << status;
    // The ended activation is never read back.
    EXPECT_TRUE(requests("GET", kIncludeActivations + "/atv_2").empty()) << status;
  }

  // The sending logs under its own name alone, as the frame's logger is given it (the plugin's
  // log: through the test host only).
  if (!logs()) return;
  auto lines = logged("preparing activation request");
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find(R"("EXTRA_VALUE_AT_END":"createNewActivation")"), std::string::npos)
      << lines[0];
  // The quotes belong to the text searched for, so VOBO inside a longer value would not count.
  EXPECT_EQ(lines[0].find(R"("VOBO")"), std::string::npos) << lines[0];
}

// Through the test host only: the time-out comes from the plugin's environment, the entry from
// its log.
class DefectsLogged : public Defects {};

TEST_P(DefectsLogged, AnUnparsableIncludeActivationTimeOutIsLoggedAsAnError) {
  // The backslashes are part of the search: the entry is a line of JSON, in which the quotes
  // around the value are escaped. This test applies nothing itself, so it relies on the entry
  // being written without an include activation of its own.
  auto lines = logged(R"(Provided timeout value \"soon\" is not a valid number)");
  ASSERT_FALSE(lines.empty()) << provider().Stderr();
  for (const auto& line : lines) {
    EXPECT_NE(line.find(R"("@level":"error")"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("EXTRA_VALUE_AT_END":"readTimeoutFromEnvOrDefault")"), std::string::npos)
        << line;
  }
}

// ---------------------------------------------------------------------------------------------
// Property activations.

constexpr char kActivation[] = "korvel_property_activation";
const std::string kActivations = "/vobo/v1/properties/prp_1/activations";

// Activations of prp_1 that the platform makes ACTIVE at once.
class ActivationPlatform {
 public:
  void Add(vobo::Activation a) {
    std::lock_guard lock(mu_);
    list_.push_back(std::move(a));
  }

  void Install(FakeAPI& api) {
    using session::testing::Locked;
    api.Handle("GET", kActivations,
               Locked(mu_, [this](const Call&, FakeResponse& out) { out.JSON(body(list_)); }));
    // One activation is answered in the same form as the list, with a single item. The whole path
    // is compared, so atv_1 is not taken for atv_10.
    api.Handle("GET", kActivations + "/{rest...}",
               Locked(mu_, [this](const Call& c, FakeResponse& out) {
                 for (const auto& a : list_) {
                   if (c.Request.Path == kActivations + "/" + a.ActivationID) {
                     return out.JSON(body({a}));
                   }
                 }
                 notFound(out);
               }));
    api.Handle("POST", kActivations, Locked(mu_, [this](const Call& c, FakeResponse& out) {
                 const RecordedRequest& r = c.Request;
                 vobo::Activation a;
                 EXPECT_EQ(base::json::Unmarshal(r.Body, a), nullptr) << r.Body;
                 // The version, network and contacts are kept as they were sent, and the platform
                 // adds the rest. Identifiers count up from the list's size, so the first is atv_1
                 // and the second atv_2.
                 a.ActivationID = "atv_" + std::to_string(list_.size() + 1);
                 a.PropertyID = "prp_1";
                 a.Status = "ACTIVE";
                 // The seconds grow with each activation, 01 for atv_1 and 02 for atv_2, so the
                 // newest can be told by its date. Beyond 59 activations the text would no longer
                 // be a valid time.
                 a.SubmitDate = a.UpdateDate =
                     base::Sprintf("2024-01-01T00:00:%02dZ", static_cast<int>(list_.size() + 1));
                 list_.push_back(a);
                 out.JSON(
                     base::Sprintf(R"({"activationLink":"%s/%s"})", kActivations, a.ActivationID),
                     201);
               }));
    // The last handler copies this local text, because it runs long after Install has returned.
    const std::string versions = "/vobo/v1/properties/prp_1/versions/";
    api.Handle(
        "GET", versions + "{rest...}", Locked(mu_, [versions](const Call& c, FakeResponse& out) {
          const RecordedRequest& r = c.Request;
          // This has to be tested before the version is cut from the path, or "4/rules" would be
          // written below as a version number. The tree is the same for each version, names
          // version 3 even when 4 is asked for, and reports no errors or warnings.
          if (r.Path.ends_with("/rules")) {
            out.JSON(R"({"propertyId":"prp_1","propertyVersion":3,"rules":{"name":"default"}})");
            return;
          }
          // The version is echoed from the path, so ".../versions/4" answers as version 4,
          // inactive on both networks. Any version asked for therefore exists.
          out.JSON(base::Sprintf(R"({"propertyId":"prp_1","versions":{"items":[{)"
                                 R"("propertyVersion":%s,"stagingStatus":"INACTIVE",)"
                                 R"("productionStatus":"INACTIVE"}]}})",
                                 r.Path.substr(versions.size())));
        }));
  }

 private:
  static std::string body(const std::vector<vobo::Activation>& items) {
    return R"({"activations":)" + defectsMarshal(vobo::ActivationItems{items}) + "}";
  }
  std::mutex mu_;
  std::vector<vobo::Activation> list_;
};

// Without a network the attribute is left out altogether, not set to an empty text. With "s", for
// instance, the text gains ,"network":"s" before the closing brace.
std::string activationConfig(int version, std::string_view network = "") {
  std::string extra = network.empty() ? "" : base::Sprintf(R"(,"network":%q)", network);
  return base::Sprintf(R"({"property_id":"prp_1","version":%d,"contact":["a@example.com"]%s})",
                       version, extra);
}

TEST_P(Defects, ActivationPlansAreValidForTheHost) {
  ActivationPlatform platform;
  serve([&](FakeAPI& a) { platform.Install(a); });
  const Value none = Value::Null(typeOf(kActivation));

  Step created = apply(kActivation, none, activationConfig(3));
  ASSERT_EQ(Summaries(created.diags), kNone);
  EXPECT_EQ(created.plan_problems, kNone);
  EXPECT_EQ(created.apply_problems, kNone);
  EXPECT_EQ(AttrText(created.state, "activation_id"), "atv_1");

  // Another version is a new activation, whose identifier the plan cannot know.
  Step updated = apply(kActivation, created.state, activationConfig(4));
  ASSERT_EQ(Summaries(updated.diags), kNone);
  EXPECT_EQ(updated.plan_problems, kNone);
  EXPECT_EQ(updated.apply_problems, kNone);
  // Had the plan kept atv_1 from the prior state, the apply's answer of atv_2 would contradict a
  // known planned value and the host would refuse it.
  EXPECT_FALSE(updated.planned.GetAttr("activation_id").IsKnown());
  EXPECT_EQ(AttrText(updated.state, "activation_id"), "atv_2");
  // One activation for each of the two applies; the plans sent none.
  EXPECT_EQ(requests("POST", kActivations).size(), 2u);

  // The same version again keeps what is known.
  Step same = plan(kActivation, updated.state, activationConfig(4));
  EXPECT_EQ(same.plan_problems, kNone);
  EXPECT_EQ(same.planned, updated.state);
}

TEST_P(Defects, ANetworkNamedByItsAliasPlansNoChange) {
  ActivationPlatform platform;
  serve([&](FakeAPI& a) { platform.Install(a); });
  // What read stores: the canonical name.
  Value stored = value(kActivation, R"({"id":"prp_1:STAGING","property_id":"prp_1",
      "property":"prp_1","activation_id":"atv_1","version":3,"network":"STAGING",
      "contact":["a@example.com"],"status":"ACTIVE","errors":"","warnings":"",
      "auto_acknowledge_rule_warnings":true,"rule_errors":[],"rule_warnings":[],
      "compliance_record":[]})");
  // The aliases and the canonical name must all plan the stored state unchanged. The production
  // case is the counterpart: it shows that a real change of network is still planned, so a
  // comparison that ignored the network would fail here.
  struct Case {
    std::string configured;
    bool changes;
  } cases[] = {
      {"staging", false}, {"Stage", false}, {"s", false}, {"STAGING", false}, {"production", true},
  };
  for (const auto& c : cases) {
    Step out = plan(kActivation, stored, activationConfig(3, c.configured));
    ASSERT_EQ(Summaries(out.diags), kNone) << c.configured;
    EXPECT_EQ(out.plan_problems, kNone) << c.configured;
    EXPECT_EQ(!(out.planned == stored), c.changes) << c.configured << ": " << out.planned.String();
  }
}

// ---------------------------------------------------------------------------------------------
// Plans of the other resources.

TEST_P(Defects, EdgeHostnameWithoutUseCasesStoresNone) {
  EdgeHostnamePlatform platform({});
  serve([&](FakeAPI& a) { platform.Install(a); });
  Step out = apply(kEdgeHostname, Value::Null(typeOf(kEdgeHostname)),
                   edgeHostnameConfig("www.example.com.korveledge.net"));
  ASSERT_EQ(Summaries(out.diags), kNone);
  EXPECT_EQ(out.plan_problems, kNone);
  EXPECT_EQ(out.apply_problems, kNone);
  // The stored value must be a known, empty text. A null would not be equal to it.
  EXPECT_EQ(out.state.GetAttr("use_cases"), Value::String("")) << out.state.String();
}

TEST_P(Defects, PropertyCreatePlanLeavesNoNestedBlockUnknown) {
  // No routes were added, so a request made while planning would get a 404. Nothing is applied;
  // the host's rules for plans are the whole check.
  Step out = plan("korvel_property", Value::Null(typeOf("korvel_property")),
                  R"({"name":"shop","contract_id":"ctr_1","group_id":"grp_1",
                      "product_id":"prd_1"})");
  ASSERT_EQ(Summaries(out.diags), kNone);
  EXPECT_EQ(out.plan_problems, kNone);
}

// ---------------------------------------------------------------------------------------------
// JSON validation and the property read's log.

TEST_P(Defects, InvalidJSONIsReportedInGoTerms) {
  // The messages are worded as Go's encoding/json words them. The fifth text holds a real tab
  // inside a string, which JSON forbids unescaped, and the message shows that tab as an escape.
  struct Case {
    std::string rules, message;
  } cases[] = {
      {"x", "invalid character 'x' looking for beginning of value"},
      {R"({"rules":)", "unexpected end of JSON input"},
      {R"({"rules" 1})", "invalid character '1' after object key"},
      {R"({"rules":{} "more":1})", "invalid character '\"' after object key:value pair"},
      {"{\"rules\":\"a\tb\"}", "invalid character '\\t' in string literal"},
      {"{} {}", "invalid character '{' after top-level value"},
  };
  const std::string type = "korvel_property_include";
  for (const auto& c : cases) {
    // The faulty text is quoted as a string value, so the surrounding configuration stays valid
    // JSON and the provider receives the text as written in the case.
    Value config = value(type, base::Sprintf(R"({"name":"inc","contract_id":"ctr_1",
        "group_id":"grp_1","rule_format":"v2023-01-05","type":"MICROSERVICES","rules":%q})",
                                             c.rules));
    auto resp = provider().ValidateResourceTypeConfig({type, encode(config, typeOf(type))});
    std::vector<std::string> json_errors;
    // Validation may report other things about this short configuration. Only the entries about
    // JSON are kept, and there must be exactly one, so a fault reported twice fails too.
    for (const auto& s : Summaries(resp.diagnostics)) {
      if (s.find("invalid JSON") != std::string::npos) json_errors.push_back(s);
    }
    EXPECT_EQ(json_errors,
              std::vector<std::string>{"\"rules\" contains an invalid JSON: " + c.message})
        << c.rules;
  }
}

TEST(PropertyReadLog, VersionsFetchedCarriesTheResponse) {
  auto api = session::testing::FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  api->Reply("GET", "/vobo/v1/properties/prp_1/versions",
             R"({"propertyId":"prp_1","contractId":"ctr_1","groupId":"grp_1",
                "versions":{"items":[{"propertyVersion":1,"productId":"prd_1"}]}})");
  // This test calls the read directly, with an API and a logger of its own, so it needs neither
  // the suite's provider nor its log output.
  auto meta = testing::NewMeta(*api);
  auto capture = base::log::NewCapture();
  auto ctx = ContextWithLogger(base::Background(), capture.logger);
  auto [fetched, err] = fetchProperty(ctx, *Client(*meta), "prp_1", "grp_1", "ctr_1", "1");
  ASSERT_EQ(err, nullptr) << base::Text(err);
  const base::log::Entry* entry = nullptr;
  // The entries are held in a variable because the pointer found in the loop points into them and
  // is used after it.
  auto entries = capture.capture->Entries();
  for (const auto& e : entries) {
    if (e.message == "property versions fetched") entry = &e;
  }
  ASSERT_NE(entry, nullptr);
  // Only the presence of the keys is checked. The name is not in the platform's answer, yet its
  // key has to be logged all the same.
  for (const char* key : {"property_id", "contract_id", "group_id", "property_version",
                          "product_id", "property_name", "limit", "offset"}) {
    EXPECT_NE(entry->Find(key), nullptr) << key;
  }
  const base::log::Value* id = entry->Find("property_id");
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->Text(), "prp_1");
}

INSTANTIATE_TEST_SUITE_P(Serving, Defects, korvel::testing::BothServings(),
                         korvel::testing::ServingName);
// GoogleTest instantiates by fixture, so the tests that need the plugin's log have a fixture of
// their own and run through the test host alone.
INSTANTIATE_TEST_SUITE_P(Serving, DefectsLogged, ::testing::Values(Serving::TestHost),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
