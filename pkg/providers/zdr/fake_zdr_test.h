// A loopback traffic management API for the product's tests: domains and the objects in them,
// each write answered with a change status that propagates (PENDING for a number of status reads,
// then COMPLETE), or refused with DENIED; nested lists can be answered in reverse order, as the
// platform is free to; a default datacenter that exists is not created again.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"

namespace providers::zdr::testing {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

// Answers the API's routes from in-memory maps, so that a test can drive a client over HTTP and
// then look at what was stored. A test seeds domains, calls Install once to register the routes,
// and steers later answers through the setters. Handlers and accessors share one mutex, held for
// the whole handler except in the two datacenter creates, which release it while a test's hook
// runs. Accepted writes go through change(), which restarts the domain's countdown of pending
// status reads; the status route counts it down.
inline constexpr char kDomains[] = "/config-zdr/v1/domains";
inline constexpr const char* kKinds[] = {"properties", "resources", "as-maps", "cidr-maps",
                                         "geographic-maps"};

class FakeZDR {
 public:
  // Brings the state back to the values the members start with, so a new member needs a line here
  // as well as its initializer. Installed routes stay registered, which lets a test reset between
  // cases and go on with the same server.
  void Reset() {
    std::lock_guard lock(mu_);
    domains_.clear();
    objects_.clear();
    datacenters_.clear();
    pending_.clear();
    pendingReads_ = 1;
    deny_.reset();
    reverse_ = false;
    nextDatacenter_ = 3131;
    changes_ = 0;
    creating_ = false;
    overlaps_ = 0;
    createHook_ = nullptr;
    defaultCreateHook_ = nullptr;
  }

  // Status reads that still show a change pending.
  void SetPendingReads(int reads) {
    std::lock_guard lock(mu_);
    pendingReads_ = reads;
  }
  // The next write is refused with DENIED and this message; nothing is stored.
  void DenyNext(std::string message) {
    std::lock_guard lock(mu_);
    deny_ = std::move(message);
  }
  // Nested lists (traffic targets, static record sets, liveness tests, assignments) come back
  // in reverse order.
  void ReverseLists(bool on) {
    std::lock_guard lock(mu_);
    reverse_ = on;
  }
  // Seeding stores directly and skips change() and refused(), so the domain's status reads
  // COMPLETE at once and an armed denial stays armed.
  void SeedDomain(const std::string& name, const std::string& type = "weighted") {
    std::lock_guard lock(mu_);
    domains_[name] = nlohmann::json{{"name", name}, {"type", type}};
  }
  // The id counter does not move, so choose ids it will not reach: with 3131 seeded in a domain, a
  // first create there would also get 3131 and replace the entry.
  void SeedDatacenter(const std::string& domain, int id, const std::string& nickname) {
    std::lock_guard lock(mu_);
    datacenters_[domain][id] = nlohmann::json{{"datacenterId", id}, {"nickname", nickname}};
  }
  std::optional<nlohmann::json> Object(const std::string& domain, const std::string& kind,
                                       const std::string& name) const {
    // The lookups use find, since operator[] would insert and cannot be used in a const method.
    // The result is a copy of the object as it was sent, in its original order even when
    // ReverseLists is on, and stays valid after the lock is released.
    std::lock_guard lock(mu_);
    auto d = objects_.find(domain);
    if (d == objects_.end()) return std::nullopt;
    auto k = d->second.find(kind);
    if (k == d->second.end()) return std::nullopt;
    auto o = k->second.find(name);
    if (o == k->second.end()) return std::nullopt;
    return o->second;
  }
  // Every object of the kind the fake holds, as "domain:name".
  std::vector<std::string> Names(const std::string& kind) const {
    std::lock_guard lock(mu_);
    std::vector<std::string> out;
    for (const auto& [domain, kinds] : objects_) {
      auto k = kinds.find(kind);
      if (k == kinds.end()) continue;
      for (const auto& [name, o] : k->second) out.push_back(domain + ":" + name);
    }
    return out;
  }
  // Every datacenter, as "domain:id".
  std::vector<std::string> Datacenters() const {
    std::lock_guard lock(mu_);
    // The order follows the maps: by domain, then by id as a number, so tests can compare the
    // whole list.
    std::vector<std::string> out;
    for (const auto& [domain, dcs] : datacenters_) {
      for (const auto& [id, dc] : dcs) out.push_back(domain + ":" + std::to_string(id));
    }
    return out;
  }
  std::optional<nlohmann::json> Domain(const std::string& name) const {
    std::lock_guard lock(mu_);
    auto it = domains_.find(name);
    if (it == domains_.end()) return std::nullopt;
    return it->second;
  }
  std::optional<nlohmann::json> Datacenter(const std::string& domain, int id) const {
    std::lock_guard lock(mu_);
    auto d = datacenters_.find(domain);
    if (d == datacenters_.end() || !d->second.count(id)) return std::nullopt;
    return d->second.at(id);
  }
  // Objects changed while another change of the same kind was being made (must stay 0 where the
  // provider serialises).
  int OverlappingDatacenterCreates() const {
    std::lock_guard lock(mu_);
    return overlaps_;
  }
  void SetCreateHook(std::function<void()> hook) {
    std::lock_guard lock(mu_);
    createHook_ = std::move(hook);
  }
  // Runs before each default datacenter's creation is looked at.
  void SetDefaultCreateHook(std::function<void()> hook) {
    std::lock_guard lock(mu_);
    defaultCreateHook_ = std::move(hook);
  }

