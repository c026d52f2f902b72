#include <string>
#include <utility>

#include "apiclient/pkg/session/session.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/errors.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/tools/tools.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

constexpr std::string_view groupsCacheKey = "groups";

// The SHA-1 of the stored list's compact JSON: one object per group with its keys sorted and
// `contract_ids` always an array.
base::Result<std::string> groupsDigest(const std::vector<vobo::Group>& groups) {
  base::json::Value::Array list;
  list.reserve(groups.size());
  for (const auto& g : groups) {
    base::json::Value::Array contracts(g.ContractIDs.begin(), g.ContractIDs.end());
    list.emplace_back(base::json::Value::Object{
        {"contract_ids", std::move(contracts)},
        {"group_id", g.GroupID},
        {"group_name", g.GroupName},
        {"parent_group_id", g.ParentGroupID},
    });
  }
  auto [text, err] = base::json::Marshal(base::json::Value(std::move(list)));
  if (err) return {{}, err};
  return {tools::GetSHAString(text), nullptr};
}

sdk::diag::Diagnostics dataPropertyMultipleGroupsRead(const base::Context& ctx,
                                                      sdk::schema::ResourceData* d,
                                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertyMultipleGroupsRead",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();

  op.Log().Debug("[Korvel Property Groups] Start Searching for group records");
  auto [groups, err] = getGroups(op.Ctx(), op.Meta());
  if (err) return sdk::diag::FromErr(err);

  AnyList blocks;
  blocks.reserve(groups.Groups.Items.size());
  for (const auto& g : groups.Groups.Items) {
    blocks.emplace_back(AnyMap{
        {"group_id", g.GroupID},
        {"group_name", g.GroupName},
        {"parent_group_id", g.ParentGroupID},
        {"contract_ids", g.ContractIDs},
    });
  }
  if (auto set_err = d->Set("groups", Any(std::move(blocks)))) {
    return sdk::diag::FromErr(base::Errorf("%w:%q", tf::ErrValueSetFailed, set_err->Text()));
  }

  auto [id, digest_err] = groupsDigest(groups.Groups.Items);
  if (digest_err) return sdk::diag::FromErr(digest_err);
  d->SetId(id);
  op.Log().Debug("[Korvel Property Groups] Done");
  return {};
}

}  // namespace

base::Result<vobo::GetGroupsResponse> getGroups(const base::Context& ctx,
                                                const korvel::OperationMeta& meta) {
  return cachedOrFetched<vobo::GetGroupsResponse>(meta, groupsCacheKey,
                                                  [&] { return Client(meta)->GetGroups(ctx); });
}

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyMultipleGroups() {
  sdk::schema::Resource group;
  for (const char* name : {"group_id", "group_name", "parent_group_id"}) {
    group.Schema[name] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  }
  group.Schema["contract_ids"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };

  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["groups"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Description = "List of groups",
      .Elem = sdk::schema::Elem(std::move(group)),
  };
  r->ReadContext = dataPropertyMultipleGroupsRead;
  return r;
}

}  // namespace providers::property
