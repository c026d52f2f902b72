// A loopback image and video policy API for the product's tests: policy sets of a contract, and
// the policies of each set on the staging and the production network, each network keeping its
// own version count. A set holds its ".auto" policy on both networks from its creation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"

namespace providers::imaging::testing {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

inline constexpr char kImagingRoot[] = "/imaging/v2";

// Keeps sets and policies in memory behind one mutex. The public accessors and the installed
// handlers take the lock; the private helpers that touch the maps expect it to be held already.
// The mutex is not recursive, so a helper that locked again would deadlock.
class FakeImaging {
 public:
  struct Set {
    std::string contract, name, region, type;
  };
  struct Policy {
    nlohmann::json body;  // what was written, as written
    // Zero only until the first write, which raises it to 1.
    int64_t version = 0;
  };

  // Brings back the initial data, so created sets are numbered from ps_1 again. Installed handlers
  // stay valid, as they reach the data through this object.
  void Reset() {
    std::lock_guard lock(mu_);
    sets_.clear();
    policies_.clear();
    nextSet_ = 1;
  }
  // A set made outside Terraform, with its ".auto" policies.
  void SeedSet(const std::string& id, Set set) {
    std::lock_guard lock(mu_);
    addSetLocked(id, std::move(set));
  }
  // Gives a copy, so the caller can read it after the lock is released, while handlers go on
  // changing the original.
  std::optional<Set> SetOf(const std::string& id) const {
    std::lock_guard lock(mu_);
    auto it = sets_.find(id);
    if (it == sets_.end()) return std::nullopt;
    return it->second;
  }
  // A policy written outside Terraform (the next version of the network).
  void SeedPolicy(const std::string& network, const std::string& set, const std::string& id,
                  nlohmann::json body) {
    std::lock_guard lock(mu_);
    writeLocked(network, set, id, std::move(body));
  }
  std::optional<Policy> PolicyOf(const std::string& network, const std::string& set,
                                 const std::string& id) const {
    std::lock_guard lock(mu_);
    auto it = policies_.find({network, set, id});
    if (it == policies_.end()) return std::nullopt;
    return it->second;
  }

  // The handlers capture this, so the object must outlive their use by the API.
  void Install(FakeAPI& api) {
    installSets(api);
    installPolicies(api);
  }

 private:
  using PolicyKey = std::tuple<std::string, std::string, std::string>;  // network, set, id

