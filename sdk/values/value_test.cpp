/*
 * Exercises the value model from the outside, through its factories, accessors, equality, hashing,
 * path walks, conformance check and text form. Two small helpers build the string and number
 * leaves that the cases nest in collections. Many expectations go through operator== or String(),
 * so a break in either also shows up in cases that are about something else. Each case builds its
 * own values and shares no state with the others, so they can run in any order.
 */
#include "sdk/values/value.h"

#include <gtest/gtest.h>

namespace sdk::values {
namespace {

// Takes a C string, so the text ends at the first NUL. DiagnosticQuoting calls Value::String
// directly, which keeps the NUL byte in one of its inputs.
Value Str(const char* s) {
  return Value::String(s);
}
// Takes text so that a case can choose how a number is spelled, such as 1.0 against 10e-1. Only
// the value of the parse result is used, so pass well-formed numbers.
Value Num(const char* s) {
  return Value::Number(Number::Parse(s).value);
}

TEST(ValueTest, StatesAndPrimitives) {
  EXPECT_TRUE(Value().IsNull());
  EXPECT_EQ(Value().type(), Type::Dynamic());
  Value u = Value::Unknown(Type::String());
  EXPECT_TRUE(u.IsUnknown());
  EXPECT_FALSE(u.IsKnown());
  EXPECT_FALSE(u.IsWhollyKnown());
  Value n = Value::Null(Type::String());
  EXPECT_TRUE(n.IsKnown());
  EXPECT_TRUE(n.IsWhollyKnown());
  // State and type both take part in equality: a null and an unknown string differ, and so do a
  // null string and a null number.
  EXPECT_NE(n, u);
  EXPECT_NE(n, Value::Null(Type::Number()));
  EXPECT_EQ(Str("a").AsString(), "a");
  EXPECT_EQ(Value::Int64(-5).AsNumber().Text(), "-5");
  EXPECT_EQ(Num("1.0"), Value::Int64(1));
  EXPECT_TRUE(Value::Bool(true).AsBool());
  EXPECT_NE(Value::Bool(true), Value::Bool(false));
  EXPECT_NE(Str("1"), Value::Int64(1));
  // Accessors of another kind give zero values, never fail.
  EXPECT_EQ(Value::Int64(3).AsString(), "");
  EXPECT_TRUE(Str("x").Elements().empty());
  EXPECT_EQ(u.Length(), 0u);
}

TEST(ValueTest, WhollyKnownLooksAtEveryLevel) {
  Value inner = Value::Object({{"a", Str("x")}, {"b", Value::Unknown(Type::Number())}});
  Value doc =
      Value::List(inner.type(), {Value::Object({{"a", Str("y")}, {"b", Value::Int64(1)}}), inner});
  // The unknown sits in attribute b of the second element. The list itself is still known; only
  // IsWhollyKnown() reports what is two levels down.
  EXPECT_TRUE(doc.IsKnown());
  EXPECT_FALSE(doc.IsWhollyKnown());
  Value m =
      Value::Map(Type::List(Type::String()),
                 {{"k", Value::List(Type::String(), {Str("a"), Value::Unknown(Type::String())})}});
  EXPECT_FALSE(m.IsWhollyKnown());
  // A null inside a collection counts as known, so it does not spoil the result.
  EXPECT_TRUE(Value::Map(Type::String(), {{"k", Value::Null(Type::String())}}).IsWhollyKnown());
}

TEST(ValueTest, SetsAreUniqueAndCompareAsSets) {
  Value s = Value::Set(Type::String(), {Str("b"), Str("a"), Str("b"), Str("c"), Str("a")});
  // Five inputs hold three distinct strings: b, a and c stay, and the second b and a are dropped.
  ASSERT_EQ(s.Length(), 3u);
  EXPECT_EQ(s.Elements()[0].AsString(), "b");  // first occurrences keep their order
  EXPECT_EQ(s.Elements()[1].AsString(), "a");
  EXPECT_EQ(s, Value::Set(Type::String(), {Str("c"), Str("a"), Str("b")}));
  // Equal sets must hash alike whatever their order, or a hashed lookup would miss an equal set.
  EXPECT_EQ(s.Hash(), Value::Set(Type::String(), {Str("c"), Str("a"), Str("b")}).Hash());
  EXPECT_NE(s, Value::Set(Type::String(), {Str("c"), Str("a")}));
  EXPECT_NE(s, Value::List(Type::String(), {Str("b"), Str("a"), Str("c")}));

  // Large sets (hashed path) and sets of objects and numbers written differently.
  std::vector<Value> forward, backward;
  // 100 is even, so i and i + 100 have the same parity and give equal objects: 7 and 107 both make
  // {n = 7, s = "odd"}. The 200 inputs therefore hold 100 distinct values.
  for (int i = 0; i < 200; ++i) {
    Value obj = Value::Object({{"n", Value::Int64(i % 100)}, {"s", Str(i % 2 ? "odd" : "even")}});
    forward.push_back(obj);
  }
  // Reversing the input makes the second set meet n = 99 first and the first set n = 0, so
  // equality and hash are tested on opposite element orders.
  for (int i = 199; i >= 0; --i) backward.push_back(forward[static_cast<size_t>(i)]);
  Value a = Value::Set(forward[0].type(), forward);
  Value b = Value::Set(forward[0].type(), backward);
  EXPECT_EQ(a.Length(), 100u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Hash(), b.Hash());
  Value nums = Value::Set(Type::Number(), {Num("1"), Num("1.0"), Num("10e-1"), Num("2")});
  EXPECT_EQ(nums.Length(), 2u);
  // Unknown elements of one type count as one, as the host counts them.
  EXPECT_EQ(
      Value::Set(Type::String(), {Value::Unknown(Type::String()), Value::Unknown(Type::String())})
          .Length(),
      1u);
}

TEST(ValueTest, ObjectsAndMaps) {
  Value o = Value::Object({{"b", Value::Int64(2)}, {"a", Str("x")}});
  EXPECT_EQ(o.type(), Type::Object({{"a", Type::String()}, {"b", Type::Number()}}));
  // Elements() follows the type's attribute order, which is a then b, although b was written first
  // above.
  EXPECT_EQ(o.Elements()[0].AsString(), "x");
  ASSERT_NE(o.FindAttr("b"), nullptr);
  EXPECT_EQ(*o.FindAttr("b"), Value::Int64(2));
  EXPECT_EQ(o.FindAttr("c"), nullptr);
  EXPECT_EQ(o.GetAttr("c"), Value());

  Type t = o.type();
  // Values are matched to attributes by position: "x" goes to a and 2 to b. With one value for two
  // attributes, the next line gets an unknown object instead of a partly filled one.
  EXPECT_EQ(Value::ObjectOfType(t, {Str("x"), Value::Int64(2)}), o);
  EXPECT_TRUE(Value::ObjectOfType(t, {Str("x")}).IsUnknown());
  EXPECT_EQ(Value::Null(t).GetAttr("a"), Value::Null(Type::String()));
  EXPECT_EQ(Value::Unknown(t).GetAttr("b"), Value::Unknown(Type::Number()));

  Value big = Value::Object({{"doc", Str(std::string(1000, 'z').c_str())}, {"n", Value::Int64(1)}});
  Value changed = big.WithAttr("n", Value::Int64(2));
  EXPECT_EQ(changed.FindAttr("n")->AsNumber().Text(), "2");
  // Replacing a number with a number leaves the type as it was, so the type node is kept. Below, a
  // new attribute or one of another type needs a new object type.
  EXPECT_TRUE(changed.type().SameNode(big.type()));
  // The untouched attribute is shared, not copied.
  EXPECT_EQ(&changed.FindAttr("doc")->AsString(), &big.FindAttr("doc")->AsString());
  Value added = big.WithAttr("extra", Value::Bool(true));
  EXPECT_EQ(added.type().Attributes().size(), 3u);
  Value retyped = big.WithAttr("n", Str("two"));
  EXPECT_EQ(*retyped.type().AttributeType("n"), Type::String());
  EXPECT_EQ(Str("x").WithAttr("a", Str("y")), Str("x"));

  Value m = Value::Map(Type::Number(), {{"z", Value::Int64(1)}, {"a", Value::Int64(2)}});
  EXPECT_EQ(m.MapEntries()[0].first, "a");
  ASSERT_NE(m.FindKey("z"), nullptr);
  EXPECT_EQ(m.FindKey("q"), nullptr);
  EXPECT_EQ(m.Length(), 2u);
  EXPECT_NE(m, Value::Map(Type::Number(), {{"z", Value::Int64(1)}}));
}

TEST(ValueTest, CopiesShareThePayload) {
  std::vector<Value> elems;
  for (int i = 0; i < 1000; ++i) elems.push_back(Value::Int64(i));
  Value list = Value::List(Type::Number(), std::move(elems));
  Value copy = list;
  // Comparing addresses tells sharing from a deep copy, which would pass the equality check below
  // just as well.
  EXPECT_EQ(&copy.Elements(), &list.Elements());
  EXPECT_EQ(copy, list);
}

TEST(ValueTest, DynamicElementTypesTakeTheElementsType) {
  Value l = Value::List(Type::Dynamic(), {Str("a"), Str("b")});
  EXPECT_EQ(l.type(), Type::List(Type::String()));
  // An empty list has no first element to take a type from, so the element type stays dynamic.
  EXPECT_EQ(Value::List(Type::Dynamic(), {}).type(), Type::List(Type::Dynamic()));
  Value o = Value::ObjectOfType(Type::Object({{"d", Type::Dynamic()}}), {Value::Int64(1)});
  EXPECT_EQ(o.type(), Type::Object({{"d", Type::Number()}}));
}

TEST(ValueTest, WalkByPath) {
  Type item = Type::Object({{"name", Type::String()}, {"tags", Type::Map(Type::String())}});
  // The second item is a null object and pending is an unknown list, so paths can be walked
  // through both states as well as through known values.
  Value doc = Value::Object({
      {"items",
       Value::List(item, {Value::Object({{"name", Str("one")},
                                         {"tags", Value::Map(Type::String(), {{"k", Str("v")}})}}),
                          Value::Null(item)})},
      {"pending", Value::Unknown(Type::List(item))},
      {"pair", Value::Tuple({Str("a"), Value::Int64(1)})},
  });
  struct Case {
    Path path;
    std::string want;  // String() of the result, or the error text
    bool fails;
  };
  // A missing step is an error only inside a known value. items[1] is null, so its tags are a null
  // map and key "x" gives null, while the same kind of lookup in items[0] fails. pending has no
  // known length, so index 7 gives unknown and not a range error.
  const Case cases[] = {
      {Path(), doc.String(), false},
      {Path().Attr("items").Index(0).Attr("name"), "\"one\"", false},
      {Path().Attr("items").Index(0).Attr("tags").Key("k"), "\"v\"", false},
      {Path().Key("items").Index(0).Key("name"), "\"one\"", false},
      {Path().Attr("items").Index(1).Attr("name"), "null", false},
      {Path().Attr("items").Index(1).Attr("tags").Key("x"), "null", false},
      {Path().Attr("pending").Index(7).Attr("name"), "(unknown)", false},
      {Path().Attr("pair").Index(1), "1", false},
      {Path().Attr("items").Index(2), "items[2]: index out of range", true},
      {Path().Attr("items").Index(-1), "items[-1]: index out of range", true},
      {Path().Attr("items").Index(0).Attr("tags").Key("nope"),
       "items[0].tags[\"nope\"]: no such element", true},
      {Path().Attr("nope"), "nope: no such attribute", true},
      {Path().Attr("items").Attr("name"), "items.name: attribute of a list of object", true},
      {Path().Attr("pair").Index(2), "pair[2]: index out of range", true},
      {Path().Attr("pair").Index(0).Index(0), "pair[0][0]: index of a string", true},
  };
  for (const auto& c : cases) {
    auto [v, err] = doc.At(c.path);
    if (c.fails) {
      EXPECT_EQ(base::Text(err), c.want) << c.path.String();
    } else {
      // ASSERT leaves the test at the first unexpected error, so v is read only after a walk that
      // succeeded.
      ASSERT_EQ(err, nullptr) << c.path.String() << ": " << base::Text(err);
      EXPECT_EQ(v.String(), c.want) << c.path.String();
    }
  }
}

TEST(ValueTest, PathText) {
  EXPECT_EQ(Path().String(), "");
  // Attribute steps are joined by dots, and keys are quoted and escaped inside brackets. A leading
  // attribute has no dot, but one that follows a key does, as the next check shows.
  EXPECT_EQ(Path().Attr("a").Attr("b").Index(0).Key("k\"ey\n").String(), R"(a.b[0]["k\"ey\n"])");
  EXPECT_EQ(Path().Key("x").Attr("y").String(), R"(["x"].y)");
  Path p = Path().Attr("a").Index(3);
  EXPECT_TRUE(p.HasPrefix(Path().Attr("a")));
  EXPECT_FALSE(Path().Attr("a").HasPrefix(p));
  EXPECT_EQ(p.Parent(), Path().Attr("a"));
  EXPECT_LT(Path().Attr("a"), Path().Attr("b"));
}

// Keys and strings in diagnostics: controls and DEL in \x form, any other byte (invalid UTF-8,
// U+2028, HTML characters) as it stands.
TEST(ValueTest, DiagnosticQuoting) {
  // The input that ends in NUL is built with an explicit length of 3; from the bare literal the
  // string would stop before that byte.
  struct Case {
    std::string in, want;
  } cases[] = {
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\r\t", R"("\n\r\t")"},
      {"\b\f", R"("\x08\x0c")"},
      {std::string("\x01\x1f\0", 3), R"("\x01\x1f\x00")"},
      {"\x7f", R"("\x7f")"},
      {"<a&b>", R"("<a&b>")"},
      {"\xff\xc3\xa9\xe2\x82", "\"\xff\xc3\xa9\xe2\x82\""},
      {"\xe2\x80\xa8", "\"\xe2\x80\xa8\""},
      {"", R"("")"},
  };
  // A path key, a string value and a map key must all quote the same way, so each input runs
  // through the three. PrintToString keeps control bytes readable in a failure message.
  for (const auto& c : cases) {
    EXPECT_EQ(Path().Key(c.in).String(), "[" + c.want + "]") << ::testing::PrintToString(c.in);
    EXPECT_EQ(Value::String(c.in).String(), c.want) << ::testing::PrintToString(c.in);
    EXPECT_EQ(Value::Map(Type::Bool(), {{c.in, Value::Bool(true)}}).String(),
              "map{" + c.want + " = true}")
        << ::testing::PrintToString(c.in);
  }
}

TEST(ValueTest, CheckConforms) {
  Type t = Type::Object({{"a", Type::List(Type::Number())}, {"d", Type::Dynamic()}});
  EXPECT_EQ(CheckConforms(Value::Object({{"a", Value::List(Type::Number(), {Value::Int64(1)})},
                                         {"d", Str("anything")}}),
                          t),
            nullptr);
  EXPECT_EQ(CheckConforms(Value::Null(t), t), nullptr);
  // The list's type is list of number, as required, yet its element is a string. The check
  // therefore has to look at the elements themselves, and the error names a[0].
  EXPECT_EQ(
      base::Text(CheckConforms(
          Value::Object({{"a", Value::List(Type::Number(), {Str("x")})}, {"d", Str("")}}), t)),
      "a[0]: number required, got string");
  // Attribute a may be null, but d is absent altogether, and even a dynamic attribute must be
  // present.
  EXPECT_NE(CheckConforms(Value::Object({{"a", Value::Null(Type::List(Type::Number()))}}), t),
            nullptr);
  EXPECT_NE(CheckConforms(Value::Null(Type::String()), Type::Number()), nullptr);
  EXPECT_EQ(CheckConforms(Value::Int64(1), Type::Dynamic()), nullptr);
}

TEST(ValueTest, StringForm) {
  // Attributes are written here as s, m, u, n, t and printed in name order, m, n, s, t, u. The
  // angle brackets come out unescaped.
  Value v = Value::Object({{"s", Value::Set(Type::Bool(), {Value::Bool(true)})},
                           {"m", Value::Map(Type::String(), {{"k", Str("<v>")}})},
                           {"u", Value::Unknown(Type::String())},
                           {"n", Value::Null(Type::Number())},
                           {"t", Value::Tuple({Num("1.5"), Str("x")})}});
  EXPECT_EQ(v.String(),
            R"({m = map{"k" = "<v>"}, n = null, s = set([true]), t = [1.5, "x"], u = (unknown)})");
}

}  // namespace
}  // namespace sdk::values
