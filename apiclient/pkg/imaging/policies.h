// Policy documents: what is written (inputs) and what is read back (outputs, told apart by their
// "video" member), with the records they hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "apiclient/pkg/imaging/inline.h"
#include "apiclient/pkg/imaging/transformations.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace imaging {

struct Breakpoints {
  std::vector<int64_t> Widths;

  base::error Validate() const { return nullptr; }

  friend bool operator==(const Breakpoints&, const Breakpoints&) = default;
};
KORVEL_JSON_RECORD(Breakpoints, (Widths, "widths", omitempty))

struct EnumOptions {
  std::string ID;
  std::string Value;

  base::error Validate() const;

  friend bool operator==(const EnumOptions&, const EnumOptions&) = default;
};
KORVEL_JSON_RECORD(EnumOptions, (ID, "id"), (Value, "value"))

struct VariableType : base::json::NamedText {
  using NamedText::NamedText;
};

struct Variable {
  std::string DefaultValue;
  std::vector<std::optional<imaging::EnumOptions>> EnumOptions;
  std::string Name;
  std::optional<std::string> Postfix;
  std::optional<std::string> Prefix;
  VariableType Type;

  base::error Validate() const;

  friend bool operator==(const Variable&, const Variable&) = default;
};
KORVEL_JSON_RECORD(Variable, (DefaultValue, "defaultValue"),
                   (EnumOptions, "enumOptions", omitempty), (Name, "name"),
                   (Postfix, "postfix", omitempty), (Prefix, "prefix", omitempty), (Type, "type"))

struct RolloutInfo {
  int64_t EndTime = 0;
  int64_t RolloutDuration = 0;
  int64_t StartTime = 0;

  base::error Validate() const;

  friend bool operator==(const RolloutInfo&, const RolloutInfo&) = default;
};
KORVEL_JSON_RECORD(RolloutInfo, (EndTime, "endTime"), (RolloutDuration, "rolloutDuration"),
                   (StartTime, "startTime"))

// Quality and formats of the derivative images; each format one of "gif", "jpeg", "png",
// "webp", "jpegxr", "jpeg2000", "avif".
struct OutputImage {
  std::optional<int64_t> AdaptiveQuality;
  std::vector<std::string> AllowedFormats;
  std::vector<std::string> ForcedFormats;
  std::optional<OutputImagePerceptualQualityVariableInline> PerceptualQuality;
  std::optional<int64_t> PerceptualQualityFloor;
  std::optional<IntegerVariableInline> Quality;

  base::error Validate() const;

  friend bool operator==(const OutputImage&, const OutputImage&) = default;
};
KORVEL_JSON_RECORD(OutputImage, (AdaptiveQuality, "adaptiveQuality", omitempty),
                   (AllowedFormats, "allowedFormats", omitempty),
                   (ForcedFormats, "forcedFormats", omitempty),
                   (PerceptualQuality, "perceptualQuality", omitempty),
                   (PerceptualQualityFloor, "perceptualQualityFloor", omitempty),
                   (Quality, "quality", omitempty))

struct OutputVideo {
  std::optional<OutputVideoPerceptualQualityVariableInline> PerceptualQuality;
  std::optional<StringVariableInline> PlaceholderVideoURL;
  std::optional<OutputVideoVideoAdaptiveQualityVariableInline> VideoAdaptiveQuality;

  base::error Validate() const;

  friend bool operator==(const OutputVideo&, const OutputVideo&) = default;
};
KORVEL_JSON_RECORD(OutputVideo, (PerceptualQuality, "perceptualQuality", omitempty),
                   (PlaceholderVideoURL, "placeholderVideoUrl", omitempty),
                   (VideoAdaptiveQuality, "videoAdaptiveQuality", omitempty))

struct PolicyInputImage {
  std::optional<imaging::Breakpoints> Breakpoints;
  std::vector<std::string> Hosts;
  std::optional<imaging::OutputImage> Output;
  imaging::PostBreakpointTransformations PostBreakpointTransformations;
  std::optional<int64_t> RolloutDuration;
  imaging::Transformations Transformations;
  std::vector<Variable> Variables;

  base::error Validate() const;

  friend bool operator==(const PolicyInputImage&, const PolicyInputImage&) = default;
};
KORVEL_JSON_RECORD(PolicyInputImage, (Breakpoints, "breakpoints", omitempty),
                   (Hosts, "hosts", omitempty), (Output, "output", omitempty),
                   (PostBreakpointTransformations, "postBreakpointTransformations", omitempty),
                   (RolloutDuration, "rolloutDuration", omitempty),
                   (Transformations, "transformations", omitempty),
                   (Variables, "variables", omitempty))

struct PolicyInputVideo {
  std::optional<imaging::Breakpoints> Breakpoints;
  std::vector<std::string> Hosts;
  std::optional<imaging::OutputVideo> Output;
  std::optional<int64_t> RolloutDuration;
  std::vector<Variable> Variables;

