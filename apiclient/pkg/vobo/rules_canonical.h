// The canonical encoding of a rule-tree text written in one pass over the text, without
// decoding it into records (a large tree is megabytes of records, and most of a plan's, an
// apply's and a read's time).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace vobo {

// Whether the text must also pass the records' check (RulesUpdate::Validate): a text that is to
// be sent, whose refusal the records must give with their field errors.
enum class RulesCheck { None, AsSent };

// What encoding the decoded RulesUpdate gives, for a text in the plain form of a tree: valid
// JSON, every member of a record named by its exact key once, of its field's type. Anything else
// (errors, nulls in records, keys in other letter cases, broken UTF-8, very deep values; with
// AsSent, what the check refuses) gives nothing: the records then decide, with their exact
// errors and normalisation.
//
// The encoding keeps each rule's variables as they come; two trees are compared with them in
// name order (the normalised encoding). Each list of variables the encoding holds out of name
// order: where it lies in the encoding, and the list in name order (stable, as the records sort).
struct UnorderedVariableList {
  size_t at = 0, size = 0;
  std::string ordered;
};
using UnorderedVariables = std::vector<UnorderedVariableList>;
std::optional<std::string> QuickCanonicalRules(std::string_view text,
                                               RulesCheck check = RulesCheck::None,
                                               UnorderedVariables* unordered = nullptr);

// The normalised encoding: a canonical one with its unordered lists put in name order.
std::string NormalisedRules(std::string_view canonical, const UnorderedVariables& unordered);

// The normalised encoding of a text in the plain form. No caller in the provider (which makes
// it from a kept canonical text with NormalisedRules): the fuzz target and the tests check the
// writer's lists through it against the records alone.
std::optional<std::string> QuickNormalisedRules(std::string_view text);

// Whether QuickCanonicalRules would write the text itself, found without writing anything: the
// scan stops at the first byte it would write otherwise. Where it would, tells of the variables
// as QuickCanonicalRules does; otherwise leaves `unordered` as it was.
bool IsQuickCanonicalRules(std::string_view text, UnorderedVariables* unordered = nullptr);

// The same for one rule (a Rules record, as an answer's "rules" member holds it), written after
// the prefix.
std::optional<std::string> QuickCanonicalRule(std::string_view text, std::string_view prefix = {});

// Numbers. Option values are JSON values whose numbers are floating-point values, except that an
// integer keeps its digits exactly: each number has one canonical form, whichever way the text
// spells it. Zero is 0 (-0, 0.0, 0e5 alike); an integer (by its exact decimal value: 1e21,
// 1.0e21 and 1000000000000000000000 alike) is its digits; any other number is the double it
// reads as, written as Go writes one (as an integer when that double is integral), and one that
// reads as zero (below a double's range: -1e-400) is 0. None for a literal beyond a double's
// range (the records then report it).
//
// An integer literal of no more digits than this is below 1e300, always a finite double, and so
// canonical as it stands (-0 aside).
inline constexpr size_t kShortIntegerDigits = 300;

// The canonical form of a number literal (of valid syntax): the literal itself when it is
// canonical, else a view of scratch or of a constant.
std::optional<std::string_view> CanonicalNumber(std::string_view literal, std::string& scratch);

// A JSON text with every number in its canonical form; none when each already is.
std::optional<std::string> CanonicalNumbers(std::string_view text);

// Decodes a text that holds rule trees into its records, each option number as its canonical
// form reads. The text is decoded once, with its numbers rewritten where any is not canonical.
// Where the rewritten text fails, the text is decoded again as it stands: its own error, or (no
// such text is known: a rewritten number keeps its value, and is an integer literal wherever the
// value is integral) its records with the numbers as written.
template <class T>
base::error UnmarshalRules(std::string_view text, T& out) {
  auto canonical = CanonicalNumbers(text);
  if (!canonical) return base::json::Unmarshal(text, out);
  if (!base::json::Unmarshal(*canonical, out)) return nullptr;
  out = T{};
  return base::json::Unmarshal(text, out);
}

}  // namespace vobo
