// The WAF settings of security policies on the fake security API: the mode record (rule set in
// force, WAF mode, evaluation), rule upgrades, threat intelligence, the penalty box and the
// evaluation penalty box, API request constraint actions, the API constraints protection
// switch, and canned tuning recommendations. The configurations and versions are those of the
// FakeAppsec it is given: a version active on either network refuses changes, and a version
// without settings of its own has those of the version before it, as a clone would.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"

namespace providers::appsec::testing {

class FakePolicySettings {
 public:
  struct PenaltyBox {
    std::string action = "none";
    bool protection = false;
  };
  struct Policy {
    std::string current = "TRS_2026_11_01";
    std::string mode = "TRS";
    std::string eval;  // "enabled", "disabled" or "" (never evaluated)
    std::string evaluating;
    std::string expires;
    std::string threatIntel = "off";
    PenaltyBox penaltyBox;
    PenaltyBox evalPenaltyBox;
    std::map<int64_t, std::string> endpointActions;  // the policy's API endpoints
    bool applyApiConstraints = true;
  };

  // The rule set an upgrade or an evaluation moves to.
  static constexpr char kLatestRuleset[] = "TRS_2026_12_01";
  static constexpr char kEvalExpires[] = "2027-01-26T00:00:00Z";

  explicit FakePolicySettings(FakeAppsec& appsec) : appsec_(appsec) {}

  // No policies, no canned answers.
  void Reset();
  // The policy as every version of the configuration from `version` on holds it.
  void AddPolicy(int64_t configID, const std::string& policyID, Policy policy, int64_t version = 1);
  void AddPolicy(int64_t configID, const std::string& policyID);
  // The policy as the version holds it (a default one when it has none).
  Policy Get(int64_t configID, int64_t version, const std::string& policyID) const;
  // Whether the version holds settings of its own for the policy (it was written).
  bool Written(int64_t configID, int64_t version, const std::string& policyID) const;

  // The answer of every policy's upgrade details.
  void SetUpgradeDetails(nlohmann::json details);
  // The answer of every policy's recommendations; the attack-group and rule reads answer with
  // the entry of the group or rule from its lists (404 when none).
  void SetRecommendations(nlohmann::json recommendations);

  void Install(session::testing::FakeAPI& api);

 private:
  using Key = std::pair<int64_t, std::string>;  // configuration, policy

  // The policy's settings in the version, for reading; null when the policy is unknown.
  const Policy* at(int64_t configID, int64_t version, const std::string& policyID) const;

  FakeAppsec& appsec_;
  mutable std::mutex mu_;
  std::map<Key, std::map<int64_t, Policy>> policies_;
  nlohmann::json upgradeDetails_;
  nlohmann::json recommendations_;
};

}  // namespace providers::appsec::testing
