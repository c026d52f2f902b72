// The fake's match targets with their processing order, the protected and evaluated hostnames
// of each policy, and the read-only hostname answers (selectable, failover, coverage,
// overlapping configurations, API endpoints), beside the configurations of FakeAppsec. A
// version's targets and policy lists start as those of the version it was cloned from; a
// version active on a network refuses changes.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"

namespace providers::appsec::testing {

class FakeTargetsHosts {
 public:
  explicit FakeTargetsHosts(FakeAppsec& configs) : configs_(configs) {}

  // The first match target made gets this identifier, the next one more.
  static constexpr int64_t kFirstTargetID = 3001;

  // Forgets every object and numbers as sent again; identifiers keep counting.
  void Reset();

  // How the platform numbers an order it is sent: with the numbers sent (targets that share one
  // in the order they were made), or by position, 1, 2, 3, ... (targets sent with one number in
  // the reverse of their listing, targets not sent after the rest).
  enum class Numbering { AsSent, ByPosition };
  void SetNumbering(Numbering n);

  // The targets of a version as the platform lists them ({"websiteTargets": [...],
  // "apiTargets": [...]}), each with its "targetId" and "sequence".
  nlohmann::json Targets(int64_t configID, int64_t version);
  // A target stored directly (its "type" picks the list); its identifier.
  int64_t AddTarget(int64_t configID, int64_t version, nlohmann::json target);

  struct PolicyHosts {
    std::vector<std::string> protectedHosts, evaluatedHosts;
  };
  PolicyHosts Policy(int64_t configID, int64_t version, const std::string& policyID);
  void SetPolicy(int64_t configID, int64_t version, const std::string& policyID, PolicyHosts hosts);

  // The answers of the read-only routes, as given.
  void SetSelectable(nlohmann::json availableSet) { selectable_ = std::move(availableSet); }
  void SetFailover(int64_t configID, std::vector<std::string> hostnames);
  void SetCoverage(nlohmann::json entries) { coverage_ = std::move(entries); }
  void SetOverlapping(const std::string& hostname, nlohmann::json entries);
  // An endpoint of every version of the configuration; with a policy, one of that policy too.
  void AddEndpoint(int64_t configID, const std::string& policyID, nlohmann::json endpoint);
  // Which policies a version has: a target naming another is refused. Unset, any policy is.
  using PolicyCheck =
      std::function<bool(int64_t configID, int64_t version, const std::string& policyID)>;
  void RequirePolicies(PolicyCheck known);

  void Install(session::testing::FakeAPI& api);

 private:
  struct VersionState {
    std::vector<nlohmann::json> targets;  // in creation order
    std::map<std::string, PolicyHosts> policies;
  };
  // The version's state, taken over from the version it was cloned from on first use.
  VersionState& version(int64_t configID, int64_t version);
  // Whether the version exists and may be changed; else the answer is written.
  bool changeable(int64_t configID, int64_t version, session::testing::FakeResponse& out) const;
  bool exists(int64_t configID, int64_t version, session::testing::FakeResponse& out) const;
  session::testing::FakeAPI::RouteHandler locked(session::testing::FakeAPI::RouteHandler f);

  FakeAppsec& configs_;
  std::mutex mu_;
  PolicyCheck knownPolicy_;
  Numbering numbering_ = Numbering::AsSent;
  std::map<std::pair<int64_t, int64_t>, VersionState> versions_;
  int64_t nextTarget_ = kFirstTargetID;
  nlohmann::json selectable_ = nlohmann::json::array();
  std::map<int64_t, std::vector<std::string>> failover_;
  nlohmann::json coverage_ = nlohmann::json::array();
  std::map<std::string, nlohmann::json> overlapping_;
  struct Endpoint {
    int64_t config;
    std::string policy;
    nlohmann::json body;
  };
  std::vector<Endpoint> endpoints_;
};

}  // namespace providers::appsec::testing
