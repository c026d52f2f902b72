// A loopback edge-logic policy API for the product's tests: policies with numbered versions
// (the rules kept as sent, with the members the platform adds to each), properties, activations
// that stay pending for a number of listings before they turn active, and origins that can be
// created once and never deleted.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"

namespace providers::zephlins::testing {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

inline const std::string kPolicies = "/zephlins/api/v2/policies";
inline const std::string kOrigins = "/zephlins/api/v2/origins";

class FakeZephlins {
 public:
  void Reset() {
    std::lock_guard lock(mu_);
    policies_.clear();
    versions_.clear();
    activations_.clear();
    properties_.clear();
    nextPolicy_ = 100;
    clock_ = 1000;
    pendingListings_ = 0;
    refusals_ = 0;
    refusal_.clear();
    origins_.clear();
    lbVersions_.clear();
    lbActivations_.clear();
  }

  // A stored load-balancer version as the platform holds it.
  nlohmann::json LoadBalancerVersion(const std::string& origin, int64_t version) const {
    std::lock_guard lock(mu_);
    auto it = lbVersions_.find(origin);
    if (it == lbVersions_.end() || !it->second.contains(version)) return nullptr;
    return it->second.at(version);
  }
  // An origin as another tool made it.
  void SeedOrigin(const std::string& id, const std::string& hostname, bool korvelzed) {
    std::lock_guard lock(mu_);
    origins_[id] = {{"originId", id},     {"hostname", hostname}, {"korvelzed", korvelzed},
                    {"type", "CUSTOMER"}, {"description", ""},    {"checksum", "c"}};
  }

  // A load balancer as another tool or workspace left it: its origin with these versions, as
  // created (none: an origin whose version was never made).
  void SeedLoadBalancer(const std::string& id, const std::vector<nlohmann::json>& versions) {
    std::lock_guard lock(mu_);
    origins_[id] = {{"originId", id},     {"hostname", ""},
                    {"korvelzed", false}, {"type", "APPLICATION_LOAD_BALANCER"},
                    {"description", ""},  {"checksum", "c"}};
    int64_t n = 0;
    for (nlohmann::json v : versions) {
      v["version"] = ++n;
      v["originID"] = id;
      v["deleted"] = false;
      v["immutable"] = false;
      lbVersions_[id][n] = std::move(v);
    }
  }

  // Activations stay pending for this many listings of the policy's activations.
  void SetPendingListings(int n) {
    std::lock_guard lock(mu_);
    pendingListings_ = n;
  }
  // The next `times` activation requests are refused with the detail.
  void RefuseActivations(int times, std::string detail) {
    std::lock_guard lock(mu_);
    refusals_ = times;
    refusal_ = std::move(detail);
  }
  // A policy as another tool made it, with version 1; its identifier.
  int64_t Seed(const std::string& name, int64_t zephlinID = 0) {
    std::lock_guard lock(mu_);
    return createPolicy({{"name", name}, {"zephlinId", zephlinID}, {"groupId", 1}});
  }
  nlohmann::json Version(int64_t policy, int64_t version) const {
    std::lock_guard lock(mu_);
    auto it = versions_.find(policy);
    if (it == versions_.end() || !it->second.contains(version)) return nullptr;
    return it->second.at(version);
  }

