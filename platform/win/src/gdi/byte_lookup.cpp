// A table look-up does not vectorise by itself and runs at about a byte a
// cycle. With AVX2 the table is cut into sixteen rows of sixteen entries,
// each held in a register; a byte shuffle looks 32 pixels up in one row at
// once, and every pixel keeps only the answer of its own row.
#include "gdi/byte_lookup.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define W16_BYTE_LOOKUP_X86 1
#endif

namespace w16::gdi {

void LookUpBytesPlain(const uint8_t* from, uint8_t* to, size_t n, const uint8_t* table) {
  for (size_t i = 0; i < n; ++i) to[i] = table[from[i]];
}

#if defined(W16_BYTE_LOOKUP_X86)
namespace {

// Row k holds entries 16k..16k+15. Subtracting 16k leaves a pixel of row k
// in 0..15; adding 0x70 with saturation then keeps it below 0x80 and lifts
// every other pixel to 0x80 or more, where the shuffle gives 0. So or-ing
// the sixteen shuffles leaves each pixel its own entry.
__attribute__((target("avx2"))) void LookUpBytesAvx2(const uint8_t* from, uint8_t* to, size_t n,
                                                     const uint8_t* table) {
  __m256i rows[16];
  for (int k = 0; k < 16; ++k)
    rows[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * k)));
  const __m256i lift = _mm256_set1_epi8(0x70), next = _mm256_set1_epi8(16);
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    __m256i r = _mm256_shuffle_epi8(rows[0], _mm256_adds_epu8(v, lift));
    for (int k = 1; k < 16; ++k) {
      v = _mm256_sub_epi8(v, next);
      r = _mm256_or_si256(r, _mm256_shuffle_epi8(rows[k], _mm256_adds_epu8(v, lift)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), r);
  }
  LookUpBytesPlain(from + i, to + i, n - i, table);
}

using Lookup = void (*)(const uint8_t*, uint8_t*, size_t, const uint8_t*);

Lookup Widest() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? &LookUpBytesAvx2 : &LookUpBytesPlain;
}

}  // namespace

void LookUpBytes(const uint8_t* from, uint8_t* to, size_t n, const uint8_t* table) {
  static const Lookup lookup = Widest();
  // Short runs (a scrolled line's edge, a narrow window) are not worth the
  // sixteen register loads.
  if (n < 64) return LookUpBytesPlain(from, to, n, table);
  lookup(from, to, n, table);
}
#else
void LookUpBytes(const uint8_t* from, uint8_t* to, size_t n, const uint8_t* table) {
  LookUpBytesPlain(from, to, n, table);
}
#endif

}  // namespace w16::gdi
