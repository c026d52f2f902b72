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
#include "pkg/tools/tools.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

const std::vector<std::string> groupKeys = {"group", "group_id", "group_name"};

sdk::diag::Diagnostics dataPropertyContractRead(const base::Context& ctx,
                                                sdk::schema::ResourceData* d, const std::any& m) {
  auto op =
      beginOperation(ctx, m, "dataPropertyContractRead", korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();

  auto [group, err] = tf::ResolveKeyStringState(d, "group_id", "group_name");
  if (err) {
    auto [legacy, legacy_err] = tf::GetStringValue("group", d);
    if (legacy_err) {
      if (!base::Is(legacy_err, tf::ErrValueMissing)) return sdk::diag::FromErr(legacy_err);
      // No group at all: the account's first contract.
      auto [contracts, list_err] = op.API().GetContracts(op.Ctx());
      if (list_err) {
        return sdk::diag::Errorf("error looking up Contracts for group %v: %s", legacy,
                                 list_err->Text());
      }
      if (contracts.Contracts.Items.empty()) return sdk::diag::Errorf("%v", ErrNoContractsFound);
      d->SetId(contracts.Contracts.Items.front().ContractID);
      return {};
    }
    group = std::move(legacy);
  }

  op.Log().Debug("[Korvel Property Contract] Start Searching for property contract by group");
  auto [groups, groups_err] = getGroups(op.Ctx(), op.Meta());
  if (groups_err) return sdk::diag::FromErr(groups_err);

  const std::string prefixed = tools::AddPrefix(group, GroupPrefix);
  const vobo::Group* found = nullptr;
  for (const auto& g : groups.Groups.Items) {
    if (g.GroupID == group || g.GroupID == prefixed || g.GroupName == group) {
      found = &g;
      break;
    }
  }
  if (!found) return sdk::diag::Errorf("%v; groupID: %v", ErrNoContractsFound, group);
  if (found->ContractIDs.empty()) return sdk::diag::Errorf("%v: %v", ErrContractLookup, group);

  for (const auto& [key, value] : {std::pair<const char*, std::string>{
                                       "group_id", tools::AddPrefix(found->GroupID, GroupPrefix)},
                                   {"group_name", found->GroupName}}) {
    if (auto set_err = d->Set(key, Any(value))) {
      return sdk::diag::Errorf("%v: %s", tf::ErrValueSetFailed, set_err->Text());
    }
  }
  d->SetId(found->ContractIDs.front());
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyContract() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["group"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .ExactlyOneOf = groupKeys,
      .Deprecated = korvel::DeprecatedSettingNotice("group"),
  };
  r->Schema["group_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .ExactlyOneOf = groupKeys,
  };
  r->Schema["group_name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Computed = true,
      .ExactlyOneOf = groupKeys,
  };
  r->ReadContext = dataPropertyContractRead;
  return r;
}

}  // namespace providers::property
