// The generated policy block tree: its size, its depth cuts, and the schema rules every block
// follows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pkg/providers/imaging/blocks.h"

namespace providers::imaging {
namespace {

using sdk::schema::Resource;
using sdk::schema::Schema;
using Attrs = std::map<std::string, Schema>;

// Every attribute counted once per place where it occurs.
int64_t countAttributes(const Attrs& attrs) {
  int64_t n = 0;
  for (const auto& [name, s] : attrs) {
    ++n;
    if (const Resource* r = s.Elem.resource()) n += countAttributes(r->Schema);
  }
  return n;
}

const Attrs& elementOf(const Attrs& attrs, const std::string& name) {
  static const Attrs none;
  auto it = attrs.find(name);
  if (it == attrs.end() || !it->second.Elem.resource()) {
    ADD_FAILURE() << "no block " << name;
    return none;
  }
  return it->second.Elem.resource()->Schema;
}

// The element at a path of block names ("transformations.compound.transformations").
const Attrs& at(const Attrs& root, const std::vector<std::string>& path) {
  const Attrs* cur = &root;
  for (const auto& name : path) cur = &elementOf(*cur, name);
  return *cur;
}

std::vector<std::string> names(const Attrs& attrs) {
  std::vector<std::string> out;
  for (const auto& [name, s] : attrs) out.push_back(name);
  return out;
}

TEST(PolicyBlocks, TheImageTreeHoldsItsDeclaredNumberOfAttributes) {
  Attrs image = PolicyOutputImage(policyBlockDepth);
  EXPECT_EQ(countAttributes(image), 39899);
  EXPECT_EQ(countAttributes(elementOf(image, "transformations")), 29085);
  EXPECT_EQ(countAttributes(elementOf(image, "post_breakpoint_transformations")), 10790);
  EXPECT_EQ(countAttributes(PolicyOutputVideo(policyBlockDepth)), 20);
}

TEST(PolicyBlocks, PolicyBlocksHoldTheirTopLevelAttributes) {
  EXPECT_EQ(
      names(PolicyOutputImage(7)),
      (std::vector<std::string>{"breakpoints", "hosts", "output", "post_breakpoint_transformations",
                                "rollout_duration", "transformations", "variables"}));
  EXPECT_EQ(names(PolicyOutputVideo(7)),
            (std::vector<std::string>{"breakpoints", "hosts", "output", "rollout_duration",
                                      "variables"}));
}

TEST(PolicyBlocks, DispatchElementsAreEmptyBelowDepthOne) {
  EXPECT_TRUE(blockAttributes(Block::Transformation, 0).empty());
  EXPECT_TRUE(blockAttributes(Block::Transformation, -3).empty());
  Attrs one = blockAttributes(Block::Transformation, 1);
  EXPECT_EQ(one.size(), 32u);
  EXPECT_EQ(blockAttributes(Block::TransformationPost, 1).size(), 18u);
  EXPECT_EQ(blockAttributes(Block::Image, 1).size(), 4u);
  EXPECT_EQ(blockAttributes(Block::Shape, 1).size(), 5u);
  // Their members get depth 0: a nested element is declared, but empty.
  EXPECT_TRUE(at(one, {"compound", "transformations"}).empty());
  EXPECT_TRUE(at(one, {"append", "image"}).empty());
  EXPECT_TRUE(at(one, {"region_of_interest_crop", "region_of_interest"}).empty());
}

TEST(PolicyBlocks, TransformationListsReachThreeLevels) {
  Attrs image = PolicyOutputImage(7);
  const Attrs& third =
      at(image, {"transformations", "compound", "transformations", "compound", "transformations"});
  EXPECT_EQ(third.size(), 32u);
  EXPECT_TRUE(at(third, {"compound", "transformations"}).empty());
  // Images: a top-level append's image type has a transformation whose append has an empty
  // image element.
  const Attrs& inner =
      at(image, {"transformations", "append", "image", "box_image", "transformation"});
  EXPECT_EQ(inner.size(), 32u);
  EXPECT_TRUE(at(inner, {"append", "image"}).empty());
  // Shapes: a union in a union has empty shapes, but points keep x and y at any depth.
  const Attrs& shape =
      at(image, {"transformations", "region_of_interest_crop", "region_of_interest"});
  const Attrs& deep = at(shape, {"union_shape", "shapes", "union_shape", "shapes"});
  EXPECT_TRUE(deep.empty());
  EXPECT_EQ(names(at(shape, {"union_shape", "shapes", "circle_shape", "center"})),
            (std::vector<std::string>{"x", "x_var", "y", "y_var"}));
  EXPECT_EQ(names(at(shape, {"polygon_shape", "points"})),
            (std::vector<std::string>{"x", "x_var", "y", "y_var"}));
}

TEST(PolicyBlocks, PostBreakpointElementsNestOnlyPostBreakpointMembers) {
  Attrs post = blockAttributes(Block::TransformationPost, 5);
  const Attrs& nested = at(post, {"if_dimension", "less_than"});
  EXPECT_EQ(nested.size(), 18u);
  EXPECT_TRUE(nested.contains("blur"));
  EXPECT_FALSE(nested.contains("crop"));
  const Attrs& imageTransformation =
      at(post, {"composite", "image", "text_image", "transformation"});
  EXPECT_EQ(imageTransformation.size(), 18u);
  EXPECT_FALSE(imageTransformation.contains("append"));
  EXPECT_EQ(at(post, {"compound", "transformations"}).size(), 18u);
}

TEST(PolicyBlocks, AttributesFollowTheBlockRules) {
  Attrs image = PolicyOutputImage(7);
  const Attrs& t = elementOf(image, "transformations");
  // Every scalar is optional text with a twin of the same description and no check.
  const Attrs& crop = elementOf(t, "crop");
  ASSERT_TRUE(crop.contains("height_var"));
  EXPECT_EQ(crop.at("height").Type, sdk::schema::TypeString);
  EXPECT_TRUE(crop.at("height").Optional);
  EXPECT_TRUE(crop.at("height").ValidateDiagFunc);
  EXPECT_FALSE(crop.at("height_var").ValidateDiagFunc);
  EXPECT_EQ(crop.at("height_var").Description, "The number of pixels to crop along the y-axis.");
  // Nested single objects are lists of at most one block; dispatch members have no maximum.
  const Attrs& append = elementOf(t, "append");
  EXPECT_EQ(append.at("image").MaxItems, 1);
  EXPECT_TRUE(append.at("image").Required);
  EXPECT_EQ(t.at("append").MaxItems, 0);
  EXPECT_TRUE(t.at("append").Optional);
  // px_query: the query only as a variable.
  const Attrs& px = elementOf(t, "px_query");
  EXPECT_EQ(names(px), (std::vector<std::string>{"allowed_transformations", "query_var"}));
  EXPECT_TRUE(px.at("query_var").Required);
  EXPECT_TRUE(px.at("allowed_transformations").Required);
  // Descriptions the tables give as shared or empty.
  const Attrs& img = elementOf(append, "image");
  EXPECT_EQ(img.at("circle_image").Description, img.at("box_image").Description);
  EXPECT_EQ(t.at("compound").Description, "");
  EXPECT_EQ(elementOf(image, "breakpoints").at("widths").Elem.schema()->Type, sdk::schema::TypeInt);
  // Fields that cannot name a variable have no twin.
  EXPECT_FALSE(image.contains("rollout_duration_var"));
  const Attrs& output = elementOf(image, "output");
  EXPECT_EQ(names(output),
            (std::vector<std::string>{"adaptive_quality", "allowed_formats", "forced_formats",
                                      "perceptual_quality", "perceptual_quality_floor",
                                      "perceptual_quality_var", "quality", "quality_var"}));
  const Attrs& variable = elementOf(image, "variables");
  EXPECT_TRUE(variable.at("name").Required);
  EXPECT_TRUE(variable.at("type").Required);
  EXPECT_TRUE(variable.at("default_value").Required);
  EXPECT_EQ(names(elementOf(variable, "enum_options")), (std::vector<std::string>{"id", "value"}));
}

}  // namespace
}  // namespace providers::imaging
