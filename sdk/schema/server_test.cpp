// The framework served in-process: every RPC with the protocol's encodings, no gRPC.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "sdk/customdiff/customdiff.h"
#include "sdk/schema/grpc_provider.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/schema/test_support.h"

namespace sdk::schema {
namespace {

using testing::DiagText;
using testing::Enc;
using testing::FromJSON;
using values::Type;
using values::Value;
namespace tf = ::sdk::tfprotov5;

// Leaves an empty text or one that already begins with "p_" alone and prefixes all else, so "1"
// becomes "p_1" and "p_7" stays. Running it on its own result changes nothing, which lets a
// configured "1" and a stored "p_1" meet as the same planned value.
StateText AddPrefix(const Any& v) {
  const std::string& s = v.StringValue();
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // test: "xp_1" would still be prefixed.
  if (s.empty() || s.rfind("p_", 0) == 0) return StateText::Unchanged();
  return "p_" + s;
}

// Collects the questions put to the suppressors as "key:old->new" texts. The lock covers both
// methods, so a callback may record from a thread other than the one that reads.
struct Recorder {
  std::mutex mu;
  std::vector<std::string> calls;
  void Add(std::string s) {
    std::lock_guard<std::mutex> lock(mu);
    calls.push_back(std::move(s));
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mu);
    // Reading also empties the list, so a test that plans twice sees in its second Take only what
    // the second plan asked.
    return std::exchange(calls, {});
  }
};

// What the test resource's functions do, set per test.
struct Behaviour {
  // Any of these may be left empty. An empty create, update or del then counts as success without
  // diagnostics, and an empty customize as no error. The resource looks the function up at the
  // time of the call, so a test can replace it between two requests to the same server.
  std::function<diag::Diagnostics(const base::Context&, ResourceData*)> create;
  std::function<diag::Diagnostics(const base::Context&, ResourceData*)> update;
  std::function<diag::Diagnostics(const base::Context&, ResourceData*)> del;
  std::function<base::error(ResourceDiff*)> customize;
};

// Serves one provider with a managed resource and a data source in-process, and wraps plan and
// apply so that tests can work with plain values. The resource's callbacks capture this to reach
// the recorder and the behaviour, so a Fixture must stay where it was built: a copy's callbacks
// would still point at the first object. The behaviour and recorder are declared before the
// resource and server and so outlive them on destruction.
struct Fixture {
  Recorder suppress_calls;
  Behaviour b;
  std::shared_ptr<Resource> thing;
  std::shared_ptr<Resource> source;
  std::shared_ptr<Provider> provider;
  std::shared_ptr<tf::ProviderServer> server;
  // Initialised before the constructor body runs, which is what lets the body hand its logger to
  // the server.
  base::log::CaptureLogger log = base::log::NewCapture();

  Fixture() {
    // The nested default and the nested computed field give the planner something to fill in
    // inside a list element that configures only its value.
    Resource rule{.Schema = {
                      {"value", {.Type = TypeString, .Required = true}},
                      {"weight", {.Type = TypeInt, .Optional = true, .Default = 1}},
                      {"uid", {.Type = TypeString, .Computed = true}},
                  }};
    // Here alias may be configured or computed, while uid is computed only. Neither enters the
    // set's hash below, so a configured host without them can still meet its stored member.
    Resource host{.Schema = {
                      {"host", {.Type = TypeString, .Required = true}},
                      {"alias", {.Type = TypeString, .Optional = true, .Computed = true}},
                      {"uid", {.Type = TypeString, .Computed = true}},
                  }};
    // Held by shared pointer for the set below, while the rule list takes its element resource by
    // value, so both ways of giving an Elem are in use.
    auto hostp = std::make_shared<Resource>(host);
    thing = std::make_shared<Resource>(Resource{
        .Schema =
            {
                {"name", {.Type = TypeString, .Required = true, .ForceNew = true}},
                {"size", {.Type = TypeInt, .Optional = true, .Default = 10}},
                {"prefix_id",
                 {.Type = TypeString, .Optional = true, .Computed = true, .StateFunc = AddPrefix}},
                {"status", {.Type = TypeString, .Computed = true}},
                {"note",
                 {.Type = TypeString,
                  .Optional = true,
                  .DiffSuppressFunc =
                      [this](const std::string& k, const std::string& o, const std::string& n,
                             ResourceData*) {
                        // Recorded before the texts are lowered, so tests see the spelling the
                        // framework passed in.
                        suppress_calls.Add(k + ":" + o + "->" + n);
                        std::string lo = o, ln = n;
                        for (auto& c : lo) c = static_cast<char>(std::tolower(c));
                        for (auto& c : ln) c = static_cast<char>(std::tolower(c));
                        // True means that the difference is dropped: "Hello" against "HELLO" is
                        // equal here and the prior value stays.
                        return lo == ln;
                      }}},
                {"tags",
                 {.Type = TypeSet, .Optional = true, .Elem = TypeString, .Set = HashString}},
                {"rule",
                 {.Type = TypeList,
                  .Optional = true,
                  .DiffSuppressFunc =
                      [this](const std::string& k, const std::string& o, const std::string& n,
                             ResourceData* d) {
                        // Declared on the list, yet also asked about keys beneath it, such as
                        // "rule.0.value" and the count "rule.#". The answer ignores the key's own
                        // texts and judges the whole list, so all keys of one plan get the same
                        // verdict.
                        suppress_calls.Add(k + ":" + o + "->" + n);
                        // Same values in any order count as equal.
                        auto [ov, nv] = d->GetChange("rule");
                        // Multisets keep duplicates apart: r1, r1, r2 against r1, r2, r2 is a
                        // difference, which plain sets would miss. Weight and uid are not
                        // compared.
                        std::multiset<std::string> a, b;
                        for (const auto& e : ov.ListValue())
                          a.insert(e.MapValue().at("value").StringValue());
                        for (const auto& e : nv.ListValue())
                          b.insert(e.MapValue().at("value").StringValue());
                        return a == b;
                      },
                  .Elem = rule}},
                {"hosts",
                 {.Type = TypeSet,
                  .Optional = true,
                  .Elem = hostp,
                  .Set =
                      [](const Any& v) {
                        // The code depends on the host name alone. The configured {"host":"h1"}
                        // therefore has the same code as the stored member with alias "al" and uid
                        // "hu1", and the planner can carry those computed values over. Hashing the
                        // computed fields as well would make the two look like different members.
                        return HashCodeString(v.MapValue().at("host").StringValue());
                      }}},
            },
        .CreateContext =
            [this](const base::Context& ctx, ResourceData* d, const std::any&) {
              return b.create ? b.create(ctx, d) : diag::Diagnostics{};
            },
        .ReadContext = [](const base::Context&, ResourceData*,
                          const std::any&) { return diag::Diagnostics{}; },
        .UpdateContext =
            [this](const base::Context& ctx, ResourceData* d, const std::any&) {
              return b.update ? b.update(ctx, d) : diag::Diagnostics{};
            },
        .DeleteContext =
            [this](const base::Context& ctx, ResourceData* d, const std::any&) {
              return b.del ? b.del(ctx, d) : diag::Diagnostics{};
            },
        .CustomizeDiff = [this](const base::Context&, ResourceDiff* d, const std::any&)
            -> base::error { return b.customize ? b.customize(d) : nullptr; },
        .Importer = ResourceImporter{.StateContext = ImportStatePassthroughContext},
        .Timeouts =
            ResourceTimeout{.Create = base::time::Minute, .Default = base::time::Minute * 3},
    });
    source = std::make_shared<Resource>(Resource{
        .Schema = {{"query", {.Type = TypeString, .Required = true}},
                   {"result", {.Type = TypeString, .Computed = true}},
                   {"other", {.Type = TypeString, .Computed = true}}},
        .ReadContext =
            [](const base::Context&, ResourceData* d, const std::any&) {
              std::string q = d->Get("query").StringValue();
              // The query "noid" is the way to get a read that leaves the identifier unset while
              // still storing a result.
              if (q != "noid") d->SetId("ds-" + q);
              return diag::FromErr(d->Set("result", Any("answer to " + q)));
            },
    });
    // The provider shares its resources with the fixture by pointer. Tests rely on this when they
    // change f.thing after the server is built, for example its importer, read function or schema
    // version.
    provider = std::make_shared<Provider>(Provider{
        .ResourcesMap = {{"test_thing", thing}},
        .DataSourcesMap = {{"test_source", source}},
    });
    server = NewGRPCProviderServer(provider, ServerOptions{.logger = log.logger});
  }

