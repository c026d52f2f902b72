#include "apiclient/pkg/imaging/transformations.h"

#include <algorithm>
#include <array>
#include <optional>

#include "apiclient/pkg/imaging/errors.h"
#include "base/fmt/fmt.h"

namespace imaging {

namespace {

// Sorted, for a binary search; names compare exactly.
constexpr std::array<std::string_view, 32> kTransformationNames = {
    "Append",       "AspectCrop",  "BackgroundColor",
    "Blur",         "ChromaKey",   "Composite",
    "Compound",     "Contrast",    "Crop",
    "FaceCrop",     "FeatureCrop", "FitAndFill",
    "Goop",         "Grayscale",   "HSL",
    "HSV",          "IfDimension", "IfOrientation",
    "MaxColors",    "Mirror",      "MonoHue",
    "Opacity",      "PxQuery",     "RegionOfInterestCrop",
    "RelativeCrop", "RemoveColor", "Resize",
    "Rotate",       "Scale",       "Shear",
    "Trim",         "UnsharpMask"};
constexpr std::array<std::string_view, 18> kPostTransformationNames = {
    "BackgroundColor", "Blur",          "ChromaKey",  "Composite", "Compound",
    "Contrast",        "Goop",          "Grayscale",  "HSL",       "HSV",
    "IfDimension",     "IfOrientation", "MaxColors",  "Mirror",    "MonoHue",
    "Opacity",         "RemoveColor",   "UnsharpMask"};

template <size_t N>
bool known(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::binary_search(names.begin(), names.end(), name);
}

}  // namespace

namespace transformation_detail {

base::error decodeList(std::string_view data, bool post, std::vector<base::json::RawMessage>& out) {
  const base::error& listErr =
      post ? ErrUnmarshalPostBreakpointTransformationList : ErrUnmarshalTransformationList;
  std::vector<base::json::RawMessage> raw;
  if (auto err = base::json::Unmarshal(data, raw)) return base::Errorf("%w: %s", listErr, err);
  std::vector<std::optional<base::json::Value::Object>> objects;
  if (auto err = base::json::Unmarshal(data, objects)) {
    return base::Errorf("%w: %s", listErr, err);
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    const base::json::Value* tag = nullptr;
    if (objects[i]) {
      auto it = objects[i]->find("transformation");
      if (it != objects[i]->end()) tag = &it->second;
    }
    if (!tag) {
      return base::Errorf("%w: transformation should contain 'transformation' field", listErr);
    }
    if (!tag->IsString()) {
      return base::Errorf("%w: 'transformation' field on transformation entry should be a string",
                          listErr);
    }
    const std::string& name = tag->AsString();
    if (post ? !known(kPostTransformationNames, name) : !known(kTransformationNames, name)) {
      return base::Errorf("%w: unsupported transformation type: %s", listErr, name);
    }
    out.push_back(std::move(raw[i]));
  }
  return nullptr;
}

}  // namespace transformation_detail

}  // namespace imaging
