/*
 * Tests the msgpack and JSON codecs against fixed bytes, fixed texts and exact error messages.
 * Most tests walk a table: the Bytes helper turns readable hex into input, Hex turns output back
 * into text that can be compared, and the decoded value is checked by equality or by its String()
 * form. Round trips over the shared sample document and its variants cover nulls and unknowns, and
 * further tests feed truncated, oversized and deeply nested input, which has to end in an error.
 * The last test covers the choice between the two encodings.
 */
#include "sdk/values/codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "sdk/values/testdata.h"

namespace sdk::values {
namespace {

using testing::Doc;
using testing::DocType;
using testing::N;

// Gives two lower-case digits per byte, so a failed comparison prints readable bytes.
std::string Hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Reading as unsigned char keeps the shift below in 0 to 15; a negative char would index outside
  // kHex.
  for (unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0xF]);
  }
  return out;
}

// The inverse of Hex for test input. Spaces are dropped first, so the tables can group bytes, and
// an odd last digit is ignored. No digit is validated: input must be 0-9 or lower-case a-f.
std::string Bytes(std::string_view hex) {
  std::string out;
  // Works because digits sort before letters in ASCII: 'c' gives 12 and '0' gives 0, so "c0"
  // becomes 12 * 16 + 0 = 192.
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string clean;
  for (char c : hex) {
    if (c != ' ') clean.push_back(c);
  }
  for (size_t i = 0; i + 1 < clean.size(); i += 2) {
    out.push_back(static_cast<char>(nibble(clean[i]) * 16 + nibble(clean[i + 1])));
  }
  return out;
}

TEST(MsgpackTest, RoundTripsNullsAndUnknownsAtEveryLevel) {
  auto variants = testing::Variants();
  // Guards the loop: with an empty or shrunken set of variants it would pass while testing little.
  ASSERT_GT(variants.size(), 60u);
  for (const auto& v : variants) {
    auto [bytes, err] = EncodeMsgpack(v.value, DocType());
    ASSERT_EQ(err, nullptr) << v.name << ": " << base::Text(err);
    auto [back, err2] = DecodeMsgpack(bytes, DocType());
    ASSERT_EQ(err2, nullptr) << v.name << ": " << base::Text(err2);
    EXPECT_EQ(back, v.value) << v.name << "\n got " << back.String() << "\nwant "
                             << v.value.String();
    // Equality alone isn't the whole check: the decoded value must also report unknowns exactly
    // where the variant says it has them.
    EXPECT_EQ(back.IsWhollyKnown(), !v.has_unknown) << v.name;
    // Encoding is deterministic: the decoded value encodes to the same bytes.
    EXPECT_EQ(Hex(EncodeMsgpack(back, DocType()).value), Hex(bytes)) << v.name;
  }
}

// Pins the encoder's exact bytes, which a round trip can't do, since an encoder and a decoder with
// the same mistake would still agree with each other.
TEST(MsgpackTest, EncodesEachShapeAsTheHostReadsIt) {
  Type obj = Type::Object({{"b", Type::String()}, {"a", Type::Number()}});
  struct Case {
    const char* name;
    Value value;
    Type type;
    const char* hex;
  };
  // Each row gives a value, the type to encode it against and the resulting hex. The type matters
  // as much as the value: the same string is written bare for a String type but as a pair of type
  // and value for a Dynamic one. Null and unknown take the same bytes whether the type is a string
  // or an object, as the type isn't written.
  const Case cases[] = {
      {"null", Value::Null(Type::String()), Type::String(), "c0"},
      {"unknown", Value::Unknown(Type::String()), Type::String(), "d40000"},
      {"unknown object", Value::Unknown(obj), obj, "d40000"},
      {"bools", Value::Tuple({Value::Bool(true), Value::Bool(false)}),
       Type::Tuple({Type::Bool(), Type::Bool()}), "92c3c2"},
      {"string", Value::String("hi"), Type::String(), "a26869"},
      {"str8", Value::String(std::string(32, 'x')), Type::String(),
       "d920"
       "7878787878787878787878787878787878787878787878787878787878787878"},
      // Keys sorted, every attribute present.
      {"object", Value::Object({{"b", Value::String("x")}, {"a", Value::Null(Type::Number())}}),
       obj, "82a161c0a162a178"},
      {"map sorted",
       Value::Map(Type::Bool(), {{"z", Value::Bool(true)}, {"a", Value::Bool(false)}}),
       Type::Map(Type::Bool()), "82a161c2a17ac3"},
      {"empty list", Value::List(Type::String(), {}), Type::List(Type::String()), "90"},
      {"set", Value::Set(Type::Number(), {N("1"), N("2")}), Type::Set(Type::Number()),
       "92a131a132"},
      {"dynamic string", Value::String("x"), Type::Dynamic(), "92c40822737472696e6722a178"},
      {"dynamic null string", Value::Null(Type::String()), Type::Dynamic(),
       "92c40822737472696e6722c0"},
      {"dynamic null", Value(), Type::Dynamic(), "c0"},
      {"dynamic unknown", Value::Unknown(Type::Dynamic()), Type::Dynamic(), "d40000"},
      {"dynamic list", Value::List(Type::Bool(), {Value::Bool(true)}), Type::Dynamic(),
       "92c40f5b226c697374222c22626f6f6c225d91c3"},
  };
  for (const auto& c : cases) {
    auto [bytes, err] = EncodeMsgpack(c.value, c.type);
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    EXPECT_EQ(Hex(bytes), c.hex) << c.name;
    // Decoding the same bytes with the same type has to restore the value, so each row tests both
    // directions.
    auto [back, err2] = DecodeMsgpack(bytes, c.type);
    ASSERT_EQ(err2, nullptr) << c.name << ": " << base::Text(err2);
    EXPECT_EQ(back, c.value) << c.name << ": " << back.String();
  }
  // Long strings and collections take the 16- and 32-bit length forms.
  for (size_t n : {size_t{255}, size_t{256}, size_t{65535}, size_t{65536}}) {
    // The sizes sit on both sides of the length limits: 255 is the longest text with an 8-bit
    // length, 256 the first with 16 bits, 65535 the last of those and 65536 the first that needs
    // 32.
    Value s = Value::String(std::string(n, 'q'));
    auto [bytes, err] = EncodeMsgpack(s, Type::String());
    ASSERT_EQ(err, nullptr);
    EXPECT_EQ(DecodeMsgpack(bytes, Type::String()).value, s) << n;
    std::vector<Value> elems;
    // The element count is derived from n to keep the lists small: 31, 32, 4111 and 4112 elements
    // for the four sizes. All exceed 15, the most that a one-byte array header can hold.
    for (size_t i = 0; i < n / 16 + 16; ++i) elems.push_back(Value::Int64(static_cast<int64_t>(i)));
    Value l = Value::List(Type::Number(), elems);
    EXPECT_EQ(DecodeMsgpack(EncodeMsgpack(l, Type::List(Type::Number())).value,
                            Type::List(Type::Number()))
                  .value,
              l)
        << n;
  }
}

