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
int PathNumber(const std::string& text);
// The texts of a JSON list (other members skipped).
std::vector<std::string> Texts(const nlohmann::json& list);

class FakeAppsec {
 public:
  struct Version {
    int number = 0;
    int basedOn = 0;
    std::vector<std::string> hostnames;
    std::string staging = "Inactive";
    std::string production = "Inactive";
  };
  struct Config {
    int id = 0;
    std::string name;
    std::string description;
    std::string contract;
    int group = 0;
    std::map<int, Version> versions;
    int stagingVersion = 0;
    int productionVersion = 0;
    int latest() const { return versions.empty() ? 0 : versions.rbegin()->first; }
  };

  // The first configuration made gets this identifier, the next one more.
  static constexpr int kFirstConfigID = 43253;

  FakeAppsec() = default;

  // No configuration. Identifiers keep counting: a plugin's cache outlives a test, so no two
  // tests of one suite see the same configuration identifier.
  void Reset();
  // A configuration as the platform holds it (an id of 0 takes the next one); its id.
  int Add(Config config);
  // The version becomes the one active on "STAGING" or "PRODUCTION"; the one before there
  // becomes inactive.
  void Activate(int configID, int version, const std::string& network);
  // Nothing is active on the network any more.
  void Deactivate(int configID, const std::string& network);
  // A copy of the configuration (an empty one, id 0, when there is none).
  Config Get(int configID) const;
  bool Exists(int configID) const;
  // Whether the configuration has the version, and whether that version takes changes (it is
  // active on neither network).
  bool HasVersion(int configID, int version) const;
  bool Modifiable(int configID, int version) const;

  void Install(session::testing::FakeAPI& api);

 private:
  session::testing::FakeAPI::RouteHandler locked(session::testing::FakeAPI::RouteHandler f);

  mutable std::mutex mu_;
  std::map<int, Config> configs_;
  int nextID_ = kFirstConfigID;
};

}  // namespace providers::appsec::testing
