#include "apiclient/pkg/appsec/custom_rule.h"

#include "apiclient/pkg/appsec/required.h"

namespace appsec {

using detail::requireFields;

base::error GetCustomRulesRequest::Validate() const {
  return requireFields("ConfigID", ConfigID);
}

base::error GetCustomRuleRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ID", ID);
}

base::error CreateCustomRuleRequest::Validate() const {
  return requireFields("ConfigID", ConfigID);
}

base::error UpdateCustomRuleRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ID", ID);
}

base::error RemoveCustomRuleRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ID", ID);
}

base::error GetCustomRuleActionsRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID);
}

// The rule's number is reported under "ID".
base::error UpdateCustomRuleActionRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID, "ID",
                       RuleID);
}

}  // namespace appsec
