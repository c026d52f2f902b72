// The image and video policy resources through both servings against the imaging fake: the
// staging and production writes of each apply, the plans of equal and changed texts, import and
// destroy.
#include <string>
#include <vector>

#include "pkg/providers/imaging/suite_test.h"

namespace providers::imaging::testing {
namespace {

using korvel::testing::Errors;

class PolicyResources : public PolicySetsSuite {};

std::string policyConfig(const std::string& set, const std::string& id, const std::string& json,
                         bool activate = false) {
  return nlohmann::json{{"contract_id", "ctr_1"},
                        {"policyset_id", set},
                        {"policy_id", id},
                        {"json", json},
                        {"activate_on_production", activate}}
      .dump();
}

// The configured image policy, and the same policy in another layout, key order and order of
// every list whose order does not count.
const char kImagePolicy[] =
    R"({"rolloutDuration":3600,"hosts":["b.example","a.example"],)"
    R"("breakpoints":{"widths":[1280,320]},"output":{"allowedFormats":["webp","jpeg"],)"
    R"("forcedFormats":["png","avif"],"quality":80},"variables":[)"
    R"({"name":"width","type":"number","defaultValue":"100"},)"
    R"({"name":"color","type":"color","defaultValue":"#fff"}],)"
    R"("transformations":[{"transformation":"Blur","sigma":2},)"
    R"({"transformation":"Contrast","brightness":0.5}]})";
const char kImagePolicyReordered[] = R"({
    "transformations": [ {"sigma": 2, "transformation": "Blur"},
                         {"brightness": 0.50, "transformation": "Contrast"} ],
    "variables": [ {"defaultValue": "#fff", "type": "color", "name": "color"},
                   {"type": "number", "name": "width", "defaultValue": "100"} ],
    "output": {"quality": 80, "forcedFormats": ["avif", "png"], "allowedFormats": ["jpeg", "webp"]},
    "breakpoints": {"widths": [320, 1280]},
    "hosts": ["a.example", "b.example"],
    "rolloutDuration": 3600,
    "unknownKey": true
})";
// The configured policy with the two transformations swapped, or another quality.
std::string imagePolicySwapped() {
  auto p = nlohmann::json::parse(kImagePolicy);
  std::swap(p["transformations"][0], p["transformations"][1]);
  return p.dump();
}
std::string imagePolicyQuality(int quality) {
  auto p = nlohmann::json::parse(kImagePolicy);
  p["output"]["quality"] = quality;
  return p.dump();
}

