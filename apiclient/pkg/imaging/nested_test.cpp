// The families and the records that nest: polymorphic decoding, field-order writing and the
// nested checks.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "apiclient/pkg/imaging/imaging.h"

namespace imaging {
namespace {

// A null error gives the empty text, so a table can state success as "" and compare it like a
// failure text.
std::string errorText(const base::error& err) {
  return err ? err->Text() : "";
}

// Every transformation kind of both lists, each nested kind holding others, every image type and
// every shape; keys in the order written, texts escaped as written.
const std::string kEveryKind = R"({
  "breakpoints": {"widths": [320, 1280]},
  "hosts": ["a.example.com"],
  "output": {"perceptualQuality": "high"},
  "postBreakpointTransformations": [
    {"color": "#ffffff", "transformation": "BackgroundColor"},
    {"sigma": {"var": "sigma"}, "transformation": "Blur"},
    {"hue": 180, "hueFeather": 0.5, "hueTolerance": 0.25, "lightnessFeather": 0.1,
     "lightnessTolerance": 0.2, "saturationFeather": 0.3, "saturationTolerance": 0.4,
     "transformation": "ChromaKey"},
    {"gravity": "SouthEast",
     "image": {"color": "#000000", "height": 20,
               "transformation": {"default": {"transformation": "Grayscale"},
                                  "landscape": {"transformation": "Compound", "transformations": [
                                    {"transformation": "Mirror", "vertical": true}]},
                                  "transformation": "IfOrientation"},
               "type": "Box", "width": 30},
     "placement": "Under", "scale": 0.5, "scaleDimension": "height",
     "transformation": "Composite", "xPosition": 1, "yPosition": {"var": "y"}},
    {"image": {"color": "#ff0000", "diameter": 8, "type": "Circle", "width": 8},
     "transformation": "Composite"},
    {"image": {"fill": "#00ff00", "size": 12, "stroke": "#000000", "strokeSize": 1.5,
               "text": {"var": "caption"}, "type": "Text", "typeface": "Sans"},
     "transformation": "Composite"},
    {"image": {"transformation": {"opacity": 0.5, "transformation": "Opacity"},
               "url": "https://a.example.com/mark.png"},
     "transformation": "Composite"},
    {"transformation": "Compound", "transformations": [
      {"contrast": 0.5, "transformation": "Contrast"},
      {"transformation": "Compound"}]},
    {"brightness": 0.1, "contrast": 0.2, "transformation": "Contrast"},
    {"chaos": 0.3, "density": 100, "power": 0.5, "seed": 7, "transformation": "Goop"},
    {"transformation": "Grayscale", "type": "Rec709"},
    {"hue": 10, "lightness": 1.1, "saturation": 0.9, "transformation": "HSL"},
    {"hue": 20, "saturation": 1.2, "transformation": "HSV", "value": 0.8},
    {"default": {"transformation": "UnsharpMask"}, "dimension": "both",
     "equal": {"hue": 5, "transformation": "MonoHue"},
     "greaterThan": {"default": {"transformation": "Blur"}, "transformation": "IfDimension",
                     "value": 10},
     "lessThan": {"colors": 16, "transformation": "MaxColors"},
     "transformation": "IfDimension", "value": {"var": "w"}},
    {"default": {"transformation": "Blur"}, "portrait": {"transformation": "Goop"},
     "square": {"transformation": "HSV"}, "transformation": "IfOrientation"},
    {"colors": 256, "transformation": "MaxColors"},
    {"horizontal": true, "transformation": "Mirror", "vertical": false},
    {"hue": 90, "transformation": "MonoHue"},
    {"opacity": 0.75, "transformation": "Opacity"},
    {"color": "#123456", "feather": 0.1, "tolerance": 0.2, "transformation": "RemoveColor"},
    {"gain": 2, "sigma": 1, "threshold": 0.05, "transformation": "UnsharpMask"}
  ],
  "rolloutDuration": 3600,
  "transformations": [
    {"gravity": "East", "gravityPriority": "vertical",
     "image": {"color": "#ffffff", "height": 10,
               "transformation": {"default": {"transformation": "Blur"},
                                  "transformation": "IfDimension", "value": 100},
               "type": "box", "width": 10},
     "preserveMinorDimension": true, "transformation": "Append"},
    {"allowExpansion": true, "height": 9, "transformation": "AspectCrop", "width": 16,
     "xPosition": 0.5, "yPosition": 0.5},
    {"color": {"var": "bg"}, "transformation": "BackgroundColor"},
    {"sigma": 2, "transformation": "Blur"},
    {"hue": 120, "transformation": "ChromaKey"},
    {"gravity": "Center",
     "image": {"fill": "#ffffff", "text": "Hello \u0026 \u003cwelcome\u003e",
               "transformation": {"transformation": "Compound", "transformations": [
                 {"degrees": 15, "transformation": "Rotate"},
                 {"default": {"transformation": "Trim"}, "transformation": "IfOrientation"}]},
               "type": "Text"},
     "placement": "Over", "transformation": "Composite"},
    {"image": {"diameter": {"var": "d"}, "type": "Circle"}, "transformation": "Composite"},
    {"image": {"url": "https://a.example.com/{path}"}, "transformation": "Composite"},
    {"transformation": "Compound", "transformations": [
      {"height": 10, "transformation": "Crop", "width": 10},
      {"transformation": "Compound", "transformations": [
        {"fillTransformation": {"transformation": "Compound", "transformations": [
           {"sigma": 4, "transformation": "Blur"}]},
         "height": 100, "transformation": "FitAndFill", "width": 200}]}]},
    {"brightness": -0.5, "transformation": "Contrast"},
    {"allowExpansion": {"var": "grow"}, "gravity": "NorthWest", "height": 200,
     "transformation": "Crop", "width": {"var": "w"}, "xPosition": 5, "yPosition": 6},
    {"algorithm": "dnn", "confidence": 0.5, "failGravity": "South", "focus": "allFaces",
     "gravity": "North", "height": 300, "padding": 0.1, "style": "zoom",
     "transformation": "FaceCrop", "width": 300},
    {"failGravity": "West", "featureRadius": 8, "gravity": "NorthEast", "height": 100,
     "maxFeatures": 32, "minFeatureQuality": 0.1, "padding": 0, "style": "fill",
     "transformation": "FeatureCrop", "width": 100},
    {"fillTransformation": {"default": {"transformation": "Blur"},
                            "landscape": {"fillTransformation": {"transformation": "Blur"},
                                          "height": 1, "transformation": "FitAndFill",
                                          "width": 1},
                            "transformation": "IfOrientation"},
     "height": 480, "transformation": "FitAndFill", "width": 640},
    {"transformation": "Goop"},
    {"transformation": "Grayscale"},
    {"hue": 1, "transformation": "HSL"},
    {"transformation": "HSV", "value": 1},
    {"default": {"height": 1, "transformation": "Crop", "width": 1}, "dimension": "width",
     "lessThan": {"default": {"image": {"type": "URL", "url": "https://a.example.com/u.png"},
                              "transformation": "Append"},
                  "transformation": "IfDimension", "value": 50},
     "transformation": "IfDimension", "value": 100},
    {"landscape": {"transformation": "Resize", "width": 100},
     "portrait": {"height": 100, "transformation": "Resize"},
     "square": {"height": 1, "regionOfInterest": {"x": 0, "y": 0},
                "transformation": "RegionOfInterestCrop", "width": 1},
     "transformation": "IfOrientation"},
    {"colors": {"var": "colors"}, "transformation": "MaxColors"},
    {"horizontal": true, "transformation": "Mirror"},
    {"hue": 200, "transformation": "MonoHue"},
    {"opacity": 1, "transformation": "Opacity"},
    {"allowedTransformations": ["Crop", "IfDimension"], "query": {"var": "q"},
     "transformation": "PxQuery"},
    {"gravity": "Center", "height": 300,
     "regionOfInterest": {"shapes": [
       {"center": {"x": 1, "y": 2}, "radius": 3},
       {"x": {"var": "px"}, "y": 4},
       {"points": [{"x": 0, "y": 0}, {"x": 5, "y": 0}, {"x": 0, "y": 5}]},
       {"anchor": {"x": 1, "y": 1}, "height": 2, "width": 3},
       {"shapes": [{"center": {"x": 0, "y": 0}, "radius": 1}]}]},
     "style": "crop", "transformation": "RegionOfInterestCrop", "width": 400},
    {"east": 1, "north": 2, "south": 3, "transformation": "RelativeCrop", "west": 4},
    {"color": "#ffffff", "transformation": "RemoveColor"},
    {"aspect": "fill", "height": 100, "transformation": "Resize", "type": "downsize",
     "width": 200},
    {"degrees": 90, "transformation": "Rotate"},
    {"height": 0.5, "transformation": "Scale", "width": 0.5},
    {"transformation": "Shear", "xShear": 0.1, "yShear": 0.2},
    {"fuzz": 0.1, "padding": 2, "transformation": "Trim"},
    {"sigma": 1.5, "transformation": "UnsharpMask"}
  ],
  "variables": [
    {"defaultValue": "200", "name": "w", "type": "number"}
  ]
})";

