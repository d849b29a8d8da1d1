// The row look-up of the pixel passes: to[x] = table[from[x]]. A compiler
// does not vectorise a table look-up, and one load a pixel runs at about a
// pixel a cycle; byte shuffles look up 16 or 32 pixels in sixteen 16-entry
// quarters of the table. The path is chosen once, by what the processor has:
// the 32-pixel shuffles where there is AVX2, else the scalar path. Sixteen
// shuffles, saturations, subtractions and ors for 16 pixels measured more
// than twice as slow as the scalar path, so the SSSE3 path is kept (and
// checked) but not chosen.
#include "pixel_passes.h"

#include <immintrin.h>

#include <cstring>

void MapPixelRowScalar(const BYTE* from, BYTE* to, uint64_t width, const BYTE* table) {
  uint64_t x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t in;
    std::memcpy(&in, from + x, 8);
    // Little-endian: byte i of the word is pixel x + i.
    to[x] = table[in & 0xFF];
    to[x + 1] = table[(in >> 8) & 0xFF];
    to[x + 2] = table[(in >> 16) & 0xFF];
    to[x + 3] = table[(in >> 24) & 0xFF];
    to[x + 4] = table[(in >> 32) & 0xFF];
    to[x + 5] = table[(in >> 40) & 0xFF];
    to[x + 6] = table[(in >> 48) & 0xFF];
    to[x + 7] = table[in >> 56];
  }
  for (; x < width; ++x) to[x] = table[from[x]];
}

// Quarter k holds entries 16k .. 16k + 15. For a pixel v, v - 16k (wrapping)
// lies in 0..15 only for its own quarter; adding 0x70 with saturation puts
// every other difference at 0x80 or above, which the shuffle turns into 0.
// The quarters' results are or-ed together.

__attribute__((target("ssse3"))) void MapPixelRowSsse3(const BYTE* from, BYTE* to, uint64_t width,
                                                       const BYTE* table) {
  __m128i quarter[16];
  for (int k = 0; k < 16; ++k) quarter[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * k));
  const __m128i bias = _mm_set1_epi8(0x70), step = _mm_set1_epi8(16);
  uint64_t x = 0;
  for (; x + 16 <= width; x += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    __m128i r = _mm_setzero_si128();
    for (int k = 0; k < 16; ++k) {
      r = _mm_or_si128(r, _mm_shuffle_epi8(quarter[k], _mm_adds_epu8(v, bias)));
      v = _mm_sub_epi8(v, step);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), r);
  }
  MapPixelRowScalar(from + x, to + x, width - x, table);
}

__attribute__((target("avx2"))) void MapPixelRowAvx2(const BYTE* from, BYTE* to, uint64_t width,
                                                     const BYTE* table) {
  __m256i quarter[16];
  for (int k = 0; k < 16; ++k)
    quarter[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * k)));
  const __m256i bias = _mm256_set1_epi8(0x70), step = _mm256_set1_epi8(16);
  uint64_t x = 0;
  for (; x + 32 <= width; x += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
    __m256i r = _mm256_setzero_si256();
    for (int k = 0; k < 16; ++k) {
      r = _mm256_or_si256(r, _mm256_shuffle_epi8(quarter[k], _mm256_adds_epu8(v, bias)));
      v = _mm256_sub_epi8(v, step);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), r);
  }
  MapPixelRowScalar(from + x, to + x, width - x, table);
}

namespace {

using RowLookup = void (*)(const BYTE*, BYTE*, uint64_t, const BYTE*);

RowLookup Widest() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return &MapPixelRowAvx2;
  return &MapPixelRowScalar;
}

}  // namespace

bool MapPixelRowPathSupported(int path) {
  __builtin_cpu_init();
  return path == 0 || (path == 1 && __builtin_cpu_supports("ssse3")) ||
         (path == 2 && __builtin_cpu_supports("avx2"));
}

void MapPixelRow(const BYTE* from, BYTE* to, uint64_t width, const BYTE* table) {
  static const RowLookup lookup = Widest();
  lookup(from, to, width, table);
}
