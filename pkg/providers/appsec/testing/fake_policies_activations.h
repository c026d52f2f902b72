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
    int id = 0;
    std::string action;  // "ACTIVATE" or "DEACTIVATE"
    std::string network;
    std::string note;
    std::vector<std::string> emails;
    int configID = 0;
    int version = 0;
    std::string status;
    size_t reads = 0;
  };

  // Activation requests get numbers from here on.
  static constexpr int kFirstActivationID = 9000;

  explicit FakePoliciesActivations(FakeAppsec& appsec) : appsec_(appsec) {}

  // No state, no requests; the states a request goes through back to their defaults.
  void Reset();
  // What reads of a new request report, in order, the last one for good. An activation that
  // reaches "ACTIVATED" (a deactivation "DEACTIVATED") changes what is active on its network.
  // Defaults: PENDING, then ACTIVATED or DEACTIVATED.
  void SetProgression(const std::string& action, std::vector<std::string> statuses);

  // The state of a version (an empty one when it has none).
  VersionState State(int configID, int version);
  void SetState(int configID, int version, VersionState state);
  std::vector<Request> Requests() const;
  // An entry of the configuration's activation history, as the platform keeps it.
  void AddHistory(int configID, nlohmann::json entry);
  void SetSiemDefinitions(nlohmann::json list);
  void SetContractsGroups(nlohmann::json list);

  void Install(session::testing::FakeAPI& api);

 private:
  VersionState* state(int configID, int version);

  FakeAppsec& appsec_;
  mutable std::mutex mu_;
  std::map<std::pair<int, int>, VersionState> states_;
  std::map<int, Request> requests_;
  std::map<int, std::vector<nlohmann::json>> history_;
  std::map<std::string, std::vector<std::string>> progression_;
  nlohmann::json siemDefinitions_ = nlohmann::json::array();
  nlohmann::json contractsGroups_ = nlohmann::json::array();
  int nextActivation_ = kFirstActivationID;
  int nextPolicy_ = 1;
};

}  // namespace providers::appsec::testing
