// The framework end to end: the test provider started as Terraform starts a plugin, driven
// over the real protocol, with every plan and apply checked against the host's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/crypto/crypto.h"
#include "sdk/framework_tests/plancheck.h"
#include "sdk/framework_tests/test_provider.h"
#include "sdk/schema/grpc_provider.h"
#include "sdk/schema/test_helpers.h"
#include "sdk/testing/testhost.h"
#include "sdk/values/codec.h"

namespace sdk::framework_tests {
namespace {

using values::Type;
using values::Value;

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += s + "\n";
  return out;
}

std::string Diags(const tf::Diagnostics& diags) {
  std::string out;
  for (const auto& d : diags) {
    out += (d.severity == tf::Diagnostic::Severity::kError ? "error: " : "warning: ") + d.summary;
    if (!d.detail.empty()) out += " (" + d.detail + ")";
    if (d.attribute) {
      out += " @";
      for (const auto& st : d.attribute->steps) {
        out += st.kind == tf::AttributePathStep::Kind::kElementKeyInt
                   ? "[" + std::to_string(st.int_key) + "]"
                   : (st.kind == tf::AttributePathStep::Kind::kAttributeName ? "." : ":") + st.name;
      }
    }
    out += "\n";
  }
  return out;
}

// Absent blocks as the host sends them: empty lists and sets.
Value WithEmptyBlocks(const tf::Block& block, const Value& v) {
  if (v.IsNull() || !v.IsKnown()) return v;
  Value out = v;
  for (const auto& nb : block.block_types) {
    Value b = v.GetAttr(nb.type_name);
    if (b.IsNull()) {
      if (nb.nesting == tf::NestedBlock::NestingMode::kList) {
        out = out.WithAttr(nb.type_name, Value::List(b.type().ElementType(), {}));
      } else if (nb.nesting == tf::NestedBlock::NestingMode::kSet) {
        out = out.WithAttr(nb.type_name, Value::Set(b.type().ElementType(), {}));
      }
    }
  }
  return out;
}

class FrameworkE2ETest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto [plugin, err] =
        testhost::Plugin::Start({.binary = KORVEL_FRAMEWORK_TEST_PROVIDER,
                                 .env = {{"FW_ENDPOINT", "https://example.test"}}});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    plugin_ = plugin.release();
    auto [schema, serr] = plugin_->GetProviderSchema();
    ASSERT_EQ(serr, nullptr) << base::Text(serr);
    schema_ = new tf::GetProviderSchemaResponse(std::move(schema));
    Type settings = ImpliedType(schema_->provider.block);
    auto [cfg, cerr] =
        values::EncodeMsgpack(Value::Object({{"endpoint", Value::Null(Type::String())}}), settings,
                              values::MsgpackNumbers::AsHost);
    ASSERT_EQ(cerr, nullptr);
    auto [prep, perr] = plugin_->PrepareProviderConfig({.config = tf::DynamicValue::Msgpack(cfg)});
    ASSERT_EQ(perr, nullptr);
    ASSERT_FALSE(tf::HasError(prep.diagnostics)) << Diags(prep.diagnostics);
    auto [conf, ferr] =
        plugin_->ConfigureProvider({.terraform_version = "1.5.7", .config = prep.prepared_config});
    ASSERT_EQ(ferr, nullptr);
    ASSERT_FALSE(tf::HasError(conf.diagnostics)) << Diags(conf.diagnostics);
  }

  static void TearDownTestSuite() {
    if (plugin_) {
      EXPECT_EQ(plugin_->Shutdown(), nullptr);
    }
    delete plugin_;
    delete schema_;
    plugin_ = nullptr;
    schema_ = nullptr;
  }

  const tf::Block& Block(const std::string& type) {
    auto it = schema_->resource_schemas.find(type);
    if (it != schema_->resource_schemas.end()) return it->second.block;
    return schema_->data_source_schemas.at(type).block;
  }
  Type TypeOf(const std::string& type) { return ImpliedType(Block(type)); }
  // From the declarations the plugin serves.
  std::vector<std::string> Defaulted(const std::string& type) {
    static const auto* declared = new std::shared_ptr<schema::Provider>(TestProvider());
    auto it = (*declared)->ResourcesMap.find(type);
    return it == (*declared)->ResourcesMap.end() ? std::vector<std::string>{}
                                                 : schema::DefaultedAttributes(*it->second);
  }

  Value V(const std::string& type, const std::string& json) {
    if (json == "null") return Value::Null(TypeOf(type));
    auto [v, err] = values::DecodeJSON(json, TypeOf(type));
    EXPECT_EQ(err, nullptr) << base::Text(err) << " in " << json;
    return WithEmptyBlocks(Block(type), v);
  }
  tf::DynamicValue Enc(const std::string& type, const Value& v) {
    auto [b, err] = values::EncodeMsgpack(v, TypeOf(type), values::MsgpackNumbers::AsHost);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    return tf::DynamicValue::Msgpack(b);
  }
  // An answer, its numbers as text. A plan that fails answers the proposed state as the host
  // sent it (echoed).
  Value Dec(const std::string& type, const tf::DynamicValue& dv, bool echoed = false) {
    auto [v, err] = values::DecodeDynamicValue(dv.msgpack, dv.json, TypeOf(type));
    EXPECT_EQ(err, nullptr) << base::Text(err);
    if (!echoed) {
      EXPECT_EQ(CheckAnswerNumbers(TypeOf(type), dv.msgpack), std::vector<std::string>{});
    }
    return v;
  }

  struct Planned {
    Value value;
    tf::PlanResourceChangeResponse resp;
  };

  // A plan as Terraform asks for it, checked against the host's rules.
  Planned Plan(const std::string& type, const Value& prior, const Value& config,
               std::vector<std::string> allowed = {}) {
    tf::PlanResourceChangeRequest req;
    req.type_name = type;
    req.prior_state = Enc(type, prior);
    req.config = Enc(type, config);
    req.proposed_new_state = Enc(type, ProposedNew(Block(type), prior, config));
    tf::PlanResourceChangeResponse resp;
    if (in_process_) {
      resp = InProcess()->PlanResourceChange(base::Background(), req);
    } else {
      auto [answer, err] = plugin_->PlanResourceChange(req);
      EXPECT_EQ(err, nullptr) << base::Text(err);
      resp = std::move(answer);
    }
    Planned p{Dec(type, resp.planned_state, tf::HasError(resp.diagnostics)), resp};
    if (!tf::HasError(resp.diagnostics)) {
      EXPECT_TRUE(resp.legacy_type_system);
      auto problems = CheckPlan(Block(type), prior, config, p.value, Defaulted(type));
      problems.erase(std::remove_if(problems.begin(), problems.end(),
                                    [&](const std::string& s) {
                                      return std::any_of(
                                          allowed.begin(), allowed.end(),
                                          [&](const std::string& a) { return s.rfind(a, 0) == 0; });
                                    }),
                     problems.end());
      EXPECT_TRUE(problems.empty()) << "invalid plan:\n" << Join(problems);
    }
    return p;
  }

  tf::ApplyResourceChangeResponse Apply(const std::string& type, const Value& prior,
                                        const Planned& plan, const Value& config) {
    tf::ApplyResourceChangeResponse resp = ApplyUnchecked(type, prior, plan, config);
    if (!tf::HasError(resp.diagnostics)) {
      auto problems = CheckApply(Block(type), plan.value, Dec(type, resp.new_state));
      EXPECT_TRUE(problems.empty()) << "inconsistent apply:\n" << Join(problems);
    }
    return resp;
  }

  // The apply, its answer unjudged: for a platform that answers otherwise than planned.
  tf::ApplyResourceChangeResponse ApplyUnchecked(const std::string& type, const Value& prior,
                                                 const Planned& plan, const Value& config) {
    tf::ApplyResourceChangeRequest req;
    req.type_name = type;
    req.prior_state = Enc(type, prior);
    // As Terraform sends it: the plan's answer decoded and written with the host's numbers,
    // not the provider's own bytes.
    req.planned_state = Enc(type, plan.value);
    req.config = Enc(type, config);
    req.planned_private = plan.resp.planned_private;
    if (in_process_) return InProcess()->ApplyResourceChange(base::Background(), req);
    auto [resp, err] = plugin_->ApplyResourceChange(req);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    return resp;
  }

  tf::ReadResourceResponse Read(const std::string& type, const Value& state,
                                const std::string& priv) {
    tf::ReadResourceRequest req{
        .type_name = type, .current_state = Enc(type, state), .private_state = priv};
    if (in_process_) return InProcess()->ReadResource(base::Background(), req);
    auto [resp, err] = plugin_->ReadResource(req);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    return resp;
  }

  // The test provider served in this process, configured as the plugin is.
  static tf::ProviderServer* InProcess() {
    static auto* server = [] {
      auto* s = new std::shared_ptr<tf::ProviderServer>(
          schema::NewGRPCProviderServer(TestProvider(), {.logger = base::log::Discard()}));
      (*s)->GetProviderSchema(base::Background(), {});
      auto [cfg, err] = values::EncodeMsgpack(
          Value::Object({{"endpoint", Value::String("https://example.test")}}),
          ImpliedType(schema_->provider.block), values::MsgpackNumbers::AsHost);
      EXPECT_EQ(err, nullptr);
      auto conf = (*s)->ConfigureProvider(
          base::Background(),
          {.terraform_version = "1.5.7", .config = tf::DynamicValue::Msgpack(cfg)});
      EXPECT_FALSE(tf::HasError(conf.diagnostics)) << Diags(conf.diagnostics);
      return s;
    }();
    return server->get();
  }

  // An object made from nothing, each step checked, and read back unchanged: its state, or a
  // null one where a step failed.
  Value CreateAndRead(const std::string& type, const Value& config) {
    const Value null = Value::Null(TypeOf(type));
    Planned plan = Plan(type, null, config);
    if (tf::HasError(plan.resp.diagnostics)) {
      ADD_FAILURE() << "plan: " << Diags(plan.resp.diagnostics);
      return null;
    }
    auto applied = Apply(type, null, plan, config);
    if (tf::HasError(applied.diagnostics)) {
      ADD_FAILURE() << "apply: " << Diags(applied.diagnostics);
      return null;
    }
    Value state = Dec(type, applied.new_state);
    EXPECT_EQ(Dec(type, Read(type, state, applied.private_state).new_state), state)
        << "the read after the apply";
    return state;
  }

  // Plan, apply and read go to the provider served in this process rather than the plugin.
  bool in_process_ = false;
  static testhost::Plugin* plugin_;
  static tf::GetProviderSchemaResponse* schema_;
};

