// The canonical encoding of a rule-tree text written in one pass over the text, without
// decoding it into records (a large tree is megabytes of records, and most of a plan's time).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace providers::property {

// What encoding the decoded RulesUpdate gives, for a text in the plain form of a tree: valid
// JSON, every member of a record named by its exact key once, of its field's type, and every
// rule's variables in name order. Anything else (errors, nulls in records, keys in other
// letter cases, unordered variables, broken UTF-8, very deep values) gives nothing: the records
// then decide, with their exact errors and normalisation.
std::optional<std::string> quickCanonicalRules(std::string_view text);

}  // namespace providers::property
