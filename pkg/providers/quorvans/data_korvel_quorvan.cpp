// The quorvan data source: the quorvan, its latest version's code written to `local_bundle`,
// the code's hash and the platform's warnings on it.
#include <map>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/quorvans/bundle/bundle.h"
#include "pkg/providers/quorvans/bundles.h"
#include "pkg/providers/quorvans/provider.h"

namespace providers::quorvans {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constexpr char kDefaultLocalBundle[] = "default_name.tgz";

struct bundleRead {
  std::string version;
  std::string hash;
  std::vector<std::string> warnings;
};

std::map<std::string, Any> createAttrs(const qv::QuorvanID& q, const bundleRead* b) {
  std::map<std::string, Any> attrs{{"name", Any(q.Name)},
                                   {"group_id", Any(std::to_string(q.GroupID))},
                                   {"resource_tier_id", Any(q.ResourceTierID)}};
  if (b) {
    attrs["local_bundle_hash"] = Any(b->hash);
    attrs["version"] = Any(b->version);
    sdk::schema::AnyList list;
    for (const auto& w : b->warnings) list.emplace_back(w);
    attrs["warnings"] = Any(std::move(list));
  }
  return attrs;
}

Diagnostics dataQuorvanRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataQuorvanRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Quorvan");
  auto [id, err] = tf::GetIntValue("quorvan_id", d);
  if (err) return failedf("could not get value: %s", err);
  auto [quorvan, qerr] = op.API().GetQuorvanID(op.Ctx(), {.QuorvanID = id});
  if (qerr) return failedf("could not get the quorvan: %s", qerr);
  auto [versions, verr] = op.API().ListQuorvanVersions(op.Ctx(), {.QuorvanID = id});
  if (verr) return failedf("could not list quorvan versions: %s", verr);
  bundleRead b;
  const bool withBundle = !versions.QuorvanVersions.empty();
  if (withBundle) {
    auto [latest, lerr] = getLatestQuorvanIDBundleVersion(versions);
    if (lerr) return failedf("could not indicate the latest version for quorvan bundle: %s", lerr);
    auto [content, cerr] =
        op.API().GetQuorvanVersionContent(op.Ctx(), {.QuorvanID = id, .Version = latest});
    if (cerr) return failedf("coult not get version content: %s", cerr);
    auto bytes = content.Reader ? content.Reader : std::make_shared<const std::string>();
    auto [hash, herr] = bundle::getSHAFromBundle(*bytes);
    if (herr) return failedf("could not calculate bundle hash:  %s", herr);
    auto [path, perr] = tf::GetStringValue("local_bundle", d);
    if (perr) return failedf("could not get local bundle: %s", perr);
    if (auto werr = writeFileWhole(path, *bytes)) {
      return sdk::diag::FromErr(
          base::Errorf("could not create a file with specified path (%s): %s", path, werr));
    }
    auto [found, xerr] = op.API().ValidateBundle(op.Ctx(), {.Bundle = {bytes}});
    if (xerr) return failedf("could not validate a bundle: %s", xerr);
    if (!found.Errors.empty()) {
      return sdk::diag::FromErr(
          base::Errorf("local bundle is not valid: %s", issuesText(found.Errors)));
    }
    auto [warnings, merr] = convertWarningsToListOfStrings(found);
    if (merr) return failedf("cannot marshal json: %s", merr);
    b = {std::move(latest), std::move(hash), std::move(warnings)};
  }
  if (auto serr = tf::SetAttrs(d, createAttrs(quorvan, withBundle ? &b : nullptr))) {
    return failedf("could not set attributes: %s:", serr);
  }
  d->SetId(std::to_string(id));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceQuorvan() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Description = "Gets a quorvan for a given quorvan ID";
  r->Schema["quorvan_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Identifier of the quorvan",
  };
  r->Schema["local_bundle"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Default = Any(std::string(kDefaultLocalBundle)),
      .Description = "The path where the quorvan tgz code bundle is written",
  };
  r->Schema["name"] = Schema{
      .Type = sdk::schema::TypeString, .Computed = true, .Description = "The name of the quorvan"};
  r->Schema["group_id"] = Schema{.Type = sdk::schema::TypeString,
                                 .Computed = true,
                                 .Description = "The group the quorvan is assigned to"};
  r->Schema["resource_tier_id"] = Schema{.Type = sdk::schema::TypeInt,
                                         .Computed = true,
                                         .Description = "The resource tier of the quorvan"};
  r->Schema["local_bundle_hash"] = Schema{.Type = sdk::schema::TypeString,
                                          .Computed = true,
                                          .Description = "The hash of the quorvan's code"};
  r->Schema["version"] = Schema{
      .Type = sdk::schema::TypeString, .Computed = true, .Description = "The bundle version"};
  r->Schema["warnings"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Description = "The list of warnings returned by the bundle validation",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->ReadContext = dataQuorvanRead;
  return r;
}

}  // namespace providers::quorvans
