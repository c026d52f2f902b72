// The table layout and the shared template functions.
#include "pkg/korvel/outputtemplates/outputtemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel::outputtemplates {
namespace {

using base::tmpl::Value;

// Renders with the common functions and expects success. A failed expectation does not stop the
// test, so the caller's comparison still runs and shows the text.
std::string render(const OutputTemplate& t, std::string_view key, const Value& v,
                   const Layout& layout = {}) {
  Rendered r = Render(t, key, v, CommonFuncs(), layout);
  EXPECT_EQ(r.err, nullptr) << base::Text(r.err);
  return r.text;
}

TEST(Table, TitleOverAKeyLongerThanTheColumnTitles) {
  // A key one character longer than the column titles widens the column by one.
  OutputTemplate t{.TemplateName = "versionNotesDS",
                   .TemplateType = "TABULAR",
                   .TableTitle = "Version Notes",
                   .TemplateString = "{{.}}"};
  // The titles take 13 bytes and the key 14, so the single column becomes 14 wide and the rules 16
  // dashes, counting the blank on each side. The title comes from TemplateName, as titleIsKey is
  // off.
  EXPECT_EQ(render(t, "versionNotesDS", Value("abc"), {.titleIsKey = false, .widenToKey = true}),
            "\n"
            "+----------------+\n"
            "| versionNotesDS |\n"
            "+----------------+\n"
            "| VERSION NOTES  |\n"
            "+----------------+\n"
            "| abc            |\n"
            "+----------------+\n");
  // Without widening, the column is as wide as its widest entry.
  EXPECT_EQ(render(t, "notes", Value(std::string(30, 'x'))),
            "\n"
            "+--------------------------------+\n"
            "| notes                          |\n"
            "+--------------------------------+\n"
            "| VERSION NOTES                  |\n"
            "+--------------------------------+\n"
            "| xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx |\n"
            "+--------------------------------+\n");
}

// Covers an uneven split, a single column and a key that needs no widening.
TEST(Table, ShortfallSpreadsOverTheColumns) {
  // The titles take 5 bytes with their separators, which leaves a shortfall of 7 over three
  // columns: 2 for each, and the remaining 1 for the first. Each title is 1 wide, hence 4, 3 and
  // 3.
  EXPECT_EQ(WidenToKey("A|B|C", std::string(12, 'k')), (std::vector<size_t>{4, 3, 3}));
  EXPECT_EQ(WidenToKey("Version Notes", "versionNotesDS"), std::vector<size_t>{14});
  // 7 bytes of titles already cover the 5 of the key.
  EXPECT_TRUE(WidenToKey("Name|ID", "short").empty());
}

TEST(Table, ALongTitleBreaksIntoChunksOfTheInnerWidth) {
  OutputTemplate t{.TemplateName = "IP/Geo Firewall",
                   .TemplateType = "TABULAR",
                   .TableTitle = "Block",
                   .TemplateString = "{{.}}"};
  // "Block" is 5 long and the key 7, so the inner width is 7. The 15 characters of the title fall
  // into "IP/Geo ", "Firewal" and "l"; the first chunk loses its trailing blank in trimming and
  // gets it back as padding.
  EXPECT_EQ(render(t, "IPGeoDS", Value("on"), {.titleIsKey = false, .widenToKey = true}),
            "\n"
            "+---------+\n"
            "| IP/Geo  |\n"
            "| Firewal |\n"
            "| l       |\n"
            "+---------+\n"
            "| BLOCK   |\n"
            "+---------+\n"
            "| on      |\n"
            "+---------+\n");
}

TEST(Table, RowsAndCellsAreCutAsTheyStand) {
  // "," starts a row and "|" a cell wherever they stand; a short row gets empty cells; a tab is
  // four blanks, a carriage return is dropped and the width counts characters.
  Table t{.title = "t", .header = {"Name", "ID"}, .rows = SplitRows("a,b|c|d,\tx\r|é")};
  // The second row has three cells, so the table gets a third column with an empty header. The
  // widths are 5 (four blanks and "x"), 2 ("ID") and 1, and "é" counts as one character despite
  // its two bytes. Cells are not trimmed, so the blanks made from the tab stay.
  EXPECT_EQ(RenderTable(t),
            "+----------------+\n"
            "| t              |\n"
            "+-------+----+---+\n"
            "| NAME  | ID |   |\n"
            "+-------+----+---+\n"
            "| a     |    |   |\n"
            "| b     | c  | d |\n"
            "|     x | é  |   |\n"
            "+-------+----+---+");
  // Even an empty text gives one row, which keeps a table's body from vanishing.
  EXPECT_EQ(SplitRows(""), std::vector<std::vector<std::string>>{{""}});
}

TEST(Table, PlainTextIsTheExecutedText) {
  // The kind is compared exactly, so the lower-case "tabular" is plain text as well.
  for (const char* type : {"tabular", "TERRAFORM", ""}) {
    OutputTemplate t{.TemplateType = type, .TableTitle = "A|B", .TemplateString = "{{.}}|x,y"};
    // The separators stay in place, TableTitle is ignored and only the leading line break is
    // added.
    EXPECT_EQ(render(t, "k", Value("v")), "\nv|x,y") << type;
  }
}

TEST(Table, FailuresDropThePartialOutput) {
  // The action is never closed, so the failure belongs to parsing and parsed is false.
  OutputTemplate bad{.TemplateType = "TABULAR", .TemplateString = "{{.Missing"};
  Rendered r = Render(bad, "k", Value("v"), CommonFuncs(), {});
  EXPECT_NE(r.err, nullptr);
  EXPECT_FALSE(r.parsed);
  EXPECT_EQ(r.text, "");

  // This text parses, but start 5 lies beyond the 3 bytes of "abc", so it fails while executing.
  // The literal "a" before the call must not show up in the result.
  OutputTemplate fails{.TemplateType = "TABULAR", .TemplateString = "a{{substring 5 1 .}}"};
  r = Render(fails, "k", Value("abc"), CommonFuncs(), {});
  EXPECT_NE(r.err, nullptr);
  EXPECT_TRUE(r.parsed);
  EXPECT_EQ(r.text, "");
}

// Runs each function through a template, so argument passing and pipelines of nested calls are
// covered too. In the last case the inner replace runs first: "a|b,c" becomes "a b,c", and the
// outer one then removes the comma.
TEST(Funcs, Common) {
  struct Case {
    std::string text;
    Value data;
    std::string want;  // "error" for a failing call
  } cases[] = {
      {"{{dash 0}}|{{dash 7}}|{{dash -3}}", Value(), "-|7|-3"},
      {"{{quote .}}", Value("a\"b"), "\"a\"b\""},
      {"{{marshal .}}", Value("<b>&"), "\"\\u003cb\\u003e\\u0026\""},
      {"{{substring -1 3 .}}", Value("abcdef"), "abc"},
      {"{{substring 2 99 .}}", Value("abcdef"), "cdef"},
      {"{{substring 2 -1 .}}", Value("abcdef"), "cdef"},
      {"{{substring 1 3 .}}", Value("abcdef"), "bc"},
      {"{{substring 0 100 .}}", Value(std::string(40, 'a')), std::string(40, 'a')},
      {"{{substring 7 8 .}}", Value("abc"), "error"},
      {"{{substring -1 -1 .}}", Value("abc"), "error"},
      {"{{substring 2 1 .}}", Value("abc"), "error"},
      {"{{$m := splitprefix \".\" .}}{{$m._0}}+{{$m._1}}+{{len $m}}", Value("a.b"), "a+b+2"},
      {"{{$m := splitprefix \"_\" .}}{{$m._0}}", Value("abc"), "abc"},
      {"{{replace \",\" \"\" (replace \"|\" \" \" .)}}", Value("a|b,c"), "a bc"},
  };
  for (const auto& c : cases) {
    // Goes straight to the template library instead of this package's Render, so the wanted texts
    // have no leading line break.
    auto [out, err] = base::tmpl::Render("", c.text, c.data, CommonFuncs());
    // "error" is a marker here, so a case cannot use that word as its expected output.
    if (c.want == "error") {
      EXPECT_NE(err, nullptr) << c.text;
    } else {
      EXPECT_EQ(err, nullptr) << c.text << ": " << base::Text(err);
      EXPECT_EQ(out, c.want) << c.text;
    }
  }
}

}  // namespace
}  // namespace korvel::outputtemplates
