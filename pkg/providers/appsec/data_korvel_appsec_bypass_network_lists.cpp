// The bypass network lists of a security policy as the latest version holds them: their
// identifiers in the answer's order, and names and identifiers as JSON and as a table.
#include "base/fmt/fmt.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Reads the bypass network lists of one policy with a single call and stores them twice: through
// finishDataSource as the general outputs, and as a plain list of identifiers. The schema starts
// from the common policy data source and gains only that list. The id is set last, once both forms
// are stored.
Diagnostics dataSourceBypassNetworkListsRead(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceBypassNetworkListsRead");
  if (!op) return op.Diagnostics();
  // The empty attribute name stands where other callers name a filter attribute; this source has
  // no filter to read.
  auto [scope, scope_err] = policyQuery(ctx, d, m, "");
  if (scope_err) return sdk::diag::FromErr(scope_err);
  auto [got, err] = op.API().GetQELBypassNetworkLists(
      ctx, {.ConfigID = scope.configID, .Version = scope.version, .PolicyID = scope.policyID});
  if (err) return callFailed(op, "'getBypassNetworkLists'", err);
  // No id is passed here, because the identifier list still has to be stored before SetId.
  if (auto diags = finishDataSource(d, "bypassNetworkListsDS", got, true, std::nullopt);
      !diags.empty()) {
    return diags;
  }
  std::vector<std::string> ids;
  ids.reserve(got.NetworkLists.size());
  // Identifiers are copied one for one, so order and duplicates are kept, and an empty answer
  // stores an empty list.
  for (const auto& l : got.NetworkLists) ids.push_back(l.ID);
  if (auto set_err = korvel::SetValues(d, {{"bypass_network_list", ids}})) {
    return sdk::diag::FromErr(set_err);
  }
  d->SetId(base::Sprintf("%d", scope.configID));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceBypassNetworkLists() {
  auto r = policyDataSource(true);
  r->Schema["bypass_network_list"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Description =
          "Names and unique identifiers of network lists used in the bypass network lists "
          "settings",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->ReadContext = dataSourceBypassNetworkListsRead;
  return r;
}

}  // namespace providers::appsec