// The provider writes every number as the text Terraform keeps in its state file, so that a
// refreshed number equals the one it loaded. A host writes as Terraform does: an int64 as an
// integer, a number a float64 holds exactly as a float64, any other as every digit in text.
TEST(MsgpackTest, NumbersAreWrittenAsTheirStateText) {
  struct Case {
    const char* number;
    std::string text;     // what the provider writes, as a msgpack string
    std::string as_host;  // the host's bytes; kText: the text, as the provider writes it
  };
  const std::string kText;
  // This is 1e400 written out, 401 digits long. The largest float64 is about 1.8e308, so only text
  // can carry it.
  const std::string big_one = "1" + std::string(400, '0');
  // This is -1e-400: 399 zeros put the 1 at the 400th decimal place. It is nearer to zero than the
  // smallest float64, about 4.9e-324, so a float would lose it.
  const std::string tiny = "-0." + std::string(399, '0') + "1";
  // The rows sit at the edges where the host's form changes. A power of ten shows the float64
  // rule: 1e22 is 5^22 times a power of two, and 5^22 is below 2^53, so it is held exactly. 5^23
  // is above 2^53, so 1e23 goes out as text. In the same way 2^64 fits a float64, while 2^64 - 1
  // needs 64 significant bits and doesn't.
  const Case cases[] = {
      {"0", "0", "00"},
      {"127", "127", "7f"},
      {"128", "128", "cc80"},
      {"-1", "-1", "ff"},
      {"-32", "-32", "e0"},
      {"-33", "-33", "d0df"},
      {"65536", "65536", "ce00010000"},
      {"9223372036854775807", "9223372036854775807", "cf7fffffffffffffff"},
      {"-9223372036854775808", "-9223372036854775808", "d38000000000000000"},
      // 2^53+1: no float64 holds it, an int64 does.
      {"9007199254740993", "9007199254740993", "cf0020000000000001"},
      // Past int64 never a uint64: 2^63 and 2^64 are float64s, their neighbours texts.
      {"9223372036854775808", "9223372036854775808", "cb43e0000000000000"},
      {"-9223372036854775809", "-9223372036854775809",
       "b42d39323233333732303336383534373735383039"},
      {"18446744073709551615", "18446744073709551615",
       "b43138343436373434303733373039353531363135"},
      {"18446744073709551616", "18446744073709551616", "cb43f0000000000000"},
      {"1267650600228229401496703205376", "1267650600228229401496703205376", "cb4630000000000000"},
      {"1e20", "100000000000000000000", "cb4415af1d78b58c40"},
      {"1e22", "10000000000000000000000", "cb4480f0cf064dd592"},
      {"1e23", "100000000000000000000000", kText},
      {"0.5", "0.5", "cb3fe0000000000000"},
      {"-12.25", "-12.25", "cbc028800000000000"},
      // The decimal 0.1, which no float64 holds; the float64 nearest it is held exactly.
      {"0.1", "0.1", "a3302e31"},
      {"0.1000000000000000055511151231257827021181583404541015625",
       "0.1000000000000000055511151231257827021181583404541015625", "cb3fb999999999999a"},
      {"-1e300", "-1" + std::string(300, '0'), kText},
      {"1e400", big_one, kText},
      {"-1e-400", tiny, kText},
  };
  for (const auto& c : cases) {
    Value v = N(c.number);
    auto [bytes, err] = EncodeMsgpack(v, Type::Number());
    ASSERT_EQ(err, nullptr) << c.number << ": " << base::Text(err);
    // The expected bytes come from encoding the text as a string value, so the length header
    // needn't be spelled out for texts of several hundred digits.
    auto [as_text, text_err] = EncodeMsgpack(Value::String(c.text), Type::String());
    ASSERT_EQ(text_err, nullptr);
    EXPECT_EQ(Hex(bytes), Hex(as_text)) << c.number;
    auto [host, host_err] = EncodeMsgpack(v, Type::Number(), MsgpackNumbers::AsHost);
    ASSERT_EQ(host_err, nullptr) << c.number;
    // A row without host bytes expects the host to write the same text as the provider.
    EXPECT_EQ(Hex(host), c.as_host.empty() ? Hex(as_text) : c.as_host) << c.number;
    // Either form reads back as the same number.
    for (const std::string& form : {bytes, host}) {
      // This is what lets the two sides use different forms: an integer, a float64 and a decimal
      // text of one number have to decode to equal values.
      auto [back, back_err] = DecodeMsgpack(form, Type::Number());
      ASSERT_EQ(back_err, nullptr) << c.number << ": " << base::Text(back_err);
      EXPECT_EQ(back, v) << c.number << ": " << back.String();
    }
  }
  // The smallest float64, a subnormal, is held exactly too.
  Value least = Value::Number(Number::FromDouble(std::numeric_limits<double>::denorm_min()).value);
  // Its value is 2^-1074. A conversion that flushed subnormals to zero, or judged exactness by the
  // normal range alone, would give other bytes here.
  EXPECT_EQ(Hex(EncodeMsgpack(least, Type::Number(), MsgpackNumbers::AsHost).value),
            "cb0000000000000001");
  // In collections and objects alike.
  Type obj = Type::Object({{"n", Type::List(Type::Number())}});
  // Checks that the number form also reaches elements inside a list inside an object. No form is
  // passed, so the default, text, applies to both numbers.
  Value doc = Value::Object({{"n", Value::List(Type::Number(), {N("7"), N("-0.25")})}});
  EXPECT_EQ(Hex(EncodeMsgpack(doc, obj).value), "81a16e92a137a52d302e3235");
  // The text stays bounded however far the exponent reaches, the host's too.
  for (MsgpackNumbers numbers : {MsgpackNumbers::Text, MsgpackNumbers::AsHost}) {
    // Written out in full, 1e999999 has a million digits. Staying under 32 bytes means the encoder
    // must give up plain digits for an exponent form, and that form must still decode to the same
    // number.
    std::string far = EncodeMsgpack(N("1e999999"), Type::Number(), numbers).value;
    EXPECT_LT(far.size(), size_t{32});
    EXPECT_EQ(DecodeMsgpack(far, Type::Number()).value, N("1e999999"));
  }
}

