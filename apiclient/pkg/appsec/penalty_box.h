// Three small settings of a security policy: the penalty box (whether it is on, and the action
// applied to requests from clients in it; the evaluation penalty box takes the same records and
// checks), the WAF mode (how its rule set is upgraded, and the state of an evaluation, from the
// mode record that the evaluation reads too) and threat intelligence. The mode and the threat
// intelligence setting are sent as given.
#pragma once

#include "apiclient/pkg/appsec/records.h"

namespace appsec {

struct GetPenaltyBoxRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Action;
  bool PenaltyBoxProtection = false;

  base::error Validate() const;
};

// The penalty box setting as the answers carry it; each record leaves out members of its own.
struct penaltyBoxSetting {
  std::string Action;
  bool PenaltyBoxProtection = false;
};

struct GetPenaltyBoxResponse : penaltyBoxSetting {};
KORVEL_JSON_RECORD(GetPenaltyBoxResponse, (Action, "action"),
                   (PenaltyBoxProtection, "penaltyBoxProtection", omitempty))

// A request on one policy that carries the mode record's members; only some operations send
// any of them.
struct modeRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Current;
  std::string Mode;
  std::string Eval;

  base::error Validate() const;
};

struct GetPenaltyBoxesRequest : modeRequest {};

// The one penalty box of the policy, not a list.
struct GetPenaltyBoxesResponse : penaltyBoxSetting {};
KORVEL_JSON_RECORD(GetPenaltyBoxesResponse, (Action, "action", omitempty),
                   (PenaltyBoxProtection, "penaltyBoxProtection", omitempty))

struct UpdatePenaltyBoxRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string Action;  // "alert", "deny" or "none"
  bool PenaltyBoxProtection = false;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdatePenaltyBoxRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip), (Action, "action"),
                   (PenaltyBoxProtection, "penaltyBoxProtection"))

struct UpdatePenaltyBoxResponse : penaltyBoxSetting {};
KORVEL_JSON_RECORD(UpdatePenaltyBoxResponse, (Action, "action"),
                   (PenaltyBoxProtection, "penaltyBoxProtection"))

// A policy's penalty box or evaluation penalty box in the configuration export.
struct SecurityPoliciesPenaltyBox : penaltyBoxSetting {};
KORVEL_JSON_RECORD(SecurityPoliciesPenaltyBox, (Action, "action", omitempty),
                   (PenaltyBoxProtection, "penaltyBoxProtection", omitempty))

struct GetWAFModeRequest : modeRequest {};
struct GetWAFModesRequest : GetWAFModeRequest {};

struct GetWAFModeResponse {
  std::string Current;
  std::string Mode;
  std::string Eval;
  std::string Evaluating;
  std::string Expires;
};
struct GetWAFModesResponse : GetWAFModeResponse {};
#define APPSEC_WAF_MODE_FIELDS                                                           \
  (Current, "current", omitempty), (Mode, "mode", omitempty), (Eval, "eval", omitempty), \
      (Evaluating, "evaluating", omitempty), (Expires, "expires", omitempty)
KORVEL_JSON_RECORD(GetWAFModeResponse, APPSEC_WAF_MODE_FIELDS)
KORVEL_JSON_RECORD(GetWAFModesResponse, APPSEC_WAF_MODE_FIELDS)

// Only the mode is sent.
struct UpdateWAFModeRequest : modeRequest {};
KORVEL_JSON_RECORD(UpdateWAFModeRequest, (ConfigID, "ConfigID", skip), (Version, "Version", skip),
                   (PolicyID, "PolicyID", skip), (Current, "Current", skip), (Mode, "mode"),
                   (Eval, "Eval", skip))

struct UpdateWAFModeResponse {
  std::string Current;
  std::string Mode;
};
KORVEL_JSON_RECORD(UpdateWAFModeResponse, (Current, "current"), (Mode, "mode"))

struct GetThreatIntelRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;

  base::error Validate() const;
};

struct GetThreatIntelResponse {
  std::string ThreatIntel;
};
struct UpdateThreatIntelResponse : GetThreatIntelResponse {};
KORVEL_JSON_RECORD(GetThreatIntelResponse, (ThreatIntel, "threatIntel", omitempty))
KORVEL_JSON_RECORD(UpdateThreatIntelResponse, (ThreatIntel, "threatIntel", omitempty))

struct UpdateThreatIntelRequest {
  int64_t ConfigID = 0;
  int64_t Version = 0;
  std::string PolicyID;
  std::string ThreatIntel;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateThreatIntelRequest, (ConfigID, "ConfigID", skip),
                   (Version, "Version", skip), (PolicyID, "PolicyID", skip),
                   (ThreatIntel, "threatIntel"))

}  // namespace appsec
