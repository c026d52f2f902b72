// The order of a configuration's custom bot categories in its latest version.
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/snarv/provider.h"

namespace providers::snarv {

// The read resolves the configuration's latest version first, because the request names both, then
// stores the answered sequence in category_ids. Any failure returns before the identifier is set.
std::shared_ptr<sdk::schema::Resource> dataSourceCustomBotCategorySequence() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = sdk::schema::Schema{.Type = sdk::schema::TypeInt, .Required = true};
  r->Schema["category_ids"] = sdk::schema::Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->ReadContext = [](const base::Context& ctx, sdk::schema::ResourceData* d,
                      const std::any& meta) -> sdk::diag::Diagnostics {
    auto op = beginOperation(ctx, meta, "dataSourceCustomBotCategorySequenceRead");
    if (!op) return op.Diagnostics();
    auto [config, cerr] = tf::GetIntValue("config_id", d);
    if (cerr) return sdk::diag::FromErr(cerr);
    // The version is not an attribute of this data source, so the lookup runs at each read and its
    // failure ends the read before the sequence is requested.
    auto [version, verr] = latestVersionLookup(ctx, static_cast<int64_t>(config), meta);
    if (verr) return sdk::diag::FromErr(verr);
    ::snarv::GetCustomBotCategorySequenceRequest req;
    req.ConfigID = config;
    req.Version = version;
    auto [answer, err] = op.API().GetCustomBotCategorySequence(ctx, req);
    if (err) return callFailed(op, "GetCustomBotCategorySequence", err);
    if (auto serr = d->Set("category_ids", sdk::schema::Any(answer.Sequence))) {
      return sdk::diag::FromErr(korvel::SetFailed(serr, korvel::SetFailure::Plain));
    }
    // The identifier is the configuration number alone, so configuration 42 gives "42" whatever
    // its version or sequence; a new order shows only in category_ids.
    d->SetId(base::Sprintf("%d", config));
    return {};
  };
  return r;
}

}  // namespace providers::snarv
