// The rule tree records. Their JSON encoding (the field order and omissions below) is the
// canonical form of a rule tree: configured and stored trees are compared through it.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/vobo/types.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace vobo {

// The behaviour options that hold a user's secret key, salt, password or token, by their
// platform names: the trace dumps mask them wherever a rule tree travels.
inline constexpr std::array<std::string_view, 19> sensitiveOptionMembers = {
    "encryptionKey",
    "hmacKey",
    "secretKey",
    "mslkey",
    "gcsHmacKeySecret",
    "awsSecretAccessKey",
    "hlsQueryParamSecretKey",
    "hlsQueryParamTransitionKey",
    "key",
    "transitionKey",
    "salt",
    "decryptionPassword1",
    "decryptionPassword2",
    "stickinessCookieSalt",
    "populationCookieSalt",
    "allowedUserCookieSalt",
    "waitingRoomCookieSalt",
    "hashConversionKey",
    "r5uToken",
};

// Option name -> any JSON value. Numbers are doubles, so 1 and 1.0 are the same option value.
using RuleOptionsMap = std::map<std::string, base::json::Value>;

// A behaviour or a criterion of a rule. `Options` keeps absent (null) apart from empty ({}):
// the two are different trees, and the canonical encoding writes each as it is.
struct RuleBehavior {
  bool Locked = false;
  std::string Name;
  std::optional<RuleOptionsMap> Options;
  std::string UUID;
  std::string TemplateUuid;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RuleBehavior, (Locked, "locked", omitempty), (Name, "name"),
                   (Options, "options"), (UUID, "uuid", omitempty),
                   (TemplateUuid, "templateUuid", omitempty))

struct RuleCustomOverride {
  std::string Name;
  std::string OverrideID;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RuleCustomOverride, (Name, "name"), (OverrideID, "overrideId"))

struct RuleOptions {
  bool IsSecure = false;
};
KORVEL_JSON_RECORD(RuleOptions, (IsSecure, "is_secure", omitempty))

// A user-defined variable of the default rule. Description and value may be null, which is not
// the empty text.
struct RuleVariable {
  std::optional<std::string> Description;
  std::optional<std::string> Value;
  bool Hidden = false;
  std::string Name;
  bool Sensitive = false;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RuleVariable, (Description, "description"), (Value, "value"), (Hidden, "hidden"),
                   (Name, "name"), (Sensitive, "sensitive"))

// One rule with its children.
struct Rules {
  std::string AdvancedOverride;
  std::vector<RuleBehavior> Behaviors;
  std::vector<Rules> Children;
  std::string Comments;
  std::vector<RuleBehavior> Criteria;
  bool CriteriaLocked = false;
  std::optional<RuleCustomOverride> CustomOverride;
  std::string Name;
  RuleOptions Options;
  std::string UUID;
  std::string TemplateUuid;
  std::string TemplateLink;
  std::vector<RuleVariable> Variables;
  RuleCriteriaMustSatisfy CriteriaMustSatisfy;

  // Every rule needs a name; behaviours, criteria, variables and children are checked in turn.
  // Returns the field-error set (null when nothing fails).
  base::error Validate() const;
};
KORVEL_JSON_RECORD(Rules, (AdvancedOverride, "advancedOverride", omitempty),
                   (Behaviors, "behaviors", omitempty), (Children, "children", omitempty),
                   (Comments, "comments", omitempty), (Criteria, "criteria", omitempty),
                   (CriteriaLocked, "criteriaLocked", omitempty),
                   (CustomOverride, "customOverride", omitempty), (Name, "name"),
                   (Options, "options"), (UUID, "uuid", omitempty),
                   (TemplateUuid, "templateUuid", omitempty),
                   (TemplateLink, "templateLink", omitempty), (Variables, "variables", omitempty),
                   (CriteriaMustSatisfy, "criteriaMustSatisfy", omitempty))

// A rules document: the canonical encoding of a rule tree is this record's compact JSON.
struct RulesUpdate {
  std::string Comments;
  vobo::Rules Rules;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(RulesUpdate, (Comments, "comments", omitempty), (Rules, "rules"))

}  // namespace vobo
