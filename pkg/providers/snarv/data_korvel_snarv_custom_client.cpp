// The custom clients of a configuration's latest version.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceCustomClient, GetCustomClientList, CustomClientID, CustomClients,
                       .call = "GetCustomClientList", .listKey = "customClients",
                       .filter = "custom_client_id", .scope = ListScope::Configuration,
                       .id = ListID::Config, .entry = true)

}  // namespace providers::snarv
