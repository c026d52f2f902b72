// Formatting with a ceiling on the size of the text, for formats and arguments that come from
// outside (templates): the text stops growing soon after it passes the ceiling.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/fmt/fmt.h"

namespace base {

// SprintfArgs, or nothing when the text would be longer than `max_bytes`.
std::optional<std::string> SprintfBounded(std::string_view format, std::span<const FmtArg> args,
                                          size_t max_bytes);

}  // namespace base
