// Output templates: the human-readable renderings that data sources store in `output_text`. A
// template is a text template plus a kind; a "TABULAR" one's output is cut into rows (at ",")
// and cells (at "|") and drawn as a boxed text table under a title and a header, any other kind
// is returned as plain text. Every product with output templates keeps its own catalogue and its
// own lookup texts, and shares the functions, the cutting and the table layout here.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors/errors.h"
#include "base/template/template.h"

namespace korvel::outputtemplates {

// The one kind that draws a table (compared exactly, case included).
inline constexpr std::string_view Tabular = "TABULAR";

struct OutputTemplate {
  std::string TemplateName;
  std::string TemplateType;
  std::string TableTitle;  // the column titles, separated by "|"
  std::string TemplateString;

  bool empty() const {
    return TemplateName.empty() && TemplateType.empty() && TableTitle.empty() &&
           TemplateString.empty();
  }
};

using TemplateMap = std::map<std::string, OutputTemplate, std::less<>>;

// The text-table renderer's default style. Rules of "-" with "+" at both ends and at every
// column crossing (none in the rule above the title); every line framed by "|", cells padded with
// one blank on each side and left-aligned; from the top: a rule, the title over the full inner
// width (trimmed; a longer title broken into chunks of that width, one per line, the table never
// widens for it), a rule, the header upper-cased, a rule, one line per row, a closing rule. A
// column is as wide as its widest entry in characters (runes); a row shorter than the table gets
// empty cells on the right; a tab in a cell is four blanks, a carriage return is dropped and a
// line break starts another line of the same row.
struct Table {
  std::string title;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  // The least width of each column (columns past its end have none).
  std::vector<size_t> minWidths;
};
std::string RenderTable(const Table& table);

// The rows of an executed tabular template: the text cut at every ",", each chunk cut at every
// "|" into its cells, as they are (an empty text is one row of one empty cell).
std::vector<std::vector<std::string>> SplitRows(std::string_view executed);

// A column titles text cut at every "|", unchanged.
std::vector<std::string> SplitTitles(std::string_view titles);

// Widths that spread a key's length over the columns when the column titles text (titles and
// separators) is shorter: each column grows by shortfall / columns, the first shortfall % columns
// by one more. Empty when there is no shortfall.
std::vector<size_t> WidenToKey(std::string_view titles, std::string_view key);

// The functions that every catalogue's texts may call:
//   quote TEXT             the text inside double quotes, nothing escaped
//   marshal VALUE          compact JSON, "<", ">" and "&" escaped; "" when it cannot be encoded
//   dash INT               "-" for 0, else the number in decimal
//   substring START END TEXT   a negative start: the first END bytes; else an END that is
//                          negative or past the text: from START on; else START up to END; a
//                          position outside the text fails the call; a cut inside a UTF-8
//                          character moves back to its start
//   splitprefix SEP TEXT   the chunks of the text cut at every SEP, under the keys "_0", "_1", ...
//   replace OLD NEW TEXT   every OLD replaced by NEW
// Built on first use; a product copies it and adds its own.
const base::tmpl::FuncMap& CommonFuncs();
// A function's check of its argument count: "wrong number of args: want N got M".
base::error WantArgs(std::span<const base::tmpl::Value> args, size_t n);

struct Rendered {
  std::string text;
  base::error err;
  bool parsed = true;  // false when the failure is the template text's own (it does not parse)
};

// How a product lays out its tables.
struct Layout {
  // The title is the key asked for (else the template's TemplateName).
  bool titleIsKey = true;
  // Columns widen as WidenToKey says.
  bool widenToKey = false;
};

// The text of an executed template: for a tabular one the table drawn from it under the
// layout, between two line breaks; else the text after one line break.
std::string Finish(const OutputTemplate& tmpl, std::string_view key, std::string_view executed,
                   const Layout& layout);

// Parses the template's text as one unnamed template with the functions, executes it over the
// value and, for a tabular template, draws the table. The text begins with a line break; a table
// ends with one more after its closing rule. A failure drops the partial output.
Rendered Render(const OutputTemplate& tmpl, std::string_view key, const base::tmpl::Value& value,
                const base::tmpl::FuncMap& funcs, const Layout& layout);

}  // namespace korvel::outputtemplates
