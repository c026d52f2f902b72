// Provider settings, validation texts, refresh suppression, maps, deep and wide schemas.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sdk/schema/grpc_provider.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/test_helpers.h"
#include "sdk/schema/test_support.h"

namespace sdk::schema {
namespace {

using testing::DiagText;
using testing::Enc;
using testing::FromJSON;
using values::Type;
using values::Value;
namespace tf = ::sdk::tfprotov5;

// Runs the two provider calls in the order they depend on: prepare fills the defaults into the
// configuration, then configure receives that prepared value and stores what the callback returns
// as the provider's meta. Here the meta is the host string itself, so `Meta()` shows directly
// which host the callback saw.
TEST(ProviderTest, PreparedConfigGetsDefaultsAndConfigureMakesTheMeta) {
  // The variable has to be set before the default of `host` is worked out. It belongs to the whole
  // process, so the test removes it again at the end to keep it from reaching later tests.
  setenv("SDK_TEST_HOST", "from-env", 1);
  auto p = std::make_shared<Provider>(Provider{
      .Schema = {{"host",
                  {.Type = TypeString,
                   .Optional = true,
                   .DefaultFunc = EnvDefaultFunc("SDK_TEST_HOST", Any())}},
                 {"legacy",
                  {.Type = TypeString, .Optional = true, .Default = "x", .Deprecated = "gone"}},
                 {"limit", {.Type = TypeInt, .Optional = true, .Default = 5}}},
      .ConfigureContextFunc = [](const base::Context&, ResourceData* d) -> ConfigureResult {
        // An explicit zero is this test's way of forcing a configure failure. The error half of
        // the result is what the last call below expects to get back as a diagnostic.
        if (d->Get("limit").IntValue() == 0) return {{}, diag::Errorf("no limit")};
        return {std::string(d->Get("host").StringValue()), {}};
      },
  });
  auto server = NewGRPCProviderServer(p);
  // Provider settings have no resource type of their own, so they are wrapped in a `Resource` just
  // to derive the object type for encoding. The resulting type has the three settings and no `id`,
  // which is why the config object below lists none.
  Resource settings{.Schema = p->Schema};
  Type type = detail::BuildInfo(settings, false)->top.type;
  Value config = Value::Object({{"host", Value::Null(Type::String())},
                                {"legacy", Value::Null(Type::String())},
                                {"limit", Value::Null(Type::Number())}});
  // The encoding must use the same type that later decodes the prepared config, so both sides
  // share the captured `type`.
  auto enc = [&](const Value& v) {
    return tf::DynamicValue::Msgpack(
        values::EncodeMsgpack(v, type, values::MsgpackNumbers::AsHost).value);
  };
  auto prep = server->PrepareProviderConfig(base::Background(), {.config = enc(config)});
  ASSERT_FALSE(tf::HasError(prep.diagnostics)) << DiagText(prep.diagnostics);
  Value prepared = values::DecodeMsgpack(prep.prepared_config.msgpack, type).value;
  EXPECT_EQ(prepared.GetAttr("host"), Value::String("from-env"));
  EXPECT_EQ(prepared.GetAttr("limit"), Value::Int64(5));
  EXPECT_TRUE(prepared.GetAttr("legacy").IsNull());  // deprecated settings get no default

  // The prepared bytes are handed on unchanged. The callback therefore reads "from-env" and 5,
  // although the user's config was null throughout.
  auto conf = server->ConfigureProvider(
      base::Background(), {.terraform_version = "1.6.0", .config = prep.prepared_config});
  ASSERT_FALSE(tf::HasError(conf.diagnostics)) << DiagText(conf.diagnostics);
  EXPECT_EQ(std::any_cast<std::string>(p->Meta()), "from-env");
  // Terraform's plugin SDK appends this variable's text to the user agent, so a value left in the
  // environment would break the exact comparison below.
  unsetenv("TF_APPEND_USER_AGENT");
  EXPECT_EQ(p->UserAgent("terraform-provider-korvel", "4.0.0"),
            std::string("Terraform/1.6.0 (+https://www.terraform.io) Terraform-Plugin-SDK/") +
                std::string(SDKVersion) + " terraform-provider-korvel/4.0.0");

  // This call skips the prepare step and sends a limit of 0 directly, which takes the callback's
  // error branch. The text returned there must come out as a single error diagnostic.
  conf = server->ConfigureProvider(base::Background(),
                                   {.config = enc(config.WithAttr("limit", Value::Int64(0)))});
  EXPECT_EQ(DiagText(conf.diagnostics), "error: no limit\n");
  unsetenv("SDK_TEST_HOST");
}

// Holds one resource registered under the type name "r" together with a server for it. The
// provider shares the same `Resource` object, so tests can encode and decode with `*c.r` and be
// sure the types match the server's.
struct Checked {
  std::shared_ptr<Resource> r;
  std::shared_ptr<tf::ProviderServer> server;
  explicit Checked(Resource res) : r(std::make_shared<Resource>(std::move(res))) {
    server =
        NewGRPCProviderServer(std::make_shared<Provider>(Provider{.ResourcesMap = {{"r", r}}}));
  }
  // Encodes the value with the resource's own type and returns the diagnostics rendered as one
  // string, so a case can pin their texts, paths and order in a single comparison.
  std::string Validate(const Value& config) {
    return DiagText(server
                        ->ValidateResourceTypeConfig(base::Background(),
                                                     {.type_name = "r", .config = Enc(*r, config)})
                        .diagnostics);
  }
};

// Each case compares the complete diagnostic text, so an extra, missing or reordered message fails
// it. The deprecation warning comes first in all three, followed by the errors in attribute name
// order: `a`, `env`, `name`.
TEST(ValidateTest, RequiredComputedAtLeastOneOfAndItemLimits) {
  Resource elem{.Schema = {{"v", {.Type = TypeString, .Optional = true}}}};
  // `AtLeastOneOf` is declared on `a` alone, so a config with neither `a` nor `b` yields one
  // error, at `.a`, and none at `.b`.
  Checked c(Resource{
      .Schema =
          {
              {"name", {.Type = TypeString, .Required = true}},
              {"out", {.Type = TypeString, .Computed = true}},
              {"a", {.Type = TypeString, .Optional = true, .AtLeastOneOf = {"a", "b"}}},
              {"b", {.Type = TypeString, .Optional = true}},
              {"blocks", {.Type = TypeList, .Optional = true, .Elem = elem, .MinItems = 2}},
              {"env",
               {.Type = TypeString,
                .Optional = true,
                .DefaultFunc = []() -> base::Result<Any> {
                  // This default fails whenever it is asked for. The first case leaves `env` out
                  // and gets the error at `.env`; the other two set `env`, and no such error
                  // appears.
                  return {Any(), base::New("no env")};
                }}},
          },
      .DeprecationMessage = "use r2",
  });
  struct Case {
    const char* name;
    const char* config;
    std::string want;
  };
  // An absent `blocks` is not an error despite `MinItems = 2`: the empty config reports nothing
  // for it, while the last case, with one declared item, does. The minimum applies once the list
  // has items.
  std::vector<Case> cases = {
      {"missing required and none of a/b", R"({})",
       "warning: Deprecated Resource (use r2)\n"
       "error: Missing required argument (\"a\": one of `a,b` must be specified) @.a\n"
       "error: Failed to determine default value (no env) @.env\n"
       "error: Missing required argument (The argument \"name\" is required, but no definition was "
       "found.) @.name\n"},
      {"computed set", R"({"name":"n","a":"x","out":"o","env":"e"})",
       "warning: Deprecated Resource (use r2)\n"
       "error: Computed attribute cannot be set (\"out\": this field cannot be set) @.out\n"},
      {"min items", R"({"name":"n","a":"x","env":"e","blocks":[{"v":"1"}]})",
       "warning: Deprecated Resource (use r2)\n"
       "error: List shorter than MinItems (Attribute requires 2 item minimum, config has 1 "
       "declared) "
       "@.blocks\n"},
  };
  for (const auto& cs : cases) EXPECT_EQ(c.Validate(FromJSON(*c.r, cs.config)), cs.want) << cs.name;
}

// What the platform holds as the configured value stays the configured text from plan to
// apply and through later reads; a real change is the platform's.
TEST(EquivalentValuesTest, TheUsersTextStandsWhereItsSuppressorFindsItTheSame) {
  // Removing spaces turns `{ "a": 1 }` into `{"a":1}`, the form in which the platform answers.
  // Both texts then compare equal without parsing the JSON.
  auto strip = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
  };
  auto same_json = [strip](const std::string&, const std::string& o, const std::string& n,
                           ResourceData*) { return strip(o) == strip(n); };
  // Only the configuration's side may be blank: the question is asked one way round.
  auto blank_means_any = [](const std::string&, const std::string&, const std::string& n,
                            ResourceData*) { return n.empty(); };
  // A list judged whole, in any order, from the two sides the resource data holds.
  auto any_order = [](const std::string& k, const std::string&, const std::string&,
                      ResourceData* d) {
    // The suppressor may be asked about the list or about something inside it, so the key is cut
    // at its first dot: "hosts.0" becomes "hosts". A key without a dot stays whole, because `find`
    // returns `npos` and `substr` then takes everything.
    auto [o, n] = d->GetChange(k.substr(0, k.find('.')));
    // Works on a sorted copy, so ["b","a"] and ["a","b"] give the same result. A value that is not
    // a list gives an empty vector.
    auto texts = [](const Any& v) {
      std::vector<std::string> out;
      if (const auto* l = v.AsList()) {
        for (const auto& e : *l) out.push_back(std::string(e.StringValue()));
      }
      std::sort(out.begin(), out.end());
      return out;
    };
    return texts(o) == texts(n);
  };
  // An element's own suppressor: a prefix the platform drops.
  auto bare = [](const std::string&, const std::string& o, const std::string& n, ResourceData*) {
    // The prefix is dropped from the new side alone: old "1" against new "p_1" is equal, but old
    // "p_1" against new "1" is not. That makes the direction in which the question is asked matter
    // here too.
    return o == (n.starts_with("p_") ? n.substr(2) : n);
  };
  Resource inner{
      .Schema = {{"doc", {.Type = TypeString, .Optional = true, .DiffSuppressFunc = same_json}}}};
  // What the platform answers; each test step sets it.
  auto answer = std::make_shared<std::map<std::string, Any>>();
  // Serves as create, read and update alike, and writes the platform's current answer over the
  // resource data. The map is held through a shared pointer, so a test step can change the answer
  // after the resource is built. An existing id is kept, and the first `Set` that fails ends the
  // call with its error.
  auto store = [answer](const base::Context&, ResourceData* d, const std::any&) {
    if (d->Id().empty()) d->SetId("x");
    for (const auto& [k, v] : *answer) {
      if (auto err = d->Set(k, v)) return diag::FromErr(err);
    }
    return diag::Diagnostics{};
  };
  Checked c(Resource{
      .Schema = {{"doc", {.Type = TypeString, .Optional = true, .DiffSuppressFunc = same_json}},
                 {"plain", {.Type = TypeString, .Optional = true}},
                 {"blank",
                  {.Type = TypeString, .Optional = true, .DiffSuppressFunc = blank_means_any}},
                 {"hosts",
                  {.Type = TypeList,
                   .Optional = true,
                   .DiffSuppressFunc = any_order,
                   .Elem = Elem(Schema{.Type = TypeString})}},
                 {"ids",
                  {.Type = TypeList,
                   .Optional = true,
                   .Elem = Elem(Schema{.Type = TypeString, .DiffSuppressFunc = bare})}},
                 {"block", {.Type = TypeList, .Optional = true, .Elem = inner}}},
      .CreateContext = store,
      .ReadContext = store,
      .UpdateContext = store,
      .DeleteContext = [](const base::Context&, ResourceData*,
                          const std::any&) { return diag::Diagnostics{}; },
  });
  const Type type = c.r->ImpliedType();
  auto dec = [&](const tf::DynamicValue& dv) { return testing::Dec(*c.r, dv); };
  const auto platform = [] {
    // These values differ from the configuration below in spelling or order for each attribute but
    // `plain`, which is identical on both sides. Each difference is one that the attribute's
    // suppressor accepts.
    return std::map<std::string, Any>{
        {"doc", Any("{\"a\":1}")},
        {"plain", Any("p")},
        {"blank", Any("q")},
        {"hosts", Any(AnyList{Any("a"), Any("b")})},
        {"ids", Any(AnyList{Any("1"), Any("2")})},
        {"block", Any(AnyList{Any(AnyMap{{"doc", Any("{\"b\":2}")}})})}};
  };
  *answer = platform();
  const Value config = FromJSON(*c.r, R"({"doc":"{ \"a\": 1 }","plain":"p","blank":"",
      "hosts":["b","a"],"ids":["p_1","2"],"block":[{"doc":"{ \"b\" : 2 }"}]})");
  // A null prior state makes this a create. The plan's state and private data are both passed on
  // to apply, as the protocol expects.
  auto plan =
      c.server->PlanResourceChange(base::Background(), {.type_name = "r",
                                                        .prior_state = Enc(*c.r, Value::Null(type)),
                                                        .proposed_new_state = Enc(*c.r, config),
                                                        .config = Enc(*c.r, config)});
  ASSERT_FALSE(tf::HasError(plan.diagnostics)) << DiagText(plan.diagnostics);
  auto applied = c.server->ApplyResourceChange(base::Background(),
                                               {.type_name = "r",
                                                .prior_state = Enc(*c.r, Value::Null(type)),
                                                .planned_state = plan.planned_state,
                                                .config = Enc(*c.r, config),
                                                .planned_private = plan.planned_private});
  ASSERT_FALSE(tf::HasError(applied.diagnostics)) << DiagText(applied.diagnostics);
  Value state = dec(applied.new_state);
  const Value planned = dec(plan.planned_state);
  // During apply, `store` wrote the platform's forms, such as "q" for `blank` and ["1","2"] for
  // `ids`. Equality with the plan shows that the configured texts were put back afterwards. `id`
  // is left out of the names because create is what assigns it.
  for (const char* name : {"doc", "plain", "blank", "hosts", "ids", "block"}) {
    EXPECT_EQ(state.GetAttr(name), planned.GetAttr(name)) << name;
  }

