// A loopback edge compute and key-value store API for the product's tests. Quorvans with their
// versions (the uploaded bundle bytes kept), activations and deactivations that complete after a
// number of reads, the store's initialisation, namespaces, and items that become readable only
// after a number of reads (the store's propagation).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"

namespace providers::quorvans::testing {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

inline constexpr char kIDs[] = "/quorvans/v1/ids";

class FakeQuorvans {
 public:
  struct Version {
    std::string label;
    std::string created;
    std::string bytes;
  };
  struct Change {  // an activation or a deactivation
    int64_t id;
    std::string network, version, status, created;
    int readsLeft;
  };
  struct Quorvan {
    nlohmann::json record;
    std::vector<Version> versions;
    std::vector<Change> activations, deactivations;
  };

  void Reset() {
    std::lock_guard lock(mu_);
    quorvans_.clear();
    clock_ = 0;
    nextID_ = 5000;
    pendingReads_ = 0;
    warnings_ = nlohmann::json::array();
    errors_ = nlohmann::json::array();
    initReads_ = 0;
    initialized_ = false;
    namespaces_.clear();
    items_.clear();
    propagationReads_ = 0;
    refuseDeactivation_.reset();
  }

  // Reads of a new activation or deactivation that still show it in progress.
  void SetPendingReads(int n) {
    std::lock_guard lock(mu_);
    pendingReads_ = n;
  }
  void SetValidation(nlohmann::json errors, nlohmann::json warnings) {
    std::lock_guard lock(mu_);
    errors_ = std::move(errors);
    warnings_ = std::move(warnings);
  }
  // Deactivation requests answered with this refusal.
  void RefuseDeactivations(std::optional<std::pair<int, std::string>> refusal) {
    std::lock_guard lock(mu_);
    refuseDeactivation_ = std::move(refusal);
  }
  // Status reads before the store reports itself initialised.
  void SetInitializationReads(int n) {
    std::lock_guard lock(mu_);
    initReads_ = n;
  }
  // Reads of an item (and of the group list) before a write or a removal shows.
  void SetPropagationReads(int n) {
    std::lock_guard lock(mu_);
    propagationReads_ = n;
  }
  // A quorvan made elsewhere, without any version yet; its identifier.
  int64_t SeedQuorvan(const std::string& name) {
    std::lock_guard lock(mu_);
    int64_t id = nextID_++;
    quorvans_[id].record = {{"quorvanId", id},
                            {"name", name},
                            {"groupId", 7},
                            {"resourceTierId", 100},
                            {"accountId", "A-1"}};
    return id;
  }
  std::optional<Quorvan> Get(int64_t id) const {
    std::lock_guard lock(mu_);
    auto it = quorvans_.find(id);
    if (it == quorvans_.end()) return std::nullopt;
    return it->second;
  }
  // The visible items of a group.
  std::map<std::string, std::string> Items(const std::string& network, const std::string& ns,
                                           const std::string& group) const {
    std::lock_guard lock(mu_);
    std::map<std::string, std::string> out;
    for (const auto& [k, item] : items_) {
      if (std::get<0>(k) == network && std::get<1>(k) == ns && std::get<2>(k) == group &&
          item.value) {
        out[std::get<3>(k)] = *item.value;
      }
    }
    return out;
  }
  void SeedItem(const std::string& network, const std::string& ns, const std::string& group,
                const std::string& key, const std::string& value) {
    std::lock_guard lock(mu_);
    items_[{network, ns, group, key}] = {value, std::nullopt, 0};
  }