// The video counterpart of the fixture above, again with keys in the order written. It takes the
// variable form of perceptualQuality and a variable that carries both enumOptions and a prefix, so
// those keys are written back too. Its rolloutDuration of 86400 lies between the 3600 and 604800
// that the policy check allows, which the later Validate call depends on.
const std::string kVideoPolicyAllKeys = R"({
  "breakpoints": {"widths": [640, 1920]},
  "hosts": ["v.example.com"],
  "output": {"perceptualQuality": {"var": "pq"}, "placeholderVideoUrl": "https://v.example.com/p.mp4",
             "videoAdaptiveQuality": "medium"},
  "rolloutDuration": 86400,
  "variables": [
    {"defaultValue": "high", "enumOptions": [{"id": "h", "value": "high"}], "name": "pq",
     "prefix": "q-", "type": "perceptualQuality"}
  ]
})";

// Reads the text into the caller's document and returns what is written for it. The document stays
// filled, so the caller can go on to inspect its records. EXPECT is used since gtest's ASSERT
// macros return without a value and can't stand in a function that returns a string.
template <class Doc>
std::string writtenAgain(const std::string& in, Doc& doc) {
  EXPECT_EQ(base::json::Unmarshal(in, doc), nullptr);
  // Writing goes through PolicyInput, not straight from the document, so the visit over the policy
  // kind it holds is exercised as well.
  auto [out, err] = base::json::Marshal(PolicyInput(doc));
  EXPECT_EQ(err, nullptr) << errorText(err);
  return out;
}

