/*
 * Renders a JSON template, with its variables and snippets, into one indented JSON text. The read
 * settles where the template and the snippet directory are, collects the variables, expands and
 * executes the template, and checks the result before storing it. Input arrives either as a file,
 * whose own directory then supplies the snippets, or as an inline block that names a directory.
 * Variable references are replaced in the text before it is parsed, while snippets are joined in
 * when the main template is executed. Errors travel back as values and become diagnostics in the
 * read.
 */
#include "pkg/providers/property/data_korvel_property_rules_template.h"

#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"
#include "pkg/tools/tools.h"

namespace providers::property {

namespace {

using sdk::schema::Any;
using sdk::schema::AnyMap;
using sdk::schema::Schema;

constexpr std::string_view kInvalidTemplateFile =
    "snippets file should be with .json extension and valid json data";

// The template text (empty with `template_file`), the template file and the snippet directory.
struct settledInput {
  // Set for the file form alone; with inline text it stays empty.
  std::string file;
  std::string data;
  std::string dir;
};

// Tries template_file first and turns to the template block only when that attribute is missing.
// The schema demands exactly one of the two, so the order decides nothing for a validated
// configuration.
base::Result<settledInput> templateInputOf(sdk::schema::ResourceData* d,
                                           const base::log::Logger& log) {
  settledInput in;
  auto [file, fileErr] = tf::GetStringValue("template_file", d);
  // A missing value is the expected sign of the inline form; another error, such as a wrong type,
  // ends the read.
  if (fileErr && !base::Is(fileErr, tf::ErrValueMissing)) return {{}, fileErr};
  if (!fileErr) {
    // Checked before reading, so that a path that does not exist is reported with the stat message
    // and not as a reading failure.
    if (auto err = statPath(file)) return {{}, err};
    auto [content, readErr] = readFile(file);
    // Wrapping with %w keeps ErrReadingFile detectable by callers; the underlying cause is added
    // as text.
    if (readErr) return {{}, base::Errorf("%w: %s", ErrReadingFile, readErr)};
    // The extension is compared exactly, so "main.JSON" is refused. The unexpanded file must
    // already be valid JSON, which means that references and include directives have to sit inside
    // JSON strings.
    if (extPath(file) != ".json" || !base::json::Valid(content)) {
      log.Errorf(std::string(kInvalidTemplateFile) + ": %s", file);
      return {{}, base::Errorf(std::string(kInvalidTemplateFile) + ". Invalid file: %s ", file)};
    }
    in.file = file;
    // Snippets are looked up beside the template: "rules/main.json" gives "rules".
    in.dir = dirPath(file);
    return {std::move(in), nullptr};
  }
  auto [set, setErr] = tf::GetSetValue("template", d);
  if (setErr) return {{}, setErr};
  auto [flat, flatErr] = flattenTemplate(set.List());
  if (flatErr) return {{}, flatErr};
  // Reports a missing snippet directory here, before variables are read or anything is expanded.
  if (auto err = statPath(flat.dir)) return {{}, err};
  in.data = std::move(flat.data);
  in.dir = std::move(flat.dir);
  return {std::move(in), nullptr};
}

// Builds one template set from the main text and the snippets, then executes "main" into a string.
// A failure at any step returns an empty text with the error, so no partly rendered output gets
// out.
base::Result<std::string> render(const settledInput& in, const variableMap& vars,
                                 const base::log::Logger& log) {
  // Empty data stands for the file form. An inline text cannot be mistaken for it, as the schema
  // refuses a blank template_data.
  auto [mainText, mainErr] =
      !in.data.empty() ? stringToTemplate(in.data, vars, "main") : convertToTemplate(in.file, vars);
  if (mainErr) return {"", mainErr};

  base::tmpl::Set set;
  // Delimiters and option are set before the first Parse. They must match what the expansion step
  // writes into the text, which is why both use the shared constants.
  set.Delims(std::string(templateLeftDelim), std::string(templateRightDelim));
  if (auto err = set.Option(templateOption)) return {"", err};
  if (auto err = set.Parse("main", mainText)) return {"", err};

  snippetWalk walk{.template_file = in.file, .dir = in.dir, .log = log, .snippets = {}};
  // The walk is captured by reference: the callback fills walk.snippets, which is read after
  // walkPath has returned.
  auto collect = [&walk](const std::string& path, const fileInfo* info, base::error err) {
    return collectSnippet(walk, path, info, err);
  };
  if (auto err = walkPath(in.dir, collect)) return {"", err};

  // Snippets are added under their collected names before execution, so that "main" can find them.
  // The map is ordered by name, so with several broken snippets the same one is reported each
  // time.
  for (const auto& [name, path] : walk.snippets) {
    auto [text, err] = convertToTemplate(path, vars);
    if (err) return {"", err};
    if (auto perr = set.Parse(name, text)) return {"", perr};
  }

  // The same variables are also handed over as execution data, copied because the map passed in is
  // const.
  base::tmpl::Value::MapType data(vars.begin(), vars.end());
  std::string out;
  if (auto err = set.Execute("main", base::tmpl::Value::Map(std::move(data)), out)) {
    return {"", err};
  }
  return {std::move(out), nullptr};
}

}  // namespace

// Runs during validation and attaches the attribute path to its errors, so that the message points
// at the offending variable.
sdk::diag::Diagnostics validateVariableType(const Any& value, const sdk::values::Path& path) {
  const std::string* s = value.AsString();
  if (!s) {
    return {sdk::diag::NewError(base::Sprintf("value is not a string: %v", value), "", path)};
  }
  // The comparison is exact and case-sensitive: "jsonBlock" passes, "jsonblock" does not.
  if (*s == "bool" || *s == "number" || *s == "string" || *s == "jsonBlock") return {};
  return {sdk::diag::NewError(
      "'type' has invalid value: should be 'bool', 'number', 'string' or 'jsonBlock'", "", path)};
}

// Checks the shape step by step, from one entry to a map to two present string values, and returns
// at the first mismatch. Missing arguments carry ErrValueMissing and wrong shapes ErrValueType, so
// callers can tell them apart.
base::Result<templateInput> flattenTemplate(const sdk::schema::AnyList& templates) {
  if (templates.size() != 1) {
    return {{},
            base::Errorf("%w: only single entry of template<template_data, template_dir> is "
                         "allowed. Invalid template: %v ",
                         tf::ErrValueType, Any(templates))};
  }
  // AsMap gives null for another kind of value, hence the test before the lookups below.
  const AnyMap* m = templates[0].AsMap();
  if (!m) {
    return {{},
            base::Errorf("%w: unable to convert map entry to data object: %v", tf::ErrValueType,
                         templates[0])};
  }
  auto data = m->find("template_data");
  if (data == m->end()) {
    return {{},
            base::Errorf("%w: 'template_data' argument is required in template definition",
                         tf::ErrValueMissing)};
  }
  if (!data->second.AsString()) {
    return {{},
            base::Errorf("%w: 'template_data' argument should be a string: %v", tf::ErrValueType,
                         data->second)};
  }
  auto dir = m->find("template_dir");
  if (dir == m->end()) {
    return {{},
            base::Errorf("%w: 'template_dir' argument is required in template definition",
                         tf::ErrValueMissing)};
  }
  if (!dir->second.AsString()) {
    return {{},
            base::Errorf("%w: 'template_dir' argument should be a string: %v", tf::ErrValueType,
                         dir->second)};
  }
  // Just the directory is normalised, for example "rules/./snippets/" to "rules/snippets"; the
  // template text is passed on unchanged.
  return {templateInput{*data->second.AsString(), cleanPath(*dir->second.AsString())}, nullptr};
}

sdk::diag::Diagnostics dataPropertyRulesTemplateRead(const base::Context& ctx,
                                                     sdk::schema::ResourceData* d,
                                                     const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertyRulesTemplateRead");
  if (!op) return op.Diagnostics();

  // Input comes before variables, so when both are wrong the template problem is the one reported.
  auto [in, inErr] = templateInputOf(d, op.Log());
  if (inErr) return sdk::diag::FromErr(inErr);
  auto [vars, varsErr] = getVariables(d, op.Log());
  if (varsErr) return sdk::diag::FromErr(varsErr);
  auto [out, renderErr] = render(in, vars, op.Log());
  if (renderErr) return sdk::diag::FromErr(renderErr);

  d->SetId(tools::GetSHAString(in.data));

  // Substituted values and joined snippets can break the syntax even when each source was valid,
  // so the finished text is parsed once more here. The stored text is the reindented one.
  auto [formatted, jsonErr] = reindentJSON(out);
  if (jsonErr) {
    // The full rendered text goes to the debug log; the diagnostic carries the parse error without
    // it.
    op.Log().Debugf("Creating rule tree resulted in invalid JSON: %s\nError: %s", out, jsonErr);
    return sdk::diag::FromErr(base::Errorf("invalid JSON result: %w", jsonErr));
  }
  if (auto err = d->Set("json", formatted)) {
    return sdk::diag::Errorf("%v: %s", tf::ErrValueSetFailed, err->Text());
  }
  return {};
}

// Declares the inputs and the constraints between them, which are checked before the read runs.
// Variables come either from inline blocks or from files, not from both.
std::shared_ptr<sdk::schema::Resource> dataSourcePropertyRulesTemplate() {
  auto templateBlock = std::make_shared<sdk::schema::Resource>();
  templateBlock->Schema["template_data"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Content of the template as string",
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  templateBlock->Schema["template_dir"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description =
          "Directory points to a folder, which contains snippets to include into template.",
      .ValidateDiagFunc = tf::IsNotBlank,
  };

  auto variableBlock = std::make_shared<sdk::schema::Resource>();
  variableBlock->Schema["name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  // Leaving the type out means "string"; validateVariableType checks the names that are given.
  variableBlock->Schema["type"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Default = Any("string"),
      .ValidateDiagFunc = validateVariableType,
  };
  // Text for each type, so a number or a boolean is written as a string and converted according to
  // "type". No blank check is set, so an empty value is allowed.
  variableBlock->Schema["value"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
  };

  auto r = std::make_shared<sdk::schema::Resource>();
  // ExactlyOneOf names both attributes, so declaring it on this one also covers "template".
  r->Schema["template_file"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .Description = "File path to the template file",
      .ExactlyOneOf = {"template", "template_file"},
  };
  r->Schema["template"] = Schema{
      .Type = sdk::schema::TypeSet,
      .Optional = true,
      .Elem = sdk::schema::Elem(templateBlock),
  };
  r->Schema["variables"] = Schema{
      .Type = sdk::schema::TypeSet,
      .Optional = true,
      .Elem = sdk::schema::Elem(variableBlock),
      .ConflictsWith = {"var_definition_file", "var_values_file"},
  };
  r->Schema["var_definition_file"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .ConflictsWith = {"variables"},
  };
  // A values file needs a definitions file beside it, while definitions may be given alone.
  r->Schema["var_values_file"] = Schema{
      .Type = sdk::schema::TypeString,
      .Optional = true,
      .ConflictsWith = {"variables"},
      .RequiredWith = {"var_definition_file"},
  };
  r->Schema["json"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
  };
  r->ReadContext = dataPropertyRulesTemplateRead;
  return r;
}

}  // namespace providers::property
