// What the products' tests hold a plan of a large JSON document to: one syntax scan and one
// decoding per text (the stored one and the configured one), nothing encoded, no change planned
// for a document written otherwise. In process only: the codec counts its passes per thread.
// And another spelling of a document, as another user writes it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "base/json/passes.h"
#include "pkg/korvel/testing/harness.h"

namespace korvel::testing {

// The JSON object with its members in reverse order, indented, ending in a newline.
inline std::string RespeltJSON(const std::string& doc) {
  const auto parsed = nlohmann::ordered_json::parse(doc);
  std::vector<std::pair<std::string, nlohmann::ordered_json>> members;
  for (const auto& [k, v] : parsed.items()) members.emplace_back(k, v);
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (auto it = members.rbegin(); it != members.rend(); ++it) out[it->first] = it->second;
  return out.dump(2) + "\n";
}

struct DocumentAttribute {
  std::string type;       // the resource type
  std::string attribute;  // its document attribute
};

// Serves the product in process and plans `configured` over `stored` for each attribute (with
// `config_id` 11 and the identifier "11:7"): one request each, with no validation before it.
inline void ExpectPlansReadEachTextOnce(std::shared_ptr<Subprovider> product,
                                        const std::vector<DocumentAttribute>& attributes,
                                        const std::string& stored, const std::string& configured) {
  auto api = session::testing::FakeAPI::Start();
  ASSERT_TRUE(api);
  auto [provider, err] = ProviderHarness::Start(
      {.serving = Serving::InProcess, .api = api.get(), .subproviders = {std::move(product)}});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  for (const DocumentAttribute& each : attributes) {
    const std::string& type = each.type;
    const std::string& attribute = each.attribute;
    ResourceHarness r(*provider, type);
    auto state = [&](const std::string& text, bool with_id) {
      nlohmann::json j{{"config_id", 11}, {attribute, text}};
      if (with_id) j["id"] = "11:7";
      return j.dump();
    };
    tf::PlanResourceChangeRequest req;
    req.type_name = type;
    req.prior_state = r.Encode(r.State(state(stored, true)));
    req.config = r.Encode(r.Config(state(configured, false)));
    req.proposed_new_state = r.Encode(r.State(state(configured, true)));

    const base::json::Passes before = base::json::PassesOnThisThread();
    auto resp = provider->PlanResourceChange(req);
    const base::json::Passes after = base::json::PassesOnThisThread();
    ASSERT_EQ(Errors(resp.diagnostics), std::vector<std::string>{}) << type;
    EXPECT_EQ(Str(r.Decode(resp.planned_state), attribute), stored)
        << type << ": the document written otherwise plans a change";
    EXPECT_EQ(after.decodes - before.decodes, 2u) << type;
    EXPECT_EQ(after.scans - before.scans, 2u) << type;
    EXPECT_EQ(after.encodes - before.encodes, 0u) << type;
  }
}

}  // namespace korvel::testing