TEST_P(PolicyResources, ImagePolicyWritesStagingAndProductionByTheFlag) {
  ResourceHarness r(*provider_, "korvel_imaging_policy_image", {"json"});
  const std::string staging = kStagingPolicies + "p1";
  const std::string production = kProductionPolicies + "p1";
  Value state = r.Run({{
      .name = "create on staging",
      .config = policyConfig("ps_img", "p1", kImagePolicy),
      .state = {{"id", "ps_img:p1"}, {"version", "1"}, {"activate_on_production", "false"}},
      .requests = std::vector<std::string>{"PUT " + staging, "GET " + staging},
  }});
  EXPECT_FALSE(fake_.PolicyOf("production", "ps_img", "p1"));
  // The staging policy is the configured one: the state keeps the text as written.
  EXPECT_EQ(Str(state, "json"), kImagePolicy);
  EXPECT_EQ(Str(r.Refresh(state).state, "json"), kImagePolicy);

  r.ExpectNoChange(state, r.Config(policyConfig("ps_img", "p1", kImagePolicyReordered)),
                   "reordered and reformatted");
  // An empty list is no list at all to the platform.
  auto noHosts = nlohmann::json::parse(kImagePolicy);
  noHosts["hosts"] = nlohmann::json::array();
  auto withoutHosts = nlohmann::json::parse(kImagePolicy);
  withoutHosts.erase("hosts");
  Value noHostsState = r.Run({{.name = "without hosts",
                               .config = policyConfig("ps_img", "p1", withoutHosts.dump()),
                               .state = {{"version", "2"}}}},
                             state);
  r.ExpectNoChange(noHostsState, r.Config(policyConfig("ps_img", "p1", noHosts.dump())),
                   "empty hosts against none");
  state = r.Run({{.name = "hosts back",
                  .config = policyConfig("ps_img", "p1", kImagePolicy),
                  .state = {{"version", "3"}}}},
                noHostsState);

  // The order of transformations counts: a new version.
  auto swapped = r.Plan(state, r.Config(policyConfig("ps_img", "p1", imagePolicySwapped())),
                        "transformations swapped");
  EXPECT_EQ(Str(swapped.value, "version"), "<unknown>");
  EXPECT_NE(Str(swapped.value, "json"), Str(state, "json"));

  state = r.Run({{.name = "new content, staging only",
                  .config = policyConfig("ps_img", "p1", imagePolicyQuality(90)),
                  .state = {{"version", "4"}},
                  .requests = std::vector<std::string>{"PUT " + staging, "GET " + staging}}},
                state);
  EXPECT_EQ(fake_.PolicyOf("staging", "ps_img", "p1")->body["output"]["quality"], 90);

  // Only the flag turns true: production gets the configured policy, staging keeps its version.
  state = r.Run({{.name = "activate",
                  .config = policyConfig("ps_img", "p1", imagePolicyQuality(90), true),
                  .state = {{"version", "4"}, {"activate_on_production", "true"}},
                  .requests = std::vector<std::string>{"PUT " + production, "GET " + staging}}},
                state);
  // The suppressed plan keeps the stored text, the one configured before: production gets it.
  auto activated = fake_.PolicyOf("production", "ps_img", "p1")->body;
  EXPECT_EQ(activated["output"]["quality"], 90);
  EXPECT_EQ(activated["rolloutDuration"], 3600);
  // Back to false without a new content: no write at all.
  state = r.Run({{.name = "deactivate",
                  .config = policyConfig("ps_img", "p1", imagePolicyQuality(90)),
                  .state = {{"version", "4"}, {"activate_on_production", "false"}},
                  .requests = std::vector<std::string>{"GET " + staging}}},
                state);
  state = r.Run({{.name = "new content on both networks",
                  .config = policyConfig("ps_img", "p1", kImagePolicy, true),
                  .state = {{"version", "5"}},
                  .requests = std::vector<std::string>{"PUT " + staging, "PUT " + production,
                                                       "GET " + staging}}},
                state);
  EXPECT_EQ(fake_.PolicyOf("production", "ps_img", "p1")->version, 2);

  // Production holds what staging holds (sorted alike): imported as active, without rollout.
  Value imported = r.Run({{.name = "import",
                           .import_id = "p1:ps_img:ctr_1",
                           .state = {{"id", "ps_img:p1"},
                                     {"policy_id", "p1"},
                                     {"policyset_id", "ps_img"},
                                     {"contract_id", "ctr_1"},
                                     {"activate_on_production", "true"},
                                     {"version", "5"}},
                           .requests = std::vector<std::string>{
                               "GET " + staging, "GET " + production, "GET " + staging}}});
  // An import stores the staging policy in the record's order and layout.
  const std::string json = Str(imported, "json");
  EXPECT_THAT(json, ::testing::StartsWith("{\n  \"breakpoints\": {\n    \"widths\": [\n"));
  EXPECT_THAT(json,
              ::testing::HasSubstr("\"hosts\": [\n    \"a.example\",\n    \"b.example\"\n  ]"));
  EXPECT_THAT(json, ::testing::Not(::testing::HasSubstr("rolloutDuration")));
  EXPECT_EQ(json.back(), '}');
  // The rollout duration comes from the configuration only: a configured one is a change.
  auto withoutRollout = nlohmann::json::parse(kImagePolicyReordered);
  withoutRollout.erase("rolloutDuration");
  r.ExpectNoChange(imported, r.Config(policyConfig("ps_img", "p1", withoutRollout.dump(), true)),
                   "imported state against the configuration");
  auto withRollout =
      r.Plan(imported, r.Config(policyConfig("ps_img", "p1", kImagePolicy, true)), "rollout");
  EXPECT_EQ(Str(withRollout.value, "version"), "<unknown>");

  r.Run({{.name = "destroy",
          .destroy = true,
          .requests = std::vector<std::string>{"DELETE " + staging, "DELETE " + production}}},
        state);
  EXPECT_FALSE(fake_.PolicyOf("staging", "ps_img", "p1"));
  EXPECT_FALSE(fake_.PolicyOf("production", "ps_img", "p1"));
}

