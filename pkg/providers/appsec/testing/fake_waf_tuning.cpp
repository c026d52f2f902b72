/*
 * Answers the WAF tuning routes of a security policy from memory, so that suites can run against
 * them without the platform. Tests put policies in with the setters and look at them with Switch
 * and Action, while the routes made by Install read and change the same map of policies, keyed by
 * configuration and policy. Whether a version exists and may be written is asked of the FakeAppsec
 * on each call. Policies are not kept per version: a write through one version is seen through the
 * others of that configuration. One mutex guards the map for tests and routes alike.
 */
#include "pkg/providers/appsec/testing/fake_waf_tuning.h"

#include <string>
#include <utility>

namespace providers::appsec::testing {
namespace {

using nlohmann::json;
using session::testing::Call;
using session::testing::FakeResponse;

constexpr const char* kSwitches[] = {
    "applyApiConstraints",     "applyApplicationLayerControls", "applySnarvControls",
    "applyMalwareControls",    "applyNetworkLayerControls",     "applyRateControls",
    "applyReputationControls", "applySlowPostControls",
};

// The list member of each set's answer, and each item's identifier.
const char* listMember(const std::string& set) {
  if (set == FakeWAFTuning::kRules) return "ruleActions";
  if (set == FakeWAFTuning::kEvalRules) return "evalRuleActions";
  // Both attack group sets answer under this one member, unlike the two rule sets, which differ.
  return "attackGroupActions";
}
// Decides how an item names itself in a list: a numeric "id" for rules, a text "group" for attack
// groups.
bool numbered(const std::string& set) {
  return set == FakeWAFTuning::kRules || set == FakeWAFTuning::kEvalRules;
}

}  // namespace

// Routes already installed stay in place and answer 404 for a policy until it is added again.
void FakeWAFTuning::Reset() {
  std::lock_guard lock(mu_);
  policies_.clear();
}

// A policy already stored under the same key is replaced whole, changed switches and actions
// included.
void FakeWAFTuning::AddPolicy(int64_t configID, const std::string& policy,
                              std::vector<int64_t> rules, std::vector<std::string> groups,
                              const std::string& mode, const std::string& action) {
  std::lock_guard lock(mu_);
  Policy p;
  p.protections = json::object();
  for (const char* key : kSwitches) p.protections[key] = false;
  p.mode = mode;
  // Active and evaluation sets start out equal but are separate entries. With rules {7} and action
  // "alert", both actions["rules"]["7"] and actions["eval-rules"]["7"] hold {"action": "alert"},
  // and a later write to one leaves the other alone.
  for (const char* set : {kRules, kEvalRules}) {
    for (int id : rules) p.actions[set][std::to_string(id)] = json{{"action", action}};
  }
  for (const char* set : {kAttackGroups, kEvalGroups}) {
    for (const auto& g : groups) p.actions[set][g] = json{{"action", action}};
  }
  policies_[{configID, policy}] = std::move(p);
}

void FakeWAFTuning::SetMode(int64_t configID, const std::string& policy, const std::string& mode) {
  std::lock_guard lock(mu_);
  // Meant for a policy AddPolicy has made: for an unknown key, operator[] would create one holding
  // nothing but the mode.
  policies_[{configID, policy}].mode = mode;
}

void FakeWAFTuning::SetSwitch(int64_t configID, const std::string& policy, const std::string& key,
                              bool on) {
  std::lock_guard lock(mu_);
  policies_[{configID, policy}].protections[key] = on;
}

bool FakeWAFTuning::Switch(int64_t configID, const std::string& policy,
                           const std::string& key) const {
  std::lock_guard lock(mu_);
  auto it = policies_.find({configID, policy});
  // An unknown policy reads as off, and so does a key the policy does not hold.
  if (it == policies_.end()) return false;
  return it->second.protections.value(key, false);
}

json FakeWAFTuning::Action(int64_t configID, const std::string& policy, const std::string& set,
                           const std::string& id) const {
  std::lock_guard lock(mu_);
  // Looked up with find at each level, as operator[] would add the missing entry and is not
  // available on a const map.
  auto it = policies_.find({configID, policy});
  if (it == policies_.end()) return nullptr;
  auto s = it->second.actions.find(set);
  if (s == it->second.actions.end()) return nullptr;
  auto e = s->second.find(id);
  return e == s->second.end() ? json(nullptr) : e->second;
}

void FakeWAFTuning::SetAction(int64_t configID, const std::string& policy, const std::string& set,
                              const std::string& id, json entry) {
  std::lock_guard lock(mu_);
  // Replaces the whole entry, so conditions missing from the new one are gone. Unlike the PUT
  // route, this also adds an identifier the set did not have, and no version is checked.
  policies_[{configID, policy}].actions[set][id] = std::move(entry);
}

// The handlers keep this object's address, so it has to outlive their use by the API.
void FakeWAFTuning::Install(session::testing::FakeAPI& api) {
  const std::string policy_path =
      "/appsec/v1/configs/{configId}/versions/{version}/security-policies/{policyId}";

  // The policy of the call, or a 404 answer; a write also needs a version that is not active.
  auto find = [this](const Call& c, FakeResponse& out, bool write) -> Policy* {
    const int64_t config_id = PathNumber(c.Param("configId"));
    const int64_t version = PathNumber(c.Param("version"));
    // A copy of the configuration, kept in a local because the iterator v points into it.
    FakeAppsec::Config cfg = configs_.Get(config_id);
    auto v = cfg.versions.find(version);
    if (cfg.id == 0 || v == cfg.versions.end()) {
      Problem(
          out, 404, "NOT-FOUND",
          "Configuration " + c.Param("configId") + " version " + c.Param("version") + " not found");
      return nullptr;
    }
    // Checked before the policy is looked up: a write to an active version that names an unknown
    // policy gets 409, while a read of the same path gets 404.
    if (write && (v->second.staging != "Inactive" || v->second.production != "Inactive")) {
      Problem(out, 409, "VERSION-LOCKED",
              "Version " + c.Param("version") + " is active and cannot be changed");
      return nullptr;
    }
    auto it = policies_.find({config_id, c.Param("policyId")});
    if (it == policies_.end()) {
      Problem(out, 404, "NOT-FOUND", "Security policy " + c.Param("policyId") + " not found");
      return nullptr;
    }
    // Points into policies_, so it may be used only while mu_ is held, that is, inside the
    // handler.
    return &it->second;
  };
  // find takes no lock of its own and relies on this wrapper. The mutex is not recursive, so a
  // handler must not call the public methods, which lock it too.
  auto locked = [this](session::testing::FakeAPI::RouteHandler f) {
    return session::testing::Locked(mu_, std::move(f));
  };

  api.Handle("GET", policy_path + "/protections", locked([find](const Call& c, FakeResponse& out) {
               if (Policy* p = find(c, out, false)) out.JSON(p->protections.dump());
             }));
  api.Handle("PUT", policy_path + "/protections", locked([find](const Call& c, FakeResponse& out) {
               Policy* p = find(c, out, true);
               if (!p) return;
               json body = c.JSON();
               if (!body.is_object()) return Problem(out, 400, "BAD-REQUEST", "no JSON object");
               // Merges into the record: switches not sent keep their value, and the answer is the
               // whole record.
               for (const auto& [key, value] : body.items()) {
                 if (!value.is_boolean()) return Problem(out, 400, "BAD-REQUEST", key);
                 p->protections[key] = value;
               }
               out.JSON(p->protections.dump());
             }));
  api.Handle("GET", policy_path + "/mode", locked([find](const Call& c, FakeResponse& out) {
               if (Policy* p = find(c, out, false)) {
                 out.JSON(json{{"current", "ASE_MANUAL_2026_01"}, {"mode", p->mode}}.dump());
               }
             }));

  // A std::string copy, which the handlers capture by value, so each set's routes keep their own
  // name after the loop moves on.
  for (const std::string set : {kRules, kEvalRules, kAttackGroups, kEvalGroups}) {
    const std::string list = policy_path + "/" + set;
    const std::string one = list + "/{id}";
    api.Handle("GET", list, locked([find, set](const Call& c, FakeResponse& out) {
                 Policy* p = find(c, out, false);
                 if (!p) return;
                 json items = json::array();
                 // The map sorts identifiers as text, so rule "1000" is listed before "999". A set
                 // the policy lacks gives an empty list.
                 for (const auto& [id, entry] : p->actions[set]) {
                   json item = entry;
                   if (numbered(set)) {
                     item["id"] = PathNumber(id);
                   } else {
                     item["group"] = id;
                   }
                   items.push_back(item);
                 }
                 out.JSON(json{{listMember(set), items}}.dump());
               }));
    api.Handle("GET", one, locked([find, set](const Call& c, FakeResponse& out) {
                 Policy* p = find(c, out, false);
                 if (!p) return;
                 auto it = p->actions[set].find(c.Param("id"));
                 if (it == p->actions[set].end()) {
                   return Problem(out, 404, "NOT-FOUND", c.Param("id") + " not found");
                 }
                 // The entry alone, without the "id" or "group" that the list adds.
                 out.JSON(it->second.dump());
               }));
    api.Handle("PUT", one + "/action-condition-exception",
               locked([find, set](const Call& c, FakeResponse& out) {
                 Policy* p = find(c, out, true);
                 if (!p) return;
                 auto it = p->actions[set].find(c.Param("id"));
                 if (it == p->actions[set].end()) {
                   return Problem(out, 404, "NOT-FOUND", c.Param("id") + " not found");
                 }
                 json body = c.JSON();
                 // The object test has to come first, since indexing an array or a number by name
                 // throws. On an object, a missing "action" is added as null and so fails the
                 // string test.
                 if (!body.is_object() || !body["action"].is_string()) {
                   return Problem(out, 400, "BAD-REQUEST", "action missing");
                 }
                 json entry{{"action", body["action"]}};
                 if (body.contains("conditionException")) {
                   entry["conditionException"] = body["conditionException"];
                 }
                 // The new entry takes the place of the old one: a body without
                 // "conditionException" removes the conditions stored before. Other members of the
                 // body are dropped.
                 it->second = entry;
                 out.JSON(entry.dump());
               }));
  }
}

}  // namespace providers::appsec::testing
