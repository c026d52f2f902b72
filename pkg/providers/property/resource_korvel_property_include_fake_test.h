// What the include tests share: a vobo API of one account whose includes, versions, rule trees
// and activations live in memory, and the provider over the protocol (served in process or by
// the provider binary through the test host) with every plan and apply checked against the
// host's rules.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "base/cache/cache.h"
#include "base/log/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/data_korvel_property_include.h"
#include "pkg/providers/property/include_activation.h"
#include "pkg/providers/property/resource_korvel_property_include.h"
#include "pkg/providers/property/resource_korvel_property_include_activation.h"
#include "sdk/framework_tests/plancheck.h"
#include "sdk/schema/grpc_provider.h"
#include "sdk/schema/test_support.h"
#include "sdk/testing/testhost.h"
#include "sdk/values/codec.h"

namespace providers::property::includetest {

namespace tf = sdk::tfprotov5;
using json = nlohmann::json;
using sdk::values::Type;
using sdk::values::Value;
using session::testing::FakeResponse;
using session::testing::FakeServer;
using session::testing::RecordedRequest;

constexpr char kContract[] = "ctr_1-AB";
constexpr char kGroup[] = "grp_15";

// The account. Includes are numbered inc_1, inc_2, ...; activations atv_1, atv_2, ... and
// every change gets a later date. A new activation is not listed for `hidden_reads` reads of
// it, then each read moves it one step along `progression` (the last step stays).
class FakeIncludes {
 public:
  struct Version {
    int number = 1;
    std::string staging = "INACTIVE", production = "INACTIVE";
    std::string rule_format;
    json rules = json::parse(R"({"name":"default","options":{}})");
  };
  struct Include {
    std::string id, name, type, product;
    std::vector<Version> versions;
  };
  struct Activation {
    json record;
    std::deque<std::string> next;
    int hidden = 0;
    std::string validation_error;
  };

  void Serve(const RecordedRequest& r, FakeResponse& out) {
    std::lock_guard lock(mu_);
    const std::string root = "/vobo/v1/";
    if (r.Path.rfind(root, 0) != 0) return notFound(out);
    std::vector<std::string> seg = split(r.Path.substr(root.size()));
    if (seg[0] == "properties") return serveProperty(r, seg, out);
    if (seg[0] != "includes") return notFound(out);
    if (seg.size() == 1) {
      if (r.Method == "POST") {
        json body = json::parse(r.Body);
        Include inc{.id = "inc_" + std::to_string(includes_.size() + 1),
                    .name = body.value("includeName", ""),
                    .type = body.value("includeType", ""),
                    .product = body.value("productId", "")};
        inc.versions.push_back(Version{.rule_format = body.value("ruleFormat", "")});
        includes_.push_back(inc);
        return out.JSON(json{{"includeLink", "/vobo/v1/includes/" + inc.id}}.dump(), 201);
      }
      json items = json::array();
      for (const auto& inc : includes_) items.push_back(item(inc));
      return out.JSON(json{{"includes", {{"items", items}}}}.dump());
    }
    if (seg.size() == 3 && seg[2] == "parents") return out.JSON(parents.dump());
    Include* inc = find(seg[1]);
    if (!inc) return notFound(out);
    if (seg.size() == 2) {
      if (r.Method == "DELETE") {
        std::erase_if(includes_, [&](const Include& i) { return i.id == seg[1]; });
        return out.JSON(R"({"message":"deleted"})");
      }
      return out.JSON(json{{"includes", {{"items", {item(*inc)}}}}}.dump());
    }
    if (seg[2] == "activations") return serveActivation(r, *inc, seg, out);
    if (seg[2] != "versions") return notFound(out);
    if (seg.size() == 3 && r.Method == "POST") {
      int from = json::parse(r.Body).value("createFromVersion", 0);
      Version* src = version(*inc, from);
      if (!src) return notFound(out);
      Version v = *src;
      v.number = static_cast<int>(inc->versions.size()) + 1;
      v.staging = v.production = "INACTIVE";
      inc->versions.push_back(v);
      return out.JSON(json{{"versionLink", "/vobo/v1/includes/" + inc->id + "/versions/" +
                                               std::to_string(v.number)}}
                          .dump(),
                      201);
    }
    if (seg.size() < 4) return notFound(out);
    Version* v = version(*inc, std::atoi(seg[3].c_str()));
    if (!v) return notFound(out);
    if (seg.size() == 4) {
      return out.JSON(json{{"includeId", inc->id},
                           {"versions",
                            {{"items",
                              {{{"includeVersion", v->number},
                                {"stagingStatus", v->staging},
                                {"productionStatus", v->production},
                                {"ruleFormat", v->rule_format}}}}}}}
                          .dump());
    }
    if (seg[4] != "rules") return notFound(out);
    if (r.Method == "PUT") {
      json body = json::parse(r.Body);
      v->rules = body.value("rules", json::object());
      v->rule_format = rule_format_of(r.Header.Get("Content-Type"));
      rule_writes.push_back({r.Header.Get("Content-Type"), r.RawQuery, v->number});
    }
    // The platform's rendering: its own member order and spacing, and a member that the
    // records do not declare.
    json rules = v->rules;
    rules["platformOnly"] = true;
    json answer = {{"includeId", inc->id},         {"includeName", inc->name},
                   {"includeType", inc->type},     {"includeVersion", v->number},
                   {"ruleFormat", v->rule_format}, {"rules", rules}};
    if (!rule_errors.is_null()) answer["errors"] = rule_errors;
    out.JSON(answer.dump(3));
  }

