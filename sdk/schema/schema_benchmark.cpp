// The framework's hot paths on large inputs: planning a resource with a 5,000-element nested
// list (decode, plan, CustomizeDiff, encode), answering the schema of a provider with 5,000
// attributes from cold declarations, writing and reading private data that holds an 18.7 MB
// indented JSON text, reading that text as a document, and the apply of a set whose new members
// each have a computed field the platform fills (the null keeping pairs each with its plan).
#include <algorithm>
#include <functional>

#include <benchmark/benchmark.h>

#include "base/json/json.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/grpc_provider.h"
#include "sdk/schema/internal.h"
#include "sdk/schema/nullness.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/values/codec.h"

namespace sdk::schema {
namespace {

using values::Type;
using values::Value;
namespace tf = ::sdk::tfprotov5;

std::shared_ptr<Resource> RuleTree() {
  Resource child{.Schema = {{"k", {.Type = TypeString, .Required = true}},
                            {"v", {.Type = TypeString, .Optional = true}}}};
  Resource rule{.Schema = {
                    {"name", {.Type = TypeString, .Required = true}},
                    {"weight", {.Type = TypeInt, .Optional = true, .Default = 1}},
                    {"uid", {.Type = TypeString, .Computed = true}},
                    {"children", {.Type = TypeList, .Optional = true, .Elem = child}},
                }};
  return std::make_shared<Resource>(Resource{
      .Schema = {{"name", {.Type = TypeString, .Required = true}},
                 {"version", {.Type = TypeInt, .Computed = true}},
                 {"rule", {.Type = TypeList, .Optional = true, .Elem = rule}}},
      .CustomizeDiff = [](const base::Context&, ResourceDiff* d, const std::any&) -> base::error {
        if (d->HasChange("rule")) return d->SetNewComputed("version");
        return nullptr;
      },
  });
}

// Builds "<prefix><n>" (GCC 12 warns falsely about "literal" + std::string at -O3).
std::string Name(const char* prefix, int n) {
  std::string out(prefix);
  out.append(std::to_string(n));
  return out;
}

Value Tree(const Type& type, int n, bool with_uids, const std::string& changed) {
  const Type& rule_t = type.AttributeType("rule")->ElementType();
  const Type& child_t = rule_t.AttributeType("children")->ElementType();
  std::vector<Value> rules;
  rules.reserve(n);
  for (int i = 0; i < n; ++i) {
    std::vector<Value> children;
    for (int j = 0; j < 2; ++j) {
      children.push_back(
          Value::ObjectOfType(child_t, {Value::String(Name("k", j)), Value::String(Name("v", i))}));
    }
    std::string name = Name("rule-", i);
    if (i == n / 2) name += changed;
    rules.push_back(Value::ObjectOfType(
        rule_t, {Value::List(child_t, std::move(children)), Value::String(name),
                 with_uids ? Value::String(Name("u", i)) : Value::Null(Type::String()),
                 with_uids ? Value::Int64(1) : Value::Null(Type::Number())}));
  }
  return Value::Object({{"id", with_uids ? Value::String("tree") : Value::Null(Type::String())},
                        {"name", Value::String("tree")},
                        {"rule", Value::List(rule_t, std::move(rules))},
                        {"version", with_uids ? Value::Int64(3) : Value::Null(Type::Number())}});
}

void BM_PlanNestedList5000(benchmark::State& state) {
  auto r = RuleTree();
  auto p = std::make_shared<Provider>(Provider{.ResourcesMap = {{"tree", r}}});
  auto server = NewGRPCProviderServer(p);
  Type type = r->ImpliedType();
  Value prior = Tree(type, 5000, true, "");
  Value config = Tree(type, 5000, false, "-changed");
  tf::PlanResourceChangeRequest req;
  req.type_name = "tree";
  req.prior_state = tf::DynamicValue::Msgpack(
      values::EncodeMsgpack(prior, type, values::MsgpackNumbers::AsHost).value);
  req.config = tf::DynamicValue::Msgpack(
      values::EncodeMsgpack(config, type, values::MsgpackNumbers::AsHost).value);
  req.proposed_new_state = req.config;
  for (auto _ : state) {
    auto resp = server->PlanResourceChange(base::Background(), req);
    if (tf::HasError(resp.diagnostics)) state.SkipWithError("plan failed");
    benchmark::DoNotOptimize(resp.planned_state.msgpack.data());
  }
}
BENCHMARK(BM_PlanNestedList5000)->Unit(benchmark::kMillisecond);

std::shared_ptr<Provider> Wide(int attributes) {
  auto p = std::make_shared<Provider>();
  int per_resource = 50;
  for (int r = 0; r * per_resource < attributes; ++r) {
    auto res = std::make_shared<Resource>();
    for (int a = 0; a < per_resource; ++a) {
      Schema s{.Type = a % 3 == 0 ? TypeString : (a % 3 == 1 ? TypeInt : TypeBool),
               .Optional = true,
               .Description = "attribute number " + std::to_string(a)};
      res->Schema.emplace(Name("attr_", a), std::move(s));
    }
    p->ResourcesMap.emplace(Name("wide_", r), std::move(res));
  }
  return p;
}

void BM_SchemaResponse5000Attributes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto p = Wide(5000);
    auto server = NewGRPCProviderServer(p);
    state.ResumeTiming();
    auto resp = server->GetProviderSchema(base::Background(), {});
    benchmark::DoNotOptimize(resp.resource_schemas.size());
  }
}
BENCHMARK(BM_SchemaResponse5000Attributes)->Unit(benchmark::kMillisecond);

