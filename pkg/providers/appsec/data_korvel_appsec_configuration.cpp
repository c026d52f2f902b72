// A security configuration found by name (or every configuration of the account), with its
// latest, staging and production versions.
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Lists the configurations of the account in one call and, when a name is given, picks the match
// out of that answer. A match fills the identifier and the three version attributes; without a
// name those stay unwritten and only the text and an id are stored. The text is rendered last,
// from the whole answer in both cases.
Diagnostics dataSourceConfigurationRead(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceConfigurationRead");
  if (!op) return op.Diagnostics();

  // A name that is not configured becomes an empty string here instead of an error, which selects
  // the branch without a lookup below.
  auto [name, name_err] = korvel::OrZero(tf::GetStringValue("name", d));
  if (name_err) return sdk::diag::FromErr(name_err);

  // The request carries no filter, so the name is compared on this side.
  auto [resp, err] = op.API().GetConfigurations(ctx, {});
  if (err) return callFailed(op, "'getConfiguration'", err);

  if (!name.empty()) {
    // Points into resp, which must stay unmodified while the pointer is in use.
    const ::appsec::GetConfigurationResponse* found = nullptr;
    for (const auto& c : resp.Configurations) {
      // The comparison is exact, including case, and the first match wins.
      if (c.Name == name) {
        found = &c;
        break;
      }
    }
    // Returning here leaves id and attributes unset, so a misspelt name fails the read rather than
    // giving empty versions.
    if (!found) return sdk::diag::Errorf("configuration '%s' not found", name);
    if (auto set_err =
            korvel::SetValuesPlain(d, {{"config_id", found->ID},
                                       {"latest_version", found->LatestVersion},
                                       {"staging_version", found->StagingVersion},
                                       {"production_version", found->ProductionVersion}})) {
      return sdk::diag::FromErr(set_err);
    }
    d->SetId(base::Sprintf("%d", found->ID));
  } else {
    // With no name the id is that of the first listed configuration, for example 7 for the list 7,
    // 9, or "0" for an empty list.
    d->SetId(resp.Configurations.empty() ? std::string("0")
                                         : base::Sprintf("%d", resp.Configurations.front().ID));
  }

  if (auto set_err =
          korvel::SetValuesPlain(d, {{"output_text", RenderTemplates("configuration", resp)}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceConfiguration() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description = "Name of a specific security information for which to retrieve information",
  };
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Computed = true,
      .Description = "Unique identifier of the security configuration",
  };
  r->Schema["latest_version"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Computed = true,
      .Description = "Latest version of the security configuration",
  };
  r->Schema["staging_version"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Computed = true,
      .Description = "Version of the security configuration currently deployed in staging",
  };
  r->Schema["production_version"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Computed = true,
      .Description = "Version of the security configuration currently deployed in production",
  };
  r->Schema["output_text"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "Text representation",
  };
  r->ReadContext = dataSourceConfigurationRead;
  return r;
}

}  // namespace providers::appsec
