// The behaviour catalogue: the loader over a small fixture catalogue that holds every form the
// data format knows, and the rules_v2023_01_05 catalogue itself, checked against the figures
// and edge cases of the rule format and driven through the framework as the host drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"
#include "pkg/providers/property/ruleformats/catalogue.h"
#include "pkg/providers/property/ruleformats/catalogue_test_support.h"
#include "sdk/values/codec.h"

// The fixture's tables, kFixture.
#include "pkg/providers/property/ruleformats/catalogue_fixture.gen"

namespace providers::property::ruleformats {
namespace {

using catalogue::Entry;
using catalogue::Kind;
using catalogue::Rule;
using catalogue::Tables;
using namespace rulestest;  // NOLINT(google-build-using-namespace)

// Frame compares this text, and the two after it, with the options' descriptions by plain
// equality. Case, punctuation and the blank at the end of each split literal therefore count: if
// one of those blanks is dropped, two words join and the test fails once for each behaviour.
constexpr std::string_view kLockedText =
    "Indicates that your Korvel representative has locked this behavior or criteria so that you "
    "can't modify it. This option is for internal usage only.";
constexpr std::string_view kUUIDText =
    "A uuid member indicates that at least one of its component behaviors or criteria is "
    "advanced and read-only. You need to preserve this uuid as well when modifying the rule "
    "tree. This option is for internal usage only.";
constexpr std::string_view kTemplateUUIDText = "This option is for internal usage only.";

// ---- helpers ----

std::vector<std::string> keys(const SchemaMap& m) {
  // The names come out in the map's own iteration order, and the tests compare them with lists
  // written in alphabetical order. Only the names of this one map are returned; a test that needs
  // nested names uses walk instead.
  std::vector<std::string> out;
  for (const auto& [k, v] : m) out.push_back(k);
  return out;
}

// What the entry's validator says of the value at the option's own path; none of its
// diagnostics carries a detail.
std::string catalogueCheck(const SchemaMap& m, std::string_view dotted, const Any& value) {
  // An accepted value gives the empty text. A refused one gives one line per diagnostic, each
  // ended by a newline, so an any-of rule whose two members both refuse gives two lines. Tests
  // rely on this when they only ask whether the result is empty.
  return validatorSays(m, dotted, value, optionPath(dotted), {.empty_detail = true});
}

// Every schema entry below a map, with its dotted name; the elements of lists of texts are
// not entries.
void walk(const SchemaMap& m, const std::string& prefix,
          const std::function<void(const std::string&, const Schema&, int depth)>& f,
          int depth = 0) {
  // A map goes before the entries nested in it. Depth counts from the map passed in: for the
  // options of one behaviour, depth 0 is a direct option, but for the whole behaviour map, depth 0
  // is the behaviour block itself and its options are at depth 1.
  for (const auto& [k, s] : m) {
    std::string name = prefix.empty() ? k : prefix + "." + k;
    f(name, s, depth);
    // Elem.resource() is null both for plain options and for lists of texts, so only blocks are
    // entered. With the prefix "origin.value", the entry limit inside limits is reported as
    // "origin.value.limits.limit".
    if (s.Elem.resource()) walk(s.Elem.resource()->Schema, name, f, depth + 1);
  }
}

// The value rule of each entry of a table span, counted per use of a record.
void walkTable(const Tables& t, catalogue::Span span, const std::function<void(const Entry&)>& f) {
  // The sum is taken in size_t so that it is not limited by the width of the span's own fields,
  // and the second condition ends the loop at the end of the entry table if a span reaches further
  // than that.
  for (size_t i = span.first; i < size_t(span.first) + span.count && i < t.entries.size(); ++i) {
    const Entry& e = t.entries[i];
    f(e);
    // A block entry carries the span of its fields in the same entry table. A record that two
    // options use is walked once for each of them, which keeps these counts comparable with the
    // schema, where each use is built anew. The recursion ends only because no record contains
    // itself.
    if (e.kind == Kind::Block || e.kind == Kind::Blocks) walkTable(t, {e.first, e.count}, f);
  }
}

// The patterns are searched in table order and the first one with the label wins; the Patterns
// test makes sure that labels are unique in the real catalogue.
std::string cataloguePatternText(const Tables& t, std::string_view label) {
  for (const auto& p : t.patterns) {
    if (label == p.label) return p.text;
  }
  // ADD_FAILURE records the failure and lets the function go on, which it must, because an ASSERT
  // macro cannot be used in a function that returns a value. The caller then works with an empty
  // pattern, so later failures in the same test may only follow from this one.
  ADD_FAILURE() << "no pattern " << label;
  return "";
}

// ---- the loader, over the fixture ----

TEST(CatalogueLoader, BehaviourBlocksAndCommonOptions) {
  SchemaMap m = catalogue::buildBehaviors(catalogue::kFixture);
  EXPECT_EQ(keys(m), (std::vector<std::string>{"empty", "fallback", "origin", "report"}));
  for (const auto& [key, b] : m) {
    EXPECT_EQ(b.Type, TypeList) << key;
    EXPECT_TRUE(b.Optional) << key;
    EXPECT_EQ(b.MaxItems, 1) << key;
    // This must stop the test, since the next line reads the Schema behind this pointer. The same
    // goes for the check of the three common options: at() throws for an absent key.
    ASSERT_NE(b.Elem.resource(), nullptr) << key;
    const SchemaMap& opts = elem(b).Schema;
    ASSERT_TRUE(opts.contains("locked") && opts.contains("uuid") && opts.contains("template_uuid"))
        << key;
    EXPECT_EQ(opts.at("locked").Type, TypeBool) << key;
    EXPECT_EQ(opts.at("locked").Description, "Locked.") << key;
    EXPECT_EQ(opts.at("uuid").Type, TypeString) << key;
    EXPECT_TRUE(opts.at("uuid").ValidateDiagFunc) << key;
    EXPECT_EQ(opts.at("template_uuid").Description, "") << key;
  }
  // A behaviour without options of its own still gets the three common ones, so this list shows
  // exactly what the loader adds by itself.
  EXPECT_EQ(keys(elem(m.at("empty")).Schema),
            (std::vector<std::string>{"locked", "template_uuid", "uuid"}));
  // The loader puts the description together from parts: the behaviour's own text, then the note
  // on internal use where it applies, then the sentence on includes. The second expectation has
  // all three parts and so fixes their order.
  EXPECT_EQ(m.at("fallback").Description, "Falls back. Usable in includes.");
  EXPECT_EQ(m.at("report").Description, "Reports. Internal only. Not usable in includes.");
  // Above, the uuid option was only checked for having a validator; here the validator is run. The
  // fixture's pattern takes digits only, so the letter in "12a" is refused, and both the value and
  // the pattern are quoted in the message.
  EXPECT_EQ(catalogueCheck(m, "report.uuid", Any("12a")),
            "value uuid: \"12a\" does not match the pattern \"^[0-9]+$\"\n");
}

TEST(CatalogueLoader, NestingForms) {
  SchemaMap m = catalogue::buildBehaviors(catalogue::kFixture);
  // find returns null for a name that does not exist, as HeaderTwinLists uses it, and the result
  // is dereferenced here directly. The dotted names in this test must therefore be present in the
  // fixture.
  const Schema& value = *find(m, "origin.value");
  EXPECT_EQ(value.Type, TypeList);
  EXPECT_EQ(value.MaxItems, 1);
  EXPECT_EQ(value.Description, "The code.");
  // The fields of the record appear directly in the block. Their number shows that the common
  // options are added at the top level of a behaviour only, which the next expectation states for
  // one of them.
  EXPECT_EQ(keys(elem(value).Schema), (std::vector<std::string>{"id", "limits", "products"}));
  EXPECT_FALSE(elem(value).Schema.contains("locked")) << "nested blocks hold no common options";

  const Schema& products = *find(m, "origin.value.products");
  EXPECT_EQ(products.Type, TypeList);
  EXPECT_EQ(products.Description, "Export only.");
  // For a list, zero means that there is no limit on the number of elements. It tells lists of
  // texts and lists of blocks apart from single blocks, which have 1.
  EXPECT_EQ(products.MaxItems, 0);
  ASSERT_NE(products.Elem.schema(), nullptr);
  EXPECT_EQ(products.Elem.schema()->Type, TypeString);
  EXPECT_FALSE(products.Elem.schema()->Optional) << "a bare text schema";
  EXPECT_EQ(products.Elem.schema()->Description, "");
  EXPECT_FALSE(products.Elem.schema()->ValidateDiagFunc);

  const Schema& limits = *find(m, "origin.value.limits");
  EXPECT_EQ(limits.MaxItems, 1);
  EXPECT_EQ(limits.Description, "Export only.");
  EXPECT_EQ(find(m, "origin.value.limits.limit")->Type, TypeInt);
  EXPECT_EQ(find(m, "origin.value.limits.limit_type")->Description, "");

  const Schema& storage = *find(m, "origin.storage");
  EXPECT_EQ(storage.MaxItems, 1);
  // The sensitive mark belongs to the single field: r5u_token has it and cp_code, in the same
  // block, does not.
  EXPECT_TRUE(find(m, "origin.storage.r5u_token")->Sensitive);
  EXPECT_FALSE(find(m, "origin.storage.cp_code")->Sensitive);
  const Schema& inner = *find(m, "origin.storage.inner");
  EXPECT_EQ(inner.MaxItems, 0) << "a list of blocks has no limit";
  EXPECT_EQ(inner.Description, "");
  EXPECT_EQ(find(m, "origin.certificates")->MaxItems, 0);
  EXPECT_EQ(find(m, "origin.certificates")->Description, "Certificates.");
  EXPECT_EQ(find(m, "report.headers")->Elem.schema()->Type, TypeString);
  EXPECT_EQ(find(m, "fallback.ratio")->Type, TypeFloat);
}

TEST(CatalogueLoader, EveryCallBuildsNewObjects) {
  // Two separate calls on the same tables. The schemas must be equal in shape and yet share no
  // nested object, so that changing one result cannot alter the other.
  SchemaMap a = catalogue::buildBehaviors(catalogue::kFixture);
  SchemaMap b = catalogue::buildBehaviors(catalogue::kFixture);
  std::vector<std::string> names_a, names_b;
  walk(a, "", [&](const std::string& n, const Schema&, int) { names_a.push_back(n); });
  walk(b, "", [&](const std::string& n, const Schema&, int) { names_b.push_back(n); });
  // Names and order must agree first; the walk below looks up each name of the first schema in the
  // second one, and would not notice names that only the second has.
  EXPECT_EQ(names_a, names_b);
  walk(a, "", [&](const std::string& n, const Schema& s, int) {
    const Schema* other = find(b, n);
    // The ASSERT leaves only the lambda, not the test: the walk goes on with the next name. Its
    // use here is to keep the lines below from reading through a null pointer.
    ASSERT_NE(other, nullptr) << n;
    EXPECT_NE(&s, other) << n;
    if (s.Elem.resource()) {
      // The entries themselves sit in two different maps, so their addresses differ in any case.
      // The pointers held in Elem are the ones that two builds could share, which is why they are
      // compared for blocks here and for lists of texts below.
      EXPECT_NE(s.Elem.resource(), other->Elem.resource()) << n;
    }
    if (s.Elem.schema()) {
      EXPECT_NE(s.Elem.schema(), other->Elem.schema()) << n;
    }
  });
  // A record is built afresh at every use.
  SchemaMap r1 = catalogue::buildRecord(catalogue::kFixture, "code");
  // The same check for a record that is built directly by its name, outside a behaviour. The
  // pointer of its nested limits block must differ between the two calls.
  SchemaMap r2 = catalogue::buildRecord(catalogue::kFixture, "code");
  EXPECT_EQ(keys(r1), (std::vector<std::string>{"id", "limits", "products"}));
  EXPECT_NE(r1.at("limits").Elem.resource(), r2.at("limits").Elem.resource());
  // A record name that the tables do not have gives an empty map and no error, so a misspelt name
  // in a caller shows up only as missing fields.
  EXPECT_TRUE(catalogue::buildRecord(catalogue::kFixture, "nothing").empty());
}

TEST(CatalogueLoader, ValidatorKindsAndSecrets) {
  SchemaMap m = catalogue::buildBehaviors(catalogue::kFixture);
  // At least one value for each kind of rule: text set, integer set, range, text length, pattern
  // and any-of. Range ends are included, so level accepts 3 and refuses 4 for (1 - 3). Sets are
  // printed in table order, not sorted: origin.port lists -5 after 7.
  const struct {
    std::string_view entry;
    // The type held here matters. Port and level take integers, while response_code takes texts
    // such as "503". Pattern rules see a number as text: the float 1.5 is matched as "1.5" and
    // refused by a digits-only pattern, while 100.0 passes and so must be written without a
    // decimal point.
    Any value;
    // The exact text, where empty means accepted. Some messages end with the value, as for
    // origin.port, and others leave it out, as for fallback.level and report.secret_target;
    // SecretTextLength shows the sensitive mark making that difference. An any-of rule reports the
    // refusal of each member, in the members' order.
    std::string want;
  } cases[] = {
      {"fallback.response_code", Any("503"), ""},
      {"fallback.response_code", Any("504"),
       "expected response_code to be one of [408 500 503], got 504\n"},
      {"fallback.response_code", Any(""),
       "expected response_code to be one of [408 500 503], got \n"},
      {"fallback.token", Any("abcd"), ""},
      {"fallback.token", Any("abc"), "expected length of token to be in the range (4 - 4)\n"},
      {"fallback.level", Any(3), ""},
      {"fallback.level", Any(4), "expected level to be in the range (1 - 3)\n"},
      {"fallback.choice", Any("C"), "expected choice to be one of [A B]\n"},
      {"fallback.port", Any(443), ""},
      {"fallback.port", Any(22), "expected port to be one of [80 443]\n"},
      {"fallback.ratio", Any(1.5),
       "value ratio: \"1.5\" does not match the pattern \"^[0-9]+$\"\n"},
      {"fallback.ratio", Any(100.0), ""},
      {"report.target", Any("a.b"), ""},
      {"report.target", Any("10.1.2.3"), ""},
      {"report.target", Any("x"),
       "value target: \"x\" does not match the pattern \"^[a-z]+(\\\\.[a-z]+)+$\"\n"
       "value target: \"x\" does not match the pattern \"^[0-9]+(\\\\.[0-9]+){3}$\"\n"},
      {"report.secret_target", Any("X"),
       "value secret_target does not match the pattern \"^[a-z]+(\\\\.[a-z]+)+$\"\n"
       "value secret_target does not match the pattern \"^[0-9]+(\\\\.[0-9]+){3}$\"\n"},
      {"origin.port", Any(-5), ""},
      {"origin.port", Any(4), "expected port to be one of [1 2 3 7 -5], got 4\n"},
      {"origin.size", Any(INT64_MIN), ""},
      {"origin.size", Any(INT64_MAX), ""},
      {"origin.certificates.quoted", Any("\"a\" \u00e9"), ""},
      {"origin.certificates.quoted", Any("\"a\\\" \u00e9"),
       "value quoted: \"\\\"a\\\\\\\" é\" does not match the pattern \"^\\\"[^\\\\\\\\]*\\\" "
       "é$\"\n"},
      {"origin.storage.inner.name", Any("Z"), "expected name to be one of [X Y], got Z\n"},
  };
  for (const auto& c : cases) {
    // The entry and the value are added to the failure output because the loop gives the same
    // source line for each case.
    EXPECT_EQ(catalogueCheck(m, c.entry, c.value), c.want) << c.entry << " " << c.value.String();
  }
}

TEST(CatalogueLoader, FormatTables) {
  FormatTables t = catalogue::buildFormatTables(catalogue::kFixture);
  // A vector, so the order counts too: a block comes before the block nested in it. The blocks
  // origin.storage.inner and origin.certificates are missing on purpose, since they are lists
  // without a limit and have to stay lists in the output.
  EXPECT_EQ(t.shouldFlatten,
            (std::vector<std::string>{"origin.value", "origin.value.limits", "origin.storage"}));
  // The key is what the plain conversion to camel case makes of an option's name, and the value is
  // the spelling that is written instead. So log_edge_ip first becomes logEdgeIp and is then
  // corrected to logEdgeIP.
  EXPECT_EQ(t.nameMappings, (std::map<std::string, std::string>{{"logEdgeIp", "logEdgeIP"},
                                                                {"r5UToken", "r5uToken"}}));
  // The key is the option's path followed by one of its text values, and the mapped value is the
  // number written in its place. The value "503" is allowed too but has no entry, so it stays a
  // text; the next test relies on both outcomes.
  EXPECT_EQ(t.typeMappings,
            (std::map<std::string, base::json::Value>{{"fallback.responseCode.408", 408},
                                                      {"fallback.responseCode.500", 500}}));
}

// The fixture as a rule format, through the framework: the kinds that the first areas of the
// real catalogue do not use (text length, any-of), conversions and renamed names.
TEST(CatalogueLoader, FixtureThroughTheFramework) {
  // The same tables as above, now used as a complete rule format, so that the validators and the
  // format tables are seen working together with the framework's paths and JSON output.
  Harness h({newRuleFormat(kFormat, catalogue::buildBehaviors(catalogue::kFixture), {},
                           catalogue::buildFormatTables(catalogue::kFixture), {})});
  // Both behaviours are reported in one pass, each with the index of its place in the behavior
  // list. The token has 15 characters where 4 are wanted, and its text does not appear in the
  // message, while the refused target is repeated for each of its two patterns.
  EXPECT_EQ(h.validate(block(R"({"name": "r", "behavior": [
      {"fallback": [{"token": "my-secret-value"}]},
      {"report": [{"target": "nohost"}]}]})")),
            "error: expected length of token to be in the range (4 - 4) "
            "@.rules_v2023_01_05[0].behavior[0].fallback[0].token\n"
            "error: value target: \"nohost\" does not match the pattern "
            "\"^[a-z]+(\\\\.[a-z]+)+$\" @.rules_v2023_01_05[0].behavior[1].report[0].target\n"
            "error: value target: \"nohost\" does not match the pattern "
            "\"^[0-9]+(\\\\.[0-9]+){3}$\" @.rules_v2023_01_05[0].behavior[1].report[0].target\n");

