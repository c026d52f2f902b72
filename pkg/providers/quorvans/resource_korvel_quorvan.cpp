// The quorvan resource: the function's identity and its code, uploaded as a new version when
// the configured bundle's hash differs from that of the latest version on the platform.
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/quorvans/activations.h"
#include "pkg/providers/quorvans/bundle/bundle.h"
#include "pkg/providers/quorvans/bundles.h"
#include "pkg/providers/quorvans/provider.h"
#include "pkg/tools/tools.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::quorvans {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constexpr char kGroupPrefix[] = "grp_";

base::Result<int64_t> quorvanIdentifier(ResourceData* d, bool typed) {
  auto [id, err] = tools::GetIntID(d->Id(), "");
  if (err && typed) return {0, base::Errorf("%s: %s", tf::ErrValueType, err)};
  return {id, err};
}

// The platform's findings on a bundle: errors refuse it, warnings go into `warnings`.
base::error validateBundle(const Operation& op, ResourceData* d,
                           const std::shared_ptr<const std::string>& bytes) {
  auto [found, err] = op.API().ValidateBundle(op.Ctx(), {.Bundle = {bytes}});
  if (err) return err;
  if (!found.Errors.empty()) {
    return base::Errorf("local bundle is not valid: %s", issuesText(found.Errors));
  }
  auto [warnings, werr] = convertWarningsToListOfStrings(found);
  if (werr) return base::Errorf("cannot marshal json %s", werr);
  sdk::schema::AnyList list;
  for (auto& w : warnings) list.emplace_back(std::move(w));
  if (auto serr = d->Set("warnings", Any(std::move(list)))) {
    return base::Errorf("%s: %s", tf::ErrValueSetFailed, serr);
  }
  return nullptr;
}

base::Result<std::shared_ptr<const std::string>> localBundleBytes(const Operation& op,
                                                                  ResourceData* d) {
  auto [localBundle, err] = tf::GetStringValue("local_bundle", d);
  if (err) return {nullptr, err};
  auto [bytes, berr] = convertLocalBundleFileIntoBytes(op.Ctx(), *op.Meta().Session(), localBundle);
  if (berr) return {nullptr, berr};
  return {std::make_shared<const std::string>(std::move(bytes)), nullptr};
}

Diagnostics resourceQuorvanRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceQuorvanRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Quorvan");
  auto [id, perr] = quorvanIdentifier(d, true);
  if (perr) return failed(perr);
  auto [quorvan, err] = op.API().GetQuorvanID(op.Ctx(), {.QuorvanID = id});
  if (err) return failed(err);
  auto [versions, verr] = op.API().ListQuorvanVersions(op.Ctx(), {.QuorvanID = id});
  if (verr) return failed(verr);
  std::string hash, version;
  if (!versions.QuorvanVersions.empty()) {
    auto [latest, lerr] = getLatestQuorvanIDBundleVersion(versions);
    if (lerr) return failed(base::New("cannot indicate the latest version for quorvan bundle"));
    auto [content, cerr] =
        op.API().GetQuorvanVersionContent(op.Ctx(), {.QuorvanID = id, .Version = latest});
    if (cerr) return failed(cerr);
    auto [sum, herr] = bundle::getSHAFromBundle(content.Reader ? *content.Reader : "");
    if (herr) return failed(herr);
    hash = std::move(sum);
    version = std::move(latest);
  }
  if (auto serr = tf::SetAttrs(d, {{"quorvan_id", Any(quorvan.QuorvanID)},
                                   {"name", Any(quorvan.Name)},
                                   {"group_id", Any(std::to_string(quorvan.GroupID))},
                                   {"resource_tier_id", Any(quorvan.ResourceTierID)},
                                   {"local_bundle_hash", Any(hash)},
                                   {"version", Any(version)}})) {
    return failed(serr);
  }
  return {};
}

Diagnostics resourceQuorvanCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceQuorvanCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating Quorvan");
  std::string name, group;
  int64_t tier = 0;
  if (auto err =
          korvel::GetValues(d, {{"name", name}, {"resource_tier_id", tier}, {"group_id", group}})) {
    return failed(err);
  }
  auto [groupID, gerr] = tools::GetIntID(group, kGroupPrefix);
  if (gerr) return failedf("invalid group_id provided: %s", gerr);
  auto [bytes, berr] = localBundleBytes(op, d);
  if (berr) return failed(berr);
  if (auto verr = validateBundle(op, d, bytes)) return failed(verr);
  auto [created, cerr] = op.API().CreateQuorvanID(
      op.Ctx(), {.Name = name, .GroupID = groupID, .ResourceTierID = tier});
  if (cerr) return failed(cerr);
  // From here on the quorvan exists: it stays in state whatever fails next.
  d->SetId(std::to_string(created.QuorvanID));
  auto [_, uerr] = op.API().CreateQuorvanVersion(
      op.Ctx(), {.QuorvanID = created.QuorvanID, .ContentBundle = {bytes}});
  if (uerr) return failed(uerr);
  return resourceQuorvanRead(ctx, d, m);
}

