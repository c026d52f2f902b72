// The transformations that hold no other record. Each carries its kind under "transformation"
// (a tag of the record's own type); nearly every other field is a literal or a variable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/imaging/inline.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace imaging {

// Gives the tag of this record a C++ type of its own, distinct from the tag types of the other
// records. The constructors come from NamedText, which is what lets a caller write .Transformation
// = "Crop" directly. The type does not supply the text itself: a default-made tag is empty, and a
// Blur with an empty tag fails its check with "Transformation: cannot be blank.", so whoever
// builds a record has to fill in the tag.
struct AspectCropTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// Sizes and offsets are numbers here, so a fraction such as 1.5 fits, while Crop uses integers
// under the same keys.
struct AspectCrop {
  std::optional<BooleanVariableInline> AllowExpansion;
  std::optional<NumberVariableInline> Height;
  AspectCropTransformation Transformation;
  std::optional<NumberVariableInline> Width;
  std::optional<NumberVariableInline> XPosition;
  std::optional<NumberVariableInline> YPosition;

  // Null means the record passed. Otherwise a single error gathers the failing fields by their C++
  // names, not their JSON keys, as in "Height: cannot be blank; Width: cannot be blank." for a
  // Crop without a size.
  base::error Validate() const;

  // Compares field by field, so an absent optional differs from one that is present but holds
  // neither a name nor a literal.
  friend bool operator==(const AspectCrop&, const AspectCrop&) = default;
};
// Ties fields to keys and sets the order in which they are written, here alphabetical by key.
// Golden tests compare exact text, so reordering entries in such a list changes visible output.
// With omitempty an absent field is left out; without it the key is still written, as null.
KORVEL_JSON_RECORD(AspectCrop, (AllowExpansion, "allowExpansion", omitempty),
                   (Height, "height", omitempty), (Transformation, "transformation"),
                   (Width, "width", omitempty), (XPosition, "xPosition", omitempty),
                   (YPosition, "yPosition", omitempty))

struct BackgroundColorTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct BackgroundColor {
  // Optional in C++ although the record needs it: when absent, Validate reports "Color: cannot be
  // blank."
  std::optional<StringVariableInline> Color;
  BackgroundColorTransformation Transformation;

  base::error Validate() const;

  friend bool operator==(const BackgroundColor&, const BackgroundColor&) = default;
};
// color has no omitempty, so a record holding just its tag encodes as
// {"color":null,"transformation":"BackgroundColor"}. The null makes a missing required value
// visible in the JSON.
KORVEL_JSON_RECORD(BackgroundColor, (Color, "color"), (Transformation, "transformation"))

struct BlurTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct Blur {
  // May be left out: a Blur with just its tag passes the check and encodes as
  // {"transformation":"Blur"}.
  std::optional<NumberVariableInline> Sigma;
  BlurTransformation Transformation;

  base::error Validate() const;

  friend bool operator==(const Blur&, const Blur&) = default;
};
KORVEL_JSON_RECORD(Blur, (Sigma, "sigma", omitempty), (Transformation, "transformation"))

struct ChromaKeyTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// The seven numbers are set independently. With Hue alone, the JSON carries hue and transformation
// and no other key.
struct ChromaKey {
  std::optional<NumberVariableInline> Hue;
  std::optional<NumberVariableInline> HueFeather;
  std::optional<NumberVariableInline> HueTolerance;
  std::optional<NumberVariableInline> LightnessFeather;
  std::optional<NumberVariableInline> LightnessTolerance;
  std::optional<NumberVariableInline> SaturationFeather;
  std::optional<NumberVariableInline> SaturationTolerance;
  ChromaKeyTransformation Transformation;

  base::error Validate() const;