testhost::Plugin* FrameworkE2ETest::plugin_ = nullptr;
tf::GetProviderSchemaResponse* FrameworkE2ETest::schema_ = nullptr;

TEST_F(FrameworkE2ETest, SchemaHasIdTimeoutsAndBlocks) {
  const tf::Block& b = Block("fw_item");
  EXPECT_EQ(schema_->resource_schemas.at("fw_item").version, 1);
  std::vector<std::string> blocks;
  for (const auto& nb : b.block_types) blocks.push_back(nb.type_name);
  EXPECT_EQ(blocks, (std::vector<std::string>{"hosts", "rule", "timeouts"}));
  bool id = false;
  for (const auto& a : b.attributes) {
    if (a.name == "id") id = a.optional && a.computed && a.type == "\"string\"";
  }
  EXPECT_TRUE(id);
  EXPECT_EQ(schema_->provider.block.attributes.size(), 1u);
}

TEST_F(FrameworkE2ETest, CreateReadUpdateImportDelete) {
  const std::string t = "fw_item";
  Value null = Value::Null(TypeOf(t));
  Value config = V(t, R"({"name":"one","prefix_id":"7","note":"Hi","tags":["b","a","c"],
      "rule":[{"value":"r1"},{"value":"r2","weight":5}],"hosts":[{"host":"h2"},{"host":"h1"}]})");

  // Create.
  // A StateFunc's result differs from the configuration: the one departure the host tolerates
  // here (the legacy type system).
  Planned plan = Plan(t, null, config, {"prefix_id: planned value \"p_7\""});
  ASSERT_FALSE(tf::HasError(plan.resp.diagnostics)) << Diags(plan.resp.diagnostics);
  EXPECT_TRUE(plan.value.GetAttr("id").IsUnknown());
  EXPECT_EQ(plan.value.GetAttr("size"), Value::Int64(10));
  EXPECT_EQ(plan.value.GetAttr("size_label"), Value::String("size-10"));
  EXPECT_EQ(plan.value.GetAttr("prefix_id"), Value::String("p_7"));
  EXPECT_TRUE(plan.value.GetAttr("status").IsUnknown());
  auto created = Apply(t, null, plan, config);
  ASSERT_FALSE(tf::HasError(created.diagnostics)) << Diags(created.diagnostics);
  Value state = Dec(t, created.new_state);
  EXPECT_EQ(state.GetAttr("id"), Value::String("item-one"));
  EXPECT_EQ(state.GetAttr("prefix_id"), Value::String("p_7"));
  EXPECT_EQ(state.GetAttr("prefix_seen"), Value::String("7"));
  EXPECT_EQ(state.GetAttr("endpoint"), Value::String("https://example.test"));
  EXPECT_EQ(state.GetAttr("rule").Elements()[1].GetAttr("uid"), Value::String("u-r2"));

  // Sets are read in the framework's order: ascending decimal text of the CRC-32 codes.
  std::vector<std::string> tags = {"a", "b", "c"};
  std::sort(tags.begin(), tags.end(), [](const std::string& x, const std::string& y) {
    return std::to_string(base::crypto::Crc32(x)) < std::to_string(base::crypto::Crc32(y));
  });
  std::vector<Value> want;
  for (const auto& s : tags) want.push_back(Value::String(s));
  EXPECT_EQ(state.GetAttr("tags_order"), Value::List(Type::String(), want));
  std::vector<std::string> hosts = {"h1", "h2"};
  std::sort(hosts.begin(), hosts.end(), [](const std::string& x, const std::string& y) {
    return std::to_string(base::crypto::Crc32(x)) < std::to_string(base::crypto::Crc32(y));
  });
  EXPECT_EQ(state.GetAttr("hosts_order"),
            Value::List(Type::String(), {Value::String(hosts[0]), Value::String(hosts[1])}));

  // Refresh and a plan without changes: the prior state, exactly.
  auto read = Read(t, state, created.private_state);
  ASSERT_FALSE(tf::HasError(read.diagnostics)) << Diags(read.diagnostics);
  state = Dec(t, read.new_state);
  Planned same = Plan(t, state, config);
  EXPECT_EQ(same.value, state);
  EXPECT_TRUE(same.resp.requires_replace.empty());

  // A note that differs only in case is suppressed.
  Value shouted = config.WithAttr("note", Value::String("HI"));
  Planned suppressed = Plan(t, state, shouted);
  EXPECT_EQ(suppressed.value.GetAttr("note"), Value::String("Hi"));

  // Update: the size changes; CustomizeDiff recomputes the label and marks status unknown.
  Value bigger = config.WithAttr("size", Value::Int64(20));
  Planned update = Plan(t, state, bigger);
  EXPECT_EQ(update.value.GetAttr("size_label"), Value::String("size-20"));
  EXPECT_TRUE(update.value.GetAttr("status").IsUnknown());
  EXPECT_TRUE(update.resp.requires_replace.empty());
  auto updated = Apply(t, state, update, bigger);
  ASSERT_FALSE(tf::HasError(updated.diagnostics)) << Diags(updated.diagnostics);
  state = Dec(t, updated.new_state);
  EXPECT_EQ(state.GetAttr("status"), Value::String("updated"));
  EXPECT_EQ(state.GetAttr("size"), Value::Int64(20));

  // ForceNew: a new name asks for replacement.
  Planned rename = Plan(t, state, bigger.WithAttr("name", Value::String("two")));
  ASSERT_EQ(rename.resp.requires_replace.size(), 1u);
  EXPECT_EQ(rename.resp.requires_replace[0].steps[0].name, "name");

  // CustomizeDiff's ForceNew.
  Value with_marker = bigger.WithAttr("replace_on", Value::String("x"));
  Planned marked = Plan(t, state, with_marker);
  EXPECT_TRUE(marked.resp.requires_replace.empty());
  auto marked_apply = Apply(t, state, marked, with_marker);
  ASSERT_FALSE(tf::HasError(marked_apply.diagnostics)) << Diags(marked_apply.diagnostics);
  state = Dec(t, marked_apply.new_state);
  Planned forced = Plan(t, state, bigger.WithAttr("replace_on", Value::String("y")));
  ASSERT_EQ(forced.resp.requires_replace.size(), 1u);
  EXPECT_EQ(forced.resp.requires_replace[0].steps[0].name, "replace_on");

  // Import with the custom importer, then delete.
  auto [imported, ierr] = plugin_->ImportResourceState({.type_name = t, .id = "three:4"});
  ASSERT_EQ(ierr, nullptr);
  ASSERT_EQ(imported.imported_resources.size(), 1u) << Diags(imported.diagnostics);
  Value istate = Dec(t, imported.imported_resources[0].state);
  EXPECT_EQ(istate.GetAttr("id"), Value::String("item-three"));
  auto iread = Read(t, istate, imported.imported_resources[0].private_state);
  EXPECT_EQ(Dec(t, iread.new_state).GetAttr("size"), Value::Int64(4));

  Planned destroy = Plan(t, state, null);
  EXPECT_TRUE(destroy.value.IsNull());
  auto deleted = Apply(t, state, destroy, null);
  ASSERT_FALSE(tf::HasError(deleted.diagnostics)) << Diags(deleted.diagnostics);
  EXPECT_TRUE(Dec(t, deleted.new_state).IsNull());
  // Gone from the backend: the read drops it.
  EXPECT_TRUE(Dec(t, Read(t, state, "").new_state).IsNull());
}

TEST_F(FrameworkE2ETest, FailedDeleteKeepsTheResource) {
  const std::string t = "fw_item";
  Value null = Value::Null(TypeOf(t));
  Value config = V(t, R"({"name":"undeletable","size":1})");
  Planned plan = Plan(t, null, config);
  auto created = Apply(t, null, plan, config);
  Value state = Dec(t, created.new_state);
  auto resp = Apply(t, state, Plan(t, state, null), null);
  EXPECT_EQ(Diags(resp.diagnostics), "error: item item-undeletable is in use\n");
  EXPECT_EQ(Dec(t, resp.new_state), state);
}

TEST_F(FrameworkE2ETest, TimeoutEndsAWaitingCreate) {
  const std::string t = "fw_item";
  Value null = Value::Null(TypeOf(t));
  Value config = V(t, R"({"name":"slow","size":1,"wait":true,"timeouts":{"create":"30ms"}})");
  Planned plan = Plan(t, null, config);
  ASSERT_FALSE(tf::HasError(plan.resp.diagnostics)) << Diags(plan.resp.diagnostics);
  auto start = std::chrono::steady_clock::now();
  auto resp = Apply(t, null, plan, config);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(Diags(resp.diagnostics), "error: waiting for the item: context deadline exceeded\n");
  EXPECT_TRUE(Dec(t, resp.new_state).IsNull());
}