  // Sends the bare configuration as the proposed state too, without merging prior values into it.
  // Computed values such as status or a rule's uid can thus reach the plan only through the
  // planner's own look at the prior state. A null prior asks for a creation, a null config for a
  // destroy.
  tf::PlanResourceChangeResponse Plan(const Value& prior, const Value& config) {
    tf::PlanResourceChangeRequest req;
    req.type_name = "test_thing";
    req.prior_state = Enc(*thing, prior);
    req.proposed_new_state = Enc(*thing, config);
    req.config = Enc(*thing, config);
    return server->PlanResourceChange(base::Background(), req);
  }

  // A null prior makes this a create, a null planned value a delete, and anything else an update.
  // Pass on the plan's private data whenever the callback should see configured texts: without it
  // the apply reads the planned "p_1" where the configuration says "1".
  tf::ApplyResourceChangeResponse Apply(const Value& prior, const Value& planned,
                                        const Value& config, std::string planned_private = {}) {
    tf::ApplyResourceChangeRequest req;
    req.type_name = "test_thing";
    req.prior_state = Enc(*thing, prior);
    req.planned_state = Enc(*thing, planned);
    req.config = Enc(*thing, config);
    req.planned_private = std::move(planned_private);
    return server->ApplyResourceChange(base::Background(), req);
  }

  // Reads and decodes with the managed resource's type; values of the data source have to go
  // through the helpers with f.source instead.
  Value V(std::string_view json) { return FromJSON(*thing, json); }
  Value Decode(const tf::DynamicValue& dv) { return testing::Dec(*thing, dv); }
};

// The stored state that fits kConfig exactly: size 10 and weight 1 are the declared defaults, and
// "p_1" is what AddPrefix makes of the configured "1". Planning one against the other must find no
// difference, so a test can change a single value and know that this alone causes what it sees.
// Keep the two in step when editing either.
constexpr const char* kState = R"({"id":"t-1","name":"a","size":10,"prefix_id":"p_1",
    "status":"ok","note":"Hello","tags":["x"],"rule":[{"value":"r1","weight":1,"uid":"u1"}],
    "hosts":[{"host":"h1","alias":"al","uid":"hu1"}]})";
// Leaves out size, weight, status, alias and both uids, which have to come from defaults, from the
// prior state or as unknowns.
constexpr const char* kConfig = R"({"name":"a","prefix_id":"1","note":"Hello","tags":["x"],
    "rule":[{"value":"r1"}],"hosts":[{"host":"h1"}]})";

TEST(PlanTest, CreatePlansDefaultsStateFuncsAndUnknownComputedValues) {
  Fixture f;
  auto resp = f.Plan(Value::Null(f.thing->ImpliedType()), f.V(kConfig));
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  // In the plugin protocol this flag tells Terraform to tolerate small mismatches between
  // configuration, plan and result that providers of the older type system cannot avoid.
  EXPECT_TRUE(resp.legacy_type_system);
  EXPECT_TRUE(resp.requires_replace.empty());
  Value p = f.Decode(resp.planned_state);
  EXPECT_TRUE(p.GetAttr("id").IsUnknown());
  EXPECT_EQ(p.GetAttr("size"), Value::Int64(10));
  EXPECT_EQ(p.GetAttr("prefix_id"), Value::String("p_1"));
  EXPECT_TRUE(p.GetAttr("status").IsUnknown());
  // Defaults and unknowns must be filled inside nested blocks as well: the configuration gave this
  // rule nothing but its value.
  const Value& rule = p.GetAttr("rule").Elements()[0];
  EXPECT_EQ(rule.GetAttr("weight"), Value::Int64(1));
  EXPECT_TRUE(rule.GetAttr("uid").IsUnknown());
  const Value& host = p.GetAttr("hosts").Elements()[0];
  EXPECT_TRUE(host.GetAttr("alias").IsUnknown());
  // The configured text is named, not carried: the apply reads it from its configuration.
  EXPECT_NE(resp.planned_private.find("\"_new_extra_configured\":[\"prefix_id\"]"),
            std::string::npos)
      << resp.planned_private;
  EXPECT_EQ(resp.planned_private.find("_new_extra_shim"), std::string::npos)
      << resp.planned_private;
  EXPECT_NE(resp.planned_private.find("\"schema_version\":\"0\""), std::string::npos);
  // The resource's declared create time-out of one minute, written in nanoseconds (60 *
  // 1,000,000,000), travels to the apply in the private data.
  EXPECT_NE(resp.planned_private.find("\"create\":60000000000"), std::string::npos);
}

