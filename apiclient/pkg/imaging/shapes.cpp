#include "apiclient/pkg/imaging/shapes.h"

#include "apiclient/pkg/imaging/checks.h"

namespace imaging {

namespace validation = base::validation;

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

base::error RegionOfInterestCrop::Validate() const {
  return validation::Errors{
      {"Gravity", checks::own(Gravity)},
      {"Height", checks::requiredOwn(Height)},
      {"RegionOfInterest", checks::requiredRecord(RegionOfInterest)},
      {"Style", checks::own(Style)},
      {"Transformation", checks::tag(Transformation, "RegionOfInterestCrop")},
      {"Width", checks::requiredOwn(Width)},
  }
      .Filter();
}

}  // namespace imaging