TEST_P(PolicyResources, ImportReadsProductionForTheFlag) {
  ResourceHarness r(*provider_, "korvel_imaging_policy_image", {"json"});
  fake_.SeedPolicy("staging", "ps_img", "only", nlohmann::json::parse(kImagePolicy));
  r.Run({{.name = "never on production",
          .import_id = "only:ps_img:ctr_1",
          .state = {{"activate_on_production", "false"}, {"version", "1"}}}});
  fake_.SeedPolicy("production", "ps_img", "only", nlohmann::json::parse(imagePolicyQuality(90)));
  r.Run({{.name = "other policy on production",
          .import_id = "only:ps_img:ctr_1",
          .state = {{"activate_on_production", "false"}}}});
  fake_.SeedPolicy("production", "ps_img", "only", nlohmann::json::parse(kImagePolicyReordered));
  r.Run({{.name = "same policy on production",
          .import_id = "only:ps_img:ctr_1",
          .state = {{"activate_on_production", "true"}}}});

  const std::string form =
      "colon-separated list of policy ID, policy set ID and contract ID has to be supplied in "
      "import: ";
  for (const char* id : {"only:ps_img", "only:ps_img:ctr_1:x"}) {
    r.Run({{.name = id,
            .import_id = id,
            .error = form + id,
            .requests = std::vector<std::string>{}}});
  }
  // Any other production failure fails the import.
  api_->Fail("GET", kProductionPolicies + "{id}", 503,
             R"({"type":"unavailable","title":"Service Unavailable","status":503})");
  r.Run({{.name = "production unavailable",
          .import_id = "only:ps_img:ctr_1",
          .error = "get policy: API error: \n{"}});
  api_->ClearFailures();
  // A video policy is not an image policy, and the other way round.
  fake_.SeedPolicy("staging", "ps_vid", "clip", nlohmann::json::object());
  r.Run({{.name = "video through the image resource",
          .import_id = "clip:ps_vid:ctr_1",
          .error = "policy is not of type image"}});
  ResourceHarness video(*provider_, "korvel_imaging_policy_video", {"json"});
  video.Run({{.name = "image through the video resource",
              .import_id = "only:ps_img:ctr_1",
              .error = "policy is not of type video"}});
}

TEST_P(PolicyResources, RefusalsAndFailures) {
  ResourceHarness r(*provider_, "korvel_imaging_policy_image", {"json"});
  r.Run({{.name = "not JSON",
          .config = policyConfig("ps_img", "p1", "{hosts"),
          .error = R"("json" contains an invalid JSON: )",
          .requests = std::vector<std::string>{}}});
  r.Run({{.name = "not a policy",
          .config = policyConfig("ps_img", "p1", R"({"hosts":5})"),
          .error = "json: cannot unmarshal number into Go struct field",
          .requests = std::vector<std::string>{}}});
  r.Run({{.name = "empty policy_id",
          .config = policyConfig("ps_img", "", kImagePolicy),
          .error = "value not found: policy_id",
          .requests = std::vector<std::string>{}}});
  r.Run({{.name = "unknown set",
          .config = policyConfig("nope", "p1", kImagePolicy),
          .error = "upsert policy: API error: \n{",
          .requests = std::vector<std::string>{"PUT " + kStagingPolicies + "p1"}}});
  auto outcome = r.Change(r.Null(), r.Config(policyConfig("nope", "p1", kImagePolicy)), "text");
  ASSERT_EQ(Errors(outcome.diags).size(), 1u);
  EXPECT_THAT(Errors(outcome.diags)[0], ::testing::HasSubstr("policy set nope not found"));

  Value state = r.Run({{.name = "create", .config = policyConfig("ps_img", "p1", kImagePolicy)}});
  // A failed production delete leaves the staging delete done and the resource in the state.
  api_->Fail("DELETE", kProductionPolicies + "p1", 500,
             R"({"type":"internal","title":"Internal Server Error","status":500})");
  r.Run({{.name = "production delete fails",
          .destroy = true,
          .error = "delete policy: API error: \n{",
          .requests = std::vector<std::string>{"DELETE " + kStagingPolicies + "p1",
                                               "DELETE " + kProductionPolicies + "p1"}}},
        state);
  api_->ClearFailures();
  EXPECT_FALSE(fake_.PolicyOf("staging", "ps_img", "p1"));
  // Gone from staging: the read fails and the resource stays.
  auto refreshed = r.Refresh(state);
  ASSERT_EQ(Errors(refreshed.diags).size(), 1u);
  EXPECT_THAT(Errors(refreshed.diags)[0], ::testing::StartsWith("get policy: API error: \n{"));

  // The set's own policy is only forgotten.
  Value automatic = r.Import(".auto:ps_img:ctr_1", "import .auto");
  api_->Reset();
  auto removed = r.Remove(automatic, "destroy .auto");
  ASSERT_EQ(removed.diags.size(), 1u);
  EXPECT_EQ(removed.diags[0].summary,
            "Brunavel API does not support '.auto' policy deletion, it can be removed when "
            "removing related policy set - resource will only be removed from state.");
  EXPECT_TRUE(removed.state.IsNull()) << "dropped from the state";
  EXPECT_TRUE(api_->Requests().empty());
  EXPECT_TRUE(fake_.PolicyOf("staging", "ps_img", ".auto"));
}