  void installSets(FakeAPI& api) {
    const std::string S = std::string(kImagingRoot) + "/policysets/";
    api.Handle("POST", S, [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto body = c.JSON();
      std::string id = "ps_" + std::to_string(nextSet_++);
      // The contract comes from the request header, the rest from the body, where a missing field
      // becomes an empty text.
      addSetLocked(id, {c.Request.Header.Get("Contract"), body.value("name", ""),
                        body.value("region", ""), body.value("type", "")});
      out.JSON(setJSON(id).dump(), 201);
    });
    // Serves both the plain path and the one with a network. The network is not looked at, since a
    // set is the same on both.
    auto get = [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      const std::string id = c.Param("id");
      // A set of another contract gets the same 404 as an unknown one.
      if (!setInContract(c, id)) return notFound(out, "policy set " + id);
      out.JSON(setJSON(id).dump());
    };
    api.Handle("GET", S + "{id}", get);
    api.Handle("GET", std::string(kImagingRoot) + "/network/{network}/policysets/{id}", get);
    api.Handle("PUT", S + "{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      const std::string id = c.Param("id");
      if (!setInContract(c, id)) return notFound(out, "policy set " + id);
      auto body = c.JSON();
      // Only name and region can change; type and contract stay as they were at creation, whatever
      // the body says.
      sets_[id].name = body.value("name", "");
      sets_[id].region = body.value("region", "");
      out.JSON(setJSON(id).dump());
    });
    api.Handle("DELETE", S + "{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      const std::string id = c.Param("id");
      if (!setInContract(c, id)) return notFound(out, "policy set " + id);
      // Removes the set's policies on both networks, ".auto" included, so none outlives its set.
      // The iterator comes from erase or next, because an erased one must not be advanced.
      for (auto it = policies_.begin(); it != policies_.end();) {
        it = std::get<1>(it->first) == id ? policies_.erase(it) : std::next(it);
      }
      sets_.erase(id);
      out.JSON("", 204);
    });
  }

  void installPolicies(FakeAPI& api) {
    const std::string P = std::string(kImagingRoot) + "/network/{network}/policies/";
    api.Handle("GET", P, [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      // The set is named by a header and not by the path, here as in keyOf.
      const std::string set = c.Request.Header.Get("Policy-Set");
      if (!setInContract(c, set)) return notFound(out, "policy set " + set);
      nlohmann::json items = nlohmann::json::array();
      for (const auto& [key, p] : policies_) {
        if (std::get<0>(key) == c.Param("network") && std::get<1>(key) == set) {
          items.push_back(policyJSON(key));
        }
      }
      // Taken before the items are moved into the answer; read afterwards, the count would no
      // longer be reliable.
      const size_t total = items.size();
      out.JSON(
          nlohmann::json{{"itemKind", "POLICY"}, {"items", std::move(items)}, {"totalItems", total}}
              .dump());
    });
    api.Handle("GET", P + "{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto key = keyOf(c);
      // Both checks must come before policyJSON, whose lookup with at throws for a missing key.
      if (!setInContract(c, std::get<1>(key)) || !policies_.count(key)) {
        return notFound(out, "policy " + std::get<2>(key));
      }
      out.JSON(policyJSON(key).dump());
    });
    api.Handle("PUT", P + "{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto key = keyOf(c);
      if (!setInContract(c, std::get<1>(key))) {
        return notFound(out, "policy set " + std::get<1>(key));
      }
      // Must be read before the write, which inserts the key. The first PUT of a new policy
      // answers 201 and "CREATED"; a PUT of ".auto" on a new set answers 200 and "UPDATED", as
      // that policy is already there.
      const bool existed = policies_.count(key) > 0;
      writeLocked(std::get<0>(key), std::get<1>(key), std::get<2>(key), c.JSON());
      out.JSON(nlohmann::json{{"description", "Policy " + std::get<2>(key) + " written."},
                              {"id", std::get<2>(key)},
                              {"operationPerformed", existed ? "UPDATED" : "CREATED"}}
                   .dump(),
               existed ? 200 : 201);
    });
    // Deleting a policy the network does not hold succeeds: a policy never activated is deleted
    // from production as from staging.
    api.Handle("DELETE", P + "{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto key = keyOf(c);
      if (!setInContract(c, std::get<1>(key))) {
        return notFound(out, "policy set " + std::get<1>(key));
      }
      // The version count goes with the entry, so a policy written again after deletion starts at
      // version 1.
      policies_.erase(key);
      out.JSON(nlohmann::json{{"description", "Policy " + std::get<2>(key) + " deleted."},
                              {"id", std::get<2>(key)},
                              {"operationPerformed", "DELETED"}}
                   .dump());
    });
  }

  void addSetLocked(const std::string& id, Set set) {
    sets_[id] = std::move(set);
    // Gives both networks an empty ".auto" policy at version 1. Adding a set under an existing id
    // replaces its data and counts as one more write of ".auto".
    for (const char* network : {"staging", "production"}) {
      writeLocked(network, id, ".auto", nlohmann::json::object());
    }
  }
  void writeLocked(const std::string& network, const std::string& set, const std::string& id,
                   nlohmann::json body) {
    // The index operator creates a missing entry with version 0, so one path serves creation and
    // update, and staging and production count separately.
    Policy& p = policies_[{network, set, id}];
    p.body = std::move(body);
    ++p.version;
  }
  bool setInContract(const Call& c, const std::string& id) const {
    auto it = sets_.find(id);
    return it != sets_.end() && it->second.contract == c.Request.Header.Get("Contract");
  }
  // The order must match PolicyKey: network, set, id. All three are strings, so a swap would
  // compile and merely find nothing.
  static PolicyKey keyOf(const Call& c) {
    return {c.Param("network"), c.Request.Header.Get("Policy-Set"), c.Param("id")};
  }
  nlohmann::json setJSON(const std::string& id) const {
    const Set& s = sets_.at(id);
    return {{"id", id},
            {"name", s.name},
            {"region", s.region},
            {"type", s.type},
            {"user", "jsmith"},
            {"properties", nlohmann::json::array()},
            {"lastModified", "2026-12-01T10:00:00Z"}};
  }
  // The policy as the platform answers it: what was written, hosts in the platform's order,
  // and what only the platform knows (identifier, version, rollout).
  nlohmann::json policyJSON(const PolicyKey& key) const {
    const Policy& p = policies_.at(key);
    // A body that is not an object is answered as an empty one, so the fields below can still be
    // added.
    nlohmann::json j = p.body.is_object() ? p.body : nlohmann::json::object();
    if (j.contains("hosts") && j["hosts"].is_array()) {
      auto hosts = j["hosts"];
      // The order can differ from what was written, so a client that compares hosts by position
      // sees a difference.
      std::sort(hosts.begin(), hosts.end());
      j["hosts"] = hosts;
    }
    // Moved from the top level into rolloutInfo, with 3600 when none was written. A duration of
    // 604800 gives an endTime of 1764583200 + 604800 = 1765188000.
    const int64_t duration = j.value("rolloutDuration", int64_t{3600});
    j.erase("rolloutDuration");
    // Looked up with find, so a policy seeded under an unknown set is answered with "video" false
    // instead of throwing.
    auto set = sets_.find(std::get<1>(key));
    j["id"] = std::get<2>(key);
    j["version"] = p.version;
    j["previousVersion"] = p.version - 1;
    j["dateCreated"] = "2026-12-01 10:00:00+0000";
    j["user"] = "jsmith";
    j["video"] = set != sets_.end() && set->second.type == "VIDEO";
    j["rolloutInfo"] = {{"startTime", 1764583200},
                        {"endTime", 1764583200 + duration},
                        {"rolloutDuration", duration}};
    return j;
  }
  // Returns nothing, so a handler can write the answer and leave in a single return statement.
  static void notFound(FakeResponse& out, const std::string& what) {
    out.JSON(nlohmann::json{{"type", "https://problems.brunavel.example/not-found"},
                            {"title", "Not Found"},
                            {"detail", what + " not found"},
                            {"status", 404}}
                 .dump(),
             404);
  }

  mutable std::mutex mu_;
  std::map<std::string, Set> sets_;
  std::map<PolicyKey, Policy> policies_;
  int64_t nextSet_ = 1;
};

}  // namespace providers::imaging::testing
