/*
 * Serves the per-policy WAF endpoints of a fake API from settings held in memory, so a test can
 * seed policies, drive the routes and inspect the result. Settings are keyed by configuration and
 * policy, then by version, and a lookup falls back to the nearest earlier version that has an
 * entry. Install wraps each handler in a read or write adapter that takes the mutex, checks the
 * configuration and version against the FakeAppsec and finds the policy before the route's own
 * code runs. Write handlers edit a copy that is stored only when the answer is a success. The
 * handlers keep a pointer to this object, so it must outlive their use by the FakeAPI.
 */
#include "pkg/providers/appsec/testing/fake_policy_settings.h"

#include <functional>
#include <string>
#include <utility>

namespace providers::appsec::testing {
namespace {

using nlohmann::json;
using session::testing::Call;
using session::testing::FakeResponse;

// The platform leaves out the empty members of the mode record.
json modeJSON(const FakePolicySettings::Policy& p) {
  json out = json::object();
  // A policy that was never evaluated, with the default settings, comes out as current
  // "TRS_2026_11_01" and mode "TRS" alone.
  auto put = [&out](const char* key, const std::string& v) {
    if (!v.empty()) out[key] = v;
  };
  put("current", p.current);
  put("mode", p.mode);
  put("eval", p.eval);
  put("evaluating", p.evaluating);
  put("expires", p.expires);
  return out;
}

// Protection appears only when it is on, so a reader has to take a missing member as false. The
// PUT of a box answers with the member in both cases.
json boxJSON(const FakePolicySettings::PenaltyBox& b) {
  json out{{"action", b.action}};
  if (b.protection) out["penaltyBoxProtection"] = true;
  return out;
}

// The type test comes first because get<std::string>() throws on a number, a boolean or null. The
// match is exact and case-sensitive.
bool oneOf(const json& v, std::initializer_list<const char*> values) {
  if (!v.is_string()) return false;
  for (const char* allowed : values) {
    if (v.get<std::string>() == allowed) return true;
  }
  return false;
}

}  // namespace

void FakePolicySettings::Reset() {
  std::lock_guard lock(mu_);
  policies_.clear();
  // A null value is no object, which is what sends the upgrade details and recommendation routes
  // back to their built-in answers.
  upgradeDetails_ = json();
  recommendations_ = json();
}

// Replaces an entry already held for that same version, while later versions with entries of their
// own keep them. The configuration is not checked here; the routes answer 404 until the FakeAppsec
// has it.
void FakePolicySettings::AddPolicy(int64_t configID, const std::string& policyID, Policy policy,
                                   int64_t version) {
  std::lock_guard lock(mu_);
  policies_[{configID, policyID}][version] = std::move(policy);
}

// Takes no lock itself, since the overload it calls locks mu_ and a std::mutex cannot be locked
// twice by one thread.
void FakePolicySettings::AddPolicy(int64_t configID, const std::string& policyID) {
  AddPolicy(configID, policyID, Policy{});
}

// The caller must hold mu_, and the pointer is good only until the entry is replaced or the map
// cleared.
const FakePolicySettings::Policy* FakePolicySettings::at(int64_t configID, int64_t version,
                                                         const std::string& policyID) const {
  auto it = policies_.find({configID, policyID});
  if (it == policies_.end()) return nullptr;
  // upper_bound finds the first entry past the version, so the one before it is the newest at or
  // below it. With entries for versions 1 and 4, version 3 gets that of 1 and version 5 that of 4.
  // With a first entry at 2, version 1 lands on begin() and has no settings.
  auto v = it->second.upper_bound(version);
  if (v == it->second.begin()) return nullptr;
  return &std::prev(v)->second;
}

// Returns a copy made under the lock, so later writes don't show in it. An unknown policy looks
// the same as one added with default settings.
FakePolicySettings::Policy FakePolicySettings::Get(int64_t configID, int64_t version,
                                                   const std::string& policyID) const {
  std::lock_guard lock(mu_);
  const Policy* p = at(configID, version, policyID);
  return p ? *p : Policy{};
}

// Looks for this exact version, without the fallback that Get uses. An entry seeded by AddPolicy
// counts as well as one stored by a PUT or POST.
bool FakePolicySettings::Written(int64_t configID, int64_t version,
                                 const std::string& policyID) const {
  std::lock_guard lock(mu_);
  auto it = policies_.find({configID, policyID});
  return it != policies_.end() && it->second.contains(version);
}

void FakePolicySettings::SetUpgradeDetails(json details) {
  std::lock_guard lock(mu_);
  upgradeDetails_ = std::move(details);
}

void FakePolicySettings::SetRecommendations(json recommendations) {
  std::lock_guard lock(mu_);
  recommendations_ = std::move(recommendations);
}

void FakePolicySettings::Install(session::testing::FakeAPI& api) {
  const std::string policy =
      "/appsec/v1/configs/{configId}/versions/{version}/security-policies/{policyId}";

  // The version of the call must exist; a write also needs it inactive on both networks.
  auto versionOK = [this](const Call& c, FakeResponse& out, bool write) {
    // Runs with mu_ held by the adapter, so mu_ is taken before anything the FakeAppsec locks. A
    // configuration with id 0 counts as not found.
    FakeAppsec::Config cfg = appsec_.Get(PathNumber(c.Param("configId")));
    if (cfg.id == 0) {
      Problem(out, 404, "NOT-FOUND", "Configuration " + c.Param("configId") + " not found");
      return false;
    }
    auto v = cfg.versions.find(PathNumber(c.Param("version")));
    if (v == cfg.versions.end()) {
      Problem(out, 404, "NOT-FOUND", "Version " + c.Param("version") + " not found");
      return false;
    }
    // Any status other than exactly "Inactive" on either network blocks the write.
    if (write && (v->second.staging != "Inactive" || v->second.production != "Inactive")) {
      Problem(out, 409, "VERSION-LOCKED",
              "Version " + c.Param("version") + " is active and cannot be changed");
      return false;
    }
    return true;
  };

  using Reader = std::function<void(const Call&, FakeResponse&, const Policy&)>;
  using Writer = std::function<void(const Call&, FakeResponse&, const json&, Policy&)>;

  // The returned handler holds its own copies of versionOK and f, because it runs after Install's
  // locals are gone.
  auto read = [this, versionOK](Reader f) {
    return [this, versionOK, f](const Call& c, FakeResponse& out) {
      // Held until the route's code returns, so that code must use the fields or at() directly.
      // Calling Get, Written or a setter from there would lock mu_ a second time.
      std::lock_guard lock(mu_);
      if (!versionOK(c, out, false)) return;
      const Policy* p =
          at(PathNumber(c.Param("configId")), PathNumber(c.Param("version")), c.Param("policyId"));
      if (!p) return Problem(out, 404, "NOT-FOUND", "Policy " + c.Param("policyId") + " not found");
      f(c, out, *p);
    };
  };
  // The writer changes the version's own copy; a refusal leaves the stored settings as they
  // were.
  auto write = [this, versionOK](Writer f) {
    return [this, versionOK, f](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      if (!versionOK(c, out, true)) return;
      const int64_t config = PathNumber(c.Param("configId"));
      const int64_t version = PathNumber(c.Param("version"));
      const Policy* p = at(config, version, c.Param("policyId"));
      if (!p) return Problem(out, 404, "NOT-FOUND", "Policy " + c.Param("policyId") + " not found");
      json body = c.JSON();
      if (!body.is_object()) return Problem(out, 400, "BAD-REQUEST", "body is no JSON object");
      // The copy may come from an earlier version. With settings only at version 1, a PUT to
      // version 3 edits a copy of them and stores it under 3; versions 1 and 2 keep the old
      // values, and version 4 now reads those of 3.
      Policy changed = *p;
      f(c, out, body, changed);
      // A writer that has already changed fields can still refuse, as its copy is then dropped. A
      // success creates the version's entry even when no value changed, and Written then reports
      // true.
      if (out.Status < 300) policies_[{config, c.Param("policyId")}][version] = changed;
    };
  };

  api.Handle("GET", policy + "/mode", read([](const Call&, FakeResponse& out, const Policy& p) {
               out.JSON(modeJSON(p).dump());
             }));
  api.Handle("PUT", policy + "/mode",
             write([](const Call&, FakeResponse& out, const json& body, Policy& p) {
               if (!oneOf(body["mode"], {"TRS", "AAG", "QMV_MANUAL", "QMV_AUTO"})) {
                 return Problem(out, 400, "BAD-REQUEST", "invalid mode");
               }
               p.mode = body["mode"].get<std::string>();
               out.JSON(json{{"current", p.current}, {"mode", p.mode}}.dump());
             }));

  api.Handle("PUT", policy + "/rules",
             write([](const Call&, FakeResponse& out, const json& body, Policy& p) {
               // A missing "upgrade" counts as false, so an empty object is refused.
               if (!body.value("upgrade", false)) {
                 return Problem(out, 400, "BAD-REQUEST", "nothing to upgrade");
               }
               // The mode is optional and stays as it was when left out. "TRS", which the mode
               // route accepts, is refused here.
               if (body.contains("mode")) {
                 if (!oneOf(body["mode"], {"QMV_MANUAL", "QMV_AUTO"})) {
                   return Problem(out, 400, "BAD-REQUEST", "invalid upgrade mode");
                 }
                 p.mode = body["mode"].get<std::string>();
               }
               // Repeating the upgrade succeeds with the same result, and a running evaluation is
               // left alone.
               p.current = kLatestRuleset;
               out.JSON(json{{"current", p.current}, {"mode", p.mode}, {"eval", p.eval}}.dump());
             }));
  api.Handle("GET", policy + "/rules/upgrade-details",
             read([this](const Call&, FakeResponse& out, const Policy& p) {
               // A canned object answers for all policies alike. Without one the answer follows
               // the version read, so current equals latest once it has been upgraded.
               json details = upgradeDetails_.is_object()
                                  ? upgradeDetails_
                                  : json{{"current", p.current}, {"latest", kLatestRuleset}};
               out.JSON(details.dump());
             }));

  // The evaluation moves on the operation it is sent.
  api.Handle("POST", policy + "/eval",
             write([](const Call&, FakeResponse& out, const json& body, Policy& p) {
               // The size test turns away a body that carries further members beside the
               // operation.
               if (body.size() != 1 || !body["eval"].is_string()) {
                 return Problem(out, 400, "BAD-REQUEST", "the body holds the operation alone");
               }
               const std::string op = body["eval"].get<std::string>();
               const bool running = p.eval == "enabled";
               // Both are accepted in any state, and on a running evaluation they set the same
               // rule set and expiry again.
               if (op == "START" || op == "RESTART") {
                 p.eval = "enabled";
                 p.evaluating = kLatestRuleset;
                 p.expires = kEvalExpires;
               } else if (op == "STOP") {
                 // Accepted without a running evaluation too, which turns a never evaluated
                 // policy's empty state into "disabled".
                 p.eval = "disabled";
                 p.evaluating.clear();
                 p.expires.clear();
               } else if ((op == "UPDATE" || op == "COMPLETE") && running) {
                 // UPDATE needs a running evaluation but changes nothing.
                 if (op == "COMPLETE") {
                   // The evaluated rule set must be copied before it is cleared below. From
                   // current "TRS_2026_11_01", START sets evaluating to "TRS_2026_12_01" and
                   // COMPLETE makes that current. A second COMPLETE is refused, since the
                   // evaluation no longer runs.
                   p.current = p.evaluating;
                   p.eval = "disabled";
                   p.evaluating.clear();
                   p.expires.clear();
                 }
               } else {
                 // Reached by unknown operations, and by UPDATE or COMPLETE when no evaluation
                 // runs.
                 return Problem(out, 400, "BAD-REQUEST", "operation " + op + " not allowed now");
               }
               out.JSON(json{{"current", p.current}, {"eval", p.eval}, {"mode", p.mode}}.dump());
             }));

  api.Handle("GET", policy + "/threat-intel",
             read([](const Call&, FakeResponse& out, const Policy& p) {
               json answer = json::object();
               // The PUT accepts only "on" and "off", so the member is left out only for a policy
               // seeded with an empty value.
               if (!p.threatIntel.empty()) answer["threatIntel"] = p.threatIntel;
               out.JSON(answer.dump());
             }));
  api.Handle("PUT", policy + "/threat-intel",
             write([](const Call&, FakeResponse& out, const json& body, Policy& p) {
               if (!oneOf(body["threatIntel"], {"on", "off"})) {
                 return Problem(out, 400, "BAD-REQUEST", "invalid threatIntel");
               }
               p.threatIntel = body["threatIntel"].get<std::string>();
               out.JSON(json{{"threatIntel", p.threatIntel}}.dump());
             }));

  // The member pointer lets one body register the GET and PUT of either box. The references
  // captured here serve only while Install runs; the handlers themselves keep the member pointer
  // by value.
  auto box = [&](const std::string& path, PenaltyBox Policy::*member) {
    api.Handle("GET", policy + path,
               read([member](const Call&, FakeResponse& out, const Policy& p) {
                 out.JSON(boxJSON(p.*member).dump());
               }));
    api.Handle(
        "PUT", policy + path,
        write([member](const Call&, FakeResponse& out, const json& body, Policy& p) {
          if (!oneOf(body["action"], {"alert", "deny", "none"}) ||
              !body["penaltyBoxProtection"].is_boolean()) {
            return Problem(out, 400, "BAD-REQUEST", "invalid penalty box");
          }
          // Replaces both fields together, so one box never mixes old and new values, and the
          // other box is untouched.
          p.*member = {body["action"].get<std::string>(), body["penaltyBoxProtection"].get<bool>()};
          out.JSON(
              json{{"action", (p.*member).action}, {"penaltyBoxProtection", (p.*member).protection}}
                  .dump());
        }));
  };
  box("/penalty-box", &Policy::penaltyBox);
  box("/eval-penalty-box", &Policy::evalPenaltyBox);

  api.Handle("GET", policy + "/api-request-constraints",
             read([](const Call&, FakeResponse& out, const Policy& p) {
               json list = json::array();
               // The map iterates by id, so the list comes out in ascending id order whatever
               // order the endpoints were added in.
               for (const auto& [id, action] : p.endpointActions) {
                 list.push_back(json{{"id", id}, {"action", action}});
               }
               json answer = json::object();
               if (!list.empty()) answer["apiEndpoints"] = list;
               out.JSON(answer.dump());
             }));
  // Writes the refusal itself, so a caller just returns on false. Only the type is checked; any
  // text passes as an action.
  auto validAction = [](const json& body, FakeResponse& out) {
    if (body["action"].is_string()) return true;
    Problem(out, 400, "BAD-REQUEST", "invalid action");
    return false;
  };
  // The policy-wide action applies to every endpoint of the policy.
  api.Handle("PUT", policy + "/api-request-constraints",
             write([validAction](const Call&, FakeResponse& out, const json& body, Policy& p) {
               if (!validAction(body, out)) return;
               // The binding is a reference, so this changes the policy copy itself. A policy
               // without endpoints still gets a success answer.
               for (auto& [id, action] : p.endpointActions) action = body["action"];
               out.JSON(json{{"action", body["action"]}}.dump());
             }));
  api.Handle("PUT", policy + "/api-request-constraints/{apiId}",
             write([validAction](const Call& c, FakeResponse& out, const json& body, Policy& p) {
               if (!validAction(body, out)) return;
               // Uses find so that an unknown API is refused instead of being added to the policy.
               auto it = p.endpointActions.find(PathNumber(c.Param("apiId")));
               if (it == p.endpointActions.end()) {
                 return Problem(out, 404, "NOT-FOUND", "API " + c.Param("apiId") + " not found");
               }
               it->second = body["action"];
               out.JSON(json{{"action", it->second}}.dump());
             }));
  api.Handle("PUT", policy + "/protections",
             write([](const Call&, FakeResponse& out, const json& body, Policy& p) {
               // A body without the switch leaves it as it was. The answer names the switch only
               // when it is on, so turning it off yields an empty object.
               if (body.contains("applyApiConstraints")) {
                 p.applyApiConstraints = body.value("applyApiConstraints", false);
               }
               json answer = json::object();
               if (p.applyApiConstraints) answer["applyApiConstraints"] = true;
               out.JSON(answer.dump());
             }));

  // Canned recommendations; the rule set asked for must be one the platform knows.
  auto recommendations = [this](const Call& c, FakeResponse& out,
                                const std::function<void(const json&)>& answer) {
    // The type is only validated: no type, "active" and "evaluation" all get the same canned
    // answer. On a refusal the callback is not called, so it cannot overwrite the error.
    const std::string type = c.Query("type");
    if (type != "" && type != "active" && type != "evaluation") {
      return Problem(out, 400, "BAD-REQUEST", "invalid type");
    }
    // Without canned data the full list reads as an empty object, and the group and rule reads
    // find no entry and answer 404.
    answer(recommendations_.is_object() ? recommendations_ : json::object());
  };
  // Returns the first match, or null when the list is missing, is no array or has no such entry.
  // Values compare with their JSON type, so 12 does not equal "12".
  auto entry = [](const json& all, const char* list, const char* key, const json& want) {
    if (all.contains(list) && all[list].is_array()) {
      for (const auto& e : all[list]) {
        if (e.is_object() && e.contains(key) && e[key] == want) return e;
      }
    }
    return json();
  };
  api.Handle("GET", policy + "/recommendations",
             read([recommendations](const Call& c, FakeResponse& out, const Policy&) {
               recommendations(c, out, [&out](const json& all) { out.JSON(all.dump()); });
             }));
  api.Handle("GET", policy + "/recommendations/attack-groups/{group}",
             read([recommendations, entry](const Call& c, FakeResponse& out, const Policy&) {
               recommendations(c, out, [&](const json& all) {
                 json e = entry(all, "attackGroupRecommendations", "group", c.Param("group"));
                 if (e.is_null()) return Problem(out, 404, "NOT-FOUND", "no recommendation");
                 out.JSON(e.dump());
               });
             }));
  api.Handle("GET", policy + "/recommendations/rules/{ruleId}",
             read([recommendations, entry](const Call& c, FakeResponse& out, const Policy&) {
               recommendations(c, out, [&](const json& all) {
                 // The path text is turned into a number first, so canned entries must hold ruleId
                 // as a number to be found, whereas groups are matched as text.
                 json e =
                     entry(all, "ruleRecommendations", "ruleId", PathNumber(c.Param("ruleId")));
                 if (e.is_null()) return Problem(out, 404, "NOT-FOUND", "no recommendation");
                 out.JSON(e.dump());
               });
             }));
}

}  // namespace providers::appsec::testing
