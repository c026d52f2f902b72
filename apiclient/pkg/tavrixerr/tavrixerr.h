// Formatting of field-validation error sets for the request checks of the clients.
#pragma once

#include "base/errors/errors.h"
#include "base/validation/validation.h"

namespace tavrixerr {

// Drops the top-level entries without an error (in place); none left gives no error. Otherwise
// one plain error (the set is not reachable through it) whose text has one line per failure,
// keys in byte order at every level: tabs for the depth, the key, ": " and the message. A nested
// set under a name is laid out at the same depth with that name as its parent; a nested set
// under a list position as "<parent>[<position>]: {", its lines one tab deeper, and "}".
// The last line break is removed. Example: "ConfigID: cannot be blank\nVersion: cannot be blank".
base::error ParseValidationErrors(base::validation::Errors& errs);
base::error ParseValidationErrors(base::validation::Errors&& errs);

}  // namespace tavrixerr