// The decoder accepts more than the encoder writes: other integer widths, binary for text, keys in
// any order and attributes left out. The results are compared in their printed form.
TEST(MsgpackTest, DecodesWhatTheHostMaySend) {
  Type obj = Type::Object({{"a", Type::String()}, {"b", Type::Number()}});
  struct Case {
    const char* name;
    const char* hex;
    Type type;
    const char* want;  // String() of the result
  };
  // The two rows about 0.1 show that numbers aren't rounded on the way in. The decimal text gives
  // exactly 0.1, while the float64 gives the long binary fraction it really holds. A uint64 above
  // the int64 range likewise keeps its digits. An attribute left out reads as null, and the set
  // sent as 1, 2, 1 ends with two elements.
  const Case cases[] = {
      {"refined unknown", "c70b0c 82 01c3 02a6 707265666978", Type::String(), "(unknown)"},
      {"other extension", "d50100ff", Type::Number(), "(unknown)"},
      {"fixext16", "d8 01 00000000000000000000000000000000", obj, "(unknown)"},
      {"number as text", "a3302e31", Type::Number(), "0.1"},
      {"number as long text", "a6 31652b343030", Type::Number(), "1e+400"},
      {"uint64", "cfffffffffffffffff", Type::Number(), "18446744073709551615"},
      {"int8", "d080", Type::Number(), "-128"},
      {"int16", "d1ff00", Type::Number(), "-256"},
      {"int32", "d280000000", Type::Number(), "-2147483648"},
      {"uint16", "cdffff", Type::Number(), "65535"},
      {"float32", "ca3f000000", Type::Number(), "0.5"},
      {"float64 exactly", "cb3fb999999999999a", Type::Number(),
       "0.1000000000000000055511151231257827021181583404541015625"},
      {"binary string", "c403616263", Type::String(), "\"abc\""},
      {"str16", "da0003616263", Type::String(), "\"abc\""},
      {"missing attributes are null", "81a161a178", obj, "{a = \"x\", b = null}"},
      {"attributes in any order", "82a16201a161a178", obj, "{a = \"x\", b = 1}"},
      {"map keys in any order", "82a17ac3a161c2", Type::Map(Type::Bool()),
       "map{\"a\" = false, \"z\" = true}"},
      {"set duplicates collapse", "93010201", Type::Set(Type::Number()), "set([1, 2])"},
      {"array16", "dc0002c3c2", Type::List(Type::Bool()), "[true, false]"},
      {"map16", "de0001a161c3", Type::Map(Type::Bool()), "map{\"a\" = true}"},
      {"dynamic number", "92c408226e756d62657222 05", Type::Dynamic(), "5"},
      {"dynamic type as str", "92a822737472696e6722a178", Type::Dynamic(), "\"x\""},
      {"dynamic in a list", "92 92c408226e756d62657222 01 92c40622626f6f6c22 c3",
       Type::List(Type::Dynamic()), "[1, true]"},
      {"dynamic null", "c0", Type::Dynamic(), "null"},
  };
  for (const auto& c : cases) {
    auto [v, err] = DecodeMsgpack(Bytes(c.hex), c.type);
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    EXPECT_EQ(v.String(), c.want) << c.name;
  }
}

