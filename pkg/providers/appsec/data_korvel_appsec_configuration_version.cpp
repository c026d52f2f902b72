// The latest version of a security configuration and the staging and production status of one
// of its versions.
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

// Fetches the version list of one configuration and stores its latest version, the staging and
// production status of the requested version, and a table. The table is rendered from the whole
// answer, whichever version was asked for. The latest version is stored before the search through
// the list, so it does not depend on a match.
Diagnostics dataSourceConfigurationVersionRead(const base::Context& ctx, ResourceData* d,
                                               const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceConfigurationVersionRead");
  if (!op) return op.Diagnostics();

  // The version stays 0 when it is not configured, while config_id is read as a required value.
  int64_t config_id = 0, version = 0;
  if (auto err =
          korvel::GetValues(d, {{"config_id", config_id}, korvel::Optional("version", version)})) {
    return sdk::diag::FromErr(err);
  }

  auto [resp, err] = op.API().GetConfigurationVersions(ctx, {.ConfigID = config_id});
  if (err) return callFailed(op, "'getConfigurationVersion'", err);

  if (auto set_err = korvel::SetValuesPlain(d, {{"latest_version", resp.LastCreatedVersion}})) {
    return sdk::diag::FromErr(set_err);
  }
  // With versions 1, 2 and 3 listed and version 2 requested, latest_version comes from
  // LastCreatedVersion and both statuses come from entry 2.
  for (const auto& v : resp.VersionList) {
    // A version that is not in the list is no error: every entry is skipped and the two status
    // attributes are not written by this read.
    if (v.Version != version) continue;
    if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", v.ConfigID},
                                                  {"staging_status", v.Staging.Status},
                                                  {"production_status", v.Production.Status}})) {
      return sdk::diag::FromErr(set_err);
    }
    d->SetId(base::Sprintf("%d", v.ConfigID));
  }

  if (auto set_err = korvel::SetValuesPlain(
          d, {{"output_text", RenderTemplates("configurationVersion", resp)}})) {
    return sdk::diag::FromErr(set_err);
  }
  // The final id is the configuration's, so it is the same for every requested version.
  d->SetId(base::Sprintf("%d", resp.ConfigID));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceConfigurationVersion() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the security configuration",
  };
  // Optional, because the latest version and the table can be read without choosing a version.
  r->Schema["version"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Description = "Version of the security configuration for which to return information",
  };
  r->Schema["latest_version"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Computed = true,
      .Description = "Latest version of the security configuration",
  };
  r->Schema["staging_status"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "Status of the specified version in staging",
  };
  r->Schema["production_status"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "Status of the specified version in production",
  };
  r->Schema["output_text"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "Text representation",
  };
  r->ReadContext = dataSourceConfigurationVersionRead;
  return r;
}

}  // namespace providers::appsec