// A caching rule tree as a configuration holds it: four levels of eight children under the
// default rule, each with a path criterion and ten caching behaviours, indented (4,681 rules,
// 18.7 MB, a quote every few bytes).
std::string CachingTreeText() {
  using J = base::json::Value;
  auto rule = [](const std::string& name) {
    std::string path = "/" + name;
    std::replace(path.begin(), path.end(), '.', '/');
    J r = J::Object{};
    r["name"] = name;
    r["options"] = J::Object{};
    r["criteriaMustSatisfy"] = "all";
    J criterion = J::Object{};
    criterion["name"] = "path";
    criterion["options"]["matchOperator"] = "MATCHES_ONE_OF";
    criterion["options"]["values"] = J::Array{J(path + "/*")};
    criterion["options"]["matchCaseSensitive"] = false;
    r["criteria"] = J::Array{std::move(criterion)};
    J::Array behaviors;
    for (int b = 0; b < 10; ++b) {
      J beh = J::Object{};
      beh["name"] = "caching";
      beh["options"]["behavior"] = "MAX_AGE";
      beh["options"]["mustRevalidate"] = false;
      beh["options"]["ttl"] = Name("", b + 1) + "d";
      beh["options"]["defaultTtl"] = "1h";
      behaviors.push_back(std::move(beh));
    }
    r["behaviors"] = std::move(behaviors);
    return r;
  };
  std::function<void(J&, int, const std::string&)> grow = [&](J& parent, int depth,
                                                              const std::string& path) {
    if (depth == 4) return;
    J::Array children;
    for (int i = 0; i < 8; ++i) {
      std::string name = path + "." + std::to_string(i);
      J child = rule(name);
      grow(child, depth + 1, name);
      children.push_back(std::move(child));
    }
    parent["children"] = std::move(children);
  };
  J root = rule("default");
  grow(root, 0, "r");
  J doc = J::Object{};
  doc["rules"] = std::move(root);
  return base::json::MarshalIndent(doc, "", "  ").value;
}

detail::PrivateData TreePrivate() {
  detail::PrivateData p;
  p.new_extra.emplace("rules", Value::String(CachingTreeText()));
  return p;
}

void BM_EncodePrivateTree(benchmark::State& state) {
  const detail::PrivateData p = TreePrivate();
  for (auto _ : state) {
    std::string bytes = detail::EncodePrivate(p);
    benchmark::DoNotOptimize(bytes.data());
  }
  const size_t text = p.new_extra.at("rules").AsString().size();
  state.SetBytesProcessed(int64_t(text) * state.iterations());
  state.counters["escapes"] = double(detail::EncodePrivate(p).size() - text);
}
BENCHMARK(BM_EncodePrivateTree)->Unit(benchmark::kMillisecond);

void BM_DecodePrivateTree(benchmark::State& state) {
  const std::string bytes = detail::EncodePrivate(TreePrivate());
  for (auto _ : state) {
    detail::PrivateData p = detail::DecodePrivate(bytes);
    if (p.new_extra.empty()) state.SkipWithError("no rules read");
    benchmark::DoNotOptimize(p);
  }
  state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
}
BENCHMARK(BM_DecodePrivateTree)->Unit(benchmark::kMillisecond);

