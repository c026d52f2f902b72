// The reputation profiles of a configuration's latest version, or one of them.
#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Requests the reputation profiles of a configuration's latest version and leaves storing the
// outputs and the identifier to finishDataSource. Configuration, version and filter are resolved
// in that order, and an error in any of them ends the read before the profiles are requested.
sdk::diag::Diagnostics dataSourceReputationProfilesRead(const base::Context& ctx,
                                                        sdk::schema::ResourceData* d,
                                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceReputationProfilesRead");
  if (!op) return op.Diagnostics();
  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  // Needs config_id to be read first, and its result goes into the request as ConfigVersion.
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // An optional narrowing to one profile, applied by the request and not to the response.
  auto [filter, filter_err] = optionalIntFilter(d, "reputation_profile_id");
  if (filter_err) return sdk::diag::FromErr(filter_err);
  auto [resp, err] = op.API().GetReputationProfiles(
      ctx, {.ConfigID = config_id, .ConfigVersion = version, .ReputationProfileId = filter});
  if (err) return callFailed(op, "'getReputationProfiles'", err);
  // The identifier is the configuration number with or without a filter: config_id 42 gives "42"
  // in both cases.
  return finishDataSource(d, "reputationProfilesDS", resp, true, base::Sprintf("%d", config_id));
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceReputationProfiles() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["reputation_profile_id"] = optionalSchema(
      sdk::schema::TypeInt,
      "Unique identifier of a specific reputation profile for which to retrieve information");
  addDataSourceOutputs(*r, true);
  r->ReadContext = dataSourceReputationProfilesRead;
  return r;
}

}  // namespace providers::appsec