  // Marks the version active (or not) on the network.
  void SetVersionStatus(int number, bool staging, const std::string& status) {
    std::lock_guard lock(mu_);
    if (includes_.empty()) return;
    if (Version* v = version(includes_.front(), number)) {
      (staging ? v->staging : v->production) = status;
    }
  }
  int Latest() {
    std::lock_guard lock(mu_);
    return includes_.empty() ? 0 : static_cast<int>(includes_.front().versions.size());
  }
  json RulesOf(int number) {
    std::lock_guard lock(mu_);
    Version* v = includes_.empty() ? nullptr : version(includes_.front(), number);
    return v ? v->rules : json();
  }
  bool Exists() {
    std::lock_guard lock(mu_);
    return !includes_.empty();
  }
  // An include made without any request (for the activation and data source tests).
  void AddInclude(const std::string& name, const std::string& type, int versions) {
    std::lock_guard lock(mu_);
    Include inc{.id = "inc_" + std::to_string(includes_.size() + 1), .name = name, .type = type};
    for (int n = 1; n <= versions; ++n) {
      inc.versions.push_back(Version{.number = n, .rule_format = "v2023-01-05"});
    }
    includes_.push_back(inc);
  }
  // An activation record of inc_1 as the platform lists it.
  void AddActivation(json record, std::deque<std::string> next = {}) {
    std::lock_guard lock(mu_);
    record["activationId"] = "atv_" + std::to_string(activations_.size() + 1);
    if (!record.contains("updateDate")) record["updateDate"] = stamp();
    if (!record.contains("includeId")) record["includeId"] = "inc_1";
    activations_.push_back({record, std::move(next), 0, ""});
  }
  std::vector<json> Activations() {
    std::lock_guard lock(mu_);
    std::vector<json> out;
    for (const auto& a : activations_) out.push_back(a.record);
    return out;
  }

  struct RuleWrite {
    std::string content_type, query;
    int version;
  };
  std::vector<RuleWrite> rule_writes;
  json rule_errors;  // null: none
  json parents = json::parse(R"({"properties":{"items":[]}})");
  std::map<std::string, json> referenced;  // "prp_1/3" -> include items
  json available = json::object();         // the "include" object of external-resources
  // What new activation requests go through.
  int hidden_reads = 2;
  std::deque<std::string> progression = {"PENDING", "ACTIVE"};
  // A validation failure that every read of the activations requested from now on answers
  // with (empty: none).
  std::string validation_error;