// The same text read as a document (most of its strings a few bytes long), and checked alone.
void BM_DecodeTreeDocument(benchmark::State& state) {
  const std::string text = CachingTreeText();
  for (auto _ : state) {
    base::json::Value doc;
    if (base::json::Unmarshal(text, doc)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_DecodeTreeDocument)->Unit(benchmark::kMillisecond);

void BM_CheckTreeDocument(benchmark::State& state) {
  const std::string text = CachingTreeText();
  for (auto _ : state) benchmark::DoNotOptimize(base::json::Valid(text));
  state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_CheckTreeDocument)->Unit(benchmark::kMillisecond);

// A set of blocks whose members are new: each is planned with its port and uid unknown, which the
// platform fills, so none has a hash code to meet after the apply, and the port puts the members
// in another order; half leave their tags out, half set them empty. Beside them, numbers the
// platform fills where they are left unset: with `patterns`, member i sets those of the bits of
// i, so that the members' plans know their fields in as many patterns as there are members.
constexpr int kFilled = 13;

std::string Filled(int j) {
  return "f" + std::to_string(j);
}

std::shared_ptr<Resource> Members() {
  Resource member{.Schema = {{"name", {.Type = TypeString, .Required = true}},
                             {"port", {.Type = TypeInt, .Optional = true, .Computed = true}},
                             {"tags", {.Type = TypeList, .Optional = true, .Elem = TypeString}},
                             {"uid", {.Type = TypeString, .Computed = true}}}};
  for (int j = 0; j < kFilled; ++j) {
    member.Schema[Filled(j)] = {.Type = TypeInt, .Optional = true, .Computed = true};
  }
  return std::make_shared<Resource>(Resource{
      .Schema = {{"member", {.Type = TypeSet, .Optional = true, .Elem = member}}},
      .CreateContext =
          [](const base::Context&, ResourceData* d, const std::any&) {
            AnyList out;
            for (const auto& m : d->Get("member").SetValue().List()) {
              AnyMap e = m.MapValue();
              e["port"] = Any(int64_t(1000 + out.size()));
              e["uid"] = Any(Name("u-", int(out.size())));
              for (int j = 0; j < kFilled; ++j) {
                if (e[Filled(j)].IntValue() == 0) e[Filled(j)] = Any(int64_t(100 + j));
              }
              out.push_back(Any(std::move(e)));
            }
            d->SetId("members");
            return diag::FromErr(d->Set("member", Any(std::move(out))));
          },
      .ReadContext = [](const base::Context&, ResourceData*,
                        const std::any&) { return diag::Diagnostics{}; },
      .DeleteContext = [](const base::Context&, ResourceData*,
                          const std::any&) { return diag::Diagnostics{}; },
  });
}

// The members' plans: in one pattern of unknown fields, in one pattern a member, or dense: of one
// name, differing only in tags null or empty and in which of the numbers the platform fills are
// unknown, so that every plan fits every applied member.
enum class Shape { OnePattern, PatternEach, Dense };

struct MembersApply {
  std::shared_ptr<Resource> r = Members();
  std::shared_ptr<tf::ProviderServer> server =
      NewGRPCProviderServer(std::make_shared<Provider>(Provider{.ResourcesMap = {{"members", r}}}));
  Type type = r->ImpliedType();
  tf::ApplyResourceChangeRequest req;
  Value planned;

  MembersApply(int n, Shape shape) {
    const Type& member_t = type.AttributeType("member")->ElementType();
    std::vector<Value> members;
    members.reserve(n);
    for (int i = 0; i < n; ++i) {
      const bool dense = shape == Shape::Dense;
      std::map<std::string, Value> m = {{"name", Value::String(dense ? "m" : Name("m", i))},
                                        {"port", Value::Null(Type::Number())},
                                        {"tags", i % 2 ? Value::Null(Type::List(Type::String()))
                                                       : Value::List(Type::String(), {})},
                                        {"uid", Value::Null(Type::String())}};
      for (int j = 0; j < kFilled; ++j) {
        Value f = Value::Null(Type::Number());
        if (shape == Shape::PatternEach && (i >> j) % 2) f = Value::Int64(1);
        // The value the platform fills in anyway: known or not, the same applied member.
        if (dense && (i >> j) % 2) f = Value::Int64(100 + j);
        m[Filled(j)] = std::move(f);
      }
      members.push_back(Value::Object(std::move(m)));
    }
    Value config = Value::Object({{"id", Value::Null(Type::String())},
                                  {"member", Value::Set(member_t, std::move(members))}});
    tf::PlanResourceChangeRequest plan;
    plan.type_name = "members";
    plan.prior_state = tf::DynamicValue::Msgpack(
        values::EncodeMsgpack(Value::Null(type), type, values::MsgpackNumbers::AsHost).value);
    plan.config = tf::DynamicValue::Msgpack(
        values::EncodeMsgpack(config, type, values::MsgpackNumbers::AsHost).value);
    plan.proposed_new_state = plan.config;
    auto resp = server->PlanResourceChange(base::Background(), plan);
    planned = values::DecodeMsgpack(resp.planned_state.msgpack, type).value;
    req.type_name = "members";
    req.prior_state = plan.prior_state;
    req.planned_state = resp.planned_state;
    req.config = plan.config;
    req.planned_private = resp.planned_private;
  }

  tf::ApplyResourceChangeResponse Apply() {
    return server->ApplyResourceChange(base::Background(), req);
  }
};

// Whether each member kept its own nullness: null tags where the plan has them null. Members of
// one name are told apart by nothing else, so there every plan must have been used once.
bool KeptNulls(const Value& state, int n, Shape shape) {
  int nulls = 0;
  for (const auto& m : state.GetAttr("member").Elements()) {
    nulls += m.GetAttr("tags").IsNull();
    if (shape == Shape::Dense) continue;
    int i = std::stoi(m.GetAttr("name").AsString().substr(1));
    if (m.GetAttr("tags").IsNull() != (i % 2 == 1)) return false;
  }
  return int(state.GetAttr("member").Length()) == n && nulls == n / 2;
}

// The whole apply through the server: decode, create, null keeping, encode. The second argument:
// the members' plans in one pattern of unknown fields (0), in one pattern a member (1), or dense
// (2).
void BM_ApplyNewSetMembers(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto shape = Shape(state.range(1));
  MembersApply a(n, shape);
  for (auto _ : state) {
    auto resp = a.Apply();
    if (tf::HasError(resp.diagnostics)) state.SkipWithError("apply failed");
    benchmark::DoNotOptimize(resp.new_state.msgpack.data());
  }
  auto resp = a.Apply();
  if (!KeptNulls(values::DecodeMsgpack(resp.new_state.msgpack, a.type).value, n, shape)) {
    state.SkipWithError("a member lost its nullness");
  }
}
BENCHMARK(BM_ApplyNewSetMembers)
    ->ArgsProduct({{1000, 8000}, {0, 1, 2}})
    ->ArgNames({"members", "patterns"})
    ->Unit(benchmark::kMillisecond);

// The null keeping alone: the applied state against its plan.
void BM_KeepNullnessNewSetMembers(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto shape = Shape(state.range(1));
  MembersApply a(n, shape);
  Value applied = values::DecodeMsgpack(a.Apply().new_state.msgpack, a.type).value;
  // What the resource code stored: every member's tags empty, as it reads them.
  const Type& member_t = a.type.AttributeType("member")->ElementType();
  std::vector<Value> stored;
  for (const auto& m : applied.GetAttr("member").Elements()) {
    stored.push_back(m.WithAttr("tags", Value::List(Type::String(), {})));
  }
  Value v = applied.WithAttr("member", Value::Set(member_t, std::move(stored)));
  auto info = detail::InfoOf(*a.r);
  Value kept;
  for (auto _ : state) {
    kept = detail::KeepNullness(*info, *a.r, v, a.planned, detail::PrimitiveNulls::Restore);
    benchmark::DoNotOptimize(kept);
  }
  if (!KeptNulls(kept, n, shape)) state.SkipWithError("a member lost its nullness");
}
BENCHMARK(BM_KeepNullnessNewSetMembers)
    ->ArgsProduct({{1000, 8000}, {0, 1, 2}})
    ->ArgNames({"members", "patterns"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sdk::schema
