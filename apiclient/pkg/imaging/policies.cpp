/*
 * Checks image and video policies field by field and converts policies between JSON and their
 * typed records. Each Validate gathers its findings in an error set keyed by field name, and
 * Filter turns that set into one error, or null when nothing failed. Image and video share the
 * template checks for input and output. On reading, the boolean "video" key decides which record
 * an entry becomes, so it is examined before the entry is decoded. Decoding and validation are
 * separate: a policy that was read has not been checked until Validate is called.
 */
#include "apiclient/pkg/imaging/policies.h"

#include "apiclient/pkg/imaging/checks.h"
#include "apiclient/pkg/imaging/errors.h"
#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace imaging {

namespace validation = base::validation;

namespace {

// Holds only the lower bound; the upper one is rolloutMax, and callers pass both. The rule is
// built on the first call and lives until the program ends, so the reference stays valid.
const validation::Rule& rolloutRange() {
  static const validation::Rule rule = validation::Min(int64_t{3600});
  return rule;
}
const validation::Rule& rolloutMax() {
  static const validation::Rule rule = validation::Max(int64_t{604800});
  return rule;
}

// The duration is optional in an input policy, so absence passes. When given, both bounds apply:
// 3600 passes, 604801 does not.
base::error rolloutCheck(const std::optional<int64_t>& d) {
  if (!d) return nullptr;
  return validation::Validate(*d, rolloutRange(), rolloutMax());
}

// Each element's own check, keyed by its position.
template <class T>
base::error eachOwn(const std::vector<T>& list) {
  validation::Errors set;
  for (size_t i = 0; i < list.size(); ++i) {
    base::error err;
    // Lists may hold records or optional records. The test is made at compile time, since only one
    // of the two branches compiles for a given element type. An empty optional has nothing to
    // check and passes.
    if constexpr (requires { list[i].has_value(); }) {
      if (list[i]) err = list[i]->Validate();
    } else {
      err = list[i].Validate();
    }
    // Only failures are entered, so the key is the position in the list, not a count of failures.
    // If just the third element fails, the key is "2".
    if (err) set.emplace(std::to_string(i), err);
  }
  return set.Filter();
}

using checks::own;

const std::vector<std::string>& variableTypes() {
  static const std::vector<std::string> types = {
      "bool",           "number",        "url",    "color",      "gravity",   "placement",
      "scaleDimension", "grayscaleType", "aspect", "resizeType", "dimension", "perceptualQuality",
      "string",         "focus"};
  return types;
}

// The transformation lists are not visited: their records are checked where they stand singly.
template <class Doc>
base::error inputCheck(const Doc& p) {
  return validation::Errors{
      {"Breakpoints", own(p.Breakpoints)},
      {"Output", own(p.Output)},
      {"RolloutDuration", rolloutCheck(p.RolloutDuration)},
      {"Variables", eachOwn(p.Variables)},
  }
      .Filter();
}

template <class Doc>
base::error outputCheck(const Doc& p, bool video) {
  // The flag may be absent, but when present it must agree with the record's kind. An image policy
  // passes false here, so a Video of true fails.
  base::error videoErr = p.Video && *p.Video != video ? checks::invalid() : nullptr;
  return validation::Errors{
      {"Breakpoints", own(p.Breakpoints)},
      {"DateCreated", validation::Validate(p.DateCreated, validation::Required)},
      {"ID", validation::Validate(p.ID, validation::Required)},
      {"Output", own(p.Output)},
      {"PreviousVersion", validation::Validate(p.PreviousVersion, validation::Required)},
      {"RolloutInfo", checks::requiredOwn(p.RolloutInfo)},
      {"User", validation::Validate(p.User, validation::Required)},
      {"Variables", eachOwn(p.Variables)},
      {"Version", validation::Validate(p.Version, validation::Required)},
      {"Video", videoErr},
  }
      .Filter();
}

const std::vector<std::string>& imageFormats() {
  static const std::vector<std::string> formats = {"gif",    "jpeg",     "png", "webp",
                                                   "jpegxr", "jpeg2000", "avif"};
  return formats;
}

// An absent quality passes; a given one must lie between 1 and 100.
base::error qualityRange(const std::optional<int64_t>& q) {
  if (!q) return nullptr;
  return validation::Validate(*q, validation::Min(int64_t{1}), validation::Max(int64_t{100}));
}

}  // namespace

// The format lists are checked element by element, so one unknown name fails the whole field.
base::error OutputImage::Validate() const {
  return validation::Errors{
      {"AdaptiveQuality", qualityRange(AdaptiveQuality)},
      {"AllowedFormats",
       validation::Validate(AllowedFormats, validation::Each(validation::In(imageFormats())))},
      {"ForcedFormats",
       validation::Validate(ForcedFormats, validation::Each(validation::In(imageFormats())))},
      {"PerceptualQuality", own(PerceptualQuality)},
      {"PerceptualQualityFloor", qualityRange(PerceptualQualityFloor)},
      {"Quality", own(Quality)},
  }
      .Filter();
}

base::error OutputVideo::Validate() const {
  return validation::Errors{
      {"PerceptualQuality", own(PerceptualQuality)},
      {"PlaceholderVideoURL", own(PlaceholderVideoURL)},
      {"VideoAdaptiveQuality", own(VideoAdaptiveQuality)},
  }
      .Filter();
}