TEST_F(FrameworkE2ETest, StateUpgradeFromVersionZero) {
  tf::UpgradeResourceStateRequest req;
  req.type_name = "fw_item";
  req.version = 0;
  req.raw_state.json = R"({"id":"item-old","title":"old","size":3,"legacy":"x"})";
  auto [resp, err] = plugin_->UpgradeResourceState(req);
  ASSERT_EQ(err, nullptr);
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << Diags(resp.diagnostics);
  Value s = Dec("fw_item", resp.upgraded_state);
  EXPECT_EQ(s.GetAttr("name"), Value::String("old"));
  EXPECT_EQ(s.GetAttr("size"), Value::Int64(3));
  EXPECT_EQ(s.GetAttr("id"), Value::String("item-old"));
  EXPECT_TRUE(s.GetAttr("note").IsNull());
}

TEST_F(FrameworkE2ETest, DataSourceReadsWithTheMeta) {
  Value cfg = V("fw_lookup", R"({"query":"q"})");
  auto [resp, err] =
      plugin_->ReadDataSource({.type_name = "fw_lookup", .config = Enc("fw_lookup", cfg)});
  ASSERT_EQ(err, nullptr);
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << Diags(resp.diagnostics);
  Value s = Dec("fw_lookup", resp.state);
  EXPECT_EQ(s.GetAttr("id"), Value::String("lookup-q"));
  EXPECT_EQ(s.GetAttr("result"), Value::String("q@https://example.test"));
}

// A block member with a computed field is unknown in the data source's plan: it keeps the nulls
// of its configuration all the same.
TEST_F(FrameworkE2ETest, DataSourceBlocksWithComputedFieldsKeepTheirNulls) {
  Value cfg = V("fw_lookup", R"({"query":"q","filter":[{"name":"a"},{"name":"b","values":[]}]})");
  auto [resp, err] =
      plugin_->ReadDataSource({.type_name = "fw_lookup", .config = Enc("fw_lookup", cfg)});
  ASSERT_EQ(err, nullptr);
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << Diags(resp.diagnostics);
  Value s = Dec("fw_lookup", resp.state);
  ASSERT_EQ(s.GetAttr("filter").Length(), 2u);
  for (const auto& f : s.GetAttr("filter").Elements()) {
    EXPECT_EQ(f.GetAttr("matches"), Value::Int64(3));
    EXPECT_EQ(f.GetAttr("values").IsNull(), f.GetAttr("name").AsString() == "a")
        << f.GetAttr("name").AsString();
  }
}

TEST_F(FrameworkE2ETest, ValidationReportsWithPaths) {
  struct Case {
    const char* name;
    const char* config;
    std::string want;
  };
  std::vector<Case> cases = {
      {"valid", R"({"one_a":"x"})", ""},
      {"membership", R"({"one_a":"x","mode":"c"})",
       "error: expected mode to be one of [a b], got c @.mode\n"},
      {"range with the last step as name", R"({"one_a":"x","level":9})",
       "error: expected level to be in the range (1 - 5), got 9 @.level\n"},
      {"conflict", R"({"one_a":"x","left":"l","right":"r"})",
       "error: Conflicting configuration arguments (\"left\": conflicts with right) @.left\n"},
      {"exactly one of, none", "{}",
       "error: Invalid combination of arguments (\"one_a\": one of `one_a,one_b` must be "
       "specified) @.one_a\n"
       "error: Invalid combination of arguments (\"one_b\": one of `one_a,one_b` must be "
       "specified) @.one_b\n"},
      {"exactly one of, both", R"({"one_a":"x","one_b":"y"})",
       "error: Invalid combination of arguments (\"one_a\": only one of `one_a,one_b` can be "
       "specified, "
       "but `one_a,one_b` were specified.) @.one_a\n"
       "error: Invalid combination of arguments (\"one_b\": only one of `one_a,one_b` can be "
       "specified, "
       "but `one_a,one_b` were specified.) @.one_b\n"},
      {"required with", R"({"one_a":"x","need_x":"1"})",
       "error: Missing required argument (\"need_x\": all of `need_x,need_y` must be specified) "
       "@.need_x\n"},
      {"deprecated", R"({"one_a":"x","old":"o"})",
       "warning: Argument is deprecated (use new) @.old\n"},
      {"max items", R"({"one_a":"x","items":["1","2","3"]})",
       "error: List longer than MaxItems (Attribute supports 2 item maximum, config has 3 "
       "declared) @.items\n"},
      {"nested path", R"({"one_a":"x","nested":[{"inner":"x"},{"inner":"y"}]})",
       "error: expected inner to be one of [x], got y @.nested[1].inner\n"},
  };
  for (const auto& c : cases) {
    Value cfg = V("fw_checks", c.config);
    auto [resp, err] = plugin_->ValidateResourceTypeConfig(
        {.type_name = "fw_checks", .config = Enc("fw_checks", cfg)});
    ASSERT_EQ(err, nullptr);
    EXPECT_EQ(Diags(resp.diagnostics), c.want) << c.name;
  }
}

TEST_F(FrameworkE2ETest, UnknownValuesAreNotJudged) {
  Value cfg = V("fw_checks", R"({"one_a":"x"})")
                  .WithAttr("mode", Value::Unknown(Type::String()))
                  .WithAttr("level", Value::Unknown(Type::Number()))
                  .WithAttr("left", Value::Unknown(Type::String()))
                  .WithAttr("right", Value::String("r"));
  auto [resp, err] = plugin_->ValidateResourceTypeConfig(
      {.type_name = "fw_checks", .config = Enc("fw_checks", cfg)});
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(Diags(resp.diagnostics), "");
}

TEST_F(FrameworkE2ETest, UnsetCollectionsStayNullThroughApplyAndRead) {
  const std::string t = "fw_shapes";
  Value null = Value::Null(TypeOf(t));
  struct Step {
    const char* name;
    const char* config;
    bool create = false;
  };
  // The platform answers every collection, empty where none was given; what the configuration
  // leaves out must stay null, what it sets empty when it creates the object must stay empty.
  std::vector<Step> steps = {
      {"nothing set", R"({"name":"n1"})"},
      {"blocks whose collections are unset",
       R"({"name":"n1","target":[{"host":"h"}],"pool":[{"host":"p"},{"host":"q"}]})"},
      {"collections set empty",
       R"({"name":"n1e","labels":{},"servers":[],"ports":[],
           "target":[{"host":"h","headers":{},"servers":[]}],"pool":[{"host":"p","tags":[]}]})",
       true},
  };
  Value state = null;
  std::string priv;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.create) state = null;
    Value config = V(t, step.config);
    Planned plan = Plan(t, state, config);
    ASSERT_FALSE(tf::HasError(plan.resp.diagnostics)) << Diags(plan.resp.diagnostics);
    auto applied = Apply(t, state, plan, config);
    ASSERT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
    Value after_apply = Dec(t, applied.new_state);
    auto read = Read(t, after_apply, applied.private_state);
    ASSERT_FALSE(tf::HasError(read.diagnostics)) << Diags(read.diagnostics);
    state = Dec(t, read.new_state);
    EXPECT_EQ(state, after_apply) << "the read changed the applied state";
    for (const char* k : {"labels", "servers", "ports"}) {
      EXPECT_EQ(state.GetAttr(k).IsNull(), config.GetAttr(k).IsNull()) << k;
    }
    for (const char* b : {"target", "pool"}) {
      Value want = config.GetAttr(b);
      Value got = state.GetAttr(b);
      ASSERT_EQ(got.Length(), want.Length()) << b;
      for (size_t i = 0; i < got.Length(); ++i) {
        for (const auto& [name, at] : got.Elements()[i].type().Attributes()) {
          if (!at.IsCollection()) continue;
          // Pool members are matched by host (a set's order is the framework's).
          Value w = want.Elements()[i];
          for (const auto& e : want.Elements()) {
            if (e.GetAttr("host") == got.Elements()[i].GetAttr("host")) w = e;
          }
          EXPECT_EQ(got.Elements()[i].GetAttr(name).IsNull(), w.GetAttr(name).IsNull())
              << b << "." << name;
        }
      }
    }
    Planned again = Plan(t, state, config);
    EXPECT_EQ(again.value, state) << "a plan after the apply is not empty";
    priv = read.private_state;
  }
  // Leaving out what was set empty plans no change, as the Go SDK plans it (a stored empty stays;
  // the host only warns about such a plan), rather than an update from empty to null.
  Value unset = V(t, R"({"name":"n1e","target":[{"host":"h","headers":{},"servers":[]}],
                         "pool":[{"host":"p","tags":[]}]})");
  Planned kept = Plan(t, state, unset, {"labels:", "ports:", "servers:"});
  EXPECT_EQ(kept.value, state);
}

