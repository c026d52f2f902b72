// A security configuration: created from scratch or as a clone of a version of another, its
// name and description kept on the configuration, its hostnames on the modifiable version.
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/selected_hostnames.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Declared ahead because create, defined first, ends with a read.
Diagnostics resourceConfigurationRead(const base::Context& ctx, ResourceData* d, const std::any& m);

Diagnostics resourceConfigurationCreate(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceConfigurationCreate", Entry::In);
  if (!op) return op.Diagnostics();

  // Attributes are all read before the first API call, so a missing one creates nothing.
  std::string name, description, contract;
  int64_t group = 0, from_config = 0, from_version = 0;
  sdk::schema::Set hostnames;
  if (auto err = korvel::GetValues(d, {{"name", name},
                                       {"description", description},
                                       {"contract_id", contract},
                                       {"group_id", group},
                                       {"host_names", hostnames},
                                       korvel::Optional("create_from_config_id", from_config),
                                       korvel::Optional("create_from_version", from_version)})) {
    return sdk::diag::FromErr(err);
  }
  // Converted once, since both ways of creating send the same hostnames.
  std::vector<std::string> hosts = tf::SetToStringSlice(hostnames);

  int64_t config_id = 0;
  // A clone needs both numbers to be positive. Configuration 12345 with version 3 clones that
  // version, while either number alone, with the other left at 0, takes the branch that starts
  // from scratch.
  if (from_config > 0 && from_version > 0) {
    auto [created, err] = op.API().CreateConfigurationClone(
        ctx, {.Name = name,
              .Description = description,
              .ContractID = contract,
              .GroupID = group,
              .Hostnames = hosts,
              .CreateFrom = {.ConfigID = from_config, .Version = from_version}});
    if (err) return callFailed(op, "'createConfigurationClone'", err);
    config_id = created.ConfigID;
  } else {
    auto [created, err] = op.API().CreateConfiguration(ctx, {.Name = name,
                                                             .Description = description,
                                                             .ContractID = contract,
                                                             .GroupID = group,
                                                             .Hostnames = hosts});
    if (err) return callFailed(op, "'createConfiguration'", err);
    config_id = created.ConfigID;
  }

  if (auto err = korvel::SetValuesPlain(d, {{"config_id", config_id}})) {
    return sdk::diag::FromErr(err);
  }
  // Both branches arrive here with the number the API assigned. The identifier is that number as
  // text and has to be set before the read, which parses it to find the configuration.
  d->SetId(base::Sprintf("%d", config_id));
  return resourceConfigurationRead(ctx, d, m);
}

