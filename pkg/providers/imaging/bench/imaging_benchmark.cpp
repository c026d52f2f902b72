// The comparison a plan runs on the "json" of korvel_imaging_policy_image and
// korvel_imaging_policy_video (equalPolicy<Kind>), over the policies users write: a large image
// policy (200 transformations of eight kinds, nested ones among them, 32 breakpoint widths,
// 16 hosts, 12 variables, an output block with formats and post-breakpoint transformations) and
// a small video policy. Each is compared three ways:
//   AsConfigured  its compact text against a copy of itself (equal byte for byte);
//   AsStored      the text as the read stores it (two blanks, the record's member order, hosts,
//                 widths, formats and variables reversed) against the compact text (equal);
//   Changed       the stored text against a configuration with one value changed deep inside
//                 (different).
// The set-up checks that every text decodes, the configured policy passes its checks and each
// case gives its answer, and aborts otherwise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "apiclient/pkg/imaging/policies.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "pkg/providers/imaging/policy_json.h"
#include "pkg/providers/imaging/policy_resource.h"

namespace providers::imaging {
namespace {

using ordered_json = nlohmann::ordered_json;

// The values serve as indexes into the array that makeCases returns (0, 1, 2), so their order must
// stay that of the cases built there.
enum class Shape { AsConfigured, AsStored, Changed };

// One comparison to time. `equal` is the expected answer: makeCases checks it before any timing,
// and run does not read it.
struct Case {
  std::string oldText;  // the state's
  std::string newText;  // the configuration's
  bool equal = false;
};

// Ends the process instead of returning an error, so a case that gives the wrong answer yields no
// timing. Being noreturn, it lets callers carry on below it as if the check had passed.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "imaging benchmark set-up: %s\n", what.c_str());
  std::abort();
}

// The outer braces hold a single pair whose first part is a string, so the JSON library makes an
// object of it: var("w") is {"var":"w"}. It stands where a plain value could, as the width in
// transformation does.
ordered_json var(const char* name) {
  return {{"var", name}};
}

// Users write the tag first; the record writes its fields in its own order.
ordered_json transformation(int i) {
  // The kind follows from the remainder, so 200 consecutive indexes give 25 of each. imageCases
  // relies on this order: it edits index 194 and expects the kind of remainder 2 there.
  switch (i % 8) {
    case 0:
      // Resize comes up at 0, 8, 16 and so on, and every second one takes its width from a
      // variable: index 16 refers to "w", index 8 has the number 328. The explicit ordered_json
      // gives both branches of the conditional one type.
      return {{"transformation", "Resize"},
              {"width", i % 16 == 0 ? var("w") : ordered_json(320 + i)},
              {"height", 240 + i},
              {"type", "downsize"},
              {"aspect", "fit"}};
    case 1:
      return {{"transformation", "Crop"}, {"width", 200 + i}, {"height", 100 + i},
              {"gravity", "NorthWest"},   {"xPosition", i},   {"yPosition", 2},
              {"allowExpansion", false}};
    case 2:
      // The index goes into the text, so no two of these are alike; index 2 reads "Sale <2> &
      // more". The image carries a transformation of its own, and its "degrees" is the value that
      // imageCases changes.
      return {{"transformation", "Composite"},
              {"image",
               {{"type", "Text"},
                {"text", "Sale <" + std::to_string(i) + "> & more"},
                {"fill", "#000"},
                {"size", 12},
                {"typeface", var("font")},
                {"transformation", {{"transformation", "Rotate"}, {"degrees", 90}}}}},
              {"placement", "Over"},
              {"gravity", var("g")},
              {"xPosition", -10},
              {"yPosition", 20}};
    case 3:
      // A list of transformations inside a transformation. Nothing here depends on the index, so
      // all 25 of these are equal and differ only in their position.
      return {{"transformation", "Compound"},
              {"transformations",
               ordered_json::array(
                   {{{"transformation", "Contrast"}, {"brightness", 0.1}, {"contrast", var("c")}},
                    {{"transformation", "UnsharpMask"},
                     {"gain", 2},
                     {"sigma", 1},
                     {"threshold", 0.05}}})}};
    case 4:
      // The nested transformations are single objects under "lessThan" and "default", not lists as
      // in the compound kind above.
      return {{"transformation", "IfDimension"},
              {"dimension", "width"},
              {"value", 640},
              {"lessThan", {{"transformation", "Resize"}, {"width", 320}}},
              {"default", {{"transformation", "Scale"}, {"width", 0.5}, {"height", 0.5}}}};
    case 5:
      return {{"transformation", "FaceCrop"},
              {"width", 20 + i},
              {"height", 10 + i},
              {"algorithm", "dnn"},
              {"confidence", 0.5},
              {"focus", "allFaces"},
              {"gravity", "South"},
              {"failGravity", "Center"},
              {"padding", 0.5},
              {"style", "zoom"}};
    case 6:
      // Sigma runs through seven quarter steps from 0.25 to 1.75: index 6 gives 0.25 * 7 = 1.75
      // and index 14 gives 0.25 * 1 = 0.25. Quarters are exact in binary, so writing and reading
      // them loses nothing.
      return {{"transformation", "Blur"}, {"sigma", 0.25 * (1 + i % 7)}};
    default:
      return {{"transformation", "Trim"}, {"fuzz", 0.08}, {"padding", 5}};
  }
}

// The default is text for every type, numbers and booleans included ("640", "false"). Callers add
// further members such as "enumOptions" or "prefix" to the returned object.
ordered_json variable(const char* name, const char* type, const char* defaultValue) {
  return {{"name", name}, {"type", type}, {"defaultValue", defaultValue}};
}

// Each call builds a new value, so imageCases can edit one policy and still pass an unchanged one
// beside it.
ordered_json imagePolicy() {
  ordered_json p;
  p["transformations"] = ordered_json::array();
  for (int i = 0; i < 200; ++i) p["transformations"].push_back(transformation(i));
  p["postBreakpointTransformations"] = ordered_json::array(
      {{{"transformation", "BackgroundColor"}, {"color", var("bg")}},
       {{"transformation", "Mirror"}, {"horizontal", true}},
       {{"transformation", "IfOrientation"},
        {"portrait",
         {{"transformation", "Composite"},
          {"image", {{"type", "Circle"}, {"color", "red"}, {"diameter", 5}, {"width", 5}}}}}}});
  p["output"] = {{"quality", var("q")},
                 {"perceptualQualityFloor", 40},
                 {"perceptualQuality", "mediumHigh"},
                 {"forcedFormats", {"avif", "webp"}},
                 {"allowedFormats", {"webp", "avif", "jpeg", "png"}},
                 {"adaptiveQuality", 50}};
  // Indexing a member that does not exist yet creates it, so this line adds "breakpoints" as an
  // object together with its list. The widths then run from 64 to 2048.
  p["breakpoints"]["widths"] = ordered_json::array();
  for (int k = 1; k <= 32; ++k) p["breakpoints"]["widths"].push_back(64 * k);
  p["hosts"] = ordered_json::array();
  for (int k = 0; k < 16; ++k) p["hosts"].push_back("img" + std::to_string(k) + ".example.com");
  ordered_json gravity = variable("g", "gravity", "North");
  gravity["enumOptions"] = ordered_json::array({{{"id", "n"}, {"value", "North"}},
                                                {{"id", "s"}, {"value", "South"}},
                                                {{"id", "c"}, {"value", "Center"}}});
  ordered_json label = variable("label", "string", "Sale");
  label["prefix"] = "<b>";
  label["postfix"] = "</b>";
  // The names that var() refers to in this policy (w, font, g, c, bg and q) are all declared here.
  // The other six are referred to nowhere and only make the list longer. A new reference above
  // needs its entry here to keep this so.
  p["variables"] = ordered_json::array(
      {variable("w", "number", "640"), variable("q", "number", "80"), gravity,
       variable("font", "string", ""), variable("c", "number", "1"),
       variable("bg", "color", "#ffffff"), variable("h", "number", "480"),
       variable("wm", "url", "https://img0.example.com/wm.png"),
       variable("pq", "perceptualQuality", "medium"), variable("flip", "bool", "false"), label,
       variable("seed", "number", "7")});
  p["rolloutDuration"] = 3600;
  return p;
}

// Unlike the image policy it has no transformations. The variable with the options must stay first
// and keep three options, because videoCases edits it by position.
ordered_json videoPolicy() {
  ordered_json quality = variable("vaq", "perceptualQuality", "medium");
  quality["enumOptions"] = ordered_json::array({{{"id", "lo"}, {"value", "low"}},
                                                {{"id", "md"}, {"value", "medium"}},
                                                {{"id", "hi"}, {"value", "high"}}});
  return {
      {"output",
       {{"videoAdaptiveQuality", var("vaq")},
        {"placeholderVideoUrl", "https://v0.example.com/placeholder.mp4"},
        {"perceptualQuality", "mediumHigh"}}},
      {"breakpoints", {{"widths", {426, 640, 854, 1280, 1920}}}},
      {"hosts", {"v0.example.com", "v1.example.com", "v2.example.com"}},
      {"variables", ordered_json::array(
                        {quality, variable("poster", "url", "https://v0.example.com/poster.jpg")})},
      {"rolloutDuration", 7200}};
}

// The lists whose order does not count, as another order than the configured one.
void reverseUnordered(::imaging::PolicyInputImage& p) {
  // Only the top-level lists are turned round. Transformations keep their order, and so do the
  // options inside a variable. A list of fewer than two elements would come out unchanged.
  std::reverse(p.Hosts.begin(), p.Hosts.end());
  std::reverse(p.Variables.begin(), p.Variables.end());
  if (p.Breakpoints) std::reverse(p.Breakpoints->Widths.begin(), p.Breakpoints->Widths.end());
  if (p.Output) {
    std::reverse(p.Output->AllowedFormats.begin(), p.Output->AllowedFormats.end());
    std::reverse(p.Output->ForcedFormats.begin(), p.Output->ForcedFormats.end());
  }
}
// The overload for video policies; makeCases picks between the two by the type that decode
// returns. It leaves the output alone.
void reverseUnordered(::imaging::PolicyInputVideo& p) {
  std::reverse(p.Hosts.begin(), p.Hosts.end());
  std::reverse(p.Variables.begin(), p.Variables.end());
  if (p.Breakpoints) std::reverse(p.Breakpoints->Widths.begin(), p.Breakpoints->Widths.end());
}

// Kind appears only in the return type and cannot be deduced, so callers must name it. A text that
// does not decode ends the process, hence the returned policy is always a decoded one; `which`
// names the text in the message.
template <class Kind>
typename Kind::Input decode(const std::string& text, const char* which) {
  typename Kind::Input policy;
  if (auto err = base::json::Unmarshal(text, policy)) {
    fail(std::string(which) + " does not decode: " + base::Text(err));
  }
  return policy;
}

// Derives all three cases from two JSON values. The configured policy is decoded, checked,
// reordered and written again to get the stored text, so the checks see the lists in their
// configured order.
template <class Kind>
std::array<Case, 3> makeCases(const ordered_json& configured, const ordered_json& changed) {
  const std::string compact = configured.dump();
  auto policy = decode<Kind>(compact, "the configured policy");
  if (auto err = policy.Validate())
    fail("the configured policy fails its checks: " + base::Text(err));
  reverseUnordered(policy);
  auto [stored, err] = getPolicyJSON(policy);
  if (err) fail("the stored text: " + base::Text(err));
  // The decoded result is dropped: the call only proves that the changed text can be read, so that
  // the answer "different" comes from the value and not from broken input.
  const std::string changedText = changed.dump();
  (void)decode<Kind>(changedText, "the changed policy");
  // If the two texts were the same bytes, the stored case would merely repeat the first one.
  if (stored == compact) fail("the stored text is the configured one");

  // The order is that of Shape. The third case pairs the reordered text with a compact one, so
  // layout and list order differ there as well, but the one changed value alone must decide the
  // answer.
  std::array<Case, 3> cases{{{compact, std::string(compact), true},
                             {stored, compact, true},
                             {stored, changedText, false}}};
  const char* names[] = {"as configured", "as stored", "changed"};
  for (size_t i = 0; i < cases.size(); ++i) {
    // The message reports the answer received, the opposite of the expected one: a case with
    // `equal` true that gets here prints "different".
    if (equalPolicy<Kind>(cases[i].oldText, cases[i].newText) != cases[i].equal) {
      fail(std::string(names[i]) + ": the comparison answers " +
           (cases[i].equal ? "different" : "equal"));
    }
  }
  return cases;
}

// The static is built at the first call and kept until the program ends, so the library can call a
// benchmark repeatedly without repeating the set-up, and the returned reference stays valid.
const std::array<Case, 3>& imageCases() {
  static const std::array<Case, 3> cases = [] {
    ordered_json changed = imagePolicy();
    // 194 is 24 * 8 + 2, hence a Composite, whose image is rotated by 90. Indexing creates missing
    // members, so if another kind stood here the line would add an "image" to it instead of
    // failing.
    changed["transformations"][194]["image"]["transformation"]["degrees"] = 91;
    return makeCases<ImagePolicyKind>(imagePolicy(), changed);
  }();
  return cases;
}

const std::array<Case, 3>& videoCases() {
  static const std::array<Case, 3> cases = [] {
    ordered_json changed = videoPolicy();
    // Turns the value of option "hi" of variable "vaq" from "high" into "mediumHigh". In the
    // stored text this variable comes second, since the variables are reversed there.
    changed["variables"][0]["enumOptions"][2]["value"] = "mediumHigh";
    return makeCases<VideoPolicyKind>(videoPolicy(), changed);
  }();
  return cases;
}

// The cases are built while the caller evaluates its argument, before the loop starts the timer,
// so only the comparison is timed.
template <class Kind>
void run(benchmark::State& state, const Case& c) {
  for (auto _ : state) {
    bool equal = equalPolicy<Kind>(c.oldText, c.newText);
    // Marks the result as used; otherwise the compiler could drop the comparison.
    benchmark::DoNotOptimize(equal);
  }
  // Text sizes in bytes, reported beside the time; setting them after the loop keeps them out of
  // it.
  state.counters["old_B"] = static_cast<double>(c.oldText.size());
  state.counters["new_B"] = static_cast<double>(c.newText.size());
}

void BM_ImagePolicy(benchmark::State& state, Shape shape) {
  run<ImagePolicyKind>(state, imageCases()[static_cast<size_t>(shape)]);
}
void BM_VideoPolicy(benchmark::State& state, Shape shape) {
  run<VideoPolicyKind>(state, videoCases()[static_cast<size_t>(shape)]);
}

// The second argument becomes the suffix of the reported name, as in BM_ImagePolicy/AsConfigured,
// and the third is passed on as the shape.
BENCHMARK_CAPTURE(BM_ImagePolicy, AsConfigured, Shape::AsConfigured)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ImagePolicy, AsStored, Shape::AsStored)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ImagePolicy, Changed, Shape::Changed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VideoPolicy, AsConfigured, Shape::AsConfigured)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VideoPolicy, AsStored, Shape::AsStored)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VideoPolicy, Changed, Shape::Changed)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace providers::imaging
