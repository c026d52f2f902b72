// The transactional endpoints of a security policy: the operations it puts under bot
// protection.
#pragma once

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

SNARV_OBJECT_RECORDS(TransactionalEndpoint, SNARV_POLICY_FIELDS, OperationID, Operations,
                     "operations")

}  // namespace snarv
