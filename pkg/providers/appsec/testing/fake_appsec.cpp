/*
 * Keeps configurations in a map and serves them both to test code, through the public methods, and
 * to HTTP-style calls, through the routes that Install registers. Both sides work on the same map
 * under one mutex. The public methods take the lock themselves, while the route handlers are
 * wrapped by locked and touch the map directly. As std::mutex is not recursive, a handler must not
 * call Get, Activate or another method that locks. Activation state changes only through Activate,
 * which the routes here merely report or check.
 */
#include "pkg/providers/appsec/testing/fake_appsec.h"

#include <string>
#include <utility>

namespace providers::appsec::testing {
namespace {

using nlohmann::json;
using session::testing::Call;
using session::testing::FakeResponse;

// Renders the summary that the list and single-configuration routes share. latestVersion is 0 for
// a configuration without versions, since latest() gives 0 for an empty map.
json configJSON(const FakeAppsec::Config& c) {
  json out{{"id", c.id},
           {"name", c.name},
           {"description", c.description},
           {"fileType", "table"},
           {"targetProduct", c.targetProduct},
           {"latestVersion", c.latest()}};
  // The platform leaves out the versions that were never activated.
  if (c.stagingVersion) out["stagingVersion"] = c.stagingVersion;
  if (c.productionVersion) out["productionVersion"] = c.productionVersion;
  return out;
}

// Renders one version for the version list and for the answer to a clone. The statuses sit in
// nested objects, so a version active only on staging gives staging.status "Active" and
// production.status "Inactive".
json versionJSON(const FakeAppsec::Config& c, const FakeAppsec::Version& v) {
  return json{{"configId", c.id},
              {"configName", c.name},
              {"version", v.number},
              {"basedOn", v.basedOn},
              {"staging", {{"status", v.staging}}},
              {"production", {{"status", v.production}}}};
}

}  // namespace

// The title also ends the type address, and the status goes both into the body and to the response
// itself, so the two agree. It returns void, which lets a void handler answer and leave with a
// single return statement.
void Problem(FakeResponse& out, int status, const std::string& title, const std::string& detail) {
  out.JSON(json{{"type", "https://problems.korvel.test/appsec/error-types/" + title},
                {"title", title},
                {"detail", detail},
                {"status", status}}
               .dump(),
           status);
}

// stoll stops at the first character that is no digit, so the count of characters used is compared
// with the length: "12ab" reads 12 from 2 of 4 characters and gives -1. Empty text and numbers too
// big for 64 bits throw, and the catch turns those into -1 too.
int64_t PathNumber(const std::string& text) {
  try {
    size_t used = 0;
    int64_t n = std::stoll(text, &used);
    return used == text.size() ? n : -1;
  } catch (...) {
    return -1;
  }
}

// Anything but an array, null included, gives an empty list. Callers rely on that when they pass
// json() as the default for a missing key.
std::vector<std::string> Texts(const json& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const auto& v : list) {
    if (v.is_string()) out.push_back(v.get<std::string>());
  }
  return out;
}

void FakeAppsec::Reset() {
  std::lock_guard lock(mu_);
  configs_.clear();
}

// An id already in the map has its configuration replaced.
int64_t FakeAppsec::Add(Config config) {
  std::lock_guard lock(mu_);
  if (config.id == 0) config.id = nextID_;
  // Keeps the counter above any id given by hand, so a later automatic id cannot collide. With the
  // counter at 43253, adding id 50000 moves it to 50001, while adding id 100 leaves it alone.
  if (config.id >= nextID_) nextID_ = config.id + 1;
  int64_t id = config.id;
  configs_[id] = std::move(config);
  return id;
}

// Moves the active mark of one network and leaves the other network alone. An unknown
// configuration is ignored, and any network name other than "STAGING" is taken as production.
void FakeAppsec::Activate(int64_t configID, int64_t version, const std::string& network) {
  std::lock_guard lock(mu_);
  auto it = configs_.find(configID);
  if (it == configs_.end()) return;
  Config& c = it->second;
  const bool staging = network == "STAGING";
  // A reference, so that the assignment below updates the field of the chosen network in the
  // stored configuration.
  int64_t& active = staging ? c.stagingVersion : c.productionVersion;
  auto status = [staging](Version& v) -> std::string& {
    return staging ? v.staging : v.production;
  };
  // The old version is marked inactive before the new one is marked active. When the same version
  // is activated again, the reverse order would leave it "Inactive".
  if (auto prev = c.versions.find(active); prev != c.versions.end()) {
    status(prev->second) = "Inactive";
  }
  active = version;
  if (auto now = c.versions.find(version); now != c.versions.end()) status(now->second) = "Active";
}