Diagnostics resourceQuorvanUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceQuorvanUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating Quorvan version");
  auto [id, perr] = quorvanIdentifier(d, true);
  if (perr) return failed(perr);
  auto [bytes, berr] = localBundleBytes(op, d);
  if (berr) return failed(berr);
  auto [hash, herr] = bundle::getSHAFromBundle(*bytes);
  if (herr) return failed(herr);
  // An empty stored hash means that no version exists yet: the configured bundle is uploaded.
  auto [stored, serr] = korvel::OrZero(tf::GetStringValue("local_bundle_hash", d));
  if (serr) return failed(serr);
  if (hash != stored) {
    if (auto verr = validateBundle(op, d, bytes)) return failed(verr);
    auto [_, uerr] =
        op.API().CreateQuorvanVersion(op.Ctx(), {.QuorvanID = id, .ContentBundle = {bytes}});
    if (uerr) return failed(uerr);
  }
  auto [group, gerr] = tf::GetStringValue("group_id", d);
  if (gerr) return failed(gerr);
  auto [groupID, ierr] = tools::GetIntID(group, kGroupPrefix);
  if (ierr) return failed(ierr);
  std::string name;
  int64_t tier = 0;
  if (auto err = korvel::GetValues(d, {{"name", name}, {"resource_tier_id", tier}})) {
    return failed(err);
  }
  qv::UpdateQuorvanIDRequest req;
  req.QuorvanID = id;
  req.Name = name;
  req.GroupID = groupID;
  req.ResourceTierID = tier;
  if (auto [_, err] = op.API().UpdateQuorvanID(op.Ctx(), req); err) return failed(err);
  return resourceQuorvanRead(ctx, d, m);
}

base::error deactivateQuorvanVersion(const base::Context& ctx, qv::Quorvans& client, int64_t id,
                                     const std::string& network, const std::string& version) {
  qv::DeactivateVersionRequest req{.QuorvanID = id,
                                   .DeactivateVersion = {.Network = network, .Version = version}};
  auto [started, err] = client.DeactivateVersion(ctx, req);
  if (err) return err;
  return waitForQuorvanDeactivation(ctx, client, id, started.DeactivationID).err;
}

// One task per network; the first failure cancels the other's wait.
base::error deactivateQuorvanVersions(const base::Context& ctx, qv::Quorvans& client, int64_t id,
                                      const std::vector<qv::Activation>& current) {
  base::CancelContext group = base::WithCancel(ctx);
  std::vector<std::future<base::error>> tasks;
  for (const auto& a : current) {
    tasks.push_back(std::async(std::launch::async, [&group, &client, id, a]() -> base::error {
      auto err = deactivateQuorvanVersion(group.ctx, client, id, a.Network, a.Version);
      if (err) group.cancel();
      return err;
    }));
  }
  base::error first;
  for (auto& t : tasks) {
    auto err = t.get();
    if (err && !first) first = err;
  }
  group.cancel();
  return first;
}

Diagnostics resourceQuorvanDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceQuorvanDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting Quorvan and its bundle version");
  auto [id, perr] = quorvanIdentifier(d, false);
  if (perr) return failed(perr);
  std::vector<qv::Activation> current;
  for (const auto& network : activationNetworks()) {
    auto [a, err] = getCurrentActivation(op.Ctx(), op.API(), id, network, false);
    if (err) return failed(err);
    if (a) current.push_back(std::move(*a));
  }
  if (auto err = deactivateQuorvanVersions(op.Ctx(), op.API(), id, current)) {
    return failedf("error deactivating quorvan version: %s", err);
  }
  auto [versions, verr] = op.API().ListQuorvanVersions(op.Ctx(), {.QuorvanID = id});
  if (verr) return failed(verr);
  for (const auto& v : versions.QuorvanVersions) {
    if (auto err =
            op.API().DeleteQuorvanVersion(op.Ctx(), {.QuorvanID = id, .Version = v.Version})) {
      return failed(err);
    }
  }
  if (auto err = op.API().DeleteQuorvanID(op.Ctx(), {.QuorvanID = id})) return failed(err);
  return {};
}

