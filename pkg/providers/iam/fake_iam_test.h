// A loopback IAM API for the product's tests: the group tree (a group with its whole subtree, a
// group with children refused for removal, as the platform does), the blocked properties of a
// user in a group, roles, and users (defaults filled in, grants listed with their names and in
// the platform's order, countries checked, lock and unlock).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"

namespace providers::iam::testing {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

// Every route of the fake starts with this prefix.
inline constexpr char kAdminRoot[] = "/identity-management/v2/user-admin";

// All state sits behind one mutex. The public accessors and the handlers take it themselves, while
// helpers whose names end in Locked expect the caller to hold it. The mutex is not recursive, so
// code that holds it must not call a public accessor. Handlers capture this object by pointer, so
// it has to outlive their use by the FakeAPI.
class FakeIAM {
 public:
  struct Group {
    std::string name;
    // Zero stands for no parent: Reset gives it to the root group, and no group is created with
    // identifier 0.
    int64_t parent = 0;
  };

  struct Role {
    std::string name, description, type = "custom";
    // Identifiers in the order of the request; roleLocked sorts a copy when it answers.
    std::vector<int64_t> granted;
  };

  // Call this before the first request: a newly built fake has no root group, and its group and
  // role counters start at 0.
  void Reset() {
    std::lock_guard lock(mu_);
    roles_.clear();
    // 4294967296 is 2 to the power of 32, so an identifier cut to 32 bits would become 0 and no
    // longer be found.
    nextRole_ = 4294967296;
    refuseRoleUpdate_ = false;
    groups_ = {{1, {"root", 0}}};
    // Also beyond 32 bits, and far from the small identifiers a test may seed by hand.
    nextGroup_ = 5000000000;
    blocked_.clear();
    users_.clear();
    // The first user after a reset is therefore "F-CO-1", a name tests can rely on when they
    // import.
    nextUser_ = 1;
  }
  // Overwrites a group that has the same identifier and does not check that the parent exists. The
  // counter for created groups is not moved.
  void SeedGroup(int64_t id, std::string name, int64_t parent) {
    std::lock_guard lock(mu_);
    groups_[id] = {std::move(name), parent};
  }
  // Returns a copy, so the caller can look at the group after the lock is released while handlers
  // go on changing the map.
  std::optional<Group> GroupOf(int64_t id) const {
    std::lock_guard lock(mu_);
    auto it = groups_.find(id);
    if (it == groups_.end()) return std::nullopt;
    return it->second;
  }
  void SeedBlocked(const std::string& identity, int64_t group, std::vector<int64_t> ids) {
    std::lock_guard lock(mu_);
    blocked_[{identity, group}] = std::move(ids);
  }
  // A pair that was never written reads as an empty list, not as an error, so a GET for an unknown
  // user or group also answers 200 with "[]".
  std::vector<int64_t> Blocked(const std::string& identity, int64_t group) const {
    std::lock_guard lock(mu_);
    auto it = blocked_.find({identity, group});
    return it == blocked_.end() ? std::vector<int64_t>{} : it->second;
  }

  std::optional<Role> RoleOf(int64_t id) const {
    std::lock_guard lock(mu_);
    auto it = roles_.find(id);
    if (it == roles_.end()) return std::nullopt;
    return it->second;
  }
  void SetRoleType(int64_t id, std::string type) {
    std::lock_guard lock(mu_);
    // The call to at throws std::out_of_range for an unknown role instead of quietly adding one.
    roles_.at(id).type = std::move(type);
  }
  // The next role update is refused after it changed the name only (a partial write).
  void RefuseRoleUpdate() {
    std::lock_guard lock(mu_);
    // One-shot: the next PUT of an existing role clears it. A PUT of an unknown role answers 404
    // first and leaves it set.
    refuseRoleUpdate_ = true;
  }

  // The record as stored: its grants are in the order and form of the request, without the names
  // and the sorting that userLocked adds to answers.
  std::optional<nlohmann::json> UserOf(const std::string& id) const {
    std::lock_guard lock(mu_);
    auto it = users_.find(id);
    if (it == users_.end()) return std::nullopt;
    return it->second;
  }