// Version 0 stands for none: Activate marks the previous version inactive, stores 0 and finds no
// version to mark, given that numbering starts at 1. The lock is left to Activate, because taking
// it here as well would lock the mutex twice.
void FakeAppsec::Deactivate(int64_t configID, const std::string& network) {
  Activate(configID, 0, network);
}

// The copy is made under the lock, so the caller can read it freely, but it does not follow later
// changes.
FakeAppsec::Config FakeAppsec::Get(int64_t configID) const {
  std::lock_guard lock(mu_);
  auto it = configs_.find(configID);
  return it == configs_.end() ? Config{} : it->second;
}

bool FakeAppsec::Exists(int64_t configID) const {
  std::lock_guard lock(mu_);
  return configs_.contains(configID);
}

bool FakeAppsec::HasVersion(int64_t configID, int64_t version) const {
  std::lock_guard lock(mu_);
  auto it = configs_.find(configID);
  return it != configs_.end() && it->second.versions.contains(version);
}

// A missing configuration or version gives false, the same as an active one. Callers that must
// tell these apart check for existence first.
bool FakeAppsec::Modifiable(int64_t configID, int64_t version) const {
  std::lock_guard lock(mu_);
  auto it = configs_.find(configID);
  if (it == configs_.end()) return false;
  auto v = it->second.versions.find(version);
  return v != it->second.versions.end() && v->second.staging == "Inactive" &&
         v->second.production == "Inactive";
}

// Ties a handler to the mutex the public methods use. Each route that reads or changes configs_
// has to pass through here, since the handlers take no lock of their own.
session::testing::FakeAPI::RouteHandler FakeAppsec::locked(
    session::testing::FakeAPI::RouteHandler f) {
  return session::testing::Locked(mu_, std::move(f));
}

