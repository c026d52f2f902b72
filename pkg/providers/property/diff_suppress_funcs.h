// When two rule-tree texts describe the same tree: white space, member order, empty lists and
// the order of variables do not count.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apiclient/pkg/vobo/rules.h"
#include "base/errors/errors.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property {

// The difference suppressor of a property's `rules`: true when old and new are the same tree.
// A text that does not decode is logged and its difference shown.
bool diffSuppressRules(const std::string& key, const std::string& old_value,
                       const std::string& new_value, sdk::schema::ResourceData* d);

// A text's owner where the caller shares it (a value's payload): what is kept of the text then is
// the owner, not a copy. An owner of another text than the one asked about is not used.
using SharedRulesText = std::shared_ptr<const std::string>;

// Whether two rule-tree texts (RulesUpdate JSON) describe the same tree: their normalised
// canonical encodings are the same text. Empty or identical texts are decided without decoding.
base::Result<bool> rulesJSONEqual(const std::string& old_value, const std::string& new_value,
                                  SharedRulesText old_owner = nullptr,
                                  SharedRulesText new_owner = nullptr);

// The canonical encoding of a rule-tree text (RulesUpdate JSON), shared with what this thread
// keeps of it; none when the text already is it. A text is read once for the questions of a plan
// however often they ask about it, one that does not decode too (its error is kept).
struct CanonicalRules {
  std::shared_ptr<const std::string> text;
  base::error decode_err, encode_err;
};
CanonicalRules canonicalRules(const std::string& text, SharedRulesText owner = nullptr);

// The error decoding a rule-tree text gives (nil when it decodes).
base::error checkRules(const std::string& text, SharedRulesText owner = nullptr);

// Forgets the rule-tree texts this thread has studied.
void forgetRuleTreeStudies();

// A resource's plan hooks, after which the thread forgets what the plan studied: they ask the
// plan's last rule-tree questions, and a thread that serves later calls would otherwise hold its
// trees (tens of MB for a large one) until another rule-tree plan replaced them.
sdk::schema::CustomizeDiffFunc releasingRuleTreeStudies(sdk::schema::CustomizeDiffFunc hooks);

// Tests: whether a stored text is checked for being its own canonical encoding before that is
// written (on unless turned off); forgets what this thread has studied.
void CheckStoredRulesForTesting(bool check);

// Whether two decoded rules are the same rule. Normalises both in place.
bool rulesEqual(vobo::Rules& old_rule, vobo::Rules& new_rule);

// The variables sorted by name (byte order); equal names keep their order.
std::vector<vobo::RuleVariable> orderVariables(std::vector<vobo::RuleVariable> variables);

// Sorts the variables of every rule of the tree; true when any order changed.
bool orderAllVariables(vobo::Rules& rule);

}  // namespace providers::property