base::error EnumOptions::Validate() const {
  return validation::Errors{
      {"ID", validation::Validate(ID, validation::Required)},
      {"Value", validation::Validate(Value, validation::Required)},
  }
      .Filter();
}

base::error Variable::Validate() const {
  return validation::Errors{
      {"DefaultValue",
       Type.value == "string" ? nullptr : validation::Validate(DefaultValue, validation::Required)},
      {"EnumOptions", eachOwn(EnumOptions)},
      {"Name", validation::Validate(Name, validation::Required)},
      {"Type",
       validation::Validate(Type.value, validation::Required, validation::In(variableTypes()))},
  }
      .Filter();
}

// Here the duration is required, unlike in an input policy, and has to keep to the same bounds.
base::error RolloutInfo::Validate() const {
  return validation::Errors{
      {"EndTime", validation::Validate(EndTime, validation::Required)},
      {"RolloutDuration",
       validation::Validate(RolloutDuration, validation::Required, rolloutRange(), rolloutMax())},
      {"StartTime", validation::Validate(StartTime, validation::Required)},
  }
      .Filter();
}

base::error PolicyInputImage::Validate() const {
  return inputCheck(*this);
}
base::error PolicyInputVideo::Validate() const {
  return inputCheck(*this);
}
base::error PolicyOutputImage::Validate() const {
  return outputCheck(*this, false);
}
base::error PolicyOutputVideo::Validate() const {
  return outputCheck(*this, true);
}

// Writes the policy held as it is, with no wrapper or kind marker around it.
base::Result<std::string> PolicyInput::MarshalJSON() const {
  return std::visit([](const auto& doc) { return base::json::Marshal(doc); }, doc_);
}

base::error PolicyInput::Validate() const {
  return std::visit([](const auto& doc) { return doc.Validate(); }, doc_);
}

base::Result<std::string> PolicyOutput::MarshalJSON() const {
  return std::visit(
      [](const auto& doc) -> base::Result<std::string> {
        // The choice must be made at compile time: the visitor is compiled for the empty state
        // too, which has no Validate or JSON form of its own to call.
        if constexpr (std::is_same_v<std::decay_t<decltype(doc)>, std::monostate>) {
          return {"null", nullptr};
        } else {
          return base::json::Marshal(doc);
        }
      },
      doc_);
}

base::error PolicyOutput::Validate() const {
  return std::visit(
      [](const auto& doc) -> base::error {
        if constexpr (std::is_same_v<std::decay_t<decltype(doc)>, std::monostate>) {
          return nullptr;
        } else {
          return doc.Validate();
        }
      },
      doc_);
}

// Picks the record type from "video" and decodes the entry into it. Failures carry the list's
// error, so callers can test for that one whichever step failed.
base::Result<PolicyOutput> unmarshallPolicyOutput(const base::json::Value& object) {
  const base::json::Value* video = object.Find("video");
  if (!video) {
    return {{},
            base::Errorf("%w: policyOutput should contain 'video' field",
                         ErrUnmarshalPolicyOutputList)};
  }
  // Only a real boolean counts; the text "true" is refused.
  if (!video->IsBool()) {
    return {{},
            base::Errorf("%w: 'video' field on policyOutput entry should be a boolean",
                         ErrUnmarshalPolicyOutputList)};
  }
  // The records decode from text, so the parsed object is written out again first.
  auto marshalled = base::json::Marshal(object);
  if (marshalled.err) {
    return {{}, base::Errorf("%w: %s", ErrUnmarshalPolicyOutputList, marshalled.err)};
  }
  const std::string& text = marshalled.value;
  // The argument is an empty record whose type alone selects the decoder.
  auto decode = [&](auto doc) -> base::Result<PolicyOutput> {
    if (auto err = base::json::Unmarshal(text, doc)) {
      return {{}, base::Errorf("%w: %s", ErrUnmarshalPolicyOutputList, err)};
    }
    return {PolicyOutput(std::move(doc)), nullptr};
  };
  if (video->AsBool()) return decode(PolicyOutputVideo{});
  return decode(PolicyOutputImage{});
}

base::Result<std::string> PolicyOutputs::MarshalJSON() const {
  // The cast to the plain vector is needed: writing *this as it is would lead back into this
  // method.
  return base::json::Marshal(static_cast<const std::vector<PolicyOutput>&>(*this));
}

base::error PolicyOutputs::UnmarshalJSON(std::string_view data) {
  // Reading optional objects lets a null entry through this first step, while an entry that is a
  // number or text fails here.
  std::vector<std::optional<base::json::Value::Object>> objects;
  if (auto err = base::json::Unmarshal(data, objects)) {
    return base::Errorf("%w: %s", ErrUnmarshalPolicyOutputList, err);
  }
  for (auto& o : objects) {
    base::json::Value v = o ? base::json::Value(std::move(*o)) : base::json::Value();
    auto [out, err] = unmarshallPolicyOutput(v);
    // Returned unchanged, as it already carries the list's error; wrapping again would repeat the
    // prefix. The first failing entry ends the reading.
    if (err) return err;
    push_back(std::move(out));
  }
  return nullptr;
}

}  // namespace imaging