  Harness::Read r = h.read(block(R"({"name": "default", "behavior": [
      {"fallback": [{"response_code": "408", "token": "abcd"}]},
      {"fallback": [{"response_code": "503"}]},
      {"report": [{"log_edge_ip": true}]},
      {"origin": [{"storage": [{"r5u_token": "t", "inner": [{"name": "X"}, {}]}],
                   "value": [{"id": 7, "limits": [{"limit": 3}]}]}]}]})"));
  // The JSON is only worth reading when the read gave no diagnostics, so each of these steps stops
  // the test before the next one uses its result. The size check likewise comes before the fixed
  // indexes 0 to 3.
  ASSERT_EQ(r.diags, "");
  base::json::Value doc;
  ASSERT_EQ(base::json::Unmarshal(r.json, doc), nullptr);
  const auto& behaviors = doc.AsObject().at("rules").AsObject().at("behaviors").AsArray();
  ASSERT_EQ(behaviors.size(), 4u);
  // Each behaviour's options are written back to text, which allows one comparison for the whole
  // object. Keys come out in alphabetical order: r5u_token is given before inner in the
  // configuration but follows it in the expected text.
  auto options = [&](size_t i) {
    return base::json::Marshal(behaviors[i].AsObject().at("options"));
  };
  // The type mapping at work: the text "408" has an entry and becomes a number, while "503" in the
  // next line has none and keeps its quotes.
  EXPECT_EQ(options(0).value, R"({"responseCode":408,"token":"abcd"})");
  EXPECT_EQ(options(1).value, R"({"responseCode":"503"})");
  EXPECT_EQ(options(2).value, R"({"logEdgeIP":true})");
  // The blocks storage, value and limits turn from lists of one element into plain objects,
  // because their paths are in shouldFlatten. The list inner stays a list, and its empty second
  // element is kept as {}.
  EXPECT_EQ(
      options(3).value,
      R"({"storage":{"inner":[{"name":"X"},{}],"r5uToken":"t"},"value":{"id":7,"limits":{"limit":3}}})");
}

// ---- the rules_v2023_01_05 catalogue ----

const Tables& real() {
  return catalogue::rulesV20230105();
}