// A state function's new text and the configured text it keeps (StateText::Unchanged) plan
// alike; the configured value goes into the private data only when the plan changes it.
TEST(PlanTest, StateFuncTextsKeptOrMadePlanAlike) {
  struct Case {
    const char* name;
    const char* prior_prefix;  // none: a new object
    const char* configured;
    const char* planned;
    const char* extra;  // what the apply reads of prefix_id; none: not in the private data
  };
  // Two questions are crossed here: whether AddPrefix makes a new text or keeps the given one, and
  // whether the outcome differs from the prior. In "made, as stored", "1" becomes "p_1", which
  // equals the prior, so nothing changes and nothing is recorded. In "kept, changed", "p_2"
  // differs from "p_1", so the attribute must show up in the private data.
  const Case cases[] = {
      {"made on create", nullptr, "1", "p_1", "1"},
      {"kept on create", nullptr, "p_7", "p_7", "p_7"},
      {"made, as stored", "p_1", "1", "p_1", nullptr},
      {"kept, as stored", "p_1", "p_1", "p_1", nullptr},
      {"kept, changed", "p_1", "p_2", "p_2", "p_2"},
  };
  for (const auto& c : cases) {
    Fixture f;
    Value config = f.V(kConfig).WithAttr("prefix_id", Value::String(c.configured));
    // Without a prior prefix the whole object is new, which is why the null is a null of the full
    // resource type and not just a null attribute.
    Value prior = c.prior_prefix ? f.V(kState).WithAttr("prefix_id", Value::String(c.prior_prefix))
                                 : Value::Null(f.thing->ImpliedType());
    auto resp = f.Plan(prior, config);
    ASSERT_FALSE(tf::HasError(resp.diagnostics)) << c.name << ": " << DiagText(resp.diagnostics);
    EXPECT_EQ(f.Decode(resp.planned_state).GetAttr("prefix_id"), Value::String(c.planned))
        << c.name;
    // Looks only for the attribute's name, so it would notice the value whether the private data
    // names the attribute or carries its text.
    const bool has_extra = resp.planned_private.find("prefix_id") != std::string::npos;
    EXPECT_EQ(has_extra, c.extra != nullptr) << c.name << ": " << resp.planned_private;
    if (c.extra) {
      Any seen;
      f.b.create = [&](const base::Context&, ResourceData* d) {
        seen = d->Get("prefix_id");
        d->SetId("t-9");
        return diag::Diagnostics{};
      };
      // Which of the two runs depends on whether the prior is null, and the check is the same for
      // both.
      f.b.update = f.b.create;
      auto applied = f.Apply(prior, f.Decode(resp.planned_state), config, resp.planned_private);
      ASSERT_FALSE(tf::HasError(applied.diagnostics)) << c.name;
      // The callback reads the configured text, not the planned one: in "made on create" it sees
      // "1" although the plan says "p_1".
      EXPECT_EQ(seen, Any(c.extra)) << c.name;
    }
  }
}

TEST(PlanTest, UnchangedConfigurationPlansThePriorState) {
  Fixture f;
  Value prior = f.V(kState);
  auto resp = f.Plan(prior, f.V(kConfig));
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  // Compares the entire object, so computed values that the configuration never mentions (status,
  // alias, both uids) must come through unchanged too.
  EXPECT_EQ(f.Decode(resp.planned_state), prior);
  EXPECT_TRUE(resp.requires_replace.empty());
  // Nothing differed, so no suppressor was asked.
  EXPECT_TRUE(f.suppress_calls.Take().empty());
}

TEST(PlanTest, ForceNewChangeRequiresReplacementAndPlansAsCreate) {
  Fixture f;
  auto resp = f.Plan(f.V(kState), f.V(R"({"name":"b","prefix_id":"1","note":"Hello","tags":["x"],
      "rule":[{"value":"r1"}],"hosts":[{"host":"h1"}]})"));
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  // Only the attribute that forces the replacement is listed, not the computed ones that become
  // unknown because of it.
  ASSERT_EQ(resp.requires_replace.size(), 1u);
  EXPECT_EQ(resp.requires_replace[0].steps[0].name, "name");
  Value p = f.Decode(resp.planned_state);
  // The prior holds "t-1" and "ok", but a replacement is a new object, so neither value may be
  // carried into its plan.
  EXPECT_TRUE(p.GetAttr("id").IsUnknown());
  EXPECT_TRUE(p.GetAttr("status").IsUnknown());
  EXPECT_EQ(p.GetAttr("name"), Value::String("b"));
}

TEST(PlanTest, SuppressedDifferenceKeepsThePriorValue) {
  Fixture f;
  auto resp = f.Plan(f.V(kState), f.V(R"({"name":"a","prefix_id":"1","note":"HELLO","tags":["x"],
      "rule":[{"value":"r1"}],"hosts":[{"host":"h1"}]})"));
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  Value p = f.Decode(resp.planned_state);
  // The stored spelling is planned, not the configured "HELLO"; otherwise the suppressed
  // difference would come back as a change.
  EXPECT_EQ(p.GetAttr("note"), Value::String("Hello"));
  EXPECT_EQ(f.suppress_calls.Take(), std::vector<std::string>{"note:Hello->HELLO"});
}

TEST(PlanTest, BlockSuppressorIsAskedAboutCountAndNestedKeys) {
  Fixture f;
  Value prior = f.V(R"({"id":"t-1","name":"a","size":10,"prefix_id":"p_1","status":"ok",
      "rule":[{"value":"r1","weight":1,"uid":"u1"},{"value":"r2","weight":1,"uid":"u2"}]})");
  // Reordered: the suppressor judges the lists equal, so every difference is suppressed.
  auto resp =
      f.Plan(prior, f.V(R"({"name":"a","prefix_id":"1","rule":[{"value":"r2"},{"value":"r1"}]})"));
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  EXPECT_EQ(f.Decode(resp.planned_state).GetAttr("rule"), prior.GetAttr("rule"));
  auto calls = f.suppress_calls.Take();
  // The order in which keys are asked about is not part of what is checked, so the records are
  // sorted before comparing.
  std::sort(calls.begin(), calls.end());
  // The count stays at 2 and the weights equal their default of 1, so neither leads to a question;
  // only the two values that really differ do.
  EXPECT_EQ(calls, (std::vector<std::string>{"rule.0.value:r1->r2", "rule.1.value:r2->r1"}));

  // A third rule: count and the new element's keys are asked, and the change stands.
  resp = f.Plan(prior, f.V(R"({"name":"a","prefix_id":"1",
      "rule":[{"value":"r1"},{"value":"r2"},{"value":"r3"}]})"));
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  Value rules = f.Decode(resp.planned_state).GetAttr("rule");
  ASSERT_EQ(rules.Length(), 3u);
  EXPECT_EQ(rules.Elements()[0].GetAttr("uid"), Value::String("u1"));
  EXPECT_TRUE(rules.Elements()[2].GetAttr("uid").IsUnknown());
  calls = f.suppress_calls.Take();
  std::sort(calls.begin(), calls.end());
  // For the added element the old text is empty. Its weight was not configured, yet the default 1
  // counts as a new value and is asked about, while its unknown uid is not. The first two rules
  // are unchanged and cause no questions.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"rule.#:2->3", "rule.2.value:->r3", "rule.2.weight:->1"}));
}

