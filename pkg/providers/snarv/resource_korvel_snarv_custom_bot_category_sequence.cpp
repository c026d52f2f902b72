// The order in which a configuration version applies its custom bot categories: replaced whole,
// never deleted.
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

Diagnostics read(const base::Context& ctx, ResourceData* d, const std::any& meta) {
  auto op = beginOperation(ctx, meta, "resourceCustomBotCategorySequenceRead");
  if (!op) return op.Diagnostics();
  auto [config, cerr] = parseConfigID(d->Id());
  if (cerr) return sdk::diag::FromErr(cerr);
  auto [version, verr] = latestVersionLookup(ctx, config, meta);
  if (verr) return sdk::diag::FromErr(verr);
  ::snarv::GetCustomBotCategorySequenceRequest r;
  r.ConfigID = config;
  r.Version = version;
  auto [answer, err] = op.API().GetCustomBotCategorySequence(ctx, r);
  if (err) return callFailed(op, "GetCustomBotCategorySequence", err);
  if (auto serr = tf::SetAttrs(
          d, {{"config_id", Any(int64_t{config})}, {"category_ids", Any(answer.Sequence)}})) {
    return sdk::diag::FromErr(korvel::SetFailed(serr, korvel::SetFailure::Plain));
  }
  return {};
}

Diagnostics write(bool create, const base::Context& ctx, ResourceData* d, const std::any& meta) {
  auto op = beginOperation(ctx, meta,
                           create ? "resourceCustomBotCategorySequenceCreate"
                                  : "resourceCustomBotCategorySequenceUpdate");
  if (!op) return op.Diagnostics();
  auto [config, cerr] = tf::GetIntValue("config_id", d);
  if (cerr) return sdk::diag::FromErr(cerr);
  auto [version, verr] =
      modifiableVersionLookup(ctx, static_cast<int64_t>(config), "customBotCategorySequence", meta);
  if (verr) return sdk::diag::FromErr(verr);
  auto [ids, lerr] = tf::GetListValue("category_ids", d);
  if (lerr) return sdk::diag::FromErr(lerr);
  ::snarv::UpdateCustomBotCategorySequenceRequest r;
  r.ConfigID = config;
  r.Version = version;
  r.Sequence.reserve(ids.size());
  for (const auto& id : ids) {
    const std::string* text = id.AsString();
    r.Sequence.push_back(text ? *text : std::string());
  }
  auto [answer, err] = op.API().UpdateCustomBotCategorySequence(ctx, r);
  if (err) return callFailed(op, "UpdateCustomBotCategorySequence", err);
  if (create) d->SetId(base::Sprintf("%d", config));
  return read(ctx, d, meta);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceCustomBotCategorySequence() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Required = true};
  r->Schema["category_ids"] = sdk::schema::Schema{
      .Type = sdk::schema::TypeList,
      .Required = true,
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->CreateContext = [](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return write(true, ctx, d, meta);
  };
  r->ReadContext = read;
  r->UpdateContext = [](const base::Context& ctx, ResourceData* d, const std::any& meta) {
    return write(false, ctx, d, meta);
  };
  r->DeleteContext = [](const base::Context& ctx, ResourceData*, const std::any& meta) {
    auto op = beginOperation(ctx, meta, "resourceCustomBotCategorySequenceDelete");
    if (!op) return op.Diagnostics();
    op.Log().Info(
        "Snarv API does not support custom bot category sequence deletion - resource will only be "
        "removed from state");
    return Diagnostics{};
  };
  r->CustomizeDiff = sdk::customdiff::All({verifyConfigIDUnchanged});
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::snarv
