/*
 * Checks the rules template data source from its helpers up to a full read. Variables become typed
 * values, references such as ${env.x} are replaced by those values, #include: strings become
 * nested template calls, and the executed result must parse as JSON before it lands in the json
 * attribute. Table tests call the helpers directly, RulesTemplateRead drives ReadContext in
 * process, and the host suite sends a JSON configuration through the serving layer. The order of
 * that path matters: cycles are reported before expansion starts, and references are replaced
 * before includes are rewritten, so a variable's value can bring in an include.
 */
#include "pkg/providers/property/data_korvel_property_rules_template.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/context/context.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/property/fixtures_test.h"
#include "pkg/providers/property/rules_template_e2e_test.h"
#include "pkg/providers/property/rules_template_text.h"
#include "pkg/providers/property/vobo_errors.h"
#include "pkg/tools/tools.h"
#include "sdk/schema/test_helpers.h"

namespace providers::property {
namespace {

using TmplValue = base::tmpl::Value;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using ::testing::HasSubstr;

// The std::string wrap makes the + a string concatenation even if the macro expands to a plain
// literal, where adding two literals would not compile.
const std::string kTestdata = std::string(KORVEL_PROPERTY_TESTDATA) + "/rules_template";
// SHA-1 of the empty text: the identifier of every read of a template file.
constexpr const char* kEmptySHA1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";

// A file that cannot be opened gives an empty string and no error, so a lost expectation file
// shows up as a mismatch with the non-empty output it is compared to.
std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The value is passed as text whatever the type, as in a configuration: a number arrives as "2.50"
// and becomes a number only in convertToTypedMap.
AnyMap variable(const std::string& name, const std::string& type, const std::string& value) {
  return AnyMap{{"name", Any(name)}, {"type", Any(type)}, {"value", Any(value)}};
}

// Uses EXPECT because ASSERT macros cannot be used in a function that returns a value. After a
// failed conversion the test therefore goes on with whatever map came back.
variableMap typedOrFail(const AnyList& vars) {
  auto [m, err] = convertToTypedMap(vars);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return m;
}

// A scratch directory removed at the end of the test.
struct ScratchDir {
  // Absolute root of the scratch tree; tests also join names to it that were not written, to get
  // paths that do not exist.
  std::filesystem::path path;
  // The process id keeps test binaries that run side by side apart, and the test name does the
  // same for tests within one process. An object must be created while a test runs, since
  // current_test_info() is null otherwise. Two objects in one test would share the directory, and
  // the second would wipe the files of the first.
  ScratchDir() {
    path = std::filesystem::temp_directory_path() /
           ("korvel-rules-template-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a crashed run with the same process id may have left, so that a directory walk
    // does not meet stale files.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  // The error_code overload reports a failed removal through ec instead of throwing, because an
  // exception that leaves a destructor ends the process.
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  // Creates missing parent directories first, since ofstream does not, so "a/b/c.json" works on a
  // fresh directory. The stream is a temporary that closes at the end of its statement, which puts
  // the content on disk before the path is returned.
  std::string Write(const std::string& rel, const std::string& content) const {
    auto p = path / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << content;
    return p.string();
  }
};

// ---------------------------------------------------------------------------------------------
// Typed variables.

TEST(RulesTemplateVariables, TypesAndTheirTextForms) {
  // The number rows pin where the text form changes. 123456 has decimal exponent 5 and stays
  // plain, while 1234567 has exponent 6 and turns into 1.234567e+06 with its seven digits kept. At
  // the small end 0.0001, exponent -4, is still plain and 0.00000015 becomes 1.5e-07. Strings
  // carry their surrounding quotes, and a quote inside them stays unescaped.
  struct Case {
    const char* name;
    const char* type;
    const char* value;
    const char* text;  // the value's text form
  } cases[] = {
      {"bool true", "bool", "true", "true"},
      {"bool T", "bool", "T", "true"},
      {"bool 0", "bool", "0", "false"},
      {"number million in exponent form", "number", "1000000", "1e+06"},
      {"number trailing zero dropped", "number", "2.50", "2.5"},
      {"number plain", "number", "250", "250"},
      {"number small plain", "number", "0.0001", "0.0001"},
      {"number six digits plain", "number", "123456", "123456"},
      {"number seven digits exponent", "number", "1234567", "1.234567e+06"},
      {"number tiny exponent", "number", "0.00000015", "1.5e-07"},
      {"number with exponent", "number", "-1.5E3", "-1500"},
      {"string quoted", "string", "abc", "\"abc\""},
      {"string quote inside not escaped", "string", "a\"b", "\"a\"b\""},
      {"jsonBlock object as written", "jsonBlock", "{ \"a\" : 1 }", "{ \"a\" : 1 }"},
      {"jsonBlock array as written", "jsonBlock", "[1, 2]", "[1, 2]"},
      {"jsonBlock null", "jsonBlock", "null", "null"},
  };
  for (const auto& c : cases) {
    // A list of one element, so the map can be read under the fixed name "v".
    auto [vars, err] = convertToTypedMap({Any(variable("v", c.type, c.value))});
    // Has to be an ASSERT: with a failed conversion, at("v") below could throw on a map that lacks
    // the entry.
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    EXPECT_EQ(valueText(vars.at("v")), c.text) << c.name;
  }
}

// Pins both the whole message and the error kind. The messages for a bad type or a missing value
// end with the variable's name, as in ": n", which is why the name is looked at first; when the
// name itself is missing, there is nothing to append.
TEST(RulesTemplateVariables, ConversionFailures) {
  struct Case {
    const char* name;
    Any element;
    const char* text;
    // The sentinel that base::Is must find behind the detailed message. Callers can tell a wrong
    // type from a missing argument by it without comparing text.
    base::error kind;
  } cases[] = {
      {"bool yes", Any(variable("v", "bool", "yes")),
       "value must be of the specified type: value could not be represented as boolean: "
       "strconv.ParseBool: parsing \"yes\": invalid syntax",
       ::tf::ErrValueType},
      {"number abc", Any(variable("v", "number", "abc")),
       "value must be of the specified type: value could not be represented as number: "
       "strconv.ParseFloat: parsing \"abc\": invalid syntax",
       ::tf::ErrValueType},
      {"number out of range", Any(variable("v", "number", "1e400")),
       "value must be of the specified type: value could not be represented as number: "
       "strconv.ParseFloat: parsing \"1e400\": value out of range",
       ::tf::ErrValueType},
      {"jsonBlock number", Any(variable("v", "jsonBlock", "5")),
       "unmarshaling value: 'jsonBlock` argument is not a valid json object: v: 5",
       ErrUnmarshalingValue},
      {"jsonBlock text", Any(variable("v", "jsonBlock", "{x")),
       "unmarshaling value: 'jsonBlock` argument is not a valid json object: v: {x",
       ErrUnmarshalingValue},
      {"unknown type", Any(variable("v", "float", "1")), "unknown 'type' value: float",
       ErrUnknownVarType},
      {"not a map", Any("text"),
       "value must be of the specified type: unable to convert map entry to data object: text",
       ::tf::ErrValueType},
      {"name missing", Any(AnyMap{{"type", Any("string")}, {"value", Any("x")}}),
       "value not found: 'name' argument is required in variable definition",
       ::tf::ErrValueMissing},
      {"type not text", Any(AnyMap{{"name", Any("n")}, {"type", Any(1)}, {"value", Any("x")}}),
       "value must be of the specified type: 'type' argument should be a string: n",
       ::tf::ErrValueType},
      {"value missing", Any(AnyMap{{"name", Any("n")}, {"type", Any("string")}}),
       "value not found: 'value' argument is required in variable definition: n",
       ::tf::ErrValueMissing},
  };
  for (const auto& c : cases) {
    // The element goes in unwrapped from its table row, so a row can also hold something that is
    // no map at all, such as the plain text in "not a map".
    auto [vars, err] = convertToTypedMap({c.element});
    ASSERT_NE(err, nullptr) << c.name;
    EXPECT_EQ(err->Text(), c.text) << c.name;
    EXPECT_TRUE(base::Is(err, c.kind)) << c.name;
  }
}

TEST(RulesTemplateVariables, LaterElementOfTheSameNameWins) {
  // The two definitions differ in type as well as in value. The result 2 without quotes shows that
  // both come from the second one; the first would print as "1" with quotes.
  auto vars = typedOrFail({Any(variable("a", "string", "1")), Any(variable("a", "number", "2"))});
  EXPECT_EQ(valueText(vars.at("a")), "2");
}

TEST(RulesTemplateVariables, DefinitionsAndValuesFiles) {
  auto [vars, err] =
      getVarsFromFile(kTestdata + "/vars/definitions.json", kTestdata + "/vars/values.json");
  ASSERT_EQ(err, nullptr) << base::Text(err);
  // Gathering the text forms in one map makes a variable too many or too few fail the comparison
  // too, not just a wrong value.
  std::map<std::string, std::string> texts;
  for (const auto& [k, v] : vars) texts[k] = valueText(v);
  EXPECT_EQ(texts, (std::map<std::string, std::string>{
                       {"nothing", "null"},  // null default, not overridden
                       {"kept", "\"x\""},    // a null value keeps the default
                       {"count", "10"},      // numbers stay numbers
                       {"flag", "true"},     // overridden by the values file
                       {"obj", R"({"a":"\u003c\u0026\u003e","b":1})"},  // compact, sorted
                       {"list", R"([1,"two"])"},
                       {"overridden", "\"new\""},
                   }));
  // The text 10 or true does not tell which kind of value produced it, so the kinds are checked
  // separately.
  EXPECT_EQ(vars.at("count").kind(), TmplValue::Kind::Float);
  EXPECT_EQ(vars.at("flag").kind(), TmplValue::Kind::Bool);

  // Without a values file the defaults stand.
  auto [defaults, derr] = getVarsFromFile(kTestdata + "/vars/definitions.json", "");
  // An empty second path means that there is no values file; it is not opened as a file name, or
  // this call would fail.
  ASSERT_EQ(derr, nullptr);
  EXPECT_EQ(valueText(defaults.at("overridden")), "\"old\"");
}

// The definitions are handled before the values, so the rows about a bad values file pair it with
// valid definitions; otherwise the first file would produce the error. "[1]" is well-formed JSON,
// which separates the wrong-shape failure from the syntax failure of "{".
TEST(RulesTemplateVariables, FileFailures) {
  ScratchDir dir;
  std::string badJSON = dir.Write("bad.json", "{");
  std::string wrongShape = dir.Write("shape.json", R"({"definitions": []})");
  std::string list = dir.Write("list.json", "[1]");
  std::string defs = kTestdata + "/vars/definitions.json";
  struct Case {
    const char* name;
    std::string defs, values;
    base::error kind;
    // A prefix, because the rest of the message holds a path or details of the JSON value that was
    // met.
    const char* text;
  } cases[] = {
      {"missing definitions", (dir.path / "none.json").string(), "", ErrReadingFile,
       "reading file: open "},
      {"definitions not JSON", badJSON, "", ErrUnmarshalingValue,
       "unmarshaling value: unexpected end of JSON input"},
      {"definitions of the wrong shape", wrongShape, "", ErrUnmarshalingValue,
       "unmarshaling value: json: cannot unmarshal array"},
      {"missing values", defs, (dir.path / "none.json").string(), ErrReadingFile,
       "reading file: open "},
      {"values not an object", defs, list, ErrUnmarshalingValue,
       "unmarshaling value: json: cannot unmarshal array"},
  };
  for (const auto& c : cases) {
    auto [vars, err] = getVarsFromFile(c.defs, c.values);
    ASSERT_NE(err, nullptr) << c.name;
    EXPECT_TRUE(base::Is(err, c.kind)) << c.name;
    EXPECT_THAT(err->Text(), ::testing::StartsWith(c.text)) << c.name;
  }
}

// Runs the check once from each variable. The pair that refers to itself leaves the name out of
// the expected text, so the row holds whichever of the two the map yields first. The last row
// reaches c from a and twice from b: meeting a variable again on a separate branch is no cycle,
// only meeting one that is still being resolved.
TEST(RulesTemplateVariables, CycleCheck) {
  struct Case {
    const char* name;
    AnyList vars;
    const char* err;  // null: passes
  } cases[] = {
      {"self reference",
       {Any(variable("a", "string", "${env.a}"))},
       "hit cyclic dependency ending at \"a\""},
      {"two variables referring to each other",
       {Any(variable("a", "string", "x${env.b}")), Any(variable("b", "string", "${env.a}"))},
       "hit cyclic dependency ending at "},
      {"missing variable",
       {Any(variable("a", "string", "${env.nope}"))},
       "could not find variable \"nope\""},
      {"two referring to a third",
       {Any(variable("a", "string", "${env.c}")), Any(variable("b", "string", "${env.c}-${env.c}")),
        Any(variable("c", "number", "1"))},
       nullptr},
  };
  for (const auto& c : cases) {
    auto vars = typedOrFail(c.vars);
    base::error err;
    for (const auto& [name, v] : vars) {
      // The path starts with the variable whose text is resolved, so its own name already counts
      // as visited. For a = "${env.a}" the first reference found closes the cycle.
      std::vector<std::string> path{name};
      err = checkCircularDependency(valueText(v), path, vars).err;
      // Without the break, a later variable that resolves cleanly would overwrite the error with
      // null.
      if (err) break;
    }
    if (!c.err) {
      EXPECT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    } else {
      ASSERT_NE(err, nullptr) << c.name;
      EXPECT_THAT(err->Text(), ::testing::StartsWith(c.err)) << c.name;
    }
  }
  // The resolved text of a chain, with the outer quotes of the first value dropped.
  auto vars =
      typedOrFail({Any(variable("a", "string", "<${env.b}>")), Any(variable("b", "number", "2"))});
  std::vector<std::string> path{"a"};
  // The text of a is "<${env.b}>" with quotes. The reference gives way to the number's bare 2, and
  // the outer quotes go, which leaves <2>.
  EXPECT_EQ(checkCircularDependency(valueText(vars.at("a")), path, vars).value, "<2>");
}

TEST(RulesTemplateVariables, DoublingChainsEndWithAnError) {
  // Each variable refers to the next one twice: 2^40 copies if nothing stopped it.
  AnyList list;
  // Builds v0 to v39, where v0 holds ${env.v1}${env.v1} and v39 names v40 twice. No name recurs on
  // a path, so the cycle check alone does not end the expansion.
  for (int i = 0; i < 40; ++i) {
    // Appended step by step: GCC 12 at -O3 misreads `"literal" + std::to_string(n)` as an overflow.
    std::string name = "v";
    name += std::to_string(i);
    std::string ref = "${env.v";
    ref += std::to_string(i + 1);
    ref += "}";
    list.push_back(Any(variable(name, "string", ref + ref)));
  }
  // The last link holds 8 characters, so full expansion would need 8 * 2^40 = 2^43 characters. The
  // error has to come from a limit on the way, not from running out of memory.
  list.push_back(Any(variable("v40", "string", "xxxxxxxx")));
  auto vars = typedOrFail(list);
  std::vector<std::string> path{"v0"};
  auto [text, err] = checkCircularDependency(valueText(vars.at("v0")), path, vars);
  ASSERT_NE(err, nullptr);
  EXPECT_THAT(err->Text(), HasSubstr("exceeds"));
  // Expansion needs the limit as well, since evaluateVariables can be called without the cycle
  // check before it. Its errors also name the text being expanded, here "main".
  auto [expanded, eerr] = evaluateVariables("\"${env.v0}\"", vars, "main");
  ASSERT_NE(eerr, nullptr);
  EXPECT_THAT(eerr->Text(), ::testing::StartsWith("error replacing variable at \"main\": "));
}

// ---------------------------------------------------------------------------------------------
// Expansion.

TEST(RulesTemplateExpansion, References) {
  // One variable for each way a value can be inserted: quoted text, a number whose trailing zero
  // is dropped, a bool, a JSON object, a value with a reference of its own, and one that holds an
  // include directive.
  auto vars = typedOrFail({
      Any(variable("s", "string", "abc")),
      Any(variable("n", "number", "2.50")),
      Any(variable("b", "bool", "false")),
      Any(variable("j", "jsonBlock", "{\"k\": [1]}")),
      Any(variable("ref", "string", "${env.s}!")),
      Any(variable("inc", "string", "#include:x.json")),
  });
  // Set directly instead of through convertToTypedMap, so the value has no quotes of its own and a
  // whole reference to it yields a bare null.
  vars["nul"] = TmplValue("null");
  // A reference that fills a whole JSON string is replaced together with the quotes around it:
  // "${env.n}" becomes 2.5, and a string brings its own quotes back. Inside longer text the
  // surrounding quotes stay and the value loses its own, so "x-${env.s}-y" becomes "x-abc-y". In
  // the last row both forms meet: s and n share one string and give "abc2.5", while the lone n
  // becomes a number.
  struct Case {
    const char* name;
    const char* text;
    const char* want;
  } cases[] = {
      {"whole string keeps its quotes", R"({"a": "${env.s}"})", R"({"a": "abc"})"},
      {"embedded string without quotes", R"({"a": "x-${env.s}-y"})", R"({"a": "x-abc-y"})"},
      {"whole number is bare", R"({"a": "${env.n}"})", R"({"a": 2.5})"},
      {"whole bool", R"({"a": "${env.b}"})", R"({"a": false})"},
      {"whole jsonBlock inserts the object", R"({"a": "${env.j}"})", R"({"a": {"k": [1]}})"},
      {"whole null", R"({"a": "${env.nul}"})", R"({"a": null})"},
      {"value that refers to a variable", R"({"a": "${env.ref}"})", R"({"a": "abc!"})"},
      {"same reference everywhere", R"(["${env.s}", "${env.s}", "${env.s}x"])",
       R"(["abc", "abc", "abcx"])"},
      {"whole references before embedded ones", R"(["${env.s}${env.n}", "${env.n}"])",
       R"(["abc2.5", 2.5])"},
  };
  for (const auto& c : cases) {
    auto [out, err] = evaluateVariables(c.text, vars, "main");
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    EXPECT_EQ(out, c.want) << c.name;
  }

  // The third argument serves to name the text in the error, so a failure in a snippet points to
  // its path.
  auto [out, err] = evaluateVariables(R"({"a": "${env.missing}"})", vars, "rules/x.json");
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(),
            "error replacing variable at \"rules/x.json\": could not find variable \"missing\"");

  // Variables first, then include directives: a directive brought in by a value counts.
  auto [tmpl, terr] =
      stringToTemplate(R"({"c": ["${env.inc}", "#include:a b.json"]})", vars, "main");
  ASSERT_EQ(terr, nullptr) << base::Text(terr);
  // "${env.inc}" first becomes "#include:x.json" and is then rewritten like the directive beside
  // it. With the steps swapped, the one from the variable would stay an ordinary string. The dot
  // passes the current data on to the nested template, and a line break is added because the input
  // has none.
  EXPECT_EQ(tmpl, "{\"c\": [@+#template \"x.json\" .#+@, @+#template \"a b.json\" .#+@]}\n");
  // A text that ends with a line break keeps just that one.
  EXPECT_EQ(stringToTemplate("[]\n", vars, "main").value, "[]\n");
  // Even an empty text gets its line break.
  EXPECT_EQ(stringToTemplate("", vars, "main").value, "\n");
}

// The finders share one signature, so a single table can drive them through a function pointer. A
// "$" inside a name ends that attempt but not the search: in "${env.a$b}${env.c}" the second
// reference is still found. An include name runs to the next quote on the same line, yet its first
// character may itself be a quote.
TEST(RulesTemplateExpansion, Finders) {
  struct Case {
    const char* name;
    bool (*find)(std::string_view, variablePopulator::match&);
    const char* text;
    // The full matched text, including the quotes for the whole-reference and include finders,
    // since those are replaced too.
    const char* match;  // null: none
    const char* name_in;
  } cases[] = {
      {"reference", &findReference, "a${env.x}b", "${env.x}", "x"},
      {"reference name stops at $", &findReference, "${env.a$b}${env.c}", "${env.c}", "c"},
      {"empty name", &findReference, "${env.}", nullptr, nullptr},
      {"unterminated", &findReference, "${env.abc", nullptr, nullptr},
      {"whole needs quotes", &findWholeReference, "x${env.a}\"", nullptr, nullptr},
      {"whole", &findWholeReference, "[\"${env.a}\"]", "\"${env.a}\"", "a"},
      {"include", &findInclude, "[\"#include:a/b.json\", 1]", "\"#include:a/b.json\"", "a/b.json"},
      {"include stops at the first quote", &findInclude, "\"#include:a\"b\"", "\"#include:a\"",
       "a"},
      {"include name may start with a quote", &findInclude, "\"#include:\"x\"", "\"#include:\"x\"",
       "\"x"},
      {"include without line breaks", &findInclude, "\"#include:a\nb\"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    variablePopulator::match m;
    bool found = c.find(c.text, m);
    if (!c.match) {
      EXPECT_FALSE(found) << c.name;
      // A row without a match has no name to compare either, and m holds nothing meaningful then.
      continue;
    }
    ASSERT_TRUE(found) << c.name;
    // Position and length refer to the text that was searched. In "a${env.x}b" the match starts at
    // 1 and is 8 characters long.
    EXPECT_EQ(std::string(c.text).substr(m.pos, m.len), c.match) << c.name;
    EXPECT_EQ(m.name, c.name_in) << c.name;
  }
}

TEST(RulesTemplateExpansion, FlattenTemplate) {
  // The directory is written untidily to show that it is normalised: the double slash collapses,
  // "." disappears, "c/.." cancels out and the trailing slash goes, which leaves a/b.
  AnyMap block{{"template_data", Any("{}")}, {"template_dir", Any("a//b/./c/../")}};
  auto [in, err] = flattenTemplate({Any(block)});
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(in.data, "{}");
  EXPECT_EQ(in.dir, "a/b");

  // The same block twice is enough to be refused: the number of entries counts, not whether they
  // differ. The message prints them in map notation with the directory as configured, before it is
  // cleaned.
  auto [two, twoErr] = flattenTemplate({Any(block), Any(block)});
  ASSERT_NE(twoErr, nullptr);
  EXPECT_TRUE(base::Is(twoErr, ::tf::ErrValueType));
  EXPECT_THAT(twoErr->Text(),
              ::testing::StartsWith("value must be of the specified type: only single entry of "
                                    "template<template_data, template_dir> is allowed. Invalid "
                                    "template: [map[template_data:{} template_dir:a//b/./c/../] "));
  // The list of entries is closed by a bracket and one space, which the prefix check above does
  // not reach.
  EXPECT_THAT(twoErr->Text(), ::testing::EndsWith("] "));

  auto [none, noneErr] = flattenTemplate({Any(AnyMap{{"template_dir", Any("x")}})});
  ASSERT_NE(noneErr, nullptr);
  EXPECT_EQ(noneErr->Text(),
            "value not found: 'template_data' argument is required in template definition");
}

// dir is the cleaned parent, so a bare file name gives "." and a file in the root gives "/". ext
// starts at the last dot of the last path element: c.tar.gz gives .gz, and the dot in a.d/noext
// does not count. The last row shows that ext works on the path as given: "/.." cleans to "/",
// while its extension is the lone final dot.
TEST(RulesTemplateExpansion, PathsOfTheFileSystem) {
  struct Case {
    const char* path;
    const char* clean;
    const char* dir;
    const char* ext;
  } cases[] = {
      {"rules/main.json", "rules/main.json", "rules", ".json"},
      {"main.json", "main.json", ".", ".json"},
      {"/main.json", "/main.json", "/", ".json"},
      {"./a/../b//c.tar.gz", "b/c.tar.gz", "b", ".gz"},
      {"a.d/noext", "a.d/noext", "a.d", ""},
      {"../../x", "../../x", "../..", ""},
      {"", ".", ".", ""},
      {"/..", "/", "/", "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cleanPath(c.path), c.clean) << c.path;
    EXPECT_EQ(dirPath(c.path), c.dir) << c.path;
    EXPECT_EQ(extPath(c.path), c.ext) << c.path;
  }
}

TEST(RulesTemplateExpansion, ReindentKeepsTokensAndTrailingSpace) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"{\"a\" :[ 1.50, \"<&>\\u0041\" ],\"b\":{}, \"c\": [ ]}\n",
       "{\n  \"a\": [\n    1.50,\n    \"<&>\\u0041\"\n  ],\n  \"b\": {},\n  \"c\": []\n}\n"},
      {"  [1] \n\n", "[\n  1\n] \n\n"},
      {"true", "true"},
  };
  for (const auto& c : cases) {
    auto [out, err] = reindentJSON(c.in);
    ASSERT_EQ(err, nullptr) << c.in;
    EXPECT_EQ(out, c.want) << c.in;
  }
  auto [out, err] = reindentJSON("{\"a\": }\n");
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "invalid character '}' looking for beginning of value");
}

TEST(RulesTemplateExpansion, SnippetNamesAndSkips) {
  // The walk's state is carried from call to call: collectSnippet adds to snippets and returns an
  // error only when the walk should stop.
  snippetWalk w{.template_file = "rules/main.json",
                .dir = "rules",
                .log = base::log::Discard(),
                .snippets = {}};
  ScratchDir dir;
  fileInfo file;
  fileInfo folder{.is_dir = true};
  EXPECT_EQ(collectSnippet(w, "rules/main.json", &file, nullptr), nullptr);  // the template
  EXPECT_EQ(collectSnippet(w, "rules", &folder, nullptr), nullptr);          // a directory
  EXPECT_TRUE(w.snippets.empty());
  auto walkErr = base::New("lstat x: permission denied");
  // The info pointer is null when the walk reports an error, so the error must be handled before
  // the info is looked at. It comes back unchanged.
  EXPECT_EQ(collectSnippet(w, "x", nullptr, walkErr), walkErr);

  std::string json = dir.Write("a.json", "[1]");
  std::string text = dir.Write("b.json", "not json");
  // Snippet names are relative to this directory, so moving it to the scratch directory makes the
  // file there plain "a.json".
  w.dir = dir.path.string();
  EXPECT_EQ(collectSnippet(w, json, &file, nullptr), nullptr);
  // A file that is not JSON is skipped without an error. It shows up later, if at all, when a
  // template includes it and finds no such name.
  EXPECT_EQ(collectSnippet(w, text, &file, nullptr), nullptr);
  EXPECT_EQ(w.snippets, (std::map<std::string, std::string>{{"a.json", json}}));

  // Backslashes separate directory levels in a name as slashes do.
  std::string windows = dir.Write("sub\\c.json", "{}");
  EXPECT_EQ(collectSnippet(w, windows, &file, nullptr), nullptr);
  // On a POSIX system this is one file with a backslash in its name. The key is normalised, while
  // the stored path stays as it is on disk, or the file could not be opened later.
  EXPECT_EQ(w.snippets.at("sub/c.json"), windows);

  // Passes a file that does not exist together with valid info, as if it had vanished after the
  // walk listed it. Unlike bad content, a failed read is an error.
  auto missing = collectSnippet(w, (dir.path / "gone.json").string(), &file, nullptr);
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(base::Is(missing, ErrReadingFile));
  EXPECT_THAT(missing->Text(), HasSubstr(": no such file or directory"));
}

// The files are written out of order on purpose, so the order seen comes from walkPath and not
// from creation.
TEST(RulesTemplateExpansion, WalkVisitsTheTreeInLexicalOrder) {
  ScratchDir dir;
  dir.Write("b.json", "1");
  dir.Write("a/z.json", "1");
  dir.Write("a/b/c.json", "1");
  std::vector<std::string> seen;
  std::string root = dir.path.string();
  auto err = walkPath(root, [&](const std::string& path, const fileInfo* info, base::error e) {
    EXPECT_EQ(e, nullptr);
    // Cutting off the root makes the result independent of the temporary path. The root itself
    // becomes an empty string, which the directory mark turns into "/".
    seen.push_back(path.substr(root.size()) + (info && info->is_dir ? "/" : ""));
    // A null error tells the walk to go on.
    return base::error();
  });
  EXPECT_EQ(err, nullptr);
  // A directory comes before its contents, and its whole subtree before the next sibling:
  // /a/b/c.json precedes /a/z.json, and /b.json is last.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"/", "/a/", "/a/b/", "/a/b/c.json", "/a/z.json", "/b.json"}));
  // A missing root is still handed to the callback, and what the callback returns becomes the
  // result of the walk.
  auto gone = walkPath(root + "/none",
                       [](const std::string&, const fileInfo*, base::error e) { return e; });
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->Text(), "lstat " + root + "/none: no such file or directory");
}

TEST(RulesTemplateExpansion, FilesThatAreNotPlainAreRefused) {
  ScratchDir dir;
  std::string fifo = (dir.path / "pipe.json").string();
  // Opening a pipe for reading normally blocks until a writer appears, and none does here. If
  // readFile lost its guard, the test would hang instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto [content, err] = readFile(fifo);  // must not wait for a writer
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "read " + fifo + ": not a regular file");
  // A directory is refused as well, but with a message of its own.
  auto [dirContent, dirErr] = readFile(dir.path.string());
  ASSERT_NE(dirErr, nullptr);
  EXPECT_EQ(dirErr->Text(), "read " + dir.path.string() + ": is a directory");
}

