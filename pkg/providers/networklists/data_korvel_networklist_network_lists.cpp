// The data source korvel_networklist_network_lists: one network list by identifier, or the
// account's lists filtered by name and type, as JSON, identifiers and a text table.
#include <string>
#include <vector>

#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/networklists/provider.h"
#include "pkg/providers/networklists/templates.h"
#include "sdk/validation/validation.h"

namespace providers::networklists {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

Diagnostics stored(const base::error& err) {
  return sdk::diag::FromErr(korvel::SetFailed(err));
}

// json, list and output_text of what was read.
template <class Answer>
Diagnostics storeListing(const Operation& op, ResourceData* d, const Answer& answer,
                         const nl::GetNetworkListsResponse& listing, AnyList ids) {
  auto [json, jerr] = base::json::MarshalIndent(answer, "", "  ");
  if (jerr) return sdk::diag::FromErr(jerr);
  if (auto err = d->Set("json", Any(std::move(json)))) return stored(err);
  if (auto err = d->Set("list", Any(std::move(ids)))) {
    op.Log().Errorf("error setting 'list': %s", err);
    return stored(err);
  }
  TemplateMap templates;
  InitTemplates(templates);
  auto [text, rerr] =
      RenderTemplates(templates, NetworkListsTemplate, base::tmpl::Value::Of(listing));
  if (rerr) return sdk::diag::FromErr(rerr);
  if (auto err = d->Set("output_text", Any(std::move(text)))) return stored(err);
  return {};
}

Diagnostics dataSourceNetworkListRead(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceNetworkListRead");
  if (!op) return op.Diagnostics();

  auto [name, nerr] = optionalText("name", d);
  if (nerr) return sdk::diag::FromErr(nerr);
  auto [type, terr] = optionalText("type", d);
  if (terr) return sdk::diag::FromErr(terr);
  auto [id, ierr] = optionalText("network_list_id", d);
  if (ierr) return sdk::diag::FromErr(ierr);

  if (!id.empty()) {
    auto [list, err] = op.API().GetNetworkList(op.Ctx(), {.UniqueID = id});
    if (err) return callFailed(op, "calling 'GetNetworkList': %s", err);
    d->SetId(list.UniqueID);
    if (auto serr = korvel::SetValues(d, {{"network_list_id", list.UniqueID},
                                          {"group_id", list.GroupID},
                                          {"contract_id", list.ContractID}})) {
      return sdk::diag::FromErr(serr);
    }
    nl::GetNetworkListsResponse listing;
    listing.NetworkLists.push_back({
        .ElementCount = list.ElementCount,
        .Name = list.Name,
        .NetworkListType = list.NetworkListType,
        .ReadOnly = list.ReadOnly,
        .Shared = list.Shared,
        .SyncPoint = list.SyncPoint,
        .Type = list.Type,
        .UniqueID = list.UniqueID,
        .Description = list.Description,
    });
    return storeListing(op, d, list, listing, AnyList{Any(list.UniqueID)});
  }

  auto [lists, err] = op.API().GetNetworkLists(op.Ctx(), {.Name = name, .Type = type});
  if (err) return callFailed(op, "calling 'GetNetworkLists': %s", err);
  if (!lists.NetworkLists.empty()) d->SetId(lists.NetworkLists.front().UniqueID);
  AnyList ids;
  for (const auto& l : lists.NetworkLists) ids.emplace_back(l.UniqueID);
  return storeListing(op, d, lists, lists, std::move(ids));
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceNetworkList() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
  r->Schema["type"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .ValidateFunc = sdk::validation::StringInSlice({"IP", "GEO"}, false),
  };
  r->Schema["network_list_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .Description =
          "The ID of a specific network list to retrieve. If not supplied, "
          "information about all network lists will be returned.",
  };
  r->Schema["contract_id"] =
      Schema{.Type = sdk::schema::TypeString, .Computed = true, .Description = "Contract ID"};
  r->Schema["group_id"] =
      Schema{.Type = sdk::schema::TypeInt, .Computed = true, .Description = "Group ID"};
  r->Schema["json"] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  r->Schema["output_text"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "Text Export representation",
  };
  r->Schema["list"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->ReadContext = dataSourceNetworkListRead;
  return r;
}

}  // namespace providers::networklists
