// The table of the policy blocks: per block its attributes in the order the readers and the
// dispatchers take them, with their checks and descriptions. Constant data only.
#include <array>

#include "pkg/providers/imaging/blocks.h"

namespace providers::imaging {
namespace {

// Builds an entry for an attribute with one value. It turns twin on and leaves kind, required,
// single and child at their BlockAttr defaults, so an attribute that must be present cannot come
// from here. Callers pass Check::None for free text such as a color or a URL when they still need
// the twin flag; plainText would leave that flag out.
constexpr BlockAttr scalar(std::string_view name, Check check, std::string_view description) {
  // Designated initializers have to follow the member order of BlockAttr. Moving a member there
  // can stop these helpers from compiling, while a member added with a default needs no change
  // here.
  return {.name = name, .twin = true, .check = check, .description = description};
}
constexpr BlockAttr enumerated(std::string_view name, std::span<const std::string_view> values,
                               std::string_view description) {
  // Check and values are set together so that a OneOf entry does not leave here without its list.
  // The type entry in kVariable writes the same pair by hand and has to keep both.
  return {.name = name,
          .twin = true,
          .check = Check::OneOf,
          .values = values,
          .description = description};
}
// For an attribute that needs a check but no twin. For example, rollout_duration gets
// Check::RolloutDuration and keeps the default twin, whereas quality goes through scalar and has
// twin set. Choosing between the two helpers is therefore a choice about twin, not about how
// strict the check is.
constexpr BlockAttr checkedText(std::string_view name, Check check, std::string_view description) {
  // Leaving twin out is the one difference from the initializer in scalar, so adding it here would
  // change every percentage and duration attribute at once.
  return {.name = name, .check = check, .description = description};
}
// The barest entry, with a name and a description. Check, twin and required all keep their
// defaults. The prefix and postfix of a variable use it, where an absent value is acceptable.
constexpr BlockAttr plainText(std::string_view name, std::string_view description) {
  return {.name = name, .description = description};
}
// Sets required but no check, so the entry asks for the attribute to be present and says nothing
// about its form. The description may be empty, as it is for query_var.
constexpr BlockAttr requiredText(std::string_view name, std::string_view description) {
  return {.name = name, .required = true, .description = description};
}
// Describes a list of strings. Required is an explicit parameter here because both cases occur:
// allowed_transformations in kPxQuery passes true, while the host and format lists pass false. No
// check is attached, so the entry sets no rule for the elements.
constexpr BlockAttr textList(std::string_view name, bool required, std::string_view description) {
  return {
      .name = name, .kind = AttrKind::TextList, .required = required, .description = description};
}
// Links an attribute to another block by enum value rather than by pointer. That lets tables refer
// to one another in cycles, such as Transformation to Compound and back to Transformation,
// whatever order they are defined in. Mind the two adjacent bools, single first and required
// second: the compiler accepts them swapped. True, false means at most one and optional; false,
// true means repeatable and required, as for the points of a polygon.
constexpr BlockAttr nested(std::string_view name, Block child, bool single, bool required,
                           std::string_view description) {
  // The child stored here is the one for the ordinary form of the owner. When one table serves
  // both an ordinary and a post-breakpoint block, the effective child comes from childOf, so code
  // that walks the blocks should ask that function instead of reading the field.
  return {.name = name,
          .kind = AttrKind::Blocks,
          .required = required,
          .single = single,
          .child = child,
          .description = description};
}
// A member block of a dispatch element.
constexpr BlockAttr member(std::string_view name, Block child, std::string_view description) {
  // Required and single stay at their defaults, so a member entry does not say how many members
  // may be chosen. That the owning block is a choice between members is recorded by its dispatch
  // flag in kBlocks, not in the entry.
  return {.name = name, .kind = AttrKind::Blocks, .child = child, .description = description};
}

// Shared by perceptual_quality in both output blocks and by video_adaptive_quality. A word added
// or removed here changes all three attributes.
constexpr std::string_view kPerceptualQualityValues[] = {"high", "mediumHigh", "medium",
                                                         "mediumLow", "low"};
// Accepted words for the type of a variable. They are written in camel case even where a similar
// attribute name is in snake case, for example scaleDimension here and scale_dimension in
// kComposite, so they must not be normalized to the attribute style.
constexpr std::string_view kVariableTypeValues[] = {
    "bool",           "number",        "url",    "color",      "gravity",   "placement",
    "scaleDimension", "grayscaleType", "aspect", "resizeType", "dimension", "perceptualQuality",
    "string",         "focus"};

// The two transformation lists point at different blocks: transformations takes the full set,
// post_breakpoint_transformations the reduced one. The second names TransformationPost outright
// because the policy block is registered without the post flag, so childOf returns its children
// unchanged and would not make the switch.
constexpr BlockAttr kPolicyImage[] = {
    nested("breakpoints", Block::Breakpoints, true, false,
           "The breakpoint widths (in pixels) to use to create derivative images/videos."),
    textList("hosts", false,
             "Hosts that are allowed for image/video URLs within transformations or variables."),
    nested("output", Block::OutputImage, true, false,
           "Dictates the output quality (either `quality` or `perceptualQuality`) and formats that "
           "are created for each resized image. If unspecified, image formats are created to "
           "support all browsers at the default quality level (`85`), which includes formats such "
           "as WEBP, JPEG2000 and JPEG-XR for specific browsers."),
    nested("post_breakpoint_transformations", Block::TransformationPost, false, false,
           "Post-processing Transformations are applied to the image after image and quality "
           "settings have been applied."),
    checkedText("rollout_duration", Check::RolloutDuration,
                "The amount of time in seconds that the policy takes to rollout. During the "
                "rollout an increasing proportion of images/videos will begin to use the new "
                "policy instead of the cached images/videos from the previous version. This value "
                "has no effect on the staging network."),
    nested("transformations", Block::Transformation, false, false,
           "Set of image transformations to apply to the source image. If unspecified, no "
           "operations are performed."),
    nested("variables", Block::Variable, false, false,
           "Declares variables for use within the policy. Any variable declared here can be "
           "invoked throughout transformations as a [Variable](#variable) object, so that you "
           "don't have to specify values separately. You can also pass in these variable names and "
           "values dynamically as query parameters in the image's request URL."),
};

// A video policy has no transformation attributes, so nothing reachable from this table leads to
// the transformation, image or shape blocks. Its output attribute has the same name as in
// kPolicyImage but leads to OutputVideo. The texts for breakpoints, hosts, rollout_duration and
// variables are copies, so an edit to one has to be repeated in the other table.
constexpr BlockAttr kPolicyVideo[] = {
    nested("breakpoints", Block::Breakpoints, true, false,
           "The breakpoint widths (in pixels) to use to create derivative images/videos."),
    textList("hosts", false,
             "Hosts that are allowed for image/video URLs within transformations or variables."),
    nested("output", Block::OutputVideo, true, false,
           "Dictates the output quality that are created for each resized video."),
    checkedText("rollout_duration", Check::RolloutDuration,
                "The amount of time in seconds that the policy takes to rollout. During the "
                "rollout an increasing proportion of images/videos will begin to use the new "
                "policy instead of the cached images/videos from the previous version. This value "
                "has no effect on the staging network."),
    nested("variables", Block::Variable, false, false,
           "Declares variables for use within the policy. Any variable declared here can be "
           "invoked throughout transformations as a [Variable](#variable) object, so that you "
           "don't have to specify values separately. You can also pass in these variable names and "
           "values dynamically as query parameters in the image's request URL."),
};

// Written out by hand because none of the helpers sets AttrKind::IntList. Check and description
// keep their defaults, and so does required, which means the entry itself does not demand any
// widths.
constexpr BlockAttr kBreakpoints[] = {
    {.name = "widths", .kind = AttrKind::IntList},
};

// The entries differ in whether they carry twin: quality and perceptual_quality do, while
// adaptive_quality and perceptual_quality_floor come from checkedText and do not. BlockAttr
// entries describe one attribute at a time, so relations between attributes, such as quality
// against perceptual_quality, appear here only as description text.
constexpr BlockAttr kOutputImage[] = {
    checkedText(
        "adaptive_quality", Check::Percent,
        "Override the quality of image to serve when Brunavel detects a slow connection. "
        "Specifying lower values lets users with slow connections browse your site with reduced "
        "load times without impacting the quality of images for users with faster connections."),
    textList("allowed_formats", false,
             "The graphics file formats allowed for browser specific results."),
    textList("forced_formats", false,
             "The forced extra formats for the `pxFormat` query parameter, which requests a "
             "specific browser type. By default, Brunavel detects the browser and returns the "
             "appropriate image."),
    enumerated("perceptual_quality", kPerceptualQualityValues,
               "Mutually exclusive with quality. The perceptual quality to use when comparing "
               "resulting images, which overrides the `quality` setting. Perceptual quality tunes "
               "each image format's quality parameter dynamically based on the human-perceived "
               "quality of the output image. This can result in better byte savings (as compared "
               "to using regular quality) as many images can be encoded at a much lower quality "
               "without compromising perception of the image. In addition, certain images may need "
               "to be encoded at a slightly higher quality in order to maintain human-perceived "
               "quality. Values are tiered `high`, `mediumHigh`, `medium`, `mediumLow`, or `low`."),
    checkedText(
        "perceptual_quality_floor", Check::Percent,
        "Only applies with perceptualQuality set. Sets a minimum image quality to respect when "
        "using perceptual quality. Perceptual quality will not reduce the quality below this value "
        "even if it determines the compressed image to be acceptably visually similar."),
    scalar("quality", Check::Int,
           "Mutually exclusive with perceptualQuality, used by default if neither is specified. "
           "The chosen quality of the output images. Using a quality value from 1-100 resembles "
           "JPEG quality across output formats."),
};

// Both quality attributes take the tier words rather than numbers, unlike adaptive_quality for
// images, which is a percentage. The placeholder URL uses scalar with Check::None: twin is on, and
// no rule is set for the text.
constexpr BlockAttr kOutputVideo[] = {
    enumerated("perceptual_quality", kPerceptualQualityValues,
               "The quality of derivative videos. High preserves video quality with reduced byte "
               "savings while low reduces video quality to increase byte savings."),
    scalar("placeholder_video_url", Check::None,
           "Allows you to add a specific placeholder video that appears when a user first requests "
           "a video, but before Brunavel processes the video. If not specified the original video "
           "plays during the processing time."),
    enumerated(
        "video_adaptive_quality", kPerceptualQualityValues,
        "Override the quality of video to serve when Brunavel detects a slow connection. "
        "Specifying lower values lets users with slow connections browse your site with reduced "
        "load times without impacting the quality of videos for users with faster connections."),
};

// The type entry cannot use enumerated, which would turn twin on and has no way to mark the
// attribute as required. It therefore spells out its fields and leaves twin at the default, as the
// other entries of this table do. The enum_options blocks may repeat or be absent, but
// default_value, name and type must be given for each variable.
constexpr BlockAttr kVariable[] = {
    requiredText("default_value",
                 "The default value of the variable if no query parameter is provided. It needs to "
                 "be one of the `enumOptions` if any are provided."),
    nested("enum_options", Block::EnumOption, false, false, ""),
    requiredText("name",
                 "The name of the variable, also available as the query parameter name to set the "
                 "variable's value dynamically. Use up to 50 alphanumeric characters."),
    plainText("postfix",
              "A postfix added to the value provided for the variable, or to the default value."),
    plainText("prefix",
              "A prefix added to the value provided for the variable, or to the default value."),
    {.name = "type",
     .required = true,
     .check = Check::OneOf,
     .values = kVariableTypeValues,
     .description = "The type of value for the variable."},
};

// Describes one element of the repeatable enum_options list. Both attributes are required because
// an option is a pair: the id is what a request passes, and the value is what it stands for. With
// id "s" and value "300", passing s yields 300.
constexpr BlockAttr kEnumOption[] = {
    requiredText("id",
                 "The unique identifier for each enum value, up to 50 alphanumeric characters."),
    requiredText("value", "The value of the variable when the `id` is provided."),
};

// Feeds the algorithm attribute of kFaceCrop. These words are lower case, unlike the capitalized
// placement and grayscale words below, so the spelling has to be taken list by list.
constexpr std::string_view kFaceCropAlgorithmValues[] = {"cascade", "dnn"};
// Feeds the focus attribute of kFaceCrop and nothing else, so a change here stays within face
// cropping.
constexpr std::string_view kFaceCropFocusValues[] = {"allFaces", "biggestFace"};
// Shared by the face, feature and region-of-interest crops. A style added here is offered by all
// three at once; a style meant for only one of them needs a list of its own.
constexpr std::string_view kCropStyleValues[] = {"crop", "fill", "zoom"};
// Kept apart from kCropStyleValues although both contain "fill". There the word describes how a
// crop area is scaled, here how a resize treats the aspect ratio, so merging the lists would let
// wrong words through on both sides.
constexpr std::string_view kResizeAspectValues[] = {"fit", "fill", "ignore"};
// Limits the direction in which a resize may act. If a 400 pixel wide image is to become 800 wide,
// normal and upsize apply the change, while downsize leaves the image as it is.
constexpr std::string_view kResizeTypeValues[] = {"normal", "upsize", "downsize"};
// Used by if_dimension, where a comparison can look at both sides at once. The scale_dimension
// attribute needs a single reference side and so has its own list without "both".
constexpr std::string_view kDimensionValues[] = {"width", "height", "both"};
// Used by gravity_priority of kAppend to settle the axis when the gravity alone does not, as with
// a diagonal.
constexpr std::string_view kGravityPriorityValues[] = {"horizontal", "vertical"};
// Used by the placement attribute of kComposite. The words are capitalized and have to stay
// exactly as written, since they are the accepted values themselves and not labels for them.
constexpr std::string_view kPlacementValues[] = {"Over", "Under", "Mask", "Stencil"};
// Used by scale_dimension of kComposite. A single side is needed because the scale factor is
// multiplied by one length of the source image.
constexpr std::string_view kScaleDimensionValues[] = {"width", "height"};
// Used by the type attribute of kGrayscale, which names Rec709 as its default. The order of the
// words does not mark the default, as that one stands second.
constexpr std::string_view kGrayscaleTypeValues[] = {"Rec601", "Rec709", "Brightness", "Lightness"};

// Width and height are terms of a ratio, not pixels, which is why they are checked as floats: 16
// and 9 describe the same shape as 1.7778 and 1 to within rounding. The positions are floats too,
// because they state a portion of the image rather than a pixel offset.
constexpr BlockAttr kAspectCrop[] = {
    scalar("allow_expansion", Check::Bool,
           "Increases the size of the image canvas to achieve the requested aspect ratio instead "
           "of cropping the image. Use the Horizontal Offset and Vertical Offset settings to "
           "determine where to add the fully transparent pixels on the expanded image canvas."),
    scalar("height", Check::Float, "The height term of the aspect ratio to crop."),
    scalar("width", Check::Float, "The width term of the aspect ratio to crop."),
    scalar("x_position", Check::Float,
           "Specifies the horizontal portion of the image you want to keep when the aspect ratio "
           "cropping is applied. When using Allow Expansion this setting defines the horizontal "
           "position of the image on the new expanded image canvas."),
    scalar("y_position", Check::Float,
           "Specifies the horizontal portion of the image you want to keep when the aspect ratio "
           "cropping is applied. When using Allow Expansion this setting defines the horizontal "
           "position of the image on the new expanded image canvas."),
};

// Every length and position here is a pixel count and uses Check::Int, in contrast to kAspectCrop,
// where attributes with the same names are ratio terms and portions. Entries must not be copied
// between the two tables without changing the check.
constexpr BlockAttr kCrop[] = {
    scalar("allow_expansion", Check::Bool,
           "If cropping an area outside of the existing canvas, expands the image canvas."),
    scalar("gravity", Check::Gravity, "Frame of reference for X and Y Positions."),
    scalar("height", Check::Int, "The number of pixels to crop along the y-axis."),
    scalar("width", Check::Int, "The number of pixels to crop along the x-axis."),
    scalar("x_position", Check::Int, "The x-axis position of the image to crop from."),
    scalar("y_position", Check::Int, "The y-axis position of the image to crop from."),
};

// Two gravity attributes serve different cases: gravity is relative to the faces that were found,
// fail_gravity to the edges of the image when none was. Both use Check::Gravity, so they accept
// the same words. Height and width are pixels, while padding is a ratio and confidence a fraction,
// hence the mix of integer and float checks.
constexpr BlockAttr kFaceCrop[] = {
    enumerated("algorithm", kFaceCropAlgorithmValues,
               "Specifies the type of algorithm used to detect faces in the image, either "
               "`cascade` for the cascade classifier algorithm or `dnn` for the deep neural "
               "network algorithm, `cascade` by default."),
    scalar("confidence", Check::Float,
           "With `algorithm` set to `dnn`, specifies the minimum confidence needed to detect faces "
           "in the image. Values range from `0` to `1` for increased confidence, and possibly "
           "fewer faces detected."),
    scalar("fail_gravity", Check::Gravity,
           "Controls placement of the crop if Brunavel does not detect any faces in the image. "
           "Directions are relative to the edges of the image being transformed."),
    enumerated("focus", kFaceCropFocusValues,
               "Distinguishes the faces detected, either `biggestFace` or `allFaces` to place the "
               "crop rectangle around the full set of faces, `all` by default."),
    scalar("gravity", Check::Gravity,
           "Controls placement of the crop. Directions are relative to the face(s) plus padding."),
    scalar("height", Check::Int,
           "The height of the output image in pixels relative to the specified `style` value."),
    scalar("padding", Check::Float,
           "The padding ratio based on the dimensions of the biggest face detected, `0.5` by "
           "default. Larger values increase padding."),
    enumerated(
        "style", kCropStyleValues,
        "Specifies how to crop or scale a crop area for the faces detected in the source image, "
        "`zoom` by default. The output image resizes to the specified `width` and `height` values. "
        "A value of `crop` places a raw crop around the faces, relative to the specified `gravity` "
        "value.  A value of `fill` scales the crop area to include as much of the image and faces "
        "as possible, relative to the specified `width` and `height` values. A value of `zoom` "
        "scales the crop area as small as possible to fit the faces, relative to the specified "
        "`width` and `height` values. Allows Variable substitution."),
    scalar("width", Check::Int,
           "The width of the output image in pixels relative to the specified `style` value."),
};

// Follows the shape of kFaceCrop, with the search settings for features in place of algorithm,
// confidence and focus. Padding is a factor: if the bounding box of the selected features measures
// 200 by 100 and padding is 0.5, the region grows by 0.5 times 200, so by 100 pixels, in all
// directions.
constexpr BlockAttr kFeatureCrop[] = {
    scalar("fail_gravity", Check::Gravity,
           "Controls placement of the crop if Brunavel does not detect any features in the image. "
           "Directions are relative to the edges of the image being transformed."),
    scalar("feature_radius", Check::Float,
           "The size in pixels of the important features to search for. If identified, two "
           "features never appear closer together than this value, `8.0` by default."),
    scalar("gravity", Check::Gravity,
           "Controls placement of the crop. Directions are relative to the region of interest plus "
           "padding."),
    scalar("height", Check::Int,
           "The height in pixels of the output image relative to the specified `style` value."),
    scalar("max_features", Check::Int,
           "The maximum number of features to identify as important features, `32` by default. The "
           "strongest features are always chosen."),
    scalar(
        "min_feature_quality", Check::Float,
        "Determines the minimum quality level of the feature identified. To consider a feature "
        "important, the feature needs to surpass this value.  Brunavel measures quality on a scale "
        "from `0` for the lowest quality to `1` for the highest quality, `.1` by default."),
    scalar("padding", Check::Float,
           "Adds space around the region of interest. The amount of padding added is directly "
           "related to the size of the bounding box of the selected features. Specifically, the "
           "region of interest is expanded in all directions by the largest dimension of the "
           "bounding box of the selected features multiplied by this value."),
    enumerated(
        "style", kCropStyleValues,
        "Specifies how to crop or scale a crop area for the features identified in the source "
        "image, `fill` by default. The output image resizes to the specified `width` and `height` "
        "values. A value of `crop` performs a raw crop around the features, relative to the "
        "specified `gravity` value.  A value of `fill` scales the crop area to include as much of "
        "the image and features as possible, relative to the specified `width` and `height` "
        "values. A value of `zoom` scales the crop area as small as possible to fit the features, "
        "relative to the specified `width` and `height` values. Allows Variable substitution."),
    scalar("width", Check::Int,
           "The width in pixels of the output image relative to the specified `style` value."),
};

// This crop detects nothing, so it has no fail_gravity and instead requires exactly one
// region_of_interest. That block is the Shape choice, which means the region can be a circle, a
// rectangle or a polygon, and several areas can still be given by choosing union_shape.
constexpr BlockAttr kRegionOfInterestCrop[] = {
    scalar("gravity", Check::Gravity,
           "The placement of the crop area relative to the specified area of interest."),
    scalar("height", Check::Int,
           "The height in pixels of the output image relative to the specified `style` value."),
    nested("region_of_interest", Block::Shape, true, true, ""),
    enumerated(
        "style", kCropStyleValues,
        "Specifies how to crop or scale a crop area for the specified area of interest in the "
        "source image, `zoom` by default. The output image resizes to the specified `width` and "
        "`height` values. A value of `crop` places raw crop around the point of interest, relative "
        "to the specified `gravity` value.  A value of `fill` scales the crop area to include as "
        "much of the image and point of interest as possible, relative to the specified `width` "
        "and `height` values. A value of `zoom` scales the crop area as small as possible to fit "
        "the point of interest, relative to the specified `width` and `height` values."),
    scalar("width", Check::Int,
           "The width in pixels of the output image relative to the specified `style` value."),
};

// The values are signed pixel amounts, where a positive number shrinks a side and a negative one
// expands it. With east at 10 and west at -10, the image loses 10 pixels on the right and gains 10
// transparent ones on the left, so its width stays the same.
constexpr BlockAttr kRelativeCrop[] = {
    scalar("east", Check::Int,
           "The number of pixels to shrink or expand the right side of the image."),
    scalar("north", Check::Int,
           "The number of pixels to shrink or expand the top side of the image."),
    scalar("south", Check::Int,
           "The number of pixels to shrink or expand the bottom side of the image."),
    scalar("west", Check::Int,
           "The number of pixels to shrink or expand the left side of the image."),
};

// Sizes are absolute pixels and use Check::Int; relative factors belong to kScale. Neither side is
// marked required because one alone is enough, and the entry format has no way to say that at
// least one of two attributes is needed.
constexpr BlockAttr kResize[] = {
    enumerated(
        "aspect", kResizeAspectValues,
        "Preserves the aspect ratio. Select `fit` to make the image fit entirely within the "
        "selected width and height. When using `fit`, the resulting image has the largest possible "
        "size for the specified dimensions. Select `fill` to size the image so it both completely "
        "fills the dimensions and has the smallest possible file size. Otherwise `ignore` changes "
        "the original aspect ratio to fit within an arbitrarily shaped rectangle."),
    scalar("height", Check::Int,
           "The height to resize the source image to. Must be set if height is not specified."),
    enumerated("type", kResizeTypeValues,
               "Sets constraints for the image resize. Select `normal` to resize in all cases, "
               "either increasing or decreasing the dimensions. Select `downsize` to ignore this "
               "transformation if the result would be larger than the original. Select `upsize` to "
               "ignore this transformation if the result would be smaller."),
    scalar("width", Check::Int,
           "The width to resize the source image to. Must be set if width is not specified."),
};

// The angle is a float, so fractions of a degree such as 1.5 can be expressed. The sign carries
// the direction.
constexpr BlockAttr kRotate[] = {
    scalar("degrees", Check::Float,
           "The value to rotate the image by. Positive values rotate clockwise, while negative "
           "values rotate counter-clockwise."),
};

// Width and height are factors, not pixels, and so use Check::Float where kResize uses Check::Int.
// A width of 0.5 turns an 800 pixel wide image into one of 400, and the two axes can be scaled by
// different amounts.
constexpr BlockAttr kScale[] = {
    scalar("height", Check::Float,
           "Scaling factor for the input height to determine the output height of the image, where "
           "values between `0` and `1` decrease size. Image dimensions need to be non-zero "
           "positive numbers."),
    scalar("width", Check::Float,
           "Scaling factor for the input width to determine the output width of the image, where "
           "`1` leaves the width unchanged. Values greater than `1` increase the image size. Image "
           "dimensions need to be non-zero positive numbers."),
};

// The amounts are relative to the image, not pixels. An x_shear of 0.25 on an image 400 pixels
// wide slants it by 100 pixels. Both entries are optional because a shear along one axis is valid
// by itself.
constexpr BlockAttr kShear[] = {
    scalar("x_shear", Check::Float,
           "The amount to shear along the x-axis, measured in multiples of the image's width. Must "
           "be set if yShear is not specified."),
    scalar("y_shear", Check::Float,
           "The amount to shear along the y-axis, measured in multiples of the image's height. "
           "Must be set if xShear is not specified."),
};

// Fuzz is a fraction and padding a pixel count, so the checks differ. The padding attributes of
// the face and feature crops are ratios checked as floats, although they share the name.
constexpr BlockAttr kTrim[] = {
    scalar("fuzz", Check::Float,
           "The fuzz tolerance of the trim, a value between `0` and `1` that determines the "
           "acceptable amount of background variation before trimming stops."),
    scalar("padding", Check::Int, "The amount of padding in pixels to add to the trimmed image."),
};

// The flags are independent. Setting both flips the image on each axis, which gives the same
// picture as turning it by 180 degrees.
constexpr BlockAttr kMirror[] = {
    scalar("horizontal", Check::Bool, "Flips the image horizontally."),
    scalar("vertical", Check::Bool, "Flips the image vertically."),
};

// The nested fill_transformation is the full Transformation choice and applies to the fill image
// alone. No post-breakpoint form of this block is registered, since fit_and_fill is absent from
// kTransformationPostNames.
constexpr BlockAttr kFitAndFill[] = {
    nested("fill_transformation", Block::Transformation, true, false, ""),
    scalar("height", Check::Int, "The height value of the resized image."),
    scalar("width", Check::Int, "The width value of the resized image."),
};

// Serves both IfDimension and IfDimensionPost. The branches name the ordinary Transformation
// block, and childOf swaps in the reduced one when the owner is the post form. Each branch is
// single, so several steps have to be wrapped in a compound. With dimension set to width and value
// to 500, a source 300 pixels wide takes the less_than branch.
constexpr BlockAttr kIfDimension[] = {
    nested("default", Block::Transformation, true, false, ""),
    enumerated(
        "dimension", kDimensionValues,
        "The dimension to use to select the transformation, either `height`, `width`, or `both`."),
    nested("equal", Block::Transformation, true, false, ""),
    nested("greater_than", Block::Transformation, true, false, ""),
    nested("less_than", Block::Transformation, true, false, ""),
    scalar("value", Check::Int,
           "The value to compare against the source image dimension. For example, if the image "
           "dimension is less than the value the lessThan transformation is applied."),
};

// Shared by the ordinary and the post form in the same way as kIfDimension. The orientation comes
// from the image itself, so the table needs no attribute for the value to compare, only the
// branches, which are all optional.
constexpr BlockAttr kIfOrientation[] = {
    nested("default", Block::Transformation, true, false, ""),
    nested("landscape", Block::Transformation, true, false, ""),
    nested("portrait", Block::Transformation, true, false, ""),
    nested("square", Block::Transformation, true, false, ""),
};

// The one transformation table whose nested transformations may repeat, which makes it the means
// to put a sequence where a single transformation is expected, such as in a branch of
// if_dimension. It leads back to the Transformation choice, so nesting has no end in the table,
// and code that walks it must not expand children without a limit.
constexpr BlockAttr kCompound[] = {
    nested("transformations", Block::Transformation, false, false, ""),
};

// The transformations are given by name, as a list of strings, and not as nested blocks, because
// their settings arrive with the request. Both attributes are required: the list says what is
// allowed, and query_var is the parameter that carries it.
constexpr BlockAttr kPxQuery[] = {
    textList("allowed_transformations", true,
             "Specifies the transformations that can be applied using the query string parameter."),
    requiredText("query_var", ""),
};

// The center must be given exactly once, while radius is optional as far as the entry goes. The
// center leads straight to PointShape, not to the Shape choice, so no other shape can stand in its
// place.
constexpr BlockAttr kCircleShape[] = {
    nested("center", Block::PointShape, true, true,
           "Defines coordinates for a single point, to help define polygons and rectangles. Each "
           "point may be an object with `x`and `y` members, or a two-element array."),
    scalar("radius", Check::Float, "The radius of the circle measured in pixels."),
};

// Reached in two ways: as a member of the Shape choice, and directly as the center, anchor or
// points of other shapes. A change to this table therefore affects the circle, rectangle and
// polygon as well. Coordinates are floats, so positions between pixels can be given.
constexpr BlockAttr kPointShape[] = {
    scalar("x", Check::Float, "The horizontal position of the point, measured in pixels."),
    scalar("y", Check::Float, "The vertical position of the point, measured in pixels."),
};

// The points list is repeatable and required. The order of the points defines the outline, so they
// must be kept as a sequence and not treated as a set. The starting point need not be repeated at
// the end.
constexpr BlockAttr kPolygonShape[] = {
    nested("points", Block::PointShape, false, true,
           "Series of [PointShapeType](#pointshapetype) objects. The last and first points connect "
           "to close the shape automatically."),
};

// The rectangle grows right and down from its anchor. An anchor at 10, 20 with width 30 and height
// 40 covers 10 to 40 across and 20 to 60 down.
constexpr BlockAttr kRectangleShape[] = {
    nested("anchor", Block::PointShape, true, true, ""),
    scalar("height", Check::Float, "Extends the rectangle down from the `anchor` point."),
    scalar("width", Check::Float, "Extends the rectangle right from the `anchor` point."),
};

// The list leads back to the Shape choice, which contains union_shape, so unions can hold unions.
// As with kCompound, a walk over the children has to stop by itself.
constexpr BlockAttr kUnionShape[] = {
    nested("shapes", Block::Shape, false, true, ""),
};

// The image to append is required, as the block has no effect to describe without it.
// Gravity_priority matters for Center and the diagonals, where gravity alone leaves open which
// axis the image extends. With East the axis is already settled as horizontal.
constexpr BlockAttr kAppend[] = {
    scalar("gravity", Check::Gravity,
           "Specifies where to place the `image` relative to the source image. The available "
           "values represent the eight cardinal directions (`North`, `South`, `East`, `West`, "
           "`NorthEast`, `NorthWest`, `SouthEast`, `SouthWest`) and a `Center` by default."),
    enumerated("gravity_priority", kGravityPriorityValues,
               "Determines the exact placement of the `image` when `gravity` is `Center` or a "
               "diagonal. The value is either `horizontal` or `vertical`. Use `horizontal` to "
               "append an `image` east or west of the source image. This aligns the `image` on the "
               "vertical gravity component, placing `Center` gravity east. Use `vertical` to "
               "append an `image` north or south of the source image. This aligns the `image` on "
               "the horizontal gravity component, placing `Center` gravity south."),
    nested("image", Block::Image, true, true, ""),
    scalar("preserve_minor_dimension", Check::Bool,
           "Whether to preserve the source image's minor dimension, `false` by default. The minor "
           "dimension is the dimension opposite the dimension that the appending `image` is "
           "placed. For example, the dimensions of the source image are 100 &times; 100 pixels. "
           "The dimensions of the appending `image` are 50 &times; 150 pixels. The `gravity` is "
           "set to `East`. This makes the major dimension horizontal and the source image's minor "
           "dimension vertical. To preserve the source image's minor dimension at 100 pixels, the "
           "`preserveMinorDimension` is set to `true`. As a result of the append, the major "
           "dimension expanded with the appended image to 150 pixels. The source image's minor "
           "dimension was maintained at 100 pixels. The total combined dimension of the image is "
           "150 &times; 100 pixels."),
};

// The color goes through scalar with Check::None: twin is on, but the entry sets no rule for the
// form of the color.
constexpr BlockAttr kBackgroundColor[] = {
    scalar("color", Check::None, "The hexadecimal CSS color value for the background."),
};

// A single float, so the strength can be set in fractions of a pixel. Sharpening has an attribute
// of the same name in kUnsharpMask, where it belongs to the mask and not to the result.
constexpr BlockAttr kBlur[] = {
    scalar("sigma", Check::Float,
           "The number of pixels to scatter the original pixel by to create the blur effect. "
           "Resulting images may be larger than the original as pixels at the edge of the image "
           "might scatter outside the image's original dimensions."),
};

// The units differ between entries that look alike. Hue is an angle from 0 to 360, whereas
// hue_tolerance and hue_feather are fractions of the wheel: 0.083 times 360 is about 30 degrees.
// Entering 30 as a tolerance would be far beyond the maximum of 1.0. For hue, lightness and
// saturation alike, the feather begins where the tolerance ends.
constexpr BlockAttr kChromaKey[] = {
    scalar("hue", Check::Float,
           "The hue to remove. Enter the degree of rotation between 0 and 360 degrees around the "
           "color wheel. By default Chroma Key removes a green hue, 120° on the color wheel."),
    scalar(
        "hue_feather", Check::Float,
        "How much additional hue to make semi-transparent beyond the Hue Tolerance. By default Hue "
        "Feather is 0.083 which applies semi-transparency to hues 30° around the Hue Tolerance."),
    scalar("hue_tolerance", Check::Float,
           "How close a color's hue needs to be to the selected hue for it to be changed to fully "
           "transparent. If you enter the maximum value of 1.0 the entire image is made "
           "transparent. By default Hue Tolerance is approximately 0.083 or 8.3% of the color "
           "wheel. This value corresponds to 30° around the specified hue."),
    scalar("lightness_feather", Check::Float,
           "How much additional lightness to make semi-transparent beyond the Lightness Tolerance. "
           "The default value of 0.1 corresponds to 10% away from the tolerated lightness towards "
           "full black or full white."),
    scalar("lightness_tolerance", Check::Float,
           "How much of the lightest part and darkest part of a color to preserve. For example, "
           "you can space this value out from the middle (i.e. 0.5 lightness or full color) to "
           "help preserve the splash lighting impact in the image. You can define how close the "
           "color needs to be to the full color to remove it from your image. The default value of "
           "0.75 means that a colour must be within 75% of the full color to full white or full "
           "black for full removal."),
    scalar("saturation_feather", Check::Float,
           "How much additional saturation to make semi-transparent beyond the Saturation "
           "Tolerance. By default Saturation Feather is 0.1 which applies semi-transparency to "
           "hues 10% below the saturationTolerance."),
    scalar("saturation_tolerance", Check::Float,
           "How close a color's saturation needs to be to full saturation for it to be changed to "
           "fully transparent. For example, you can define how green the color needs to be to "
           "remove it from your image. The default value of 0.75 means that a color must be within "
           "75% of full saturation in order to be made fully transparent."),
};

// Serves both Composite and CompositePost. The required image names the ordinary Image choice, and
// childOf turns it into ImagePost for the post form. Scale is relative to the source and not to
// the applied image: a scale of 0.2 with scale_dimension set to width makes the applied image 200
// pixels wide on a source 1000 wide. Positions are whole pixels.
constexpr BlockAttr kComposite[] = {
    scalar(
        "gravity", Check::Gravity,
        "Compass direction indicating the corner or edge of the base image to place the applied "
        "image. Use Horizontal and Vertical Offset to adjust the applied image's gravity position"),
    nested("image", Block::Image, true, true, ""),
    enumerated("placement", kPlacementValues,
               "Place applied image on top of or underneath the base image. Watermarks are usually "
               "applied over. Backgrounds are usually applied under."),
    scalar("scale", Check::Float,
           "A multiplier to resize the applied image relative to the source image and preserve "
           "aspect ratio, 1 by default. Set the `scaleDimension` to calculate the `scale` from the "
           "source image's width or height."),
    enumerated("scale_dimension", kScaleDimensionValues,
               "The dimension, either `width` or `height`, of the source image to scale."),
    scalar("x_position", Check::Int, "The x-axis position of the image to apply."),
    scalar("y_position", Check::Int, "The y-axis position of the image to apply."),
};

// Both settings have 0 as the neutral value, unlike the multipliers in kHsl and kHsv, where 1 is
// neutral. Values outside the range are clamped, according to the descriptions, so 1.5 acts like
// 1.0; the entries therefore ask only for a float.
constexpr BlockAttr kContrast[] = {
    scalar("brightness", Check::Float,
           "Adjusts the brightness of the image. Positive values increase brightness and negative "
           "values decrease brightness. A value of  `1` produces a white image. A value of  `-1` "
           "produces a black image. The default value is `0`, which leaves the image unchanged. "
           "The acceptable value range is `-1.0` to `1.0`. Values outside of the acceptable range "
           "clamp to this range."),
    scalar("contrast", Check::Float,
           "Adjusts the contrast of the image. Expressed as a range from `-1` to `1`, positive "
           "values increase contrast, negative values decrease it, while `0` leaves the image "
           "unchanged. Values outside of the `-1` to `1` range clamp to this range."),
};

// Density and seed are integers because they are a number of points and a starting number, while
// chaos and power are continuous. Without a fixed seed the same policy gives different pictures
// over time, so a repeatable result depends on setting it.
constexpr BlockAttr kGoop[] = {
    scalar(
        "chaos", Check::Float,
        "Specifies the greatest distance control points may move from their original position. A "
        "value of `1.0` shifts control points over as far as the next one in the original grid. A "
        "value of `0.0` leaves the image unchanged. Values under `0.5` work better for subtle "
        "distortions, otherwise control points may pass each other and cause a twisting effect."),
    scalar("density", Check::Int,
           "Controls the density of control points used to distort the image. The largest "
           "dimension of the input image is divided up to fit this number of control points. A "
           "grid of points is extended on the smaller dimension such that each row and column of "
           "control points is equidistant from each adjacent row or column. This parameter "
           "strongly affects transformation performance. Be careful choosing values above the "
           "default if you expect to transform medium to large size images."),
    scalar("power", Check::Float,
           "By default, the distortion algorithm relies on inverse squares to calculate distance "
           "but this allows you to change the exponent. You shouldnt need to vary the default "
           "value of `2.0`."),
    scalar(
        "seed", Check::Int,
        "Specifies your own `seed` value as an alternative to the default, which is subject to "
        "variability. This allows for reproducible and deterministic distortions. If all "
        "parameters are kept equal and a constant seed is used, `Goop` distorts an input image "
        "consistently over many transformations. By default, this value is set to the current "
        "Epoch Time measured in milliseconds, which provides inconsistent transformation output."),
};

// The type is optional, since the algorithm has a default. An empty grayscale block is therefore
// meaningful and must not be dropped as if it had not been set.
constexpr BlockAttr kGrayscale[] = {
    enumerated("type", kGrayscaleTypeValues,
               "The algorithm used to transform colors to grays, either `Brightness`, `Lightness`, "
               "`Rec601`, or the default `Rec709`."),
};

// Hue is added as an angle, while lightness and saturation multiply. That makes 0 the neutral hue
// but 1.0 the neutral value for the other two; a saturation of 0 removes the color instead of
// leaving it alone.
constexpr BlockAttr kHsl[] = {
    scalar("hue", Check::Float,
           "The number of degrees to rotate colors around the color wheel, `0` by default."),
    scalar(
        "lightness", Check::Float,
        "A multiplier to adjust the lightness of colors in the image. Note that lightness is "
        "distinct from brightness. For example, reducing the lightness of a light green might give "
        "you a lime green whereas reducing the brightness of a light green might give you a darker "
        "shade of the same green. Values less than `1.0` decrease the lightness of colors in the "
        "image. Values greater than `1.0` increase the lightness of colors in the image."),
    scalar("saturation", Check::Float,
           "A multiplier to adjust the saturation of colors in the image. Values less than `1.0` "
           "decrease saturation and values greater than `1.0` increase the saturation. A value of "
           "`0.0` removes all color from the image."),
};

// Has value where kHsl has lightness; hue and saturation follow the same rules in both tables.
// Because value multiplies, a 0 there is not neutral and differs from leaving the attribute out.
constexpr BlockAttr kHsv[] = {
    scalar("hue", Check::Float,
           "The number of degrees to rotate colors around the color wheel, `0.0` by default."),
    scalar("saturation", Check::Float,
           "A multiplier to adjust the saturation of colors in the image. Values less than `1.0` "
           "decrease saturation and values greater than `1.0` increase the saturation. A value of "
           "`0.0` removes all color from the image."),
    scalar("value", Check::Float,
           "A multiplier to adjust the lightness or darkness of the images base color. Values less "
           "than 1.0 decrease the base colors in the image, making them appear darker. Values "
           "greater than 1.0 increase the base colors in the image, making them appear lighter."),
};

// An upper bound on the palette and not a target, so an image that already has fewer colors stays
// within it.
constexpr BlockAttr kMaxColors[] = {
    scalar("colors", Check::Int,
           "The value representing the maximum number of colors to use with the source image."),
};

// The hue is absolute, in contrast to kHsl, where it is a rotation. A value of 120 here gives
// every color the hue 120, whereas in hsl it would move a color at 200 to 320.
constexpr BlockAttr kMonoHue[] = {
    scalar("hue", Check::Float,
           "Specify a hue by indicating the degree of rotation between 0 and 360 degrees around "
           "the color wheel. By default Mono Hue applies a red hue, 0.0 on the color wheel."),
};

// The neutral value is 1. Larger values are meaningful for images that are already partly
// transparent, so the scale must not be cut off at 1.
constexpr BlockAttr kOpacity[] = {
    scalar("opacity", Check::Float,
           "Represents alpha values on a scale of `0` to `1`. Values below `1` increase "
           "transparency, and `0` is invisible. For images that have some transparency, values "
           "above `1` increase the opacity of the transparent portions."),
};

// Tolerance and feather work outward from the chosen color: up to the tolerance pixels become
// fully transparent, and in the feather range beyond it they become semi-transparent. A feather of
// 0 leaves a hard edge.
constexpr BlockAttr kRemoveColor[] = {
    scalar("color", Check::None, "The hexadecimal CSS color value to remove."),
    scalar("feather", Check::Float,
           "The RemoveColor transformation may create a hard edge around an image. To minimize "
           "these hard edges and make the removal of the color more gradual in appearance, use the "
           "Feather option. This option allows you to extend the color removal beyond the "
           "specified Tolerance. The pixels in this extended tolerance become semi-transparent - "
           "creating a softer edge.  The first realtime request for an image using the feather "
           "option may result in a slow transformation time. Subsequent requests are not impacted "
           "as they are served directly out of cache."),
    scalar("tolerance", Check::Float,
           "The Tolerance option defines how close the color needs to be to the selected color "
           "before it's changed to fully transparent. Set the Tolerance to 0.0 to remove only the "
           "exact color specified."),
};

// The three settings act on different things: sigma sets the size of the details, threshold
// decides which changes count as details, and gain sets how strongly those are emphasized.
constexpr BlockAttr kUnsharpMask[] = {
    scalar("gain", Check::Float,
           "Set how much emphasis the filter applies to details. Higher values increase apparent "
           "sharpness of details."),
    scalar("sigma", Check::Float,
           "The standard deviation of the Gaussian distribution used in the in unsharp mask, "
           "measured in pixels, `1.0` by default. High values emphasize large details and low "
           "values emphasize small details."),
    scalar("threshold", Check::Float,
           "Set the minimum change required to include a detail in the filter. Higher values "
           "discard more changes."),
};

// Serves BoxImage and BoxImagePost. The nested transformation applies to the box before it is used
// in a composite or append, not to the image the box is placed on, and it switches to the reduced
// set under the post form.
constexpr BlockAttr kBoxImage[] = {
    scalar("color", Check::None,
           "The fill color of the box, not the edge of the box. The API supports hexadecimal "
           "representation and CSS hexadecimal color values."),
    scalar("height", Check::Int, "The height of the box in pixels."),
    nested("transformation", Block::Transformation, true, false, ""),
    scalar("width", Check::Int, "The width of the box in pixels."),
};

// Serves CircleImage and CircleImagePost, with the nested transformation resolved by childOf in
// the same way as for the box. The diameter fixes both sides of the picture, since the circle
// touches all four edges.
constexpr BlockAttr kCircleImage[] = {
    scalar("color", Check::None,
           "The fill color of the circle. The API supports hexadecimal representation and CSS "
           "hexadecimal color values."),
    scalar("diameter", Check::Int,
           "The diameter of the circle. The diameter will be the width and the height of the image "
           "in pixels."),
    nested("transformation", Block::Transformation, true, false, ""),
    scalar("width", Check::Int, "The width of the box in pixels."),
};

// Serves TextImage and TextImagePost. Size is given in pixels but stroke_size in points, so the
// two numbers cannot be compared directly. The free-text entries use Check::None and still carry
// twin.
constexpr BlockAttr kTextImage[] = {
    scalar("fill", Check::None, "The main fill color of the text."),
    scalar("size", Check::Float, "The size in pixels to render the text."),
    scalar("stroke", Check::None, "The color for the outline of the text."),
    scalar("stroke_size", Check::Float, "The thickness in points for the outline of the text."),
    scalar("text", Check::None, "The line of text to render."),
    nested("transformation", Block::Transformation, true, false, ""),
    scalar("typeface", Check::None,
           "The font family to apply to the text image. This may be a URL to a TrueType or WOFF "
           "(v1) typeface, or a string that refers to one of the standard built-in browser fonts."),
};

// Serves UrlImage and UrlImagePost. No attribute here is marked required, the URL included, so the
// entries do not enforce its presence.
constexpr BlockAttr kUrlImage[] = {
    nested("transformation", Block::Transformation, true, false, ""),
    scalar("url", Check::None, "The URL of the image."),
};

// The choice of all transformations, and the source from which kTransformationPost is built.
// Member names are lookup keys: renaming one here requires the same change in
// kTransformationPostNames if it is listed there, or its slot in the reduced table stays empty. A
// new member also needs its block registered in kBlocks. The order is not strictly alphabetical,
// as px_query stands before max_colors, so the table should not be sorted on the assumption that
// it is.
constexpr BlockAttr kTransformation[] = {
    member("append", Block::Append,
           "Places a specified `image` beside the source image. The API places the `image` on a "
           "major dimension, then aligns it on the minor dimension. Transparent pixels fill any "
           "area not covered by either image."),
    member("aspect_crop", Block::AspectCrop,
           "Lets you change the height or width of an image (either by cropping or expanding the "
           "area) to an aspect ratio of your choosing."),
    member("background_color", Block::BackgroundColor,
           "Places a transparent image on a set background color. Color is specified in the "
           "typical CSS hexadecimal format."),
    member("blur", Block::Blur, "Applies a Gaussian blur to the image."),
    member("chroma_key", Block::ChromaKey,
           "Changes any color in an image within the specified volume of the HSL colorspace to "
           "transparent or semitransparent. This transformation applies a 'green screen' technique "
           "commonly used to isolate and remove background colors."),
    member(
        "composite", Block::Composite,
        "Applies another image to the source image, either as an overlay or an underlay. The image "
        "that's underneath is visible in areas that are beyond the edges of the top image or that "
        "are less than 100% opaque. A common use of an overlay composite is to add a watermark."),
    member("compound", Block::Compound, ""),
    member("contrast", Block::Contrast, "Adjusts both the contrast and brightness of an image."),
    member("crop", Block::Crop, "Crops an image."),
    member("face_crop", Block::FaceCrop,
           "Applies a method to detect faces in the source image and applies the rectangular crop "
           "on either the `biggest` face or `all` of the faces detected. Brunavel tries to "
           "preserve faces in the image instead of using specified crop coordinates."),
    member("feature_crop", Block::FeatureCrop,
           "Identifies prominent features of the source image, then crops around as many of these "
           "features as possible relative to the specified `width` and `height` values."),
    member("fit_and_fill", Block::FitAndFill,
           "Resizes an image to fit within a specific size box and then uses a fill of that same "
           "image to cover any transparent space at the edges. By default the fill image has a "
           "Blur transformation with a sigma value of 8 applied, but the transformation can be "
           "customized using the fillTransformation parameter."),
    member("goop", Block::Goop,
           "Distorts an image by randomly repositioning a set of control points along a specified "
           "grid. The transformed image appears _goopy_. Adjust the density of the grid and the "
           "degree of randomity. You can use this transformation to create watermarks for use in "
           "security."),
    member("grayscale", Block::Grayscale, "Restricts image color to shades of gray only."),
    member("hsl", Block::Hsl,
           "Adjusts the hue, saturation, and lightness (HSL) of an image. Hue is the number of "
           "degrees that colors rotate around the color wheel. Saturation is a multiplier to "
           "increase or decrease color saturation. Lightness is a multiplier to increase or "
           "decrease the lightness of an image. Other transformations can also affect color, such "
           "as `Grayscale` and `MaxColors`. If youre using more than one, consider the order to "
           "apply them for the desired results."),
    member("hsv", Block::Hsv,
           "Identical to HSL except it replaces `lightness` with `value`. For example, if you "
           "reduce the `lightness` of a light green, almost white, image, the color turns a "
           "vibrant green. Reducing the `value` turns the image a darker color, close to grey. "
           "This happens because the original image color is very close to white."),
    member("if_dimension", Block::IfDimension, ""),
    member("if_orientation", Block::IfOrientation, ""),
    member("px_query", Block::PxQuery,
           "Apply artistic transformations to images quickly and dynamically by specifying "
           "transformations with a query string appendedto the image URL."),
    member("max_colors", Block::MaxColors,
           "Set the maximum number of colors in the images palette. Reducing the number of colors "
           "in an image can help to reduce file size."),
    member("mirror", Block::Mirror, "Flips an image horizontally, vertically, or both."),
    member("mono_hue", Block::MonoHue,
           "Allows you to set all hues in an image to a single specified hue of your choosing. "
           "Mono Hue maintains the original color’s lightness and saturation but sets the hue to "
           "that of the specified value. This has the effect of making the image shades of the "
           "specified hue."),
    member("opacity", Block::Opacity,
           "Adjusts the level of transparency of an image. Use this transformation to make an "
           "image more or less transparent."),
    member("region_of_interest_crop", Block::RegionOfInterestCrop,
           "Crops to a region around a specified area of interest relative to the specified "
           "`width` and `height` values."),
    member("relative_crop", Block::RelativeCrop,
           "Shrinks or expands an image relative to the image's specified dimensions. Brunavel "
           "fills the expanded areas with transparency. Positive values shrink the side, while "
           "negative values expand it."),
    member("remove_color", Block::RemoveColor,
           "Removes a specified color from an image and replaces it with transparent pixels. This "
           "transformation is ideal for removing solid background colors from product images "
           "photographed on clean, consistent backgrounds without any shadows."),
    member("resize", Block::Resize,
           "Resizes an image to a particular, absolute dimension. If you don't enter a `width` or "
           "a `height`, the image is resized with the `fit` aspect preservation mode, which "
           "selects a value for the missing dimension that preserves the image's aspect."),
    member("rotate", Block::Rotate,
           "Rotate the image around its center by indicating the degrees of rotation."),
    member("scale", Block::Scale,
           "Changes the image's size to different dimensions relative to its starting size."),
    member("shear", Block::Shear,
           "Slants an image into a parallelogram, as a percent of the starting dimension as "
           "represented in decimal format. You need to specify at least one axis property. "
           "Transparent pixels fill empty areas around the sheared image as needed, so it's often "
           "useful to use a `BackgroundColor` transformation for these areas."),
    member("trim", Block::Trim,
           "Automatically crops uniform backgrounds from the edges of an image."),
    member("unsharp_mask", Block::UnsharpMask,
           "Emphasizes edges and details in source images without distorting the colors. Although "
           "this effect is often referred to as _sharpening_ an image, it actually creates a "
           "blurred, inverted copy of the image known as an unsharp mask. Brunavel combines the "
           "unsharp mask with the source image to create an image perceived as clearer."),
};

// The choice of image sources for composite and append. It is also the source of kImagePost, so a
// new kind of image needs an entry in kImagePostNames and a case in postTwin if it is to be usable
// after the breakpoints.
constexpr BlockAttr kImage[] = {
    member("box_image", Block::BoxImage,
           "A rectangular box, with a specified color and applied transformation."),
    member("circle_image", Block::CircleImage,
           "A rectangular box, with a specified color and applied transformation."),
    member("text_image", Block::TextImage,
           "A snippet of text. Defines font family and size, fill color, and outline stroke width "
           "and color."),
    member("url_image", Block::UrlImage, "An image loaded from a URL."),
};

// The choice of shapes for a region of interest and for unions. It has no post form, because the
// crop that leads to it is not offered after the breakpoints.
constexpr BlockAttr kShape[] = {
    member("circle_shape", Block::CircleShape,
           "Defines a circle with a specified `radius` from its `center` point."),
    member("point_shape", Block::PointShape, ""),
    member("polygon_shape", Block::PolygonShape,
           "Defines a polygon from a series of connected points."),
    member("rectangle_shape", Block::RectangleShape,
           "Defines a rectangle's `width` and `height` relative to an `anchor` point at the top "
           "left corner."),
    member("union_shape", Block::UnionShape,
           "Identifies a combined shape based on a set of other shapes. You can use a full JSON "
           "object to represent a union or an array of shapes that describe it."),
};

// The post-breakpoint elements offer the members of their main element named here, with the
// same descriptions, and hold the post-breakpoint twins where a member nests others.
constexpr Block postTwin(Block b) {
  // Only blocks whose own attributes nest transformations or images need a case here. Their post
  // twin uses the same attribute table but carries the post flag, and that flag makes childOf keep
  // the deeper levels in the reduced set.
  switch (b) {
    // A composite nests an image, and that image can nest a transformation. Without this case the
    // full set of transformations would be reachable again through the applied image.
    case Block::Composite:
      return Block::CompositePost;
    // Compound holds a list of transformations directly, so without its twin a crop could be
    // wrapped in a compound and slip into the post-breakpoint part.
    case Block::Compound:
      return Block::CompoundPost;
    // Both conditional blocks are mapped for their branches, each of which holds a transformation.
    case Block::IfDimension:
      return Block::IfDimensionPost;
    case Block::IfOrientation:
      return Block::IfOrientationPost;
    // The image kinds are mapped because each of them has an optional nested transformation. These
    // cases serve kImagePost, whereas the ones above serve kTransformationPost.
    case Block::BoxImage:
      return Block::BoxImagePost;
    case Block::CircleImage:
      return Block::CircleImagePost;
    case Block::TextImage:
      return Block::TextImagePost;
    case Block::UrlImage:
      return Block::UrlImagePost;
    // Blocks without such nesting, like Blur or Hsl, are shared by both forms. Append and
    // FitAndFill would also land here unchanged although they nest others, so offering one of them
    // after the breakpoints takes a post block and a case of its own, not just a name in the list.
    default:
      return b;
  }
}

// Copies the named entries out of a main table. Taking both arrays by reference lets the compiler
// deduce their lengths, so the result has exactly one slot per name and needs no size written by
// hand. It returns std::array because a built-in array cannot be returned. The result follows the
// order of the names, not that of the main table.
template <size_t N, size_t M>
constexpr std::array<BlockAttr, N> postMembers(const BlockAttr (&main)[M],
                                               const std::string_view (&names)[N]) {
  // Every slot starts as a default entry. A name that matches nothing in the main table leaves its
  // slot that way, with no compile error, so a misspelled name shows up as an entry without a
  // name.
  std::array<BlockAttr, N> out{};
  // Each name scans the whole main table. The cost does not matter at run time, as the results are
  // stored in constexpr variables and computed during compilation.
  for (size_t i = 0; i < N; ++i) {
    for (const BlockAttr& m : main) {
      // The scan does not stop at a match, so if the main table held the same name twice, the
      // later entry would win. Names therefore have to be unique within a main table.
      if (m.name != names[i]) continue;
      // The whole entry is copied first, which keeps the description and flags in step with the
      // main table, and then only the child is replaced. For "composite" the copy arrives with
      // Block::Composite and leaves with Block::CompositePost; for "blur" the child stays
      // Block::Blur. Reversing the two assignments would overwrite the twin.
      out[i] = m;
      out[i].child = postTwin(m.child);
    }
  }
  // The entries hold views into string literals and static lists, so copying the array out does
  // not copy or shorten the life of any text.
  return out;
}

// The transformations allowed after the breakpoints. The crops, resize, scale, rotate, shear,
// trim, append, fit_and_fill and px_query are left out. Each name has to match an entry of
// kTransformation letter by letter.
constexpr std::string_view kTransformationPostNames[] = {
    "background_color", "blur",           "chroma_key",  "composite", "compound",
    "contrast",         "goop",           "grayscale",   "hsl",       "hsv",
    "if_dimension",     "if_orientation", "max_colors",  "mirror",    "mono_hue",
    "opacity",          "remove_color",   "unsharp_mask"};
// Must be a named object at namespace scope, since kBlocks keeps a span to it. Passing the result
// of postMembers straight to the registration would leave that span pointing at a temporary.
constexpr auto kTransformationPost = postMembers(kTransformation, kTransformationPostNames);

// Lists every member of kImage, so nothing is filtered out here. The table is still built
// separately because the children have to become their post twins.
constexpr std::string_view kImagePostNames[] = {"box_image", "circle_image", "text_image",
                                                "url_image"};
// For example, box_image arrives with child BoxImage and is stored with BoxImagePost. That block
// uses kBoxImage with the post flag, so its transformation resolves to TransformationPost.
constexpr auto kImagePost = postMembers(kImage, kImagePostNames);

// The table is indexed by the numeric value of Block, so lookup is a plain array access and the
// order of the registrations below is free. This relies on Block::Count being larger than every
// other enumerator. The lambda is called on the spot so that the array can be filled by statements
// and still be constexpr.
constexpr std::array<BlockDef, static_cast<size_t>(Block::Count)> kBlocks = [] {
  // Blocks that are not registered below keep an empty definition, with no name and no attributes.
  // The compiler does not point this out, so a new enumerator needs its own registration.
  std::array<BlockDef, static_cast<size_t>(Block::Count)> t{};
  // Accepts built-in arrays and std::array alike through the span. Dispatch marks a block whose
  // attributes are alternatives, and post marks one whose children have to be switched by childOf.
  // TransformationPost and ImagePost set dispatch but not post, as postMembers has already
  // replaced their children. The names are not unique, since "policy" and "output" each occur
  // twice, so a block must be identified by its enum value.
  auto set = [&t](Block b, std::string_view name, std::span<const BlockAttr> attrs,
                  bool dispatch = false, bool post = false) {
    // The braces fill BlockDef in member order, so the two bools must stay in the order dispatch,
    // post. Registering a block a second time replaces the first definition without notice.
    t[static_cast<size_t>(b)] = {name, attrs, dispatch, post};
  };
  set(Block::PolicyImage, "policy", kPolicyImage);
  set(Block::PolicyVideo, "policy", kPolicyVideo);
  set(Block::Breakpoints, "breakpoints", kBreakpoints);
  set(Block::OutputImage, "output", kOutputImage);
  set(Block::OutputVideo, "output", kOutputVideo);
  set(Block::Variable, "variables", kVariable);
  set(Block::EnumOption, "enum_options", kEnumOption);
  set(Block::Transformation, "transformation", kTransformation, true);
  set(Block::TransformationPost, "transformation (post)", kTransformationPost, true);
  set(Block::Image, "image", kImage, true);
  set(Block::ImagePost, "image (post)", kImagePost, true);
  set(Block::Shape, "shape", kShape, true);
  set(Block::Append, "append", kAppend);
  set(Block::AspectCrop, "aspect_crop", kAspectCrop);
  set(Block::BackgroundColor, "background_color", kBackgroundColor);
  set(Block::Blur, "blur", kBlur);
  set(Block::ChromaKey, "chroma_key", kChromaKey);
  set(Block::Composite, "composite", kComposite);
  set(Block::CompositePost, "composite (post)", kComposite, false, true);
  set(Block::Compound, "compound", kCompound);
  set(Block::CompoundPost, "compound (post)", kCompound, false, true);
  set(Block::Contrast, "contrast", kContrast);
  set(Block::Crop, "crop", kCrop);
  set(Block::FaceCrop, "face_crop", kFaceCrop);
  set(Block::FeatureCrop, "feature_crop", kFeatureCrop);
  set(Block::FitAndFill, "fit_and_fill", kFitAndFill);
  set(Block::Goop, "goop", kGoop);
  set(Block::Grayscale, "grayscale", kGrayscale);
  set(Block::Hsl, "hsl", kHsl);
  set(Block::Hsv, "hsv", kHsv);
  set(Block::IfDimension, "if_dimension", kIfDimension);
  set(Block::IfDimensionPost, "if_dimension (post)", kIfDimension, false, true);
  set(Block::IfOrientation, "if_orientation", kIfOrientation);
  set(Block::IfOrientationPost, "if_orientation (post)", kIfOrientation, false, true);
  set(Block::PxQuery, "px_query", kPxQuery);
  set(Block::MaxColors, "max_colors", kMaxColors);
  set(Block::Mirror, "mirror", kMirror);
  set(Block::MonoHue, "mono_hue", kMonoHue);
  set(Block::Opacity, "opacity", kOpacity);
  set(Block::RegionOfInterestCrop, "region_of_interest_crop", kRegionOfInterestCrop);
  set(Block::RelativeCrop, "relative_crop", kRelativeCrop);
  set(Block::RemoveColor, "remove_color", kRemoveColor);
  set(Block::Resize, "resize", kResize);
  set(Block::Rotate, "rotate", kRotate);
  set(Block::Scale, "scale", kScale);
  set(Block::Shear, "shear", kShear);
  set(Block::Trim, "trim", kTrim);
  set(Block::UnsharpMask, "unsharp_mask", kUnsharpMask);
  set(Block::BoxImage, "box_image", kBoxImage);
  set(Block::BoxImagePost, "box_image (post)", kBoxImage, false, true);
  set(Block::CircleImage, "circle_image", kCircleImage);
  set(Block::CircleImagePost, "circle_image (post)", kCircleImage, false, true);
  set(Block::TextImage, "text_image", kTextImage);
  set(Block::TextImagePost, "text_image (post)", kTextImage, false, true);
  set(Block::UrlImage, "url_image", kUrlImage);
  set(Block::UrlImagePost, "url_image (post)", kUrlImage, false, true);
  set(Block::CircleShape, "circle_shape", kCircleShape);
  set(Block::PointShape, "point_shape", kPointShape);
  set(Block::PolygonShape, "polygon_shape", kPolygonShape);
  set(Block::RectangleShape, "rectangle_shape", kRectangleShape);
  set(Block::UnionShape, "union_shape", kUnionShape);
  // The returned array holds spans to the tables above and not copies of them, which is why those
  // tables are namespace-scope constants that last as long as the program.
  return t;
}();

}  // namespace

// Returns a reference into the constant table, so callers may keep it for the life of the program
// and must not free it. As the table is initialized at compile time, it can be read even while
// other static objects are being constructed.
const BlockDef& blockDef(Block b) {
  // The index is not checked. The argument must be a real block; Block::Count is the size of the
  // table and would lie one past its end.
  return kBlocks[static_cast<size_t>(b)];
}

// Gives the block that really applies to a nested attribute, seen from its owner. The same entry
// can have two answers: transformation in kBoxImage leads to Transformation when the owner is
// BoxImage, and to TransformationPost when it is BoxImagePost. The attribute must belong to the
// given owner, since the function does not verify it.
Block childOf(const BlockDef& owner, const BlockAttr& attr) {
  // Covers ordinary blocks and also the reduced choices themselves, whose entries already name the
  // post twins.
  if (!owner.post) return attr.child;
  // Two cases are enough here, because the tables registered with the post flag nest only
  // Transformation and Image. The individual twins, such as CompositePost, are set earlier by
  // postTwin.
  switch (attr.child) {
    // Keeps a nested level within the reduced set. A compound used after the breakpoints leads to
    // TransformationPost, whose own compound member is again CompoundPost, so the restriction
    // holds at any depth.
    case Block::Transformation:
      return Block::TransformationPost;
    // Reached through the image of CompositePost. ImagePost then leads to post forms such as
    // UrlImagePost, and their transformation comes back through the case above.
    case Block::Image:
      return Block::ImagePost;
    // Attributes that do not nest a block also end up here, so the result means something only for
    // entries of kind AttrKind::Blocks.
    default:
      return attr.child;
  }
}

}  // namespace providers::imaging
