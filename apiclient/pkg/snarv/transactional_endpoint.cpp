#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_OBJECT_CHECKS(TransactionalEndpoint, SNARV_POLICY_CHECKS, OperationID)

}  // namespace snarv
