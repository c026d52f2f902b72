#include "apiclient/pkg/vobo/rules_canonical.h"

#include <optional>
#include <string>

#include "apiclient/pkg/vobo/rules_canonical_writer.h"

namespace vobo {

std::optional<std::string> QuickCanonicalRules(std::string_view text, RulesCheck check) {
  try {
    Writer w(text, check);
    std::string out;
    out.reserve(text.size() / 2);
    w.Run(out);
    return out;
  } catch (const NotPlain&) {
    return std::nullopt;
  }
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