  friend bool operator==(const ChromaKey&, const ChromaKey&) = default;
};
KORVEL_JSON_RECORD(ChromaKey, (Hue, "hue", omitempty), (HueFeather, "hueFeather", omitempty),
                   (HueTolerance, "hueTolerance", omitempty),
                   (LightnessFeather, "lightnessFeather", omitempty),
                   (LightnessTolerance, "lightnessTolerance", omitempty),
                   (SaturationFeather, "saturationFeather", omitempty),
                   (SaturationTolerance, "saturationTolerance", omitempty),
                   (Transformation, "transformation"))

struct ContrastTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct Contrast {
  std::optional<NumberVariableInline> Brightness;
  // Shares its name with the struct, which C++ permits as long as the struct declares no
  // constructor. Adding one would stop this from compiling, and would also end the use of
  // designated initialisers.
  std::optional<NumberVariableInline> Contrast;
  ContrastTransformation Transformation;

  base::error Validate() const;

  // Within the struct the bare name Contrast finds the field, not the type, so the parameters have
  // to be qualified with the namespace.
  friend bool operator==(const imaging::Contrast&, const imaging::Contrast&) = default;
};
KORVEL_JSON_RECORD(Contrast, (Brightness, "brightness", omitempty),
                   (Contrast, "contrast", omitempty), (Transformation, "transformation"))

struct CropTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// Callers fill records with designated initialisers, which C++ accepts in declaration order alone:
// .Height, then .Transformation, then .Width. Moving a field breaks those callers even though the
// JSON order is set separately below.
struct Crop {
  std::optional<BooleanVariableInline> AllowExpansion;
  std::optional<GravityVariableInline> Gravity;
  // Being present is enough for the check: an IntegerVariableInline with neither name nor literal
  // passes Validate, yet encoding it fails. Treat encoding as a second point of failure.
  std::optional<IntegerVariableInline> Height;
  CropTransformation Transformation;
  std::optional<IntegerVariableInline> Width;
  std::optional<IntegerVariableInline> XPosition;
  std::optional<IntegerVariableInline> YPosition;

  // Requires Height and Width, and a tag that matches in case: "crop" is answered with
  // "Transformation: must be a valid value."
  base::error Validate() const;

  friend bool operator==(const Crop&, const Crop&) = default;
};
// height and width are written even when absent, as null; the other optional keys disappear.
KORVEL_JSON_RECORD(Crop, (AllowExpansion, "allowExpansion", omitempty),
                   (Gravity, "gravity", omitempty), (Height, "height"),
                   (Transformation, "transformation"), (Width, "width"),
                   (XPosition, "xPosition", omitempty), (YPosition, "yPosition", omitempty))

struct FaceCropTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct FaceCrop {
  std::optional<FaceCropAlgorithmVariableInline> Algorithm;
  std::optional<NumberVariableInline> Confidence;
  std::optional<GravityVariableInline> FailGravity;
  std::optional<FaceCropFocusVariableInline> Focus;
  // A literal is matched with its case, so "North" passes while "north" gives "Gravity: (Value:
  // must be a valid value.)."
  std::optional<GravityVariableInline> Gravity;
  std::optional<IntegerVariableInline> Height;
  std::optional<NumberVariableInline> Padding;
  std::optional<FaceCropStyleVariableInline> Style;
  FaceCropTransformation Transformation;
  std::optional<IntegerVariableInline> Width;

  // A failure inside a nested inline value is wrapped in parentheses after the field's name, so
  // the path to the bad value can be read from the text.
  base::error Validate() const;

  friend bool operator==(const FaceCrop&, const FaceCrop&) = default;
};
// Of the optional fields, height and width are the two without omitempty, so they appear as null
// when unset.
KORVEL_JSON_RECORD(FaceCrop, (Algorithm, "algorithm", omitempty),
                   (Confidence, "confidence", omitempty), (FailGravity, "failGravity", omitempty),
                   (Focus, "focus", omitempty), (Gravity, "gravity", omitempty), (Height, "height"),
                   (Padding, "padding", omitempty), (Style, "style", omitempty),
                   (Transformation, "transformation"), (Width, "width"))

