/*
 * Reads one include, identified by contract, group and include ID, and publishes its name, type
 * and version numbers. It also holds the small helpers that the other include data sources share
 * for building schemas and reading the three IDs, which is why those sit outside the unnamed
 * namespace. The read collects the IDs, makes one API call, gathers the results in a map and
 * stores them together before it sets the ID.
 */
#include "pkg/providers/property/data_korvel_property_include.h"

#include <map>
#include <string>
#include <utility>

#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/provider.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::Schema;

}  // namespace

// The one flag drives two opposite settings, so an attribute is either demanded from the
// configuration or filled by the read, never both and never neither.
Schema includeText(bool required, std::string description) {
  return Schema{.Type = sdk::schema::TypeString,
                .Required = required,
                .Computed = !required,
                .Description = std::move(description)};
}

// Covers the types includeText cannot express, such as integers and booleans. With TypeString it
// gives the same kind of attribute as includeText(false, ...).
Schema includeComputed(sdk::schema::ValueType type, std::string description) {
  return Schema{.Type = type, .Computed = true, .Description = std::move(description)};
}

base::Result<includeIDs> getIncludeIDs(sdk::schema::ResourceData* d) {
  includeIDs ids;
  // Each pair joins an attribute name to the address of the field that receives it. The pairs are
  // copied by the loop, but the copied pointer still leads to ids, so the writes land there. On an
  // error the caller gets an empty struct, not a partly filled one.
  for (auto [key, out] :
       {std::pair{"contract_id", &ids.contractID}, std::pair{"group_id", &ids.groupID},
        std::pair{"include_id", &ids.includeID}}) {
    auto [value, err] = tf::GetStringValue(key, d);
    if (err) return {{}, err};
    *out = std::move(value);
  }
  return {std::move(ids), nullptr};
}

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyInclude() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = {
      {"contract_id",
       includeText(true, "Identifies the contract under which the include was created")},
      {"group_id", includeText(true, "Identifies the group under which the include was created")},
      {"include_id", includeText(true, "The unique identifier of the property include")},
      {"name", includeText(false, "A descriptive name for the include")},
      {"type",
       includeText(
           false,
           "Specifies the type of the include, either 'MICROSERVICES' or 'COMMON_SETTINGS'")},
      {"latest_version",
       includeComputed(sdk::schema::TypeInt, "Specifies the most recent version of the include")},
      {"staging_version",
       includeComputed(sdk::schema::TypeInt,
                       "The most recent version which was activated to the test network")},
      {"production_version",
       includeComputed(sdk::schema::TypeInt,
                       "The most recent version which was activated to the production network")},
  };
  r->ReadContext = dataPropertyIncludeRead;
  return r;
}

Diagnostics dataPropertyIncludeRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                    const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertyIncludeRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Property Include");

  auto [ids, ids_err] = getIncludeIDs(d);
  if (ids_err) return sdk::diag::FromErr(ids_err);

  auto [got, err] = op.API().GetInclude(
      ctx, vobo::GetIncludeRequest{
               .ContractID = ids.contractID, .GroupID = ids.groupID, .IncludeID = ids.includeID});
  if (err) return sdk::diag::FromErr(err);
  // A reference into got, which stays alive until the read returns.
  const vobo::Include& include = got.Include;

  std::map<std::string, Any> attrs = {
      {"name", Any(include.IncludeName)},
      {"type", Any(std::string(include.IncludeType.value))},
      {"latest_version", Any(include.LatestVersion)},
  };
  // An include that was never activated on a network has no version there. The key is then left
  // out of the map instead of being sent as 0, which would look like a real version number. With
  // only staging at 2, the map holds staging_version 2 and no production_version.
  if (include.StagingVersion) attrs["staging_version"] = Any(*include.StagingVersion);
  if (include.ProductionVersion) attrs["production_version"] = Any(*include.ProductionVersion);
  if (auto set_err = tf::SetAttrs(d, attrs)) return sdk::diag::FromErr(set_err);

  d->SetId(ids.includeID);
  return {};
}

}  // namespace providers::property
