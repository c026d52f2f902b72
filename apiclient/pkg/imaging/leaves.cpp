/*
 * Checks the transformations that hold plain values, one Validate per type. Each builds a set of
 * errors keyed by field name, with one entry per field whether it failed or not, and Filter
 * reduces the set to the failures, or to no error when there are none. The Transformation tag is
 * compared with the type's own name, so a record filled with another type's tag is refused. The
 * helpers at the top supply the shared error texts, the tag comparison and the check of a list of
 * transformation names.
 */
#include "apiclient/pkg/imaging/leaves.h"

#include <algorithm>

#include "apiclient/pkg/imaging/checks.h"

namespace imaging {

namespace validation = base::validation;

namespace checks {

// Fixed code and text, so that the hand-written checks here report a missing value in the same
// words wherever they are used.
base::error blank() {
  return validation::NewError("validation_required", "cannot be blank");
}

// Used for a value that is present but not accepted, as opposed to blank().
base::error invalid() {
  return validation::NewError("validation_in_invalid", "must be a valid value");
}

// Checks the discriminator of a transformation. For Blur, an empty tag gives "cannot be blank",
// "Crop" gives "must be a valid value" and "Blur" passes. The comparison is exact, so "blur"
// fails.
base::error tag(const base::json::NamedText& t, std::string_view value) {
  // Has to come before the comparison, or a missing tag would be reported as an invalid one.
  if (t.empty()) return blank();
  return t.value == value ? nullptr : invalid();
}

// Checks the names a PxQuery may apply. The result is keyed by position: for {"Blur", "", "blur"}
// entry 0 passes, entry 1 is skipped and entry 2 fails on its case, which gives one error under
// "2".
base::error allowedTransformations(const std::vector<std::string>& names) {
  // Compared exactly and searched from the front, so the order does not matter. PxQuery is not in
  // the list, so a query cannot name itself. A new transformation must be added here before a
  // query can allow it.
  static constexpr std::string_view kAllowed[] = {
      "Append",       "AspectCrop",  "BackgroundColor", "Blur",        "Composite",
      "Contrast",     "Crop",        "ChromaKey",       "FaceCrop",    "FeatureCrop",
      "FitAndFill",   "Goop",        "Grayscale",       "HSL",         "HSV",
      "MaxColors",    "Mirror",      "MonoHue",         "Opacity",     "RegionOfInterestCrop",
      "RelativeCrop", "RemoveColor", "Resize",          "Rotate",      "Scale",
      "Shear",        "Trim",        "UnsharpMask",     "IfDimension", "IfOrientation"};
  // An empty list is an error of the whole field, not of an entry, so it returns before the set is
  // built.
  if (names.empty()) return blank();
  validation::Errors set;
  for (size_t i = 0; i < names.size(); ++i) {
    // An empty name is not judged here, in line with the enumeration literals, where an empty text
    // passes too.
    if (names[i].empty()) continue;
    if (std::find(std::begin(kAllowed), std::end(kAllowed), names[i]) == std::end(kAllowed)) {
      // The index becomes the key, so the message points at the offending entry, counted from
      // zero.
      set.emplace(std::to_string(i), invalid());
    }
  }
  return set.Filter();
}

}  // namespace checks

// Neither dimension is required on its own, unlike in Crop, because both go through own and not
// requiredOwn.
base::error AspectCrop::Validate() const {
  return validation::Errors{
      {"AllowExpansion", checks::own(AllowExpansion)},
      {"Height", checks::own(Height)},
      {"Transformation", checks::tag(Transformation, "AspectCrop")},
      {"Width", checks::own(Width)},
      {"XPosition", checks::own(XPosition)},
      {"YPosition", checks::own(YPosition)},
  }
      .Filter();
}

// Color is the one setting and goes through requiredOwn.
base::error BackgroundColor::Validate() const {
  return validation::Errors{
      {"Color", checks::requiredOwn(Color)},
      {"Transformation", checks::tag(Transformation, "BackgroundColor")},
  }
      .Filter();
}

// Sigma goes through own, so the tag is the only field held to a fixed value here.
base::error Blur::Validate() const {
  return validation::Errors{
      {"Sigma", checks::own(Sigma)},
      {"Transformation", checks::tag(Transformation, "Blur")},
  }
      .Filter();
}

// The seven settings are checked independently of one another. No rule ties a tolerance to its
// feather.
base::error ChromaKey::Validate() const {
  return validation::Errors{
      {"Hue", checks::own(Hue)},
      {"HueFeather", checks::own(HueFeather)},
      {"HueTolerance", checks::own(HueTolerance)},
      {"LightnessFeather", checks::own(LightnessFeather)},
      {"LightnessTolerance", checks::own(LightnessTolerance)},
      {"SaturationFeather", checks::own(SaturationFeather)},
      {"SaturationTolerance", checks::own(SaturationTolerance)},
      {"Transformation", checks::tag(Transformation, "ChromaKey")},
  }
      .Filter();
}

// The key "Contrast" names the field, while the tag compared below it is the type's name. The two
// only happen to be spelled alike.
base::error Contrast::Validate() const {
  return validation::Errors{
      {"Brightness", checks::own(Brightness)},
      {"Contrast", checks::own(Contrast)},
      {"Transformation", checks::tag(Transformation, "Contrast")},
  }
      .Filter();
}

// Height and Width go through requiredOwn. Position, gravity and expansion go through own.
base::error Crop::Validate() const {
  return validation::Errors{
      {"AllowExpansion", checks::own(AllowExpansion)},
      {"Gravity", checks::own(Gravity)},
      {"Height", checks::requiredOwn(Height)},
      {"Transformation", checks::tag(Transformation, "Crop")},
      {"Width", checks::requiredOwn(Width)},
      {"XPosition", checks::own(XPosition)},
      {"YPosition", checks::own(YPosition)},
  }
      .Filter();
}

// The same two required dimensions as Crop. Algorithm, Focus and Style are enumerations, whose
// allowed literals come from the lists in inline.cpp.
base::error FaceCrop::Validate() const {
  return validation::Errors{
      {"Algorithm", checks::own(Algorithm)},
      {"Confidence", checks::own(Confidence)},
      {"FailGravity", checks::own(FailGravity)},
      {"Focus", checks::own(Focus)},
      {"Gravity", checks::own(Gravity)},
      {"Height", checks::requiredOwn(Height)},
      {"Padding", checks::own(Padding)},
      {"Style", checks::own(Style)},
      {"Transformation", checks::tag(Transformation, "FaceCrop")},
      {"Width", checks::requiredOwn(Width)},
  }
      .Filter();
}

// Shares its layout rules with FaceCrop, including Height and Width, but has feature settings
// where that one has face settings.
base::error FeatureCrop::Validate() const {
  return validation::Errors{
      {"FailGravity", checks::own(FailGravity)},
      {"FeatureRadius", checks::own(FeatureRadius)},
      {"Gravity", checks::own(Gravity)},
      {"Height", checks::requiredOwn(Height)},
      {"MaxFeatures", checks::own(MaxFeatures)},
      {"MinFeatureQuality", checks::own(MinFeatureQuality)},
      {"Padding", checks::own(Padding)},
      {"Style", checks::own(Style)},
      {"Transformation", checks::tag(Transformation, "FeatureCrop")},
      {"Width", checks::requiredOwn(Width)},
  }
      .Filter();
}

base::error Goop::Validate() const {
  return validation::Errors{
      {"Chaos", checks::own(Chaos)},
      {"Density", checks::own(Density)},
      {"Power", checks::own(Power)},
      {"Seed", checks::own(Seed)},
      {"Transformation", checks::tag(Transformation, "Goop")},
  }
      .Filter();
}

// Type is limited by grayscaleTypeValues through its own check. Nothing about the list is repeated
// here.
base::error Grayscale::Validate() const {
  return validation::Errors{
      {"Transformation", checks::tag(Transformation, "Grayscale")},
      {"Type", checks::own(Type)},
  }
      .Filter();
}

// Differs from HSV only in having Lightness where that type has Value, so the tag is what keeps
// the two records apart.
base::error HSL::Validate() const {
  return validation::Errors{
      {"Hue", checks::own(Hue)},
      {"Lightness", checks::own(Lightness)},
      {"Saturation", checks::own(Saturation)},
      {"Transformation", checks::tag(Transformation, "HSL")},
  }
      .Filter();
}

base::error HSV::Validate() const {
  return validation::Errors{
      {"Hue", checks::own(Hue)},
      {"Saturation", checks::own(Saturation)},
      {"Transformation", checks::tag(Transformation, "HSV")},
      {"Value", checks::own(Value)},
  }
      .Filter();
}

// Without Colors there would be nothing to reduce to, so it goes through requiredOwn.
base::error MaxColors::Validate() const {
  return validation::Errors{
      {"Colors", checks::requiredOwn(Colors)},
      {"Transformation", checks::tag(Transformation, "MaxColors")},
  }
      .Filter();
}

base::error Mirror::Validate() const {
  return validation::Errors{
      {"Horizontal", checks::own(Horizontal)},
      {"Transformation", checks::tag(Transformation, "Mirror")},
      {"Vertical", checks::own(Vertical)},
  }
      .Filter();
}

base::error MonoHue::Validate() const {
  return validation::Errors{
      {"Hue", checks::own(Hue)},
      {"Transformation", checks::tag(Transformation, "MonoHue")},
  }
      .Filter();
}

// The field and the type share a name. The requirement concerns the field.
base::error Opacity::Validate() const {
  return validation::Errors{
      {"Opacity", checks::requiredOwn(Opacity)},
      {"Transformation", checks::tag(Transformation, "Opacity")},
  }
      .Filter();
}

// Both the list of names and the query are required. Query can hold only a variable reference, and
// its own check refuses an empty name.
base::error PxQuery::Validate() const {
  return validation::Errors{
      {"AllowedTransformations", checks::allowedTransformations(AllowedTransformations)},
      {"Query", checks::requiredOwn(Query)},
      {"Transformation", checks::tag(Transformation, "PxQuery")},
  }
      .Filter();
}

// The four sides are independent, and none of them is required.
base::error RelativeCrop::Validate() const {
  return validation::Errors{
      {"East", checks::own(East)},
      {"North", checks::own(North)},
      {"South", checks::own(South)},
      {"Transformation", checks::tag(Transformation, "RelativeCrop")},
      {"West", checks::own(West)},
  }
      .Filter();
}

// The colour is required, while Feather and Tolerance go through own.
base::error RemoveColor::Validate() const {
  return validation::Errors{
      {"Color", checks::requiredOwn(Color)},
      {"Feather", checks::own(Feather)},
      {"Tolerance", checks::own(Tolerance)},
      {"Transformation", checks::tag(Transformation, "RemoveColor")},
  }
      .Filter();
}

// Width and Height may each be left out, in contrast to Scale, where both go through requiredOwn.
base::error Resize::Validate() const {
  return validation::Errors{
      {"Aspect", checks::own(Aspect)},
      {"Height", checks::own(Height)},
      {"Transformation", checks::tag(Transformation, "Resize")},
      {"Type", checks::own(Type)},
      {"Width", checks::own(Width)},
  }
      .Filter();
}

base::error Rotate::Validate() const {
  return validation::Errors{
      {"Degrees", checks::requiredOwn(Degrees)},
      {"Transformation", checks::tag(Transformation, "Rotate")},
  }
      .Filter();
}

// Both factors go through requiredOwn, so setting one does not supply the other.
base::error Scale::Validate() const {
  return validation::Errors{
      {"Height", checks::requiredOwn(Height)},
      {"Transformation", checks::tag(Transformation, "Scale")},
      {"Width", checks::requiredOwn(Width)},
  }
      .Filter();
}

base::error Shear::Validate() const {
  return validation::Errors{
      {"Transformation", checks::tag(Transformation, "Shear")},
      {"XShear", checks::own(XShear)},
      {"YShear", checks::own(YShear)},
  }
      .Filter();
}

// Fuzz is the one field in these checks that goes through atMostOne instead of own. Replacing it
// with own would lose that limit.
base::error Trim::Validate() const {
  return validation::Errors{
      {"Fuzz", checks::atMostOne(Fuzz)},
      {"Padding", checks::own(Padding)},
      {"Transformation", checks::tag(Transformation, "Trim")},
  }
      .Filter();
}

// The three settings go through own, so none of them makes another one necessary.
base::error UnsharpMask::Validate() const {
  return validation::Errors{
      {"Gain", checks::own(Gain)},
      {"Sigma", checks::own(Sigma)},
      {"Threshold", checks::own(Threshold)},
      {"Transformation", checks::tag(Transformation, "UnsharpMask")},
  }
      .Filter();
}

}  // namespace imaging
