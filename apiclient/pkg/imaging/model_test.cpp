// The policy model: inline values, documents, their JSON (golden round trips) and their checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "apiclient/pkg/imaging/imaging.h"

namespace imaging {
namespace {

// Holds one optional field per inline type under test, so the key in a case's JSON selects which
// reader and writer run.
struct Holder {
  std::optional<GravityVariableInline> Gravity;
  std::optional<IntegerVariableInline> Width;
  std::optional<NumberVariableInline> Degrees;
  std::optional<BooleanVariableInline> Horizontal;
  std::optional<StringVariableInline> Color;
  std::optional<QueryVariableInline> Query;
};
// omitempty throughout keeps the output down to the field under test. It also turns
// {"gravity":null} into {}, since null leaves the optional unset.
KORVEL_JSON_RECORD(Holder, (Gravity, "gravity", omitempty), (Width, "width", omitempty),
                   (Degrees, "degrees", omitempty), (Horizontal, "horizontal", omitempty),
                   (Color, "color", omitempty), (Query, "query", omitempty))

std::string text(const base::error& err) {
  // Maps a null error to "", which lets the tables below use an empty expected text to mean
  // success.
  return err ? err->Text() : "";
}

// Reads each input and writes it back. Reading checks the JSON type but not the vocabulary, so
// "Nowhere" survives as a gravity, while 12.5 for an integer and "true" for a boolean are refused.
TEST(InlineValues, ReadAndWrite) {
  struct Case {
    std::string in;
    std::string out;  // written back; "" when reading fails
    std::string err;
  };
  // An object is read as a variable reference: unknown members such as "other" are dropped, and {}
  // becomes a reference with a present but empty name, written back as {"var":""}.
  std::vector<Case> cases = {
      {R"({"gravity":"North"})", R"({"gravity":"North"})", ""},
      {R"({"gravity":{"var":"g","other":1}})", R"({"gravity":{"var":"g"}})", ""},
      {R"({"gravity":"Nowhere"})", R"({"gravity":"Nowhere"})", ""},
      {R"({"gravity":{}})", R"({"gravity":{"var":""}})", ""},
      {R"({"gravity":null})", R"({})", ""},
      {R"({"width":12})", R"({"width":12})", ""},
      {R"({"width":12.5})", "", "unmarshalling IntegerVariableInline: "},
      {R"({"degrees":12})", R"({"degrees":12})", ""},
      {R"({"degrees":0.1})", R"({"degrees":0.1})", ""},
      {R"({"horizontal":"true"})", "", "unmarshalling BooleanVariableInline: "},
      {R"({"horizontal":false})", R"({"horizontal":false})", ""},
      {R"({"color":{"var":5}})", "", "unmarshalling StringVariableInline: "},
      {R"({"query":{"var":"q"}})", R"({"query":{"var":"q"}})", ""},
      {R"({"query":"width"})", "", "unmarshalling QueryVariableInline: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // Made anew for each case, so no field set by an earlier input can slip into this output.
    Holder h;
    auto err = base::json::Unmarshal(c.in, h);
    if (!c.err.empty()) {
      ASSERT_NE(err, nullptr);
      // Compares the start alone, because the text after the prefix gives the underlying cause,
      // which this test leaves open.
      EXPECT_TRUE(text(err).starts_with(c.err)) << text(err);
      // After a failed read there is nothing to write back, so out stays "" in those cases.
      continue;
    }
    ASSERT_EQ(err, nullptr) << text(err);
    auto [out, merr] = base::json::Marshal(h);
    ASSERT_EQ(merr, nullptr);
    EXPECT_EQ(out, c.out);
  }
  Holder h;
  // Matches the error by identity through its wrapping, so callers can test for the kind of
  // failure without parsing text.
  EXPECT_TRUE(
      base::Is(base::json::Unmarshal(R"({"width":12.5})", h), ErrUnmarshalIntegerVariableInline));
}

// Covers values built in code that reading would not produce: both parts set, neither part set,
// and a number JSON cannot express.
TEST(InlineValues, LiteralWinsAndEmptyValuesFailTheEncoding) {
  Holder h;
  // With name and literal both set, the literal is written and "g" is lost without an error.
  h.Gravity = GravityVariableInline{.Name = "g", .Value = "North"};
  EXPECT_EQ(base::json::Marshal(h).value, R"({"gravity":"North"})");
  // Present but with neither part. Unlike an absent field, omitempty does not hide it, so encoding
  // has to fail.
  h.Gravity = GravityVariableInline{};
  EXPECT_NE(base::json::Marshal(h).err, nullptr);
  // Clears the bad gravity first; otherwise the next failure could come from it and would prove
  // nothing about the NaN.
  h.Gravity.reset();
  // JSON has no form for NaN, so the encoder has to report an error.
  h.Degrees = NumberVariableInline{.Value = std::numeric_limits<double>::quiet_NaN()};
  EXPECT_NE(base::json::Marshal(h).err, nullptr);
}

TEST(InlineValues, Checks) {
  // The vocabulary is matched with its case, which is why "north" fails and "North" on the next
  // check passes.
  EXPECT_EQ(text(GravityVariableInline{.Value = "north"}.Validate()),
            "Value: must be a valid value.");
  EXPECT_EQ(GravityVariableInline{.Value = "North"}.Validate(), nullptr);
  // An empty literal passes, since the vocabulary check skips blank text. Requiring a value is
  // left to the record that holds it.
  EXPECT_EQ(GravityVariableInline{.Value = ""}.Validate(), nullptr);
  EXPECT_EQ(StringVariableInline{.Name = ""}.Validate(), nullptr);
  // A query is the stricter type: its name must be non-empty, while the string value above accepts
  // an empty one.
  EXPECT_EQ(text(QueryVariableInline{.Name = ""}.Validate()), "Name: cannot be blank.");
  EXPECT_EQ(text(QueryVariableInline{}.Validate()), "Name: cannot be blank.");
  EXPECT_EQ(text(VariableInline{}.Validate()), "Var: cannot be blank.");
}

// Every key of an image input, in the order written.
const std::string kImagePolicy = R"({
  "breakpoints": {
    "widths": [
      320,
      1280
    ]
  },
  "hosts": [
    "a.example.com"
  ],
  "output": {
    "adaptiveQuality": 0,
    "allowedFormats": [
      "webp",
      "avif"
    ],
    "forcedFormats": [
      "jpeg"
    ],
    "perceptualQuality": {
      "var": "pq"
    },
    "perceptualQualityFloor": 40,
    "quality": 85
  },
  "postBreakpointTransformations": [
    {
      "horizontal": true,
      "transformation": "Mirror"
    }
  ],
  "rolloutDuration": 3600,
  "transformations": [
    {
      "height": 200,
      "transformation": "Crop",
      "width": {
        "var": "w"
      }
    },
    {
      "transformation": "Compound",
      "transformations": [
        {
          "transformation": "Blur"
        }
      ]
    }
  ],
  "variables": [
    {
      "defaultValue": "200",
      "enumOptions": [
        {
          "id": "a",
          "value": "1"
        },
        null
      ],
      "name": "w",
      "postfix": "px",
      "type": "number"
    }
  ]
})";

// The video counterpart. It covers a literal perceptualQuality where the image policy uses a
// variable, a rollout of 604800 seconds (7 x 86400, seven days), and an empty defaultValue, which
// is valid for a string variable and must be written back, not dropped.
const std::string kVideoPolicy = R"({
  "breakpoints": {
    "widths": [
      640
    ]
  },
  "output": {
    "perceptualQuality": "mediumHigh",
    "placeholderVideoUrl": {
      "var": "placeholder"
    },
    "videoAdaptiveQuality": "low"
  },
  "rolloutDuration": 604800,
  "variables": [
    {
      "defaultValue": "",
      "name": "placeholder",
      "type": "string"
    }
  ]
})";

