#include "pkg/providers/snarv/testing/fake_snarv.h"

#include <algorithm>
#include <span>

namespace providers::snarv::testing {

struct Collection {
  const char* path;
  const char* idKey;
  const char* listKey;
  bool textID;
  // The body names the object (a recategorization by its bot, an endpoint by its operation).
  bool namedByBody = false;
};

namespace {

using json = nlohmann::json;
using session::testing::Call;
using session::testing::FakeResponse;

void problem(FakeResponse& out, int status, const std::string& title, const std::string& detail) {
  out.JSON(json{{"type", "https://problems.korvel.test/appsec/error-types/" + title},
                {"title", title},
                {"detail", detail},
                {"status", status}}
               .dump(),
           status);
}

constexpr Collection collections[] = {
    {"response-actions/challenge-actions", "actionId", "challengeActions", false},
    {"response-actions/conditional-actions", "actionId", "conditionalActions", false},
    {"response-actions/custom-deny-actions", "actionId", "customDenyActions", false},
    {"response-actions/serve-alternate-actions", "actionId", "serveAlternateActions", false},
    {"custom-bot-categories", "categoryId", "categories", true},
    {"custom-clients", "customClientId", "customClients", true},
    {"custom-defined-bots", "botId", "bots", true},
    {"recategorized-korvel-defined-bots", "botId", "recategorizedBots", true, true},
};

// A security policy's collections, below "security-policies/<policy>/".
constexpr Collection policyCollections[] = {
    {"transactional-endpoints/bot-protection", "operationId", "operations", true, true},
};

// What "response-actions" lists: every kind of response action.
constexpr const char* responseActionKinds[] = {
    "response-actions/challenge-actions",
    "response-actions/conditional-actions",
    "response-actions/custom-deny-actions",
    "response-actions/serve-alternate-actions",
};

// The settings documents, a policy's segment as "*".
const char* const settings[] = {
    "advanced-settings/bot-analytics-cookie",
    "advanced-settings/client-side-security",
    "advanced-settings/transactional-endpoint-protection",
    "response-actions/challenge-interception-rules",
    "security-policies/*/transactional-endpoints/bot-protection-exceptions",
    "security-policies/*/bot-management-settings",
    "security-policies/*/javascript-injection",
    // Read (and, for the order, replaced) whole like the settings.
    "custom-bot-category-sequence",
    "bot-endpoint-coverage-report",
};

bool isSettings(const std::string& rest) {
  for (std::string s : settings) {
    auto star = s.find('*');
    if (star == std::string::npos) {
      if (rest == s) return true;
      continue;
    }
    std::string head = s.substr(0, star), tail = s.substr(star + 1);
    if (rest.size() > head.size() + tail.size() && rest.starts_with(head) && rest.ends_with(tail) &&
        rest.substr(head.size(), rest.size() - head.size() - tail.size()).find('/') ==
            std::string::npos) {
      return true;
    }
  }
  return false;
}

// A security policy's actions of one kind, each under the identifier of what it acts for.
struct PolicyActions {
  const char* kind;
  const char* idKey;
};
constexpr PolicyActions policyActions[] = {
    {"korvel-bot-category-actions", "categoryId"},
    {"bot-detection-actions", "detectionId"},
    {"custom-bot-category-actions", "categoryId"},
};

std::string key(int64_t c, int64_t v, const std::string& rest) {
  return std::to_string(c) + "/" + std::to_string(v) + "/" + rest;
}

}  // namespace

void FakeSnarv::Reset() {
  std::lock_guard lock(mu_);
  appsec_.Reset();
  docs_.clear();
  order_.clear();
  dropIDs_ = false;
  nextID_ = kFirstNumericID;
  textIDs_ = 0;
}

json FakeSnarv::Get(int64_t configID, int64_t version, const std::string& rest) const {
  std::lock_guard lock(mu_);
  auto it = docs_.find(key(configID, version, rest));
  return it == docs_.end() ? json() : it->second;
}

void FakeSnarv::Put(int64_t configID, int64_t version, const std::string& rest, json doc) {
  std::lock_guard lock(mu_);
  docs_[key(configID, version, rest)] = std::move(doc);
}

void FakeSnarv::Add(int64_t configID, int64_t version, const std::string& collection,
                    const std::string& id, json doc) {
  std::lock_guard lock(mu_);
  const std::string k = key(configID, version, collection);
  auto& ids = order_[k];
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  docs_[k + "/" + id] = std::move(doc);
}

std::vector<json> FakeSnarv::List(int64_t configID, int64_t version,
                                  const std::string& collection) const {
  std::lock_guard lock(mu_);
  std::vector<json> out;
  auto it = order_.find(key(configID, version, collection));
  if (it == order_.end()) return out;
  for (const auto& id : it->second) {
    auto d = docs_.find(key(configID, version, collection + "/" + id));
    if (d != docs_.end()) out.push_back(d->second);
  }
  return out;
}

bool FakeSnarv::serveCollections(std::span<const Collection> cols, const std::string& scope,
                                 const std::string& rest, const Call& c, FakeResponse& out) {
  const std::string method = c.Request.Method;
  for (const auto& col : cols) {
    const std::string path = col.path;
    const std::string k = scope + path;
    if (rest == path && method == "GET") {
      json list = json::array();
      for (const auto& id : order_[k]) list.push_back(docs_[k + "/" + id]);
      return out.JSON(json{{col.listKey, list}}.dump()), true;
    }
    if (rest == path && method == "POST") {
      json body = c.JSON();
      if (!body.is_object())
        return problem(out, 400, "BAD-REQUEST", "body is no JSON object"), true;
      std::string id;
      if (col.namedByBody) {
        if (!body.contains(col.idKey) || !body[col.idKey].is_string()) {
          return problem(out, 400, "BAD-REQUEST", "no identifier"), true;
        }
        id = body[col.idKey].get<std::string>();
        if (docs_.count(k + "/" + id)) return problem(out, 409, "CONFLICT", "exists " + id), true;
      } else if (col.textID) {
        id = "cc" + std::to_string(++textIDs_) + "-5a3e-4f0b";
        body[col.idKey] = id;
      } else {
        int64_t n = nextID_++;
        id = std::to_string(n);
        body[col.idKey] = n;
      }
      if (path == "custom-bot-categories") {
        body["metadata"] = {{"createdBy", "fake"}};
        body["ruleId"] = "r-" + id;
      }
      order_[k].push_back(id);
      docs_[k + "/" + id] = body;
      if (dropIDs_) body.erase(col.idKey);
      return out.JSON(body.dump(), 201), true;
    }
    if (rest.starts_with(path + "/")) {
      std::string id = rest.substr(path.size() + 1);
      auto it = docs_.find(k + "/" + id);
      if (it == docs_.end()) return problem(out, 404, "NOT-FOUND", "no object " + id), true;
      if (method == "GET") return out.JSON(it->second.dump()), true;
      if (method == "PUT") {
        json body = c.JSON();
        if (!body.is_object())
          return problem(out, 400, "BAD-REQUEST", "body is no JSON object"), true;
        for (const char* kept : {"metadata", "ruleId"}) {
          if (it->second.contains(kept) && !body.contains(kept)) body[kept] = it->second[kept];
        }
        it->second = body;
        return out.JSON(body.dump()), true;
      }
      if (method == "DELETE") {
        docs_.erase(it);
        auto& ids = order_[k];
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        out.Status = 204;
        return true;
      }
    }
  }
  return false;
}

void FakeSnarv::serve(const Call& c, FakeResponse& out) {
  int64_t config = std::atoll(c.Param("configId").c_str());
  int64_t version = std::atoll(c.Param("version").c_str());
  const std::string rest = c.Param("rest");
  auto cfg = appsec_.Get(config);
  if (cfg.id == 0 || !cfg.versions.count(version)) {
    return problem(
        out, 404, "NOT-FOUND",
        "Configuration " + c.Param("configId") + " version " + c.Param("version") + " not found");
  }
  std::lock_guard lock(mu_);
  const std::string method = c.Request.Method;
  if (isSettings(rest)) {
    if (method == "GET") {
      auto it = docs_.find(key(config, version, rest));
      return out.JSON(it == docs_.end() ? "{}" : it->second.dump());
    }
    if (method == "PUT") {
      json body = c.JSON();
      if (!body.is_object()) return problem(out, 400, "BAD-REQUEST", "body is no JSON object");
      docs_[key(config, version, rest)] = body;
      return out.JSON(body.dump());
    }
  }
  if (rest.starts_with("security-policies/")) {
    std::string tail = rest.substr(std::string("security-policies/").size());
    auto slash = tail.find('/');
    std::string policy = tail.substr(0, slash);
    std::string after = slash == std::string::npos ? "" : tail.substr(slash + 1);
    if (serveCollections(policyCollections,
                         key(config, version, "security-policies/" + policy + "/"), after, c,
                         out)) {
      return;
    }
    for (const auto& pa : policyActions) {
      const std::string kind = pa.kind;
      const std::string k = key(config, version, "security-policies/" + policy + "/" + kind);
      if (after == kind && method == "GET") {
        json list = json::array();
        for (const auto& id : order_[k]) list.push_back(docs_[k + "/" + id]);
        return out.JSON(json{{"actions", list}}.dump());
      }
      if (!after.starts_with(kind + "/")) continue;
      std::string id = after.substr(kind.size() + 1);
      auto it = docs_.find(k + "/" + id);
      if (method == "GET") {
        if (it == docs_.end()) return problem(out, 404, "NOT-FOUND", "no action for " + id);
        return out.JSON(it->second.dump());
      }
      if (method == "PUT") {
        json body = c.JSON();
        if (!body.is_object()) return problem(out, 400, "BAD-REQUEST", "body is no JSON object");
        body[pa.idKey] = id;
        if (it == docs_.end()) order_[k].push_back(id);
        docs_[k + "/" + id] = body;
        return out.JSON(body.dump());
      }
    }
  }
  if (rest == "response-actions" && method == "GET") {
    json list = json::array();
    for (const char* kind : responseActionKinds) {
      const std::string k = key(config, version, kind);
      for (const auto& id : order_[k]) list.push_back(docs_[k + "/" + id]);
    }
    return out.JSON(json{{"responseActions", list}}.dump());
  }
  if (serveCollections(collections, key(config, version, ""), rest, c, out)) return;
  problem(out, 404, "NOT-FOUND", "no route " + method + " " + rest);
}

void FakeSnarv::Install(session::testing::FakeAPI& api) {
  appsec_.Install(api);
  const std::string base = "/appsec/v1/configs/{configId}/versions/{version}/{rest...}";
  for (const char* method : {"GET", "PUT", "POST", "DELETE"}) {
    api.Handle(method, base, [this](const Call& c, FakeResponse& out) { serve(c, out); });
  }
}

}  // namespace providers::snarv::testing