  void Install(FakeAPI& api) {
    const std::string domains = kDomains;
    api.Handle("POST", domains + "/", locked([this](const Call& c, FakeResponse& out) {
                 nlohmann::json body = c.JSON();
                 // refused() comes before the store, so a denied create leaves no domain behind.
                 // The routes that answer 404 look that up first, so a missing object does not use
                 // up the denial.
                 if (refused(out)) return;
                 std::string name = body.value("name", "");
                 domains_[name] = body;
                 out.JSON(nlohmann::json{{"resource", body}, {"status", change(name)}}.dump(), 201);
               }));
    api.Handle("GET", domains + "/{d}", locked([this](const Call& c, FakeResponse& out) {
                 auto it = domains_.find(c.Param("d"));
                 if (it == domains_.end()) return notFound(out, c.Param("d"));
                 out.JSON(it->second.dump());
               }));
    api.Handle(
        "PUT", domains + "/{d}", locked([this](const Call& c, FakeResponse& out) {
          auto it = domains_.find(c.Param("d"));
          if (it == domains_.end()) return notFound(out, c.Param("d"));
          if (refused(out)) return;
          // A PUT replaces the whole document; fields the body leaves out are gone, not merged
          // from the old one.
          it->second = c.JSON();
          out.JSON(
              nlohmann::json{{"resource", it->second}, {"status", change(c.Param("d"))}}.dump());
        }));
    api.Handle("DELETE", domains + "/{d}", locked([this](const Call& c, FakeResponse& out) {
                 if (!domains_.count(c.Param("d"))) return notFound(out, c.Param("d"));
                 if (refused(out)) return;
                 domains_.erase(c.Param("d"));
                 out.JSON(nlohmann::json{{"status", change(c.Param("d"))}}.dump());
               }));
    api.Handle(
        "GET", domains + "/{d}/status/current", locked([this](const Call& c, FakeResponse& out) {
          // A domain without a write gets a fresh 0 here and reads COMPLETE. With the default of
          // 1, the first read after a write says PENDING and the second COMPLETE; the reference is
          // what makes the decrement stick.
          int& left = pending_[c.Param("d")];
          std::string status = left > 0 ? "PENDING" : "COMPLETE";
          if (left > 0) --left;
          out.JSON(nlohmann::json{{"propagationStatus", status}, {"message", status}}.dump());
        }));
    installDatacenters(api);
    for (const char* kind : kKinds) installObjects(api, kind);
  }

