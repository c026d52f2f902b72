// The image and video policy API's problem-details record and the package's fixed errors (those
// of the operations come from the operations list, imaging.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "apiclient/pkg/session/session.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "base/log/log.h"

namespace imaging {

// "struct validation": wrapped by every failed request check.
extern const base::error ErrStructValidation;

extern const base::error ErrUnmarshalTransformationList;
extern const base::error ErrUnmarshalPostBreakpointTransformationList;
extern const base::error ErrUnmarshalPolicyOutputList;

// One per record that decodes its own polymorphic members.
extern const base::error ErrUnmarshalAppend;
extern const base::error ErrUnmarshalComposite;
extern const base::error ErrUnmarshalCompositePost;
extern const base::error ErrUnmarshalRegionOfInterestCrop;
extern const base::error ErrUnmarshalFitAndFill;
extern const base::error ErrUnmarshalIfDimension;
extern const base::error ErrUnmarshalIfDimensionPost;
extern const base::error ErrUnmarshalIfOrientation;
extern const base::error ErrUnmarshalIfOrientationPost;
extern const base::error ErrUnmarshalBoxImageType;
extern const base::error ErrUnmarshalCircleImageType;
extern const base::error ErrUnmarshalTextImageType;
extern const base::error ErrUnmarshalURLImageType;
extern const base::error ErrUnmarshalBoxImageTypePost;
extern const base::error ErrUnmarshalCircleImageTypePost;
extern const base::error ErrUnmarshalTextImageTypePost;
extern const base::error ErrUnmarshalURLImageTypePost;

// One per inline-variable type.
extern const base::error ErrUnmarshalAppendGravityPriorityVariableInline;
extern const base::error ErrUnmarshalBooleanVariableInline;
extern const base::error ErrUnmarshalCompositePlacementVariableInline;
extern const base::error ErrUnmarshalCompositePostPlacementVariableInline;
extern const base::error ErrUnmarshalCompositePostScaleDimensionVariableInline;
extern const base::error ErrUnmarshalCompositeScaleDimensionVariableInline;
extern const base::error ErrUnmarshalFaceCropAlgorithmVariableInline;
extern const base::error ErrUnmarshalFaceCropFocusVariableInline;
extern const base::error ErrUnmarshalFaceCropStyleVariableInline;
extern const base::error ErrUnmarshalFeatureCropStyleVariableInline;
extern const base::error ErrUnmarshalGravityPostVariableInline;
extern const base::error ErrUnmarshalGravityVariableInline;
extern const base::error ErrUnmarshalGrayscaleTypeVariableInline;
extern const base::error ErrUnmarshalIfDimensionDimensionVariableInline;
extern const base::error ErrUnmarshalIfDimensionPostDimensionVariableInline;
extern const base::error ErrUnmarshalIntegerVariableInline;
extern const base::error ErrUnmarshalNumberVariableInline;
extern const base::error ErrUnmarshalOutputImagePerceptualQualityVariableInline;
extern const base::error ErrUnmarshalOutputVideoPerceptualQualityVariableInline;
extern const base::error ErrUnmarshalOutputVideoVideoAdaptiveQualityVariableInline;
extern const base::error ErrUnmarshalQueryVariableInline;
extern const base::error ErrUnmarshalRegionOfInterestCropStyleVariableInline;
extern const base::error ErrUnmarshalResizeAspectVariableInline;
extern const base::error ErrUnmarshalResizeTypeVariableInline;
extern const base::error ErrUnmarshalStringVariableInline;

// The problem-details body of a refused answer.
class Error : public base::ErrorValue {
 public:
  std::string Type;
  std::string Title;
  std::string Detail;
  std::string Instance;
  int64_t Status = 0;
  std::string ProblemID;
  std::string RequestID;
  std::string IllegalValue;
  std::string ParameterName;
  std::map<std::string, std::string> ExtensionFields;
  std::string Method;
  std::string ServerIP;
  std::string ClientIP;
  std::string RequestTime;
  std::string AuthzRealm;

  // "API error: \n" and the record as JSON indented by tabs.
  std::string Text() const override;
  // The same record, or another Error of the same status and text.
  bool Matches(const base::error& target) const override;
};
KORVEL_JSON_RECORD(Error, (Type, "type", omitempty), (Title, "title", omitempty),
                   (Detail, "detail", omitempty), (Instance, "instance", omitempty),
                   (Status, "status", omitempty), (ProblemID, "problemId", omitempty),
                   (RequestID, "requestId", omitempty), (IllegalValue, "illegalValue", omitempty),
                   (ParameterName, "parameterName", omitempty),
                   (ExtensionFields, "extensionFields", omitempty), (Method, "method", omitempty),
                   (ServerIP, "serverIp", omitempty), (ClientIP, "clientIp", omitempty),
                   (RequestTime, "requestTime", omitempty), (AuthzRealm, "authzRealm", omitempty))

// The Error record of a refused answer. A body that is no record becomes its Title (logged at
// error level); a record without a status takes the answer's, so that 404 is seen.
base::error ErrorOf(const base::log::Logger& log, const session::Response& resp);

}  // namespace imaging