 private:
  static std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> seg;
    size_t start = 0;
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      if (slash == std::string::npos) slash = path.size();
      seg.push_back(path.substr(start, slash - start));
      start = slash + 1;
    }
    return seg;
  }
  static std::string rule_format_of(const std::string& content_type) {
    const std::string head = "application/vnd.korvel.voborules.";
    if (content_type.rfind(head, 0) != 0) return "";
    std::string rest = content_type.substr(head.size());
    return rest.substr(0, rest.find('+'));
  }
  static void notFound(FakeResponse& out) {
    out.JSON(R"({"type":"not_found","title":"Not Found","statusCode":404})", 404);
  }
  Include* find(const std::string& id) {
    for (auto& inc : includes_) {
      if (inc.id == id) return &inc;
    }
    return nullptr;
  }
  static Version* version(Include& inc, int number) {
    for (auto& v : inc.versions) {
      if (v.number == number) return &v;
    }
    return nullptr;
  }
  json item(const Include& inc) const {
    json j = {{"includeId", inc.id},       {"includeName", inc.name},
              {"includeType", inc.type},   {"contractId", kContract},
              {"groupId", kGroup},         {"latestVersion", static_cast<int>(inc.versions.size())},
              {"stagingVersion", nullptr}, {"productionVersion", nullptr}};
    for (const auto& v : inc.versions) {
      if (v.staging == "ACTIVE") j["stagingVersion"] = v.number;
      if (v.production == "ACTIVE") j["productionVersion"] = v.number;
    }
    return j;
  }
  std::string stamp() {
    ++clock_;
    return base::Sprintf("2024-01-01T%02d:%02d:%02dZ", clock_ / 3600, clock_ / 60 % 60,
                         clock_ % 60);
  }
  void serveProperty(const RecordedRequest& r, const std::vector<std::string>& seg,
                     FakeResponse& out) {
    if (seg.size() == 5 && seg[2] == "versions" && seg[4] == "includes") {
      auto it = referenced.find(seg[1] + "/" + seg[3]);
      json items = it == referenced.end() ? json::array() : it->second;
      return out.JSON(json{{"includes", {{"items", items}}}}.dump());
    }
    if (seg.size() == 5 && seg[2] == "versions" && seg[4] == "external-resources") {
      return out.JSON(json{{"include", available}}.dump());
    }
    (void)r;
    notFound(out);
  }
  void serveActivation(const RecordedRequest& r, Include& inc, const std::vector<std::string>& seg,
                       FakeResponse& out) {
    if (seg.size() == 3 && r.Method == "POST") {
      json body = json::parse(r.Body);
      json record = {{"activationId", "atv_" + std::to_string(activations_.size() + 1)},
                     {"includeId", inc.id},
                     {"includeName", inc.name},
                     {"includeVersion", body.value("includeVersion", 0)},
                     {"network", body.value("network", "")},
                     {"activationType", body.value("activationType", "")},
                     {"status", "PENDING"},
                     {"note", body.value("note", "")},
                     {"notifyEmails", body.value("notifyEmails", json::array())},
                     {"updateDate", stamp()}};
      activations_.push_back({record, progression, hidden_reads, validation_error});
      requests_bodies.push_back(body);
      return out.JSON(json{{"activationLink", "/vobo/v1/includes/" + inc.id + "/activations/" +
                                                  record["activationId"].get<std::string>()}}
                          .dump(),
                      201);
    }
    if (seg.size() == 3) {
      json items = json::array();
      for (const auto& a : activations_) items.push_back(a.record);
      return out.JSON(json{{"activations", {{"items", items}}}}.dump());
    }
    for (auto& a : activations_) {
      if (a.record["activationId"] != seg[3]) continue;
      json answer = {{"contractId", kContract}, {"groupId", kGroup}};
      if (!a.validation_error.empty()) {
        answer["validations"] = {
            {"validationSummary",
             {{"hasValidationError", true}, {"errorMessage", a.validation_error}}},
            {"network", a.record["network"]}};
        answer["activations"] = {{"items", json::array()}};
        return out.JSON(answer.dump());
      }
      if (a.hidden > 0) {
        --a.hidden;
        answer["activations"] = {{"items", json::array()}};
        return out.JSON(answer.dump());
      }
      if (!a.next.empty()) {
        a.record["status"] = a.next.front();
        a.record["updateDate"] = stamp();
        if (a.next.size() > 1) a.next.pop_front();
      }
      answer["validations"] = {{"validationSummary", {{"completePercent", 100}}},
                               {"network", a.record["network"]}};
      answer["activations"] = {{"items", {a.record}}};
      return out.JSON(answer.dump());
    }
    out.JSON(R"({"activations":{"items":[]}})");
  }

 public:
  std::vector<json> requests_bodies;  // bodies of the activation requests, in order

 private:
  std::mutex mu_;
  std::vector<Include> includes_;
  std::vector<Activation> activations_;
  int clock_ = 0;
};

enum class Serving { InProcess, TestHost };

inline std::vector<std::string> ErrorsOf(const tf::Diagnostics& diags) {
  std::vector<std::string> out;
  for (const auto& d : diags) {
    if (d.severity == tf::Diagnostic::Severity::kError) out.push_back(d.summary);
  }
  return out;
}
inline std::string DiagText(const tf::Diagnostics& diags) {
  return sdk::schema::testing::DiagText(diags);
}
inline std::string JoinLines(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += s + "\n";
  return out;
}

