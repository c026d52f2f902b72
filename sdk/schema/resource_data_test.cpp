/*
 * Tests reading, writing, change detection and new states of ResourceData, the helpers that build
 * resource data and diffs, and the encoding of private data. The resource tests share one fixture
 * schema and install their values through ResourceDataAccess: InitState for a state alone,
 * InitPlan for a prior and a planned object. The private data tests need no resource. They compare
 * EncodePrivate byte for byte with what nlohmann::json dumps for the same document, then decode
 * the result and compare again.
 */
#include "sdk/schema/resource_data.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/time/time.h"
#include "base/utf8/utf8.h"
#include "sdk/schema/internal.h"
#include "sdk/schema/test_helpers.h"
#include "sdk/schema/test_support.h"

namespace sdk::schema {
namespace {

using testing::FromJSON;
using values::Value;

// The schema has an attribute of each primitive and collection type, plus nested blocks as a list
// and as a set. Only the create time-out is declared, so that other operations show the fallback.
// Several tests depend on which attributes are optional or computed, so a change here reaches well
// beyond one test.
std::shared_ptr<Resource> ResourceFixture() {
  return std::make_shared<Resource>(Resource{
      .Schema =
          {
              {"name", {.Type = TypeString, .Required = true}},
              {"count", {.Type = TypeInt, .Optional = true}},
              {"enabled", {.Type = TypeBool, .Optional = true}},
              {"ratio", {.Type = TypeFloat, .Optional = true}},
              {"tags", {.Type = TypeMap, .Optional = true, .Elem = TypeString}},
              {"names", {.Type = TypeSet, .Optional = true, .Elem = TypeString, .Set = HashString}},
              {"list", {.Type = TypeList, .Optional = true, .Elem = TypeString}},
              {"block",
               {.Type = TypeList,
                .Optional = true,
                .Elem = Resource{.Schema = {{"a", {.Type = TypeString, .Optional = true}},
                                            {"n", {.Type = TypeInt, .Optional = true}}}}}},
              {"hosts",
               {.Type = TypeSet,
                .Optional = true,
                .Elem = Resource{.Schema = {{"host", {.Type = TypeString, .Required = true}}}}}},
              {"computed", {.Type = TypeString, .Computed = true}},
          },
      .Timeouts = ResourceTimeout{.Create = base::time::Minute * 5},
  });
}

// Installs the JSON object as prior state only, so the base, read and output objects all start
// equal to it. Attributes that the JSON leaves out are null.
std::shared_ptr<ResourceData> Over(const Resource& r, std::string_view json) {
  auto d = r.Data();
  detail::ResourceDataAccess::InitState(*d, FromJSON(r, json));
  return d;
}

TEST(ResourceDataTest, GetReadsNestedKeysAndZeroValues) {
  auto r = ResourceFixture();
  // The set members are given out of order and "n" is an explicit null, while "enabled", "ratio"
  // and "computed" are left out. The checks below cover both ways of having no value.
  auto d = Over(*r, R"({"id":"i-1","name":"web","count":3,"tags":{"env":"prod"},
      "names":["b","a"],"list":["x","y"],"block":[{"a":"one","n":null}],
      "hosts":[{"host":"h2"},{"host":"h1"}]})");
  EXPECT_EQ(d->Id(), "i-1");
  EXPECT_EQ(d->Get("name"), Any("web"));
  EXPECT_EQ(d->Get("count"), Any(3));
  EXPECT_EQ(d->Get("enabled"), Any(false));
  EXPECT_EQ(d->Get("ratio"), Any(0.0));
  EXPECT_EQ(d->Get("computed"), Any(""));
  EXPECT_EQ(d->Get("tags.env"), Any("prod"));
  // A missing map key reads as the zero value of the element type, here the empty string.
  EXPECT_EQ(d->Get("tags.missing"), Any(""));
  EXPECT_EQ(d->Get("list.1"), Any("y"));
  EXPECT_EQ(d->Get("list.#"), Any(2));
  EXPECT_EQ(d->Get("block.0.a"), Any("one"));
  EXPECT_EQ(d->Get("block.0.n"), Any(0));
  // Reading a whole block fills in every field, so the null "n" appears as 0 instead of being
  // dropped.
  EXPECT_EQ(d->Get("block.0"), Any(AnyMap{{"a", "one"}, {"n", 0}}));
  // The schema knows this path even though the list has one element, so the read gives a typed
  // zero value. "nope" is in no schema and gives an empty Any.
  EXPECT_EQ(d->Get("block.5.a"), Any(""));
  EXPECT_EQ(d->Get("nope"), Any());
  // Sets read as Set, listed by hash code (CRC-32 of the text).
  const Set* names = d->Get("names").AsSet();
  ASSERT_NE(names, nullptr);
  // The order compares hash codes as text, not as numbers: "10" would sort before "9". The
  // expected list is therefore worked out with std::to_string rather than by comparing the
  // integers.
  AnyList want = std::to_string(HashString(Any("a"))) < std::to_string(HashString(Any("b")))
                     ? AnyList{"a", "b"}
                     : AnyList{"b", "a"};
  EXPECT_EQ(names->List(), want);
  EXPECT_EQ(d->Get("hosts").SetValue().Len(), 2);
  // ListCode and List run in the same order, so the first code must address the first member.
  std::string code = names->ListCode()[0];
  EXPECT_EQ(d->Get("names." + code), want[0]);
}

TEST(ResourceDataTest, GetOkCountsZeroValuesAsAbsent) {
  auto r = ResourceFixture();
  // Present zero values and absent attributes are mixed on purpose: "count" is 0 in the state,
  // while "ratio" is not there at all.
  auto d = Over(*r, R"({"id":"x","name":"","count":0,"enabled":false,"tags":{},"list":[],
      "block":[{"a":"","n":0}]})");
  // ok is the result expected from GetOk, exists the one from GetOkExists. They differ for a value
  // that is present but zero, such as "name" or the empty "tags". "block" passes both, because a
  // list with one element is not zero even when all fields of that element are.
  struct Case {
    const char* key;
    bool ok;
    bool exists;
  };
  std::vector<Case> cases = {
      {"name", false, true},      {"count", false, true}, {"enabled", false, true},
      {"ratio", false, false},    {"tags", false, true},  {"list", false, true},
      {"names", false, false},    {"block", true, true},  {"block.0.a", false, true},
      {"computed", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(d->GetOk(c.key).ok, c.ok) << c.key;
    EXPECT_EQ(d->GetOkExists(c.key).ok, c.exists) << c.key;
  }
}

TEST(ResourceDataTest, SetChecksTypes) {
  auto r = ResourceFixture();
  auto d = Over(*r, R"({"id":"x","name":"web"})");
  struct Case {
    const char* key;
    Any value;
    const char* error;  // empty: accepted
  };
  // The cases run in order on the same resource data, so later ones build on earlier writes.
  // "block.0.n" can be set only because a case before it stored a block with one element. An int
  // is accepted for a float and 2.0 for an int, but a text is not converted to a number or a bool.
  // The unknown field in a block is accepted without an error.
  std::vector<Case> cases = {
      {"name", Any("db"), ""},
      {"name", Any(5), "name: '' expected type 'string', got unconvertible type 'int', value: '5'"},
      {"count", Any(7), ""},
      {"count", Any(2.0), ""},
      {"count", Any("7"),
       "count: '' expected type 'int', got unconvertible type 'string', value: '7'"},
      {"ratio", Any(2), ""},
      {"enabled", Any("true"),
       "enabled: '' expected type 'bool', got unconvertible type 'string', value: 'true'"},
      {"list", Any(std::vector<std::string>{"a"}), ""},
      {"list", Any("a"), "list: source data must be an array or slice, got string"},
      {"tags", Any(AnyMap{{"k", "v"}}), ""},
      {"tags", Any(AnyMap{{"k", 1}}),
       "tags.k: '' expected type 'string', got unconvertible type 'int', value: '1'"},
      {"names", Any(AnyList{"x", "y"}), ""},
      {"names", Any(Set(HashString, {Any("z")})), ""},
      {"block", Any(AnyList{AnyMap{{"a", "v"}, {"unknown_key", 1}}}), ""},
      {"block", Any(AnyList{"not a map"}), "block.0: expected a map, got string"},
      {"block.0.n", Any(9), ""},
      {"nope", Any(1), "Invalid address to set: []string{\"nope\"}"},
      {"list.#", Any(1), "Invalid address to set: []string{\"list\", \"#\"}"},
  };
  for (const auto& c : cases) {
    base::error err = d->Set(c.key, c.value);
    // base::Text gives "<nil>" for no error, so an empty expectation is mapped to that text.
    EXPECT_EQ(base::Text(err), std::string(c.error).empty() ? "<nil>" : c.error) << c.key;
  }
  // The last accepted write wins: the Set holding "z" replaced the list of two names.
  EXPECT_EQ(d->Get("names").SetValue().Len(), 1);
  // The rejected "not a map" write left the earlier block in place, and setting "block.0.n" kept
  // its neighbour "a".
  EXPECT_EQ(d->Get("block.0.a"), Any("v"));
  EXPECT_EQ(d->Get("block.0.n"), Any(9));
  // 2.0 was written after 7 and reads back as the integer 2.
  EXPECT_EQ(d->Get("count"), Any(2));
}

TEST(ResourceDataTest, StateCarriesWritesAndPartialModeKeepsThePrior) {
  auto r = ResourceFixture();
  auto d = Over(*r, R"({"id":"x","name":"web","count":1})");
  // ASSERT rather than EXPECT, since the state checks below mean nothing if a write failed.
  ASSERT_EQ(d->Set("count", Any(2)), nullptr);
  ASSERT_EQ(d->Set("tags", Any(AnyMap{{"a", "b"}})), nullptr);
  Value s = d->State();
  EXPECT_EQ(s.GetAttr("count"), Value::Int64(2));
  EXPECT_EQ(s.GetAttr("id"), Value::String("x"));
  // Absent blocks become empty collections in the state.
  EXPECT_EQ(s.GetAttr("block").Length(), 0u);
  EXPECT_FALSE(s.GetAttr("block").IsNull());

  // Partial mode switches the source back to the prior state, so count returns to 1 and the tags
  // are null again. The identifier is kept apart from both objects, so the change to "y" still
  // shows.
  d->Partial(true);
  d->SetId("y");
  s = d->State();
  EXPECT_EQ(s.GetAttr("count"), Value::Int64(1));
  EXPECT_TRUE(s.GetAttr("tags").IsNull());
  EXPECT_EQ(s.GetAttr("id"), Value::String("y"));

  // Partial mode is still on here: an empty identifier takes precedence over it.
  d->SetId("");
  EXPECT_TRUE(d->State().IsNull());
}

TEST(ResourceDataTest, ChangesCompareStateWithPlanNotWithWrites) {
  auto r = ResourceFixture();
  auto d = r->Data();
  Value prior = FromJSON(*r, R"({"id":"x","name":"web","count":1,"list":["a"]})");
  Value planned = FromJSON(*r, R"({"id":"x","name":"db","count":1,"list":["a"],"computed":null})");
  // JSON has no way to write an unknown value, so the null placed above is replaced by one.
  planned = planned.WithAttr("computed", Value::Unknown(values::Type::String()));
  // The planned object also serves as the configuration, and the empty last argument means that no
  // StateFunc values are laid over the plan.
  detail::ResourceDataAccess::InitPlan(*d, prior, planned, planned, {});
  EXPECT_TRUE(d->HasChange("name"));
  EXPECT_FALSE(d->HasChange("count"));
  // A braced list selects the initializer_list overload, so these calls do not exercise the vector
  // one.
  EXPECT_FALSE(d->HasChanges({"count", "list"}));
  EXPECT_TRUE(d->HasChanges({"count", "name"}));
  auto [o, n] = d->GetChange("name");
  EXPECT_EQ(o, Any("web"));
  EXPECT_EQ(n, Any("db"));
  // An attribute planned unknown reads as its zero value.
  EXPECT_EQ(d->Get("computed"), Any(""));
  EXPECT_FALSE(d->GetOk("computed").ok);
  // The write changes what Get returns but not the planned side of the comparison. Count is 1 in
  // both the prior state and the plan, so HasChange stays false although Get now gives 5.
  ASSERT_EQ(d->Set("count", Any(5)), nullptr);
  EXPECT_EQ(d->Get("count"), Any(5));
  EXPECT_FALSE(d->HasChange("count"));
  // Unknowns that nothing wrote are null in the new state.
  EXPECT_TRUE(d->State().GetAttr("computed").IsNull());
}

TEST(ResourceDataTest, StateFuncAttributesReadAsConfigured) {
  auto r = ResourceFixture();
  auto d = r->Data();
  Value prior = FromJSON(*r, R"({"id":"x","name":"grp_1"})");
  Value planned = FromJSON(*r, R"({"id":"x","name":"grp_2"})");
  // The last argument carries the configured text "2" for an attribute planned as "grp_2". Reads
  // must give the former and the new state the latter.
  detail::ResourceDataAccess::InitPlan(*d, prior, planned, planned,
                                       {{"name", values::Value::String("2")}});
  EXPECT_EQ(d->Get("name"), Any("2"));
  EXPECT_EQ(d->State().GetAttr("name"), Value::String("grp_2"));
}

TEST(ResourceDataTest, TimeoutsFallBackToDefaultAndTwentyMinutes) {
  auto r = ResourceFixture();
  auto d = r->Data();
  // The constructor copied this value from the resource's declaration, and the kind is matched
  // without regard to case.
  EXPECT_EQ(d->Timeout("create"), base::time::Minute * 5);
  EXPECT_EQ(d->Timeout("CREATE"), base::time::Minute * 5);
  // Neither a delete time-out nor a default is declared, which leaves the built-in 20 minutes.
  EXPECT_EQ(d->Timeout("delete"), base::time::Minute * 20);
  InstanceTimeouts t;
  t.values.Default = base::time::Minute * 90;
  // SetTimeouts replaces the whole set instead of merging, so the declared 5 minutes for create
  // are gone as well.
  d->SetTimeouts(t);
  EXPECT_EQ(d->Timeout("delete"), base::time::Minute * 90);
}

TEST(ResourceDataTest, NewResourceFlag) {
  auto r = ResourceFixture();
  auto d = r->Data();
  EXPECT_FALSE(d->IsNewResource());
  d->MarkNewResource();
  EXPECT_TRUE(d->IsNewResource());
}

TEST(TestHelpersTest, RawDataAndDiffsAsTheFrameworkBuildsThem) {
  auto r = ResourceFixture();
  auto [d, err] =
      TestResourceDataRaw(*r, {{"name", "web"}, {"block", AnyList{AnyMap{{"a", "x"}}}}});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(d->Get("name"), Any("web"));
  EXPECT_EQ(d->Get("block.0.a"), Any("x"));
  EXPECT_EQ(d->Get("computed"), Any(""));
  EXPECT_EQ(d->Id(), "");
  // A text that is no number cannot fill an integer attribute, so the helper returns an error
  // instead of data.
  EXPECT_NE(TestResourceDataRaw(*r, {{"count", "many"}}).err, nullptr);

  auto [s, serr] = TestResourceDataFromState(*r, "i-1", {{"name", "db"}});
  ASSERT_EQ(serr, nullptr);
  EXPECT_EQ(s->Id(), "i-1");
  EXPECT_EQ(s->Get("name"), Any("db"));

  // The prior object has a computed value that the new configuration does not mention. The diff
  // has to carry "c1" over while showing the change of name from "a" to "b".
  AnyMap prior{{"name", "a"}, {"computed", "c1"}};
  auto [diff, derr] = TestResourceDiff(*r, &prior, "i-1", {{"name", "b"}});
  ASSERT_EQ(derr, nullptr) << base::Text(derr);
  EXPECT_EQ(diff->Id(), "i-1");
  EXPECT_TRUE(diff->HasChange("name"));
  EXPECT_EQ(diff->Get("computed"), Any("c1"));
  // After this call the value counts as unknown, although it read as "c1" just before. The same
  // call on "name" is refused because that attribute is not computed.
  EXPECT_EQ(diff->SetNewComputed("computed"), nullptr);
  EXPECT_FALSE(diff->NewValueKnown("computed"));
  EXPECT_EQ(base::Text(diff->SetNewComputed("name")),
            "SetNewComputed only operates on computed keys - name is not one");
}

// Private data is written as nlohmann::json writes the same document (plans saved by an
// earlier build are applied by a later one), for any planned text, broken UTF-8 included.
TEST(PrivateDataTest, WrittenAsTheJSONDocumentAndReadBack) {
  // The NUL is appended as a single character, because a literal passed to std::string would end
  // at it.
  const std::string texts[] = {
      "", "plain", R"({"rules":{"name":"default","options":{}}})",
      "quote \" backslash \\ slash / tab\t newline\n cr\r",
      std::string("controls \x01\x08\x0c\x1f\x7f nul ") + '\0' + "!",
      "\xc3\xa9t\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x98\x80 <&>", "broken \xff\xfe here", "cut \xe2\x80",
      // Long runs, each kind of byte at every offset of a word.
      [] {
        // Seven samples at nine distances each put 63 special places in one text. The 16 spaces
        // after each return the encoder to plain bytes before the next.
        std::string t;
        for (std::string_view odd :
             {"\"", "\\", "\n", "\x1f", "\x7f", "\xc3\xa9", "\xf0\x9f\x98\x80"}) {
          for (int at = 0; at < 9; ++at) {
            t += std::string(static_cast<size_t>(at), 'a');
            t += odd;
            t += std::string(16, ' ');
          }
        }
        return t;
      }(),
      std::string(4096, 'x') + "\xe2\x80" + std::string(20, 'y')};
  for (const auto& text : texts) {
    for (bool with_timeouts : {false, true}) {
      detail::PrivateData p;
      p.schema_version = "1";
      p.new_extra = {{"rules", values::Value::String(text)},
                     {"a\"key", values::Value::String("x")}};
      // nlohmann::json keeps object keys sorted, so the order of the assignments below does not
      // matter. EncodePrivate has to write its fields in that sorted order, with
      // "_new_extra_configured" first and "schema_version" last.
      nlohmann::json want = nlohmann::json::object();
      want["schema_version"] = p.schema_version;
      want["_new_extra_shim"] = {{"rules", text}, {"a\"key", "x"}};
      p.configured_extra = {"z.0.text", "a\"b"};
      want["_new_extra_configured"] = p.configured_extra;
      if (with_timeouts) {
        InstanceTimeouts t;
        // Durations are stored as whole nanoseconds: 60'000'000'000 is one minute.
        t.values.Create = base::time::Duration::FromNanoseconds(60'000'000'000);
        p.timeouts = t;
        want["e2bfb730-ecaa-11e6-8f88-34363bc7c4c0"] = {{"create", 60'000'000'000}};
      }
      std::string got = detail::EncodePrivate(p);
      // An indent of -1 gives compact output and false leaves non-ASCII text unescaped. The
      // replace handler puts U+FFFD in place of broken UTF-8, where the default handler would
      // throw.
      EXPECT_EQ(got, want.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) << text;
      detail::PrivateData back = detail::DecodePrivate(got);
      EXPECT_EQ(back.schema_version, "1");
      EXPECT_EQ(back.timeouts.has_value(), with_timeouts);
      EXPECT_EQ(back.configured_extra, p.configured_extra);
      // Broken bytes were replaced while writing, so only valid texts can come back unchanged.
      if (base::utf8::Valid(text)) {
        EXPECT_EQ(back.new_extra["rules"].AsString(), text);
      }
    }
  }
  // Empty parts are left out altogether, not written as empty objects or nulls.
  EXPECT_EQ(detail::EncodePrivate({}), "{}");
  // What is not private data of this shape reads as none.
  for (const char* bytes : {"", "not json", "[]", R"({"schema_version":1,"_new_extra_shim":[]})",
                            R"({"e2bfb730-ecaa-11e6-8f88-34363bc7c4c0":{"create":1.5}})"}) {
    detail::PrivateData p = detail::DecodePrivate(bytes);
    EXPECT_TRUE(p.schema_version.empty()) << bytes;
    EXPECT_TRUE(p.new_extra.empty()) << bytes;
    // Timeouts may be absent or present without a create value; both are accepted. What must not
    // happen is that 1.5 is taken as a duration.
    EXPECT_FALSE(p.timeouts && p.timeouts->values.Create) << bytes;
  }
}

// Texts are quoted 16 bytes at a time: each kind of byte at every offset of a block, and texts
// that fill the escape counts, are written as nlohmann::json writes them; texts with broken
// UTF-8 anywhere are written by nlohmann::json itself.
TEST(PrivateDataTest, EveryKindOfByteAtEveryOffsetOfABlock) {
  // The NUL sample needs its explicit length, since a string_view made from the literal alone
  // would be empty.
  const std::vector<std::string_view> valid = {"\"",
                                               "\\",
                                               "\n",
                                               "\t\b\f\r",
                                               std::string_view("\0", 1),
                                               "\x01",
                                               "\x1f",
                                               "\x7f",
                                               "/",
                                               "\xc3\xa9",
                                               "\xe2\x82\xac",
                                               "\xf0\x9f\x98\x80",
                                               "\xc3\xa9\"\xe2\x80\xa8\\"};
  const std::vector<std::string_view> broken = {"\xff", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80",
                                                "\xf4\x90\x80\x80"};
  std::vector<std::string> texts;
  for (const auto* samples : {&valid, &broken}) {
    for (std::string_view sample : *samples) {
      // Offsets 0 to 33 cover two whole blocks and the start of a third. At 15, a two-byte
      // character has its first byte in one block and its second in the next. The tails put the
      // end of the text just before, on and just after a block edge. With 18 samples this makes 18
      // * 34 * 6 = 3672 texts.
      for (size_t at = 0; at < 34; ++at) {
        for (size_t tail : {0, 1, 15, 16, 17, 31}) {
          texts.push_back(std::string(at, 'a') + std::string(sample) + std::string(tail, 'b'));
        }
      }
    }
  }
  // Long texts: each sample after runs of every length, so at every offset of a 64-byte block;
  // broken UTF-8 far into one.
  std::string long_text;
  // Runs of 0 to 69 spaces go past a 64-byte block, and the text grows to 33355 bytes in all.
  for (size_t at = 0; at < 70; ++at) {
    for (std::string_view sample : valid) long_text += std::string(at, ' ') + std::string(sample);
  }
  texts.push_back(long_text);
  // Each broken sample is tried at the very end and again in the middle, with valid text following
  // it.
  for (std::string_view sample : broken) {
    texts.push_back(long_text + std::string(sample));
    texts.push_back(long_text.substr(0, 1000) + std::string(sample) + long_text.substr(1000));
  }
  std::string escapes;
  for (int c = 0; c < 0x20; ++c) escapes += static_cast<char>(c);
  escapes += "\"\\";
  // Five doublings turn the 34 characters into 1088, all of which need escaping.
  for (int k = 0; k < 5; ++k) escapes += escapes;
  texts.push_back(escapes);
  // Every byte a \u00XX escape, past the blocks one count holds.
  for (size_t blocks : {50, 51, 52, 103, 200}) texts.emplace_back(blocks * 16 + 3, '\x01');
  // One byte short of a block, with nothing to escape. The empty text after it also serves as an
  // empty key.
  texts.emplace_back(15, 'x');
  texts.emplace_back();
  for (const std::string& text : texts) {
    detail::PrivateData p;
    // The text is both key and value, so one pass covers the quoting of each.
    p.new_extra = {{text, values::Value::String(text)}};
    // The inner double braces matter: a list of pairs that start with a string becomes an object,
    // while a single {text, text} would be an array of two strings.
    nlohmann::json want = {{"_new_extra_shim", {{text, text}}}};
    std::string got = detail::EncodePrivate(p);
    // ASSERT stops at the first mismatch, where EXPECT could report thousands of them.
    ASSERT_EQ(got, want.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) << text;
    if (base::utf8::Valid(text)) {
      detail::PrivateData back = detail::DecodePrivate(got);
      // The count is checked before indexing, because operator[] would add an entry for a missing
      // key.
      ASSERT_EQ(back.new_extra.count(text), 1u) << text;
      EXPECT_EQ(back.new_extra[text].AsString(), text);
    }
  }
}

}  // namespace
}  // namespace sdk::schema