TEST(Catalogue, Frame) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  // The map can hold each key only once, so if the table named a behaviour twice the map would be
  // smaller than the table and the sizes would differ.
  ASSERT_EQ(m.size(), real().behaviors.size());
  for (const auto& [key, b] : m) {
    // A key has at most 47 characters, taken from lowercase letters, digits and the underscore,
    // and begins with a letter. The test of the character set comes before std::islower, so that
    // islower is only reached with plain ASCII. An empty key fails at islower.
    EXPECT_TRUE(key.size() <= 47 &&
                key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") ==
                    std::string::npos &&
                std::islower(key[0]))
        << key;
    EXPECT_EQ(b.Type, TypeList) << key;
    EXPECT_TRUE(b.Optional) << key;
    EXPECT_EQ(b.MaxItems, 1) << key;
    // The block itself has no validator; the limit of one element is enforced through MaxItems,
    // and the value rules sit on the options inside.
    EXPECT_FALSE(b.ValidateDiagFunc) << key;
    // One of the two sentences on includes has to close each description. Since both are suffix
    // checks, any other note must stand before them.
    EXPECT_TRUE(b.Description.ends_with(kIncludes) || b.Description.ends_with(kNoIncludes)) << key;
    const SchemaMap& opts = elem(b).Schema;
    ASSERT_TRUE(opts.contains("locked") && opts.contains("uuid") && opts.contains("template_uuid"))
        << key;
    EXPECT_EQ(opts.at("locked").Type, TypeBool) << key;
    EXPECT_EQ(opts.at("locked").Description, kLockedText) << key;
    EXPECT_EQ(opts.at("uuid").Type, TypeString) << key;
    EXPECT_EQ(opts.at("uuid").Description, kUUIDText) << key;
    EXPECT_EQ(opts.at("template_uuid").Type, TypeString) << key;
    EXPECT_EQ(opts.at("template_uuid").Description, kTemplateUUIDText) << key;
    EXPECT_FALSE(opts.at("template_uuid").ValidateDiagFunc) << key;
    // The walk begins below the behaviour and carries its key as prefix, so a failure shows the
    // full dotted name. Only the part after the last dot is checked, because the earlier parts
    // were checked as entries of their own.
    walk(opts, key, [&](const std::string& name, const Schema&, int) {
      std::string_view last = std::string_view(name).substr(name.rfind('.') + 1);
      EXPECT_TRUE(last.size() <= 42 && std::islower(last[0]) &&
                  last.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") ==
                      std::string_view::npos)
          << name;
    });
  }
  const struct {
    std::string_view value;
    // Only used as empty or not empty: "refused" is a marker and is not compared with the message.
    // The exact wording is checked once, after the loop.
    std::string want;
  } uuids[] = {
      {"123e4567-e89b-12d3-a456-426614174000", ""},
      {"", ""},
      {"123E4567-E89B-12D3-A456-426614174000", "refused"},
      {"123e4567e89b12d3a456426614174000", "refused"},
      {" 123e4567-e89b-12d3-a456-426614174000", "refused"},
      {"123e4567-e89b-12d3-a456-426614174000 ", "refused"},
  };
  for (const auto& c : uuids) {
    std::string got = catalogueCheck(m, "edge_redirect.uuid", Any(c.value));
    // The table covers what the anchored pattern must refuse: capitals, missing dashes and a blank
    // on either side. The empty text is accepted although the pattern asks for 36 characters,
    // because pattern rules let an empty value through.
    EXPECT_EQ(got.empty(), c.want.empty()) << c.value << ": " << got;
  }
  EXPECT_EQ(catalogueCheck(m, "edge_redirect.uuid", Any("X")),
            "value uuid: \"X\" does not match the pattern "
            "\"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$\"\n");
  // template_uuid has no validator, as the loop above requires, and so takes text that uuid would
  // refuse.
  EXPECT_EQ(catalogueCheck(m, "include.template_uuid", Any("any text at all")), "");
}

// Options use only the settings the catalogue allows: optional, no default, no other rule.
TEST(Catalogue, EntriesUseOnlyTheirSettings) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  // The walk starts at the behaviour map, so these limits hold for the behaviour blocks as well as
  // for their options at each depth.
  walk(m, "", [](const std::string& name, const Schema& s, int) {
    EXPECT_TRUE(s.Optional) << name;
    EXPECT_FALSE(s.Required || s.Computed || s.ForceNew) << name;
    EXPECT_TRUE(s.Default.IsNil() && !s.DefaultFunc && !s.StateFunc && !s.DiffSuppressFunc) << name;
    EXPECT_TRUE(s.ConflictsWith.empty() && s.ExactlyOneOf.empty() && s.AtLeastOneOf.empty() &&
                s.RequiredWith.empty())
        << name;
    EXPECT_TRUE(s.Deprecated.empty() && !s.ValidateFunc && !s.Set && s.MinItems == 0) << name;
    EXPECT_EQ(s.ConfigMode, sdk::schema::SchemaConfigModeAuto) << name;
    EXPECT_TRUE(s.Type == TypeBool || s.Type == TypeInt || s.Type == TypeFloat ||
                s.Type == TypeString || s.Type == TypeList)
        << name;
    // Value rules are found only on texts and numbers. A list gets its checks from the entries in
    // it, and a boolean has nothing further to restrict.
    if (s.Type == TypeList || s.Type == TypeBool) {
      EXPECT_FALSE(s.ValidateDiagFunc) << name;
    }
    // Three shapes are allowed. A plain value has neither element nor limit; a list of texts has a
    // bare text schema and no limit; anything else must be a block, with a limit of 1 or none. The
    // limit of 1 is also what decides on flattening in FormatTables.
    if (s.Type != TypeList) {
      EXPECT_TRUE(s.Elem.empty()) << name;
      EXPECT_EQ(s.MaxItems, 0) << name;
    } else if (const Schema* e = s.Elem.schema()) {
      EXPECT_EQ(e->Type, TypeString) << name;
      EXPECT_FALSE(e->Optional || e->ValidateDiagFunc || !e->Description.empty()) << name;
      EXPECT_EQ(s.MaxItems, 0) << name;
    } else {
      EXPECT_NE(s.Elem.resource(), nullptr) << name;
      EXPECT_TRUE(s.MaxItems == 0 || s.MaxItems == 1) << name;
    }
  });
}

// The figures of each area; the catalogue grows by areas, and each one present must hold
// exactly its own.
struct AreaFigures {
  // Must equal the area's title in the catalogue character by character, since the figures are
  // looked up by it.
  std::string_view title;
  int behaviors;
  // Counts options at each depth, including the three common ones of each behaviour, but not the
  // behaviour block itself.
  int entries;
  // Derived from the areas' option tables (-1: not yet transcribed).
  int validators = -1;
  int sensitive = -1;
  int strings = -1, bools = -1, ints = -1, floats = -1, lists = -1;
  int patterns = -1, enums = -1, intSets = -1, intRanges = -1;
};

// The columns follow the order of the fields in AreaFigures. In the first row the types add up to
// the entries, 112 + 35 + 9 + 0 + 1 = 157, and the rules to the validators, 36 + 24 + 4 + 3 = 67.
// Lengths and any-of rules have no column: for access control 42 + 20 + 1 + 0 gives 63 of 65, for
// device messaging 54 + 12 gives 66 of 67.
constexpr AreaFigures kAreas[] = {
    {"URL, redirect, response and variable behaviours", 17, 157, 67, 2, 112, 35, 9, 0, 1, 36, 24, 4,
     3},
    {"Header modification behaviours", 5, 58, 29, 0, 46, 12, 0, 0, 0, 10, 19, 0, 0},
    {"Caching and cache-key behaviours", 36, 218, 68, 0, 125, 80, 5, 0, 8, 50, 17, 0, 1},
    {"Origin, connection and failover behaviours", 22, 251, 89, 6, 148, 70, 18, 0, 15, 68, 18, 3,
     0},
    {"Media delivery behaviours", 28, 277, 141, 2, 183, 78, 9, 3, 4, 51, 86, 4, 0},
    {"Protocol, method and page-performance behaviours", 37, 207, 54, 0, 104, 90, 6, 0, 7, 42, 10,
     1, 1},
    {"Image and video optimisation behaviours", 5, 135, 30, 0, 63, 21, 30, 2, 19, 13, 11, 0, 6},
    {"Access control and protection behaviours", 19, 233, 65, 9, 123, 92, 7, 0, 11, 42, 20, 1, 0},
    {"Edge-logic policy, visitor control and edge compute behaviours", 16, 282, 84, 9, 138, 68, 44,
     0, 32, 61, 13, 1, 9},
    {"Reporting, monitoring and logging behaviours", 14, 105, 29, 0, 57, 39, 5, 1, 3, 19, 8, 0, 2},
    {"Device messaging, edge data store, hosted-commerce and load-balancing behaviours", 20, 159,
     67, 1, 109, 44, 3, 0, 3, 54, 12, 0, 0},
};

// A running tally that count and countRules add to, for one area or for the whole catalogue. Three
// groups must each add up: the five types to entries, the three depths to entries, and the three
// list forms to lists.
struct Figures {
  int behaviors = 0, entries = 0, validators = 0, sensitive = 0;
  int strings = 0, bools = 0, ints = 0, floats = 0, lists = 0;
  // These come from the rule named in the tables, while validators comes from the built schema.
  // Keeping the two sources apart allows a test to compare them.
  int patterns = 0, enums = 0, intSets = 0, intRanges = 0, lengths = 0, anyOf = 0;
  int direct = 0, nested = 0, nested2 = 0, undescribed = 0, exportText = 0;
  int textLists = 0, oneBlocks = 0, blockLists = 0;
};

// Adds to what the tally already holds, so the caller passes a fresh one to begin a new sum. The
// walk starts inside the behaviour, which makes depth 0 its direct options; anything at depth 2 or
// deeper is counted as nested2.
void count(const Schema& behavior, Figures& f) {
  ++f.behaviors;
  walk(elem(behavior).Schema, "", [&](const std::string&, const Schema& s, int depth) {
    ++f.entries;
    f.validators += s.ValidateDiagFunc ? 1 : 0;
    f.sensitive += s.Sensitive ? 1 : 0;
    f.strings += s.Type == TypeString;
    f.bools += s.Type == TypeBool;
    f.ints += s.Type == TypeInt;
    f.floats += s.Type == TypeFloat;
    f.lists += s.Type == TypeList;
    (depth == 0 ? f.direct : depth == 1 ? f.nested : f.nested2)++;
    f.undescribed += s.Description.empty();
    // Counts only the options whose whole description is the export note, not those that merely
    // contain it.
    f.exportText += s.Description == kExportText;
    // The element decides first: a list of texts has a limit of 0 as well, so asking for the limit
    // alone would count it as a list of blocks.
    if (s.Type == TypeList) {
      (s.Elem.schema() ? f.textLists : s.MaxItems == 1 ? f.oneBlocks : f.blockLists)++;
    }
  });
}

// Reads the same behaviour from the tables instead of the built schema. An entry has one rule at
// most, so it raises at most one of the counters.
void countRules(const Tables& t, const catalogue::Behavior& b, Figures& f) {
  auto one = [&](const Entry& e) {
    f.patterns += e.rule == Rule::Pattern;
    f.enums += e.rule == Rule::Enum;
    f.intSets += e.rule == Rule::IntSet;
    f.intRanges += e.rule == Rule::IntRange;
    f.lengths += e.rule == Rule::Length;
    f.anyOf += e.rule == Rule::AnyOf;
  };
  // The common options stand once in the tables but are part of each behaviour, so their span is
  // walked again for each one. That is why the uuid pattern is counted 219 times, once per
  // behaviour.
  walkTable(t, t.common, one);
  walkTable(t, {b.first, b.count}, one);
}

std::map<std::string, Figures> figuresByArea() {
  SchemaMap m = getBehaviorsSchemaV20230105();
  std::map<std::string, Figures> out;
  for (const auto& b : real().behaviors) {
    // A behaviour refers to its area by index. An index beyond the list of areas is gathered under
    // "?", which the test then refuses, so such a behaviour is reported and not read out of
    // bounds.
    Figures& f = out[b.area < real().areas.size() ? real().areas[b.area] : "?"];
    // The schema gives the types, depths and texts, and the tables give the rules. Both calls fill
    // the same tally, so they must be given the same behaviour.
    count(m.at(b.key), f);
    countRules(real(), b, f);
  }
  return out;
}