// Each input has to fail with one exact message, so a reworded error or a check done in another
// order shows up here.
TEST(MsgpackTest, RejectsMalformedInput) {
  Type obj = Type::Object({{"a", Type::String()}, {"b", Type::Number()}});
  struct Case {
    const char* name;
    const char* hex;
    Type type;
    const char* want;  // the error text
  };
  // Errors inside a value start with where they happened: a[0] for a list element in attribute a,
  // ["k"] for a map entry. The rows with huge prefixes claim up to 4294967295 elements or bytes in
  // an input of a few bytes. They must report the end of the data, not reserve room for the
  // claimed count.
  const Case cases[] = {
      {"empty", "", Type::String(), "unexpected end of data"},
      {"number for string", "01", Type::String(), "string required, got an integer"},
      {"string for bool", "a178", Type::Bool(), "bool required, got a string"},
      {"bool for number", "c3", Type::Number(), "number required, got a bool"},
      {"bad number text", "a3616263", Type::Number(), "invalid number abc"},
      {"infinite float", "cb7ff0000000000000", Type::Number(), "number inf is not finite"},
      {"NaN float", "cb7ff8000000000000", Type::Number(), "number nan is not finite"},
      {"map for list", "80", Type::List(Type::String()), "list required, got a map"},
      {"array for object", "90", obj, "object required, got an array"},
      {"unsupported attribute", "81a163c0", obj, "unsupported attribute \"c\""},
      {"duplicate attribute", "82a161c0a161c0", obj, "duplicate attribute \"a\""},
      {"non-string key", "8101c0", Type::Map(Type::String()),
       "map key must be a string, got an integer"},
      {"duplicate key", "82a17ac0a17ac0", Type::Map(Type::String()), "duplicate map key \"z\""},
      {"nested error has a path", "81a1619101", Type::Object({{"a", Type::List(Type::String())}}),
       "a[0]: string required, got an integer"},
      {"map path", "81a16b01", Type::Map(Type::String()),
       "[\"k\"]: string required, got an integer"},
      {"tuple length", "9101", Type::Tuple({Type::Number(), Type::Number()}),
       "tuple of 2 elements required, got 1"},
      {"trailing data", "c0c0", Type::String(), "extra data after the value"},
      {"reserved byte", "c1", Type::Number(), "number required, got invalid byte 0xc1"},
      {"huge array prefix", "ddffffffff", Type::List(Type::String()), "unexpected end of data"},
      {"huge map prefix", "dfffffffff", Type::Map(Type::String()), "unexpected end of data"},
      {"huge string prefix", "dbffffffff61", Type::String(), "unexpected end of data"},
      {"huge extension prefix", "c9ffffffff00", Type::String(), "unexpected end of data"},
      {"dynamic arity", "93c0c0c0", Type::Dynamic(),
       "a dynamic value must be an array of type and value"},
      {"dynamic bad type", "92a5227866792200", Type::Dynamic(),
       "invalid type of a dynamic value: invalid type xfy"},
      {"dynamic type mismatch", "92c408226e756d62657222c3", Type::Dynamic(),
       "number required, got a bool"},
  };
  for (const auto& c : cases) {
    auto [v, err] = DecodeMsgpack(Bytes(c.hex), c.type);
    EXPECT_EQ(base::Text(err), c.want) << c.name;
    // The other two entry points have to give the same errors. This matters most for the shape
    // decoder, which discards texts but must still check them, as with a number given as the text
    // "abc".
    EXPECT_EQ(base::Text(DecodeMsgpackTaking(Bytes(c.hex), c.type).err), c.want) << c.name;
    EXPECT_EQ(base::Text(DecodeMsgpackShape(Bytes(c.hex), c.type).err), c.want) << c.name;
  }
}

