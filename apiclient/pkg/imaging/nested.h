// The transformations that hold other records (images, nested transformations, lists of them),
// and the image types that Append and Composite apply. A record whose kind of nested value only
// its JSON tells has a decoder of its own; it changes the record only on success.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "apiclient/pkg/imaging/inline.h"
#include "apiclient/pkg/imaging/leaves.h"
#include "apiclient/pkg/imaging/shapes.h"
#include "apiclient/pkg/imaging/transformations.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace imaging {

// ---------------------------------------------------------------------------------------------
// Transformations that hold an image.

struct AppendTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// Append has no Post twin here, so its Image is of the plain family. Decoding needs "image" to be
// an object if present, and Validate then checks Image as a required record.
struct Append {
  std::optional<GravityVariableInline> Gravity;
  std::optional<AppendGravityPriorityVariableInline> GravityPriority;
  // Held by value, so ImageType must already be complete through one of the includes.
  ImageType Image;
  std::optional<BooleanVariableInline> PreserveMinorDimension;
  // The tag naming this record. The decoder does not compare it with "Append"; Validate does, so
  // code that builds the record by hand has to set it.
  AppendTransformation Transformation;

  // Fails wrapping ErrUnmarshalAppend.
  base::error UnmarshalJSON(std::string_view data);
  // Must be called separately after decoding or building a record, as UnmarshalJSON does not call
  // it.
  base::error Validate() const;

  // Compares member by member: two unset optionals are equal, while an unset one differs from any
  // that is set.
  friend bool operator==(const Append&, const Append&) = default;
};
// Ties members to their JSON keys, so a new member needs an entry here as well. The entries
// without omitempty, Image and Transformation, are the ones Validate requires.
KORVEL_JSON_RECORD(Append, (Gravity, "gravity", omitempty),
                   (GravityPriority, "gravityPriority", omitempty), (Image, "image"),
                   (PreserveMinorDimension, "preserveMinorDimension", omitempty),
                   (Transformation, "transformation"))

struct CompositeTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// Besides Image and the tag, the members are optional and are checked through checks::own.
// compositeChecks reads them by name, so renaming one means changing CompositePost too.
struct Composite {
  std::optional<GravityVariableInline> Gravity;
  ImageType Image;
  std::optional<CompositePlacementVariableInline> Placement;
  // A NumberVariableInline, whereas the two positions below are IntegerVariableInline.
  std::optional<NumberVariableInline> Scale;
  std::optional<CompositeScaleDimensionVariableInline> ScaleDimension;
  CompositeTransformation Transformation;
  std::optional<IntegerVariableInline> XPosition;
  std::optional<IntegerVariableInline> YPosition;

  // Fails wrapping ErrUnmarshalComposite.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const Composite&, const Composite&) = default;
};
KORVEL_JSON_RECORD(Composite, (Gravity, "gravity", omitempty), (Image, "image"),
                   (Placement, "placement", omitempty), (Scale, "scale", omitempty),
                   (ScaleDimension, "scaleDimension", omitempty),
                   (Transformation, "transformation"), (XPosition, "xPosition", omitempty),
                   (YPosition, "yPosition", omitempty))

struct CompositePostTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// Has the member names of Composite, which lets compositeChecks serve both. Gravity, Image,
// Placement and ScaleDimension have types of their own for this family; Scale and the positions
// share theirs with Composite.
struct CompositePost {
  std::optional<GravityPostVariableInline> Gravity;
  ImageTypePost Image;
  std::optional<CompositePostPlacementVariableInline> Placement;
  std::optional<NumberVariableInline> Scale;
  std::optional<CompositePostScaleDimensionVariableInline> ScaleDimension;
  // A distinct C++ type from CompositeTransformation, yet Validate expects the same text,
  // "Composite".
  CompositePostTransformation Transformation;
  std::optional<IntegerVariableInline> XPosition;
  std::optional<IntegerVariableInline> YPosition;

  // Fails wrapping ErrUnmarshalCompositePost.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const CompositePost&, const CompositePost&) = default;
};
// The keys equal those of Composite, and so does the tag, so the JSON alone does not tell the two
// apart. The family comes from the type that the caller decodes into.
KORVEL_JSON_RECORD(CompositePost, (Gravity, "gravity", omitempty), (Image, "image"),
                   (Placement, "placement", omitempty), (Scale, "scale", omitempty),
                   (ScaleDimension, "scaleDimension", omitempty),
                   (Transformation, "transformation"), (XPosition, "xPosition", omitempty),
                   (YPosition, "yPosition", omitempty))

// ---------------------------------------------------------------------------------------------
// Transformations that hold transformations.

