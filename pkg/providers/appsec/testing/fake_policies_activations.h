// The security fake's SIEM settings, version notes and security policies of each version, the
// SIEM definitions and contracts of the account, and activation requests that move through a
// list of states. A version cloned after its state was made starts with a copy of it, and a
// version active on a network refuses changes.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"

namespace providers::appsec::testing {

class FakePoliciesActivations {
 public:
  struct Policy {
    std::string id;
    std::string name;
    bool defaultSettings = false;
    std::string clonedFrom;
  };
  struct VersionState {
    nlohmann::json siem = nlohmann::json::object();
    std::string notes;
    std::vector<Policy> policies;
  };
  struct Request {
    int64_t id = 0;
    std::string action;  // "ACTIVATE" or "DEACTIVATE"
    std::string network;
    std::string note;
    std::vector<std::string> emails;
    int64_t configID = 0;
    int64_t version = 0;
    std::string status;
    size_t reads = 0;
  };

  // Activation requests get numbers from here on.
  static constexpr int64_t kFirstActivationID = 9000;

  explicit FakePoliciesActivations(FakeAppsec& appsec) : appsec_(appsec) {}

  // No state, no requests; the states a request goes through back to their defaults.
  void Reset();
  // What reads of a new request report, in order, the last one for good. An activation that
  // reaches "ACTIVATED" (a deactivation "DEACTIVATED") changes what is active on its network.
  // Defaults: PENDING, then ACTIVATED or DEACTIVATED.
  void SetProgression(const std::string& action, std::vector<std::string> statuses);

  // The state of a version (an empty one when it has none).
  VersionState State(int64_t configID, int64_t version);
  void SetState(int64_t configID, int64_t version, VersionState state);
  std::vector<Request> Requests() const;
  // An entry of the configuration's activation history, as the platform keeps it.
  void AddHistory(int64_t configID, nlohmann::json entry);
  void SetSiemDefinitions(nlohmann::json list);
  void SetContractsGroups(nlohmann::json list);

  void Install(session::testing::FakeAPI& api);

 private:
  VersionState* state(int64_t configID, int64_t version);

  FakeAppsec& appsec_;
  mutable std::mutex mu_;
  std::map<std::pair<int64_t, int64_t>, VersionState> states_;
  std::map<int64_t, Request> requests_;
  std::map<int64_t, std::vector<nlohmann::json>> history_;
  std::map<std::string, std::vector<std::string>> progression_;
  nlohmann::json siemDefinitions_ = nlohmann::json::array();
  nlohmann::json contractsGroups_ = nlohmann::json::array();
  int64_t nextActivation_ = kFirstActivationID;
  int64_t nextPolicy_ = 1;
};

}  // namespace providers::appsec::testing
