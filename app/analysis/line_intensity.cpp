// Line intensity: the grey values along a segment, one worksheet row per
// pixel, sampled one pixel wide or across a swath of "LineIntenWidth".
#include "measurement.h"

#include "calibration.h"
#include "errors.h"
#include "image_record.h"
#include "image_windows.h"
#include "overlay.h"
#include "settings.h"
#include "state.h"
#include "status.h"

#include <pixor.h>

#include <limits>

namespace {

// The walk's record; its address is the line walker's data.
struct LineWalk {
  short count;
  short reset;
  short stop;
  short writeIntensity;
  short withPosition;
  short directionClass;
  short width;
  short imageWidth, imageHeight;
  HGLOBAL bitmap;
  CalibrationData cal;  // a copy: no record stays locked while rows are written
  HWND hwnd;
  short entry;
  short positionEntry;
};

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

double CalibratedGrey(const LineWalk& w, LONG x, LONG y) {
  const double v = double(GETMONODIBINTENSITY(w.bitmap, x, y));
  double c = v;
  CalibratedIntensity(v, &c, &w.cal);
  return c;
}

// The mean over the swath across the line at (x, y); the missing value, after
// saying so, when no pixel of it lies in the image.
double FatLineIntensity(const LineWalk& w, int x, int y) {
  static constexpr int kSteps[4][2] = {{0, 1}, {1, 0}, {1, -1}, {1, 1}};
  const int dx = kSteps[w.directionClass & 3][0], dy = kSteps[w.directionClass & 3][1];
  const int h = w.width / 2;
  const int x0 = x - dx * h, y0 = y - dy * h;
  double sum = 0;
  int inside = 0;
  for (int k = 0; k < w.width; ++k) {
    const int px = x0 + dx * k, py = y0 + dy * k;
    if (px < 0 || py < 0 || px >= w.imageWidth || py >= w.imageHeight) continue;
    sum += CalibratedGrey(w, px, py);
    ++inside;
  }
  if (!inside) {
    // 0.0 would be written as a measured intensity.
    ShowCalibrationInternalError(IDS_NOSWATHPIXELS);
    return kMissing;
  }
  // During a trace the source plane's surface is held by the trace; the
  // swath goes onto it there.
  const auto& held = MeasurementWork.overlayDrawing;
  if (held.held)
    overlay::LineOnSurface(held.source, short(w.imageHeight), short(x0), short(y0),
                           short(x0 + dx * w.width), short(y0 + dy * w.width));
  else
    DrawOverlayLine(MeasurementSourceSlot(), short(x0), short(y0), short(x0 + dx * w.width),
                    short(y0 + dy * w.width));
  return sum / inside;
}

void Sample(LineWalk& w, int x, int y, double value) {
  WORD error = 0;
  WriteMeasurementValues(w.entry, &value, 1, FALSE, &error);
  if (!error && w.withPosition) {
    POINT pt{0, 0};
    ImagePixelToClient(w.hwnd, POINT{x, y}, &pt);
    const DWORD recent[3] = {0, 0, DWORD(MAKELONG(pt.x, pt.y))};
    PositionRoutine(w.positionEntry, 1, recent, &error);
  }
  if (error) {
    w.stop = 1;
    return;
  }
  AdvanceMeasurementRow(1);
}

bool Begin(LineWalk& w) {
  if (w.reset) {
    w.count = w.stop = w.reset = 0;
  }
  if (w.stop) return false;
  ++w.count;
  return true;
}

}  // namespace

extern "C" {

void LINEINTDDA(int x, int y, LPARAM lParam) {
  LineWalk& w = *reinterpret_cast<LineWalk*>(lParam);
  if (!Begin(w)) return;
  Sample(w, x, y, MeasurementWork.imageIsGrey ? CalibratedGrey(w, x, y) : kMissing);
}

void FatLineCallback(int x, int y, LPARAM lParam) {
  LineWalk& w = *reinterpret_cast<LineWalk*>(lParam);
  if (!Begin(w)) return;
  Sample(w, x, y, MeasurementWork.imageIsGrey ? FatLineIntensity(w, x, y) : kMissing);
}

WORD LineIntensityRoutine(short entry, short, const DWORD recent[3], WORD FAR* error) {
  HWND hwnd = MeasurementWork.buttonWindow ? MeasurementWork.buttonWindow : ActiveImageWindow;
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  if (!p) {
    *error = ShowCalibrationInternalError(IDS_NOLOCKIMAGE);
    return 0;
  }
  static LineWalk w;
  w = LineWalk{};
  w.reset = 1;
  w.writeIntensity = 1;
  w.entry = entry;
  w.positionEntry = FindMeasurementEntry(1);
  w.withPosition = w.positionEntry >= 0 && CurrentMeasurementSet->entries[w.positionEntry].selected;
  // A width below 1 from the session file samples one pixel.
  const short width = GetWordSetting(SettingLineIntenWidth);
  w.width = width < 1 ? 1 : width;
  w.imageWidth = p->width;
  w.imageHeight = p->height;
  w.bitmap = p->hbi;
  w.cal = p->calibration;
  w.hwnd = hwnd;
  UnlockImageRecord(hwnd);

  POINT a{0, 0}, b{0, 0};
  ClientToImagePixel(hwnd, POINT{short(LOWORD(recent[1])), short(HIWORD(recent[1]))}, &a);
  ClientToImagePixel(hwnd, POINT{short(LOWORD(recent[2])), short(HIWORD(recent[2]))}, &b);
  const LINEDDAPROC callback = w.width == 1 ? &LINEINTDDA : &FatLineCallback;
  if (w.width > 1) w.directionClass = LineDirectionClass(a, b);
  BeginWaitCursor();
  // The walk leaves out the end pixel, which is sampled once more here, so a
  // vertex two segments share is sampled twice.
  LineDDA(a.x, a.y, b.x, b.y, callback, LPARAM(&w));
  if (!w.stop) callback(b.x, b.y, LPARAM(&w));
  EndWaitCursor();
  return 0;
}

}  // extern "C"
