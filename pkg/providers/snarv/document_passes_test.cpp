// A plan of a large bot management document reads the stored text and the configured one once
// each: no check before the decoding, nothing encoded.
#include "pkg/korvel/testing/document_passes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/providers/snarv/provider.h"

namespace providers::snarv {
namespace {

TEST(DocumentPasses, APlanReadsEachTextOnce) {
  nlohmann::json rules = nlohmann::json::array();
  for (int i = 0; i < 8000; ++i) {
    rules.push_back({{"path", base::Sprintf("/login/%05d", i)}, {"limit", i}, {"on", i % 2 == 0}});
  }
  const nlohmann::json doc{{"enableBotManagement", true}, {"rules", rules}};
  // Stored canonical, configured as a file holds it; a settings document and a configuration
  // object, the two frames of the product.
  korvel::testing::ExpectPlansReadEachTextOnce(
      Subprovider(),
      {
          {"korvel_snarv_bot_management_settings", "bot_management_settings"},
          {"korvel_snarv_custom_client", "custom_client"},
      },
      doc.dump(), doc.dump(2));
}

}  // namespace
}  // namespace providers::snarv