  // One later read: `platform_change` edits a fresh copy of the platform's answer, and `read_back`
  // lists the attributes whose stored value must then move away from the configured one. An empty
  // list means the read must leave the six attributes as they were.
  struct Step {
    std::string name;
    std::function<void(std::map<std::string, Any>&)> platform_change;
    // The attributes the read then stores as the platform holds them.
    std::vector<std::string> read_back;
  } steps[] = {
      {"nothing changed", [](auto&) {}, {}},
      {"the platform's spelling changed", [](auto& a) { a["doc"] = Any("{ \"a\":1}"); }, {}},
      {"the document changed", [](auto& a) { a["doc"] = Any("{\"a\":2}"); }, {"doc"}},
      {"a nested document changed",
       [](auto& a) {
         a["block"] = Any(AnyList{Any(AnyMap{{"doc", Any("{\"b\":3}")}})});
       },
       {"block"}},
      {"a host was added",
       [](auto& a) {
         a["hosts"] = Any(AnyList{Any("a"), Any("b"), Any("c")});
       },
       {"hosts"}},
      {"an element changed",
       [](auto& a) {
         // The first element is now "3" against the configured "p_1". Stripping the prefix gives
         // "1", so the suppressor says no and the change shows up in `ids`.
         a["ids"] = Any(AnyList{Any("3"), Any("2")});
       },
       {"ids"}},
      // Asked as the plan asks it (the platform's text old), the configured blank takes any.
      {"a one-way suppressor", [](auto& a) { a["blank"] = Any("r"); }, {}},
  };
  // Each step starts from the same applied `state` and a reset answer, not from the previous
  // step's result, so the steps are independent and can be reordered or extended freely.
  for (const auto& st : steps) {
    SCOPED_TRACE(st.name);
    *answer = platform();
    st.platform_change(*answer);
    auto read = c.server->ReadResource(base::Background(),
                                       {.type_name = "r", .current_state = Enc(*c.r, state)});
    ASSERT_FALSE(tf::HasError(read.diagnostics)) << DiagText(read.diagnostics);
    Value next = dec(read.new_state);
    for (const char* name : {"doc", "plain", "blank", "hosts", "ids", "block"}) {
      // Attributes named in `read_back` must differ from the state, and the rest must match it.
      // Checking the rest as well shows that a change in one attribute does not make the read give
      // up the configured text of its neighbours.
      bool platforms =
          std::find(st.read_back.begin(), st.read_back.end(), name) != st.read_back.end();
      if (platforms) {
        EXPECT_NE(next.GetAttr(name), state.GetAttr(name)) << name;
      } else {
        EXPECT_EQ(next.GetAttr(name), state.GetAttr(name)) << name;
      }
    }
  }