// ---------------------------------------------------------------------------------------------
// The whole read, in process.

class RulesTemplateRead : public ::testing::Test {
 protected:
  // Copies of what a read left behind, because the resource and its data are gone once Read
  // returns.
  struct Outcome {
    std::string json;
    std::string id;
    sdk::diag::Diagnostics diags;
  };
  // Builds the resource data from a raw configuration map and calls ReadContext directly, with no
  // host between. A configuration the schema helper refuses is recorded as a failure and gives an
  // empty Outcome.
  Outcome Read(const AnyMap& config) {
    Outcome out;
    auto r = dataSourcePropertyRulesTemplate();
    auto [d, err] = sdk::schema::TestResourceDataRaw(*r, config);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    if (err) return out;
    // An unprefixed testing:: means a namespace nearer than the global one here, so GoogleTest's
    // own names need the leading ::.
    out.diags = r->ReadContext(base::Background(), d.get(), std::any(testing::NewMeta(api)));
    out.json = d->Get("json").StringValue();
    out.id = d->Id();
    return out;
  }
  // For configurations that must fail with exactly one diagnostic. The check is an EXPECT and does
  // not stop the function, so the empty case is handled before the first element is read.
  std::string ReadError(const AnyMap& config) {
    auto out = Read(config);
    EXPECT_EQ(out.diags.size(), 1u) << sdk::diag::Diagnostics(out.diags).ErrorText();
    return out.diags.empty() ? "" : out.diags[0].Summary;
  }
  // Shared by both worked examples, which must reach the same expected file from a template file
  // and from inline data.
  static AnyList workedVariables() {
    return {Any(variable("secure", "bool", "true")), Any(variable("label", "string", "primary")),
            Any(variable("limit", "number", "250"))};
  }

