/*
 * Defines the package's fixed error values and turns a refused answer into an Error record. The
 * client's style in client.cpp reaches ErrorOf through its problem hook, which passes on the
 * logger and the response. ErrorOf decodes the body, or keeps it as text when that fails, and then
 * makes sure that the status is filled in. Text and Matches work on the finished record and leave
 * the formatting and comparison to helpers shared through operation/problem.h.
 */
#include "apiclient/pkg/imaging/errors.h"

#include <memory>

#include "apiclient/pkg/operation/problem.h"
#include "base/fmt/fmt.h"

namespace imaging {

// The extern declarations in errors.h give these const objects external linkage; without that
// include they would be local to this file and other files could not link to them. The client's
// constexpr style stores the address of this one, which is fixed before base::New has run, and not
// its value.
const base::error ErrStructValidation = base::New("struct validation");
const base::error ErrUnmarshalTransformationList = base::New("unmarshalling transformation list");
const base::error ErrUnmarshalPostBreakpointTransformationList =
    base::New("unmarshalling post breakpoint transformation list");
const base::error ErrUnmarshalPolicyOutputList = base::New("unmarshalling policy output list");
// The text ends with the name of the record type, so a message shows which kind of record could
// not be decoded. A new value needs its definition here and its extern line in errors.h.
const base::error ErrUnmarshalAppend = base::New("unmarshalling Append");
const base::error ErrUnmarshalComposite = base::New("unmarshalling Composite");
const base::error ErrUnmarshalCompositePost = base::New("unmarshalling CompositePost");
const base::error ErrUnmarshalRegionOfInterestCrop =
    base::New("unmarshalling RegionOfInterestCrop");
const base::error ErrUnmarshalFitAndFill = base::New("unmarshalling FitAndFill");
const base::error ErrUnmarshalIfDimension = base::New("unmarshalling IfDimension");
const base::error ErrUnmarshalIfDimensionPost = base::New("unmarshalling IfDimensionPost");
const base::error ErrUnmarshalIfOrientation = base::New("unmarshalling IfOrientation");
const base::error ErrUnmarshalIfOrientationPost = base::New("unmarshalling IfOrientationPost");
const base::error ErrUnmarshalBoxImageType = base::New("unmarshalling BoxImageType");
const base::error ErrUnmarshalCircleImageType = base::New("unmarshalling CircleImageType");
const base::error ErrUnmarshalTextImageType = base::New("unmarshalling TextImageType");
const base::error ErrUnmarshalURLImageType = base::New("unmarshalling URLImageType");
const base::error ErrUnmarshalBoxImageTypePost = base::New("unmarshalling BoxImageTypePost");
const base::error ErrUnmarshalCircleImageTypePost = base::New("unmarshalling CircleImageTypePost");
const base::error ErrUnmarshalTextImageTypePost = base::New("unmarshalling TextImageTypePost");
const base::error ErrUnmarshalURLImageTypePost = base::New("unmarshalling URLImageTypePost");
// From here on the names are those of the inline-variable types, each text again matching its
// constant after "ErrUnmarshal".
const base::error ErrUnmarshalAppendGravityPriorityVariableInline =
    base::New("unmarshalling AppendGravityPriorityVariableInline");
const base::error ErrUnmarshalBooleanVariableInline =
    base::New("unmarshalling BooleanVariableInline");
const base::error ErrUnmarshalCompositePlacementVariableInline =
    base::New("unmarshalling CompositePlacementVariableInline");
const base::error ErrUnmarshalCompositePostPlacementVariableInline =
    base::New("unmarshalling CompositePostPlacementVariableInline");
const base::error ErrUnmarshalCompositePostScaleDimensionVariableInline =
    base::New("unmarshalling CompositePostScaleDimensionVariableInline");
const base::error ErrUnmarshalCompositeScaleDimensionVariableInline =
    base::New("unmarshalling CompositeScaleDimensionVariableInline");
const base::error ErrUnmarshalFaceCropAlgorithmVariableInline =
    base::New("unmarshalling FaceCropAlgorithmVariableInline");
const base::error ErrUnmarshalFaceCropFocusVariableInline =
    base::New("unmarshalling FaceCropFocusVariableInline");
const base::error ErrUnmarshalFaceCropStyleVariableInline =
    base::New("unmarshalling FaceCropStyleVariableInline");
const base::error ErrUnmarshalFeatureCropStyleVariableInline =
    base::New("unmarshalling FeatureCropStyleVariableInline");
const base::error ErrUnmarshalGravityPostVariableInline =
    base::New("unmarshalling GravityPostVariableInline");
const base::error ErrUnmarshalGravityVariableInline =
    base::New("unmarshalling GravityVariableInline");
const base::error ErrUnmarshalGrayscaleTypeVariableInline =
    base::New("unmarshalling GrayscaleTypeVariableInline");
const base::error ErrUnmarshalIfDimensionDimensionVariableInline =
    base::New("unmarshalling IfDimensionDimensionVariableInline");
const base::error ErrUnmarshalIfDimensionPostDimensionVariableInline =
    base::New("unmarshalling IfDimensionPostDimensionVariableInline");
const base::error ErrUnmarshalIntegerVariableInline =
    base::New("unmarshalling IntegerVariableInline");
const base::error ErrUnmarshalNumberVariableInline =
    base::New("unmarshalling NumberVariableInline");
const base::error ErrUnmarshalOutputImagePerceptualQualityVariableInline =
    base::New("unmarshalling OutputImagePerceptualQualityVariableInline");
const base::error ErrUnmarshalOutputVideoPerceptualQualityVariableInline =
    base::New("unmarshalling OutputVideoPerceptualQualityVariableInline");
const base::error ErrUnmarshalOutputVideoVideoAdaptiveQualityVariableInline =
    base::New("unmarshalling OutputVideoVideoAdaptiveQualityVariableInline");
const base::error ErrUnmarshalQueryVariableInline = base::New("unmarshalling QueryVariableInline");
const base::error ErrUnmarshalRegionOfInterestCropStyleVariableInline =
    base::New("unmarshalling RegionOfInterestCropStyleVariableInline");
const base::error ErrUnmarshalResizeAspectVariableInline =
    base::New("unmarshalling ResizeAspectVariableInline");
const base::error ErrUnmarshalResizeTypeVariableInline =
    base::New("unmarshalling ResizeTypeVariableInline");
const base::error ErrUnmarshalStringVariableInline =
    base::New("unmarshalling StringVariableInline");

// Built from the members as they are at the time of the call, so a status that ErrorOf took from
// the answer shows up in the text too.
std::string Error::Text() const {
  return operation::ProblemText(*this);
}

// The cast gives null when target is null or is another kind of error, so SameProblem must be able
// to take a null pointer. The template argument tells it which member holds the status.
bool Error::Matches(const base::error& target) const {
  return operation::SameProblem<&Error::Status>(*this,
                                                std::dynamic_pointer_cast<const Error>(target));
}

// The result is never null, even for an empty body, so call this only for an answer already judged
// a failure. A decoding error is logged and not returned, which leaves the caller with the API's
// refusal as the error.
base::error ErrorOf(const base::log::Logger& log, const session::Response& resp) {
  auto e = std::make_shared<Error>();
  if (auto err = base::json::Unmarshal(resp.Body, *e)) {
    log.Errorf("could not unmarshal API error: %s", err);
    // Starts again from an empty record, so that no member written before the decoding failed is
    // mixed with the raw body.
    e = std::make_shared<Error>();
    // The body is kept whole. A plain-text "Bad Gateway" answered with 502 gives that Title and,
    // through the next step, Status 502.
    e->Title = resp.Body;
  }
  // Zero counts as not given, which also covers the fresh record made above. A body with only a
  // title, answered with 404, gets 404; a body that states 403 keeps it whatever the answer's code
  // is.
  if (e->Status == 0) e->Status = resp.StatusCode;
  return e;
}

}  // namespace imaging