// Decoding bytes it owns, a large text takes their buffer: the value and every error are what
// decoding a view gives, whatever follows the text; the shape alone keeps no text.
TEST(MsgpackTest, DecodingOwnedBytesGivesTheSameValue) {
  // Two plain texts, a list and a number put a large text before, after and inside other content,
  // and d gives something small to decode after it.
  Type obj = Type::Object({{"a", Type::String()},
                           {"b", Type::String()},
                           {"c", Type::List(Type::String())},
                           {"d", Type::Number()}});
  // These are 3145728 bytes here and 2097152 for half. In an object with small neighbours, big
  // makes up nearly all of the encoding, whereas two texts of size half leave each with just under
  // half of it, so neither dominates.
  const std::string big(size_t{3} << 20, 'r');
  const std::string half(size_t{2} << 20, 'h');
  auto object = [&](const std::string& a, const std::string& b, std::vector<Value> c) {
    // ObjectOfType takes the values by position, in the order a, b, c, d. The last is 7 in every
    // case, so there is data after even the last large text.
    return Value::ObjectOfType(obj, {Value::String(a), Value::String(b),
                                     Value::List(Type::String(), std::move(c)), Value::Int64(7)});
  };
  auto bytesOf = [&](const Value& v) { return EncodeMsgpack(v, obj).value; };
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string whole = bytesOf(object(big, "x", {Value::String("y"), Value::String("z")}));
  // The first five rows decode and differ in where the bulk lies. The last three damage the input
  // after the large text, when a decoder that has already claimed the buffer must still report the
  // failure.
  const Case cases[] = {
      {"a large text first", whole},
      {"a large text last", bytesOf(object("x", "y", {Value::String(big)}))},
      {"two texts of half the bytes", bytesOf(object(half, half, {}))},
      {"a large text in a list", bytesOf(object("", "", {Value::String("p"), Value::String(big)}))},
      {"small texts only", bytesOf(object("a", "b", {Value::String("c")}))},
      {"extra data after a large text", whole + std::string("\xc0", 1)},
      {"cut after a large text", whole.substr(0, whole.size() - 3)},
      {"a wrong type after a large text", whole.substr(0, whole.size() - 1) + "\xc3"},
  };
  for (const auto& c : cases) {
    // The plain decoder's answer serves as the reference, so no expected values or messages are
    // written out in the table.
    auto want = DecodeMsgpack(c.bytes, obj);
    // The parameter is a string by value and c.bytes is const, so the decoder gets its own copy to
    // take apart and the case stays intact for the shape decoder below.
    auto got = DecodeMsgpackTaking(c.bytes, obj);
    EXPECT_EQ(base::Text(got.err), base::Text(want.err)) << c.name;
    // Compared through EXPECT_TRUE, so a mismatch reports the case name instead of printing values
    // of several megabytes.
    EXPECT_TRUE(got.value == want.value) << c.name;
    auto shape = DecodeMsgpackShape(c.bytes, obj);
    EXPECT_EQ(base::Text(shape.err), base::Text(want.err)) << c.name;
    // A failed decode has no attributes to look at, so the checks below are for the rows that
    // succeed.
    if (want.err) continue;
    EXPECT_EQ(shape.value.IsNull(), want.value.IsNull()) << c.name;
    // Text is the only thing the shape gives up: a reads as "" whatever its size, while the number
    // d keeps its value.
    EXPECT_EQ(shape.value.GetAttr("a").AsString(), "") << c.name;
    EXPECT_EQ(shape.value.GetAttr("d"), want.value.GetAttr("d")) << c.name;
  }
  // A null object stays null in the shape, so callers can still tell it from an object whose texts
  // were emptied.
  EXPECT_TRUE(DecodeMsgpackShape("\xc0", obj).value.IsNull());
}

// Cuts the encoded document at each length from 0 up to one byte short of the whole. Since the
// encoding has no spare bytes at its end, any shorter prefix is incomplete and must give an error,
// not a partial value.
TEST(MsgpackTest, EveryTruncationFails) {
  auto [bytes, err] = EncodeMsgpack(Doc(), DocType());
  ASSERT_EQ(err, nullptr);
  for (size_t n = 0; n < bytes.size(); ++n) {
    auto [v, err2] = DecodeMsgpack(std::string_view(bytes).substr(0, n), DocType());
    EXPECT_NE(err2, nullptr) << "prefix of " << n << " bytes decoded as " << v.String();
  }
}

TEST(MsgpackTest, DeepNestingIsRefused) {
  // Dynamic values carry their own types, so only they can nest without a schema to match.
  std::string deep;
  // Each round wraps the rest in another pair of the dynamic type and a value, which makes 100000
  // levels, far beyond kMaxDepth at 512. The null appended after the loop would be the innermost
  // value.
  for (int i = 0; i < 100000; ++i) deep += Bytes("92c40922 64796e616d696322");
  deep += "\xc0";
  auto start = std::chrono::steady_clock::now();
  auto [v, err] = DecodeMsgpack(deep, Type::Dynamic());
  EXPECT_NE(err, nullptr);
  // The message must name nesting: another error would mean that the decoder stopped for some
  // different reason than the depth limit.
  EXPECT_NE(base::Text(err).find("nesting"), std::string::npos) << base::Text(err);
  // The limit has to take effect early, so refusing well over a megabyte of nested input must not
  // cost noticeable time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

  // Here the value is a plain null and the depth lies in its type: 1000 nested list types, again
  // past 512. It checks that parsing the type JSON is bounded as well as decoding the value.
  std::string type_json;
  for (int i = 0; i < 1000; ++i) type_json += "[\"list\",";
  type_json += "\"string\"";
  for (int i = 0; i < 1000; ++i) type_json += "]";
  // The type's length is written by hand as two bytes, high byte first. The text has 1000 * 8 + 8
  // + 1000 = 9008 characters, so the bytes are 35 and 48, as 35 * 256 + 48 = 9008.
  std::string bytes = Bytes("92c5") + std::string(1, static_cast<char>(type_json.size() >> 8)) +
                      std::string(1, static_cast<char>(type_json.size() & 0xff)) + type_json +
                      "\xc0";
  EXPECT_NE(DecodeMsgpack(bytes, Type::Dynamic()).err, nullptr);
}

