// The binary filters' passes over packed one-bit planes, 64 or 256 pixels at
// a step: each pixel's neighbourhood rule evaluated bit-sliced on whole
// words. Plain functions without platform calls, for the runners, the tests
// and the benchmarks.
#ifndef PEXAL_ANALYSIS_FILTER_KERNELS_H
#define PEXAL_ANALYSIS_FILTER_KERNELS_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace overlay {

// A plane as stored: rows from the bottom, `stride` bytes apart, eight
// pixels a byte with the leftmost in the high bit.
struct PackedPlane {
  BYTE* bits;
  size_t stride;
  LONG width, height;
};

// The rule of one pass, the one its table was built from. Erosion clears a
// set pixel whose set neighbours n <= neighbourLimit and whose transitions
// around the ring t <= transitionLimit (a lone pixel stays under
// keepResidues); dilation sets a clear pixel whose clear neighbours and
// transitions are within the limits.
struct FilterRule {
  bool dilation;
  int neighbourLimit;
  int transitionLimit;
  bool keepResidues;
};

// One run: `passes` passes of the single sweep (each pass's rule taken in
// turn from `rules`, `ruleCount` of them) or of the four sub-passes. The
// first pass reads the source, later ones the destination; the two may be
// the same plane. Rows 2 to H - 3 of the destination are written, each from
// the plane as it was before the pass, pixels 2 to W - 3 decided, the others
// copied, the bits past the width 0; no other byte is touched.
struct FilterJob {
  PackedPlane source, dest;
  const FilterRule* rules;
  int ruleCount;
  int passes;
  bool subfield;
};

// Told of each pass and each tenth row; answering true stops the run.
class FilterProgress {
 public:
  virtual ~FilterProgress() = default;
  virtual void Pass(int pass, int passes) = 0;
  virtual bool Row(LONG row, LONG total) = 0;
};

// The 64-bit words a run needs as work area (the row window or the
// sub-passes' plane, the column mask).
size_t FilterWorkWords(LONG width, LONG height, bool subfield);
// Runs the job in `work`; false when the progress stopped it.
bool RunFilterJob(const FilterJob& job, uint64_t* work, FilterProgress* progress);
// One sub-pass (1 to 4) of one row of the sub-passes' work area: the row at
// `index` of the plane held there, its pixels chosen by the parity of image
// row `row`.
void FilterSubfieldWords(const FilterRule& rule, uint64_t* work, LONG width, LONG height,
                         LONG row, LONG index, int subPass);

// The forms of the word kernel: the best the processor has, or the plain
// 64-bit form alone (tests and benchmarks compare the two).
enum class KernelForm { Best, Word };
void SetFilterKernelForm(KernelForm form);
// Whether the wide form is in use now.
bool WideFilterKernel();

}  // namespace overlay

#endif  // PEXAL_ANALYSIS_FILTER_KERNELS_H