  void Install(FakeAPI& api) {
    const std::string one = std::string(kIDs) + "/{id}";
    api.Handle("GET", kIDs, locked([this](const Call&, FakeResponse& out) {
                 nlohmann::json list = nlohmann::json::array();
                 for (auto& [_, q] : quorvans_) list.push_back(q.record);
                 out.JSON(nlohmann::json{{"quorvanIds", list}}.dump());
               }));
    api.Handle("POST", kIDs, locked([this](const Call& c, FakeResponse& out) {
                 auto body = c.JSON();
                 int64_t id = nextID_++;
                 Quorvan q;
                 q.record = {{"quorvanId", id},
                             {"name", body["name"]},
                             {"groupId", body["groupId"]},
                             {"resourceTierId", body["resourceTierId"]},
                             {"accountId", "A-1"}};
                 quorvans_[id] = q;
                 out.JSON(q.record.dump(), 201);
               }));
    api.Handle("GET", one, withQuorvan([](Quorvan& q, const Call&, FakeResponse& out) {
                 out.JSON(q.record.dump());
               }));
    api.Handle("PUT", one, withQuorvan([](Quorvan& q, const Call& c, FakeResponse& out) {
                 auto body = c.JSON();
                 q.record["name"] = body["name"];
                 q.record["groupId"] = body["groupId"];
                 out.JSON(q.record.dump());
               }));
    api.Handle("DELETE", one, locked([this](const Call& c, FakeResponse& out) {
                 if (!quorvans_.erase(std::stoll(c.Param("id")))) return notFound(out);
                 out.Status = 204;
               }));
    api.Handle("GET", one + "/versions",
               withQuorvan([](Quorvan& q, const Call&, FakeResponse& out) {
                 nlohmann::json list = nlohmann::json::array();
                 for (const auto& v : q.versions) list.push_back(version(q, v));
                 out.JSON(nlohmann::json{{"versions", list}}.dump());
               }));
    api.Handle("POST", one + "/versions",
               withQuorvan([this](Quorvan& q, const Call& c, FakeResponse& out) {
                 Version v{"0." + std::to_string(q.versions.size() + 1), tick(), c.Request.Body};
                 q.versions.push_back(v);
                 out.JSON(version(q, v).dump(), 201);
               }));
    api.Handle("GET", one + "/versions/{v}/content",
               withQuorvan([](Quorvan& q, const Call& c, FakeResponse& out) {
                 for (const auto& v : q.versions) {
                   if (v.label == c.Param("v")) {
                     out.Status = 200;
                     out.Header.Set("Content-Type", "application/gzip");
                     out.Body = v.bytes;
                     return;
                   }
                 }
                 notFound(out);
               }));
    api.Handle("DELETE", one + "/versions/{v}",
               withQuorvan([](Quorvan& q, const Call& c, FakeResponse& out) {
                 std::erase_if(q.versions,
                               [&](const Version& v) { return v.label == c.Param("v"); });
                 out.Status = 204;
               }));
    api.Handle("POST", "/quorvans/v1/validations", locked([this](const Call&, FakeResponse& out) {
                 out.JSON(nlohmann::json{{"errors", errors_}, {"warnings", warnings_}}.dump());
               }));
    api.Handle("GET", "/quorvans/v1/resource-tiers", [](const Call& c, FakeResponse& out) {
      if (c.Query("contractId") != "1-AB") return notFound(out);
      out.JSON(R"({"resourceTiers":[{"resourceTierId":100,"resourceTierName":"Basic Compute"},)"
               R"({"resourceTierId":200,"resourceTierName":"Dynamic Compute"}]})");
    });
    changes(api, one + "/activations", &Quorvan::activations, "activationId");
    changes(api, one + "/deactivations", &Quorvan::deactivations, "deactivationId");
    installStore(api);
  }

 private:
  struct StoredItem {
    std::optional<std::string> value;    // what reads show
    std::optional<std::string> pending;  // a write not yet shown ("" with deleting: a removal)
    int readsLeft = 0;
    bool deleting = false;
  };
  using ItemKey = std::tuple<std::string, std::string, std::string, std::string>;

