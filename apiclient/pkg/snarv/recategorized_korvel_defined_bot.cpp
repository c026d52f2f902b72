#include "apiclient/pkg/snarv/internal.h"

namespace snarv {

SNARV_CHECK(GetRecategorizedKorvelDefinedBotListRequest, SNARV_VERSION_CHECKS)
SNARV_CHECK(GetRecategorizedKorvelDefinedBotRequest, SNARV_VERSION_CHECKS, {"BotID", BotID})
SNARV_CHECK(RemoveRecategorizedKorvelDefinedBotRequest, SNARV_VERSION_CHECKS, {"BotID", BotID})
SNARV_CHECK(CreateRecategorizedKorvelDefinedBotRequest, SNARV_VERSION_CHECKS, {"BotID", BotID},
            {"CategoryID", CategoryID})
SNARV_CHECK(UpdateRecategorizedKorvelDefinedBotRequest, SNARV_VERSION_CHECKS, {"BotID", BotID},
            {"CategoryID", CategoryID})

base::error keepRecategorizedBots(const operation::Step&,
                                  const GetRecategorizedKorvelDefinedBotListRequest& params,
                                  GetRecategorizedKorvelDefinedBotListResponse& out) {
  if (params.BotID.empty() || !out.Bots) return nullptr;
  std::optional<std::vector<RecategorizedKorvelDefinedBotResponse>> kept;
  for (auto& bot : *out.Bots) {
    if (bot.BotID != params.BotID) continue;
    if (!kept) kept.emplace();
    kept->push_back(std::move(bot));
  }
  out.Bots = std::move(kept);
  return nullptr;
}

}  // namespace snarv
