// The sub-provider's own answers, and the policy equality that the difference suppression and
// the version rule share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/providers/imaging/policy_json.h"
#include "pkg/providers/imaging/policy_resource.h"
#include "pkg/providers/imaging/provider.h"

namespace providers::imaging {
namespace {

// Both calls to Subprovider matter here: the first supplies the instance under test, the second
// shows that it is shared.
TEST(ImagingSubprovider, NamesItselfAndAddsNoSettings) {
  auto p = Subprovider();
  EXPECT_EQ(p->Name(), "imaging");
  EXPECT_EQ(p->Version(), "v0.0.1");
  EXPECT_TRUE(p->Schema().empty());
  EXPECT_TRUE(p->Configure(korvel::Log("test"), nullptr).empty());
  std::vector<std::string> resources;
  for (const auto& [name, r] : p->Resources()) resources.push_back(name);
  // Comparing whole vectors fixes the number, spelling and iteration order of the names, so an
  // added or dropped resource fails here.
  EXPECT_EQ(resources,
            (std::vector<std::string>{"korvel_imaging_policy_image", "korvel_imaging_policy_set",
                                      "korvel_imaging_policy_video"}));
  // Built once: a later call applies none of its options.
  bool applied = false;
  // This compares pointers, not contents: the second call has to return the very same instance.
  // The flag would turn true if the option ran against it.
  EXPECT_EQ(Subprovider({[&applied](provider&) { applied = true; }}), p);
  EXPECT_FALSE(applied);
}

// One row of the equality table: two policy texts and the expected answer. The name appears only
// in the failure message.
struct EqualityCase {
  const char* name;
  const char* oldText;
  const char* newText;
  bool equal;
};

// The rows separate what sorting hides from what still counts. Widths [10,2] and [2,10] both
// become [2,10], while swapped transformations or enum options stay different. In "variables by
// name" the values 1,x,y and x,1,y both sort to x,y,1, because the two variables named "a" keep
// their order. Starting them as y,x gives another result, so that row expects false.
TEST(ImagingPolicyEquality, ImagePolicies) {
  const EqualityCase cases[] = {
      {"identical", R"({"hosts":["a"]})", R"({"hosts":["a"]})", true},
      {"one empty", "", R"({})", false},
      {"layout and key order",
       R"({"hosts":["a"],"output":{"quality":80,"allowedFormats":["png"]}})",
       "{\n \"output\": {\"allowedFormats\": [\"png\"], \"quality\": 80},\n \"hosts\": [\"a\"]\n}",
       true},
      {"sorted lists",
       R"({"hosts":["b","a"],"breakpoints":{"widths":[10,2]},)"
       R"("output":{"allowedFormats":["webp","jpeg"],"forcedFormats":["png","gif"]}})",
       R"({"hosts":["a","b"],"breakpoints":{"widths":[2,10]},)"
       R"("output":{"allowedFormats":["jpeg","webp"],"forcedFormats":["gif","png"]}})",
       true},
      {"unknown keys", R"({"hosts":["a"],"extra":1})", R"({"hosts":["a"]})", true},
      {"numbers by value",
       R"({"transformations":[{"transformation":"Contrast","brightness":0.5}]})",
       R"({"transformations":[{"brightness":5e-1,"transformation":"Contrast"}]})", true},
      {"transformations keep their order",
       R"({"transformations":[{"transformation":"Blur","sigma":1},{"transformation":"Grayscale"}]})",
       R"({"transformations":[{"transformation":"Grayscale"},{"transformation":"Blur","sigma":1}]})",
       false},
      {"a value differs", R"({"output":{"quality":80}})", R"({"output":{"quality":81}})", false},
      {"old text no policy", R"({"hosts":5})", R"({"hosts":["a"]})", false},
      {"new text no JSON", R"({"hosts":["a"]})", R"({"hosts")", false},
      // Variables sharing a name keep their relative order: equal texts always compare equal.
      {"variables by name",
       R"({"variables":[{"name":"b","type":"string","defaultValue":"1"},)"
       R"({"name":"a","type":"string","defaultValue":"x"},)"
       R"({"name":"a","type":"string","defaultValue":"y"}]})",
       R"({"variables":[{"name":"a","type":"string","defaultValue":"x"},)"
       R"({"name":"b","type":"string","defaultValue":"1"},)"
       R"({"name":"a","type":"string","defaultValue":"y"}]})",
       true},
      {"variables of one name in another order",
       R"({"variables":[{"name":"a","type":"string","defaultValue":"x"},)"
       R"({"name":"a","type":"string","defaultValue":"y"}]})",
       R"({"variables":[{"name":"a","type":"string","defaultValue":"y"},)"
       R"({"name":"a","type":"string","defaultValue":"x"}]})",
       false},
      {"enum options keep their order",
       R"({"variables":[{"name":"a","type":"string","defaultValue":"","enumOptions":)"
       R"([{"id":"1","value":"x"},{"id":"2","value":"y"}]}]})",
       R"({"variables":[{"name":"a","type":"string","defaultValue":"","enumOptions":)"
       R"([{"id":"2","value":"y"},{"id":"1","value":"x"}]}]})",
       false},
  };
  // Every pair is also compared the other way round, since the answer must not depend on which
  // side is the old text. That matters most for the rows where one text cannot be decoded, which
  // must give false from either side.
  for (const auto& c : cases) {
    EXPECT_EQ(equalPolicy<ImagePolicyKind>(c.oldText, c.newText), c.equal) << c.name;
    EXPECT_EQ(equalPolicy<ImagePolicyKind>(c.newText, c.oldText), c.equal)
        << c.name << " (swapped)";
  }
}

// The same template is run with the other kind, to show that the record type decides which keys
// take part in the comparison.
TEST(ImagingPolicyEquality, VideoPoliciesReadTheVideoRecord) {
  // Image-only keys play no part for videos; the video output does.
  EXPECT_TRUE(equalPolicy<VideoPolicyKind>(
      R"({"hosts":["b","a"],"transformations":[{"transformation":"Nope"}]})",
      R"({"hosts":["a","b"]})"));
  // Here "output" belongs to the video record, so low against high must make the policies differ.
  EXPECT_FALSE(equalPolicy<VideoPolicyKind>(R"({"output":{"perceptualQuality":"low"}})",
                                            R"({"output":{"perceptualQuality":"high"}})"));
  // Sorting by variable name has to work for videos too: b,a and a,b both become a,b.
  EXPECT_TRUE(equalPolicy<VideoPolicyKind>(
      R"({"variables":[{"name":"b","type":"bool","defaultValue":"true"},{"name":"a","type":"bool","defaultValue":"false"}]})",
      R"({"variables":[{"name":"a","type":"bool","defaultValue":"false"},{"name":"b","type":"bool","defaultValue":"true"}]})"));
}

// Fixes the exact text, since a change in indentation, key order or escaping would alter the
// string that is produced for an unchanged policy.
TEST(ImagingPolicyJSON, TheStateLayout) {
  ::imaging::PolicyInputImage empty;
  // Unset fields are left out entirely, so an empty record gives the two characters {} with no
  // line break inside.
  EXPECT_EQ(getPolicyJSON(empty).value, "{}");
  ::imaging::PolicyInputVideo video;
  video.Hosts = {"a<b>&c"};
  video.RolloutDuration = 60;
  EXPECT_EQ(
      getPolicyJSON(video).value,
      "{\n  \"hosts\": [\n    \"a\\u003cb\\u003e\\u0026c\"\n  ],\n  \"rolloutDuration\": 60\n}");
}

}  // namespace
}  // namespace providers::imaging
