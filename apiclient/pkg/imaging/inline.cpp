/*
 * Tells references from literals for the inline values and supplies the lists of allowed literals.
 * Decoding first asks referenceOf whether the JSON is a variable reference, and only a nullopt
 * sends the caller on to the literal or to an error. Encoding a reference goes through
 * VariableInline, so both directions use the "var" key.
 */
#include "apiclient/pkg/imaging/inline.h"

#include "base/fmt/fmt.h"
#include "base/validation/validation.h"

namespace imaging {

namespace validation = base::validation;

namespace inline_detail {

// Keys other than "var" are ignored: {"var":"w","x":1} gives "w".
std::optional<std::string> referenceOf(std::string_view data) {
  base::json::Value::Object object;
  if (base::json::Unmarshal(data, object)) return std::nullopt;
  auto var = object.find("var");
  // {} and {"var":null} count as references with an empty name, not as failures, so the caller
  // stops there and does not try a literal.
  if (var == object.end() || var->second.IsNull()) return std::string();
  // {"var":5} is no reference. The caller's next decoding step then produces the error.
  if (!var->second.IsString()) return std::nullopt;
  return var->second.AsString();
}

base::Result<std::string> referenceJSON(const std::string& name) {
  return base::json::Marshal(VariableInline{name});
}

base::error literalCheck(const std::string& literal, InlineValues values) {
  return validation::Errors{{"Value", validation::Validate(literal, validation::In(values()))}}
      .Filter();
}

}  // namespace inline_detail

base::error VariableInline::Validate() const {
  return validation::Errors{{"Var", validation::Validate(Var, validation::Required)}}.Filter();
}

base::Result<std::string> QueryVariableInline::MarshalJSON() const {
  if (Name) return inline_detail::referenceJSON(*Name);
  return {"", nullptr};
}

// On failure Name keeps its earlier value.
base::error QueryVariableInline::UnmarshalJSON(std::string_view data) {
  if (auto name = inline_detail::referenceOf(data)) {
    Name = std::move(*name);
    return nullptr;
  }
  VariableInline ref;
  // Decoded a second time only to obtain a reason for the message. Should this attempt succeed, a
  // fixed text takes its place.
  auto err = base::json::Unmarshal(data, ref);
  return base::Errorf("%w: %s", ErrUnmarshalQueryVariableInline,
                      err ? err : base::New("json: cannot unmarshal into InlineVariable"));
}

// An unset name and an empty one fail alike, so a reference read from {} decodes but does not pass
// here.
base::error QueryVariableInline::Validate() const {
  return validation::Errors{{"Name", validation::Validate(Name.value_or(""), validation::Required)}}
      .Filter();
}

// Each list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
#define IMAGING_INLINE_VALUES(fn, ...)                            \
  const std::vector<std::string>& fn() {                          \
    static const std::vector<std::string> values = {__VA_ARGS__}; \
    return values;                                                \
  }
// The empty list switches the literal check off in VariableInlineOf.
IMAGING_INLINE_VALUES(anyValue, )
IMAGING_INLINE_VALUES(appendGravityPriorityValues, "horizontal", "vertical")
IMAGING_INLINE_VALUES(placementValues, "Over", "Under", "Mask", "Stencil")
IMAGING_INLINE_VALUES(scaleDimensionValues, "width", "height")
IMAGING_INLINE_VALUES(faceCropAlgorithmValues, "cascade", "dnn")
IMAGING_INLINE_VALUES(faceCropFocusValues, "allFaces", "biggestFace")
IMAGING_INLINE_VALUES(cropStyleValues, "crop", "fill", "zoom")
IMAGING_INLINE_VALUES(gravityValues, "North", "NorthEast", "NorthWest", "South", "SouthEast",
                      "SouthWest", "Center", "East", "West")
IMAGING_INLINE_VALUES(grayscaleTypeValues, "Rec601", "Rec709", "Brightness", "Lightness")
IMAGING_INLINE_VALUES(dimensionValues, "width", "height", "both")
IMAGING_INLINE_VALUES(perceptualQualityValues, "high", "mediumHigh", "medium", "mediumLow", "low")
IMAGING_INLINE_VALUES(resizeAspectValues, "fit", "fill", "ignore")
IMAGING_INLINE_VALUES(resizeTypeValues, "normal", "upsize", "downsize")
#undef IMAGING_INLINE_VALUES

}  // namespace imaging