TEST(NestedRecords, GoldenRoundTrips) {
  PolicyInputImage image;
  const std::string compact = base::json::Compact(kEveryKind).value;
  EXPECT_EQ(writtenAgain(kEveryKind, image), compact);
  // This passes although the first transformation holds a box tagged "box", which BoxImageType's
  // own check refuses. The policy check doesn't descend into the two transformation lists; whoever
  // makes it do so must change this fixture too.
  EXPECT_EQ(image.Validate(), nullptr);
  // The counts guard the fixed positions used below, such as 25 for the crop by shapes and 6 for
  // the URL composite. An entry added to the fixture changes a count, and one put in before those
  // positions shifts them as well. ASSERT stops the test before an index can run past the end.
  ASSERT_EQ(image.Transformations.size(), 34u);
  ASSERT_EQ(image.PostBreakpointTransformations.size(), 21u);

  // Each entry became the record of its kind, nested ones too.
  const auto* append = image.Transformations[0].As<Append>();
  // As gives null when another kind is held, so each step down is asserted before the next one
  // goes through its pointer.
  ASSERT_NE(append, nullptr);
  const auto* box = append->Image.As<BoxImageType>();
  ASSERT_NE(box, nullptr);
  // The image kind is found whatever the letter case, as "box" led to a BoxImageType here, while
  // the tag keeps its spelling. Writing it back needs that spelling, or the round trip would turn
  // "box" into "Box".
  EXPECT_EQ(box->Type.value, "box");  // kept as read; the check refuses it
  const auto* ifDimension = box->Transformation.As<IfDimension>();
  ASSERT_NE(ifDimension, nullptr);
  EXPECT_NE(ifDimension->Default.As<Blur>(), nullptr);
  // A branch whose key wasn't in the input stays empty, which is also what keeps it from being
  // written as a null.
  EXPECT_EQ(ifDimension->Equal.present(), false);
  const auto* roi = image.Transformations[25].As<RegionOfInterestCrop>();
  ASSERT_NE(roi, nullptr);
  // Shapes carry no tag; the keys they hold decide the record. An object with "shapes" becomes a
  // union, one with "points" a polygon. The fifth entry is itself a union, so the choice is made
  // again at each level.
  const auto* shapes = roi->RegionOfInterest.As<UnionShapeType>();
  ASSERT_NE(shapes, nullptr);
  ASSERT_EQ(shapes->Shapes.size(), 5u);
  EXPECT_NE(shapes->Shapes[2].As<PolygonShapeType>(), nullptr);
  EXPECT_NE(shapes->Shapes[4].As<UnionShapeType>(), nullptr);
  const auto* post = image.PostBreakpointTransformations[3].As<CompositePost>();
  ASSERT_NE(post, nullptr);
  // Below the post-breakpoint list, the records that hold others are of the Post family all the
  // way down: CompositePost, then BoxImageTypePost, IfOrientationPost and CompoundPost. A record
  // that holds no others, such as the Mirror at the end, is the same type in both families.
  const auto* postBox = post->Image.As<BoxImageTypePost>();
  ASSERT_NE(postBox, nullptr);
  const auto* orientation = postBox->Transformation.As<IfOrientationPost>();
  ASSERT_NE(orientation, nullptr);
  const auto* compound = orientation->Landscape.As<CompoundPost>();
  ASSERT_NE(compound, nullptr);
  ASSERT_EQ(compound->Transformations.size(), 1u);
  EXPECT_NE(compound->Transformations[0].As<Mirror>(), nullptr);
  // This image has a "url" and no "type". The url alone makes it a URL image, and its Opacity
  // transformation is read along with it.
  EXPECT_NE(
      image.PostBreakpointTransformations[6].As<CompositePost>()->Image.As<URLImageTypePost>(),
      nullptr);

  // What was written reads back to the same records, field by field and kind by kind.
  PolicyInputImage again;
  // The second round starts from the written text in place of the fixture, so the records compared
  // next come from two separate decodings.
  EXPECT_EQ(writtenAgain(compact, again), compact);
  EXPECT_TRUE(again == image);
  // The change is made at the bottom of a chain of list entry, append, box, condition and default
  // branch. The new Crop has the same tag text, "Blur", as the Blur it replaces and no other field
  // set. Only an equality that goes down the whole chain and compares the kind held, not just the
  // tag, can tell the two apart.
  again.Transformations[0]
      .As<Append>()
      ->Image.As<BoxImageType>()
      ->Transformation.As<IfDimension>()
      ->Default = Crop{.Transformation = "Blur"};
  EXPECT_FALSE(again == image);
  // Copying the whole entry back brings the nested branch with it, so the two documents are equal
  // again.
  again.Transformations[0] = image.Transformations[0];
  EXPECT_TRUE(again == image);
  // An image family value that holds nothing must differ from one that holds a URL image.
  again.PostBreakpointTransformations[6].As<CompositePost>()->Image = ImageTypePost();
  EXPECT_FALSE(again == image);

  PolicyInputVideo video;
  // The video document goes through the same helper, with its own type chosen by the argument.
  EXPECT_EQ(writtenAgain(kVideoPolicyAllKeys, video),
            base::json::Compact(kVideoPolicyAllKeys).value);
  EXPECT_EQ(video.Validate(), nullptr);
}