  // GoogleTest builds a new fixture object for each test, so replies and recorded requests do not
  // carry over.
  session::testing::FakeAPI api;
};

TEST_F(RulesTemplateRead, WorkedExampleFromATemplateFile) {
  std::string file = kTestdata + "/worked/rules/main.json";
  auto out = Read({{"template_file", Any(file)}, {"variables", Any(workedVariables())}});
  ASSERT_FALSE(out.diags.HasError()) << out.diags.ErrorText();
  // Compared as exact text, so indentation and the final line break count.
  EXPECT_EQ(out.json, readAll(kTestdata + "/worked/expected.json"));
  EXPECT_EQ(out.id, kEmptySHA1);
}

TEST_F(RulesTemplateRead, WorkedExampleFromTemplateData) {
  std::string data = readAll(kTestdata + "/worked/rules/main.json");
  // Inline data has no location of its own, so the directory tells where its snippets are found.
  AnyMap block{{"template_data", Any(data)}, {"template_dir", Any(kTestdata + "/worked/rules/")}};
  auto out = Read({{"template", Any(AnyList{Any(block)})}, {"variables", Any(workedVariables())}});
  ASSERT_FALSE(out.diags.HasError()) << out.diags.ErrorText();
  EXPECT_EQ(out.json, readAll(kTestdata + "/worked/expected.json"));
  // The identifier is computed from the template text as configured, not from the result, so a
  // change of variables alone leaves it the same.
  EXPECT_EQ(out.id, tools::GetSHAString(data));
  EXPECT_NE(out.id, kEmptySHA1);
}

