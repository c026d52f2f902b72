#include "sdk/values/type.h"

#include <gtest/gtest.h>

namespace sdk::values {
namespace {

TEST(TypeTest, JSONRoundTripsAndNames) {
  struct Case {
    const char* json;
    const char* friendly;
    const char* text;
  };
  const Case cases[] = {
      {R"("string")", "string", "string"},
      {R"("number")", "number", "number"},
      {R"("bool")", "bool", "bool"},
      {R"("dynamic")", "dynamic", "any"},
      {R"(["list","string"])", "list of string", "list(string)"},
      {R"(["set",["map","bool"]])", "set of map of bool", "set(map(bool))"},
      {R"(["map","dynamic"])", "map of dynamic", "map(any)"},
      {R"(["object",{}])", "object", "object({})"},
      {R"(["object",{"a":"string","b":["list","number"]}])", "object",
       "object({a=string,b=list(number)})"},
      {R"(["object",{"a":"string","b":"number"},["b"]])", "object",
       "object({a=string,b=optional(number)})"},
      {R"(["tuple",[]])", "tuple", "tuple([])"},
      {R"(["tuple",["string",["object",{"x":"bool"}]]])", "tuple",
       "tuple([string,object({x=bool})])"},
      {R"(["object",{"\u003ctag\u003e":"string"}])", "object", "object({<tag>=string})"},
  };
  for (const auto& c : cases) {
    auto [t, err] = Type::FromJSON(c.json);
    ASSERT_EQ(err, nullptr) << c.json << ": " << base::Text(err);
    EXPECT_EQ(t.ToJSON(), c.json);
    EXPECT_EQ(t.FriendlyName(), c.friendly) << c.json;
    EXPECT_EQ(t.Text(), c.text) << c.json;
  }
  // Attribute order and spacing in the input do not matter; the output is sorted.
  auto [t, err] = Type::FromJSON(R"( [ "object" , { "b" : "bool" , "a" : "string" } ] )");
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(t.ToJSON(), R"(["object",{"a":"string","b":"bool"}])");
}

TEST(TypeTest, JSONRejectsOtherInput) {
  const char* bad[] = {
      "",
      "strin",
      R"("strin")",
      R"("String")",
      R"(["list"])",
      R"(["list","string","x"])",
      R"(["list",])",
      R"(["lists","string"])",
      R"(["object",{"a":"string","a":"bool"}])",
      R"(["object",{"a":"string"},["b"]])",
      R"(["object",["a"]])",
      R"(["tuple","string"])",
      R"([])",
      R"({})",
      R"("string" "number")",
      R"(["list","string"]])",
      R"(["map",null])",
  };
  for (const char* json : bad) {
    auto [t, err] = Type::FromJSON(json);
    EXPECT_NE(err, nullptr) << json;
  }
  // Nesting far beyond any schema ends in an error, not a stack overflow.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += R"(["list",)";
  EXPECT_NE(Type::FromJSON(deep).err, nullptr);
}

TEST(TypeTest, EqualityIsStructural) {
  Type a = Type::Object({{"x", Type::List(Type::String())}, {"y", Type::Number()}});
  Type b = Type::Object({{"y", Type::Number()}, {"x", Type::List(Type::String())}});
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a.SameNode(b));
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_NE(a, Type::Object({{"x", Type::Set(Type::String())}, {"y", Type::Number()}}));
  EXPECT_NE(a, Type::ObjectWithOptional({{"x", Type::List(Type::String())}, {"y", Type::Number()}},
                                        {"y"}));
  EXPECT_NE(Type::List(Type::String()), Type::Set(Type::String()));
  EXPECT_NE(Type::Tuple({Type::String()}), Type::Tuple({Type::String(), Type::String()}));
  EXPECT_EQ(Type(), Type::Dynamic());
  EXPECT_TRUE(Type::String().SameNode(Type::String()));
}

TEST(TypeTest, Accessors) {
  Type t = Type::ObjectWithOptional({{"b", Type::Bool()}, {"a", Type::Map(Type::Dynamic())}},
                                    {"a", "not_an_attribute"});
  ASSERT_EQ(t.Attributes().size(), 2u);
  EXPECT_EQ(t.Attributes()[0].first, "a");
  EXPECT_EQ(t.AttributeIndex("b"), 1);
  EXPECT_EQ(t.AttributeIndex("c"), -1);
  ASSERT_NE(t.AttributeType("a"), nullptr);
  EXPECT_EQ(*t.AttributeType("a"), Type::Map(Type::Dynamic()));
  EXPECT_EQ(t.AttributeType("c"), nullptr);
  EXPECT_TRUE(t.IsOptionalAttribute("a"));
  EXPECT_FALSE(t.IsOptionalAttribute("b"));
  EXPECT_EQ(t.OptionalAttributes().size(), 1u);
  EXPECT_TRUE(t.HasDynamic());
  EXPECT_FALSE(Type::List(Type::String()).HasDynamic());
  EXPECT_EQ(Type::String().ElementType(), Type::Dynamic());
  EXPECT_TRUE(Type::Set(Type::Bool()).IsCollection());
  EXPECT_FALSE(Type::Tuple({}).IsCollection());
  EXPECT_TRUE(Type::Number().IsPrimitive());
}

}  // namespace
}  // namespace sdk::values
