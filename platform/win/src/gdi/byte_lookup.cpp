// A table look-up does not vectorise by itself and runs at about a byte a
// cycle. With AVX2 the table is cut into sixteen rows of sixteen entries,
// each held in a register; a byte shuffle looks 32 pixels up in one row at
// once, and every pixel keeps only the answer of its own row. Blocks whose
// pixels all lie in the table's shifted range take one add instead.
#include "gdi/byte_lookup.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define W16_BYTE_LOOKUP_X86 1
#endif

namespace w16::gdi {

void LookUpBytesPlain(const uint8_t* from, uint8_t* to, size_t n, const uint8_t* table) {
  for (size_t i = 0; i < n; ++i) to[i] = table[from[i]];
}

namespace {

// Below this many shifted entries the range test costs more than it saves.
constexpr int kShortestShiftedRange = 16;

#if defined(W16_BYTE_LOOKUP_X86)
// Row k holds entries 16k..16k+15. Subtracting 16k leaves a pixel of row k
// in 0..15; adding 0x70 with saturation then keeps it below 0x80 and lifts
// every other pixel to 0x80 or more, where the shuffle gives 0. So or-ing
// the sixteen shuffles leaves each pixel its own entry.
__attribute__((target("avx2"))) void LookUpAvx2(const uint8_t* from, uint8_t* to, size_t n,
                                                const uint8_t* table, int shiftedStart, int shiftedEnd,
                                                uint8_t shift) {
  __m256i rows[16];
  for (int k = 0; k < 16; ++k)
    rows[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * k)));
  const __m256i lift = _mm256_set1_epi8(0x70), next = _mm256_set1_epi8(16);
  const bool shifted = shiftedEnd - shiftedStart >= kShortestShiftedRange;
  // start <= v < end: v - start (wrapping) is at most end - start - 1,
  // that is min(v - start, end - start - 1) == v - start.
  const __m256i start = _mm256_set1_epi8(char(shiftedStart));
  const __m256i top = _mm256_set1_epi8(char(shifted ? shiftedEnd - shiftedStart - 1 : 0));
  const __m256i add = _mm256_set1_epi8(char(shift));
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i offset = _mm256_sub_epi8(v, start);
    if (shifted && _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(offset, top), offset)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_add_epi8(v, add));
      continue;
    }
    __m256i r = _mm256_shuffle_epi8(rows[0], _mm256_adds_epu8(v, lift));
    for (int k = 1; k < 16; ++k) {
      v = _mm256_sub_epi8(v, next);
      r = _mm256_or_si256(r, _mm256_shuffle_epi8(rows[k], _mm256_adds_epu8(v, lift)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), r);
  }
  LookUpBytesPlain(from + i, to + i, n - i, table);
}

bool HaveAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

}  // namespace

ByteLookup::ByteLookup(const uint8_t* table) {
  std::memcpy(table_, table, sizeof table_);
  // The longest run of indices that all move by the same amount.
  for (int v = 0; v < 256;) {
    const uint8_t d = uint8_t(table_[v] - v);
    int end = v + 1;
    while (end < 256 && uint8_t(table_[end] - end) == d) ++end;
    if (end - v > shiftedEnd_ - shiftedStart_) shiftedStart_ = v, shiftedEnd_ = end, shift_ = d;
    v = end;
  }
}

void ByteLookup::operator()(const uint8_t* from, uint8_t* to, size_t n) const {
#if defined(W16_BYTE_LOOKUP_X86)
  static const bool avx2 = HaveAvx2();
  // Short runs (a scrolled line's edge, a narrow window) are not worth the
  // sixteen register loads.
  if (avx2 && n >= 64) return LookUpAvx2(from, to, n, table_, shiftedStart_, shiftedEnd_, shift_);
#endif
  LookUpBytesPlain(from, to, n, table_);
}

}  // namespace w16::gdi
