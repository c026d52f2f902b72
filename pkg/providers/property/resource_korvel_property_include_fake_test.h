// What the include tests share: a vobo API of one account whose includes, versions, rule trees
// and activations live in memory, as routes of the fake API, and the provider on the harness.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"
#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/property/include_activation.h"
#include "pkg/providers/property/provider.h"

namespace providers::property::includetest {

namespace tf = sdk::tfprotov5;
using json = nlohmann::json;
using sdk::values::Type;
using sdk::values::Value;
using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;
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
    // The document's comments, which the platform keeps with the tree.
    std::string comments;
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

  // The account's routes on the fake API.
  void Install(FakeAPI& api) {
    const std::string root = "/vobo/v1/includes/{includeId}";
    api.Handle("POST", "/vobo/v1/includes", locked([this](const Call& c, FakeResponse& out) {
                 json body = c.JSON();
                 Include inc{.id = "inc_" + std::to_string(includes_.size() + 1),
                             .name = body.value("includeName", ""),
                             .type = body.value("includeType", ""),
                             .product = body.value("productId", "")};
                 inc.versions.push_back(Version{.rule_format = body.value("ruleFormat", "")});
                 includes_.push_back(inc);
                 out.JSON(json{{"includeLink", "/vobo/v1/includes/" + inc.id}}.dump(), 201);
               }));
    api.Handle("GET", "/vobo/v1/includes", locked([this](const Call&, FakeResponse& out) {
                 json items = json::array();
                 for (const auto& inc : includes_) items.push_back(item(inc));
                 out.JSON(json{{"includes", {{"items", items}}}}.dump());
               }));
    api.Handle("*", root + "/parents",
               locked([this](const Call&, FakeResponse& out) { out.JSON(parents.dump()); }));
    api.Handle("*", root, withInclude([this](const Call& c, Include& inc, FakeResponse& out) {
                 if (c.Request.Method == "DELETE") {
                   std::string id = inc.id;
                   std::erase_if(includes_, [&](const Include& i) { return i.id == id; });
                   return out.JSON(R"({"message":"deleted"})");
                 }
                 out.JSON(json{{"includes", {{"items", {item(inc)}}}}}.dump());
               }));
    api.Handle(
        "POST", root + "/versions", withInclude([](const Call& c, Include& inc, FakeResponse& out) {
          Version* src = version(inc, c.JSON().value("createFromVersion", 0));
          if (!src) return notFound(out);
          Version v = *src;
          v.number = static_cast<int>(inc.versions.size()) + 1;
          v.staging = v.production = "INACTIVE";
          inc.versions.push_back(v);
          out.JSON(json{{"versionLink",
                         "/vobo/v1/includes/" + inc.id + "/versions/" + std::to_string(v.number)}}
                       .dump(),
                   201);
        }));
    api.Handle("*", root + "/versions/{version}",
               withVersion([](const Call&, Include& inc, Version& v, FakeResponse& out) {
                 out.JSON(json{{"includeId", inc.id},
                               {"versions",
                                {{"items",
                                  {{{"includeVersion", v.number},
                                    {"stagingStatus", v.staging},
                                    {"productionStatus", v.production},
                                    {"ruleFormat", v.rule_format}}}}}}}
                              .dump());
               }));
    api.Handle("*", root + "/versions/{version}/rules",
               withVersion([this](const Call& c, Include& inc, Version& v, FakeResponse& out) {
                 const RecordedRequest& r = c.Request;
                 if (r.Method == "PUT") {
                   json body = c.JSON();
                   v.rules = body.value("rules", json::object());
                   v.comments = body.value("comments", "");
                   v.rule_format = rule_format_of(r.Header.Get("Content-Type"));
                   rule_writes.push_back({r.Header.Get("Content-Type"), r.RawQuery, v.number});
                 }
                 if (!rules_answer.empty()) return out.JSON(rules_answer);
                 // The platform's rendering: its own member order and spacing, and a member
                 // that the records do not declare.
                 json rules = v.rules;
                 rules["platformOnly"] = true;
                 json answer = {{"includeId", inc.id},         {"includeName", inc.name},
                                {"includeType", inc.type},     {"includeVersion", v.number},
                                {"ruleFormat", v.rule_format}, {"rules", rules}};
                 if (!v.comments.empty()) answer["comments"] = v.comments;
                 if (!rule_errors.is_null()) answer["errors"] = rule_errors;
                 out.JSON(answer.dump(3));
               }));
    api.Handle("POST", root + "/activations",
               withInclude([this](const Call& c, Include& inc, FakeResponse& out) {
                 createActivation(c, inc, out);
               }));
    api.Handle("GET", root + "/activations",
               withInclude([this](const Call&, Include&, FakeResponse& out) {
                 json items = json::array();
                 for (const auto& a : activations_) items.push_back(a.record);
                 out.JSON(json{{"activations", {{"items", items}}}}.dump());
               }));
    api.Handle("*", root + "/activations/{activationId}",
               withInclude([this](const Call& c, Include&, FakeResponse& out) {
                 readActivation(c.Param("activationId"), out);
               }));
    api.Handle("*", "/vobo/v1/properties/{propertyId}/versions/{version}/includes",
               locked([this](const Call& c, FakeResponse& out) {
                 auto it = referenced.find(c.Param("propertyId") + "/" + c.Param("version"));
                 json items = it == referenced.end() ? json::array() : it->second;
                 out.JSON(json{{"includes", {{"items", items}}}}.dump());
               }));
    api.Handle("*", "/vobo/v1/properties/{propertyId}/versions/{version}/external-resources",
               locked([this](const Call&, FakeResponse& out) {
                 out.JSON(json{{"include", available}}.dump());
               }));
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
  // The answer of every rule tree call, when set (the version's tree otherwise).
  std::string rules_answer;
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
  using Handler = session::testing::FakeAPI::RouteHandler;
  // Handlers run under the account's lock; the include and version they name must exist.
  FakeAPI::RouteHandler locked(FakeAPI::RouteHandler f) {
    return session::testing::Locked(mu_, std::move(f));
  }
  Handler withInclude(std::function<void(const Call&, Include&, FakeResponse&)> f) {
    return locked([this, f = std::move(f)](const Call& c, FakeResponse& out) {
      Include* inc = find(c.Param("includeId"));
      if (!inc) return notFound(out);
      f(c, *inc, out);
    });
  }
  Handler withVersion(std::function<void(const Call&, Include&, Version&, FakeResponse&)> f) {
    return withInclude([f = std::move(f)](const Call& c, Include& inc, FakeResponse& out) {
      Version* v = version(inc, std::atoi(c.Param("version").c_str()));
      if (!v) return notFound(out);
      f(c, inc, *v, out);
    });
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
  void createActivation(const Call& c, Include& inc, FakeResponse& out) {
    {
      json body = c.JSON();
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
  }
  void readActivation(const std::string& id, FakeResponse& out) {
    for (auto& a : activations_) {
      if (a.record["activationId"] != id) continue;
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

using korvel::testing::DiagText;
using korvel::testing::Errors;
using korvel::testing::Serving;
using korvel::testing::Str;
using korvel::testing::Texts;
using Planned = korvel::testing::ResourceHarness::Planned;
using Read = korvel::testing::DataSourceHarness::Result;

// The provider over the protocol against the account, with the include waits shortened.
class IncludeHost : public ::testing::TestWithParam<Serving> {
 protected:
  void SetUp() override {
    saved_waits_ = includeActivationWaits;
    includeActivationWaits = {base::time::Millisecond, base::time::Millisecond};
    fake_ = FakeAPI::Start();
    ASSERT_NE(fake_, nullptr);
    api_.Install(*fake_);
    auto [provider, err] = korvel::testing::ProviderHarness::Start(
        {.serving = GetParam(), .api = fake_.get(), .subproviders = {Subprovider()}});
    ASSERT_EQ(err, nullptr) << base::Text(err);
    provider_ = std::move(provider);
  }
  void TearDown() override {
    resources_.clear();
    data_.clear();
    provider_.reset();
    includeActivationWaits = saved_waits_;
  }

  // The harness of a resource type; `departures` as ResourceHarness takes them.
  korvel::testing::ResourceHarness& resource(const std::string& type,
                                             const std::vector<std::string>& departures) {
    auto& h = resources_[type];
    if (!h) h = std::make_unique<korvel::testing::ResourceHarness>(*provider_, type, departures);
    return *h;
  }
  korvel::testing::DataSourceHarness& data(const std::string& type) {
    auto& h = data_[type];
    if (!h) h = std::make_unique<korvel::testing::DataSourceHarness>(*provider_, type);
    return *h;
  }
  Read readData(const std::string& type, std::string_view cfg) { return data(type).Read(cfg); }
  std::vector<RecordedRequest> sent(const std::string& method, const std::string& path) const {
    return fake_->RequestsTo(method, path);
  }

  IncludeActivationWaits saved_waits_{};
  FakeIncludes api_;
  std::unique_ptr<FakeAPI> fake_;
  std::unique_ptr<korvel::testing::ProviderHarness> provider_;
  std::map<std::string, std::unique_ptr<korvel::testing::ResourceHarness>> resources_;
  std::map<std::string, std::unique_ptr<korvel::testing::DataSourceHarness>> data_;
};

}  // namespace providers::property::includetest
