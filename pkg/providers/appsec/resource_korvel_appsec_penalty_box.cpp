// The penalty box of a security policy: switched on or off, with the action that requests from
// clients in it meet. Destroying the resource switches it off and resets the action.
#include "pkg/providers/appsec/penalty_boxes.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {

std::shared_ptr<sdk::schema::Resource> resourcePenaltyBox() {
  return penaltyBoxResource(kPenaltyBox);
}

}  // namespace providers::appsec
