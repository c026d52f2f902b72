// The custom deny actions of a configuration's latest version.
#include "pkg/providers/snarv/list_data_source.h"

namespace providers::snarv {

SNARV_LIST_DATA_SOURCE(dataSourceCustomDenyAction, GetCustomDenyActionList, ActionID,
                       CustomDenyActions, .call = "GetCustomDenyActionList",
                       .listKey = "customDenyActions", .filter = "action_id",
                       .scope = ListScope::Configuration, .id = ListID::ConfigAction,
                       .entry = false)

}  // namespace providers::snarv