  // An import's read is the platform's whole.
  *answer = platform();
  // The current state still holds the configured `{ "a": 1 }`, and an ordinary read would keep it,
  // as the first step showed. With the import mark in the private state the same read returns the
  // platform's `{"a":1}` instead.
  auto imported =
      c.server->ReadResource(base::Background(), {.type_name = "r",
                                                  .current_state = Enc(*c.r, state),
                                                  .private_state = R"({"_imported":true})"});
  ASSERT_FALSE(tf::HasError(imported.diagnostics)) << DiagText(imported.diagnostics);
  EXPECT_EQ(dec(imported.new_state).GetAttr("doc"), Value::String("{\"a\":1}"));
}

TEST(PlanSetTest, ABlockSuppressorHidesAChangedMember) {
  // Equal when the URLs differ only by a trailing "/"; asked about every key of the block.
  auto sameURL = [](const std::string&, const std::string&, const std::string&, ResourceData* d) {
    // The key and the two texts passed in are ignored. Whichever key is asked about, the answer
    // comes from the old and new set as a whole, so the block's keys get the same verdict.
    auto [o, n] = d->GetChange("dest");
    auto url = [](const Any& set) {
      // `at(0)` needs a member to exist. The length checks in the return statement below run first
      // and stop the evaluation when either set is empty or holds more than one.
      std::string u = set.SetValue().List().at(0).MapValue().at("url").StringValue();
      while (!u.empty() && u.back() == '/') u.pop_back();
      return u;
    };
    return o.SetValue().Len() == 1 && n.SetValue().Len() == 1 && url(o) == url(n);
  };
  Checked c(Resource{
      .Schema = {{"dest",
                  {.Type = TypeSet,
                   .Optional = true,
                   .DiffSuppressFunc = sameURL,
                   .Elem = Resource{.Schema = {{"url", {.Type = TypeString, .Required = true}},
                                               {"id", {.Type = TypeInt, .Computed = true}}}},
                   .MaxItems = 1}}},
  });
  // The computed `id` of 7 exists in the prior state and not in the configs planned below, so it
  // can reach a planned value from the prior member alone.
  Value prior = FromJSON(*c.r, R"({"id":"x","dest":[{"url":"https://a/in","id":7}]})");
  // Plans an update to one URL and returns the planned `dest`. The URL is pasted into JSON text,
  // so it must not need escaping. The check inside is an `EXPECT` because gtest's `ASSERT` macros
  // cannot be used in a function that returns a value.
  auto plan = [&](const char* url) {
    Value config = FromJSON(*c.r, std::string(R"({"dest":[{"url":")") + url + R"("}]})");
    auto resp =
        c.server->PlanResourceChange(base::Background(), {.type_name = "r",
                                                          .prior_state = Enc(*c.r, prior),
                                                          .proposed_new_state = Enc(*c.r, config),
                                                          .config = Enc(*c.r, config)});
    EXPECT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
    return testing::Dec(*c.r, resp.planned_state).GetAttr("dest");
  };
  EXPECT_EQ(plan("https://a/in/"), prior.GetAttr("dest")) << "the prior member alone";
  Value changed = plan("https://b/in");
  // Here the URLs really differ, so the suppressor answers false for the old member's keys as well
  // as the new one's. The length is asserted first because the next line indexes the first
  // element.
  ASSERT_EQ(changed.Length(), 1u) << "the new member replaces the old";
  EXPECT_EQ(changed.Elements()[0].GetAttr("url"), Value::String("https://b/in"));
}

// Plans twice against one prior state: first with changed `labels` and an unchanged `fixed`, then
// with `fixed` changed too. The suppressor writes into `asked` by reference, so the vector is
// declared before the resource that captures it.
TEST(PlanMapTest, MapKeysAndCountAreAskedAndForceNewNamesTheKey) {
  std::vector<std::string> asked;
  Checked c(Resource{
      .Schema = {{"labels",
                  {.Type = TypeMap,
                   .Optional = true,
                   .DiffSuppressFunc =
                       [&](const std::string& k, const std::string& o, const std::string& n,
                           ResourceData*) {
                         // Records each question as key, old and new text, then suppresses a
                         // single entry. "labels.a:1->2" is thus logged and let through, while
                         // "labels.ignored:old->new" is logged and hidden.
                         asked.push_back(k + ":" + o + "->" + n);
                         return k == "labels.ignored";
                       },
                   .Elem = TypeString}},
                 {"fixed",
                  {.Type = TypeMap, .Optional = true, .ForceNew = true, .Elem = TypeString}}},
  });
  Value prior =
      FromJSON(*c.r, R"({"id":"x","labels":{"a":"1","ignored":"old"},"fixed":{"k":"1"}})");
  Value config =
      FromJSON(*c.r, R"({"labels":{"a":"2","ignored":"new","b":"3"},"fixed":{"k":"1"}})");
  tf::PlanResourceChangeRequest req{.type_name = "r",
                                    .prior_state = Enc(*c.r, prior),
                                    .proposed_new_state = Enc(*c.r, config),
                                    .config = Enc(*c.r, config)};
  auto resp = c.server->PlanResourceChange(base::Background(), req);
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
  Value labels = testing::Dec(*c.r, resp.planned_state).GetAttr("labels");
  EXPECT_EQ(labels.GetAttr("ignored").IsNull(), true);  // GetAttr of a map is not a lookup
  // `FindKey` returns a pointer, null when the key is absent, so its presence is asserted before
  // it is dereferenced.
  ASSERT_NE(labels.FindKey("ignored"), nullptr);
  // Suppression works per entry: `ignored` keeps its prior "old" while `a` in the same map takes
  // the configured "2".
  EXPECT_EQ(*labels.FindKey("ignored"), Value::String("old"));
  EXPECT_EQ(*labels.FindKey("a"), Value::String("2"));
  // Sorting takes the order of the questions out of the comparison, but their number still counts,
  // so a repeated question would fail. The map's size is asked about under "%", going from 2 to 3,
  // and the added `b` has an empty old text.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"labels.%:2->3", "labels.a:1->2", "labels.b:->3",
                                             "labels.ignored:old->new"}));
  // `labels` changes but is not `ForceNew`, and `fixed` is `ForceNew` but has not changed, so
  // neither asks for a replacement.
  EXPECT_TRUE(resp.requires_replace.empty());

