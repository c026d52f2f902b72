// Finding the bytes that end a plain run of a JSON string 16 at a time (SSE2, always there on
// x86-64): a large document's strings are copied or stepped over a run at a time, not a byte at
// a time. Other targets, and the last bytes of a text, take the byte loop.
#pragma once

#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace base::json::blocks {

#if defined(__SSE2__)
inline constexpr size_t kSize = 16;

inline __m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
// 0xFF in each byte equal to c.
inline __m128i Eq(__m128i v, char c) {
  return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
}
// 0xFF in each byte below 0x20.
inline __m128i Control(__m128i v) {
  return _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
}
// 0xFF in each quote, backslash or byte below 0x20: what a JSON string escapes.
inline __m128i Escaped(__m128i v) {
  return _mm_or_si128(Control(v), _mm_or_si128(Eq(v, '"'), Eq(v, '\\')));
}
// Bit k set for each byte k whose top bit is set (a byte mask, or a byte from 0x80).
inline unsigned Bits(__m128i m) {
  return static_cast<unsigned>(_mm_movemask_epi8(m));
}
#endif

// What ends a run besides quotes and backslashes.
enum Stop : unsigned {
  kQuoteOrBackslash = 0,
  kControl = 1,  // bytes below 0x20
  kHigh = 2,     // bytes from 0x80
};

// The position of the first byte from i that is a quote, a backslash or in stops; n if none.
template <unsigned stops>
inline size_t Find(const char* s, size_t i, size_t n) {
#if defined(__SSE2__)
  for (; i + kSize <= n; i += kSize) {
    const __m128i v = Load(s + i);
    __m128i m = _mm_or_si128(Eq(v, '"'), Eq(v, '\\'));
    if constexpr ((stops & kControl) != 0) m = _mm_or_si128(m, Control(v));
    unsigned bits = Bits(m);
    if constexpr ((stops & kHigh) != 0) bits |= Bits(v);
    if (bits != 0) return i + static_cast<size_t>(__builtin_ctz(bits));
  }
#endif
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') return i;
    if ((stops & kControl) != 0 && c < 0x20) return i;
    if ((stops & kHigh) != 0 && c >= 0x80) return i;
  }
  return n;
}

}  // namespace base::json::blocks