TEST(NestedRecords, BuiltInCode) {
  // The records are aggregates, and designated initializers must follow the order in which fields
  // are declared, here alphabetical. In a form such as {{.Value = 2}} the outer braces fill the
  // field and the inner ones the inline value. Giving .Name in place of .Value makes it a variable
  // reference: .Name = "w" is written as {"var":"w"}, .Value = 10 as plain 10.
  PolicyInputImage policy{
      .Transformations =
          {Blur{.Sigma = {{.Value = 2}}, .Transformation = "Blur"},
           IfDimension{.Default = Crop{.Height = {{.Value = 10}},
                                       .Transformation = "Crop",
                                       .Width = {{.Name = "w"}}},
                       .Dimension = {{.Value = "width"}},
                       .Transformation = "IfDimension",
                       .Value = {{.Value = 300}}},
           Composite{.Image = URLImageType{.URL = {{.Value = "https://a.example.com/x.png"}}},
                     .Transformation = "Composite"},
           RegionOfInterestCrop{
               .Height = {{.Value = 1}},
               .RegionOfInterest = PointShapeType{.X = {{.Value = 1}}, .Y = {{.Value = 2}}},
               .Transformation = "RegionOfInterestCrop",
               .Width = {{.Value = 1}}}},
  };
  // CompoundPost is needed here, as this list takes the post family. The Mirror inside it is the
  // same record that the first list would take.
  policy.PostBreakpointTransformations.push_back(CompoundPost{
      .Transformation = "Compound",
      .Transformations = {Mirror{.Horizontal = {{.Value = true}}, .Transformation = "Mirror"}}});
  // A policy without breakpoints, output, rollout duration or variables is valid; absent parts
  // pass the check.
  EXPECT_EQ(policy.Validate(), nullptr);
  // The key postBreakpointTransformations comes first though that list was filled last, since keys
  // are written in name order and not in the order of assignment. Parts never set, such as hosts
  // or output, leave no key, and the URL image built without a tag writes none.
  EXPECT_EQ(
      base::json::Marshal(policy).value,
      R"({"postBreakpointTransformations":[{"transformation":"Compound","transformations":[)"
      R"({"horizontal":true,"transformation":"Mirror"}]}],"transformations":[)"
      R"({"sigma":2,"transformation":"Blur"},)"
      R"({"default":{"height":10,"transformation":"Crop","width":{"var":"w"}},)"
      R"("dimension":"width","transformation":"IfDimension","value":300},)"
      R"({"image":{"url":"https://a.example.com/x.png"},"transformation":"Composite"},)"
      R"({"height":1,"regionOfInterest":{"x":1,"y":2},"transformation":"RegionOfInterestCrop",)"
      R"("width":1}]})");

  // The variant held can be visited.
  ASSERT_NE(policy.Transformations[0].get(), nullptr);
  // base() gives the underlying std::variant. The generic lambda is compiled for each alternative,
  // so it works only as long as each transformation record has a Transformation field with a value
  // member. A record without one would break the build here, not at run time.
  EXPECT_EQ(std::visit([](const auto& r) { return r.Transformation.value; },
                       policy.Transformations[1].get()->base()),
            "IfDimension");

  // Values copy deeply: changing the copy leaves the original alone.
  TransformationType original = policy.Transformations[1];
  // The copy must own its nested branches. If the two shared the Default, the assignment below
  // would put a Blur into the original as well, and the Crop expected there would be gone.
  TransformationType copy = original;
  copy.As<IfDimension>()->Default = Blur{.Transformation = "Blur"};
  EXPECT_NE(original.As<IfDimension>()->Default.As<Crop>(), nullptr);
  // Asking for a kind that isn't held gives null. The original is an IfDimension, and what its
  // branches hold doesn't count.
  EXPECT_EQ(original.As<Blur>(), nullptr);
  // An element left empty is written as null.
  Transformations withHole{TransformationType(), Grayscale{.Transformation = "Grayscale"}};
  // The empty element keeps its place as null instead of being dropped, so the positions of the
  // entries after it don't move.
  EXPECT_EQ(base::json::Marshal(withHole).value, R"([null,{"transformation":"Grayscale"}])");
}