  void Install(FakeAPI& api) {
    installRoles(api);
    installUsers(api);
    const std::string G = std::string(kAdminRoot) + "/groups";
    api.Handle("GET", G + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto id = number(c.Param("id"));
      // The test of id comes first because number gives nullopt for a text that is not a number,
      // and dereferencing that would be undefined.
      if (!id || !groups_.count(*id)) return notFound(out, "group");
      out.JSON(treeLocked(*id).dump());
    });
    // Create under a parent, or move ("/groups/move").
    api.Handle("POST", G + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto body = c.JSON();
      // The pattern "/{id}" also matches the word "move", so one handler serves both calls and
      // must single out the word before it reads the parameter as a number.
      if (c.Param("id") == "move") {
        int64_t source = body.value("sourceGroupId", int64_t{0});
        int64_t dest = body.value("destinationGroupId", int64_t{0});
        if (!groups_.count(source) || !groups_.count(dest)) return notFound(out, "group");
        // Only the link to the parent changes. The children of the moved group point at its
        // identifier, so the whole subtree moves along.
        groups_[source].parent = dest;
        return out.JSON("", 204);
      }
      auto parent = number(c.Param("id"));
      if (!parent || !groups_.count(*parent)) return notFound(out, "parent group");
      // The first group created after a reset gets 5000000000, the next 5000000001.
      int64_t id = nextGroup_++;
      groups_[id] = {body.value("groupName", ""), *parent};
      out.JSON(treeLocked(id).dump(), 201);
    });
    api.Handle("PUT", G + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto id = number(c.Param("id"));
      if (!id || !groups_.count(*id)) return notFound(out, "group");
      // A rename leaves the parent alone; the parent changes only through "/groups/move".
      groups_[*id].name = c.JSON().value("groupName", "");
      out.JSON(treeLocked(*id).dump());
    });
    api.Handle("DELETE", G + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto id = number(c.Param("id"));
      if (!id || !groups_.count(*id)) return notFound(out, "group");
      // Groups do not store their children, so the whole map is searched for one that names this
      // group as parent. A single direct child is enough for the refusal, and nothing is erased
      // then.
      for (const auto& [other, g] : groups_) {
        if (g.parent == *id) {
          return out.JSON(R"({"title":"Bad Request","detail":"group has sub-groups"})", 400);
        }
      }
      groups_.erase(*id);
      out.JSON("", 204);
    });
    const std::string B = std::string(kAdminRoot) + "/ui-identities/{identity}/groups/{group}" +
                          "/blocked-properties";
    // No lock is taken here: Blocked locks the mutex itself, and locking it twice on one thread
    // would hang or worse.
    api.Handle("GET", B, [this](const Call& c, FakeResponse& out) {
      auto group = number(c.Param("group"));
      if (!group) return notFound(out, "group");
      out.JSON(nlohmann::json(Blocked(c.Param("identity"), *group)).dump());
    });
    api.Handle("PUT", B, [this](const Call& c, FakeResponse& out) {
      auto group = number(c.Param("group"));
      if (!group) return notFound(out, "group");
      auto ids = c.JSON().get<std::vector<int64_t>>();
      // SeedBlocked takes the lock, so this handler does not. It receives a copy of the list,
      // which leaves ids intact for the answer below. The new list replaces the old one entirely.
      SeedBlocked(c.Param("identity"), *group, ids);
      out.JSON(nlohmann::json(ids).dump());
    });
  }

 private:
  void installUsers(FakeAPI& api) {
    const std::string U = std::string(kAdminRoot) + "/ui-identities";
    api.Handle("POST", U, [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto body = c.JSON();
      // Any non-empty value passes; only a missing or empty parameter is refused.
      if (c.Query("sendEmail").empty()) return badRequest(out, "sendEmail is required");
      if (!knownCountry(body)) return badRequest(out, "Invalid country");
      // The number is used up only after both checks pass, so a refused create does not shift the
      // identifiers of later users.
      std::string id = "F-CO-" + std::to_string(nextUser_++);
      // The defaults come first and takeBasicInfo lays the request over them. A body without
      // "sessionTimeOut" keeps 64800, and one with 900 ends at 900; the reverse order would lose
      // the request's values.
      nlohmann::json user = {{"uiIdentityId", id},
                             {"uiUserName", body.value("email", "")},
                             {"timeZone", "GMT"},
                             {"preferredLanguage", "English"},
                             {"contactType", "Other"},
                             {"address", "TBD"},
                             {"sessionTimeOut", 64800},
                             {"isLocked", false},
                             {"tfaConfigured", false},
                             {"emailUpdatePending", false},
                             {"notifications", body.value("notifications", nlohmann::json())}};
      takeBasicInfo(user, body, true);
      // Stored as sent: names and order are added when the grants are listed, so they are never
      // written into the record.
      user["authGrants"] = body.value("authGrants", nlohmann::json::array());
      users_[id] = user;
      // A create always answers with the grants if there are any, while a GET includes them only
      // for the query authGrants=true.
      out.JSON(userLocked(id, true).dump(), 201);
    });
    api.Handle("GET", U + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      if (!users_.count(c.Param("id"))) return notFound(out, "user");
      out.JSON(userLocked(c.Param("id"), c.Query("authGrants") == "true").dump());
    });
    api.Handle("PUT", U + "/{id}/basic-info", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto it = users_.find(c.Param("id"));
      if (it == users_.end()) return notFound(out, "user");
      auto body = c.JSON();
      if (!knownCountry(body)) return badRequest(out, "Invalid country");
      takeBasicInfo(it->second, body, false);
      // The answer repeats the request's body, not the stored user, so it may lack fields the
      // record has.
      out.JSON(body.dump());
    });
    api.Handle("PUT", U + "/{id}/auth-grants", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto it = users_.find(c.Param("id"));
      if (it == users_.end()) return notFound(out, "user");
      // The whole list is replaced, not merged: a grant missing from the request is gone
      // afterwards.
      it->second["authGrants"] = c.JSON();
      out.JSON(listedGrants(it->second["authGrants"]).dump());
    });
    // One handler body serves both actions. The flag is captured by value because the loop
    // variable is gone by the time a request arrives.
    for (bool locked : {true, false}) {
      const std::string action = locked ? "/lock" : "/unlock";
      api.Handle("POST", U + "/{id}" + action, [this, locked](const Call& c, FakeResponse& out) {
        std::lock_guard lock(mu_);
        auto it = users_.find(c.Param("id"));
        if (it == users_.end()) return notFound(out, "user");
        it->second["isLocked"] = locked;
        out.JSON("", 204);
      });
    }
    api.Handle("DELETE", U + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      // The erase call returns how many entries it removed, so lookup and removal are one step and
      // 0 means an unknown user.
      if (!users_.erase(c.Param("id"))) return notFound(out, "user");
      out.JSON("", 204);
    });
  }
  // Letter case counts, and a body without a country is compared as an empty text, which is not in
  // the list and so is refused.
  static bool knownCountry(const nlohmann::json& body) {
    static const std::vector<std::string> known = {"Canada", "UK", "USA"};
    return std::count(known.begin(), known.end(), body.value("country", "")) > 0;
  }
  // The basic information of a request; the login and the e-mail address stay as created.
  static void takeBasicInfo(nlohmann::json& user, const nlohmann::json& body, bool creating) {
    // Only keys present in the body are copied. An update that leaves out "jobTitle" keeps the old
    // one, while a key sent with an empty text overwrites it.
    for (const char* key :
         {"firstName", "lastName", "email", "phone", "timeZone", "jobTitle", "tfaEnabled",
          "secondaryEmail", "mobilePhone", "address", "city", "state", "zipCode", "country",
          "contactType", "preferredLanguage", "sessionTimeOut"}) {
      // The string_view makes this a comparison of texts; two plain char pointers would be
      // compared by address.
      if (!creating && std::string_view(key) == "email") continue;
      if (body.contains(key)) user[key] = body[key];
    }
  }
  // Grants as the platform lists them: by descending group at every level, with names.
  static nlohmann::json listedGrants(nlohmann::json grants) {
    // A missing or null grants value turns into an empty array, so callers can test the result
    // with empty().
    if (!grants.is_array()) return nlohmann::json::array();
    for (auto& g : grants) {
      int64_t group = g.value("groupId", int64_t{0});
      g["groupName"] = "group " + std::to_string(group);
      // A grant may come without a role; it then gets a group name only.
      if (g.contains("roleId")) {
        g["roleName"] = "role " + std::to_string(g["roleId"].get<int64_t>());
        g["roleDescription"] = "what the role may do";
      }
      // Each nested list is named and sorted by the same function before its parent level is
      // sorted.
      if (g.contains("subGroups")) g["subGroups"] = listedGrants(g["subGroups"]);
    }
    // Groups 3, 7, 7 come out as 7, 7, 3, and the stable sort keeps the two grants of group 7 in
    // the order they were sent. A grant without a group counts as 0 and goes last.
    std::stable_sort(grants.begin(), grants.end(), [](const auto& a, const auto& b) {
      return a.value("groupId", int64_t{0}) > b.value("groupId", int64_t{0});
    });
    return grants;
  }
  // Works on a copy, so the names added for the answer do not reach the record. The key is absent,
  // not an empty array, when there are no grants or they were not asked for. The user must exist,
  // as at throws otherwise.
  nlohmann::json userLocked(const std::string& id, bool withGrants) const {
    nlohmann::json user = users_.at(id);
    auto grants = listedGrants(user["authGrants"]);
    user.erase("authGrants");
    if (withGrants && !grants.empty()) user["authGrants"] = grants;
    return user;
  }
  static void badRequest(FakeResponse& out, const std::string& detail) {
    out.JSON(nlohmann::json{{"type", "/useradmin-api/error-types/1100"},
                            {"title", "Validation Exception"},
                            {"detail", detail}}
                 .dump(),
             400);
  }

  void installRoles(FakeAPI& api) {
    const std::string R = std::string(kAdminRoot) + "/roles";
    api.Handle("POST", R, [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      int64_t id = nextRole_++;
      roles_[id] = roleFrom(c.JSON());
      out.JSON(roleLocked(id).dump(), 201);
    });
    api.Handle("GET", R + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto id = number(c.Param("id"));
      if (!id || !roles_.count(*id)) return notFound(out, "role");
      out.JSON(roleLocked(*id).dump());
    });
    api.Handle("PUT", R + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto id = number(c.Param("id"));
      if (!id || !roles_.count(*id)) return notFound(out, "role");
      Role next = roleFrom(c.JSON());
      // The refusal takes the new name but leaves the description and the granted roles as they
      // were. A caller that treats the 400 as "nothing changed" then holds a state that differs
      // from the server's.
      if (refuseRoleUpdate_) {
        refuseRoleUpdate_ = false;
        roles_[*id].name = next.name;
        return out.JSON(R"({"title":"Bad Request","detail":"granted role not grantable"})", 400);
      }
      // A role built from a request has the type "custom", so the stored type must be carried over
      // or an update would undo SetRoleType.
      next.type = roles_[*id].type;
      roles_[*id] = std::move(next);
      out.JSON(roleLocked(*id).dump());
    });
    api.Handle("DELETE", R + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto id = number(c.Param("id"));
      if (!id || !roles_.erase(*id)) return notFound(out, "role");
      out.JSON("", 204);
    });
  }
  static Role roleFrom(const nlohmann::json& body) {
    // The two texts fill name and description in their declared order, and type keeps its default
    // "custom"; reordering the fields of Role would break this.
    Role r{body.value("roleName", ""), body.value("roleDescription", "")};
    for (const auto& g : body.value("grantedRoles", nlohmann::json::array())) {
      r.granted.push_back(g.value("grantedRoleId", int64_t{0}));
    }
    return r;
  }
  // The platform lists the granted roles by descending identifier, not as configured.
  nlohmann::json roleLocked(int64_t id) const {
    const Role& r = roles_.at(id);
    std::vector<int64_t> granted = r.granted;
    // Sorting through reverse iterators gives descending order: 1, 3, 2 is listed as 3, 2, 1. It
    // sorts the copy, so RoleOf still shows the request's order.
    std::sort(granted.rbegin(), granted.rend());
    nlohmann::json list = nlohmann::json::array();
    for (int64_t g : granted) list.push_back({{"grantedRoleId", g}, {"grantedRoleName", "r"}});
    return {{"roleId", id},
            {"roleName", r.name},
            {"roleDescription", r.description},
            {"type", r.type},
            {"grantedRoles", list}};
  }

  // The whole text has to be a number: for "12x" stoll reads two characters of three, which gives
  // nullopt. An empty text or one beyond 64 bits makes stoll throw, and the catch turns that into
  // nullopt too.
  static std::optional<int64_t> number(const std::string& s) {
    try {
      size_t used = 0;
      int64_t n = std::stoll(s, &used);
      if (used == s.size()) return n;
    } catch (...) {
    }
    return std::nullopt;
  }
  static void notFound(FakeResponse& out, const std::string& what) {
    out.JSON(session::testing::NotFoundBody(what + " not found"), 404);
  }
  // The group with its whole subtree, as the platform answers.
  nlohmann::json treeLocked(int64_t id) const {
    const Group& g = groups_.at(id);
    nlohmann::json j{{"groupId", id}, {"groupName", g.name}, {"parentGroupId", g.parent}};
    nlohmann::json subs = nlohmann::json::array();
    for (const auto& [other, child] : groups_) {
      // The second condition keeps a group that is its own parent from recursing into itself
      // without end.
      if (child.parent == id && other != id) subs.push_back(treeLocked(other));
    }
    // A group without children has no "subGroups" key at all, not an empty array.
    if (!subs.empty()) j["subGroups"] = std::move(subs);
    return j;
  }

  // Mutable so that the const accessors can lock it.
  mutable std::mutex mu_;
  std::map<int64_t, Group> groups_;
  int64_t nextGroup_ = 0;
  // Keyed by user and group together: the same user has a separate list in each group.
  std::map<std::pair<std::string, int64_t>, std::vector<int64_t>> blocked_;
  std::map<int64_t, Role> roles_;
  int64_t nextRole_ = 0;
  bool refuseRoleUpdate_ = false;
  std::map<std::string, nlohmann::json> users_;
  int64_t nextUser_ = 1;
};

}  // namespace providers::iam::testing
