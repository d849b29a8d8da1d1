// The threshold row kernel: each byte of an image row tested against a
// 256-bit value set. The scalar loop is the definition; the vector forms
// look up 16 or 32 bytes at a step with byte shuffles.
#include <immintrin.h>

#include "threshold.h"

namespace overlay {
namespace {

void RowScalar(const BYTE* in, BYTE* out, size_t n, const DWORD valueSet[8]) {
  BYTE table[256];
  for (int v = 0; v < 256; ++v) table[v] = BYTE((valueSet[v >> 5] >> (v & 31)) & 1u);
  for (size_t x = 0; x < n; ++x) out[x] = table[in[x]];
}

// The set as shuffle tables: for each low nibble l, the bits of the high
// nibbles 0 to 7 (lowHalf) and 8 to 15 (highHalf) of the values (h << 4 | l)
// in the set; and the bit of each high nibble within its half.
struct NibbleTables {
  alignas(32) BYTE lowHalf[32];
  alignas(32) BYTE highHalf[32];
  alignas(32) BYTE lowBit[32];
  alignas(32) BYTE highBit[32];
  explicit NibbleTables(const DWORD valueSet[8]) {
    for (int l = 0; l < 16; ++l) {
      BYTE a = 0, b = 0;
      for (int h = 0; h < 16; ++h) {
        const int v = h << 4 | l;
        if (!((valueSet[v >> 5] >> (v & 31)) & 1u)) continue;
        if (h < 8)
          a = BYTE(a | (1 << h));
        else
          b = BYTE(b | (1 << (h - 8)));
      }
      lowHalf[l] = lowHalf[l + 16] = a;
      highHalf[l] = highHalf[l + 16] = b;
    }
    for (int h = 0; h < 16; ++h) {
      lowBit[h] = lowBit[h + 16] = BYTE(h < 8 ? 1 << h : 0);
      highBit[h] = highBit[h + 16] = BYTE(h >= 8 ? 1 << (h - 8) : 0);
    }
  }
};

__attribute__((target("ssse3"))) void RowSsse3(const BYTE* in, BYTE* out, size_t n,
                                               const DWORD valueSet[8]) {
  const NibbleTables t(valueSet);
  const __m128i lowHalf = _mm_load_si128(reinterpret_cast<const __m128i*>(t.lowHalf));
  const __m128i highHalf = _mm_load_si128(reinterpret_cast<const __m128i*>(t.highHalf));
  const __m128i lowBit = _mm_load_si128(reinterpret_cast<const __m128i*>(t.lowBit));
  const __m128i highBit = _mm_load_si128(reinterpret_cast<const __m128i*>(t.highBit));
  const __m128i nibble = _mm_set1_epi8(0x0F), one = _mm_set1_epi8(1);
  size_t x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i lo = _mm_and_si128(v, nibble);
    const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
    const __m128i a = _mm_and_si128(_mm_shuffle_epi8(lowHalf, lo), _mm_shuffle_epi8(lowBit, hi));
    const __m128i b =
        _mm_and_si128(_mm_shuffle_epi8(highHalf, lo), _mm_shuffle_epi8(highBit, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_min_epu8(_mm_or_si128(a, b), one));
  }
  RowScalar(in + x, out + x, n - x, valueSet);
}

__attribute__((target("avx2"))) void RowAvx2(const BYTE* in, BYTE* out, size_t n,
                                             const DWORD valueSet[8]) {
  const NibbleTables t(valueSet);
  const __m256i lowHalf = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.lowHalf));
  const __m256i highHalf = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.highHalf));
  const __m256i lowBit = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.lowBit));
  const __m256i highBit = _mm256_load_si256(reinterpret_cast<const __m256i*>(t.highBit));
  const __m256i nibble = _mm256_set1_epi8(0x0F), one = _mm256_set1_epi8(1);
  size_t x = 0;
  for (; x + 32 <= n; x += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
    const __m256i lo = _mm256_and_si256(v, nibble);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
    const __m256i a =
        _mm256_and_si256(_mm256_shuffle_epi8(lowHalf, lo), _mm256_shuffle_epi8(lowBit, hi));
    const __m256i b =
        _mm256_and_si256(_mm256_shuffle_epi8(highHalf, lo), _mm256_shuffle_epi8(highBit, hi));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_min_epu8(_mm256_or_si256(a, b), one));
  }
  RowSsse3(in + x, out + x, n - x, valueSet);
}

}  // namespace

bool RowFormAvailable(RowForm form) {
  switch (form) {
    case RowForm::Avx2:
      return __builtin_cpu_supports("avx2");
    case RowForm::Ssse3:
      return __builtin_cpu_supports("ssse3");
    default:
      return true;
  }
}

void ThresholdRow(const BYTE* in, BYTE* out, size_t n, const DWORD valueSet[8], RowForm form) {
  if (form == RowForm::Best)
    form = RowFormAvailable(RowForm::Avx2)    ? RowForm::Avx2
           : RowFormAvailable(RowForm::Ssse3) ? RowForm::Ssse3
                                              : RowForm::Scalar;
  switch (form) {
    case RowForm::Avx2:
      RowAvx2(in, out, n, valueSet);
      break;
    case RowForm::Ssse3:
      RowSsse3(in, out, n, valueSet);
      break;
    default:
      RowScalar(in, out, n, valueSet);
  }
}

}  // namespace overlay
