/*
 * Lists the properties that use an include and tells, for each, whether its staging and its
 * production version contain it. The read fetches the parents in one call and derives both flags
 * from the version numbers where it can. Only when a property has different versions on the two
 * networks does it ask the API about each version, through isIncPresentInReferencedIncludes. The
 * finished blocks are stored as one list, and an error at any point ends the read without a
 * partial list.
 */
#include <string>
#include <utility>

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/data_korvel_property_include.h"
#include "pkg/providers/property/provider.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::Schema;

// Describes one entry of the parents list. Its field names must match the keys of the map that the
// read builds for each property. The versions are text so that a missing one can be shown as
// empty.
std::shared_ptr<sdk::schema::Resource> parentBlock() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = {
      {"id", includeComputed(sdk::schema::TypeString, "The property's unique identifier")},
      {"name", includeComputed(sdk::schema::TypeString, "A descriptive name for the property")},
      {"staging_version",
       includeComputed(sdk::schema::TypeString,
                       "The most recent property version to be activated to the staging network")},
      {"production_version",
       includeComputed(
           sdk::schema::TypeString,
           "The most recent property version to be activated to the production network")},
      {"is_include_used_in_staging_version",
       includeComputed(sdk::schema::TypeBool,
                       "Indicates if the include is used in the staging network")},
      {"is_include_used_in_production_version",
       includeComputed(sdk::schema::TypeBool,
                       "Indicates if the include is used in the production network")},
  };
  return r;
}

// An absent version becomes an empty string, not "0".
std::string versionText(const std::optional<int64_t>& v) {
  return v ? std::to_string(*v) : std::string();
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyIncludeParents() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = {
      {"contract_id",
       includeText(true, "Identifies the contract under which the data was requested")},
      {"group_id", includeText(true, "Identifies the group under which the data was requested")},
      {"include_id", includeText(true, "Unique identifier of the include")},
      {"parents", Schema{.Type = sdk::schema::TypeList,
                         .Computed = true,
                         .Description = "The list of include's parents",
                         .Elem = sdk::schema::Elem(parentBlock())}},
  };
  r->ReadContext = dataPropertyIncludeParentsRead;
  return r;
}

// Scans the includes of one property version for an exact ID match. On an error the value is false
// but means nothing, so callers must check the error first.
base::Result<bool> isIncPresentInReferencedIncludes(const base::Context& ctx, vobo::VOBO& client,
                                                    const vobo::ListReferencedIncludesRequest& req,
                                                    const std::string& include_id) {
  auto [resp, err] = client.ListReferencedIncludes(ctx, req);
  if (err) return {false, err};
  for (const auto& include : resp.Includes.Items) {
    if (include.IncludeID == include_id) return {true, nullptr};
  }
  return {false, nullptr};
}

Diagnostics dataPropertyIncludeParentsRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertyIncludeParentsRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Property Include Parents");

  auto [ids, ids_err] = getIncludeIDs(d);
  if (ids_err) return sdk::diag::FromErr(ids_err);
  const std::string& contract_id = ids.contractID;
  const std::string& group_id = ids.groupID;
  const std::string& include_id = ids.includeID;

  auto [resp, err] = op.API().ListIncludeParents(
      ctx, vobo::ListIncludeParentsRequest{
               .ContractID = contract_id, .GroupID = group_id, .IncludeID = include_id});
  if (err) return sdk::diag::FromErr(err);

  sdk::schema::AnyList parents;
  for (const auto& p : resp.Properties.Items) {
    std::string staging = versionText(p.StagingVersion);
    std::string production = versionText(p.ProductionVersion);
    // The starting assumption is that a listed property uses the include in whichever versions it
    // has active. With staging 4 and no production version the flags are true and false; with 3 on
    // both networks they are both true. Neither case costs a further request.
    bool in_staging = p.StagingVersion.has_value();
    bool in_production = p.ProductionVersion.has_value();
    // With staging 4 and production 3, being listed does not tell which of the two versions holds
    // the include, so both are looked up. Such a property costs two extra requests. Comparing the
    // texts is enough, because equal numbers give equal texts.
    if (in_staging && in_production && staging != production) {
      // The lambda holds references to the current property and the IDs, and is called only within
      // this pass of the loop.
      auto used = [&](int64_t version) {
        return isIncPresentInReferencedIncludes(
            ctx, op.API(),
            vobo::ListReferencedIncludesRequest{.PropertyID = p.PropertyID,
                                                .PropertyVersion = version,
                                                .ContractID = contract_id,
                                                .GroupID = group_id},
            include_id);
      };
      auto [s, serr] = used(*p.StagingVersion);
      if (serr) return sdk::diag::FromErr(serr);
      auto [pr, perr] = used(*p.ProductionVersion);
      if (perr) return sdk::diag::FromErr(perr);
      // The answers replace the assumed flags only after both lookups have succeeded.
      in_staging = s;
      in_production = pr;
    }
    parents.push_back(Any(sdk::schema::AnyMap{
        {"id", Any(p.PropertyID)},
        {"name", Any(p.PropertyName)},
        {"staging_version", Any(staging)},
        {"production_version", Any(production)},
        {"is_include_used_in_staging_version", Any(in_staging)},
        {"is_include_used_in_production_version", Any(in_production)},
    }));
  }
  // An include without parents stores an empty list and the read still succeeds.
  if (auto set_err = d->Set("parents", Any(std::move(parents)))) {
    return sdk::diag::FromErr(set_err);
  }
  // The include ID alone serves as the ID; contract and group are not part of it.
  d->SetId(include_id);
  return {};
}

}  // namespace providers::property