TEST(PlanTest, SetOfBlocksComparesHashCodes) {
  Fixture f;
  Value prior = f.V(kState);
  // Same host: same code, so the prior member (with its computed fields) stays.
  auto resp = f.Plan(prior, f.V(kConfig));
  EXPECT_EQ(f.Decode(resp.planned_state).GetAttr("hosts"), prior.GetAttr("hosts"));
  // A second host: the old member keeps its computed values, the new one has them unknown.
  resp = f.Plan(prior, f.V(R"({"name":"a","prefix_id":"1","note":"Hello","tags":["x"],
      "rule":[{"value":"r1"}],"hosts":[{"host":"h1"},{"host":"h2"}]})"));
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  Value hosts = f.Decode(resp.planned_state).GetAttr("hosts");
  ASSERT_EQ(hosts.Length(), 2u);
  int known = 0, unknown = 0;
  // A set gives no order to rely on, so members are recognised by host. The two counters then
  // prove that exactly one of each was met; without them, a plan with two new members and no old
  // one would pass.
  for (const auto& h : hosts.Elements()) {
    if (h.GetAttr("host") == Value::String("h1")) {
      EXPECT_EQ(h.GetAttr("uid"), Value::String("hu1"));
      EXPECT_EQ(h.GetAttr("alias"), Value::String("al"));
      ++known;
    } else {
      EXPECT_TRUE(h.GetAttr("uid").IsUnknown());
      ++unknown;
    }
  }
  EXPECT_EQ(known, 1);
  EXPECT_EQ(unknown, 1);
}

TEST(PlanTest, UnsetOptionalAttributesPlanNullAndRemovedValuesAreChanges) {
  Fixture f;
  Value prior = f.V(kState);
  auto resp = f.Plan(prior, f.V(R"({"name":"a","prefix_id":"1","rule":[{"value":"r1"}],
      "hosts":[{"host":"h1"}]})"));
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  Value p = f.Decode(resp.planned_state);
  // Note and tags are optional and not computed, so leaving them out is a removal: the plan must
  // be null and not the prior "Hello" and ["x"].
  EXPECT_TRUE(p.GetAttr("note").IsNull());
  EXPECT_TRUE(p.GetAttr("tags").IsNull());
  // Removing an unset computed value keeps it.
  EXPECT_EQ(p.GetAttr("status"), Value::String("ok"));
}

TEST(PlanTest, ConfiguredUnknownsStayUnknownAndPassStateFuncs) {
  Fixture f;
  // An unknown value has no text for the state function to work on. The plan must stay unknown and
  // must not fall back to the prior "p_1".
  Value config = f.V(kConfig).WithAttr("prefix_id", Value::Unknown(Type::String()));
  auto resp = f.Plan(f.V(kState), config);
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  EXPECT_TRUE(f.Decode(resp.planned_state).GetAttr("prefix_id").IsUnknown());
}

TEST(PlanTest, CustomizeDiffChangesThePlan) {
  Fixture f;
  int runs = 0;
  f.b.customize = [&runs](ResourceDiff* d) -> base::error {
    // A replacement is planned again as a creation, and the hook runs again for it.
    if (++runs == 2) {
      EXPECT_EQ(d->Id(), "");
      return nullptr;
    }
    EXPECT_EQ(d->Id(), "t-1");
    EXPECT_TRUE(d->HasChange("size"));
    auto [o, n] = d->GetChange("size");
    EXPECT_EQ(o, Any(10));
    EXPECT_EQ(n, Any(20));
    EXPECT_TRUE(d->NewValueKnown("size"));
    if (auto err = d->SetNew("status", Any("resized"))) return err;
    if (auto err = d->SetNewComputed("prefix_id")) return err;
    EXPECT_FALSE(d->NewValueKnown("prefix_id"));
    // Works only because size really changes, from 10 to 20: ForceNew on a key without a change is
    // an error, as the test of joined errors shows.
    return d->ForceNew("size");
  };
  auto resp = f.Plan(f.V(kState), f.V(R"({"name":"a","size":20,"prefix_id":"1","note":"Hello",
      "tags":["x"],"rule":[{"value":"r1"}],"hosts":[{"host":"h1"}]})"));
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  ASSERT_EQ(resp.requires_replace.size(), 1u);
  EXPECT_EQ(resp.requires_replace[0].steps[0].name, "size");
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(f.Decode(resp.planned_state).GetAttr("id").IsUnknown());
}

TEST(PlanTest, CustomizeDiffSetNewValueStands) {
  Fixture f;
  // Configuration and state agree otherwise, so the hook's value is the sole change and must be
  // enough to alter the plan.
  f.b.customize = [](ResourceDiff* d) -> base::error { return d->SetNew("status", Any("soon")); };
  auto resp = f.Plan(f.V(kState), f.V(kConfig));
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  EXPECT_EQ(f.Decode(resp.planned_state).GetAttr("status"), Value::String("soon"));
}

// An update that makes a new object on the platform plans the identifier unknown; the
// identifier stays the prior one otherwise.
TEST(PlanTest, CustomizeDiffMayPlanTheIdentifierUnknown) {
  Fixture f;
  // The identifier is not among the resource's declared attributes, yet the hook may mark it
  // unknown like a computed one.
  f.b.customize = [](ResourceDiff* d) { return d->SetNewComputed("id"); };
  auto resp = f.Plan(f.V(kState), f.V(kConfig));
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  EXPECT_TRUE(f.Decode(resp.planned_state).GetAttr("id").IsUnknown());
  // An unknown identifier alone must leave this an update and not turn it into a replacement.
  EXPECT_TRUE(resp.requires_replace.empty());
  f.b.customize = nullptr;
  resp = f.Plan(f.V(kState), f.V(kConfig));
  EXPECT_EQ(f.Decode(resp.planned_state).GetAttr("id"), Value::String("t-1"));
}