TEST_F(FrameworkE2ETest, ImportedEmptyCollectionsStayNull) {
  const std::string t = "fw_shapes";
  auto [imported, ierr] = plugin_->ImportResourceState({.type_name = t, .id = "n2"});
  ASSERT_EQ(ierr, nullptr);
  ASSERT_EQ(imported.imported_resources.size(), 1u) << Diags(imported.diagnostics);
  const auto& ir = imported.imported_resources[0];
  for (const char* k : {"labels", "servers", "ports"}) {
    EXPECT_TRUE(Dec(t, ir.state).GetAttr(k).IsNull()) << "imported " << k;
  }
  auto read = Read(t, Dec(t, ir.state), ir.private_state);
  ASSERT_FALSE(tf::HasError(read.diagnostics)) << Diags(read.diagnostics);
  Value state = Dec(t, read.new_state);
  // An empty collection the platform answers stands for none: a configuration that leaves it out
  // plans no change.
  for (const char* k : {"labels", "servers", "ports"}) EXPECT_TRUE(state.GetAttr(k).IsNull()) << k;
  Planned plan = Plan(t, state, V(t, R"({"name":"n2"})"));
  ASSERT_FALSE(tf::HasError(plan.resp.diagnostics)) << Diags(plan.resp.diagnostics);
  EXPECT_EQ(plan.value, state);
  // The import marks its private data for the read that completes it, and the read clears it.
  EXPECT_NE(ir.private_state.find("_imported"), std::string::npos) << ir.private_state;
  EXPECT_EQ(read.private_state.find("_imported"), std::string::npos) << read.private_state;
}

// A module writes `= var.x` with `default = []` as often as it leaves an attribute out, and a
// Go SDK provider's diff sees a null and the zero value of the attribute's type as one value.
TEST_F(FrameworkE2ETest, NullAndTheZeroValueAreOneValueToAPlan) {
  const std::string t = "fw_shapes";
  // Every collection and every defaulted attribute written as its zero value, at the top and in
  // the blocks; `note` is the attribute the user then changes.
  auto zeros = [&](const std::string& name, const std::string& note) {
    return V(t, R"({"name":")" + name + R"(","labels":{},"servers":[],"ports":[],"region":"",
                    "weight":0,"enabled":false,"note":)" +
                    note + R"(,
                    "target":[{"host":"h","headers":{},"servers":[]}],
                    "pool":[{"host":"p","tags":[]}]})");
  };
  auto expect_no_difference = [&](const Value& state, const Value& config, const char* what) {
    Planned plan = Plan(t, state, config);
    ASSERT_FALSE(tf::HasError(plan.resp.diagnostics)) << what << Diags(plan.resp.diagnostics);
    EXPECT_EQ(plan.value, state) << what;
    EXPECT_TRUE(plan.resp.requires_replace.empty()) << what;
  };
  auto change_note = [&](const Value& state, const std::string& name) {
    Value config = zeros(name, R"("changed")");
    Planned plan = Plan(t, state, config);
    EXPECT_FALSE(plan.value == state) << "the note's change is planned";
    auto applied = Apply(t, state, plan, config);
    EXPECT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
    Value after = Dec(t, applied.new_state);
    EXPECT_EQ(after, plan.value) << "the apply stored what the plan planned";
    auto read = Read(t, after, applied.private_state);
    EXPECT_EQ(Dec(t, read.new_state), after) << "the read after the apply";
    expect_no_difference(after, config, "after the note's change");
  };

  // An import, then the read that completes it, as Terraform makes them.
  auto import_and_read = [&](const std::string& id) {
    auto [imported, ierr] = plugin_->ImportResourceState({.type_name = t, .id = id});
    EXPECT_EQ(ierr, nullptr);
    EXPECT_EQ(imported.imported_resources.size(), 1u) << Diags(imported.diagnostics);
    if (imported.imported_resources.size() != 1) return Value::Null(TypeOf(t));
    const auto& ir = imported.imported_resources[0];
    return Dec(t, Read(t, Dec(t, ir.state), ir.private_state).new_state);
  };

  {
    SCOPED_TRACE("an import whose platform holds empty collections and answers no defaults");
    Value state = import_and_read("z1");
    ASSERT_FALSE(state.IsNull());
    for (const char* k : {"labels", "servers", "ports", "region", "weight", "enabled", "note"}) {
      EXPECT_TRUE(state.GetAttr(k).IsNull()) << k;
    }
    expect_no_difference(state, V(t, R"({"name":"z1"})"), "left out");
    expect_no_difference(
        state, V(t, R"({"name":"z1","labels":{},"servers":[],"ports":[],"region":"","weight":0,
                        "enabled":false,"note":""})"),
        "written as zero values");
  }
  {
    SCOPED_TRACE("an object made without them");
    Value config = V(t, R"({"name":"z2","target":[{"host":"h"}],"pool":[{"host":"p"}],"rule":[],
                 "marker":[]})");
    Planned plan = Plan(t, Value::Null(TypeOf(t)), config);
    auto applied = Apply(t, Value::Null(TypeOf(t)), plan, config);
    ASSERT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
    Value state = Dec(t, applied.new_state);
    // The defaults were planned at the create, so they hold their zero values; the rest is null.
    EXPECT_EQ(state.GetAttr("weight"), Value::Int64(0));
    EXPECT_TRUE(state.GetAttr("note").IsNull());
    EXPECT_TRUE(state.GetAttr("labels").IsNull());
    expect_no_difference(state, zeros("z2", "null"), "collections written empty");
    expect_no_difference(state, zeros("z2", R"("")"), "and the note as the empty text");
    change_note(state, "z2");
  }
  {
    SCOPED_TRACE("an imported object, then a change of another attribute");
    Value state = import_and_read("z3");
    ASSERT_FALSE(state.IsNull());
    // Adding the blocks is a change; their empty collections then stay as the plan has them.
    Value config = zeros("z3", "null");
    Planned plan = Plan(t, state, config);
    auto applied = Apply(t, state, plan, config);
    ASSERT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
    Value after = Dec(t, applied.new_state);
    EXPECT_EQ(after, plan.value);
    change_note(after, "z3");
  }
}

// A value another resource of the same apply makes is unknown at plan: it is planned unknown,
// whatever a suppressor says of the placeholder, when the object is made and when it changes.
TEST_F(FrameworkE2ETest, ValuesUnknownAtPlanStayUnknown) {
  const std::string t = "fw_shapes";
  Value null = Value::Null(TypeOf(t));
  Value known = V(t, R"({"name":"u1","ports":[80,443],"note":"n",
                         "hops":[{"host":"a","weight":1},{"host":"b","weight":null}]})");
  const Value& hops = known.GetAttr("hops");
  Value at_plan =
      known.WithAttr("ports", Value::Unknown(Type::List(Type::Number())))
          .WithAttr("note", Value::Unknown(Type::String()))
          .WithAttr("hops",
                    Value::List(hops.type().ElementType(),
                                {hops.Elements()[0], Value::Unknown(hops.type().ElementType())}));
  Planned plan = Plan(t, null, at_plan);
  ASSERT_FALSE(tf::HasError(plan.resp.diagnostics)) << Diags(plan.resp.diagnostics);
  EXPECT_TRUE(plan.value.GetAttr("ports").IsUnknown());
  EXPECT_TRUE(plan.value.GetAttr("note").IsUnknown());
  ASSERT_EQ(plan.value.GetAttr("hops").Length(), 2u);
  EXPECT_EQ(plan.value.GetAttr("hops").Elements()[0], hops.Elements()[0]);
  EXPECT_TRUE(plan.value.GetAttr("hops").Elements()[1].IsUnknown()) << "an element unknown whole";
  Planned final_plan = Plan(t, null, known);
  EXPECT_EQ(Join(CheckFinalPlan(Block(t), plan.value, final_plan.value)), "");
  auto applied = Apply(t, null, final_plan, known);
  ASSERT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
  Value state = Dec(t, applied.new_state);
  // The same values unknown again in a change of the object.
  Planned change = Plan(t, state, at_plan);
  EXPECT_TRUE(change.value.GetAttr("ports").IsUnknown());
  EXPECT_TRUE(change.value.GetAttr("note").IsUnknown());
  // One port unknown in a list its suppressor takes in any order: planned as configured, the
  // known port would be [1] where the final plan, finding the same ports, keeps the stored
  // order. Only the whole list unknown holds for both.
  Value reordered =
      known.WithAttr("ports", Value::List(Type::Number(), {Value::Int64(443), Value::Int64(80)}));
  Value one_unknown = reordered.WithAttr(
      "ports", Value::List(Type::Number(), {Value::Int64(443), Value::Unknown(Type::Number())}));
  Planned partly = Plan(t, state, one_unknown);
  EXPECT_TRUE(partly.value.GetAttr("ports").IsUnknown());
  Planned final_reordered = Plan(t, state, reordered);
  EXPECT_EQ(final_reordered.value, state) << "the same ports in another order";
  EXPECT_EQ(Join(CheckFinalPlan(Block(t), partly.value, final_reordered.value)), "");
}

// The value with the part at `steps` (attribute names, element positions) unknown, as a value
// from a resource made in the same apply is at plan.
Value UnknownAt(const Value& v, const std::vector<std::string>& steps, size_t from = 0) {
  if (from == steps.size()) return Value::Unknown(v.type());
  const std::string& step = steps[from];
  if (v.type().IsObject()) return v.WithAttr(step, UnknownAt(v.GetAttr(step), steps, from + 1));
  if (v.type().IsMap()) {
    std::map<std::string, Value> entries;
    for (const auto& [k, e] : v.MapEntries()) entries.emplace(k, e);
    entries[step] = UnknownAt(entries[step], steps, from + 1);
    return Value::Map(v.type().ElementType(), std::move(entries));
  }
  std::vector<Value> elems = v.Elements();
  size_t i = std::stoul(step);
  elems.at(i) = UnknownAt(elems.at(i), steps, from + 1);
  return v.type().IsSet() ? Value::Set(v.type().ElementType(), std::move(elems))
                          : Value::List(v.type().ElementType(), std::move(elems));
}

