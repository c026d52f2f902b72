// Image and video policies as users write them (empty lists and records, nulls, zero values,
// numbers spelt as fractions, members no record has): the comparison decodes both texts into
// the record the read stores, so once applied they plan nothing more and keep their version; a
// changed value plans a new version, applies and settles; a text the record refuses keeps its
// error.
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
