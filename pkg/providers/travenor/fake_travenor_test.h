// A loopback log streaming API for the product's tests: streams with versions, the activation
// states a stream moves through (a transition shows for a number of reads before it settles),
// the activation history, the listing and the dataset fields of the one template.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"

namespace providers::travenor::testing {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

inline constexpr char kRoot[] = "/travenor-config-api/v1/log";

class FakeTravenor {
 public:
  void Reset() {
    std::lock_guard lock(mu_);
    streams_.clear();
    next_ = 12345;
    settleAfter_ = 1;
  }
  // Reads of a stream that still show ACTIVATING or DEACTIVATING after a change.
  void SettleAfter(int reads) {
    std::lock_guard lock(mu_);
    settleAfter_ = reads;
  }
  void SetStatus(int64_t id, const std::string& status) {
    std::lock_guard lock(mu_);
    streams_[id].status = status;
    streams_[id].pending = settleAfter_;
  }
  std::string Status(int64_t id) {
    std::lock_guard lock(mu_);
    return streams_.count(id) ? streams_[id].status : "";
  }
  bool Exists(int64_t id) {
    std::lock_guard lock(mu_);
    return streams_.count(id) > 0;
  }
  int64_t Version(int64_t id) {
    std::lock_guard lock(mu_);
    return streams_[id].version;
  }
  // A stream as another tool would have made it.
  int64_t Seed(nlohmann::json config, const std::string& status) {
    std::lock_guard lock(mu_);
    int64_t id = next_++;
    streams_[id] = {config, status, 1, 0, config.value("groupId", 0), {}};
    return id;
  }