  base::error Validate() const;

  friend bool operator==(const PolicyInputVideo&, const PolicyInputVideo&) = default;
};
KORVEL_JSON_RECORD(PolicyInputVideo, (Breakpoints, "breakpoints", omitempty),
                   (Hosts, "hosts", omitempty), (Output, "output", omitempty),
                   (RolloutDuration, "rolloutDuration", omitempty),
                   (Variables, "variables", omitempty))

struct PolicyOutputImage {
  std::optional<imaging::Breakpoints> Breakpoints;
  std::string DateCreated;
  std::vector<std::string> Hosts;
  std::string ID;
  std::optional<imaging::OutputImage> Output;
  imaging::PostBreakpointTransformations PostBreakpointTransformations;
  int64_t PreviousVersion = 0;
  std::optional<imaging::RolloutInfo> RolloutInfo;
  imaging::Transformations Transformations;
  std::string User;
  std::vector<Variable> Variables;
  int64_t Version = 0;
  std::optional<bool> Video;

  base::error Validate() const;

  friend bool operator==(const PolicyOutputImage&, const PolicyOutputImage&) = default;
};
KORVEL_JSON_RECORD(PolicyOutputImage, (Breakpoints, "breakpoints", omitempty),
                   (DateCreated, "dateCreated"), (Hosts, "hosts", omitempty), (ID, "id"),
                   (Output, "output", omitempty),
                   (PostBreakpointTransformations, "postBreakpointTransformations", omitempty),
                   (PreviousVersion, "previousVersion"), (RolloutInfo, "rolloutInfo"),
                   (Transformations, "transformations", omitempty), (User, "user"),
                   (Variables, "variables", omitempty), (Version, "version"),
                   (Video, "video", omitempty))

struct PolicyOutputVideo {
  std::optional<imaging::Breakpoints> Breakpoints;
  std::string DateCreated;
  std::vector<std::string> Hosts;
  std::string ID;
  std::optional<imaging::OutputVideo> Output;
  int64_t PreviousVersion = 0;
  std::optional<imaging::RolloutInfo> RolloutInfo;
  std::string User;
  std::vector<Variable> Variables;
  int64_t Version = 0;
  std::optional<bool> Video;

  base::error Validate() const;

  friend bool operator==(const PolicyOutputVideo&, const PolicyOutputVideo&) = default;
};
KORVEL_JSON_RECORD(PolicyOutputVideo, (Breakpoints, "breakpoints", omitempty),
                   (DateCreated, "dateCreated"), (Hosts, "hosts", omitempty), (ID, "id"),
                   (Output, "output", omitempty), (PreviousVersion, "previousVersion"),
                   (RolloutInfo, "rolloutInfo"), (User, "user"),
                   (Variables, "variables", omitempty), (Version, "version"),
                   (Video, "video", omitempty))

// An image or a video policy to write; its JSON is that of the record it holds.
class PolicyInput {
 public:
  PolicyInput() = default;
  PolicyInput(PolicyInputImage p) : doc_(std::move(p)) {}  // NOLINT(google-explicit-constructor)
  PolicyInput(PolicyInputVideo p) : doc_(std::move(p)) {}  // NOLINT(google-explicit-constructor)

  const PolicyInputImage* Image() const { return std::get_if<PolicyInputImage>(&doc_); }
  const PolicyInputVideo* Video() const { return std::get_if<PolicyInputVideo>(&doc_); }

  base::Result<std::string> MarshalJSON() const;
  base::error Validate() const;

 private:
  std::variant<PolicyInputImage, PolicyInputVideo> doc_;
};

// An image or a video policy as read back, chosen by its "video" member.
class PolicyOutput {
 public:
  PolicyOutput() = default;
  PolicyOutput(PolicyOutputImage p) : doc_(std::move(p)) {}  // NOLINT(google-explicit-constructor)
  PolicyOutput(PolicyOutputVideo p) : doc_(std::move(p)) {}  // NOLINT(google-explicit-constructor)

  const PolicyOutputImage* Image() const { return std::get_if<PolicyOutputImage>(&doc_); }
  const PolicyOutputVideo* Video() const { return std::get_if<PolicyOutputVideo>(&doc_); }

  base::Result<std::string> MarshalJSON() const;
  base::error Validate() const;

  // The answer of a read as a JSON object, before it is told apart (see GetPolicy).
  base::json::Value Pending;

 private:
  std::variant<std::monostate, PolicyOutputImage, PolicyOutputVideo> doc_;
};

// One output from a generic JSON object: an image when "video" is false, a video when true.
base::Result<PolicyOutput> unmarshallPolicyOutput(const base::json::Value& object);

// A list of outputs, each told apart by its own "video" member.
struct PolicyOutputs : std::vector<PolicyOutput> {
  base::Result<std::string> MarshalJSON() const;
  base::error UnmarshalJSON(std::string_view data);
};

}  // namespace imaging
