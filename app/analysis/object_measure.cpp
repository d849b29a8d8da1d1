// Object measures: one pass over an object's box accumulates its sums and
// perimeter steps, the axis search adds its axes, and the measures are
// computed with the image's calibration and written as one worksheet row.
#include "objects.h"

#include "calibration.h"
#include "errors.h"
#include "image_record.h"
#include "measurement.h"
#include "settings.h"
#include "state.h"
#include "status.h"
#include "utilities.h"

#include <dib_lock.h>
#include <percio.h>
#include <pixor.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

extern "C" {
// The handle and the pointer change together. LockedLabels is null while nothing is held, so the
// pointer is what tells whether a lock must be released.
HGLOBAL LockedLabelWorkspace = HGLOBAL();
WORD FAR* LockedLabels = nullptr;
}

namespace {

// Marks a measure that could not be taken. NaN compares unequal even to itself, so readers must
// test it with isnan, as DrawAxis does.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// Perimeter steps by neighbour code (8 left, 4 up, 2 right, 1 down carry
// the label): horizontal, vertical, diagonal.
constexpr int8_t kPerimeter[16][3] = {{0, 0, 2}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1},
                                      {0, 1, 1}, {0, 2, 0}, {0, 0, 1}, {0, 1, 0},
                                      {1, 0, 1}, {0, 0, 1}, {2, 0, 0}, {1, 0, 0},
                                      {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};

// In packed rows the leftmost pixel sits in the high bits. With 4 bits, x = 4 and x = 5 share byte
// 2: a byte of 0x3A gives 3 and then 10. A bit count other than 8 or 4 is read as 1.
inline unsigned PixelValue(const BYTE* row, long x, WORD bits) {
  switch (bits) {
    case 8:
      return row[x];
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
}

// True when none of the four labels at p is the label: label-0 stretches
// and other objects are skipped four pixels at a time.
inline bool NoneIs(const WORD* p, uint64_t broadcast) {
  // Copied with memcpy because p may start at any label, not just at an 8-byte boundary.
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  // The XOR turns a matching label into a zero lane, and the next line detects zero lanes by their
  // borrow into the top bit. For label 5, a lane holding 5 becomes 0, then 0xFFFF after the
  // subtraction, and its top bit survives; a lane holding 0 becomes 5, then 4, and leaves nothing.
  // A borrow can also mark a lane above a match, but not without a match, so the test against zero
  // is exact.
  const uint64_t t = v ^ broadcast;
  return ((t - 0x0001000100010001ull) & ~t & 0x8000800080008000ull) == 0;
}

// A null sink or a sink without an update callback counts as not cancelled.
bool Update(const ObjectProgress* p, int stage, long done, long total) {
  return p && p->update && p->update(p->context, stage, done, total);
}

}  // namespace

extern "C" {

// The caller sets the box and this pass resets and fills the sums. The clamped box is written back
// to the record. After a cancel the sums cover just the rows scanned so far, so they must not be
// turned into measures.
WORD MeasureObjectCore(ObjectRecord FAR* r, WORD wLabel, const ObjectLabels FAR* lpLabels,
                       const ObjectPixels FAR* lpPixels, const ObjectProgress FAR* p) {
  r->firstX = r->firstY = 0;
  r->pixelCount = 0;
  r->sumX = r->sumY = 0;
  r->sumI = r->sumXI = r->sumYI = 0.0;
  r->horizontalSteps = r->verticalSteps = r->diagonalSteps = 0;
  const long W = lpLabels->width, H = lpLabels->height;
  r->top = short(std::min<long>(r->top, H - 1));
  r->right = short(std::min<long>(r->right, W - 1));
  r->left = short(std::max<long>(r->left, 0));
  r->bottom = short(std::max<long>(r->bottom, 0));
  // An outline on the top row has a box one row high: the total stays 1 so
  // that the progress box takes it.
  const long total = std::max<long>(1, r->top - r->bottom);
  // Without rows or a table the intensity sums stay 0, while the geometric sums and perimeter
  // steps are still taken.
  const bool grey = lpPixels && lpPixels->bits && lpPixels->table;
  // Repeats the label in all four 16-bit lanes for NoneIs: label 5 becomes 0x0005000500050005.
  const uint64_t broadcast = 0x0001000100010001ull * wLabel;
  bool first = true;
  for (long y = r->bottom; y <= r->top; ++y) {
    if ((y - r->bottom) % 10 == 0 && Update(p, OBJECT_STAGE_COMPILING, y - r->bottom, total))
      return IDS_CANCELED;
    const WORD* row = lpLabels->labels + size_t(y) * size_t(W);
    // Beyond the image's top and bottom rows there is no neighbour, so the null pointers make that
    // side count as outside the object.
    const WORD* up = y + 1 < H ? row + W : nullptr;
    const WORD* down = y > 0 ? row - W : nullptr;
    const BYTE* pixels = grey ? lpPixels->bits + size_t(y) * lpPixels->rowBytes : nullptr;
    // Rows of a box lie a whole image row apart: the rows ahead are asked
    // for early, so that small objects do not wait on memory row by row.
    if (y + 3 < H && y + 3 <= r->top) {
      const WORD* ahead = row + 3 * W;
      for (long x = r->left; x <= r->right + 1 && x < W; x += 32) __builtin_prefetch(ahead + x);
      if (pixels)
        for (long x = r->left; x <= r->right; x += 64)
          __builtin_prefetch(pixels + 3 * size_t(lpPixels->rowBytes) + size_t(x));
    }
    for (long x = r->left; x <= r->right; ++x) {
      // The four labels tested must all lie in the box: with right = 10 the last start is x = 7.
      // As right is below the width, the read also stays in the row. Adding 3 and the loop's own
      // increment move on by four.
      if (x + 4 <= r->right + 1 && NoneIs(row + x, broadcast)) {
        x += 3;
        continue;
      }
      if (row[x] != wLabel) continue;
      // The scan runs from the lowest row up and from left to right, so this is the leftmost
      // object pixel of the lowest row that has one.
      if (first) {
        r->firstX = short(x);
        r->firstY = short(y);
        first = false;
      }
      r->sumX += uint64_t(x);
      r->sumY += uint64_t(y);
      ++r->pixelCount;
      if (pixels) {
        const double c = lpPixels->table[PixelValue(pixels, x, lpPixels->bitCount)];
        r->sumI += c;
        r->sumXI += double(x) * c;
        r->sumYI += double(y) * c;
      }
      // Neighbours are looked up in the whole image, not just in the box. In a 3 x 3 square the
      // corners give one diagonal step apiece, the side pixels one horizontal or vertical step,
      // and the centre, code 15, none: 2 horizontal, 2 vertical and 4 diagonal in all.
      const unsigned code = (x > 0 && row[x - 1] == wLabel ? 8u : 0u) |
                            (up && up[x] == wLabel ? 4u : 0u) |
                            (x + 1 < W && row[x + 1] == wLabel ? 2u : 0u) |
                            (down && down[x] == wLabel ? 1u : 0u);
      r->horizontalSteps += kPerimeter[code][0];
      r->verticalSteps += kPerimeter[code][1];
      r->diagonalSteps += kPerimeter[code][2];
    }
  }
  return 0;
}

// Needs the sums of MeasureObjectCore and the axis endpoints already in the record. An object
// without pixels leaves the array at the latest values, which also avoids dividing by a zero
// count. The first columns hold calibrated results; for the centre and the axes, columns 2 and 3
// hold pixel positions, which DrawObjectLabels reads back.
void ComputeObjectMeasuresOf(struct tagImagePrivData FAR* image, const ObjectRecord FAR* r,
                             double (*values)[4], WORD wLabel, BOOL fGrey) {
  LoadLastValues(values);
  if (r->pixelCount == 0) return;
  const double N = r->pixelCount;
  // A measure without an entry is skipped here, so the code below can compute them all without
  // asking which are selected.
  auto put = [&](short type, int k, double v) {
    const short e = FindMeasurementEntry(type);
    if (e >= 0) values[e][k] = v;
  };
  // Returns the calibrated point even when its entry is absent, so an axis length does not depend
  // on the endpoints being selected.
  auto point = [&](short type, int k, long x, long y) {
    double pt[3] = {0, 0, 0};
    CalibratedPointOfPixel(image, short(x), short(y), pt);
    put(type, k, pt[1]);
    put(type, k + 1, pt[2]);
    return std::pair<double, double>(pt[1], pt[2]);
  };
  double xu, yu, du;
  CalibratedStepLength(image, 1, 0, 0, &xu);
  CalibratedStepLength(image, 0, 1, 0, &yu);
  CalibratedStepLength(image, 0, 0, 1, &du);
  put(0, 0, MeasurementWork.tally);
  put(7, 0, wLabel);
  put(8, 0, r->objectNumber);
  // One pixel covers a horizontal step times a vertical step: 12 pixels with steps of 0.5 have an
  // area of 3.
  const double area = N * xu * yu;
  put(11, 0, area);
  put(12, 0, N);
  const double P = double(r->horizontalSteps) * xu + double(r->verticalSteps) * yu +
                   double(r->diagonalSteps) * du;
  put(10, 0, P);
  // Integer division drops the fraction, so the centre is a whole pixel: a sum of 17 over 4 pixels
  // gives 4.
  const uint64_t cx = r->sumX / r->pixelCount, cy = r->sumY / r->pixelCount;
  const auto cm = point(16, 0, long(cx), long(cy));
  put(16, 2, double(cx));
  put(16, 3, double(cy));
  if (fGrey) {
    // A zero intensity sum cannot be divided by, so the weighted centre falls back to the plain
    // one.
    if (r->sumI != 0.0) {
      // A calibration table with negative entries can put the weighted
      // centre anywhere; it is kept within the coordinate range.
      auto coordinate = [](double v) {
        return std::isfinite(v) ? long(std::clamp(std::trunc(v), -32768.0, 32767.0)) : 0L;
      };
      point(17, 0, coordinate(r->sumXI / r->sumI), coordinate(r->sumYI / r->sumI));
    } else {
      put(17, 0, cm.first);
      put(17, 1, cm.second);
    }
    put(9, 0, r->sumI / N);
  } else {
    put(17, 0, kMissing);
    put(17, 1, kMissing);
    put(9, 0, kMissing);
  }
  // The diameter of a circle of equal area: an area of 3.14159 gives 2. The two ratios after it
  // compare area with squared perimeter; for an ideal circle they are 1 and about 12.57.
  put(13, 0, std::sqrt(area * 4.0 / 3.14159));
  put(14, 0, area * 12.56636 / (P * P));
  put(15, 0, P * P / area);
  // Spreads one axis over three entries: length with the first endpoint's pixel, angle with the
  // second endpoint's pixel, and both calibrated endpoints. DrawAxis depends on this layout.
  auto axis = [&](short len, short slope, short ends, short x1, short y1, short x2, short y2) {
    const auto a = point(ends, 0, x1, y1);
    const auto b = point(ends, 2, x2, y2);
    const double length = std::hypot(a.first - b.first, a.second - b.second);
    double angle = 0;
    CalibratedSlopeAngle(image, short(x1 - x2), short(y1 - y2), &angle);
    put(len, 0, length);
    put(len, 2, x1);
    put(len, 3, y1);
    put(slope, 0, angle);
    put(slope, 2, x2);
    put(slope, 3, y2);
    return std::pair<double, double>(length, angle);
  };
  auto missing = [&](short len, short slope, short ends) {
    put(len, 0, kMissing);
    put(slope, 0, kMissing);
    for (int k = 0; k < 4; ++k) put(ends, k, kMissing);
  };
  // Coinciding major endpoints mean there is no axis to measure, and without a major axis the
  // minor one is missing too.
  if (r->majorX1 == r->majorX2 && r->majorY1 == r->majorY2) {
    missing(18, 19, 20);
    missing(21, 22, 23);
    return;
  }
  const auto major = axis(18, 19, 20, r->majorX1, r->majorY1, r->majorX2, r->majorY2);
  const auto minor = axis(21, 22, 23, r->minorX1, r->minorY1, r->minorX2, r->minorY2);
  // A minor axis of no length, or at the same angle as the major one, is not a real second axis
  // and is marked missing.
  if (minor.first == 0.0 || minor.second == major.second) missing(21, 22, 23);
}

// The window is copied first so that lock and unlock name the same one. If the record cannot be
// locked, the array is still filled with the latest values.
void ComputeObjectMeasures(const ObjectRecord FAR* r, double (*values)[4], WORD wLabel,
                           BOOL fGrey) {
  HWND w = ActiveImageWindow;
  LPIMAGEPRIVDATA image = LockImageRecord(w);
  if (!image) {
    ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
    LoadLastValues(values);
    return;
  }
  ComputeObjectMeasuresOf(image, r, values, wLabel, fGrey);
  UnlockImageRecord(w);
}

// Drops any earlier hold first, so at most one workspace is locked through these globals. They are
// set after the lock succeeds; a failure, or a null handle, leaves both null.
WORD LockLabelWorkspace(HGLOBAL hWorkspace) {
  UnlockLabelWorkspace();
  WORD* p = hWorkspace ? static_cast<WORD*>(GlobalLock(hWorkspace)) : nullptr;
  if (!p) return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  LockedLabelWorkspace = hWorkspace;
  LockedLabels = p;
  return 0;
}

// May be called when nothing is held, which lets cleanup paths call it unconditionally.
void UnlockLabelWorkspace(void) {
  if (LockedLabels) GlobalUnlock(LockedLabelWorkspace);
  LockedLabels = nullptr;
  LockedLabelWorkspace = HGLOBAL();
}

}  // extern "C"

namespace {

// The progress box of a measurement step, the box's cancel notice and the
// scale the box's updates fit in.
struct MeasureBox {
  HWND box = HWND();
  WORD label = 0;
  int stage = -1;

