/*
 * Runs Writer over a rule-tree text and turns its NotPlain bail-out into an empty result, on which
 * a caller falls back to the records. Normalising is a later splice, done from the lists the
 * writer noted.
 */
#include "apiclient/pkg/vobo/rules_canonical.h"

#include <optional>
#include <string>

#include "apiclient/pkg/vobo/rules_canonical_writer.h"

namespace vobo {

std::optional<std::string> QuickCanonicalRules(std::string_view text, RulesCheck check,
                                               UnorderedVariables* unordered) {
  try {
    Writer w(text, check);
    std::string out;
    out.reserve(text.size() / 2);
    w.Run(out);
    // Reached only when Run has finished, so a bail-out leaves the caller's lists alone.
    if (unordered) *unordered = w.Unordered();
    return out;
  } catch (const NotPlain&) {
    return std::nullopt;
  }
}

std::string NormalisedRules(std::string_view canonical, const UnorderedVariables& unordered) {
  std::string out;
  out.reserve(canonical.size());
  size_t at = 0;
  for (const auto& list : unordered) {
    // The lists must come in rising order without overlap. For "abXYc" and a list at 2, size 2,
    // ordered "YX", this joins ab, YX and c.
    out.append(canonical.substr(at, list.at - at));
    out.append(list.ordered);
    at = list.at + list.size;
  }
  out.append(canonical.substr(at));
  return out;
}

std::optional<std::string> QuickNormalisedRules(std::string_view text) {
  UnorderedVariables unordered;
  auto canonical = QuickCanonicalRules(text, RulesCheck::None, &unordered);
  if (!canonical || unordered.empty()) return canonical;
  return NormalisedRules(*canonical, unordered);
}

std::optional<std::string> QuickCanonicalRule(std::string_view text, std::string_view prefix) {
  try {
    Writer w(text, RulesCheck::None);
    std::string out;
    // Room for the document's closing brace (and a short comment) without moving the text.
    out.reserve(text.size() + prefix.size() + 64);
    out += prefix;
    w.RunRule(out);
    return out;
  } catch (const NotPlain&) {
    return std::nullopt;
  }
}

}  // namespace vobo
