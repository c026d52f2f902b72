// The output texts of the security data sources: named templates rendered over an answer record.
// Tables draw with the shared layout of korvel::outputtemplates (the title is the template's own,
// columns widen to the key's length); the Terraform templates write configuration text whose
// platform values are escaped for HCL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/appsec/export_configuration.h"
#include "base/errors/errors.h"
#include "base/template/template.h"
#include "pkg/korvel/outputtemplates/outputtemplates.h"

namespace providers::appsec {

using korvel::outputtemplates::OutputTemplate;
using korvel::outputtemplates::TemplateMap;

// Stores every catalogue entry (the tables and the Terraform templates) under its key,
// replacing an entry of the same key.
void InitTemplates(TemplateMap& templates);

// The entry under `key`; "template %s not found" when there is none or it is empty.
base::Result<OutputTemplate> GetTemplate(const TemplateMap& templates, std::string_view key);

// The template under `key` rendered over `value`. Every failure (no such key, a template that
// does not parse or fails to execute) gives the empty text; the error is always absent.
base::Result<std::string> RenderTemplates(const TemplateMap& templates, std::string_view key,
                                          const base::tmpl::Value& value);

// The catalogue's template named `key` rendered over `data`, parsed once for the process; the
// empty text when there is no such template or the rendering fails: output never fails an
// operation.
std::string RenderTemplates(std::string_view key, const base::tmpl::Value& data);

template <class T>
std::string RenderTemplates(std::string_view key, const T& record) {
  return RenderTemplates(key, base::tmpl::Value::Of(record));
}

// The hostnames of each security policy of an export: protected (from the website match
// targets) and under evaluation.
struct qelHostnames {
  std::string ID;
  std::vector<std::string> ProtectedHosts;
  std::vector<std::string> EvalHosts;
};
KORVEL_JSON_RECORD(qelHostnames, (ID, "id"), (ProtectedHosts, "protectedHosts"),
                   (EvalHosts, "evalHosts"))
std::vector<qelHostnames> collectQELHostnameInfo(const ::appsec::GetExportConfigurationResponse& r);

// Escapes for HCL: the inside of a quoted string (backslash, double quote, control characters,
// "${" and "%{"), and a heredoc body (the two template introducers only).
std::string EscapeHCLString(std::string_view s);
std::string EscapeHCLHeredoc(std::string_view s);

// A resource label's part made from a platform identifier: an identifier that is already a valid
// part of a Terraform name stays as it is; any other has each character outside letters, digits,
// "_" and "-" replaced by "_" and its CRC-32 appended, so that two identifiers never share a label.
// Every label of the catalogue starts with a fixed prefix, so a part may start with anything.
std::string TerraformLabel(std::string_view id);

// An identifier as the import comments show it: literal, but for control characters (written
// as \xHH), which would end the comment's line.
std::string ImportIdentifier(std::string_view id);

// The template functions of the security catalogue (the shared ones and the security's own).
const base::tmpl::FuncMap& TemplateFuncs();

}  // namespace providers::appsec
