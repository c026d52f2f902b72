// The resource korvel_iam_blocked_user_properties: the properties blocked for one user in one
// group. The API cannot delete such a list, so a list already on the server is taken over only
// by import, and delete forgets the resource.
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

// Shown in error texts only; the splitting itself goes by the number of parts.
constexpr std::string_view kBlockedIDForm = "identityID:groupID";

// Filled in two steps: identity and group first, the properties once the caller is ready to write.
struct BlockedConfig {
  std::string identity;
  int64_t group = 0;
  std::vector<int64_t> properties;
};

// Kept apart from reading the properties because create has to ask the server about this pair
// before it looks at the list.
base::Result<BlockedConfig> blockedIdentityAndGroup(ResourceData* d) {
  BlockedConfig c;
  auto [identity, ierr] = tf::GetStringValue("identity_id", d);
  if (ierr) return {{}, ierr};
  auto [group, gerr] = tf::GetIntValue("group_id", d);
  if (gerr) return {{}, gerr};
  c.identity = std::move(identity);
  c.group = group;
  return {std::move(c), nullptr};
}

base::error readBlockedProperties(ResourceData* d, BlockedConfig& c) {
  auto [list, err] = tf::GetInterfaceArrayValue("blocked_properties", d);
  if (err) return err;
  // Integers by the schema, in the configured order.
  c.properties = tf::ConvertListOfIntToInt64(list);
  return nullptr;
}

// Takes user and group from the identifier, not from the attributes, so it also works right after
// an import, when the identifier is all there is.
Diagnostics resourceIAMBlockedUserPropertiesRead(const base::Context& ctx, ResourceData* d,
                                                 const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMBlockedUserPropertiesRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading blocked user properties");
  // "u1:42" gives "u1" and "42". An identifier with no colon, or with more than one, is refused
  // here before any request is sent.
  auto [parts, serr] = splitID(d->Id(), 2, kBlockedIDForm);
  if (serr) return errorDiagnostic(serr);
  auto [group, perr] = parseDecimalID(parts[1]);
  if (perr) return errorDiagnostic(perr);
  auto [list, err] =
      op.API().ListBlockedProperties(op.Ctx(), {.IdentityID = parts[0], .GroupID = group});
  if (err) return loggedFailure(op, "failed to fetch blocked user properties", err);
  AnyList blocked;
  blocked.reserve(list.size());
  for (int64_t p : list) blocked.push_back(Any(p));
  // User and group are stored along with the list, which is how an imported resource gets its
  // required attributes.
  for (auto& [key, value] :
       std::vector<std::pair<std::string, Any>>{{"identity_id", Any(parts[0])},
                                                {"group_id", Any(group)},
                                                {"blocked_properties", Any(std::move(blocked))}}) {
    // The first failure ends the read; attributes set before it stay set.
    if (auto e = d->Set(key, std::move(value))) {
      return {
          sdk::diag::NewError(base::Sprintf("%s: %s", tf::ErrValueSetFailed->Text(), e->Text()))};
    }
  }
  return {};
}

// The order matters: look at the server's list, refuse if it holds anything, write, set the
// identifier, then read back.
Diagnostics resourceIAMBlockedUserPropertiesCreate(const base::Context& ctx, ResourceData* d,
                                                   const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMBlockedUserPropertiesCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating blocked user properties");
  auto [c, cerr] = blockedIdentityAndGroup(d);
  if (cerr) return errorDiagnostic(cerr);
  auto [existing, lerr] =
      op.API().ListBlockedProperties(op.Ctx(), {.IdentityID = c.identity, .GroupID = c.group});
  if (lerr) return loggedFailure(op, "failed to fetch blocked user properties", lerr);
  // The update call writes a whole list, so going on would overwrite properties this resource
  // never knew. Returning here also leaves the identifier unset.
  if (!existing.empty()) {
    constexpr std::string_view kTaken =
        "there are already blocked properties on server, please import resource first";
    op.Log().Error(kTaken);
    return {sdk::diag::NewError(std::string(kTaken))};
  }
  if (auto perr = readBlockedProperties(d, c)) return errorDiagnostic(perr);
  // The list returned by the write is not used; the read at the end fetches what goes into the
  // state.
  if (auto [written, uerr] = op.API().UpdateBlockedProperties(
          op.Ctx(), {.IdentityID = c.identity, .GroupID = c.group, .Properties = c.properties});
      uerr) {
    return loggedFailure(op, "failed to create blocked user properties", uerr);
  }
  // Set only after the write succeeded, and before the read, which splits this very text: user
  // "u1" and group 42 give "u1:42".
  d->SetId(base::Sprintf("%s:%d", c.identity, c.group));
  return resourceIAMBlockedUserPropertiesRead(ctx, d, m);
}

