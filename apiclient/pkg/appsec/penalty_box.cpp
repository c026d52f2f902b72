// Operations of the penalty box, WAF mode, threat intelligence.
#include "apiclient/pkg/appsec/internal.h"

namespace appsec {

base::error GetPenaltyBoxRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
// The action is checked as the API knows it, with a message naming the value.
base::error UpdatePenaltyBoxRequest::Validate() const {
  return validation::Errors{
      {"ConfigID", required(ConfigID)},
      {"Version", required(Version)},
      {"PolicyID", required(PolicyID)},
      {"Action",
       validation::Validate(
           Action, validation::Required,
           validation::In(std::string("alert"), std::string("deny"), std::string("none"))
               .Error(base::Sprintf(
                   "value '%s' is invalid. Must be one of: 'alert', 'deny' or 'none'", Action)))},
  }
      .Filter();
}
base::error modeRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
base::error GetThreatIntelRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}
base::error UpdateThreatIntelRequest::Validate() const {
  return requireConfigVersionPolicy(ConfigID, Version, PolicyID);
}

// clang-format off
#define APPSEC_PENALTY_BOX_OPERATIONS(OP)                                                          \
  OP(GetPenaltyBox, GetPenaltyBoxResponse, GetPenaltyBoxRequest, "get penalty box",                \
    (.method = "GET", .path = kPenaltyBoxPath, .segments = APPSEC_POLICY_SEGMENTS))                \
  /* The one penalty box of the policy, not a list. */                                             \
  OP(GetPenaltyBoxes, GetPenaltyBoxesResponse, GetPenaltyBoxesRequest, "get penalty boxes",        \
    (.method = "GET", .path = kPenaltyBoxPath, .segments = APPSEC_POLICY_SEGMENTS))                \
  OP(UpdatePenaltyBox, UpdatePenaltyBoxResponse, UpdatePenaltyBoxRequest, "update penalty box",    \
    (.method = "PUT", .path = kPenaltyBoxPath, .segments = APPSEC_POLICY_SEGMENTS,                 \
     .statuses = {200, 201}, .body = WholeBody<>))                                                 \
  OP(GetWAFMode, GetWAFModeResponse, GetWAFModeRequest, "get WAF mode",                            \
    (.method = "GET", .path = kModePath, .segments = APPSEC_POLICY_SEGMENTS))                      \
  OP(GetWAFModes, GetWAFModesResponse, GetWAFModesRequest, "get WAF modes",                        \
    (.method = "GET", .path = kModePath, .segments = APPSEC_POLICY_SEGMENTS))                      \
  OP(UpdateWAFMode, UpdateWAFModeResponse, UpdateWAFModeRequest, "update WAF mode",                \
    (.method = "PUT", .path = kModePath, .segments = APPSEC_POLICY_SEGMENTS,                       \
     .statuses = {200, 201}, .body = WholeBody<>))                                                 \
  OP(GetThreatIntel, GetThreatIntelResponse, GetThreatIntelRequest, "get threat intel",            \
    (.method = "GET", .path = kThreatIntelPath, .segments = APPSEC_POLICY_SEGMENTS))               \
  OP(UpdateThreatIntel, UpdateThreatIntelResponse, UpdateThreatIntelRequest,                       \
     "update threat intel",                                                                        \
    (.method = "PUT", .path = kThreatIntelPath, .segments = APPSEC_POLICY_SEGMENTS,                \
     .statuses = {200, 201}, .body = WholeBody<>))
// clang-format on

namespace {

constexpr char kPenaltyBoxPath[] =
    "/appsec/v1/configs/%s/versions/%s/security-policies/%s/penalty-box";
constexpr char kModePath[] = "/appsec/v1/configs/%s/versions/%s/security-policies/%s/mode";
constexpr char kThreatIntelPath[] =
    "/appsec/v1/configs/%s/versions/%s/security-policies/%s/threat-intel";

}  // namespace

namespace ops {
APPSEC_PENALTY_BOX_OPERATIONS(APPSEC_ROW)
}
APPSEC_PENALTY_BOX_OPERATIONS(APPSEC_METHOD)

}  // namespace appsec