// Failure texts build up from the outside in: the list's prefix, then that of each nesting record,
// then the cause. A text value as the default branch of an IfDimension thus reads "unmarshalling
// transformation list: unmarshalling IfDimension: 'default' field on IfDimension should be a map".
TEST(NestedRecords, DecodingFailures) {
  struct Case {
    std::string in;  // a transformations list
    // The first table takes this as the leading part of the message, the second as the whole of
    // it.
    std::string err;
  };
  // The prefixes are spelled out here and not taken from the error constants, so a changed wording
  // fails the test.
  const std::string list = "unmarshalling transformation list: ";
  const std::string ifDim = list + "unmarshalling IfDimension: ";
  const std::string append = list + "unmarshalling Append: ";
  const std::string composite = list + "unmarshalling Composite: ";
  // Expected texts that end in ": " leave the JSON reader's own cause open. An unknown kind is
  // "invalid" where a single record is expected, but "unsupported" as a list entry. A null branch
  // or image is refused, unlike a missing key. Kinds match exactly, so "crop" is unknown. Blur,
  // Crop, Opacity and Compound add no prefix of their own: a Compound inside an IfDimension shows
  // the list prefix again right after the IfDimension one.
  std::vector<Case> cases = {
      {R"([{"transformation":"IfDimension","default":"Crop"}])",
       ifDim + "'default' field on IfDimension should be a map"},
      {R"([{"transformation":"IfDimension","default":null}])",
       ifDim + "'default' field on IfDimension should be a map"},
      {R"([{"transformation":"IfDimension","default":5,"lessThan":null}])",
       ifDim + "'default' field on IfDimension should be a map"},
      {R"([{"transformation":"IfDimension","default":{"transformation":"Blur"},"lessThan":[]}])",
       ifDim + "'lessThan' field on IfDimension should be a map"},
      {R"([{"transformation":"IfDimension","equal":{"transformation":"Sharpen"}}])",
       ifDim + "invalid transformation type: Sharpen"},
      {R"([{"transformation":"IfDimension","equal":{"sigma":1}}])",
       ifDim + "'equal' field on IfDimension should hold a 'transformation' text"},
      {R"([{"transformation":"IfDimension","value":"wide"}])",
       ifDim + "unmarshalling IntegerVariableInline: "},
      {R"([{"transformation":"IfDimension","default":{"transformation":"Compound",)"
       R"("transformations":[{"transformation":"Sharpen"}]}}])",
       ifDim + "unmarshalling transformation list: unsupported transformation type: Sharpen"},
      {R"([{"transformation":"IfDimension","default":{"transformation":"IfOrientation",)"
       R"("square":{"transformation":"crop"}}}])",
       ifDim + "unmarshalling IfOrientation: invalid transformation type: crop"},
      {R"([{"transformation":"IfOrientation","portrait":true}])",
       list + "unmarshalling IfOrientation: 'portrait' field on IfOrientation should be a map"},
      {R"([{"transformation":"FitAndFill","fillTransformation":"Blur"}])",
       list + "unmarshalling FitAndFill: 'fillTransformation' field on FitAndFill should be a map"},
      {R"([{"transformation":"Append","image":{}}])", append + "missing image type"},
      {R"([{"transformation":"Append","image":{"type":1,"url":"u"}}])",
       append + "'type' field on image should be a string"},
      {R"([{"transformation":"Append","image":{"type":null}}])",
       append + "'type' field on image should be a string"},
      {R"([{"transformation":"Append","image":null}])",
       append + "'image' field on Append should be a map"},
      {R"([{"transformation":"Composite","image":{"type":"Webp"}}])",
       composite + "invalid image type: Webp"},
      {R"([{"transformation":"Composite","image":{"type":"Box","transformation":"Blur"}}])",
       composite + "unmarshalling BoxImageType: 'transformation' field on BoxImageType should be a "
                   "map"},
      {R"([{"transformation":"Composite","image":{"type":"Circle","transformation":)"
       R"({"transformation":"Opacity","opacity":"full"}}}])",
       composite + "unmarshalling CircleImageType: unmarshalling NumberVariableInline: "},
      {R"([{"transformation":"RegionOfInterestCrop","regionOfInterest":{"y":1}}])",
       list + "unmarshalling RegionOfInterestCrop: invalid shape type"},
      {R"([{"transformation":"Blur","sigma":{"var":5}}])",
       list + "unmarshalling NumberVariableInline: "},
      {R"([{"transformation":"Crop","width":"10","height":10}])",
       list + "unmarshalling IntegerVariableInline: "},
      {R"([{"transformation":"Compound","transformations":{}}])",
       list + "unmarshalling transformation list: "},
  };
  for (const auto& c : cases) {
    // The trace puts the input beside a failure, as otherwise the rows couldn't be told apart.
    SCOPED_TRACE(c.in);
    Transformations got;
    auto err = base::json::Unmarshal(c.in, got);
    EXPECT_TRUE(errorText(err).starts_with(c.err)) << errorText(err);
    // The list's error must be found however deep the cause lies, so a caller can test for it
    // without parsing the text.
    EXPECT_TRUE(base::Is(err, ErrUnmarshalTransformationList));
    // Nothing from a failed entry may be left in the list.
    EXPECT_TRUE(got.empty());
  }

  // The post-breakpoint list has its own prefix and its own error, so a message tells which of a
  // policy's two lists was at fault.
  const std::string postList = "unmarshalling post breakpoint transformation list: ";
  // Crop and Resize are ordinary kinds in the other list but unknown here, both as list entries
  // and inside images and branches. In the Compound case the prefix stands twice: once for the
  // outer list and once for the list that the Compound holds, which adds no name of its own.
  std::vector<Case> postCases = {
      {R"([{"transformation":"Composite","image":{"type":"Text","transformation":)"
       R"({"transformation":"Crop"}}}])",
       postList + "unmarshalling CompositePost: unmarshalling TextImageTypePost: invalid "
                  "transformation type: Crop"},
      {R"([{"transformation":"IfDimension","default":{"transformation":"Resize"}}])",
       postList + "unmarshalling IfDimensionPost: invalid transformation type: Resize"},
      {R"([{"transformation":"IfOrientation","default":"x"}])",
       postList + "unmarshalling IfOrientationPost: 'default' field on IfOrientationPost should "
                  "be a map"},
      {R"([{"transformation":"Compound","transformations":[{"transformation":"Crop"}]}])",
       postList + postList + "unsupported transformation type: Crop"},
      {R"([{"transformation":"Composite","image":{"url":"u","transformation":[]}}])",
       postList + "unmarshalling CompositePost: unmarshalling URLImageTypePost: 'transformation' "
                  "field on URLImageTypePost should be a map"},
  };
  // These messages are compared in full, since none of them ends in a cause from the JSON reader.
  for (const auto& c : postCases) {
    SCOPED_TRACE(c.in);
    PostBreakpointTransformations got;
    auto err = base::json::Unmarshal(c.in, got);
    EXPECT_EQ(errorText(err), c.err);
    EXPECT_TRUE(base::Is(err, ErrUnmarshalPostBreakpointTransformationList));
  }

  // The record's own fixed error is what it wraps.
  IfDimension kept{.Transformation = "IfDimension", .Value = {{.Value = 3}}};
  auto err = base::json::Unmarshal(R"({"transformation":"IfDimension","default":1})", kept);
  EXPECT_EQ(errorText(err),
            "unmarshalling IfDimension: 'default' field on IfDimension should be "
            "a map");
  EXPECT_TRUE(base::Is(err, ErrUnmarshalIfDimension));
  // Decoded on its own, the record never passes through a list, so the list's error must not be in
  // the chain. Only the list decoder adds it.
  EXPECT_FALSE(base::Is(err, ErrUnmarshalTransformationList));
  EXPECT_EQ(kept.Value->Value, 3);  // a failed decoding leaves the record as it was
  // A family value read on its own: the same rules, its failure texts without a record's, and
  // the value left as it was.
  TransformationType value = Blur{.Transformation = "Blur"};
  // Each input fails at a different stage: no tag, a tag of the wrong type, an unknown tag, a bad
  // field in a known record, and a value that isn't an object. The third text is the one a list
  // entry gets, just without the list prefix.
  for (const auto& [in, want] : std::vector<std::pair<std::string, std::string>>{
           {R"({"sigma":1})", "transformation should contain 'transformation' field"},
           {R"({"transformation":1})",
            "'transformation' field on transformation entry should be a string"},
           {R"({"transformation":"Sharpen"})", "unsupported transformation type: Sharpen"},
           {R"({"transformation":"Blur","sigma":"x"})", "unmarshalling NumberVariableInline: "},
           {R"("Blur")", "json: cannot unmarshal string into Go value of type "},
       }) {
    SCOPED_TRACE(in);
    // The streamed message decodes the input again. gtest evaluates it only when the expectation
    // fails.
    EXPECT_TRUE(errorText(base::json::Unmarshal(in, value)).starts_with(want))
        << errorText(base::json::Unmarshal(in, value));
    // The same value goes through the whole loop, so each failing input must leave the Blur in
    // place for the next round.
    EXPECT_NE(value.As<Blur>(), nullptr);
  }
  // A decoding that succeeds may change the kind held, here from Blur to Grayscale.
  ASSERT_EQ(base::json::Unmarshal(R"({"transformation":"Grayscale"})", value), nullptr);
  EXPECT_NE(value.As<Grayscale>(), nullptr);
  // For a family value read on its own, null isn't an error but clears it. This differs from a
  // null under a branch key, which the enclosing record refuses.
  ASSERT_EQ(base::json::Unmarshal("null", value), nullptr);
  EXPECT_FALSE(value.present());
  // Image families follow the same rules. Without a record or list around it the text starts with
  // the cause itself, and the box held before remains.
  ImageTypePost image = BoxImageTypePost{.Type = "Box"};
  EXPECT_EQ(errorText(base::json::Unmarshal(R"({"type":"Png"})", image)),
            "invalid image type: Png");
  EXPECT_NE(image.As<BoxImageTypePost>(), nullptr);

  Append appended;
  // The image is good and the flag after it is not. The record must still be left without an
  // image, so the fields have to be taken over together once all of them have been read.
  err = base::json::Unmarshal(R"({"image":{"url":"u"},"preserveMinorDimension":"yes"})", appended);
  EXPECT_TRUE(base::Is(err, ErrUnmarshalAppend));
  EXPECT_FALSE(appended.Image.present());
}

