// The policy data sources through both servings: a golden image policy from blocks of every
// kind, nesting and variable form; the video policy's own parts; the identifier; refusals of the
// writer and of the block tree's validators at their attributes.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/crypto/crypto.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/imaging/data_korvel_imaging_policy.h"
#include "pkg/providers/imaging/provider.h"
#include "pkg/providers/imaging/suite_test.h"

namespace providers::imaging {
namespace {

using korvel::testing::DataSourceHarness;
using korvel::testing::DiagText;
using korvel::testing::Str;
using korvel::testing::Value;

std::string policyTestdata(const std::string& name) {
  // Binary mode keeps line ends as stored, so the golden comparison is exact to the byte.
  std::ifstream in(std::string(KORVEL_IMAGING_TESTDATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The declaration is made with the provider; its forty thousand attributes only when the type
// is first used.
TEST(PolicyDataSourceDeclaration, TheBlockTreeIsBuiltOnTheTypesFirstUse) {
  auto r = dataImagingPolicyImage();
  // Empty because only SchemaFunc is set at this point; ImpliedType below makes the resource build
  // its schema.
  EXPECT_TRUE(r->Schema.empty());
  (void)r->ImpliedType();
  ASSERT_EQ(r->Schema.size(), 2u);
  EXPECT_TRUE(r->Schema.at("json").Computed);
  const auto& policy = r->Schema.at("policy");
  EXPECT_TRUE(policy.Required);
  EXPECT_EQ(policy.MaxItems, 1);
  EXPECT_EQ(policy.Description, "Image policy");
  // The block's own attributes at the top level, seven for an image and five for a video, which
  // shows that each row brings its own block tree.
  EXPECT_EQ(policy.Elem.resource()->Schema.size(), 7u);
  auto video = dataImagingPolicyVideo();
  (void)video->ImpliedType();
  EXPECT_EQ(video->Schema.at("policy").Description, "Video policy");
  EXPECT_EQ(video->Schema.at("policy").Elem.resource()->Schema.size(), 5u);
}

// On the product's suite: a provider per test, debug lines on.
class PolicyDataSources : public testing::ImagingSuite {
 protected:
  // A skip or fatal failure in the base SetUp only returns from that function, so it is checked
  // here before the provider is dereferenced for the harnesses.
  void SetUp() override {
    ImagingSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    image_ = std::make_unique<DataSourceHarness>(*provider_, "korvel_imaging_policy_image");
    video_ = std::make_unique<DataSourceHarness>(*provider_, "korvel_imaging_policy_video");
  }

  // One harness for each data source, both on the same provider; they stay null when SetUp returns
  // early.
  std::unique_ptr<DataSourceHarness> image_;
  std::unique_ptr<DataSourceHarness> video_;
};

TEST_P(PolicyDataSources, BlocksOfEveryKindRenderTheGoldenPolicy) {
  // The input holds the configuration as JSON and the golden file the expected text, compared
  // whole, so a change in key order or indentation fails too.
  const std::string config = policyTestdata("policy_image_blocks.json");
  Value first = image_->ReadOK(config, "golden");
  const std::string json = Str(first, "json");
  EXPECT_EQ(json, policyTestdata("policy_image.golden.json"));
  // Computed from the text the read returned, which ties the identifier to exactly those bytes.
  EXPECT_EQ(Str(first, "id"), base::crypto::Sha1Hex(json));
  // The same blocks again: the same text and identifier; no request reaches the platform.
  Value second = image_->ReadOK(config, "again");
  EXPECT_EQ(Str(second, "json"), json);
  EXPECT_EQ(Str(second, "id"), Str(first, "id"));
  EXPECT_TRUE(api_->Requests().empty());
  // The log lines are checked in this serving alone. The video read that follows is made just for
  // its lines, since the reads above concern the image source.
  if (GetParam() == korvel::testing::Serving::TestHost) {
    EXPECT_TRUE(
        Logged({"Creating image policy json from schema", "\"Imaging\":\"dataPolicyImageRead\""}));
    video_->ReadOK(R"({"policy":[{}]})");
    EXPECT_TRUE(
        Logged({"Creating video policy json from schema", "\"Imaging\":\"dataPolicyVideoRead\""}));
  }
}

TEST_P(PolicyDataSources, AChangedValueChangesTheTextAndTheIdentifier) {
  // The two configurations differ in one digit deep in the tree, which must reach both the
  // rendered text and its hash.
  Value a = image_->ReadOK(R"({"policy":[{"transformations":[{"blur":[{"sigma":"2"}]}]}]})");
  Value b = image_->ReadOK(R"({"policy":[{"transformations":[{"blur":[{"sigma":"3"}]}]}]})");
  EXPECT_NE(Str(a, "json"), Str(b, "json"));
  EXPECT_NE(Str(a, "id"), Str(b, "id"));
}

TEST_P(PolicyDataSources, AnEmptyPolicyBlockRendersAnEmptyObject) {
  for (auto* source : {image_.get(), video_.get()}) {
    Value got = source->ReadOK(R"({"policy":[{}]})");
    EXPECT_EQ(Str(got, "json"), "{}");
    // The SHA-1 of the two characters "{}". It is the same for both sources because the identifier
    // depends on the text alone, not on the type.
    EXPECT_EQ(Str(got, "id"), "bf21a9e8fbc5a3846fb05b4fa0859e0917b2202f");
  }
}

TEST_P(PolicyDataSources, ADispatchBlockNamingNoKindFailsTheRead) {
  struct Case {
    std::string name;
    std::string policy;
  };
  // Each case leaves empty a block that must name one kind, at a different place in the tree: an
  // appended image, an orientation branch, an image's own transformation and a region of interest.
  // The validators have no value to refuse there, so the failure comes from the writer.
  const std::vector<Case> cases = {
      {"empty image of append", R"({"transformations":[{"append":[{"image":[{}]}]}]})"},
      {"empty branch", R"({"transformations":[{"if_orientation":[{"square":[{}]}]}]})"},
      {"empty image transformation",
       R"({"post_breakpoint_transformations":[{"composite":[{"image":[{"url_image":[)"
       R"({"url":"u","transformation":[{}]}]}]}]}]})"},
      {"empty region of interest",
       R"({"transformations":[{"region_of_interest_crop":[{"region_of_interest":[{}]}]}]})"},
  };
  for (const auto& c : cases) {
    auto r = image_->Read(R"({"policy":[)" + c.policy + "]}");
    // The whole text is compared, so the error must come alone and without an attribute path.
    EXPECT_EQ(DiagText(r.diags), "error: unsupported type\n") << c.name;
    // A failed read must leave no partial state, neither "json" nor "id".
    EXPECT_TRUE(r.state.IsNull()) << c.name;
  }
}

TEST_P(PolicyDataSources, TheVideoPolicyRendersOnlyItsParts) {
  // Covers a literal, a variable alone and both together. The placeholder URL has only a variable
  // and becomes an object with "var"; the adaptive quality has both, and the literal "high" is
  // what appears while "vq" does not.
  Value got =
      video_->ReadOK(R"({"policy":[{"breakpoints":[{"widths":[480]}],"hosts":["v.example.com"],)"
                     R"("output":[{"perceptual_quality":"low","placeholder_video_url_var":"ph",)"
                     R"("video_adaptive_quality":"high","video_adaptive_quality_var":"vq"}],)"
                     R"("rollout_duration":"604800","variables":[{"name":"ph","type":"url",)"
                     R"("default_value":"https://e.example/a&b.mp4"}]}]})");
  EXPECT_EQ(Str(got, "json"), R"({
  "breakpoints": {
    "widths": [
      480
    ]
  },
  "hosts": [
    "v.example.com"
  ],
  "output": {
    "perceptualQuality": "low",
    "placeholderVideoUrl": {
      "var": "ph"
    },
    "videoAdaptiveQuality": "high"
  },
  "rolloutDuration": 604800,
  "variables": [
    {
      "defaultValue": "https://e.example/a\u0026b.mp4",
      "name": "ph",
      "type": "url"
    }
  ]
})");
}

// Validation refuses the value before the read, with the check's text at the attribute.
TEST_P(PolicyDataSources, TheValidatorsRefuseBadValuesAtTheirAttributes) {
  struct Case {
    std::string policy;
    std::string want;  // "" when the value passes
  };
  // The beginning shared by the perceptual quality message; the case below adds the last names and
  // the refused value.
  const std::string pq = "expected perceptual_quality to be one of [high mediumHigh medium ";
  // The rollout limits 3600 and 604800 pass and the numbers next to them fail, while "+3600" and
  // "03600" pass because the integer parser takes a sign and leading zeros. A crop width of "2.0"
  // is refused, but the same text in width_var passes, as that attribute names a variable and is
  // not checked as a number. The last case has two bad values and expects two errors, so checking
  // does not stop at the first.
  const std::vector<Case> cases = {
      {R"({"rollout_duration":"3600"})", ""},
      {R"({"rollout_duration":"604800"})", ""},
      {R"({"rollout_duration":"+3600"})", ""},
      {R"({"rollout_duration":"03600"})", ""},
      {R"({"rollout_duration":"3599"})",
       "error: provided value 3599 must be at least 3600 @.policy[0].rollout_duration\n"},
      {R"({"rollout_duration":"604801"})",
       "error: provided value 604801 must be at most 604800 @.policy[0].rollout_duration\n"},
      {R"({"rollout_duration":"1h"})",
       "error: incorrect attribute value type: expect int @.policy[0].rollout_duration\n"},
      {R"({"rollout_duration":" 3600"})",
       "error: incorrect attribute value type: expect int @.policy[0].rollout_duration\n"},
      {R"({"output":[{"adaptive_quality":"0"}]})",
       "error: provided value 0 must be at least 1 @.policy[0].output[0].adaptive_quality\n"},
      {R"({"output":[{"perceptual_quality_floor":"101"}]})",
       "error: provided value 101 must be at most 100 "
       "@.policy[0].output[0].perceptual_quality_floor\n"},
      {R"({"output":[{"perceptual_quality":"Low"}]})",
       "error: " + pq + "mediumLow low], got Low @.policy[0].output[0].perceptual_quality\n"},
      {R"({"variables":[{"name":"a","type":"Bool","default_value":"x"}]})",
       "error: expected type to be one of [bool number url color gravity placement "
       "scaleDimension grayscaleType aspect resizeType dimension perceptualQuality string "
       "focus], got Bool @.policy[0].variables[0].type\n"},
      {R"({"variables":[{"name":"a","type":"perceptualQuality","default_value":"x"}]})", ""},
      {R"({"transformations":[{"crop":[{"width":"2.0"}]}]})",
       "error: incorrect attribute value type: expect int "
       "@.policy[0].transformations[0].crop[0].width\n"},
      {R"({"transformations":[{"crop":[{"width_var":"2.0"}]}]})", ""},
      {R"({"transformations":[{"blur":[{"sigma":"2,5"}]}]})",
       "error: incorrect attribute value type: expect float64 "
       "@.policy[0].transformations[0].blur[0].sigma\n"},
      {R"({"transformations":[{"blur":[{"sigma":"-1e3"}]},{"blur":[{"sigma":"0x1p-2"}]},)"
       R"({"blur":[{"sigma":"2"}]}]})",
       ""},
      {R"({"transformations":[{"mirror":[{"horizontal":"True"}]}]})",
       "error: incorrect attribute value type: expect boolean "
       "@.policy[0].transformations[0].mirror[0].horizontal\n"},
      {R"({"transformations":[{"crop":[{"gravity":"northEast"}]}]})",
       "error: expected gravity to be one of [North NorthEast NorthWest South SouthEast "
       "SouthWest Center East West], got northEast "
       "@.policy[0].transformations[0].crop[0].gravity\n"},
      {R"({"transformations":[{"face_crop":[{"algorithm":"DNN"}]}]})",
       "error: expected algorithm to be one of [cascade dnn], got DNN "
       "@.policy[0].transformations[0].face_crop[0].algorithm\n"},
      {R"({"transformations":[{"resize":[{"type":"downsize"}]},)"
       R"({"if_dimension":[{"dimension":"both"}]}]})",
       ""},
      {R"({"post_breakpoint_transformations":[{"composite":[{"gravity":"center",)"
       R"("image":[{"box_image":[{"width":"x"}]}]}]}]})",
       "error: expected gravity to be one of [North NorthEast NorthWest South SouthEast "
       "SouthWest Center East West], got center "
       "@.policy[0].post_breakpoint_transformations[0].composite[0].gravity\n"
       "error: incorrect attribute value type: expect int "
       "@.policy[0].post_breakpoint_transformations[0].composite[0].image[0].box_image[0]."
       "width\n"},
  };
  for (const auto& c : cases) {
    // Runs a whole read, so a case that expects an empty text shows that its policy also renders,
    // not merely that its values pass validation.
    auto r = image_->Read(R"({"policy":[)" + c.policy + "]}");
    EXPECT_EQ(DiagText(r.diags), c.want) << c.policy;
  }
}

// "NaN" and "Inf" are numbers to the check, but JSON has no form for them: the read fails with
// the encoder's text.
TEST_P(PolicyDataSources, ANumberWithoutJSONFormPassesTheCheckButFailsTheRendering) {
  // parseFloatText accepts these three spellings, so the value gets as far as the encoder before
  // it fails.
  for (std::string sigma : {"NaN", "Inf", "-infinity"}) {
    auto r = image_->Read(R"({"policy":[{"transformations":[{"blur":[{"sigma":")" + sigma +
                          R"("}]}]}]})");
    // ASSERT rather than EXPECT, because the next line reads the first error and needs it to
    // exist.
    ASSERT_EQ(r.errors().size(), 1u) << sigma << DiagText(r.diags);
    // Only a part of the message is matched, which leaves the wording around it free.
    EXPECT_NE(r.errors()[0].find("unsupported value"), std::string::npos) << r.errors()[0];
    EXPECT_TRUE(r.state.IsNull());
  }
}

// Runs every TEST_P above once for each serving, with the serving's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Imaging, PolicyDataSources, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::imaging