TEST(PlanTest, CustomizeDiffErrorsAreJoined) {
  Fixture f;
  // Every function runs even after an earlier one has failed, and the messages come back in list
  // order, one per line, in a single diagnostic. The three failures differ: name is not computed,
  // size stays at its default of 10 and so has no change, and "nope" is not in the schema.
  auto all = customdiff::All({
      [](const base::Context&, ResourceDiff* d, const std::any&) {
        return d->SetNew("name", Any("x"));
      },
      [](const base::Context&, ResourceDiff* d, const std::any&) { return d->ForceNew("size"); },
      [](const base::Context&, ResourceDiff* d, const std::any&) {
        return d->SetNew("nope", Any(1));
      },
  });
  f.b.customize = [all](ResourceDiff* d) { return all(base::Background(), d, {}); };
  auto resp = f.Plan(f.V(kState), f.V(kConfig));
  ASSERT_EQ(resp.diagnostics.size(), 1u);
  EXPECT_EQ(resp.diagnostics[0].summary,
            "SetNew only operates on computed keys - name is not one\n"
            "ForceNew: No changes for size\n"
            "SetNew: invalid key: nope");
}

TEST(PlanTest, DestroyPlanIsNull) {
  Fixture f;
  // A null configuration is the request to destroy; the answer must be null as well, with no
  // computed values left over.
  auto resp = f.Plan(f.V(kState), Value::Null(f.thing->ImpliedType()));
  EXPECT_TRUE(f.Decode(resp.planned_state).IsNull());
}

TEST(ApplyTest, CreateSeesConfiguredValuesAndStoresTheNewState) {
  Fixture f;
  Value config = f.V(kConfig);
  auto plan = f.Plan(Value::Null(f.thing->ImpliedType()), config);
  f.b.create = [](const base::Context& ctx, ResourceData* d) {
    EXPECT_TRUE(d->IsNewResource());
    EXPECT_EQ(d->Get("prefix_id"), Any("1"));  // as configured
    EXPECT_EQ(d->Get("status"), Any(""));      // planned unknown
    EXPECT_EQ(d->Get("size"), Any(10));
    // The framework sets the deadline on the context from the create time-out, so a callback that
    // honours its context needs no timer of its own.
    EXPECT_TRUE(ctx.Deadline().has_value());
    EXPECT_EQ(d->Timeout(TimeoutCreate), base::time::Minute);
    d->SetId("t-9");
    return diag::FromErr(d->Set("status", Any("ok")));
  };
  auto resp = f.Apply(Value::Null(f.thing->ImpliedType()), f.Decode(plan.planned_state), config,
                      plan.planned_private);
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  Value s = f.Decode(resp.new_state);
  EXPECT_EQ(s.GetAttr("id"), Value::String("t-9"));
  // Reading gave the callback the configured "1", but since it did not set the attribute, the
  // state keeps the planned "p_1".
  EXPECT_EQ(s.GetAttr("prefix_id"), Value::String("p_1"));
  EXPECT_EQ(s.GetAttr("status"), Value::String("ok"));
  // Computed values nobody set are null, not unknown.
  EXPECT_TRUE(s.GetAttr("rule").Elements()[0].GetAttr("uid").IsNull());
  EXPECT_TRUE(resp.legacy_type_system);
}

// A configured value the plan names is read from the apply's configuration; one it carries (as
// earlier plans did) is read from the private data; otherwise the planned value stands.
TEST(ApplyTest, ConfiguredStateFuncValuesAreWhatTheApplyReads) {
  struct Case {
    const char* name;
    const char* planned_private;
    Value configured;
    const char* seen;
  };
  // What the callback reads follows an order. A carried text wins even over a different configured
  // one ("9" over "1"). A named key is looked up in the configuration, and falls back to the
  // planned "p_1" if it is null there. Entries that make no sense, such as the number 7, an
  // undeclared key or a repeated name, must be passed over without an error.
  const Case cases[] = {
      {"named", R"({"_new_extra_configured":["prefix_id"]})", Value::String("1"), "1"},
      {"named, absent from the configuration", R"({"_new_extra_configured":["prefix_id"]})",
       Value::Null(Type::String()), "p_1"},
      {"named twice, and a key the schema lacks",
       R"({"_new_extra_configured":["prefix_id","nope.0",7,"prefix_id"]})", Value::String("1"),
       "1"},
      {"carried", R"({"_new_extra_shim":{"prefix_id":"9"}})", Value::String("1"), "9"},
      {"neither", "{}", Value::String("1"), "p_1"},
  };
  for (const auto& c : cases) {
    Fixture f;
    Value config = f.V(kConfig).WithAttr("prefix_id", c.configured);
    // Planned from the unmodified kConfig in all cases, so the planned prefix is "p_1" throughout
    // and only the apply's configuration and private data vary. The plan's own private data is
    // dropped on purpose in favour of the case's.
    Value planned =
        f.Decode(f.Plan(Value::Null(f.thing->ImpliedType()), f.V(kConfig)).planned_state);
    Any seen;
    f.b.create = [&](const base::Context&, ResourceData* d) {
      seen = d->Get("prefix_id");
      d->SetId("t-9");
      return diag::Diagnostics{};
    };
    auto resp = f.Apply(Value::Null(f.thing->ImpliedType()), planned, config, c.planned_private);
    ASSERT_FALSE(tf::HasError(resp.diagnostics)) << c.name << ": " << DiagText(resp.diagnostics);
    EXPECT_EQ(seen, Any(c.seen)) << c.name;
  }
}

TEST(ApplyTest, CreateFailingAfterSetIdKeepsTheResource) {
  Fixture f;
  Value config = f.V(kConfig);
  auto plan = f.Plan(Value::Null(f.thing->ImpliedType()), config);
  f.b.create = [](const base::Context&, ResourceData* d) {
    // Setting the identifier tells the framework that the object exists. The error after it must
    // not lose the object, or nobody would know to delete it later.
    d->SetId("t-2");
    return diag::Errorf("boom %d", 1);
  };
  auto resp = f.Apply(Value::Null(f.thing->ImpliedType()), f.Decode(plan.planned_state), config,
                      plan.planned_private);
  ASSERT_EQ(DiagText(resp.diagnostics), "error: boom 1\n");
  EXPECT_EQ(f.Decode(resp.new_state).GetAttr("id"), Value::String("t-2"));

  f.b.create = [](const base::Context&, ResourceData*) { return diag::Errorf("no id"); };
  resp = f.Apply(Value::Null(f.thing->ImpliedType()), f.Decode(plan.planned_state), config,
                 plan.planned_private);
  // With no identifier set, the failed create leaves nothing to track, and the new state is null.
  EXPECT_TRUE(f.Decode(resp.new_state).IsNull());
}