struct FeatureCropTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct FeatureCrop {
  std::optional<GravityVariableInline> FailGravity;
  std::optional<NumberVariableInline> FeatureRadius;
  std::optional<GravityVariableInline> Gravity;
  std::optional<IntegerVariableInline> Height;
  // An integer, unlike FeatureRadius: reading 12.5 here fails with "unmarshalling
  // IntegerVariableInline: ", while the number fields accept it.
  std::optional<IntegerVariableInline> MaxFeatures;
  std::optional<NumberVariableInline> MinFeatureQuality;
  std::optional<NumberVariableInline> Padding;
  std::optional<FeatureCropStyleVariableInline> Style;
  FeatureCropTransformation Transformation;
  std::optional<IntegerVariableInline> Width;

  base::error Validate() const;

  friend bool operator==(const FeatureCrop&, const FeatureCrop&) = default;
};
// A new field needs an entry here as well as in the struct. Without one it would compile, but it
// would be neither read nor written.
KORVEL_JSON_RECORD(FeatureCrop, (FailGravity, "failGravity", omitempty),
                   (FeatureRadius, "featureRadius", omitempty), (Gravity, "gravity", omitempty),
                   (Height, "height"), (MaxFeatures, "maxFeatures", omitempty),
                   (MinFeatureQuality, "minFeatureQuality", omitempty),
                   (Padding, "padding", omitempty), (Style, "style", omitempty),
                   (Transformation, "transformation"), (Width, "width"))

struct GoopTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct Goop {
  std::optional<NumberVariableInline> Chaos;
  std::optional<IntegerVariableInline> Density;
  std::optional<NumberVariableInline> Power;
  std::optional<IntegerVariableInline> Seed;
  GoopTransformation Transformation;

  base::error Validate() const;

  friend bool operator==(const Goop&, const Goop&) = default;
};
// omitempty looks at whether the optional is set, not at what it holds. A Seed of 0 is therefore
// written as "seed":0, and resetting the field is what removes the key.
KORVEL_JSON_RECORD(Goop, (Chaos, "chaos", omitempty), (Density, "density", omitempty),
                   (Power, "power", omitempty), (Seed, "seed", omitempty),
                   (Transformation, "transformation"))

struct GrayscaleTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct Grayscale {
  GrayscaleTransformation Transformation;
  std::optional<GrayscaleTypeVariableInline> Type;

  base::error Validate() const;

  friend bool operator==(const Grayscale&, const Grayscale&) = default;
};
// The tag comes before type because the keys are in alphabetical order, "tr" ahead of "ty".
KORVEL_JSON_RECORD(Grayscale, (Transformation, "transformation"), (Type, "type", omitempty))

struct HSLTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct HSL {
  std::optional<NumberVariableInline> Hue;
  std::optional<NumberVariableInline> Lightness;
  std::optional<NumberVariableInline> Saturation;
  HSLTransformation Transformation;

  base::error Validate() const;

  friend bool operator==(const HSL&, const HSL&) = default;
};
// With all three numbers absent, the tag is the one key left in the JSON.
KORVEL_JSON_RECORD(HSL, (Hue, "hue", omitempty), (Lightness, "lightness", omitempty),
                   (Saturation, "saturation", omitempty), (Transformation, "transformation"))

struct HSVTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct HSV {
  std::optional<NumberVariableInline> Hue;
  std::optional<NumberVariableInline> Saturation;
  HSVTransformation Transformation;
  // The name is used at two levels: this field is the record's own, and the inline value inside it
  // has a Value too, so the literal is reached as hsv.Value->Value.
  std::optional<NumberVariableInline> Value;

  base::error Validate() const;

  friend bool operator==(const HSV&, const HSV&) = default;
};
KORVEL_JSON_RECORD(HSV, (Hue, "hue", omitempty), (Saturation, "saturation", omitempty),
                   (Transformation, "transformation"), (Value, "value", omitempty))

