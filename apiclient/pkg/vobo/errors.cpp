#include "apiclient/pkg/vobo/errors.h"

#include <memory>

namespace vobo {

namespace {

std::string apiErrorText(base::Result<std::string> encoded) {
  // A record that holds raw JSON which does not encode still needs a text.
  if (encoded.err) return "API error: \n" + encoded.err->Text();
  return "API error: \n" + encoded.value;
}

}  // namespace

std::string Error::Text() const {
  return apiErrorText(base::json::MarshalIndent(*this, "", "\t"));
}

bool Error::Matches(const base::error& target) const {
  if (!target) return false;
  if (target == ErrSBDNotEnabled) {
    return StatusCode == 403 && Type == SBDNotEnabledProblemType;
  }
  if (target == ErrDefaultCertLimitReached) {
    return StatusCode == 429 && LimitKey == DefaultCertLimitKey && Remaining.has_value() &&
           *Remaining == 0;
  }
  auto other = std::dynamic_pointer_cast<const Error>(target);
  return other && other->StatusCode == StatusCode && other->Text() == Text();
}

std::string ActivationError::Text() const {
  return apiErrorText(base::json::MarshalIndent(*this, "", "\t"));
}

bool ActivationError::Matches(const base::error& target) const {
  if (!target) return false;
  if (target == ErrComplianceRecordRequired) {
    if (MessageID == MissingComplianceRecordMessageID) return true;
    for (const auto& e : Errors) {
      if (e.MessageID == MissingComplianceRecordMessageID) return true;
    }
    return false;
  }
  auto other = std::dynamic_pointer_cast<const ActivationError>(target);
  return other && other->Status == Status && other->Text() == Text();
}

const base::error ErrStructValidation = base::New("struct validation");
const base::error ErrResourceNotFound = base::New("resource not found");
const base::error ErrComplianceRecordRequired = base::New("compliance record must be specified");
const base::error ErrSBDNotEnabled = base::New("secure-by-default is not enabled");
const base::error ErrDefaultCertLimitReached =
    base::New("the limit for DEFAULT certificates has been reached");
const base::error ErrInvalidResponseLink = base::New("response link URL is invalid");

const base::error ErrGetGroups = base::New("fetching groups");
const base::error ErrGetContracts = base::New("fetching contracts");
const base::error ErrGetProducts = base::New("fetching products");
const base::error ErrGetRuleFormats = base::New("fetching rule formats");
const base::error ErrSearchProperties = base::New("searching for properties");
const base::error ErrGetProperties = base::New("fetching properties");
const base::error ErrGetProperty = base::New("fetching property");
const base::error ErrCreateProperty = base::New("creating property");
const base::error ErrRemoveProperty = base::New("removing property");
const base::error ErrGetPropertyVersions = base::New("fetching property versions");
const base::error ErrGetPropertyVersion = base::New("fetching property version");
const base::error ErrGetLatestVersion = base::New("fetching latest property version");
const base::error ErrCreatePropertyVersion = base::New("creating property version");
const base::error ErrGetHostnames = base::New("fetching hostnames");
const base::error ErrUpdateHostnames = base::New("updating hostnames");
const base::error ErrGetRuleTree = base::New("fetching rule tree");
const base::error ErrUpdateRuleTree = base::New("updating rule tree");
const base::error ErrGetActivations = base::New("fetching activations");
const base::error ErrGetActivation = base::New("fetching activation");
const base::error ErrCreateActivation = base::New("creating activation");
const base::error ErrGetCPCodes = base::New("fetching CP Codes");
const base::error ErrGetCPCode = base::New("fetching CP Code");
const base::error ErrCreateCPCode = base::New("creating CP Code");
const base::error ErrGetCPCodeDetail = base::New("fetching CP Code Detail");
const base::error ErrUpdateCPCode = base::New("updating CP Code");
const base::error ErrGetEdgeHostnames = base::New("fetching edge hostnames");
const base::error ErrGetEdgeHostname = base::New("fetching edge hostname");
const base::error ErrCreateEdgeHostname = base::New("creating edge hostname");
const base::error ErrListIncludes = base::New("list Includes");
const base::error ErrGetInclude = base::New("get an Include");
const base::error ErrCreateInclude = base::New("create an Include");
const base::error ErrDeleteInclude = base::New("delete an Include");
const base::error ErrGetIncludeVersion = base::New("get an include version");
const base::error ErrCreateIncludeVersion = base::New("create an include version");
const base::error ErrGetIncludeRuleTree = base::New("fetching include rule tree");
const base::error ErrUpdateIncludeRuleTree = base::New("updating include rule tree");
const base::error ErrListIncludeParents = base::New("list Include Parents");
const base::error ErrListReferencedIncludes = base::New("fetching referenced includes");
const base::error ErrListAvailableIncludes = base::New("fetching available includes");
const base::error ErrActivateInclude = base::New("activate include");
const base::error ErrDeactivateInclude = base::New("deactivate include");
const base::error ErrListIncludeActivations = base::New("list include activations");
const base::error ErrGetIncludeActivation = base::New("get include activation");

}  // namespace vobo
