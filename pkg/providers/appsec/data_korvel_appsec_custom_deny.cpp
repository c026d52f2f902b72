// The custom deny actions of a configuration's latest version, or one of them. The identifier
// is the first listed action's id; an empty list leaves it to the framework.
#include "pkg/common/tf/tf.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Resolves the latest version of the configuration, reads the optional filter and fetches the
// custom deny list with all three. The list goes through finishDataSource, which takes the
// template key, the answer and the optional id together. The version lookup needs config_id, so
// that attribute is read first.
sdk::diag::Diagnostics dataSourceCustomDenyRead(const base::Context& ctx,
                                                sdk::schema::ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceCustomDenyRead");
  if (!op) return op.Diagnostics();
  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // An unset filter is turned into an empty string, not an error, and is sent in the request as it
  // is.
  auto [filter, filter_err] = korvel::OrZero(tf::GetStringValue("custom_deny_id", d));
  if (filter_err) return sdk::diag::FromErr(filter_err);
  auto [resp, err] =
      op.API().GetCustomDenyList(ctx, {.ConfigID = config_id, .Version = version, .ID = filter});
  if (err) return callFailed(op, "'getCustomDeny'", err);
  std::optional<std::string> id;
  // The list is checked first because front() on an empty one is undefined.
  if (!resp.CustomDenyList.empty()) id = resp.CustomDenyList.front().ID.String();
  return finishDataSource(d, "customDenyDS", resp, true, id);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceCustomDeny() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["custom_deny_id"] =
      optionalSchema(sdk::schema::TypeString,
                     "Unique identifier of the custom deny for which to return information");
  // This flag matches the one the read gives finishDataSource; change them together.
  addDataSourceOutputs(*r, true);
  r->ReadContext = dataSourceCustomDenyRead;
  return r;
}

}  // namespace providers::appsec