TEST(Catalogue, FiguresOfEachArea) {
  auto areas = figuresByArea();
  EXPECT_FALSE(areas.contains("?"));
  std::vector<std::string> titles(real().areas.begin(), real().areas.end());
  for (size_t i = 0; i < titles.size(); ++i) {
    // The areas that are present have to be the first ones of kAreas, in the same order. The bound
    // is asserted before the index is used, so a catalogue with more areas than rows stops the
    // test here.
    ASSERT_LT(i, std::size(kAreas));
    EXPECT_EQ(titles[i], kAreas[i].title) << "areas come in their order";
  }
  for (const auto& want : kAreas) {
    auto it = areas.find(std::string(want.title));
    // An area that the catalogue does not hold yet is passed over; the test of the whole catalogue
    // is the one that depends on the areas being complete.
    if (it == areas.end()) continue;
    const Figures& got = it->second;
    EXPECT_EQ(got.behaviors, want.behaviors) << want.title;
    EXPECT_EQ(got.entries, want.entries) << want.title;
    // Compares the two sources: each rule in the tables must have led to a validator in the
    // schema, and no validator may exist without a rule. A new kind of rule has to be added to
    // this sum, or the areas using it fail.
    EXPECT_EQ(got.patterns + got.enums + got.intSets + got.intRanges + got.lengths + got.anyOf,
              got.validators)
        << want.title;
    // A row that still has -1 gives no further figures, so only its behaviours and entries are
    // compared, along with the sum of rules above.
    if (want.validators < 0) continue;
    EXPECT_EQ(got.validators, want.validators) << want.title;
    EXPECT_EQ(got.sensitive, want.sensitive) << want.title;
    EXPECT_EQ(got.strings, want.strings) << want.title;
    EXPECT_EQ(got.bools, want.bools) << want.title;
    EXPECT_EQ(got.ints, want.ints) << want.title;
    EXPECT_EQ(got.floats, want.floats) << want.title;
    EXPECT_EQ(got.lists, want.lists) << want.title;
    EXPECT_EQ(got.patterns, want.patterns) << want.title;
    EXPECT_EQ(got.enums, want.enums) << want.title;
    EXPECT_EQ(got.intSets, want.intSets) << want.title;
    EXPECT_EQ(got.intRanges, want.intRanges) << want.title;
  }
}

TEST(Catalogue, FiguresOfTheWholeCatalogue) {
  // The totals below are those of the full set of areas and would fail for a smaller one, so the
  // test is skipped with a note on how many areas there are.
  if (real().areas.size() < std::size(kAreas)) {
    GTEST_SKIP() << real().areas.size() << " of " << std::size(kAreas) << " areas so far";
  }
  SchemaMap m = getBehaviorsSchemaV20230105();
  Figures f;
  int includes = 0, internal = 0, bare = 0;
  size_t most = 0;
  std::set<std::string> names;
  for (const auto& b : real().behaviors) {
    const Schema& s = m.at(b.key);
    count(s, f);
    countRules(real(), b, f);
    includes += s.Description.ends_with(kIncludes);
    // Searched for anywhere in the text, not as an ending, since the sentence on includes comes
    // last and this note stands before it.
    internal += s.Description.find(kInternal) != std::string::npos;
    // Three options are just the common ones, so this counts the behaviours that have none of
    // their own.
    bare += elem(s).Schema.size() == 3;
    size_t entries = 0;
    walk(elem(s).Schema, "", [&](const std::string& n, const Schema&, int) {
      ++entries;
      // Only the last part of the dotted name is kept, so an option name shared by several
      // behaviours or blocks counts once. The common options are among them, and the 2082 entries
      // come down to 929 names.
      names.insert(n.substr(n.rfind('.') + 1));
    });
    // The largest number of entries in one behaviour, with nested fields and the common options
    // included.
    most = std::max(most, entries);
  }
  EXPECT_EQ(f.behaviors, 219);
  EXPECT_EQ(f.entries, 2082);
  // The three depths account for each entry: 1925 + 127 + 30 = 2082.
  EXPECT_EQ(f.direct, 1925);
  EXPECT_EQ(f.nested, 127);
  EXPECT_EQ(f.nested2, 30);
  EXPECT_EQ(f.strings, 1208);
  EXPECT_EQ(f.bools, 629);
  EXPECT_EQ(f.ints, 136);
  EXPECT_EQ(f.floats, 6);
  EXPECT_EQ(f.lists, 103);
  // The three forms of list add up to the lists above: 57 + 40 + 6 = 103. The 40 counts uses in
  // the schema, so a record used by several behaviours is counted for each of them.
  EXPECT_EQ(f.textLists, 57);
  EXPECT_EQ(f.oneBlocks, 40);
  EXPECT_EQ(f.blockLists, 6);
  EXPECT_EQ(f.validators, 723);
  // The rules add up to the validators: 446 + 238 + 22 + 14 + 2 + 1 = 723. Of the 446 patterns,
  // 219 are the uuid option that each behaviour has.
  EXPECT_EQ(f.patterns, 446);
  EXPECT_EQ(f.enums, 238);
  EXPECT_EQ(f.intRanges, 22);
  EXPECT_EQ(f.intSets, 14);
  EXPECT_EQ(f.lengths, 2);
  EXPECT_EQ(f.anyOf, 1);
  EXPECT_EQ(f.undescribed, 94);
  EXPECT_EQ(f.exportText, 180);
  EXPECT_EQ(f.sensitive, 29);
  EXPECT_EQ(includes, 144);
  EXPECT_EQ(internal, 23);
  EXPECT_EQ(bare, 2);
  EXPECT_EQ(most, 56u);
  EXPECT_EQ(names.size(), 929u);
}

// Uses of each pattern label over the whole catalogue (any-of members not included).
const std::map<std::string_view, int> kPatternUses = {
    {"uuid_text", 219},
    {"label_text", 26},
    {"duration_text", 22},
    {"path_text", 20},
    {"host_name", 18},
    {"digits", 17},
    {"header_name", 10},
    {"url", 8},
    {"query_name_text", 6},
    {"size_text", 5},
    {"regex_text", 5},
    {"three_digit_status", 4},
    {"directory_path", 4},
    {"one_group_regex", 4},
    {"hex_key_128", 4},
    {"cookie_domain", 4},
    {"no_space_or_semicolon", 3},
    {"short_alphanumeric", 3},
    {"no_space", 3},
    {"replacement_text", 3},
    {"short_identifier", 3},
    {"origin_identifier", 2},
    {"word_text", 2},
    {"host_name_intl", 2},
    {"grouped_replacement", 2},
    {"domain_known_suffix", 2},
    {"key_24", 2},
    {"image_policy_set_name", 2},
    {"video_policy_set_name", 2},
    {"policy_token", 2},
    {"pem_certificate", 2},
    {"sha1_fingerprint", 2},
    {"access_key_id", 2},
    {"hex_text", 2},
    {"one_to_thirty", 2},
    {"hex_key_256", 2},
    {"status_code_list", 1},
    {"space_separated_numbers", 1},
    {"tag_text", 1},
    {"map_name", 1},
    {"dash_separated_numbers", 1},
    {"positive_number", 1},
    {"ipv4_address", 1},
    {"identifier_32", 1},
    {"grouped_key", 1},
    {"buffer_size", 1},
    {"decimal_digits", 1},
    {"comma_separated_numbers", 1},
    {"user_name_text", 1},
    {"header_name_slash", 1},
    {"long_alphanumeric", 1},
    {"hmac_secret_text", 1},
    {"secret_access_key_text", 1},
    {"region_name", 1},
    {"path_suffix", 1},
    {"leading_slash", 1},
    {"trailing_path", 1},
    {"alphanumeric", 1},
    {"connector_identifier", 1},
    {"edge_map_host_name", 1},
    {"status_class_text", 1},
};

TEST(Catalogue, Patterns) {
  // The same number as the rows of kPatternUses. Together with the lookup of each label below, and
  // the sets that rule out duplicates, this means the table and the catalogue name exactly the
  // same patterns.
  ASSERT_EQ(real().patterns.size(), 61u);
  std::set<std::string> labels, texts;
  for (const auto& p : real().patterns) {
    labels.insert(p.label);
    texts.insert(p.text);
    EXPECT_TRUE(kPatternUses.contains(p.label)) << p.label;
    // A null result means the pattern is well formed. This is checked on the text itself, before a
    // validator made from it is tried on a value.
    EXPECT_EQ(checkPattern(p.text), nullptr) << p.label;
    EXPECT_TRUE(validateRegex(p.text)(Any(""), Path().Attr("x")).empty())
        << p.label << ": the empty text passes every pattern";
  }
  // The sets drop duplicates, so 61 in each means that no label appears twice and that no two
  // labels stand for the same pattern text.
  EXPECT_EQ(labels.size(), 61u);
  EXPECT_EQ(texts.size(), 61u);

  // Uses so far never exceed a label's total, and reach it once the catalogue is complete.
  std::map<std::string, int> uses;
  for (const auto& b : real().behaviors) {
    auto one = [&](const Entry& e) {
      // For a pattern rule, arg is the index into the pattern table. Other rules use arg for their
      // own tables, so the rule has to be tested first, and the members of an any-of are not
      // counted here.
      if (e.rule == Rule::Pattern) ++uses[real().patterns[e.arg].label];
    };
    walkTable(real(), real().common, one);
    walkTable(real(), {b.first, b.count}, one);
  }
  bool complete = real().areas.size() == std::size(kAreas);
  for (const auto& [label, want] : kPatternUses) {
    // A label without a use has no key in the map and counts as 0; at() alone would throw for it.
    int got = uses.contains(std::string(label)) ? uses.at(std::string(label)) : 0;
    if (complete) {
      EXPECT_EQ(got, want) << label;
    } else {
      EXPECT_LE(got, want) << label;
    }
  }
}