// The value <&> must come out unescaped, both in the leaf included directly and in the one that
// arrives through the middle snippet.
TEST_F(RulesTemplateRead, SnippetsIncludeEachOtherFromSubdirectories) {
  AnyMap vars{{"name", Any("name")}, {"type", Any("string")}, {"value", Any("<&>")}};
  auto out = Read({{"template_file", Any(kTestdata + "/mixed/main.json")},
                   {"variables", Any(AnyList{Any(vars)})}});
  ASSERT_FALSE(out.diags.HasError()) << out.diags.ErrorText();
  EXPECT_EQ(out.json,
            "[\n  {\n    \"leaf\": \"<&>\"\n  },\n  {\n    \"middle\": {\n      \"leaf\": "
            "\"<&>\"\n    }\n  }\n]\n");
}

// The recursion is stopped by a depth limit while the template runs, not found beforehand like a
// variable cycle. The message names loop.json and not main, because the call that goes too deep
// sits inside the snippet.
TEST_F(RulesTemplateRead, SelfIncludingSnippetEndsWithAnError) {
  AnyMap block{{"template_data", Any("[\"#include:loop.json\"]")},
               {"template_dir", Any(kTestdata + "/loop")}};
  std::string err = ReadError({{"template", Any(AnyList{Any(block)})}});
  EXPECT_THAT(err, HasSubstr("exceeded maximum template depth"));
  EXPECT_THAT(err, ::testing::StartsWith("template: loop.json:1:"));
}