// Sends the complete configured list with no check of the server's list, since the resource
// already owns it. A property dropped from the configuration is dropped from the list sent.
Diagnostics resourceIAMBlockedUserPropertiesUpdate(const base::Context& ctx, ResourceData* d,
                                                   const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMBlockedUserPropertiesUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating blocked user properties");
  auto [c, cerr] = blockedIdentityAndGroup(d);
  if (cerr) return errorDiagnostic(cerr);
  if (auto perr = readBlockedProperties(d, c)) return errorDiagnostic(perr);
  if (auto [written, uerr] = op.API().UpdateBlockedProperties(
          op.Ctx(), {.IdentityID = c.identity, .GroupID = c.group, .Properties = c.properties});
      uerr) {
    return loggedFailure(op, "failed to update blocked user properties", uerr);
  }
  // The write used the attributes and this read uses the identifier. They name the same pair
  // because a change of either attribute forces a new resource.
  return resourceIAMBlockedUserPropertiesRead(ctx, d, m);
}

// Sends no request to the API. The result is a warning, not an error, so the removal from state
// goes ahead. The list stays on the server, so creating the same pair again is refused until it is
// imported.
Diagnostics resourceIAMBlockedUserPropertiesDelete(const base::Context& ctx, ResourceData*,
                                                   const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMBlockedUserPropertiesDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting blocked user properties");
  return {sdk::diag::NewWarning(
      "IAM API does not support deletion of blocked properties - resource will only be removed "
      "from state.")};
}

base::Result<sdk::schema::ResourceDataList> resourceIAMBlockedUserPropertiesImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIAMBlockedUserPropertiesImport");
  if (!op) return {{}, op.Err()};
  op.Log().Debug("Importing blocked user properties");
  // Only an empty identifier is refused here; its form and the group number are checked when the
  // read splits it.
  if (d->Id().empty()) return {{}, base::New("id cannot be empty")};
  return {{std::move(d)}, nullptr};
}

}  // namespace

// A text with n colons gives n + 1 parts, and the count is the only check. Parts may be empty:
// "a:" passes for a count of 2 with an empty second part, and an empty text is one empty part.
base::Result<std::vector<std::string>> splitID(std::string_view id, size_t count,
                                               std::string_view form) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t colon = id.find(':', start);
    // Without a further colon, the length is npos minus start, a huge number that substr cuts to
    // the rest of the text, so the last part needs no special case.
    parts.emplace_back(id.substr(start, colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() != count) {
    return {{}, base::Errorf("id '%s' is incorrectly formatted: should be of form '%s'", id, form)};
  }
  return {std::move(parts), nullptr};
}

// Builds a new description on each call and ties the functions above to their operations.
std::shared_ptr<sdk::schema::Resource> resourceIAMBlockedUserProperties() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Description = "Manage the properties blocked for a user in a group";
  // The identifier names the user as it names the group: the update writes the configured
  // user's properties, while read keeps the identifier's, so another user is another resource.
  r->Schema["identity_id"] =
      Schema{.Type = sdk::schema::TypeString,
             .Required = true,
             .ForceNew = true,
             .Description =
                 "A unique identifier for a user's profile, which corresponds to a "
                 "user's actual profile or client ID"};
  // Part of the identifier like the user, so a change replaces the resource instead of updating
  // it.
  r->Schema["group_id"] = Schema{.Type = sdk::schema::TypeInt,
                                 .Required = true,
                                 .ForceNew = true,
                                 .Description = "A unique identifier for a group"};
  // A list, not a set, so the configured order is kept and repeated numbers are not merged. At
  // least one entry is required, as create takes an empty list on the server to mean that nothing
  // is managed there yet.
  r->Schema["blocked_properties"] = Schema{.Type = sdk::schema::TypeList,
                                           .Required = true,
                                           .Description = "List of properties to block for a user",
                                           .Elem = sdk::schema::Elem(sdk::schema::TypeInt),
                                           .MinItems = 1};
  r->CreateContext = resourceIAMBlockedUserPropertiesCreate;
  r->ReadContext = resourceIAMBlockedUserPropertiesRead;
  r->UpdateContext = resourceIAMBlockedUserPropertiesUpdate;
  r->DeleteContext = resourceIAMBlockedUserPropertiesDelete;
  // The only way to take over a list that already exists, as create refuses one.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = resourceIAMBlockedUserPropertiesImport};
  return r;
}

}  // namespace providers::iam
