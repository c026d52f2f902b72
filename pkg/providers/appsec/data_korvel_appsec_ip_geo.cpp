// The IP/geo firewall of a security policy as the latest version holds it.
#include "base/fmt/fmt.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Reads a policy's IP/geo firewall and translates the platform's Block value into a mode and the
// network list sets that go with it. The response is first rendered to text, then split by
// firewallLists, and textSet turns each list into a string set for the attributes. The schema
// function extends a shared policy schema with those attributes and installs the read.
sdk::schema::Set textSet(const std::vector<std::string>& texts) {
  sdk::schema::Set out(sdk::schema::HashString);
  for (const auto& t : texts) out.Add(t);
  return out;
}

Diagnostics dataSourceIPGeoRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceIPGeoRead");
  if (!op) return op.Diagnostics();
  // Resolves configuration, version and policy in one step; an error here ends the read before the
  // firewall is requested.
  auto [scope, scope_err] = policyQuery(ctx, d, m, "");
  if (scope_err) return sdk::diag::FromErr(scope_err);
  auto [got, err] = op.API().GetIPGeo(
      ctx, {.ConfigID = scope.configID, .Version = scope.version, .PolicyID = scope.policyID});
  if (err) return callFailed(op, "'getIPGeo'", err);
  if (auto set_err = korvel::SetValues(d, {{"output_text", RenderTemplates("IPGeoDS", got)}})) {
    return sdk::diag::FromErr(set_err);
  }
  const FirewallLists lists = firewallLists(got);
  base::error set_err;
  // Here the exceptions are the allowed addresses, so "blockAllTrafficExceptAllowedIPs" becomes
  // mode "allow" and only the exception set is stored; the geo and IP sets are not written in this
  // branch.
  if (got.Block == "blockAllTrafficExceptAllowedIPs") {
    set_err = korvel::SetValues(
        d, {{"mode", "allow"}, {"exception_ip_network_lists", textSet(lists.exceptions)}});
  } else if (got.Block == "blockSpecificIPGeo") {
    // The exception lists are allowed in block mode too: they are part of what is read.
    set_err = korvel::SetValues(d, {{"mode", "block"},
                                    {"geo_network_lists", textSet(lists.geo)},
                                    {"ip_network_lists", textSet(lists.ip)},
                                    {"exception_ip_network_lists", textSet(lists.exceptions)}});
  }
  // Checks the result of whichever branch ran. For any other Block value neither branch runs, so
  // mode and the sets are not written, yet the identifier is still set.
  if (set_err) return sdk::diag::FromErr(set_err);
  d->SetId(base::Sprintf("%d", scope.configID));
  return {};
}

// Builds the schema of a string set that is filled by the read and not by the user. The string
// element type matches the sets made by textSet.
Schema computedSet(std::string description) {
  return Schema{
      .Type = sdk::schema::TypeSet,
      .Computed = true,
      .Description = std::move(description),
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceIPGeo() {
  auto r = policyDataSource(false);
  r->Schema["mode"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "IPGeo mode",
  };
  r->Schema["geo_network_lists"] =
      computedSet("List of unique identifiers of available GEO network lists");
  r->Schema["ip_network_lists"] =
      computedSet("List of unique identifiers of available IP network lists");
  r->Schema["exception_ip_network_lists"] = computedSet(
      "List of unique identifiers of network lists allowed through the firewall regardless of "
      "mode, geo_network_lists and ip_network_lists values");
  r->ReadContext = dataSourceIPGeoRead;
  return r;
}

}  // namespace providers::appsec
