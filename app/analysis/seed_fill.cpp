// Object marking's seed action and the seed-fill operations: the threshold
// taken from the seed, the run scans along a row, the filling of one row's
// spans beneath a parent span, and the painting of a filled span. The seed
// action marks nothing in this version; the fill operations are complete
// for the fill that will drive them.
#include "measurement.h"

#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "state.h"

#include <pixor.h>

#include <algorithm>

namespace {

// Only the value 1 selects dark objects; any other value means objects brighter than their
// background.
bool Darker() { return ManualMeasurementSet->darkerObjects == 1; }

// The threshold value itself counts as object for either polarity, which matches the inclusive
// AtMost and AtLeast scans.
bool InObject(LONG v, LONG threshold) { return Darker() ? v <= threshold : v >= threshold; }

// The label workspace, locked for the length of one operation.
class LabelLock {
 public:
  // With a null record or no workspace handle the object still works: Get answers 0 and Set does
  // nothing, so callers need no check of their own.
  explicit LabelLock(LPIMAGEPRIVDATA p) : h_(p ? p->hCountWksp : HGLOBAL()) {
    if (h_) labels_ = static_cast<WORD FAR*>(GlobalLock(h_));
    if (labels_) size_ = GlobalSize(h_) / sizeof(WORD);
  }
  ~LabelLock() {
    if (labels_) GlobalUnlock(h_);
  }
  LabelLock(const LabelLock&) = delete;
  LabelLock& operator=(const LabelLock&) = delete;
  // 0 beyond the block: a record's size and the block may disagree.
  WORD Get(DWORD index) const { return labels_ && index < size_ ? labels_[index] : 0; }
  // Writes past the block are dropped for the same reason that Get answers 0 there.
  void Set(DWORD index, WORD v) {
    if (labels_ && index < size_) labels_[index] = v;
  }

 private:
  HGLOBAL h_;
  WORD FAR* labels_ = nullptr;
  DWORD size_ = 0;
};

// Row-major position, widened to DWORD before multiplying because the product outgrows 16 bits: x
// 5, y 300 in a width of 1000 gives 300005.
DWORD LabelIndex(LPIMAGEPRIVDATA p, short x, short y) {
  return DWORD(WORD(y)) * DWORD(WORD(p->width)) + DWORD(WORD(x));
}

// Leaves in *lpEnd the last column of the unbroken run that passes the test, or start itself when
// even that pixel fails. The loop ends before the last column: a run from 4 in a width of 10 that
// never breaks reads columns 4 to 8, leaves 8 in *lpEnd and returns 9. A broken run returns 0.
template <class Test>
LONG ScanRight(short start, short row, short width, short FAR* lpEnd, HGLOBAL hBitmap, Test in) {
  *lpEnd = start;
  for (short x = start; x < width - 1; ++x) {
    if (!in(FillIntensity(hBitmap, x, row))) return 0;
    *lpEnd = x;
  }
  return width - 1;
}

// Mirror of ScanRight, reading down to column 1. The result is 0 whether or not the run broke, so
// only *lpEnd tells how far it went.
template <class Test>
LONG ScanLeft(short start, short row, short FAR* lpEnd, HGLOBAL hBitmap, Test in) {
  *lpEnd = start;
  for (short x = start; x > 0; --x) {
    if (!in(FillIntensity(hBitmap, x, row))) return 0;
    *lpEnd = x;
  }
  return 0;
}

}  // namespace

