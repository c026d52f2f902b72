// The custom rules of a configuration, or one of them; custom rules have no version.
#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Reads the configuration and an optional rule filter, fetches the custom rules and stores them
// through finishDataSource with the configuration's number as the id. No version is looked up, so
// the read needs only this one API call of its own.
sdk::diag::Diagnostics dataSourceCustomRulesRead(const base::Context& ctx,
                                                 sdk::schema::ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceCustomRulesRead");
  if (!op) return op.Diagnostics();
  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  // A filter that cannot be read ends the operation before the request is sent.
  auto [filter, filter_err] = optionalIntFilter(d, "custom_rule_id");
  if (filter_err) return sdk::diag::FromErr(filter_err);
  auto [resp, err] = op.API().GetCustomRules(ctx, {.ConfigID = config_id, .ID = filter});
  if (err) return callFailed(op, "'getCustomRules'", err);
  return finishDataSource(d, "customRules", resp, true, base::Sprintf("%d", config_id));
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceCustomRules() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["custom_rule_id"] = optionalSchema(
      sdk::schema::TypeInt, "Unique identifier of the custom rule for which to return information");
  // The flag is the same as in the read's finishDataSource call, which keeps declared and stored
  // outputs in step.
  addDataSourceOutputs(*r, true);
  r->ReadContext = dataSourceCustomRulesRead;
  return r;
}

}  // namespace providers::appsec