 private:
  void installDatacenters(FakeAPI& api) {
    const std::string dcs = std::string(kDomains) + "/{d}/datacenters";
    api.Handle("GET", dcs, locked([this](const Call& c, FakeResponse& out) {
                 nlohmann::json items = nlohmann::json::array();
                 // A domain the fake does not know gives an empty list here, not a 404.
                 for (auto& [id, dc] : datacenters_[c.Param("d")]) items.push_back(dc);
                 out.JSON(nlohmann::json{{"items", items}}.dump());
               }));
    // Not wrapped in locked(): the hook must run without the mutex, or a hook that calls an
    // accessor would deadlock, and a second create could never get in to be counted.
    api.Handle("POST", dcs, [this](const Call& c, FakeResponse& out) {
      std::function<void()> hook;
      {
        std::lock_guard lock(mu_);
        // The flag stays up from here until the hook has returned. If a second create arrives
        // while the first is still in its hook, it finds the flag set and raises the count to 1.
        if (creating_) ++overlaps_;
        creating_ = true;
        hook = createHook_;
      }
      if (hook) hook();
      std::lock_guard lock(mu_);
      creating_ = false;
      if (!domains_.count(c.Param("d"))) return notFound(out, c.Param("d"));
      if (refused(out)) return;
      nlohmann::json body = c.JSON();
      // The fake assigns the id and overwrites one sent in the body. The counter is shared by all
      // domains: a first create in one domain gets 3131, the next in another gets 3132.
      int id = nextDatacenter_++;
      body["datacenterId"] = id;
      datacenters_[c.Param("d")][id] = body;
      out.JSON(nlohmann::json{{"status", change(c.Param("d"))}, {"resource", body}}.dump(), 201);
    });
    // The default datacenters; one that exists is not made again.
    api.Handle("POST", dcs + "/{which}", [this](const Call& c, FakeResponse& out) {
      // The hook is copied under the lock and called outside it, so a test may replace it or use
      // the accessors meanwhile. The state is looked at only afterwards, so a datacenter the hook
      // seeds is already there for the check below.
      std::function<void()> hook;
      {
        std::lock_guard lock(mu_);
        hook = defaultCreateHook_;
      }
      if (hook) hook();
      std::lock_guard lock(mu_);
      static const std::map<std::string, std::pair<int, std::string>> defaults = {
          {"default-datacenter-for-maps", {5400, "Default Datacenter"}},
          {"datacenter-for-ip-version-selector-ipv4", {5401, "IPv4"}},
          {"datacenter-for-ip-version-selector-ipv6", {5402, "IPv6"}}};
      auto it = defaults.find(c.Param("which"));
      if (it == defaults.end() || c.Request.Body != "\"\"") {
        return out.JSON(R"({"title":"Bad Request"})", 400);
      }
      if (!domains_.count(c.Param("d"))) return notFound(out, c.Param("d"));
      const int id = it->second.first;
      // The entry may come from an earlier create or from SeedDatacenter. The answer is a 400
      // whose detail names the id, and neither the stored datacenter nor the pending count
      // changes.
      if (datacenters_[c.Param("d")].count(id)) {
        return out.JSON(
            nlohmann::json{{"type", "https://problems.example.net/zdr/bad-request"},
                           {"title", "Bad Request"},
                           {"detail", "Datacenter " + std::to_string(id) + " already exists"}}
                .dump(),
            400);
      }
      nlohmann::json dc{{"datacenterId", id}, {"nickname", it->second.second}};
      datacenters_[c.Param("d")][id] = dc;
      out.JSON(nlohmann::json{{"status", change(c.Param("d"))}, {"resource", dc}}.dump(), 201);
    });
    api.Handle("GET", dcs + "/{id}", locked([this](const Call& c, FakeResponse& out) {
                 auto* dc = datacenter(c);
                 if (!dc) return notFound(out, c.Param("id"));
                 out.JSON(dc->dump());
               }));
    api.Handle(
        "PUT", dcs + "/{id}", locked([this](const Call& c, FakeResponse& out) {
          auto* dc = datacenter(c);
          if (!dc) return notFound(out, c.Param("id"));
          if (refused(out)) return;
          *dc = c.JSON();
          out.JSON(nlohmann::json{{"status", change(c.Param("d"))}, {"resource", *dc}}.dump());
        }));
    api.Handle("DELETE", dcs + "/{id}", locked([this](const Call& c, FakeResponse& out) {
                 // This check also guards the stoi below: an id that is not a number has already
                 // ended in a 404, so the conversion cannot throw there.
                 if (!datacenter(c)) return notFound(out, c.Param("id"));
                 if (refused(out)) return;
                 datacenters_[c.Param("d")].erase(std::stoi(c.Param("id")));
                 out.JSON(nlohmann::json{{"status", change(c.Param("d"))}}.dump());
               }));
  }

  void installObjects(FakeAPI& api, const std::string& kind) {
    const std::string base = std::string(kDomains) + "/{d}/" + kind;
    // kind is captured by value because the handler outlives this call, and the parameter refers
    // to a temporary string made in Install's loop.
    api.Handle("GET", base, locked([this, kind](const Call& c, FakeResponse& out) {
                 nlohmann::json items = nlohmann::json::array();
                 for (auto& [n, o] : objects_[c.Param("d")][kind]) items.push_back(answer(o));
                 out.JSON(nlohmann::json{{"items", items}}.dump());
               }));
    api.Handle("GET", base + "/{name}", locked([this, kind](const Call& c, FakeResponse& out) {
                 auto& all = objects_[c.Param("d")][kind];
                 auto it = all.find(c.Param("name"));
                 if (it == all.end()) return notFound(out, c.Param("name"));
                 out.JSON(answer(it->second).dump());
               }));
    api.Handle(
        "PUT", base + "/{name}", locked([this, kind](const Call& c, FakeResponse& out) {
          if (!domains_.count(c.Param("d"))) return notFound(out, c.Param("d"));
          if (refused(out)) return;
          auto& all = objects_[c.Param("d")][kind];
          // Must be worked out before the store below, which would make the name present and turn
          // each 201 into a 200.
          const bool created = !all.count(c.Param("name"));
          nlohmann::json body = c.JSON();
          all[c.Param("name")] = body;
          out.JSON(
              nlohmann::json{{"resource", answer(body)}, {"status", change(c.Param("d"))}}.dump(),
              created ? 201 : 200);
        }));
    api.Handle(
        "DELETE", base + "/{name}", locked([this, kind](const Call& c, FakeResponse& out) {
          auto& all = objects_[c.Param("d")][kind];
          if (!all.count(c.Param("name"))) return notFound(out, c.Param("name"));
          if (refused(out)) return;
          all.erase(c.Param("name"));
          out.JSON(nlohmann::json{{"resource", nullptr}, {"status", change(c.Param("d"))}}.dump());
        }));
  }

