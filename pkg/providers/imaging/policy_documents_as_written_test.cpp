// Image and video policies as users write them (empty lists and records, nulls, zero values,
// numbers spelt as fractions, members no record has): the comparison decodes both texts into
// the record the read stores, so once applied they plan nothing more and keep their version; a
// changed value plans a new version, applies and settles; the text as written stands in the
// state until the platform's policy changes; a text the record refuses keeps its error.
#include <string>
#include <vector>

#include "pkg/providers/imaging/suite_test.h"

namespace providers::imaging::testing {
namespace {

using korvel::testing::Errors;

class PolicyDocumentsAsWritten : public PolicySetsSuite {};

std::string writtenPolicyConfig(const std::string& set, const std::string& json) {
  return nlohmann::json{
      {"contract_id", "ctr_1"}, {"policyset_id", set}, {"policy_id", "p1"}, {"json", json}}
      .dump();
}

struct WrittenPolicyCase {
  const char* name;
  const char* type;
  const char* set;
  std::string written;
  std::string changed;
};

TEST_P(PolicyDocumentsAsWritten, AppliedOnceThenNothingMore) {
  const std::vector<WrittenPolicyCase> cases = {
      {"empty lists and records", "korvel_imaging_policy_image", "ps_img",
       R"({"breakpoints":{"widths":[]},"hosts":[],"output":{},"variables":[],)"
       R"("transformations":[],"postBreakpointTransformations":[]})",
       R"({"breakpoints":{"widths":[320]},"hosts":[],"output":{},"variables":[],)"
       R"("transformations":[],"postBreakpointTransformations":[]})"},
      {"nulls", "korvel_imaging_policy_image", "ps_img",
       R"({"breakpoints":null,"output":null,"rolloutDuration":null,"hosts":null,)"
       R"("transformations":[{"transformation":"Blur","sigma":null}]})",
       R"({"breakpoints":null,"output":null,"rolloutDuration":null,"hosts":null,)"
       R"("transformations":[{"transformation":"Blur","sigma":1}]})"},
      {"zero values and false", "korvel_imaging_policy_image", "ps_img",
       R"({"transformations":[{"transformation":"Crop","xPosition":0,"yPosition":0,)"
       R"("width":100,"height":100,"allowExpansion":false},{"transformation":"Blur",)"
       R"("sigma":0.0}]})",
       R"({"transformations":[{"transformation":"Crop","xPosition":0,"yPosition":1,)"
       R"("width":100,"height":100,"allowExpansion":false},{"transformation":"Blur",)"
       R"("sigma":0.0}]})"},
      {"numbers spelt as fractions and exponents", "korvel_imaging_policy_image", "ps_img",
       R"({"transformations":[{"transformation":"Resize","width":100.0,"height":1e2}]})",
       R"({"transformations":[{"transformation":"Resize","width":100.0,"height":2e2}]})"},
      {"variables with empty options, texts and nulls", "korvel_imaging_policy_image", "ps_img",
       R"({"variables":[{"name":"w","type":"number","defaultValue":"1","enumOptions":[],)"
       R"("postfix":"","prefix":null}],"transformations":[{"transformation":"Resize",)"
       R"("width":{"var":"w"}}]})",
       R"({"variables":[{"name":"w","type":"number","defaultValue":"2","enumOptions":[],)"
       R"("postfix":"","prefix":null}],"transformations":[{"transformation":"Resize",)"
       R"("width":{"var":"w"}}]})"},
      {"members no record has", "korvel_imaging_policy_image", "ps_img",
       R"({"hosts":["a.example"],"comment":"x","transformations":[{"transformation":)"
       R"("Grayscale","extra":1}]})",
       R"({"hosts":["b.example"],"comment":"x","transformations":[{"transformation":)"
       R"("Grayscale","extra":1}]})"},
      {"a video policy with empty parts", "korvel_imaging_policy_video", "ps_vid",
       R"({"output":{"perceptualQuality":"high","placeholderVideoUrl":""},"hosts":[],)"
       R"("breakpoints":{},"variables":null})",
       R"({"output":{"perceptualQuality":"low","placeholderVideoUrl":""},"hosts":[],)"
       R"("breakpoints":{},"variables":null})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResourceHarness r(*provider_, c.type, {"json"});
    Value state = r.Run({{.name = "create",
                          .config = writtenPolicyConfig(c.set, c.written),
                          .state = {{"version", "1"}}}});
    r.ExpectNoChange(r.Read(state, "refresh"), r.Config(writtenPolicyConfig(c.set, c.written)),
                     "after a refresh");
    auto planned = r.Plan(state, r.Config(writtenPolicyConfig(c.set, c.changed)), "changed");
    ASSERT_EQ(planned.errors(), std::vector<std::string>{});
    EXPECT_EQ(Str(planned.value, "version"), "<unknown>");
    state = r.Run({{.name = "changed value applied",
                    .config = writtenPolicyConfig(c.set, c.changed),
                    .state = {{"version", "2"}}}},
                  state);
    r.Run({{.name = "destroy", .destroy = true}}, state);
  }
}

// A policy written in another key order and spacing, with a closing line break: the apply
// answers that text, a refresh keeps it while the platform holds the same policy, and a change
// made on the platform is read back as drift, planned back and undone.
TEST_P(PolicyDocumentsAsWritten, TheTextAsWrittenStandsUntilThePlatformChangesIt) {
  struct DriftCase {
    const char* type;
    const char* set;
    std::string written;
    const char* member;  // the output member changed on the platform
    nlohmann::json changed;
  };
  const std::vector<DriftCase> cases = {
      {"korvel_imaging_policy_image", "ps_img",
       "{\n    \"transformations\" : [ { \"sigma\" : 2, \"transformation\" : \"Blur\" } ],\n"
       "    \"output\" : { \"quality\" : 80 },\n"
       "    \"hosts\" : [ \"b.example\", \"a.example\" ]\n}\n",
       "quality", 50},
      {"korvel_imaging_policy_video", "ps_vid",
       "{\n\t\"hosts\": [\"v2.example\", \"v1.example\"],\n"
       "\t\"output\": {\"placeholderVideoUrl\": \"https://v.example/p?a=1&b=<2>\",\n"
       "\t           \"perceptualQuality\": \"high\"}\n}\n",
       "perceptualQuality", "low"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ResourceHarness r(*provider_, c.type, {"json"});
    const Value config = r.Config(writtenPolicyConfig(c.set, c.written));
    auto created = r.Change(r.Null(), config, "create");
    ASSERT_EQ(Errors(created.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(created.state, "json"), c.written);
    auto refreshed = r.Refresh(created.state);
    ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{});
    EXPECT_TRUE(refreshed.state == created.state) << refreshed.state.String();
    r.ExpectNoChange(refreshed.state, config, "after a refresh");

    auto held = fake_.PolicyOf("staging", c.set, "p1");
    ASSERT_TRUE(held);
    nlohmann::json body = held->body;
    body["output"][c.member] = c.changed;
    fake_.SeedPolicy("staging", c.set, "p1", body);
    auto drifted = r.Refresh(refreshed.state);
    ASSERT_EQ(Errors(drifted.diags), std::vector<std::string>{});
    const auto read = nlohmann::json::parse(Str(drifted.state, "json"), nullptr, false);
    const bool hasOutput =
        read.is_object() && read.contains("output") && read["output"].is_object();
    EXPECT_EQ(hasOutput ? read["output"].value(c.member, nlohmann::json()) : nlohmann::json(),
              c.changed)
        << Str(drifted.state, "json");
    EXPECT_EQ(Str(drifted.state, "version"), "2");

    auto planned = r.Plan(drifted.state, config, "drift planned back");
    ASSERT_EQ(planned.errors(), std::vector<std::string>{});
    EXPECT_EQ(Str(planned.value, "json"), c.written);
    EXPECT_EQ(Str(planned.value, "version"), "<unknown>");
    auto restored = r.Change(drifted.state, config, "drift undone");
    ASSERT_EQ(Errors(restored.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(restored.state, "json"), c.written);
    EXPECT_NE(fake_.PolicyOf("staging", c.set, "p1")->body["output"][c.member], c.changed);
    r.ExpectNoChange(restored.state, config, "after undoing the change");
    r.Run({{.name = "destroy", .destroy = true}}, restored.state);
  }
}

TEST_P(PolicyDocumentsAsWritten, RefusedDocumentsKeepTheirErrors) {
  ResourceHarness r(*provider_, "korvel_imaging_policy_image", {"json"});
  Value state = r.Run({{.name = "create", .config = writtenPolicyConfig("ps_img", "{}")}});
  const std::string refused = R"({"transformations":[{"transformation":"NoSuchTransformation"}]})";
  auto planned = r.Plan(state, r.Config(writtenPolicyConfig("ps_img", refused)), "refused");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(planned.value, "version"), "<unknown>");
  auto errors =
      r.PlanAndApplyErrors(state, r.Config(writtenPolicyConfig("ps_img", refused)), "apply");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("NoSuchTransformation"), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Serving, PolicyDocumentsAsWritten, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::imaging::testing