  static BOOL Update(void* context, int stage, long done, long total) {
    auto* self = static_cast<MeasureBox*>(context);
    // Without a box there is nothing to cancel from, so the work runs to its end.
    if (!self->box) return FALSE;
    char text[64];
    switch (stage) {
      case OBJECT_STAGE_COMPILING:
        std::snprintf(text, sizeof text, "Compiling object measurements...");
        break;
      case OBJECT_STAGE_MINOR:
        std::snprintf(text, sizeof text, "Minor axis, object #%d...", self->label);
        break;
      default:
        std::snprintf(text, sizeof text, "Major axis, object #%d...", self->label);
        break;
    }
    // The scale is set on a change of stage, not on each update. The boundary pass fills the first
    // half of the box, the major axis the second, and the minor axis starts again from 0.
    if (stage != self->stage) {
      if (stage == OBJECT_STAGE_BOUNDARY) ADJUSTPROGRESSSCALING(self->box, 0, 50);
      if (stage == OBJECT_STAGE_MAJOR) ADJUSTPROGRESSSCALING(self->box, 50, 100);
      if (stage == OBJECT_STAGE_MINOR) ADJUSTPROGRESSSCALING(self->box, 0, 100);
      self->stage = stage;
    }
    // The box counts in 16 bits.
    while (total > 32767) {
      // Halving both keeps their ratio: 30000 of 100000 becomes 7500 of 25000.
      total /= 2;
      done /= 2;
    }
    WORD error = 0;
    if (!UPDATEPROGRESSBOX(self->box, short(done), short(std::max<long>(total, 1)), text, &error))
      return FALSE;
    EnableWindow(self->box, FALSE);
    MessageBox(self->box, "Operation canceled at your request", "Operation Cancelled", MB_OK);
    EnableWindow(self->box, TRUE);
    return TRUE;
  }

