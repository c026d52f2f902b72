// A plan of a large document reads the stored text and the configured one once each: no
// compacting or checking before the decoding, nothing encoded.
#include "pkg/korvel/testing/document_passes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

// About half a megabyte: members of every suppressor's records, and many of them.
nlohmann::json largeDocument() {
  nlohmann::json hosts = nlohmann::json::array(), paths = nlohmann::json::array();
  for (int i = 0; i < 12000; ++i) {
    hosts.push_back(base::Sprintf("host-%05d.example.com", i));
    paths.push_back(base::Sprintf("/area/%05d/*", i));
  }
  return {{"name", "large"},
          {"type", "website"},
          {"description", "many hosts"},
          {"hostnames", hosts},
          {"filePaths", paths},
          {"paths", paths},
          {"conditions", {{{"type", "hostMatch"}, {"hosts", hosts}, {"positiveMatch", true}}}}};
}

TEST(DocumentPasses, APlanReadsEachTextOnce) {
  const nlohmann::json doc = largeDocument();
  // Stored as the read writes it, configured as a file holds it; every suppressor of a
  // document attribute.
  korvel::testing::ExpectPlansReadEachTextOnce(
      Subprovider(),
      {
          {"korvel_appsec_rate_policy", "rate_policy"},
          {"korvel_appsec_custom_rule", "custom_rule"},
          {"korvel_appsec_custom_deny", "custom_deny"},
          {"korvel_appsec_match_target", "match_target"},
          {"korvel_appsec_match_target_sequence", "match_target_sequence"},
          {"korvel_appsec_malware_policy", "malware_policy"},
          {"korvel_appsec_reputation_profile", "reputation_profile"},
          {"korvel_appsec_attack_group", "condition_exception"},
          {"korvel_appsec_eval_rule", "condition_exception"},
      },
      doc.dump(), doc.dump(2));
}

}  // namespace
}  // namespace providers::appsec
