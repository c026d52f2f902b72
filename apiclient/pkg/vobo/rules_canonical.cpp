#include "apiclient/pkg/vobo/rules_canonical.h"

#include <optional>
#include <string>

#include "apiclient/pkg/vobo/rules_canonical_writer.h"

namespace vobo {

namespace {

std::optional<std::string> write(std::string_view text, RulesCheck check, bool order_variables,
                                 bool* variables_in_order = nullptr) {
  try {
    Writer w(text, check, order_variables);
    std::string out;
    out.reserve(text.size() / 2);
    w.Run(out);
    if (variables_in_order) *variables_in_order = w.VariablesInOrder();
    return out;
  } catch (const NotPlain&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> QuickCanonicalRules(std::string_view text, RulesCheck check,
                                               bool* variables_in_order) {
  return write(text, check, false, variables_in_order);
}

std::optional<std::string> QuickNormalisedRules(std::string_view text) {
  return write(text, RulesCheck::None, true);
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