struct MaxColorsTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct MaxColors {
  std::optional<IntegerVariableInline> Colors;
  MaxColorsTransformation Transformation;

  base::error Validate() const;

  friend bool operator==(const MaxColors&, const MaxColors&) = default;
};
// colors lacks omitempty, so an absent count is written as "colors":null and not dropped.
KORVEL_JSON_RECORD(MaxColors, (Colors, "colors"), (Transformation, "transformation"))

struct MirrorTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct Mirror {
  // Has three states: absent, false and true. False is written as "horizontal":false, while absent
  // leaves the key out.
  std::optional<BooleanVariableInline> Horizontal;
  MirrorTransformation Transformation;
  std::optional<BooleanVariableInline> Vertical;

  base::error Validate() const;

  friend bool operator==(const Mirror&, const Mirror&) = default;
};
KORVEL_JSON_RECORD(Mirror, (Horizontal, "horizontal", omitempty),
                   (Transformation, "transformation"), (Vertical, "vertical", omitempty))

struct MonoHueTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct MonoHue {
  std::optional<NumberVariableInline> Hue;
  MonoHueTransformation Transformation;

  base::error Validate() const;

  friend bool operator==(const MonoHue&, const MonoHue&) = default;
};
KORVEL_JSON_RECORD(MonoHue, (Hue, "hue", omitempty), (Transformation, "transformation"))

struct OpacityTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct Opacity {
  // Has the struct's own name, so the rule given for Contrast holds here too: no constructor may
  // be declared.
  std::optional<NumberVariableInline> Opacity;
  OpacityTransformation Transformation;

  base::error Validate() const;

  // Qualified because the plain name would find the field above.
  friend bool operator==(const imaging::Opacity&, const imaging::Opacity&) = default;
};
// Unlike most single-number records here, this one writes its number even when absent, as
// "opacity":null.
KORVEL_JSON_RECORD(Opacity, (Opacity, "opacity"), (Transformation, "transformation"))

struct PxQueryTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct PxQuery {
  // A plain list, so absent and empty are the same state; both encode as null, and both fail the
  // check. Entries are kind names such as "Crop".
  std::vector<std::string> AllowedTransformations;
  // Has to name a variable. A literal such as "width" in the JSON is refused on reading with
  // "unmarshalling QueryVariableInline: ".
  std::optional<QueryVariableInline> Query;
  PxQueryTransformation Transformation;

  // Refuses "Compound" as an allowed kind and gives the entry's index: {"Crop", "Compound"} yields
  // "AllowedTransformations: (1: must be a valid value.)." Encoding does not depend on this check,
  // so a PxQuery that fails it can still be written.
  base::error Validate() const;

  friend bool operator==(const PxQuery&, const PxQuery&) = default;
};
KORVEL_JSON_RECORD(PxQuery, (AllowedTransformations, "allowedTransformations"), (Query, "query"),
                   (Transformation, "transformation"))

struct RelativeCropTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// The four sides are integers and independent, so a record may carry any subset of them.
struct RelativeCrop {
  std::optional<IntegerVariableInline> East;
  std::optional<IntegerVariableInline> North;
  std::optional<IntegerVariableInline> South;
  RelativeCropTransformation Transformation;
  std::optional<IntegerVariableInline> West;

  base::error Validate() const;

  friend bool operator==(const RelativeCrop&, const RelativeCrop&) = default;
};
KORVEL_JSON_RECORD(RelativeCrop, (East, "east", omitempty), (North, "north", omitempty),
                   (South, "south", omitempty), (Transformation, "transformation"),
                   (West, "west", omitempty))

struct RemoveColorTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct RemoveColor {
  std::optional<StringVariableInline> Color;
  std::optional<NumberVariableInline> Feather;
  std::optional<NumberVariableInline> Tolerance;
  RemoveColorTransformation Transformation;

  base::error Validate() const;

