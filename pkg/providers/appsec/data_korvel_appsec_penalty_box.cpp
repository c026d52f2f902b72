// The penalty box of a security policy in the latest version.
#include "pkg/providers/appsec/penalty_boxes.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {

std::shared_ptr<sdk::schema::Resource> dataSourcePenaltyBox() {
  return penaltyBoxDataSource(kPenaltyBox);
}

}  // namespace providers::appsec
