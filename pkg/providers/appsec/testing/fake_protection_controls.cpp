/*
 * Answers a FakeAPI's calls about protection objects and policy actions from maps in memory, so a
 * test can seed state, run client code and inspect what it left. Install registers the routes;
 * object routes and writes first pass placeOf, which answers refusals itself, and then work on
 * objects_, actions_ or analysis_ under mu_. The public seeding and reading methods take the same
 * mutex, while nextID and actions expect the caller to hold it. None of the three maps has the
 * version in its key, so what is written through one version of a configuration is read through
 * its other versions too.
 */
#include "pkg/providers/appsec/testing/fake_protection_controls.h"

#include <string>
#include <utility>

namespace providers::appsec::testing {
namespace {

using nlohmann::json;
using session::testing::Call;
using session::testing::FakeResponse;

// The platform's own form of an object's id: custom deny ids are texts, the others numbers.
json idValue(const std::string& kind, const std::string& id) {
  // A custom deny id such as "deny_custom_601" has no numeric form, so it stays text; "600" of
  // another kind becomes the number 600.
  if (kind == FakeProtectionControls::kCustomDeny) return id;
  return PathNumber(id);
}

// The action entries' keys of each kind.
json actionEntry(const std::string& kind, int64_t id, const json& action) {
  // Rate policies carry one action per address family instead of a single "action". A member
  // absent from the stored action reads as "none", so an object whose action was never written
  // still gets a complete entry.
  if (kind == FakeProtectionControls::kRatePolicies) {
    return json{{"id", id},
                {"ipv4Action", action.value("ipv4Action", "none")},
                {"ipv6Action", action.value("ipv6Action", "none")}};
  }
  if (kind == FakeProtectionControls::kMalwarePolicies) {
    return json{{"id", id},
                {"action", action.value("action", "none")},
                {"unscannedAction", action.value("unscannedAction", "none")}};
  }
  // Custom rules name their identifier "ruleId" where the other kinds use "id", and carry two
  // members computed here and not taken from the stored action.
  if (kind == FakeProtectionControls::kCustomRules) {
    return json{{"ruleId", id},
                {"action", action.value("action", "none")},
                {"canUseAdvancedActions", false},
                {"link", "/appsec/v1/configs/custom-rules/" + std::to_string(id)}};
  }
  return json{{"id", id}, {"action", action.value("action", "none")}};
}

}  // namespace

void FakeProtectionControls::Reset() {
  std::lock_guard lock(mu_);
  // next_ is left alone, so an id handed out before the reset is not handed out again for a new
  // object.
  objects_.clear();
  actions_.clear();
  analysis_.clear();
}

// The caller must hold mu_, since next_ is changed without a lock here. The kinds share one
// counter: from 600, a first rate policy gets "600" and a custom deny added next gets
// "deny_custom_601".
std::string FakeProtectionControls::nextID(const std::string& kind) {
  const int n = next_++;
  return kind == kCustomDeny ? "deny_custom_" + std::to_string(n) : std::to_string(n);
}

std::string FakeProtectionControls::Add(const std::string& kind, int64_t configID, json object) {
  std::lock_guard lock(mu_);
  std::string id;
  if (object.contains("id")) {
    // The map key is text for every kind. A numeric id 42 is dumped to "42", which is also how it
    // appears as {objectId} in a path; a text id is taken without its JSON quotes.
    id = object["id"].is_string() ? object["id"].get<std::string>() : object["id"].dump();
  } else {
    id = nextID(kind);
  }
  // Brings a given id into the form of its kind: a rate policy seeded with the text "42" is stored
  // with the number 42.
  object["id"] = idValue(kind, id);
  // An object already held under this id is replaced. The configuration is not looked up, so
  // seeding works before it exists, though the object routes answer 404 until it does.
  objects_[{kind, configID}][id] = std::move(object);
  return id;
}

json FakeProtectionControls::Get(const std::string& kind, int64_t configID,
                                 const std::string& id) const {
  std::lock_guard lock(mu_);
  auto it = objects_.find({kind, configID});
  // A configuration without objects of the kind and an unknown id both give JSON null, and the
  // lookup adds no entry to the map.
  if (it == objects_.end()) return nullptr;
  auto obj = it->second.find(id);
  return obj == it->second.end() ? json() : obj->second;
}

void FakeProtectionControls::SetRuleStatus(int64_t configID, int64_t ruleID,
                                           const std::string& status) {
  std::lock_guard lock(mu_);
  auto it = objects_.find({kCustomRules, configID});
  if (it == objects_.end()) return;
  auto obj = it->second.find(std::to_string(ruleID));
  // An unknown rule is ignored, not created. The stored status outlives a PUT of the rule, and a
  // value other than "unused" makes DELETE refuse it.
  if (obj != it->second.end()) obj->second["status"] = status;
}

// Gives only what was written through a PUT. An object that merely exists gives null here, while
// the list route shows it with "none"; this lets a test tell an untouched action from a written
// "none".
json FakeProtectionControls::Action(int64_t configID, const std::string& policy,
                                    const std::string& kind, int64_t id) const {
  std::lock_guard lock(mu_);
  auto it = actions_.find({configID, policy, kind});
  if (it == actions_.end()) return nullptr;
  auto a = it->second.find(id);
  return a == it->second.end() ? json() : a->second;
}

json FakeProtectionControls::Analysis(int64_t configID, const std::string& policy) const {
  std::lock_guard lock(mu_);
  auto it = analysis_.find({configID, policy});
  return it == analysis_.end() ? json() : it->second;
}

// The caller must hold mu_; taking it here would deadlock, as the handlers already own it. Written
// actions are laid over empty ones: with objects 600 and 601 and a "deny" written for 601, the
// result is 600 with {} and 601 with "deny". An id that was written but has no object is included
// as well.
std::map<int64_t, json> FakeProtectionControls::actions(int64_t configID, const std::string& policy,
                                                        const std::string& kind) const {
  std::map<int64_t, json> out;
  if (auto objs = objects_.find({kind, configID}); objs != objects_.end()) {
    for (const auto& [id, obj] : objs->second) out[PathNumber(id)] = json::object();
  }
  if (auto written = actions_.find({configID, policy, kind}); written != actions_.end()) {
    for (const auto& [id, action] : written->second) out[id] = action;
  }
  return out;
}

// Reads only configs_ and takes no lock on mu_; handlers call it before they lock. A zero result
// means the refusal is already in the response, so the caller must return without writing another
// answer.
int64_t FakeProtectionControls::placeOf(const Call& c, FakeResponse& out, bool versioned,
                                        bool write) const {
  const int64_t config = PathNumber(c.Param("configId"));
  FakeAppsec::Config cfg = configs_.Get(config);
  // A configuration that does not exist comes back with id 0, which is why 0 can serve as the
  // refused result.
  if (cfg.id == 0) {
    Problem(out, 404, "NOT-FOUND", "Configuration " + c.Param("configId") + " not found");
    return 0;
  }
  // Unversioned objects stop here, so an active version never blocks a write to them.
  if (!versioned) return config;
  auto v = cfg.versions.find(PathNumber(c.Param("version")));
  if (v == cfg.versions.end()) {
    Problem(out, 404, "NOT-FOUND", "Version " + c.Param("version") + " not found");
    return 0;
  }
  // Both networks must be "Inactive". A version that is inactive on production but has any other
  // state on staging is refused with 409.
  if (write && (v->second.staging != "Inactive" || v->second.production != "Inactive")) {
    Problem(out, 409, "VERSION-LOCKED",
            "Version " + c.Param("version") + " is active and cannot be changed");
    return 0;
  }
  return config;
}

void FakeProtectionControls::installObjects(session::testing::FakeAPI& api,
                                            const std::string& collection, const std::string& kind,
                                            const std::string& listKey) {
  const std::string one = collection + "/{objectId}";
  // The path itself decides: only a collection with {version} in it gets the version checks and a
  // "configVersion" in its answers. The custom rules collection has none.
  const bool versioned = collection.find("{version}") != std::string::npos;

  auto place = [this, versioned](const Call& c, FakeResponse& out, bool write) {
    return placeOf(c, out, versioned, write);
  };
  // What the platform answers for an object: its document with the members the platform adds.
  auto answer = [kind, versioned](const Call& c, const json& obj) {
    // Works on a copy, so the members added for the answer never end up in the stored object or in
    // what Get returns.
    json out = obj;
    out["configId"] = PathNumber(c.Param("configId"));
    if (versioned) out["configVersion"] = PathNumber(c.Param("version"));
    if (kind == kRatePolicies) {
      out["createDate"] = "2026-12-01T10:00:00Z";
      out["used"] = false;
    }
    // The default is only shown, not stored; a status set through SetRuleStatus wins over it.
    if (kind == kCustomRules && !out.contains("status")) out["status"] = "unused";
    return out;
  };

  api.Handle("POST", collection, [this, kind, place, answer](const Call& c, FakeResponse& out) {
    if (place(c, out, true) == 0) return;
    json body = c.JSON();
    if (!body.is_object()) return Problem(out, 400, "BAD-REQUEST", "body is no JSON object");
    std::lock_guard lock(mu_);
    const std::string id = nextID(kind);
    // An id sent by the client is overwritten, so a created object always has a fresh one.
    body["id"] = idValue(kind, id);
    objects_[{kind, PathNumber(c.Param("configId"))}][id] = body;
    out.JSON(answer(c, body).dump(), 201);
  });
  api.Handle("GET", collection,
             [this, kind, listKey, place, answer](const Call& c, FakeResponse& out) {
               const int64_t config = place(c, out, false);
               if (config == 0) return;
               std::lock_guard lock(mu_);
               json list = json::array();
               if (auto it = objects_.find({kind, config}); it != objects_.end()) {
                 for (const auto& [id, obj] : it->second) {
                   json entry = answer(c, obj);
                   // The list of custom rules holds a short form of each rule. It is built from
                   // the completed entry, not from the stored object, because "status" may only
                   // have been filled in by answer.
                   if (kind == kCustomRules) {
                     entry = json{{"id", entry["id"]},
                                  {"name", entry.value("name", "")},
                                  {"status", entry["status"]},
                                  {"version", 1},
                                  {"link", "/appsec/v1/configs/custom-rules/" + id}};
                   }
                   list.push_back(entry);
                 }
               }
               out.JSON(json{{listKey, list}}.dump());
             });

  // Finds the object of the call, or answers 404.
  auto find = [this, kind](const Call& c, FakeResponse& out) -> json* {
    // Returns a pointer into objects_, so the caller must hold mu_ for as long as it uses the
    // pointer and must not use it after the object is erased.
    auto it = objects_.find({kind, PathNumber(c.Param("configId"))});
    if (it != objects_.end()) {
      auto obj = it->second.find(c.Param("objectId"));
      if (obj != it->second.end()) return &obj->second;
    }
    Problem(out, 404, "NOT-FOUND", "Object " + c.Param("objectId") + " not found");
    return nullptr;
  };
  api.Handle("GET", one, [this, place, find, answer](const Call& c, FakeResponse& out) {
    if (place(c, out, false) == 0) return;
    std::lock_guard lock(mu_);
    if (json* obj = find(c, out)) out.JSON(answer(c, *obj).dump());
  });
  api.Handle("PUT", one, [this, kind, place, find, answer](const Call& c, FakeResponse& out) {
    if (place(c, out, true) == 0) return;
    json body = c.JSON();
    if (!body.is_object()) return Problem(out, 400, "BAD-REQUEST", "body is no JSON object");
    std::lock_guard lock(mu_);
    json* obj = find(c, out);
    if (!obj) return;
    // A PUT replaces the whole document except for these members. The id stays that of the path,
    // and a stored status survives, so a client cannot release a rule in use by writing "unused".
    body["id"] = (*obj)["id"];
    if (obj->contains("status")) body["status"] = (*obj)["status"];
    *obj = body;
    out.JSON(answer(c, *obj).dump());
  });
  api.Handle("DELETE", one, [this, kind, place, find, answer](const Call& c, FakeResponse& out) {
    if (place(c, out, true) == 0) return;
    std::lock_guard lock(mu_);
    json* obj = find(c, out);
    if (!obj) return;
    if (kind == kCustomRules && obj->value("status", "unused") != "unused") {
      return Problem(out, 409, "RULE-IN-USE", "Custom rule " + c.Param("objectId") + " is in use");
    }
    // Built before the erase, because obj points into the entry that the next line removes.
    json gone = answer(c, *obj);
    objects_[{kind, PathNumber(c.Param("configId"))}].erase(c.Param("objectId"));
    out.JSON(gone.dump());
  });
}

void FakeProtectionControls::installActions(session::testing::FakeAPI& api) {
  const std::string policy =
      "/appsec/v1/configs/{configId}/versions/{version}/security-policies/{policyId}";

  auto writable = [this](const Call& c, FakeResponse& out) {
    return placeOf(c, out, true, true) != 0;
  };

  struct Kind {
    std::string word;
    std::string listKey;  // empty: the answer is the list itself
  };
  // Registers three routes per kind: list, read one and write one. The handlers capture k by
  // value, since the list of kinds is gone when they run. Custom deny has no entry, as policies
  // hold no actions for it here.
  for (const Kind& k :
       {Kind{kRatePolicies, "ratePolicyActions"}, Kind{kReputationProfiles, "reputationProfiles"},
        Kind{kMalwarePolicies, "malwarePolicyActions"}, Kind{kCustomRules, ""}}) {
    const std::string list = policy + "/" + k.word;
    // These reads do not go through placeOf, so an unknown configuration or version is not a 404:
    // with nothing stored the list is simply empty.
    api.Handle("GET", list, [this, k](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      json entries = json::array();
      for (const auto& [id, action] :
           actions(PathNumber(c.Param("configId")), c.Param("policyId"), k.word)) {
        entries.push_back(actionEntry(k.word, id, action));
      }
      // Custom rules answer the bare array, the others an object such as {"ratePolicyActions":
      // [...]}.
      out.JSON(k.listKey.empty() ? entries.dump() : json{{k.listKey, entries}}.dump());
    });
    api.Handle("GET", list + "/{objectId}", [this, k](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto all = actions(PathNumber(c.Param("configId")), c.Param("policyId"), k.word);
      auto it = all.find(PathNumber(c.Param("objectId")));
      json action = it == all.end() ? json::object() : it->second;
      out.JSON(json{{"action", action.value("action", "none")}}.dump());
    });
    api.Handle("PUT", list + "/{objectId}", [this, k, writable](const Call& c, FakeResponse& out) {
      if (!writable(c, out)) return;
      json body = c.JSON();
      if (!body.is_object()) return Problem(out, 400, "BAD-REQUEST", "body is no JSON object");
      std::lock_guard lock(mu_);
      // Stores the body whole in place of an earlier action, without asking whether the object
      // exists; actions then lists the id either way.
      actions_[{PathNumber(c.Param("configId")), c.Param("policyId"), k.word}]
              [PathNumber(c.Param("objectId"))] = body;
      out.JSON(body.dump());
    });
  }
  // The malware policy actions written whole.
  api.Handle(
      "PUT", policy + "/" + kMalwarePolicies, [this, writable](const Call& c, FakeResponse& out) {
        if (!writable(c, out)) return;
        json body = c.JSON();
        // The object check must come first, as looking up a key by name needs an object. A missing
        // member is inserted as null by the lookup, fails is_array and is refused.
        if (!body.is_object() || !body["malwarePolicyActions"].is_array()) {
          return Problem(out, 400, "BAD-REQUEST", "malwarePolicyActions missing");
        }
        std::lock_guard lock(mu_);
        auto& written =
            actions_[{PathNumber(c.Param("configId")), c.Param("policyId"), kMalwarePolicies}];
        // Merges by id: with 600 and 601 written before, a body naming only 601 replaces that one
        // and leaves 600 as it was.
        for (const auto& entry : body["malwarePolicyActions"]) {
          if (entry.is_object()) written[entry.value("id", 0)] = entry;
        }
        out.JSON(body.dump());
      });

  const std::string analysis = policy + "/reputation-analysis";
  api.Handle("GET", analysis, [this](const Call& c, FakeResponse& out) {
    std::lock_guard lock(mu_);
    auto it = analysis_.find({PathNumber(c.Param("configId")), c.Param("policyId")});
    json flags = it == analysis_.end() ? json{{"forwardToHTTPHeader", false},
                                              {"forwardSharedIPToHTTPHeaderAndSIEM", false}}
                                       : it->second;
    out.JSON(flags.dump());
  });
  api.Handle("PUT", analysis, [this, writable](const Call& c, FakeResponse& out) {
    if (!writable(c, out)) return;
    json body = c.JSON();
    if (!body.is_object()) return Problem(out, 400, "BAD-REQUEST", "body is no JSON object");
    std::lock_guard lock(mu_);
    // Replaces both switches at once; one left out of the body is not filled in from the earlier
    // value or the default.
    analysis_[{PathNumber(c.Param("configId")), c.Param("policyId")}] = body;
    out.JSON(body.dump());
  });
}

void FakeProtectionControls::Install(session::testing::FakeAPI& api) {
  const std::string version = "/appsec/v1/configs/{configId}/versions/{version}/";
  installObjects(api, version + kRatePolicies, kRatePolicies, "ratePolicies");
  installObjects(api, version + kReputationProfiles, kReputationProfiles, "reputationProfiles");
  installObjects(api, version + kMalwarePolicies, kMalwarePolicies, "malwarePolicies");
  installObjects(api, version + kCustomDeny, kCustomDeny, "customDenyList");
  // The only collection registered without a version, which switches off the version handling in
  // installObjects.
  installObjects(api, std::string("/appsec/v1/configs/{configId}/") + kCustomRules, kCustomRules,
                 "customRules");
  api.Handle("GET", version + kMalwarePolicies + "/content-types",
             [](const Call&, FakeResponse& out) {
               out.JSON(R"({"malwareContentTypes":["application/pdf","application/zip"]})");
             });
  installActions(api);
}

}  // namespace providers::appsec::testing
