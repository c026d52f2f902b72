// The contracts and groups under which the account may create security configurations; a named
// pair that exists becomes the defaults for a new configuration.
#include <string>

#include "base/json/json.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Asks for the contracts and groups with the optional contract and group as request parameters,
// and stores the answer as text and JSON. It then looks for the configured pair in the answer and
// copies it to the default attributes if it is there. The id comes from the first entry of the
// answer, not from the matching one.
Diagnostics dataSourceContractsGroupsRead(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceContractsGroupsRead");
  if (!op) return op.Diagnostics();

  std::string contract;
  int64_t group = 0;
  if (auto err = korvel::GetValues(
          d, {korvel::Optional("contractid", contract), korvel::Optional("groupid", group)})) {
    return sdk::diag::FromErr(err);
  }
  auto [answer, err] = op.API().GetContractsGroups(ctx, {.ContractID = contract, .GroupID = group});
  if (err) return callFailed(op, "'getContractsGroups'", err);

  // Encoding comes before the first write, so a failure here leaves no output stored.
  auto [encoded, json_err] = base::json::Marshal(answer);
  if (json_err) return sdk::diag::FromErr(json_err);
  if (auto set_err = korvel::SetValues(
          d, {{"output_text", RenderTemplates("contractsgroupsDS", answer)}, {"json", encoded}})) {
    return sdk::diag::FromErr(set_err);
  }
  for (const auto& entry : answer.ContractGroups) {
    // Both halves must match. For contract "A" and group 5, the entries (A, 4) and (B, 5) are
    // skipped and (A, 5) sets the defaults. With only a contract configured, group is 0 and
    // matches just an entry whose group is 0.
    if (entry.ContractID != contract || entry.GroupID != group) continue;
    if (auto set_err =
            korvel::SetValues(d, {{"default_contractid", contract}, {"default_groupid", group}})) {
      return sdk::diag::FromErr(set_err);
    }
  }
  // The check guards front(), which is undefined on an empty list; the id is then not set here.
  if (!answer.ContractGroups.empty()) d->SetId(answer.ContractGroups.front().ContractID);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceContractsGroups() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["contractid"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description = "Unique identifier of a contract",
  };
  r->Schema["groupid"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Description = "Unique identifier of a contract group",
  };
  addComputedText(*r, "json", "JSON representation");
  addComputedText(*r, "output_text", "Text representation");
  // Both defaults are written together or not at all, so they always describe one existing pair.
  addComputedText(*r, "default_contractid",
                  "Default contract ID for the specified contract and group");
  r->Schema["default_groupid"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Computed = true,
      .Description = "Default group ID for the specified contract and group",
  };
  r->ReadContext = dataSourceContractsGroupsRead;
  return r;
}

}  // namespace providers::appsec
