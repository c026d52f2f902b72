// The protection controls of the security fake: rate policies, reputation profiles, malware
// policies and custom deny actions in a configuration, custom rules of the configuration, and
// what each security policy does with them, with its reputation analysis switches. Objects are
// kept per configuration; a write to a version that is active on either network is refused, as
// the platform does.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"

namespace providers::appsec::testing {

class FakeProtectionControls {
 public:
  // The object kinds by their path word.
  static constexpr char kRatePolicies[] = "rate-policies";
  static constexpr char kReputationProfiles[] = "reputation-profiles";
  static constexpr char kMalwarePolicies[] = "malware-policies";
  static constexpr char kCustomDeny[] = "custom-deny";
  static constexpr char kCustomRules[] = "custom-rules";

  explicit FakeProtectionControls(FakeAppsec& configs) : configs_(configs) {}

  // No object, no action. Identifiers keep counting.
  void Reset();
  // An object of the kind as the platform holds it (its "id" given or the next one); its id.
  std::string Add(const std::string& kind, int64_t configID, nlohmann::json object);
  // The object (null when there is none).
  nlohmann::json Get(const std::string& kind, int64_t configID, const std::string& id) const;
  // The status the platform reports for a custom rule ("unused" when never set).
  void SetRuleStatus(int64_t configID, int64_t ruleID, const std::string& status);
  // What the policy does for the object of the kind (null when never written).
  nlohmann::json Action(int64_t configID, const std::string& policy, const std::string& kind,
                        int64_t id) const;
  nlohmann::json Analysis(int64_t configID, const std::string& policy) const;

  void Install(session::testing::FakeAPI& api);

 private:
  using Objects = std::map<std::string, nlohmann::json>;  // by id
  using ActionKey = std::tuple<int64_t, std::string, std::string>;

  void installObjects(session::testing::FakeAPI& api, const std::string& collection,
                      const std::string& kind, const std::string& listKey);
  void installActions(session::testing::FakeAPI& api);
  // The configuration of the call (and, for a write, a modifiable version of it); 0 when the
  // call is refused, with the refusal answered.
  int64_t placeOf(const session::testing::Call& c, session::testing::FakeResponse& out,
                  bool versioned, bool write) const;
  std::string nextID(const std::string& kind);
  // Every object the policy acts on: those of the configuration, and those written.
  std::map<int64_t, nlohmann::json> actions(int64_t configID, const std::string& policy,
                                            const std::string& kind) const;

  FakeAppsec& configs_;
  mutable std::mutex mu_;
  std::map<std::pair<std::string, int64_t>, Objects> objects_;  // (kind, config)
  std::map<ActionKey, std::map<int64_t, nlohmann::json>> actions_;
  std::map<std::pair<int64_t, std::string>, nlohmann::json> analysis_;
  int64_t next_ = 600;
};

}  // namespace providers::appsec::testing