// Lists a suppressor takes in any order (fw_orders) with values unknown at plan. A known list it
// judges the stored one in another order keeps the stored order, so the first plan shows each
// element with only its unknowns unknown wherever no value they take can meet that against what
// it shows, and the list as one unknown only where one can.
class OrderedListsE2ETest : public FrameworkE2ETest {
 protected:
  static constexpr const char* kT = "fw_orders";

  // `v` with the value at each path ("route.0.key") unknown.
  static Value WithUnknowns(Value v, const std::vector<std::string>& paths) {
    for (const auto& p : paths) {
      std::vector<std::string> steps;
      for (size_t start = 0;;) {
        size_t dot = p.find('.', start);
        steps.push_back(p.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
      }
      v = UnknownAt(v, steps);
    }
    return v;
  }
};

TEST_F(OrderedListsE2ETest, PlannedElementByElementUnlessAnOrderCouldMeetTheStoredOne) {
  const std::string stored3 =
      R"("route":[{"key":1,"weight":1,"zone":"a"},{"key":2,"weight":1,"zone":"a"},)"
      R"({"key":3,"weight":5,"zone":"b"}],"ports":[80,443],)"
      R"("pinned":[{"key":1,"weight":1},{"key":2,"weight":2}])";
  const std::string two = R"("route":[{"key":1,"weight":1,"zone":"a"},)"
                          R"({"key":2,"weight":1,"zone":"a"}],"ports":[80,443],)"
                          R"("pinned":[{"key":1,"weight":1}])";
  struct Case {
    std::string name;
    std::string stored;  // applied first; none for a create
    std::string config;  // known, as the final plan sees it
    std::vector<std::string> unknown;
    std::vector<std::string> others;  // other values the unknowns may take
    std::vector<std::string> whole;   // lists planned as one unknown
    bool replaces = false;
  };
  const std::vector<Case> cases = {
      {"a create",
       "",
       two,
       {"route.0.key", "ports.0", "pinned.0.key"},
       // The unknown key and port turn out those of the other element.
       {R"("route":[{"key":2,"weight":1,"zone":"a"},{"key":2,"weight":1,"zone":"a"}],)"
        R"("ports":[443,443],"pinned":[{"key":5,"weight":1}])"}},
      {"an element added",
       two,
       R"("route":[{"key":1,"weight":1,"zone":"a"},{"key":2,"weight":1,"zone":"a"},)"
       R"({"key":3,"weight":3}],"ports":[80,443,8080],"pinned":[{"key":1,"weight":1}])",
       {"route.2.key", "ports.2"},
       {R"("route":[{"key":1,"weight":1,"zone":"a"},{"key":2,"weight":1,"zone":"a"},)"
        R"({"key":1,"weight":3}],"ports":[80,443,80],"pinned":[{"key":1,"weight":1}])"}},
      {"the stored length, every known part as stored",
       stored3,
       stored3,
       {"route.0.key", "route.1.key", "ports.0", "ports.1", "pinned.0.key"},
       // The first two routes and the ports in another order, which the suppressor judges the
       // stored lists; then other keys and ports.
       {R"("route":[{"key":2,"weight":1,"zone":"a"},{"key":1,"weight":1,"zone":"a"},)"
        R"({"key":3,"weight":5,"zone":"b"}],"ports":[443,80],)"
        R"("pinned":[{"key":2,"weight":1},{"key":2,"weight":2}])",
        R"("route":[{"key":4,"weight":1,"zone":"a"},{"key":1,"weight":1,"zone":"a"},)"
        R"({"key":3,"weight":5,"zone":"b"}],"ports":[8080,80],)"
        R"("pinned":[{"key":3,"weight":1},{"key":2,"weight":2}])"}},
      {"the stored length, a known part not as stored",
       stored3,
       // The stored lists in another order, each with one value unknown at plan.
       R"("route":[{"key":2,"weight":1,"zone":"a"},{"key":1,"weight":1,"zone":"a"},)"
       R"({"key":3,"weight":5,"zone":"b"}],"ports":[443,80],)"
       R"("pinned":[{"key":2,"weight":2},{"key":1,"weight":1}])",
       {"route.0.key", "ports.1", "pinned.0.key"},
       {R"("route":[{"key":4,"weight":1,"zone":"a"},{"key":1,"weight":1,"zone":"a"},)"
        R"({"key":3,"weight":5,"zone":"b"}],"ports":[443,8080],)"
        R"("pinned":[{"key":9,"weight":2},{"key":1,"weight":1}])",
        R"("route":[{"key":1,"weight":1,"zone":"a"},{"key":1,"weight":1,"zone":"a"},)"
        R"({"key":3,"weight":5,"zone":"b"}],"ports":[443,443],)"
        R"("pinned":[{"key":1,"weight":2},{"key":1,"weight":1}])"},
       {"route", "ports", "pinned"}},
      {"a field that forces a replacement",
       stored3,
       stored3,
       {"route.2.zone"},
       {R"("route":[{"key":1,"weight":1,"zone":"a"},{"key":2,"weight":1,"zone":"a"},)"
        R"({"key":3,"weight":5,"zone":"c"}],"ports":[80,443],)"
        R"("pinned":[{"key":1,"weight":1},{"key":2,"weight":2}])"},
       {},
       true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "o" + std::to_string(++n);
    auto cfg = [&](const std::string& lists) {
      return V(kT, R"({"name":")" + name + "\"," + lists + "}");
    };
    Value state = Value::Null(TypeOf(kT));
    if (!c.stored.empty()) {
      Value first = cfg(c.stored);
      auto made = Apply(kT, state, Plan(kT, state, first), first);
      ASSERT_FALSE(tf::HasError(made.diagnostics)) << Diags(made.diagnostics);
      state = Dec(kT, made.new_state);
    }
    const Value config = cfg(c.config);
    const Value at_plan = WithUnknowns(config, c.unknown);
    Planned first = Plan(kT, state, at_plan);
    ASSERT_FALSE(tf::HasError(first.resp.diagnostics)) << Diags(first.resp.diagnostics);
    for (const char* l : {"route", "ports", "pinned"}) {
      bool whole = std::find(c.whole.begin(), c.whole.end(), l) != c.whole.end();
      if (whole) {
        EXPECT_TRUE(first.value.GetAttr(l).IsUnknown()) << l;
      } else {
        // Known where configured, unknown where configured unknown: stored elements as stored.
        EXPECT_EQ(first.value.GetAttr(l), at_plan.GetAttr(l))
            << l << ": " << first.value.GetAttr(l).String();
      }
    }
    EXPECT_EQ(first.resp.requires_replace.size(), c.replaces ? 1u : 0u);
    std::vector<Value> finals = {config};
    for (const auto& o : c.others) finals.push_back(cfg(o));
    for (const auto& f : finals) {
      Planned final_plan = Plan(kT, state, f);
      EXPECT_EQ(Join(CheckFinalPlan(Block(kT), first.value, final_plan.value)), "") << f.String();
      if (first.resp.requires_replace.empty()) {
        EXPECT_TRUE(final_plan.resp.requires_replace.empty()) << f.String();
      }
    }
    // Whichever comes, the apply settles: the next plan is empty.
    for (const auto& f : finals) {
      Planned final_plan = Plan(kT, state, f);
      if (!final_plan.resp.requires_replace.empty()) continue;
      Value after = state;
      if (!(final_plan.value == state)) {
        auto applied = Apply(kT, state, final_plan, f);
        ASSERT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
        after = Dec(kT, applied.new_state);
      }
      Value again = Plan(kT, after, f).value;
      EXPECT_EQ(again, after) << again.String();
    }
  }
}

// A computed rank the platform left out (null) and configured 0 reads alike to the suppressor,
// not to the diff: a known list the suppressor judges the stored one keeps the null, any other
// plans the 0, so only the whole list unknown holds.
TEST_F(OrderedListsE2ETest, AComputedNumbersNullIsNotItsZeroToTheFinalPlan) {
  Value state = V(kT, R"({"id":"order-r1","name":"r1",
                          "ranked":[{"key":1,"rank":null},{"key":2,"rank":7}]})");
  auto cfg = [&](int key) {
    return V(kT, R"({"name":"r1","ranked":[{"key":)" + std::to_string(key) +
                     R"(,"rank":0},{"key":2,"rank":7}]})");
  };
  Value at_plan = WithUnknowns(cfg(1), {"ranked.0.key"});
  Planned first = Plan(kT, state, at_plan,
                       {"ranked: attribute representing nested block must not be unknown itself"});
  EXPECT_TRUE(first.value.GetAttr("ranked").IsUnknown()) << first.value.String();
  for (int key : {1, 3}) {
    // Judged the stored list, the list keeps the stored rank's null under the configured 0.
    Planned final_plan = Plan(kT, state, cfg(key), {"ranked[0].rank: planned value null"});
    EXPECT_EQ(Join(CheckFinalPlan(Block(kT), first.value, final_plan.value)), "") << key;
  }
}

