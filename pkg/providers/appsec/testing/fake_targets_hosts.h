// The fake's match targets with their processing order, the protected and evaluated hostnames
// of each policy, and the read-only hostname answers (selectable, failover, coverage,
// overlapping configurations, API endpoints), beside the configurations of FakeAppsec. A
// version's targets and policy lists start as those of the version it was cloned from; a
// version active on a network refuses changes.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"

namespace providers::appsec::testing {

class FakeTargetsHosts {
 public:
  explicit FakeTargetsHosts(FakeAppsec& configs) : configs_(configs) {}

  // The first match target made gets this identifier, the next one more.
  static constexpr int kFirstTargetID = 3001;

  // Forgets every object; identifiers keep counting.
  void Reset();

  // The targets of a version as the platform lists them ({"websiteTargets": [...],
  // "apiTargets": [...]}), each with its "targetId" and "sequence".
  nlohmann::json Targets(int configID, int version);
  // A target stored directly (its "type" picks the list); its identifier.
  int AddTarget(int configID, int version, nlohmann::json target);

  struct PolicyHosts {
    std::vector<std::string> protectedHosts, evaluatedHosts;
  };
  PolicyHosts Policy(int configID, int version, const std::string& policyID);
  void SetPolicy(int configID, int version, const std::string& policyID, PolicyHosts hosts);

  // The answers of the read-only routes, as given.
  void SetSelectable(nlohmann::json availableSet) { selectable_ = std::move(availableSet); }
  void SetFailover(int configID, std::vector<std::string> hostnames);
  void SetCoverage(nlohmann::json entries) { coverage_ = std::move(entries); }
  void SetOverlapping(const std::string& hostname, nlohmann::json entries);
  // An endpoint of every version of the configuration; with a policy, one of that policy too.
  void AddEndpoint(int configID, const std::string& policyID, nlohmann::json endpoint);
  // Which policies a version has: a target naming another is refused. Unset, any policy is.
  using PolicyCheck = std::function<bool(int configID, int version, const std::string& policyID)>;
  void RequirePolicies(PolicyCheck known);

  void Install(session::testing::FakeAPI& api);

 private:
  struct VersionState {
    std::vector<nlohmann::json> targets;  // in creation order
    std::map<std::string, PolicyHosts> policies;
  };
  // The version's state, taken over from the version it was cloned from on first use.
  VersionState& version(int configID, int version);
  // Whether the version exists and may be changed; else the answer is written.
  bool changeable(int configID, int version, session::testing::FakeResponse& out) const;
  bool exists(int configID, int version, session::testing::FakeResponse& out) const;
  session::testing::FakeAPI::RouteHandler locked(session::testing::FakeAPI::RouteHandler f);

  FakeAppsec& configs_;
  std::mutex mu_;
  PolicyCheck knownPolicy_;
  std::map<std::pair<int, int>, VersionState> versions_;
  int nextTarget_ = kFirstTargetID;
  nlohmann::json selectable_ = nlohmann::json::array();
  std::map<int, std::vector<std::string>> failover_;
  nlohmann::json coverage_ = nlohmann::json::array();
  std::map<std::string, nlohmann::json> overlapping_;
  struct Endpoint {
    int config;
    std::string policy;
    nlohmann::json body;
  };
  std::vector<Endpoint> endpoints_;
};

}  // namespace providers::appsec::testing
