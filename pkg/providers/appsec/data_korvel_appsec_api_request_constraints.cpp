// The API request constraint actions of a security policy in the latest version, of every API
// endpoint or of one.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Reads the API request constraints of the policy named in the data source and stores the answer
// as a text table and as JSON. The read settles configuration, version and policy first, then the
// optional endpoint filter, and makes a single call with all four. Each step returns on its first
// error, and the id is set only after both outputs are stored. The constructor further down
// declares the attributes the read uses, so a name changed in one place must change in the other.
Diagnostics dataSourceAPIRequestConstraintsRead(const base::Context& ctx, ResourceData* d,
                                                const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceAPIRequestConstraintsRead");
  if (!op) return op.Diagnostics();

  auto [at, err] = policyOfDataSource(ctx, d, m);
  if (err) return sdk::diag::FromErr(err);
  // Stays 0 when api_id is not configured, and the request then carries 0 in place of an
  // endpoint's identifier.
  int64_t api_id = 0;
  if (auto get_err = korvel::GetValues(d, {korvel::Optional("api_id", api_id)})) {
    return sdk::diag::FromErr(get_err);
  }
  auto [constraints, get_err] = op.API().GetApiRequestConstraints(
      ctx,
      {.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID, .ApiID = api_id});
  if (get_err) return callFailed(op, "'getApiRequestConstraints'", get_err);

  if (auto diags = storeOutputText(d, "apiRequestConstraintsDS", constraints); !diags.empty()) {
    return diags;
  }
  if (auto diags = storeJSON(d, constraints); !diags.empty()) return diags;
  setConfigID(d, at.configID);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceAPIRequestConstraints() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["api_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Description = "Unique identifier of the API endpoint",
  };
  r->Schema["json"] = computedText("JSON representation");
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = dataSourceAPIRequestConstraintsRead;
  return r;
}

}  // namespace providers::appsec