// A new member of a set of blocks with a computed field is planned with that field unknown, so
// it has no hash code to meet again after the apply: it keeps its nulls all the same.
TEST_F(FrameworkE2ETest, NewSetMemberWithAComputedFieldKeepsItsNulls) {
  const std::string t = "fw_shapes";
  Value config = V(t, R"({"name":"r1","rule":[{"name":"r"},{"name":"s","tags":[]}]})");
  Planned plan = Plan(t, Value::Null(TypeOf(t)), config);
  auto applied = Apply(t, Value::Null(TypeOf(t)), plan, config);
  ASSERT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
  Value state = Dec(t, applied.new_state);
  ASSERT_EQ(state.GetAttr("rule").Length(), 2u);
  for (const auto& m : state.GetAttr("rule").Elements()) {
    EXPECT_FALSE(m.GetAttr("uid").IsNull());
    EXPECT_EQ(m.GetAttr("tags").IsNull(), m.GetAttr("name").AsString() == "r")
        << m.GetAttr("name").AsString();
  }
  auto read = Read(t, state, applied.private_state);
  EXPECT_EQ(Dec(t, read.new_state), state);
  Planned again = Plan(t, state, config);
  EXPECT_EQ(again.value, state);
}

// Set members that were not wholly known at plan, paired with what they became (fw_pairing).

// A filter with a computed count is unknown in the data source's plan, and the read writes its
// unset text back as "": it is paired with its plan all the same, and keeps its unset values
// null. The text stays as read, since a data source's read restores no primitive's null.
TEST_F(FrameworkE2ETest, DataSourceMembersWithAnUnsetTextKeepTheirNulls) {
  const std::string t = "fw_pairing_lookup";
  Value cfg = V(t, R"({"query":"q","filter":[{"name":"a"},{"name":"b","values":[]},
                                             {"name":"c","label":"x","values":["v"]}]})");
  auto [resp, err] = plugin_->ReadDataSource({.type_name = t, .config = Enc(t, cfg)});
  ASSERT_EQ(err, nullptr);
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << Diags(resp.diagnostics);
  struct Want {
    bool values_null;
    const char* label;
    int64_t matches;
  };
  const std::map<std::string, Want> want = {
      {"a", {true, "", 0}}, {"b", {false, "", 0}}, {"c", {false, "x", 1}}};
  Value filters = Dec(t, resp.state).GetAttr("filter");
  ASSERT_EQ(filters.Length(), want.size());
  for (const auto& f : filters.Elements()) {
    const std::string name = f.GetAttr("name").AsString();
    ASSERT_TRUE(want.count(name)) << name;
    const Want& w = want.at(name);
    EXPECT_EQ(f.GetAttr("values").IsNull(), w.values_null) << name;
    EXPECT_EQ(f.GetAttr("label"), Value::String(w.label)) << name;
    EXPECT_EQ(f.GetAttr("matches"), Value::Int64(w.matches)) << name;
  }
}

// Two new members that differ only where one is unknown at plan (its port, which the platform
// fills with 443) each keep their own tags, whichever order their hash codes give them: the
// planned member that knows its port is paired first, so the other, which matches either new
// member through its unknown port, cannot take its place.
TEST_F(FrameworkE2ETest, NewSetMembersThatDifferOnlyWhereOneIsUnknownKeepTheirOwnNulls) {
  const std::string t = "fw_pairing";
  const Value null = Value::Null(TypeOf(t));
  struct Shape {
    const char* name;
    const char* with_port;  // the member's fields besides its name
    const char* without;
    bool with_port_tags_null;
    bool filled_tags_null;
  };
  const std::vector<Shape> shapes = {
      {"the member with a port sets its tags empty", R"(,"port":8080,"tags":[])", "", false, true},
      {"the member without a port sets its tags empty", R"(,"port":8080)", R"(,"tags":[])", true,
       false},
  };
  std::set<bool> orders;
  for (const auto& shape : shapes) {
    for (int i = 0; i < 40; ++i) {
      const std::string name = "p" + std::to_string(i);
      SCOPED_TRACE(std::string(shape.name) + ", " + name);
      Value config =
          V(t, R"({"name":")" + name + R"(","member":[{"name":")" + name + "\"" + shape.with_port +
                   R"(},{"name":")" + name + "\"" + shape.without + "}]}");
      Value state = CreateAndRead(t, config);
      const Value& members = state.GetAttr("member");
      ASSERT_EQ(members.Length(), 2u);
      for (const auto& m : members.Elements()) {
        const bool with_port = m.GetAttr("port") == Value::Int64(8080);
        EXPECT_TRUE(with_port || m.GetAttr("port") == Value::Int64(443)) << m.String();
        EXPECT_EQ(m.GetAttr("tags").IsNull(),
                  with_port ? shape.with_port_tags_null : shape.filled_tags_null)
            << m.String();
      }
      orders.insert(members.Elements()[0].GetAttr("port") == Value::Int64(8080));
    }
  }
  EXPECT_EQ(orders.size(), 2u) << "the names give the members both orders";
}

// Two new members where the one that knows fewer fields fits both applied members: the one
// made from `{f 5, tags []}` fits the plan `{g 8, h 9, f unknown}` too (its tags empty as the
// other's null), so taking the first fit would leave the other applied member with no plan.
// Every applied member is paired, each with its own nulls, whichever order the hash codes give.
TEST_F(FrameworkE2ETest, EveryNewSetMemberIsPairedWhereOnlyOnePairingFitsAll) {
  const std::string t = "fw_fills";
  const Value null = Value::Null(TypeOf(t));
  std::set<bool> orders;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "n" + std::to_string(i);
    SCOPED_TRACE(name);
    Value config = V(t, R"({"name":")" + name + R"(","member":[{"name":")" + name +
                            R"(","g":8,"h":9},{"name":")" + name + R"(","f":5,"tags":[]}]})");
    Value state = CreateAndRead(t, config);
    const Value& members = state.GetAttr("member");
    ASSERT_EQ(members.Length(), 2u);
    for (const auto& m : members.Elements()) {
      const bool made_with_f = m.GetAttr("f") == Value::Int64(5);
      EXPECT_TRUE(made_with_f || m.GetAttr("f") == Value::Int64(7)) << m.String();
      EXPECT_EQ(m.GetAttr("tags").IsNull(), !made_with_f) << m.String();
    }
    orders.insert(members.Elements()[0].GetAttr("f") == Value::Int64(5));
  }
  EXPECT_EQ(orders.size(), 2u) << "the names give the members both orders";
}

// Members of one name in every pattern of unset fields: member p sets the fields of its bits
// (f 1, g 2, h 4 where set, the platform's 7, 8, 9 where not) and tags empty where p is even, so
// an applied member fits the plan of every pattern within its own, and only pairing each with
// its own plan pairs them all.
TEST_F(FrameworkE2ETest, NewSetMembersInManyPatternsOfUnsetFieldsAreEachPairedWithTheirOwn) {
  const std::string t = "fw_fills";
  const Value null = Value::Null(TypeOf(t));
  const char* fields[] = {"f", "g", "h"};
  const int set_values[] = {1, 2, 4};
  const int filled[] = {7, 8, 9};
  std::string members;
  for (int p = 0; p < 8; ++p) {
    members += std::string(p ? "," : "") + R"({"name":"n")";
    for (int b = 0; b < 3; ++b) {
      if (p & (1 << b))
        members += ",\"" + std::string(fields[b]) + "\":" + std::to_string(set_values[b]);
    }
    if (p % 2 == 0) members += R"(,"tags":[])";
    members += "}";
  }
  Value config = V(t, R"({"name":"patterns","member":[)" + members + "]}");
  Value state = CreateAndRead(t, config);
  ASSERT_EQ(state.GetAttr("member").Length(), 8u);
  std::set<int> seen;
  for (const auto& m : state.GetAttr("member").Elements()) {
    int p = 0;
    for (int b = 0; b < 3; ++b) {
      const Value& f = m.GetAttr(fields[b]);
      if (f == Value::Int64(set_values[b])) {
        p |= 1 << b;
      } else {
        EXPECT_EQ(f, Value::Int64(filled[b])) << m.String();
      }
    }
    seen.insert(p);
    EXPECT_EQ(m.GetAttr("tags").IsNull(), p % 2 == 1) << m.String();
  }
  EXPECT_EQ(seen.size(), 8u);
}

// The numbered members' configuration: one name, and for each member its numbers set (to a
// value of its own, or what the platform fills) or left unset, and its tags.
std::string NumberedConfig(const std::string& name,
                           const std::vector<std::pair<std::map<int, int>, bool>>& members) {
  std::string out = R"({"name":")" + name + R"(","member":[)";
  for (size_t i = 0; i < members.size(); ++i) {
    out += std::string(i ? "," : "") + R"({"name":")" + name + "\"";
    for (const auto& [k, v] : members[i].first) {
      out += ",\"n" + std::to_string(k) + "\":" + std::to_string(v);
    }
    if (members[i].second) out += R"(,"tags":[])";
    out += "}";
  }
  return out + "]}";
}

// Members of one name whose numbers are each unset or set to what the platform fills: every
// applied member fits every plan, and each takes one of its own, so every member keeps the null
// tags its plan holds (one left without a plan keeps the empty tags the platform wrote).
TEST_F(FrameworkE2ETest, NewSetMembersThatEachFitEveryPlanAreAllPaired) {
  const std::string t = "fw_numbered";
  std::vector<std::pair<std::map<int, int>, bool>> members;
  for (int p = 0; p < 64; ++p) {
    std::map<int, int> set;
    for (int k = 1; k <= 6; ++k) {
      if (p & (1 << (k - 1))) set[k] = 10 + k;
    }
    members.push_back({set, false});
  }
  Value state = CreateAndRead(t, V(t, NumberedConfig("dense", members)));
  ASSERT_EQ(state.GetAttr("member").Length(), 64u);
  std::set<std::string> serials;
  for (const auto& m : state.GetAttr("member").Elements()) {
    EXPECT_TRUE(m.GetAttr("tags").IsNull()) << m.String();
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(m.GetAttr("n" + std::to_string(k)), Value::Int64(10 + k)) << m.String();
    }
    serials.insert(m.GetAttr("serial").String());
  }
  EXPECT_EQ(serials.size(), 64u);
}