base::Result<sdk::schema::ResourceDataList> resourceQuorvanImport(const base::Context& ctx,
                                                                  std::shared_ptr<ResourceData> d,
                                                                  const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceQuorvanImport", false);
  if (!op) return {{}, op.Err()};
  op.Log().Debug("Importing Quorvan version");
  auto [id, perr] = tools::GetIntID(d->Id(), "");
  if (perr) return {{}, base::Errorf("invalid quorvan ID format: %s", perr)};
  auto [versions, verr] = op.API().ListQuorvanVersions(op.Ctx(), {.QuorvanID = id});
  if (verr) return {{}, verr};
  if (!versions.QuorvanVersions.empty()) {
    auto [latest, lerr] = getLatestQuorvanIDBundleVersion(versions);
    if (lerr) return {{}, base::New("unable to determine the latest quorvan bundle version")};
    auto [content, cerr] =
        op.API().GetQuorvanVersionContent(op.Ctx(), {.QuorvanID = id, .Version = latest});
    if (cerr) return {{}, cerr};
    auto [found, err] = op.API().ValidateBundle(op.Ctx(), {.Bundle = content});
    if (err) return {{}, err};
    auto [warnings, werr] = convertWarningsToListOfStrings(found);
    if (werr) return {{}, base::Errorf("cannot marshal json %s", werr)};
    sdk::schema::AnyList list;
    for (auto& w : warnings) list.emplace_back(std::move(w));
    if (auto serr = d->Set("warnings", Any(std::move(list)))) {
      return {{}, base::Errorf("%s: %s", tf::ErrValueSetFailed, serr)};
    }
  }
  return {{d}, nullptr};
}

base::error markBundleUnknown(sdk::schema::ResourceDiff* d) {
  for (const char* key : {"local_bundle_hash", "version", "warnings"}) {
    if (auto err = d->SetNewComputed(key)) {
      return base::Errorf("cannot set new computed for '%s': %s", key, err);
    }
  }
  return nullptr;
}

base::error bundleHashCustomDiff(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                 const std::any& m) {
  auto op = beginOperation(ctx, m, "bundleHashCustomDiff", false);
  if (!op) return op.Err();
  auto [stored, err] = tf::GetStringValue("local_bundle_hash", d);
  if (err && !base::Is(err, tf::ErrValueMissing)) {
    return base::Errorf("cannot get 'local_bundle_hash' value: %s", err);
  }
  // No stored hash, or a path another resource makes: the hash is known only at apply.
  if (err || !d->NewValueKnown("local_bundle")) return markBundleUnknown(d);
  auto [localBundle, lerr] = tf::GetStringValue("local_bundle", d);
  if (lerr) return base::Errorf("cannot get 'local_bundle' value: %s", lerr);
  auto [bytes, oerr] = openBundleFile(op.Ctx(), *op.Meta().Session(), localBundle);
  if (oerr) return oerr;
  auto [hash, herr] = bundle::getSHAFromBundle(bytes);
  if (herr) return base::Errorf("error calculating bundle hash: %s", herr);
  if (hash == stored) return nullptr;
  return markBundleUnknown(d);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceQuorvan() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["quorvan_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Computed = true,
      .Description = "Identifier of the quorvan",
  };
  r->Schema["name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "The name of the quorvan",
  };
  r->Schema["group_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .DiffSuppressFunc = tf::FieldPrefixSuppress(kGroupPrefix),
      .Description = "Identifies a group to assign to the quorvan",
  };
  r->Schema["resource_tier_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .ForceNew = true,
      .Description = "The resource tier of the quorvan",
  };
  r->Schema["local_bundle"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .DefaultFunc = []() -> base::Result<Any> {
        const char* env = std::getenv(std::string(kDefaultBundleEnv).c_str());
        if (env && *env) return {Any(std::string(env)), nullptr};
        return {Any(std::string(kDefaultBundleURL)), nullptr};
      },
      .Description = "The path to the quorvan tgz code bundle",
  };
  r->Schema["local_bundle_hash"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "The local bundle hash for the quorvan",
  };
  r->Schema["version"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "The bundle version",
  };
  r->Schema["warnings"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Description = "The list of warnings returned by the bundle validation",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->CreateContext = resourceQuorvanCreate;
  r->ReadContext = resourceQuorvanRead;
  r->UpdateContext = resourceQuorvanUpdate;
  r->DeleteContext = resourceQuorvanDelete;
  r->CustomizeDiff = sdk::customdiff::All({bundleHashCustomDiff});
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceQuorvanImport};
  return r;
}

}  // namespace providers::quorvans