// The encoder checks a value against the type instead of trusting that they agree. It is stricter
// than the decoder about objects: an attribute left out is an error here, whereas DecodeMsgpack
// reads it as null.
TEST(MsgpackTest, EncodeChecksTheType) {
  Type obj = Type::Object({{"a", Type::String()}, {"b", Type::Number()}});
  struct Case {
    const char* name;
    Value value;
    Type type;
    const char* want;
  };
  // As in decoding, nested errors carry a path: the second element of a list is [1], and an
  // attribute is named before the colon. The list row declares strings but holds a bool, so the
  // elements are checked one by one, not by the list's declared type.
  const Case cases[] = {
      {"kind", Value::Int64(1), Type::String(), "string required, got number"},
      {"missing attribute", Value::Object({{"a", Value::String("x")}}), obj,
       "attribute \"b\" is required"},
      {"extra attribute",
       Value::Object({{"a", Value::String("x")}, {"b", Value::Int64(1)}, {"c", Value::Int64(1)}}),
       obj, "unsupported attribute \"c\""},
      {"nested", Value::Object({{"a", Value::Int64(2)}, {"b", Value::Int64(1)}}), obj,
       "a: string required, got number"},
      {"list element", Value::List(Type::String(), {Value::String("x"), Value::Bool(true)}),
       Type::List(Type::String()), "[1]: string required, got bool"},
      {"tuple length", Value::Tuple({Value::Int64(1)}),
       Type::Tuple({Type::Number(), Type::Number()}), "tuple of 2 elements required, got 1"},
  };
  // Only the error is compared; what the result's value holds after a failure isn't tested.
  for (const auto& c : cases) {
    EXPECT_EQ(base::Text(EncodeMsgpack(c.value, c.type).err), c.want) << c.name;
  }
}

TEST(MsgpackTest, EntrySizesReadAnyValueWithoutItsType) {
  using Sizes = std::vector<std::pair<std::string, size_t>>;
  // A size counts the value's own header but not its key: a float64 is 9, one marker byte and
  // eight of data, and the text s is 5, two header bytes and three characters. Containers count
  // everything inside them.
  struct Case {
    const char* name;
    const char* hex;
    Sizes want;
  } cases[] = {
      {"scalars",
       "84 a1 61 c0 a1 62 cb 3ff0000000000000 a1 63 d1 ffff a1 64 e0",
       {{"a", 1}, {"b", 9}, {"c", 3}, {"d", 1}}},
      {"nested containers",
       "82 a1 6c 93 01 92 02 03 81 a1 6b c3 a1 6d de 0001 a1 78 dc 0002 c0 c2",
       {{"l", 9}, {"m", 10}}},
      {"texts, bytes and unknowns",
       "83 a1 73 d9 03 616263 a1 62 c4 02 0102 a1 75 d4 0000",
       {{"s", 5}, {"b", 4}, {"u", 3}}},
      {"str8 key and map16", "de 0001 d9 02 6b6b a0", {{"kk", 1}}},
      {"no map", "93 01 02 03", {}},
      {"cut short", "82 a1 61 c0 a1 62 d9 05 6162", {}},
      {"a key that is no text", "81 01 c0", {}},
      {"the unused byte", "81 a1 61 c1", {}},
      {"a count past the input", "81 a1 61 dd ffffffff", {}},
  };
  // Bad input gives an empty list, not the entries read so far: the row that is cut short has a
  // complete first entry, yet nothing is returned for it. A caller can't tell such input from an
  // empty map.
  for (const auto& c : cases) {
    EXPECT_EQ(MsgpackEntrySizes(Bytes(c.hex)), c.want) << c.name;
  }
}

// The JSON counterpart of the msgpack round trip, over the same variants. It differs in that
// unknown values have no JSON form, so those variants are expected to fail.
TEST(JSONTest, RoundTripsNullsAtEveryLevel) {
  for (const auto& v : testing::Variants()) {
    auto [json, err] = EncodeJSON(v.value, DocType());
    if (v.has_unknown) {
      // Searches inside the message because an unknown below the top level is reported with its
      // path in front.
      EXPECT_NE(base::Text(err).find("value is not known"), std::string::npos)
          << v.name << ": " << base::Text(err);
      continue;
    }
    ASSERT_EQ(err, nullptr) << v.name << ": " << base::Text(err);
    auto [back, err2] = DecodeJSON(json, DocType());
    ASSERT_EQ(err2, nullptr) << v.name << ": " << base::Text(err2) << "\n" << json;
    EXPECT_EQ(back, v.value) << v.name << "\n" << json;
  }
}