// The provider with the include resources and data sources, over the protocol.
class IncludeHost : public ::testing::TestWithParam<Serving> {
 protected:
  void SetUp() override {
    saved_waits_ = includeActivationWaits;
    includeActivationWaits = {base::time::Millisecond, base::time::Millisecond};
    server_ = FakeServer::Start(
        [this](const RecordedRequest& r, FakeResponse& out) { api_.Serve(r, out); });
    ASSERT_NE(server_, nullptr);
    if (GetParam() == Serving::InProcess) {
      auto provider = std::make_shared<sdk::schema::Provider>();
      provider->ResourcesMap["korvel_property_include"] = resourcePropertyInclude();
      provider->ResourcesMap["korvel_property_include_activation"] =
          resourcePropertyIncludeActivation();
      provider->DataSourcesMap["korvel_property_include"] = dataSourcePropertyInclude();
      provider->DataSourcesMap["korvel_property_include_rules"] = dataSourcePropertyIncludeRules();
      provider->DataSourcesMap["korvel_property_include_activation"] =
          dataSourcePropertyIncludeActivation();
      provider->DataSourcesMap["korvel_property_includes"] = dataSourcePropertyIncludes();
      provider->DataSourcesMap["korvel_property_include_parents"] =
          dataSourcePropertyIncludeParents();
      provider->SetMeta(korvel::NewOperationMeta(korvel::MetaOptions{
          .operation_id = "op-1",
          .log = base::log::Discard(),
          .session = session::testing::NewSession(*server_),
          .cache_enabled = false,
          .cache = std::make_shared<base::cache::Cache>(),
      }));
      inproc_ = sdk::schema::NewGRPCProviderServer(provider);
      schema_ = inproc_->GetProviderSchema(base::Background(), {});
    } else {
      if (!std::filesystem::exists(KORVEL_PROPERTY_TEST_PROVIDER)) {
        GTEST_SKIP() << "the provider binary is not built";
      }
      sdk::testhost::Plugin::Options options;
      options.binary = KORVEL_PROPERTY_TEST_PROVIDER;
      for (const char* name : {"TAVRIXRC", "KORVEL_REQUEST_LIMIT", "TF_APPEND_USER_AGENT",
                               "KORVEL_ACTIVATION_TIMEOUT"}) {
        options.env[name] = std::nullopt;
      }
      options.env["HOME"] = ::testing::TempDir();
      options.env["KORVEL_HOST"] = server_->Host();
      options.env["KORVEL_CLIENT_TOKEN"] = std::string(session::testing::kClientToken);
      options.env["KORVEL_CLIENT_SECRET"] = std::string(session::testing::kClientSecret);
      options.env["KORVEL_ACCESS_TOKEN"] = std::string(session::testing::kAccessToken);
      auto [plugin, err] = sdk::testhost::Plugin::Start(std::move(options));
      ASSERT_EQ(err, nullptr) << base::Text(err);
      plugin_ = std::move(plugin);
      auto [schema, serr] = plugin_->GetProviderSchema();
      ASSERT_EQ(serr, nullptr) << base::Text(serr);
      schema_ = schema;
      Type settings = sdk::framework_tests::ImpliedType(schema_.provider.block);
      std::vector<Value> nulls;
      for (const auto& [name, t] : settings.Attributes()) nulls.push_back(Value::Null(t));
      auto [bytes, eerr] =
          sdk::values::EncodeMsgpack(Value::ObjectOfType(settings, nulls), settings);
      ASSERT_EQ(eerr, nullptr);
      auto [conf, cerr] = plugin_->ConfigureProvider(
          {.terraform_version = "1.5.7", .config = tf::DynamicValue::Msgpack(bytes)});
      ASSERT_EQ(cerr, nullptr) << base::Text(cerr);
      ASSERT_TRUE(ErrorsOf(conf.diagnostics).empty()) << DiagText(conf.diagnostics);
    }
  }
  void TearDown() override {
    if (plugin_) {
      EXPECT_EQ(plugin_->Shutdown(), nullptr) << plugin_->Stderr();
    }
    includeActivationWaits = saved_waits_;
  }

  template <class Resp, class Req, class InProc, class Host>
  Resp call(const Req& req, InProc inproc, Host host) {
    if (plugin_) {
      auto [resp, err] = ((*plugin_).*host)(req);
      EXPECT_EQ(err, nullptr) << base::Text(err);
      return resp;
    }
    return ((*inproc_).*inproc)(base::Background(), req);
  }

