// A plan of a large document reads the stored text and the configured one once each: no
// compacting or checking before the decoding, nothing encoded.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "base/fmt/fmt.h"
#include "base/json/passes.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using korvel::testing::ProviderHarness;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;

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
  auto api = session::testing::FakeAPI::Start();
  ASSERT_TRUE(api);
  auto [provider, err] = ProviderHarness::Start(
      {.serving = Serving::InProcess, .api = api.get(), .subproviders = {Subprovider()}});
  ASSERT_EQ(err, nullptr) << base::Text(err);

  const nlohmann::json doc = largeDocument();
  // Stored as the read writes it, configured as a file holds it.
  const std::string stored = doc.dump(), configured = doc.dump(2);
  struct Case {
    const char* type;
    const char* attribute;
  } cases[] = {
      {"korvel_appsec_rate_policy", "rate_policy"},
      {"korvel_appsec_custom_rule", "custom_rule"},
      {"korvel_appsec_custom_deny", "custom_deny"},
      {"korvel_appsec_match_target", "match_target"},
      {"korvel_appsec_match_target_sequence", "match_target_sequence"},
      {"korvel_appsec_malware_policy", "malware_policy"},
      {"korvel_appsec_reputation_profile", "reputation_profile"},
      {"korvel_appsec_attack_group", "condition_exception"},
      {"korvel_appsec_eval_rule", "condition_exception"},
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
}  // namespace providers::appsec