// Reads the text, checks the document, writes it and compares with the start. The golden text must
// therefore already have its keys in written order, a two-space indent and no unknown keys. It
// returns void because the ASSERT macros need that, and a failed one leaves just this helper.
template <class Doc>
void roundTrip(const std::string& golden) {
  Doc doc;
  ASSERT_EQ(base::json::Unmarshal(golden, doc), nullptr);
  EXPECT_EQ(doc.Validate(), nullptr);
  // Encodes through the PolicyInput wrapper and not the document itself, so the wrapper must add
  // nothing around the document it holds.
  auto [compact, err] = base::json::Marshal(PolicyInput(doc));
  ASSERT_EQ(err, nullptr);
  // Marshal gives compact text; indenting it makes it comparable with the golden and easier to
  // read when they differ.
  auto [indented, ierr] = base::json::Indent(compact, "", "  ");
  ASSERT_EQ(ierr, nullptr);
  EXPECT_EQ(indented, golden);
}

// The two calls are independent: should the image document fail, the video one still runs.
TEST(PolicyDocuments, GoldenRoundTrips) {
  roundTrip<PolicyInputImage>(kImagePolicy);
  roundTrip<PolicyInputVideo>(kVideoPolicy);
}

// Each list reports failures under its own prefix, so the text tells which of the two was bad.
// "Composite" is accepted after breakpoints, whereas "Append" is not.
TEST(PolicyDocuments, TransformationListFailures) {
  struct Case {
    std::string in;
    std::string err;  // "" for success
    // Number of entries expected in Transformations after reading, on failure as well. A good Blur
    // followed by "crop" leaves 1, so a failed read does not roll the list back.
    size_t kept = 0;
  };
  const std::string list = "unmarshalling transformation list: ";
  const std::string post = "unmarshalling post breakpoint transformation list: ";
  // The first case also shows that an unknown key, "x", is ignored inside an entry. Both null and
  // [] give an empty list without an error.
  std::vector<Case> cases = {
      {R"({"transformations":[{"transformation":"Blur","sigma":2,"x":1},)"
       R"({"transformation":"Crop","width":10,"height":10}]})",
       "", 2},
      {R"({"transformations":null})", "", 0},
      {R"({"transformations":[]})", "", 0},
      {R"({"transformations":[{"transformation":"Blur"},{"transformation":"crop"}]})",
       list + "unsupported transformation type: crop", 1},
      {R"({"transformations":[{"sigma":2}]})",
       list + "transformation should contain 'transformation' field"},
      {R"({"transformations":[null]})",
       list + "transformation should contain 'transformation' field"},
      {R"({"transformations":[{"transformation":5}]})",
       list + "'transformation' field on transformation entry should be a string"},
      {R"({"transformations":[{"transformation":null}]})",
       list + "'transformation' field on transformation entry should be a string"},
      {R"({"postBreakpointTransformations":[{"transformation":"Append"}]})",
       post + "unsupported transformation type: Append"},
      {R"({"postBreakpointTransformations":[{"transformation":"Composite"}]})", "", 0},
      {R"({"output":{"quality":85.5}})", "unmarshalling IntegerVariableInline: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // A new document per case, as the size check below would otherwise count entries left by the
    // previous input.
    PolicyInputImage doc;
    auto err = base::json::Unmarshal(c.in, doc);
    if (c.err.empty()) {
      EXPECT_EQ(err, nullptr) << text(err);
    } else {
      EXPECT_TRUE(text(err).starts_with(c.err)) << text(err);
    }
    // Stands outside the branches on purpose, so the partial result of a failed read is checked
    // too.
    EXPECT_EQ(doc.Transformations.size(), c.kept);
  }
  PolicyInputImage doc;
  // An object where a list belongs is matched by error identity, with its wording left open.
  EXPECT_TRUE(base::Is(base::json::Unmarshal(R"({"transformations":{}})", doc),
                       ErrUnmarshalTransformationList));
}

// The "video" member decides which output type is built. It must be a real boolean and its key is
// matched with its case, so "Video", "true" in quotes and null all fail.
TEST(PolicyDocuments, OutputsAreToldApartByVideo) {
  struct Case {
    std::string in;
    std::string kind;  // "image", "video" or the error text
  };
  // In the first case a video-style setting sits inside output, yet "video":false still makes it
  // an image: the flag decides, not the other keys.
  std::vector<Case> cases = {
      {R"({"video":false,"id":"p","output":{"videoAdaptiveQuality":"low"}})", "image"},
      {R"({"video":true,"id":"v"})", "video"},
      {R"({"id":"p"})",
       "unmarshalling policy output list: policyOutput should contain 'video' field"},
      {R"({"Video":true})",
       "unmarshalling policy output list: policyOutput should contain 'video' field"},
      {R"({"video":"true"})",
       "unmarshalling policy output list: 'video' field on policyOutput entry should be a "
       "boolean"},
      {R"({"video":null})",
       "unmarshalling policy output list: 'video' field on policyOutput entry should be a "
       "boolean"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // Parsed into a generic value first, because the flag has to be looked up before a concrete
    // type can be chosen.
    base::json::Value v;
    ASSERT_EQ(base::json::Unmarshal(c.in, v), nullptr);
    auto [out, err] = unmarshallPolicyOutput(v);
    if (c.kind == "image") {
      ASSERT_EQ(err, nullptr);
      // The accessor for the chosen kind gives a non-null pointer, which is how a caller learns
      // what it holds.
      EXPECT_NE(out.Image(), nullptr);
    } else if (c.kind == "video") {
      ASSERT_EQ(err, nullptr);
      EXPECT_NE(out.Video(), nullptr);
    } else {
      // Doubles as the failure branch: any kind other than the two names is taken as the full
      // expected error text.
      EXPECT_EQ(text(err), c.kind);
      EXPECT_TRUE(base::Is(err, ErrUnmarshalPolicyOutputList));
    }
  }
  PolicyOutputs list;
  // Null is accepted and leaves the list empty, with no error raised.
  EXPECT_EQ(list.UnmarshalJSON("null"), nullptr);
  EXPECT_TRUE(list.empty());
  // The first entry is good and the second is no object, so the failure has to come from the
  // second.
  auto err = list.UnmarshalJSON(R"([{"video":true},5])");
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(text(err).starts_with("unmarshalling policy output list: ")) << text(err);
}

// Pins the exact wording of errors. Fields are listed in alphabetical order and joined by "; ",
// and nested errors sit in parentheses with their own full stop.
TEST(PolicyDocuments, Checks) {
  struct Case {
    std::string name;
    base::error err;
    std::string text;
  };
  PolicyInputImage longRollout;
  // One second below the minimum of 3600.
  longRollout.RolloutDuration = 3599;
  PolicyInputImage edges;
  // A present zero passes although 3599 fails: the range check skips an empty value, and zero
  // counts as empty.
  edges.RolloutDuration = 0;
  PolicyInputImage output;
  // Several settings fail at once, to show that checking does not stop at the first. In
  // AllowedFormats just index 1 is reported, because "JPEG" differs in case from the accepted
  // "jpeg".
  output.Output = OutputImage{.AdaptiveQuality = 101,
                              .AllowedFormats = {"jpeg", "JPEG"},
                              .PerceptualQuality = {{.Value = "best"}},
                              .Quality = {{.Value = 500}}};
  PolicyInputImage vars;
  // Entry 0 shows that a string variable needs no default, while the number in entry 1 does. Entry
  // 2 lacks a name and has an unknown type. In entry 3 the option without an ID is reported and
  // the null option after it is passed over.
  vars.Variables = {Variable{.Name = "a", .Type = "string"},
                    Variable{.Name = "b", .Type = "number"},
                    Variable{.DefaultValue = "1", .Type = "integer"},
                    Variable{.DefaultValue = "1",
                             .EnumOptions = {imaging::EnumOptions{.Value = "x"}, std::nullopt},
                             .Name = "d",
                             .Type = "bool"}};
  PolicyOutputImage image;
  image.ID = "p";
  image.DateCreated = "d";
  image.User = "u";
  image.Version = 1;
  // Contradicts the type: an image output must carry false here, so this gives "Video: must be a
  // valid value."
  image.Video = true;
  image.RolloutInfo = RolloutInfo{.EndTime = 2, .RolloutDuration = 3600};
  PolicyOutputVideo video;
  // The flag is right for this type and nothing else is set, so the error lists the required
  // fields without Video.
  video.Video = true;
  PolicyInputVideo badVideo;
  // Fails on case alone; the golden video policy uses the lower-case "low".
  badVideo.Output = OutputVideo{.VideoAdaptiveQuality = {{.Value = "High"}}};
  std::vector<Case> cases = {
      {"rollout one second short", longRollout.Validate(),
       "RolloutDuration: must be no less than 3600."},
      {"a present zero rollout", edges.Validate(), ""},
      {"output settings", output.Validate(),
       "Output: (AdaptiveQuality: must be no greater than 100; AllowedFormats: (1: must be a "
       "valid value.); PerceptualQuality: (Value: must be a valid value.).)."},
      {"variables", vars.Validate(),
       "Variables: (1: (DefaultValue: cannot be blank.); 2: (Name: cannot be blank; Type: must "
       "be a valid value.); 3: (EnumOptions: (0: (ID: cannot be blank.).).).)."},
      {"an image output", image.Validate(),
       "PreviousVersion: cannot be blank; RolloutInfo: (StartTime: cannot be blank.); Video: "
       "must be a valid value."},
      {"a video output", video.Validate(),
       "DateCreated: cannot be blank; ID: cannot be blank; PreviousVersion: cannot be blank; "
       "RolloutInfo: cannot be blank; User: cannot be blank; Version: cannot be blank."},
      {"video settings", badVideo.Validate(),
       "Output: (VideoAdaptiveQuality: (Value: must be a valid value.).)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(c.err), c.text);
  }
}

// Checks and encoding are tried on the same records to show that they are separate: a record can
// fail one and pass the other.
TEST(Transformations, ChecksAndJSON) {
  struct Case {
    std::string name;
    base::error err;
    std::string text;
  };
  Crop noSize{.Transformation = "Crop"};
  // Everything but the tag is valid, so the error can come from its lower-case spelling alone.
  Crop lower{.Height = {{.Value = 1}}, .Transformation = "crop", .Width = {{.Value = 1}}};
  // Height is present but holds nothing. It passes the check here and is used again at the end of
  // the test, where encoding it fails.
  Crop emptyHeight{
      .Height = IntegerVariableInline{}, .Transformation = "Crop", .Width = {{.Name = "w"}}};
  FaceCrop north{.Gravity = {{.Value = "north"}},
                 .Height = {{.Value = 1}},
                 .Transformation = "FaceCrop",
                 .Width = {{.Value = 1}}};
  // Copied so that the pair differs in gravity alone, which ties the change of result to that
  // field.
  FaceCrop North = north;
  North.Gravity = GravityVariableInline{.Value = "North"};
  PxQuery none{.Transformation = "PxQuery"};
  // "Crop" at index 0 is allowed and "Compound" at index 1 is not, so the error must name index 1.
  PxQuery compound{.AllowedTransformations = {"Crop", "Compound"},
                   .Query = {{.Name = "q"}},
                   .Transformation = "PxQuery"};
  // The three fuzz cases cover the limit itself, a value above it, and a variable, which has no
  // number to compare yet.
  std::vector<Case> cases = {
      {"a bare Blur", Blur{.Transformation = "Blur"}.Validate(), ""},
      {"an empty tag", Blur{}.Validate(), "Transformation: cannot be blank."},
      {"a Crop without size", noSize.Validate(),
       "Height: cannot be blank; Width: cannot be blank."},
      {"a Crop tagged crop", lower.Validate(), "Transformation: must be a valid value."},
      {"a present empty height", emptyHeight.Validate(), ""},
      {"a BackgroundColor without colour",
       BackgroundColor{.Transformation = "BackgroundColor"}.Validate(), "Color: cannot be blank."},
      {"gravity north", north.Validate(), "Gravity: (Value: must be a valid value.)."},
      {"gravity North", North.Validate(), ""},
      {"fuzz 1", Trim{.Fuzz = {{.Value = 1}}, .Transformation = "Trim"}.Validate(), ""},
      {"fuzz 1.5", Trim{.Fuzz = {{.Value = 1.5}}, .Transformation = "Trim"}.Validate(),
       "Fuzz: must be no greater than 1."},
      {"fuzz by variable", Trim{.Fuzz = {{.Name = "f"}}, .Transformation = "Trim"}.Validate(), ""},
      {"a PxQuery with nothing", none.Validate(),
       "AllowedTransformations: cannot be blank; Query: cannot be blank."},
      {"a PxQuery allowing Compound", compound.Validate(),
       "AllowedTransformations: (1: must be a valid value.)."},
      {"a Resize upsizing to fit",
       Resize{
           .Aspect = {{.Value = "fit"}}, .Transformation = "Resize", .Type = {{.Value = "upsize"}}}
           .Validate(),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(c.err), c.text);
  }
  EXPECT_EQ(base::json::Marshal(Blur{.Transformation = "Blur"}).value,
            R"({"transformation":"Blur"})");
  EXPECT_EQ(base::json::Marshal(BackgroundColor{.Transformation = "BackgroundColor"}).value,
            R"({"color":null,"transformation":"BackgroundColor"})");
  // Both required members are missing and come out as null, the empty list included. The record
  // failed its check above but still encodes.
  EXPECT_EQ(base::json::Marshal(none).value,
            R"({"allowedTransformations":null,"query":null,"transformation":"PxQuery"})");
  EXPECT_NE(base::json::Marshal(emptyHeight).err, nullptr);
}

// A shape carries no tag, so its type is worked out from the keys present. Center and radius make
// a circle even beside an empty points list, which is then dropped, and "y" without "x" matches no
// shape.
TEST(Shapes, ChosenByKeysUnionsIncluded) {
  struct Case {
    std::string in;
    std::string out;  // written back, or the error text
  };
  const std::string roi = "unmarshalling RegionOfInterestCrop: ";
  // The second case nests a union within a union and ends with null, which must keep its place in
  // the list. Height and width come back in alphabetical order whatever order they were read in.
  std::vector<Case> cases = {
      {R"({"regionOfInterest":{"radius":2,"points":[],"center":{"x":1,"y":2}}})",
       R"({"height":null,"regionOfInterest":{"center":{"x":1,"y":2},"radius":2},)"
       R"("transformation":"","width":null})"},
      {R"({"regionOfInterest":{"shapes":[{"x":1,"y":{"var":"y"}},)"
       R"({"shapes":[{"anchor":{"x":0,"y":0},"width":3,"height":4}]},null]}})",
       R"({"height":null,"regionOfInterest":{"shapes":[{"x":1,"y":{"var":"y"}},)"
       R"({"shapes":[{"anchor":{"x":0,"y":0},"height":4,"width":3}]},null]},)"
       R"("transformation":"","width":null})"},
      {R"({"regionOfInterest":{"y":1}})", roi + "invalid shape type"},
      {R"({"regionOfInterest":{"shapes":[{"y":1}]}})", roi + "invalid shape type"},
      {R"({"regionOfInterest":null})",
       roi + "'regionOfInterest' field on RegionOfInterestCrop should be a map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    RegionOfInterestCrop crop;
    // A marker value, used to show below that a failed read leaves the record untouched.
    crop.Height = IntegerVariableInline{.Value = 7};
    auto err = base::json::Unmarshal(c.in, crop);
    if (err) {
      EXPECT_EQ(text(err), c.out);
      EXPECT_TRUE(base::Is(err, ErrUnmarshalRegionOfInterestCrop));
      // Tells a clean failure from a partial one: had the read changed the crop before finding the
      // bad shape, the 7 could be gone.
      EXPECT_EQ(crop.Height->Value, 7);  // left as it was
      continue;
    }
    // Removes the marker so that the expected "height":null does not depend on what a successful
    // read does with a key missing from the input.
    crop.Height.reset();
    // The empty tag is written as "" and not refused, since encoding does not check it.
    EXPECT_EQ(base::json::Marshal(crop).value, c.out);
  }
}

// Follows errors down through nested shapes, where list entries are named by index and members by
// field.
TEST(Shapes, Checks) {
  struct Case {
    std::string name;
    base::error err;
    std::string text;
  };
  // The first point is complete and the second lacks Y, so the error has to name index 1 and
  // nothing else.
  PolygonShapeType polygon{.Points = {PointShapeType{.X = {{.Value = 1}}, .Y = {{.Value = 1}}},
                                      PointShapeType{.X = {{.Value = 2}}}}};
  // The circle has a center but no radius. The empty ShapeType at index 1 adds no error, as a null
  // entry in a union is allowed.
  UnionShapeType shapes{.Shapes = {CircleShapeType{.Center = PointShapeType{.X = {{.Value = 0}},
                                                                            .Y = {{.Value = 0}}}},
                                   ShapeType()}};
  RegionOfInterestCrop crop;
  crop.Height = IntegerVariableInline{.Value = 1};
  crop.Width = IntegerVariableInline{.Value = 1};
  crop.Transformation = "RegionOfInterestCrop";
  // A rectangle is assigned straight to the shape field, and its size is given so that the missing
  // anchor is the sole failure.
  crop.RegionOfInterest = RectangleShapeType{.Height = {{.Value = 1}}, .Width = {{.Value = 1}}};
  std::vector<Case> cases = {
      {"a polygon without points", PolygonShapeType{}.Validate(), "Points: cannot be blank."},
      {"a polygon's second point without y", polygon.Validate(),
       "Points: (1: (Y: cannot be blank.).)."},
      {"a union's circle without radius", shapes.Validate(),
       "Shapes: (0: (Radius: cannot be blank.).)."},
      {"a rectangle without anchor", crop.Validate(),
       "RegionOfInterest: (Anchor: cannot be blank.)."},
      {"an empty crop", RegionOfInterestCrop{}.Validate(),
       "Height: cannot be blank; RegionOfInterest: cannot be blank; Transformation: cannot be "
       "blank; Width: cannot be blank."},
      {"a point with nothing", PointShapeType{}.Validate(),
       "X: cannot be blank; Y: cannot be blank."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(c.err), c.text);
  }
  // Both coordinates are written as null when absent, because an empty point must not lose its
  // keys.
  EXPECT_EQ(base::json::Marshal(PointShapeType{}).value, R"({"x":null,"y":null})");
}

}  // namespace
}  // namespace imaging