  const tf::Block& block(const std::string& type) const {
    auto it = schema_.resource_schemas.find(type);
    EXPECT_NE(it, schema_.resource_schemas.end()) << type;
    return it->second.block;
  }
  const tf::Block& dataBlock(const std::string& type) const {
    auto it = schema_.data_source_schemas.find(type);
    EXPECT_NE(it, schema_.data_source_schemas.end()) << type;
    return it->second.block;
  }
  static tf::DynamicValue enc(const tf::Block& b, const Value& v) {
    Type t = sdk::framework_tests::ImpliedType(b);
    auto [bytes, err] = sdk::values::EncodeMsgpack(v, t);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    return tf::DynamicValue::Msgpack(bytes);
  }
  static Value dec(const tf::Block& b, const tf::DynamicValue& dv) {
    Type t = sdk::framework_tests::ImpliedType(b);
    auto [v, err] = sdk::values::DecodeDynamicValue(dv.msgpack, dv.json, t);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    return v;
  }
  // Configuration from JSON, with absent blocks as the host sends them (empty collections).
  static Value config(const tf::Block& b, std::string_view text) {
    Type t = sdk::framework_tests::ImpliedType(b);
    auto [v, err] = sdk::values::DecodeJSON(text, t);
    EXPECT_EQ(err, nullptr) << base::Text(err) << " in " << text;
    for (const auto& nb : b.block_types) {
      if (!v.GetAttr(nb.type_name).IsNull()) continue;
      if (nb.nesting != tf::NestedBlock::NestingMode::kSet &&
          nb.nesting != tf::NestedBlock::NestingMode::kList) {
        continue;
      }
      Type et = v.GetAttr(nb.type_name).type().ElementType();
      v = v.WithAttr(nb.type_name, nb.nesting == tf::NestedBlock::NestingMode::kSet
                                       ? Value::Set(et, {})
                                       : Value::List(et, {}));
    }
    return v;
  }