  // A changed entry of a ForceNew map asks for replacement at that entry.
  config = config.WithAttr("fixed", Value::Map(Type::String(), {{"k", Value::String("2")}}));
  // The request holds encoded values, so changing `config` does not reach it. Both the config and
  // the proposed state have to be replaced, or the two would disagree about `fixed`.
  req.config = Enc(*c.r, config);
  req.proposed_new_state = req.config;
  resp = c.server->PlanResourceChange(base::Background(), req);
  // The sizes are asserted before indexing. Two steps mean that the path leads through the
  // attribute `fixed` to its entry `k`, not merely to the map.
  ASSERT_EQ(resp.requires_replace.size(), 1u);
  ASSERT_EQ(resp.requires_replace[0].steps.size(), 2u);
  EXPECT_EQ(resp.requires_replace[0].steps[0].name, "fixed");
  EXPECT_EQ(resp.requires_replace[0].steps[1].name, "k");
}

// Builds a chain by recursion, each level a new resource with a `name` and, above the last, one
// `child` block. `Nest(2)` gives three resources joined by two blocks, so `depth` counts the
// blocks and not the levels that carry a `name`.
std::shared_ptr<Resource> Nest(int depth) {
  auto r = std::make_shared<Resource>(
      Resource{.Schema = {{"name", {.Type = TypeString, .Optional = true}}}});
  if (depth > 0) {
    r->Schema.emplace(
        "child",
        Schema{.Type = TypeList, .Optional = true, .Elem = Nest(depth - 1), .MaxItems = 1});
  }
  return r;
}

