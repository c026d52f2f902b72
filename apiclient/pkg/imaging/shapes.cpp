#include "apiclient/pkg/imaging/shapes.h"

#include <variant>

#include "apiclient/pkg/imaging/checks.h"
#include "apiclient/pkg/imaging/errors.h"
#include "apiclient/pkg/imaging/families.h"
#include "base/fmt/fmt.h"

namespace imaging {

namespace validation = base::validation;

base::error ShapeType::UnmarshalJSON(std::string_view data) {
  base::json::Value::Object object;
  if (auto err = base::json::Unmarshal(data, object)) return err;
  if (data.starts_with("null")) {
    v_.reset();
    return nullptr;
  }
  ShapeValue shape;
  if (object.contains("radius")) {
    shape.emplace<CircleShapeType>();
  } else if (object.contains("x")) {
    shape.emplace<PointShapeType>();
  } else if (object.contains("points")) {
    shape.emplace<PolygonShapeType>();
  } else if (object.contains("anchor")) {
    shape.emplace<RectangleShapeType>();
  } else if (object.contains("shapes")) {
    shape.emplace<UnionShapeType>();
  } else {
    return base::New("invalid shape type");
  }
  auto err = std::visit([&](auto& s) { return base::json::Unmarshal(data, s); }, shape.base());
  if (err) return err;
  v_ = std::make_unique<ShapeValue>(std::move(shape));
  return nullptr;
}

namespace {

// Required, then each element's own check keyed by its position.
template <class T>
base::error eachShape(const std::vector<T>& list) {
  if (list.empty()) return checks::blank();
  validation::Errors set;
  for (size_t i = 0; i < list.size(); ++i) {
    if (auto err = list[i].Validate()) set.emplace(std::to_string(i), err);
  }
  return set.Filter();
}

}  // namespace

base::error PointShapeType::Validate() const {
  return validation::Errors{{"X", checks::requiredOwn(X)}, {"Y", checks::requiredOwn(Y)}}.Filter();
}

base::error CircleShapeType::Validate() const {
  return validation::Errors{{"Center", checks::requiredOwn(Center)},
                            {"Radius", checks::requiredOwn(Radius)}}
      .Filter();
}

base::error PolygonShapeType::Validate() const {
  return validation::Errors{{"Points", eachShape(Points)}}.Filter();
}

base::error RectangleShapeType::Validate() const {
  return validation::Errors{{"Anchor", checks::requiredOwn(Anchor)},
                            {"Height", checks::requiredOwn(Height)},
                            {"Width", checks::requiredOwn(Width)}}
      .Filter();
}

base::error UnionShapeType::Validate() const {
  return validation::Errors{{"Shapes", eachShape(Shapes)}}.Filter();
}

base::error RegionOfInterestCrop::UnmarshalJSON(std::string_view data) {
  base::json::Value::Object object;
  if (auto err = base::json::Unmarshal(data, object)) {
    return base::Errorf("%w: %s", ErrUnmarshalRegionOfInterestCrop, err);
  }
  if (auto roi = object.find("regionOfInterest"); roi != object.end() && !roi->second.IsObject()) {
    return base::Errorf("%w: 'regionOfInterest' field on RegionOfInterestCrop should be a map",
                        ErrUnmarshalRegionOfInterestCrop);
  }
  RegionOfInterestCrop twin;
  if (auto err = base::json::UnmarshalFields(data, twin)) {
    return base::Errorf("%w: %s", ErrUnmarshalRegionOfInterestCrop, err);
  }
  *this = std::move(twin);
  return nullptr;
}

base::error RegionOfInterestCrop::Validate() const {
  return validation::Errors{
      {"Gravity", checks::own(Gravity)},
      {"Height", checks::requiredOwn(Height)},
      {"RegionOfInterest",
       RegionOfInterest.present() ? RegionOfInterest.Validate() : checks::blank()},
      {"Style", checks::own(Style)},
      {"Transformation", checks::tag(Transformation, "RegionOfInterestCrop")},
      {"Width", checks::requiredOwn(Width)},
  }
      .Filter();
}

}  // namespace imaging
