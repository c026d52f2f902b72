/*
 * Drives the template engine through its public interface and compares output and error texts with
 * literal expectations. Tables of small templates go through runCases, which parses and executes
 * each one in a fresh Set with the functions of testFuncs, against the record from sample, an
 * absent value or a JSON document. Tests of delimiters, options, limits and threads build their
 * Sets by hand, because there the configuration or the order of Parse calls matters. Values made
 * with Value::Of are views, so the tests keep the data in local variables while they use them.
 */
#include "base/template/template.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/json/json.h"

namespace tt {

struct Inner {
  std::string Name;
  int64_t Count = 0;
};
// Each pair ties a C++ member to its JSON name. Templates use the member name, as in {{.Name}},
// while ToJSON writes the quoted one, as in "name":"one".
KORVEL_JSON_RECORD(Inner, (Name, "name"), (Count, "count"))

struct Base {
  std::string ID;
};
KORVEL_JSON_RECORD(Base, (ID, "id"))

struct Outer {
  // Registered below with embed, so its ID is reachable both as .ID and as .B.ID, and ToJSON
  // writes "id" directly into the outer object instead of nesting it under "b".
  Base B;
  std::string Title;
  std::vector<Inner> Items;
  std::optional<Inner> Opt;
  std::shared_ptr<Inner> Ptr;
  std::map<std::string, int64_t> Tags;
  // Absent and empty differ here: an absent optional list prints <nil> and makes range fail,
  // whereas an empty list prints [] and sends range to its else branch.
  std::optional<std::vector<std::string>> MaybeList;
  std::vector<std::string> Words;
  bool Flag = false;
  double Ratio = 0;
  uint32_t Small = 0;
  std::optional<std::string> OptText;
};
KORVEL_JSON_RECORD(Outer, (B, "b", embed), (Title, "title"), (Items, "items"), (Opt, "opt"),
                   (Ptr, "ptr"), (Tags, "tags"), (MaybeList, "maybeList"), (Words, "words"),
                   (Flag, "flag"), (Ratio, "ratio"), (Small, "small"), (OptText, "optText"))

// Records that the security and network-list outputs read (shapes only).
struct Condition {
  std::string Type;
};
KORVEL_JSON_RECORD(Condition, (Type, "type"))
struct ConditionException {
  std::vector<Condition> Conditions;
  std::optional<Condition> Exception;
};
KORVEL_JSON_RECORD(ConditionException, (Conditions, "conditions"), (Exception, "exception"))
struct Rule {
  int64_t ID = 0;
  std::string Action;
  // The tt:: qualifier is needed because the member has the same name as its type. Unqualified,
  // the name would mean two things within the class, which compilers may reject.
  std::optional<tt::ConditionException> ConditionException;
};
KORVEL_JSON_RECORD(Rule, (ID, "id"), (Action, "action"),
                   (ConditionException, "conditionException", omitempty))
struct RulesResponse {
  std::vector<Rule> Rules;
};
KORVEL_JSON_RECORD(RulesResponse, (Rules, "ruleActions"))

struct NetworkList {
  std::string Name;
  std::string UniqueID;
  std::string Type;
  int64_t ElementCount = 0;
  int64_t SyncPoint = 0;
  bool ReadOnly = false;
};
KORVEL_JSON_RECORD(NetworkList, (Name, "name"), (UniqueID, "uniqueId"), (Type, "type"),
                   (ElementCount, "elementCount"), (SyncPoint, "syncPoint"), (ReadOnly, "readOnly"))
struct NetworkListsResponse {
  std::vector<NetworkList> NetworkLists;
};
KORVEL_JSON_RECORD(NetworkListsResponse, (NetworkLists, "networkLists"))

}  // namespace tt