// Drives the same 50-block chain through schema conversion, config encoding and a data source
// read. The value itself is checked inside the read callback, where the test can address the
// innermost level by its flattened key.
TEST(DeepSchemaTest, FiftyLevelsConvertPlanAndRead) {
  auto r = Nest(50);
  auto p = std::make_shared<Provider>(Provider{.DataSourcesMap = {{"deep", r}}});
  // The provider holds the same shared resource, so a callback assigned after the provider was
  // built is still the one the server calls.
  r->ReadContext = [](const base::Context&, ResourceData* d, const std::any&) {
    std::string key = "child";
    // The key starts with one "child" and gains 49 more, making 50. Adding ".0.name" then reaches
    // the resource at the bottom of the chain.
    for (int i = 0; i < 49; ++i) key += ".0.child";
    EXPECT_EQ(d->Get(key + ".0.name"), Any("bottom"));
    d->SetId("deep");
    return diag::Diagnostics{};
  };
  auto server = NewGRPCProviderServer(p);
  auto schema = server->GetProviderSchema(base::Background(), {});
  // The pointer walks inside `schema`, which must stay alive for the loop. Taking the first block
  // type is enough, since each level declares at most one, and the bottom level, having none, ends
  // the walk.
  const tf::Block* b = &schema.data_source_schemas.at("deep").block;
  int depth = 0;
  while (!b->block_types.empty()) {
    b = &b->block_types[0].block;
    ++depth;
  }
  EXPECT_EQ(depth, 50);
  std::string json = "{\"name\":\"bottom\"}";
  // Wraps from the inside out: the text starts as the bottom object, and each round puts it into a
  // one-item `child` list. The 50 rounds must match the depth given to `Nest`.
  for (int i = 0; i < 50; ++i) json = "{\"child\":[" + json + "]}";
  Value config = FromJSON(*r, json);
  auto resp =
      server->ReadDataSource(base::Background(), {.type_name = "deep", .config = Enc(*r, config)});
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << DiagText(resp.diagnostics);
}

