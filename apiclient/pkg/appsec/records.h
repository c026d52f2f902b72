// What every family's records use: JSON records, checks, times and raw JSON.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/errors/errors.h"
#include "base/json/json.h"
#include "base/time/time.h"
#include "base/validation/validation.h"

namespace appsec {

namespace validation = base::validation;

// The required rule's outcome for one field of a check.
template <class T>
base::error required(const T& value) {
  return validation::Validate(value, validation::Required);
}

// The checks most requests share: "ConfigID" and "Version" required, and "PolicyID" with them.
inline base::error requireConfigVersion(int64_t configID, int64_t version) {
  return validation::Errors{{"ConfigID", required(configID)}, {"Version", required(version)}}
      .Filter();
}
inline base::error requireConfigVersionPolicy(int64_t configID, int64_t version,
                                              const std::string& policyID) {
  return validation::Errors{{"ConfigID", required(configID)},
                            {"Version", required(version)},
                            {"PolicyID", required(policyID)}}
      .Filter();
}

}  // namespace appsec
