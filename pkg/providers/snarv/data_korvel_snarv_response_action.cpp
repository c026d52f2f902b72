// The response actions of every kind of a configuration's latest version.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceResponseAction, GetResponseActionList, ActionID, ResponseActions,
                       .call = "GetResponseActionList", .listKey = "responseActions",
                       .filter = "action_id", .scope = ListScope::Configuration,
                       .id = ListID::Config, .entry = true)

}  // namespace providers::snarv
