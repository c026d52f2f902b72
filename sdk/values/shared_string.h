// Sharing a value's text instead of copying it (a document held as a string can be megabytes).
#pragma once

#include <memory>
#include <string>

#include "sdk/values/value.h"

namespace sdk::values {

// The value's AsString text, sharing its payload (kept alive by the pointer).
std::shared_ptr<const std::string> SharedString(const Value& v);

}  // namespace sdk::values