// The video policy: its output settings, and a transformations list that only the image
// decoding would read (and refuse), which the video record ignores.
const char kVideoPolicy[] =
    R"({"breakpoints":{"widths":[1280,320]},"hosts":["v2.example","v1.example"],)"
    R"("output":{"perceptualQuality":"mediumHigh","placeholderVideoUrl":"https://v.example/p?a=1&b=<2>"},)"
    R"("rolloutDuration":7200,"variables":[{"name":"q","type":"string","defaultValue":"x"}],)"
    R"("transformations":[{"transformation":"NoSuchTransformation"}]})";
const char kVideoPolicyReordered[] =
    R"({"variables":[{"defaultValue":"x","name":"q","type":"string"}],"rolloutDuration":7200,)"
    R"("output":{"placeholderVideoUrl":"https://v.example/p?a=1&b=<2>","perceptualQuality":"mediumHigh"},)"
    R"("hosts":["v1.example","v2.example"],"breakpoints":{"widths":[320,1280]}})";

TEST_P(PolicyResources, VideoPolicyLife) {
  ResourceHarness r(*provider_, "korvel_imaging_policy_video", {"json"});
  const std::string staging = kStagingPolicies + "clip";
  const std::string production = kProductionPolicies + "clip";
  Value state = r.Run({{
      .name = "create on both networks",
      .config = policyConfig("ps_vid", "clip", kVideoPolicy, true),
      .state = {{"id", "ps_vid:clip"}, {"version", "1"}},
      .requests = std::vector<std::string>{"PUT " + staging, "PUT " + production, "GET " + staging},
  }});
  EXPECT_FALSE(fake_.PolicyOf("staging", "ps_vid", "clip")->body.contains("transformations"))
      << "the video record has none";
  if (GetParam() == Serving::TestHost) {
    // The operation's fields reach the client's entries through the request options.
    EXPECT_TRUE(
        Logged({R"("@message":"Creating policy")", R"("Imaging":"resourcePolicyVideoCreate")"}));
    EXPECT_TRUE(Logged({"UpsertPolicy", R"("Imaging":"resourcePolicyVideoCreate")"}));
    const std::string log = provider_->Stderr();
    EXPECT_NE(log.find("/imaging/v2/network/staging/policies/clip"), std::string::npos)
        << "the trace dump is on";
    for (auto secret : {session::testing::kClientSecret, session::testing::kAccessToken}) {
      EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
  }
  // The state keeps the text as written, transformations and all.
  EXPECT_EQ(Str(state, "json"), kVideoPolicy);
  r.ExpectNoChange(state, r.Config(policyConfig("ps_vid", "clip", kVideoPolicyReordered, true)),
                   "reordered");
  auto changed = nlohmann::json::parse(kVideoPolicy);
  changed["output"]["perceptualQuality"] = "low";
  auto planned =
      r.Plan(state, r.Config(policyConfig("ps_vid", "clip", changed.dump(), true)), "new content");
  EXPECT_EQ(Str(planned.value, "version"), "<unknown>");
  state = r.Run({{.name = "new content",
                  .config = policyConfig("ps_vid", "clip", changed.dump(), true),
                  .state = {{"version", "2"}},
                  .requests = std::vector<std::string>{"PUT " + staging, "PUT " + production,
                                                       "GET " + staging}}},
                state);
  Value imported = r.Run(
      {{.name = "import",
        .import_id = "clip:ps_vid:ctr_1",
        .state = {{"id", "ps_vid:clip"}, {"activate_on_production", "true"}, {"version", "2"}}}});
  // An import stores the platform's policy in the record's layout: two blanks a level, HTML
  // characters escaped, no closing break (and no rollout, which only a configuration has).
  EXPECT_EQ(Str(imported, "json"), R"({
  "breakpoints": {
    "widths": [
      1280,
      320
    ]
  },
  "hosts": [
    "v1.example",
    "v2.example"
  ],
  "output": {
    "perceptualQuality": "low",
    "placeholderVideoUrl": "https://v.example/p?a=1\u0026b=\u003c2\u003e"
  },
  "variables": [
    {
      "defaultValue": "x",
      "name": "q",
      "type": "string"
    }
  ]
})");
  r.Run({{.name = "destroy",
          .destroy = true,
          .requests = std::vector<std::string>{"DELETE " + staging, "DELETE " + production}}},
        state);
  EXPECT_FALSE(fake_.PolicyOf("production", "ps_vid", "clip"));
}

INSTANTIATE_TEST_SUITE_P(Serving, PolicyResources, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::imaging::testing