TEST(ApplyTest, FailedUpdateKeepsPriorUnlessValuesWereStored) {
  Fixture f;
  Value prior = f.V(kState);
  Value config = f.V(R"({"name":"a","size":30,"prefix_id":"1","note":"Hello","tags":["x"],
      "rule":[{"value":"r1"}],"hosts":[{"host":"h1"}]})");
  auto plan = f.Plan(prior, config);
  Value planned = f.Decode(plan.planned_state);
  struct Case {
    const char* name;
    std::function<diag::Diagnostics(const base::Context&, ResourceData*)> update;
    int64_t want_size;
    std::string want_status;
  };
  // All cases plan size from 10 to 30. If an update fails without storing anything, the prior
  // stays (10, "ok"). One successful Set before the failure makes the planned values count as
  // applied, so size becomes 30 along with the new status. Partial mode undoes that and drops even
  // the value just set. On success the plan is stored, and status stays "ok".
  std::vector<Case> cases = {
      {"nothing stored", [](const base::Context&, ResourceData*) { return diag::Errorf("fail"); },
       10, "ok"},
      {"stored",
       [](const base::Context&, ResourceData* d) {
         EXPECT_EQ(d->Set("status", Any("half")), nullptr);
         return diag::Errorf("fail");
       },
       30, "half"},
      {"stored in partial mode",
       [](const base::Context&, ResourceData* d) {
         d->Partial(true);
         EXPECT_EQ(d->Set("status", Any("half")), nullptr);
         return diag::Errorf("fail");
       },
       10, "ok"},
      {"success", [](const base::Context&, ResourceData*) { return diag::Diagnostics{}; }, 30,
       "ok"},
  };
  for (const auto& c : cases) {
    // The cases can share one fixture because prior, plan and configuration are sent anew with
    // each apply; only the callback changes.
    f.b.update = c.update;
    auto resp = f.Apply(prior, planned, config, plan.planned_private);
    Value s = f.Decode(resp.new_state);
    EXPECT_EQ(s.GetAttr("size"), Value::Int64(c.want_size)) << c.name;
    EXPECT_EQ(s.GetAttr("status"), Value::String(c.want_status)) << c.name;
    EXPECT_EQ(s.GetAttr("id"), Value::String("t-1")) << c.name;
  }
}

TEST(ApplyTest, DeleteDropsTheResourceUnlessItFails) {
  Fixture f;
  Value prior = f.V(kState);
  // A null plan and a null configuration together ask for the deletion; the callback then works
  // from the prior state, as the checks on id and name show.
  Value null = Value::Null(f.thing->ImpliedType());
  f.b.del = [](const base::Context&, ResourceData* d) {
    EXPECT_EQ(d->Id(), "t-1");
    EXPECT_EQ(d->Get("name"), Any("a"));
    return diag::Diagnostics{};
  };
  EXPECT_TRUE(f.Decode(f.Apply(prior, null, null).new_state).IsNull());
  f.b.del = [](const base::Context&, ResourceData*) { return diag::Errorf("in use"); };
  auto resp = f.Apply(prior, null, null);
  EXPECT_EQ(DiagText(resp.diagnostics), "error: in use\n");
  // After a failed delete the object still exists, so the whole prior state must come back and not
  // just its identifier.
  EXPECT_EQ(f.Decode(resp.new_state), prior);
}

TEST(ApplyTest, ConfiguredTimeoutEndsAWaitingCreate) {
  Fixture f;
  // The declared create time-out (1 minute) is replaced by the configured one.
  Value config = f.V(kConfig).WithAttr(
      "timeouts",
      Value::Object({{"create", Value::String("20ms")}, {"default", Value::Null(Type::String())}}));
  auto plan = f.Plan(Value::Null(f.thing->ImpliedType()), config);
  ASSERT_FALSE(tf::HasError(plan.diagnostics)) << DiagText(plan.diagnostics);
  f.b.create = [](const base::Context& ctx, ResourceData*) {
    // Would sleep for 30 seconds if the context did not end it; the context's error becomes the
    // diagnostic checked below.
    return diag::FromErr(base::SleepContext(ctx, std::chrono::seconds(30)));
  };
  auto start = std::chrono::steady_clock::now();
  auto resp = f.Apply(Value::Null(f.thing->ImpliedType()), f.Decode(plan.planned_state), config,
                      plan.planned_private);
  // The bound lies far above the configured 20 ms, to allow for a slow machine, and far below both
  // the 30-second sleep and the declared minute, so passing it proves that the configured time-out
  // took effect.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(DiagText(resp.diagnostics), "error: context deadline exceeded\n");
}

TEST(ApplyTest, StopCancelsRunningOperations) {
  Fixture f;
  Value config = f.V(kConfig);
  auto plan = f.Plan(Value::Null(f.thing->ImpliedType()), config);
  // Written by the thread that runs the apply and polled by this one, hence atomic. Stopping
  // before the create has begun would not test the cancelling of a running operation.
  std::atomic<bool> started{false};
  f.b.create = [&](const base::Context& ctx, ResourceData*) {
    started = true;
    return diag::FromErr(base::SleepContext(ctx, std::chrono::seconds(30)));
  };
  tf::ApplyResourceChangeResponse resp;
  std::thread t([&] {
    resp = f.Apply(Value::Null(f.thing->ImpliedType()), f.Decode(plan.planned_state), config,
                   plan.planned_private);
  });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  f.server->StopProvider(base::Background(), {});
  // The response is written by the other thread, so it may be read only after the join.
  t.join();
  EXPECT_EQ(DiagText(resp.diagnostics), "error: context canceled\n");
}