namespace {

using base::tmpl::Func;
using base::tmpl::FuncMap;
using base::tmpl::Set;
using base::tmpl::Value;

// Ptr, MaybeList and OptText stay unset and supply the nil cases of the tables. Changing a value
// here changes expected outputs in several tests, including the byte length of Title (4) and the
// sums of what range prints over Items.
tt::Outer sample() {
  tt::Outer o;
  o.B.ID = "b-1";
  o.Title = "T<&>";
  o.Items = {{"one", 1}, {"two", 2}, {"three", 3}};
  o.Opt = tt::Inner{"opt", 7};
  // Given in reverse order, though std::map stores the keys sorted; the tables expect alpha before
  // zeta both when printing and in range.
  o.Tags = {{"zeta", 26}, {"alpha", 1}};
  o.Words = {"a", "b"};
  o.Flag = true;
  o.Ratio = 0.5;
  // An unsigned member, so comparisons with template literals, which are signed, exercise the
  // mixed int and uint path.
  o.Small = 3;
  return o;
}

FuncMap testFuncs() {
  FuncMap f;
  // ToText refuses a value that is not text, and its error is passed on unchanged; {{upper 1}}
  // therefore ends with "expected string; got int" after the engine's "error calling upper: "
  // prefix.
  f["upper"] = [](std::span<const Value> a) -> base::Result<Value> {
    if (a.size() != 1) return {Value(), base::New("want 1 argument")};
    auto [s, err] = a[0].ToText();
    if (err) return {Value(), err};
    // The cast keeps bytes above 127 from reaching toupper as negative numbers, for which its
    // behaviour is undefined.
    for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return {Value(s), nullptr};
  };
  f["fail"] = [](std::span<const Value>) -> base::Result<Value> {
    return {Value(), base::New("boom")};
  };
  // Owned moves the record into shared storage that the Value keeps alive. A view made with
  // Value::Of would refer to a temporary that is gone before the template reads .Name or .Count.
  f["inner"] = [](std::span<const Value>) -> base::Result<Value> {
    return {Value::Owned(tt::Inner{"made", 42}), nullptr};
  };
  // Returns its arguments as a list, whatever their number, so that templates can build a list of
  // mixed kinds for range and printf.
  f["pair"] = [](std::span<const Value> a) -> base::Result<Value> {
    Value::ListType l(a.begin(), a.end());
    return {Value::List(std::move(l)), nullptr};
  };
  // Throws instead of returning an error. The engine has to catch this and turn it into "error
  // calling thrower: thrown", because Execute reports failures through its result and does not let
  // exceptions out.
  f["thrower"] = [](std::span<const Value>) -> base::Result<Value> {
    throw std::runtime_error("thrown");
  };
  return f;
}

// One row of a table. A non-null err makes the row expect a failure, and want is then ignored.
struct Case {
  const char* name;
  const char* text;
  const char* want;           // output when err is null
  const char* err = nullptr;  // substring of the failure text
};

// Parse and Execute share one error variable, so a row may expect a failure from either stage, and
// execution is skipped when parsing failed. An ASSERT that fails returns from this function, which
// drops the remaining rows of the table; an EXPECT lets them run.
void runCases(const std::vector<Case>& cases, const Value& data) {
  for (const auto& c : cases) {
    // A new Set for each row keeps templates defined by one row out of the next. Funcs has to come
    // before Parse, since unknown function names are rejected while parsing.
    Set set;
    set.Funcs(testFuncs());
    std::string out;
    base::error err = set.Parse("t", c.text);
    if (!err) err = set.Execute("t", data, out);
    if (c.err) {
      ASSERT_NE(err, nullptr) << c.name << ": expected failure, got output " << out;
      EXPECT_NE(err->Text().find(c.err), std::string::npos)
          << c.name << ": error text " << err->Text();
    } else {
      ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
      EXPECT_EQ(out, c.want) << c.name;
    }
  }
}

// Covers how a value is reached and how it prints. A nil pointer may be printed but not looked
// into: {{.Ptr}} gives <nil>, {{.Ptr.Name}} is an error. A missing map key is no error by default
// and gives <no value>.
TEST(Template, FieldsPrintingAndPointers) {
  tt::Outer o = sample();
  // In the numbers row a character constant prints as its code, so 'a' gives 97, and a float
  // switches to exponent form when it is large: 1e3 prints 1000 but 1e7 prints 1e+07. In the
  // strings row the quoted text has its \t decoded, while the raw text keeps its backslash.
  runCases(
      {
          {"text only", "plain {text}", "plain {text}"},
          {"field", "{{.Title}}", "T<&>"},
          {"promoted field of embedded record", "{{.ID}}", "b-1"},
          {"embedded record itself", "{{.B.ID}}", "b-1"},
          {"chain through optional", "{{.Opt.Name}}:{{.Opt.Count}}", "opt:7"},
          {"list of records", "{{.Items}}", "[{one 1} {two 2} {three 3}]"},
          {"map sorted", "{{.Tags}}", "map[alpha:1 zeta:26]"},
          {"map key as field", "{{.Tags.zeta}}", "26"},
          {"missing map key", "{{.Tags.nope}}", "<no value>"},
          {"record", "{{.Opt}}", "{opt 7}"},
          {"nil pointer prints nil", "{{.Ptr}}", "<nil>"},
          {"absent optional list", "{{.MaybeList}}", "<nil>"},
          {"bool and float", "{{.Flag}} {{.Ratio}} {{.Small}}", "true 0.5 3"},
          {"dot", "{{.Words}}", "[a b]"},
          {"numbers", "{{1}} {{-2}} {{1.5}} {{1e3}} {{0x10}} {{'a'}} {{1e7}}",
           "1 -2 1.5 1000 16 97 1e+07"},
          {"strings", "{{\"a\\tb\"}}|{{`raw\\n`}}", "a\tb|raw\\n"},
          {"parenthesised chain", "{{(index .Items 1).Name}}", "two"},
          {"variable chain", "{{$o := .Opt}}{{$o.Name}}", "opt"},
          {"root variable", "{{with .Opt}}{{$.Title}}{{end}}", "T<&>"},
          {"nil pointer field", "{{.Ptr.Name}}", "", "nil pointer evaluating *Inner.Name"},
          {"unknown field", "{{.Nope}}", "", "can't evaluate field Nope in type Outer"},
          {"field of text", "{{.Title.X}}", "", "can't evaluate field X in type string"},
          {"field with arguments", "{{.Title 1}}", "",
           "Title has arguments but cannot be invoked as function"},
          {"nil is not a command", "{{nil}}", "", "nil is not a command"},
          {"constant with argument", "{{1 2}}", "", "can't give argument to non-function 1"},
      },
      Value::Of(o));
}

TEST(Template, ErrorContextNamesTemplateLineAndNode) {
  tt::Outer o = sample();
  Set set;
  // The expected position is 2:4 because lines count from 1 and columns from 0: on the second line
  // two spaces and two braces take columns 0 to 3, and .Nope starts at 4.
  ASSERT_EQ(set.Parse("t", "line one\n  {{.Nope}}"), nullptr);
  std::string out;
  auto err = set.Execute("t", Value::Of(o), out);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(),
            "template: t:2:4: executing \"t\" at <.Nope>: can't evaluate field Nope in type Outer");
  // Text written before the failure stays in out, including the two spaces ahead of the failing
  // action.
  EXPECT_EQ(out, "line one\n  ");
  EXPECT_NE(base::As<base::tmpl::ExecError>(err), nullptr);
}