TEST(WideSchemaTest, FortyThousandAttributesConvert) {
  // Builds 400 resources of 100 attributes each. The converted schema adds an `id` to each
  // resource, so the expected total is 400 times 101, or 40,400.
  auto p = std::make_shared<Provider>();
  for (int r = 0; r < 400; ++r) {
    auto res = std::make_shared<Resource>();
    for (int a = 0; a < 100; ++a) {
      res->Schema.emplace(
          "attribute_" + std::to_string(a),
          Schema{.Type = TypeString, .Optional = true, .Description = "an attribute"});
    }
    p->ResourcesMap.emplace("wide_" + std::to_string(r), res);
  }
  auto schema = NewGRPCProviderServer(p)->GetProviderSchema(base::Background(), {});
  size_t attrs = 0;
  for (const auto& [n, s] : schema.resource_schemas) attrs += s.block.attributes.size();
  EXPECT_EQ(attrs, 400u * 101u);  // with "id"
}

TEST(DeferredSchemaTest, TheSchemaFunctionRunsOnceOnTheTypesFirstUse) {
  int calls = 0;
  auto lazy = std::make_shared<Resource>();
  // The counter is captured by reference and shows when the function runs, not just that it ran.
  // Listing the type names through `GetMetadata` must leave it at zero.
  lazy->SchemaFunc = [&calls] {
    ++calls;
    return std::map<std::string, Schema>{{"name", {.Type = TypeString, .Required = true}}};
  };
  auto p = std::make_shared<Provider>(Provider{.ResourcesMap = {{"lazy", lazy}}});
  auto server = NewGRPCProviderServer(p);
  auto meta = server->GetMetadata(base::Background(), {});
  EXPECT_EQ(meta.resources, std::vector<std::string>{"lazy"});
  EXPECT_EQ(calls, 0);
  // The config is written out by hand with the `id` that resource types carry in addition to their
  // declared attributes. The null `name` is what produces the missing argument error.
  Value config =
      Value::Object({{"id", Value::Null(Type::String())}, {"name", Value::Null(Type::String())}});
  auto v = server->ValidateResourceTypeConfig(base::Background(),
                                              {.type_name = "lazy", .config = Enc(*lazy, config)});
  EXPECT_EQ(DiagText(v.diagnostics),
            "error: Missing required argument (The argument \"name\" is required, but no "
            "definition was found.) @.name\n");
  (void)server->GetProviderSchema(base::Background(), {});
  // Encoding the config, validating it and fetching the full schema each need the attributes, yet
  // the function has run a single time. The next line shows why: its result is kept in the
  // resource's `Schema`.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(lazy->Schema.contains("name"));
}

