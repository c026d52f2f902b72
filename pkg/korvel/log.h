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

// Where a value given without a key goes, as the host's logging library places it.
inline constexpr std::string_view LoneValueKey = "EXTRA_VALUE_AT_END";

// The same with fields given as key/value pairs: Log("VOBO", "dataSourceGroupsRead"). A last
// value without a key (Log("createNewActivation")) is kept under LoneValueKey.
template <class... Args>
Logger Log(const Args&... kv) {
  base::log::Fields fields;
  if constexpr (sizeof...(Args) > 0) {
    const base::log::Value flat[] = {base::log::Value(kv)...};
    size_t i = 0;
    for (; i + 1 < sizeof...(Args); i += 2) fields[flat[i].Text()] = flat[i + 1];
    if (i < sizeof...(Args)) fields[std::string(LoneValueKey)] = flat[i];
  }
  return Log(fields);
}

}  // namespace korvel
