// The policy block tree of the image and video policy data sources. It is generated from one
// constant table of its blocks (blocks_table.cpp): each block lists its attributes, and a block
// attribute names the block that is its element. Expanding a block at a depth builds the
// element of every nested attribute one level lower; a dispatch block (one member block per
// transformation, image or shape kind) has no attributes below depth 1, which ends the
// recursion of transformations inside transformations.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sdk/schema/schema.h"

namespace providers::imaging {

// The depth the data sources build their `policy` block for.
inline constexpr int policyBlockDepth = 7;

enum class Block : uint8_t {
  None,
  // The frame.
  PolicyImage,
  PolicyVideo,
  Breakpoints,
  OutputImage,
  OutputVideo,
  Variable,
  EnumOption,
  // Dispatch elements: their attributes are the member blocks, tested in table order.
  Transformation,
  TransformationPost,
  Image,
  ImagePost,
  Shape,
  // Member blocks.
  Append,
  AspectCrop,
  BackgroundColor,
  Blur,
  ChromaKey,
  Composite,
  CompositePost,
  Compound,
  CompoundPost,
  Contrast,
  Crop,
  FaceCrop,
  FeatureCrop,
  FitAndFill,
  Goop,
  Grayscale,
  Hsl,
  Hsv,
  IfDimension,
  IfDimensionPost,
  IfOrientation,
  IfOrientationPost,
  PxQuery,
  MaxColors,
  Mirror,
  MonoHue,
  Opacity,
  RegionOfInterestCrop,
  RelativeCrop,
  RemoveColor,
  Resize,
  Rotate,
  Scale,
  Shear,
  Trim,
  UnsharpMask,
  BoxImage,
  BoxImagePost,
  CircleImage,
  CircleImagePost,
  TextImage,
  TextImagePost,
  UrlImage,
  UrlImagePost,
  CircleShape,
  PointShape,
  PolygonShape,
  RectangleShape,
  UnionShape,
  Count
};

enum class AttrKind : uint8_t { Text, TextList, IntList, Blocks };

// The check of a text value at validation time.
enum class Check : uint8_t {
  None,
  Int,
  Float,
  Bool,
  Gravity,
  GravityPost,
  RolloutDuration,  // an integer within 3600 and 604800
  Percent,          // an integer within 1 and 100
  OneOf,            // one of `values`, exact case
};

struct BlockAttr {
  std::string_view name;
  AttrKind kind = AttrKind::Text;
  // A scalar whose model field may name a policy variable: it has a "_var" twin.
  bool twin = false;
  bool required = false;
  // A block list of at most one element.
  bool single = false;
  Check check = Check::None;
  std::span<const std::string_view> values;
  // The element of a block list.
  Block child = Block::None;
  std::string_view description;
};

struct BlockDef {
  std::string_view name;
  std::span<const BlockAttr> attrs;
  bool dispatch = false;
  // The post-breakpoint twin of a main block: its nested transformations and images are the
  // post-breakpoint elements, and its gravity the post-breakpoint gravity.
  bool post = false;
};

const BlockDef& blockDef(Block b);
// The element a nested attribute of `owner` holds (the post-breakpoint element in a post twin).
Block childOf(const BlockDef& owner, const BlockAttr& attr);

// The attributes of a block built for the depth (a nested attribute's element one lower).
// Elements that come out alike are built once and shared.
std::map<std::string, sdk::schema::Schema> blockAttributes(Block b, int depth);
// The image and the video `policy` block.
std::map<std::string, sdk::schema::Schema> PolicyOutputImage(int depth);
std::map<std::string, sdk::schema::Schema> PolicyOutputVideo(int depth);

}  // namespace providers::imaging
