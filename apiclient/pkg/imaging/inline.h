// Values that are a literal or a reference to a policy variable ({"var": name}).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "apiclient/pkg/imaging/errors.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace imaging {

// How a reference is written.
struct VariableInline {
  // The variable's name, without any marker around it.
  std::string Var;

  base::error Validate() const;
};
// The key must stay the same as the one referenceOf looks up, or written references could not be
// read back.
KORVEL_JSON_RECORD(VariableInline, (Var, "var"))

using InlineValues = const std::vector<std::string>& (*)();
// No list: any literal.
const std::vector<std::string>& anyValue();

namespace inline_detail {
// A reference read from an object whose "var" is a text, null or absent; nullopt for anything
// else.
std::optional<std::string> referenceOf(std::string_view data);
// Wraps the name in an object: "w" becomes {"var":"w"}.
base::Result<std::string> referenceJSON(const std::string& name);
// "Value": "must be a valid value" when a non-empty literal is none of the values.
base::error literalCheck(const std::string& literal, InlineValues values);
}  // namespace inline_detail

// One member of the family: Lit is the literal's type, Err the member's fixed error, Values
// the allowed literals of an enumeration.
template <class Lit, const base::error* Err, InlineValues Values = &anyValue>
struct VariableInlineOf {
  // Set for a reference. Decoding leaves exactly one of Name and Value set, but code that fills
  // the struct by hand can set both or neither.
  std::optional<std::string> Name;
  std::optional<Lit> Value;

  // The literal when there is one, else the reference; neither gives no text, which fails the
  // enclosing encoding.
  base::Result<std::string> MarshalJSON() const {
    // Value wins when both are set, so a reference is written only when there is no literal.
    if (Value) return base::json::Marshal(*Value);
    if (Name) return inline_detail::referenceJSON(*Name);
    return {"", nullptr};
  }

  // Tries the reference first and the literal second. For an integer member, {"var":"w"} sets Name
  // to "w", 5 sets Value to 5, and {"var":5} is neither and fails. Nothing is assigned before a
  // form has been recognised, so a failed decode leaves the old content in place.
  base::error UnmarshalJSON(std::string_view data) {
    if (auto name = inline_detail::referenceOf(data)) {
      Name = std::move(*name);
      // The other form is cleared, because a leftover Value would be preferred by MarshalJSON and
      // hide the new reference.
      Value.reset();
      return nullptr;
    }
    Lit lit{};
    // The member's fixed error is wrapped, so callers can recognise which kind of value failed,
    // while the decoder's reason is added only as text.
    if (auto err = base::json::Unmarshal(data, lit)) return base::Errorf("%w: %s", *Err, err);
    Value = std::move(lit);
    // Keeps the two forms exclusive after an object is decoded into again.
    Name.reset();
    return nullptr;
  }

  // Only literals of enumerations are checked. With gravityValues, "North" passes and "north"
  // fails. A reference passes whatever its name, since its value is not known here.
  base::error Validate() const {
    // literalCheck takes a string, so for bool, integer and number literals the call must be left
    // out at compile time, not just skipped at run time.
    if constexpr (std::is_same_v<Lit, std::string>) {
      // An empty list means any text is allowed. Without this test the free-text member would be
      // checked against a list with nothing in it.
      if (Value && !Values().empty()) return inline_detail::literalCheck(*Value, Values);
    }
    return nullptr;
  }

  // Compares both optionals, so an unset literal differs from one set to an empty string or zero.
  friend bool operator==(const VariableInlineOf&, const VariableInlineOf&) = default;
};

// Only a reference: the query of PxQuery.
struct QueryVariableInline {
  // Unlike the template above there is no Value beside it: a plain literal in the JSON is an
  // error.
  std::optional<std::string> Name;

  // Without a name it returns empty text and no error, the same sign for "nothing to write" that
  // VariableInlineOf uses.
  base::Result<std::string> MarshalJSON() const;
  base::error UnmarshalJSON(std::string_view data);
  // Stricter than VariableInlineOf, which lets a reference with an empty name through.
  base::error Validate() const;