// Among plans that fit every applied member (n1 unset, fewer unknown fields), eight fit only the
// member made from them (n1 set to a value of its own, n2 to n6 unset). The plans that fit all
// are preferred, so the members taking them first would leave as many members without a plan:
// only moving each member with a value of its own to its own plan pairs them all. Each keeps its
// own tags, null for the first plans and empty for the eight, in the orders several names give.
TEST_F(FrameworkE2ETest, NewSetMembersThatFitOnlyTheirOwnPlanAreAllPairedAmongPlansThatFitAll) {
  const std::string t = "fw_numbered";
  std::vector<std::pair<std::map<int, int>, bool>> members;
  for (int p = 1; p < 32; ++p) {
    std::map<int, int> set;
    for (int k = 2; k <= 6; ++k) {
      if (p & (1 << (k - 2))) set[k] = 10 + k;
    }
    members.push_back({set, false});
  }
  for (int v = 1; v <= 8; ++v) members.push_back({{{1, v}}, true});
  for (int i = 0; i < 5; ++i) {
    const std::string name = "own" + std::to_string(i);
    SCOPED_TRACE(name);
    Value state = CreateAndRead(t, V(t, NumberedConfig(name, members)));
    ASSERT_EQ(state.GetAttr("member").Length(), members.size());
    std::set<std::string> own;
    for (const auto& m : state.GetAttr("member").Elements()) {
      const bool filled = m.GetAttr("n1") == Value::Int64(11);
      if (!filled) own.insert(m.GetAttr("n1").String());
      EXPECT_EQ(m.GetAttr("tags").IsNull(), filled) << m.String();
    }
    EXPECT_EQ(own.size(), 8u);
  }
}

// An optional set of blocks whose only field is computed: the configured `marker {}` hashes as
// the stored member with its computed field does, so nothing is planned after the apply.
TEST_F(FrameworkE2ETest, OptionalSetOfComputedOnlyBlocksPlansNothingAfterItsApply) {
  const std::string t = "fw_shapes";
  Value config = V(t, R"({"name":"m1","marker":[{}]})");
  Planned plan = Plan(t, Value::Null(TypeOf(t)), config);
  auto applied = Apply(t, Value::Null(TypeOf(t)), plan, config);
  ASSERT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
  Value state = Dec(t, applied.new_state);
  ASSERT_EQ(state.GetAttr("marker").Length(), 1u);
  EXPECT_EQ(state.GetAttr("marker").Elements()[0].GetAttr("uid"), Value::String("marker-1"));
  Planned again = Plan(t, state, config);
  EXPECT_EQ(again.value, state);
}

// A member not wholly known at plan has no hash code yet: once known it may be a stored member,
// whose nulls the final plan keeps for the configured zero values, or a new one, which takes
// them. The first plan holds for both, at the top and in a nested set.
TEST_F(FrameworkE2ETest, SetMemberNotWhollyKnownAtPlanHoldsWhateverItTurnsOutToBe) {
  const std::string t = "fw_pools";
  Value null = Value::Null(TypeOf(t));
  Value made_config = V(
      t,
      R"({"name":"m1","member":[{"name":"a","percent":50,"check":[{"path":"/x","interval":5}]}]})");
  Planned made_plan = Plan(t, null, made_config);
  auto made = Apply(t, null, made_plan, made_config);
  ASSERT_FALSE(tf::HasError(made.diagnostics)) << Diags(made.diagnostics);
  Value stored = Dec(t, made.new_state);
  const Value& stored_member = stored.GetAttr("member").Elements()[0];
  ASSERT_TRUE(stored_member.GetAttr("hostname").IsNull());
  ASSERT_TRUE(stored_member.GetAttr("liveness").IsNull());
  ASSERT_EQ(stored_member.GetAttr("uid"), Value::String("uid-a"));

  struct Case {
    const char* name;
    const char* config;
    std::vector<std::string> unknown;
    bool stays;  // the member turns out to be the stored one
  };
  const std::vector<Case> cases = {
      {"the stored member",
       R"({"name":"m1","member":[{"name":"a","hostname":"","liveness":[],"percent":50,
           "check":[{"path":"/x","interval":5}]}]})",
       {"member", "0", "percent"},
       true},
      {"a new member",
       R"({"name":"m1","member":[{"name":"a","hostname":"","liveness":[],"percent":60,
           "check":[{"path":"/x","interval":5}]}]})",
       {"member", "0", "percent"},
       false},
      {"the stored nested member",
       R"({"name":"m1","member":[{"name":"a","percent":50,
           "check":[{"path":"/x","note":"","interval":5}]}]})",
       {"member", "0", "check", "0", "interval"},
       true},
      {"a new nested member",
       R"({"name":"m1","member":[{"name":"a","percent":50,
           "check":[{"path":"/x","note":"","interval":7}]}]})",
       {"member", "0", "check", "0", "interval"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value known = V(t, c.config);
    Planned first = Plan(t, stored, UnknownAt(known, c.unknown));
    ASSERT_FALSE(tf::HasError(first.resp.diagnostics)) << Diags(first.resp.diagnostics);
    Planned final_plan = Plan(t, stored, known);
    EXPECT_EQ(Join(CheckFinalPlan(Block(t), first.value, final_plan.value)), "");
    EXPECT_EQ(final_plan.value == stored, c.stays);
    auto applied = Apply(t, stored, final_plan, known);
    ASSERT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
    Value after = Dec(t, applied.new_state);
    EXPECT_EQ(Dec(t, Read(t, after, applied.private_state).new_state), after);
    EXPECT_EQ(Plan(t, after, known).value, after) << "the next plan is empty";
    // Back to the stored object for the next case.
    if (!(after == stored)) {
      Planned back = Plan(t, after, made_config);
      auto restored = Apply(t, after, back, made_config);
      ASSERT_FALSE(tf::HasError(restored.diagnostics)) << Diags(restored.diagnostics);
      stored = Dec(t, restored.new_state);
    }
  }
}