TEST_F(RulesTemplateRead, Failures) {
  ScratchDir dir;
  std::string data = "{\"a\": \"${env.x}\"}";
  // Wraps text and directory into the one-element list that the template argument expects.
  auto templ = [&](const std::string& text, const std::string& folder) {
    return Any(AnyList{Any(AnyMap{{"template_data", Any(text)}, {"template_dir", Any(folder)}})});
  };
  std::string folder = dir.path.string();
  // Exists but is no valid JSON, so it is left out of the snippets, and including it fails just
  // like including a file that is not there.
  dir.Write("notjson.json", "{");
  // Positions in the messages are offsets from 0 in the rewritten text. In [@+#template
  // "none.json" .#+@] the quoted name begins at 13, hence main:1:13; in [@+#.nokey#+@] the key
  // begins at 4. A template file must be valid JSON as written, whereas inline data is judged by
  // its result. In the last row the unquoted reference to an empty string leaves no text but the
  // line break, which is no JSON value.
  struct Case {
    const char* name;
    AnyMap config;
    std::string want;  // prefix of the one error summary
  } cases[] = {
      {"variable cycle",
       {{"template", templ(data, folder)},
        {"variables", Any(AnyList{Any(variable("x", "string", "${env.y}")),
                                  Any(variable("y", "string", "${env.x}"))})}},
       "hit cyclic dependency ending at "},
      {"missing variable in template data",
       {{"template", templ(data, folder)}},
       "error replacing variable at \"main\": could not find variable \"x\""},
      {"template file that is not JSON as written",
       {{"template_file", Any(kTestdata + "/bad/main.json")}},
       "snippets file should be with .json extension and valid json data. Invalid file: "},
      {"template file with another extension",
       {{"template_file", Any(kTestdata + "/bad/main.txt")}},
       "snippets file should be with .json extension and valid json data. Invalid file: " +
           kTestdata + "/bad/main.txt "},
      {"missing template file",
       {{"template_file", Any(folder + "/none.json")}},
       "stat " + folder + "/none.json: no such file or directory"},
      {"missing snippet directory",
       {{"template", templ("{}", folder + "/none")}},
       "stat " + folder + "/none: no such file or directory"},
      {"include of a file that is not JSON",
       {{"template", templ("[\"#include:notjson.json\"]", folder)}},
       "template: main:1:13: executing \"main\" at <{{template \"notjson.json\" .}}>: template "
       "\"notjson.json\" not defined"},
      {"include of nothing",
       {{"template", templ("[\"#include:none.json\"]", folder)}},
       "template: main:1:13: executing \"main\" at <{{template \"none.json\" .}}>: template "
       "\"none.json\" not defined"},
      {"output not JSON",
       {{"template", templ("{\"a\": 1} x", folder)}},
       "invalid JSON result: invalid character 'x' after top-level value"},
      {"missing key",
       {{"template", templ("[@+#.nokey#+@]", folder)}},
       "template: main:1:4: executing \"main\" at <.nokey>: map has no entry for key \"nokey\""},
      {"template that does not parse",
       {{"template", templ("[@+#if#+@]", folder)}},
       "template: main:1: missing value for if"},
      {"empty expansion",
       {{"template", templ("${env.e}", folder)},
        {"variables", Any(AnyList{Any(variable("e", "string", ""))})}},
       "invalid JSON result: unexpected end of JSON input"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(ReadError(c.config), ::testing::StartsWith(c.want)) << c.name;
  }
}

TEST_F(RulesTemplateRead, VariablesFromFiles) {
  // The template gets its own subdirectory t, which is also where its snippets are looked for.
  ScratchDir dir;
  std::string main = dir.Write("t/main.json", R"({"a": "${env.obj}", "b": "${env.nothing}",
"c": "${env.overridden}", "d": "${env.count}"})");
  auto out = Read({{"template_file", Any(main)},
                   {"var_definition_file", Any(kTestdata + "/vars/definitions.json")},
                   {"var_values_file", Any(kTestdata + "/vars/values.json")}});
  ASSERT_FALSE(out.diags.HasError()) << out.diags.ErrorText();
  // obj was turned into text with < & > escaped when the files were read, and reindenting keeps
  // tokens as they are, so the escapes reach the output. nothing and count go in bare although the
  // template quotes their references.
  EXPECT_EQ(out.json,
            "{\n  \"a\": {\n    \"a\": \"\\u003c\\u0026\\u003e\",\n    \"b\": 1\n  },\n  \"b\": "
            "null,\n  \"c\": \"new\",\n  \"d\": 10\n}\n");
}

