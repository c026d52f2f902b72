#include <map>
#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/data_korvel_property_include.h"
#include "pkg/providers/property/provider.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::Schema;

std::shared_ptr<sdk::schema::Resource> parentPropertyBlock() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = {
      {"id", Schema{.Type = sdk::schema::TypeString,
                    .Required = true,
                    .Description = "The property's unique identifier"}},
      {"version", Schema{.Type = sdk::schema::TypeInt,
                         .Required = true,
                         .Description = "The property's version for which the data is requested"}},
  };
  return r;
}

std::shared_ptr<sdk::schema::Resource> includeBlock() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = {
      {"latest_version",
       includeComputed(sdk::schema::TypeInt, "Specifies the most recent version of the include")},
      {"staging_version",
       includeComputed(sdk::schema::TypeString,
                       "The most recent version to be activated to the staging network")},
      {"production_version",
       includeComputed(sdk::schema::TypeString,
                       "The most recent version to be activated to the production network")},
      {"id", includeComputed(sdk::schema::TypeString, "The include's unique identifier")},
      {"name", includeComputed(sdk::schema::TypeString, "A descriptive name for the include")},
      {"type", includeComputed(sdk::schema::TypeString,
                               "Specifies the type of the include, either `MICROSERVICES` or "
                               "`COMMON_SETTINGS`")},
  };
  return r;
}

base::Result<propertyIncludesAttrs> getPropertyIncludesAttrs(sdk::schema::ResourceData* d) {
  propertyIncludesAttrs a;
  auto [contract_id, cerr] = tf::GetStringValue("contract_id", d);
  if (cerr) return {{}, base::Errorf("could not get `contract_id` attribute: %s", cerr)};
  a.contractID = std::move(contract_id);
  auto [group_id, gerr] = tf::GetStringValue("group_id", d);
  if (gerr) return {{}, base::Errorf("could not get `group_id` attribute: %s", gerr)};
  a.groupID = std::move(group_id);

  auto [parent, perr] = tf::GetListValue("parent_property", d);
  if (perr && !base::Is(perr, tf::ErrValueMissing)) {
    return {{}, base::Errorf("could not get `parent_property` attribute: %s", perr)};
  }
  if (!parent.empty()) {
    const Any& p = parent.front();
    a.parentProperty =
        parentPropertyAttr{.id = p.Field("id").StringValue(),
                           .version = static_cast<int64_t>(p.Field("version").IntValue())};
  }

  auto [include_type, terr] = tf::GetStringValue("type", d);
  if (terr && !base::Is(terr, tf::ErrValueMissing)) {
    return {{}, base::Errorf("could not get `type` attribute: %s", terr)};
  }
  a.includeType = std::move(include_type);
  return {std::move(a), nullptr};
}

sdk::schema::AnyMap createIncludeAttrs(const vobo::Include& include) {
  sdk::schema::AnyMap m = {
      {"latest_version", Any(include.LatestVersion)},
      {"id", Any(include.IncludeID)},
      {"name", Any(include.IncludeName)},
      {"type", Any(std::string(include.IncludeType.value))},
  };
  // A version active nowhere reads as the empty text, as the legacy state stores it.
  m["staging_version"] =
      Any(include.StagingVersion ? std::to_string(*include.StagingVersion) : std::string());
  m["production_version"] =
      Any(include.ProductionVersion ? std::to_string(*include.ProductionVersion) : std::string());
  return m;
}

}  // namespace

std::string propertyIncludesAttrs::createID() const {
  std::string id = contractID + ":" + groupID;
  if (!includeType.empty()) id += ":" + includeType;
  if (parentProperty)
    id += ":" + parentProperty->id + ":" + std::to_string(parentProperty->version);
  return id;
}

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyIncludes() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = {
      {"contract_id", Schema{.Type = sdk::schema::TypeString,
                             .Required = true,
                             .Description = "Identifies the contract under which the data were "
                                            "requested"}},
      {"group_id", Schema{.Type = sdk::schema::TypeString,
                          .Required = true,
                          .Description = "Identifies the group under which the data were "
                                         "requested"}},
      {"parent_property", Schema{.Type = sdk::schema::TypeList,
                                 .Optional = true,
                                 .Elem = sdk::schema::Elem(parentPropertyBlock()),
                                 .MaxItems = 1}},
      {"type", Schema{.Type = sdk::schema::TypeString,
                      .Optional = true,
                      .Description = "Specifies the type of the include, either `MICROSERVICES` "
                                     "or `COMMON_SETTINGS`. Use this field for filtering",
                      .ValidateDiagFunc = tf::ValidateStringInSlice(
                          {std::string(vobo::IncludeTypeMicroServices.value),
                           std::string(vobo::IncludeTypeCommonSettings.value)})}},
      {"includes", Schema{.Type = sdk::schema::TypeList,
                          .Computed = true,
                          .Description = "The list of includes",
                          .Elem = sdk::schema::Elem(includeBlock())}},
  };
  r->ReadContext = dataPropertyIncludesRead;
  return r;
}

base::Result<std::vector<vobo::Include>> sendListIncludesRequest(const base::Context& ctx,
                                                                 vobo::VOBO& client,
                                                                 const propertyIncludesAttrs& a) {
  std::vector<vobo::Include> includes;
  if (a.parentProperty) {
    auto [available, err] = client.ListAvailableIncludes(
        ctx, vobo::ListAvailableIncludesRequest{.PropertyID = a.parentProperty->id,
                                                .PropertyVersion = a.parentProperty->version,
                                                .ContractID = a.contractID,
                                                .GroupID = a.groupID});
    if (err) return {{}, base::Errorf("could not list available includes: %s", err)};
    for (const auto& ext : available.AvailableIncludes) {
      auto [got, gerr] = client.GetInclude(
          ctx, vobo::GetIncludeRequest{
                   .ContractID = a.contractID, .GroupID = a.groupID, .IncludeID = ext.IncludeID});
      if (gerr) {
        return {{}, base::Errorf("could not get an include with ID: %s, %s", ext.IncludeID, gerr)};
      }
      includes.push_back(std::move(got.Include));
    }
  } else {
    auto [listed, err] = client.ListIncludes(
        ctx, vobo::ListIncludesRequest{.ContractID = a.contractID, .GroupID = a.groupID});
    if (err) return {{}, base::Errorf("could not list includes: %s", err)};
    includes = std::move(listed.Includes.Items);
  }
  if (!a.includeType.empty()) {
    std::erase_if(includes,
                  [&](const vobo::Include& i) { return i.IncludeType.value != a.includeType; });
  }
  return {std::move(includes), nullptr};
}

Diagnostics dataPropertyIncludesRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                     const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertyIncludesRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading property includes");

  auto [attrs, attrs_err] = getPropertyIncludesAttrs(d);
  if (attrs_err) return sdk::diag::Errorf("failed to read attributes: %s", attrs_err);
  auto [includes, err] = sendListIncludesRequest(ctx, op.API(), attrs);
  if (err) return sdk::diag::Errorf("sendListIncludesRequest error: %s", err);

  sdk::schema::AnyList list;
  for (const auto& include : includes) list.push_back(Any(createIncludeAttrs(include)));
  if (auto set_err = d->Set("includes", Any(std::move(list)))) {
    return sdk::diag::Errorf("could not set 'includes' attribute: %s", set_err);
  }
  d->SetId(attrs.createID());
  return {};
}

}  // namespace providers::property
