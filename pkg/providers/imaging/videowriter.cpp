#include "pkg/providers/imaging/videowriter.h"

namespace providers::imaging::videowriter {

std::optional<::imaging::OutputVideo> getOutputVideo(imagewriter::Data d, std::string_view key) {
  if (!imagewriter::isSet(d, key)) return std::nullopt;
  ::imaging::OutputVideo out;
  out.PerceptualQuality =
      imagewriter::variableInline<::imaging::OutputVideoPerceptualQualityVariableInline>(
          d, imagewriter::getKey(key, 0, "perceptual_quality"));
  out.PlaceholderVideoURL = imagewriter::variableInline<::imaging::StringVariableInline>(
      d, imagewriter::getKey(key, 0, "placeholder_video_url"));
  out.VideoAdaptiveQuality =
      imagewriter::variableInline<::imaging::OutputVideoVideoAdaptiveQualityVariableInline>(
          d, imagewriter::getKey(key, 0, "video_adaptive_quality"));
  return out;
}

::imaging::PolicyInputVideo PolicyVideoToTavrix(imagewriter::Data d, std::string_view key) {
  ::imaging::PolicyInputVideo out;
  if (!imagewriter::isSet(d, key)) return out;
  out.Breakpoints = imagewriter::getBreakpoints(d, imagewriter::getKey(key, 0, "breakpoints"));
  out.Hosts = imagewriter::interfaceSliceToStringSlice(d, imagewriter::getKey(key, 0, "hosts"));
  out.Output = getOutputVideo(d, imagewriter::getKey(key, 0, "output"));
  out.RolloutDuration =
      imagewriter::intReaderPtr(d, imagewriter::getKey(key, 0, "rollout_duration"));
  out.Variables = imagewriter::getVariableList(d, imagewriter::getKey(key, 0, "variables"));
  return out;
}

}  // namespace providers::imaging::videowriter
