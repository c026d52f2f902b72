/*
 * Pins the exact behaviour of sets, hashes and dynamic values that stored data can come to depend
 * on. The set tests feed small hash functions to Set, so that order, sign and collisions can be
 * read off the codes. The hash tests go through a Schema or a Resource and compare either the
 * serialized text or its final code, with both a plain and a computed-only reading of a block. The
 * last tests cover the texts, equality and lenient accessors of Any. Tables of named cases print
 * the case's name on failure.
 */
#include "sdk/schema/any.h"

#include <gtest/gtest.h>

#include "sdk/schema/schema.h"

namespace sdk::schema {
namespace {

TEST(SetTest, MembersAreListedByTheDecimalTextOfTheirHashCode) {
  Set s(HashInt, {Any(9), Any(100), Any(10), Any(2)});
  // "10" < "100" < "2" < "9": text order, not numeric order.
  AnyList want = {Any(10), Any(100), Any(2), Any(9)};
  EXPECT_EQ(s.List(), want);
  EXPECT_EQ(s.ListCode(), (std::vector<std::string>{"10", "100", "2", "9"}));
}

// The function gives -5 for the member 5, and the code is stored under the text "5", without a
// sign.
TEST(SetTest, NegativeCodesCountAsTheirAbsoluteValue) {
  Set s([](const Any& v) { return -v.IntValue(); }, {Any(5)});
  EXPECT_EQ(s.ListCode(), std::vector<std::string>{"5"});
}

// Both members hash to 7, so the second Add finds the code taken and leaves the stored member
// alone.
TEST(SetTest, MembersWithEqualCodesCollapseAndTheFirstStays) {
  Set s([](const Any&) { return int64_t{7}; }, {Any("first"), Any("second")});
  ASSERT_EQ(s.Len(), 1);
  EXPECT_EQ(s.List()[0], Any("first"));
}

TEST(SetTest, Operations) {
  Set a(HashString, {Any("x"), Any("y")});
  Set b(HashString, {Any("y"), Any("z")});
  EXPECT_TRUE(a.Contains(Any("x")));
  EXPECT_FALSE(a.Contains(Any("z")));
  EXPECT_EQ(a.Difference(b).List(), AnyList{Any("x")});
  EXPECT_EQ(a.Intersection(b).List(), AnyList{Any("y")});
  EXPECT_EQ(a.Union(b).Len(), 3);
  EXPECT_TRUE(a.Equal(Set(HashString, {Any("y"), Any("x")})));
  // Remove changes the set in place, so it comes last: the expectations above need "x" in a.
  a.Remove(Any("x"));
  EXPECT_EQ(a.Len(), 1);
}

TEST(HashTest, TextHashIsCrc32) {
  EXPECT_EQ(HashCodeString("hello"), 907060870);
  // This code is above 2147483647, the largest 32-bit signed number, so it also shows that the
  // hash stays positive in its 64-bit result.
  EXPECT_EQ(HashString(Any("x")), 2363233923);
}

TEST(HashTest, DefaultHashOfStringsSerializesWithATerminator) {
  SchemaSetFunc f = HashSchema(Schema{.Type = TypeString});
  EXPECT_EQ(f(Any("a")), 2352259389);  // CRC-32 of "a;"
}

TEST(HashTest, DefaultHashOfBlocksSkipsComputedOnlyFields) {
  Resource r{.Schema = {
                 {"name", {.Type = TypeString, .Required = true}},
                 {"port", {.Type = TypeInt, .Optional = true}},
                 {"uid", {.Type = TypeString, .Computed = true}},
             }};
  std::string buf;
  // The value holds uid, but its schema is neither Required nor Optional, so it leaves no trace in
  // the text. The fixed hash below is taken with a different uid for the same reason.
  SerializeResourceForHash(buf, Any(AnyMap{{"name", "web"}, {"port", 80}, {"uid", "zzz"}}), r);
  EXPECT_EQ(buf, "name:web;port:80;");
  EXPECT_EQ(HashResource(r)(Any(AnyMap{{"name", "web"}, {"port", 80}, {"uid", "other"}})),
            2952655793);
}

// With nothing but computed fields, the plain rule would give all members one code and collapse
// the set to a single member; the computed_only flag brings the fields into the hash.
TEST(HashTest, ComputedOnlyBlocksHashEveryField) {
  Resource group{.Schema = {
                     {"name", {.Type = TypeString, .Computed = true}},
                     {"id", {.Type = TypeInt, .Computed = true}},
                 }};
  Resource r{.Schema = {
                 {"name", {.Type = TypeString, .Computed = true}},
                 {"offset", {.Type = TypeInt, .Computed = true}},
                 {"groups", {.Type = TypeSet, .Computed = true, .Elem = group}},
             }};
  auto zone = [](const char* name, int64_t offset, AnyList groups = {}) {
    return Any(AnyMap{{"name", name}, {"offset", offset}, {"groups", Any(std::move(groups))}});
  };
  auto g = [](const char* name, int64_t id) { return Any(AnyMap{{"name", name}, {"id", id}}); };
  struct Case {
    const char* name;
    std::vector<Any> members;
    int want;
  };
  // In the first case five members leave UTC/0, CET/1 and EST/-5. In the last, only the id inside
  // the nested group separates the two survivors.
  std::vector<Case> cases = {
      {"three distinct, two repeated",
       {zone("UTC", 0), zone("CET", 1), zone("UTC", 0), zone("EST", -5), zone("CET", 1)},
       3},
      {"differing in one field only", {zone("UTC", 0), zone("UTC", 1)}, 2},
      {"differing in a nested computed-only block",
       {zone("UTC", 0, {g("a", 1)}), zone("UTC", 0, {g("a", 2)}), zone("UTC", 0, {g("a", 1)})},
       2},
  };
  for (const auto& c : cases) {
    Set set(HashResource(r, /*computed_only=*/true));
    for (const auto& m : c.members) set.Add(m);
    EXPECT_EQ(set.Len(), c.want) << c.name;
  }
  // In a set the configuration writes, a configured member (without the computed fields) must
  // hash as the stored one, so the computed fields stay out there.
  std::string optional_set;
  SerializeResourceForHash(optional_set, zone("UTC", 0), r);
  EXPECT_EQ(optional_set, "");
  EXPECT_EQ(HashResource(r)(zone("UTC", 0)), HashResource(r)(Any(AnyMap{})));
  // A block with a settable field still hashes only what configuration can set.
  Resource mixed{.Schema = {{"name", {.Type = TypeString, .Optional = true}},
                            {"uid", {.Type = TypeString, .Computed = true}}}};
  std::string buf;
  SerializeResourceForHash(buf, Any(AnyMap{{"name", "a"}, {"uid", "u"}}), mixed);
  EXPECT_EQ(buf, "name:a;");
}

// Each element ends with its own semicolon and the collection adds another after its bracket,
// hence "(a;b;);". The set is given as 3, 1 and is written in the order of its codes.
TEST(HashTest, SerializationOfCollectionsAndScalars) {
  struct Case {
    const char* name;
    Schema schema;
    Any value;
    std::string want;
  };
  std::vector<Case> cases = {
      {"bool true", {.Type = TypeBool}, Any(true), "1;"},
      {"bool false", {.Type = TypeBool}, Any(false), "0;"},
      {"nil", {.Type = TypeString}, Any(), ";"},
      {"float", {.Type = TypeFloat}, Any(1.5), "1.5;"},
      {"list", {.Type = TypeList, .Elem = TypeString}, Any(AnyList{"a", "b"}), "(a;b;);"},
      {"map skips nil",
       {.Type = TypeMap, .Elem = TypeString},
       Any(AnyMap{{"k", "v"}, {"n", Any()}}),
       "[k:v;];"},
      {"set",
       {.Type = TypeSet, .Elem = TypeInt, .Set = HashInt},
       Any(Set(HashInt, {Any(3), Any(1)})),
       "{1;3;};"},
  };
  for (const auto& c : cases) {
    std::string buf;
    SerializeValueForHash(buf, c.value, c.schema);
    EXPECT_EQ(buf, c.want) << c.name;
  }
}

// The map is built with b first, yet prints a first, because AnyMap keeps its keys sorted.
TEST(AnyTest, TypeNamesAndTextsAreGos) {
  struct Case {
    Any v;
    std::string type;
    std::string text;
  };
  std::vector<Case> cases = {
      {Any(), "<nil>", "<nil>"},
      {Any(true), "bool", "true"},
      {Any(42), "int", "42"},
      {Any(2.5), "float64", "2.5"},
      {Any("s"), "string", "s"},
      {Any(AnyList{"a", 1}), "[]interface {}", "[a 1]"},
      {Any(AnyMap{{"b", 2}, {"a", "x"}}), "map[string]interface {}", "map[a:x b:2]"},
      {Any(Set(HashInt, {Any(1)})), "*schema.Set", "[1]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.TypeName(), c.type) << c.text;
    EXPECT_EQ(c.v.String(), c.text) << c.type;
  }
}

TEST(AnyTest, EqualityIsDeepAndKindStrict) {
  EXPECT_EQ(Any(AnyList{AnyMap{{"a", 1}}}), Any(AnyList{AnyMap{{"a", 1}}}));
  EXPECT_NE(Any(1), Any(1.0));
  EXPECT_NE(Any(""), Any());
  // The vector of strings goes through the ToList constructor and must end up equal to a list
  // built by hand.
  EXPECT_EQ(Any(std::vector<std::string>{"a"}), Any(AnyList{"a"}));
}

TEST(AnyTest, AssertionsGivePayloadOrNull) {
  Any s("x");
  ASSERT_NE(s.AsString(), nullptr);
  EXPECT_EQ(*s.AsString(), "x");
  EXPECT_EQ(s.AsInt(), nullptr);
  EXPECT_EQ(s.IntValue(), 0);
  EXPECT_TRUE(Any().ListValue().empty());
  Any m(AnyMap{{"a", AnyList{"x", "y"}}});
  // Lookups can be chained without checks between them, since a missing key, an index past the end
  // or a value of another kind gives nil.
  EXPECT_EQ(m.Field("a").At(1), Any("y"));
  EXPECT_TRUE(m.Field("b").IsNil());
  EXPECT_TRUE(m.Field("a").At(5).IsNil());
  EXPECT_TRUE(s.Field("a").IsNil());
}

}  // namespace
}  // namespace sdk::schema