  FakeAPI::RouteHandler locked(FakeAPI::RouteHandler h) {
    return session::testing::Locked(mu_, std::move(h));
  }
  template <class F>
  FakeAPI::RouteHandler withQuorvan(F f) {
    return locked([this, f](const Call& c, FakeResponse& out) {
      auto it = quorvans_.find(std::stoll(c.Param("id")));
      if (it == quorvans_.end()) return notFound(out);
      f(it->second, c, out);
    });
  }
  static void notFound(FakeResponse& out) {
    out.JSON(R"({"type":"not-found","title":"Not Found","status":404,"errorCode":"ZOQ_9000"})",
             404);
  }
  std::string tick() {
    int64_t s = ++clock_;
    char buf[32];
    snprintf(buf, sizeof buf, "2024-01-01T%02d:%02d:%02dZ", static_cast<int>(s / 3600 % 24),
             static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return buf;
  }
  static nlohmann::json version(const Quorvan& q, const Version& v) {
    return {{"quorvanId", q.record["quorvanId"]},
            {"version", v.label},
            {"accountId", "A-1"},
            {"checksum", "c"},
            {"sequenceNumber", 1},
            {"createdBy", "t"},
            {"createdTime", v.created}};
  }
  static nlohmann::json change(const Quorvan& q, const Change& ch, const char* idKey) {
    return {{idKey, ch.id},
            {"quorvanId", q.record["quorvanId"]},
            {"network", ch.network},
            {"version", ch.version},
            {"status", ch.status},
            {"createdTime", ch.created},
            {"accountId", "A-1"},
            {"createdBy", "t"},
            {"lastModifiedTime", ch.created}};
  }
  void changes(FakeAPI& api, const std::string& path, std::vector<Change> Quorvan::*list,
               const char* idKey) {
    api.Handle(
        "GET", path, withQuorvan([list, idKey](Quorvan& q, const Call& c, FakeResponse& out) {
          nlohmann::json all = nlohmann::json::array();
          const std::string version = c.Query("version");
          for (const auto& ch : q.*list) {
            if (version.empty() || ch.version == version) all.push_back(change(q, ch, idKey));
          }
          const std::string key = list == &Quorvan::activations ? "activations" : "deactivations";
          out.JSON(nlohmann::json{{key, all}}.dump());
        }));
    api.Handle("POST", path,
               withQuorvan([this, list, idKey](Quorvan& q, const Call& c, FakeResponse& out) {
                 if (list == &Quorvan::deactivations && refuseDeactivation_) {
                   return out.JSON(refuseDeactivation_->second, refuseDeactivation_->first);
                 }
                 auto body = c.JSON();
                 Change ch{nextID_++, body["network"], body["version"],
                           "PENDING", tick(),          pendingReads_};
                 if (ch.readsLeft == 0) ch.status = "COMPLETE";
                 (q.*list).push_back(ch);
                 out.JSON(change(q, ch, idKey).dump(), 201);
               }));
    api.Handle("GET", path + "/{change}",
               withQuorvan([list, idKey](Quorvan& q, const Call& c, FakeResponse& out) {
                 for (auto& ch : q.*list) {
                   if (std::to_string(ch.id) != c.Param("change")) continue;
                   if (ch.readsLeft > 0 && --ch.readsLeft == 0) ch.status = "COMPLETE";
                   return out.JSON(change(q, ch, idKey).dump());
                 }
                 notFound(out);
               }));
  }

  // Advances a pending write or removal by one read.
  static void age(StoredItem& item) {
    if (!item.pending && !item.deleting) return;
    if (item.readsLeft > 0) {
      --item.readsLeft;
      return;
    }
    if (item.deleting) {
      item.value.reset();
      item.deleting = false;
    } else {
      item.value = item.pending;
    }
    item.pending.reset();
  }

  void installStore(FakeAPI& api) {
    api.Handle("PUT", "/ostrakv/v1/initialize", locked([this](const Call&, FakeResponse& out) {
                 out.JSON(initStatus().dump(), 201);
               }));
    api.Handle("GET", "/ostrakv/v1/initialize", locked([this](const Call&, FakeResponse& out) {
                 if (initReads_ > 0 && --initReads_ == 0) initialized_ = true;
                 out.JSON(initStatus().dump());
               }));
    const std::string nss = "/ostrakv/v1/networks/{net}/namespaces";
    api.Handle("POST", nss, locked([this](const Call& c, FakeResponse& out) {
                 auto body = c.JSON();
                 namespaces_[{c.Param("net"), body["namespace"]}] = body;
                 out.JSON(body.dump());
               }));
    api.Handle("GET", nss + "/{ns}", locked([this](const Call& c, FakeResponse& out) {
                 auto it = namespaces_.find({c.Param("net"), c.Param("ns")});
                 if (it == namespaces_.end()) return notFound(out);
                 out.JSON(it->second.dump());
               }));
    api.Handle("PUT", nss + "/{ns}", locked([this](const Call& c, FakeResponse& out) {
                 auto it = namespaces_.find({c.Param("net"), c.Param("ns")});
                 if (it == namespaces_.end()) return notFound(out);
                 auto body = c.JSON();
                 it->second["retentionInSeconds"] = body["retentionInSeconds"];
                 out.JSON(it->second.dump());
               }));
    api.Handle("GET", nss + "/{ns}/groups", locked([this](const Call& c, FakeResponse& out) {
                 std::set<std::string> groups;
                 for (auto& [k, item] : items_) {
                   if (std::get<0>(k) != c.Param("net") || std::get<1>(k) != c.Param("ns"))
                     continue;
                   age(item);
                   if (item.value) groups.insert(std::get<2>(k));
                 }
                 // As the store answers a namespace without groups: a 404 whose body has the
                 // code but no status.
                 if (groups.empty()) {
                   return out.JSON(R"({"title":"Not Found","errorCode":"ZOQ_9000"})", 404);
                 }
                 out.JSON(nlohmann::json(groups).dump());
               }));
    api.Handle("GET", nss + "/{ns}/groups/{g}", locked([this](const Call& c, FakeResponse& out) {
                 nlohmann::json keys = nlohmann::json::array();
                 for (auto& [k, item] : items_) {
                   if (std::get<0>(k) == c.Param("net") && std::get<1>(k) == c.Param("ns") &&
                       std::get<2>(k) == c.Param("g") && item.value) {
                     keys.push_back(std::get<3>(k));
                   }
                 }
                 out.JSON(keys.dump());
               }));
    const std::string item = nss + "/{ns}/groups/{g}/items/{key}";
    api.Handle("GET", item, locked([this](const Call& c, FakeResponse& out) {
                 auto it = items_.find(keyOf(c));
                 if (it == items_.end()) return notFound(out);
                 age(it->second);
                 if (!it->second.value) return notFound(out);
                 out.Status = 200;
                 out.Body = *it->second.value;
               }));
    api.Handle("PUT", item, locked([this](const Call& c, FakeResponse& out) {
                 auto& stored = items_[keyOf(c)];
                 stored.pending = c.Request.Body;
                 stored.deleting = false;
                 stored.readsLeft = propagationReads_;
                 if (propagationReads_ == 0) age(stored);
                 out.Status = 200;
                 out.Body = "Item was upserted in KV store with database 123";
               }));
    api.Handle("DELETE", item, locked([this](const Call& c, FakeResponse& out) {
                 auto it = items_.find(keyOf(c));
                 if (it == items_.end() || !it->second.value) return notFound(out);
                 it->second.pending.reset();
                 it->second.deleting = true;
                 it->second.readsLeft = propagationReads_;
                 if (propagationReads_ == 0) age(it->second);
                 out.Status = 200;
                 out.Body = "Item was marked for deletion from database";
               }));
  }

  static ItemKey keyOf(const Call& c) {
    return {c.Param("net"), c.Param("ns"), c.Param("g"), c.Param("key")};
  }
  nlohmann::json initStatus() const {
    const char* s = initialized_ || initReads_ == 0 ? "INITIALIZED" : "PENDING";
    return {{"accountStatus", s}, {"cpcode", "123"}, {"productionStatus", s}, {"stagingStatus", s}};
  }

  mutable std::mutex mu_;
  std::map<int64_t, Quorvan> quorvans_;
  int64_t clock_ = 0;
  int64_t nextID_ = 5000;
  int pendingReads_ = 0;
  nlohmann::json warnings_ = nlohmann::json::array();
  nlohmann::json errors_ = nlohmann::json::array();
  int initReads_ = 0;
  bool initialized_ = false;
  std::map<std::pair<std::string, std::string>, nlohmann::json> namespaces_;
  std::map<ItemKey, StoredItem> items_;
  int propagationReads_ = 0;
  std::optional<std::pair<int, std::string>> refuseDeactivation_;
};

}  // namespace providers::quorvans::testing