TEST(JSONTest, EncodesAsTheHostDoes) {
  auto [json, err] = EncodeJSON(Doc(), DocType());
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(
      json,
      R"({"count":9223372036854775807,"enabled":true,)"
      R"("extra":{"value":{"flag":false,"nested":[0.5,2]},"type":["object",{"flag":"bool","nested":["list","number"]}]},)"
      R"("id":"doc-1 \"quoted\" \u003c\u0026\u003e )"
      "\xc3\xa9"
      R"(","labels":["b","a"],)"
      R"("pair":["p",18446744073709551616],)"
      R"("rules":[{"children":[{"k":"x"},{"k":"y"}],"name":"r1","opts":[{"a":true},{"a":false}],"weight":0.1},)"
      R"({"children":[],"name":"r2","opts":[],"weight":1e+400},)"
      R"({"children":[{"k":"z"}],"name":"r3","opts":[{"a":true}],"weight":-9223372036854775808}],)"
      R"("tags":{"":"","env":"prod"}})");
  // An unknown is refused at the top level too, not only inside a collection, where the path [0]
  // is added.
  EXPECT_EQ(EncodeJSON(Value::Unknown(Type::String()), Type::String()).err != nullptr, true);
  EXPECT_EQ(base::Text(EncodeJSON(Value::List(Type::String(), {Value::Unknown(Type::String())}),
                                  Type::List(Type::String()))
                           .err),
            "[0]: value is not known");
  EXPECT_EQ(EncodeJSON(Value::String("a\x01\xff\xe2\x80\xa8"), Type::String()).value,
            R"("a\u0001\ufffd\u2028")");
}

// Conversions between text, number and bool are accepted where the type asks for another kind,
// unlike in msgpack, where a string for a bool is an error.
TEST(JSONTest, DecodesLikeTheHost) {
  Type obj = Type::Object({{"a", Type::String()}, {"b", Type::Number()}, {"c", Type::Bool()}});
  struct Case {
    const char* name;
    const char* json;
    Type type;
    const char* want;
  };
  // A number read as text keeps its spelling, so 1e3 stays "1e3", while text read as a number is
  // normalised from 12.50 to 12.5. Set elements are compared as numbers, so 1 and 1.0 collapse
  // into one. A dynamic value may name its type before or after the value, so the decoder can't
  // rely on knowing the type when it meets the value.
  const Case cases[] = {
      {"missing attributes are null", R"({"a":"x"})", obj, R"({a = "x", b = null, c = null})"},
      {"number from text", R"({"b":"12.50"})", obj, R"({a = null, b = 12.5, c = null})"},
      {"text from number", R"({"a":1e3})", obj, R"({a = "1e3", b = null, c = null})"},
      {"text from bool", R"({"a":true})", obj, R"({a = "true", b = null, c = null})"},
      {"bool from text", R"({"c":"false"})", obj, R"({a = null, b = null, c = false})"},
      {"full precision", "123456789012345678901234567890.123456789", Type::Number(),
       "123456789012345678901234567890.123456789"},
      {"escapes", R"("\u003c\ud83d\ude00\n\/")", Type::String(), "\"<\xf0\x9f\x98\x80\\n/\""},
      {"lone surrogate", R"("\ud800x")", Type::String(), "\"\xef\xbf\xbdx\""},
      {"invalid UTF-8", "\"a\xff\xc3\xa9\"", Type::String(), "\"a\xef\xbf\xbd\xc3\xa9\""},
      {"white space", " [ 1 , 2 ]\n", Type::List(Type::Number()), "[1, 2]"},
      {"set duplicates collapse", "[1,1.0,2]", Type::Set(Type::Number()), "set([1, 2])"},
      {"map", R"({"z":1,"a":2})", Type::Map(Type::Number()), R"(map{"a" = 2, "z" = 1})"},
      {"tuple", R"(["x",true])", Type::Tuple({Type::String(), Type::Bool()}), R"(["x", true])"},
      {"dynamic type first", R"({"type":"string","value":"x"})", Type::Dynamic(), R"("x")"},
      {"dynamic null", "null", Type::Dynamic(), "null"},
      {"dynamic nested", R"({"value":{"k":[1]},"type":["map",["list","number"]]})", Type::Dynamic(),
       R"(map{"k" = [1]})"},
  };
  for (const auto& c : cases) {
    auto [v, err] = DecodeJSON(c.json, c.type);
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    EXPECT_EQ(v.String(), c.want) << c.name;
  }
}