// Covers branching, loops and variable scope. A missing map key and a nil list behave differently
// in range: the first runs the else branch, the second fails with "range can't iterate over
// <nil>".
TEST(Template, ControlStructures) {
  tt::Outer o = sample();
  // Assignment and declaration differ in scope. With $x = 2 inside the if, the outer variable
  // changes, so the row prints $y as 3 and then $x as 2, giving "32". With $x := 9 inside the
  // with, a new variable hides the outer one until end, giving "91".
  runCases(
      {
          {"if true", "{{if .Flag}}yes{{end}}", "yes"},
          {"if else", "{{if .Ptr}}yes{{else}}no{{end}}", "no"},
          {"else if chain", "{{if eq .Small 1}}a{{else if eq .Small 3}}c{{else}}z{{end}}", "c"},
          {"with sets dot", "{{with .Opt}}{{.Name}}{{end}}", "opt"},
          {"with else", "{{with .Ptr}}{{.Name}}{{else}}none{{end}}", "none"},
          {"else with chain", "{{with .Ptr}}p{{else with .Opt}}{{.Count}}{{end}}", "7"},
          {"empty text is false", "{{if .OptText}}x{{else}}empty{{end}}", "empty"},
          {"record is true", "{{if .B}}rec{{end}}", "rec"},
          {"range with index", "{{range $i, $e := .Items}}{{if $i}},{{end}}{{$i}}={{.Name}}{{end}}",
           "0=one,1=two,2=three"},
          {"range one variable is element", "{{range $e := .Words}}<{{$e}}>{{end}}", "<a><b>"},
          {"range map sorted keys", "{{range $k, $v := .Tags}}{{$k}}:{{$v}} {{end}}",
           "alpha:1 zeta:26 "},
          {"range empty list else", "{{range slice .Words 0 0}}x{{else}}none{{end}}", "none"},
          {"range missing key runs nothing", "{{range .Tags.nope}}x{{else}}else{{end}}", "else"},
          {"range nil list fails", "{{range .MaybeList}}x{{end}}", "",
           "range can't iterate over <nil>"},
          {"range over int", "{{range 3}}{{.}}{{end}}", "012"},
          {"break", "{{range .Items}}{{if eq .Count 2}}{{break}}{{end}}{{.Name}}{{end}}", "one"},
          {"continue", "{{range .Items}}{{if eq .Count 2}}{{continue}}{{end}}{{.Name}}{{end}}",
           "onethree"},
          {"range over record fails", "{{range .Opt}}{{end}}", "",
           "range can't iterate over {opt 7}"},
          {"variables in scope", "{{$x := 1}}{{if true}}{{$x = 2}}{{$y := 3}}{{$y}}{{end}}{{$x}}",
           "32"},
          {"assignment in range",
           "{{$last := \"\"}}{{range .Items}}{{$last = .Name}}{{end}}{{$last}}", "three"},
          {"inner variable hides outer", "{{$x := 1}}{{with .Opt}}{{$x := 9}}{{$x}}{{end}}{{$x}}",
           "91"},
          {"pipeline passes value last", "{{.Title | printf \"%s!\"}}", "T<&>!"},
          {"pipeline to custom function", "{{\"ab\" | upper}}", "AB"},
          {"declaration prints nothing", "{{$x := .Title}}", ""},
      },
      Value::Of(o));
}

