// Packed rows combined 16 bytes (128 pixels) at a step, each operation its
// own loop; the last byte keeps only the width's bits. SSE2 is part of every
// x86-64 processor; where AVX2 is there too, 32 bytes go at a step.
#include "plane_rows.h"

#include <immintrin.h>

#include <cstring>

namespace overlay {

namespace {

enum WideOp { kWideAnd, kWideOr, kWideXor, kWideNot };

// The bulk of a row, 32 bytes at a step; returns where it stopped.
__attribute__((target("avx2"))) size_t WideRow(WideOp op, const BYTE* a, const BYTE* b,
                                               BYTE* out, size_t bytes) {
  size_t i = 0;
  const __m256i ones = _mm256_set1_epi8(char(0xFF));
  for (; i + 32 <= bytes; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    __m256i r;
    switch (op) {
      case kWideAnd: r = _mm256_and_si256(x, y); break;
      case kWideOr: r = _mm256_or_si256(x, y); break;
      case kWideXor: r = _mm256_xor_si256(x, y); break;
      default: r = _mm256_xor_si256(x, ones); break;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
  }
  return i;
}

bool WideRows() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

template <class Wide, class Narrow>
void Each(const BYTE* a, const BYTE* b, BYTE* out, size_t bytes, Wide wide, Narrow narrow,
          WideOp wideOp) {
  size_t i = WideRows() ? WideRow(wideOp, a, b, out, bytes) : 0;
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
           [](BYTE x, BYTE) { return ~x; }, kWideNot);
      break;
    case RowOp::And:
      Each(a, b, out, bytes, [](__m128i x, __m128i y) { return _mm_and_si128(x, y); },
           [](BYTE x, BYTE y) { return x & y; }, kWideAnd);
      break;
    case RowOp::Or:
      Each(a, b, out, bytes, [](__m128i x, __m128i y) { return _mm_or_si128(x, y); },
           [](BYTE x, BYTE y) { return x | y; }, kWideOr);
      break;
    case RowOp::Xor:
      Each(a, b, out, bytes, [](__m128i x, __m128i y) { return _mm_xor_si128(x, y); },
           [](BYTE x, BYTE y) { return x ^ y; }, kWideXor);
      break;
  }
  if (width % 8) out[bytes - 1] = BYTE(out[bytes - 1] & (0xFF00u >> (width % 8)));
}

}  // namespace overlay