TEST(JSONTest, RejectsMalformedInput) {
  Type obj = Type::Object({{"a", Type::String()}, {"b", Type::List(Type::Number())}});
  struct Case {
    const char* name;
    const char* json;
    Type type;
    const char* want;
  };
  // Syntax errors give an offset counted from 0: in "1 2" the second number is at 2, and in the
  // unterminated array the input ends at 4, where a comma was expected. Errors about the type give
  // a path instead, such as b[1] for the second element of b.
  const Case cases[] = {
      {"unsupported attribute", R"({"a":"x","zz":1})", obj, "unsupported attribute \"zz\""},
      {"duplicate attribute", R"({"a":"x","a":"y"})", obj, "duplicate attribute \"a\""},
      {"nested path", R"({"b":[1,"x"]})", obj, "b[1]: invalid number x"},
      {"kind", R"({"b":{}})", obj, "b: list required"},
      {"bool for number", "true", Type::Number(), "number required"},
      {"bad bool text", R"("yes")", Type::Bool(), "bool required"},
      {"object for string", "{}", Type::String(), "string required"},
      {"trailing", "1 2", Type::Number(),
       "invalid JSON at offset 2: unexpected data after the value"},
      {"unterminated", R"(["a")", Type::List(Type::String()),
       "invalid JSON at offset 4: expected ','"},
      {"leading zero", "01", Type::Number(),
       "invalid JSON at offset 1: unexpected data after the value"},
      {"control character", "\"a\nb\"", Type::String(),
       "invalid JSON at offset 2: control character in string"},
      {"bad escape", R"("\x")", Type::String(),
       "invalid JSON at offset 2: invalid escape in string"},
      {"tuple too long", "[1,2]", Type::Tuple({Type::Number()}), "tuple of 1 elements required"},
      {"tuple too short", "[]", Type::Tuple({Type::Number()}),
       "tuple of 1 elements required, got 0"},
      {"duplicate key", R"({"k":1,"k":2})", Type::Map(Type::Number()), "duplicate map key \"k\""},
      {"dynamic without type", R"({"value":1})", Type::Dynamic(),
       "a dynamic value needs both value and type"},
      {"dynamic extra key", R"({"value":1,"type":"number","x":1})", Type::Dynamic(),
       "invalid key \"x\" in a dynamic value"},
      {"dynamic plain", "1", Type::Dynamic(),
       "dynamic value required: an object with value and type"},
      {"empty", "", Type::String(), "invalid JSON at offset 0: unexpected end of input"},
  };
  for (const auto& c : cases) {
    auto [v, err] = DecodeJSON(c.json, c.type);
    EXPECT_EQ(base::Text(err), c.want) << c.name;
  }
  // Raw state written by an older schema may carry attributes the type no longer has.
  auto [v, err] = DecodeJSON(R"({"a":"x","gone":{"deep":[1,{"x":null}]}})", obj,
                             JSONOptions{.ignore_unknown_attributes = true});
  // The skipped attribute holds an object with a nested array, so skipping must consume a whole
  // value of any shape, not just a scalar.
  ASSERT_EQ(err, nullptr) << base::Text(err);
  // The option only drops extra attributes; b is in the type but not in the document and still
  // reads as null.
  EXPECT_EQ(v.String(), R"({a = "x", b = null})");

  // These 100000 open brackets are tried in three places: as a dynamic value whose type hasn't
  // been read yet, inside an attribute to be skipped, and while inferring a type. Each must return
  // an error instead of recursing as deep as the input goes.
  std::string deep(100000, '[');
  EXPECT_NE(DecodeJSON(R"({"value":)" + deep, Type::Dynamic()).err, nullptr);
  EXPECT_NE(
      DecodeJSON(R"({"a":"x","gone":)" + deep, obj, JSONOptions{.ignore_unknown_attributes = true})
          .err,
      nullptr);
  EXPECT_NE(ImpliedType(deep).err, nullptr);
}

// Arrays become tuple types because their elements may differ in type, as a number, a bool and a
// null do here.
TEST(JSONTest, ImpliedType) {
  auto [t, err] = ImpliedType(R"({"a":"x","b":[1,true,null],"c":{"d":1.5}})");
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(
      t.ToJSON(),
      R"(["object",{"a":"string","b":["tuple",["number","bool","dynamic"]],"c":["object",{"d":"number"}]}])");
  // The implied type must fit the document it came from. The null sits at a dynamic position and
  // is accepted bare, without the object of value and type that other dynamic values need.
  auto [v, err2] = DecodeJSON(R"({"a":"x","b":[1,true,null],"c":{"d":1.5}})", t);
  ASSERT_EQ(err2, nullptr) << base::Text(err2);
  EXPECT_EQ(v.String(), R"({a = "x", b = [1, true, null], c = {d = 1.5}})");
  // Inference is as strict as decoding: a repeated key would leave the attribute's type ambiguous,
  // and a trailing comma isn't JSON.
  EXPECT_NE(ImpliedType(R"({"a":1,"a":2})").err, nullptr);
  EXPECT_NE(ImpliedType("[1,]").err, nullptr);
}

TEST(DynamicValueTest, PrefersMsgpackThenJSON) {
  Type t = Type::Object({{"a", Type::String()}});
  // The two encodings hold different texts on purpose, so the result shows which one was read.
  auto [m, err] = DecodeDynamicValue(Bytes("81a161a178"), R"({"a":"from json"})", t);
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(m.String(), R"({a = "x"})");
  auto [j, err2] = DecodeDynamicValue("", R"({"a":"from json"})", t);
  ASSERT_EQ(err2, nullptr);
  EXPECT_EQ(j.String(), R"({a = "from json"})");
  // With neither encoding present the answer is a null of the requested type, not an error, so a
  // caller that treats null specially must check for it after a successful decode.
  auto [n, err3] = DecodeDynamicValue("", "", t);
  ASSERT_EQ(err3, nullptr);
  EXPECT_EQ(n, Value::Null(t));
}

}  // namespace
}  // namespace sdk::values