// Covers the built-in functions and the wrapping of errors from supplied ones. The short-circuit
// rows pass (fail) as a later argument, so they succeed only if and / or leave that argument
// unevaluated once the result is known.
TEST(Template, BuiltinFunctions) {
  tt::Outer o = sample();
  // eq compares its first argument with each of the others, so {{eq 3 1 2 3}} is true. print puts
  // a space between two operands when neither is text, which makes 1 2 "a" "b" 3 into "1 2ab3".
  // {{lt -1 .Small}} needs a check of the sign, since -1 converted to unsigned would be larger
  // than 3. index on a typed map gives the zero value for a missing key, hence "26 0", where field
  // access gives <no value>.
  runCases(
      {
          {"and returns first empty", "{{and 1 0 2}}", "0"},
          {"and returns last", "{{and 1 2}}", "2"},
          {"or returns first non-empty", "{{or \"\" .Ptr \"x\" \"y\"}}", "x"},
          {"or returns last", "{{or 0 \"\"}}", ""},
          {"and short-circuits", "{{and false (fail)}}", "false"},
          {"or short-circuits", "{{or true (fail)}}", "true"},
          {"or in if", "{{if or .Ptr .Opt}}some{{end}}", "some"},
          {"not", "{{not .Flag}} {{not 0}}", "false true"},
          {"eq several", "{{eq 3 1 2 3}} {{eq \"a\" \"b\"}}", "true false"},
          {"eq int and uint", "{{eq .Small 3}}", "true"},
          {"eq nil", "{{eq .Ptr nil}} {{eq .Opt nil}}", "true false"},
          {"eq through optional", "{{eq .Opt.Name \"opt\"}}", "true"},
          {"eq missing key", "{{eq .Tags.nope \"x\"}}", "false"},
          {"eq incompatible", "{{eq 1 1.5}}", "", "incompatible types for comparison"},
          {"eq lists", "{{eq .Words .Words}}", "", "non-comparable types"},
          {"ne lt le gt ge", "{{ne 1 2}} {{lt 1 2}} {{le 2 2}} {{gt \"b\" \"a\"}} {{ge 1.5 2.5}}",
           "true true true true false"},
          {"lt negative int and uint", "{{lt -1 .Small}}", "true"},
          {"lt bool", "{{lt true false}}", "", "invalid type for comparison"},
          {"len", "{{len .Items}} {{len .Title}} {{len .Tags}} {{len .Words}}", "3 4 2 2"},
          {"len of nil", "{{len .Ptr}}", "", "error calling len: len of nil pointer"},
          {"len of int", "{{len 3}}", "", "len of type int"},
          {"index list", "{{index .Words 1}}", "b"},
          {"index map", "{{index .Tags \"zeta\"}} {{index .Tags \"none\"}}", "26 0"},
          {"index nested", "{{(index .Items 2).Name}}", "three"},
          {"index out of range", "{{index .Words 5}}", "", "index out of range: 5"},
          {"index string", "{{index \"abc\" 1}}", "98"},
          {"slice", "{{slice .Words 1}} {{slice \"hello\" 1 3}} {{slice .Words 0 0}}", "[b] el []"},
          {"slice bad", "{{slice \"ab\" 2 1}}", "", "invalid slice index: 2 > 1"},
          {"print", "{{print 1 2 \"a\" \"b\" 3}}", "1 2ab3"},
          {"print nil and missing", "{{print .Ptr .Tags.nope}}", "<nil> <nil>"},
          {"println", "{{println 1 \"a\"}}", "1 a\n"},
          {"printf", "{{printf \"%d-%s-%q-%v-%5.2f\" 7 \"x\" \"y\" .Words 3.14159}}",
           "7-x-\"y\"-[a b]- 3.14"},
          {"printf record", "{{printf \"%v\" .Opt}}", "{opt 7}"},
          {"printf verbs reach elements", "{{printf \"%d\" (pair 1 2)}}", "[1 2]"},
          {"printf verbs reach map keys too", "{{printf \"%d\" .Tags}}",
           "map[%!d(string=alpha):1 %!d(string=zeta):26]"},
          {"wrong arity", "{{not 1 2}}", "", "wrong number of args for not: want 1 got 2"},
          {"custom function", "{{upper .Title}}", "T<&>"},
          {"custom failure", "{{fail}}", "", "error calling fail: boom"},
          {"custom throw becomes error", "{{thrower}}", "", "error calling thrower: thrown"},
          {"owned result", "{{(inner).Name}} {{with inner}}{{.Count}}{{end}}", "made 42"},
          {"list result", "{{range pair 1 \"b\"}}[{{.}}]{{end}}", "[1][b]"},
          {"wrong argument type", "{{upper 1}}", "",
           "error calling upper: wrong type for value; expected string; got int"},
      },
      Value::Of(o));
}