TEST(ApplyTest, InconsistentResultIsLoggedWithItsPath) {
  Fixture f;
  Value prior = f.V(kState);
  Value config = f.V(kConfig);
  // Size 11 is there just to make a change, so that the update runs; the note that the update then
  // stores is what contradicts the planned "Hello".
  auto plan = f.Plan(prior, config.WithAttr("size", Value::Int64(11)));
  f.b.update = [](const base::Context&, ResourceData* d) {
    return diag::FromErr(d->Set("note", Any("changed")));
  };
  auto resp = f.Apply(prior, f.Decode(plan.planned_state),
                      config.WithAttr("size", Value::Int64(11)), plan.planned_private);
  // The mismatch is reported in the log alone and must not fail the apply.
  ASSERT_FALSE(tf::HasError(resp.diagnostics));
  auto entries = f.log.capture->Entries();
  // The capture covers the whole life of the server, so this also checks that planning logged
  // nothing.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, base::log::Level::Warn);
  EXPECT_EQ(entries[0].message,
            "new state after apply is inconsistent with the plan: note: was \"Hello\", but now "
            "\"changed\"");
}

TEST(ImportTest, PassthroughAndMissingImporter) {
  Fixture f;
  auto resp =
      f.server->ImportResourceState(base::Background(), {.type_name = "test_thing", .id = "t-7"});
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  ASSERT_EQ(resp.imported_resources.size(), 1u);
  EXPECT_EQ(resp.imported_resources[0].type_name, "test_thing");
  Value s = f.Decode(resp.imported_resources[0].state);
  EXPECT_EQ(s.GetAttr("id"), Value::String("t-7"));
  // The passthrough importer fills in nothing but the identifier; the other values are left for a
  // later read, even a required one such as name.
  EXPECT_TRUE(s.GetAttr("name").IsNull());

  // Takes effect on the running server, because the provider holds this same resource object.
  f.thing->Importer.reset();
  resp =
      f.server->ImportResourceState(base::Background(), {.type_name = "test_thing", .id = "t-7"});
  EXPECT_EQ(DiagText(resp.diagnostics), "error: resource test_thing doesn't support import\n");
}

TEST(ImportTest, CustomImporterMayReturnSeveralResources) {
  Fixture f;
  f.thing->Importer =
      ResourceImporter{.State = [&](std::shared_ptr<ResourceData> d,
                                    const std::any&) -> base::Result<ResourceDataList> {
        EXPECT_EQ(d->Set("name", Any("from " + d->Id())), nullptr);
        // Starts a second, empty object of the same resource; it needs an identifier of its own,
        // since it does not share that of the import request.
        auto extra = f.thing->Data();
        extra->SetId("t-8");
        return {ResourceDataList{d, extra}, nullptr};
      }};
  auto resp =
      f.server->ImportResourceState(base::Background(), {.type_name = "test_thing", .id = "t-7"});
  ASSERT_EQ(resp.imported_resources.size(), 2u) << DiagText(resp.diagnostics);
  EXPECT_EQ(f.Decode(resp.imported_resources[0].state).GetAttr("name"), Value::String("from t-7"));
  EXPECT_EQ(f.Decode(resp.imported_resources[1].state).GetAttr("id"), Value::String("t-8"));
}

TEST(ReadTest, ClearedIdRemovesTheResource) {
  Fixture f;
  f.thing->ReadContext = [](const base::Context&, ResourceData* d, const std::any&) {
    // An emptied identifier is how a read reports that the object is gone; the whole state then
    // becomes null.
    d->SetId("");
    return diag::Diagnostics{};
  };
  auto resp = f.server->ReadResource(
      base::Background(), {.type_name = "test_thing", .current_state = Enc(*f.thing, f.V(kState))});
  EXPECT_TRUE(f.Decode(resp.new_state).IsNull());
}

TEST(ReadTest, ReadStoresValuesAndKeepsDiagnostics) {
  Fixture f;
  f.thing->ReadContext = [](const base::Context&, ResourceData* d, const std::any&) {
    diag::Diagnostics diags = diag::Warningf("careful");
    // A Set that succeeds gives a null error, which adds no diagnostic, so the warning remains the
    // only one. A warning must not stop the values from being stored.
    diags.Append(diag::FromErr(d->Set("status", Any("fresh"))));
    return diags;
  };
  auto resp = f.server->ReadResource(
      base::Background(), {.type_name = "test_thing", .current_state = Enc(*f.thing, f.V(kState))});
  EXPECT_EQ(DiagText(resp.diagnostics), "warning: careful\n");
  EXPECT_EQ(f.Decode(resp.new_state).GetAttr("status"), Value::String("fresh"));
}

TEST(UpgradeTest, UpgradersRunInOrderFromTheStoredVersion) {
  Fixture f;
  f.thing->SchemaVersion = 2;
  std::vector<int> ran;
  // An upgrader takes the state from its own version to the next, so from version 0 both run: the
  // first moves old_name "a" to name "v0-a", the second doubles size from 4 to 8. The second must
  // receive the first one's result, not the raw state.
  f.thing->StateUpgraders = {
      {.Version = 0,
       .Upgrade = [&](const base::Context&, AnyMap m, const std::any&) -> base::Result<AnyMap> {
         ran.push_back(0);
         m["name"] = Any("v0-" + m["old_name"].StringValue());
         m.erase("old_name");
         return {m, nullptr};
       }},
      {.Version = 1,
       .Upgrade = [&](const base::Context&, AnyMap m, const std::any&) -> base::Result<AnyMap> {
         ran.push_back(1);
         m["size"] = Any(m["size"].IntValue() * 2);
         return {m, nullptr};
       }},
  };
  tf::UpgradeResourceStateRequest req;
  req.type_name = "test_thing";
  req.version = 0;
  // The key "gone" is handled by no upgrader and is not in the schema; it has to be dropped and
  // must not fail the upgrade.
  req.raw_state.json = R"({"id":"t-1","old_name":"a","size":4,"gone":true})";
  auto resp = f.server->UpgradeResourceState(base::Background(), req);
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  EXPECT_EQ(ran, (std::vector<int>{0, 1}));
  Value s = f.Decode(resp.upgraded_state);
  EXPECT_EQ(s.GetAttr("name"), Value::String("v0-a"));
  EXPECT_EQ(s.GetAttr("size"), Value::Int64(8));
  EXPECT_TRUE(s.GetAttr("note").IsNull());

  ran.clear();
  // Starting at version 1 skips the first upgrader. The JSON is still the old one, so only the
  // list of upgraders run is checked here.
  req.version = 1;
  resp = f.server->UpgradeResourceState(base::Background(), req);
  EXPECT_EQ(ran, (std::vector<int>{1}));

  ran.clear();
  // At the current version no upgrader runs, yet the state still goes through the schema: an
  // unknown attribute, even one with an object inside, must not cause an error.
  req.version = 2;
  req.raw_state.json = R"({"id":"t-1","name":"n","unknown_attr":{"x":1}})";
  resp = f.server->UpgradeResourceState(base::Background(), req);
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(f.Decode(resp.upgraded_state).GetAttr("name"), Value::String("n"));
}

