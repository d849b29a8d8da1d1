// The passes of the clear-field correction and of the pseudo clear field,
// over 8-bit planes in memory.
#include "clear_field.h"

#include "errors.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The progress interval of the correction's passes: about twenty updates.
bool Report(const PassProgress& progress, LONG r, LONG rows) {
  return !progress || r % (rows / 19 + 1) != 0 || progress(r, rows);
}

// Walks the integer line; a template so that the passes plot without a call
// through a function object at each pixel.
template <typename Plot>
void WalkLine(LONG ps, LONG vs, LONG pe, LONG ve, Plot&& plot) {
  const LONG dp = pe - ps, dv = ve - vs;
  const LONG adp = dp < 0 ? -dp : dp, adv = dv < 0 ? -dv : dv;
  const LONG sp = dp > 0 ? 1 : dp < 0 ? -1 : 0, sv = dv > 0 ? 1 : dv < 0 ? -1 : 0;
  const bool valueMajor = adv > adp;
  const LONG n = valueMajor ? adv : adp, minor = valueMajor ? adp : adv;
  LONG p = ps, v = vs;
  plot(p, v);
  int64_t e = n;
  for (LONG i = 0; i < n; ++i) {
    e -= 2 * int64_t(minor);
    if (e < 0) {
      e += 2 * int64_t(n);
      p += sp;
      v += sv;
    } else if (valueMajor) {
      v += sv;
    } else {
      p += sp;
    }
    plot(p, v);
  }
}

// Node positions from edge to edge, in 32 bits: a 16-bit product wraps for
// wide images.
LONG NodePosition(LONG extent, int k, int n) {
  const LONG at = LONG(int64_t(extent) * k / (n - 1));
  return at < extent - 1 ? at : extent - 1;
}

}  // namespace

void InterpolateLine(LONG ps, LONG vs, LONG pe, LONG ve, const std::function<void(LONG, LONG)>& plot) {
  WalkLine(ps, vs, pe, ve, [&](LONG p, LONG v) { plot(p, v); });
}

WORD DivideByClearField(const GreyPlane& image, const GreyPlane& clearField, float* ratios,
                        DWORD counts[256], const PassProgress& progress) {
  const LONG width = std::min(image.width, clearField.width);
  const LONG height = std::min(image.height, clearField.height);
  for (LONG r = 0; r < height; ++r) {
    if (!Report(progress, r, height)) return IDS_CANCELED;
    const BYTE* im = image.row(r);
    const BYTE* cf = clearField.row(r);
    float* out = ratios + uint64_t(r) * uint64_t(width);
    for (LONG x = 0; x < width; ++x) {
      const unsigned i = im[x];
      unsigned c = cf[x];
      if (c == 0) {
        // A dead clear-field pixel borrows its neighbour's illumination.
        if (x > 0) c = cf[x - 1];
        if (c == 0 && x + 1 < width) c = cf[x + 1];
        if (c == 0) return IDS_CFZEROPIXEL;
      }
      // im / cf exceeds 1 exactly when im > cf: both are small integers.
      if (i > c) {
        out[x] = 1.0f;
      } else {
        out[x] = float(i) / float(c);
        ++counts[i];
      }
    }
  }
  return 0;
}

BOOL FindClearFieldRange(const DWORD counts[256], BYTE* lo, BYTE* hi) {
  int low = -1, high = -1;
  uint64_t sum = 0;
  for (int v = 1; v <= 254 && low < 0; ++v)
    if ((sum += counts[v]) > 20) low = v;
  sum = 0;
  for (int v = 254; v >= 1 && high < 0; --v)
    if ((sum += counts[v]) > 20) high = v;
  if (low < 0 || high < 0 || high <= low) return FALSE;
  *lo = BYTE(low);
  *hi = BYTE(high);
  return TRUE;
}

WORD RemapClearFieldRatios(const float* ratios, BYTE lo, BYTE hi, const GreyPlane& out,
                           const PassProgress& progress) {
  const float base = lo, span = float(hi) - float(lo);
  for (LONG r = 0; r < out.height; ++r) {
    if (!Report(progress, r, out.height)) return IDS_CANCELED;
    const float* q = ratios + uint64_t(r) * uint64_t(out.width);
    BYTE* row = out.row(r);
    for (LONG x = 0; x < out.width; ++x) {
      const float v = std::clamp(base + span * q[x], 0.0f, 255.0f);
      row[x] = BYTE(int(v));
    }
  }
  return 0;
}

WORD MakePseudoClearFieldPlane(const GreyPlane& plane, int nX, int nY,
                               const PassProgress& blockProgress, const PassProgress& rowProgress) {
  const LONG width = plane.width, height = plane.height;
  const LONG bw = width / nX, bh = height / nY;
  std::vector<BYTE> line;
  try {
    line.assign(size_t(std::max(width, height)) + 5, 0);
  } catch (const std::bad_alloc&) {
    return IDS_NOMEMORY;
  }
  // Block maxima; a block without pixels has the value 0.
  BYTE nodes[8][8] = {};
  for (int r = 0; r < nY; ++r) {
    if (blockProgress && !blockProgress(r + 1, nY)) return IDS_CANCELED;
    for (LONG y = LONG(r) * bh; y < LONG(r + 1) * bh; ++y) {
      const BYTE* row = plane.row(y);
      for (int s = 0; s < nX; ++s) {
        BYTE m = nodes[r][s];
        const BYTE* p = row + int64_t(s) * bw;
        for (LONG x = 0; x < bw; ++x) m = std::max(m, p[x]);
        nodes[r][s] = m;
      }
    }
  }
  LONG xs[8], ys[8];
  for (int s = 0; s < nX; ++s) xs[s] = NodePosition(width, s, nX);
  for (int r = 0; r < nY; ++r) ys[r] = NodePosition(height, r, nY);
  BYTE* buffer = line.data();
  const auto store = [buffer](LONG p, LONG v) { buffer[p] = BYTE(v); };
  // Node columns: vertical ramps between their nodes.
  for (int s = 0; s < nX; ++s) {
    for (int r = 0; r + 1 < nY; ++r) WalkLine(ys[r], nodes[r][s], ys[r + 1], nodes[r + 1][s], store);
    for (LONG y = 0; y < height; ++y) plane.row(y)[xs[s]] = buffer[y];
  }
  // Every row: horizontal ramps between the node columns.
  for (LONG y = 0; y < height; ++y) {
    if (rowProgress && y % 10 == 0 && !rowProgress(y, height)) return IDS_CANCELED;
    BYTE* row = plane.row(y);
    std::copy(row, row + width, buffer);
    for (int s = 0; s + 1 < nX; ++s) WalkLine(xs[s], buffer[xs[s]], xs[s + 1], buffer[xs[s + 1]], store);
    std::copy(buffer, buffer + width, row);
  }
  return 0;
}
