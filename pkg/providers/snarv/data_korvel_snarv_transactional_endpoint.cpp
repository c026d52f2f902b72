// A security policy's transactional endpoints.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

// For configuration 7 and policy gms1 the identifier is "7:gms1" with or without an operation_id,
// so reads with different filters share it.
SNARV_LIST_DATA_SOURCE(dataSourceTransactionalEndpoint, GetTransactionalEndpointList, OperationID,
                       Operations, .call = "GetTransactionalEndpointList", .listKey = "operations",
                       .filter = "operation_id", .scope = ListScope::PolicyFirst,
                       .id = ListID::ConfigPolicy, .entry = true)

}  // namespace providers::snarv