TEST(Catalogue, PatternEdgeCases) {
  auto says = [](std::string_view label, const Any& v) {
    std::string out;
    for (const auto& d :
         validateRegex(cataloguePatternText(real(), label))(v, Path().Attr("opt"))) {
      // Joins the summaries with a newline after each, so an accepted value gives the empty text.
      // The path ends in "opt", which is the name that the messages show.
      out += d.Summary + "\n";
    }
    return out;
  };
  const struct {
    std::string_view label;
    // Numbers are allowed because pattern rules match the value's text: one_to_thirty takes the
    // integer 30 and refuses 31 and 0, and status_class_text takes 404 and refuses 300.
    Any value;
    // Only acceptance is compared here; one complete message, with its doubled backslashes,
    // follows after the loop.
    bool pass;
  } cases[] = {
      {"size_text", Any("512MB"), true},
      {"size_text", Any("512,B"), true},
      {"size_text", Any("512mb"), false},
      {"size_text", Any("512 MB"), false},
      {"trailing_path", Any("anything at all"), true},
      {"trailing_path", Any("a b\tc"), true},
      {"trailing_path", Any("\n\n"), true},
      {"url", Any("see http://x"), true},
      {"url", Any("https://example.com/a?b=c"), true},
      {"url", Any("http:// x"), false},
      {"url", Any("ftp://example.com"), false},
      {"status_class_text", Any(404), true},
      {"status_class_text", Any(1250), true},
      {"status_class_text", Any(199), false},
      {"status_class_text", Any(300), false},
      {"status_class_text", Any("|00"), true},
      {"digits", Any("12\n"), true},
      {"digits", Any("12\n\n"), false},
      {"directory_path", Any("/"), true},
      {"directory_path", Any("/a/b/"), true},
      {"directory_path", Any("/a//"), false},
      {"one_to_thirty", Any(30), true},
      {"one_to_thirty", Any(31), false},
      {"one_to_thirty", Any(0), false},
      {"grouped_key", Any("abcde-fghij-kmnpq-rstuv-wxyz2"), true},
      {"grouped_key", Any("abcde-fghij-kmnpq-rstuv-wxyz1"), false},
      {"domain_known_suffix", Any("example.co.uk"), true},
      {"domain_known_suffix", Any("www.example.com"), false},
      {"image_policy_set_name", Any("photos"), true},
      {"image_policy_set_name", Any("photos-v"), false},
      {"video_policy_set_name", Any("clips-v"), true},
      {"tag_text", Any("a'b&c~d`e"), true},
      {"tag_text", Any("a b"), false},
      {"user_name_text", Any("o'neil\"x"), true},
      {"pem_certificate", Any("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n  \n"),
       true},
      {"pem_certificate", Any("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE----- x"),
       false},
      {"connector_identifier", Any("a1.b-c_d-e-f"), true},
      {"connector_identifier", Any("connectXtradewind-commerceXcom"), true},
      {"connector_identifier", Any("a-b"), false},
      {"edge_map_host_name", Any("eu.origin.kvmap.net"), true},
      {"edge_map_host_name", Any("origin.example.net"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(says(c.label, c.value).empty(), c.pass) << c.label << " " << c.value.String();
  }
  EXPECT_EQ(says("size_text", Any("1mb")),
            "value opt: \"1mb\" does not match the pattern \"^\\\\d+[K,M,G,T]B$\"\n");

  // The any-of of a host name and a dotted IPv4 address.
  auto any = validateAny({validateRegex(cataloguePatternText(real(), "host_name")),
                          validateRegex(cataloguePatternText(real(), "ipv4_address"))});
  for (std::string_view ok : {"a.b", "edge.example.com", "10.0.0.1", "300.1.1.1"}) {
    EXPECT_TRUE(any(Any(ok), Path().Attr("hostname")).empty()) << ok;
  }
  auto two = any(Any("localhost"), Path().Attr("hostname"));
  // "localhost" has no dot and fails both rules, which gives one diagnostic per rule in the order
  // they were passed in. The size is asserted because both elements are read next. The expected
  // texts use %q, as the messages quote the pattern with its backslashes doubled.
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].Summary, base::Sprintf("value hostname: \"localhost\" does not match the "
                                          "pattern %q",
                                          cataloguePatternText(real(), "host_name")));
  EXPECT_EQ(two[1].Summary, base::Sprintf("value hostname: \"localhost\" does not match the "
                                          "pattern %q",
                                          cataloguePatternText(real(), "ipv4_address")));
}

// A text length of 16 bytes on a secret, as the salt options have it.
TEST(Catalogue, SecretTextLength) {
  // Both ends are the same, so exactly one length is accepted. Only the range table is filled in,
  // which is enough for a length rule.
  constexpr catalogue::Range ranges[] = {{16, 16}};
  Tables t{.ranges = ranges};
  for (bool sensitive : {false, true}) {
    // The rule's argument is 0 and so picks the only range. The entry is built by hand to run the
    // same rule once with and once without the sensitive mark; apart from that mark the two are
    // identical.
    Entry salt{"salt", "", Kind::String, Rule::Length, sensitive, 0, 0, 0};
    auto v = catalogue::buildValidator(t, salt);
    ASSERT_TRUE(v);
    auto says = [&](std::string_view s) {
      std::string out;
      for (const auto& d : v(Any(s), Path().Attr("salt"))) out += d.Summary;
      return out;
    };
    EXPECT_EQ(says("0123456789abcdef"), "");
    // Lengths are counted in bytes. This text would pass if characters were counted, so it is the
    // case that tells the two apart; the other two are one byte too short and one byte too long.
    std::string two_byte = "0123456789abcde\u00e9";  // 16 characters, 17 bytes
    for (std::string_view bad :
         {std::string_view("0123456789abcde"), std::string_view("0123456789abcdefg"),
          std::string_view(two_byte)}) {
      std::string got = says(bad);
      // For a secret the message stops after the range. Without the mark it goes on with ", got"
      // and the value, which would show the secret in the output.
      if (sensitive) {
        EXPECT_EQ(got, "expected length of salt to be in the range (16 - 16)") << bad;
      } else {
        EXPECT_EQ(
            got, base::Sprintf("expected length of salt to be in the range (16 - 16), got %s", bad))
            << bad;
      }
    }
  }
}

// Runs of integers: {a, b} is a to b, both included.
std::vector<int64_t> runs(std::initializer_list<std::pair<int64_t, int64_t>> parts) {
  // The runs are written out in the order given and are not sorted, since the result is compared
  // with the table element by element. {301, 303} gives 301, 302, 303; a pair whose first number
  // is larger gives nothing.
  std::vector<int64_t> out;
  for (auto [a, b] : parts) {
    for (int64_t i = a; i <= b; ++i) out.push_back(i);
  }
  return out;
}

// Every integer range and integer set of the catalogue, by option name.
TEST(Catalogue, IntegerRangesAndSets) {
  // Keyed by the option's name alone, so behaviours that share a name must share the range. The 21
  // names here stand for the 22 ranges counted in the whole catalogue, as one name is used twice.
  const std::map<std::string, std::pair<int64_t, int64_t>> ranges = {
      {"tier1_mobile_compression_value", {0, 100}},
      {"tier2_mobile_compression_value", {0, 100}},
      {"tier3_mobile_compression_value", {0, 100}},
      {"tier1_standard_compression_value", {0, 100}},
      {"tier2_standard_compression_value", {0, 100}},
      {"tier3_standard_compression_value", {0, 100}},
      {"attributes_count", {1, 4}},
      {"rum_sample_rate", {0, 100}},
      {"alternate_response_cache_ttl", {5, 30}},
      {"penalty_branded_deny_cache_ttl", {5, 30}},
      {"branded_deny_cache_ttl", {5, 30}},
      {"waiting_room_cache_ttl", {5, 30}},
      {"failover_duration", {0, 300}},
      {"session_duration", {0, 86400}},
      {"allowed_user_cookie_duration", {0, 600}},
      {"waiting_room_cookie_duration", {0, 120}},
      {"prefreshval", {0, 99}},
      {"quic_offer_percentage", {1, 50}},
      {"number_of_bytes", {1, 16}},
      {"ipv6_prefix", {0, 128}},
      {"ipv4_prefix", {0, 32}},
  };
  // The six most common codes come first and the others follow in rising order, just as the
  // catalogue lists them and as kStatusCodes prints them. Sorting these runs would break the
  // comparison below.
  const std::vector<int64_t> override_codes =
      runs({{200, 200}, {301, 303}, {404, 404}, {500, 500}, {100, 103}, {122, 122}, {201, 207},
            {226, 226}, {300, 300}, {304, 308}, {400, 403}, {405, 417}, {422, 426}, {428, 429},
            {431, 431}, {444, 444}, {449, 450}, {499, 499}, {501, 507}, {509, 511}, {598, 599}});
  // The same list without the 300 codes: 300, 301 to 303 and 304 to 308 are nine codes fewer, so
  // 66 becomes 57.
  const std::vector<int64_t> unavailable_codes = runs({{200, 200},
                                                       {404, 404},
                                                       {500, 500},
                                                       {100, 103},
                                                       {122, 122},
                                                       {201, 207},
                                                       {226, 226},
                                                       {400, 403},
                                                       {405, 417},
                                                       {422, 426},
                                                       {428, 429},
                                                       {431, 431},
                                                       {444, 444},
                                                       {449, 450},
                                                       {499, 499},
                                                       {501, 507},
                                                       {509, 511},
                                                       {598, 599}});
  // The sizes guard the two lists typed in above, so that a slip in a run is reported here and not
  // as a difference in the catalogue.
  ASSERT_EQ(override_codes.size(), 66u);
  ASSERT_EQ(unavailable_codes.size(), 57u);
  // One name may have several lists, because options of the same name differ between behaviours,
  // as response_code does. Order counts as well: redirect_method is 302 before 301, the other
  // redirect lists are the other way round.
  const std::map<std::string, std::vector<std::vector<int64_t>>> sets = {
      {"response_code",
       {{200, 404, 401, 403, 405, 417, 500, 501, 502, 503, 504}, {301, 302, 303, 307}}},
      {"status_code", {override_codes, unavailable_codes}},
      {"redirect_method", {{302, 301}}},
      {"encoding_version", {{1, 2, 3, 4, 5}}},
      {"redirect_status_code", {{301, 302}}},
      {"origin_unresponsive_redirect_method", {{301, 302}}},
      {"origin_unavailable_redirect_method", {{301, 302}}},
      {"object_unavailable_redirect_method", {{301, 302}}},
      {"segment_duration", {{2, 4, 6, 8, 10}}},
      {"branded403_status_code", {{200, 302, 403, 503}}},
  };
  const Tables& t = real();
  for (const auto& b : t.behaviors) {
    // Only the behaviour's own span is walked, along with the records it uses; the common options
    // are left out.
    walkTable(t, {b.first, b.count}, [&](const Entry& e) {
      std::string name = std::string(b.key) + "." + e.key;
      if (e.rule == Rule::IntRange) {
        // Leaves the lambda for an option that the map does not know, so that at() below does not
        // throw. A new range in the catalogue therefore has to be added to the map above.
        ASSERT_TRUE(ranges.contains(e.key)) << name;
        EXPECT_EQ(t.ranges[e.arg].min, ranges.at(e.key).first) << name;
        EXPECT_EQ(t.ranges[e.arg].max, ranges.at(e.key).second) << name;
      }
      if (e.rule == Rule::IntSet) {
        ASSERT_TRUE(sets.contains(e.key)) << name;
        // For an integer set, arg leads to a span, and the span leads to a run of numbers in the
        // shared table of integers. This takes two lookups, where a range needs one.
        auto span = t.intLists[e.arg];
        std::vector<int64_t> got(t.ints.begin() + span.first,
                                 t.ints.begin() + span.first + span.count);
        const auto& allowed = sets.at(e.key);
        // The whole list must equal one of the allowed ones. It does not tell which behaviour has
        // which list; the value tests further down do that, for example by refusing 302 for
        // edge_constructed_response.
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), got), allowed.end()) << name;
      }
    });
  }
}