  friend bool operator==(const QueryVariableInline&, const QueryVariableInline&) = default;
};

// The lists are functions because a template argument can be a function's address but not a
// vector. The spelling is significant, including the case. Several lists serve more than one alias
// below, so a new entry widens all of them.
const std::vector<std::string>& appendGravityPriorityValues();
const std::vector<std::string>& placementValues();
const std::vector<std::string>& scaleDimensionValues();
const std::vector<std::string>& faceCropAlgorithmValues();
const std::vector<std::string>& faceCropFocusValues();
// Shared by the face, feature and region of interest crops.
const std::vector<std::string>& cropStyleValues();
const std::vector<std::string>& gravityValues();
const std::vector<std::string>& grayscaleTypeValues();
// Has "both" in addition to width and height, so it cannot stand in for scaleDimensionValues.
const std::vector<std::string>& dimensionValues();
// Used for image quality, video quality and the adaptive video quality.
const std::vector<std::string>& perceptualQualityValues();
const std::vector<std::string>& resizeAspectValues();
const std::vector<std::string>& resizeTypeValues();

using AppendGravityPriorityVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalAppendGravityPriorityVariableInline,
                     &appendGravityPriorityValues>;
using BooleanVariableInline = VariableInlineOf<bool, &ErrUnmarshalBooleanVariableInline>;
using CompositePlacementVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalCompositePlacementVariableInline, &placementValues>;
using CompositePostPlacementVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalCompositePostPlacementVariableInline,
                     &placementValues>;
using CompositePostScaleDimensionVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalCompositePostScaleDimensionVariableInline,
                     &scaleDimensionValues>;
using CompositeScaleDimensionVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalCompositeScaleDimensionVariableInline,
                     &scaleDimensionValues>;
using FaceCropAlgorithmVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalFaceCropAlgorithmVariableInline,
                     &faceCropAlgorithmValues>;
using FaceCropFocusVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalFaceCropFocusVariableInline, &faceCropFocusValues>;
using FaceCropStyleVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalFaceCropStyleVariableInline, &cropStyleValues>;
using FeatureCropStyleVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalFeatureCropStyleVariableInline, &cropStyleValues>;
using GravityPostVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalGravityPostVariableInline, &gravityValues>;
using GravityVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalGravityVariableInline, &gravityValues>;
using GrayscaleTypeVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalGrayscaleTypeVariableInline, &grayscaleTypeValues>;
using IfDimensionDimensionVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalIfDimensionDimensionVariableInline,
                     &dimensionValues>;
using IfDimensionPostDimensionVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalIfDimensionPostDimensionVariableInline,
                     &dimensionValues>;
using IntegerVariableInline = VariableInlineOf<int64_t, &ErrUnmarshalIntegerVariableInline>;
using NumberVariableInline = VariableInlineOf<double, &ErrUnmarshalNumberVariableInline>;
using OutputImagePerceptualQualityVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalOutputImagePerceptualQualityVariableInline,
                     &perceptualQualityValues>;
using OutputVideoPerceptualQualityVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalOutputVideoPerceptualQualityVariableInline,
                     &perceptualQualityValues>;
using OutputVideoVideoAdaptiveQualityVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalOutputVideoVideoAdaptiveQualityVariableInline,
                     &perceptualQualityValues>;
using RegionOfInterestCropStyleVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalRegionOfInterestCropStyleVariableInline,
                     &cropStyleValues>;
using ResizeAspectVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalResizeAspectVariableInline, &resizeAspectValues>;
using ResizeTypeVariableInline =
    VariableInlineOf<std::string, &ErrUnmarshalResizeTypeVariableInline, &resizeTypeValues>;
using StringVariableInline = VariableInlineOf<std::string, &ErrUnmarshalStringVariableInline>;

}  // namespace imaging