struct CompoundTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// Its list is not visited by its check.
struct Compound {
  CompoundTransformation Transformation;
  // The type is written with its namespace because the member has the same name: unqualified, the
  // name would change its meaning inside the class.
  imaging::Transformations Transformations;

  // There is no UnmarshalJSON here, so nothing in this record looks over the raw list before it is
  // decoded.
  base::error Validate() const;

  friend bool operator==(const Compound&, const Compound&) = default;
};
KORVEL_JSON_RECORD(Compound, (Transformation, "transformation"),
                   (Transformations, "transformations", omitempty))

struct CompoundPostTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// As with Compound, the check covers the tag and not the list, so a bad entry in Transformations
// is not reported by this record's Validate. The expected tag is "Compound".
struct CompoundPost {
  CompoundPostTransformation Transformation;
  // Holds post-breakpoint transformations, where Compound holds a list of the plain type.
  PostBreakpointTransformations Transformations;

  base::error Validate() const;

  friend bool operator==(const CompoundPost&, const CompoundPost&) = default;
};
KORVEL_JSON_RECORD(CompoundPost, (Transformation, "transformation"),
                   (Transformations, "transformations", omitempty))

struct FitAndFillTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// If "fillTransformation" is present, it must be an object naming a plain kind.
// {"fillTransformation":"x"} fails in the decoder and leaves the record as it was.
struct FitAndFill {
  // Not std::optional: when its key is absent the member stays at its default, and Validate still
  // calls the member's own Validate.
  TransformationType FillTransformation;
  // Required by Validate although it is std::optional. The optional lets a missing height be told
  // from one that was given, and the same holds for Width.
  std::optional<IntegerVariableInline> Height;
  FitAndFillTransformation Transformation;
  std::optional<IntegerVariableInline> Width;

  // Fails wrapping ErrUnmarshalFitAndFill.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const FitAndFill&, const FitAndFill&) = default;
};
// Height and Width have no omitempty because both are required, unlike the Height and Width of
// BoxImageType.
KORVEL_JSON_RECORD(FitAndFill, (FillTransformation, "fillTransformation", omitempty),
                   (Height, "height"), (Transformation, "transformation"), (Width, "width"))

struct IfDimensionTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// Compares the source image's Dimension with Value; a branch per outcome, and a default.
struct IfDimension {
  // The decoder looks at this branch first, then at Equal, GreaterThan and LessThan, so of several
  // bad branches the first in that order gives the error.
  TransformationType Default;
  // Checked through checks::own, whereas Value goes through requiredOwn; this matches the
  // omitempty that Dimension has and Value lacks.
  std::optional<IfDimensionDimensionVariableInline> Dimension;
  TransformationType Equal;
  TransformationType GreaterThan;
  TransformationType LessThan;
  IfDimensionTransformation Transformation;
  // Optional so that a missing value can be told from one that was given; Validate requires it.
  std::optional<IntegerVariableInline> Value;

  // Fails wrapping ErrUnmarshalIfDimension.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const IfDimension&, const IfDimension&) = default;
};
KORVEL_JSON_RECORD(IfDimension, (Default, "default", omitempty),
                   (Dimension, "dimension", omitempty), (Equal, "equal", omitempty),
                   (GreaterThan, "greaterThan", omitempty), (LessThan, "lessThan", omitempty),
                   (Transformation, "transformation"), (Value, "value"))

struct IfDimensionPostTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// Shares ifDimensionChecks with IfDimension, so the member names of the two must stay the same.
struct IfDimensionPost {
  // This and the other three branches are looked up in the post-breakpoint family, because the
  // decoder passes true. A name known only to the plain family fails with "invalid transformation
  // type".
  TransformationTypePost Default;
  std::optional<IfDimensionPostDimensionVariableInline> Dimension;
  TransformationTypePost Equal;
  TransformationTypePost GreaterThan;
  TransformationTypePost LessThan;
  // Validate expects "IfDimension" here, without any Post ending.
  IfDimensionPostTransformation Transformation;
  std::optional<IntegerVariableInline> Value;

  // Fails wrapping ErrUnmarshalIfDimensionPost.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const IfDimensionPost&, const IfDimensionPost&) = default;
};
KORVEL_JSON_RECORD(IfDimensionPost, (Default, "default", omitempty),
                   (Dimension, "dimension", omitempty), (Equal, "equal", omitempty),
                   (GreaterThan, "greaterThan", omitempty), (LessThan, "lessThan", omitempty),
                   (Transformation, "transformation"), (Value, "value"))

struct IfOrientationTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// The decoder goes through the branches in the order default, landscape, portrait, square. With a
// bad "square" and a bad "portrait", the error names the portrait one.
struct IfOrientation {
  TransformationType Default;
  TransformationType Landscape;
  TransformationType Portrait;
  TransformationType Square;
  // The text tag of the record itself. It is not one of the nested keys the decoder looks at, so a
  // wrong one is found by Validate.
  IfOrientationTransformation Transformation;