// These failures are found before anything executes, and their texts carry a line but no column. A
// name defined twice within one text is an error, although a later Parse call may replace a
// template.
TEST(Template, ParseErrors) {
  std::vector<Case> cases = {
      {"unclosed action", "{{.A", "", "template: t:1: unclosed action"},
      {"unexpected EOF", "{{if .A}}x", "", "template: t:1: unexpected EOF"},
      {"unexpected end", "a\n{{end}}", "", "template: t:2: unexpected {{end}}"},
      {"undefined function", "{{nofunc 1}}", "", "function \"nofunc\" not defined"},
      {"undefined variable", "{{$x}}", "", "undefined variable \"$x\""},
      {"variable out of scope", "{{if true}}{{$x := 1}}{{end}}{{$x}}", "",
       "undefined variable \"$x\""},
      {"bad number", "{{3k}}", "", "bad number syntax: \"3k\""},
      {"unterminated string", "{{\"abc}}", "", "unterminated quoted string"},
      {"missing value", "{{if}}{{end}}", "", "missing value for if"},
      {"break outside range", "{{break}}", "", "{{break}} outside {{range}}"},
      {"unclosed comment", "{{/* x }}", "", "unclosed comment"},
      {"non executable stage", "{{.A | 1}}", "", "non executable command in pipeline stage 2"},
      {"unexpected token", "{{.A )}}", "", "unexpected right paren"},
      {"bad character", "{{.A@}}", "", "bad character U+0040 '@'"},
      {"else after else", "{{if 1}}{{else}}{{else}}{{end}}", "", "expected end; found {{else}}"},
      {"duplicate define", "{{define \"a\"}}1{{end}}{{define \"a\"}}2{{end}}", "",
       "multiple definition of template \"a\""},
  };
  // The absent value serves as data because no row should get as far as execution; a row that did
  // parse could still fail there, but with a text that does not match.
  runCases(cases, Value());
}

// A trim marker needs white space between the minus sign and the content. So "a  {{- 1}}" drops
// the spaces before the action, while "a {{-1}} b" is the number -1 and keeps both spaces.
// Trimming also removes newlines, and comments may carry the markers too.
TEST(Template, TrimMarkersAndComments) {
  runCases(
      {
          {"trim both", "a  \n {{- 1 -}} \n  b", "a1b"},
          {"trim left only", "a  {{- 1}}  b", "a1  b"},
          {"minus number is no trim", "a {{-1}} b", "a -1 b"},
          {"comment", "a{{/* hidden */}}b", "ab"},
          {"trimmed comment", "a \n{{- /* hidden */ -}}\n b", "ab"},
          {"newline inside action", "{{ if\n true }}x{{ end }}", "x"},
      },
      Value());
}

TEST(Template, NamedTemplatesAndCustomDelimiters) {
  Set set;
  // Delimiters apply to texts parsed afterwards, so this precedes both Parse calls. With them
  // changed, {{x}} in main is ordinary text and is copied to the output.
  set.Delims("@+#", "#+@");
  ASSERT_EQ(set.Option("missingkey=error"), nullptr);
  // main refers to child before child exists in the set. That parses, because template names are
  // looked up during execution.
  ASSERT_EQ(set.Parse("main", "[@+#template \"child\" .#+@,@+#template \"child\" .#+@]{{x}}\n"),
            nullptr);
  ASSERT_EQ(set.Parse("child", "{\"v\": @+#.v#+@}"), nullptr);
  Value data = Value::Map({{"v", Value(250.0)}});
  std::string out;
  ASSERT_EQ(set.Execute("main", data, out), nullptr);
  EXPECT_EQ(out, "[{\"v\": 250},{\"v\": 250}]{{x}}\n");

  // A missing key is an error under missingkey=error.
  Set strict;
  strict.Delims("@+#", "#+@");
  ASSERT_EQ(strict.Option("missingkey=error"), nullptr);
  ASSERT_EQ(strict.Parse("main", "@+#.nope#+@"), nullptr);
  // Execute appends to out, so a string that is used again has to be emptied first.
  out.clear();
  auto err = strict.Execute("main", data, out);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(),
            "template: main:1:3: executing \"main\" at <.nope>: map has no entry for key \"nope\"");

  // An include of a template that is not in the set fails at execution.
  Set missing;
  // Parsing succeeds, and the error comes from the execution. Its column 12 is the offset of the
  // quoted name: one for the a, two for the braces, eight for the word template and one for the
  // space.
  ASSERT_EQ(missing.Parse("main", "a{{template \"none\" .}}"), nullptr);
  out.clear();
  err = missing.Execute("main", data, out);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(),
            "template: main:1:12: executing \"main\" at <{{template \"none\" .}}>: "
            "template \"none\" not defined");

  // define and block; the later definition of a name replaces the earlier one.
  Set defs;
  // x is defined without being printed and then called with 1, giving <X1>. block defines b and
  // also executes it in place with 2, giving B2.
  ASSERT_EQ(defs.Parse("main",
                       "{{define \"x\"}}X{{.}}{{end}}<{{template \"x\" 1}}>"
                       "{{block \"b\" 2}}B{{.}}{{end}}"),
            nullptr);
  out.clear();
  ASSERT_EQ(defs.Execute("main", Value(), out), nullptr);
  EXPECT_EQ(out, "<X1>B2");
  // main is not parsed again, yet its next execution uses the new body of b, with the dot that the
  // block passes, and prints new2 in place of B2.
  ASSERT_EQ(defs.Parse("b", "new{{.}}"), nullptr);
  ASSERT_EQ(defs.Parse("x", "  "), nullptr);  // empty: keeps the old body
  out.clear();
  ASSERT_EQ(defs.Execute("main", Value(), out), nullptr);
  EXPECT_EQ(out, "<X1>new2");

  err = defs.Execute("nope", Value(), out);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "template: no template \"nope\" associated with template \"main\"");
}

