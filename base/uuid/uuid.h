// Random (version 4) UUIDs from the operating system's random source.
#pragma once

#include <string>
#include <string_view>

#include "base/errors/errors.h"

namespace base::uuid {

// A fresh random UUID in lower-case canonical form, e.g. "9f1c2d4e-5b6a-4c3d-8e7f-0a1b2c3d4e5f".
// If the OS source cannot be read, OpenSSL's generator is used instead; with neither left
// the process aborts (as Go's uuid.New panics): nothing random can be trusted then.
std::string NewRandom();

// Like NewRandom, but reports a failure of every random source instead of aborting.
Result<std::string> NewRandomChecked();

// True when text is a UUID in canonical 8-4-4-4-12 form (either letter case).
bool IsValid(std::string_view text);

}  // namespace base::uuid