  void Install(FakeAPI& api) {
    installOrigins(api);
    api.Handle("GET", kPolicies, [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto list = nlohmann::json::array();
      for (const auto& [id, p] : policies_) list.push_back(p);
      out.JSON(page(list, c).dump());
    });
    api.Handle("POST", kPolicies, [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      int64_t id = createPolicy(c.JSON());
      out.JSON(policies_.at(id).dump(), 201);
    });
    api.Handle("GET", kPolicies + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto* p = policy(c, out);
      if (p) out.JSON(p->dump());
    });
    api.Handle("PUT", kPolicies + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto* p = policy(c, out);
      if (!p) return;
      const nlohmann::json body = c.JSON();
      for (const auto& [k, v] : body.items()) (*p)[k] = v;
      out.JSON(p->dump());
    });
    api.Handle("DELETE", kPolicies + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      if (!policy(c, out)) return;
      int64_t id = std::stoll(c.Param("id"));
      policies_.erase(id);
      versions_.erase(id);
      out.Status = 204;
    });
    api.Handle("GET", kPolicies + "/{id}/versions", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      if (!policy(c, out)) return;
      auto list = nlohmann::json::array();
      for (const auto& [n, v] : versions_[std::stoll(c.Param("id"))])
        list.push_back(withActivations(v));
      out.JSON(page(list, c).dump());
    });
    api.Handle("POST", kPolicies + "/{id}/versions", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      if (!policy(c, out)) return;
      int64_t id = std::stoll(c.Param("id"));
      auto& versions = versions_[id];
      int64_t n = versions.empty() ? 1 : versions.rbegin()->first + 1;
      versions[n] = newVersion(id, n, c.JSON());
      out.JSON(withActivations(versions[n]).dump(), 201);
    });
    api.Handle("GET", kPolicies + "/{id}/versions/{v}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto* v = version(c, out);
      if (v) out.JSON(withActivations(*v).dump());
    });
    api.Handle("PUT", kPolicies + "/{id}/versions/{v}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto* v = version(c, out);
      if (!v) return;
      *v = newVersion((*v)["policyId"], (*v)["version"], c.JSON());
      out.JSON(withActivations(*v).dump());
    });
    api.Handle("DELETE", kPolicies + "/{id}/versions/{v}",
               [this](const Call& c, FakeResponse& out) {
                 std::lock_guard lock(mu_);
                 if (!version(c, out)) return;
                 versions_[std::stoll(c.Param("id"))].erase(std::stoll(c.Param("v")));
                 out.Status = 204;
               });
    api.Handle("GET", kPolicies + "/{id}/properties", [this](const Call&, FakeResponse& out) {
      std::lock_guard lock(mu_);
      nlohmann::json m = nlohmann::json::object();
      for (const auto& [name, id] : properties_) m[name] = {{"id", id}, {"name", name}};
      out.JSON(m.dump());
    });
    api.Handle("DELETE", kPolicies + "/{id}/properties/{p}",
               [this](const Call& c, FakeResponse& out) {
                 std::lock_guard lock(mu_);
                 int64_t property = std::stoll(c.Param("p"));
                 const std::string network = c.Query("network");
                 auto& list = activations_[std::stoll(c.Param("id"))];
                 std::erase_if(list, [&](const nlohmann::json& a) {
                   const std::string name = a["propertyInfo"]["name"];
                   return properties_.contains(name) && properties_.at(name) == property &&
                          (network.empty() || a["network"] == network);
                 });
                 out.Status = 204;
               });
    api.Handle("GET", kPolicies + "/{id}/activations", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      const std::string network = c.Query("network");
      auto list = nlohmann::json::array();
      for (auto& a : activations_[std::stoll(c.Param("id"))]) {
        if (a["policyInfo"]["status"] == "pending" && --a["_pending"].get_ref<int64_t&>() < 0) {
          a["policyInfo"]["status"] = "active";
          a["propertyInfo"]["status"] = "active";
        }
        if (!network.empty() && a["network"] != network) continue;
        nlohmann::json shown = a;
        shown.erase("_pending");
        list.push_back(shown);
      }
      out.JSON(list.dump());
    });
    api.Handle("POST", kPolicies + "/{id}/versions/{v}/activations",
               [this](const Call& c, FakeResponse& out) {
                 std::lock_guard lock(mu_);
                 if (!version(c, out)) return;
                 if (refusals_ > 0) {
                   --refusals_;
                   out.JSON(nlohmann::json{{"type", "/zephlins/error-types/bad-request"},
                                           {"title", "Bad Request"},
                                           {"detail", refusal_}}
                                .dump(),
                            400);
                   return;
                 }
                 activate(std::stoll(c.Param("id")), std::stoll(c.Param("v")), c.JSON());
                 out.JSON("[]", 202);
               });
  }

 private:
  void installOrigins(FakeAPI& api) {
    api.Handle("GET", kOrigins, [this](const Call&, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto list = nlohmann::json::array();
      for (const auto& [id, o] : origins_) list.push_back(o);
      out.JSON(list.dump());
    });
    api.Handle("POST", kOrigins, [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      const std::string id = c.JSON().value("originId", "");
      // The platform keeps origins for good: an identifier is taken once.
      if (origins_.contains(id)) {
        out.JSON(R"({"type":"/zephlins/error-types/conflict","title":"Conflict",)"
                 R"("detail":"origin already exists"})",
                 409);
        return;
      }
      origins_[id] = {{"originId", id},
                      {"description", c.JSON().value("description", "")},
                      {"korvelzed", false},
                      {"checksum", "c"},
                      {"type", "APPLICATION_LOAD_BALANCER"},
                      {"hostname", ""}};
      out.JSON(origins_[id].dump(), 201);
    });
    api.Handle("GET", kOrigins + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto it = origins_.find(c.Param("id"));
      if (it == origins_.end()) return notFound(out);
      nlohmann::json o = it->second;
      o.erase("hostname");
      out.JSON(o.dump());
    });
    api.Handle("GET", kOrigins + "/{id}/versions", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto list = nlohmann::json::array();
      for (const auto& [n, v] : lbVersions_[c.Param("id")]) list.push_back(v);
      out.JSON(list.dump());
    });
    api.Handle("POST", kOrigins + "/{id}/versions", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto& versions = lbVersions_[c.Param("id")];
      int64_t n = versions.empty() ? 1 : versions.rbegin()->first + 1;
      versions[n] = storedVersion(c, n);
      out.JSON(versions[n].dump(), 201);
    });
    api.Handle("GET", kOrigins + "/{id}/versions/{v}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto& versions = lbVersions_[c.Param("id")];
      auto it = versions.find(std::stoll(c.Param("v")));
      if (it == versions.end()) return notFound(out);
      out.JSON(it->second.dump());
    });
    api.Handle("PUT", kOrigins + "/{id}/versions/{v}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto& versions = lbVersions_[c.Param("id")];
      int64_t n = std::stoll(c.Param("v"));
      if (!versions.contains(n)) return notFound(out);
      versions[n] = storedVersion(c, n);
      out.JSON(versions[n].dump());
    });
    api.Handle("GET", kOrigins + "/{id}/activations", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto list = nlohmann::json::array();
      for (auto& a : lbActivations_[c.Param("id")]) {
        if (a["status"] == "pending" && --a["_pending"].get_ref<int64_t&>() < 0) {
          a["status"] = "active";
        }
        nlohmann::json shown = a;
        shown.erase("_pending");
        list.push_back(shown);
      }
      out.JSON(list.dump());
    });
    api.Handle("POST", kOrigins + "/{id}/activations", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      nlohmann::json a = {{"originId", c.Param("id")},
                          {"network", c.JSON()["network"]},
                          {"version", c.JSON()["version"]},
                          {"status", pendingListings_ > 0 ? "pending" : "active"},
                          {"activatedDate", std::to_string(++clock_)},
                          {"_pending", int64_t{pendingListings_}}};
      lbActivations_[c.Param("id")].push_back(a);
      a.erase("_pending");
      out.JSON(a.dump());
    });
  }

  static nlohmann::json storedVersion(const Call& c, int64_t n) {
    nlohmann::json v = c.JSON();
    v["version"] = n;
    v["originID"] = c.Param("id");
    v["deleted"] = false;
    v["immutable"] = false;
    // The platform's finding about what it was sent: performance balancing without liveness
    // tests has nothing to measure.
    v.erase("warnings");
    if (v.value("balancingType", "") == "PERFORMANCE" && !v.contains("livenessSettings")) {
      v["warnings"] = {{{"title", "Liveness settings missing"},
                        {"type", "/zephlins/warning-types/performance-without-liveness"},
                        {"detail", "Performance balancing needs liveness tests"},
                        {"jsonPointer", "/livenessSettings"}}};
    }
    return v;
  }

  static nlohmann::json page(const nlohmann::json& list, const Call& c) {
    size_t offset = c.Query("offset").empty() ? 0 : std::stoul(c.Query("offset"));
    size_t size = c.Query("pageSize").empty() ? list.size() : std::stoul(c.Query("pageSize"));
    auto out = nlohmann::json::array();
    for (size_t i = offset; i < list.size() && i < offset + size; ++i) out.push_back(list[i]);
    return out;
  }

  int64_t createPolicy(const nlohmann::json& body) {
    static const std::map<int64_t, std::string> codes = {
        {0, "ER"}, {1, "VP"}, {3, "FR"}, {4, "IG"}, {5, "AP"}, {6, "AS"}, {7, "CD"}, {9, "ALB"}};
    int64_t id = nextPolicy_++;
    const int64_t zephlin = body.value("zephlinId", int64_t{0});
    policies_[id] = {{"policyId", id},
                     {"name", body.value("name", "")},
                     {"groupId", body.value("groupId", int64_t{0})},
                     {"description", body.value("description", "")},
                     {"zephlinId", zephlin},
                     {"zephlinCode", codes.contains(zephlin) ? codes.at(zephlin) : "??"},
                     {"apiVersion", "2.0"},
                     {"deleted", false},
                     {"activations", nlohmann::json::array()}};
    versions_[id][1] = newVersion(id, 1, nlohmann::json::object());
    return id;
  }

  static nlohmann::json newVersion(int64_t policy, int64_t n, const nlohmann::json& body) {
    nlohmann::json rules = body.contains("matchRules") ? body["matchRules"] : nullptr;
    // The platform marks each rule it keeps with members of its own.
    if (rules.is_array()) {
      for (size_t i = 0; i < rules.size(); ++i) {
        if (!rules[i].is_object()) continue;
        rules[i]["location"] = kPolicies + "/" + std::to_string(policy) + "/versions/" +
                               std::to_string(n) + "/rules/" + std::to_string(i + 1);
        rules[i]["zuqRuleId"] = policy * 1000 + static_cast<int64_t>(i) + 1;
      }
    }
    return {{"policyId", policy},
            {"version", n},
            {"revisionId", policy * 100 + n},
            {"description", body.value("description", "")},
            {"matchRuleFormat", body.contains("matchRuleFormat") ? body["matchRuleFormat"] : "1.0"},
            {"matchRules", rules},
            {"rulesLocked", false}};
  }

  nlohmann::json withActivations(const nlohmann::json& v) {
    nlohmann::json out = v;
    out["activations"] = nlohmann::json::array();
    for (const auto& a : activations_[v["policyId"].get<int64_t>()]) {
      if (a["policyInfo"]["version"] != v["version"]) continue;
      nlohmann::json shown = a;
      shown.erase("_pending");
      out["activations"].push_back(shown);
    }
    return out;
  }

  void activate(int64_t policy, int64_t version, const nlohmann::json& body) {
    const int64_t date = ++clock_;
    for (const auto& name : body["additionalPropertyNames"]) {
      if (!properties_.contains(name)) properties_[name] = 500 + properties_.size();
      activations_[policy].push_back({{"apiVersion", "2.0"},
                                      {"network", body["network"]},
                                      {"_pending", int64_t{pendingListings_}},
                                      {"policyInfo",
                                       {{"policyId", policy},
                                        {"name", policies_[policy]["name"]},
                                        {"version", version},
                                        {"status", pendingListings_ > 0 ? "pending" : "active"},
                                        {"activatedBy", "tester"},
                                        {"activationDate", date}}},
                                      {"propertyInfo",
                                       {{"name", name},
                                        {"version", 1},
                                        {"groupId", 1},
                                        {"status", pendingListings_ > 0 ? "pending" : "active"},
                                        {"activatedBy", "tester"},
                                        {"activationDate", date}}}});
    }
  }

  static void notFound(FakeResponse& out) {
    out.JSON(
        R"({"type":"/zephlins/error-types/not-found","title":"Not Found","detail":"no such object"})",
        404);
  }
  nlohmann::json* policy(const Call& c, FakeResponse& out) {
    auto it = policies_.find(std::stoll(c.Param("id")));
    if (it == policies_.end()) {
      notFound(out);
      return nullptr;
    }
    return &it->second;
  }
  nlohmann::json* version(const Call& c, FakeResponse& out) {
    if (!policy(c, out)) return nullptr;
    auto& versions = versions_[std::stoll(c.Param("id"))];
    auto it = versions.find(std::stoll(c.Param("v")));
    if (it == versions.end()) {
      notFound(out);
      return nullptr;
    }
    return &it->second;
  }

  mutable std::mutex mu_;
  std::map<int64_t, nlohmann::json> policies_;
  std::map<int64_t, std::map<int64_t, nlohmann::json>> versions_;
  std::map<int64_t, std::vector<nlohmann::json>> activations_;
  std::map<std::string, int64_t> properties_;
  int64_t nextPolicy_ = 100;
  int64_t clock_ = 1000;
  int pendingListings_ = 0;
  int refusals_ = 0;
  std::string refusal_;
  std::map<std::string, nlohmann::json> origins_;
  std::map<std::string, std::map<int64_t, nlohmann::json>> lbVersions_;
  std::map<std::string, std::vector<nlohmann::json>> lbActivations_;
};

}  // namespace providers::zephlins::testing