// A map of Values has no element type from which to take a zero, so missingkey=zero still prints
// <no value> there. Tags maps to int64_t, so the same option gives 0.
TEST(Template, MissingKeyOptions) {
  Value data = Value::Map({{"a", Value("x")}});
  struct {
    const char* option;
    const char* want;
  } cases[] = {{"missingkey=default", "<no value>"},
               {"missingkey=invalid", "<no value>"},
               {"missingkey=zero", "<no value>"}};
  for (const auto& c : cases) {
    Set set;
    ASSERT_EQ(set.Option(c.option), nullptr) << c.option;
    ASSERT_EQ(set.Parse("t", "{{.b}}"), nullptr);
    std::string out;
    ASSERT_EQ(set.Execute("t", data, out), nullptr) << c.option;
    EXPECT_EQ(out, c.want) << c.option;
  }
  // Typed maps give their element's zero value.
  tt::Outer o = sample();
  Set zero;
  ASSERT_EQ(zero.Option("missingkey=zero"), nullptr);
  ASSERT_EQ(zero.Parse("t", "{{.Tags.none}}"), nullptr);
  std::string out;
  ASSERT_EQ(zero.Execute("t", Value::Of(o), out), nullptr);
  EXPECT_EQ(out, "0");
  Set bad;
  // An unknown setting is reported by Option itself, before any text is parsed.
  EXPECT_NE(bad.Option("missingkey=maybe"), nullptr);
}

// A parsed JSON document is read through its own structure, without a record table. Members come
// out sorted by key, so {"b":2,"a":1} prints as map[a:1 b:2]. A null can be printed as <nil>, but
// neither ranged over nor looked into.
TEST(Template, JsonDocumentsAsData) {
  base::json::Value doc;
  ASSERT_EQ(
      base::json::Unmarshal(
          R"({"name":"n","list":[1,"two",null,{"k":true}],"obj":{"b":2,"a":1},"nul":null})", doc),
      nullptr);
  // index takes several keys and descends one level for each: {{index .list 3 "k"}} picks the
  // fourth element, an object, and then its member k, which is true.
  runCases(
      {
          {"members", "{{.name}} {{.list}} {{.obj}} {{.nul}}",
           "n [1 two <nil> map[k:true]] map[a:1 b:2] <nil>"},
          {"range array", "{{range $i, $e := .list}}{{$i}}:{{$e}};{{end}}",
           "0:1;1:two;2:<nil>;3:map[k:true];"},
          {"range object", "{{range $k, $v := .obj}}{{$k}}={{$v}} {{end}}", "a=1 b=2 "},
          {"index", "{{index .list 3 \"k\"}} {{len .obj}}", "true 2"},
          {"field of null", "{{.nul.x}}", "", "nil pointer evaluating interface {}.x"},
          {"range null", "{{range .nul}}{{end}}", "", "range can't iterate over <nil>"},
      },
      Value::Of(doc));
}

