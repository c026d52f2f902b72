// The leveled key/value logger of the provider: Debug, Debugf, Error, Errorf, Fatal, Fatalf,
// Info, Infof, Trace, Warn, Warnf, WithDuration, WithError, WithField, WithFields. Entries go
// to the host's log through stderr; a fatal entry ends the process.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "base/log/log.h"

namespace korvel {

using Logger = base::log::Logger;

// The process-wide host logger with the given fields, for code that has no meta.
Logger Log(const base::log::Fields& fields);

// The same with fields given as key/value pairs: Log("VOBO", "dataSourceGroupsRead").
template <class... Args>
Logger Log(const Args&... kv) {
  static_assert(sizeof...(Args) % 2 == 0, "Log takes key/value pairs");
  base::log::Fields fields;
  if constexpr (sizeof...(Args) > 0) {
    const base::log::Value flat[] = {base::log::Value(kv)...};
    for (size_t i = 0; i + 1 < sizeof...(Args); i += 2) fields[flat[i].Text()] = flat[i + 1];
  }
  return Log(fields);
}

}  // namespace korvel
