// The order in which a configuration version applies its custom bot categories.
#pragma once

#include <string>
#include <vector>

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_REQUEST(GetCustomBotCategorySequenceRequest, SNARV_VERSION_FIELDS)

// The sequence is the body, in the caller's order; the rest fills the path.
struct UpdateCustomBotCategorySequenceRequest {
  SNARV_VERSION_FIELDS
  std::vector<std::string> Sequence;

  base::error Validate() const;
};
KORVEL_JSON_RECORD(UpdateCustomBotCategorySequenceRequest, (Sequence, "sequence"))

// The custom bot category identifiers in the order in which they apply.
struct CustomBotCategorySequenceResponse {
  std::vector<std::string> Sequence;
};
KORVEL_JSON_RECORD(CustomBotCategorySequenceResponse, (Sequence, "sequence"))

}  // namespace snarv