// What the plan checker is told the schema answer cannot say: shown computed, but only for a
// default, in blocks too; not a computed attribute with a default, nor an object's field that
// the answer shows inside an attribute's type.
TEST(DefaultedAttributesTest, ComputedOnlyThroughADefault) {
  // Used twice below, as a block in `target` and as an attribute in `hops`. The same defaulted
  // `number` is therefore reported for the first and left out for the second.
  Resource port{.Schema = {{"number", {.Type = TypeInt, .Optional = true, .Default = 80}},
                           {"name", {.Type = TypeString, .Optional = true}}}};
  Resource r{
      .Schema = {
          {"weight", {.Type = TypeInt, .Optional = true, .Default = 1}},
          {"region",
           {.Type = TypeString,
            .Required = true,
            .DefaultFunc =
                [] {
                  // The null error marks success. `region` is declared required, yet having a
                  // default function is enough for it to be listed, just like the optional
                  // `weight`.
                  return base::Result<Any>{Any("eu"), nullptr};
                }}},
          {"label", {.Type = TypeString, .Optional = true, .Computed = true, .Default = "x"}},
          {"note", {.Type = TypeString, .Optional = true}},
          {"status", {.Type = TypeString, .Computed = true}},
          {"target", {.Type = TypeList, .Optional = true, .Elem = port}},
          {"hops",
           {.Type = TypeList, .ConfigMode = SchemaConfigModeAttr, .Optional = true, .Elem = port}},
      }};
  // The order is part of the check: a resource's own attributes come first, by name, and those of
  // its blocks follow with a dotted path. That is why "target.number" stands after "weight".
  EXPECT_EQ(DefaultedAttributes(r),
            (std::vector<std::string>{"region", "weight", "target.number"}));
}