  static BOOL ConfirmSlow(void*) {
    // Asked once per run of the program.
    static bool asked = false;
    if (asked) return TRUE;
    asked = true;
    return MessageBox(hWndFrame, LoadStringRotating(IDS_AXESSLOW), szCaption,
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
  }
};

bool AnyAxisMeasure() {
  return AnyMeasurementSelected(CurrentMeasurementSet, 18, 23) != FALSE;
}

// The axis search over a locked record and label workspace with its box or
// the wait cursor; errors shown.
WORD AxesOf(LPIMAGEPRIVDATA image, ObjectRecord* r, WORD wLabel, const ObjectLabels& labels,
            HWND hwndOwner, HWND hwndDisable) {
  AxisSearch search{};
  CalibratedStepLength(image, 1, 0, 0, &search.xu);
  CalibratedStepLength(image, 0, 1, 0, &search.yu);
  search.sampleFreq = GetWordSetting(SettingAxisSampleFreq);
  // Drawing the axes needs the minor axis even when none of its measures is selected.
  search.wantMinor = AnyMeasurementSelected(CurrentMeasurementSet, 21, 23) ||
                     GetWordSetting(SettingDrawMajMinAxes);
  search.noviceWarnings = GetWordSetting(SettingNoviceWarnings) != 0;
  MeasureBox box;
  box.label = wLabel;
  // From 400 pixels on, the search gets a progress box and the windows are disabled. Smaller
  // objects get the wait cursor and, having no box, cannot be cancelled.
  const bool slow = r->pixelCount >= 400;
  if (slow) {
    if (hwndDisable)
      EnableWindow(hwndDisable, FALSE);
    else
      EnableMainWindows(FALSE);
    WORD error = 0;
    box.box = CREATEPROGRESSBOX(hwndOwner, "Calculating axes...", 27, &error);
    if (box.box)
      ADJUSTPROGRESSSCALING(box.box, 0, 50);
    else
      ShowCalibrationInternalError(IDS_NOPROGRESSBOX);
    // The scale for the boundary stage was set above, so the first update need not set it again.
    box.stage = OBJECT_STAGE_BOUNDARY;
  } else {
    BeginWaitCursor();
  }
  const ObjectProgress progress{&MeasureBox::Update, &MeasureBox::ConfirmSlow, &box};
  WORD result = MeasureObjectAxesCore(r, wLabel, &labels, &search, &progress);
  SetStatusText("");
  if (slow) {
    if (box.box) DESTROYPROGRESSBOX(box.box);
    if (hwndDisable)
      EnableWindow(hwndDisable, TRUE);
    else
      EnableMainWindows(TRUE);
  } else {
    EndWaitCursor();
  }
  // A stack error is reported to callers as lack of memory. A cancel passes through without a
  // message, since the box has already shown its notice.
  switch (result) {
    case IDS_STACKERROR:
      SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
      ShowCalibrationInternalError(IDS_STACKERROR);
      result = IDS_NOMEMORY;
      break;
    case IDS_NOMEMORY:
    case IDS_OFFIMAGE:
      SHOW_ERROR(result, HWND(), 0);
      break;
  }
  return result;
}

// The record of a label in the image's object block, locked; null when the
// block has no such record.
ObjectRecord* LockObjectRecord(LPIMAGEPRIVDATA image, WORD wLabel) {
  // Labels index the block directly, so label 3 needs room for four records. On success the block
  // stays locked and the caller must unlock image->hObj.
  if (!image->hObj || GlobalSize(image->hObj) < (DWORD(wLabel) + 1) * sizeof(ObjectRecord))
    return nullptr;
  auto* block = static_cast<ObjectRecord*>(GlobalLock(image->hObj));
  return block ? block + wLabel : nullptr;
}

}  // namespace

extern "C" {

WORD MeasureObjectAxes(HWND hwndOwner, WORD wLabel, short width, short height,
                       HWND hwndDisable) {
  HWND w = ActiveImageWindow;
  LPIMAGEPRIVDATA image = LockImageRecord(w);
  if (!image) return ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
  ObjectRecord* r = LockObjectRecord(image, wLabel);
  WORD result = 0;
  if (!r) {
    result = SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  } else {
    // An operation may already hold this workspace. Its lock is then used and left in place,
    // because releasing it here would take the labels away from that operation.
    const bool held = LockedLabels && LockedLabelWorkspace == image->hCountWksp;
    if (held || (result = LockLabelWorkspace(image->hCountWksp)) == 0) {
      if (GlobalSize(image->hCountWksp) < DWORD(width) * DWORD(height) * sizeof(WORD)) {
        result = SHOW_ERROR(IDS_OFFIMAGE, HWND(), 0);
      } else {
        const ObjectLabels labels{LockedLabels, width, height};
        result = AxesOf(image, r, wLabel, labels, hwndOwner, hwndDisable);
      }
      if (!held) UnlockLabelWorkspace();
    }
    GlobalUnlock(image->hObj);
  }
  UnlockImageRecord(w);
  return result;
}

// Runs the steps in the order they depend on: sums, axes, measures, worksheet row, drawing. It
// releases the label workspace at the end, including one that was held before the call.
WORD MeasureObject(WORD wLabel, struct tagImagePrivData FAR* image, HGLOBAL hProcessing,
                   short left, short right, short bottom, short top, short width, short height) {
  ObjectRecord* r = LockObjectRecord(image, wLabel);
  if (!r) return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  struct Unlock {
    HGLOBAL h;
    ~Unlock() {
      GlobalUnlock(h);
      UnlockLabelWorkspace();
    }
  } unlock{image->hObj};
  r->left = left;
  r->right = right;
  r->bottom = bottom;
  r->top = top;
  if (WORD e = LockLabelWorkspace(image->hCountWksp)) return e;
  // The core indexes rows by the given width and height without checking the block, so its size
  // must be proved here.
  if (GlobalSize(image->hCountWksp) < DWORD(width) * DWORD(height) * sizeof(WORD))
    return SHOW_ERROR(IDS_CANTLOCK, HWND(), 0);
  const ObjectLabels labels{LockedLabels, width, height};
  const BOOL grey = ISDIBMONO(hProcessing);
  CalibrationData& cal = image->calibration;
  // Without an intensity calibration the table is filled with the grey values themselves, so 137
  // counts as 137. This changes the table in the image's record.
  if (!cal.intensityFlag)
    for (int v = 0; v < 256; ++v) cal.intensityTable[v] = v;
  WORD result = 0;
  {
    // The intensity sums read the processing image's rows directly; an
    // image of another size than the workspace gives none.
    DibLock dib(hProcessing);
    // The null rows remain unless the image passes the test below. A grey image that fails it
    // leaves the intensity sums at 0, and its weighted centre becomes the plain centre.
    ObjectPixels pixels{nullptr, 0, 8, cal.intensityTable};
    if (grey && dib.ok() && dib.layout().bitCount <= 8 && dib.layout().compression == 0 &&
        dib.layout().width >= width && dib.layout().height >= height) {
      pixels.bits = dib.bits();
      pixels.rowBytes = DWORD(dib.layout().rowBytes);
      pixels.bitCount = dib.layout().bitCount;
    }
    MeasureBox box;
    box.label = wLabel;
    WORD error = 0;
    box.box = CREATEPROGRESSBOX(ActiveImageWindow, "Measuring...", 27, &error);
    if (!box.box) ShowCalibrationInternalError(IDS_NOPROGRESSBOX);
    EnableMainWindows(FALSE);
    const ObjectProgress progress{&MeasureBox::Update, nullptr, &box};
    result = MeasureObjectCore(r, wLabel, &labels, &pixels, &progress);
    EnableMainWindows(TRUE);
    if (box.box) DESTROYPROGRESSBOX(box.box);
  }
  // A cancel or an error ends here, before a worksheet row is written or anything is drawn.
  if (result) return result;
  if (AnyAxisMeasure() || GetWordSetting(SettingDrawMajMinAxes)) {
    if ((result = AxesOf(image, r, wLabel, labels, hWndFrame, HWND())) != 0) return result;
  }
  double values[MEASUREMENT_VALUE_ROWS][4];
  ComputeObjectMeasuresOf(image, r, values, wLabel, grey);
  MeasurementSet* set = CurrentMeasurementSet;
  if (!set) return 0;
  FindNextFreeRow(set);
  const WORD row = set->currentRow;
  const short id = FindMeasurementEntry(8);
  // Replaces the record's object number with the worksheet row counted from 1, so that row 0 shows
  // 1 and the number drawn on the overlay matches it.
  if (id >= 0) values[id][0] = double(row) + 1;
  WriteObjectValues(values, row);
  DrawObjectLabels(values, short(row + 1));
  return 0;
}

}  // extern "C"
