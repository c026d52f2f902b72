// A loopback IAM API for the product's tests: the group tree (a group with its whole subtree, a
// group with children refused for removal, as the platform does) and the blocked properties of
// a user in a group.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"

namespace providers::iam::testing {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

inline constexpr char kAdminRoot[] = "/identity-management/v2/user-admin";

class FakeIAM {
 public:
  struct Group {
    std::string name;
    int64_t parent = 0;
  };

  struct Role {
    std::string name, description, type = "custom";
    std::vector<int64_t> granted;
  };

  void Reset() {
    std::lock_guard lock(mu_);
    roles_.clear();
    nextRole_ = 4294967296;
    refuseRoleUpdate_ = false;
    groups_ = {{1, {"root", 0}}};
    nextGroup_ = 5000000000;
    blocked_.clear();
  }
  void SeedGroup(int64_t id, std::string name, int64_t parent) {
    std::lock_guard lock(mu_);
    groups_[id] = {std::move(name), parent};
  }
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
    roles_.at(id).type = std::move(type);
  }
  // The next role update is refused after it changed the name only (a partial write).
  void RefuseRoleUpdate() {
    std::lock_guard lock(mu_);
    refuseRoleUpdate_ = true;
  }

  void Install(FakeAPI& api) {
    installRoles(api);
    const std::string G = std::string(kAdminRoot) + "/groups";
    api.Handle("GET", G + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto id = number(c.Param("id"));
      if (!id || !groups_.count(*id)) return notFound(out, "group");
      out.JSON(treeLocked(*id).dump());
    });
    // Create under a parent, or move ("/groups/move").
    api.Handle("POST", G + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto body = c.JSON();
      if (c.Param("id") == "move") {
        int64_t source = body.value("sourceGroupId", int64_t{0});
        int64_t dest = body.value("destinationGroupId", int64_t{0});
        if (!groups_.count(source) || !groups_.count(dest)) return notFound(out, "group");
        groups_[source].parent = dest;
        return out.JSON("", 204);
      }
      auto parent = number(c.Param("id"));
      if (!parent || !groups_.count(*parent)) return notFound(out, "parent group");
      int64_t id = nextGroup_++;
      groups_[id] = {body.value("groupName", ""), *parent};
      out.JSON(treeLocked(id).dump(), 201);
    });
    api.Handle("PUT", G + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto id = number(c.Param("id"));
      if (!id || !groups_.count(*id)) return notFound(out, "group");
      groups_[*id].name = c.JSON().value("groupName", "");
      out.JSON(treeLocked(*id).dump());
    });
    api.Handle("DELETE", G + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto id = number(c.Param("id"));
      if (!id || !groups_.count(*id)) return notFound(out, "group");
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
    api.Handle("GET", B, [this](const Call& c, FakeResponse& out) {
      auto group = number(c.Param("group"));
      if (!group) return notFound(out, "group");
      out.JSON(nlohmann::json(Blocked(c.Param("identity"), *group)).dump());
    });
    api.Handle("PUT", B, [this](const Call& c, FakeResponse& out) {
      auto group = number(c.Param("group"));
      if (!group) return notFound(out, "group");
      auto ids = c.JSON().get<std::vector<int64_t>>();
      SeedBlocked(c.Param("identity"), *group, ids);
      out.JSON(nlohmann::json(ids).dump());
    });
  }

 private:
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
      if (refuseRoleUpdate_) {
        refuseRoleUpdate_ = false;
        roles_[*id].name = next.name;
        return out.JSON(R"({"title":"Bad Request","detail":"granted role not grantable"})", 400);
      }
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
    std::sort(granted.rbegin(), granted.rend());
    nlohmann::json list = nlohmann::json::array();
    for (int64_t g : granted) list.push_back({{"grantedRoleId", g}, {"grantedRoleName", "r"}});
    return {{"roleId", id},
            {"roleName", r.name},
            {"roleDescription", r.description},
            {"type", r.type},
            {"grantedRoles", list}};
  }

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
      if (child.parent == id && other != id) subs.push_back(treeLocked(other));
    }
    if (!subs.empty()) j["subGroups"] = std::move(subs);
    return j;
  }

  mutable std::mutex mu_;
  std::map<int64_t, Group> groups_;
  int64_t nextGroup_ = 0;
  std::map<std::pair<std::string, int64_t>, std::vector<int64_t>> blocked_;
  std::map<int64_t, Role> roles_;
  int64_t nextRole_ = 0;
  bool refuseRoleUpdate_ = false;
};

}  // namespace providers::iam::testing
