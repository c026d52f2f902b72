// A fake of the security API on the route-table fake: configurations with their versions, the
// selected hostnames of each version, version clones, and the activation state of each version
// on staging and production. A version active on either network refuses changes, as the
// platform does. Tests of further security types add their routes and state beside these.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"

namespace providers::appsec::testing {

// A problem-details answer as the security API gives one.
void Problem(session::testing::FakeResponse& out, int status, const std::string& title,
             const std::string& detail);
// A path value as a decimal number; -1 when it is none.
int64_t PathNumber(const std::string& text);
// The texts of a JSON list (other members skipped).
std::vector<std::string> Texts(const nlohmann::json& list);

class FakeAppsec {
 public:
  struct Version {
    int64_t number = 0;
    int64_t basedOn = 0;
    std::vector<std::string> hostnames;
    std::string staging = "Inactive";
    std::string production = "Inactive";
  };
  struct Config {
    int64_t id = 0;
    std::string name;
    std::string description;
    std::string contract;
    int64_t group = 0;
    std::map<int64_t, Version> versions;
    int64_t stagingVersion = 0;
    int64_t productionVersion = 0;
    std::string targetProduct = "WAP";
    int64_t latest() const { return versions.empty() ? 0 : versions.rbegin()->first; }
  };

  // The first configuration made gets this identifier, the next one more.
  static constexpr int64_t kFirstConfigID = 43253;

  FakeAppsec() = default;

  // No configuration. Identifiers keep counting: a plugin's cache outlives a test, so no two
  // tests of one suite see the same configuration identifier.
  void Reset();
  // A configuration as the platform holds it (an id of 0 takes the next one); its id.
  int64_t Add(Config config);
  // The version becomes the one active on "STAGING" or "PRODUCTION"; the one before there
  // becomes inactive.
  void Activate(int64_t configID, int64_t version, const std::string& network);
  // Nothing is active on the network any more.
  void Deactivate(int64_t configID, const std::string& network);
  // A copy of the configuration (an empty one, id 0, when there is none).
  Config Get(int64_t configID) const;
  bool Exists(int64_t configID) const;
  // Whether the configuration has the version, and whether that version takes changes (it is
  // active on neither network).
  bool HasVersion(int64_t configID, int64_t version) const;
  bool Modifiable(int64_t configID, int64_t version) const;

  void Install(session::testing::FakeAPI& api);

 private:
  session::testing::FakeAPI::RouteHandler locked(session::testing::FakeAPI::RouteHandler f);

  mutable std::mutex mu_;
  std::map<int64_t, Config> configs_;
  int64_t nextID_ = kFirstConfigID;
};

}  // namespace providers::appsec::testing
