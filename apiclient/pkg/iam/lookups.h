// The lookup lists of the identity and access management API.
#pragma once

#include <cstdint>
#include <string>

#include "base/errors/errors.h"
#include "base/json/json.h"

namespace iam {

struct ListStatesRequest {
  std::string Country;  // one path segment
  base::error Validate() const;
};

struct Timezone {
  std::string Description;
  std::string Offset;
  std::string Posix;
  std::string Zone;  // the time-zone identifier; a member may not share the record's name
};
KORVEL_JSON_RECORD(Timezone, (Description, "description"), (Offset, "offset"), (Posix, "posix"),
                   (Zone, "timezone"))

struct TimeoutPolicy {
  std::string Name;
  int64_t Value = 0;
};
KORVEL_JSON_RECORD(TimeoutPolicy, (Name, "name"), (Value, "value"))

}  // namespace iam