TEST(Template, RecursionAndWorkAreBounded) {
  // A template that includes itself ends at the depth limit.
  Set self;
  // The inclusion has no end condition, so the default depth limit of 200 is what stops it.
  ASSERT_EQ(self.Parse("main", "x{{template \"main\" .}}"), nullptr);
  std::string out;
  auto err = self.Execute("main", Value(), out);
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("exceeded maximum template depth (200)"), std::string::npos)
      << err->Text();

  // Two inclusions per level double the work at every level, within the depth limit: the
  // step budget ends it.
  Set twice;
  base::tmpl::Limits limits;
  // Counting down from 40 with two calls per level would mean 2^40, about 1.1 trillion, calls at
  // the bottom. The nesting of calls and ifs stays near 80 and under the depth limit, so it is the
  // step budget that has to end the run.
  limits.max_steps = 100000;
  twice.SetLimits(limits);
  FuncMap dec;
  dec["dec"] = [](std::span<const Value> a) -> base::Result<Value> {
    // The countdown ends by itself at 0, because the integer 0 is false in {{if .}}. AsInt gives 0
    // for any kind other than Int, so the main template has to be started with a signed integer.
    return {Value(a[0].AsInt() - 1), nullptr};
  };
  twice.Funcs(dec);
  ASSERT_EQ(twice.Parse("main",
                        "{{if .}}{{template \"main\" dec .}}{{template \"main\" dec .}}"
                        "{{end}}"),
            nullptr);
  out.clear();
  err = twice.Execute("main", Value(int64_t(40)), out);
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("template execution exceeded 100000 steps"), std::string::npos)
      << err->Text();

  // Output is bounded too.
  Set big;
  // Assigning a fresh Limits brings back the default step budget, so the output bound is the one
  // under test: 2000 iterations write one byte each against a limit of 1000.
  limits = {};
  limits.max_output = 1000;
  big.SetLimits(limits);
  ASSERT_EQ(big.Parse("main", "{{range 2000}}x{{end}}"), nullptr);
  out.clear();
  err = big.Execute("main", Value(), out);
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("template output exceeds 1000 bytes"), std::string::npos);

  // Deeply nested text fails to parse instead of exhausting the stack.
  std::string nested;
  // The ifs are never closed, so the parser must notice the depth while descending. If it read on
  // to the end of the text, the error would be "unexpected EOF" instead.
  for (int i = 0; i < 5000; ++i) nested += "{{if 1}}";
  Set deep;
  err = deep.Parse("main", nested);
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("max expression depth exceeded"), std::string::npos);
  // The parentheses are balanced, so nothing but their depth is wrong with this text.
  std::string parens = "{{" + std::string(5000, '(') + "1" + std::string(5000, ')') + "}}";
  err = deep.Parse("p", parens);
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("max expression depth exceeded"), std::string::npos);
}

// The budget counts the bytes of every text that functions return, not just the live ones. With
// printf the results are 32, 64, 128 and so on; the first eleven add up to 65504 bytes, and the
// twelfth, 65536 bytes long, exceeds the budget. These templates assign instead of printing, so
// the output itself stays empty.
TEST(Template, TextsBuiltDuringExecutionAreBounded) {
  // Each case doubles a text until it passes the budget; the execution ends with an error
  // naming the function instead of growing without end.
  FuncMap funcs;
  // Stands for a caller's function whose result grows; its text is charged to the same budget as
  // those of printf, print and println.
  funcs["twice"] = [](std::span<const Value> a) -> base::Result<Value> {
    return {Value(a[0].AsString() + a[0].AsString()), nullptr};
  };
  // Hides the Case used by the tables above. Here want is part of the error text, not the expected
  // output.
  struct Case {
    std::string text, want;
  } cases[] = {
      {"{{$x := \"0123456789abcdef\"}}{{range 40}}{{$x = printf \"%s%s\" $x $x}}{{end}}",
       "error calling printf: texts built by the template exceed 65536 bytes"},
      {"{{$x := \"0123456789abcdef\"}}{{range 40}}{{$x = print $x $x}}{{end}}",
       "error calling print: texts built by the template exceed 65536 bytes"},
      {"{{$x := \"0123456789abcdef\"}}{{range 40}}{{$x = println $x $x}}{{end}}",
       "error calling println: texts built by the template exceed 65536 bytes"},
      {"{{$x := \"0123456789abcdef\"}}{{range 40}}{{$x = twice $x}}{{end}}",
       "error calling twice: texts built by the template exceed 65536 bytes"},
      // The budget is shared: many small texts spend it as one large one does.
      {"{{range 10000}}{{$y := printf \"%s\" \"0123456789\"}}{{end}}",
       "error calling printf: texts built by the template exceed 65536 bytes"},
      {"{{printf \"%*d\" 70000 12}}",
       "error calling printf: texts built by the template exceed 65536 bytes"},
  };
  base::tmpl::Limits limits;
  // The same number bounds both the written output and, separately, the texts built by functions.
  // The row of 10000 ten-byte texts spends the latter in its 6554th call, and the width of 70000
  // exceeds it in a single call.
  limits.max_output = 65536;
  for (const auto& c : cases) {
    Set set;
    // SetLimits and Funcs return the set, which allows chaining; Funcs must still come before
    // Parse.
    set.SetLimits(limits).Funcs(funcs);
    ASSERT_EQ(set.Parse("main", c.text), nullptr) << c.text;
    std::string out;
    auto err = set.Execute("main", Value(), out);
    ASSERT_NE(err, nullptr) << c.text;
    EXPECT_NE(err->Text().find(c.want), std::string::npos) << c.text << ": " << err->Text();
  }

  // Within the budget the same texts are built, and Go's width cap holds in templates too.
  auto [out, err] = base::tmpl::Render("main",
                                       "{{$x := \"ab\"}}{{range 3}}{{$x = printf \"%s%s\" $x $x}}"
                                       "{{end}}{{$x}} {{printf \"%*d\" 2000000 7}}",
                                       Value());
  ASSERT_EQ(err, nullptr);
  // Three doublings turn "ab" into 16 characters. The width 2000000 is above Go's cap of one
  // million, so printf writes the %!(BADWIDTH) mark and then 7 without padding, and almost nothing
  // is charged to the budget.
  EXPECT_EQ(out, "abababababababab %!(BADWIDTH)7");
}

