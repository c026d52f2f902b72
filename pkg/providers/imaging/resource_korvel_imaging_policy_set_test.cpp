// The policy set resource through both servings against the imaging fake.
#include <string>
#include <vector>

#include "pkg/providers/imaging/suite_test.h"

namespace providers::imaging::testing {
namespace {

// Adds nothing to the suite; its own name lets the tests below be instantiated once per serving.
class PolicySetResource : public ImagingSuite {};

// The contract is always ctr_1, which the import ID and the checks against the fake rely on.
std::string setConfig(const std::string& name, const std::string& region,
                      const std::string& type = "IMAGE") {
  return nlohmann::json{
      {"contract_id", "ctr_1"}, {"name", name}, {"region", region}, {"type", type}}
      .dump();
}

// The state returned by one step is handed to the next, so the order of the steps counts. The
// request lists also pin how the handlers work: create is a POST followed by the GET of its
// closing read, and rename is a PUT followed by the same GET.
TEST_P(PolicySetResource, CreatedRenamedImportedAndDestroyed) {
  ResourceHarness r(*provider_, "korvel_imaging_policy_set");
  Value state = r.Run({{
      .name = "create",
      .config = setConfig("images", "EMEA"),
      .state = {{"id", "ps_1"}, {"name", "images"}, {"region", "EMEA"}, {"type", "IMAGE"}},
      .requests = std::vector<std::string>{"POST " + kPolicySets, "GET " + kPolicySets + "ps_1"},
  }});
  // Checked on the fake, because the contract in the state comes from the configuration and would
  // not show what was sent.
  EXPECT_EQ(fake_.SetOf("ps_1")->contract, "ctr_1");

  // A new name sends the region too.
  state = r.Run({{.name = "rename",
                  .config = setConfig("renamed", "EMEA"),
                  .state = {{"name", "renamed"}},
                  .requests = std::vector<std::string>{"PUT " + kPolicySets + "ps_1",
                                                       "GET " + kPolicySets + "ps_1"}}},
                state);
  EXPECT_EQ(fake_.SetOf("ps_1")->region, "EMEA");

  // No earlier state is passed in, so contract_id can only come from the import ID and the other
  // values from the single GET. The name is already "renamed" from the step before.
  r.Run(
      {{.name = "import",
        .import_id = "ps_1:ctr_1",
        .state = {{"id", "ps_1"}, {"contract_id", "ctr_1"}, {"name", "renamed"}, {"type", "IMAGE"}},
        .requests = std::vector<std::string>{"GET " + kPolicySets + "ps_1"}}});
  // One ID has too few parts and the other too many. The empty request list shows that both are
  // refused before the API is contacted.
  for (const char* id : {"ps_1", "ps_1:ctr_1:x"}) {
    r.Run({{.name = std::string("bad import ") + id,
            .import_id = id,
            .error = std::string("colon-separated list of policy set ID and contract ID has to "
                                 "be supplied in import: ") +
                     id,
            .requests = std::vector<std::string>{}}});
  }

  // Only the ".auto" policies of both networks: the set goes.
  r.Run({{.name = "destroy",
          .destroy = true,
          .requests =
              std::vector<std::string>{"GET " + kStagingPolicies, "GET " + kProductionPolicies,
                                       "DELETE " + kPolicySets + "ps_1"}}},
        state);
  EXPECT_FALSE(fake_.SetOf("ps_1"));
}

TEST_P(PolicySetResource, DeleteRefusedWhilePoliciesRemain) {
  ResourceHarness r(*provider_, "korvel_imaging_policy_set");
  Value state = r.Run({{.name = "create", .config = setConfig("videos", "US", "VIDEO")}});
  // With the policy on staging alone the sum is 1 + 0, which gives the 1 in the expected message.
  fake_.SeedPolicy("staging", "ps_1", "intro", nlohmann::json::object());
  r.Run({{.name = "staging only",
          .destroy = true,
          .error = "policy set with ID==ps_1 cannot be deleted, since it contains 1 associated "
                   "policies"}},
        state);
  // The same policy ID on the second network raises the count to 2. The request list ends after
  // the two listings, so no DELETE was sent.
  fake_.SeedPolicy("production", "ps_1", "intro", nlohmann::json::object());
  r.Run({{.name = "both networks",
          .destroy = true,
          .error = "policy set with ID==ps_1 cannot be deleted, since it contains 2 associated "
                   "policies",
          .requests =
              std::vector<std::string>{"GET " + kStagingPolicies, "GET " + kProductionPolicies}}},
        state);
  EXPECT_TRUE(fake_.SetOf("ps_1"));

  // A failed listing ends the delete with its text; nothing is deleted.
  api_->Fail("GET", kProductionPolicies, 500,
             R"({"type":"internal","title":"Internal Server Error","status":500})");
  // Staging still lists its one policy, but the production error is returned before the sum is
  // looked at, so the message is that of the listing and not the refusal with a count.
  r.Run({{.name = "listing fails",
          .destroy = true,
          .error = "list policies: API error: \n{",
          .requests =
              std::vector<std::string>{"GET " + kStagingPolicies, "GET " + kProductionPolicies}}},
        state);
  api_->ClearFailures();
  EXPECT_TRUE(fake_.SetOf("ps_1"));
}

// The refusals come from three places: the schema for the type, the client for the region, and the
// API for a set that no longer exists. Only the last one needs a request.
TEST_P(PolicySetResource, RefusalsCarryTheirTexts) {
  ResourceHarness r(*provider_, "korvel_imaging_policy_set");
  r.Run({{.name = "type in lower case",
          .config = setConfig("images", "US", "image"),
          .error = "expected type to be one of [IMAGE VIDEO], got image",
          .requests = std::vector<std::string>{}}});
  // The region is the client's check, at apply.
  r.Run({{.name = "unknown region",
          .config = setConfig("images", "MARS"),
          .error = "create policy set: struct validation:\nRegion: value 'MARS' is invalid. Must "
                   "be one of: 'US', 'EMEA', 'ASIA', 'AUSTRALIA', 'JAPAN', 'CHINA'",
          .requests = std::vector<std::string>{}}});
  // Deleted outside Terraform: the read fails and the set stays.
  Value state = r.Run({{.name = "create", .config = setConfig("images", "US")}});
  // Emptying the fake removes ps_1 while the state still refers to it.
  fake_.Reset();
  auto read = r.Refresh(state);
  // An assertion rather than an expectation, because the lines below index the first error.
  ASSERT_EQ(korvel::testing::Errors(read.diags).size(), 1u);
  EXPECT_THAT(korvel::testing::Errors(read.diags)[0],
              ::testing::StartsWith("get policy set: API error: \n{"));
  EXPECT_THAT(korvel::testing::Errors(read.diags)[0],
              ::testing::HasSubstr("policy set ps_1 not found"));
}

// Runs every test of the fixture under both servings, with the serving's name in the test name.
INSTANTIATE_TEST_SUITE_P(Serving, PolicySetResource, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::imaging::testing
