// The SIEM definitions the account may use, or the one of a given name.
#include <string>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Needs neither a configuration nor a version, unlike the reads that call getLatestConfigVersion.
// The optional name goes into the request itself, and the output attributes hold whatever the call
// returns for it.
Diagnostics dataSourceSiemDefinitionsRead(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceSiemDefinitionsRead");
  if (!op) return op.Diagnostics();

  std::string name;
  if (auto err = korvel::GetValues(d, {korvel::Optional("siem_definition_name", name)})) {
    return sdk::diag::FromErr(err);
  }
  auto [definitions, err] = op.API().GetSiemDefinitions(ctx, {.ID = 0, .SiemDefinitionName = name});
  if (err) return callFailed(op, "'getSiemDefinitions'", err);

  // The table is stored before the JSON is encoded, so a failure there returns with output_text
  // already written.
  if (auto set_err = korvel::SetValues(
          d, {{"output_text", RenderTemplates("siemDefinitionsDS", definitions)}})) {
    return sdk::diag::FromErr(set_err);
  }
  auto [encoded, json_err] = base::json::Marshal(definitions);
  if (json_err) return sdk::diag::FromErr(json_err);
  if (auto set_err = korvel::SetValues(d, {{"json", encoded}})) return sdk::diag::FromErr(set_err);
  // The id is that of the first definition returned. The test is needed because front() on an
  // empty list is undefined; with no definitions the text and the JSON are still stored, the id is
  // left untouched and no error is raised.
  if (!definitions.SiemDefinitions.empty()) {
    d->SetId(base::Sprintf("%d", definitions.SiemDefinitions.front().ID));
  }
  return {};
}

}  // namespace

// No attribute is required, so the data source can be declared with an empty body.
std::shared_ptr<sdk::schema::Resource> dataSourceSiemDefinitions() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["siem_definition_name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description = "The name of a specific SIEM definition for which to retrieve information",
  };
  addComputedText(*r, "json", "JSON representation");
  addComputedText(*r, "output_text", "Text representation");
  r->ReadContext = dataSourceSiemDefinitionsRead;
  return r;
}

}  // namespace providers::appsec