// Runs two longer templates that print records as comma-separated rows of fields divided by bars.
// The comma depends on {{if $index}}, which is false for index 0, so the first row has none in
// front.
TEST(Template, SecurityAndNetworkListShapes) {
  tt::RulesResponse rules;
  tt::Rule r1;
  r1.ID = 1;
  r1.Action = "deny";
  // The braces build one Condition of type "ip" and leave Exception absent. Inside the with block
  // the dot is this record, so .Conditions is true and .Exception false, giving True|False.
  r1.ConditionException = tt::ConditionException{{{"ip"}}, std::nullopt};
  tt::Rule r2;
  r2.ID = 2;
  r2.Action = "alert";
  rules.Rules = {r1, r2};
  auto [out, err] = base::tmpl::Render(
      "RulesWithConditionExceptionDS",
      "{{range $index, $element := .Rules}}{{if $index}},{{end}}{{.ID}}|{{.Action}}|{{with "
      ".ConditionException}}{{if .Conditions}}True{{else}}False{{end}}{{else}}False{{end}}|{{with "
      ".ConditionException}}{{if .Exception}}True{{else}}False{{end}}{{else}}False{{end}}{{end}}",
      Value::Of(rules));
  ASSERT_EQ(err, nullptr) << base::Text(err);
  // The second rule has no ConditionException, so both with blocks take their else branch and
  // print False.
  EXPECT_EQ(out, "1|deny|True|False,2|alert|False|False");

  tt::NetworkListsResponse lists;
  // The second list has an ElementCount of 0, which must print as 0 instead of being left out.
  lists.NetworkLists = {{"a", "1_A", "IP", 3, 10, false}, {"b", "2_B", "GEO", 0, 1, true}};
  auto [out2, err2] = base::tmpl::Render(
      "networkListsDS",
      "{{range $index, $element := .NetworkLists}}{{if $index}},{{end}}{{.Name}}|{{.UniqueID}}|{{."
      "Type}}|{{.ElementCount}}|{{.SyncPoint}}|{{.ReadOnly}}{{end}}",
      Value::Of(lists));
  ASSERT_EQ(err2, nullptr) << base::Text(err2);
  EXPECT_EQ(out2, "a|1_A|IP|3|10|false,b|2_B|GEO|0|1|true");
}

TEST(Template, ValueConversions) {
  tt::Outer o = sample();
  Value v = Value::Of(o);
  auto [json, err] = v.ToJSON();
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(json.rfind(R"({"id":"b-1","title":"T\u003c\u0026\u003e")", 0), 0u) << json;
  base::json::MarshalOptions plain;
  plain.escape_html = false;
  // A list may mix scalars with views of records. With escape_html off, "<a>" is written as it
  // stands.
  auto [list, err2] = Value::List({Value(1), Value("<a>"), Value::Of(o.Items[0])}).ToJSON(plain);
  ASSERT_EQ(err2, nullptr);
  EXPECT_EQ(list, R"([1,"<a>",{"name":"one","count":1}])");
  // A float converts to an integer only when it has no fractional part: 1.0 gives 1, and 1.5 gives
  // an error instead of being rounded.
  EXPECT_EQ(Value(1.0).ToInt().value, 1);
  EXPECT_NE(Value(1.5).ToInt().err, nullptr);
  EXPECT_EQ(Value::Map({{"b", Value(true)}, {"a", Value::Nil()}}).Print(), "map[a:<nil> b:true]");
  EXPECT_FALSE(Value::List({}).Truth());
  EXPECT_TRUE(Value::Of(o.Opt).Truth());
  // A present optional counts as a pointer, so its type name has a star, as a pointer to Inner
  // would in Go.
  EXPECT_EQ(Value::Of(o.Opt).TypeName(), "*Inner");
}

// Parsing is finished before the first thread starts, since executions may overlap with one
// another but not with a change to the set. Each thread makes its own view of o and writes to its
// own output string.
TEST(Template, ConcurrentExecutionOfOneSet) {
  tt::Outer o = sample();
  Set set;
  ASSERT_EQ(set.Parse("t", "{{range .Items}}{{.Name}}{{end}}"), nullptr);
  std::vector<std::thread> threads;
  // Sized before the threads start and not resized afterwards, so each thread can store into its
  // own element without a lock.
  std::vector<std::string> outs(4);
  for (int i = 0; i < 4; ++i) {
    // i is captured by value, because the loop changes it while threads already run; the rest is
    // captured by reference and stays alive until the joins below.
    threads.emplace_back([&, i] {
      for (int k = 0; k < 200; ++k) {
        std::string out;
        if (set.Execute("t", Value::Of(o), out) == nullptr) outs[size_t(i)] = out;
      }
    });
  }
  // Joining first makes the threads' writes visible and complete before the results are compared.
  for (auto& t : threads) t.join();
  for (const auto& s : outs) EXPECT_EQ(s, "onetwothree");
}

}  // namespace
