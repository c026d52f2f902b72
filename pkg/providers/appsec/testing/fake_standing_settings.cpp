/*
 * Serves settings that can be read without having been created, by storing only what was written
 * and working out the rest on reading. A handler from Install checks the configuration and
 * version, then either reads through readLocked or cleans the body with kept and stores it in
 * values_. Read and Put give tests the same store without those checks. One mutex guards values_
 * and names_; readLocked expects it held, because Read and the handlers own it already and
 * std::mutex cannot be taken twice.
 */
#include "pkg/providers/appsec/testing/fake_standing_settings.h"

#include <utility>

namespace providers::appsec::testing {
namespace {

using nlohmann::json;
using session::testing::Call;
using session::testing::FakeResponse;

// What the platform answers for a setting nobody wrote.
json defaultOf(const std::string& setting, bool policy) {
  if (setting == "logging") {
    json out{{"allowSampling", false},
             {"cookies", {{"type", "all"}}},
             {"customHeaders", {{"type", "all"}}},
             {"standardHeaders", {{"type", "all"}}}};
    // Only a policy can override its version's setting, so the member is missing from the
    // version's own answer.
    if (policy) out["override"] = false;
    return out;
  }
  if (setting == "logging/attack-payload") {
    json out{{"enabled", true},
             {"requestBody", {{"type", "ATTACK_PAYLOAD"}}},
             {"responseBody", {{"type", "ATTACK_PAYLOAD"}}}};
    if (policy) out["override"] = false;
    return out;
  }
  if (setting == "evasive-path-match") return json{{"enablePathMatch", false}};
  if (setting == "prefetch") {
    return json{{"allExtensions", false}, {"enableAppLayer", false}, {"enableRateControls", false}};
  }
  if (setting == "request-body") return json{{"requestBodyInspectionLimitInKB", "default"}};
  if (setting == "slow-post") return json{{"action", "alert"}};
  if (setting == "ip-geo-firewall") return json{{"block", "blockSpecificIPGeo"}};
  if (setting == "bypass-network-lists") return json{{"networkLists", json::array()}};
  // An empty object, not null, so that a "protections" write has something to merge into.
  return json::object();  // pragma-header, protections
}

// Only what the platform keeps of a write: identifiers in the body are not part of a setting.
json kept(const std::string& setting, json body) {
  // Removes top-level members only, and a name that is not there is no error. The body must be an
  // object, which the handler checks before calling.
  for (const char* id : {"ConfigID", "Version", "PolicyID", "configId", "version", "policyId"}) {
    body.erase(id);
  }
  // Reduced to the one flag: {"enablePathMatch": true, "other": 1} keeps just the flag, and a body
  // without it is stored as false.
  if (setting == "evasive-path-match") {
    return json{{"enablePathMatch", body.value("enablePathMatch", false)}};
  }
  return body;
}

}  // namespace

void FakeStandingSettings::Reset() {
  std::lock_guard lock(mu_);
  values_.clear();
  names_.clear();
}

// The caller must hold mu_. Nothing is copied when a version is cloned; each read walks back
// through basedOn to the nearest version with a value. If version 3 is based on 1 and only 1 was
// written, reading 3 gives the value of 1, including later changes to it, until 3 gets its own.
json FakeStandingSettings::readLocked(int64_t configID, int64_t version, const std::string& policy,
                                      const std::string& setting) const {
  const FakeAppsec::Config config = configs_.Get(configID);
  // A clone holds what its source held until it is written.
  for (int v = version; v > 0;) {
    // Policy and setting are part of the key, so a clone that wrote one setting still inherits the
    // others.
    if (auto it = values_.find({configID, v, policy, setting}); it != values_.end()) {
      return it->second;
    }
    auto ver = config.versions.find(v);
    // Ends the walk at an unknown version, or at one based on itself, which would otherwise loop
    // forever. A basedOn of 0 ends it through the loop condition. All three lead to the default.
    if (ver == config.versions.end() || ver->second.basedOn == v) break;
    v = ver->second.basedOn;
  }
  return defaultOf(setting, !policy.empty());
}

json FakeStandingSettings::Read(int64_t configID, int64_t version, const std::string& policy,
                                const std::string& setting) const {
  std::lock_guard lock(mu_);
  return readLocked(configID, version, policy, setting);
}

void FakeStandingSettings::Put(int64_t configID, int64_t version, const std::string& policy,
                               const std::string& setting, json value) {
  std::lock_guard lock(mu_);
  // Stored as given, without kept, the merge or the check for an active version, so a test can
  // seed any state.
  values_[{configID, version, policy, setting}] = std::move(value);
}

void FakeStandingSettings::NameNetworkList(const std::string& id, const std::string& name) {
  std::lock_guard lock(mu_);
  // Names are resolved when a bypass list is written, so a name must be set before that write;
  // stored answers do not change afterwards.
  names_[id] = name;
}

void FakeStandingSettings::Install(session::testing::FakeAPI& api) {
  // Reads and writes of one setting; the policy is empty for a version's own setting.
  auto handler = [this](bool write, std::string fixed_setting) {
    // The returned handler holds its own copies of write and fixed_setting, as it runs long after
    // this call has ended.
    return [this, write, fixed_setting](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      const int64_t config_id = PathNumber(c.Param("configId"));
      const int64_t version = PathNumber(c.Param("version"));
      const std::string policy = c.Param("policyId");
      // An empty fixed_setting means the path names the setting. That part can span slashes, as in
      // "logging/attack-payload".
      const std::string setting = fixed_setting.empty() ? c.Param("setting") : fixed_setting;
      const FakeAppsec::Config config = configs_.Get(config_id);
      auto ver = config.versions.find(version);
      if (config.id == 0 || ver == config.versions.end()) {
        return Problem(out, 404, "NOT-FOUND",
                       "Configuration " + c.Param("configId") + " version " + c.Param("version") +
                           " not found");
      }
      // Reads leave before the activity check, so an active version stays readable.
      if (!write) return out.JSON(readLocked(config_id, version, policy, setting).dump());
      if (ver->second.staging != "Inactive" || ver->second.production != "Inactive") {
        return Problem(out, 400, "VERSION-ACTIVE",
                       "Version " + c.Param("version") + " is active and cannot be changed");
      }
      json body = c.JSON();
      if (!body.is_object()) return Problem(out, 400, "BAD-REQUEST", "body is no JSON object");
      json value = kept(setting, std::move(body));
      // A protections write may name only some switches. With {"a": true, "b": false} in force,
      // writing {"b": true} stores both as true. The base may come from the source version or the
      // default; the merged result then belongs to this version alone.
      if (setting == "protections") {
        json merged = readLocked(config_id, version, policy, setting);
        merged.update(value);
        value = std::move(merged);
      } else if (setting == "bypass-network-lists") {
        json lists = json::array();
        // Clients send plain ids, but the answer holds objects with name and id. An id "X" that
        // was never named becomes {"name": "List X", "id": "X"}; entries that are not text are
        // skipped.
        for (const auto& id : value.value("networkLists", json::array())) {
          if (!id.is_string()) continue;
          auto name = names_.find(id.get<std::string>());
          lists.push_back(
              {{"name", name == names_.end() ? "List " + id.get<std::string>() : name->second},
               {"id", id}});
        }
        value = json{{"networkLists", lists}};
      }
      values_[{config_id, version, policy, setting}] = value;
      // Answers the value as stored, not the body as sent, so a client sees the same from the
      // write as from the next read.
      out.JSON(value.dump());
    };
  };
  const std::string version = "/appsec/v1/configs/{configId}/versions/{version}";
  const std::string policy = version + "/security-policies/{policyId}";
  for (const std::string& scope : {version, policy}) {
    api.Handle("GET", scope + "/advanced-settings/{setting...}", handler(false, ""));
    api.Handle("PUT", scope + "/advanced-settings/{setting...}", handler(true, ""));
  }
  // These four exist for policies only, each under its own path, so the setting name is fixed here
  // and not read from the call.
  for (const char* setting :
       {"slow-post", "protections", "ip-geo-firewall", "bypass-network-lists"}) {
    api.Handle("GET", policy + "/" + setting, handler(false, setting));
    api.Handle("PUT", policy + "/" + setting, handler(true, setting));
  }
}

}  // namespace providers::appsec::testing
