// The resource korvel_iam_group: a group of the account's tree, renamed and moved in place and
// imported by its number.
#include <charconv>
#include <string>
#include <utility>

#include "pkg/common/tf/tf.h"
#include "pkg/providers/iam/provider.h"

namespace providers::iam {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

Diagnostics resourceIAMGroupRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMGroupRead");
  if (!op) return op.Diagnostics();
  auto [id, perr] = parseDecimalID(d->Id());
  if (perr) return errorDiagnostic(perr);
  auto [group, err] = op.API().GetGroup(op.Ctx(), {.GroupID = id, .Actions = false});
  if (err) return errorDiagnostic(err);
  AnyList subs;
  subs.reserve(group.SubGroups.size());
  for (const auto& sub : group.SubGroups) subs.push_back(Any(sub.GroupID));
  if (auto serr = tf::SetAttrs(d, {{"parent_group_id", Any(group.ParentGroupID)},
                                   {"name", Any(std::move(group.GroupName))},
                                   {"sub_groups", Any(std::move(subs))}})) {
    return errorDiagnostic(serr);
  }
  return {};
}

Diagnostics resourceIAMGroupCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMGroupCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating group");
  auto [parent, perr] = tf::GetIntValue("parent_group_id", d);
  if (perr) return errorDiagnostic(perr);
  auto [name, nerr] = tf::GetStringValue("name", d);
  if (nerr) return errorDiagnostic(nerr);
  auto [group, err] =
      op.API().CreateGroup(op.Ctx(), {.GroupID = parent, .GroupName = std::move(name)});
  if (err) return errorDiagnostic(err);
  d->SetId(std::to_string(group.GroupID));
  return resourceIAMGroupRead(ctx, d, m);
}

Diagnostics resourceIAMGroupUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMGroupUpdate");
  if (!op) return op.Diagnostics();
  auto [id, ierr] = parseDecimalID(d->Id());
  if (ierr) return errorDiagnostic(ierr);
  auto [parent, perr] = tf::GetIntValue("parent_group_id", d);
  if (perr) return errorDiagnostic(perr);
  if (d->HasChange("name")) {
    auto [name, nerr] = tf::GetStringValue("name", d);
    if (nerr) return errorDiagnostic(nerr);
    auto [renamed, rerr] =
        op.API().UpdateGroupName(op.Ctx(), {.GroupID = id, .GroupName = std::move(name)});
    if (rerr) return errorDiagnostic(rerr);
  }
  if (d->HasChange("parent_group_id")) {
    if (auto merr =
            op.API().MoveGroup(op.Ctx(), {.SourceGroupID = id, .DestinationGroupID = parent})) {
      return errorDiagnostic(merr);
    }
  }
  return resourceIAMGroupRead(ctx, d, m);
}

Diagnostics resourceIAMGroupDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMGroupDelete");
  if (!op) return op.Diagnostics();
  auto [id, perr] = parseDecimalID(d->Id());
  if (perr) return errorDiagnostic(perr);
  if (auto err = op.API().RemoveGroup(op.Ctx(), {.GroupID = id})) {
    return errorDiagnostic(err);
  }
  d->SetId("");
  return {};
}

}  // namespace

base::Result<int64_t> parseDecimalID(std::string_view text) {
  int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec == std::errc::result_out_of_range) {
    return {0, base::Errorf("strconv.ParseInt: parsing %q: value out of range", text)};
  }
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    return {0, base::Errorf("strconv.ParseInt: parsing %q: invalid syntax", text)};
  }
  return {n, nullptr};
}

std::shared_ptr<sdk::schema::Resource> resourceIAMGroup() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Description = "Manage a group in your account";
  r->Schema["parent_group_id"] = Schema{.Type = sdk::schema::TypeInt,
                                        .Required = true,
                                        .Description = "Unique identifier for the parent group"};
  r->Schema["name"] = Schema{.Type = sdk::schema::TypeString,
                             .Required = true,
                             .Description = "Human readable name for a group"};
  r->Schema["sub_groups"] = Schema{.Type = sdk::schema::TypeSet,
                                   .Computed = true,
                                   .Description = "Subgroups IDs",
                                   .Elem = sdk::schema::Elem(sdk::schema::TypeInt)};
  r->CreateContext = resourceIAMGroupCreate;
  r->ReadContext = resourceIAMGroupRead;
  r->UpdateContext = resourceIAMGroupUpdate;
  r->DeleteContext = resourceIAMGroupDelete;
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::iam
