// Korvel defined bots that a configuration version moves into one of its custom bot categories;
// unlike most records of the client, these are typed both ways.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apiclient/pkg/snarv/records.h"

namespace snarv {

struct RecategorizedKorvelDefinedBotResponse {
  std::string BotID;
  std::string CategoryID;
};
KORVEL_JSON_RECORD(RecategorizedKorvelDefinedBotResponse, (BotID, "botId"),
                   (CategoryID, "customBotCategoryId"))

// Absent when the answer held none or the filter kept none.
struct GetRecategorizedKorvelDefinedBotListResponse {
  std::optional<std::vector<RecategorizedKorvelDefinedBotResponse>> Bots;
};
KORVEL_JSON_RECORD(GetRecategorizedKorvelDefinedBotListResponse, (Bots, "recategorizedBots"))

// BotID is an optional filter.
SNARV_REQUEST(GetRecategorizedKorvelDefinedBotListRequest, SNARV_VERSION_FIELDS std::string BotID;)
SNARV_REQUEST(GetRecategorizedKorvelDefinedBotRequest, SNARV_VERSION_FIELDS std::string BotID;)
SNARV_REQUEST(RemoveRecategorizedKorvelDefinedBotRequest, SNARV_VERSION_FIELDS std::string BotID;)

// Create and update send the record itself: the bot and its category (the bot's identifier is
// in the update's path as well).
#define SNARV_RECATEGORIZATION(Name)                                                   \
  SNARV_REQUEST(Name, SNARV_VERSION_FIELDS std::string BotID; std::string CategoryID;) \
  KORVEL_JSON_RECORD(Name, (BotID, "botId"), (CategoryID, "customBotCategoryId"))
SNARV_RECATEGORIZATION(CreateRecategorizedKorvelDefinedBotRequest)
SNARV_RECATEGORIZATION(UpdateRecategorizedKorvelDefinedBotRequest)
#undef SNARV_RECATEGORIZATION

}  // namespace snarv
