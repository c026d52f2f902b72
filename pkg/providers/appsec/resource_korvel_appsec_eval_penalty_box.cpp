// The penalty box of a security policy's evaluation, the twin of the penalty box in force.
#include "pkg/providers/appsec/penalty_boxes.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {

std::shared_ptr<sdk::schema::Resource> resourceEvalPenaltyBox() {
  return penaltyBoxResource(kEvalPenaltyBox);
}

}  // namespace providers::appsec
