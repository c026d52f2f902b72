// Text scanning shared by the variable check and the expansion of the rules template, and the
// bounds that keep a hostile template or variable set from exhausting memory or time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors/errors.h"
#include "pkg/providers/property/data_korvel_property_rules_template.h"

namespace providers::property {

// Variables that refer to variables nest at most this deep (each level is one stack frame).
inline constexpr size_t kMaxReferenceDepth = 500;
// Replacement rounds of one expansion or check: references brought in by values are replaced in
// later rounds, and values can be built so that the rounds never end.
inline constexpr int64_t kMaxExpansionRounds = 1'000'000;
// Size of an expanded text: values that refer to several others double the text per level.
inline constexpr size_t kMaxExpandedSize = 64u << 20;
// Size of a template, snippet, definitions or values file.
inline constexpr size_t kMaxTemplateFileSize = 64u << 20;

// The leftmost "${env.NAME}" (NAME: one or more characters other than "$" and "}").
bool findReference(std::string_view text, variablePopulator::match& m);
// The leftmost reference that fills a JSON string: a double quote, a reference, a double quote.
bool findWholeReference(std::string_view text, variablePopulator::match& m);
// The leftmost include directive: a double quote, "#include:", a name of one or more
// characters without line breaks (as few as possible) and a double quote.
bool findInclude(std::string_view text, variablePopulator::match& m);

// Go's strings.ReplaceAll (old not empty), failing when the result would exceed
// kMaxExpandedSize.
base::Result<std::string> replaceAllLimited(std::string_view text, std::string_view old,
                                            std::string_view repl);

}  // namespace providers::property