TEST(NestedRecords, DeepNestingIsBounded) {
  // Builds a list with one entry: a chain of conditions, each the default of the one before, with
  // a Blur at the end. A depth of 1 gives
  // [{"transformation":"IfDimension","value":1,"default":{"transformation":"Blur"}}]. The second
  // loop closes the braces that the first one left open; the Blur closes its own.
  auto nested = [](int depth) {
    std::string s = "[";
    for (int i = 0; i < depth; ++i) s += R"({"transformation":"IfDimension","value":1,"default":)";
    s += R"({"transformation":"Blur"})";
    for (int i = 0; i < depth; ++i) s += "}";
    return s + "]";
  };
  Transformations got;
  // Forty levels must still decode. With the refusal at 2000 below, this fixes the range in which
  // the limit may lie without fixing the limit itself.
  ASSERT_EQ(base::json::Unmarshal(nested(40), got), nullptr);
  const TransformationType* at = &got[0];
  // Each step follows one Default, so after 40 steps the pointer stands on the innermost value. It
  // points into storage that got owns, so got must not be changed during the walk.
  for (int i = 0; i < 40; ++i) at = &at->As<IfDimension>()->Default;
  EXPECT_NE(at->As<Blur>(), nullptr);
  // A hostile depth is refused instead of exhausting the stack.
  Transformations deep;
  auto err = base::json::Unmarshal(nested(2000), deep);
  // The cause comes last, behind the prefixes, hence the comparison at the end of the text. The
  // cut to 200 characters only keeps a failing test's output short.
  EXPECT_TRUE(errorText(err).ends_with("exceeded max depth")) << errorText(err).substr(0, 200);
  // Refusal for depth is reported like other decoding failures, under the list's error.
  EXPECT_TRUE(base::Is(err, ErrUnmarshalTransformationList));
}

