// What the match-target, hostname and coverage types share: the rows of the match target table,
// the attributes most of them declare, and the answer stored as JSON text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/appsec/appsec.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/templates.h"
#include "sdk/schema/resource_diff.h"
#include "sdk/schema/schema.h"

namespace providers::appsec {

// One row of the match target table.
struct MatchTargetOutputText {
  int64_t TargetID = 0;
  std::string PolicyID;
  std::string Type;  // "Website" or "API"
};
KORVEL_JSON_RECORD(MatchTargetOutputText, (TargetID, "TargetID"), (PolicyID, "PolicyID"),
                   (Type, "Type"))

// Website targets first, then API targets, each in the answer's order.
std::vector<MatchTargetOutputText> matchTargetRows(const ::appsec::GetMatchTargetsResponse& resp);

// The table of those rows (template "matchTargetDS").
std::string renderMatchTargets(const ::appsec::GetMatchTargetsResponse& resp);

// Refuses a plan with neither protected nor evaluated hostnames, or a hostname in both.
base::error verifyHostNotInBothLists(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                     const std::any& meta);

// The declaration of a coverage read for one hostname of the latest version.
std::shared_ptr<sdk::schema::Resource> hostnameCoverageSchema(std::string_view hostnameDescription,
                                                              sdk::schema::ReadContextFunc read);

// A coverage read for one hostname: `config_id`, the latest version and `hostname`, then
// `call` (the client operation over the request), the table of `templateKey` and the JSON of
// the answer; the identifier is `config_id`.
template <class Call>
sdk::diag::Diagnostics readHostnameCoverage(const base::Context& ctx, sdk::schema::ResourceData* d,
                                            const std::any& m, std::string_view function,
                                            std::string_view callName, std::string_view templateKey,
                                            Call call) {
  auto op = beginOperation(ctx, m, function);
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string hostname;
  if (auto err = korvel::GetValues(d, {{"hostname", hostname}})) return sdk::diag::FromErr(err);

  auto [resp, err] = call(op, ::appsec::HostnameCoverageRequest{
                                  .ConfigID = config_id, .Version = version, .Hostname = hostname});
  if (err) return callFailed(op, callName, err);
  auto [json, json_err] = base::json::Marshal(resp);
  if (json_err) return sdk::diag::FromErr(json_err);
  if (auto set_err = korvel::SetValuesPlain(
          d, {{"output_text", RenderTemplates(templateKey, resp)}, {"json", json}})) {
    return sdk::diag::FromErr(set_err);
  }
  d->SetId(base::Sprintf("%d", config_id));
  return {};
}

}  // namespace providers::appsec
