/*
 * Simulates match targets, policy hostnames and the hostname and endpoint lookups around them.
 * State that belongs to a version lives in versions_ and is made on first use by version, which
 * copies it from the version it is based on; the other lookups answer what a test seeded. Install
 * registers the routes with handlers wrapped by locked, so their bodies, version and the lambdas
 * they share touch state without locking, while the public methods lock for themselves. Writes go
 * through changeable and reads of a version through exists, both of which answer the refusal
 * before they return false.
 */
#include "pkg/providers/appsec/testing/fake_targets_hosts.h"

#include <algorithm>
#include <string>
#include <utility>

namespace providers::appsec::testing {
namespace {

using nlohmann::json;
using session::testing::Call;
using session::testing::FakeResponse;

json textList(const std::vector<std::string>& v) {
  // Starts as an array so that an empty vector gives [] and not null.
  json out = json::array();
  for (const auto& s : v) out.push_back(s);
  return out;
}

// The targets of one type in their processing order.
std::vector<const json*> ordered(const std::vector<json>& targets, const std::string& type) {
  // The pointers lead into targets and hold only until that vector grows, shrinks or is moved.
  std::vector<const json*> out;
  for (const auto& t : targets) {
    if (t.value("type", "") == type) out.push_back(&t);
  }
  // Stable, so targets with equal numbers keep their stored order; one without a number sorts as
  // 0.
  std::stable_sort(out.begin(), out.end(), [](const json* a, const json* b) {
    return a->value("sequence", 0) < b->value("sequence", 0);
  });
  return out;
}

// Numbers the targets of the type 1, 2, 3, ...: those sent in the order of the numbers sent,
// equal ones in the reverse of their listing, then the others in their order; the answer.
json numberByPosition(const std::vector<std::pair<json*, int64_t>>& sent,
                      std::vector<json>& targets, const std::string& type) {
  std::vector<size_t> order(sent.size());
  // Filling the indexes backwards makes the stable sort leave equal numbers in reverse order. For
  // A:1, B:1, C:0 the start is C, B, A and the sorted order C, B, A, so C becomes 1, B 2 and A 3.
  for (size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
  std::stable_sort(order.begin(), order.end(),
                   [&sent](size_t a, size_t b) { return sent[a].second < sent[b].second; });
  std::vector<json*> placed;
  auto place = [&placed](json* t) {
    // A target sent twice keeps its first place, and the pass over all targets below adds only
    // those not sent.
    if (std::find(placed.begin(), placed.end(), t) == placed.end()) placed.push_back(t);
  };
  for (size_t i : order) place(sent[i].first);
  // The pointers from ordered are const, so the offset is used to reach the same element for
  // writing. This has to run before any number is changed, because the targets not sent are
  // ordered by their old numbers.
  for (const json* t : ordered(targets, type)) place(targets.data() + (t - targets.data()));
  json items = json::array();
  for (size_t i = 0; i < placed.size(); ++i) {
    const auto position = static_cast<int64_t>(i) + 1;
    (*placed[i])["sequence"] = position;
    // Lists every target of the type, including those the client did not send, since their numbers
    // may have changed too.
    items.push_back(json{{"sequence", position}, {"targetId", (*placed[i])["targetId"]}});
  }
  return json{{"type", type}, {"targetSequence", items}};
}

json listed(const std::vector<json>& targets) {
  json web = json::array(), api = json::array();
  for (const json* t : ordered(targets, "website")) web.push_back(*t);
  for (const json* t : ordered(targets, "api")) api.push_back(*t);
  return json{{"websiteTargets", web}, {"apiTargets", api}};
}

}  // namespace

void FakeTargetsHosts::Reset() {
  std::lock_guard lock(mu_);
  versions_.clear();
  selectable_ = json::array();
  failover_.clear();
  coverage_ = json::array();
  overlapping_.clear();
  endpoints_.clear();
  // Without a check, any policy id that is not empty is accepted again. nextTarget_ is not
  // touched, so target ids do not start over.
  knownPolicy_ = nullptr;
  numbering_ = Numbering::AsSent;
}

void FakeTargetsHosts::SetNumbering(Numbering n) {
  std::lock_guard lock(mu_);
  numbering_ = n;
}

// The caller must hold the lock. The first use of a version copies the state of the one it is
// based on, which may in turn be created the same way; after that the two are independent. If 2 is
// based on 1, a target added to 1 before the first use of 2 appears in both with the same
// targetId, one added later only in 1.
FakeTargetsHosts::VersionState& FakeTargetsHosts::version(int64_t configID, int64_t number) {
  auto key = std::make_pair(configID, number);
  auto it = versions_.find(key);
  if (it != versions_.end()) return it->second;
  VersionState state;
  const FakeAppsec::Config cfg = configs_.Get(configID);
  // A version that is unknown or based on nothing starts empty. There is no refusal here, so
  // handlers must call exists or changeable first.
  if (auto v = cfg.versions.find(number); v != cfg.versions.end() && v->second.basedOn != 0) {
    state = version(configID, v->second.basedOn);
  }
  return versions_[key] = std::move(state);
}

bool FakeTargetsHosts::exists(int64_t configID, int64_t number, FakeResponse& out) const {
  if (configs_.HasVersion(configID, number)) return true;
  Problem(out, 404, "NOT-FOUND",
          "Version " + std::to_string(number) + " of configuration " + std::to_string(configID) +
              " not found");
  return false;
}

// Existence is checked first, so an unknown version gives 404 and only a known but locked one
// gives 409.
bool FakeTargetsHosts::changeable(int64_t configID, int64_t number, FakeResponse& out) const {
  if (!exists(configID, number, out)) return false;
  if (configs_.Modifiable(configID, number)) return true;
  Problem(out, 409, "VERSION-LOCKED",
          "Version " + std::to_string(number) + " is active and cannot be changed");
  return false;
}

json FakeTargetsHosts::Targets(int64_t configID, int64_t number) {
  std::lock_guard lock(mu_);
  return listed(version(configID, number).targets);
}

// Seeds a target without the checks of the POST route, so it also works on an active version.
int64_t FakeTargetsHosts::AddTarget(int64_t configID, int64_t number, json target) {
  std::lock_guard lock(mu_);
  auto& targets = version(configID, number).targets;
  int64_t id = nextTarget_++;
  target["targetId"] = id;
  // Goes to the end of its own type: with two website targets stored, a third gets 3 while the
  // first api target gets 1. It must be counted before the push, or the target would count itself.
  target["sequence"] = static_cast<int64_t>(ordered(targets, target.value("type", "")).size()) + 1;
  targets.push_back(std::move(target));
  return id;
}

FakeTargetsHosts::PolicyHosts FakeTargetsHosts::Policy(int64_t configID, int64_t number,
                                                       const std::string& policyID) {
  std::lock_guard lock(mu_);
  // Returns a copy, so a test can keep it without the lock. A policy not seen before gives two
  // empty lists.
  return version(configID, number).policies[policyID];
}

void FakeTargetsHosts::SetPolicy(int64_t configID, int64_t number, const std::string& policyID,
                                 PolicyHosts hosts) {
  std::lock_guard lock(mu_);
  // Does not ask whether the version can be changed, so hostnames can be seeded on an active one.
  version(configID, number).policies[policyID] = std::move(hosts);
}

void FakeTargetsHosts::SetFailover(int64_t configID, std::vector<std::string> hostnames) {
  std::lock_guard lock(mu_);
  failover_[configID] = std::move(hostnames);
}

void FakeTargetsHosts::SetOverlapping(const std::string& hostname, json entries) {
  std::lock_guard lock(mu_);
  overlapping_[hostname] = std::move(entries);
}

void FakeTargetsHosts::AddEndpoint(int64_t configID, const std::string& policyID, json endpoint) {
  std::lock_guard lock(mu_);
  endpoints_.push_back({configID, policyID, std::move(endpoint)});
}

void FakeTargetsHosts::RequirePolicies(PolicyCheck known) {
  std::lock_guard lock(mu_);
  // The check is called from valid, inside a handler that already has the lock, so it must not
  // call this object's locking methods.
  knownPolicy_ = std::move(known);
}

session::testing::FakeAPI::RouteHandler FakeTargetsHosts::locked(
    session::testing::FakeAPI::RouteHandler f) {
  return session::testing::Locked(mu_, std::move(f));
}

void FakeTargetsHosts::Install(session::testing::FakeAPI& api) {
  const std::string config = "/appsec/v1/configs/{configId}";
  const std::string ver = config + "/versions/{version}";
  const std::string targets = ver + "/match-targets";
  const std::string one = targets + "/{targetId}";
  const std::string sequence = targets + "/sequence";

  auto ids = [](const Call& c) {
    return std::make_pair(PathNumber(c.Param("configId")), PathNumber(c.Param("version")));
  };
  // The stored target of the call, or a 404.
  auto find = [this, ids](const Call& c, FakeResponse& out) -> json* {
    auto [cid, v] = ids(c);
    if (!exists(cid, v, out)) return nullptr;
    // The result points into the version's target vector; adding or erasing a target makes it
    // invalid.
    for (auto& t : version(cid, v).targets) {
      if (t.value("targetId", 0) == PathNumber(c.Param("targetId"))) return &t;
    }
    Problem(out, 404, "NOT-FOUND", "Match target " + c.Param("targetId") + " not found");
    return nullptr;
  };
  // A target body as the platform takes it: an object of a known type with a policy.
  auto valid = [this](int64_t cid, int64_t v, const json& body, FakeResponse& out) {
    // This comes first because value can only be called on an object.
    if (!body.is_object()) {
      Problem(out, 400, "BAD-REQUEST", "body is no JSON object");
      return false;
    }
    const std::string type = body.value("type", "");
    if (type != "website" && type != "api") {
      Problem(out, 400, "BAD-REQUEST", "type must be website or api");
      return false;
    }
    // Presence is tested before the lookup, since the body is const and a missing key cannot be
    // inserted or looked up with [].
    if (!body.contains("securityPolicy") || !body["securityPolicy"].is_object() ||
        body["securityPolicy"].value("policyId", "").empty()) {
      Problem(out, 400, "BAD-REQUEST", "securityPolicy.policyId is required");
      return false;
    }
    const std::string policy = body["securityPolicy"].value("policyId", "");
    // Consulted only when a test has set one; it receives the version too, so the same policy can
    // be known in one version and not in another.
    if (knownPolicy_ && !knownPolicy_(cid, v, policy)) {
      Problem(out, 400, "BAD-REQUEST", "security policy " + policy + " not found");
      return false;
    }
    return true;
  };

  api.Handle("GET", targets, locked([this, ids](const Call& c, FakeResponse& out) {
               auto [cid, v] = ids(c);
               if (!exists(cid, v, out)) return;
               out.JSON(json{{"matchTargets", listed(version(cid, v).targets)}}.dump());
             }));
  api.Handle("POST", targets, locked([this, ids, valid](const Call& c, FakeResponse& out) {
               auto [cid, v] = ids(c);
               if (!changeable(cid, v, out)) return;
               json body = c.JSON();
               if (!valid(cid, v, body, out)) return;
               auto& list = version(cid, v).targets;
               // Both the id and the position are the server's to give, so whatever the client
               // sent for them is overwritten.
               body["targetId"] = nextTarget_++;
               body["sequence"] =
                   static_cast<int64_t>(ordered(list, body.value("type", "")).size()) + 1;
               list.push_back(body);
               out.JSON(body.dump(), 201);
             }));
  api.Handle("GET", one, locked([find](const Call& c, FakeResponse& out) {
               if (json* t = find(c, out)) out.JSON(t->dump());
             }));
  api.Handle("PUT", one, locked([this, ids, find, valid](const Call& c, FakeResponse& out) {
               auto [cid, v] = ids(c);
               if (!changeable(cid, v, out)) return;
               json* t = find(c, out);
               if (!t) return;
               json body = c.JSON();
               if (!valid(cid, v, body, out)) return;
               // An update never moves or renames a target: both members are taken from the stored
               // one before the body replaces it. Positions change through the sequence route.
               body["targetId"] = (*t)["targetId"];
               body["sequence"] = (*t)["sequence"];
               *t = body;
               out.JSON(t->dump());
             }));
  api.Handle("DELETE", one, locked([this, ids, find](const Call& c, FakeResponse& out) {
               auto [cid, v] = ids(c);
               if (!changeable(cid, v, out)) return;
               json* t = find(c, out);
               if (!t) return;
               auto& list = version(cid, v).targets;
               // Targets lie side by side in the vector, so the distance from its start is the
               // index to erase. The remaining ones keep their numbers.
               list.erase(list.begin() + (t - list.data()));
               out.Status = 204;
             }));

  api.Handle(
      "GET", sequence, locked([this, ids](const Call& c, FakeResponse& out) {
        auto [cid, v] = ids(c);
        if (!exists(cid, v, out)) return;
        const std::string type = c.Query("type");
        json items = json::array();
        // The type comes from the query; one that matches no target gives an empty list, not an
        // error.
        for (const json* t : ordered(version(cid, v).targets, type)) {
          items.push_back(json{{"sequence", (*t)["sequence"]}, {"targetId", (*t)["targetId"]}});
        }
        out.JSON(json{{"type", type}, {"targetSequence", items}}.dump());
      }));
  api.Handle("PUT", sequence, locked([this, ids](const Call& c, FakeResponse& out) {
               auto [cid, v] = ids(c);
               if (!changeable(cid, v, out)) return;
               json body = c.JSON();
               // A missing "targetSequence" is inserted as null by the lookup and then fails
               // is_array, so it is refused like one of the wrong type.
               if (!body.is_object() || !body["targetSequence"].is_array()) {
                 return Problem(out, 400, "BAD-REQUEST", "targetSequence is required");
               }
               const std::string type = body.value("type", "");
               auto& list = version(cid, v).targets;
               // Every item must name a target of the type; nothing changes otherwise.
               std::vector<std::pair<json*, int64_t>> moves;
               for (const auto& item : body["targetSequence"]) {
                 json* found = nullptr;
                 for (auto& t : list) {
                   if (t.value("targetId", 0) == item.value("targetId", 0) &&
                       t.value("type", "") == type) {
                     found = &t;
                   }
                 }
                 // Returning here is possible without undoing anything, because this loop only
                 // collects moves and the numbers are written after it.
                 if (!found) {
                   return Problem(out, 400, "BAD-REQUEST",
                                  "target " + std::to_string(item.value("targetId", 0)) +
                                      " is no " + type + " target");
                 }
                 moves.emplace_back(found, item.value("sequence", 0));
               }
               // The two modes differ when numbers repeat or leave gaps. For targets 1 and 2 both
               // sent with 5, ByPosition stores 2 for the first and 1 for the second and answers
               // the new order of the type; the other mode stores 5 for both and echoes the body.
               if (numbering_ == Numbering::ByPosition) {
                 return out.JSON(numberByPosition(moves, list, type).dump());
               }
               for (auto [t, seq] : moves) (*t)["sequence"] = seq;
               out.JSON(body.dump());
             }));

  const std::string qel = ver + "/security-policies/{policyId}/qel-selected-hostnames";
  api.Handle("GET", qel, locked([this, ids](const Call& c, FakeResponse& out) {
               auto [cid, v] = ids(c);
               if (!exists(cid, v, out)) return;
               const auto& p = version(cid, v).policies[c.Param("policyId")];
               json body = json::object();
               // An empty list is left out of the answer, so a policy without hostnames reads as
               // {}.
               if (!p.protectedHosts.empty())
                 body["protectedHostnames"] = textList(p.protectedHosts);
               if (!p.evaluatedHosts.empty()) body["evalHostnames"] = textList(p.evaluatedHosts);
               out.JSON(body.dump());
             }));
  api.Handle("PUT", qel, locked([this, ids](const Call& c, FakeResponse& out) {
               auto [cid, v] = ids(c);
               if (!changeable(cid, v, out)) return;
               json body = c.JSON();
               // Both must be arrays, but either may be empty; the write replaces both lists, so
               // an omitted one could not be told from one to be cleared.
               if (!body.is_object() || !body["protectedHostnames"].is_array() ||
                   !body["evalHostnames"].is_array()) {
                 return Problem(out, 400, "BAD-REQUEST", "both lists are required");
               }
               version(cid, v).policies[c.Param("policyId")] = {Texts(body["protectedHostnames"]),
                                                                Texts(body["evalHostnames"])};
               out.JSON(body.dump());
             }));

  api.Handle(
      "GET", ver + "/selectable-hostnames", locked([this, ids](const Call& c, FakeResponse& out) {
        auto [cid, v] = ids(c);
        if (!exists(cid, v, out)) return;
        // The same seeded set is answered for any version, and by the contract and group route
        // below; only the two numbers depend on the call.
        out.JSON(
            json{{"availableSet", selectable_}, {"configId", cid}, {"configVersion", v}}.dump());
      }));
  api.Handle("GET", "/appsec/v1/contracts/{contractId}/groups/{groupId}/selectable-hostnames",
             locked([this](const Call&, FakeResponse& out) {
               out.JSON(json{{"availableSet", selectable_}}.dump());
             }));
  api.Handle("GET", config + "/failover-hostnames",
             locked([this](const Call& c, FakeResponse& out) {
               json list = json::array();
               // No check of the configuration here: an unknown one has no hostnames and gets the
               // same empty answer as a known one without any.
               for (const auto& h : failover_[PathNumber(c.Param("configId"))]) {
                 list.push_back(json{{"hostname", h}});
               }
               // The platform leaves the list out when there is none.
               out.JSON(list.empty() ? "{}" : json{{"hostnameList", list}}.dump());
             }));

  api.Handle("GET", "/appsec/v1/hostname-coverage", locked([this](const Call&, FakeResponse& out) {
               out.JSON(json{{"hostnameCoverage", coverage_}}.dump());
             }));
  api.Handle(
      "GET", ver + "/hostname-coverage/match-targets",
      locked([this, ids](const Call& c, FakeResponse& out) {
        auto [cid, v] = ids(c);
        if (!exists(cid, v, out)) return;
        const std::string host = c.Query("hostname");
        json web = json::array();
        for (const json* t : ordered(version(cid, v).targets, "website")) {
          // Hostnames are compared as whole texts, so a wildcard entry matches only a query for
          // that same text.
          auto hosts = Texts(t->value("hostnames", json()));
          if (std::find(hosts.begin(), hosts.end(), host) == hosts.end()) continue;
          // A copy, so the configuration members added for this answer stay out of the stored
          // target.
          json entry = *t;
          entry["configId"] = cid;
          entry["configVersion"] = v;
          web.push_back(entry);
        }
        out.JSON(json{{"matchTargets", {{"websiteTargets", web}, {"apiTargets", json::array()}}}}
                     .dump());
      }));
  api.Handle(
      "GET", ver + "/hostname-coverage/overlapping",
      locked([this, ids](const Call& c, FakeResponse& out) {
        auto [cid, v] = ids(c);
        if (!exists(cid, v, out)) return;
        // Looked up by hostname alone, so the seeded entries are the same for each version that
        // exists; a hostname without any gives an empty list.
        auto it = overlapping_.find(c.Query("hostname"));
        out.JSON(json{{"overLappingList", it == overlapping_.end() ? json::array() : it->second}}
                     .dump());
      }));

  auto endpoints = [this, ids](bool byPolicy) {
    return locked([this, ids, byPolicy](const Call& c, FakeResponse& out) {
      auto [cid, v] = ids(c);
      if (!exists(cid, v, out)) return;
      json list = json::array();
      for (const auto& e : endpoints_) {
        // The version only has to exist; endpoints are kept per configuration and policy. Without
        // byPolicy, the endpoints of all policies of the configuration are listed together.
        if (e.config != cid || (byPolicy && e.policy != c.Param("policyId"))) continue;
        list.push_back(e.body);
      }
      out.JSON(json{{"apiEndpoints", list}}.dump());
    });
  };
  api.Handle("GET", ver + "/api-endpoints", endpoints(false));
  api.Handle("GET", ver + "/security-policies/{policyId}/api-endpoints", endpoints(true));
}

}  // namespace providers::appsec::testing
