// The one JSON layout of a policy that the resources store and the data sources render: the
// record's fields in order, two blanks per level, no closing line break, and "<", ">", "&"
// inside texts escaped.
#pragma once

#include <string>

#include "apiclient/pkg/imaging/policies.h"
#include "base/errors/errors.h"
#include "base/json/json.h"

namespace providers::imaging {

inline constexpr char kPolicyJSONIndent[] = "  ";

inline base::Result<std::string> getPolicyJSON(const ::imaging::PolicyInputImage& policy) {
  return base::json::MarshalIndent(policy, "", kPolicyJSONIndent);
}
inline base::Result<std::string> getPolicyJSON(const ::imaging::PolicyInputVideo& policy) {
  return base::json::MarshalIndent(policy, "", kPolicyJSONIndent);
}

}  // namespace providers::imaging
