// One version of a security configuration in the platform's export form: the whole document as
// JSON and, on request, chosen templates rendered over it (Terraform configuration that brings
// the configuration's objects under Terraform, or text tables).
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Exports one named version of a configuration, stores the whole answer as JSON and then renders
// the requested templates over the same answer. The texts are joined into a single output in the
// order of the search list. JSON is stored before the search list is looked at, so it is there
// with or without templates.
Diagnostics dataSourceExportConfigurationRead(const base::Context& ctx, ResourceData* d,
                                              const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceExportConfigurationRead");
  if (!op) return op.Diagnostics();

  int64_t config_id = 0, version = 0;
  // Neither value is optional: a version of 0 is refused here, before any request is sent.
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}, {"version", version}})) {
    return sdk::diag::FromErr(err);
  }

  auto [resp, err] =
      op.API().GetExportConfiguration(ctx, {.ConfigID = config_id, .Version = version});
  if (err) return callFailed(op, "'getExportConfiguration'", err);

  auto [json, jerr] = base::json::Marshal(resp);
  if (jerr) return sdk::diag::FromErr(jerr);
  if (auto set_err = korvel::SetValuesPlain(d, {{"json", std::move(json)}})) {
    return sdk::diag::FromErr(set_err);
  }

  std::vector<std::string> search;
  if (const sdk::schema::AnyList* list = d->Get("search").AsList()) {
    for (const auto& e : *list) {
      // Entries that are not strings, such as null, are left out of the search.
      if (const std::string* s = e.AsString()) search.push_back(*s);
    }
  }
  // The template catalogue and the template view of the answer are built only when a key was
  // given, and once for all keys.
  if (!search.empty()) {
    TemplateMap templates;
    InitTemplates(templates);
    const auto answer = base::tmpl::Value::Of(resp);
    std::string text;
    // A key the catalogue lacks adds no text and raises no error, so a known, an unknown and
    // another known key give the first and third texts joined.
    for (const auto& key : search) text += RenderTemplates(templates, key, answer).value;
    // Empty text is not stored, which leaves output_text null instead of an empty string.
    if (!text.empty()) {
      if (auto set_err = korvel::SetValuesPlain(d, {{"output_text", text}})) {
        return sdk::diag::FromErr(set_err);
      }
    }
  }
  d->SetId(base::Sprintf("%d", resp.ConfigID));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceExportConfiguration() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Unique identifier of the security configuration",
  };
  r->Schema["version"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description = "Version number of the security configuration to be exported",
  };
  r->Schema["search"] = Schema{
      .Type = sdk::schema::TypeList,
      .Optional = true,
      .Description = "List of template files indicating resources to be exported for later import",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->Schema["json"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "JSON representation",
  };
  r->Schema["output_text"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "Text representation",
  };
  r->ReadContext = dataSourceExportConfigurationRead;
  return r;
}

}  // namespace providers::appsec
