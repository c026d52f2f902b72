// The product's output templates: one table of network lists, drawn with the frame's table
// layout (the title is the key asked for).
#pragma once

#include <string>
#include <string_view>

#include "base/errors/errors.h"
#include "base/template/template.h"
#include "pkg/korvel/outputtemplates/outputtemplates.h"

namespace providers::networklists {

using korvel::outputtemplates::OutputTemplate;
using korvel::outputtemplates::TemplateMap;

// The key of the listing table.
inline constexpr std::string_view NetworkListsTemplate = "networkListsDS";

// Puts the product's templates into the map.
void InitTemplates(TemplateMap& templates);
// The template under the key; "error: template '%s' not found" when there is none.
base::Result<OutputTemplate> GetTemplate(const TemplateMap& templates, std::string_view key);
// The template under the key rendered over the value; a failure is returned, never a partial
// text.
base::Result<std::string> RenderTemplates(const TemplateMap& templates, std::string_view key,
                                          const base::tmpl::Value& value);

}  // namespace providers::networklists
