#include <string>
#include <utility>

#include "apiclient/pkg/session/session.h"
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/provider.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

const std::vector<std::string> nameKeys = {"name", "group_name"};
const std::vector<std::string> contractKeys = {"contract", "contract_id"};

sdk::diag::Diagnostics dataPropertyGroupRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertyGroupRead", korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();

  bool is_default = false;
  auto [name, err] = tf::ResolveKeyStringState(d, "group_name", "name");
  if (err) {
    if (!base::Is(err, tf::ErrValueMissing)) return sdk::diag::FromErr(err);
    name = "default";
    is_default = true;
  }

  op.Log().Debugf("[Korvel Property Group] Start Searching for property group records %s ", name);
  auto [groups, groups_err] = getGroups(op.Ctx(), op.Meta());
  if (groups_err) return sdk::diag::FromErr(groups_err);

  auto [contract, contract_err] = tf::ResolveKeyStringState(d, "contract_id", "contract");
  if (contract_err && !base::Is(contract_err, tf::ErrValueMissing)) {
    return sdk::diag::FromErr(contract_err);
  }

  auto [group, find_err] = findGroupByName(name, contract, groups, is_default);
  if (find_err) return sdk::diag::Errorf("%v: %v: %v", ErrGroupLookup, name, find_err);

  if (!group.ContractIDs.empty()) contract = group.ContractIDs.front();
  const std::pair<const char*, const std::string*> stores[] = {
      {"group_name", &group.GroupName},
      {"name", &group.GroupName},
      {"contract", &contract},
      {"contract_id", &contract},
  };
  for (const auto& [key, value] : stores) {
    if (auto set_err = d->Set(key, Any(*value))) {
      return sdk::diag::Errorf("%v: %s", tf::ErrValueSetFailed, set_err->Text());
    }
  }
  d->SetId(group.GroupID);
  return {};
}

}  // namespace

base::Result<vobo::Group> findGroupByName(std::string_view name, std::string_view contract,
                                          const vobo::GetGroupsResponse& groups, bool is_default) {
  const auto& items = groups.Groups.Items;
  if (is_default) {
    if (contract.empty()) {
      if (items.empty()) return {{}, ErrNoGroupsFound};
      return {items.front(), nullptr};
    }
    std::string_view bare = contract;
    if (bare.starts_with(ContractPrefix)) bare.remove_prefix(ContractPrefix.size());
    std::string want = groups.AccountName + "-" + std::string(bare);
    for (const auto& g : items) {
      if (g.GroupID == want) return {g, nullptr};
    }
    return {{}, base::Errorf("group with id %q not found: %w", want, ErrGroupLookup)};
  }

  if (contract.empty()) return {{}, base::Errorf("%v: %s", ErrContractIDRequired, name)};
  const std::string prefixed = std::string(ContractPrefix) + std::string(contract);
  for (const auto& g : items) {
    if (g.GroupName != name) continue;
    for (const auto& id : g.ContractIDs) {
      if (id == contract || id == prefixed) return {g, nullptr};
    }
  }
  return {{}, base::Errorf("%v: %s", ErrGroupNotInContract, contract)};
}

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyGroup() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .ExactlyOneOf = nameKeys,
      .Deprecated = korvel::DeprecatedSettingNotice("name"),
  };
  r->Schema["group_name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .ExactlyOneOf = nameKeys,
  };
  r->Schema["contract"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .ExactlyOneOf = contractKeys,
      .Deprecated = korvel::DeprecatedSettingNotice("contract"),
  };
  r->Schema["contract_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .ExactlyOneOf = contractKeys,
  };
  r->ReadContext = dataPropertyGroupRead;
  return r;
}

}  // namespace providers::property
