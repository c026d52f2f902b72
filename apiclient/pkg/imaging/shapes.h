// Shapes of a region of interest, told apart by their keys (they carry no tag), and the crop
// that uses one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/imaging/inline.h"
#include "apiclient/pkg/imaging/transformations.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace imaging {

struct PointShapeType {
  std::optional<NumberVariableInline> X;
  std::optional<NumberVariableInline> Y;

  base::error Validate() const;

  friend bool operator==(const PointShapeType&, const PointShapeType&) = default;
};
KORVEL_JSON_RECORD(PointShapeType, (X, "x"), (Y, "y"))

struct CircleShapeType {
  std::optional<PointShapeType> Center;
  std::optional<NumberVariableInline> Radius;

  base::error Validate() const;

  friend bool operator==(const CircleShapeType&, const CircleShapeType&) = default;
};
KORVEL_JSON_RECORD(CircleShapeType, (Center, "center"), (Radius, "radius"))

struct PolygonShapeType {
  std::vector<PointShapeType> Points;

  base::error Validate() const;

  friend bool operator==(const PolygonShapeType&, const PolygonShapeType&) = default;
};
KORVEL_JSON_RECORD(PolygonShapeType, (Points, "points"))

struct RectangleShapeType {
  std::optional<PointShapeType> Anchor;
  std::optional<NumberVariableInline> Height;
  std::optional<NumberVariableInline> Width;

  base::error Validate() const;

  friend bool operator==(const RectangleShapeType&, const RectangleShapeType&) = default;
};
KORVEL_JSON_RECORD(RectangleShapeType, (Anchor, "anchor"), (Height, "height"), (Width, "width"))

struct UnionShapeType {
  std::vector<ShapeType> Shapes;

  base::error Validate() const;

  friend bool operator==(const UnionShapeType&, const UnionShapeType&) = default;
};
KORVEL_JSON_RECORD(UnionShapeType, (Shapes, "shapes"))

struct RegionOfInterestCropTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct RegionOfInterestCrop {
  std::optional<GravityVariableInline> Gravity;
  std::optional<IntegerVariableInline> Height;
  ShapeType RegionOfInterest;
  std::optional<RegionOfInterestCropStyleVariableInline> Style;
  RegionOfInterestCropTransformation Transformation;
  std::optional<IntegerVariableInline> Width;

  // Fails wrapping ErrUnmarshalRegionOfInterestCrop; the record is changed only on success.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const RegionOfInterestCrop&, const RegionOfInterestCrop&) = default;
};
KORVEL_JSON_RECORD(RegionOfInterestCrop, (Gravity, "gravity", omitempty), (Height, "height"),
                   (RegionOfInterest, "regionOfInterest"), (Style, "style", omitempty),
                   (Transformation, "transformation"), (Width, "width"))

}  // namespace imaging