// The callback sets an id, stores a name, turns on partial mode and then fails. The apply must
// report the error and still return a state with the id, so the object that was created is not
// lost.
TEST(PartialTest, FailedCreateInPartialModeKeepsOnlyTheId) {
  Checked c(Resource{
      .Schema = {{"name", {.Type = TypeString, .Optional = true}},
                 {"list",
                  {.Type = TypeList,
                   .Optional = true,
                   .Elem = Resource{.Schema = {{"v", {.Type = TypeString, .Optional = true}}}}}}},
      .CreateContext =
          [](const base::Context&, ResourceData* d, const std::any&) {
            d->SetId("new-id");
            // This write succeeds inside the callback, but partial mode, turned on just after it,
            // keeps it out of the returned state.
            EXPECT_EQ(d->Set("name", Any("stored")), nullptr);
            d->Partial(true);
            return diag::Errorf("rules update failed");
          },
  });
  // The config gives `name` and `list` real values, so the plan carries them into apply. Without
  // them, the null and empty results at the end would prove nothing.
  Value config = FromJSON(*c.r, R"({"name":"n","list":[{"v":"1"}]})");
  Value null = Value::Null(c.r->ImpliedType());
  auto plan =
      c.server->PlanResourceChange(base::Background(), {.type_name = "r",
                                                        .prior_state = Enc(*c.r, null),
                                                        .proposed_new_state = Enc(*c.r, config),
                                                        .config = Enc(*c.r, config)});
  auto resp =
      c.server->ApplyResourceChange(base::Background(), {.type_name = "r",
                                                         .prior_state = Enc(*c.r, null),
                                                         .planned_state = plan.planned_state,
                                                         .config = Enc(*c.r, config),
                                                         .planned_private = plan.planned_private});
  EXPECT_EQ(DiagText(resp.diagnostics), "error: rules update failed\n");
  Value s = testing::Dec(*c.r, resp.new_state);
  EXPECT_EQ(s.GetAttr("id"), Value::String("new-id"));
  // Neither the "stored" set by the callback nor the planned "n" is kept. The list likewise falls
  // back to no elements, although one was planned.
  EXPECT_TRUE(s.GetAttr("name").IsNull());
  EXPECT_EQ(s.GetAttr("list").Length(), 0u);
}

}  // namespace
}  // namespace sdk::schema
