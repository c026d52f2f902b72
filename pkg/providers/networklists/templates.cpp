#include "pkg/providers/networklists/templates.h"

#include <span>
#include <vector>

#include "base/fmt/fmt.h"

namespace providers::networklists {
namespace {

using base::tmpl::Value;

base::Result<Value> join(std::span<const Value> args) {
  if (auto err = korvel::outputtemplates::WantArgs(args, 2)) return {{}, err};
  auto [sep, err] = args[1].ToText();
  if (err) return {{}, err};
  std::vector<std::string> texts;
  Value list = args[0].Indirect();
  if (list.kind() == Value::Kind::List) {
    for (const auto& item : list.AsList()) {
      auto [t, terr] = item.ToText();
      if (terr) return {{}, terr};
      texts.push_back(std::move(t));
    }
  } else if (!list.IsNil()) {
    // A list read through its record: its elements by index.
    auto [json, jerr] = list.ToJsonValue();
    if (jerr) return {{}, jerr};
    if (!json.IsArray()) {
      return {{}, base::Errorf("wrong type for value; expected []string; got %s", list.TypeName())};
    }
    for (const auto& item : json.AsArray()) {
      if (!item.IsString()) {
        return {{},
                base::Errorf("wrong type for value; expected []string; got %s", list.TypeName())};
      }
      texts.push_back(item.AsString());
    }
  }
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += sep;
    out += texts[i];
  }
  return {Value(std::move(out)), nullptr};
}

const base::tmpl::FuncMap& funcs() {
  static const base::tmpl::FuncMap all = [] {
    base::tmpl::FuncMap f = korvel::outputtemplates::CommonFuncs();
    f.emplace("join", join);
    return f;
  }();
  return all;
}

}  // namespace

void InitTemplates(TemplateMap& templates) {
  templates[std::string(NetworkListsTemplate)] = OutputTemplate{
      .TemplateName = "networkLists",
      .TemplateType = std::string(korvel::outputtemplates::Tabular),
      .TableTitle = "Name|ID|Type|ElementCount|SyncPoint|ReadOnly",
      .TemplateString =
          "{{range $index, $element := .NetworkLists}}{{if $index}},{{end}}"
          "{{.Name}}|{{.UniqueID}}|{{.Type}}|{{.ElementCount}}|{{.SyncPoint}}|"
          "{{.ReadOnly}}{{end}}",
  };
}

base::Result<OutputTemplate> GetTemplate(const TemplateMap& templates, std::string_view key) {
  auto it = templates.find(key);
  if (it == templates.end() || it->second.empty()) {
    return {{}, base::Errorf("error: template '%s' not found", key)};
  }
  return {it->second, nullptr};
}

base::Result<std::string> RenderTemplates(const TemplateMap& templates, std::string_view key,
                                          const base::tmpl::Value& value) {
  auto [tmpl, err] = GetTemplate(templates, key);
  if (err) return {{}, err};
  auto rendered = korvel::outputtemplates::Render(tmpl, key, value, funcs(), {.titleIsKey = true});
  if (rendered.err) return {{}, rendered.err};
  return {std::move(rendered.text), nullptr};
}

}  // namespace providers::networklists
