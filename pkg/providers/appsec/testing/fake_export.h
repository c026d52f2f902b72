// The configuration export on the security fake: the export document of a version of one of
// FakeAppsec's configurations. A version without a document of its own exports what the fake
// knows of it (name, version, statuses and selected hostnames); a test may give a version a
// whole document (its configId and version are set to the version's own).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"

namespace providers::appsec::testing {

class FakeExport {
 public:
  explicit FakeExport(FakeAppsec& configs) : configs_(configs) {}

  void SetDocument(int64_t configID, int64_t version, std::string json);
  void Reset();
  void Install(session::testing::FakeAPI& api);

 private:
  FakeAppsec& configs_;
  std::mutex mu_;
  std::map<std::pair<int64_t, int64_t>, std::string> documents_;
};

}  // namespace providers::appsec::testing
