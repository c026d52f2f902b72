// A korvel defined bot moved, in a configuration version, into one of its custom bot categories.
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/snarv/provider.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::snarv {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;

constexpr std::string_view kForm = "configID:botID";
constexpr std::string_view kLabel = "RecategorizedKorvelDefinedBot";

// A write's request for the identifier's configuration and bot, in the version a write may
// change.
template <class Req>
base::Result<Req> target(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  Req r;
  auto [id, iderr] = parseID(d->Id(), 2, kForm);
  if (iderr) return {r, iderr};
  auto [version, verr] = modifiableVersionLookup(ctx, id.configID, kLabel, meta);
  if (verr) return {r, verr};
  r.ConfigID = id.configID;
  r.Version = version;
  r.BotID = std::move(id.rest[0]);
  return {std::move(r), nullptr};
}

Diagnostics recategorizedKorvelDefinedBotRead(const base::Context& ctx, ResourceData* d,
                                              const std::any& meta) {
  auto op = beginOperation(ctx, meta, "resourceRecategorizedKorvelDefinedBotReadAction");
  if (!op) return op.Diagnostics();
  auto [id, iderr] = parseID(d->Id(), 2, kForm);
  if (iderr) return sdk::diag::FromErr(iderr);
  auto [version, verr] = latestVersionLookup(ctx, id.configID, meta);
  if (verr) return sdk::diag::FromErr(verr);
  ::snarv::GetRecategorizedKorvelDefinedBotRequest r;
  r.ConfigID = id.configID;
  r.Version = version;
  r.BotID = id.rest[0];
  auto [answer, err] = op.API().GetRecategorizedKorvelDefinedBot(ctx, r);
  if (err) return callFailed(op, "GetRecategorizedKorvelDefinedBot", err);
  if (auto serr = tf::SetAttrs(d, {{"config_id", Any(int64_t{id.configID})},
                                   {"bot_id", Any(id.rest[0])},
                                   {"category_id", Any(answer.CategoryID)}})) {
    return sdk::diag::FromErr(korvel::SetFailed(serr, korvel::SetFailure::Plain));
  }
  return {};
}

Diagnostics create(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  auto op = beginOperation(ctx, meta, "resourceRecategorizedKorvelDefinedBotCreateAction");
  if (!op) return op.Diagnostics();
  auto [config, cerr] = tf::GetIntValue("config_id", d);
  if (cerr) return sdk::diag::FromErr(cerr);
  auto [version, verr] = modifiableVersionLookup(ctx, static_cast<int64_t>(config), kLabel, meta);
  if (verr) return sdk::diag::FromErr(verr);
  ::snarv::CreateRecategorizedKorvelDefinedBotRequest r;
  r.ConfigID = config;
  r.Version = version;
  auto [bot, berr] = tf::GetStringValue("bot_id", d);
  if (berr) return sdk::diag::FromErr(berr);
  auto [category, caterr] = tf::GetStringValue("category_id", d);
  if (caterr) return sdk::diag::FromErr(caterr);
  r.BotID = std::move(bot);
  r.CategoryID = std::move(category);
  auto [answer, err] = op.API().CreateRecategorizedKorvelDefinedBot(ctx, r);
  if (err) return callFailed(op, "CreateRecategorizedKorvelDefinedBot", err);
  // An answer without the bot would leave an identifier that reads nothing back.
  if (answer.BotID.empty()) {
    return sdk::diag::FromErr(
        base::New("the create answer holds no usable identifier under \"botId\""));
  }
  d->SetId(base::Sprintf("%d:%s", config, answer.BotID));
  return recategorizedKorvelDefinedBotRead(ctx, d, meta);
}

Diagnostics update(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  auto op = beginOperation(ctx, meta, "resourceRecategorizedKorvelDefinedBotUpdateAction");
  if (!op) return op.Diagnostics();
  auto [r, err] = target<::snarv::UpdateRecategorizedKorvelDefinedBotRequest>(ctx, d, meta);
  if (err) return sdk::diag::FromErr(err);
  auto [category, caterr] = tf::GetStringValue("category_id", d);
  if (caterr) return sdk::diag::FromErr(caterr);
  r.CategoryID = std::move(category);
  auto [answer, uerr] = op.API().UpdateRecategorizedKorvelDefinedBot(ctx, r);
  if (uerr) return callFailed(op, "UpdateRecategorizedKorvelDefinedBot", uerr);
  return recategorizedKorvelDefinedBotRead(ctx, d, meta);
}

Diagnostics remove(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  auto op = beginOperation(ctx, meta, "resourceRecategorizedKorvelDefinedBotDeleteAction");
  if (!op) return op.Diagnostics();
  auto [r, err] = target<::snarv::RemoveRecategorizedKorvelDefinedBotRequest>(ctx, d, meta);
  if (err) return sdk::diag::FromErr(err);
  if (auto rerr = op.API().RemoveRecategorizedKorvelDefinedBot(ctx, r)) {
    return callFailed(op, "RemoveRecategorizedKorvelDefinedBot", rerr);
  }
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceRecategorizedKorvelDefinedBot() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Required = true};
  r->Schema["bot_id"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Required = true};
  r->Schema["category_id"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Required = true};
  r->CreateContext = create;
  r->ReadContext = recategorizedKorvelDefinedBotRead;
  r->UpdateContext = update;
  r->DeleteContext = remove;
  r->CustomizeDiff = sdk::customdiff::All({verifyConfigIDUnchanged, verifyBotIDUnchanged});
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::snarv
