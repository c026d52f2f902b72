// Bounded random testing of the decoders: mutated valid encodings and random bytes must
// come back as a value or an error, never a crash, a hang or a runaway allocation; what
// decodes must encode and decode again to the same value.
#include <gtest/gtest.h>

#include <random>

#include "sdk/values/codec.h"
#include "sdk/values/testdata.h"

namespace sdk::values {
namespace {

// Feeds damaged encodings to the msgpack and JSON decoders and checks that whatever they accept
// survives another encode and decode. The msgpack test mutates a seed encoding and decodes it with
// the seed's own type, then tries random bytes against a wider set of types; the JSON test edits
// text in place. A decoding error is an accepted outcome, so a count of successes keeps each test
// from passing without reaching the round trip. Both generators start from fixed seeds, so a
// failing input comes back when the same build runs again.
const uint8_t kInteresting[] = {0x00, 0x01, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0,
                                0xc1, 0xc2, 0xc3, 0xc4, 0xc7, 0xc9, 0xca, 0xcb, 0xcf, 0xd3,
                                0xd4, 0xd8, 0xd9, 0xdb, 0xdc, 0xdd, 0xde, 0xdf, 0xe0, 0xff};

std::string Mutate(std::string s, std::mt19937_64& rng) {
  // Gives an index below n, and 0 for n == 0, where the modulo would divide by zero.
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  int rounds = 1 + static_cast<int>(rng() % 4);
  for (int r = 0; r < rounds; ++r) {
    switch (rng() % 7) {
      case 0:
        if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << (rng() % 8));
        break;
      case 1:
        if (!s.empty())
          s[pick(s.size())] = static_cast<char>(kInteresting[pick(std::size(kInteresting))]);
        break;
      case 2:
        // The + 1 lets the new byte land after the last one, and makes this case work on an empty
        // string.
        s.insert(pick(s.size() + 1), 1, static_cast<char>(rng()));
        break;
      case 3:
        if (!s.empty()) s.erase(pick(s.size()), 1 + pick(4));
        break;
      case 4:
        // The new size lies between 0 and the current one, so this cuts the tail off and never
        // grows the string.
        s.resize(pick(s.size() + 1));
        break;
      case 5:
        if (!s.empty()) {
          size_t at = pick(s.size());
          // substr returns a copy, so inserting it into the same string is well defined; it also
          // stops at the end when fewer bytes are left.
          s.insert(pick(s.size() + 1), s.substr(at, 1 + pick(16)));
        }
        break;
      default:
        if (s.size() >= 5) {
          // A length field's worth of 0xff: huge prefixes must not be trusted.
          size_t at = pick(s.size() - 4);
          for (size_t i = 1; i < 5; ++i) s[at + i] = '\xff';
        }
    }
  }
  return s;
}

// A failed ASSERT returns from this helper only, so the calling loop goes on with its next input.
void CheckRoundTrip(const Value& v, const Type& type) {
  auto [again, err] = EncodeMsgpack(v, type);
  ASSERT_EQ(err, nullptr) << base::Text(err) << " for " << v.String();
  auto [back, err2] = DecodeMsgpack(again, type);
  ASSERT_EQ(err2, nullptr) << base::Text(err2);
  ASSERT_EQ(back, v) << "\n got " << back.String() << " of " << back.type().Text() << "\nwant "
                     << v.String() << " of " << v.type().Text();
}

TEST(MsgpackFuzzTest, MutatedAndRandomInputs) {
  std::vector<std::pair<std::string, Type>> seeds;
  for (const auto& variant : testing::Variants()) {
    seeds.emplace_back(EncodeMsgpack(variant.value, testing::DocType()).value, testing::DocType());
  }
  Value extra = testing::Doc().GetAttr("extra");
  seeds.emplace_back(EncodeMsgpack(testing::Doc(), Type::Dynamic()).value, Type::Dynamic());
  seeds.emplace_back(EncodeMsgpack(extra, Type::Dynamic()).value, Type::Dynamic());
  Type types[] = {
      testing::DocType(),          Type::Dynamic(),           Type::String(),     Type::Number(),
      Type::List(Type::Dynamic()), Type::Map(Type::Number()), testing::RuleType()};

  std::mt19937_64 rng(20240516);
  int decoded = 0;
  constexpr int kMutations = 150000;
  for (int i = 0; i < kMutations; ++i) {
    const auto& [seed, type] = seeds[static_cast<size_t>(rng() % seeds.size())];
    std::string input = Mutate(seed, rng);
    auto [v, err] = DecodeMsgpack(input, type);
    if (!err) {
      ++decoded;
      CheckRoundTrip(v, type);
    }
  }
  constexpr int kRandom = 100000;
  for (int i = 0; i < kRandom; ++i) {
    std::string input(rng() % 48, '\0');
    for (auto& c : input) c = static_cast<char>(rng());
    const Type& type = types[static_cast<size_t>(rng() % std::size(types))];
    auto [v, err] = DecodeMsgpack(input, type);
    if (!err) {
      ++decoded;
      CheckRoundTrip(v, type);
    }
  }
  // The mutations are meant to break things, but some must still decode.
  EXPECT_GT(decoded, 1000);
}

TEST(JSONFuzzTest, MutatedInputs) {
  std::vector<std::string> seeds;
  for (const auto& variant : testing::Variants()) {
    // The JSON encoder returns an error for unknown values, so variants holding them cannot serve
    // as seeds.
    if (!variant.has_unknown) seeds.push_back(EncodeJSON(variant.value, testing::DocType()).value);
  }
  const char kJSONBytes[] = "{}[],:\"\\u0123456789eE+-.truefalsenull ";
  std::mt19937_64 rng(99);
  int decoded = 0;
  for (int i = 0; i < 10000; ++i) {
    std::string s = seeds[static_cast<size_t>(rng() % seeds.size())];
    int rounds = 1 + static_cast<int>(rng() % 3);
    // An erase can empty the string, and the next round would then take a modulo by zero.
    for (int r = 0; r < rounds && !s.empty(); ++r) {
      size_t at = static_cast<size_t>(rng() % s.size());
      switch (rng() % 3) {
        case 0:
          // The - 1 keeps the literal's terminating zero byte out of the choice.
          s[at] = kJSONBytes[rng() % (sizeof kJSONBytes - 1)];
          break;
        case 1:
          s.erase(at, 1 + rng() % 8);
          break;
        default:
          s.insert(at, 1, kJSONBytes[rng() % (sizeof kJSONBytes - 1)]);
      }
    }
    // Even iterations ignore unknown attributes and odd ones reject them, so both paths see
    // mutated input.
    auto [v, err] =
        DecodeJSON(s, testing::DocType(), JSONOptions{.ignore_unknown_attributes = (i % 2) == 0});
    if (!err) {
      ++decoded;
      auto [json, err2] = EncodeJSON(v, testing::DocType());
      ASSERT_EQ(err2, nullptr) << base::Text(err2);
      // Attributes ignored by the first decode are not in v, so the new text holds only those of
      // the type.
      ASSERT_EQ(DecodeJSON(json, testing::DocType()).value, v) << s;
    }
    (void)ImpliedType(s);
  }
  EXPECT_GT(decoded, 100);
}

}  // namespace
}  // namespace sdk::values