  // Fails wrapping ErrUnmarshalIfOrientation.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const IfOrientation&, const IfOrientation&) = default;
};
// Transformation is the one entry without omitempty, as no branch has to be present in the JSON.
KORVEL_JSON_RECORD(IfOrientation, (Default, "default", omitempty),
                   (Landscape, "landscape", omitempty), (Portrait, "portrait", omitempty),
                   (Square, "square", omitempty), (Transformation, "transformation"))

struct IfOrientationPostTransformation : base::json::NamedText {
  using NamedText::NamedText;
};

// Differs from IfOrientation in the family of its four branches; the keys and the expected tag
// "IfOrientation" are the same.
struct IfOrientationPost {
  TransformationTypePost Default;
  TransformationTypePost Landscape;
  TransformationTypePost Portrait;
  TransformationTypePost Square;
  IfOrientationPostTransformation Transformation;

  // Fails wrapping ErrUnmarshalIfOrientationPost.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const IfOrientationPost&, const IfOrientationPost&) = default;
};
KORVEL_JSON_RECORD(IfOrientationPost, (Default, "default", omitempty),
                   (Landscape, "landscape", omitempty), (Portrait, "portrait", omitempty),
                   (Square, "square", omitempty), (Transformation, "transformation"))

// ---------------------------------------------------------------------------------------------
// Image types. The kind is carried under "type"; "transformation" holds the image's own
// transformation. Each has a post-breakpoint twin whose transformation is of that family.

struct BoxImageTypeType : base::json::NamedText {
  using NamedText::NamedText;
};

// A rectangular box of a colour.
struct BoxImageType {
  // Text rather than a colour type, so the nested value's own check is what judges it.
  std::optional<StringVariableInline> Color;
  std::optional<IntegerVariableInline> Height;
  // In an image, "transformation" holds an object, whereas in a transformation record it holds the
  // tag text. In {"type":"Box","transformation":{"transformation":"X"}} the outer key is this
  // member, and the inner one names its kind, which must be known to the plain family.
  TransformationType Transformation;
  // Must be "Box" for Validate. The decoder does not compare it, so the caller is expected to have
  // picked the right image type already.
  BoxImageTypeType Type;
  std::optional<IntegerVariableInline> Width;

  // Fails wrapping ErrUnmarshalBoxImageType.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const BoxImageType&, const BoxImageType&) = default;
};
KORVEL_JSON_RECORD(BoxImageType, (Color, "color", omitempty), (Height, "height", omitempty),
                   (Transformation, "transformation", omitempty), (Type, "type"),
                   (Width, "width", omitempty))

struct BoxImageTypePostType : base::json::NamedText {
  using NamedText::NamedText;
};

// Must keep the member names of BoxImageType, since boxChecks reads both. The expected tag is
// again "Box".
struct BoxImageTypePost {
  std::optional<StringVariableInline> Color;
  std::optional<IntegerVariableInline> Height;
  // Of the post-breakpoint family, so the decoder is generated with the flag true.
  TransformationTypePost Transformation;
  BoxImageTypePostType Type;
  std::optional<IntegerVariableInline> Width;

  // Fails wrapping ErrUnmarshalBoxImageTypePost.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const BoxImageTypePost&, const BoxImageTypePost&) = default;
};
KORVEL_JSON_RECORD(BoxImageTypePost, (Color, "color", omitempty), (Height, "height", omitempty),
                   (Transformation, "transformation", omitempty), (Type, "type"),
                   (Width, "width", omitempty))

struct CircleImageTypeType : base::json::NamedText {
  using NamedText::NamedText;
};

// A circle of a colour.
struct CircleImageType {
  std::optional<StringVariableInline> Color;
  // Checked on its own, as is Width below; circleChecks does not compare the two.
  std::optional<IntegerVariableInline> Diameter;
  TransformationType Transformation;
  // Validate expects "Circle", which is shorter than the type's name.
  CircleImageTypeType Type;
  std::optional<IntegerVariableInline> Width;

  // Fails wrapping ErrUnmarshalCircleImageType.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const CircleImageType&, const CircleImageType&) = default;
};
KORVEL_JSON_RECORD(CircleImageType, (Color, "color", omitempty), (Diameter, "diameter", omitempty),
                   (Transformation, "transformation", omitempty), (Type, "type"),
                   (Width, "width", omitempty))

struct CircleImageTypePostType : base::json::NamedText {
  using NamedText::NamedText;
};

