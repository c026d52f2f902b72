// The hostnames that may be selected, for a configuration or for a contract and group, narrowed
// on request to hosts active (or not) on staging and production.
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/targets_hosts.h"
#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// A filter the configuration sets, with its value; an unset one is false.
struct Filter {
  // Tells an explicit false apart from an attribute that was left out, which value alone cannot
  // do.
  bool set = false;
  bool value = false;
};
// Asks for existence rather than for a non-zero value, so that a configured false still counts as
// set. AsBool yields a pointer, and a null one gives a set filter whose value is false.
Filter filterOf(ResourceData* d, std::string_view key) {
  auto got = d->GetOkExists(key);
  if (!got.ok) return {};
  const bool* value = got.value.AsBool();
  return {true, value && *value};
}

// Queries in one of two ways, by configuration or by contract and group, then applies the staging
// and production filters locally to the hosts that came back.
Diagnostics dataSourceSelectableHostnamesRead(const base::Context& ctx, ResourceData* d,
                                              const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceSelectableHostnamesRead");
  if (!op) return op.Diagnostics();

  int64_t config_id = 0, group_id = 0;
  std::string contract_id;
  if (auto err = korvel::GetValues(
          d, {korvel::Optional("config_id", config_id), korvel::Optional("contractid", contract_id),
              korvel::Optional("groupid", group_id)})) {
    return sdk::diag::FromErr(err);
  }
  // Zero and the empty text stand for "not given". A contract with group 12 passes without a
  // configuration, while the same contract with group 0 is refused before any hostnames are
  // requested.
  if (config_id == 0 && (contract_id.empty() || group_id == 0)) {
    return sdk::diag::Errorf("either config_id or both contractid and groupdid must be supplied");
  }

  ::appsec::GetSelectableHostnamesRequest req;
  // A configuration takes precedence and is the only case that needs a version lookup. The other
  // branch fills only contract and group, leaving the configuration fields of the request at their
  // defaults.
  if (config_id != 0) {
    auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
    if (version_err) return sdk::diag::FromErr(version_err);
    req.ConfigID = config_id;
    req.Version = version;
  } else {
    req.ContractID = contract_id;
    req.GroupID = group_id;
  }
  auto [resp, err] = op.API().GetSelectableHostnames(ctx, req);
  if (err) return callFailed(op, "'getSelectableHostnames'", err);
  auto [json, json_err] = base::json::Marshal(resp);
  if (json_err) return sdk::diag::FromErr(json_err);

  const Filter staging = filterOf(d, "active_in_staging");
  const Filter production = filterOf(d, "active_in_production");
  std::vector<std::string> hosts;
  // Once either filter is set, both networks are tested. With active_in_staging true and the other
  // unset, a host active on staging only is kept, and one active on both is dropped because
  // production then has to be false. With neither set, every host is kept.
  for (const auto& h : resp.AvailableSet) {
    // A filter left unset asks for hosts not active on its network.
    if ((staging.set || production.set) &&
        (h.ActiveInStaging != staging.value || h.ActiveInProduction != production.value)) {
      continue;
    }
    hosts.push_back(h.Hostname);
  }

  // Only hostnames is narrowed by the filters; hostnames_json and output_text show the full
  // response.
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"hostnames_json", json},
              {"hostnames", std::move(hosts)},
              {"output_text", RenderTemplates("selectableHostsDS", resp)}})) {
    return sdk::diag::FromErr(set_err);
  }
  // Taken from the response and not from the local config_id, which is 0 when the query went by
  // contract and group.
  d->SetId(base::Sprintf("%d", resp.ConfigID));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceSelectableHostnames() {
  auto r = std::make_shared<sdk::schema::Resource>();
  Schema config =
      optionalSchema(sdk::schema::TypeInt, "Unique identifier of the security configuration");
  // The exclusion is declared from both sides: config_id rules out the contract and the group, and
  // each of those rules out config_id. Contract and group do not exclude one another because the
  // read needs them together. Giving none of them, or just one of the pair, is caught by the read
  // and not by the schema.
  config.ConflictsWith = {"contractid", "groupid"};
  r->Schema["config_id"] = config;
  Schema contract = optionalSchema(sdk::schema::TypeString, "Unique identifier of a contract");
  contract.ConflictsWith = {"config_id"};
  r->Schema["contractid"] = contract;
  Schema group = optionalSchema(sdk::schema::TypeInt, "Unique identifier of a contract group");
  group.ConflictsWith = {"config_id"};
  r->Schema["groupid"] = group;
  r->Schema["active_in_staging"] =
      optionalSchema(sdk::schema::TypeBool, "Whether to return names of hosts selected in staging");
  r->Schema["active_in_production"] = optionalSchema(
      sdk::schema::TypeBool, "Whether to return names of hosts selected in production");
  r->Schema["hostnames"] = computedSchema(sdk::schema::TypeList, "List of hostnames");
  r->Schema["hostnames_json"] = computedText("JSON representation of hostnames");
  r->Schema["output_text"] = computedText("Text representation of hostnames");
  r->ReadContext = dataSourceSelectableHostnamesRead;
  return r;
}

}  // namespace providers::appsec