// A wrong word and a value that is not text get different messages, so the validator has to check
// the kind before it compares.
TEST(RulesTemplateSchema, VariableTypeValidator) {
  EXPECT_TRUE(validateVariableType(Any("jsonBlock"), {}).empty());
  auto bad = validateVariableType(Any("float"), {});
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(bad[0].Summary,
            "'type' has invalid value: should be 'bool', 'number', 'string' or 'jsonBlock'");
  auto notText = validateVariableType(Any(3), {});
  ASSERT_EQ(notText.size(), 1u);
  EXPECT_EQ(notText[0].Summary, "value is not a string: 3");
}

// ---------------------------------------------------------------------------------------------
// Served in process and through the test host.

constexpr char kRulesTemplate[] = "korvel_property_rules_template";

// The data source name is a template argument, which is why it is a named array with static
// storage: a string literal is not allowed there.
class RulesTemplateHost : public testing::RulesHostSuite<kRulesTemplate> {};

TEST_P(RulesTemplateHost, WorkedExampleAndItsFailures) {
  auto ds = dataSourcePropertyRulesTemplate();
  nlohmann::json vars = nlohmann::json::array({
      {{"name", "secure"}, {"type", "bool"}, {"value", "true"}},
      {{"name", "label"}, {"value", "primary"}},  // type left out: "string"
      {{"name", "limit"}, {"type", "number"}, {"value", "250"}},
  });
  nlohmann::json config = {{"template_file", kTestdata + "/worked/rules/main.json"},
                           {"variables", vars}};
  auto r = host().Read(*ds, kRulesTemplate, config.dump());
  ASSERT_TRUE(testing::RulesHost::Errors(r.diags).empty())
      << sdk::schema::testing::DiagText(r.diags);
  // Must equal the same expected file as the in-process reads, so passing through the host may not
  // alter the text.
  EXPECT_EQ(r.state["json"], readAll(kTestdata + "/worked/expected.json"));
  EXPECT_EQ(r.state["id"], kEmptySHA1);

  nlohmann::json loop = {
      {"template",
       {{{"template_data", "[\"#include:loop.json\"]"}, {"template_dir", kTestdata + "/loop"}}}}};
  // ReadError returns a pair of summary and detail; the message under test is in the summary.
  EXPECT_THAT(ReadError(*ds, loop.dump()).first, HasSubstr("exceeded maximum template depth"));

  // Both variables go without a type, and limit holds a reference instead of its number, which
  // closes the loop label, limit, label.
  nlohmann::json cycle = {
      {"template_file", kTestdata + "/worked/rules/main.json"},
      {"variables", nlohmann::json::array({{{"name", "label"}, {"value", "${env.limit}"}},
                                           {{"name", "limit"}, {"value", "${env.label}"}}})}};
  EXPECT_THAT(ReadError(*ds, cycle.dump()).first,
              ::testing::StartsWith("hit cyclic dependency ending at "));

  nlohmann::json badType = {{"template_file", kTestdata + "/worked/rules/main.json"},
                            {"variables", {{{"name", "a"}, {"type", "float"}, {"value", "1"}}}}};
  // The text is the validator's and not the "unknown 'type' value" of convertToTypedMap, which
  // shows that the schema refuses the type before the read begins.
  EXPECT_EQ(ReadError(*ds, badType.dump()).first,
            "'type' has invalid value: should be 'bool', 'number', 'string' or 'jsonBlock'");
}

// Runs the suite once per serving mode. Without an instantiation GoogleTest would not run the
// TEST_P body at all.
INSTANTIATE_TEST_SUITE_P(Serving, RulesTemplateHost, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property