TEST(Catalogue, NestedRecords) {
  const Tables& t = real();
  const struct {
    std::string_view record;
    std::vector<std::string> fields;
  } shapes[] = {
      {"zephlin_policy", {"id", "name"}},
      {"cp_code", {"cp_code_limits", "created_date", "description", "id", "name", "products"}},
      {"cp_code_limits", {"current_capacity", "limit", "limit_type"}},
      {"origin_storage", {"cp_code", "download_domain_name", "r5u_token"}},
      {"certificate", {"pem_encoded_cert", "sha1_fingerprint"}},
  };
  for (const auto& s : shapes) {
    // Besides the names, this makes sure the record exists: an unknown record gives an empty map,
    // which differs from each of these lists.
    EXPECT_EQ(keys(catalogue::buildRecord(t, s.record)), s.fields) << s.record;
  }
  SchemaMap zephlin = catalogue::buildRecord(t, "zephlin_policy");
  EXPECT_EQ(zephlin.at("id").Type, TypeInt);
  EXPECT_EQ(zephlin.at("id").Description, "");
  EXPECT_EQ(zephlin.at("name").Description, "");

  SchemaMap cp = catalogue::buildRecord(t, "cp_code");
  EXPECT_EQ(cp.at("id").Type, TypeInt);
  EXPECT_EQ(cp.at("id").Description, "");
  EXPECT_EQ(cp.at("created_date").Type, TypeInt) << "a number, not a date text";
  for (const char* f : {"name", "created_date", "description", "products", "cp_code_limits"}) {
    EXPECT_EQ(cp.at(f).Description, kExportText) << f;
  }
  EXPECT_EQ(cp.at("products").Elem.schema()->Type, TypeString);
  const Schema& limits = cp.at("cp_code_limits");
  EXPECT_EQ(limits.MaxItems, 1);
  for (const auto& [k, s] : elem(limits).Schema) {
    EXPECT_EQ(s.Description, kExportText) << k;
    // limit_type is the only text among the limits; its two neighbours are numbers.
    EXPECT_EQ(s.Type, k == "limit_type" ? TypeString : TypeInt) << k;
  }

  SchemaMap storage = catalogue::buildRecord(t, "origin_storage");
  EXPECT_TRUE(storage.at("r5u_token").Sensitive);
  EXPECT_FALSE(storage.at("cp_code").Sensitive || storage.at("download_domain_name").Sensitive);
  EXPECT_EQ(storage.at("cp_code").Type, TypeInt);

  SchemaMap cert = catalogue::buildRecord(t, "certificate");
  // Calls the field's validator directly, because a record built by itself has no dotted path from
  // a behaviour.
  auto sha1 = [&](std::string_view v) {
    return cert.at("sha1_fingerprint").ValidateDiagFunc(Any(v), Path().Attr("sha1_fingerprint"));
  };
  // Forty lowercase hexadecimal digits are the one accepted form apart from the empty text. The
  // cases below change a single thing each: capitals, one digit fewer, one digit more.
  std::string digits40(40, 'a');
  EXPECT_TRUE(sha1(digits40).empty());
  EXPECT_TRUE(sha1("").empty());
  EXPECT_FALSE(sha1(std::string(40, 'A')).empty());
  EXPECT_FALSE(sha1(std::string(39, 'a')).empty());
  EXPECT_FALSE(sha1(std::string(41, 'a')).empty());
  EXPECT_TRUE(
      cert.at("pem_encoded_cert")
          .ValidateDiagFunc(Any("-----BEGIN CERTIFICATE-----\nAA==\n-----END CERTIFICATE-----"),
                            Path().Attr("pem_encoded_cert"))
          .empty());
}

TEST(Catalogue, FormatTables) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  FormatTables t = getBehaviorsTablesV20230105();
  // Every one-element block of the catalogue is flattened, and nothing else.
  std::set<std::string> want;
  for (const auto& [key, b] : m) {
    // A std::function, so that the lambda can call itself by name through the captured reference.
    // It collects the wanted paths from the schema alone, independently of the paths listed in the
    // tables.
    std::function<void(const SchemaMap&, const std::string&)> blocks =
        [&](const SchemaMap& opts, const std::string& path) {
          for (const auto& [k, s] : opts) {
            if (!s.Elem.resource()) continue;
            // Paths are written with the platform's names, so the key goes through platformName
            // with a format that holds only the tables under test. Without the name corrections, a
            // path through a renamed option would not be the one that the tables hold.
            std::string here = path + "." + platformName(newRuleFormat("", {}, {}, t, {}), k);
            if (s.MaxItems == 1) want.insert(here);
            // Goes on below lists of blocks too. Such a list is not flattened itself, but a single
            // block inside it still is, and its path then contains the list's name.
            blocks(s.Elem.resource()->Schema, here);
          }
        };
    blocks(elem(b).Schema, base::strcase::ToLowerCamel(key));
  }
  // Both sides are sets, so the order in the tables does not matter here. A path listed twice
  // would disappear in the set, which is why the size of the vector is compared next.
  EXPECT_EQ(std::set<std::string>(t.shouldFlatten.begin(), t.shouldFlatten.end()), want);
  EXPECT_EQ(t.shouldFlatten.size(), want.size()) << "no path twice";

  // Each name correction applies to a key of the catalogue.
  std::set<std::string> plain;
  // Gathers the names as the plain conversion writes them, before any correction, since these are
  // the keys of nameMappings. The names of behaviours, options and the fields of the records are
  // included.
  for (const auto& [key, b] : m) {
    plain.insert(base::strcase::ToLowerCamel(key));
    walk(elem(b).Schema, "", [&](const std::string& n, const Schema&, int) {
      plain.insert(base::strcase::ToLowerCamel(n.substr(n.rfind('.') + 1)));
    });
  }
  for (const auto& r : real().records) {
    walk(catalogue::buildRecord(real(), r.name), "", [&](const std::string& n, const Schema&, int) {
      plain.insert(base::strcase::ToLowerCamel(n.substr(n.rfind('.') + 1)));
    });
  }
  for (const auto& [from, to] : t.nameMappings) {
    // A correction whose left side no key produces would never be used, so a misspelt or outdated
    // one fails here. The reverse, a name that lacks a correction, is not something this loop can
    // see.
    EXPECT_TRUE(plain.contains(from)) << from << " -> " << to;
  }
  EXPECT_EQ(t.nameMappings.at("r5UToken"), "r5uToken");
}

// ---- value rules of the first areas ----

void catalogueCheckAll(const SchemaMap& m, std::span<const ValueCase> cases) {
  // In the tables passed in, an empty text means accepted, a full text is the exact message, and
  // "*" marks a refusal whose wording the case does not spell out.
  expectCases(cases,
              [&](std::string_view entry, const Any& v) { return catalogueCheck(m, entry, v); });
}

// The order is that of the catalogue's own list, because the message prints the set as it stands
// there. It matches override_codes above.
constexpr std::string_view kStatusCodes =
    "[200 301 302 303 404 500 100 101 102 103 122 201 202 203 204 205 206 207 226 300 304 305 306 "
    "307 308 400 401 402 403 405 406 407 408 409 410 411 412 413 414 415 416 417 422 423 424 425 "
    "426 428 429 431 444 449 450 499 501 502 503 504 505 506 507 509 510 511 598 599]";
constexpr std::string_view kTransforms =
    "[NONE ADD BASE_64_DECODE BASE_64_ENCODE BITWISE_AND BITWISE_NOT BITWISE_OR BITWISE_XOR "
    "DECIMAL_TO_HEX DECRYPT DIVIDE ENCRYPT EPOCH_TO_STRING EXTRACT_PARAM HASH HEX_TO_DECIMAL "
    "HEX_DECODE HEX_ENCODE HMAC LOWER MD5 MINUS MODULO MULTIPLY NORMALIZE_PATH_WIN "
    "REMOVE_WHITESPACE SHA_1 SHA_256 STRING_INDEX STRING_LENGTH STRING_TO_EPOCH SUBSTITUTE "
    "SUBSTRING SUBTRACT TRIM UPPER URL_DECODE URL_ENCODE URL_DECODE_UNI UTC_SECONDS XML_DECODE "
    "XML_ENCODE]";

TEST(Catalogue, UrlRedirectResponseAndVariableValues) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  // A constant can be given to Sprintf as its format directly. The text for status codes is put
  // together at run time, so it has to go through base::RuntimeFormat at each use.
  constexpr std::string_view redirect_codes =
      "expected response_code to be one of [301 302 303 307], got %d\n";
  const std::string status =
      "expected status_code to be one of " + std::string(kStatusCodes) + ", got %d\n";
  // The refused numbers are the neighbours of accepted ones: 418 lies between 417 and 422, 508
  // between 507 and 509, and 600 follows 599. The two hexadecimal options share one pattern, which
  // allows a small "0x" only, so "0X00ff" is refused. Only initialization_vector repeats the
  // refused value; encryption_key is a secret.
  const ValueCase cases[] = {
      {"edge_redirect.response_code", Any(301), ""},
      {"edge_redirect.response_code", Any(307), ""},
      {"edge_redirect.response_code", Any(300), base::Sprintf(redirect_codes, 300)},
      {"edge_redirect.response_code", Any(304), base::Sprintf(redirect_codes, 304)},
      {"edge_redirect.response_code", Any(308), base::Sprintf(redirect_codes, 308)},
      {"variable_edge_redirect.response_code", Any(303), ""},
      {"variable_edge_redirect.response_code", Any(308), base::Sprintf(redirect_codes, 308)},
      {"edge_constructed_response.response_code", Any(417), ""},
      {"edge_constructed_response.response_code", Any(302),
       "expected response_code to be one of [200 404 401 403 405 417 500 501 502 503 504], got "
       "302\n"},
      {"edge_constructed_response.body", Any(std::string(5000, 'x')), ""},
      {"response_status_override.status_code", Any(308), ""},
      {"response_status_override.status_code", Any(449), ""},
      {"response_status_override.status_code", Any(599), ""},
      {"response_status_override.status_code", Any(418),
       base::Sprintf(base::RuntimeFormat(status), 418)},
      {"response_status_override.status_code", Any(508),
       base::Sprintf(base::RuntimeFormat(status), 508)},
      {"response_status_override.status_code", Any(600),
       base::Sprintf(base::RuntimeFormat(status), 600)},
      {"variable_assignment.number_of_bytes", Any(1), ""},
      {"variable_assignment.number_of_bytes", Any(16), ""},
      {"variable_assignment.number_of_bytes", Any(0),
       "expected number_of_bytes to be in the range (1 - 16), got 0\n"},
      {"variable_assignment.number_of_bytes", Any(17),
       "expected number_of_bytes to be in the range (1 - 16), got 17\n"},
      {"variable_assignment.ipv4_prefix", Any(0), ""},
      {"variable_assignment.ipv4_prefix", Any(32), ""},
      {"variable_assignment.ipv4_prefix", Any(-1),
       "expected ipv4_prefix to be in the range (0 - 32), got -1\n"},
      {"variable_assignment.ipv4_prefix", Any(33),
       "expected ipv4_prefix to be in the range (0 - 32), got 33\n"},
      {"variable_assignment.ipv6_prefix", Any(128), ""},
      {"variable_assignment.ipv6_prefix", Any(129),
       "expected ipv6_prefix to be in the range (0 - 128), got 129\n"},
      {"variable_assignment.transform", Any("SUBSTITUTE"), ""},
      {"variable_assignment.transform", Any("substitute"),
       "expected transform to be one of " + std::string(kTransforms) + ", got substitute\n"},
      {"variable_assignment.transform", Any("TRIM "), "*"},
      {"variable_assignment.encryption_key", Any("0x00ff"), ""},
      {"variable_assignment.encryption_key", Any("ABCdef0123456789"), ""},
      {"variable_assignment.encryption_key", Any("0X00ff"),
       "value encryption_key does not match the pattern \"^(0x)?[0-9a-fA-F]+$\"\n"},
      {"variable_assignment.encryption_key", Any("12g4"),
       "value encryption_key does not match the pattern \"^(0x)?[0-9a-fA-F]+$\"\n"},
      {"variable_assignment.initialization_vector", Any("12g4"),
       "value initialization_vector: \"12g4\" does not match the pattern "
       "\"^(0x)?[0-9a-fA-F]+$\"\n"},
      {"variable_assignment.hmac_key", Any("any secret"), ""},
      {"forward_url_rewrite.target_url", Any("any text, with blanks and ?"), ""},
      {"edge_redirect.destination_path_other", Any("/anything here"), ""},
      {"edge_redirect.destination_path_other", Any("x/"), "*"},
      {"edge_redirect.destination_path_suffix", Any(" "), "*"},
      {"edge_redirect.destination_path_suffix", Any("index.html?a=b#c"), ""},
      {"edge_redirect.destination_hostname_other", Any("single"),
       "value destination_hostname_other: \"single\" does not match the pattern "
       "\"^([a-zA-Z0-9][a-zA-Z0-9\\\\-]{0,62})(\\\\.[a-zA-Z0-9][a-zA-Z0-9\\\\-]{0,62})+$\"\n"},
      {"edge_redirect.destination_hostname_other", Any("www.example.com"), ""},
      {"response_cookie.value", Any(" "), "*"},
      {"response_cookie.value", Any("a;b"), "*"},
      {"response_cookie.value", Any("abc=1"), ""},
      {"response_cookie.cookie_name", Any("a b"), "*"},
      {"response_cookie.cookie_name", Any("session_id-1.*"), ""},
      {"response_cookie.duration", Any("30d"), ""},
      {"response_cookie.duration", Any("12H"), ""},
      {"response_cookie.duration", Any("5m"), ""},
      {"response_cookie.duration", Any("10S"), ""},
      {"response_cookie.duration", Any("30"), "*"},
      {"response_cookie.expiration_date", Any("20240101120000"), ""},
      {"response_cookie.expiration_date", Any("2024-01-01"), "*"},
      {"request_identifier.header_name", Any("X-Request-Id"), ""},
      {"request_identifier.header_name", Any("X:Id"), "*"},
      {"request_identifier.header_name", Any("X/Id"), "*"},
      {"request_identifier.header_name", Any("X Id"), "*"},
      {"origin_base_path.value", Any("/a/b/"), ""},
      {"origin_base_path.value", Any("/a/b"), "*"},
      {"include.id", Any("inc_12345"), ""},
      {"error_code_simulation.timeout", Any("30s"), ""},
      {"error_code_simulation.error_type", Any("ERR_PALQUIN_DNS_FAIL"), ""},
  };
  catalogueCheckAll(m, cases);
  // Three options with the same path rule, so one table serves them in turn. A path has to end in
  // a slash, as "/a/b/" does and "/a/b" does not, and may hold neither a question mark nor a
  // colon.
  for (const char* entry : {"forward_url_rewrite.match", "forward_url_rewrite.target_path",
                            "forward_url_rewrite.target_path_prepend"}) {
    const ValueCase paths[] = {
        {entry, Any("/"), ""},     {entry, Any("/a/b/"), ""},  {entry, Any("/a/b"), "*"},
        {entry, Any("/a?/"), "*"}, {entry, Any("/a:b/"), "*"},
    };
    catalogueCheckAll(m, paths);
  }
}

