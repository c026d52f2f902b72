// The security fake's policies for WAF tuning: each policy's protections record (eight
// switches), its WAF mode, and the actions with conditions and exceptions of its rules and
// attack groups, active and evaluation. Configurations and versions are the FakeAppsec's; a
// write to a version active on either network is refused, as the platform does.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"

namespace providers::appsec::testing {

class FakeWAFTuning {
 public:
  // The action sets of a policy, as the paths name them.
  static constexpr const char* kRules = "rules";
  static constexpr const char* kEvalRules = "eval-rules";
  static constexpr const char* kAttackGroups = "attack-groups";
  static constexpr const char* kEvalGroups = "eval-groups";

  explicit FakeWAFTuning(FakeAppsec& configs) : configs_(configs) {}

  void Reset();
  // A policy of the configuration with every switch off, the mode given, and the rules and
  // groups in both sets, each with the action `action` and no conditions.
  void AddPolicy(int64_t configID, const std::string& policy, std::vector<int64_t> rules,
                 std::vector<std::string> groups, const std::string& mode = "KRS",
                 const std::string& action = "alert");
  void SetMode(int64_t configID, const std::string& policy, const std::string& mode);
  // One switch by its JSON key ("applyRateControls"), as if changed outside Terraform.
  void SetSwitch(int64_t configID, const std::string& policy, const std::string& key, bool on);
  bool Switch(int64_t configID, const std::string& policy, const std::string& key) const;
  // A rule's or group's action entry ({"action": ..., "conditionException": ...}) in a set;
  // null when there is none.
  nlohmann::json Action(int64_t configID, const std::string& policy, const std::string& set,
                        const std::string& id) const;
  void SetAction(int64_t configID, const std::string& policy, const std::string& set,
                 const std::string& id, nlohmann::json entry);

  void Install(session::testing::FakeAPI& api);

 private:
  struct Policy {
    nlohmann::json protections;
    std::string mode;
    // set -> id -> entry, in the order the platform lists them
    std::map<std::string, std::map<std::string, nlohmann::json>> actions;
  };
  using Key = std::pair<int64_t, std::string>;

  FakeAppsec& configs_;
  mutable std::mutex mu_;
  std::map<Key, Policy> policies_;
};

// The configurations' fake with this one on the same routes: the suites' one fake.
struct FakeSecurityPolicies {
  FakeAppsec configs;
  FakeWAFTuning waf{configs};
  void Install(session::testing::FakeAPI& api) {
    configs.Install(api);
    waf.Install(api);
  }
};

}  // namespace providers::appsec::testing