  // The object as the platform answers it: nested lists reversed when asked.
  nlohmann::json answer(nlohmann::json o) const {
    if (!reverse_) return o;
    // o is the caller's copy, so the stored object keeps its order. Only lists directly under
    // these keys are turned, [a, b, c] into [c, b, a]; lists inside their elements, such as a
    // target's servers, stay as they are.
    for (const char* key :
         {"trafficTargets", "staticRRSets", "livenessTests", "assignments", "resourceInstances"}) {
      if (o.contains(key) && o[key].is_array()) std::reverse(o[key].begin(), o[key].end());
    }
    return o;
  }

  // Call with mu_ held. The pointer leads into the map, so it is good only until the entry is
  // erased or the lock released. An unknown domain or id, and an id that is no number or too large
  // for an int, all give null, which callers answer with 404.
  nlohmann::json* datacenter(const Call& c) {
    auto d = datacenters_.find(c.Param("d"));
    if (d == datacenters_.end()) return nullptr;
    int id = 0;
    try {
      id = std::stoi(c.Param("id"));
    } catch (...) {
      return nullptr;
    }
    auto it = d->second.find(id);
    return it == d->second.end() ? nullptr : &it->second;
  }

  // A refused write: the status only, nothing stored.
  bool refused(FakeResponse& out) {
    // Works once per DenyNext: the message is written out, then cleared, so the following write
    // goes through. On true the answer is already complete and the caller must return at once. The
    // HTTP code is 200, so a client sees the refusal only in propagationStatus.
    if (!deny_) return false;
    out.JSON(
        nlohmann::json{{"status", {{"propagationStatus", "DENIED"}, {"message", *deny_}}}}.dump(),
        200);
    deny_.reset();
    return true;
  }

  nlohmann::json change(const std::string& domain) {
    // The count is set, not added to: two writes in a row with 1 pending read still need just one
    // PENDING answer before COMPLETE. Change ids run c-1, c-2 and on across all domains.
    pending_[domain] = pendingReads_;
    return nlohmann::json{{"changeId", "c-" + std::to_string(++changes_)},
                          {"message", "Change Pending"},
                          {"passingValidation", true},
                          {"propagationStatus", "PENDING"}};
  }

  static void notFound(FakeResponse& out, const std::string& what) {
    out.JSON(nlohmann::json{{"type", "https://problems.example.net/zdr/not-found"},
                            {"title", "Not Found"},
                            {"detail", what + " not found"}}
                 .dump(),
             404);
  }
  // Wraps a handler so that it runs entirely under mu_. The mutex is not recursive, so a wrapped
  // handler must use the maps directly and not the public accessors. It keeps a plain this, so the
  // fake must outlive the API it is installed in.
  FakeAPI::RouteHandler locked(FakeAPI::RouteHandler f) {
    return [this, f = std::move(f)](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      f(c, out);
    };
  }

  mutable std::mutex mu_;
  std::map<std::string, nlohmann::json> domains_;
  // Keyed by domain, then kind as in kKinds, then object name.
  std::map<std::string, std::map<std::string, std::map<std::string, nlohmann::json>>> objects_;
  std::map<std::string, std::map<int, nlohmann::json>> datacenters_;
  // Status reads left per domain that still answer PENDING.
  std::map<std::string, int> pending_;
  int pendingReads_ = 1;
  std::optional<std::string> deny_;
  bool reverse_ = false;
  int nextDatacenter_ = 3131;
  int changes_ = 0;
  bool creating_ = false;
  int overlaps_ = 0;
  std::function<void()> createHook_;
  std::function<void()> defaultCreateHook_;
};

}  // namespace providers::zdr::testing