// Covers inputs that are accepted although they differ from the usual spelling: a tag in other
// letter case, an image with only a url, whole numbers written as 100.0 and 1e2, and an append
// without image.
TEST(NestedRecords, ImagesAndKindsAsRead) {
  Transformations got;
  ASSERT_EQ(
      base::json::Unmarshal(R"([{"transformation":"Append","image":{"type":"BOX","width":10}},)"
                            R"({"transformation":"Composite","image":{"url":"u"}},)"
                            R"({"transformation":"FitAndFill","height":100.0,"width":1e2},)"
                            R"({"transformation":"Append"}])",
                            got),
      nullptr);
  // The entries below are reached by position and dereferenced without a further null check, so
  // the size has to be right first.
  ASSERT_EQ(got.size(), 4u);
  const auto* box = got[0].As<Append>()->Image.As<BoxImageType>();
  ASSERT_NE(box, nullptr);
  // The kind was recognised from "BOX", but the text is not rewritten to "Box".
  EXPECT_EQ(box->Type.value, "BOX");
  EXPECT_EQ(box->Width->Value, 10);
  const auto* url = got[1].As<Composite>()->Image.As<URLImageType>();
  ASSERT_NE(url, nullptr);
  // The tag stays empty when it was implied by the url. Filling it in would add a "type" key on
  // writing that the input never had.
  EXPECT_TRUE(url->Type.empty());
  // List entries pass through a generic value, so 100.0 reads as an integer.
  EXPECT_EQ(got[2].As<FitAndFill>()->Height->Value, 100);
  // 1e2 is a whole number as well once parsed, so the exponent form is taken for an integer field
  // just as 100.0 is.
  EXPECT_EQ(got[2].As<FitAndFill>()->Width->Value, 100);
  // Without an image, the append keeps none and writes null.
  EXPECT_FALSE(got[3].As<Append>()->Image.present());
  // The image key is written even when empty, unlike the branch keys of the conditions, which are
  // left out. Decoding, by contrast, takes a missing image key but refuses a null one.
  EXPECT_EQ(base::json::Marshal(got[3]).value, R"({"image":null,"transformation":"Append"})");

  PostBreakpointTransformations post;
  ASSERT_EQ(
      base::json::Unmarshal(R"([{"transformation":"Composite","image":{"type":"circle"}}])", post),
      nullptr);
  // The post family ignores the letter case of the image tag too.
  EXPECT_NE(post[0].As<CompositePost>()->Image.As<CircleImageTypePost>(), nullptr);
}