TEST(Catalogue, EveryPatternEntryTakesTheEmptyText) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  int checked = 0;
  walk(m, "", [&](const std::string& name, const Schema& s, int) {
    // Only texts with a validator matter; numbers have no empty form, and an option without a rule
    // accepts the empty text anyway.
    if (s.Type != TypeString || !s.ValidateDiagFunc) return;
    std::string got = catalogueCheck(m, name, Any(""));
    // Fixed sets and text lengths are the kinds that refuse the empty text.
    if (got.find("to be one of") != std::string::npos || got.starts_with("expected length of")) {
      return;
    }
    EXPECT_EQ(got, "") << name;
    ++checked;
  });
  // Makes sure that the conditions above did not skip each entry, in which case the test would
  // pass without having checked anything.
  EXPECT_GT(checked, 0);
}

// The four header twins: the values that each standard header option takes.
TEST(Catalogue, HeaderTwinLists) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  const std::vector<std::string> twins = {"incoming_request_header", "incoming_response_header",
                                          "outgoing_request_header", "outgoing_response_header"};
  for (const auto& t : twins) {
    // The two incoming behaviours pass headers through and the two outgoing ones rewrite them by
    // regular expression. The expectations below turn on this one flag, so each of them also
    // states what the other pair lacks.
    bool incoming = t.starts_with("incoming");
    EXPECT_EQ(catalogueCheck(m, t + ".action", Any("PASS")).empty(), incoming) << t;
    EXPECT_EQ(catalogueCheck(m, t + ".action", Any("REGEX")).empty(), !incoming) << t;
    EXPECT_NE(catalogueCheck(m, t + ".action", Any("add")), "") << t;
    EXPECT_EQ(find(m, t + ".standard_pass_header_name") != nullptr, incoming) << t;
    for (const char* o : {"regex_header_match", "regex_header_replace", "match_multiple"}) {
      EXPECT_EQ(find(m, t + "." + o) != nullptr, !incoming) << t << "." << o;
    }
    // The difference of two comes from the options checked above: the outgoing pair has three for
    // regular expressions, the incoming pair has one for passing. The three common options are
    // part of both figures.
    EXPECT_EQ(elem(m.at(t)).Schema.size(), incoming ? 12u : 14u) << t;
    for (std::string_view any : {"header_value", "new_header_value"}) {
      EXPECT_EQ(catalogueCheck(m, t + "." + std::string(any), Any("x: ;\"{}")), "") << t;
    }
  }
  EXPECT_EQ(catalogueCheck(m, "outgoing_request_header.action", Any("PASS")),
            "expected action to be one of [ADD DELETE MODIFY REGEX], got PASS\n");

  // Where each standard header name is accepted: twin -> option -> accepted.
  const struct {
    std::string_view value;
    // Lists the places that accept the name; the loop treats any place not listed as one that must
    // refuse it.
    std::set<std::string> accepted;  // "twin.option"
  } names[] = {
      {"USER_AGENT",
       {"outgoing_request_header.standard_add_header_name",
        "outgoing_request_header.standard_delete_header_name",
        "outgoing_request_header.standard_modify_header_name"}},
      {"VIA",
       {"incoming_request_header.standard_delete_header_name",
        "outgoing_request_header.standard_delete_header_name"}},
      {"EDGE_CONTROL",
       {"incoming_response_header.standard_add_header_name",
        "outgoing_response_header.standard_add_header_name",
        "incoming_response_header.standard_modify_header_name"}},
      {"EXPIRES",
       {"incoming_response_header.standard_add_header_name",
        "incoming_response_header.standard_pass_header_name",
        "outgoing_response_header.standard_delete_header_name"}},
  };
  for (const auto& n : names) {
    for (const auto& t : twins) {
      for (const char* o : {"standard_add_header_name", "standard_delete_header_name",
                            "standard_modify_header_name", "standard_pass_header_name"}) {
        std::string entry = t + "." + o;
        // The outgoing pair has no option for passing headers, so that combination is left out
        // instead of being read as a refusal.
        if (!find(m, entry)) continue;
        // Works in both directions: a listed option must accept the name, and one that is not
        // listed must refuse it. VIA, for example, may be deleted from requests but is refused in
        // each of the response options.
        EXPECT_EQ(catalogueCheck(m, entry, Any(n.value)).empty(), n.accepted.contains(entry))
            << entry << " " << n.value;
        EXPECT_EQ(catalogueCheck(m, entry, Any("OTHER")), "") << entry;
      }
    }
  }
  const struct {
    std::string_view entry;
    size_t values;
  } sizes[] = {
      {"outgoing_response_header.standard_add_header_name", 13},
      {"outgoing_response_header.standard_delete_header_name", 13},
      {"outgoing_response_header.standard_modify_header_name", 12},
  };
  // The number of allowed names is read from the refusal itself, since the message prints the
  // whole set between brackets. "NONE" is used because it is in none of the three sets, so the
  // message is sure to appear.
  for (const auto& s : sizes) {
    std::string got = catalogueCheck(m, s.entry, Any("NONE"));
    size_t open = got.find('['), close = got.find(']');
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << got;
    std::string list = got.substr(open + 1, close - open - 1);
    // The values are separated by single blanks and contain none, so there is one value more than
    // there are blanks: "ADD DELETE MODIFY REGEX" has 3 blanks and 4 values.
    EXPECT_EQ(size_t(std::count(list.begin(), list.end(), ' ')) + 1, s.values) << s.entry;
  }
}

TEST(Catalogue, HeaderNames) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  const std::string custom = "outgoing_request_header.custom_header_name";
  const std::string rename = "via_header_modification.rename_header_to";
  // Each character is placed between two letters, so the refusal can only come from that character
  // and not from an empty or blank name. The slash is missing here because the two options
  // disagree on it, as the lines after the loop show.
  for (std::string_view c :
       {" ", "\t", ":", ",", ";", "\"", "@", "[", "]", "{", "}", "(", ")", "<", ">", "?"}) {
    std::string name = "X" + std::string(c) + "Y";
    EXPECT_NE(catalogueCheck(m, custom, Any(name)), "") << name;
    EXPECT_NE(catalogueCheck(m, rename, Any(name)), "") << name;
  }
  EXPECT_NE(catalogueCheck(m, custom, Any("X/Y")), "");
  EXPECT_EQ(catalogueCheck(m, rename, Any("X/Y")), "");
  EXPECT_EQ(catalogueCheck(m, custom, Any("X-Custom_1")), "");
}

// ---- through the framework ----

