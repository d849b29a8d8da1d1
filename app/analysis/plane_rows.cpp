// Packed rows combined 16 bytes (128 pixels) at a step, each operation its
// own loop; the last byte keeps only the width's bits. SSE2 is part of every
// x86-64 processor, so no form needs choosing.
#include "plane_rows.h"

#include <emmintrin.h>

#include <cstring>

namespace overlay {

namespace {

template <class Wide, class Narrow>
void Each(const BYTE* a, const BYTE* b, BYTE* out, size_t bytes, Wide wide, Narrow narrow) {
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), wide(x, y));
  }
  for (; i < bytes; ++i) out[i] = BYTE(narrow(a[i], b[i]));
}

}  // namespace

void CombineRow(RowOp op, const BYTE* a, const BYTE* b, BYTE* out, LONG width) {
  if (width <= 0) return;
  const size_t bytes = size_t((width + 7) / 8);
  switch (op) {
    case RowOp::Copy:
      if (out != a) std::memmove(out, a, bytes);
      break;
    case RowOp::Not:
      Each(a, a, out, bytes,
           [](__m128i x, __m128i) { return _mm_xor_si128(x, _mm_set1_epi8(char(0xFF))); },
           [](BYTE x, BYTE) { return ~x; });
      break;
    case RowOp::And:
      Each(a, b, out, bytes, [](__m128i x, __m128i y) { return _mm_and_si128(x, y); },
           [](BYTE x, BYTE y) { return x & y; });
      break;
    case RowOp::Or:
      Each(a, b, out, bytes, [](__m128i x, __m128i y) { return _mm_or_si128(x, y); },
           [](BYTE x, BYTE y) { return x | y; });
      break;
    case RowOp::Xor:
      Each(a, b, out, bytes, [](__m128i x, __m128i y) { return _mm_xor_si128(x, y); },
           [](BYTE x, BYTE y) { return x ^ y; });
      break;
  }
  if (width % 8) out[bytes - 1] = BYTE(out[bytes - 1] & (0xFF00u >> (width % 8)));
}

}  // namespace overlay
