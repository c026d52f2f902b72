// A small INI reader for the credentials file: "[section]" headers, "key = value" lines,
// whole-line comments with ";" or "#", values optionally in double quotes.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/errors/errors.h"

namespace tavrix::ini {

using Section = std::map<std::string, std::string, std::less<>>;
using File = std::map<std::string, Section, std::less<>>;

// Keys before the first header belong to "default"; a repeated section adds to the earlier one
// and a repeated key replaces its value. Errors name the line, never its content (a line may
// hold a secret).
base::Result<File> Parse(std::string_view text);

std::string_view Trim(std::string_view s);

}  // namespace tavrix::ini