// Each row runs one record's own Validate and compares the text. The checks run while the table is
// built; the loop below only compares.
TEST(NestedRecords, Checks) {
  struct Case {
    std::string name;
    base::error err;
    std::string text;
  };
  // It has its tag but neither Height nor Width, so its own check fails. Whether a record holding
  // it fails shows whether that record's check looks inside.
  Crop sizeless{.Transformation = "Crop"};
  // The smallest IfDimension that passes its check: a tag and a value, no branch.
  IfDimension withValue{.Transformation = "IfDimension", .Value = {{.Value = 1}}};
  // A copy, so that withValue itself keeps no branch for the rows and the writing check that use
  // it later.
  IfDimension defaultSizeless = withValue;
  defaultSizeless.Default = sizeless;
  // Failures are joined by "; " and closed with a period. A nested record's text stands in
  // parentheses with its own period, so three levels end in ".).).". A single child is checked, so
  // the sizeless crop fails as an IfDimension's default. A Compound's list isn't, so the same crop
  // passes there. A box needs its tag spelled exactly; a URL image may have none, but "url" is
  // still refused. Fill and branches are optional. In the last row only the placement fails, so
  // gravity North is accepted.
  std::vector<Case> cases = {
      {"an append without image", Append{.Transformation = "Append"}.Validate(),
       "Image: cannot be blank."},
      {"a composite whose box has no tag",
       Composite{.Image = BoxImageType{}, .Transformation = "Composite"}.Validate(),
       "Image: (Type: cannot be blank.)."},
      {"a composite whose box is tagged box",
       Composite{.Image = BoxImageType{.Type = "box"}, .Transformation = "Composite"}.Validate(),
       "Image: (Type: must be a valid value.)."},
      {"a URL image without tag",
       URLImageType{.URL = {{.Value = "https://a.example.com/"}}}.Validate(), ""},
      {"a URL image tagged url",
       URLImageType{.Type = "url", .URL = {{.Value = "https://a.example.com/"}}}.Validate(),
       "Type: must be a valid value."},
      {"a URL image without url", URLImageTypePost{.Type = "URL"}.Validate(),
       "URL: cannot be blank."},
      {"a text image without text", TextImageType{.Type = "Text"}.Validate(),
       "Text: cannot be blank."},
      {"a circle image whose transformation fails",
       CircleImageTypePost{.Transformation = Blur{}, .Type = "Circle"}.Validate(),
       "Transformation: (Transformation: cannot be blank.)."},
      {"a compound whose list holds a sizeless crop",
       Compound{.Transformation = "Compound", .Transformations = {sizeless}}.Validate(), ""},
      {"a compound without tag", CompoundPost{}.Validate(), "Transformation: cannot be blank."},
      {"an IfDimension defaulting to a sizeless crop", defaultSizeless.Validate(),
       "Default: (Height: cannot be blank; Width: cannot be blank.)."},
      {"an IfDimension without value", IfDimension{.Transformation = "IfDimension"}.Validate(),
       "Value: cannot be blank."},
      {"an IfDimension with a value and no branches", withValue.Validate(), ""},
      {"an IfDimensionPost of the wrong dimension",
       IfDimensionPost{.Dimension = {{.Value = "depth"}},
                       .Transformation = "IfDimension",
                       .Value = {{.Value = 1}}}
           .Validate(),
       "Dimension: (Value: must be a valid value.)."},
      {"an IfOrientation tagged as its twin's record",
       IfOrientationPost{.Square = Blur{.Transformation = "blur"},
                         .Transformation = "IfOrientationPost"}
           .Validate(),
       "Square: (Transformation: must be a valid value.); Transformation: must be a valid "
       "value."},
      {"checks descend to any depth",
       FitAndFill{.FillTransformation =
                      IfOrientation{.Landscape = Append{.Image = TextImageType{.Type = "Text"},
                                                        .Transformation = "Append"},
                                    .Transformation = "IfOrientation"},
                  .Height = {{.Value = 1}},
                  .Transformation = "FitAndFill",
                  .Width = {{.Value = 1}}}
           .Validate(),
       "FillTransformation: (Landscape: (Image: (Text: cannot be blank.).).)."},
      {"a fit without fill", FitAndFill{.Transformation = "FitAndFill"}.Validate(),
       "Height: cannot be blank; Width: cannot be blank."},
      {"a composite post of gravity North",
       CompositePost{.Gravity = {{.Value = "North"}},
                     .Image = BoxImageTypePost{.Type = "Box"},
                     .Placement = {{.Value = "Beside"}},
                     .Transformation = "Composite"}
           .Validate(),
       "Placement: (Value: must be a valid value.)."},
  };
  // The text of a row that should pass is "", which errorText gives for a null error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorText(c.err), c.text);
  }

  // Branch keys are left out when empty; a URL image without tag writes no "type".
  EXPECT_EQ(base::json::Marshal(withValue).value, R"({"transformation":"IfDimension","value":1})");
  // The empty fill leaves no key. FitAndFill treats it as a branch, not like the image of an
  // append, which is written as null.
  EXPECT_EQ(base::json::Marshal(FitAndFill{.Height = {{.Value = 1}},
                                           .Transformation = "FitAndFill",
                                           .Width = {{.Value = 2}}})
                .value,
            R"({"height":1,"transformation":"FitAndFill","width":2})");
  EXPECT_EQ(base::json::Marshal(URLImageType{.URL = {{.Value = "u"}}}).value, R"({"url":"u"})");
  // An empty list is left out as well. The fixture at the top has such a Compound without a list,
  // so writing "transformations":[] would break its round trip.
  EXPECT_EQ(base::json::Marshal(Compound{.Transformation = "Compound"}).value,
            R"({"transformation":"Compound"})");
}

}  // namespace
}  // namespace imaging