// Shares circleChecks and the tag "Circle" with CircleImageType. What differs is the family of
// Transformation and the C++ type of the tag.
struct CircleImageTypePost {
  std::optional<StringVariableInline> Color;
  std::optional<IntegerVariableInline> Diameter;
  TransformationTypePost Transformation;
  CircleImageTypePostType Type;
  std::optional<IntegerVariableInline> Width;

  // Fails wrapping ErrUnmarshalCircleImageTypePost.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const CircleImageTypePost&, const CircleImageTypePost&) = default;
};
KORVEL_JSON_RECORD(CircleImageTypePost, (Color, "color", omitempty),
                   (Diameter, "diameter", omitempty), (Transformation, "transformation", omitempty),
                   (Type, "type"), (Width, "width", omitempty))

struct TextImageTypeType : base::json::NamedText {
  using NamedText::NamedText;
};

// A snippet of text with its typeface, size, fill colour and outline.
struct TextImageType {
  // Fill and Stroke are plain text values, while Size and StrokeSize are numbers that need not be
  // whole.
  std::optional<StringVariableInline> Fill;
  std::optional<NumberVariableInline> Size;
  std::optional<StringVariableInline> Stroke;
  std::optional<NumberVariableInline> StrokeSize;
  // The one required member besides the tag. It goes through requiredOwn, and its JSON entry has
  // no omitempty.
  std::optional<StringVariableInline> Text;
  TransformationType Transformation;
  TextImageTypeType Type;
  std::optional<StringVariableInline> Typeface;

  // Fails wrapping ErrUnmarshalTextImageType.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const TextImageType&, const TextImageType&) = default;
};
// The entries must stay in step with textChecks: a member made required there should lose its
// omitempty here.
KORVEL_JSON_RECORD(TextImageType, (Fill, "fill", omitempty), (Size, "size", omitempty),
                   (Stroke, "stroke", omitempty), (StrokeSize, "strokeSize", omitempty),
                   (Text, "text"), (Transformation, "transformation", omitempty), (Type, "type"),
                   (Typeface, "typeface", omitempty))

struct TextImageTypePostType : base::json::NamedText {
  using NamedText::NamedText;
};

// Apart from Transformation and the tag's type, its members have the same types as in
// TextImageType, so textChecks treats both alike.
struct TextImageTypePost {
  std::optional<StringVariableInline> Fill;
  std::optional<NumberVariableInline> Size;
  std::optional<StringVariableInline> Stroke;
  std::optional<NumberVariableInline> StrokeSize;
  std::optional<StringVariableInline> Text;
  TransformationTypePost Transformation;
  TextImageTypePostType Type;
  std::optional<StringVariableInline> Typeface;

  // Fails wrapping ErrUnmarshalTextImageTypePost.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const TextImageTypePost&, const TextImageTypePost&) = default;
};
KORVEL_JSON_RECORD(TextImageTypePost, (Fill, "fill", omitempty), (Size, "size", omitempty),
                   (Stroke, "stroke", omitempty), (StrokeSize, "strokeSize", omitempty),
                   (Text, "text"), (Transformation, "transformation", omitempty), (Type, "type"),
                   (Typeface, "typeface", omitempty))

struct URLImageTypeType : base::json::NamedText {
  using NamedText::NamedText;
};

// An image loaded from a URL; the only image whose "type" may be left out.
struct URLImageType {
  TransformationType Transformation;
  // An empty tag passes, but a wrong one does not: "Box" here makes Validate fail.
  URLImageTypeType Type;
  // Required, so {"type":"URL"} decodes but then fails Validate.
  std::optional<StringVariableInline> URL;

  // Fails wrapping ErrUnmarshalURLImageType.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const URLImageType&, const URLImageType&) = default;
};
// Type has omitempty here, unlike in the other image records. It goes together with optionalTag in
// urlChecks: an image read without a type can be written again without one.
KORVEL_JSON_RECORD(URLImageType, (Transformation, "transformation", omitempty),
                   (Type, "type", omitempty), (URL, "url"))

struct URLImageTypePostType : base::json::NamedText {
  using NamedText::NamedText;
};

// Follows the same rule as URLImageType: the tag may be left out, while URL is required.
struct URLImageTypePost {
  // Takes a post-breakpoint kind. If the key is present, it must be an object with a
  // "transformation" text, or decoding fails and the record keeps its old contents.
  TransformationTypePost Transformation;
  URLImageTypePostType Type;
  std::optional<StringVariableInline> URL;

  // Fails wrapping ErrUnmarshalURLImageTypePost.
  base::error UnmarshalJSON(std::string_view data);
  base::error Validate() const;

  friend bool operator==(const URLImageTypePost&, const URLImageTypePost&) = default;
};
KORVEL_JSON_RECORD(URLImageTypePost, (Transformation, "transformation", omitempty),
                   (Type, "type", omitempty), (URL, "url"))

}  // namespace imaging