extern "C" {

// The scans and the threshold read their pixels through this pointer, so assigning another reader
// changes the source for all of them at once.
FillPixelReader FillIntensity = &GETMONODIBINTENSITY;

short ObjectSeedAction(HWND, short, short) { return 0; }

// Yields the level that separates object from background for a seed at (x, y). A return of 0 can
// also be a real threshold, so a caller has to look at *lpResult to tell a refusal or a cancel
// from success.
LONG SeedFillThreshold(HGLOBAL hBitmap, short x, short y, short width, WORD FAR* lpResult) {
  const MeasurementSet& s = *ManualMeasurementSet;
  *lpResult = 0;
  const LONG e = FillIntensity(hBitmap, x, y);
  // A manual level is used as it stands, provided the seed lies on the object side of it; a seed
  // exactly at the level is accepted.
  if (s.manualThreshold) {
    const LONG t = s.thresholdLevel;
    const WORD refused = Darker() ? (e > t ? IDS_SEEDABOVE : 0) : (e < t ? IDS_SEEDBELOW : 0);
    if (refused) {
      *lpResult = SHOW_ERROR(refused, HWND(), 0);
      return 0;
    }
    return t;
  }
  // The maximum is searched from 0, the minimum from the first pixel.
  LONG highest = 0, lowest = e;
  // The whole image row through the seed is sampled, not just the seed's surroundings.
  for (short i = 0; i < width; ++i) {
    const LONG v = FillIntensity(hBitmap, i, y);
    highest = std::max(highest, v);
    lowest = i == 0 ? v : std::min(lowest, v);
  }
  // The range runs from the seed to the row's brightest pixel for dark objects, and from the row's
  // darkest pixel to the seed for light ones.
  const LONG lo = Darker() ? e : lowest;
  const LONG hi = Darker() ? highest : e;
  if (hi - lo < 30) {
    const WORD question = Darker() ? IDS_SMALLRANGEDARK : IDS_SMALLRANGELIGHT;
    if (MessageBox(GetActiveWindow(), LoadStringRotating(question), szCaption,
                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
      *lpResult = IDS_CANCELED;
      return 0;
    }
  }
  // The percentage is measured up from the dark end; 0 or less falls back to 50. A dark seed of 40
  // in a row whose maximum is 200, at 25 percent, gives 160 * 25 / 100 + 40 = 80. A higher
  // percentage therefore admits more pixels for dark objects but fewer for light ones.
  const LONG p = s.rangePercent > 0 ? s.rangePercent : 50;
  return (hi - lo) * p / 100 + lo;
}

// The two right scans share one signature and the two left scans another, which lets
// FillSpansFromParent pick between them with a conditional expression.
LONG ScanRightAtMost(short start, short row, LONG t, short FAR* lpEnd, short width, HGLOBAL h) {
  return ScanRight(start, row, width, lpEnd, h, [t](LONG v) { return v <= t; });
}

LONG ScanLeftAtMost(short start, short row, LONG t, short FAR* lpEnd, HGLOBAL h) {
  return ScanLeft(start, row, lpEnd, h, [t](LONG v) { return v <= t; });
}

LONG ScanRightAtLeast(short start, short row, LONG t, short FAR* lpEnd, short width, HGLOBAL h) {
  return ScanRight(start, row, width, lpEnd, h, [t](LONG v) { return v >= t; });
}

LONG ScanLeftAtLeast(short start, short row, LONG t, short FAR* lpEnd, HGLOBAL h) {
  return ScanLeft(start, row, lpEnd, h, [t](LONG v) { return v >= t; });
}

// Both ends of the span are included. Labels and plane bits are written first and do not depend on
// a window; without a window or context only the drawing is left out.
void PaintFillSpan(HWND hwnd, short left, short right, short row, LPIMAGEPRIVDATA p,
                   HGLOBAL hPlane, double zoom, HDC hdc, WORD wFillLabel) {
  {
    LabelLock labels(p);
    for (short x = left; x <= right; ++x) {
      labels.Set(LabelIndex(p, x, row), wFillLabel);
      if (hPlane) PUTDIBPIXEL(hPlane, x, row, 1);
    }
  }
  if (!hdc || !hwnd) return;
  POINT a, b;
  ImagePixelToClient(hwnd, POINT{left, row}, &a);
  ImagePixelToClient(hwnd, POINT{right, row}, &b);
  // LineTo leaves out its end point, so without the extra pixel a span one pixel wide would draw
  // nothing.
  b.x += 1;
  if (zoom > 1.1) {
    // Through the middle of the zoomed pixels.
    const int half = int(zoom) / 2;
    a.x += half;
    a.y += half;
    b.x += half;
    b.y += half;
  }
  MoveToEx(hdc, a.x, a.y, nullptr);
  LineTo(hdc, b.x, b.y);
}

// Finds the object spans in row y that touch the parent span, pushes those not yet labelled on the
// stack and paints them. The search reaches one column past each end of the parent, so diagonal
// neighbours count as connected.
void FillSpansFromParent(HWND hwnd, short y, WORD wParent, FillSpanStack FAR* st, short width,
                         LONG threshold, HGLOBAL hBitmap, LPIMAGEPRIVDATA p, double zoom,
                         HGLOBAL hPlane, HDC hdc, WORD wFillLabel) {
  const long pLeft = st->left[wParent], pRight = st->right[wParent];
  // 2 when row y has a higher number than the parent's row, otherwise 1.
  const WORD d = st->row[wParent] < WORD(y) ? 2 : 1;
  const bool darker = Darker();
  long x = pLeft - 1 <= 0 ? pLeft : pLeft - 1;
  while (x <= pRight + 1) {
    if (x >= width) break;
    short L, R;
    // An object pixel may belong to a span that began further left, so its start is searched
    // backwards. From a background pixel the scan skips ahead instead, and gives up once the gap
    // runs past the parent's right end.
    if (InObject(FillIntensity(hBitmap, x, y), threshold)) {
      (darker ? ScanLeftAtMost : ScanLeftAtLeast)(short(x), y, threshold, &L, hBitmap);
    } else {
      short outside;
      (darker ? ScanRightAtLeast : ScanRightAtMost)(short(x), y, threshold, &outside, width,
                                                     hBitmap);
      if (outside > pRight) break;
      L = short(outside + 1);
    }
    (darker ? ScanRightAtMost : ScanRightAtLeast)(L, y, threshold, &R, width, hBitmap);
    bool isNew;
    {
      LabelLock labels(p);
      // The left end stands for the whole span: a nonzero label there means it was filled before.
      // This check keeps spans from being pushed again.
      isNew = labels.Get(LabelIndex(p, L, y)) == 0;
    }
    if (isNew) {
      // A full stack drops the span rather than writing past its arrays;
      // the span is still painted.
      if (st->count < st->capacity) {
        const WORD i = st->count++;
        st->left[i] = WORD(L);
        st->right[i] = WORD(R);
        st->row[i] = WORD(y);
        // A span reaching more than one column past the parent on either side is stored with 0.
        // For a parent of 10 to 20, the span 9 to 21 keeps d, while 8 to 15 gets 0.
        st->direction[i] = (R > pRight + 1 || L < pLeft - 1) ? 0 : d;
      } else {
        ShowCalibrationInternalError(IDS_STACKERROR);
      }
      PaintFillSpan(hwnd, L, R, y, p, hPlane, zoom, hdc, wFillLabel);
    }
    // Column R + 1 is where the scan stopped, so the search resumes one beyond it.
    x = long(R) + 2;
  }
}

// Copes with a partly allocated stack, since each pointer and handle is tested separately, and
// clears them so that a repeated call finds nothing to free. The record may be null; st may not.
void FreeFillBuffers(LPIMAGEPRIVDATA p, FillSpanStack FAR* st) {
  struct Array {
    HGLOBAL* h;
    WORD FAR** ptr;
  };
  // Each Array holds addresses of the stack's own fields, so clearing through the copy resets the
  // stack itself.
  for (Array a : {Array{&st->hLeft, &st->left}, Array{&st->hRight, &st->right},
                  Array{&st->hRow, &st->row}, Array{&st->hDirection, &st->direction}}) {
    if (*a.ptr) GlobalUnlock(*a.h);
    if (*a.h) GlobalFree(*a.h);
    *a.h = HGLOBAL();
    *a.ptr = nullptr;
  }
  st->count = st->capacity = 0;
  if (p && p->hCountWksp) {
    while (GlobalFlags(p->hCountWksp) & GMEM_LOCKCOUNT) GlobalUnlock(p->hCountWksp);
    // The locks have to be gone before the block is freed; pointers still held into the labels are
    // invalid from here on.
    GlobalFree(p->hCountWksp);
    p->hCountWksp = HGLOBAL();
  }
}

}  // extern "C"
