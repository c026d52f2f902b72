// A provider for the framework's end-to-end tests only (never shipped): each attribute and
// hook exercises one feature of the framework, over an in-memory backend. The test plugin
// serves it; the tests read its declarations.
#pragma once

#include <memory>

#include "sdk/schema/schema.h"

namespace sdk::framework_tests {

std::shared_ptr<schema::Provider> TestProvider();

}  // namespace sdk::framework_tests
