/*
 * Adds per-version settings (SIEM, notes, security policies) and activation requests on top of the
 * configurations held by FakeAppsec. A version's settings are created on first access and then
 * live here, while FakeAppsec is asked whether the version exists and whether it may be changed.
 * An activation is only recorded when posted; reading it back moves its status along and, at the
 * final step, changes the active version in FakeAppsec. Handlers hold this object's mutex and then
 * call FakeAppsec, which takes its own, so the locks must be taken in that order throughout.
 */
#include "pkg/providers/appsec/testing/fake_policies_activations.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/fmt/fmt.h"

namespace providers::appsec::testing {
namespace {

using nlohmann::json;
using session::testing::Call;
using session::testing::FakeResponse;

// Shared by the answer to a new request and to each status read, so both have the same shape. The
// list has one entry, since a request covers exactly one configuration version.
json requestJSON(const FakePoliciesActivations::Request& r) {
  return json{{"activationId", r.id},
              {"action", r.action},
              {"status", r.status},
              {"network", r.network},
              {"createdBy", "fake"},
              {"activationConfigs",
               json::array({{{"configId", r.configID}, {"configVersion", r.version}}})}};
}

}  // namespace

// The counters for policies and activations are not touched, so identifiers go on rising after a
// reset. The configurations belong to appsec_ and have to be reset there.
void FakePoliciesActivations::Reset() {
  std::lock_guard lock(mu_);
  states_.clear();
  requests_.clear();
  history_.clear();
  progression_.clear();
  // Set to empty arrays, so that the routes answer with an empty list and not with null.
  siemDefinitions_ = json::array();
  contractsGroups_ = json::array();
}

// Gives the statuses that successive reads of a request with this action go through. The list is
// looked up at each read, so it also affects requests already made. An empty list freezes the
// status.
void FakePoliciesActivations::SetProgression(const std::string& action,
                                             std::vector<std::string> statuses) {
  std::lock_guard lock(mu_);
  progression_[action] = std::move(statuses);
}

// Goes through state(), so asking for a version's settings may create and store them. An unknown
// version gives a default value, which cannot be told from untouched settings.
FakePoliciesActivations::VersionState FakePoliciesActivations::State(int64_t configID,
                                                                     int64_t version) {
  std::lock_guard lock(mu_);
  VersionState* s = state(configID, version);
  return s ? *s : VersionState{};
}

// Overwrites the settings whole, without asking appsec_ about the version. Set before first use,
// they also keep the version from inheriting those of its source.
void FakePoliciesActivations::SetState(int64_t configID, int64_t version, VersionState s) {
  std::lock_guard lock(mu_);
  states_[{configID, version}] = std::move(s);
}

std::vector<FakePoliciesActivations::Request> FakePoliciesActivations::Requests() const {
  std::lock_guard lock(mu_);
  std::vector<Request> out;
  for (const auto& [id, r] : requests_) out.push_back(r);
  return out;
}

// Goes to the end of the list, while posted activations go to the front, so added entries rank as
// the older ones.
void FakePoliciesActivations::AddHistory(int64_t configID, json entry) {
  std::lock_guard lock(mu_);
  history_[configID].push_back(std::move(entry));
}

void FakePoliciesActivations::SetSiemDefinitions(json list) {
  std::lock_guard lock(mu_);
  siemDefinitions_ = std::move(list);
}

void FakePoliciesActivations::SetContractsGroups(json list) {
  std::lock_guard lock(mu_);
  contractsGroups_ = std::move(list);
}

// The version's state, made on first use from the version it was cloned from; null when the
// platform has no such version.
FakePoliciesActivations::VersionState* FakePoliciesActivations::state(int64_t configID,
                                                                      int64_t version) {
  // Callers must hold mu_. This method takes no lock because it calls itself, and for the same
  // reason it must not use State().
  if (auto it = states_.find({configID, version}); it != states_.end()) return &it->second;
  if (!appsec_.HasVersion(configID, version)) return nullptr;
  VersionState fresh;
  const auto cfg = appsec_.Get(configID);
  // Follows the chain of clones: for version 3 based on 2 based on 1, the first use of 3 creates
  // 1, then 2, then 3. A basedOn of 0 ends the chain with default settings.
  if (int64_t from = cfg.versions.at(version).basedOn; from > 0) {
    // A copy, so later edits to either version do not reach the other. It is taken at the clone's
    // first use, so edits made to the source before then are included.
    if (VersionState* src = state(configID, from)) fresh = *src;
  }
  return &(states_[{configID, version}] = std::move(fresh));
}

void FakePoliciesActivations::Install(session::testing::FakeAPI& api) {
  const std::string version = "/appsec/v1/configs/{configId}/versions/{version}";
  auto locked = [this](session::testing::FakeAPI::RouteHandler f) {
    return session::testing::Locked(mu_, std::move(f));
  };

  // The state of the call's version, or a 404 answer; `write` also refuses an active version.
  auto find = [this](const Call& c, FakeResponse& out, bool write) -> VersionState* {
    int64_t config = PathNumber(c.Param("configId")), v = PathNumber(c.Param("version"));
    // Existence is settled before the write check, because Modifiable gives false for a missing
    // version too and would turn a 404 into a 409.
    VersionState* s = state(config, v);
    if (!s) {
      Problem(out, 404, "NOT-FOUND", "Version " + c.Param("version") + " not found");
      return nullptr;
    }
    if (write && !appsec_.Modifiable(config, v)) {
      Problem(out, 409, "VERSION-LOCKED",
              "Version " + c.Param("version") + " is active and cannot be changed");
      return nullptr;
    }
    return s;
  };

  api.Handle("GET", version + "/siem", locked([find](const Call& c, FakeResponse& out) {
               if (VersionState* s = find(c, out, false)) out.JSON(s->siem.dump());
             }));
  api.Handle("PUT", version + "/siem", locked([find](const Call& c, FakeResponse& out) {
               VersionState* s = find(c, out, true);
               if (!s) return;
               json body = c.JSON();
               // Needed before the lookup below, since value() throws on JSON that is no object.
               if (!body.is_object()) return Problem(out, 400, "BAD-REQUEST", "no JSON object");
               // Switching SIEM off clears the rest, as the platform does.
               s->siem = body.value("enableSiem", false) ? body : json{{"enableSiem", false}};
               out.JSON(s->siem.dump());
             }));
  api.Handle("GET", "/appsec/v1/siem-definitions", locked([this](const Call&, FakeResponse& out) {
               out.JSON(json{{"siemDefinitions", siemDefinitions_}}.dump());
             }));
  api.Handle("GET", "/appsec/v1/contracts-groups", locked([this](const Call&, FakeResponse& out) {
               out.JSON(json{{"contract_groups", contractsGroups_}}.dump());
             }));

  api.Handle("GET", version + "/version-notes", locked([find](const Call& c, FakeResponse& out) {
               if (VersionState* s = find(c, out, false))
                 out.JSON(json{{"notes", s->notes}}.dump());
             }));
  api.Handle("PUT", version + "/version-notes", locked([find](const Call& c, FakeResponse& out) {
               VersionState* s = find(c, out, true);
               if (!s) return;
               json body = c.JSON();
               // A body without notes clears them.
               s->notes = body.is_object() ? body.value("notes", "") : "";
               out.JSON(json{{"notes", s->notes}}.dump());
             }));

  const std::string policies = version + "/security-policies";
  const std::string policy = policies + "/{policyId}";
  // The configuration and version are taken from the path, as a policy does not carry them itself.
  auto policyJSON = [](const Call& c, const Policy& p) {
    return json{{"configId", PathNumber(c.Param("configId"))},
                {"version", PathNumber(c.Param("version"))},
                {"policyId", p.id},
                {"policyName", p.name}};
  };
  // Looks only within the given version. The pointer leads into the policy list and must not be
  // used after the list has been changed.
  auto findPolicy = [](VersionState& s, const std::string& id) -> Policy* {
    auto it = std::find_if(s.policies.begin(), s.policies.end(),
                           [&](const Policy& p) { return p.id == id; });
    return it == s.policies.end() ? nullptr : &*it;
  };
  api.Handle("GET", policies, locked([find](const Call& c, FakeResponse& out) {
               VersionState* s = find(c, out, false);
               if (!s) return;
               json list = json::array();
               for (const auto& p : s->policies) {
                 list.push_back(json{{"policyId", p.id}, {"policyName", p.name}});
               }
               out.JSON(json{
                   {"configId", PathNumber(c.Param("configId"))},
                   {"version", PathNumber(c.Param("version"))},
                   {"policies",
                    list}}.dump());
             }));
  api.Handle("POST", policies,
             locked([this, find, findPolicy, policyJSON](const Call& c, FakeResponse& out) {
               VersionState* s = find(c, out, true);
               if (!s) return;
               json body = c.JSON();
               if (!body.is_object()) return Problem(out, 400, "BAD-REQUEST", "no JSON object");
               // The id joins the prefix and a running number padded to six digits: prefix "abcd"
               // with the counter at 7 gives "abcd_000007". The counter is shared by all versions,
               // so equal prefixes still give different ids.
               Policy p{
                   .id = base::Sprintf("%s_%06d", body.value("policyPrefix", ""), nextPolicy_++),
                   .name = body.value("policyName", ""),
                   .defaultSettings = body.value("defaultSettings", false),
                   .clonedFrom = body.value("createFromSecurityPolicy", "")};
               // The source must be in the same version. The number is already used up at this
               // point, so a refused clone leaves a gap in the ids.
               if (!p.clonedFrom.empty() && !findPolicy(*s, p.clonedFrom)) {
                 return Problem(out, 404, "NOT-FOUND", "policy to clone not found");
               }
               s->policies.push_back(p);
               out.JSON(policyJSON(c, p).dump());
             }));
  api.Handle("GET", policy,
             locked([find, findPolicy, policyJSON](const Call& c, FakeResponse& out) {
               VersionState* s = find(c, out, false);
               if (!s) return;
               Policy* p = findPolicy(*s, c.Param("policyId"));
               if (!p) return Problem(out, 404, "NOT-FOUND", "policy not found");
               out.JSON(policyJSON(c, *p).dump());
             }));
  api.Handle("PUT", policy,
             locked([find, findPolicy, policyJSON](const Call& c, FakeResponse& out) {
               VersionState* s = find(c, out, true);
               if (!s) return;
               Policy* p = findPolicy(*s, c.Param("policyId"));
               if (!p) return Problem(out, 404, "NOT-FOUND", "policy not found");
               json body = c.JSON();
               // The name is the only thing an update changes; a body without policyName empties
               // it.
               p->name = body.is_object() ? body.value("policyName", "") : "";
               out.JSON(policyJSON(c, *p).dump());
             }));
  api.Handle(
      "DELETE", policy, locked([find, findPolicy, policyJSON](const Call& c, FakeResponse& out) {
        VersionState* s = find(c, out, true);
        if (!s) return;
        Policy* p = findPolicy(*s, c.Param("policyId"));
        if (!p) return Problem(out, 404, "NOT-FOUND", "policy not found");
        // Built before the removal, because p points at the entry being erased.
        json answer = policyJSON(c, *p);
        // Compares with the id held in the answer and not with p->id, since erasing shifts the
        // entries that p points into.
        std::erase_if(s->policies, [&](const Policy& q) { return q.id == answer["policyId"]; });
        out.JSON(answer.dump());
      }));

  // Activation requests.
  api.Handle("POST", "/appsec/v1/activations", locked([this](const Call& c, FakeResponse& out) {
               json body = c.JSON();
               // The order matters: the object check guards the key lookups, and the array check
               // guards the size. Exactly one entry must be present, which makes the access to
               // entry 0 below valid.
               if (!body.is_object() || !body["activationConfigs"].is_array() ||
                   body["activationConfigs"].size() != 1) {
                 return Problem(out, 400, "BAD-REQUEST", "one activation config expected");
               }
               const json& cfg = body["activationConfigs"][0];
               Request r{.id = nextActivation_++,
                         .action = body.value("action", ""),
                         .network = body.value("network", ""),
                         .note = body.value("note", ""),
                         .emails = Texts(body.value("notificationEmails", json())),
                         .configID = cfg.value("configId", 0),
                         .version = cfg.value("configVersion", 0),
                         .status = "RECEIVED"};
               // Checked before anything is recorded, so a refused request appears neither in
               // requests_ nor in the history.
               if (!appsec_.HasVersion(r.configID, r.version)) {
                 return Problem(out, 404, "NOT-FOUND", "version to activate not found");
               }
               requests_[r.id] = r;
               // Put at the front, so the history lists the newest request first.
               history_[r.configID].insert(history_[r.configID].begin(),
                                           json{{"activationId", r.id},
                                                {"version", r.version},
                                                {"status", r.status},
                                                {"Network", r.network},
                                                {"notes", r.note},
                                                {"notificationEmails", r.emails}});
               out.JSON(requestJSON(r).dump());
             }));
  // Each read is one step of the activation. By default, the read with reads at 0 gives "PENDING",
  // the next gives "ACTIVATED" and switches the version in appsec_, and further ones repeat
  // "ACTIVATED" without effect. A test that never reads the request never sees the version become
  // active.
  api.Handle("GET", "/appsec/v1/activations/{activationId}",
             locked([this](const Call& c, FakeResponse& out) {
               auto it = requests_.find(PathNumber(c.Param("activationId")));
               if (it == requests_.end())
                 return Problem(out, 404, "NOT-FOUND", "no such activation");
               Request& r = it->second;
               std::vector<std::string> steps =
                   progression_.contains(r.action)
                       ? progression_[r.action]
                       : std::vector<std::string>{
                             "PENDING", r.action == "DEACTIVATE" ? "DEACTIVATED" : "ACTIVATED"};
               // Besides leaving the status alone, this guards size() - 1 below, which would wrap
               // round to a huge index for an empty list.
               if (!steps.empty()) {
                 const std::string before = r.status;
                 // Stays on the last step once the list is used up: with two steps and reads at 5,
                 // the index is 1.
                 r.status = steps[std::min(r.reads, steps.size() - 1)];
                 // Acts only when the status changes, so repeated reads cannot undo a later
                 // activation of another version. The status reached decides the effect, not the
                 // action asked for.
                 if (before != r.status && r.status == "ACTIVATED") {
                   appsec_.Activate(r.configID, r.version, r.network);
                 } else if (before != r.status && r.status == "DEACTIVATED") {
                   appsec_.Deactivate(r.configID, r.network);
                 }
               }
               // Counted after the status is chosen, so the first read gets the first step.
               ++r.reads;
               out.JSON(requestJSON(r).dump());
             }));
  api.Handle("GET", "/appsec/v1/configs/{configId}/activations",
             locked([this](const Call& c, FakeResponse& out) {
               int64_t config = PathNumber(c.Param("configId"));
               json list = json::array();
               // Looking up an unknown configuration creates an empty history, so the answer is an
               // empty list and not a 404.
               for (const auto& e : history_[config]) list.push_back(e);
               out.JSON(json{{"configId", config}, {"activationHistory", list}}.dump());
             }));
}

}  // namespace providers::appsec::testing