TEST(DataSourceTest, ReadsConfigurationAndFillsComputedValues) {
  Fixture f;
  auto cfg = FromJSON(*f.source, R"({"query":"q1"})");
  auto resp = f.server->ReadDataSource(base::Background(),
                                       {.type_name = "test_source", .config = Enc(*f.source, cfg)});
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  Value s = testing::Dec(*f.source, resp.state);
  EXPECT_EQ(s.GetAttr("id"), Value::String("ds-q1"));
  EXPECT_EQ(s.GetAttr("result"), Value::String("answer to q1"));
  // The read never sets this computed attribute, so it ends as null and not as unknown.
  EXPECT_TRUE(s.GetAttr("other").IsNull());
}

TEST(DataSourceTest, EmptyIdKeepsTheValues) {
  Fixture f;
  auto cfg = FromJSON(*f.source, R"({"query":"noid"})");
  auto resp = f.server->ReadDataSource(base::Background(),
                                       {.type_name = "test_source", .config = Enc(*f.source, cfg)});
  Value s = testing::Dec(*f.source, resp.state);
  // Unlike a managed resource, where an empty identifier removes the state, a data source keeps
  // what it read and reports the identifier as an empty string.
  ASSERT_FALSE(s.IsNull());
  EXPECT_EQ(s.GetAttr("id"), Value::String(""));
  EXPECT_EQ(s.GetAttr("result"), Value::String("answer to noid"));
}

TEST(SchemaTest, ConversionFollowsTheSdk) {
  Fixture f;
  auto resp = f.server->GetProviderSchema(base::Background(), {});
  ASSERT_FALSE(tf::HasError(resp.diagnostics));
  const tf::Block& b = resp.resource_schemas.at("test_thing").block;
  // Returns a pointer into the response, or null when the name is not an attribute, which lets the
  // checks below also show that something became a block instead.
  auto attr = [&](const std::string& n) -> const tf::Attribute* {
    for (const auto& a : b.attributes) {
      if (a.name == n) return &a;
    }
    return nullptr;
  };
  ASSERT_NE(attr("id"), nullptr);
  // The resource does not declare an id; the framework adds it as optional and computed.
  EXPECT_TRUE(attr("id")->optional && attr("id")->computed);
  EXPECT_EQ(attr("tags")->type, R"(["set","string"])");
  EXPECT_TRUE(attr("size")->optional);
  EXPECT_TRUE(attr("size")->computed);  // has a default
  EXPECT_FALSE(attr("note")->computed);
  // A list whose element is a resource becomes a nested block, so it must be missing among the
  // attributes.
  EXPECT_EQ(attr("rule"), nullptr);
  std::vector<std::string> blocks;
  for (const auto& nb : b.block_types) blocks.push_back(nb.type_name);
  // Blocks come sorted by name, and timeouts is among them because the resource declares
  // time-outs, not because its schema lists such a key.
  EXPECT_EQ(blocks, (std::vector<std::string>{"hosts", "rule", "timeouts"}));
  const tf::NestedBlock& timeouts = b.block_types[2];
  EXPECT_EQ(timeouts.nesting, tf::NestedBlock::NestingMode::kSingle);
  // Only the time-outs the resource sets, create and default, are offered to the configuration;
  // read, update and delete do not appear.
  ASSERT_EQ(timeouts.block.attributes.size(), 2u);
  EXPECT_EQ(timeouts.block.attributes[0].name, "create");
  EXPECT_EQ(timeouts.block.attributes[1].name, "default");
  EXPECT_EQ(b.block_types[0].nesting, tf::NestedBlock::NestingMode::kSet);
  const tf::Block& ds = resp.data_source_schemas.at("test_source").block;
  EXPECT_EQ(ds.attributes[0].name, "id");
}

TEST(SchemaTest, BlockLimitsAndAttributeModes) {
  Resource elem{.Schema = {{"v", {.Type = TypeString, .Optional = true}}}};
  auto r = std::make_shared<Resource>(Resource{
      .Schema = {
          {"required_block", {.Type = TypeList, .Required = true, .Elem = elem}},
          {"optional_min",
           {.Type = TypeList, .Optional = true, .Elem = elem, .MaxItems = 2, .MinItems = 1}},
          {"computed_list", {.Type = TypeList, .Computed = true, .Elem = elem}},
          {"attr_mode",
           {.Type = TypeList, .ConfigMode = SchemaConfigModeAttr, .Optional = true, .Elem = elem}},
          {"env",
           {.Type = TypeString,
            .Required = true,
            .DefaultFunc = []() -> base::Result<Any> {
              return {Any("x"), nullptr};
            }}},
      }});
  auto p = std::make_shared<Provider>(Provider{.ResourcesMap = {{"r", r}}});
  auto resp = NewGRPCProviderServer(p)->GetProviderSchema(base::Background(), {});
  const tf::Block& b = resp.resource_schemas.at("r").block;
  // Four attributes have a resource as their element, but two of them are not blocks: the one that
  // is only computed and the one whose mode asks for an attribute.
  ASSERT_EQ(b.block_types.size(), 2u);
  EXPECT_EQ(b.block_types[0].type_name, "optional_min");
  // The declared minimum of 1 is not passed on, because the block is optional and leaving it out
  // altogether has to stay valid.
  EXPECT_EQ(b.block_types[0].min_items, 0);
  EXPECT_EQ(b.block_types[0].max_items, 2);
  EXPECT_EQ(b.block_types[1].type_name, "required_block");
  // No minimum is declared here; being required is what makes it 1.
  EXPECT_EQ(b.block_types[1].min_items, 1);
  std::map<std::string, const tf::Attribute*> attrs;
  for (const auto& a : b.attributes) attrs[a.name] = &a;
  EXPECT_EQ(attrs.at("computed_list")->type, R"(["list",["object",{"v":"string"}]])");
  EXPECT_EQ(attrs.at("attr_mode")->type, R"(["list",["object",{"v":"string"}]])");
  // Its default function yields "x", so the attribute need not be configured, and the schema
  // announces it as optional although it is declared required.
  EXPECT_FALSE(attrs.at("env")->required);
  EXPECT_TRUE(attrs.at("env")->optional);
}

}  // namespace
}  // namespace sdk::schema