TEST(CatalogueThroughTheFramework, AcceptedValuesReachTheRuleTree) {
  // Covers the way from a configuration to the finished JSON with the real catalogue, so names,
  // types and format tables have to fit together.
  Harness h({realFormat()});
  const std::string rule = block(R"({"name": "default", "behavior": [
      {"edge_redirect": [{"destination_hostname": "OTHER",
                          "destination_hostname_other": "www.example.com",
                          "destination_path": "PREFIX_REQUEST", "destination_path_prefix": "/new",
                          "destination_path_suffix_status": "SUFFIX",
                          "destination_path_suffix": "index.html", "query_string": "APPEND",
                          "response_code": 301, "uuid": "123e4567-e89b-12d3-a456-426614174000"}]},
      {"variable_assignment": [{"variable_name": "TOKEN", "value_source": "GENERATE",
                                "generator": "HEXRAND", "number_of_bytes": 16,
                                "transform": "ENCRYPT", "encryption_key": "0x00ff",
                                "prepend_bytes": false, "min": 0}]},
      {"query_parameter_removal": [{"parameters": ["utm_source", ""]}]},
      {"response_status_override": [{"status_code": 302, "override206": true}]},
      {"outgoing_response_header": [{"action": "REGEX",
                                     "standard_modify_header_name": "OTHER",
                                     "custom_header_name": "X-Served-By",
                                     "regex_header_match": "^(.*)$",
                                     "regex_header_replace": "edge-$1", "match_multiple": true,
                                     "locked": true}]},
      {"via_header_modification": [{}]},
      {"strict_header_parsing": [{"valid_mode": true, "strict_mode": false}]}]})");
  // The uuid and locked options move out of options and stand beside the behaviour's name. Values
  // that were given are kept even when they are false, 0 or an empty text in a list, while options
  // that were left out do not appear. An empty block still yields "options":{}. Behaviours keep
  // their order; keys are alphabetical.
  EXPECT_EQ(
      rendered(h, rule),
      R"({"rules":{"behaviors":[)"
      R"({"name":"edgeRedirect","options":{"destinationHostname":"OTHER",)"
      R"("destinationHostnameOther":"www.example.com","destinationPath":"PREFIX_REQUEST",)"
      R"("destinationPathPrefix":"/new","destinationPathSuffix":"index.html",)"
      R"("destinationPathSuffixStatus":"SUFFIX","queryString":"APPEND","responseCode":301},)"
      R"("uuid":"123e4567-e89b-12d3-a456-426614174000"},)"
      R"({"name":"variableAssignment","options":{"encryptionKey":"0x00ff","generator":"HEXRAND",)"
      R"("min":0,"numberOfBytes":16,"prependBytes":false,"transform":"ENCRYPT",)"
      R"("valueSource":"GENERATE","variableName":"TOKEN"}},)"
      R"({"name":"queryParameterRemoval","options":{"parameters":["utm_source",""]}},)"
      R"({"name":"responseStatusOverride","options":{"override206":true,"statusCode":302}},)"
      R"({"locked":true,"name":"outgoingResponseHeader","options":{"action":"REGEX",)"
      R"("customHeaderName":"X-Served-By","matchMultiple":true,)"
      R"("regexHeaderMatch":"^(.*)$","regexHeaderReplace":"edge-$1",)"
      R"("standardModifyHeaderName":"OTHER"}},)"
      R"({"name":"viaHeaderModification","options":{}},)"
      R"({"name":"strictHeaderParsing","options":{"strictMode":false,"validMode":true}}],)"
      R"("name":"default","options":{}}})");
}

TEST(CatalogueThroughTheFramework, RefusalsWithTheirMessagesAndPaths) {
  Harness h({realFormat()});
  const std::string prefix = "@.rules_v2023_01_05[0].behavior";
  // Four refusals in three behaviours are reported together, so one bad value does not hide the
  // next. Each path holds the index of the behaviour in the list and, after the behaviour's name,
  // the index 0 of its only block.
  EXPECT_EQ(h.validate(block(R"({"name": "r", "behavior": [
      {"edge_redirect": [{"destination_hostname_other": "single", "response_code": 308}]},
      {"outgoing_request_header": [{"action": "PASS"}]},
      {"variable_assignment": [{"number_of_bytes": 17}]}]})")),
            "error: value destination_hostname_other: \"single\" does not match the pattern "
            "\"^([a-zA-Z0-9][a-zA-Z0-9\\\\-]{0,62})(\\\\.[a-zA-Z0-9][a-zA-Z0-9\\\\-]{0,62})+$\" " +
                prefix + "[0].edge_redirect[0].destination_hostname_other\n" +
                "error: expected response_code to be one of [301 302 303 307], got 308 " + prefix +
                "[0].edge_redirect[0].response_code\n" +
                "error: expected action to be one of [ADD DELETE MODIFY REGEX], got PASS " +
                prefix + "[1].outgoing_request_header[0].action\n" +
                "error: expected number_of_bytes to be in the range (1 - 16), got 17 " + prefix +
                "[2].variable_assignment[0].number_of_bytes\n");

  // A second element of a behaviour block.
  EXPECT_EQ(h.validate(block(R"({"name": "r", "behavior": [
      {"via_header_modification": [{"enabled": true}, {"enabled": false}]}]})")),
            "error: List longer than MaxItems (Attribute supports 1 item maximum, config has 2 "
            "declared) " +
                prefix + "[0].via_header_modification\n");
  // Left out, or given with an empty block: both valid.
  EXPECT_EQ(h.validate(block(R"({"name": "r", "behavior": [{"include": [{}]}]})")), "");
  // A rule without any behaviour is valid as well, since the behaviour blocks are optional.
  EXPECT_EQ(h.validate(block(R"({"name": "r"})")), "");
}

TEST(CatalogueThroughTheFramework, SecretsAreNeverEchoed) {
  Harness h({realFormat()});
  // The value begins with a capital "0X", which the pattern does not allow, so the refusal has to
  // be worded without showing what was refused.
  std::string diags = h.validate(block(R"({"name": "r", "behavior": [
      {"variable_assignment": [{"encryption_key": "0XTOPSECRET"}]}]})"));
  EXPECT_EQ(diags,
            "error: value encryption_key does not match the pattern \"^(0x)?[0-9a-fA-F]+$\" "
            "@.rules_v2023_01_05[0].behavior[0].variable_assignment[0].encryption_key\n");
  // The equality above covers this already, but this line states the rule that must survive if the
  // wording of the message is changed.
  EXPECT_EQ(diags.find("TOPSECRET"), std::string::npos);
  SchemaMap m = getBehaviorsSchemaV20230105();
  EXPECT_TRUE(find(m, "variable_assignment.encryption_key")->Sensitive);
  // hmac_key is not set in the configuration above, so its mark is checked directly in the schema;
  // the mark is what keeps the value out of messages.
  EXPECT_TRUE(find(m, "variable_assignment.hmac_key")->Sensitive);
}

TEST(CatalogueThroughTheFramework, UnknownOptionsAreRefused) {
  Harness h({realFormat()});
  SchemaMap s = h.registry().Schemas();
  // The type implied by the schema of one rule is enough for decoding, so no validator takes part
  // in this test.
  const Resource& rule = elem(s.at(kFormat));
  for (
      std::string_view config :
      {R"({"name": "r", "behavior": [{"outgoing_request_header": [{"standard_pass_header_name": "OTHER"}]}]})",
       R"({"name": "r", "behavior": [{"incoming_request_header": [{"regex_header_match": "x"}]}]})",
       R"({"name": "r", "behavior": [{"no_such_behavior": [{}]}]})"}) {
    // Decoding fails on the name alone. "OTHER" would be an accepted value for a standard header
    // option, and the incoming behaviours do have standard_pass_header_name, so the first case
    // fails only because the outgoing behaviour lacks that option.
    auto [v, err] = sdk::values::DecodeJSON(config, rule.ImpliedType());
    EXPECT_NE(err, nullptr) << config;
  }
}

TEST(Catalogue, CachingAndOriginValues) {
  SchemaMap m = getBehaviorsSchemaV20230105();
  // The duration takes one number and one unit, so "1h30m" and "1.5h" are refused while "2D" and
  // the empty text pass. Similar options differ: "ch2" is refused by one tiered distribution map
  // and accepted by the advanced one. Some options have no rule to stop odd values, such as
  // "maybe" for cache_redirect.enabled or -80 for origin.http_port.
  const ValueCase cases[] = {
      {"caching.behavior", Any(std::string("MAX_AGE")), ""},
      {"caching.behavior", Any(std::string("max_age")), "*"},
      {"caching.ttl", Any(std::string("2D")), ""},
      {"caching.ttl", Any(std::string("0s")), ""},
      {"caching.ttl", Any(std::string("")), ""},
      {"caching.ttl", Any(std::string("10")), "*"},
      {"caching.ttl", Any(std::string("1h30m")), "*"},
      {"caching.ttl", Any(std::string("1.5h")), "*"},
      {"prefresh_cache.prefreshval", Any(0), ""},
      {"prefresh_cache.prefreshval", Any(99), ""},
      {"prefresh_cache.prefreshval", Any(100), "*"},
      {"prefresh_cache.prefreshval", Any(-1), "*"},
      {"cache_redirect.enabled", Any(std::string("maybe")), ""},
      {"offload_tier_placement.targets", Any(std::string("HESTREL")), ""},
      {"offload_tier_placement.targets", Any(std::string("ORIGIN")), "*"},
      {"tiered_distribution.tiered_distribution_map", Any(std::string("ch2")), "*"},
      {"tiered_distribution_advanced.tiered_distribution_map", Any(std::string("ch2")), ""},
      {"tiered_distribution_customization.custom_map_name", Any(std::string("a.b.kvmap.net")), ""},
      {"tiered_distribution_customization.custom_map_name", Any(std::string("a.example.com")), "*"},
      {"tiered_distribution_customization.custom_map_name", Any(std::string("kvmap.net")), "*"},
      {"tiered_distribution_customization.migration_start_date", Any(std::string("2023-01-05")),
       "*"},
      {"cache_tag.tag", Any(std::string(200, 'a')), ""},
      {"cache_tag.tag", Any(std::string("a b")), "*"},
      {"cache_tag.tag", Any(std::string("a=b")), "*"},
      {"cache_key_rewrite.purge_key", Any(std::string("a/b")), "*"},
      {"return_cache_status.response_header_name", Any(std::string("X-Cache-Status")), ""},
      {"return_cache_status.response_header_name", Any(std::string("X:Cache")), "*"},
      {"origin.origin_type", Any(std::string("BRO_VANE")), ""},
      {"origin.origin_type", Any(std::string("bro_vane")), "*"},
      {"origin.saas_cname_level", Any(3), ""},
      {"origin.saas_cname_level", Any(-1), "*"},
      {"origin.http_port", Any(-80), ""},
      {"fail_action.status_code", Any(599), ""},
      {"fail_action.status_code", Any(418), "*"},
      {"fail_action.status_code", Any(508), "*"},
      {"fail_action.redirect_method", Any(301), ""},
      {"fail_action.redirect_method", Any(307), "*"},
      {"origin_characteristics.encoding_version", Any(5), ""},
      {"origin_characteristics.encoding_version", Any(6), "*"},
      {"origin_characteristics.secret_key", Any(std::string(24, 'a')), ""},
      {"origin_characteristics.secret_key", Any(std::string(23, 'a')), "*"},
      {"origin_characteristics.mslkey", Any(std::string(9, 'a')), "*"},
      {"origin_characteristics.aws_host", Any(std::string("s3.xn--p1ai")), ""},
      {"origin_characteristics.aws_host", Any(std::string("https://s3.example.com")), "*"},
      {"origin_offload_tier_custom_failover.custom_failover_map", Any(std::string("map-2")), ""},
      {"origin_offload_tier_custom_failover.custom_failover_map", Any(std::string("2map")), "*"},
      {"read_timeout.value", Any(std::string("0s")), ""},
      {"follow_redirects.limit", Any(std::string("many")), ""},
  };
  catalogueCheckAll(m, cases);
  // Secrets are named but never repeated.
  std::string got = catalogueCheck(m, "origin_characteristics.aws_secret_access_key",
                                   Any(std::string("bad secret!")));
  // The value has to be refused first. Without this line, the check that the secret is absent
  // would also pass for an empty result.
  EXPECT_NE(got, "");
  EXPECT_EQ(got.find("bad secret!"), std::string::npos) << got;
}

}  // namespace
}  // namespace providers::property::ruleformats