// A map value unknown at plan is the configuration's, whatever a suppressor would say of the
// placeholder: it stays unknown, and the final plan agrees with it whichever value it takes.
TEST_F(FrameworkE2ETest, AnUnknownMapValueIsNoSuppressorsToJudge) {
  const std::string t = "fw_pools";
  Value null = Value::Null(TypeOf(t));
  Value made = V(t, R"({"name":"h1","headers":{"a":"1"}})");
  auto applied = Apply(t, null, Plan(t, null, made), made);
  ASSERT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
  Value state = Dec(t, applied.new_state);
  Planned first = Plan(t, state, UnknownAt(made, {"headers", "a"}));
  const Value* a = first.value.GetAttr("headers").FindKey("a");
  EXPECT_TRUE(a && a->IsUnknown()) << first.value.GetAttr("headers").String();
  for (const char* value : {"1", "2"}) {
    Value known = V(t, std::string(R"({"name":"h1","headers":{"a":")") + value + R"("}})");
    EXPECT_EQ(Join(CheckFinalPlan(Block(t), first.value, Plan(t, state, known).value)), "")
        << value;
  }
}

// An optional text the platform fills, written as the empty text (a module's `= var.x` with
// `default = ""`), is no value at all: the platform's stands, at the top and in a block. False
// and 0 are settings all the same, and a default written as its zero value is planned.
TEST_F(FrameworkE2ETest, EmptyTextOfAnOptionalComputedAttributeIsNoValue) {
  const std::string t = "fw_pools";
  Value null = Value::Null(TypeOf(t));
  auto config = [&](const std::string& name, const std::string& label, const std::string& alias,
                    const std::string& more = "") {
    return V(t, R"({"name":")" + name + R"(","label":)" + label + R"(,"site":[{"alias":)" + alias +
                    R"(,"port":1}])" + more + "}");
  };
  auto apply = [&](const Value& prior, const Value& cfg) {
    Planned plan = Plan(t, prior, cfg);
    auto applied = Apply(t, prior, plan, cfg);
    EXPECT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
    return Dec(t, applied.new_state);
  };
  auto expect_no_change = [&](const Value& state, const Value& cfg, const char* what) {
    Planned plan = Plan(t, state, cfg);
    EXPECT_EQ(plan.value, state) << what;
    EXPECT_TRUE(plan.resp.requires_replace.empty()) << what;
  };
  auto alias = [](const Value& state) {
    return state.GetAttr("site").Elements()[0].GetAttr("alias");
  };

  Value empty = config("e1", R"("")", R"("")");
  Planned create = Plan(t, null, empty);
  EXPECT_TRUE(create.value.GetAttr("label").IsUnknown());
  EXPECT_TRUE(alias(create.value).IsUnknown());
  Value state = apply(null, empty);
  EXPECT_EQ(state.GetAttr("label"), Value::String("label-e1"));
  EXPECT_EQ(alias(state), Value::String("alias-0"));
  expect_no_change(state, empty, "after the create");

  state = apply(state, config("e1", R"("mine")", R"("own")"));
  EXPECT_EQ(state.GetAttr("label"), Value::String("mine"));
  EXPECT_EQ(alias(state), Value::String("own"));
  expect_no_change(state, empty, "set, then written empty");
  expect_no_change(state, config("e1", "null", "null"), "set, then left out");

  {
    SCOPED_TRACE("an import, planned with the texts written empty");
    auto [imported, ierr] = plugin_->ImportResourceState({.type_name = t, .id = "e2"});
    ASSERT_EQ(ierr, nullptr);
    ASSERT_EQ(imported.imported_resources.size(), 1u) << Diags(imported.diagnostics);
    const auto& ir = imported.imported_resources[0];
    Value read = Dec(t, Read(t, Dec(t, ir.state), ir.private_state).new_state);
    EXPECT_EQ(read.GetAttr("label"), Value::String("label-e2"));
    expect_no_change(read, config("e2", R"("")", R"("")", R"(,"size":5)"), "after the import");
  }

  // An optional and computed bool and number written false and 0 over true and 60 are changes.
  Value set = apply(state, config("e1", R"("")", R"("")", R"(,"lock":true,"timeout":60)"));
  ASSERT_EQ(set.GetAttr("lock"), Value::Bool(true));
  Value cleared_config = config("e1", R"("")", R"("")", R"(,"lock":false,"timeout":0)");
  Planned cleared = Plan(t, set, cleared_config);
  EXPECT_EQ(cleared.value.GetAttr("lock"), Value::Bool(false));
  EXPECT_EQ(cleared.value.GetAttr("timeout"), Value::Int64(0));
  Value after = apply(set, cleared_config);
  EXPECT_EQ(after.GetAttr("lock"), Value::Bool(false));
  expect_no_change(after, cleared_config, "after the bool and number are cleared");

  // A default written as its zero value is that value, on create and over the default.
  Value zero_size = config("e3", R"("")", R"("")", R"(,"size":0)");
  EXPECT_EQ(Plan(t, null, zero_size).value.GetAttr("size"), Value::Int64(0));
  Value sized = apply(null, config("e3", R"("")", R"("")"));
  EXPECT_EQ(sized.GetAttr("size"), Value::Int64(5));
  EXPECT_EQ(Plan(t, sized, zero_size).value.GetAttr("size"), Value::Int64(0));
}

TEST_F(FrameworkE2ETest, ComputedSetKeepsEveryDistinctElementAndUnsetMapStaysNull) {
  Value cfg = V("fw_listing", "{}");
  auto [resp, err] =
      plugin_->ReadDataSource({.type_name = "fw_listing", .config = Enc("fw_listing", cfg)});
  ASSERT_EQ(err, nullptr);
  ASSERT_FALSE(tf::HasError(resp.diagnostics)) << Diags(resp.diagnostics);
  Value s = Dec("fw_listing", resp.state);
  std::vector<std::string> names;
  for (const auto& z : s.GetAttr("zones").Elements()) names.push_back(z.GetAttr("name").AsString());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CET", "EST", "UTC"}));
  EXPECT_TRUE(s.GetAttr("filters").IsNull());
}

TEST_F(FrameworkE2ETest, NestedBlocksCarryTheirAttributesDescription) {
  std::map<std::string, const tf::NestedBlock*> blocks;
  for (const auto& nb : Block("fw_shapes").block_types) blocks[nb.type_name] = &nb;
  ASSERT_TRUE(blocks.count("target") && blocks.count("pool"));
  EXPECT_EQ(blocks["target"]->block.description, "Where the traffic goes.");
  EXPECT_FALSE(blocks["target"]->block.deprecated);
  EXPECT_EQ(blocks["pool"]->block.description, "");
  EXPECT_TRUE(blocks["pool"]->block.deprecated);
}

TEST_F(FrameworkE2ETest, NumbersAreRefusedRatherThanChanged) {
  auto range = [](const std::string& key, const std::string& got, const std::string& at) {
    return "error: Incorrect attribute value type (\"" + key +
           "\": expected an integer from -9223372036854775808 to 9223372036854775807, got " + got +
           ") @" + at + "\n";
  };
  struct Case {
    const char* name;
    const char* config;
    std::string want;
  };
  std::vector<Case> cases = {
      {"largest", R"({"one_a":"x","count":9223372036854775807})", ""},
      {"smallest", R"({"one_a":"x","count":-9223372036854775808})", ""},
      {"one past the largest", R"({"one_a":"x","count":9223372036854775808})",
       range("count", "9223372036854775808", ".count")},
      {"1e20", R"({"one_a":"x","count":1e20})", range("count", "100000000000000000000", ".count")},
      {"1e400", R"({"one_a":"x","count":1e400})", range("count", "1e+400", ".count")},
      {"-1e400", R"({"one_a":"x","count":-1e400})", range("count", "-1e+400", ".count")},
      {"a fraction", R"({"one_a":"x","count":1.5})",
       "error: Incorrect attribute value type (\"count\": expected an integer, got 1.5) @.count\n"},
      {"list elements", R"({"one_a":"x","widths":[1e400,-1e400,1e19,7]})",
       range("widths.0", "1e+400", ".widths[0]") + range("widths.1", "-1e+400", ".widths[1]") +
           range("widths.2", "10000000000000000000", ".widths[2]")},
      {"a float past a double", R"({"one_a":"x","ratio":1e400})",
       "error: Incorrect attribute value type (\"ratio\": expected a number within the range of "
       "a 64-bit float, got 1e+400) @.ratio\n"},
  };
  for (const auto& c : cases) {
    Value cfg = V("fw_checks", c.config);
    auto [resp, err] = plugin_->ValidateResourceTypeConfig(
        {.type_name = "fw_checks", .config = Enc("fw_checks", cfg)});
    ASSERT_EQ(err, nullptr);
    EXPECT_EQ(Diags(resp.diagnostics), c.want) << c.name;
  }
  // A value unknown at validation is judged by the plan, before any apply.
  Value cfg = V("fw_checks", R"({"one_a":"x","count":1e20})");
  Planned plan = Plan("fw_checks", Value::Null(TypeOf("fw_checks")), cfg);
  EXPECT_EQ(Diags(plan.resp.diagnostics), range("count", "100000000000000000000", ".count"));
}

// Blocks of a name and a set of members, compared in any order, which the platform answers in
// an order of its own (fw_teams), in process and through the test host. The apply answers the
// plan's list where the comparison finds the platform's the same, and a read keeps it; where the
// platform holds other blocks, the answer is the platform's list, each block as it holds it,
// never one block's name with another's members.
class OrderBlindBlocksE2ETest : public FrameworkE2ETest,
                                public ::testing::WithParamInterface<bool> {
 protected:
  static constexpr const char* kT = "fw_teams";
  void SetUp() override { in_process_ = GetParam(); }

  Value Teams(const std::string& name, const std::string& teams) {
    return V(kT, R"({"name":")" + name + R"(","team":)" + teams + "}");
  }
  // The members of each answered team, by name.
  static std::map<std::string, std::set<int64_t>> Members(const Value& state) {
    std::map<std::string, std::set<int64_t>> out;
    for (const auto& t : state.GetAttr("team").Elements()) {
      auto& members = out[t.GetAttr("name").AsString()];
      for (const auto& m : t.GetAttr("members").Elements()) {
        members.insert(m.AsNumber().ToInt64().value);
      }
    }
    return out;
  }
};

TEST_P(OrderBlindBlocksE2ETest, AnsweredInAnotherOrderKeepsThePlannedBlocksWhole) {
  const std::string name = GetParam() ? "in-process" : "test-host";
  const std::vector<std::string> lives = {
      R"([{"name":"a","members":[1]},{"name":"b","members":[2]}])",
      // A block added, then a member of one changed: the platform's order again differs.
      R"([{"name":"a","members":[1]},{"name":"b","members":[2]},{"name":"c","members":[3]}])",
      R"([{"name":"a","members":[1]},{"name":"b","members":[2,5]},{"name":"c","members":[3]}])",
  };
  Value state = Value::Null(TypeOf(kT));
  for (const auto& teams : lives) {
    SCOPED_TRACE(teams);
    const Value config = Teams(name, teams);
    Planned plan = Plan(kT, state, config);
    ASSERT_FALSE(tf::HasError(plan.resp.diagnostics)) << Diags(plan.resp.diagnostics);
    // The harness's check: every value the plan knew is the one answered.
    auto applied = Apply(kT, state, plan, config);
    ASSERT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
    state = Dec(kT, applied.new_state);
    EXPECT_EQ(state.GetAttr("team"), config.GetAttr("team")) << state.String();
    Value read = Dec(kT, Read(kT, state, applied.private_state).new_state);
    EXPECT_EQ(read, state) << "the read after the apply: " << read.String();
    EXPECT_EQ(Plan(kT, read, config).value, read) << "the next plan";
  }

  // The platform adds a member to the team "grow": its list is not the plan's, and the answer is
  // that list whole.
  const Value config = Teams(name, R"([{"name":"a","members":[1]},{"name":"grow","members":[4]}])");
  Planned plan = Plan(kT, state, config);
  auto applied = ApplyUnchecked(kT, state, plan, config);
  ASSERT_FALSE(tf::HasError(applied.diagnostics)) << Diags(applied.diagnostics);
  const Value answered = Dec(kT, applied.new_state);
  EXPECT_EQ(answered.GetAttr("team").Length(), 2u);
  EXPECT_EQ(answered.GetAttr("team").Elements().at(0).GetAttr("name"), Value::String("grow"));
  EXPECT_EQ(Members(answered),
            (std::map<std::string, std::set<int64_t>>{{"a", {1}}, {"grow", {4, 99}}}));
  Value read = Dec(kT, Read(kT, answered, applied.private_state).new_state);
  EXPECT_EQ(read, answered) << read.String();
}

INSTANTIATE_TEST_SUITE_P(Serving, OrderBlindBlocksE2ETest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "InProcess" : "TestHost");
                         });

}  // namespace
}  // namespace sdk::framework_tests
