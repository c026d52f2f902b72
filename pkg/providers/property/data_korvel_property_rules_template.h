// The rules template data source: a rule tree rendered from a JSON template held in local files
// or given inline, with typed variables put in for "${env.NAME}" references and snippet files
// put in for "#include:NAME" directives. It calls no API.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors/errors.h"
#include "base/log/log.h"
#include "base/template/template.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"
#include "sdk/values/path.h"

namespace providers::property {

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyRulesTemplate();

sdk::diag::Diagnostics dataPropertyRulesTemplateRead(const base::Context& ctx,
                                                     sdk::schema::ResourceData* d,
                                                     const std::any& meta);

// ---- inputs and variables ----

// Variable name -> value: a boolean, a number (double), or a text (a "string" value with its
// double quotes, a JSON text, or "null"). Values from the files may be nil until the map is
// finished.
using variableMap = std::map<std::string, base::tmpl::Value>;

// What the expansion and the cycle check put in for a value: true / false, the number in Go's
// %v form (1e+06, 250, 0.0001), a text unchanged.
std::string valueText(const base::tmpl::Value& v);

sdk::diag::Diagnostics validateVariableType(const sdk::schema::Any& value,
                                            const sdk::values::Path& path);

struct templateInput {
  std::string data;  // the template text of a `template` block
  std::string dir;   // the snippet directory, cleaned
};
// The one `template` block's text and cleaned snippet directory.
base::Result<templateInput> flattenTemplate(const sdk::schema::AnyList& templates);

base::Result<variableMap> getVariables(sdk::schema::ResourceData* d, const base::log::Logger& log);
base::Result<variableMap> convertToTypedMap(const sdk::schema::AnyList& variables);
base::Result<variableMap> getVarsFromFile(const std::string& definitions_path,
                                          const std::string& values_path);
base::Result<base::tmpl::Value> formatValue(const base::json::Value& v);
base::Result<std::string> checkCircularDependency(const std::string& text,
                                                  std::vector<std::string>& path,
                                                  const variableMap& vars);

// ---- expansion ----

// The delimiters and option of every template of the set.
inline constexpr std::string_view templateLeftDelim = "@+#";
inline constexpr std::string_view templateRightDelim = "#+@";
inline constexpr std::string_view templateOption = "missingkey=error";

// A reference pattern with the text that replaces a match.
class variablePopulator {
 public:
  struct match {
    size_t pos = 0;
    size_t len = 0;
    std::string name;
  };
  using finder = bool (*)(std::string_view text, match& m);
  using formatter = std::string (*)(const base::tmpl::Value& v);

  variablePopulator(finder find, formatter format) : find_(find), format_(format) {}

  bool hasMatch(std::string_view text) const;
  // Every occurrence of the leftmost match replaced by the formatted value of its variable.
  base::Result<std::string> replaceMatchWithVar(const std::string& text,
                                                const variableMap& vars) const;

 private:
  finder find_;
  formatter format_;
};

// A reference filling a JSON string ("\"${env.NAME}\""), and any reference ("${env.NAME}").
const variablePopulator& wholeValuePopulator();
const variablePopulator& embeddedValuePopulator();
std::string formatWholeValue(const base::tmpl::Value& v);
std::string formatEmbeddedValue(const base::tmpl::Value& v);

base::Result<std::string> evaluateVariables(const std::string& text, const variableMap& vars,
                                            const std::string& name);
base::Result<std::string> stringToTemplate(const std::string& text, const variableMap& vars,
                                           const std::string& name);
base::Result<std::string> convertToTemplate(const std::string& path, const variableMap& vars);

// What the walk over the snippet directory needs and fills.
struct fileInfo {
  bool is_dir = false;
};
struct snippetWalk {
  std::string template_file;  // as configured
  std::string dir;            // the snippet directory
  base::log::Logger log;
  std::map<std::string, std::string> snippets;  // snippet name -> file path
};
base::error collectSnippet(snippetWalk& w, const std::string& path, const fileInfo* info,
                           const base::error& walk_err);

// ---- file system ----

// Go's filepath.Clean, Dir and Ext of a slash-separated path.
std::string cleanPath(std::string_view path);
std::string dirPath(std::string_view path);
std::string extPath(std::string_view path);
// The file's whole content; failures read as Go's ("open PATH: no such file or directory").
base::Result<std::string> readFile(const std::string& path);
// Go's os.Stat: "stat PATH: no such file or directory" on failure.
base::error statPath(const std::string& path);
// Go's filepath.Walk: the root, then every entry below it in lexical order; fn's error stops
// the walk and is returned.
using walkFunc =
    std::function<base::error(const std::string& path, const fileInfo* info, base::error err)>;
base::error walkPath(const std::string& root, const walkFunc& fn);

// The rendered text as indented JSON: two spaces per level, tokens copied as they are, the
// white space after the value kept.
base::Result<std::string> reindentJSON(std::string_view text);

}  // namespace providers::property
