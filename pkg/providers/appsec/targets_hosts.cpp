/*
 * Flattens the two lists of a match-target answer into table rows, draws them with the
 * "matchTargetDS" template, and declares the schema for coverage reads of one hostname. The list a
 * target comes from decides its "Website" or "API" label. Both render and read callers get fresh
 * values, and nothing is kept between calls.
 */
#include "pkg/providers/appsec/targets_hosts.h"

#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {

using sdk::schema::Schema;

std::vector<MatchTargetOutputText> matchTargetRows(const ::appsec::GetMatchTargetsResponse& resp) {
  std::vector<MatchTargetOutputText> rows;
  // One allocation covers both loops: two website targets and one API target reserve three rows.
  rows.reserve(resp.MatchTargets.WebsiteTargets.size() + resp.MatchTargets.APITargets.size());
  for (const auto& t : resp.MatchTargets.WebsiteTargets) {
    rows.push_back(
        {.TargetID = t.TargetID, .PolicyID = t.SecurityPolicy.PolicyID, .Type = "Website"});
  }
  for (const auto& t : resp.MatchTargets.APITargets) {
    rows.push_back({.TargetID = t.TargetID, .PolicyID = t.SecurityPolicy.PolicyID, .Type = "API"});
  }
  return rows;
}

std::string renderMatchTargets(const ::appsec::GetMatchTargetsResponse& resp) {
  return RenderTemplates("matchTargetDS", matchTargetRows(resp));
}

std::shared_ptr<sdk::schema::Resource> hostnameCoverageSchema(std::string_view hostnameDescription,
                                                              sdk::schema::ReadContextFunc read) {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["hostname"] = requiredSchema(sdk::schema::TypeString, hostnameDescription);
  r->Schema["json"] = computedText("JSON representation");
  r->Schema["output_text"] = computedText("Text representation");
  r->ReadContext = std::move(read);
  return r;
}

}  // namespace providers::appsec
