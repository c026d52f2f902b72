/*
 * Checks attribute getters, a raw configuration reader, small helpers, diff suppressors and
 * validators against expected values and exact message texts. Most tests walk a table of cases and
 * print the case's key or name on a mismatch. The getters run over a plain table, over the
 * framework's resource data and over a raw configuration, and the last two differ in whether a
 * zero counts as present. Since whole messages are compared, rewording one in the library means
 * changing the tables here too.
 */
#include "pkg/common/tf/tf.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "sdk/schema/test_support.h"

namespace tf {
namespace {

using sdk::schema::Schema;
using sdk::values::Path;
using sdk::values::PathStep;
using sdk::values::Type;
using sdk::values::Value;

// A fetcher that answers from a table, for the getters' own rules.
struct tableFetcher {
  // The transparent comparator lets find take a string_view key without building a std::string
  // first.
  std::map<std::string, GetOkResult, std::less<>> values;
  // An absent key gives a default GetOkResult, and a present key gives the stored pair untouched.
  // A table can therefore state odd pairs, such as a value with ok false.
  GetOkResult GetOk(std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? GetOkResult{} : it->second;
  }
};

// Maps a null error to "", so a table can write success as an empty text and one comparison covers
// both outcomes.
std::string errText(const base::error& err) {
  return err ? err->Text() : "";
}

// Runs the getters over one shared table and compares the printed value as well as the error. A
// failing getter must still return its type's zero value, for instance "0" for a number and "[]"
// for a list.
TEST(Getters, FixedFailures) {
  sdk::schema::Set tags(sdk::schema::HashString, {Any("a")});
  // The last two entries split value and flag. "zero" holds 0 but is not ok, so GetIntValue
  // reports it as not found; "nil" is ok but holds nothing, so GetStringValue reports a wrong
  // type.
  tableFetcher d{{
      {"s", {Any("text"), true}},
      {"i", {Any(42), true}},
      {"f", {Any(1.5), true}},
      {"b", {Any(true), true}},
      {"l", {Any(AnyList{Any("x")}), true}},
      {"m", {Any(AnyMap{{"k", Any("v")}}), true}},
      {"set", {Any(tags), true}},
      {"zero", {Any(0), false}},
      {"nil", {Any(), true}},
  }};
  using Getter = std::function<std::pair<std::string, base::error>(std::string_view)>;
  // The getters return different types, so wrap prints the value with %v and passes the error on,
  // which lets them share one map. It copies f because the lambda handed in is a temporary; that
  // lambda refers to d, which outlives the map.
  auto wrap = [](auto f) -> Getter {
    return [f](std::string_view key) {
      auto [v, err] = f(key);
      return std::pair(base::Sprintf("%v", v), err);
    };
  };
  std::map<std::string, Getter> getters{
      {"GetStringValue", wrap([&](auto k) { return GetStringValue(k, d); })},
      {"GetIntValue", wrap([&](auto k) { return GetIntValue(k, d); })},
      {"GetInt64Value", wrap([&](auto k) { return GetInt64Value(k, d); })},
      {"GetFloat64Value", wrap([&](auto k) { return GetFloat64Value(k, d); })},
      {"GetFloat32Value", wrap([&](auto k) { return GetFloat32Value(k, d); })},
      {"GetBoolValue", wrap([&](auto k) { return GetBoolValue(k, d); })},
      {"GetListValue", wrap([&](auto k) { return GetListValue(k, d); })},
      {"GetInterfaceArrayValue", wrap([&](auto k) { return GetInterfaceArrayValue(k, d); })},
      {"GetMapValue", wrap([&](auto k) {
         // The map is put into an Any to get its printed form, such as map[k:v].
         auto [m, err] = GetMapValue(k, d);
         return base::Result<std::string>{Any(m).String(), err};
       })},
      {"GetSetValue", wrap([&](auto k) {
         // The set is listed first, because the table expects the text of a list, such as [a].
         auto [s, err] = GetSetValue(k, d);
         return base::Result<std::string>{Any(s.List()).String(), err};
       })},
  };
  // Number types are not converted into each other: 42 is refused as float64, and 1.5 is refused
  // as int64 and as float32. The int 42 does serve both GetIntValue and GetInt64Value.
  // GetBoolValue reads an absent or nil value as false without an error, but still refuses an
  // empty key and a text.
  struct Case {
    std::string getter, key, value, err;
  } cases[] = {
      {"GetStringValue", "s", "text", ""},
      {"GetStringValue", "", "", "provided key cannot be empty: "},
      {"GetStringValue", "absent", "", "value not found: absent"},
      {"GetStringValue", "i", "", "value must be of the specified type: i, \"string\""},
      {"GetStringValue", "nil", "", "value must be of the specified type: nil, \"string\""},
      {"GetIntValue", "i", "42", ""},
      {"GetIntValue", "zero", "0", "value not found: zero"},
      {"GetIntValue", "s", "0", "value must be of the specified type: s, \"int\""},
      {"GetInt64Value", "i", "42", ""},
      {"GetInt64Value", "f", "0", "value must be of the specified type: f, \"int64\""},
      {"GetFloat64Value", "f", "1.5", ""},
      {"GetFloat64Value", "i", "0", "value must be of the specified type: i, \"float64\""},
      {"GetFloat32Value", "f", "0", "value must be of the specified type: f, \"float32\""},
      {"GetFloat32Value", "absent", "0", "value not found: absent"},
      {"GetBoolValue", "b", "true", ""},
      {"GetBoolValue", "absent", "false", ""},
      {"GetBoolValue", "nil", "false", ""},
      {"GetBoolValue", "", "false", "provided key cannot be empty: "},
      {"GetBoolValue", "s", "false", "value must be of the specified type: s, \"bool\""},
      {"GetListValue", "l", "[x]", ""},
      {"GetListValue", "absent", "[]", "value not found: absent"},
      {"GetListValue", "m", "[]", "value must be of the specified type: m, \"[]interface{}\""},
      {"GetInterfaceArrayValue", "l", "[x]", ""},
      {"GetMapValue", "m", "map[k:v]", ""},
      {"GetMapValue", "l", "map[]",
       "value must be of the specified type: l, \"map[string]interface{}\""},
      {"GetSetValue", "set", "[a]", ""},
      {"GetSetValue", "absent", "[]", "value not found: absent"},
      {"GetSetValue", "l", "[]", "value must be of the specified type: l, \"*schema.Set\""},
  };
  for (const auto& c : cases) {
    // at throws for a getter name that is not in the map, so a typo in the table fails the test
    // instead of calling an empty function.
    auto [value, err] = getters.at(c.getter)(c.key);
    EXPECT_EQ(value, c.value) << c.getter << "(" << c.key << ")";
    EXPECT_EQ(errText(err), c.err) << c.getter << "(" << c.key << ")";
  }
  // The failures wrap the fixed errors.
  EXPECT_TRUE(base::Is(GetStringValue("", d).err, ErrKeyEmpty));
  EXPECT_TRUE(base::Is(GetIntValue("zero", d).err, ErrValueMissing));
  EXPECT_TRUE(base::Is(GetIntValue("s", d).err, ErrValueType));
}

// Builds the schema shared by the tests that use resource data. Every attribute is optional, so a
// test can set just those it needs and leave the others unset.
sdk::schema::Resource testResource() {
  sdk::schema::Resource r;
  r.Schema["name"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
  r.Schema["alias"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
  r.Schema["count"] = Schema{.Type = sdk::schema::TypeInt, .Optional = true};
  r.Schema["ratio"] = Schema{.Type = sdk::schema::TypeFloat, .Optional = true};
  r.Schema["enabled"] = Schema{.Type = sdk::schema::TypeBool, .Optional = true};
  r.Schema["items"] = Schema{.Type = sdk::schema::TypeList,
                             .Optional = true,
                             .Elem = sdk::schema::Elem(sdk::schema::TypeString)};
  r.Schema["tags"] = Schema{.Type = sdk::schema::TypeSet,
                            .Optional = true,
                            .Elem = sdk::schema::Elem(sdk::schema::TypeString)};
  r.Schema["other_tags"] = r.Schema["tags"];
  r.Schema["labels"] = Schema{.Type = sdk::schema::TypeMap,
                              .Optional = true,
                              .Elem = sdk::schema::Elem(sdk::schema::TypeString)};
  return r;
}

// Over the framework's resource data, a value equal to its type's zero value is not present.
TEST(Getters, ZeroValueRuleOfResourceData) {
  auto r = testResource();
  auto d = r.Data();
  // Four attributes are set to explicit zeros, while ratio, labels and tags are left alone. Apart
  // from the bool, the reads below expect the same "value not found" for both groups.
  ASSERT_EQ(d->Set("count", Any(0)), nullptr);
  ASSERT_EQ(d->Set("name", Any("")), nullptr);
  ASSERT_EQ(d->Set("enabled", Any(false)), nullptr);
  ASSERT_EQ(d->Set("items", Any(AnyList{})), nullptr);

  EXPECT_EQ(errText(GetIntValue("count", d).err), "value not found: count");
  EXPECT_EQ(errText(GetStringValue("name", d).err), "value not found: name");
  EXPECT_EQ(errText(GetListValue("items", d).err), "value not found: items");
  EXPECT_EQ(errText(GetFloat64Value("ratio", d).err), "value not found: ratio");
  EXPECT_EQ(errText(GetMapValue("labels", d).err), "value not found: labels");
  auto [set, set_err] = GetSetValue("tags", d);
  EXPECT_EQ(errText(set_err), "value not found: tags");
  // The set returned next to an error must still be usable, with a length of 0.
  EXPECT_EQ(set.Len(), 0);
  // GetBoolValue's exception: false and unset both read as false, without a failure.
  auto [enabled, bool_err] = GetBoolValue("enabled", d);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(bool_err, nullptr);

  // With values other than zero, the same getters must now succeed.
  ASSERT_EQ(d->Set("count", Any(7)), nullptr);
  ASSERT_EQ(d->Set("enabled", Any(true)), nullptr);
  // A set attribute takes a list as input; two distinct elements give a length of 2.
  ASSERT_EQ(d->Set("tags", Any(AnyList{Any("b"), Any("a")})), nullptr);
  ASSERT_EQ(d->Set("ratio", Any(0.25)), nullptr);
  EXPECT_EQ(GetIntValue("count", d).value, 7);
  EXPECT_TRUE(GetBoolValue("enabled", d).value);
  EXPECT_EQ(GetFloat64Value("ratio", d).value, 0.25);
  EXPECT_EQ(GetSetValue("tags", d).value.Len(), 2);
  // 0.25 would fit a float32 exactly and is refused all the same: the getter checks the type, not
  // the loss of precision.
  EXPECT_EQ(errText(GetFloat32Value("ratio", d).err),
            "value must be of the specified type: ratio, \"float32\"");
  // Pointers and references are both fetchers.
  EXPECT_EQ(GetIntValue("count", *d).value, 7);
  EXPECT_EQ(GetIntValue("count", d.get()).value, 7);
}

// Builds a configuration that mixes zeros, a null, an unknown and nested values, so a test can
// tell "configured as zero" from "not configured". Each call returns a fresh value.
Value rawConfig() {
  return Value::Object({
      {"count", Value::Int64(0)},
      {"name", Value::Null(Type::String())},
      {"pending", Value::Unknown(Type::String())},
      {"ratio", Value::Number(sdk::values::Number::Parse("2.5").value)},
      {"enabled", Value::Bool(false)},
      {"list", Value::List(Type::Number(), {Value::Int64(1), Value::Int64(2)})},
      {"blocks", Value::List(Type::Object({{"a", Type::String()}}),
                             {Value::Object({{"a", Value::String("x")}})})},
      {"labels", Value::Map(Type::String(), {{"k", Value::String("v")}})},
      {"tags", Value::Set(Type::String(), {Value::String("t")})},
  });
}

// Presence here means that the key leads to a value, whatever that value is. A count of 0 is
// found, while the same 0 in resource data is not. Null and unknown values are also ok but come
// back as nil, so ok alone does not promise something to read.
TEST(RawConfig, ConfiguredZeroIsPresent) {
  RawConfig raw(rawConfig());
  // Dotted keys step into lists, sets, maps and objects. In the list [1 2], "list.1" gives 2,
  // while index 2 is out of range and "x" is no index, so both give nil and false. A step below a
  // number ("count.0") or below a null ("name.a") fails the same way. Whole numbers come out as
  // int, 2.5 as float64.
  struct Case {
    std::string key;
    bool ok;
    std::string value;  // %v of the value
    std::string type;   // %T of the value
  } cases[] = {
      {"count", true, "0", "int"},
      {"ratio", true, "2.5", "float64"},
      {"enabled", true, "false", "bool"},
      {"name", true, "<nil>", "<nil>"},
      {"pending", true, "<nil>", "<nil>"},
      {"list", true, "[1 2]", "[]interface {}"},
      {"list.1", true, "2", "int"},
      {"list.2", false, "<nil>", "<nil>"},
      {"list.x", false, "<nil>", "<nil>"},
      {"blocks.0.a", true, "x", "string"},
      {"blocks.0", true, "map[a:x]", "map[string]interface {}"},
      {"labels.k", true, "v", "string"},
      {"labels.missing", false, "<nil>", "<nil>"},
      {"tags", true, "[t]", "[]interface {}"},
      {"tags.0", true, "t", "string"},
      {"count.0", false, "<nil>", "<nil>"},
      {"missing", false, "<nil>", "<nil>"},
      {"name.a", false, "<nil>", "<nil>"},
  };
  for (const auto& c : cases) {
    auto [v, ok] = raw.GetOk(c.key);
    EXPECT_EQ(ok, c.ok) << c.key;
    EXPECT_EQ(v.String(), c.value) << c.key;
    EXPECT_EQ(v.TypeName(), c.type) << c.key;
  }
  // The typed getter follows the reader's flag, so a configured 0 arrives without an error.
  auto [count, err] = GetInt64Value("count", raw);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(err, nullptr);
  // A null attribute counts as found and then fails on its type, whereas an absent one is reported
  // as not found. Callers that treat the two alike have to handle both errors.
  EXPECT_EQ(errText(GetStringValue("name", raw).err),
            "value must be of the specified type: name, \"string\"");
  EXPECT_EQ(errText(GetStringValue("missing", raw).err), "value not found: missing");
  // A temporary reader binds for the call.
  EXPECT_EQ(GetInt64Value("list.0", RawConfig(rawConfig())).value, 1);
  // Null and non-object raw configurations hold nothing.
  EXPECT_FALSE(RawConfig(Value()).GetOk("count").ok);
  EXPECT_FALSE(RawConfig(Value::String("x")).GetOk("count").ok);
}

TEST(Helpers, SetAttrsStopsAtFirstFailure) {
  auto r = testResource();
  auto d = r.Data();
  EXPECT_EQ(SetAttrs(d.get(), {{"name", Any("n")}, {"count", Any(3)}}), nullptr);
  EXPECT_EQ(d->Get("name").StringValue(), "n");
  EXPECT_EQ(d->Get("count").IntValue(), 3);

  // Keys are stored in order: "alias" goes in, "count" fails, "name" is never reached.
  auto err = SetAttrs(
      d.get(), {{"alias", Any("a")}, {"count", Any("not a number")}, {"name", Any("changed")}});
  ASSERT_NE(err, nullptr);
  // Nothing is rolled back: alias keeps the value stored before the failure, and name still has
  // "n" from the first call.
  EXPECT_EQ(d->Get("alias").StringValue(), "a");
  EXPECT_EQ(d->Get("name").StringValue(), "n");
  // A null target must give an error, not a crash.
  EXPECT_NE(SetAttrs(nullptr, {{"name", Any("x")}}), nullptr);
}

// Both helpers try several keys in the order given but differ in what they pass over.
// FindStringValues skips whatever is not a present text, while GetExactlyOneOf skips missing
// values and fails on a wrong type.
TEST(Helpers, FindStringValuesAndExactlyOneOf) {
  sdk::schema::Set filled(sdk::schema::HashString, {Any("x")});
  tableFetcher d{{
      {"a", {Any("1"), true}},
      {"b", {Any(5), true}},
      {"c", {Any(""), false}},
      {"d", {Any("4"), true}},
      {"empty_set", {Any(sdk::schema::Set()), false}},
      {"set", {Any(filled), true}},
      {"bad", {Any("text"), true}},
  }};
  // The result follows the order of the keys asked for, not that of the table: "d" gives "4", then
  // "a" gives "1". In between, "b" is a number, "c" is not ok and "x" is absent, so they add
  // nothing.
  EXPECT_EQ(FindStringValues(d, {"d", "b", "c", "x", "a"}), (std::vector<std::string>{"4", "1"}));

  // "none" is absent and "empty_set" is not ok, so the search moves on and ends at "set". "bad"
  // stands behind it and causes no error, although it holds a text.
  auto [key, set, err] = GetExactlyOneOf(d, {"none", "empty_set", "set", "bad"});
  EXPECT_EQ(key, "set");
  EXPECT_EQ(set.Len(), 1);
  EXPECT_EQ(err, nullptr);

  // When the keys run out without a match, the caller gets an empty key along with the error.
  auto skipped = GetExactlyOneOf(d, {"none", "empty_set"});
  EXPECT_EQ(skipped.err, ErrValueMissing);  // bare, not wrapped
  EXPECT_EQ(skipped.key, "");

  // A wrong type is not skipped like a missing value: "bad" ends the search although "set" would
  // match.
  auto other = GetExactlyOneOf(d, {"bad", "set"});
  EXPECT_EQ(errText(other.err), "value must be of the specified type: bad, \"*schema.Set\"");
}

// The fallback stands in for a missing key, not for one of the wrong type: "num" fails at once
// even though "fallback" holds "fb". When both are missing, the error names the fallback key, here
// "also_absent".
TEST(Helpers, ResolveKeyStringState) {
  tableFetcher d{
      {{"id", {Any("own"), true}}, {"fallback", {Any("fb"), true}}, {"num", {Any(1), true}}}};
  struct Case {
    std::string key, fallback, want, err;
  } cases[] = {
      {"id", "fallback", "own", ""},
      {"absent", "fallback", "fb", ""},
      {"absent", "also_absent", "", "value not found: also_absent"},
      {"num", "fallback", "", "value must be of the specified type: num, \"string\""},
      {"absent", "num", "", "value must be of the specified type: num, \"string\""},
  };
  for (const auto& c : cases) {
    auto [v, err] = ResolveKeyStringState(d, c.key, c.fallback);
    EXPECT_EQ(v, c.want) << c.key << "/" << c.fallback;
    EXPECT_EQ(errText(err), c.err) << c.key << "/" << c.fallback;
  }
}

// Sets up a planned update, restores some attributes to their prior values and checks that the
// others keep the planned ones.
TEST(Helpers, RestoreOldValues) {
  auto r = testResource();
  auto d = r.Data();
  auto type = r.ImpliedType();
  // Builds a full state object in which just name, count and id have values and the rest are nulls
  // of their own type.
  auto state = [&](std::string name, int64_t count) {
    std::vector<Value> attrs;
    // ObjectOfType gets the values without names, so they have to be pushed in the order in which
    // the type lists its attributes. The id branch is needed although testResource declares no
    // such attribute.
    for (const auto& [attr, t] : type.Attributes()) {
      if (attr == "name") {
        attrs.push_back(Value::String(name));
      } else if (attr == "count") {
        attrs.push_back(Value::Int64(count));
      } else if (attr == "id") {
        attrs.push_back(Value::String("id-1"));
      } else {
        attrs.push_back(Value::Null(t));
      }
    }
    return Value::ObjectOfType(type, attrs);
  };
  // An update planned from name "old-name", count 1 to "new-name", 2.
  sdk::schema::testing::InitPlannedData(*d, state("old-name", 1), state("new-name", 2));
  // Guards the setup: if no change were pending, reading "old-name" later would prove nothing
  // about the restore.
  ASSERT_TRUE(d->HasChange("name"));
  ASSERT_EQ(d->Get("name").StringValue(), "new-name");

  // alias is null in both states, and restoring it must still succeed.
  EXPECT_EQ(RestoreOldValues(d.get(), {"name", "alias"}), nullptr);
  EXPECT_EQ(d->Get("name").StringValue(), "old-name");
  EXPECT_EQ(d->Get("count").IntValue(), 2);  // not asked for
  // The restored name has to show up in the resulting state too, not just in reads through Get.
  EXPECT_EQ(d->State().GetAttr("name"), Value::String("old-name"));
}

TEST(Helpers, SmallOnes) {
  sdk::schema::Set s(sdk::schema::HashString, {Any("b"), Any("a"), Any(3)});
  auto list = s.List();
  std::vector<std::string> want;
  // The expected slice is built from the set's own listing, so the test does not depend on how the
  // set orders "a" and "b". The number 3 is not a text and is dropped, which leaves two entries.
  for (const auto& m : list) {
    if (m.AsString()) want.push_back(*m.AsString());
  }
  EXPECT_EQ(SetToStringSlice(s), want);
  EXPECT_EQ(SetToStringSlice(s).size(), 2u);

  // Short and long forms are matched without regard to case. Unknown text is handed back as
  // written, so "Other" keeps its capital letter and "" stays empty.
  struct NetCase {
    Any in;
    std::string want;
  } nets[] = {{Any("P"), "production"},          {Any("prod"), "production"},
              {Any("Production"), "production"}, {Any("s"), "staging"},
              {Any("STAG"), "staging"},          {Any("staging"), "staging"},
              {Any("Other"), "Other"},           {Any(""), ""}};
  for (const auto& c : nets) EXPECT_EQ(StateNetwork(c.in), c.want) << c.in.String();

  // The name comes from the last step, so block, 0, name gives "name". An empty path and a path
  // that ends in an index fail with different errors.
  EXPECT_EQ(GetSchemaFieldNameFromPath(Path().Attr("block").Index(0).Attr("name")).value, "name");
  EXPECT_EQ(GetSchemaFieldNameFromPath(Path()).err, ErrPathEmpty);
  EXPECT_EQ(GetSchemaFieldNameFromPath(Path().Attr("list").Index(2)).err, ErrValueType);

  using base::time::Minute;
  using base::time::Second;
  // The longer duration is tried in both positions; 90 seconds outlast one minute.
  EXPECT_EQ(MaxDuration(Minute, Second * 90), Second * 90);
  EXPECT_EQ(MaxDuration(Minute * 2, Second), Minute * 2);

  // Elements that are not integers are left out, so three inputs give two results. 1 << 40 does
  // not fit in 32 bits and would expose a narrowing on the way.
  EXPECT_EQ(ConvertListOfIntToInt64({Any(1), Any("x"), Any(int64_t{1} << 40)}),
            (std::vector<int64_t>{1, int64_t{1} << 40}));
}

// The prefix may stand on either side or on both, its case counts, and it is taken off once per
// side. "grp_grp_1" against "grp_1" thus becomes "grp_1" against "1", which still differ, so the
// change is not suppressed.
TEST(Suppressors, PrefixAndCompose) {
  auto prefix = FieldPrefixSuppress("grp_");
  struct Case {
    std::string old_value, new_value;
    bool want;
  } cases[] = {{"grp_1", "1", true},  {"1", "grp_1", true},  {"grp_1", "grp_1", true},
               {"grp_1", "2", false}, {"GRP_1", "1", false}, {"grp_grp_1", "grp_1", false},
               {"", "", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(prefix("k", c.old_value, c.new_value, nullptr), c.want)
        << c.old_value << " vs " << c.new_value;
  }
  // The two fakes below log their calls here, so the test can see which suppressors ran and in
  // what order.
  std::vector<std::string> asked;
  auto never = [&](const std::string& k, const std::string&, const std::string&,
                   sdk::schema::ResourceData*) {
    asked.push_back("never:" + k);
    return false;
  };
  auto always = [&](const std::string& k, const std::string&, const std::string&,
                    sdk::schema::ResourceData*) {
    asked.push_back("always:" + k);
    return true;
  };
  // Composition works as a logical or that stops early: the second suppressor agrees, so the third
  // is not asked and the log has two entries.
  auto composed = ComposeDiffSuppress({never, always, never});
  EXPECT_TRUE(composed("x", "a", "b", nullptr));
  EXPECT_EQ(asked, (std::vector<std::string>{"never:x", "always:x"}));
  // If no suppressor agrees, or the list is empty, the difference stays visible. The first call
  // here also writes to the log, so it has to come after the comparison above.
  EXPECT_FALSE(ComposeDiffSuppress({never})("y", "a", "b", nullptr));
  EXPECT_FALSE(ComposeDiffSuppress({})("y", "a", "b", nullptr));
}

// Collects the summaries in order and checks along the way that each diagnostic is an error and
// not some lower severity.
std::vector<std::string> summaries(const sdk::diag::Diagnostics& diags) {
  std::vector<std::string> out;
  for (const auto& d : diags) {
    EXPECT_EQ(d.Severity, sdk::diag::Error);
    out.push_back(d.Summary);
  }
  return out;
}

TEST(Validators, Texts) {
  // Messages that take the attribute's name from the path say "network", because that is the last
  // step.
  const Path path = Path().Attr("rules").Index(0).Attr("network");
  // A std::string is needed so that the literals in the table can be joined to it with +.
  const std::string see = std::string(RuleFormatDocumentationURL);
  using Validator = sdk::schema::SchemaValidateDiagFunc;
  // An empty want list means the value is accepted. An empty rule format passes while an empty
  // email does not, and two spaces are not blank. The aggregate row feeds "" to three validators
  // and expects three messages in their order, so one failure must not stop the rest; the last
  // message ends in "got " because the value is empty.
  struct Case {
    std::string name;
    Validator v;
    Any value;
    std::vector<std::string> want;
  } cases[] = {
      {"network ok", ValidateNetwork, Any("PROD"), {}},
      {"network ok s", ValidateNetwork, Any("s"), {}},
      {"network bad",
       ValidateNetwork,
       Any("Live"),
       {"'Live' is an invalid network value: should be 'production', 'prod', 'p', 'staging', "
        "'stag' or 's'"}},
      {"network not text", ValidateNetwork, Any(5), {"'network' value is not a string: 5"}},
      {"email ok", ValidateEmail, Any("a@b.com"), {}},
      {"email empty", ValidateEmail, Any(""), {"cannot be blank"}},
      {"email bad", ValidateEmail, Any("nope"), {"must be a valid email address"}},
      {"email not text", ValidateEmail, Any(5), {"value is not a string: %!s(int=5)"}},
      {"rule format ok", ValidateRuleFormat, Any("v2023-01-05"), {}},
      {"rule format empty", ValidateRuleFormat, Any(""), {}},
      {"rule format latest",
       ValidateRuleFormat,
       Any("latest"),
       {"\"rule_format\" 'latest' is not valid, must be of the form vYYYY-MM-DD (with a leading "
        "\"v\") see " +
        see}},
      {"rule format bad",
       ValidateRuleFormat,
       Any("2023-01-05"),
       {"\"rule_format\" must be of the form vYYYY-MM-DD (with a leading \"v\") see " + see}},
      {"rule format trailing",
       ValidateRuleFormat,
       Any("v2023-01-05x"),
       {"\"rule_format\" must be of the form vYYYY-MM-DD (with a leading \"v\") see " + see}},
      {"rule format not text", ValidateRuleFormat, Any(1), {"expected string, got int"}},
      {"accept latest", ValidateRuleFormatAcceptLatest, Any("latest"), {}},
      {"accept latest bad",
       ValidateRuleFormatAcceptLatest,
       Any("vlatest"),
       {"\"rule_format\" must be of the form vYYYY-MM-DD (with a leading \"v\") see " + see}},
      {"in slice ok", ValidateStringInSlice({"A", "B"}), Any("B"), {}},
      {"in slice case",
       ValidateStringInSlice({"A", "B"}),
       Any("b"),
       {"expected network to be one of ['A', 'B'], got b"}},
      {"in slice empty allowed", ValidateStringInSlice({"", "A"}), Any(""), {}},
      {"in slice not text",
       ValidateStringInSlice({"A"}),
       Any(true),
       {"expected type of network to be string"}},
      {"map ok", ValidateMapMinimalLength(1), Any(AnyMap{{"k", Any("v")}}), {}},
      {"map short",
       ValidateMapMinimalLength(2),
       Any(AnyMap{{"k", Any("v")}}),
       {"map must contain at least 2 element(s), but has 1"}},
      {"map not map",
       ValidateMapMinimalLength(1),
       Any("x"),
       {"expected type of network to be map[string]interface{}"}},
      {"blank text", IsNotBlank, Any(""), {"provided value cannot be blank"}},
      {"blank zero", IsNotBlank, Any(0), {"provided value cannot be blank"}},
      {"blank false", IsNotBlank, Any(false), {"provided value cannot be blank"}},
      {"blank float", IsNotBlank, Any(0.0), {"provided value cannot be blank"}},
      {"blank list", IsNotBlank, Any(AnyList{}), {"provided value cannot be blank"}},
      {"blank map", IsNotBlank, Any(AnyMap{}), {"provided value cannot be blank"}},
      {"blank set", IsNotBlank, Any(sdk::schema::Set()), {"provided value cannot be blank"}},
      {"blank nil", IsNotBlank, Any(), {"provided value cannot be blank"}},
      {"blanks pass", IsNotBlank, Any("  "), {}},
      {"number passes", IsNotBlank, Any(-1), {}},
      {"aggregate",
       AggregateValidations({IsNotBlank, ValidateNetwork, ValidateStringInSlice({"x"})}),
       Any(""),
       {"provided value cannot be blank",
        "'' is an invalid network value: should be 'production', 'prod', 'p', 'staging', "
        "'stag' or 's'",
        "expected network to be one of ['x'], got "}},
  };
  for (const auto& c : cases) {
    auto diags = c.v(c.value, path);
    EXPECT_EQ(summaries(diags), c.want) << c.name;
    // Each diagnostic must carry the path that was passed in, which ties the message to its
    // attribute.
    for (const auto& d : diags) EXPECT_EQ(d.AttributePath, path) << c.name;
  }
}

}  // namespace
}  // namespace tf