  void Install(FakeAPI& api) {
    const std::string streams = std::string(kRoot) + "/streams";
    api.Handle("POST", streams, [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      auto body = c.JSON();
      int64_t id = next_++;
      stream s{body, "INACTIVE", 1, 0, body.value("groupId", 0), {}};
      if (body.value("activateNow", false)) start(s, "ACTIVATING", true);
      streams_[id] = s;
      out.JSON(key(id, 1), 202);
    });
    api.Handle("GET", streams, [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      nlohmann::json list = nlohmann::json::array();
      std::string group = c.Query("groupId");
      for (auto& [id, s] : streams_) {
        if (!group.empty() && std::to_string(s.group) != group) continue;
        nlohmann::json props = nlohmann::json::array();
        for (auto p : s.config.value("propertyIds", nlohmann::json::array())) {
          props.push_back({{"propertyId", p}, {"propertyName", "property " + p.dump()}});
        }
        list.push_back({{"activationStatus", s.status},
                        {"archived", false},
                        {"connectors", connectorType(s) + "-1"},
                        {"contractId", s.config.value("contractId", "")},
                        {"createdBy", "creator"},
                        {"createdDate", "2026-01-02 10:00:00"},
                        {"currentVersionId", s.version},
                        {"errors", nlohmann::json::array()},
                        {"groupId", s.group},
                        {"groupName", "group " + std::to_string(s.group)},
                        {"properties", props},
                        {"streamId", id},
                        {"streamName", s.config.value("streamName", "")},
                        {"streamTypeName", "Logs - Raw"},
                        {"streamVersionId", s.version}});
      }
      out.JSON(list.dump());
    });
    api.Handle("GET", streams + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      stream* s = find(c, out);
      if (!s) return;
      if (s->pending > 0) {
        --s->pending;
      } else if (s->status == "ACTIVATING") {
        s->status = "ACTIVATED";
      } else if (s->status == "DEACTIVATING") {
        s->status = "DEACTIVATED";
      }
      out.JSON(detailed(std::stoll(c.Param("id")), *s).dump());
    });
    api.Handle("PUT", streams + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      stream* s = find(c, out);
      if (!s) return;
      auto body = c.JSON();
      if (!body["groupId"].is_null()) {
        out.JSON(R"({"title":"Bad Request","detail":"groupId cannot be changed"})", 400);
        return;
      }
      s->config = body;
      ++s->version;
      // A new version of an active stream goes live again.
      if (s->status == "ACTIVATED") start(*s, "ACTIVATING", true);
      out.JSON(key(std::stoll(c.Param("id")), s->version), 202);
    });
    api.Handle("PUT", streams + "/{id}/activate", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      stream* s = find(c, out);
      if (!s) return;
      start(*s, "ACTIVATING", true);
      out.JSON(key(std::stoll(c.Param("id")), s->version), 202);
    });
    api.Handle("PUT", streams + "/{id}/deactivate", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      stream* s = find(c, out);
      if (!s) return;
      if (s->status != "ACTIVATED") {
        out.JSON(R"({"title":"Conflict","detail":"the stream is not active"})", 409);
        return;
      }
      start(*s, "DEACTIVATING", false);
      out.JSON(key(std::stoll(c.Param("id")), s->version), 202);
    });
    api.Handle("DELETE", streams + "/{id}", [this](const Call& c, FakeResponse& out) {
      std::lock_guard lock(mu_);
      stream* s = find(c, out);
      if (!s) return;
      if (s->status != "DEACTIVATED" && s->status != "INACTIVE") {
        out.JSON(R"({"title":"Conflict","detail":"deactivate the stream first"})", 409);
        return;
      }
      streams_.erase(std::stoll(c.Param("id")));
      out.JSON(R"({"message":"Success"})");
    });
    api.Handle("GET", streams + "/{id}/activationHistory",
               [this](const Call& c, FakeResponse& out) {
                 std::lock_guard lock(mu_);
                 stream* s = find(c, out);
                 if (!s) return;
                 auto history = s->history;
                 for (auto& h : history) h["streamId"] = std::stoll(c.Param("id"));
                 out.JSON(history.dump());
               });
    api.Handle("GET", std::string(kRoot) + "/datasets/template/{name}",
               [](const Call& c, FakeResponse& out) {
                 if (c.Param("name") != "EDGE_LOGS") {
                   out.JSON(R"({"title":"Not Found","detail":"no such template"})", 404);
                   return;
                 }
                 out.JSON(Datasets().dump());
               });
  }

  // The template's field groups: the first group's fields out of their order.
  static nlohmann::json Datasets() {
    return nlohmann::json::parse(R"([
      {"datasetGroupName":"Log information","datasetGroupDescription":"Basic details",
       "datasetFields":[
         {"datasetFieldId":1002,"datasetFieldName":"Request time","datasetFieldJsonKey":"reqTimeSec",
          "datasetFieldDescription":"The time of the request","order":2},
         {"datasetFieldId":1000,"datasetFieldName":"CP code","datasetFieldJsonKey":"cp",
          "datasetFieldDescription":"The CP code","order":0}]},
      {"datasetGroupName":"Message exchange","datasetGroupDescription":"Request and response",
       "datasetFields":[
         {"datasetFieldId":1005,"datasetFieldName":"Bytes","datasetFieldJsonKey":"bytes",
          "datasetFieldDescription":"The content bytes","order":1}]}])");
  }

 private:
  struct stream {
    nlohmann::json config;
    std::string status;
    int64_t version = 1;
    int pending = 0;
    int64_t group = 0;
    nlohmann::json history = nlohmann::json::array();
  };

  void start(stream& s, const std::string& status, bool active) {
    s.status = status;
    s.pending = settleAfter_;
    s.history.push_back({{"createdBy", "operator"},
                         {"createdDate", "2026-01-0" + std::to_string(s.history.size() + 1)},
                         {"isActive", active},
                         {"streamId", 0},
                         {"streamVersionId", s.version}});
  }

  stream* find(const Call& c, FakeResponse& out) {
    auto it = streams_.find(std::stoll(c.Param("id")));
    if (it == streams_.end()) {
      out.JSON(R"({"type":"not-found","title":"Not Found","detail":"stream not found"})", 404);
      return nullptr;
    }
    return &it->second;
  }

  static std::string key(int64_t id, int64_t version) {
    return nlohmann::json{{"streamVersionKey", {{"streamId", id}, {"streamVersionId", version}}}}
        .dump();
  }

  static std::string connectorType(const stream& s) {
    auto connectors = s.config.value("connectors", nlohmann::json::array());
    return connectors.empty() ? "" : connectors[0].value("connectorType", "");
  }

  // The stream as a read returns it: its destination without a credential, the dataset fields
  // in the order configured, the platform's own names and dates.
  nlohmann::json detailed(int64_t id, const stream& s) const {
    const auto& c = s.config;
    nlohmann::json connectors = nlohmann::json::array();
    for (auto conn : c.value("connectors", nlohmann::json::array())) {
      const bool mtls = conn.contains("clientCert") && conn.contains("clientKey");
      for (const char* secret :
           {"accessKey", "secretAccessKey", "authToken", "eventCollectorToken", "privateKey",
            "collectorCode", "password", "userName", "clientKey", "clientCert", "caCert"}) {
        conn.erase(secret);
      }
      conn["connectorId"] = 7000 + id % 1000;
      if (!conn.contains("compressLogs")) conn["compressLogs"] = true;
      conn["mTLS"] = mtls ? "Enabled" : "Disabled";
      connectors.push_back(conn);
    }
    nlohmann::json fields = nlohmann::json::array();
    int order = 0;
    for (auto f : c.value("datasetFieldIds", nlohmann::json::array())) {
      fields.push_back({{"datasetFieldId", f}, {"order", order++}});
    }
    nlohmann::json props = nlohmann::json::array();
    for (auto p : c.value("propertyIds", nlohmann::json::array())) {
      props.push_back({{"propertyId", p}, {"propertyName", "property " + p.dump()}});
    }
    return {{"activationStatus", s.status},
            {"config", c.value("config", nlohmann::json::object())},
            {"connectors", connectors},
            {"contractId", c.value("contractId", "")},
            {"createdBy", "creator"},
            {"createdDate", "2026-01-02 10:00:00"},
            {"datasets", {{{"datasetGroupName", "Log information"}, {"datasetFields", fields}}}},
            {"emailIds", c.value("emailIds", "")},
            {"groupId", s.group},
            {"groupName", "group " + std::to_string(s.group)},
            {"modifiedBy", "editor"},
            {"modifiedDate", "2026-01-0" + std::to_string(s.version + 1)},
            {"productId", "Download_Delivery"},
            {"productName", "Download Delivery"},
            {"properties", props},
            {"streamId", id},
            {"streamName", c.value("streamName", "")},
            {"streamType", c.value("streamType", "")},
            {"streamVersionId", s.version},
            {"templateName", c.value("templateName", "")}};
  }

  std::mutex mu_;
  std::map<int64_t, stream> streams_;
  int64_t next_ = 12345;
  int settleAfter_ = 1;
};

}  // namespace providers::travenor::testing
