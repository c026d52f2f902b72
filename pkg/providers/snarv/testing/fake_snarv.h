// A fake of the bot management API on the route-table fake, beside the fake security API whose
// configurations and versions it shares: the settings documents of each version and policy,
// and the configuration objects of each version, which it numbers as the platform does. A
// request for a configuration or version that does not exist is answered 404.
#pragma once

#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/session/testing/json.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"

namespace providers::snarv::testing {

// A kind of object the platform numbers, lists and removes (defined with the routes).
struct Collection;

class FakeSnarv {
 public:
  // Numeric identifiers start here (large enough that a careless text form shows an exponent).
  static constexpr int64_t kFirstNumericID = 1000000;

  FakeSnarv() = default;

  // No documents, no objects, no configurations; identifiers count from the first again.
  void Reset();

  appsec::testing::FakeAppsec& appsec() { return appsec_; }

  // The document or object at a path below "/appsec/v1/configs/<c>/versions/<v>/" (null when
  // there is none).
  nlohmann::json Get(int64_t configID, int64_t version, const std::string& rest) const;
  // Sets it, as the platform would hold it.
  void Put(int64_t configID, int64_t version, const std::string& rest, nlohmann::json doc);
  // Adds an object to a collection (a policy's as "security-policies/<p>/<kind>") as the platform
  // would list it, after those already there.
  void Add(int64_t configID, int64_t version, const std::string& collection, const std::string& id,
           nlohmann::json doc);
  // The objects of a collection in the order of creation.
  std::vector<nlohmann::json> List(int64_t configID, int64_t version,
                                   const std::string& collection) const;

  // Create answers carry no identifier (a platform fault the provider must report).
  void DropCreatedIDs(bool drop) { dropIDs_ = drop; }

  void Install(session::testing::FakeAPI& api);

 private:
  void serve(const session::testing::Call& c, session::testing::FakeResponse& out);
  // The objects of the collections below `scope` ("<c>/<v>/" or a policy's): whether one took
  // the request.
  bool serveCollections(std::span<const Collection> cols, const std::string& scope,
                        const std::string& rest, const session::testing::Call& c,
                        session::testing::FakeResponse& out);

  appsec::testing::FakeAppsec appsec_;
  mutable std::mutex mu_;
  // Keyed by "<c>/<v>/<rest>".
  std::map<std::string, nlohmann::json> docs_;
  // Creation order of the objects of each collection, keyed like docs_.
  std::map<std::string, std::vector<std::string>> order_;
  int64_t nextID_ = kFirstNumericID;
  int64_t textIDs_ = 0;
  bool dropIDs_ = false;
};

}  // namespace providers::snarv::testing
