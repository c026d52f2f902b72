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

Schema text(bool required, std::string description) {
  return Schema{.Type = sdk::schema::TypeString,
                .Required = required,
                .Computed = !required,
                .Description = std::move(description)};
}

Schema number(std::string description) {
  return Schema{
      .Type = sdk::schema::TypeInt, .Computed = true, .Description = std::move(description)};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyInclude() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = {
      {"contract_id", text(true, "Identifies the contract under which the include was created")},
      {"group_id", text(true, "Identifies the group under which the include was created")},
      {"include_id", text(true, "The unique identifier of the property include")},
      {"name", text(false, "A descriptive name for the include")},
      {"type",
       text(false,
            "Specifies the type of the include, either 'MICROSERVICES' or 'COMMON_SETTINGS'")},
      {"latest_version", number("Specifies the most recent version of the include")},
      {"staging_version",
       number("The most recent version which was activated to the test network")},
      {"production_version",
       number("The most recent version which was activated to the production network")},
  };
  r->ReadContext = dataPropertyIncludeRead;
  return r;
}

Diagnostics dataPropertyIncludeRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                    const std::any& m) {
  auto meta = korvel::Meta(m);
  auto client = Client(*meta);
  auto log = meta->Log("VOBO", "dataPropertyIncludeRead");
  log.Debug("Reading Property Include");

  auto [contract_id, cerr] = tf::GetStringValue("contract_id", d);
  if (cerr) return sdk::diag::FromErr(cerr);
  auto [group_id, gerr] = tf::GetStringValue("group_id", d);
  if (gerr) return sdk::diag::FromErr(gerr);
  auto [include_id, ierr] = tf::GetStringValue("include_id", d);
  if (ierr) return sdk::diag::FromErr(ierr);

  auto [got, err] = client->GetInclude(
      ctx, vobo::GetIncludeRequest{
               .ContractID = contract_id, .GroupID = group_id, .IncludeID = include_id});
  if (err) return sdk::diag::FromErr(err);
  const vobo::Include& include = got.Include;

  std::map<std::string, Any> attrs = {
      {"name", Any(include.IncludeName)},
      {"type", Any(std::string(include.IncludeType.value))},
      {"latest_version", Any(include.LatestVersion)},
  };
  if (include.StagingVersion) attrs["staging_version"] = Any(*include.StagingVersion);
  if (include.ProductionVersion) attrs["production_version"] = Any(*include.ProductionVersion);
  if (auto set_err = tf::SetAttrs(d, attrs)) return sdk::diag::FromErr(set_err);

  d->SetId(include_id);
  return {};
}

}  // namespace providers::property