  friend bool operator==(const RemoveColor&, const RemoveColor&) = default;
};
// color is written as null when absent, while feather and tolerance vanish.
KORVEL_JSON_RECORD(RemoveColor, (Color, "color"), (Feather, "feather", omitempty),
                   (Tolerance, "tolerance", omitempty), (Transformation, "transformation"))

struct ResizeTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct Resize {
  std::optional<ResizeAspectVariableInline> Aspect;
  std::optional<IntegerVariableInline> Height;
  ResizeTransformation Transformation;
  std::optional<ResizeTypeVariableInline> Type;
  std::optional<IntegerVariableInline> Width;

  // Accepts "fit" together with "upsize" and needs neither Height nor Width for it.
  base::error Validate() const;

  friend bool operator==(const Resize&, const Resize&) = default;
};
KORVEL_JSON_RECORD(Resize, (Aspect, "aspect", omitempty), (Height, "height", omitempty),
                   (Transformation, "transformation"), (Type, "type", omitempty),
                   (Width, "width", omitempty))

struct RotateTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct Rotate {
  std::optional<NumberVariableInline> Degrees;
  RotateTransformation Transformation;

  base::error Validate() const;

  friend bool operator==(const Rotate&, const Rotate&) = default;
};
// degrees is a number, so 0.1 comes back as 0.1 and 12 as 12, with no added fraction. When absent
// it is written as null.
KORVEL_JSON_RECORD(Rotate, (Degrees, "degrees"), (Transformation, "transformation"))

struct ScaleTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// Both factors are numbers, not integers as in Resize, so 0.5 can be held.
struct Scale {
  std::optional<NumberVariableInline> Height;
  ScaleTransformation Transformation;
  std::optional<NumberVariableInline> Width;

  base::error Validate() const;

  friend bool operator==(const Scale&, const Scale&) = default;
};
// Neither factor has omitempty; setting Width alone still writes "height":null.
KORVEL_JSON_RECORD(Scale, (Height, "height"), (Transformation, "transformation"), (Width, "width"))

struct ShearTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct Shear {
  ShearTransformation Transformation;
  std::optional<NumberVariableInline> XShear;
  std::optional<NumberVariableInline> YShear;

  base::error Validate() const;

  friend bool operator==(const Shear&, const Shear&) = default;
};
// The tag comes first here because "transformation" sorts ahead of both "xShear" and "yShear".
KORVEL_JSON_RECORD(Shear, (Transformation, "transformation"), (XShear, "xShear", omitempty),
                   (YShear, "yShear", omitempty))

struct TrimTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct Trim {
  // A literal may be at most 1, the limit included: 1 passes, and 1.5 gives "Fuzz: must be no
  // greater than 1."
  std::optional<NumberVariableInline> Fuzz;
  std::optional<IntegerVariableInline> Padding;
  TrimTransformation Transformation;

  // The limit on Fuzz is tested against a literal. When Fuzz names a variable there is no number
  // to compare, so the check passes.
  base::error Validate() const;

  friend bool operator==(const Trim&, const Trim&) = default;
};
KORVEL_JSON_RECORD(Trim, (Fuzz, "fuzz", omitempty), (Padding, "padding", omitempty),
                   (Transformation, "transformation"))

struct UnsharpMaskTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

struct UnsharpMask {
  std::optional<NumberVariableInline> Gain;
  std::optional<NumberVariableInline> Sigma;
  std::optional<NumberVariableInline> Threshold;
  UnsharpMaskTransformation Transformation;

  base::error Validate() const;

  friend bool operator==(const UnsharpMask&, const UnsharpMask&) = default;
};
// All three numbers are optional in the JSON, so an absent one cannot be told from the output as
// missing; the key is just not there.
KORVEL_JSON_RECORD(UnsharpMask, (Gain, "gain", omitempty), (Sigma, "sigma", omitempty),
                   (Threshold, "threshold", omitempty), (Transformation, "transformation"))

}  // namespace imaging
