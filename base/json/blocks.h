// Finding the bytes that end a plain run of a JSON string 16 at a time (SSE2, always there on
// x86-64): a large document's strings are checked, copied or stepped over a run at a time, not
// a byte at a time. Other targets, and the last bytes of a text, take the byte loop.
#pragma once

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace base::json::blocks {

// What ends a run besides quotes and backslashes.
enum Stop : unsigned {
  kQuoteOrBackslash = 0,
  kControl = 1,  // bytes below 0x20
  kHigh = 2,     // bytes from 0x80
};

template <unsigned stops>
inline bool IsStop(unsigned char c) {
  return c == '"' || c == '\\' || ((stops & kControl) != 0 && c < 0x20) ||
         ((stops & kHigh) != 0 && c >= 0x80);
}

inline constexpr size_t kSize = 16;   // a block
inline constexpr size_t kChunk = 64;  // four

#if defined(__SSE2__)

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
// Bit k set for each byte k whose top bit is set (a byte mask, or a byte from 0x80).
inline unsigned Bits(__m128i m) {
  return static_cast<unsigned>(_mm_movemask_epi8(m));
}
// Bit k set for each byte k of v that IsStop.
template <unsigned stops>
inline unsigned StopBits(__m128i v) {
  __m128i m = _mm_or_si128(Eq(v, '"'), Eq(v, '\\'));
  if constexpr ((stops & kControl) != 0) m = _mm_or_si128(m, Control(v));
  unsigned bits = Bits(m);
  if constexpr ((stops & kHigh) != 0) bits |= Bits(v);
  return bits;
}

// The bytes of 64 at p that matter in a string, bit k for byte k.
struct Chunk {
  uint64_t backslash;
  uint64_t quote;
  uint64_t control;  // below 0x20
  uint64_t high;     // from 0x80
  uint64_t letter;   // what may follow a backslash but a u: " \ / b f n r t
};
inline Chunk Masks(const char* p) {
  Chunk c{};
  for (unsigned k = 0; k < 4; ++k) {
    const __m128i v = Load(p + 16 * k);
    const __m128i q = Eq(v, '"');
    const __m128i b = Eq(v, '\\');
    const __m128i letter = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(q, b), _mm_or_si128(Eq(v, '/'), Eq(v, 'b'))),
        _mm_or_si128(_mm_or_si128(Eq(v, 'f'), Eq(v, 'n')), _mm_or_si128(Eq(v, 'r'), Eq(v, 't'))));
    const unsigned shift = 16 * k;
    c.backslash |= uint64_t(Bits(b)) << shift;
    c.quote |= uint64_t(Bits(q)) << shift;
    c.control |= uint64_t(Bits(Control(v))) << shift;
    c.high |= uint64_t(Bits(v)) << shift;
    c.letter |= uint64_t(Bits(letter)) << shift;
  }
  return c;
}

// Copies [from, to) to w 16 bytes at a time (the first 16 however few there are: a run
// between escapes is mostly shorter): reads up to 16 bytes past to and writes up to 16 past
// w's end. Returns w's end.
inline char* CopyBlocks(const char* s, size_t from, size_t to, char* w) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(w), Load(s + from));
  for (size_t k = kSize; k < to - from; k += kSize) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + k), Load(s + from + k));
  }
  return w + (to - from);
}
#endif

// The position of the first byte from i that IsStop; n if none.
template <unsigned stops>
inline size_t Find(const char* s, size_t i, size_t n) {
#if defined(__SSE2__)
  for (; i + kSize <= n; i += kSize) {
    if (const unsigned bits = StopBits<stops>(Load(s + i))) {
      return i + static_cast<size_t>(__builtin_ctz(bits));
    }
  }
#endif
  while (i < n && !IsStop<stops>(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// Copies the bytes from i up to the first that IsStop before end to w (which has room for
// end - i bytes) and returns that byte's position, end if none; w is moved past the copy. Each
// block is stored whole and w advanced to its first such byte.
template <unsigned stops>
inline size_t CopyRun(const char* s, size_t i, size_t end, char*& w) {
#if defined(__SSE2__)
  for (; i + kSize <= end; i += kSize, w += kSize) {
    const __m128i v = Load(s + i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
    if (const unsigned bits = StopBits<stops>(v)) {
      const auto at = static_cast<size_t>(__builtin_ctz(bits));
      w += at;
      return i + at;
    }
  }
#endif
  for (; i < end && !IsStop<stops>(static_cast<unsigned char>(s[i])); ++i) *w++ = s[i];
  return i;
}

}  // namespace base::json::blocks
