// The canonical encoding of a rule-tree text written in one pass over the text, without
// decoding it into records (a large tree is megabytes of records, and most of a plan's, an
// apply's and a read's time).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vobo {

// Whether the text must also pass the records' check (RulesUpdate::Validate): a text that is to
// be sent, whose refusal the records must give with their field errors.
enum class RulesCheck { None, AsSent };

// What encoding the decoded RulesUpdate gives, for a text in the plain form of a tree: valid
// JSON, every member of a record named by its exact key once, of its field's type, and every
// rule's variables in name order. Anything else (errors, nulls in records, keys in other
// letter cases, unordered variables, broken UTF-8, very deep values; with AsSent, what the
// check refuses) gives nothing: the records then decide, with their exact errors and
// normalisation.
std::optional<std::string> QuickCanonicalRules(std::string_view text,
                                               RulesCheck check = RulesCheck::None);

// Whether QuickCanonicalRules would write the text itself (then its variables are in order too),
// found without writing anything: the scan stops at the first byte it would write otherwise.
bool IsQuickCanonicalRules(std::string_view text);

// The same for one rule (a Rules record, as an answer's "rules" member holds it), written after
// the prefix.
std::optional<std::string> QuickCanonicalRule(std::string_view text, std::string_view prefix = {});

}  // namespace vobo
