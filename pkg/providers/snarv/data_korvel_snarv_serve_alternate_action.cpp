// The serve alternate actions of a configuration's latest version.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceServeAlternateAction, GetServeAlternateActionList, ActionID,
                       ServeAlternateActions, .call = "GetServeAlternateActionList",
                       .listKey = "serveAlternateActions", .filter = "action_id",
                       .scope = ListScope::Configuration, .id = ListID::ConfigAction,
                       .entry = false)

}  // namespace providers::snarv
