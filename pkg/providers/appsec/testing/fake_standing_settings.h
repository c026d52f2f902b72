// The settings that always exist on a configuration version or one of its security policies,
// as the security fake's neighbour: advanced settings, slow post, protection switches, the IP/geo
// firewall and bypass network lists. A setting never written reads as the platform's default; a
// clone reads what the version it was made from holds until it is written; a version active on
// a network refuses writes, as the platform does.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"

namespace providers::appsec::testing {

class FakeStandingSettings {
 public:
  explicit FakeStandingSettings(FakeAppsec& configs) : configs_(configs) {}

  // Nothing written.
  void Reset();
  // What a read of the setting answers. `setting` is the path's last part: "logging",
  // "logging/attack-payload", "pragma-header", "evasive-path-match", "prefetch",
  // "request-body", "slow-post", "protections", "ip-geo-firewall", "bypass-network-lists"; the
  // policy is empty for the version's own setting.
  nlohmann::json Read(int64_t configID, int64_t version, const std::string& policy,
                      const std::string& setting) const;
  // The platform holds this answer (to seed what no write could make).
  void Put(int64_t configID, int64_t version, const std::string& policy, const std::string& setting,
           nlohmann::json value);
  // The name the platform gives a network list in the bypass answer.
  void NameNetworkList(const std::string& id, const std::string& name);

  void Install(session::testing::FakeAPI& api);

 private:
  using Key = std::tuple<int64_t, int64_t, std::string, std::string>;
  nlohmann::json readLocked(int64_t configID, int64_t version, const std::string& policy,
                            const std::string& setting) const;

  FakeAppsec& configs_;
  mutable std::mutex mu_;
  std::map<Key, nlohmann::json> values_;
  std::map<std::string, std::string> names_;
};

// The security fake and its settings as one fake of a suite.
struct FakeAppsecWithStandingSettings {
  FakeAppsec appsec;
  FakeStandingSettings settings{appsec};
  void Install(session::testing::FakeAPI& api) {
    appsec.Install(api);
    settings.Install(api);
  }
};

}  // namespace providers::appsec::testing
