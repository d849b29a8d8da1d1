// The binary filters' passes on packed rows. Each row is copied into 64-bit
// words in its stored bit order, between two zero guard words, and its left
// and right neighbours are shifted once beside it; the rule is then
// evaluated for 64 pixels (256 with AVX2) at once and merged under the
// column mask, and the words go back as they are. The default build has no
// -march: the AVX2 form is compiled for that target alone and chosen when
// the processor has it.
#include "filter_kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace overlay {

namespace word {
using Vec = uint64_t;
constexpr size_t kLanes = 1;
inline Vec Load(const uint64_t* p) { return *p; }
inline Vec LoadBytes(const BYTE* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store(uint64_t* p, Vec v) { *p = v; }
inline Vec Splat(uint64_t v) { return v; }
#include "filter_kernel_body.inc"
}  // namespace word

#pragma GCC push_options
#pragma GCC target("avx2")
namespace wide {
typedef uint64_t Vec __attribute__((vector_size(32)));
constexpr size_t kLanes = 4;
inline Vec Load(const uint64_t* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline Vec LoadBytes(const BYTE* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store(uint64_t* p, Vec v) { std::memcpy(p, &v, sizeof v); }
inline Vec Splat(uint64_t v) { return Vec{v, v, v, v}; }
#include "filter_kernel_body.inc"

void EvaluateRow(const FilterRule& rule, const uint64_t* below, const uint64_t* centre,
                 const uint64_t* above, size_t stride, const uint64_t* mask, uint64_t pattern,
                 uint64_t* out, size_t words) {
  // Four words at a step as far as whole steps go; the rest one at a time.
  const size_t end = 1 + (words / kLanes) * kLanes;
  EvaluateWords(rule, below, centre, above, stride, mask, pattern, out, 1, end);
  word::EvaluateWords(rule, below, centre, above, stride, mask, pattern, out, end, words + 1);
}

void ShiftWords(const uint64_t* row, uint64_t* left, uint64_t* right, size_t words) {
  ShiftRow(row, left, right, words);
}

}  // namespace wide
#pragma GCC pop_options

namespace {

using RowEvaluator = void (*)(const FilterRule&, const uint64_t*, const uint64_t*,
                              const uint64_t*, size_t, const uint64_t*, uint64_t, uint64_t*,
                              size_t);

void EvaluateWordRow(const FilterRule& rule, const uint64_t* below, const uint64_t* centre,
                     const uint64_t* above, size_t stride, const uint64_t* mask,
                     uint64_t pattern, uint64_t* out, size_t words) {
  word::EvaluateWords(rule, below, centre, above, stride, mask, pattern, out, 1, words + 1);
}

KernelForm g_form = KernelForm::Best;

bool Wide() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return g_form == KernelForm::Best && avx2;
}

RowEvaluator Evaluator() { return Wide() ? &wide::EvaluateRow : &EvaluateWordRow; }

size_t RowWords(LONG width) { return size_t((std::max<LONG>(width, 1) + 63) / 64); }

// A row's left and right neighbours beside it in the work area.
void ShiftRow(uint64_t* row, size_t stride, LONG width) {
  const size_t words = RowWords(width);
  if (Wide())
    wide::ShiftWords(row, row + stride, row + 2 * stride, words);
  else
    word::ShiftRow(row, row + stride, row + 2 * stride, words);
}

// The last byte's pixels within the width, or all eight.
BYTE LastByteMask(LONG width) { return width % 8 ? BYTE(0xFF << (8 - width % 8)) : BYTE(0xFF); }

// A stored row into words [1, words] and its neighbours beside it; the
// guards, the bits past the width and the bytes after the row are zero.
void LoadRow(const BYTE* row, LONG width, uint64_t* buffer, size_t stride) {
  const size_t words = RowWords(width), bytes = size_t((width + 7) / 8);
  buffer[0] = buffer[words] = buffer[words + 1] = 0;
  BYTE* out = reinterpret_cast<BYTE*>(buffer + 1);
  if (bytes) {
    std::memcpy(out, row, bytes);
    out[bytes - 1] &= LastByteMask(width);
  }
  ShiftRow(buffer, stride, width);
}

// Words [1, words] back into a stored row: its width's pixels, the bits past
// the width in the last byte 0, nothing after that byte.
void StoreRow(const uint64_t* buffer, LONG width, BYTE* row) {
  const size_t bytes = size_t((width + 7) / 8);
  if (!bytes) return;
  std::memcpy(row, buffer + 1, bytes);
  row[bytes - 1] &= LastByteMask(width);
}

// Pixels 2 to width - 3, the ones a filter decides.
void BuildColumnMask(LONG width, uint64_t* mask) {
  const size_t words = RowWords(width);
  std::fill(mask, mask + words + 2, 0);
  BYTE* bits = reinterpret_cast<BYTE*>(mask + 1);
  for (LONG x = 2; x <= width - 3; ++x) bits[x / 8] |= BYTE(0x80 >> (x % 8));
}

BYTE* RowOf(const PackedPlane& p, LONG y) { return p.bits + size_t(y) * p.stride; }

// Sub-pass k (1 to 4) takes the pixels whose x mod 4 is this residue, by the
// parity of the image row: no two of them are neighbours.
int SubfieldResidue(int subPass, LONG row) {
  static const int kEven[4] = {3, 2, 0, 1}, kOdd[4] = {1, 0, 2, 3};
  return row % 2 == 0 ? kEven[subPass - 1] : kOdd[subPass - 1];
}

// A row of the work area: the row, its left and its right neighbours.
constexpr size_t kRowParts = 3;

bool RunSweep(const FilterJob& job, uint64_t* work, FilterProgress* progress) {
  const LONG W = job.dest.width, H = job.dest.height;
  const size_t words = RowWords(W), stride = words + 2;
  uint64_t *below = work, *centre = below + kRowParts * stride;
  uint64_t* above = centre + kRowParts * stride;
  uint64_t* out = above + kRowParts * stride;
  uint64_t* mask = out + stride;
  BuildColumnMask(W, mask);
  out[0] = out[words + 1] = 0;
  const RowEvaluator evaluate = Evaluator();
  for (int p = 0; p < job.passes; ++p) {
    if (progress) progress->Pass(p, job.passes);
    if (H < 5) continue;
    const FilterRule& rule = job.rules[p % job.ruleCount];
    const PackedPlane& in = p == 0 ? job.source : job.dest;
    LoadRow(RowOf(in, 1), W, below, stride);
    LoadRow(RowOf(in, 2), W, centre, stride);
    LoadRow(RowOf(in, 3), W, above, stride);
    for (LONG y = 2; y <= H - 3; ++y) {
      if (y % 10 == 0 && progress && progress->Row(y, H - 1)) return false;
      evaluate(rule, below, centre, above, stride, mask, ~0ULL, out, words);
      // In place the row is written only after the window holds the rows
      // it decides: each row of the pass comes from the plane before it.
      StoreRow(out, W, RowOf(job.dest, y));
      uint64_t* oldBelow = below;
      below = centre;
      centre = above;
      above = oldBelow;
      if (y + 2 < H) LoadRow(RowOf(in, y + 2), W, above, stride);
    }
  }
  return true;
}

}  // namespace

// The sub-passes' work area: the plane's rows as words, one row for the
// result, the column mask.
void FilterSubfieldWords(const FilterRule& rule, uint64_t* work, LONG width, LONG height,
                         LONG row, LONG index, int subPass) {
  const size_t words = RowWords(width), stride = words + 2, step = kRowParts * stride;
  uint64_t* plane = work;
  const uint64_t* mask = plane + size_t(height) * step + stride;
  uint64_t* centre = plane + size_t(index) * step;
  const uint64_t pattern = 0x8888888888888888ULL >> SubfieldResidue(subPass, row);
  // Written over the row itself: each word is decided from that word of
  // the row and its neighbours, which are held apart.
  Evaluator()(rule, centre - step, centre, centre + step, stride, mask, pattern, centre, words);
  // The next sub-pass sees this row's new neighbours.
  ShiftRow(centre, stride, width);
}

namespace {

bool RunSubfield(const FilterJob& job, uint64_t* work, FilterProgress* progress) {
  const LONG W = job.dest.width, H = job.dest.height;
  const size_t words = RowWords(W), stride = words + 2, step = kRowParts * stride;
  uint64_t* plane = work;
  uint64_t* out = plane + size_t(H) * step;
  uint64_t* mask = out + stride;
  BuildColumnMask(W, mask);
  out[0] = out[words + 1] = 0;
  const FilterRule& rule = job.rules[0];
  for (int it = 0; it < job.passes; ++it) {
    if (progress) progress->Pass(it, job.passes);
    if (H < 5) continue;
    const PackedPlane& in = it == 0 ? job.source : job.dest;
    for (LONG y = 0; y < H; ++y) LoadRow(RowOf(in, y), W, plane + size_t(y) * step, stride);
    // Sub-pass k runs k - 1 rows behind the first: each row it decides has
    // its neighbours' rows through the earlier sub-passes already.
    for (LONG y = 2; y <= H; ++y) {
      if (y <= H - 3 && y % 10 == 0 && progress && progress->Row(y, H)) return false;
      for (int k = 1; k <= 4; ++k) {
        const LONG r = y - (k - 1);
        if (r >= 2 && r <= H - 3) FilterSubfieldWords(rule, work, W, H, r, r, k);
      }
    }
    for (LONG y = 2; y <= H - 3; ++y) StoreRow(plane + size_t(y) * step, W, RowOf(job.dest, y));
  }
  return true;
}

}  // namespace

size_t FilterWorkWords(LONG width, LONG height, bool subfield) {
  const size_t stride = RowWords(width) + 2;
  return subfield ? (size_t(std::max<LONG>(height, 1)) * kRowParts + 2) * stride
                  : (3 * kRowParts + 2) * stride;
}

bool RunFilterJob(const FilterJob& job, uint64_t* work, FilterProgress* progress) {
  return job.subfield ? RunSubfield(job, work, progress) : RunSweep(job, work, progress);
}

void SetFilterKernelForm(KernelForm form) { g_form = form; }

bool WideFilterKernel() { return Evaluator() == &wide::EvaluateRow; }

}  // namespace overlay
