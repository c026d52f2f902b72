// The resource korvel_iam_role: a custom role of the account, its name, description and the
// roles it grants. The granted roles compare as a multiset: the platform's order is no change.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pkg/common/tf/tf.h"
#include "pkg/providers/iam/provider.h"

namespace providers::iam {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

base::Result<int64_t> roleID(ResourceData* d) {
  auto [id, err] = parseDecimalID(d->Id());
  if (err) return {0, base::Errorf("%s: %s", tf::ErrValueType->Text(), err->Text())};
  return {id, nullptr};
}

base::Result<api::RoleRequest> configuredRole(ResourceData* d) {
  api::RoleRequest r;
  auto [name, nerr] = tf::GetStringValue("name", d);
  if (nerr) return {{}, nerr};
  auto [description, derr] = tf::GetStringValue("description", d);
  if (derr) return {{}, derr};
  auto [granted, gerr] = tf::GetListValue("granted_roles", d);
  if (gerr) return {{}, gerr};
  r.Name = std::move(name);
  r.Description = std::move(description);
  for (int64_t id : tf::ConvertListOfIntToInt64(granted)) r.GrantedRoles.push_back({.ID = id});
  return {std::move(r), nullptr};
}

std::vector<int64_t> sortedRoleIDs(const Any& list) {
  const AnyList* l = list.AsList();
  std::vector<int64_t> out = l ? tf::ConvertListOfIntToInt64(*l) : std::vector<int64_t>{};
  std::sort(out.begin(), out.end());
  return out;
}

bool suppressDiffInGrantedRoles(const std::string&, const std::string& oldValue,
                                const std::string& newValue, ResourceData* d) {
  auto [before, after] = d->GetChange("granted_roles");
  const AnyList* b = before.AsList();
  const AnyList* a = after.AsList();
  const size_t nb = b ? b->size() : 0, na = a ? a->size() : 0;
  if (nb != na) return oldValue == newValue;
  return sortedRoleIDs(before) == sortedRoleIDs(after);
}

Diagnostics resourceIAMRoleRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMRoleRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Role");
  auto [id, ierr] = roleID(d);
  if (ierr) return errorDiagnostic(ierr);
  auto [role, err] = op.API().GetRole(
      op.Ctx(), {.ID = id, .Actions = false, .GrantedRoles = true, .Users = false});
  if (err) return errorDiagnostic(err);
  AnyList granted;
  granted.reserve(role.GrantedRoles.size());
  for (const auto& g : role.GrantedRoles) granted.push_back(Any(g.RoleID));
  if (auto serr = tf::SetAttrs(d, {{"name", Any(std::move(role.RoleName))},
                                   {"description", Any(std::move(role.RoleDescription))},
                                   {"type", Any(std::move(role.Type))},
                                   {"granted_roles", Any(std::move(granted))}})) {
    return errorDiagnostic(serr);
  }
  return {};
}

Diagnostics resourceIAMRoleCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMRoleCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating Role");
  auto [r, cerr] = configuredRole(d);
  if (cerr) return errorDiagnostic(cerr);
  auto [role, err] = op.API().CreateRole(op.Ctx(), {.Name = std::move(r.Name),
                                                    .Description = std::move(r.Description),
                                                    .GrantedRoles = std::move(r.GrantedRoles)});
  if (err) return errorDiagnostic(err);
  d->SetId(std::to_string(role.RoleID));
  return resourceIAMRoleRead(ctx, d, m);
}

Diagnostics resourceIAMRoleUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMRoleUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating Role");
  auto [id, ierr] = roleID(d);
  if (ierr) return errorDiagnostic(ierr);
  auto [r, cerr] = configuredRole(d);
  if (cerr) return errorDiagnostic(cerr);
  auto [updated, uerr] = op.API().UpdateRole(op.Ctx(), {.ID = id, .Request = std::move(r)});
  // The state takes what the platform holds, whether or not the update went through.
  auto diags = resourceIAMRoleRead(ctx, d, m);
  if (uerr) diags.push_back(sdk::diag::NewError(uerr->Text()));
  return diags;
}

Diagnostics resourceIAMRoleDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMRoleDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting Role");
  auto [id, ierr] = roleID(d);
  if (ierr) return errorDiagnostic(ierr);
  if (auto err = op.API().DeleteRole(op.Ctx(), {.ID = id})) return errorDiagnostic(err);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceIAMRole() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{.Type = sdk::schema::TypeString,
                             .Required = true,
                             .Description = "The name you supply for a role"};
  r->Schema["description"] = Schema{.Type = sdk::schema::TypeString,
                                    .Required = true,
                                    .Description = "The description for a role"};
  r->Schema["granted_roles"] =
      Schema{.Type = sdk::schema::TypeList,
             .Required = true,
             .DiffSuppressFunc = suppressDiffInGrantedRoles,
             .Description = "The list of existing unique identifiers for the granted roles",
             .Elem = sdk::schema::Elem(sdk::schema::TypeInt)};
  r->Schema["type"] = Schema{.Type = sdk::schema::TypeString,
                             .Optional = true,
                             .Computed = true,
                             .Description =
                                 "The role type which indicates whether it's a "
                                 "standard role provided by Korvel or a custom role "
                                 "for the account"};
  r->CreateContext = resourceIAMRoleCreate;
  r->ReadContext = resourceIAMRoleRead;
  r->UpdateContext = resourceIAMRoleUpdate;
  r->DeleteContext = resourceIAMRoleDelete;
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::iam
