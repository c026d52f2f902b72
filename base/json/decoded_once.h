// A text's decoded record kept on this thread for the next step that asks about the same text,
// then handed over: a check before a write and the write itself decode a document once.
// The record is handed over only to the text it was decoded from, found by its bytes: two texts
// of one hash must never share a record (the documents are small, so a copy costs little).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/json/json.h"

namespace base::json {

struct TextKey {
  uint64_t hash = 0;
  size_t size = 0;
  friend bool operator==(const TextKey&, const TextKey&) = default;
};

namespace detail {

inline uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The high and low halves of the full product, folded: one multiply mixes 16 bytes.
inline uint64_t Fold(uint64_t a, uint64_t b) {
  const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

}  // namespace detail

// A plan hashes each large text it studies (tens of megabytes): three independent lanes of
// multiply-folds take about half the time of std::hash's one chain.
inline uint64_t TextHash(std::string_view text) {
  constexpr uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull,
                     k2 = 0x8ebc6af09c88c6e3ull, k3 = 0x589965cc75374cc3ull;
  using detail::Fold;
  using detail::Load64;
  const char* p = text.data();
  size_t n = text.size();
  uint64_t h = Fold(n ^ k1, k0);
  if (n > 48) {
    uint64_t a = h, b = h ^ k2, c = h ^ k3;
    do {
      a = Fold(Load64(p) ^ k1, Load64(p + 8) ^ a);
      b = Fold(Load64(p + 16) ^ k2, Load64(p + 24) ^ b);
      c = Fold(Load64(p + 32) ^ k3, Load64(p + 40) ^ c);
      p += 48;
      n -= 48;
    } while (n > 48);
    h = a ^ b ^ c;
  }
  while (n > 16) {
    h = Fold(Load64(p) ^ k1, Load64(p + 8) ^ h);
    p += 16;
    n -= 16;
  }
  uint64_t x = 0, y = 0;
  if (n >= 8) {
    x = Load64(p);
    y = Load64(p + n - 8);
  } else if (n >= 4) {
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    x = lo;
    y = hi;
  } else if (n > 0) {
    x = uint64_t{static_cast<unsigned char>(p[0])} << 16 |
        uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 | static_cast<unsigned char>(p[n - 1]);
  }
  return Fold(k1 ^ text.size(), Fold(x ^ k1, y ^ h));
}

inline TextKey KeyOf(std::string_view text) {
  return {TextHash(text), text.size()};
}

template <class T>
class DecodedOnce {
 public:
  // Decodes the text and keeps the record for Take; the decoding's error (nothing kept then).
  static error Check(std::string_view text) {
    Slot& s = slot();
    s.value.reset();
    s.text.clear();
    T v;
    if (auto err = Unmarshal(text, v)) return err;
    s.text.assign(text);
    s.value = std::move(v);
    return nullptr;
  }

  // The text's record: the one Check kept (moved out, nothing kept after), else decoded now.
  static Result<T> Take(std::string_view text) {
    Slot& s = slot();
    std::optional<T> kept = std::exchange(s.value, std::nullopt);
    const bool same = kept && s.text == text;
    s.text.clear();
    if (same) return {std::move(*kept), nullptr};
    kept.reset();
    T v;
    if (auto err = Unmarshal(text, v)) return {T{}, err};
    return {std::move(v), nullptr};
  }

 private:
  struct Slot {
    std::string text;  // the text the record was decoded from
    std::optional<T> value;
  };
  static Slot& slot() {
    thread_local Slot s;
    return s;
  }
};

}  // namespace base::json
