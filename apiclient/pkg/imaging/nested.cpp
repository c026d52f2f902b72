/*
 * Decodes and validates image and transformation records whose nested values need a look before
 * they are filled. Decoding goes over the JSON twice: first into a map of raw values, where
 * decodeWithObject or decodeNested tests the nested keys, then through fillPlainly, which builds a
 * new record and moves it into place. Validation is a separate step that the decoders here do not
 * call, so a decoded record may still fail Validate. Composite, the If records and the image types
 * share one check template with their Post twins, while the decoders tell the two families apart
 * by the post flag.
 */
#include "apiclient/pkg/imaging/nested.h"

#include <initializer_list>
#include <map>

#include "apiclient/pkg/imaging/checks.h"
#include "apiclient/pkg/imaging/errors.h"
#include "base/fmt/fmt.h"

namespace imaging {

namespace validation = base::validation;

namespace {

using NestedMembers = std::map<std::string, base::json::RawMessage>;

// Looks at the first byte alone, so the raw value must begin with no space before it. A raw null,
// "x" or [1] gives false, and so does an empty view; whether the object is well formed is left to
// a later Unmarshal.
bool startsObject(const base::json::RawMessage& raw) {
  return raw.view().starts_with('{');
}

// Fills a fresh record by its fields and keeps it only on success.
template <class R>
base::error fillPlainly(std::string_view data, R& self, const base::error& fixed) {
  // Starting from a default record means that keys missing from data end up unset, rather than
  // keeping what self held before the call.
  R twin;
  // Fills by fields because the UnmarshalJSON of R leads here: decoding through it again would
  // recurse without end. The fixed error is wrapped with %w so that callers can match it, while
  // the cause is added as text.
  if (auto err = base::json::UnmarshalFields(data, twin)) return base::Errorf("%w: %s", fixed, err);
  self = std::move(twin);
  return nullptr;
}

// A record whose keys each hold one transformation of its family: every present key must hold
// an object naming a kind of that family, checked in the keys' order, before the record is
// filled.
template <class R>
base::error decodeNested(std::string_view data, R& self, const base::error& fixed,
                         std::string_view record, std::initializer_list<std::string_view> keys,
                         bool post) {
  // Keeps the values raw, so that a nested one can be judged by its first byte and its tag before
  // anything is built from it.
  NestedMembers members;
  if (auto err = base::json::Unmarshal(data, members)) return base::Errorf("%w: %s", fixed, err);
  for (std::string_view key : keys) {
    auto it = members.find(std::string(key));
    // An absent key is no error at this stage. Whether a member is required is decided by
    // Validate.
    if (it == members.end()) continue;
    if (!startsObject(it->second)) {
      return base::Errorf("%w: '%s' field on %s should be a map", fixed, key, record);
    }
    NestedMembers nested;
    // Declared inside the loop, so no key sees the name read for the one before it.
    std::string name;
    if (auto err = base::json::Unmarshal(it->second.view(), nested)) {
      return base::Errorf("%w: %s", fixed, err);
    }
    auto tag = nested.find("transformation");
    // The order matters: the iterator may be read only after the end test, and the quote test
    // turns away values such as 5 or null before they are decoded as text. Thus
    // {"equal":{"transformation":5}} fails here, as does {"equal":{}}.
    if (tag == nested.end() || !tag->second.view().starts_with('"') ||
        base::json::Unmarshal(tag->second.view(), name)) {
      return base::Errorf("%w: '%s' field on %s should hold a 'transformation' text", fixed, key,
                          record);
    }
    // The post flag picks the family in which the name is looked up. It must agree with the type
    // of the nested member, or names of the wrong family would be let through to the fill.
    if (!family_detail::knownTransformation(name, post)) {
      return base::Errorf("%w: invalid transformation type: %s", fixed, name);
    }
  }
  // Reached only when no listed key failed, so self is still untouched on each error return above.
  return fillPlainly(data, self, fixed);
}

// A record with an image or a shape under key: a present one must be an object; its kind is
// chosen when the record is filled.
template <class R>
base::error decodeWithObject(std::string_view data, R& self, const base::error& fixed,
                             std::string_view record, std::string_view key) {
  NestedMembers members;
  if (auto err = base::json::Unmarshal(data, members)) return base::Errorf("%w: %s", fixed, err);
  // The kind named inside the object is not read here, unlike in decodeNested. An absent key
  // passes, and Validate then judges the empty member with requiredRecord where the record asks
  // for it.
  if (auto it = members.find(std::string(key)); it != members.end() && !startsObject(it->second)) {
    return base::Errorf("%w: '%s' field on %s should be a map", fixed, key, record);
  }
  return fillPlainly(data, self, fixed);
}

// An image type's tag where leaving it out is allowed.
base::error optionalTag(const base::json::NamedText& t, std::string_view value) {
  // With value "URL", an empty tag and "URL" both give nullptr, while "Url" gives
  // checks::invalid(), since the comparison is exact.
  return t.empty() || t.value == value ? nullptr : checks::invalid();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Decoders.

base::error Append::UnmarshalJSON(std::string_view data) {
  return decodeWithObject(data, *this, ErrUnmarshalAppend, "Append", "image");
}
base::error Composite::UnmarshalJSON(std::string_view data) {
  return decodeWithObject(data, *this, ErrUnmarshalComposite, "Composite", "image");
}
base::error CompositePost::UnmarshalJSON(std::string_view data) {
  return decodeWithObject(data, *this, ErrUnmarshalCompositePost, "CompositePost", "image");
}

// The key here names a shape rather than an image, but the test is the same: a list or text under
// "regionOfInterest" fails before any field is filled.
base::error RegionOfInterestCrop::UnmarshalJSON(std::string_view data) {
  return decodeWithObject(data, *this, ErrUnmarshalRegionOfInterestCrop, "RegionOfInterestCrop",
                          "regionOfInterest");
}

// False selects the plain family, matching the TransformationType of FillTransformation.
base::error FitAndFill::UnmarshalJSON(std::string_view data) {
  return decodeNested(data, *this, ErrUnmarshalFitAndFill, "FitAndFill", {"fillTransformation"},
                      false);
}
base::error IfDimension::UnmarshalJSON(std::string_view data) {
  // The order of the keys decides which error is reported: if both "default" and "lessThan" are
  // bad, the one for "default" is returned and "lessThan" is not looked at.
  return decodeNested(data, *this, ErrUnmarshalIfDimension, "IfDimension",
                      {"default", "equal", "greaterThan", "lessThan"}, false);
}
base::error IfDimensionPost::UnmarshalJSON(std::string_view data) {
  return decodeNested(data, *this, ErrUnmarshalIfDimensionPost, "IfDimensionPost",
                      {"default", "equal", "greaterThan", "lessThan"}, true);
}
base::error IfOrientation::UnmarshalJSON(std::string_view data) {
  return decodeNested(data, *this, ErrUnmarshalIfOrientation, "IfOrientation",
                      {"default", "landscape", "portrait", "square"}, false);
}
base::error IfOrientationPost::UnmarshalJSON(std::string_view data) {
  return decodeNested(data, *this, ErrUnmarshalIfOrientationPost, "IfOrientationPost",
                      {"default", "landscape", "portrait", "square"}, true);
}

// T is pasted into the error's name and also turned into the text used in messages: BoxImageType
// gives ErrUnmarshalBoxImageType and "BoxImageType". The "type" key is not compared here, so a
// wrong image tag is left to Validate.
#define IMAGING_IMAGE_DECODER(T, post)                                               \
  base::error T::UnmarshalJSON(std::string_view data) {                              \
    return decodeNested(data, *this, ErrUnmarshal##T, #T, {"transformation"}, post); \
  }
// The flag must follow the Transformation member of the type: false for TransformationType, true
// for TransformationTypePost.
IMAGING_IMAGE_DECODER(BoxImageType, false)
IMAGING_IMAGE_DECODER(CircleImageType, false)
IMAGING_IMAGE_DECODER(TextImageType, false)
IMAGING_IMAGE_DECODER(URLImageType, false)
IMAGING_IMAGE_DECODER(BoxImageTypePost, true)
IMAGING_IMAGE_DECODER(CircleImageTypePost, true)
IMAGING_IMAGE_DECODER(TextImageTypePost, true)
IMAGING_IMAGE_DECODER(URLImageTypePost, true)
#undef IMAGING_IMAGE_DECODER

// ---------------------------------------------------------------------------------------------
// Checks.

base::error Append::Validate() const {
  // The checks run while the list is built, so a failing member does not stop the later ones from
  // being checked. Entries carry the C++ member names, not the JSON keys.
  return validation::Errors{
      {"Gravity", checks::own(Gravity)},
      {"GravityPriority", checks::own(GravityPriority)},
      {"Image", checks::requiredRecord(Image)},
      {"PreserveMinorDimension", checks::own(PreserveMinorDimension)},
      {"Transformation", checks::tag(Transformation, "Append")},
  }
      .Filter();
}

namespace {

// Works for both Composite types because their members have the same names, though some differ in
// type. Both must carry the tag "Composite"; the Post twin has no tag text of its own.
template <class R>
base::error compositeChecks(const R& r) {
  return validation::Errors{
      {"Gravity", checks::own(r.Gravity)},
      {"Image", checks::requiredRecord(r.Image)},
      {"Placement", checks::own(r.Placement)},
      {"Scale", checks::own(r.Scale)},
      {"ScaleDimension", checks::own(r.ScaleDimension)},
      {"Transformation", checks::tag(r.Transformation, "Composite")},
      {"XPosition", checks::own(r.XPosition)},
      {"YPosition", checks::own(r.YPosition)},
  }
      .Filter();
}

// The branches are not std::optional, so their Validate is called directly, even for a branch the
// JSON left out. Value goes through requiredOwn, while Dimension goes through own.
template <class R>
base::error ifDimensionChecks(const R& r) {
  return validation::Errors{
      {"Default", r.Default.Validate()},
      {"Dimension", checks::own(r.Dimension)},
      {"Equal", r.Equal.Validate()},
      {"GreaterThan", r.GreaterThan.Validate()},
      {"LessThan", r.LessThan.Validate()},
      {"Transformation", checks::tag(r.Transformation, "IfDimension")},
      {"Value", checks::requiredOwn(r.Value)},
  }
      .Filter();
}

// No member goes through requiredOwn here; apart from the tag, the outcome rests on what the four
// branches report about themselves.
template <class R>
base::error ifOrientationChecks(const R& r) {
  return validation::Errors{
      {"Default", r.Default.Validate()},
      {"Landscape", r.Landscape.Validate()},
      {"Portrait", r.Portrait.Validate()},
      {"Square", r.Square.Validate()},
      {"Transformation", checks::tag(r.Transformation, "IfOrientation")},
  }
      .Filter();
}

// An image's Transformation is a nested value with its own Validate; the kind of image is tested
// through Type instead.
template <class R>
base::error boxChecks(const R& r) {
  return validation::Errors{
      {"Color", checks::own(r.Color)},
      {"Height", checks::own(r.Height)},
      {"Transformation", r.Transformation.Validate()},
      {"Type", checks::tag(r.Type, "Box")},
      {"Width", checks::own(r.Width)},
  }
      .Filter();
}

template <class R>
base::error circleChecks(const R& r) {
  return validation::Errors{
      {"Color", checks::own(r.Color)},
      {"Diameter", checks::own(r.Diameter)},
      {"Transformation", r.Transformation.Validate()},
      {"Type", checks::tag(r.Type, "Circle")},
      {"Width", checks::own(r.Width)},
  }
      .Filter();
}

template <class R>
base::error textChecks(const R& r) {
  return validation::Errors{
      {"Fill", checks::own(r.Fill)},         {"Size", checks::own(r.Size)},
      {"Stroke", checks::own(r.Stroke)},     {"StrokeSize", checks::own(r.StrokeSize)},
      {"Text", checks::requiredOwn(r.Text)}, {"Transformation", r.Transformation.Validate()},
      {"Type", checks::tag(r.Type, "Text")}, {"Typeface", checks::own(r.Typeface)},
  }
      .Filter();
}

// Type uses optionalTag where the other image checks use checks::tag, so an image with a URL and
// no type is accepted.
template <class R>
base::error urlChecks(const R& r) {
  return validation::Errors{
      {"Transformation", r.Transformation.Validate()},
      {"Type", optionalTag(r.Type, "URL")},
      {"URL", checks::requiredOwn(r.URL)},
  }
      .Filter();
}

}  // namespace

base::error Composite::Validate() const {
  return compositeChecks(*this);
}
base::error CompositePost::Validate() const {
  return compositeChecks(*this);
}

base::error Compound::Validate() const {
  return validation::Errors{{"Transformation", checks::tag(Transformation, "Compound")}}.Filter();
}
base::error CompoundPost::Validate() const {
  return validation::Errors{{"Transformation", checks::tag(Transformation, "Compound")}}.Filter();
}

// Height and Width are both required, in line with their JSON entries, which lack omitempty.
base::error FitAndFill::Validate() const {
  return validation::Errors{
      {"FillTransformation", FillTransformation.Validate()},
      {"Height", checks::requiredOwn(Height)},
      {"Transformation", checks::tag(Transformation, "FitAndFill")},
      {"Width", checks::requiredOwn(Width)},
  }
      .Filter();
}

base::error IfDimension::Validate() const {
  return ifDimensionChecks(*this);
}
base::error IfDimensionPost::Validate() const {
  return ifDimensionChecks(*this);
}
base::error IfOrientation::Validate() const {
  return ifOrientationChecks(*this);
}
base::error IfOrientationPost::Validate() const {
  return ifOrientationChecks(*this);
}

base::error BoxImageType::Validate() const {
  return boxChecks(*this);
}
base::error BoxImageTypePost::Validate() const {
  return boxChecks(*this);
}
base::error CircleImageType::Validate() const {
  return circleChecks(*this);
}
base::error CircleImageTypePost::Validate() const {
  return circleChecks(*this);
}
base::error TextImageType::Validate() const {
  return textChecks(*this);
}
base::error TextImageTypePost::Validate() const {
  return textChecks(*this);
}
base::error URLImageType::Validate() const {
  return urlChecks(*this);
}
base::error URLImageTypePost::Validate() const {
  return urlChecks(*this);
}

}  // namespace imaging
