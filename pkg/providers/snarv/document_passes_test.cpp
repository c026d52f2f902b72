// A plan of a large bot management document reads the stored text and the configured one once
// each: no check before the decoding, nothing encoded.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "base/fmt/fmt.h"
#include "base/json/passes.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/snarv/provider.h"

namespace providers::snarv {
namespace {

using korvel::testing::ProviderHarness;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;

TEST(DocumentPasses, APlanReadsEachTextOnce) {
  auto api = session::testing::FakeAPI::Start();
  ASSERT_TRUE(api);
  auto [provider, err] = ProviderHarness::Start(
      {.serving = Serving::InProcess, .api = api.get(), .subproviders = {Subprovider()}});
  ASSERT_EQ(err, nullptr) << base::Text(err);

  nlohmann::json rules = nlohmann::json::array();
  for (int i = 0; i < 8000; ++i) {
    rules.push_back({{"path", base::Sprintf("/login/%05d", i)}, {"limit", i}, {"on", i % 2 == 0}});
  }
  const nlohmann::json doc{{"enableBotManagement", true}, {"rules", rules}};
  // Stored canonical, configured as a file holds it.
  const std::string stored = doc.dump(), configured = doc.dump(2);
  // A settings document and a configuration object: the two frames of the product.
  struct Case {
    const char* type;
    const char* attribute;
  } cases[] = {
      {"korvel_snarv_bot_management_settings", "bot_management_settings"},
      {"korvel_snarv_custom_client", "custom_client"},
  };
  for (const auto& c : cases) {
    ResourceHarness r(*provider, c.type);
    auto state = [&](const std::string& text, bool with_id) {
      nlohmann::json j{{"config_id", 11}, {c.attribute, text}};
      if (with_id) j["id"] = "11:7";
      return j.dump();
    };
    sdk::tfprotov5::PlanResourceChangeRequest req;
    req.type_name = c.type;
    req.prior_state = r.Encode(r.State(state(stored, true)));
    req.config = r.Encode(r.Config(state(configured, false)));
    req.proposed_new_state = r.Encode(r.State(state(configured, true)));

    const base::json::Passes before = base::json::PassesOnThisThread();
    auto resp = provider->PlanResourceChange(req);
    const base::json::Passes after = base::json::PassesOnThisThread();
    ASSERT_EQ(korvel::testing::Errors(resp.diagnostics), std::vector<std::string>{}) << c.type;
    EXPECT_EQ(korvel::testing::Str(r.Decode(resp.planned_state), c.attribute), stored)
        << c.type << ": the reformatted document plans a change";
    EXPECT_EQ(after.decodes - before.decodes, 2u) << c.type;
    EXPECT_EQ(after.scans - before.scans, 2u) << c.type;
    EXPECT_EQ(after.encodes - before.encodes, 0u) << c.type;
  }
}

}  // namespace
}  // namespace providers::snarv
