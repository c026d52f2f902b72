#include "pkg/providers/imaging/imagewriter.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "apiclient/pkg/imaging/families.h"
#include "pkg/providers/imaging/blocks.h"

namespace providers::imaging::imagewriter {
namespace {

namespace api = ::imaging;

template <class Rec>
using Got = base::Result<std::optional<Rec>>;

// One record field and the attribute it is read from.
template <auto Member>
struct At {
  std::string_view attr;
};
template <auto Member>
constexpr At<Member> at(std::string_view attr) {
  return {attr};
}

template <class L, const base::error* E, api::InlineValues V>
base::error readField(Data d, std::string_view key,
                      std::optional<api::VariableInlineOf<L, E, V>>& out) {
  out = variableInline<api::VariableInlineOf<L, E, V>>(d, key);
  return nullptr;
}
base::error readField(Data d, std::string_view key, std::optional<api::QueryVariableInline>& out) {
  out = queryVariableInline(d, key);
  return nullptr;
}
base::error readField(Data d, std::string_view key, std::vector<std::string>& out) {
  out = interfaceSliceToStringSlice(d, key);
  return nullptr;
}
template <class F>
base::error assign(base::Result<F> got, F& out) {
  if (got.err) return got.err;
  out = std::move(got.value);
  return nullptr;
}
base::error readField(Data d, std::string_view key, api::TransformationType& out) {
  return assign(getTransformationType(d, key), out);
}
base::error readField(Data d, std::string_view key, api::TransformationTypePost& out) {
  return assign(getTransformationTypePost(d, key), out);
}
base::error readField(Data d, std::string_view key, api::ImageType& out) {
  return assign(getImageType(d, key), out);
}
base::error readField(Data d, std::string_view key, api::ImageTypePost& out) {
  return assign(getImageTypePost(d, key), out);
}
base::error readField(Data d, std::string_view key, api::ShapeType& out) {
  return assign(getShapeType(d, key), out);
}
base::error readField(Data d, std::string_view key, api::Transformations& out) {
  return assign(getTransformations(d, key), out);
}
base::error readField(Data d, std::string_view key, api::PostBreakpointTransformations& out) {
  return assign(getPostBreakpointTransformations(d, key), out);
}

std::optional<api::PointShapeType> getPointShapeType(Data d, std::string_view key) {
  if (!isSet(d, key)) return std::nullopt;
  return api::PointShapeType{
      .X = variableInline<api::NumberVariableInline>(d, getKey(key, 0, "x")),
      .Y = variableInline<api::NumberVariableInline>(d, getKey(key, 0, "y"))};
}
base::error readField(Data d, std::string_view key, std::optional<api::PointShapeType>& out) {
  out = getPointShapeType(d, key);
  return nullptr;
}
// Every `points` block gives a point, also one with no coordinate set.
base::error readField(Data d, std::string_view key, std::vector<api::PointShapeType>& out) {
  out.clear();
  int64_t n = listLength(d, key);
  for (int64_t i = 0; i < n; ++i) {
    out.push_back(api::PointShapeType{
        .X = variableInline<api::NumberVariableInline>(d, getKey(key, i, "x")),
        .Y = variableInline<api::NumberVariableInline>(d, getKey(key, i, "y"))});
  }
  return nullptr;
}
// A member that names nothing stays in the list, empty.
base::error readField(Data d, std::string_view key, std::vector<api::ShapeType>& out) {
  out.clear();
  int64_t n = listLength(d, key);
  for (int64_t i = 0; i < n; ++i) {
    auto [shape, err] = getShapeType(d, base::Sprintf("%s.%d", key, i));
    if (err) return err;
    out.push_back(std::move(shape));
  }
  return nullptr;
}

// A per-type block at key: nothing when it is not set, else its record with its kind marker
// (Tag; none for shapes) and each field read from key.0.<attribute>.
template <class Rec, auto Tag, auto... Members>
Got<Rec> readBlock(Data d, std::string_view key, std::string_view tag, At<Members>... fields) {
  if (!isSet(d, key)) return {std::nullopt, nullptr};
  Rec rec{};
  if constexpr (Tag != nullptr) {
    rec.*Tag = std::remove_reference_t<decltype(rec.*Tag)>(std::string(tag));
  }
  base::error err;
  auto one = [&](std::string_view attr, auto& member) {
    if (!err) err = readField(d, getKey(key, 0, attr), member);
  };
  (one(fields.attr, rec.*Members), ...);
  if (err) return {std::nullopt, err};
  return {std::move(rec), nullptr};
}

Got<api::Append> getAppend(Data d, std::string_view k) {
  using R = api::Append;
  return readBlock<R, &R::Transformation>(
      d, k, "Append", at<&R::Gravity>("gravity"), at<&R::GravityPriority>("gravity_priority"),
      at<&R::Image>("image"), at<&R::PreserveMinorDimension>("preserve_minor_dimension"));
}
Got<api::AspectCrop> getAspectCrop(Data d, std::string_view k) {
  using R = api::AspectCrop;
  return readBlock<R, &R::Transformation>(
      d, k, "AspectCrop", at<&R::AllowExpansion>("allow_expansion"), at<&R::Height>("height"),
      at<&R::Width>("width"), at<&R::XPosition>("x_position"), at<&R::YPosition>("y_position"));
}
Got<api::BackgroundColor> getBackgroundColor(Data d, std::string_view k) {
  using R = api::BackgroundColor;
  return readBlock<R, &R::Transformation>(d, k, "BackgroundColor", at<&R::Color>("color"));
}
Got<api::Blur> getBlur(Data d, std::string_view k) {
  using R = api::Blur;
  return readBlock<R, &R::Transformation>(d, k, "Blur", at<&R::Sigma>("sigma"));
}
Got<api::ChromaKey> getChromaKey(Data d, std::string_view k) {
  using R = api::ChromaKey;
  return readBlock<R, &R::Transformation>(
      d, k, "ChromaKey", at<&R::Hue>("hue"), at<&R::HueFeather>("hue_feather"),
      at<&R::HueTolerance>("hue_tolerance"), at<&R::LightnessFeather>("lightness_feather"),
      at<&R::LightnessTolerance>("lightness_tolerance"),
      at<&R::SaturationFeather>("saturation_feather"),
      at<&R::SaturationTolerance>("saturation_tolerance"));
}
template <class R>
Got<R> readComposite(Data d, std::string_view k) {
  return readBlock<R, &R::Transformation>(
      d, k, "Composite", at<&R::Gravity>("gravity"), at<&R::Image>("image"),
      at<&R::Placement>("placement"), at<&R::Scale>("scale"),
      at<&R::ScaleDimension>("scale_dimension"), at<&R::XPosition>("x_position"),
      at<&R::YPosition>("y_position"));
}
Got<api::Composite> getComposite(Data d, std::string_view k) {
  return readComposite<api::Composite>(d, k);
}
Got<api::CompositePost> getCompositePost(Data d, std::string_view k) {
  return readComposite<api::CompositePost>(d, k);
}
template <class R>
Got<R> readCompound(Data d, std::string_view k) {
  return readBlock<R, &R::Transformation>(d, k, "Compound",
                                          at<&R::Transformations>("transformations"));
}
Got<api::Compound> getCompound(Data d, std::string_view k) {
  return readCompound<api::Compound>(d, k);
}
Got<api::CompoundPost> getCompoundPost(Data d, std::string_view k) {
  return readCompound<api::CompoundPost>(d, k);
}
Got<api::Contrast> getContrast(Data d, std::string_view k) {
  using R = api::Contrast;
  return readBlock<R, &R::Transformation>(d, k, "Contrast", at<&R::Brightness>("brightness"),
                                          at<&R::Contrast>("contrast"));
}
Got<api::Crop> getCrop(Data d, std::string_view k) {
  using R = api::Crop;
  return readBlock<R, &R::Transformation>(d, k, "Crop", at<&R::AllowExpansion>("allow_expansion"),
                                          at<&R::Gravity>("gravity"), at<&R::Height>("height"),
                                          at<&R::Width>("width"), at<&R::XPosition>("x_position"),
                                          at<&R::YPosition>("y_position"));
}
Got<api::FaceCrop> getFaceCrop(Data d, std::string_view k) {
  using R = api::FaceCrop;
  return readBlock<R, &R::Transformation>(
      d, k, "FaceCrop", at<&R::Algorithm>("algorithm"), at<&R::Confidence>("confidence"),
      at<&R::FailGravity>("fail_gravity"), at<&R::Focus>("focus"), at<&R::Gravity>("gravity"),
      at<&R::Height>("height"), at<&R::Padding>("padding"), at<&R::Style>("style"),
      at<&R::Width>("width"));
}
Got<api::FeatureCrop> getFeatureCrop(Data d, std::string_view k) {
  using R = api::FeatureCrop;
  return readBlock<R, &R::Transformation>(
      d, k, "FeatureCrop", at<&R::FailGravity>("fail_gravity"),
      at<&R::FeatureRadius>("feature_radius"), at<&R::Gravity>("gravity"), at<&R::Height>("height"),
      at<&R::MaxFeatures>("max_features"), at<&R::MinFeatureQuality>("min_feature_quality"),
      at<&R::Padding>("padding"), at<&R::Style>("style"), at<&R::Width>("width"));
}
Got<api::FitAndFill> getFitAndFill(Data d, std::string_view k) {
  using R = api::FitAndFill;
  return readBlock<R, &R::Transformation>(d, k, "FitAndFill",
                                          at<&R::FillTransformation>("fill_transformation"),
                                          at<&R::Height>("height"), at<&R::Width>("width"));
}
Got<api::Goop> getGoop(Data d, std::string_view k) {
  using R = api::Goop;
  return readBlock<R, &R::Transformation>(d, k, "Goop", at<&R::Chaos>("chaos"),
                                          at<&R::Density>("density"), at<&R::Power>("power"),
                                          at<&R::Seed>("seed"));
}
Got<api::Grayscale> getGrayscale(Data d, std::string_view k) {
  using R = api::Grayscale;
  return readBlock<R, &R::Transformation>(d, k, "Grayscale", at<&R::Type>("type"));
}
Got<api::HSL> getHSL(Data d, std::string_view k) {
  using R = api::HSL;
  return readBlock<R, &R::Transformation>(d, k, "HSL", at<&R::Hue>("hue"),
                                          at<&R::Lightness>("lightness"),
                                          at<&R::Saturation>("saturation"));
}
Got<api::HSV> getHSV(Data d, std::string_view k) {
  using R = api::HSV;
  return readBlock<R, &R::Transformation>(d, k, "HSV", at<&R::Hue>("hue"),
                                          at<&R::Saturation>("saturation"), at<&R::Value>("value"));
}
template <class R>
Got<R> readIfDimension(Data d, std::string_view k) {
  return readBlock<R, &R::Transformation>(d, k, "IfDimension", at<&R::Default>("default"),
                                          at<&R::Dimension>("dimension"), at<&R::Equal>("equal"),
                                          at<&R::GreaterThan>("greater_than"),
                                          at<&R::LessThan>("less_than"), at<&R::Value>("value"));
}
Got<api::IfDimension> getIfDimension(Data d, std::string_view k) {
  return readIfDimension<api::IfDimension>(d, k);
}
Got<api::IfDimensionPost> getIfDimensionPost(Data d, std::string_view k) {
  return readIfDimension<api::IfDimensionPost>(d, k);
}
template <class R>
Got<R> readIfOrientation(Data d, std::string_view k) {
  return readBlock<R, &R::Transformation>(d, k, "IfOrientation", at<&R::Default>("default"),
                                          at<&R::Landscape>("landscape"),
                                          at<&R::Portrait>("portrait"), at<&R::Square>("square"));
}
Got<api::IfOrientation> getIfOrientation(Data d, std::string_view k) {
  return readIfOrientation<api::IfOrientation>(d, k);
}
Got<api::IfOrientationPost> getIfOrientationPost(Data d, std::string_view k) {
  return readIfOrientation<api::IfOrientationPost>(d, k);
}
Got<api::PxQuery> getPxQuery(Data d, std::string_view k) {
  using R = api::PxQuery;
  return readBlock<R, &R::Transformation>(d, k, "PxQuery",
                                          at<&R::AllowedTransformations>("allowed_transformations"),
                                          at<&R::Query>("query"));
}
Got<api::MaxColors> getMaxColors(Data d, std::string_view k) {
  using R = api::MaxColors;
  return readBlock<R, &R::Transformation>(d, k, "MaxColors", at<&R::Colors>("colors"));
}
Got<api::Mirror> getMirror(Data d, std::string_view k) {
  using R = api::Mirror;
  return readBlock<R, &R::Transformation>(d, k, "Mirror", at<&R::Horizontal>("horizontal"),
                                          at<&R::Vertical>("vertical"));
}
Got<api::MonoHue> getMonoHue(Data d, std::string_view k) {
  using R = api::MonoHue;
  return readBlock<R, &R::Transformation>(d, k, "MonoHue", at<&R::Hue>("hue"));
}
Got<api::Opacity> getOpacity(Data d, std::string_view k) {
  using R = api::Opacity;
  return readBlock<R, &R::Transformation>(d, k, "Opacity", at<&R::Opacity>("opacity"));
}
Got<api::RegionOfInterestCrop> getRegionOfInterestCrop(Data d, std::string_view k) {
  using R = api::RegionOfInterestCrop;
  return readBlock<R, &R::Transformation>(d, k, "RegionOfInterestCrop", at<&R::Gravity>("gravity"),
                                          at<&R::Height>("height"),
                                          at<&R::RegionOfInterest>("region_of_interest"),
                                          at<&R::Style>("style"), at<&R::Width>("width"));
}
Got<api::RelativeCrop> getRelativeCrop(Data d, std::string_view k) {
  using R = api::RelativeCrop;
  return readBlock<R, &R::Transformation>(d, k, "RelativeCrop", at<&R::East>("east"),
                                          at<&R::North>("north"), at<&R::South>("south"),
                                          at<&R::West>("west"));
}
Got<api::RemoveColor> getRemoveColor(Data d, std::string_view k) {
  using R = api::RemoveColor;
  return readBlock<R, &R::Transformation>(d, k, "RemoveColor", at<&R::Color>("color"),
                                          at<&R::Feather>("feather"),
                                          at<&R::Tolerance>("tolerance"));
}
Got<api::Resize> getResize(Data d, std::string_view k) {
  using R = api::Resize;
  return readBlock<R, &R::Transformation>(d, k, "Resize", at<&R::Aspect>("aspect"),
                                          at<&R::Height>("height"), at<&R::Type>("type"),
                                          at<&R::Width>("width"));
}
Got<api::Rotate> getRotate(Data d, std::string_view k) {
  using R = api::Rotate;
  return readBlock<R, &R::Transformation>(d, k, "Rotate", at<&R::Degrees>("degrees"));
}
Got<api::Scale> getScale(Data d, std::string_view k) {
  using R = api::Scale;
  return readBlock<R, &R::Transformation>(d, k, "Scale", at<&R::Height>("height"),
                                          at<&R::Width>("width"));
}
Got<api::Shear> getShear(Data d, std::string_view k) {
  using R = api::Shear;
  return readBlock<R, &R::Transformation>(d, k, "Shear", at<&R::XShear>("x_shear"),
                                          at<&R::YShear>("y_shear"));
}
Got<api::Trim> getTrim(Data d, std::string_view k) {
  using R = api::Trim;
  return readBlock<R, &R::Transformation>(d, k, "Trim", at<&R::Fuzz>("fuzz"),
                                          at<&R::Padding>("padding"));
}
Got<api::UnsharpMask> getUnsharpMask(Data d, std::string_view k) {
  using R = api::UnsharpMask;
  return readBlock<R, &R::Transformation>(d, k, "UnsharpMask", at<&R::Gain>("gain"),
                                          at<&R::Sigma>("sigma"), at<&R::Threshold>("threshold"));
}

template <class R>
Got<R> readBoxImage(Data d, std::string_view k) {
  return readBlock<R, &R::Type>(d, k, "Box", at<&R::Color>("color"), at<&R::Height>("height"),
                                at<&R::Transformation>("transformation"), at<&R::Width>("width"));
}
template <class R>
Got<R> readCircleImage(Data d, std::string_view k) {
  return readBlock<R, &R::Type>(d, k, "Circle", at<&R::Color>("color"),
                                at<&R::Diameter>("diameter"),
                                at<&R::Transformation>("transformation"), at<&R::Width>("width"));
}
template <class R>
Got<R> readTextImage(Data d, std::string_view k) {
  return readBlock<R, &R::Type>(d, k, "Text", at<&R::Fill>("fill"), at<&R::Size>("size"),
                                at<&R::Stroke>("stroke"), at<&R::StrokeSize>("stroke_size"),
                                at<&R::Text>("text"), at<&R::Transformation>("transformation"),
                                at<&R::Typeface>("typeface"));
}
template <class R>
Got<R> readURLImage(Data d, std::string_view k) {
  return readBlock<R, &R::Type>(d, k, "URL", at<&R::Transformation>("transformation"),
                                at<&R::URL>("url"));
}

Got<api::CircleShapeType> getCircleShapeType(Data d, std::string_view k) {
  using R = api::CircleShapeType;
  return readBlock<R, nullptr>(d, k, "", at<&R::Center>("center"), at<&R::Radius>("radius"));
}
Got<api::PointShapeType> getPointShape(Data d, std::string_view k) {
  return {getPointShapeType(d, k), nullptr};
}
Got<api::PolygonShapeType> getPolygonShapeType(Data d, std::string_view k) {
  using R = api::PolygonShapeType;
  return readBlock<R, nullptr>(d, k, "", at<&R::Points>("points"));
}
Got<api::RectangleShapeType> getRectangleShapeType(Data d, std::string_view k) {
  using R = api::RectangleShapeType;
  return readBlock<R, nullptr>(d, k, "", at<&R::Anchor>("anchor"), at<&R::Height>("height"),
                               at<&R::Width>("width"));
}
Got<api::UnionShapeType> getUnionShapeType(Data d, std::string_view k) {
  using R = api::UnionShapeType;
  return readBlock<R, nullptr>(d, k, "", at<&R::Shapes>("shapes"));
}

// The record as a value of family F; a kind outside the family cannot come from the table.
template <class F, class Rec>
base::Result<F> as(Got<Rec> got) {
  if constexpr (std::is_constructible_v<F, Rec>) {
    if (got.err) return {F{}, got.err};
    if (!got.value) return {F{}, nullptr};
    return {F(std::move(*got.value)), nullptr};
  } else {
    return {F{}, ErrUnsupportedType};
  }
}

template <class F>
base::Result<F> readMember(Block member, Data d, std::string_view k) {
  switch (member) {
    case Block::Append:
      return as<F>(getAppend(d, k));
    case Block::AspectCrop:
      return as<F>(getAspectCrop(d, k));
    case Block::BackgroundColor:
      return as<F>(getBackgroundColor(d, k));
    case Block::Blur:
      return as<F>(getBlur(d, k));
    case Block::ChromaKey:
      return as<F>(getChromaKey(d, k));
    case Block::Composite:
      return as<F>(getComposite(d, k));
    case Block::CompositePost:
      return as<F>(getCompositePost(d, k));
    case Block::Compound:
      return as<F>(getCompound(d, k));
    case Block::CompoundPost:
      return as<F>(getCompoundPost(d, k));
    case Block::Contrast:
      return as<F>(getContrast(d, k));
    case Block::Crop:
      return as<F>(getCrop(d, k));
    case Block::FaceCrop:
      return as<F>(getFaceCrop(d, k));
    case Block::FeatureCrop:
      return as<F>(getFeatureCrop(d, k));
    case Block::FitAndFill:
      return as<F>(getFitAndFill(d, k));
    case Block::Goop:
      return as<F>(getGoop(d, k));
    case Block::Grayscale:
      return as<F>(getGrayscale(d, k));
    case Block::Hsl:
      return as<F>(getHSL(d, k));
    case Block::Hsv:
      return as<F>(getHSV(d, k));
    case Block::IfDimension:
      return as<F>(getIfDimension(d, k));
    case Block::IfDimensionPost:
      return as<F>(getIfDimensionPost(d, k));
    case Block::IfOrientation:
      return as<F>(getIfOrientation(d, k));
    case Block::IfOrientationPost:
      return as<F>(getIfOrientationPost(d, k));
    case Block::PxQuery:
      return as<F>(getPxQuery(d, k));
    case Block::MaxColors:
      return as<F>(getMaxColors(d, k));
    case Block::Mirror:
      return as<F>(getMirror(d, k));
    case Block::MonoHue:
      return as<F>(getMonoHue(d, k));
    case Block::Opacity:
      return as<F>(getOpacity(d, k));
    case Block::RegionOfInterestCrop:
      return as<F>(getRegionOfInterestCrop(d, k));
    case Block::RelativeCrop:
      return as<F>(getRelativeCrop(d, k));
    case Block::RemoveColor:
      return as<F>(getRemoveColor(d, k));
    case Block::Resize:
      return as<F>(getResize(d, k));
    case Block::Rotate:
      return as<F>(getRotate(d, k));
    case Block::Scale:
      return as<F>(getScale(d, k));
    case Block::Shear:
      return as<F>(getShear(d, k));
    case Block::Trim:
      return as<F>(getTrim(d, k));
    case Block::UnsharpMask:
      return as<F>(getUnsharpMask(d, k));
    case Block::BoxImage:
      return as<F>(readBoxImage<api::BoxImageType>(d, k));
    case Block::BoxImagePost:
      return as<F>(readBoxImage<api::BoxImageTypePost>(d, k));
    case Block::CircleImage:
      return as<F>(readCircleImage<api::CircleImageType>(d, k));
    case Block::CircleImagePost:
      return as<F>(readCircleImage<api::CircleImageTypePost>(d, k));
    case Block::TextImage:
      return as<F>(readTextImage<api::TextImageType>(d, k));
    case Block::TextImagePost:
      return as<F>(readTextImage<api::TextImageTypePost>(d, k));
    case Block::UrlImage:
      return as<F>(readURLImage<api::URLImageType>(d, k));
    case Block::UrlImagePost:
      return as<F>(readURLImage<api::URLImageTypePost>(d, k));
    case Block::CircleShape:
      return as<F>(getCircleShapeType(d, k));
    case Block::PointShape:
      return as<F>(getPointShape(d, k));
    case Block::PolygonShape:
      return as<F>(getPolygonShapeType(d, k));
    case Block::RectangleShape:
      return as<F>(getRectangleShapeType(d, k));
    case Block::UnionShape:
      return as<F>(getUnionShapeType(d, k));
    default:
      return {F{}, ErrUnsupportedType};
  }
}

template <class F>
base::Result<F> dispatch(Data d, std::string_view key, Block element) {
  if (!isSet(d, key)) return {F{}, nullptr};
  std::string base = decorateKeyForSlice(key);
  for (const BlockAttr& m : blockDef(element).attrs) {
    std::string member = base + "." + std::string(m.name);
    if (isSet(d, member)) return readMember<F>(m.child, d, member);
  }
  return {F{}, ErrUnsupportedType};
}

template <class List>
base::Result<List> readList(Data d, std::string_view key, Block element) {
  List out;
  int64_t n = listLength(d, key);
  for (int64_t i = 0; i < n; ++i) {
    auto [t, err] = dispatch<typename List::value_type>(d, base::Sprintf("%s.%d", key, i), element);
    if (err) return {List{}, err};
    out.push_back(std::move(t));
  }
  return {std::move(out), nullptr};
}

}  // namespace

base::Result<api::TransformationType> getTransformationType(Data d, std::string_view key) {
  return dispatch<api::TransformationType>(d, key, Block::Transformation);
}
base::Result<api::TransformationTypePost> getTransformationTypePost(Data d, std::string_view key) {
  return dispatch<api::TransformationTypePost>(d, key, Block::TransformationPost);
}
base::Result<api::ImageType> getImageType(Data d, std::string_view key) {
  return dispatch<api::ImageType>(d, key, Block::Image);
}
base::Result<api::ImageTypePost> getImageTypePost(Data d, std::string_view key) {
  return dispatch<api::ImageTypePost>(d, key, Block::ImagePost);
}
base::Result<api::ShapeType> getShapeType(Data d, std::string_view key) {
  return dispatch<api::ShapeType>(d, key, Block::Shape);
}
base::Result<api::Transformations> getTransformations(Data d, std::string_view key) {
  return readList<api::Transformations>(d, key, Block::Transformation);
}
base::Result<api::PostBreakpointTransformations> getPostBreakpointTransformations(
    Data d, std::string_view key) {
  return readList<api::PostBreakpointTransformations>(d, key, Block::TransformationPost);
}

std::optional<api::OutputImage> getOutputImage(Data d, std::string_view key) {
  if (!isSet(d, key)) return std::nullopt;
  api::OutputImage out;
  out.AdaptiveQuality = intReaderPtr(d, getKey(key, 0, "adaptive_quality"));
  out.AllowedFormats = interfaceSliceToStringSlice(d, getKey(key, 0, "allowed_formats"));
  out.ForcedFormats = interfaceSliceToStringSlice(d, getKey(key, 0, "forced_formats"));
  out.PerceptualQuality = variableInline<api::OutputImagePerceptualQualityVariableInline>(
      d, getKey(key, 0, "perceptual_quality"));
  out.PerceptualQualityFloor = intReaderPtr(d, getKey(key, 0, "perceptual_quality_floor"));
  out.Quality = variableInline<api::IntegerVariableInline>(d, getKey(key, 0, "quality"));
  return out;
}

base::Result<api::PolicyInputImage> PolicyImageToTavrix(Data d, std::string_view key) {
  api::PolicyInputImage out;
  if (!isSet(d, key)) return {std::move(out), nullptr};
  out.Breakpoints = getBreakpoints(d, getKey(key, 0, "breakpoints"));
  out.Hosts = interfaceSliceToStringSlice(d, getKey(key, 0, "hosts"));
  out.Output = getOutputImage(d, getKey(key, 0, "output"));
  auto [post, postErr] =
      getPostBreakpointTransformations(d, getKey(key, 0, "post_breakpoint_transformations"));
  if (postErr) return {api::PolicyInputImage{}, postErr};
  out.PostBreakpointTransformations = std::move(post);
  out.RolloutDuration = intReaderPtr(d, getKey(key, 0, "rollout_duration"));
  auto [list, listErr] = getTransformations(d, getKey(key, 0, "transformations"));
  if (listErr) return {api::PolicyInputImage{}, listErr};
  out.Transformations = std::move(list);
  out.Variables = getVariableList(d, getKey(key, 0, "variables"));
  return {std::move(out), nullptr};
}

}  // namespace providers::imaging::imagewriter
