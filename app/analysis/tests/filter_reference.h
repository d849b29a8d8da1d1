// The binary filters as defined, for the kernels' tests and benchmarks:
// byte rows (one byte a pixel, as the overlay row calls give them), the
// 512-entry tables and whole-plane sub-passes; and the kernels' job for the
// same filter.
#ifndef PEXAL_ANALYSIS_TESTS_FILTER_REFERENCE_H
#define PEXAL_ANALYSIS_TESTS_FILTER_REFERENCE_H

#include "binary_filter.h"
#include "filter_kernels.h"

#include <vector>

namespace filter_reference {

using overlay::FilterJob;
using overlay::FilterRule;
using overlay::PackedPlane;

struct Plane {
  LONG width, height;
  size_t stride;
  std::vector<BYTE> bytes;
  Plane(LONG w, LONG h) : width(w), height(h), stride(size_t((w + 31) / 32) * 4), bytes(stride * size_t(h)) {}
  PackedPlane packed() { return PackedPlane{bytes.data(), stride, width, height}; }
  BYTE* row(LONG y) { return bytes.data() + size_t(y) * stride; }
};

// A row as bytes 0 or 1, and written back with the bits past the width 0
// and the padding untouched: what the overlay row calls do.
inline std::vector<BYTE> Unpack(Plane& p, LONG y) {
  std::vector<BYTE> out(size_t(p.width));
  for (LONG x = 0; x < p.width; ++x) out[size_t(x)] = (p.row(y)[x / 8] >> (7 - x % 8)) & 1;
  return out;
}
inline void Pack(Plane& p, LONG y, const std::vector<BYTE>& in) {
  for (LONG x = 0; x < p.width; x += 8) {
    BYTE b = 0;
    for (LONG k = 0; k < 8 && x + k < p.width; ++k)
      if (in[size_t(x + k)]) b = BYTE(b | (0x80 >> k));
    p.row(y)[x / 8] = b;
  }
}

inline int Code(const std::vector<BYTE>& below, const std::vector<BYTE>& centre,
                const std::vector<BYTE>& above, LONG x) {
  auto at = [](const std::vector<BYTE>& r, LONG i) { return r[size_t(i)] != 0 ? 1 : 0; };
  return at(below, x - 1) | at(below, x) << 1 | at(below, x + 1) << 2 | at(centre, x + 1) << 3 |
         at(above, x + 1) << 4 | at(above, x) << 5 | at(above, x - 1) << 6 |
         at(centre, x - 1) << 7 | at(centre, x) << 8;
}

// How the dialog's ten filters run: their rules, passes and kind.
struct Filter {
  bool dilation, subfield, preserve, keepResidues, onePass;
  int a, b;
};
inline Filter FilterOf(int filter, int edgeSpeed) {
  switch (filter) {
    case 0: return {false, false, false, false, false, edgeSpeed + 2, 3};
    case 1: return {false, true, false, true, false, 6, 3};
    case 2: return {false, false, false, false, false, 7, 8};
    case 3: return {false, false, true, false, false, 5, 3};
    case 4: return {true, false, false, false, false, edgeSpeed + 2, 8};
    case 5: return {true, false, false, false, false, 7, 8};
    case 6: return {true, true, false, false, false, 6, 3};
    case 7: return {true, false, true, false, false, 5, 3};
    case 8: return {false, false, false, false, true, 0, 0};
    default: return {false, false, false, false, true, 9, 0};
  }
}

inline void Table(const Filter& f, int a, BYTE table[512]) {
  if (f.dilation)
    overlay::DilationTable(a, f.b, table);
  else
    overlay::ErosionTable(a, f.b, f.keepResidues, table);
}

inline int Passes(const Filter& f, int iterations) { return f.onePass ? 1 : iterations; }

// The filter as defined, on byte rows: source into destination (the same
// plane when `inPlace`).
inline void Reference(const Filter& f, int iterations, Plane& source, Plane& dest) {
  const LONG W = dest.width, H = dest.height;
  static const int kPreserveLimits[6] = {5, 6, 6, 7, 6, 6};
  for (int p = 0; p < Passes(f, iterations); ++p) {
    if (H < 5) continue;
    Plane& in = p == 0 ? source : dest;
    BYTE table[512];
    Table(f, f.preserve ? kPreserveLimits[p % 6] : f.a, table);
    std::vector<std::vector<BYTE>> rows;
    for (LONG y = 0; y < H; ++y) rows.push_back(Unpack(in, y));
    if (!f.subfield) {
      for (LONG y = 2; y <= H - 3; ++y) {
        std::vector<BYTE> out = rows[size_t(y)];
        for (LONG x = 2; x <= W - 3; ++x)
          out[size_t(x)] = table[Code(rows[size_t(y - 1)], rows[size_t(y)], rows[size_t(y + 1)], x)] & 1;
        Pack(dest, y, out);
      }
      continue;
    }
    static const int kEven[4] = {3, 2, 0, 1}, kOdd[4] = {1, 0, 2, 3};
    for (int k = 1; k <= 4; ++k)
      for (LONG y = 2; y <= H - 3; ++y) {
        const int residue = y % 2 == 0 ? kEven[k - 1] : kOdd[k - 1];
        for (LONG x = 2; x <= W - 3; ++x)
          if (x % 4 == residue)
            rows[size_t(y)][size_t(x)] =
                table[Code(rows[size_t(y - 1)], rows[size_t(y)], rows[size_t(y + 1)], x)] & 1;
      }
    for (LONG y = 2; y <= H - 3; ++y) Pack(dest, y, rows[size_t(y)]);
  }
}

// The kernels' job for the same filter, with its work area.
struct KernelRun {
  FilterRule rules[6];
  FilterJob job;
  std::vector<uint64_t> work;
  KernelRun(const Filter& f, int iterations, Plane& source, Plane& dest) {
    static const int kPreserveLimits[6] = {5, 6, 6, 7, 6, 6};
    for (int i = 0; i < 6; ++i)
      rules[i] = FilterRule{f.dilation, f.preserve ? kPreserveLimits[i] : f.a, f.b,
                            f.keepResidues};
    job = FilterJob{source.packed(), dest.packed(), rules, f.preserve ? 6 : 1,
                    Passes(f, iterations), f.subfield};
    work.resize(overlay::FilterWorkWords(dest.width, dest.height, f.subfield));
  }
  bool Run(overlay::FilterProgress* progress = nullptr) {
    return overlay::RunFilterJob(job, work.data(), progress);
  }
};

}  // namespace filter_reference

#endif  // PEXAL_ANALYSIS_TESTS_FILTER_REFERENCE_H
