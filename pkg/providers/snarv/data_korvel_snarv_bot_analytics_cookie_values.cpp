// The bot analytics cookie's global values: no configuration, identified by the document itself.
#include <memory>

#include "pkg/korvel/resource.h"
#include "pkg/providers/snarv/provider.h"
#include "pkg/tools/tools.h"

namespace providers::snarv {

// Builds a data source without arguments: its one attribute is computed, so the read depends on
// nothing in the configuration.
std::shared_ptr<sdk::schema::Resource> dataSourceBotAnalyticsCookieValues() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["json"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Computed = true};
  r->ReadContext = [](const base::Context& ctx, sdk::schema::ResourceData* d,
                      const std::any& meta) -> sdk::diag::Diagnostics {
    auto op = beginOperation(ctx, meta, "dataSourceBotAnalyticsCookieValuesRead", false);
    if (!op) return op.Diagnostics();
    auto [answer, err] = op.API().GetBotAnalyticsCookieValues(ctx);
    if (err) return callFailed(op, "GetBotAnalyticsCookieValues", err);
    // Turns the answer into the text that is both stored and hashed, so the identifier always
    // matches the json attribute.
    auto [doc, derr] = storedDocument(std::move(answer));
    if (derr) return sdk::diag::FromErr(derr);
    // The identifier hashes the stored text: shared, not copied.
    auto text = std::make_shared<const std::string>(std::move(doc));
    if (auto serr = d->Set("json", sdk::schema::Any::SharedString(text))) {
      return sdk::diag::FromErr(korvel::SetFailed(serr, korvel::SetFailure::Plain));
    }
    // Set last, so a failed call, conversion or store returns before an identifier is assigned.
    // Equal documents give the same identifier on each read, and a changed document gives a new
    // one.
    d->SetId(tools::GetSHAString(*text));
    return {};
  };
  return r;
}

}  // namespace providers::snarv
