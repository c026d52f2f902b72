/*
 * Answers the export route by combining two sources: the configuration, read from the FakeAppsec
 * it was built with, and an optional document that a test stored for that version. The
 * configuration decides whether the version exists, and the stored document, if there is one,
 * decides the content. The mutex here guards only the documents, as FakeAppsec locks itself.
 */
#include "pkg/providers/appsec/testing/fake_export.h"

#include "apiclient/pkg/session/testing/json.h"

namespace providers::appsec::testing {
using nlohmann::json;
using session::testing::Call;
using session::testing::FakeResponse;

// The text is kept as given and parsed only when exported, so malformed JSON shows up at the call,
// not here. Empty text counts as no document.
void FakeExport::SetDocument(int64_t configID, int64_t version, std::string json) {
  std::lock_guard lock(mu_);
  documents_[{configID, version}] = std::move(json);
}

void FakeExport::Reset() {
  std::lock_guard lock(mu_);
  documents_.clear();
}

void FakeExport::Install(session::testing::FakeAPI& api) {
  api.Handle("GET", "/appsec/v1/export/configs/{configId}/versions/{version}",
             [this](const Call& c, FakeResponse& out) {
               const int64_t id = PathNumber(c.Param("configId"));
               const int64_t v = PathNumber(c.Param("version"));
               // A copy, which keeps the version iterator below valid even if the configuration is
               // changed meanwhile.
               const FakeAppsec::Config cfg = configs_.Get(id);
               auto version = cfg.versions.find(v);
               if (cfg.id == 0 || version == cfg.versions.end()) {
                 return Problem(out, 404, "NOT-FOUND",
                                "Configuration " + c.Param("configId") + " version " +
                                    c.Param("version") + " not found");
               }
               std::string stored;
               {
                 // Held just long enough to copy the text, so parsing and rendering run outside
                 // the lock.
                 std::lock_guard lock(mu_);
                 if (auto it = documents_.find({id, v}); it != documents_.end())
                   stored = it->second;
               }
               json doc = stored.empty() ? json::object() : json::parse(stored);
               // Set after parsing, so these two replace whatever the stored document says.
               doc["configId"] = id;
               doc["version"] = v;
               if (stored.empty()) {
                 doc["configName"] = cfg.name;
                 doc["basedOn"] = version->second.basedOn;
                 doc["staging"] = {{"status", version->second.staging}};
                 doc["production"] = {{"status", version->second.production}};
                 doc["selectedHosts"] = version->second.hostnames;
                 doc["securityPolicies"] = json::array();
               }
               out.JSON(doc.dump());
             });
}

}  // namespace providers::appsec::testing