  struct Planned {
    Value value;
    tf::PlanResourceChangeResponse resp;
  };
  // Validation and plan, the plan checked against the host's rules; `allowed` lists the
  // attributes whose planned value departs from the configuration by design (state functions
  // that add identifier prefixes).
  Planned plan(const std::string& type, const Value& prior, const Value& cfg,
               const std::string& name, const std::vector<std::string>& allowed = {}) {
    const tf::Block& b = block(type);
    Planned p;
    auto valid = call<tf::ValidateResourceTypeConfigResponse>(
        tf::ValidateResourceTypeConfigRequest{.type_name = type, .config = enc(b, cfg)},
        &tf::ProviderServer::ValidateResourceTypeConfig,
        &sdk::testhost::Plugin::ValidateResourceTypeConfig);
    if (!ErrorsOf(valid.diagnostics).empty()) {
      p.resp.diagnostics = valid.diagnostics;
      return p;
    }
    tf::PlanResourceChangeRequest req;
    req.type_name = type;
    req.prior_state = enc(b, prior);
    req.config = enc(b, cfg);
    req.proposed_new_state = enc(b, sdk::framework_tests::ProposedNew(b, prior, cfg));
    p.resp = call<tf::PlanResourceChangeResponse>(req, &tf::ProviderServer::PlanResourceChange,
                                                  &sdk::testhost::Plugin::PlanResourceChange);
    if (!ErrorsOf(p.resp.diagnostics).empty()) return p;
    p.value = dec(b, p.resp.planned_state);
    auto problems = sdk::framework_tests::CheckPlan(b, prior, cfg, p.value);
    std::erase_if(problems, [&](const std::string& s) {
      for (const auto& a : allowed) {
        if (s.rfind(a + ":", 0) == 0) return true;
      }
      return false;
    });
    EXPECT_TRUE(problems.empty()) << name << ": invalid plan:\n" << JoinLines(problems);
    return p;
  }
  tf::ApplyResourceChangeResponse apply(const std::string& type, const Value& prior,
                                        const Planned& p, const Value& cfg,
                                        const std::string& name) {
    const tf::Block& b = block(type);
    tf::ApplyResourceChangeRequest req;
    req.type_name = type;
    req.prior_state = enc(b, prior);
    req.planned_state = p.resp.planned_state;
    req.config = enc(b, cfg);
    req.planned_private = p.resp.planned_private;
    auto resp = call<tf::ApplyResourceChangeResponse>(req, &tf::ProviderServer::ApplyResourceChange,
                                                      &sdk::testhost::Plugin::ApplyResourceChange);
    if (ErrorsOf(resp.diagnostics).empty()) {
      auto problems = sdk::framework_tests::CheckApply(b, p.value, dec(b, resp.new_state));
      EXPECT_TRUE(problems.empty()) << name << ": inconsistent apply:\n" << JoinLines(problems);
    }
    return resp;
  }
  // Plan and apply, both expected to succeed; the new state.
  Value planAndApply(const std::string& type, const Value& prior, const Value& cfg,
                     const std::string& name, const std::vector<std::string>& allowed = {}) {
    Planned p = plan(type, prior, cfg, name, allowed);
    EXPECT_TRUE(ErrorsOf(p.resp.diagnostics).empty())
        << name << ": " << DiagText(p.resp.diagnostics);
    if (!ErrorsOf(p.resp.diagnostics).empty()) return prior;
    auto resp = apply(type, prior, p, cfg, name);
    EXPECT_TRUE(ErrorsOf(resp.diagnostics).empty()) << name << ": " << DiagText(resp.diagnostics);
    return dec(block(type), resp.new_state);
  }
  tf::ReadResourceResponse refresh(const std::string& type, const Value& state) {
    return call<tf::ReadResourceResponse>(
        tf::ReadResourceRequest{.type_name = type, .current_state = enc(block(type), state)},
        &tf::ProviderServer::ReadResource, &sdk::testhost::Plugin::ReadResource);
  }
  tf::ImportResourceStateResponse importState(const std::string& type, const std::string& id) {
    return call<tf::ImportResourceStateResponse>(
        tf::ImportResourceStateRequest{.type_name = type, .id = id},
        &tf::ProviderServer::ImportResourceState, &sdk::testhost::Plugin::ImportResourceState);
  }
  struct Read {
    Value state;
    tf::Diagnostics diags;
  };
  Read readData(const std::string& type, std::string_view cfg_json) {
    const tf::Block& b = dataBlock(type);
    Value cfg = config(b, cfg_json);
    auto valid = call<tf::ValidateDataSourceConfigResponse>(
        tf::ValidateDataSourceConfigRequest{.type_name = type, .config = enc(b, cfg)},
        &tf::ProviderServer::ValidateDataSourceConfig,
        &sdk::testhost::Plugin::ValidateDataSourceConfig);
    if (!ErrorsOf(valid.diagnostics).empty()) return {{}, valid.diagnostics};
    auto resp = call<tf::ReadDataSourceResponse>(
        tf::ReadDataSourceRequest{.type_name = type, .config = enc(b, cfg)},
        &tf::ProviderServer::ReadDataSource, &sdk::testhost::Plugin::ReadDataSource);
    Read out{{}, resp.diagnostics};
    if (!resp.state.Empty()) out.state = dec(b, resp.state);
    return out;
  }

  static std::string str(const Value& obj, std::string_view name) {
    if (obj.IsNull() || !obj.IsKnown()) return "<no object>";
    Value v = obj.GetAttr(name);
    if (v.IsNull()) return "<null>";
    if (!v.IsKnown()) return "<unknown>";
    if (v.type() == Type::Number()) {
      auto [text, err] = sdk::values::EncodeJSON(v, Type::Number());
      return text;
    }
    if (v.type() == Type::Bool()) return v.AsBool() ? "true" : "false";
    return v.AsString();
  }
  // The texts of a list or set of texts.
  static std::vector<std::string> texts(const Value& obj, std::string_view name) {
    std::vector<std::string> out;
    Value v = obj.GetAttr(name);
    if (v.IsNull() || !v.IsKnown()) return out;
    for (const auto& e : v.Elements()) out.push_back(e.AsString());
    return out;
  }

  std::vector<RecordedRequest> sent(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server_->Requests()) {
      if (r.Method == method && r.Path == path) out.push_back(r);
    }
    return out;
  }

  IncludeActivationWaits saved_waits_{};
  FakeIncludes api_;
  std::unique_ptr<FakeServer> server_;
  std::shared_ptr<tf::ProviderServer> inproc_;
  std::unique_ptr<sdk::testhost::Plugin> plugin_;
  tf::GetProviderSchemaResponse schema_;
};

inline std::string ServingName(const ::testing::TestParamInfo<Serving>& info) {
  return info.param == Serving::InProcess ? "InProcess" : "TestHost";
}

}  // namespace providers::property::includetest