// The handlers hold a pointer to this object, so it must outlive their use by the api.
void FakeAppsec::Install(session::testing::FakeAPI& api) {
  const std::string configs = "/appsec/v1/configs";
  const std::string one = configs + "/{configId}";
  const std::string versions = one + "/versions";
  const std::string hostnames = versions + "/{version}/selected-hostnames";

  // Finds the configuration of the call, or answers 404.
  auto find = [this](const Call& c, FakeResponse& out) -> Config* {
    // A path value that is no number becomes -1 and, like an unknown id, normally matches nothing,
    // so both end in the same 404.
    auto it = configs_.find(PathNumber(c.Param("configId")));
    if (it == configs_.end()) {
      Problem(out, 404, "NOT-FOUND", "Configuration " + c.Param("configId") + " not found");
      return nullptr;
    }
    // Points into the map, so it may be used only while the handler runs under the lock and until
    // the entry is erased.
    return &it->second;
  };

  api.Handle("GET", configs, locked([this](const Call&, FakeResponse& out) {
               json list = json::array();
               for (const auto& [id, c] : configs_) list.push_back(configJSON(c));
               out.JSON(json{{"configurations", list}}.dump());
             }));

  // A new configuration, or (with createFrom) a copy of a version of another.
  auto create = [this](const Call& c, FakeResponse& out) {
    json body = c.JSON();
    if (!body.is_object()) return Problem(out, 400, "BAD-REQUEST", "body is no JSON object");
    Config cfg;
    // The id is taken early and given back below if the source is missing, so a refused copy uses
    // up no number. The lock keeps other calls from taking an id in between.
    cfg.id = nextID_++;
    cfg.name = body.value("name", "");
    cfg.description = body.value("description", "");
    cfg.contract = body.value("contractId", "");
    cfg.group = body.value("groupId", 0);
    Version v{.number = 1, .hostnames = Texts(body.value("hostnames", json()))};
    if (body.contains("createFrom")) {
      const json& from = body["createFrom"];
      auto src = configs_.find(from.value("configId", 0));
      if (src == configs_.end() || !src->second.versions.contains(from.value("version", 0))) {
        --nextID_;
        return Problem(out, 404, "NOT-FOUND", "source version not found");
      }
      // Hostnames sent with the request win; those of the source version are used only when the
      // request gives none.
      if (v.hostnames.empty()) {
        v.hostnames = src->second.versions[from.value("version", 0)].hostnames;
      }
    }
    // A copy also starts as version 1 with basedOn 0, because basedOn names a version within the
    // same configuration and the source lies in another.
    cfg.versions[1] = v;
    configs_[cfg.id] = cfg;
    out.JSON(json{
        {"configId", cfg.id}, {"version", 1}, {"name", cfg.name}, {"description", cfg.description}}
                 .dump());
  };
  api.Handle("POST", configs, locked(create));
  // The same handler answers the path with and without a closing slash.
  api.Handle("POST", configs + "/", locked(create));

  api.Handle("GET", one, locked([find](const Call& c, FakeResponse& out) {
               if (Config* cfg = find(c, out)) out.JSON(configJSON(*cfg).dump());
             }));
  // Replaces both fields: a name or description absent from the body becomes empty instead of
  // keeping its old value.
  api.Handle("PUT", one, locked([find](const Call& c, FakeResponse& out) {
               Config* cfg = find(c, out);
               if (!cfg) return;
               json body = c.JSON();
               cfg->name = body.value("name", "");
               cfg->description = body.value("description", "");
               out.JSON(json{{"name", cfg->name}, {"description", cfg->description}}.dump());
             }));
  api.Handle("DELETE", one, locked([this, find](const Call& c, FakeResponse& out) {
               Config* cfg = find(c, out);
               if (!cfg) return;
               // Copied out because cfg points into the entry that is about to be erased.
               int64_t id = cfg->id;
               configs_.erase(id);
               out.JSON("{}");
             }));

  api.Handle("GET", versions, locked([find](const Call& c, FakeResponse& out) {
               Config* cfg = find(c, out);
               if (!cfg) return;
               json list = json::array();
               // Newest first, as the platform lists them.
               for (auto it = cfg->versions.rbegin(); it != cfg->versions.rend(); ++it) {
                 list.push_back(versionJSON(*cfg, it->second));
               }
               // The whole list is given as one page, so pageSize and totalSize are both its
               // length.
               out.JSON(json{
                   {"configId", cfg->id},
                   {"configName", cfg->name},
                   {"lastCreatedVersion", cfg->latest()},
                   {"page", 1},
                   {"pageSize", list.size()},
                   {"totalSize", list.size()},
                   {"versionList",
                    list}}.dump());
             }));
  api.Handle(
      "POST", versions, locked([find](const Call& c, FakeResponse& out) {
        Config* cfg = find(c, out);
        if (!cfg) return;
        json body = c.JSON();
        // A missing createFromVersion reads as 0, which no version made by these routes has, so
        // the call ends in the 404 below.
        int64_t from = body.is_object() ? body.value("createFromVersion", 0) : 0;
        auto src = cfg->versions.find(from);
        if (src == cfg->versions.end()) {
          return Problem(out, 404, "NOT-FOUND", "version to clone not found");
        }
        // The number follows the highest one, not the source: cloning version 1 of a configuration
        // with versions 1 to 3 gives version 4 with basedOn 1. Only the hostnames are carried
        // over; both statuses start "Inactive", so the clone can be changed even when its source
        // is active.
        Version v{.number = cfg->latest() + 1, .basedOn = from, .hostnames = src->second.hostnames};
        cfg->versions[v.number] = v;
        out.JSON(versionJSON(*cfg, v).dump());
      }));

  // Finds the version of the call, or answers 404.
  auto findVersion = [find](const Call& c, FakeResponse& out) -> Version* {
    // On null, find has already written the 404, so callers must return without answering again.
    Config* cfg = find(c, out);
    if (!cfg) return nullptr;
    auto it = cfg->versions.find(PathNumber(c.Param("version")));
    if (it == cfg->versions.end()) {
      Problem(out, 404, "NOT-FOUND", "Version " + c.Param("version") + " not found");
      return nullptr;
    }
    return &it->second;
  };
  api.Handle("GET", hostnames, locked([findVersion](const Call& c, FakeResponse& out) {
               Version* v = findVersion(c, out);
               if (!v) return;
               json list = json::array();
               for (const auto& h : v->hostnames) list.push_back(json{{"hostname", h}});
               out.JSON(json{{"hostnameList", list}}.dump());
             }));
  api.Handle("PUT", hostnames, locked([findVersion](const Call& c, FakeResponse& out) {
               Version* v = findVersion(c, out);
               if (!v) return;
               // Checked before the list is cleared, so a refused call leaves the hostnames as
               // they were.
               if (v->staging != "Inactive" || v->production != "Inactive") {
                 return Problem(
                     out, 409, "VERSION-LOCKED",
                     "Version " + std::to_string(v->number) + " is active and cannot be changed");
               }
               json body = c.JSON();
               v->hostnames.clear();
               // The object check has to come first, since looking up a text key in a JSON array
               // throws. A body without a list leaves the version with no hostnames.
               if (body.is_object() && body["hostnameList"].is_array()) {
                 for (const auto& h : body["hostnameList"]) {
                   if (h.is_object()) v->hostnames.push_back(h.value("hostname", ""));
                 }
               }
               out.JSON(body.dump());
             }));
}

}  // namespace providers::appsec::testing