// Reads in two steps: name and description from the configuration, then hostnames from its latest
// version. The contract, group and clone source are not written back, so state keeps what it held
// for them.
Diagnostics resourceConfigurationRead(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceConfigurationRead", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);

  auto [cfg, err] = op.API().GetConfiguration(ctx, {.ConfigID = config_id});
  if (err) return callFailed(op, "'getConfiguration'", err);
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"name", cfg.Name}, {"description", cfg.Description}, {"config_id", cfg.ID}})) {
    return sdk::diag::FromErr(set_err);
  }

  // Hostnames belong to a version, so one has to be chosen before they can be read; the latest is
  // used because reading changes nothing.
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [hosts, hosts_err] = readSelectedHostnames(ctx, op.API(), config_id, version);
  if (hosts_err) return callFailed(op, "'getSelectedHostname'", hosts_err);
  if (auto set_err = korvel::SetValuesPlain(d, {{"host_names", hosts}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// Works at two levels. Name and description go to the configuration itself and need no version,
// whereas hostnames need a modifiable one.
Diagnostics resourceConfigurationUpdate(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceConfigurationUpdate", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  std::string name, description;
  if (auto err = korvel::GetValues(d, {{"name", name}, {"description", description}})) {
    return sdk::diag::FromErr(err);
  }

  // Sent on every update, whatever changed.
  if (auto diags = updateConfiguration(op, config_id, name, description); !diags.empty()) {
    return diags;
  }

  // A modifiable version is requested only when the hostnames changed, so a mere rename does not
  // ask for one. The name and description have already been sent at this point, and a failure
  // below does not undo them.
  if (d->HasChange("host_names")) {
    auto [hostnames, hostnames_err] = tf::GetSetValue("host_names", d);
    if (hostnames_err) return sdk::diag::FromErr(hostnames_err);
    auto [version, version_err] = getModifiableConfigVersion(ctx, config_id, "configuration", m);
    if (version_err) return sdk::diag::FromErr(version_err);
    // Not between another type's read and write of the same list.
    auto lock = lockSelectedHostnames(config_id);
    // The lock lasts to the end of the enclosing if block, so it covers this write and is released
    // before the final read. An empty result means success.
    if (auto diags =
            updateSelectedHostnames(op, config_id, version, tf::SetToStringSlice(hostnames));
        !diags.empty()) {
      return diags;
    }
  }
  return resourceConfigurationRead(ctx, d, m);
}

// Checks each version before removing anything, so a refusal leaves the configuration untouched.
Diagnostics resourceConfigurationDelete(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceConfigurationDelete", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);

  auto [versions, versions_err] = op.API().GetConfigurationVersions(ctx, {.ConfigID = config_id});
  if (versions_err) return sdk::diag::FromErr(versions_err);
  for (const auto& v : versions.VersionList) {
    // One version in use on either network is enough to refuse. If versions 1 and 2 are inactive
    // but version 3 is not inactive in staging, the error names version 3 and the removal is not
    // attempted. The comparison is exact: a status with any other text, even an empty one, blocks
    // the delete. An empty version list blocks nothing.
    if (v.Production.Status != "Inactive" || v.Staging.Status != "Inactive") {
      return sdk::diag::Errorf(
          "cannot delete configuration '%s' as version %d has been active in staging or "
          "production",
          versions.ConfigName, v.Version);
    }
  }

  if (auto err = op.API().RemoveConfiguration(ctx, {.ConfigID = config_id}).err) {
    return callFailed(op, "'removeConfiguration'", err);
  }
  return {};
}

}  // namespace

// Defined outside the unnamed namespace, so it has external linkage and other source files can
// call it as well as the update above. It sends both fields together, so a caller changing one
// must pass the current value of the other. An empty result means success.
Diagnostics updateConfiguration(const Operation& op, int64_t configID, const std::string& name,
                                const std::string& description) {
  auto err = op.API()
                 .UpdateConfiguration(
                     op.Ctx(), {.ConfigID = configID, .Name = name, .Description = description})
                 .err;
  if (err) return callFailed(op, "'updateConfiguration'", err);
  return {};
}

std::shared_ptr<sdk::schema::Resource> resourceConfiguration() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Name of the new configuration",
  };
  r->Schema["description"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Brief description of the new configuration",
  };
  // Create alone reads the contract and the group; update sends neither of them.
  r->Schema["contract_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description =
          "Unique identifier of the Korvel contract associated with the new configuration",
  };
  r->Schema["group_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description =
          "Unique identifier of the contract group associated with the new configuration",
  };
  r->Schema["host_names"] = Schema{
      .Type = sdk::schema::TypeSet,
      .Required = true,
      .Description = "Hostnames to be protected by the new configuration",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  // Used together with create_from_version, and only while creating. Update and read do not look
  // at either, so they describe where the configuration started, not its present state.
  r->Schema["create_from_config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Description =
          "Unique identifier of the existing configuration being cloned to create the new "
          "configuration",
  };
  r->Schema["create_from_version"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Description =
          "Version number of the existing configuration being cloned to create the new "
          "configuration",
  };
  // Computed only, so it cannot be configured. Create stores the assigned number and each read
  // stores it again, which lets other resources refer to it.
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Computed = true,
      .Description = "Unique identifier of the new security configuration",
  };
  r->CreateContext = resourceConfigurationCreate;
  r->ReadContext = resourceConfigurationRead;
  r->UpdateContext = resourceConfigurationUpdate;
  r->DeleteContext = resourceConfigurationDelete;
  // Passthrough import takes the given text as the identifier unchanged, so importing "12345"
  // leads to a read of configuration 12345. Text that is not a number is refused by the parsing in
  // that read.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec
