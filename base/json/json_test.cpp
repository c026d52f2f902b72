/*
 * Pins down the exact texts and error messages that encoding, decoding, reflection, canonical form
 * and stored form produce. The fixture records are each shaped for a rule, such as what is left
 * out when empty or which of two equal keys wins, and the tests run tables of cases through them.
 * Tests that count passes read the counters before and after a call and compare the difference, so
 * earlier tests do not disturb them. The steps of the decoded-once tests build on what the step
 * before has kept and must stay in order.
 */
#include "base/json/json.h"
#include "base/json/canonical.h"
#include "base/json/decoded_once.h"
#include "base/json/passes.h"
#include "base/json/stored_form.h"
#include "base/testing/stored_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace fixture {

using base::json::NamedText;
using base::json::RawMessage;
using base::json::Value;

// A text type with no rules of its own. It inherits the constructors so that a literal can be
// assigned to it, and it also serves as a map key in MapsSortedByKey.
struct Network : NamedText {
  using NamedText::NamedText;
};

// The two ways a member can be missing: ParentGroupID leaves its key out when absent, while
// ContractIDs has no omitempty and an empty list is written as null.
struct Group {
  std::string GroupID;
  std::string GroupName;
  std::optional<std::string> ParentGroupID;
  std::vector<std::string> ContractIDs;
};
KORVEL_JSON_RECORD(Group, (GroupID, "groupId"), (GroupName, "groupName"),
                   (ParentGroupID, "parentGroupId", omitempty), (ContractIDs, "contractIds"))

struct Inner {
  std::string Status;
};
// Its one member is left out when empty, so an empty Inner is written as {}, which tells a present
// record apart from an absent one.
KORVEL_JSON_RECORD(Inner, (Status, "status", omitempty))

// One member of every kind, each left out when empty.
struct Omit {
  bool B = false;
  int32_t I = 0;
  uint64_t U = 0;
  double F = 0;
  std::string S;
  Network N;
  std::vector<int> L;
  std::map<std::string, int> M;
  std::optional<std::string> OS;
  std::optional<Inner> OR;
  RawMessage Raw;
  Value Any;
  Inner Nested;
  base::time::Time When;
};
KORVEL_JSON_RECORD(Omit, (B, "b", omitempty), (I, "i", omitempty), (U, "u", omitempty),
                   (F, "f", omitempty), (S, "s", omitempty), (N, "n", omitempty),
                   (L, "l", omitempty), (M, "m", omitempty), (OS, "os", omitempty),
                   (OR, "or", omitempty), (Raw, "raw", omitempty), (Any, "any", omitempty),
                   (Nested, "nested", omitempty), (When, "when", omitempty))

// The same members, always written.
struct Always {
  std::vector<int> L;
  std::optional<std::vector<int>> OL;
  std::map<std::string, int> M;
  std::optional<std::map<std::string, int>> OM;
  std::optional<int64_t> OI;
  std::shared_ptr<Inner> P;
  RawMessage Raw;
  Value Any;
  base::time::Time When;
  // With skip the member is neither written nor read, though a Ref still reaches it by its
  // declared name.
  std::string Hidden = "secret";
};
KORVEL_JSON_RECORD(Always, (L, "l"), (OL, "ol"), (M, "m"), (OM, "om"), (OI, "oi"), (P, "p"),
                   (Raw, "raw"), (Any, "any"), (When, "when"), (Hidden, "hidden", skip))

struct Numbers {
  int8_t I8 = 0;
  int16_t I16 = 0;
  int32_t I32 = 0;
  int64_t I64 = 0;
  uint8_t U8 = 0;
  uint32_t U32 = 0;
  uint64_t U64 = 0;
  float F32 = 0;
  double F64 = 0;
  bool B = false;
  // The quoted option puts the number inside a string: 42 is written as "42", and a bare 7 is
  // refused on reading.
  int64_t Q = 0;
};
KORVEL_JSON_RECORD(Numbers, (I8, "i8"), (I16, "i16"), (I32, "i32"), (I64, "i64"), (U8, "u8"),
                   (U32, "u32"), (U64, "u64"), (F32, "f32"), (F64, "f64"), (B, "b"),
                   (Q, "q", quoted))

struct Envelope {
  std::string AccountID;
  std::string Etag;
};
KORVEL_JSON_RECORD(Envelope, (AccountID, "accountId"), (Etag, "etag", omitempty))

struct Extra {
  std::string Note;
  std::string Etag;
};
// Etag is given no key, so its declared name is the key, capital included.
KORVEL_JSON_RECORD(Extra, (Note, "note"), (Etag))

// Embedded records are flattened; the outer "etag" hides the embedded one (keys are compared
// with case, so Extra's "Etag" is a key of its own).
struct Response {
  Envelope Env;
  std::string PropertyID;
  // While this pointer is null, none of Extra's keys are written.
  std::shared_ptr<Extra> More;
  std::string Etag;
};
KORVEL_JSON_RECORD(Response, (Env, embed), (PropertyID, "propertyId"), (More, embed),
                   (Etag, "etag"))

// Two embedded records with the key "x" at the same depth hide each other; an untagged "Z" one
// level down loses to the outer tagged one.
struct A1 {
  std::string X, Y;
};
KORVEL_JSON_RECORD(A1, (X, "x"), (Y, "y"))
struct A2 {
  std::string X, Z;
};
KORVEL_JSON_RECORD(A2, (X, "x"), (Z))
struct Both {
  A1 a;
  A2 b;
  std::string Z;
};
KORVEL_JSON_RECORD(Both, (a, embed), (b, embed), (Z, "Z"))

struct Names {
  std::vector<std::string> Values;
};
// The codec pair replaces the member's usual coding: a single text such as "one" is read as a list
// of one, and a list of one is still written as a list.
KORVEL_JSON_RECORD(Names, (Values, "values",
                           with<&base::json::EncodeTextOrList, &base::json::DecodeTextOrList>))

struct Rule {
  std::string Name;
  // A list of its own type, so each level of a rule tree costs a record and a list in nesting
  // depth.
  std::vector<Rule> Children;
};
KORVEL_JSON_RECORD(Rule, (Name, "name"), (Children, "children", omitempty))

struct Chain {
  // One nested record a level and nothing else, which makes the chain as deep as the syntax limit
  // lets it be.
  std::unique_ptr<Chain> Next;
};
KORVEL_JSON_RECORD(Chain, (Next, "next", omitempty))

// A text with its own hooks, as an API enum that rejects unknown values.
struct ActivationNetwork : NamedText {
  using NamedText::NamedText;
  // The hook is handed the JSON text of the value, quotes included. It compares that text directly
  // and cuts one character off each end: "STAGING" with its quotes is nine characters and leaves
  // seven. Anything else is an error, null too.
  base::error UnmarshalJSON(std::string_view data) {
    if (data == "\"STAGING\"" || data == "\"PRODUCTION\"") {
      value = std::string(data.substr(1, data.size() - 2));
      return nullptr;
    }
    // JsonDecode.HooksAndCodecs compares this message word for word.
    return base::New("cannot unmarshall ActivationNetwork: " + std::string(data));
  }
};

struct Activation {
  ActivationNetwork Network;
  std::optional<ActivationNetwork> Fallback;
  int64_t Version = 0;
};
KORVEL_JSON_RECORD(Activation, (Network, "network"), (Fallback, "fallback"), (Version, "version"))

// A type known only through its hooks.
struct Point {
  int x = 0, y = 0;
  // The spaces are there on purpose: {1, 2} gives "[ 1 , 2 ]", and the tests expect [1,2], which
  // shows that the encoder compacts what a hook returns.
  base::Result<std::string> MarshalJSON() const {
    return {"[ " + std::to_string(x) + " , " + std::to_string(y) + " ]", nullptr};
  }
  // Reads a list of its own through a nested Unmarshal. The coordinates are set only after both
  // checks, so a refused text leaves the point as it was.
  base::error UnmarshalJSON(std::string_view data) {
    std::vector<int> v;
    if (auto err = base::json::Unmarshal(data, v)) return err;
    if (v.size() != 2) return base::New("point needs two numbers");
    x = v[0];
    y = v[1];
    return nullptr;
  }
};

// A record with a decoder of its own that fills itself by its fields once it has looked at the
// text (what a policy record does to choose the kinds of its nested values).
struct Guarded {
  std::string Kind;
  std::vector<Point> Points;
  // Counts entries into the hook. It is not listed in the record, so it never appears in the JSON.
  int calls = 0;

  // UnmarshalFields decodes by the field table and does not call this hook for the record itself;
  // Unmarshal on the same type would enter it again without end.
  base::error UnmarshalJSON(std::string_view data) {
    ++calls;
    if (data.find("\"forbidden\"") != std::string_view::npos) return base::New("forbidden kind");
    // Decoding goes into a separate record, so an error leaves this one unchanged. A member the
    // text lacks comes out empty instead of keeping its old value, and calls is not carried over.
    Guarded fresh;
    if (auto err = base::json::UnmarshalFields(data, fresh)) return err;
    Kind = std::move(fresh.Kind);
    Points = std::move(fresh.Points);
    return nullptr;
  }
};
KORVEL_JSON_RECORD(Guarded, (Kind, "kind"), (Points, "points", omitempty))

// A chain whose links decode the next one themselves, through a decoding of their own.
struct Link {
  std::unique_ptr<Link> Next;
  // Each link decodes its text twice over: first into a map of raw members, then the raw "next"
  // into the following link. The second text is the copy held by the map, not part of the original
  // input, which is what the scan counts in JsonPasses depend on.
  base::error UnmarshalJSON(std::string_view data) {
    std::map<std::string, base::json::RawMessage> members;
    if (auto err = base::json::Unmarshal(data, members)) return err;
    auto it = members.find("next");
    if (it == members.end()) return nullptr;
    Next = std::make_unique<Link>();
    return base::json::Unmarshal(it->second.view(), *Next);
  }
};

struct Broken {
  // Returns a text that is not JSON together with a null error, so the encoder has to find the
  // mistake by checking the hook's text.
  base::Result<std::string> MarshalJSON() const { return {"{oops", nullptr}; }
};

// Two keys that differ only in case, "Name" and "name", to show that an exact match wins over one
// ignoring case.
struct Cased {
  std::string Name;
  std::string Lower;
};
KORVEL_JSON_RECORD(Cased, (Name), (Lower, "name"))

struct Outer {
  Inner In;
  std::vector<Numbers> List;
  std::map<std::string, Numbers> ByKey;
};
KORVEL_JSON_RECORD(Outer, (In, "in"), (List, "list"), (ByKey, "byKey"))

// Used by one test only, so that its table is first built there, from several threads.
struct Fresh {
  std::string A;
  Inner B;
};
KORVEL_JSON_RECORD(Fresh, (A, "a"), (B, "b", embed))

struct Nothing {};
// A record without members is still a record and is written as {}.
KORVEL_JSON_RECORD(Nothing)

struct Private {
  // Declared inside the class, which lets the field table reach the private secret_.
  KORVEL_JSON_FRIEND(Private, (secret_, "secret"))
  std::string Get() const { return secret_; }

 private:
  std::string secret_ = "s";
};

}  // namespace fixture

namespace {

using base::json::Marshal;
using base::json::MarshalIndent;
using base::json::RawMessage;
using base::json::Unmarshal;
using base::json::Value;
using namespace fixture;

// Encodes with HTML escaping on unless told otherwise. A failure is recorded with EXPECT and the
// call still returns, so the caller's comparison runs on whatever text came back.
template <class T>
std::string enc(const T& v, bool html = true) {
  base::json::MarshalOptions o;
  o.escape_html = html;
  auto [s, err] = Marshal(v, o);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return s;
}

std::string errText(const base::error& e) {
  return base::Text(e);
}

TEST(JsonEncode, RecordFieldsInDeclarationOrder) {
  Group g{"grp_1", "Top", std::nullopt, {"ctr_1", "ctr_2"}};
  EXPECT_EQ(enc(g), R"({"groupId":"grp_1","groupName":"Top","contractIds":["ctr_1","ctr_2"]})");
  g.ParentGroupID = "";
  // A plain vector cannot tell empty from absent, so clearing it gives null and not [].
  g.ContractIDs.clear();
  // A present optional is written even when it holds an empty text.
  EXPECT_EQ(enc(g),
            R"({"groupId":"grp_1","groupName":"Top","parentGroupId":"","contractIds":null})");
}

TEST(JsonEncode, OmitEmptyPerKind) {
  Omit o;
  // A record and a time are never left out.
  EXPECT_EQ(enc(o), R"({"nested":{},"when":"0001-01-01T00:00:00Z"})");
  o.B = true;
  o.I = -1;
  o.U = 2;
  o.F = 0.5;
  o.S = "s";
  o.N = "n";
  o.L = {1};
  o.M = {{"k", 1}};
  // For an optional only presence counts: an empty text and an empty record are both written once
  // they are set.
  o.OS = "";
  o.OR = Inner{};
  o.Raw = RawMessage("{ \"a\" : [ 1 , 2 ] }");
  // An empty array is still a value and is written as []; only the default, null Value is left
  // out.
  o.Any = Value(Value::Array{});
  o.Nested.Status = "ok";
  // The last argument is nanoseconds: 500000000 is written as .5, with the trailing zeros dropped.
  o.When = base::time::Date(2024, 2, 29, 12, 30, 0, 500000000);
  EXPECT_EQ(enc(o), R"({"b":true,"i":-1,"u":2,"f":0.5,"s":"s","n":"n","l":[1],"m":{"k":1},"os":"",)"
                    R"("or":{},"raw":{"a":[1,2]},"any":[],"nested":{"status":"ok"},)"
                    R"("when":"2024-02-29T12:30:00.5Z"})");
}

TEST(JsonEncode, AbsentVersusEmpty) {
  Always a;
  EXPECT_EQ(enc(a), R"({"l":null,"ol":null,"m":null,"om":null,"oi":null,"p":null,"raw":null,)"
                    R"("any":null,"when":"0001-01-01T00:00:00Z"})");
  // An optional that is present and empty is written as [] or {}, while the plain list and map
  // beside it stay null. In the same way a present 0 is written and an absent number is null.
  a.OL.emplace();
  a.OM.emplace();
  a.OI = 0;
  a.P = std::make_shared<Inner>();
  a.Any = Value(Value::Object{});
  EXPECT_EQ(enc(a), R"({"l":null,"ol":[],"m":null,"om":{},"oi":0,"p":{},"raw":null,)"
                    R"("any":{},"when":"0001-01-01T00:00:00Z"})");
}

TEST(JsonEncode, MapsSortedByKey) {
  // Keys are sorted by their own bytes, before escaping: '<' (0x3C) comes before 'B' (0x42).
  // Sorted by its escaped form, which starts with a backslash (0x5C), it would follow B.
  std::map<std::string, int> m{{"b", 2}, {"a", 1}, {"B", 3}, {"<", 0}};
  EXPECT_EQ(enc(m), R"({"\u003c":0,"B":3,"a":1,"b":2})");
  std::map<Network, std::vector<int>> named{{Network("z"), {}}, {Network("y"), {1}}};
  EXPECT_EQ(enc(named), R"({"y":[1],"z":null})");
}

TEST(JsonEncode, Numbers) {
  // A double is written with the fewest digits that read back to it, in plain notation from 1e-6
  // up to but not including 1e21, and with an exponent outside that range. So 1e20 is spelled out
  // and 1e21 is 1e+21; past the significant digits zeros fill in, as in 12345678901234567000.
  struct Case {
    double f;
    const char* want;
  } cases[] = {
      {100.0, "100"},
      {1.5, "1.5"},
      {-0.0, "-0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {1.5e300, "1.5e+300"},
      {12345678901234567890.0, "12345678901234567000"},
      {123456.789e3, "123456789"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {1.5e-10, "1.5e-10"},
      {-2.5e-300, "-2.5e-300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(enc(c.f), c.want) << c.want;
  // A float is shortened by its own precision. Widened to a double first, it would come out as
  // 3.4000000953674316.
  EXPECT_EQ(enc(3.4f), "3.4");
  EXPECT_EQ(enc(1e21f), "1e+21");
  EXPECT_EQ(enc(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(enc(std::numeric_limits<uint64_t>::max()), "18446744073709551615");

  Numbers n;
  n.Q = 42;
  EXPECT_EQ(enc(n), R"({"i8":0,"i16":0,"i32":0,"i64":0,"u8":0,"u32":0,"u64":0,"f32":0,"f64":0,)"
                    R"("b":false,"q":"42"})");

  // JSON has no spelling for these. The failure happens inside a list, so the empty result also
  // shows that no half-written text is returned.
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    auto [s, err] = Marshal(std::vector<double>{bad});
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(s, "");
  }
  EXPECT_EQ(errText(Marshal(std::nan("")).err), "json: unsupported value: NaN");
  EXPECT_EQ(errText(Marshal(Value(-HUGE_VAL)).err), "json: unsupported value: -Inf");
}

TEST(JsonEncode, StringEscapes) {
  struct Case {
    std::string in;
    const char* html;
    const char* plain;
  } cases[] = {
      {"a<b>&c", R"("a\u003cb\u003e\u0026c")", R"("a<b>&c")"},
      {"q\"b\\s/", R"("q\"b\\s/")", R"("q\"b\\s/")"},
      {"\n\r\t\b\f\x01\x1f", R"("\n\r\t\b\f\u0001\u001f")", R"("\n\r\t\b\f\u0001\u001f")"},
      {"line\u2028para\u2029", R"("line\u2028para\u2029")", R"("line\u2028para\u2029")"},
      {"bad\xff\xc3(end", R"("bad\ufffd\ufffd(end")", R"("bad\ufffd\ufffd(end")"},
      {"héllo ☃ 😀", "\"héllo ☃ 😀\"", "\"héllo ☃ 😀\""},
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")", R"("\ufffd\ufffd\ufffd")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(enc(c.in, true), c.html) << c.html;
    EXPECT_EQ(enc(c.in, false), c.plain) << c.plain;
  }
  // Raw JSON is compacted; HTML characters and separators in it follow the option.
  RawMessage raw(std::string("{ \"k\" : \"<\u2028>\" }"));
  EXPECT_EQ(enc(raw, true), R"({"k":"\u003c\u2028\u003e"})");
  // Raw JSON differs here from a string member: with the option off its U+2028 passes through
  // unescaped.
  EXPECT_EQ(enc(raw, false), "{\"k\":\"<\u2028>\"}");
}

TEST(JsonEncode, Indented) {
  std::map<std::string, Value> doc;
  doc["a"] = 1;
  doc["b"] = Value(Value::Array{1, "x"});
  doc["c"] = Value(Value::Object{});
  doc["d"] = Value(Value::Array{});
  // Empty lists and objects stay on one line even when indenting.
  auto [two, e1] = MarshalIndent(doc, "", "  ");
  ASSERT_EQ(e1, nullptr);
  EXPECT_EQ(two,
            "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    \"x\"\n  ],\n  \"c\": {},\n  \"d\": []\n}");
  // The prefix goes at the start of every line but the first, so the text can be set behind
  // something already written on that line.
  auto [tab, e2] = MarshalIndent(Group{"g", "n", "p", {}}, ">", "\t");
  ASSERT_EQ(e2, nullptr);
  EXPECT_EQ(tab,
            "{\n>\t\"groupId\": \"g\",\n>\t\"groupName\": \"n\",\n>\t\"parentGroupId\": \"p\",\n"
            ">\t\"contractIds\": null\n>}");
  base::json::MarshalOptions o;
  o.indent = " ";
  o.escape_html = false;
  EXPECT_EQ(Marshal(std::vector<std::string>{"<"}, o).value, "[\n \"<\"\n]");
  EXPECT_EQ(Marshal(Value(Value::Object{}), o).value, "{}");
}

TEST(JsonEncode, HooksAndCodecs) {
  EXPECT_EQ(enc(std::vector<Point>{{1, 2}, {3, 4}}), "[[1,2],[3,4]]");
  EXPECT_EQ(enc(Names{{"a"}}), R"({"values":["a"]})");

  // The message gives the reason the hook's text was refused: after '{' a key has to start, and
  // 'o' cannot start one. A type known only by its hooks is called custom.
  auto [s, err] = Marshal(Broken{});
  EXPECT_EQ(s, "");
  EXPECT_EQ(errText(err),
            "json: error calling MarshalJSON for type custom: invalid character 'o' looking for "
            "beginning of object key string");
  // Raw text is checked when it is written, so a broken RawMessage can be built but not encoded.
  auto [r, rerr] = Marshal(RawMessage("{\"a\":}"));
  EXPECT_EQ(errText(rerr),
            "json: error calling MarshalJSON for type json.RawMessage: invalid character '}' "
            "looking for beginning of value");

  // The time format has four digits for the year, so 10000 is the first year it cannot hold.
  auto [t, terr] = Marshal(base::time::Date(10000, 1, 1));
  EXPECT_EQ(errText(terr),
            "json: error calling MarshalJSON for type time.Time: Time.MarshalJSON: year outside "
            "of range [0,9999]");
}

TEST(JsonEncode, EmbeddedRecordsFlattened) {
  Response r;
  r.Env.AccountID = "act_1";
  r.Env.Etag = "hidden";
  r.PropertyID = "prp_1";
  r.Etag = "e1";
  EXPECT_EQ(enc(r), R"({"accountId":"act_1","propertyId":"prp_1","etag":"e1"})");
  r.More = std::make_shared<Extra>(Extra{"n", "E"});
  // Embedded members stand where their record is declared, so note and Etag come before the outer
  // etag. The "hidden" of Env never shows, since the outer record has the same key.
  EXPECT_EQ(enc(r),
            R"({"accountId":"act_1","propertyId":"prp_1","note":"n","Etag":"E","etag":"e1"})");

  // Neither X is written, because both have the key "x" at the same depth. Y has no rival. Z is
  // the outer "zo", not the embedded "z2".
  Both b{{"x1", "y1"}, {"x2", "z2"}, "zo"};
  EXPECT_EQ(enc(b), R"({"y":"y1","Z":"zo"})");
  Both d;
  // Decoding follows the same choice: "x" belongs to no field and is passed over like an unknown
  // key, and "Z" goes to the outer record only.
  ASSERT_EQ(Unmarshal(R"({"x":"q","y":"w","Z":"z"})", d), nullptr);
  EXPECT_EQ(d.a.X + d.b.X, "");
  EXPECT_EQ(d.a.Y, "w");
  EXPECT_EQ(d.Z, "z");
  EXPECT_EQ(d.b.Z, "");
}

TEST(JsonDecode, RecordKeysExactThenIgnoringCase) {
  // Two keys match only when case is ignored, one is unknown and holds nested values to pass over,
  // and a null leaves the optional absent.
  Group g;
  ASSERT_EQ(Unmarshal(R"({"GROUPID":"a","groupname":"b","unknown":{"x":[1,2,{}]},)"
                      R"("contractIds":["c"],"parentGroupId":null})",
                      g),
            nullptr);
  EXPECT_EQ(g.GroupID, "a");
  EXPECT_EQ(g.GroupName, "b");
  EXPECT_EQ(g.ContractIDs, std::vector<std::string>{"c"});
  EXPECT_FALSE(g.ParentGroupID.has_value());

  // "Name" is one field's key, "name" another's: each exact key goes to its own field; a key
  // that matches neither exactly goes to the first whose key matches ignoring case.
  Cased c;
  ASSERT_EQ(Unmarshal(R"({"name":"lower","Name":"upper"})", c), nullptr);
  EXPECT_EQ(c.Name, "upper");
  EXPECT_EQ(c.Lower, "lower");
  Cased d;
  ASSERT_EQ(Unmarshal(R"({"NAME":"first"})", d), nullptr);
  EXPECT_EQ(d.Name, "first");
  EXPECT_EQ(d.Lower, "");
}

TEST(JsonDecode, IntoFilledRecordReplacesOnlyPresentMembers) {
  Always a;
  a.L = {1, 2, 3};
  a.OI = 7;
  a.P = std::make_shared<Inner>(Inner{"keep"});
  a.M = {{"old", 1}};
  a.Raw = RawMessage("1");
  a.Hidden = "mine";
  // One text shows each rule: the list is replaced as a whole, the map gains an entry, the record
  // behind the pointer is filled in place, and members not named keep their values.
  ASSERT_EQ(Unmarshal(R"({"l":[9],"m":{"new":2},"hidden":"theirs","p":{}})", a), nullptr);
  EXPECT_EQ(a.L, std::vector<int>{9});
  EXPECT_EQ(a.OI, 7);
  EXPECT_EQ(a.P->Status, "keep");  // an existing target is decoded into, not replaced
  EXPECT_EQ(a.M, (std::map<std::string, int>{{"old", 1}, {"new", 2}}));
  EXPECT_EQ(a.Hidden, "mine");  // never decoded

  // null resets what can be absent and leaves the rest.
  Numbers n;
  n.I64 = 5;
  n.B = true;
  ASSERT_EQ(Unmarshal(R"({"i64":null,"b":null})", n), nullptr);
  EXPECT_EQ(n.I64, 5);
  EXPECT_TRUE(n.B);
  ASSERT_EQ(
      Unmarshal(R"({"l":null,"ol":null,"oi":null,"p":null,"raw":null,"any":null,"m":null})", a),
      nullptr);
  EXPECT_TRUE(a.L.empty());
  EXPECT_FALSE(a.OI.has_value());
  EXPECT_EQ(a.P, nullptr);
  EXPECT_TRUE(a.M.empty());
  // A raw member keeps the text of the null it was given instead of becoming empty.
  EXPECT_EQ(a.Raw.bytes(), "null");

  // An empty array makes an optional list present and empty.
  Always b;
  ASSERT_EQ(Unmarshal(R"({"ol":[],"om":{}})", b), nullptr);
  ASSERT_TRUE(b.OL.has_value());
  EXPECT_TRUE(b.OL->empty());
  EXPECT_EQ(enc(b.OL), "[]");
  EXPECT_EQ(enc(b.OM), "{}");
}

TEST(JsonDecode, TypeMismatchesNameTheField) {
  // When the kind is right but the value does not fit, the message quotes the number; when the
  // kind is wrong, it names only the kind. An integer member takes plain digits, so 1e3 is refused
  // although it equals 1000. The range cases stand one past the limit, such as 128 for int8 and -1
  // for uint8.
  struct Case {
    const char* json;
    const char* want;
  } cases[] = {
      {R"({"i64":"7"})",
       "json: cannot unmarshal string into Go struct field Numbers.i64 of type int64"},
      {R"({"i64":1.5})",
       "json: cannot unmarshal number 1.5 into Go struct field Numbers.i64 of type int64"},
      {R"({"i64":1e3})",
       "json: cannot unmarshal number 1e3 into Go struct field Numbers.i64 of type int64"},
      {R"({"i64":9223372036854775808})",
       "json: cannot unmarshal number 9223372036854775808 into Go struct field Numbers.i64 of type "
       "int64"},
      {R"({"i8":128})",
       "json: cannot unmarshal number 128 into Go struct field Numbers.i8 of type int8"},
      {R"({"i32":-2147483649})",
       "json: cannot unmarshal number -2147483649 into Go struct field Numbers.i32 of type int32"},
      {R"({"u8":-1})",
       "json: cannot unmarshal number -1 into Go struct field Numbers.u8 of type uint8"},
      {R"({"u64":18446744073709551616})",
       "json: cannot unmarshal number 18446744073709551616 into Go struct field Numbers.u64 of "
       "type uint64"},
      {R"({"f64":1e400})",
       "json: cannot unmarshal number 1e400 into Go struct field Numbers.f64 of type float64"},
      {R"({"f32":1e39})",
       "json: cannot unmarshal number 1e39 into Go struct field Numbers.f32 of type float32"},
      {R"({"b":"true"})",
       "json: cannot unmarshal string into Go struct field Numbers.b of type bool"},
      {R"({"b":1})", "json: cannot unmarshal number into Go struct field Numbers.b of type bool"},
      {R"({"q":7})",
       "json: invalid use of ,string struct tag, trying to unmarshal unquoted value into int64"},
      {R"({"q":"x"})",
       R"(json: invalid use of ,string struct tag, trying to unmarshal "x" into int64)"},
  };
  for (const auto& c : cases) {
    Numbers n;
    EXPECT_EQ(errText(Unmarshal(c.json, n)), c.want) << c.json;
  }

  // Decoding goes on after a mismatch: the first one is reported, the rest is filled.
  Outer o;
  // Three members have the wrong kind: in.status, the second i64 in the list and byKey.k.i8. The
  // error is the first of them in the text.
  auto err = Unmarshal(
      R"({"in":{"status":5},"list":[{"i64":1},{"i64":true}],"byKey":{"k":{"i8":"x"}}})", o);
  EXPECT_EQ(errText(err),
            "json: cannot unmarshal number into Go struct field Inner.in.status of type string");
  ASSERT_EQ(o.List.size(), 2u);
  EXPECT_EQ(o.List[0].I64, 1);
  // The entry exists although its only member could not be read.
  EXPECT_EQ(o.ByKey.count("k"), 1u);
  // The typed error carries the parts of the message: Field is the path from the outermost record,
  // and Record is the type that holds the member directly.
  auto te = base::As<base::json::UnmarshalTypeError>(err);
  ASSERT_NE(te, nullptr);
  EXPECT_EQ(te->Field(), "in.status");
  EXPECT_EQ(te->Record(), "Inner");

  Outer o2;
  // The path has no list index: the second element's member is still list.i64.
  EXPECT_EQ(errText(Unmarshal(R"({"list":[{"i64":1},{"i64":true}]})", o2)),
            "json: cannot unmarshal bool into Go struct field Numbers.list.i64 of type int64");

  // Outside any record there is no field to name, so the message gives just the type of the
  // target, with lists and maps in Go spelling.
  struct Top {
    const char* json;
    const char* want;
  } top[] = {
      {R"("x")", "json: cannot unmarshal string into Go value of type int64"},
      {"[1]", "json: cannot unmarshal array into Go value of type map[string]int64"},
      {"{}", "json: cannot unmarshal object into Go value of type []string"},
      {"1", "json: cannot unmarshal number into Go value of type Group"},
  };
  int64_t i = 0;
  std::map<std::string, int64_t> m;
  std::vector<std::string> v;
  Group g;
  EXPECT_EQ(errText(Unmarshal(top[0].json, i)), top[0].want);
  EXPECT_EQ(errText(Unmarshal(top[1].json, m)), top[1].want);
  EXPECT_EQ(errText(Unmarshal(top[2].json, v)), top[2].want);
  EXPECT_EQ(errText(Unmarshal(top[3].json, g)), top[3].want);

  Omit t;
  // A text that is not a time is reported as a mismatch of kind, in the same form as the number
  // below.
  EXPECT_EQ(errText(Unmarshal(R"({"when":"yesterday"})", t)),
            "json: cannot unmarshal string into Go struct field Omit.when of type time.Time");
  EXPECT_EQ(errText(Unmarshal(R"({"when":17})", t)),
            "json: cannot unmarshal number into Go struct field Omit.when of type time.Time");
  ASSERT_EQ(Unmarshal(R"({"when":"2023-05-06T07:08:09.25+02:00"})", t), nullptr);
  // The offset is kept as it was read; the time is not turned into UTC.
  EXPECT_EQ(enc(t.When), R"("2023-05-06T07:08:09.25+02:00")");
}

TEST(JsonDecode, NumbersAndQuoted) {
  // Most of these values sit at a limit of their type, which has to be accepted; the mismatch
  // table above covers the first values beyond.
  Numbers n;
  ASSERT_EQ(Unmarshal(R"({"i8":-128,"i16":32767,"i32":-5,"i64":-9223372036854775808,"u8":255,)"
                      R"("u32":4294967295,"u64":18446744073709551615,"f32":0.1,"f64":-1.5e-300,)"
                      R"("b":true,"q":"-12"})",
                      n),
            nullptr);
  EXPECT_EQ(n.I8, -128);
  EXPECT_EQ(n.I16, 32767);
  EXPECT_EQ(n.I64, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(n.U64, std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(n.F32, 0.1f);
  EXPECT_EQ(n.F64, -1.5e-300);
  EXPECT_EQ(n.Q, -12);
  // Starts at 1, so the 0 below can only come from the decoding.
  double tiny = 1;
  ASSERT_EQ(Unmarshal("1e-400", tiny), nullptr);  // underflows to zero, as Go's
  EXPECT_EQ(tiny, 0);
  // Too large is an error where too small is not, and an untyped value has the range of a double
  // for numbers with an exponent.
  Value huge;
  EXPECT_EQ(errText(Unmarshal("[1e999]", huge)),
            "json: cannot unmarshal number 1e999 into Go value of type float64");
}

TEST(JsonDecode, StringsRepairedNeverThrown) {
  struct Case {
    std::string json;
    std::string want;
  } cases[] = {
      {R"("plain")", "plain"},
      {R"("esc \" \\ \/ \b \f \n \r \t")", "esc \" \\ / \b \f \n \r \t"},
      {R"("\u00e9\u2603")", "é☃"},
      {R"("\ud83d\ude00")", "😀"},
      {R"("\ud800x")", "\uFFFDx"},
      {R"("\udc00\ud83d")", "\uFFFD\uFFFD"},
      {R"("\ud83d\u0041")", "\uFFFDA"},
      {"\"bad\xff\xfe\"", "bad\uFFFD\uFFFD"},
      {"\"cut\xe2\x98\"", "cut\uFFFD\uFFFD"},
      {"\"over\xc0\xaf\"", "over\uFFFD\uFFFD"},
      {"\"ok é\"", "ok é"},
  };
  for (const auto& c : cases) {
    std::string s;
    EXPECT_EQ(Unmarshal(c.json, s), nullptr) << c.json;
    EXPECT_EQ(s, c.want) << c.json;
  }
  std::map<std::string, int> m;
  ASSERT_EQ(Unmarshal("{\"k\\u0065y\xff\":1}", m), nullptr);
  EXPECT_EQ(m.count("key\uFFFD"), 1u);
}

// Strings are read a block of 16 bytes at a time: each kind of byte and escape at every offset
// of a block, with the string ending at the end of the input or inside a document, reads as the
// byte loop read it (as a value, an element, a key, a skipped member, indented).
TEST(JsonDecode, StringsAtEveryOffsetOfABlock) {
  // json is what stands between the quotes and want is what it reads as, so the loops below can
  // put any run of letters around both.
  struct Chunk {
    std::string json;
    std::string want;
  } chunks[] = {
      {R"(\")", "\""},    {R"(\\)", "\\"},    {R"(\\\")", "\\\""},
      {R"(\n)", "\n"},    {R"(\u00e9)", "é"}, {R"(\ud83d\ude00)", "😀"},
      {"/\x7f", "/\x7f"}, {"é", "é"},         {"€", "€"},
      {"😀", "😀"},         {"\xff", "\uFFFD"}, {"\xe2\x82", "\uFFFD\uFFFD"},
      {"", ""},
  };
  for (const Chunk& chunk : chunks) {
    // Offsets 0 to 33 go through two blocks of 16 and into a third. At offset 15 a two-character
    // escape has its backslash in one block and the rest in the next, once the opening quote is
    // not counted.
    for (size_t at = 0; at < 34; ++at) {
      // The tail moves the closing quote: 0 puts it right behind the chunk, and 15, 16 and 17 put
      // it on either side of a block's length.
      for (size_t tail : {0, 1, 15, 16, 17, 31}) {
        const std::string text =
            "\"" + std::string(at, 'a') + chunk.json + std::string(tail, 'b') + "\"";
        const std::string want = std::string(at, 'a') + chunk.want + std::string(tail, 'b');
        std::string s;
        ASSERT_EQ(Unmarshal(text, s), nullptr) << text;
        EXPECT_EQ(s, want) << text;
        Value v;
        ASSERT_EQ(Unmarshal("[" + text + ",1]", v), nullptr) << text;
        EXPECT_EQ(v.AsArray().at(0).AsString(), want) << text;
        std::map<std::string, int> m;
        ASSERT_EQ(Unmarshal("{" + text + ":1}", m), nullptr) << text;
        EXPECT_EQ(m.count(want), 1u) << text;
        Group g;
        // Here the string belongs to an unknown key and is only passed over. Reading groupId after
        // it shows that its end was found correctly.
        ASSERT_EQ(Unmarshal(R"({"other":)" + text + R"(,"groupId":"x"})", g), nullptr) << text;
        EXPECT_EQ(g.GroupID, "x") << text;
        // Indenting copies a string as written: the escapes stay and bad bytes are not repaired.
        EXPECT_EQ(base::json::Indent("[" + text + "]", "", "\t").value, "[\n\t" + text + "\n]");
      }
    }
  }
  // Long strings (read into the size the check found), each chunk at every offset of a block of
  // 64 and after runs of every length, then all of them over and over.
  std::string long_json = "\"", long_want;
  for (size_t round = 0; round < 3; ++round) {
    for (const Chunk& chunk : chunks) {
      // The rounds step by 1, 2 and 3, so the same chunks follow one another at different
      // distances each time.
      for (size_t at = 0; at < 70; at += 1 + round) {
        long_json += std::string(at, 'a') + chunk.json;
        long_want += std::string(at, 'a') + chunk.want;
      }
    }
  }
  long_json += "\"";
  // Guards the test itself: with a much shorter chunk table the string would no longer be the long
  // one these cases are about.
  ASSERT_GT(long_json.size(), 4096u * 4);
  for (const Chunk& chunk : chunks) {
    const std::string text = "\"" + std::string(5000, 'x') + chunk.json + "\"";
    const std::string want = std::string(5000, 'x') + chunk.want;
    std::string s;
    ASSERT_EQ(Unmarshal(text, s), nullptr) << chunk.json;
    EXPECT_EQ(s, want) << chunk.json;
    // Joins two quoted strings into one by dropping the closing quote of the first and the opening
    // quote of the second. The target still holds the previous result, which has to be replaced in
    // full.
    ASSERT_EQ(Unmarshal(long_json.substr(0, long_json.size() - 1) + text.substr(1), s), nullptr);
    EXPECT_EQ(s, long_want + want) << chunk.json;
    Value v;
    // Three long strings in one list, the middle one with a different content, so a size or
    // position carried from one to the next would show.
    ASSERT_EQ(Unmarshal("[" + text + "," + long_json + "," + text + "]", v), nullptr);
    ASSERT_EQ(v.AsArray().size(), 3u);
    EXPECT_EQ(v.AsArray()[0].AsString(), want) << chunk.json;
    EXPECT_EQ(v.AsArray()[1].AsString(), long_want) << chunk.json;
    EXPECT_EQ(v.AsArray()[2].AsString(), want) << chunk.json;
  }
  // Only escapes; nothing at all.
  std::string escapes = "\"";
  // Each round adds four characters that read as two, a quote and a backslash, so 20 rounds give
  // the 40 checked below.
  for (int k = 0; k < 20; ++k) escapes += R"(\"\\)";
  std::string only;
  ASSERT_EQ(Unmarshal(escapes + "\"", only), nullptr);
  EXPECT_EQ(only.size(), 40u);
  EXPECT_EQ(only.find_first_not_of("\"\\"), std::string::npos);
  // Filled beforehand, since an empty string has to clear the target and not just add nothing.
  std::string empty = "x";
  ASSERT_EQ(Unmarshal(R"("")", empty), nullptr);
  EXPECT_EQ(empty, "");
  // What the check refuses, at every offset, with its text and place.
  std::vector<size_t> offsets;
  for (size_t at = 0; at < 34; ++at) offsets.push_back(at);
  // The second range covers the positions around 64 and 128, the edges of the larger blocks.
  for (size_t at = 60; at < 136; ++at) offsets.push_back(at);
  const std::string more(80, 'b');
  for (size_t at : offsets) {
    const std::string run(at, 'a');
    struct Bad {
      std::string json;
      const char* want;
      int64_t offset;
    } bad[] = {
        {"\"" + run + "\n" + more + "\"", "invalid character '\\n' in string literal",
         int64_t(at + 2)},
        {"\"" + run + "\x01" + more + "\"", "invalid character '\\x01' in string literal",
         int64_t(at + 2)},
        {"\"" + run + "\\x" + more + "\"", "invalid character 'x' in string escape code",
         int64_t(at + 3)},
        {"\"" + run + "\\u12g4" + more + "\"",
         "invalid character 'g' in \\u hexadecimal character escape", int64_t(at + 6)},
        {"\"" + run, "unexpected end of JSON input", int64_t(at + 1)},
        {"\"" + run + "\\\"", "unexpected end of JSON input", int64_t(at + 3)},
    };
    for (const Bad& b : bad) {
      std::string s;
      auto err = Unmarshal(b.json, s);
      EXPECT_EQ(errText(err), b.want) << b.json;
      auto syntax = base::As<base::json::SyntaxError>(err);
      ASSERT_NE(syntax, nullptr) << b.json;
      EXPECT_EQ(syntax->Offset(), b.offset) << b.json;
      EXPECT_FALSE(base::json::Valid(b.json)) << b.json;
    }
  }
}

TEST(JsonDecode, SyntaxErrorsChangeNothing) {
  // Input that ends inside a literal or a number is reported as if a space followed, as for "tru"
  // and "1.". Input that ends in a string, list or object is an unexpected end. In "01" the 0 is
  // already a whole number, so the 1 is what follows the top-level value.
  struct Case {
    std::string json;
    const char* want;
  } cases[] = {
      {"", "unexpected end of JSON input"},
      {"   ", "unexpected end of JSON input"},
      {"{", "unexpected end of JSON input"},
      {"[1,", "unexpected end of JSON input"},
      {"\"abc", "unexpected end of JSON input"},
      {"x", "invalid character 'x' looking for beginning of value"},
      {"[1,]", "invalid character ']' looking for beginning of value"},
      {R"({"a":})", "invalid character '}' looking for beginning of value"},
      {R"({"a" 1})", "invalid character '1' after object key"},
      {R"({"a":1,})", "invalid character '}' looking for beginning of object key string"},
      {"{1:2}", "invalid character '1' looking for beginning of object key string"},
      {R"({"a":1 "b":2})", "invalid character '\"' after object key:value pair"},
      {"[1 2]", "invalid character '2' after array element"},
      {"01", "invalid character '1' after top-level value"},
      {"{} x", "invalid character 'x' after top-level value"},
      {"tru", "invalid character ' ' in literal true (expecting 'e')"},
      {"nulL", "invalid character 'L' in literal null (expecting 'l')"},
      {"-", "invalid character ' ' in numeric literal"},
      {"-a", "invalid character 'a' in numeric literal"},
      {"1.", "invalid character ' ' after decimal point in numeric literal"},
      {"1e+", "invalid character ' ' in exponent of numeric literal"},
      {R"("\x")", "invalid character 'x' in string escape code"},
      {R"("\u12x4")", "invalid character 'x' in \\u hexadecimal character escape"},
      {"\"a\nb\"", "invalid character '\\n' in string literal"},
      {"\"a\x01\"", "invalid character '\\x01' in string literal"},
      {"'a'", "invalid character '\\'' looking for beginning of value"},
  };
  for (const auto& c : cases) {
    // The name is there to be kept: a syntax error must leave the target as it was.
    Group g{"keep", "", std::nullopt, {}};
    auto err = Unmarshal(c.json, g);
    EXPECT_EQ(errText(err), c.want) << c.json;
    EXPECT_NE(base::As<base::json::SyntaxError>(err), nullptr) << c.json;
    EXPECT_EQ(g.GroupID, "keep") << c.json;
    EXPECT_FALSE(base::json::Valid(c.json)) << c.json;
  }
  Group g;
  // The groupId before the error is well formed and still not stored, so the whole text is checked
  // before the first member is written.
  EXPECT_EQ(errText(Unmarshal(R"({"groupId":"x","groupName":})", g)),
            "invalid character '}' looking for beginning of value");
  EXPECT_EQ(g.GroupID, "");
}

TEST(JsonDecode, HostileNestingIsAnError) {
  // Writes every opening and then every closing, with nothing in the middle; callers that need an
  // innermost value insert it afterwards.
  auto nested = [](int depth, const char* open, const char* close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  Value v;
  // 10000 levels is the deepest accepted text, and the 10001 below is the first one refused.
  EXPECT_EQ(Unmarshal(nested(10000, "[", "]"), v), nullptr);
  EXPECT_EQ(Marshal(v).value.size(), 20000u);
  // Copying and comparing have to cope with this depth as well as decoding does.
  Value copy = v;
  EXPECT_TRUE(copy == v);
  Value objects;
  // The opening is five bytes long, so 9999 * 5 is the place between openings and closings;
  // replacing zero characters there inserts the innermost list. That list is level 10000, still
  // within the limit.
  EXPECT_EQ(Unmarshal(nested(9999, "{\"k\":", "}").replace(9999 * 5, 0, "[]"), objects), nullptr);
  EXPECT_EQ(base::json::ToValue(base::json::Ref::Of(objects)).value, objects);
  EXPECT_EQ(errText(Unmarshal(nested(10001, "[", "]"), v)),
            "invalid character '[' exceeded max depth");
  EXPECT_EQ(errText(Unmarshal(std::string(1000000, '['), v)),
            "invalid character '[' exceeded max depth");
  RawMessage raw;
  EXPECT_EQ(Unmarshal(nested(9000, "{\"a\":", "}").replace(9000 * 5, 0, "1"), raw), nullptr);
  // An unknown member is passed over without being stored, and deep nesting inside it has to be
  // accepted all the same.
  Group ignored;
  EXPECT_EQ(Unmarshal("{\"x\":" + nested(9000, "[", "]") + "}", ignored), nullptr);

  // Typed records recurse: a deep chain is refused before it can exhaust the stack. It is as
  // deep as the syntax allows, since the stack a level takes is the compiler's (records in
  // lists in records filled the budget in 4,000 levels with GCC 12, not in 5,000 with Clang 14;
  // this chain in about 7,000 with either).
  Chain records;
  // The opening is eight bytes, hence 9990 * 8. With its innermost {} the text has 9991 levels,
  // below the syntax limit, so the error comes from the stack budget. Its message names no
  // character, which tells the two limits apart.
  EXPECT_EQ(errText(Unmarshal(nested(9990, "{\"next\":", "}").replace(9990 * 8, 0, "{}"), records)),
            "exceeded max depth");
  std::string shallow;
  // A hundred records and a hundred lists, 200 levels, well inside both limits.
  for (int i = 0; i < 100; ++i) shallow += R"({"name":"n","children":[)";
  for (int i = 0; i < 100; ++i) shallow += "]}";
  Rule s;
  ASSERT_EQ(Unmarshal(shallow, s), nullptr) << errText(Unmarshal(shallow, s));
  EXPECT_EQ(s.Children.size(), 1u);

  // So do hooks that decode their nested values by a decoding of their own: they share the
  // outermost decoding's budget.
  Link chain;
  // 3000 levels is far from the syntax limit and each hook starts a new decoding. If every one had
  // its own budget, none would run out.
  EXPECT_EQ(errText(Unmarshal(nested(3000, "{\"next\":", "}").replace(3000 * 8, 0, "{}"), chain)),
            "exceeded max depth");
  Link shortChain;
  ASSERT_EQ(Unmarshal(nested(50, "{\"next\":", "}").replace(50 * 8, 0, "{}"), shortChain), nullptr);
  int links = 0;
  // The text holds 51 objects, 50 with a "next" and the empty innermost one, so there are 50 steps
  // from the first link to the last.
  for (const Link* l = &shortChain; l->Next; l = l->Next.get()) ++links;
  EXPECT_EQ(links, 50);
  // The budget is given back: the next decoding starts afresh.
  EXPECT_EQ(Unmarshal(shallow, s), nullptr);
}

TEST(JsonDecode, RawMessageKeepsBytes) {
  std::map<std::string, RawMessage> m;
  ASSERT_EQ(Unmarshal("{\"a\": { \"x\" : [1, 2.50] } , \"b\":null, \"c\":\"\\u00e9\"}", m),
            nullptr);
  // The kept bytes run from the first to the last character of the value: inner spaces stay, the
  // ones around it do not.
  EXPECT_EQ(m["a"].bytes(), "{ \"x\" : [1, 2.50] }");
  EXPECT_EQ(m["b"].bytes(), "null");
  EXPECT_EQ(m["c"].bytes(), "\"\\u00e9\"");
  // Writing drops the spaces between tokens but does not rewrite the tokens: 2.50 keeps its zero,
  // and the escape stays an escape.
  EXPECT_EQ(enc(m), R"({"a":{"x":[1,2.50]},"b":null,"c":"\u00e9"})");
}

TEST(JsonDecode, AnyValue) {
  Value v;
  ASSERT_EQ(
      Unmarshal(R"({"z":[true,null,-1.25e2,"<t>"],"a":{"n":1e21,"m":12345678901234567890}})", v),
      nullptr);
  ASSERT_TRUE(v.IsObject());
  // Written as -1.25e2, a number with an exponent, so it is held as a double and later written as
  // -125.
  EXPECT_EQ(v.Find("z")->AsArray()[2].AsNumber(), -125);
  EXPECT_EQ(v.Find("missing"), nullptr);
  EXPECT_EQ(enc(v, true),
            R"({"a":{"m":12345678901234567890,"n":1e+21},"z":[true,null,-125,"\u003ct\u003e"]})");
  Value w;
  // The same document with its keys in another order and -125 spelled plainly: equality looks at
  // values, not at the text they came from.
  ASSERT_EQ(Unmarshal(R"({"a":{"n":1e21,"m":12345678901234567890},"z":[true,null,-125,"<t>"]})", w),
            nullptr);
  EXPECT_EQ(v, w);
  w["z"].MutableArray().push_back(1);
  EXPECT_FALSE(v == w);
}

// Integers keep their digits through a generic value (identifiers pass 2^53); other numbers are
// doubles as before.
TEST(JsonDecode, AnyValueIntegersKeepTheirDigits) {
  // A number counts as an integer by its spelling. 9007199254740993 (2^53 + 1) keeps its digits,
  // while the same number with .0 is a double and rounds to 9007199254740992. Canonical form goes
  // further: -0 becomes 0, and the 24-digit integer is written as its double.
  struct Case {
    std::string in, marshalled, canonical;
  } cases[] = {
      {"9007199254740993", "9007199254740993", "9007199254740993"},
      {"-9223372036854775809", "-9223372036854775809", "-9223372036854775809"},
      {"123456789012345678901234", "123456789012345678901234", "1.2345678901234569e+23"},
      {"-0", "-0", "0"},
      {"3000000000", "3000000000", "3000000000"},
      {"9007199254740993.0", "9007199254740992", "9007199254740992"},
      {"1.50", "1.5", "1.5"},
      {"2E3", "2000", "2000"},
  };
  for (const auto& c : cases) {
    Value v;
    ASSERT_EQ(Unmarshal(c.in, v), nullptr) << c.in;
    EXPECT_EQ(enc(v), c.marshalled) << c.in;
    EXPECT_EQ(base::json::Canonical(v).value, c.canonical) << c.in;
    Value again;
    ASSERT_EQ(Unmarshal(enc(v), again), nullptr) << c.in;
    EXPECT_EQ(v, again) << c.in;
  }
  Value a, b, c;
  ASSERT_EQ(Unmarshal(R"({"id":9007199254740993,"zero":0})", a), nullptr);
  ASSERT_EQ(Unmarshal(R"({"id":9007199254740992,"zero":-0})", b), nullptr);
  EXPECT_FALSE(a == b) << "integers that one double holds differ by their digits";
  // Against a number that is not spelled as an integer, the value decides, so 0 equals 0.0.
  ASSERT_EQ(Unmarshal(R"({"id":9007199254740993,"zero":0.0})", c), nullptr);
  EXPECT_EQ(a, c);
  EXPECT_EQ(enc(Value(int64_t{9007199254740993})), "9007199254740993");
  EXPECT_EQ(Value(int64_t{9007199254740993}), a["id"]);
  // Empty is the answer for everything that is not an integer: a fraction, a text that happens to
  // hold digits, an object.
  EXPECT_EQ(Value(2.5).IntegerText(), "");
  EXPECT_EQ(Value("12").IntegerText(), "");
  EXPECT_EQ(Value(Value::Object{}).IntegerText(), "");
  // A copy keeps the digits.
  Value copy = a;
  EXPECT_EQ(enc(copy), R"({"id":9007199254740993,"zero":0})");
}

TEST(JsonDecode, HooksAndCodecs) {
  Activation a;
  ASSERT_EQ(Unmarshal(R"({"network":"STAGING","fallback":"PRODUCTION","version":3})", a), nullptr);
  EXPECT_EQ(a.Network.value, "STAGING");
  ASSERT_TRUE(a.Fallback.has_value());
  EXPECT_EQ(a.Fallback->value, "PRODUCTION");
  // null into an optional resets it without asking the hook; into the value it is the hook's.
  ASSERT_EQ(Unmarshal(R"({"fallback":null})", a), nullptr);
  EXPECT_FALSE(a.Fallback.has_value());
  // The hook's error is returned as it is and stops decoding.
  EXPECT_EQ(errText(Unmarshal(R"({"network":null,"version":4})", a)),
            "cannot unmarshall ActivationNetwork: null");
  // The members are taken in the order of the text, so the failing network comes first and version
  // 4 is never reached.
  EXPECT_EQ(a.Version, 3);
  EXPECT_EQ(errText(Unmarshal(R"({"network":"staging"})", a)),
            "cannot unmarshall ActivationNetwork: \"staging\"");
  EXPECT_EQ(enc(a), R"({"network":"STAGING","fallback":null,"version":3})");

  std::vector<Point> pts;
  ASSERT_EQ(Unmarshal("[[1,2],[3, 4]]", pts), nullptr);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[1].y, 4);
  // The hook's message passes through the list unchanged, with no field or index added.
  EXPECT_EQ(errText(Unmarshal("[[1]]", pts)), "point needs two numbers");

  Names n;
  ASSERT_EQ(Unmarshal(R"({"values":"one"})", n), nullptr);
  EXPECT_EQ(n.Values, std::vector<std::string>{"one"});
  ASSERT_EQ(Unmarshal(R"({"values":["a","b"]})", n), nullptr);
  EXPECT_EQ(n.Values, (std::vector<std::string>{"a", "b"}));
  // The codec's own decoding starts at the top, so its message names the type but not the field
  // "values".
  EXPECT_EQ(errText(Unmarshal(R"({"values":3})", n)),
            "json: cannot unmarshal number into Go value of type []string");
}

TEST(JsonDecode, FieldsWithoutTheRecordsOwnDecoder) {
  Guarded g;
  ASSERT_EQ(Unmarshal(R"({"kind":"pair","points":[[1,2]]})", g), nullptr);
  EXPECT_EQ(g.calls, 1);  // the hook once; its plain decoding does not enter it again
  EXPECT_EQ(g.Kind, "pair");
  ASSERT_EQ(g.Points.size(), 1u);
  EXPECT_EQ(g.Points[0].y, 2);
  // Its fields' hooks still run, and their errors come back unchanged.
  EXPECT_EQ(errText(Unmarshal(R"({"kind":"x","points":[[1]]})", g)), "point needs two numbers");
  // Still the old kind: the hook had decoded "x" into its separate record and dropped it on the
  // error.
  EXPECT_EQ(g.Kind, "pair");
  EXPECT_EQ(errText(Unmarshal(R"({"kind":"forbidden"})", g)), "forbidden kind");
  // Called directly, it fills only the members present; a mismatch names the field.
  Guarded direct;
  // Set beforehand to show the difference from the hook: filled directly, a member missing from
  // the text keeps its value.
  direct.Kind = "kept";
  ASSERT_EQ(base::json::UnmarshalFields(R"({"points":[[3,4]]})", direct), nullptr);
  EXPECT_EQ(direct.calls, 0);
  EXPECT_EQ(direct.Kind, "kept");
  EXPECT_EQ(errText(base::json::UnmarshalFields(R"({"kind":5})", direct)),
            "json: cannot unmarshal number into Go struct field Guarded.kind of type string");
  EXPECT_NE(base::json::UnmarshalFields("{", direct), nullptr);
}

TEST(JsonDecode, EmbeddedRecords) {
  Response r;
  ASSERT_EQ(Unmarshal(R"({"accountId":"a","propertyId":"p","etag":"e"})", r), nullptr);
  EXPECT_EQ(r.Env.AccountID, "a");
  EXPECT_EQ(r.Etag, "e");
  EXPECT_EQ(r.Env.Etag, "");
  EXPECT_EQ(r.More, nullptr);  // made only when one of its members arrives
  // The key differs in case and still finds the embedded field, and its arrival creates the Extra
  // behind the pointer.
  ASSERT_EQ(Unmarshal(R"({"NOTE":"n"})", r), nullptr);
  ASSERT_NE(r.More, nullptr);
  EXPECT_EQ(r.More->Note, "n");
}

TEST(JsonReflect, FieldsByDeclaredName) {
  Response r;
  r.Env.AccountID = "act";
  r.PropertyID = "prp";
  auto ref = base::json::Ref::Of(r);
  ASSERT_NE(ref.Record(), nullptr);
  EXPECT_STREQ(ref.Record()->name(), "Response");
  EXPECT_EQ(ref.Field("PropertyID").Text(), "prp");
  EXPECT_EQ(ref.Field("AccountID").Text(), "act");  // promoted from the embedded record
  EXPECT_EQ(ref.Field("Env").Field("AccountID").Text(), "act");
  EXPECT_FALSE(ref.Field("Note").Valid());  // inside an absent embedded record
  EXPECT_FALSE(ref.Field("Nope").Valid());

  std::vector<std::string> names, keys;
  // The field table lists declared names and JSON keys in declaration order. An empty Group is
  // enough to ask for it, as the table describes the type and not the values.
  for (const auto& f : base::json::Ref::Of(Group{}).Record()->fields()) {
    names.push_back(f.name);
    keys.push_back(f.key);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"GroupID", "GroupName", "ParentGroupID", "ContractIDs"}));
  EXPECT_EQ(keys,
            (std::vector<std::string>{"groupId", "groupName", "parentGroupId", "contractIds"}));

  Outer o;
  o.List.resize(2);
  o.List[1].I8 = -3;
  o.ByKey["k"].F64 = 2.5;
  auto oref = base::json::Ref::Of(o);
  EXPECT_EQ(oref.Field("List").Len(), 2u);
  EXPECT_EQ(oref.Field("List").Index(1).Field("I8").Int(), -3);
  // An index past the end gives an invalid Ref, as an unknown field name does, so callers test
  // Valid.
  EXPECT_FALSE(oref.Field("List").Index(2).Valid());
  EXPECT_EQ(oref.Field("ByKey").MapIndex("k").Field("F64").Float(), 2.5);
  std::vector<std::string> seen;
  oref.Field("ByKey").ForEachEntry(
      [&](std::string_view k, base::json::Ref) { seen.emplace_back(k); });
  EXPECT_EQ(seen, std::vector<std::string>{"k"});
  // Type names are spelled as in Go: a list as [], an optional as a pointer, and int by its width,
  // int32.
  EXPECT_EQ(oref.Field("List").TypeName(), "[]Numbers");
  EXPECT_EQ(base::json::Ref::Of(Always{}).Field("OM").TypeName(), "*map[string]int32");
  EXPECT_EQ(base::json::Ref::Of(Always{}).Field("P").IsNil(), true);
  // The skip option concerns only the JSON; reflection still sees the member.
  EXPECT_EQ(base::json::Ref::Of(Always{}).Field("Hidden").Text(), "secret");
  EXPECT_NE(base::json::Ref::Of(Omit{}).Field("When").Time(), nullptr);
  EXPECT_NE(oref.Field("In").As<Inner>(), nullptr);

  auto [doc, err] = base::json::ToValue(ref);
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(doc.Find("accountId")->AsString(), "act");

  Private p;
  EXPECT_EQ(enc(p), R"({"secret":"s"})");
  EXPECT_EQ(enc(Nothing{}), "{}");
  ASSERT_EQ(Unmarshal(R"({"secret":"t"})", p), nullptr);
  EXPECT_EQ(p.Get(), "t");
}

TEST(JsonReflect, TablesBuildOnceAcrossThreads) {
  std::vector<std::thread> threads;
  std::vector<std::string> out(8);
  // Sized before the first thread starts and never resized after, so each thread can write its own
  // slot without a lock. The index is captured by value because the loop variable moves on.
  for (size_t i = 0; i < out.size(); ++i) {
    threads.emplace_back([&out, i] {
      Fresh f{"x", {"ok"}};
      out[i] = Marshal(f).value;
    });
  }
  // All threads are joined before the results are read.
  for (auto& t : threads) t.join();
  for (const auto& s : out) EXPECT_EQ(s, R"({"a":"x","status":"ok"})");
}

TEST(JsonText, CompactIndentValid) {
  // Spaces between tokens go, while the one inside the string "<x y>" stays, and the angle
  // brackets are not escaped.
  auto [c, e1] = base::json::Compact(" { \"a\" : [ 1 , \"<x y>\" ] , \"b\" : { } } ");
  ASSERT_EQ(e1, nullptr);
  EXPECT_EQ(c, R"({"a":[1,"<x y>"],"b":{}})");
  auto [i, e2] = base::json::Indent(c, "", "\t");
  ASSERT_EQ(e2, nullptr);
  EXPECT_EQ(i, "{\n\t\"a\": [\n\t\t1,\n\t\t\"<x y>\"\n\t],\n\t\"b\": {}\n}");
  // Deeper than the first lines and back, numbers and literals whole, spaces between tokens
  // dropped, a prefix on every line.
  auto [deep, e3] =
      base::json::Indent(R"([[[ -1.5e+3 , true ],{"k":[null,{}]}],false])", ">", "..");
  ASSERT_EQ(e3, nullptr);
  EXPECT_EQ(deep,
            "[\n>..[\n>....[\n>......-1.5e+3,\n>......true\n>....],\n>....{\n>......\"k\": "
            "[\n>........null,\n>........{}\n>......]\n>....}\n>..],\n>..false\n>]");
  EXPECT_EQ(errText(base::json::Indent("[", "", " ").err), "unexpected end of JSON input");
  EXPECT_TRUE(base::json::Valid(" [1, {\"a\": null}] "));
}

// A check and the write after it decode a text once; any other text, or a second take, decodes
// again, and a text that fails keeps nothing.
TEST(JsonDecodedOnce, ACheckedRecordIsTakenOnce) {
  using Once = base::json::DecodedOnce<std::map<std::string, Value>>;
  const std::string a = R"({"name":"a","items":[1,2,3]})", b = R"({"name":"b"})";
  // A running count, so every use takes the difference between two readings.
  auto decodes = [] { return base::json::PassesOnThisThread().decodes; };
  // The steps run in this order, and each depends on what the one before left behind. A check
  // decodes and keeps its record, and a matching take uses it up at no cost. A take of b decodes b
  // and also drops the kept a, so the next take of a decodes again.
  struct Step {
    const char* what;
    bool check;  // else a take
    const std::string* text;
    uint64_t decoded;  // decodings the step makes
    const char* name;  // the taken record's name ("" for a check)
  };
  const std::string bad = R"({"name":)";
  const Step steps[] = {
      {"check a", true, &a, 1, ""},
      {"take a: the checked record", false, &a, 0, "a"},
      {"take a again: decoded anew", false, &a, 1, "a"},
      {"check a", true, &a, 1, ""},
      {"take b: another text", false, &b, 1, "b"},
      {"take a: nothing kept after b", false, &a, 1, "a"},
      {"check a", true, &a, 1, ""},
      {"check a text that fails", true, &bad, 1, ""},
      {"take a: the failure kept nothing", false, &a, 1, "a"},
  };
  for (const auto& s : steps) {
    const uint64_t before = decodes();
    if (s.check) {
      // Check returns the decoding error, expected only for the text that is cut short.
      EXPECT_EQ(Once::Check(*s.text) != nullptr, s.text == &bad) << s.what;
    } else {
      auto [got, err] = Once::Take(*s.text);
      ASSERT_EQ(err, nullptr) << s.what;
      EXPECT_EQ(got["name"].AsString(), s.name) << s.what;
    }
    EXPECT_EQ(decodes() - before, s.decoded) << s.what;
  }
  // A text that does not decode gives its error through Take as well.
  auto [none, err] = Once::Take(bad);
  EXPECT_NE(err, nullptr);
}

// A kept record goes only to the text it was decoded from, by its bytes: a text of the same
// size one byte apart (what a forced collision of any size-and-hash key would be) is decoded
// anew, and an equal text elsewhere in memory takes the record.
TEST(JsonDecodedOnce, ARecordIsHandedOnlyToItsOwnText) {
  using Once = base::json::DecodedOnce<std::map<std::string, Value>>;
  auto decodes = [] { return base::json::PassesOnThisThread().decodes; };
  const std::string a = R"({"name":"a","n":1})", b = R"({"name":"b","n":1})";
  // Makes sure the two texts differ in content alone; with different sizes the test would pass
  // without proving anything.
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(Once::Check(a), nullptr);
  uint64_t before = decodes();
  auto [got_b, err_b] = Once::Take(b);
  ASSERT_EQ(err_b, nullptr);
  EXPECT_EQ(got_b["name"].AsString(), "b");
  EXPECT_EQ(decodes() - before, 1u);

  ASSERT_EQ(Once::Check(a), nullptr);
  // Built from pointer and size to get a buffer of its own, so a comparison by address would not
  // find the record.
  const std::string elsewhere(a.data(), a.size());
  before = decodes();
  auto [got_a, err_a] = Once::Take(elsewhere);
  ASSERT_EQ(err_a, nullptr);
  EXPECT_EQ(got_a["name"].AsString(), "a");
  EXPECT_EQ(decodes() - before, 0u);
}

// A hook that decodes the value it was handed again (a twin record, a nested value) does not
// scan it again: it was checked with its input. Any other text is scanned.
TEST(JsonPasses, HooksDecodingTheirOwnValueDoNotScanItAgain) {
  // For the first text the decodings are the call itself, the fields inside the hook and one list
  // for each of the two points, 4 in all, with a single scan. The x in the third text fails that
  // scan, so no hook runs. In the chain each of the three links is decoded once as a link and once
  // as a map, 6 in all, and the outer text and two copied "next" texts are scanned.
  struct Case {
    const char* text;
    bool guarded;  // else a Link chain, whose links decode copies
    uint64_t decodes, scans;
  } cases[] = {
      {R"({"kind":"k","points":[[1,2],[3,4]]})", true, 4, 1},
      {R"({"kind":"k"})", true, 2, 1},
      {R"({"kind":"k","points":[[1,2],[3,x]]})", true, 1, 1},
      {R"({"next":{"next":{}}})", false, 6, 3},
  };
  for (const auto& c : cases) {
    const auto before = base::json::PassesOnThisThread();
    base::error err;
    if (c.guarded) {
      Guarded g;
      err = base::json::Unmarshal(c.text, g);
      if (!err) {
        EXPECT_EQ(g.Kind, "k");
      }
    } else {
      Link l;
      err = base::json::Unmarshal(c.text, l);
      EXPECT_EQ(err, nullptr);
      ASSERT_TRUE(l.Next && l.Next->Next) << c.text;
    }
    const auto after = base::json::PassesOnThisThread();
    EXPECT_EQ(after.decodes - before.decodes, c.decodes) << c.text;
    EXPECT_EQ(after.scans - before.scans, c.scans) << c.text;
  }
  // A hook's nested value of the wrong kind still fails as a decoding, not as a syntax error.
  Guarded g;
  // The message names no field because the point's hook decodes its list as a value of its own.
  EXPECT_EQ(base::Text(base::json::Unmarshal(R"({"kind":"k","points":[{"x":1}]})", g)),
            "json: cannot unmarshal object into Go value of type []int32");
}

TEST(JsonPasses, SameValueReadsEachTextOnce) {
  // Key order, spaces and 1 against 1.0 make no difference, but the order of a list does. The old
  // text is read first, and if it fails the new one is not read, hence 1 decoding. Two empty texts
  // are not the same value, since neither is JSON.
  struct Case {
    const char* old_text;
    const char* new_text;
    bool same;
    uint64_t decodes;
  } cases[] = {
      {R"({"a":1,"b":[1,2]})", "{ \"b\": [1, 2], \"a\": 1.0 }", true, 2},
      {R"({"b":[1,2]})", R"({"b":[2,1]})", false, 2},
      {"{oops", R"({"a":1})", false, 1},
      {R"({"a":1})", "{oops", false, 2},
      {"", "", false, 1},
  };
  for (const auto& c : cases) {
    const auto before = base::json::PassesOnThisThread();
    EXPECT_EQ(base::json::SameValue(c.old_text, c.new_text), c.same) << c.old_text;
    const auto after = base::json::PassesOnThisThread();
    EXPECT_EQ(after.decodes - before.decodes, c.decodes) << c.old_text;
    // One scan for each decoding: a text is not checked once and then checked again as it is
    // decoded.
    EXPECT_EQ(after.scans - before.scans, c.decodes) << c.old_text;
  }
}

}  // namespace

TEST(JsonCanonical, NumbersInECMAScriptForm) {
  // The same notation as ordinary encoding except that -0 is written as 0. 2^53 + 1 lies halfway
  // between two doubles, and the cast already rounds it to 9007199254740992.
  struct Case {
    double f;
    const char* want;
  } cases[] = {
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {1e-7, "1e-7"},
      {1e-6, "0.000001"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {static_cast<double>((int64_t{1} << 53) + 1), "9007199254740992"},
      {1000000, "1000000"},
      {-1.5e-300, "-1.5e-300"},
  };
  for (const auto& c : cases) {
    auto [text, err] = base::json::Canonical(base::json::Value(c.f));
    ASSERT_EQ(err, nullptr) << c.want;
    EXPECT_EQ(text, c.want);
  }
  auto [nan, err] = base::json::Canonical(base::json::Value(std::nan("")));
  EXPECT_EQ(nan, "");
  EXPECT_EQ(base::Text(err), "json: unsupported value: NaN");
}

TEST(JsonCanonical, SortedCompactAndEscaped) {
  base::json::Value v;
  ASSERT_EQ(
      base::json::Unmarshal(
          "{ \"b\": [1.0, {\"z\": -0, \"a\": null}], \"a\": \"<&>\u2028\u2029\", \"B\": true }", v),
      nullptr);
  auto [text, err] = base::json::Canonical(v);
  ASSERT_EQ(err, nullptr);
  // Capitals sort before small letters, nested objects are sorted too, and 1.0 and -0 become 1 and
  // 0.
  EXPECT_EQ(text, R"({"B":true,"a":"\u003c\u0026\u003e\u2028\u2029","b":[1,{"a":null,"z":0}]})");
  // The overload for an object's members has to give the same text as the one for the whole value.
  auto [members, merr] = base::json::Canonical(v.AsObject());
  ASSERT_EQ(merr, nullptr);
  EXPECT_EQ(members, text);
  auto [empty, eerr] = base::json::Canonical(base::json::Value::Object{});
  EXPECT_EQ(empty, "{}");
}

namespace fixture {

// Two lists that differ in what empty means: Values cannot keep [] apart from absent and writes
// null for both, while Hosts is optional and keeps an empty list.
struct StoredCondition {
  std::string Type;
  bool ValueCase = false;
  std::vector<std::string> Values;
  std::optional<std::vector<std::string>> Hosts;
};
KORVEL_JSON_RECORD(StoredCondition, (Type, "type"), (ValueCase, "valueCase", omitempty),
                   (Values, "values"), (Hosts, "hosts", omitempty))

struct StoredNote {
  // Every member is left out when empty, so an embedded note can be present and still write
  // nothing.
  std::string Note;
  int64_t Level = 0;
};
KORVEL_JSON_RECORD(StoredNote, (Note, "note", omitempty), (Level, "level", omitempty))

struct StoredRule {
  std::string Name;
  int64_t Kept = 0;  // not read back
  std::vector<StoredCondition> Conditions;
  std::map<std::string, double> Weights;
  // Options and Plain differ only in omitempty: an absent Options leaves no key, an absent Plain
  // is written as null.
  RawMessage Options;
  RawMessage Plain;
  std::optional<StoredNote> Note;
  double Score = 0;
  Value Meta;
};
KORVEL_JSON_RECORD(StoredRule, (Name, "name"), (Kept, "kept", skip),
                   (Conditions, "conditions", omitempty), (Weights, "weights", omitempty),
                   (Options, "options", omitempty), (Plain, "plain"), (Note, embed),
                   (Score, "score"), (Meta, "meta", omitempty))

}  // namespace fixture

// What comes back after an apply: keys left out when empty go, keys always written come, an
// empty list the record cannot keep apart from an absent one is written as the record holds it
// (null), one it keeps apart stays empty.
TEST(JsonStoredForm, TheTextAsTheRecordWritesIt) {
  // text is what was configured and stored what the record writes after reading it. A false
  // valueCase and the unknown key disappear, and a missing values comes back as null.
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {
      {R"({"type":"a","valueCase":false,"values":["x"]})", R"({"type":"a","values":["x"]})"},
      {R"({"values":[],"type":"a"})", R"({"type":"a","values":null})"},
      {R"({"type":"a"})", R"({"type":"a","values":null})"},
      {R"({"type":"a","values":null,"hosts":[]})", R"({"type":"a","values":null,"hosts":[]})"},
      {R"({"type":"a","values":null,"unknown":1})", R"({"type":"a","values":null})"},
  };
  for (const auto& c : cases) {
    auto [stored, err] = base::json::StoredForm<fixture::StoredCondition>(c.text);
    ASSERT_EQ(err, nullptr) << c.text;
    EXPECT_EQ(stored, c.stored) << c.text;
  }
  // A text the record refuses has no stored form: its decoding error.
  for (const char* refused : {R"({"type":1})", R"({"type":"a")", ""}) {
    EXPECT_NE(base::json::StoredForm<fixture::StoredCondition>(refused).err, nullptr) << refused;
  }
}

// The records compared in place answer as their stored texts do, raw members by their compact
// text or by value as asked; numbers alone compare by value where their texts differ.
TEST(JsonStoredForm, RecordsInPlaceAnswerAsTheirStoredTexts) {
  using base::json::RawAs;
  // A record beside its stored text: the record goes into the comparison under test, and the text
  // gives the answer to expect.
  struct Stored {
    fixture::StoredRule record;
    std::string text;
  };
  // The record and the text are decoded separately from the same document. EXPECT is used because
  // ASSERT returns without a value, which a function returning one does not allow.
  auto stored = [](const std::string& doc) {
    Stored out;
    EXPECT_EQ(base::json::Unmarshal(doc, out.record), nullptr) << doc;
    auto [text, err] = base::json::StoredForm<fixture::StoredRule>(doc);
    EXPECT_EQ(err, nullptr) << doc;
    out.text = text;
    return out;
  };
  const std::string docs[] = {
      R"({"name":"a"})",
      R"({"name":"a","kept":3,"conditions":[],"weights":{}})",
      R"({"name":"a","conditions":[{"type":"t","values":[]}]})",
      R"({"name":"a","conditions":[{"type":"t","valueCase":false}]})",
      R"({"name":"a","conditions":[{"type":"t","hosts":[]}]})",
      R"({"name":"a","conditions":[{"type":"t","hosts":["h"]}]})",
      R"({"name":"a","conditions":[{"type":"t"},{"type":"u"}]})",
      R"({"name":"a","conditions":[{"type":"u"},{"type":"t"}]})",
      R"({"name":"a","weights":{"x":1,"y":2}})",
      R"({"name":"a","weights":{"y":2.0,"x":1e0}})",
      R"({"name":"a","weights":{"x":1}})",
      R"({"name":"a","options":{"b":1, "a":[1, 2]}})",
      R"({"name":"a","options":{"a":[1,2],"b":1.0}})",
      R"({"name":"a","options":{"b":1,"a":[1,2]}})",
      R"({"name":"a","options":"x y"})",
      R"({"name":"a","options":"xy"})",
      // What the encoder escapes in a raw member's texts, as written and escaped; an escape it
      // writes otherwise (upper case) stays apart.
      R"({"name":"a","options":{"<k>":"x&y"}})",
      R"({"name":"a","options":{"\u003ck\u003e":"x\u0026y"}})",
      R"({"name":"a","options":{"\u003Ck\u003E":"x\u0026y"}})",
      "{\"name\":\"a\",\"options\":[\"\xe2\x80\xa8\", \"\xe2\x80\xa9\"]}",
      R"({"name":"a","options":["\u2028","\u2029"]})",
      R"({"name":"a","options":["\u2029","\u2028"]})",
      // A plain raw member absent or null is null; an embedded record present with nothing to
      // write is as absent.
      R"({"name":"a","plain":null})",
      R"({"name":"a","plain":{"x":1}})",
      R"({"name":"a","note":""})",
      R"({"name":"a","level":0,"note":""})",
      R"({"name":"a","note":"n"})",
      R"({"name":"a","level":2})",
  };
  for (RawAs raws : {RawAs::CompactText, RawAs::Value}) {
    // Every document meets every other in both orders, and itself, so the comparison is also
    // tested for symmetry and for equality with itself.
    for (const std::string& a : docs) {
      for (const std::string& b : docs) {
        const Stored sa = stored(a), sb = stored(b);
        // The expected answer comes from the texts: equal by value in one mode, equal byte for
        // byte in the other.
        const bool want =
            raws == RawAs::Value ? base::json::SameValue(sa.text, sb.text) : sa.text == sb.text;
        EXPECT_EQ(base::json::SameStored(sa.record, sb.record, raws), want)
            << a << " against " << b << (raws == RawAs::Value ? " by value" : "");
      }
    }
  }

  // Equal by value, though the stored texts differ.
  const std::pair<std::string, std::string> numbers[] = {
      {R"({"name":"a","score":-0})", R"({"name":"a","score":0})"},
      {R"({"name":"a","meta":-0})", R"({"name":"a","meta":0})"},
      {R"({"name":"a","meta":9007199254740993})", R"({"name":"a","meta":9007199254740992.0})"},
  };
  // These pairs are kept out of the list above because their stored texts differ while the records
  // are the same in both modes, which the byte comparison there would call wrong. The last one
  // sets an integer's digits against a double, and then the double value decides.
  for (const auto& [a, b] : numbers) {
    const Stored sa = stored(a), sb = stored(b);
    EXPECT_NE(sa.text, sb.text) << a << " against " << b;
    for (RawAs raws : {RawAs::CompactText, RawAs::Value}) {
      EXPECT_TRUE(base::json::SameStored(sa.record, sb.record, raws)) << a << " against " << b;
    }
  }
}
