#include "pkg/providers/appsec/targets_hosts.h"

#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {

using sdk::schema::Schema;

std::vector<MatchTargetOutputText> matchTargetRows(const ::appsec::GetMatchTargetsResponse& resp) {
  std::vector<MatchTargetOutputText> rows;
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

namespace {
Schema withElem(Schema s) {
  if (s.Type == sdk::schema::TypeSet || s.Type == sdk::schema::TypeList) {
    s.Elem = sdk::schema::Elem(sdk::schema::TypeString);
  }
  return s;
}
}  // namespace

Schema configIDSchema() {
  return requiredSchema(sdk::schema::TypeInt, "Unique identifier of the security configuration");
}

Schema requiredSchema(sdk::schema::ValueType type, std::string_view description) {
  return withElem(Schema{.Type = type, .Required = true, .Description = std::string(description)});
}

Schema optionalSchema(sdk::schema::ValueType type, std::string_view description) {
  return withElem(Schema{.Type = type, .Optional = true, .Description = std::string(description)});
}

Schema computedSchema(std::string_view description, sdk::schema::ValueType type) {
  return withElem(Schema{.Type = type, .Computed = true, .Description = std::string(description)});
}

std::shared_ptr<sdk::schema::Resource> hostnameCoverageSchema(std::string_view hostnameDescription,
                                                              sdk::schema::ReadContextFunc read) {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["hostname"] = requiredSchema(sdk::schema::TypeString, hostnameDescription);
  r->Schema["json"] = computedSchema("JSON representation");
  r->Schema["output_text"] = computedSchema("Text representation");
  r->ReadContext = std::move(read);
  return r;
}

}  // namespace providers::appsec
