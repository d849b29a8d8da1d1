// The threshold row kernel: each byte of an image row tested against a
// 256-bit value set. The scalar table is the definition; the vector forms
// look up 16 or 32 bytes at a step with byte shuffles.
#include <immintrin.h>

#include "threshold.h"

namespace overlay {

// Turns each input byte into 1 or 0 by its membership in a 256-bit set. The ThresholdKernel
// constructor settles on a form and expands the set into a byte table, then derives the nibble
// tables from it; the call operator hands the row to the chosen form. Each vector form takes whole
// blocks and passes the remainder down, Avx2 to Ssse3 to Scalar, so the forms must agree on the
// output byte for every value.
struct KernelForms {
  static void Scalar(const ThresholdKernel& k, const BYTE* in, BYTE* out, size_t n) {
    for (size_t x = 0; x < n; ++x) out[x] = k.table_[in[x]];
  }

  __attribute__((target("ssse3"))) static void Ssse3(const ThresholdKernel& k, const BYTE* in,
                                                     BYTE* out, size_t n) {
    // These loads need 16-byte aligned tables, while rows may start at any address.
    const __m128i lowHalf = _mm_load_si128(reinterpret_cast<const __m128i*>(k.lowHalf_));
    const __m128i highHalf = _mm_load_si128(reinterpret_cast<const __m128i*>(k.highHalf_));
    const __m128i lowBit = _mm_load_si128(reinterpret_cast<const __m128i*>(k.lowBit_));
    const __m128i highBit = _mm_load_si128(reinterpret_cast<const __m128i*>(k.highBit_));
    const __m128i nibble = _mm_set1_epi8(0x0F), one = _mm_set1_epi8(1);
    size_t x = 0;
    for (; x + 16 <= n; x += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
      const __m128i lo = _mm_and_si128(v, nibble);
      // The shift works on 16-bit lanes and drags bits in from the neighbouring byte; the mask
      // removes them.
      const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
      // For 0x53, lo is 3 and hi is 5: lowHalf_[3] is tested against lowBit_[5], 0x20, while
      // highBit_[5] is 0 and leaves b empty.
      const __m128i a =
          _mm_and_si128(_mm_shuffle_epi8(lowHalf, lo), _mm_shuffle_epi8(lowBit, hi));
      const __m128i b =
          _mm_and_si128(_mm_shuffle_epi8(highHalf, lo), _mm_shuffle_epi8(highBit, hi));
      // A hit is a single bit such as 0x20; the minimum with 1 makes it the 1 that table_ holds.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                       _mm_min_epu8(_mm_or_si128(a, b), one));
    }
    Scalar(k, in + x, out + x, n - x);
  }

  __attribute__((target("avx2"))) static void Avx2(const ThresholdKernel& k, const BYTE* in,
                                                   BYTE* out, size_t n) {
    // The 256-bit shuffle looks up within each 16-byte lane, hence the tables repeated in both
    // halves.
    const __m256i lowHalf = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.lowHalf_));
    const __m256i highHalf = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.highHalf_));
    const __m256i lowBit = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.lowBit_));
    const __m256i highBit = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.highBit_));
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
    // Of at most 31 bytes left, Ssse3 takes 16 if it can and Scalar the rest.
    Ssse3(k, in + x, out + x, n - x);
  }
};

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

ThresholdKernel::ThresholdKernel(const DWORD valueSet[8], RowForm form) : form_(form) {
  // Only Best is resolved against the processor; a form named outright is kept, so its caller must
  // know it is available.
  if (form_ == RowForm::Best)
    form_ = RowFormAvailable(RowForm::Avx2)    ? RowForm::Avx2
            : RowFormAvailable(RowForm::Ssse3) ? RowForm::Ssse3
                                               : RowForm::Scalar;
  // Value 70 is bit 6 of valueSet[2].
  for (int v = 0; v < 256; ++v) table_[v] = BYTE((valueSet[v >> 5] >> (v & 31)) & 1u);
  for (int l = 0; l < 16; ++l) {
    BYTE a = 0, b = 0;
    for (int h = 0; h < 16; ++h) {
      if (!table_[h << 4 | l]) continue;
      // Value 0xA3 has l = 3 and h = 10, so it sets bit 2 of highHalf_[3].
      if (h < 8)
        a = BYTE(a | (1 << h));
      else
        b = BYTE(b | (1 << (h - 8)));
    }
    lowHalf_[l] = lowHalf_[l + 16] = a;
    highHalf_[l] = highHalf_[l + 16] = b;
  }
  for (int h = 0; h < 16; ++h) {
    lowBit_[h] = lowBit_[h + 16] = BYTE(h < 8 ? 1 << h : 0);
    highBit_[h] = highBit_[h + 16] = BYTE(h >= 8 ? 1 << (h - 8) : 0);
  }
}

void ThresholdKernel::operator()(const BYTE* in, BYTE* out, size_t n) const {
  switch (form_) {
    case RowForm::Avx2:
      KernelForms::Avx2(*this, in, out, n);
      break;
    case RowForm::Ssse3:
      KernelForms::Ssse3(*this, in, out, n);
      break;
    default:
      KernelForms::Scalar(*this, in, out, n);
  }
}

// The tables are rebuilt on each call; for many rows with one set, keep a ThresholdKernel.
void ThresholdRow(const BYTE* in, BYTE* out, size_t n, const DWORD valueSet[8], RowForm form) {
  ThresholdKernel(valueSet, form)(in, out, n);
}

}  // namespace overlay
